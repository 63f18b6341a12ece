// Reading and writing the parts that the linear and the bicubic table files
// share.
#include "interpolation/SplitTableFile.h"

#include <algorithm>
#include <cmath>

namespace Vedur {

namespace {

constexpr int kMaxPressureSteps = 10000;
constexpr int kMaxColumns = 20001;
// Split values, the values at both enthalpy ends and three counts.
constexpr std::int64_t kInverseHeadBytes = 3 * 8 + 3 * 4;

bool inRange(std::int64_t value, std::int64_t low, std::int64_t high) { return low <= value && value <= high; }

bool allFinite(const std::vector<double>& values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Bytes of an inverse table pair after its head: the two blocks and the four
// row arrays.
std::int64_t inverseBodyBytes(std::int64_t rows, std::int64_t right, std::int64_t left) {
    return blockBytes(rows, right) + blockBytes(rows, left) + 4 * 8 * rows;
}

// One inverse table pair; with last it is the final part of the file,
// otherwise the smallest following pair must still fit.
bool readInverse(TableFileReader& in, InverseTables t, int rows, bool exact, bool last) {
    std::int32_t n, right, left;
    if (!(in.get(t.split) && in.get(t.atLow) && in.get(t.atHigh) && in.get(n) && in.get(right) && in.get(left)))
        return false;
    if (!inRange(right, 2, kMaxColumns) || !inRange(left, 2, kMaxColumns)) return false;
    std::int64_t rest = inverseBodyBytes(rows, right, left);
    if (!last) rest += kInverseHeadBytes + inverseBodyBytes(rows, 2, 2);
    if (in.remaining() < rest) return false;
    t.steps = n;
    t.rightColumns = right;
    t.leftColumns = left;
    return readTableBlock(in, t.right, rows, right, exact) && readTableBlock(in, t.left, rows, left, exact) &&
           in.getArray(t.rightOrigin, rows) && in.getArray(t.leftOrigin, rows) && in.getArray(t.rightStep, rows) &&
           in.getArray(t.leftStep, rows);
}

bool writeInverse(FILE* f, InverseTables t, int rows) {
    return put(f, t.split) && put(f, t.atLow) && put(f, t.atHigh) && put(f, std::int32_t(t.steps)) &&
           put(f, std::int32_t(t.rightColumns)) && put(f, std::int32_t(t.leftColumns)) &&
           writeDoubleMatrix(f, t.right.ref(), rows, t.rightColumns) &&
           writeDoubleMatrix(f, t.left.ref(), rows, t.leftColumns) && putArray(f, t.rightOrigin, rows) &&
           putArray(f, t.leftOrigin, rows) && putArray(f, t.rightStep, rows) && putArray(f, t.leftStep, rows);
}

}  // namespace

bool takeSplitTableCounts(SplitTableSet& s, std::int32_t P, std::int32_t H, std::int32_t rows, std::int32_t left,
                          std::int32_t right, std::int32_t criticalRow) {
    if (!inRange(P, 2, kMaxPressureSteps) || rows != P + 1 || !inRange(left, 2, kMaxColumns) ||
        !inRange(right, 2, kMaxColumns) || !inRange(criticalRow, 0, rows - 1))
        return false;
    if (!(std::isfinite(s.pMin) && std::isfinite(s.pMax) && s.pMin > 0 && s.pMin < s.pMax)) return false;
    s.pressureSteps = P;
    s.enthalpySteps = H;
    s.rowCount = rows;
    s.leftColumnCount = left;
    s.rightColumnCount = right;
    s.criticalRow = criticalRow;
    return true;
}

std::int64_t splitTableLeastBodyBytes(const SplitTableSet& s) {
    const std::int64_t N = s.rowCount;
    return 9 * (blockBytes(N, s.leftColumnCount) + blockBytes(N, s.rightColumnCount)) + 2 * 8 * N +
           2 * (kInverseHeadBytes + inverseBodyBytes(N, 2, 2));
}

bool readTableBlock(TableFileReader& in, NodeGrid& m, int rows, int columns, bool exact) {
    const std::int64_t before = in.remaining();
    return in.matrix(m, rows, columns) && (!exact || before - in.remaining() == blockBytes(rows, columns));
}

bool readEnthalpyAxes(TableFileReader& in, SplitTableSet& s) {
    const int N = s.rowCount;
    return in.getArray(s.leftEnthalpyStep, N) && in.getArray(s.rightEnthalpyStep, N) &&
           in.getArray(s.leftEnthalpyOrigin, N) && in.getArray(s.rightEnthalpyOrigin, N);
}

bool writeEnthalpyAxes(FILE* f, const SplitTableSet& s) {
    const int N = s.rowCount;
    return putArray(f, s.leftEnthalpyStep, N) && putArray(f, s.rightEnthalpyStep, N) &&
           putArray(f, s.leftEnthalpyOrigin, N) && putArray(f, s.rightEnthalpyOrigin, N);
}

bool readSplitTableTail(TableFileReader& in, SplitTableSet& s, bool exact) {
    const int N = s.rowCount;
    if (!(in.getArray(s.leftSigma, N) && in.getArray(s.rightSigma, N))) return false;
    if (!readInverse(in, entropyInverse(s), N, exact, false) || !readInverse(in, temperatureInverse(s), N, exact, true))
        return false;
    // Every axis must be usable by the searches.
    for (const std::vector<double>* axis :
         {&s.leftEnthalpyStep, &s.rightEnthalpyStep, &s.leftEnthalpyOrigin, &s.rightEnthalpyOrigin,
          &s.rightEntropyOrigin, &s.leftEntropyOrigin, &s.rightEntropyStep, &s.leftEntropyStep,
          &s.rightTemperatureOrigin, &s.leftTemperatureOrigin, &s.rightTemperatureStep, &s.leftTemperatureStep})
        if (!allFinite(*axis)) return false;
    return true;
}

bool splitTableConsistent(const SplitTableSet& s) {
    const auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fabs(b); };
    const int N = s.rowCount;
    if (!(plausibleMolarMass(s.molarMass)) || static_cast<int>(s.rowPressure.size()) != N) return false;
    const double logPMin = std::log(s.pMin), logPMax = std::log(s.pMax);
    for (int i = 0; i < N; ++i)
        if (!same(s.rowPressure[static_cast<size_t>(i)],
                  std::exp((i * logPMax + (s.pressureSteps - i) * logPMin) / s.pressureSteps)))
            return false;
    if (!(std::isfinite(s.pCrit) && same(s.pCrit, s.rowPressure[static_cast<size_t>(s.criticalRow)]))) return false;
    for (size_t i = 0; i < static_cast<size_t>(N); ++i) {
        if (!same(s.leftEnthalpyStep[i], (s.hMin - s.leftEnthalpyOrigin[i]) / (s.leftColumnCount - 1)) ||
            !same(s.rightEnthalpyStep[i], (s.hMax - s.rightEnthalpyOrigin[i]) / (s.rightColumnCount - 1)))
            return false;
        if (i < static_cast<size_t>(s.criticalRow) && !(s.leftEnthalpyOrigin[i] < s.rightEnthalpyOrigin[i]))
            return false;
    }
    return std::isfinite(s.hMin) && std::isfinite(s.hMax) && std::isfinite(s.hcSource);
}

namespace {

// Values that come from the same source call, to rounding (relative to
// scale); with a round trip through the source (a saturation temperature
// of a pressure and back), to the source's solver tolerance.
bool close(double a, double b, double scale, double tolerance = 1e-9) {
    return std::fabs(a - b) <= tolerance * std::fabs(scale);
}

DomeTop lastRowTop(const SplitTableSet& s) {
    const int P = s.rowCount - 1;
    double** lT = s.leftT.get();
    return DomeTop{s.rowPressure[static_cast<size_t>(P)],
                   lT[P][0],
                   s.leftEnthalpyOrigin[static_cast<size_t>(P)],
                   s.rightEnthalpyOrigin[static_cast<size_t>(P)],
                   1 / s.leftV.get()[P][0],
                   1 / s.rightV.get()[P][0],
                   s.leftS.get()[P][0],
                   s.rightS.get()[P][0],
                   s.rowPressure[static_cast<size_t>(P - 1)],
                   lT[P - 1][0]};
}

}  // namespace

bool takeSplitTableFileTail(SplitTableSet& s, TableFileTail& tail, const CriticalPointData& rowPoint) {
    if (!tail.present()) {
        s.critical = rowPoint;
        return true;
    }
    const int P = s.rowCount - 1;
    const CriticalPointData& c = tail.critical;
    // The rule by which the generation chose between its critical row's
    // point and the source's.
    const bool reaches = rowAtCriticalPressure(s.pCrit, c.p);
    if (!reaches) {
        // The source's point: the one whose temperature, enthalpy and
        // entropy split the file's inverse tables.
        const double span = std::fabs(s.rightEnthalpyOrigin[0] - s.leftEnthalpyOrigin[0]) + 1;
        if (s.criticalRow != P || !close(c.T, s.TSplit, s.TSplit, 1e-12) || !close(c.h, s.hcSource, span, 1e-12) ||
            !close(c.s, s.sSplit, std::fabs(s.sSplit) + 1, 1e-12))
            return false;
    }
    if (!criticalPointConsistent(c, reaches, rowPoint, lastRowTop(s))) return false;
    const std::vector<double>& T = tail.temperature;
    if (!T.empty()) {
        const std::vector<double>& p = tail.saturationPressure;
        const std::vector<double>& sigma = tail.sigma;
        double** lT = s.leftT.get();
        const size_t n = T.size();
        // (Ascending temperatures are checked with the block.) The curves
        // reach from below the first row's saturation state to the source's
        // critical point.
        if (!(T.front() <= lT[0][0] * (1 + 1e-12) && p.front() <= s.rowPressure[0] * (1 + 1e-6) &&
              close(T.back(), s.TSplit, s.TSplit) && p.back() > s.rowPressure[static_cast<size_t>(std::max(s.criticalRow - 1, 0))]))
            return false;
        if (!reaches && !close(p.back(), tail.critical.p, tail.critical.p, 1e-6)) return false;
        for (size_t k = 0; k < n; ++k) {
            if (!(sigma[k] >= 0) || (k > 0 && !(p[k] > p[k - 1] && sigma[k] <= sigma[k - 1]))) return false;
        }
    }
    s.critical = tail.critical;
    s.saturationTemperature = std::move(tail.temperature);
    s.pressureOverTemperature = std::move(tail.saturationPressure);
    s.sigmaOverTemperature = std::move(tail.sigma);
    s.buildTemperatureCurves();
    return true;
}

bool splitTableSaturationLinesConsistent(const SplitTableSet& s, const TableFileTail& tail) {
    const std::vector<double>& p = tail.pressure;
    if (p.empty()) return true;
    const std::vector<double>& hB = tail.hBubble;
    const std::vector<double>& hD = tail.hDew;
    const size_t n = p.size();
    const double span = hD.front() - hB.front();
    if (!(span > 0) || !close(p.front(), s.rowPressure.front(), s.rowPressure.front()) ||
        !close(hB.front(), s.leftEnthalpyOrigin.front(), span) || !close(hD.front(), s.rightEnthalpyOrigin.front(), span))
        return false;
    for (size_t k = 1; k < n; ++k)
        if (!(hB[k] >= hB[k - 1] && hD[k] >= hB[k] && hD[k] - hB[k] <= hD[k - 1] - hB[k - 1])) return false;
    const size_t top = static_cast<size_t>(s.criticalRow);
    // The lines end at the critical row's pressure in its saturation
    // enthalpies (a range that ends below the critical pressure, or lines
    // through the rows), or below it where they meet (at the source's
    // critical pressure).
    if (close(p.back(), s.pCrit, s.pCrit))
        return close(hB.back(), s.leftEnthalpyOrigin[top], span) && close(hD.back(), s.rightEnthalpyOrigin[top], span);
    return p.back() < s.pCrit && p.back() > s.rowPressure[top > 0 ? top - 1 : 0] * (1 - 1e-12) &&
           hD.back() - hB.back() <= 1e-3 * span;
}

bool writeSplitTableTail(FILE* f, SplitTableSet& s) {
    const int N = s.rowCount;
    return putArray(f, s.leftSigma, N) && putArray(f, s.rightSigma, N) && writeInverse(f, entropyInverse(s), N) &&
           writeInverse(f, temperatureInverse(s), N);
}

}  // namespace Vedur
