// Shared pieces of the tests of the oil mixture after Thome: solvers of
// R134A with a given oil fraction, records holding a composition, and
// one-phase states of the mixture.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "mixture/RefrigerantOilSolvers.h"

namespace zelmo_test {

struct OilRecordDeleter {
    Vedur::FluidSolver* solver;
    void operator()(Vedur::RefrigerantProperties* r) const { solver->DestroyProperties(r); }
};
using OilTestRecord = std::unique_ptr<Vedur::RefrigerantProperties, OilRecordDeleter>;

// A prepared record of nc components; with two it holds {xi, 1 - xi}.
inline OilTestRecord newRecord(Vedur::FluidSolver& s, int nc, double xi) {
    OilTestRecord r(s.ConstructProperties(1, nc), OilRecordDeleter{&s});
    s.prepareProperties(r.get());
    if (nc == 2) {
        r->xi[0] = xi;
        r->xi[1] = 1 - xi;
    }
    return r;
}

inline std::unique_ptr<Vedur::HelmholtzOilSolver> thomeR134a(double xi, const std::string& options = "") {
    const double composition[2] = {xi, 1 - xi};
    return std::unique_ptr<Vedur::HelmholtzOilSolver>(
        new Vedur::HelmholtzOilSolver("R134A", "VEDUR", options, 2, composition, nullptr));
}

inline double relativeDifference(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

struct PressureTemperature {
    double p, T;
};

// One-phase states of the mixture: compressed liquid 10 K below the bubble
// point, vapour 15 K above the dew point, supercritical states.
inline std::vector<PressureTemperature> onePhasePoints(Vedur::HelmholtzOilSolver& s, double xi0) {
    std::vector<PressureTemperature> points = {{5e6, 350}, {5e6, 420}, {8e6, 300}, {6e6, 390}};
    const double xi[2] = {xi0, 1 - xi0};
    auto r = newRecord(s, 2, xi0);
    for (double p : {3e4, 2e5, 1e6, 2.5e6}) {
        s.setSaturationProperties_pxi(p, xi, r.get());
        points.push_back({p, r->T_bubble - 10});
        points.push_back({p, std::max(r->T_bubble, r->T_dew) + 15});
    }
    return points;
}

}  // namespace zelmo_test
