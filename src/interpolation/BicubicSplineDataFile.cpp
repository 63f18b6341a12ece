// The bicubic spline table file: a fixed header of 80 bytes (no kind word),
// then the row arrays, the column coordinates, the matrix blocks of every
// table and the two inverse table blocks; no coefficient grids, which are
// rebuilt after reading. The reader checks every count against its range and
// against what the rest of the file holds before it allocates, requires each
// matrix block to hold exactly the rows and columns of the header, reads into
// a staging set and installs it only when the whole file was valid.
#include <cmath>
#include <cstdint>

#include "framework/MatrixFile.h"
#include "framework/SolverMap.h"
#include "interpolation/BicubicSplineInterpolationSolver.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "interpolation/SplitTableFile.h"
#include "interpolation/TableFileReader.h"
#include "interpolation/TableMediumShared.h"

namespace Vedur {

// ---------------------------------------------------------------- writing

void BicubicSplineInterpolationSolver::saveData(std::string path) {
    if (!hasTables()) return;
    const int N = rowCount, R = rightColumnCount, L = leftColumnCount;
    TableFileTail tail;
    tail.critical = critical;
    tail.pressure = saturationPressure;
    tail.hBubble = saturationBubble;
    tail.hDew = saturationDew;
    tail.temperature = saturationTemperature;
    tail.saturationPressure = pressureOverTemperature;
    tail.sigma = sigmaOverTemperature;
    tail.source = tableSource;
    const auto write = [&](FILE* f) {
        return put(f, molarMass) && put(f, pCrit) && put(f, std::int32_t(criticalRow)) &&
               put(f, std::int32_t(pressureSteps)) && put(f, std::int32_t(enthalpySteps)) && put(f, std::int32_t(R)) &&
               put(f, std::int32_t(L)) && put(f, std::int32_t(N)) && put(f, pMin) && put(f, hMin) && put(f, pMax) &&
               put(f, hMax) && put(f, hcSource) && writeEnthalpyAxes(f, *this) && putArray(f, rowPressure, N) &&
               putArray(f, rightColumnIndex, R) && putArray(f, leftColumnIndex, L) &&
               writeSplitTableBody(f, *this, bicubicTablePairs) && writeTableFileTail(f, tail);
    };
    writeTableFile(path, "BicubicSplineInterpolationSolver::saveData", "Cannot write bicubic spline table file",
                   [&](FILE* f) { return writeChecksummed(f, write); });
}

// ---------------------------------------------------------------- reading

void BicubicSplineInterpolationSolver::loadData(std::string path) {
    const char* function = "BicubicSplineInterpolationSolver::loadData";
    FILE* file = openTableFile(path, false, function);
    if (!file) return;
    TableFileReader in(file);
    BicubicTableSet s;
    TableFileTail tail;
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
        if (!takeSplitTableCounts(s, P, H, N, L, R, iCrit)) return false;
        // The enthalpy axes, the row pressures, the column coordinates and
        // the smallest rest of the file.
        if (in.remaining() < 5 * 8 * std::int64_t(N) + 8 * (std::int64_t(R) + L) + splitTableLeastBodyBytes(s))
            return false;
        if (!(readEnthalpyAxes(in, s) && in.getArray(s.rowPressure, N) && in.getArray(s.rightColumnIndex, R) &&
              in.getArray(s.leftColumnIndex, L)))
            return false;
        // Every block holds exactly the rows and columns of the header.
        if (!readSplitTableBody(in, s, bicubicTablePairs, true)) return false;
        // The row pressures carry the splines over p: finite and ascending.
        for (size_t i = 0; i < s.rowPressure.size(); ++i)
            if (!std::isfinite(s.rowPressure[i]) || (i > 0 && !(s.rowPressure[i] > s.rowPressure[i - 1])))
                return false;
        // The column coordinates are the column indices.
        for (const std::vector<double>* index : {&s.rightColumnIndex, &s.leftColumnIndex})
            for (size_t j = 0; j < index->size(); ++j)
                if ((*index)[j] != static_cast<double>(j)) return false;
        return readTableFileTail(in, tail) && splitTableConsistent(s) &&
               splitTableSaturationLinesConsistent(s, tail) && takeSplitTableFileTail(s, tail, s.criticalRowPoint());
    }();
    closeFile(file);
    if (!valid) {
        refuseTableFile(path, false, function, "valid bicubic spline table data");
        return;
    }
    logUncheckedTableFile(path, tail);
    s.TCritTable = s.leftT.get()[s.criticalRow][0];
    s.saturationPressure = std::move(tail.pressure);
    s.saturationBubble = std::move(tail.hBubble);
    s.saturationDew = std::move(tail.hDew);
    s.tableSource = tail.source;
    splitTableLogAxis(s);
    static_cast<BicubicTableSet&>(*this) = std::move(s);
    if (!molarMasses.empty()) molarMasses[0] = molarMass;
    tabulateSpline();
}

}  // namespace Vedur
