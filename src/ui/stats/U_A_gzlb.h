#pragma once
#include "ui/stats/StatsWindow.h"

// The report window of repairs per fault category.
class TFrm_A_gzlb : public StatsWindow
{
    Q_OBJECT
public:
    explicit TFrm_A_gzlb(QWidget *parent = nullptr);
    QComboBox *Combo_lb;
};
