#pragma once

class TFrm_Main;

// The entries of the statistics menu: each opens its report window (one of
// each kind, maximised, brought to the front when asked again).
// A_chanpin, A_hangye, A_sf, A_bao, A_spgz, A_gzlb, A_gctj, A_gy, A_weixiu,
// A_diqu. The first entry (A_Engineer) runs the sales analysis command; the
// hidden A_pj does nothing.
void RegisterStatsCommands(TFrm_Main *main);
