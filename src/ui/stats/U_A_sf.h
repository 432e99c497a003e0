#pragma once
#include "ui/stats/StatsWindow.h"

// The report window of installations per province and product.
class TFrm_A_sf : public StatsWindow
{
    Q_OBJECT
public:
    explicit TFrm_A_sf(QWidget *parent = nullptr);
    QComboBox *Combo_sf;
    QComboBox *Combo_chanpin;
};
