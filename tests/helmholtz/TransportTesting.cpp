/*
 * Gives transport tests editable fluid records, states to evaluate them at, and reference data. A
 * density, given or found by densityAt, goes with a temperature into evaluate, which asks the
 * equation of state for the heat capacities and derivatives and hands them to the model. The JSON
 * loaders are independent of this.
 */
#include "TransportTesting.h"

#include <cmath>

#include "support/JSONText.h"

namespace transport_test {

using Vedur::Helmholtz::HelmholtzEquationOfState;
using Vedur::Helmholtz::TransportProperties::BaseTransportProperties;

EditedFluid::EditedFluid(const char* name) : eos(name, "", false, 150, nullptr) {
    const Vedur::Helmholtz::TransportPropertiesCoefficients& shared = *eos.coefficients.TransportProperties;
    records = shared;
    // A null source returns early, so the slot keeps the null that came with the copied records.
    auto copy = [](auto* source, auto& target, auto*& slot) {
        if (!source) return;
        target = *source;
        slot = &target;
    };
    copy(shared.Viscosity, viscosity, records.Viscosity);
    copy(shared.ThermalConductivity, conductivity, records.ThermalConductivity);
    copy(shared.ExtendedCorrespondingStates, ecs, records.ExtendedCorrespondingStates);
    copy(shared.CriticalEnhancement, enhancement, records.CriticalEnhancement);
    copy(shared.SurfaceTension, surface, records.SurfaceTension);
    // The equation of state now points into this object, so it must not outlive or be separated
    // from it.
    eos.coefficients.TransportProperties = &records;
}

Transport evaluate(const BaseTransportProperties& model, const HelmholtzEquationOfState& eos, double d, double T) {
    double cp = 0, beta = 0, kappa = 0, cv = 0, cp0R = 0;
    eos.getState(d, T, nullptr, nullptr, nullptr, &cp, &beta, &kappa, nullptr, nullptr, nullptr, &cv, &cp0R, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr);
    // The negated test also sends a NaN density here.
    if (!(d > 0)) {  // the dilute gas: only the ideal part is defined
        double Tx = T, dx = 1e-300;
        cp0R = eos.cp0_mod(Tx, dx);
    }
    Transport t;
    model.TransportProperties(d, T, cp, beta, kappa, cv, cp0R, &t.eta, &t.lambda);
    return t;
}

double densityAt(const HelmholtzEquationOfState& eos, double T, double p, double dStart) {
    double d = dStart;
    for (int i = 0; i < 100; ++i) {
        double pNow = 0, dpdd = 0;
        eos.getState(d, T, &pNow, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &dpdd);
        const double step = (pNow - p) / dpdd;
        // Limits each move to half the current density, which keeps d positive: at d = 1000 a step
        // of 800 gives 500.
        d -= std::fmax(std::fmin(step, 0.5 * d), -0.5 * d);
        if (std::fabs(step) < 1e-13 * d) break;
    }
    // After 100 iterations without convergence, the last iterate is returned.
    return d;
}

rapidjson::Document publishedData(const std::string& fileName) {
    return repositoryData("published/helmholtz/" + fileName);
}

rapidjson::Document repositoryData(const std::string& fileName) {
    // The macro must be a string literal, since it is joined to "/data/" at compile time.
    return zelmo_test::parsedJSONFile(std::string(ZELMO_SOURCE_DIR "/data/") + fileName);
}

}  // namespace transport_test
