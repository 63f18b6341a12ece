// Pure gases of library NASA built through the selection.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "GasTesting.h"
#include "libzelmo.h"
#include "substances/NASA.h"
#include "support/MessageCapture.h"

namespace test_nasa_gases {

using namespace gas_test;
using zelmo_test::MessageCapture;

namespace {

GasPtr nasaGas(const char* medium, const char* options = nullptr) { return pureGas("NASA", medium, options); }

}  // namespace

TEST(NASAGases, Records) {
    MessageCapture capture;
    GasPtr water = nasaGas("H2O");
    ASSERT_TRUE(water);
    EXPECT_STREQ(water->name, "H2O");
    EXPECT_EQ(water->index, NASA_mediumID("H2O"));
    EXPECT_EQ(water->transportIndex, 3);
    EXPECT_EQ(water->liquidIndex, NASA_mediumID("H2O[L]"));
    EXPECT_EQ(water->solidIndex, NASA_mediumID("H2O[CR]"));
    EXPECT_EQ(water->condensationKind, 2);
    EXPECT_EQ(water->T_freeze, 273.15);
    EXPECT_EQ(water->T_min, 200);
    EXPECT_EQ(water->T_max, 6000);
    EXPECT_DOUBLE_EQ(water->molarMass, 0.01801528);
    EXPECT_DOUBLE_EQ(water->gasConstant, 8.314472 / 0.01801528);
    EXPECT_DOUBLE_EQ(water->h_formation, -241826.0 / 0.01801528);
    EXPECT_TRUE(water->dynamicViscosity && water->thermalConductivity && water->condensationProperties_T &&
                water->densityLiquid && water->s0_ref && water->getInfoStruct);
    EXPECT_EQ(water->densityLiquid(water.get(), 300), 1000);

    struct Case {
        const char* medium;
        int kind;
        bool transport;
    } cases[] = {
        {"CH4", 1, false}, {"CO", 1, false}, {"CS", 1, false},  {"CO2", 1, false},
        {"N2", 1, true},   {"HG", 2, false}, {"BR2", 2, false}, {"AIR", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.medium);
        GasPtr gas = nasaGas(c.medium);
        ASSERT_TRUE(gas);
        EXPECT_EQ(gas->condensationKind, c.kind);
        EXPECT_EQ(gas->dynamicViscosity != nullptr, c.transport);
        EXPECT_EQ(gas->transportIndex, NASA_mediumIDTransp(c.medium));
        EXPECT_EQ(gas->vaporPressure != nullptr, c.kind == 2);
        if (c.kind == 1) {
            EXPECT_EQ(gas->liquidIndex, INT_MIN);
        }
    }
    EXPECT_TRUE(capture.texts().empty());

    // Unknown species and the condensing index on a species without liquid.
    EXPECT_FALSE(nasaGas("h2o"));
    EXPECT_FALSE(nasaGas("NOSUCH"));
    EXPECT_FALSE(GasArray({{"NASA", "CH4", nullptr}}, 0).ok());
    EXPECT_TRUE(GasArray({{"NASA", "H2O", nullptr}, {"NASA", "N2", nullptr}}, 0).ok());
    EXPECT_EQ(capture.count("Gas name \"NASA.h2o\" is not valid"), 1);
    EXPECT_EQ(capture.count("describe the condensation of \"NASA.CH4\""), 1);
}

TEST(NASAGases, SaturationPressures) {
    // Water: the VDI 4670 formulation; others from their own gas and liquid rows.
    GasPtr water = nasaGas("H2O");
    ASSERT_TRUE(water);
    EXPECT_EQ(water->vaporPressure(water.get(), 293.15), vdi4670_MoistAir_saturationPartialWaterPressure_T(293.15));
    // Normal boiling points: mercury 629.88 K, bromine 331.9 K.
    GasPtr mercury = nasaGas("HG"), bromine = nasaGas("BR2");
    ASSERT_TRUE(mercury && bromine);
    EXPECT_NEAR(mercury->vaporPressure(mercury.get(), 629.88), 101325, 0.02 * 101325);
    EXPECT_NEAR(bromine->vaporPressure(bromine.get(), 331.9), 101325, 0.03 * 101325);
    EXPECT_EQ(mercury->solidIndex, NASA_mediumID("HG[CR]"));

    for (const GasPtr* gas : {&water, &mercury, &bromine}) {
        const PureGasCalculation* r = gas->get();
        SCOPED_TRACE(r->name);
        for (double T : {250.0, 280.0, 330.0, 400.0, 550.0}) {  // not at a joint of the liquid fits
            const double d = 1e-3;
            EXPECT_NEAR(r->dVaporPressuredT(r, T), (r->vaporPressure(r, T + d) - r->vaporPressure(r, T - d)) / (2 * d),
                        1e-6 * r->dVaporPressuredT(r, T));
            EXPECT_NEAR(r->dEnthalpyOfVaporizationdT(r, T),
                        (r->enthalpyOfVaporization(r, T + d) - r->enthalpyOfVaporization(r, T - d)) / (2 * d),
                        1e-5 * std::fabs(r->enthalpyOfVaporization(r, T)) / T + 1e-3);
            expectCondensationOfMembers(r, T);
        }
    }
    // Water's enthalpy of evaporation at 373.15 K from the NASA rows: 2257 kJ/kg within 1 %.
    EXPECT_NEAR(water->enthalpyOfVaporization(water.get(), 373.15), 2257e3, 0.01 * 2257e3);
    // Sublimation above evaporation by the melting enthalpy (334 kJ/kg) at 273.15 K.
    EXPECT_NEAR(
        water->enthalpyOfDesublimation(water.get(), 273.15) - water->enthalpyOfVaporization(water.get(), 273.15), 334e3,
        0.01 * 334e3);
}

TEST(NASAGases, CaloricMembers) {
    for (const char* medium : {"H2O", "N2", "AIR", "CO2"}) {
        SCOPED_TRACE(medium);
        GasPtr gas = nasaGas(medium);
        ASSERT_TRUE(gas);
        const PureGasCalculation* r = gas.get();
        for (double T : {250.0, 300.0, 999.0, 1500.0, 3000.0}) {
            double h = 0, cp = 0;
            r->temperatureDependentProperties_T(&h, &cp, r, T);
            EXPECT_EQ(h, r->specificEnthalpy(r, T));
            EXPECT_EQ(cp, r->specificIsobaricHeatCapacity(r, T));
            const double d = 1e-3;
            EXPECT_NEAR((r->specificEnthalpy(r, T + d) - r->specificEnthalpy(r, T - d)) / (2 * d), cp, 1e-6 * cp);
            EXPECT_NEAR((r->specificEntropy(r, 2e5, T + d) - r->specificEntropy(r, 2e5, T - d)) / (2 * d), cp / T,
                        1e-6 * cp / T);
            EXPECT_NEAR(r->specificEntropy(r, 101325, T), r->s0_ref(r, T), 1e-9);
        }
    }
    GasPtr nitrogen = nasaGas("N2");
    EXPECT_NEAR(nitrogen->dynamicViscosity(nitrogen.get(), 300), 1.7906e-5, 5e-10);
    GasInfoStruct info{};
    nitrogen->getInfoStruct(&info, nitrogen.get());
    EXPECT_STREQ(info.name, "N2");
    EXPECT_STREQ(info.description, "NASA coefficients and calculation rules");
    EXPECT_NE(std::string(info.literature).find("NASA/TP-2002-211556"), std::string::npos);
    EXPECT_NE(std::string(info.literature).find("NASA TM-4647"), std::string::npos);
    EXPECT_EQ(info.T_min, 200);
    EXPECT_EQ(info.T_max_data, 20000);
}

// With the NASA table the absolute entropy is known: states 1 and 6.
TEST(NASAGases, ReferenceStatesWithAbsoluteEntropy) {
    MessageCapture capture;
    for (const char* medium : {"DRYAIR", "SIMPLEWATER"}) {
        SCOPED_TRACE(medium);
        const double s0 = NASA_specificEntropy(NASA_mediumID(std::string(medium) == "DRYAIR" ? "AIR" : "H2O"), 298.15);
        GasPtr one = vedurGas(medium, "REFERENCESTATE=1");
        ASSERT_TRUE(one);
        EXPECT_NEAR(one->specificEnthalpy(one.get(), 298.15), one->h_formation, 1e-6);
        EXPECT_NEAR(one->specificEntropy(one.get(), 101300, 298.15), s0, 1e-9);
        GasPtr six = vedurGas(medium, "REFERENCESTATE=6");
        EXPECT_EQ(six->h_offset, 0);
        EXPECT_NEAR(six->specificEntropy(six.get(), 101300, 298.15), s0, 1e-9);
    }
    for (const char* medium : {"H2O", "N2"}) {
        GasPtr gas = nasaGas(medium, "REFERENCESTATE=1");
        ASSERT_TRUE(gas);
        EXPECT_NEAR(gas->specificEnthalpy(gas.get(), 298.15), gas->h_formation, 1e-6) << medium;
    }
    EXPECT_TRUE(capture.texts().empty());
}

// Every species of the table builds as a gas.
// Every gas row builds under its gas name (the identifier, or the published
// formula where two gases share the identifier); a condensed row is no gas
// and is refused with one message naming its phase.
TEST(NASAGases, EveryGasBuildsAndNoCondensedPhase) {
    ASSERT_EQ(NASA_numMediums(), 2024);
    int gases = 0, condensed = 0;
    for (int i = 0; i < NASA_numMediums(); ++i) {
        MessageCapture capture;
        const char* identifier = NASA_mediumName(i);
        ASSERT_NE(identifier, nullptr);
        if (nasaData[i].phase == 0) {
            ++gases;
            const char* name = NASA_gasName(i);
            ASSERT_NE(name, nullptr) << identifier;
            // The record of the name, built from the identifier as the
            // medium-name parser gives it and the name as written.
            const std::string written = name;
            GasArray gas({{"NASA", identifier, nullptr}});
            std::string why;
            EXPECT_EQ(NASA_gasRowOfName(identifier, written.c_str(), &why), i) << written;
            ASSERT_TRUE(gas.ok()) << identifier;
            EXPECT_LE(gas[0]->T_min, gas[0]->T_max) << name;
            EXPECT_TRUE(capture.texts().empty()) << name;
        } else {
            ++condensed;
            EXPECT_EQ(NASA_gasName(i), nullptr) << identifier;
            EXPECT_FALSE(nasaGas(identifier)) << identifier;
            // (Outside an exported call the selection adds its own text.)
            ASSERT_GE(capture.texts().size(), 1u) << identifier;
            EXPECT_EQ(capture.count("is a condensed phase"), 1) << capture.texts()[0];
        }
    }
    EXPECT_GT(gases, 1000);
    EXPECT_GT(condensed, 500);
}

namespace {

// The medium of a listed name (after "NASA.").
std::string mediumOf(const std::string& listed) { return listed.substr(listed.find('.') + 1); }

}  // namespace

// Every name of the gas list finds its own species: by name, the gas's
// molar mass is that of the published record whose formula is the name (the
// formula exactly as published where two gases share the upper-case name,
// else its identifier), read from thermo.inp by the test's own reader, and
// its information record bears the name asked. Each name is listed once.
TEST(NASAGases, EveryListedNameFindsItsOwnGas) {
    std::map<std::string, std::vector<const NasaFileSpecies*>> byUpperName;
    const std::vector<NasaFileSpecies> file = publishedNasaSpecies();
    auto identifierOf = [](std::string name) {
        for (char& c : name) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (c == '(') c = '[';
            if (c == ')') c = ']';
            if (c == ',') c = '_';
        }
        return name;
    };
    for (const NasaFileSpecies& f : file)
        if (f.phase == 0) byUpperName[identifierOf(f.name)].push_back(&f);
    char** names = nullptr;
    int count = 0;
    Vedur_getAllGasNames(&names, &count);
    std::set<std::string> listed;
    int nasa = 0;
    MessageCapture capture;
    for (int k = 0; k < count; ++k) {
        const std::string name = names[k];
        EXPECT_TRUE(listed.insert(name).second) << name << " is listed twice";
        if (name.compare(0, 5, "NASA.") != 0) continue;
        ++nasa;
        const std::string medium = mediumOf(name);
        const std::vector<const NasaFileSpecies*>& candidates = byUpperName[identifierOf(medium)];
        const NasaFileSpecies* record = nullptr;
        if (candidates.size() == 1) record = candidates[0];
        for (const NasaFileSpecies* c : candidates)
            if (c->name == medium) record = c;
        ASSERT_NE(record, nullptr) << name << ": no published gas of this name";
        EXPECT_EQ(Vedur_GasFunctions_molarMass_n(0, name.c_str(), 1, 0), 0.001 * record->M) << name;
        EXPECT_STREQ(Vedur_getGasInformation_name(name.c_str()).name, medium.c_str());
        if (HasFailure()) break;
    }
    Vedur_getAllGasNames_freeMemory(&names, &count);
    EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
    EXPECT_GT(nasa, 1000);
    // The five names two gases share appear once per gas.
    for (const char* name : {"NASA.CO", "NASA.Co", "NASA.CO+", "NASA.Co+", "NASA.CS", "NASA.Cs", "NASA.CS2",
                             "NASA.Cs2", "NASA.SN", "NASA.Sn"})
        EXPECT_EQ(listed.count(name), 1u) << name;
    EXPECT_EQ(listed.count("NASA.H2O[L]"), 0u);
}

// Rows: the spelling decides between the gases of a shared name; a
// spelling neither gas is published as is refused naming both; a condensed
// phase is refused as a gas (by name, on objects and in the information).
TEST(NASAGases, SharedNamesAndCondensedPhasesByName) {
    const struct {
        const char* name;
        double M;  // kg/mol, -1: refused
        const char* message;
    } rows[] = {
        {"NASA.Sn", 0.11871, ""},
        {"NASA.SN", 0.0460717, ""},
        {"NASA.Co", 0.0589332, ""},
        {"NASA.CO", 0.0280101, ""},
        {"NASA.Cs2", 0.2658109, ""},
        {"NASA.cs2", -1, "NASA.cs2 names two gases of the NASA table, told apart by the letter case of their formulas: "
                         "CS2 (76.1407 g/mol) and Cs2 (265.811 g/mol)"},
        {"NASA.sN", -1, "write the formula of the one meant as published (NASA.SN or NASA.Sn)"},
        {"NASA.H2O[L]", -1, "NASA.H2O[L] is a condensed phase (H2O(L)) of the NASA table, not a gas; the gas of the "
                            "species is NASA.H2O."},
        {"NASA.CO[L]", -1, "NASA.CO[L] is a condensed phase (Co(L)) of the NASA table, not a gas; the gas of the "
                           "species is NASA.Co."},
        {"NASA.AL2O3[L]", -1, "is a condensed phase (AL2O3(L)) of the NASA table, not a gas"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (int k = 0; k < 2; ++k) {  // every call says it
            MessageCapture capture;
            const double M = Vedur_GasFunctions_molarMass_n(0, row.name, 1, 0);
            const double d = Vedur_GasFunctions_density_pTxi(1e5, 300, nullptr, row.name, 1, 0);
            if (row.M > 0) {
                EXPECT_NEAR(M, row.M, 1e-9);
                EXPECT_NEAR(d, 1e5 * row.M / (8.314472 * 300), 1e-12 * d);
                EXPECT_TRUE(capture.texts().empty());
            } else {
                EXPECT_EQ(M, -1);
                EXPECT_EQ(d, -1);
                ASSERT_EQ(capture.texts().size(), 2u);
                EXPECT_EQ(capture.count(row.message), 2) << capture.texts()[0];
            }
        }
        MessageCapture capture;
        void* object = Vedur_Gas_createExternalObject(row.name, 1, nullptr, 1, 0, "nasa");
        EXPECT_EQ(object != nullptr, row.M > 0);
        if (object) {
            EXPECT_NEAR(Vedur_GasObjectFunctions_molarMass_n(0, object), row.M, 1e-9);
            Vedur_Gas_destroyExternalObject(object);
        } else {
            EXPECT_EQ(capture.count(row.message), 1);
        }
    }
}

}  // namespace test_nasa_gases
