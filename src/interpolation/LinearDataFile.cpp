// The linear interpolation data file: a kind word (1), a fixed header of
// 84 bytes, then the row arrays and matrix blocks of every table. The reader
// checks every count against its range and against what the rest of the
// file holds before it allocates, reads into a staging set and installs it
// only when the whole file was valid.
#include <cmath>
#include <cstdint>

#include "framework/FileReplace.h"
#include "framework/MatrixFile.h"
#include "framework/SolverMap.h"
#include "interpolation/LinearInterpolationSolver.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "interpolation/TableFileReader.h"

namespace Vedur {

namespace {

constexpr std::int32_t kLinearKind = 1;
constexpr int kMaxPressureSteps = 10000;
constexpr int kMaxColumns = 20001;

bool inRange(std::int64_t value, std::int64_t low, std::int64_t high) { return low <= value && value <= high; }

bool allFinite(const std::vector<double>& values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- writing

void LinearInterpolationSolver::saveData(std::string path) {
    if (!hasTables()) return;
    const int R = rowCount;
    const bool written = writeFileReplacing(path, [&](FILE* f) {
        bool ok = put(f, kLinearKind) && put(f, molarMass) && put(f, std::int32_t(pressureSteps)) &&
                  put(f, std::int32_t(enthalpySteps)) && put(f, pMin) && put(f, hMin) && put(f, pMax) &&
                  put(f, hMax) && put(f, pCrit) && put(f, std::int32_t(criticalRow)) &&
                  put(f, std::int32_t(rightColumnCount)) && put(f, std::int32_t(leftColumnCount)) &&
                  put(f, std::int32_t(rowCount)) && put(f, hcSource);
        ok = ok && putArray(f, leftEnthalpyStep, R) && putArray(f, rightEnthalpyStep, R) &&
             putArray(f, leftEnthalpyOrigin, R) && putArray(f, rightEnthalpyOrigin, R);
        for (const LinearTablePair& pair : linearTablePairs) {
            ok = ok && writeDoubleMatrix(f, (this->*pair.left).ref(), R, leftColumnCount) &&
                 writeDoubleMatrix(f, (this->*pair.right).ref(), R, rightColumnCount);
        }
        ok = ok && putArray(f, leftSigma, R) && putArray(f, rightSigma, R) && put(f, sSplit) && put(f, sAtPcHMin) &&
             put(f, sAtPcHMax) && put(f, std::int32_t(entropySteps)) && put(f, std::int32_t(rightEntropyColumnCount)) &&
             put(f, std::int32_t(leftEntropyColumnCount)) &&
             writeDoubleMatrix(f, rightHofS.ref(), R, rightEntropyColumnCount) &&
             writeDoubleMatrix(f, leftHofS.ref(), R, leftEntropyColumnCount) && putArray(f, rightEntropyOrigin, R) &&
             putArray(f, leftEntropyOrigin, R) && putArray(f, rightEntropyStep, R) && putArray(f, leftEntropyStep, R);
        ok = ok && put(f, TSplit) && put(f, TAtPcHMin) && put(f, TAtPcHMax) && put(f, std::int32_t(temperatureSteps)) &&
             put(f, std::int32_t(rightTemperatureColumnCount)) && put(f, std::int32_t(leftTemperatureColumnCount)) &&
             writeDoubleMatrix(f, rightHofT.ref(), R, rightTemperatureColumnCount) &&
             writeDoubleMatrix(f, leftHofT.ref(), R, leftTemperatureColumnCount) &&
             putArray(f, rightTemperatureOrigin, R) && putArray(f, leftTemperatureOrigin, R) &&
             putArray(f, rightTemperatureStep, R) && putArray(f, leftTemperatureStep, R);
        return ok;
    });
    if (!written)
        defaultProperties->error_Class("LinearInterpolationSolver::saveData",
                                       "Cannot write linear interpolation file %s\n", path.c_str());
}

// ---------------------------------------------------------------- reading

void LinearInterpolationSolver::loadData(std::string path) {
    const char* function = "LinearInterpolationSolver::loadData";
    FILE* file = openFile(path, 2);
    if (!file) {
        outsideRegistryLock([&] { defaultProperties->fatalError_Class(function, "File %s not found!\n", path.c_str()); });
        return;
    }
    TableFileReader in(file);
    const auto refuse = [&] {
        outsideRegistryLock([&] {
            defaultProperties->fatalError_Class(
                function, "File %s does not contain linear interpolation data! File was not loaded!\n", path.c_str());
        });
    };
    std::int32_t kind = 0;
    if (!in.get(kind) || kind != kLinearKind) {
        refuse();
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
    const bool valid = [&] {
        std::int32_t P, H, iCrit, CR, CL, R;
        if (!(in.get(s.molarMass) && in.get(P) && in.get(H) && in.get(s.pMin) && in.get(s.hMin) && in.get(s.pMax) &&
              in.get(s.hMax) && in.get(s.pCrit) && in.get(iCrit) && in.get(CR) && in.get(CL) && in.get(R) &&
              in.get(s.hcSource)))
            return false;
        if (!inRange(P, 2, kMaxPressureSteps) || R != P + 1 || !inRange(CL, 2, kMaxColumns) ||
            !inRange(CR, 2, kMaxColumns) || !inRange(iCrit, 0, R - 1))
            return false;
        if (!(std::isfinite(s.pMin) && std::isfinite(s.pMax) && s.pMin > 0 && s.pMin < s.pMax)) return false;
        s.pressureSteps = P;
        s.enthalpySteps = H;
        s.criticalRow = iCrit;
        s.rightColumnCount = CR;
        s.leftColumnCount = CL;
        const std::int64_t rowBytes = 8 * std::int64_t(R);
        // The (p,h) part, the surface tension and the smallest inverse tables.
        const std::int64_t needed = 4 * rowBytes + 9 * (blockBytes(R, CL) + blockBytes(R, CR)) + 2 * rowBytes + 36 +
                                    2 * (2 * blockBytes(R, 2) + 4 * rowBytes + 36);
        if (in.remaining() < needed) return false;
        if (!(in.getArray(s.leftEnthalpyStep, R) && in.getArray(s.rightEnthalpyStep, R) &&
              in.getArray(s.leftEnthalpyOrigin, R) && in.getArray(s.rightEnthalpyOrigin, R)))
            return false;
        for (const LinearTablePair& pair : linearTablePairs)
            if (!(in.matrix(s.*pair.left, R, CL) && in.matrix(s.*pair.right, R, CR))) return false;
        if (!(in.getArray(s.leftSigma, R) && in.getArray(s.rightSigma, R))) return false;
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
            std::int64_t rest = blockBytes(R, cr) + blockBytes(R, cl) + 4 * rowBytes;
            if (!last) rest += 36 + 2 * blockBytes(R, 2) + 4 * rowBytes;
            if (in.remaining() < rest) return false;
            steps = n;
            rightColumns = cr;
            leftColumns = cl;
            return in.matrix(right, R, cr) && in.matrix(left, R, cl) && in.getArray(rightOrigin, R) &&
                   in.getArray(leftOrigin, R) && in.getArray(rightStep, R) && in.getArray(leftStep, R);
        };
        if (!inverse(s.sSplit, s.sAtPcHMin, s.sAtPcHMax, s.entropySteps, s.rightEntropyColumnCount,
                     s.leftEntropyColumnCount, s.rightHofS, s.leftHofS, s.rightEntropyOrigin, s.leftEntropyOrigin,
                     s.rightEntropyStep, s.leftEntropyStep, false))
            return false;
        if (!inverse(s.TSplit, s.TAtPcHMin, s.TAtPcHMax, s.temperatureSteps, s.rightTemperatureColumnCount,
                     s.leftTemperatureColumnCount, s.rightHofT, s.leftHofT, s.rightTemperatureOrigin,
                     s.leftTemperatureOrigin, s.rightTemperatureStep, s.leftTemperatureStep, true))
            return false;
        // Every axis must be usable by the searches.
        for (const std::vector<double>* axis :
             {&s.leftEnthalpyStep, &s.rightEnthalpyStep, &s.leftEnthalpyOrigin, &s.rightEnthalpyOrigin,
              &s.rightEntropyOrigin, &s.leftEntropyOrigin, &s.rightEntropyStep, &s.leftEntropyStep,
              &s.rightTemperatureOrigin, &s.leftTemperatureOrigin, &s.rightTemperatureStep, &s.leftTemperatureStep})
            if (!allFinite(*axis)) return false;
        return true;
    }();
    closeFile(file);
    if (!valid) {
        refuse();
        return;
    }
    s.derivePressureAxis();
    s.TCritTable = s.leftT.get()[s.criticalRow][0];
    static_cast<LinearTableSet&>(*this) = std::move(s);
    cachedRow.store(0, std::memory_order_relaxed);
    if (!molarMasses.empty()) molarMasses[0] = molarMass;
    tlog_c("Interpolation file %s successfully loaded\n", path.c_str());
    tlog_c("Molar Mass: %f\n", molarMass);
    tlog_c("Critical Pressure: %f\n", pCrit);
    tlog_c("Pressure Interval: [%f:%f:%d]\n", pMin, pMax, pressureSteps);
    tlog_c("Enthalpy Interval: [%f:%f:%d]\n", hMin, hMax, enthalpySteps);
}

}  // namespace Vedur
