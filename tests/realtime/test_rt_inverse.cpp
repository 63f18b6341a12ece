// Inverse functions of the real-time records: round trips through the forward
// functions on the six compiled-in data sets, the search ranges, and the
// start rules of the (v, T) iteration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "realtime/DataSetCases.h"
#include "realtime/RTInverse.h"
#include "realtime/RTRefrigerant.h"
#include "support/MessageCapture.h"
#include "zelmo/realtime.h"

namespace test_rt_inverse {

namespace {

const char* const kSetNames[] = {"RARAZIRIR_CO2",   "RARAZIRIR_R134A", "RARAZIRIR_R1234YF",
                                 "RARAZIRIR_WATER", "RARAZIRIR_R407C", "RARAZIRIR_R410A"};

using rt_sets::Record;
using rt_sets::Sat;
using rt_sets::saturation;

struct Critical {
    double d, h, p, s, T;
};
Critical critical(RTRefrigerant* r) {
    Critical c;
    RT_criticalDataRecord_(&c.d, &c.h, &c.p, &c.s, &c.T, r);
    return c;
}

double rel(double a, double b) { return std::fabs(a / b - 1); }

struct State {
    const char* kind;
    double p, h;
};

// Liquid and vapour states at two subcritical pressures, two supercritical
// states, each 5 % of the latent heat (or of the enthalpy range) away from
// the dome.
std::vector<State> statesOf(RTRefrigerant* r) {
    const Critical c = critical(r);
    const Vedur::GeneralData& g = *r->generalData;
    std::vector<State> states;
    for (double f : {0.3, 0.75}) {
        const double p = f * c.p;
        const Sat s = saturation(r, p);
        const double latent = s.h_v - s.h_l;
        states.push_back({"liquid", p, s.h_l - 0.05 * latent});
        states.push_back({"vapour", p, s.h_v + 0.05 * latent});
        states.push_back({"vapour", p, s.h_v + 0.4 * (g.h_max - s.h_v)});
    }
    const double pHighest = r->pressureData[g.isobarCount - 1];
    for (double f : {1.3, 1.8}) {
        const double p = std::min(f * c.p, 0.95 * pHighest);
        states.push_back({"supercritical", p, c.h + 0.2 * (g.h_max - c.h)});
        states.push_back({"supercritical liquid", p, c.h - 0.15 * (c.h - g.h_min)});
    }
    return states;
}

TEST(RTInverse, RoundTripsOnEverySet) {
    for (const char* name : kSetNames) {
        Record rec(name);
        ASSERT_NE(rec.r, nullptr) << name;
        RTRefrigerant* r = rec.r;
        for (const State& st : statesOf(r)) {
            SCOPED_TRACE(::testing::Message() << name << " " << st.kind << " p=" << st.p << " h=" << st.h);
            double T0, cp0, v0, dvdh0, s0;
            RT_Temperature_specificHeatCapacity(&T0, &cp0, r, st.p, st.h);
            RT_specificVolume_dvdh(&v0, &dvdh0, r, st.p, st.h);
            RT_specificEntropy(&s0, r, st.p, st.h);

            // (p, T) -> h -> T, by Newton and by Brent.
            double h = 0;
            RT_specificEnthalpy_pT(&h, r, st.p, T0);
            EXPECT_NEAR(RT_Temperature(r, st.p, h), T0, 1e-6);
            // Brent stops within its tolerance of 2e-8 |h| (plus 1e-8).
            const double hBrent = RT_Enthalpy(r, st.p, T0);
            EXPECT_NEAR(hBrent, st.h, 4e-8 * std::fabs(st.h) + 1e-8);

            // (p, s) -> h -> s.
            RT_specificEnthalpy_ps(&h, r, st.p, s0);
            double s = 0;
            RT_specificEntropy(&s, r, st.p, h);
            EXPECT_LT(rel(s, s0), 1e-9);

            // (d, h) -> p -> d.
            double p = 0;
            RT_pressure_rhoh(&p, r, 1 / v0, st.h);
            double v = 0, dvdh = 0;
            RT_specificVolume_dvdh(&v, &dvdh, r, p, st.h);
            EXPECT_LT(rel(v, v0), 1e-7);
            EXPECT_LT(rel(p, st.p), 1e-6);

            // (v, T) -> (p, h) -> (v, T): gas-like states from the function's
            // own start, liquids from a guess 2 % off (as a record passes its
            // last state).
            const bool liquid = std::string(st.kind) == "liquid";
            double hv = liquid ? 1.02 * st.h : 0, pv = liquid ? 0.98 * st.p : 0;
            RT_pressure_specificEnthalpy_vT(&hv, &pv, r, v0, T0);
            double T = 0, cp = 0;
            RT_Temperature_specificHeatCapacity(&T, &cp, r, pv, hv);
            RT_specificVolume_dvdh(&v, &dvdh, r, pv, hv);
            EXPECT_LT(rel(v, v0), 1e-9);
            EXPECT_LT(rel(T, T0), 1e-9);
        }
    }
}

// The searches from (p, T), (p, s) and (v, T) converge to rounding: on one
// record in shuffled order, each started from the previous (unrelated)
// state, they give what they give on a fresh record from the default start
// (1e-10 relative; (v, T) 1e-9, or 3e-11 / (kappa p) where that is larger:
// the pressure of a compressed liquid moves by 1/(kappa p) times its
// volume). States of every set, liquid, two-phase and vapour up to 0.8 p_c
// and above 1.25 p_c away from the critical enthalpy; nearer the
// critical point the fitted isotherms (isobars) of several sets are not
// monotone, so that two states share v and T (p and T) and the one found
// depends on the start.
TEST(RTInverse, SearchesGiveTheSameStateFromAnyStart) {
    std::mt19937 rng(86);
    std::uniform_real_distribution<double> u(0, 1);
    for (const char* name : kSetNames) {
        Record shared(name);
        ASSERT_NE(shared.r, nullptr) << name;
        const Critical c = critical(shared.r);
        const Vedur::GeneralData& g = *shared.r->generalData;
        const double pLowest = shared.r->pressureData[0], pHighest = shared.r->pressureData[g.isobarCount - 1];
        struct Target {
            double p, T, s, v;
            bool twoPhase;  // (p, T) gives no h there: T is flat across the dome
            double kappa = 0;
        };
        std::vector<Target> targets;
        while (targets.size() < 12) {
            const bool subcritical = targets.size() % 3 != 0;
            const double p = subcritical ? std::exp(std::log(2 * pLowest) + u(rng) * std::log(0.8 * c.p / (2 * pLowest)))
                                         : 1.25 * c.p + u(rng) * (0.95 * pHighest - 1.25 * c.p);
            const Sat sat = saturation(shared.r, std::min(p, 0.8 * c.p));
            // Above p_c liquid-like or gas-like, away from the critical
            // enthalpy (where the fitted T(h) of some sets is not monotone).
            const double f = u(rng);
            const double h = subcritical ? sat.h_l + (1.6 * f - 0.3) * (sat.h_v - sat.h_l)
                             : f < 0.5   ? c.h - (0.2 + 1.2 * f) * (c.h - g.h_min)
                                         : c.h + (0.2 + 1.2 * (f - 0.5)) * (g.h_max - c.h);
            if (!(h > Vedur::rtLowestEnthalpy(shared.r, p) && h < g.h_max)) continue;  // the fitted range
            Target t{p, 0, 0, 0, p < c.p && h > sat.h_l && h < sat.h_v};
            double cp, dvdh;
            RT_Temperature_specificHeatCapacity(&t.T, &cp, shared.r, p, h);
            RT_specificEntropy(&t.s, shared.r, p, h);
            RT_specificVolume_dvdh(&t.v, &dvdh, shared.r, p, h);
            RT_compressibility(&t.kappa, shared.r, p, h);
            targets.push_back(t);
        }
        std::shuffle(targets.begin(), targets.end(), rng);
        double hWarm = 0, pWarm = 0;  // the previous state's result
        for (const Target& t : targets) {
            SCOPED_TRACE(::testing::Message() << name << " p=" << t.p << " T=" << t.T);
            // The fresh record: (v, T) from the default start, then (p, T)
            // and (p, s) from there.
            Record fresh(name);
            double hCold = 0, pCold = 0;
            RT_pressure_specificEnthalpy_vT(&hCold, &pCold, fresh.r, t.v, t.T);
            RT_pressure_specificEnthalpy_vT(&hWarm, &pWarm, shared.r, t.v, t.T);
            // The set's volume rounds to about 2e-11 of itself (WATER's
            // compressed liquid at 31 MPa, kappa p = 0.014: 1.3e-9 in p).
            EXPECT_LT(rel(pWarm, pCold), std::max(1e-9, 3e-11 / (t.kappa * t.p))) << "(v, T) p";
            EXPECT_LT(rel(hWarm, hCold), 1e-9) << "(v, T) h";
            EXPECT_LT(rel(pCold, t.p), 1e-6) << "(v, T) round trip";
            double a = 0, b = 0;
            if (!t.twoPhase) {
                RT_specificEnthalpy_pT(&a, fresh.r, t.p, t.T);
                RT_specificEnthalpy_pT(&b, shared.r, t.p, t.T);
                EXPECT_LT(rel(b, a), 1e-10) << "(p, T)";
            }
            RT_specificEnthalpy_ps(&a, fresh.r, t.p, t.s);
            RT_specificEnthalpy_ps(&b, shared.r, t.p, t.s);
            EXPECT_LT(rel(b, a), 1e-10) << "(p, s)";
        }
    }
}

// A (p, T) on the saturation line of a pure fluid lies in the two-phase
// range; the search stays between the saturation enthalpies.
TEST(RTInverse, SaturationTemperatureStaysInTheDome) {
    for (const char* name : {"RARAZIRIR_CO2", "RARAZIRIR_R134A", "RARAZIRIR_WATER"}) {
        Record rec(name);
        const double p = 0.5 * critical(rec.r).p;
        const Sat s = saturation(rec.r, p);
        double h = 0;
        RT_specificEnthalpy_pT(&h, rec.r, p, s.T_l);
        EXPECT_GE(h, s.h_l) << name;
        EXPECT_LE(h, s.h_v) << name;
    }
}

// Above the critical pressure and below the critical temperature: the root
// lies between the lowest enthalpy and the critical enthalpy.
TEST(RTInverse, CompressedLiquidAboveTheCriticalPressure) {
    Record rec("RARAZIRIR_CO2");
    const Critical c = critical(rec.r);
    const Vedur::GeneralData& g = *rec.r->generalData;
    double h = 0;
    RT_specificEnthalpy_pT(&h, rec.r, 10e6, 300);
    EXPECT_GE(h, g.h_min - (g.h_max - g.h_min) / 10);
    EXPECT_LE(h, c.h);
    EXPECT_NEAR(RT_Temperature(rec.r, 10e6, h), 300, 1e-6);
}

// States whose enthalpy is near zero or negative (cold liquid water and
// R1234YF) and pressures below 2 MPa: the wider ranges give the root.
TEST(RTInverse, BrentSearchesOutsideTheFixedRanges) {
    struct Case {
        const char* name;
        double p, T;
    };
    for (const Case& k : {Case{"RARAZIRIR_WATER", 1e5, 280}, Case{"RARAZIRIR_WATER", 5e6, 285},
                          Case{"RARAZIRIR_R1234YF", 2e5, 200}, Case{"RARAZIRIR_R1234YF", 1e6, 230}}) {
        Record rec(k.name);
        const double h = RT_Enthalpy(rec.r, k.p, k.T);
        EXPECT_NE(h, 0) << k.name << " " << k.T;
        EXPECT_NEAR(RT_Temperature(rec.r, k.p, h), k.T, 1e-6) << k.name << " " << k.T;
    }
    for (const char* name : kSetNames) {
        Record rec(name);
        const double p = 0.1 * critical(rec.r).p;  // below 2 MPa for every set
        const double h = saturation(rec.r, p).h_v + 20000;
        double v, dvdh, found = 0;
        RT_specificVolume_dvdh(&v, &dvdh, rec.r, p, h);
        RT_pressure_rhoh(&found, rec.r, 1 / v, h);
        EXPECT_LT(rel(found, p), 1e-6) << name;
    }
}

// Start rules of the (v, T) iteration.
TEST(RTInverse, VolumeTemperatureStartRules) {
    Record rec("RARAZIRIR_R134A");
    RTRefrigerant* r = rec.r;
    const Critical c = critical(r);
    double pl, pv, Tl, Tv, dl, dv, hl, hv, sl, sv;
    const double T = 280;
    RT_saturationProperties_T(&pl, &pv, &Tl, &Tv, &dl, &dv, &hl, &hv, &sl, &sv, r, T);
    struct Case {
        double p0, h0, v, T, p, h;
    };
    const Case cases[] = {
        {0, 0, 0.01, T, 1.1 * c.p, 1.1 * c.h},            // no guess
        {5e5, 50, 0.01, T, 1.1 * c.p, 1.1 * c.h},         // |h| below 100
        {-1, 2e5, 0.01, 420, 1.1 * c.p, 1.1 * c.h},       // negative above T_c
        {-1, 3e5, 0.95 / dl, T, 1.1 * c.p, 1.1 * c.h},   // |p| below 100 comes first
        {-1e300, -1e300, 0.95 / dl, T, pl, hl - 10000},   // unset, liquid density below T_c
        {-2e5, 3e5, 1.5 / dv, T, pl, hv + 10000},         // vapour density below T_c
        {7e5, 3e5, 0.01, T, 7e5, 3e5},                    // a guess is kept
    };
    for (const Case& k : cases) {
        double p = k.p0, h = k.h0;
        Vedur::rtVolumeTemperatureStart(r, k.v, k.T, &p, &h);
        EXPECT_EQ(p, k.p) << k.p0 << " " << k.h0 << " " << k.v;
        EXPECT_EQ(h, k.h) << k.p0 << " " << k.h0 << " " << k.v;
    }
}

// A liquid whose iteration runs to the lowest isobar is not returned as a
// converged state: the iteration goes on and reports when it gives up.
TEST(RTInverse, IterationHeldAtTheLowestIsobarIsNotConverged) {
    zelmo_test::MessageCapture capture;
    Record rec("RARAZIRIR_CO2");
    const double p = 0.3 * critical(rec.r).p;
    const double h = saturation(rec.r, p).h_l - 20000;
    double T0, cp, v0, dvdh;
    RT_Temperature_specificHeatCapacity(&T0, &cp, rec.r, p, h);
    RT_specificVolume_dvdh(&v0, &dvdh, rec.r, p, h);
    double hv = 0, pv = 0;
    RT_pressure_specificEnthalpy_vT(&hv, &pv, rec.r, v0, T0);
    double T, v;
    RT_Temperature_specificHeatCapacity(&T, &cp, rec.r, pv, hv);
    RT_specificVolume_dvdh(&v, &dvdh, rec.r, pv, hv);
    const bool converged = rel(T, T0) < 1e-9 && rel(v, v0) < 1e-9;
    EXPECT_TRUE(converged || capture.contains("maxIterations")) << "p " << pv << " h " << hv;
}

TEST(RTInverse, NoRecord) {
    double h = 5, p = 5;
    RT_specificEnthalpy_pT(&h, nullptr, 1e5, 300);
    EXPECT_EQ(h, -1);
    h = 5;
    RT_specificEnthalpy_ps(&h, nullptr, 1e5, 300);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(RT_Enthalpy(nullptr, 1e5, 300), -1);
    RT_pressure_rhoh(&p, nullptr, 1, 1e5);
    EXPECT_EQ(p, -1);
    h = p = 5;
    RT_pressure_specificEnthalpy_vT(&h, &p, nullptr, 1, 300);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(p, -1);
}

}  // namespace

// (p, T) -> h over the whole range of every set: random pairs, pairs next
// to the critical point (where fitted isobars fold) and pairs around the
// saturation temperatures (a mixture's glide included), on one record in
// shuffled order and on fresh records. A result must give T back within
// the search's tolerance; a -1 must come with one message naming the
// search, and a dense scan of T(p, h) over the bracket of the pair's phase
// (written here, independent of the search) must find no root there.
namespace {

struct PhaseBracket {
    double lo, hi;
};

// The enthalpies of the pair's phase: liquid below the bubble temperature,
// vapour above the dew temperature, the dome between them, the whole range
// above both critical values.
PhaseBracket phaseBracket(RTRefrigerant* r, double p, double T) {
    const Critical c = critical(r);
    const Vedur::GeneralData& g = *r->generalData;
    const double lowest = g.h_min - (g.h_max - g.h_min) / 10, highest = g.h_max + (g.h_max - g.h_min) / 10;
    const Sat s = saturation(r, p);
    if (T > c.T && !(p < c.p)) return {lowest, highest};
    if (T > s.T_v) return {s.h_v, highest};
    if (T < s.T_l) return {lowest, s.h_l};
    return {s.h_l, s.h_v};
}

// True when T(p, h) rises through T on [lo, hi] at a point where the
// temperature is T within the tolerance (a step between fitted regions is
// no root, nor a point where T falls with h: cp < 0 is no state).
bool rootByScan(RTRefrigerant* r, double p, double T, PhaseBracket b, double tolerance) {
    const int n = 4000;
    double a = b.lo, fa = RT_Temperature(r, p, a) - T;
    for (int k = 1; k <= n; ++k) {
        double x = b.lo + (b.hi - b.lo) * k / n, fx = RT_Temperature(r, p, x) - T;
        const double xNext = x, fNext = fx;
        if (fa == 0) return true;
        if (fa < 0 && fx > 0) {
            double lo = a, flo = fa, hi = x;
            for (int i = 0; i < 200 && hi - lo > 1e-13 * std::fabs(hi) + 1e-12; ++i) {
                const double m = (lo + hi) / 2, fm = RT_Temperature(r, p, m) - T;
                if (fm == 0) return true;
                if (flo * fm < 0)
                    hi = m;
                else
                    lo = m, flo = fm;
            }
            if (std::fabs(RT_Temperature(r, p, lo) - T) <= tolerance ||
                std::fabs(RT_Temperature(r, p, hi) - T) <= tolerance)
                return true;
        }
        a = xNext, fa = fNext;
    }
    return fa == 0;
}

// True when h is a state of (p, T) that gives T not within the tolerance
// but lies where no enthalpy gives T: at a step up of the fitted
// temperature through T (between two regions of the curves; at most 0.5 K),
// or at the saturation line where the one-phase curve ends short of the
// saturation temperature (T between the curve's end and T_l or T_v).
bool stateAtStep(RTRefrigerant* r, double p, double T, double h) {
    const double Th = RT_Temperature(r, p, h);
    const double below = RT_Temperature(r, p, h - (1e-12 * std::fabs(h) + 1e-9));
    if (below < T && T <= Th && Th - below <= 0.5) return true;
    const Sat s = saturation(r, p);
    if (h == s.h_l && Th < T && T < s.T_l && s.T_l - T <= 0.5) return true;
    return h == s.h_v && s.T_v < T && T < Th && T - s.T_v <= 0.5;
}

}  // namespace

TEST(RTInverse, TemperatureSweepFindsEveryRootOrSaysSo) {
    std::mt19937 rng(93);
    std::uniform_real_distribution<double> u(0, 1);
    zelmo_test::MessageCapture capture;
    for (const char* name : kSetNames) {
        Record shared(name);
        ASSERT_NE(shared.r, nullptr) << name;
        RTRefrigerant* r = shared.r;
        const Critical c = critical(r);
        const Vedur::GeneralData& g = *r->generalData;
        const double pLowest = r->pressureData[0], pHighest = r->pressureData[g.isobarCount - 1];
        const double TLowest = r->T_triple + 2;
        const double THighest = std::min(RT_Temperature(r, pHighest, g.h_max), 1.3 * c.T);
        struct Pair {
            double p, T;
        };
        std::vector<Pair> pairs;
        auto logUniform = [&](double lo, double hi) { return lo * std::pow(hi / lo, u(rng)); };
        for (int k = 0; k < 120; ++k) pairs.push_back({logUniform(pLowest, pHighest), TLowest + u(rng) * (THighest - TLowest)});
        for (int k = 0; k < 60; ++k)
            pairs.push_back({logUniform(std::max(0.9 * c.p, pLowest), std::min(1.1 * c.p, pHighest)),
                             c.T * (0.97 + 0.06 * u(rng))});
        for (int k = 0; k < 40; ++k) {
            const double p = logUniform(pLowest, std::min(0.99 * c.p, pHighest));
            const Sat s = saturation(r, p);
            pairs.push_back({p, s.T_l - 0.05 + u(rng) * (s.T_v - s.T_l + 0.1)});
        }
        std::shuffle(pairs.begin(), pairs.end(), rng);
        int found = 0, none = 0;
        for (const Pair& t : pairs) {
            SCOPED_TRACE(::testing::Message() << name << " p=" << t.p << " T=" << t.T);
            Record fresh(name);
            capture.clear();
            double hFresh = 0, hShared = 0;
            RT_specificEnthalpy_pT(&hFresh, fresh.r, t.p, t.T);
            const int messagesFresh = capture.count("the enthalpy search finds no state");
            RT_specificEnthalpy_pT(&hShared, r, t.p, t.T);
            const int messages = capture.count("the enthalpy search finds no state");
            EXPECT_EQ(hShared == -1, hFresh == -1);
            for (double h : {hFresh, hShared}) {
                if (h == -1) continue;
                if (std::fabs(RT_Temperature(r, t.p, h) - t.T) > 1e-6) {
                    EXPECT_TRUE(stateAtStep(r, t.p, t.T, h)) << "T(h) " << RT_Temperature(r, t.p, h) << " at h " << h;
                }
                const PhaseBracket b = phaseBracket(r, t.p, t.T);
                EXPECT_GE(h, b.lo);
                EXPECT_LE(h, b.hi);
            }
            if (hFresh == -1) {
                ++none;
                EXPECT_EQ(messagesFresh, 1);
                EXPECT_EQ(messages, 2);
                EXPECT_FALSE(rootByScan(r, t.p, t.T, phaseBracket(r, t.p, t.T), 1e-6)) << "a root was missed";
            } else {
                ++found;
                EXPECT_EQ(messages, 0);
            }
        }
        printf("DIAG %s found %d none %d\n", name, found, none);
        EXPECT_GT(found, 0.9 * pairs.size()) << name << ": " << none << " pairs without a state";
    }
}

// Cold liquid at the lowest isobars: below the data's lowest enthalpy the
// fitted liquid temperature of some sets bends back and rises again (WATER
// at 728 Pa: 233 K at -225 kJ/kg, 304 K at -400 kJ/kg), so T(p, h) = T has
// a second root there on a branch where T falls with h. The search starts
// at the bracket's lower end on a fresh record; it must return the state
// where T rises with h (cp > 0), the one inside the data, from any start.
TEST(RTInverse, TemperatureSearchTakesTheRisingBranch) {
    std::mt19937 rng(4093);
    std::uniform_real_distribution<double> u(0, 1);
    for (const char* name : kSetNames) {
        Record shared(name);
        RTRefrigerant* r = shared.r;
        const Vedur::GeneralData& g = *r->generalData;
        const double pLowest = r->pressureData[0];
        struct Pair {
            double p, T;
        };
        std::vector<Pair> pairs;
        for (int k = 0; k < 60; ++k) {
            const double p = pLowest * std::pow(20.0, u(rng));
            const Sat s = saturation(r, p);
            // Liquid states from the data's lowest enthalpy up to the bubble line.
            const double h = g.h_min + u(rng) * (s.h_l - g.h_min);
            pairs.push_back({p, RT_Temperature(r, p, h)});
        }
        std::shuffle(pairs.begin(), pairs.end(), rng);
        if (std::string(name) == "RARAZIRIR_WATER") {
            // The state inside the data, not the root at -359.6 kJ/kg.
            Record fresh(name);
            double h = 0;
            RT_specificEnthalpy_pT(&h, fresh.r, 728.112, 273.735613);
            EXPECT_GT(h, g.h_min);
            EXPECT_LT(h, saturation(r, 728.112).h_l);
        }
        for (const Pair& t : pairs) {
            SCOPED_TRACE(::testing::Message() << name << " p=" << t.p << " T=" << t.T);
            Record fresh(name);
            for (RTRefrigerant* rec : {fresh.r, r}) {
                double h = 0;
                RT_specificEnthalpy_pT(&h, rec, t.p, t.T);
                double T = 0, cp = 0;
                RT_Temperature_specificHeatCapacity(&T, &cp, rec, t.p, h);
                EXPECT_NEAR(T, t.T, 1e-6);
                EXPECT_GT(cp, 0);
            }
        }
    }
}

}  // namespace test_rt_inverse
