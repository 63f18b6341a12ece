// The cubic solver built from the gas and liquid data sets of its
// components (heat atlas, VOVODEZO): constants, ideal gas, vapour pressure
// and transport of each component come from its gas model, the liquid
// transport from its liquid model where the liquid data have the medium.
#include <cmath>
#include <memory>

#include "cubic/PRSolver.h"
#include "gas/PureGasCalculation.h"
#include "liquid/PureLiquid.h"

namespace Vedur {

namespace {

// The solver holds each model as an untyped pointer beside plain function pointers, and the
// wrappers below cast it back before they pass the call on. The cast has no check of its own: it
// holds only because componentOf stores the gas model with the gas functions and the liquid model
// with the liquid ones, so the pairs must be kept together.
const PureGasCalculation* gasOf(const void* m) { return static_cast<const PureGasCalculation*>(m); }
const PureLiquidCalculation* liquidOf(const void* m) { return static_cast<const PureLiquidCalculation*>(m); }

// The ideal gas of a component within its temperature range, and beyond it
// with the heat capacity of the range's end held: h rises with T, s with
// ln T, and each value is a function of T (the gas model is only asked
// within its range).
double rangeEnd(const PureGasCalculation* g, double T) { return T > g->T_max ? g->T_max : g->T_min; }
// Both limits count as inside the range. A temperature that is not a number fails both comparisons
// and so goes to the gas model unchanged.
bool beyond(const PureGasCalculation* g, double T) { return T > g->T_max || T < g->T_min; }
// With T_max = 1000 K and a heat capacity of 1200 J/(kg K) there, T = 1100 K gives h(1000 K) +
// 1200 * 100 = h(1000 K) + 120000 J/kg. Below T_min the difference T - end is negative and h falls
// in the same way, so h stays continuous at both ends.
double gasEnthalpy(const void* m, double T) {
    const PureGasCalculation* g = gasOf(m);
    if (!beyond(g, T)) return g->specificEnthalpy(g, T);
    const double end = rangeEnd(g, T);
    return g->specificEnthalpy(g, end) + g->specificIsobaricHeatCapacity(g, end) * (T - end);
}
double gasHeatCapacity(const void* m, double T) {
    const PureGasCalculation* g = gasOf(m);
    return g->specificIsobaricHeatCapacity(g, beyond(g, T) ? rangeEnd(g, T) : T);
}
// Only the temperature part is continued: the pressure goes to the model as it is, at the end
// temperature. The added term is the integral of cp / T with cp held, for example 1200 * ln(1100 /
// 1000) = 114.4 J/(kg K).
double gasEntropy(const void* m, double p, double T) {
    const PureGasCalculation* g = gasOf(m);
    if (!beyond(g, T)) return g->specificEntropy(g, p, T);
    const double end = rangeEnd(g, T);
    return g->specificEntropy(g, p, end) + g->specificIsobaricHeatCapacity(g, end) * std::log(T / end);
}
// This wrapper and those below it hand T on without the continuation used for the caloric values.
// They also call the model's function pointer untested, because componentOf installs a wrapper
// only after it has found the pointer set.
double vapourPressure(const void* m, double T) { return gasOf(m)->vaporPressure(gasOf(m), T); }
double vapourPressureSlope(const void* m, double T) { return gasOf(m)->dVaporPressuredT(gasOf(m), T); }
double gasViscosity(const void* m, double T) { return gasOf(m)->dynamicViscosity(gasOf(m), T); }
double gasConductivity(const void* m, double T) { return gasOf(m)->thermalConductivity(gasOf(m), T); }
double liquidDensity(const void* m, double T) { return liquidOf(m)->rho(liquidOf(m), T); }
double liquidViscosity(const void* m, double T, double rho) { return liquidOf(m)->eta(liquidOf(m), T, rho); }
double liquidConductivity(const void* m, double T) { return liquidOf(m)->lambda(liquidOf(m), T); }

// Builds the record from which the solver reads one component. It borrows g and liquid as raw
// pointers, so both models must outlive every copy of the record; liquid may be null.
CubicComponentData componentOf(const std::string& library, const std::string& medium, const PureGasCalculation* g,
                               const PureLiquidCalculation* liquid) {
    CubicComponentData c;
    c.library = library;
    c.name = medium;
    c.Tc = g->T_crit;
    c.pc = g->p_crit;
    c.omega = g->acentricFactor;
    c.M = g->molarMass;
    c.idealGas = {g, &gasEnthalpy, &gasHeatCapacity, &gasEntropy};
    c.TMin = g->T_min;
    c.TMax = g->T_max;
    c.TTriple = g->T_triple;
    c.pTriple = g->p_triple;
    // Pressure and slope are taken together or not at all, since the Newton search in
    // startTemperature needs both. Without them the start estimates use the Antoine curve through
    // the triple and critical points.
    if (g->vaporPressure && g->dVaporPressuredT) c.vapourPressure = {g, &vapourPressure, &vapourPressureSlope};
    c.transport.gas = g;
    if (g->dynamicViscosity) c.transport.etaGas = &gasViscosity;
    if (g->thermalConductivity) c.transport.lambdaGas = &gasConductivity;
    // The liquid transport is also taken whole or not at all: a model that lacks one of the three
    // functions leaves all the liquid fields at their defaults. The two gas functions above are
    // independent of each other.
    if (liquid && liquid->rho && liquid->eta && liquid->lambda) {
        c.transport.liquid = liquid;
        c.transport.rhoLiquid = &liquidDensity;
        c.transport.etaLiquid = &liquidViscosity;
        c.transport.lambdaLiquid = &liquidConductivity;
        c.transport.liquidTMin = liquid->T_min;
        c.transport.liquidTMax = liquid->T_max;
    }
    // The short name is optional. When it stays empty, getVLEFluidInfoStruct ends before it fills
    // in the data-set values.
    if (g->getInfoStruct) {
        GasInfoStruct info{};
        g->getInfoStruct(&info, g);
        c.shortName = info.shortName;
    }
    return c;
}

}  // namespace

// Builds the gas models, then the liquid models, then the solver, and returns null on any failure.
// Until the solver has taken the models over, each early exit has to release them itself. On
// success the caller owns the returned solver.
FluidSolver* PRSolver::construct(const SolverConstruction& request) {
    const int n = request.ncOut;
    if (n < 1 || n > kCubicMaxComponents || request.library.size() < static_cast<size_t>(n) ||
        request.medium.size() < static_cast<size_t>(n))
        return nullptr;
    // These vectors hold pointers into the strings of the request, so the request must stay
    // unchanged while they are in use. The options may be fewer than the components; the rest get
    // an empty string.
    std::vector<const char*> libraries, media, options;
    for (int i = 0; i < n; ++i) {
        libraries.push_back(request.library[static_cast<size_t>(i)].c_str());
        media.push_back(request.medium[static_cast<size_t>(i)].c_str());
        options.push_back(i < static_cast<int>(request.options.size()) ? request.options[static_cast<size_t>(i)].c_str()
                                                                       : "");
    }
    PureGases gases = PureGases_Constructor(libraries.data(), media.data(), options.data(), n, -1, request.callbacks);
    if (!gases) {
        terrInstanceClassID_c(request.callbacks, 1, request.callbacks ? request.callbacks->instanceName : nullptr,
                              "PRSolver::PRSolver", -2, "The gas models of %s cannot be built.\n",
                              request.fullMediumName.c_str());
        return nullptr;
    }
    std::vector<PureLiquidCalculation*> liquids(static_cast<size_t>(n), nullptr);
    std::vector<CubicComponentData> components;
    bool complete = true;
    for (int i = 0; i < n; ++i) {
        if (!gases[i]) {  // the gas module never returns a partial array; kept safe all the same
            PureGases_Destructor(gases, n);
            for (PureLiquidCalculation* liquid : liquids) PureLiquidCalculation_Release(liquid);
            return nullptr;
        }
        PureLiquidKind kind{-1, -1};
        if (isValidPureLiquid(libraries[static_cast<size_t>(i)], media[static_cast<size_t>(i)], &kind))
            liquids[static_cast<size_t>(i)] =
                PureLiquidCalculation_TransportConstructor(media[static_cast<size_t>(i)],
                                                           options[static_cast<size_t>(i)], &kind, request.callbacks);
        // A component without a liquid model is no error: its entry stays null, the solver is
        // still built, and dataComplete records the gap.
        if (!liquids[static_cast<size_t>(i)]) complete = false;
        components.push_back(componentOf(request.library[static_cast<size_t>(i)],
                                         request.medium[static_cast<size_t>(i)], gases[i],
                                         liquids[static_cast<size_t>(i)]));
    }
    // A row without critical data (some heat-atlas rows give none) leaves
    // the cubic without parameters: no medium.
    for (const CubicComponentData& c : components) {
        // Written as the condition for a good row, so that a value that is not a number fails it
        // too. One such component is enough to refuse the whole medium.
        if (c.Tc > 0 && c.pc > 0 && std::isfinite(c.Tc) && std::isfinite(c.pc)) continue;
        terrInstanceClassID_c(request.callbacks, 1, request.callbacks ? request.callbacks->instanceName : nullptr,
                              "PRSolver::PRSolver", -2,
                              "The component %s.%s of %s has no critical temperature and pressure in its data set; a "
                              "cubic equation of state cannot be built for it.\n",
                              c.library.c_str(), c.name.c_str(), request.fullMediumName.c_str());
        PureGases_Destructor(gases, n);
        for (PureLiquidCalculation* liquid : liquids) PureLiquidCalculation_Release(liquid);
        return nullptr;
    }
    std::unique_ptr<PRSolver> solver(new PRSolver(request.fullMediumName, request.library, request.medium,
                                                  request.options, request.xi.data(), components, request.callbacks));
    // The models are handed over before isValid is asked, because from here an early return
    // deletes the solver through the unique_ptr. The local liquids vector is moved from and must
    // not be used after this.
    solver->gasModels_ = gases;
    solver->liquidModels_ = std::move(liquids);
    solver->dataComplete = complete;
    if (!solver->isValid()) return nullptr;
    return solver.release();
}

}  // namespace Vedur
