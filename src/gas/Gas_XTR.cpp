// XTR gases (library word "VOVODEZO").
#include "gas/Gas_XTR.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "framework/ModelTable.h"
#include "numerics/PolynomialForms.h"
#include "substances/NASA.h"
#include "substances/XTR.h"
#include "substances/XTRData.h"

namespace {

using Vedur::poly::Fixed;
constexpr const char* kConstructor = "PGI_XTR_Constructor";
// The row number stands for WATER throughout: the constructor, the liquid density members, the
// info remark and the check of the liquid model all compare with it or pass it on, so it has to
// follow the row if the table is reordered.
constexpr int kWaterRow = 7;
constexpr double kT0 = 273.15;                  // reference of the detailed enthalpies of vaporization
constexpr double kDhVapT0 = 2500938.43222825;  // J/kg at kT0

// These accessors do not check the row. They rely on the constructor, which stores an index only
// after it has found the name in the table.
const XTRRow& rowOf(int row) { return SKS[row]; }
const double* coef(int row, int block) { return SKS[row].block[block].c; }
double Tc(int row) { return SKS[row].T_crit; }

double logPressureTerm(const PureGasCalculation* r, double p) {
    // The reference pressure is 1e5 Pa, where the term is 0; at 2e5 Pa it is R/M * ln 2. The floor
    // of 1e-12 keeps the logarithm finite when p is zero or negative.
    return PGI_GAS_CONSTANT / r->molarMass * std::log(std::max(p / 100000, 1e-12));
}

// Ideal-gas fits ----------------------------------------------------------------

// Einstein term with u = n/tau, in forms that stay finite for large u:
// e^u/(e^u-1)^2, 1/(e^u-1) and u e^u/(e^u-1) - ln(e^u-1).
double einsteinCp(double u) {
    // Numerator and denominator are multiplied by e^-2u, so a large u gives 0 / 1 instead of inf /
    // inf. expm1 keeps the digits of 1 - e^-u when u is small.
    const double e = std::exp(-u), d = -std::expm1(-u);
    return e / (d * d);
}
// An overflowing expm1 gives 1 / inf = 0, the right limit for large u.
double einsteinH(double u) { return 1 / std::expm1(u); }
double einsteinS(double u) {
    const double d = -std::expm1(-u);
    // With d = 1 - e^-u, ln(e^u - 1) equals u + ln d, so e^u itself is never formed. For large u,
    // d tends to 1 and the sum goes to u - u - 0 = 0.
    return u / d - u - std::log(d);
}

// Sums before the gas constant is applied: cp is dimensionless here and h is in kelvin. Callers
// multiply both by refpropR.
struct RefpropSums {
    double h = 0, cp = 0;
};

// The arrays n and a of a row hold the power terms first and the Einstein terms right behind them,
// so the second loop continues at np. Note that tau is T / Tr here, not its inverse.
RefpropSums refpropHCp(int row, double T) {
    RefpropSums out;
    const int np = REFPROPCPPModel_n_pol[row], ne = REFPROPCPPModel_n_exp[row];
    // A row without terms yields zeros before its reducing temperature is used. The constructor
    // checks the same term count, so that such a row never gets the fit as its heat capacity.
    if (np + ne == 0) return out;
    const double Tr = REFPROPCPPModel_T_red[row], tau = T / Tr;
    const double* n = REFPROPCPPModel_n[row];
    const double* a = REFPROPCPPModel_a[row];
    for (int i = 0; i < np; ++i) {
        out.cp += n[i] == 0 ? a[i] : a[i] * std::pow(tau, n[i]);
        // Each power term is integrated over T: a * tau^n becomes Tr * a * tau^(n+1) / (n+1). A
        // constant term with a = 4 at T = 300 adds 4 to cp and 1200 to h. An exponent of -1 would
        // divide by zero.
        out.h += n[i] == 0 ? a[i] * T : Tr * a[i] * std::pow(tau, n[i] + 1) / (n[i] + 1);
    }
    for (int i = np; i < np + ne; ++i) {
        const double u = n[i] / tau;
        out.cp += a[i] * u * u * einsteinCp(u);
        out.h += a[i] * n[i] * einsteinH(u);
    }
    return out;
}

// The fit is scaled with the constant stored in its own row, while the pressure term of the
// entropy uses PGI_GAS_CONSTANT.
double refpropR(const PureGasCalculation* r) { return REFPROPCPPModel_cp0_red[r->index] / r->molarMass; }

// Water: simple variant -----------------------------------------------------------

double simplePressure(const PureGasCalculation* r, double T) {
    // At and above the critical temperature the pressure stays at p_crit, and simplePressureDer
    // returns 0 to match.
    if (T >= r->T_crit) return r->p_crit;
    const double theta = T / r->T_triple;
    // The three sublimation constants add up to 0 at theta = 1 (20.7796548 - 34.7078238 +
    // 13.928169), so this branch ends at p_triple, exactly where the liquid branch starts.
    if (T < r->T_triple)
        return r->p_triple * std::exp(20.7796548 - 34.7078238 * std::pow(theta, -1.25) + 13.928169 * std::pow(theta, -1.5));
    // x is not negative here because lower temperatures have already returned; pow(x, 1.5) of a
    // negative x would be NaN.
    const double x = theta - 1;
    return r->p_triple * std::exp((20.10711 * x - 1.59013 * std::pow(x, 1.5)) / theta);
}

double simplePressureDer(const PureGasCalculation* r, double T) {
    if (T >= r->T_crit) return 0;
    const double Tt = r->T_triple, theta = T / Tt, p = simplePressure(r, T);
    // The pressure is continuous at the triple point but its slope is not: at theta = 1, dp/dT *
    // Tt / p is about 22.49 from this branch and 20.10711 from the liquid one. T equal to T_triple
    // takes the liquid value.
    if (T < Tt)
        return p * (34.7078238 * 1.25 * std::pow(theta, -2.25) - 13.928169 * 1.5 * std::pow(theta, -2.5)) / Tt;
    const double x = theta - 1;
    const double f = 20.10711 * x - 1.59013 * std::pow(x, 1.5);
    const double df = 20.10711 - 1.5 * 1.59013 * std::sqrt(x);
    // Quotient rule on the exponent f / theta, times p; the division by Tt turns the theta
    // derivative into one over T.
    return p * (df / theta - f / (theta * theta)) / Tt;
}

// The constants are per mole and linear in T; the molar mass turns them into values per mass. At
// 273.16 K the numerator is 45058.09, at 373.16 K about 40764. The matching sublimation value at
// 273.16 K is 51650, so melting accounts for the difference of 6591.91.
double simpleDhVap(const PureGasCalculation* r, double T) { return (45058.09 - 11729.15 * (T / 273.16 - 1)) / r->molarMass; }
// The enthalpy is linear in T, so its slope is constant and the temperature is ignored; the
// parameter is there only to fit the record's member signature.
double simpleDdhVapdT(const PureGasCalculation* r, double) { return -11729.15 / 273.16 / r->molarMass; }
double simpleDhSubl(const PureGasCalculation* r, double T) { return (51650 - 1150 * (T / 273.16 - 1)) / r->molarMass; }
double simpleDdhSubldT(const PureGasCalculation* r, double) { return -1150 / 273.16 / r->molarMass; }
// Adapters to the member signature. They ignore the record and read the WATER row, so they may be
// installed on a water record only.
double waterRhoL(const PureGasCalculation*, double T) { return XTR_rhoL(kWaterRow, T); }
double waterDrhoLdT(const PureGasCalculation*, double T) { return XTR_rhoLDer(kWaterRow, 1, T); }

// Water: detailed variant ---------------------------------------------------------

// Sublimation pressure and saturation pressure over liquid (published IAPWS
// equations) and their T-derivatives.
double sublimationPressure(const PureGasCalculation* r, double T) {
    // At theta = 1 the three coefficients cancel (27.3203819 - 21.2144006 - 6.1059813 = 0) and the
    // result is p_triple.
    const double theta = T / r->T_triple;
    return r->p_triple * std::exp((-21.2144006 * std::pow(theta, 0.0033333333333333335) +
                                   27.3203819 * std::pow(theta, 1.2066666666666668) -
                                   6.1059813 * std::pow(theta, 1.7033333333333334)) /
                                  theta);
}
// p must be sublimationPressure(r, T) at the same T, since the result is p times the derivative of
// ln p. Each constant is a coefficient of the pressure equation times its exponent less one, for
// example 21.2144006 * 0.99666667 = 21.14368593, so the two functions have to be changed together.
double sublimationPressureDer(const PureGasCalculation* r, double T, double p) {
    const double Tt = r->T_triple, theta = T / Tt;
    return p * (21.14368593 * Tt + 5.64621226 * T * std::pow(theta, 0.20333333333333334) -
                4.29454018 * T * std::pow(theta, 0.7)) /
           (T * Tt * std::pow(theta, 0.9966666666666667));
}
double liquidSaturationPressure(const PureGasCalculation* r, double T) {
    // T must not exceed T_crit: a negative tau would make the fractional powers NaN. The callers
    // in this file return before that point.
    const double tau = 1 - T / r->T_crit;
    return r->p_crit * std::exp(r->T_crit / T *
                                (-7.85951783 * tau + 1.84408259 * std::pow(tau, 1.5) - 11.7866497 * std::pow(tau, 3) +
                                 22.6807411 * std::pow(tau, 3.5) - 15.9618719 * std::pow(tau, 4) +
                                 1.80122502 * std::pow(tau, 7.5)));
}
// p must be liquidSaturationPressure(r, T). Its logarithm supplies the undifferentiated
// polynomial, as ln(p / p_crit) = T_crit / T * f(tau), which leaves -(p / T) * (ln(p / p_crit) +
// f'(tau)). The constants are those of f times their exponents, for example 1.5 * 1.84408259 =
// 2.766123885.
double liquidSaturationPressureDer(const PureGasCalculation* r, double T, double p) {
    if (T >= r->T_crit) return 0;
    const double tau = 1 - T / r->T_crit, st = std::sqrt(tau);
    return -(p / T) * (std::log(p / r->p_crit) - 7.85951783 + 2.766123885 * st +
                       tau * tau * (-35.3599491 + 79.38259384999999 * st - 63.8474876 * tau + 13.50918765 * std::pow(tau, 4.5)));
}

// Saturated-liquid density, its T-derivative, and the liquid enthalpy.
double detailedRhoL(double T) {
    // Fifth-degree polynomial in Horner form over a linear denominator. At 273.15 K the
    // denominator is 1 and the density about 999.8 kg/m3. The denominator reaches zero near 211.4
    // K, so the fit is usable only well above that.
    const double num = -2403.360201 + T * (-1.40758895 + T * (0.1068287657 + T * (-0.0002914492351 + T * (3.73497936e-07 + T * -2.1203787e-10))));
    return num / (-3.424442728 + 0.01619785 * T);
}
// Quotient rule on detailedRhoL; the numerator and denominator are repeated here and must keep the
// same coefficients.
double detailedDrhoLdT(double T) {
    const double num = -2403.360201 + T * (-1.40758895 + T * (0.1068287657 + T * (-0.0002914492351 + T * (3.73497936e-07 + T * -2.1203787e-10))));
    const double dnum = -1.40758895 + T * (2 * 0.1068287657 + T * (-3 * 0.0002914492351 + T * (4 * 3.73497936e-07 + T * 5 * -2.1203787e-10)));
    const double den = -3.424442728 + 0.01619785 * T;
    return (dnum * den - num * 0.01619785) / (den * den);
}
// The fits are in kJ/kg, hence the factor 1000. The value at 273.15 K is about -43 J/kg rather
// than 0; detailedDhVap works with the difference from that temperature, so this constant drops
// out.
double detailedHL(double T) {
    if (T < 373.15)
        return 1000 * (-1141.138 + T * (4.1930463 + T * (-8.134865e-05 + T * (1.451133e-07 + T * -1.00523e-10))) -
                       0.563473 * std::pow(10.0, -0.036 * (T - 273.15)));
    double h = 1000 * (-1141.837121 + T * (4.194325677 + T * (-6.908894163e-05 + T * (1.05555302e-07 + T * -7.111382234e-11))));
    // The extra term starts at 403.128 K with value and slope 0, so it joins smoothly. The
    // condition also keeps the base of the fractional power from being negative.
    if (T >= 403.128) h -= 1000 * 6.059e-07 * std::pow(T - 403.128, 3.1);
    return h;
}
// Derivative of detailedHL branch by branch; the limits 373.15 and 403.128 must be the same in
// both functions.
double detailedDhLdT(double T) {
    if (T < 373.15)
        return 1000 * (4.1930463 + T * (2 * -8.134865e-05 + T * (3 * 1.451133e-07 + T * 4 * -1.00523e-10)) +
                       0.563473 * 0.036 * std::log(10.0) * std::pow(10.0, -0.036 * (T - 273.15)));
    double d = 1000 * (4.194325677 + T * (2 * -6.908894163e-05 + T * (3 * 1.05555302e-07 + T * 4 * -7.111382234e-11)));
    if (T >= 403.128) d -= 1000 * 6.059e-07 * 3.1 * std::pow(T - 403.128, 2.1);
    return d;
}
// Specific enthalpy of ice in kJ/kg, without the small pressure term that detailedDhSubl adds. At
// 273.15 K it is about -333.43.
double P4(double T) { return -647.595 + T * (0.274292 + T * (0.002910583 + T * 1.083437e-06)); }
double dP4dT(double T) { return 0.274292 + T * (2 * 0.002910583 + T * 3 * 1.083437e-06); }

// Gas enthalpy without the reference offset.
double gasEnthalpyNoOffset(const PureGasCalculation* r, double T) {
    // The installed member tells which fit the record uses. The XTR enthalpy includes h_offset, so
    // it is integrated again with offset 0; a later change of reference state then cannot shift
    // the enthalpies of vaporization and sublimation.
    if (r->specificEnthalpy == XTR_specificEnthalpy_G)
        return Vedur::poly::relativeInt(coef(r->index, XTR_BLOCK_CP_GAS), Fixed<8>{}, T, Tc(r->index), 0.0);
    return r->specificEnthalpy(r, T);  // the REFPROP fit carries no offset
}

// Starts from the value at kT0 and adds the changes of the gas enthalpy, the liquid enthalpy and
// the term T * v * dp/dT since then. parameters[2], [1] and [0] hold those three at kT0, so each
// bracket is 0 there and the result is kDhVapT0. The constructor must have filled them first.
double detailedDhVap(const PureGasCalculation* r, double T) {
    const double vl = 1 / detailedRhoL(T);
    return kDhVapT0 + (gasEnthalpyNoOffset(r, T) - r->parameters[2]) - (detailedHL(T) - r->parameters[1]) -
           (T * vl * PGI_XTR_DetailedWater_dvapourPressuredTLiq(r, T) - r->parameters[0]);
}
double detailedDdhVapdT(const PureGasCalculation* r, double T) {
    const double vl = 1 / detailedRhoL(T);
    const double dp = PGI_XTR_DetailedWater_dvapourPressuredTLiq(r, T);
    // Forward difference of dp/dT with a step of 0.001 K, which is why the factor is 1000.
    const double d2p = 1000 * (PGI_XTR_DetailedWater_dvapourPressuredTLiq(r, T + 0.001) - dp);
    // Gas heat capacity less the T-derivatives of the liquid terms. The last part is the product
    // rule on T * v * dp/dT, with dv/dT written as -v * v * drho/dT.
    return r->specificIsobaricHeatCapacity(r, T) -
           (detailedDhLdT(T) + vl * (T * d2p + dp * (1 - T * vl * detailedDrhoLdT(T))));
}
// Same starting point as detailedDhVap, but the ice enthalpy is subtracted directly, so
// parameters[0] and [1] are not needed. At 273.15 K the gas bracket is 0 and the result is about
// 2500938 + 333430 = 2834368 J/kg.
double detailedDhSubl(const PureGasCalculation* r, double T) {
    return kDhVapT0 + (gasEnthalpyNoOffset(r, T) - r->parameters[2]) -
           (1000 * P4(T) + 1.07e-6 * PGI_XTR_DetailedWater_vaporPressure(r, T));
}
// Term-by-term derivative of detailedDhSubl, so both must use the same ice fit and the same factor
// 1.07e-6.
double detailedDdhSubldT(const PureGasCalculation* r, double T) {
    return r->specificIsobaricHeatCapacity(r, T) - 1000 * dP4dT(T) - 1.07e-6 * PGI_XTR_DetailedWater_dVaporPressuredT(r, T);
}
double detailedRhoLMember(const PureGasCalculation*, double T) { return detailedRhoL(T); }
double detailedDrhoLdTMember(const PureGasCalculation*, double T) { return detailedDrhoLdT(T); }
// Ice: the correlation gives the specific volume in m3/kg; the members
// return the density.
double iceVolume(double T) { return 0.001070003 - 2.49936e-8 * T + 3.71611e-10 * T * T; }
// At 273.15 K the volume is about 0.0010909 m3/kg, which gives about 916.7 kg/m3. The derivative
// below follows as -v' / (v * v).
double iceDensity(const PureGasCalculation*, double T) { return 1 / iceVolume(T); }
double iceDensityDer(const PureGasCalculation*, double T) {
    const double v = iceVolume(T);
    return -(-2.49936e-8 + 2 * 3.71611e-10 * T) / (v * v);
}

}  // namespace

// Gas functions ---------------------------------------------------------------------

double XTR_specificIsobaricHeatCapacity_G(const PureGasCalculation* r, double T) {
    // Heat capacity, its derivatives, the enthalpy and the entropy all read this one coefficient
    // block with T_crit as the reference temperature, so block, coefficient count and reference
    // have to be changed in all of them together.
    return Vedur::poly::relativeValue(coef(r->index, XTR_BLOCK_CP_GAS), Fixed<8>{}, T, Tc(r->index));
}
double XTR_der1_specificIsobaricHeatCapacity_G(const PureGasCalculation* r, double T) {
    return Vedur::poly::relativeDer(coef(r->index, XTR_BLOCK_CP_GAS), Fixed<8>{}, 1, T, Tc(r->index));
}
double XTR_der2_specificIsobaricHeatCapacity_G(const PureGasCalculation* r, double T) {
    return Vedur::poly::relativeDer(coef(r->index, XTR_BLOCK_CP_GAS), Fixed<8>{}, 2, T, Tc(r->index));
}
double XTR_specificEnthalpy_G(const PureGasCalculation* r, double T) {
    // The offset kept in the record is passed into the integral, so a new reference state takes
    // effect without touching the coefficients.
    return Vedur::poly::relativeInt(coef(r->index, XTR_BLOCK_CP_GAS), Fixed<8>{}, T, Tc(r->index), r->h_offset);
}
double XTR_specificEntropy_G(const PureGasCalculation* r, double p, double T) {
    // The integral of cp/T supplies the temperature part. The pressure term is subtracted, so
    // entropy falls as p rises, and at 1e5 Pa only the integral and its offset remain.
    return Vedur::poly::relativeIntDivX(coef(r->index, XTR_BLOCK_CP_GAS), Fixed<8>{}, T, Tc(r->index), r->s_offset) -
           logPressureTerm(r, p);
}
double XTR_thermalConductivity_G(const PureGasCalculation* r, double T) {
    // Conductivity and viscosity depend on T alone; no pressure enters.
    return Vedur::poly::xtrValue(coef(r->index, XTR_BLOCK_LAMBDA_GAS), Fixed<6>{}, T, Tc(r->index));
}
double XTR_dynamicViscosity_G(const PureGasCalculation* r, double T) {
    return Vedur::poly::xtrValue(coef(r->index, XTR_BLOCK_ETA_GAS), Fixed<6>{}, T, Tc(r->index));
}

// Ideal-gas fits ----------------------------------------------------------------------

double REFPROPCPPModel_cp(const PureGasCalculation* r, double T) { return refpropR(r) * refpropHCp(r->index, T).cp; }
double REFPROPCPPModel_h(const PureGasCalculation* r, double T) { return refpropR(r) * refpropHCp(r->index, T).h; }
double REFPROPCPPModel_s(const PureGasCalculation* r, double p, double T) {
    const int row = r->index, np = REFPROPCPPModel_n_pol[row], ne = REFPROPCPPModel_n_exp[row];
    const double tau = T / REFPROPCPPModel_T_red[row];
    const double* n = REFPROPCPPModel_n[row];
    const double* a = REFPROPCPPModel_a[row];
    double s = 0;
    // The integral of a * tau^n / T is a * tau^n / n, which has no value at n = 0. A constant term
    // therefore contributes a * ln T instead.
    for (int i = 0; i < np; ++i) s += n[i] == 0 ? a[i] * std::log(T) : a[i] * std::pow(tau, n[i]) / n[i];
    for (int i = np; i < np + ne; ++i) s += a[i] * einsteinS(n[i] / tau);
    return refpropR(r) * s - logPressureTerm(r, p);
}
void REFPROPCPPModel_h_cp(double* h, double* cp, const PureGasCalculation* r, double T) {
    // One pass over the terms serves both results, where separate calls of the two members would
    // run the loops twice.
    const RefpropSums sums = refpropHCp(r->index, T);
    *h = refpropR(r) * sums.h;
    *cp = refpropR(r) * sums.cp;
}

double PGI_XTR_s0_ref(const PureGasCalculation* r, double T) {
    // The species is looked up by name on each call; a negative id means it is unknown and gives
    // PGI_UNSET instead of an entropy.
    const int id = NASA_mediumID(SKS[r->index].nasaSpecies);
    return id < 0 ? PGI_UNSET : NASATable::specificEntropy(id, T);
}

void PGI_XTR_temperatureDependentProperties_T(double* h, double* cp, const PureGasCalculation* r, double T) {
    *cp = r->specificIsobaricHeatCapacity(r, T);
    *h = r->specificEnthalpy(r, T);
}

namespace {
void xtrDcpdT(double* dcpdT, const PureGasCalculation* r, double T) { *dcpdT = XTR_der1_specificIsobaricHeatCapacity_G(r, T); }
}  // namespace

GasInfoStruct* Gas_XTR_getInfoStruct(GasInfoStruct* out, const PureGasCalculation* r) {
    if (!out) return out;
    const XTRRow& row = rowOf(r->index);
    *out = GasInfoStruct{};
    GasInfoStruct_setText(out->name, sizeof out->name, row.name);
    GasInfoStruct_setText(out->description, sizeof out->description,
                          "VedurXTR for properties with eXtended Temperature Range (XTR)");
    GasInfoStruct_setText(out->literature, sizeof out->literature,
                          "The data set's coefficient fits are unpublished. The rows other than WATER were refitted "
                          "by this library to the equation of state the remark names; WATER keeps its original "
                          "coefficient blocks.");
    GasInfoStruct_setText(out->shortName, sizeof out->shortName, row.displayName);
    const std::string remark =
        (r->index == kWaterRow ? std::string("Fitted by the data set's authors to REFPROP dew-line data; equation of "
                                             "state: ")
                               : std::string("Refitted by this library to the ideal gas, dilute gas and saturated "
                                             "liquid of the reference equation of state: ")) +
        row.reference;
    GasInfoStruct_setText(out->remark, sizeof out->remark, remark.c_str());
    out->T_min = r->T_min;
    out->T_max = r->T_max;
    // Intersects the data ranges of the gas blocks, starting from limits that any real range
    // replaces. Blocks covering 200 to 1000, 250 to 1500 and 180 to 900 K would give 250 to 900 K.
    // T_min and T_max above are the validity limits instead.
    double lo = -1e300, hi = 1e300;
    for (int b = XTR_BLOCK_CP_GAS; b <= XTR_BLOCK_ETA_GAS; ++b) {
        lo = std::max(lo, row.block[b].T_minData);
        hi = std::min(hi, row.block[b].T_maxData);
    }
    out->T_min_data = lo;
    out->T_max_data = hi;
    return out;
}

// Water saturation ----------------------------------------------------------------------

double PGI_XTR_Water_vaporPressure(const PureGasCalculation* r, double T) { return simplePressure(r, T); }
double PGI_XTR_Water_dVaporPressuredT(const PureGasCalculation* r, double T) { return simplePressureDer(r, T); }

double PGI_XTR_DetailedWater_vaporPressure(const PureGasCalculation* r, double T) {
    // This test has to come first, because the liquid equation is not defined above T_crit. At
    // T_triple itself the liquid equation is used.
    if (T >= r->T_crit) return r->p_crit;
    return T < r->T_triple ? sublimationPressure(r, T) : liquidSaturationPressure(r, T);
}
double PGI_XTR_DetailedWater_dVaporPressuredT(const PureGasCalculation* r, double T) {
    // The critical limit is not tested here because the liquid function already returns 0 from
    // T_crit on.
    if (T >= r->T_triple) return PGI_XTR_DetailedWater_dvapourPressuredTLiq(r, T);
    return sublimationPressureDer(r, T, sublimationPressure(r, T));
}
// The derivative of the saturation pressure over liquid, also below the
// triple point (supercooled liquid); 0 at and above the critical point.
double PGI_XTR_DetailedWater_dvapourPressuredTLiq(const PureGasCalculation* r, double T) {
    if (T >= r->T_crit) return 0;
    return liquidSaturationPressureDer(r, T, liquidSaturationPressure(r, T));
}

void PGI_XTR_condensationProperties_T(double* p_sat, double* dp_satdT, double* dh_vap, double* dh_subl,
                                      double* ddh_vapdT, double* ddh_subldT, double T, const PureGasCalculation* r) {
    *dh_vap = r->enthalpyOfVaporization(r, T);
    *dh_subl = r->enthalpyOfDesublimation(r, T);
    *ddh_vapdT = r->dEnthalpyOfVaporizationdT(r, T);
    *ddh_subldT = r->dEnthalpyOfDesublimationdT(r, T);
    *p_sat = simplePressure(r, T);
    *dp_satdT = simplePressureDer(r, T);
}

void PGI_XTR_Detailed_condensationProperties_T(double* p_sat, double* dp_satdT, double* dh_vap, double* dh_subl,
                                               double* ddh_vapdT, double* ddh_subldT, double T,
                                               const PureGasCalculation* r) {
    *dh_vap = r->enthalpyOfVaporization(r, T);
    *dh_subl = r->enthalpyOfDesublimation(r, T);
    *ddh_vapdT = r->dEnthalpyOfVaporizationdT(r, T);
    *ddh_subldT = r->dEnthalpyOfDesublimationdT(r, T);
    *p_sat = PGI_XTR_DetailedWater_vaporPressure(r, T);
    *dp_satdT = PGI_XTR_DetailedWater_dVaporPressuredT(r, T);
}

// Water with the liquid model of the liquid subsystem ----------------------------------

namespace {
// Temperature clamped into the liquid's range, then into the gas's.
double liquidModelTemperature(const PureGasCalculation* r, double T) {
    const PureLiquidCalculation* l = r->liquidModel;
    // Both upper limits are applied before both lower ones. With a liquid from 274 to 600 K and a
    // gas from 200 to 1500 K, 800 becomes 600 and 250 becomes 274. If the ranges did not overlap,
    // the larger lower limit would win.
    T = std::min(T, l->T_max);
    T = std::min(T, r->T_max);
    T = std::max(T, l->T_min);
    return std::max(T, r->T_min);
}
// The liquid's h includes its offset; taking it out makes the result independent of the liquid's
// reference state.
double liquidEnthalpyNoOffset(const PureLiquidCalculation* l, double T) { return l->h(l, T) - l->hOffset; }
}  // namespace

double PGI_XTR_LiquidModelWater_specificEnthalpyOfEvaporation(const PureGasCalculation* r, double T) {
    // Gas and liquid are evaluated at the same clamped temperature, so outside the common range
    // the result stays at its value on the limit.
    const double t = liquidModelTemperature(r, T);
    return gasEnthalpyNoOffset(r, t) - liquidEnthalpyNoOffset(r->liquidModel, t) + r->parameters[4];
}

double PGI_XTR_LiquidModelWater_dspecificEnthalpyOfEvaporationdT(const PureGasCalculation* r, double T) {
    const PureLiquidCalculation* l = r->liquidModel;
    // Outside either range the clamped enthalpy is constant, so its slope is 0. Inside,
    // parameters[4] drops out and the difference of the heat capacities remains.
    if (T < l->T_min || T > l->T_max || T < r->T_min || T > r->T_max) return 0;
    return r->specificIsobaricHeatCapacity(r, T) - l->cp(l, T);
}

void PGI_XTR_SetReferenceState(int state, PureGasCalculation* r, const CallbackFunctions* callbacks) {
    if (PureLiquidCalculation* l = r->liquidModel) {
        // The liquid may bring its own routine; the general one is the fallback. Records without a
        // liquid model go straight to the gas.
        if (l->SetReferenceState)
            l->SetReferenceState(state, l, callbacks);
        else
            PLI_SetReferenceState(state, l, callbacks);
    }
    PGI_SetReferenceState(state, r, callbacks);
}

void PGI_XTR_Destructor(PureGasCalculation* r) {
    PureLiquidCalculation_Release(r->liquidModel);
    // Cleared so that the record keeps no pointer to a liquid it has given up.
    r->liquidModel = nullptr;
}

// The gas enthalpy member must be final before this call, because parameters[4] is computed with
// it. Choosing another ideal-gas fit afterwards would leave that constant belonging to the old
// fit.
void PGI_XTR_useLiquidModel(PureGasCalculation* r, PureLiquidCalculation* liquid) {
    r->liquidModel = liquid;
    r->T_freeze = 273.15;
    r->condensationKind = PGI_CAN_CONDENSE;
    // The enthalpy of vaporization of the table at 273.15 K; elsewhere the
    // difference of the gas and liquid enthalpies.
    const double T0 = 273.15;
    // The constant closes the gap between the table and the raw difference: with a table value of
    // 2500000 and a raw difference of 1900000 it would be 600000, which the enthalpy function adds
    // at each T.
    r->parameters[4] = XTR_specificEnthalpyOfEvaporation_L(liquid, T0) -
                       (gasEnthalpyNoOffset(r, T0) - liquidEnthalpyNoOffset(liquid, T0));
    r->vaporPressure = PGI_XTR_Water_vaporPressure;
    r->dVaporPressuredT = PGI_XTR_Water_dVaporPressuredT;
    r->enthalpyOfVaporization = PGI_XTR_LiquidModelWater_specificEnthalpyOfEvaporation;
    r->dEnthalpyOfVaporizationdT = PGI_XTR_LiquidModelWater_dspecificEnthalpyOfEvaporationdT;
    // The liquid model changes only vaporization; sublimation, saturation pressure and liquid
    // density stay those of the simple variant.
    r->enthalpyOfDesublimation = simpleDhSubl;
    r->dEnthalpyOfDesublimationdT = simpleDdhSubldT;
    r->densityLiquid = waterRhoL;
    r->ddensityLiquiddT = waterDrhoLdT;
    r->condensationProperties_T = PGI_XTR_condensationProperties_T;
    r->Destructor = PGI_XTR_Destructor;
    r->SetReferenceState = PGI_XTR_SetReferenceState;
}

// Construction ---------------------------------------------------------------------------

namespace {
// The liquid model of WATER, built by the liquid media and handed over by
// the model services of the framework; null after a message when it cannot be
// built.
PureLiquidCalculation* waterLiquidModel(const char* options, const CallbackFunctions* callbacks) {
    const auto condensateLiquid = Vedur::modelServices().condensateLiquid;
    // The service may not be registered; that case ends in the same error branch as a failed
    // build.
    PureLiquidCalculation* liquid =
        condensateLiquid ? condensateLiquid("VOVODEZO", "WATER", options, false, callbacks) : nullptr;
    // h and cp are required because the evaporation functions call them without a test, and the
    // row must be WATER to match the gas. A liquid that fails is released here, since the caller
    // receives only null.
    if (!liquid || !liquid->h || !liquid->cp || liquid->index != kWaterRow) {
        PureLiquidCalculation_Release(liquid);
        terrInstanceClassID_c(callbacks, 2, callbacks ? callbacks->instanceName : nullptr, kConstructor, -2,
                              "USELIQUIDMODEL: the liquid model of VOVODEZO.WATER cannot be built; no gas is "
                              "built.\n");
        return nullptr;
    }
    return liquid;
}
}  // namespace

PureGasCalculation* PGI_XTR_Constructor(const char* medium, const char* options, const CallbackFunctions* callbacks) {
    int i = -1;
    // A null medium skips the loop and ends as an unknown name. If a name occurred twice, the last
    // row would be taken.
    for (int k = 0; medium && k < XTR_NumberOfMediums; ++k)
        if (std::strcmp(SKS[k].name, medium) == 0) i = k;
    if (i < 0) return nullptr;
    if (!XTR_rowHasBlocks(i)) {
        terrClass_c(kConstructor, "The XTR coefficient data of %s are not available.\n", SKS[i].name);
        return nullptr;
    }
    const std::string opt = options ? options : "";
    const bool water = i == kWaterRow;
    // The option word counts only for WATER; with other rows it has no effect.
    const bool useLiquidModel = water && opt.find("USELIQUIDMODEL") != std::string::npos;
    PureLiquidCalculation* liquid = nullptr;
    // The liquid is built before the record, so a failure here leaves no record to undo.
    if (useLiquidModel && !(liquid = waterLiquidModel(options, callbacks))) return nullptr;
    PureGasCalculation* r = PureGasCalculation_BaseConstructor();
    if (!r) {
        // The liquid does not belong to a record yet, so it has to be released here.
        PureLiquidCalculation_Release(liquid);
        return nullptr;
    }
    const XTRRow& row = SKS[i];
    r->index = i;
    r->name = row.displayName;
    // The record is valid only where all three blocks are: the highest lower limit and the lowest
    // upper limit. Lower limits of 200, 250 and 180 K give 250 K.
    r->T_min = std::max({row.block[0].T_minValid, row.block[1].T_minValid, row.block[2].T_minValid});
    r->T_max = std::min({row.block[0].T_maxValid, row.block[1].T_maxValid, row.block[2].T_maxValid});
    r->h_formation = row.h_formation;
    r->molarMass = row.molarMass;
    r->gasConstant = PGI_GAS_CONSTANT / r->molarMass;
    r->acentricFactor = row.acentricFactor;
    r->T_crit = row.T_crit;
    r->p_crit = row.p_crit;
    r->T_triple = row.T_triple;
    r->p_triple = row.p_triple;
    r->condensationKind = PGI_IDEAL_GAS_ONLY;
    r->referenceState = 5;

    // USELIQUIDMODEL takes precedence: if both words are given, the detailed variant is not used.
    const bool detailed = water && !useLiquidModel && opt.find("IAPWSHYLANDWEXLER") != std::string::npos;
    if (water && !useLiquidModel) {
        r->T_freeze = 273.15;
        r->condensationKind = PGI_CAN_CONDENSE;
        if (detailed) {
            r->vaporPressure = PGI_XTR_DetailedWater_vaporPressure;
            r->dVaporPressuredT = PGI_XTR_DetailedWater_dVaporPressuredT;
            r->enthalpyOfVaporization = detailedDhVap;
            r->dEnthalpyOfVaporizationdT = detailedDdhVapdT;
            r->enthalpyOfDesublimation = detailedDhSubl;
            r->dEnthalpyOfDesublimationdT = detailedDdhSubldT;
            r->densityLiquid = detailedRhoLMember;
            r->ddensityLiquiddT = detailedDrhoLdTMember;
            r->densitySolid = iceDensity;
            r->ddensitySoliddT = iceDensityDer;
            r->condensationProperties_T = PGI_XTR_Detailed_condensationProperties_T;
        } else {
            r->vaporPressure = PGI_XTR_Water_vaporPressure;
            r->dVaporPressuredT = PGI_XTR_Water_dVaporPressuredT;
            r->enthalpyOfVaporization = simpleDhVap;
            r->dEnthalpyOfVaporizationdT = simpleDdhVapdT;
            r->enthalpyOfDesublimation = simpleDhSubl;
            r->dEnthalpyOfDesublimationdT = simpleDdhSubldT;
            r->densityLiquid = waterRhoL;
            r->ddensityLiquiddT = waterDrhoLdT;
            r->condensationProperties_T = PGI_XTR_condensationProperties_T;
        }
    }
    r->temperatureDependentProperties_T = PGI_XTR_temperatureDependentProperties_T;
    r->der_temperatureDependentProperties_T = xtrDcpdT;
    r->der_specificIsobaricHeatCapacity = XTR_der1_specificIsobaricHeatCapacity_G;
    PGI_setIdealGasKernels(r);
    // Assigned after the general kernels, so these members hold the XTR functions whatever that
    // call has set.
    r->specificIsobaricHeatCapacity = XTR_specificIsobaricHeatCapacity_G;
    r->specificEnthalpy = XTR_specificEnthalpy_G;
    r->specificEntropy = XTR_specificEntropy_G;
    r->thermalConductivity = XTR_thermalConductivity_G;
    r->dynamicViscosity = XTR_dynamicViscosity_G;
    r->s0_ref = PGI_XTR_s0_ref;
    // A row without ideal-gas fit terms (METHANE) keeps its own cp: the fit
    // would give cp = 0.
    bool refprop = row.block[XTR_BLOCK_CP_GAS].c[0] == 0 || opt.find("REFPROPCPPMODEL") != std::string::npos;
    // Applies whether the fit was requested by option or chosen because the row's first cp
    // coefficient is 0. Without terms, the record keeps the XTR functions and a message is given.
    if (refprop && REFPROPCPPModel_n_pol[i] + REFPROPCPPModel_n_exp[i] == 0) {
        terrInstanceClassID_c(callbacks, 1, callbacks ? callbacks->instanceName : nullptr, kConstructor, -2,
                              "REFPROPCPPMODEL is ignored for %s: the data set has no ideal-gas fit for it (its "
                              "heat capacity would be 0).\n",
                              row.name);
        refprop = false;
    }
    if (refprop) {
        // Heat capacity, enthalpy, entropy and the combined function are switched together, so
        // that they all come from the same fit.
        r->specificIsobaricHeatCapacity = REFPROPCPPModel_cp;
        r->specificEnthalpy = REFPROPCPPModel_h;
        r->specificEntropy = REFPROPCPPModel_s;
        r->temperatureDependentProperties_T = REFPROPCPPModel_h_cp;
    }
    // Comes after the choice of the ideal-gas fit, whose enthalpy it needs, and before the
    // reference state is set, so that the call below already goes through the member that moves
    // the liquid too. From here the record owns the liquid.
    if (useLiquidModel) PGI_XTR_useLiquidModel(r, liquid);
    r->SetReferenceState(5, r, callbacks);
    // Values at kT0 that detailedDhVap and detailedDhSubl subtract. They are taken once the
    // enthalpy member is final, and they do not depend on the reference state because the gas part
    // leaves the offset out.
    if (detailed) {
        r->parameters[0] = kT0 * PGI_XTR_DetailedWater_dvapourPressuredTLiq(r, kT0) / detailedRhoL(kT0);
        r->parameters[1] = detailedHL(kT0);
        r->parameters[2] = gasEnthalpyNoOffset(r, kT0);
    }
    r->getInfoStruct = Gas_XTR_getInfoStruct;
    return r;
}
