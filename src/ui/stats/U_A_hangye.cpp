/*
 * Describes the installations-per-industry-and-product window to the shared report frame, which
 * builds two filter combos, the grid and the chart from this setup.
 */
#include "ui/stats/U_A_hangye.h"

namespace {
StatsWindow::Setup windowSetup()
{
    StatsWindow::Setup s;
    s.caption = QStringLiteral("行业统计");
    s.gridKey = QStringLiteral("hytj");
    s.printTitle = QStringLiteral("工程师安装次数统计");
    s.periodLabel = QStringLiteral("安装日期");
    // The order of these entries sets the combo indices: industry is filter(0) and product is
    // filter(1).
    s.filters = {
        {QStringLiteral("行业"), Stats::FilterList::Industry},
        {QStringLiteral("产品"), Stats::FilterList::Goods}
    };
    s.report = Stats::reportByKey(QStringLiteral("hytj"));
    return s;
}
} // namespace

// Both combos exist once the base constructor has run, so they can be picked up here by index.
TFrm_A_hangye::TFrm_A_hangye(QWidget *parent)
    : StatsWindow(windowSetup(), parent)
    , Combo_hy(filter(0))
    , Combo_chanpin(filter(1))
{
}
