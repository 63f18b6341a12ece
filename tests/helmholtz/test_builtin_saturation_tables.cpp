#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FluidTesting.h"
#include "framework/RefrigerantProperties.h"
#include "helmholtz/HelmholtzSplineInterpolationForSaturationProperties.h"
#include "helmholtz/SaturationTables.h"
#include "saturation_tables/BuiltInSaturationTable.h"
#include "support/MessageCapture.h"

namespace test_builtin_saturation_tables {

using namespace Vedur;
using namespace Vedur::Helmholtz;
using sample::noCallbacks;
using sample::relative;
using zelmo_test::MessageCapture;

namespace {

// A table of the fluid linked to its built-in data, over a fresh equation
// of state (no reference state yet).
struct Linked {
    CallbackFunctions cb = noCallbacks();
    HelmholtzEquationOfStateVLE eos;
    HelmholtzSplineInterpolationForSaturationProperties table;
    explicit Linked(const std::string& name) : eos(name, "", false, 150, &cb), table(&eos, nullptr) {
        table.LinkSaturationData(name);
        table.PrepareSaturationSplines();
    }
    std::vector<double> rows() const {
        return std::vector<double>(table.ArraySaturation,
                                   table.ArraySaturation + 21 * static_cast<size_t>(table.DimArraySaturation));
    }
    double h(double d, double T) const {
        double v = 0;
        eos.getState(d, T, nullptr, &v, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        return v;
    }
    double s(double d, double T) const {
        double v = 0;
        eos.getState(d, T, nullptr, nullptr, &v, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        return v;
    }
};

struct Bound {
    const char* name;
    int N, last, cricondenbar, cricondentherm, triplePoint;
};
const Bound bound[] = {
    {"CO2", 181, 180, 180, 180, 31},      {"ETHANOL", 381, 380, 380, 380, 31},  {"R134A", 281, 280, 280, 280, 31},
    {"R1234YF", 281, 280, 280, 280, 31},  {"R404APPF", 242, 241, 241, 241, 30}, {"R407CPPF", 338, 337, 331, 334, 30},
    {"R410APPF", 225, 224, 224, 224, 30}, {"R507APPF", 182, 181, 181, 181, 30}, {"WATER", 731, 730, 730, 730, 31},
};

// The check's lines other than its headings, without the size of each
// deviation (its last digits follow the rounding of the reference step).
std::vector<std::string> deviationLines(const MessageCapture& capture) {
    std::vector<std::string> lines;
    for (std::string t : capture.texts()) {
        if (t.rfind("Checking", 0) == 0) continue;
        const size_t open = t.find("(="), close = t.find(')');
        if (open != std::string::npos && close != std::string::npos) t.erase(open, close - open + 1);
        lines.push_back(t);
    }
    return lines;
}

}  // namespace

TEST(BuiltInSaturationTables, LinkedTablesHaveTheirBoundDimensions) {
    for (const Bound& b : bound) {
        Linked linked(b.name);
        const HelmholtzSplineInterpolationForSaturationProperties& t = linked.table;
        EXPECT_EQ(t.DimArraySaturation, b.N) << b.name;
        EXPECT_EQ(t.IndexOfLastEntry, b.last) << b.name;
        EXPECT_EQ(t.IndexOfCricondenbar, b.cricondenbar) << b.name;
        EXPECT_EQ(t.IndexOfCricondentherm, b.cricondentherm) << b.name;
        EXPECT_EQ(t.IndexOfTriplePoint, b.triplePoint) << b.name;
        EXPECT_TRUE(t.splinesReady()) << b.name;
        // The two top states are the bubble sides of their columns.
        StatePointData column;
        t.SetSaturationProperties(b.cricondenbar, &column, nullptr);
        EXPECT_EQ(t.CricondenbarState.p, column.p) << b.name;
        EXPECT_EQ(t.CricondenbarState.h, column.h) << b.name;
        t.SetSaturationProperties(b.cricondentherm, &column, nullptr);
        EXPECT_EQ(t.CricondenthermState.T, column.T) << b.name;
        EXPECT_EQ(t.CricondenthermState.d, column.d) << b.name;
        // The lowest temperature sits at the triple-point column.
        EXPECT_EQ(t.at(0, b.triplePoint), t.LowestTemperature) << b.name;
        EXPECT_EQ(t.TriplePointPressure, t.at(1, b.triplePoint)) << b.name;
    }
    // Only the exact names link.
    Linked lower("R134A");
    lower.table.LinkSaturationData("r134a");
    EXPECT_EQ(lower.table.DimArraySaturation, 0);
    EXPECT_EQ(lower.table.ArraySaturation, nullptr);
    lower.table.PrepareSaturationSplines();
    EXPECT_FALSE(lower.table.splinesReady());
}

class BuiltInTable : public ::testing::TestWithParam<const char*> {};

// The compiled-in table is what the library computes for the fluid at run
// time, and checks the same against the fluid.
TEST_P(BuiltInTable, AgreesWithTheTableComputedAtRunTime) {
    const std::string name = GetParam();
    RefrigerantProperties record(0, nullptr, 1);
    zelmo_tools::ComputedSaturationTable computed = zelmo_tools::computeSaturationTable(name, &record);
    zelmo_tools::ComputedSaturationTable linked;
    linked.callbacks = std::make_unique<CallbackFunctions>(noCallbacks());
    linked.equationOfState = std::make_unique<HelmholtzEquationOfStateVLE>(name, "", false, 150, linked.callbacks.get());
    linked.table =
        std::make_unique<HelmholtzSplineInterpolationForSaturationProperties>(linked.equationOfState.get(), nullptr);
    linked.table->LinkSaturationData(name);
    linked.table->PrepareSaturationSplines();
    // The solver's reference step on the stored table moves it by nothing.
    zelmo_tools::applyDefaultReferenceState(linked, &record);

    const HelmholtzSplineInterpolationForSaturationProperties& a = *computed.table;
    const HelmholtzSplineInterpolationForSaturationProperties& b = *linked.table;
    ASSERT_EQ(a.DimArraySaturation, b.DimArraySaturation);
    EXPECT_EQ(a.IndexOfCricondenbar, b.IndexOfCricondenbar);
    EXPECT_EQ(a.IndexOfCricondentherm, b.IndexOfCricondentherm);
    EXPECT_EQ(a.IndexOfLastEntry, b.IndexOfLastEntry);
    EXPECT_EQ(a.IndexOfTriplePoint, b.IndexOfTriplePoint);
    int differing = 0;
    for (int row = 0; row < 21; ++row) {
        // Enthalpy and entropy rows went through the reference step twice.
        const double scale = row >= 7 && row <= 10 ? 1e-9 : 0;
        for (int i = 0; i < a.DimArraySaturation; ++i) {
            const double x = a.at(row, i), y = b.at(row, i);
            if (std::fabs(x - y) > 1e-13 * std::fabs(x) + scale * (std::fabs(x) + 1e5)) ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << name;
    EXPECT_LT(std::fabs(a.CricondenbarState.h - b.CricondenbarState.h), 1e-4);

    MessageCapture capture;
    computed.table->TestTable(&record);
    const std::vector<std::string> computedLines = deviationLines(capture);
    capture.clear();
    linked.table->TestTable(&record);
    EXPECT_EQ(capture.count("Checking T saturation table\n"), 1);
    EXPECT_EQ(capture.count("Checking thermodynamic consistency of T saturation table\n"), 1);
    EXPECT_EQ(capture.count("Checking p saturation table\n"), 1);
    const std::vector<std::string> linkedLines = deviationLines(capture);
    EXPECT_EQ(linkedLines, computedLines);
    EXPECT_EQ(capture.count("violated"), 0);
    // These tables check clean. The others show the limits of the checks:
    // the liquid pressure at the table's density where the saturation
    // pressure is tiny (ethanol, R1234yf near their triple points), an
    // enthalpy that crosses zero (ethanol) and the last kelvin below the top
    // (CO2, R410A, R507A).
    if (name == "WATER" || name == "R134A" || name == "R404APPF" || name == "R407CPPF") {
        EXPECT_TRUE(linkedLines.empty()) << name << ": " << (linkedLines.empty() ? "" : linkedLines[0]);
    }
}

INSTANTIATE_TEST_SUITE_P(NineFluids, BuiltInTable,
                         ::testing::Values("CO2", "ETHANOL", "R134A", "R1234YF", "R404APPF", "R407CPPF", "R410APPF",
                                           "R507APPF", "WATER"));

TEST(BuiltInSaturationTables, IIRGivesTheConventionalValuesAtTheIcePoint) {
    // A table computed without any reference state first.
    CallbackFunctions cb = noCallbacks();
    HelmholtzEquationOfStateVLE eos("R134A", "", true, 150, &cb);
    HelmholtzSplineInterpolationForSaturationProperties table(&eos, nullptr);
    table.TableSaturationProperties2(2, nullptr);
    table.PrepareSaturationSplines();
    EXPECT_EQ(table.DimArraySaturation, 281);
    table.ReferenceState(IIR, 0, 0, 0, 0, nullptr);
    table.PrepareSaturationSplines();
    StatePointData b, d;
    table.SetSaturationProperties_T(273.15, &b, &d, nullptr);
    EXPECT_NEAR(b.h, 200000, 1e-6);
    EXPECT_NEAR(b.s, 1000, 1e-9);
    // The equation agrees at that state.
    double h = 0, s = 0;
    eos.getState(b.d, b.T, nullptr, &h, &s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(h, 200000, 1e-6);
    EXPECT_NEAR(s, 1000, 1e-9);
    // Published R-134a values at 0 C in this convention: p = 292.8 kPa,
    // h'' = 398.6 kJ/kg, s'' = 1.7271 kJ/(kg K).
    EXPECT_LT(relative(b.p, 292.8e3), 5e-4);
    EXPECT_NEAR(d.h, 398.6e3, 100);
    EXPECT_NEAR(d.s, 1727.1, 0.2);
    // A second IIR moves nothing.
    const std::vector<double> before(table.ArraySaturation, table.ArraySaturation + 21 * 281);
    table.ReferenceState(IIR, 0, 0, 0, 0, nullptr);
    for (int i = 0; i < 21 * 281; ++i) EXPECT_NEAR(table.ArraySaturation[i], before[i], 1e-8 * (std::fabs(before[i]) + 1));
}

TEST(BuiltInSaturationTables, NBPGivesZeroAtTheNormalBoilingPoint) {
    Linked r134a("R134A");
    r134a.table.ReferenceState(NBP, 0, 0, 0, 0, nullptr);
    r134a.table.PrepareSaturationSplines();
    StatePointData b, d;
    r134a.table.SetSaturationProperties_p(101325, &b, &d, nullptr);
    EXPECT_NEAR(b.h, 0, 1e-6);
    EXPECT_NEAR(b.s, 0, 1e-9);
    EXPECT_NEAR(r134a.h(b.d, b.T), 0, 1e-6);
    EXPECT_NEAR(r134a.s(b.d, b.T), 0, 1e-9);
    EXPECT_NEAR(b.T, 247.08, 0.01);  // published normal boiling point of R-134a
}

TEST(BuiltInSaturationTables, OTHPutsWaterOnItsReferencePoint) {
    Linked water("WATER");
    water.table.ReferenceState(OTH, 0, 0, 0, 0, nullptr);  // the fluid's own point
    water.table.PrepareSaturationSplines();
    const double M = 0.018015268, hRef = 45957.1914944 / M, sRef = 164.005224193 / M;
    // The vapour at 300 K and 1 kPa has the stored values.
    double d = 1000 / (water.eos.coefficients.SpecificGasConstant * 300);
    ASSERT_EQ(water.eos.rho(300, 1000, d), 1);
    // (The density is solved to 1e-8 here and there.)
    EXPECT_LT(relative(water.h(d, 300), hRef), 1e-11);
    EXPECT_LT(relative(water.s(d, 300), sRef), 1e-9);
    // That point is the convention of the IAPWS-95 release: its saturation
    // table (Table 8) reads the same in the moved table.
    const double rows[][5] = {{275, 7.75972202, 2504.28995, 0.0283094670, 9.10660121},
                              {450, 749.161585, 2774.41078, 2.10865845, 6.60921221}};
    for (const auto& r : rows) {
        StatePointData b, dew;
        water.table.SetSaturationProperties_T(r[0], &b, &dew, nullptr);
        EXPECT_NEAR(b.h / 1e3, r[1], 1e-5) << r[0];
        EXPECT_NEAR(dew.h / 1e3, r[2], 1e-5) << r[0];
        EXPECT_NEAR(b.s / 1e3, r[3], 1e-8) << r[0];
        EXPECT_NEAR(dew.s / 1e3, r[4], 1e-8) << r[0];
    }
    // An explicit point: the equation is re-based there and the table follows.
    water.table.ReferenceState(OTH, 400, 900, 5e5, 1500, nullptr);
    water.table.PrepareSaturationSplines();
    EXPECT_NEAR(water.h(900, 400), 5e5, 1e-6);
    EXPECT_NEAR(water.s(900, 400), 1500, 1e-9);
    StatePointData b, dew;
    water.table.SetSaturationProperties_T(400, &b, &dew, nullptr);
    EXPECT_NEAR(b.h, water.h(b.d, 400), 1e-6);
    EXPECT_NEAR(dew.s, water.s(dew.d, 400), 1e-8);
}

TEST(BuiltInSaturationTables, OTHWithoutAPointAndOT0ChangeNothing) {
    MessageCapture capture;
    RefrigerantProperties record(0, nullptr, 1);
    Linked r134a("R134A");
    const std::vector<double> before = r134a.rows();
    const double h = r134a.h(1200, 280);
    r134a.table.ReferenceState(OTH, 0, 0, 0, 0, &record);  // R134A stores no such point
    EXPECT_EQ(capture.count("The reference state OTH needs a reference point"), 1);
    r134a.table.ReferenceState(OT0, 0, 0, 0, 0, &record);
    EXPECT_EQ(r134a.rows(), before);
    EXPECT_EQ(r134a.h(1200, 280), h);
    // A table without columns cannot fix a reference state.
    Linked empty("R134A");
    empty.table.LinkSaturationData("NONE");
    empty.table.PrepareSaturationSplines();
    const double h0 = empty.h(1200, 280);
    for (ReferenceStates state : {IIR, NBP, TRP, ASHRAE}) {
        empty.table.ReferenceState(state, 0, 0, 0, 0, &record);
        EXPECT_EQ(empty.h(1200, 280), h0) << state;
    }
}

TEST(BuiltInSaturationTables, AReferenceOptionOfOneSolverLeavesTheOtherAlone) {
    // Two solvers of one fluid, the second with "REF=NBP".
    Linked first("R134A"), second("R134A");
    first.table.ReferenceState(IIR, 0, 0, 0, 0, nullptr);
    first.table.PrepareSaturationSplines();
    const std::vector<double> firstRows = first.rows();
    const std::vector<double> builtIn(R134ASaturationData, R134ASaturationData + 21 * 281);
    StatePointData b1, d1;
    first.table.SetSaturationProperties_T(273.15, &b1, &d1, nullptr);

    second.table.ReferenceState(IIR, 0, 0, 0, 0, nullptr);
    second.table.ReferenceState(NBP, 0, 0, 0, 0, nullptr);
    second.table.PrepareSaturationSplines();
    StatePointData b2, d2;
    second.table.SetSaturationProperties_p(101325, &b2, &d2, nullptr);
    EXPECT_NEAR(b2.h, 0, 1e-6);

    EXPECT_EQ(first.rows(), firstRows);
    EXPECT_EQ(std::vector<double>(R134ASaturationData, R134ASaturationData + 21 * 281), builtIn);
    StatePointData b3, d3;
    first.table.SetSaturationProperties_T(273.15, &b3, &d3, nullptr);
    EXPECT_EQ(b3.h, b1.h);
    EXPECT_NEAR(b3.h, 200000, 1e-6);
    EXPECT_NEAR(first.h(b3.d, b3.T), 200000, 1e-6);
    // A table linked later starts from the unchanged data again.
    Linked third("R134A");
    EXPECT_EQ(third.rows(), builtIn);
}

}  // namespace test_builtin_saturation_tables
