// The further equation-of-state sets of the built-in fluids, selected through
// the medium option "EOS=" and the legacy medium names, against the published
// check values and the independent cross-checks recorded in
// data/published/helmholtz/alternatives.json.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FluidTesting.h"
#include "SolverTesting.h"
#include "TransportTesting.h"
#include "support/MessageCapture.h"

namespace test_alternative_sets {

using sample::FluidObject;
using sample::relative;
using zelmo_test::MessageCapture;

namespace {

// Half a unit of the last digit of a value as the data file prints it.
double halfLastDigit(double value) {
    char text[40];
    snprintf(text, sizeof text, "%.12g", value);
    const char* dot = strchr(text, '.');
    const int decimals = dot ? static_cast<int>(strlen(dot + 1)) : 0;
    return 0.5 * std::pow(10.0, -decimals);
}

std::string mediumOf(const std::string& fluid, const std::string& code) { return "VEDUR." + fluid + "(EOS=" + code + ")"; }

double molarMass(void* object) {
    VLEFluidInformation* info = new VLEFluidInformation;
    Vedur_getVLEFluidInformation_pointer(info, object);
    const double M = info->MolarMass;
    delete info;
    return M;
}

double dewPressure(void* o, double T) { return Vedur_VLEFluidObjectFunctions_dewPressure_Txi(T, nullptr, o); }
double h_dT(void* o, double d, double T) { return Vedur_VLEFluidObjectFunctions_specificEnthalpy_dTxi(d, T, nullptr, o); }
double s_dT(void* o, double d, double T) { return Vedur_VLEFluidObjectFunctions_specificEntropy_dTxi(d, T, nullptr, o); }
double p_dT(void* o, double d, double T) { return Vedur_VLEFluidObjectFunctions_pressure_dTxi(d, T, nullptr, o); }
double cp_dT(void* o, double d, double T) {
    return Vedur_VLEFluidObjectFunctions_specificIsobaricHeatCapacity_dTxi(d, T, nullptr, o);
}

// Molar enthalpy and entropy of the ideal gas at T and pressure p, from a
// state of vanishing density (where the gas constant is p / (d T)).
void idealGasState(void* o, double T, double p, double& h, double& s) {
    const double d = 1e-6, M = molarMass(o);
    const double R = p_dT(o, d, T) / (d * T);
    h = h_dT(o, d, T) * M;
    s = (s_dT(o, d, T) - R * std::log((p / (R * T)) / d)) * M;
}

}  // namespace

// Span and Wagner's check values: pressure, cp0 and cp at one state, and the
// enthalpy and entropy differences to a second state. They are given per kg
// with the molar mass of the publication; the solver keeps the fluid's own
// molar mass, so both sides are compared on the same molar state.
TEST(AlternativeSets, ShortTechnicalEquationsReproduceTheirPublishedCheckValues) {
    const rapidjson::Document doc = transport_test::publishedData("alternatives.json");
    ASSERT_TRUE(doc.IsObject());
    int checked = 0;
    for (const auto& fluid : doc["sets"].GetObject()) {
        if (!fluid.value.HasMember("FES")) continue;
        const rapidjson::Value& set = fluid.value["FES"];
        const rapidjson::Value& check = set["cross_check"]["published_check_values"];
        const std::string name = fluid.name.GetString();
        SCOPED_TRACE(name);
        FluidObject o(mediumOf(name, "FES"));
        ASSERT_TRUE(o);
        const double k = molarMass(o.o) / set["molar_mass"].GetDouble();
        const double T1 = check["state1"]["T_K"].GetDouble(), d1 = check["state1"]["rho_kg_m3"].GetDouble() * k;
        const double T2 = check["state2"]["T_K"].GetDouble(), d2 = check["state2"]["rho_kg_m3"].GetDouble() * k;
        struct Value {
            const char* key;
            double ours;  // MPa, kJ/(kg K), kJ/kg in the publication's molar mass
        } values[] = {
            {"p", p_dT(o.o, d1, T1) / 1e6},
            {"cp0", cp_dT(o.o, 1e-7, T1) * k / 1e3},
            {"cp", cp_dT(o.o, d1, T1) * k / 1e3},
            {"dh", (h_dT(o.o, d2, T2) - h_dT(o.o, d1, T1)) * k / 1e3},
            {"ds", (s_dT(o.o, d2, T2) - s_dT(o.o, d1, T1)) * k / 1e3},
        };
        for (const Value& v : values) {
            // The printed digits of the publication (to one unit of the last,
            // as its rounding is not known: R143A's ds = 0.478465 is printed
            // 0.47846), and the six decimals of the independent evaluation of
            // the same equation.
            const double published = check["published"][v.key].GetDouble();
            const double computed = check["computed"][v.key].GetDouble();
            EXPECT_LE(std::fabs(v.ours - published), 2 * halfLastDigit(published)) << v.key << " " << v.ours;
            EXPECT_LE(std::fabs(v.ours - computed), halfLastDigit(computed) + 1e-9 * std::fabs(computed))
                << v.key << " " << v.ours;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 9);
}

// A solver of a further set ends its saturation table at the set's own
// critical point and follows the set's saturation line. The cross-check's
// temperatures are rounded to the printed digits, so its pressure must lie
// between the solver's pressures half a last digit below and above.
TEST(AlternativeSets, EverySetEndsItsTableAtItsOwnCriticalPoint) {
    const rapidjson::Document doc = transport_test::publishedData("alternatives.json");
    ASSERT_TRUE(doc.IsObject());
    MessageCapture capture;
    int checked = 0;
    for (const auto& fluid : doc["sets"].GetObject()) {
        for (const auto& set : fluid.value.GetObject()) {
            const std::string name = fluid.name.GetString(), code = set.name.GetString();
            SCOPED_TRACE(name + " " + code);
            FluidObject o(mediumOf(name, code));
            ASSERT_TRUE(o);
            const rapidjson::Value& details = set.value["cross_check"]["details"];
            const double Tc = details["critical_point_of_set"]["T"].GetDouble();
            const double pc = details["critical_point_of_set"]["p"].GetDouble();
            const double T = Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, o.o);
            const double p = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(nullptr, o.o);
            if (name == "CO2" && code == "FES") {
                // The published offset of 0.1808 K puts the end of this table
                // 1.7 mK above the set's own critical point.
                EXPECT_GT(T, Tc);
                EXPECT_LT(T - Tc, 0.002);
                EXPECT_LT(relative(p, pc), 1e-4);
            } else {
                EXPECT_LT(relative(T, Tc), 1e-6) << T;
                EXPECT_LT(relative(p, pc), 2e-6) << p;
            }
            for (const auto& state : details["saturation"].GetArray()) {
                const double Ts = state["T"].GetDouble(), ps = state["ps_set"].GetDouble();
                const double half = halfLastDigit(Ts);
                EXPECT_GE(ps, dewPressure(o.o, Ts - half) * (1 - 1e-7)) << Ts;
                EXPECT_LE(ps, dewPressure(o.o, Ts + half) * (1 + 1e-7)) << Ts;
                EXPECT_LT(relative(Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(Ts, nullptr, o.o), dewPressure(o.o, Ts)),
                          1e-10);
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, 29);  // 9 FES, 15 FEK, FE1 twice, FE2 twice, FE4
    EXPECT_EQ(capture.count("failed"), 0) << (capture.texts().empty() ? "" : capture.texts()[0]);
}

// CO2's two further sets: the residual parts of FEQ and FES with the ideal
// part's published integration constants.
TEST(AlternativeSets, CarbonDioxideSetsWithPublishedIntegrationConstants) {
    struct Case {
        const char* set;
        const char* residualOf;
    } cases[] = {{"VENTALIBREFERENCEPROPERTIES", "FEQ"}, {"VENTALIBTECHNICAL", "FES"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        FluidObject o(mediumOf("CO2", c.set)), base(mediumOf("CO2", c.residualOf));
        ASSERT_TRUE(o);
        ASSERT_TRUE(base);
        // The same residual part: pressure and heat capacity agree, enthalpy
        // and entropy differ by constants (one-phase states: gas, liquid,
        // supercritical).
        const double states[][2] = {{500, 500}, {100, 600}, {20, 250}, {1200, 250}, {1100, 300}};
        const double dh = h_dT(o.o, 500, 500) - h_dT(base.o, 500, 500);
        const double ds = s_dT(o.o, 500, 500) - s_dT(base.o, 500, 500);
        for (const auto& st : states) {
            EXPECT_LT(relative(p_dT(o.o, st[0], st[1]), p_dT(base.o, st[0], st[1])), 1e-12);
            EXPECT_LT(relative(cp_dT(o.o, st[0], st[1]), cp_dT(base.o, st[0], st[1])), 1e-12);
            EXPECT_NEAR(h_dT(o.o, st[0], st[1]) - h_dT(base.o, st[0], st[1]), dh, 1e-6);
            EXPECT_NEAR(s_dT(o.o, st[0], st[1]) - s_dT(base.o, st[0], st[1]), ds, 1e-9);
        }
        EXPECT_LT(relative(dewPressure(o.o, 280), dewPressure(base.o, 280)), 1e-9);
    }
    // VENTALIBTECHNICAL has no offset of the critical temperature: its table
    // ends 0.1808 K below that of FES, at the fluid's critical temperature.
    FluidObject fes(mediumOf("CO2", "FES")), technical(mediumOf("CO2", "VENTALIBTECHNICAL")), feq("VEDUR.CO2");
    const double TcFES = Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, fes.o);
    const double TcTechnical = Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, technical.o);
    EXPECT_NEAR(TcFES - TcTechnical, 0.1808, 2e-5);
    EXPECT_EQ(TcTechnical, Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, feq.o));
}

TEST(AlternativeSets, LegacyNamesSelectTheSameSolverAsTheirOption) {
    struct Alias {
        const char* legacy;
        const char* explicitName;
        const char* code;
    } aliases[] = {{"VEDUR.GERGCO2", "VEDUR.CO2(EOS=FEK)", "FEK"},
                   {"VEDUR.SPANCO2", "VEDUR.CO2(EOS=FES)", "FES"},
                   {"VEDUR.ASTINASATOR134A", "VEDUR.R134A(EOS=FE2)", "FE2"}};
    for (const Alias& a : aliases) {
        SCOPED_TRACE(a.legacy);
        const Vedur::SolverRef legacy = sample::registeredSolver(a.legacy);
        const Vedur::SolverRef explicitRef = sample::registeredSolver(a.explicitName);
        ASSERT_TRUE(legacy);
        EXPECT_EQ(legacy.get(), explicitRef.get());
        const Vedur::HelmholtzSolver* solver = sample::helmholtzSolverOf(legacy);
        ASSERT_NE(solver, nullptr);
        EXPECT_EQ(solver->eosName, a.code);
        EXPECT_STREQ(solver->equationOfState->coefficients.SelectedEOS->BaseModel, a.code);
    }
    // The name functions reach the same solver.
    EXPECT_EQ(Vedur_VLEFluidFunctions_criticalTemperature_xi(nullptr, "VEDUR.GERGCO2", 1),
              Vedur_VLEFluidFunctions_criticalTemperature_xi(nullptr, "VEDUR.CO2(EOS=FEK)", 1));
}

// R125 has no FEQ set: without a request it uses FE4, its default.
TEST(AlternativeSets, R125UsesFE4WithoutASetRequest) {
    const Vedur::SolverRef plain = sample::registeredSolver("VEDUR.R125");
    const Vedur::HelmholtzSolver* solver = sample::helmholtzSolverOf(plain);
    ASSERT_NE(solver, nullptr);
    EXPECT_EQ(solver->eosName, "");
    EXPECT_STREQ(solver->equationOfState->coefficients.SelectedEOS->BaseModel, "FE4");
    FluidObject r125("VEDUR.R125"), fe4("VEDUR.R125(EOS=FE4)"), fe1("VEDUR.R125(EOS=FE1)");
    for (double T : {220.0, 280.0, 330.0}) {
        EXPECT_EQ(dewPressure(r125.o, T), dewPressure(fe4.o, T)) << T;
        EXPECT_GT(relative(dewPressure(r125.o, T), dewPressure(fe1.o, T)), 1e-5) << T;
    }
    EXPECT_EQ(p_dT(r125.o, 1000, 300), p_dT(fe4.o, 1000, 300));
    VLEFluidInformation* info = new VLEFluidInformation;
    Vedur_getVLEFluidInformation_pointer(info, r125.o);
    EXPECT_STREQ(info->EOSVariants, "FE1, FE4");
    delete info;
}

// A code the fluid does not have: a message, and the fluid's default set.
TEST(AlternativeSets, UnknownCodeFallsBackToTheDefaultSetWithAMessage) {
    struct Case {
        const char* medium;
        const char* sameAs;
        const char* message;
    } cases[] = {
        {"VEDUR.CO2(EOS=XYZ)", "VEDUR.CO2(EOS=FEQ)", "Unknown equation of state \"XYZ\", using \"FEQ\" instead\n"},
        {"VEDUR.R125(EOS=FEQ)", "VEDUR.R125", "Unknown equation of state \"FEQ\", using \"FE4\" instead\n"},
        {"VEDUR.WATER(EOS=FES)", "VEDUR.WATER(EOS=FEQ)", "Unknown equation of state \"FES\", using \"FEQ\" instead\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.medium);
        MessageCapture capture;
        FluidObject o(c.medium);
        ASSERT_TRUE(o);
        EXPECT_EQ(capture.count(c.message), 1);
        FluidObject same(c.sameAs);
        EXPECT_EQ(dewPressure(o.o, 300), dewPressure(same.o, 300));
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, o.o),
                  Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, same.o));
    }
    // An empty code is no request.
    MessageCapture capture;
    FluidObject empty("VEDUR.CO2(EOS=)"), plain("VEDUR.CO2");
    ASSERT_TRUE(empty);
    EXPECT_EQ(capture.count("Unknown equation of state"), 0);
    EXPECT_EQ(dewPressure(empty.o, 280), dewPressure(plain.o, 280));
}

// Every further set of a fluid has the fluid's reference state, whatever
// constants its published ideal part carries: h and s of the saturated
// liquid and vapour at 0.7 Tc agree with the default set's within the sets'
// accuracy (the old GERG-2004 and R134A FE2 constants moved them by 100 to
// 1000 kJ/kg). The OT0 fluids' sets all give the ideal gas at the stored
// reference point (298.15 K, 101.325 kPa) the stored enthalpy and entropy.
TEST(AlternativeSets, EveryFurtherSetHasTheFluidsReferenceState) {
    struct Fluid {
        const char* name;
        std::vector<const char*> further;
    };
    const std::vector<Fluid> fluids = {
        {"AMMONIA", {"FES"}},
        {"ARGON", {"FEK", "FES"}},
        {"CO2", {"FEK", "FES", "VENTALIBREFERENCEPROPERTIES", "VENTALIBTECHNICAL"}},
        {"ETHANE", {"FEK"}},
        {"ETHYLENE", {"FES"}},
        {"HELIUM", {"FEK"}},
        {"HYDROGEN", {"FE1", "FEK"}},
        {"HYDROGENSULFIDE", {"FEK"}},
        {"ISOBUTANE", {"FEK"}},
        {"ISOPENTANE", {"FEK"}},
        {"METHANE", {"FEK", "FES"}},
        {"N-BUTANE", {"FEK"}},
        {"N-NONANE", {"FEK"}},
        {"NITROGEN", {"FEK", "FES"}},
        {"OXYGEN", {"FEK", "FES"}},
        {"PROPANE", {"FEK"}},
        {"R125", {"FE1"}},
        {"R134A", {"FE2"}},
        {"R143A", {"FES"}},
        {"R32", {"FE2"}},
        {"SULFURHEXAFLUORIDE", {"FES"}},
        {"WATER", {"FEK"}},
    };
    for (const Fluid& f : fluids) {
        FluidObject base(std::string("VEDUR.") + f.name);
        ASSERT_TRUE(base) << f.name;
        const double Tc = Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, base.o);
        const double p = dewPressure(base.o, 0.7 * Tc);
        const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, base.o);
        const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, base.o);
        const double sl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEntropy_pxi(p, nullptr, base.o);
        const double sv = Vedur_VLEFluidObjectFunctions_dewSpecificEntropy_pxi(p, nullptr, base.o);
        // The sets' accuracy in h: a few tenths of a percent of the enthalpy
        // of vaporization (1 % for the short and GERG-2004 equations; 3 % for
        // the GERG-2004 equations of the quantum gases HELIUM and HYDROGEN,
        // older and shorter than their reference equations).
        const bool quantumGas = std::string(f.name) == "HELIUM" || std::string(f.name) == "HYDROGEN";
        const double dhTolerance = (quantumGas ? 0.03 : 0.01) * (hv - hl), dsTolerance = dhTolerance / (0.7 * Tc);
        for (const char* code : f.further) {
            SCOPED_TRACE(mediumOf(f.name, code));
            FluidObject o(mediumOf(f.name, code));
            ASSERT_TRUE(o);
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, o.o), hl, dhTolerance);
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, o.o), hv, dhTolerance);
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_bubbleSpecificEntropy_pxi(p, nullptr, o.o), sl, dsTolerance);
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_dewSpecificEntropy_pxi(p, nullptr, o.o), sv, dsTolerance);
        }
    }
    struct Case {
        const char* fluid;
        double h, s;  // J/mol, J/(mol K)
    };
    for (const Case& c : {Case{"ARGON", 6197, 154.737}, Case{"NITROGEN", 8670, 191.5}, Case{"OXYGEN", 8680, 205.043}})
        for (const char* code : {"FEQ", "FEK", "FES"}) {
            SCOPED_TRACE(mediumOf(c.fluid, code));
            FluidObject o(mediumOf(c.fluid, code));
            ASSERT_TRUE(o);
            double h = 0, s = 0;
            idealGasState(o.o, 298.15, 101325, h, s);
            EXPECT_NEAR(h, c.h, 2e-3);
            EXPECT_NEAR(s, c.s, 1e-5);
        }
}

// The rows: CO2 FEK's saturated liquid at 0 C has the IIR values of
// CO2 (200 kJ/kg, 1 kJ/(kg K)), as CO2 and its legacy name GERGCO2 do.
TEST(AlternativeSets, CarbonDioxideFEKHasTheIIRReferenceState) {
    for (const char* medium : {"VEDUR.CO2", "VEDUR.CO2(EOS=FEK)", "VEDUR.GERGCO2", "VEDUR.CO2(EOS=FES)"}) {
        SCOPED_TRACE(medium);
        FluidObject o(medium);
        ASSERT_TRUE(o);
        const double p = dewPressure(o.o, 273.15);
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, o.o), 200000, 1);
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_bubbleSpecificEntropy_pxi(p, nullptr, o.o), 1000, 0.01);
    }
}

}  // namespace test_alternative_sets
