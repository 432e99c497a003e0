/*
 * Describes the installations-per-product window to the shared report frame, which builds the
 * filter combos, grid and chart from this setup.
 */
#include "ui/stats/U_A_chanpin.h"

namespace {
StatsWindow::Setup windowSetup()
{
    StatsWindow::Setup s;
    s.caption = QStringLiteral("产品安装次数统计");
    s.gridKey = QStringLiteral("cptj");
    s.printTitle = QStringLiteral("工程师安装次数统计");
    s.periodLabel = QStringLiteral("安装日期");
    s.filters = {
        {QStringLiteral("产品"), Stats::FilterList::Goods}
    };
    s.report = Stats::reportByKey(QStringLiteral("cptj"));
    return s;
}
} // namespace

// The base class is built first, so filter(0) already holds the product combo made from the single
// entry in s.filters.
TFrm_A_chanpin::TFrm_A_chanpin(QWidget *parent)
    : StatsWindow(windowSetup(), parent)
    , Combo_chanpin(filter(0))
{
}
