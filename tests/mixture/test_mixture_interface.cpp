// A mixture solver reached through the registry answers the exported bound
// functions of the VLE interface from its tables; one without tables gives -1.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "framework/SolverClassTable.h"
#include "framework/SolverMap.h"
#include "mixture/IdealBinarySolver.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"

namespace test_mixture_interface {

using namespace Vedur;
using zelmo_test::DataPathScope;
using zelmo_test::IdealBinary;
using zelmo_test::IdealBinarySolver;
using zelmo_test::initialiseStandardTables;
using zelmo_test::TempDir;

namespace {

// The count is tested first, so the names are read only for two-component requests. Only the first
// medium decides; the second name is not examined.
bool binaryTest(std::vector<std::string>& library, std::vector<std::string>& medium, std::vector<std::string>&, int& n,
                int& ncOut, std::vector<double>&, int&, const CallbackFunctions*) {
    if (n != 2 || library[0] != "TEST") return false;
    ncOut = 2;
    return medium[0] == "HEAVY" || medium[0] == "EMPTY";
}

// HEAVY|LIGHT loads the tables of the data path; EMPTY|LIGHT has none.
FluidSolver* binaryFactory(const SolverConstruction& c) {
    // Picks the class by the same medium name that binaryTest accepted, so anything other than
    // EMPTY here is HEAVY.
    if (c.medium[0] == "EMPTY") return new zelmo_test::TablelessSolver();
    IdealBinarySolver* solver = new IdealBinarySolver("");
    initialiseStandardTables(*solver, true);
    return solver;
}

class MixtureInterface : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the folder and the data path stand before
    // the class table is replaced. The body then generates tables of 30 rows, 20 knots and 20
    // columns, which the factory's solvers load later.
    MixtureInterface() : previous_(replaceSolverClassTable({{"IdealBinary", &binaryTest, &binaryFactory, false, true}})) {
        IdealBinarySolver builder("");
        initialiseStandardTables(builder, true, MixtureTableSource::generate, 30, 20, 20);
    }
    // Solvers made by this fixture's factory are released before the former class table returns,
    // so later tests do not meet them. The body runs before the members are destroyed, so the
    // folder and data path are still in place.
    ~MixtureInterface() override {
        freeSolverMap();
        replaceSolverClassTable(previous_);
    }
    TempDir dir_;
    DataPathScope scope_{dir_.path()};
    std::vector<SolverClassEntry> previous_;
};

}  // namespace

TEST_F(MixtureInterface, BoundFunctionsReadTheTables) {
    // Two components need one independent fraction, hence a single value beside the count of 2.
    const double xi[1] = {0.5};
    void* object = Vedur_VLEFluid_createExternalObject("TEST.HEAVY|TEST.LIGHT", 0, xi, 2, "mix");
    ASSERT_NE(object, nullptr);
    double xiMin, xiMax, pMin, pMax, TMin, TMax;
    Vedur_VLEFluid_outerSaturationPropertyBounds(object, &xiMin, &xiMax, &pMin, &pMax, &TMin, &TMax);
    EXPECT_EQ(xiMin, 0);
    EXPECT_EQ(xiMax, 1);
    EXPECT_EQ(pMin, 1e5);
    EXPECT_NEAR(pMax, 1e7, 1e-3);
    EXPECT_NEAR(TMin, 300, 1e-2);
    // Component 0 has the higher saturation temperature, so the upper bound lies at its pure end
    // and at the highest pressure.
    EXPECT_NEAR(TMax, IdealBinary::Tsat(pMax, 0), 1e-2);
    // From several threads on objects of the one solver.
    std::vector<std::thread> threads;
    // Sized before the threads start: each thread writes only its own element, so no lock is
    // needed and nothing is reallocated.
    std::vector<double> lows(4), highs(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread creates and destroys its own object, while the solver and its tables
            // behind them are shared.
            void* own = Vedur_VLEFluid_createExternalObject("TEST.HEAVY|TEST.LIGHT", 0, xi, 2, "thread");
            for (int k = 0; k < 200; ++k) Vedur_VLEFluid_saturationPropertyBounds_p(2e6, own, &lows[t], &highs[t]);
            Vedur_VLEFluid_destroyExternalObject(own);
        });
    // Joining comes before the results are read and before the captured locals go out of scope.
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < 4; ++t) {
        // At a fixed pressure the bounds are the pure-component temperatures: component 1 gives
        // the lower, component 0 the upper.
        EXPECT_NEAR(lows[t], IdealBinary::Tsat(2e6, 1), 1e-2);  // curves of 20 knots
        EXPECT_NEAR(highs[t], IdealBinary::Tsat(2e6, 0), 1e-2);
    }
    Vedur_VLEFluid_destroyExternalObject(object);
}

TEST_F(MixtureInterface, ASolverWithoutTablesGivesMinusOne) {
    const double xi[1] = {0.5};
    void* object = Vedur_VLEFluid_createExternalObject("TEST.EMPTY|TEST.LIGHT", 0, xi, 2, "empty");
    ASSERT_NE(object, nullptr);
    // Starting from 0 shows that the call itself writes -1 into all six outputs.
    double v[6] = {0, 0, 0, 0, 0, 0};
    Vedur_VLEFluid_outerSaturationPropertyBounds(object, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    for (double x : v) EXPECT_EQ(x, -1);
    Vedur_VLEFluid_saturationPropertyBounds_p(2e6, object, &v[0], &v[1]);
    EXPECT_EQ(v[0], -1);
    EXPECT_EQ(v[1], -1);
    Vedur_VLEFluid_saturationPropertyBounds_xi(xi, object, &v[0], &v[1], &v[2], &v[3]);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(v[k], -1);
    Vedur_VLEFluid_destroyExternalObject(object);
}

}  // namespace test_mixture_interface
