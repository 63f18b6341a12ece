// The water-ammonia medium through the exported functions: registry,
// critical point, one-phase round trips and derivatives, saturation,
// two-phase states, re-tabulation and objects on several threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/RefrigerantProperties.h"
#include "framework/SolverMap.h"
#include "mixture/HelmholtzMixture.h"
#include "mixture/HelmholtzMixtureSolver.h"
#include "mixture/IdealBinarySolver.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace test_water_ammonia_medium {

using namespace Vedur;
using zelmo_test::DataPathScope;
using zelmo_test::MessageCapture;
using zelmo_test::TempDir;

namespace {

const char* const kMedium = "VEDUR.WATER|VEDUR.AMMONIA";

std::string dataFolder() { return std::string(ZELMO_SOURCE_DIR) + "/data"; }

double rel(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

// Objects of the medium over the committed table file; the registry is
// emptied afterwards so that other data paths take effect.
class WaterAmmonia : public ::testing::Test {
protected:
    ~WaterAmmonia() override {
        for (void* o : objects_) Vedur_VLEFluid_destroyExternalObject(o);
        freeSolverMap();
    }
    void* object(double xi) {
        const double x[1] = {xi};
        void* o = Vedur_VLEFluid_createExternalObject(kMedium, 0, x, 2, "test");
        if (o) objects_.push_back(o);
        return o;
    }
    RefrigerantProperties* record(void* o) { return static_cast<RefrigerantProperties*>(o); }
    DataPathScope scope_{dataFolder()};
    std::vector<void*> objects_;
};

// The model itself, as an independent evaluation of the states.
HelmholtzMixture::CHelmholtzMixture& model() {
    static std::unique_ptr<HelmholtzMixture::CHelmholtzMixture> m(
        new HelmholtzMixture::CHelmholtzMixture("WATERAMMONIA", nullptr));
    return *m;
}

}  // namespace

TEST_F(WaterAmmonia, RegistryAcceptsOnlyWaterThenAmmoniaOfTheLibraryWithATableFile) {
    MessageCapture capture;
    const double xi[2] = {0.5, 0.3};
    EXPECT_NE(object(0.5), nullptr);
    capture.clear();
    // Other orders, counts and libraries are not this medium: no message of it.
    for (const char* name : {"VEDUR.AMMONIA|VEDUR.WATER", "VEDUR.WATER|VEDUR.AMMONIA|VEDUR.WATER",
                             "VOVODEZO.WATER|VEDUR.AMMONIA"}) {
        void* o = Vedur_VLEFluid_createExternalObject(name, 0, xi, name[6] == 'W' ? 3 : 2, "other");
        if (o) objects_.push_back(o);
        EXPECT_FALSE(capture.contains("HelmholtzMixtureSolver")) << name;
    }
    freeSolverMap();
    // A data path without the file: "AmWa.dat not found." with the folders tried.
    TempDir empty;
    {
        DataPathScope scope(empty.path());
        EXPECT_EQ(Vedur_VLEFluid_createExternalObject(kMedium, 0, xi, 2, "missing"), nullptr);
        EXPECT_TRUE(capture.contains("AmWa.dat not found. Folders tried: \"" + empty.path() + "\"."));
    }
    freeSolverMap();
    // A truncated file is refused with a message.
    TempDir damaged;
    {
        std::ifstream in(dataFolder() + "/AmWa.dat", std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        damaged.writeFile("AmWa.dat", content.substr(0, content.size() / 2));
        DataPathScope scope(damaged.path());
        capture.clear();
        EXPECT_EQ(Vedur_VLEFluid_createExternalObject(kMedium, 0, xi, 2, "damaged"), nullptr);
        EXPECT_TRUE(capture.contains("AmWa.dat is damaged"));
    }
}

TEST_F(WaterAmmonia, CriticalPointIsTheReducingPointOfTheModel) {
    for (double xi : {0.2, 0.5, 0.8}) {
        void* o = object(xi);
        ASSERT_NE(o, nullptr);
        const double x[1] = {xi}, xm[3] = {0, xi, 1 - xi};
        const double Tc = Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(x, o);
        const double dc = Vedur_VLEFluidObjectFunctions_criticalDensity_xi(x, o);
        EXPECT_DOUBLE_EQ(Tc, model().Tcn(xm));
        EXPECT_DOUBLE_EQ(dc, model().rhoc(xm));
        EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_criticalPressure_xi(x, o), model().p(Tc, dc, xm)), 1e-12);
        // The critical copy never hands out the not-computed marker.
        EXPECT_TRUE(std::isfinite(record(o)->cvc));
        EXPECT_EQ(record(o)->etac, -1);
        EXPECT_EQ(record(o)->lambdac, -1);
    }
}

namespace {

// Liquid, vapour and supercritical states (p/Pa, T/K) for every composition.
struct PT {
    double p, T;
};
const PT kOnePhase[] = {{2e6, 300}, {5e5, 280}, {1e6, 500}, {1e5, 400}, {3e7, 700}};

}  // namespace

TEST_F(WaterAmmonia, OnePhaseRoundTripsThroughEnthalpyAndEntropy) {
    for (double xi : {0.2, 0.5, 0.8}) {
        const double x[1] = {xi}, xm[3] = {0, xi, 1 - xi};
        void* pt = object(xi);
        ASSERT_NE(pt, nullptr);
        for (const PT& s : kOnePhase) {
            SCOPED_TRACE(testing::Message() << "xi " << xi << " p " << s.p << " T " << s.T);
            const double d = Vedur_VLEFluidObjectFunctions_density_pTxi(s.p, s.T, x, pt);
            const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(s.p, s.T, x, pt);
            const double sp = Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(s.p, s.T, x, pt);
            // The density is a root of the model's pressure.
            EXPECT_LT(rel(model().p(s.T, d, xm), s.p), 1e-9);
            EXPECT_GT(model().kappa(s.T, d, xm), 0);
            EXPECT_LT(rel(h, model().h(s.T, d, xm)), 1e-12);
            // Fresh objects: no start from the state itself.
            void* ph = object(xi);
            EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_temperature_phxi(s.p, h, x, ph), s.T), 1e-9);
            EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_density_phxi(s.p, h, x, ph), d), 1e-9);
            void* ps = object(xi);
            EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_temperature_psxi(s.p, sp, x, ps), s.T), 1e-9);
            EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_density_psxi(s.p, sp, x, ps), d), 1e-9);
            EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_specificEnthalpy_psxi(s.p, sp, x, ps), h), 1e-9);
            // (d, T) gives the pressure back.
            EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_pressure_dTxi(d, s.T, x, ps), s.p), 1e-9);
        }
    }
    // One object through the states in shuffled order, warm starts included.
    void* one = object(0.5);
    const double x[1] = {0.5};
    const int order[] = {3, 0, 4, 1, 2, 0, 3, 2};
    for (int k : order) {
        const PT& s = kOnePhase[k];
        const double h = model().h(s.T, Vedur_VLEFluidObjectFunctions_density_pTxi(s.p, s.T, x, one),
                                   std::vector<double>{0, 0.5, 0.5}.data());
        EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_temperature_phxi(s.p, h * (1 + 1e-3), x, one), s.T), 0.05);
        EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_temperature_phxi(s.p, h, x, one), s.T), 1e-9) << k;
    }
}

TEST_F(WaterAmmonia, OnePhaseDensityDerivativesAgreeWithCentralDifferences) {
    const struct {
        double xi, p, T;
    } states[] = {{0.5, 2e6, 300}, {0.8, 1e6, 500}, {0.2, 3e7, 700}, {0.5, 1.1e5, 400}};
    for (const auto& st : states) {
        SCOPED_TRACE(testing::Message() << "xi " << st.xi << " p " << st.p << " T " << st.T);
        const double x[1] = {st.xi};
        void* o = object(st.xi);
        const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(st.p, st.T, x, o);
        const double dh = 10, dp = 1e-4 * st.p;
        // A fresh object: the (p, T) state of the same p and h would be taken
        // from the record, without the composition derivative.
        o = object(st.xi);
        const double dddh = Vedur_VLEFluidObjectFunctions_densityDerivativeWRTspecificEnthalpy_phxi(st.p, h, x, o);
        const double dddp = Vedur_VLEFluidObjectFunctions_densityDerivativeWRTpressure_phxi(st.p, h, x, o);
        const double dddxi =
            Vedur_VLEFluidObjectFunctions_densityDerivativeWRTmassFraction_phxin(st.p, h, x, 0, o);
        void* f = object(st.xi);
        const double fdh = (Vedur_VLEFluidObjectFunctions_density_phxi(st.p, h + dh, x, f) -
                            Vedur_VLEFluidObjectFunctions_density_phxi(st.p, h - dh, x, f)) /
                           (2 * dh);
        const double fdp = (Vedur_VLEFluidObjectFunctions_density_phxi(st.p + dp, h, x, f) -
                            Vedur_VLEFluidObjectFunctions_density_phxi(st.p - dp, h, x, f)) /
                           (2 * dp);
        const double xa[1] = {st.xi + 1e-5}, xb[1] = {st.xi - 1e-5};
        void* fa = object(xa[0]);
        void* fb = object(xb[0]);
        const double fdxi = (Vedur_VLEFluidObjectFunctions_density_phxi(st.p, h, xa, fa) -
                             Vedur_VLEFluidObjectFunctions_density_phxi(st.p, h, xb, fb)) /
                            2e-5;
        EXPECT_LT(rel(dddh, fdh), 1e-5);
        EXPECT_LT(rel(dddp, fdp), 1e-5);
        EXPECT_LT(rel(dddxi, fdxi), 1e-5) << dddxi << " " << fdxi;
    }
}

TEST_F(WaterAmmonia, CompositionDerivativeJustBelowTheBubbleLineStepsAwayFromTheDome) {
    const double xi = 0.5, p = 1e6, x[1] = {xi};
    void* o = object(xi);
    Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, x, o);
    const double hb = record(o)->h_bubble, hd = record(o)->h_dew;
    // A liquid 0.2 % of the enthalpy span below the bubble line: more water
    // raises the bubble enthalpy, less lowers it below h (two-phase), so the
    // solver has to choose its step by the state of the shifted composition.
    for (double offset : {2e-3, 5e-3}) {
        const double h = hb - offset * (hd - hb);
        void* s = object(xi);
        const double derivative =
            Vedur_VLEFluidObjectFunctions_densityDerivativeWRTmassFraction_phxin(p, h, x, 0, s);
        ASSERT_EQ(record(s)->isTwoPhase, false);
        // One-sided differences on the liquid side of each shift.
        const double xu[1] = {xi + 1e-5}, xd[1] = {xi - 1e-5};
        void* su = object(xu[0]);
        void* sd = object(xd[0]);
        const double d0 = Vedur_VLEFluidObjectFunctions_density_phxi(p, h, x, s);
        const double up = Vedur_VLEFluidObjectFunctions_density_phxi(p, h, xu, su);
        const double down = Vedur_VLEFluidObjectFunctions_density_phxi(p, h, xd, sd);
        const double oneSided = record(sd)->isTwoPhase ? (up - d0) / 1e-5 : (d0 - down) / 1e-5;
        EXPECT_LT(rel(derivative, oneSided), 1e-3) << offset;
    }
}

TEST_F(WaterAmmonia, TrhoInsideTheDomeReportsTheTwoPhaseState) {
    MessageCapture capture;
    const double xi = 0.5, p = 1e6, x[1] = {xi};
    void* o = object(xi);
    Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, x, o);
    RefrigerantProperties* r = record(o);
    auto* solver = dynamic_cast<HelmholtzMixture::HelmholtzMixtureSolver*>(r->solver());
    ASSERT_NE(solver, nullptr);
    double T = 350, d = 500;
    const double xs[2] = {xi, 1 - xi};
    EXPECT_EQ(solver->Trho_ph(p, 0.5 * (r->h_bubble + r->h_dew), xs, r, &T, &d), -1);
    EXPECT_EQ(T, 350);
    EXPECT_EQ(d, 500);
    EXPECT_TRUE(capture.contains("State is in two phase region."));
}

TEST_F(WaterAmmonia, SaturationFromTheTablesMatchesTheModelsBubblePoints) {
    // Bubble points of the model (independent extended-precision evaluation):
    // p/Pa, water mass fraction, T/K, water mass fraction of the vapour.
    const double rows[][4] = {
        {1e6, 0.5, 335.71374, 0.0081442}, {1e5, 0.7, 300.47495, 0.0210995}, {5e6, 0.3, 385.37554, 0.0125419}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "p " << row[0] << " xi " << row[1]);
        const double x[1] = {row[1]};
        void* o = object(row[1]);
        const double T = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(row[0], x, o);
        EXPECT_NEAR(T, row[2], 0.05);
        EXPECT_NEAR(record(o)->xi_vbubble[0], row[3], 1e-3);
        std::printf("bubble temperature error at %g Pa, %g: %.2e K, vapour %.2e\n", row[0], row[1], T - row[2],
                    record(o)->xi_vbubble[0] - row[3]);
        EXPECT_GT(Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(row[0], x, o), T);
    }
}

TEST_F(WaterAmmonia, SaturationAboveTheGridAndAboveTheCriticalPressure) {
    MessageCapture capture;
    const double xi = 0.5, x[1] = {xi};
    void* o = object(xi);
    RefrigerantProperties* r = record(o);
    const double pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(x, o);
    ASSERT_GT(pc, 1.2e7);
    // Above the last table pressure but below pc the tables decide nothing.
    EXPECT_GT(Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(1e7, x, o), 0);
    EXPECT_EQ(capture.messages().size(), 0u);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(1.2e7, x, o), -1);
    EXPECT_EQ(capture.count("outside the pressures of the equilibrium tables"), 1);
    EXPECT_EQ(r->p_bubble, 1.2e7);
    EXPECT_EQ(r->h_dew, -1);
    // At and above the critical pressure: the critical state, all finite.
    Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(1.1 * pc, x, o);
    EXPECT_EQ(r->T_bubble, r->Tc);
    EXPECT_EQ(r->T_dew, r->Tc);
    EXPECT_EQ(r->p_bubble, r->pc);
    EXPECT_EQ(r->cv_bubble, r->cvc);
    EXPECT_TRUE(std::isfinite(r->cv_dew) && r->cv_dew > 0 && r->cv_dew < 1e6);
    EXPECT_EQ(r->eta_l, -1);
    EXPECT_EQ(r->lambda_v, -1);
}

TEST_F(WaterAmmonia, TwoPhaseStatesLieBetweenTheirBubbleAndDewPoints) {
    for (double xi : {0.3, 0.7}) {
        for (double p : {2e5, 2e6}) {
            SCOPED_TRACE(testing::Message() << "xi " << xi << " p " << p);
            const double x[1] = {xi};
            void* o = object(xi);
            RefrigerantProperties* r = record(o);
            const double Tb = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, x, o);
            const double Td = Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, x, o);
            const double hb = r->h_bubble, hd = r->h_dew, sb = r->s_bubble, sd = r->s_dew;
            for (double f : {0.1, 0.5, 0.9}) {
                // (p, h)
                const double h = hb + f * (hd - hb);
                const double T = Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, x, o);
                EXPECT_TRUE(r->isTwoPhase);
                EXPECT_GT(T, Tb);
                EXPECT_LT(T, Td);
                const double q = r->q;
                EXPECT_GT(q, 0);
                EXPECT_LT(q, 1);
                EXPECT_NEAR(q, (h - r->h_l) / (r->h_v - r->h_l), 1e-12);
                EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_density_phxi(p, h, x, o),
                              1 / ((1 - q) / r->d_l + q / r->d_v)),
                          1e-12);
                // The phases balance the water of the feed.
                EXPECT_NEAR((1 - q) * r->xi_l[0] + q * r->xi_v[0], xi, 2e-3);
                // (p, T) at that temperature gives the same split.
                void* t = object(xi);
                const double hT = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, x, t);
                EXPECT_NEAR(hT, h, 1e-6 * std::fabs(hd - hb));
                // (p, s)
                const double s = sb + f * (sd - sb);
                void* e = object(xi);
                const double Ts = Vedur_VLEFluidObjectFunctions_temperature_psxi(p, s, x, e);
                EXPECT_GT(Ts, Tb);
                EXPECT_LT(Ts, Td);
                RefrigerantProperties* re = record(e);
                EXPECT_NEAR(re->q * re->s_v + (1 - re->q) * re->s_l, s, 1e-6 * std::fabs(sd - sb));
            }
        }
    }
}

TEST_F(WaterAmmonia, TwoPhaseDensityAndTemperatureIsNotImplemented) {
    MessageCapture capture;
    const double xi = 0.5, x[1] = {xi}, T = 380;
    void* o = object(xi);
    // The liquid and vapour densities of a two-phase (p, T) state at 1 MPa.
    void* pt = object(xi);
    const double d = Vedur_VLEFluidObjectFunctions_density_pTxi(1e6, T, x, pt);
    ASSERT_TRUE(record(pt)->isTwoPhase);
    capture.clear();
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_liquidDensity_dTxi(d, T, x, o), -1);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_vapourPressure_dTxi(d, T, x, o), -1);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_pressure_dTxi(d, T, x, o), -1);
    EXPECT_EQ(capture.count("two-phase states from density and temperature are not available for this mixture"), 3)
        << capture.texts().front();
}

// One-phase (d, T) states are the model's, without a word: no error beside
// a right value (the pressure of the vapour at 500 K once came with "Not
// implemented for mixtures." at every call), and their phase members are
// the saturated states at T of their side.
TEST_F(WaterAmmonia, OnePhaseDensityAndTemperatureStatesAreAnsweredSilently) {
    MessageCapture capture;
    const double x[1] = {0.5};
    void* o = object(0.5);
    for (int k = 0; k < 2; ++k) {
        // The model's pressure at (d, T), from the (p, T) state of that pressure.
        const double p = Vedur_VLEFluidObjectFunctions_pressure_dTxi(10, 500, x, o);
        void* pt = object(0.5);
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_density_pTxi(p, 500, x, pt), 10, 1e-9 * 10);
        EXPECT_NEAR(p, 2207577.3, 1);
    }
    EXPECT_EQ(capture.texts().size(), 0u) << capture.texts().front();
    // A liquid at 400 K: its phase members are the bubble states at 400 K.
    const double dBubble = Vedur_VLEFluidObjectFunctions_bubbleDensity_Txi(400, x, o);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_liquidDensity_dTxi(dBubble + 50, 400, x, o), dBubble);
    EXPECT_EQ(capture.texts().size(), 0u) << capture.texts().front();
}

namespace {

// A mixed sequence of calls on one object: one- and two-phase (p, h),
// (p, T) and (p, s) states of three compositions' worth of inputs.
struct Call {
    int kind;  // 0 T(p, h), 1 d(p, T), 2 T(p, s), 3 d(p, h)
    double a, b;
};

std::vector<Call> mixedCalls(void* o, double xi) {
    const double x[1] = {xi};
    std::vector<Call> calls;
    for (double p : {2e5, 1e6, 4e6}) {
        const double Tb = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, x, o);
        const double Td = Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, x, o);
        for (double T : {Tb - 20, 0.5 * (Tb + Td), Td + 30}) {
            const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, x, o);
            const double s = Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(p, T, x, o);
            calls.push_back({0, p, h});
            calls.push_back({1, p, T});
            calls.push_back({2, p, s});
            calls.push_back({3, p, 1.001 * h});
        }
    }
    return calls;
}

double run(const Call& c, double xi, void* o) {
    const double x[1] = {xi};
    switch (c.kind) {
        case 0: return Vedur_VLEFluidObjectFunctions_temperature_phxi(c.a, c.b, x, o);
        case 1: return Vedur_VLEFluidObjectFunctions_density_pTxi(c.a, c.b, x, o);
        case 2: return Vedur_VLEFluidObjectFunctions_temperature_psxi(c.a, c.b, x, o);
        default: return Vedur_VLEFluidObjectFunctions_density_phxi(c.a, c.b, x, o);
    }
}

// The results of the calls in order on the object o.
std::vector<double> runAll(const std::vector<Call>& calls, double xi, void* o) {
    std::vector<double> results;
    for (const Call& c : calls) results.push_back(run(c, xi, o));
    return results;
}

}  // namespace

TEST_F(WaterAmmonia, ObjectsOnEightThreadsGiveTheSingleThreadResults) {
    const double xi = 0.4;
    const std::vector<Call> calls = mixedCalls(object(xi), xi);
    const std::vector<double> reference = runAll(calls, xi, object(xi));
    // Every thread walks the same calls, each round on a new object of its
    // own: the results are those of the single thread, to the bit.
    constexpr int kThreads = 8, kRounds = 4;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const double x[1] = {xi};
            for (int k = 0; k < kRounds; ++k) {
                void* own = Vedur_VLEFluid_createExternalObject(kMedium, 0, x, 2, "thread");
                for (size_t i = 0; i < calls.size(); ++i)
                    if (run(calls[i], xi, own) != reference[i]) ++mismatches[static_cast<size_t>(t)];
                Vedur_VLEFluid_destroyExternalObject(own);
            }
        });
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[static_cast<size_t>(t)], 0) << "thread " << t;
}

// The searches of an object start from that object's own last state only:
// calls on other objects of the medium in between change none of its
// results, not even in the last bit.
TEST_F(WaterAmmonia, AnObjectsResultsDoNotDependOnCallsOnOtherObjects) {
    const double xi = 0.4;
    const std::vector<Call> calls = mixedCalls(object(xi), xi);
    const std::vector<double> alone = runAll(calls, xi, object(xi));
    // Before each call an object of another composition makes a call, then
    // another object makes the call before it, the same call (from the same
    // start, so that it ends where this one starts its search), the one
    // after it, or walks the calls backwards.
    const size_t n = calls.size();
    for (int walk = 0; walk < 4; ++walk) {
        void* mine = object(xi);
        void* other = object(xi);
        void* otherComposition = object(0.7);
        for (size_t i = 0; i < n; ++i) {
            const size_t j = walk == 3 ? n - 1 - i : (i + n + static_cast<size_t>(walk) - 1) % n;
            run(calls[(i * 7) % n], 0.7, otherComposition);
            run(calls[j], xi, other);
            EXPECT_EQ(run(calls[i], xi, mine), alone[i]) << walk << " " << i;
        }
    }
    // A simulation's steps in the liquid and in the vapour, with another
    // object's steps in between.
    const double x[1] = {xi};
    for (double T : {330.0, 480.0}) {
        void* probe = object(xi);
        const double h0 = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(1e6, T, x, probe);
        std::vector<double> steps;
        void* walker = object(xi);
        for (int k = 0; k < 300; ++k)
            steps.push_back(Vedur_VLEFluidObjectFunctions_temperature_phxi(
                1e6 * (1 + 0.004 * std::sin(0.37 * k)), h0 + 0.004 * std::fabs(h0) * std::cos(0.37 * k), x, walker));
        void* mine = object(xi);
        void* other = object(xi);
        int differing = 0;
        for (int k = 0; k < 300; ++k) {
            Vedur_VLEFluidObjectFunctions_temperature_phxi(1e6 * (1 + 0.004 * std::sin(0.37 * k + 0.1)),
                                                           h0 + 0.004 * std::fabs(h0) * std::cos(0.37 * k + 0.1), x,
                                                           other);
            const double Tk = Vedur_VLEFluidObjectFunctions_temperature_phxi(
                1e6 * (1 + 0.004 * std::sin(0.37 * k)), h0 + 0.004 * std::fabs(h0) * std::cos(0.37 * k), x, mine);
            if (Tk != steps[static_cast<size_t>(k)]) ++differing;
        }
        EXPECT_EQ(differing, 0) << T;
    }
}

TEST_F(WaterAmmonia, TabulateRewritesTheTableFileOfTheDataPathFromTheLoadedOne) {
    TempDir dir;
    {
        std::ifstream in(dataFolder() + "/AmWa.dat", std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        dir.writeFile("AmWa.dat", content);
    }
    freeSolverMap();
    MixtureTableData before, after;
    ASSERT_TRUE(SplineMixtureSolver::readTableFile(dir.path() + "/AmWa.dat", before, nullptr, nullptr));
    {
        DataPathScope scope(dir.path());
        const double xi[1] = {0.5};
        void* o = Vedur_VLEFluid_createExternalObject("VEDUR.WATER(TABULATE)|VEDUR.AMMONIA", 0, xi, 2, "tabulate");
        ASSERT_NE(o, nullptr);
        Vedur_VLEFluid_destroyExternalObject(o);
        freeSolverMap();
    }
    ASSERT_TRUE(SplineMixtureSolver::readTableFile(dir.path() + "/AmWa.dat", after, nullptr, nullptr));
    EXPECT_EQ(after.nP, before.nP);
    EXPECT_EQ(after.nXi, before.nXi);
    EXPECT_EQ(after.nSat, before.nSat);
    EXPECT_EQ(after.rowCount, before.rowCount);
    // The bubble points of the grid are read back from the loaded tables at
    // their own knots: the same values to interpolation accuracy.
    double worstT = 0, worstD = 0, worstXi = 0;
    for (size_t k = 0; k < before.tauL.size(); ++k) {
        worstT = std::max(worstT, std::fabs(after.tauL[k] - before.tauL[k]));
        worstXi = std::max(worstXi, std::fabs(after.xiV[k] - before.xiV[k]));
        if (before.dL[k] > 0) worstD = std::max(worstD, rel(after.dL[k], before.dL[k]));
    }
    EXPECT_LT(worstT, 1e-6);
    EXPECT_LT(worstXi, 1e-6);
    EXPECT_LT(worstD, 1e-6);
    std::printf("re-tabulation: largest differences tau %.1e, vapour xi %.1e, liquid density %.1e\n", worstT,
                worstXi, worstD);
}

TEST_F(WaterAmmonia, OnePhaseVLEBlocksHoldTheIncipientPhase) {
    const double xi = 0.5, x[1] = {xi}, p = 1e6;
    void* o = object(xi);
    RefrigerantProperties* r = record(o);
    // Subcooled: the liquid is the feed, the vapour its incipient vapour.
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_liquidMassFraction_pTxin(p, 300, x, 0, o), xi);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_vapourMassFraction_pTxin(p, 300, x, 0, o), r->xi_vbubble[0]);
    EXPECT_LT(r->xi_vbubble[0], 0.05);
    EXPECT_EQ(r->T_v, r->T_bubble);
    // Superheated: the vapour is the feed, the liquid its incipient liquid.
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_vapourMassFraction_pTxin(p, 480, x, 0, o), xi);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_liquidMassFraction_pTxin(p, 480, x, 0, o), r->xi_ldew[0]);
    EXPECT_GT(r->xi_ldew[0], 0.9);
    EXPECT_EQ(r->T_l, r->T_dew);
}

// A (p, h) or (p, s) state exactly on the bubble line is the saturated
// liquid: its split is the bubble side with the incipient vapour, on a fresh
// object and after any state before it at the same pressure.
TEST_F(WaterAmmonia, StatesOnTheBubbleLineHaveTheLiquidSplitWhateverCameBefore) {
    const double xi = 0.65, x[1] = {xi}, p = 4e6;
    void* probe = object(xi);
    const double hb = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, x, probe);
    const double hd = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, x, probe);
    const double sb = Vedur_VLEFluidObjectFunctions_bubbleSpecificEntropy_pxi(p, x, probe);
    const double Tb = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, x, probe);
    const double db = Vedur_VLEFluidObjectFunctions_bubbleDensity_pxi(p, x, probe);
    const double yb = Vedur_VLEFluidObjectFunctions_bubbleVapourMassFraction_pxin(p, x, 0, probe);
    // What comes before: nothing, a liquid, a vapour and a (p, T) state.
    const std::vector<std::function<void(void*)>> before = {
        [&](void*) {},
        [&](void* o) { Vedur_VLEFluidObjectFunctions_temperature_phxi(p, hb - 0.1 * (hd - hb), x, o); },
        [&](void* o) { Vedur_VLEFluidObjectFunctions_temperature_phxi(p, hd + 0.1 * (hd - hb), x, o); },
        [&](void* o) { Vedur_VLEFluidObjectFunctions_liquidDensity_phxi(p, hd + 0.1 * (hd - hb), x, o); },
        [&](void* o) { Vedur_VLEFluidObjectFunctions_vapourDensity_pTxi(p, Tb + 100, x, o); },
        [&](void* o) { Vedur_VLEFluidObjectFunctions_vapourDensity_pTxi(p, Tb - 1e-5, x, o); },
    };
    for (size_t k = 0; k < before.size(); ++k) {
        void* o = object(xi);
        before[k](o);
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_liquidDensity_phxi(p, hb, x, o), db) << k;
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_liquidTemperature_phxi(p, hb, x, o), Tb) << k;
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_liquidMassFraction_phxin(p, hb, x, 0, o), xi) << k;
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_vapourMassFraction_phxin(p, hb, x, 0, o), yb) << k;
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(p, hb, x, o), 0) << k;
        before[k](o);
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_vapourMassFraction_psxin(p, sb, x, 0, o), yb) << k;
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_liquidDensity_psxi(p, sb, x, o), db) << k;
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_steamMassFraction_psxi(p, sb, x, o), 0) << k;
    }
}

// A (p, s) or (p, h) state of a liquid, on a fresh object and asked again
// after a (p, T) call elsewhere. After that call the record held T of the
// other state beside the density of this one, and a search started there
// ended in the model's unstable loop (502 kg/m3 in place of 695 at 50 bar);
// a water-rich liquid of 290 K at 90 bar was found at 178 K, 1132 kg/m3,
// where the model is extrapolated. The answer must be the (p, T) state the
// inputs were made from, and a root of the model's pressure.
TEST_F(WaterAmmonia, InversionsAfterAnotherCallGiveTheStateOfTheirInputs) {
    struct Row {
        bool entropy;
        double p, T, xi;        // the state whose h or s is given
        double pOther, TOther;  // the call in between: liquidDensity_pTxi
    };
    const Row rows[] = {
        {true, 4977866.5112889307, 411.77876931969786, 0.5, 276681.49677665526, 317.01715549817106},
        {false, 4977866.5112889307, 411.77876931969786, 0.5, 276681.49677665526, 317.01715549817106},
        {false, 3e6, 380, 0.5, 2e5, 300},
        {true, 3e6, 380, 0.5, 2e5, 300},
        {true, 8997648.3185648099, 290.33888631695942, 0.89593471212769293, 2e5, 300},
    };
    for (const Row& row : rows) {
        const double x[1] = {row.xi};
        void* probe = object(row.xi);
        const double y = row.entropy ? Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(row.p, row.T, x, probe)
                                     : Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(row.p, row.T, x, probe);
        const double d = Vedur_VLEFluidObjectFunctions_density_pTxi(row.p, row.T, x, probe);
        auto density = [&](void* o) {
            return row.entropy ? Vedur_VLEFluidObjectFunctions_density_psxi(row.p, y, x, o)
                               : Vedur_VLEFluidObjectFunctions_density_phxi(row.p, y, x, o);
        };
        void* fresh = object(row.xi);
        const double first = density(fresh);
        EXPECT_NEAR(first, d, 1e-9 * d) << row.entropy << " " << row.p << " " << row.T;
        Vedur_VLEFluidObjectFunctions_liquidDensity_pTxi(row.pOther, row.TOther, x, fresh);
        EXPECT_NEAR(density(fresh), d, 1e-9 * d) << row.entropy << " " << row.p << " " << row.T << " after "
                                                 << row.TOther;
        const double T = row.entropy ? Vedur_VLEFluidObjectFunctions_temperature_psxi(row.p, y, x, fresh)
                                     : Vedur_VLEFluidObjectFunctions_temperature_phxi(row.p, y, x, fresh);
        EXPECT_NEAR(T, row.T, 1e-9 * row.T);
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_pressure_dTxi(first, T, x, object(row.xi)), row.p, 1e-8 * row.p);
    }
}

// A water-rich liquid far below its bubble point at high pressure: a fresh
// object's density search from the saturated liquid ended on the model's
// stable low-density branch (about 300 kg/m3), an object that held a
// colder state found the liquid. The liquid is the model's root of the
// pressure, denser than the saturated liquid, whatever came before.
TEST_F(WaterAmmonia, ColdLiquidAtHighPressureIsTheLiquidRootOnEveryObject) {
    const struct {
        double p, T, xi;
    } rows[] = {
        {7573143.4703907296, 427.34542330408885, 0.92445422947278055},
        {8645340.3878296576, 416.94588522579534, 0.83475581440370228},
        {8662100.0557038076, 454.91745973444301, 0.94382398341913609},
        {8737292.1554030105, 427.98214822757438, 0.87502988152986638},
    };
    for (const auto& row : rows) {
        const double x[1] = {row.xi};
        const double d = Vedur_VLEFluidObjectFunctions_density_pTxi(row.p, row.T, x, object(row.xi));
        EXPECT_GT(d, Vedur_VLEFluidObjectFunctions_bubbleDensity_pxi(row.p, x, object(row.xi))) << row.T;
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_pressure_dTxi(d, row.T, x, object(row.xi)), row.p, 1e-8 * row.p);
        void* warmed = object(row.xi);
        Vedur_VLEFluidObjectFunctions_density_pTxi(row.p, row.T - 10, x, warmed);
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_density_pTxi(row.p, row.T, x, warmed), d, 1e-9 * d) << row.T;
    }
}

TEST_F(WaterAmmonia, SaturationPressureOutsideTheTablesGivesMinusOneForThatSide) {
    const double xi = 0.5, x[1] = {xi};
    void* o = object(xi);
    RefrigerantProperties* r = record(o);
    // At 250 K the bubble pressure lies below the lowest table pressure.
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(250, x, o), -1);
    EXPECT_EQ(r->h_bubble, -1);
    EXPECT_EQ(r->s_bubble, -1);
    EXPECT_EQ(r->cp_bubble, -1);
    EXPECT_EQ(r->h_dew, -1);
    // Inside the tables both sides are model values.
    EXPECT_GT(Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(350, x, o), 1e5);
    EXPECT_GT(r->cp_bubble, 1000);
    EXPECT_LT(r->p_dew, r->p_bubble);
}

}  // namespace test_water_ammonia_medium
