// State records of the refrigerant-oil solvers and the work records their
// root finders receive. Every added field starts at the unset value -1e300
// unless stated.
#pragma once

#include <vector>

#include "framework/RefrigerantProperties.h"

namespace Vedur {

// Record of the solver after Thome's method: the refrigerant's bubble line and
// the end states of the saturation interval of the last state.
class RefrigerantOilProperties : public RefrigerantProperties {
public:
    // Built for two components; nc is the count the caller works with (1: a
    // fixed mixing ratio).
    RefrigerantOilProperties(int uniqueID, FluidSolver* solver, int nc);

    double satLineA = kUnset, satLineB = kUnset;  // ln p = satLineB + satLineA / T; satLineA < 0
    double sVapourDew = kUnset, sVapourBubble = kUnset;
    double hVapourDew = kUnset, hVapourBubble = kUnset;
    double hIncipientLiquid = kUnset, sIncipientLiquid = kUnset;  // incipient liquid at the dew point
    double etaLiquidDew = kUnset, etaVapourDew = kUnset, etaLiquidBubble = kUnset;
    double lambdaLiquidDew = kUnset, lambdaVapourDew = kUnset, lambdaLiquidBubble = kUnset;
    double dhdTVapour = kUnset, dhdTLiquid = kUnset, dsdTVapour = kUnset, dsdTLiquid = kUnset;
    // Refrigerant liquid at (p, T_bubble), saturated vapour and liquid at p,
    // refrigerant vapour at (p, T_dew).
    double matchedDensity[4] = {kUnset, kUnset, kUnset, kUnset};
    double fracH = kUnset, fracS = kUnset, fracD = kUnset;  // dew point between incipient liquid and vapour
    double reductionFactor = kUnset;
};

// Record of the solver after the Cavestri correlation. The main record of a
// state owns two scratch records for difference quotients in its linked
// slots: auxRecord1 (pressure steps) and auxRecord2 (temperature steps).
// A temperature search's result: kind (2 for enthalpy + 1 for two-phase,
// -1 none), oil fraction, pressure, temperature, the value found and its
// slopes (d/dT)_p and (d/dp)_T.
struct SearchResult {
    int kind = -1;
    double z = -1, p = -1, T = -1, value = 0, slopeT = 0, slopeP = 0;
};

class RefOilProperties : public RefrigerantProperties {
public:
    static constexpr int kSpinodalPoints = 300;

    RefOilProperties(int uniqueID, FluidSolver* solver, int nc);
    virtual ~RefOilProperties();

    double satLineA = kUnset, satLineB = kUnset;
    double refrigerantSatTemperature = kUnset, refrigerantSatPressure = kUnset;
    double rho_Ref = kUnset, h_Ref = kUnset, s_Ref = kUnset, cp_Ref = kUnset;
    double drhodp_h_Ref = kUnset, drhodh_p_Ref = kUnset, dhdrho_T_Ref = kUnset, dpdrho_T_Ref = kUnset;
    double dpdT_rho_Ref = kUnset;
    double rho_Oil = kUnset, h_Oil = kUnset, s_Oil = kUnset, cp_Oil = kUnset, drhodT_Oil = kUnset;
    double Tc_Ref = kUnset, pc_Ref = kUnset;
    double drhodp_h_Vap = kUnset, drhodh_p_Vap = kUnset, dhdrho_T_Vap = kUnset, dpdrho_T_Vap = kUnset,
           dpdT_rho_Vap = kUnset;
    int nSpinodal = kSpinodalPoints;
    double lastSpinodalT = kUnset, lastSpinodalRho = kUnset, lastSpinodalP = kUnset, lastExtrapolationP = kUnset;
    double lastSpinodalPT = kUnset, lastSpinodalPrho = kUnset;  // (dp/dT)_rho, (dp/drho)_T there
    // The last two extended liquids (T, density): the start of the next
    // density search is the one of the nearer temperature (a state and its
    // bubble point take turns).
    double extendedT[2] = {kUnset, kUnset}, extendedRho[2] = {kUnset, kUnset};
    int extendedNext = 0;
    // The last temperature search's result (kind -1: none).
    SearchResult search;
    // Liquid spinodal of the refrigerant, nSpinodal points each.
    std::vector<double> spinodalT, spinodalRho, spinodalRho2, spinodalP;
    std::vector<double> spinodalFit;  // 3 coefficients
    double spinodalFitR2 = kUnset, TSpinodalCountChange = kUnset, TSpinodalNegativePressure = kUnset;
    double pBlend = kUnset, TBlend = kUnset;
    double dhStep = 50.0;  // J/kg
    double dpStep = 50.0;  // Pa
    double TAtPlusDh = kUnset, TAtMinusDh = kUnset, TAtPlusDp = kUnset, TAtMinusDp = kUnset;
    double xiOilLiquid = kUnset, derivativeInputH = kUnset, derivativeInputP = kUnset, derivativeInputXi = kUnset;
    double vapourMassFraction = kUnset;
};

// A main record of the Cavestri solver with its two scratch records (without
// transport properties), the base part returned; null when memory is short.
RefrigerantProperties* createCavestriRecord(int uniqueID, FluidSolver* solver, int nc);
// Releases such a record with its scratch records; null does nothing.
void destroyCavestriRecord(RefrigerantProperties* record);

// Work record of the residuals of the solver after Thome's method.
struct OilSolverUserData {
    explicit OilSolverUserData(int n);
    int n;
    std::vector<double> xi;  // n entries (none for a negative n)
    double p = kUnset, T = kUnset, h = kUnset, s = kUnset;
    double satLineA = 0, satLineB = 0, q = 0;
    double TBubble = kUnset, TDew = kUnset, sLiquid = kUnset, sVapour = kUnset, hLiquid = kUnset, hVapour = kUnset;
    double dhdTVapour = kUnset, dhdTLiquid = kUnset, dsdTVapour = kUnset, dsdTLiquid = kUnset;
    double fracH = kUnset, fracS = kUnset, reductionFactor = kUnset;
};

// Work record of the residuals of the Cavestri solver.
struct CavestriSolverUserData {
    explicit CavestriSolverUserData(int n);
    int n;
    std::vector<double> xi;
    double pTarget = kUnset, TFixed = kUnset, hValue = kUnset, sValue = kUnset;
    RefrigerantProperties* record = nullptr;
    double satA = 0, satB = 0;  // p = exp(satA / T + satB)
    double pTargetDensity = kUnset, hDensity = kUnset, sDensity = kUnset, TDensity = kUnset, TLimit = kUnset;
    double drhodp_h = kUnset, drhodh_p = kUnset, dpdrho_T = kUnset, dhdrho_T = kUnset, dpdT_rho = kUnset;
    double cpValue = kUnset, dhdT_rho = kUnset;
    double psat = kUnset;  // the refrigerant's saturation pressure at TFixed (composition search)
};

}  // namespace Vedur
