// The compiled-in Helmholtz fluid table: its rows against their coefficient
// files, the organisation of the table (fluids, sets, ancillary forms,
// transport records, reference states) against the database's lists, the
// critical points against independent computations, the lookup and the object
// names.
#include <gtest/gtest.h>

#include "helmholtz/HelmholtzEquationOfState.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "RecordComparison.h"
#include "framework/Globals.h"
#include "helmholtz/HelmholtzCoefficientFields.h"
#include "helmholtz/HelmholtzDatabase.h"
#include "helmholtz/HelmholtzJSON.h"
#include "helmholtz/database/HelmholtzDatabaseObjects.h"
#include "support/MessageCapture.h"

namespace test_fluid_database {

using namespace Vedur::Helmholtz;
using zelmo_test::MessageCapture;

namespace {

// The order is that of strcmp, so "-" sorts before digits and letters: "N-NONANE" comes before
// "NEON", and "R12" before "R1233ZDE" because a prefix sorts first. The position in this list is
// also the expected row index, so a new fluid has to be inserted at its sorted place.
const char* const allFluids[] = {
    "1-BUTENE", "ACETONE", "AMMONIA", "ARGON", "CARBONYLSULFIDE", "CO2", "CYCLOPENTANE", "D4", "D5", "DEUTERIUM",
    "DIMETHYLCARBONATE", "DIMETHYLETHER", "ETHANE", "ETHANOL", "ETHYLBENZENE", "ETHYLENE", "HEAVYWATER", "HELIUM",
    "HYDROGEN", "HYDROGENSULFIDE", "ISOBUTANE", "ISOPENTANE", "KRYPTON", "M-XYLENE", "MD4M", "METHANE",
    "METHYLLINOLEATE", "METHYLOLEATE", "METHYLPALMITATE", "METHYLSTEARATE", "MM", "N-BUTANE", "N-DODECANE",
    "N-NONANE", "NEON", "NEOPENTANE", "NITROGEN", "NITROUSOXIDE", "O-XYLENE", "OXYGEN", "P-XYLENE", "PARAHYDROGEN",
    "PROPANE", "PROPYLENE", "R113", "R116", "R12", "R1233ZDE", "R1234YF", "R1234ZEE", "R1234ZEZ", "R124", "R125",
    "R1336MZZ", "R134A", "R141B", "R142B", "R143A", "R161", "R218", "R227EA", "R23", "R245FA", "R32", "R365MFC",
    "R404APPF", "R407CPPF", "R410APPF", "R507APPF", "RC318", "SES36", "SULFURHEXAFLUORIDE", "TOLUENE", "WATER",
    "XENON"};

using Names = std::set<std::string>;

// Splits a list at white space. The long lists below are joined from several string literals, and
// a blank left out at a seam would fuse two names into one unknown name. The checks on the sizes
// of the sets are there to catch this, as well as a name entered twice.
Names names(const char* list) {
    std::istringstream in(list);
    Names out;
    for (std::string n; in >> n;) out.insert(n);
    return out;
}

// A name in the excluded set that is not a fluid has no effect here, so a misspelt exclusion shows
// only in the size of the result.
Names allBut(const Names& excluded) {
    Names out;
    for (const char* f : allFluids)
        if (!excluded.count(f)) out.insert(f);
    return out;
}

// Throws instead of returning null, so that callers can use the reference at once; GoogleTest
// reports the exception as a failure of the running test. The reference points into the table
// itself, not to a copy.
const HelmholtzCoefficients& row(const std::string& fluid) {
    const HelmholtzCoefficients* r = findHelmholtzDatabaseRow(fluid.c_str());
    if (!r) throw std::runtime_error("no row " + fluid);
    return *r;
}

// Finds a set by its code and returns null when the fluid does not have it. Callers that cannot be
// sure of the code have to check the result before using it.
EquationOfStateCoefficients* set(const HelmholtzCoefficients& c, const std::string& code) {
    for (uint64_t i = 0; i < c.EOSCount; ++i)
        if (code == c.EOSArray[i]->BaseModel) return c.EOSArray[i];
    return nullptr;
}

// Models the database lists but for which the published data hold nothing;
// each is documented in docs/helmholtz-database.md. Key: fluid/slot.
const Names gaps = {
    "AMMONIA/MeltingPressure", "SULFURHEXAFLUORIDE/MeltingPressure", "XENON/MeltingPressure",
    "ARGON/SublimationPressure", "CO2/SublimationPressure", "HYDROGEN/SublimationPressure",
    "KRYPTON/SublimationPressure", "METHANE/SublimationPressure", "NEON/SublimationPressure",
    "NITROGEN/SublimationPressure", "OXYGEN/SublimationPressure", "XENON/SublimationPressure",
    "PARAHYDROGEN/SublimationPressure", "SULFURHEXAFLUORIDE/SublimationPressure", "WATER/SublimationPressure",
    "R113/Viscosity", "R116/Viscosity", "R113/ViscosityReducedCrossSection", "R116/ViscosityReducedCrossSection",
    "DEUTERIUM/ThermalConductivity", "HYDROGENSULFIDE/ThermalConductivity", "R116/ThermalConductivity",
    "R32/ThermalConductivity", "DEUTERIUM/CriticalEnhancement", "ETHYLENE/CriticalEnhancement",
    "R161/CriticalEnhancement", "R1233ZDE/SurfaceTension"};

// Stored in another form than the database lists (documented).
const std::map<std::string, std::string> otherForms = {{"OXYGEN/MeltingPressure", "ML1"}};

// Gives each test a fresh message capture and points the data path at the coefficient files of the
// source tree. The path is a global setting that other tests change as well, so it is set before
// each test and not assumed.
class FluidDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        Gb_initialize();
        Gb_setDataPathCandidates({std::string(ZELMO_SOURCE_DIR) + "/data/helmholtz"});
    }
    // As a member it is constructed before SetUp runs, so messages raised during the setup are
    // captured too.
    MessageCapture capture;
};

}  // namespace

// ------------------------------------------------------------------ the table

TEST(FluidDatabaseTable, HoldsTheSeventyFiveFluidsInAsciiOrder) {
    // Both sizes are fatal checks because the loop indexes the table and the name list with the
    // same counter; with different lengths it could read past the end of the shorter one.
    ASSERT_EQ(helmholtzDatabase_size, 75);
    ASSERT_EQ(sizeof allFluids / sizeof allFluids[0], 75u);
    for (int i = 0; i < helmholtzDatabase_size; ++i) {
        EXPECT_STREQ(helmholtzDatabase[i].fluidName, allFluids[i]) << i;
        if (i > 0) {
            // Strictly less than zero, so the check rules out duplicate names as well as a wrong
            // order.
            EXPECT_LT(std::strcmp(helmholtzDatabase[i - 1].fluidName, helmholtzDatabase[i].fluidName), 0);
        }
    }
}

// A failed lookup is expected to return null without an exception; the helper row() turns that
// into an error for the other tests.
TEST(FluidDatabaseTable, LookupIsByExactName) {
    const HelmholtzCoefficients* r = findHelmholtzDatabaseRow("R134A");
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->fluidName, "R134A");
    // The lookup returns the address of the row in the table. The index counts from 0 in the
    // sorted list, so a fluid inserted before R134A shifts it.
    EXPECT_EQ(r, &helmholtzDatabase[54]);
    // Callers upper-case names first; the table itself matches exactly.
    for (const char* name : {"r134a", "R134a", "R134A ", "R404A", "C12", "", "R134"})
        EXPECT_EQ(findHelmholtzDatabaseRow(name), nullptr) << name;
    // A null name is an accepted input and simply finds nothing.
    EXPECT_EQ(findHelmholtzDatabaseRow(nullptr), nullptr);
    // The shorter "R404A" was refused above: the blend has a row only under its full name.
    ASSERT_NE(findHelmholtzDatabaseRow("R404APPF"), nullptr);
    ASSERT_NE(findHelmholtzDatabaseRow("N-DODECANE"), nullptr);
    for (const char* name : allFluids) EXPECT_STREQ(row(name).fluidName, name);
}

// Every row holds exactly what its coefficient file holds, read by the JSON
// coefficient reader (which also validates the file).
TEST_F(FluidDatabase, EveryRowHoldsItsCoefficientFile) {
    // The trace adds the fluid name to each failure, which the comparison helper alone could not
    // supply.
    for (const char* name : allFluids) {
        SCOPED_TRACE(name);
        HelmholtzCoefficients file = readCoefficientsFromJSONFile(name);
        // Messages pile up over the loop, but the check is fatal, so the first fluid whose file
        // causes one ends the test, and front() is read only when there is a message.
        ASSERT_TRUE(capture.texts().empty()) << capture.texts().front();
        ASSERT_GT(file.EOSCount, 0u);
        // A copy of the structure, because the next steps set SelectedEOS, which the constant row
        // does not allow. The copy is shallow: its sets and arrays are still those of the table.
        HelmholtzCoefficients table = row(name);
        ASSERT_NE(table.DefaultEOS, nullptr);
        // The table stores SelectedEOS as null and only names its default set. The pointer is
        // looked up here so that the comparison has a selected set on both sides.
        table.SelectedEOS = set(table, table.DefaultEOS);
        ASSERT_NE(table.SelectedEOS, nullptr);
        sample::expectSameFileValues(file, table);
        EXPECT_EQ(file.NumberOfSatTablePoints, table.NumberOfSatTablePoints);
        // Only the record read from the file has memory of its own to release. The copy of the row
        // must not be passed here, since its pointers lead to the compiled-in objects.
        freeDynamicMemoryOfHelmholtzCoefficients(&file);
    }
}

// ------------------------------------------------- organisation of the table

namespace {

// The codes are kept as a vector, not as a set, because the order of a fluid's sets is checked
// too.
struct SetLayout {
    std::vector<std::string> codes;
    std::string defaultCode;
};

// Builds the expected codes in sorted order by the order of the push_back calls, so a new code has
// to be added at its sorted position. CO2 gets FEK, FEQ, FES, VENTALIBREFERENCEPROPERTIES and
// VENTALIBTECHNICAL; HYDROGEN gets FE1, FEK and FEQ; R125 gets FE1 and FE4.
SetLayout expectedSets(const std::string& f) {
    const Names fes = names("AMMONIA ARGON CO2 ETHYLENE METHANE NITROGEN OXYGEN R143A SULFURHEXAFLUORIDE");
    const Names fek = names("ARGON CO2 ETHANE HELIUM HYDROGEN HYDROGENSULFIDE ISOBUTANE ISOPENTANE METHANE N-BUTANE "
                            "N-NONANE NITROGEN OXYGEN PROPANE WATER");
    SetLayout s;
    if (f == "HYDROGEN" || f == "R125") s.codes.push_back("FE1");
    if (f == "R134A" || f == "R32") s.codes.push_back("FE2");
    if (f == "R125") s.codes.push_back("FE4");
    if (fek.count(f)) s.codes.push_back("FEK");
    // R125 is the one fluid without an FEQ set, which is why its default has to be another code.
    if (f != "R125") s.codes.push_back("FEQ");
    if (fes.count(f)) s.codes.push_back("FES");
    if (f == "CO2") {
        s.codes.push_back("VENTALIBREFERENCEPROPERTIES");
        s.codes.push_back("VENTALIBTECHNICAL");
    }
    s.defaultCode = f == "R125" ? "FE4" : "FEQ";
    return s;
}

}  // namespace

// Besides names and order, this checks what code using the sets relies on: the kind of ideal part,
// the limits of the work arrays, plausible constants and the fixed places of the first ideal
// terms.
TEST(FluidDatabaseLayout, EquationOfStateSets) {
    int total = 0;
    for (const char* f : allFluids) {
        SCOPED_TRACE(f);
        const HelmholtzCoefficients& c = row(f);
        SetLayout want = expectedSets(f);
        std::vector<std::string> got;
        for (uint64_t i = 0; i < c.EOSCount; ++i) got.push_back(c.EOSArray[i]->BaseModel);
        EXPECT_EQ(got, want.codes);
        EXPECT_STREQ(c.DefaultEOS, want.defaultCode.c_str());
        total += int(c.EOSCount);
        for (uint64_t i = 0; i < c.EOSCount; ++i) {
            const EquationOfStateCoefficients& s = *c.EOSArray[i];
            const std::string code = s.BaseModel;
            // The ideal part is in the PH0 form for each FEK set, for the FEQ sets of HEAVYWATER
            // and SES36, and for FE2 of R134A. The remaining sets give it in the CPP form.
            bool ph0 = code == "FEK" || (code == "FEQ" && (std::string(f) == "HEAVYWATER" || std::string(f) == "SES36")) ||
                       (std::string(f) == "R134A" && code == "FE2");
            EXPECT_EQ(s.IdealPart.BaseModel, ph0 ? IDEAL_PART_PH0 : IDEAL_PART_CPP) << code;
            // What the equation of state's fixed work arrays hold.
            EXPECT_LE(idealPartEntries(s.IdealPart) + 2, HELMHOLTZ_IDEAL_PART_ENTRIES) << code;
            // Ordinary and critical terms count together against one limit. A new set with more
            // terms needs a larger HELMHOLTZ_RESIDUAL_TERMS.
            EXPECT_LE(s.RealPart.N2 + s.CriticalPart.N2, HELMHOLTZ_RESIDUAL_TERMS) << code;
            // Molar gas constants in J/(mol K). Published equations keep the value they were
            // fitted with, such as 8.31451 or 8.314462618, so a range is checked. A value in other
            // units, or one per kilogram, falls outside it.
            EXPECT_GT(s.GasConstant, 8.3) << code;
            EXPECT_LT(s.GasConstant, 8.32) << code;
            EXPECT_GT(s.ReducingParameterForTemperature, 0.0) << code;
            EXPECT_GT(s.ReducingParameterForDensity, 0.0) << code;
            // A set may carry the molar mass of its own publication, so it may differ from the
            // record's by up to 0.1 %.
            EXPECT_NEAR(s.MolarMass, c.MolarMass, 1e-3 * c.MolarMass) << code;
            // The Helmholtz form puts the log term first and the constant and
            // the tau term behind it.
            if (ph0) {
                // The two counts are fatal checks because the next lines read n[0] to n[2], which
                // a shorter array would not have.
                ASSERT_GE(s.IdealPart.NLOG, 1) << code;
                ASSERT_GE(s.IdealPart.NTAU, 2) << code;
                EXPECT_EQ(s.IdealPart.n[0], 1.0) << code;
                EXPECT_EQ(s.IdealPart.n[1], 0.0) << code;
                // The expected values 1, 0 and 1 belong to the logarithm, the constant and the
                // term linear in tau. Code that shifts the reference state by position depends on
                // this order.
                EXPECT_EQ(s.IdealPart.n[2], 1.0) << code;
            }
        }
    }
    // 2 FE1, 2 FE2, 1 FE4, 15 FEK, 74 FEQ, 9 FES and the 2 further sets of CO2 add up to 105.
    EXPECT_EQ(total, 105);

    // Water's two ideal forms: FEQ with one power and five Planck-Einstein
    // terms (8 entries), FEK with NLOG 1, NTAU 2, NCOSH 1, NSINH 2 (6 entries).
    const HelmholtzCoefficients& water = row("WATER");
    const IdealPartCoefficients& feq = set(water, "FEQ")->IdealPart;
    EXPECT_EQ(feq.NPOLY, 1);
    EXPECT_EQ(feq.NEXP, 5);
    // With the two extra entries required above, this set needs room for 10.
    EXPECT_EQ(idealPartEntries(feq), 8);
    const IdealPartCoefficients& fek = set(water, "FEK")->IdealPart;
    EXPECT_EQ(fek.NLOG, 1);
    EXPECT_EQ(fek.NTAU, 2);
    EXPECT_EQ(fek.NCOSH, 1);
    EXPECT_EQ(fek.NSINH, 2);
    // Here the entries are just the sum of the counts, 1 + 2 + 1 + 2.
    EXPECT_EQ(idealPartEntries(fek), 6);
}

// The two further sets of CO2 reuse the residual parts of FEQ and FES and differ in their
// integration constants. The test keeps the pairs in step: a coefficient changed in one set has to
// be changed in its partner.
TEST(FluidDatabaseLayout, CarbonDioxideSetsAndIntegrationConstants) {
    const HelmholtzCoefficients& co2 = row("CO2");
    const EquationOfStateCoefficients* feq = set(co2, "FEQ");
    const EquationOfStateCoefficients* fes = set(co2, "FES");
    const EquationOfStateCoefficients* reference = set(co2, "VENTALIBREFERENCEPROPERTIES");
    const EquationOfStateCoefficients* technical = set(co2, "VENTALIBTECHNICAL");
    // Fatal, because each of the four pointers is dereferenced below and set() returns null for an
    // unknown code.
    ASSERT_TRUE(feq && fes && reference && technical);
    EXPECT_EQ(fes->CriticalTemperatureCalcBugfixOffset, 0.1808);
    // The technical set shares the residual part of FES but not its offset of the critical
    // temperature.
    EXPECT_EQ(technical->CriticalTemperatureCalcBugfixOffset, 0.0);
    EXPECT_EQ(feq->CriticalTemperatureCalcBugfixOffset, 0.0);
    // Same residual parts as the sets they are built from ...
    auto sameResidual = [](const EquationOfStateCoefficients& a, const EquationOfStateCoefficients& b) {
        // Equal lengths are required before the loops, which use the count of the first set to
        // index the arrays of both. Inside a lambda a fatal check leaves only the lambda, so the
        // second pair is still compared.
        ASSERT_EQ(a.RealPart.N2, b.RealPart.N2);
        ASSERT_EQ(a.CriticalPart.N2, b.CriticalPart.N2);
        for (int i = 0; i < a.RealPart.N2; ++i) EXPECT_EQ(a.RealPart.a[i], b.RealPart.a[i]);
        for (int i = 0; i < a.CriticalPart.N2; ++i) EXPECT_EQ(a.CriticalPart.n[i], b.CriticalPart.n[i]);
        EXPECT_EQ(a.ReducingParameterForDensity, b.ReducingParameterForDensity);
    };
    sameResidual(*reference, *feq);
    sameResidual(*technical, *fes);
    // ... with the published integration constants instead of zeros.
    EXPECT_EQ(feq->IdealPart.a[0], 0.0);
    EXPECT_EQ(feq->IdealPart.a[1], 0.0);
    // These constants move only the zero points of enthalpy and entropy. Pressure, heat capacities
    // and differences between two states are the same as with the partner set.
    EXPECT_EQ(reference->IdealPart.a[0], 8.37304456);
    EXPECT_EQ(reference->IdealPart.a[1], -3.70454304);
    EXPECT_EQ(technical->IdealPart.a[0], 8.37304456);
    EXPECT_EQ(technical->IdealPart.a[1], -3.70454304);
}

// Each fluid falls into one of three groups: 5 with an explicit reference point, 34 with IIR, and
// the rest with NBP.
TEST(FluidDatabaseLayout, ReferenceStatesPointCountsAndPseudoPureFluids) {
    const Names iir = names("CO2 ETHANOL ISOBUTANE N-BUTANE PROPANE PROPYLENE R113 R116 R12 R1233ZDE R1234YF R1234ZEE "
                            "R1234ZEZ R124 R125 R1336MZZ R134A R141B R142B R143A R161 R218 R227EA R23 R245FA R32 "
                            "R365MFC R404APPF R407CPPF R410APPF R507APPF RC318 SES36 SULFURHEXAFLUORIDE");
    ASSERT_EQ(iir.size(), 34u);
    // A reference point in file units: K, kPa, J/mol and J/(mol K). Water's point at 300 K and 1
    // kPa is the one whose SI values the conversion test works out.
    struct Point {
        Vedur::ReferenceStates state;
        double T, p, h, s;
    };
    // Exact comparison with these numbers is intended, since they are stored as literals and not
    // computed.
    const std::map<std::string, Point> points = {
        {"AMMONIA", {Vedur::OTH, 300, 1, 28945.7145, 159.336663374}},
        {"WATER", {Vedur::OTH, 300, 1, 45957.1914944, 164.005224193}},
        {"ARGON", {Vedur::OT0, 298.15, 101.325, 6197, 154.737}},
        {"NITROGEN", {Vedur::OT0, 298.15, 101.325, 8670, 191.5}},
        {"OXYGEN", {Vedur::OT0, 298.15, 101.325, 8680, 205.043}}};
    // Fluids with a saturation table size of their own. The others must store 0, not a default
    // number.
    const std::map<std::string, int> satPoints = {{"ETHANOL", 350},  {"R1234YF", 250},  {"R134A", 250},
                                                  {"R404APPF", 212}, {"R407CPPF", 307}, {"R410APPF", 195},
                                                  {"R507APPF", 152}, {"SES36", 307},    {"WATER", 700}};
    const Names pseudoPure = names("R404APPF R407CPPF R410APPF R507APPF SES36");
    int nbp = 0;
    for (const char* f : allFluids) {
        SCOPED_TRACE(f);
        const HelmholtzCoefficients& c = row(f);
        auto p = points.find(f);
        // A fluid with a point must match it in all five members. For the others the members have
        // to be zero, so that no unused numbers stay behind next to an IIR or NBP setting.
        if (p != points.end()) {
            EXPECT_EQ(c.DefaultReferenceState, p->second.state);
            EXPECT_EQ(c.T_reference, p->second.T);
            EXPECT_EQ(c.p_reference, p->second.p);
            EXPECT_EQ(c.h_reference, p->second.h);
            EXPECT_EQ(c.s_reference, p->second.s);
        } else {
            EXPECT_EQ(c.DefaultReferenceState, iir.count(f) ? Vedur::IIR : Vedur::NBP);
            // Adds 1 for each NBP fluid, since the comparison converts to 0 or 1.
            nbp += c.DefaultReferenceState == Vedur::NBP;
            EXPECT_EQ(c.T_reference, 0.0);
            EXPECT_EQ(c.p_reference, 0.0);
            EXPECT_EQ(c.h_reference, 0.0);
            EXPECT_EQ(c.s_reference, 0.0);
        }
        auto n = satPoints.find(f);
        EXPECT_EQ(c.NumberOfSatTablePoints, n == satPoints.end() ? 0 : n->second);
        EXPECT_EQ(c.PseudoPureFluid, pseudoPure.count(f) == 1);
        EXPECT_STREQ(c.DefaultEOS, std::string(f) == "R125" ? "FE4" : "FEQ");
        // Run-time members are left to the equation of state.
        EXPECT_EQ(c.SelectedEOS, nullptr);
        // Equation-of-state objects convert their own coefficients. A nonzero value here would
        // mean that an SI result had been written into the shared table.
        EXPECT_EQ(c.MolarMass_SI, 0.0);
    }
    // 75 fluids less 5 points less 34 IIR fluids. This catches a fluid that slipped into the wrong
    // group.
    EXPECT_EQ(nbp, 36);
    EXPECT_EQ(row("METHANE").HeatingValue, 890.63);
    // The name is stored separately because it cannot be derived from the row name:
    // SULFURHEXAFLUORIDE is SF6.FLD, and the pseudo-pure blend ends in .PPF instead of .FLD.
    EXPECT_STREQ(row("R404APPF").RefpropName, "R404A.PPF");
    EXPECT_STREQ(row("SULFURHEXAFLUORIDE").RefpropName, "SF6.FLD");
    EXPECT_STREQ(row("R134A").RefpropName, "R134A.FLD");
    EXPECT_STREQ(row("SES36").RefpropName, "");
}

namespace {

// Form code the database lists for a slot of a fluid ("" = none).
std::string expectedAncillary(const std::string& f, const std::string& slot) {
    const Names pseudoPure = names("R404APPF R407CPPF R410APPF R507APPF SES36");
    // Returns the form of the first list that holds the fluid and otherwise the fallback, so the
    // lists name only the exceptions. For the bubble density WATER gives DL2, while TOLUENE is in
    // no list and gives DL1.
    auto pick = [&](const std::vector<std::pair<const char*, const char*>>& lists, const char* rest) {
        for (const auto& [form, list] : lists)
            if (names(list).count(f)) return std::string(form);
        return std::string(rest);
    };
    if (slot == "BubbleDensity")
        return pseudoPure.count(f) ? ""
                                   : pick({{"DL2", "HYDROGENSULFIDE ISOBUTANE R125 WATER"},
                                           {"DL3", "ARGON METHANE"},
                                           {"DL4", "CO2 ETHANE ETHYLENE NITROGEN"},
                                           {"DL6", "SULFURHEXAFLUORIDE"}},
                                          "DL1");
    // The pseudo-pure fluids have neither a bubble nor a dew density equation here. They have a
    // liquid pressure equation instead, which the last line of the function supplies.
    if (slot == "DewDensity")
        return pseudoPure.count(f) ? ""
                                   : pick({{"DV4", "CO2 DIMETHYLETHER ETHYLENE METHANE WATER"},
                                           {"DV5", "ARGON"},
                                           {"DV6", "ETHANE ISOBUTANE NITROGEN SULFURHEXAFLUORIDE"}},
                                          "DV3");
    // This slot is expected for every fluid, the pseudo-pure ones included.
    if (slot == "VaporPressure") return pick({{"PS6", "METHANE NITROGEN SULFURHEXAFLUORIDE WATER"}}, "PS5");
    // The fallback is an empty code here, so a fluid outside the lists is expected to have a null
    // pointer in this slot.
    if (slot == "MeltingPressure")
        return pick({{"ML1", "AMMONIA ARGON CO2 ETHANE ETHYLENE HELIUM HYDROGEN ISOBUTANE ISOPENTANE KRYPTON METHANE "
                             "N-BUTANE NEON NITROGEN PROPANE PROPYLENE SULFURHEXAFLUORIDE XENON"},
                     {"ML2", "OXYGEN"},
                     {"MLP", "PARAHYDROGEN"},
                     {"MLW", "WATER"}},
                    "");
    if (slot == "SublimationPressure")
        return pick({{"SB2", "PARAHYDROGEN SULFURHEXAFLUORIDE WATER"},
                     {"SB3", "ARGON CO2 HYDROGEN KRYPTON METHANE NEON NITROGEN OXYGEN XENON"}},
                    "");
    // Reached for any slot name not handled above, so a new slot needs its own branch before this
    // line or it would be treated as the liquid pressure.
    return pseudoPure.count(f) ? "PL5" : "";  // LiquidPressure
}

}  // namespace

TEST(FluidDatabaseLayout, AncillaryFormCodes) {
    std::map<std::string, int> counts;
    for (const char* f : allFluids) {
        SCOPED_TRACE(f);
        const AncillaryEquations* a = row(f).Ancillaries;
        ASSERT_NE(a, nullptr);
        // The slot table pairs a name with a pointer to member, so one loop covers all the
        // ancillary equations and a slot added to the table is checked as well.
        for (const AncillarySlot& slot : ancillarySlots) {
            std::string want = expectedAncillary(f, slot.name);
            // Counted before the gaps are taken out. The totals at the end therefore describe the
            // database's lists, not the stored records: ML1 counts 18 although AMMONIA,
            // SULFURHEXAFLUORIDE and XENON have no record in that slot.
            ++counts[want];
            const AncillaryCoefficients* got = a->*(slot.slot);
            const std::string key = std::string(f) + "/" + slot.name;
            if (want.empty() || gaps.count(key)) {
                // A gap is checked as strictly as a record. Once data for one are added, its entry
                // in the gap list has to go, or this line fails.
                EXPECT_EQ(got, nullptr) << slot.name;
                continue;
            }
            ASSERT_NE(got, nullptr) << slot.name;
            // A fluid stored in another form is still counted under the listed one: OXYGEN's
            // melting pressure counts as ML2 but its record must say ML1.
            auto other = otherForms.find(key);
            EXPECT_STREQ(got->BaseModel, other == otherForms.end() ? want.c_str() : other->second.c_str());
            if (want != "MLW") {
                // The MLW form is exempt from the check of the coefficient array.
                EXPECT_GT(got->N1, 0) << slot.name;
                EXPECT_NE(got->a, nullptr) << slot.name;
            }
            // Every saturation ancillary is a fit to the equation of state
            // except the published dew- and bubble-point pressures of the blends.
            if (want.compare(0, 1, "D") == 0 || want.compare(0, 2, "PS") == 0) {
                // The first letter D covers the DL and DV forms, and PS the vapor pressure. The
                // melting, sublimation and liquid pressure forms are not required to carry such a
                // model name.
                EXPECT_TRUE(std::strstr(got->ModelName, "(fit)") ||
                            std::strstr(got->ModelName, "pressure of Lemmon (2003)"))
                    << got->ModelName;
            }
        }
    }
    // The numbers of rows the database lists per form.
    EXPECT_EQ(counts["DL1"], 59);
    // 75 fluids less 5 pseudo-pure ones less the 10 in the DV4, DV5 and DV6 lists. In the same way
    // DL1 is 75 - 5 - 11 and PS5 is 75 - 4.
    EXPECT_EQ(counts["DV3"], 60);
    EXPECT_EQ(counts["PS5"], 71);
    EXPECT_EQ(counts["PL5"], 5);
    EXPECT_EQ(counts["ML1"], 18);
    EXPECT_EQ(counts["SB3"], 9);
}

namespace {

// What is expected of a fluid's record for extended corresponding states: the reference fluid, the
// code of its critical enhancement and the value of LJ_flag.
struct EcsLayout {
    std::string reference, enhancement;
    int ljFlag;
};

// Builds the table group by group and then corrects single entries. The order matters, because
// each call of add replaces the whole entry of a fluid.
std::map<std::string, EcsLayout> expectedEcs() {
    std::map<std::string, EcsLayout> out;
    auto add = [&](const char* reference, const char* code, const char* list) {
        // Assignment through the index operator means that a fluid named in two calls keeps the
        // later values. The size of 67 checked by the test catches an entry that is left out or
        // fused with its neighbour.
        for (const std::string& f : names(list)) out[f] = {reference, code, 1};
    };
    add("PROPANE", "NUL", "1-BUTENE ETHANOL M-XYLENE NEOPENTANE");
    add("PROPANE", "TK3",
        "ACETONE CYCLOPENTANE DIMETHYLETHER METHYLLINOLEATE METHYLOLEATE METHYLPALMITATE METHYLSTEARATE PROPYLENE "
        "R124 R141B R227EA R245FA R32 SULFURHEXAFLUORIDE TOLUENE");
    // "TK6" (a critical model the library does not have) is replaced by "TK3"
    // with the published parameters where the fluid needs its ECS record.
    add("PROPANE", "TK6", "R125");
    add("PROPANE", "TK3", "R142B R218 RC318 ETHYLBENZENE");
    add("R134A", "NUL", "AMMONIA CO2 HEAVYWATER HYDROGENSULFIDE PROPANE R113 R12 R134A R143A R23 WATER");
    add("R134A", "TK3", "DIMETHYLCARBONATE R116 R1234YF R1234ZEE R1234ZEZ R365MFC R1233ZDE");
    add("R134A", "TK3", "R1336MZZ");
    add("NITROGEN", "NUL",
        "ARGON DEUTERIUM ETHANE ETHYLENE HELIUM HYDROGEN ISOBUTANE ISOPENTANE KRYPTON N-BUTANE N-NONANE NEON NITROGEN "
        "NITROUSOXIDE OXYGEN PARAHYDROGEN XENON");
    add("NITROGEN", "TK3", "METHANE MM R161");
    add("NITROGEN", "TK6", "N-DODECANE");
    // Published shape factors come with the reference fluid they were fitted
    // for, which the records name.
    add("NITROGEN", "NUL", "D4");
    add("NITROGEN", "TK3", "D5 MD4M");
    // Only the reference fluid is replaced, and the enhancement code set above stays:
    // DIMETHYLCARBONATE ends up with PROPANE and TK3. These lines must follow the calls of add.
    // For a fluid not yet in the map they would create an entry with an empty code.
    for (const char* f : {"DIMETHYLCARBONATE", "R116"}) out[f].reference = "PROPANE";
    for (const char* f : {"HYDROGENSULFIDE", "ISOPENTANE"}) out[f].reference = "PROPANE";
    return out;
}

// A record counts as present only if the pointer is set and its BaseModel is set too. BaseModel is
// a string in some records and a numeric code in others, and in both cases zero means none.
template <class R>
bool has(const R* r) {
    return r && r->BaseModel;
}

}  // namespace

// The lists give the models as the database lists them, and the gap list then removes those
// without published data. Presence is compared as true or false in both directions, so an
// unexpected record fails just like an absent one.
TEST(FluidDatabaseLayout, TransportRecords) {
    // Fluids with no transport structure at all, as opposed to one with empty slots.
    const Names none = names("SES36");
    const Names viscosity = names(
        "AMMONIA ARGON CO2 CYCLOPENTANE DIMETHYLETHER ETHANE ETHANOL HEAVYWATER HELIUM HYDROGEN HYDROGENSULFIDE ISOBUTANE "
        "M-XYLENE METHANE N-BUTANE N-DODECANE N-NONANE NITROGEN O-XYLENE OXYGEN P-XYLENE PARAHYDROGEN PROPANE R113 R116 "
        "R125 R134A R23 R404APPF R407CPPF R410APPF R507APPF SULFURHEXAFLUORIDE TOLUENE");
    // Dilute-gas viscosities that are power series in temperature (no
    // collision integral).
    const Names powerSeries = names("ETHANE METHANE R404APPF R407CPPF R410APPF R507APPF SULFURHEXAFLUORIDE");
    // Conductivity models without a critical enhancement.
    const Names noCriticalTerm = names("HELIUM R23 R404APPF R407CPPF R410APPF R507APPF");
    const Names conductivity = names(
        "AMMONIA ARGON CO2 CYCLOPENTANE DEUTERIUM ETHANE ETHANOL ETHYLBENZENE HEAVYWATER HELIUM HYDROGEN "
        "HYDROGENSULFIDE ISOBUTANE "
        "ISOPENTANE M-XYLENE METHANE METHYLLINOLEATE METHYLOLEATE METHYLPALMITATE METHYLSTEARATE N-BUTANE N-DODECANE "
        "N-NONANE NITROGEN O-XYLENE OXYGEN P-XYLENE PARAHYDROGEN PROPANE R113 R116 R1233ZDE R1234YF R1234ZEE R125 "
        "R134A R23 R245FA R32 R404APPF R407CPPF R410APPF R507APPF SULFURHEXAFLUORIDE TOLUENE");
    const Names enhancement = names(
        "ACETONE ARGON CO2 CYCLOPENTANE D4 D5 DEUTERIUM DIMETHYLCARBONATE DIMETHYLETHER ETHANE ETHANOL ETHYLENE "
        "HYDROGEN HYDROGENSULFIDE ISOBUTANE ISOPENTANE MD4M METHANE METHYLLINOLEATE METHYLOLEATE METHYLPALMITATE "
        "METHYLSTEARATE MM N-BUTANE N-DODECANE N-NONANE NITROGEN OXYGEN PARAHYDROGEN PROPANE PROPYLENE R113 R116 "
        "R1233ZDE R1234YF R1234ZEE R1234ZEZ R124 R125 R134A R141B R161 R227EA R245FA R32 R365MFC SULFURHEXAFLUORIDE "
        "TOLUENE WATER ETHYLBENZENE HEAVYWATER M-XYLENE O-XYLENE P-XYLENE R142B R218 RC318 R1336MZZ");
    const Names surfaceTension =
        allBut(names("CYCLOPENTANE D4 D5 DIMETHYLCARBONATE ETHYLBENZENE MD4M METHYLLINOLEATE METHYLOLEATE "
                     "METHYLPALMITATE METHYLSTEARATE MM NEOPENTANE O-XYLENE P-XYLENE SES36 R1336MZZ"));
    const std::map<std::string, EcsLayout> ecs = expectedEcs();
    // The sizes refer to the full lists, before the gaps are removed: of the 34 viscosities, R113
    // and R116 have no record, so 32 are stored.
    ASSERT_EQ(viscosity.size(), 34u);
    ASSERT_EQ(conductivity.size(), 45u);
    ASSERT_EQ(enhancement.size(), 58u);
    ASSERT_EQ(ecs.size(), 67u);
    ASSERT_EQ(surfaceTension.size(), 59u);

    for (const char* name : allFluids) {
        const std::string f = name;
        SCOPED_TRACE(f);
        const TransportPropertiesCoefficients* t = row(f).TransportProperties;
        // The pointer must be null here, so the loop goes on to the next fluid before anything is
        // read through it.
        if (none.count(f)) {
            EXPECT_EQ(t, nullptr);
            continue;
        }
        ASSERT_NE(t, nullptr);
        // Combines list and gap list for one slot. The slot name has to be spelt as in the gap
        // keys, for example "R116/Viscosity"; with any other spelling the gap would not be found.
        auto listed = [&](const Names& list, const char* slot) {
            return list.count(f) && !gaps.count(f + "/" + slot);
        };
        EXPECT_EQ(has(t->Viscosity), listed(viscosity, "Viscosity"));
        // The reduced cross section belongs to the viscosity and uses the same list; the gap list
        // names both slots for R113 and R116.
        EXPECT_EQ(has(t->ViscosityReducedCrossSection), listed(viscosity, "ViscosityReducedCrossSection"));
        if (has(t->Viscosity)) {
            EXPECT_EQ(t->Viscosity->BaseModel, VISCOSITY_VS1);
            // Viscosity records without a collision integral say "NUL", yet their cross-section
            // record is still expected to carry the code CI1.
            EXPECT_STREQ(t->Viscosity->ECM, powerSeries.count(f) ? "NUL" : "CI1");
            EXPECT_STREQ(t->Viscosity->CriticalEnhancement, "NUL");
            EXPECT_STREQ(t->ViscosityReducedCrossSection->BaseModel, "CI1");
        }
        EXPECT_EQ(has(t->ThermalConductivity), listed(conductivity, "ThermalConductivity"));
        if (has(t->ThermalConductivity)) {
            EXPECT_EQ(t->ThermalConductivity->BaseModel, CONDUCTIVITY_TC1);
            // AMMONIA has a critical term of its own kind. Neither it nor the fluids expected to
            // say "NUL" are in the enhancement list, so a separate TK3 record is not expected for
            // them.
            EXPECT_STREQ(t->ThermalConductivity->CriticalEnhancement,
                         f == "AMMONIA" ? "NH3" : noCriticalTerm.count(f) ? "NUL" : "TK3");
        }
        // This list is longer than the conductivity list: ACETONE, for example, has an enhancement
        // record but no conductivity equation.
        EXPECT_EQ(has(t->CriticalEnhancement), listed(enhancement, "CriticalEnhancement"));
        if (has(t->CriticalEnhancement)) {
            EXPECT_STREQ(t->CriticalEnhancement->BaseModel, "TK3");
        }
        EXPECT_EQ(has(t->SurfaceTension), listed(surfaceTension, "SurfaceTension"));
        if (has(t->SurfaceTension)) {
            EXPECT_STREQ(t->SurfaceTension->BaseModel, "ST1");
        }

        auto e = ecs.find(f);
        // Fatal in both directions, so the record can be read below whenever the map has an entry.
        ASSERT_EQ(has(t->ExtendedCorrespondingStates), e != ecs.end());
        if (e != ecs.end()) {
            const ExtendedCorrespondingStatesCoefficients& r = *t->ExtendedCorrespondingStates;
            EXPECT_STREQ(r.BaseModel, "ECS");
            // The reference fluid is evaluated with its FEQ set. PROPANE, R134A and NITROGEN all
            // have one; a reference fluid such as R125 would not.
            EXPECT_STREQ(r.eosModel, "FEQ");
            EXPECT_STREQ(r.mediumName, e->second.reference.c_str());
            EXPECT_STREQ(r.CriticalEnhancement, e->second.enhancement.c_str());
            EXPECT_EQ(r.LJ_flag, e->second.ljFlag);
            EXPECT_EQ(r.etaModel, VISCOSITY_VS1);
            EXPECT_EQ(r.tcxModel, CONDUCTIVITY_TC1);
            // Rough limits that only rule out zeros and negative markers; the values themselves
            // are compared with the coefficient files in another test.
            EXPECT_GT(r.LJ_sigma, 0.1);
            EXPECT_GT(r.LJ_epskappa, 1.0);
            EXPECT_GT(r.N_psi, 0);
            // Every reference fluid is a row of the table.
            EXPECT_NE(findHelmholtzDatabaseRow(r.mediumName), nullptr);
        }
    }
}

// Surface tension of water at 300 K from the stored correlation (Mulero et al.
// 2012) against the IAPWS release on the surface tension of ordinary water
// substance, 71.69 mN/m; the two correlations agree within 0.2 %.
TEST(FluidDatabaseLayout, WaterSurfaceTensionAt300K) {
    const SurfaceTensionCoefficients& st = *row("WATER").TransportProperties->SurfaceTension;
    double sigma = 0;
    // Each term is a_i (1 - T/T_red)^p_i in N/m. The temperature has to stay below the reducing
    // temperature, because a negative base with a fractional exponent gives NaN.
    for (int i = 0; i < st.N1; ++i) sigma += st.a[i] * std::pow(1 - 300.0 / st.ReducingParameterForTemperature, st.p[i]);
    // 71.69 mN/m is 0.07169 N/m, and 0.2 % of it is about 0.00014, which sets the tolerance.
    EXPECT_NEAR(sigma, 0.07169, 0.00015);
}

// ---------------------------------------------------------- critical points

namespace {

// The critical point of the fluid's default set computed by the equation of
// state: (dp/drho)_T = (d2p/drho2)_T = 0 by Newton's method from the stored
// point, the second derivative and the Jacobian by central differences. In
// K, kPa and mol/L.
bool criticalPointFromEquationOfState(const HelmholtzCoefficients& row, double& T, double& p, double& rho) {
    // The callback structure is reset before its address is handed to the constructor, so the
    // object never sees uninitialised members.
    CallbackFunctions cb;
    resetCallbackFunctions(&cb);
    HelmholtzEquationOfState eos(row.fluidName, "", false, 150, &cb);
    if (!eos.valid()) return false;
    // In kg/mol, so a density in mol/L times 1000 M gives kg/m3, and dividing by the same factor
    // leads back.
    const double M = eos.coefficients.MolarMass_SI;
    // Asks getState for (dp/drho)_T alone, its last output. The value starts at zero, so a
    // rejected state gives 0.
    auto dpdd = [&](double d, double t) {
        double v = 0;
        eos.getState(d, t, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &v);
        return v;
    };
    auto residual = [&](double d, double t, double& f1, double& f2) {
        // The step of 1e-4 is much wider than the Jacobian's steps below. Near the critical point
        // dp/drho is close to zero, and a narrow difference would consist mostly of rounding
        // error.
        const double h = 1e-4 * d;
        f1 = dpdd(d, t);
        f2 = (dpdd(d + h, t) - dpdd(d - h, t)) / (2 * h);
    };
    // For water this is 17.8737279944 mol/L times 18.015268 g/mol, about 322 kg/m3. Starting from
    // the stored point makes the search a check of that point, not a search from scratch.
    double t = row.CriticalTemperatureCalc, d = row.CriticalDensityCalc * M * 1000;
    // Using up all the steps is not reported as a failure; the last point is returned and the
    // caller's tolerances judge it.
    for (int i = 0; i < 60; ++i) {
        double f1, f2, a1, a2, b1, b2;
        residual(d, t, f1, f2);
        // The Jacobian is taken from one step in T and one in density. Its accuracy affects how
        // fast the iteration converges, not where it ends, since that is set by f1 and f2 alone.
        const double ht = 1e-6 * t, hd = 1e-6 * d;
        residual(d, t + ht, a1, a2);
        residual(d + hd, t, b1, b2);
        // Rows are the two conditions, columns are temperature and density: j12 is the change of
        // f1 with density.
        const double j11 = (a1 - f1) / ht, j12 = (b1 - f1) / hd, j21 = (a2 - f2) / ht, j22 = (b2 - f2) / hd;
        const double det = j11 * j22 - j12 * j21;
        // A singular or non-finite Jacobian would give useless steps, so the search ends with
        // false and leaves the outputs unset.
        if (det == 0 || !std::isfinite(det)) return false;
        // Cramer's rule for the 2 by 2 system; the steps are subtracted as in Newton's method.
        const double dt = (f1 * j22 - f2 * j12) / det, dd = (j11 * f2 - j21 * f1) / det;
        t -= dt;
        d -= dd;
        // Tested after the update, so the last step is already included. The density limit is
        // looser because the flat isotherm determines the density less sharply.
        if (std::fabs(dt) < 1e-11 * t && std::fabs(dd) < 1e-9 * d) break;
    }
    double pressure = 0;
    // The pressure is not an unknown of the search; it is evaluated once at the point found.
    eos.getState(d, t, &pressure, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    T = t;
    p = pressure / 1000;
    rho = d / (M * 1000);
    // Also rejects an iteration that ran off to infinity or NaN without a singular Jacobian.
    return std::isfinite(T) && std::isfinite(p) && std::isfinite(rho);
}

// The tolerance of T is a member because not all sources give equally many digits: AMMONIA's
// 405.5002 K is uncertain by half a unit in its last place, a relative 1.2e-7, so it gets 2e-7
// instead of 1e-9.
struct CriticalPoint {
    const char* fluid;
    double T, p, rho;  // K, kPa, mol/L; NaN: no independent value
    double toleranceT = 1e-9;
};

// NaN marks a value without an independent source, as for the pseudo-pure blends. It cannot be
// mistaken for a number, and the comparison below skips it.
const double none = std::numeric_limits<double>::quiet_NaN();

// Independent critical points of the default sets: from the saturation
// expansions of the CoolProp fluid files (computed with the same reference
// equations by another implementation; the pressure is the expansion's value
// at its critical temperature), R125 from the numerical cross-check of the
// FE4 set, AMMONIA's temperature from the cross-check of the data notes
// (405.5002 K for the Tillner-Roth, Harms-Watzenberg and Baehr equation).
const CriticalPoint criticalPoints[] = {
    {"1-BUTENE", 419.29017967227, 4005.72373132, 4.24006037862},
    {"ACETONE", 508.10000903115, 4692.41655617, 4.69988763724},
    {"AMMONIA", 405.5002, none, none, 2e-7},
    {"ARGON", 150.68700000001, 4863.00054488, 13.4074296586},
    {"CARBONYLSULFIDE", 378.77026970574, 6368.79994003, 7.40984875956},
    {"CO2", 304.12820000298, 7377.29837345, 10.6249055872},
    {"CYCLOPENTANE", 511.72006725686, 4582.76558603, 3.92001932485},
    {"D4", 586.50000353182, 1347.21543168, 1.04359658549},
    {"D5", 618.29999150477, 1077.68764427, 0.810059409578},
    {"DEUTERIUM", 38.339999065746, 1679.55026494, 17.2300001896},
    {"DIMETHYLCARBONATE", 557.00000001857, 4908.75494066, 4.00004412379},
    {"DIMETHYLETHER", 400.37799991219, 5336.66480697, 5.94000017730},
    {"ETHANE", 305.32200000002, 4872.19997778, 6.85688668500},
    {"ETHANOL", 514.70928488130, 6267.91458270, 5.93068634898},
    {"ETHYLBENZENE", 617.11999979492, 3622.44212814, 2.74101595859},
    {"ETHYLENE", 282.35000000000, 5041.69217475, 7.63676598078},
    {"HEAVYWATER", 643.84699998314, 21661.8309982, 17.7755337208},
    {"HELIUM", 5.1953000136360, 228.322789215, 17.3849229050},
    {"HYDROGEN", 33.144332688311, 1296.35760606, 15.5018833535},
    {"HYDROGENSULFIDE", 373.10087471319, 8998.87158708, 10.1880864235},
    {"ISOBUTANE", 407.81000000000, 3629.00001665, 3.87975678828},
    {"ISOPENTANE", 460.34979471145, 3378.21722418, 3.27098354399},
    {"KRYPTON", 209.47955179736, 5525.43247700, 10.8474437708},
    {"M-XYLENE", 616.89000036027, 3534.59907822, 2.66496079979},
    {"MD4M", 653.19999942759, 828.558715138, 0.570000226257},
    {"METHANE", 190.56400265129, 4599.20047428, 10.1391376549},
    {"METHYLLINOLEATE", 799.00019453924, 1340.82088246, 0.808398599878},
    {"METHYLOLEATE", 782.00013320548, 1246.00077774, 0.812849810203},
    {"METHYLPALMITATE", 755.00010613808, 1349.95789031, 0.897000004198},
    {"METHYLSTEARATE", 774.99998597003, 1238.99905593, 0.794299930050},
    {"MM", 518.70012528231, 1931.13443717, 1.65300146132},
    {"N-BUTANE", 425.12500000001, 3796.00001742, 3.92276961299},
    {"N-DODECANE", 658.10002685820, 1817.56954990, 1.33034932020},
    {"N-NONANE", 594.54781321192, 2281.91103144, 1.81013495117},
    {"NEON", 44.399999704987, 2661.63070628, 24.0999900898},
    {"NEOPENTANE", 433.73959183134, 3196.29745928, 3.26996003662},
    {"NITROGEN", 126.19199999959, 3395.80044465, 11.1839014637},
    {"NITROUSOXIDE", 309.52067823146, 7244.81670161, 10.2909035012},
    {"O-XYLENE", 630.25900306440, 3737.45975664, 2.68449918246},
    {"OXYGEN", 154.59938983529, 5046.41052119, 13.3421893555},
    {"P-XYLENE", 616.16800194195, 3531.52105225, 2.69391640024},
    {"PARAHYDROGEN", 32.937855068915, 1285.77617853, 15.5343750688},
    {"PROPANE", 369.89000895096, 4251.16532801, 5.00000062346},
    {"PROPYLENE", 364.21100259135, 4554.99301841, 5.45698241174},
    {"R113", 487.21000001666, 3392.26633114, 2.98865910127},
    {"R116", 293.02979278270, 3047.66018627, 4.44403336537},
    {"R12", 385.11999976813, 4136.16562844, 4.67278126045},
    {"R1233ZDE", 438.86000000004, 3582.75288965, 3.70400000002},
    {"R1234YF", 367.84999999995, 3384.37369557, 4.17999999999},
    {"R1234ZEE", 382.51300260465, 3634.87052106, 4.28975731843},
    {"R1234ZEZ", 423.27037839542, 3530.64263073, 3.99998244799},
    {"R124", 395.42796077320, 3624.48251094, 4.09810039257},
    {"R125", 339.165011638, 3617.47896571, 4.73248552762},
    {"R1336MZZ", 444.49999102534, 2903.71046987, 3.04452876087},
    {"R134A", 374.21196658495, 4059.27637379, 5.01749562178},
    {"R141B", 477.50002770597, 4211.65206851, 3.92107598364},
    {"R142B", 410.26023265210, 4054.78342013, 4.43806818358},
    {"R143A", 345.85700086786, 3761.81827139, 5.12845428418},
    {"R161", 375.24999890354, 5009.98339416, 6.28285772003},
    {"R218", 345.01996901446, 2640.20595617, 3.33995724233},
    {"R227EA", 374.90010344525, 2925.24866568, 3.49497682555},
    {"R23", 299.29304897167, 4831.74510500, 7.51997353948},
    {"R245FA", 427.00998969559, 3650.99502413, 3.87387285302},
    {"R32", 351.25500044943, 5782.64509395, 8.15008399947},
    {"R365MFC", 460.00317167518, 3266.39189612, 3.19942077590},
    {"R404APPF", none, none, none},
    {"R407CPPF", none, none, none},
    {"R410APPF", none, none, none},
    {"R507APPF", none, none, none},
    {"RC318", 388.37102244270, 2777.53070086, 3.09952561236},
    {"SES36", none, none, none},
    {"SULFURHEXAFLUORIDE", 318.72319999999, 3754.98299982, 5.08231741113},
    {"TOLUENE", 591.74907893629, 4126.34694860, 3.16899578235},
    {"WATER", 647.09600000000, 22064.0000000, 17.8737279444},
    {"XENON", 289.73256833071, 5841.91364036, 8.40018508576},
};

// Compares the ratio with 1, so one tolerance suits K, kPa and mol/L alike; the expected value
// must not be zero. A NaN as the actual value still fails, because no comparison with NaN holds.
void expectRelative(double expected, double actual, double tolerance, const char* what) {
    if (std::isnan(expected)) return;
    EXPECT_NEAR(actual / expected, 1.0, tolerance) << what << ": " << actual << " against " << expected;
}

}  // namespace

// Three checks for each fluid: the stored point against independent values, the stored point
// against the solution of the library's own equation of state, and the reducing temperature of the
// default set against the stored one.
TEST(FluidDatabaseCriticalPoints, StoredValuesAreTheCriticalPointsOfTheDefaultSets) {
    ASSERT_EQ(sizeof criticalPoints / sizeof criticalPoints[0], 75u);
    for (const CriticalPoint& cp : criticalPoints) {
        SCOPED_TRACE(cp.fluid);
        const HelmholtzCoefficients& c = row(cp.fluid);
        // The density of a critical point is far less sharply determined than
        // its temperature and pressure.
        expectRelative(cp.T, c.CriticalTemperatureCalc, cp.toleranceT, "T");
        // Tighter than the comparison of densities by a factor of 1000. At the critical point the
        // isotherm is flat, so even a noticeable error in density hardly moves the pressure.
        expectRelative(cp.p, c.CriticalPressureCalc, 1e-8, "p");
        expectRelative(cp.rho, c.CriticalDensityCalc, 1e-5, "rho");
        double T = 0, p = 0, rho = 0;
        // Fatal, because the three values stay zero when the equation of state is not valid or the
        // Jacobian is singular.
        ASSERT_TRUE(criticalPointFromEquationOfState(c, T, p, rho));
        // Wider tolerances than for the independent values, since this point comes from numerical
        // differences of dp/drho.
        expectRelative(c.CriticalTemperatureCalc, T, 1e-7, "T from the equation of state");
        expectRelative(c.CriticalPressureCalc, p, 1e-6, "p from the equation of state");
        expectRelative(c.CriticalDensityCalc, rho, 1e-4, "rho from the equation of state");
        // The default set is reduced near its own critical point (the
        // pseudo-pure blends' reducing temperatures lie up to 1 % off it).
        const EquationOfStateCoefficients* s = set(c, c.DefaultEOS);
        // The default code must name one of the fluid's own sets; the next line reads through the
        // pointer.
        ASSERT_NE(s, nullptr);
        expectRelative(s->ReducingParameterForTemperature, c.CriticalTemperatureCalc, 1e-2, "T against T_red");
    }
}

// ------------------------------------------------------------- object names

TEST(FluidDatabaseObjects, RowMembersAreTheNamedObjects) {
    // Compares addresses, not values: the row has to point at the very objects that carry the
    // public names, so that code using a name directly and code going through the table see the
    // same data.
    const HelmholtzCoefficients& r134a = row("R134A");
    EXPECT_EQ(r134a.EOSArray, Vedur_HelmholtzData_R134A_EOSArray);
    // The array is in the sorted order of the set codes, FE2 before FEQ.
    EXPECT_EQ(r134a.EOSArray[0], &Vedur_HelmholtzData_R134A_EOS_FE2);
    EXPECT_EQ(r134a.EOSArray[1], &Vedur_HelmholtzData_R134A_EOS_FEQ);
    const EquationOfStateCoefficients& feq = Vedur_HelmholtzData_R134A_EOS_FEQ;
    EXPECT_EQ(feq.IdealPart.a, Vedur_HelmholtzData_R134A_EOS_FEQ_IdealPart_a);
    EXPECT_EQ(feq.IdealPart.n, Vedur_HelmholtzData_R134A_EOS_FEQ_IdealPart_n);
    EXPECT_EQ(feq.RealPart.a, Vedur_HelmholtzData_R134A_EOS_FEQ_RealPart_a);
    EXPECT_EQ(feq.RealPart.t, Vedur_HelmholtzData_R134A_EOS_FEQ_RealPart_t);
    EXPECT_EQ(feq.RealPart.d, Vedur_HelmholtzData_R134A_EOS_FEQ_RealPart_d);
    EXPECT_EQ(feq.RealPart.e, Vedur_HelmholtzData_R134A_EOS_FEQ_RealPart_e);
    // The array length must equal the number of terms. A larger N2 would make a loop over the
    // terms read past the end, and a smaller one would drop terms unnoticed.
    EXPECT_EQ(sizeof Vedur_HelmholtzData_R134A_EOS_FEQ_RealPart_a / sizeof(double), size_t(feq.RealPart.N2));
    // A set without critical terms has no arrays for them.
    EXPECT_EQ(feq.CriticalPart.N2, 0);
    // A count of zero goes with a null pointer, so loops have to be bounded by N2 and must not
    // test or read the array first.
    EXPECT_EQ(feq.CriticalPart.n, nullptr);
    EXPECT_EQ(r134a.Ancillaries, &Vedur_HelmholtzData_R134A_Ancillaries);
    EXPECT_EQ(r134a.Ancillaries->BubbleDensity, &Vedur_HelmholtzData_R134A_Ancillaries_BubbleDensity);
    EXPECT_EQ(r134a.Ancillaries->BubbleDensity->a, Vedur_HelmholtzData_R134A_Ancillaries_BubbleDensity_a);
    EXPECT_EQ(r134a.Ancillaries->VaporPressure->p, Vedur_HelmholtzData_R134A_Ancillaries_VaporPressure_p);
    // An equation the fluid does not have is a null pointer, not an empty record.
    EXPECT_EQ(r134a.Ancillaries->MeltingPressure, nullptr);
    const TransportPropertiesCoefficients* t = r134a.TransportProperties;
    EXPECT_EQ(t, &Vedur_HelmholtzData_R134A_TransportProperties);
    EXPECT_EQ(t->Viscosity, &Vedur_HelmholtzData_R134A_TransportProperties_Viscosity);
    EXPECT_EQ(t->Viscosity->c_d, Vedur_HelmholtzData_R134A_TransportProperties_Viscosity_c_d);
    EXPECT_EQ(t->Viscosity->c_cp, Vedur_HelmholtzData_R134A_TransportProperties_Viscosity_c_cp);
    EXPECT_EQ(t->ThermalConductivity, &Vedur_HelmholtzData_R134A_TransportProperties_ThermalConductivity);
    EXPECT_EQ(t->ThermalConductivity->et_bn, Vedur_HelmholtzData_R134A_TransportProperties_ThermalConductivity_et_bn);
    EXPECT_EQ(t->ViscosityReducedCrossSection,
              &Vedur_HelmholtzData_R134A_TransportProperties_ViscosityReducedCrossSection);
    EXPECT_EQ(t->ViscosityReducedCrossSection->c,
              Vedur_HelmholtzData_R134A_TransportProperties_ViscosityReducedCrossSection_c);
    EXPECT_EQ(t->CriticalEnhancement, &Vedur_HelmholtzData_R134A_TransportProperties_CriticalEnhancement);
    EXPECT_EQ(t->ExtendedCorrespondingStates,
              &Vedur_HelmholtzData_R134A_TransportProperties_ExtendedCorrespondingStates);
    EXPECT_EQ(t->ExtendedCorrespondingStates->e_Tr_chi,
              Vedur_HelmholtzData_R134A_TransportProperties_ExtendedCorrespondingStates_e_Tr_chi);
    EXPECT_EQ(t->SurfaceTension, &Vedur_HelmholtzData_R134A_TransportProperties_SurfaceTension);
    EXPECT_EQ(t->SurfaceTension->a, Vedur_HelmholtzData_R134A_TransportProperties_SurfaceTension_a);

    // "-" becomes "_" in the names.
    EXPECT_EQ(row("1-BUTENE").EOSArray[0], &Vedur_HelmholtzData_1_BUTENE_EOS_FEQ);
    // Element 0 is FEK here, because this fluid has both FEK and FEQ and FEK sorts first; 1-BUTENE
    // has FEQ alone.
    EXPECT_EQ(row("N-BUTANE").EOSArray[0], &Vedur_HelmholtzData_N_BUTANE_EOS_FEK);
    EXPECT_EQ(row("M-XYLENE").Ancillaries, &Vedur_HelmholtzData_M_XYLENE_Ancillaries);
    // Critical-part arrays, and CO2's further sets.
    const EquationOfStateCoefficients& co2 = Vedur_HelmholtzData_CO2_EOS_FEQ;
    // Unlike R134A, CO2 has critical terms in its FEQ set, so these arrays exist and can be
    // checked by name.
    EXPECT_EQ(co2.CriticalPart.n, Vedur_HelmholtzData_CO2_EOS_FEQ_CriticalPart_n);
    EXPECT_EQ(co2.CriticalPart.Alpha, Vedur_HelmholtzData_CO2_EOS_FEQ_CriticalPart_Alpha);
    EXPECT_EQ(co2.CriticalPart.D, Vedur_HelmholtzData_CO2_EOS_FEQ_CriticalPart_D);
    EXPECT_EQ(co2.CriticalPart.Eta, Vedur_HelmholtzData_CO2_EOS_FEQ_CriticalPart_Eta);
    // Indices 3 and 4 follow from the sorted order FEK, FEQ, FES and then the two longer names. A
    // further CO2 set with an earlier code would shift them.
    EXPECT_EQ(row("CO2").EOSArray[3], &Vedur_HelmholtzData_CO2_EOS_VENTALIBREFERENCEPROPERTIES);
    EXPECT_EQ(row("CO2").EOSArray[4], &Vedur_HelmholtzData_CO2_EOS_VENTALIBTECHNICAL);
    EXPECT_EQ(row("WATER").Ancillaries->MeltingPressure, &Vedur_HelmholtzData_WATER_Ancillaries_MeltingPressure);
    EXPECT_EQ(row("SES36").TransportProperties, nullptr);
}

}  // namespace test_fluid_database
