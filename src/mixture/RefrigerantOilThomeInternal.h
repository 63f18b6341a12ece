// Work values of the solver after Thome's method shared by its state files.
#pragma once

#include "mixture/RefrigerantOilSolvers.h"

namespace Vedur {

// The saturation interval of a mixture at one pressure: the refrigerant's
// bubble line there, the reduction factor, the bubble and dew temperatures of
// the oil curve, the matched refrigerant densities with their values, the
// mixture's end states and the interpolation data of the two-phase states.
struct HelmholtzOilSolver::SaturationInterval {
    double satLineA = kUnset, satLineB = kUnset, r = 0;
    double TBubble = kUnset, TDew = kUnset, wLdew = kUnset;
    double matched[4] = {kUnset, kUnset, kUnset, kUnset};
    double hVapourDew = kUnset, sVapourDew = kUnset, hVapourBubble = kUnset, sVapourBubble = kUnset;
    double etaVapourDew = -1, lambdaVapourDew = -1, etaLiquidDew = -1, lambdaLiquidDew = -1;
    double etaLiquidBubble = -1, lambdaLiquidBubble = -1;
    double dDew = kUnset, dLdew = kUnset, dBubble = kUnset, dVbubble = kUnset;
    double hDew = kUnset, sDew = kUnset, cpDew = kUnset, betaDew = kUnset, kappaDew = kUnset, cvDew = kUnset;
    double hIncipient = kUnset, sIncipient = kUnset;
    double hBubble = kUnset, sBubble = kUnset, cpBubble = kUnset, betaBubble = kUnset, kappaBubble = kUnset,
           cvBubble = kUnset;
    double fracH = kUnset, fracS = kUnset, fracD = kUnset;
    double dhdTVapour = kUnset, dsdTVapour = kUnset, dhdTLiquid = kUnset, dsdTLiquid = kUnset;
};

// Transport value outside [0, 1e20] (or not a number): not available.
inline double oilCappedTransport(double v) { return (v >= 0 && v <= 1e20) ? v : 1e20; }

}  // namespace Vedur
