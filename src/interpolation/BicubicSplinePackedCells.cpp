// Packing of the cell grids of a bicubic table medium (layout in
// BicubicPackedCells.h), once when tables are installed.
#include <algorithm>
#include <atomic>
#include <new>

#include "interpolation/BicubicPackedCells.h"
#include "numerics/VectorClones.h"

namespace Vedur {

namespace {
std::atomic<unsigned long> lastPackedGeneration{0};
}  // namespace

// One pass over the properties, each in the order of bicubicCellValue; the
// pass is what the vector clones run four lanes wide.
ZELMO_VECTOR_CLONES void packedCellValues(const double* __restrict block, double t, double u, double* __restrict v) {
    constexpr int S = kPackedStride;
    for (int m = 0; m < S; ++m) {
        const double* c = block + m;
        const double r3 = ((c[15 * S] * u + c[14 * S]) * u + c[13 * S]) * u + c[12 * S];
        const double r2 = ((c[11 * S] * u + c[10 * S]) * u + c[9 * S]) * u + c[8 * S];
        const double r1 = ((c[7 * S] * u + c[6 * S]) * u + c[5 * S]) * u + c[4 * S];
        const double r0 = ((c[3 * S] * u + c[2 * S]) * u + c[S]) * u + c[0];
        v[m] = ((r3 * t + r2) * t + r1) * t + r0;
    }
}

RefrigerantProperties* BicubicSplineInterpolationSolver::ConstructProperties(int uniqueID, int ncRecord) {
    if (ncRecord < 0 || ncRecord > kMaxComponents) return FluidSolver::ConstructProperties(uniqueID, ncRecord);
    return new BicubicTableRecord(uniqueID, this, ncRecord);
}

void BicubicSplineInterpolationSolver::DestroyProperties(RefrigerantProperties* props) {
    delete static_cast<BicubicTableRecord*>(props);
}

void BicubicSplineInterpolationSolver::dropPackedCells() {
    packedGeneration_ = 0;
    std::vector<double>().swap(packedLeft_);
    std::vector<double>().swap(packedRight_);
}

void BicubicSplineInterpolationSolver::packCells() {
    dropPackedCells();
    if (rowCount < 2 || rightColumnCount < 2 || leftColumnCount < 2) return;
    for (const BicubicTablePair& pair : bicubicTablePairs)
        if (!(this->*pair.leftGrid) || !(this->*pair.rightGrid)) return;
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
                        for (int q = 0; q < 16; ++q) block[q * kPackedStride + m] = c[q];
                    }
            }
            (right ? packedRight_ : packedLeft_).swap(packed);
        }
    } catch (const std::bad_alloc&) {
        // The grids serve the evaluation alone.
        dropPackedCells();
        return;
    }
    packedGeneration_ = ++lastPackedGeneration;
}

}  // namespace Vedur
