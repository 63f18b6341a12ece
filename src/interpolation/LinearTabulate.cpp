// Table generation of a linear table medium from a source medium of the
// library, sampled through the exported VLE functions of an external object:
// the (p,h) tables of both sides with their rows starting on the saturation
// lines, then h over (p,s) and over (p,T). The tables are built in a staging
// set and installed only when generation ran to its end.
#include <algorithm>
#include <cmath>

#include "interpolation/LinearInterpolationSolver.h"
#include "interpolation/SplitTableSampling.h"

namespace Vedur {

namespace {

const char* const kGenerationName = "LinearInterpolationSolver::tabulateData";

class LinearTableBuilder : public SplitTableSampler<LinearTableSet> {
public:
    LinearTableBuilder(LinearInterpolationSolver& solver, LinearTableSet& staging)
        : SplitTableSampler(staging, solver.defaultProperties, kGenerationName), s(solver) {}

    bool run(const std::string& sourceName);

private:
    LinearInterpolationSolver& s;
};

bool LinearTableBuilder::run(const std::string& sourceName) {
    if (!create(sourceName, 1, "LinearInterpolationSolver table generation")) return false;
    if (!takeSourceLimits()) return false;
    const double nH = t.enthalpySteps;
    t.molarMass = Vedur_VLEFluid_Cached_molarMass_xi(nullptr, object);
    tlog_c("Caching fluid properties from p=%f to p=%f  and from h=%f  to h=%f \n", t.pMin, t.pMax, t.hMin, t.hMax);
    t.derivePressureAxis();
    const int P = t.pressureSteps;

    t.rightColumnCount = splitTableColumnCount(nH, t.hMax - t.hcSource, t.hMax - t.hMin);
    t.leftColumnCount = splitTableColumnCount(nH, t.hcSource - t.hMin, t.hMax - t.hMin);
    phSide(true, linearTablePairs, StoredBeta::Inverse);
    // No row at or above the source's critical pressure: the last row is
    // the critical row, and the medium reports the source's critical point.
    const bool belowCritical = t.criticalRow > P;
    if (belowCritical) {
        t.criticalRow = P;
        t.pCrit = t.pMax;
    }
    phSide(false, linearTablePairs, StoredBeta::Inverse);
    // (The saturation states of a temperature take h' and h'' from them.)
    saturationLinesOverPressure();

    t.sAtPcHMax = Vedur_VLEFluid_Cached_specificEntropy_phxi(t.pCrit, t.hMax, nullptr, object);
    t.TAtPcHMax = Vedur_VLEFluid_Cached_temperature_phxi(t.pCrit, t.hMax, nullptr, object);
    t.sAtPcHMin = Vedur_VLEFluid_Cached_specificEntropy_phxi(t.pCrit, t.hMin, nullptr, object);
    t.TAtPcHMin = Vedur_VLEFluid_Cached_temperature_phxi(t.pCrit, t.hMin, nullptr, object);

    tlog_c("Caching inverse Matrix for entropy\n");
    t.entropySteps = t.enthalpySteps;
    t.rightEntropyColumnCount = splitTableColumnCount(nH, t.sAtPcHMax - t.sSplit, t.sAtPcHMax - t.sAtPcHMin);
    t.leftEntropyColumnCount = splitTableColumnCount(nH, t.sSplit - t.sAtPcHMin, t.sAtPcHMax - t.sAtPcHMin);
    tlog_c("Caching right side\n");
    inverseSide(true, true, t.rightEntropyColumnCount, EntropyRowsAbove::SaturationEntropy);
    tlog_c("Caching left side\n");
    inverseSide(true, false, t.leftEntropyColumnCount, EntropyRowsAbove::SaturationEntropy);

    tlog_c("Caching inverse Matrix for temperature\n");
    t.temperatureSteps = 2 * t.enthalpySteps;
    t.rightTemperatureColumnCount = splitTableColumnCount(2 * nH, t.TAtPcHMax - t.TSplit, t.TAtPcHMax - t.TAtPcHMin);
    t.leftTemperatureColumnCount = splitTableColumnCount(2 * nH, t.TSplit - t.TAtPcHMin, t.TAtPcHMax - t.TAtPcHMin);
    if (t.TSplit > t.TAtPcHMax || t.TSplit < t.TAtPcHMin)
        s.defaultProperties->error_Class(kGenerationName, "ERROR Tsplit not in valid region\n");
    tlog_c("Caching right side\n");
    inverseSide(false, true, t.rightTemperatureColumnCount, EntropyRowsAbove::SaturationEntropy);
    tlog_c("Caching left side\n");
    inverseSide(false, false, t.leftTemperatureColumnCount, EntropyRowsAbove::SaturationEntropy);

    saturationOverTemperature();
    if (refusesFailedSource(t.pMax)) return false;
    t.TCritTable = t.leftT.get()[t.criticalRow][0];
    t.critical = belowCritical ? sourceCriticalPoint(object, nullptr) : t.criticalRowPoint();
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
    staging.saturationSamples = saturationSamples;
    {
        LinearTableBuilder builder(*this, staging);
        if (!builder.run(sourceName)) {
            noteConstructionProblem(builder.failure());
            return;
        }
    }
    static_cast<LinearTableSet&>(*this) = std::move(staging);
    buildSaturationLines();
    cachedRow.store(0, std::memory_order_relaxed);
    packNodes();
    if (refusesGeneratedGrid("LinearInterpolationSolver::tabulateData")) {
        dropPackedNodes();
        static_cast<LinearTableSet&>(*this) = LinearTableSet();
    }
}

}  // namespace Vedur
