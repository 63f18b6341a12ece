// Solver of the medium VEDUR.WATER|VEDUR.AMMONIA: component 0 water,
// component 1 ammonia, composition xi = mass fraction of water.
//
// One-phase states and every caloric property come from the free-energy
// model of the mixture (CHelmholtzMixture) at (T, density, composition);
// phase boundaries, phase compositions and two-phase states come from the
// equilibrium tables of the table file "AmWa.dat" (pressures 1e5 to 1e7 Pa;
// below its first and above its last pressure, short of the composition's
// critical pressure, they give -1 with a message). A missing or damaged
// table file makes the medium unavailable. No transport properties.
//
// Calls on one solver are serialised by the per-solver lock of the base
// class: the scratch records and root finders are shared. What a search
// keeps from one call to the next (its last solved state) lives in the
// record, so that a record's results depend on its own calls only.
#pragma once

#include <memory>
#include <string>

#include "framework/SolverClassTable.h"
#include "helmholtz/BroydenUserData.h"
#include "mixture/HelmholtzMixture.h"
#include "mixture/SplineMixtureSolver.h"
#include "numerics/Broyden.h"

namespace Vedur {
namespace HelmholtzMixture {

class HelmholtzMixtureSolver : public SplineMixtureSolver {
public:
    HelmholtzMixtureSolver(const SolverConstruction& request);
    ~HelmholtzMixtureSolver() override;

    // Registry test: exactly VEDUR.WATER|VEDUR.AMMONIA, a data path and a
    // table file there that passes the loader's checks.
    static bool ThisSolverMightBeApplicable(std::vector<std::string>& library, std::vector<std::string>& medium,
                                            std::vector<std::string>& options, int& n, int& ncOut,
                                            std::vector<double>& xi, int& fixedComposition,
                                            const CallbackFunctions* callbacks);
    static FluidSolver* construct(const SolverConstruction& request);
    // The model and the tables are usable.
    bool usable() const { return mixture && mixture->valid() && hasTables(); }

    // ---------------------------------------------------------------- records, molar masses, critical point
    // A record of the medium with an auxiliary record that keeps the last
    // state its (T, d) searches found (see solveTrho).
    RefrigerantProperties* ConstructProperties(int uniqueID, int nc) override;
    void DestroyProperties(RefrigerantProperties* record) override;
    void prepareProperties(RefrigerantProperties* record) override;
    double M_xi(const double* xi, RefrigerantProperties* record) override;
    double M_i_n(int n, RefrigerantProperties* record) override;
    void computeCriticalPoint_T_xi(const double* xi, RefrigerantProperties* record) override;
    void computeCriticalPoint_p_xi(const double* xi, RefrigerantProperties* record) override;

    // ---------------------------------------------------------------- saturation
    // Saturation at p; outside the tables' pressures (below the critical
    // pressure) -1 values and a message.
    void setSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* record) override;
    void computeSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* record) override;
    void computeSaturationProperties_Txi(double T, const double* xi, RefrigerantProperties* record) override;
    void computeSaturationProperties_pT(double p, double T, RefrigerantProperties* record) override;

    // ---------------------------------------------------------------- one-phase states
    void compute1PProperties_dTxi(double d, double T, const double* xi, RefrigerantProperties* record) override;
    void compute1PProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* record) override;
    void compute1PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* record) override;
    void compute1PProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* record) override;

    // ---------------------------------------------------------------- two-phase states and VLE blocks
    void compute2PProperties_dTxi(double d, double T, const double* xi, RefrigerantProperties* record) override;
    void compute2PProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* record) override;
    void compute2PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* record) override;
    void compute2PProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* record) override;
    void computeTransportProperties(RefrigerantProperties* record) override;
    void computeVLEProperties_dTxi(double d, double T, const double* xi, RefrigerantProperties* record) override;
    void computeVLEProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* record) override;
    void computeVLEProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* record) override;
    void computeVLEProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* record) override;

    // ---------------------------------------------------------------- table generation
    void bubblePoint_pxi(double p, const double* xi, double* xiVapour, double* dLiquid, double* hLiquid,
                         double* sLiquid, double* dVapour, double* hVapour, double* sVapour, double* T,
                         RefrigerantProperties* record) override;
    void Tsat_pn(double p, int n, double* T) override;

    // ---------------------------------------------------------------- searches
    // Temperature and density of a one-phase state at (p, y), y = h (trhoMode
    // 1) or s (0); T and d are start values on entry. 1 when found; -1 with
    // T and d unchanged when the state is two-phase or none is found.
    int Trho(double p, double y, const double* xi, double T_bubble, double T_dew, double d_bubble, double d_dew,
             double h_bubble, double h_dew, double s_bubble, double s_dew, double Tc, double pc, double* T,
             double* d, RefrigerantProperties* record);
    void OAE_ph(void* data, double* x, double* f);
    void OAE_ps(void* data, double* x, double* f);
    void JacobiMatrix_ph(void* data, double* x, double* f, double** J);
    void JacobiMatrix_ps(void* data, double* x, double* f, double** J);
    void InitializeBroyden();
    // True (state -1) when the two-phase state's temperature search failed.
    bool withoutSplit(double p, RefrigerantProperties* r);
    // Temperature of the two-phase state at p with the given h (enthalpy) or
    // s between sat's bubble and dew temperatures; false with a message.
    bool twoPhaseTemperature(bool enthalpy, double p, double target, const RefrigerantProperties* sat, double* T,
                             RefrigerantProperties* r);

    // ---------------------------------------------------------------- offered operations
    void Initialize(RefrigerantProperties* record);
    double computeVLEhs_pTxi(double p, double T, const double* xi, RefrigerantProperties* record);
    double specificEnthalpy_pTxi(double p, double T);
    double specificEntropy_pTxi(double p, double T);
    double Tcn(const double* x) { return mixture->Tcn(x); }
    double rhoc(const double* x) { return mixture->rhoc(x); }
    double pc(const double* x) { return mixture->p(mixture->Tcn(x), mixture->rhoc(x), x); }
    double dFIdeal_Tauz() const { return mixture->dFIdeal_Tauz(); }
    double dFReal_Tauz() const { return mixture->dFReal_Tauz(); }
    double dFReal_Deltaz() const { return mixture->dFReal_Deltaz(); }
    double Tmax() const;
    double Tmin() const;
    double rhol(double T, double p, const double* x, double* d);
    double rhov(double T, double p, const double* x, double* d);
    int Trho_ph(double p, double h, const double* xi, RefrigerantProperties* record, double* T, double* d);
    int Trho_ps(double p, double s, const double* xi, RefrigerantProperties* record, double* T, double* d);
    // Fugacity-based equilibrium of the model (x: entries 1 water, 2 ammonia).
    double TBubble_xi(double p, const double* x, double* dL, double* dV, double* xV);
    double TDew_xi(double p, const double* x, double* dL, double* dV, double* xL);
    double pBubble_xi(double T, const double* x, double* dL, double* dV, double* xV);
    double pDew_xi(double T, const double* x, double* dL, double* dV, double* xL);
    double flash(double p, double T, const double* x, double* q, double* xL, double* xV, double* dL, double* dV);

    // ---------------------------------------------------------------- members
    double xiDefault[2] = {0, 0};
    RefrigerantProperties* enthalpyScratch = nullptr;
    RefrigerantProperties* entropyScratch = nullptr;
    std::unique_ptr<CHelmholtzMixture> mixture;
    std::string mixtureName = "WATERAMMONIA";
    std::unique_ptr<CBroyden<HelmholtzMixtureSolver, 2>> broydenPs;
    std::unique_ptr<CBroyden<HelmholtzMixtureSolver, 2>> broydenPh;
    int trhoMode = 0;
    RefrigerantProperties* tabulationObject = nullptr;
    // Number of table flashes of the two-phase operations so far.
    long tableFlashes = 0;

private:
    // Composition vector of the model (entries 1 water, 2 ammonia) of a record.
    static void modelComposition(const RefrigerantProperties* record, double* x);
    // Caloric values of the model at (T, d, x).
    struct Caloric {
        double h, s, cp, cv, beta, kappa;
    };
    Caloric caloric(double T, double d, const double* x);
    // Common tail of the one-phase states at (T, d): cv, w, the Joule-Thomson
    // coefficient and the two density derivatives from cp, beta, kappa.
    void saturationCaloric(RefrigerantProperties* record, bool bubbleFound, bool dewFound, const double* x);
    static void criticalCopy(RefrigerantProperties* record);
    int trhoWith(int mode, double p, double y, const double* xi, const RefrigerantProperties* saturation, double* T,
                 double* d, RefrigerantProperties* record);
    bool onePhaseFromTrho(int mode, double p, double y, const double* x, RefrigerantProperties* record);
    double flashInto(double p, double T, const double* xi, RefrigerantProperties* target, double* dTdh_p = nullptr,
                     double* dTdp_h = nullptr);
    void mixTwoPhase(double p, RefrigerantProperties* record);
    // Pressures below the composition's critical pressure outside the
    // tables' range: the tables cannot decide the phase there.
    bool outsideTables(double p, const RefrigerantProperties* record) const;
    void reportOutsideTables(double p, const RefrigerantProperties* record, const char* function) const;
    void noSaturation(double p, RefrigerantProperties* record);
    static void noPhaseSplit(RefrigerantProperties* record);
    bool refusedOutsideTables(double p, RefrigerantProperties* record, const char* function);
    void trhoResiduals(bool enthalpy, void* data, const double* v, double* f);
    void trhoJacobian(bool enthalpy, void* data, const double* v, double** J);
    void finishOnePhase(RefrigerantProperties* record, const double* x);
    // The (T, d) search from (T, d): Newton with the model's Jacobian,
    // Broyden when Newton fails; true when converged at a positive state.
    // memory (may be null; a record's auxiliary record) keeps the state
    // found with its values and Jacobian: a search that starts there takes
    // its first step without an evaluation. Kept per record, so that a
    // record's results depend on its own calls only.
    bool solveTrho(double p, double y, const double* x, double* T, double* d, RefrigerantProperties* memory);
    bool settleTrho(bool enthalpy, double p, double y, const double* x, double* T, double* d,
                    RefrigerantProperties* memory);
    bool newtonStep(bool enthalpy, double T, double d, double cp, double beta, double kappa, const double* f,
                    double* step) const;
    // The (T, d) composition derivative of the density at constant p and h
    // of the one-phase state in r (x: entries 1 water, 2 ammonia).
    double densityByComposition_ph(const RefrigerantProperties* r, const double* x);
    // Density of the liquid (bubble side) or vapour at (T, p) from the start
    // d, checked: a root of the pressure with positive compressibility.
    // The density of the phase at (T, p) as the bounded searches find it (the
    // record's last density as start); checkedDensity settles it.
    double searchedDensity(bool liquid, double T, double p, const double* x, double d, RefrigerantProperties* record);
    double checkedDensity(bool liquid, double T, double p, const double* x, double d,
                          RefrigerantProperties* record);
    // A one-phase state at (p, h or s) by a search in T along the isobar,
    // the phase's density at each T (the searches' last resort).
    bool isobarSearch(bool liquid, double p, double y, const double* x, double tLow, double tHigh, double* T,
                      double* d, RefrigerantProperties* record);
    void generateFromTabulationObject(const SolverConstruction& request);
    // The critical pressure of the default composition (scale of the
    // pressure residual of the (T, d) searches).
    double defaultPressureScale_ = 1e7;
};

}  // namespace HelmholtzMixture
}  // namespace Vedur
