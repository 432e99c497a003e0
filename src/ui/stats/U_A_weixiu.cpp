/*
 * Sets up the repairs list with no filters and no grouped report, so the frame shows no combos and
 * runId() stays 0.
 */
#include "ui/stats/U_A_weixiu.h"

namespace {
StatsWindow::Setup windowSetup()
{
    StatsWindow::Setup s;
    s.caption = QStringLiteral("产品安装次数统计");
    s.gridKey = QStringLiteral("wxf");
    s.printTitle = QStringLiteral("工程师安装次数统计");
    s.periodLabel = QStringLiteral("报修日期");
    return s;
}
} // namespace

TFrm_A_weixiu::TFrm_A_weixiu(QWidget *parent)
    : StatsWindow(windowSetup(), parent)
{
}
