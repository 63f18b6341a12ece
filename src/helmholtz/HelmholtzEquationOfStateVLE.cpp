#include "helmholtz/HelmholtzEquationOfStateVLE.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "helmholtz/BroydenUserData.h"

namespace Vedur {
namespace Helmholtz {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool isCode(const AncillaryCoefficients* r, const char* code) {
    return r->BaseModel && std::strcmp(r->BaseModel, code) == 0;
}

// Number of coefficients an ancillary record holds.
int entriesOf(const AncillaryCoefficients* r) {
    if (!r->a || !r->p) return 0;
    return std::max(r->N1, 0) + std::max(r->N2, 0) + std::max(r->N3, 0);
}

// Saturated density or pressure from an ancillary record; the third
// character of the code selects the form and the exponent factor.
double ancillaryValue(const AncillaryCoefficients* r, double T, bool density, double fallback) {
    if (!r || r->N1 < 1 || !r->a || !r->p) return fallback;
    const char* code = r->BaseModel ? r->BaseModel : "";
    const char c = std::strlen(code) >= 3 ? code[2] : '\0';
    const double rootFactor = density ? 1.0 / 3.0 : 0.5;
    double f = 1;
    if (c >= '1' && c <= '8')
        f = (c - '0') % 2 == 1 ? 1 : rootFactor;
    else if (c <= '0')
        f = rootFactor;
    const double Tr = r->ReducingParameterForTemperature;
    const double theta = std::fabs(1 - T / Tr);
    double S = 0;
    for (int i = 0; i < r->N1; ++i) S += r->a[i] * std::pow(theta, f * r->p[i]);
    const double X = density ? r->ReducingParameterForDensity_SI : r->ReducingParameterForPressure_SI;
    switch (c) {
    case '1':
    case '2':
        return X * (1 + S);
    case '3':
    case '4':
        return X * std::exp(S);
    case '5':
    case '6':
        return X * std::exp(Tr * S / T);
    default:
        return X * S;
    }
}

// Sum of the three term groups of a melting or sublimation record: powers
// of theta (i < N1), of `shifted` (N1 <= i < N2) and of ln theta
// (max(N1, N2) <= i < N3); N2 and N3 are end indexes. Never reads past the
// record's coefficients.
double termSum(const AncillaryCoefficients* r, double theta, double shifted) {
    const int entries = entriesOf(r);
    const int n1 = std::min(std::max(r->N1, 0), entries);
    double S = 0;
    for (int i = 0; i < n1; ++i) S += r->a[i] * std::pow(theta, r->p[i]);
    for (int i = n1; i < std::min(r->N2, entries); ++i) S += r->a[i] * std::pow(shifted, r->p[i]);
    const double lnTheta = std::log(theta);
    for (int i = std::max(n1, r->N2); i < std::min(r->N3, entries); ++i) S += r->a[i] * std::pow(lnTheta, r->p[i]);
    return S;
}

}  // namespace

HelmholtzEquationOfStateVLE::HelmholtzEquationOfStateVLE(const std::string& mediumName, const std::string& eosName,
                                                         bool recalculate, int nSat,
                                                         const CallbackFunctions* callbacks)
    : HelmholtzEquationOfState(mediumName, eosName, recalculate, nSat, callbacks) {
    InitializeHelmholtzSaturation();
}

HelmholtzEquationOfStateVLE::~HelmholtzEquationOfStateVLE() = default;

void HelmholtzEquationOfStateVLE::InitializeHelmholtzSaturation() {
    broyden_ = std::make_unique<CBroyden<HelmholtzEquationOfStateVLE, 2>>(
        2, &HelmholtzEquationOfStateVLE::OAE, &HelmholtzEquationOfStateVLE::JacobiMatrix, nullptr, 1e-11, 1e-11,
        this);
    setupCNewton2Solver(&newton_, &HelmholtzEquationOfStateVLE::newtonResidualFunction, 1e-10, 1e-8);
}

double HelmholtzEquationOfStateVLE::pressure(double d, double T) const {
    double p = kNaN;
    getState(d, T, &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return p;
}

// ---------------------------------------------------------------- density at (T, p)

void HelmholtzEquationOfStateVLE::newtonResidualFunction(double d, void* data, double* p, double* dp_dd) {
    const DensitySearch& search = *static_cast<const DensitySearch*>(data);
    const double T = search.T;
    // A non-positive density or temperature has no state: the residual is
    // not a number, so the search never accepts it.
    if (!(d > 0) || !(T > 0)) {
        *p = *dp_dd = kNaN;
        return;
    }
    const double p0 = search.eos->pressure(d, T);
    double step = 1e-11, slope = kNaN;
    for (int i = 0; i < 8; ++i) {
        const double d1 = d * (1 + step);
        slope = (search.eos->pressure(d1, T) - p0) / (d1 - d);
        if (slope != 0 && !std::isnan(slope)) break;
        step *= 10;
    }
    *p = p0;
    *dp_dd = slope;
}

int HelmholtzEquationOfStateVLE::rho(double T, double p, double& d) {
    if (!valid() || !(T > 0) || !(d > 0)) return 0;
    const double Tc = coefficients.CriticalTemperatureCalc_SI;
    const double start = d;
    // Far above the critical temperature the two bounds change places (the
    // lower one above the start from Tc + 15 K, the upper one below it from
    // Tc + 40 K); they are taken in order so that they still bracket.
    const double a = start * (1 - (Tc - T + 15) / (5 * Tc));
    const double b = start * (1 + (Tc - T + 40) / (3 * Tc));
    const double lower = std::min(a, b), upper = std::max(a, b);
    DensitySearch search{T, this};
    return GetRoot2(&newton_, &search, &d, p, lower, upper, start);
}

// ---------------------------------------------------------------- phase equilibrium

const HelmholtzEquationOfStateVLE::PhasePair& HelmholtzEquationOfStateVLE::phasePair(double T, double liquid,
                                                                                      double vapour) {
    if (T != lastPair_.T || liquid != lastPair_.liquid || vapour != lastPair_.vapour) {
        const EquationOfStateCoefficients& set = *coefficients.SelectedEOS;
        const double tau = set.ReducingParameterForTemperature / T;
        lastPair_.L = residualPart(liquid / set.ReducingParameterForDensity_SI, tau);
        lastPair_.V = residualPart(vapour / set.ReducingParameterForDensity_SI, tau);
        lastPair_.T = T;
        lastPair_.liquid = liquid;
        lastPair_.vapour = vapour;
    }
    return lastPair_;
}

void HelmholtzEquationOfStateVLE::OAE(void* data, double* x, double* f) {
    const double T = static_cast<BroydenUserData*>(data)->T;
    // Iterates outside the physical region are never solutions.
    if (!(T > 0) || !(x[1] > 0) || !(x[2] > 0)) {
        f[1] = f[2] = kNaN;
        return;
    }
    const double rhor = coefficients.SelectedEOS->ReducingParameterForDensity_SI;
    const double dl = x[1] / rhor, dv = x[2] / rhor;
    const PhasePair& pair = phasePair(T, x[1], x[2]);
    const double Pv = dv * (1 + dv * pair.V.a_delta);
    f[1] = Pv - dl * (1 + dl * pair.L.a_delta);  // equal pressure
    f[2] = Pv * (1 / dv - 1 / dl) - std::log(dl / dv) - pair.L.a + pair.V.a;  // equal Gibbs energy
}

void HelmholtzEquationOfStateVLE::JacobiMatrix(void* data, double* x, double* /*f*/, double** J) {
    const double T = static_cast<BroydenUserData*>(data)->T;
    if (!(T > 0) || !(x[1] > 0) || !(x[2] > 0)) return;
    const double rhor = coefficients.SelectedEOS->ReducingParameterForDensity_SI;
    const double dl = x[1] / rhor, dv = x[2] / rhor;
    const PhasePair& pair = phasePair(T, x[1], x[2]);
    const FreeEnergyPart& L = pair.L;
    const FreeEnergyPart& V = pair.V;
    J[1][1] = (-1 - 2 * dl * L.a_delta - dl * dl * L.a_deltadelta) / rhor;
    J[1][2] = (1 + 2 * dv * V.a_delta + dv * dv * V.a_deltadelta) / rhor;
    J[2][1] = ((1 + dv * V.a_delta) * dv / (dl * dl) - 1 / dl - L.a_delta) / rhor;
    J[2][2] = (1 / dv - 1 / dl + (2 - 2 * dv / dl) * V.a_delta + dv * (1 - dv / dl) * V.a_deltadelta) / rhor;
}

bool HelmholtzEquationOfStateVLE::coexisting(double T, double liquid, double vapour) {
    // Two phases in equilibrium: the liquid is the denser one and both lie on
    // mechanically stable branches (dp/drho > 0). Near the critical point the
    // solve can also end on two close densities inside the unstable region.
    if (!(liquid > vapour)) return false;
    const PhasePair& pair = phasePair(T, liquid, vapour);
    const double rhor = coefficients.SelectedEOS->ReducingParameterForDensity_SI;
    const double dl = liquid / rhor, dv = vapour / rhor;
    const double Yl = 1 + 2 * dl * pair.L.a_delta + dl * dl * pair.L.a_deltadelta;
    const double Yv = 1 + 2 * dv * pair.V.a_delta + dv * dv * pair.V.a_deltadelta;
    return Yl > 0 && Yv > 0;
}

bool HelmholtzEquationOfStateVLE::CalculateSaturationProperties(double T, StatePointData* bubble,
                                                                StatePointData* dew) {
    bubble->T = dew->T = T;
    if (!valid()) return false;
    double liquid = bubble->d, vapour = dew->d;
    const AncillaryEquations* ancillaries = coefficients.Ancillaries;
    const bool pseudoPure = coefficients.PseudoPureFluid;
    // A start density that is not positive is no start density.
    if (!(liquid > 0) || !(vapour > 0) || pseudoPure) {
        if (ancillaries && ancillaries->BubbleDensity && ancillaries->BubbleDensity->N1 != 0) {
            liquid = BubbleDensity(T);
            vapour = DewDensity(T);
        }
    }
    bool ok = true;
    if (!pseudoPure) {
        BroydenUserData data;
        data.T = T;
        double x[2] = {liquid, vapour};
        const int status = broyden_->GetRoot(&data, x);
        liquid = x[0];
        vapour = x[1];
        ok = status == 0 && std::fabs(liquid - vapour) > 1e-6 && coexisting(T, liquid, vapour);
    } else {
        // The saturation lines of a pseudo-pure fluid are its dew- and
        // bubble-pressure equations; the densities belong to those pressures.
        const AncillaryCoefficients* dewPressure = ancillaries ? ancillaries->VaporPressure : nullptr;
        const AncillaryCoefficients* bubblePressure = ancillaries ? ancillaries->LiquidPressure : nullptr;
        if (dewPressure && dewPressure->N1 != 0 && bubblePressure && bubblePressure->N1 != 0) {
            // The lines are not extrapolated further than 15 K below the
            // range of their equations.
            const double Tmin = std::max(dewPressure->TemperatureMin, bubblePressure->TemperatureMin);
            if (Tmin > 0 && T < Tmin - 15) return false;
            const double pBubble = LiquidPressure(T), pDew = VaporPressure(T);
            bool liquidSolved = rho(T, pBubble, liquid) == 1;
            bool vapourSolved = rho(T, pDew, vapour) == 1;
            // A start from which the search cannot reach the line (without
            // density ancillaries the callers fall back to 1700 and 0.001
            // kg/m3) is replaced once: by the liquid at the triple point and
            // by the ideal gas.
            double retry = coefficients.SelectedEOS->TripleDensity_SI;
            if (!liquidSolved && retry > 0 && rho(T, pBubble, retry) == 1) {
                liquid = retry;
                liquidSolved = true;
            }
            retry = pDew / (coefficients.SpecificGasConstant * T);
            if (!vapourSolved && rho(T, pDew, retry) == 1) {
                vapour = retry;
                vapourSolved = true;
            }
            ok = liquidSolved && vapourSolved;
        }
    }
    bubble->d = liquid;
    dew->d = vapour;
    if (!(liquid > 0) || !(vapour > 0) || !(T > 0)) return false;
    for (StatePointData* st : {bubble, dew})
        getState(st->d, T, &st->p, &st->h, &st->s, &st->cp, &st->beta, &st->kappa, nullptr, nullptr, nullptr,
                 nullptr, &st->cp0R, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // A pure fluid has one saturation pressure, the vapour's: the liquid's
    // pressure at its density is ill-conditioned where the saturation
    // pressure is small against d R T (near the triple point of ethanol it
    // is off by per cents).
    if (!pseudoPure) bubble->p = dew->p;
    bubble->dpdT = dew->dpdT = (dew->s - bubble->s) / (1 / vapour - 1 / liquid);
    return ok;
}

// ---------------------------------------------------------------- ancillary equations

double HelmholtzEquationOfStateVLE::ancillary(AncillaryCoefficients* AncillaryEquations::*slot, double T,
                                              bool density, double fallback) const {
    const AncillaryEquations* a = coefficients.Ancillaries;
    return ancillaryValue(a ? a->*slot : nullptr, T, density, fallback);
}

double HelmholtzEquationOfStateVLE::BubbleDensity(double T) const {
    return ancillary(&AncillaryEquations::BubbleDensity, T, true, 1700);
}
double HelmholtzEquationOfStateVLE::DewDensity(double T) const {
    return ancillary(&AncillaryEquations::DewDensity, T, true, 0.001);
}
double HelmholtzEquationOfStateVLE::VaporPressure(double T) const {
    return ancillary(&AncillaryEquations::VaporPressure, T, false, 0.001);
}
double HelmholtzEquationOfStateVLE::LiquidPressure(double T) const {
    return ancillary(&AncillaryEquations::LiquidPressure, T, false, 0.001);
}

double HelmholtzEquationOfStateVLE::MeltingPressure(double T) const {
    const AncillaryEquations* ancillaries = coefficients.Ancillaries;
    const AncillaryCoefficients* r = ancillaries ? ancillaries->MeltingPressure : nullptr;
    if (!r) return -1;
    if (isCode(r, "MLW")) {
        double pHigh, pIh;
        MeltingPressure_Water(T, pHigh, pIh);
        return 1000 * pHigh;
    }
    const double pr = r->ReducingParameterForPressure_SI;
    if (isCode(r, "MLP")) {
        // Two branches of the form p_r (a + b T^e), split at 22 K.
        if (entriesOf(r) < 4) return -1;
        return T > 22 ? pr * (r->a[0] + r->a[1] * std::pow(T, r->p[1]))
                      : pr * (r->a[2] + r->a[3] * std::pow(T, r->p[3]));
    }
    const double theta = T / r->ReducingParameterForTemperature;
    const double S = termSum(r, theta, theta - 1);
    if (isCode(r, "ML1")) return pr * S;
    if (isCode(r, "ML2")) return pr * std::exp(S);
    return S;
}

double HelmholtzEquationOfStateVLE::SublimationPressure(double T) const {
    const AncillaryEquations* ancillaries = coefficients.Ancillaries;
    const AncillaryCoefficients* r = ancillaries ? ancillaries->SublimationPressure : nullptr;
    if (!r) return -1;
    const double theta = T / r->ReducingParameterForTemperature;
    const double S = termSum(r, theta, 1 - theta);
    if (!(S < 200)) return 0;
    const double pr = r->ReducingParameterForPressure_SI;
    if (isCode(r, "SB1")) return pr * S;
    if (isCode(r, "SB2")) return pr * std::exp(S);
    if (isCode(r, "SB3") && T > 0) return pr * std::exp(S / theta);
    return S;
}

void MeltingPressure_Water(double T, double& p_high, double& p_Ih) {
    p_high = 0;
    p_Ih = 0;
    if (T > 251.165 && T <= 273.1600000001) {
        const double theta = T / 273.16;
        p_Ih = 0.611657 * (1 + 1195393.37 * (1 - std::pow(theta, 3)) + 80818.3159 * (1 - std::pow(theta, 25.75)) +
                           3338.2686 * (1 - std::pow(theta, 103.75)));
    }
    if (T >= 251.165 && T < 256.164) {
        p_high = 208566 * (1 - 0.299948 * (1 - std::pow(T / 251.165, 60)));
    } else if (T >= 256.164 && T < 273.31) {
        p_high = 350100 * (1 - 1.18721 * (1 - std::pow(T / 256.164, 8)));
    } else if (T >= 273.31 && T < 355) {
        p_high = 632400 * (1 - 1.07476 * (1 - std::pow(T / 273.31, 4.6)));
    } else if (T >= 355 && T < 637.8) {
        const double theta = T / 355;
        p_high = 2216000 * std::exp(1.73683 * (1 - 1 / theta) - 0.0544606 * (1 - std::pow(theta, 5)) +
                                    0.806106e-7 * (1 - std::pow(theta, 22)));
    } else if (T >= 637.8) {
        p_high = 1000 * std::exp(4.27074 + 0.00805246 * T);
    }
}

}  // namespace Helmholtz
}  // namespace Vedur
