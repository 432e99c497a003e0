#pragma once
#include "ui/stats/StatsWindow.h"

// The report window of repairs per goods category of the repaired item.
class TFrm_A_gy : public StatsWindow
{
    Q_OBJECT
public:
    explicit TFrm_A_gy(QWidget *parent = nullptr);
    QComboBox *Combo_gy;
};
