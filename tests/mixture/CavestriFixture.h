// Solvers and records of the refrigerant-oil medium after Cavestri for the
// tests, and the library's pure R1234YF fluid as an independent reference.
#pragma once

#include <memory>
#include <string>

#include "mixture/RefrigerantOilSolvers.h"
#include "support/MessageCapture.h"
#include "zelmo/vle.h"

namespace cavestri_test {

using namespace Vedur;

// The oil is the default SIMPLEOIL (SPA2 has no density or heat capacity
// data): the solver reports that and goes on.
inline std::unique_ptr<HelmholtzCavestriSolver> cavestri(const std::string& options, double z = 0.2) {
    zelmo_test::MessageCapture quiet;
    const double xi[2] = {z, 1 - z};
    return std::unique_ptr<HelmholtzCavestriSolver>(
        new HelmholtzCavestriSolver("R1234YF", "VEDUR", options, 2, xi, nullptr));
}

struct RecordDeleter {
    FluidSolver* solver;
    void operator()(RefrigerantProperties* r) const { solver->DestroyProperties(r); }
};
using Record = std::unique_ptr<RefOilProperties, RecordDeleter>;
inline Record record(FluidSolver& s) {
    Record r(static_cast<RefOilProperties*>(s.ConstructProperties(1, 2)), RecordDeleter{&s});
    s.prepareProperties(r.get());
    return r;
}

// The pure R1234YF fluid of the library.
struct PureFluid {
    PureFluid() : object(Vedur_VLEFluid_createExternalObject("R1234YF", 7, nullptr, 1, "test")) {}
    ~PureFluid() { Vedur_VLEFluid_destroyExternalObject(object); }
    PureFluid(const PureFluid&) = delete;
    PureFluid& operator=(const PureFluid&) = delete;
    double pSat(double T) const { return Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(T, nullptr, object); }
    double TSat(double p) const { return Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, nullptr, object); }
    double rhoBubble(double T) const { return Vedur_VLEFluidObjectFunctions_bubbleDensity_Txi(T, nullptr, object); }
    double rho(double p, double T) const { return Vedur_VLEFluidObjectFunctions_density_pTxi(p, T, nullptr, object); }
    void* object;
};

}  // namespace cavestri_test
