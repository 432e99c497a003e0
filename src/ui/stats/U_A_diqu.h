#pragma once
#include "ui/stats/StatsWindow.h"

// The report window of repairs per customer region.
class TFrm_A_diqu : public StatsWindow
{
    Q_OBJECT
public:
    explicit TFrm_A_diqu(QWidget *parent = nullptr);
    QComboBox *Combo_dq;
};
