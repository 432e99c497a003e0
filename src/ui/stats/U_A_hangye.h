#pragma once
#include "ui/stats/StatsWindow.h"

// The report window of installations per industry and product.
class TFrm_A_hangye : public StatsWindow
{
    Q_OBJECT
public:
    explicit TFrm_A_hangye(QWidget *parent = nullptr);
    QComboBox *Combo_hy;
    QComboBox *Combo_chanpin;
};
