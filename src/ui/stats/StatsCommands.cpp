#include "ui/stats/StatsCommands.h"
#include "ui/shell/U_Main.h"
#include "ui/stats/U_A_bao.h"
#include "ui/stats/U_A_chanpin.h"
#include "ui/stats/U_A_diqu.h"
#include "ui/stats/U_A_gctj.h"
#include "ui/stats/U_A_gy.h"
#include "ui/stats/U_A_gzlb.h"
#include "ui/stats/U_A_hangye.h"
#include "ui/stats/U_A_sf.h"
#include "ui/stats/U_A_spgz.h"
#include "ui/stats/U_A_weixiu.h"

namespace {
template <class Window> void opens(TFrm_Main *main, const char *command)
{
    main->setCommandHandler(QString::fromLatin1(command), [main] { main->ShowChild<Window>(); });
}
} // namespace

void RegisterStatsCommands(TFrm_Main *main)
{
    opens<TFrm_A_chanpin>(main, "A_chanpin");
    opens<TFrm_A_hangye>(main, "A_hangye");
    opens<TFrm_A_sf>(main, "A_sf");
    opens<TFrm_A_bao>(main, "A_bao");
    opens<TFrm_A_spgz>(main, "A_spgz");
    opens<TFrm_A_gzlb>(main, "A_gzlb");
    opens<TFrm_A_gctj>(main, "A_gctj");
    opens<TFrm_A_gy>(main, "A_gy");
    opens<TFrm_A_weixiu>(main, "A_weixiu");
    opens<TFrm_A_diqu>(main, "A_diqu");
}
