/*
 * Computes the thermodynamic state of a water-ammonia mixture from its reduced Helmholtz energy,
 * the mole-fraction sum of two pure equations plus a departure function. A call turns mass
 * fractions into mole fractions and reducing parameters, forms tau and delta, and lets
 * CalculateFreeEnergy fill the member sums from which pressure, enthalpy, heat capacities and
 * fugacities are combined. Those sums and the last composition are cached in the object, so even
 * property queries change it and two threads must not share one instance. Densities at given
 * pressure come from a root search that calls back into p and kappa; the pure saturation tables
 * supply its bounds and starting values.
 */
#include "mixture/HelmholtzMixture.h"

#include <algorithm>
#include <cmath>

#include "framework/Messages.h"

namespace Vedur {
namespace HelmholtzMixture {

namespace {

// Departure function of Tillner-Roth and Friend (1998).
constexpr int kTerms = 14;
// The four arrays run in parallel, one index per term: a * delta^d * tau^t * exp(-delta^e). The
// order matters, because CalculateFreeEnergy picks the composition factor of a term by its index.
const double a_AMWA[kTerms] = {-0.01855822,   0.0525801,     3.552874e-10, 5.451379e-06, -5.998546e-13,
                               -3.687808e-06, 0.2586192,     -1.368072e-08, 0.01226146,  -0.07181443,
                               0.09970849,    0.0010584086,  -0.1963687,   -0.7777897};
const double t_AMWA[kTerms] = {1.5, 0.5, 6.5, 1.75, 15, 6, -1, 4, 3.5, 0, -1, 8, 7.5, 4};
// Whole numbers held as double; they are cast to int wherever a power of delta is looked up, so a
// fractional exponent would be truncated.
const double d_AMWA[kTerms] = {4, 5, 15, 12, 12, 15, 4, 15, 4, 5, 6, 10, 6, 2};
// 0 marks a term without an exponential factor; the evaluation knows the values 0, 1 and 2 only.
const int e_AMWA[kTerms] = {0, 1, 1, 1, 1, 2, 1, 1, 1, 1, 2, 2, 2, 2};

}  // namespace

// Set-up can end early when a pure equation is missing, so valid() has to be checked before any
// property is asked for.
CHelmholtzMixture::CHelmholtzMixture(const char* name_, RefrigerantProperties* record) : name(name_) {
    InitializeHelmholtzMixture(record);
    densitySolver_.reset(new CNewNewton<CHelmholtzMixture>());
}

CHelmholtzMixture::~CHelmholtzMixture() = default;

void CHelmholtzMixture::InitializeHelmholtzMixture(RefrigerantProperties* record) {
    // No mass fraction is -1, so the first evaluation cannot be mistaken for a repeat of an
    // earlier one.
    cachedX_[1] = cachedX_[2] = -1;
    cachedT_ = cachedRho_ = 1e-9;
    // Molar gas constant in J/(mol K); convert() divides it by the molar mass to get the specific
    // one.
    R = 8.314471;
    const CallbackFunctions* callbacks = record ? &record->functions : nullptr;
    // Component 1 is water and 2 is ammonia in x, y and the member arrays; index 0 stays unused.
    const char* names[3] = {nullptr, "WATER", "AMMONIA"};
    for (int j = 1; j <= 2; ++j) {
        eos_[j].reset(new Helmholtz::HelmholtzEquationOfStateVLE(names[j], "", false, 300, callbacks));
        // An invalid equation leaves this component without constants and table; the valid() test
        // after the loop then stops the set-up before either is used.
        if (!eos_[j]->valid()) continue;
        const Helmholtz::EquationOfStateCoefficients* set = eos_[j]->coefficients.SelectedEOS;
        Mi[j] = set->MolarMass_SI;
        Tci[j] = set->ReducingParameterForTemperature;
        rhoci[j] = set->ReducingParameterForDensity_SI;
        // Molar volume at the reducing density, the quantity that reducing() mixes.
        Vci[j] = Mi[j] / rhoci[j];
        table_[j].reset(new HelmholtzSplineInterpolationForSaturationProperties(eos_[j].get(), nullptr));
    }
    if (!valid()) {
        if (record) record->error_Class("CHelmholtzMixture", "The water or ammonia equation is not available.\n");
        return;
    }
    // The terms of both residual parts and of the departure function share
    // one set of powers of the mixture's delta and tau.
    powers_ = ReducedPowers();
    // powers_ has just been reset, so both pure parts and the departure terms must be set up
    // against it anew, before the first evaluation.
    for (int j = 1; j <= 2; ++j) pureTerms_[j].reset(new PureResidualTerms(*eos_[j], powers_));
    for (int i = 0; i < kTerms; ++i) {
        // The returned index is kept because tauPower() is addressed by it, whereas powers of
        // delta are addressed by the exponent itself.
        departureTau_[i] = powers_.tauExponent(t_AMWA[i]);
        powers_.deltaExponent(static_cast<int>(d_AMWA[i]));
        powers_.expExponent(e_AMWA[i]);
    }
    table_[1]->LinkSaturationData("WATER");
    // The water table is computed only if linking left it without entries; the ammonia table is
    // computed each time.
    if (!table_[1]->ArraySaturation || table_[1]->DimArraySaturation <= 0) table_[1]->TableSaturationProperties2(2, record);
    table_[2]->TableSaturationProperties2(2, record);
    table_[1]->PrepareSaturationSplines();
    table_[2]->PrepareSaturationSplines();
    // The zero of h and s: each pure equation re-based to the reference state
    // of its pure medium (VEDUR.WATER and VEDUR.AMMONIA, both their stored
    // reference points), so that the mixture's pure ends join the pure media
    // in a cycle model. The ideal part of the mixture is the mole-fraction sum
    // of the pure ideal parts, so the mixture moves by the mass-fraction mean
    // of the pure shifts.
    for (int j = 1; j <= 2; ++j) {
        const Helmholtz::HelmholtzCoefficients& c = eos_[j]->coefficients;
        if (c.DefaultReferenceState == NoReferenceState) continue;
        table_[j]->ReferenceState(c.DefaultReferenceState, 0, 0, 0, 0, record);
        // The splines made above belong to the table before the shift, so they are prepared again;
        // a component with NoReferenceState keeps the first ones.
        table_[j]->PrepareSaturationSplines();
    }
}

bool CHelmholtzMixture::valid() const {
    for (int j = 1; j <= 2; ++j)
        if (!eos_[j] || !eos_[j]->valid()) return false;
    return true;
}

// ---------------------------------------------------------------- composition

void CHelmholtzMixture::convert(const double* x) {
    // The same composition as the last call keeps its values.
    if (x[1] == convertedX_[1] && x[2] == convertedX_[2]) return;
    // Stored exactly as given, since the test above compares for equality; a composition differing
    // in the last bit is converted again.
    convertedX_[1] = x[1];
    convertedX_[2] = x[2];
    // With round molar masses 18 and 17 and x = (0.5, 0.5), M = 1 / (0.02778 + 0.02941) = 17.49,
    // y[1] = 0.486 and y[2] = 0.514. The y add up to 1 even if the x do not; M alone then carries
    // the error, so x must be normalised by the caller.
    M = 1.0 / (x[1] / Mi[1] + x[2] / Mi[2]);
    Rs = R / M;
    y[1] = M * x[1] / Mi[1];
    y[2] = M * x[2] / Mi[2];
    reducing();
}

// Works on y as convert() has just set it. The powers of y2 are kept as members because
// compositionSlopes needs them again for the derivatives.
void CHelmholtzMixture::reducing() {
    const double y1 = y[1], y2 = y[2];
    yAlphaT_ = std::pow(y2, alphaT);
    yAlphaV_ = std::pow(y2, alphaV);
    yGamma_ = std::pow(y2, gammaDeparture);
    // Vanishes for pure ammonia (y2 = 1) and, with a positive exponent, for pure water, so the
    // departure function drops out at both ends.
    departurePrefactor_ = y2 * (1 - yGamma_);
    // As y1 + y2 = 1, the first three terms equal y1^2 Tc1 + y2^2 Tc2. For 647 and 405 at y2 =
    // 0.5: 323.5 + 202.5 - 0.25 * 1052 = 263, the same as 161.75 + 101.25. The kT term adds the
    // interaction; Vn is built alike.
    Tn = y1 * Tci[1] + y2 * Tci[2] - y1 * y2 * (Tci[1] + Tci[2]) + kT * y2 * (1 - yAlphaT_) * (Tci[1] + Tci[2]);
    Vn = y1 * Vci[1] + y2 * Vci[2] - y1 * y2 * (Vci[1] + Vci[2]) + kV * y2 * (1 - yAlphaV_) * (Vci[1] + Vci[2]);
}

double CHelmholtzMixture::MM(const double* x) {
    convert(x);
    return M;
}

// Takes the molar mass of whichever composition was converted last, so a call that converts the
// wanted x must come first. It also overwrites the member v.
double CHelmholtzMixture::MV(double rho) {
    v = M / rho;
    return v;
}

void CHelmholtzMixture::Mole(const double* x, double* yOut) {
    convert(x);
    yOut[1] = y[1];
    yOut[2] = y[2];
}

// Dividing by the sum m makes the result add up to 1 even for unnormalised yIn. The cached
// composition is not touched, and x may be the same array as yIn.
void CHelmholtzMixture::Mass(double* yIn, double* x) {
    const double m = Mi[1] * yIn[1] + Mi[2] * yIn[2];
    x[1] = Mi[1] * yIn[1] / m;
    x[2] = Mi[2] * yIn[2] / m;
}

double CHelmholtzMixture::Tcn(const double* x) {
    convert(x);
    return Tn;
}

double CHelmholtzMixture::Vcn(const double* x) {
    convert(x);
    return Vn;
}

// The density at which delta = Vn rho / M becomes 1; it is a reducing density, not a computed
// critical point of the mixture.
double CHelmholtzMixture::rhoc(const double* x) {
    convert(x);
    return M / Vn;
}

// ---------------------------------------------------------------- free energy

void CHelmholtzMixture::CalculateFreeEnergy(double T, double rho, const double* x) {
    // A hit returns with nothing restored: y, M and Tn may by now belong to another composition.
    // Callers that use them besides the sums therefore convert x themselves.
    if (T == cachedT_ && rho == cachedRho_ && x[1] == cachedX_[1] && x[2] == cachedX_[2]) return;
    ++evaluations_;
    convert(x);
    tau = Tn / T;
    v = M / rho;
    delta = Vn / v;

    F0_ = tauF0tau_ = tau2F0tautau_ = 0;
    for (int j = 1; j <= 2; ++j) {
        // An absent component adds nothing, but its tau F0_tau serves the
        // composition slopes.
        const double dj = rho * Mi[j] / (M * rhoci[j]);
        // Each pure ideal part is taken at the molar density of the whole mixture, reduced by the
        // component's own constants; the y ln y term below accounts for the mixing.
        const double tj = Tci[j] / T;
        Helmholtz::FreeEnergyPart f = eos_[j]->idealPart(dj, tj);
        pureIdealTau_[j] = tj * f.a_tau;
        // Without this skip, 0 * log(0) would turn the sum into NaN for a pure component.
        if (y[j] == 0) continue;
        F0_ += y[j] * std::log(y[j]) + y[j] * f.a;
        tauF0tau_ += y[j] * tj * f.a_tau;
        tau2F0tautau_ += y[j] * tj * tj * f.a_tautau;
    }

    // The powers of delta and tau that the terms share (the reference
    // evaluation, or a state outside positive delta and tau, takes each
    // term through an exponential of its own instead).
    const bool shared = !referenceEvaluation_ && powers_.usable() && delta > 0 && tau > 0 && std::isfinite(delta) &&
                        std::isfinite(tau);
    // Has to precede the term loop and the pure parts, which both read the powers of this delta
    // and tau.
    if (shared) powers_.at(delta, tau);

    const double yy = y[2];
    // Each term a delta^d tau^t exp(-delta^e) times a composition factor c
    // (1, y or y^2); the sums of the bracket and of its derivative dc/dy.
    const double lnDelta = shared ? 0.0 : std::log(delta), lnTau = shared ? 0.0 : std::log(tau);
    // bracket collects the departure terms themselves, byY their derivative in y2 at constant
    // delta and tau.
    Helmholtz::ResidualTermSums bracket, byY;
    for (int i = 0; i < kTerms; ++i) {
        const double di = d_AMWA[i], ti = t_AMWA[i];
        const int ei = e_AMWA[i];
        // The exponent delta^e of the damping factor, 0 for e = 0 so that exp(-u) is 1.
        const double u = ei == 0 ? 0.0 : ei == 1 ? delta : delta * delta;
        // Both branches give the same product. Term 1 at delta = 2 and tau = 1 is a * 2^5 *
        // exp(-2), about 4.33 a.
        const double base = shared ? a_AMWA[i] * powers_.tauPower(departureTau_[i]) *
                                         powers_.deltaPower(static_cast<int>(di)) * powers_.expMinusDeltaPower(ei)
                                   : a_AMWA[i] * std::exp(di * lnDelta + ti * lnTau - u);
        double c = 1.0, cy = 0.0;
        // Terms 0 to 5 do not depend on composition, 6 to 12 are linear and 13 is quadratic in y2:
        // at y2 = 0.5 term 13 has c = 0.25 and cy = 1.
        if (i >= 6 && i <= 12) {
            c = yy;
            cy = 1.0;
        } else if (i == 13) {
            c = yy * yy;
            cy = 2 * yy;
        }
        bracket.add(c * base, ti, static_cast<int>(di), ei, u);
        if (cy != 0) byY.add(cy * base, ti, static_cast<int>(di), ei, u);
    }
    B_ = bracket.at(delta, tau);
    By_ = byY.at(delta, tau);

    Fr_ = Frtau_ = Frdelta_ = Frtautau_ = Frdeltadelta_ = Frdeltatau_ = 0;
    double pureFr[3] = {0, 0, 0};
    for (int j = 1; j <= 2; ++j) {
        const Helmholtz::FreeEnergyPart f =
            shared ? pureTerms_[j]->at(powers_, delta, tau) : eos_[j]->residualPart(delta, tau);
        pureFr[j] = f.a;
        pureFrTau_[j] = f.a_tau;
        pureFrDelta_[j] = f.a_delta;
        Fr_ += y[j] * f.a;
        Frtau_ += y[j] * f.a_tau;
        Frdelta_ += y[j] * f.a_delta;
        Frtautau_ += y[j] * f.a_tautau;
        Frdeltadelta_ += y[j] * f.a_deltadelta;
        Frdeltatau_ += y[j] * f.a_deltatau;
    }
    // The slope of the mole-fraction sum in y2, because y1 falls as y2 rises.
    FrDiff_ = pureFr[2] - pureFr[1];
    const double P = departurePrefactor_;
    Fr_ += P * B_.a;
    Frtau_ += P * B_.a_tau;
    Frdelta_ += P * B_.a_delta;
    Frtautau_ += P * B_.a_tautau;
    Frdeltadelta_ += P * B_.a_deltadelta;
    Frdeltatau_ += P * B_.a_deltatau;
    // Kept with the sums because a later convert() for another x changes departurePrefactor_ and
    // y, while the cached sums still belong to this state.
    departurePrefactorY_ = P;
    yEvaluated_ = yy;

    dFIdealTau_ = tauF0tau_;
    dFRealTau_ = Frtau_;
    dFRealDelta_ = Frdelta_;

    // The key is written last, once the sums it stands for are complete.
    cachedT_ = T;
    cachedRho_ = rho;
    cachedX_[1] = x[1];
    cachedX_[2] = x[2];
}

// Every property first re-establishes the reduced variables of its own
// arguments, then takes the sums (possibly cached).
#define MIXTURE_STATE(T, rho, x)  \
    convert(x);                   \
    tau = Tn / (T);               \
    v = M / (rho);                \
    delta = Vn / v;               \
    CalculateFreeEnergy(T, rho, x);

double CHelmholtzMixture::p(double T, double rho, const double* x) {
    MIXTURE_STATE(T, rho, x)
    return rho * Rs * T * (1 + delta * Frdelta_);
}

double CHelmholtzMixture::h(double T, double rho, const double* x) {
    MIXTURE_STATE(T, rho, x)
    return Rs * T * (1 + tauF0tau_ + tau * Frtau_ + delta * Frdelta_);
}

// Slopes of pressure and enthalpy in the water mass fraction at constant T and rho, with x[2] = 1
// - x[1]. They follow from the chain rule on the sums already evaluated, so no second state is
// needed.
void CHelmholtzMixture::compositionSlopes(double T, double rho, const double* x, double* dpdxi, double* dhdxi) {
    MIXTURE_STATE(T, rho, x)
    // Derivatives in the water mass fraction of M, the ammonia mole
    // fraction y2, the reducing functions, Rs, tau and delta.
    const double y2 = y[2];
    const double dM = -M * M * (1 / Mi[1] - 1 / Mi[2]);
    // Product rule on y2 = M x2 / M2, where x2 falls by as much as x1 rises.
    const double dy2 = (dM * x[2] - M) / Mi[2];
    const double sumT = Tci[1] + Tci[2], sumV = Vci[1] + Vci[2];
    const double dTn = (Tci[2] - Tci[1] - (1 - 2 * y2) * sumT + kT * (1 - (1 + alphaT) * yAlphaT_) * sumT) * dy2;
    const double dVn = (Vci[2] - Vci[1] - (1 - 2 * y2) * sumV + kV * (1 - (1 + alphaV) * yAlphaV_) * sumV) * dy2;
    // The specific gas constant R / M changes with composition too, so both results carry a term
    // in dRs.
    const double dRs = -R * dM / (M * M);
    const double dTau = dTn / T;
    const double dDelta = rho * (dVn * M - Vn * dM) / (M * M);
    // The residual derivatives at constant tau and delta, then along tau and delta.
    const double P = departurePrefactorY_;
    const double dP = (1 - (1 + gammaDeparture) * yGamma_) * dy2;
    // Three contributions at constant tau and delta: the exchange of one pure part for the other,
    // the change of the prefactor, and the change of the bracket itself.
    const double frDeltaY = dy2 * (pureFrDelta_[2] - pureFrDelta_[1]) + dP * B_.a_delta + P * By_.a_delta * dy2;
    const double frTauY = dy2 * (pureFrTau_[2] - pureFrTau_[1]) + dP * B_.a_tau + P * By_.a_tau * dy2;
    const double dFrDelta = frDeltaY + Frdeltadelta_ * dDelta + Frdeltatau_ * dTau;
    const double dFrTau = frTauY + Frdeltatau_ * dDelta + Frtautau_ * dTau;
    const double dIdealTau = dy2 * (pureIdealTau_[2] - pureIdealTau_[1]);
    // Z is p / (rho Rs T), and H below is h / (Rs T); the last steps differentiate these products.
    const double Z = 1 + delta * Frdelta_;
    const double dZ = dDelta * Frdelta_ + delta * dFrDelta;
    *dpdxi = rho * T * (dRs * Z + Rs * dZ);
    const double H = Z + tauF0tau_ + tau * Frtau_;
    const double dH = dZ + dIdealTau + dTau * Frtau_ + tau * dFrTau;
    *dhdxi = T * (dRs * H + Rs * dH);
}

// F0_ contains the sum of y ln y, so subtracting it adds the entropy of mixing: Rs ln 2, about
// 0.693 Rs, for an equimolar mixture.
double CHelmholtzMixture::s(double T, double rho, const double* x) {
    MIXTURE_STATE(T, rho, x)
    return Rs * (tauF0tau_ + tau * Frtau_ - F0_ - Fr_);
}

double CHelmholtzMixture::cv(double T, double rho, const double* x) {
    MIXTURE_STATE(T, rho, x)
    return Rs * (-tau * tau * Frtautau_ - tau2F0tautau_);
}

double CHelmholtzMixture::cp(double T, double rho, const double* x) {
    MIXTURE_STATE(T, rho, x)
    const double A = 1 + delta * Frdelta_ - delta * tau * Frdeltatau_;
    // A is the temperature slope of p divided by rho Rs, D its density slope divided by Rs T. For
    // an ideal gas both are 1 and cp - cv = Rs. Where D approaches 0, as at a critical point, cp,
    // beta and kappa grow without bound.
    const double D = 1 + 2 * delta * Frdelta_ + delta * delta * Frdeltadelta_;
    return Rs * (A * A / D - tau * tau * Frtautau_ - tau2F0tautau_);
}

double CHelmholtzMixture::beta(double T, double rho, const double* x) {
    MIXTURE_STATE(T, rho, x)
    const double A = 1 + delta * Frdelta_ - delta * tau * Frdeltatau_;
    const double D = 1 + 2 * delta * Frdelta_ + delta * delta * Frdeltadelta_;
    return A / (D * T);
}

// Isothermal compressibility, the reciprocal of rho times the density slope of p.
// ResidualDensity_der relies on exactly this definition.
double CHelmholtzMixture::kappa(double T, double rho, const double* x) {
    if (T <= 0) return 0;
    MIXTURE_STATE(T, rho, x)
    const double D = 1 + 2 * delta * Frdelta_ + delta * delta * Frdeltadelta_;
    return 1 / (D * Rs * T * rho);
}

#undef MIXTURE_STATE

double CHelmholtzMixture::JouleThomsonCoefficient(double T, double rho, const double* x) {
    if (T <= 0) return 0;
    const double b = beta(T, rho, x);
    // An ideal gas has beta = 1 / T, which makes the numerator and so the coefficient zero.
    return (T * b - 1) / (rho * cp(T, rho, x));
}

double CHelmholtzMixture::speedOfSound(double T, double rho, const double* x) {
    if (T <= 0) return 0;
    // The three calls share one state, so the sums are evaluated at most once. The expression
    // below is cp / cv divided by rho kappa, with cv eliminated through cp - cv = T beta^2 / (rho
    // kappa).
    const double c = cp(T, rho, x);
    const double b = beta(T, rho, x);
    const double k = kappa(T, rho, x);
    return std::sqrt(c / (rho * k * c - T * b * b));
}

// ---------------------------------------------------------------- fugacities

double CHelmholtzMixture::CalculateFreeEnergy_X(double, double, const double*) {
    // The slope of the residual part in y2 at constant tau and delta. The arguments are ignored:
    // the result belongs to the last evaluated state, so CalculateFreeEnergy must have run for the
    // wanted one.
    const double yy = yEvaluated_;
    const double yg = std::pow(yy, gammaDeparture);
    return FrDiff_ + (1 - (1 + gammaDeparture) * yg) * B_.a + yy * (1 - yg) * By_.a;
}

void CHelmholtzMixture::dz(double, double, const double*) {}

void CHelmholtzMixture::useReferenceEvaluation(bool on) {
    referenceEvaluation_ = on;
    // Forces the next call to evaluate; otherwise a repeated state would return sums from the
    // other way of evaluation.
    cachedT_ = cachedRho_ = 1e-9;
}

double CHelmholtzMixture::residualFreeEnergy(double T, double rho, const double* x) {
    CalculateFreeEnergy(T, rho, x);
    return Fr_;
}

// Slope of the residual part in y2 at constant T and molar volume: tau / Tn is 1 / T and delta /
// Vn is 1 / v, which gives the first two terms. It reads the sums without evaluating them, so
// fugacityTerms calls CalculateFreeEnergy first.
double CHelmholtzMixture::FugAux(double T, double rho, const double* x) {
    convert(x);
    tau = Tn / T;
    v = M / rho;
    delta = Vn / v;
    const double yy = y[2];
    const double Tn_y = (2 * yy - 2) * Tci[1] + 2 * yy * Tci[2] +
                        kT * (Tci[1] + Tci[2]) * (1 - (alphaT + 1) * std::pow(yy, alphaT));
    const double Vn_y = (2 * yy - 2) * Vci[1] + 2 * yy * Vci[2] +
                        kV * (Vci[1] + Vci[2]) * (1 - (alphaV + 1) * std::pow(yy, alphaV));
    return Tn_y * tau * Frtau_ / Tn + Vn_y * delta * Frdelta_ / Vn + CalculateFreeEnergy_X(T, rho, x);
}

void CHelmholtzMixture::fugacityTerms(double T, double rho, const double* x, double* A, double* Z) {
    CalculateFreeEnergy(T, rho, x);
    const double aux = FugAux(T, rho, x);  // also converts x
    const double Q = Fr_ + delta * Frdelta_;
    // A is the logarithm of the fugacity coefficient before division by Z. The slope enters with
    // opposite signs, so that y1 A[1] + y2 A[2] = Q. A[0] is not set.
    A[1] = Q - y[2] * aux;
    A[2] = Q + y[1] * aux;
    *Z = 1 + delta * Frdelta_;
}

void CHelmholtzMixture::Fugacity(double T, double rho, const double* x, double* phi) {
    double A[3], Z;
    fugacityTerms(T, rho, x, A, &Z);
    phi[0] = 0;
    phi[1] = std::exp(A[1]) / Z;
    phi[2] = std::exp(A[2]) / Z;
}

void CHelmholtzMixture::Fugacity_(double T, double rho1, double rho2, const double* x1, const double* x2,
                                  double* K) {
    double A1[3], Z1, A2[3], Z2;
    fugacityTerms(T, rho1, x1, A1, &Z1);
    fugacityTerms(T, rho2, x2, A2, &Z2);
    K[0] = 0;
    // Ratio of the fugacity coefficients of state 1 to state 2, which at equal pressure is the
    // equilibrium mole fraction in phase 2 over that in phase 1. Subtracting before the
    // exponential avoids overflow of the separate factors. The members afterwards hold state 2.
    K[1] = std::exp(A1[1] - A2[1]) * Z2 / Z1;
    K[2] = std::exp(A1[2] - A2[2]) * Z2 / Z1;
}

// ---------------------------------------------------------------- densities

double CHelmholtzMixture::ResidualDensity(CNewNewton<CHelmholtzMixture>* solver, double rho) {
    return solver->target - p(solver->parameter, rho, static_cast<const double*>(solver->data));
}

double CHelmholtzMixture::ResidualDensity_der(CNewNewton<CHelmholtzMixture>* solver, double rho) {
    // The residual is target minus p, so its slope is minus the density slope of p, 1 / (kappa
    // rho). At the density just used for the residual the cached sums serve again.
    return -1 / (kappa(solver->parameter, rho, static_cast<const double*>(solver->data)) * rho);
}

namespace {

// One solver object serves the three density functions, so its inputs are set anew for each
// search.
double runDensitySearch(CNewNewton<CHelmholtzMixture>* solver, CHelmholtzMixture* owner, double T, double p,
                        const double* x, double start, double lower, double upper, double tolF, double tolX) {
    solver->owner = owner;
    solver->residual = &CHelmholtzMixture::ResidualDensity;
    solver->derivative = &CHelmholtzMixture::ResidualDensity_der;
    solver->target = p;
    solver->parameter = T;
    // The const is cast away only to fit the field; both callbacks cast it back and just read x,
    // which must outlive the search.
    solver->data = const_cast<double*>(x);
    solver->lower = lower;
    solver->upper = upper;
    solver->tolF = tolF;
    solver->tolX = tolX;
    solver->residualScale = p;
    solver->xStart = start;
    return solver->GetRoot();
}

}  // namespace

// On entry *d is the starting density and must be set by the caller; on return it holds the
// result.
double CHelmholtzMixture::rho(double T, double p_, const double* x, double* d) {
    *d = runDensitySearch(densitySolver_.get(), this, T, p_, x, *d, 0.1, 1050.0, 1e-9, 1e-8);
    return *d;
}

double CHelmholtzMixture::rhoDew(double T, double p_, const double* x, double* d, RefrigerantProperties* record) {
    StatePointData b1, v1, b2, v2;
    table_[1]->SetSaturationProperties_p(p_, &b1, &v1, record);
    table_[2]->SetSaturationProperties_p(p_, &b2, &v2, record);
    const double dMax = std::max(v1.d, v2.d);
    // -1e300 in *d means that no starting value is given. With pure dew densities 2 and 5 the
    // search starts at 2, runs between 0.1 and 6 to stay on the vapour side, and a result above
    // 5.5 is logged but still returned.
    if (*d == -1e300) *d = std::min(v1.d, v2.d);
    *d = runDensitySearch(densitySolver_.get(), this, T, p_, x, *d, 0.1, 1.2 * dMax, 1e-6, 1e-12);
    if (*d > 1.1 * dMax) tlog_c("RHODEW:%f\n", *d);
    return *d;
}

double CHelmholtzMixture::rhoBubble(double T, double p_, const double* x, double* d,
                                    RefrigerantProperties* record) {
    StatePointData b1, v1, b2, v2;
    table_[1]->SetSaturationProperties_p(p_, &b1, &v1, record);
    table_[2]->SetSaturationProperties_p(p_, &b2, &v2, record);
    const double dMin = std::min(b1.d, b2.d);
    // The mirror image of rhoDew: with pure bubble densities 600 and 900 the search starts at 900,
    // its lower bound is 420, and a result below 480 is logged but still returned.
    if (*d == -1e300) *d = std::max(b1.d, b2.d);
    *d = runDensitySearch(densitySolver_.get(), this, T, p_, x, *d, 0.7 * dMin, 1050.0, 1e-6, 1e-9);
    if (*d < 0.8 * dMin) tlog_c("RHOBUBBBL:%f\n", *d);
    return *d;
}

// ---------------------------------------------------------------- pure components

void CHelmholtzMixture::GetTSat(double p_, double* T, RefrigerantProperties* record) {
    for (int j = 1; j <= 2; ++j) {
        StatePointData bubble, dew;
        pureSaturation_p(p_, j, &bubble, &dew, record);
        // Output arrays here and in the functions below start at 0 with water, unlike x and y,
        // which start at 1.
        T[j - 1] = bubble.T;
    }
}

void CHelmholtzMixture::GetpSat(double T, double* p_, RefrigerantProperties* record) {
    for (int j = 1; j <= 2; ++j) {
        StatePointData bubble, dew;
        table_[j]->SetSaturationProperties_T(T, &bubble, &dew, record);
        p_[j - 1] = bubble.p;
    }
}

void CHelmholtzMixture::pureSaturation_p(double p_, int j, StatePointData* bubble, StatePointData* dew,
                                         RefrigerantProperties* record) {
    table_[j]->SetSaturationProperties_p(p_, bubble, dew, record);
}

void CHelmholtzMixture::GetTc(double* out) const {
    // These are the reducing temperatures of the selected pure equations, taken over as stored.
    out[0] = Tci[1];
    out[1] = Tci[2];
}

void CHelmholtzMixture::Getpc(double* out) const {
    // The last (critical) entry of each saturation table.
    for (int j = 1; j <= 2; ++j) {
        StatePointData bubble, dew;
        // Relies on the table ending at the critical point, where bubble and dew pressure
        // coincide.
        table_[j]->SetSaturationProperties(table_[j]->IndexOfLastEntry, &bubble, &dew);
        out[j - 1] = bubble.p;
    }
}

void CHelmholtzMixture::GetTmin(double* out) const {
    // Limits of the pure equations; no common limit for the mixture is formed.
    out[0] = eos_[1]->coefficients.SelectedEOS->TemperatureMin;
    out[1] = eos_[2]->coefficients.SelectedEOS->TemperatureMin;
}

void CHelmholtzMixture::GetTmax(double* out) const {
    out[0] = eos_[1]->coefficients.SelectedEOS->TemperatureMax;
    out[1] = eos_[2]->coefficients.SelectedEOS->TemperatureMax;
}

}  // namespace HelmholtzMixture
}  // namespace Vedur
