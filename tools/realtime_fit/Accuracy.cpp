#include "Accuracy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "realtime/CurveKernel.h"
#include "realtime/RTProperties.h"
#include "zelmo/realtime.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"

namespace realtime_fit {

const char* const zoneName[ZONES] = {"liquid",        "vapour",         "supercritical",
                                     "0.85-0.95 p_c", "1.1-1.25 p_c",   "lowest isobars",
                                     "beyond transport boundary", "0.95-1.1 p_c"};
const char* const familyName[FAMILIES] = {"T",  "density", "s",         "cp", "kappa", "lambda",
                                          "nu", "drhodp",  "w", "drhodp (identity)"};
const double familyTarget[FAMILIES] = {0.1, 0.005, 1, 0.03, 0.03, 0.02, 0.02, 0.05, 0.05, 0.05};

namespace {

struct Record {
    RTRefrigerant* r;
    explicit Record(const Vedur::RTDataSet& set) : r(Vedur::bindRTRefrigerant(set)) {
        if (!r) throw Failure("no record for the check");
    }
    ~Record() { destroyRTRefrigerant(r); }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
};

// Compares the set with its source at (p, h) where both are one-phase. The
// set's own signs (kappa, (drho/dp)_h, and on the grid the folds of its
// isotherms and isobars) are checked wherever the set is one-phase, also
// where the source is two-phase: next to the critical point the set's
// saturation line, linear between its isobars, passes through the source's
// two-phase region.
class Comparison {
public:
    Comparison(const SetUnderTest& set, const Source& src, bool folds = false)
        : set_(set), src_(src), record_(set.tables), folds_(folds) {
        const Vedur::GeneralData& g = *set.tables.generalData;
        p_c_ = set.tables.pressureData[g.criticalRow];
        h_c_ = set.tables.satData[g.criticalRow];
        double p_t;
        RT_triplePoint_(&p_t, &T_triple_, record_.r);
    }

    double lowestEnthalpy(double p) const { return src_.enthalpy(p, T_triple_ + 2); }
    // The same from the set itself (h_min at the lowest isobars).
    double setLowestEnthalpy(double p) const {
        const Vedur::GeneralData& g = *set_.tables.generalData;
        double h = g.h_min;
        if (p > set_.tables.pressureData[1]) RT_specificEnthalpy_pT(&h, record_.r, p, T_triple_ + 2);
        return std::max(h, g.h_min);
    }

    // Above p_c, the step of T across the split line, counted where it is a
    // step down.
    void splitStep(double p, Deviations& d) {
        const Vedur::GeneralData& g = *set_.tables.generalData;
        const double step = temperatureStep(record_.r, p, Vedur::supercriticalSplit(g, p_c_, h_c_, p));
        if (step >= 0) return;
        ++d.splitSteps;
        d.splitStepPLow = std::min(d.splitStepPLow, p), d.splitStepPHigh = std::max(d.splitStepPHigh, p);
        if (-step > d.splitStepWorst) d.splitStepWorst = -step, d.splitStepP = p;
    }

    // The step of T across the boundary of the two vapour regions where the
    // set has both at p, outside the isobar intervals that reach into the
    // band 0.95-1.1 p_c, counted where it is a step down.
    void vapourStep(double p, Deviations& d) {
        const double h = vapourRegionBoundary(set_.tables, record_.r, p);
        if (!std::isfinite(h)) return;
        const double step = temperatureStep(record_.r, p, h);
        if (step >= 0) return;
        ++d.vapourSteps;
        if (-step > d.vapourStepWorst) d.vapourStepWorst = -step, d.vapourStepP = p;
    }

    // Below the set's taper start (Vedur::rtBoundaryTaperStart): T of the
    // liquid at and below the set's bubble line at most its bubble
    // temperature, T of the vapour at and above its dew line at least its dew
    // temperature.
    void saturationMeets(double p, Deviations& d) {
        RTRefrigerant* r = record_.r;
        if (!(p < r->boundaryTaperStart * p_c_)) return;
        double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
        RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, r, p);
        for (double offset : {0.0, 0.1, 3.0, 30.0, 300.0})
            for (bool liquid : {true, false}) {
                const double h = offset == 0 ? Vedur::beyondSaturationLine(liquid ? h_l : h_v, liquid)
                                             : (liquid ? h_l - offset : h_v + offset);
                if (h < Vedur::rtLowestEnthalpy(r, p)) continue;  // (the liquid of the lowest isobar)
                const double miss = liquid ? RT_Temperature(r, p, h) - T_l : T_v - RT_Temperature(r, p, h);
                if (!(miss > kSaturationTolerance)) continue;
                ++d.saturationMisses;
                if (miss > d.saturationMissWorst)
                    d.saturationMissWorst = miss, d.saturationMissP = p, d.saturationMissH = h;
            }
    }

    // The saturation enthalpies of the set and of the source at p (NaN at
    // and above p_c).
    void saturationEnthalpies(double p, double* h) {
        for (int k = 0; k < 4; ++k) h[k] = NAN;
        if (!(p < p_c_)) return;
        double p_l, p_v, T_l, T_v, d_l, d_v, s_l, s_v;
        RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h[0], &h[1], &s_l, &s_v, record_.r, p);
        double sd_l, sp_l, ss_l, sT_l, sd_v, sp_v, ss_v, sT_v;
        Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, src_.object, &sd_l, &h[2], &sp_l, &ss_l, &sT_l, &sd_v,
                                                &h[3], &sp_v, &ss_v, &sT_v);
    }

    void add(double p, double h, Deviations& d) {
        RTRefrigerant* r = record_.r;
        const Vedur::GeneralData& g = *set_.tables.generalData;
        double h_l = h_c_, h_v = h_c_;
        bool sourceTwoPhase = false;
        if (p < p_c_) {
            double p_l, p_v, T_l, T_v, d_l, d_v, s_l, s_v;
            RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, r, p);
            if (h >= h_l && h <= h_v) return;
            double sd_l, sh_l, sp_l, ss_l, sT_l, sd_v, sh_v, sp_v, ss_v, sT_v;
            Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, src_.object, &sd_l, &sh_l, &sp_l, &ss_l, &sT_l, &sd_v,
                                                    &sh_v, &sp_v, &ss_v, &sT_v);
            sourceTwoPhase = h >= sh_l && h <= sh_v;
        }
        double rT, rcp, rv, rdvdh, rdvdp, rs, rkappa, rlambda, rnu, rw;
        RT_Temperature_specificHeatCapacity(&rT, &rcp, r, p, h);
        RT_specificVolume_dvdh_dvdp(&rv, &rdvdh, &rdvdp, r, p, h);
        RT_compressibility(&rkappa, r, p, h);
        double cv_, cbeta, cT, ccp, cdrhodp, ckappa;
        RT_specificVolume_beta_Temperature_specificHeatCapacity_drhodp_kappa(&cv_, &cbeta, &cT, &ccp, &cdrhodp,
                                                                             &ckappa, r, p, h);
        const double rdrhodp = -rdvdp / (rv * rv);
        const Zone zone = p > 0.95 * p_c_ && p < 1.1 * p_c_    ? ZONE_BAND
                          : p < set_.tables.pressureData[1]    ? ZONE_LOWEST
                          : p < p_c_ && p >= 0.85 * p_c_       ? ZONE_BELOW_PC
                          : p > p_c_ && p <= 1.25 * p_c_       ? ZONE_ABOVE_PC
                          : p > p_c_                           ? ZONE_SUPERCRITICAL
                          : h < h_l                            ? ZONE_LIQUID
                                                               : ZONE_VAPOUR;
        // The set's own signs.
        if (!(rkappa > 0 && ckappa > 0) && d.kappaNonPositive++ == 0) d.kappaNonPositiveP = p, d.kappaNonPositiveH = h;
        if (!(rdrhodp > 0)) {
            if (d.nonPositive++ == 0) d.nonPositiveP = p, d.nonPositiveH = h;
        }
        if (folds_) {
            // (dT/dp)_h by a central difference (the temperature is smooth in
            // p between isobars and continuous across them), one-sided where
            // the other side lies in the two-phase region (a state on the
            // saturation line).
            const double dp = 1e-6 * p;
            const auto twoPhase = [&](double pp) {
                if (!(pp < p_c_)) return false;
                double x;
                RT_steamMassFraction(&x, r, pp, h);
                return x >= 0 && x <= 1;
            };
            const double up = RT_Temperature(r, p + dp, h), down = RT_Temperature(r, p - dp, h);
            const double dTdp = twoPhase(p + dp)   ? (rT - down) / dp
                                : twoPhase(p - dp) ? (up - rT) / dp
                                                   : (up - down) / (2 * dp);
            const double kappaT = -(rdvdp - rdvdh * dTdp * rcp) / rv;
            if (!(kappaT > 0)) {
                ++d.folds[zone];
                d.foldPLow = std::min(d.foldPLow, p), d.foldPHigh = std::max(d.foldPHigh, p);
                d.foldTLow = std::min(d.foldTLow, rT), d.foldTHigh = std::max(d.foldTHigh, rT);
                const double fold = -kappaT / std::fabs(rkappa);
                if (!(fold <= d.foldWorst)) d.foldWorst = fold, d.foldP = p, d.foldH = h;
            }
            if (!(rcp > 0)) {
                if (std::isinf(d.isobarFoldPLow)) d.isobarFoldP = p, d.isobarFoldH = h;
                ++d.isobarFolds[zone];
                d.isobarFoldPLow = std::min(d.isobarFoldPLow, p), d.isobarFoldPHigh = std::max(d.isobarFoldPHigh, p);
                d.isobarFoldHLow = std::min(d.isobarFoldHLow, h), d.isobarFoldHHigh = std::max(d.isobarFoldHHigh, h);
            }
        }
        // The comparison with the source.
        if (sourceTwoPhase) return;
        double d0, s, T, q, cp, cv, beta, kappa, drhodp, drhodh, dxi[2] = {0, 0}, w, gamma, Pr, lambda, eta, sigma;
        Vedur_VLEFluid_properties_phxi(p, h, nullptr, src_.object, &d0, &s, &T);
        Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, src_.object, &q, &cp, &cv, &beta, &kappa, &drhodp,
                                                 &drhodh, dxi, &w, &gamma);
        Vedur_VLEFluid_transportProperties_phxi(p, h, nullptr, src_.object, &Pr, &lambda, &eta, &sigma);
        RT_specificEntropy(&rs, r, p, h);
        RT_thermalConductivity(&rlambda, r, p, h);
        RT_kinematicViscosity(&rnu, r, p, h);
        RT_speedOfSound(&rw, r, p, h);
        const double identity = (cbeta - cbeta * cbeta * cT + ckappa * ccp / cv_) / ccp;
        ++d.states;
        const double wFactor = std::max(rw / w, w / rw);
        const bool wFloor = rw <= 1.000001e-5;
        if (!(wFactor <= 2)) ++d.wBeyondFactor2;
        if (wFloor) ++d.wFloor;
        if (!(wFactor <= d.wWorstFactor)) d.wWorstFactor = wFactor, d.wWorstP = p, d.wWorstH = h;
        const double e[FAMILIES] = {std::fabs(rT - T),
                                    std::fabs(1 / (rv * d0) - 1),
                                    std::fabs(rs - s),
                                    std::fabs(rcp / cp - 1),
                                    std::fabs(rkappa / kappa - 1),
                                    std::fabs(rlambda / lambda - 1),
                                    std::fabs(rnu * d0 / eta - 1),
                                    std::fabs(rdrhodp / drhodp - 1),
                                    std::fabs(rw / w - 1),
                                    std::fabs(cdrhodp / drhodp - 1)};
        const double eIdentity = std::fabs(identity / drhodp - 1);
        if (!(eIdentity <= d.identityWorst[zone]))
            d.identityWorst[zone] = eIdentity, d.identityP[zone] = p, d.identityH[zone] = h;
        const int np = g.isobarCount;
        if (d.intervalMiss.size() != static_cast<size_t>(np - 1)) d.intervalMiss.assign(np - 1, 0.0);
        double& miss = d.intervalMiss[Vedur::isobarInterval(set_.tables.pressureData, np, 0, p)];
        miss = std::max({miss, eIdentity, std::fabs(identity / rdrhodp - 1)});
        const Vedur::RTRegion region = Vedur::rtRegionOf(r, p, h, true);
        const bool beyond = region.code == Vedur::RT_REGION_BELOW_L2 || region.code == Vedur::RT_REGION_ABOVE_R2;
        for (int f = 0; f < FAMILIES; ++f) {
            const bool transport = f == FAMILY_LAMBDA || f == FAMILY_NU;
            if (transport && T < set_.transportTmin) continue;
            const int z = transport && beyond && zone != ZONE_BAND ? ZONE_BEYOND : zone;
            d.seen[z][f] = true;
            if (!(e[f] <= d.worst[z][f])) d.worst[z][f] = e[f], d.whereP[z][f] = p, d.whereH[z][f] = h;
        }
    }

private:
    const SetUnderTest& set_;
    const Source& src_;
    Record record_;
    double p_c_, h_c_, T_triple_;
    bool folds_;
};

}  // namespace

Deviations randomAccuracy(const SetUnderTest& set, const Source& src, std::uint64_t seed, long count) {
    Comparison compare(set, src);
    const Vedur::GeneralData& g = *set.tables.generalData;
    const double* P = set.tables.pressureData;
    const int np = g.isobarCount;
    std::mt19937_64 rng(seed);
    auto uniform = [&rng] { return static_cast<double>(rng() >> 11) * 0x1.0p-53; };
    Deviations d;
    for (long draws = 0; d.states < count && draws < 4 * count; ++draws) {
        // 90 % log-uniform, 2.5 % each at the lowest and the highest isobar
        // and in the two extrapolated bands.
        const double u = uniform(), t = uniform();
        double p;
        if (u < 0.025)
            p = P[0];
        else if (u < 0.05)
            p = P[np - 1];
        else if (u < 0.075)
            p = P[0] + t * (P[1] - P[0]);
        else if (u < 0.1)
            p = P[np - 2] + t * (P[np - 1] - P[np - 2]);
        else
            p = std::exp(std::log(P[0]) + t * (std::log(P[np - 1]) - std::log(P[0])));
        const double hLow = compare.lowestEnthalpy(p);
        compare.add(p, hLow + uniform() * (g.h_max - hLow), d);
    }
    return d;
}

Deviations gridAccuracy(const SetUnderTest& set, const Source& src, int enthalpies) {
    Comparison compare(set, src, true);
    const Vedur::GeneralData& g = *set.tables.generalData;
    const double* P = set.tables.pressureData;
    const int np = g.isobarCount;
    Deviations d;
    // The pressures: four per interval (40 next to p_c) and the highest
    // isobar, and the edges of the zones.
    const double p_c = P[g.criticalRow];
    const auto nearCritical = [&](double a, double b) { return b > 0.9 * p_c && a < 1.25 * p_c; };
    std::vector<double> pressures;
    for (int j = 0; j + 1 < np; ++j) {
        const int rows = nearCritical(P[j], P[j + 1]) ? 40 : 4;
        for (int k = 0; k < rows; ++k) pressures.push_back(P[j] + (P[j + 1] - P[j]) * k / rows);
    }
    pressures.push_back(P[np - 1]);
    for (double edge : {0.85 * p_c, 0.95 * p_c * (1 - 1e-9), 1.1 * p_c * (1 + 1e-9), 1.25 * p_c, P[1] * (1 - 1e-9)})
        pressures.push_back(edge);
    // Next to p_c besides a second lattice between those pressures and
    // enthalpies (40 pressures per interval at 0.31 of their step, 400
    // enthalpies at the middles of theirs): the set's folds and the speed
    // of sound's misses there are a few kJ/kg and a few hundred Pa wide, and
    // one lattice alone stepped over some (WATER's w at its floor at 0.9996
    // p_c, 2.0797 MJ/kg; a fold of R1234YF's isotherm at 0.9997 p_c).
    for (int j = 0; j + 1 < np; ++j) {
        if (!nearCritical(P[j], P[j + 1])) continue;
        for (int k = 0; k < 40; ++k) {
            const double p = P[j] + (P[j + 1] - P[j]) * (k + 0.31) / 40, hLow = compare.setLowestEnthalpy(p);
            for (int m = 0; m < 400; ++m) compare.add(p, hLow + (g.h_max - hLow) * (m + 0.5) / 400, d);
        }
    }
    for (double p : pressures) {
        const double hLow = compare.lowestEnthalpy(p);
        const int n = nearCritical(p, p) ? 2 * enthalpies : enthalpies;
        for (int k = 0; k < n; ++k) compare.add(p, hLow + (g.h_max - hLow) * k / (n - 1.0), d);
        if (p > p_c) compare.splitStep(p, d);
        compare.vapourStep(p, d);
        compare.saturationMeets(p, d);
        // Next to the saturation lines of the set and of the source, where
        // the two lines differ and the curves are steepest.
        double hs[4];
        compare.saturationEnthalpies(p, hs);
        for (int k = 0; k < 4; ++k)
            for (double offset : {3.0, 30.0, 300.0, 3000.0}) {
                const double h = hs[k] + (k % 2 ? offset : -offset);
                if (std::isfinite(h) && h > hLow && h < g.h_max) compare.add(p, h, d);
            }
    }
    return d;
}

void merge(Deviations& into, const Deviations& other) {
    for (int z = 0; z < ZONES; ++z)
        for (int f = 0; f < FAMILIES; ++f) {
            if (!other.seen[z][f]) continue;
            if (!into.seen[z][f] || other.worst[z][f] > into.worst[z][f])
                into.worst[z][f] = other.worst[z][f], into.whereP[z][f] = other.whereP[z][f],
                into.whereH[z][f] = other.whereH[z][f];
            into.seen[z][f] = true;
        }
    for (int z = 0; z < ZONES; ++z)
        if (other.identityWorst[z] > into.identityWorst[z])
            into.identityWorst[z] = other.identityWorst[z], into.identityP[z] = other.identityP[z],
            into.identityH[z] = other.identityH[z];
    if (into.intervalMiss.size() < other.intervalMiss.size()) into.intervalMiss.resize(other.intervalMiss.size(), 0.0);
    for (size_t i = 0; i < other.intervalMiss.size(); ++i)
        into.intervalMiss[i] = std::max(into.intervalMiss[i], other.intervalMiss[i]);
    if (!into.nonPositive && other.nonPositive) into.nonPositiveP = other.nonPositiveP, into.nonPositiveH = other.nonPositiveH;
    into.states += other.states;
    into.nonPositive += other.nonPositive;
    if (!into.kappaNonPositive && other.kappaNonPositive)
        into.kappaNonPositiveP = other.kappaNonPositiveP, into.kappaNonPositiveH = other.kappaNonPositiveH;
    into.kappaNonPositive += other.kappaNonPositive;
    into.wBeyondFactor2 += other.wBeyondFactor2;
    into.wFloor += other.wFloor;
    if (other.wWorstFactor > into.wWorstFactor)
        into.wWorstFactor = other.wWorstFactor, into.wWorstP = other.wWorstP, into.wWorstH = other.wWorstH;
}

namespace {

// "<what> at N of M grid states: zone n, ..." for the zones that have any
// (empty where none has).
std::string zoneCounts(const char* what, const long (&counts)[ZONES], long states) {
    long total = 0;
    for (long n : counts) total += n;
    if (!total) return "";
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%s at %ld of %ld grid states:", what, total, states);
    std::string o = buffer;
    for (int z = 0; z < ZONES; ++z)
        if (counts[z]) {
            std::snprintf(buffer, sizeof buffer, " %s %ld,", zoneName[z], counts[z]);
            o += buffer;
        }
    return o;
}

}  // namespace

double vapourRegionBoundary(const Vedur::RTDataSet& tables, RTRefrigerant* rec, double p) {
    const Vedur::GeneralData& g = *tables.generalData;
    const double* P = tables.pressureData;
    const double p_c = P[g.criticalRow], h_c = tables.satData[g.criticalRow];
    const int i = Vedur::isobarInterval(P, g.isobarCount, 0, p);
    if (P[i + 1] > 0.95 * p_c && P[i] < 1.1 * p_c) return NAN;
    double h_l = h_c, h_v = h_c;
    if (p < p_c) {
        double p_l, p_v, T_l, T_v, d_l, d_v, s_l, s_v;
        RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, rec, p);
    }
    const double b = p < p_c ? h_v : Vedur::supercriticalSplit(g, p_c, h_c, p);
    const double h = Vedur::rtRegionOf(rec, p, b + 1e-6 * std::fabs(b), false).first;
    return h > b && h < g.h_max ? h : NAN;
}

double temperatureStep(RTRefrigerant* rec, double p, double h) {
    const double e = 1e-7 * std::fabs(h) + 1e-6;
    return RT_Temperature(rec, p, h + e) - RT_Temperature(rec, p, h - e);
}

std::string foldSummary(const Deviations& d, double p_c) {
    std::string o;
    char buffer[256];
    const std::string isobars = zoneCounts("isobars fold (cp <= 0)", d.isobarFolds, d.states);
    if (!isobars.empty()) {
        std::snprintf(buffer, sizeof buffer, " p %.3g-%.3g p_c, h %.8g-%.8g J/kg\n", d.isobarFoldPLow / p_c,
                      d.isobarFoldPHigh / p_c, d.isobarFoldHLow, d.isobarFoldHHigh);
        o += isobars + buffer;
    }
    if (d.splitSteps) {
        std::snprintf(buffer, sizeof buffer,
                      "isobars step down across the split line at %ld grid pressures, p %.3g-%.3g p_c; largest %.3g K "
                      "at p %.8g Pa\n",
                      d.splitSteps, d.splitStepPLow / p_c, d.splitStepPHigh / p_c, d.splitStepWorst, d.splitStepP);
        o += buffer;
    }
    if (d.vapourSteps) {
        std::snprintf(buffer, sizeof buffer,
                      "isobars step down where the vapour regions meet at %ld grid pressures; largest %.3g K at p %.8g "
                      "Pa\n",
                      d.vapourSteps, d.vapourStepWorst, d.vapourStepP);
        o += buffer;
    }
    if (d.saturationMisses) {
        std::snprintf(buffer, sizeof buffer,
                      "liquid hotter than T_bubble or vapour colder than T_dew at %ld grid states; largest %.3g K at "
                      "p %.8g Pa, h %.8g J/kg\n",
                      d.saturationMisses, d.saturationMissWorst, d.saturationMissP, d.saturationMissH);
        o += buffer;
    }
    if (d.kappaNonPositive) {
        std::snprintf(buffer, sizeof buffer, "kappa <= 0 at %ld states, first at p %.8g Pa, h %.8g J/kg\n",
                      d.kappaNonPositive, d.kappaNonPositiveP, d.kappaNonPositiveH);
        o += buffer;
    }
    if (d.wBeyondFactor2 || d.wFloor) {
        std::snprintf(buffer, sizeof buffer,
                      "w beyond a factor 2 of the source at %ld states, at its floor 1e-5 m/s at %ld; farthest "
                      "(factor %.3g) at p %.8g Pa, h %.8g J/kg\n",
                      d.wBeyondFactor2, d.wFloor, d.wWorstFactor, d.wWorstP, d.wWorstH);
        o += buffer;
    }
    const std::string isotherms = zoneCounts("isotherms fold ((dv/dp)_T >= 0)", d.folds, d.states);
    if (isotherms.empty()) return o;
    std::snprintf(buffer, sizeof buffer,
                  " p %.3g-%.3g p_c, T %.5g-%.5g K; furthest at p %.8g Pa, h %.8g J/kg (kappa_T %.3g times the "
                  "set's |kappa|, negative)\n",
                  d.foldPLow / p_c, d.foldPHigh / p_c, d.foldTLow, d.foldTHigh, d.foldP, d.foldH, d.foldWorst);
    return o + isotherms + buffer;
}

std::string identityTable(const Deviations& d, const char* lead) {
    std::string o;
    char buffer[160];
    for (int z = 0; z < ZONES; ++z) {
        if (!d.seen[z][FAMILY_DRHODP]) continue;
        std::snprintf(buffer, sizeof buffer, "%s%-26s identity %8.2g %%  surface %8.2g %%  (identity worst at p %.8g Pa, h %.8g J/kg)\n",
                      lead, zoneName[z], 100 * d.identityWorst[z], 100 * d.worst[z][FAMILY_DRHODP], d.identityP[z],
                      d.identityH[z]);
        o += buffer;
    }
    return o;
}

std::string zoneTable(const Deviations& d, const char* lead) {
    std::string o;
    char buffer[64];
    for (int z = 0; z < ZONES; ++z) {
        std::snprintf(buffer, sizeof buffer, "%s%-26s", lead, zoneName[z]);
        o += buffer;
        for (int f = 0; f < FAMILIES; ++f) {
            if (!d.seen[z][f])
                std::snprintf(buffer, sizeof buffer, " %9s", "-");
            else
                std::snprintf(buffer, sizeof buffer, " %8.2g%c",
                              d.worst[z][f] * (f == FAMILY_T || f == FAMILY_S ? 1 : 100),
                              z != ZONE_BAND && d.worst[z][f] > familyTarget[f] ? '*' : ' ');
            o += buffer;
        }
        o += "\n";
    }
    return o;
}

double boundOf(const Deviations& d, int zone, int family) {
    if (!d.seen[zone][family] || d.worst[zone][family] <= familyTarget[family]) return familyTarget[family];
    const double x = d.worst[zone][family];
    const double unit = std::pow(10.0, std::floor(std::log10(x)) - 1);
    return std::ceil(x / unit) * unit;
}

}  // namespace realtime_fit
