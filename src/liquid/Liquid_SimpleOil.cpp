/*
 * Builds an oil record whose properties are closed-form functions of temperature, all driven by
 * one coefficient array in the record. The constructor fills that array in layers, with the
 * built-in column first, then a preset, then single options. It then checks the result and
 * converts the viscosity anchors into the variable that is interpolated. The order matters:
 * kinematic anchors need the density parameters, the checks need anchors still in Pa s, and the
 * viscosity function needs them converted. After construction the property functions only read the
 * record, so they share no other state.
 */
#include "liquid/Liquid_SimpleOil.h"

#include <cmath>
#include <cstring>
#include <string>

#include "framework/OptionParser.h"

namespace {

const char* const kFunction = "SimpleOil_Constructor";
const char* const kName = "SimpleOil";
constexpr double kCelsius = 273.15;
constexpr double kNotComputable = 1e-20;  // transport marker

// Temperatures closer than this count as equal: a correlation through them
// would divide by (almost) zero.
constexpr double kSameTemperature = 1e-6;  // K

const double* coefficientsOf(const PureLiquidCalculation* oil) { return oil->coefficients; }

// One column of parameters: defaults or a preset. Viscosity anchors are given
// as kinematic values (m2/s) to be multiplied by the density at their
// temperature, except where dynamic says otherwise.
struct Parameters {
    // Temperatures in these columns are already in kelvin, unlike the options, which arrive in
    // degrees Celsius.
    double T_c, rho_man, T_man, e_rho, SG, k;
    double T_eta[3];
    // A third value of 0 stands for "no third anchor"; its temperature is then never used in the
    // interpolation.
    double eta[3];
    bool dynamic[3];
    double e_eta;
    double T_lambda[2], lambda[2];
};

// Built-in defaults; the first anchor is dynamic.
const Parameters kDefaults = {760.0,
                              994.0,
                              288.15,
                              0.29,
                              0.89,
                              0.00045,
                              {313.15, 373.15, 0.0},
                              {0.04238562536397752, 9.23e-6, 0.0},
                              {true, false, true},
                              0.0,
                              {313.15, 373.15},
                              {0.161, 0.16}};
// Ethanol-like oil.
const Parameters kEthanol = {960.0,
                             1036.0,
                             288.15,
                             0.55,
                             1.133,
                             0.000194,
                             {243.15, 313.15, 373.15},
                             {0.01238, 6.8e-5, 1.42e-5},
                             {false, false, false},
                             -1.509,
                             {293.15, 393.15},
                             {0.17323, 0.16863}};
// Oil for carbon dioxide: kinematic anchors of an ISO VG 68 oil, 65 mm2/s at
// 40 C and 13.52 mm2/s at 100 C.
const Parameters kCO2 = {960.0,
                         991.0,
                         288.15,
                         0.341,
                         0.89,
                         0.00045,
                         {313.15, 373.15, 0.0},
                         {65e-6, 13.52e-6, 0.0},
                         {false, false, true},
                         0.29,
                         {313.15, 373.15},
                         {0.161, 0.16}};

// Equals 1 at T_man, 0 at T_c and turns negative above T_c, so callers must guard before raising
// it to a fractional power. With the defaults at 373.15 K it is 386.85 / 471.85 = 0.81986.
double densityRatio(const double* c, double T) {
    return (c[SIMPLEOIL_T_C] - T) / (c[SIMPLEOIL_T_C] - c[SIMPLEOIL_T_MAN]);
}

// Overwrites the whole parameter column, so nothing of an earlier column survives a later call.
// The density entries must be written before the loop, because SimpleOil_rho reads them from the
// same array.
void apply(PureLiquidCalculation* oil, const Parameters& p) {
    double* c = oil->coefficients;
    c[SIMPLEOIL_T_C] = p.T_c;
    c[SIMPLEOIL_RHO_MAN] = p.rho_man;
    c[SIMPLEOIL_T_MAN] = p.T_man;
    c[SIMPLEOIL_RHO_EXP] = p.e_rho;
    c[SIMPLEOIL_CP_SG] = p.SG;
    c[SIMPLEOIL_CP_SLOPE] = p.k;
    // Indexing with + i relies on the three anchor temperatures, and likewise the three anchor
    // values, being consecutive in the enum. The default second anchor becomes 9.23e-6 m2/s *
    // 938.4 kg/m3, about 0.00866 Pa s.
    for (int i = 0; i < 3; ++i) {
        c[SIMPLEOIL_ETA_T0 + i] = p.T_eta[i];
        // Density parameters of this column are in place already.
        c[SIMPLEOIL_ETA_Y0 + i] = p.dynamic[i] ? p.eta[i] : p.eta[i] * SimpleOil_rho(oil, p.T_eta[i]);
    }
    c[SIMPLEOIL_ETA_EXP] = p.e_eta;
    c[SIMPLEOIL_LAMBDA_T0] = p.T_lambda[0];
    c[SIMPLEOIL_LAMBDA_T1] = p.T_lambda[1];
    c[SIMPLEOIL_LAMBDA_0] = p.lambda[0];
    c[SIMPLEOIL_LAMBDA_1] = p.lambda[1];
}

// Leaves target untouched when the key is absent, which is how defaults and presets survive. The
// added term turns Celsius into kelvin: RHO_T_MAN=15 is stored as 288.15.
void readOption(const std::string& options, const char* key, double& target, double add = 0.0) {
    double value = 0.0;
    if (Gb_numberBehindKey(options, key, value)) target = value + add;
}

// First reason why the correlations are undefined, reported; true when none.
bool usable(const PureLiquidCalculation* oil, const CallbackFunctions* callbacks) {
    // The tests below are written as !(x > limit) rather than x <= limit, so a NaN parameter is
    // refused as well.
    const double* c = coefficientsOf(oil);
    const char* instance = callbacks ? callbacks->instanceName : nullptr;
#define SIMPLEOIL_REFUSE(...) (terrInstanceClassID_c(callbacks, 2, instance, kFunction, -2, __VA_ARGS__), false)
    // This difference is the divisor in densityRatio and in both density derivatives.
    if (!(c[SIMPLEOIL_T_C] - c[SIMPLEOIL_T_MAN] >= kSameTemperature))
        return SIMPLEOIL_REFUSE(
            "The SIMPLEOIL option RHO_T_C gives T_c = %g K, which is not above RHO_T_MAN = %g K: the "
            "density correlation is undefined; no oil is built.\n",
            c[SIMPLEOIL_T_C], c[SIMPLEOIL_T_MAN]);
    if (!(c[SIMPLEOIL_RHO_MAN] > 0))
        return SIMPLEOIL_REFUSE(
            "The SIMPLEOIL option RHO_MAN gives %g kg/m3: the density must be positive; no oil is "
            "built.\n",
            c[SIMPLEOIL_RHO_MAN]);
    // The heat capacity, enthalpy and entropy all divide by the square root of this value.
    if (!(c[SIMPLEOIL_CP_SG] > 0))
        return SIMPLEOIL_REFUSE(
            "The SIMPLEOIL option CP_SG gives %g: the specific gravity must be positive; no oil is "
            "built.\n",
            c[SIMPLEOIL_CP_SG]);
    // Must agree with the rule in transformAnchors: an untransformed third value of exactly 0
    // means two anchors, and the third is then left out of the checks.
    const bool three = c[SIMPLEOIL_ETA_Y2] != 0;
    for (int i = 0; i < (three ? 3 : 2); ++i)
        if (!(c[SIMPLEOIL_ETA_Y0 + i] > 0))
            return SIMPLEOIL_REFUSE(
                "The SIMPLEOIL viscosity anchor %d (option ETA_ETA%d or ETA_NU%d) is %g Pa s: anchors "
                "must be positive; no oil is built.\n",
                i, i, i, c[SIMPLEOIL_ETA_Y0 + i]);
    // All pairs are compared, not just neighbours, because the parabola divides by T1 - T0, T2 -
    // T0 and T1 - T2. Anchors need not be in ascending order.
    const double* T = c + SIMPLEOIL_ETA_T0;
    for (int i = 0; i < (three ? 3 : 2); ++i)
        for (int j = i + 1; j < (three ? 3 : 2); ++j)
            if (!(std::fabs(T[i] - T[j]) >= kSameTemperature))
                return SIMPLEOIL_REFUSE(
                    "The SIMPLEOIL viscosity anchor temperatures ETA_T%d and ETA_T%d are equal (%g K); "
                    "no oil is built.\n",
                    i, j, T[i]);
    if (!(std::fabs(c[SIMPLEOIL_LAMBDA_T0] - c[SIMPLEOIL_LAMBDA_T1]) >= kSameTemperature))
        return SIMPLEOIL_REFUSE(
            "The SIMPLEOIL conductivity anchor temperatures LAMBDA_T0 and LAMBDA_T1 are equal (%g K); "
            "no oil is built.\n",
            c[SIMPLEOIL_LAMBDA_T0]);
#undef SIMPLEOIL_REFUSE
    return true;
}

// Viscosity anchors in the interpolated variable: ln eta, or eta^(1/e).
void transformAnchors(double* c) {
    // May run only once per record, and only after usable() has passed: it overwrites the Pa s
    // values in place, and the logarithm and the power need positive input.
    const double e = c[SIMPLEOIL_ETA_EXP];
    // The count is stored before the values change, since a transformed value can itself be 0: an
    // anchor of 1 Pa s has ln 1 = 0.
    c[SIMPLEOIL_ETA_ANCHORS] = c[SIMPLEOIL_ETA_Y2] != 0 ? 3 : 2;
    for (int i = 0; i < c[SIMPLEOIL_ETA_ANCHORS]; ++i) {
        double& y = c[SIMPLEOIL_ETA_Y0 + i];
        // With the ethanol exponent -1.509, an anchor of 0.01 Pa s becomes 0.01^(-0.6627), about
        // 21.15; SimpleOil_eta raises that to -1.509 and gets 0.01 back.
        y = e != 0 ? std::pow(y, 1.0 / e) : std::log(y);
    }
}

}  // namespace

// The constructor vets its text against this list before reading it, so a new option needs an
// entry here as well as a read there. The list is built on the first call and the reference stays
// valid afterwards. REFERENCESTATE and VERBOSELEVEL are accepted here but not read by the
// constructor below.
const OptionVocabulary& SimpleOil_optionWords() {
    // Temperatures in degrees Celsius.
    static const OptionVocabulary words = {
        "CONFIG=ETHANOL|CO2",  "RHO_T_C=#-100..2000",   "RHO_MAN=#100..3000",   "RHO_T_MAN=#-100..500",
        "RHO_EXP=#0.01..2",    "CP_SG=#0.3..3",         "CP_SLOPE=#-0.01..0.01", "ETA_T0=#-100..500",
        "ETA_T1=#-100..500",   "ETA_T2=#-100..500",     "ETA_NU0=#0..1",        "ETA_NU1=#0..1",
        "ETA_NU2=#0..1",       "ETA_ETA0=#0..10000",    "ETA_ETA1=#0..10000",   "ETA_ETA2=#0..10000",
        "ETA_EXP=#-10..10",    "LAMBDA_T0=#-100..500",  "LAMBDA_T1=#-100..500", "LAMBDA_LAMBDA0=#0.001..10",
        "LAMBDA_LAMBDA1=#0.001..10", "REFERENCESTATE=%0..6", "VERBOSELEVEL=%0..15"};
    return words;
}

// The caller receives the finished record; on refusal the record is released here and null is
// returned.
PureLiquidCalculation* SimpleOil_Constructor(const char*, const char* optionText, const CallbackFunctions* callbacks) {
    PureLiquidCalculation* oil = createPureLiquid();
    if (!oil) return nullptr;
    oil->name = kName;
    oil->rho = SimpleOil_rho;
    oil->cp = SimpleOil_cp;
    oil->h = SimpleOil_h;
    oil->s = SimpleOil_s;
    oil->eta = SimpleOil_eta;
    oil->lambda = SimpleOil_lambda;
    oil->beta = SimpleOil_beta;
    oil->drhodT = SimpleOil_drhodT;
    oil->d2rhodT2 = SimpleOil_d2rhodT2;
    oil->reserved2 = -1;

    // Words it does not read, values that are no number or lie outside the
    // word's range are reported and left out: the parameter keeps its value.
    const std::string options =
        vetOptions(callbacks, Vedur::reportingFunction(kFunction), "VEDUR.SIMPLEOIL", optionText ? optionText : "",
                   {&SimpleOil_optionWords()});
    // A preset replaces the defaults completely, including the anchors computed from the default
    // density. If both presets were in the text, CO2 would stay because it is applied last.
    apply(oil, kDefaults);
    if (options.find("CONFIG=ETHANOL") != std::string::npos) apply(oil, kEthanol);
    if (options.find("CONFIG=CO2") != std::string::npos) apply(oil, kCO2);

    double* c = oil->coefficients;
    // Single options come after the presets so that they win. Changing a density parameter does
    // not recompute anchors already stored: RHO_MAN alone leaves the default second anchor at
    // about 0.00866 Pa s.
    readOption(options, "RHO_T_C=", c[SIMPLEOIL_T_C], kCelsius);
    readOption(options, "RHO_MAN=", c[SIMPLEOIL_RHO_MAN]);
    readOption(options, "RHO_T_MAN=", c[SIMPLEOIL_T_MAN], kCelsius);
    readOption(options, "RHO_EXP=", c[SIMPLEOIL_RHO_EXP]);
    readOption(options, "CP_SG=", c[SIMPLEOIL_CP_SG]);
    readOption(options, "CP_SLOPE=", c[SIMPLEOIL_CP_SLOPE]);
    readOption(options, "ETA_T0=", c[SIMPLEOIL_ETA_T0], kCelsius);
    readOption(options, "ETA_T1=", c[SIMPLEOIL_ETA_T1], kCelsius);
    readOption(options, "ETA_T2=", c[SIMPLEOIL_ETA_T2], kCelsius);
    // Kinematic anchors take the density at the anchor temperature with the
    // density parameters read so far; a dynamic anchor read later wins.
    const char* const kinematic[] = {"ETA_NU0=", "ETA_NU1=", "ETA_NU2="};
    // This loop must follow the density and ETA_T options, because it uses both. With the default
    // density of about 978.4 kg/m3 at 313.15 K, ETA_NU0=0.000068 gives about 0.0665 Pa s.
    for (int i = 0; i < 3; ++i) {
        double nu = 0.0;
        if (Gb_numberBehindKey(options, kinematic[i], nu))
            c[SIMPLEOIL_ETA_Y0 + i] = nu * SimpleOil_rho(oil, c[SIMPLEOIL_ETA_T0 + i]);
    }
    readOption(options, "ETA_ETA0=", c[SIMPLEOIL_ETA_Y0]);
    readOption(options, "ETA_ETA1=", c[SIMPLEOIL_ETA_Y1]);
    // A value of 0 here switches a three-anchor preset such as ETHANOL back to a straight line
    // through two anchors.
    readOption(options, "ETA_ETA2=", c[SIMPLEOIL_ETA_Y2]);
    readOption(options, "ETA_EXP=", c[SIMPLEOIL_ETA_EXP]);
    readOption(options, "LAMBDA_T0=", c[SIMPLEOIL_LAMBDA_T0], kCelsius);
    readOption(options, "LAMBDA_T1=", c[SIMPLEOIL_LAMBDA_T1], kCelsius);
    readOption(options, "LAMBDA_LAMBDA0=", c[SIMPLEOIL_LAMBDA_0]);
    readOption(options, "LAMBDA_LAMBDA1=", c[SIMPLEOIL_LAMBDA_1]);

    if (!usable(oil, callbacks)) {
        PureLiquidCalculation_Release(oil);
        return nullptr;
    }
    transformAnchors(c);
    // The density correlation ends at T_c, so the upper limit follows the RHO_T_C option, while
    // the lower limit is fixed.
    oil->T_max = c[SIMPLEOIL_T_C];
    oil->T_min = 220.0;
    return oil;
}

// The floor of 1e-20 keeps the base positive, as a negative base with a fractional exponent would
// give NaN. Above T_c the density is therefore tiny but not zero: with the defaults 994 *
// (1e-20)^0.29, about 0.0016 kg/m3.
double SimpleOil_rho(const PureLiquidCalculation* oil, double T) {
    const double* c = coefficientsOf(oil);
    return c[SIMPLEOIL_RHO_MAN] * std::pow(std::fmax(1e-20, densityRatio(c, T)), c[SIMPLEOIL_RHO_EXP]);
}

// Derivative of SimpleOil_rho, where the inner derivative -1 / span gives the sign. From T_c
// upwards it is 0, matching the flat floor there. At T_man the defaults give -994 * 0.29 / 471.85,
// about -0.611 kg/(m3 K).
double SimpleOil_drhodT(const PureLiquidCalculation* oil, double T) {
    const double* c = coefficientsOf(oil);
    if (c[SIMPLEOIL_T_C] - T <= 1e-20) return 0.0;
    const double e = c[SIMPLEOIL_RHO_EXP], span = c[SIMPLEOIL_T_C] - c[SIMPLEOIL_T_MAN];
    return -c[SIMPLEOIL_RHO_MAN] * e * std::pow(densityRatio(c, T), e - 1) / span;
}

// The inner derivative enters twice, so its sign cancels; for an exponent between 0 and 1 the
// factor e - 1 makes the result negative. It has the same cut-off at T_c as the first derivative.
double SimpleOil_d2rhodT2(const PureLiquidCalculation* oil, double T) {
    const double* c = coefficientsOf(oil);
    if (c[SIMPLEOIL_T_C] - T <= 1e-20) return 0.0;
    const double e = c[SIMPLEOIL_RHO_EXP], span = c[SIMPLEOIL_T_C] - c[SIMPLEOIL_T_MAN];
    return c[SIMPLEOIL_RHO_MAN] * e * (e - 1) * std::pow(densityRatio(c, T), e - 2) / (span * span);
}

// Thermal expansion coefficient -(1/rho) drho/dT. The caller supplies the density, which must not
// be zero; at T_man the defaults give 0.611 / 994, about 6.15e-4 per K.
double SimpleOil_beta(const PureLiquidCalculation* oil, double T, double rho) {
    return -SimpleOil_drhodT(oil, T) / rho;
}

// The correlation is linear in degrees Fahrenheit. With the defaults at 288.15 K (59 F): 0.388 +
// 0.00045 * 59 = 0.41455, divided by sqrt(0.89) and scaled to about 1840 J/(kg K).
double SimpleOil_cp(const PureLiquidCalculation* oil, double T) {
    const double* c = coefficientsOf(oil);
    const double tF = 1.8 * (T - kCelsius) + 32;
    return SIMPLEOIL_CP_UNIT * (0.388 + c[SIMPLEOIL_CP_SLOPE] * tF) / std::sqrt(c[SIMPLEOIL_CP_SG]);
}

// Exact integral of SimpleOil_cp over T, hence the 0.5 * T where the heat capacity has T. A change
// to the heat capacity formula must be carried over here and into SimpleOil_s, or the three no
// longer agree.
double SimpleOil_h(const PureLiquidCalculation* oil, double T) {
    const double* c = coefficientsOf(oil);
    const double k = c[SIMPLEOIL_CP_SLOPE];
    return oil->hOffset +
           SIMPLEOIL_CP_UNIT * T * (0.388 + k * (1.8 * (0.5 * T - kCelsius) + 32)) / std::sqrt(c[SIMPLEOIL_CP_SG]);
}

// Integral of cp / T. In kelvin the Fahrenheit temperature is 1.8 T - 459.67, so the slope yields
// a term linear in T and a part of the logarithm. T must be positive.
double SimpleOil_s(const PureLiquidCalculation* oil, double T) {
    const double* c = coefficientsOf(oil);
    const double k = c[SIMPLEOIL_CP_SLOPE];
    return oil->sOffset +
           SIMPLEOIL_CP_UNIT * (1.8 * k * T + (0.388 - 459.67 * k) * std::log(T)) / std::sqrt(c[SIMPLEOIL_CP_SG]);
}

// The line continues unchanged outside the two anchors. Halfway between the default anchors, at
// 343.15 K, it gives 0.1605 W/(m K).
double SimpleOil_lambda(const PureLiquidCalculation* oil, double T) {
    const double* c = coefficientsOf(oil);
    const double T0 = c[SIMPLEOIL_LAMBDA_T0], T1 = c[SIMPLEOIL_LAMBDA_T1];
    return c[SIMPLEOIL_LAMBDA_0] + (c[SIMPLEOIL_LAMBDA_1] - c[SIMPLEOIL_LAMBDA_0]) * (T - T0) / (T1 - T0);
}

// The density argument is ignored. Interpolation runs in the transformed variable and the result
// is converted back at the end: with the defaults, 343.15 K lies midway and gives the geometric
// mean of 0.04239 and 0.00866 Pa s, about 0.0192.
double SimpleOil_eta(const PureLiquidCalculation* oil, double T, double) {
    const double* c = coefficientsOf(oil);
    const double T0 = c[SIMPLEOIL_ETA_T0], T1 = c[SIMPLEOIL_ETA_T1], T2 = c[SIMPLEOIL_ETA_T2];
    const double y0 = c[SIMPLEOIL_ETA_Y0], y1 = c[SIMPLEOIL_ETA_Y1], y2 = c[SIMPLEOIL_ETA_Y2];
    const double x = T - T0, d1 = T1 - T0;
    double y;
    if (c[SIMPLEOIL_ETA_ANCHORS] < 3) {
        y = y0 + (y1 - y0) * x / d1;
    } else {
        const double d2 = T2 - T0;
        // Subtracting the slopes (y1 - y0) / d1 = a + b d1 and (y2 - y0) / d2 = a + b d2 leaves b
        // (d1 - d2), and d1 - d2 equals T1 - T2. The parabola then passes through all three
        // anchors.
        const double b = (y1 / d1 - y2 / d2 - y0 * (1 / d1 - 1 / d2)) / (T1 - T2);
        const double a = (y1 - y0) / d1 - d1 * b;
        y = y0 + a * x + b * x * x;
    }
    const double e = c[SIMPLEOIL_ETA_EXP];
    // With a non-zero exponent the interpolated value must be positive to be raised to a
    // fractional power; extrapolation can push it to zero or below. For e = 0 the exponential
    // accepts any sign.
    if (e != 0 && !(y > 0)) return kNotComputable;
    const double eta = e != 0 ? std::pow(y, e) : std::exp(y);
    // Overflow to infinity and underflow to 0 also end in the marker.
    return std::isfinite(eta) && eta > 0 ? eta : kNotComputable;
}
