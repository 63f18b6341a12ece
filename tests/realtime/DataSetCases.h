// The compiled-in real-time data sets and their source media as the tests
// see them: the accuracy bounds of each set per zone and family (the
// largest deviations the generator measures, as README.md states them), a
// sampler of random states, the source at a state and the zones.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "realtime/RTRefrigerant.h"
#include "zelmo/realtime.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace rt_sets {

using Vedur::RTDataSet;

// Zones of the accuracy check, first match wins: beyond the outer transport
// boundaries (conductivity and viscosity only), the band 0.95-1.1 p_c (no
// targets), the band below isobar 1 (extrapolated from isobars 1 and 2), the
// edges of the band around the critical pressure (0.85-0.95 p_c,
// 1.1-1.25 p_c), then supercritical, liquid and vapour states.
enum Zone { LIQUID, VAPOUR, SUPERCRITICAL, BELOW_PC, ABOVE_PC, LOWEST, BEYOND, ZONES, BAND = ZONES };
inline const char* const kZoneNames[ZONES] = {"liquid",       "vapour",         "supercritical",
                                       "0.85-0.95 p_c", "1.1-1.25 p_c", "lowest isobars",
                                       "beyond transport boundary"};

// Largest deviation allowed per zone and family: T (K), density (relative),
// s (J/(kg K)), cp, kappa, lambda, nu, (drho/dp)_h of
// RT_specificVolume_dvdh_dvdp, w of RT_speedOfSound and (drho/dp)_h of the
// combined function (relative). The targets are 0.1 K, 0.5 %, 1 J/(kg K),
// 3 %, 3 %, 2 %, 2 %, 5 %, 5 %, 5 %; larger bounds are the largest
// deviations the generator's check finds there (10^6 random states and its
// dense grid, rounded up to two digits), as docs/realtime.md lists them.
// A sample of other states is held to each bound plus kBoundMargin: the
// largest deviation of one sample does not bound another (with an earlier
// fit, R134A kappa at 1.1-1.25 p_c: 9.4 % at the generator's 10^6 states,
// 9.43 % at the fresh 10^5 of tests/realtime_sweeps, 9.9 % at 10^6 states
// weighted to p_c; WATER T supercritical: within 0.1 K at 10^6 states,
// 0.100008 K at 10^5).
inline constexpr int FAMILIES = 10;
inline constexpr double kBoundMargin = 1.1;
enum Family { T_, DENSITY, S_, CP, KAPPA, LAMBDA, NU, DRHODP, W, IDENTITY };
using ZoneBounds = double[ZONES][FAMILIES];
#define TARGETS 0.1, 0.005, 1, 0.03, 0.03, 0.02, 0.02, 0.05, 0.05, 0.05

struct SetCase {
    const char* name;
    const char* medium;
    const char* object;  // the RUVEZOV medium
    int nSat, nP;
    bool ownL2;
    int nuRows;
    double pLow, pHigh;
    ZoneBounds bounds;
    // Transport values are compared from this temperature up (the source's
    // R1234YF viscosity, by corresponding states with R134A, is out of range
    // below it).
    double transportTmin;
};

inline const SetCase kSets[] = {
    {"RARAZIRIR_CO2", "VEDUR.CO2", "RUVEZOV.CO2", 96, 160, true, 6, 518031.917298395, 20000000,
     {{TARGETS},
      {TARGETS},
      {TARGETS},
      {TARGETS},
      {0.1, 0.005, 1, 0.03, 0.052, 0.02, 0.02, 0.05, 0.05, 0.05},
      {TARGETS},
      {0.1, 0.005, 1, 0.03, 0.03, 0.02, 0.094, 0.05, 0.05, 0.05}},
     0},
    {"RARAZIRIR_R134A", "VEDUR.R134A", "RUVEZOV.R134A", 50, 70, false, 10, 389.607494987506, 9859280,
     {{0.1, 0.005, 1, 0.03, 0.03, 0.02, 0.078, 0.05, 0.05, 0.05},
      {TARGETS},
      {0.1, 0.005, 1, 0.03, 0.033, 0.02, 0.067, 0.05, 0.05, 0.05},
      {0.1, 0.005, 1, 0.03, 0.032, 0.02, 0.067, 0.05, 0.05, 0.05},
      {0.15, 0.005, 1, 0.038, 0.11, 0.02, 0.061, 0.05, 0.05, 0.05},
      {0.1, 0.005, 2.8, 0.03, 0.03, 0.02, 0.02, 0.05, 0.05, 0.05},
      {0.1, 0.005, 1, 0.03, 0.03, 0.13, 0.54, 0.05, 0.05, 0.05}},
     0},
    {"RARAZIRIR_R1234YF", "VEDUR.R1234YF", "RUVEZOV.R1234YF", 50, 70, false, 10, 31507.5588478004, 9182200,
     {{0.17, 0.005, 1, 0.047, 0.03, 0.02, 0.035, 0.05, 0.05, 0.05},
      {TARGETS},
      {0.15, 0.005, 1, 0.036, 0.062, 0.02, 0.061, 0.05, 0.05, 0.05},
      {0.18, 0.005, 1, 0.05, 0.059, 0.02, 0.044, 0.05, 0.05, 0.05},
      {0.19, 0.005, 1, 0.054, 0.19, 0.02, 0.02, 0.05, 0.05, 0.05},
      {TARGETS},
      {0.1, 0.005, 1, 0.03, 0.03, 0.034, 0.18, 0.05, 0.05, 0.05}},
     170},
    {"RARAZIRIR_WATER", "VEDUR.WATER", "RUVEZOV.WATER", 96, 160, true, 6, 611.654771006898, 34649000,
     {{0.1, 0.005, 1, 0.03, 0.03, 0.025, 0.13, 0.05, 0.05, 0.05},
      {TARGETS},
      {0.1, 0.005, 1, 0.03, 0.032, 0.02, 0.05, 0.05, 0.05, 0.05},
      {0.11, 0.005, 1, 0.03, 0.03, 0.067, 0.065, 0.05, 0.05, 0.05},
      {0.18, 0.005, 1, 0.047, 0.062, 0.02, 0.043, 0.05, 0.05, 0.05},
      {0.1, 0.005, 2.3, 0.03, 0.03, 0.02, 0.02, 0.05, 0.05, 0.05},
      {0.1, 0.005, 1, 0.03, 0.03, 0.19, 0.64, 0.05, 0.05, 0.05}},
     0},
    {"RARAZIRIR_R407C", "VEDUR.R407CPPF", "RUVEZOV.R407C", 98, 136, false, 6, 103664.496764116, 8914402.1181847,
     {{TARGETS},
      {TARGETS},
      {0.1, 0.005, 1, 0.03, 0.03, 0.02, 0.022, 0.05, 0.05, 0.05},
      {TARGETS},
      {0.11, 0.005, 1, 0.031, 0.041, 0.02, 0.02, 0.05, 0.05, 0.05},
      {TARGETS},
      {0.1, 0.005, 1, 0.03, 0.03, 0.026, 0.09, 0.05, 0.05, 0.05}},
     0},
    {"RARAZIRIR_R410A", "VEDUR.R410APPF", "RUVEZOV.R410A", 53, 73, false, 10, 29160.3353747603, 7869425.66072085,
     {{0.1, 0.005, 1, 0.03, 0.03, 0.03, 0.061, 0.05, 0.05, 0.05},
      {TARGETS},
      {TARGETS},
      {0.1, 0.005, 1, 0.03, 0.033, 0.02, 0.02, 0.05, 0.05, 0.05},
      {0.18, 0.005, 1, 0.049, 0.063, 0.02, 0.02, 0.05, 0.05, 0.05},
      {0.1, 0.005, 1.1, 0.03, 0.03, 0.02, 0.02, 0.05, 0.05, 0.05},
      {0.1, 0.005, 1, 0.03, 0.03, 0.03, 0.12, 0.05, 0.05, 0.05}},
     0},
};
#undef TARGETS

// Boundary from a split parameter and its mode: 0 absolute, 1 offset from
// the base, otherwise a fraction of the way from the base to the limit.
inline double split(int mode, double parameter, double base, double limit) {
    return mode == 0 ? parameter : mode == 1 ? base + parameter : base + (limit - base) * parameter;
}

// True where the transport families continue beyond their outer boundary:
// above the second vapour split, below the second liquid split.
inline bool beyondTransportBoundary(const Vedur::GeneralData& g, double p_c, double h_c, double h_l, double h_v, double p,
                             double h) {
    double b;
    bool vapour;
    if (p > p_c) {
        b = h_c + (p - p_c) * g.splitSlope;
        vapour = h > b;
    } else {
        vapour = h > h_v;
        b = vapour ? h_v : h_l;
    }
    if (vapour) {
        const double first = split(g.vapourSplitMode, g.vapourSplit, b, g.h_max);
        return h >= first && h >= split(g.transportVapourSplitMode, g.transportVapourSplit, first, g.h_max);
    }
    const double first = split(g.liquidSplitMode, g.liquidSplit, b, g.h_min);
    return h <= first && h <= split(g.transportLiquidSplitMode, g.transportLiquidSplit, first, g.h_min);
}

inline const RTDataSet* setOf(const char* name) {
    int count = 0;
    const Vedur::RTDataSetName* names = Vedur::rtDataSetNames(&count);
    for (int k = 0; k < count; ++k)
        if (std::strcmp(names[k].name, name) == 0) return names[k].set;
    return nullptr;
}

struct Record {
    RTRefrigerant* r;
    explicit Record(const char* name) : r(createRTRefrigerant(name)) {}
    ~Record() { destroyRTRefrigerant(r); }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
};

struct Fluid {
    void* object;
    explicit Fluid(const char* medium) : object(Vedur_VLEFluid_createExternalObject(medium, 1, nullptr, 1, nullptr)) {}
    ~Fluid() { Vedur_VLEFluid_destroyExternalObject(object); }
    Fluid(const Fluid&) = delete;
    Fluid& operator=(const Fluid&) = delete;
};

inline double rel(double a, double b) { return std::fabs(a / b - 1); }

// The saturation state of a record at p (RT_saturationProperties_p).
struct Sat {
    double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
};
inline Sat saturation(RTRefrigerant* r, double p) {
    Sat s;
    RT_saturationProperties_p(&s.p_l, &s.p_v, &s.T_l, &s.T_v, &s.d_l, &s.d_v, &s.h_l, &s.h_v, &s.s_l, &s.s_v, r, p);
    return s;
}

// Random one-phase states (this seed is not the generator's): p
// log-uniform between the lowest and the highest isobar, with shares
// exactly at both and inside the two extrapolated bands, h uniform from
// h(p, T_triple + 2 K) to h_max; states that the set or the source puts
// into the two-phase region are left out.
struct Sampler {
    const RTDataSet* set;
    std::mt19937_64 rng;
    Sampler(const RTDataSet* s, std::uint64_t seed) : set(s), rng(seed) {}
    double uniform() { return static_cast<double>(rng() >> 11) * 0x1.0p-53; }
    double pressure() {
        const double* P = set->pressureData;
        const int np = set->generalData->isobarCount;
        const double u = uniform(), t = uniform();
        if (u < 0.025) return P[0];
        if (u < 0.05) return P[np - 1];
        if (u < 0.075) return P[0] + t * (P[1] - P[0]);
        if (u < 0.1) return P[np - 2] + t * (P[np - 1] - P[np - 2]);
        return std::exp(std::log(P[0]) + t * (std::log(P[np - 1]) - std::log(P[0])));
    }
};

// The source at (p, h) and whether both the set (record r) and the source
// put it into one phase; h_l, h_v are the set's saturation enthalpies.
struct SourceState {
    double d, s, T, cp, kappa, drhodp, w, lambda, eta;
};
inline bool onePhaseInBoth(RTRefrigerant* r, void* source, double p_c, double p, double h, double* h_l, double* h_v) {
    *h_l = *h_v = NAN;
    if (!(p < p_c)) return true;
    double p_l, p_v, T_l, T_v, d_l, d_v, s_l, s_v;
    RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, h_l, h_v, &s_l, &s_v, r, p);
    if (h >= *h_l && h <= *h_v) return false;
    double sd_l, sh_l, sp_l, ss_l, sT_l, sd_v, sh_v, sp_v, ss_v, sT_v;
    Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, source, &sd_l, &sh_l, &sp_l, &ss_l, &sT_l, &sd_v, &sh_v, &sp_v,
                                            &ss_v, &sT_v);
    return !(h >= sh_l && h <= sh_v);
}
inline SourceState sourceAt(void* source, double p, double h) {
    SourceState o;
    double q, cv, beta, drhodh, dxi[1], gamma, Pr, sigma;
    Vedur_VLEFluid_properties_phxi(p, h, nullptr, source, &o.d, &o.s, &o.T);
    Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, source, &q, &o.cp, &cv, &beta, &o.kappa, &o.drhodp, &drhodh,
                                             dxi, &o.w, &gamma);
    Vedur_VLEFluid_transportProperties_phxi(p, h, nullptr, source, &Pr, &o.lambda, &o.eta, &sigma);
    return o;
}

inline int zoneOf(const RTDataSet* set, double p, double h, double h_l) {
    const double p_c = set->pressureData[set->generalData->criticalRow];
    if (p > 0.95 * p_c && p < 1.1 * p_c) return BAND;
    if (p < set->pressureData[1]) return LOWEST;
    if (p < p_c && p >= 0.85 * p_c) return BELOW_PC;
    if (p > p_c && p <= 1.25 * p_c) return ABOVE_PC;
    if (p > p_c) return SUPERCRITICAL;
    return h < h_l ? LIQUID : VAPOUR;
}

// Every family within the bound of its zone at count random one-phase
// states (Sampler with this seed) evaluated in random order on one record,
// the largest deviation per zone and family against the bound; (drho/dp)_h
// positive at every state (the band around p_c included); a RUVEZOV object
// of the set gives the same (drho/dp)_h and w as the RT_ functions at every
// tenth state; every zone reached.
inline void checkRandomStates(const SetCase& c, std::uint64_t seed, int count) {
    const char* names[FAMILIES] = {"T",  "density", "s",      "cp", "kappa",
                                   "lambda", "nu", "drhodp", "w",  "drhodp (identity)"};
    const RTDataSet* set = setOf(c.name);
    Record r(c.name);
    Fluid fluid(c.medium);
    ASSERT_NE(r.r, nullptr);
    void* object = Vedur_VLEFluid_createExternalObject(c.object, 1, nullptr, 1, nullptr);
    ASSERT_NE(object, nullptr);
    const Vedur::GeneralData& g = *set->generalData;
    const double p_c = set->pressureData[g.criticalRow];
    const double h_c = set->satData[g.criticalRow];
    double p_t, T_t;
    RT_triplePoint_(&p_t, &T_t, r.r);
    Sampler sampler(set, seed);
    struct Worst {
        double deviation = -1, p = 0, h = 0;
    } worst[ZONES][FAMILIES];
    int compared = 0, objects = 0, nonPositive = 0, objectMisses = 0;
    while (compared < count) {
        const double p = sampler.pressure();
        double d0, hLow, s0;
        Vedur_VLEFluid_properties_pTxi(p, T_t + 2, nullptr, fluid.object, &d0, &hLow, &s0);
        const double h = hLow + sampler.uniform() * (g.h_max - hLow);
        double h_l, h_v;
        if (!onePhaseInBoth(r.r, fluid.object, p_c, p, h, &h_l, &h_v)) continue;
        ++compared;
        const SourceState src = sourceAt(fluid.object, p, h);
        double rT, rcp, rv, rdvdh, rdvdp, rs, rkappa, rlambda, rnu, rw;
        RT_Temperature_specificHeatCapacity(&rT, &rcp, r.r, p, h);
        RT_specificVolume_dvdh_dvdp(&rv, &rdvdh, &rdvdp, r.r, p, h);
        RT_specificEntropy(&rs, r.r, p, h);
        RT_compressibility(&rkappa, r.r, p, h);
        RT_thermalConductivity(&rlambda, r.r, p, h);
        RT_kinematicViscosity(&rnu, r.r, p, h);
        RT_speedOfSound(&rw, r.r, p, h);
        double cv_, cbeta, cT, ccp, cdrhodp, ckappa;
        RT_specificVolume_beta_Temperature_specificHeatCapacity_drhodp_kappa(&cv_, &cbeta, &cT, &ccp, &cdrhodp,
                                                                             &ckappa, r.r, p, h);
        const double drhodp = -rdvdp / (rv * rv);
        if (!(drhodp > 0) && nonPositive++ < 5) ADD_FAILURE() << "(drho/dp)_h " << drhodp << " at p " << p << " Pa, h " << h;
        if (compared % 10 == 0) {
            // The RUVEZOV object takes the same derivatives.
            ++objects;
            double q, cp, cv, beta, kappa, odrhodp, odrhodh, dxi[1], w, gamma;
            Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, object, &q, &cp, &cv, &beta, &kappa, &odrhodp,
                                                     &odrhodh, dxi, &w, &gamma);
            if (!(std::fabs(odrhodp - drhodp) <= 1e-12 * drhodp && std::fabs(w - rw) <= 1e-9 * rw) &&
                objectMisses++ < 5)
                ADD_FAILURE() << "object (drho/dp)_h " << odrhodp << ", w " << w << " against " << drhodp << ", " << rw
                              << " at p " << p << " Pa, h " << h;
        }
        const int zone = zoneOf(set, p, h, h_l);
        if (zone == BAND) continue;
        const double dev[FAMILIES] = {std::fabs(rT - src.T),        rel(1 / rv, src.d),
                                      std::fabs(rs - src.s),        rel(rcp, src.cp),
                                      rel(rkappa, src.kappa),       rel(rlambda, src.lambda),
                                      rel(rnu, src.eta / src.d),    rel(drhodp, src.drhodp),
                                      rel(rw, src.w),               rel(cdrhodp, src.drhodp)};
        const bool beyond = beyondTransportBoundary(g, p_c, h_c, p < p_c ? h_l : h_c, p < p_c ? h_v : h_c, p, h);
        for (int f = 0; f < FAMILIES; ++f) {
            const bool transport = f == LAMBDA || f == NU;
            if (transport && src.T < c.transportTmin) continue;
            Worst& w = worst[transport && beyond ? BEYOND : zone][f];
            if (!(dev[f] <= w.deviation)) w = {dev[f], p, h};
        }
    }
    EXPECT_EQ(nonPositive, 0);
    EXPECT_EQ(objectMisses, 0);
    EXPECT_GT(objects, 0);
    Vedur_VLEFluid_destroyExternalObject(object);
    for (int z = 0; z < ZONES; ++z) {
        bool visited = false;
        for (int f = 0; f < FAMILIES; ++f) {
            const Worst& w = worst[z][f];
            visited = visited || w.deviation >= 0;
            EXPECT_LE(w.deviation, kBoundMargin * c.bounds[z][f])
                << names[f] << " in zone " << kZoneNames[z] << " at p " << w.p << " Pa, h " << w.h << " J/kg";
        }
        EXPECT_TRUE(visited) << kZoneNames[z];
    }
}

}  // namespace rt_sets
