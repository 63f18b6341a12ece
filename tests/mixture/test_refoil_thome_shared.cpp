// The solver after Thome shared by several threads, and its developer option
// that rebuilds the built-in saturation tables.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "mixture/IdealBinarySolver.h"
#include "mixture/RefrigerantOilSolvers.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"
#include "zelmo/vle.h"

namespace test_refoil_thome_shared {

using namespace Vedur;
using zelmo_test::DataPathScope;
using zelmo_test::MessageCapture;
using zelmo_test::TempDir;

// These two functions are declared by hand. C linkage makes them refer to the global symbols
// despite the enclosing namespace, but it also hides a wrong signature from the linker, so the
// parameters must be kept in step with the definitions.
extern "C" double Vedur_VLEFluidObjectFunctions_temperature_phxi(double p, double h, const double* xi, void* object);
extern "C" double Vedur_VLEFluidObjectFunctions_density_phxi(double p, double h, const double* xi, void* object);

TEST(ThomeShared, ConcurrentObjectsGiveTheSingleThreadResults) {
    MessageCapture quiet;
    const char* medium = "VEDUR.OIL_THOME|VEDUR.R134A";
    // Only the oil fraction is passed here, unlike the two-entry arrays given to the solver
    // methods.
    const double xi[1] = {0.05};
    // One-phase and two-phase points of a walk through an evaporator and a
    // compressor outlet.
    struct Point {
        double p, h;
    };
    std::vector<Point> points;
    // The pressure cycles from 3.00e5 to 3.12e5 Pa while the enthalpy climbs from 180 to 410
    // kJ/kg, so consecutive calls never repeat a pressure. The next line adds eight points at 1.2
    // MPa, 32 in total.
    for (int k = 0; k < 24; ++k) points.push_back({3e5 * (1 + 0.01 * (k % 5)), 180e3 + 10e3 * k});
    for (int k = 0; k < 8; ++k) points.push_back({1.2e6, 420e3 + 5e3 * k});
    void* reference = Vedur_VLEFluid_createExternalObject(medium, 0, xi, 2, "reference");
    ASSERT_NE(reference, nullptr);
    std::vector<double> T, d;
    for (const Point& pt : points) {
        T.push_back(Vedur_VLEFluidObjectFunctions_temperature_phxi(pt.p, pt.h, xi, reference));
        d.push_back(Vedur_VLEFluidObjectFunctions_density_phxi(pt.p, pt.h, xi, reference));
        ASSERT_GT(T.back(), 0) << pt.p << " " << pt.h;
    }
    // From here on the expected values are plain numbers in T and d. The workers only read them,
    // so they need no lock.
    Vedur_VLEFluid_destroyExternalObject(reference);
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Every worker creates, uses and destroys its own object, so creation and destruction
            // overlap between threads as well as the property calls.
            void* object = Vedur_VLEFluid_createExternalObject(medium, 0, xi, 2, "worker");
            if (!object) {
                ++mismatches;
                return;
            }
            for (int round = 0; round < 3; ++round)
                for (size_t k = 0; k < points.size(); ++k) {
                    // Each thread walks its own order; a fresh object per round
                    // start makes the first call a cold one.
                    const size_t m = (k + 7 * t + round) % points.size();
                    // The offset of 7 per thread spreads the starting points to 0, 7, 14 and 21 in
                    // the first round. Thread 1 in round 2 at k = 30 computes point 39 % 32 = 7.
                    const double Tm = Vedur_VLEFluidObjectFunctions_temperature_phxi(points[m].p, points[m].h, xi,
                                                                                     object);
                    const double dm = Vedur_VLEFluidObjectFunctions_density_phxi(points[m].p, points[m].h, xi, object);
                    // The tolerance is relative, 1e-9, because a search may arrive from a
                    // different previous point than in the reference walk.
                    if (std::fabs(Tm - T[m]) > 1e-9 * T[m] || std::fabs(dm - d[m]) > 1e-9 * d[m]) ++mismatches;
                }
            Vedur_VLEFluid_destroyExternalObject(object);
        });
    // The lambdas hold references to local variables, so all threads must finish before these go
    // out of scope and before the counter is read.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(ThomeShared, RebuildingThePrecalculatedTablesWritesBothFiles) {
    TempDir dir;
    // The data path must point to the temporary directory before the solver is constructed, since
    // the constructor writes test.cpp and test.h there. Being declared after dir, the scope also
    // ends before the directory does.
    DataPathScope scope(dir.path());
    MessageCapture capture;
    const double xi[2] = {0.05, 0.95};
    HelmholtzOilSolver solver("R134A", "VEDUR", "REBUILDPRECALCULATEDTABLES", 2, xi, nullptr);
    ASSERT_TRUE(solver.usable());
    std::ifstream source(dir.path() + "/test.cpp"), header(dir.path() + "/test.h");
    ASSERT_TRUE(source.good());
    ASSERT_TRUE(header.good());
    std::stringstream sourceText, headerText;
    sourceText << source.rdbuf();
    headerText << header.rdbuf();
    for (const char* name : {"CO2", "ETHANOL", "R134A", "R1234YF", "R404APPF", "R407CPPF", "R410APPF", "R507APPF",
                             "WATER"}) {
        EXPECT_NE(sourceText.str().find(name), std::string::npos) << name;
        EXPECT_NE(headerText.str().find(name), std::string::npos) << name;
        EXPECT_TRUE(capture.contains(std::string("building table for ") + name)) << name;
    }
    // The solver itself is unchanged by the option.
    EXPECT_GT(solver.defaultProperties->pc, 4e6);
}

}  // namespace test_refoil_thome_shared
