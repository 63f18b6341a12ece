// The spline interpolation data file (version 7): the grid, the saturation
// curves, every stored surface as four knot matrices (value, d/dp, d/dh,
// d2/dpdh) and the glide-fix tables. The reader checks every count, index
// and knot of the file before it allocates, reads into a staging set and
// installs it only when the whole file was valid.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "framework/FileReplace.h"
#include "framework/MatrixFile.h"
#include "framework/SolverMap.h"
#include "interpolation/TableFileReader.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "numerics/Bicubic.h"
#include "numerics/BicubicGrid.h"
#include "numerics/Spline1D.h"

namespace Vedur {

namespace {

constexpr std::int32_t kCurrentVersion = 7;
constexpr std::int32_t kOldestVersion = 3;
constexpr std::int32_t kOlderWriterVersion = 5;  // written with SAVEFORMAT=V4
constexpr int kMaxKnots = 10000;
// Files of this library end with a block (TableFileTail) that a reader must
// find: version 7 files say so in the entry of iBubble that belongs to the
// last row (which no reader uses), the older layouts in the 7 bytes without
// value in front of the saturation pressures. Files of other writers, and
// of versions of this library before the block, hold an index or zeros
// there and need no block.
constexpr std::int32_t kBlockFollowsIndex = -1515474249;
constexpr unsigned char kBlockFollowsBytes[7] = {'Z', 'T', 'A', 'B', 'E', 'N', 'D'};

using FileReader = TableFileReader;

bool finiteAscending(const std::vector<double>& knots) {
    for (size_t k = 0; k < knots.size(); ++k) {
        if (!std::isfinite(knots[k])) return false;
        if (k > 0 && !(knots[k] > knots[k - 1])) return false;
    }
    return true;
}

bool inRange(int value, int low, int high) { return low <= value && value <= high; }

// Saturation knots of versions 4 to 6: the field keeps its 8 n bytes, but
// the values stand one byte later (7 bytes without value, entries 0 to
// n - 2, then the lowest byte of entry n - 1). The last entry is not in the
// file and is left NaN here.
bool getByteShifted(FileReader& in, std::vector<double>& values, int n, bool* blockFollows = nullptr) {
    std::vector<unsigned char> raw;
    if (!in.getArray(raw, 8 * n)) return false;
    if (blockFollows) *blockFollows = std::equal(std::begin(kBlockFollowsBytes), std::end(kBlockFollowsBytes), raw.begin());
    values.assign(static_cast<size_t>(n), std::nan(""));
    for (int k = 0; k + 1 < n; ++k) std::memcpy(&values[static_cast<size_t>(k)], raw.data() + 7 + 8 * k, 8);
    return true;
}
bool putByteShifted(FILE* file, const std::vector<double>& values, int n, bool blockFollows) {
    if (n <= 0 || static_cast<int>(values.size()) < n) return false;
    std::vector<unsigned char> raw(8 * static_cast<size_t>(n), 0);
    if (blockFollows) std::copy(std::begin(kBlockFollowsBytes), std::end(kBlockFollowsBytes), raw.begin());
    std::memcpy(raw.data() + 7, values.data(), 8 * static_cast<size_t>(n - 1));
    unsigned char last[8];
    std::memcpy(last, &values[static_cast<size_t>(n - 1)], 8);
    raw.back() = last[0];  // the lowest byte on a little-endian machine
    return writeData(file, reinterpret_cast<const char*>(raw.data()), static_cast<int>(raw.size())) ==
           static_cast<int>(raw.size());
}

// Row indices of versions 3 to 6: an unused 0, then index + 1 of rows 0 to
// n - 2.
bool getOneBased(FileReader& in, std::vector<std::int32_t>& values, int n) {
    std::vector<std::int32_t> raw;
    if (!in.getArray(raw, n)) return false;
    values.assign(static_cast<size_t>(n), 0);
    for (int r = 0; r + 1 < n; ++r) values[static_cast<size_t>(r)] = raw[static_cast<size_t>(r) + 1] - 1;
    return true;
}
bool putOneBased(FILE* file, const std::vector<int>& values, int n) {
    if (n <= 0 || static_cast<int>(values.size()) < n) return false;
    std::vector<std::int32_t> raw(static_cast<size_t>(n), 0);
    for (int r = 0; r + 1 < n; ++r) raw[static_cast<size_t>(r) + 1] = values[static_cast<size_t>(r)] + 1;
    return putArray(file, raw, n);
}

// Cosine-spaced knots from first to last (inclusive, exact ends).
void cosineKnots(std::vector<double>& knots, int n, double first, double last) {
    knots.assign(static_cast<size_t>(n), 0.0);
    for (int k = 0; k < n; ++k)
        knots[static_cast<size_t>(k)] = first + (last - first) * (1 - std::cos(k * M_PI / (n - 1))) / 2;
    knots.front() = first;
    knots.back() = last;
}

// The stored value of surface k of s at (p, h), in the cell of row i, with
// the state limitation the solver applies beyond the end knots (limited).
double surfaceValue(const SplineTableSet& s, int k, int i, double p, double h, bool limited) {
    const std::vector<double>& kp = s.Knotsp;
    const std::vector<double>& kh = s.Knotsh;
    if (limited) {
        p = SplineInterpolationSolver::limitToPressureAxis(p, kp.data(), s.nStepp);
        h = SplineInterpolationSolver::limitToEnthalpyAxis(h, kh.data(), s.nSteph);
    }
    const int j = std::max(
        0, std::min(static_cast<int>(std::upper_bound(kh.begin(), kh.end(), h) - kh.begin()) - 1, s.nSteph - 2));
    double f = NAN;
    NR_bcu_evaluate_simple(kp.data(), kh.data(), (s.*splineStoredProperties[k].surface).get(), i, j, &f, p, h);
    return f;
}

// The critical point of a file's tail against the tables read into s: at
// the critical knot's pressure a point of the surfaces (temperature, density
// and entropy to rounding; entropy alone in SPH tables; not the temperature
// where the surface has none there) at an enthalpy between the last
// saturation enthalpies; else (a range that ends below the critical
// pressure) the point to which the saturation curves lead.
bool splineCriticalPointConsistent(const SplineTableSet& s, const CriticalPointData& c, bool limited) {
    const auto value = [&](int k, int i, double p, double h) { return surfaceValue(s, k, i, p, h, limited); };
    const int a = s.iPcrit + 1;
    const size_t N = static_cast<size_t>(s.nStepSat);
    const double pc = s.Knotsp[static_cast<size_t>(a)];
    if (std::fabs(c.p - pc) <= 1e-12 * pc) {
        const double hB = s.bubbleEnthalpy[N - 1], hD = s.dewEnthalpy[N - 1];
        const double slack = 1e-9 * (std::fabs(hB) + std::fabs(hD)) + 1e-6 * s.dh;
        if (!(c.h >= std::min(hB, hD) - slack && c.h <= std::max(hB, hD) + slack)) return false;
        const int i = std::min(a, s.nStepp - 2);
        const auto same = [](double x, double y) { return std::fabs(x - y) <= 1e-9 * std::fabs(y); };
        if (!same(c.s, value(kSplineEntropyProperty, i, pc, c.h))) return false;
        if (s.sphFundamental) return true;
        const double T = value(0, i, pc, c.h);
        return (T < 0 || same(c.T, T)) && same(c.d, 1 / value(1, i, pc, c.h)) && c.cp > 0 && c.kappa > 0;
    }
    const double hB = s.bubbleEnthalpy[N - 1], hD = s.dewEnthalpy[N - 1];
    if (!(s.iPcrit == s.nStepp - 2 && c.p > s.pKnotLast)) return false;
    // The saturation curves over temperature were sampled from the source,
    // cosine-spaced from the lowest saturation temperature towards its
    // critical temperature: the knots fix that temperature (the spacing of
    // the requested count, of which a few samples may have been dropped next
    // to the critical point), and the pressures lead to its pressure.
    if (s.KnotsTSat.size() != N || N < 3) return false;
    const double T0 = s.KnotsTSat[0], Tn = s.KnotsTSat[N - 1];
    bool spacing = false;
    for (size_t requested = N; requested <= N + 8 && !spacing; ++requested) {
        const double w = M_PI / static_cast<double>(requested);
        const double Tc = T0 + (Tn - T0) * 2 / (1 - std::cos(static_cast<double>(N - 1) * w));
        spacing = std::fabs(Tc - c.T) <= 1e-9 * c.T;
    }
    if (!spacing || !saturationCurveReachesCriticalPoint(s.KnotsTSat, s.bubblePressure, c)) return false;
    // Its enthalpy lies between the saturation enthalpies of the top sample
    // (the source's), or beyond them by at most their distance; its density
    // and entropy near the table's saturated states there (the density
    // within half and twice theirs, the entropy within 5 % beyond them: the
    // table's own values next to the critical point carry its error).
    const auto near = [](double x, double a, double b, double slack) {
        const double w = std::max(std::fabs(a - b), slack);
        return std::min(a, b) - w <= x && x <= std::max(a, b) + w;
    };
    if (!near(c.h, hB, hD, 1e-6 * std::max(std::fabs(hB), std::fabs(hD))) || !(c.cp > 0 && c.kappa > 0))
        return false;
    const int i = s.nStepp - 2;
    const double pTop = s.KnotspSat[N - 1];
    const double sB = value(kSplineEntropyProperty, i, pTop, hB), sD = value(kSplineEntropyProperty, i, pTop, hD);
    if (!near(c.s, sB, sD, 0.05 * (std::fabs(sB) + std::fabs(sD)) + 10)) return false;
    if (s.sphFundamental) return c.d > 0;
    const double dB = 1 / value(1, i, pTop, hB), dD = 1 / value(1, i, pTop, hD);
    return c.d >= 0.5 * std::min(dB, dD) && c.d <= 2 * std::max(dB, dD);
}

}  // namespace

void SplineTableSet::buildSurfaceCells(int k) {
    SurfaceKnots& g = knots[k];
    CellGrid& surface = this->*splineStoredProperties[k].surface;
    surface.reset();
    if (!g || nStepp < 2 || nSteph < 2) return;
    CMatrix cells = nullptr;
    NR_generateCoefficients(Knotsp.data(), Knotsh.data(), &cells, nStepp, nSteph, g.y.get(), g.y1.get(), g.y2.get(),
                            g.y12.get());
    surface = CellGrid(cells, nStepp, nSteph);
}

// ---------------------------------------------------------------- writing

void SplineInterpolationSolver::saveData(const std::string& fileName) { saveDataVersion(fileName, kCurrentVersion); }

void SplineInterpolationSolver::saveData_v4(const std::string& fileName) {
    saveDataVersion(fileName, kOlderWriterVersion);
}

// Version 7, or version 5 (older readers): one-based row indices, iPcrit + 1
// at its place, byte-shifted saturation knots and iPcrit + 1 glide rows.
void SplineInterpolationSolver::saveDataVersion(const std::string& fileName, int version) {
    if (nStepp == 0 || nSteph == 0 || nStepSat == 0 || Knotsp.empty() || KnotspSat.empty()) return;
    const int P = nStepp, H = nSteph, N = nStepSat;
    const bool older = version != kCurrentVersion;
    const auto write = [&](FILE* f) {
        const auto knots = [&](const std::vector<double>& values, bool mark) {
            return older ? putByteShifted(f, values, N, mark) : putArray(f, values, N);
        };
        const auto rowIndices = [&](const std::vector<int>& values, bool mark) {
            if (older) return putOneBased(f, values, P);
            std::vector<int> marked(values.begin(), values.begin() + P);
            if (mark) marked.back() = kBlockFollowsIndex;
            return putArray(f, marked, P);
        };
        bool ok = put(f, std::int32_t(version)) && put(f, molarMass) && put(f, std::int32_t(P)) &&
                  put(f, std::int32_t(H)) && put(f, pMin) && put(f, hMin) && put(f, pMax) && put(f, hMax) &&
                  put(f, pCrit) && put(f, std::int32_t(older ? iPcrit + 1 : iPcrit)) && put(f, std::int32_t(iHcrit)) &&
                  put(f, hKnotFirst) && put(f, hKnotLast) && put(f, dh) && put(f, std::int32_t(N)) &&
                  put(f, pKnotFirst) && put(f, pKnotLast) && put(f, std::int32_t(twoPhaseRegionFix ? 1 : 0)) &&
                  knots(KnotspSat, true) && knots(KnotsTSat, false);
        if (ok && twoPhaseRegionFix) ok = put(f, std::int32_t(nSteph2p));
        ok = ok && put(f, std::int32_t(sphFundamental)) && putArray(f, bubbleEnthalpy, N) &&
             putArray(f, dewEnthalpy, N) && rowIndices(iBubble, true) && rowIndices(iDew, false) &&
             putArray(f, bubblePressure, N) && putArray(f, dewPressure, N) && putArray(f, sigmaBubble, N) &&
             put(f, TSatLow) && putArray(f, Knotsp, P) && putArray(f, Knotsh, H);
        // The knot data the cells were built from.
        for (int k = 0; ok && k < kSplineStoredPropertyCount; ++k) {
            if (sphFundamental && k != kSplineEntropyProperty) continue;
            SurfaceKnots& g = this->knots[k];
            if (!g) return false;
            for (NodeGrid* m : {&g.y, &g.y1, &g.y2, &g.y12}) ok = ok && writeDoubleMatrix(f, m->ref(), P, H);
        }
        if (ok && twoPhaseRegionFix) {
            const int rows = older ? iPcrit + 1 : iPcrit + 2;
            for (NodeGrid* m : {&twoPhaseQuality, &twoPhaseTemperature, &twoPhaseVolume})
                ok = ok && *m && writeDoubleMatrix(f, m->ref(), rows, nSteph2p);
        }
        TableFileTail tail;
        tail.critical = critical;
        tail.source = tableSource;
        return ok && writeTableFileTail(f, tail);
    };
    const bool written = writeFileReplacing(fileName, [&](FILE* f) { return writeChecksummed(f, write); });
    if (!written)
        defaultProperties->error_Class("SplineInterpolationSolver::saveData",
                                       "Cannot write spline interpolation file %s\n", fileName.c_str());
    else
        TM_printf("Spline interpolation table saved to %s\n", fileName.c_str());
}

// ---------------------------------------------------------------- reading

void SplineInterpolationSolver::loadData(std::string fileName) {
    const char* function = "SplineInterpolationSolver::loadData";
    std::string problem;
    FILE* file = openRegularTableFile(fileName, problem);
    if (!file) {
        noteConstructionProblem("File " + fileName + " " + problem);
        outsideRegistryLock([&] {
            if (problem == "not found")
                defaultProperties->fatalError_Class(function, "File %s not found!\n", fileName.c_str());
            else
                defaultProperties->fatalError_Class(function, "File %s %s! File was not loaded!\n",
                                                    fileName.c_str(), problem.c_str());
        });
        return;
    }
    FileReader in(file);
    const auto refuse = [&] {
        noteConstructionProblem("File " + fileName + " does not contain valid Spline data");
        outsideRegistryLock([&] {
            defaultProperties->fatalError_Class(
                function, "File %s does not contain valid Spline data! File was not loaded!\n", fileName.c_str());
        });
    };
    std::int32_t version = 0;
    if (!in.get(version) || version < kOldestVersion || version > kCurrentVersion) {
        refuse();
        if (version == 2) {
            tlog_c("It is an old Spline interpolation data file!\n");
        } else if (version == 1) {
            tlog_c("It is a linear interpolation data file!\n");
            logTableFileHead(in);
        }
        closeFile(file);
        return;
    }

    SplineTableSet s;
    TableFileTail tail;
    bool keepCurrent[kSplineStoredPropertyCount] = {};
    bool blockFollows = false;
    const bool valid = [&] {
        std::int32_t P, H, N, iPc, iHc, fix = 0, sph = 0, n2p = 0;
        if (!(in.get(s.molarMass) && in.get(P) && in.get(H) && in.get(s.pMin) && in.get(s.hMin) && in.get(s.pMax) &&
              in.get(s.hMax) && in.get(s.pCrit) && in.get(iPc) && in.get(iHc) && in.get(s.hKnotFirst) &&
              in.get(s.hKnotLast) && in.get(s.dh) && in.get(N) && in.get(s.pKnotFirst) && in.get(s.pKnotLast)))
            return false;
        if (version >= 4 && !in.get(fix)) return false;
        if (version < kCurrentVersion) {
            if (iPc == INT32_MIN) return false;
            --iPc;  // older files hold iPcrit + 1
        }
        if (!inRange(P, 3, kMaxKnots) || !inRange(H, 3, kMaxKnots) || !inRange(N, 2, kMaxKnots)) return false;
        if (!inRange(iPc, 0, P - 2) || !inRange(iHc, 0, H - 1)) return false;
        if (!std::isfinite(s.hKnotFirst) || !std::isfinite(s.dh) || !(s.dh > 0)) return false;
        s.nStepp = P;
        s.nSteph = H;
        s.nStepSat = N;
        s.iPcrit = iPc;
        s.iHcrit = iHc;
        s.twoPhaseRegionFix = fix != 0;
        if (version == 3) {
            // The knots are made after the critical point is known.
            s.KnotspSat.assign(static_cast<size_t>(N), std::nan(""));
            s.KnotsTSat.assign(static_cast<size_t>(N), std::nan(""));
        } else if (version < kCurrentVersion) {
            if (!(getByteShifted(in, s.KnotspSat, N, &blockFollows) && getByteShifted(in, s.KnotsTSat, N))) return false;
        } else if (!(in.getArray(s.KnotspSat, N) && in.getArray(s.KnotsTSat, N))) {
            return false;
        }
        if (s.twoPhaseRegionFix && !(in.get(n2p) && inRange(n2p, 2, kMaxKnots))) return false;
        if (version >= 5 && !in.get(sph)) return false;
        s.nSteph2p = s.twoPhaseRegionFix ? n2p : 0;
        s.sphFundamental = sph != 0 ? 1 : 0;
        // Everything the counts demand must still be in the file before the
        // large arrays are made.
        const std::int64_t tables = s.sphFundamental ? 1 : kSplineStoredPropertyCount;
        std::int64_t needed = 8 * (5 * std::int64_t(N) + 1 + P + H) + 4 * 2 * std::int64_t(P) +
                              tables * 4 * blockBytes(P, H);
        const int glideRows = version >= 6 ? iPc + 2 : iPc + 1;
        if (s.twoPhaseRegionFix) needed += 3 * blockBytes(glideRows, n2p);
        if (in.remaining() < needed) return false;
        const auto rowIndices = [&](std::vector<int>& values) {
            return version < kCurrentVersion ? getOneBased(in, values, P) : in.getArray(values, P);
        };
        if (!(in.getArray(s.bubbleEnthalpy, N) && in.getArray(s.dewEnthalpy, N) && rowIndices(s.iBubble) &&
              rowIndices(s.iDew) && in.getArray(s.bubblePressure, N) && in.getArray(s.dewPressure, N) &&
              in.getArray(s.sigmaBubble, N) && in.get(s.TSatLow) && in.getArray(s.Knotsp, P) &&
              in.getArray(s.Knotsh, H)))
            return false;
        for (int r = 0; r < P - 1; ++r)
            if (!inRange(s.iBubble[static_cast<size_t>(r)], 0, H - 1) || !inRange(s.iDew[static_cast<size_t>(r)], 0, H - 1))
                return false;
        if (version == kCurrentVersion) blockFollows = s.iBubble[static_cast<size_t>(P - 1)] == kBlockFollowsIndex;
        s.iBubble[static_cast<size_t>(P - 1)] = s.iBubble[static_cast<size_t>(P - 2)];
        s.iDew[static_cast<size_t>(P - 1)] = s.iDew[static_cast<size_t>(P - 2)];
        if (!finiteAscending(s.Knotsp) || !finiteAscending(s.Knotsh)) return false;
        // Header values that repeat the arrays: the axis ends, the pressure
        // knots equally spaced in the pressure curve, the critical knot.
        const auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fabs(b); };
        if (!(plausibleMolarMass(s.molarMass) && std::isfinite(s.pMin) && std::isfinite(s.pMax) &&
              std::isfinite(s.hMin) && std::isfinite(s.hMax) && std::isfinite(s.TSatLow)))
            return false;
        if (!same(s.pKnotFirst, s.Knotsp.front()) || !same(s.pKnotLast, s.Knotsp.back()) ||
            !(std::fabs(s.hKnotLast - s.Knotsh.back()) <= 1e-6 * s.dh))
            return false;
        const double curveFirst = pressureCurve(s.pKnotFirst);
        const double curveStep = (pressureCurve(s.pKnotLast) - curveFirst) / (P - 1);
        for (int i = 0; i < P; ++i)
            if (!(std::fabs(pressureCurve(s.Knotsp[static_cast<size_t>(i)]) - (curveFirst + i * curveStep)) <=
                  1e-6 * curveStep))
                return false;
        if (!same(s.pCrit, s.Knotsp[static_cast<size_t>(iPc) + 1])) return false;
        if (version == 3) {
            // Cosine knots from the lowest saturation pressure to the
            // critical knot; the temperatures follow the critical evaluation.
            const double pc = s.Knotsp[static_cast<size_t>(iPc) + 1];
            if (!(pc > s.pKnotFirst)) return false;
            cosineKnots(s.KnotspSat, N, s.pKnotFirst, pc);
        } else if (version < kCurrentVersion) {
            // The last pressure knot is the critical knot; the last
            // temperature knot follows the critical evaluation.
            s.KnotspSat.back() = s.Knotsp[static_cast<size_t>(iPc) + 1];
            std::vector<double> lowerT(s.KnotsTSat.begin(), s.KnotsTSat.end() - 1);
            if (!finiteAscending(lowerT)) return false;
        }
        if (!finiteAscending(s.KnotspSat) || (version == kCurrentVersion && !finiteAscending(s.KnotsTSat)))
            return false;
        if (version >= 4 && !same(s.KnotsTSat.front(), s.TSatLow)) return false;
        // The saturation lines end in the critical cell, at most at its top knot.
        const double top = s.Knotsp[static_cast<size_t>(iPc) + 1];
        if (!(s.KnotspSat.back() > s.Knotsp[static_cast<size_t>(iPc)] &&
              (s.KnotspSat.back() <= top || same(s.KnotspSat.back(), top))))
            return false;
        // The enthalpy cell is found from hKnotFirst and dh: they must
        // describe the stored knots.
        for (int j = 0; j < H; ++j)
            if (std::fabs(s.Knotsh[static_cast<size_t>(j)] - (s.hKnotFirst + j * s.dh)) > 1e-6 * s.dh) return false;
        s.Knotsh.push_back(s.Knotsh.back() + s.dh);
        for (int k = 0; k < kSplineStoredPropertyCount; ++k) {
            if (s.sphFundamental && k != kSplineEntropyProperty) continue;
            SurfaceKnots& g = s.knots[k];
            if (!(in.matrix(g.y, P, H) && in.matrix(g.y1, P, H) && in.matrix(g.y2, P, H) && in.matrix(g.y12, P, H)))
                return false;
            if (generatedForRebuild_ && textOptions.count(splineStoredProperties[k].rebuildKey)) {
                if (sameGridAs(s)) {
                    keepCurrent[k] = true;
                    continue;
                }
                defaultProperties->error_Class(
                    function, "The regenerated %s table does not lie on the grid of file %s; the file's table is used.\n",
                    splineStoredProperties[k].logWord, fileName.c_str());
            }
            s.buildSurfaceCells(k);
            if (!(s.*splineStoredProperties[k].surface)) return false;
        }
        if (s.twoPhaseRegionFix) {
            for (NodeGrid* m : {&s.twoPhaseQuality, &s.twoPhaseTemperature, &s.twoPhaseVolume}) {
                if (!in.matrix(*m, glideRows, n2p)) return false;
                // Versions 4 and 5 lack the row of the critical knot; it
                // repeats the row below, so the critical interval has cells.
                if (glideRows < iPc + 2) {
                    NodeGrid full;
                    full.ref() = NR_NewMatrix2D(iPc + 2, n2p);
                    if (!full) return false;
                    for (int r = 0; r < iPc + 2; ++r)
                        std::copy(m->get()[std::min(r, glideRows - 1)], m->get()[std::min(r, glideRows - 1)] + n2p,
                                  full.get()[r]);
                    *m = std::move(full);
                }
            }
        }
        // (A regeneration keeps tables of its own, whose point is its own.)
        const bool regenerated = std::find(std::begin(keepCurrent), std::end(keepCurrent), true) != std::end(keepCurrent);
        if (!readTableFileTail(in, tail) || !tail.pressure.empty() || !tail.temperature.empty()) return false;
        // A file that announces its block must end with it.
        if (!tail.present()) return !blockFollows;
        return regenerated || splineCriticalPointConsistent(s, tail.critical, stateLimitation);
    }();
    closeFile(file);
    if (!valid) {
        refuse();
        return;
    }
    for (int k = 0; k < kSplineStoredPropertyCount; ++k) {
        if (!keepCurrent[k]) continue;
        s.*splineStoredProperties[k].surface = std::move(this->*splineStoredProperties[k].surface);
        s.knots[k] = std::move(knots[k]);
    }
    if (textOptions.count("NOTWOPHASEREGIONFIX")) s.twoPhaseRegionFix = false;
    // The file holds no column data of the dome; after a regeneration on the
    // same grid and dome rows the generated ones stay (the fit needs them).
    const auto sameDomeRows = [&](const std::vector<int>& a, const std::vector<int>& b) {
        return a.size() >= b.size() && b.size() >= 2 && std::equal(b.begin(), b.end() - 1, a.begin());
    };
    if (generatedForRebuild_ && sameGridAs(s) && sameDomeRows(iBubble, s.iBubble) && sameDomeRows(iDew, s.iDew)) {
        s.gapRowLimit = gapRowLimit;
        for (auto v : {&SplineTableSet::ihighp, &SplineTableSet::iOuterlowp, &SplineTableSet::iOuterhighp,
                       &SplineTableSet::ilowp, &SplineTableSet::iOuterBubble, &SplineTableSet::iOuterDew})
            s.*v = std::move(this->*v);
        for (auto v : {&SplineTableSet::columnBubblePressure, &SplineTableSet::columnDewPressure,
                       &SplineTableSet::bubbleEnthalpy_2DSpline, &SplineTableSet::dewEnthalpy_2DSpline})
            s.*v = std::move(this->*v);
    }
    logUncheckedTableFile(fileName, tail);
    s.tableSource = tail.source;
    static_cast<SplineTableSet&>(*this) = std::move(s);
    deriveAfterLoad(version, tail);
    tlog_c("Interpolation file %s successfully loaded\n", fileName.c_str());
    tlog_c("Molar Mass: %f\n", molarMass);
    tlog_c("Critical Pressure: %f\n", pCrit);
    tlog_c("Pressure Interval: [%f:%f:%d]\n", pMin, pMax, nStepp);
    tlog_c("Enthalpy Interval: [%f:%f:%d]\n", hMin, hMax, nSteph);
}

void SplineInterpolationSolver::deriveAfterLoad(int fileVersion, const TableFileTail& tail) {
    dropPackedSurfaces();  // it belongs to the tables replaced just now
    const size_t N = static_cast<size_t>(nStepSat);
    molarMasses[0] = molarMass;
    pCrit = Knotsp[static_cast<size_t>(iPcrit) + 1];
    pressureCurveLast = pressureCurve(pKnotLast);
    pressureCurveFirst = pressureCurve(pKnotFirst);
    pressureCurveStep = (pressureCurveLast - pressureCurveFirst) / (nStepp - 1);

    if (tail.present()) {
        // The critical point the tables were generated with.
        useCriticalPoint(tail.critical);
    } else {
        // Older files: the tables at the critical knot and the last bubble enthalpy.
        hCrit = bubbleEnthalpy[N - 1];
        SplinePointValues c{};
        int ip = -1, ih = -1;
        Values(pCrit, hCrit, &c, &ip, &ih, false);
        TCrit = c.T;
        sCrit = c.s;
        dCrit = c.d;
        if (sCMatrix) {
            cpCrit = c.cp;
            betaCrit = c.beta;
            kappaCrit = c.kappa;
            etaCrit = c.eta;
            lambdaCrit = c.lambda;
        }
        auto* record = static_cast<SplineVLEFluidCache*>(defaultProperties);
        record->ip = ip;
        record->ih = ih;
        critical = CriticalPointData{TCrit, pCrit, dCrit, hCrit, sCrit, cpCrit, betaCrit, kappaCrit, lambdaCrit, etaCrit};
    }
    if (fileVersion < kCurrentVersion) completeTemperatureKnots(fileVersion == 3);

    const auto naturalSpline = [this](const std::vector<double>& x, const std::vector<double>& y,
                                      std::vector<double>& y2) {
        y2.assign(static_cast<size_t>(nStepSat), 0.0);
        NR_spline(x.data(), y.data(), nStepSat, 1e30, 1e30, y2.data());
    };
    naturalSpline(KnotspSat, bubbleEnthalpy, bubbleEnthalpy_2);
    naturalSpline(KnotspSat, dewEnthalpy, dewEnthalpy_2);
    naturalSpline(KnotsTSat, sigmaBubble, sigmaBubble_2);
    naturalSpline(KnotsTSat, bubblePressure, bubblePressure_2);
    naturalSpline(KnotsTSat, dewPressure, dewPressure_2);
    buildSaturationTemperatures();

    if (twoPhaseRegionFix) buildGlideCoefficients();
    packSurfaces();
}

// The temperature knots that older files lack end at the critical
// temperature of the tables. A critical temperature that does not lie above
// the knots before it is reported; the last knot then continues their step.
void SplineInterpolationSolver::completeTemperatureKnots(bool allKnots) {
    const int N = nStepSat;
    const double low = allKnots ? TSatLow : KnotsTSat[static_cast<size_t>(N) - 2];
    double last = TCrit;
    if (!(std::isfinite(TCrit) && TCrit > low)) {
        const double below = allKnots || N < 3 ? low - 1 : KnotsTSat[static_cast<size_t>(N) - 3];
        last = low + std::max(low - below, 1e-3 * std::fabs(low) + 1e-3);
        defaultProperties->error_Class("SplineInterpolationSolver::loadData",
                                       "The critical temperature %g of the tables does not lie above the saturation "
                                       "temperature %g; the last saturation knot is set to %g.\n",
                                       TCrit, low, last);
    }
    if (allKnots)
        cosineKnots(KnotsTSat, N, TSatLow, last);
    else
        KnotsTSat[static_cast<size_t>(N) - 1] = last;
}

bool SplineInterpolationSolver::sameGridAs(const SplineTableSet& other) const {
    if (nStepp != other.nStepp || nSteph != other.nSteph) return false;
    const auto same = [](const std::vector<double>& a, const std::vector<double>& b, int n) {
        if (static_cast<int>(a.size()) < n || static_cast<int>(b.size()) < n) return false;
        for (size_t k = 0; k < static_cast<size_t>(n); ++k)
            if (!(std::fabs(a[k] - b[k]) <= 1e-9 * std::max(std::fabs(a[k]), std::fabs(b[k])))) return false;
        return true;
    };
    return same(Knotsp, other.Knotsp, nStepp) && same(Knotsh, other.Knotsh, nSteph);
}

void SplineInterpolationSolver::buildGlideCoefficients() {
    knotsTwoPhase.assign(static_cast<size_t>(nSteph2p), 0.0);
    for (int k = 0; k < nSteph2p; ++k) knotsTwoPhase[static_cast<size_t>(k)] = k / double(nSteph2p - 1);
    const int rows = iPcrit + 2;
    const auto build = [&](const NodeGrid& table, CellGrid& cells) {
        CMatrix G = nullptr;
        NR_GetCoefficientsForData(Knotsp.data(), knotsTwoPhase.data(), &G, rows, nSteph2p, table.get());
        cells = CellGrid(G, rows, nSteph2p);
    };
    build(twoPhaseQuality, twoPhaseQualityCMatrix);
    build(twoPhaseTemperature, twoPhaseTemperatureCMatrix);
    build(twoPhaseVolume, twoPhaseVolumeCMatrix);
}

}  // namespace Vedur
