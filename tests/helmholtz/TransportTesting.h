// Helpers of the transport tests: states of an equation of state, the
// transport of a model at (d, T), and the published data files.
#pragma once

#include <rapidjson/document.h>

#include <string>

#include "FluidTesting.h"
#include "helmholtz/HelmholtzEquationOfState.h"
#include "helmholtz/TransportProperties.h"

namespace transport_test {

struct Transport {
    double eta = 0;     // Pa s
    double lambda = 0;  // W/(m K)
};

// A database fluid whose transport records a test may change: the equation
// of state is pointed at copies of them (the shared table stays untouched).
struct EditedFluid {
    Vedur::Helmholtz::HelmholtzEquationOfState eos;
    Vedur::Helmholtz::TransportPropertiesCoefficients records{};
    Vedur::Helmholtz::ViscosityCoefficients viscosity{};
    Vedur::Helmholtz::ThermalConductivityCoefficients conductivity{};
    Vedur::Helmholtz::ExtendedCorrespondingStatesCoefficients ecs{};
    Vedur::Helmholtz::TK3_Coefficients enhancement{};
    Vedur::Helmholtz::SurfaceTensionCoefficients surface{};

    explicit EditedFluid(const char* name);
    // Only the ECS model remains.
    void withoutOwnCorrelations() {
        records.Viscosity = nullptr;
        records.ThermalConductivity = nullptr;
    }
};

// Viscosity and conductivity of model at (d, T), with the state values the
// model needs taken from eos (as the solver does).
Transport evaluate(const Vedur::Helmholtz::TransportProperties::BaseTransportProperties& model,
                   const Vedur::Helmholtz::HelmholtzEquationOfState& eos, double d, double T);

// Density (kg/m3) at (T, p) on the branch that starts at dStart (Newton on
// the pressure).
double densityAt(const Vedur::Helmholtz::HelmholtzEquationOfState& eos, double T, double p, double dStart);

// A JSON file below data/published/helmholtz.
rapidjson::Document publishedData(const std::string& fileName);
// A JSON file below data.
rapidjson::Document repositoryData(const std::string& fileName);

using sample::relative;

}  // namespace transport_test
