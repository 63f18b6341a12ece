// State and work records of the refrigerant-oil solvers: sizes, starting
// values and the release of a Cavestri record with its scratch records.
#include <gtest/gtest.h>

#include "mixture/RefrigerantOilRecords.h"

namespace test_refrigerant_oil_records {

using namespace Vedur;

// The component count given to the constructor is stored as nc, but xi has two entries even for a
// count of 1, so code may write both fractions in either case.
TEST(RefrigerantOilRecords, ThomeRecord) {
    for (int nc : {1, 2}) {
        RefrigerantOilProperties record(7, nullptr, nc);
        EXPECT_EQ(record.nc, nc);
        EXPECT_EQ(record.xi.size(), 2u);  // built for two components
        // The comparison with kUnset is exact, which requires kUnset to be an ordinary number: a
        // NaN would not equal itself.
        for (double d : record.matchedDensity) EXPECT_EQ(d, kUnset);
        for (double v :
             {record.satLineA, record.satLineB, record.sVapourDew, record.hIncipientLiquid, record.etaLiquidBubble,
              record.lambdaVapourDew, record.dsdTLiquid, record.fracD, record.reductionFactor})
            EXPECT_EQ(v, kUnset);
        EXPECT_EQ(record.uniqueID(), 7);
    }
}

TEST(RefrigerantOilRecords, CavestriRecordWithScratchRecords) {
    RefrigerantProperties* record = createCavestriRecord(3, nullptr, 1);
    ASSERT_NE(record, nullptr);
    // The function returns the base type. The cast relies on createCavestriRecord having built a
    // RefOilProperties, as it does for both scratch records too.
    auto* main = static_cast<RefOilProperties*>(record);
    EXPECT_EQ(main->nc, 1);
    EXPECT_EQ(main->xi.size(), 2u);
    EXPECT_TRUE(main->computeTransportProperties);
    EXPECT_EQ(main->nSpinodal, 300);
    ASSERT_EQ(main->spinodalT.size(), 300u);
    for (const std::vector<double>* a : {&main->spinodalT, &main->spinodalRho, &main->spinodalRho2, &main->spinodalP})
        for (double v : *a) EXPECT_EQ(v, kUnset);
    ASSERT_EQ(main->spinodalFit.size(), 3u);
    EXPECT_EQ(main->dhStep, 50);
    EXPECT_EQ(main->dpStep, 50);
    EXPECT_EQ(main->rho_Ref, kUnset);
    EXPECT_EQ(main->vapourMassFraction, kUnset);
    // The scratch records are separate objects with the ID and component count of the main record,
    // but with transport properties switched off. They have full spinodal arrays of their own.
    for (RefrigerantProperties* scratch : {record->auxRecord1, record->auxRecord2}) {
        ASSERT_NE(scratch, nullptr);
        EXPECT_NE(scratch, record);
        EXPECT_FALSE(scratch->computeTransportProperties);
        EXPECT_EQ(scratch->uniqueID(), 3);
        EXPECT_EQ(scratch->nc, 1);
        EXPECT_EQ(static_cast<RefOilProperties*>(scratch)->spinodalP.size(), 300u);
    }
    destroyCavestriRecord(record);  // the sanitizers see a leak or a wrong release
    // A null record is accepted, so callers need no check before the release.
    destroyCavestriRecord(nullptr);
}

// Unlike the state records, the work records start their line coefficients at 0 and not at kUnset.
// The count sets the length of xi here.
TEST(RefrigerantOilRecords, WorkRecords) {
    OilSolverUserData oil(2);
    EXPECT_EQ(oil.n, 2);
    EXPECT_EQ(oil.xi.size(), 2u);
    EXPECT_EQ(oil.satLineA, 0);
    EXPECT_EQ(oil.satLineB, 0);
    EXPECT_EQ(oil.q, 0);
    CavestriSolverUserData cavestri(2);
    EXPECT_EQ(cavestri.xi.size(), 2u);
    EXPECT_EQ(cavestri.satA, 0);
    EXPECT_EQ(cavestri.satB, 0);
    EXPECT_EQ(cavestri.record, nullptr);
    // A negative count gives no entries instead of an allocation failure.
    EXPECT_TRUE(OilSolverUserData(-1).xi.empty());
    EXPECT_TRUE(CavestriSolverUserData(-5).xi.empty());
}

}  // namespace test_refrigerant_oil_records
