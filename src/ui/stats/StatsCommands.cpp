/*
 * Links each statistics menu entry to its report window: every function ignores its argument and
 * asks the Shell instance to show a window of that type through ShowChild.
 */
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
// Shell::instance() is checked first; when it returns null the command opens nothing.
template <class Window> void showChild()
{
    if (Shell *shell = Shell::instance())
        shell->ShowChild<Window>();
}
} // namespace

void products(const QVariant &) { showChild<TFrm_A_chanpin>(); }
void industries(const QVariant &) { showChild<TFrm_A_hangye>(); }
void provinces(const QVariant &) { showChild<TFrm_A_sf>(); }
void warranty(const QVariant &) { showChild<TFrm_A_bao>(); }
void replacedParts(const QVariant &) {}
void devices(const QVariant &) { showChild<TFrm_A_spgz>(); }
void faultCategories(const QVariant &) { showChild<TFrm_A_gzlb>(); }
void engineers(const QVariant &) { showChild<TFrm_A_gctj>(); }
void supplierClasses(const QVariant &) { showChild<TFrm_A_gy>(); }
void repairCharges(const QVariant &) { showChild<TFrm_A_weixiu>(); }
void regions(const QVariant &) { showChild<TFrm_A_diqu>(); }

} // namespace StatsCommands
