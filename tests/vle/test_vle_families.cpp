/*
 * Checks that the functions of two exported property families, one taking an object and one a
 * medium name, each forward to one solver operation. A Recorder takes the solver's place: the
 * fixture makes it the only solver class, its factory publishes the instance, and its operations
 * log their names and arguments. The table from allMembers pairs the exported names with the
 * operations and arguments expected, and the main tests walk through it. The last test uses the
 * toy media instead and compares eight threads with results computed beforehand on one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <new>
#include <set>
#include <sstream>
#include <thread>

#include "VleTestMedia.h"
#include "framework/PropertyTable.h"
#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_vle_families {

using namespace zelmo_test;
using Vedur::FluidSolver;
using Vedur::RefrigerantProperties;

namespace {

// Recognised by its address, not by its numbers: xiText tells whether the caller's own pointer
// reached the operation.
const double kXi[2] = {0.25, 0.75};

// Records every operation it is asked for, with its arguments, and answers
// each call with a new number.
class Recorder : public FluidSolver, private Vedur::SolverCallHooks {
public:
    // Passes itself as the hooks, so that enterCall and leaveCall write to the same log as the
    // operations. The default record is the one that calls by name are expected to use; the
    // recorder owns it and frees it in its destructor.
    Recorder() : FluidSolver("REC", "VEDUR", "", 1), Vedur::SolverCallHooks(this) {
        defaultProperties = ConstructProperties(0, 1);
    }
    ~Recorder() override { DestroyProperties(defaultProperties); }
    std::vector<std::string> log;
    // Advanced before it is returned, so the first answer is 101 and successive answers differ.
    double next = 100;
    RefrigerantProperties* lastRecord = nullptr;
    bool throwInOperation = false;
    void enterCall() override { log.push_back("enter"); }
    void leaveCall() override { log.push_back("leave"); }
    // All operations end here. The entry and the record are stored before the throw, so that a
    // failing operation is still visible in the log.
    double note(const std::string& op, const std::string& args, RefrigerantProperties* r) {
        log.push_back(op + "(" + args + ")");
        lastRecord = r;
        if (throwInOperation) throw std::bad_alloc();
        return ++next;
    }
    // Default stream formatting gives short texts, such as 3 for 3.0, and the expected argument
    // strings rely on that. The component index passes through here as a double and prints as 0.
    static std::string text(double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    static std::string xiText(const double* xi) { return xi == kXi ? "xi" : "other"; }
// Makes one override that logs its own name: stem T and suffix phxi give T_phxi, which logs
// T_phxi(3,4,xi) for the inputs 3 and 4. The word and exp parameters are ignored.
#define REC_TWO_S(stem, word, kind, exp, SUF)                                                           \
    double stem##_##SUF(double x, double y, const double* xi, RefrigerantProperties* r) override {       \
        return note(#stem "_" #SUF, text(x) + "," + text(y) + "," + xiText(xi), r);                      \
    }
// For quantities with one value per component: the name gets an n at the end and the index becomes
// the last logged argument.
#define REC_TWO_N(stem, word, kind, exp, SUF)                                                                  \
    double stem##_##SUF##n(double x, double y, const double* xi, int n, RefrigerantProperties* r) override {     \
        return note(#stem "_" #SUF "n", text(x) + "," + text(y) + "," + xiText(xi) + "," + text(n), r);        \
    }
#define REC_TWO(stem, word, kind, exp, SUF) REC_TWO_##kind(stem, word, kind, exp, SUF)
#define REC_PAIR(SUF) VEDUR_STATE_ACCESSORS(REC_TWO, SUF) VEDUR_PHASE_ACCESSORS(REC_TWO, SUF)
    // The library's own lists drive the overrides, so a new accessor in them is recorded without a
    // change here. The override keyword makes the compiler reject an entry for which FluidSolver
    // has no matching virtual function.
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

// Set by the factory to the newest instance and not cleared between tests. A test has to create an
// object or make a call by name before it uses the pointer, which is otherwise null or left from
// an earlier test.
Recorder* recorder = nullptr;

// Accepts only the medium name REC and reports one component, which is why the members with an
// index are called with 0.
bool recorderTest(std::vector<std::string>&, std::vector<std::string>& medium, std::vector<std::string>&, int&,
                  int& ncOut, std::vector<double>&, int&, const CallbackFunctions*) {
    if (medium[0] != "REC") return false;
    ncOut = 1;
    return true;
}
FluidSolver* recorderFactory(const Vedur::SolverConstruction&) { return recorder = new Recorder(); }

// Every member of the two families, written out from the interface
// description (not from the library's property table): the exported name
// (word and suffix), the solver operation it must call, the arguments that
// operation must receive, and the registry flags of the name-based member.
struct Member {
    std::string name;
    std::string op, args;
    // Bit 1 is computeTransportProperties, bit 2 interpolateTransportProperties and bit 4
    // computeSurfaceTension. A 7 asks for all three, a 1 for the first alone.
    int flags;
    std::function<double(void*)> onObject;
    std::function<double(const char*)> byName;
};

// Two state values 1.5 and 2.5, and component index 0 (the recorder has one
// component) where the word takes one.
#define TWO(SUF, word, stem)                                                                   \
    {#word "_" #SUF, #stem "_" #SUF, "1.5,2.5,xi", 7,                                         \
     [](void* o) { return Vedur_VLEFluidObjectFunctions_##word##_##SUF(1.5, 2.5, kXi, o); }, \
     [](const char* m) { return Vedur_VLEFluidFunctions_##word##_##SUF(1.5, 2.5, kXi, m, 1); }},
#define TWO_N(SUF, word, stem)                                                                        \
    {#word "_" #SUF "n", #stem "_" #SUF "n", "1.5,2.5,xi,0", 7,                                       \
     [](void* o) { return Vedur_VLEFluidObjectFunctions_##word##_##SUF##n(1.5, 2.5, kXi, 0, o); },   \
     [](const char* m) { return Vedur_VLEFluidFunctions_##word##_##SUF##n(1.5, 2.5, kXi, 0, m, 1); }},
// One saturation value 1.5.
#define SAT(SUF, word, stem)                                                              \
    {#word "_" #SUF, #stem "_" #SUF, "1.5,xi", 7,                                        \
     [](void* o) { return Vedur_VLEFluidObjectFunctions_##word##_##SUF(1.5, kXi, o); }, \
     [](const char* m) { return Vedur_VLEFluidFunctions_##word##_##SUF(1.5, kXi, m, 1); }},
// With one state value the index is the third logged argument, as in dewLiquidMassFraction_Txin,
// which must reach xi_ldew_Txin with 1.5,xi,0.
#define SAT_N(SUF, word, stem)                                                                   \
    {#word "_" #SUF "n", #stem "_" #SUF "n", "1.5,xi,0", 7,                                      \
     [](void* o) { return Vedur_VLEFluidObjectFunctions_##word##_##SUF##n(1.5, kXi, 0, o); },   \
     [](const char* m) { return Vedur_VLEFluidFunctions_##word##_##SUF##n(1.5, kXi, 0, m, 1); }},
// Composition only, registry flags 1.
#define COMPOSITION(word, op)                                                            \
    {#word "_xi", #op, "xi", 1, [](void* o) { return Vedur_VLEFluidObjectFunctions_##word##_xi(kXi, o); }, \
     [](const char* m) { return Vedur_VLEFluidFunctions_##word##_xi(kXi, m, 1); }},

// The 31 words common to the four two-input suffixes.
#define TWO_INPUT_COMMON(SUF)                                          \
    TWO_N(SUF, moleFraction, x)                                        \
    TWO(SUF, steamMassFraction, q)                                     \
    TWO(SUF, specificIsobaricHeatCapacity, cp)                         \
    TWO(SUF, specificIsochoricHeatCapacity, cv)                        \
    TWO(SUF, isobaricThermalExpansionCoefficient, beta)                \
    TWO(SUF, isothermalCompressibility, kappa)                         \
    TWO(SUF, speedOfSound, w)                                          \
    TWO(SUF, densityDerivativeWRTspecificEnthalpy, drhodh_pxi)         \
    TWO(SUF, densityDerivativeWRTpressure, drhodp_hxi)                 \
    TWO_N(SUF, densityDerivativeWRTmassFraction, drhodxi_ph)           \
    TWO(SUF, heatCapacityRatio, gamma)                                 \
    TWO(SUF, prandtlNumber, Pr)                                        \
    TWO(SUF, thermalConductivity, lambda)                              \
    TWO(SUF, dynamicViscosity, eta)                                    \
    TWO(SUF, surfaceTension, sigma)                                    \
    TWO(SUF, liquidDensity, d_l)                                       \
    TWO(SUF, vapourDensity, d_v)                                       \
    TWO(SUF, liquidSpecificEnthalpy, h_l)                              \
    TWO(SUF, vapourSpecificEnthalpy, h_v)                              \
    TWO(SUF, liquidSpecificEntropy, s_l)                               \
    TWO(SUF, vapourSpecificEntropy, s_v)                               \
    TWO(SUF, liquidTemperature, T_l)                                   \
    TWO(SUF, vapourTemperature, T_v)                                   \
    TWO_N(SUF, liquidMassFraction, xi_l)                               \
    TWO_N(SUF, vapourMassFraction, xi_v)                               \
    TWO(SUF, liquidSpecificHeatCapacity, cp_l)                         \
    TWO(SUF, vapourSpecificHeatCapacity, cp_v)                         \
    TWO(SUF, liquidIsobaricThermalExpansionCoefficient, beta_l)        \
    TWO(SUF, vapourIsobaricThermalExpansionCoefficient, beta_v)        \
    TWO(SUF, liquidIsothermalCompressibility, kappa_l)                 \
    TWO(SUF, vapourIsothermalCompressibility, kappa_v)

// The 16 words common to the two saturation suffixes.
#define SATURATION_COMMON(SUF)                                      \
    SAT(SUF, dewDensity, d_dew)                                     \
    SAT(SUF, bubbleDensity, d_bubble)                               \
    SAT(SUF, dewSpecificEnthalpy, h_dew)                            \
    SAT(SUF, bubbleSpecificEnthalpy, h_bubble)                      \
    SAT(SUF, dewSpecificEntropy, s_dew)                             \
    SAT(SUF, bubbleSpecificEntropy, s_bubble)                       \
    SAT_N(SUF, dewLiquidMassFraction, xi_ldew)                      \
    SAT_N(SUF, bubbleVapourMassFraction, xi_vbubble)                \
    SAT(SUF, dewSpecificIsobaricHeatCapacity, cp_dew)               \
    SAT(SUF, bubbleSpecificIsobaricHeatCapacity, cp_bubble)         \
    SAT(SUF, dewIsobaricThermalExpansionCoefficient, beta_dew)      \
    SAT(SUF, bubbleIsobaricThermalExpansionCoefficient, beta_bubble) \
    SAT(SUF, dewIsothermalCompressibility, kappa_dew)               \
    SAT(SUF, bubbleIsothermalCompressibility, kappa_bubble)         \
    SAT(SUF, dewSpeedOfSound, w_dew)                                \
    SAT(SUF, bubbleSpeedOfSound, w_bubble)

// The entries need no separators because each macro ends with its own comma. The total is 36 for
// dTxi, 3 * 34 for the other pairs, 2 * 18 for saturation and 17 for the rest, which makes 191;
// the tests check this number.
std::vector<Member> allMembers() {
    return {
        // dTxi, 36 members.
        TWO(dTxi, specificEnthalpy, h) TWO(dTxi, pressure, p) TWO(dTxi, specificEntropy, s)
        TWO_INPUT_COMMON(dTxi)
        TWO(dTxi, liquidPressure, p_l) TWO(dTxi, vapourPressure, p_v)
        // phxi, psxi and pTxi, 34 members each.
        TWO(phxi, density, d) TWO(phxi, specificEntropy, s) TWO(phxi, temperature, T)
        TWO_INPUT_COMMON(phxi)
        TWO(psxi, density, d) TWO(psxi, specificEnthalpy, h) TWO(psxi, temperature, T)
        TWO_INPUT_COMMON(psxi)
        TWO(pTxi, density, d) TWO(pTxi, specificEnthalpy, h) TWO(pTxi, specificEntropy, s)
        TWO_INPUT_COMMON(pTxi)
        // Txi and pxi, 18 members each.
        SATURATION_COMMON(Txi)
        SAT(Txi, dewPressure, p_dew) SAT(Txi, bubblePressure, p_bubble)
        SATURATION_COMMON(pxi)
        SAT(pxi, dewTemperature, T_dew) SAT(pxi, bubbleTemperature, T_bubble)
        // xi, 16 members, and n.
        COMPOSITION(averageMolarMass, M_xi)
        COMPOSITION(criticalDensity, dc_xi)
        COMPOSITION(criticalSpecificEnthalpy, hc_xi)
        COMPOSITION(criticalPressure, pc_xi)
        COMPOSITION(criticalSpecificEntropy, sc_xi)
        COMPOSITION(criticalTemperature, Tc_xi)
        COMPOSITION(criticalSpecificIsobaricHeatCapacity, cpc_xi)
        COMPOSITION(criticalIsobaricThermalExpansionCoefficient, betac_xi)
        COMPOSITION(criticalIsothermalCompressibility, kappac_xi)
        COMPOSITION(criticalThermalConductivity, lambdac_xi)
        COMPOSITION(criticalDynamicViscosity, etac_xi)
        COMPOSITION(criticalSurfaceTension, sigmac_xi)
        COMPOSITION(cricondenbarTemperature, T_ccb_xi)
        COMPOSITION(cricondenthermTemperature, T_cct_xi)
        COMPOSITION(cricondenbarPressure, p_ccb_xi)
        COMPOSITION(cricondenthermPressure, p_cct_xi)
        {"molarMass_n", "M_i_n", "0", 1, [](void* o) { return Vedur_VLEFluidObjectFunctions_molarMass_n(0, o); },
         [](const char* m) { return Vedur_VLEFluidFunctions_molarMass_n(0, m, 1); }},
    };
}

// Names of the exported members of one family in the expected export list.
std::set<std::string> exportedFamily(const std::string& prefix) {
    // If the list cannot be opened, the loop does not run and the set stays empty, so the
    // comparison with the table fails instead of passing unnoticed.
    std::ifstream list(std::string(ZELMO_SOURCE_DIR) + "/tests/exports/vle.txt");
    std::set<std::string> names;
    // The prefix is cut off, so that both families reduce to the same word and suffix. Neither
    // prefix begins the other: they part after Vedur_VLEFluid, at Object and Functions.
    for (std::string line; std::getline(list, line);)
        if (line.compare(0, prefix.size(), prefix) == 0) names.insert(line.substr(prefix.size()));
    return names;
}

struct Families : ::testing::Test {
    std::vector<Vedur::SolverClassEntry> previous;
    void SetUp() override {
        // The recorder becomes the only class, so no real solver can answer. The call returns the
        // table it replaces, which TearDown puts back.
        previous = Vedur::replaceSolverClassTable({{"recorder", &recorderTest, &recorderFactory, false, false}});
    }
    void TearDown() override {
        // The solvers go first, so that a Recorder does not stay in the map for tests that run
        // with the restored table.
        Vedur::freeSolverMap();
        Vedur::replaceSolverClassTable(previous);
    }
};

}  // namespace

// The table holds exactly the exported members of both families.
TEST(VleFamilies, TableCoversEveryExportedMember) {
    const std::vector<Member> members = allMembers();
    std::set<std::string> names;
    for (const Member& m : members) names.insert(m.name);
    // Both sizes are needed: a name entered twice would still count in the vector but not in the
    // set.
    EXPECT_EQ(members.size(), 191u);
    EXPECT_EQ(names.size(), 191u);
    EXPECT_EQ(exportedFamily("Vedur_VLEFluidObjectFunctions_"), names);
    // Exists only by name and has no row in the table, so it is added just for this comparison.
    names.insert("isValid_nc");
    EXPECT_EQ(exportedFamily("Vedur_VLEFluidFunctions_"), names);
}

// (A null object is silent; a call by name without a name says so.)
TEST(VleFamilies, EveryObjectMemberGivenNoObjectReturnsMinusOne) {
    // The object call comes first, while the capture must still be empty. The call by name with a
    // null name returns 0, not -1, and sends exactly one message, which contains the full exported
    // name.
    for (const Member& m : allMembers()) {
        MessageCapture capture;
        EXPECT_EQ(m.onObject(nullptr), -1.0) << m.name;
        EXPECT_TRUE(capture.messages().empty()) << m.name;
        EXPECT_EQ(m.byName(nullptr), 0.0) << m.name;
        const std::vector<std::string> texts = capture.texts();
        ASSERT_EQ(texts.size(), 1u) << m.name;
        EXPECT_EQ(texts[0], "Vedur-Error(Vedur_VLEFluidFunctions_" + std::string(m.name) +
                                "): No medium name is given (the name is null). No result is computed.\n");
    }
}

// Each member, by object and by name, calls exactly its operation with its
// arguments, once, between the hooks, on the right record, and returns what
// the operation returns; a name-based member asks the registry with its flags.
TEST_F(Families, EachMemberCallsExactlyItsOperationInsideTheHooks) {
    void* object = Vedur_VLEFluid_createExternalObject("REC", 7, nullptr, 1, nullptr);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(recorder, nullptr);
    std::set<std::string> operations;
    for (const Member& m : allMembers()) {
        SCOPED_TRACE(m.name);
        operations.insert(m.op);
        for (int byName = 0; byName < 2; ++byName) {
            // One recorder serves all calls, by object and by name, so the log has to start empty
            // for each.
            recorder->log.clear();
            // A result every member's quantity may have (fractions included).
            recorder->next = -0.5;
            // The answer is then -0.5 + 1 = 0.5, and a member that returns it unchanged passes; a
            // -1 from an error path would not.
            const double before = recorder->next;
            const double value = byName ? m.byName("REC") : m.onObject(object);
            // Fatal, since the three entries are read by index next.
            ASSERT_EQ(recorder->log.size(), 3u);
            EXPECT_EQ(recorder->log[0], "enter");
            EXPECT_EQ(recorder->log[1], m.op + "(" + m.args + ")");
            EXPECT_EQ(recorder->log[2], "leave");
            EXPECT_EQ(value, before + 1);
            // An object is itself the record its operations get, while calls by name share the
            // solver's default record.
            EXPECT_EQ(recorder->lastRecord, byName ? recorder->defaultProperties
                                                   : static_cast<RefrigerantProperties*>(object));
            if (byName) {
                const RefrigerantProperties* r = recorder->defaultProperties;
                EXPECT_EQ(r->computeTransportProperties, (m.flags & 1) != 0);
                EXPECT_EQ(r->interpolateTransportProperties, (m.flags & 2) != 0);
                EXPECT_EQ(r->computeSurfaceTension, (m.flags & 4) != 0);
            }
        }
    }
    EXPECT_EQ(operations.size(), 191u);  // every member a different operation
    Vedur_VLEFluid_destroyExternalObject(object);
}

// An operation that throws still leaves the solver's bracket, and the
// member reports and returns -1.
TEST_F(Families, AThrowingOperationLeavesTheHooks) {
    void* object = Vedur_VLEFluid_createExternalObject("REC", 7, nullptr, 1, nullptr);
    ASSERT_NE(object, nullptr);
    MessageCapture capture;
    // From here note logs the call and then throws std::bad_alloc, which must not leave the
    // exported function.
    recorder->throwInOperation = true;
    for (int byName = 0; byName < 2; ++byName) {
        recorder->log.clear();
        const double value = byName ? Vedur_VLEFluidFunctions_temperature_phxi(3, 4, kXi, "REC", 1)
                                    : Vedur_VLEFluidObjectFunctions_temperature_phxi(3, 4, kXi, object);
        EXPECT_EQ(value, -1.0);
        // The last entry is the point of the test: without it the solver's bracket would stay open
        // after the exception.
        EXPECT_EQ(recorder->log, (std::vector<std::string>{"enter", "T_phxi(3,4,xi)", "leave"}));
    }
    recorder->throwInOperation = false;
    EXPECT_FALSE(capture.texts().empty());
    Vedur_VLEFluid_destroyExternalObject(object);
}

// The assignment is itself a check: it compiles only if the function has exactly the callback's
// type. The call then shows that the pointer leads to the same operation.
TEST_F(Families, TwoInputMembersShareTheCallbackType) {
    void* object = Vedur_VLEFluid_createExternalObject("REC", 7, nullptr, 1, nullptr);
    using Callback = double (*)(double, double, const double*, void*);
    Callback f = &Vedur_VLEFluidObjectFunctions_temperature_phxi;
    recorder->log.clear();
    f(3, 4, kXi, object);
    EXPECT_EQ(recorder->log[1], "T_phxi(3,4,xi)");
    Vedur_VLEFluid_destroyExternalObject(object);
}

TEST_F(Families, SwitchesOfTheSharedRecordFollowTheLastRequest) {
    Vedur_VLEFluidFunctions_density_phxi(1, 2, kXi, "REC", 1);
    // Can be read only now, as the first call by name creates the recorder.
    RefrigerantProperties* r = recorder->defaultProperties;
    EXPECT_TRUE(r->computeSurfaceTension);
    EXPECT_TRUE(r->interpolateTransportProperties);
    // Flags 1 replace the earlier 7 as a whole: transport stays on and the two other switches are
    // turned off, not left as they were.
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
    // Pressures run from 5e4 to 9.9e4 and enthalpies from 1e5 to 2.02e6. For i = 100 the pressure
    // is 5e4, and 100 % 6 = 4 asks for the mixture's bubble density there.
    const double p = 5e4 + 1e3 * (i % 50), h = 1e5 + 2e4 * (i % 97);
    // Cases 0, 2 and 4 use the caller's objects; 1, 3 and 5 go by name and so meet other threads
    // in the shared default records.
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
    // Filled completely before a thread starts and only read afterwards, so the threads need no
    // lock for it.
    std::vector<double> expected(static_cast<size_t>(calls));
    {
        void* pure = Vedur_VLEFluid_createExternalObject("TOY", 7, nullptr, 1, nullptr);
        void* mix = Vedur_VLEFluid_createExternalObject("TOYMIX.A|TOYMIX.B", 0, xi, 2, nullptr);
        for (int i = 0; i < calls; ++i) expected[static_cast<size_t>(i)] = evaluate(pure, mix, i);
        Vedur_VLEFluid_destroyExternalObject(pure);
        Vedur_VLEFluid_destroyExternalObject(mix);
    }
    // Counted by all threads at once, so it has to be atomic; one check after the join reports the
    // sum.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Each thread its own objects; name-based calls share the default records.
            void* pure = Vedur_VLEFluid_createExternalObject("TOY", 7, nullptr, 1, nullptr);
            void* mix = Vedur_VLEFluid_createExternalObject("TOYMIX.A|TOYMIX.B", 0, xi, 2, nullptr);
            for (int k = 0; k < calls; ++k) {
                // Each thread visits all indices once but starts elsewhere: thread 0 at 0, thread
                // 1 at 7919, thread 7 at 55433. Different requests can thus meet at the same time.
                // The sum stays below 155433 and fits an int.
                const int i = (k + 7919 * t) % calls;
                const double v = evaluate(pure, mix, i);
                const double e = expected[static_cast<size_t>(i)];
                // Results must be equal without tolerance. NaN is not equal to itself, so two NaNs
                // are accepted separately.
                if (!(v == e || (std::isnan(v) && std::isnan(e)))) ++mismatches;
            }
            Vedur_VLEFluid_destroyExternalObject(pure);
            Vedur_VLEFluid_destroyExternalObject(mix);
        });
    // The threads hold references to xi, expected and mismatches, so they must end before these go
    // out of scope and before the count is read.
    for (auto& th : threads) th.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace test_vle_families

// The file's macros end with it (the test programs compile files in batches).
#undef REC_TWO_S
#undef REC_TWO_N
#undef REC_TWO
#undef REC_PAIR
#undef REC_ONE_S
#undef REC_ONE_N
#undef REC_ONE
#undef REC_SAT
#undef REC_COMPOSITION
#undef TWO
#undef TWO_N
#undef SAT
#undef SAT_N
#undef COMPOSITION
#undef TWO_INPUT_COMMON
#undef SATURATION_COMMON
