#include "ui/stats/StatsCommands.h"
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
#include "ui/widgets/Shell.h"

namespace StatsCommands {

namespace {
template <class Window> void show()
{
    if (Shell *shell = Shell::instance())
        shell->ShowChild<Window>();
}
} // namespace

void chanpin(const QVariant &) { show<TFrm_A_chanpin>(); }
void hangye(const QVariant &) { show<TFrm_A_hangye>(); }
void sf(const QVariant &) { show<TFrm_A_sf>(); }
void bao(const QVariant &) { show<TFrm_A_bao>(); }
void spgz(const QVariant &) { show<TFrm_A_spgz>(); }
void gzlb(const QVariant &) { show<TFrm_A_gzlb>(); }
void gctj(const QVariant &) { show<TFrm_A_gctj>(); }
void gy(const QVariant &) { show<TFrm_A_gy>(); }
void weixiu(const QVariant &) { show<TFrm_A_weixiu>(); }
void diqu(const QVariant &) { show<TFrm_A_diqu>(); }

} // namespace StatsCommands
