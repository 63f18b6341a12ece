// Exported gas functions: the public header, null-object sentinels, the
// name-based and object families against each other and against ideal-gas
// references, component counts and indices, the object life cycle, the
// information record, the block functions, derivatives against directional
// differences, and concurrent name-based calls.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GasHeaderText.h"
#include "framework/Globals.h"
#include "framework/ModelTable.h"
#include "gas/GasFunctionTable.h"
#include "gas/GasModel.h"
#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_gas_interface {

using zelmo_test::MessageCapture;

namespace {

constexpr double kRu = 8.314472;
constexpr double kP = 101325;

// Molar masses of the NASA Glenn tables, kg/mol.
constexpr double kM_N2 = 0.0280134, kM_O2 = 0.0319988, kM_H2O = 0.01801528;

const char* const kMoistAir = "MOISTAIR";
const char* const kNasaMixture = "NASA.N2|NASA.O2|NASA.H2O";

// One member of a family of single results, with the input suffix it takes
// ('H' p and h, 'S' p and s, 'T' p and T) and the number of indices it
// accepts below the model's nc (0: no index, 1: components, 2: fractions).
struct StateMember {
    std::string name;
    char inputs;
    int indexKind;
    std::function<double(double, double, const double*, int, const char*, int, int)> byName;
    std::function<double(double, double, const double*, int, void*)> onObject;
};

#define VEDUR_TEST_INPUT_phxi 'H'
#define VEDUR_TEST_INPUT_psxi 'S'
#define VEDUR_TEST_INPUT_pTxi 'T'
#define VEDUR_TEST_INDEX_S 0
#define VEDUR_TEST_INDEX_N 1
#define VEDUR_TEST_INDEX_F 2
#define VEDUR_TEST_PASS_S(n)
#define VEDUR_TEST_PASS_N(n) n,
#define VEDUR_TEST_PASS_F(n) n,
#define VEDUR_TEST_STATE(word, field, kind, SUF)                                                                  \
    {VEDUR_GAS_TEXT(VEDUR_GAS_STATE_NAME(, word, kind, SUF)), VEDUR_TEST_INPUT_##SUF, VEDUR_TEST_INDEX_##kind,      \
     [](double a, double b, const double* xi, int n, const char* name, int nc, int c) {                            \
         (void)n;                                                                                                  \
         return VEDUR_GAS_STATE_NAME(Vedur_GasFunctions_, word, kind, SUF)(a, b, xi, VEDUR_TEST_PASS_##kind(n)     \
                                                                                     name, nc, c);                 \
     },                                                                                                            \
     [](double a, double b, const double* xi, int n, void* object) {                                               \
         (void)n;                                                                                                  \
         return VEDUR_GAS_STATE_NAME(Vedur_GasObjectFunctions_, word, kind, SUF)(a, b, xi,                         \
                                                                                 VEDUR_TEST_PASS_##kind(n) object); \
     }},

const std::vector<StateMember>& stateMembers() {
    static const std::vector<StateMember> members{VEDUR_GAS_STATE_MEMBERS(VEDUR_TEST_STATE)};
    return members;
}

// Creates and destroys an object.
class Object {
public:
    Object(const char* name, int flags, const std::vector<double>& xi, int nc, int condensingIndex,
           const char* instance = "test")
        : object_(Vedur_Gas_createExternalObject(name, flags, xi.empty() ? nullptr : xi.data(), nc, condensingIndex,
                                                 instance)) {}
    ~Object() {
        if (object_) Vedur_Gas_destroyExternalObject(object_);
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    void* get() const { return object_; }
    GasCache* cache() const { return static_cast<GasCache*>(object_); }

private:
    void* object_;
};

bool near(double a, double b, double relative) {
    return std::fabs(a - b) <= relative * std::max(std::fabs(a), std::fabs(b)) + 1e-300;
}

// One medium and the compositions and states at which the families are compared.
struct Medium {
    const char* name;
    int nc, condensingIndex;
    std::vector<double> xi;
};

}  // namespace

TEST(GasHeader, CommittedHeaderIsUpToDate) {
    std::ifstream in(ZELMO_SOURCE_DIR "/include/zelmo/gas.h", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), zelmo_tools::gasHeader())
        << "regenerate with build/<dir>/tools/generate_gas_header include/zelmo/gas.h";
}

TEST(GasFamilies, TableHoldsTheSixtyOneStateMembers) {
    EXPECT_EQ(stateMembers().size(), 61u);
}

// Every object member and block function given no object returns or writes
// its sentinel and reports nothing.
TEST(GasObjects, NullObjectGivesSentinelsAndNoMessage) {
    MessageCapture capture;
    const double xi[] = {0.01};
    for (const StateMember& m : stateMembers()) EXPECT_EQ(m.onObject(kP, 300, xi, 0, nullptr), -1.0) << m.name;
    struct Scalar {
        const char* name;
        double value, sentinel;
    };
    const Scalar scalars[] = {
        {"minimalTemperature", Vedur_Gas_minimalTemperature(nullptr), -1},
        {"maximalTemperature", Vedur_Gas_maximalTemperature(nullptr), -1},
        {"temperature_phxi", Vedur_Gas_temperature_phxi(kP, 1e4, xi, nullptr), -1},
        {"temperature_psxi", Vedur_Gas_temperature_psxi(kP, 10, xi, nullptr), -1},
        {"specificEnthalpy_psxi", Vedur_Gas_specificEnthalpy_psxi(kP, 10, xi, nullptr), -1},
        {"specificEnthalpy_pTxi", Vedur_Gas_specificEnthalpy_pTxi(kP, 300, xi, nullptr), -1},
        {"specificEntropy_pTxi", Vedur_Gas_specificEntropy_pTxi(kP, 300, xi, nullptr), -1},
        {"specificEntropy_phxi", Vedur_Gas_specificEntropy_phxi(kP, 1e4, xi, nullptr), -1},
        {"liquidDensity_T", Vedur_Gas_liquidDensity_T(300, nullptr), -1e30},
        {"dhdT_pxi_pTxi", Vedur_Gas_dhdT_pxi_pTxi(kP, 300, xi, nullptr), -1},
        {"dhdp_Txi_pTxi", Vedur_Gas_dhdp_Txi_pTxi(kP, 300, xi, nullptr), -1},
        {"dhdxi_pT_pTxi", Vedur_Gas_dhdxi_pT_pTxi(kP, 300, xi, 0, nullptr), -1},
        {"dd_dT_pxi_pTxi", Vedur_Gas_dd_dT_pxi_pTxi(kP, 300, xi, nullptr), -1},
        {"dd_dp_Txi_pTxi", Vedur_Gas_dd_dp_Txi_pTxi(kP, 300, xi, nullptr), -1},
        {"dd_dxi_pT_pTxi", Vedur_Gas_dd_dxi_pT_pTxi(kP, 300, xi, 0, nullptr), -1},
        {"saturationPartialPressure_T", Vedur_GasObjectFunctions_saturationPartialPressure_T(300, nullptr), -1},
        {"specificEnthalpyOfVaporisation_T", Vedur_GasObjectFunctions_specificEnthalpyOfVaporisation_T(300, nullptr),
         -1},
        {"specificEnthalpyOfDesublimation_T",
         Vedur_GasObjectFunctions_specificEnthalpyOfDesublimation_T(300, nullptr), -1},
        {"specificEnthalpyOfPureGas_Tn", Vedur_GasObjectFunctions_specificEnthalpyOfPureGas_Tn(300, 0, nullptr), -1},
        {"specificIsobaricHeatCapacityOfPureGas_Tn",
         Vedur_GasObjectFunctions_specificIsobaricHeatCapacityOfPureGas_Tn(300, 0, nullptr), -1},
        {"averageMolarMass_xi", Vedur_GasObjectFunctions_averageMolarMass_xi(xi, nullptr), -1},
        {"humidityRatio_xi", Vedur_GasObjectFunctions_humidityRatio_xi(xi, nullptr), -1},
        {"molarMass_n", Vedur_GasObjectFunctions_molarMass_n(0, nullptr), -1},
        {"specificEnthalpyOfFormation_n", Vedur_GasObjectFunctions_specificEnthalpyOfFormation_n(0, nullptr), -1},
        {"freezingPoint", Vedur_GasObjectFunctions_freezingPoint(nullptr), -1},
        {"fractionSolidWRTnonGaseousMass_phxi",
         Vedur_GasObjectFunctions_fractionSolidWRTnonGaseousMass_phxi(kP, 1e4, xi, nullptr), -1},
        {"der_temperature_phxi", Vedur_GasObjectFunctions_der_temperature_phxi(kP, 1e4, 1, 1, xi, xi, nullptr), -1},
        {"der_density_phxi", Vedur_GasObjectFunctions_der_density_phxi(kP, 1e4, 1, 1, xi, xi, nullptr), -1},
        {"der_densityDerivativeWRTspecificEnthalpy_phxi",
         Vedur_GasObjectFunctions_der_densityDerivativeWRTspecificEnthalpy_phxi(kP, 1e4, 1, 1, xi, xi, nullptr), -1},
        {"der_densityDerivativeWRTpressure_phxi",
         Vedur_GasObjectFunctions_der_densityDerivativeWRTpressure_phxi(kP, 1e4, 1, 1, xi, xi, nullptr), -1},
        {"der_specificIsobaricHeatCapacity_phxi",
         Vedur_GasObjectFunctions_der_specificIsobaricHeatCapacity_phxi(kP, 1e4, 1, 1, xi, xi, nullptr), -1},
    };
    for (const Scalar& s : scalars) EXPECT_EQ(s.value, s.sentinel) << s.name;

    // Outputs: the sentinel where the table gives one, untouched otherwise.
    const double untouched = 12345;
    double o[8];
    auto reset = [&] {
        for (double& v : o) v = untouched;
    };
    reset();
    Vedur_Gas_molarMass(nullptr, o);
    EXPECT_EQ(o[0], untouched);
    reset();
    Vedur_Gas_pureComponentProperties_T(300, nullptr, &o[0], &o[1], &o[2], &o[3]);
    EXPECT_EQ(std::vector<double>(o, o + 4), (std::vector<double>{-1, -1, -1, untouched}));
    for (auto block : {Vedur_Gas_simpleCondensingProperties_phxi, Vedur_Gas_simpleCondensingProperties_pTxi}) {
        reset();
        block(kP, 300, xi, nullptr, &o[0], &o[1], &o[2], &o[3]);
        EXPECT_EQ(std::vector<double>(o, o + 4), std::vector<double>(4, -1.0));
    }
    reset();
    Vedur_Gas_additionalProperties_pTxi(kP, 300, xi, nullptr, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6]);
    EXPECT_EQ(std::vector<double>(o, o + 7), (std::vector<double>{-1, -1, -1, -1, untouched, untouched, -1}));
    reset();
    Vedur_Gas_transportProperties_pTxi(kP, 300, xi, nullptr, &o[0], &o[1], &o[2], &o[3]);
    EXPECT_EQ(std::vector<double>(o, o + 4), std::vector<double>(4, untouched));
    const GasInformation info = Vedur_getGasInformation_pointer(nullptr);
    EXPECT_STREQ(info.name, "");
    EXPECT_EQ(info.T_max_data, -1);
    EXPECT_TRUE(capture.texts().empty()) << capture.texts().front();
}

// The two families give the same results for the same name, composition and
// state, over every state member, component and a sweep of states in
// shuffled order (moist air with mist and ice, a three-component NASA gas).
TEST(GasFamilies, NameBasedAndObjectMembersAgree) {
    MessageCapture capture;
    const Medium media[] = {{kMoistAir, 2, 1, {0.005}}, {kMoistAir, 2, 1, {0.03}}, {kNasaMixture, 3, 0, {0.7, 0.2}}};
    const double states[][2] = {{kP, 293.15}, {2e5, 350}, {kP, 263.15}, {5e4, 280}, {kP, 273.15}};
    for (const Medium& medium : media) {
        SCOPED_TRACE(std::string(medium.name) + " xi0 " + std::to_string(medium.xi[0]));
        Object object(medium.name, 1, medium.xi, medium.nc, medium.condensingIndex);
        Object reference(medium.name, 1, medium.xi, medium.nc, medium.condensingIndex);
        ASSERT_NE(object.get(), nullptr);
        const double* xi = medium.xi.data();
        for (const auto& state : states) {
            const double p = state[0], T = state[1];
            const double h = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(p, T, xi, reference.get());
            const double s = Vedur_GasObjectFunctions_specificEntropy_pTxi(p, T, xi, reference.get());
            for (const StateMember& m : stateMembers()) {
                const double b = m.inputs == 'H' ? h : m.inputs == 'S' ? s : T;
                const int indices = m.indexKind == 0 ? 1 : m.indexKind == 1 ? medium.nc : medium.nc - 1;
                for (int n = 0; n < indices; ++n) {
                    const double byName = m.byName(p, b, xi, n, medium.name, medium.nc, medium.condensingIndex);
                    const double onObject = m.onObject(p, b, xi, n, object.get());
                    EXPECT_TRUE(near(byName, onObject, 1e-9) ||
                                std::fabs(byName - onObject) < 1e-12 * std::fabs(h))
                        << m.name << " n=" << n << " p=" << p << " T=" << T << ": " << byName << " vs " << onObject;
                }
            }
            // Independent references: the temperature of the inversions and,
            // for the dry NASA gas, the ideal-gas density of its molar mass.
            EXPECT_NEAR(Vedur_GasFunctions_temperature_phxi(p, h, xi, medium.name, medium.nc, medium.condensingIndex),
                        T, 1e-7 * T);
            EXPECT_NEAR(Vedur_GasObjectFunctions_temperature_psxi(p, s, xi, object.get()), T, 1e-7 * T);
            if (medium.condensingIndex == 0) {
                const double M = 1 / (xi[0] / kM_N2 + xi[1] / kM_O2 + (1 - xi[0] - xi[1]) / kM_H2O);
                EXPECT_NEAR(Vedur_GasFunctions_density_pTxi(p, T, xi, medium.name, 3, 0), p * M / (kRu * T),
                            1e-6 * p * M / (kRu * T));
                double partial = 0;
                for (int n = 0; n < 3; ++n)
                    partial += Vedur_GasObjectFunctions_partialPressure_pTxin(p, T, xi, n, object.get());
                EXPECT_NEAR(partial, p, 1e-9 * p);
            }
        }
    }
    // Only the members without a value for the gas without condensing
    // component say so (both families alike): its saturation members are
    // refused, and a member the medium gives no value of (such as its
    // gaseous fraction, -1e300) sends the error that says which marker.
    for (const std::string& text : capture.texts())
        EXPECT_TRUE(text.find("The gas has no condensing component") != std::string::npos ||
                    (text.find("Error") != std::string::npos &&
                     text.find("gives no value here: the result is ") != std::string::npos))
            << text;
}

TEST(GasFamilies, NameWithoutModelGivesMinusOneAfterTheRegistryMessage) {
    const double xi[] = {0.5, 0.3};
    for (const StateMember& m : stateMembers()) {
        MessageCapture capture;
        EXPECT_EQ(m.byName(kP, 300, xi, 0, "NOLIBRARY.NOGAS", 1, 0), -1.0) << m.name;
        EXPECT_TRUE(capture.contains("could not be instantiated")) << m.name;
    }
    MessageCapture capture;
    EXPECT_EQ(Vedur_GasFunctions_freezingPoint(nullptr, 1, 0), -1.0);
    EXPECT_TRUE(capture.contains("No medium name is given (the name is null)."));
    EXPECT_EQ(Vedur_GasFunctions_molarMass_n(0, "", 1, 0), -1.0);
    EXPECT_EQ(Vedur_GasFunctions_averageMolarMass_xi(xi, "N2||O2", 1, 0), -1.0);
    EXPECT_EQ(Vedur_GasFunctions_saturationPartialPressure_pT(kP, 300, "NASA.NOTASPECIES", 1, 0), -1.0);
}

// The caller's nc must be 1 or the model's, at creation and at every
// name-based call; a component index outside the model's gives -1 and one
// message; valid indices work.
TEST(GasFamilies, ComponentCountsAndIndicesAreChecked) {
    const std::vector<double> xi{0.7, 0.2};
    {
        MessageCapture capture;
        EXPECT_EQ(Vedur_Gas_createExternalObject(kNasaMixture, 0, xi.data(), 2, 0, "count"), nullptr);
        EXPECT_TRUE(capture.contains("nc = 2 does not fit"));
        EXPECT_TRUE(capture.contains("(nc must be 1 or 3)"));
        capture.clear();
        const std::vector<double> four{0.7, 0.2, 0.05};  // the nc - 1 fractions a caller of nc = 4 gives
        EXPECT_EQ(Vedur_GasFunctions_density_pTxi(kP, 300, four.data(), kNasaMixture, 4, 0), -1.0);
        EXPECT_EQ(capture.count("nc = 4"), 1);
        EXPECT_EQ(Vedur_GasFunctions_freezingPoint(kNasaMixture, 0, 0), -1.0);
    }
    MessageCapture capture;  // before the object, whose messages go to the sinks of its creation
    Object object(kNasaMixture, 0, xi, 3, 0);
    ASSERT_NE(object.get(), nullptr);
    struct Case {
        const char* what;
        std::function<double()> call;
        bool valid;
    };
    void* o = object.get();
    const Case cases[] = {
        {"partialPressure n=2", [&] { return Vedur_GasObjectFunctions_partialPressure_pTxin(kP, 300, xi.data(), 2, o); }, true},
        {"partialPressure n=3", [&] { return Vedur_GasObjectFunctions_partialPressure_pTxin(kP, 300, xi.data(), 3, o); }, false},
        {"partialPressure n=-1", [&] { return Vedur_GasObjectFunctions_partialPressure_pTxin(kP, 300, xi.data(), -1, o); }, false},
        {"drhodxi n=1", [&] { return Vedur_GasObjectFunctions_densityDerivativeWRTmassFraction_phxin(kP, 3e5, xi.data(), 1, o); }, true},
        {"drhodxi n=2", [&] { return Vedur_GasObjectFunctions_densityDerivativeWRTmassFraction_phxin(kP, 3e5, xi.data(), 2, o); }, false},
        {"entropy of pure gas n=3", [&] { return Vedur_GasObjectFunctions_specificEntropyOfPureGas_pTxin(kP, 300, xi.data(), 3, o); }, false},
        {"h_i n=2", [&] { return Vedur_GasObjectFunctions_specificEnthalpyOfPureGas_Tn(300, 2, o); }, true},
        {"cp_i n=7", [&] { return Vedur_GasObjectFunctions_specificIsobaricHeatCapacityOfPureGas_Tn(300, 7, o); }, false},
        {"molarMass n=3", [&] { return Vedur_GasObjectFunctions_molarMass_n(3, o); }, false},
        {"formation n=-5", [&] { return Vedur_GasObjectFunctions_specificEnthalpyOfFormation_n(-5, o); }, false},
        {"name molarMass n=3", [&] { return Vedur_GasFunctions_molarMass_n(3, kNasaMixture, 3, 0); }, false},
        {"name drhodxi n=2", [&] { return Vedur_GasFunctions_densityDerivativeWRTmassFraction_pTxin(kP, 300, xi.data(), 2, kNasaMixture, 3, 0); }, false},
        {"dhdxi n=3", [&] { return Vedur_Gas_dhdxi_pT_pTxi(kP, 300, xi.data(), 3, o); }, false},
        {"dhdxi n=2", [&] { return Vedur_Gas_dhdxi_pT_pTxi(kP, 300, xi.data(), 2, o); }, true},
        {"dd_dxi n=2", [&] { return Vedur_Gas_dd_dxi_pT_pTxi(kP, 300, xi.data(), 2, o); }, false},
    };
    for (const Case& c : cases) {
        capture.clear();
        const double value = c.call();
        if (c.valid) {
            EXPECT_NE(value, -1.0) << c.what;
            EXPECT_TRUE(capture.texts().empty()) << c.what;
        } else {
            EXPECT_EQ(value, -1.0) << c.what;
            EXPECT_EQ(capture.count("The input n = "), 1) << c.what;
        }
    }
}

// A one-component gas: the partial pressure is p, the mass-fraction
// derivative has no valid index.
TEST(GasFamilies, OneComponentGas) {
    MessageCapture capture;
    EXPECT_EQ(Vedur_GasFunctions_partialPressure_pTxin(123456, 300, nullptr, 0, "NASA.N2", 1, 0), 123456);
    EXPECT_EQ(Vedur_GasFunctions_densityDerivativeWRTmassFraction_pTxin(kP, 300, nullptr, 0, "NASA.N2", 1, 0), -1.0);
    EXPECT_EQ(Vedur_GasFunctions_freezingPoint("NASA.N2", 1, 0), -1.0);
    EXPECT_NEAR(Vedur_GasFunctions_molarMass_n(0, "NASA.N2", 1, 0), kM_N2, 1e-9);
    // A mixture's components in kg/mol, and the enthalpy of formation of
    // water vapour, -241.826 kJ/mol (JANAF), per kg.
    EXPECT_NEAR(Vedur_GasFunctions_molarMass_n(1, kNasaMixture, 3, 0), kM_O2, 1e-9);
    EXPECT_NEAR(Vedur_GasFunctions_specificEnthalpyOfFormation_n(2, kNasaMixture, 3, 0), -241826 / kM_H2O,
                1e-4 * 241826 / kM_H2O);
    EXPECT_NEAR(Vedur_GasFunctions_specificEnthalpyOfFormation_n(0, kNasaMixture, 3, 0), 0, 1e-6);
}

TEST(GasObjects, TransportSwitchOnAFlagsZeroObjectComputesTransport) {
    Object object(kMoistAir, 0, {0.01}, 2, 1);
    ASSERT_NE(object.get(), nullptr);
    const double xi[] = {0.01};
    EXPECT_EQ(object.cache()->computeTransport, 0);
    // The state is cached without transport first.
    EXPECT_GT(Vedur_GasObjectFunctions_density_pTxi(kP, 300, xi, object.get()), 0);
    // Without the switch a transport property is refused, never a marker.
    EXPECT_EQ(Vedur_GasObjectFunctions_dynamicViscosity_pTxi(kP, 300, xi, object.get()), -1);
    double Pr = 0, lambda = 0, eta = 0, sigma = 1;
    Vedur_Gas_transportProperties_pTxi(kP, 300, xi, object.get(), &Pr, &lambda, &eta, &sigma);
    // Air near 300 K: about 1.85e-5 Pa s and 0.026 W/(m K).
    EXPECT_NEAR(eta, 1.85e-5, 0.1e-5);
    EXPECT_NEAR(lambda, 0.026, 0.002);
    EXPECT_NEAR(Pr, 0.71, 0.03);
    EXPECT_EQ(sigma, 0);
    // The switch stays on; null outputs are skipped.
    Vedur_Gas_transportProperties_pTxi(kP, 310, xi, object.get(), nullptr, nullptr, nullptr, nullptr);
    EXPECT_GT(Vedur_GasObjectFunctions_thermalConductivity_pTxi(kP, 320, xi, object.get()), lambda);
}

TEST(GasObjects, ObjectsShareTheirModelAndCarryConsecutiveIds) {
    Object first(kMoistAir, 1, {0.01}, 2, 1);
    Object second(kMoistAir, 1, {0.01}, 2, 1);
    ASSERT_NE(first.get(), nullptr);
    ASSERT_NE(second.get(), nullptr);
    EXPECT_EQ(first.cache()->model, second.cache()->model);
    EXPECT_EQ(second.cache()->mediumPointerID, first.cache()->mediumPointerID + 1);
    EXPECT_EQ(Vedur_Gas_minimalTemperature(first.get()), first.cache()->model->T_min);
    EXPECT_EQ(Vedur_Gas_maximalTemperature(second.get()), first.cache()->model->T_max);
}

TEST(GasObjects, CreationFailureAndDestruction) {
    MessageCapture capture;
    EXPECT_EQ(Vedur_Gas_createExternalObject("NOLIBRARY.NOGAS", 0, nullptr, 1, 0, "duct"), nullptr);
    // One message, naming the function called, the object's instance and the medium.
    ASSERT_EQ(capture.texts().size(), 1u);
    EXPECT_EQ(capture.texts()[0].rfind("Vedur-Error(duct, Vedur_Gas_createExternalObject): The medium "
                                       "\"NOLIBRARY.NOGAS\" could not be instantiated",
                                       0),
              0u)
        << capture.texts()[0];
    capture.clear();
    Vedur_Gas_destroyExternalObject(nullptr);
    EXPECT_TRUE(capture.contains("mediumPointer = 0.\n"));
    // A pointer that is no live gas object, and a second destruction, are ignored.
    capture.clear();
    double notAnObject[4] = {0, 0, 0, 0};
    Vedur_Gas_destroyExternalObject(notAnObject);
    void* object = Vedur_Gas_createExternalObject("NASA.N2", 0, nullptr, 1, 0, nullptr);
    ASSERT_NE(object, nullptr);
    Vedur_Gas_destroyExternalObject(object);
    Vedur_Gas_destroyExternalObject(object);
    EXPECT_TRUE(capture.texts().empty());
}

TEST(GasObjects, ValidityTest) {
    int nc = -7;
    EXPECT_NE(Vedur_Gas_isValid(kNasaMixture, 0, &nc), 0);
    EXPECT_EQ(nc, 3);
    EXPECT_NE(Vedur_Gas_isValid(kMoistAir, 1, &nc), 0);
    EXPECT_EQ(nc, 2);
    MessageCapture capture;
    EXPECT_EQ(Vedur_Gas_isValid("NASA.NOTASPECIES", 0, &nc), 0);
    EXPECT_EQ(nc, 0);
    EXPECT_EQ(Vedur_Gas_isValid(nullptr, 0, &nc), 0);
    EXPECT_EQ(Vedur_Gas_isValid(kMoistAir, 2, nullptr), 0);
}

TEST(GasInformationRecord, ByNameAndByObject) {
    {
        MessageCapture capture;
        const GasInformation none = Vedur_getGasInformation_name("NOLIBRARY.NOGAS");
        EXPECT_TRUE(capture.contains("could not be instantiated"));
        for (const char* text : {none.name, none.description, none.literature, none.shortName, none.reference})
            EXPECT_STREQ(text, "");
        for (double v : {none.T_min, none.T_max, none.T_min_data, none.T_max_data}) EXPECT_EQ(v, -1);
    }
    const GasInformation n2 = Vedur_getGasInformation_name("NASA.N2");
    EXPECT_STREQ(n2.name, "N2");
    EXPECT_NE(std::strstr(n2.literature, "NASA/TP-2002-211556"), nullptr);
    // The NASA Glenn polynomials of N2 cover 200 K to 20000 K.
    EXPECT_EQ(n2.T_min, 200);
    EXPECT_EQ(n2.T_max, 20000);
    Object one("NASA.N2", 0, {}, 1, 0);
    const GasInformation byObject = Vedur_getGasInformation_pointer(one.get());
    EXPECT_EQ(std::memcmp(&byObject, &n2, sizeof n2), 0);
    // A mixture has no information function: the default record.
    Object mixture(kNasaMixture, 0, {0.7, 0.2}, 3, 0);
    const GasInformation empty = Vedur_getGasInformation_pointer(mixture.get());
    EXPECT_STREQ(empty.name, "");
    EXPECT_EQ(empty.T_min, -1);
}

TEST(GasBlocks, MolarMasses) {
    double M[4] = {0, 0, 0, 7};
    Object three(kNasaMixture, 0, {0.7, 0.2}, 3, 0);
    Vedur_Gas_molarMass(three.get(), M);
    EXPECT_NEAR(M[0], kM_N2, 1e-9);
    EXPECT_NEAR(M[1], kM_O2, 1e-9);
    EXPECT_NEAR(M[2], kM_H2O, 1e-9);
    EXPECT_EQ(M[3], 7);
    // nc = 1: the average molar mass of the composition given at creation.
    Object one("NASA.N2|NASA.O2", 0, {0.767}, 1, 0);
    double average[2] = {0, 7};
    Vedur_Gas_molarMass(one.get(), average);
    EXPECT_NEAR(average[0], 1 / (0.767 / kM_N2 + 0.233 / kM_O2), 1e-12);
    EXPECT_EQ(average[1], 7);
    EXPECT_NEAR(Vedur_GasObjectFunctions_averageMolarMass_xi(nullptr, one.get()), average[0], 1e-12);
}

// Objects of one component keep the composition they were created with,
// whatever the first creator of the shared model gave.
TEST(GasBlocks, OneComponentObjectsKeepTheirOwnComposition) {
    const char* name = "NASA.N2|NASA.O2";
    Object air(name, 0, {0.767}, 1, 0);
    Object rich(name, 0, {0.5}, 1, 0);
    ASSERT_EQ(air.cache()->model, rich.cache()->model);
    for (const auto& [object, xiN2] : {std::pair<void*, double>{air.get(), 0.767}, {rich.get(), 0.5}}) {
        const double M = 1 / (xiN2 / kM_N2 + (1 - xiN2) / kM_O2);
        // The per-call vector does not move a fixed composition.
        const double other[] = {0.1};
        EXPECT_NEAR(Vedur_GasObjectFunctions_density_pTxi(kP, 300, other, object), kP * M / (kRu * 300),
                    1e-9 * kP * M / (kRu * 300));
    }
}

TEST(GasBlocks, PureComponentProperties) {
    MessageCapture capture;
    Object moist(kMoistAir, 0, {0.01}, 2, 1);
    double p_s = 0, dh_v = 0, dh_d = 0, h[3] = {0, 0, 7};
    Vedur_Gas_pureComponentProperties_T(293.15, moist.get(), &p_s, &dh_v, &dh_d, h);
    // Water at 20 C: about 2339 Pa and 2454 kJ/kg (IAPWS); sublimation above evaporation.
    EXPECT_NEAR(p_s, 2339, 25);
    EXPECT_NEAR(dh_v, 2.454e6, 0.02e6);
    EXPECT_GT(dh_d, dh_v);
    EXPECT_NEAR(h[0], Vedur_GasObjectFunctions_specificEnthalpyOfPureGas_Tn(293.15, 0, moist.get()), 1e-9);
    EXPECT_NEAR(h[1] - Vedur_GasObjectFunctions_specificEnthalpyOfPureGas_Tn(283.15, 1, moist.get()),
                10 * 1006, 10 * 5);
    EXPECT_EQ(h[2], 7);
    // One component seen from outside of a mixture: the enthalpy of its
    // composition, no saturation data, no message.
    Object one("NASA.N2|NASA.O2", 0, {0.767}, 1, 0);
    Vedur_Gas_pureComponentProperties_T(400, one.get(), &p_s, &dh_v, &dh_d, h);
    EXPECT_EQ(p_s, -1);
    EXPECT_EQ(dh_v, -1);
    EXPECT_EQ(dh_d, -1);
    EXPECT_NEAR(h[0], Vedur_GasObjectFunctions_specificEnthalpy_pTxi(kP, 400, nullptr, one.get()), 1e-6);
    Object n2("NASA.N2", 0, {}, 1, 0);
    Vedur_Gas_pureComponentProperties_T(400, n2.get(), &p_s, &dh_v, &dh_d, h);
    EXPECT_EQ(p_s, -1);
    EXPECT_NEAR(h[0], Vedur_GasObjectFunctions_specificEnthalpy_pTxi(kP, 400, nullptr, n2.get()), 1e-6);
    EXPECT_TRUE(capture.texts().empty()) << capture.texts().front();
}

TEST(GasBlocks, AdditionalPropertiesAndDerivativesOfAFreshObject) {
    Object n2("NASA.N2", 0, {}, 1, 0);
    double d = 0, kappa = 0, drhodp = 0, drhodh = 0, drhodxi = 7, p_i = 0, xi_gas = 7;
    Vedur_Gas_additionalProperties_pTxi(2e5, 350, nullptr, n2.get(), &d, &kappa, &drhodp, &drhodh, &drhodxi, &p_i,
                                        &xi_gas);
    EXPECT_NEAR(d, 2e5 * kM_N2 / (kRu * 350), 1e-9 * d);
    EXPECT_NEAR(kappa, 1 / 2e5, 1e-15);
    EXPECT_EQ(p_i, 2e5);
    EXPECT_EQ(drhodxi, 7);
    EXPECT_EQ(xi_gas, 0);
    // First call on new objects: the derivative at the given state (ideal
    // gas: d/p at constant T, -d/T at constant p).
    Object fresh("NASA.N2", 0, {}, 1, 0);
    EXPECT_NEAR(Vedur_Gas_dd_dp_Txi_pTxi(2e5, 350, nullptr, fresh.get()), d / 2e5, 1e-9 * d / 2e5);
    Object fresh2("NASA.N2", 0, {}, 1, 0);
    EXPECT_NEAR(Vedur_Gas_dd_dT_pxi_pTxi(2e5, 350, nullptr, fresh2.get()), -d / 350, 1e-9 * d / 350);
    // dh/dT by central differences of the enthalpy.
    const double dT = 0.01;
    const double slope = (Vedur_Gas_specificEnthalpy_pTxi(2e5, 350 + dT, nullptr, fresh.get()) -
                          Vedur_Gas_specificEnthalpy_pTxi(2e5, 350 - dT, nullptr, fresh.get())) /
                         (2 * dT);
    EXPECT_NEAR(Vedur_Gas_dhdT_pxi_pTxi(2e5, 350, nullptr, fresh.get()), slope, 1e-6 * slope);
    EXPECT_EQ(Vedur_Gas_dhdp_Txi_pTxi(2e5, 350, nullptr, fresh.get()), 0);

    // Several components: the per-component arrays, null outputs skipped.
    const double xi[] = {0.7, 0.2};
    Object three(kNasaMixture, 0, {0.7, 0.2}, 3, 0);
    double drhodxis[3] = {0, 0, 7}, partial[3] = {0, 0, 0};
    Vedur_Gas_additionalProperties_pTxi(kP, 300, xi, three.get(), nullptr, nullptr, nullptr, nullptr, drhodxis,
                                        partial, nullptr);
    EXPECT_EQ(drhodxis[2], 7);
    EXPECT_NEAR(partial[0] + partial[1] + partial[2], kP, 1e-9 * kP);
    // Density change per mass fraction of N2 at constant p and h, against a
    // central difference.
    const double h = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(kP, 300, xi, three.get());
    const double e = 1e-6, up[] = {0.7 + e, 0.2}, down[] = {0.7 - e, 0.2};
    const double difference = (Vedur_GasObjectFunctions_density_phxi(kP, h, up, three.get()) -
                               Vedur_GasObjectFunctions_density_phxi(kP, h, down, three.get())) /
                              (2 * e);
    Vedur_Gas_additionalProperties_pTxi(kP, 300, xi, three.get(), nullptr, nullptr, nullptr, nullptr, drhodxis,
                                        nullptr, nullptr);
    EXPECT_NEAR(drhodxis[0], difference, 1e-5 * std::fabs(difference));
}

// A block that cannot give its results gives the sentinel in every output,
// after one message; what a gas does not have is said, not left as a
// marker.
TEST(GasBlocks, RefusedResultsAreSentinelsWithOneMessage) {
    MessageCapture capture;
    // A pressure so low that an output is not a number: the whole block is refused.
    Object air(kMoistAir, 1, {0.01}, 2, 1);
    const double xi[] = {0.01};
    double out[5] = {7, 7, 7, 7, 7};
    Vedur_Gas_additionalProperties_pTxi(1e-300, 900, xi, air.get(), out, out + 1, out + 2, out + 3, nullptr, nullptr,
                                        out + 4);
    for (double v : out) EXPECT_EQ(v, -1);
    EXPECT_EQ(capture.texts().size(), 1u);
    // Refused input of the conversion: -1 in its nc-1 entries.
    capture.clear();
    const double bad[] = {std::nan("")};
    double v[1] = {7};
    Vedur_Gas_humRatioxidg_xi(bad, air.get(), v);
    EXPECT_EQ(v[0], -1);
    EXPECT_EQ(capture.texts().size(), 1u);
    // No saturation pressure above the condensing component's critical
    // temperature: said so; the pure-component block leaves it -1 beside
    // the enthalpies (0 of vaporisation there).
    capture.clear();
    Object ethanol("VDIWA.ETHANOL|VDIWA.NITROGEN", 1, {0.1}, 2, 1);
    EXPECT_EQ(Vedur_GasObjectFunctions_saturationPartialPressure_T(600, ethanol.get()), -1);
    EXPECT_TRUE(capture.contains("T = 600 K lies above the critical temperature"));
    EXPECT_EQ(capture.texts().size(), 1u);
    capture.clear();
    double p_s = 7, dh_v = 7, dh_d = 7, h_i[2] = {7, 7};
    Vedur_Gas_pureComponentProperties_T(600, ethanol.get(), &p_s, &dh_v, &dh_d, h_i);
    EXPECT_EQ(p_s, -1);
    EXPECT_EQ(dh_v, 0);
    EXPECT_NE(h_i[1], 7);
    EXPECT_TRUE(capture.texts().empty()) << capture.texts().front();
    // A component without enthalpy of formation in its data set.
    Object exhaust("DIESELEXHAUSTGAS_2", 1, {}, 1, 0);
    EXPECT_EQ(Vedur_GasObjectFunctions_specificEnthalpyOfFormation_n(0, exhaust.get()), -1e300);
    EXPECT_TRUE(capture.contains("gives no enthalpy of formation"));
    EXPECT_EQ(capture.texts().size(), 1u);
    // A mixture object starts at the composition it was created with.
    Object three(kNasaMixture, 1, {0.7, 0.2}, 3, 0);
    double composition[3] = {7, 7, 7};
    Vedur_MoistAir_getMassFractionVector(three.get(), composition);
    EXPECT_EQ(composition[0], 0.7);
    EXPECT_EQ(composition[1], 0.2);
    EXPECT_NEAR(composition[2], 0.1, 1e-15);
}

TEST(GasBlocks, LiquidDensityAndSimpleCondensingProperties) {
    MessageCapture capture;
    Object n2("NASA.N2", 0, {}, 1, 0);
    EXPECT_EQ(Vedur_Gas_liquidDensity_T(300, n2.get()), -1e30);
    EXPECT_TRUE(capture.contains("The gas has no condensing component"));
    Object moist(kMoistAir, 0, {0.01}, 2, 1);
    EXPECT_NEAR(Vedur_Gas_liquidDensity_T(300, moist.get()), 997, 10);
    // No liquid above the critical temperature of the condensing component:
    // refused, not a -1 of the correlation.
    capture.clear();
    Object ethanol("VDIWA.ETHANOL|VDIWA.NITROGEN", 0, {0.1}, 2, 1);
    ASSERT_NE(ethanol.get(), nullptr);
    EXPECT_GT(Vedur_Gas_liquidDensity_T(400, ethanol.get()), 0);
    EXPECT_EQ(Vedur_Gas_liquidDensity_T(600, ethanol.get()), -1e30);
    EXPECT_EQ(capture.texts().size(), 1u);
    EXPECT_TRUE(capture.contains("give no liquid density at T = 600 K (above its critical temperature)"));
    const double xi[] = {0.01};
    double cp = 0, cv = 0, beta = 0, w = 0;
    Vedur_Gas_simpleCondensingProperties_pTxi(kP, 300, xi, moist.get(), &cp, &cv, &beta, &w);
    EXPECT_NEAR(beta, 1 / 300.0, 1e-12);
    EXPECT_GT(cp, cv);
    // Speed of sound of humid air at 27 C: about 348 m/s.
    EXPECT_NEAR(w, 348, 3);
    const double h = Vedur_Gas_specificEnthalpy_pTxi(kP, 300, xi, moist.get());
    double cp2 = 0, w2 = 0;
    Vedur_Gas_simpleCondensingProperties_phxi(kP, h, xi, moist.get(), &cp2, nullptr, nullptr, &w2);
    EXPECT_NEAR(Vedur_Gas_temperature_phxi(kP, h, xi, moist.get()), 300, 1e-8);
    EXPECT_NEAR(cp2, cp, 1e-8 * cp);
    EXPECT_NEAR(w2, w, 1e-8 * w);
}

// Derivative members: rates along (der_p, der_h) against central differences
// of their properties; the first call recomputes an unchanged state, later
// calls do not; mixtures are refused.
TEST(GasDerivatives, RatesEqualDirectionalDifferences) {
    MessageCapture capture;
    using Property = double (*)(double, double, const double*, void*);
    using Rate = double (*)(double, double, double, double, const double*, const double*, void*);
    struct Case {
        const char* name;
        Property property;
        Rate rate;
    };
    const Case cases[] = {
        {"temperature", Vedur_GasObjectFunctions_temperature_phxi, Vedur_GasObjectFunctions_der_temperature_phxi},
        {"density", Vedur_GasObjectFunctions_density_phxi, Vedur_GasObjectFunctions_der_density_phxi},
        {"drhodh", Vedur_GasObjectFunctions_densityDerivativeWRTspecificEnthalpy_phxi,
         Vedur_GasObjectFunctions_der_densityDerivativeWRTspecificEnthalpy_phxi},
        {"drhodp", Vedur_GasObjectFunctions_densityDerivativeWRTpressure_phxi,
         Vedur_GasObjectFunctions_der_densityDerivativeWRTpressure_phxi},
        {"cp", Vedur_GasObjectFunctions_specificIsobaricHeatCapacity_phxi,
         Vedur_GasObjectFunctions_der_specificIsobaricHeatCapacity_phxi},
    };
    const double directions[][2] = {{1, 0}, {0, 1}, {3e3, -2}, {-5e4, 7}};
    const double states[][2] = {{kP, 260}, {3e5, 300}, {5e4, 450}};
    // Built-in air has its own dcp/dT; the data sets without one (NASA, the
    // heat atlas, an exhaust gas of NASA species) take it from their heat
    // capacity, without a message.
    for (const char* medium : {"VEDUR.DRYAIR", "NASA.N2", "VDIWA.METHANE", "DIESELEXHAUSTGAS_2"}) {
        Object helper(medium, 0, {}, 1, 0);
        for (const auto& state : states) {
            const double p = state[0];
            const double h = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(p, state[1], nullptr, helper.get());
            for (const Case& c : cases)
                for (const auto& dir : directions) {
                    Object object(medium, 0, {}, 1, 0);
                    Object probe(medium, 0, {}, 1, 0);
                    const double e = 1e-3;
                    const double difference = (c.property(p + e * dir[0], h + e * dir[1], nullptr, probe.get()) -
                                               c.property(p - e * dir[0], h - e * dir[1], nullptr, probe.get())) /
                                              (2 * e);
                    const double rate = c.rate(p, h, dir[0], dir[1], nullptr, nullptr, object.get());
                    EXPECT_NEAR(rate, difference,
                                1e-5 * std::fabs(difference) + 1e-12 * std::fabs(c.property(p, h, nullptr, probe.get())))
                        << medium << " " << c.name << " p=" << p << " h=" << h << " dir " << dir[0] << "," << dir[1];
                    // Every state member of an object with derivatives answers without a message.
                    EXPECT_GT(Vedur_GasObjectFunctions_speedOfSound_psxi(
                                  p, Vedur_GasObjectFunctions_specificEntropy_phxi(p, h, nullptr, object.get()), nullptr,
                                  object.get()),
                              0)
                        << medium;
                }
        }
    }
    Object helper("VEDUR.DRYAIR", 0, {}, 1, 0);
    // der_T along h alone is 1/cp, cp by a central difference of h(T).
    Object object("VEDUR.DRYAIR", 0, {}, 1, 0);
    const double T = 320, dT = 1e-3;
    const double cp = (Vedur_Gas_specificEnthalpy_pTxi(kP, T + dT, nullptr, helper.get()) -
                       Vedur_Gas_specificEnthalpy_pTxi(kP, T - dT, nullptr, helper.get())) /
                      (2 * dT);
    const double h = Vedur_Gas_specificEnthalpy_pTxi(kP, T, nullptr, helper.get());
    EXPECT_NEAR(Vedur_GasObjectFunctions_der_temperature_phxi(kP, h, 0, 1, nullptr, nullptr, object.get()), 1 / cp,
                1e-7 / cp);
    EXPECT_TRUE(capture.texts().empty()) << capture.texts().front();
}

TEST(GasDerivatives, FirstCallRecomputesLaterCallsDoNot) {
    Object object("VEDUR.DRYAIR", 0, {}, 1, 0);
    const double h = 3e4;
    // A state at level 3 without second derivatives.
    ASSERT_GT(Vedur_GasObjectFunctions_density_phxi(kP, h, nullptr, object.get()), 0);
    EXPECT_EQ(object.cache()->d2rhodh2_pxi, -1e300);
    const double first =
        Vedur_GasObjectFunctions_der_densityDerivativeWRTspecificEnthalpy_phxi(kP, h, 0, 1, nullptr, nullptr, object.get());
    EXPECT_NE(first, -1e300);
    EXPECT_EQ(first, object.cache()->d2rhodh2_pxi);
    EXPECT_TRUE(object.cache()->computeDerivatives);
    // Unchanged inputs: the cached value is read, nothing is recomputed.
    object.cache()->d2rhodh2_pxi = 42;
    EXPECT_EQ(Vedur_GasObjectFunctions_der_densityDerivativeWRTspecificEnthalpy_phxi(kP, h, 0, 2, nullptr, nullptr,
                                                                                     object.get()),
              84);
}

TEST(GasDerivatives, MixturesAreRefused) {
    MessageCapture capture;
    Object object(kMoistAir, 0, {0.01}, 2, 1, "coil");
    const double xi[] = {0.01}, rate[] = {0};
    EXPECT_EQ(Vedur_GasObjectFunctions_der_temperature_phxi(kP, 3e4, 0, 1, xi, rate, object.get()), -1.0);
    EXPECT_TRUE(capture.contains("Vedur-Error(coil, Vedur_GasObjectFunctions_der_temperature_phxi, mediumPointerID=" +
                                 std::to_string(object.cache()->mediumPointerID) +
                                 "): Derivatives of gas mixtures are not supported\n"));
}

TEST(GasThreads, ConcurrentNameBasedCallsEqualSingleThreadResults) {
    const double xiMoist[] = {0.008};
    const double xiNasa[] = {0.7, 0.2};
    constexpr int kStates = 16;
    std::vector<double> T, h, dMoist, TMoist, cpNasa, sNasa;
    for (int k = 0; k < kStates; ++k) {
        T.push_back(260.0 + 9.0 * k);
        h.push_back(-1e4 + 6e3 * k);
    }
    for (int k = 0; k < kStates; ++k) {
        dMoist.push_back(Vedur_GasFunctions_density_pTxi(kP, T[k], xiMoist, kMoistAir, 2, 1));
        TMoist.push_back(Vedur_GasFunctions_temperature_phxi(kP, h[k], xiMoist, kMoistAir, 2, 1));
        cpNasa.push_back(Vedur_GasFunctions_specificIsobaricHeatCapacity_pTxi(kP, T[k], xiNasa, kNasaMixture, 3, 0));
        sNasa.push_back(Vedur_GasFunctions_specificEntropy_pTxi(kP, T[k], xiNasa, kNasaMixture, 3, 0));
    }
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100000; ++i) {
                const size_t k = static_cast<size_t>((i * 7 + t) % kStates);
                switch (i % 4) {
                    case 0:
                        wrong += Vedur_GasFunctions_density_pTxi(kP, T[k], xiMoist, kMoistAir, 2, 1) != dMoist[k];
                        break;
                    case 1:
                        // The Newton search starts from the last temperature of the shared object.
                        wrong += !near(Vedur_GasFunctions_temperature_phxi(kP, h[k], xiMoist, kMoistAir, 2, 1),
                                       TMoist[k], 1e-10);
                        break;
                    case 2:
                        wrong += Vedur_GasFunctions_specificIsobaricHeatCapacity_pTxi(kP, T[k], xiNasa, kNasaMixture,
                                                                                      3, 0) != cpNasa[k];
                        break;
                    default:
                        wrong += Vedur_GasFunctions_specificEntropy_pTxi(kP, T[k], xiNasa, kNasaMixture, 3, 0) !=
                                 sNasa[k];
                }
            }
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(wrong, 0);
}

namespace {
std::atomic<int> gNestedCalls{0};
thread_local int gDepth = 0;
double gNestedDensity = 0;

void reentrantErrorLevel(const char*, int) {
    if (gDepth > 0) return;
    ++gDepth;
    gNestedDensity = Vedur_GasFunctions_density_pTxi(kP, 300, nullptr, "NASA.N2", 1, 0);
    ++gNestedCalls;
    --gDepth;
}
}  // namespace

// A message raised under the gas lock (an enthalpy below the range) reaches
// an error-level function that itself calls a name-based gas function.
TEST(GasThreads, ErrorLevelFunctionMayCallGasFunctions) {
    Gb_set_debug_level(11);
    Gb_setDymosimErrorLevWrapper(reentrantErrorLevel);
    const double xi[] = {0.008};
    auto done = std::async(std::launch::async,
                           [&] { return Vedur_GasFunctions_temperature_phxi(kP, -1e9, xi, kMoistAir, 2, 1); });
    if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "deadlock";
        std::abort();
    }
    const double T = done.get();
    Gb_setDymosimErrorLevWrapper(nullptr);
    Object air(kMoistAir, 0, {0.008}, 2, 1);
    EXPECT_EQ(T, -1);  // far below the enthalpies of the states: refused
    EXPECT_GE(gNestedCalls, 1);
    EXPECT_NEAR(gNestedDensity, kP * kM_N2 / (kRu * 300), 1e-9 * gNestedDensity);
}

// An object answers a repeated call of a state member from its last answer.
// Shuffled calls on one object (repeated, refused, beyond the range, with a
// composition changed in place, a null vector, members that switch transport
// on) against the same calls on a second object that forgets its last answer
// before each call (the same history without the shortcut): the same bits
// and the same messages. An object whose state is moved to an unrelated one
// before each call and a fresh object give the same value.
TEST(GasObjects, RepeatedCallsAnswerAsCheckedOnes) {
    using Member = double (*)(double, double, const double*, void*);
    struct Named {
        const char* name;
        Member f;
        char second;  // 'T', 'h' or 's'
    };
    const Named members[] = {
        {"density_pTxi", Vedur_GasObjectFunctions_density_pTxi, 'T'},
        {"specificEnthalpy_pTxi", Vedur_GasObjectFunctions_specificEnthalpy_pTxi, 'T'},
        {"thermalConductivity_pTxi", Vedur_GasObjectFunctions_thermalConductivity_pTxi, 'T'},
        {"temperature_phxi", Vedur_GasObjectFunctions_temperature_phxi, 'h'},
        {"specificEntropy_phxi", Vedur_GasObjectFunctions_specificEntropy_phxi, 'h'},
        {"temperature_psxi", Vedur_GasObjectFunctions_temperature_psxi, 's'},
    };
    struct Medium {
        const char* name;
        int nc, condensingIndex;
        std::vector<double> a, b;  // two compositions of nc - 1 (at least one) fractions
    };
    const Medium media[] = {
        {kMoistAir, 2, 1, {0.005}, {0.012}},
        {kNasaMixture, 1, 0, {0.7, 0.2}, {0.75, 0.2}},
        {kNasaMixture, 3, 0, {0.7, 0.2}, {0.75, 0.2}},
    };
    // The texts without the object's id.
    const auto texts = [](const MessageCapture& capture) {
        static const std::regex id("mediumPointerID=[0-9]+");
        std::vector<std::string> out;
        for (const std::string& text : capture.texts()) out.push_back(std::regex_replace(text, id, "id"));
        return out;
    };
    std::mt19937 rng(86);
    for (const Medium& medium : media) {
        MessageCapture capture;  // before the objects, whose messages go to the sinks of their creation
        Object shared(medium.name, 0, medium.a, medium.nc, medium.condensingIndex, "shared");
        Object forgetful(medium.name, 0, medium.a, medium.nc, medium.condensingIndex, "shared");
        Object moved(medium.name, 0, medium.a, medium.nc, medium.condensingIndex, "moved");
        ASSERT_NE(shared.get(), nullptr) << medium.name << " " << medium.nc;
        ASSERT_NE(forgetful.get(), nullptr);
        ASSERT_NE(moved.get(), nullptr);
        const double tMax = shared.cache()->model->T_max, tMin = shared.cache()->model->T_min;
        std::vector<double> bad(medium.a.size(), 0.1);
        bad[0] = 1.5;
        std::vector<double> changing = medium.a;
        const double* vectors[] = {medium.a.data(), medium.b.data(), changing.data(), nullptr, bad.data()};
        // Temperatures: within the range, beyond both ends, impossible.
        const double temperatures[] = {260, 300, 345.5, tMax + 50, tMin / 2, std::nan(""), -1};
        const double pressures[] = {kP, 2 * kP, -1, 0};
        // The enthalpy and entropy of each (p, T), from a helper object (with
        // messages of its own, not compared); impossible where (p, T) is.
        double seconds[3][4][7];
        {
            Object helper(medium.name, 0, medium.a, medium.nc, medium.condensingIndex, "helper");
            for (int ip = 0; ip < 4; ++ip)
                for (int iT = 0; iT < 7; ++iT) {
                    const double p = pressures[ip], T = temperatures[iT];
                    const bool possible = T > 0 && p > 0 && T < tMax && T > tMin;
                    seconds[0][ip][iT] = T;
                    seconds[1][ip][iT] = possible ? Vedur_GasObjectFunctions_specificEnthalpy_pTxi(
                                                        p, T, medium.a.data(), helper.get())
                                                  : std::nan("");
                    seconds[2][ip][iT] = possible ? Vedur_GasObjectFunctions_specificEntropy_pTxi(
                                                        p, T, medium.a.data(), helper.get())
                                                  : -1;
                }
        }
        struct Call {
            const Named* m;
            double p, second;
            const double* xi;
        };
        const auto randomCall = [&]() {
            const Named& m = members[rng() % 6];
            const int ip = rng() % 10 < 8 ? rng() % 2 : 2 + rng() % 2;
            const int iT = rng() % 10 < 7 ? rng() % 3 : 3 + rng() % 4;
            const double* xi = vectors[rng() % 10 < 8 ? rng() % 3 : 3 + rng() % 2];
            const int form = m.second == 'T' ? 0 : m.second == 'h' ? 1 : 2;
            return Call{&m, pressures[ip], seconds[form][ip][iT], xi};
        };
        int count = 0;
        const auto compare = [&](const Call& c) {
            const std::string what = std::string(medium.name) + " nc " + std::to_string(medium.nc) + " call " +
                                     std::to_string(count++) + " " + c.m->name + "(" + std::to_string(c.p) + ", " +
                                     std::to_string(c.second) + ")";
            capture.clear();
            const double once = c.m->f(c.p, c.second, c.xi, shared.get());
            const std::vector<std::string> onceTexts = texts(capture);
            forgetful.cache()->lastAnswered.function = nullptr;
            capture.clear();
            const double checked = c.m->f(c.p, c.second, c.xi, forgetful.get());
            EXPECT_EQ(std::memcmp(&once, &checked, sizeof once), 0) << what << ": " << once << " vs " << checked;
            EXPECT_EQ(onceTexts, texts(capture)) << what;
            Vedur_GasObjectFunctions_density_pTxi(1.5 * kP, 321.25, nullptr, moved.get());
            const double afterOther = c.m->f(c.p, c.second, c.xi, moved.get());
            EXPECT_EQ(std::memcmp(&once, &afterOther, sizeof once), 0) << what << ": " << once << " vs " << afterOther;
            if (count % 8 == 0) {
                Object fresh(medium.name, 0, medium.a, medium.nc, medium.condensingIndex, "fresh");
                const double alone = c.m->f(c.p, c.second, c.xi, fresh.get());
                EXPECT_EQ(std::memcmp(&once, &alone, sizeof once), 0) << what << ": " << once << " vs " << alone;
            }
        };
        // A call repeated up to four times, with other calls (refused ones
        // among them) and changes of the composition in place in between.
        for (int round = 0; round < 120; ++round) {
            const Call repeated = randomCall();
            for (int again = 0; again < 4; ++again) {
                if (rng() % 2) compare(randomCall());
                if (rng() % 5 == 0) changing[0] = changing[0] == medium.a[0] ? medium.b[0] : medium.a[0];
                // (A call beyond the range warns again once the warnings are forgotten.)
                if (rng() % 6 == 0) Vedur::forgetRangeWarnings();
                compare(repeated);
            }
        }
    }
}

}  // namespace test_gas_interface

// The file's macros end with it (the test programs compile files in batches).
#undef VEDUR_TEST_INPUT_phxi
#undef VEDUR_TEST_INPUT_psxi
#undef VEDUR_TEST_INPUT_pTxi
#undef VEDUR_TEST_INDEX_S
#undef VEDUR_TEST_INDEX_N
#undef VEDUR_TEST_INDEX_F
#undef VEDUR_TEST_PASS_S
#undef VEDUR_TEST_PASS_N
#undef VEDUR_TEST_PASS_F
#undef VEDUR_TEST_STATE
