#pragma once
#include "ui/stats/StatsWindow.h"

// The report window of installations per product.
class TFrm_A_chanpin : public StatsWindow
{
    Q_OBJECT
public:
    explicit TFrm_A_chanpin(QWidget *parent = nullptr);
    QComboBox *Combo_chanpin;
};
