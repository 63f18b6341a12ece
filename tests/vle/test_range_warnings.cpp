// Possible inputs beyond a medium's range: the documented value, and a
// warning once per object (per medium for name-based calls, per record or
// row for the real-time and data-set functions) and end of the range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "base/InputCheck.h"
#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_range_warnings {

using zelmo_test::MessageCapture;

namespace {

// Range of the R134A equation of state as published (Tillner-Roth and Baehr,
// J. Phys. Chem. Ref. Data 23 (1994) 657): 169.85 K to 455 K, up to 70 MPa.
constexpr double kTmin = 169.85, kTmax = 455, kPmax = 70e6;
// Its critical temperature, K (same source).
constexpr double kTc = 374.21;

int warnings(const MessageCapture& capture) { return capture.count("Vedur-Warning"); }

struct RangeWarnings : ::testing::Test {
    void SetUp() override { Vedur::forgetRangeWarnings(); }
    MessageCapture capture;
};

void* r134aObject() { return Vedur_VLEFluid_createExternalObject("R134A", 7, nullptr, 1, "range test"); }

// A sweep over temperatures in and beyond the range, in shuffled order: one
// warning per end on each object, none within the range, and the value of
// the extrapolated equation (that of a fresh object, without a warning
// memory) all along.
TEST_F(RangeWarnings, HelmholtzWarnsOncePerObjectAndEnd) {
    std::vector<double> T;
    for (double t = 0.55 * kTmin; t < 1.6 * kTmax; t *= 1.07) T.push_back(t);
    std::mt19937 random(86);
    std::shuffle(T.begin(), T.end(), random);
    const double p = 1e5;
    void* object = r134aObject();
    ASSERT_NE(object, nullptr);
    int below = 0, above = 0, total = 0;
    for (double t : T) {
        capture.clear();
        const double d = Vedur_VLEFluidObjectFunctions_density_pTxi(p, t, nullptr, object);
        const int w = warnings(capture);
        total += w;
        if (t < kTmin) {
            below += w;
        } else if (t > kTmax) {
            above += w;
        } else {
            EXPECT_EQ(w, 0) << "T = " << t;
        }
        if (w) {
            EXPECT_TRUE(capture.contains(t < kTmin ? "is below the range" : "is above the range")) << t;
        }
        void* fresh = r134aObject();
        // (the density search starts elsewhere on a fresh object)
        const double dFresh = Vedur_VLEFluidObjectFunctions_density_pTxi(p, t, nullptr, fresh);
        EXPECT_NEAR(d, dFresh, 1e-9 * dFresh) << "T = " << t;
        Vedur_VLEFluid_destroyExternalObject(fresh);
        EXPECT_GT(d, 0) << "T = " << t;
    }
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 1);
    EXPECT_EQ(total, 2);
    Vedur_VLEFluid_destroyExternalObject(object);
}

// Every input form applies the same range: (p, T), (d, T) and (p, h) whose
// state lies above the highest temperature, and pressures above the highest
// pressure; a second object warns again, name-based calls once per medium.
TEST_F(RangeWarnings, EveryInputFormAndEachObject) {
    void* a = r134aObject();
    const double hHot = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(1e5, 600, nullptr, a);
    Vedur::forgetRangeWarnings();
    struct Case {
        const char* form;
        double (*call)(void*);
        const char* fragment;
    };
    static double h;
    h = hHot;
    const Case cases[] = {
        {"pT", [](void* o) { return Vedur_VLEFluidObjectFunctions_density_pTxi(1e5, 600, nullptr, o); }, "T = 600"},
        {"dT", [](void* o) { return Vedur_VLEFluidObjectFunctions_pressure_dTxi(0.5, 600, nullptr, o); }, "T = 600"},
        {"ph", [](void* o) { return Vedur_VLEFluidObjectFunctions_temperature_phxi(1e5, h, nullptr, o); }, "T = 600"},
        {"p", [](void* o) { return Vedur_VLEFluidObjectFunctions_density_pTxi(1e8, 300, nullptr, o); }, "p = 100000000"},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 2; ++round) {
            void* object = r134aObject();
            capture.clear();
            const double first = c.call(object);
            EXPECT_EQ(warnings(capture), 1) << c.form;
            EXPECT_TRUE(capture.contains(c.fragment)) << c.form << ": " << (capture.texts().empty() ? "" : capture.texts()[0]);
            capture.clear();
            EXPECT_DOUBLE_EQ(c.call(object), first) << c.form;
            EXPECT_EQ(warnings(capture), 0) << c.form << ": the second call on the object";
            Vedur_VLEFluid_destroyExternalObject(object);
        }
    }
    EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_temperature_phxi(1e5, h, nullptr, a), 600, 1e-6);
    capture.clear();
    Vedur_VLEFluidFunctions_density_pTxi(1.01 * kPmax, 300, nullptr, "R134A", 1);
    Vedur_VLEFluidFunctions_density_pTxi(1.5 * kPmax, 320, nullptr, "R134A", 1);
    EXPECT_EQ(warnings(capture), 1) << "name-based calls: once per medium";
    capture.clear();
    Vedur_VLEFluidFunctions_density_pTxi(0.99 * kPmax, 300, nullptr, "R134A", 1);
    EXPECT_EQ(warnings(capture), 0);
    Vedur_VLEFluid_destroyExternalObject(a);
}

// Dew and bubble members above the critical temperature give the critical
// values, with one warning per object; below it none.
TEST_F(RangeWarnings, DewAndBubbleValuesAboveTheCriticalPoint) {
    void* object = r134aObject();
    capture.clear();
    const double below = Vedur_VLEFluidObjectFunctions_liquidDensity_dTxi(1, kTc - 5, nullptr, object);
    EXPECT_EQ(warnings(capture), 0);
    const double dc = Vedur_VLEFluidObjectFunctions_liquidDensity_dTxi(1, kTc + 10, nullptr, object);
    EXPECT_EQ(warnings(capture), 1);
    EXPECT_TRUE(capture.contains("the dew and bubble values of the critical point are given"));
    EXPECT_DOUBLE_EQ(dc, Vedur_VLEFluidObjectFunctions_vapourDensity_dTxi(1, kTc + 20, nullptr, object));
    EXPECT_EQ(warnings(capture), 1);
    // Published critical density of R134A: 511.9 kg/m3 (same source).
    EXPECT_NEAR(dc, 511.9, 2);
    EXPECT_GT(below, dc);
    Vedur_VLEFluid_destroyExternalObject(object);
}

// Real-time records warn once per record and end of the data set's isobars.
TEST_F(RangeWarnings, RealTimeRecordsWarnOncePerRecord) {
    RTRefrigerant* first = createRTRefrigerant("RARAZIRIR_CO2");
    RTRefrigerant* second = createRTRefrigerant("RARAZIRIR_CO2");
    ASSERT_TRUE(first && second);
    capture.clear();
    EXPECT_GT(RT_Temperature(first, 5e6, 4e5), 0);
    EXPECT_EQ(warnings(capture), 0);
    const double high = RT_Temperature(first, 1e9, 4e5);
    EXPECT_EQ(warnings(capture), 1);
    EXPECT_TRUE(capture.contains("p = 1000000000 is above the range"));
    EXPECT_EQ(RT_Temperature(first, 2e9, 4e5) > 0, high > 0);
    EXPECT_EQ(warnings(capture), 1);
    RT_Temperature(second, 1e9, 4e5);
    EXPECT_EQ(warnings(capture), 2);
    destroyRTRefrigerant(first);
    destroyRTRefrigerant(second);
}

// Gases: one warning per object and end of the extrapolated states,
// name-based calls once per medium (20000 K is the top of the NASA rows).
TEST_F(RangeWarnings, GasesWarnOncePerObjectAndMedium) {
    void* a = Vedur_Gas_createExternalObject("NASA.N2", 7, nullptr, 1, 0, "range test");
    void* b = Vedur_Gas_createExternalObject("NASA.N2", 7, nullptr, 1, 0, "range test");
    capture.clear();
    Vedur_GasObjectFunctions_density_pTxi(1e5, 300, nullptr, a);
    EXPECT_EQ(warnings(capture), 0);
    for (void* o : {a, a, b})
        for (double T : {2.5e4, 3e4}) Vedur_GasObjectFunctions_density_pTxi(1e5, T, nullptr, o);
    EXPECT_EQ(warnings(capture), 2);
    capture.clear();
    for (double T : {2.5e4, 3e4, 2.5e4}) Vedur_GasFunctions_density_pTxi(1e5, T, nullptr, "NASA.N2", 1, 0);
    EXPECT_EQ(warnings(capture), 1);
    Vedur_Gas_destroyExternalObject(a);
    Vedur_Gas_destroyExternalObject(b);
}

// Heat-atlas rows: once per row, range and end; within the range none. The
// gas transport is continued by design at every temperature: no warning.
TEST_F(RangeWarnings, HeatAtlasRowsWarnOncePerRowAndEnd) {
    const int nitrogen = 7;  // liquid from its triple point, 63.15 K, to its critical point, 126.2 K
    capture.clear();
    EXPECT_GT(VDIWA_density_liq(nitrogen, 90), 0);
    EXPECT_EQ(warnings(capture), 0);
    for (int i = 0; i < 2; ++i) {
        VDIWA_density_liq(nitrogen, 20);
        VDIWA_dynViscosity_liq(nitrogen, 20);
        VDIWA_dynViscosity_gas(nitrogen, 1e5);
        VDIWA_thermalConductivity_gas(nitrogen, 1);
    }
    EXPECT_EQ(warnings(capture), 1);
    VDIWA_isobaricSpecificHeatCapacity_gas_ideal(nitrogen, 1e5);
    EXPECT_EQ(warnings(capture), 2);
    VDIWA_density_liq(nitrogen + 1, 1);
    EXPECT_EQ(warnings(capture), 3);
    Vedur::forgetRangeWarnings();
    VDIWA_density_liq(nitrogen, 20);
    EXPECT_EQ(warnings(capture), 4) << "a forgotten warning comes again";
}

// The VDI 4670 series hold from 200 K to 3000 K (the range of the guideline's
// gases); the water saturation correlations end at the critical point of
// water, 647.096 K, the ice correlation at the triple point, 273.16 K.
// Beyond, the value stays: neon's heat capacity is the constant of a
// monatomic ideal gas, 5/2 R = 20.78618 J/(mol K), at any temperature.
TEST_F(RangeWarnings, Vdi4670RowsWarnOncePerRowAndEnd) {
    const int neon = 4, nitrogen = 1;
    capture.clear();
    EXPECT_DOUBLE_EQ(vdi4670_isobaricMolarHeatCapacity(neon, 1000), 20.78618);
    vdi4670_MoistAir_saturationPartialWaterPressure_T(300);
    vdi4670_MoistAir_specificEnthalpyOfSublimation_T(250);
    EXPECT_EQ(warnings(capture), 0);
    for (double T : {5000.0, 8000.0}) {
        EXPECT_DOUBLE_EQ(vdi4670_isobaricMolarHeatCapacity(neon, T), 20.78618);
        vdi4670_molarEnthalpy(neon, T);
    }
    EXPECT_EQ(warnings(capture), 1) << "one per row and end";
    EXPECT_TRUE(capture.contains("T = 5000 is above the range 200 to 3000 of VDI4670.NEON"));
    vdi4670_isobaricMolarHeatCapacity(neon, 150);
    vdi4670_isobaricMolarHeatCapacity(nitrogen, 5000);
    vdi4670_specificEnthalpy_mix(0.5, 0.5, 0, 0, 0, 0, 0, 0, 5000);
    EXPECT_EQ(warnings(capture), 4) << "the other end, another row, the mixture";
    capture.clear();
    for (int i = 0; i < 2; ++i) {
        vdi4670_MoistAir_saturationPartialWaterPressure_T(700);
        vdi4670_MoistAir_specificEnthalpyOfSublimation_T(300);
        NASA_MoistAir_saturationPartialWaterPressure(700);
    }
    EXPECT_EQ(warnings(capture), 3);
    EXPECT_TRUE(capture.contains("T = 700 is above the range 200 to 647.096 of the water saturation pressure"));
}

}  // namespace

// Table media: a state within the table's pressures and enthalpies (as given
// in the medium name) is silent; a state beyond either end of either axis is
// refused at every call, whatever the order of the states (-1 and the
// message of the table's range: a table gives no value beyond its grid); the
// value is that of a fresh object.
TEST_F(RangeWarnings, TableMediaWarnBeyondTheirTables) {
    const char* names[] = {
        "INTERPOLATION.CREATELINEAR(MEDIUMNAME=VEDUR.R134A,P=[2e5:5e6:8],H=[1e5:5e5:20],NSTEPSAT=10)",
        "INTERPOLATION.CREATESPLINE(MEDIUMNAME=VEDUR.R134A,P=[2e5:5e6:8],H=[1e5:5e5:20],NSTEPSAT=10)",
        "INTERPOLATION.CREATEBICUBICSPLINE(MEDIUMNAME=VEDUR.R134A,P=[2e5:5e6:8],H=[1e5:5e5:20],NSTEPSAT=10)",
    };
    struct State {
        double p, h;
        std::string end;  // the warning's opening, empty within the table
    };
    std::vector<State> states;
    std::mt19937 random(86);
    std::uniform_real_distribution<double> lnp(std::log(2.05e5), std::log(4.9e6)), h(1.02e5, 4.98e5);
    for (int i = 0; i < 20; ++i) states.push_back({std::exp(lnp(random)), h(random), ""});
    // (A spline table's grid reaches past the range given where it puts a
    // knot on the critical point: to 6.7e6 Pa and from 77 kJ/kg here.)
    const std::string beyond = "lies beyond the table (p from 200000 to ";
    for (int i = 0; i < 2; ++i) {
        states.push_back({7e6 + 1e5 * i, 3e5, beyond});
        states.push_back({1.5e5 - 1e4 * i, 3e5, beyond});
        states.push_back({1e6, 5.3e5 + 1e4 * i, beyond});
        states.push_back({1e6, 0.7e5 - 1e4 * i, beyond});
    }
    std::shuffle(states.begin(), states.end(), random);
    for (const char* name : names) {
        void* o = Vedur_VLEFluid_createExternalObject(name, 0, nullptr, 1, "range test");
        ASSERT_NE(o, nullptr) << name;
        for (const State& s : states) {
            capture.clear();
            const double T = Vedur_VLEFluidObjectFunctions_temperature_phxi(s.p, s.h, nullptr, o);
            if (s.end.empty()) {
                EXPECT_GT(T, 0) << name;
                EXPECT_EQ(warnings(capture), 0) << name << " p " << s.p << " h " << s.h;
                continue;
            }
            EXPECT_EQ(T, -1.0) << name << " p " << s.p << " h " << s.h;
            EXPECT_EQ(capture.texts().size(), 1u) << name << " p " << s.p << " h " << s.h;
            EXPECT_TRUE(capture.contains(s.end)) << name << " p " << s.p << " h " << s.h;
            void* fresh = Vedur_VLEFluid_createExternalObject(name, 0, nullptr, 1, "range test");
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_temperature_phxi(s.p, s.h, nullptr, fresh), T) << name;
            Vedur_VLEFluid_destroyExternalObject(fresh);
        }
        Vedur_VLEFluid_destroyExternalObject(o);
    }
}

// The object functions of one (p, h) state test their inputs and the range
// once per state held: a state's second and third reader skip the tests. In
// shuffled sequences of readers of valid, impossible and beyond-range
// inputs, with the same inputs again right after, later, and after another
// call changed the object's state, one object gives every value of a fresh
// object, refuses every impossible input with one message as a fresh object
// does, and refuses every state beyond the table at every call, as if every
// call were tested.
TEST_F(RangeWarnings, RepeatedStateInputsAreTestedLikeNewOnes) {
    // (The messages name the object: that part differs.)
    const auto withoutObjectId = [](std::vector<std::string> texts) {
        for (std::string& t : texts) t = std::regex_replace(t, std::regex("mediumPointerID=[0-9]+"), "");
        return texts;
    };
    const char* names[] = {
        "INTERPOLATION.CREATELINEAR(MEDIUMNAME=VEDUR.R134A,P=[2e5:5e6:8],H=[1e5:5e5:20],NSTEPSAT=10)",
        "INTERPOLATION.CREATESPLINE(MEDIUMNAME=VEDUR.R134A,P=[2e5:5e6:8],H=[1e5:5e5:20],NSTEPSAT=10)",
        "INTERPOLATION.CREATEBICUBICSPLINE(MEDIUMNAME=VEDUR.R134A,P=[2e5:5e6:8],H=[1e5:5e5:20],NSTEPSAT=10)",
    };
    using Reader = double (*)(double, double, const double*, void*);
    const Reader readers[] = {Vedur_VLEFluidObjectFunctions_temperature_phxi, Vedur_VLEFluidObjectFunctions_density_phxi,
                              Vedur_VLEFluidObjectFunctions_specificEntropy_phxi,
                              Vedur_VLEFluidObjectFunctions_specificIsobaricHeatCapacity_phxi};
    struct State {
        double p, h;
        std::string end;  // the warning's opening; empty within the table, "-" for impossible inputs
    };
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    std::vector<State> states;
    std::mt19937 random(90);
    std::uniform_real_distribution<double> lnp(std::log(2.05e5), std::log(4.9e6)), h(1.02e5, 4.98e5);
    for (int i = 0; i < 16; ++i) states.push_back({std::exp(lnp(random)), h(random), ""});
    // Within the table at the pressure and at the enthalpy of states beyond it.
    states.push_back({1e6, 3e5, ""});
    const std::string beyond = "lies beyond the table (p from 200000 to ";  // (as above)
    for (const State& s : {State{7e6, 3e5, beyond}, State{1.5e5, 3e5, beyond}, State{1e6, 5.3e5, beyond},
                           State{1e6, 0.7e5, beyond}})
        states.push_back(s);
    for (const State& s : {State{nan, 3e5, "-"}, State{1e6, nan, "-"}, State{0, 3e5, "-"}, State{-1e6, 3e5, "-"},
                           State{inf, 3e5, "-"}, State{1e6, inf, "-"}, State{1e6, -inf, "-"}})
        states.push_back(s);
    // Each state read by one to three readers in a row, the whole list twice.
    std::vector<std::pair<size_t, int>> calls;  // state, reader
    std::uniform_int_distribution<int> run(1, 3), reader(0, 3);
    // The state within the table at p = 1e6, h = 3e5 right before and after
    // each state that shares its p or h.
    const size_t shared = 16;
    for (size_t k = 0; k < states.size(); ++k)
        if (k != shared && (states[k].p == states[shared].p || states[k].h == states[shared].h))
            for (const auto& call : {std::pair<size_t, int>{shared, 0}, {k, 1}, {shared, 2}}) calls.push_back(call);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<size_t> order(states.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        for (size_t k : order)
            for (int n = run(random); n > 0; --n) calls.push_back({k, reader(random)});
    }
    for (const char* name : names) {
        void* o = Vedur_VLEFluid_createExternalObject(name, 0, nullptr, 1, "range test");
        ASSERT_NE(o, nullptr) << name;
        for (size_t c = 0; c < calls.size(); ++c) {
            const State& s = states[calls[c].first];
            const Reader read = readers[calls[c].second];
            if (c % 7 == 3 && c > 40) {
                // Another input form moves the object to a state of its own.
                Vedur_VLEFluidObjectFunctions_density_pTxi(1e6, 300, nullptr, o);
            }
            capture.clear();
            const double value = read(s.p, s.h, nullptr, o);
            const std::vector<std::string> texts = withoutObjectId(capture.texts());
            void* fresh = Vedur_VLEFluid_createExternalObject(name, 0, nullptr, 1, "range test");
            capture.clear();
            const double freshValue = read(s.p, s.h, nullptr, fresh);
            const std::vector<std::string> freshTexts = withoutObjectId(capture.texts());
            Vedur_VLEFluid_destroyExternalObject(fresh);
            const std::string where = std::string(name) + " call " + std::to_string(c) + " p " +
                                      std::to_string(s.p) + " h " + std::to_string(s.h);
            EXPECT_EQ(std::memcmp(&value, &freshValue, sizeof value), 0) << where << ": " << value << " " << freshValue;
            if (s.end == "-") {
                EXPECT_EQ(value, -1.0) << where;
                EXPECT_EQ(texts.size(), 1u) << where;
                EXPECT_EQ(texts, freshTexts) << where;
            } else if (s.end.empty()) {
                EXPECT_TRUE(texts.empty()) << where << ": " << (texts.empty() ? "" : texts[0]);
            } else {
                EXPECT_EQ(value, -1.0) << where;
                ASSERT_EQ(texts.size(), 1u) << where;
                EXPECT_NE(texts[0].find(s.end), std::string::npos) << where << ": " << texts[0];
                EXPECT_EQ(texts, freshTexts) << where;
            }
        }
        Vedur_VLEFluid_destroyExternalObject(o);
    }
}

// A range warning on an object names the object as a refusal on it does:
// its instance name and identifier (rows: a VLE object and a gas object;
// the name-based call names no instance).
TEST_F(RangeWarnings, WarningsOnAnObjectNameItsInstance) {
    void* fluid = Vedur_VLEFluid_createExternalObject("R134A", 7, nullptr, 1, "plant.evaporator.fluid");
    void* gas = Vedur_Gas_createExternalObject("NASA.N2", 7, nullptr, 1, 0, "plant.burner.air");
    ASSERT_NE(fluid, nullptr);
    ASSERT_NE(gas, nullptr);
    struct Row {
        const char* instance;
        std::function<void()> call;
    };
    const Row rows[] = {
        {"plant.evaporator.fluid", [&] { Vedur_VLEFluidObjectFunctions_density_pTxi(1e5, 2000, nullptr, fluid); }},
        {"plant.burner.air", [&] { Vedur_GasObjectFunctions_density_pTxi(1e5, 3e4, nullptr, gas); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.instance);
        capture.clear();
        row.call();
        ASSERT_EQ(warnings(capture), 1);
        const std::regex named("Vedur-Warning: [A-Za-z_]+ \\(" + std::string(row.instance) +
                               ", mediumPointerID=[0-9]+\\): T = [0-9e+.]+ is above the range");
        std::string all;
        for (const std::string& t : capture.texts()) all += t;
        EXPECT_TRUE(std::regex_search(all, named)) << all;
    }
    capture.clear();
    Vedur_VLEFluidFunctions_density_pTxi(1e5, 2500, nullptr, "R134A", 1);
    if (warnings(capture)) {
        EXPECT_FALSE(capture.contains("plant."));
    }
    Vedur_VLEFluid_destroyExternalObject(fluid);
    Vedur_Gas_destroyExternalObject(gas);
}

}  // namespace test_range_warnings
