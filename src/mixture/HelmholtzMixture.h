// Helmholtz free-energy model of the water-ammonia mixture: the pure-fluid
// equations of water and ammonia combined through composition-dependent
// reducing functions, plus a fourteen-term departure function (Tillner-Roth
// and Friend 1998). Single-phase properties at (T, density, composition),
// fugacity coefficients, density roots and the pure-component saturation
// data of both fluids.
//
// Component 1 is water, component 2 ammonia. Per-component arrays given to
// or filled by the model are indexed by component number (entry 0 unused),
// except the two-element outputs of GetTc, Getpc, GetTSat, GetpSat, GetTmin
// and GetTmax (element 0 water, element 1 ammonia). Compositions are mass
// fractions.
//
// The last evaluated (T, density, composition) is cached; every operation
// writes fields of the object, so one object serves one caller at a time.
#pragma once

#include <memory>

#include "framework/RefrigerantProperties.h"
#include "helmholtz/HelmholtzEquationOfStateVLE.h"
#include "helmholtz/HelmholtzSplineInterpolationForSaturationProperties.h"
#include "mixture/ReducedPowers.h"
#include "numerics/Newton1D.h"

namespace Vedur {
namespace HelmholtzMixture {

class CHelmholtzMixture {
public:
    CHelmholtzMixture(const char* name, RefrigerantProperties* record);
    ~CHelmholtzMixture();
    CHelmholtzMixture(const CHelmholtzMixture&) = delete;
    CHelmholtzMixture& operator=(const CHelmholtzMixture&) = delete;

    void InitializeHelmholtzMixture(RefrigerantProperties* record);
    // Both pure equations and both saturation tables are usable.
    bool valid() const;

    // ------------------------------------------------ composition and reducing functions
    double MM(const double* x);
    double MV(double rho);
    void Mole(const double* x, double* y);
    void Mass(double* y, double* x);
    double Tcn(const double* x);
    double Vcn(const double* x);
    double rhoc(const double* x);

    // ------------------------------------------------ free energy and properties
    void CalculateFreeEnergy(double T, double rho, const double* x);
    double p(double T, double rho, const double* x);
    double h(double T, double rho, const double* x);
    double s(double T, double rho, const double* x);
    double cp(double T, double rho, const double* x);
    double cv(double T, double rho, const double* x);
    double beta(double T, double rho, const double* x);
    double kappa(double T, double rho, const double* x);
    double JouleThomsonCoefficient(double T, double rho, const double* x);
    // (dp/dxi) and (dh/dxi) at constant T and density, xi the water mass
    // fraction (x[1]; x[2] = 1 - x[1] moves with it).
    void compositionSlopes(double T, double rho, const double* x, double* dpdxi, double* dhdxi);
    double speedOfSound(double T, double rho, const double* x);

    // ------------------------------------------------ fugacities
    void Fugacity(double T, double rho, const double* x, double* phi);
    void Fugacity_(double T, double rho1, double rho2, const double* x1, const double* x2, double* K);
    double FugAux(double T, double rho, const double* x);
    // Derivative of the residual free energy with respect to the ammonia mole
    // fraction at constant tau and delta, from the last evaluation.
    double CalculateFreeEnergy_X(double T, double rho, const double* x);
    void dz(double T, double rho, const double* x);
    // Residual reduced free energy Fr at (T, rho, x).
    double residualFreeEnergy(double T, double rho, const double* x);

    // ------------------------------------------------ densities
    double ResidualDensity(CNewNewton<CHelmholtzMixture>* solver, double rho);
    double ResidualDensity_der(CNewNewton<CHelmholtzMixture>* solver, double rho);
    double rho(double T, double p, const double* x, double* rho);
    double rhoDew(double T, double p, const double* x, double* rho, RefrigerantProperties* record);
    double rhoBubble(double T, double p, const double* x, double* rho, RefrigerantProperties* record);

    // ------------------------------------------------ pure components
    void GetTSat(double p, double* T, RefrigerantProperties* record);
    void GetpSat(double T, double* p, RefrigerantProperties* record);
    // Saturated liquid and vapour of pure component j (1 water, 2 ammonia) at p.
    void pureSaturation_p(double p, int j, StatePointData* bubble, StatePointData* dew,
                          RefrigerantProperties* record);
    void GetTc(double* out) const;
    void Getpc(double* out) const;
    void GetTmin(double* out) const;
    void GetTmax(double* out) const;

    // tau F0_tau, Fr_tau and Fr_delta of the last evaluation.
    double dFIdeal_Tauz() const { return dFIdealTau_; }
    double dFReal_Tauz() const { return dFRealTau_; }
    double dFReal_Deltaz() const { return dFRealDelta_; }

    // Number of free-energy evaluations so far (the cache skips some).
    long evaluationCount() const { return evaluations_; }
    // With on, every term of the residual parts and of the departure
    // function is evaluated through an exponential of its own, as the
    // pure-fluid equations evaluate themselves, instead of from the shared
    // powers of delta and tau (the same values to rounding; for tests).
    void useReferenceEvaluation(bool on);

    // ------------------------------------------------ fugacity-based phase equilibrium
    // Bubble temperature of the liquid xi (mass fractions, entries 1 and 2)
    // at p; dL, dV are start densities on entry (-1e300, NaN: none) and the
    // phase densities on return; xiV receives the incipient vapour.
    double TBubble_xi(double p, const double* xi, double* dL, double* dV, double* xiV,
                      RefrigerantProperties* record);
    // Newton search in T with successive substitution of the vapour from a
    // nearby bubble point (T, dL, dV, xV on entry) of the liquid xL at p, to
    // equal fugacities within rounding; false when it fails.
    bool refineBubblePoint(double p, const double* xL, double* T, double* dL, double* dV, double* xV,
                           RefrigerantProperties* record);
    // Dew temperature of the vapour xi at p; xiL the incipient liquid.
    double TDew_xi(double p, const double* xi, double* dL, double* dV, double* xiL, RefrigerantProperties* record);
    // Bubble and dew pressures at T.
    double pBubble_xi(double T, const double* xi, double* dL, double* dV, double* xiV,
                      RefrigerantProperties* record);
    double pDew_xi(double T, const double* xi, double* dL, double* dV, double* xiL, RefrigerantProperties* record);
    // Isothermal flash of the feed xi (mass fractions) at (p, T): q the
    // vapour mass fraction (0 for a liquid at or below the bubble
    // temperature, 1 for a vapour at or above the dew temperature), xiL and
    // xiV the phase compositions (both the feed in a one-phase state), dL
    // and dV their densities (-1 for a phase that does not exist).
    // Returns q; -1 in every output, with a message, for inputs that are not
    // usable or when no split with equal fugacities is found.
    double flash(double p, double T, const double* xi, double* q, double* xiL, double* xiV, double* dL, double* dV,
                 RefrigerantProperties* record);

    // The coexisting phases at (p, T): water mole fractions x1 of the liquid
    // and y1 of the vapour (start values on entry when 0 < y1 < x1 < 1) and
    // the densities; false when (p, T) has no two-phase split.
    bool tieLine(double p, double T, double* x1, double* y1, double* dL, double* dV, RefrigerantProperties* record);
    // Liquid or vapour density at (T, p) of the composition x, by Newton
    // steps that approach the root from the side away from the other phase;
    // -1 when that phase does not exist there.
    double phaseDensity(bool liquid, double T, double p, const double* x);

    const char* name;
    double R = 8.314471;
    double Rs = 0;
    double M = 0;
    double v = 0;
    double tau = 0, delta = 0;
    double Tn = 0, Vn = 0;
    double y[3] = {0, 0, 0};
    double Mi[3] = {0, 0, 0};
    double Tci[3] = {0, 0, 0};
    double rhoci[3] = {0, 0, 0};
    double Vci[3] = {0, 0, 0};

    static constexpr double kT = 0.9648407;
    static constexpr double kV = 1.2395117;
    static constexpr double alphaT = 1.125455;
    static constexpr double alphaV = 0.8978069;
    static constexpr double gammaDeparture = 0.5248379;

private:
    double polishDensity(double T, double p, const double* x, double d);
    // One substitution step of a bubble or dew search at (T, p): the phase
    // densities of the fixed composition xi and the other phase's xOther, the
    // ratios r[1..2] of the fugacity coefficients (fixed phase over the other)
    // and their sum weighted by the fixed mole fractions, which is returned.
    double fugacityRatios(bool bubble, double T, double p, const double* xi, const double* xOther,
                          const double* yFixed, double* dL, double* dV, double* r, RefrigerantProperties* record);
    // Newton search in T (searchT) or p with successive substitution of the
    // other phase's composition; xFixed is the liquid of a bubble point or
    // the vapour of a dew point. False, with the state handed in unchanged,
    // when it does not converge.
    bool refineEquilibrium(bool bubble, bool searchT, double* p, double* T, const double* xFixed, double* dL,
                           double* dV, double* xOther, RefrigerantProperties* record);
    // ln(y_i phi_i) of a phase of water mole fraction y1 at (T, p), its
    // density d and its mass fractions x.
    void lnFugacities(bool liquid, double T, double p, double y1, double* d, double* x, double* lnf,
                      RefrigerantProperties* record);
    // Bubble or dew temperature by a search along the tie lines; -1 when
    // none is found.
    double tieLineTemperature(bool bubble, double p, const double* xi, double* dL, double* dV, double* xiOther,
                              RefrigerantProperties* record);
    double tieLineSearch(bool bubble, bool overPressure, double fixed, double lo, double hi, bool hiKnown,
                         const double* xi, double* dL, double* dV, double* xiOther, RefrigerantProperties* record);
    double tieLinePressure(bool bubble, double T, const double* xi, double* dL, double* dV, double* xiOther,
                           RefrigerantProperties* record);
    bool tieLineResult(bool found, bool bubble, double x1, double y1, double rl, double rv, double* dL, double* dV,
                       double* xiOther);
    double ammoniaVapourPressure(double T, RefrigerantProperties* record);
    bool nextTieLine(double p, double T, double* x1, double* y1, double* dL, double* dV,
                     RefrigerantProperties* record);
    double tcAmmonia() const { return Tci[2]; }
    double temperatureSearch(bool bubble, double p, const double* xi, double* dL, double* dV, double* xiOther,
                             RefrigerantProperties* record);
    double pressureSearch(bool bubble, double T, const double* xi, double* dL, double* dV, double* xiOther,
                          RefrigerantProperties* record);
    // Converts mass fractions: M, Rs, y; then Tn and Vn.
    void convert(const double* x);
    void reducing();
    // ln-terms A1, A2 of the fugacity coefficients and Z = 1 + delta Fr_delta.
    void fugacityTerms(double T, double rho, const double* x, double* A, double* Z);

    std::unique_ptr<Helmholtz::HelmholtzEquationOfStateVLE> eos_[3];
    std::unique_ptr<HelmholtzSplineInterpolationForSaturationProperties> table_[3];
    std::unique_ptr<CNewNewton<CHelmholtzMixture>> densitySolver_;
    ReducedPowers powers_;
    std::unique_ptr<PureResidualTerms> pureTerms_[3];
    int departureTau_[14] = {};  // index of each departure term's tau^t in powers_
    bool referenceEvaluation_ = false;

    double cachedT_ = 1e-9, cachedRho_ = 1e-9;
    double cachedX_[3] = {0, -1, -1};
    double convertedX_[3] = {0, -1, -1};  // composition of M, Rs, y, Tn and Vn
    long evaluations_ = 0;

    // Ideal sums F0, tau F0_tau, tau^2 F0_tautau.
    double F0_ = 0, tauF0tau_ = 0, tau2F0tautau_ = 0;
    // Departure bracket and derivatives (without the prefactor), and its
    // derivative with respect to the ammonia mole fraction.
    Helmholtz::FreeEnergyPart B_, By_;
    // Per component: residual Fr_tau, Fr_delta and the ideal tau_j F0_tau.
    double pureFrTau_[3] = {0, 0, 0}, pureFrDelta_[3] = {0, 0, 0}, pureIdealTau_[3] = {0, 0, 0};
    // Residual sums and the difference of the two pure residual parts.
    double Fr_ = 0, Frtau_ = 0, Frdelta_ = 0, Frtautau_ = 0, Frdeltadelta_ = 0, Frdeltatau_ = 0;
    double FrDiff_ = 0;
    double departurePrefactorY_ = 0;  // y (1 - y^gamma) at the evaluation
    double departurePrefactor_ = 0;   // the same for the converted composition
    double yAlphaT_ = 0, yAlphaV_ = 0, yGamma_ = 0;  // y^alphaT, y^alphaV, y^gamma of the converted composition
    double yEvaluated_ = 0;
    double dFIdealTau_ = 0, dFRealTau_ = 0, dFRealDelta_ = 0;
};

}  // namespace HelmholtzMixture
}  // namespace Vedur
