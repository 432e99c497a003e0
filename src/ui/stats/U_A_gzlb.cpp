/*
 * Builds the fault-category setup that both this window and TFrm_A_bao pass to the shared frame,
 * so a change here alters both windows.
 */
#include "ui/stats/U_A_gzlb.h"

StatsWindow::Setup faultCategoryWindowSetup()
{
    StatsWindow::Setup s;
    s.caption = QStringLiteral("故障类别统计");
    s.gridKey = QStringLiteral("gztj");
    s.printTitle = QStringLiteral("故障类别统计");
    s.periodLabel = QStringLiteral("报修日期");
    s.filters = {
        {QStringLiteral("故障类别"), Stats::FilterList::FaultCategory}
    };
    s.report = Stats::reportByKey(QStringLiteral("gztj"));
    return s;
}

// The base class is built first, so filter(0) already holds the fault-category combo made from the
// single filter entry.
TFrm_A_gzlb::TFrm_A_gzlb(QWidget *parent)
    : StatsWindow(faultCategoryWindowSetup(), parent)
    , Combo_lb(filter(0))
{
}
