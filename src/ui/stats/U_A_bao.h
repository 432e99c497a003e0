#pragma once
#include "ui/stats/StatsWindow.h"

// The report window of repairs per fault category, opened from the warranty entry.
class TFrm_A_bao : public StatsWindow
{
    Q_OBJECT
public:
    explicit TFrm_A_bao(QWidget *parent = nullptr);
    QComboBox *Combo_lb;
};
