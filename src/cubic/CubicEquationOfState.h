// Thermodynamic core of the cubic equation-of-state solver: the component
// constants of the four cubic variants, van der Waals one-fluid mixing with
// fixed binary interaction coefficients, the mixture parameters a(T) and b
// with their temperature and composition derivatives, the closed-form
// density roots with the partial derivatives of Z, and the caloric
// properties from the components' ideal-gas functions plus the departure
// functions.
//
//   p = R T / (v - b) - a(T) / (v^2 + u b v + w b^2),  v molar volume [m3/mol]
//
// The core works on a plain table of component constants (critical
// temperature and pressure, acentric factor, molar mass and the ideal-gas
// functions), so it runs without the gas data sets. At most 10 components.
#pragma once

#include <string>
#include <vector>

#include "framework/RefrigerantProperties.h"

namespace Vedur {

enum EOSType : int { EOS_PR = 0, EOS_SRK = 1, EOS_RK = 2, EOS_VDW = 3 };

// Largest number of components of the cubic solver.
constexpr int kCubicMaxComponents = 10;

// Equation-of-state state of one phase; every field starts at kUnset.
struct PR_EOS_cache {
    PR_EOS_cache();
    static constexpr int N = kCubicMaxComponents;
    double M;                    // molar mass [kg/mol]
    double Z;                    // compressibility factor
    double a, b;                 // mixture attraction parameter [Pa m6/mol2] and co-volume [m3/mol]
    double dadT, d2adT2;
    double kij[N][N], dkijdT[N][N], d2kijdT2[N][N];
    double dZdT, dZdp, dZda, dZdb, dZdc;  // dZdc: by da/dT, always 0
    double dadxi[N], dbdxi[N], d2adTdxi[N], dMdxi[N];
    double drhodT_p, drhodp_T;
    double drhodxi_pT[N];
    double dhdT_p, dhdp_T;
    double dhdxi_pT[N];
    double aSum_i[N];
    double daSum_idT[N];
    double dxdxi[N][N];          // row i: d x_j / d xi_i
    double daSum_idxi[N][N];     // row l: d aSum_i / d xi_l
    double pPseudoCritical, TPseudoCritical;
};

// Ideal-gas functions of one component (per kg): h(T) [J/kg], cp(T)
// [J/(kg K)], s(p, T) [J/(kg K)], each taking the model first.
struct IdealGasFunctions {
    const void* model = nullptr;
    double (*h)(const void* model, double T) = nullptr;
    double (*cp)(const void* model, double T) = nullptr;
    double (*s)(const void* model, double p, double T) = nullptr;
};

// Vapour pressure of one component [Pa] and its temperature derivative
// [Pa/K], each taking the model first; absent when the gas data give none.
struct VapourPressureFunctions {
    const void* model = nullptr;
    double (*pSat)(const void* model, double T) = nullptr;
    double (*dpSatdT)(const void* model, double T) = nullptr;
};

// Transport functions of one component: the ideal gas's viscosity [Pa s] and
// thermal conductivity [W/(m K)] at T, and the liquid's density [kg/m3] at
// T, viscosity at (T, density) and conductivity at T; a missing function
// means the component has no such model.
struct TransportFunctions {
    const void* gas = nullptr;
    double (*etaGas)(const void* gas, double T) = nullptr;
    double (*lambdaGas)(const void* gas, double T) = nullptr;
    const void* liquid = nullptr;
    double (*rhoLiquid)(const void* liquid, double T) = nullptr;
    double (*etaLiquid)(const void* liquid, double T, double rho) = nullptr;
    double (*lambdaLiquid)(const void* liquid, double T) = nullptr;
    // The temperature range of the liquid model (-1: not bounded there);
    // outside it the model is not asked.
    double liquidTMin = -1, liquidTMax = -1;
    bool hasLiquid() const { return rhoLiquid && etaLiquid && lambdaLiquid; }
    bool liquidCovers(double T) const {
        return T > 0 && (liquidTMin < 0 || T >= liquidTMin) && (liquidTMax < 0 || T <= liquidTMax);
    }
};

// Constants of one component.
struct CubicComponent {
    std::string name;      // medium name, for the roles (e.g. "NITROGEN", "CARBON DIOXIDE")
    double Tc = 0;         // K
    double pc = 0;         // Pa
    double omega = 0;      // acentric factor
    double M = 0;          // kg/mol
    IdealGasFunctions idealGas;
};

class CubicEquationOfState;

// Work record of the spinodal searches of a pure fluid.
struct SpinodalData {
    CubicEquationOfState* solver;
    PR_EOS_cache* cache;
    double specificGasConstant;  // R / M [J/(kg K)]
    double molarMass;            // kg/mol
    double T;                    // K
    double TLow, THigh;          // bracket of the inner temperature search
    double p;                    // Pa
    double density;              // kg/m3
    double xi[40], x[40];
};

class CubicEquationOfState {
public:
    virtual ~CubicEquationOfState() = default;

    // Takes the component table (1 to 10 components), the variant and the
    // role indices from the names; then calc_constants. False (and nothing
    // set) for an empty or too long table.
    bool setComponents(const std::vector<CubicComponent>& components, EOSType type);

    // ac, b_i and m_i of every component.
    void calc_constants();
    // Mixture parameters at T for the complete mass-fraction vector xi; x
    // receives the mole fractions.
    void calc_values(double& T, const double* xi, bool derivatives, double* x, PR_EOS_cache* cache);
    // Molar departure enthalpy [J/mol] and entropy [J/(mol K)] from the
    // cache's Z, a, b, dadT, d2adT2 and Z partials; dhDep_dT always, the other
    // four with derivatives.
    void molarEnthalpyAndEntropyCorrection(double p, double T, const PR_EOS_cache* cache, bool derivatives,
                                           double* hDep, double* sDep, double* dhDep_dp, double* dhDep_dT,
                                           double* dhDep_da, double* dhDep_ddadT, double* dhDep_db) const;
    // Specific properties of a state whose density d and cache were set by
    // rhol / rhov.
    void cp_h_s_beta_kappa(double p, double T, const double* xi, const double* x, double& d, PR_EOS_cache* cache,
                           double& cp, double& h, double& s, double& beta, double& kappa) const;
    void cp_h_s_beta_kappa_derivatives(double p, double T, const double* xi, const double* x, double& d,
                                       PR_EOS_cache* cache, double& cp, double& h, double& s, double& beta,
                                       double& kappa, double& drhodh_pxi, double& drhodp_hxi,
                                       double* drhodxi_ph) const;

    // Vapour-side (largest) and liquid-side (smallest) root of the cubic at
    // (T, p); needs M, a, b, dadT of the cache at T.
    void rhov(double T, double p, double* d, bool derivatives, PR_EOS_cache* cache) const;
    void rhol(double T, double p, double specificGasConstant, double* d, bool derivatives,
              PR_EOS_cache* cache) const;
    // True when the cubic at (T, p) with these a and b has one real root.
    bool aboveCrit(double T, double p, double unused, double* unused1, double* unused2, const double* a,
                   const double* b) const;
    // Equation-of-state pressure at (T, molar volume v) from a cache.
    double pressure(double T, double v, const PR_EOS_cache* cache) const;
    // dp/dv at constant T.
    double pressureSlope(double T, double v, const PR_EOS_cache* cache) const;

    // Residuals of the spinodal searches (data: SpinodalData).
    static void residual_spinodalTemperature(double T, void* data, double* f, double* dfdx);
    static void residual_spinodalPressure_Tconst(double d, void* data, double* f, double* dfdx);
    static void residual_spinodalPressure_pconst(double d, void* data, double* f, double* dfdx);

    // Variant constants u, w, Omega_a, Omega_b.
    double u() const;
    double w() const;
    double OmegaA() const;
    double OmegaB() const;

    double R = 8.314;
    EOSType eosType = EOS_PR;
    int ncCubic = 0;
    int iCO2 = -1, iN2 = -1, iO2 = -1, iAR = -1, iH2O = -1;
    std::vector<double> Tc_c, pc_c, omega, M_c;
    std::vector<double> ac, b_i, m_i, a_i, dadT_i, d2adT2_i;
    std::vector<IdealGasFunctions> idealGas;
    double hIdealOffset[kCubicMaxComponents] = {};
    double sIdealOffset[kCubicMaxComponents] = {};
    double hRefOffset = 0, sRefOffset = 0;
    long double sqrtU2m4W = 0;

private:
    // The terms of the mixing rule that depend on T alone, for the T of the
    // last call (a pure function of T: a hit gives the doubles a fresh
    // computation gives). Pair (i, j) at i * ncCubic + j.
    void pairTerms(double T);
    double pairT_ = -1;
    std::vector<double> pairK_, pairS_, pairG_, pairD2_;  // k_ij, sqrt(a_i a_j), d(a_i a_j)/dT, second-derivative term

    // Closed-form root shared by rhov and rhol.
    void root(bool vapourSide, double T, double p, double specificGasConstant, double* d, bool derivatives,
              PR_EOS_cache* cache) const;
    double binaryInteraction(int i, int j) const;
    // Ideal-gas h, s (with the mixing term) and cp of the composition.
    void idealGasSums(double p, double T, const double* xi, const double* x, double M, double* h, double* s,
                      double* cp) const;
    // Steps shared by the two caloric routines; departures receives
    // dhDep_dp, dhDep_da, dhDep_ddadT, dhDep_db (with derivatives) and hDep.
    void caloricValues(double p, double T, const double* xi, const double* x, double d, const PR_EOS_cache* c,
                       bool derivatives, double& cp, double& h, double& s, double& beta, double& kappa,
                       double* departures) const;
};

}  // namespace Vedur
