// Table generation of a bicubic table medium from a source medium of the
// library, sampled through the exported VLE functions of an external object
// (the (p,h) tables of both sides with their rows starting on the
// saturation lines, then h over (p,s) and over (p,T)), and the coefficient
// grids of the tables with the logged check of the cell algebra.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "interpolation/BicubicSplineInterpolationSolver.h"
#include "interpolation/SplitTableSampling.h"
#include "numerics/BicubicGrid.h"
#include "numerics/LU.h"
#include "numerics/Spline1D.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace Vedur {

namespace {

const char* const kGenerationName = "BicubicSplineInterpolationSolver::tabulateData";
constexpr double kNaturalEnd = 1e30;

std::vector<double> columnIndexes(int n) {
    std::vector<double> index(static_cast<size_t>(std::max(n, 0)));
    for (size_t j = 0; j < index.size(); ++j) index[j] = static_cast<double>(j);
    return index;
}

class BicubicTableBuilder : public SplitTableSampler<BicubicTableSet> {
public:
    BicubicTableBuilder(BicubicSplineInterpolationSolver& solver, BicubicTableSet& staging)
        : SplitTableSampler(staging, solver.defaultProperties, kGenerationName), s(solver) {}

    bool run(const std::string& sourceName);

private:
    BicubicSplineInterpolationSolver& s;
};

bool BicubicTableBuilder::run(const std::string& sourceName) {
    if (!create(sourceName, 5, "BicubicSplineInterpolationSolver table generation")) return false;
    if (!takeSourceLimits()) return false;
    t.molarMass = Vedur_VLEFluid_Cached_molarMass_xi(nullptr, object);
    tlog_c("Caching fluid properties from p=%f to p=%f  and from h=%f  to h=%f \n", t.pMin, t.pMax, t.hMin, t.hMax);
    t.derivePressureAxis();
    const int P = t.pressureSteps;
    const double nH = t.enthalpySteps;

    t.rightColumnCount = splitTableColumnCount(nH, t.hMax - t.hcSource, t.hMax - t.hMin);
    phSide(true, bicubicTablePairs, StoredBeta::Value);
    // No row at or above the source's critical pressure: the last row is
    // the critical row, and the medium reports the source's critical point.
    const bool belowCritical = t.criticalRow > P;
    if (belowCritical) {
        t.criticalRow = P;
        t.pCrit = t.pMax;
    }
    t.rightColumnIndex = columnIndexes(t.rightColumnCount);
    t.leftColumnCount = splitTableColumnCount(nH, t.hcSource - t.hMin, t.hMax - t.hMin);
    phSide(false, bicubicTablePairs, StoredBeta::Value);
    t.leftColumnIndex = columnIndexes(t.leftColumnCount);
    saturationLinesOverPressure();

    t.sAtPcHMax = Vedur_VLEFluid_Cached_specificEntropy_phxi(t.pCrit, t.hMax, nullptr, object);
    t.sAtPcHMin = Vedur_VLEFluid_Cached_specificEntropy_phxi(t.pCrit, t.hMin, nullptr, object);
    t.TAtPcHMax = Vedur_VLEFluid_Cached_temperature_phxi(t.pCrit, t.hMax, nullptr, object);
    t.TAtPcHMin = Vedur_VLEFluid_Cached_temperature_phxi(t.pCrit, t.hMin, nullptr, object);

    tlog_c("Caching invers Matrix for entropy\n");
    t.entropySteps = t.enthalpySteps;
    t.rightEntropyColumnCount = splitTableColumnCount(nH, t.sAtPcHMax - t.sSplit, t.sAtPcHMax - t.sAtPcHMin);
    tlog_c("XCaching right side\n");
    inverseSide(true, true, t.rightEntropyColumnCount, EntropyRowsAbove::CriticalRowOrigin);
    t.leftEntropyColumnCount = splitTableColumnCount(nH, t.sSplit - t.sAtPcHMin, t.sAtPcHMax - t.sAtPcHMin);
    tlog_c("Caching left side\n");
    inverseSide(true, false, t.leftEntropyColumnCount, EntropyRowsAbove::CriticalRowOrigin);

    tlog_c("Caching invers Matrix for temperature\n");
    t.temperatureSteps = 2 * t.enthalpySteps;
    t.rightTemperatureColumnCount = splitTableColumnCount(2 * nH, t.TAtPcHMax - t.TSplit, t.TAtPcHMax - t.TAtPcHMin);
    if (t.TAtPcHMax < t.TSplit || t.TSplit < t.TAtPcHMin)
        s.defaultProperties->error_Class(kGenerationName, "ERROR Tsplit not in valid region\n");
    tlog_c("Caching right side\n");
    inverseSide(false, true, t.rightTemperatureColumnCount, EntropyRowsAbove::CriticalRowOrigin);
    t.leftTemperatureColumnCount = splitTableColumnCount(2 * nH, t.TSplit - t.TAtPcHMin, t.TAtPcHMax - t.TAtPcHMin);
    tlog_c("Caching left side\n");
    inverseSide(false, false, t.leftTemperatureColumnCount, EntropyRowsAbove::CriticalRowOrigin);

    saturationOverTemperature();
    if (refusesFailedSource(t.pMax)) return false;
    t.TCritTable = t.leftT.get()[t.criticalRow][0];
    t.critical = belowCritical ? sourceCriticalPoint(object, nullptr) : t.criticalRowPoint();
    return true;
}

// ---------------------------------------------------------------- check of the cell algebra

// Derivative d^(dt+du) / dt^dt du^du of t^i u^j at (t, u).
double monomialDerivative(int i, int j, int dt, int du, double t, double u) {
    if (i < dt || j < du) return 0;
    double factor = 1;
    for (int k = 0; k < dt; ++k) factor *= i - k;
    for (int k = 0; k < du; ++k) factor *= j - k;
    return factor * std::pow(t, i - dt) * std::pow(u, j - du);
}

// The constraints of a unit cell: values, d/dt, d/du and d2/dtdu at the
// corners (0,0), (1,0), (0,1), (1,1), each row over the 16 coefficients
// c[i][j] of t^i u^j (index 4 i + j).
using Table16 = std::array<std::array<int, 16>, 16>;
const Table16& wt() {
    static const Table16 table = [] {
        Table16 w{};
        const int corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        const int derivatives[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int g = 0; g < 4; ++g)
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 16; ++k)
                    w[static_cast<size_t>(4 * g + c)][static_cast<size_t>(k)] =
                        static_cast<int>(monomialDerivative(k / 4, k % 4, derivatives[g][0], derivatives[g][1],
                                                            corners[c][0], corners[c][1]));
        return w;
    }();
    return table;
}

double wt_general[256];
double wt_general2[256];
std::once_flag wtGeneralOnce, wtGeneral2Once;

void buildWtGeneral() {
    for (int r = 0; r < 16; ++r)
        for (int k = 0; k < 16; ++k) wt_general[16 * r + k] = wt()[static_cast<size_t>(r)][static_cast<size_t>(k)];
}

// A cell cut by the parabola u = 1/4 - t^2: values at five points, slopes at
// three corners, the mixed derivative at one, and the first and second
// derivatives along the parabola where it meets the cell's edges.
void buildWtGeneral2() {
    const auto along = [](int i, int j, double t, bool second) {
        const double u = 0.25 - t * t, du = -2 * t, ddu = -2;
        const double ft = monomialDerivative(i, j, 1, 0, t, u), fu = monomialDerivative(i, j, 0, 1, t, u);
        if (!second) return ft + fu * du;
        return monomialDerivative(i, j, 2, 0, t, u) + 2 * monomialDerivative(i, j, 1, 1, t, u) * du +
               monomialDerivative(i, j, 0, 2, t, u) * du * du + fu * ddu;
    };
    for (int k = 0; k < 16; ++k) {
        const int i = k / 4, j = k % 4;
        double* w = wt_general2 + k;
        const double rows[16] = {monomialDerivative(i, j, 0, 0, 1, 0),
                                 monomialDerivative(i, j, 0, 0, 1, 1),
                                 monomialDerivative(i, j, 0, 0, 0, 1),
                                 monomialDerivative(i, j, 0, 0, 0, 0.25),
                                 monomialDerivative(i, j, 0, 0, 0.5, 0),
                                 monomialDerivative(i, j, 1, 0, 1, 0),
                                 monomialDerivative(i, j, 1, 0, 1, 1),
                                 monomialDerivative(i, j, 1, 0, 0, 1),
                                 monomialDerivative(i, j, 0, 1, 1, 0),
                                 monomialDerivative(i, j, 0, 1, 1, 1),
                                 monomialDerivative(i, j, 0, 1, 0, 1),
                                 monomialDerivative(i, j, 1, 1, 1, 0),
                                 along(i, j, 0, true),
                                 along(i, j, 0.5, true),
                                 along(i, j, 0, false),
                                 along(i, j, 0.5, false)};
        for (int r = 0; r < 16; ++r) w[16 * r] = rows[r];
    }
}

// Solves a x = b by LU decomposition and logs the matrix column by column
// and the solution.
void logLinearSystem(const double* a, int n, std::vector<double> b, const CallbackFunctions* callbacks) {
    WorkGrid m(n, n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) m[r][c] = a[n * r + c];
    for (int c = 0; c < n; ++c) {
        for (int r = 0; r < n; ++r) tlog_c("%f ", a[n * r + c]);
        tlog_c("\n");
    }
    std::vector<int> index(static_cast<size_t>(n));
    double parity = 0;
    NR_ludcmp(m.get(), n, index.data(), &parity, callbacks);
    NR_lubksb(m.get(), n, index.data(), b.data());
    for (double x : b) tlog_c("%f ", x);
    tlog_c("\n");
}

void logCellTables() {
    for (const auto& row : wt()) {
        for (int v : row) tlog_c("%d ", v);
        tlog_c("\n");
    }
    for (int r = 0; r < 16; ++r) {
        for (int k = 0; k < 16; ++k) tlog_c("%f ", wt_general[16 * r + k]);
        tlog_c("\n");
    }
}

void checkCellAlgebra(const CallbackFunctions* callbacks) {
    const double hermite[16] = {1, 0, 0, 0, 1, 1, 1, 1, 0, 1, 0, 0, 0, 1, 2, 3};
    logLinearSystem(hermite, 4, {0, 1, 0, 2}, callbacks);
    const std::vector<double> cellSide{0, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0};
    double wtValues[256];
    for (int r = 0; r < 16; ++r)
        for (int k = 0; k < 16; ++k) wtValues[16 * r + k] = wt()[static_cast<size_t>(r)][static_cast<size_t>(k)];
    logLinearSystem(wtValues, 16, cellSide, callbacks);
    std::call_once(wtGeneralOnce, buildWtGeneral);
    logLinearSystem(wt_general, 16, cellSide, callbacks);
    logCellTables();
    std::call_once(wtGeneral2Once, buildWtGeneral2);
    logLinearSystem(wt_general2, 16, {5, 1, 1, 25, 38.75, 1, 1, 1, 1, 3, 4, 4, 40, 130, 10, 52.5}, callbacks);
    logCellTables();
}

}  // namespace

// ---------------------------------------------------------------- generation

void BicubicSplineInterpolationSolver::tabulateData(std::string sourceName, std::string, RefrigerantProperties*) {
    BicubicTableSet staging;
    staging.pMin = pMin;
    staging.pMax = pMax;
    staging.hMin = hMin;
    staging.hMax = hMax;
    staging.pressureSteps = pressureSteps;
    staging.enthalpySteps = enthalpySteps;
    staging.saturationSamples = saturationSamples;
    {
        BicubicTableBuilder builder(*this, staging);
        if (!builder.run(sourceName)) {
            noteConstructionProblem(builder.failure());
            return;
        }
        builder.release();
    }
    static_cast<BicubicTableSet&>(*this) = std::move(staging);
    if (!molarMasses.empty()) molarMasses[0] = molarMass;
    tabulateSpline();
    if (refusesGeneratedGrid(kGenerationName)) {
        dropPackedCells();
        static_cast<BicubicTableSet&>(*this) = BicubicTableSet();
        return;
    }
    tlog_c("Finished caching\n");
}



void BicubicSplineInterpolationSolver::tabulateSpline() {
    checkCellAlgebra(defaultProperties ? &defaultProperties->functions : nullptr);
    tlog_c("Calculating spline coefficents\n");
    buildGrids();
    packCells();
}

void BicubicTableSet::buildGrids() {
    const int R = rowCount;
    if (R < 2 || !leftT || !rightT) return;
    const size_t n = static_cast<size_t>(R);
    buildSaturationLines();
    // End entropies of the (p, s) rows and their natural splines over p.
    rightEntropyEnd.assign(n, 0.0);
    leftEntropyEnd.assign(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        rightEntropyEnd[i] = rightEntropyStep[i] * (rightEntropyColumnCount - 1) + rightEntropyOrigin[i];
        leftEntropyEnd[i] = leftEntropyStep[i] * (leftEntropyColumnCount - 1) + leftEntropyOrigin[i];
    }
    std::vector<double> slopes(n);
    rightEntropyEnd_2.assign(n, 0.0);
    leftEntropyEnd_2.assign(n, 0.0);
    NR_spline_1st_and_2nd(rowPressure.data(), rightEntropyEnd.data(), R, slopes.data(), rightEntropyEnd_2.data(),
                          kNaturalEnd, kNaturalEnd);
    NR_spline_1st_and_2nd(rowPressure.data(), leftEntropyEnd.data(), R, slopes.data(), leftEntropyEnd_2.data(),
                          kNaturalEnd, kNaturalEnd);
    // Saturation enthalpies over the rows up to the critical row; their slope
    // and curvature there give the kink of every grid at that row. With the
    // critical row at 0 they are the constant critical-row value.
    std::vector<double> dR(n, 0.0), dL(n, 0.0);
    rightEnthalpyOrigin_2.assign(n, 0.0);
    leftEnthalpyOrigin_2.assign(n, 0.0);
    if (criticalRow > 0) {
        NR_spline_1st_and_2nd(rowPressure.data(), rightEnthalpyOrigin.data(), criticalRow + 1, dR.data(),
                              rightEnthalpyOrigin_2.data(), kNaturalEnd, kNaturalEnd);
        NR_spline_1st_and_2nd(rowPressure.data(), leftEnthalpyOrigin.data(), criticalRow + 1, dL.data(),
                              leftEnthalpyOrigin_2.data(), kNaturalEnd, kNaturalEnd);
    }
    // The same for the entropy origins of the (p, s) tables, whose columns
    // move with the entropy of the saturation line.
    std::vector<double> dSR(n, 0.0), dSL(n, 0.0), sR2(n, 0.0), sL2(n, 0.0);
    if (criticalRow > 0) {
        NR_spline_1st_and_2nd(rowPressure.data(), rightEntropyOrigin.data(), criticalRow + 1, dSR.data(), sR2.data(),
                              kNaturalEnd, kNaturalEnd);
        NR_spline_1st_and_2nd(rowPressure.data(), leftEntropyOrigin.data(), criticalRow + 1, dSL.data(), sL2.data(),
                              kNaturalEnd, kNaturalEnd);
    }
    const size_t kc = static_cast<size_t>(criticalRow);
    // Slope and curvature of the origin at the critical row, per column step.
    const auto kink = [&](const std::vector<double>& slope, const std::vector<double>& curvature,
                          const std::vector<double>& step, double* a, double* b) {
        const double h = step[kc];
        *a = *b = 0;
        if (!(h != 0) || !std::isfinite(h)) return;
        *a = slope[kc] / h;
        *b = curvature[kc] / h;
    };
    // One grid: end slopes along the column coordinate (1e30: natural end),
    // then the cells. The work grids and the column coordinates are those of
    // the widest table of the side.
    const auto grid = [&](CellGrid& target, const NodeGrid& table, int columns, WorkGrid& y1, WorkGrid& y2,
                          WorkGrid& y12, const std::vector<double>& coordinate, double a, double b,
                          const auto& firstSlope, const auto& lastSlope) {
        for (int i = 0; i < R; ++i) {
            y2[i][0] = firstSlope(i);
            y2[i][columns - 1] = lastSlope(i);
        }
        CMatrix G = nullptr;
        NR_splin2_coefficients_withStep(rowPressure.data(), coordinate.data(), table.get(), R, columns, criticalRow, a,
                                        b, y1.get(), y2.get(), y12.get(), &G);
        target = CellGrid(G, R, columns);
    };
    const auto natural = [](int) { return kNaturalEnd; };
    for (int side = 0; side < 2; ++side) {
        const bool right = side == 0;
        const BicubicTableSet& t = *this;
        const int C = right ? rightColumnCount : leftColumnCount;
        const int CS = right ? rightEntropyColumnCount : leftEntropyColumnCount;
        const int widest = std::max(C, CS);
        const std::vector<double> coordinate = columnIndexes(widest);
        WorkGrid y1(R, widest), y2(R, widest), y12(R, widest);
        const std::vector<double>& step = right ? rightEnthalpyStep : leftEnthalpyStep;
        double a, b;
        kink(right ? dR : dL, right ? rightEnthalpyOrigin_2 : leftEnthalpyOrigin_2, step, &a, &b);
        double** T = (t.*(right ? &BicubicTableSet::rightT : &BicubicTableSet::leftT)).get();
        double** V = (t.*(right ? &BicubicTableSet::rightV : &BicubicTableSet::leftV)).get();
        double** CpInv = (t.*(right ? &BicubicTableSet::rightCpInv : &BicubicTableSet::leftCpInv)).get();
        double** Beta = (t.*(right ? &BicubicTableSet::rightBeta : &BicubicTableSet::leftBeta)).get();
        const size_t last = static_cast<size_t>(C - 1);
        const auto at = [&](double** M, int i, size_t j) { return M[i][j]; };
        for (int k = 0; k < kBicubicTableCount; ++k) {
            const BicubicTablePair& pair = bicubicTablePairs[k];
            CellGrid& target = this->*(right ? pair.rightGrid : pair.leftGrid);
            const NodeGrid& table = this->*(right ? pair.right : pair.left);
            const auto slope = [&](size_t j) {
                return [&, j](int i) {
                    const double hStep = step[static_cast<size_t>(i)];
                    switch (k) {
                        case 0:  // dT/dh = 1/cp
                            return at(CpInv, i, j) * hStep;
                        case 1:  // dv/dh = v beta / cp
                            return at(V, i, j) * at(Beta, i, j) * at(CpInv, i, j) * hStep;
                        case 2:  // ds/dh = 1/T
                            return hStep / at(T, i, j);
                        default:
                            return kNaturalEnd;
                    }
                };
            };
            grid(target, table, C, y1, y2, y12, coordinate, a, b, slope(0), slope(last));
        }
        // h over (p, s): dh/ds = T at the last column (hMax or hMin); the kink
        // follows the entropy origin, whose columns these are.
        const std::vector<double>& sStep = right ? rightEntropyStep : leftEntropyStep;
        kink(right ? dSR : dSL, right ? sR2 : sL2, sStep, &a, &b);
        grid(right ? rightHofSCMatrix : leftHofSCMatrix, right ? rightHofS : leftHofS, CS, y1, y2, y12, coordinate, a,
             b, natural, [&](int i) { return at(T, i, last) * sStep[static_cast<size_t>(i)]; });
    }
}

}  // namespace Vedur
