#pragma once
#include <QVariant>

// The entries of the statistics menu: each opens its report window (one of
// each kind, maximised, brought to the front when asked again). The first
// entry (A_Engineer) runs the sales analysis; the hidden A_pj does nothing.
namespace StatsCommands {
void products(const QVariant &);         // A_chanpin
void industries(const QVariant &);       // A_hangye
void provinces(const QVariant &);        // A_sf
void warranty(const QVariant &);         // A_bao
void replacedParts(const QVariant &);    // A_pj
void devices(const QVariant &);          // A_spgz
void faultCategories(const QVariant &);  // A_gzlb
void engineers(const QVariant &);        // A_gctj
void supplierClasses(const QVariant &);  // A_gy
void repairCharges(const QVariant &);    // A_weixiu
void regions(const QVariant &);          // A_diqu
} // namespace StatsCommands
