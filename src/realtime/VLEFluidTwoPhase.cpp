// Default computations of a real-time fluid table from values already in the
// cache: the mixing of the saturated phases inside the dome, the copy of the
// bubble and dew states into the VLE values, the density derivatives of the
// saturated phases and the quality substitute of one-phase states. Closed
// formulas only: no iteration, no allocation.
#include <algorithm>
#include <cmath>

#include "framework/InputCompare.h"
#include "realtime/VLEFluidTwoPhase.h"

namespace Vedur {

namespace {

// Floor for specific volumes, which caps the density that mixedVolumeAt stores at 1e12.
constexpr double kSmallestVolume = 1e-12;

// Specific volume of a phase, at least the smallest volume (also for NaN).
double boundedVolume(double v) { return v > kSmallestVolume ? v : kSmallestVolume; }

// Weights with the quality in the cache, so q must be stored before the first call for a state; an
// earlier call would mix with the quality of the previous one.
double lin(const VLEFluidCache* c, double liquid, double vapour) {
    return Gb_linearInterpolation(c->q, liquid, vapour);
}

}  // namespace

// Needs T and the liquid and vapour values in the cache, with h_v different from h_l. The pressure
// slope of T follows from the volume and enthalpy jumps: T = 300, volumes 0.001 and 0.101 and a
// jump of 200000 give 300 * 0.1 / 200000 = 1.5e-4. Enthalpy and volume slopes of each phase then
// add the temperature change along the dome to the pure pressure effect.
SaturationSlopes clausiusClapeyronSlopes(const VLEFluidCache* c) {
    const double v_l = 1 / c->d_l, v_v = 1 / c->d_v;
    const double dTdp = c->T * (v_v - v_l) / (c->h_v - c->h_l);
    return {dTdp, (1 - c->beta_l * c->T_l) * v_l + c->cp_l * dTdp, (1 - c->beta_v * c->T_v) * v_v + c->cp_v * dTdp,
            v_l * (c->beta_l * dTdp - c->kappa_l), v_v * (c->beta_v * dTdp - c->kappa_v)};
}

void completeTwoPhaseState(VLEFluidCache* c, double v, const SaturationSlopes& s, const VolumeWeight& weight,
                           bool boundedSpeed) {
    // From here on q, p, h and d must belong to the new state, which setTwoPhaseInputs sees to.
    const double q = c->q, p = c->p;
    const double v_l = 1 / c->d_l, v_v = 1 / c->d_v;
    const double dh = c->h_v - c->h_l, dv = v_v - v_l;
    // Quotient rule on q = (h - h_l) / (h_v - h_l) at constant h, where both saturated enthalpies
    // move with pressure.
    const double dqdp_h = (-s.dhldp * dh - (s.dhvdp - s.dhldp) * (c->h - c->h_l)) / (dh * dh);
    // Turns a volume derivative into a density derivative, since d = 1 / v.
    const double factor = -1 / (v * v);
    c->drhodp_hxi = factor * (s.dvldp + weight.q * (s.dvvdp - s.dvldp) + dv * (weight.dqdx * dqdp_h + weight.dqdp));
    c->drhodh_pxi = factor * dv / dh * weight.dqdx;

    // Volume change along the dome at fixed quality; cv needs it to find how q must shift to hold
    // the volume.
    const double dvdp_q = s.dvldp + q * (s.dvvdp - s.dvldp);
    const double u_l = c->h_l - p * v_l, u_v = c->h_v - p * v_v;
    // The numerator is the pressure derivative of u = h - p * v along the saturation line;
    // dividing by dTdp makes it a temperature derivative.
    const double duldT = (s.dhldp - p * s.dvldp - v_l) / s.dTdp;
    const double duvdT = (s.dhvdp - p * s.dvvdp - v_v) / s.dTdp;
    // At constant volume, heating also moves the quality by -dvdp_q / dTdp / dv, and each unit of
    // quality carries the energy jump u_v - u_l.
    c->cv = duldT + q * (duvdT - duldT) - dvdp_q / s.dTdp * (u_v - u_l) / dv;

    // At the ends of the dome kappa and beta fall back to the values of the single phase: for q =
    // 0, v = v_l = 0.001 and kappa_l = 1e-9, K is 1e6 and kappa is 1e-9 again.
    const double K = Gb_linearInterpolation(q, v_l / c->kappa_l, v_v / c->kappa_v);
    c->kappa = v / K;
    c->beta = v * Gb_linearInterpolation(q, c->beta_l / c->kappa_l, c->beta_v / c->kappa_v) / K;
    // At constant entropy dh = dp / d, which joins the two density derivatives set above into one.
    const double w2 = 1 / (c->drhodp_hxi + c->drhodh_pxi / c->d);
    // A negative square of -4 gives 1e-5 with the bound and 2 without it.
    c->w = boundedSpeed ? std::sqrt(std::max(1e-10, w2)) : std::sqrt(std::fabs(w2));
    // Equals kappa * d * w2 with the signed w2, so the bound or absolute value used for w does not
    // enter.
    c->gamma = c->kappa * c->d * c->d / (c->d * c->drhodp_hxi + c->drhodh_pxi);
    // No derivative by composition is computed; for several components it is marked with -1.
    if (c->nc > 1) c->drhodxi_ph[0] = -1;
}

// The weight may differ from the quality. Densities 1000 and 10 with w = 0.25 give v = 0.001 +
// 0.25 * 0.099 = 0.02575 and d of about 38.8. The mix is tested again because a weight outside 0
// to 1 extrapolates and can fall below the floor.
double mixedVolumeAt(VLEFluidCache* c, double w) {
    const double v = Gb_linearInterpolation(w, boundedVolume(1 / c->d_l), boundedVolume(1 / c->d_v));
    c->d = v > kSmallestVolume ? 1 / v : 1 / kSmallestVolume;
    return v;
}

// Expects the liquid and vapour values of the dome to be filled. In each case q comes first,
// because the mixed values are weighted with it; the two inputs are stored as given. The quality
// is not limited to 0 to 1.
double setTwoPhaseInputs(TwoPhaseInputs inputs, double a, double b, VLEFluidCache* c) {
    double v;
    switch (inputs) {
        case TwoPhaseInputs::ph:
            // Lever rule: h_l = 200, h_v = 400 and h = 250 give q = 0.25.
            c->q = (b - c->h_l) / (c->h_v - c->h_l);
            v = mixedVolumeAt(c, c->q);
            c->h = b;
            c->p = a;
            c->s = lin(c, c->s_l, c->s_v);
            c->T = lin(c, c->T_l, c->T_v);
            break;
        case TwoPhaseInputs::ps:
            c->q = (b - c->s_l) / (c->s_v - c->s_l);
            v = mixedVolumeAt(c, c->q);
            c->h = lin(c, c->h_l, c->h_v);
            c->p = a;
            c->s = b;
            c->T = lin(c, c->T_l, c->T_v);
            break;
        case TwoPhaseInputs::pT:
            // Quality is read from the place of T between the two saturation temperatures, so T_v
            // must differ from T_l.
            c->q = (b - c->T_l) / (c->T_v - c->T_l);
            v = mixedVolumeAt(c, c->q);
            c->h = lin(c, c->h_l, c->h_v);
            c->p = a;
            c->s = lin(c, c->s_l, c->s_v);
            c->T = b;
            break;
        // Here density is an input, so it is stored unchanged and only the returned volume is held
        // at the floor. With the densities 1000 and 10, a = 38.83 gives a quality of about 0.25,
        // the reverse of mixedVolumeAt.
        case TwoPhaseInputs::dT:
        default:
            // Quality by specific volume.
            c->q = (a - c->d_l) * c->d_v / (a * (c->d_v - c->d_l));
            c->d = a;
            v = 1 / a > kSmallestVolume ? 1 / a : kSmallestVolume;
            c->h = lin(c, c->h_l, c->h_v);
            // Pressure is not an input of this pair, so it is mixed from the two saturation
            // pressures.
            c->p = lin(c, c->p_l, c->p_v);
            c->s = lin(c, c->s_l, c->s_v);
            c->T = b;
            break;
    }
    // A weighted mean, not a derivative: inside the dome of a pure fluid the heat capacity at
    // constant pressure has no finite value.
    c->cp = lin(c, c->cp_l, c->cp_v);
    return v;
}

#define VLEFLUID_TWO_PHASE_DEFAULT(KIND)                                                                      \
    void VLEFluidSolver_compute2PProperties_##KIND##xi(double a, double b, const double*, VLEFluidCache* c,         \
                                                  VLEFluidSolver*) {                                          \
        if (!c) return;                                                                                       \
        const double v = setTwoPhaseInputs(TwoPhaseInputs::KIND, a, b, c);                                     \
        completeTwoPhaseState(c, v, clausiusClapeyronSlopes(c), VolumeWeight{c->q}, false);                   \
    }
// The inputs are set in a statement of their own, because the slopes read the T stored there. The
// defaults weight the volume with q itself and take the root of the absolute value for the speed
// of sound.
VLEFLUID_TWO_PHASE_DEFAULT(ph)
VLEFLUID_TWO_PHASE_DEFAULT(ps)
VLEFLUID_TWO_PHASE_DEFAULT(pT)
VLEFLUID_TWO_PHASE_DEFAULT(dT)
#undef VLEFLUID_TWO_PHASE_DEFAULT

void VLEFluidSolver_computeVLEProperties(double, double, const double*, VLEFluidCache* c, VLEFluidSolver*) {
    // Bubble and dew states must be current for this state before the call, as the two-phase
    // computation works on these copies. Viscosities and conductivities of the phases are left
    // alone.
    if (!c) return;
    c->d_l = c->d_bubble;
    c->h_l = c->h_bubble;
    c->p_l = c->p_bubble;
    c->s_l = c->s_bubble;
    c->T_l = c->T_bubble;
    c->cp_l = c->cp_bubble;
    c->aux_l = c->aux_bubble;
    c->beta_l = c->beta_bubble;
    c->kappa_l = c->kappa_bubble;
    c->d_v = c->d_dew;
    c->h_v = c->h_dew;
    c->p_v = c->p_dew;
    c->s_v = c->s_dew;
    c->T_v = c->T_dew;
    c->cp_v = c->cp_dew;
    c->aux_v = c->aux_dew;
    c->beta_v = c->beta_dew;
    c->kappa_v = c->kappa_dew;
}

namespace {

// Density derivatives of the saturated liquid (bubble) and vapour (dew).
void saturatedDensityDerivatives(VLEFluidCache* c) {
    if (!c) return;
    // From d, beta and cp alone: 1000, 2e-4 and 4000 give -5e-5. The bubble and dew fields are
    // read directly, so the copies made by computeVLEProperties are not needed.
    c->drhodh_pxi_l = -c->d_bubble * c->beta_bubble / c->cp_bubble;
    c->drhodh_pxi_v = -c->d_dew * c->beta_dew / c->cp_dew;
    // Compression at constant temperature plus the effect of the temperature change that comes
    // with pressure at constant enthalpy.
    c->drhodp_hxi_l = c->kappa_bubble * c->d_bubble - (c->T_bubble * c->beta_bubble - 1) * c->beta_bubble / c->cp_bubble;
    c->drhodp_hxi_v = c->kappa_dew * c->d_dew - (c->T_dew * c->beta_dew - 1) * c->beta_dew / c->cp_dew;
}

// Vapour-like (1) or liquid-like (0) for the pressure pairs: above the
// cricondenbar by temperature, below it by the pair's second value.
double pressurePairQuality(const VLEFluidCache* c, double y, double y_l) {
    if (!c) return VLEFLUID_NO_CACHE;
    // At or above this pressure there is no dome to compare with, so temperature decides; a T up
    // to 1e-6 below T_ccb still counts as vapour-like.
    if (c->p >= c->p_ccb) return c->T >= c->T_ccb - 1e-6 ? 1 : 0;
    // A value exactly on the saturated liquid counts as liquid-like.
    return y > y_l ? 1 : 0;
}

}  // namespace

#define VLEFLUID_ADDITIONAL_DEFAULT(SUF)                                                                      \
    void VLEFluidSolver_computeVLEAdditionalProperties_##SUF(double, double, const double*, VLEFluidCache* c) { \
        saturatedDensityDerivatives(c);                                                                       \
    }
VLEFLUID_ADDITIONAL_DEFAULT(dTxi)
VLEFLUID_ADDITIONAL_DEFAULT(phxi)
VLEFLUID_ADDITIONAL_DEFAULT(psxi)
VLEFLUID_ADDITIONAL_DEFAULT(pTxi)
#undef VLEFLUID_ADDITIONAL_DEFAULT

double VLEFluidSolver_xOnePhase_phxi(VLEFluidCache* c) { return pressurePairQuality(c, c ? c->h : 0, c ? c->h_l : 0); }
// Arguments are evaluated before the null test in pressurePairQuality, hence the guards here.
double VLEFluidSolver_xOnePhase_psxi(VLEFluidCache* c) { return pressurePairQuality(c, c ? c->s : 0, c ? c->s_l : 0); }
double VLEFluidSolver_xOnePhase_pTxi(VLEFluidCache* c) { return pressurePairQuality(c, c ? c->T : 0, c ? c->T_l : 0); }

double VLEFluidSolver_xOnePhase_dTxi(VLEFluidCache* c) {
    if (!c) return VLEFLUID_NO_CACHE;
    // Liquid-like needs both conditions: from T_cct upwards the answer is 1 at any density, and
    // below it a density equal to d_l still gives 0.
    return c->T < c->T_cct && c->d >= c->d_l ? 0 : 1;
}

}  // namespace Vedur
