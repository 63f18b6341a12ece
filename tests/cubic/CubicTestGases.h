// Component data for the tests of the cubic solver: published critical
// constants with an ideal gas of constant heat capacity, whose enthalpy and
// entropy carry arbitrary offsets (the solver's ideal-gas offsets remove them).
#pragma once

#include <cmath>
#include <string>

#include "cubic/PRSolver.h"

namespace zelmo_test {

struct ConstantCpGas {
    double cp, M;
    double hOffset = 0, sOffset = 0;  // J/kg, J/(kg K) at 300 K and 101325 Pa
    static double h(const void* m, double T) {
        const ConstantCpGas* g = static_cast<const ConstantCpGas*>(m);
        return g->cp * (T - 300) + g->hOffset;
    }
    static double cpOf(const void* m, double) { return static_cast<const ConstantCpGas*>(m)->cp; }
    static double s(const void* m, double p, double T) {
        const ConstantCpGas* g = static_cast<const ConstantCpGas*>(m);
        return g->cp * std::log(T / 300) - 8.314462618 / g->M * std::log(p / 101325) + g->sOffset;
    }
};

// A component of the cubic solver from its constants and gas.
inline Vedur::CubicComponentData cubicComponent(const char* library, const char* name, double Tc, double pc,
                                                double omega, ConstantCpGas* gas, double TMin = 50,
                                                double TMax = 1500) {
    Vedur::CubicComponentData c;
    c.library = library;
    c.name = name;
    c.Tc = Tc;
    c.pc = pc;
    c.omega = omega;
    c.M = gas->M;
    c.idealGas = {gas, &ConstantCpGas::h, &ConstantCpGas::cpOf, &ConstantCpGas::s};
    c.TMin = TMin;
    c.TMax = TMax;
    c.TTriple = 0.5 * Tc;
    c.pTriple = 0;
    return c;
}

}  // namespace zelmo_test
