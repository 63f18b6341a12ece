// (v, T) states of a compiled-in data set found from the set's own table,
// so that the state found depends on (v, T) alone, never on the record's
// last state (the (d, T) states of RUVEZOV objects).
#pragma once

#include "realtime/RTRefrigerant.h"

namespace Vedur {

// The table of the set bound to r: per isobar, T and v at 128 enthalpies
// over the fitted range and on both sides of each saturation line. Built
// once per compiled-in set, on first use, thread-safe; null for a set that
// is not compiled in (a set under fit).
struct RTStartGrid;
const RTStartGrid* rtStartGrid(const RTRefrigerant* r);

// A start (p, h) for the state with specific volume v_t and temperature T_t:
// along the isotherm T_t the isobar interval whose volumes at T_t enclose
// v_t (the isotherm's volume falls with p), and inside it p and h
// interpolated in ln v. False when the table gives none.
bool rtGridStart(const RTStartGrid& grid, double v_t, double T_t, double* p, double* h);

// The side of the phase boundary the grid's bounds give (p, h): -1 liquid,
// 1 vapour, 0 undecided (next to a line, in and above the isobar interval
// that reaches p_c, outside the isobars). On each eighth of an isobar
// interval the bounds lie beyond the lines the saturation states give there
// by the interval's largest second difference of them.
int rtBoundedSide(const RTStartGrid& grid, double p, double h);

// Pressure and enthalpy of the state with v_t and T_t, whatever the record
// held before: where v_t lies well inside the saturated volumes at T_t (3 %
// above the liquid's, 1 % below the vapour's), the two phases
// (rtPressureEnthalpy_vT, whose first step that is); else Newton's method in
// (p, h) with the set's own derivatives from the start grid, taken when it
// gives v_t and T_t back in the fitted range; else rtPressureEnthalpy_vT on
// a fresh record of the same set from its fresh start. False, with -1 in
// both, when no state has them. side: -1 or 1 where the start grid's bounds
// of the phase boundary put the state found on the liquid or vapour side
// (without the saturation state at p), else 0.
bool rtPressureEnthalpy_vT_settled(RTRefrigerant* r, double v_t, double T_t, double* p, double* h, int* side);

}  // namespace Vedur
