// Two-phase states of a spline table medium: mixtures of the saturated
// liquid and vapour of the record's phase split, with the glide-fix tables
// of a source with a temperature glide, the derivative block of the (p, h)
// step, and the partial derivatives handed to the time-derivative blocks.
#include <algorithm>
#include <cmath>

#include "interpolation/SplineInterpolationSolver.h"

namespace Vedur {

namespace {
// The quality x is not clamped: 0 gives the liquid value, 1 the vapour value, and a value outside
// that range extrapolates the line.
double mix(double liquid, double vapour, double x) { return (1 - x) * liquid + x * vapour; }
}  // namespace

// The phase split of a record and the quantities every step derives from it.
struct SplineTwoPhaseSplit {
    // Phase volumes and the vapour minus liquid differences. Qualities, slopes and the cv formula
    // divide by dh and dv, so the two phases have to differ.
    double vl, vv, dh, dv;
    double hl1, hv1, hl2, hv2;  // slopes and curvatures of h_l(p), h_v(p)
    double Cl, Cv;              // change of the phase densities along the saturation lines
    double vl1, vv1;            // and of the phase volumes

    SplineTwoPhaseSplit(const RefrigerantProperties* r, double hl1_, double hv1_, double Cl_, double Cv_)
        : vl(1 / r->d_l), vv(1 / r->d_v), dh(r->h_v - r->h_l), dv(0), hl1(hl1_), hv1(hv1_), hl2(r->d2hdp2_bubble),
          hv2(r->d2hdp2_dew), Cl(Cl_), Cv(Cv_) {
        dv = vv - vl;
        // From v = 1/d follows dv/dp = -v^2 dd/dp: vl = 0.001 and Cl = 2e-6 give -2e-12.
        vl1 = -vl * vl * Cl;
        vv1 = -vv * vv * Cv;
    }
    // Slopes along the saturation lines as the saturation step left them.
    static SplineTwoPhaseSplit alongPressure(const RefrigerantProperties* r) {
        // The density slopes are total derivatives along the line: the partial at constant p times
        // dh/dp of the line, plus the partial at constant h.
        return SplineTwoPhaseSplit(r, r->dh_ldp_sat, r->dh_vdp_sat, r->drhodh_pxi_l * r->dh_ldp_sat + r->drhodp_hxi_l,
                     r->drhodh_pxi_v * r->dh_vdp_sat + r->drhodp_hxi_v);
    }
    // Pressure derivative of the enthalpy quality at constant h.
    double dqhdp(const RefrigerantProperties* r, double h) const {
        // Quotient rule on (h - h_l) / dh, where both phase enthalpies move with p. With h_l =
        // 200, h_v = 400, h = 300, hl1 = 2 and hv1 = 1 it gives -(400 - 100) / 40000 = -0.0075.
        return -(hl1 * dh + (h - r->h_l) * (hv1 - hl1)) / (dh * dh);
    }
};

// The inputs of the shared formulas.
struct SplineTwoPhaseMixing {
    double p, h, T;
    // Qv weights the phase volumes for the density, Qw the phases in cv, kappa and beta, QwE the
    // saturation slopes of the volumes. Dq and Hq are the derivatives of the volume quality by p
    // at constant h and by the enthalpy quality.
    double Qv, Qw, QwE, Dq, Hq;
    double V;               // specific volume of the compressibilities; 0: that of step 1
    double givenDensity;    // 0: density from Qv
};

// Expects the saturated states in the record and fills in d, its two partial derivatives, cv,
// kappa, beta, w and gamma. The density derivatives are stored before the speed of sound and
// gamma, which are built from them.
void SplineInterpolationSolver::mixTwoPhaseState(const SplineTwoPhaseMixing& m, const SplineTwoPhaseSplit& s, RefrigerantProperties* r,
                                                 bool ownSpeedOfSound) {
    // The floors keep a phase volume positive, but Qv may lie outside 0..1 and still push v to
    // zero or below; the next line then takes 1e12 as density instead of dividing.
    const double v = std::max(1e-12, s.vl) * (1 - m.Qv) + std::max(1e-12, s.vv) * m.Qv;
    const double d = m.givenDensity != 0 ? m.givenDensity : (v < 1e-12 ? 1e12 : 1 / v);
    r->d = d;
    // E is dv/dp at constant h and F is dv/dh at constant p; multiplied by -d^2 they become the
    // density derivatives.
    const double E = m.Dq * s.dv + s.vl1 + m.QwE * (s.vv1 - s.vl1);
    const double F = s.dv * m.Hq / s.dh;
    r->drhodp_hxi = -d * d * E;
    r->drhodh_pxi = -d * d * F;
    // Clausius-Clapeyron: T dv / dh is dT/dp along the saturation line. Dividing a pressure slope
    // by it turns that slope into one per kelvin.
    const double tau = m.T * s.dv / s.dh;
    // From u = h - p v, the slope of u along the line is dh/dp - v - p dv/dp; al and av are these
    // slopes by temperature.
    const double al = (s.hl1 - s.vl - m.p * s.vl1) / tau, av = (s.hv1 - s.vv - m.p * s.vv1) / tau;
    const double ul = r->h_l - m.p * s.vl, uv = r->h_v - m.p * s.vv;
    // At constant volume the quality must shift as the phase volumes change with p. The last term
    // is that shift, dq/dp at constant v, times the difference of the phase energies, converted to
    // a temperature derivative by tau.
    r->cv = al + (av - al) * m.Qw + (uv - ul) * (-(s.vl1 + m.Qw * (s.vv1 - s.vl1))) / (s.dv * tau);
    const double M = (1 - m.Qw) * s.vl / r->kappa_l + m.Qw * s.vv / r->kappa_v;
    const double B = (1 - m.Qw) * r->beta_l / r->kappa_l + m.Qw * r->beta_v / r->kappa_v;
    const double V = m.V != 0 ? m.V : v;
    // At Qw = 0 and V = vl, M is vl / kappa_l, so kappa and beta reduce to the liquid's own
    // values; the vapour end works alike.
    r->kappa = V / M;
    r->beta = B * V / M;
    if (ownSpeedOfSound) {
        // Saturated states whose derivatives give no positive 1/w^2 give no
        // speed of sound of their mixture (-1: the call says so).
        const double inverse = 1 / (r->drhodp_hxi + r->drhodh_pxi / d);
        // The limit 1e-10 is the square of the 1e-5 m/s used in the other branch. A negative or
        // NaN value fails the comparison too and gives -1.
        r->w = inverse > 1e-10 ? std::sqrt(inverse) : -1;
    }
    else {
        computeTwoPhaseSpeedOfSound(r);
        // (Its floor, 1e-5 m/s, is no speed of sound either.)
        if (!(r->w > 1e-5)) r->w = -1;
    }
    // This equals kappa * d * w^2, the ratio of isothermal to isentropic compressibility, but is
    // formed from the density derivatives, so a w of -1 does not enter it.
    r->gamma = r->kappa * d * d / (d * r->drhodp_hxi + r->drhodh_pxi);
}

// ---------------------------------------------------------------- glide fix

void SplineInterpolationSolver::glideRow(double p, double* pl, int* i) const {
    *pl = finitePressure(p);
    *i = -1;
    // The clamp that follows limits the row to 0..iPcrit, so that row i + 1 still lies within the
    // iPcrit + 2 rows invertGlideTable passes to the search.
    getPressureIndex(pl, i);
    *i = std::max(0, std::min(*i, iPcrit));
}

int SplineInterpolationSolver::glideColumn(double qh) const {
    const double x = std::floor(qh * (nSteph2p - 1));
    if (!(x > 0)) return 0;
    return x >= nSteph2p - 2 ? nSteph2p - 2 : static_cast<int>(x);
}

// Finds the enthalpy quality at which the table row takes the target value. The cell column comes
// back through j, so that the callers can read the other glide tables in the same cell.
double SplineInterpolationSolver::invertGlideTable(const CellGrid& table, double pl, int i, double target, int* j,
                                                   RefrigerantProperties* r) const {
    *j = 0;
    NR_getIndexAtX1(Knotsp.data(), knotsTwoPhase.data(), table.get(), iPcrit + 2, nSteph2p, 0, pl, target,
                    nSteph2p - 1, i, j);
    *j = std::max(0, std::min(*j, nSteph2p - 2));
    double qh = 0.5 * (knotsTwoPhase[static_cast<size_t>(*j)] + knotsTwoPhase[static_cast<size_t>(*j) + 1]);
    // A root outside the row (a target the table does not reach) fails as
    // well; the state is then taken at the nearest end of the row.
    const int status = NR_bcu_invert(Knotsp.data(), knotsTwoPhase.data(), table.get(), i, *j, &qh, pl, target);
    // Written as a negated range test so that a NaN root counts as a failure.
    if (status != 1 || !(qh >= 0 && qh <= 1)) {
        r->error_Class("SplineInterpolationSolver", "Inversion of spline failed!\n");
        // A root of 1.2 becomes 1, while -0.1 and NaN become 0.
        qh = qh > 1 ? 1 : (qh >= 0 ? qh : 0);
    }
    return qh;
}

double SplineInterpolationSolver::glideValue(const CellGrid& table, int i, int j, double pl, double qh) const {
    double f;
    NR_bcu_evaluate_simple(Knotsp.data(), knotsTwoPhase.data(), table.get(), i, j, &f, pl, qh);
    return f;
}

// At least two columns are needed, since a table cell spans two nodes.
bool SplineInterpolationSolver::glideFixActive() const {
    return twoPhaseRegionFix && twoPhaseQualityCMatrix && twoPhaseTemperatureCMatrix && twoPhaseVolumeCMatrix &&
           nSteph2p >= 2;
}

// ---------------------------------------------------------------- the five steps

bool SplineInterpolationSolver::computeSaturatedLeadingValues(RefrigerantProperties* props) {
    // With the glide fix, T and d depend on table qualities, so the leading values are not offered
    // here and the caller gets false.
    if (glideFixActive()) return false;
    // Without the glide fix compute2PProperties_phxi takes q, s, T and d by
    // the operations of the leading mix, from the phase split copied from
    // the saturated states.
    auto* r = static_cast<SplineVLEFluidCache*>(props);
    if (!r->saturatedStatesDeferred || r->deferredLeadingKnown) return true;  // the record holds them
    return deferredLeadingValues(r);
}

__attribute__((noinline)) bool SplineInterpolationSolver::deferredLeadingValues(SplineVLEFluidCache* r) {
    // T, d and s of both deferred cells as computeDeferredSaturatedStates
    // evaluates them; a cell some surface lacks takes the whole step.
    if (packedGeneration_ != 0 && saturatedLeadingValues(r->deferredCells, r)) {
        // Lets the next call of computeSaturatedLeadingValues return at once instead of evaluating
        // the cells again.
        r->deferredLeadingKnown = true;
        return true;
    }
    completeDeferred(r);
    return true;
}

void SplineInterpolationSolver::compute2PProperties_phxi(double p, double h, const double*,
                                                         RefrigerantProperties* props) {
    auto* r = static_cast<SplineVLEFluidCache*>(props);
    const SplineTwoPhaseSplit s = SplineTwoPhaseSplit::alongPressure(r);
    const double qh = (h - r->h_l) / s.dh;
    const double dqhdp = s.dqhdp(r, h);
    // Without a glide fix the temperature and volume qualities equal the enthalpy quality, hence
    // the slopes 0 and 1.
    double qT = qh, qv = qh, dqvdp = 0, dqvdqh = 1;
    const bool glideFix = glideFixActive();
    if (glideFix) {
        double pl;
        int i;
        glideRow(p, &pl, &i);
        const int j = glideColumn(qh);
        qT = glideValue(twoPhaseTemperatureCMatrix, i, j, pl, qh);
        NR_bcu_evaluate(Knotsp.data(), knotsTwoPhase.data(), twoPhaseVolumeCMatrix.get(), i, j, &qv, pl, qh, &dqvdp,
                        &dqvdqh);
    }
    r->p = p;
    r->h = h;
    r->q = qh;
    r->s = mix(r->s_l, r->s_v, qh);
    r->cp = mix(r->cp_l, r->cp_v, qh);
    r->T = mix(r->T_l, r->T_v, qT);
    // Chain rule for qv(p, qh(p, h)): with dqhdp = -0.0075, dqvdqh = 0.8 and dqvdp = 0.001 the
    // result is -0.006 + 0.001 = -0.005.
    const double Dq = glideFix ? dqhdp * dqvdqh + dqvdp : dqhdp;
    const double Hq = glideFix ? dqvdqh : 1;
    mixTwoPhaseState({p, h, r->T, qv, qh, qv, Dq, Hq, 0, 0}, s, r, true);
    // Has to follow mixTwoPhaseState, whose density and first density derivatives it reads from
    // the record.
    if (r->derivativesRequested && !sphFundamental) twoPhaseDerivatives(p, qh, dqhdp, Dq, Hq, qv, s, r);
}

// Differentiates the mixing formulas by p at constant h and by h at constant p. Names starting
// with D are total pressure derivatives of a phase value along its saturation line, built like Cl
// and Cv.
void SplineInterpolationSolver::twoPhaseDerivatives(double p, double q, double dqhdp, double Dq, double Hq,
                                                    double Qv, const SplineTwoPhaseSplit& s, SplineVLEFluidCache* r) const {
    (void)p;
    const double d = r->d;
    const double v = std::max(1e-12, s.vl) * (1 - Qv) + std::max(1e-12, s.vv) * Qv;
    const double E = Dq * s.dv + s.vl1 + Qv * (s.vv1 - s.vl1);
    const double F = s.dv * Hq / s.dh;
    r->dqdp_hxi = dqhdp;
    r->dqdh_pxi = 1 / s.dh;
    // Heat capacity.
    r->dcpdh = (r->cp_v - r->cp_l) / s.dh;
    const double Dcpl = r->dcpdh_bubble * s.hl1 + r->dcpdp_bubble, Dcpv = r->dcpdh_dew * s.hv1 + r->dcpdp_dew;
    r->dcpdp = (r->cp_v - r->cp_l) * dqhdp + (1 - q) * Dcpl + q * Dcpv;
    // Compressibility and expansion coefficient.
    const double kl = r->kappa_l, kv = r->kappa_v, bl = r->beta_l, bv = r->beta_v;
    const double M = (1 - q) * s.vl / kl + q * s.vv / kv, B = (1 - q) * bl / kl + q * bv / kv;
    const double Dkl = r->dkappadh_bubble * s.hl1 + r->dkappadp_bubble, Dkv = r->dkappadh_dew * s.hv1 + r->dkappadp_dew;
    const double Dbl = r->dbetadh_bubble * s.hl1 + r->dbetadp_bubble, Dbv = r->dbetadh_dew * s.hv1 + r->dbetadp_dew;
    // Rl and Rv are the pressure derivatives of v / kappa for each phase, Sl and Sv those of beta
    // / kappa; they feed dMdp and dBdp.
    const double Rl = s.vl1 / kl - s.vl * Dkl / (kl * kl), Rv = s.vv1 / kv - s.vv * Dkv / (kv * kv);
    const double Sl = Dbl / kl - bl * Dkl / (kl * kl), Sv = Dbv / kv - bv * Dkv / (kv * kv);
    const double dMdh = (s.vv / kv - s.vl / kl) / s.dh, dBdh = (bv / kv - bl / kl) / s.dh;
    const double dMdp = dqhdp * (s.vv / kv - s.vl / kl) + Rl + q * (Rv - Rl);
    const double dBdp = dqhdp * (bv / kv - bl / kl) + Sl + q * (Sv - Sl);
    // Quotient rule on kappa = v / M, with F and E as the derivatives of v. The beta lines do the
    // same for B v / M.
    r->dkappadh = F / M - v * dMdh / (M * M);
    r->dkappadp = E / M - v * dMdp / (M * M);
    r->dbetadh = F * B / M + v * dBdh / M - v * B * dMdh / (M * M);
    r->dbetadp = E * B / M + v * dBdp / M - v * B * dMdp / (M * M);
    // Second derivatives of density.
    r->d2rhodh2 = -2 * d * r->drhodh_pxi * F;
    // U is d^2 times the pressure derivative of dv / dh. The two mixed derivatives below agree,
    // since drhodp_hxi * F and drhodh_pxi * E are both -d^2 E F.
    const double U = d * d * ((s.vv1 - s.vl1) / s.dh - s.dv * (s.hv1 - s.hl1) / (s.dh * s.dh));
    r->d2rhodpdh = -2 * d * r->drhodp_hxi * F - U;
    r->d2rhodhdp = -2 * d * r->drhodh_pxi * E - U;
    // Second derivative of 1/d along a saturation line, 2 v^3 d'^2 - v^2 d''. The bracket is d''
    // by the chain rule, including the curvature hx2 of the line itself.
    const auto secondVolume = [](double vx, double Cx, double d2p2, double d2hdp, double d2h2, double drhodh,
                                 double hx1, double hx2) {
        return 2 * vx * vx * vx * Cx * Cx - vx * vx * (d2p2 + 2 * d2hdp * hx1 + d2h2 * hx1 * hx1 + drhodh * hx2);
    };
    const double vl2 = secondVolume(s.vl, s.Cl, r->d2rhodp2_bubble, r->d2rhodhdp_bubble, r->d2rhodh2_bubble,
                                    r->drhodh_pxi_l, s.hl1, s.hl2);
    const double vv2 = secondVolume(s.vv, s.Cv, r->d2rhodp2_dew, r->d2rhodhdp_dew, r->d2rhodh2_dew, r->drhodh_pxi_v,
                                    s.hv1, s.hv2);
    // Second pressure derivative of the enthalpy quality at constant h, from differentiating dqhdp
    // once more. The first divisor is h_l - h_v, which carries the minus sign.
    const double q2 = ((s.hv1 - s.hl1) * dqhdp + q * (s.hv2 - s.hl2) + s.hl2) / (r->h_l - r->h_v) -
                      ((1 - q) * s.hl1 + q * s.hv1) * (s.hl1 - s.hv1) / (s.dh * s.dh);
    r->d2rhodp2 = -2 * d * r->drhodp_hxi * E - d * d * (vl2 + 2 * dqhdp * (s.vv1 - s.vl1) + q2 * s.dv + q * (vv2 - vl2));
    // Transport properties, when the transport step mixes them (otherwise
    // a two-phase state has none of its own).
    if (r->interpolateTransportProperties) {
        const double Ddl = s.Cl, Ddv = s.Cv;
        const double Detal = r->detadh_bubble * s.hl1 + r->detadp_bubble;
        const double Detav = r->detadh_dew * s.hv1 + r->detadp_dew;
        const double Dlaml = r->dlambdadh_bubble * s.hl1 + r->dlambdadp_bubble;
        const double Dlamv = r->dlambdadh_dew * s.hv1 + r->dlambdadp_dew;
        r->dlambdadh = (r->lambda_v - r->lambda_l) / s.dh;
        r->dlambdadp = (r->lambda_v - r->lambda_l) * dqhdp + (1 - q) * Dlaml + q * Dlamv;
        // eta = d / N with N = (1 - q) d_l/eta_l + q d_v/eta_v.
        const double gl = r->d_l / r->eta_l, gv = r->d_v / r->eta_v;
        const double N = (1 - q) * gl + q * gv;
        const double Dgl = Ddl / r->eta_l - r->d_l * Detal / (r->eta_l * r->eta_l);
        const double Dgv = Ddv / r->eta_v - r->d_v * Detav / (r->eta_v * r->eta_v);
        const double dNdp = dqhdp * (gv - gl) + (1 - q) * Dgl + q * Dgv, dNdh = (gv - gl) / s.dh;
        r->detadp = r->drhodp_hxi / N - d * dNdp / (N * N);
        r->detadh = r->drhodh_pxi / N - d * dNdh / (N * N);
    }
    // Speed of sound.
    const double A = r->drhodp_hxi + r->drhodh_pxi / d;
    const double w = std::sqrt(std::max(1e-10, 1 / A));
    // Also true for a negative or NaN 1 / A, so the divisions below are reached only with a
    // positive A.
    if (!(1 / A > 1e-10)) {
        // The speed of sound sits on its floor, which does not change.
        r->dwdp = r->dwdh = 0;
        return;
    }
    // With w = A^(-1/2), dw is -dA / (2 w A^2). For A = 4e-6, w is 500 and w A^2 is 8e-9, the same
    // as A^(3/2).
    r->dwdp = -0.5 * (r->d2rhodp2 + r->d2rhodpdh / d - r->drhodp_hxi * r->drhodh_pxi / (d * d)) / (w * A * A);
    r->dwdh = -0.5 * (r->d2rhodhdp + r->d2rhodh2 / d - r->drhodh_pxi * r->drhodh_pxi / (d * d)) / (w * A * A);
}

void SplineInterpolationSolver::compute2PProperties_psxi(double p, double sGiven, const double*,
                                                         RefrigerantProperties* r) {
    const SplineTwoPhaseSplit s = SplineTwoPhaseSplit::alongPressure(r);
    // At fixed p, entropy and enthalpy share one quality: s_l = 1000, s_v = 1800 and s = 1200 give
    // 0.25, which then places h a quarter of the way from h_l to h_v.
    const double q = (sGiven - r->s_l) / (r->s_v - r->s_l);
    const double h = mix(r->h_l, r->h_v, q);
    r->p = p;
    r->s = sGiven;
    r->h = h;
    r->q = q;
    r->cp = mix(r->cp_l, r->cp_v, q);
    r->T = mix(r->T_l, r->T_v, q);
    mixTwoPhaseState({p, h, r->T, q, q, q, s.dqhdp(r, h), 1, 0, 0}, s, r, false);
}

void SplineInterpolationSolver::compute2PProperties_pTxi(double p, double T, const double*,
                                                         RefrigerantProperties* r) {
    const SplineTwoPhaseSplit s = SplineTwoPhaseSplit::alongPressure(r);
    // Temperature fixes the quality only where T_l and T_v differ at this pressure.
    const double qT = (T - r->T_l) / (r->T_v - r->T_l);
    double qh = qT, q = qT, qv = qT;
    if (glideFixActive()) {
        double pl;
        int i, j;
        glideRow(p, &pl, &i);
        // The tables are functions of the enthalpy quality, so qT is inverted to qh first; the
        // other qualities are then read at that point.
        qh = invertGlideTable(twoPhaseTemperatureCMatrix, pl, i, qT, &j, r);
        q = glideValue(twoPhaseQualityCMatrix, i, j, pl, qh);
        qv = glideValue(twoPhaseVolumeCMatrix, i, j, pl, qh);
    }
    const double h = mix(r->h_l, r->h_v, qh);
    r->p = p;
    r->T = T;
    r->h = h;
    r->q = q;
    r->s = mix(r->s_l, r->s_v, qh);
    r->cp = mix(r->cp_l, r->cp_v, qh);
    mixTwoPhaseState({p, h, T, qv, q, q, s.dqhdp(r, h), 1, 0, 0}, s, r, false);
}

void SplineInterpolationSolver::compute2PProperties_pdxi(double p, double d, const double*,
                                                         RefrigerantProperties* r) {
    const SplineTwoPhaseSplit s = SplineTwoPhaseSplit::alongPressure(r);
    // Lever rule on the volume; with the glide fix the result is a volume quality and is converted
    // through qh like the temperature above.
    const double qv = (1 / d - s.vl) / s.dv;
    double qh = qv, q = qv, qT = qv;
    if (glideFixActive()) {
        double pl;
        int i, j;
        glideRow(p, &pl, &i);
        qh = invertGlideTable(twoPhaseVolumeCMatrix, pl, i, qv, &j, r);
        q = glideValue(twoPhaseQualityCMatrix, i, j, pl, qh);
        qT = glideValue(twoPhaseTemperatureCMatrix, i, j, pl, qh);
    }
    const double h = mix(r->h_l, r->h_v, qh);
    r->p = p;
    r->h = h;
    r->q = q;
    r->s = mix(r->s_l, r->s_v, qh);
    r->cp = mix(r->cp_l, r->cp_v, qh);
    r->T = mix(r->T_l, r->T_v, qT);
    // Passing d and 1 / d keeps the given density in the record instead of one recomputed from the
    // mixed phase volumes.
    mixTwoPhaseState({p, h, r->T, qv, q, q, s.dqhdp(r, h), 1, 1 / d, d}, s, r, false);
}

void SplineInterpolationSolver::compute2PProperties_dTxi(double d, double T, const double*,
                                                         RefrigerantProperties* r) {
    const double vl = 1 / r->d_l, vv = 1 / r->d_v;
    // Lever rule with both signs turned: densities 1000 and 50 with d = 100 give (0.001 - 0.01) /
    // (0.001 - 0.02), about 0.474.
    const double q = (vl - 1 / d) / (vl - vv);
    const double dh = r->h_v - r->h_l;
    // The saturation fields belong to T: the slopes follow from them.
    const double tau = T * (vv - vl) / dh;
    // From dh = cp dT + (1 - beta T) v dp, with dT = tau dp along the saturation line.
    const double hl1 = r->cp_l * tau + (1 - r->beta_l * r->T_l) * vl;
    const double hv1 = r->cp_v * tau + (1 - r->beta_v * r->T_v) * vv;
    // Likewise the density slope along the line is d (kappa - beta tau), written here as a
    // division by the phase volume.
    const SplineTwoPhaseSplit s(r, hl1, hv1, (r->kappa_l - r->beta_l * tau) / vl, (r->kappa_v - r->beta_v * tau) / vv);
    const double h = mix(r->h_l, r->h_v, q);
    const double p = mix(r->p_l, r->p_v, q);
    r->d = d;
    r->T = T;
    r->p = p;
    r->h = h;
    r->q = q;
    r->s = mix(r->s_l, r->s_v, q);
    r->cp = mix(r->cp_l, r->cp_v, q);
    // The floor on 1 / d keeps V from being 0, which mixTwoPhaseState would read as a request for
    // its own volume.
    mixTwoPhaseState({p, h, T, q, q, q, s.dqhdp(r, h), 1, std::max(1 / d, 1e-12), d}, s, r, false);
}

// ---------------------------------------------------------------- derivatives for the time-derivative blocks

StateDerivativeSet SplineInterpolationSolver::stateDerivatives(const RefrigerantProperties* record) const {
    const auto* r = static_cast<const SplineVLEFluidCache*>(record);
    StateDerivativeSet set;
    // Pairs hold the derivative by p first, then by h. They are copied as the record has them, so
    // the state must have been computed with its derivatives requested.
    set.cp = {r->dcpdp, r->dcpdh};
    set.beta = {r->dbetadp, r->dbetadh};
    set.kappa = {r->dkappadp, r->dkappadh};
    // The outer derivative sets the order: drhodh_pxi by p is d2rhodhdp, whereas drhodp_hxi by h
    // is d2rhodpdh.
    set.drhodh_pxi = {r->d2rhodhdp, r->d2rhodh2};
    set.drhodp_hxi = {r->d2rhodp2, r->d2rhodpdh};
    set.w = {r->dwdp, r->dwdh};
    set.eta = {r->detadp, r->detadh};
    set.lambda = {r->dlambdadp, r->dlambdadh};
    // The phase entries are partial derivatives of the saturated states by p and h, not slopes
    // along the saturation lines.
    set.s_l = {r->dsdp_bubble, r->dsdh_bubble};
    set.cp_l = {r->dcpdp_bubble, r->dcpdh_bubble};
    set.beta_l = {r->dbetadp_bubble, r->dbetadh_bubble};
    set.kappa_l = {r->dkappadp_bubble, r->dkappadh_bubble};
    set.s_v = {r->dsdp_dew, r->dsdh_dew};
    set.cp_v = {r->dcpdp_dew, r->dcpdh_dew};
    set.beta_v = {r->dbetadp_dew, r->dbetadh_dew};
    set.kappa_v = {r->dkappadp_dew, r->dkappadh_dew};
    return set;
}

}  // namespace Vedur
