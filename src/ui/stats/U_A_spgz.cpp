/*
 * Describes the faults-per-product window to the shared report frame, which builds the device-name
 * filter, grid and chart from this setup.
 */
#include "ui/stats/U_A_spgz.h"

namespace {
StatsWindow::Setup windowSetup()
{
    StatsWindow::Setup s;
    s.caption = QStringLiteral("产品故障统计");
    s.gridKey = QStringLiteral("cpgz");
    s.printTitle = QStringLiteral("故障类别统计");
    s.periodLabel = QStringLiteral("报修日期");
    s.filters = {
        {QStringLiteral("设备名称"), Stats::FilterList::Goods}
    };
    s.report = Stats::reportByKey(QStringLiteral("cpgz"));
    return s;
}
} // namespace

// The base class is built first, so filter(0) already holds the goods combo made from the single
// filter entry.
TFrm_A_spgz::TFrm_A_spgz(QWidget *parent)
    : StatsWindow(windowSetup(), parent)
    , Combo_chanpin(filter(0))
{
}
