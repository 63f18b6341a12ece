// Mean density of a fluid cell whose specific enthalpy runs from hA to hB at
// one pressure, with its derivatives and the share of the cell outside the
// two-phase region. One-phase parts are integrated by the trapezoidal rule
// between the end state and the saturated state, the two-phase part exactly
// (specific volume is linear in specific enthalpy there).
#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/InputCompare.h"
#include "vle/VLEFluidInterface.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace {

enum class Side { Liquid, Vapour, TwoPhase };

// Saturated state of one phase with its change along the saturation line.
struct Saturated {
    double h, d;
    double dhdp, dddp;  // change of h and d with pressure along the saturation line
};

// One end of the cell: its state and the saturated state it reaches, if any.
struct End {
    double h, d, ddh, ddp;  // enthalpy, density and its derivatives by h and p
    const Saturated* sat;  // null for an end in the two-phase region

    // Trapezoid from the end to the saturated state (signed for an end A,
    // negated by the caller for an end B), and its derivative by p.
    double integral() const { return sat ? (sat->h - h) * (d + sat->d) / 2 : 0; }
    double integralByPressure() const {
        return sat ? (sat->h - h) * (ddp + sat->dddp) / 2 + sat->dhdp * (d + sat->d) / 2 : 0;
    }
    // The mean's change with the end's enthalpy, times the signed cell width.
    double slopeTerm(double mean) const {
        return sat ? (sat->h - h) * ddh / 2 + mean - (sat->d + d) / 2 : mean - d;
    }
    // Density where the two-phase part starts at this end, and its change with p.
    double boundaryDensity() const { return sat ? sat->d : d; }
    double boundaryDensityByPressure() const { return sat ? sat->dddp : ddp; }
};

// Regularised slope of the rows that are not exact derivatives.
double regularised(double weight, double ddh, double x, double width) {
    return (weight * ddh - std::fabs(x)) / (std::fabs(width) + 0.01);
}

}  // namespace

using Vedur::finiteInput;
using Vedur::positiveInput;

VEDUR_EXPORT void Vedur_VLEFluid_meanDensity_phAhB(double p, double hA, double hB, const double* xi, void* objectA,
                                                   void* objectB, double* meanDensity, double* dMeanDensity_dp,
                                                   double* dMeanDensity_dhA, double* dMeanDensity_dhB,
                                                   double* onePhaseShare) {
    double out[5] = {-1, -1, -1, -1, -1};
    double* const targets[5] = {meanDensity, dMeanDensity_dp, dMeanDensity_dhA, dMeanDensity_dhB, onePhaseShare};
    auto publish = [&] {
        for (int i = 0; i < 5; ++i)
            if (targets[i]) *targets[i] = out[i];
    };
    static const char* const name = "Vedur_VLEFluid_meanDensity_phAhB";
    const Vedur::CallScope call = Vedur::objectCallScope(name, objectA);
    auto* recordA = static_cast<Vedur::RefrigerantProperties*>(objectA);
    if (!objectA || !objectB || !recordA->vleFluidSolver() ||
        !static_cast<Vedur::RefrigerantProperties*>(objectB)->vleFluidSolver()) {
        publish();
        return;
    }
    const bool checked = !Vedur::insideInternalCall();
    if (checked &&
        !Vedur::objectCallPossible(name, recordA, {VEDUR_VLE_INPUT_p(p), finiteInput("hA", hA), finiteInput("hB", hB)},
                                   Vedur::kWithComposition, xi)) {
        publish();
        return;
    }
    const unsigned before = Vedur::messagesSent;
    bool done = Vedur::guardedCall(name, false, [&] {
        // The inputs are checked: the calls below are the library's own.
        Vedur::InternalCallScope internal;
        const int nc = static_cast<Vedur::RefrigerantProperties*>(objectA)->nc;
        std::vector<double> xi_l(static_cast<size_t>(std::max(nc, 1))), xi_v(xi_l.size());
        double d_l = -1, h_l = -1, p_l = -1, s_l = -1, T_l = -1, d_v = -1, h_v = -1, p_v = -1, s_v = -1, T_v = -1;
        double cp_l = -1, beta_l = -1, kappa_l = -1, cp_v = -1, beta_v = -1, kappa_v = -1;
        const double pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(xi, objectA);
        Vedur_VLEFluid_VLEProperties_phxi(p, hA, xi, objectA, &d_l, &h_l, &p_l, &s_l, &T_l, xi_l.data(), &d_v, &h_v,
                                          &p_v, &s_v, &T_v, xi_v.data());
        Vedur_VLEFluid_VLEAdditionalProperties_phxi(p, hA, xi, objectA, &cp_l, &beta_l, &kappa_l, &cp_v, &beta_v,
                                                    &kappa_v);
        const double dA = Vedur_VLEFluidObjectFunctions_density_phxi(p, hA, xi, objectA);
        const double dB = Vedur_VLEFluidObjectFunctions_density_phxi(p, hB, xi, objectB);
        const double ddhA = Vedur_VLEFluidObjectFunctions_densityDerivativeWRTspecificEnthalpy_phxi(p, hA, xi, objectA);
        const double ddhB = Vedur_VLEFluidObjectFunctions_densityDerivativeWRTspecificEnthalpy_phxi(p, hB, xi, objectB);
        const double ddpA = Vedur_VLEFluidObjectFunctions_densityDerivativeWRTpressure_phxi(p, hA, xi, objectA);
        const double ddpB = Vedur_VLEFluidObjectFunctions_densityDerivativeWRTpressure_phxi(p, hB, xi, objectB);
        // An end without a state (refused with its message): no mean either.
        if (dA == -1 || dB == -1) return false;

        // Overlap of the cell with [h_l, h_v]; exactly 0 for a cell of zero
        // width or one that lies on one side.
        const double hmin = std::min(hA, hB), hmax = std::max(hA, hB);
        const double overlap = std::max(0.0, std::min(hmax, h_v) - std::max(hmin, h_l));
        out[4] = 1 - overlap / (std::fabs(hB - hA) + 1e-20);

        auto sideOf = [&](double h) { return h <= h_l ? Side::Liquid : h >= h_v ? Side::Vapour : Side::TwoPhase; };
        const Side sideA = sideOf(hA), sideB = sideOf(hB);
        // Below the critical pressure with h_l = h_v (or values that are not
        // numbers) the two-phase part is undefined: the cell counts as one phase.
        const bool twoPhaseDefined = pc > p && std::fabs(h_l - h_v) > 0;
        if (!twoPhaseDefined || (sideA == Side::Liquid && sideB == Side::Liquid) ||
            (sideA == Side::Vapour && sideB == Side::Vapour)) {
            out[0] = (dA + dB) / 2;
            out[1] = (ddpA + ddpB) / 2;
            out[2] = ddhA / 2;
            out[3] = ddhB / 2;
            return true;
        }

        // Two-phase quantities: Q = dh/dv across the phase split, and the
        // changes of h and d of both saturated phases with pressure.
        const double Q = (h_v - h_l) / (1 / d_v - 1 / d_l);
        const double Hl = (1 - beta_l * T_l) / d_l + cp_l * T_l / Q;
        const double Hv = (1 - beta_v * T_v) / d_v + cp_v * T_v / Q;
        const double Dl = -d_l * d_l * (beta_l * T_l / (d_l * Q) - kappa_l / d_l);
        const double Dv = -d_v * d_v * (beta_v * T_v / (d_v * Q) - kappa_v / d_v);
        const double Qp = ((Hv - Hl) * (d_l - d_v) * d_l * d_v - (d_v * d_v * Dl - d_l * d_l * Dv) * (h_v - h_l)) /
                          ((d_l - d_v) * (d_l - d_v));
        const Saturated liquid{h_l, d_l, Hl, Dl}, vapour{h_v, d_v, Hv, Dv};
        auto satOf = [&](Side s) { return s == Side::Liquid ? &liquid : s == Side::Vapour ? &vapour : nullptr; };
        const End A{hA, dA, ddhA, ddpA, satOf(sideA)};
        const End B{hB, dB, ddhB, ddpB, satOf(sideB)};

        const double D = hB - hA;
        const double r1 = A.boundaryDensity(), r2 = B.boundaryDensity();
        const double IT = Q * std::log(r1 / r2);
        const double dIT = Qp * std::log(r1 / r2) + Q * (A.boundaryDensityByPressure() / r1 -
                                                         B.boundaryDensityByPressure() / r2);
        const double I = A.integral() + IT - B.integral();
        const double N = A.integralByPressure() + dIT - B.integralByPressure();

        const bool bothTwoPhase = sideA == Side::TwoPhase && sideB == Side::TwoPhase;
        const double mean = bothTwoPhase ? (0.1 * (dA + dB) + std::fabs(IT)) / (std::fabs(D) + 0.2) : I / D;
        const double XA = A.slopeTerm(mean), XB = -B.slopeTerm(mean);
        out[0] = mean;
        if (sideA == Side::Liquid && sideB == Side::Vapour) {
            out[1] = N / D;
            out[2] = XA / D;
            out[3] = XB / D;
            return true;
        }
        if (bothTwoPhase) {
            out[1] = (std::fabs(dIT) + 0.1 * (ddpA + ddpB)) / (std::fabs(D) + 0.2);
            out[2] = regularised(0.005, ddhA, XA, D);
            out[3] = regularised(0.005, ddhB, XB, D);
            return true;
        }
        if (sideA == Side::Liquid && sideB == Side::TwoPhase)
            out[1] = std::fabs(N) / std::fabs(D);
        else if (sideA == Side::TwoPhase && sideB == Side::Vapour)
            out[1] = (0.01 * (ddpA + ddpB) + std::fabs(N)) / (std::fabs(D) + 0.02);
        else
            out[1] = N / D;  // vapour-liquid, two-phase-liquid, vapour-two-phase
        out[2] = regularised(0.01, ddhA, XA, D);
        out[3] = regularised(0.01, ddhB, XB, D);
        return true;
    });
    // A cell whose states were refused has no mean density.
    if (done && checked && Vedur::stepsRefused(before)) done = false;
    if (checked) Vedur::noteRange(name, recordA->vleFluidSolver(), recordA, {VEDUR_VLE_INPUT_p(p)});
    if (done && checked) {
        for (double v : out)
            if (!std::isfinite(v) && !Vedur::resultPossible(Vedur::routeOf(recordA), name, v)) {
                std::fill(out, out + 5, -1.0);
                break;
            }
    }
    if (!done) std::fill(out, out + 5, -1.0);
    publish();
}
