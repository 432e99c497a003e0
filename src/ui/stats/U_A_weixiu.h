#pragma once
#include "ui/stats/StatsWindow.h"

// The report window of the repairs of the period, with their charges.
class TFrm_A_weixiu : public StatsWindow
{
    Q_OBJECT
public:
    explicit TFrm_A_weixiu(QWidget *parent = nullptr);
};
