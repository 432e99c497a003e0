#pragma once
#include "ui/stats/StatsWindow.h"

// The report window of repairs per repaired product.
class TFrm_A_spgz : public StatsWindow
{
    Q_OBJECT
public:
    explicit TFrm_A_spgz(QWidget *parent = nullptr);
    QComboBox *Combo_chanpin;
};
