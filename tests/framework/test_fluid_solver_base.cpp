/*
 * Pins down what solver classes may rely on from the property record and the solver base class:
 * the markers in a new record, who creates and destroys it, where its messages go, how names and
 * options are split, and what the accessors return for missing data. The solvers used have no
 * equations of their own, so the results come from base behaviour. Two markers recur: -1e300 for a
 * value that was never set, and -1 for one that was cleared or is not available. The last tests
 * guard the layout of the information struct and the lengths of the accessor macro lists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "framework/FluidSolver.h"
#include "support/MessageCapture.h"

namespace test_fluid_solver_base {

using namespace Vedur;
using zelmo_test::MessageCapture;

namespace {

class PlainSolver : public FluidSolver {
public:
    // The options come first because they are what the tests vary; the number of components
    // defaults to a pure fluid.
    explicit PlainSolver(const std::string& options = "", int nc = 1) : FluidSolver("M", "LIB", options, nc) {}
};

// A record class with a field of its own, created and destroyed by its solver.
struct DerivedRecord : RefrigerantProperties {
    DerivedRecord(int id, FluidSolver* s, int nc) : RefrigerantProperties(id, s, nc) { ++alive; }
    ~DerivedRecord() { --alive; }
    // Counts the records in existence, so a leak or a destructor that did not run shows as a wrong
    // number.
    static int alive;
};
int DerivedRecord::alive = 0;

class DerivedRecordSolver : public FluidSolver {
public:
    DerivedRecordSolver() : FluidSolver("M", "LIB", "", 1) {
        // Called in this constructor's body, the virtual call already reaches the override below,
        // so the default record is a DerivedRecord as well.
        defaultProperties = ConstructProperties(0, 1);
    }
    // The record must be released here. Once the base destructor runs, a virtual call no longer
    // reaches this class's DestroyProperties.
    ~DerivedRecordSolver() override { DestroyProperties(defaultProperties); }
    RefrigerantProperties* ConstructProperties(int id, int n) override { return new DerivedRecord(id, this, n); }
    void DestroyProperties(RefrigerantProperties* r) override {
        ++destroyed;
        // The cast makes delete run the destructor of the class that ConstructProperties created.
        // It is valid just for records that came from that method.
        delete static_cast<DerivedRecord*>(r);
    }
    int destroyed = 0;
};

}  // namespace

TEST(PropertyRecord, NewRecordIsUnset) {
    PlainSolver solver;
    // Three components on a solver made for one: the array sizes below must follow the record's
    // own argument.
    RefrigerantProperties r(5, &solver, 3);
    EXPECT_EQ(r.validityLevel, 0);
    EXPECT_EQ(r.nc, 3);
    // The molar mass is the exception among the unset numbers: it starts at a huge positive value
    // instead of -1e300.
    EXPECT_EQ(r.M, 1e300);
    EXPECT_EQ(r.fluidLimit1, -1.0);
    EXPECT_EQ(r.fluidLimit2, -1.0);
    for (double v : {r.d, r.h, r.p, r.s, r.T, r.cp, r.cv, r.beta, r.kappa, r.w, r.gamma, r.mu_JT, r.eta, r.nu,
                     r.lambda, r.Pr, r.q, r.d_l, r.h_v, r.T_bubble, r.p_dew, r.sigma, r.dTdp_sat, r.d2hdp2_bubble,
                     r.d2hdp2_dew, r.dqdp_hxi, r.dqdh_pxi, r.satDerivSlot18, r.cp0_R, r.dpdd_T, r.dc, r.sigmac,
                     r.T_cct, r.Tc, r.p_cct, r.pc, r.M_l, r.d_vbubble, r.d_ldew, r.w_bubble, r.w_dew})
        EXPECT_EQ(v, -1e300);
    // Pointers avoid copying the vectors into the list. The size is asserted first, because an
    // empty vector would pass the inner loop without checking anything.
    for (const std::vector<double>* a : {&r.drhodxi_ph, &r.x, &r.xi, &r.x_l, &r.x_v, &r.x_vbubble, &r.x_ldew,
                                         &r.xi_l, &r.xi_v, &r.xi_vbubble, &r.xi_ldew, &r.dxi_aux1, &r.dxi_aux2}) {
        ASSERT_EQ(a->size(), 3u);
        for (double v : *a) EXPECT_EQ(v, -1e300);
    }
    EXPECT_TRUE(r.computeTransportProperties);
    EXPECT_TRUE(r.computeSurfaceTension);
    EXPECT_FALSE(r.interpolateTransportProperties);
    EXPECT_FALSE(r.deactivateTwoPhaseRegion);
    EXPECT_FALSE(r.isTwoPhase);
    EXPECT_EQ(r.messageReported, 0);
    EXPECT_EQ(r.solver(), &solver);
    EXPECT_EQ(r.vleFluidSolver(), &solver);
    EXPECT_EQ(r.uniqueID(), 5);
    EXPECT_EQ(r.functions.instanceName, nullptr);
    // The critical pressure and temperature are the cricondenbar.
    r.pc = 7;
    // The accessor returns a reference to Tc, so writing through it changes that field. There is
    // one stored value under two names, not a copy to keep in step.
    r.T_ccb() = 8;
    EXPECT_EQ(r.p_ccb(), 7);
    EXPECT_EQ(r.Tc, 8);
}

TEST(PropertyRecord, ComponentCountBounds) {
    MessageCapture capture;
    PlainSolver solver;
    // Zero components is allowed and gives a usable record with empty arrays; it must not be
    // mistaken for an error.
    RefrigerantProperties* empty = solver.ConstructProperties(1, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->xi.empty());
    EXPECT_TRUE(empty->drhodxi_ph.empty());
    solver.DestroyProperties(empty);
    // Counts outside 0 to kMaxComponents give a null pointer and one message each, so callers have
    // to test the result. The upper bound itself is still accepted, as the last record shows.
    EXPECT_EQ(solver.ConstructProperties(2, -1), nullptr);
    EXPECT_EQ(solver.ConstructProperties(3, kMaxComponents + 1), nullptr);
    EXPECT_EQ(capture.count("invalid number of components"), 2);
    RefrigerantProperties* many = solver.ConstructProperties(4, kMaxComponents);
    ASSERT_NE(many, nullptr);
    EXPECT_EQ(many->xi.size(), size_t(kMaxComponents));
    solver.DestroyProperties(many);
}

TEST(PropertyRecord, InvalidateCacheKeepsTheLevel) {
    PlainSolver solver;
    RefrigerantProperties r(0, &solver, 1);
    // The call clears the mixture values to -1 but leaves this level and the phase values alone. A
    // high level by itself therefore does not prove that the mixture values are present.
    r.validityLevel = 4;
    r.p = 1e5;
    r.h = 2e5;
    r.d_l = 900;
    invalidateCache_properties(&r);
    EXPECT_EQ(r.validityLevel, 4);
    for (double v : {r.d, r.h, r.p, r.s, r.T, r.cp, r.cv, r.beta, r.kappa, r.q, r.w, r.gamma, r.mu_JT, r.eta,
                     r.nu, r.Pr, r.lambda})
        EXPECT_EQ(v, -1);
    EXPECT_EQ(r.d_l, 900);
}

TEST(PropertyRecord, ErrorClassUsesTheRecordsCallbacksAndId) {
    MessageCapture capture;
    PlainSolver solver;
    RefrigerantProperties r(42, &solver, 1);
    r.error_Class("FluidSolver::x", "value %d", 3);
    r.fatalError_Class("FluidSolver::y", "fatal");
    std::vector<std::pair<std::string, int>> own;
    // The callback is a plain function pointer and cannot capture a local variable, so it reaches
    // the test's list through this static pointer.
    static std::vector<std::pair<std::string, int>>* sink;
    sink = &own;
    struct Sink {
        static void f(const char* text, int level) { sink->push_back({text, level}); }
    };
    CallbackFunctions cb;
    // Fills the remaining callback fields before one is replaced; otherwise they would hold
    // indeterminate values when the struct is copied.
    resetCallbackFunctions(&cb);
    cb.errorLevelFunction = &Sink::f;
    cb.instanceName = const_cast<char*>("pipe.medium");
    r.setMessageFunctions_Class(&cb);
    // The record must hold its own text, so that the caller may release or reuse the name after
    // the call.
    EXPECT_NE(r.functions.instanceName, cb.instanceName);  // own copy
    r.error_Class("FluidSolver::z", "own");
    auto m = capture.messages();
    // The third message went to the record's new callback, so the general capture holds just the
    // first two: level 1 for an error and level 2 for a fatal error.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].text, "Vedur-Error(FluidSolver::x, mediumPointerID=42): value 3");
    EXPECT_EQ(m[0].level, 1);
    EXPECT_EQ(m[1].text, "Vedur-Error(FluidSolver::y, mediumPointerID=42): fatal");
    EXPECT_EQ(m[1].level, 2);
    ASSERT_EQ(own.size(), 1u);
    // Once an instance name is set, it is placed ahead of the function name in the message.
    EXPECT_EQ(own[0].first, "Vedur-Error(pipe.medium, FluidSolver::z, mediumPointerID=42): own");
    EXPECT_EQ(own[0].second, 1);
}

TEST(PropertyRecord, DerivedRecordsGoThroughTheSolversDestroy) {
    {
        // The inner scope ends the solver's life before the final count, so the default record's
        // release is checked too.
        DerivedRecordSolver solver;
        // This one is the solver's default record, created in its constructor.
        EXPECT_EQ(DerivedRecord::alive, 1);
        RefrigerantProperties* r = solver.ConstructProperties(7, 1);
        EXPECT_EQ(DerivedRecord::alive, 2);
        solver.DestroyProperties(r);
        EXPECT_EQ(DerivedRecord::alive, 1);
        EXPECT_EQ(solver.destroyed, 1);
    }
    EXPECT_EQ(DerivedRecord::alive, 0);
}

// The option is matched as a case-sensitive prefix of the whole text. Trailing characters are
// ignored, so WOODX still selects 1, while any option placed in front of it leaves the model at 0.
TEST(FluidSolverBase, SpeedOfSoundModelFromTheStartOfTheOptions) {
    struct Case {
        const char* options;
        int model;
    } cases[] = {
        {"", 0},
        {"SPEEDOFSOUNDMODEL=WOOD", 1},
        {"SPEEDOFSOUNDMODEL=HENRY,X", 2},
        {"X,SPEEDOFSOUNDMODEL=HENRY", 0},
        {"SPEEDOFSOUNDMODEL=RAUCHANDWOOD", 3},
        {"SPEEDOFSOUNDMODEL=TANGREN", 4},
        {"SPEEDOFSOUNDMODEL=WOODX", 1},
        {"REF=NBP,SPEEDOFSOUNDMODEL=RAUCHANDWOOD", 0},
        {"SPEEDOFSOUNDMODEL=wood", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(PlainSolver(c.options).speedOfSoundModel, c.model) << c.options;
}

TEST(FluidSolverBase, ConstructorsFillNamesAndOptions) {
    PlainSolver general("A=1,B,C=(x)", 2);
    EXPECT_EQ(general.mediumName, "M");
    EXPECT_EQ(general.libraryName, "LIB");
    // One name was given for two components: the first takes the medium name and all the options,
    // the second stays empty but still has its entry.
    ASSERT_EQ(general.componentNames.size(), 2u);
    EXPECT_EQ(general.componentNames[0], "M");
    EXPECT_EQ(general.componentNames[1], "");
    EXPECT_EQ(general.componentOptions[0], (std::vector<std::string>{"A=1", "B", "C=(x)"}));
    EXPECT_TRUE(general.componentOptions[1].empty());
    EXPECT_GE(general.molarMasses.size(), 20u);
    EXPECT_TRUE(general.transportPropertiesAvailable);
    EXPECT_EQ(general.useCount, 0);
    EXPECT_EQ(general.pT, nullptr);

    const char* libs[] = {"REFPROP", "REFPROP"};
    const char* media[] = {"R32.FLD", "R125.FLD"};
    const char* opts[] = {"SPEEDOFSOUNDMODEL=WOOD,A", "B"};
    struct Multi : FluidSolver {
        Multi(const char** l, const char** m, const char** o) : FluidSolver("FULL", l, m, o, nullptr, 2, 2, 0) {}
    } multi(libs, media, opts);
    EXPECT_EQ(multi.mediumName, "FULL");
    EXPECT_EQ(multi.libraryName, "REFPROP");
    // The component options are joined with commas in component order. The sound-speed option is
    // looked for at the start of this joined text, so it takes effect here because it leads the
    // first component's options.
    EXPECT_EQ(multi.options, "SPEEDOFSOUNDMODEL=WOOD,A,B");
    EXPECT_EQ(multi.componentNames, (std::vector<std::string>{"R32.FLD", "R125.FLD"}));
    EXPECT_EQ(multi.componentOptions[0], (std::vector<std::string>{"SPEEDOFSOUNDMODEL=WOOD", "A"}));
    EXPECT_EQ(multi.componentOptions[1], std::vector<std::string>{"B"});
    EXPECT_EQ(multi.speedOfSoundModel, 1);

    // Many components: the molar-mass array holds every one.
    PlainSolver large("", 30);
    EXPECT_GE(large.molarMasses.size(), 30u);
}

TEST(FluidSolverBase, ComponentAccessors) {
    PlainSolver solver("", 2);
    solver.molarMasses[0] = 0.1;
    solver.molarMasses[1] = 0.2;
    // Two records on the same solver show the two sources of a molar mass: with several components
    // it is read from the solver's array by index, with a single component it is the record's own
    // M, whatever the index.
    RefrigerantProperties full(0, &solver, 2), small(0, &solver, 1);
    small.M = 0.05;
    EXPECT_EQ(solver.M_i_n(1, &full), 0.2);
    EXPECT_EQ(solver.M_i_n(0, &small), 0.05);
    EXPECT_EQ(solver.M_i_n(1, &small), 0.05);
    // Indices start at 0, so 2 is already past the end for two components; both directions give -1
    // instead of reading outside the array.
    EXPECT_EQ(solver.M_i_n(2, &full), -1);
    EXPECT_EQ(solver.M_i_n(-1, &full), -1);
    EXPECT_EQ(solver.pT_n(0, &full), -1);
    EXPECT_EQ(solver.TT_n(0, &full), -1);
    // The solver merely points at these local arrays, so the pointers are set back to null before
    // the arrays and the solver go out of scope.
    double pt[2] = {611, 700}, tt[2] = {273.16, 280};
    solver.pT = pt;
    solver.TT = tt;
    EXPECT_EQ(solver.pT_n(1, &full), 700);
    EXPECT_EQ(solver.TT_n(0, &full), 273.16);
    EXPECT_EQ(solver.TT_n(2, &full), -1);
    solver.pT = solver.TT = nullptr;
    full.M = 0.15;
    // Without a composition the mixture molar mass is the one stored in the record.
    EXPECT_EQ(solver.M_xi(nullptr, &full), 0.15);
}

TEST(FluidSolverBase, BaseInformationRecordIsEmpty) {
    PlainSolver solver;
    VLEFluidInfoStruct info = solver.getVLEFluidInfoStruct();
    const double numbers[] = {info.MolarMass, info.TripleTemperature, info.NormalBoilingPoint,
                              info.CriticalTemperatureCalc, info.CriticalPressureCalc, info.CriticalDensityCalc,
                              info.AcentricFactor, info.DipoleMoment, info.HeatingValue, info.GWP, info.ODP,
                              info.RCL, info.T_reference, info.p_reference, info.h_reference, info.s_reference,
                              info.IdealGasHeatCapacity.TemperatureMin, info.IdealGasHeatCapacity.TemperatureMax,
                              info.EquationOfState.TemperatureMin, info.EquationOfState.TemperatureMax,
                              info.EquationOfState.PressureMax, info.EquationOfState.DensityMax,
                              info.ThermalConductivity.Limits[0], info.ThermalConductivity.Limits[1],
                              info.ThermalConductivity.Limits[2], info.ThermalConductivity.Limits[3],
                              info.Viscosity.Limits[0], info.Viscosity.Limits[1], info.Viscosity.Limits[2],
                              info.Viscosity.Limits[3]};
    // Guards the hand-written list above, so that dropping an entry does not quietly shrink the
    // check.
    EXPECT_EQ(sizeof numbers / sizeof numbers[0], 30u);
    for (double v : numbers) EXPECT_EQ(v, -1);
    for (const char* text : {info.ShortName, info.ModelName, info.LiteratureReference, info.Description,
                             info.EOSVariants, info.CASnumber, info.Fullname, info.ChemicalFormula, info.Synonym,
                             info.DefaultReferenceState, info.UNNumber, info.Family, info.SafetyGroup,
                             info.IdealGasHeatCapacity.ModelName, info.EquationOfState.PrecisionComment,
                             info.ThermalConductivity.ModelType, info.Viscosity.LiteratureReference})
        EXPECT_STREQ(text, "");
    // 30 numbers, 13 short and 1 long text, and four model blocks.
    EXPECT_EQ(sizeof(VLEFluidInfoStruct), 41680u + 32u);
}

TEST(FluidSolverBase, InfoTextsAreCutAndTerminated) {
    VLEFluidInfoStruct info = emptyVLEFluidInfoStruct();
    std::string longText(1000, 'a');
    copyInfoText(info.ShortName, longText.c_str());
    // The field holds 256 bytes: 255 characters of the long text and the terminating zero.
    EXPECT_EQ(strlen(info.ShortName), 255u);
    copyInfoText(info.Family, nullptr);
    EXPECT_STREQ(info.Family, "");
}

TEST(FluidSolverBase, PrepareLeavesSurfaceTensionUnset) {
    PlainSolver solver;
    RefrigerantProperties r(0, &solver, 1);
    solver.prepareProperties(&r);
    for (double v : {r.dc, r.hc, r.sc, r.cpc, r.cvc, r.betac, r.kappac, r.lambdac, r.etac, r.T_cct, r.Tc, r.p_cct,
                     r.pc})
        EXPECT_EQ(v, -1);
    // The base prepare step marks critical data as not available with -1, but surface tension
    // keeps the unset marker, so a test for -1 alone would miss it.
    EXPECT_EQ(solver.sigmac_xi(nullptr, &r), -1e300);
}

TEST(FluidSolverBase, AccessorListsHaveTheirLengths) {
    int twoInput = 0, saturation = 0, critical = 0;
// The list macros call their argument once per accessor, so a COUNT that ignores its parameters
// and adds one measures the length of the list.
#define COUNT(stem, word, kind, exp, SUF) ++twoInput;
#define COUNT_PAIR(SUF) VEDUR_STATE_ACCESSORS(COUNT, SUF) VEDUR_PHASE_ACCESSORS(COUNT, SUF)
    // COUNT is looked up when the list expands here, not where COUNT_PAIR is defined. The
    // expansion must therefore come before COUNT is undefined and given its next meaning.
    VEDUR_TWO_INPUT_SUFFIXES(COUNT_PAIR)
#undef COUNT
#define COUNT(stem, word, kind, exp, SUF) ++saturation;
#define COUNT_SAT(SUF) VEDUR_SATURATION_ACCESSORS(COUNT, SUF)
    VEDUR_SATURATION_SUFFIXES(COUNT_SAT)
#undef COUNT
#define COUNT(op, word, field, setter) ++critical;
    VEDUR_CRITICAL_ACCESSORS(COUNT)
#undef COUNT
    EXPECT_EQ(twoInput, 4 * 36);
    // Two suffixes with 20 accessors each make 40. An entry added to a list must be matched by a
    // change of the number here.
    EXPECT_EQ(saturation, 2 * 20);
    EXPECT_EQ(critical, 15);
}

}  // namespace test_fluid_solver_base

// The file's macros end with it (the test programs compile files in batches).
#undef COUNT
#undef COUNT_PAIR
#undef COUNT_SAT
