// Packing of the cell grids of a bicubic table medium (layout in
// BicubicPackedCells.h), once when tables are installed.
#include <algorithm>
#include <cmath>
#include <new>

#include "interpolation/BicubicPackedCells.h"

namespace Vedur {

RefrigerantProperties* BicubicSplineInterpolationSolver::ConstructProperties(int uniqueID, int ncRecord) {
    if (ncRecord < 0 || ncRecord > kMaxComponents) return FluidSolver::ConstructProperties(uniqueID, ncRecord);
    return new BicubicTableRecord(uniqueID, this, ncRecord);
}

void BicubicSplineInterpolationSolver::DestroyProperties(RefrigerantProperties* props) {
    delete static_cast<BicubicTableRecord*>(props);
}

void BicubicSplineInterpolationSolver::dropPackedCells() {
    packedGeneration_ = 0;
    fastRowLow_ = fastRowHigh_ = 0;
    std::vector<FastBucket>().swap(fastBuckets_);
    fastSaturationLow_ = HUGE_VAL;
    fastSaturationHigh_ = -HUGE_VAL;
    packedSides_[0] = packedSides_[1] = PackedSide();
    saturationBuckets_ = KnotBuckets();
    rowBuckets_ = KnotBuckets();
    for (std::vector<double>* v : {&packedLeft_, &packedRight_, &rowThresholds_, &originBlocks_, &saturationBlocks_,
                                    &splitBounds_})
        std::vector<double>().swap(*v);
}

void BicubicSplineInterpolationSolver::packCells() {
    dropPackedCells();
    bridgeLow_ = HUGE_VAL;
    if (rowCount < 2 || rightColumnCount < 2 || leftColumnCount < 2) return;
    for (const BicubicTablePair& pair : bicubicTablePairs)
        if (!(this->*pair.leftGrid) || !(this->*pair.rightGrid)) return;
    // Above the last row below the critical row the two sides' column 0 run
    // from the saturation lines to one enthalpy on the critical row; states
    // between them, near the critical point, are bridged rather than
    // extrapolated from either side's first cells.
    const size_t top = static_cast<size_t>(criticalRow);
    if (criticalRow > 0 && top < rowPressure.size() && top < leftEnthalpyOrigin.size() &&
        top < rightEnthalpyOrigin.size() &&
        std::abs(rightEnthalpyOrigin[top] - leftEnthalpyOrigin[top]) <=
            1e-9 * (std::abs(rightEnthalpyOrigin[top]) + std::abs(leftEnthalpyOrigin[top])))
        bridgeLow_ = rowPressure[top - 1];
    const size_t rows = static_cast<size_t>(rowCount - 1);
    try {
        for (int side = 0; side < 2; ++side) {
            const bool right = side == 1;
            const size_t columns = static_cast<size_t>((right ? rightColumnCount : leftColumnCount) - 1);
            std::vector<double> packed(rows * columns * kPackedCell, 0.0);
            for (int m = 0; m < kBicubicTableCount; ++m) {
                const BicubicTablePair& pair = bicubicTablePairs[m];
                const CellGrid& grid = this->*(right ? pair.rightGrid : pair.leftGrid);
                for (size_t i = 0; i < rows; ++i)
                    for (size_t j = 0; j < columns; ++j) {
                        const double* c = grid.cell(static_cast<int>(i), static_cast<int>(j));
                        double* block = packed.data() + (i * columns + j) * kPackedCell;
                        for (int q = 0; q < 16; ++q) block[packedIndex(q, m)] = c[q];
                    }
            }
            (right ? packedRight_ : packedLeft_).swap(packed);
        }
    } catch (const std::bad_alloc&) {
        // The grids serve the evaluation alone.
        dropPackedCells();
        return;
    }
    // The saturation lines' knots, when ascending, get buckets for the
    // interval searches.
    const std::vector<double>& knots = saturationPressure;
    bool ascending = true;
    for (size_t k = 1; k < knots.size(); ++k) ascending = ascending && knots[k] > knots[k - 1];
    if (ascending) saturationBuckets_.build(knots.data(), static_cast<int>(knots.size()), false);
    try {
        packPressureRows();
    } catch (const std::bad_alloc&) {
        dropPackedCells();
        return;
    }
    for (int side = 0; side < 2; ++side) {
        const int n = side == 1 ? rightColumnCount : leftColumnCount;
        const std::vector<double>& packed = side == 1 ? packedRight_ : packedLeft_;
        packedSides_[side] = {packed.data(), static_cast<size_t>(n - 1) * kPackedCell, 2.0 * (n - 1), n - 2};
    }
    packedGeneration_ = nextPackedGeneration();
    // p >= a is p > the next double below a, p <= b is p < the next above b.
    if (hasTables() && fastRowLow_ < fastRowHigh_) {
        fastSaturationLow_ =
            std::max({std::nextafter(pInnerLow, -HUGE_VAL), std::nextafter(pMin, -HUGE_VAL), fastRowLow_});
        fastSaturationHigh_ = std::min({std::nextafter(pInnerHigh, HUGE_VAL), fastRowHigh_, bridgeLow_});
    }
    try {
        packFastBuckets();
    } catch (const std::bad_alloc&) {
        std::vector<FastBucket>().swap(fastBuckets_);
    }
}

}  // namespace Vedur
