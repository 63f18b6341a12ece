// The built-in saturation tables: which fluids have one and how each is
// computed: a solver of the fluid built to recalculate its table (the
// fluid's own point count, start densities from its ancillaries, refinement
// 30), with the fluid's transport model, moved to the fluid's default
// reference state. The generator writes these tables; the tests compare the
// compiled-in tables with them.
#pragma once

#include <memory>
#include <string>

#include "framework/Messages.h"
#include "framework/RefrigerantProperties.h"
#include "helmholtz/HelmholtzEquationOfStateVLE.h"
#include "helmholtz/HelmholtzSplineInterpolationForSaturationProperties.h"

#include "helmholtz/TransportProperties.h"

namespace zelmo_tools {

inline constexpr const char* builtInSaturationTables[] = {"CO2",      "ETHANOL",  "R134A",    "R1234YF", "R404APPF",
                                                          "R407CPPF", "R410APPF", "R507APPF", "WATER"};

struct ComputedSaturationTable {
    std::unique_ptr<CallbackFunctions> callbacks;
    std::unique_ptr<Vedur::Helmholtz::HelmholtzEquationOfStateVLE> equationOfState;
    std::unique_ptr<Vedur::Helmholtz::TransportProperties::BaseTransportProperties> transportModel;
    std::unique_ptr<Vedur::HelmholtzSplineInterpolationForSaturationProperties> table;
};

// The reference state a solver gives a fluid whose ideal part has no
// integration constant of its own: the fluid's default one, else IIR, NBP
// or TRP as far as the table reaches.
inline void applyDefaultReferenceState(ComputedSaturationTable& computed, Vedur::RefrigerantProperties* record) {
    using namespace Vedur;
    Helmholtz::HelmholtzEquationOfStateVLE& eos = *computed.equationOfState;
    HelmholtzSplineInterpolationForSaturationProperties& table = *computed.table;
    const Helmholtz::HelmholtzCoefficients& c = eos.coefficients;
    if (c.SelectedEOS->IdealPart.a[1] != 0) return;
    ReferenceStates state = c.DefaultReferenceState;
    if (state == OTH) {
        table.ReferenceState(OTH, 0, 0, 0, 0, record);  // the fluid's own point
    } else {
        if (state == NoReferenceState) {
            if (table.CricondenthermState.T > 273.15 && table.LowestTemperature < 273.15)
                state = IIR;
            else if (table.CricondenthermState.p > 1e5 && table.TriplePointPressure < 1e5)
                state = NBP;
            else if (table.LowestTemperature > 0)
                state = TRP;
        }
        table.ReferenceState(state, 0, 0, 0, 0, record);
    }
    table.PrepareSaturationSplines();
}

inline ComputedSaturationTable computeSaturationTable(const std::string& name, Vedur::RefrigerantProperties* record) {
    using namespace Vedur;
    ComputedSaturationTable computed;
    computed.callbacks = std::make_unique<CallbackFunctions>();
    CallbackFunctions* callbacks = computed.callbacks.get();
    resetCallbackFunctions(callbacks);
    computed.equationOfState = std::make_unique<Helmholtz::HelmholtzEquationOfStateVLE>(name, "", true, 150, callbacks);
    Helmholtz::HelmholtzEquationOfStateVLE* eos = computed.equationOfState.get();
    Helmholtz::TransportProperties::BaseTransportProperties* transport = nullptr;
    if (name == "WATER")
        computed.transportModel = std::make_unique<Helmholtz::TransportProperties::TransportPropertiesWater>(eos);
    else
        computed.transportModel =
            std::make_unique<Helmholtz::TransportProperties::TransportPropertiesCData>(eos, callbacks);
    transport = computed.transportModel.get();
    computed.table = std::make_unique<HelmholtzSplineInterpolationForSaturationProperties>(eos, transport);
    HelmholtzSplineInterpolationForSaturationProperties& table = *computed.table;
    Helmholtz::HelmholtzCoefficients& c = eos->coefficients;
    if (c.liquidDensityStart == 0) {
        c.liquidDensityStart = eos->BubbleDensity(table.LowestTemperature);
        c.vaporDensityStart = eos->DewDensity(table.LowestTemperature);
    }
    table.TableSaturationProperties2(2, record);
    table.PrepareSaturationSplines();
    applyDefaultReferenceState(computed, record);
    return computed;
}

}  // namespace zelmo_tools
