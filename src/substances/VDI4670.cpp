// VDI 4670 ideal gases: heat capacity as a power series in theta = T/273.16
// with ten fixed exponents, enthalpy and entropy as its integrals, and the
// water saturation pressure over ice and liquid water.
#include "substances/VDI4670.h"

#include <array>
#include <cmath>
#include <cstring>

#include "base/InputCheck.h"
#include "framework/Export.h"
#include "framework/Messages.h"
#include "substances/NASA.h"

// Evaluates molar power series for nine ideal gases and correlations for saturated water.
// Coefficients are expanded at compile time into enthalpy and entropy terms; a temperature becomes
// a set of powers of theta, and one of three series sums them with the matching table. Exported
// functions check their input, note a range violation, compute, and pass the result through a
// final test, returning -1e300 on refusal. The VDI4670Gas functions do the bare calculation for
// internal callers. Range flags are the only state that changes between calls.
extern const int _vdi4670_n_mediumNames = VDI4670_MEDIA;
extern const char* const _vdi4670_mediumNames[] = {
    "DRYAIR", "NITROGEN", "OXYGEN", "ARGON", "NEON", "WATER", "CARBON_DIOXIDE", "CARBON_MONOXIDE", "SULPHUR_DIOXIDE"};
// Must keep the order of the names above, since an index is translated by position: 1 is NITROGEN
// there and N2 here.
extern const char* const _vdi4670NASA_mediumNames[VDI4670_MEDIA] = {"AIR", "N2",  "O2", "AR", "NE",
                                                                    "H2O", "CO2", "CO", "SO2"};
extern const double _vdi4670_molarMass[VDI4670_MEDIA] = {0.02896010005572, 0.02801348, 0.0319988, 0.039948, 0.0201797,
                                                         0.01801528,       0.0440095,  0.0280101, 0.0640648};
// In J/(kg K), and stored on its own, not derived from the molar masses at run time; a changed
// molar mass needs its entry here changed too.
extern const double _vdi4670_specificGasConstant[VDI4670_MEDIA] = {
    287.10094177861043, 296.8025, 259.837, 208.1324, 412.0216, 461.5233, 188.9245, 296.8384, 129.7822};
extern const double _vdi4670_gasConstant = 8.314472;
extern const double _vdi4670_MA_molarMass = 0.02896010005572;
extern const double _vdi4670_b[VDI4670_TERMS] = {0, 0, -1.5, -1.25, -0.75, -0.5, -0.25, 0.25, 0.5, 0.75, 1.0};

namespace {

// Compile-time copy of _vdi4670_b for the term tables below; the two must stay equal. Place 0
// belongs to the integration constant and place 1 is the constant term with exponent 0.
constexpr double kB[VDI4670_TERMS] = {0, 0, -1.5, -1.25, -0.75, -0.5, -0.25, 0.25, 0.5, 0.75, 1.0};
using Row = VDI4670Row;
using Table = VDI4670Table;

// Molar coefficients in J/(mol K). Large terms cancel: at theta = 1 the nitrogen row, with entries
// near 3 million, sums to about 29.11, so no digit may be dropped. The dry-air row is the sum of
// the nitrogen, oxygen and argon rows weighted by the mole fractions in _vdi4670_molar_dryAir; for
// place 1, 0.781109 * 2475830.346 + 0.209548 * 640824.2565 + 0.009343 * 20.78618 = 2068177.0. A
// change to one of those gases therefore calls for a new dry-air row.
constexpr Table kA = {{
    {{0, 2068177.00124006, -22325.3557680969, 89295.3948927908, -663260.26717067, 1794546.56242329, -2466986.3030465,
      -1101324.58392558, 365231.724421354, -69013.5090824075, 5688.40582565248}},
    {{0, 2475830.346, -28152.39891, 111640.1165, -814764.4187, 2185120.405, -2978031.305, -1308008.001, 430594.851,
      -80823.02563, 6622.545214}},
    {{0, 640824.2565, -1599.937045, 9984.801256, -128087.3444, 418659.9156, -672014.2804, -379997.7202, 137869.1801,
      -28069.54185, 2459.943097}},
    {{0, 20.78618, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {{0, 20.78618, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {{0, -4747782.033, 47999.19289, -193158.8954, 1460728.34, -4000075.762, 5576209.858, 2570488.297, -867052.1019,
      166642.939, -13966.3462}},
    {{0, 1103695.15, -13650.9691, 53577.04944, -381606.3864, 1008950.325, -1352938.737, -570180.9626, 182851.3133,
      -33296.18224, 2635.366727}},
    {{0, 2670755.728, -27156.29936, 109650.9012, -830352.5865, 2269213.594, -3151865.706, -1438126.165, 482483.3432,
      -92275.24508, 7701.550175}},
    {{0, -2076653.674, 25895.71253, -101252.3438, 716186.3952, -1889754.78, 2535020.356, 1082842.148, -352439.5911,
      65520.35769, -5325.634796}},
}};
// Integration constants c_0 and e_0 as published.
constexpr double kC0[VDI4670_MEDIA] = {347386931.074049, 430530036.3, 52952535.92, -5677.745067, -5677.745067,
                                       -757488856.3,     204236145.8, 430683622.4, -384573025.0};
// The dry-air constant is the mole-weighted sum too, 0.781109 * -4085709.35 + 0.209548 *
// -735380.5669 = -3345481.87, and holds no entropy of mixing. The mixture function adds that term,
// so the two entropies of air differ by a constant.
constexpr double kE0[VDI4670_MEDIA] = {-3345481.87170191, -4085709.35,  -735380.5669, 0,          0,
                                       7373724.814,       -1912121.053, -4203685.809, 3543224.735};

// Enthalpy terms c_i = 273.15 a_i / (b_i + 1), entropy terms e_1 = a_1 and
// e_i = a_i / b_i, at full precision.
constexpr Table enthalpyTerms() {
    Table c{};
    for (int m = 0; m < VDI4670_MEDIA; ++m) {
        c[m][0] = kC0[m];
        // No exponent is -1, so the divisor is never 0. For argon the first term is 273.15 *
        // 20.78618 = 5677.745067, which cancels its constant c_0 and makes its enthalpy 0 at theta
        // = 1.
        for (int i = 1; i < VDI4670_TERMS; ++i) c[m][i] = 273.15 * kA[m][i] / (kB[i] + 1);
    }
    return c;
}

constexpr Table entropyTerms() {
    Table e{};
    for (int m = 0; m < VDI4670_MEDIA; ++m) {
        e[m][0] = kE0[m];
        e[m][1] = kA[m][1];
        // Starts at 2 because exponent 0 would divide by zero; the integral of that term is a
        // logarithm, which sSeries multiplies by the plain a_1 stored above.
        for (int i = 2; i < VDI4670_TERMS; ++i) e[m][i] = kA[m][i] / kB[i];
    }
    return e;
}

constexpr Table kC = enthalpyTerms();

// Dividing by the molar mass of dry air in kg/mol turns molar terms into terms per kilogram, so
// the dry-air functions need no division of their own.
constexpr Row perKilogramOfDryAir(const Row& molar) {
    Row row{};
    for (int i = 0; i < VDI4670_TERMS; ++i) row[i] = molar[i] / 0.02896010005572;
    return row;
}
constexpr Table kE = entropyTerms();

// Returned by the exported property functions when an input or a result is refused; callers have
// to compare with it before using the value.
constexpr double kUnset = -1e300;
constexpr double kThetaReference = 273.16;

// theta^b_i and theta^(b_i + 1) of the ten terms from theta, theta^0.25 and
// theta^-0.25.
struct Powers {
    double theta, lnTheta;
    // Place 0 is 0 in both arrays, as the integration constants are added by the series
    // themselves.
    double b[VDI4670_TERMS];
    double b1[VDI4670_TERMS];
};

// The caller must pass q = theta^0.25 and r = theta^-0.25, since the products below rely on it and
// nothing here tests it. With theta = 16, q = 2 and r = 0.5, the entry for exponent -1.5 is r3 *
// r3 = 1/64, and its integral's power is r2 = 1/4, which is 16^-0.5.
Powers powers(double theta, double q, double r) {
    Powers p{};
    p.theta = theta;
    const double r2 = r * r, r3 = r2 * r, q2 = q * q, q3 = q2 * q;
    // The order follows kB; a changed or moved exponent has to be changed in both lists here as
    // well.
    const double b[VDI4670_TERMS] = {0, 1, r3 * r3, r3 * r2, r3, r2, r, q, q2, q3, theta};
    const double b1[VDI4670_TERMS] = {0, theta, r2, r, q, q2, q3, theta * q, theta * q2, theta * q3, theta * theta};
    for (int i = 0; i < VDI4670_TERMS; ++i) {
        p.b[i] = b[i];
        p.b1[i] = b1[i];
    }
    return p;
}

Powers powersOfT(double T) {
    const double theta = T / kThetaReference;
    // Two square roots give the fourth root without a call of pow. T must be above 0, otherwise 1
    // / q is infinite or NaN.
    const double q = std::sqrt(std::sqrt(theta));
    return powers(theta, q, 1 / q);
}

// Expects a row of kA. Each series fits one table only: cpSeries goes with kA, hSeries with kC,
// sSeries with kE, or with their per-kilogram rows.
double cpSeries(const double* a, const Powers& p) {
    double cp = 0;
    for (int i = 1; i < VDI4670_TERMS; ++i) cp += a[i] * p.b[i];
    return cp;
}

double hSeries(const double* c, const Powers& p) {
    double h = c[0];
    // Uses b1, not b, since integrating a power raises its exponent by one.
    for (int i = 1; i < VDI4670_TERMS; ++i) h += c[i] * p.b1[i];
    return h;
}

// Gives the entropy at 101325 Pa; the pressure term is left to the callers, who know whether the
// gas is pure or part of a mixture.
double sSeries(const double* e, const Powers& p) {
    double s = e[0] + e[1] * std::log(p.theta);
    for (int i = 2; i < VDI4670_TERMS; ++i) s += e[i] * p.b[i];
    return s;
}

// Has to come before any table access in the exported functions, because the tables are indexed
// without a bounds test.
bool validIndex(int index, const char* function) {
    if (index >= 0 && index < VDI4670_MEDIA) return true;
    terrClass_c(function, "Index %d is not a VDI 4670 medium (0 to %d).\n", index, VDI4670_MEDIA - 1);
    return false;
}

using Vedur::finiteInput;
using Vedur::positiveInput;

bool possible(const char* function, Vedur::Inputs inputs) { return Vedur::dataCallPossible(function, inputs); }
double finite(const char* function, double value) { return Vedur::dataResult(function, value, kUnset); }

// A heat capacity is above 0: a series extrapolated far enough below its
// range gives none, which is refused with one message (before any range
// warning, so that the refusal is the call's one message); true when the
// value is possible.
bool heatCapacityPossible(const char* function, double cp) {
    // A NaN or infinite value is let through on purpose: the caller hands it to finite, which
    // deals with such results, so it is not reported here as well. Inside an internal call the
    // test is skipped.
    if (Vedur::insideInternalCall() || cp > 0 || !std::isfinite(cp)) return true;
    terrInstanceClassID_c(nullptr, 1, nullptr, function, -2,
                          "The result %.17g is not possible: a heat capacity must be above 0 (the temperature lies "
                          "far outside the range of the correlation). No result is computed.\n",
                          cp);
    return false;
}

// Beyond the guideline's temperature range the series are extrapolated, and
// the water saturation correlations beyond theirs (from the range's lower end
// to the critical point of water; ice up to the triple point): a warning
// once per medium (dry air: medium 0; the mixture functions and the three
// water correlations: a flag each), range and end.
const char* const kSubjects[VDI4670_MEDIA] = {
    "VDI4670.DRYAIR",         "VDI4670.NITROGEN",        "VDI4670.OXYGEN",
    "VDI4670.ARGON",          "VDI4670.NEON",            "VDI4670.WATER",
    "VDI4670.CARBON_DIOXIDE", "VDI4670.CARBON_MONOXIDE", "VDI4670.SULPHUR_DIOXIDE"};
// One flag per medium, so a warning for nitrogen does not silence a later one for oxygen; the
// dry-air functions share flag 0 with index 0.
Vedur::RangeFlag mediumRangeWarned[VDI4670_MEDIA];
Vedur::RangeFlag mixtureRangeWarned, saturationPressureRangeWarned, evaporationRangeWarned, sublimationRangeWarned;

// The flag carries the memory of what was already reported, so functions that pass the same flag
// share one set of warnings.
void noteRange(Vedur::RangeFlag& flag, const char* function, double T, double low, double high, const char* subject,
               const char* consequence = "the series is extrapolated") {
    Vedur::checkRange(flag, Vedur::globalRoute(), function, "T", T, low, high, subject, consequence);
}
void noteMediumRange(const char* function, int index, double T) {
    noteRange(mediumRangeWarned[index], function, T, VDI4670_T_MIN, VDI4670_T_MAX, kSubjects[index]);
}
void noteMixtureRange(const char* function, double T) {
    noteRange(mixtureRangeWarned, function, T, VDI4670_T_MIN, VDI4670_T_MAX, "the VDI 4670 gases");
}
void noteEvaporationRange(const char* function, double T) {
    noteRange(evaporationRangeWarned, function, T, VDI4670_T_MIN, VDI4670_WATER_T_CRIT,
              "the enthalpy of evaporation of water", "the correlation is extrapolated");
}
void noteSublimationRange(const char* function, double T) {
    // The upper end is 273.16 K, where theta is 1 and the saturation pressure changes from the ice
    // to the liquid branch.
    noteRange(sublimationRangeWarned, function, T, VDI4670_T_MIN, kThetaReference,
              "the enthalpy of sublimation of water", "the correlation is extrapolated");
}

// The eight mass fractions of the mixture functions, media 1 to 8.
struct Fractions {
    // Keeping place 0 lets the same index address the fractions, the molar masses and the term
    // tables.
    double x[VDI4670_MEDIA];  // place 0 (dry air) unused
};

Fractions fractions(double x1, double x2, double x3, double x4, double x5, double x6, double x7, double x8) {
    return {{0, x1, x2, x3, x4, x5, x6, x7, x8}};
}

// Each fraction from 0 to 1, their sum at most 1.
bool fractionsPossible(const char* function, const Fractions& f) {
    // The + 1 steps over the unused dry-air place, leaving the eight given fractions. Internal
    // calls skip the test.
    return Vedur::insideInternalCall() ||
           Vedur::compositionPossible(Vedur::globalRoute(), function, {f.x + 1, VDI4670_MEDIA - 1, "x1..x8"});
}

double molarMassOf(const Fractions& f) {
    double sum = 0;
    // Adds up moles per kilogram of mixture, whose inverse is the molar mass. Half nitrogen and
    // half oxygen by mass give 17.849 + 15.626 = 33.474 mol/kg, hence 0.02987 kg/mol. The
    // fractions are not normalised, and all zeros give an infinite result.
    for (int i = 1; i < VDI4670_MEDIA; ++i) sum += f.x[i] / _vdi4670_molarMass[i];
    return 1 / sum;
}

// Sum of x_i series_i(T) / M_i over the media 1 to 8.
double massWeighted(const Fractions& f, const Table& terms, double (*series)(const double*, const Powers&), double T) {
    // Powers depend on temperature alone, so one set serves all eight gases.
    const Powers p = powersOfT(T);
    double sum = 0;
    for (int i = 1; i < VDI4670_MEDIA; ++i) sum += f.x[i] * series(terms[i].data(), p) / _vdi4670_molarMass[i];
    return sum;
}

}  // namespace

// A const object at namespace scope is private to its file unless declared extern, hence the
// keyword on these definitions.
extern const VDI4670Table _vdi4670_a = kA;
extern const VDI4670Table _vdi4670_c = kC;
extern const VDI4670Table _vdi4670_d = kE;
extern const VDI4670Row _vdi4670_MA_a = perKilogramOfDryAir(kA[0]);
extern const VDI4670Row _vdi4670_MA_c = perKilogramOfDryAir(kC[0]);
extern const VDI4670Row _vdi4670_MA_d = perKilogramOfDryAir(kE[0]);
// Order is nitrogen, oxygen, argon. Both rows describe the same air: 0.781109 * 0.02801348 /
// 0.0289601 = 0.75558.
extern const double _vdi4670_mass_dryAir[3] = {0.7555768559921844, 0.2315352685073206, 0.012887875500495081};
extern const double _vdi4670_molar_dryAir[3] = {0.781109, 0.209548, 0.009343};

// The series and the water saturation data for the library's own calls ------------

double VDI4670Gas::molarHeatCapacity(int index, double T) { return cpSeries(kA[index].data(), powersOfT(T)); }
// The series is molar, so dividing by kg/mol gives J/kg. The index is used unchecked.
double VDI4670Gas::specificEnthalpy(int index, double T) {
    return hSeries(kC[index].data(), powersOfT(T)) / _vdi4670_molarMass[index];
}
// p is in Pa and must be above 0 for the logarithm; at 101325 Pa the pressure term vanishes.
double VDI4670Gas::molarEntropy(int index, double p, double T) {
    return sSeries(kE[index].data(), powersOfT(T)) - _vdi4670_gasConstant * std::log(p / 101325);
}

// Media ---------------------------------------------------------------------------

VEDUR_EXPORT int vdi4670_mediumID(const char* name) {
    // Null and unknown names both give -1 without a message. The comparison is exact and case
    // sensitive, and the short names such as N2 are not accepted.
    if (!name) return -1;
    for (int i = 0; i < VDI4670_MEDIA; ++i)
        if (std::strcmp(_vdi4670_mediumNames[i], name) == 0) return i;
    return -1;
}

VEDUR_EXPORT int vdi4670_NASAMediumID(int index) {
    if (!validIndex(index, "vdi4670_NASAMediumID")) return -1;
    return NASA_mediumID(_vdi4670NASA_mediumNames[index]);
}

VEDUR_EXPORT double vdi4670_molarMass_mix(double x1, double x2, double x3, double x4, double x5, double x6, double x7,
                                          double x8) {
    if (!fractionsPossible("vdi4670_molarMass_mix", fractions(x1, x2, x3, x4, x5, x6, x7, x8))) return kUnset;
    return finite("vdi4670_molarMass_mix", molarMassOf(fractions(x1, x2, x3, x4, x5, x6, x7, x8)));
}

VEDUR_EXPORT double vdi4670_specificGasConstant_mix(double x1, double x2, double x3, double x4, double x5, double x6,
                                                    double x7, double x8) {
    if (!fractionsPossible("vdi4670_specificGasConstant_mix", fractions(x1, x2, x3, x4, x5, x6, x7, x8))) return kUnset;
    const Fractions f = fractions(x1, x2, x3, x4, x5, x6, x7, x8);
    double R = 0;
    // Specific gas constants add linearly in mass fractions: half nitrogen and half oxygen give
    // 148.40 + 129.92 = 278.32 J/(kg K).
    for (int i = 1; i < VDI4670_MEDIA; ++i) R += f.x[i] * _vdi4670_specificGasConstant[i];
    return finite("vdi4670_specificGasConstant_mix", R);
}

VEDUR_EXPORT double vdi4670_isobaricMolarHeatCapacity(int index, double T) {
    if (!possible("vdi4670_isobaricMolarHeatCapacity", {positiveInput("T", T)})) return kUnset;
    if (!validIndex(index, "vdi4670_isobaricMolarHeatCapacity")) return kUnset;
    // Computed before the range note, so that a value refused as impossible yields its own message
    // and no range warning on top.
    const double cp = VDI4670Gas::molarHeatCapacity(index, T);
    if (!heatCapacityPossible("vdi4670_isobaricMolarHeatCapacity", cp)) return kUnset;
    noteMediumRange("vdi4670_isobaricMolarHeatCapacity", index, T);
    return finite("vdi4670_isobaricMolarHeatCapacity", cp);
}

// The unnamed second argument is ignored. The result rests on theta and the two quarter powers,
// which the caller has to form from the same temperature.
VEDUR_EXPORT double vdi4670_isobaricMolarHeatCapacity_Tr25(int index, double, double theta, double theta25,
                                                           double thetaMinus25) {
    if (!possible("vdi4670_isobaricMolarHeatCapacity_Tr25",
                  {positiveInput("theta", theta), positiveInput("theta25", theta25),
                   positiveInput("thetaMinus25", thetaMinus25)}))
        return kUnset;
    if (!validIndex(index, "vdi4670_isobaricMolarHeatCapacity_Tr25")) return kUnset;
    const double cp = cpSeries(kA[index].data(), powers(theta, theta25, thetaMinus25));
    if (!heatCapacityPossible("vdi4670_isobaricMolarHeatCapacity_Tr25", cp)) return kUnset;
    // The range is stated in kelvin, so the temperature is recovered from theta.
    noteMediumRange("vdi4670_isobaricMolarHeatCapacity_Tr25", index, theta * kThetaReference);
    return finite("vdi4670_isobaricMolarHeatCapacity_Tr25", cp);
}

// Serves callers that need both values from one set of powers. It does no checks: the index must
// be 0 to 8 and both pointers valid.
void vdi4670_molarEnthalpyAndHeatCapacity_Tr25(int index, double theta, double theta25, double thetaMinus25,
                                               double* h, double* cp) {
    const Powers p = powers(theta, theta25, thetaMinus25);
    const double* a = kA[index].data();
    const double* c = kC[index].data();
    // Two partial sums each, so that the additions need not wait for one another.
    double cpEven = 0, cpOdd = 0, hEven = c[0], hOdd = 0;
    // Takes the terms in pairs (1,2), (3,4) up to (9,10). This covers the series only while the
    // number of terms without the constant is even; with an eleventh term the last one would be
    // left out. Summing in another order can change the last digits compared with cpSeries and
    // hSeries.
    for (int i = 1; i + 1 < VDI4670_TERMS; i += 2) {
        cpOdd += a[i] * p.b[i];
        cpEven += a[i + 1] * p.b[i + 1];
        hOdd += c[i] * p.b1[i];
        hEven += c[i + 1] * p.b1[i + 1];
    }
    *cp = cpOdd + cpEven;
    *h = hOdd + hEven;
}

VEDUR_EXPORT double vdi4670_molarEnthalpy(int index, double T) {
    if (!possible("vdi4670_molarEnthalpy", {positiveInput("T", T)})) return kUnset;
    if (!validIndex(index, "vdi4670_molarEnthalpy")) return kUnset;
    // Unlike a heat capacity, an enthalpy may have either sign, so there is no sign test to run
    // before the range note.
    noteMediumRange("vdi4670_molarEnthalpy", index, T);
    return finite("vdi4670_molarEnthalpy", hSeries(kC[index].data(), powersOfT(T)));
}

VEDUR_EXPORT double vdi4670_molarEnthalpy_Tr25(int index, double, double theta, double theta25, double thetaMinus25) {
    if (!possible("vdi4670_molarEnthalpy_Tr25", {positiveInput("theta", theta), positiveInput("theta25", theta25),
                                                 positiveInput("thetaMinus25", thetaMinus25)}))
        return kUnset;
    if (!validIndex(index, "vdi4670_molarEnthalpy_Tr25")) return kUnset;
    noteMediumRange("vdi4670_molarEnthalpy_Tr25", index, theta * kThetaReference);
    return finite("vdi4670_molarEnthalpy_Tr25", hSeries(kC[index].data(), powers(theta, theta25, thetaMinus25)));
}

VEDUR_EXPORT double vdi4670_specificEnthalpy(int index, double T) {
    if (!possible("vdi4670_specificEnthalpy", {positiveInput("T", T)})) return kUnset;
    if (!validIndex(index, "vdi4670_specificEnthalpy")) return kUnset;
    noteMediumRange("vdi4670_specificEnthalpy", index, T);
    return finite("vdi4670_specificEnthalpy", VDI4670Gas::specificEnthalpy(index, T));
}

VEDUR_EXPORT double vdi4670_molarEntropy(int index, double p, double T) {
    if (!possible("vdi4670_molarEntropy", {positiveInput("p", p), positiveInput("T", T)})) return kUnset;
    if (!validIndex(index, "vdi4670_molarEntropy")) return kUnset;
    noteMediumRange("vdi4670_molarEntropy", index, T);
    return finite("vdi4670_molarEntropy", VDI4670Gas::molarEntropy(index, p, T));
}

VEDUR_EXPORT double vdi4670_isobaricSpecificHeatCapacity_mix(double x1, double x2, double x3, double x4, double x5,
                                                             double x6, double x7, double x8, double T) {
    // The composition is tested only after the temperature passes, so a bad temperature ends the
    // call first.
    if (!possible("vdi4670_isobaricSpecificHeatCapacity_mix", {positiveInput("T", T)}) ||
        !fractionsPossible("vdi4670_isobaricSpecificHeatCapacity_mix", fractions(x1, x2, x3, x4, x5, x6, x7, x8)))
        return kUnset;
    noteMixtureRange("vdi4670_isobaricSpecificHeatCapacity_mix", T);
    return finite("vdi4670_isobaricSpecificHeatCapacity_mix",
                  massWeighted(fractions(x1, x2, x3, x4, x5, x6, x7, x8), kA, cpSeries, T));
}

VEDUR_EXPORT double vdi4670_specificEnthalpy_mix(double x1, double x2, double x3, double x4, double x5, double x6,
                                                 double x7, double x8, double T) {
    if (!possible("vdi4670_specificEnthalpy_mix", {positiveInput("T", T)}) ||
        !fractionsPossible("vdi4670_specificEnthalpy_mix", fractions(x1, x2, x3, x4, x5, x6, x7, x8)))
        return kUnset;
    noteMixtureRange("vdi4670_specificEnthalpy_mix", T);
    return finite("vdi4670_specificEnthalpy_mix",
                  massWeighted(fractions(x1, x2, x3, x4, x5, x6, x7, x8), kC, hSeries, T));
}

VEDUR_EXPORT double vdi4670_specificEntropy_mix(double x1, double x2, double x3, double x4, double x5, double x6,
                                                double x7, double x8, double p, double T) {
    if (!possible("vdi4670_specificEntropy_mix", {positiveInput("p", p), positiveInput("T", T)}) ||
        !fractionsPossible("vdi4670_specificEntropy_mix", fractions(x1, x2, x3, x4, x5, x6, x7, x8)))
        return kUnset;
    noteMixtureRange("vdi4670_specificEntropy_mix", T);
    const Fractions f = fractions(x1, x2, x3, x4, x5, x6, x7, x8);
    const Powers powersT = powersOfT(T);
    const double M = molarMassOf(f);
    // Common to all gases, since it uses the total pressure; the share of each gas enters through
    // its mole fraction in the loop.
    const double pressureTerm = _vdi4670_gasConstant * std::log(p / 101325);
    double s = 0;
    for (int i = 1; i < VDI4670_MEDIA; ++i) {
        double si = sSeries(kE[i].data(), powersT) - pressureTerm;
        // x * M / M_i is the mole fraction, so this adds the entropy of mixing; for a pure gas the
        // logarithm is 0. The guard is needed because a zero fraction would give 0 times infinity,
        // a NaN that spoils the sum.
        if (f.x[i] > 0) si -= _vdi4670_gasConstant * std::log(f.x[i] * M / _vdi4670_molarMass[i]);
        // x / M_i is the amount of gas i in moles per kilogram of mixture, which turns its molar
        // entropy into a share of the specific one.
        s += f.x[i] / _vdi4670_molarMass[i] * si;
    }
    return finite("vdi4670_specificEntropy_mix", s);
}

VEDUR_EXPORT double vdi4670_isobaricSpecificHeatCapacity_dryAir(double T) {
    if (!possible("vdi4670_isobaricSpecificHeatCapacity_dryAir", {positiveInput("T", T)})) return kUnset;
    noteMediumRange("vdi4670_isobaricSpecificHeatCapacity_dryAir", 0, T);
    const Powers p = powersOfT(T);
    double cp = _vdi4670_MA_a[1];
    // Recovers a_i per kilogram from the enthalpy terms by undoing enthalpyTerms: times (b_i + 1),
    // divided by 273.15. That number must stay the one used there, not the 273.16 of theta.
    for (int i = 2; i < VDI4670_TERMS; ++i) cp += _vdi4670_MA_c[i] * (kB[i] + 1) * p.b[i] / 273.15;
    return finite("vdi4670_isobaricSpecificHeatCapacity_dryAir", cp);
}

VEDUR_EXPORT double vdi4670_specificEnthalpy_dryAir(double T) {
    if (!possible("vdi4670_specificEnthalpy_dryAir", {positiveInput("T", T)})) return kUnset;
    noteMediumRange("vdi4670_specificEnthalpy_dryAir", 0, T);
    return finite("vdi4670_specificEnthalpy_dryAir", hSeries(_vdi4670_MA_c.data(), powersOfT(T)));
}

VEDUR_EXPORT double vdi4670_specificEntropy_dryAir(double p, double T) {
    if (!possible("vdi4670_specificEntropy_dryAir", {positiveInput("p", p), positiveInput("T", T)})) return kUnset;
    noteMediumRange("vdi4670_specificEntropy_dryAir", 0, T);
    // The factor is 8.314472 / 0.02896010005572, the specific gas constant of dry air, because the
    // series is per kilogram here.
    return finite("vdi4670_specificEntropy_dryAir",
                  sSeries(_vdi4670_MA_d.data(), powersOfT(T)) - 287.10094177861043 * std::log(p / 101325));
}

// Water saturation --------------------------------------------------------------------

namespace {

// ln(p_sat / 611.657 Pa) and its slope d ln p_sat / dT.
struct LogPressure {
    double value, slope;
};

LogPressure waterLogPressure(double T) {
    const double theta = T / kThetaReference;
    // Ice up to and including 273.16 K, liquid above. At theta = 1 both expressions give 0, so the
    // pressure is continuous there at 611.657 Pa, while the slope jumps. The slope constants are
    // the value's coefficients divided by 273.16, such as 34.7078238 / 273.16 = 0.12706, and must
    // be changed with them.
    if (T <= kThetaReference) {
        return {-13.928169 * (1 - std::pow(theta, -1.5)) + 34.7078238 * (1 - std::pow(theta, -1.25)),
                1.25 * 0.1270604180699956 * std::pow(theta, -2.25) - 1.5 * 0.05098905037340752 * std::pow(theta, -2.5)};
    }
    // Real only for theta of at least 1, which the branch above ensures.
    const double t = theta - 1, root = std::sqrt(t);
    const double E = 20.10711 * t - 1.59013 * t * root;
    // Quotient rule on E / theta: the bracket is dE/dT, with 20.10711 / 273.16 = 0.073609 and 1.5
    // * 1.59013 / 273.16 = 0.0087319, and the last term comes from the derivative of 1 / theta.
    return {E / theta, (0.07360927661443842 - 0.00873186044808903 * root) / theta - kThetaReference * E / (T * T)};
}

constexpr double kWaterM = 0.01801528;

void noteSaturationPressureRange(const char* function, double T) {
    noteRange(saturationPressureRangeWarned, function, T, VDI4670_T_MIN, VDI4670_WATER_T_CRIT,
              "the water saturation pressure", "the correlation is extrapolated");
}

}  // namespace

double VDI4670Gas::waterSaturationPressure(double T) { return 611.657 * std::exp(waterLogPressure(T).value); }
// Evaluates the logarithm once and gets the slope by the chain rule, dp/dT = p * d ln p/dT. Both
// pointers are written without a null test.
void VDI4670Gas::waterSaturationPressureAndSlope(double T, double* p_sat, double* dp_satdT) {
    const LogPressure l = waterLogPressure(T);
    *p_sat = 611.657 * std::exp(l.value);
    *dp_satdT = *p_sat * l.slope;
}
double VDI4670Gas::waterSaturationPressureLogSlope(double T) { return waterLogPressure(T).slope; }
// Linear in temperature; at 273.16 K it gives 45058.09 / 0.01801528, about 2.501e6 J/kg.
double VDI4670Gas::evaporationEnthalpy(double T) { return (45058.09 - 11729.15 * (T / kThetaReference - 1)) / kWaterM; }
double VDI4670Gas::sublimationEnthalpy(double T) { return (51650 - 1150 * (T / kThetaReference - 1)) / kWaterM; }
// Derivatives of the two lines above, constant because these are linear: -11729.15 / 273.16 =
// -42.93875 and -1150 / 273.16 = -4.20999. They are written out as numbers, so a new coefficient
// above needs a new slope here.
const double VDI4670Gas::evaporationEnthalpySlope = -42.938753843901004 / kWaterM;
const double VDI4670Gas::sublimationEnthalpySlope = -4.209986820910821 / kWaterM;

VEDUR_EXPORT double vdi4670_MoistAir_saturationPartialWaterPressure_T(double T) {
    if (!possible("vdi4670_MoistAir_saturationPartialWaterPressure_T", {positiveInput("T", T)})) return kUnset;
    noteSaturationPressureRange("vdi4670_MoistAir_saturationPartialWaterPressure_T", T);
    return finite("vdi4670_MoistAir_saturationPartialWaterPressure_T", VDI4670Gas::waterSaturationPressure(T));
}

VEDUR_EXPORT void vdi4670_MoistAir_saturationPartialWaterPressurePlusDer(double* p_sat, double* dp_satdT, double T) {
    static const char* const fn = "vdi4670_MoistAir_saturationPartialWaterPressurePlusDer";
    // Preset so that a refused temperature still leaves both outputs with a defined marker.
    double p = kUnset, dpdT = kUnset;
    if (possible(fn, {positiveInput("T", T)})) {
        noteSaturationPressureRange(fn, T);
        VDI4670Gas::waterSaturationPressureAndSlope(T, &p, &dpdT);
        // If either value is not finite, both are replaced, so the caller never gets a usable
        // pressure beside a meaningless slope. A single NaN passed to finite stands for the pair.
        if (!std::isfinite(p) || !std::isfinite(dpdT)) p = dpdT = finite(fn, std::nan(""));
    }
    // Either pointer may be null when the caller wants only the other value.
    if (p_sat) *p_sat = p;
    if (dp_satdT) *dp_satdT = dpdT;
}

VEDUR_EXPORT double vdi4670_MoistAir_specificEnthalpyOfEvaporation_T(double T) {
    if (!possible("vdi4670_MoistAir_specificEnthalpyOfEvaporation_T", {positiveInput("T", T)})) return kUnset;
    noteEvaporationRange("vdi4670_MoistAir_specificEnthalpyOfEvaporation_T", T);
    return finite("vdi4670_MoistAir_specificEnthalpyOfEvaporation_T", VDI4670Gas::evaporationEnthalpy(T));
}

VEDUR_EXPORT double vdi4670_MoistAir_specificEnthalpyOfSublimation_T(double T) {
    if (!possible("vdi4670_MoistAir_specificEnthalpyOfSublimation_T", {positiveInput("T", T)})) return kUnset;
    noteSublimationRange("vdi4670_MoistAir_specificEnthalpyOfSublimation_T", T);
    return finite("vdi4670_MoistAir_specificEnthalpyOfSublimation_T", VDI4670Gas::sublimationEnthalpy(T));
}

// Time derivative by the chain rule, p_sat * d ln p/dT * dT/dt. It takes the pressure already
// known to the caller, which must belong to the same T, and so needs no exponential; the unnamed
// third argument is ignored.
VEDUR_EXPORT double der_vdi4670_MoistAir_saturationPartialWaterPressure_TpS(double T, double p_sat, double,
                                                                            double dTdt) {
    if (!possible("der_vdi4670_MoistAir_saturationPartialWaterPressure_TpS",
                  {positiveInput("T", T), positiveInput("p_sat", p_sat), finiteInput("dTdt", dTdt)}))
        return kUnset;
    noteSaturationPressureRange("der_vdi4670_MoistAir_saturationPartialWaterPressure_TpS", T);
    return finite("der_vdi4670_MoistAir_saturationPartialWaterPressure_TpS", p_sat * VDI4670Gas::waterSaturationPressureLogSlope(T) * dTdt);
}

VEDUR_EXPORT double der_vdi4670_MoistAir_specificEnthalpyOfEvaporation_T(double T, double dTdt) {
    // dTdt need only be finite, since a temperature may fall or stand still.
    if (!possible("der_vdi4670_MoistAir_specificEnthalpyOfEvaporation_T",
                  {positiveInput("T", T), finiteInput("dTdt", dTdt)}))
        return kUnset;
    noteEvaporationRange("der_vdi4670_MoistAir_specificEnthalpyOfEvaporation_T", T);
    // The slope is constant, so T serves only the input check and the range note.
    return finite("der_vdi4670_MoistAir_specificEnthalpyOfEvaporation_T", VDI4670Gas::evaporationEnthalpySlope * dTdt);
}

VEDUR_EXPORT double der_vdi4670_MoistAir_specificEnthalpyOfSublimation_T(double T, double dTdt) {
    if (!possible("der_vdi4670_MoistAir_specificEnthalpyOfSublimation_T",
                  {positiveInput("T", T), finiteInput("dTdt", dTdt)}))
        return kUnset;
    noteSublimationRange("der_vdi4670_MoistAir_specificEnthalpyOfSublimation_T", T);
    // As for evaporation, T does not enter the value; a rise of 1 K/s gives -4.20999 / 0.01801528,
    // about -233.7 J/(kg s).
    return finite("der_vdi4670_MoistAir_specificEnthalpyOfSublimation_T", VDI4670Gas::sublimationEnthalpySlope * dTdt);
}
