// Gases at their edges: (p, d) states far beyond the temperature range keep
// p = d R T; impossible humid inputs are refused with one message and the
// sentinel while possible ones keep their values; the default composition of a
// shared model is the data's, whoever built the model; states at a range end
// are inside it and states beyond give a warning, for gases and liquids.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "GasTesting.h"
#include "gas/GasHumidity.h"
#include "gas/GasState.h"
#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_gas_edges {

using gas_test::kP;
using gas_test::model;
using gas_test::object;
using gas_test::ModelPtr;
using gas_test::ObjectPtr;
using zelmo_test::MessageCapture;

namespace {

constexpr double kRu = 8.314472;
// Molar masses of the built-in dry air and SIMPLEWATER, kg/mol (their data).
constexpr double kAirM = 0.028960195053988155;
constexpr double kWaterM = 0.0180153;

struct ExternalObject {
    void* handle;
    ExternalObject(const char* name, const double* xi, int nc, int condensingIndex)
        : handle(Vedur_Gas_createExternalObject(name, 5, xi, nc, condensingIndex, "edges")) {}
    ~ExternalObject() { Vedur_Gas_destroyExternalObject(handle); }
};

}  // namespace

// (p, d) --------------------------------------------------------------------------

// The state's temperature is p / (d R) also far beyond the range, where the
// component data are those of the range end: p = d R T holds to rounding on
// a grid of 1e-3 to 1e3 kg/m3 and 1e3 to 1e7 Pa. A state that would hold
// condensate is refused.
TEST(GasEdges, PressureDensityStatesKeepTheIdealGasLaw) {
    struct Case {
        const char* name;
        int condensingIndex;
        std::vector<double> xi;
    };
    for (const Case& c : {Case{"DRYAIR", 0, {}}, Case{"MOISTAIR", 1, {0.005}},
                          Case{"NASA.N2|NASA.O2|NASA.AR", 0, {0.75, 0.23}}}) {
        SCOPED_TRACE(c.name);
        ModelPtr m = model(c.name, c.condensingIndex, c.xi);
        ASSERT_TRUE(m);
        ObjectPtr o = object(m.get());
        // R of the gas from the molar masses alone.
        double moles = 0, rest = 1;
        for (int i = 0; i + 1 < m->nc; ++i) {
            moles += c.xi[i] / m->M_i[i];
            rest -= c.xi[i];
        }
        moles += rest / m->M_i[m->nc - 1];
        const double R = kRu * moles;
        MessageCapture capture;
        int states = 0, refused = 0;
        for (double d = 1e-3; d <= 1e3 * 1.0001; d *= std::sqrt(10.0)) {
            for (double p = 1e3; p <= 1e7 * 1.0001; p *= std::sqrt(10.0)) {
                SCOPED_TRACE("p=" + std::to_string(p) + " d=" + std::to_string(d));
                m->setState_pdxi(c.xi.empty() ? nullptr : c.xi.data(), o.get(), m.get(), p, d);
                const double T = p / (d * R);
                if (o->T == -1e30) {
                    // Refused: only a state whose water would condense at the
                    // (clamped) temperature, whose saturation pressure lies
                    // below the vapour partial pressure.
                    ASSERT_EQ(c.condensingIndex, 1);
                    const double T_c = std::min(m->T_max, std::max(m->T_min, T));
                    const double y = c.xi[0] / kWaterM / moles;
                    EXPECT_GT(y * p, gas_test::simpleWaterPressure(T_c));
                    ++refused;
                    continue;
                }
                EXPECT_NEAR(o->T / T, 1, 1e-13);
                EXPECT_EQ(o->d, d);
                EXPECT_NEAR(p / (o->d * o->R * o->T), 1, 1e-12);
                EXPECT_NEAR(o->beta * o->T, 1, 1e-13);
                ++states;
            }
        }
        EXPECT_GT(states, 60);
        EXPECT_EQ(capture.count("a state from pressure and density is given for a gas without condensate only"), refused);
    }
}

// The rows of the report: the ideal-gas temperature with the warning beyond
// the range, and a density with its own (p, T) state inside it.
TEST(GasEdges, PressureDensityTemperatureOfTheExportedFunction) {
    struct Row {
        const char* name;
        int condensingIndex;
        int nc;
        double p, d, R;
        const char* warning;  // fragment, or null
    };
    const double R_air = kRu / kAirM;
    const Row rows[] = {
        {"DRYAIR", 0, 1, 1e5, 0.1, R_air, "is above the range 213.13 to 473.15 of the gas model"},
        {"DRYAIR", 0, 1, 1e5, 10, R_air, "is below the range 213.13 to 473.15 of the gas model"},
        {"DRYAIR", 0, 1, 1e5, 1.2, R_air, nullptr},
        {"MOISTAIR", 1, 2, 1e5, 0.3, R_air, "is above the range 213.13 to 473.15 of the gas model"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " d=" + std::to_string(row.d));
        ExternalObject o(row.name, nullptr, row.nc, row.condensingIndex);
        ASSERT_NE(o.handle, nullptr);
        MessageCapture capture;
        const double T = Vedur_GasMixture_temperature_pdxi(row.p, row.d, nullptr, o.handle);
        EXPECT_NEAR(T, row.p / (row.d * row.R), 1e-9 * T);
        if (row.warning) {
            EXPECT_EQ(capture.count(row.warning), 1);
            EXPECT_EQ(capture.count("Vedur-Warning:"), 1);
            EXPECT_EQ(capture.count("Vedur-Error"), 0);
        } else {
            EXPECT_TRUE(capture.texts().empty());
        }
        // The state beyond the range is a (p, d) state, not a (p, T) one: a
        // (p, T) call at that temperature gives the clamped state, as a new
        // object does.
        const double fresh = Vedur_GasFunctions_density_pTxi(row.p, T, nullptr, row.name, row.nc, row.condensingIndex);
        EXPECT_EQ(Vedur_GasObjectFunctions_density_pTxi(row.p, T, nullptr, o.handle), fresh);
    }
}

// Humid input --------------------------------------------------------------------------

namespace {

// One humid function of (p, T, phi), with its sentinel of refused input.
struct HumidFunction {
    const char* name;
    double sentinel;
    std::function<double(double p, double T, double phi, void* object)> call;
};

std::vector<HumidFunction> humidFunctionsOfPTPhi() {
    return {
        {"Vedur_MoistAirFunctions_humidityRatio_pTphi", -1,
         [](double p, double T, double phi, void*) {
             return Vedur_MoistAirFunctions_humidityRatio_pTphi(p, T, phi, "MOISTAIR", 2, 1);
         }},
        {"Vedur_MoistAirFunctions_density_pTphi", -1,
         [](double p, double T, double phi, void*) {
             return Vedur_MoistAirFunctions_density_pTphi(p, T, phi, "MOISTAIR", 2, 1);
         }},
        {"Vedur_MoistAirObjectFunctions_humidityRatio_pTphi", -1,
         [](double p, double T, double phi, void* o) {
             return Vedur_MoistAirObjectFunctions_humidityRatio_pTphi(p, T, phi, o);
         }},
        {"Vedur_MoistAirObjectFunctions_specificEnthalpy_pTphi", -1,
         [](double p, double T, double phi, void* o) {
             return Vedur_MoistAirObjectFunctions_specificEnthalpy_pTphi(p, T, phi, o);
         }},
        {"Vedur_MoistAir_humRatio_pTphixidg", -1e30,
         [](double p, double T, double phi, void* o) { return Vedur_MoistAir_humRatio_pTphixidg(p, T, phi, nullptr, o); }},
        {"Vedur_MoistAir_Y_pTphixidg", -1e30,
         [](double p, double T, double phi, void* o) { return Vedur_MoistAir_Y_pTphixidg(p, T, phi, nullptr, o); }},
        {"Vedur_GasMixture_dewTemperature_pTphixidg", -1e30,
         [](double p, double T, double phi, void* o) {
             return Vedur_GasMixture_dewTemperature_pTphixidg(p, T, phi, nullptr, o);
         }},
        {"Vedur_GasFunctions_dewTemperature_pTphixidg", -1,
         [](double p, double T, double phi, void*) {
             return Vedur_GasFunctions_dewTemperature_pTphixidg(p, T, phi, nullptr, "MOISTAIR", 2, 1);
         }},
        {"Vedur_GasFunctions_wetBulbTemperatureLiquid_pTphixidg", -1,
         [](double p, double T, double phi, void*) {
             return Vedur_GasFunctions_wetBulbTemperatureLiquid_pTphixidg(p, T, phi, nullptr, "MOISTAIR", 2, 1);
         }},
        {"Vedur_GasFunctions_wetBulbTemperatureSolid_pTphixidg", -1,
         [](double p, double T, double phi, void*) {
             return Vedur_GasFunctions_wetBulbTemperatureSolid_pTphixidg(p, T, phi, nullptr, "MOISTAIR", 2, 1);
         }},
    };
}

// Humidity ratio of MOISTAIR at (p, T, phi) from the published saturation
// pressure of its water.
double humidityRatio(double p, double T, double phi) {
    const double p_v = phi / 100 * gas_test::simpleWaterPressure(T);
    return kWaterM / kAirM * p_v / (p - p_v);
}

}  // namespace

// The rows of the report and others whose vapour partial pressure
// phi p_s(T) / 100 reaches p: every humid function of (p, T, phi) gives one
// message and its sentinel, by name and on an object, and the object keeps
// its state.
TEST(GasEdges, ImpossibleRelativeHumidityIsRefused) {
    struct Row {
        double p, T, phi;
    };
    const Row rows[] = {{1e5, 400, 100}, {1e5, 380, 90}, {10, 300, 50}, {1e5, 372.8, 100}, {3000, 300, 90}};
    MessageCapture capture;  // before the object, which keeps the sinks of its creation
    ExternalObject o("MOISTAIR", nullptr, 2, 1);
    ASSERT_NE(o.handle, nullptr);
    const double d0 = Vedur_MoistAirObjectFunctions_density_pTphi(kP, 293.15, 50, o.handle);
    ModelPtr m = model("MOISTAIR", 1);
    ASSERT_TRUE(m);
    for (const Row& row : rows) {
        // The rule itself, as any caller may ask it.
        EXPECT_GE(row.phi / 100 * gas_test::simpleWaterPressure(row.T), row.p);
        EXPECT_FALSE(Gas_humidInputPossible(m.get(), row.p, row.T, HumidInput::RelativeHumidity, row.phi));
        for (const HumidFunction& f : humidFunctionsOfPTPhi()) {
            SCOPED_TRACE(std::string(f.name) + " p=" + std::to_string(row.p) + " T=" + std::to_string(row.T) +
                         " phi=" + std::to_string(row.phi));
            capture.clear();
            EXPECT_EQ(f.call(row.p, row.T, row.phi, o.handle), f.sentinel);
            ASSERT_EQ(capture.texts().size(), 1u);
            EXPECT_TRUE(capture.contains(std::string(", ") + f.name) || capture.contains(std::string("(") + f.name));
            EXPECT_TRUE(capture.contains("reaches the pressure. No result is computed."));
        }
    }
    // The object was left at its last possible state.
    EXPECT_EQ(Vedur_MoistAirObjectFunctions_density_pTphi(kP, 293.15, 50, o.handle), d0);
}

// A vapour mass fraction of 1 needs the whole pressure as vapour: refused; a
// humidity ratio of any finite size is a possible (supersaturated) state.
TEST(GasEdges, VapourAloneIsRefusedAnyFiniteHumidityRatioIsNot) {
    MessageCapture capture;
    ExternalObject o("MOISTAIR", nullptr, 2, 1);
    ASSERT_NE(o.handle, nullptr);
    ModelPtr m = model("MOISTAIR", 1);
    ASSERT_TRUE(m);
    EXPECT_FALSE(Gas_humidInputPossible(m.get(), kP, 300, HumidInput::HumidityRatio,
                                        std::numeric_limits<double>::infinity()));
    for (double x : {0.0, 1e-3, 0.5, 1e3, 1e300})
        EXPECT_TRUE(Gas_humidInputPossible(m.get(), kP, 300, HumidInput::HumidityRatio, x));
    double xi[2] = {-7, -7};
    {
        capture.clear();
        Vedur_MoistAir_massFractionVector_pTxiVaporxidg(kP, 300, 1, nullptr, o.handle, xi);
        EXPECT_EQ(capture.texts().size(), 1u);
        EXPECT_TRUE(capture.contains("The input xiVapor = 1 is not possible"));
        EXPECT_EQ(xi[0], -1e30);  // the refused vector holds the sentinel
    }
    {
        capture.clear();
        Vedur_MoistAir_massFractionVector_phxiVaporxidg(kP, 1e5, 1, nullptr, o.handle, xi);
        EXPECT_EQ(capture.texts().size(), 1u);
        EXPECT_TRUE(capture.contains("The input xiVapor = 1 is not possible"));
    }
    {
        capture.clear();
        Vedur_MoistAir_massFractionVector_pTxiVaporxidg(kP, 300, 0.5, nullptr, o.handle, xi);
        EXPECT_TRUE(capture.texts().empty());
        EXPECT_NEAR(xi[0], 0.5, 1e-15);
        // x = 10 at 300 K: nearly all of it mist, the gas saturated.
        EXPECT_NEAR(Vedur_MoistAirObjectFunctions_relativeHumidity_pThumRatio(kP, 300, 10, o.handle), 100, 1e-9);
    }
}

// Possible humid inputs keep their values: the humidity ratio of phi from the
// published saturation pressure, up to just below the boiling limit.
TEST(GasEdges, PossibleRelativeHumidityKeepsItsValue) {
    struct Row {
        double p, T, phi;
    };
    ExternalObject o("MOISTAIR", nullptr, 2, 1);
    ASSERT_NE(o.handle, nullptr);
    MessageCapture capture;
    for (const Row& row : {Row{kP, 293.15, 50}, Row{kP, 330, 100}, Row{1e5, 372, 100}, Row{2e5, 380, 90},
                           Row{1000, 280, 80}, Row{kP, 250, 100}}) {
        SCOPED_TRACE("p=" + std::to_string(row.p) + " T=" + std::to_string(row.T));
        const double x = humidityRatio(row.p, row.T, row.phi);
        EXPECT_NEAR(Vedur_MoistAirFunctions_humidityRatio_pTphi(row.p, row.T, row.phi, "MOISTAIR", 2, 1), x,
                    1e-9 * (x + 1e-3));
        EXPECT_NEAR(Vedur_MoistAir_humRatio_pTphixidg(row.p, row.T, row.phi, nullptr, o.handle), x, 1e-9 * (x + 1e-3));
    }
    // Saturated at a pressure a relative 1e-4 to 1e-10 above the saturation
    // pressure: x = (M_w / M_air) / eps, growing without a cap (the
    // tolerance covers a rounding of p_s in the difference p - p_s).
    double previous = 0;
    for (double eps : {1e-4, 1e-6, 1e-8, 1e-10}) {
        SCOPED_TRACE(eps);
        const double T = 330, p = gas_test::simpleWaterPressure(T) * (1 + eps);
        const double x = Vedur_MoistAirFunctions_humidityRatio_pTphi(p, T, 100, "MOISTAIR", 2, 1);
        EXPECT_NEAR(x * eps / (kWaterM / kAirM), 1, 1e-3);
        EXPECT_NEAR(Vedur_MoistAir_humRatio_pTphixidg(p, T, 100, nullptr, o.handle), x, 1e-12 * x);
        EXPECT_GT(x, 100 * previous);
        previous = x;
    }
    EXPECT_TRUE(capture.texts().empty());
}

// The dew temperature of a vapour partial pressure below the saturation
// pressure at the lowest temperature of the data is a possible input: the
// temperature of the extrapolated data with the range warning (once per
// object; it was the range end, 213.13 K, whatever the humidity), and
// beyond the extrapolation a refusal.
TEST(GasEdges, DewTemperatureBelowTheRangeIsExtrapolatedWithAWarning) {
    ExternalObject o("MOISTAIR", nullptr, 2, 1);
    ASSERT_NE(o.handle, nullptr);
    MessageCapture capture;
    const double dry[] = {0.0};
    const double T_h = Vedur_GasMixture_dewTemperature_phxi(kP, 2e4, dry, o.handle);
    const double T_phi = Vedur_GasMixture_dewTemperature_pTphixidg(kP, 300, 1e-3, nullptr, o.handle);
    EXPECT_LT(T_h, 213.13);
    EXPECT_LT(T_phi, 213.13);
    EXPECT_NE(T_h, T_phi);
    // The vapour partial pressure at 300 K and 0.001 % is the saturation
    // pressure of the dew point (SIMPLEWATER's ice branch, continued).
    EXPECT_NEAR(gas_test::simpleWaterPressure(T_phi) / (1e-5 * gas_test::simpleWaterPressure(300)), 1, 1e-6);
    EXPECT_EQ(capture.count("Vedur-Warning:"), 1);
    EXPECT_EQ(capture.count("is below the range 213.13 to 473.15 of the gas model"), 1);
    EXPECT_EQ(capture.count("Failed"), 0);
    capture.clear();
    EXPECT_EQ(Vedur_GasMixture_dewTemperature_pTphixidg(kP, 300, 1e-300, nullptr, o.handle), -1e30);  // its sentinel
    EXPECT_EQ(capture.count("lies below the temperatures of the gas model's states"), 1);
    // Inside the range the dew point is where the vapour partial pressure is
    // the saturation pressure.
    const double T_dew = Vedur_GasMixture_dewTemperature_pTphixidg(kP, 300, 40, nullptr, o.handle);
    EXPECT_NEAR(gas_test::simpleWaterPressure(T_dew) / (0.4 * gas_test::simpleWaterPressure(300)), 1, 1e-9);
}

// Default composition ------------------------------------------------------------

// A name whose first object or call passed another composition: objects and
// name-based calls without a composition still get the data's default (dry
// air: the last component alone).
TEST(GasEdges, DefaultCompositionIsTheDatas) {
    const double dryAir = 1e5 / (kRu / kAirM * 300);
    {
        const double first[] = {0.02};
        ExternalObject humid("VEDUR.MOISTAIR", first, 2, 1);
        ASSERT_NE(humid.handle, nullptr);
        ExternalObject plain("VEDUR.MOISTAIR", nullptr, 2, 1);
        EXPECT_NEAR(Vedur_GasObjectFunctions_density_pTxi(1e5, 300, nullptr, plain.handle) / dryAir, 1, 1e-14);
    }
    const double first[] = {0.03};
    EXPECT_GT(Vedur_GasFunctions_density_pTxi(1e5, 300, first, "VDI4670.MOISTAIR", 2, 1), 0);
    const double byName = Vedur_GasFunctions_density_pTxi(1e5, 300, nullptr, "VDI4670.MOISTAIR", 2, 1);
    EXPECT_NEAR(byName * kRu / 0.02896010005572 * 300 / 1e5, 1, 1e-14);
    ExternalObject plain("VDI4670.MOISTAIR", nullptr, 2, 1);
    EXPECT_EQ(Vedur_GasObjectFunctions_density_pTxi(1e5, 300, nullptr, plain.handle), byName);
}

// Range ends ---------------------------------------------------------------------

// A state at a range end (computed by another sum, or one ulp beyond) lies
// inside: no message; a state beyond gives one warning per object and end
// in the common wording.
TEST(GasEdges, StatesAtARangeEndAreInside) {
    {
        // Moist air of 0.2 water at T_min: (p, T) gives h, which (p, h) takes
        // back to T_min without a message.
        ModelPtr m = model("MOISTAIR", 1, {0.2});
        ASSERT_TRUE(m);
        ObjectPtr o = object(m.get());
        const double xi[] = {0.2};
        MessageCapture capture;
        m->setState_pTxi(xi, o.get(), m.get(), 1e5, m->T_min);
        const double h = o->h, s = o->s;
        ObjectPtr fromH = object(m.get()), fromS = object(m.get());
        m->setState_phxi(xi, fromH.get(), m.get(), 1e5, h);
        m->setState_psxi(xi, fromS.get(), m.get(), 1e5, s);
        EXPECT_EQ(fromH->T, m->T_min);
        EXPECT_NEAR(fromS->T, m->T_min, 1e-9);
        EXPECT_TRUE(capture.texts().empty());
        // Beyond the range: the warning, in the common wording, and the
        // temperature of the extrapolated data.
        m->setState_phxi(xi, fromH.get(), m.get(), 1e5, h - 1000);
        EXPECT_LT(fromH->T, m->T_min);
        EXPECT_NEAR(Gas_specificEnthalpy_pTxi(xi, o.get(), m.get(), 1e5, fromH->T), h - 1000, 1e-9 * std::fabs(h));
        EXPECT_EQ(capture.count("Vedur-Warning: Gas_computeSimpleCondensingProperties_phxi"), 1);
        EXPECT_EQ(capture.count("h = "), 1);
        EXPECT_EQ(capture.count("is below the range"), 1);
        EXPECT_EQ(capture.count("Vedur-Error"), 0);
    }
    {
        // VOVODEZO moist air one ulp above T_max.
        ExternalObject o("VOVODEZO.MOISTAIR", nullptr, 2, 1);
        ASSERT_NE(o.handle, nullptr);
        const double T_max = Vedur_Gas_maximalTemperature(o.handle);
        const double above = std::nextafter(T_max, 1e9);
        const double xi[] = {0.01};
        MessageCapture capture;
        const double s = Vedur_GasObjectFunctions_specificEntropy_pTxi(1e5, above, xi, o.handle);
        const double sAtMax = Vedur_GasFunctions_specificEntropy_pTxi(1e5, T_max, xi, "VOVODEZO.MOISTAIR", 2, 1);
        EXPECT_NEAR(s, sAtMax, 1e-12 * std::fabs(sAtMax));
        EXPECT_NEAR(Vedur_GasObjectFunctions_temperature_psxi(1e5, s, xi, o.handle), T_max, 1e-9);
        EXPECT_TRUE(capture.texts().empty());
        Vedur_GasObjectFunctions_density_pTxi(1e5, T_max + 1, xi, o.handle);
        EXPECT_EQ(capture.count("Vedur-Warning:"), 1);
    }
    // The states of the last 20000 ulps below T_max (and of T_max) of every
    // moist air taken back from their h and s, with the object's exported
    // functions: no warning (the VDI 4670 series scatter by 2e-4 J/kg there
    // from one ulp to the next, above the enthalpy at T_max by up to that);
    // 1e-4 K beyond T_max, the inversion warns once.
    for (const char* name : {"VDI4670.MOISTAIR", "MOISTAIR", "SIMPLEMOISTAIR", "VOVODEZO.MOISTAIR"}) {
        SCOPED_TRACE(name);
        const double xi[] = {0.01};
        MessageCapture capture;
        ExternalObject states(name, xi, 2, 1), inverse(name, xi, 2, 1);
        ASSERT_NE(states.handle, nullptr);
        const double T_max = Vedur_Gas_maximalTemperature(states.handle);
        double T = T_max;
        for (int k = 0; k <= 20000; ++k, T = std::nextafter(T, 0)) {
            if (k > 20 && k % 97 != 0) continue;
            const double h = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(1e5, T, xi, states.handle);
            const double s = Vedur_GasObjectFunctions_specificEntropy_pTxi(1e5, T, xi, states.handle);
            EXPECT_NEAR(Vedur_GasObjectFunctions_temperature_phxi(1e5, h, xi, inverse.handle), T, 1e-6 * T);
            EXPECT_NEAR(Vedur_GasObjectFunctions_temperature_psxi(1e5, s, xi, inverse.handle), T, 1e-6 * T);
        }
        EXPECT_TRUE(capture.texts().empty()) << capture.texts().front();
        ExternalObject beyond(name, xi, 2, 1);
        const double h = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(1e5, T_max, xi, states.handle);
        const double cp = Vedur_GasObjectFunctions_specificIsobaricHeatCapacity_pTxi(1e5, T_max, xi, states.handle);
        EXPECT_NEAR(Vedur_GasObjectFunctions_temperature_phxi(1e5, h + 1e-4 * cp, xi, beyond.handle), T_max + 1e-4,
                    1e-7);
        EXPECT_EQ(capture.count("is above the range"), 1);
    }
}

TEST(GasEdges, LiquidAtARangeEndIsInsideBeyondItWarns) {
    void* liquid = Vedur_Liquid_createExternalObject("VDIWA.METHANE", 1, nullptr, 1, "ends");
    ASSERT_NE(liquid, nullptr);
    LiquidInfoRecord info{};
    ASSERT_NE(Vedur_getLiquidInformation_name(&info, "VDIWA.METHANE"), nullptr);
    MessageCapture capture;
    EXPECT_GT(Vedur_LiquidObjectFunctions_density_Txi(std::nextafter(info.T_max, 1e9), nullptr, liquid), 0);
    EXPECT_GT(Vedur_LiquidObjectFunctions_density_Txi(std::nextafter(info.T_min, 0.0), nullptr, liquid), 0);
    EXPECT_TRUE(capture.texts().empty());
    Vedur_LiquidObjectFunctions_density_Txi(info.T_max + 1, nullptr, liquid);
    Vedur_LiquidObjectFunctions_density_Txi(info.T_max + 2, nullptr, liquid);
    ASSERT_EQ(capture.texts().size(), 1u);
    // (Named after the function called and the object.)
    EXPECT_EQ(capture.texts()[0].rfind("Vedur-Warning: Vedur_LiquidObjectFunctions_density_Txi (", 0), 0u)
        << capture.texts()[0];
    EXPECT_TRUE(capture.contains("is above the range"));
    EXPECT_TRUE(capture.contains("of METHANE; the properties are extrapolated from the range end."));
    Vedur_LiquidObjectFunctions_density_Txi(0.5 * (info.T_min + info.T_max), nullptr, liquid);
    EXPECT_EQ(capture.texts().size(), 2u);
    EXPECT_TRUE(capture.contains("is within the range"));
    EXPECT_EQ(capture.count("Vedur-Error"), 0);
    Vedur_Liquid_destroyExternalObject(liquid);
}

}  // namespace test_gas_edges
