// The block after the last table of the spline, linear and bicubic table
// files: the tag "ZTABTAIL", a version (1), the ten values of the reported
// critical point (T, p, d, h, s, cp, beta, kappa, lambda, eta) and the
// number of saturation points followed by their pressures, bubble and dew
// enthalpies.
#include <cmath>
#include <cstring>

#include "interpolation/TableFileReader.h"

namespace Vedur {

namespace {

constexpr char kTag[8] = {'Z', 'T', 'A', 'B', 'T', 'A', 'I', 'L'};
constexpr std::int32_t kTailVersion = 1;
constexpr std::int32_t kMaxSaturationPoints = 100000;

double* criticalValues(CriticalPointData& c, int k) {
    double* const values[] = {&c.T, &c.p, &c.d, &c.h, &c.s, &c.cp, &c.beta, &c.kappa, &c.lambda, &c.eta};
    return values[k];
}
constexpr int kCriticalValues = 10;

}  // namespace

bool readTableFileTail(TableFileReader& in, TableFileTail& tail) {
    tail = TableFileTail();
    char tag[sizeof kTag];
    if (in.remaining() < static_cast<std::int64_t>(sizeof kTag)) return true;
    for (char& c : tag)
        if (!in.get(c)) return false;
    if (std::memcmp(tag, kTag, sizeof kTag) != 0) return true;  // not a tail: ignored, as before it existed
    std::int32_t version = 0, n = 0;
    if (!in.get(version) || version != kTailVersion) return false;
    for (int k = 0; k < kCriticalValues; ++k) {
        double* v = criticalValues(tail.critical, k);
        if (!in.get(*v) || !std::isfinite(*v)) return false;
    }
    const CriticalPointData& c = tail.critical;
    if (!(c.T > 0 && c.p > 0 && c.d > 0)) return false;
    if (!in.get(n) || n < 0 || n > kMaxSaturationPoints || n == 1) return false;
    if (!(in.getArray(tail.pressure, n) && in.getArray(tail.hBubble, n) && in.getArray(tail.hDew, n))) return false;
    for (std::int32_t k = 0; k < n; ++k) {
        const size_t i = static_cast<size_t>(k);
        if (!(std::isfinite(tail.pressure[i]) && tail.pressure[i] > 0 && std::isfinite(tail.hBubble[i]) &&
              std::isfinite(tail.hDew[i])))
            return false;
        if (k > 0 && !(tail.pressure[i] > tail.pressure[i - 1])) return false;
    }
    tail.present = true;
    return true;
}

bool writeTableFileTail(FILE* file, const TableFileTail& tail) {
    CriticalPointData c = tail.critical;
    const std::int32_t n = static_cast<std::int32_t>(tail.pressure.size());
    if (tail.hBubble.size() != tail.pressure.size() || tail.hDew.size() != tail.pressure.size()) return false;
    bool ok = writeData(file, kTag, sizeof kTag) == static_cast<int>(sizeof kTag) && put(file, kTailVersion);
    for (int k = 0; ok && k < kCriticalValues; ++k) ok = put(file, *criticalValues(c, k));
    return ok && put(file, n) && putArray(file, tail.pressure, n) && putArray(file, tail.hBubble, n) &&
           putArray(file, tail.hDew, n);
}

}  // namespace Vedur
