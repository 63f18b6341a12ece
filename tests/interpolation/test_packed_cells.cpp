// The leading values of a packed cell with one lane in the nested form
// against the whole evaluation with slopes, which gives that lane in the
// nested form, and the plain pass, which gives the others: bit for bit,
// zeros of either sign included (where the two forms differ).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "interpolation/PackedCells.h"

namespace test_packed_cells {

namespace {

std::uint64_t bitsOf(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Every slot of a block belongs to one coefficient of one property.
TEST(PackedCells, LayoutPlacesEveryCoefficientOnce) {
    using namespace Vedur;
    std::vector<int> uses(kPackedCell, 0);
    for (int q = 0; q < 16; ++q)
        for (int m = 0; m < kPackedStride; ++m) ++uses[packedIndex(q, m)];
    for (int n : uses) EXPECT_EQ(n, 1);
    // The leading properties and the mark lie in the block's first part.
    for (int q = 0; q < 16; ++q)
        for (int m : {0, 1, 2, kPackedMark}) EXPECT_LT(packedIndex(q, m), kPackedRestOffset);
}

TEST(PackedCells, LeadingValuesWithANestedLaneEqualTheWholeEvaluation) {
    using namespace Vedur;
    std::mt19937_64 random(9071);
    std::uniform_real_distribution<double> value(-2, 2), unit(0, 1);
    std::uniform_int_distribution<int> kind(0, 5);
    const double weights[] = {0.0, 1.0, 0.5, 1e-300, 1 - 1e-16, -1e-3};
    std::vector<double> block(kPackedCell);
    int zeros = 0;
    for (int cell = 0; cell < 4000; ++cell) {
        // Coefficients: random values, zeros of both signs, and lanes whose
        // coefficients are all zeros (of mixed or of one sign).
        const int zeroLane = cell % 3 == 0 ? static_cast<int>(random() % kPackedLeading) : -1;
        const bool negativeZeros = cell % 2 == 0;
        for (int q = 0; q < 16; ++q)
            for (int m = 0; m < kPackedStride; ++m) {
                const int which = kind(random);
                double& c = block[packedIndex(q, m)];
                if (m == zeroLane)
                    c = negativeZeros || which < 3 ? -0.0 : 0.0;
                else
                    c = which == 0 ? 0.0 : which == 1 ? -0.0 : value(random);
            }
        const double t = cell % 4 == 0 ? weights[random() % 6] : unit(random);
        const double u = cell % 5 == 0 ? weights[random() % 6] : unit(random);
        const int lane = static_cast<int>(random() % kPackedLeading);
        double leading[kPackedLeading], plain[kPackedStride], whole[kPackedStride], ft, fu;
        packedCellLeadingValuesNestedLane(block.data(), t, u, lane, leading);
        packedCellValues(block.data(), t, u, plain);
        packedCellValuesAndSlopes(block.data(), t, u, lane, whole, &ft, &fu);
        for (int m = 0; m < kPackedLeading; ++m) {
            const double expected = m == lane ? whole[m] : plain[m];
            EXPECT_EQ(bitsOf(leading[m]), bitsOf(expected)) << "cell " << cell << ", lane " << m << ", t " << t
                                                            << ", u " << u;
        }
        zeros += leading[lane] == 0 && bitsOf(plain[lane]) != bitsOf(whole[lane]);
    }
    // The forms differed (a zero's sign) in some of the cells.
    EXPECT_GT(zeros, 10);
}

}  // namespace

}  // namespace test_packed_cells
