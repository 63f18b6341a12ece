// NTU heat exchanger: the single-phase relations against the textbook
// effectiveness-NTU forms, the zone models on synthetic media whose phase
// boundaries are known in closed form, the objects and their model table,
// and real media.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "libzelmo.h"
#include "ntu/ExchangeCheck.h"
#include "ntu/NTU.h"
#include "support/MessageCapture.h"

namespace test_ntu {

using namespace Vedur;

namespace {

double rel(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

// ---------------------------------------------------------------- textbook relations

double counterEffectiveness(double NTU, double R) {
    if (std::fabs(R - 1) < 1e-12) return NTU / (1 + NTU);
    const double e = std::exp(-NTU * (1 - R));
    return (1 - e) / (1 - R * e);
}
double parallelEffectiveness(double NTU, double R) { return (1 - std::exp(-NTU * (1 + R))) / (1 + R); }

struct Streams {
    double ca, cb, ma, mb;
};

TEST(NTURelations, MatchTheTextbookEffectivenessForms) {
    const double Ta = 400, Tb = 300;
    const Streams cases[] = {
        {1000, 4000, 1.0, 0.1},   // R < 1, b the smaller capacity
        {1000, 4000, 0.4, 0.1},   // R = 1
        {1000, 4000, 0.05, 0.1},  // R < 1, a the smaller capacity
        {1000, 1e20, 0.5, 0.2},   // two-phase stream b
    };
    for (const Streams& s : cases) {
        const double Ca = s.ca * s.ma, Cb = s.cb * s.mb;
        const double Cmin = std::min(Ca, Cb), R = Cmin / std::max(Ca, Cb);
        for (double kA : {1.0, 50.0, 400.0, 5000.0}) {
            SCOPED_TRACE(std::to_string(Ca) + " " + std::to_string(Cb) + " kA " + std::to_string(kA));
            double dha, dhb;
            NTU_HX_GeneralHX_Functions_counterFlowSinglePhase(Ta, Tb, s.ca, s.cb, s.ma, s.mb, kA, &dha, &dhb);
            const double Q = counterEffectiveness(kA / Cmin, R) * Cmin * (Ta - Tb);
            EXPECT_LT(rel(dhb * s.mb, Q), 1e-12);
            EXPECT_LT(rel(-dha * s.ma, Q), 1e-12);
            // The inverse gives back kA and the change of a.
            double kAi, dhai;
            NTU_HX_GeneralHX_Functions_inverseCounterFlowSinglePhase(Ta, Tb, s.ca, s.cb, s.ma, s.mb, dhb, &kAi, &dhai);
            if (Q < 0.999 * Cmin * (Ta - Tb)) {
                EXPECT_LT(rel(kAi, kA), 1e-7);
            }
            EXPECT_LT(rel(dhai, dha), 1e-9);

            NTU_HX_GeneralHX_Functions_parallelFlowSinglePhase(Ta, Tb, s.ca, s.cb, s.ma, s.mb, kA, &dha, &dhb);
            const double Qp = parallelEffectiveness(kA / Cmin, R) * Cmin * (Ta - Tb);
            EXPECT_LT(rel(dhb * s.mb, Qp), 1e-12);
            EXPECT_LT(rel(-dha * s.ma, Qp), 1e-12);
            NTU_HX_GeneralHX_Functions_inverseParallelFlowSinglePhase(Ta, Tb, s.ca, s.cb, s.ma, s.mb, dhb, &kAi, &dhai);
            if (Qp < 0.999 * Cmin * (Ta - Tb) / (1 + R)) {
                EXPECT_LT(rel(kAi, kA), 1e-7);
            }
        }
    }
}

// Textbook effectiveness in long double: counter flow
// (1 - e^(-x)) / (1 - R e^(-x)), x = NTU (1 - R), written with expm1l so that
// it keeps its digits as R approaches 1 (NTU / (1 + NTU) at R = 1); parallel
// flow (1 - e^(-NTU (1 + R))) / (1 + R).
long double counterEffectivenessL(long double NTU, long double R) {
    if (R == 1) return NTU / (1 + NTU);
    const long double e = expm1l(-NTU * (1 - R));
    return -e / ((1 - R) - R * e);
}
long double parallelEffectivenessL(long double NTU, long double R) { return -expm1l(-NTU * (1 + R)) / (1 + R); }

// Both relations against the textbook forms over NTU 1e-6 to 30 and capacity
// ratios from 0 to just above 1 (each side the smaller one in turn): the heat
// flow within 1e-13, one heat flow for both streams (m_a dh_a + m_b dh_b = 0
// within 1e-14 of it), and the inverses give kA back within 1e-10 (counter
// flow up to NTU 10, parallel flow where 1 - eps (1 + R) > 1e-6).
TEST(NTURelations, AgreeWithTheTextbookFormsNearEqualCapacities) {
    const double Ta = 400, Tb = 300, ca = 1000, cb = 4000;
    for (double ratio : {0.0, 0.5, 1 - 1e-6, 1 - 1.6e-15, 1.0, 1 / (1 - 1e-9)}) {
        for (bool bIsSmaller : {true, false}) {
            // The smaller capacity rate is 500 W/K; ratio 0: the other is a
            // two-phase stream (capacity 1e20 J/(kg K)).
            const double Cmin = 500, Cother = ratio > 0 ? Cmin / ratio : 1e20;
            const double Ca = bIsSmaller ? Cother : Cmin, Cb = bIsSmaller ? Cmin : Cother;
            const double ma = Ca / ca, mb = Cb / cb;
            const long double R = static_cast<long double>(std::min(Ca, Cb)) / std::max(Ca, Cb);
            for (double NTU = 1e-6; NTU <= 30; NTU *= 1.7) {
                SCOPED_TRACE(::testing::Message() << "ratio " << ratio << (bIsSmaller ? " b" : " a")
                                                  << " smaller, NTU " << NTU);
                const double kA = NTU * std::min(Ca, Cb);
                const long double Cm = std::min(Ca, Cb);
                double dha, dhb;
                NTU_HX_GeneralHX_Functions_counterFlowSinglePhase(Ta, Tb, ca, cb, ma, mb, kA, &dha, &dhb);
                const long double Q = counterEffectivenessL(static_cast<long double>(kA) / Cm, R) * Cm * (Ta - Tb);
                EXPECT_LT(std::fabs(static_cast<double>((dhb * mb - Q) / Q)), 1e-13);
                EXPECT_LE(std::fabs(ma * dha + mb * dhb), 1e-14 * static_cast<double>(Q));
                double kAi, dhai;
                NTU_HX_GeneralHX_Functions_inverseCounterFlowSinglePhase(Ta, Tb, ca, cb, ma, mb, dhb, &kAi, &dhai);
                if (NTU <= 10) {
                    EXPECT_LT(rel(kAi, kA), 1e-10);
                }
                NTU_HX_GeneralHX_Functions_parallelFlowSinglePhase(Ta, Tb, ca, cb, ma, mb, kA, &dha, &dhb);
                const long double eps = parallelEffectivenessL(static_cast<long double>(kA) / Cm, R);
                const long double Qp = eps * Cm * (Ta - Tb);
                EXPECT_LT(std::fabs(static_cast<double>((dhb * mb - Qp) / Qp)), 1e-13);
                EXPECT_LE(std::fabs(ma * dha + mb * dhb), 1e-14 * static_cast<double>(Qp));
                NTU_HX_GeneralHX_Functions_inverseParallelFlowSinglePhase(Ta, Tb, ca, cb, ma, mb, dhb, &kAi, &dhai);
                if (1 - eps * (1 + R) > 1e-6) {
                    EXPECT_LT(rel(kAi, kA), 1e-10);
                }
            }
        }
    }
}

TEST(NTURelations, EdgesOfTheRelations) {
    double dha, dhb, kA;
    // A stream b without flow reaches the other's temperature.
    NTU_HX_GeneralHX_Functions_counterFlowSinglePhase(400, 300, 1000, 4000, 1.0, 0.0, 100, &dha, &dhb);
    EXPECT_LT(rel(dhb, 4000 * 100.0), 1e-9);
    EXPECT_LT(std::fabs(dha), 1e-6);
    // kA 0 and negative: linear continuation.
    NTU_HX_GeneralHX_Functions_counterFlowSinglePhase(400, 300, 1000, 4000, 1.0, 0.5, 0, &dha, &dhb);
    EXPECT_EQ(dha, 0);
    EXPECT_EQ(dhb, 0);
    NTU_HX_GeneralHX_Functions_counterFlowSinglePhase(400, 300, 1000, 4000, 1.0, 0.5, -20, &dha, &dhb);
    EXPECT_DOUBLE_EQ(dhb, -20 * 100 / 0.5);
    EXPECT_DOUBLE_EQ(dha, 20 * 100 / 1.0);
    NTU_HX_GeneralHX_Functions_parallelFlowSinglePhase(400, 300, 1000, 4000, 1.0, 0.5, -20, &dha, &dhb);
    EXPECT_DOUBLE_EQ(dhb, -20 * 100 / 0.5);
    // More than the largest transferable heat: 1e50.
    NTU_HX_GeneralHX_Functions_inverseCounterFlowSinglePhase(400, 300, 1000, 4000, 1.0, 0.5, 4000 * 100.0, &kA, &dha);
    EXPECT_EQ(kA, 1e50);
    NTU_HX_GeneralHX_Functions_inverseParallelFlowSinglePhase(400, 300, 1000, 4000, 1.0, 0.5, 1.01 * 1000 * 100 / 0.5,
                                                              &kA, &dha);
    EXPECT_EQ(kA, 1e50);
}

// The relations at their limits: kA from 0 to 1e30 and each flow from 0 to
// 1e3 kg/s, on counter and parallel flow. Every result is finite, no stream
// leaves beyond the other's inlet temperature, the heat flow is at most the
// textbook maximum (counter flow C_min dT, parallel flow C_min dT / (1 + R))
// and reaches it at kA 1e30, the balance holds where both streams flow, and
// a vanishing stream (a rate of 1e-10 W/K or less) leaves at the other's
// inlet temperature for every kA > 0, the other one unchanged. (Before,
// parallel flow gave a vanishing stream b at 1e-12 kg/s 750 J/kg and at 0
// 50 J/kg instead of c_b dT = 75,000 J/kg.)
TEST(NTURelations, LimitsOfKAAndFlow) {
    const double Ta = 350, Tb = 300, ca = 1000, cb = 1500, dT = Ta - Tb;
    const double kAs[] = {0, 1e-10, 1e-3, 1, 100, 1e4, 1e8, 1e12, 1e30};
    const double flows[] = {0, 1e-14, 1e-12, 1e-10, 1e-6, 1e-3, 1, 1e3};
    for (bool parallel : {false, true}) {
        for (double ma : flows) {
            for (double mb : flows) {
                for (double kA : kAs) {
                    SCOPED_TRACE(::testing::Message() << (parallel ? "parallel" : "counter") << " m_a " << ma
                                                      << " m_b " << mb << " kA " << kA);
                    double dha, dhb;
                    (parallel ? NTU_HX_GeneralHX_Functions_parallelFlowSinglePhase
                              : NTU_HX_GeneralHX_Functions_counterFlowSinglePhase)(Ta, Tb, ca, cb, ma, mb, kA, &dha,
                                                                                   &dhb);
                    ASSERT_TRUE(std::isfinite(dha) && std::isfinite(dhb));
                    // Outlet temperatures between the inlets.
                    EXPECT_GE(dhb, -1e-12 * cb * dT);
                    EXPECT_LE(dhb, cb * dT * (1 + 1e-12));
                    EXPECT_LE(dha, 1e-12 * ca * dT);
                    EXPECT_GE(dha, -ca * dT * (1 + 1e-12));
                    const double Ca = ca * ma, Cb = cb * mb;
                    if (kA == 0) {
                        EXPECT_EQ(dha, 0);
                        EXPECT_EQ(dhb, 0);
                        continue;
                    }
                    if (ma > 0 && mb > 0) {
                        const double Q = mb * dhb, Cmin = std::min(Ca, Cb), R = Cmin / std::max(Ca, Cb);
                        const double Qmax = parallel ? Cmin * dT / (1 + R) : Cmin * dT;
                        EXPECT_LE(Q, Qmax * (1 + 1e-12));
                        EXPECT_NEAR(ma * dha, -Q, 1e-12 * Q + 1e-300);
                        if (kA == 1e30) {
                            EXPECT_NEAR(Q, Qmax, 1e-9 * Qmax);
                        }
                    } else if (ma > 0 || mb > 0) {
                        // The stream without flow takes the other's inlet
                        // temperature, the flowing one keeps its own.
                        EXPECT_NEAR(ma > 0 ? dhb : dha, ma > 0 ? cb * dT : -ca * dT, 1e-9 * cb * dT);
                        EXPECT_EQ(ma > 0 ? dha : dhb, 0);
                    }
                }
            }
        }
    }
    // Continuity towards a vanishing flow b (parallel flow, kA 100): the
    // rows of the issue, 1e-10 and 1e-12 kg/s and none.
    for (double mb : {1e-10, 1e-12, 0.0}) {
        double dha, dhb;
        NTU_HX_GeneralHX_Functions_parallelFlowSinglePhase(Ta, Tb, ca, cb, 1, mb, 100, &dha, &dhb);
        EXPECT_NEAR(dhb, cb * dT, 1e-3) << mb;
    }
}

// ---------------------------------------------------------------- synthetic media

// Gas: h = cp (T - 200 K). VLE: liquid h = cl (T - 250 K) up to the bubble
// point, the two-phase enthalpy linear in T over the glide, vapour
// h = h_dew + cv (T - T_dew); critical pressure pc.
struct Synthetic {
    static inline double cpGas = 1000, cl = 2000, cv = 1000, hvap = 2e5, Tb = 280, glide = 5, pc = 5e6;
    static inline std::atomic<int> queries{0};
    static inline int objects = 0;
    static inline bool failVLE = false;
    // The query that answers failValue: the failAt-th since the counter was
    // set (0: none); enthalpies fail only with a value that is no number.
    // With failReported, that query reports an error as a medium that
    // refuses a state does, and answers -1 (enthalpies too).
    static inline int failAt = 0, asked = 0;
    static inline double failValue = -1;
    static inline bool failReported = false;
    static double answer(double value, bool enthalpy) {
        ++queries;
        if (failAt > 0 && ++asked == failAt && failReported) {
            terrClass_c("SyntheticVLE", "No state of the medium has these inputs.\n");
            return -1;
        }
        if (failAt > 0 && asked == failAt && !(enthalpy && !std::isnan(failValue))) return failValue;
        return value;
    }
    static double hb() { return cl * (Tb - 250); }
    static double hd() { return hb() + hvap; }
    static double Td() { return Tb + glide; }
    static double hOfT(double T) {
        if (T <= Tb) return cl * (T - 250);
        if (T < Td()) return hb() + hvap * (T - Tb) / glide;
        return hd() + cv * (T - Td());
    }
    static double TOfh(double h) {
        if (h <= hb()) return 250 + h / cl;
        if (h < hd()) return Tb + glide * (h - hb()) / hvap;
        return Td() + (h - hd()) / cv;
    }
    static void* create(const char*, int, const double*, int, int, const char*) {
        ++objects;
        return &objects;
    }
    static void* createVLE(const char* name, int, const double*, int, const char*) {
        if (failVLE || std::string(name) == "BROKEN") return nullptr;
        ++objects;
        return &objects;
    }
    static void destroy(void*) { --objects; }
    static NTUMediaFunctions table() {
        return {create,
                destroy,
                createVLE,
                destroy,
                [](const double*, void*) { return answer(pc, false); },
                [](double, const double*, void*) { return answer(hb(), true); },
                [](double, const double*, void*) { return answer(hd(), true); },
                [](double, const double*, void*) { return answer(Tb, false); },
                [](double, const double*, void*) { return answer(Td(), false); },
                [](double, double h, const double*, void*) { return answer(TOfh(h), false); },
                [](double, double T, const double*, void*) { return answer(hOfT(T), true); },
                [](double, double h, const double*, void*) { return answer(200 + h / cpGas, false); },
                [](double, double, const double*, void*) { return answer(cpGas, false); },
                [](double, double T, const double*, void*) { return answer(cpGas * (T - 200), true); },
                [](double, double h, const double*, void*) {
                    return answer(h <= hb() ? cl : h < hd() ? hvap / glide : cv, false);
                }};
    }
};

class NTUSynthetic : public ::testing::Test {
protected:
    void SetUp() override {
        ntuMedia() = Synthetic::table();
        Synthetic::glide = 5;
        Synthetic::failVLE = false;
        Synthetic::failAt = 0;
        Synthetic::failReported = false;
        // A fresh key per test: the name holds the test's name.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        object = static_cast<NTUCache*>(
            Vedur_NTU_createExternalObject(("SYNTHGAS_" + name).c_str(), 0, nullptr, 1, 0, "SYNTHVLE", 0, nullptr, 1,
                                           0, "ntu"));
        ASSERT_NE(object, nullptr);
    }
    void TearDown() override {
        Vedur_NTU_destroyExternalObject(object);
        resetNTUMedia();
    }

    struct Outputs {
        double dhGas, dhVLE, f1, f2;
        int zone;
        double zg[3], zv[3];
        double value;
    };
    Outputs compute(double kA, double phi, double Tg, double mG, double hV, double mV, double pV = 1e6) {
        Outputs o{};
        o.value = Vedur_NTUObjectFunctions_computeGasVLE(nullptr, nullptr, object, kA, phi, 1e5, Synthetic::cpGas * (Tg - 200),
                                                         mG, pV, hV, mV, &o.dhGas, &o.dhVLE, &o.f1, &o.f2, &o.zone,
                                                         &o.zg[0], &o.zg[1], &o.zg[2], &o.zv[0], &o.zv[1], &o.zv[2]);
        return o;
    }
    double counter(double kA, double phi, double Tg, double mG, double hV, double mV, int* zone) {
        double dhg, dhv, f1, f2;
        return Vedur_NTUObjectFunctions_counterFlowGasVLE(nullptr, nullptr, object, kA, phi, 1e5,
                                                          Synthetic::cpGas * (Tg - 200), mG, 1e6, hV, mV, &dhg, &dhv,
                                                          &f1, &f2, zone);
    }

    NTUCache* object = nullptr;
};

struct ZoneCase {
    const char* name;
    int code;
    double kA, Tg, mG, hV, mV, pV;
};

// Liquid inlet at 270 K, two-phase inlet at quality 0.3, vapour inlet at 320 K.
const double kLiquidIn = Synthetic::cl * 20, kTwoPhaseIn = Synthetic::cl * 30 + 0.3 * 2e5,
             kVapourIn = Synthetic::cl * 30 + 2e5 + Synthetic::cv * 35;

const ZoneCase kZoneCases[] = {
    {"liquid stays liquid", 1, 200, 276, 1.0, kLiquidIn, 0.05, 1e6},
    {"liquid to two-phase", 2, 150, 350, 1.0, kLiquidIn, 0.05, 1e6},
    {"liquid to vapour", 3, 2000, 400, 1.0, kLiquidIn, 0.05, 1e6},
    {"two-phase to liquid", 4, 2000, 230, 1.0, kTwoPhaseIn, 0.05, 1e6},
    {"two-phase stays", 5, 50, 350, 1.0, kTwoPhaseIn, 0.05, 1e6},
    {"two-phase to vapour", 6, 2000, 400, 1.0, kTwoPhaseIn, 0.05, 1e6},
    {"vapour stays", 7, 100, 400, 1.0, kVapourIn, 0.05, 1e6},
    {"vapour to two-phase", 8, 100, 250, 1.0, kVapourIn, 0.05, 1e6},
    {"vapour to liquid", 9, 3000, 230, 1.0, kVapourIn, 0.05, 1e6},
    {"supercritical", 10, 500, 400, 1.0, kLiquidIn, 0.05, 6e6},
};

TEST_F(NTUSynthetic, EveryZoneCodeAndTheSplitPutsTheBoundariesOnThePhaseChanges) {
    const double hb = Synthetic::hb(), hd = Synthetic::hd(), tol = 1e-6 * (hd - hb);
    for (bool parallel : {false, true}) {
        for (const ZoneCase& c : kZoneCases) {
            SCOPED_TRACE(std::string(c.name) + (parallel ? " parallel" : " counter"));
            const double mG = parallel ? c.mG : -c.mG;
            const Outputs o = compute(c.kA, 0.5, c.Tg, mG, c.hV, c.mV, c.pV);
            ASSERT_EQ(o.zone, c.code);
            const bool single = c.code == 1 || c.code == 5 || c.code == 7 || c.code == 10;
            if (single) {
                EXPECT_EQ(o.value, 0);
                EXPECT_EQ(o.f1, 1);
                EXPECT_EQ(o.f2, 0);
                EXPECT_EQ(o.zg[1], 0);
                EXPECT_EQ(o.zv[2], 0);
            } else {
                EXPECT_NE(o.value, -1e300);
                EXPECT_GT(object->iterations, 0);
                // Zone 1 ends at the phase boundary it reaches.
                const bool toBubble = c.code == 2 || c.code == 3 || c.code == 4;
                EXPECT_NEAR(c.hV + o.zv[0], toBubble ? hb : hd, tol);
                if (c.code == 3 || c.code == 9) {
                    EXPECT_NEAR(c.hV + o.zv[0] + o.zv[1], c.code == 3 ? hd : hb, tol);
                }
                if (parallel) {
                    EXPECT_NEAR(object->kAFraction, o.f1, 1e-6);
                }
            }
            // Energy balance of the whole exchanger.
            EXPECT_NEAR(c.mG * o.dhGas + c.mV * o.dhVLE, 0, 1e-9 * c.mV * std::fabs(o.dhVLE) + 1e-9);
            EXPECT_NEAR(o.dhVLE, o.zv[0] + o.zv[1] + o.zv[2], 1e-9 * std::fabs(o.dhVLE));
        }
    }
}

TEST_F(NTUSynthetic, ResidualsOfTheTwoArrangements) {
    const ZoneCase& c = kZoneCases[1];  // liquid to two-phase
    int zone = 0;
    for (double phi : {0.2, 0.7}) {
        double dhg, dhv, f1, f2;
        const double r = Vedur_NTUObjectFunctions_parallelFlowGasVLE(nullptr, nullptr, object, c.kA, phi, 1e5,
                                                                     1000 * (c.Tg - 200), c.mG, 1e6, c.hV, c.mV, &dhg,
                                                                     &dhv, &f1, &f2, &zone);
        EXPECT_NEAR(r, f1 - phi, 1e-15);
        EXPECT_EQ(zone, 2);
        // Counter flow: the residual of code 2 is (h_b - h_v) minus the
        // liquid zone's change, the liquid zone taking kA phi.
        const double rc = counter(c.kA, phi, c.Tg, c.mG, c.hV, c.mV, &zone);
        EXPECT_NEAR(rc, (Synthetic::hb() - c.hV) - object->dhVLEZone[0], 1e-9);
        EXPECT_EQ(object->kAFractionZone1, phi);
    }
    // The flow directions choose the arrangement.
    double a[5], b[5];
    int za, zb;
    Vedur_NTUObjectFunctions_combinedGasVLE(nullptr, nullptr, object, c.kA, 0.4, 1e5, 1000 * (c.Tg - 200), -c.mG, 1e6,
                                            c.hV, c.mV, &a[0], &a[1], &a[2], &a[3], &za);
    counter(c.kA, 0.4, c.Tg, c.mG, c.hV, c.mV, &zb);
    b[0] = object->dhGas;
    EXPECT_EQ(a[0], b[0]);
    Vedur_NTUObjectFunctions_combinedGasVLE(nullptr, nullptr, object, c.kA, 0.4, 1e5, 1000 * (c.Tg - 200), 0, 1e6,
                                            c.hV, c.mV, &a[0], &a[1], &a[2], &a[3], &za);
    Vedur_NTUObjectFunctions_parallelFlowGasVLE(nullptr, nullptr, object, c.kA, 0.4, 1e5, 1000 * (c.Tg - 200), 0, 1e6,
                                                c.hV, c.mV, &b[0], &b[1], &b[2], &b[3], &zb);
    EXPECT_EQ(a[1], b[1]);
    // A negative flow given to one arrangement directly.
    EXPECT_EQ(counter(c.kA, 0.4, c.Tg, -1, c.hV, c.mV, &zb), -1e20);
}

// Every zone case at kA from 0 to 1e30 and flows from 0 to 1e3 kg/s, in
// counter flow, parallel flow and with a zero gas flow of either sign: the
// split search finds its split, no stream leaves beyond the other's inlet
// temperature, the energy balance holds, the heat flow is at most what the
// smaller side can take, and in counter flow at kA 1e30 a VLE stream of
// smaller capacity leaves at the gas inlet temperature. Without VLE flow the
// VLE leaves at the gas inlet temperature whatever the zones, the gas
// unchanged. (Before, a counter-flow search at kA 1e9 and beyond resolved
// the first zone's share only to 6e-8 of kA and left the VLE colder than
// the gas inlet; a zero VLE flow in parallel flow changed the VLE by
// 1e-8 of its limit.)
TEST_F(NTUSynthetic, SecondLawAtAnyKAAndFlow) {
    const double kAs[] = {0, 1e-3, 1, 100, 1e4, 1e8, 1e12, 1e30};
    const double vleFlows[] = {0, 1e-12, 1e-6, 0.05, 1e3};
    const double gasFlows[] = {0, 1e-12, 1.0, 1e3};
    int searched = 0;
    for (const ZoneCase& c : kZoneCases) {
        for (int arrangement = 0; arrangement < 3; ++arrangement) {
            for (double mV : vleFlows) {
                for (double mG0 : gasFlows) {
                    for (double kA : kAs) {
                        // 0 counter flow, 1 parallel flow, 2 counter flow with
                        // the gas flow's sign on a zero.
                        const double mG = arrangement == 1 ? mG0 : -mG0;
                        if (arrangement == 2 && mG0 != 0) continue;
                        SCOPED_TRACE(::testing::Message() << c.name << ", arrangement " << arrangement << ", m_V "
                                                          << mV << ", m_G " << mG << ", kA " << kA);
                        const Outputs o = compute(kA, 0.5, c.Tg, mG, c.hV, mV, c.pV);
                        ASSERT_NE(o.value, -1e300);
                        searched += object->iterations > 0;
                        const double Tv = Synthetic::TOfh(c.hV);
                        // (Within the split search's tolerance, 6e-8 of a share.)
                        const double lo = std::min(Tv, c.Tg) - 1e-5, hi = std::max(Tv, c.Tg) + 1e-5;
                        const double TvOut = Synthetic::TOfh(c.hV + o.dhVLE), TgOut = c.Tg + o.dhGas / Synthetic::cpGas;
                        EXPECT_GE(TvOut, lo);
                        EXPECT_LE(TvOut, hi);
                        EXPECT_GE(TgOut, lo);
                        EXPECT_LE(TgOut, hi);
                        const double Qv = mV * o.dhVLE, Qg = std::fabs(mG) * o.dhGas;
                        EXPECT_LE(std::fabs(Qv + Qg), 1e-9 * std::max(std::fabs(Qv), 1.0));
                        const double QmaxV = mV * std::fabs(Synthetic::hOfT(c.Tg) - c.hV);
                        const double QmaxG = std::fabs(mG) * Synthetic::cpGas * std::fabs(Tv - c.Tg);
                        EXPECT_LE(std::fabs(Qv), std::min(QmaxV, QmaxG) * (1 + 1e-7) + 1e-9);
                        if (kA > 0 && mV == 0) {
                            EXPECT_NEAR(TvOut, c.Tg, 1e-9);
                        }
                        if (kA == 1e30 && arrangement != 1 && mV > 0 && QmaxV < 0.5 * QmaxG && c.code != 10) {
                            EXPECT_NEAR(TvOut, c.Tg, 1e-5);
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(searched, 50);
}

TEST_F(NTUSynthetic, LimiterOfTheCondensingTwoPhaseZone) {
    // Code 4 far from its split: the stored zone-1 change approaches 1.5 D.
    const double D = kTwoPhaseIn - Synthetic::hb();
    int zone = 0;
    const double r = counter(5000, 1.0, 200, 1.0, kTwoPhaseIn, 0.05, &zone);
    ASSERT_EQ(zone, 4);
    const double x = -object->dhVLEZone[0];
    EXPECT_GT(x, 1.2 * D);
    EXPECT_LE(x, 1.5 * D);
    // The residual uses the change before limiting.
    EXPECT_LT(r, -(0.5 * D));
}

TEST_F(NTUSynthetic, UnchangedInputsCostNoQueryAndFailuresAreMarked) {
    const ZoneCase& c = kZoneCases[2];
    const Outputs first = compute(c.kA, 0.3, c.Tg, -c.mG, c.hV, c.mV);
    const int queries = Synthetic::queries;
    const Outputs again = compute(c.kA, 0.9, c.Tg, -c.mG, c.hV, c.mV);
    EXPECT_EQ(Synthetic::queries, queries);
    EXPECT_EQ(again.value, first.value);
    EXPECT_EQ(again.dhVLE, first.dhVLE);
    // An input that is not a number is refused at the entry: -1e300, one
    // message, and the object is left as it was.
    const int iterations = object->iterations;
    zelmo_test::MessageCapture refusal;
    const Outputs nan = compute(c.kA, 0.3, std::nan(""), -c.mG, c.hV, c.mV);
    EXPECT_EQ(nan.value, -1e300);
    EXPECT_EQ(nan.dhVLE, -1);
    EXPECT_EQ(refusal.count("is not possible"), 1);
    EXPECT_EQ(object->iterations, iterations);
    // A call that fails fails again with unchanged inputs, with its message
    // again and without a query.
    Synthetic::failAt = 4;
    Synthetic::asked = 0;
    refusal.clear();
    EXPECT_EQ(compute(c.kA + 1, 0.3, c.Tg, -c.mG, c.hV, c.mV).value, -1e300);
    const int queriesOfFailure = Synthetic::queries;
    const Outputs failedAgain = compute(c.kA + 1, 0.6, c.Tg, -c.mG, c.hV, c.mV);
    EXPECT_EQ(failedAgain.value, -1e300);
    EXPECT_EQ(failedAgain.dhGas, -1);
    EXPECT_EQ(failedAgain.zone, -1);
    EXPECT_EQ(Synthetic::queries, queriesOfFailure);
    EXPECT_EQ(refusal.count("The heat exchanger is not computed"), 2);
}

// The split search gives the answer of a fresh object after the other
// evaluations of the same inputs (which leave their own residual and
// outputs in the object) and after the search of another state.
TEST_F(NTUSynthetic, SplitSearchAfterOtherEvaluationsAnswersAsOnAFreshObject) {
    const auto same = [](const Outputs& a, const Outputs& b) {
        EXPECT_EQ(a.value, b.value);
        EXPECT_EQ(a.dhGas, b.dhGas);
        EXPECT_EQ(a.dhVLE, b.dhVLE);
        EXPECT_EQ(a.f1, b.f1);
        EXPECT_EQ(a.f2, b.f2);
        EXPECT_EQ(a.zone, b.zone);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(a.zg[k], b.zg[k]);
            EXPECT_EQ(a.zv[k], b.zv[k]);
        }
    };
    NTUCache* shared = object;
    for (const ZoneCase& c : kZoneCases) {
        SCOPED_TRACE(c.name);
        object = static_cast<NTUCache*>(Vedur_NTU_createExternalObject(
            "SYNTHGAS_SplitSearchFresh", 0, nullptr, 1, 0, "SYNTHVLE", 0, nullptr, 1, 0, "fresh"));
        ASSERT_NE(object, nullptr);
        const Outputs fresh = compute(c.kA, 0.5, c.Tg, -c.mG, c.hV, c.mV, c.pV);
        Vedur_NTU_destroyExternalObject(object);
        object = shared;
        // The single-zone states answer 0, the others a split residual.
        const bool single = c.code == 1 || c.code == 5 || c.code == 7 || c.code == 10;
        EXPECT_EQ(fresh.value == 0, single);
        same(compute(c.kA, 0.5, c.Tg, -c.mG, c.hV, c.mV, c.pV), fresh);
        int zone = 0;
        counter(c.kA, 0.5, c.Tg, c.mG, c.hV, c.mV, &zone);
        same(compute(c.kA, 0.5, c.Tg, -c.mG, c.hV, c.mV, c.pV), fresh);
        double dhg, dhv, f1, f2;
        Vedur_NTUObjectFunctions_combinedGasVLE(nullptr, nullptr, object, c.kA, 0.2, 1e5,
                                                Synthetic::cpGas * (c.Tg - 200), c.mG, c.pV, c.hV, c.mV, &dhg, &dhv,
                                                &f1, &f2, &zone);
        same(compute(c.kA, 0.5, c.Tg, -c.mG, c.hV, c.mV, c.pV), fresh);
    }
    // The search of another state in between.
    const ZoneCase& a = kZoneCases[2];
    const ZoneCase& b = kZoneCases[7];
    const Outputs first = compute(a.kA, 0.5, a.Tg, -a.mG, a.hV, a.mV, a.pV);
    compute(b.kA, 0.5, b.Tg, -b.mG, b.hV, b.mV, b.pV);
    same(compute(a.kA, 0.5, a.Tg, -a.mG, a.hV, a.mV, a.pV), first);
}

// A medium query that fails (a temperature, heat capacity or critical
// pressure of -1 or NaN, an enthalpy of NaN, or any query that reports an
// error and answers -1, which an enthalpy could be), each in turn, in every
// evaluation of a three-zone state: the evaluation returns -1e300, writes -1
// to every output and reports once, naming the medium and the query; a gas
// enthalpy that is no number likewise. (Before, a refused enthalpy of -1
// was computed with as a value.)
TEST_F(NTUSynthetic, FailingMediumQueriesGiveTheFailureMarker) {
    zelmo_test::MessageCapture capture;
    const ZoneCase& c = kZoneCases[2];  // liquid to vapour: three zones
    // The queries of one evaluation.
    Synthetic::failAt = 1 << 30;
    Synthetic::asked = 0;
    int zone = 0;
    counter(c.kA, 0.5, c.Tg, c.mG, c.hV, c.mV, &zone);
    ASSERT_EQ(zone, 3);
    const int perEvaluation = Synthetic::asked;
    ASSERT_GT(perEvaluation, 10);  // the later zones query the gas again
    for (double failValue : {-1.0, std::nan(""), 0.0}) {
        for (int k = 1; k <= perEvaluation; ++k) {
            for (int arrangement = 0; arrangement < 3; ++arrangement) {
                SCOPED_TRACE(::testing::Message() << "value " << failValue << ", query " << k << ", arrangement "
                                                  << arrangement);
                Synthetic::failReported = failValue == 0;  // 0: reported, and -1
                Synthetic::failValue = failValue;
                Synthetic::failAt = k;
                Synthetic::asked = 0;
                capture.clear();
                double out[10];
                int z = 7;
                double value;
                const double hG = Synthetic::cpGas * (c.Tg - 200);
                if (arrangement == 0)
                    value = Vedur_NTUObjectFunctions_counterFlowGasVLE(nullptr, nullptr, object, c.kA, 0.5, 1e5, hG,
                                                                       c.mG, 1e6, c.hV, c.mV, &out[0], &out[1],
                                                                       &out[2], &out[3], &z);
                else if (arrangement == 1)
                    value = Vedur_NTUObjectFunctions_parallelFlowGasVLE(nullptr, nullptr, object, c.kA, 0.5, 1e5, hG,
                                                                        c.mG, 1e6, c.hV, c.mV, &out[0], &out[1],
                                                                        &out[2], &out[3], &z);
                else
                    value = Vedur_NTUObjectFunctions_computeGasVLE(nullptr, nullptr, object, c.kA + k, 0.5, 1e5, hG,
                                                                   -c.mG, 1e6, c.hV, c.mV, &out[0], &out[1], &out[2],
                                                                   &out[3], &z, &out[4], &out[5], &out[6], &out[7],
                                                                   &out[8], &out[9]);
                if (Synthetic::asked < k) continue;  // this arrangement asks fewer
                const bool enthalpyAnswered = capture.count("is not computed") == 0 && value != -1e300;
                if (enthalpyAnswered) {
                    // An enthalpy of -1 without a message is a possible
                    // value: computed as usual.
                    EXPECT_EQ(failValue, -1.0);
                    continue;
                }
                EXPECT_EQ(value, -1e300);
                EXPECT_EQ(capture.count("The heat exchanger is not computed"), 1);
                EXPECT_EQ(capture.count("medium SYNTH"), 1);
                EXPECT_EQ(capture.count("No state of the medium"), failValue == 0 ? 1 : 0);
                EXPECT_EQ(z, -1);
                for (int i = 0; i < (arrangement == 2 ? 10 : 4); ++i) EXPECT_EQ(out[i], -1) << i;
            }
        }
    }
    Synthetic::failAt = 0;
    Synthetic::failReported = false;
    // A gas enthalpy that is no number is refused at the entry.
    capture.clear();
    double out[4];
    int z = 0;
    EXPECT_EQ(Vedur_NTUObjectFunctions_counterFlowGasVLE(nullptr, nullptr, object, c.kA, 0.5, 1e5, std::nan(""), c.mG,
                                                         1e6, c.hV, c.mV, &out[0], &out[1], &out[2], &out[3], &z),
              -1e300);
    EXPECT_EQ(capture.count("The input hGas = nan is not possible"), 1);
    EXPECT_EQ(out[0], -1);
}

// ---------------------------------------------------------------- objects and the table

TEST_F(NTUSynthetic, ObjectsShareModelsByKey) {
    void* a = Vedur_NTU_createExternalObject("SHAREDGAS", 0, nullptr, 1, 0, "SYNTHVLE", 0, nullptr, 1, 0, "a");
    const double xi[] = {0.3};
    void* b = Vedur_NTU_createExternalObject("SHAREDGAS", 0, xi, 1, 0, "SYNTHVLE", 0, nullptr, 1, 0, "b");
    void* c = Vedur_NTU_createExternalObject("SHAREDGAS", 0, nullptr, 1, 2, "SYNTHVLE", 0, nullptr, 1, 0, "c");
    ASSERT_TRUE(a && b && c);
    auto* A = static_cast<NTUCache*>(a);
    auto* B = static_cast<NTUCache*>(b);
    auto* C = static_cast<NTUCache*>(c);
    EXPECT_EQ(B->id, A->id + 1);
    EXPECT_EQ(A->model, B->model);
    EXPECT_NE(A->model, C->model);  // another condensing component
    for (void* o : {a, b, c}) Vedur_NTU_destroyExternalObject(o);
}

TEST_F(NTUSynthetic, RefusalsAndMessages) {
    zelmo_test::MessageCapture capture;
    EXPECT_EQ(Vedur_NTU_createExternalObject(nullptr, 0, nullptr, 1, 0, nullptr, 0, nullptr, 1, 0, "x"), nullptr);
    EXPECT_TRUE(capture.contains("The name -string- of medium A is empty!"));
    EXPECT_FALSE(capture.contains("medium B"));
    capture.clear();
    EXPECT_EQ(Vedur_NTU_createExternalObject("G", 0, nullptr, 1, 0, nullptr, 0, nullptr, 1, 0, "x"), nullptr);
    EXPECT_TRUE(capture.contains("The name -string- of medium B is empty!"));
    capture.clear();
    EXPECT_EQ(Vedur_NTU_createExternalObject("G", 0, nullptr, 22, 0, "V", 0, nullptr, 1, 0, "x"), nullptr);
    EXPECT_TRUE(capture.contains("The number of components of an NTU medium is limited to 21."));
    // A medium that cannot be created: nothing registered, nothing left.
    capture.clear();
    const int objects = Synthetic::objects;
    EXPECT_EQ(Vedur_NTU_createExternalObject("G", 0, nullptr, 1, 0, "BROKEN", 0, nullptr, 1, 0, "x"), nullptr);
    EXPECT_TRUE(capture.contains("The NTU solver cannot be created!"));
    EXPECT_EQ(Synthetic::objects, objects);
    // A full table refuses new keys; known keys still work.
    setNTUMapCapacity(0);
    capture.clear();
    EXPECT_EQ(Vedur_NTU_createExternalObject("NEWGAS", 0, nullptr, 1, 0, "SYNTHVLE", 0, nullptr, 1, 0, "x"), nullptr);
    EXPECT_TRUE(capture.contains("The maximum number of NTU model instances is reached."));
    void* known = Vedur_NTU_createExternalObject(("SYNTHGAS_" + std::string("RefusalsAndMessages")).c_str(), 0,
                                                 nullptr, 1, 0, "SYNTHVLE", 0, nullptr, 1, 0, "x");
    EXPECT_NE(known, nullptr);
    Vedur_NTU_destroyExternalObject(known);
    setNTUMapCapacity(65535);
    // The validity test and null objects.
    EXPECT_EQ(Vedur_NTU_isValid(nullptr, 0, nullptr), 0);
    EXPECT_EQ(Vedur_NTU_isValid("SYNTHVLE", 3, object), 0);
    capture.clear();
    Vedur_NTU_destroyExternalObject(nullptr);
    EXPECT_TRUE(capture.contains("ntuPointer = 0."));
    double out[10];
    int zone = 7;
    EXPECT_EQ(Vedur_NTUObjectFunctions_computeGasVLE(nullptr, nullptr, nullptr, 1, 0.5, 1e5, 1e5, 1, 1e6, 1e5, 1,
                                                     &out[0], &out[1], &out[2], &out[3], &zone, &out[4], &out[5],
                                                     &out[6], &out[7], &out[8], &out[9]),
              -1e300);
    for (double v : out) EXPECT_EQ(v, -1);
    EXPECT_EQ(zone, -1);
    for (auto f : {Vedur_NTUObjectFunctions_counterFlowGasVLE, Vedur_NTUObjectFunctions_parallelFlowGasVLE,
                   Vedur_NTUObjectFunctions_combinedGasVLE}) {
        zone = 7;
        EXPECT_EQ(f(nullptr, nullptr, nullptr, 1, 0.5, 1e5, 1e5, 1, 1e6, 1e5, 1, &out[0], &out[1], &out[2], &out[3],
                    &zone),
                  -1e300);
        EXPECT_EQ(zone, -1);
    }
}

// ---------------------------------------------------------------- real media

class NTUReal : public ::testing::Test {
protected:
    void SetUp() override { resetNTUMedia(); }
    void TearDown() override {
        for (auto& e : objects_) {
            Vedur_NTU_destroyExternalObject(e.ntu);
            Vedur_Gas_destroyExternalObject(e.gas);
            Vedur_VLEFluid_destroyExternalObject(e.vle);
        }
    }

    // An exchange of air (the gas) at pG, TG, mG with a VLE medium at pV,
    // hV, mV, on an NTU object of the pair and objects of their own for
    // the temperatures.
    struct Row {
        const char* gas;
        const char* vle;
        double pG, TG, mG, pV, hV, mV, kA;
    };
    struct Objects {
        std::string gasName, vleName;
        void *ntu, *gas, *vle;
    };
    Objects& objects(const Row& r) {
        for (Objects& e : objects_)
            if (e.gasName == r.gas && e.vleName == r.vle) return e;
        objects_.push_back({r.gas, r.vle,
                            Vedur_NTU_createExternalObject(r.gas, 0, nullptr, 1, 0, r.vle, 0, nullptr, 1, 0, "hx"),
                            Vedur_Gas_createExternalObject(r.gas, 0, nullptr, 1, 0, "gas"),
                            Vedur_VLEFluid_createExternalObject(r.vle, 0, nullptr, 1, "vle")});
        return objects_.back();
    }
    ntu_check::Exchange exchange(const Row& r) {
        const double hG = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(r.pG, r.TG, nullptr, objects(r).gas);
        return {r.kA, 0.5, r.pG, hG, r.mG, r.pV, r.hV, r.mV};
    }
    ntu_check::Outcome run(const Row& r, const ntu_check::Exchange& e) {
        Objects& o = objects(r);
        EXPECT_TRUE(o.ntu && o.gas && o.vle);
        return ntu_check::compute(o.ntu, o.gas, o.vle, e, capture_);
    }

    zelmo_test::MessageCapture capture_;
    std::vector<Objects> objects_;
};

// The rows of the faults found with random calls, each in both
// arrangements where it was found in one: the call fails with one message
// that names the medium, or its heat flows agree and its outlets lie within
// what the arrangement allows. Before: real-time sets whose liquid next to
// the bubble line is hotter than their bubble temperature gave the VLE a
// change of -175 kJ/kg with no gas change (R134A leaving at 188.9 K,
// R1234YF with an outlet of -1 K, R410A at 178.8 K); a refused h(p, T_gas)
// of the R134A set was taken as -1 J/kg (Q_VLE -575 kW against Q_gas 0);
// parallel flow left the colder stream 6-7 K hotter than the other
// (R134A, R410APPF, the R1234YF set); counter flow at kA 1e30 gave 1216.7 W
// against 933.1 W.
TEST_F(NTUReal, IssueRowsFailWithOneMessageOrBalanceWithinTheInletTemperatures) {
    const char* air = "VEDUR.SIMPLEDRYAIR";
    const Row rows[] = {
        {air, "RUVEZOV.R134A", 1e5, 371.3654, 0.000456, 1287488, 270180, 0.370, 1e3},
        {air, "RUVEZOV.R134A", 1e5, 371.3654, 0.000456, 1287488, 270180, 0.370, 1e30},
        {air, "RUVEZOV.R134A", 1e5, 346.7332, 1000, 2292171, 154446, 3.723, 1e3},
        {air, "RUVEZOV.R1234YF", 1e5, 383.45, 0.000456, 1652928, 286199, 0.370, 1e3},
        {air, "RUVEZOV.R410A", 1e5, 275, 0.000456, 118168, 130683, 0.370, 1e3},
        {air, "VEDUR.R134A", 1e5, 371.3654, 0.000456, 1287488, 270180, 0.370, 1e3},
        {air, "VEDUR.R134A", 1e5, 389.63, 1e-12, 3.20e6, 163714, 1e-12, 1e12},
        {air, "VEDUR.R410APPF", 1e5, 389.63, 1e-12, 3.87e6, 159843.86, 1e-12, 1e12},
        {air, "RUVEZOV.R1234YF", 1e5, 389.63, 1e-12, 2.67e6, 165543.16, 1e-12, 1e12},
        {air, "VEDUR.R134A", 1e5, 397.94, 0.00879, 177063, 366502, 0.0261, 1e30},
    };
    for (const Row& row : rows) {
        for (double sign : {1.0, -1.0}) {
            SCOPED_TRACE(::testing::Message() << row.vle << " at " << row.pV << " Pa, " << row.hV << " J/kg, kA "
                                              << row.kA << (sign > 0 ? ", parallel" : ", counter") << " flow");
            ntu_check::Exchange e = exchange(row);
            e.mG *= sign;
            const ntu_check::Outcome o = run(row, e);
            EXPECT_EQ(ntu_check::problem(e, o), "");
            if (o.value == -1e300) {
                EXPECT_NE(o.error.find(row.vle), std::string::npos) << o.error;
                EXPECT_EQ(o.dhV, -1);
                EXPECT_EQ(o.zone, -1);
            }
            // The Helmholtz fluids solve every row.
            if (std::string(row.vle).rfind("VEDUR.", 0) == 0) {
                EXPECT_NE(o.value, -1e300) << o.error;
            }
        }
    }
}

// A refused query of a medium whose messages are silenced (its own
// VERBOSELEVEL=0, or the process's debug level 0) fails the call as at the
// default level: the refusal's -1 is never taken as an enthalpy. (Before,
// the silenced refusal went unseen and the -1 was used as the enthalpy at
// the gas temperature: the call failed later, or not at all, on what it
// made of it.)
TEST_F(NTUReal, SilencedMediumRefusalStillFailsTheCall) {
    struct Case {
        const char* vle;
        int debugLevel;
        bool messageShown;  // the call's one error reaches the sinks
    };
    const Case cases[] = {
        {"RUVEZOV.R134A", 11, true},
        {"RUVEZOV.R134A(VERBOSELEVEL=0)", 11, true},
        {"RUVEZOV.R134A", 0, false},
        {"RUVEZOV.R134A(VERBOSELEVEL=0)", 0, false},
    };
    for (const Case& c : cases) {
        for (double sign : {1.0, -1.0}) {
            SCOPED_TRACE(::testing::Message() << c.vle << ", debug level " << c.debugLevel
                                              << (sign > 0 ? ", parallel" : ", counter") << " flow");
            // Air at 800 K, beyond the set's range at the R134A's pressure
            // (at 346.7332 K, the air of the rows above, the set has a liquid
            // state since its bubble line lies where its curves reach the
            // bubble temperature).
            const Row row{"VEDUR.SIMPLEDRYAIR", c.vle, 1e5, 800, 1000, 2292171, 154446, 3.723, 1e3};
            ntu_check::Exchange e = exchange(row);
            e.mG *= sign;
            Gb_set_debug_level(c.debugLevel);
            ntu_check::Outcome o = run(row, e);
            Gb_set_debug_level(11);
            EXPECT_EQ(o.value, -1e300);
            EXPECT_EQ(o.dhV, -1);
            EXPECT_EQ(o.dhG, -1);
            EXPECT_EQ(o.zone, -1);
            EXPECT_EQ(o.errors, c.messageShown ? 1 : 0) << o.error;
            if (c.messageShown) {
                // The NTU object's own instance and function, as every object's message.
                EXPECT_EQ(o.error.rfind("Vedur-Error(hx, Vedur_NTUObjectFunctions_computeGasVLE, mediumPointerID=", 0),
                          0u)
                    << o.error;
                EXPECT_NE(o.error.find(std::string("The VLE medium ") + c.vle +
                                       " gives no specific enthalpy at p = 2292171 Pa, T = 800 K. No state of "
                                       "the data set has"),
                          std::string::npos)
                    << o.error;
            }
        }
    }
}

// The largest heat flow of counter flow, with the gas heating the VLE: the
// VLE up to the gas inlet temperature, the gas down to the VLE inlet
// temperature, or where the VLE reaches a phase boundary (bubble or dew
// point) the gas has come down to that boundary's temperature (a pinch).
double counterFlowLimit(void* gas, void* vle, const ntu_check::Exchange& e, double TG, double TV) {
    const double mG = std::fabs(e.mG), mV = std::fabs(e.mV);
    const auto hGas = [&](double T) { return Vedur_GasObjectFunctions_specificEnthalpy_pTxi(e.pG, T, nullptr, gas); };
    const double hVG = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(e.pV, TG, nullptr, vle);
    double Q = std::min(mV * (hVG - e.hV), mG * (e.hG - hGas(TV)));
    const double boundaries[2][2] = {
        {Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(e.pV, nullptr, vle),
         Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(e.pV, nullptr, vle)},
        {Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(e.pV, nullptr, vle),
         Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(e.pV, nullptr, vle)}};
    for (const auto& b : boundaries)
        if (b[0] > e.hV && b[0] < hVG) Q = std::min(Q, mV * (b[0] - e.hV) + mG * (e.hG - hGas(b[1])));
    return Q;
}

// The mixed temperature of two streams: where the gas gives what the VLE
// takes, found by bisection on the media's own h(p, T).
double mixedTemperature(void* gas, void* vle, const ntu_check::Exchange& e, double TG, double TV) {
    const auto surplus = [&](double T) {
        return std::fabs(e.mG) * (Vedur_GasObjectFunctions_specificEnthalpy_pTxi(e.pG, T, nullptr, gas) - e.hG) +
               std::fabs(e.mV) * (Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(e.pV, T, nullptr, vle) - e.hV);
    };
    double lo = std::min(TG, TV), hi = std::max(TG, TV);
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (surplus(mid) > 0) == (surplus(hi) > 0) ? hi = mid : lo = mid;
    }
    return 0.5 * (lo + hi);
}

// At kA 1e30 the arrangement's limit, with air of constant cp and of cp
// rising with T heating R134A vapour, two-phase and liquid (with a smaller
// or a larger capacity rate than the air's): in counter flow the largest
// heat flow of the two streams' own enthalpies (1e-6 of it), in parallel
// flow both streams at their mixed temperature (1e-3 K). (Before, counter
// flow cooled the air of rising cp to 298.597 K against R134A vapour
// entering at 300 K, and parallel flow left the streams 0.015-0.02 K
// crossed.)
TEST_F(NTUReal, LargeKAGivesTheLimitOfTheArrangement) {
    const double hVapour = 426126.778697;  // R134A at 1e5 Pa and 300 K
    const double hTwoPhase = 270180, hLiquid = 163714;
    const Row rows[] = {
        {"VEDUR.DRYAIR", "VEDUR.R134A", 1e5, 450, 0.001, 1e5, hVapour, 1, 1e30},
        {"VEDUR.DRYAIR", "VEDUR.R134A", 1e5, 450, 1, 1e5, hVapour, 0.001, 1e30},
        {"VEDUR.SIMPLEDRYAIR", "VEDUR.R134A", 1e5, 450, 0.001, 1e5, hVapour, 1, 1e30},
        {"VEDUR.DRYAIR", "VEDUR.R134A", 1e5, 371.3654, 0.000456, 1287488, hTwoPhase, 0.37, 1e30},
        {"VEDUR.DRYAIR", "VEDUR.R134A", 1e5, 389.63, 0.02, 3.20e6, hLiquid, 0.01, 1e30},
        {"VEDUR.DRYAIR", "VEDUR.R134A", 1e5, 389.63, 0.02, 3.20e6, hLiquid, 0.001, 1e30},
    };
    for (const Row& row : rows) {
        for (bool counter : {true, false}) {
            SCOPED_TRACE(::testing::Message() << row.gas << " at " << row.TG << " K, " << row.mG << " kg/s; "
                                              << row.vle << " " << row.hV << " J/kg, " << row.mV << " kg/s, "
                                              << (counter ? "counter" : "parallel"));
            ntu_check::Exchange e = exchange(row);
            if (counter) e.mV = -e.mV;
            const ntu_check::Outcome o = run(row, e);
            ASSERT_NE(o.value, -1e300) << o.error;
            EXPECT_EQ(ntu_check::problem(e, o), "");
            const Objects& objs = objects(row);
            if (counter) {
                const double Q = std::fabs(e.mV) * o.dhV, limit = counterFlowLimit(objs.gas, objs.vle, e, o.TG, o.TV);
                EXPECT_NEAR(Q, limit, 1e-6 * limit);
            } else {
                const double Tmix = mixedTemperature(objs.gas, objs.vle, e, o.TG, o.TV);
                EXPECT_NEAR(o.TGout, Tmix, 1e-3);
                EXPECT_NEAR(o.TVout, Tmix, 1e-3);
            }
        }
    }
}

// A flow of 0 (either sign), subnormal or 1e-300 kg/s, in either direction,
// gives the same limit at any kA: the stream without flow leaves at the
// other's inlet temperature, the other unchanged. (Before, a VLE flow of
// -1e-300 or 1e-320 kg/s left the VLE unchanged where 0 took it to the gas
// inlet temperature.)
TEST_F(NTUReal, VanishingFlowsGiveTheLimit) {
    const Row base{"VEDUR.SIMPLEDRYAIR", "VEDUR.R134A", 1e5, 300, 0.5, 177063, 366502, 0.05, 0};
    for (bool vleVanishes : {true, false}) {
        for (double m : {0.0, -0.0, 1e-320, -1e-320, 1e-300, -1e-300}) {
            for (double other : {0.5, -0.5}) {
                for (double kA : {1.0, 1e12, 1e30}) {
                    Row row = base;
                    row.kA = kA;
                    (vleVanishes ? row.mV : row.mG) = m;
                    (vleVanishes ? row.mG : row.mV) = other;
                    SCOPED_TRACE(::testing::Message() << (vleVanishes ? "VLE" : "gas") << " flow " << m
                                                      << ", other " << other << ", kA " << kA);
                    const ntu_check::Exchange e = exchange(row);
                    const ntu_check::Outcome o = run(row, e);
                    ASSERT_NE(o.value, -1e300) << o.error;
                    EXPECT_EQ(ntu_check::problem(e, o), "");
                    EXPECT_EQ(vleVanishes ? o.dhG : o.dhV, 0);
                    EXPECT_NEAR(vleVanishes ? o.TVout : o.TGout, vleVanishes ? o.TG : o.TV, 1e-4);
                }
            }
        }
    }
}

// A result is solved only where each medium answered every state it used
// inside its range or its documented extrapolation: its temperature and
// enthalpy read back to each other. Otherwise the call fails with one
// message naming the medium (or, where a medium extrapolates, its answer
// holds: the heat flows agree and the outlets, read by objects of their own,
// lie within what the arrangement allows). Before: VEDUR.DRYAIR above its
// range, parallel flow at kA 1e30, left the air at 473.15 K (T held at its
// range end) and R134A at 565.4 K; RUVEZOV.R134A at h = 1e9 J/kg heated the
// air to 4000 K; VEDUR.WATER's (p, T) at 137-192 K (an extrapolated
// equation: h 2.6-157 MJ/kg) let water leave 481 K hotter than the air.
TEST_F(NTUReal, MediaAreTrustedOnlyWhereTheirStatesReadBack) {
    struct Case {
        const char* gas;
        const char* vle;
        double pG, hG, TG, mG, pV, hV, TV, mV, kA;  // hG (hV) unset: from TG (TV)
    };
    const double unset = -1e300;
    std::vector<Case> cases;
    // Hot dry air above its range (473.15 K) against R134A vapour.
    void* air = Vedur_Gas_createExternalObject("VEDUR.DRYAIR", 0, nullptr, 1, 0, nullptr);
    const double hRangeEnd = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(1e5, 473.15, nullptr, air);
    Vedur_Gas_destroyExternalObject(air);
    for (double T : {480.0, 600.0, 800.0})
        cases.push_back({"VEDUR.DRYAIR", "VEDUR.R134A", 1e5, hRangeEnd + 1030 * (T - 473.15), T, 0.3, 1e6, unset, 320,
                         0.05, 1e30});
    // The data set far beyond its range.
    cases.push_back({"VEDUR.SIMPLEDRYAIR", "RUVEZOV.R134A", 1e5, unset, 300, 0.3, 1e6, 1e9, 0, 0.05, 1e3});
    // Water heated by air colder than its lowest temperature.
    for (double T : {137.0, 150.0, 170.0, 192.0})
        cases.push_back({"VEDUR.SIMPLEDRYAIR", "VEDUR.WATER", 1e5, unset, T, 0.3, 1e5, unset, 300, 0.05, 1e3});
    for (const Case& c : cases)
        for (double sign : {1.0, -1.0}) {
            const Row row{c.gas, c.vle, c.pG, c.TG, c.mG, c.pV, c.hV, c.mV * sign, c.kA};
            Objects& objs = objects(row);
            ntu_check::Exchange e = exchange(row);
            if (c.hG != unset) e.hG = c.hG;
            if (c.hV == unset) e.hV = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(c.pV, c.TV, nullptr, objs.vle);
            SCOPED_TRACE(::testing::Message() << c.gas << " at " << e.hG << " J/kg, " << c.vle << " at " << e.hV
                                              << " J/kg, kA " << c.kA << (sign > 0 ? ", parallel" : ", counter"));
            const ntu_check::Outcome o = run(row, e);
            EXPECT_EQ(ntu_check::problem(e, o), "");
            if (o.value == -1e300) {
                EXPECT_TRUE(o.error.find(c.gas) != std::string::npos || o.error.find(c.vle) != std::string::npos)
                    << o.error;
            } else if (sign > 0 && c.kA >= 1e30) {
                // Parallel flow at kA 1e30: both at their mixed temperature.
                EXPECT_NEAR(o.TGout, o.TVout, 1e-3);
            }
            // The set far beyond its range is no state it answers: a failure.
            // (DRYAIR beyond its range extrapolates now, a state it answers.)
            if (std::string(c.vle) == "RUVEZOV.R134A") {
                EXPECT_EQ(o.value, -1e300);
            }
        }
}

// Whether a call is solved, and what it answers, does not depend on the
// calls before it: the same calls (air within and beyond DRYAIR's range,
// both arrangements) in two orders on one object give the same doubles.
// (Before, with DRYAIR out of range, 4 of 2.16 million replayed calls were
// solved or not by the call before.)
TEST_F(NTUReal, SolvedOrNotDoesNotDependOnTheCallBefore) {
    // And with a RUVEZOV medium, whose (p, T) search started from its last
    // enthalpy: results differed by up to 2.2e-9 with the call before.
    for (const char* vle : {"VEDUR.R134A", "RUVEZOV.R134A"}) {
    SCOPED_TRACE(vle);
    const Row base{"VEDUR.DRYAIR", vle, 1e5, 300, 0.3, 1e6, 0, 0.05, 1e3};
    Objects& objs = objects(base);
    void* air = Vedur_Gas_createExternalObject("VEDUR.DRYAIR", 0, nullptr, 1, 0, nullptr);
    const double hRangeEnd = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(1e5, 473.15, nullptr, air);
    Vedur_Gas_destroyExternalObject(air);
    std::mt19937_64 rng(128);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<ntu_check::Exchange> calls;
    for (int k = 0; k < 40; ++k) {
        const double TV = 260 + 100 * u(rng);
        const double hV = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(1e6, TV, nullptr, objs.vle);
        const double hG = hRangeEnd + 1030 * (u(rng) - 0.5) * 300;  // either side of the range end
        calls.push_back({std::pow(10.0, 6 * u(rng)), 0.5, 1e5, hG, 0.3, 1e6, hV, (k % 2 ? 1 : -1) * 0.05});
    }
    std::vector<ntu_check::Outcome> first(calls.size()), second(calls.size());
    for (size_t i = 0; i < calls.size(); ++i) first[i] = run(base, calls[i]);
    std::vector<size_t> order(calls.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = order.size() - 1 - i;
    std::shuffle(order.begin(), order.end(), rng);
    for (size_t i : order) second[i] = run(base, calls[i]);
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(first[i].value, second[i].value);
        EXPECT_EQ(first[i].dhG, second[i].dhG);
        EXPECT_EQ(first[i].dhV, second[i].dhV);
        EXPECT_EQ(first[i].zone, second[i].zone);
        EXPECT_EQ(first[i].errors, second[i].errors);
    }
    }
}

// Counter flow with a VLE flow from 1e-200 to 1e-60 kg/s gives the limit of
// a vanishing VLE flow: the VLE leaves at the gas inlet temperature through
// its phase changes, the gas all but unchanged. Before, the split search
// stopped narrowing its bracket at shares of 1e-40, and flows from 1e-190
// to 1e-70 kg/s failed with "No kA split" where the zone shares were
// smaller (liquid R134A evaporated and superheated by air).
TEST_F(NTUReal, TinyVLEFlowsInCounterFlowGiveTheLimit) {
    const Row base{"VEDUR.SIMPLEDRYAIR", "VEDUR.R134A", 1e5, 300, 0.3, 2e5, 0, 0, 0};
    Objects& objs = objects(base);
    for (double TV : {230.0, 300.0})
        for (double kA : {1e-3, 1.0, 250.0, 1e6})
            for (double m = 1e-200; m < 1e-55; m *= 1e10) {
                Row row = base;
                row.kA = kA;
                row.mV = -m;
                ntu_check::Exchange e = exchange(row);
                e.hV = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(row.pV, TV, nullptr, objs.vle);
                SCOPED_TRACE(::testing::Message() << "VLE at " << TV << " K, " << m << " kg/s, kA " << kA);
                const ntu_check::Outcome o = run(row, e);
                ASSERT_NE(o.value, -1e300) << o.error;
                EXPECT_EQ(ntu_check::problem(e, o), "");
                EXPECT_NEAR(o.TVout, o.TG, 1e-4);
            }
}

// The residual functions take a kA fraction from 0 to 1 and flows in their
// own direction: other inputs are refused with one error, the documented
// failure outputs written (-1 in every output, zone -1; -1e300 returned, or
// -1e20 for a negative flow). Before, counterFlowGasVLE computed with a
// fraction of 1.5, and a negative flow left the previous call's outputs in
// place.
TEST_F(NTUReal, ResidualFunctionsRefuseInputsOutsideTheirDomain) {
    const Row row{"VEDUR.SIMPLEDRYAIR", "VEDUR.R134A", 1e5, 300, 0.3, 3e5, 182593.189, 0.05, 250};
    Objects& objs = objects(row);
    const ntu_check::Exchange e = exchange(row);
    using Residual = double (*)(const double*, const double*, void*, double, double, double, double, double, double,
                                double, double, double*, double*, double*, double*, int*);
    const Residual residuals[] = {Vedur_NTUObjectFunctions_counterFlowGasVLE,
                                  Vedur_NTUObjectFunctions_parallelFlowGasVLE,
                                  Vedur_NTUObjectFunctions_combinedGasVLE};
    for (int f = 0; f < 3; ++f) {
        struct Input {
            double phi, mG, mV, result;
        };
        const std::vector<Input> inputs = {{1.5, e.mG, e.mV, -1e300}, {-0.1, e.mG, e.mV, -1e300},
                                           {NAN, e.mG, e.mV, -1e300}, {0.5, e.mG, -e.mV, -1e20},
                                           {0.5, -e.mG, e.mV, -1e20}};
        for (const Input& in : inputs) {
            // combinedGasVLE takes flows of either sign.
            if (f == 2 && in.result == -1e20) continue;
            SCOPED_TRACE(::testing::Message() << "function " << f << ", fraction " << in.phi << ", flows " << in.mG
                                              << ", " << in.mV);
            // A call that fills the outputs first.
            double dhG = 7, dhV = 7, f1 = 7, f2 = 7;
            int zone = 7;
            residuals[f](nullptr, nullptr, objs.ntu, e.kA, 0.5, e.pG, e.hG, e.mG, e.pV, e.hV, e.mV, &dhG, &dhV, &f1, &f2,
                         &zone);
            ASSERT_NE(zone, -1);
            capture_.clear();
            const double value = residuals[f](nullptr, nullptr, objs.ntu, e.kA, in.phi, e.pG, e.hG, in.mG, e.pV, e.hV,
                                              in.mV, &dhG, &dhV, &f1, &f2, &zone);
            EXPECT_EQ(value, in.result);
            for (double out : {dhG, dhV, f1, f2}) EXPECT_EQ(out, -1);
            EXPECT_EQ(zone, -1);
            EXPECT_EQ(capture_.count("-Error"), 1);
        }
    }
    // computeGasVLE takes the fraction as its first guess: from 0 to 1 too.
    double out[10];
    int zone = 7;
    capture_.clear();
    EXPECT_EQ(Vedur_NTUObjectFunctions_computeGasVLE(nullptr, nullptr, objs.ntu, e.kA, 1.5, e.pG, e.hG, e.mG, e.pV,
                                                     e.hV, e.mV, &out[0], &out[1], &out[2], &out[3], &zone, &out[4],
                                                     &out[5], &out[6], &out[7], &out[8], &out[9]),
              -1e300);
    EXPECT_EQ(zone, -1);
    EXPECT_EQ(capture_.count("-Error"), 1);
}

TEST_F(NTUReal, EvaporatorAndCondenserBalanceTheirEnergy) {
    void* object =
        Vedur_NTU_createExternalObject("VEDUR.SIMPLEDRYAIR", 0, nullptr, 1, 0, "VEDUR.R134A", 0, nullptr, 1, 0, "hx");
    ASSERT_NE(object, nullptr);
    void* air = Vedur_Gas_createExternalObject("VEDUR.SIMPLEDRYAIR", 0, nullptr, 1, 0, "air");
    void* r134a = Vedur_VLEFluid_createExternalObject("VEDUR.R134A", 0, nullptr, 1, "r134a");
    struct Case {
        double Tg, pV, qIn, mG, mV, kA;
    };
    // Evaporator: air at 300 K over R134A at 3 bar entering at quality 0.25;
    // condenser: air at 300 K over R134A at 12 bar entering superheated.
    for (const Case& c : {Case{300, 3e5, 0.25, 0.3, -0.01, 400}, Case{300, 12e5, 1.2, 0.4, -0.012, 600}}) {
        const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(c.pV, nullptr, r134a);
        const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(c.pV, nullptr, r134a);
        const double hV = hl + c.qIn * (hv - hl);
        const double hG = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(1e5, c.Tg, nullptr, air);
        double dhg, dhv, f1, f2, z[6];
        int zone = 0;
        const double r = Vedur_NTUObjectFunctions_computeGasVLE(nullptr, nullptr, object, c.kA, 0.5, 1e5, hG, c.mG,
                                                                c.pV, hV, c.mV, &dhg, &dhv, &f1, &f2, &zone, &z[0],
                                                                &z[1], &z[2], &z[3], &z[4], &z[5]);
        EXPECT_NE(r, -1e300);
        EXPECT_GE(zone, 1);
        EXPECT_NEAR(c.mG * dhg + std::fabs(c.mV) * dhv, 0, 1e-6 * std::fabs(c.mG * dhg));
        // The outlet temperatures lie between the inlet temperatures.
        const double TgOut = Vedur_GasObjectFunctions_temperature_phxi(1e5, hG + dhg, nullptr, air);
        const double TvIn = Vedur_VLEFluidObjectFunctions_temperature_phxi(c.pV, hV, nullptr, r134a);
        const double TvOut = Vedur_VLEFluidObjectFunctions_temperature_phxi(c.pV, hV + dhv, nullptr, r134a);
        EXPECT_LE(std::min(TvIn, c.Tg) - 1e-6, TgOut);
        EXPECT_LE(TvOut, std::max(TvIn, c.Tg) + 1e-6);
    }
    // The condenser of the issue rows at kA 1e12 and 1e30 (before: Q 6906 W,
    // more than the refrigerant gives down to the air inlet temperature,
    // 6567 W, leaving at 292.14 K): the refrigerant leaves at the air inlet
    // temperature. And without refrigerant flow (before: parallel flow with
    // a change of 50 J/kg) it leaves there too, in either arrangement.
    {
        const double pV = 12e5, Tg = 300.15, hG = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(1e5, Tg, nullptr, air);
        const double hV = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(pV, 350.15, nullptr, r134a);
        const double hOut = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(pV, Tg, nullptr, r134a);
        struct Row {
            double kA, mV;
        };
        for (const Row& row : {Row{1e12, -0.03}, Row{1e30, -0.03}, Row{100, 0.0}, Row{100, -0.0}}) {
            SCOPED_TRACE(::testing::Message() << "kA " << row.kA << ", m_V " << row.mV);
            double dhg, dhv, f1, f2, z[6];
            int zone = 0;
            const double r = Vedur_NTUObjectFunctions_computeGasVLE(nullptr, nullptr, object, row.kA, 0.5, 1e5, hG, 0.6,
                                                                    pV, hV, row.mV, &dhg, &dhv, &f1, &f2, &zone, &z[0],
                                                                    &z[1], &z[2], &z[3], &z[4], &z[5]);
            EXPECT_NE(r, -1e300);
            EXPECT_EQ(zone, 9);
            EXPECT_NEAR(hV + dhv, hOut, 1e-6 * std::fabs(hOut));
            EXPECT_NEAR(0.6 * dhg + std::fabs(row.mV) * dhv, 0, 1e-6);
        }
    }
    Vedur_Gas_destroyExternalObject(air);
    Vedur_VLEFluid_destroyExternalObject(r134a);

    // Eight threads on objects of one key give the one-thread results.
    std::vector<void*> objects;
    for (int i = 0; i < 8; ++i)
        objects.push_back(Vedur_NTU_createExternalObject("VEDUR.SIMPLEDRYAIR", 0, nullptr, 1, 0, "VEDUR.R134A", 0,
                                                         nullptr, 1, 0, "hx"));
    const auto run = [](void* o, int k) {
        double dhg, dhv, f1, f2;
        int zone;
        return Vedur_NTUObjectFunctions_counterFlowGasVLE(nullptr, nullptr, o, 300 + 10 * k, 0.5, 1e5, 3e5, 0.3, 3e5,
                                                          2.4e5 + 1000 * k, 0.01, &dhg, &dhv, &f1, &f2, &zone);
    };
    std::vector<double> reference;
    for (int k = 0; k < 20; ++k) reference.push_back(run(objects[0], k));
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round)
                for (int k = 0; k < 20; ++k)
                    if (rel(run(objects[static_cast<size_t>(t)], k), reference[static_cast<size_t>(k)]) > 1e-9) ++mismatches;
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(mismatches, 0);
    for (void* o : objects) Vedur_NTU_destroyExternalObject(o);
    Vedur_NTU_destroyExternalObject(object);

    // After freeing all memory new objects work.
    Vedur_freeAllMemory();
    void* fresh =
        Vedur_NTU_createExternalObject("VEDUR.SIMPLEDRYAIR", 0, nullptr, 1, 0, "VEDUR.R134A", 0, nullptr, 1, 0, "hx");
    ASSERT_NE(fresh, nullptr);
    EXPECT_LT(rel(run(fresh, 3), reference[3]), 1e-9);
    Vedur_NTU_destroyExternalObject(fresh);
}

}  // namespace

}  // namespace test_ntu
