#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "VleTestMedia.h"
#include "framework/PropertyTable.h"
#include "libzelmo.h"
#include "support/MessageCapture.h"

using namespace zelmo_test;
using Vedur::FluidSolver;
using Vedur::RefrigerantProperties;

namespace {

const double kXi[2] = {0.25, 0.75};

// Records every operation it is asked for, with its arguments, and answers
// each call with a new number.
class Recorder : public FluidSolver {
public:
    Recorder() : FluidSolver("REC", "VEDUR", "", 1) {
        defaultProperties = ConstructProperties(0, 1);
    }
    ~Recorder() override { DestroyProperties(defaultProperties); }
    std::vector<std::string> log;
    double next = 100;
    RefrigerantProperties* lastRecord = nullptr;
    void enterSolver() override { log.push_back("enter"); }
    void leaveSolver() override { log.push_back("leave"); }
    double note(const std::string& op, const std::string& args, RefrigerantProperties* r) {
        log.push_back(op + "(" + args + ")");
        lastRecord = r;
        return ++next;
    }
    static std::string text(double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    static std::string xiText(const double* xi) { return xi == kXi ? "xi" : "other"; }
#define REC_TWO_S(stem, word, kind, exp, SUF)                                                           \
    double stem##_##SUF(double x, double y, const double* xi, RefrigerantProperties* r) override {       \
        return note(#stem "_" #SUF, text(x) + "," + text(y) + "," + xiText(xi), r);                      \
    }
#define REC_TWO_N(stem, word, kind, exp, SUF)                                                                  \
    double stem##_##SUF##n(double x, double y, const double* xi, int n, RefrigerantProperties* r) override {     \
        return note(#stem "_" #SUF "n", text(x) + "," + text(y) + "," + xiText(xi) + "," + text(n), r);        \
    }
#define REC_TWO(stem, word, kind, exp, SUF) REC_TWO_##kind(stem, word, kind, exp, SUF)
#define REC_PAIR(SUF) VEDUR_STATE_ACCESSORS(REC_TWO, SUF) VEDUR_PHASE_ACCESSORS(REC_TWO, SUF)
    VEDUR_TWO_INPUT_SUFFIXES(REC_PAIR)
#define REC_ONE_S(stem, word, kind, exp, SUF)                                                   \
    double stem##_##SUF(double x, const double* xi, RefrigerantProperties* r) override {        \
        return note(#stem "_" #SUF, text(x) + "," + xiText(xi), r);                             \
    }
#define REC_ONE_N(stem, word, kind, exp, SUF)                                                          \
    double stem##_##SUF##n(double x, const double* xi, int n, RefrigerantProperties* r) override {     \
        return note(#stem "_" #SUF "n", text(x) + "," + xiText(xi) + "," + text(n), r);                \
    }
#define REC_ONE(stem, word, kind, exp, SUF) REC_ONE_##kind(stem, word, kind, exp, SUF)
#define REC_SAT(SUF) VEDUR_SATURATION_ACCESSORS(REC_ONE, SUF)
    VEDUR_SATURATION_SUFFIXES(REC_SAT)
#define REC_COMPOSITION(op, ...) \
    double op(const double* xi, RefrigerantProperties* r) override { return note(#op, xiText(xi), r); }
    VEDUR_COMPOSITION_MEMBERS(REC_COMPOSITION)
    double M_i_n(int n, RefrigerantProperties* r) override { return note("M_i_n", text(n), r); }
};

Recorder* recorder = nullptr;

bool recorderTest(std::vector<std::string>&, std::vector<std::string>& medium, std::vector<std::string>&, int&,
                  int& ncOut, std::vector<double>&, int&, const CallbackFunctions*) {
    if (medium[0] != "REC") return false;
    ncOut = 1;
    return true;
}
FluidSolver* recorderFactory(const Vedur::SolverConstruction&) { return recorder = new Recorder(); }

struct Member {
    std::string op, args;
    std::function<double(void*)> onObject;
    std::function<double(const char*)> byName;
};

std::vector<Member> allMembers() {
    std::vector<Member> m;
#define M_TWO_S(stem, word, kind, exp, SUF)                                                         \
    VEDUR_WHEN_EXPORTED(exp, SUF,                                                                   \
                        m.push_back({#stem "_" #SUF, "1.5,2.5,xi",                                  \
                                     [](void* o) {                                                  \
                                         return Vedur_VLEFluidObjectFunctions_##word##_##SUF(1.5, 2.5, kXi, o); \
                                     },                                                             \
                                     [](const char* name) {                                         \
                                         return Vedur_VLEFluidFunctions_##word##_##SUF(1.5, 2.5, kXi, name, 1); \
                                     }});)
#define M_TWO_N(stem, word, kind, exp, SUF)                                                                  \
    VEDUR_WHEN_EXPORTED(exp, SUF,                                                                            \
                        m.push_back({#stem "_" #SUF "n", "1.5,2.5,xi,1",                                     \
                                     [](void* o) {                                                           \
                                         return Vedur_VLEFluidObjectFunctions_##word##_##SUF##n(1.5, 2.5, kXi, 1, o); \
                                     },                                                                      \
                                     [](const char* name) {                                                  \
                                         return Vedur_VLEFluidFunctions_##word##_##SUF##n(1.5, 2.5, kXi, 1, name, 1); \
                                     }});)
#define M_TWO(stem, word, kind, exp, SUF) M_TWO_##kind(stem, word, kind, exp, SUF)
#define M_PAIR(SUF) VEDUR_STATE_ACCESSORS(M_TWO, SUF) VEDUR_PHASE_ACCESSORS(M_TWO, SUF)
    VEDUR_TWO_INPUT_SUFFIXES(M_PAIR)
#define M_ONE_S(stem, word, kind, exp, SUF)                                                         \
    VEDUR_WHEN_EXPORTED(exp, SUF,                                                                   \
                        m.push_back({#stem "_" #SUF, "1.5,xi",                                      \
                                     [](void* o) {                                                  \
                                         return Vedur_VLEFluidObjectFunctions_##word##_##SUF(1.5, kXi, o); \
                                     },                                                             \
                                     [](const char* name) {                                         \
                                         return Vedur_VLEFluidFunctions_##word##_##SUF(1.5, kXi, name, 1); \
                                     }});)
#define M_ONE_N(stem, word, kind, exp, SUF)                                                               \
    VEDUR_WHEN_EXPORTED(exp, SUF,                                                                         \
                        m.push_back({#stem "_" #SUF "n", "1.5,xi,1",                                      \
                                     [](void* o) {                                                        \
                                         return Vedur_VLEFluidObjectFunctions_##word##_##SUF##n(1.5, kXi, 1, o); \
                                     },                                                                   \
                                     [](const char* name) {                                               \
                                         return Vedur_VLEFluidFunctions_##word##_##SUF##n(1.5, kXi, 1, name, 1); \
                                     }});)
#define M_ONE(stem, word, kind, exp, SUF) M_ONE_##kind(stem, word, kind, exp, SUF)
#define M_SAT(SUF) VEDUR_SATURATION_ACCESSORS(M_ONE, SUF)
    VEDUR_SATURATION_SUFFIXES(M_SAT)
#define M_COMPOSITION(op, word, ...)                                                                   \
    m.push_back({#op, "xi", [](void* o) { return Vedur_VLEFluidObjectFunctions_##word##_xi(kXi, o); }, \
                 [](const char* name) { return Vedur_VLEFluidFunctions_##word##_xi(kXi, name, 1); }});
    VEDUR_COMPOSITION_MEMBERS(M_COMPOSITION)
    m.push_back({"M_i_n", "1", [](void* o) { return Vedur_VLEFluidObjectFunctions_molarMass_n(1, o); },
                 [](const char* name) { return Vedur_VLEFluidFunctions_molarMass_n(1, name, 1); }});
    return m;
}

struct Families : ::testing::Test {
    std::vector<Vedur::SolverClassEntry> previous;
    void SetUp() override {
        previous = Vedur::replaceSolverClassTable({{"recorder", &recorderTest, &recorderFactory, false, false}});
    }
    void TearDown() override {
        Vedur::freeSolverMap();
        Vedur::replaceSolverClassTable(previous);
    }
};

}  // namespace

TEST(VleFamilies, EveryObjectMemberGivenNoObjectReturnsMinusOne) {
    MessageCapture capture;
    const std::vector<Member> members = allMembers();
    EXPECT_EQ(members.size(), 191u);
    for (const Member& m : members) {
        EXPECT_EQ(m.onObject(nullptr), -1.0) << m.op;
        EXPECT_EQ(m.byName(nullptr), 0.0) << m.op;
    }
    EXPECT_TRUE(capture.messages().empty());
}

TEST_F(Families, EachMemberCallsExactlyItsOperationInsideTheHooks) {
    void* object = Vedur_VLEFluid_createExternalObject("REC", 7, nullptr, 1, nullptr);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(recorder, nullptr);
    std::set<std::string> operations;
    for (const Member& m : allMembers()) {
        operations.insert(m.op);
        for (int byName = 0; byName < 2; ++byName) {
            recorder->log.clear();
            const double before = recorder->next;
            const double value = byName ? m.byName("REC") : m.onObject(object);
            ASSERT_EQ(recorder->log.size(), 3u) << m.op;
            EXPECT_EQ(recorder->log[0], "enter");
            EXPECT_EQ(recorder->log[1], m.op + "(" + m.args + ")");
            EXPECT_EQ(recorder->log[2], "leave");
            EXPECT_EQ(value, before + 1) << m.op;
            EXPECT_EQ(recorder->lastRecord, byName ? recorder->defaultProperties
                                                   : static_cast<RefrigerantProperties*>(object));
        }
    }
    EXPECT_EQ(operations.size(), 191u);  // every member a different operation
    Vedur_VLEFluid_destroyExternalObject(object);
}

TEST_F(Families, MembersReachTheOperationsOfTheirWords) {
    void* object = Vedur_VLEFluid_createExternalObject("REC", 7, nullptr, 1, nullptr);
    struct Case {
        std::function<void()> call;
        const char* op;
    } cases[] = {
        {[&] { Vedur_VLEFluidObjectFunctions_densityDerivativeWRTpressure_psxi(1, 2, kXi, object); }, "drhodp_hxi_psxi"},
        {[&] { Vedur_VLEFluidObjectFunctions_densityDerivativeWRTspecificEnthalpy_phxi(1, 2, kXi, object); }, "drhodh_pxi_phxi"},
        {[&] { Vedur_VLEFluidObjectFunctions_liquidMassFraction_pTxin(1, 2, kXi, 0, object); }, "xi_l_pTxin"},
        {[&] { Vedur_VLEFluidObjectFunctions_moleFraction_dTxin(1, 2, kXi, 0, object); }, "x_dTxin"},
        {[&] { Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(1, 2, kXi, object); }, "q_phxi"},
        {[&] { Vedur_VLEFluidObjectFunctions_heatCapacityRatio_pTxi(1, 2, kXi, object); }, "gamma_pTxi"},
        {[&] { Vedur_VLEFluidObjectFunctions_liquidPressure_dTxi(1, 2, kXi, object); }, "p_l_dTxi"},
        {[&] { Vedur_VLEFluidObjectFunctions_vapourIsothermalCompressibility_psxi(1, 2, kXi, object); }, "kappa_v_psxi"},
        {[&] { Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(1, kXi, object); }, "T_dew_pxi"},
        {[&] { Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(1, kXi, object); }, "p_bubble_Txi"},
        {[&] { Vedur_VLEFluidObjectFunctions_dewLiquidMassFraction_pxin(1, kXi, 0, object); }, "xi_ldew_pxin"},
        {[&] { Vedur_VLEFluidObjectFunctions_bubbleSpeedOfSound_Txi(1, kXi, object); }, "w_bubble_Txi"},
        {[&] { Vedur_VLEFluidObjectFunctions_averageMolarMass_xi(kXi, object); }, "M_xi"},
        {[&] { Vedur_VLEFluidObjectFunctions_cricondenbarPressure_xi(kXi, object); }, "p_ccb_xi"},
        {[&] { Vedur_VLEFluidObjectFunctions_cricondenthermTemperature_xi(kXi, object); }, "T_cct_xi"},
        {[&] { Vedur_VLEFluidObjectFunctions_criticalSurfaceTension_xi(kXi, object); }, "sigmac_xi"},
        {[&] { Vedur_VLEFluidObjectFunctions_molarMass_n(0, object); }, "M_i_n"},
        {[&] { Vedur_VLEFluidFunctions_specificEntropy_pTxi(1, 2, kXi, "REC", 1); }, "s_pTxi"},
        {[&] { Vedur_VLEFluidFunctions_surfaceTension_dTxi(1, 2, kXi, "REC", 1); }, "sigma_dTxi"},
    };
    for (const Case& c : cases) {
        recorder->log.clear();
        c.call();
        ASSERT_EQ(recorder->log.size(), 3u) << c.op;
        EXPECT_EQ(recorder->log[1].substr(0, recorder->log[1].find('(')), c.op);
    }
    // A two-input member called through the shared callback type.
    using Callback = double (*)(double, double, const double*, void*);
    Callback f = &Vedur_VLEFluidObjectFunctions_temperature_phxi;
    recorder->log.clear();
    f(3, 4, kXi, object);
    EXPECT_EQ(recorder->log[1], "T_phxi(3,4,xi)");
    Vedur_VLEFluid_destroyExternalObject(object);
}

TEST_F(Families, SwitchesOfTheSharedRecordFollowTheLastRequest) {
    Vedur_VLEFluidFunctions_density_phxi(1, 2, kXi, "REC", 1);
    RefrigerantProperties* r = recorder->defaultProperties;
    EXPECT_TRUE(r->computeSurfaceTension);
    EXPECT_TRUE(r->interpolateTransportProperties);
    Vedur_VLEFluidFunctions_criticalPressure_xi(kXi, "REC", 1);
    EXPECT_TRUE(r->computeTransportProperties);
    EXPECT_FALSE(r->computeSurfaceTension);
    EXPECT_FALSE(r->interpolateTransportProperties);
    Vedur_VLEFluidFunctions_surfaceTension_phxi(1, 2, kXi, "REC", 1);
    EXPECT_TRUE(r->computeSurfaceTension);
    Vedur_VLEFluidFunctions_molarMass_n(0, "REC", 1);
    EXPECT_FALSE(r->computeSurfaceTension);
    Vedur_VLEFluidFunctions_criticalPressure_xi(kXi, "REC(INTERPOLATETRANSPORTPROPERTIES=TRUE)", 1);
}

// ---------------------------------------------------------------- real toy media, many threads

namespace {
struct ToyCalls : ::testing::Test {
    ToyMediaFixture media;
};

// A fixed mix of name-based and object-based requests on the toy media.
double evaluate(void* pure, void* mix, int i) {
    const double xi[1] = {0.3};
    const double p = 5e4 + 1e3 * (i % 50), h = 1e5 + 2e4 * (i % 97);
    switch (i % 6) {
    case 0: return Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, pure);
    case 1: return Vedur_VLEFluidFunctions_density_phxi(p, h, nullptr, "TOY", 1);
    case 2: return Vedur_VLEFluidObjectFunctions_dewDensity_Txi(300 + i % 40, nullptr, pure);
    case 3: return Vedur_VLEFluidFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, "VEDUR.TOY", 1);
    case 4: return Vedur_VLEFluidObjectFunctions_bubbleDensity_pxi(p, xi, mix);
    default: return Vedur_VLEFluidFunctions_criticalPressure_xi(xi, "TOYMIX.A|TOYMIX.B", 2);
    }
}
}  // namespace

TEST_F(ToyCalls, ManyThreadsGiveTheResultsOfOne) {
    const int calls = 100000;
    const double xi[1] = {0.3};
    std::vector<double> expected(static_cast<size_t>(calls));
    {
        void* pure = Vedur_VLEFluid_createExternalObject("TOY", 7, nullptr, 1, nullptr);
        void* mix = Vedur_VLEFluid_createExternalObject("TOYMIX.A|TOYMIX.B", 0, xi, 2, nullptr);
        for (int i = 0; i < calls; ++i) expected[static_cast<size_t>(i)] = evaluate(pure, mix, i);
        Vedur_VLEFluid_destroyExternalObject(pure);
        Vedur_VLEFluid_destroyExternalObject(mix);
    }
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Each thread its own objects; name-based calls share the default records.
            void* pure = Vedur_VLEFluid_createExternalObject("TOY", 7, nullptr, 1, nullptr);
            void* mix = Vedur_VLEFluid_createExternalObject("TOYMIX.A|TOYMIX.B", 0, xi, 2, nullptr);
            for (int k = 0; k < calls; ++k) {
                const int i = (k + 7919 * t) % calls;
                const double v = evaluate(pure, mix, i);
                const double e = expected[static_cast<size_t>(i)];
                if (!(v == e || (std::isnan(v) && std::isnan(e)))) ++mismatches;
            }
            Vedur_VLEFluid_destroyExternalObject(pure);
            Vedur_VLEFluid_destroyExternalObject(mix);
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(mismatches.load(), 0);
}
