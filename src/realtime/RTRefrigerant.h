// Curve-fitted real-time refrigerant data sets and the per-user record that
// binds one of them and carries every cache of their evaluation.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "base/InputCheck.h"

#include "zelmo/realtime.h"

namespace Vedur {

// Marker of a double that was never computed.
constexpr double RT_UNSET = -1e300;

// General constants of a data set (field order is the stored layout).
struct GeneralData {
    int32_t criticalRow;  // E: row of the critical point in the saturation table
    int32_t isobarCount;  // n_p
    double molarMass;     // kg/mol
    double splitSlope;    // J/kg per Pa: slope of the supercritical side boundary
    double vapourSplit;
    int32_t vapourSplitMode;
    double transportVapourSplit;
    int32_t transportVapourSplitMode;
    double h_max;  // J/kg
    double liquidSplit;
    int32_t liquidSplitMode;
    double transportLiquidSplit;
    int32_t transportLiquidSplitMode;
    double h_min;  // J/kg
};

// Property families of the curve tables, in the order of the record's pointers.
enum RTFamily { RT_FAMILY_T = 0, RT_FAMILY_V, RT_FAMILY_S, RT_FAMILY_NU, RT_FAMILY_KAPPA, RT_FAMILY_LAMBDA };
// Enthalpy regions of the curve tables, in the order of the record's pointers.
enum RTRegionSlot { RT_SLOT_R1 = 0, RT_SLOT_R2, RT_SLOT_L1, RT_SLOT_L2 };

// Saturation-table columns.
enum RTSatColumn {
    RT_SAT_H_L = 0, RT_SAT_H_V, RT_SAT_T_L, RT_SAT_T_V, RT_SAT_INV_CP_L, RT_SAT_INV_CP_V,
    RT_SAT_V_L, RT_SAT_V_V, RT_SAT_INV_BETA_L, RT_SAT_INV_BETA_V, RT_SAT_INV_KAPPA_L,
    RT_SAT_INV_KAPPA_V, RT_SAT_S_L, RT_SAT_S_V, RT_SAT_SIGMA_L, RT_SAT_SIGMA_V,
    RT_SAT_INV_LAMBDA_L, RT_SAT_INV_LAMBDA_V, RT_SAT_INV_NU_L, RT_SAT_INV_NU_V,
    RT_SAT_COLUMNS
};

// Number of coefficients per isobar of each curve form.
constexpr int RT_ARCTAN_COEFFICIENTS = 7;  // x0, c0, a, b, c, d, f
constexpr int RT_NU_COEFFICIENTS = 6;
constexpr int RT_LAMBDA_COEFFICIENTS = 10;

// A data set: the tables a record binds. Saturation table column-major
// (column k of row i at k*n_sat + i), curve tables coefficient-major
// (coefficient k of isobar j at k*n_p + j). Sets without own L2 tables
// carry their L1 table in the L2 slot. surfaceDrhodp, where present, holds
// one flag per isobar interval (interval i from isobar i to i + 1): 1 where
// the combined function takes (drho/dp)_h from the density surface instead
// of its identity (CurveKernel.h, surfaceDrhodpAt).
struct RTDataSet {
    const GeneralData* generalData;
    const double* pressureData;
    const double* satData;
    const double* curves[6][4];  // [RTFamily][RTRegionSlot]
    const unsigned char* surfaceDrhodp = nullptr;
};

// Entry of the data-set name table; a null set makes the name match nothing.
struct RTDataSetName {
    const char* name;
    const RTDataSet* set;
};

// The six data-set names of the library, in the order in which they are tested.
const RTDataSetName* rtDataSetNames(int* count);

// Share of p_c up to which the phase boundary of a set lies where its own
// one-phase temperature curves reach the saturation temperatures; above it
// the shift from the table's saturation enthalpies tapers to zero at p_c
// (RTSaturation.cpp). Measured per compiled-in set (a set is known by its
// GeneralData); kRTDefaultTaperStart for any other set.
constexpr double kRTDefaultTaperStart = 0.95;
double rtBoundaryTaperStart(const RTDataSet& set);

// One cached evaluation of one property family.
struct CurveEntry {
    double keyP;
    double keyH;
    double out[3];
    double coefficients[7];
    int32_t startIndex;
    int32_t region;  // 1 L1, 2 L2, 3 below L2, 5 R1, 6 R2, 7 above R2; 0 before the first
};

// Region codes.
enum RTRegionCode {
    RT_REGION_NONE = 0, RT_REGION_L1 = 1, RT_REGION_L2 = 2, RT_REGION_BELOW_L2 = 3,
    RT_REGION_R1 = 5, RT_REGION_R2 = 6, RT_REGION_ABOVE_R2 = 7
};

// Builds a record bound to the given set (nullptr when out of memory).
RTRefrigerant* bindRTRefrigerant(const RTDataSet& set);
// A record whose saturation state is the saturation table's own (the phase
// boundary not moved to where the curves reach the saturation temperatures):
// for tests of the table layer on sets built from closed forms.
RTRefrigerant* bindRTRefrigerantOnItsTable(const RTDataSet& set);
// Upper-cases the name and binds the first entry of the table whose name it
// equals; nullptr when none does, when the name is 256 characters or longer,
// or when the entry has no set.
RTRefrigerant* createRTRefrigerantFromTable(const char* name, const RTDataSetName* table, int count);

// For the exported functions: true when there is a record, else reports
// that the named function got none.
bool rtReportNoRecord(const char* function);  // the report of rtHaveRecord; false
inline bool rtHaveRecord(const RTRefrigerant* record, const char* function) {
    return record || rtReportNoRecord(function);
}
// Writes value(i) to output i when it is not null (unrolled: the outputs
// stay in their registers).
template <size_t N, class Value, size_t... I>
VEDUR_CHECK_INLINE void rtWriteOutputs(const std::array<double*, N>& outputs, Value&& value,
                                       std::index_sequence<I...>) {
    ((outputs[I] ? (void)(*outputs[I] = value(I)) : (void)0), ...);
}
// Puts -1 in place of every value that is not a finite number.
template <size_t... I>
VEDUR_CHECK_INLINE void rtReplaceNonFinite(double* values, std::index_sequence<I...>) {
    ((values[I] = std::isfinite(values[I]) ? values[I] : -1), ...);
}
// The sum of the values, as one chain of additions (the values need no copy).
template <size_t... I>
VEDUR_CHECK_INLINE double rtSumOf(const double* v, std::index_sequence<I...>) {
    return (v[I] + ...);
}
// True when every value is a finite number. A sum of values is finite only
// when every value is, so one sum and one test answer for all of them; only a
// sum that is not finite (a value that is not, or finite values whose sum
// overflows) has its values tested one by one.
template <size_t N>
VEDUR_CHECK_INLINE bool rtAllFinite(const double (&v)[N]) {
    if (__builtin_expect(std::isfinite(rtSumOf(v, std::make_index_sequence<N>())), true)) return true;
    for (double x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

// The entry of an exported function with N outputs: a null record or an
// impossible input writes -1 to every non-null output after one message;
// otherwise body(values) fills all N values, which go to the non-null
// outputs (a null output is skipped), each that is not a finite number as -1
// after one message. Returns values[0] for functions that also return it.
// A checked call's pressure, enthalpy or temperature beyond the data set's
// range: a warning once per record and range end (the fits are extrapolated;
// the saturation functions give the critical values above the critical
// temperature). rtNoteRange returns true when every input was within range.
// The inputs are picked by name in line (the names are constants there) and
// each value beyond its range is handed on alone, so that the input list is
// never kept in memory.
inline bool rtNoteRange(const RTRefrigerant* record, const char* function, Inputs inputs);
VEDUR_CHECK_COLD void rtWarnBeyondRange(const RTRefrigerant* record, const char* function, char quantity,
                                        double value);
// The same for an enthalpy, whose range starts at rtLowestEnthalpy(p); p is
// the call's pressure (not a number when it has none).
VEDUR_CHECK_COLD void rtWarnEnthalpyBeyondRange(const RTRefrigerant* record, const char* function, double value,
                                                double p);

// The values of p, h and T that are possible and within the data set's
// range, each as one closed interval [low, high] (empty when none is): a
// value inside it passes both the input test and the range note, a value
// outside it (NaN included: it compares false) fails one of them. Set when
// the record is bound.
struct RTInputWindow {
    double low = 1, high = 0;
};
struct RTInputWindows {
    RTInputWindow p, h, T;
};
inline const RTInputWindows& rtInputWindows(const RTRefrigerant* record);
inline double rtLowestEnthalpy(const RTRefrigerant* r, double p);
// The window of a quantity with the given range (bounds that are not
// numbers bound nothing) for inputs of the given kind (Positive or Finite).
RTInputWindow rtWindowOf(double low, double high, InputKind kind);

// True when every input is possible and within the data set's range, in a
// few compares: p, h and T against their windows, other inputs by their
// kind. False says only that the full tests must run.
VEDUR_CHECK_INLINE bool rtInputsWithin(const RTRefrigerant* record, Inputs inputs) {
    // The enthalpy's lower bound follows the call's pressure (rtNoteRange).
    double p = NAN;
    for (const Input& in : inputs)
        if (in.name[0] == 'p' && in.name[1] == 0) p = in.value;
    // The lower end of the window of h is the range's at p (a bound that is
    // not a number excludes nothing).
    RTInputWindow hWindow = rtInputWindows(record).h;
    const double low = rtLowestEnthalpy(record, p);
    hWindow.low = low >= -std::numeric_limits<double>::max() ? low : -std::numeric_limits<double>::max();
#pragma GCC unroll 8
    for (const Input& in : inputs) {
        const RTInputWindow* window = nullptr;
        if (in.name[0] != 0 && in.name[1] == 0) {
            if (in.name[0] == 'p' && in.kind == InputKind::Positive) window = &rtInputWindows(record).p;
            if (in.name[0] == 'h' && in.kind == InputKind::Finite) window = &hWindow;
            if (in.name[0] == 'T' && in.kind == InputKind::Positive) window = &rtInputWindows(record).T;
            if (!window && (in.name[0] == 'p' || in.name[0] == 'h' || in.name[0] == 'T')) return false;
        }
        if (window ? !(in.value >= window->low) || !(in.value <= window->high) : !inputPossible(in)) return false;
    }
    return true;
}

// The record's last answered checked (p, h) call that passed every check,
// lay within range, gave finite values and computed nothing (the record's
// stamp did not move): the function's name pointer, the bits of p and h, the
// stamp and the values. Every write of the record's state moves the stamp
// (rtStateWritten), so an identical later call with an unmoved stamp gets
// the very values the checked path would give, with no message, and is
// answered before any check. Refused calls, calls beyond the range and calls
// that computed are never kept.
constexpr size_t RT_KEPT_VALUES = 6;
struct RTAnsweredCall {
    const char* function = nullptr;
    uint64_t pBits = 0, hBits = 0;
    uint64_t stamp = 0;
    double values[RT_KEPT_VALUES] = {};
};
inline RTAnsweredCall* rtLastAnswered(const RTRefrigerant* record);
inline uint64_t* rtStateStamp(const RTRefrigerant* record);
// Moves the record's stamp: to be called by every write of its state.
inline void rtStateWritten(const RTRefrigerant* record) { ++*rtStateStamp(record); }

// True for the inputs (p, h) of a state (decided in line: the names are
// constants there).
VEDUR_CHECK_INLINE bool rtStateInputs(Inputs inputs) {
    if (inputs.size() != 2) return false;
    const char* p = inputs.begin()[0].name;
    const char* h = inputs.begin()[1].name;
    return p[0] == 'p' && p[1] == 0 && h[0] == 'h' && h[1] == 0;
}

// The library's own calls skip the checks of the inputs and values. Inputs
// within their windows pass every test without a message, whoever calls, so
// the calling thread's depth of internal calls is read only when an input is
// outside its window or a value is not finite. A call whose inputs were
// within their windows and whose values were finite gives no message and the
// same values for the library as for a caller, so either may be kept.
template <size_t N, class Body>
double rtCall(const char* function, const RTRefrigerant* record, Inputs inputs, std::array<double*, N> outputs,
              Body&& body) {
    constexpr bool keepable = N <= RT_KEPT_VALUES;
    constexpr auto all = std::make_index_sequence<N>();
    const bool state = rtStateInputs(inputs);
    const double p = state ? inputs.begin()[0].value : 0, h = state ? inputs.begin()[1].value : 0;
    if (keepable && state && record) {
        // p first: on a moving path it is the input that differs.
        const RTAnsweredCall* kept = rtLastAnswered(record);
        if (kept->pBits == doubleBits(p) && kept->hBits == doubleBits(h) && kept->function == function &&
            kept->stamp == *rtStateStamp(record)) {
            rtWriteOutputs(outputs, [&](size_t i) { return kept->values[i]; }, all);
            return kept->values[0];
        }
    }
    if (!rtHaveRecord(record, function)) {
        rtWriteOutputs(outputs, [](size_t) { return -1.0; }, all);
        return -1;
    }
    bool passed = rtInputsWithin(record, inputs);  // every check passed and within range
    // A call outside the windows may say something: one message (see
    // CallScope); a call within them passes without a scope.
    std::optional<CallScope> call;
    if (__builtin_expect(!passed, false)) call.emplace(function, static_cast<const char*>(nullptr));
    if (__builtin_expect(!passed, false) && !insideInternalCall()) {
        if (!inputsPossible(globalRoute(), function, inputs)) {
            rtWriteOutputs(outputs, [](size_t) { return -1.0; }, all);
            return -1;
        }
        rtNoteRange(record, function, inputs);
    }
    const uint64_t stampBefore = *rtStateStamp(record);
    double values[N];
    body(values);
    if (__builtin_expect(!rtAllFinite(values), false)) {
        passed = false;
        if (!insideInternalCall()) {
            refuseResult(globalRoute(), function, std::nan(""));
            rtReplaceNonFinite(values, all);
        }
    }
    if (keepable && state && passed && stampBefore == *rtStateStamp(record)) {
        RTAnsweredCall* kept = rtLastAnswered(record);
        kept->function = function;
        kept->pBits = doubleBits(p), kept->hBits = doubleBits(h);
        kept->stamp = stampBefore;
        for (size_t i = 0; i < N && i < RT_KEPT_VALUES; ++i) kept->values[i] = values[i];
    }
    rtWriteOutputs(outputs, [&](size_t i) { return values[i]; }, all);
    return values[0];
}

}  // namespace Vedur

// The record (plain structure; "unset" doubles hold RT_UNSET).
struct RTRefrigerant {
    double h_l, h_v;  // saturation enthalpies of the current saturation state

    const Vedur::GeneralData* generalData;
    const double* pressureData;
    const double* satData;
    const double* TData[4];  // R1, R2, L1, L2
    const double* vData[4];
    const double* sData[4];
    const double* NuData[4];
    const double* KappaData[4];
    const double* LambdaData[4];
    const unsigned char* surfaceDrhodp;  // per isobar interval, or null (RTDataSet)

    double T_c, p_c, d_c, s_c, h_c, p_triple, T_triple;

    double satKeyP, satKeyT;
    // The p of h_l, h_v, hTable_l, hTable_v, T_l and T_v when only they were
    // brought there (computeSatEnthalpies_p; also set with satKeyP).
    double satEnthalpyKeyP;
    double s_l, s_v, p_l, p_v, T_l, T_v, d_l, d_v;
    // The saturation table's enthalpies at p_l and p_v: the bases of the
    // region splits and of the transport curves' argument, as the curves were
    // fitted (h_l and h_v, the phase boundary, lie where the curves reach the
    // saturation temperatures; see RTSaturation.cpp).
    double hTable_l, hTable_v;
    // Share of p_c from which the boundary's shift tapers to the table's
    // (rtBoundaryTaperStart); 0: the table's saturation state throughout
    // (bindRTRefrigerantOnItsTable).
    double boundaryTaperStart;

    double addKeyP, addKeyT;
    double cp_l, cp_v, cv_l, cv_v, beta_l, beta_v, kappa_l, kappa_v, lambda_l, lambda_v, nu_l, nu_v;

    Vedur::CurveEntry TEntry, vEntry, sEntry, kappaEntry, lambdaEntry, nuEntry;

    // The inputs that pass every entry test (set when the record is bound).
    Vedur::RTInputWindows inputWindows;

    // Moved by every write of the state above; the last answered call.
    mutable uint64_t stateStamp = 0;
    mutable Vedur::RTAnsweredCall lastAnswered;

    // Range warnings given for this record.
    mutable Vedur::RangeFlag pressureRangeWarned{0}, enthalpyRangeWarned{0}, temperatureRangeWarned{0};
    // The set is one of the library's compiled-in sets (whose tables never
    // change): its saturation sides at a pressure may be shared between the
    // records of a thread (RTSaturation.cpp).
    bool compiledIn = false;
    // Lowest temperature of the range: that of the set's saturation table at
    // its lowest isobar, the bubble temperature there (below T_triple, the
    // dew temperature, where a blend glides).
    double T_lowest = 0;
    // Lowest enthalpy of the input windows: h_min, or the bubble enthalpy at
    // the lowest isobar where that lies below it. The range itself starts at
    // rtLowestEnthalpy(p).
    double h_lowest = 0;
};

namespace Vedur {

// Pressure range of the data set (its first and last isobar).
inline double rtLowestPressure(const RTRefrigerant* r) { return r->pressureData[0]; }
inline double rtHighestPressure(const RTRefrigerant* r) {
    return r->pressureData[r->generalData->isobarCount - 1];
}

inline const RTInputWindows& rtInputWindows(const RTRefrigerant* record) { return record->inputWindows; }
inline RTAnsweredCall* rtLastAnswered(const RTRefrigerant* record) { return &record->lastAnswered; }
inline uint64_t* rtStateStamp(const RTRefrigerant* record) { return &record->stateStamp; }

// Lowest enthalpy of the fitted range at p: the liquid at the lowest
// temperature of the set, the bubble state of its lowest isobar: its
// enthalpy raised with p by that liquid's (dh/dp)_T = v (1 - beta T) (below
// the lowest isobar, and for a p that is not a number, the bubble enthalpy
// there; above the highest isobar, the value there). Below it the liquid
// curves extrapolate to colder liquid than the set was fitted for.
inline double rtLowestEnthalpy(const RTRefrigerant* r, double p) {
    const int nSat = r->generalData->criticalRow + 1;
    const double* sat = r->satData;
    const double pHigh = rtHighestPressure(r);
    const double h_l = sat[RT_SAT_H_L * nSat], above = (p > pHigh ? pHigh : p) - rtLowestPressure(r);
    if (!(above > 0)) return h_l;
    const double v_l = sat[RT_SAT_V_L * nSat], T_l = sat[RT_SAT_T_L * nSat], beta_l = 1 / sat[RT_SAT_INV_BETA_L * nSat];
    return h_l + above * v_l * (1 - beta_l * T_l);
}

// Whether a state (p, h) of temperature T found by an inverse search lies
// in the fitted range's enthalpies: at most h_max, and no colder than the
// set's lowest temperature, by its enthalpy (rtLowestEnthalpy(p), the
// liquid's (dh/dp)_T taken at the lowest isobar) or by its temperature
// (the set's own liquid at T_lowest lies a little beside that line).
inline bool rtWithinFittedEnthalpies(const RTRefrigerant* r, double p, double h, double T) {
    return h <= r->generalData->h_max && (h >= rtLowestEnthalpy(r, p) || T >= r->T_lowest);
}

inline bool rtNoteRange(const RTRefrigerant* r, const char* function, Inputs inputs) {
    bool within = true;
    // The enthalpy's lower bound follows the pressure where the call has one.
    double p = NAN;
    for (const Input& in : inputs)
        if (in.name[0] == 'p' && in.name[1] == 0) p = in.value;
#pragma GCC unroll 8
    for (const Input& in : inputs) {
        if (in.name[1] != 0) continue;
        const double v = in.value;
        bool beyond = false;
        if (in.name[0] == 'p') beyond = v < rtLowestPressure(r) || v > rtHighestPressure(r);
        if (in.name[0] == 'h') beyond = v < rtLowestEnthalpy(r, p) || v > r->generalData->h_max;
        if (in.name[0] == 'T') beyond = v < r->T_lowest || v > r->T_c;  // decided out of line
        if (__builtin_expect(beyond, false)) {
            if (in.name[0] == 'h')
                rtWarnEnthalpyBeyondRange(r, function, v, p);
            else
                rtWarnBeyondRange(r, function, in.name[0], v);
            within = false;
        }
    }
    return within;
}

}  // namespace Vedur
