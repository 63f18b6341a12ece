// Exported moist-air and humid-gas functions: the public header, published
// psychrometric values through the name-based families, the name-based and
// object families against each other and against ideal-gas identities,
// inversions and round trips, the Mollier reference, sentinels and refused
// input, and messages that reach a tool function calling the library again.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <future>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GasTesting.h"
#include "MoistAirHeaderText.h"
#include "framework/Messages.h"
#include "framework/ModelTable.h"
#include "framework/SolverMap.h"
#include "gas/GasModel.h"
#include "gas/MoistAirFunctionTable.h"
#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_moist_air_functions {

using zelmo_test::MessageCapture;

namespace {

constexpr double kP = 101325;
constexpr double kRu = 8.314472;
const char* const kMoistAir = "MOISTAIR";
const char* const kDryMixture = "NASA.N2|NASA.O2";  // two components, none condenses

// One member of the moist-air families with its three doubles (unused ones
// ignored) and an index.
struct Member {
    std::string name;
    std::string inputs;  // pTphi, pThumRatio, humRatio or pT
    bool indexed;
    std::function<double(double, double, double, int, const char*, int, int)> byName;
    std::function<double(double, double, double, int, void*)> onObject;
};

#define VEDUR_TEST_INDEXED_S false
#define VEDUR_TEST_INDEXED_W false
#define VEDUR_TEST_INDEXED_N true
#define VEDUR_TEST_INDEXED_F true
#define VEDUR_TEST_ARGS_pTphi(a, b, c) a, b, c,
#define VEDUR_TEST_ARGS_pThumRatio(a, b, c) a, b, c,
#define VEDUR_TEST_ARGS_humRatio(a, b, c) a,
#define VEDUR_TEST_ARGS_pT(a, b, c) a, b,
#define VEDUR_TEST_PASS_S(n)
#define VEDUR_TEST_PASS_W(n)
#define VEDUR_TEST_PASS_N(n) n,
#define VEDUR_TEST_PASS_F(n) n,
#define VEDUR_TEST_MEMBER(word, field, kind, SUF, slot)                                                            \
    {VEDUR_MOISTAIR_TEXT(VEDUR_MOISTAIR_NAME(, word, kind, SUF)), #SUF, VEDUR_TEST_INDEXED_##kind,                  \
     [](double a, double b, double c, int n, const char* name, int nc, int ci) {                                    \
         (void)b, (void)c, (void)n;                                                                                 \
         return VEDUR_MOISTAIR_NAME(Vedur_MoistAirFunctions_, word, kind, SUF)(                                     \
             VEDUR_TEST_ARGS_##SUF(a, b, c) VEDUR_TEST_PASS_##kind(n) name, nc, ci);                                \
     },                                                                                                             \
     [](double a, double b, double c, int n, void* object) {                                                        \
         (void)b, (void)c, (void)n;                                                                                 \
         return VEDUR_MOISTAIR_NAME(Vedur_MoistAirObjectFunctions_, word, kind, SUF)(                               \
             VEDUR_TEST_ARGS_##SUF(a, b, c) VEDUR_TEST_PASS_##kind(n) object);                                      \
     }},

const std::vector<Member>& members() {
    static const std::vector<Member> all{VEDUR_MOISTAIR_MEMBERS(VEDUR_TEST_MEMBER)};
    return all;
}

class Object {
public:
    Object(const char* name, int flags, std::vector<double> xi, int nc, int condensingIndex)
        : object_(Vedur_Gas_createExternalObject(name, flags, xi.empty() ? nullptr : xi.data(), nc, condensingIndex,
                                                 "humid")) {}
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

int modelCount() {
    std::lock_guard<Vedur::LibraryMutex> guard(Vedur::lock_solvermap);
    return Vedur::modelTableCount();
}

// Saturation pressure of the medium's water (through the gas family).
double saturationPressure(const char* name, double T) {
    return Vedur_GasFunctions_saturationPartialPressure_T(T, name, 2, 1);
}

}  // namespace

TEST(MoistAirHeader, CommittedHeaderIsUpToDate) {
    std::ifstream in(ZELMO_SOURCE_DIR "/include/zelmo/gas_moistair.h", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), zelmo_tools::moistAirHeader())
        << "regenerate with build/<dir>/tools/generate_moistair_header include/zelmo/gas_moistair.h";
}

TEST(MoistAirFamilies, TableHoldsTheFortyTwoMembers) {
    int perInputs[4] = {0, 0, 0, 0};
    for (const Member& m : members()) {
        const char* const order[] = {"pTphi", "pThumRatio", "humRatio", "pT"};
        for (int k = 0; k < 4; ++k) perInputs[k] += m.inputs == order[k];
    }
    EXPECT_EQ(members().size(), 42u);
    EXPECT_EQ(perInputs[0], 20);
    EXPECT_EQ(perInputs[1], 18);
    EXPECT_EQ(perInputs[2], 2);
    EXPECT_EQ(perInputs[3], 2);
}

// ASHRAE Handbook - Fundamentals (SI), chapter 1, table 2, moist air at
// 101.325 kPa: saturation humidity ratio (the ideal-gas models leave out the
// enhancement factor, about 0.4 %) and enthalpy of saturated air per kg of dry
// air (zero points: dry air and liquid water at 0 C, as in both models).
TEST(MoistAirFamilies, SaturatedAirMatchesPsychrometricTables) {
    struct Row {
        double T, x_s, h_s;
    };
    const Row table[] = {{273.15, 0.003789, 9.475e3},
                         {283.15, 0.007661, 29.344e3},
                         {293.15, 0.014758, 57.555e3},
                         {303.15, 0.027329, 100.003e3}};
    for (const char* name : {"MOISTAIR", "SIMPLEMOISTAIR"}) {
        for (const Row& r : table) {
            SCOPED_TRACE(std::string(name) + " T=" + std::to_string(r.T));
            EXPECT_NEAR(Vedur_MoistAirFunctions_saturationHumidityRatio_pT(kP, r.T, name, 2, 1), r.x_s,
                        0.006 * r.x_s);
            EXPECT_NEAR(Vedur_MoistAirFunctions_specificEnthalpy1px_pTphi(kP, r.T, 100, name, 2, 1), r.h_s,
                        0.01 * r.h_s);
            // Saturated air holds the saturation humidity ratio.
            EXPECT_NEAR(Vedur_MoistAirFunctions_humidityRatio_pTphi(kP, r.T, 100, name, 2, 1),
                        Vedur_MoistAirFunctions_saturationHumidityRatio_pT(kP, r.T, name, 2, 1), 1e-12);
        }
    }
}

// VEDUR moist air at 101325 Pa, 293.15 K, phi = 50 (hand computation from
// the water and dry-air data): p_s = 2358.488 Pa, x = 0.00732506,
// xi_w = 0.00727179.
TEST(MoistAirFamilies, PublishedStateAndHumidityRatioIdentities) {
    EXPECT_NEAR(saturationPressure(kMoistAir, 293.15), 2358.488, 1e-3);
    const double x = Vedur_MoistAirFunctions_humidityRatio_pTphi(kP, 293.15, 50, kMoistAir, 2, 1);
    EXPECT_NEAR(x, 0.00732506, 5e-9);
    EXPECT_NEAR(Vedur_MoistAirFunctions_waterMassFraction_pTphi(kP, 293.15, 50, kMoistAir, 2, 1), 0.00727179, 5e-9);
    EXPECT_NEAR(Vedur_MoistAirFunctions_relativeHumidity_pThumRatio(kP, 293.15, x, kMoistAir, 2, 1), 50, 1e-9);

    const double M_w = Vedur_GasFunctions_molarMass_n(0, kMoistAir, 2, 1);
    const double M_a = Vedur_GasFunctions_molarMass_n(1, kMoistAir, 2, 1);
    for (double ratio : {0.0, 1e-6, 0.004, 0.0123, 0.05, 0.3}) {
        SCOPED_TRACE(ratio);
        const double xi_w = ratio / (1 + ratio);
        EXPECT_NEAR(Vedur_MoistAirFunctions_waterMassFraction_humRatio(ratio, kMoistAir, 2, 1), xi_w, 1e-16);
        EXPECT_NEAR(Vedur_MoistAirFunctions_averageMolarMass_humRatio(ratio, kMoistAir, 2, 1),
                    1 / (xi_w / M_w + (1 - xi_w) / M_a), 1e-14);
    }
}

// Over a grid of (T, phi): the humidity ratio of phi gives phi back, the
// water partial pressure is phi p_s / 100, the density is the ideal-gas
// density of the composition, and the (p, T, x) family gives the state of
// the (p, T, phi) family.
TEST(MoistAirFamilies, InversionsAndIdealGasIdentitiesOverTheRange) {
    const double M_w = Vedur_GasFunctions_molarMass_n(0, kMoistAir, 2, 1);
    const double M_a = Vedur_GasFunctions_molarMass_n(1, kMoistAir, 2, 1);
    for (double p : {8e4, kP, 2e5}) {
        for (double T = 250; T <= 340; T += 7.5) {
            for (double phi : {1.0, 20.0, 55.5, 90.0, 100.0}) {
                SCOPED_TRACE("p=" + std::to_string(p) + " T=" + std::to_string(T) + " phi=" + std::to_string(phi));
                const double p_s = saturationPressure(kMoistAir, T);
                const double x = Vedur_MoistAirFunctions_humidityRatio_pTphi(p, T, phi, kMoistAir, 2, 1);
                EXPECT_NEAR(Vedur_MoistAirFunctions_relativeHumidity_pThumRatio(p, T, x, kMoistAir, 2, 1), phi,
                            1e-9 * phi);
                EXPECT_NEAR(Vedur_MoistAirFunctions_partialPressure_pTphin(p, T, phi, 0, kMoistAir, 2, 1),
                            phi / 100 * p_s, 1e-9 * p_s);
                const double xi_w = Vedur_MoistAirFunctions_waterMassFraction_pTphi(p, T, phi, kMoistAir, 2, 1);
                EXPECT_NEAR(xi_w, x / (1 + x), 1e-15);
                const double d = p / (kRu * (xi_w / M_w + (1 - xi_w) / M_a) * T);
                EXPECT_NEAR(Vedur_MoistAirFunctions_density_pTphi(p, T, phi, kMoistAir, 2, 1), d, 1e-12 * d);
                EXPECT_NEAR(Vedur_MoistAirFunctions_specificEnthalpy_pThumRatio(p, T, x, kMoistAir, 2, 1),
                            Vedur_MoistAirFunctions_specificEnthalpy_pTphi(p, T, phi, kMoistAir, 2, 1), 1e-6);
                EXPECT_NEAR(Vedur_MoistAirFunctions_specificEnthalpy1px_pTphi(p, T, phi, kMoistAir, 2, 1),
                            Vedur_MoistAirFunctions_specificEnthalpy_pTphi(p, T, phi, kMoistAir, 2, 1) * (1 + x),
                            1e-6);
            }
        }
    }
}

// Every member of the name-based family equals its object member on the same
// inputs, visited in shuffled order on one object (which must recompute on
// every change) and on fresh objects; states with mist and ice included.
// The water saturation pressure of each moist air against IAPWS-95 (the
// library's WATER): the figures the gas guide gives.
TEST(MoistAirFamilies, SaturationPressureAgainstIapws95) {
    MessageCapture capture;  // the range warnings of the extrapolated states
    auto deviation = [](const char* name, double T) {
        return 100 * (Vedur_GasFunctions_saturationPartialPressure_T(T, name, 2, 1) /
                          Vedur_VLEFluidFunctions_dewPressure_Txi(T, nullptr, "VEDUR.WATER", 1) -
                      1);
    };
    struct Row {
        double T, vdi4670, simple;  // percent
    };
    for (const Row& row : {Row{373.15, 1.95, 1.56}, Row{423.15, 5.36, 4.43}, Row{473.15, 8.65, 7.83},
                           Row{573.15, 10.77, 12.80}, Row{647, 5.23, 11.15}}) {
        SCOPED_TRACE(row.T);
        EXPECT_NEAR(deviation("VDI4670.MOISTAIR", row.T), row.vdi4670, 0.01);
        EXPECT_NEAR(deviation("SIMPLEMOISTAIR", row.T), row.simple, 0.01);
        EXPECT_NEAR(deviation("VOVODEZO.MOISTAIR", row.T), 0, 0.01);
    }
    for (double T = 273.16; T <= 473.15; T += 5) {
        SCOPED_TRACE(T);
        if (T <= 323.15) {
            EXPECT_LT(std::fabs(deviation("VDI4670.MOISTAIR", T)), 0.2);
        }
        EXPECT_LT(std::fabs(deviation("MOISTAIR", T)), 0.9);
    }
}

// Viscosity and conductivity of each moist air against a Wilke mixture of
// water (IAPWS, the library's WATER at a dilute density) and air as 79.05 %
// nitrogen and 20.95 % oxygen (the NASA fits), written out here: MOISTAIR's
// water has dry air's transport (the figures the gas guide gives), the
// others stay within 3 %.
TEST(MoistAirFamilies, TransportAgainstAWilkeMixture) {
    struct Row {
        double T, p, xi, eta, lambda;  // the deviations of MOISTAIR, percent
    };
    const double halfTheMolesSteam = 0.0180153 / (0.0180153 + 0.028960195053988155);
    const std::map<std::string, gas_test::NasaFit> air = gas_test::readTransInp();
    for (const Row& row : {Row{300, 101325, 0.01, 1.2, 0.3}, Row{350, 101325, 0.1, 8.3, 4.7},
                           Row{400, 101325, 0.3, 22.0, 10.2}, Row{365.6, 53000, halfTheMolesSteam, 30.1, 14.5}}) {
        SCOPED_TRACE(row.T);
        const double nw = row.xi / 18.01528, na = (1 - row.xi) / 28.9647;
        const std::vector<double> y = {nw / (nw + na), 0.7905 * na / (nw + na), 0.2095 * na / (nw + na)};
        const std::vector<double> M = {18.01528, 28.0134, 31.9988};
        const std::vector<double> eta = {
            Vedur_VLEFluidFunctions_dynamicViscosity_dTxi(1e-6, row.T, nullptr, "VEDUR.WATER", 1), air.at("N2").eta(row.T),
            air.at("O2").eta(row.T)};
        const std::vector<double> lambda = {
            Vedur_VLEFluidFunctions_thermalConductivity_dTxi(1e-6, row.T, nullptr, "VEDUR.WATER", 1),
            air.at("N2").lambda(row.T), air.at("O2").lambda(row.T)};
        const double etaMix = gas_test::wilkeMixture(y, M, eta, eta), lambdaMix = gas_test::wilkeMixture(y, M, eta, lambda);
        const double xi[] = {row.xi};
        for (const char* name : {"MOISTAIR", "SIMPLEMOISTAIR", "VDI4670.MOISTAIR", "VOVODEZO.MOISTAIR"}) {
            SCOPED_TRACE(name);
            const double e = 100 * (Vedur_GasFunctions_dynamicViscosity_pTxi(row.p, row.T, xi, name, 2, 1) / etaMix - 1);
            const double l =
                100 * (Vedur_GasFunctions_thermalConductivity_pTxi(row.p, row.T, xi, name, 2, 1) / lambdaMix - 1);
            if (std::string(name) == "MOISTAIR") {
                EXPECT_NEAR(e, row.eta, 0.05);
                EXPECT_NEAR(l, row.lambda, 0.05);
            } else {
                EXPECT_LT(std::fabs(e), 3);
                EXPECT_LT(std::fabs(l), 3);
            }
        }
    }
}

// MOISTAIR's enthalpy per kg of dry air against ASHRAE's h = 1.006 t +
// x (2501 + 1.86 t) kJ/kg from 0 to 50 C and 10 to 100 %: within 0.3 kJ/kg
// at its own humidity ratio; at the humidity ratio of the relative humidity
// with the IAPWS-95 saturation pressure the README's figures (the medium's
// saturation pressure lies up to 0.9 % above).
TEST(MoistAirFamilies, EnthalpyAgainstAshrae) {
    MessageCapture capture;  // the reference's warning at 0 C, below the triple point
    const double p = 101325;
    double largest = 0;
    for (double t = 0; t <= 50.001; t += 5) {
        for (double phi = 10; phi <= 100.001; phi += 10) {
            SCOPED_TRACE(testing::Message() << t << " C, " << phi << " %");
            const double T = t + 273.15;
            const double x = Vedur_MoistAirFunctions_humidityRatio_pTphi(p, T, phi, "MOISTAIR", 2, 1);
            const double h = Vedur_MoistAirFunctions_specificEnthalpy1px_pTphi(p, T, phi, "MOISTAIR", 2, 1) / 1000;
            EXPECT_NEAR(h, 1.006 * t + x * (2501 + 1.86 * t), 0.3);
            const double p_v = phi / 100 * Vedur_VLEFluidFunctions_dewPressure_Txi(T, nullptr, "VEDUR.WATER", 1);
            const double deviation = h - (1.006 * t + 0.621945 * p_v / (p - p_v) * (2501 + 1.86 * t));
            largest = std::max(largest, deviation);
            if (t == 40 && phi == 90) {
                EXPECT_NEAR(deviation, 1.1, 0.05);
            }
        }
    }
    EXPECT_NEAR(largest, 2.1, 0.05);
}

TEST(MoistAirFamilies, NameBasedAndObjectMembersAgree) {
    struct Inputs {
        double a, b, c;
    };
    std::vector<Inputs> states;
    // At 0 C exactly a (p, T) state keeps the ice share of the state before
    // (the temperature does not fix it), so the freezing point is left out.
    for (double T : {255.0, 273.0, 290.0, 320.0})
        for (double third : {0.0, 40.0, 100.0, 0.03})  // phi, or x where the member takes x
            states.push_back({kP, T, third});
    std::vector<std::pair<const Member*, Inputs>> calls;
    for (const Member& m : members())
        for (const Inputs& s : states) calls.push_back({&m, s});
    std::shuffle(calls.begin(), calls.end(), std::mt19937(35));

    Object shared(kMoistAir, 1, {0.01}, 2, 1);
    ASSERT_NE(shared.get(), nullptr);
    auto inputsOf = [](const Member& m, const Inputs& s) {
        // x members take the third value as x (phi values mean x = phi / 1000).
        const bool ratio = m.inputs == "pThumRatio";
        const double third = ratio && s.c > 1 ? s.c / 1000 : s.c;
        if (m.inputs == "humRatio") return Inputs{third > 1 ? third / 1000 : third, 0, 0};
        return Inputs{s.a, s.b, third};
    };
    for (const auto& call : calls) {
        const Member& m = *call.first;
        const Inputs in = inputsOf(m, call.second);
        for (int n = 0; n < (m.indexed ? 2 : 1); ++n) {
            if (m.indexed && m.name.find("WRTmassFraction") != std::string::npos && n > 0) continue;
            SCOPED_TRACE(m.name + " " + std::to_string(in.a) + " " + std::to_string(in.b) + " " +
                         std::to_string(in.c) + " n=" + std::to_string(n));
            const double byName = m.byName(in.a, in.b, in.c, n, kMoistAir, 2, 1);
            Object fresh(kMoistAir, 1, {0.01}, 2, 1);
            const double onFresh = m.onObject(in.a, in.b, in.c, n, fresh.get());
            const double onShared = m.onObject(in.a, in.b, in.c, n, shared.get());
            EXPECT_TRUE(std::isfinite(byName));
            EXPECT_GT(byName, -1e299);
            EXPECT_NEAR(onFresh, byName, 1e-12 * std::fabs(byName) + 1e-300);
            EXPECT_NEAR(onShared, byName, 1e-9 * std::fabs(byName) + 1e-300);
        }
    }
}

// The humidity-ratio members replace the composition outside the setters'
// input check: the next state with the earlier inputs is computed again.
TEST(MoistAirFamilies, HumidityRatioMembersLeaveNothingStale) {
    Object air(kMoistAir, 0, {0.01}, 2, 1);
    const double d = Vedur_MoistAirObjectFunctions_density_pTphi(kP, 300, 50, air.get());
    const double h = Vedur_MoistAirObjectFunctions_specificEnthalpy_pThumRatio(kP, 300, 0.01, air.get());
    EXPECT_NEAR(Vedur_MoistAirObjectFunctions_waterMassFraction_humRatio(0.05, air.get()), 0.05 / 1.05, 1e-16);
    EXPECT_EQ(Vedur_MoistAirObjectFunctions_specificEnthalpy_pThumRatio(kP, 300, 0.01, air.get()), h);
    EXPECT_NEAR(Vedur_MoistAirObjectFunctions_averageMolarMass_humRatio(0.2, air.get()),
                Vedur_MoistAirFunctions_averageMolarMass_humRatio(0.2, kMoistAir, 2, 1), 1e-16);
    EXPECT_EQ(Vedur_MoistAirObjectFunctions_density_pTphi(kP, 300, 50, air.get()), d);
}

// A state beyond saturation stores phi = 100, which does not fix its
// humidity ratio: asking for phi = 100 afterwards gives the saturated state,
// not the one held. A new Mollier reference is used by the next Y of the
// same state. A wet-bulb search from a far start value still converges.
TEST(MoistAirFamilies, StoredResultsAreNotTakenForInputs) {
    Object air(kMoistAir, 0, {0.01}, 2, 1);
    EXPECT_EQ(Vedur_MoistAirObjectFunctions_relativeHumidity_pThumRatio(kP, 290, 0.03, air.get()), 100);
    const double x_s = Vedur_MoistAirObjectFunctions_saturationHumidityRatio_pT(kP, 290, air.get());
    EXPECT_NEAR(Vedur_MoistAirObjectFunctions_humidityRatio_pTphi(kP, 290, 100, air.get()), x_s, 1e-15);
    Vedur_MoistAirObjectFunctions_density_pThumRatio(kP, 290, 0.03, air.get());
    double d, h, s, T, Y;
    Vedur_MoistAir_properties_phumRatiophixidg(kP, 0.03, 100, nullptr, air.get(), &d, &h, &s, &T, &Y);
    EXPECT_NEAR(Vedur_MoistAirObjectFunctions_saturationHumidityRatio_pT(kP, T, air.get()), 0.03, 1e-9);

    const double xi[] = {0.01};
    const double Y1 = Vedur_MoistAir_Y_pTxi(kP, 300, xi, air.get());
    const double h_old = Vedur_MoistAir_hFreeze_CondensingComponent(air.get());
    Vedur_MoistAir_setYReference_T(320, air.get());
    const double h_new = Vedur_GasFunctions_specificEnthalpyOfPureGas_Tn(320, 0, kMoistAir, 2, 1);
    EXPECT_NEAR(Vedur_MoistAir_Y_pTxi(kP, 300, xi, air.get()), Y1 - 0.01 / 0.99 * (h_new - h_old), 1e-6);

    Object fresh(kMoistAir, 0, {0.01}, 2, 1);
    const double humid[] = {0.0745};
    const double expected = Vedur_GasMixture_wetBulbTemperatureLiquid_pTxi(kP, 325, humid, fresh.get());
    const double cold[] = {0.0005};
    for (double T0 : {220.0, 250.0, 265.0}) {
        Vedur_GasMixture_wetBulbTemperatureSolid_pTxi(kP, T0, cold, air.get());
        EXPECT_NEAR(Vedur_GasMixture_wetBulbTemperatureLiquid_pTxi(kP, 325, humid, air.get()), expected, 1e-6) << T0;
    }
}

// nc other than 2 gives -1 and one message without a model request; a
// medium of another count, an index out of range and a gas without
// condensing component are refused with a message; null objects give the
// sentinels silently.
TEST(MoistAirFamilies, SentinelsAndRefusedInput) {
    MessageCapture capture;
    const int models = modelCount();
    for (const Member& m : members()) {
        for (int nc : {0, 1, 3, -2}) {
            EXPECT_EQ(m.byName(kP, 300, 50, 0, "VEDUR.SIMPLEWATER|VEDUR.DRYAIR", nc, 1), -1.0) << m.name << nc;
        }
        EXPECT_EQ(m.onObject(kP, 300, 50, 0, nullptr), -1.0) << m.name;
    }
    EXPECT_EQ(modelCount(), models);
    EXPECT_EQ(capture.count("this function takes a gas of two components (nc = 2)"),
              4 * static_cast<int>(members().size()));
    EXPECT_EQ(capture.texts().size(), 4 * members().size());
    capture.clear();

    // No model: the registry's message.
    EXPECT_EQ(Vedur_MoistAirFunctions_density_pTphi(kP, 300, 50, "VEDUR.NOSUCHGAS", 2, 1), -1.0);
    EXPECT_EQ(Vedur_MoistAirFunctions_density_pTphi(kP, 300, 50, nullptr, 2, 1), -1.0);
    EXPECT_FALSE(capture.texts().empty());
    capture.clear();

    // Three components: the count does not fit (name-based), the object
    // family needs a two-component model.
    const char* three = "VEDUR.SIMPLEWATER|NASA.N2|NASA.O2";
    EXPECT_EQ(Vedur_MoistAirFunctions_density_pTphi(kP, 300, 50, three, 2, 1), -1.0);
    EXPECT_TRUE(capture.contains("3 components"));
    Object triple(three, 0, {0.01, 0.75}, 3, 1);
    ASSERT_NE(triple.get(), nullptr);
    capture.clear();
    EXPECT_EQ(Vedur_MoistAirObjectFunctions_density_pTphi(kP, 300, 50, triple.get()), -1.0);
    EXPECT_TRUE(capture.contains("needs a gas of two components (the medium has 3)"));

    // Component indices.
    capture.clear();
    EXPECT_EQ(Vedur_MoistAirFunctions_partialPressure_pTphin(kP, 300, 50, 2, kMoistAir, 2, 1), -1.0);
    EXPECT_EQ(Vedur_MoistAirFunctions_densityDerivativeWRTmassFraction_pThumRation(kP, 300, 0.01, 1, kMoistAir, 2, 1),
              -1.0);
    EXPECT_EQ(Vedur_MoistAirFunctions_partialPressure_pThumRation(kP, 300, 0.01, -1, kMoistAir, 2, 1), -1.0);
    EXPECT_EQ(capture.count("The input n = "), 3);
    EXPECT_GT(Vedur_MoistAirFunctions_partialPressure_pTphin(kP, 300, 50, 1, kMoistAir, 2, 1), 9e4);

    // No condensing component: no water entry to read.
    Object dry(kDryMixture, 0, {0.77}, 2, 0);
    ASSERT_NE(dry.get(), nullptr);
    capture.clear();
    EXPECT_EQ(Vedur_MoistAirFunctions_waterMassFraction_pTphi(kP, 300, 50, kDryMixture, 2, 0), -1.0);
    EXPECT_EQ(Vedur_MoistAirFunctions_waterMassFraction_humRatio(0.01, kDryMixture, 2, 0), -1.0);
    EXPECT_EQ(Vedur_MoistAirObjectFunctions_waterMassFraction_pTphi(kP, 300, 50, dry.get()), -1.0);
    EXPECT_EQ(Vedur_MoistAirObjectFunctions_waterMassFraction_humRatio(0.01, dry.get()), -1.0);
    EXPECT_EQ(capture.count("therefore there is no water mass fraction"), 4);
    EXPECT_EQ(Vedur_MoistAir_hFreeze_CondensingComponent(dry.get()), -1.0);
    EXPECT_EQ(Vedur_MoistAir_TFreeze_CondensingComponent(dry.get()), -1.0);
}

// Bad inputs give -1 and a message, also right after a valid state (the
// object must not hand back its last state).
TEST(MoistAirFamilies, RefusedInputGivesMinusOneNotTheLastState) {
    const double nan = std::nan("");
    struct Bad {
        double a, b, c;
    };
    const Bad bad[] = {{-1, 300, 50}, {0, 300, 50}, {nan, 300, 50}, {kP, nan, 50},
                       {kP, 300, -5}, {kP, 300, nan}, {HUGE_VAL, 300, 50}};
    MessageCapture capture;  // before the object, which takes the sinks of its creation
    Object air(kMoistAir, 1, {0.01}, 2, 1);
    for (const Member& m : members()) {
        const bool twoInputs = m.inputs == "pT";
        for (const Bad& b : bad) {
            if (twoInputs && !(b.c == 50)) continue;
            if (m.inputs == "humRatio") continue;
            SCOPED_TRACE(m.name + " " + std::to_string(b.a) + " " + std::to_string(b.b) + " " + std::to_string(b.c));
            const double third = m.inputs == "pThumRatio" && b.c == 50 ? 0.01 : b.c;
            ASSERT_GT(m.byName(kP, 300, m.inputs == "pThumRatio" ? 0.01 : 50, 0, kMoistAir, 2, 1), -1e299);
            ASSERT_GT(m.onObject(kP, 300, m.inputs == "pThumRatio" ? 0.01 : 50, 0, air.get()), -1e299);
            capture.clear();
            EXPECT_EQ(m.byName(b.a, b.b, third, 0, kMoistAir, 2, 1), -1.0);
            EXPECT_EQ(m.onObject(b.a, b.b, third, 0, air.get()), -1.0);
            EXPECT_EQ(capture.count("is not possible"), 2);
            EXPECT_EQ(capture.texts().size(), 2u);
        }
    }
    for (double x : {-0.01, nan, HUGE_VAL}) {
        capture.clear();
        EXPECT_EQ(Vedur_MoistAirFunctions_waterMassFraction_humRatio(x, kMoistAir, 2, 1), -1.0);
        EXPECT_EQ(Vedur_MoistAirObjectFunctions_averageMolarMass_humRatio(x, air.get()), -1.0);
        EXPECT_EQ(capture.count("The input humRatio = "), 2);
    }
}

// Damaged and random medium names give -1 from the name-based functions,
// never a crash (run under the sanitizers), and register no model.
TEST(MoistAirFamilies, DamagedNamesGiveMinusOne) {
    MessageCapture capture;
    std::mt19937 random(3535);
    std::vector<std::string> names = {"", "MOISTAIR(", "MOISTAIR|", "|", "VEDUR.", ".MOISTAIR", "MOISTAIR((((",
                                      "VEDUR.SIMPLEWATER|", std::string(5000, 'A'), "MOIST\tAIR", "%s%n%s"};
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.|;,()=%_ 019";
    for (int k = 0; k < 300; ++k) {
        std::string name;
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) name += alphabet[random() % alphabet.size()];
        name += "\x01";  // never a valid name
        names.push_back(name);
    }
    const int models = modelCount();
    const double xi[] = {0.01};
    for (const std::string& name : names) {
        EXPECT_EQ(Vedur_MoistAirFunctions_density_pTphi(kP, 300, 50, name.c_str(), 2, 1), -1.0) << name;
        EXPECT_EQ(Vedur_MoistAirFunctions_averageMolarMass_humRatio(0.01, name.c_str(), 2, 1), -1.0) << name;
        EXPECT_EQ(Vedur_GasFunctions_wetBulbTemperatureLiquid_pTxi(kP, 300, xi, name.c_str(), 2, 1), -1.0) << name;
        EXPECT_EQ(Vedur_GasFunctions_dewTemperature_pTphixidg(kP, 300, 50, nullptr, name.c_str(), 2, 1), -1.0) << name;
    }
    EXPECT_EQ(modelCount(), models);
}

// A misuse error raised during a name-based call (phi of a gas without
// condensing component) reaches the tool's error-level function after the
// gas lock is released, and that function may call the gas functions again.
namespace {
std::atomic<int> gNested{0};
std::mutex gTextsMutex;
std::vector<std::string> gTexts;
thread_local int gDepth = 0;
double gNestedDensity = 0, gNestedGasDensity = 0;

void reentrantErrorLevel(const char* text, int) {
    {
        std::lock_guard<std::mutex> guard(gTextsMutex);
        gTexts.push_back(text ? text : "");
    }
    if (gDepth > 0) return;
    ++gDepth;
    gNestedDensity = Vedur_MoistAirFunctions_density_pTphi(kP, 300, 50, kMoistAir, 2, 1);
    gNestedGasDensity = Vedur_GasFunctions_density_pTxi(kP, 300, nullptr, "NASA.N2", 1, 0);
    ++gNested;
    --gDepth;
}
}  // namespace

TEST(MoistAirThreads, MisuseErrorReachesAnErrorLevelFunctionThatCallsTheLibrary) {
    const double expected = Vedur_MoistAirFunctions_density_pTphi(kP, 300, 50, kMoistAir, 2, 1);
    Gb_set_debug_level(11);
    Gb_setDymosimErrorLevWrapper(reentrantErrorLevel);
    auto done = std::async(std::launch::async, [] {
        return Vedur_MoistAirFunctions_density_pTphi(kP, 300, 50, kDryMixture, 2, 0);
    });
    if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "deadlock";
        std::abort();
    }
    const double d = done.get();
    Gb_setDymosimErrorLevWrapper(nullptr);
    EXPECT_EQ(d, -1.0);  // no humid state without a condensing component
    EXPECT_GE(gNested, 1);
    EXPECT_EQ(gNestedDensity, expected);
    EXPECT_NEAR(gNestedGasDensity, kP * 0.0280134 / (kRu * 300), 1e-9 * gNestedGasDensity);
    std::lock_guard<std::mutex> guard(gTextsMutex);
    EXPECT_TRUE(std::any_of(gTexts.begin(), gTexts.end(), [](const std::string& t) {
        return t.find("No condensing component has been defined") != std::string::npos;
    }));
}

// Name-based members from several threads give the single-thread values.
TEST(MoistAirThreads, ConcurrentNameBasedCallsEqualSingleThreadResults) {
    constexpr int kStates = 12;
    std::vector<double> T, phi, d, x, Twb;
    for (int k = 0; k < kStates; ++k) {
        T.push_back(265 + 6.0 * k);
        phi.push_back(10 + 7.5 * k);
        d.push_back(Vedur_MoistAirFunctions_density_pTphi(kP, T[k], phi[k], kMoistAir, 2, 1));
        x.push_back(Vedur_MoistAirFunctions_humidityRatio_pTphi(kP, T[k], phi[k], kMoistAir, 2, 1));
        Twb.push_back(Vedur_GasFunctions_wetBulbTemperatureLiquid_pTphixidg(kP, T[k], phi[k], nullptr, kMoistAir, 2, 1));
    }
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 3000; ++i) {
                const size_t k = static_cast<size_t>((i * 5 + t) % kStates);
                switch (i % 3) {
                    case 0:
                        wrong += Vedur_MoistAirFunctions_density_pTphi(kP, T[k], phi[k], kMoistAir, 2, 1) != d[k];
                        break;
                    case 1:
                        wrong += Vedur_MoistAirFunctions_relativeHumidity_pThumRatio(kP, T[k], x[k], kMoistAir, 2, 1) -
                                     phi[k] >
                                 1e-9 * phi[k];
                        break;
                    default:
                        wrong += std::fabs(Vedur_GasFunctions_wetBulbTemperatureLiquid_pTphixidg(
                                               kP, T[k], phi[k], nullptr, kMoistAir, 2, 1) -
                                           Twb[k]) > 1e-6;
                }
            }
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(wrong, 0);
}

// Humid-gas functions ------------------------------------------------------------------

// ASHRAE Handbook - Fundamentals (SI), chapter 1, worked example: moist air
// at 101.325 kPa, 40 C and x = 0.0065 has a thermodynamic wet bulb of 20 C.
// The name-based functions and the object functions agree; the (p, T, phi)
// forms equal the (p, T, xi) forms of that composition.
TEST(HumidGasFunctions, WetBulbThroughTheExportedFunctions) {
    const double x = 0.0065, xi[] = {x / (1 + x)};
    for (const char* name : {"MOISTAIR", "SIMPLEMOISTAIR"}) {
        SCOPED_TRACE(name);
        const double Twb = Vedur_GasFunctions_wetBulbTemperatureLiquid_pTxi(kP, 313.15, xi, name, 2, 1);
        EXPECT_NEAR(Twb, 293.15, 0.3);
        Object air(name, 0, {0.01}, 2, 1);
        EXPECT_NEAR(Vedur_GasMixture_wetBulbTemperatureLiquid_pTxi(kP, 313.15, xi, air.get()), Twb, 1e-9);
        const double h = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(kP, 313.15, xi, air.get());
        const double s = Vedur_GasObjectFunctions_specificEntropy_pTxi(kP, 313.15, xi, air.get());
        EXPECT_NEAR(Vedur_GasFunctions_wetBulbTemperatureLiquid_phxi(kP, h, xi, name, 2, 1), Twb, 1e-7);
        EXPECT_NEAR(Vedur_GasFunctions_wetBulbTemperatureLiquid_psxi(kP, s, xi, name, 2, 1), Twb, 1e-7);
        EXPECT_NEAR(Vedur_GasMixture_wetBulbTemperatureLiquid_phxi(kP, h, xi, air.get()), Twb, 1e-7);
        EXPECT_NEAR(Vedur_GasMixture_wetBulbTemperatureLiquid_psxi(kP, s, xi, air.get()), Twb, 1e-7);
        const double phi = Vedur_MoistAirFunctions_relativeHumidity_pThumRatio(kP, 313.15, x, name, 2, 1);
        EXPECT_NEAR(Vedur_GasFunctions_wetBulbTemperatureLiquid_pTphixidg(kP, 313.15, phi, nullptr, name, 2, 1), Twb,
                    1e-7);
        // Saturated air: the wet bulb is the temperature itself.
        EXPECT_NEAR(Vedur_GasFunctions_wetBulbTemperatureLiquid_pTphixidg(kP, 300, 100, nullptr, name, 2, 1), 300,
                    1e-6);
    }
    // Below freezing the ice and liquid wet bulbs differ, each by name and on
    // objects alike.
    const double cold[] = {0.001};
    const double liquid = Vedur_GasFunctions_wetBulbTemperatureLiquid_pTxi(kP, 265, cold, kMoistAir, 2, 1);
    const double ice = Vedur_GasFunctions_wetBulbTemperatureSolid_pTxi(kP, 265, cold, kMoistAir, 2, 1);
    EXPECT_GT(std::fabs(liquid - ice), 0.05);
    Object air(kMoistAir, 0, {0.01}, 2, 1);
    EXPECT_NEAR(Vedur_GasMixture_wetBulbTemperatureSolid_pTxi(kP, 265, cold, air.get()), ice, 1e-9);
    EXPECT_NEAR(Vedur_GasFunctions_wetBulbTemperatureSolid_pTphixidg(
                    kP, 265, Vedur_MoistAirFunctions_relativeHumidity_pThumRatio(kP, 265, 0.001 / 0.999, kMoistAir, 2, 1),
                    nullptr, kMoistAir, 2, 1),
                ice, 1e-7);
}

// The Mollier ordinate of a wet bulb at the caller's pressure: with a
// state's own wet bulb it gives the state's Y (adiabatic saturation keeps
// Y). On one object after a state at another pressure and humidity, in
// shuffled order, it answers as on a fresh object.
TEST(HumidGasFunctions, MollierOrdinateOfTheWetBulbReadsItsArguments) {
    struct Case {
        double p, T, x, Y, Twb;
    };
    std::vector<Case> cases;
    for (double p : {0.8e5, kP, 2.5e5})
        for (double T : {285.0, 303.15, 320.0})
            for (double x : {0.002, 0.008}) {
                Object state(kMoistAir, 0, {0.01}, 2, 1);
                const double xi[] = {x / (1 + x)};
                const double Y = Vedur_MoistAir_Y_pTxi(p, T, xi, state.get());
                const double Twb = Vedur_GasMixture_wetBulbTemperatureLiquid_pTxi(p, T, xi, state.get());
                cases.push_back({p, T, x, Y, Twb});
            }
    std::mt19937 random(86);
    std::shuffle(cases.begin(), cases.end(), random);
    Object shared(kMoistAir, 0, {0.01}, 2, 1);
    const double other[] = {0.02};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "p=" << c.p << " T=" << c.T << " x=" << c.x);
        Object fresh(kMoistAir, 0, {0.01}, 2, 1);
        const double onFresh = Vedur_MoistAir_Y_pTwetBulbhumRatioxidg(c.p, c.Twb, c.x, nullptr, fresh.get());
        EXPECT_NEAR(onFresh, c.Y, 1e-6 * std::fabs(c.Y) + 1e-3);
        // An unrelated state first: another pressure, temperature and humidity.
        Vedur_MoistAir_Y_pTxi(3 * c.p, c.T + 17, other, shared.get());
        EXPECT_EQ(Vedur_MoistAir_Y_pTwetBulbhumRatioxidg(c.p, c.Twb, c.x, nullptr, shared.get()), onFresh);
    }
    // A wet bulb whose saturation pressure reaches the pressure is no
    // possible input (water would boil there): one message and the marker
    // of refused input.
    MessageCapture capture;  // (an object sends to the functions of its creation)
    Object air(kMoistAir, 0, {0.01}, 2, 1);
    Vedur_MoistAir_Y_pTxi(kP, 300, other, air.get());
    const double refused[][2] = {{1000, 300}, {kP, 1000}, {1e-3, 280}};  // p, TwetBulb
    for (const auto& pT : refused) {
        SCOPED_TRACE(::testing::Message() << "p=" << pT[0] << " TwetBulb=" << pT[1]);
        capture.clear();
        EXPECT_EQ(Vedur_MoistAir_Y_pTwetBulbhumRatioxidg(pT[0], pT[1], 0.01, nullptr, air.get()), -1e300);
        ASSERT_EQ(capture.texts().size(), 1u);
        EXPECT_EQ(capture.texts()[0].rfind("Vedur-Error(humid, Vedur_MoistAir_Y_pTwetBulbhumRatioxidg, ", 0), 0u)
            << capture.texts()[0];
        EXPECT_TRUE(capture.contains("is not possible")) << capture.texts()[0];
    }
}

// setState from (p, Y, x) with the Y of a (p, h, xi) state gives back its h,
// on fresh objects, for states with vapour only, mist and ice.
TEST(HumidGasFunctions, MollierStateReproducesTheEnthalpy) {
    for (double h : {-2e4, 0.0, 1e3, 2.5e4, 6e4, 1.2e5}) {
        for (double x : {0.001, 0.01, 0.03}) {
            SCOPED_TRACE("h=" + std::to_string(h) + " x=" + std::to_string(x));
            const double xi[] = {x / (1 + x)};
            Object first(kMoistAir, 0, {0.01}, 2, 1), second(kMoistAir, 0, {0.01}, 2, 1);
            const double Y = Vedur_MoistAir_Y_phxi(kP, h, xi, first.get());
            double d = 0, hBack = 0, s = 0, T = 0;
            Vedur_MoistAir_properties_pYhumRatioxidg(kP, Y, x, nullptr, second.get(), &d, &hBack, &s, &T);
            EXPECT_NEAR(hBack, h, 1e-6);
            EXPECT_NEAR(T, Vedur_GasObjectFunctions_temperature_phxi(kP, h, xi, first.get()), 1e-8);
            EXPECT_NEAR(d, Vedur_GasObjectFunctions_density_phxi(kP, h, xi, first.get()), 1e-10 * d);
            EXPECT_NEAR(s, Vedur_GasObjectFunctions_specificEntropy_phxi(kP, h, xi, first.get()), 1e-8);
            EXPECT_NEAR(Vedur_MoistAir_phi_pYhumRatioxidg(kP, Y, x, nullptr, second.get()),
                        Vedur_GasObjectFunctions_relativeHumidity_phxi(kP, h, xi, first.get()), 1e-9);
        }
    }
}

// The reference enthalpy set on an object stays for every later Mollier
// ordinate on it: Y = h / (1 - xi_w) - x h_w(T_ref).
TEST(HumidGasFunctions, MollierReferencePersistsOnTheObject) {
    Object air(kMoistAir, 0, {0.01}, 2, 1), plain(kMoistAir, 0, {0.01}, 2, 1);
    const double T_ref = 300;
    const double h_ref = Vedur_GasFunctions_specificEnthalpyOfPureGas_Tn(T_ref, 0, kMoistAir, 2, 1);
    const double h_default = Vedur_MoistAir_hFreeze_CondensingComponent(air.get());
    EXPECT_NEAR(h_default, Vedur_GasFunctions_specificEnthalpyOfPureGas_Tn(273.15, 0, kMoistAir, 2, 1), 1e-9);
    EXPECT_EQ(Vedur_MoistAir_TFreeze_CondensingComponent(air.get()), 273.15);
    Vedur_MoistAir_setYReference_T(T_ref, air.get());
    for (double T : {260.0, 290.0, 330.0}) {
        for (double phi : {30.0, 90.0}) {
            SCOPED_TRACE("T=" + std::to_string(T) + " phi=" + std::to_string(phi));
            const double h = Vedur_MoistAirFunctions_specificEnthalpy_pTphi(kP, T, phi, kMoistAir, 2, 1);
            const double x = Vedur_MoistAirFunctions_humidityRatio_pTphi(kP, T, phi, kMoistAir, 2, 1);
            const double Y = Vedur_MoistAir_Y_pTphixidg(kP, T, phi, nullptr, air.get());
            EXPECT_NEAR(Y, h * (1 + x) - x * h_ref, 1e-6);
            EXPECT_NEAR(Vedur_MoistAir_Y_pTphixidg(kP, T, phi, nullptr, plain.get()), h * (1 + x) - x * h_default,
                        1e-6);
            // The inversion of (p, Y, phi) on the same object uses the same reference.
            double d, hBack, s, TBack, xBack;
            Vedur_MoistAir_properties_pYphixidg(kP, Y, phi, nullptr, air.get(), &d, &hBack, &s, &TBack, &xBack);
            EXPECT_NEAR(TBack, T, 1e-7);
            EXPECT_NEAR(xBack, x, 1e-12);
            EXPECT_NEAR(hBack, h, 1e-5);
        }
    }
}

// Dew temperatures: the saturation pressure at the dew point equals the
// water partial pressure; at phi = 100 the dew point is T; the name-based and
// object forms agree; the (p, x, phi) inversion gives the state of phi.
TEST(HumidGasFunctions, DewTemperaturesAndHumidityInversion) {
    Object air(kMoistAir, 0, {0.01}, 2, 1);
    for (double T : {265.0, 285.0, 300.0, 330.0}) {
        for (double phi : {5.0, 50.0, 100.0}) {
            SCOPED_TRACE("T=" + std::to_string(T) + " phi=" + std::to_string(phi));
            const double p_w = phi / 100 * saturationPressure(kMoistAir, T);
            const double Tdew = Vedur_GasFunctions_dewTemperature_pTphixidg(kP, T, phi, nullptr, kMoistAir, 2, 1);
            EXPECT_NEAR(saturationPressure(kMoistAir, Tdew), p_w, 1e-9 * p_w);
            EXPECT_NEAR(Vedur_GasMixture_dewTemperature_pTphixidg(kP, T, phi, nullptr, air.get()), Tdew, 1e-9);
            if (phi == 100) {
                EXPECT_NEAR(Tdew, T, 1e-8);
            }
            const double x = Vedur_MoistAirFunctions_humidityRatio_pTphi(kP, T, phi, kMoistAir, 2, 1);
            const double xi[] = {x / (1 + x)};
            const double h = Vedur_MoistAirFunctions_specificEnthalpy_pTphi(kP, T, phi, kMoistAir, 2, 1);
            EXPECT_NEAR(Vedur_GasFunctions_dewTemperature_phxi(kP, h, xi, kMoistAir, 2, 1), Tdew, 1e-7);
            EXPECT_NEAR(Vedur_GasMixture_dewTemperature_phxi(kP, h, xi, air.get()), Tdew, 1e-7);
            double d, hOut, s, TOut, Y;
            Vedur_MoistAir_properties_phumRatiophixidg(kP, x, phi, nullptr, air.get(), &d, &hOut, &s, &TOut, &Y);
            EXPECT_NEAR(TOut, T, 1e-7);
            EXPECT_NEAR(hOut, h, 1e-4);
            EXPECT_NEAR(Y, Vedur_MoistAir_Y_pTphixidg(kP, T, phi, nullptr, air.get()), 1e-4);
        }
    }
}

// Composition vectors and the remaining single results of humid states.
TEST(HumidGasFunctions, CompositionVectorsAndStateResults) {
    Object air(kMoistAir, 0, {0.01}, 2, 1);
    double xi[3] = {7, 7, 7};
    Vedur_MoistAir_getMassFractionVector(air.get(), xi);
    EXPECT_NEAR(xi[0] + xi[1], 1, 1e-15);
    EXPECT_EQ(xi[2], 7);
    Vedur_MoistAir_massFractionVector_pThumRatioxidg(kP, 300, 0.02, nullptr, air.get(), xi);
    EXPECT_NEAR(xi[0], 0.02 / 1.02, 1e-16);
    EXPECT_NEAR(xi[1], 1 / 1.02, 1e-15);
    EXPECT_NEAR(Vedur_MoistAir_phi_pThumRatioxidg(kP, 300, 0.02, nullptr, air.get()),
                Vedur_MoistAirFunctions_relativeHumidity_pThumRatio(kP, 300, 0.02, kMoistAir, 2, 1), 1e-10);
    Vedur_MoistAir_massFractionVector_pTxiVaporxidg(kP, 290, 0.015, nullptr, air.get(), xi);
    EXPECT_NEAR(xi[0], 0.015, 1e-16);
    Vedur_MoistAir_massFractionVector_phxiVaporxidg(kP, 4e4, 0.012, nullptr, air.get(), xi);
    EXPECT_NEAR(xi[0], 0.012, 1e-16);
    EXPECT_EQ(xi[2], 7);
    const double composition[] = {0.012};
    EXPECT_NEAR(air.cache()->h, 4e4, 1e-6);
    EXPECT_NEAR(Vedur_MoistAir_humRatio_pTphixidg(kP, 300, 50, nullptr, air.get()),
                Vedur_MoistAirFunctions_humidityRatio_pTphi(kP, 300, 50, kMoistAir, 2, 1), 1e-16);
    const double d = Vedur_GasFunctions_density_pTxi(kP, 310, composition, kMoistAir, 2, 1);
    EXPECT_NEAR(Vedur_GasMixture_temperature_pdxi(kP, d, composition, air.get()), 310, 1e-9);
    EXPECT_EQ(Vedur_MoistAir_numberOfComponents(air.get()), 2);
    Object triple("VEDUR.SIMPLEWATER|NASA.N2|NASA.O2", 0, {0.01, 0.75}, 3, 1);
    EXPECT_EQ(Vedur_MoistAir_numberOfComponents(triple.get()), 3);
    // A dry-gas vector of a three-component gas: the water mass fraction of
    // the humidity ratio, the dry gas split as given.
    const double dry[] = {0.7};
    double xi3[3];
    Vedur_MoistAir_massFractionVector_pThumRatioxidg(kP, 300, 0.01, dry, triple.get(), xi3);
    EXPECT_NEAR(xi3[0], 0.01 / 1.01, 1e-16);
    EXPECT_NEAR(xi3[1], 0.7 / 1.01, 1e-15);
    EXPECT_NEAR(xi3[2], 0.3 / 1.01, 1e-15);
}

// Null objects give the sentinels and report nothing; the humid-gas
// functions of a gas without condensing component report it.
TEST(HumidGasFunctions, SentinelsAndMissingCondensingComponent) {
    MessageCapture capture;
    const double xi[] = {0.01};
    EXPECT_EQ(Vedur_MoistAir_Y_pTwetBulbhumRatioxidg(kP, 290, 0.01, nullptr, nullptr), -1e300);
    const double single[] = {
        Vedur_GasMixture_dewTemperature_phxi(kP, 1e4, xi, nullptr),
        Vedur_GasMixture_dewTemperature_pTphixidg(kP, 300, 50, nullptr, nullptr),
        Vedur_GasMixture_wetBulbTemperatureLiquid_phxi(kP, 1e4, xi, nullptr),
        Vedur_GasMixture_wetBulbTemperatureLiquid_psxi(kP, 10, xi, nullptr),
        Vedur_GasMixture_wetBulbTemperatureLiquid_pTxi(kP, 300, xi, nullptr),
        Vedur_GasMixture_wetBulbTemperatureSolid_phxi(kP, 1e4, xi, nullptr),
        Vedur_GasMixture_wetBulbTemperatureSolid_psxi(kP, 10, xi, nullptr),
        Vedur_GasMixture_wetBulbTemperatureSolid_pTxi(kP, 300, xi, nullptr),
        Vedur_GasMixture_temperature_pdxi(kP, 1.2, xi, nullptr),
        Vedur_MoistAir_Y_phxi(kP, 1e4, xi, nullptr),
        Vedur_MoistAir_Y_pTxi(kP, 300, xi, nullptr),
        Vedur_MoistAir_Y_pTphixidg(kP, 300, 50, nullptr, nullptr),
        Vedur_MoistAir_humRatio_pTphixidg(kP, 300, 50, nullptr, nullptr),
        Vedur_MoistAir_phi_pYhumRatioxidg(kP, 3e4, 0.01, nullptr, nullptr),
        Vedur_MoistAir_phi_pThumRatioxidg(kP, 300, 0.01, nullptr, nullptr),
    };
    for (double v : single) EXPECT_EQ(v, -1e30);
    double out[5] = {1, 1, 1, 1, 1};
    Vedur_MoistAir_properties_phumRatiophixidg(kP, 0.01, 50, nullptr, nullptr, &out[0], &out[1], &out[2], &out[3],
                                               &out[4]);
    for (double v : out) EXPECT_EQ(v, -1e30);
    std::fill(out, out + 5, 1.0);
    Vedur_MoistAir_properties_pYphixidg(kP, 3e4, 50, nullptr, nullptr, &out[0], &out[1], &out[2], &out[3], &out[4]);
    for (double v : out) EXPECT_EQ(v, -1e30);
    std::fill(out, out + 5, 1.0);
    Vedur_MoistAir_properties_pYhumRatioxidg(kP, 3e4, 0.01, nullptr, nullptr, &out[0], &out[1], &out[2], nullptr);
    EXPECT_EQ(out[0], -1e30);
    EXPECT_EQ(out[2], -1e30);
    EXPECT_EQ(out[3], 1.0);
    double vector[2] = {7, 7};
    Vedur_MoistAir_getMassFractionVector(nullptr, vector);
    Vedur_MoistAir_massFractionVector_pThumRatioxidg(kP, 300, 0.01, nullptr, nullptr, vector);
    Vedur_MoistAir_massFractionVector_pTxiVaporxidg(kP, 300, 0.01, nullptr, nullptr, vector);
    Vedur_MoistAir_massFractionVector_phxiVaporxidg(kP, 3e4, 0.01, nullptr, nullptr, vector);
    EXPECT_EQ(vector[0], 7);
    EXPECT_EQ(vector[1], 7);
    Vedur_MoistAir_setYReference_T(300, nullptr);
    EXPECT_EQ(Vedur_MoistAir_numberOfComponents(nullptr), -1);
    EXPECT_EQ(Vedur_MoistAir_hFreeze_CondensingComponent(nullptr), -1);
    EXPECT_EQ(Vedur_MoistAir_TFreeze_CondensingComponent(nullptr), -1);
    EXPECT_TRUE(capture.texts().empty());

    // Name-based: -1 and a message for nc other than 2 where the form needs
    // it, -1 without a model.
    const int models = modelCount();
    EXPECT_EQ(Vedur_GasFunctions_dewTemperature_pTphixidg(kP, 300, 50, nullptr, "SIMPLEMOISTAIR", 3, 1), -1.0);
    EXPECT_EQ(Vedur_GasFunctions_wetBulbTemperatureLiquid_pTphixidg(kP, 300, 50, nullptr, "SIMPLEMOISTAIR", 1, 1),
              -1.0);
    EXPECT_EQ(Vedur_GasFunctions_wetBulbTemperatureSolid_pTphixidg(kP, 300, 50, nullptr, "SIMPLEMOISTAIR", 0, 1),
              -1.0);
    EXPECT_EQ(modelCount(), models);
    EXPECT_EQ(capture.count("this function takes a gas of two components (nc = 2)"), 3);
    EXPECT_EQ(capture.texts().size(), 3u);
    capture.clear();
    EXPECT_EQ(Vedur_GasFunctions_wetBulbTemperatureLiquid_pTxi(kP, 300, xi, "VEDUR.NOSUCHGAS", 2, 1), -1.0);
    EXPECT_EQ(Vedur_GasFunctions_dewTemperature_phxi(kP, 1e4, xi, nullptr, 2, 1), -1.0);
    EXPECT_FALSE(capture.texts().empty());
    // A name of four components with the one fraction of nc = 2: the model is
    // built from that fraction alone (nothing read beyond it), the call refused.
    capture.clear();
    EXPECT_EQ(Vedur_GasFunctions_wetBulbTemperatureLiquid_pTxi(kP, 300, xi, "NASA.N2|NASA.O2|NASA.AR|NASA.CO2", 2, 0),
              -1.0);
    EXPECT_TRUE(capture.contains("The input nc = 2 does not fit NASA.N2|NASA.O2|NASA.AR|NASA.CO2"));

    // A gas without condensing component: every question about one is
    // refused with one message and the function's sentinel (the blocks and
    // vectors write it to every output), whatever was asked of the object
    // before; what a dry gas has (no vapour, no humidity) is a value.
    Object dry(kDryMixture, 1, {0.77}, 2, 0);
    const double composition[] = {0.77}, dryGas[] = {0.005, 0.77};
    ASSERT_GT(Vedur_GasObjectFunctions_density_pTxi(kP, 300, composition, dry.get()), 0);
    double blockOut[5], vectorOut[2];
    const struct {
        const char* name;
        std::function<double()> call;
        double sentinel;
        int outputs;  // block outputs in blockOut[] (or vectorOut[] with a negative count) that must hold the sentinel
    } refused[] = {
        {"wetBulbTemperatureLiquid_pTxi", [&] { return Vedur_GasMixture_wetBulbTemperatureLiquid_pTxi(kP, 300, composition, dry.get()); }, -1e30, 0},
        {"wetBulbTemperatureSolid_pTxi by name", [&] { return Vedur_GasFunctions_wetBulbTemperatureSolid_pTxi(kP, 300, composition, kDryMixture, 2, 0); }, -1e30, 0},
        {"Y_pTwetBulbhumRatioxidg", [&] { return Vedur_MoistAir_Y_pTwetBulbhumRatioxidg(kP, 290, 0.01, nullptr, dry.get()); }, -1e300, 0},
        {"dewTemperature_pTphixidg", [&] { return Vedur_GasMixture_dewTemperature_pTphixidg(kP, 300, 50, nullptr, dry.get()); }, -1e30, 0},
        {"dewTemperature_phxi", [&] { return Vedur_GasMixture_dewTemperature_phxi(kP, 1e4, composition, dry.get()); }, -1e30, 0},
        {"Y_pTxi", [&] { return Vedur_MoistAir_Y_pTxi(kP, 300, composition, dry.get()); }, -1e30, 0},
        {"humRatio_pTphixidg", [&] { return Vedur_MoistAir_humRatio_pTphixidg(kP, 300, 50, nullptr, dry.get()); }, -1e30, 0},
        {"phi_pThumRatioxidg", [&] { return Vedur_MoistAir_phi_pThumRatioxidg(kP, 300, 0.005, nullptr, dry.get()); }, -1e30, 0},
        {"freezingPoint", [&] { return Vedur_GasObjectFunctions_freezingPoint(dry.get()); }, -1, 0},
        {"freezingPoint by name", [&] { return Vedur_GasFunctions_freezingPoint(kDryMixture, 2, 0); }, -1, 0},
        {"TFreeze", [&] { return Vedur_MoistAir_TFreeze_CondensingComponent(dry.get()); }, -1, 0},
        {"hFreeze", [&] { return Vedur_MoistAir_hFreeze_CondensingComponent(dry.get()); }, -1, 0},
        {"saturationPartialPressure_T", [&] { return Vedur_GasObjectFunctions_saturationPartialPressure_T(300, dry.get()); }, -1, 0},
        {"specificEnthalpyOfVaporisation_T", [&] { return Vedur_GasObjectFunctions_specificEnthalpyOfVaporisation_T(300, dry.get()); }, -1, 0},
        {"saturationHumidityRatio_pTxi", [&] { return Vedur_GasObjectFunctions_saturationHumidityRatio_pTxi(kP, 300, composition, dry.get()); }, -1, 0},
        {"saturationMassFraction_phxi by name", [&] { return Vedur_GasFunctions_saturationMassFraction_phxi(kP, 1e4, composition, kDryMixture, 2, 0); }, -1, 0},
        {"saturationHumidityRatio_pTxidg", [&] { return Vedur_Gas_saturationHumidityRatio_pTxidg(kP, 300, nullptr, dry.get()); }, -1, 0},
        {"saturationMassFraction_pTxidg", [&] { return Vedur_Gas_saturationMassFraction_pTxidg(kP, 300, nullptr, dry.get()); }, -1, 0},
        {"liquidDensity_T", [&] { return Vedur_Gas_liquidDensity_T(300, dry.get()); }, -1e30, 0},
        {"properties_pYhumRatioxidg", [&] { Vedur_MoistAir_properties_pYhumRatioxidg(kP, 1e4, 0.005, nullptr, dry.get(), blockOut, blockOut + 1, blockOut + 2, blockOut + 3); return blockOut[0]; }, -1e30, 4},
        {"properties_phumRatiophixidg", [&] { Vedur_MoistAir_properties_phumRatiophixidg(kP, 0.005, 50, nullptr, dry.get(), blockOut, blockOut + 1, blockOut + 2, blockOut + 3, blockOut + 4); return blockOut[0]; }, -1e30, 5},
        {"properties_pYphixidg", [&] { Vedur_MoistAir_properties_pYphixidg(kP, 1e4, 50, nullptr, dry.get(), blockOut, blockOut + 1, blockOut + 2, blockOut + 3, blockOut + 4); return blockOut[0]; }, -1e30, 5},
        {"massFractionVector_pThumRatioxidg", [&] { Vedur_MoistAir_massFractionVector_pThumRatioxidg(kP, 300, 0.005, nullptr, dry.get(), vectorOut); return vectorOut[0]; }, -1e30, -2},
        {"xi_humRatioxidg", [&] { Vedur_Gas_xi_humRatioxidg(dryGas, dry.get(), vectorOut); return vectorOut[0]; }, -1, -1},
    };
    for (const auto& r : refused) {
        // An earlier state of the object leaves nothing in the outputs.
        ASSERT_GT(Vedur_GasObjectFunctions_density_pTxi(kP, 300, composition, dry.get()), 0);
        std::fill(std::begin(blockOut), std::end(blockOut), 7.0);
        std::fill(std::begin(vectorOut), std::end(vectorOut), 7.0);
        capture.clear();
        EXPECT_EQ(r.call(), r.sentinel) << r.name;
        for (int k = 0; k < r.outputs; ++k) EXPECT_EQ(blockOut[k], r.sentinel) << r.name << " output " << k;
        for (int k = 0; k < -r.outputs; ++k) EXPECT_EQ(vectorOut[k], r.sentinel) << r.name << " entry " << k;
        EXPECT_EQ(capture.texts().size(), 1u) << r.name;
        EXPECT_EQ(capture.count("The gas has no condensing component (its condensingIndex is below 1), so it has no"), 1)
            << r.name;
    }
    capture.clear();
    EXPECT_EQ(Vedur_GasObjectFunctions_gaseousMassFraction_pTxi(kP, 300, composition, dry.get()), 0);
    EXPECT_EQ(Vedur_GasObjectFunctions_relativeHumidity_pTxi(kP, 300, composition, dry.get()), 0);
    EXPECT_EQ(Vedur_GasObjectFunctions_humidityRatio_xi(composition, dry.get()), 0);
    // After all those calls the state of (p, d) is that of a fresh object.
    Object fresh(kDryMixture, 1, {0.77}, 2, 0);
    const double T = Vedur_GasMixture_temperature_pdxi(kP, 1.1, composition, fresh.get());
    EXPECT_GT(T, 0);
    EXPECT_EQ(Vedur_GasMixture_temperature_pdxi(kP, 1.1, composition, dry.get()), T);
    EXPECT_TRUE(capture.texts().empty()) << capture.texts().front();
}

}  // namespace test_moist_air_functions

// The file's macros end with it (the test programs compile files in batches).
#undef VEDUR_TEST_INDEXED_S
#undef VEDUR_TEST_INDEXED_W
#undef VEDUR_TEST_INDEXED_N
#undef VEDUR_TEST_INDEXED_F
#undef VEDUR_TEST_ARGS_pTphi
#undef VEDUR_TEST_ARGS_pThumRatio
#undef VEDUR_TEST_ARGS_humRatio
#undef VEDUR_TEST_ARGS_pT
#undef VEDUR_TEST_PASS_S
#undef VEDUR_TEST_PASS_W
#undef VEDUR_TEST_PASS_N
#undef VEDUR_TEST_PASS_F
#undef VEDUR_TEST_MEMBER
