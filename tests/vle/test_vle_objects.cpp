/*
 * Exercises the exported VLE interface from outside: the generated header, the information record,
 * and the calls that take an object or a medium name. Objects are opaque handles, which the tests
 * cast back to the property record to look at the solver, flags and ids behind them. One group of
 * tests follows lifetimes, with solvers shared between objects and counted by use. Others follow
 * messages, to global sinks or to functions given at creation, and the answers to null, unknown or
 * impossible input. Sinks and toy media are process-wide, so tests clear or restore what they
 * change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "VleHeaderText.h"
#include "VleTestMedia.h"
#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_vle_objects {

using namespace zelmo_test;
using Vedur::RefrigerantProperties;

namespace {
struct VleObjects : ::testing::Test {
    ToyMediaFixture media;
};
// The cast is valid only for a live handle from a create call; after the destroy call the record
// must not be read.
RefrigerantProperties* record(void* object) { return static_cast<RefrigerantProperties*>(object); }
}  // namespace

TEST(VleHeader, CommittedHeaderIsUpToDate) {
    // Binary mode keeps line endings as they are on disk, so the comparison is byte for byte. A
    // header that cannot be opened leaves the text empty and fails the test too.
    std::ifstream in(ZELMO_SOURCE_DIR "/include/zelmo/vle_functions.h", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), zelmo_tools::vleFunctionsHeader())
        << "regenerate with build/<dir>/tools/generate_vle_header include/zelmo/vle_functions.h";
}

TEST(VleInformation, LayoutOfTheExportedRecord) {
    // Code built separately reads this record by offset, so a moved field breaks the build here.
    // Neighbouring offsets also fix the space between them: EquationOfState takes 24208 - 15728 =
    // 8480 bytes.
    static_assert(sizeof(VLEFluidInformation) == 41680, "size");
    static_assert(offsetof(VLEFluidInformation, LiteratureReference) == 512, "offset");
    static_assert(offsetof(VLEFluidInformation, Description) == 4608, "offset");
    static_assert(offsetof(VLEFluidInformation, CASnumber) == 5120, "offset");
    static_assert(offsetof(VLEFluidInformation, MolarMass) == 6144, "offset");
    static_assert(offsetof(VLEFluidInformation, DipoleMoment) == 6200, "offset");
    static_assert(offsetof(VLEFluidInformation, DefaultReferenceState) == 6208, "offset");
    static_assert(offsetof(VLEFluidInformation, HeatingValue) == 6976, "offset");
    static_assert(offsetof(VLEFluidInformation, RCL) == 7000, "offset");
    static_assert(offsetof(VLEFluidInformation, SafetyGroup) == 7008, "offset");
    static_assert(offsetof(VLEFluidInformation, IdealGasHeatCapacity) == 7264, "offset");
    static_assert(offsetof(VLEFluidInformation, EquationOfState) == 15728, "offset");
    static_assert(offsetof(VLEFluidInformation, ThermalConductivity) == 24208, "offset");
    static_assert(offsetof(VLEFluidInformation, Viscosity) == 32944, "offset");
    VLEFluidInformation* info = new VLEFluidInformation;
    // The fill makes every field visibly dirty, so the empty texts and the -1 values below can
    // only come from the call.
    memset(info, 0x55, sizeof *info);
    // Without an object the call still resets the record and returns the same pointer it was
    // given.
    EXPECT_EQ(Vedur_getVLEFluidInformation_pointer(info, nullptr), info);
    EXPECT_STREQ(info->ShortName, "");
    EXPECT_STREQ(info->Viscosity.PrecisionComment, "");
    EXPECT_EQ(info->MolarMass, -1);
    EXPECT_EQ(info->RCL, -1);
    EXPECT_EQ(info->EquationOfState.DensityMax, -1);
    EXPECT_EQ(info->Viscosity.Limits[3], -1);
    delete info;
}

TEST_F(VleObjects, ObjectsShareTheirSolverAndGetConsecutiveIds) {
    // The short name and the one with the VEDUR prefix mean the same medium, which is why a and b
    // end up with one solver.
    void* a = Vedur_VLEFluid_createExternalObject("TOY", 7, nullptr, 1, "model.a");
    void* b = Vedur_VLEFluid_createExternalObject("VEDUR.TOY", 7, nullptr, 1, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(record(a)->solver(), record(b)->solver());
    // The count is the number of live objects on the solver: 2 here, and 0 after both are
    // destroyed.
    EXPECT_EQ(record(a)->solver()->useCount, 2);
    EXPECT_EQ(record(b)->instanceID, record(a)->instanceID + 1);
    EXPECT_STREQ(record(a)->functions.instanceName, "model.a");
    // prepareProperties ran: the critical data are there.
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_criticalPressure_xi(nullptr, a), ToyConstants::pc);
    // The solver must be fetched while a is alive, since a's record is gone after the destroy
    // call. Reading useCount later works because this solver stays registered with no users.
    Vedur::FluidSolver* solver = record(a)->solver();
    Vedur_VLEFluid_destroyExternalObject(a);
    Vedur_VLEFluid_destroyExternalObject(b);
    EXPECT_EQ(solver->useCount, 0);
    EXPECT_EQ(Registered<ToyPureSolver>::alive.load(), 1);  // stays registered
    void* c = Vedur_VLEFluid_createExternalObject("TOY", 7, nullptr, 1, nullptr);
    // The idle solver is taken up again instead of a second one being built.
    EXPECT_EQ(record(c)->solver(), solver);
    Vedur_VLEFluid_destroyExternalObject(c);
    Vedur_VLEFluid_destroyExternalObject(nullptr);  // harmless
}

TEST_F(VleObjects, RemovableSolversGoWithTheirLastObject) {
    // This flag is static and outlives the test, so it is set before the first creation and put
    // back at the end. The checks in between are non-fatal, so a failure does not skip the reset.
    Registered<ToyPureSolver>::removable = true;
    void* a = Vedur_VLEFluid_createExternalObject("TOY", 7, nullptr, 1, nullptr);
    Vedur::FluidSolver* first = record(a)->solver();
    EXPECT_EQ(Registered<ToyPureSolver>::alive.load(), 1);
    Vedur_VLEFluid_destroyExternalObject(a);
    EXPECT_EQ(Registered<ToyPureSolver>::alive.load(), 0);
    // The counter shows the rebuild by going 1, 0, 1. Comparing the new solver's address with
    // first would prove nothing, because the allocator may hand out the same memory again.
    void* b = Vedur_VLEFluid_createExternalObject("TOY", 7, nullptr, 1, nullptr);
    EXPECT_EQ(Registered<ToyPureSolver>::alive.load(), 1);
    (void)first;
    Vedur_VLEFluid_destroyExternalObject(b);
    Registered<ToyPureSolver>::removable = false;
}

TEST_F(VleObjects, CreationFlagsAndOptionWords) {
    // Together the rows fix the flag bits: 1 transport properties, 2 their interpolation, 4
    // surface tension, 8 two-phase region off. So 9 = 1 + 8 gives transport without a two-phase
    // region, and 7 = 1 + 2 + 4 the first three. The COMPUTE options set to FALSE override their
    // bits, while INTERPOLATETRANSPORTPROPERTIES=FALSE leaves bit 2 in force, as the third row
    // shows.
    struct Case {
        const char* name;
        int flags;
        bool transport, interpolate, surface, twoPhaseOff;
    } cases[] = {
        {"TOY", 9, true, false, false, true},
        {"TOY(DEACTIVATETWOPHASEREGION=TRUE)", 7, true, true, true, true},
        {"TOY(INTERPOLATETRANSPORTPROPERTIES=FALSE)", 2, false, true, false, false},
        {"TOY(COMPUTETRANSPORTPROPERTIES=FALSE,COMPUTESURFACETENSION=FALSE)", 7, false, true, false, false},
    };
    for (const Case& c : cases) {
        void* o = Vedur_VLEFluid_createExternalObject(c.name, c.flags, nullptr, 1, nullptr);
        ASSERT_NE(o, nullptr) << c.name;
        RefrigerantProperties* r = record(o);
        EXPECT_EQ(r->computeTransportProperties, c.transport) << c.name;
        EXPECT_EQ(r->interpolateTransportProperties, c.interpolate) << c.name;
        EXPECT_EQ(r->computeSurfaceTension, c.surface) << c.name;
        EXPECT_EQ(r->deactivateTwoPhaseRegion, c.twoPhaseOff) << c.name;
        Vedur_VLEFluid_destroyExternalObject(o);
    }
    // The option word holds by name too: the solver's default record (that
    // of the name-based calls of this name) has its two-phase region off.
    void* o = Vedur_VLEFluid_createExternalObject("TOY(DEACTIVATETWOPHASEREGION=TRUE)", 7, nullptr, 1, nullptr);
    // The flag is read from the record owned by the solver, not from o's own record, which the
    // loop has covered.
    EXPECT_TRUE(record(o)->solver()->defaultProperties->deactivateTwoPhaseRegion);
    void* s = Vedur_VLEFluid_createExternalObject("TOY(SMOOTHDENSITY=TRUE)", 7, nullptr, 1, nullptr);
    EXPECT_TRUE(record(s)->smoothDensity);
    Vedur_VLEFluid_destroyExternalObject(o);
    Vedur_VLEFluid_destroyExternalObject(s);
}

namespace {
// Both lists are at namespace scope because the callbacks are plain function pointers and receive
// no context. They keep their content between tests, so a test clears them first.
std::vector<std::string> ownTexts;
void ownMessage(const char* format, ...) {
    va_list a;
    va_start(a, format);
    char b[8192];
    // vsnprintf cuts a longer message at 8191 characters and still terminates it.
    vsnprintf(b, sizeof b, format, a);
    va_end(a);
    ownTexts.push_back(b);
}
std::vector<std::pair<std::string, int>> levelTexts;
// Unlike ownMessage, this callback receives a finished text and no format with arguments.
void ownLevel(const char* text, int level) { levelTexts.push_back({text, level}); }
}  // namespace

TEST_F(VleObjects, CreationWithOwnFunctions) {
    MessageCapture capture;
    // Three sinks are watched: the two lists and the capture of the global messages. Each step
    // below checks which one grew and that the others did not.
    ownTexts.clear();
    levelTexts.clear();
    // An unknown medium: the registry's messages carry the instance name and
    // reach the given error-level function, which does not become global.
    void* none = Vedur_VLEFluid_createExternalObject_errorInterface("NOTAMEDIUM", 7, nullptr, 1, "plant.hx",
                                                                   &ownMessage, nullptr, &ownLevel);
    EXPECT_EQ(none, nullptr);
    ASSERT_EQ(levelTexts.size(), 1u);
    EXPECT_EQ(levelTexts[0].first,
              "Vedur-Error(plant.hx, Vedur_VLEFluid_createExternalObject_errorInterface): The medium \"NOTAMEDIUM\" "
              "could not be instantiated: no VLE medium of the name VEDUR.NOTAMEDIUM is known. No result is "
              "computed.\n");
    // The error-level function served the failed creation alone and was not installed globally.
    EXPECT_EQ(Gb_getDymosimErrorLevWrapper(), nullptr);
    // A creation that made no object leaves the global sinks as they were.
    terr_c("global");
    EXPECT_TRUE(ownTexts.empty());
    EXPECT_EQ(capture.count("Vedur-Error: global"), 1);
    // An object made with a message function makes it the global message
    // sink until the object is destroyed.
    void* object = Vedur_VLEFluid_createExternalObject_errorInterface("TOY", 7, nullptr, 1, "plant.hx", &ownMessage,
                                                                     nullptr, nullptr);
    ASSERT_NE(object, nullptr);
    terr_c("global");
    // The exact comparison shows that the text arrived once and with its prefix.
    EXPECT_EQ(ownTexts, std::vector<std::string>{"Vedur-Error: global"});
    Vedur_VLEFluid_destroyExternalObject(object);
    terr_c("global");
    // Of the three global messages, the first and the last reached the capture and the second
    // reached ownMessage, so the counts end at 2 and 1.
    EXPECT_EQ(ownTexts.size(), 1u);
    EXPECT_EQ(capture.count("Vedur-Error: global"), 2);
}

TEST_F(VleObjects, NullObjectsAndNamesAndMissingCompositions) {
    MessageCapture capture;
    // A null object is answered with -1 and no message, unlike a null name below.
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_density_phxi(1e5, 2e5, nullptr, nullptr), -1);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_molarMass_n(0, nullptr), -1);
    EXPECT_TRUE(capture.messages().empty());
    // A call by name without a name says so.
    EXPECT_EQ(Vedur_VLEFluidFunctions_density_phxi(1e5, 2e5, nullptr, nullptr, 1), 0);
    EXPECT_EQ(Vedur_VLEFluidFunctions_isValid_nc(nullptr, 1), 0);
    EXPECT_EQ(capture.count("No medium name is given (the name is null)."), 2);
    capture.clear();
    EXPECT_EQ(Vedur_VLEFluidFunctions_density_phxi(1e5, 2e5, nullptr, "NOTAMEDIUM", 1), -1);
    EXPECT_EQ(Vedur_VLEFluidFunctions_isValid_nc("NOTAMEDIUM", 1), -1);
    EXPECT_EQ(Vedur_VLEFluidFunctions_isValid_nc("TOY", 1), 1);
    EXPECT_EQ(capture.count("could not be instantiated"), 2);
    // The -5 cannot be a component count, so the 2 must have been written by the call. The bar
    // separates the components of a mixture.
    int nc = -5;
    EXPECT_EQ(Vedur_VLEFluid_isValid("TOYMIX.A|TOYMIX.B", &nc), 1);
    EXPECT_EQ(nc, 2);
    // A binary object without composition: -1 and one message; an index beyond
    // the components: -1 and one message.
    const double xi[1] = {0.3};
    void* mix = Vedur_VLEFluid_createExternalObject("TOYMIX.A|TOYMIX.B", 0, xi, 2, nullptr);
    ASSERT_NE(mix, nullptr);
    capture.clear();
    // The composition given at creation does not stand in for a missing one: the call is refused
    // until xi is passed again.
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_criticalPressure_xi(nullptr, mix), -1);
    EXPECT_EQ(capture.count("The composition xi is missing"), 1);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_criticalPressure_xi(xi, mix), ToyBinarySolver::criticalPressure(0.3));
    // Two components allow the indices 0 and 1, so 2 is the first one beyond them.
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubbleVapourMassFraction_pxin(1e5, xi, 2, mix), -1);
    EXPECT_EQ(capture.count("The input n = 2 is not possible: it must be from 0 to 1"), 1);
    Vedur_VLEFluid_destroyExternalObject(mix);
}

// A toy whose entropy is not a number: its readers must be refused.
class NanEntropyToy : public ToyPureSolver {
public:
    void compute1PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* r) override {
        // The base class computes the whole state and only the entropy is spoiled afterwards.
        // Temperature and the other values stay usable, which the test needs to tell a refused
        // result from a refused state.
        ToyPureSolver::compute1PProperties_phxi(p, h, xi, r);
        r->s = std::nan("");
    }
};

// The second and later readers of a (p, h) state skip the input and range
// tests the first reader passed, never the tests of their other arguments or
// of their result: right after a call that left the state, a reader with the
// same p and h but an impossible composition or index gets -1 and one
// message, and the state's readers then still give a fresh object's value; a
// reader whose value is not a finite number gets -1 and a message each time.
TEST_F(VleObjects, LaterReadersOfAStateTestTheirOtherArgumentsAndResult) {
    MessageCapture capture;
    const double p = 2e5, h = 3e5, xi[1] = {0.3};
    // A fraction above 1, one below 0, one that is not a number and, in the list below, a missing
    // array. Each has to be caught even though p and h match the stored state.
    const double over[1] = {1.5}, under[1] = {-0.5}, notNumber[1] = {std::nan("")};
    const double* const badCompositions[] = {over, under, notNumber, nullptr};
    // Gives functions with different signatures one form, so a single loop drives them. The
    // density readers ignore the index.
    struct Reader {
        const char* name;
        std::function<double(const double*, int, void*)> read;  // composition, index, object
    };
    const Reader readers[] = {
        {"density_phxi",
         [&](const double* x, int, void* o) { return Vedur_VLEFluidObjectFunctions_density_phxi(p, h, x, o); }},
        {"Cached_density_phxi",
         [&](const double* x, int, void* o) { return Vedur_VLEFluid_Cached_density_phxi(p, h, x, o); }},
        {"moleFraction_phxin",
         [&](const double* x, int n, void* o) { return Vedur_VLEFluidObjectFunctions_moleFraction_phxin(p, h, x, n, o); }},
    };
    for (const Reader& reader : readers) {
        // The expected value comes from an object that has never held a state, so it cannot be
        // affected by reuse.
        void* fresh = Vedur_VLEFluid_createExternalObject("TOYMIX.A|TOYMIX.B", 0, xi, 2, nullptr);
        const double expected = reader.read(xi, 0, fresh);
        Vedur_VLEFluid_destroyExternalObject(fresh);
        void* mix = Vedur_VLEFluid_createExternalObject("TOYMIX.A|TOYMIX.B", 0, xi, 2, nullptr);
        ASSERT_NE(mix, nullptr);
        // This call leaves the state that the bad calls below find in place.
        EXPECT_EQ(reader.read(xi, 0, mix), expected) << reader.name;
        for (const double* bad : badCompositions) {
            capture.clear();
            EXPECT_EQ(reader.read(bad, 0, mix), -1) << reader.name;
            EXPECT_EQ(capture.messages().size(), 1u) << reader.name;
            // Reading again with the good composition shows that the refused call neither replaced
            // nor damaged the stored state.
            EXPECT_EQ(reader.read(xi, 0, mix), expected) << reader.name;
            // (A marker the medium gives, -1 or -1e300, says so at every call.)
            EXPECT_EQ(capture.messages().size(), expected == -1 || expected == -1e300 ? 2u : 1u) << reader.name;
        }
        // Only this reader passes its index on; for the density readers the loop would test
        // nothing.
        if (std::string(reader.name) == "moleFraction_phxin") {
            // The first index past the end, a negative one and a huge one, which must be refused
            // before it is used to address anything.
            for (int n : {2, -1, 1 << 30}) {
                capture.clear();
                EXPECT_EQ(reader.read(xi, n, mix), -1) << n;
                EXPECT_EQ(capture.count("is not possible"), 1) << n;
                EXPECT_EQ(reader.read(xi, 0, mix), expected) << n;
                EXPECT_EQ(capture.messages().size(), expected == -1 || expected == -1e300 ? 2u : 1u) << n;
            }
        }
        Vedur_VLEFluid_destroyExternalObject(mix);
    }

    // Enters the medium in the shared table under a name of its own, so it has to be there before
    // the creation. It is erased at the end so that later tests do not find it.
    extraToyMedia()["NANS.S"] = {1, &makeRegistered<NanEntropyToy>};
    void* o = Vedur_VLEFluid_createExternalObject("NANS.S", 0, nullptr, 1, nullptr);
    ASSERT_NE(o, nullptr);
    capture.clear();
    // The first reader computes the state and passes, since only the entropy is bad. It leaves the
    // state that the entropy readers then meet.
    const double T = Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, o);
    EXPECT_GT(T, 0);
    EXPECT_TRUE(capture.messages().empty());
    // The second round shows that a refusal is not remembered as a result: both entropy readers
    // report again, two messages per round, and the temperature remains readable after each.
    for (int i = 0; i < 2; ++i) {
        capture.clear();
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(p, h, nullptr, o), -1);
        EXPECT_EQ(Vedur_VLEFluid_Cached_specificEntropy_phxi(p, h, nullptr, o), -1);
        EXPECT_EQ(capture.count("is not a finite number"), 2);
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, o), T);
    }
    Vedur_VLEFluid_destroyExternalObject(o);
    extraToyMedia().erase("NANS.S");
}

TEST_F(VleObjects, InformationByName) {
    // The record starts uninitialised, so the -1 after the unknown name shows that the call resets
    // it even when no medium is found.
    VLEFluidInformation* info = new VLEFluidInformation;
    Vedur_getVLEFluidInformation_name(info, "NOTAMEDIUM");
    EXPECT_EQ(info->MolarMass, -1);
    Vedur_getVLEFluidInformation_name(info, "TOY");
    EXPECT_EQ(info->CriticalTemperatureCalc, -1);  // the toy fills no information
    delete info;
}

}  // namespace test_vle_objects
