// The bicubic spline table file: a fixed header of 80 bytes (no kind word),
// then the row arrays, the column coordinates, the matrix blocks of every
// table and the two inverse table blocks; no coefficient grids, which are
// rebuilt after reading. The reader checks every count against its range and
// against what the rest of the file holds before it allocates, requires each
// matrix block to hold exactly the rows and columns of the header, reads into
// a staging set and installs it only when the whole file was valid.
#include <cmath>
#include <cstdint>

#include "framework/FileReplace.h"
#include "framework/MatrixFile.h"
#include "framework/SolverMap.h"
#include "interpolation/BicubicSplineInterpolationSolver.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "interpolation/TableFileReader.h"
#include "interpolation/TableMediumShared.h"

namespace Vedur {

namespace {

constexpr int kMaxPressureSteps = 10000;
constexpr int kMaxColumns = 20001;

bool inRange(std::int64_t value, std::int64_t low, std::int64_t high) { return low <= value && value <= high; }

bool allFinite(const std::vector<double>& values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// A matrix block of exactly rows x columns values.
bool exactMatrix(TableFileReader& in, NodeGrid& m, int rows, int columns) {
    const std::int64_t before = in.remaining();
    return in.matrix(m, rows, columns) && before - in.remaining() == blockBytes(rows, columns);
}

}  // namespace

// ---------------------------------------------------------------- writing

void BicubicSplineInterpolationSolver::saveData(std::string path) {
    if (!hasTables()) return;
    const int N = rowCount, R = rightColumnCount, L = leftColumnCount;
    const bool written = writeFileReplacing(path, [&](FILE* f) {
        bool ok = put(f, molarMass) && put(f, pCrit) && put(f, std::int32_t(criticalRow)) &&
                  put(f, std::int32_t(pressureSteps)) && put(f, std::int32_t(enthalpySteps)) &&
                  put(f, std::int32_t(R)) && put(f, std::int32_t(L)) && put(f, std::int32_t(N)) && put(f, pMin) &&
                  put(f, hMin) && put(f, pMax) && put(f, hMax) && put(f, hcSource);
        ok = ok && putArray(f, leftEnthalpyStep, N) && putArray(f, rightEnthalpyStep, N) &&
             putArray(f, leftEnthalpyOrigin, N) && putArray(f, rightEnthalpyOrigin, N) &&
             putArray(f, rowPressure, N) && putArray(f, rightColumnIndex, R) && putArray(f, leftColumnIndex, L);
        for (const BicubicTablePair& pair : bicubicTablePairs)
            ok = ok && writeDoubleMatrix(f, (this->*pair.left).ref(), N, L) &&
                 writeDoubleMatrix(f, (this->*pair.right).ref(), N, R);
        ok = ok && putArray(f, leftSigma, N) && putArray(f, rightSigma, N);
        ok = ok && put(f, sSplit) && put(f, sAtPcHMin) && put(f, sAtPcHMax) && put(f, std::int32_t(entropySteps)) &&
             put(f, std::int32_t(rightEntropyColumnCount)) && put(f, std::int32_t(leftEntropyColumnCount)) &&
             writeDoubleMatrix(f, rightHofS.ref(), N, rightEntropyColumnCount) &&
             writeDoubleMatrix(f, leftHofS.ref(), N, leftEntropyColumnCount) && putArray(f, rightEntropyOrigin, N) &&
             putArray(f, leftEntropyOrigin, N) && putArray(f, rightEntropyStep, N) && putArray(f, leftEntropyStep, N);
        ok = ok && put(f, TSplit) && put(f, TAtPcHMin) && put(f, TAtPcHMax) && put(f, std::int32_t(temperatureSteps)) &&
             put(f, std::int32_t(rightTemperatureColumnCount)) && put(f, std::int32_t(leftTemperatureColumnCount)) &&
             writeDoubleMatrix(f, rightHofT.ref(), N, rightTemperatureColumnCount) &&
             writeDoubleMatrix(f, leftHofT.ref(), N, leftTemperatureColumnCount) &&
             putArray(f, rightTemperatureOrigin, N) && putArray(f, leftTemperatureOrigin, N) &&
             putArray(f, rightTemperatureStep, N) && putArray(f, leftTemperatureStep, N);
        return ok;
    });
    if (!written)
        outsideRegistryLock([&] {
            defaultProperties->error_Class("BicubicSplineInterpolationSolver::saveData",
                                           "Cannot write bicubic spline table file %s\n", path.c_str());
        });
}

// ---------------------------------------------------------------- reading

void BicubicSplineInterpolationSolver::loadData(std::string path) {
    const char* function = "BicubicSplineInterpolationSolver::loadData";
    FILE* file = openFile(path, 2);
    if (!file) {
        outsideRegistryLock([&] { defaultProperties->error_Class(function, "File %s not found!\n", path.c_str()); });
        return;
    }
    TableFileReader in(file);
    BicubicTableSet s;
    const bool valid = [&] {
        std::int32_t iCrit, P, H, R, L, N;
        if (!(in.get(s.molarMass) && in.get(s.pCrit) && in.get(iCrit) && in.get(P) && in.get(H) && in.get(R) &&
              in.get(L) && in.get(N) && in.get(s.pMin) && in.get(s.hMin) && in.get(s.pMax) && in.get(s.hMax) &&
              in.get(s.hcSource)))
            return false;
        tlog_c("Molar Mass: %f\n", s.molarMass);
        tlog_c("Critical Pressure: %f\n", s.pCrit);
        tlog_c("Pressure Inverval: [%f:%f:%d]\n", s.pMin, s.pMax, static_cast<int>(P));
        tlog_c("Enthalpy Inverval: [%f:%f:%d]\n", s.hMin, s.hMax, static_cast<int>(H));
        if (!inRange(P, 2, kMaxPressureSteps) || N != P + 1 || !inRange(L, 2, kMaxColumns) ||
            !inRange(R, 2, kMaxColumns) || !inRange(iCrit, 0, N - 1))
            return false;
        if (!(std::isfinite(s.pMin) && std::isfinite(s.pMax) && s.pMin > 0 && s.pMin < s.pMax)) return false;
        s.pressureSteps = P;
        s.enthalpySteps = H;
        s.criticalRow = iCrit;
        s.rightColumnCount = R;
        s.leftColumnCount = L;
        s.rowCount = N;
        const std::int64_t rowBytes = 8 * std::int64_t(N);
        // The (p,h) part, the surface tension and the smallest inverse tables.
        const std::int64_t needed = 5 * rowBytes + 8 * (std::int64_t(R) + L) +
                                    9 * (blockBytes(N, L) + blockBytes(N, R)) + 2 * rowBytes +
                                    2 * (36 + 2 * blockBytes(N, 2) + 4 * rowBytes);
        if (in.remaining() < needed) return false;
        if (!(in.getArray(s.leftEnthalpyStep, N) && in.getArray(s.rightEnthalpyStep, N) &&
              in.getArray(s.leftEnthalpyOrigin, N) && in.getArray(s.rightEnthalpyOrigin, N) &&
              in.getArray(s.rowPressure, N) && in.getArray(s.rightColumnIndex, R) &&
              in.getArray(s.leftColumnIndex, L)))
            return false;
        for (const BicubicTablePair& pair : bicubicTablePairs)
            if (!(exactMatrix(in, s.*pair.left, N, L) && exactMatrix(in, s.*pair.right, N, R))) return false;
        if (!(in.getArray(s.leftSigma, N) && in.getArray(s.rightSigma, N))) return false;
        // One inverse table pair: split values, step count, column counts,
        // both matrices and the four row arrays.
        const auto inverse = [&](double& split, double& atLow, double& atHigh, int& steps, int& rightColumns,
                                 int& leftColumns, NodeGrid& right, NodeGrid& left, std::vector<double>& rightOrigin,
                                 std::vector<double>& leftOrigin, std::vector<double>& rightStep,
                                 std::vector<double>& leftStep, bool last) {
            std::int32_t n, cr, cl;
            if (!(in.get(split) && in.get(atLow) && in.get(atHigh) && in.get(n) && in.get(cr) && in.get(cl)))
                return false;
            if (!inRange(cr, 2, kMaxColumns) || !inRange(cl, 2, kMaxColumns)) return false;
            std::int64_t rest = blockBytes(N, cr) + blockBytes(N, cl) + 4 * rowBytes;
            if (!last) rest += 36 + 2 * blockBytes(N, 2) + 4 * rowBytes;
            if (in.remaining() < rest) return false;
            steps = n;
            rightColumns = cr;
            leftColumns = cl;
            return exactMatrix(in, right, N, cr) && exactMatrix(in, left, N, cl) && in.getArray(rightOrigin, N) &&
                   in.getArray(leftOrigin, N) && in.getArray(rightStep, N) && in.getArray(leftStep, N);
        };
        if (!inverse(s.sSplit, s.sAtPcHMin, s.sAtPcHMax, s.entropySteps, s.rightEntropyColumnCount,
                     s.leftEntropyColumnCount, s.rightHofS, s.leftHofS, s.rightEntropyOrigin, s.leftEntropyOrigin,
                     s.rightEntropyStep, s.leftEntropyStep, false))
            return false;
        if (!inverse(s.TSplit, s.TAtPcHMin, s.TAtPcHMax, s.temperatureSteps, s.rightTemperatureColumnCount,
                     s.leftTemperatureColumnCount, s.rightHofT, s.leftHofT, s.rightTemperatureOrigin,
                     s.leftTemperatureOrigin, s.rightTemperatureStep, s.leftTemperatureStep, true))
            return false;
        // Every axis must be usable by the searches and the splines: finite,
        // and the row pressures ascending.
        for (const std::vector<double>* axis :
             {&s.leftEnthalpyStep, &s.rightEnthalpyStep, &s.leftEnthalpyOrigin, &s.rightEnthalpyOrigin,
              &s.rowPressure, &s.rightEntropyOrigin, &s.leftEntropyOrigin, &s.rightEntropyStep, &s.leftEntropyStep,
              &s.rightTemperatureOrigin, &s.leftTemperatureOrigin, &s.rightTemperatureStep, &s.leftTemperatureStep})
            if (!allFinite(*axis)) return false;
        for (size_t i = 1; i < s.rowPressure.size(); ++i)
            if (!(s.rowPressure[i] > s.rowPressure[i - 1])) return false;
        return true;
    }();
    closeFile(file);
    if (!valid) {
        outsideRegistryLock([&] {
            defaultProperties->error_Class(
                function, "File %s does not contain valid bicubic spline table data! File was not loaded!\n",
                path.c_str());
        });
        return;
    }
    s.TCritTable = s.leftT.get()[s.criticalRow][0];
    splitTableLogAxis(s);
    static_cast<BicubicTableSet&>(*this) = std::move(s);
    if (!molarMasses.empty()) molarMasses[0] = molarMass;
    tabulateSpline();
}

}  // namespace Vedur
