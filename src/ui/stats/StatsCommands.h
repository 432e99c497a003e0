#pragma once
#include <QVariant>

// The entries of the statistics menu: each opens its report window (one of
// each kind, maximised, brought to the front when asked again). The first
// entry (A_Engineer) runs the sales analysis; the hidden A_pj has no window.
namespace StatsCommands {
void chanpin(const QVariant &);  // A_chanpin
void hangye(const QVariant &);   // A_hangye
void sf(const QVariant &);       // A_sf
void bao(const QVariant &);      // A_bao
void spgz(const QVariant &);     // A_spgz
void gzlb(const QVariant &);     // A_gzlb
void gctj(const QVariant &);     // A_gctj
void gy(const QVariant &);       // A_gy
void weixiu(const QVariant &);   // A_weixiu
void diqu(const QVariant &);     // A_diqu
} // namespace StatsCommands
