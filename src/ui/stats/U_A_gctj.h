#pragma once
#include "ui/stats/StatsWindow.h"

// The report window of repairs per first repairer.
class TFrm_A_gctj : public StatsWindow
{
    Q_OBJECT
public:
    explicit TFrm_A_gctj(QWidget *parent = nullptr);
    QComboBox *Combo_gcs;
};
