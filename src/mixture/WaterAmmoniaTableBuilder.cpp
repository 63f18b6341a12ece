/*
 * Computes water-ammonia bubble points from the Helmholtz mixture model and supplies them, with
 * the pure saturation temperatures, through the overrides of the spline solver. Each mixture point
 * is refined to phase equilibrium and then measured independently by equilibriumError, which
 * decides whether a start value was good enough and whether the point counts as a failure. The
 * last point is remembered as the start of the next, so neighbouring compositions at one pressure
 * should be requested in sequence. The model's composition arrays count from 1, those of the
 * solver interface from 0.
 */
#include "mixture/WaterAmmoniaTableBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>


namespace Vedur {
namespace HelmholtzMixture {

namespace {
const char* kLibraries[2] = {"VEDUR", "VEDUR"};
const char* kMedia[2] = {"WATER", "AMMONIA"};
const char* kOptions[2] = {"", ""};
}  // namespace

WaterAmmoniaTableBuilder::WaterAmmoniaTableBuilder()
    : SplineMixtureSolver("VEDUR.WATER|VEDUR.AMMONIA", kLibraries, kMedia, kOptions, nullptr, 2, 2, 0) {
    defaultProperties = new RefrigerantProperties(0, this, 2);
    mixture.reset(new CHelmholtzMixture("WATERAMMONIA", defaultProperties));
    componentPressures = new double[2]{-1, -1};
    // An unusable model leaves the component pressures at -1; callers see the state through
    // valid().
    if (!mixture->valid()) return;
    mixture->Getpc(componentPressures);
    molarMasses[0] = mixture->Mi[1];
    molarMasses[1] = mixture->Mi[2];
}

WaterAmmoniaTableBuilder::~WaterAmmoniaTableBuilder() {
    // The mixture was built with defaultProperties, so it goes first, while that record still
    // exists. The pointers are cleared because the base class destructor runs after this body.
    mixture.reset();
    delete defaultProperties;
    defaultProperties = nullptr;
    delete[] componentPressures;
    componentPressures = nullptr;
}

void WaterAmmoniaTableBuilder::Tsat_pn(double p, int n, double* T) {
    double Tsat[2];
    mixture->GetTSat(p, Tsat, defaultProperties);
    *T = Tsat[n == 0 ? 0 : 1];
}

// Returns the worst relative mismatch of a point: the pressure of each phase against p, and the
// fugacities of each component between the phases. Fugacities of 1.0 and 0.9 count as 0.1. The
// common factor p is left out, as it cancels in the ratio.
double WaterAmmoniaTableBuilder::equilibriumError(double p, double T, double dL, double dV, const double* xL,
                                                  const double* xV) {
    CHelmholtzMixture& m = *mixture;
    double worst = std::max(std::fabs(m.p(T, dL, xL) / p - 1), std::fabs(m.p(T, dV, xV) / p - 1));
    double phiL[3], phiV[3], yL[3], yV[3];
    m.Fugacity(T, dL, xL, phiL);
    m.Fugacity(T, dV, xV, phiV);
    // Fugacity needs mole fractions, while the compositions passed in are mass fractions.
    m.Mole(xL, yL);
    m.Mole(xV, yV);
    for (int i = 1; i <= 2; ++i) {
        // Fugacities y_i phi_i p of the two phases; a component absent from
        // both phases has nothing to agree on.
        const double fL = yL[i] * phiL[i], fV = yV[i] * phiV[i];
        if (fL == 0 && fV == 0) continue;
        worst = std::max(worst, std::fabs(fL - fV) / std::max(fL, fV));
    }
    return std::isfinite(worst) ? worst : 1.0;
}

void WaterAmmoniaTableBuilder::bubblePoint_pxi(double p, const double* xi, double* xiVapour, double* dLiquid,
                                               double* hLiquid, double* sLiquid, double* dVapour, double* hVapour,
                                               double* sVapour, double* T, RefrigerantProperties* record) {
    CHelmholtzMixture& m = *mixture;
    const double xL[3] = {0, xi[0], 1 - xi[0]};
    double xV[3] = {0, xL[1], xL[2]};
    // A new pressure starts a new row: lastT_ = -1 keeps the first mixture point from continuing
    // from the old row.
    if (p != lastP_) {
        lastP_ = p;
        lastDL_ = lastDV_ = -1e300;
        lastT_ = -1;
    }
    // At a pure end xV keeps its initial value, the liquid composition, since both phases are the
    // same substance.
    if (xi[0] >= 1 || xi[0] <= 0) {
        // Pure ends: the saturated liquid and vapour of the fluid's table.
        StatePointData bubble, dew;
        m.pureSaturation_p(p, xi[0] >= 1 ? 1 : 2, &bubble, &dew, record);
        *T = bubble.T;
        *dLiquid = lastDL_ = bubble.d;
        *dVapour = lastDV_ = dew.d;
    } else {
        // Continuation from the previous point of the row, refined to equal
        // fugacities; where that fails, the fugacity search from its own
        // start values, refined the same way.
        double dL = lastDL_, dV = lastDV_;
        bool done = false;
        if (lastT_ > 0) {
            *T = lastT_;
            xV[1] = lastXV_[0];
            xV[2] = lastXV_[1];
            m.refineBubblePoint(p, xL, T, &dL, &dV, xV, record);
            done = equilibriumError(p, *T, dL, dV, xL, xV) <= kTolerance;
        }
        if (!done) {
            // The failed refinement has changed the densities, so they are reset to the unset
            // marker before the independent search.
            dL = dV = -1e300;
            *T = m.TBubble_xi(p, xL, &dL, &dV, xV, record);
            m.refineBubblePoint(p, xL, T, &dL, &dV, xV, record);
        }
        *dLiquid = lastDL_ = dL;
        *dVapour = lastDV_ = dV;
        const double error = equilibriumError(p, *T, dL, dV, xL, xV);
        // The negated test also catches NaN. A failed point is counted and described, yet its
        // values are still returned.
        if (!(error <= kTolerance)) {
            ++failures;
            char text[200];
            std::snprintf(text, sizeof text, "p %.6g Pa, xi %.9g: T %.9g K, equilibrium off by %.3g\n", p, xi[0], *T,
                          error);
            failureText += text;
        }
    }
    xiVapour[0] = xV[1];
    xiVapour[1] = xV[2];
    // Kept after pure ends too, so a row that begins with pure water hands its saturation state to
    // the first mixture point.
    lastT_ = *T;
    lastXV_[0] = xV[1];
    lastXV_[1] = xV[2];
    *hLiquid = m.h(*T, *dLiquid, xL);
    *sLiquid = m.s(*T, *dLiquid, xL);
    *hVapour = m.h(*T, *dVapour, xV);
    *sVapour = m.s(*T, *dVapour, xV);
}

}  // namespace HelmholtzMixture
}  // namespace Vedur
