// The table media of every kind on random states, with a new seed each run
// (ZELMO_SWEEP_SEED repeats one; the seed is printed with every failure) and
// ZELMO_TABLE_SWEEP_STATES states per table and sweep (a moderate number by
// default; 100000 for the figures of the table-media guide):
// - saved and loaded again, every kind of table answers bit for bit as the
//   generated one, on random grids whose ranges end below, at and above the
//   critical pressure of three fluids;
// - (p, T) within 1 K of saturation takes the state's own phase by the
//   table's saturation temperature: no state outside the critical zone off
//   by more than 1 % in density (states between the table's and the
//   source's saturation temperature, which each medium puts into its own
//   phase, are counted apart);
// - (p, T) in the critical zone within the guide's bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/MessageCapture.h"
#include "support/TempDir.h"
#include "SweepSettings.h"
#include "table_accuracy/TableAccuracy.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"

using namespace zelmo_tools;
using zelmo_test::MessageCapture;
using zelmo_test::TempDir;
using zelmo_test::seedText;
using zelmo_test::sweepSeed;
using zelmo_test::sweepStates;

namespace test_table_media_phase_sweeps {

// ---------------------------------------------------------------- save and load

struct Fluid {
    const char* source;
    const char* enthalpies;   // H range the tables need
    double pLow, pc;          // a lowest pressure, the critical pressure
};
const Fluid kFluids[] = {
    {"VEDUR.WATER", "1E4:4E6", 1e4, 22.064e6},
    {"VEDUR.CO2", "5E4:6.5E5", 5.2e5, 7.3773e6},
    {"VEDUR.R134A", "5E4:6.5E5", 1e4, 4.05928e6},
};
const char* const kCreateWords[] = {"CREATESPLINE", "CREATELINEAR", "CREATEBICUBICSPLINE"};
const char* const kLoadWords[] = {"LOADSPLINE", "LOADLINEAR", "LOADBICUBICSPLINE"};

// Every output of the state functions the models use, at (p, h), and of the
// saturation block at p.
std::vector<double> answers(void* object, double p, double h) {
    std::vector<double> v(30, 0.0);
    double* x = v.data();
    Vedur_VLEFluid_properties_phxi(p, h, nullptr, object, &x[0], &x[1], &x[2]);
    Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, object, &x[3], &x[4], &x[5], &x[6], &x[7], &x[8],
                                             &x[9], &x[10], &x[11], &x[12]);
    Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, object, &x[13], &x[14], &x[15], &x[16], &x[17], &x[18],
                                            &x[19], &x[20], &x[21], &x[22]);
    double d, s;
    Vedur_VLEFluid_properties_pTxi(p, x[2], nullptr, object, &d, &x[23], &s);
    x[24] = d;
    return v;
}

// Random grids of each kind for three fluids: step counts, saturation
// points, and ranges that end below, at or above the critical pressure.
TEST(TableFiles, EveryTableSavedLoadsAgainAndAnswersBitForBit) {
    const std::uint64_t seed = sweepSeed();
    SCOPED_TRACE(seedText(seed));
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    TempDir dir;
    MessageCapture capture;
    const long states = std::max(50L, sweepStates(200) / 10);
    int made = 0, refused = 0;
    for (int kind = 0; kind < 3; ++kind) {
        for (const Fluid& f : kFluids) {
            const int ends = static_cast<int>(3 * unit(random));  // below, at, above pc
            const double pHigh = ends == 0 ? f.pc * (0.6 + 0.39 * unit(random)) : ends == 1 ? f.pc : f.pc * (1.2 + unit(random));
            const double pLow = f.pLow * (1 + unit(random));
            const int P = 14 + static_cast<int>(33 * unit(random)), H = 100 + static_cast<int>(60 * unit(random));
            const int N = 20 + static_cast<int>(200 * unit(random));
            char grid[256];
            std::snprintf(grid, sizeof grid, "P=[%.17g:%.17g:%d],H=[%s:%d]", pLow, pHigh, P, f.enthalpies, H);
            const std::string file = dir.path() + "/t" + std::to_string(made++) + ".tab";
            std::string create = std::string("INTERPOLATION.") + kCreateWords[kind] + "(" + grid;
            if (kind == 0) create += ",NSTEPSAT=" + std::to_string(N);
            create += std::string(",MEDIUMNAME=") + f.source + ",FILENAME=\"" + file + "\")";
            const std::string load = std::string("INTERPOLATION.") + kLoadWords[kind] + "(FILENAME=\"" + file + "\")";
            SCOPED_TRACE(create);
            capture.clear();
            void* generated = Vedur_VLEFluid_createExternalObject(create.c_str(), 0, nullptr, 1, "sweep.generated");
            if (!generated && capture.contains("the grid does not represent the source medium in the cell from")) {
                // A grid too coarse for its source next to the critical
                // point: refused, with a finer grid named (no file written).
                ++refused;
                std::printf("refused: %s\n", capture.texts().back().c_str());
                EXPECT_FALSE(std::ifstream(file).good());
                continue;
            }
            ASSERT_NE(generated, nullptr) << (capture.texts().empty() ? "" : capture.texts().back());
            void* loaded = Vedur_VLEFluid_createExternalObject(load.c_str(), 0, nullptr, 1, "sweep.loaded");
            ASSERT_NE(loaded, nullptr) << (capture.texts().empty() ? "" : capture.texts().back());
            const double lp0 = std::log(pLow), lp1 = std::log(pHigh);
            const double h0 = std::atof(f.enthalpies), h1 = std::atof(std::strchr(f.enthalpies, ':') + 1);
            int different = 0;
            for (long n = 0; n < states; ++n) {
                const double p = std::exp(lp0 + (lp1 - lp0) * unit(random)), h = h0 + (h1 - h0) * unit(random);
                const std::vector<double> a = answers(generated, p, h), b = answers(loaded, p, h);
                if (std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) != 0 && ++different <= 3) {
                    std::string which;
                    for (size_t k = 0; k < a.size(); ++k)
                        if (std::memcmp(&a[k], &b[k], sizeof(double)) != 0)
                            which += " [" + std::to_string(k) + "] " + std::to_string(a[k]) + " vs " + std::to_string(b[k]);
                    ADD_FAILURE() << "p=" << p << " h=" << h << " differs:" << which;
                }
            }
            EXPECT_EQ(different, 0);
            Vedur_VLEFluid_destroyExternalObject(loaded);
            Vedur_VLEFluid_destroyExternalObject(generated);
        }
    }
    std::printf("%d tables drawn, %d refused by the grid check\n", made, refused);
    EXPECT_LT(refused, made);  // (coarse grids next to the critical point may all be refused)
}

// ---------------------------------------------------------------- (p, T)

// The table of the parameter and its source, quiet, with a seed.
class PhaseSweeps : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        spec = phaseTables()[static_cast<size_t>(GetParam())];
        pair = std::make_unique<PhasePair>(spec);
        ASSERT_TRUE(pair->valid()) << spec.name;
    }
    const std::uint64_t seed = sweepSeed();
    MessageCapture quiet;
    PhaseTableSpec spec;
    std::unique_ptr<PhasePair> pair;
};

// The guide's bound of |d rho|/rho of (p, T) states in the critical zone,
// per table (docs/table-media.md).
double criticalZoneBound(const std::string& key) {
    struct Bound {
        const char* key;
        double value;
    };
    const Bound bounds[] = {
        {"spline-water", 0.07},  {"spline-co2", 0.06},  {"spline-propane", 0.08},  {"spline-r134a", 0.025},
        {"linear-water", 0.45},  {"linear-co2", 0.40},  {"linear-propane", 0.40},  {"linear-r134a", 0.035},
        {"bicubic-water", 0.65}, {"bicubic-co2", 0.40}, {"bicubic-propane", 0.50}, {"bicubic-r134a", 0.025},
    };
    for (const Bound& b : bounds)
        if (key == b.key) return b.value;
    return 0;
}

// Within 1 K of the source's saturation temperature (the phase the table's
// own saturation temperature gives), no state outside the critical zone
// more than 1 % off in density; the figures are printed.
TEST_P(PhaseSweeps, PressureAndTemperatureNextToSaturationTakeTheStatesPhase) {
    SCOPED_TRACE(seedText(seed));
    const PhaseSweep r = pair->nearSaturation(sweepStates(2000), seed);
    std::printf("| %s | %ld | %.3g %% (%.5g MPa, %.3f K) | %ld | %.3g %% (%.5g MPa, %.3f K) | %ld | %.2g K (%.5g "
                "MPa) |\n",
                spec.key.c_str(), r.states - r.critical, 100 * r.general.value, r.general.p / 1e6, r.general.T,
                r.critical, 100 * r.criticalZone.value, r.criticalZone.p / 1e6, r.criticalZone.T, r.between,
                r.saturationT.value, r.saturationT.p / 1e6);
    EXPECT_GT(r.states - r.critical, 0);
    EXPECT_EQ(r.off, 0) << "worst " << r.general.value << " at p=" << r.general.p << " T=" << r.general.T;
}

// (p, T) in the critical zone (|p/pc - 1| <= 0.1, |T/Tc - 1| <= 0.02):
// the largest density error within the bound the guide states for the
// kind and table (the largest of 10^5 states with a margin: the error grows
// without bound towards the critical point, where the density's slope in T
// does), printed.
TEST_P(PhaseSweeps, PressureAndTemperatureInTheCriticalZone) {
    SCOPED_TRACE(seedText(seed));
    const PhaseSweep r = pair->criticalZone(sweepStates(2000), seed);
    std::printf("| %s | critical zone | %ld | %.3g %% (%.5g MPa, %.3f K) | %ld |\n", spec.key.c_str(), r.states,
                100 * r.criticalZone.value, r.criticalZone.p / 1e6, r.criticalZone.T, r.between);
    EXPECT_GT(r.states, 0);
    EXPECT_LE(r.criticalZone.value, criticalZoneBound(spec.key))
        << "at p=" << r.criticalZone.p << " T=" << r.criticalZone.T;
}

INSTANTIATE_TEST_SUITE_P(Tables, PhaseSweeps, ::testing::Range(0, 12), [](const ::testing::TestParamInfo<int>& info) {
    std::string name = phaseTables()[static_cast<size_t>(info.param)].key;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
});


// ---------------------------------------------------------------- rows

// States that answered with the other phase, a placeholder or the state of
// another pressure, each against the source: the density within 1 %.
TEST(TableMediaRows, StatesNextToTheLinesAndAtTheEndsOfTheRange) {
    MessageCapture quiet;
    const std::string water = "P=[1E4:5E7:100],H=[5E4:4E6:200]", r134a = "P=[1E4:4E6:100],H=[5E4:6.5E5:200]";
    struct Row {
        std::string table;
        const char* source;
        char input;  // 'T': (p, T); 'h': (p, h)
        double p, x;
        const char* before;
        double bound = 0.01;  // of |d rho|/rho: the guide's critical-zone bound next to the critical point
    } rows[] = {
        // (4 MPa lies just below R134A's critical pressure.)
        {tableName("CREATESPLINE", r134a.c_str(), "VEDUR.R134A", true, 300), "VEDUR.R134A", 'T', 3.999172e6, 372.985,
         "d = 1e20, s = -1"},
        {tableName("CREATEBICUBICSPLINE", water.c_str(), "VEDUR.WATER", false, 0), "VEDUR.WATER", 'T', 130.031e3,
         380.267, "the liquid's 953.13 for vapour 0.94 mK above saturation"},
        // Below the source's saturation temperature and the bubble
        // temperature of the table's saturated cells, above the mean of
        // their bubble and dew temperatures (the phase was decided by that).
        {tableName("CREATEBICUBICSPLINE", water.c_str(), "VEDUR.WATER", false, 0), "VEDUR.WATER", 'T', 18.21122e6,
         631.1064, "vapour 136.5 for liquid 538.6"},
        {tableName("CREATEBICUBICSPLINE", "P=[5.2E5:2E7:50],H=[5E4:6.5E5:100]", "VEDUR.CO2", false, 0), "VEDUR.CO2",
         'T', 526884.8, 216.9853, "vapour 13.98 for liquid 1177.05"},
        // Next to the critical point, where the saturated cells' temperature
        // is 14 and 71 mK below the source's.
        {tableName("CREATELINEAR", r134a.c_str(), "VEDUR.R134A", false, 0), "VEDUR.R134A", 'T', 3.808554e6, 371.058,
         "vapour 314.5 for liquid 717.9", 0.035},
        {tableName("CREATEBICUBICSPLINE", r134a.c_str(), "VEDUR.R134A", false, 0), "VEDUR.R134A", 'T', 3.844536e6,
         371.529, "vapour 322.5 for liquid 706.1", 0.025},
        // The first pressure cell, drawn towards the second knot before.
        {tableName("CREATESPLINE", water.c_str(), "VEDUR.WATER", true, 500), "VEDUR.WATER", 'h', 10.2104e3, 194.717e3,
         "liquid 989.5 for two phases 121.0"},
        {tableName("CREATESPLINE", water.c_str(), "VEDUR.WATER", true, 500), "VEDUR.WATER", 'T', 10.0005e3, 319.519,
         "liquid 989.6 for vapour 0.0680"},
        // Two phases 12 J/kg above the bubble line in the linear table's
        // first pressure cell, whose bubble enthalpy was 56 J/kg low.
        {tableName("CREATELINEAR", water.c_str(), "VEDUR.WATER", false, 0), "VEDUR.WATER", 'h', 10285.7, 194126,
         "706 for 926"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.table + " at p=" + std::to_string(row.p) + ", " + row.input + "=" + std::to_string(row.x) +
                     " (before: " + row.before + ")");
        void* table = Vedur_VLEFluid_createExternalObject(row.table.c_str(), 0, nullptr, 1, "rows.table");
        void* source = Vedur_VLEFluid_createExternalObject(row.source, 0, nullptr, 1, "rows.source");
        ASSERT_TRUE(table && source);
        double d0, d1, s0, s1, y0, y1;
        if (row.input == 'T') {
            Vedur_VLEFluid_properties_pTxi(row.p, row.x, nullptr, source, &d0, &y0, &s0);
            Vedur_VLEFluid_properties_pTxi(row.p, row.x, nullptr, table, &d1, &y1, &s1);
        } else {
            Vedur_VLEFluid_properties_phxi(row.p, row.x, nullptr, source, &d0, &s0, &y0);
            Vedur_VLEFluid_properties_phxi(row.p, row.x, nullptr, table, &d1, &s1, &y1);
        }
        EXPECT_NEAR(d1 / d0, 1, row.bound) << d1 << " vs " << d0;
        EXPECT_NEAR(s1, s0, std::max(1.0, 0.1 * row.bound * std::fabs(s0)));
        Vedur_VLEFluid_destroyExternalObject(table);
        Vedur_VLEFluid_destroyExternalObject(source);
    }
    // The saturation temperature in the first pressure cell (0.63 K off
    // before), and the linear table's bubble enthalpy at a temperature next
    // to the end of its range (4.24 kJ/kg off).
    void* spline = Vedur_VLEFluid_createExternalObject(
        tableName("CREATESPLINE", water.c_str(), "VEDUR.WATER", true, 500).c_str(), 0, nullptr, 1, "rows.table");
    void* linear = Vedur_VLEFluid_createExternalObject(
        tableName("CREATELINEAR", r134a.c_str(), "VEDUR.R134A", false, 0).c_str(), 0, nullptr, 1, "rows.table");
    void* waterSource = Vedur_VLEFluid_createExternalObject("VEDUR.WATER", 0, nullptr, 1, "rows.source");
    void* r134aSource = Vedur_VLEFluid_createExternalObject("VEDUR.R134A", 0, nullptr, 1, "rows.source");
    ASSERT_TRUE(spline && linear && waterSource && r134aSource);
    for (double p : {10.0e3, 10.2e3, 10.8e3})
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, nullptr, spline),
                    Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, nullptr, waterSource), 0.005)
            << p;
    EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_Txi(373.4, nullptr, linear),
                Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_Txi(373.4, nullptr, r134aSource), 1e3);
    // The linear water table's dew enthalpy 0.1 K below the critical
    // temperature (74 kJ/kg off from the rows).
    void* linearWater = Vedur_VLEFluid_createExternalObject(
        tableName("CREATELINEAR", water.c_str(), "VEDUR.WATER", false, 0).c_str(), 0, nullptr, 1, "rows.table");
    ASSERT_TRUE(linearWater);
    for (double T : {600.0, 640.0, 647.0})
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_Txi(T, nullptr, linearWater),
                    Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_Txi(T, nullptr, waterSource), 1e3)
            << T;
    for (void* o : {spline, linear, linearWater, waterSource, r134aSource}) Vedur_VLEFluid_destroyExternalObject(o);
}

// Tables whose range ends just below the critical pressure, saved and
// loaded again (the reader refused them).
TEST(TableMediaRows, TablesEndingBelowTheCriticalPressureLoadAgain) {
    TempDir dir;
    MessageCapture capture;
    const char* const grids[] = {"P=[1E4:4E6:30],H=[5E4:6.5E5:60],NSTEPSAT=100",
                                 "P=[1E4:4E6:30],H=[5E4:6.5E5:60],NSTEPSAT=300",
                                 "P=[1E4:4E6:50],H=[5E4:6.5E5:100],NSTEPSAT=100"};
    int k = 0;
    for (const char* grid : grids) {
        const std::string file = dir.path() + "/g" + std::to_string(k++) + ".spl";
        const std::string create =
            std::string("INTERPOLATION.CREATESPLINE(") + grid + ",MEDIUMNAME=VEDUR.R134A,FILENAME=\"" + file + "\")";
        SCOPED_TRACE(create);
        capture.clear();
        void* generated = Vedur_VLEFluid_createExternalObject(create.c_str(), 0, nullptr, 1, "rows.generated");
        ASSERT_NE(generated, nullptr);
        void* loaded = Vedur_VLEFluid_createExternalObject(
            ("INTERPOLATION.LOADSPLINE(FILENAME=\"" + file + "\")").c_str(), 0, nullptr, 1, "rows.loaded");
        EXPECT_NE(loaded, nullptr) << (capture.texts().empty() ? "" : capture.texts().back());
        if (loaded) {
            const std::vector<double> a = answers(generated, 3.9e6, 3.8e5), b = answers(loaded, 3.9e6, 3.8e5);
            EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0);
            Vedur_VLEFluid_destroyExternalObject(loaded);
        }
        Vedur_VLEFluid_destroyExternalObject(generated);
    }
}

}  // namespace test_table_media_phase_sweeps
