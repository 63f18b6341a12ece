// The refrigerant side that the Helmholtz pure-fluid solver and the
// refrigerant-oil solvers build alike: equation of state, transport model and
// spline saturation table with its reference state, and the fluid's
// information record.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/RefrigerantProperties.h"
#include "framework/VLEFluidInfoStruct.h"
#include "helmholtz/HelmholtzEquationOfStateVLE.h"
#include "helmholtz/HelmholtzSplineInterpolationForSaturationProperties.h"
#include "helmholtz/TransportProperties.h"

namespace Vedur {

struct HelmholtzRefrigerantRequest {
    std::string mediumName;     // the fluid's (upper-case) medium name
    std::string eosMedium;      // name handed to the equation of state
    std::string eosName;        // EOS= variant, empty for the default
    bool recalculate = false;   // compute the saturation table instead of linking it
    int numberOfSatTablePoints = 150;
    std::string options;        // searched for the REF= words
    const char* functionName = "HelmholtzSolver::Initialize";  // in the messages
};

// The members of a solver that receive the refrigerant model.
struct HelmholtzRefrigerant {
    std::unique_ptr<Helmholtz::HelmholtzEquationOfStateVLE>& eos;
    std::unique_ptr<Helmholtz::TransportProperties::BaseTransportProperties>& transport;
    std::unique_ptr<HelmholtzSplineInterpolationForSaturationProperties>& table;
    bool& transportAvailable;
};

// Density of the default record for a data set's own reference state (the
// solver prepares the record; for OTH it first sets it to the data set's
// reference pressure and temperature). Called with the members filled.
using ReferenceDensity = std::function<double(ReferenceStates state)>;

// Builds equation of state, transport model and saturation table (linked when
// built in and neither recalculated nor another variant, else computed), then
// the data set's default reference state and the REF= options in the order
// IIR, NBP, TRP, ASHRAE, OT0, OTH (the last one present wins). The record (the
// solver's own) receives the messages and, without viscosity and conductivity
// models, stops asking for transport properties. False after a message when the coefficients or the
// table cannot be used (the table is then released).
bool buildHelmholtzRefrigerant(const HelmholtzRefrigerant& model, const HelmholtzRefrigerantRequest& request,
                               RefrigerantProperties* record, const ReferenceDensity& referenceDensity);

// The information record of a Helmholtz fluid (its equation of state and
// transport model; null parts leave their fields at the defaults).
// table: the fluid's saturation table, whose applied reference state the
// record names (the data set's own where none was applied).
VLEFluidInfoStruct helmholtzFluidInfo(const std::string& mediumName,
                                      const Helmholtz::HelmholtzEquationOfStateVLE* equationOfState,
                                      const Helmholtz::TransportProperties::BaseTransportProperties* transportModel,
                                      const HelmholtzSplineInterpolationForSaturationProperties* table);

// The record's molar mass and critical block from the table: critical point
// (also the cricondenbar) and cricondentherm; conductivity and viscosity
// outside [0, 1e20] become 1e20; no surface tension (0).
void copyRefrigerantCriticalBlock(const Helmholtz::HelmholtzEquationOfStateVLE& eos,
                                  const SplineInterpolationForSaturationProperties& table, RefrigerantProperties* r);

// Rebuilds the built-in saturation tables of the precalculated fluids and
// writes them as source (test.cpp, test.h in the data path); open failures
// are reported through the record.
void writePrecalculatedSaturationTables(RefrigerantProperties* record, const CallbackFunctions* callbacks);

}  // namespace Vedur
