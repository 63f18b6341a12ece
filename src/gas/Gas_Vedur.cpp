/*
 * Provides gases whose properties are short closed formulas in T and p. Each constructor takes a
 * record with its constants from builtInRecord and has setCaloric install enthalpy, heat capacity,
 * entropy and transport; the two waters also pass through setWater for their saturation data. The
 * formulas keep no state of their own: what differs between records, such as offsets, gas constant
 * or air ratio, is read from the record passed in. Templates combine single formulas into the
 * functions that return several properties at once, so combined and single results come from the
 * same code.
 */
#include "gas/Gas_Vedur.h"

#include <algorithm>
#include <cmath>

#include "substances/NASA.h"

namespace {

constexpr double kT0 = 273.15;  // K; theta = T - kT0

// Logarithms with the floors of the formulas.
inline double lnT(double T) { return std::log(std::max(T, 1e-12)); }
// Pressure counts relative to 1 bar, so the term vanishes at 100000 Pa. At zero or negative
// pressure the floor gives ln(1e-12), about -27.6, and entropy stays finite.
inline double lnP(double p) { return std::log(std::max(p / 100000, 1e-12)); }
// Gas constant from the molar mass (the airs store a rounded one).
inline double molarGasConstant(const PureGasCalculation* r) { return PGI_GAS_CONSTANT / r->molarMass; }

// H and CP are template arguments because the record stores a plain function pointer, which could
// not carry along which two formulas to call.
template <PGI_Function_T H, PGI_Function_T CP>
void enthalpyAndHeatCapacity(double* h, double* cp, const PureGasCalculation* r, double T) {
    *h = H(r, T);
    *cp = CP(r, T);
}

// Slope for the constant densities of the waters and the ash.
double zero(const PureGasCalculation*, double) { return 0; }

// Absolute entropy of a NASA species, -1e300 when the species is unknown.
double nasaEntropy(const char* identifier, double T) {
    const int id = NASA_mediumID(identifier);
    return id < 0 ? PGI_UNSET : NASATable::specificEntropy(id, T);
}

// These gases have no separate data range, so the limits of the record are reported for both. A
// null target is returned as it is.
GasInfoStruct* vedurInfo(GasInfoStruct* out, const PureGasCalculation* r) {
    if (!out) return out;
    *out = GasInfoStruct{};
    GasInfoStruct_setText(out->name, sizeof out->name, r->name);
    GasInfoStruct_setText(out->description, sizeof out->description, "Vedur");
    GasInfoStruct_setText(out->literature, sizeof out->literature,
                          "Unpublished data: fits and constants of the library's developers.");
    GasInfoStruct_setText(out->remark, sizeof out->remark, "The data of this gas are not published.");
    out->T_min = r->T_min;
    out->T_max = r->T_max;
    out->T_min_data = r->T_min;
    out->T_max_data = r->T_max;
    return out;
}

// Record with the data that every built-in sets.
PureGasCalculation* builtInRecord(const char* name, double molarMass, double gasConstant, double T_min, double T_max,
                                  int condensationKind, double h_formation) {
    PureGasCalculation* r = PureGasCalculation_BaseConstructor();
    if (!r) return nullptr;
    // Installed before the constants and before the constructors add their own formulas, so that
    // the specific members win over the general ones.
    PGI_setIdealGasKernels(r);
    r->name = name;
    r->molarMass = molarMass;
    r->gasConstant = gasConstant;
    r->T_min = T_min;
    r->T_max = T_max;
    r->condensationKind = condensationKind;
    r->h_formation = h_formation;
    r->getInfoStruct = vedurInfo;
    return r;
}

// H and CP come as template arguments because the combined function is instantiated from them;
// entropy and transport are only stored and can be ordinary arguments. Viscosity comes before
// conductivity, and swapping the two would still compile.
template <PGI_Function_T H, PGI_Function_T CP>
void setCaloric(PureGasCalculation* r, PGI_Function_pT s, PGI_Function_T eta, PGI_Function_T lambda) {
    r->specificEnthalpy = H;
    r->specificIsobaricHeatCapacity = CP;
    r->temperatureDependentProperties_T = enthalpyAndHeatCapacity<H, CP>;
    r->specificEntropy = s;
    r->dynamicViscosity = eta;
    r->thermalConductivity = lambda;
}

// Dry air ---------------------------------------------------------------------

constexpr double kA0 = 1.0061299800872803, kA1 = 3.5633399875223404e-07, kA2 = 6.188569727783033e-07,
                 kA3 = -6.528230178659555e-10, kA4 = 2.1220999675379548e-13;

// The polynomial is in degrees Celsius and in kJ/(kg K), hence the factor 1000. At 273.15 K only
// kA0 is left, which gives about 1006.13 J/(kg K).
double dryAir_cp(const PureGasCalculation*, double T) {
    const double t = T - kT0;
    return 1000 * (kA0 + t * (kA1 + t * (kA2 + t * (kA3 + t * kA4))));
}

// Term-by-term derivative of dryAir_cp: the literals are 2 kA2, 3 kA3 and 4 kA4. They must be
// recalculated whenever those constants change.
double dryAir_dcpdT(const PureGasCalculation*, double T) {
    const double t = T - kT0;
    return 1000 * (kA1 + t * (1.2377139455566066e-06 + t * (-1.9584690535978666e-09 + t * 8.488399870151819e-13)));
}

void dryAir_der(double* dcpdT, const PureGasCalculation* r, double T) { *dcpdT = dryAir_dcpdT(r, T); }

// Integral of dryAir_cp from 273.15 K, with literals kA1/2, kA2/3 and kA3/4. The factor t in front
// makes the result exactly h_offset at 273.15 K.
double dryAir_h(const PureGasCalculation* r, double T) {
    const double t = T - kT0;
    return 1000 * t *
               (kA0 + t * (1.7816699937611702e-07 +
                           t * (2.0628565759276776e-07 + t * (-1.6320575446648888e-10 + t * (kA4 / 5))))) +
           r->h_offset;
}

double dryAir_s(const PureGasCalculation* r, double p, double T) {
    const double t = T - kT0;
    return 1000 * (kA0 * lnT(T) + t * (kA1 + t * (kA2 + t * (kA3 + t * kA4)))) + r->s_offset -
           molarGasConstant(r) * lnP(p);
}

// The fit is in mW/(m K) over degrees Celsius; 0.001 converts it, giving 0.02416884 W/(m K) at
// 273.15 K.
double dryAir_lambda(const PureGasCalculation*, double T) {
    const double t = T - kT0;
    return 0.001 * (24.16884 + t * (0.07596 + t * (-4.25945e-05 + t * (4.27574e-08 - 1.95583e-11 * t))));
}

double dryAir_eta(const PureGasCalculation*, double T) {
    const double t = T - kT0;
    return 1e-6 * (17.23562 + t * (0.05031 + t * (-3.5012e-05 + t * (2.81599e-08 - 9.86892e-12 * t))));
}

double dryAir_s0(const PureGasCalculation*, double T) { return nasaEntropy("AIR", T); }

// Simple dry air ----------------------------------------------------------------

double simpleDryAir_cp(const PureGasCalculation*, double) { return 1003.7; }
double simpleDryAir_h(const PureGasCalculation* r, double T) { return 1003.7 * (T - kT0) + r->h_offset; }
double simpleDryAir_s(const PureGasCalculation* r, double p, double T) {
    return 1003.7 * lnT(T) - r->gasConstant * lnP(p);
}
double simpleDryAir_lambda(const PureGasCalculation*, double T) { return 0.023956 + 7.5e-05 * (T - kT0); }
double simpleDryAir_eta(const PureGasCalculation*, double T) { return 1.724e-05 + 5e-08 * (T - kT0); }

// Saturation pressure and its slope from one evaluation of the exponential.
using PressureAndSlope = double (*)(double T, double* dp_satdT);

// All saturation data in one call: the four enthalpy values first, then
// pressure and slope.
template <PressureAndSlope PS, PGI_Function_T HV, PGI_Function_T DHV, PGI_Function_T HS, PGI_Function_T DHS>
void condensation(double* p_sat, double* dp_satdT, double* dh_vap, double* dh_subl, double* ddh_vapdT,
                  double* ddh_subldT, double T, const PureGasCalculation* r) {
    *dh_vap = HV(r, T);
    *dh_subl = HS(r, T);
    *ddh_vapdT = DHV(r, T);
    *ddh_subldT = DHS(r, T);
    *p_sat = PS(T, dp_satdT);
}

// Adapts a joint pressure and slope function to the record's one-value signature. The slope is
// written unconditionally, so it needs a real target even though it is dropped here.
template <PressureAndSlope PS>
double pressureOnly(const PureGasCalculation*, double T) {
    double slope;
    return PS(T, &slope);
}

// Counterpart of pressureOnly; the pressure is evaluated as well, because the slope is derived
// from it.
template <PressureAndSlope PS>
double slopeOnly(const PureGasCalculation*, double T) {
    double slope;
    PS(T, &slope);
    return slope;
}

// Simple water ------------------------------------------------------------------

double simpleWater_cp(const PureGasCalculation*, double) { return 1920; }
// The 2500000 equals simpleWater_dhVap at 273.15 K, so with a zero offset enthalpy counts from
// liquid water at that temperature.
double simpleWater_h(const PureGasCalculation* r, double T) { return 2500000 + 1920 * (T - kT0) + r->h_offset; }
// The pressure term is zero at 101300 Pa, not at the 1 bar used by lnP, and the logarithms have no
// floor: T and p must be positive.
double simpleWater_s(const PureGasCalculation* r, double p, double T) {
    return 1920 * std::log(T) + r->s_offset - r->gasConstant * std::log(p / 101300);
}
// Linear in T: 2500000 at 273.15 K and 2273800 J/kg at 373.15 K. The slope function below repeats
// the factor 2262 and has to change with it.
double simpleWater_dhVap(const PureGasCalculation*, double T) { return 2500000 - 2262 * (T - kT0); }
double simpleWater_ddhVapdT(const PureGasCalculation*, double) { return -2262; }
// At 273.15 K this lies 334500 J/kg above the vaporization value, which is the heat of melting
// implied by the two lines.
double simpleWater_dhSubl(const PureGasCalculation*, double T) { return 2834500 - 180 * (T - kT0); }
double simpleWater_ddhSubldT(const PureGasCalculation*, double) { return -180; }
double simpleWater_rhoLiquid(const PureGasCalculation*, double) { return 999.97; }

// Saturation pressure over water above 273.15 K (Antoine form in base 10),
// over ice at and below, with its slope (3885.697540075893 = 1687.537 ln 10).
double simpleWater_pSatAndSlope(double T, double* dp_satdT) {
    if (T > kT0) {
        // At 373.15 K, d is 330.17 and the exponent about 0.0071, giving roughly 101600 Pa. The
        // slope then follows from the chain rule as p ln(10) 1687.537 / d².
        const double d = T - kT0 + 230.17;
        const double p_sat = 100000 * std::pow(10.0, 5.118194735940314 - 1687.537 / d);
        *dp_satdT = p_sat * 3885.697540075893 / (d * d);
        return p_sat;
    }
    // The ice branch uses the natural exponential, so its slope needs no ln(10). At exactly 273.15
    // K this branch applies and gives about 612 Pa.
    const double d = T - 0.01877;
    const double p_sat = std::exp(28.93448 - 6150.4605 / d);
    *dp_satdT = p_sat * 6150.4605 / (d * d);
    return p_sat;
}

void simpleWater_der(double* dcpdT, const PureGasCalculation*, double) { *dcpdT = 0; }

double simpleWater_s0(const PureGasCalculation*, double T) { return nasaEntropy("H2O", T); }

// Simple water 2 ----------------------------------------------------------------

double simpleWater2_cp(const PureGasCalculation*, double) { return 1863; }
// Without an offset this is zero at 273.15 K; the vaporization part enters through h_offset, which
// the constructor sets by applying a reference state.
double simpleWater2_h(const PureGasCalculation* r, double T) { return 1863 * (T - kT0) + r->h_offset; }
double simpleWater2_s(const PureGasCalculation* r, double p, double T) {
    return 1863 * std::log(T) - r->gasConstant * std::log(p / 101300);
}
double simpleWater2_lambda(const PureGasCalculation*, double T) { return 0.0168 + 7e-05 * (T - kT0); }
double simpleWater2_eta(const PureGasCalculation*, double T) { return 8.94e-06 + 3.3e-08 * (T - kT0); }
double simpleWater2_dhVap(const PureGasCalculation*, double T) { return 2501130 - 2380 * (T - kT0); }
double simpleWater2_ddhVapdT(const PureGasCalculation*, double) { return -2380; }
double simpleWater2_dhSubl(const PureGasCalculation*, double T) { return 2867015 - 236 * (T - kT0); }
double simpleWater2_ddhSubldT(const PureGasCalculation*, double) { return -236; }
double simpleWater2_rhoLiquid(const PureGasCalculation*, double) { return 999.8424114; }

// Both branches share the form exp(a - b / d), so one slope formula p b / d² serves them. The
// three constants must be chosen by the same comparison; 273.15 K itself takes the ice set and
// gives about 611 Pa.
double simpleWater2_pSatAndSlope(double T, double* dp_satdT) {
    const double d = T > kT0 ? T - 34.44498209 : T - 1.50735;
    const double b = T > kT0 ? 4145.355055 : 6077.06258;
    const double p_sat = std::exp((T > kT0 ? 23.78136013 : 28.78688) - b / d);
    *dp_satdT = p_sat * b / (d * d);
    return p_sat;
}

// Ash ---------------------------------------------------------------------------

double ash_cp(const PureGasCalculation*, double) { return 1010; }
double ash_h(const PureGasCalculation* r, double T) { return 1010 * (T - kT0) + r->h_offset; }
double ash_s(const PureGasCalculation* r, double p, double T) { return 1010 * lnT(T) - molarGasConstant(r) * lnP(p); }
// Serves as both viscosity and conductivity of the ash.
double ash_transport(const PureGasCalculation*, double) { return 1e-10; }
double ash_density(const PureGasCalculation*, double) { return 1000; }

// Exhaust gases -----------------------------------------------------------------

double exhaust_cp(const PureGasCalculation*, double T) {
    return 1129.19255468693 +
           T * (-0.3194794114651 + T * (0.00100864000592321 + T * (-6.80158817135637e-07 + T * 1.52840368465728e-10)));
}

// Integral of exhaust_cp, its coefficients divided by 2, 3, 4 and 5. The constant makes the
// bracket zero at 273.15 K, so h equals h_offset there.
double exhaust_h(const PureGasCalculation* r, double T) {
    return (-302472.543935358 +
            T * (1129.19255468693 +
                 T * (-0.15973970573255 +
                      T * (0.00033621333530773663 + T * (-1.7003970428390926e-07 + T * 3.05680736931456e-11))))) +
           r->h_offset;
}

// Integral of exhaust_cp / T, which turns the constant term into the logarithm. The number
// 6280.748 makes the result zero at 273.15 K and 1 bar.
double exhaust_s(const PureGasCalculation* r, double p, double T) {
    return 1129.19255468693 * lnT(T) - 6280.74819934375 +
           T * (-0.3194794114651 +
                T * (0.000504320002961605 + T * (-2.2671960571187902e-07 + T * 3.8210092116432e-11))) -
           r->gasConstant * lnP(p);
}

double exhaust_lambda(const PureGasCalculation*, double T) {
    return 0.000678746266709682 +
           T * (6.74256445669964e-05 +
                T * (-5.30133902459625e-08 +
                     T * (6.99900834648465e-11 + T * (-4.38570171197505e-14 + 1.02132457605124e-17 * T))));
}

// A polynomial in 1/T inside an exponential: the result cannot become negative, but T must not be
// zero.
double exhaust_eta(const PureGasCalculation*, double T) {
    const double x = 1 / T;
    return std::exp(-8.97624373180021 +
                    x * (-1868.40881405873 +
                         x * (985869.288219357 + x * (-337197605.102118 + x * (61117914886.355 - 4468358993152 * x)))));
}

// Diesel exhaust: the coefficients of the air ratio parameters[0], linear
// between the fits for the ratios 1 and 2.
struct DieselFit {
    double c0, c1, c2, c3, c4, h0, s0;
};

inline DieselFit dieselFit(const PureGasCalculation* r) {
    const double L = r->parameters[0];
    // The weights add up to 1. A ratio of 1.5 gives 0.5 and 0.5, so c0 is about 1056.10; a ratio
    // of 3 gives -1 and 2. Since cp, h and s are linear in these coefficients, blending
    // coefficients is the same as blending the finished properties.
    const double w1 = 2 - L, w2 = L - 1;
    return {
        1046.96677360344 * w1 + 1065.23984110374 * w2,         -0.125694748483298 * w1 - 0.344758527858195 * w2,
        0.000775941691890701 * w1 + 0.00108678471299344 * w2,  -5.59868206897107e-07 * w1 - 7.88880258540947e-07 * w2,
        1.28211319382412e-10 * w1 + 1.91159503121715e-10 * w2, -285820.921014141 * w1 - 284452.019498839 * w2,
        -5864.49409264629 * w1 - 5917.2971093791 * w2};
}

double diesel_cp(const PureGasCalculation* r, double T) {
    const DieselFit f = dieselFit(r);
    return f.c0 + T * (f.c1 + T * (f.c2 + T * (f.c3 + T * f.c4)));
}

// Integral of diesel_cp; the divisors belong to the powers of T. h0 brings the bracket to about
// zero at 273.15 K for both fits, and therefore for each blend of them.
double diesel_h(const PureGasCalculation* r, double T) {
    const DieselFit f = dieselFit(r);
    return (f.h0 + T * (f.c0 + T * (f.c1 / 2 + T * (f.c2 / 3 + T * (f.c3 / 4 + T * (f.c4 / 5)))))) + r->h_offset;
}

// Integral of diesel_cp / T minus the pressure term, with s0 bringing it to about zero at 273.15 K
// and 1 bar.
double diesel_s(const PureGasCalculation* r, double p, double T) {
    const DieselFit f = dieselFit(r);
    return f.c0 * lnT(T) + f.s0 + T * (f.c1 + T * (f.c2 / 2 + T * (f.c3 / 3 + T * (f.c4 / 4)))) -
           r->gasConstant * lnP(p);
}

// Molar mass times gas constant gives 8.314472 J/(mol K) for this pair and for the air pair below,
// so neither number of a pair can be changed alone.
constexpr double kWaterMolarMass = 0.0180153, kWaterGasConstant = 461.52281671690173;
constexpr double kWaterFormation = -13419533.8512764;
constexpr double kAirMolarMass = 0.028960195053988155, kAirGasConstant = 287.1;

// The members of a condensing water.
template <PressureAndSlope PS, PGI_Function_T HV, PGI_Function_T DHV, PGI_Function_T HS, PGI_Function_T DHS>
void setWater(PureGasCalculation* r, PGI_Function_T rhoLiquid) {
    r->T_freeze = 273.15;
    r->T_crit = 647.096;
    // Single and combined saturation members are built from the same functions, so they give the
    // same values whichever one a caller uses.
    r->vaporPressure = pressureOnly<PS>;
    r->dVaporPressuredT = slopeOnly<PS>;
    r->enthalpyOfVaporization = HV;
    r->dEnthalpyOfVaporizationdT = DHV;
    r->enthalpyOfDesublimation = HS;
    r->dEnthalpyOfDesublimationdT = DHS;
    r->densityLiquid = rhoLiquid;
    r->ddensityLiquiddT = zero;
    // The four enthalpy arguments have one common type, so a wrong order would compile unnoticed:
    // vaporization, its slope, desublimation, its slope.
    r->condensationProperties_T = condensation<PS, HV, DHV, HS, DHS>;
}

}  // namespace

PureGasCalculation* PGI_Vedur_Ash_Constructor(const char*, const char*, const CallbackFunctions*) {
    PureGasCalculation* r = builtInRecord("ASH", 0.044, 188.96527272727275, 100, 10000, PGI_CONDENSED_SOLID, PGI_UNSET);
    if (!r) return nullptr;
    setCaloric<ash_h, ash_cp>(r, ash_s, ash_transport, ash_transport);
    // As a condensed solid the ash has a solid density, a constant 1000 with zero slope, and gets
    // no saturation members here.
    r->densitySolid = ash_density;
    r->ddensitySoliddT = zero;
    return r;
}

PureGasCalculation* PGI_Vedur_DryAir_Constructor(const char*, const char*, const CallbackFunctions*) {
    PureGasCalculation* r =
        builtInRecord("DRYAIR", kAirMolarMass, kAirGasConstant, 213.13, 473.15, PGI_IDEAL_GAS_ONLY, 0);
    if (!r) return nullptr;
    setCaloric<dryAir_h, dryAir_cp>(r, dryAir_s, dryAir_eta, dryAir_lambda);
    // The derivative is offered both as a returned value and through a pointer; dryAir_der
    // forwards to dryAir_dcpdT, which keeps the two equal.
    r->der_specificIsobaricHeatCapacity = dryAir_dcpdT;
    r->der_temperatureDependentProperties_T = dryAir_der;
    r->s0_ref = dryAir_s0;
    return r;
}

PureGasCalculation* PGI_Vedur_SimpleDryAir_Constructor(const char*, const char*, const CallbackFunctions*) {
    PureGasCalculation* r =
        builtInRecord("SIMPLEDRYAIR", kAirMolarMass, kAirGasConstant, 1, 4000, PGI_IDEAL_GAS_ONLY, 0);
    if (!r) return nullptr;
    setCaloric<simpleDryAir_h, simpleDryAir_cp>(r, simpleDryAir_s, simpleDryAir_eta, simpleDryAir_lambda);
    return r;
}

PureGasCalculation* PGI_Vedur_SimpleWater_Constructor(const char*, const char*, const CallbackFunctions*) {
    PureGasCalculation* r =
        builtInRecord("SIMPLEWATER", kWaterMolarMass, kWaterGasConstant, 200, 700, PGI_CAN_CONDENSE, kWaterFormation);
    if (!r) return nullptr;
    // Viscosity and conductivity are the dry-air polynomials, so a change to those also changes
    // this water.
    setCaloric<simpleWater_h, simpleWater_cp>(r, simpleWater_s, dryAir_eta, dryAir_lambda);
    setWater<simpleWater_pSatAndSlope, simpleWater_dhVap, simpleWater_ddhVapdT, simpleWater_dhSubl,
             simpleWater_ddhSubldT>(r, simpleWater_rhoLiquid);
    // The heat capacity is constant, so its derivative is zero at each temperature.
    r->der_temperatureDependentProperties_T = simpleWater_der;
    r->s0_ref = simpleWater_s0;
    return r;
}

PureGasCalculation* PGI_Vedur_SimpleWater2_Constructor(const char*, const char*, const CallbackFunctions* callbacks) {
    PureGasCalculation* r =
        builtInRecord("SimpleWater2", kWaterMolarMass, kWaterGasConstant, 1, 4000, PGI_CAN_CONDENSE, kWaterFormation);
    if (!r) return nullptr;
    setCaloric<simpleWater2_h, simpleWater2_cp>(r, simpleWater2_s, simpleWater2_eta, simpleWater2_lambda);
    setWater<simpleWater2_pSatAndSlope, simpleWater2_dhVap, simpleWater2_ddhVapdT, simpleWater2_dhSubl,
             simpleWater2_ddhSubldT>(r, simpleWater2_rhoLiquid);
    r->referenceState = 2;
    // Comes last because the record should be complete before its offsets are fixed. The formula
    // alone gives h = 0 at 273.15 K; the state lifts it to 2501130 J/kg, the value of
    // simpleWater2_dhVap there.
    r->SetReferenceState(2, r, callbacks);
    return r;
}

PureGasCalculation* PGI_Vedur_ExhaustGasLambda1_Constructor(const char*, const char*, const CallbackFunctions*) {
    PureGasCalculation* r = builtInRecord("EXHAUSTGAS_LAMBDA_1", 0.028976599432603552, 286.9374655, 253.15, 1323.15,
                                          PGI_IDEAL_GAS_ONLY, PGI_UNSET);
    if (!r) return nullptr;
    setCaloric<exhaust_h, exhaust_cp>(r, exhaust_s, exhaust_eta, exhaust_lambda);
    r->index = -1;
    return r;
}

PureGasCalculation* PGI_Vedur_DieselExhaust_Constructor(const char*, const char*, const CallbackFunctions*,
                                                        double airRatio) {
    PureGasCalculation* r = builtInRecord("DIESELEXHAUSTGAS", 0.0280103, 296.83623524203597, 253.15, 1323.15,
                                          PGI_IDEAL_GAS_ONLY, PGI_UNSET);
    if (!r) return nullptr;
    // Transport is shared with the other exhaust gas and does not depend on the air ratio; only
    // enthalpy, heat capacity and entropy do.
    setCaloric<diesel_h, diesel_cp>(r, diesel_s, exhaust_eta, exhaust_lambda);
    // Read again by dieselFit at each caloric call, so it must be set before the first one, and a
    // later change takes effect at once.
    r->parameters[0] = airRatio;
    return r;
}
