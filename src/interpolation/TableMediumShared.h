// Pieces shared by the table media: file names of the options, the
// once-per-record refusal of density-temperature inputs, and the saturation
// blocks and transport properties of the split-table media (linear and
// bicubic), which read their saturation data through the solver's getters.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/Messages.h"
#include "framework/FluidSolver.h"
#include "framework/Globals.h"
#include "framework/RefrigerantProperties.h"
#include "framework/SolverMap.h"
#include "interpolation/SplineTables.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace Vedur {

// A name without a folder, which lies under the data path.
inline bool isBareName(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

// The file name with which a loading option text begins: FILENAME="..." up to
// the closing quote, or FILENAME=... up to the first ',' at or after index
// 10; empty when the text does not begin with FILENAME=.
inline std::string leadingFileName(const std::string& text) {
    if (text.compare(0, 10, "FILENAME=\"") == 0) {
        const size_t end = text.find('"', 10);
        return text.substr(10, end == std::string::npos ? std::string::npos : end - 10);
    }
    if (text.compare(0, 9, "FILENAME=") == 0) {
        const size_t comma = text.size() > 10 ? text.find(',', 10) : std::string::npos;
        return text.substr(9, comma == std::string::npos ? std::string::npos : comma - 9);
    }
    return std::string();
}

// The name of a FILENAME or NEWFILENAME value, for saving and loading
// alike: the value without one pair of enclosing double quotes.
inline std::string unquotedTableName(const std::string& value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

// The file such a value names for loading: a name without a folder is
// looked up in the data folders in order (the first folder's path when none
// holds it; empty when there is no data folder), any other is used as
// written; empty for an empty name.
inline std::string tableFilePath(const std::string& value) {
    const std::string name = unquotedTableName(value);
    if (name.empty() || !isBareName(name)) return name;
    const std::string found = Gb_findDataFile(name);
    if (!found.empty()) return found;
    const std::vector<std::string> folders = Gb_dataFolders();
    return folders.empty() ? std::string() : folders.front() + "/" + name;
}

// The text of a table file that is not found: a bare name lists the data
// folders tried, a name with a folder is named as given.
inline std::string missingTableFileText(const std::string& value) {
    const std::string name = unquotedTableName(value);
    if (!name.empty() && isBareName(name))
        return "File " + name + " is in none of the data folders (folders tried: " + Gb_dataPathsTried() + ")";
    return "File " + name + " not found";
}

// Where a table is saved under such a value: a name without a folder in the
// user's first writable data folder (never in the library's own data), a name
// with a folder at that path (the folder must exist and be writable; the file
// is made or replaced). problem says why nothing can be saved.
struct TableSaveTarget {
    std::string path;
    std::string problem;
};
inline TableSaveTarget tableSaveTarget(const std::string& value) {
    const std::string name = unquotedTableName(value);
    if (name.empty()) return {std::string(), "no file name is given"};
    if (isBareName(name)) {
        const std::string folder = Gb_userDataFolder();
        if (folder.empty())
            return {std::string(),
                    "no writable data folder of the user's is set (name one with Vedur_setDataPaths or the "
                    "environment variable VedurDataPath); the library's own data folders are never written"};
        return {folder + "/" + name, std::string()};
    }
    const size_t slash = name.find_last_of("/\\");
    const std::string folder = slash == 0 ? std::string("/") : name.substr(0, slash);
    if (!Gb_FileExists(folder.c_str())) return {std::string(), "the folder " + folder + " does not exist"};
    // The file is written as a new file in its folder, which then replaces it.
    if (!Gb_isWritable(folder.c_str())) return {std::string(), "the folder " + folder + " is not writable"};
    return {name, std::string()};
}

// A source object's own messages go nowhere: a generation reports what it
// did not get from its source in one message of its own (defined in
// TableSource.cpp).
void silenceSourceMessages(void* object);

// What a state beyond a table's range gets.
constexpr const char* kBeyondTheTable = "the table gives no value beyond its range (-1)";

// The range of a table medium with tables: its pressures and enthalpies
// (the state's), and the temperatures, entropies and densities of the four
// corners of the table (the inputs'); consequence says what a state beyond
// them gets.
inline void takeTableRange(FluidSolver& solver, double pMin, double pMax, double hMin, double hMax,
                           const char* consequence) {
    FluidSolver::Range r;
    r.pmin = pMin;
    r.pmax = pMax;
    r.hmin = hMin;
    r.hmax = hMax;
    r.Tmin = r.smin = r.dmin = HUGE_VAL;
    r.Tmax = r.smax = r.dmax = -HUGE_VAL;
    RefrigerantProperties* corner = solver.ConstructProperties(0, solver.nc);
    if (!corner) return;
    // (A corner the table refuses says so in a log line alone: the range
    // then stays unbounded.)
    MessageCollector cornerTexts;
    solver.prepareProperties(corner);
    for (double p : {pMin, pMax})
        for (double h : {hMin, hMax}) {
            solver.setState_phxi(p, h, nullptr, corner);
            r.Tmin = std::min(r.Tmin, corner->T), r.Tmax = std::max(r.Tmax, corner->T);
            r.smin = std::min(r.smin, corner->s), r.smax = std::max(r.smax, corner->s);
            r.dmin = std::min(r.dmin, corner->d), r.dmax = std::max(r.dmax, corner->d);
        }
    solver.DestroyProperties(corner);
    cornerTexts.releaseAsLog();
    r.consequence = consequence;
    // A corner the tables do not answer leaves the range unbounded.
    if (std::isfinite(r.Tmin + r.Tmax + r.smin + r.smax + r.dmin + r.dmax) && r.Tmin > 0 && r.dmin > 0)
        solver.range = r;
}

// The digits a message gives a value beyond [low, high] and the bound it
// passed, so that the two read as they lie: a pressure a last-digit step
// below the first row of 10000 Pa reads 9999.9999999999982, not 10000 (6
// digits, as %g, wherever that tells them apart; every bound within 6).
struct DigitsApart {
    int value = 6, low = 6, high = 6;
};
inline DigitsApart digitsApart(double x, double low, double high) {
    DigitsApart d;
    if (!(x < low || x > high)) return d;
    const bool below = x < low;
    const double bound = below ? low : high;
    for (int digits = 6; digits <= 17; ++digits) {
        char a[48], b[48];
        std::snprintf(a, sizeof a, "%.*g", digits, x);
        std::snprintf(b, sizeof b, "%.*g", digits, bound);
        const double xRead = std::strtod(a, nullptr), boundRead = std::strtod(b, nullptr);
        if (below ? xRead < boundRead : xRead > boundRead) {
            d.value = digits;
            (below ? d.low : d.high) = digits;
            return d;
        }
    }
    return d;  // (not reached: 17 digits give both exactly)
}

// An impossible input of a saturation call (not a number, infinite, not
// positive): one level-1 message of function through the record, when there
// is one; true. Finite positive inputs beyond the saturation lines take
// their nearest end instead.
inline bool refusedSaturationInput(double x, const char* quantity, const RefrigerantProperties* r,
                                   const char* function, double low = 0, double high = HUGE_VAL) {
    if (std::isfinite(x) && x > 0 && x >= low && x <= high) return false;
    if (!r) return true;
    if (!(std::isfinite(x) && x > 0))
        r->error_Class(function, "The %s %g is not a positive finite number; there is no saturation state.\n", quantity,
                       x);
    else {
        const DigitsApart d = digitsApart(x, low, high);
        r->error_Class(function,
                       "The %s %.*g lies outside the table's saturation states (%s from %.*g to %.*g); the table gives "
                       "no saturation state there (-1).\n",
                       quantity, d.value, x, quantity, d.low, low, d.high, high);
    }
    return true;
}

// The same for the saturation blocks of a record: -1 in every output.
inline bool refusedSaturationBlock(double x, const char* quantity, RefrigerantProperties* r, const char* function,
                                   double low = 0, double high = HUGE_VAL) {
    if (!refusedSaturationInput(x, quantity, r, function, low, high)) return false;
    FluidSolver::clearSaturationFields(r);
    for (double* f : {&r->T_bubble, &r->T_dew, &r->s_bubble, &r->s_dew, &r->w_bubble, &r->w_dew, &r->p_bubble,
                      &r->p_dew})
        *f = -1;
    return true;
}

// Every state value of a refused state -1 (h kept: the caller's input or
// its own -1), nothing deferred.
inline void markStateRefused(RefrigerantProperties* r) {
    r->stateFieldsDeferred = false;
    FluidSolver::clearDerivedFields(r);
    for (double* f : {&r->d, &r->s, &r->T, &r->cp, &r->cv, &r->beta, &r->kappa, &r->w, &r->gamma, &r->eta, &r->nu,
                      &r->lambda, &r->drhodp_hxi, &r->drhodh_pxi, &r->q})
        *f = -1;
}

// A one-phase state of a table medium beyond its table (a pressure outside
// its pressures, an enthalpy outside its enthalpies): the table gives no
// value there, neither a clamp to its edge nor an extrapolation of its
// cells. One level-1 message of function per call, every state value -1;
// true. Any other state: false.
inline bool refusedStateBeyondTable(RefrigerantProperties* r, double p, double h, const TableBounds& b,
                                    const char* function) {
    if (p >= b.pLow && p <= b.pHigh && h >= b.hLow && h <= b.hHigh) return false;
    if (function) {
        const DigitsApart dp = digitsApart(p, b.pLow, b.pHigh), dh = digitsApart(h, b.hLow, b.hHigh);
        r->error_Class(function,
                       "The state at p=%.*g Pa, h=%.*g J/kg lies beyond the table (p from %.*g to %.*g Pa, h from %.*g "
                       "to %.*g J/kg); the table gives no value there (-1).\n",
                       dp.value, p, dh.value, h, dp.low, b.pLow, dp.high, b.pHigh, dh.low, b.hLow, dh.high, b.hHigh);
    }
    markStateRefused(r);
    return true;
}

// With the two-phase region deactivated, a (p, h) inside the dome (a
// pressure below the record's critical pressure, h strictly between the
// saturation enthalpies of p) is the saturated liquid below the dome's
// middle and the saturated vapour from it on: the enthalpy whose one-phase
// state it takes; h itself for any other state.
template <class Solver>
double continuedEnthalpy(Solver& s, double p, double h, RefrigerantProperties* r) {
    if (!(p > 0 && p < r->pc)) return h;
    const double hB = s.h_bubble_pxi(p, nullptr, r), hD = s.h_dew_pxi(p, nullptr, r);
    if (!(hB < h && h < hD)) return h;
    return h < 0.5 * (hB + hD) ? hB : hD;
}

// The same for a state given by p and its entropy ('s'), temperature ('T')
// or density ('d') x: the side of the dome the state lies on by the
// saturated values of p (0 liquid, 1 vapour; -1 at and above the critical
// pressure), and in *hSat the saturation enthalpy of that side when x lies
// strictly between the saturated values (NaN otherwise: the state is found
// on its side).
template <class Solver>
int continuedSide(Solver& s, double p, char input, double x, RefrigerantProperties* r, double* hSat) {
    *hSat = NAN;
    if (!(p > 0 && p < r->pc)) return -1;
    double liquid, vapour;
    if (input == 's') {
        liquid = s.s_bubble_pxi(p, nullptr, r);
        vapour = s.s_dew_pxi(p, nullptr, r);
    } else if (input == 'T') {
        liquid = s.T_bubble_pxi(p, nullptr, r);
        vapour = s.T_dew_pxi(p, nullptr, r);
    } else {
        // (In specific volume, which rises from the liquid to the vapour.)
        liquid = 1 / s.d_bubble_pxi(p, nullptr, r);
        vapour = 1 / s.d_dew_pxi(p, nullptr, r);
        x = 1 / x;
    }
    if (!(x > liquid)) return 0;
    if (!(x < vapour)) return 1;
    const bool vapourSide = !(x < 0.5 * (liquid + vapour));
    *hSat = vapourSide ? s.h_dew_pxi(p, nullptr, r) : s.h_bubble_pxi(p, nullptr, r);
    return vapourSide ? 1 : 0;
}

// A state given by p and another input x (input 's' or 'T') that no state
// of the table at p has: x outside the values of the table's states at p at
// its lowest and highest enthalpy (ends(&atLow, &atHigh) gives them). Refused
// as refusedStateBeyondTable does, the input named; the record's h -1; true.
template <class Ends>
bool refusedInputBeyondRow(RefrigerantProperties* r, double p, char input, double x, Ends&& ends,
                           const char* function) {
    double a = NAN, b = NAN;
    ends(&a, &b);
    if (x >= std::min(a, b) && x <= std::max(a, b)) return false;
    if (!(std::isfinite(a) && std::isfinite(b))) return false;  // no tables: the state step says so
    const double low = std::min(a, b), high = std::max(a, b);
    const DigitsApart d = digitsApart(x, low, high);
    r->error_Class(function,
                   "The state at p=%g Pa, %c=%.*g lies beyond the table (%c from %.*g to %.*g at this pressure); the "
                   "table gives no value there (-1).\n",
                   p, input, d.value, x, input, d.low, low, d.high, high);
    markStateRefused(r);
    r->h = -1;
    r->p = p;
    return true;
}

// Both refusals for a state given by p and x (input 's' or 'T') of a split
// table with bounds b: a pressure beyond the table (refusedStateBeyondTable,
// h -1), then x beyond the row at p (refusedInputBeyondRow).
template <class Ends>
bool refusedPressureOrInputBeyondTable(RefrigerantProperties* r, double p, char input, double x,
                                       const TableBounds& b, Ends&& ends, const char* function) {
    if (refusedStateBeyondTable(r, p, b.hLow, b, function)) {
        r->h = -1;
        return true;
    }
    return refusedInputBeyondRow(r, p, input, x, std::forward<Ends>(ends), function);
}

// The side of the dome of a one-phase state given by pressure and
// temperature, decided by the table's own saturation temperatures at p (the
// saturation block of the record, which the state step has filled at p
// below the critical pressure): at most the mean of the bubble and dew
// temperature liquid (0), above it vapour (1) (a one-phase state of a
// glide lies outside both; for a pure fluid the split tables' two lines
// differ by the table's error, and the mean is the saturation temperature);
// -1 without such a block (at and above the critical pressure, a block of
// another input, the two-phase region switched off).
inline int temperatureSide(double p, double T, const RefrigerantProperties* r) {
    if (r->deactivateTwoPhaseRegion || r->saturationFromTemperature || r->saturatedStatesDeferred ||
        !(p < r->pc) || !(r->p_bubble == p) || !(r->T_bubble > 0) || !(r->T_dew > 0))
        return -1;
    return T <= 0.5 * (r->T_bubble + r->T_dew) ? 0 : 1;
}
// An enthalpy found on one side of the dome kept on it: a liquid one not
// above the bubble enthalpy, a vapour one not below the dew enthalpy (a
// state next to the line takes the saturated state, never the other phase).
inline double enthalpyOnSide(double h, int side, const RefrigerantProperties* r) {
    if (std::isnan(h)) return h;  // no state of the table (refused by the caller)
    if (side == 0 && !(h <= r->h_bubble)) return r->h_bubble;
    if (side == 1 && !(h >= r->h_dew)) return r->h_dew;
    return h;
}

// The enthalpy at which a table's own temperature at a pressure is T, from
// a first estimate h0 (its inverse table's, first order), by secant steps on
// the table's T(p, h) (temperatureAt(h)), each kept on the state's side of
// the dome (within lo .. hi, the side's saturation enthalpy one of them):
// so a (p, T) state answers with the table's (p, h) state of that
// temperature. At most eight evaluations; the best enthalpy found.
template <class TemperatureAt>
double enthalpyOfTemperature(double T, double h0, double lo, double hi, TemperatureAt&& temperatureAt) {
    const auto inside = [&](double h) { return std::min(std::max(h, lo), hi); };
    if (!std::isfinite(T) || !std::isfinite(h0)) return h0;
    double ha = inside(h0), fa = temperatureAt(ha) - T;
    double best = ha, bestF = std::fabs(fa);
    const double tolerance = 1e-11 * std::fabs(T);
    if (!(bestF > tolerance)) return best;
    // A second point a little way into the side.
    const double step = 1e-6 * std::max(std::fabs(ha), 1e4);
    double hb = inside(ha + (ha + step <= hi ? step : -step)), fb = temperatureAt(hb) - T;
    for (int k = 0; k < 6 && hb != ha; ++k) {
        if (std::fabs(fb) < bestF) best = hb, bestF = std::fabs(fb);
        if (!(bestF > tolerance)) break;
        const double slope = (fb - fa) / (hb - ha);
        if (!(slope > 0) || !std::isfinite(slope)) break;
        const double hn = inside(hb - fb / slope);
        if (hn == hb) break;
        ha = hb;
        fa = fb;
        hb = hn;
        fb = temperatureAt(hb) - T;
    }
    if (std::fabs(fb) < bestF) best = hb;
    return best;
}

// A state of a table medium beyond its table whose values are not physical
// (a temperature not above 0 K or above 1e4 K, a density not above 0): one
// level-1 message of function per record (reported), the state's values -1;
// true. Any other state: false.
inline bool refusedNonPhysicalState(RefrigerantProperties* r, bool& reported, const char* function) {
    if (r->d > 0 && r->T > 0 && r->T <= 1e4) return false;
    if (!reported) {
        r->error_Class(function,
                       "The state at p=%g Pa, h=%g J/kg lies beyond the table, where its values are not physical "
                       "(T=%g K, d=%g kg/m3); it is not given (-1). No further message for this object.\n",
                       r->p, r->h, r->T, r->d);
        reported = true;
    }
    r->stateFieldsDeferred = false;
    FluidSolver::clearDerivedFields(r);
    for (double* f : {&r->d, &r->s, &r->T, &r->cp, &r->cv, &r->beta, &r->kappa, &r->w, &r->gamma, &r->eta, &r->nu,
                      &r->lambda, &r->drhodp_hxi, &r->drhodh_pxi})
        *f = -1;
    return true;
}

// Stores d and T in the record and reports at every call that the solver
// cannot take them (a block of several outputs reads no value but -1, so
// each call says why), with lock_vle released around the report when this
// thread holds it.
// The text of that refusal, the same for every kind of table.
constexpr const char* kDensityTemperatureRefusal =
    "The input pair (d, T) gives only two-phase states in table media (spline, linear and bicubic tables); for this "
    "one-phase state give (p, h), (p, s), (p, T) or (p, d).\n";
inline void refuseDensityTemperature(double d, double T, RefrigerantProperties* r, const char* function,
                                     const char* text = kDensityTemperatureRefusal) {
    // No value of the record's previous state may pass for one of these
    // inputs, and the record holds no state of them (d and T -1 too): the
    // same inputs again are refused again.
    (void)d, (void)T;
    FluidSolver::clearSinglePhaseFields(r);
    FluidSolver::clearDerivedFields(r);
    r->q = kUnset;
    if (lock_vle.heldByCurrentThread()) {
        UnlockGuard<LibraryMutex> unlocked(lock_vle);
        r->fatalError_Class(function, "%s", text);
    } else {
        r->fatalError_Class(function, "%s", text);
    }
}

// Logarithmic pressure axis of a split-table set from its pMin, pMax and
// pressureSteps: the logarithms, the row step and the inner limits of the
// pressure limitation (the pressures of rows 1 and pressureSteps - 1).
template <class Set>
void splitTableLogAxis(Set& s) {
    s.logPMax = std::log(s.pMax);
    s.logPMin = std::log(s.pMin);
    s.logPressureStep = (s.logPMax - s.logPMin) / s.pressureSteps;
    s.pInnerHigh = std::exp(s.logPMax - s.logPressureStep);
    s.pInnerLow = std::exp(s.logPMin + s.logPressureStep);
}

// The same, with the row count and the row pressures.
template <class Set>
void splitTablePressureAxis(Set& s) {
    s.rowCount = s.pressureSteps + 1;
    splitTableLogAxis(s);
    s.rowPressure.assign(static_cast<size_t>(s.rowCount), 0.0);
    for (int i = 0; i < s.rowCount; ++i)
        s.rowPressure[static_cast<size_t>(i)] =
            std::exp((i * s.logPMax + (s.pressureSteps - i) * s.logPMin) / s.pressureSteps);
}

// The states a table generation asked its source for and did not get: how
// many, and which was the first. A (p, h) state counts as answered when T,
// d, cp, kappa and w are positive and finite and s and beta finite
// (transport values are optional: a source without them gives the marks of
// missing values); a saturation state below the critical pressure when its
// enthalpies are finite and its bubble temperature and densities positive,
// at and above it when the enthalpies are finite.
struct SourceFailures {
    int count = 0;
    double p = 0, h = NAN;  // the first: a (p, h) state, or p alone
    std::string first;      // what the first was, when not a (p, h) state
    void note(double pressure, double enthalpy) {
        if (count++ == 0) p = pressure, h = enthalpy;
    }
    // The first is described by the formatted text (its pressure, for the
    // hint, pressure; NaN when it has none).
    void note(double pressure, const char* format, ...) __attribute__((format(printf, 3, 4))) {
        if (count++ > 0) return;
        char text[160];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        p = pressure;
        first = text;
    }
    static bool answeredState(double T, double d, double s, double cp, double beta, double kappa, double w) {
        const auto positive = [](double x) { return std::isfinite(x) && x > 0; };
        return positive(T) && positive(d) && positive(cp) && positive(kappa) && positive(w) && std::isfinite(s) &&
               std::isfinite(beta);
    }
    static bool answeredSaturation(double p, double pc, double hBubble, double hDew, double TBubble, double dBubble,
                                   double dDew) {
        if (!(std::isfinite(hBubble) && std::isfinite(hDew))) return false;
        return !(p < pc) || (std::isfinite(TBubble) && TBubble > 0 && std::isfinite(dBubble) && dBubble > 0 &&
                             std::isfinite(dDew) && dDew > 0);
    }
    // The text of the refusal, with a hint at the range that the source
    // covers when the first state lies below its triple point (object: the
    // source, pHigh the range's highest pressure).
    std::string refusal(void* object, double pHigh) const;
};

// The check of a generated table against what its source can be: states
// sampled inside the table's cells, along isobars at ascending enthalpy,
// evaluated as a user's call would (a fresh record of the solver). A
// one-phase state must have a density, temperature, heat capacity,
// compressibility and speed of sound above 0 and below the marks of missing
// values (1e20), and its temperature and entropy must rise with the enthalpy
// (as every stable state of a source does). A sample isobar: its pressure,
// the pressures of its cell row, and its enthalpies with the enthalpies of
// their cells.
struct GridCheckSample {
    double h, hLow, hHigh;
};
struct GridCheckRow {
    double p, pLow, pHigh;
    std::vector<GridCheckSample> samples;
};
// The first sample that fails, described for the refusal of the generation
// ("the cell from p=.. to .. Pa and h=.. to .. J/kg (what at p=.., h=..)");
// empty when every sample passes. row(k, out) fills isobar k of count and
// returns false when there is none. With refusedStatesPass a sample the
// table refuses at every call (-1 in d and T, with its message: the states
// of a fundamental form that are no stable state) is passed over.
std::string tableGridFault(FluidSolver& solver, int count, const std::function<bool(int, GridCheckRow&)>& row,
                           bool refusedStatesPass = false);
// The refusal of a generation for a fault tableGridFault found, with the
// finer grid a user can give instead (the grid's options, "P=[..],H=[..]").
std::string gridFaultRefusal(const std::string& fault, const std::string& finerGrid);

// The bubble and dew states at pressure p of a source medium's external
// object (-1 in every value the source does not write).
struct SourceSaturation {
    double dB = -1, hB = -1, pB = -1, sB = -1, TB = -1, dD = -1, hD = -1, pD = -1, sD = -1, TD = -1;
};
inline SourceSaturation sourceSaturation(void* object, double p) {
    SourceSaturation r;
    Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, object, &r.dB, &r.hB, &r.pB, &r.sB, &r.TB, &r.dD, &r.hD, &r.pD,
                                            &r.sD, &r.TD);
    return r;
}

// The critical point of a source medium's external object, as a table whose
// range ends below the critical pressure reports it.
inline CriticalPointData sourceCriticalPoint(void* object, const double* xi) {
    CriticalPointData c;
    Vedur_VLEFluid_criticalDataRecord_xi(xi, object, &c.d, &c.h, &c.p, &c.s, &c.T);
    c.cp = Vedur_VLEFluidObjectFunctions_criticalSpecificIsobaricHeatCapacity_xi(xi, object);
    c.beta = Vedur_VLEFluidObjectFunctions_criticalIsobaricThermalExpansionCoefficient_xi(xi, object);
    c.kappa = Vedur_VLEFluidObjectFunctions_criticalIsothermalCompressibility_xi(xi, object);
    c.lambda = Vedur_VLEFluidObjectFunctions_criticalThermalConductivity_xi(xi, object);
    c.eta = Vedur_VLEFluidObjectFunctions_criticalDynamicViscosity_xi(xi, object);
    return c;
}

// Saturation lines of a source over pressure, sampled as the table media
// sample them: count points from pFirst to pLast, cosine-spaced (dense at
// both ends), the last exactly at pLast. A sample in the last hundredth of
// the way (from the fifth on) that turns a line back takes the index of the
// sample before it, which keeps its pressure, and the count drops by one.
// sample(p) gives the bubble and dew enthalpy and the bubble temperature.
struct SaturationSample {
    double hBubble, hDew, TBubble;
};
struct SaturationSamples {
    std::vector<double> pressure, hBubble, hDew;
    double TBubbleFirst = 0;  // at pFirst
};
template <class Sample>
SaturationSamples sampleSaturationLines(double pFirst, double pLast, int count, Sample&& sample) {
    SaturationSamples out;
    const double w = M_PI / count;
    int n = count;
    auto& bubble = out.hBubble;
    auto& dew = out.hDew;
    out.pressure.assign(static_cast<size_t>(n), 0.0);
    bubble.assign(static_cast<size_t>(n), 0.0);
    dew.assign(static_cast<size_t>(n), 0.0);
    for (int k = 0; k < n; ++k) {
        const double e = k == n - 1 ? 1 : (1 - std::cos(k * w)) / 2;
        // (The last sample at pLast itself, not at its rounding.)
        const double p = k == n - 1 ? pLast : pFirst + (pLast - pFirst) * e;
        out.pressure[static_cast<size_t>(k)] = p;
        const SaturationSample sat = sample(p);
        if (k > 3 && e > 0.99) {
            bool resumed = false;
            for (int line = 0; line < 2 && !resumed; ++line) {
                const std::vector<double>& h = line == 0 ? bubble : dew;
                const double hk = line == 0 ? sat.hBubble : sat.hDew;
                if ((h[static_cast<size_t>(k) - 1] - h[static_cast<size_t>(k) - 2]) * (hk - h[static_cast<size_t>(k) - 1]) < 0) {
                    --k;
                    --n;
                    if (k == 3) resumed = true;
                }
            }
            if (resumed) {
                bubble[3] = sat.hBubble;
                dew[3] = sat.hDew;
                continue;
            }
        }
        bubble[static_cast<size_t>(k)] = sat.hBubble;
        dew[static_cast<size_t>(k)] = sat.hDew;
        if (k == 0) out.TBubbleFirst = sat.TBubble;
    }
    for (auto* v : {&out.pressure, &bubble, &dew}) v->resize(static_cast<size_t>(n));
    return out;
}

// Column count ceil(steps * part / whole) + 1 of a split table, kept between
// 2 and 20001 so that no row divides by zero and no count overflows.
inline int splitTableColumnCount(double steps, double part, double whole) {
    const double c = std::ceil(steps * part / whole);
    if (!(c >= 1)) return 2;
    if (c > 20000) return 20001;
    return static_cast<int>(c) + 1;
}

// Both saturation blocks at the record's critical state (temperatures and
// pressures are set by the callers).
inline void criticalSaturationBlocks(RefrigerantProperties* r) {
    r->d_bubble = r->d_dew = r->dc;
    r->h_bubble = r->h_dew = r->hc;
    r->s_bubble = r->s_dew = r->sc;
    r->cp_bubble = r->cp_dew = r->cpc;
    r->beta_bubble = r->beta_dew = r->betac;
    r->kappa_bubble = r->kappa_dew = r->kappac;
    r->eta_l = r->eta_v = r->etac;
    r->lambda_l = r->lambda_v = r->lambdac;
    r->w_bubble = r->w_dew = kUnset;  // (the record holds no critical speed of sound)
}

// Bubble and dew blocks at pressure p from the solver's getters, or the
// critical state at and above the record's critical pressure.
template <class Solver>
void splitTableSaturation_p(Solver& s, double p, const double* xi, RefrigerantProperties* r) {
    const TableBounds b = s.tableBounds();
    if (refusedSaturationBlock(p, "pressure", r, s.saturationFunction(false), b.pLow, b.pHigh)) return;
    r->p_bubble = r->p_dew = p;
    if (r->pc > p) {
        r->d_bubble = s.d_bubble_pxi(p, xi, r);
        r->h_bubble = s.h_bubble_pxi(p, xi, r);
        r->T_bubble = s.T_bubble_pxi(p, xi, r);
        r->s_bubble = s.s_bubble_pxi(p, xi, r);
        r->cp_bubble = s.cp_bubble_pxi(p, xi, r);
        r->beta_bubble = s.beta_bubble_pxi(p, xi, r);
        r->kappa_bubble = s.kappa_bubble_pxi(p, xi, r);
        r->eta_l = s.eta_bubble_pxi(p, xi, r);
        r->lambda_l = s.lambda_bubble_pxi(p, xi, r);
        r->w_bubble = s.w_bubble_pxi(p, xi, r);
        r->T_dew = s.T_dew_pxi(p, xi, r);
        r->d_dew = s.d_dew_pxi(p, xi, r);
        r->h_dew = s.h_dew_pxi(p, xi, r);
        r->s_dew = s.s_dew_pxi(p, xi, r);
        r->cp_dew = s.cp_dew_pxi(p, xi, r);
        r->beta_dew = s.beta_dew_pxi(p, xi, r);
        r->kappa_dew = s.kappa_dew_pxi(p, xi, r);
        r->eta_v = s.eta_dew_pxi(p, xi, r);
        r->lambda_v = s.lambda_dew_pxi(p, xi, r);
        r->w_dew = s.w_dew_pxi(p, xi, r);
        return;
    }
    criticalSaturationBlocks(r);
    r->T_bubble = r->T_dew = r->Tc;
}

// Bubble and dew blocks at temperature T: below the record's cricondentherm
// the saturation pressure of T (SplitTableSet::saturationPressureAt, rows
// 0 .. highestRow for files without the curve over temperature) and the
// blocks of that pressure; above, the critical state at the cricondentherm
// pressure.
template <class Solver>
void splitTableSaturation_T(Solver& s, double T, const double* xi, RefrigerantProperties* r, int highestRow) {
    if (refusedSaturationBlock(T, "temperature", r, s.saturationFunction(true), s.lowestSaturationTemperature(),
                               s.highestSaturationTemperature()))
        return;
    if (T < r->T_cct) {
        s.computeSaturationProperties_pxi(s.saturationPressureAt(T, highestRow), xi, r);
    } else {
        criticalSaturationBlocks(r);
        r->p_bubble = r->p_dew = r->p_cct;
    }
    r->T_bubble = r->T_dew = T;
}

// The surface tension of the state's temperature (never below zero, none
// at and above the critical temperature), mixed transport values of
// two-phase states whose transport properties are interpolated, and the
// Prandtl number.
// The saturation states of a density d on the table's own saturation lines
// (the dew line for d up to the critical density, else the bubble line):
// the temperature from the table's lowest saturation temperature TLow up to
// the critical one whose saturated density is d, found by bisection on the
// table's saturation states at a temperature (their probes, and a probe
// beyond the table's highest saturation state, report to log lines only),
// then the saturation states of that temperature. A density no saturated
// state of the table has is refused (one message of function, -1 in every
// output).
template <class Solver>
void tableSaturationAtDensity(Solver& s, double d, const double* xi, RefrigerantProperties* r, double TLow,
                              const char* function) {
    if (refusedSaturationBlock(d, "density", r, function)) return;
    const bool dew = !(d > r->dc);
    double lo = TLow, hi = r->T_cct, atLow = -1, atHigh = -1, atTop = -1;
    bool bracketed = false;
    {
        MessageCollector probes;
        // The saturated density of the side at T; false where the table has
        // no saturation state.
        const auto side = [&](double T, double* value) {
            s.computeSaturationProperties_Txi(T, xi, r);
            *value = dew ? r->d_dew : r->d_bubble;
            return *value > 0;
        };
        // (The dew density rises with T up to the critical one, the bubble
        // density falls to it.)
        const auto beyond = [&](double v) { return dew ? v >= d : v <= d; };
        if (TLow > 0 && hi > TLow && side(lo, &atLow) && !(dew ? atLow > d : atLow < d)) {
            if (atLow == d) hi = lo;  // the lowest saturation state has it
            if (side(hi, &atHigh) && beyond(atHigh)) bracketed = true;
            for (int n = 0; n < 200 && hi - lo > 1e-13 * hi; ++n) {
                const double m = 0.5 * (lo + hi);
                double v;
                if (!side(m, &v)) {
                    hi = m;
                } else if (beyond(v)) {
                    hi = m;
                    atHigh = v;
                    bracketed = true;
                } else {
                    lo = m;
                }
            }
            if (!bracketed) side(lo, &atTop);
        }
        probes.releaseAsLog();
    }
    if (!bracketed) {
        // The densities of the side's saturated states reach from atLow to
        // atTop (the highest saturation state of the table; the critical
        // density where the search did not get there): d lies beyond them.
        // (A table without a saturation state at its lowest saturation
        // temperature has none at all.)
        const double top = atTop > 0 ? atTop : r->dc;
        const double low = std::min(atLow, top), high = std::max(atLow, top);
        refusedSaturationBlock(d, "density", r, function, low > 0 ? low : HUGE_VAL, high);
        return;
    }
    s.computeSaturationProperties_Txi(hi, xi, r);
    r->T_bubble = r->T_dew = hi;
}

// The one-phase state of a split table (linear or bicubic) at pressure p
// whose density is d, from the table's own row at p: on the liquid side
// (up to the bubble enthalpy) for d at or above the saturated liquid's, on
// the vapour side (from the dew enthalpy) otherwise, the whole row at and
// above the critical pressure; the enthalpy by bisection on the density
// (which falls along the row), then the (p, h) state. A pressure beyond the
// table, or a density no state of the row's side has, is refused (one
// message of function, -1 in every value). (The search starts from the
// row's ends, never from the record's previous state.)
template <class Solver>
void splitTableStateAtDensity(Solver& s, double p, double d, const double* xi, RefrigerantProperties* r,
                              const char* function) {
    const TableBounds b = s.tableBounds();
    if (refusedStateBeyondTable(r, p, b.hLow, b, function)) {
        r->h = -1;
        r->p = p;
        return;
    }
    double lo = b.hLow, hi = b.hHigh;
    if (p < r->pc && r->p_bubble == p && r->h_bubble > -1e299 && r->h_dew > r->h_bubble) {
        if (d >= r->d_bubble)
            hi = std::min(hi, r->h_bubble);
        else
            lo = std::max(lo, r->h_dew);
    }
    const auto densityAt = [&](double h) {
        s.compute1PProperties_phxi(p, h, xi, r);
        return r->d;
    };
    double dLo = NAN, dHi = NAN;
    {
        MessageCollector probes;
        if (hi > lo) {
            dLo = densityAt(lo);
            dHi = densityAt(hi);
        }
        probes.releaseAsLog();
    }
    if (refusedInputBeyondRow(
            r, p, 'd', d,
            [&](double* low, double* high) {
                *low = dLo;
                *high = dHi;
            },
            function))
        return;
    // (d lies between the row's ends here.)
    {
        MessageCollector probes;
        const bool falling = dHi < dLo;
        for (int n = 0; n < 200 && hi - lo > 4 * std::numeric_limits<double>::epsilon() * (std::fabs(lo) + std::fabs(hi));
             ++n) {
            const double m = 0.5 * (lo + hi);
            const double dm = densityAt(m);
            ((dm > d) == falling ? lo : hi) = m;
        }
        probes.releaseAsLog();
    }
    s.compute1PProperties_phxi(p, 0.5 * (lo + hi), xi, r);
}

// The one-phase state of a table medium at temperature T whose enthalpy
// (input 'h') or entropy ('s') is x: the pressure among the table's own
// pressures, by a scan of its pressure range in ln p (the first interval
// whose ends lie on both sides of x) and bisection down to the last digits,
// then the table's (p, T) state. The scan starts at the end away from the
// two-phase region: from the highest pressure down for a liquid (x at or
// below the bubble value of the saturation step at T that decided the
// phase), from the lowest pressure up otherwise, so that where the table's
// values next to the saturation line bend back (a coarse table) the state
// is the one of the side's own pressures. The probes report to log lines
// only. A state no pressure of the table gives (x beyond the values of the
// table's states at T, or only across the saturation line, where the value
// jumps) is refused: one message of function, -1 in every value. (The
// search starts from the table's ends, never from the record's previous
// state.)
template <class Solver>
void tableStateAtTemperature(Solver& s, double T, char input, double x, const double* xi, RefrigerantProperties* r,
                             const char* function) {
    const TableBounds b = s.tableBounds();
    // (The saturation step at T leaves T in T_bubble and T_dew; without it,
    // as with the two-phase region deactivated, the fields are another
    // state's and are not read.)
    const bool saturationOfT = !r->deactivateTwoPhaseRegion && r->T_bubble == T && r->T_dew == T;
    const double bubble = input == 'h' ? r->h_bubble : r->s_bubble;
    const bool liquid = saturationOfT && bubble > -1e299 && x <= bubble && T < r->Tc;
    const auto valueAt = [&](double p) {
        s.compute1PProperties_pTxi(p, T, xi, r);
        return r->d > 0 && r->T > 0 ? (input == 'h' ? r->h : r->s) - x : NAN;
    };
    constexpr int kScan = 48;
    double a = NAN, c = NAN;  // the bracket, a on the side of the scan's start
    bool bracketed = false;
    {
        MessageCollector probes;
        if (b.pLow > 0 && b.pHigh > b.pLow && std::isfinite(b.pHigh) && T > 0 && std::isfinite(T) &&
            std::isfinite(x)) {
            const double span = std::log(b.pHigh / b.pLow);
            double pBefore = NAN, fBefore = NAN, fa = NAN;
            for (int i = 0; i <= kScan && !bracketed; ++i) {
                const double p = i == kScan ? (liquid ? b.pLow : b.pHigh)
                                 : liquid   ? b.pHigh * std::exp(-span * i / kScan)
                                            : b.pLow * std::exp(span * i / kScan);
                const double f = valueAt(p);
                if (f == 0) {
                    a = c = p;
                    bracketed = true;
                } else if (!std::isnan(f) && !std::isnan(fBefore) && (f > 0) != (fBefore > 0)) {
                    a = pBefore;
                    c = p;
                    fa = fBefore;
                    bracketed = true;
                } else if (std::isnan(f) != std::isnan(fBefore) && i > 0) {
                    // One end beyond the table (the state of T there lies
                    // outside its enthalpies): x may lie between the edge
                    // of the table's states and the other end. Bisection
                    // towards the edge until the value passes x.
                    double out = std::isnan(f) ? p : pBefore, in = std::isnan(f) ? pBefore : p;
                    double fIn = std::isnan(f) ? fBefore : f;
                    for (int n = 0; n < 80 && !bracketed; ++n) {
                        const double m = 0.5 * (out + in);
                        const double fm = valueAt(m);
                        if (std::isnan(fm)) {
                            out = m;
                        } else if ((fm > 0) != (fIn > 0) || fm == 0) {
                            a = m;
                            c = in;
                            fa = fm;
                            bracketed = true;
                            if (fm == 0) c = m;
                        } else {
                            in = m;
                            fIn = fm;
                        }
                    }
                }
                pBefore = p;
                fBefore = f;
            }
            for (int n = 0; bracketed && n < 200 &&
                            std::fabs(c - a) > 4 * std::numeric_limits<double>::epsilon() * std::max(a, c);
                 ++n) {
                const double m = 0.5 * (a + c);
                const double f = valueAt(m);
                if (std::isnan(f)) {
                    bracketed = false;
                } else if (f == 0) {
                    a = c = m;
                } else {
                    ((f > 0) == (fa > 0) ? a : c) = m;
                }
            }
        }
        probes.releaseAsLog();
    }
    if (bracketed) {
        // (A bisection across the saturation line ends next to it with the
        // jump of the value as residual: no state of the table has x.)
        const double p = 0.5 * (a + c);
        const double f = valueAt(p);
        if (std::fabs(f) <= 1e-6 * (std::fabs(x) + (input == 'h' ? 1e3 : 1.0))) {
            r->p = p;
            r->T = T;
            (input == 'h' ? r->h : r->s) = x;
            return;
        }
    }
    r->error_Class(function,
                   "The state at T=%g K, %c=%g lies beyond the table: no pressure of the table (from %g to %g Pa) "
                   "gives it; the table gives no value there (-1).\n",
                   T, input, x, b.pLow, b.pHigh);
    markStateRefused(r);
    r->p = -1;
    r->h = -1;
}

// After a saturation step at density d: a refused one (no saturation
// temperature) has -1 in its saturated densities as in every other output.
inline void keepSaturationDensityRefusal(RefrigerantProperties* r) {
    if (r->deactivateTwoPhaseRegion || (r->T_bubble > 0 && r->T_dew > 0)) return;
    r->d_bubble = r->d_dew = -1;
}

// Whether the record holds a state the table gave (not a refused one: -1
// in d and T, or a (d, T) input that was not taken).
inline bool tableStateGiven(const RefrigerantProperties* r) { return r->d > 0 && r->T > 0 && r->q != kUnset; }

template <class Solver>
void splitTableSurfaceTension(Solver& s, RefrigerantProperties* r) {
    r->sigma = s.hasTables() && tableStateGiven(r) ? s.surfaceTensionAt(r->T, r->Tc) : -1;
}

template <class Solver>
void splitTableTransport(Solver& s, RefrigerantProperties* r) {
    const double q = r->q;
    if (r->isTwoPhase && r->interpolateTransportProperties) {
        r->nu = 1 / ((1 - q) * r->d_l / r->eta_l + q * r->d_v / r->eta_v);
        r->lambda = (1 - q) * r->lambda_l + q * r->lambda_v;
        r->eta = r->nu * r->d;
    }
    splitTableSurfaceTension(s, r);
    // Without viscosity or conductivity (a refused state, a two-phase state
    // without mixing) there is no Prandtl number either.
    r->Pr = r->eta < 0 || r->lambda < 0 ? -1 : r->eta * r->cp / std::max(r->lambda, 1e-12);
}

}  // namespace Vedur
