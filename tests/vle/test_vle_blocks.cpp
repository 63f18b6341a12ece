/*
 * Runs the exported calls that fill several outputs at once against small fake solvers and
 * compares their outputs with separately obtained values. The fixture registers the fake media,
 * creates objects by name and destroys them after the test; a table of calls with expected values
 * feeds the first two tests. The usual pattern takes two objects of one medium, the block on the
 * first and single-value accessors on the second, so that a cached value cannot confirm itself.
 * Outputs are usually preset to a marker that exposes unwritten slots. Later tests reach through
 * an object to its record and solver to check cache levels, switches, hooks and time derivatives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "VleBlockFakes.h"
#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_vle_blocks {

using namespace zelmo_test;
using Vedur::RefrigerantProperties;

namespace {

// Preset into output slots before a call. The tests compare with it exactly, so it must differ
// from real results and from the marks the blocks themselves write: -1, 0 and 1e300.
constexpr double kSentinel = 42.4242;
// States of the consistent toy: p = 3 bar (saturation near 407 K), a liquid
// and a vapour temperature, a two-phase specific enthalpy and entropy, and a
// two-phase density at 400 K.
constexpr double kP = 3e5, kTl = 380, kTv = 450, kH2 = 1.5e6, kS2 = 4000, kT2 = 400, kD2 = 50;
// The one independent fraction of a binary: 0.4 for the first component, which leaves 0.6 for the
// second. make() hands it over together with a component count of 2.
const double kXi[1] = {0.4};

// Gives access to the record behind an object handle. The cast is unchecked, so the handle must
// come from the library's create call, and it must not be null where the result is dereferenced.
RefrigerantProperties* record(void* object) { return static_cast<RefrigerantProperties*>(object); }

// Watches the cache level of one record at the moment the solver is entered.
template <class Base>
class LevelWatching : public Base, private Vedur::SolverCallHooks {
public:
    // Base is named first among the base classes, so it is fully constructed by the time this is
    // handed to SolverCallHooks. The arguments are forwarded unchanged, which lets one template
    // wrap solvers with different constructors.
    template <class... Args>
    explicit LevelWatching(Args&&... args) : Base(std::forward<Args>(args)...), Vedur::SolverCallHooks(this) {}
    // Not owned. While it is null the hook records nothing, so a test sets it after creating the
    // object and puts it back to null when its row is done.
    RefrigerantProperties* watched = nullptr;
    // Gets one entry per entered call while a record is watched. After a clear(), front() is
    // therefore the level at the first solver entry of the next block call, and an empty vector
    // means that the solver was not entered.
    std::vector<int> levels;
    // Reads the level on entry, before the solver has computed anything. That is the moment at
    // which a level lowered by the block is still visible; the computation that follows may raise
    // it again.
    void enterCall() override {
        if (watched) levels.push_back(watched->validityLevel);
    }
    void leaveCall() override {}
};

// Counts its enter and leave hooks, and the calls of a state step made
// outside them.
class HookCounting : public GibbsToySolver, private Vedur::SolverCallHooks {
public:
    // As in the watching solver, the toy is constructed first and then registered as the receiver
    // of its own hooks.
    HookCounting() : Vedur::SolverCallHooks(this) {}
    // depth is enters minus leaves, so it is 0 outside a call and positive inside one.
    // unbracketedStates counts the one-phase and two-phase (p, h) computations that start at depth
    // 0, and must stay 0.
    int enters = 0, leaves = 0, depth = 0, unbracketedStates = 0;
    void enterCall() override {
        ++enters;
        ++depth;
    }
    void leaveCall() override {
        ++leaves;
        --depth;
    }
    // Counts first, then lets the toy compute with the same arguments. The results must stay those
    // of the plain toy to the bit, since the hook test compares both solvers with exact equality.
    void compute1PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* r) override {
        if (depth == 0) ++unbracketedStates;
        GibbsToySolver::compute1PProperties_phxi(p, h, xi, r);
    }
    // The two-phase counterpart. Both overrides are needed because a (p, h) state ends in one or
    // the other depending on its specific enthalpy.
    void compute2PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* r) override {
        if (depth == 0) ++unbracketedStates;
        GibbsToySolver::compute2PProperties_phxi(p, h, xi, r);
    }
};

// Completes the fields of a one-phase (p, h) state a step left for later
// (stateFieldsDeferred) by computing the state again.
class FieldsLeftForLater : public GibbsToySolver {
public:
    // p and h are passed by value, so the record may be overwritten while it is being completed.
    // The composition is null, which limits this solver to pure fluids. The recomputation also
    // replaces a marker that a test has put into a deferred field, which is how
    // LaterReadersGetTheStateWheneverTheRecordNoLongerHoldsIt notices that it ran.
    void computeDeferredStateFields(RefrigerantProperties* r) override {
        compute1PProperties_phxi(r->p, r->h, nullptr, r);
    }
};

// The destructor body releases the objects before the members are destroyed, so the registered
// media outlive the objects made from them. GoogleTest builds a new fixture for each test, so
// objects and their caches do not carry over from one test to the next through this class.
struct Blocks : ::testing::Test {
    ToyMediaFixture media;
    // Owns the handles returned by make(). Tests must not destroy them themselves, or the
    // destructor would do it a second time.
    std::vector<void*> objects;
    Blocks() {
        registerBlockMedia();
        // The name decides the solver type behind an object. The dynamic_casts in the tests rely
        // on these pairings: a name registered with another type would make the cast yield null.
        // Registration has to come before the first make() with that name.
        extraToyMedia()["VEDUR.WATCHED"] = {1, &makeRegistered<LevelWatching<GibbsToySolver>>};
        extraToyMedia()["VEDUR.WATCHEDSPLINE"] = {1, &makeRegistered<LevelWatching<GibbsSplineToy>>};
        extraToyMedia()["VEDUR.HOOKCOUNTING"] = {1, &makeRegistered<HookCounting>};
        extraToyMedia()["VEDUR.LATERFIELDS"] = {1, &makeRegistered<FieldsLeftForLater>};
    }
    ~Blocks() override {
        for (void* o : objects) Vedur_VLEFluid_destroyExternalObject(o);
    }
    // A '|' in the name decides how the object is created. "TOYMIX.A|TOYMIX.B" is passed with kXi
    // and 2 components, "VEDUR.GIBBSTOY" with a null composition and 1 component. A name with
    // three pieces would still be declared as 2 components, so this helper serves pure fluids and
    // binaries.
    void* make(const std::string& name, int flags = 7) {
        const bool mixture = name.find('|') != std::string::npos;
        void* o = Vedur_VLEFluid_createExternalObject(name.c_str(), flags, mixture ? kXi : nullptr, mixture ? 2 : 1,
                                                      nullptr);
        // An ASSERT cannot be used in a function that returns a value. After a failed creation the
        // test therefore goes on with a null handle, and this message with the medium name is the
        // one to look at first.
        EXPECT_NE(o, nullptr) << name;
        objects.push_back(o);
        return o;
    }
};

// ---------------------------------------------------------------- output orders

using Reference = std::function<double(void*)>;
// A vector output: a pure fluid leaves it untouched.
const Reference kVector = nullptr;
// For outputs whose value is known beforehand, such as the pressure when it is an input. The
// lambda holds a copy of v and ignores the object.
Reference constant(double v) {
    return [v](void*) { return v; };
}

// A block called on one object, and the value each output must have, got by
// independent calls on a second object of the same medium.
struct OrderCase {
    // Used only in failure messages; the function that runs is the one in call.
    std::string block;
    std::string medium;
    // Writes its outputs to consecutive doubles from the given pointer. The caller must provide at
    // least references.size() of them, since the lambda has no means of checking the room.
    std::function<void(void*, double*)> call;
    // Entry i belongs to output i in the parameter order of the block. A null entry marks a vector
    // output, so the position must be kept even where there is no value to compare.
    std::vector<Reference> references;
    // It is multiplied by the magnitude of the expected value, so 0 demands exact equality, and so
    // does an expected value of 0 with whatever tolerance.
    double tolerance;  // relative
};

// Builds a reference from an accessor name: OBJ(density, phxi, kP, kH2) becomes a lambda that
// returns Vedur_VLEFluidObjectFunctions_density_phxi(kP, kH2, nullptr, o). The lambda captures
// nothing, so x and y must be literals or namespace constants and not local variables. The null
// composition suits pure fluids.
#define OBJ(word, SUF, x, y) [](void* o) { return Vedur_VLEFluidObjectFunctions_##word##_##SUF(x, y, nullptr, o); }
// The same for saturation accessors, which take one input. The limits on x and on the composition
// are those of OBJ.
#define SAT(word, SUF, x) [](void* o) { return Vedur_VLEFluidObjectFunctions_##word##_##SUF(x, nullptr, o); }

const char* const kToy = "VEDUR.GIBBSTOY";
const char* const kMix = "FAKEMIX.A|FAKEMIX.B";

// Supplies the density for blocks that take density as input. Because it belongs to 3 bar and 450
// K, those two numbers are the expected answers when the block is given the density and one of
// them.
double vapourDensity(void* o) { return Vedur_VLEFluidObjectFunctions_density_pTxi(kP, kTv, nullptr, o); }
// The pressure of a two-phase state of a pure fluid is fixed by its temperature, so this is the
// expected pressure at 400 K whatever the specific enthalpy inside the two-phase region.
double saturationPressure(void* o) { return Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(kT2, nullptr, o); }
// Used as the input of the (T, s) block and as the expected entropy of the blocks that start from
// the same vapour state by other pairs.
double vapourEntropy(void* o) { return Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(kP, kTv, nullptr, o); }

// Bubble and dew states of the toy at a temperature (byT) or pressure, from
// the saturation accessors, with the toy's transport correlations.
struct SaturatedPair {
    double T[2], d[2], cp[2];  // liquid, vapour
    // The bool serves as array index: false reads element 0, the liquid, and true reads element 1,
    // the vapour. The correlation is called directly, so the transport values do not pass through
    // the library.
    double viscosity(bool vapour) const { return GibbsToyModel::viscosity(T[vapour], d[vapour]); }
    double conductivity(bool vapour) const { return GibbsToyModel::conductivity(T[vapour], d[vapour]); }
    // Viscosity times isobaric heat capacity divided by conductivity, the definition of the
    // Prandtl number. It needs a conductivity other than 0.
    double prandtl(bool vapour) const { return viscosity(vapour) * cp[vapour] / conductivity(vapour); }
};
// x is a temperature if byT is true and a pressure otherwise. The references call this anew for
// each output, so each of them asks the second object for the complete pair again and keeps
// nothing between calls.
SaturatedPair saturated(void* o, bool byT, double x) {
    SaturatedPair s;
    if (byT) {
        // With the temperature as input both phases share it, so it is copied instead of being
        // read back.
        s.T[0] = s.T[1] = x;
        s.d[0] = Vedur_VLEFluidObjectFunctions_bubbleDensity_Txi(x, nullptr, o);
        s.d[1] = Vedur_VLEFluidObjectFunctions_dewDensity_Txi(x, nullptr, o);
        s.cp[0] = Vedur_VLEFluidObjectFunctions_bubbleSpecificIsobaricHeatCapacity_Txi(x, nullptr, o);
        s.cp[1] = Vedur_VLEFluidObjectFunctions_dewSpecificIsobaricHeatCapacity_Txi(x, nullptr, o);
    } else {
        // With the pressure as input the two temperatures come from separate accessors, which
        // keeps the liquid and vapour references independent of each other.
        s.T[0] = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(x, nullptr, o);
        s.T[1] = Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(x, nullptr, o);
        s.d[0] = Vedur_VLEFluidObjectFunctions_bubbleDensity_pxi(x, nullptr, o);
        s.d[1] = Vedur_VLEFluidObjectFunctions_dewDensity_pxi(x, nullptr, o);
        s.cp[0] = Vedur_VLEFluidObjectFunctions_bubbleSpecificIsobaricHeatCapacity_pxi(x, nullptr, o);
        s.cp[1] = Vedur_VLEFluidObjectFunctions_dewSpecificIsobaricHeatCapacity_pxi(x, nullptr, o);
    }
    return s;
}

// Builds the table anew at each call. An entry pairs a block with references in the order of its
// output parameters, so two swapped outputs show up as two mismatches. The macros defined inside
// append to the local c and already end with a semicolon.
std::vector<OrderCase> orderCases() {
    std::vector<OrderCase> c;
    // Basic state: the three of d, h, p, s, T that are not inputs.
    c.push_back({"properties_dTxi", kToy, [](void* o, double* v) {
                     // The density is read from the object under test, so that object has already
                     // held the same state by (p, T) when the block asks for it by (d, T).
                     const double d = vapourDensity(o);
                     Vedur_VLEFluid_properties_dTxi(d, kTv, nullptr, o, v, v + 1, v + 2);
                 },
                 {[](void* o) { return Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(kP, kTv, nullptr, o); },
                  constant(kP), vapourEntropy},
                 1e-9});
    // With p and h given, the outputs left are density, entropy and temperature, in that order.
    // The state with 1.5e6 J/kg is two-phase, so the temperature must be the one of saturation at
    // 3 bar.
    c.push_back({"properties_phxi", kToy,
                 [](void* o, double* v) { Vedur_VLEFluid_properties_phxi(kP, kH2, nullptr, o, v, v + 1, v + 2); },
                 {OBJ(density, phxi, kP, kH2), OBJ(specificEntropy, phxi, kP, kH2), OBJ(temperature, phxi, kP, kH2)},
                 1e-12});
    c.push_back({"properties_psxi", kToy,
                 [](void* o, double* v) { Vedur_VLEFluid_properties_psxi(kP, kS2, nullptr, o, v, v + 1, v + 2); },
                 {OBJ(density, psxi, kP, kS2), OBJ(specificEnthalpy, psxi, kP, kS2), OBJ(temperature, psxi, kP, kS2)},
                 1e-12});
    // A pressure and a temperature do not fix the quality of a pure fluid, so the (p, T) cases
    // stay in one phase. This one uses the liquid at 380 K, below the saturation temperature near
    // 407 K.
    c.push_back({"properties_pTxi", kToy,
                 [](void* o, double* v) { Vedur_VLEFluid_properties_pTxi(kP, kTl, nullptr, o, v, v + 1, v + 2); },
                 {OBJ(density, pTxi, kP, kTl), OBJ(specificEnthalpy, pTxi, kP, kTl), OBJ(specificEntropy, pTxi, kP, kTl)},
                 1e-12});
    c.push_back({"properties_pdxi", kToy, [](void* o, double* v) {
                     // The density belongs to 450 K at 3 bar, so the block has to recover 450 K. A
                     // relative tolerance of 1e-5 allows 0.0045 K there.
                     const double d = vapourDensity(o);
                     Vedur_VLEFluid_properties_pdxi(kP, d, nullptr, o, v, v + 1, v + 2);
                 },
                 {[](void* o) { return Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(kP, kTv, nullptr, o); },
                  vapourEntropy, constant(kTv)},
                 1e-5});
    // (T, h) of a compressed liquid lies between the bubble and dew values of
    // h at T; a two-phase state is unique.
    c.push_back({"properties_Thxi", kToy,
                 [](void* o, double* v) { Vedur_VLEFluid_properties_Thxi(kT2, kH2, nullptr, o, v, v + 1, v + 2); },
                 {[](void* o) { return Vedur_VLEFluidObjectFunctions_density_phxi(saturationPressure(o), kH2, nullptr, o); },
                  saturationPressure,
                  [](void* o) {
                      // The (p, h) accessor at the saturation pressure of 400 K describes the same
                      // two-phase state as (400 K, kH2), reached by a different input pair.
                      return Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(saturationPressure(o), kH2, nullptr, o);
                  }},
                 1e-9});
    c.push_back({"properties_Tsxi", kToy, [](void* o, double* v) {
                     // A round trip: the entropy comes from 3 bar and 450 K, and the block must
                     // return the pressure of 3e5 Pa. The tolerance of 1e-5 leaves 3 Pa.
                     const double s = vapourEntropy(o);
                     Vedur_VLEFluid_properties_Tsxi(kTv, s, nullptr, o, v, v + 1, v + 2);
                 },
                 {OBJ(density, pTxi, kP, kTv), OBJ(specificEnthalpy, pTxi, kP, kTv), constant(kP)},
                 1e-5});

    // Additional properties.
#define ADDITIONAL_REFS(SUF, x, y)                                                                              \
    {OBJ(steamMassFraction, SUF, x, y), OBJ(specificIsobaricHeatCapacity, SUF, x, y),                           \
     OBJ(specificIsochoricHeatCapacity, SUF, x, y), OBJ(isobaricThermalExpansionCoefficient, SUF, x, y),        \
     OBJ(isothermalCompressibility, SUF, x, y), OBJ(densityDerivativeWRTpressure, SUF, x, y),                   \
     OBJ(densityDerivativeWRTspecificEnthalpy, SUF, x, y), kVector, OBJ(speedOfSound, SUF, x, y),               \
     OBJ(heatCapacityRatio, SUF, x, y)}
// SUF is pasted into the function name and also turned into text for the case name. The block has
// ten outputs, v to v + 9; index 7 is the composition derivative, which for this pure fluid must
// keep the marker. The definition carries its own semicolon, so the uses below have none.
#define ADDITIONAL_CASE(SUF, x, y)                                                                              \
    c.push_back({"additionalProperties_" #SUF, kToy,                                                             \
                 [](void* o, double* v) {                                                                        \
                     Vedur_VLEFluid_additionalProperties_##SUF(x, y, nullptr, o, v, v + 1, v + 2, v + 3, v + 4,  \
                                                               v + 5, v + 6, v + 7, v + 8, v + 9);               \
                 },                                                                                              \
                 ADDITIONAL_REFS(SUF, x, y), 1e-12});
    // The (d, T) and (p, h) inputs are the two-phase states from the top of the file, while the
    // (p, T) input is the vapour at 450 K. Properties that are treated specially in the two-phase
    // region are thus compared as well as ordinary ones.
    ADDITIONAL_CASE(dTxi, kD2, kT2)
    ADDITIONAL_CASE(phxi, kP, kH2)
    ADDITIONAL_CASE(psxi, kP, 1500.0)
    ADDITIONAL_CASE(pTxi, kP, kTv)

    // Transport properties.
#define TRANSPORT_CASE(SUF, x, y)                                                                              \
    c.push_back({"transportProperties_" #SUF, kToy,                                                             \
                 [](void* o, double* v) {                                                                       \
                     Vedur_VLEFluid_transportProperties_##SUF(x, y, nullptr, o, v, v + 1, v + 2, v + 3);        \
                 },                                                                                             \
                 {OBJ(prandtlNumber, SUF, x, y), OBJ(thermalConductivity, SUF, x, y),                           \
                  OBJ(dynamicViscosity, SUF, x, y), OBJ(surfaceTension, SUF, x, y)},                            \
                 1e-12});
    TRANSPORT_CASE(dTxi, 2.0, kTv)
    TRANSPORT_CASE(phxi, kP, 3e5)
    TRANSPORT_CASE(psxi, kP, 7200.0)
    TRANSPORT_CASE(pTxi, kP, kTl)

    // Phase split (the pressure of a pair without a pressure accessor is the input).
#define VLE_CASE(SUF, x, y, PL, PV)                                                                                \
    c.push_back({"VLEProperties_" #SUF, kToy,                                                                     \
                 [](void* o, double* v) {                                                                         \
                     Vedur_VLEFluid_VLEProperties_##SUF(x, y, nullptr, o, v, v + 1, v + 2, v + 3, v + 4, v + 5,   \
                                                        v + 6, v + 7, v + 8, v + 9, v + 10, v + 11);              \
                 },                                                                                               \
                 {OBJ(liquidDensity, SUF, x, y), OBJ(liquidSpecificEnthalpy, SUF, x, y), PL,                      \
                  OBJ(liquidSpecificEntropy, SUF, x, y), OBJ(liquidTemperature, SUF, x, y), kVector,              \
                  OBJ(vapourDensity, SUF, x, y), OBJ(vapourSpecificEnthalpy, SUF, x, y), PV,                      \
                  OBJ(vapourSpecificEntropy, SUF, x, y), OBJ(vapourTemperature, SUF, x, y), kVector},             \
                 1e-12});
    VLE_CASE(dTxi, kD2, kT2, OBJ(liquidPressure, dTxi, kD2, kT2), OBJ(vapourPressure, dTxi, kD2, kT2))
    VLE_CASE(phxi, kP, kH2, constant(kP), constant(kP))
    VLE_CASE(psxi, kP, kS2, constant(kP), constant(kP))
    VLE_CASE(pTxi, kP, kTl, constant(kP), constant(kP))

#define VLE_ADDITIONAL_CASE(SUF, x, y)                                                                            \
    c.push_back({"VLEAdditionalProperties_" #SUF, kToy,                                                          \
                 [](void* o, double* v) {                                                                        \
                     Vedur_VLEFluid_VLEAdditionalProperties_##SUF(x, y, nullptr, o, v, v + 1, v + 2, v + 3,      \
                                                                  v + 4, v + 5);                                 \
                 },                                                                                              \
                 {OBJ(liquidSpecificHeatCapacity, SUF, x, y), OBJ(liquidIsobaricThermalExpansionCoefficient, SUF, x, y), \
                  OBJ(liquidIsothermalCompressibility, SUF, x, y), OBJ(vapourSpecificHeatCapacity, SUF, x, y),  \
                  OBJ(vapourIsobaricThermalExpansionCoefficient, SUF, x, y),                                     \
                  OBJ(vapourIsothermalCompressibility, SUF, x, y)},                                              \
                 1e-12});
    VLE_ADDITIONAL_CASE(dTxi, kD2, kT2)
    VLE_ADDITIONAL_CASE(phxi, kP, kH2)
    VLE_ADDITIONAL_CASE(psxi, kP, kS2)
    VLE_ADDITIONAL_CASE(pTxi, kP, kTv)

    // Transport of both phases, from the toy's correlations at the bubble and
    // dew states.
#define VLE_TRANSPORT_CASE(SUF, x, y, BYT, s)                                                                     \
    c.push_back(                                                                                                 \
        {"VLETransportProperties_" #SUF, kToy,                                                                   \
         [](void* o, double* v) {                                                                                \
             Vedur_VLEFluid_VLETransportProperties_##SUF(x, y, nullptr, o, v, v + 1, v + 2, v + 3, v + 4, v + 5); \
         },                                                                                                      \
         {[](void* o) { return saturated(o, BYT, s).prandtl(false); },                                           \
          [](void* o) { return saturated(o, BYT, s).prandtl(true); },                                            \
          [](void* o) { return saturated(o, BYT, s).conductivity(false); },                                      \
          [](void* o) { return saturated(o, BYT, s).conductivity(true); },                                       \
          [](void* o) { return saturated(o, BYT, s).viscosity(false); },                                         \
          [](void* o) { return saturated(o, BYT, s).viscosity(true); }},                                         \
         1e-12});
    VLE_TRANSPORT_CASE(dTxi, kD2, kT2, true, kT2)
    VLE_TRANSPORT_CASE(phxi, kP, kH2, false, kP)
    VLE_TRANSPORT_CASE(psxi, kP, kS2, false, kP)

    // Bubble and dew points.
#define BUBBLE_DEW_REFS(SUF, x, P, T)                                                                         \
    SAT(bubbleDensity, SUF, x), SAT(bubbleSpecificEnthalpy, SUF, x), P, SAT(bubbleSpecificEntropy, SUF, x), T
#define DEW_REFS(SUF, x, P, T) SAT(dewDensity, SUF, x), SAT(dewSpecificEnthalpy, SUF, x), P, SAT(dewSpecificEntropy, SUF, x), T
    c.push_back({"saturationProperties_pxi", kToy,
                 [](void* o, double* v) {
                     // Ten outputs: five for the bubble point followed by five for the dew point,
                     // both as density, enthalpy, pressure, entropy, temperature. The pressure is
                     // the input and must come back as 3e5 at indices 2 and 7.
                     Vedur_VLEFluid_saturationProperties_pxi(kP, nullptr, o, v, v + 1, v + 2, v + 3, v + 4, v + 5,
                                                             v + 6, v + 7, v + 8, v + 9);
                 },
                 {BUBBLE_DEW_REFS(pxi, kP, constant(kP), SAT(bubbleTemperature, pxi, kP)),
                  DEW_REFS(pxi, kP, constant(kP), SAT(dewTemperature, pxi, kP))},
                 1e-12});
    c.push_back({"saturationProperties_Txi", kToy,
                 [](void* o, double* v) {
                     // Here the temperature is the input, so indices 4 and 9 must be exactly the
                     // 400 K passed in, within the relative tolerance, and the two pressures are
                     // read from accessors.
                     Vedur_VLEFluid_saturationProperties_Txi(kT2, nullptr, o, v, v + 1, v + 2, v + 3, v + 4, v + 5,
                                                             v + 6, v + 7, v + 8, v + 9);
                 },
                 {BUBBLE_DEW_REFS(Txi, kT2, SAT(bubblePressure, Txi, kT2), constant(kT2)),
                  DEW_REFS(Txi, kT2, SAT(dewPressure, Txi, kT2), constant(kT2))},
                 1e-12});
    c.push_back({"saturationProperties_dxi", kToy,
                 [](void* o, double* v) {
                     // The bubble density at 400 K is the input, so the block has to find 400 K
                     // again. The references can then use the accessors by temperature. The
                     // tolerance of 1e-5 corresponds to 0.004 K.
                     const double d = Vedur_VLEFluidObjectFunctions_bubbleDensity_Txi(kT2, nullptr, o);
                     Vedur_VLEFluid_saturationProperties_dxi(d, nullptr, o, v, v + 1, v + 2, v + 3, v + 4, v + 5,
                                                             v + 6, v + 7, v + 8, v + 9);
                 },
                 {BUBBLE_DEW_REFS(Txi, kT2, SAT(bubblePressure, Txi, kT2), constant(kT2)),
                  DEW_REFS(Txi, kT2, SAT(dewPressure, Txi, kT2), constant(kT2))},
                 1e-5});
    // Searches for the bubble point of a given specific enthalpy or entropy:
    // the targets belong to 3 bar (400 K), inside the intervals.
// (The temperature search stops within 0.1 K.)
#define SEARCH_CASE(SUF, TARGET, A, B, REFS, TOLERANCE)                                                                     \
    c.push_back({"saturationProperties_" #SUF, kToy,                                                            \
                 [](void* o, double* v) {                                                               \
                     const double target = TARGET;                                                               \
                     Vedur_VLEFluid_saturationProperties_##SUF(target, A, B, nullptr, o, v, v + 1, v + 2, v + 3, \
                                                               v + 4, v + 5, v + 6, v + 7, v + 8, v + 9, v + 10, \
                                                               v + 11);                                          \
                 },                                                                                              \
                 REFS, TOLERANCE});
// Twelve references in two groups of six; the composition vectors sit at indices 5 and 11. The
// list is a macro because its commas would split it into many arguments if it were written
// directly in SEARCH_CASE. A macro name counts as one argument and is expanded only after the
// arguments have been separated.
#define PXI_REFS                                                                                        \
    {BUBBLE_DEW_REFS(pxi, kP, constant(kP), SAT(bubbleTemperature, pxi, kP)), kVector,                  \
     DEW_REFS(pxi, kP, constant(kP), SAT(dewTemperature, pxi, kP)), kVector}
// The same layout for the search over temperature, with references read at 400 K.
#define TXI_REFS                                                                                        \
    {BUBBLE_DEW_REFS(Txi, kT2, SAT(bubblePressure, Txi, kT2), constant(kT2)), kVector,                  \
     DEW_REFS(Txi, kT2, SAT(dewPressure, Txi, kT2), constant(kT2)), kVector}
    // The two numbers after the target bound the search. The first two cases search over pressure
    // between 1 and 10 bar and must arrive at 3 bar; the third searches over temperature between
    // 380 K and 440 K and must arrive at 400 K. Its tolerance of 5e-3 allows 2 K there, which
    // leaves room for a search that stops early.
    SEARCH_CASE(hpxi, Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(kP, nullptr, o), 1e5, 1e6, PXI_REFS, 1e-5)
    SEARCH_CASE(spxi, Vedur_VLEFluidObjectFunctions_bubbleSpecificEntropy_pxi(kP, nullptr, o), 1e5, 1e6, PXI_REFS, 1e-5)
    SEARCH_CASE(sTxi, Vedur_VLEFluidObjectFunctions_bubbleSpecificEntropy_Txi(kT2, nullptr, o), 380.0, 440.0,
                TXI_REFS, 5e-3)

    // A binary: the fake writes 1, 2, 3, ... into the fields in table order.
    c.push_back({"saturationProperties_pT", kMix,
                 [](void* o, double* v) {
                     // The call takes no composition: pressure and temperature together fix both
                     // phases of a binary. Indices 5 and 11 therefore hold numbers here instead of
                     // an untouched marker. Distinct values 1 to 12 with tolerance 0 reveal an
                     // exchange of two outputs or a skipped one.
                     Vedur_VLEFluid_saturationProperties_pT(kP, kT2, o, v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6,
                                                            v + 7, v + 8, v + 9, v + 10, v + 11);
                 },
                 {constant(1), constant(2), constant(3), constant(4), constant(5), constant(6), constant(7),
                  constant(8), constant(9), constant(10), constant(11), constant(12)},
                 0});
    // Critical data of a mixture (the fake's critical point 1..5, its
    // cricondentherm pressure 6 and temperature 7).
    c.push_back({"criticalDataRecord_xi", kMix,
                 [](void* o, double* v) { Vedur_VLEFluid_criticalDataRecord_xi(kXi, o, v, v + 1, v + 2, v + 3, v + 4); },
                 {constant(1), constant(2), constant(3), constant(4), constant(5)},
                 0});
    // The expected values equal those of the critical data, so this entry checks the order and the
    // number of the outputs.
    c.push_back({"cricondenbar_xi", kMix,
                 [](void* o, double* v) { Vedur_VLEFluid_cricondenbar_xi(kXi, o, v, v + 1, v + 2, v + 3, v + 4); },
                 {constant(1), constant(2), constant(3), constant(4), constant(5)},
                 0});
    // The outputs are again density, enthalpy, pressure, entropy, temperature. Compared with the
    // critical point, index 2 changes from 3 to 6 and index 4 from 5 to 7, which tells the two
    // points apart.
    c.push_back({"cricondentherm_xi", kMix,
                 [](void* o, double* v) { Vedur_VLEFluid_cricondentherm_xi(kXi, o, v, v + 1, v + 2, v + 3, v + 4); },
                 {constant(1), constant(2), constant(6), constant(4), constant(7)},
                 0});
    return c;
}

}  // namespace

// The block runs on one object and the references on another of the same medium. With a single
// object the accessors could return what the block had just left in the record, and a wrong value
// would agree with itself.
TEST_F(Blocks, EveryStateBlockHandsBackItsOutputsInTableOrder) {
    const std::vector<OrderCase> cases = orderCases();
    // Fixes the size of the table, so that an entry lost while editing the macros is noticed.
    // Adding or removing a block means changing this number.
    EXPECT_EQ(cases.size(), 36u);
    for (const OrderCase& c : cases) {
        void* a = make(c.medium);
        void* b = make(c.medium);
        // One slot more than there are outputs: ten references give eleven slots, and the last
        // must still hold the marker after the call. It catches a block that writes one value too
        // many.
        std::vector<double> out(c.references.size() + 1, kSentinel);
        c.call(a, out.data());
        for (size_t i = 0; i < c.references.size(); ++i) {
            // A null std::function marks a vector output. It must be tested before the call below,
            // since calling an empty one throws.
            if (!c.references[i]) {
                EXPECT_EQ(out[i], kSentinel) << c.block << ": vector output " << i << " of a pure fluid";
                continue;
            }
            const double expected = c.references[i](b);
            // EXPECT_NEAR takes an absolute bound, so the relative tolerance is scaled here. A
            // pressure of 3e5 with 1e-12 may differ by 3e-7.
            EXPECT_NEAR(out[i], expected, c.tolerance * std::fabs(expected)) << c.block << ": output " << i;
        }
        EXPECT_EQ(out.back(), kSentinel) << c.block << " wrote past its outputs";
    }
}

// Runs the same table with a null object. Lambdas that first read an input from the object then
// pass null to that accessor as well. The message capture covers the whole test, since a null
// object must be answered without a report.
TEST_F(Blocks, NoObjectGivesMinusOneInScalarsAndLeavesVectors) {
    MessageCapture capture;
    for (const OrderCase& c : orderCases()) {
        std::vector<double> out(c.references.size(), kSentinel);
        c.call(nullptr, out.data());
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i], c.references[i] ? -1.0 : kSentinel) << c.block << ": output " << i;
    }
    double v[12];
    std::fill(v, v + 12, kSentinel);
    // The time-derivative blocks are not in the table, so one of them is tried here by itself. It
    // has eleven outputs with the vector at index 5; v[11] is a guard slot that must stay
    // untouched.
    Vedur_VLEFluid_der_VLEProperties_phxi(kP, kH2, nullptr, nullptr, 1, 1, nullptr, v, v + 1, v + 2, v + 3, v + 4,
                                          v + 5, v + 6, v + 7, v + 8, v + 9, v + 10);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(v[i], i == 5 ? kSentinel : -1.0) << i;
    EXPECT_EQ(v[11], kSentinel);
    EXPECT_TRUE(capture.messages().empty());
}

// Two mixture objects are used so that the reference values do not come from the record the blocks
// have written.
TEST_F(Blocks, CompositionVectorsAreWrittenForMixturesOnly) {
    MessageCapture capture;  // the binary toy has no dTxi state
    void* mix = make("TOYMIX.A|TOYMIX.B");
    void* other = make("TOYMIX.A|TOYMIX.B");
    void* pure = make(kToy);
    double v[11];
    // Presets the slots again before the call and returns index 7, the composition derivative. A
    // binary has one independent fraction, so a single slot is enough for this vector. The block
    // is a parameter because its input pair varies.
    auto additional = [&](auto block, void* object, double x, double y) {
        std::fill(v, v + 11, kSentinel);
        block(x, y, kXi, object, v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6, v + 7, v + 8, v + 9);
        return v[7];
    };
    const double expected = Vedur_VLEFluidObjectFunctions_densityDerivativeWRTmassFraction_phxin(kP, 3e5, kXi, 0, other);
    EXPECT_EQ(additional(&Vedur_VLEFluid_additionalProperties_phxi, mix, kP, 3e5), expected);
    // Without this the comparison above would prove nothing: an untouched slot would be equal to a
    // reference that happened to be the marker.
    EXPECT_NE(expected, kSentinel);
    // For the (d, T) and (p, T) blocks the vector stays untouched even for a mixture. The (p, h)
    // block is the one here that fills it.
    EXPECT_EQ(additional(&Vedur_VLEFluid_additionalProperties_dTxi, mix, 5.0, kT2), kSentinel);
    EXPECT_EQ(additional(&Vedur_VLEFluid_additionalProperties_pTxi, mix, kP, kT2), kSentinel);
    // kXi is passed here too, so it is the object and not the composition argument that decides
    // whether the vector is written.
    EXPECT_EQ(additional(&Vedur_VLEFluid_additionalProperties_phxi, pure, kP, 3e5), kSentinel);

    // The phase-split block hands the phase compositions of a binary over.
    double w[13];
    // Twelve outputs and one guard slot. For the binary, index 5 receives the liquid composition
    // and index 11 the vapour composition, one number each.
    std::fill(w, w + 13, kSentinel);
    Vedur_VLEFluid_VLEProperties_phxi(kP, 3e5, kXi, mix, w, w + 1, w + 2, w + 3, w + 4, w + 5, w + 6, w + 7, w + 8,
                                      w + 9, w + 10, w + 11);
    EXPECT_EQ(w[5], Vedur_VLEFluidObjectFunctions_liquidMassFraction_phxin(kP, 3e5, kXi, 0, other));
    EXPECT_EQ(w[11], Vedur_VLEFluidObjectFunctions_vapourMassFraction_phxin(kP, 3e5, kXi, 0, other));
    EXPECT_EQ(w[12], kSentinel);

    // A mixture without a composition: a message and -1 in every output, the
    // composition vectors included.
    capture.clear();
    // Presetting again is needed: the slots still hold results of the successful call, and the
    // test must show that -1 was written by this one.
    std::fill(w, w + 13, kSentinel);
    Vedur_VLEFluid_VLEProperties_phxi(kP, 3e5, nullptr, mix, w, w + 1, w + 2, w + 3, w + 4, w + 5, w + 6, w + 7,
                                      w + 8, w + 9, w + 10, w + 11);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(w[i], -1.0) << i;
    EXPECT_EQ(capture.count("Vedur_VLEFluid_VLEProperties_phxi"), 1);
}

// The pure object is refused as a whole, so the composition slots 5 and 11 become -1 too. This
// differs from the blocks that accept a pure fluid, which leave such slots alone.
TEST_F(Blocks, BinaryBubbleAndDewAtPressureAndTemperatureNeedsTwoComponents) {
    void* pure = make(kToy);
    double v[12];
    std::fill(v, v + 12, kSentinel);
    Vedur_VLEFluid_saturationProperties_pT(kP, kT2, pure, v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6, v + 7, v + 8,
                                           v + 9, v + 10, v + 11);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(v[i], -1.0) << i;
}

// ---------------------------------------------------------------- switches and cache levels

TEST_F(Blocks, SwitchesLowerTheCacheLevelOnceWhenTurnedOn) {
    using RP = RefrigerantProperties;
    // One call with its expected effect on the cache. switches lists the record flags that must be
    // on afterwards, as pointers to members, so that one loop can test different flags.
    // levelAtEnter is the level the solver must see on the first call.
    struct Row {
        const char* block;
        const char* medium;
        int flags;
        std::function<void(void*)> call;
        std::vector<bool RP::*> switches;
        int levelAtEnter;
    };
    // Shared by the lambdas below, which capture it by reference. The values are not examined
    // here; twelve slots cover the largest block in the table, which has eleven outputs.
    double v[12];
    const std::vector<Row> rows = {
        {"transportProperties_phxi (flags 0)", "VEDUR.WATCHED", 0,
         [&](void* o) { Vedur_VLEFluid_transportProperties_phxi(kP, kH2, nullptr, o, v, v + 1, v + 2, v + 3); },
         {&RP::computeTransportProperties}, 3},
        {"transportProperties_phxi (flags 1)", "VEDUR.WATCHED", 1,
         [&](void* o) { Vedur_VLEFluid_transportProperties_phxi(kP, kH2, nullptr, o, v, v + 1, v + 2, v + 3); },
         {&RP::computeTransportProperties}, 4},
        {"VLEAdditionalProperties_phxi", "VEDUR.WATCHED", 7,
         [&](void* o) {
             // Objects made with flags 7 still start without this switch, so the first call turns
             // it on and the level drops from 4 to 1.
             Vedur_VLEFluid_VLEAdditionalProperties_phxi(kP, kH2, nullptr, o, v, v + 1, v + 2, v + 3, v + 4, v + 5);
         },
         {&RP::computeVLEAdditionalProperties}, 1},
        {"VLETransportProperties_phxi (flags 0)", "VEDUR.WATCHED", 0,
         [&](void* o) {
             // Two switches are turned on in one call. Transport alone lowers the level to 3, as
             // the first row shows, and the phase-split transport lowers it to 1; the lower of the
             // two must remain.
             Vedur_VLEFluid_VLETransportProperties_phxi(kP, kH2, nullptr, o, v, v + 1, v + 2, v + 3, v + 4, v + 5);
         },
         {&RP::computeTransportProperties, &RP::computeVLETransportProperties}, 1},
        {"VLETransportProperties_psxi (flags 1)", "VEDUR.WATCHED", 1,
         [&](void* o) {
             // With flags 1 transport is already on, and the level still drops to 1 because of the
             // second switch. The input pair also changes here, from the (p, h) of the preparation
             // to (p, s).
             Vedur_VLEFluid_VLETransportProperties_psxi(kP, kS2, nullptr, o, v, v + 1, v + 2, v + 3, v + 4, v + 5);
         },
         {&RP::computeTransportProperties, &RP::computeVLETransportProperties}, 1},
        {"properties_phxi", "VEDUR.WATCHED", 0,
         [&](void* o) { Vedur_VLEFluid_properties_phxi(kP, kH2, nullptr, o, v, v + 1, v + 2); }, {}, 4},
        {"der_additionalProperties_phxi", "VEDUR.WATCHEDSPLINE", 7,
         [&](void* o) {
             // Asking for derivatives is a switch of its own: it lowers the level to 1 even on an
             // object made with flags 7.
             Vedur_VLEFluid_der_additionalProperties_phxi(kP, kH2, nullptr, o, 1, 1, nullptr, v, v + 1, v + 2, v + 3,
                                                          v + 4, v + 5, v + 6, v + 7, v + 8, v + 9);
         },
         {&RP::derivativesRequested}, 1},
        {"der_VLEProperties_phxi", "VEDUR.WATCHEDSPLINE", 7,
         [&](void* o) {
             Vedur_VLEFluid_der_VLEProperties_phxi(kP, kH2, nullptr, o, 1, 1, nullptr, v, v + 1, v + 2, v + 3,
                                                   v + 4, v + 5, v + 6, v + 7, v + 8, v + 9, v + 10);
         },
         {&RP::derivativesRequested}, 1},
        {"der_VLEAdditionalProperties_phxi", "VEDUR.WATCHEDSPLINE", 7,
         [&](void* o) {
             Vedur_VLEFluid_der_VLEAdditionalProperties_phxi(kP, kH2, nullptr, o, 1, 1, nullptr, v, v + 1, v + 2,
                                                             v + 3, v + 4, v + 5);
         },
         {&RP::derivativesRequested, &RP::computeVLEAdditionalProperties}, 1},
        {"der_transportProperties_phxi (flags 0)", "VEDUR.WATCHEDSPLINE", 0,
         [&](void* o) {
             // With flags 0 transport would lower the level to 3 and the derivative request to 1.
             // The order in which the block turns them on must not leave 3 behind.
             Vedur_VLEFluid_der_transportProperties_phxi(kP, kH2, nullptr, o, 1, 1, nullptr, v, v + 1, v + 2, v + 3);
         },
         {&RP::derivativesRequested, &RP::computeTransportProperties}, 1},
    };
    for (const Row& row : rows) {
        void* o = make(row.medium, row.flags);
        // Two casts are needed because the two instantiations of the template are unrelated types,
        // whatever their Base classes have in common. The medium of the row decides which one
        // succeeds.
        auto* watcher = dynamic_cast<LevelWatching<GibbsToySolver>*>(record(o)->vleFluidSolver());
        auto* splineWatcher = dynamic_cast<LevelWatching<GibbsSplineToy>*>(record(o)->vleFluidSolver());
        ASSERT_TRUE(watcher || splineWatcher);
        std::vector<int>& levels = watcher ? watcher->levels : splineWatcher->levels;
        (watcher ? watcher->watched : splineWatcher->watched) = record(o);
        // Brings the record to the full level 4. Without this state the record might start at a
        // low level, and a missing reduction could not be told from a correct one.
        Vedur_VLEFluid_properties_phxi(kP, kH2, nullptr, o, v, v + 1, v + 2);
        ASSERT_EQ(record(o)->validityLevel, 4) << row.block;
        // Drops the entries of the preparing call, so that the first entry belongs to the block
        // under test.
        levels.clear();
        row.call(o);
        ASSERT_FALSE(levels.empty()) << row.block;
        // The first entry counts: if a block enters the solver more than once, later entries may
        // see a level that has already been raised.
        EXPECT_EQ(levels.front(), row.levelAtEnter) << row.block;
        for (bool RP::*flag : row.switches) EXPECT_TRUE(record(o)->*flag) << row.block;
        // Switched on for good: the next call lowers nothing.
        const int before = record(o)->validityLevel;
        // The second call starts from the level the first one left. Equality at entry shows that a
        // switch which is already on does not throw the cached state away again.
        levels.clear();
        row.call(o);
        ASSERT_FALSE(levels.empty()) << row.block;
        EXPECT_EQ(levels.front(), before) << row.block << " (second call)";
        (watcher ? watcher->watched : splineWatcher->watched) = nullptr;
    }
}

// Two objects that differ in their flags: the one created with 0 has to turn transport on during
// the call, the one with 7 supplies the reference.
TEST_F(Blocks, TransportBlockOnAnObjectWithoutTransportComputesIt) {
    void* off = make(kToy, 0);
    void* on = make(kToy, 7);
    double d, s, T;
    // For (p, T) the three outputs are density, specific enthalpy and specific entropy. The
    // density is the one read again, as the argument of the toy's correlations below.
    Vedur_VLEFluid_properties_pTxi(kP, kTl, nullptr, off, &d, &s, &T);  // state cached without transport
    double v[4] = {kSentinel, kSentinel, kSentinel, kSentinel};
    Vedur_VLEFluid_transportProperties_pTxi(kP, kTl, nullptr, off, v, v + 1, v + 2, v + 3);
    // The four outputs are Prandtl number, conductivity, viscosity and surface tension. If the
    // cached state were reused without transport, they would not match these values.
    EXPECT_DOUBLE_EQ(v[0], Vedur_VLEFluidObjectFunctions_prandtlNumber_pTxi(kP, kTl, nullptr, on));
    EXPECT_DOUBLE_EQ(v[1], GibbsToyModel::conductivity(kTl, d));
    EXPECT_DOUBLE_EQ(v[2], GibbsToyModel::viscosity(kTl, d));
    EXPECT_GT(v[3], 0);
}

// A phase without a conductivity has no Prandtl number: -1 in every member
// of the block (the (d, T) member gave the mark 1e20, the others infinity).
TEST_F(Blocks, APhaseWithoutConductivityHasNoPrandtlNumber) {
    void* o = make(kToy);
    // Makes the conductivity of the liquid 0, so that the quotient for the Prandtl number has a
    // zero divisor. The flag is set on the solver after creation and before the first state is
    // computed through this object.
    solverOf<GibbsToySolver>(o)->zeroLiquidConductivity = true;
    double v[6];
    Vedur_VLEFluid_VLETransportProperties_dTxi(kD2, kT2, nullptr, o, v, v + 1, v + 2, v + 3, v + 4, v + 5);
    EXPECT_EQ(v[0], -1);
    // The vapour must be unaffected: its Prandtl number stays an ordinary value between 0 and 10.
    // The liquid conductivity at index 2 is still handed back as the plain 0.
    EXPECT_GT(v[1], 0);
    EXPECT_LT(v[1], 10);
    EXPECT_EQ(v[2], 0);
    Vedur_VLEFluid_VLETransportProperties_phxi(kP, kH2, nullptr, o, v, v + 1, v + 2, v + 3, v + 4, v + 5);
    EXPECT_EQ(v[0], -1);
    Vedur_VLEFluid_VLETransportProperties_psxi(kP, kS2, nullptr, o, v, v + 1, v + 2, v + 3, v + 4, v + 5);
    EXPECT_EQ(v[0], -1);
}

// The searches start from the middle of their interval, whatever the record
// holds, and their result must not stay behind as the phase split of the
// last state. (This solver leaves the record's saturation cache key to the
// state steps.)
TEST_F(Blocks, BubblePointSearchLeavesNoStalePhaseSplit) {
    // The second object supplies the target values, because asking the first one for them would
    // change the record whose leftovers are being tested.
    void* o = make(kToy);
    void* reference = make(kToy);
    GibbsToySolver* solver = solverOf<GibbsToySolver>(o);
    solver->writeSaturationInput = false;
    double v[12], w[12];
    // Leaves the phase split of 3 bar in the record and keeps it in v for the comparison after the
    // search.
    Vedur_VLEFluid_VLEProperties_phxi(kP, kH2, nullptr, o, v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6, v + 7, v + 8,
                                      v + 9, v + 10, v + 11);
    ASSERT_EQ(v[2], kP);
    // The target belongs to 8 bar, inside the search interval of 1 to 10 bar and well away from 3
    // bar. A split left behind by the search would then show a pressure near 8e5 instead of 3e5.
    const double target = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(8e5, nullptr, reference);
    const double T8 = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(8e5, nullptr, reference);
    solver->counting = true;
    Vedur_VLEFluid_saturationProperties_hpxi(target, 1e5, 1e6, nullptr, o, w, w + 1, w + 2, w + 3, w + 4, w + 5,
                                             w + 6, w + 7, w + 8, w + 9, w + 10, w + 11);
    // Taken right after the first search, before other calls add to the count. The check at the
    // end that it is positive shows that the search really asked the solver for saturation states.
    const int firstSearch = solver->count("saturation_p");
    const double first = w[4];
    // Index 1 is the bubble enthalpy and index 4 the bubble temperature, so both the target itself
    // and the temperature belonging to it are checked.
    EXPECT_NEAR(w[1], target, 1e-6 * target);
    EXPECT_NEAR(w[4], T8, 1e-6 * T8);

    // The same phase split again: recomputed at 3 bar, not the search result.
    Vedur_VLEFluid_VLEProperties_phxi(kP, kH2, nullptr, o, w, w + 1, w + 2, w + 3, w + 4, w + 5, w + 6, w + 7, w + 8,
                                      w + 9, w + 10, w + 11);
    // Exact equality with the first split. Indices 5 and 11 are left out because they are the
    // composition vectors, which a pure fluid does not fill.
    for (int i : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10}) EXPECT_EQ(w[i], v[i]) << i;

    // Repeating the search finds the same point, to the bit, as a fresh
    // object does.
    Vedur_VLEFluid_saturationProperties_hpxi(target, 1e5, 1e6, nullptr, o, w, w + 1, w + 2, w + 3, w + 4, w + 5,
                                             w + 6, w + 7, w + 8, w + 9, w + 10, w + 11);
    // Searched twice in a row: the first time the record holds the 3 bar split, the second time
    // what a search leaves. Comparing w[4] to the bit shows that neither influences the path of
    // the iteration.
    Vedur_VLEFluid_saturationProperties_hpxi(target, 1e5, 1e6, nullptr, o, w, w + 1, w + 2, w + 3, w + 4, w + 5,
                                             w + 6, w + 7, w + 8, w + 9, w + 10, w + 11);
    EXPECT_EQ(w[4], first);
    // The new object has no earlier state at all. It needs the same solver setting, otherwise the
    // two searches would not run under equal conditions.
    void* fresh = make(kToy);
    solverOf<GibbsToySolver>(fresh)->writeSaturationInput = false;
    Vedur_VLEFluid_saturationProperties_hpxi(target, 1e5, 1e6, nullptr, fresh, w, w + 1, w + 2, w + 3, w + 4, w + 5,
                                             w + 6, w + 7, w + 8, w + 9, w + 10, w + 11);
    EXPECT_EQ(w[4], first);
    EXPECT_GT(firstSearch, 0);
}

// ---------------------------------------------------------------- bounds of mixture solvers

TEST_F(Blocks, MixtureBoundsComeFromTheSolverCapability) {
    MessageCapture capture;
    void* mix = make(kMix);
    void* noTables = make("NOTABLES.A|NOTABLES.B");
    void* ads = make("FAKEADS.WATER|FAKEADS.SORBENT");
    void* pure = make(kToy);

    double b[6];
    // Removes what creating the object may have logged. The comparison below can then demand the
    // exact sequence enter, getOuterBounds, leave, which shows that the bounds are asked for
    // inside the hooks.
    solverOf<FakeMixtureSolver>(mix)->log.clear();
    Vedur_VLEFluid_outerSaturationPropertyBounds(mix, b, b + 1, b + 2, b + 3, b + 4, b + 5);
    EXPECT_EQ(std::vector<double>(b, b + 6), (std::vector<double>{0.1, 0.9, 1e5, 1e6, 250, 500}));
    EXPECT_EQ(solverOf<FakeMixtureSolver>(mix)->log, (std::vector<std::string>{"enter", "getOuterBounds", "leave"}));
    // The null pointer is cast because a braced list in a range-based for needs one common type,
    // and nullptr has a type of its own.
    for (void* o : {pure, static_cast<void*>(nullptr)}) {
        std::fill(b, b + 6, kSentinel);
        Vedur_VLEFluid_outerSaturationPropertyBounds(o, b, b + 1, b + 2, b + 3, b + 4, b + 5);
        EXPECT_EQ(std::vector<double>(b, b + 6), std::vector<double>(6, -1.0));
    }

    // Composition bounds: the table's pressure range; the larger saturation
    // temperature at its low end, the smaller at its high end.
    Vedur_VLEFluid_saturationPropertyBounds_xi(kXi, mix, b, b + 1, b + 2, b + 3);
    EXPECT_EQ(std::vector<double>(b, b + 4), (std::vector<double>{1e5, 1e6, 340, 250}));
    Vedur_VLEFluid_saturationPropertyBounds_xi(kXi, ads, b, b + 1, b + 2, b + 3);
    EXPECT_EQ(std::vector<double>(b, b + 4), (std::vector<double>{400, 800, 120, 160}));
    // Shows that the fraction of the caller reached the adsorption model as the loading. The
    // bounds alone could not show this if the fake returned them regardless of the loading.
    EXPECT_EQ(solverOf<FakeAdsorptionModel>(ads)->loadingAsked, kXi[0]);
    for (void* o : {noTables, pure, static_cast<void*>(nullptr)}) {
        std::fill(b, b + 4, kSentinel);
        Vedur_VLEFluid_saturationPropertyBounds_xi(kXi, o, b, b + 1, b + 2, b + 3);
        EXPECT_EQ(std::vector<double>(b, b + 4), std::vector<double>(4, -1.0));
    }

    // Temperature bounds at a pressure: the smaller and the larger of the two lines.
    Vedur_VLEFluid_saturationPropertyBounds_p(5e5, mix, b, b + 1);
    // The smaller temperature comes first, 300 before 350. The adsorption medium below follows the
    // same order with 280 and 330.
    EXPECT_EQ(b[0], 300);
    EXPECT_EQ(b[1], 350);
    Vedur_VLEFluid_saturationPropertyBounds_p(5e5, ads, b, b + 1);
    EXPECT_EQ(b[0], 280);
    EXPECT_EQ(b[1], 330);
    for (void* o : {noTables, pure, static_cast<void*>(nullptr)}) {
        // Both slots still hold values of an earlier call, so they are preset again before -1 is
        // expected.
        b[0] = b[1] = kSentinel;
        Vedur_VLEFluid_saturationPropertyBounds_p(5e5, o, b, b + 1);
        EXPECT_EQ(b[0], -1);
        EXPECT_EQ(b[1], -1);
    }

    EXPECT_EQ(Vedur_VLEFluid_isValidAdsorptionMedium(ads), 1);
    EXPECT_EQ(Vedur_VLEFluid_isValidAdsorptionMedium(mix), 0);
    EXPECT_EQ(Vedur_VLEFluid_isValidAdsorptionMedium(pure), 0);
    EXPECT_EQ(Vedur_VLEFluid_isValidAdsorptionMedium(nullptr), 0);
    // A medium without such bounds says so at each call (a null object
    // silently), and nothing else is said.
    const int noTablesSaid = capture.count("holds no saturation tables: it has no such bounds (-1).");
    // The mixture without tables is asked twice, by composition and by pressure; the pure fluid
    // three times, as it is also asked for the outer bounds. The tests demand at least two reports
    // from each.
    const int pureSaid = capture.count("is no mixture of saturation tables: it has no such bounds (-1).");
    EXPECT_GE(noTablesSaid, 2);
    EXPECT_GE(pureSaid, 2);
    // The two kinds of report must add up to the whole number of messages. This proves that the
    // null object and the successful calls reported nothing.
    EXPECT_EQ(static_cast<int>(capture.messages().size()), noTablesSaid + pureSaid);
}

// ---------------------------------------------------------------- time derivatives

TEST_F(Blocks, TimeDerivativesNeedASolverWithPartialDerivatives) {
    // The plain toy gives no partial derivatives, so the four derivative blocks have to answer
    // without them. Three kinds of answer are told apart in this test: 1e300 for a derivative that
    // cannot be given, 0 for a one-phase state and -1 for a refused mixture.
    MessageCapture capture;
    double v[11];
    struct Row {
        const char* name;
        double h;  // the state
        std::function<void(void*)> call;
        int outputs;
        // The default of -1 matches no output index, so rows that leave it out expect the mark in
        // each of their outputs.
        int vectorOutput = -1;  // a composition vector, left untouched (header)
    };
    const std::vector<Row> rows = {
        {"Vedur_VLEFluid_der_additionalProperties_phxi", kH2,
         [&](void* o) {
             Vedur_VLEFluid_der_additionalProperties_phxi(kP, kH2, nullptr, o, 1, 1, nullptr, v, v + 1, v + 2, v + 3,
                                                          v + 4, v + 5, v + 6, v + 7, v + 8, v + 9);
         },
         10, 7},
        {"Vedur_VLEFluid_der_VLEProperties_phxi", kH2,
         [&](void* o) {
             Vedur_VLEFluid_der_VLEProperties_phxi(kP, kH2, nullptr, o, 1, 1, nullptr, v, v + 1, v + 2, v + 3,
                                                   v + 4, v + 5, v + 6, v + 7, v + 8, v + 9, v + 10);
         },
         11, 5},
        {"Vedur_VLEFluid_der_VLEAdditionalProperties_phxi", kH2,
         [&](void* o) {
             Vedur_VLEFluid_der_VLEAdditionalProperties_phxi(kP, kH2, nullptr, o, 1, 1, nullptr, v, v + 1, v + 2,
                                                             v + 3, v + 4, v + 5);
         },
         6},
        {"Vedur_VLEFluid_der_transportProperties_phxi", kH2,
         [&](void* o) {
             Vedur_VLEFluid_der_transportProperties_phxi(kP, kH2, nullptr, o, 1, 1, nullptr, v, v + 1, v + 2, v + 3);
         },
         4},
    };
    for (const Row& row : rows) {
        // A new object for each row, so that derivativesRequested is not still on from the row
        // before when it is checked below.
        void* o = make(kToy);
        capture.clear();
        std::fill(v, v + 11, kSentinel);
        row.call(o);
        // Every scalar output holds the mark of a derivative that cannot be
        // given (the header's 1e300), none is left unwritten; the
        // composition vectors are left untouched, as the header says.
        for (int i = 0; i < row.outputs; ++i)
            EXPECT_EQ(v[i], i == row.vectorOutput ? kSentinel : 1e300) << row.name << " output " << i;
        EXPECT_TRUE(record(o)->derivativesRequested) << row.name;
        const std::vector<CapturedMessage> messages = capture.messages();
        // An ASSERT, because the next lines read messages[0] and would go past the end of an empty
        // vector.
        ASSERT_EQ(messages.size(), 1u) << row.name;
        EXPECT_NE(messages[0].text.find(row.name), std::string::npos);
        EXPECT_NE(messages[0].text.find("Derivatives are not supported for this medium!\n"), std::string::npos);
    }

    // A one-phase state has no phase-split derivatives: zeros, no report.
    void* o = make(kToy);
    // Discards the report of the last row, so that the check for silence below and the count for
    // the mixture further on start from nothing.
    capture.clear();
    std::fill(v, v + 6, kSentinel);
    Vedur_VLEFluid_der_VLEAdditionalProperties_phxi(kP, 3e5, nullptr, o, 1, 1, nullptr, v, v + 1, v + 2, v + 3, v + 4,
                                                    v + 5);
    // Zero is a true answer here: 3e5 J/kg at 3 bar is liquid, and there is no phase split to
    // change. It is given even though the solver could not supply the partial derivatives.
    EXPECT_EQ(std::vector<double>(v, v + 6), std::vector<double>(6, 0.0));
    EXPECT_TRUE(capture.messages().empty());

    // Mixtures: the phase-split derivatives are for pure substances only.
    void* mix = make("TOYMIX.A|TOYMIX.B");
    std::fill(v, v + 11, kSentinel);
    Vedur_VLEFluid_der_VLEProperties_phxi(kP, 3e5, kXi, mix, 1, 1, nullptr, v, v + 1, v + 2, v + 3, v + 4, v + 5,
                                          v + 6, v + 7, v + 8, v + 9, v + 10);
    // The mixture gets -1 instead of 1e300, since the call is refused before a derivative is
    // attempted. The vector at index 5 stays untouched as before.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(v[i], i == 5 ? kSentinel : -1.0) << i;
    EXPECT_EQ(capture.count("Vedur_VLEFluid_der_VLEProperties_phxi"), 1);
    EXPECT_TRUE(capture.contains("The derivative function Vedur_VLEFluid_der_VLEProperties_phxi is only implemented "
                                 "for pure substances."));
}

namespace {

// Central difference in time of the outputs of a block along the path
// p(t) = p + a t, h(t) = h + b t.
std::vector<double> timeDifference(const std::function<void(double, double, double*)>& block, int outputs, double p,
                                   double h, double a, double b) {
    // The step must be small against the curvature and large against rounding. With a = 2e3 and b
    // = -5e3 the path moves by 2 Pa and -5 J/kg to one side, and the difference is divided by 2e-3
    // s. The error of a central difference shrinks with the square of the step.
    const double dt = 1e-3;
    // The vectors start as zeros. An output that the block leaves untouched, such as a composition
    // vector, then has the rate 0 instead of an undefined one.
    std::vector<double> plus(static_cast<size_t>(outputs)), minus(plus.size()), result(plus.size());
    block(p + a * dt, h + b * dt, plus.data());
    block(p - a * dt, h - b * dt, minus.data());
    for (size_t i = 0; i < plus.size(); ++i) result[i] = (plus[i] - minus[i]) / (2 * dt);
    return result;
}

// Compares only the listed outputs; the callers check the others against fixed marks. The extra
// 1e-12 keeps the bound above zero, so that a constant property with a rate of 0 can pass despite
// rounding.
void expectRates(const std::vector<double>& der, const std::vector<double>& fd, const std::vector<int>& indices,
                 double tolerance, const char* what) {
    for (int i : indices) {
        const size_t k = static_cast<size_t>(i);
        EXPECT_NEAR(der[k], fd[k], tolerance * std::fabs(fd[k]) + 1e-12) << what << " output " << i;
    }
}

}  // namespace

// Compares the analytic rates with finite differences. The differences are taken on a second
// object, so that the neighbouring states do not disturb the record from which the derivatives are
// computed.
TEST_F(Blocks, TimeDerivativesFollowTheStateAlongAPath) {
    void* o = make("VEDUR.GIBBSSPLINE");
    void* scan = make("VEDUR.GIBBSSPLINE");
    const double a = 2e3, b = -5e3;  // Pa/s, J/(kg s)

    // One-phase states (liquid and vapour): every additional property.
    for (double h : {3e5, 2.8e6}) {
        // 3e5 J/kg is the liquid and 2.8e6 J/kg the vapour at 3 bar. The steps of the path are far
        // too small to cross a phase boundary from there.
        std::vector<double> der(10, kSentinel);
        Vedur_VLEFluid_der_additionalProperties_phxi(kP, h, nullptr, o, a, b, nullptr, &der[0], &der[1], &der[2],
                                                     &der[3], &der[4], &der[5], &der[6], &der[7], &der[8], &der[9]);
        const auto fd = timeDifference(
            [&](double p, double hh, double* v) {
                Vedur_VLEFluid_additionalProperties_phxi(p, hh, nullptr, scan, v, v + 1, v + 2, v + 3, v + 4, v + 5,
                                                         v + 6, v + 7, v + 8, v + 9);
            },
            10, kP, h, a, b);
        // In one phase the steam mass fraction stays constant, so its rate is 0. The isochoric
        // heat capacity at index 2 and the heat capacity ratio at index 9 carry the mark 1e300,
        // which is why they are missing from the indices below.
        EXPECT_EQ(der[0], 0);
        EXPECT_EQ(der[2], 1e300);
        EXPECT_EQ(der[7], kSentinel);
        EXPECT_EQ(der[9], 1e300);
        expectRates(der, fd, {1, 3, 4, 5, 6, 8}, 1e-4, "der_additionalProperties");

        std::vector<double> tr(4);
        Vedur_VLEFluid_der_transportProperties_phxi(kP, h, nullptr, o, a, b, nullptr, &tr[0], &tr[1], &tr[2], &tr[3]);
        const auto fdt = timeDifference(
            [&](double p, double hh, double* v) {
                Vedur_VLEFluid_transportProperties_phxi(p, hh, nullptr, scan, v, v + 1, v + 2, v + 3);
            },
            4, kP, h, a, b);
        expectRates(tr, fdt, {0, 1, 2}, 1e-4, "der_transportProperties");
        // The rate of the surface tension is not given even by this solver, so it holds the mark
        // and is left out of the comparison above.
        EXPECT_EQ(tr[3], 1e300);
    }

    // Two-phase state: the quality, the phase split and its additional values.
    std::vector<double> der(10);
    Vedur_VLEFluid_der_additionalProperties_phxi(kP, kH2, nullptr, o, a, b, nullptr, &der[0], &der[1], &der[2],
                                                 &der[3], &der[4], &der[5], &der[6], &der[7], &der[8], &der[9]);
    const auto fdq = timeDifference(
        [&](double p, double hh, double* v) {
            // One output is enough here, since the two-phase part checks the quality among the
            // additional properties. The accessor supplies it directly.
            v[0] = Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(p, hh, nullptr, scan);
        },
        1, kP, kH2, a, b);
    EXPECT_NEAR(der[0], fdq[0], 1e-5 * std::fabs(fdq[0]));

    std::vector<double> vle(11, kSentinel);
    Vedur_VLEFluid_der_VLEProperties_phxi(kP, kH2, nullptr, o, a, b, nullptr, &vle[0], &vle[1], &vle[2], &vle[3],
                                          &vle[4], &vle[5], &vle[6], &vle[7], &vle[8], &vle[9], &vle[10]);
    const auto fdv = timeDifference(
        [&](double p, double hh, double* v) {
            // Take the two composition outputs so that the remaining values keep their indices.
            // The state block has twelve outputs and the derivative block eleven, and with v[5]
            // left alone the first eleven positions mean the same in both.
            double xi_l, xi_v;
            Vedur_VLEFluid_VLEProperties_phxi(p, hh, nullptr, scan, v, v + 1, v + 2, v + 3, v + 4, &xi_l, v + 6,
                                              v + 7, v + 8, v + 9, v + 10, &xi_v);
        },
        11, kP, kH2, a, b);
    EXPECT_EQ(vle[5], kSentinel);
    expectRates(vle, fdv, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10}, 1e-5, "der_VLEProperties");
    // The saturated states do not follow the specific enthalpy.
    std::vector<double> again(11);
    // The rate of the specific enthalpy is seven times larger while the pressure rate is the same.
    // The saturation temperature at index 4 depends on the pressure alone, so its rate must be
    // equal to the bit.
    Vedur_VLEFluid_der_VLEProperties_phxi(kP, kH2, nullptr, o, a, 7 * b, nullptr, &again[0], &again[1], &again[2],
                                          &again[3], &again[4], &again[5], &again[6], &again[7], &again[8], &again[9],
                                          &again[10]);
    EXPECT_EQ(again[4], vle[4]);

    std::vector<double> add(6);
    Vedur_VLEFluid_der_VLEAdditionalProperties_phxi(kP, kH2, nullptr, o, a, b, nullptr, &add[0], &add[1], &add[2],
                                                    &add[3], &add[4], &add[5]);
    const auto fda = timeDifference(
        [&](double p, double hh, double* v) {
            Vedur_VLEFluid_VLEAdditionalProperties_phxi(p, hh, nullptr, scan, v, v + 1, v + 2, v + 3, v + 4, v + 5);
        },
        6, kP, kH2, a, b);
    // beta and kappa of the toy's liquid are constants: both rates 0.
    expectRates(add, fda, {0, 1, 2, 3, 4, 5}, 1e-4, "der_VLEAdditionalProperties");
}

// The phase split of a pure fluid depends on the pressure only, so a new
// specific enthalpy at the same pressure reuses it; whether the state is
// two-phase must still follow the new specific enthalpy.
TEST_F(Blocks, PhaseSplitDerivativesFollowThePhaseOfTheGivenState) {
    // One object for the whole sequence, since the point is what it keeps from one specific
    // enthalpy to the next.
    void* o = make("VEDUR.GIBBSSPLINE");
    double v[6];
    // The order goes from two-phase to liquid, back to two-phase and on to vapour, so a phase
    // decision kept from the previous call would fail in either direction.
    for (double h : {kH2, 3e5, kH2, 2.8e6}) {
        std::fill(v, v + 6, kSentinel);
        // The pressure rate is 2e3 and the enthalpy rate 0. Derivatives of saturated values follow
        // the pressure, so the two-phase states still give a rate different from 0.
        Vedur_VLEFluid_der_VLEAdditionalProperties_phxi(kP, h, nullptr, o, 2e3, 0, nullptr, v, v + 1, v + 2, v + 3,
                                                        v + 4, v + 5);
        if (h == kH2)
            EXPECT_NE(v[0], 0) << h;
        else
            EXPECT_EQ(std::vector<double>(v, v + 6), std::vector<double>(6, 0.0)) << h;
    }
}

// A solver with enter and leave hooks gets one enter and one leave around
// every exported call, on every path of the (p, h) object functions (the
// first reader of a state, later readers of the state it holds, a reader
// after another state or after a name-based call on the same medium), and
// no state is computed outside them; the values are those of a solver
// without hooks.
TEST_F(Blocks, SolverHooksBracketEveryPathOfTheObjectFunctions) {
    void* o = make("VEDUR.HOOKCOUNTING");
    void* plain = make(kToy);
    // The counters belong to the solver behind the object and not to the handle, so the test needs
    // the concrete type.
    auto* solver = dynamic_cast<HookCounting*>(static_cast<RefrigerantProperties*>(o)->vleFluidSolver());
    ASSERT_NE(solver, nullptr);
    using Reader = double (*)(double, double, const double*, void*);
    const Reader readers[] = {&Vedur_VLEFluidObjectFunctions_temperature_phxi, &Vedur_VLEFluidObjectFunctions_density_phxi,
                              &Vedur_VLEFluidObjectFunctions_specificEntropy_phxi};
    // Sets aside the calls made while the object was created. From here on one enter and one leave
    // are expected for each exported call on this medium.
    solver->enters = solver->leaves = 0;
    int calls = 0;
    for (int k = 0; k < 40; ++k) {
        // The pressure is 3 bar in each third round and 3.6 bar otherwise, and the specific
        // enthalpy runs from 1.2e6 to 1.44e6 J/kg. For k = 4 this gives 3.6 bar and 1.26e6 J/kg.
        // Neighbouring rounds differ in the specific enthalpy, so each round begins with a new
        // state.
        const double p = k % 3 == 0 ? kP : 1.2 * kP, h = kH2 * (0.8 + 0.01 * (k % 17));
        // Each state read three times in turn (the first reader and two later
        // readers), then once more by the first reader.
        for (int r = 0; r < 4; ++r) {
            // The index rotates with k, so that temperature, density and entropy take turns as the
            // reader that has to compute the state. For r = 3 it is the same function as for r =
            // 0.
            const Reader read = readers[(k + r) % 3];
            EXPECT_EQ(read(p, h, nullptr, o), read(p, h, nullptr, plain)) << k << " " << r;
            ++calls;
        }
        if (k % 5 == 4) {
            // In every fifth round a call by name asks for a slightly different state. It is
            // counted like the others, so it must reach the solver whose counters are read here.
            // The comparison call on the plain toy is not counted.
            const double named = Vedur_VLEFluidFunctions_density_phxi(p, h * 1.01, nullptr, "VEDUR.HOOKCOUNTING", 1);
            EXPECT_EQ(named, Vedur_VLEFluidObjectFunctions_density_phxi(p, h * 1.01, nullptr, plain)) << k;
            ++calls;
        }
    }
    // 40 rounds with 4 reads give 160 calls, and the 8 name-based ones make 168. Equal totals
    // alone could hide a nested or missing pair, so depth and unbracketedStates are checked too.
    EXPECT_EQ(solver->enters, calls);
    EXPECT_EQ(solver->leaves, calls);
    EXPECT_EQ(solver->depth, 0);
    EXPECT_EQ(solver->unbracketedStates, 0);
}

// A later reader of a (p, h) state gets the state's values whenever the
// record no longer holds that state for the accessors, although its p, h
// and T are still those of the inputs that passed the checks. The field read
// was overwritten with a marker, and each case takes away one condition
// under which the record's field is the state's: only a record that still
// holds the state (fields written at once also while others are left for
// later) may answer with the marker.
TEST_F(Blocks, LaterReadersGetTheStateWheneverTheRecordNoLongerHoldsIt) {
    // A value the toy does not return for the fields tested here; an ASSERT below verifies this
    // for each reference.
    constexpr double kMarker = 12345.678;
    // Tells which fields the record may still answer for after the change: all of them, only those
    // that are written together with the state, or none.
    enum class Held { All, WrittenAtOnce, None };
    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*change)(RefrigerantProperties*);
        Held held;
    };
    const Case cases[] = {
        {"state held", [](RefrigerantProperties*) {}, Held::All},
        {"fields left for later", [](RefrigerantProperties* r) { r->stateFieldsDeferred = true; }, Held::WrittenAtOnce},
        {"level lowered", [](RefrigerantProperties* r) { r->validityLevel = 3; }, Held::None},
        {"state of another pair", [](RefrigerantProperties* r) { r->stateInputs = 4; }, Held::None},
        {"saturation of another pressure", [](RefrigerantProperties* r) { r->p_bubble *= 1.5; }, Held::None},
    };
    using Reader = double (*)(double, double, const double*, void*);
    struct Field {
        const char* name;
        Reader read;
        double RefrigerantProperties::*field;
        // True for temperature, density and entropy, false for the isobaric heat capacity and the
        // speed of sound, which may be deferred. Together with Held it decides whether the marker
        // or the real value is expected.
        bool writtenAtOnce;
    };
    const Field fields[] = {
        {"T", &Vedur_VLEFluidObjectFunctions_temperature_phxi, &RefrigerantProperties::T, true},
        {"d", &Vedur_VLEFluidObjectFunctions_density_phxi, &RefrigerantProperties::d, true},
        {"s", &Vedur_VLEFluidObjectFunctions_specificEntropy_phxi, &RefrigerantProperties::s, true},
        {"cp", &Vedur_VLEFluidObjectFunctions_specificIsobaricHeatCapacity_phxi, &RefrigerantProperties::cp, false},
        {"w", &Vedur_VLEFluidObjectFunctions_speedOfSound_phxi, &RefrigerantProperties::w, false},
    };
    void* plain = make(kToy);
    for (const Case& c : cases) {
        for (const Field& f : fields) {
            for (double h : {3e5, 2.8e6}) {
                // The record is altered on purpose below, so each combination of case, field and
                // specific enthalpy gets an object of its own. That makes 5 times 5 times 2, or 50
                // combinations.
                void* o = make("VEDUR.LATERFIELDS");
                const double reference = f.read(kP, h, nullptr, plain);
                ASSERT_NE(reference, kMarker);
                // The first reader computes the state and keeps its inputs as checked.
                ASSERT_EQ(Vedur_VLEFluidObjectFunctions_density_phxi(kP, h, nullptr, o),
                          Vedur_VLEFluidObjectFunctions_density_phxi(kP, h, nullptr, plain));
                RefrigerantProperties* r = record(o);
                // Set after the first read and before the change. If the accessor answers from the
                // record, the marker comes back; if it computes or completes the state, the marker
                // is overwritten and the reference comes back.
                r->*f.field = kMarker;
                c.change(r);
                // With the fields left for later, temperature still returns the marker, but the
                // isobaric heat capacity does not: the solver is asked to complete the state
                // first, which replaces it. In the last three cases neither may be taken from the
                // record.
                const bool held = c.held == Held::All || (c.held == Held::WrittenAtOnce && f.writtenAtOnce);
                EXPECT_EQ(f.read(kP, h, nullptr, o), held ? kMarker : reference)
                    << c.what << ", " << f.name << ", h " << h;
            }
        }
    }
}

}  // namespace test_vle_blocks

// The file's macros end with it (the test programs compile files in batches).
#undef OBJ
#undef SAT
#undef ADDITIONAL_REFS
#undef ADDITIONAL_CASE
#undef TRANSPORT_CASE
#undef VLE_CASE
#undef VLE_ADDITIONAL_CASE
#undef VLE_TRANSPORT_CASE
#undef BUBBLE_DEW_REFS
#undef DEW_REFS
#undef SEARCH_CASE
#undef PXI_REFS
#undef TXI_REFS
