#pragma once
#include "ui/stats/StatsWindow.h"

// Repairs per fault category and month: what the window shows, shared with
// the warranty entry's window (TFrm_A_bao).
StatsWindow::Setup faultCategoryWindowSetup();

// The report window of repairs per fault category.
class TFrm_A_gzlb : public StatsWindow
{
    Q_OBJECT
public:
    explicit TFrm_A_gzlb(QWidget *parent = nullptr);
    QComboBox *Combo_lb;
};
