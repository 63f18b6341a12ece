// The linear interpolation data file: a kind word (1), a fixed header of
// 84 bytes, then the row arrays and matrix blocks of every table. The reader
// checks every count against its range and against what the rest of the
// file holds before it allocates, reads into a staging set and installs it
// only when the whole file was valid.
#include <cstdint>

#include "framework/MatrixFile.h"
#include "framework/SolverMap.h"
#include "interpolation/LinearInterpolationSolver.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "interpolation/SplitTableFile.h"
#include "interpolation/TableFileReader.h"

namespace Vedur {

namespace {

constexpr std::int32_t kLinearKind = 1;

}  // namespace

// ---------------------------------------------------------------- writing

void LinearInterpolationSolver::saveData(std::string path) {
    if (!hasTables()) return;
    TableFileTail tail;
    tail.critical = critical;
    tail.pressure = saturationPressure;
    tail.hBubble = saturationBubble;
    tail.hDew = saturationDew;
    tail.temperature = saturationTemperature;
    tail.saturationPressure = pressureOverTemperature;
    tail.sigma = sigmaOverTemperature;
    tail.source = tableSource;
    tail.flags = numericDensityDerivatives ? kTableFlagNumericDensityDerivatives : 0;
    const auto write = [&](FILE* f) {
        return put(f, kLinearKind) && put(f, molarMass) && put(f, std::int32_t(pressureSteps)) &&
               put(f, std::int32_t(enthalpySteps)) && put(f, pMin) && put(f, hMin) && put(f, pMax) && put(f, hMax) &&
               put(f, pCrit) && put(f, std::int32_t(criticalRow)) && put(f, std::int32_t(rightColumnCount)) &&
               put(f, std::int32_t(leftColumnCount)) && put(f, std::int32_t(rowCount)) && put(f, hcSource) &&
               writeEnthalpyAxes(f, *this) && writeSplitTableBody(f, *this, linearTablePairs) &&
               writeTableFileTail(f, tail);
    };
    writeTableFile(path, "LinearInterpolationSolver::saveData", "Cannot write linear interpolation file",
                   [&](FILE* f) { return writeChecksummed(f, write); });
}

// ---------------------------------------------------------------- reading

void LinearInterpolationSolver::loadData(std::string path) {
    const char* function = "LinearInterpolationSolver::loadData";
    FILE* file = openTableFile(path, true, function);
    if (!file) return;
    TableFileReader in(file);
    const char* const refusal = "linear interpolation data";
    std::int32_t kind = 0;
    if (!in.get(kind) || kind != kLinearKind) {
        refuseTableFile(path, true, function, refusal);
        if (kind == 2) {
            tlog_c("It is an old Spline interpolation data file!\n");
        } else if (kind == 3) {
            tlog_c("It is a spline interpolation data file!\n");
            logTableFileHead(in);
        }
        closeFile(file);
        return;
    }

    LinearTableSet s;
    TableFileTail tail;
    const bool valid = [&] {
        std::int32_t P, H, iCrit, CR, CL, R;
        if (!(in.get(s.molarMass) && in.get(P) && in.get(H) && in.get(s.pMin) && in.get(s.hMin) && in.get(s.pMax) &&
              in.get(s.hMax) && in.get(s.pCrit) && in.get(iCrit) && in.get(CR) && in.get(CL) && in.get(R) &&
              in.get(s.hcSource)))
            return false;
        if (!takeSplitTableCounts(s, P, H, R, CL, CR, iCrit)) return false;
        // The enthalpy axes and the smallest rest of the file.
        if (in.remaining() < 4 * 8 * std::int64_t(R) + splitTableLeastBodyBytes(s)) return false;
        // Surplus columns of a block are skipped.
        if (!(readEnthalpyAxes(in, s) && readSplitTableBody(in, s, linearTablePairs, false) &&
              readTableFileTail(in, tail)))
            return false;
        s.derivePressureAxis();
        return splitTableConsistent(s) && splitTableSaturationLinesConsistent(s, tail) &&
               takeSplitTableFileTail(s, tail, s.criticalRowPoint());
    }();
    closeFile(file);
    if (!valid) {
        refuseTableFile(path, true, function, refusal);
        return;
    }
    logUncheckedTableFile(path, tail);
    s.TCritTable = s.leftT.get()[s.criticalRow][0];
    s.saturationPressure = std::move(tail.pressure);
    s.saturationBubble = std::move(tail.hBubble);
    s.saturationDew = std::move(tail.hDew);
    s.tableSource = tail.source;
    static_cast<LinearTableSet&>(*this) = std::move(s);
    // Density derivatives by differences when the table was made so.
    if (tail.flags & kTableFlagNumericDensityDerivatives) numericDensityDerivatives = true;
    buildSaturationLines();
    cachedRow.store(0, std::memory_order_relaxed);
    packNodes();
    if (!molarMasses.empty()) molarMasses[0] = molarMass;
    tlog_c("Interpolation file %s successfully loaded\n", path.c_str());
    tlog_c("Molar Mass: %f\n", molarMass);
    tlog_c("Critical Pressure: %f\n", pCrit);
    tlog_c("Pressure Interval: [%f:%f:%d]\n", pMin, pMax, pressureSteps);
    tlog_c("Enthalpy Interval: [%f:%f:%d]\n", hMin, hMax, enthalpySteps);
}

}  // namespace Vedur
