// The compiled-in data sets against their source media, evaluated through the
// library's exported VLE functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/Messages.h"
#include "realtime/CurveKernel.h"
#include "realtime/DataSetCases.h"
#include "realtime/RTProperties.h"
#include "realtime/RTRefrigerant.h"
#include "realtime/RTSaturation.h"
#include "support/MessageCapture.h"
#include "zelmo/realtime.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace test_datasets {

using Vedur::RTDataSet;

namespace {

using namespace rt_sets;

TEST(RTDataSets, LayoutOfEverySet) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        ASSERT_NE(set, nullptr);
        const Vedur::GeneralData& g = *set->generalData;
        const int E = c.nSat - 1, np = c.nP;
        EXPECT_EQ(g.criticalRow, E);
        EXPECT_EQ(g.isobarCount, np);
        const double* P = set->pressureData;
        EXPECT_EQ(P[0], c.pLow);
        EXPECT_EQ(P[np - 1], c.pHigh);
        for (int i = 1; i < np; ++i) EXPECT_GT(P[i], P[i - 1]) << i;
        // Subcritical isobars crowd towards the critical pressure (in ln p:
        // the sets span up to five decades of pressure).
        EXPECT_LT(std::log(P[E] / P[E - 1]), 0.5 * std::log(P[E / 2 + 1] / P[E / 2]));
        EXPECT_LT(std::log(P[E - 1] / P[E - 2]), std::log(P[E / 2 + 1] / P[E / 2]));
        // Row E is the source's critical point.
        const double* S = set->satData;
        EXPECT_EQ(P[E], Vedur_VLEFluidFunctions_criticalPressure_xi(nullptr, c.medium, 1));
        EXPECT_EQ(S[0 * c.nSat + E], Vedur_VLEFluidFunctions_criticalSpecificEnthalpy_xi(nullptr, c.medium, 1));
        EXPECT_EQ(S[3 * c.nSat + E], Vedur_VLEFluidFunctions_criticalTemperature_xi(nullptr, c.medium, 1));
        EXPECT_DOUBLE_EQ(1 / S[6 * c.nSat + E], Vedur_VLEFluidFunctions_criticalDensity_xi(nullptr, c.medium, 1));
        EXPECT_EQ(S[12 * c.nSat + E], Vedur_VLEFluidFunctions_criticalSpecificEntropy_xi(nullptr, c.medium, 1));
        for (int f = 0; f < 6; ++f) {
            EXPECT_EQ(set->curves[f][Vedur::RT_SLOT_L2] == set->curves[f][Vedur::RT_SLOT_L1], !c.ownL2);
        }
        if (c.nuRows == 10) {
            for (int slot = 0; slot < 4; ++slot)
                for (int k = 6; k < 10; ++k)
                    for (int j = 0; j < np; ++j) {
                        ASSERT_EQ(set->curves[Vedur::RT_FAMILY_NU][slot][k * np + j], 0.0);
                    }
        }
    }
}

TEST(RTDataSets, PrintedCheckValues) {
    struct Case {
        const char* name;
        double T_c, p_c, d_c, s_c, h_c, p_triple, T_triple;  // NaN: not checked
    };
    const double N = NAN;
    const Case cases[] = {
        {"RARAZIRIR_CO2", 304.128209661834, 7377300, 467.6005715596177, 1433.62510296268, 332245.60614564,
         518031.917298395, 216.594999999285},
        {"rarazirir_water", 647.096, 22064000, N, N, N, N, 273.160000004362},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record r(c.name);
        ASSERT_NE(r.r, nullptr);
        double d_c, h_c, p_c, s_c, T_c, p_t, T_t;
        RT_criticalDataRecord_(&d_c, &h_c, &p_c, &s_c, &T_c, r.r);
        RT_triplePoint_(&p_t, &T_t, r.r);
        const double got[] = {T_c, p_c, d_c, s_c, h_c, p_t, T_t};
        const double want[] = {c.T_c, c.p_c, c.d_c, c.s_c, c.h_c, c.p_triple, c.T_triple};
        for (int k = 0; k < 7; ++k)
            if (!std::isnan(want[k])) {
                EXPECT_LT(rel(got[k], want[k]), 1e-5) << k << ": " << got[k];
            }
    }
    // CO2 isobar 40.
    Record co2("RARAZIRIR_CO2");
    const double p40 = 4918229.27866546;
    EXPECT_EQ(setOf("RARAZIRIR_CO2")->pressureData[40], p40);
    double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
    RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, co2.r, p40);
    Vedur::RTTableSaturation table;
    Vedur::tableSaturationByPressure(co2.r, p40, &table);
    EXPECT_LT(rel(table.h_l, 235875.656004149), 1e-5);
    EXPECT_LT(rel(table.h_v, 418585.653308929), 1e-5);
    EXPECT_LT(rel(T_l, 286.753253763493), 1e-5);
    // The phase boundary within its measured bound below 0.9 p_c (0.2 % of
    // the dome; SaturationRowsAreTheSourceStates).
    EXPECT_LE(std::fabs(h_l - 235875.656004149), 2e-3 * (418585.653308929 - 235875.656004149));
    EXPECT_LE(std::fabs(h_v - 418585.653308929), 2e-3 * (418585.653308929 - 235875.656004149));
    // R407C: the triple temperature is the dew temperature of the lowest
    // isobar; the bubble temperature there is 230 K.
    Record r407c("RARAZIRIR_R407C");
    ASSERT_NE(r407c.r, nullptr);
    double p_t, T_t;
    RT_triplePoint_(&p_t, &T_t, r407c.r);
    const double pLow = setOf("RARAZIRIR_R407C")->pressureData[0];
    EXPECT_EQ(p_t, pLow);
    RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, r407c.r, pLow);
    EXPECT_LT(rel(T_t, 236.987063593), 1e-5) << T_t;
    EXPECT_EQ(T_t, T_v);
    EXPECT_LT(rel(T_l, 230.000000126), 1e-5) << T_l;
    // Names in any letter case; the table prefix is no name.
    for (const char* name : {"RARAZIRIR_CO2", "rarazirir_co2", "RaRaZiRiR_R134a", "rarazirir_r1234yf", "Rarazirir_Water",
                             "rarazirir_r407c", "RARAZIRIR_r410a"}) {
        Record any(name);
        EXPECT_NE(any.r, nullptr) << name;
    }
    EXPECT_EQ(createRTRefrigerant("RARAZIRIR_R744"), nullptr);
}

// The saturation table holds the source's states at its isobars. The phase
// boundary on top of it lies where the set's one-phase temperature curves
// reach the saturation temperatures, within the bounds measured at 10^5
// random pressures per set (docs/realtime.md): the saturated enthalpies
// differ from the source's by at most 0.2 % of the dome below 0.9 p_c,
// 1.3 % at 0.9-0.95 p_c and 11.5 % from there up to the taper start (CO2 at
// 0.99 p_c, where the dome is narrow), the saturated densities by 0.41 %,
// 0.97 % and 3.6 %.
TEST(RTDataSets, SaturationRowsAreTheSourceStates) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        Record r(c.name);
        Fluid fluid(c.medium);
        ASSERT_NE(r.r, nullptr);
        const int E = c.nSat - 1;
        const bool blend = std::strstr(c.medium, "PPF") != nullptr;
        for (int i = 0; i < E; ++i) {
            const double p = set->pressureData[i];
            Vedur::RTTableSaturation t;
            Vedur::tableSaturationByPressure(r.r, p, &t);
            double rd_l, rh_l, rp_l, rs_l, rT_l, rd_v, rh_v, rp_v, rs_v, rT_v;
            Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, fluid.object, &rd_l, &rh_l, &rp_l, &rs_l, &rT_l,
                                                    &rd_v, &rh_v, &rp_v, &rs_v, &rT_v);
            const double got[] = {t.T_l, t.T_v, 1 / t.v_l, 1 / t.v_v, t.h_l, t.h_v, t.s_l, t.s_v};
            const double want[] = {rT_l, rT_v, rd_l, rd_v, rh_l, rh_v, rs_l, rs_v};
            for (int k = 0; k < 8; ++k)
                EXPECT_NEAR(got[k], want[k], 1e-9 * std::max(1.0, std::fabs(want[k]))) << "row " << i << " value " << k;
            double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
            RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, r.r, p);
            EXPECT_EQ(T_l, t.T_l) << "row " << i;
            EXPECT_EQ(T_v, t.T_v) << "row " << i;
            const double share = p / set->pressureData[E];
            if (share < r.r->boundaryTaperStart) {
                const double dome = rh_v - rh_l;
                const double hBound = share < 0.9 ? 2e-3 : share < 0.95 ? 1.3e-2 : 0.115;
                const double dBound = share < 0.9 ? 4.1e-3 : share < 0.95 ? 9.7e-3 : 3.6e-2;
                EXPECT_LE(std::fabs(h_l - rh_l), hBound * dome) << "row " << i;
                EXPECT_LE(std::fabs(h_v - rh_v), hBound * dome) << "row " << i;
                EXPECT_LT(rel(d_l, rd_l), dBound) << "row " << i;
                EXPECT_LT(rel(d_v, rd_v), dBound) << "row " << i;
            }
            // The blends keep their glide: at one pressure the dew point is
            // warmer than the bubble point.
            if (blend) {
                EXPECT_GT(T_v, T_l) << "row " << i;
            }
        }
    }
}

// Every family within the bound of its zone at random one-phase states
// evaluated in random order on one record; (drho/dp)_h positive everywhere
// (the band around p_c included); a RUVEZOV object of the set gives the
// same (drho/dp)_h and w as the RT_ functions at every tenth state, and
// never NaN. (The long sweep of 10^5 states runs in test_realtime_sweeps.)
TEST(RTDataSets, RandomStatesFollowTheSource) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        checkRandomStates(c, 9041, 6000);
    }
}

// The isobar intervals (interval i from isobar i to i + 1) where the combined
// function gives the density surface's (drho/dp)_h instead of its identity,
// as README.md and docs/realtime.md name them.
struct SurfaceIntervals {
    const char* name;
    std::vector<int> intervals;
};
// The intervals first to last.
std::vector<int> range(int first, int last) {
    std::vector<int> r;
    for (int i = first; i <= last; ++i) r.push_back(i);
    return r;
}
std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
const SurfaceIntervals kSurfaceIntervals[] = {
    {"RARAZIRIR_CO2", range(85, 107)},
    {"RARAZIRIR_R134A", range(45, 55)},
    {"RARAZIRIR_R1234YF", range(41, 55)},
    {"RARAZIRIR_WATER", join({90}, range(92, 121))},
    {"RARAZIRIR_R407C", range(90, 106)},
    {"RARAZIRIR_R410A", join(range(47, 59), {61})},
};

TEST(RTDataSets, SurfaceIntervalsAreThoseDocumented) {
    for (const SurfaceIntervals& c : kSurfaceIntervals) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        ASSERT_NE(set, nullptr);
        ASSERT_NE(set->surfaceDrhodp, nullptr);
        std::vector<int> flagged;
        for (int i = 0; i + 1 < set->generalData->isobarCount; ++i) {
            EXPECT_LE(set->surfaceDrhodp[i], 1) << i;
            if (set->surfaceDrhodp[i]) flagged.push_back(i);
        }
        EXPECT_EQ(flagged, c.intervals);
    }
}

// The interval of p among the isobars, 0 below the lowest and the last one
// from the second-highest isobar up.
int intervalOf(const RTDataSet* set, double p) {
    const double* P = set->pressureData;
    const int np = set->generalData->isobarCount;
    const int i = static_cast<int>(std::upper_bound(P, P + np, p) - P) - 1;
    return std::min(std::max(i, 0), np - 2);
}

// (drho/dp)_h of the combined function at random one-phase states (half of
// them at 0.8-1.4 p_c, where the two terms of its identity nearly cancel), in
// shuffled order on one record and each on a fresh record: the same on
// both; the density surface's (drho/dp)_h, as RT_specificVolume_dvdh_dvdp
// gives it, in the set's surface intervals and the identity on the
// function's own outputs elsewhere; within 5 % of RT_specificVolume_dvdh_dvdp's
// everywhere (one state, one answer: next to p_c, where the identity missed
// the source by up to 10^4 times, the sets take the surface's) and of the
// source outside the band around p_c. A RUVEZOV
// object, taking the states in the same order (every tenth on a fresh
// object), gives no NaN.
TEST(RTDataSets, CombinedDrhodpFollowsTheSourceAndTheDensitySurface) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        ASSERT_NE(set, nullptr);
        const Vedur::GeneralData& g = *set->generalData;
        const double* P = set->pressureData;
        const int np = g.isobarCount;
        const double p_c = P[g.criticalRow];
        Record shared(c.name);
        Fluid fluid(c.medium);
        double p_t, T_t;
        RT_triplePoint_(&p_t, &T_t, shared.r);
        Sampler sampler(set, 5077);
        struct State {
            double p, h, h_l;
        };
        std::vector<State> states;
        while (states.size() < 1500) {
            const double p =
                sampler.uniform() < 0.5 ? sampler.pressure() : std::min(p_c * (0.8 + 0.6 * sampler.uniform()), P[np - 1]);
            double d0, hLow, s0;
            Vedur_VLEFluid_properties_pTxi(p, T_t + 2, nullptr, fluid.object, &d0, &hLow, &s0);
            const double h = hLow + sampler.uniform() * (g.h_max - hLow);
            double h_l, h_v;
            if (onePhaseInBoth(shared.r, fluid.object, p_c, p, h, &h_l, &h_v)) states.push_back({p, h, h_l});
        }
        std::shuffle(states.begin(), states.end(), sampler.rng);
        void* object = Vedur_VLEFluid_createExternalObject(c.object, 1, nullptr, 1, nullptr);
        ASSERT_NE(object, nullptr);
        int inIntervals = 0, compared = 0;
        for (size_t k = 0; k < states.size(); ++k) {
            const double p = states[k].p, h = states[k].h;
            double o[6], f[6];
            RT_specificVolume_beta_Temperature_specificHeatCapacity_drhodp_kappa(&o[0], &o[1], &o[2], &o[3], &o[4],
                                                                                 &o[5], shared.r, p, h);
            Record fresh(c.name);
            RT_specificVolume_beta_Temperature_specificHeatCapacity_drhodp_kappa(&f[0], &f[1], &f[2], &f[3], &f[4],
                                                                                 &f[5], fresh.r, p, h);
            for (int m = 0; m < 6; ++m) ASSERT_EQ(o[m], f[m]) << "output " << m << " at p " << p << " Pa, h " << h;
            double v, dvdh, dvdp;
            RT_specificVolume_dvdh_dvdp(&v, &dvdh, &dvdp, fresh.r, p, h);
            const double surface = -dvdp / (v * v);
            const double identity = (o[1] - o[1] * o[1] * o[2] + o[5] * o[3] / o[0]) / o[3];
            const bool inInterval = set->surfaceDrhodp[intervalOf(set, p)] != 0;
            inIntervals += inInterval;
            if (inInterval) {
                EXPECT_DOUBLE_EQ(o[4], surface) << "p " << p << " Pa, h " << h << " J/kg";
            } else {
                EXPECT_NEAR(o[4], identity, 1e-12 * std::fabs(identity)) << "p " << p << " Pa, h " << h << " J/kg";
            }
            EXPECT_LE(rel(o[4], surface), 0.05) << "p " << p << " Pa, h " << h << " J/kg";
            if (zoneOf(set, p, h, states[k].h_l) != BAND) {
                ++compared;
                double q, cp, cv, beta, kappa, drhodp, drhodh, dxi[1], w, gamma;
                Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, fluid.object, &q, &cp, &cv, &beta, &kappa,
                                                         &drhodp, &drhodh, dxi, &w, &gamma);
                EXPECT_LE(rel(o[4], drhodp), 0.05) << "p " << p << " Pa, h " << h << " J/kg";
            }
            if (k % 10 == 0) {
                Vedur_VLEFluid_destroyExternalObject(object);
                object = Vedur_VLEFluid_createExternalObject(c.object, 1, nullptr, 1, nullptr);
                ASSERT_NE(object, nullptr);
            }
            double q, cp, cv, beta, kappa, drhodp, drhodh, dxi[1], w, gamma;
            Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, object, &q, &cp, &cv, &beta, &kappa, &drhodp,
                                                     &drhodh, dxi, &w, &gamma);
            for (double x : {q, cp, cv, beta, kappa, drhodp, drhodh, w, gamma})
                EXPECT_FALSE(std::isnan(x)) << "p " << p << " Pa, h " << h << " J/kg";
        }
        Vedur_VLEFluid_destroyExternalObject(object);
        EXPECT_GT(compared, 1000);
        // Sets with surface intervals have states in them.
        bool any = false;
        for (int i = 0; i + 1 < np; ++i) any = any || set->surfaceDrhodp[i];
        if (any) {
            EXPECT_GT(inIntervals, 0);
        }
    }
}

// At an isobar between an interval that takes the density surface's
// (drho/dp)_h and one that takes the identity, the combined function's answer
// does not depend on the state a record held before: a record last at a
// state just below or just above the isobar gives what a fresh one gives.
TEST(RTDataSets, CombinedDrhodpAtTheEdgesOfTheSurfaceIntervals) {
    int edges = 0;
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        const Vedur::GeneralData& g = *set->generalData;
        const double* P = set->pressureData;
        const int np = g.isobarCount;
        const double h_c = set->satData[g.criticalRow];
        for (int i = 1; i + 1 < np; ++i) {
            if (set->surfaceDrhodp[i] == set->surfaceDrhodp[i - 1]) continue;
            ++edges;
            for (double h : {0.7 * h_c, 1.3 * h_c}) {
                double expected[6];
                Record fresh(c.name);
                RT_specificVolume_beta_Temperature_specificHeatCapacity_drhodp_kappa(
                    &expected[0], &expected[1], &expected[2], &expected[3], &expected[4], &expected[5], fresh.r, P[i], h);
                for (double before : {P[i - 1] + 0.5 * (P[i] - P[i - 1]), P[i] + 0.5 * (P[i + 1] - P[i])}) {
                    Record warm(c.name);
                    double o[6];
                    for (double at : {before, P[i]})
                        RT_specificVolume_beta_Temperature_specificHeatCapacity_drhodp_kappa(&o[0], &o[1], &o[2], &o[3],
                                                                                             &o[4], &o[5], warm.r, at, h);
                    // The rules differ by percent; the curves at an isobar
                    // may differ in the last digits between the stencils on
                    // either side.
                    EXPECT_NEAR(o[4], expected[4], 1e-12 * std::fabs(expected[4]))
                        << "isobar " << i << ", h " << h << ", before at p " << before;
                    double v, dvdh, dvdp;
                    RT_specificVolume_dvdh_dvdp(&v, &dvdh, &dvdp, warm.r, P[i], h);
                    if (set->surfaceDrhodp[i]) {
                        EXPECT_DOUBLE_EQ(o[4], -dvdp / (v * v));
                    }
                }
            }
        }
    }
    // With no edge at all this test shows nothing: the sets have intervals.
    EXPECT_GT(edges, 0);
}

// Next to the bubble line the compressibility's cubic in p leans towards the
// chord of its interval where the isobar below the interval is beyond its
// own bubble line: kappa stays continuous in h across the bubble enthalpies
// of the isobars, at every liquid interval below p_c of every set.
TEST(RTDataSets, CompressibilityIsContinuousAcrossTheIsobarsBubbleLines) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        Record r(c.name);
        const Vedur::GeneralData& g = *set->generalData;
        const double* P = set->pressureData;
        const double* h_l = set->satData;  // bubble enthalpies of the isobars up to the critical row
        const int E = g.criticalRow;
        for (int j = 0; j + 2 <= E; ++j)
            for (double share : {0.3, 0.7})
                for (int k : {j, j + 1}) {
                    // A jump would make the change across h over 2 dh as
                    // large as over 8 dh; a smooth kappa changes 4 times less.
                    const double p = P[j + 1] + share * (P[j + 2] - P[j + 1]), h = h_l[k], dh = 1e-3;
                    double kappa[4];
                    const double at[4] = {h - 4 * dh, h - dh, h + dh, h + 4 * dh};
                    for (int m = 0; m < 4; ++m) RT_compressibility(&kappa[m], r.r, p, at[m]);
                    const double near = std::fabs(kappa[2] - kappa[1]), wide = std::fabs(kappa[3] - kappa[0]);
                    EXPECT_LE(near, 0.5 * wide + 1e-12 * kappa[0]) << "p " << p << " h " << h;
                }
    }
}

// (drho/dp)_h and (drho/dh)_p of RT_specificVolume_dvdh_dvdp are the
// derivatives of the set's own density: central differences inside an
// isobar interval and inside one region agree within 1e-6 (in h, where the
// derivative passes zero, within the rounding of the differences).
TEST(RTDataSets, DerivativesAreThoseOfTheDensity) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        Record r(c.name);
        const Vedur::GeneralData& g = *set->generalData;
        const double* P = set->pressureData;
        const double p_c = P[g.criticalRow], h_c = set->satData[g.criticalRow];
        Sampler sampler(set, 551);
        auto density = [&](double p, double h) {
            double v, dvdh;
            RT_specificVolume_dvdh(&v, &dvdh, r.r, p, h);
            return 1 / v;
        };
        auto region = [&](double p, double h, bool* twoPhase) {
            double h_l = h_c, h_v = h_c;
            if (p < p_c) {
                double p_l, p_v, T_l, T_v, d_l, d_v, s_l, s_v;
                RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, r.r, p);
            }
            *twoPhase = p < p_c && h >= h_l && h <= h_v;
            return Vedur::rtRegionOf(r.r, p, h, false).code;
        };
        int compared = 0;
        for (int i = 0; i < 3000; ++i) {
            const int j = 1 + static_cast<int>(sampler.uniform() * (g.isobarCount - 3));
            const double p = P[j] + (0.2 + 0.6 * sampler.uniform()) * (P[j + 1] - P[j]);
            const double h = g.h_min + sampler.uniform() * (g.h_max - g.h_min);
            // rho is a cubic in p between isobars, which the fourth-order
            // central difference takes exactly; in h the same difference.
            const double dp = 0.1 * (P[j + 1] - P[j]), dh = 1000;
            bool twoPhase = false, again = false;
            const int code = region(p, h, &twoPhase);
            bool same = !twoPhase;
            for (const auto& next : {std::make_pair(p, h - 2 * dh), std::make_pair(p, h + 2 * dh),
                                     std::make_pair(p - 2 * dp, h), std::make_pair(p + 2 * dp, h)})
                same = same && region(next.first, next.second, &again) == code && !again;
            if (!same) continue;
            double v, dvdh, dvdp;
            RT_specificVolume_dvdh_dvdp(&v, &dvdh, &dvdp, r.r, p, h);
            const double drhodp = -dvdp / (v * v), drhodh = -dvdh / (v * v);
            const double fdp = (8 * (density(p + dp, h) - density(p - dp, h)) - density(p + 2 * dp, h) +
                                density(p - 2 * dp, h)) /
                               (12 * dp);
            // Steep arctan terms want a short step, the rounding of curves
            // over a wide range a long one: the closest of three.
            auto fourthOrder = [&](double step) {
                return (8 * (density(p, h + step) - density(p, h - step)) - density(p, h + 2 * step) +
                        density(p, h - 2 * step)) /
                       (12 * step);
            };
            double fdh = fourthOrder(dh);
            for (double step : {dh / 10, dh / 100})
                if (std::fabs(fourthOrder(step) - drhodh) < std::fabs(fdh - drhodh)) fdh = fourthOrder(step);
            EXPECT_NEAR(drhodp, fdp, 1e-6 * std::fabs(fdp)) << "p " << p << " Pa, h " << h << " J/kg";
            // Next to water's density maximum (drho/dh)_p passes zero; there
            // the rounding of the density differences (a few 1e-15 of rho
            // per J/kg at these steps) bounds the difference instead.
            EXPECT_NEAR(drhodh, fdh, 1e-6 * std::fabs(fdh) + 1e-14 / v)
                << "p " << p << " Pa, h " << h << " J/kg";
            ++compared;
        }
        EXPECT_GT(compared, 1000);
    }
}

// The same for two-phase states below the taper start: (dv/dp)_h of
// RT_specificVolume_dvdh_dvdp is that of the set's own mixed volume, whose
// saturation lines lie where the one-phase curves reach the saturation
// temperatures. Fourth-order central differences inside an isobar interval,
// 1e-4. (Before, the slopes were the saturation table's: up to 3.9 % off
// below 0.9 p_c, R1234YF, and 60 % next to the taper start, CO2.)
TEST(RTDataSets, TwoPhaseVolumeDerivativeIsThatOfTheVolume) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        Record r(c.name);
        const Vedur::GeneralData& g = *set->generalData;
        const double* P = set->pressureData;
        const double top = r.r->boundaryTaperStart * P[g.criticalRow];
        Sampler sampler(set, 557);
        auto volume = [&](double p, double h) {
            double v, dvdh;
            RT_specificVolume_dvdh(&v, &dvdh, r.r, p, h);
            return v;
        };
        double worst = 0, worstP = 0;
        int compared = 0;
        for (int i = 0; i < 600; ++i) {
            const int j = 1 + static_cast<int>(sampler.uniform() * (g.criticalRow - 1));
            const double p = P[j] + (0.2 + 0.6 * sampler.uniform()) * (P[j + 1] - P[j]);
            const double dp = 1e-3 * (P[j + 1] - P[j]);
            if (p + 2 * dp >= top) continue;
            double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
            RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, r.r, p);
            const double h = h_l + (0.1 + 0.8 * sampler.uniform()) * (h_v - h_l);
            double v, dvdh, dvdp;
            RT_specificVolume_dvdh_dvdp(&v, &dvdh, &dvdp, r.r, p, h);
            const double fd = (8 * (volume(p + dp, h) - volume(p - dp, h)) - volume(p + 2 * dp, h) +
                               volume(p - 2 * dp, h)) /
                              (12 * dp);
            if (std::fabs(dvdp / fd - 1) > worst) worst = std::fabs(dvdp / fd - 1), worstP = p;
            ++compared;
        }
        EXPECT_LE(worst, 1e-4) << "at " << worstP << " Pa";
        EXPECT_GT(compared, 300);
    }
}

// A phase decision at p (quality, a one-phase state) brings only the
// saturation enthalpies there; every value of the saturated sides that a
// later call at the same p reads must be that of a record whose whole
// saturation state was brought to p, bit for bit (a reader that skipped
// bringing them to p would see not a number or another pressure's).
TEST(RTDataSets, SaturatedValuesAfterAPhaseDecisionAtThePressure) {
    using Query = void (*)(RTRefrigerant*, double p, double h, double* out);
    const std::pair<const char*, Query> before[] = {
        {"quality", [](RTRefrigerant* r, double p, double h, double* o) { RT_steamMassFraction(o, r, p, h); }},
        {"one-phase T", [](RTRefrigerant* r, double p, double h, double* o) { *o = RT_Temperature(r, p, h); }},
        {"one-phase v", [](RTRefrigerant* r, double p, double h, double* o) {
             double dvdh;
             RT_specificVolume_dvdh(o, &dvdh, r, p, h);
         }},
    };
    const std::pair<const char*, Query> after[] = {
        {"two-phase v", [](RTRefrigerant* r, double p, double h, double* o) {
             double dvdh;
             RT_specificVolume_dvdh(o, &dvdh, r, p, h);
         }},
        {"two-phase s", [](RTRefrigerant* r, double p, double h, double* o) { RT_specificEntropy(o, r, p, h); }},
        {"saturated d_l", [](RTRefrigerant* r, double p, double, double* o) {
             double p_l, p_v, T_l, T_v, d_v, h_l, h_v, s_l, s_v;
             RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, o, &d_v, &h_l, &h_v, &s_l, &s_v, r, p);
         }},
        {"saturated s_v", [](RTRefrigerant* r, double p, double, double* o) {
             double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l;
             RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, o, r, p);
         }},
    };
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        Record r(c.name);
        Sampler sampler(set, 2026);
        for (int i = 0; i < 40; ++i) {
            // Half below the taper start, half in the band above it.
            const double a = r.r->boundaryTaperStart;
            const double share = i % 2 ? a + (1 - a) * 0.999 * sampler.uniform() : a * (0.1 + 0.9 * sampler.uniform());
            const double p = share * r.r->p_c;
            double h_l, h_v;
            {
                Record fresh(c.name);
                double p_l, p_v, T_l, T_v, d_l, d_v, s_l, s_v;
                RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, fresh.r, p);
            }
            const double hOne = h_v + 2e4, hTwo = h_l + (0.1 + 0.8 * sampler.uniform()) * (h_v - h_l);
            for (const auto& b : before)
                for (const auto& q : after) {
                    // A fresh record with its whole saturation state at p first.
                    Record fresh(c.name);
                    double expected, got, ignored;
                    double p_l, p_v, T_l, T_v, d_l, d_v, hl, hv, s_l, s_v;
                    RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &hl, &hv, &s_l, &s_v, fresh.r, p);
                    q.second(fresh.r, p, hTwo, &expected);
                    RT_steamMassFraction(&ignored, r.r, 0.7 * p, hOne);  // the record elsewhere first
                    b.second(r.r, p, hOne, &ignored);
                    q.second(r.r, p, hTwo, &got);
                    ASSERT_EQ(std::memcmp(&expected, &got, sizeof got), 0)
                        << q.first << " after " << b.first << " at " << p << " Pa: " << got << " against " << expected;
                }
        }
    }
}

// (v, T) -> (p, h) of a set on one record, starting from the state found
// there before (as RUVEZOV records do), and on a fresh record (from 1.1
// times the critical point); check(record, fresh, p, h) sees each answer
// with the record that gave it.
struct VolumeTemperatureSearches {
    const char* name;
    RTRefrigerant* one;
    double previousP = 0, previousH = 0;  // the last state found on the one record
    template <class Check>
    void run(double v, double T, Check&& check) {
        for (int fresh = 0; fresh < 2; ++fresh) {
            Record other(name);
            RTRefrigerant* r = fresh ? other.r : one;
            double h = fresh ? 0 : previousH, p = fresh ? 0 : previousP;
            RT_pressure_specificEnthalpy_vT(&h, &p, r, v, T);
            if (!fresh) previousP = p, previousH = h;
            check(r, fresh != 0, p, h);
        }
    }
};

// Whether the answer (p, h) of a (v, T) search on r is the state (p0, h0)
// (p and h within 1e-6); failures when there is no answer or it does not
// have v and T (1e-9 relative, 1e-6 K).
bool givesStateBack(RTRefrigerant* r, double v, double T, double p0, double h0, double p, double h,
                    const std::string& where) {
    if (!(p > 0)) {
        ADD_FAILURE() << "no state, " << where;
        return false;
    }
    double v2, dvdh2, T2, cp2;
    RT_specificVolume_dvdh(&v2, &dvdh2, r, p, h);
    RT_Temperature_specificHeatCapacity(&T2, &cp2, r, p, h);
    EXPECT_NEAR(v2, v, 1e-9 * v) << where;
    EXPECT_NEAR(T2, T, 1e-6) << where;
    return rel(p, p0) <= 1e-6 && std::fabs(h - h0) <= 1e-6 * std::max(std::fabs(h0), 1e3);
}

// The saturation state and its additional values are the same doubles
// whichever a record is asked for first, by pressure and by temperature, on
// one record and on fresh ones: asked first, the additional values bring
// the saturation state along in the same pass; asked after it, they take the
// moved saturation enthalpies from the record.
TEST(RTDataSets, SaturationValuesDoNotDependOnTheOrderOfCalls) {
    constexpr int kSat = 10, kAdditional = 12;
    struct Values {
        double sat[kSat], additional[kAdditional];
    };
    // The two functions of one input (p or T) at x, in the order given.
    auto inOrder = [](auto saturation, auto additional, RTRefrigerant* r, double x, bool additionalFirst) {
        Values o;
        double* s = o.sat;
        double* a = o.additional;
        auto first = [&] { saturation(s, s + 1, s + 2, s + 3, s + 4, s + 5, s + 6, s + 7, s + 8, s + 9, r, x); };
        auto second = [&] {
            additional(a, a + 1, a + 2, a + 3, a + 4, a + 5, a + 6, a + 7, a + 8, a + 9, a + 10, a + 11, r, x);
        };
        if (additionalFirst) second(), first();
        else first(), second();
        return o;
    };
    auto byT = [&](RTRefrigerant* r, double T, bool additionalFirst) {
        return inOrder(RT_saturationProperties_T, RT_additionalSaturationProperties_T, r, T, additionalFirst);
    };
    auto byP = [&](RTRefrigerant* r, double p, bool additionalFirst) {
        return inOrder(RT_saturationProperties_p, RT_additionalSaturationProperties_p, r, p, additionalFirst);
    };
    auto same = [](const Values& a, const Values& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        Record one(c.name), other(c.name);
        double d_c, h_c, p_c, s_c, T_c, p_t, T_t;
        RT_criticalDataRecord_(&d_c, &h_c, &p_c, &s_c, &T_c, one.r);
        RT_triplePoint_(&p_t, &T_t, one.r);
        std::mt19937_64 rng(20261218);
        std::uniform_real_distribution<double> share(0, 1);
        int differ = 0;
        for (int i = 0; i < 300; ++i) {
            // Below and above the critical point, the last states next to it.
            const double T = i < 250 ? T_t + share(rng) * (T_c - T_t) : T_c * (0.99 + 0.02 * share(rng));
            const double p = i < 250 ? std::exp(std::log(c.pLow) + share(rng) * std::log(p_c / c.pLow))
                                     : p_c * (0.99 + 0.02 * share(rng));
            Record fresh(c.name), freshP(c.name);
            const Values t0 = byT(one.r, T, false), t1 = byT(other.r, T, true), t2 = byT(fresh.r, T, true);
            const Values p0 = byP(one.r, p, true), p1 = byP(other.r, p, false), p2 = byP(freshP.r, p, false);
            if (!same(t0, t1) || !same(t0, t2) || !same(p0, p1) || !same(p0, p2)) {
                if (differ++ < 3) ADD_FAILURE() << "T " << T << " K or p " << p << " Pa";
            }
        }
        EXPECT_EQ(differ, 0);
    }
}

// (d, T) of the set's own states gives them back: on one record in random
// order (each search starting from the state found before) and on fresh
// records, 60 random states per set and 40 more between 0.95 and 1.15 p_c.
// The result has the density and the temperature asked for, and p and h are
// those the state came from. Next to p_c the volume and temperature curves
// change less along an isotherm than they deviate from their source; the
// isotherms and isobars there were refitted until they no longer fold (the
// liquid temperature curves of R410A, R407C, R134A and CO2 to their
// neighbours, those of R1234YF below 0.975 p_c together, the near-critical
// temperature curves of CO2, WATER and R1234YF with bounded slope weights).
// Before, 0.5-2.9 % of the liquid states gave another state of the same
// density and temperature. (Of 20,000 random states, one of CO2 at 1.0017
// p_c, whose (v, T) the set also has at 0.9977 p_c, still does.)
TEST(RTDataSets, DensityTemperatureGivesTheStateBack) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        Record one(c.name);
        const Vedur::GeneralData& g = *set->generalData;
        const double p_c = set->pressureData[g.criticalRow];
        double p_t, T_t;
        RT_triplePoint_(&p_t, &T_t, one.r);
        Sampler sampler(set, 77);
        int states = 0;
        VolumeTemperatureSearches searches{c.name, one.r};
        for (int i = 0; i < 100; ++i) {
            const double p = i < 60 ? sampler.pressure() : (0.95 + 0.2 * sampler.uniform()) * p_c;
            double hLow;
            RT_specificEnthalpy_pT(&hLow, one.r, p, T_t + 2);
            const double h = hLow + sampler.uniform() * (g.h_max - hLow);
            double v, dvdh, T, cp;
            RT_specificVolume_dvdh(&v, &dvdh, one.r, p, h);
            RT_Temperature_specificHeatCapacity(&T, &cp, one.r, p, h);
            searches.run(v, T, [&](RTRefrigerant* r, bool, double pv, double hv) {
                std::ostringstream where;
                where << "p " << p << " -> " << pv << " Pa, h " << h << " -> " << hv << " J/kg";
                ++states;
                EXPECT_TRUE(givesStateBack(r, v, T, p, h, pv, hv, where.str())) << where.str();
            });
        }
        EXPECT_GT(states, 100);
    }
}

// (d, T) of random one-phase states at 0.99-1.01 p_c on fresh records: every
// state gets an answer with the density and temperature asked for; another
// state with the same density and temperature may come back (see the
// guide). Before the search along the isotherm looked for stretches without
// a state inside an isobar interval and finished its roots in (p, h), 54 of
// 20,000 such states of R134A, 33 of R1234YF, 7 of CO2 and 6 of R410A got
// no state; before it searched the liquid side above T_c below p_c, 20 of
// R134A and 1 of CO2 still did; before the scan next to p_c, 31 of WATER
// (liquid where T falls with h) and 4 of R1234YF (liquid just above its
// saturation temperature) still did.
TEST(RTDataSets, DensityTemperatureNextToTheCriticalPointFindsAState) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        const Vedur::GeneralData& g = *set->generalData;
        const double p_c = set->pressureData[g.criticalRow];
        Record one(c.name);
        double p_t, T_t;
        RT_triplePoint_(&p_t, &T_t, one.r);
        Sampler sampler(set, 99);
        int states = 0;
        while (states < 1000) {
            const double p = p_c * (0.99 + 0.02 * sampler.uniform());
            double hLow, p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
            RT_specificEnthalpy_pT(&hLow, one.r, p, T_t + 2);
            const double h = hLow + sampler.uniform() * (g.h_max - hLow);
            RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, one.r, p);
            if (p < p_c && h >= h_l && h <= h_v) continue;
            ++states;
            double v, dvdh, T, cp;
            RT_specificVolume_dvdh(&v, &dvdh, one.r, p, h);
            RT_Temperature_specificHeatCapacity(&T, &cp, one.r, p, h);
            Record fresh(c.name);
            double pv = 0, hv = 0;
            RT_pressure_specificEnthalpy_vT(&hv, &pv, fresh.r, v, T);
            std::ostringstream where;
            where << "p " << p << " Pa, h " << h << " J/kg";
            givesStateBack(fresh.r, v, T, p, h, pv, hv, where.str());
        }
    }
}

// (d, T) of states that the search along the isotherm misses, found from
// any start: CO2 liquid at 0.14 p_c just above the boundary of its two
// liquid regions (where the isotherm stepped up past the state's volume
// and fell back to it within one isobar interval, before the regions were
// made to meet), CO2 and R410A next to p_c where
// the isotherm folds between two isobars (a fresh record's iteration
// reaches them, one from another start did not), R1234YF just above T_c,
// where T steps up across the split line at the isobars above the state,
// so that (p, T) has no state there and the bracket's upper end had none,
// and three states that got none: CO2 just above T_c and the split line at
// 1.004 p_c, where the isotherm has no state over the next 8 kPa (T steps up
// across the line there) while both ends of its isobar interval have one,
// R134A at 1.008 p_c, where v changes so fast with h that the enthalpy
// search's rounding in T (4e-9 K) left v off by 3e-9 of it, beyond the
// tolerance of the answer, and R134A liquid at 0.9986 p_c next to the
// bubble line, 0.23 K above T_c, which the search at (p, T) above T_c took
// for vapour; then two that only the scan next to p_c finds: WATER liquid at
// 0.993 p_c where T falls with h, and R1234YF liquid at 0.9997 p_c, 0.02 K
// above its saturation temperature, where T falls again before the bubble
// line.
TEST(RTDataSets, DensityTemperatureFromAnyStart) {
    struct Case {
        const char* set;
        double p, h;
    };
    for (const Case& k : {Case{"RARAZIRIR_CO2", 1031291.2643735071, 104128.89970881096},
                          Case{"RARAZIRIR_CO2", 7419869.2733264659, 316582.08788456832},
                          Case{"RARAZIRIR_R410A", 4929337.5596635658, 440130.29052517441},
                          Case{"RARAZIRIR_R1234YF", 3386968.8136926228, 371146.54788732529},
                          Case{"RARAZIRIR_CO2", 7406764, 332588},
                          Case{"RARAZIRIR_R134A", 4091060.7631178903, 390071.34469447791},
                          Case{"RARAZIRIR_R134A", 4053770.5562895662, 385625.85982860415},
                          Case{"RARAZIRIR_WATER", 21904946.89011623, 2015102.2621616242},
                          Case{"RARAZIRIR_R1234YF", 3383124.5683875647, 368419.7582804613}}) {
        SCOPED_TRACE(k.set);
        const RTDataSet* set = setOf(k.set);
        const Vedur::GeneralData& g = *set->generalData;
        const int np = g.isobarCount;
        const double pLow = set->pressureData[0], pHigh = set->pressureData[np - 1];
        const double p_c = set->pressureData[g.criticalRow], h_c = set->satData[g.criticalRow];
        Record state(k.set);
        double v, dvdh, T, cp;
        RT_specificVolume_dvdh(&v, &dvdh, state.r, k.p, k.h);
        RT_Temperature_specificHeatCapacity(&T, &cp, state.r, k.p, k.h);
        const std::pair<double, double> starts[] = {{0, 0},
                                                    {1.2 * pLow, 0.9 * g.h_max},
                                                    {pHigh, g.h_min + 0.05 * (g.h_max - g.h_min)},
                                                    {0.5 * p_c, h_c},
                                                    {2e6, 3e5},
                                                    {6e5, 5e5}};
        for (const auto& start : starts) {
            Record r(k.set);
            double p = start.first, h = start.second;
            RT_pressure_specificEnthalpy_vT(&h, &p, r.r, v, T);
            EXPECT_LE(rel(p, k.p), 1e-6) << "start " << start.first << " Pa, " << start.second << " J/kg: p " << p;
            EXPECT_LE(std::fabs(h - k.h), 1e-6 * std::fabs(k.h)) << "start " << start.first << " Pa: h " << h;
        }
    }
}

// Where the two liquid regions of CO2 and WATER meet (hL1(p), up to 0.95
// p_c), the set switches between their curves. T rises across that boundary
// along every isobar, and (d, T) of states on either side of it, at random
// pressures and within 0.5 % of the enthalpy range of it, gives them back on
// one record in random order and on fresh records. Before the lower region's
// curves were shifted to meet the upper one's, T fell across the boundary
// at 174 (CO2) and 157 (WATER) of these 300 pressures, and about a third
// (CO2) and a seventh (WATER) of the states gave another state: the
// isotherms stepped back to a larger volume there. From 1.1 p_c up, where
// the boundary stays at one enthalpy and the regions are not shifted to meet,
// T rises across it too (by at least 2 mK, WATER at 1.17 p_c), so that (p, T)
// has one state next to it; the volume does not step down there (see the
// guide), and (d, T) is not asserted.
TEST(RTDataSets, DensityTemperatureWhereTheLiquidRegionsMeetGivesTheStateBack) {
    int sets = 0;
    for (const SetCase& c : kSets) {
        if (!c.ownL2) continue;
        SCOPED_TRACE(c.name);
        ++sets;
        const RTDataSet* set = setOf(c.name);
        const Vedur::GeneralData& g = *set->generalData;
        const double* P = set->pressureData;
        const double p_c = P[g.criticalRow];
        Record one(c.name);
        double p_t, T_t;
        RT_triplePoint_(&p_t, &T_t, one.r);
        Sampler sampler(set, 4242);
        VolumeTemperatureSearches searches{c.name, one.r};
        int states = 0;
        for (int i = 0; i < 300; ++i) {
            const double p = std::exp(std::log(P[0]) + sampler.uniform() * (std::log(0.95 * p_c) - std::log(P[0])));
            double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
            RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, one.r, p);
            const double hb = split(g.liquidSplitMode, g.liquidSplit, h_l, g.h_min);
            EXPECT_GE(RT_Temperature(one.r, p, hb + 1e-3), RT_Temperature(one.r, p, hb - 1e-3))
                << "p " << p << " Pa, h " << hb << " J/kg";
            const double h = hb + (2 * sampler.uniform() - 1) * 0.005 * (g.h_max - g.h_min);
            double hLow;
            RT_specificEnthalpy_pT(&hLow, one.r, p, T_t + 2);
            if (h < hLow) continue;
            double v, dvdh, T, cp;
            RT_specificVolume_dvdh(&v, &dvdh, one.r, p, h);
            RT_Temperature_specificHeatCapacity(&T, &cp, one.r, p, h);
            ++states;
            searches.run(v, T, [&](RTRefrigerant*, bool fresh, double pv, double hv) {
                EXPECT_NEAR(pv, p, 1e-6 * p) << (fresh ? "fresh" : "one record") << ", h " << h << " J/kg";
                EXPECT_NEAR(hv, h, 1e-6 * std::max(std::fabs(h), 1e3)) << (fresh ? "fresh" : "one record") << ", p " << p << " Pa";
            });
        }
        EXPECT_GT(states, 250);
        const double pHigh = P[g.isobarCount - 1], h_c = set->satData[g.criticalRow];
        for (int i = 0; i < 200; ++i) {
            const double p = 1.1 * p_c * std::exp(sampler.uniform() * std::log(pHigh / (1.1 * p_c)));
            const double hb = split(g.liquidSplitMode, g.liquidSplit, h_c + (p - p_c) * g.splitSlope, g.h_min);
            EXPECT_GT(RT_Temperature(one.r, p, hb + 1e-3), RT_Temperature(one.r, p, hb - 1e-3))
                << "p " << p << " Pa, h " << hb << " J/kg";
        }
    }
    EXPECT_EQ(sets, 2);
}

// (d, T) where another state of the set is close. The liquid curves meet
// the saturation volume with a small step; where they lie above it, the
// liquid state R410A (384408.47 Pa, 154547 J/kg) shares v and T with a
// two-phase state of a tiny quality at the bubble pressure of T (shown
// here where it still does), and the WATER isotherms of (246206.72 Pa, 60542.3 J/kg) and
// (889178.14 Pa, 447049 J/kg) stepped where the liquid regions meet before
// the lower region's curves were shifted to the upper one's there. Each
// liquid state comes back on a fresh record and on one whose last state is
// the two-phase state next to it.
TEST(RTDataSets, DensityTemperatureNextToTheBubbleLineGivesTheLiquid) {
    struct Case {
        const char* set;
        double p, h;
    };
    for (const Case& k : {Case{"RARAZIRIR_R410A", 384408.47, 154547}, Case{"RARAZIRIR_WATER", 246206.72, 60542.3},
                          Case{"RARAZIRIR_WATER", 889178.14, 447049}}) {
        SCOPED_TRACE(std::string(k.set) + " " + std::to_string(k.p));
        Record one(k.set);
        double v, dvdh, T, cp;
        RT_specificVolume_dvdh(&v, &dvdh, one.r, k.p, k.h);
        RT_Temperature_specificHeatCapacity(&T, &cp, one.r, k.p, k.h);
        // The two-phase state at the bubble pressure of T (bisection on the
        // set's saturation temperature) and the quality that mixes the
        // saturation volumes to v.
        double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
        RT_saturationProperties_T(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, one.r, T);
        double lo = 0.9 * p_l, hi = 1.1 * p_l;
        for (int i = 0; i < 200 && hi - lo > 1e-13 * hi; ++i) {
            const double mid = 0.5 * (lo + hi);
            RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, one.r, mid);
            (T_l < T ? lo : hi) = mid;
        }
        RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, one.r, hi);
        const double q = (v - 1 / d_l) / (1 / d_v - 1 / d_l), hTwoPhase = h_l + q * (h_v - h_l);
        // Where the quality is positive the two-phase state shares v and T
        // (R410A); WATER's liquid at 246,206.72 Pa now meets its saturated
        // liquid at the phase boundary (q <= 0: no such two-phase state).
        if (k.p < 3e5 && q > 0) {
            ASSERT_LT(q, 1e-4);
            double v2, T2;
            RT_specificVolume_dvdh(&v2, &dvdh, one.r, p_l, hTwoPhase);
            RT_Temperature_specificHeatCapacity(&T2, &cp, one.r, p_l, hTwoPhase);
            EXPECT_NEAR(v2, v, 1e-9 * v);
            EXPECT_NEAR(T2, T, 1e-6);
        }
        for (int warm = 0; warm < 2; ++warm) {
            Record r(k.set);
            double h = warm ? hTwoPhase : 0, p = warm ? p_l : 0;
            RT_pressure_specificEnthalpy_vT(&h, &p, r.r, v, T);
            EXPECT_NEAR(p, k.p, 1e-6 * k.p) << (warm ? "from the two-phase state" : "fresh");
            EXPECT_NEAR(h, k.h, 1e-6 * k.h) << (warm ? "from the two-phase state" : "fresh");
        }
    }
}

// Temperatures above T_c at pressures below p_c are vapour: at the lowest
// isobar (WATER's is its triple-point pressure) and next to it, (p, T)
// gives a state with T, and (d, T) of that state gives p and h back, on
// every set.
TEST(RTDataSets, VapourAboveTheCriticalTemperatureAtTheLowestIsobars) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        const double* P = set->pressureData;
        Record one(c.name);
        double d_c, h_c, p_c, s_c, T_c, T_top, cp;
        RT_criticalDataRecord_(&d_c, &h_c, &p_c, &s_c, &T_c, one.r);
        RT_Temperature_specificHeatCapacity(&T_top, &cp, one.r, P[0], set->generalData->h_max);
        for (double p : {P[0], 1.03 * P[0], 0.5 * (P[0] + P[1]), P[1]})
            for (double t : {0.0, 0.3, 0.7, 1.0}) {
                const double T = T_c + 1 + t * (T_top - T_c - 2);
                Record r(c.name);
                double h, T2, v, dvdh;
                RT_specificEnthalpy_pT(&h, r.r, p, T);
                RT_Temperature_specificHeatCapacity(&T2, &cp, r.r, p, h);
                EXPECT_NEAR(T2, T, 1e-5) << "p " << p << " Pa, T " << T << " K: h " << h;
                RT_specificVolume_dvdh(&v, &dvdh, r.r, p, h);
                Record fresh(c.name);
                double hv = 0, pv = 0;
                RT_pressure_specificEnthalpy_vT(&hv, &pv, fresh.r, v, T2);
                EXPECT_NEAR(pv, p, 1e-6 * p) << "p " << p << " Pa, T " << T << " K";
                EXPECT_NEAR(hv, h, 1e-6 * std::fabs(h)) << "p " << p << " Pa, T " << T << " K";
            }
    }
}

// The three cases of a density and temperature that the iteration alone
// got wrong, on fresh RUVEZOV objects: R134A at 1480 kg/m3 and 218.35 K
// lies beyond the highest isobar (the source's pressure there 11.08 MPa; -1
// and a message), WATER and CO2 vapour find their state (the source's
// pressure within the fit's accuracy). R134A at 1460 kg/m3, 218.35 K, liquid
// next to the bubble line (the source's at 0.111 MPa), was refused while the
// set's liquid there stopped short of its bubble temperature: it is the
// set's state next to the bubble line, whose (p, h) gives d and T back.
TEST(RTDataSets, DensityTemperatureCasesOfRUVEZOVObjects) {
    zelmo_test::MessageCapture capture;
    struct Case {
        const char* medium;
        const char* source;
        double d, T;
        bool inRange;
    };
    for (const Case& k : {Case{"RUVEZOV.R134A", "VEDUR.R134A", 1480, 218.35, false},
                          Case{"RUVEZOV.WATER", "VEDUR.WATER", 6.389, 800.8, true},
                          Case{"RUVEZOV.CO2", "VEDUR.CO2", 18.47, 433.6, true}}) {
        SCOPED_TRACE(k.medium);
        void* o = Vedur_VLEFluid_createExternalObject(k.medium, 1, nullptr, 1, nullptr);
        ASSERT_NE(o, nullptr);
        capture.clear();
        double h, p, s;
        Vedur_VLEFluid_properties_dTxi(k.d, k.T, nullptr, o, &h, &p, &s);
        if (k.inRange) {
            Fluid source(k.source);
            double sh, sp, ss;
            Vedur_VLEFluid_properties_dTxi(k.d, k.T, nullptr, source.object, &sh, &sp, &ss);
            EXPECT_LT(rel(p, sp), 0.005) << p << " against " << sp;
            EXPECT_LT(rel(h, sh), 0.005) << h << " against " << sh;
            double d2, s2, T2;
            Vedur_VLEFluid_properties_phxi(p, h, nullptr, o, &d2, &s2, &T2);
            EXPECT_LT(rel(d2, k.d), 1e-8);
            EXPECT_NEAR(T2, k.T, 1e-6);
            EXPECT_FALSE(capture.contains("No state of the data set"));
        } else {
            EXPECT_EQ(p, -1);
            EXPECT_EQ(h, -1);
            EXPECT_EQ(capture.count("No state of the data set has the density 1480 kg/m3 at 218.35 K"), 1);
            // One message per refusal (before, "maxIterations" too).
            EXPECT_EQ(capture.messages().size(), 1u);
        }
        Vedur_VLEFluid_destroyExternalObject(o);
    }
    {
        void* o = Vedur_VLEFluid_createExternalObject("RUVEZOV.R134A", 1, nullptr, 1, nullptr);
        ASSERT_NE(o, nullptr);
        capture.clear();
        double h = 0, p = 0, s = 0, d2 = 0, s2 = 0, T2 = 0;
        Vedur_VLEFluid_properties_dTxi(1460, 218.35, nullptr, o, &h, &p, &s);
        Vedur_VLEFluid_properties_phxi(p, h, nullptr, o, &d2, &s2, &T2);
        EXPECT_LT(rel(d2, 1460), 1e-8) << p << " Pa, " << h << " J/kg";
        EXPECT_NEAR(T2, 218.35, 1e-6);
        EXPECT_TRUE(capture.messages().empty());
        Vedur_VLEFluid_destroyExternalObject(o);
    }
    // Beyond the range on the record functions: -1 and one message each.
    Record r("RARAZIRIR_CO2");
    for (double d : {3000.0, 1e-6}) {
        capture.clear();
        double h = 0, p = 0;
        RT_pressure_specificEnthalpy_vT(&h, &p, r.r, 1 / d, 300);
        EXPECT_EQ(p, -1);
        EXPECT_EQ(h, -1);
        EXPECT_EQ(capture.count("no state of the data set"), 1);
        EXPECT_EQ(capture.messages().size(), 1u);
    }
    // With the log level, the iteration that did not converge is a log line
    // beside the refusal.
    Gb_set_debug_level(11 | 4);
    capture.clear();
    double h3 = 0, p3 = 0;
    RT_pressure_specificEnthalpy_vT(&h3, &p3, r.r, 1e6, 300);
    EXPECT_EQ(capture.messages().size(), 2u);
    EXPECT_EQ(capture.count("Vedur-Log:"), 1);
    EXPECT_EQ(capture.count("maxIterations"), 1);
    Gb_set_debug_level(11);
    // A (p, T) pair 0.008 K below the bubble temperature, where the liquid
    // curve ended 0.031 K short of it while the boundary lay at the table's
    // enthalpy (then no state and a message): the liquid, whose (p, h) gives
    // T back, with no message.
    void* water = Vedur_VLEFluid_createExternalObject("RUVEZOV.WATER", 1, nullptr, 1, nullptr);
    ASSERT_NE(water, nullptr);
    capture.clear();
    double d = 0, h = 0, s = 0;
    Vedur_VLEFluid_properties_pTxi(19.176e6, 635.383, nullptr, water, &d, &h, &s);
    double d2 = 0, s2 = 0, T2 = 0;
    Vedur_VLEFluid_properties_phxi(19.176e6, h, nullptr, water, &d2, &s2, &T2);
    EXPECT_NEAR(T2, 635.383, 1e-6);
    EXPECT_LT(rel(d2, d), 1e-9);
    EXPECT_TRUE(capture.messages().empty());
    Vedur_VLEFluid_destroyExternalObject(water);
}

// The (d, T) of states of the sets through fresh RUVEZOV objects gives the
// state back (p and h within 1e-6), with no message, where the objects took
// the phase from the saturation table at T before the set's search ran:
// compressed liquid less dense than the saturated liquid at T (WATER came
// back at 1104 Pa instead of 260751 Pa, R410A at 80482 Pa, R1234YF at
// 364129 Pa) and a two-phase R407C state inside its glide (came back at
// 107650 Pa and 249470 J/kg), and WATER liquid at 0.98 p_c, 566 K, where
// the set's isotherm folded (v rose with p from 21.542 to 21.60 MPa, so
// that the state came back at 21.5398 MPa, another with the same v and T).
// The state's (p, h) values follow: a two-phase state mixes the saturated
// states at the pressure found, as (p, h) does.
TEST(RTDataSets, DensityTemperatureOfRUVEZOVObjectsRunsTheSetsSearch) {
    zelmo_test::MessageCapture capture;
    struct Case {
        const char *record, *object;
        double p, h;
    };
    for (const Case& k : {Case{"RARAZIRIR_WATER", "RUVEZOV.WATER", 260751, 35708},
                          Case{"RARAZIRIR_R410A", "RUVEZOV.R410A", 160848, 120452},
                          Case{"RARAZIRIR_R1234YF", "RUVEZOV.R1234YF", 437778, 205592},
                          Case{"RARAZIRIR_R407C", "RUVEZOV.R407C", 103988, 266426},
                          Case{"RARAZIRIR_WATER", "RUVEZOV.WATER", 21.58e6, 1297570}}) {
        SCOPED_TRACE(k.object);
        Record r(k.record);
        double v, dvdh, T, cp;
        RT_specificVolume_dvdh(&v, &dvdh, r.r, k.p, k.h);
        RT_Temperature_specificHeatCapacity(&T, &cp, r.r, k.p, k.h);
        void* o = Vedur_VLEFluid_createExternalObject(k.object, 1, nullptr, 1, nullptr);
        ASSERT_NE(o, nullptr);
        capture.clear();
        double h, p, s;
        Vedur_VLEFluid_properties_dTxi(1 / v, T, nullptr, o, &h, &p, &s);
        EXPECT_NEAR(p, k.p, 1e-6 * k.p);
        EXPECT_NEAR(h, k.h, 1e-6 * k.h);
        // The other values are those of the (p, h) state.
        void* ph = Vedur_VLEFluid_createExternalObject(k.object, 1, nullptr, 1, nullptr);
        double q1, cp1, cv1, beta1, kappa1, dp1, dh1, dxi1[1], w1, g1;
        double q2, cp2, cv2, beta2, kappa2, dp2, dh2, dxi2[1], w2, g2;
        Vedur_VLEFluid_additionalProperties_dTxi(1 / v, T, nullptr, o, &q1, &cp1, &cv1, &beta1, &kappa1, &dp1, &dh1,
                                                 dxi1, &w1, &g1);
        Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, ph, &q2, &cp2, &cv2, &beta2, &kappa2, &dp2, &dh2,
                                                 dxi2, &w2, &g2);
        for (const auto& [a, b] : {std::pair{q1, q2}, {cp1, cp2}, {kappa1, kappa2}, {dp1, dp2}, {w1, w2}})
            EXPECT_NEAR(a, b, 1e-6 * std::fabs(b));
        EXPECT_EQ(capture.messages().size(), 0u);
        Vedur_VLEFluid_destroyExternalObject(ph);
        Vedur_VLEFluid_destroyExternalObject(o);
    }
}

// The state that (d, T) of a RUVEZOV object finds depends on d and T alone:
// one object taking the states one after another (each after an unrelated
// state) and a fresh object for each give the same doubles, one-phase,
// two-phase and next to the saturation lines. Before, the search started
// from the object's last state and stopped within its tolerance there: the
// two differed in the last digits at 56-68 % of one-phase states (up to
// 9.2e-7 relative).
TEST(RTDataSets, DensityTemperatureOfRUVEZOVObjectsDoesNotDependOnTheStateBefore) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        const Vedur::GeneralData& g = *set->generalData;
        const double p_c = set->pressureData[g.criticalRow];
        Sampler sampler(set, 977);
        Record r(c.name);
        std::vector<std::pair<double, double>> states;  // (d, T)
        while (states.size() < 240) {
            const double p = sampler.pressure();
            double h = Vedur::rtLowestEnthalpy(r.r, p) + sampler.uniform() * (g.h_max - Vedur::rtLowestEnthalpy(r.r, p));
            const int kind = static_cast<int>(states.size() % 4);
            if (kind > 0) {
                if (!(p < 0.98 * p_c)) continue;
                double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
                RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, r.r, p);
                // Two phases; liquid within 1 kJ/kg of the bubble line; vapour
                // within 1 kJ/kg of the dew line.
                h = kind == 1 ? h_l + sampler.uniform() * (h_v - h_l)
                              : kind == 2 ? h_l - 1e3 * sampler.uniform() : h_v + 1e3 * sampler.uniform();
            }
            double v, dvdh, T, cp;
            RT_specificVolume_dvdh(&v, &dvdh, r.r, p, h);
            RT_Temperature_specificHeatCapacity(&T, &cp, r.r, p, h);
            states.emplace_back(1 / v, T);
        }
        void* one = Vedur_VLEFluid_createExternalObject(c.object, 1, nullptr, 1, nullptr);
        ASSERT_NE(one, nullptr);
        zelmo_test::MessageCapture capture;
        int differ = 0;
        for (const auto& [d, T] : states) {
            void* fresh = Vedur_VLEFluid_createExternalObject(c.object, 1, nullptr, 1, nullptr);
            double h1, p1, s1, h2, p2, s2;
            Vedur_VLEFluid_properties_dTxi(d, T, nullptr, one, &h1, &p1, &s1);
            Vedur_VLEFluid_properties_dTxi(d, T, nullptr, fresh, &h2, &p2, &s2);
            Vedur_VLEFluid_destroyExternalObject(fresh);
            if (p1 != p2 || h1 != h2) {
                if (differ++ < 3)
                    ADD_FAILURE() << "d " << d << " kg/m3, T " << T << " K: p " << p1 << " / " << p2 << " Pa, h " << h1
                                  << " / " << h2 << " J/kg (one object / fresh)";
            }
        }
        Vedur_VLEFluid_destroyExternalObject(one);
        EXPECT_EQ(differ, 0);
    }
}

// The saturation line of every set's lowest isobar lies inside its range:
// R410A's h_min lies 3 kJ/kg above its bubble enthalpy there, and (d, T)
// refused its two-phase states next to the bubble line at the lowest
// isobars while (p, h) warned "below the range"; a blend's two-phase states
// there, below its T_triple (the dew temperature of the lowest isobar),
// raise no temperature warning either. On RUVEZOV objects just above the
// lowest isobar (at it, a computed T or p may lie below the range by
// rounding): two-phase states from 0.2 % of the way past the bubble line.
TEST(RTDataSets, TheRangeHoldsTheSaturationLineOfTheLowestIsobar) {
    zelmo_test::MessageCapture capture;
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        Record r(c.name);
        const double p = set->pressureData[0] * (1 + 1e-9);
        double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
        RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, r.r, p);
        for (double quality : {0.002, 0.01, 0.5}) {
            const double h = h_l + quality * (h_v - h_l);
            double v, dvdh, T, cp;
            RT_specificVolume_dvdh(&v, &dvdh, r.r, p, h);
            RT_Temperature_specificHeatCapacity(&T, &cp, r.r, p, h);
            void* o = Vedur_VLEFluid_createExternalObject(c.object, 1, nullptr, 1, nullptr);
            capture.clear();
            double hd, pd, sd, d, s, Tp;
            Vedur_VLEFluid_properties_dTxi(1 / v, T, nullptr, o, &hd, &pd, &sd);
            EXPECT_NEAR(pd, p, 1e-6 * p) << quality;
            EXPECT_NEAR(hd, h, 1e-6 * std::fabs(h)) << quality;
            Vedur_VLEFluid_properties_phxi(p, h, nullptr, o, &d, &s, &Tp);
            EXPECT_EQ(capture.messages().size(), 0u)
                << quality << ": " << (capture.texts().empty() ? "" : capture.texts()[0]);
            Vedur_VLEFluid_destroyExternalObject(o);
        }
    }
}

// Far beyond the fitted range, where the set's curves give no positive w^2
// (RT_speedOfSound takes its floor, 1e-5 m/s, there), a RUVEZOV object has
// no state: every call, the first one too, gives -1 with one error, on two
// objects and by name; never NaN, never the floor as a value. (Before, the
// object answered the floor with a warning, and the extrapolated curves'
// other values: T of 1e10 K, a negative cp.)
TEST(RTDataSets, ObjectsRefuseStatesFarBeyondTheirRange) {
    zelmo_test::MessageCapture capture;
    Record r("RARAZIRIR_CO2");
    std::vector<std::pair<double, double>> floored;
    for (double p = 1e3; p < 5e7 && floored.size() < 3; p *= 1.3)
        for (double h = -5e5; h < 6e6 && floored.size() < 3; h += 2e4) {
            double w, q, v, dvdh;
            RT_speedOfSound(&w, r.r, p, h);
            RT_steamMassFraction(&q, r.r, p, h);
            RT_specificVolume_dvdh(&v, &dvdh, r.r, p, h);
            // One phase, with a density that the record does not bound.
            if (w <= 1e-5 && !(q > 0 && q < 1) && v > 0 && v < 1e12) floored.emplace_back(p, h);
        }
    ASSERT_EQ(floored.size(), 3u);
    for (int object = 0; object < 2; ++object) {
        void* o = Vedur_VLEFluid_createExternalObject("RUVEZOV.CO2", 1, nullptr, 1, "plant.rt");
        ASSERT_NE(o, nullptr);
        for (int round = 0; round < 2; ++round)
            for (const auto& state : floored) {
                SCOPED_TRACE(::testing::Message() << state.first << " " << state.second);
                capture.clear();
                double q, cp, cv, beta, kappa, drhodp, drhodh, dxi[1], w, gamma;
                Vedur_VLEFluid_additionalProperties_phxi(state.first, state.second, nullptr, o, &q, &cp, &cv, &beta,
                                                         &kappa, &drhodp, &drhodh, dxi, &w, &gamma);
                EXPECT_EQ(w, -1);
                EXPECT_EQ(cp, -1);
                EXPECT_EQ(capture.count("-Error"), 1);
                EXPECT_EQ(capture.count("no state is computed"), 1);
                EXPECT_EQ(capture.count("The fit gives no speed of sound"), 0);
                const std::vector<std::string> texts = capture.texts();
                ASSERT_EQ(texts.size(), 1u);
                EXPECT_EQ(texts[0].rfind("Vedur-Error(plant.rt, Vedur_VLEFluid_additionalProperties_phxi, ", 0), 0u)
                    << texts[0];
                EXPECT_EQ(texts[0].find("RTSolver"), std::string::npos) << texts[0];
            }
        capture.clear();
        for (const auto& state : floored)
            EXPECT_EQ(Vedur_VLEFluidFunctions_speedOfSound_phxi(state.first, state.second, nullptr, "RUVEZOV.CO2", 1),
                      -1);
        EXPECT_EQ(capture.count("-Error"), static_cast<int>(floored.size()));
        Vedur_VLEFluid_destroyExternalObject(o);
    }
}

// The fitted range starts at the liquid of the set's lowest temperature (the
// bubble temperature at its lowest isobar), whatever the pressure: below it
// the liquid curves extrapolate to far colder liquid. Before, the range ran
// down to h_min at every pressure (R1234YF -27 kJ/kg: liquid at 72-110 K,
// its set starting at 230 K), so that w at its floor there was reported as
// "inside the fitted range" and no range warning was given; an object now
// refuses such states.
TEST(RTDataSets, FittedRangeStartsAtTheLowestTemperatureOfTheSet) {
    struct Row {
        const char* name;
        const char* object;
        double p, h;  // one-phase liquid below the lowest temperature, w at its floor
    };
    const Row rows[] = {{"RARAZIRIR_R1234YF", "RUVEZOV.R1234YF", 3604582.57, -21197.7936},
                        {"RARAZIRIR_R134A", "RUVEZOV.R134A", 4132715.35, 53121.3318}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Record r(row.name);
        double T_lowest, p_l, p_v, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
        const RTDataSet* set = setOf(row.name);
        RT_saturationProperties_p(&p_l, &p_v, &T_lowest, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, r.r,
                                  set->pressureData[0]);
        zelmo_test::MessageCapture capture;
        // The state lies far below the set's lowest temperature, and gives
        // a range warning naming h.
        double T, cp;
        RT_Temperature_specificHeatCapacity(&T, &cp, r.r, row.p, row.h);
        EXPECT_LT(T, T_lowest - 10);
        EXPECT_EQ(capture.count("h = "), 1) << (capture.texts().empty() ? "" : capture.texts()[0]);
        EXPECT_EQ(capture.count("is below the range"), 1);
        // An object refuses it: far below the lowest temperature the set
        // extrapolates to (w at its floor there).
        void* o = Vedur_VLEFluid_createExternalObject(row.object, 1, nullptr, 1, nullptr);
        ASSERT_NE(o, nullptr);
        capture.clear();
        double q, cv, beta, kappa, drhodp, drhodh, dxi[1], w, gamma;
        Vedur_VLEFluid_additionalProperties_phxi(row.p, row.h, nullptr, o, &q, &cp, &cv, &beta, &kappa, &drhodp,
                                                 &drhodh, dxi, &w, &gamma);
        EXPECT_EQ(w, -1);
        EXPECT_EQ(capture.count("-Error"), 1);
        EXPECT_EQ(capture.count("lies beyond what the data set extrapolates to"), 1);
        Vedur_VLEFluid_destroyExternalObject(o);
    }
    // The range's start rises with p as the liquid's enthalpy at the lowest
    // temperature does: at 9 MPa, R134A liquid at T_lowest + 0.2 K lies in
    // the range (no warning), at T_lowest - 0.5 K it does not.
    Record r("RARAZIRIR_R134A");
    Fluid source("VEDUR.R134A");
    const RTDataSet* set = setOf("RARAZIRIR_R134A");
    double T_lowest, p_l, p_v, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
    RT_saturationProperties_p(&p_l, &p_v, &T_lowest, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, r.r,
                              set->pressureData[0]);
    for (double dT : {0.2, -0.5}) {
        Record fresh("RARAZIRIR_R134A");
        double d, h, entropy;
        Vedur_VLEFluid_properties_pTxi(9e6, T_lowest + dT, nullptr, source.object, &d, &h, &entropy);
        zelmo_test::MessageCapture capture;
        double T, cp;
        RT_Temperature_specificHeatCapacity(&T, &cp, fresh.r, 9e6, h);
        EXPECT_EQ(capture.count("h = "), dT > 0 ? 0 : 1) << dT << ": " << (capture.texts().empty() ? "" : capture.texts()[0]);
    }
}

// Along an isobar T and the density step where the kernel changes from one
// region's curves to the next (the two liquid regions of CO2 and WATER, the
// two vapour regions, the split line above p_c): each region is fitted on
// its own. Outside the band 0.95-1.1 p_c the steps stay within the sizes
// the guide lists (plus 10 %), on 16 pressures per isobar interval. (The
// steps at the saturation lines are those of the one-phase curves against
// the saturation table: OnePhaseTemperatureMeetsTheSaturationTemperature.)
TEST(RTDataSets, StepsAlongIsobarsStayWithinTheListedSizes) {
    struct Listed {
        const char* name;
        double liquidT, liquidD, vapourT, vapourD, splitT, splitD;  // K and relative
    };
    const Listed listed[] = {
        {"RARAZIRIR_CO2", 0.042, 0.00080, 0.019, 0.000055, 0.014, 0.00061},
        {"RARAZIRIR_R134A", 0, 0, 0.055, 0.00014, 0.17, 0.00056},
        {"RARAZIRIR_R1234YF", 0, 0, 0.0026, 0.000024, 0.037, 0.00075},
        {"RARAZIRIR_WATER", 0.069, 0.0017, 0.056, 0.000037, 0.02, 0.00089},
        {"RARAZIRIR_R407C", 0, 0, 0.026, 0.000067, 0.049, 0.0011},
        {"RARAZIRIR_R410A", 0, 0, 0.075, 0.000051, 0.04, 0.0009},
    };
    for (const Listed& k : listed) {
        SCOPED_TRACE(k.name);
        Record r(k.name);
        const RTDataSet* set = setOf(k.name);
        const Vedur::GeneralData& g = *set->generalData;
        const double* P = set->pressureData;
        const double p_c = P[g.criticalRow], h_c = set->satData[g.criticalRow];
        double worst[3][2] = {{0, 0}, {0, 0}, {0, 0}};
        for (int i = 1; i + 2 < g.isobarCount; ++i)
            for (int m = 0; m < 16; ++m) {
                const double p = P[i] + (m + 0.5) / 16 * (P[i + 1] - P[i]);
                if (p > 0.95 * p_c && p < 1.1 * p_c) continue;
                double h_l = h_c, h_v = h_c;
                if (p < p_c) {
                    double p_l, p_v, T_l, T_v, d_l, d_v, s_l, s_v;
                    RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, r.r, p);
                }
                const double split = Vedur::supercriticalSplit(g, p_c, h_c, p);
                const Vedur::RTRegion liquid = Vedur::rtRegionOf(r.r, p, (p > p_c ? split : h_l) - 1, false);
                const Vedur::RTRegion vapour = Vedur::rtRegionOf(r.r, p, (p > p_c ? split : h_v) + 1, false);
                const double at[3] = {liquid.first < liquid.boundary ? liquid.first : NAN, vapour.first,
                                      p > p_c ? split : NAN};
                for (int b = 0; b < 3; ++b) {
                    if (!(at[b] >= Vedur::rtLowestEnthalpy(r.r, p) && at[b] <= g.h_max)) continue;
                    const double e = 1e-6 * std::fabs(at[b]) + 1e-3;
                    double v1, v2, dvdh;
                    RT_specificVolume_dvdh(&v1, &dvdh, r.r, p, at[b] - e);
                    RT_specificVolume_dvdh(&v2, &dvdh, r.r, p, at[b] + e);
                    worst[b][0] = std::max(worst[b][0], std::fabs(RT_Temperature(r.r, p, at[b] + e) -
                                                                  RT_Temperature(r.r, p, at[b] - e)));
                    worst[b][1] = std::max(worst[b][1], std::fabs(v1 / v2 - 1));
                }
            }
        const double bound[3][2] = {{k.liquidT, k.liquidD}, {k.vapourT, k.vapourD}, {k.splitT, k.splitD}};
        const char* what[3] = {"liquid regions", "vapour regions", "split line"};
        for (int b = 0; b < 3; ++b) {
            EXPECT_LE(worst[b][0], 1.1 * bound[b][0] + 1e-9) << what[b] << ": T";
            EXPECT_LE(worst[b][1], 1.1 * bound[b][1] + 1e-12) << what[b] << ": density";
        }
    }
}

// Hot R1234YF gas at and above its critical isobar, where the set's 1/kappa
// curves pass zero: RT_compressibility, the combined function and a RUVEZOV
// object give a positive compressibility close to the source's (at (3434047
// Pa, 516314 J/kg), about 445 K, they gave -2.39e-3 1/Pa against the
// source's 3.6e-7; along the critical isobar kappa was negative from 510
// kJ/kg up). In the band around p_c the sets have no accuracy target; 10 %.
TEST(RTDataSets, CompressibilityOfHotR1234YFGasIsPhysical) {
    const RTDataSet* set = setOf("RARAZIRIR_R1234YF");
    const double p_c = set->pressureData[set->generalData->criticalRow];
    Record r("RARAZIRIR_R1234YF");
    Fluid source("VEDUR.R1234YF");
    void* o = Vedur_VLEFluid_createExternalObject("RUVEZOV.R1234YF", 1, nullptr, 1, nullptr);
    ASSERT_NE(o, nullptr);
    zelmo_test::MessageCapture capture;
    std::vector<std::pair<double, double>> states{{3434047, 516314}};
    for (double h = 510e3; h <= set->generalData->h_max; h += 5e3) states.emplace_back(p_c, h);
    for (const auto& [p, h] : states) {
        double kappa, v, beta, T, cp, drhodp, combined;
        RT_compressibility(&kappa, r.r, p, h);
        RT_specificVolume_beta_Temperature_specificHeatCapacity_drhodp_kappa(&v, &beta, &T, &cp, &drhodp, &combined,
                                                                             r.r, p, h);
        double q, ocp, ocv, obeta, okappa, odrhodp, odrhodh, dxi[1], w, gamma;
        Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, o, &q, &ocp, &ocv, &obeta, &okappa, &odrhodp, &odrhodh,
                                                 dxi, &w, &gamma);
        const SourceState src = sourceAt(source.object, p, h);
        for (double k : {kappa, combined, okappa}) EXPECT_NEAR(k / src.kappa, 1, 0.1) << "p " << p << " h " << h;
    }
    // (The source warns that it extrapolates its equation above 410 K.)
    EXPECT_EQ(capture.count("data set"), 0);
    Vedur_VLEFluid_destroyExternalObject(o);
}

// Next to the critical point, where the density surface between two isobars
// gives a (drho/dp)_h far from the source's, RT_speedOfSound and a RUVEZOV
// object give the same w from the set's own derivatives and cp is positive.
// Rows: state, how far w may lie from the source's (factor), and what the
// functions gave before. CO2 at 0.9985 p_c: 0.87 times the source's since
// the critical isobar's liquid volume curve is chained to the one below it
// (a factor 3.1 below it before); CO2 at 1.001-1.0017 p_c: the first
// isobar above p_c lies at 1.0094 p_c (at 1.0034 p_c before, where the
// density between the two isobars kept a quarter of the source's
// (drho/dp)_h); cp of WATER at 0.99 p_c: its liquid temperature curve at
// 0.976 p_c is held rising beyond its bubble line.
TEST(RTDataSets, SpeedOfSoundAndHeatCapacityNextToTheCriticalPoint) {
    struct Row {
        const char* set;
        const char* medium;
        const char* object;
        double p, h, wFactor, cpFactor;
        const char* before;
    };
    const Row rows[] = {
        {"RARAZIRIR_CO2", "VEDUR.CO2", "RUVEZOV.CO2", 7.3673e6, 296724, 2, 1.1, "w 1e-5 m/s (floor), source 224.7"},
        {"RARAZIRIR_CO2", "VEDUR.CO2", "RUVEZOV.CO2", 7384856, 300000, 2, 1.1, "w 25.6 m/s, source 213.7"},
        {"RARAZIRIR_CO2", "VEDUR.CO2", "RUVEZOV.CO2", 7384856, 296000, 2, 1.1, "w 1016 m/s, source 228.3"},
        {"RARAZIRIR_CO2", "VEDUR.CO2", "RUVEZOV.CO2", 7389894, 302000, 2, 1.1, "w 50.7 m/s, source 206.6"},
        {"RARAZIRIR_R1234YF", "VEDUR.R1234YF", "RUVEZOV.R1234YF", 3384915.195, 370210, 1.1, 0,
         "w 206.8 m/s, source 75.9"},
        {"RARAZIRIR_WATER", "VEDUR.WATER", "RUVEZOV.WATER", 21833210.56, 2000200, 2, 2,
         "cp -1.67e6 J/(kg K), source 2.92e5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.set) + ", before: " + row.before);
        Record r(row.set);
        Fluid source(row.medium);
        void* o = Vedur_VLEFluid_createExternalObject(row.object, 1, nullptr, 1, nullptr);
        ASSERT_NE(o, nullptr);
        zelmo_test::MessageCapture capture;
        double w, T, cp;
        RT_speedOfSound(&w, r.r, row.p, row.h);
        RT_Temperature_specificHeatCapacity(&T, &cp, r.r, row.p, row.h);
        double q, ocp, ocv, obeta, okappa, odrhodp, odrhodh, dxi[1], ow, ogamma;
        Vedur_VLEFluid_additionalProperties_phxi(row.p, row.h, nullptr, o, &q, &ocp, &ocv, &obeta, &okappa, &odrhodp,
                                                 &odrhodh, dxi, &ow, &ogamma);
        Vedur_VLEFluid_destroyExternalObject(o);
        const SourceState src = sourceAt(source.object, row.p, row.h);
        EXPECT_GT(w / src.w, 1 / row.wFactor) << w << " against " << src.w;
        EXPECT_LT(w / src.w, row.wFactor) << w << " against " << src.w;
        EXPECT_EQ(ow, w);
        EXPECT_GT(cp, 0);
        EXPECT_EQ(ocp, cp);
        if (row.cpFactor > 0) {
            EXPECT_GT(cp / src.cp, 1 / row.cpFactor) << cp << " against " << src.cp;
            EXPECT_LT(cp / src.cp, row.cpFactor) << cp << " against " << src.cp;
        }
        EXPECT_EQ(capture.count("data set"), 0);
        EXPECT_EQ(capture.count("speed of sound"), 0);
    }
}

// CO2 just above p_c next to h_c (1-1.0035 p_c, 290-310 kJ/kg, a grid of
// 36 x 41 states): w of the set within a factor 2 of the source's and above
// its floor. The first isobar above p_c lay at 1.0034 p_c before, and w
// there was up to 19 times the source's or at the floor.
TEST(RTDataSets, CO2SpeedOfSoundJustAboveTheCriticalPressure) {
    Record r("RARAZIRIR_CO2");
    Fluid source("VEDUR.CO2");
    const RTDataSet* set = setOf("RARAZIRIR_CO2");
    const double p_c = set->pressureData[set->generalData->criticalRow];
    zelmo_test::MessageCapture capture;
    int beyond = 0;
    double worst = 1, worstP = 0, worstH = 0;
    for (int i = 0; i < 36; ++i) {
        const double p = p_c * (1 + 0.0035 * i / 35);
        for (int k = 0; k <= 40; ++k) {
            const double h = 290000 + 500.0 * k;
            double w;
            RT_speedOfSound(&w, r.r, p, h);
            const SourceState src = sourceAt(source.object, p, h);
            const double factor = std::max(w / src.w, src.w / w);
            if (!(factor <= 2)) ++beyond;
            if (!(factor <= worst)) worst = factor, worstP = p, worstH = h;
        }
    }
    EXPECT_EQ(beyond, 0) << "farthest factor " << worst << " at p " << worstP << " Pa, h " << worstH << " J/kg";
    EXPECT_EQ(capture.count("speed of sound"), 0);
}

// At an isobar's own pressure w does not depend on the state before: it is
// that of the interval above the isobar, whichever stencil the last state
// left (the volume surface is the same from both sides there, the chord of
// the density between the isobars is not). Where one of the two intervals
// is less than a tenth of the other (WATER's critical isobar), the
// surface's slope in p at the isobar comes from the parabola over the
// longer one and differs by side, and w with it, by up to 2 %. Before,
// R1234YF at p_c, h_c + 229 J/kg gave 243.5 m/s after a state at 0.999
// p_c (the source 75.9 m/s) and 77.8 m/s after one at 1.001 p_c.
TEST(RTDataSets, SpeedOfSoundAtAnIsobarDoesNotDependOnTheStateBefore) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        const Vedur::GeneralData& g = *set->generalData;
        const double* P = set->pressureData;
        Record r(c.name);
        zelmo_test::MessageCapture capture;
        int differ = 0;
        for (int i = 1; i + 2 < g.isobarCount; ++i)
            for (double share : {0.05, 0.3, 0.5, 0.7, 0.95}) {
                const double h = g.h_min + share * (g.h_max - g.h_min);
                double below, above, ignored;
                RT_speedOfSound(&ignored, r.r, 0.5 * (P[i - 1] + P[i]), h);
                RT_speedOfSound(&below, r.r, P[i], h);
                RT_speedOfSound(&ignored, r.r, 0.5 * (P[i] + P[i + 1]), h);
                RT_speedOfSound(&above, r.r, P[i], h);
                const double h0 = P[i] - P[i - 1], h1 = P[i + 1] - P[i];
                const bool thin = h0 < 0.1 * h1 || h1 < 0.1 * h0;
                if (thin ? !(std::fabs(below / above - 1) <= 0.02) : below != above) {
                    ++differ;
                    ADD_FAILURE() << "isobar " << i << ", h " << h << ": w " << below << " after a state below, "
                                  << above << " after one above";
                }
            }
        EXPECT_EQ(differ, 0);
    }
    const RTDataSet* set = setOf("RARAZIRIR_R1234YF");
    const int E = set->generalData->criticalRow;
    const double p_c = set->pressureData[E], h = set->satData[E] + 229;
    Record r("RARAZIRIR_R1234YF");
    Fluid source("VEDUR.R1234YF");
    const SourceState src = sourceAt(source.object, p_c, h);
    for (double before : {0.999, 1.001}) {
        double w, ignored;
        RT_speedOfSound(&ignored, r.r, before * p_c, h);
        RT_speedOfSound(&w, r.r, p_c, h);
        EXPECT_LT(std::max(w / src.w, src.w / w), 2) << w << " against " << src.w << " after " << before << " p_c";
    }
}

// Above p_c the liquid and the vapour temperature curves meet at the split
// line h_c + (p - p_c) splitSlope. Where T steps down across it, (p, T) has
// two states next to the line, and which one the search finds depends on
// the record's last state (R1234YF stepped down by up to 0.19 K, R410A by
// 0.05 K). From 1.1 p_c up, on a grid of every isobar interval, the step
// down is at most 0.04 K from p_c up.
// At WATER's critical isobar the speed of sound does not depend on the state
// before: a pressure on an isobar takes the interval above it. Before, the
// last call's interval was kept there, and w depended on it by up to 53 %
// (h 2.055 MJ/kg; 457.92 against 402.82 m/s at 1.9 MJ/kg, the source 389.72),
// on 400 enthalpies after states at 0.999 and at 1.001 p_c.
TEST(RTDataSets, SpeedOfSoundAtWatersCriticalIsobarDoesNotDependOnTheStateBefore) {
    Record r("RARAZIRIR_WATER");
    const RTDataSet* set = setOf("RARAZIRIR_WATER");
    const Vedur::GeneralData& g = *set->generalData;
    const double p_c = set->pressureData[g.criticalRow];
    for (int k = 0; k < 400; ++k) {
        const double h = g.h_min + (k + 0.5) / 400 * (g.h_max - g.h_min);
        double below, above, ignored;
        RT_speedOfSound(&ignored, r.r, 0.999 * p_c, h);
        RT_speedOfSound(&below, r.r, p_c, h);
        RT_speedOfSound(&ignored, r.r, 1.001 * p_c, h);
        RT_speedOfSound(&above, r.r, p_c, h);
        EXPECT_EQ(below, above) << h;
    }
    double w, before;
    RT_speedOfSound(&before, r.r, 0.999 * p_c, 1.9e6);
    RT_speedOfSound(&w, r.r, p_c, 1.9e6);
    EXPECT_NEAR(w, 402.82, 0.01);
}

TEST(RTDataSets, TemperatureStepsDownLittleAcrossTheSplitLine) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        const Vedur::GeneralData& g = *set->generalData;
        const double* P = set->pressureData;
        const double p_c = P[g.criticalRow], h_c = set->satData[g.criticalRow];
        Record r(c.name);
        double worst = 0, worstP = 0;
        int pressures = 0;
        for (int j = g.criticalRow; j < g.isobarCount - 1; ++j)
            for (int k = 0; k < 8; ++k) {
                const double p = P[j] + (P[j + 1] - P[j]) * k / 8;
                if (p < p_c) continue;
                const double h = h_c + (p - p_c) * g.splitSlope;
                const double step = RT_Temperature(r.r, p, h + 0.01) - RT_Temperature(r.r, p, h - 0.01);
                ++pressures;
                if (-step > worst) worst = -step, worstP = p;
            }
        EXPECT_GT(pressures, 50);
        EXPECT_LE(worst, 0.04) << "at " << worstP << " Pa";
    }
}

// Where the two vapour regions meet (at a fixed enthalpy, or a fixed amount
// above the dew or the split line) the kernel switches from the one's curves
// to the other's. Along every isobar T rises across that boundary: where it
// stepped down (at 45-79 % of the pressures of five sets, by up to 0.06 K:
// WATER at 1.13 p_c, R407C at 1.11 p_c), (p, T) had three states next to it,
// and (d, T) two. At random pressures (fixed seed) outside the isobar
// intervals that reach into the band 0.95-1.1 p_c the step is not
// negative, and (p, T) and (d, T) of states 10 J/kg on either side give
// them back on fresh records.
TEST(RTDataSets, TemperatureRisesWhereTheVapourRegionsMeet) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        const Vedur::GeneralData& g = *set->generalData;
        const double* P = set->pressureData;
        const int np = g.isobarCount;
        const double p_c = P[g.criticalRow], h_c = set->satData[g.criticalRow];
        Record r(c.name);
        std::mt19937_64 rng(515);
        std::uniform_real_distribution<double> unit(0, 1);
        int pressures = 0, down = 0, roundTrips = 0;
        for (int i = 0; i < 2000; ++i) {
            const double p = std::exp(std::log(P[0]) + unit(rng) * (std::log(P[np - 2]) - std::log(P[0])));
            const int j = Vedur::isobarInterval(P, np, 0, p);
            if (P[j + 1] > 0.95 * p_c && P[j] < 1.1 * p_c) continue;
            double b = h_c + (p - p_c) * g.splitSlope;
            if (p < p_c) {
                double p_l, p_v, T_l, T_v, d_l, d_v, h_l, s_l, s_v;
                RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &b, &s_l, &s_v, r.r, p);
            }
            const double hb = g.vapourSplitMode == 0   ? g.vapourSplit
                              : g.vapourSplitMode == 1 ? b + g.vapourSplit
                                                       : b + (g.h_max - b) * g.vapourSplit;
            if (!(hb > b + 20 && hb < g.h_max)) continue;
            ++pressures;
            const double e = 1e-7 * std::fabs(hb) + 1e-6;
            const double step = RT_Temperature(r.r, p, hb + e) - RT_Temperature(r.r, p, hb - e);
            if (step < 0 && down++ < 5) ADD_FAILURE() << "T steps down by " << -step << " K at p " << p << " Pa";
            if (i % 10) continue;
            for (double h : {hb - 10, hb + 10}) {
                double T, cp, v, dvdh;
                RT_Temperature_specificHeatCapacity(&T, &cp, r.r, p, h);
                RT_specificVolume_dvdh(&v, &dvdh, r.r, p, h);
                Record fresh(c.name), fresh2(c.name);
                double hT, pv, hv;
                RT_specificEnthalpy_pT(&hT, fresh.r, p, T);
                RT_pressure_specificEnthalpy_vT(&hv, &pv, fresh2.r, v, T);
                EXPECT_NEAR(hT, h, 1e-6 * std::fabs(h)) << "(p, T) at p " << p << " Pa";
                EXPECT_NEAR(pv, p, 1e-6 * p) << "(d, T) at p " << p << " Pa, h " << h;
                EXPECT_NEAR(hv, h, 1e-6 * std::fabs(h)) << "(d, T) at p " << p << " Pa, h " << h;
                ++roundTrips;
            }
        }
        EXPECT_EQ(down, 0) << "of " << pressures;
        EXPECT_GT(pressures, 200);
        EXPECT_GT(roundTrips, 40);
    }
}

// Next to p_c the isotherms of every set are monotone: the
// compressibility along an isotherm, kappa_T = -(1/v) ((dv/dp)_h - (dv/dh)_p
// (dT/dp)_h cp) from the set's own derivatives and a central difference of
// T in p, is positive at every one-phase state of a grid over 0.95-1.1 p_c
// (seven pressures per isobar interval, placed between those the
// generator checks, and 150 enthalpies from T_triple + 2 K to h_max), and
// so is cp. Before their near-critical curves were refitted, CO2's grid
// had such folds at 50 states (0.998-1.003 p_c, liquid and vapour),
// WATER's at 185 (0.976-1.02 p_c) and cp <= 0 at 3, and R1234YF's at 24
// (its vapour at 0.995-0.998 p_c, 385-403 K). The states between the
// source's bubble line and the set's (linear between the isobars'
// saturation rows), where the source is two-phase, are the set's own too
// and count alike (R1234YF's folded at 0.9997 p_c, 369.1 kJ/kg, before its
// critical isobar's liquid curve was held rising up to h_c).
TEST(RTDataSets, IsothermsNextToTheCriticalPointDoNotFold) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        const Vedur::GeneralData& g = *set->generalData;
        const double* P = set->pressureData;
        const double p_c = P[g.criticalRow];
        Record r(c.name);
        double p_t, T_t;
        RT_triplePoint_(&p_t, &T_t, r.r);
        auto twoPhase = [&](double p, double h) {
            if (!(p < p_c)) return false;
            double x;
            RT_steamMassFraction(&x, r.r, p, h);
            return x >= 0 && x <= 1;
        };
        int states = 0, folds = 0, cpFolds = 0;
        for (int j = 0; j + 2 < g.isobarCount; ++j)
            for (int k = 0; k < 7; ++k) {
                const double p = P[j] + (P[j + 1] - P[j]) * (k + 0.37) / 7;
                if (p < 0.95 * p_c || p > 1.1 * p_c) continue;
                double hLow;
                RT_specificEnthalpy_pT(&hLow, r.r, p, T_t + 2);
                const double dp = 1e-6 * p;
                for (int m = 0; m < 150; ++m) {
                    const double h = hLow + (g.h_max - hLow) * (m + 0.5) / 150;
                    if (twoPhase(p, h) || twoPhase(p - dp, h) || twoPhase(p + dp, h)) continue;
                    double T, cp, v, dvdh, dvdp;
                    RT_Temperature_specificHeatCapacity(&T, &cp, r.r, p, h);
                    RT_specificVolume_dvdh_dvdp(&v, &dvdh, &dvdp, r.r, p, h);
                    const double dTdp = (RT_Temperature(r.r, p + dp, h) - RT_Temperature(r.r, p - dp, h)) / (2 * dp);
                    const double kappaT = -(dvdp - dvdh * dTdp * cp) / v;
                    ++states;
                    if (!(kappaT > 0) && folds++ < 5)
                        ADD_FAILURE() << "kappa_T " << kappaT << " at p " << p << " Pa (" << p / p_c << " p_c), h " << h;
                    if (!(cp > 0) && cpFolds++ < 5) ADD_FAILURE() << "cp " << cp << " at p " << p << " Pa, h " << h;
                }
            }
        EXPECT_EQ(folds, 0) << "of " << states;
        EXPECT_EQ(cpFolds, 0) << "of " << states;
        EXPECT_GT(states, 5000);
    }
}

// R1234YF between its highest subcritical isobar (0.993 p_c) and p_c, just
// below the set's bubble line, where the source is two-phase: the set's own
// kappa (of RT_compressibility, of the combined function and of a RUVEZOV
// object), cp and kappa_T along its isotherm are positive. (Before, the
// critical isobar's liquid T curve rose to 35 mK above T_c at 369.5 kJ/kg
// and fell from there to h_c, and the curve of the isobar below fell
// beyond its bubble line: T fell with h, and all three were negative at
// these states, first found by the dense grid of the sweep test.)
TEST(RTDataSets, R1234YFNextToTheCriticalPointWhereTheSourceIsTwoPhase) {
    const double states[][2] = {{3383381.7, 369094.46}, {3383786.7, 369608.18}, {3383387.5, 369000}};
    Record r("RARAZIRIR_R1234YF");
    Fluid source("VEDUR.R1234YF");
    void* o = Vedur_VLEFluid_createExternalObject("RUVEZOV.R1234YF", 1, nullptr, 1, nullptr);
    ASSERT_NE(o, nullptr);
    zelmo_test::MessageCapture capture;
    for (const auto& state : states) {
        const double p = state[0], h = state[1];
        SCOPED_TRACE("p " + std::to_string(p) + " Pa, h " + std::to_string(h) + " J/kg");
        double x, d_l, h_l, p_l, s_l, T_l, d_v, h_v, p_v, s_v, T_v;
        RT_steamMassFraction(&x, r.r, p, h);
        Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, source.object, &d_l, &h_l, &p_l, &s_l, &T_l, &d_v, &h_v,
                                                &p_v, &s_v, &T_v);
        ASSERT_TRUE(x < 0 || x > 1) << "the set is one-phase here";
        ASSERT_TRUE(h > h_l && h < h_v) << "the source is two-phase here";
        double T, cp, v, dvdh, dvdp, kappa;
        RT_Temperature_specificHeatCapacity(&T, &cp, r.r, p, h);
        RT_specificVolume_dvdh_dvdp(&v, &dvdh, &dvdp, r.r, p, h);
        RT_compressibility(&kappa, r.r, p, h);
        double cv_, cbeta, cT, ccp, cdrhodp, ckappa;
        RT_specificVolume_beta_Temperature_specificHeatCapacity_drhodp_kappa(&cv_, &cbeta, &cT, &ccp, &cdrhodp,
                                                                             &ckappa, r.r, p, h);
        double q, ocp, ocv, obeta, okappa, odrhodp, odrhodh, dxi[1], ow, ogamma;
        Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, o, &q, &ocp, &ocv, &obeta, &okappa, &odrhodp, &odrhodh,
                                                 dxi, &ow, &ogamma);
        const double dp = 1e-6 * p;
        const double dTdp = (RT_Temperature(r.r, p + dp, h) - RT_Temperature(r.r, p - dp, h)) / (2 * dp);
        const double dTdh = (RT_Temperature(r.r, p, h + 1) - RT_Temperature(r.r, p, h - 1)) / 2;
        EXPECT_GT(dTdh, 0);
        EXPECT_GT(cp, 0);
        EXPECT_GT(kappa, 0);
        EXPECT_GT(ckappa, 0);
        EXPECT_GT(okappa, 0);
        EXPECT_GT(-(dvdp - dvdh * dTdp * cp) / v, 0) << "kappa_T";
    }
    Vedur_VLEFluid_destroyExternalObject(o);
    EXPECT_EQ(capture.count("data set"), 0);
}

// (p, T) of the set's own states next to the split line, 1.1 p_c up: in
// shuffled order on one record and on fresh records, the temperature comes
// back, and so do the state (h within 1e-6) and one answer for both records,
// but for the few states whose temperature lies within a remaining step
// (under 1 % of them; before the vapour curves were held to the liquid
// curve there, 2.5 % of R1234YF's and 3 % of R410A's).
TEST(RTDataSets, TemperatureNextToTheSplitLineGivesTheStateBack) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        const Vedur::GeneralData& g = *set->generalData;
        const double* P = set->pressureData;
        const double p_c = P[g.criticalRow], h_c = set->satData[g.criticalRow];
        Record one(c.name);
        Sampler sampler(set, 9311);
        struct State {
            double p, h, T;
        };
        std::vector<State> states;
        for (int i = 0; i < 1500; ++i) {
            const double p = 1.1 * p_c + sampler.uniform() * (P[g.isobarCount - 2] - 1.1 * p_c);
            const double h = h_c + (p - p_c) * g.splitSlope + (2 * sampler.uniform() - 1) * 3000;
            states.push_back({p, h, RT_Temperature(one.r, p, h)});
        }
        std::shuffle(states.begin(), states.end(), sampler.rng);
        int elsewhere = 0, startDependent = 0;
        for (const State& s : states) {
            Record fresh(c.name);
            double hFresh, hOne, T, cp;
            RT_specificEnthalpy_pT(&hFresh, fresh.r, s.p, s.T);
            // The shared record starts from the state itself: where T steps
            // down across the line, a vapour state's own enthalpy is a root
            // too, and the answer must still be the fresh record's.
            RT_Temperature(one.r, s.p, s.h);
            RT_specificEnthalpy_pT(&hOne, one.r, s.p, s.T);
            for (double h : {hFresh, hOne}) {
                RT_Temperature_specificHeatCapacity(&T, &cp, one.r, s.p, h);
                EXPECT_NEAR(T, s.T, 1e-6) << "p " << s.p << " Pa, h " << s.h << " -> " << h << " J/kg";
            }
            const double tolerance = 1e-6 * std::fabs(s.h);
            elsewhere += std::fabs(hFresh - s.h) > tolerance || std::fabs(hOne - s.h) > tolerance;
            startDependent += std::fabs(hFresh - hOne) > 1e-9 * std::fabs(s.h);
        }
        EXPECT_EQ(startDependent, 0);
        EXPECT_LE(elsewhere, 0.01 * states.size()) << elsewhere << " of " << states.size() << " states";
    }
}

}  // namespace

// (d, T) of the set's states within a few kJ/kg of the bubble and dew lines,
// on both sides of each, at pressures from the lowest isobar to 0.97 p_c:
// on fresh records and on one record taking the states in shuffled order,
// each gives a state with its density and temperature, and nearly all give
// p and h back. Inside a mixture's glide next to its dew line the state
// R410A (90451.3 Pa, 397041 J/kg) lies a few parts in 10^6 below the dew
// pressure that the saturation curves give at its temperature; it comes
// back. CO2's liquid (688985.409 Pa, 93372.07944 J/kg), 43 J/kg below the
// bubble line at 0.09 p_c, where its liquid curves reach the line 0.02 K
// above the saturation temperature, got no state: the liquid side's search
// began where the saturation temperature, which the set gives on the line
// itself, reaches T, above the state's pressure. A few states give another
// state of the set with the same d and T: liquid next to the bubble line
// (where the liquid curves meet the saturated liquid's volume with a small
// step).
TEST(RTDataSets, DensityTemperatureNextToTheSaturationLines) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        const Vedur::GeneralData& g = *set->generalData;
        const double p_c = set->pressureData[g.criticalRow], pLow = set->pressureData[0];
        Record one(c.name);
        struct State {
            double p, h, v, T;
            bool liquid;
        };
        std::vector<State> states;
        // States that came back wrong before, first.
        const struct {
            const char* name;
            double p, h;
            bool liquid;
        } known[] = {{"RARAZIRIR_R410A", 90451.3, 397041, false}, {"RARAZIRIR_CO2", 688985.409, 93372.07944, true}};
        size_t first = 0;
        for (const auto& k : known)
            if (std::strcmp(k.name, c.name) == 0) states.push_back({k.p, k.h, 0, 0, k.liquid}), ++first;
        std::mt19937_64 random(9301);
        std::uniform_real_distribution<double> uniform(0, 1);
        for (int i = 0; i < 120; ++i) {
            const double p = pLow * std::pow(0.97 * p_c / pLow, uniform(random));
            double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
            RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, one.r, p);
            for (double line : {h_l, h_v})
                for (int side = -1; side <= 1; side += 2) {
                    const double h = line + side * (10 + 3000 * uniform(random));
                    if (h >= Vedur::rtLowestEnthalpy(one.r, p) && h <= g.h_max) states.push_back({p, h, 0, 0, h < h_l});
                }
        }
        for (State& s : states) {
            double dvdh, cp;
            RT_specificVolume_dvdh(&s.v, &dvdh, one.r, s.p, s.h);
            RT_Temperature_specificHeatCapacity(&s.T, &cp, one.r, s.p, s.h);
        }
        std::vector<State> shuffled = states;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        int elsewhere = 0, liquidElsewhere = 0;
        double previousP = 0, previousH = 0;
        for (int fresh = 0; fresh < 2; ++fresh)
            for (const State& s : fresh ? states : shuffled) {
                Record other(c.name);
                RTRefrigerant* r = fresh ? other.r : one.r;
                double h = fresh ? 0 : previousH, p = fresh ? 0 : previousP;
                RT_pressure_specificEnthalpy_vT(&h, &p, r, s.v, s.T);
                if (!fresh) previousP = p, previousH = h;
                std::ostringstream where;
                where << (fresh ? "fresh" : "shuffled") << ": p " << s.p << " -> " << p << " Pa, h " << s.h
                      << " -> " << h << " J/kg";
                // Among them a vapour state of WATER (16.67 MPa, shuffled
                // order) that lies beyond the vapour edge (where T at the
                // dew line steps between isobars).
                const bool back = givesStateBack(r, s.v, s.T, s.p, s.h, p, h, where.str());
                elsewhere += !back;
                liquidElsewhere += !back && s.liquid;
                if (fresh && &s < &states[0] + first) {
                    EXPECT_TRUE(back) << where.str();
                }
            }
        // Another state: of 4000 such states of another sample next to the
        // bubble line 0-8 per set, next to the dew line 0-1. Before the
        // vapour curves met the dew temperature between the isobars, up to
        // 0.95 p_c, WATER's two-phase states next to its dew line gave a
        // vapour state a little above in pressure: 140 of 4000 at 0.07-0.86
        // p_c, where its vapour lay up to 0.09 K below the dew temperature
        // (CO2 15, R410A 12).
        EXPECT_LE(elsewhere, 0.01 * 2 * states.size())
            << elsewhere << " of " << 2 * states.size() << " (" << liquidElsewhere << " liquid)";
    }
}

// Along the saturation lines the set's one-phase temperature meets its
// saturation temperature, from the lowest isobar to p_c (eight pressures per
// isobar interval). Where the vapour lies below the dew temperature (the
// liquid below the bubble temperature), a vapour (liquid) state a little
// above in pressure shares d and T with a two-phase state next to the line:
// R1234YF's vapour lay up to 0.12 K below it at 0.99 p_c, R134A's liquid up
// to 0.41 K at 0.98 p_c, and (d, T) of 1.8 % (1.9 %) of their two-phase
// states at 0.95-1 p_c gave such a state. Some sets' curves take the
// saturation temperature at the line, 0.5 mK above it, from a share of p_c
// up to p_c: R1234YF's vapour within 5 mK; the liquid at the isobars within
// 5 mK (R1234YF) and, where the fold repair refits the curves against the
// chords to their neighbours, within 0.04 K (R134A) and 0.02 K (R410A).
// Between the isobars up to 0.95 p_c the vapour of CO2, R410A and WATER
// meets the dew temperature (before, with the error of the kernel's linear
// interpolation in p, up to 0.014, 0.021 and 0.092 K below it, WATER at
// 0.57 p_c; thirteen pressures per interval, other than the generator's).
// Elsewhere the vapour lies at most 0.1 K below the line (the accuracy
// target; R134A 0.02 K between the isobars at 0.74 p_c), the liquid at
// most 0.15 K (between the isobars next to p_c: R134A 0.11 K, and R1234YF
// 0.13 K in its band below 0.975 p_c, which is fitted jointly and not held)
// and WATER's 0.5 K (0.45 K at 0.963 p_c: the liquid curve of its isobar
// at 0.976 p_c, chained to the critical isobar's so that the isotherms of
// its compressed liquid at 565-568 K no longer fold, lies 0.3 K below the
// source next to its bubble line; in the band 0.95-1.1 p_c, which has no
// accuracy targets).
TEST(RTDataSets, OnePhaseTemperatureMeetsTheSaturationTemperature) {
    struct Held {
        const char* name;
        double dewFrom, bubbleFrom;  // shares of p_c (0: not held)
        double bubbleBound;          // K, at the isobars from bubbleFrom up
        double dewBetweenTo;         // share of p_c: the vapour meets T_dew between the isobars below
    };
    const Held held[] = {{"RARAZIRIR_R1234YF", 0.5, 0.975, 0.005, 0},
                         {"RARAZIRIR_R134A", 0, 0.9, 0.04, 0},
                         {"RARAZIRIR_R410A", 0, 0.9, 0.02, 0.95},
                         {"RARAZIRIR_CO2", 0, 0, 0, 0.95},
                         {"RARAZIRIR_WATER", 0, 0, 0, 0.95}};
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        const Vedur::GeneralData& g = *set->generalData;
        const double* P = set->pressureData;
        const double p_c = P[g.criticalRow];
        Held h{c.name, 0, 0, 0, 0};
        for (const Held& k : held)
            if (std::strcmp(k.name, c.name) == 0) h = k;
        Record r(c.name);
        // How far the vapour (the liquid) next to the table's line at p lies
        // below the dew (bubble) temperature: the fit's holds (the phase
        // boundary itself lies where the curves reach those temperatures;
        // OnePhaseCurvesMeetTheSaturationLines).
        auto below = [&](double p) {
            Vedur::RTTableSaturation t;
            Vedur::tableSaturationByPressure(r.r, p, &t);
            return std::make_pair(t.T_v - RT_Temperature(r.r, p, t.h_v + 1e-7 * std::fabs(t.h_v)),
                                  t.T_l - RT_Temperature(r.r, p, t.h_l - 1e-7 * std::fabs(t.h_l)));
        };
        // Largest amounts below the lines (overall, and where held) and where.
        double vapour = 0, liquid = 0, vapourP = 0, liquidP = 0, vapourHeld = 0, liquidHeld = 0;
        for (int j = 0; j < g.criticalRow; ++j)
            for (int k = 0; k < 8; ++k) {
                const double p = P[j] + (P[j + 1] - P[j]) * k / 8;
                const auto [vapourBelow, liquidBelow] = below(p);
                if (vapourBelow > vapour) vapour = vapourBelow, vapourP = p;
                if (liquidBelow > liquid) liquid = liquidBelow, liquidP = p;
                if (h.dewFrom > 0 && p >= h.dewFrom * p_c) vapourHeld = std::max(vapourHeld, vapourBelow);
                if (h.bubbleFrom > 0 && k == 0 && p >= h.bubbleFrom * p_c)
                    liquidHeld = std::max(liquidHeld, std::fabs(liquidBelow));
            }
        // Between the isobars (13 pressures per interval, from isobar 1 up).
        double vapourBetween = 0, vapourBetweenP = 0;
        for (int j = 1; h.dewBetweenTo > 0 && P[j + 1] <= h.dewBetweenTo * p_c; ++j)
            for (int k = 1; k < 13; ++k) {
                const double p = P[j] + (P[j + 1] - P[j]) * k / 13, vapourBelow = below(p).first;
                if (vapourBelow > vapourBetween) vapourBetween = vapourBelow, vapourBetweenP = p;
            }
        EXPECT_LE(vapourBetween, 1e-4) << "at " << vapourBetweenP << " Pa";
        const bool water = std::strcmp(c.name, "RARAZIRIR_WATER") == 0;
        EXPECT_LE(vapour, 0.1) << "at " << vapourP << " Pa";
        EXPECT_LE(liquid, water ? 0.5 : 0.15) << "at " << liquidP << " Pa";
        EXPECT_LE(vapourHeld, 0.005);
        if (h.bubbleFrom > 0) {
            EXPECT_LE(liquidHeld, h.bubbleBound);
        }
    }
}

// The phase boundary of a subcritical p lies where the set's one-phase
// temperature curves reach the saturation temperatures: below the set's
// taper start (0.94-0.995 p_c, measured per set), on
// every isobar and between (eight pressures per interval), liquid at and
// below the bubble line is never hotter than T_bubble, vapour at and above
// the dew line never colder than T_dew, and at the lines both meet them
// (1e-6 K); the saturated volumes and entropies are those of the one-phase
// side at the line, and saturation by temperature gives the same boundary.
// Before, the curves met the table's enthalpies with steps of up to 0.37 K
// (R134A liquid above T_bubble) and 0.45 K (WATER's short of it), so that a
// (p, T) between had no state and (d, T) next to the line another one.
// At the lowest isobar of CO2 and WATER the liquid's line lies below the
// range's start.
TEST(RTDataSets, OnePhaseCurvesMeetTheSaturationLines) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        const Vedur::GeneralData& g = *set->generalData;
        const double* P = set->pressureData;
        const double p_c = P[g.criticalRow];
        Record r(c.name);
        double hotter = 0, colder = 0, apart = 0, volume = 0, byT = 0;
        double hotterP = 0, colderP = 0, apartP = 0;
        int pressures = 0;
        for (int j = 0; j < g.criticalRow; ++j)
            for (int k = 0; k < 8; ++k) {
                const double p = P[j] + (P[j + 1] - P[j]) * k / 8;
                if (p >= r.r->boundaryTaperStart * p_c) continue;
                ++pressures;
                double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
                RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, r.r, p);
                for (double offset : {0.0, 1e-3, 1.0, 100.0, 1000.0}) {
                    const double hl = offset > 0 ? h_l - offset : Vedur::beyondSaturationLine(h_l, true);
                    const double hv = offset > 0 ? h_v + offset : Vedur::beyondSaturationLine(h_v, false);
                    if (hl < Vedur::rtLowestEnthalpy(r.r, p)) continue;
                    const double Tl = RT_Temperature(r.r, p, hl), Tv = RT_Temperature(r.r, p, hv);
                    if (Tl - T_l > hotter) hotter = Tl - T_l, hotterP = p;
                    if (T_v - Tv > colder) colder = T_v - Tv, colderP = p;
                    if (offset != 0) continue;
                    // (at the line itself, beyondSaturationLine: T within
                    // 1e-5 K, the curve's slope times that offset included)
                    const double off = std::max(std::fabs(Tl - T_l), std::fabs(Tv - T_v));
                    if (off > apart) apart = off, apartP = p;
                    double v, dvdh, s;
                    RT_specificVolume_dvdh(&v, &dvdh, r.r, p, hl);
                    RT_specificEntropy(&s, r.r, p, hl);
                    volume = std::max({volume, rel(v * d_l, 1), std::fabs(s - s_l) / std::fabs(s_l)});
                    RT_specificVolume_dvdh(&v, &dvdh, r.r, p, hv);
                    RT_specificEntropy(&s, r.r, p, hv);
                    volume = std::max({volume, rel(v * d_v, 1), std::fabs(s - s_v) / std::fabs(s_v)});
                }
                // Saturation at the bubble temperature: the boundary at the
                // bubble pressure the table gives for it.
                double tp_l, tp_v, tT_l, tT_v, td_l, td_v, th_l, th_v, ts_l, ts_v;
                RT_saturationProperties_T(&tp_l, &tp_v, &tT_l, &tT_v, &td_l, &td_v, &th_l, &th_v, &ts_l, &ts_v, r.r,
                                          T_l);
                double bp_l, bp_v, bT_l, bT_v, bd_l, bd_v, bh_l, bh_v, bs_l, bs_v;
                RT_saturationProperties_p(&bp_l, &bp_v, &bT_l, &bT_v, &bd_l, &bd_v, &bh_l, &bh_v, &bs_l, &bs_v, r.r,
                                          tp_l);
                byT = std::max({byT, rel(th_l, bh_l), rel(td_l, bd_l), std::fabs(ts_l - bs_l) / std::fabs(bs_l)});
            }
        EXPECT_GT(pressures, 100);
        EXPECT_LE(hotter, 1e-6) << "liquid hotter than T_bubble at " << hotterP << " Pa";
        EXPECT_LE(colder, 1e-6) << "vapour colder than T_dew at " << colderP << " Pa";
        EXPECT_LE(apart, 1e-5) << "at " << apartP << " Pa";
        EXPECT_LE(volume, 1e-6);
        EXPECT_LE(byT, 1e-12);
    }
}

// From 0.95 p_c up to p_c the boundary's shift from the table's saturation
// enthalpies, and the share of the one-phase surfaces in the saturated
// values, fall smoothly to zero: along the pressure no saturated value
// steps (a step shows as one change between neighbouring pressures far
// larger than those beside it). Above 0.95 p_c the curves of some sets
// reach the saturation temperatures only far inside the dome or nowhere
// (WATER's liquid from 0.967 p_c, R1234YF's at 0.970-0.98 p_c, R134A's
// vapour from 0.988 p_c), where the boundary stepped back to the table's.
TEST(RTDataSets, SaturationStateHasNoStepTowardsTheCriticalPoint) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        Record r(c.name);
        double d_c, h_c, p_c, s_c, T_c;
        RT_criticalDataRecord_(&d_c, &h_c, &p_c, &s_c, &T_c, r.r);
        constexpr int n = 40000;
        std::vector<std::array<double, 6>> values(n);
        for (int i = 0; i < n; ++i) {
            const double p = p_c * (0.9 + 0.1 * i / n);
            double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
            RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, r.r, p);
            values[i] = {h_l, h_v, d_l, d_v, s_l, s_v};
        }
        const char* names[6] = {"h_l", "h_v", "d_l", "d_v", "s_l", "s_v"};
        for (int q = 0; q < 6; ++q) {
            auto change = [&](int i) { return std::fabs(values[i + 1][q] - values[i][q]); };
            for (int i = 1; i + 2 < n; ++i) {
                const double around = std::max(change(i - 1), change(i + 1));
                EXPECT_LE(change(i), 10 * around + 1e-9 * std::fabs(values[i][q]))
                    << names[q] << " at " << (0.9 + 0.1 * i / n) << " p_c";
            }
        }
    }
}

// The rows of the issue: (d, T) next to the bubble line gives the two-phase
// state back (before, R134A came back at 618,150 Pa, a liquid state of the
// set with the same d and T, and R410A at quality 1e-5 at 784,973 Pa), and
// a (p, T) between the liquid's end and T_bubble, where there was no state
// ("No state of the data set has ..."), gives the liquid.
TEST(RTDataSets, StatesNextToTheBubbleLineComeBack) {
    zelmo_test::MessageCapture capture;
    struct Row {
        const char* medium;
        double p, h, q;  // h, or else the quality q
    };
    for (const Row& k : {Row{"RUVEZOV.R134A", 573312, 227604, NAN}, Row{"RUVEZOV.R410A", 727985, NAN, 1e-5}}) {
        SCOPED_TRACE(k.medium);
        void* o = Vedur_VLEFluid_createExternalObject(k.medium, 1, nullptr, 1, nullptr);
        ASSERT_NE(o, nullptr);
        double h = k.h;
        if (std::isnan(h)) {
            double dl, hl, pl, sl, Tl, dv, hv, pv, sv, Tv;
            Vedur_VLEFluid_saturationProperties_pxi(k.p, nullptr, o, &dl, &hl, &pl, &sl, &Tl, &dv, &hv, &pv, &sv, &Tv);
            h = hl + k.q * (hv - hl);
        }
        double d, s, T, h2, p2, s2;
        Vedur_VLEFluid_properties_phxi(k.p, h, nullptr, o, &d, &s, &T);
        Vedur_VLEFluid_properties_dTxi(d, T, nullptr, o, &h2, &p2, &s2);
        EXPECT_LT(rel(p2, k.p), 1e-6) << p2;
        EXPECT_LT(rel(h2, h), 1e-6) << h2;
        Vedur_VLEFluid_destroyExternalObject(o);
    }
    void* o = Vedur_VLEFluid_createExternalObject("RUVEZOV.R134A", 1, nullptr, 1, nullptr);
    ASSERT_NE(o, nullptr);
    double d, h, s, d2, s2, T2;
    Vedur_VLEFluid_properties_pTxi(2.29217e6, 346.733, nullptr, o, &d, &h, &s);
    ASSERT_GT(d, 0);
    Vedur_VLEFluid_properties_phxi(2.29217e6, h, nullptr, o, &d2, &s2, &T2);
    EXPECT_NEAR(T2, 346.733, 1e-6);
    double dl, hl, pl, sl, Tl, dv, hv, pv, sv, Tv;
    Vedur_VLEFluid_saturationProperties_pxi(2.29217e6, nullptr, o, &dl, &hl, &pl, &sl, &Tl, &dv, &hv, &pv, &sv, &Tv);
    EXPECT_LT(h, hl);  // liquid, 0.0056 K below T_bubble
    Vedur_VLEFluid_destroyExternalObject(o);
    EXPECT_EQ(capture.messages().size(), 0u) << (capture.texts().empty() ? "" : capture.texts()[0]);
}

// (d, T) of two-phase states next to the critical point (random qualities
// at 0.95 p_c up to p_c) on fresh records: every one gives a state with its
// density and temperature. Next to the critical point of a zeotropic
// mixture the dew temperature passes through a maximum above T_c below p_c:
// at T just below T_c there are two dew pressures (the saturation curves
// give the one next to p_c, above the bubble pressure), and above T_c, up to
// that maximum, the mixture still has two phases. R407C's search found no
// state for 5 % of these states: its two-phase bracket ended at the dew
// pressure next to p_c, and above T_c it looked for one phase only. Most
// come back; the others lie next to the bubble line, where a liquid state
// of the set a little above in pressure shares d and T (between the
// isobars next to p_c the set's liquid temperature at the bubble line lies
// up to 0.11 K below its saturation temperature): of 4000 states per set
// 0-0.7 % (R134A, qualities below 0.1; before the liquid curves were held
// at the bubble line 0-2.3 %, R410A). The states are searched on fresh
// records and on one record in the order drawn.
TEST(RTDataSets, DensityTemperatureOfTwoPhaseStatesNextToTheCriticalPoint) {
    // The set's two-phase state of quality x at p: h, v and T.
    struct TwoPhase {
        double h, v, T;
    };
    auto twoPhase = [](RTRefrigerant* r, double p, double x) {
        double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v, dvdh, cp;
        RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, r, p);
        TwoPhase s{h_l + x * (h_v - h_l), 0, 0};
        RT_specificVolume_dvdh(&s.v, &dvdh, r, p, s.h);
        RT_Temperature_specificHeatCapacity(&s.T, &cp, r, p, s.h);
        return s;
    };
    struct Case {
        const char* set;
        double p, x;
    };
    for (const Case& k : {Case{"RARAZIRIR_R407C", 4630982.4217144269, 0.67053},
                          Case{"RARAZIRIR_R407C", 4597216.038, 0.9714},
                          Case{"RARAZIRIR_R407C", 4608744.427, 0.9971}}) {
        Record r(k.set), fresh(k.set);
        const TwoPhase s = twoPhase(r.r, k.p, k.x);
        double p = 0, h = 0;
        RT_pressure_specificEnthalpy_vT(&h, &p, fresh.r, s.v, s.T);
        std::ostringstream where;
        where << k.p << " Pa, x " << k.x << " -> p " << p << " Pa, h " << h << " J/kg";
        EXPECT_TRUE(givesStateBack(fresh.r, s.v, s.T, k.p, s.h, p, h, where.str())) << where.str();
    }
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        const double p_c = set->pressureData[set->generalData->criticalRow];
        std::mt19937_64 random(4711);
        std::uniform_real_distribution<double> uniform(0, 1);
        Record one(c.name);
        double d_c, h_c, p_c0, s_c, T_c;
        RT_criticalDataRecord_(&d_c, &h_c, &p_c0, &s_c, &T_c, one.r);
        int elsewhere = 0, aboveTc = 0;
        VolumeTemperatureSearches searches{c.name, one.r};
        const int n = 100;
        for (int i = 0; i < n; ++i) {
            const double p = p_c * (0.95 + 0.05 * uniform(random)), x = uniform(random);
            const TwoPhase s = twoPhase(one.r, p, x);
            aboveTc += s.T > T_c;
            searches.run(s.v, s.T, [&](RTRefrigerant* r, bool fresh, double pv, double hv) {
                std::ostringstream where;
                where << (fresh ? "fresh" : "one record") << ": p " << p << " Pa, x " << x << " -> p " << pv
                      << " Pa, h " << hv << " J/kg";
                elsewhere += !givesStateBack(r, s.v, s.T, p, s.h, pv, hv, where.str());
            });
        }
        EXPECT_LE(elsewhere, 0.025 * 2 * n) << elsewhere << " of " << 2 * n;
        if (std::strcmp(c.name, "RARAZIRIR_R407C") == 0) {
            EXPECT_GT(aboveTc, 0);
        }
    }
}

}  // namespace test_datasets
