/*
 * Describes the repairs-per-region window to the shared report frame, which builds the province
 * filter, grid and chart from this setup.
 */
#include "ui/stats/U_A_diqu.h"

namespace {
StatsWindow::Setup windowSetup()
{
    StatsWindow::Setup s;
    s.caption = QStringLiteral("维修地区次数统计");
    s.gridKey = QStringLiteral("dqtj");
    s.printTitle = QStringLiteral("故障类别统计");
    s.periodLabel = QStringLiteral("报修日期");
    s.filters = {
        {QStringLiteral("地区"), Stats::FilterList::Province}
    };
    s.report = Stats::reportByKey(QStringLiteral("dqtj"));
    return s;
}
} // namespace

// The base class is built first, so filter(0) already holds the combo made from the only entry in
// s.filters.
TFrm_A_diqu::TFrm_A_diqu(QWidget *parent)
    : StatsWindow(windowSetup(), parent)
    , Combo_dq(filter(0))
{
}
