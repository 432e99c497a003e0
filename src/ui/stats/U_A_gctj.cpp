/*
 * Describes the repairs-per-engineer window to the shared report frame, which builds the engineer
 * filter, grid and chart from this setup.
 */
#include "ui/stats/U_A_gctj.h"

namespace {
StatsWindow::Setup windowSetup()
{
    StatsWindow::Setup s;
    s.caption = QStringLiteral("维修工程师按月统计");
    s.gridKey = QStringLiteral("gcstj");
    s.printTitle = QStringLiteral("工程师安装次数统计");
    s.periodLabel = QStringLiteral("报修日期");
    s.filters = {
        {QStringLiteral("维修工程师"), Stats::FilterList::Engineer}
    };
    s.report = Stats::reportByKey(QStringLiteral("gcstj"));
    return s;
}
} // namespace

// The base class is built first, so filter(0) already holds the engineer combo made from the
// single entry in s.filters.
TFrm_A_gctj::TFrm_A_gctj(QWidget *parent)
    : StatsWindow(windowSetup(), parent)
    , Combo_gcs(filter(0))
{
}
