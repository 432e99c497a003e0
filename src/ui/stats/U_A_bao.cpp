#include "ui/stats/U_A_bao.h"
#include "ui/stats/U_A_gzlb.h"

// The same report as the monthly fault-category window, under its own entry.
TFrm_A_bao::TFrm_A_bao(QWidget *parent)
    : StatsWindow(faultCategoryWindowSetup(), parent)
    , Combo_lb(filter(0))
{
}
