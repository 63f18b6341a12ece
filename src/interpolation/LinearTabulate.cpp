// Table generation of a linear table medium from a source medium of the
// library, sampled through the exported VLE functions of an external object:
// the (p,h) tables of both sides with their rows starting on the saturation
// lines, then h over (p,s) and over (p,T). The tables are built in a staging
// set and installed only when generation ran to its end.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "interpolation/LinearInterpolationSolver.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "interpolation/TableMediumShared.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace Vedur {

namespace {

const char* const kGenerationName = "LinearInterpolationSolver::tabulateData";



class LinearTableBuilder : public SplitTableSource {
public:
    LinearTableBuilder(LinearInterpolationSolver& solver, LinearTableSet& staging)
        : SplitTableSource(solver.defaultProperties, kGenerationName), s(solver), t(staging) {}

    bool run(const std::string& sourceName);

private:
    LinearInterpolationSolver& s;
    LinearTableSet& t;

    double rowPressure(int i) const {
        const int P = t.pressureSteps;
        return std::exp((i * t.logPMax + (P - i) * t.logPMin) / P);
    }
    // Fills cell (i, j) of the nine tables of one side from the source.
    void properties(double p, double h, double** M[kLinearTableCount], int i, int j, double* sigma) {
        double d = -1, sEnt = -1, T = -1, q, cp = -1, cv, beta = -1, kappa = -1, drhodp, drhodh, w = -1, gamma;
        double Pr, lambda = -1, eta = -1, sig = -1;
        Vedur_VLEFluid_properties_phxi(p, h, nullptr, object, &d, &sEnt, &T);
        Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, object, &q, &cp, &cv, &beta, &kappa, &drhodp,
                                                 &drhodh, nullptr, &w, &gamma);
        Vedur_VLEFluid_transportProperties_phxi(p, h, nullptr, object, &Pr, &lambda, &eta, &sig);
        const double values[kLinearTableCount] = {T, 1 / d, sEnt, 1 / cp, 1 / beta, 1 / kappa, w, eta, lambda};
        for (int k = 0; k < kLinearTableCount; ++k) M[k][i][j] = values[k];
        if (sigma) *sigma = sig;
    }
    // Column 0 below the critical row: the saturated state (cp, beta,
    // kappa and w one J/kg inside the single-phase side).
    void saturatedCell(double p, double hSat, double hInside, double d, double sEnt, double T,
                       double** M[kLinearTableCount], int i, double* sigma) {
        double q, cp = -1, cv, beta = -1, kappa = -1, drhodp, drhodh, w = -1, gamma;
        Vedur_VLEFluid_additionalProperties_phxi(p, hInside, nullptr, object, &q, &cp, &cv, &beta, &kappa, &drhodp,
                                                 &drhodh, nullptr, &w, &gamma);
        double Pr, lambda = -1, eta = -1;
        Vedur_VLEFluid_transportProperties_phxi(p, hSat, nullptr, object, &Pr, &lambda, &eta, sigma);
        const double values[kLinearTableCount] = {T, 1 / d, sEnt, 1 / cp, 1 / beta, 1 / kappa, w, eta, lambda};
        for (int k = 0; k < kLinearTableCount; ++k) M[k][i][0] = values[k];
    }
    void phSide(bool right);
    void inverseSide(bool entropy, bool right, int columns);
};

void LinearTableBuilder::phSide(bool right) {
    const int R = t.rowCount, C = right ? t.rightColumnCount : t.leftColumnCount;
    double** M[kLinearTableCount];
    for (int k = 0; k < kLinearTableCount; ++k) {
        NodeGrid& g = t.*(right ? linearTablePairs[k].right : linearTablePairs[k].left);
        g.ref() = NR_NewMatrix2D(R, C);
        M[k] = g.get();
    }
    std::vector<double>& origin = right ? t.rightEnthalpyOrigin : t.leftEnthalpyOrigin;
    std::vector<double>& step = right ? t.rightEnthalpyStep : t.leftEnthalpyStep;
    std::vector<double>& sigma = right ? t.rightSigma : t.leftSigma;
    origin.assign(static_cast<size_t>(R), 0.0);
    step.assign(static_cast<size_t>(R), 0.0);
    sigma.assign(static_cast<size_t>(R), 0.0);
    if (right) t.pCrit = 0;
    tlog_c(right ? "Caching right side\n" : "Caching left side\n");
    for (int i = 0; i < R; ++i) {
        const double p = rowPressure(i);
        const SourceSaturation sat = saturation(p);
        const size_t r = static_cast<size_t>(i);
        origin[r] = right ? sat.hD : sat.hB;
        step[r] = ((right ? t.hMax : t.hMin) - origin[r]) / (C - 1);
        if (right && t.pCrit == 0) {
            if (p >= pcSource) {
                t.pCrit = p;
                t.criticalRow = i;
            } else {
                t.criticalRow = i + 1;
            }
        }
        tlog_c("p=%f\n", p);
        bool beyond = false;
        for (int j = 0; j < C; ++j) {
            const double h = j * step[r] + origin[r];
            if (j == 0 && i < t.criticalRow) {
                if (right)
                    saturatedCell(p, h, sat.hD + 1, sat.dD, sat.sD, sat.TD, M, i, &sigma[r]);
                else
                    saturatedCell(p, h, sat.hB - 1, sat.dB, sat.sB, sat.TB, M, i, &sigma[r]);
            } else if (beyond) {
                for (int k = 0; k < kLinearTableCount; ++k) M[k][i][j] = -1;
            } else {
                properties(p, h, M, i, j, j == 0 ? &sigma[r] : nullptr);
            }
            if (right ? h > t.hMax : h < t.hMin) beyond = true;
        }
    }
}

void LinearTableBuilder::inverseSide(bool entropy, bool right, int columns) {
    const int R = t.rowCount;
    NodeGrid& table = entropy ? (right ? t.rightHofS : t.leftHofS) : (right ? t.rightHofT : t.leftHofT);
    std::vector<double>& origin =
        entropy ? (right ? t.rightEntropyOrigin : t.leftEntropyOrigin) : (right ? t.rightTemperatureOrigin : t.leftTemperatureOrigin);
    std::vector<double>& step =
        entropy ? (right ? t.rightEntropyStep : t.leftEntropyStep) : (right ? t.rightTemperatureStep : t.leftTemperatureStep);
    table.ref() = NR_NewMatrix2D(R, columns);
    origin.assign(static_cast<size_t>(R), 0.0);
    step.assign(static_cast<size_t>(R), 0.0);
    double** H = table.get();
    const auto variable = [&](double p, double h) {
        return entropy ? Vedur_VLEFluid_Cached_specificEntropy_phxi(p, h, nullptr, object)
                       : Vedur_VLEFluid_Cached_temperature_phxi(p, h, nullptr, object);
    };
    tlog_c(right ? "Caching right side\n" : "Caching left side\n");
    for (int i = 0; i < R; ++i) {
        const double p = rowPressure(i);
        const SourceSaturation sat = saturation(p);
        const size_t r = static_cast<size_t>(i);
        const double hSat = right ? sat.hD : sat.hB;
        double o = entropy ? (right ? sat.sD : sat.sB) : (right ? sat.TD : sat.TB);
        if (i < t.criticalRow) o = variable(p, hSat);
        origin[r] = o;
        step[r] = (variable(p, right ? t.hMax : t.hMin) - o) / (columns - 1);
        tlog_c("p=%f\n", p);
        for (int j = 0; j < columns; ++j) {
            if (j == 0 && i < t.criticalRow)
                H[i][0] = hSat;
            else
                H[i][j] = entropy ? Vedur_VLEFluid_Cached_specificEnthalpy_psxi(p, o + step[r] * j, nullptr, object)
                                  : Vedur_VLEFluid_Cached_specificEnthalpy_pTxi(p, o + step[r] * j, nullptr, object);
        }
    }
}

bool LinearTableBuilder::run(const std::string& sourceName) {
    if (!create(sourceName, 1, "LinearInterpolationSolver table generation")) return false;
    double dc = 0;
    Vedur_VLEFluid_criticalDataRecord_xi(nullptr, object, &dc, &t.hcSource, &pcSource, &t.sSplit, &t.TSplit);
    t.pMin = std::max(Vedur_VLEFluid_Cached_triplePressure_n(0, object), t.pMin);
    if (!(t.pMin > 0))
        return fatal("Failed to calculate the data field because the lowest pressure (=%g) is not positive", t.pMin);
    if (!(t.pMin < t.pMax)) return fatal("low pressure = %g >= high pressure = %g\n", t.pMin, t.pMax);
    const double nH = t.enthalpySteps;
    const double dh = (t.hMax - t.hMin) / nH;
    if (!(t.hcSource <= t.hMax - 3 * dh && t.hcSource >= t.hMin + 3 * dh))
        return fatal("Failed to calculate the data field because the upper limit and lower limit for the specific "
                     "enthalpy don't enclose the critical point");
    if (pcSource > t.pMin) {
        const SourceSaturation low = saturation(t.pMin);
        if (t.hMin + 3 * dh > low.hB || low.hD > t.hMax - 3 * dh)
            return fatal("Failed to calculate the data field because the upper limit and lower limit for the "
                         "specific enthalpy don't enclose the two phase region at the lowest pressure");
    }
    t.molarMass = Vedur_VLEFluid_Cached_molarMass_xi(nullptr, object);
    tlog_c("Caching fluid properties from p=%f to p=%f  and from h=%f  to h=%f \n", t.pMin, t.pMax, t.hMin, t.hMax);
    t.derivePressureAxis();
    const int P = t.pressureSteps;

    t.rightColumnCount = splitTableColumnCount(nH, t.hMax - t.hcSource, t.hMax - t.hMin);
    t.leftColumnCount = splitTableColumnCount(nH, t.hcSource - t.hMin, t.hMax - t.hMin);
    phSide(true);
    if (t.criticalRow > P) {
        t.criticalRow = P;
        t.pCrit = t.pMax;
    }
    phSide(false);

    t.sAtPcHMax = Vedur_VLEFluid_Cached_specificEntropy_phxi(t.pCrit, t.hMax, nullptr, object);
    t.TAtPcHMax = Vedur_VLEFluid_Cached_temperature_phxi(t.pCrit, t.hMax, nullptr, object);
    t.sAtPcHMin = Vedur_VLEFluid_Cached_specificEntropy_phxi(t.pCrit, t.hMin, nullptr, object);
    t.TAtPcHMin = Vedur_VLEFluid_Cached_temperature_phxi(t.pCrit, t.hMin, nullptr, object);

    tlog_c("Caching inverse Matrix for entropy\n");
    t.entropySteps = t.enthalpySteps;
    t.rightEntropyColumnCount = splitTableColumnCount(nH, t.sAtPcHMax - t.sSplit, t.sAtPcHMax - t.sAtPcHMin);
    t.leftEntropyColumnCount = splitTableColumnCount(nH, t.sSplit - t.sAtPcHMin, t.sAtPcHMax - t.sAtPcHMin);
    inverseSide(true, true, t.rightEntropyColumnCount);
    inverseSide(true, false, t.leftEntropyColumnCount);

    tlog_c("Caching inverse Matrix for temperature\n");
    t.temperatureSteps = 2 * t.enthalpySteps;
    t.rightTemperatureColumnCount = splitTableColumnCount(2 * nH, t.TAtPcHMax - t.TSplit, t.TAtPcHMax - t.TAtPcHMin);
    t.leftTemperatureColumnCount = splitTableColumnCount(2 * nH, t.TSplit - t.TAtPcHMin, t.TAtPcHMax - t.TAtPcHMin);
    if (t.TSplit > t.TAtPcHMax || t.TSplit < t.TAtPcHMin)
        s.defaultProperties->error_Class(kGenerationName, "ERROR Tsplit not in valid region\n");
    inverseSide(false, true, t.rightTemperatureColumnCount);
    inverseSide(false, false, t.leftTemperatureColumnCount);

    t.TCritTable = t.leftT.get()[t.criticalRow][0];
    release();
    tlog_c("Finished caching\n");
    return true;
}

}  // namespace

void LinearInterpolationSolver::tabulateData(std::string sourceName, std::string) {
    LinearTableSet staging;
    staging.pMin = pMin;
    staging.pMax = pMax;
    staging.hMin = hMin;
    staging.hMax = hMax;
    staging.pressureSteps = pressureSteps;
    staging.enthalpySteps = enthalpySteps;
    bool built = false;
    {
        LinearTableBuilder builder(*this, staging);
        built = builder.run(sourceName);
    }
    if (!built) return;
    static_cast<LinearTableSet&>(*this) = std::move(staging);
    cachedRow.store(0, std::memory_order_relaxed);
}

}  // namespace Vedur
