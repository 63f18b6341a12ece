// Solver of the media VEDUR.WATER|VEDUR.<sorbent>: water (component 0)
// adsorbed on one of the solid sorbents of SorbentData.h (component 1). The
// composition xi is the water mass fraction of sorbent plus adsorbed water
// (the loading); the bubble side of a saturation state is the adsorbed phase,
// the dew side the water vapour in equilibrium with it.
//
// Equilibrium by the characteristic-curve method, T in K and p in Pa:
//   A  = R_w T ln(p_s(T)/p)     adsorption potential, J/kg
//   X  = W(A) rho'(T)           kg water per kg dry sorbent
//   xi = X/(1 + X)
// with p_s, rho', h', h'' of saturated water from a private copy of the
// built-in water saturation table, R_w and the critical point of water from
// the XTR water gas record. States are valid between the two bound lines
// A = sorbent_Amin (highest loading) and A = sorbent_Amax (lowest loading)
// and 263.16 K <= T <= 647.3 K. The operations of the model answer -1
// outside; the steps the interface calls refuse such a state with one error
// that says why. The model has no states of its own (no one-phase property
// model, no phase split): the interface's state steps are refused.
//
// Calls on one solver are serialised by the per-solver lock of the base: the
// root finders and their residuals share the solver's default record.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/SolverCapabilities.h"
#include "framework/SolverClassTable.h"
#include "gas/PureGasCalculation.h"
#include "helmholtz/HelmholtzEquationOfStateVLE.h"
#include "helmholtz/HelmholtzSplineInterpolationForSaturationProperties.h"
#include "mixture/SplineMixtureSolver.h"

namespace Vedur {

class AdsorptionModel : public SplineMixtureSolver, public AdsorptionQueries {
public:
    explicit AdsorptionModel(const SolverConstruction& request);
    ~AdsorptionModel() override;

    // Registry test: two components, both of library "VEDUR", the first
    // "WATER", the second one of sorbentNames. Sets ncOut to 2.
    static bool ThisSolverMightBeApplicable(std::vector<std::string>& library, std::vector<std::string>& medium,
                                            std::vector<std::string>& options, int& n, int& ncOut,
                                            std::vector<double>& xi, int& fixedComposition,
                                            const CallbackFunctions* callbacks);
    static FluidSolver* construct(const SolverConstruction& request);
    // The water data could be set up.
    bool usable() const;

    // ---------------------------------------------------------------- FluidSolver operations
    // Sets to -1 what the model never computes (see the source).
    void prepareProperties(RefrigerantProperties* record) override;
    // The critical point of water, whatever xi.
    void computeCriticalPoint_T_xi(const double* xi, RefrigerantProperties* record) override;
    void computeCriticalPoint_p_xi(const double* xi, RefrigerantProperties* record) override;

    // The equilibrium steps the interface offers. Each gives its values or,
    // where the equilibrium is not reached, one error with the reason and
    // -1 in every value of the step (the inputs too): nothing of an earlier
    // step stays readable, and no later step takes the record for one that
    // holds these inputs. The flag that switches a two-phase region off does
    // not apply: the equilibrium is all this medium gives.
    // At (p, xi): the temperature, the enthalpies of the adsorbed water
    // (bubble, h' - A) and of the vapour (dew, h'').
    void setSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* record) override;
    // At (T, xi): the pressure and the same enthalpies.
    void setSaturationProperties_Txi(double T, const double* xi, RefrigerantProperties* record) override;
    // At (p, T): the loading (first vapour-composition value of the bubble
    // side) and the enthalpies. Beyond the potential range of the sorbent's
    // curve the curve is extrapolated while it stays positive and falls with
    // the potential (a warning once per record and end), else refused; a
    // pressure above the vapour pressure of water (condensation) and a
    // temperature outside T_low..T_high are refused.
    void setSaturationProperties_pT(double p, double T, RefrigerantProperties* record) override;
    // No equilibrium at a density (the model has no densities): refused.
    void setSaturationProperties_dxi(double d, const double* xi, RefrigerantProperties* record) override;

    // Equilibrium temperature at (p, xi) with both enthalpies; the steps of
    // the saturation searches (enthalpy at given pressures) call it too.
    // Where the equilibrium is not reached: T -1 and both enthalpies not a
    // number, so that no search takes such a pressure for a root (the
    // interface's step above turns them into the refusal).
    void computeSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* record) override;
    // Equilibrium pressure at (T, xi), likewise.
    void computeSaturationProperties_Txi(double T, const double* xi, RefrigerantProperties* record) override;
    // Loading at (p, T) into xi_vbubble[0], no range test on A (the
    // characteristic curve as it is); -1 for inputs that are no state.
    void computeSaturationProperties_pT(double p, double T, RefrigerantProperties* record) override;

    // No states and no phase split: every state step (of each input pair,
    // and of a given quality) is refused with one error naming what the
    // medium gives, and leaves -1 in every value.
#define VEDUR_ADSORPTION_DECLARE_VLE(SUF) \
    void setVLE_##SUF(double x, double y, const double* xi, RefrigerantProperties* record) override;
    VEDUR_VLE_SUFFIXES(VEDUR_ADSORPTION_DECLARE_VLE)
#undef VEDUR_ADSORPTION_DECLARE_VLE
    void setState_pqxi(double p, double q, const double* xi, RefrigerantProperties* record) override;
    void setState_Tqxi(double T, double q, const double* xi, RefrigerantProperties* record) override;
#define VEDUR_ADSORPTION_DECLARE_STATE(SUF)                                                                       \
    void computeProperties_##SUF(double x, double y, const double* xi, RefrigerantProperties* record) override; \
    void computeVLEAdditionalProperties_##SUF(double x, double y, const double* xi,                              \
                                              RefrigerantProperties* record) override;                           \
    void computeVLETransportProperties_##SUF(double x, double y, const double* xi,                               \
                                             RefrigerantProperties* record) override;
    VEDUR_STATE_SUFFIXES(VEDUR_ADSORPTION_DECLARE_STATE)
#undef VEDUR_ADSORPTION_DECLARE_STATE
    // No transport properties, surface tension or derivatives: -1.
    void computeTransportProperties(RefrigerantProperties* record) override;
    void computeSurfaceTension(RefrigerantProperties* record) override;
    void computeDerivatives(RefrigerantProperties* record) override;
    // Stores p and h; d, s and T are -1.
    void compute1PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* record) override;
    // No two-phase mixture either: -1 for every one-phase value ((p, h)
    // keeps its inputs as the one-phase operation does).
#define VEDUR_ADSORPTION_DECLARE_2P(SUF) \
    void compute2PProperties_##SUF(double x, double y, const double* xi, RefrigerantProperties* record) override;
    VEDUR_STATE_SUFFIXES(VEDUR_ADSORPTION_DECLARE_2P)
#undef VEDUR_ADSORPTION_DECLARE_2P

    // ---------------------------------------------------------------- mixture operations
    // p_min, p_max, T_low, T_high and the lowest and highest loading reached.
    void getOuterBounds(double* pMin, double* pMax, double* TMin, double* TMax, double* xiMin,
                        double* xiMax) override;
    // T = T_pxi(p, xi[0]) into T, the water saturation values there into the
    // others; xiVapour is not touched.
    void bubblePoint_pxi(double p, const double* xi, double* xiVapour, double* dLiquid, double* hLiquid,
                         double* sLiquid, double* dVapour, double* hVapour, double* sVapour, double* T,
                         RefrigerantProperties* record) override;
    void xiBubbleMinMax_p(double p, double* xiMin, double* xiMax, RefrigerantProperties* record) override;
    // n = 0 the Amin line, otherwise the Amax line at p.
    void Tsat_pn(double p, int n, double* T) override;

    // ---------------------------------------------------------------- bound lines (AdsorptionQueries)
    // The ends of the temperature range in which states exist at p (the
    // bounds by pressure of the interface): the Amin line's temperature at p
    // (highest loading; T_low below the line's pressure at T_low) and the
    // Amax line's (lowest loading; T_high above the line's pressure at
    // T_high). A pressure outside p_min..p_max has no such range: -1 and one
    // error.
    double T_Aminline_p(double p) override;
    double T_Amaxline_p(double p) override;
    // Pressure and temperature range in which loading xi is in equilibrium;
    // all four -1, 0 returned and one error when xi is never reached, equals
    // a corner loading of the bound lines or is not a number.
    int pT_minmax_xi(double xi, double* pMin, double* pMax, double* TMin, double* TMax,
                     RefrigerantProperties* record) override;
    // The same without a message (the model's own searches).
    int loadingRange(double xi, double* pMin, double* pMax, double* TMin, double* TMax,
                     RefrigerantProperties* record);
    // Temperature of the Amin line at p, clamped to [T_low, T_high].
    double aminLineTemperature(double p);
    // Temperature of the Amax line at p; -1 outside the line's pressures.
    double amaxLineTemperature(double p);

    // ---------------------------------------------------------------- equilibrium
    // Equilibrium pressure at (T, xi); -1 when xi lies outside the loadings
    // of the bound lines at T or T outside [T_low, T_high].
    double p_Txi(double T, double xi, RefrigerantProperties* record);
    // Equilibrium temperature at (p, xi); -1 when there is none.
    double T_pxi(double p, double xi, RefrigerantProperties* record);
    // Water saturation values at T: rho', h', s', the vapour density (lifted
    // within 2 % of the critical point), h'', s'' and p_s.
    void state(double T, double* dLiquid, double* hLiquid, double* sLiquid, double* dVapour, double* hVapour,
               double* sVapour, double* pSat, RefrigerantProperties* record);
    double xi_pT(double p, double T, RefrigerantProperties* record);
    double xi_A(double A, double T, RefrigerantProperties* record);
    double p_Sat(double T, RefrigerantProperties* record);
    double rho_liq(double T, double* rho, RefrigerantProperties* record);
    double p_Aminline_T(double T, RefrigerantProperties* record);
    double p_Amaxline_T(double T, RefrigerantProperties* record);
    double xi_Aminline_T(double T, RefrigerantProperties* record);
    double xi_Amaxline_T(double T, RefrigerantProperties* record);
    double xi_Aminline_p(double p, RefrigerantProperties* record);
    double xi_Amaxline_p(double p, RefrigerantProperties* record);
    // Characteristic curve of the solver's sorbent: W (m3/kg) and dW/dA.
    void W_A(double A, double* W, double* S) const;

    // Residuals of the root finders (data: a SearchData).
    double residualXi_A(void* data, double A);
    double residualp(void* data, double T);
    double residual_p_Aminline(void* data, double T);
    double residual_p_Amaxline(void* data, double T);
    double residual_xi_Aminline(void* data, double T);
    double residual_xi_Amaxline(void* data, double T);

    // Target of a search, the loading and the temperature it works at.
    struct SearchData {
        double target = 0;
        double xi[1] = {0};
        double T = 0;
        RefrigerantProperties* record = nullptr;
    };

    // ---------------------------------------------------------------- members
    PureGasCalculation* waterGas = nullptr;
    CBrent<AdsorptionModel> brentPotential{this, &AdsorptionModel::residualXi_A, 1e-10};
    CBrent<AdsorptionModel> brentTemperature{this, &AdsorptionModel::residualp, 1e-11};
    CBrent<AdsorptionModel> brentAminPressure{this, &AdsorptionModel::residual_p_Aminline, 1e-11};
    CBrent<AdsorptionModel> brentAmaxPressure{this, &AdsorptionModel::residual_p_Amaxline, 1e-11};
    CBrent<AdsorptionModel> brentAminLoading{this, &AdsorptionModel::residual_xi_Aminline, 1e-11};
    CBrent<AdsorptionModel> brentAmaxLoading{this, &AdsorptionModel::residual_xi_Amaxline, 1e-11};
    double T_low = 263.16;
    double T_high = 647.3;
    double p_min = -1, p_max = -1;
    double p_Amin_Tlow = -1, p_Amin_Thigh = -1, p_Amax_Tlow = -1, p_Amax_Thigh = -1;
    double xi_Amin_Tlow = -1, xi_Amin_Thigh = -1, xi_Amax_Tlow = -1, xi_Amax_Thigh = -1;
    std::unique_ptr<Helmholtz::HelmholtzEquationOfStateVLE> waterEquation;
    std::unique_ptr<HelmholtzSplineInterpolationForSaturationProperties> waterTable;
    int sorbent = -1;

private:
    // Specific gas constant of water, J/(kg K).
    double R_w() const { return waterGas->gasConstant; }
    // The record for table lookups: the given one, else the default record.
    RefrigerantProperties* lookupRecord(RefrigerantProperties* record) const {
        return record ? record : defaultProperties;
    }
    // Loading from the potential A at the liquid density rho.
    double loading(double A, double rho) const;
    // Root of one bound-line finder over [T_low, T_high]; -1 when none.
    double boundLineTemperature(CBrent<AdsorptionModel>& finder, double target);
    // h_bubble (adsorbed water, h' - A) and h_dew (vapour, h'') of the
    // equilibrium (p, T) found by a search; both not a number where none
    // was found (T not above 0).
    void equilibriumEnthalpies(double p, double T, RefrigerantProperties* record);
    // Why no equilibrium of loading xi exists at p (at T): a sentence for
    // the refusal.
    std::string noEquilibriumAtPressure(double p, double xi, RefrigerantProperties* record);
    std::string noEquilibriumAtTemperature(double T, double xi, RefrigerantProperties* record);
    // The refusal of a state step of the given inputs ("p and h").
    void refuseStates(const char* inputs, RefrigerantProperties* record);
};

}  // namespace Vedur
