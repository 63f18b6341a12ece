// The spline interpolation data file (version 7): the grid, the saturation
// curves, every stored surface as four knot matrices (value, d/dp, d/dh,
// d2/dpdh) and the glide-fix tables. The reader checks every count, index
// and knot of the file before it allocates, reads into a staging set and
// installs it only when the whole file was valid.
#include <cmath>
#include <cstdint>

#include "framework/FileReplace.h"
#include "framework/MatrixFile.h"
#include "framework/SolverMap.h"
#include "interpolation/TableFileReader.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "numerics/BicubicGrid.h"
#include "numerics/Spline1D.h"

namespace Vedur {

namespace {

constexpr std::int32_t kCurrentVersion = 7;
constexpr int kMaxKnots = 10000;

using FileReader = TableFileReader;

bool finiteAscending(const std::vector<double>& knots) {
    for (size_t k = 0; k < knots.size(); ++k) {
        if (!std::isfinite(knots[k])) return false;
        if (k > 0 && !(knots[k] > knots[k - 1])) return false;
    }
    return true;
}

bool inRange(int value, int low, int high) { return low <= value && value <= high; }

}  // namespace

// ---------------------------------------------------------------- writing

void SplineInterpolationSolver::saveData(const std::string& fileName) {
    if (nStepp == 0 || nSteph == 0 || nStepSat == 0 || Knotsp.empty() || KnotspSat.empty()) return;
    const int P = nStepp, H = nSteph, N = nStepSat;
    const bool written = writeFileReplacing(fileName, [&](FILE* f) {
        bool ok = put(f, kCurrentVersion) && put(f, molarMass) && put(f, std::int32_t(P)) && put(f, std::int32_t(H)) &&
                  put(f, pMin) && put(f, hMin) && put(f, pMax) && put(f, hMax) && put(f, pCrit) &&
                  put(f, std::int32_t(iPcrit)) && put(f, std::int32_t(iHcrit)) && put(f, hKnotFirst) &&
                  put(f, hKnotLast) && put(f, dh) && put(f, std::int32_t(N)) && put(f, pKnotFirst) &&
                  put(f, pKnotLast) && put(f, std::int32_t(twoPhaseRegionFix ? 1 : 0)) && putArray(f, KnotspSat, N) &&
                  putArray(f, KnotsTSat, N);
        if (ok && twoPhaseRegionFix) ok = put(f, std::int32_t(nSteph2p));
        ok = ok && put(f, std::int32_t(sphFundamental)) && putArray(f, bubbleEnthalpy, N) &&
             putArray(f, dewEnthalpy, N) && putArray(f, iBubble, P) && putArray(f, iDew, P) &&
             putArray(f, bubblePressure, N) && putArray(f, dewPressure, N) && putArray(f, sigmaBubble, N) &&
             put(f, TSatLow) && putArray(f, Knotsp, P) && putArray(f, Knotsh, H);
        NodeGrid y, y1, y2, y12;
        y.ref() = NR_NewMatrix2D(P, H);
        y1.ref() = NR_NewMatrix2D(P, H);
        y2.ref() = NR_NewMatrix2D(P, H);
        y12.ref() = NR_NewMatrix2D(P, H);
        if (!y || !y1 || !y2 || !y12) return false;
        for (int k = 0; ok && k < kSplineStoredPropertyCount; ++k) {
            if (sphFundamental && k != kSplineEntropyProperty) continue;
            const CellGrid& surface = this->*splineStoredProperties[k].surface;
            if (!surface) return false;
            NR_getRelevantData(Knotsp.data(), Knotsh.data(), surface.get(), P, H, &y.ref(), &y1.ref(), &y2.ref(),
                               &y12.ref());
            for (NodeGrid* m : {&y, &y1, &y2, &y12}) ok = ok && writeDoubleMatrix(f, m->ref(), P, H);
        }
        if (ok && twoPhaseRegionFix) {
            for (NodeGrid* m : {&twoPhaseQuality, &twoPhaseTemperature, &twoPhaseVolume})
                ok = ok && *m && writeDoubleMatrix(f, m->ref(), iPcrit + 2, nSteph2p);
        }
        return ok;
    });
    if (!written)
        defaultProperties->error_Class("SplineInterpolationSolver::saveData",
                                       "Cannot write spline interpolation file %s\n", fileName.c_str());
}

// ---------------------------------------------------------------- reading

void SplineInterpolationSolver::loadData(std::string fileName) {
    const char* function = "SplineInterpolationSolver::loadData";
    FILE* file = openFile(fileName, 2);
    if (!file) {
        outsideRegistryLock(
            [&] { defaultProperties->fatalError_Class(function, "File %s not found!\n", fileName.c_str()); });
        return;
    }
    FileReader in(file);
    const auto refuse = [&] {
        outsideRegistryLock([&] {
            defaultProperties->fatalError_Class(
                function, "File %s does not contain valid Spline data! File was not loaded!\n", fileName.c_str());
        });
    };
    std::int32_t version = 0;
    if (!in.get(version) || version != kCurrentVersion) {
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
    bool keepCurrent[kSplineStoredPropertyCount] = {};
    const bool valid = [&] {
        std::int32_t P, H, N, iPc, iHc, fix, sph, n2p = 0;
        if (!(in.get(s.molarMass) && in.get(P) && in.get(H) && in.get(s.pMin) && in.get(s.hMin) && in.get(s.pMax) &&
              in.get(s.hMax) && in.get(s.pCrit) && in.get(iPc) && in.get(iHc) && in.get(s.hKnotFirst) &&
              in.get(s.hKnotLast) && in.get(s.dh) && in.get(N) && in.get(s.pKnotFirst) && in.get(s.pKnotLast) &&
              in.get(fix)))
            return false;
        if (!inRange(P, 3, kMaxKnots) || !inRange(H, 3, kMaxKnots) || !inRange(N, 2, kMaxKnots)) return false;
        if (!inRange(iPc, 0, P - 2) || !inRange(iHc, 0, H - 1)) return false;
        if (!std::isfinite(s.hKnotFirst) || !std::isfinite(s.dh) || !(s.dh > 0)) return false;
        s.nStepp = P;
        s.nSteph = H;
        s.nStepSat = N;
        s.iPcrit = iPc;
        s.iHcrit = iHc;
        s.twoPhaseRegionFix = fix != 0;
        if (!(in.getArray(s.KnotspSat, N) && in.getArray(s.KnotsTSat, N))) return false;
        if (s.twoPhaseRegionFix && !(in.get(n2p) && inRange(n2p, 2, kMaxKnots))) return false;
        if (!in.get(sph)) return false;
        s.nSteph2p = s.twoPhaseRegionFix ? n2p : 0;
        s.sphFundamental = sph != 0 ? 1 : 0;
        // Everything the counts demand must still be in the file before the
        // large arrays are made.
        const std::int64_t tables = s.sphFundamental ? 1 : kSplineStoredPropertyCount;
        std::int64_t needed = 8 * (5 * std::int64_t(N) + 1 + P + H) + 4 * 2 * std::int64_t(P) +
                              tables * 4 * blockBytes(P, H);
        if (s.twoPhaseRegionFix) needed += 3 * blockBytes(iPc + 2, n2p);
        if (in.remaining() < needed) return false;
        if (!(in.getArray(s.bubbleEnthalpy, N) && in.getArray(s.dewEnthalpy, N) && in.getArray(s.iBubble, P) &&
              in.getArray(s.iDew, P) && in.getArray(s.bubblePressure, N) && in.getArray(s.dewPressure, N) &&
              in.getArray(s.sigmaBubble, N) && in.get(s.TSatLow) && in.getArray(s.Knotsp, P) &&
              in.getArray(s.Knotsh, H)))
            return false;
        for (int r = 0; r < P - 1; ++r)
            if (!inRange(s.iBubble[static_cast<size_t>(r)], 0, H - 1) || !inRange(s.iDew[static_cast<size_t>(r)], 0, H - 1))
                return false;
        s.iBubble[static_cast<size_t>(P - 1)] = s.iBubble[static_cast<size_t>(P - 2)];
        s.iDew[static_cast<size_t>(P - 1)] = s.iDew[static_cast<size_t>(P - 2)];
        if (!finiteAscending(s.Knotsp) || !finiteAscending(s.Knotsh) || !finiteAscending(s.KnotspSat) ||
            !finiteAscending(s.KnotsTSat))
            return false;
        // The enthalpy cell is found from hKnotFirst and dh: they must
        // describe the stored knots.
        for (int j = 0; j < H; ++j)
            if (std::fabs(s.Knotsh[static_cast<size_t>(j)] - (s.hKnotFirst + j * s.dh)) > 1e-6 * s.dh) return false;
        s.Knotsh.push_back(s.Knotsh.back() + s.dh);
        for (int k = 0; k < kSplineStoredPropertyCount; ++k) {
            if (s.sphFundamental && k != kSplineEntropyProperty) continue;
            NodeGrid y, y1, y2, y12;
            if (!(in.matrix(y, P, H) && in.matrix(y1, P, H) && in.matrix(y2, P, H) && in.matrix(y12, P, H)))
                return false;
            if (textOptions.count(splineStoredProperties[k].rebuildKey)) {
                keepCurrent[k] = true;
                continue;
            }
            CMatrix cells = nullptr;
            NR_generateCoefficients(s.Knotsp.data(), s.Knotsh.data(), &cells, P, H, y.get(), y1.get(), y2.get(),
                                    y12.get());
            if (!cells) return false;
            s.*splineStoredProperties[k].surface = CellGrid(cells, P, H);
        }
        if (s.twoPhaseRegionFix &&
            !(in.matrix(s.twoPhaseQuality, iPc + 2, n2p) && in.matrix(s.twoPhaseTemperature, iPc + 2, n2p) &&
              in.matrix(s.twoPhaseVolume, iPc + 2, n2p)))
            return false;
        return true;
    }();
    closeFile(file);
    if (!valid) {
        refuse();
        return;
    }
    for (int k = 0; k < kSplineStoredPropertyCount; ++k)
        if (keepCurrent[k]) s.*splineStoredProperties[k].surface = std::move(this->*splineStoredProperties[k].surface);
    if (textOptions.count("NOTWOPHASEREGIONFIX")) s.twoPhaseRegionFix = false;
    static_cast<SplineTableSet&>(*this) = std::move(s);
    deriveAfterLoad();
    tlog_c("Interpolation file %s successfully loaded\n", fileName.c_str());
    tlog_c("Molar Mass: %f\n", molarMass);
    tlog_c("Critical Pressure: %f\n", pCrit);
    tlog_c("Pressure Interval: [%f:%f:%d]\n", pMin, pMax, nStepp);
    tlog_c("Enthalpy Interval: [%f:%f:%d]\n", hMin, hMax, nSteph);
}

void SplineInterpolationSolver::deriveAfterLoad() {
    const size_t N = static_cast<size_t>(nStepSat);
    molarMasses[0] = molarMass;
    pCrit = Knotsp[static_cast<size_t>(iPcrit) + 1];
    hCrit = bubbleEnthalpy[N - 1];
    pressureCurveLast = pressureCurve(pKnotLast);
    pressureCurveFirst = pressureCurve(pKnotFirst);
    pressureCurveStep = (pressureCurveLast - pressureCurveFirst) / (nStepp - 1);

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

    if (twoPhaseRegionFix) {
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
}

}  // namespace Vedur
