/*
 * Describes the repairs-per-goods-category window to the shared report frame, which builds the
 * category filter, grid and chart from this setup.
 */
#include "ui/stats/U_A_gy.h"

namespace {
StatsWindow::Setup windowSetup()
{
    StatsWindow::Setup s;
    s.caption = QStringLiteral("故障设备厂家统计");
    s.gridKey = QStringLiteral("gytj");
    s.printTitle = QStringLiteral("故障类别统计");
    s.periodLabel = QStringLiteral("报修日期");
    s.filters = {
        {QStringLiteral("供应商类别"), Stats::FilterList::GoodsCategory}
    };
    s.report = Stats::reportByKey(QStringLiteral("gytj"));
    return s;
}
} // namespace

// The base class is built first, so filter(0) already holds the combo made from the only entry in
// s.filters.
TFrm_A_gy::TFrm_A_gy(QWidget *parent)
    : StatsWindow(windowSetup(), parent)
    , Combo_gy(filter(0))
{
}
