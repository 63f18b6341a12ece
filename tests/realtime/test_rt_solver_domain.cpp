// Every state of a set's range through every input pair of a RUVEZOV object,
// what it does beyond the range, answers that depend on the inputs alone,
// the two-phase speed of sound of the set, and records and objects made in
// several threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "realtime/DataSetCases.h"
#include "support/MessageCapture.h"
#include "zelmo/realtime.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace test_rt_solver_domain {

using rt_sets::kSets;
using rt_sets::Record;
using rt_sets::Sat;
using rt_sets::saturation;
using rt_sets::SetCase;

namespace {

struct Object {
    void* o;
    explicit Object(const char* name, int flags = 1) : o(Vedur_VLEFluid_createExternalObject(name, flags, nullptr, 1, nullptr)) {}
    ~Object() { Vedur_VLEFluid_destroyExternalObject(o); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
};

double lowestIsobar(const RTRefrigerant* r) { return r->pressureData[0]; }
double criticalPressure(const RTRefrigerant* r) { return r->p_c; }

double volumeAt(RTRefrigerant* r, double p, double h) {
    double v, dvdh;
    RT_specificVolume_dvdh(&v, &dvdh, r, p, h);
    return v;
}

int errors(const zelmo_test::MessageCapture& capture) { return capture.count("-Error"); }

}  // namespace

// (d, T) of the set's own liquid just above its lowest temperature. Before,
// R134A's state (497,347.4456 Pa, 71,676.33015 J/kg), 169.86425 K and
// 1592.118942 kg/m3 was refused ("No state of the data set has the density
// ...": it lies 4 J/kg below the range's enthalpy line h_lowest(p), which
// takes the liquid's (dh/dp)_T at the lowest isobar), and so were 1,564 of
// 3,000 R134A states within 0.016 K of the lowest temperature and 294 of
// WATER's up to 0.19 K above it.
TEST(RTSolverDomain, DensityTemperatureDownToTheLowestTemperature) {
    zelmo_test::MessageCapture capture;
    {
        Object o("RUVEZOV.R134A");
        double h, p, s;
        Vedur_VLEFluid_properties_dTxi(1592.118942, 169.86425, nullptr, o.o, &h, &p, &s);
        EXPECT_EQ(errors(capture), 0) << (capture.texts().empty() ? "" : capture.texts()[0]);
        // A liquid this cold changes its volume by 1e-9 over a few pascal.
        EXPECT_NEAR(p, 497347.4456, 1e-5 * 497347.4456);
        EXPECT_NEAR(h, 71676.33015, 1e-6 * 71676.33015);
    }
    std::mt19937_64 rng(20261218);
    std::uniform_real_distribution<double> u(0, 1);
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        Record r(c.name);
        Object o(c.object);
        const double pLow = lowestIsobar(r.r) * 1.01, pHigh = 0.9 * criticalPressure(r.r);
        int lost = 0, states = 0;
        for (int k = 0; k < 200; ++k) {
            const double p = pLow * std::pow(pHigh / pLow, u(rng));
            const double T = r.r->T_lowest + 1e-3 * std::pow(190.0, u(rng));  // 1e-3 to 0.19 K above
            double h;
            RT_specificEnthalpy_pT(&h, r.r, p, T);
            if (h == -1 || !(T < saturation(r.r, p).T_l)) continue;
            const double v = volumeAt(r.r, p, h), Tstate = RT_Temperature(r.r, p, h);
            capture.clear();
            double hd, pd, sd;
            Vedur_VLEFluid_properties_dTxi(1 / v, Tstate, nullptr, o.o, &hd, &pd, &sd);
            ++states;
            if (pd == -1 || errors(capture) != 0) {
                if (lost++ < 3) ADD_FAILURE() << "p " << p << " h " << h << " T " << Tstate;
                continue;
            }
            EXPECT_NEAR(volumeAt(r.r, pd, hd) / v, 1, 1e-9);
            EXPECT_NEAR(RT_Temperature(r.r, pd, hd), Tstate, 1e-6);
        }
        EXPECT_GT(states, 100);
        EXPECT_EQ(lost, 0);
    }
}

// (d, T) of saturated states on the lines next to the critical point: the
// state on the line. (Before, each was refused: the saturation by
// temperature lies a few parts in 10^8 beside that by pressure there, so
// that the volume fell just inside or outside the saturated volumes at T,
// where the one-phase curves are all but flat in T.)
TEST(RTSolverDomain, DensityTemperatureOnTheSaturationLinesNextToTheCriticalPoint) {
    zelmo_test::MessageCapture capture;
    struct Row {
        const char* set;
        const char* object;
        double p, h;
    };
    const Row rows[] = {{"RARAZIRIR_R1234YF", "RUVEZOV.R1234YF", 3384136.3361430448, 369798.88626257092},
                        {"RARAZIRIR_R134A", "RUVEZOV.R134A", 4017198.19830357, 402268.23409698298},
                        {"RARAZIRIR_R410A", "RUVEZOV.R410A", 4901190.031169042, 368454.8408269863},
                        {"RARAZIRIR_WATER", "RUVEZOV.WATER", 22063838.692529567, 2084189.3742694119},
                        {"RARAZIRIR_CO2", "RUVEZOV.CO2", 7377284.3306946056, 332261.20683028491}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.object);
        Record r(row.set);
        Object o(row.object);
        const double v = volumeAt(r.r, row.p, row.h), T = RT_Temperature(r.r, row.p, row.h);
        capture.clear();
        double h, p, s;
        Vedur_VLEFluid_properties_dTxi(1 / v, T, nullptr, o.o, &h, &p, &s);
        EXPECT_EQ(errors(capture), 0) << (capture.texts().empty() ? "" : capture.texts()[0]);
        ASSERT_GT(p, 0);
        EXPECT_NEAR(volumeAt(r.r, p, h) / v, 1, 1e-9);
        EXPECT_NEAR(RT_Temperature(r.r, p, h), T, 1e-6);
        EXPECT_NEAR(p, row.p, 1e-6 * row.p);
        EXPECT_NEAR(h, row.h, 1e-6 * row.h);
    }
}

// (p, T) of every temperature of the range, also inside a step of the
// fitted temperature (between two regions of the curves, at the split line
// above p_c) and next to the lowest isobar: the state at the step. Before:
// CO2 liquid at 751,117.76 Pa had no state at 223.285535-223.326830 K, at
// 8,398,662 Pa (above p_c) none at 300.343917-300.371883 K, WATER at
// 611.71 Pa none for any liquid temperature.
TEST(RTSolverDomain, PressureTemperatureHasNoWindows) {
    zelmo_test::MessageCapture capture;
    struct Window {
        const char* set;
        const char* object;
        double p, T0, T1;
    };
    const Window windows[] = {{"RARAZIRIR_CO2", "RUVEZOV.CO2", 751117.76, 223.285535, 223.326830},
                              {"RARAZIRIR_CO2", "RUVEZOV.CO2", 8398662, 300.343917, 300.371883},
                              {"RARAZIRIR_WATER", "RUVEZOV.WATER", 736.36, 273.17, 275.7},
                              {"RARAZIRIR_WATER", "RUVEZOV.WATER", 611.71, 273.16, 273.1612}};
    for (const Window& w : windows) {
        SCOPED_TRACE(::testing::Message() << w.object << " at " << w.p << " Pa");
        Record r(w.set);
        Object o(w.object);
        double previous = -HUGE_VAL;
        for (int k = 0; k <= 40; ++k) {
            const double T = w.T0 + (w.T1 - w.T0) * k / 40;
            capture.clear();
            const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(w.p, T, nullptr, o.o);
            EXPECT_EQ(errors(capture), 0) << T << ": " << (capture.texts().empty() ? "" : capture.texts()[0]);
            ASSERT_NE(h, -1) << T;
            // The state's temperature is T, or T lies in a step of the fitted
            // temperature at the state (below 0.05 K at these pressures).
            EXPECT_NEAR(RT_Temperature(r.r, w.p, h), T, 0.05) << T;
            // h rises with T.
            EXPECT_GE(h, previous) << T;
            previous = h;
        }
    }
}

// Two-phase states of an object have the set's speed of sound and density
// derivatives, those of RT_speedOfSound and RT_specificVolume_dvdh_dvdp.
// Before: R407C (4,611,889.391 Pa, 378,047.50 J/kg) gave w 1e-5 m/s with
// (drho/dp)_h < 0 and no message while RT_speedOfSound gave 63.8 m/s; below
// 0.9 p_c the object's w differed from the set's by more than 1 % at 4,370
// of 20,000 R407C states; CO2 at 0.995-0.999 p_c had no speed of sound of
// its own (RT_speedOfSound at its floor).
TEST(RTSolverDomain, TwoPhaseSpeedOfSoundIsTheSets) {
    zelmo_test::MessageCapture capture;
    {
        Record r("RARAZIRIR_R407C");
        Object o("RUVEZOV.R407C");
        const double p = 4611889.391, h = 378047.50;
        double w;
        RT_speedOfSound(&w, r.r, p, h);
        const double wo = Vedur_VLEFluidObjectFunctions_speedOfSound_phxi(p, h, nullptr, o.o);
        EXPECT_GT(w, 50);
        EXPECT_EQ(wo, w);
        EXPECT_EQ(capture.messages().size(), 0u);
    }
    std::mt19937_64 rng(4093);
    std::uniform_real_distribution<double> u(0, 1);
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        Record r(c.name);
        Object o(c.object);
        const double pc = criticalPressure(r.r), pLow = lowestIsobar(r.r) * 1.01;
        int floored = 0;
        for (int k = 0; k < 400; ++k) {
            const double p = k % 2 ? pLow * std::pow(0.9 * pc / pLow, u(rng)) : pc * (0.9 + 0.0999 * u(rng));
            const Sat s = saturation(r.r, p);
            const double h = s.h_l + (0.001 + 0.998 * u(rng)) * (s.h_v - s.h_l);
            double w, v, dvdh, dvdp;
            RT_speedOfSound(&w, r.r, p, h);
            RT_specificVolume_dvdh_dvdp(&v, &dvdh, &dvdp, r.r, p, h);
            capture.clear();
            double q, cp, cv, beta, kappa, drhodp, drhodh, dxi[1], wo, gamma;
            Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, o.o, &q, &cp, &cv, &beta, &kappa, &drhodp, &drhodh,
                                                     dxi, &wo, &gamma);
            EXPECT_EQ(capture.messages().size(), 0u) << p << " " << h;
            EXPECT_EQ(wo, w) << p << " " << h;
            EXPECT_NEAR(drhodp, -dvdp / (v * v), 1e-12 * std::fabs(dvdp / (v * v))) << p << " " << h;
            EXPECT_NEAR(drhodh, -dvdh / (v * v), 1e-12 * std::fabs(dvdh / (v * v))) << p << " " << h;
            if (w <= 1e-5) ++floored;
        }
        EXPECT_EQ(floored, 0);
    }
}

// Along an evaporator inlet (the pressure moving slowly, the enthalpy of
// the condensed liquid) the two-phase entropy bends only where the set's
// own surfaces do: at the isobars, between which they are linear in p.
TEST(RTSolverDomain, EntropyAlongAnEvaporatorInletBendsOnlyAtIsobars) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        Record r(c.name);
        Object o(c.object, 0);
        const double pc = criticalPressure(r.r);
        const double hIn = saturation(r.r, 0.55 * pc).h_l;
        const int n = 20000;
        std::vector<double> P(n), S(n);
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / n;
            P[i] = 0.12 * pc * (1 + 0.5 * t);
            S[i] = Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(P[i], hIn * (1 + 0.01 * t) + 1000 * t, nullptr,
                                                                      o.o);
        }
        double mean = 0;
        for (int i = 1; i + 1 < n; ++i) mean += std::fabs(S[i + 1] - 2 * S[i] + S[i - 1]) / n;
        int bends = 0, elsewhere = 0;
        for (int i = 1; i + 1 < n; ++i) {
            if (!(std::fabs(S[i + 1] - 2 * S[i] + S[i - 1]) > 50 * mean)) continue;
            ++bends;
            bool atIsobar = false;
            for (int k = 0; k < r.r->generalData->isobarCount; ++k)
                atIsobar = atIsobar || (r.r->pressureData[k] >= P[i - 1] && r.r->pressureData[k] <= P[i + 1]);
            if (!atIsobar && elsewhere++ < 3) ADD_FAILURE() << "bend at " << P[i] << " Pa";
        }
        EXPECT_GT(bends, 0);  // the path crosses isobars
        EXPECT_EQ(elsewhere, 0);
    }
}

// The state of (p, T) and (p, s) is a function of the inputs alone, to the
// last bit, whatever the object computed before. Before, the Newton
// searches started from the object's last enthalpy, and their answers
// differed by up to 2.2e-9 with the call before.
TEST(RTSolverDomain, AnswersDoNotDependOnTheCallBefore) {
    std::mt19937_64 rng(31337);
    std::uniform_real_distribution<double> u(0, 1);
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        Record r(c.name);
        const double pc = criticalPressure(r.r), pLow = lowestIsobar(r.r) * 1.01;
        struct Input {
            double p, T, s;
        };
        std::vector<Input> inputs;
        while (inputs.size() < 150) {
            const double p = pLow * std::pow(1.5 * pc / pLow, u(rng));
            const double T = r.r->T_lowest + 1 + u(rng) * (1.3 * r.r->T_c - r.r->T_lowest);
            double h, s;
            RT_specificEnthalpy_pT(&h, r.r, p, T);
            if (h == -1 || h > r.r->generalData->h_max) continue;
            RT_specificEntropy(&s, r.r, p, h);
            inputs.push_back({p, T, s});
        }
        Object one(c.object);
        // One object, the inputs in random order after other calls.
        std::vector<size_t> order(inputs.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), rng);
        std::vector<double> hT(inputs.size()), hS(inputs.size()), dT(inputs.size()), TS(inputs.size());
        for (size_t i : order) {
            const Input& in = inputs[i];
            Vedur_VLEFluidObjectFunctions_density_phxi(in.p * 0.93, 2e5 + 1e5 * u(rng), nullptr, one.o);
            hT[i] = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(in.p, in.T, nullptr, one.o);
            dT[i] = Vedur_VLEFluidObjectFunctions_density_pTxi(in.p, in.T * 1.0003, nullptr, one.o);
            hS[i] = Vedur_VLEFluidObjectFunctions_specificEnthalpy_psxi(in.p, in.s, nullptr, one.o);
            TS[i] = Vedur_VLEFluidObjectFunctions_temperature_psxi(in.p, in.s * 1.0001, nullptr, one.o);
        }
        for (size_t i = 0; i < inputs.size(); ++i) {
            const Input& in = inputs[i];
            Object fresh(c.object);
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(in.p, in.T, nullptr, fresh.o), hT[i])
                << in.p << " " << in.T;
            Object fresh2(c.object);
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_density_pTxi(in.p, in.T * 1.0003, nullptr, fresh2.o), dT[i])
                << in.p << " " << in.T;
            Object fresh3(c.object);
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_specificEnthalpy_psxi(in.p, in.s, nullptr, fresh3.o), hS[i])
                << in.p << " " << in.s;
            Object fresh4(c.object);
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_temperature_psxi(in.p, in.s * 1.0001, nullptr, fresh4.o), TS[i])
                << in.p << " " << in.s;
        }
    }
}

// Beyond the fitted range an object extrapolates the set's curves only
// within a zone around it (half the lowest isobar's pressure to twice the
// highest's; 2 % of the enthalpy range below the liquid at the lowest
// temperature to 10 % above h_max) and only where they give a stable state;
// elsewhere it refuses with one error, every call. Before: p = 1e300 Pa gave
// T = 1.8e294 K, h = 1e9 J/kg T = 9.8e10 K and w at its floor, h = -1e6 J/kg
// a negative cp, each with no more than a range warning (once per object).
TEST(RTSolverDomain, StatesBeyondTheExtrapolationAreRefused) {
    zelmo_test::MessageCapture capture;
    Object o("RUVEZOV.R134A");
    struct Row {
        double p, h;
    };
    for (int round = 0; round < 2; ++round)
        for (const Row& row : {Row{1e300, 4e5}, Row{1e9, 4e5}, Row{1, 4e5}, Row{1e6, 1e9}, Row{1e6, -1e6}, Row{1e6, 1e7}}) {
            SCOPED_TRACE(::testing::Message() << row.p << " Pa, " << row.h << " J/kg");
            capture.clear();
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_temperature_phxi(row.p, row.h, nullptr, o.o), -1);
            EXPECT_EQ(errors(capture), 1);
            EXPECT_EQ(capture.messages().size(), 1u);
            EXPECT_EQ(capture.count("no state is computed"), 1);
            capture.clear();
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_speedOfSound_phxi(row.p, row.h, nullptr, o.o), -1);
            EXPECT_EQ(errors(capture), 1);
        }
    // The other input pairs: a state found beyond the zone is refused too,
    // and no enthalpy is returned under the error.
    capture.clear();
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(1e300, 300, nullptr, o.o), -1);
    EXPECT_EQ(errors(capture), 1);
    capture.clear();
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_specificEnthalpy_psxi(1e300, 1700, nullptr, o.o), -1);
    EXPECT_EQ(errors(capture), 1);
    // Inside the zone, a stable extrapolated state with no error.
    Record r("RARAZIRIR_R134A");
    const double pHigh = r.r->pressureData[r.r->generalData->isobarCount - 1];
    for (const Row& row : {Row{1.5 * pHigh, 4.5e5}, Row{0.7 * lowestIsobar(r.r), 4e5}, Row{1e6, 8.9e5}}) {
        SCOPED_TRACE(::testing::Message() << row.p << " Pa, " << row.h << " J/kg");
        Object fresh("RUVEZOV.R134A");
        capture.clear();
        double q, cp, cv, beta, kappa, drhodp, drhodh, dxi[1], w, gamma;
        Vedur_VLEFluid_additionalProperties_phxi(row.p, row.h, nullptr, fresh.o, &q, &cp, &cv, &beta, &kappa, &drhodp,
                                                 &drhodh, dxi, &w, &gamma);
        EXPECT_EQ(errors(capture), 0);
        EXPECT_GT(cp, 0);
        EXPECT_GT(kappa, 0);
        EXPECT_GT(w, 1);
        EXPECT_LE(capture.messages().size(), 1u);  // the range warning
    }
}

// (T, q) above the critical temperature names no state: one error and -1,
// on an object and by name. Before, R134A (400 K, 0.5) gave 397,019 J/kg
// beside the error of the (d, T) search the quality was turned into.
TEST(RTSolverDomain, QualityAboveTheCriticalTemperatureIsRefused) {
    zelmo_test::MessageCapture capture;
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        Record r(c.name);
        Object o(c.object);
        for (double q : {0.0, 0.5, 1.0}) {
            capture.clear();
            double h = 0;
            Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi(r.r->T_c + 1, q, nullptr, o.o, &h);
            EXPECT_EQ(h, -1) << q;
            EXPECT_EQ(errors(capture), 1) << q;
            EXPECT_EQ(capture.messages().size(), 1u) << q;
            EXPECT_EQ(capture.count("above the critical temperature"), 1) << q;
        }
        // Below T_c the two phases.
        capture.clear();
        double h = 0;
        const double T = 0.5 * (r.r->T_lowest + r.r->T_c);
        Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi(T, 0.5, nullptr, o.o, &h);
        EXPECT_EQ(errors(capture), 0);
        double pl, pv, Tl, Tv, dl, dv, hl, hv, sl, sv;
        RT_saturationProperties_T(&pl, &pv, &Tl, &Tv, &dl, &dv, &hl, &hv, &sl, &sv, r.r, T);
        EXPECT_GT(h, hl);
        EXPECT_LT(h, hv);
    }
}

// The saturation state of a pressure is shared between the objects of a
// thread: an object at a pressure other objects used before answers with
// the same doubles as one in a thread that computes that pressure first
// (bubble and dew values, two-phase and one-phase states, with transport).
TEST(RTSolverDomain, ObjectsSharingAPressureAnswerAsAlone) {
    std::mt19937_64 rng(77);
    std::uniform_real_distribution<double> u(0, 1);
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        Record r(c.name);
        const double pc = criticalPressure(r.r), pLow = lowestIsobar(r.r) * 1.01;
        struct Case {
            double p, h;
        };
        std::vector<Case> cases;
        for (int k = 0; k < 40; ++k) {
            const double p = pLow * std::pow(0.999 * pc / pLow, u(rng));
            const Sat s = saturation(r.r, p);
            const double w = u(rng);
            cases.push_back({p, w < 0.4 ? s.h_l + u(rng) * (s.h_v - s.h_l)
                                        : w < 0.7 ? s.h_l - 2e4 * u(rng) : s.h_v + 5e4 * u(rng)});
        }
        const auto values = [&](const Case& k) {
            Object o(c.object, 1);
            std::vector<double> out;
            double q, cp, cv, beta, kappa, drhodp, drhodh, dxi[1], w, gamma;
            Vedur_VLEFluid_additionalProperties_phxi(k.p, k.h, nullptr, o.o, &q, &cp, &cv, &beta, &kappa, &drhodp,
                                                     &drhodh, dxi, &w, &gamma);
            out = {q, cp, cv, beta, kappa, drhodp, drhodh, w, gamma};
            out.push_back(Vedur_VLEFluidObjectFunctions_dynamicViscosity_phxi(k.p, k.h, nullptr, o.o));
            out.push_back(Vedur_VLEFluidObjectFunctions_bubbleDensity_pxi(k.p, nullptr, o.o));
            out.push_back(Vedur_VLEFluidObjectFunctions_dewSpecificEntropy_pxi(k.p, nullptr, o.o));
            return out;
        };
        for (const Case& k : cases) {
            // Other objects at the same pressure first, in this thread.
            for (int other = 0; other < 2; ++other) values({k.p, k.h + 1e3 * (other + 1)});
            const std::vector<double> shared = values(k);
            std::vector<double> alone;
            std::thread([&] { alone = values(k); }).join();
            EXPECT_EQ(shared, alone) << k.p << " " << k.h;
        }
    }
}

// Records and objects of one set made in eight threads at once, each thread
// evaluating its own: every one is made and answers as one made alone.
TEST(RTSolverDomain, RecordsAndObjectsOfOneSetInEightThreads) {
    zelmo_test::MessageCapture capture;
    const double p = 1e6, h = 4.2e5;
    Record reference("RARAZIRIR_R134A");
    const double T = RT_Temperature(reference.r, p, h);
    double expected;
    {
        Object o("RUVEZOV.R134A");
        expected = Vedur_VLEFluidObjectFunctions_density_phxi(p, h, nullptr, o.o);
    }
    std::atomic<int> missing{0}, wrong{0};
    for (int round = 0; round < 5; ++round) {
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int k = 0; k < 8; ++k)
            threads.emplace_back([&] {
                ++ready;
                while (ready.load() < 8) std::this_thread::yield();
                for (int i = 0; i < 20; ++i) {
                    RTRefrigerant* r = createRTRefrigerant("RARAZIRIR_R134A");
                    void* o = Vedur_VLEFluid_createExternalObject("RUVEZOV.R134A", 1, nullptr, 1, nullptr);
                    if (!r || !o) ++missing;
                    if (r && RT_Temperature(r, p, h) != T) ++wrong;
                    if (o && Vedur_VLEFluidObjectFunctions_density_phxi(p, h, nullptr, o) != expected) ++wrong;
                    destroyRTRefrigerant(r);
                    Vedur_VLEFluid_destroyExternalObject(o);
                }
            });
        for (std::thread& t : threads) t.join();
    }
    EXPECT_EQ(missing.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(capture.messages().size(), 0u);
}


// A refused state gives -1 in every output of every kind of call, with one
// error, the second time too. Before, the blocks gave the record's other
// values beside the error: the saturated transport values at T of a (d, T)
// without state (R407C (1200 kg/m3, 300 K) gave lambda_l = 0.0834), the
// transport values of the record's last pressure at a refused (p, T), a
// time derivative of -2 from the -1 fields, phase 0, a mean density of -1
// with slopes of -0.5; and the second call with the same inputs found the
// refused state held and said nothing.
TEST(RTSolverDomain, RefusedStatesGiveMinusOneInEveryOutput) {
    zelmo_test::MessageCapture capture;
    Object o("RUVEZOV.R407C", 7), other("RUVEZOV.R407C", 7);
    struct Call {
        const char* what;
        std::function<std::vector<double>()> run;
    };
    const double pFar = 1.62e7, hFar = 1.1e8;  // beyond the zone: h ten times h_max
    const std::vector<Call> calls = {
        {"properties_phxi far",
         [&] {
             std::vector<double> v(3);
             Vedur_VLEFluid_properties_phxi(pFar, hFar, nullptr, o.o, &v[0], &v[1], &v[2]);
             return v;
         }},
        {"VLETransportProperties_dTxi of a liquid denser than the set holds",
         [&] {
             std::vector<double> v(6);
             Vedur_VLEFluid_VLETransportProperties_dTxi(1200, 300, nullptr, o.o, &v[0], &v[1], &v[2], &v[3], &v[4],
                                                        &v[5]);
             return v;
         }},
        {"transportProperties_pTxi at 1e-300 K",
         [&] {
             std::vector<double> v(4);
             Vedur_VLEFluid_transportProperties_pTxi(7252, 1e-300, nullptr, o.o, &v[0], &v[1], &v[2], &v[3]);
             return v;
         }},
        {"additionalProperties_dTxi",
         [&] {
             std::vector<double> v(10, -1);  // (no composition slope for one component)
             Vedur_VLEFluid_additionalProperties_dTxi(1200, 300, nullptr, o.o, &v[0], &v[1], &v[2], &v[3], &v[4],
                                                      &v[5], &v[6], &v[7], &v[8], &v[9]);
             return v;
         }},
        {"Cached_der_density_phxi", [&] {
             return std::vector<double>{Vedur_VLEFluid_Cached_der_density_phxi(pFar, hFar, 1, 1, nullptr, nullptr, o.o)};
         }},
        {"Cached_phase_phxi",
         [&] {
             int phase = 5;
             Vedur_VLEFluid_Cached_phase_phxi(pFar, hFar, nullptr, o.o, &phase);
             return std::vector<double>{static_cast<double>(phase)};
         }},
        {"meanDensity_phAhB",
         [&] {
             std::vector<double> v(5);
             Vedur_VLEFluid_meanDensity_phAhB(1e6, 3e5, hFar, nullptr, o.o, other.o, &v[0], &v[1], &v[2], &v[3],
                                              &v[4]);
             return v;
         }},
        {"dynamicViscosity_dTxi",
         [&] { return std::vector<double>{Vedur_VLEFluidObjectFunctions_dynamicViscosity_dTxi(1200, 300, nullptr, o.o)}; }},
    };
    for (const Call& c : calls) {
        for (int repeat = 0; repeat < 2; ++repeat) {
            capture.clear();
            const std::vector<double> v = c.run();
            for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i], -1) << c.what << ", output " << i << ", call " << repeat;
            EXPECT_EQ(errors(capture), 1) << c.what << ", call " << repeat;
        }
        // A state of the set on the same object afterwards has all its values.
        capture.clear();
        std::vector<double> v(6);
        Vedur_VLEFluid_VLETransportProperties_dTxi(1100, 300, nullptr, o.o, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
        for (size_t i = 0; i < v.size(); ++i) EXPECT_GT(v[i], 0) << "after " << c.what << ", output " << i;
        EXPECT_EQ(errors(capture), 0) << "after " << c.what;
    }
}

// (p, d), (T, h) and (T, s) of states of the range and of the zone beyond
// it give the state back. Before, the object searched T for (p, d) and p for
// (T, h) and (T, s) out to ten times T_c and p_c, far beyond the zone, where
// its states are refused: WATER (42.3 MPa, 93.19 kg/m3), a state at 1066.7
// K, gave T = 245.8 K beside five errors of the search.
TEST(RTSolverDomain, PressureDensityAndIsothermInputsFindTheirState) {
    zelmo_test::MessageCapture capture;
    {
        Object o("RUVEZOV.WATER");
        double h, s, T;
        Vedur_VLEFluid_properties_pdxi(42328287.334712885, 93.193728429195545, nullptr, o.o, &h, &s, &T);
        EXPECT_EQ(errors(capture), 0) << (capture.texts().empty() ? "" : capture.texts()[0]);
        EXPECT_NEAR(T, 1066.7028258, 1e-5);
        EXPECT_NEAR(h, 3941401.866129, 1e-3);
    }
    std::mt19937_64 rng(4242);
    std::uniform_real_distribution<double> u(0, 1);
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        Record r(c.name);
        Object o(c.object);
        const double pLow = lowestIsobar(r.r), pHigh = Vedur::rtHighestPressure(r.r);
        for (int k = 0; k < 60; ++k) {
            // A third of the pressures beyond the highest isobar, in the zone.
            const double p = k % 3 == 0 ? pHigh * (1.05 + 0.8 * u(rng)) : pLow * 1.01 * std::pow(0.98 * pHigh / pLow, u(rng));
            const Sat sat = saturation(r.r, std::min(p, 0.999 * criticalPressure(r.r)));
            const bool below = p < criticalPressure(r.r);
            // One phase: vapour 1 to 30 % of the way from its line to h_max,
            // liquid 20 to 80 % of the way from its line to h_lowest (next to
            // the line the set's saturation at T, interpolated along T, may
            // put (T, h) into the two phases).
            const double span = r.r->generalData->h_max - r.r->generalData->h_min;
            const double h = !below ? sat.h_l + (u(rng) - 0.3) * 0.5 * span
                             : k % 2 ? sat.h_l - (0.2 + 0.6 * u(rng)) * (sat.h_l - Vedur::rtLowestEnthalpy(r.r, p))
                                     : sat.h_v + (0.01 + 0.29 * u(rng)) * (r.r->generalData->h_max - sat.h_v);
            capture.clear();
            double d, s, T;
            Vedur_VLEFluid_properties_phxi(p, h, nullptr, o.o, &d, &s, &T);
            if (errors(capture) > 0) continue;  // no stable state there
            SCOPED_TRACE("p " + std::to_string(p) + " h " + std::to_string(h));
            double h1, s1, T1, d2, p2, s2, d3, h3, p3;
            Vedur_VLEFluid_properties_pdxi(p, d, nullptr, o.o, &h1, &s1, &T1);
            Vedur_VLEFluid_properties_Thxi(T, h, nullptr, o.o, &d2, &p2, &s2);
            Vedur_VLEFluid_properties_Tsxi(T, s, nullptr, o.o, &d3, &h3, &p3);
            EXPECT_EQ(errors(capture), 0) << (capture.texts().empty() ? "" : capture.texts()[0]);
            EXPECT_NEAR(h1, h, 1e-7 * std::fabs(h) + 1e-3);
            EXPECT_NEAR(T1, T, 1e-6);
            // On a vapour's or a supercritical state's isotherm: the state
            // back. (A compressed liquid's h and s change so little along its
            // isotherm that they lie within the set's own error of the
            // saturated liquid's at T: (T, h) and (T, s) of a liquid may give
            // another pressure of the isotherm, or two phases.)
            if (below && k % 2) continue;
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_temperature_phxi(p2, h, nullptr, o.o), T, 1e-4);
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_temperature_phxi(p3, h3, nullptr, o.o), T, 1e-4);
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(p3, h3, nullptr, o.o), s,
                        1e-6 * std::fabs(s) + 1e-6);
            if (below) {
                EXPECT_NEAR(p2, p, 1e-6 * p);
                EXPECT_NEAR(p3, p, 1e-6 * p);
            }
        }
        // No state on an isotherm with that enthalpy: one error and -1.
        capture.clear();
        double d, p, s;
        Vedur_VLEFluid_properties_Thxi(0.5 * (r.r->T_lowest + r.r->T_c), 1e8, nullptr, o.o, &d, &p, &s);
        EXPECT_EQ(errors(capture), 1);
        EXPECT_EQ(p, -1);
        EXPECT_EQ(d, -1);
    }
    // A temperature inside a step of the set's temperature (CO2's split line
    // at 8,398,662 Pa steps from 300.343917 to 300.371883 K): the (p, T)
    // state there is the state at the step, and the isotherm passes over its
    // enthalpy and entropy. (T, h) and (T, s) are refused with one message
    // each, -1 in every output, not a state of another temperature.
    Object co2("RUVEZOV.CO2");
    for (const double T : {300.3467, 300.357, 300.369}) {
        SCOPED_TRACE(T);
        const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(8398662, T, nullptr, co2.o);
        const double s = Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(8398662, T, nullptr, co2.o);
        for (const bool byEnthalpy : {true, false}) {
            SCOPED_TRACE(byEnthalpy ? "(T, h)" : "(T, s)");
            capture.clear();
            double out[3] = {0, 0, 0};
            (byEnthalpy ? Vedur_VLEFluid_properties_Thxi : Vedur_VLEFluid_properties_Tsxi)(
                T, byEnthalpy ? h : s, nullptr, co2.o, &out[0], &out[1], &out[2]);
            EXPECT_EQ(capture.count("isotherm steps past it"), 1);
            EXPECT_EQ(errors(capture), 1);
            for (const double value : out) EXPECT_EQ(value, -1);
        }
    }
}

// The saturated state of a density: the liquid's above d_c, the vapour's
// below. Before, a density that no saturated liquid of the set has (WATER's
// 999.914 kg/m3: the set's liquid is densest at 273.16 K, 999.58 kg/m3)
// gave an error that a result was no number beside h' = 2.08e6 J/kg, and
// the search's answers depended on the record's last saturation state.
TEST(RTSolverDomain, SaturationOfADensity) {
    zelmo_test::MessageCapture capture;
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        Record r(c.name);
        Object o(c.object), fresh(c.object);
        for (double share : {0.1, 0.5, 0.9, 0.99}) {
            const double T = r.r->T_lowest + share * (r.r->T_c - r.r->T_lowest);
            double pl, pv, Tl, Tv, dl, dv, hl, hv, sl, sv;
            RT_saturationProperties_T(&pl, &pv, &Tl, &Tv, &dl, &dv, &hl, &hv, &sl, &sv, r.r, T);
            for (double d : {dl, dv}) {
                double out[10], again[10];
                capture.clear();
                Vedur_VLEFluid_saturationProperties_dxi(d, nullptr, o.o, &out[0], &out[1], &out[2], &out[3], &out[4],
                                                        &out[5], &out[6], &out[7], &out[8], &out[9]);
                EXPECT_EQ(errors(capture), 0);
                EXPECT_NEAR(out[4], T, 1e-6 * T) << d;
                EXPECT_EQ(d == dl ? out[0] : out[5], d);
                EXPECT_NEAR(out[1], hl, 1e-5 * std::fabs(hl) + 1e-2);
                Object once(c.object);
                Vedur_VLEFluid_saturationProperties_dxi(d, nullptr, once.o, &again[0], &again[1], &again[2],
                                                        &again[3], &again[4], &again[5], &again[6], &again[7],
                                                        &again[8], &again[9]);
                // (The set's saturation at the T found, to its last bits, may
                // depend on where the record's line searches started.)
                for (int i = 0; i < 10; ++i) EXPECT_NEAR(again[i], out[i], 1e-9 * std::fabs(out[i])) << d << ", output " << i;
            }
        }
    }
    // After a state on the bubble line of a pressure the object holds that
    // pressure's saturated liquid, of the same density: the saturation of
    // the density is still the one searched along T. (Before, the held one
    // was taken: WATER's 937.083 kg/m3 gave 400.48325 K after (249,403 Pa,
    // h') and 400.48274 K on a fresh object.)
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        Record r(c.name);
        const Sat sat = saturation(r.r, 0.3 * criticalPressure(r.r));
        Object held(c.object), fresh(c.object);
        double d, s, T, a[10], b[10];
        Vedur_VLEFluid_properties_phxi(sat.p_l, sat.h_l, nullptr, held.o, &d, &s, &T);
        Vedur_VLEFluid_saturationProperties_dxi(d, nullptr, held.o, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6],
                                                &a[7], &a[8], &a[9]);
        Vedur_VLEFluid_saturationProperties_dxi(d, nullptr, fresh.o, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6],
                                                &b[7], &b[8], &b[9]);
        for (int i = 0; i < 10; ++i) EXPECT_NEAR(a[i], b[i], 1e-9 * std::fabs(b[i])) << "output " << i;
    }
    Object water("RUVEZOV.WATER");
    double out[10];
    capture.clear();
    Vedur_VLEFluid_saturationProperties_dxi(999.914, nullptr, water.o, &out[0], &out[1], &out[2], &out[3], &out[4],
                                            &out[5], &out[6], &out[7], &out[8], &out[9]);
    EXPECT_EQ(errors(capture), 1);
    EXPECT_EQ(capture.messages().size(), 1u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], -1) << i;
}

// The phase values of a two-phase (d, T) state are the saturated states at
// its T, on a fresh object and on one that computed the state before.
// Before, the state step wrote those at the pressure it found, so that a
// phase value read right after it differed from one read first (R407C's
// liquid entropy at (10.997 kg/m3, 248.84 K): 872.2 against 844.1 J/(kg K)).
// Below the set's lowest temperature (T, q) names no state.
TEST(RTSolverDomain, PhaseValuesOfADensityTemperatureState) {
    zelmo_test::MessageCapture capture;
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        Record r(c.name);
        const double T = r.r->T_lowest + 0.4 * (r.r->T_c - r.r->T_lowest);
        double pl, pv, Tl, Tv, dl, dv, hl, hv, sl, sv;
        RT_saturationProperties_T(&pl, &pv, &Tl, &Tv, &dl, &dv, &hl, &hv, &sl, &sv, r.r, T);
        const double d = 1 / (0.7 / dv + 0.3 / dl);
        using Reader = double (*)(double, double, const double*, void*);
        for (Reader read : {&Vedur_VLEFluidObjectFunctions_liquidSpecificEntropy_dTxi,
                            &Vedur_VLEFluidObjectFunctions_vapourDensity_dTxi,
                            &Vedur_VLEFluidObjectFunctions_liquidPressure_dTxi}) {
            Object first(c.object, 7), after(c.object, 7);
            double h, p, s;
            Vedur_VLEFluid_properties_dTxi(d, T, nullptr, after.o, &h, &p, &s);
            EXPECT_EQ(read(d, T, nullptr, first.o), read(d, T, nullptr, after.o));
        }
        Object o(c.object);
        capture.clear();
        double h = 0;
        Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi(r.r->T_lowest - 0.01, 0.37, nullptr, o.o, &h);
        EXPECT_EQ(h, -1);
        EXPECT_EQ(errors(capture), 1);
    }
}

// The sets hold no surface tension: -1 with its message, also when the
// object holds the state already. Before, after a reader of the state's
// transport values (the Prandtl number), the surface tension of the held
// state was read without a step and came as -1 without a message.
TEST(RTSolverDomain, SurfaceTensionOfAHeldStateSaysWhy) {
    zelmo_test::MessageCapture capture;
    Object o("RUVEZOV.WATER", 7);
    const double p = 4261884.1518651219, h = 4418.1609781684056;
    EXPECT_GT(Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, o.o), 0);
    for (int k = 0; k < 2; ++k) {
        EXPECT_GT(Vedur_VLEFluidObjectFunctions_prandtlNumber_phxi(p, h, nullptr, o.o), 0);
        capture.clear();
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_surfaceTension_phxi(p, h, nullptr, o.o), -1);
        EXPECT_EQ(errors(capture), 1) << k;
    }
}

// A phase's mass fraction is not computed by a one-component set: the call
// is refused with one error, also beyond the range, where the range warning
// of the phase split is part of that error. Before, CO2 at 51,803 Pa (a
// tenth of the lowest pressure) and at T = 1e-300 K gave -1e300 with the
// range warning alone, no error.
TEST(RTSolverDomain, PhaseMassFractionsBeyondTheRangeAreRefusedWithTheirReason) {
    zelmo_test::MessageCapture capture;
    using Fn = double (*)(double, double, const double*, int, void*);
    struct Row {
        const char* what;
        Fn f;
        double a, b;
        bool beyond;
    };
    const Row rows[] = {
        {"liquid (p, T)", Vedur_VLEFluidObjectFunctions_liquidMassFraction_pTxin, 51803.19, 430.64, true},
        {"vapour (p, T)", Vedur_VLEFluidObjectFunctions_vapourMassFraction_pTxin, 51803.19, 430.64, true},
        {"liquid (p, h)", Vedur_VLEFluidObjectFunctions_liquidMassFraction_phxin, 51803.19, 5e5, true},
        {"vapour (p, s)", Vedur_VLEFluidObjectFunctions_vapourMassFraction_psxin, 51803.19, 2500, true},
        {"liquid (d, T)", Vedur_VLEFluidObjectFunctions_liquidMassFraction_dTxin, 1e-300, 1e-300, true},
        {"vapour (d, T)", Vedur_VLEFluidObjectFunctions_vapourMassFraction_dTxin, 1e-300, 1e-300, true},
        {"liquid (p, T) within the range", Vedur_VLEFluidObjectFunctions_liquidMassFraction_pTxin, 2e6, 300, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Object o("RUVEZOV.CO2");
        for (int call = 0; call < 2; ++call) {
            capture.clear();
            const double x = row.f(row.a, row.b, nullptr, 0, o.o);
            EXPECT_TRUE(x == -1 || x == -1e300) << x;
            EXPECT_EQ(errors(capture), 1) << "call " << call;
            EXPECT_EQ(capture.messages().size(), 1u) << "call " << call;
            if (row.beyond && call == 0) EXPECT_EQ(capture.count("below the range"), 1);
        }
    }
}

// The saturation-search blocks find the bubble point of an enthalpy or
// entropy from their bracket alone: an object after other saturation states
// gives the fresh object's doubles. Before, the search started from the
// saturated state the record held: R407C's (s, T) search in the two-phase
// region found T 1e-3 K apart, and WATER's (h, p) search next to the triple
// point h_bubble 32.16 or 38.48 J/kg, by the calls before.
TEST(RTSolverDomain, SaturationSearchesDoNotDependOnTheCallBefore) {
    using Search = void (*)(double, double, double, const double*, void*, double*, double*, double*, double*,
                            double*, double*, double*, double*, double*, double*, double*, double*);
    struct Row {
        const char* medium;
        Search f;
        double target, a, b;  // the target, the bracket
        double before[3];     // earlier searches' brackets' middles (p or T)
    };
    const Row rows[] = {
        {"RUVEZOV.R407C", Vedur_VLEFluid_saturationProperties_sTxi, 1342.0100473147616, 314.5598211519428,
         339.5598211519428, {320, 338, 330}},
        {"RUVEZOV.R407C", Vedur_VLEFluid_saturationProperties_spxi, 1342.0100473147616, 1418532.33, 4255596.99,
         {1.5e6, 4e6, 3.1e6}},
        {"RUVEZOV.R407C", Vedur_VLEFluid_saturationProperties_hpxi, 283589.43281287956, 1103808.75, 3311426.25,
         {1.2e6, 3.2e6, 2.5e6}},
        {"RUVEZOV.WATER", Vedur_VLEFluid_saturationProperties_hpxi, 35.319183206566244, 306.10339058445396,
         918.31017175336188, {620, 900, 700}},
    };
    auto search = [](const Row& row, double target, double a, double b, void* o, double* out) {
        double xl, xv;
        row.f(target, a, b, nullptr, o, out, out + 1, out + 2, out + 3, out + 4, &xl, out + 5, out + 6, out + 7,
              out + 8, out + 9, &xv);
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.medium << " " << row.target);
        double fresh[10];
        {
            Object o(row.medium, 7);
            search(row, row.target, row.a, row.b, o.o, fresh);
        }
        for (double middle : row.before) {
            Object o(row.medium, 7);
            // A saturated state at the earlier middle, held by the record.
            double earlier[10];
            const double half = 0.5 * (row.b - row.a);
            search(row, row.target, middle - 0.01 * half, middle + 0.01 * half, o.o, earlier);
            search(row, row.target * 0.999, row.a, row.b, o.o, earlier);
            double after[10];
            search(row, row.target, row.a, row.b, o.o, after);
            for (int k = 0; k < 10; ++k) EXPECT_EQ(after[k], fresh[k]) << "output " << k << ", before " << middle;
        }
    }
}

}  // namespace test_rt_solver_domain
