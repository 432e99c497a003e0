/*
 * Describes the installations-per-province-and-product window to the shared report frame, which
 * builds two filter combos, the grid and the chart.
 */
#include "ui/stats/U_A_sf.h"

namespace {
StatsWindow::Setup windowSetup()
{
    StatsWindow::Setup s;
    s.caption = QStringLiteral("省份统计");
    s.gridKey = QStringLiteral("sftj");
    s.printTitle = QStringLiteral("工程师安装次数统计");
    s.periodLabel = QStringLiteral("安装日期");
    // The order of these entries sets the combo indices: province is filter(0) and product is
    // filter(1).
    s.filters = {
        {QStringLiteral("省份"), Stats::FilterList::Province},
        {QStringLiteral("产品"), Stats::FilterList::Goods}
    };
    s.report = Stats::reportByKey(QStringLiteral("sftj"));
    return s;
}
} // namespace

// Both combos exist once the base constructor has run, so they can be picked up here by index.
TFrm_A_sf::TFrm_A_sf(QWidget *parent)
    : StatsWindow(windowSetup(), parent)
    , Combo_sf(filter(0))
    , Combo_chanpin(filter(1))
{
}
