// Components with published constants for the phase-equilibrium tests of
// the cubic solver, and a test library "CUBICTEST" that the registry serves
// with them (until the gas data sets supply their components).
//
// Critical temperature and pressure, acentric factor, molar mass and triple
// point: ChemSep 8.32 pure-component database (Artistic License 2.0,
// /work/shared/data/gas/chemicals/Misc/ChemSep8.32.xml). TEXTBOOKBUTANE
// carries the n-butane constants of the textbook worked example (Tc
// 425.1 K, pc 37.96 bar, omega 0.200). The ideal gases have constant heat
// capacities (rounded values near 300 K), enough for the tests, which
// compare states of one model with each other.
//
// Transport functions (for the phase-transport tests): simple smooth
// functions of T, not data of the fluids.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CubicTestGases.h"
#include "cubic/PRSolver.h"
#include "framework/SolverClassTable.h"
#include "framework/SolverMap.h"

namespace zelmo_test {

struct PublishedComponent {
    const char* name;
    double Tc, pc, omega, M, TTriple, pTriple, cp;
    double etaGas, lambdaGas;                  // at 300 K; scaled with (T/300)^0.7
    double rhoLiquid, etaLiquid, lambdaLiquid;  // at 200 K; linear and exponential in T
};

inline const std::vector<PublishedComponent>& publishedComponents() {
    static const std::vector<PublishedComponent> table = {
        {"METHANE", 190.56, 4599000, 0.011, 0.01604246, 90.694, 11696, 2230, 1.1e-5, 0.034, 400, 1.2e-4, 0.19},
        {"ETHANE", 305.32, 4872000, 0.099, 0.03006904, 90.352, 1.13, 1750, 9.4e-6, 0.021, 520, 2.2e-4, 0.17},
        {"PROPANE", 369.83, 4248000, 0.152, 0.04409562, 85.47, 0.0001685, 1670, 8.2e-6, 0.018, 580, 3.2e-4, 0.15},
        {"N-BUTANE", 425.12, 3796000, 0.199, 0.0581222, 134.86, 0.67358, 1700, 7.5e-6, 0.016, 640, 4.4e-4, 0.14},
        {"NITROGEN", 126.2, 3398000, 0.037, 0.0280134, 63.149, 12520, 1040, 1.8e-5, 0.026, 300, 4.0e-5, 0.05},
        {"CARBON_DIOXIDE", 304.21, 7383000, 0.223621, 0.0440095, 216.58, 518672, 850, 1.5e-5, 0.017, 1100, 1.5e-4,
         0.15},
        {"TEXTBOOKBUTANE", 425.1, 3796000, 0.200, 0.0581222, 134.86, 0.67358, 1700, 7.5e-6, 0.016, 640, 4.4e-4, 0.14},
    };
    return table;
}

inline const PublishedComponent* findPublished(const std::string& name) {
    for (const PublishedComponent& c : publishedComponents())
        if (name == c.name) return &c;
    return nullptr;
}

// One ideal gas per table row (kept for the life of the test program).
inline ConstantCpGas* publishedGas(const PublishedComponent& c) {
    static std::vector<ConstantCpGas> gases = [] {
        std::vector<ConstantCpGas> g;
        for (const PublishedComponent& p : publishedComponents()) g.push_back(ConstantCpGas{p.cp, p.M, 0, 0});
        return g;
    }();
    return &gases[static_cast<size_t>(&c - publishedComponents().data())];
}

inline double gasViscosity(const void* m, double T) {
    return static_cast<const PublishedComponent*>(m)->etaGas * std::pow(T / 300, 0.7);
}
inline double gasConductivity(const void* m, double T) {
    return static_cast<const PublishedComponent*>(m)->lambdaGas * std::pow(T / 300, 0.8);
}
inline double liquidDensity(const void* m, double T) {
    return static_cast<const PublishedComponent*>(m)->rhoLiquid * (1 - 0.002 * (T - 200));
}
inline double liquidViscosity(const void* m, double T, double rho) {
    const PublishedComponent* c = static_cast<const PublishedComponent*>(m);
    return c->etaLiquid * std::exp(-(T - 200) / 60) * rho / c->rhoLiquid;
}
inline double liquidConductivity(const void* m, double T) {
    return static_cast<const PublishedComponent*>(m)->lambdaLiquid * (1 - 0.001 * (T - 200));
}

// Component data of a table row; withLiquid false leaves the liquid model out.
inline Vedur::CubicComponentData publishedData(const PublishedComponent& c, bool withLiquid = true) {
    Vedur::CubicComponentData d = cubicComponent("CUBICTEST", c.name, c.Tc, c.pc, c.omega, publishedGas(c), 20, 1500);
    d.TTriple = c.TTriple;
    d.pTriple = c.pTriple;
    d.transport.gas = &c;
    d.transport.etaGas = &gasViscosity;
    d.transport.lambdaGas = &gasConductivity;
    if (withLiquid) {
        d.transport.liquid = &c;
        d.transport.rhoLiquid = &liquidDensity;
        d.transport.etaLiquid = &liquidViscosity;
        d.transport.lambdaLiquid = &liquidConductivity;
    }
    return d;
}

// The registry entry of the test library: CUBICTEST.<row> components, and
// CUBICGAS.<row> for the same rows without liquid models.
inline bool publishedTest(std::vector<std::string>& library, std::vector<std::string>& medium,
                          std::vector<std::string>&, int& n, int& ncOut, std::vector<double>&, int& fixed,
                          const CallbackFunctions*) {
    for (int i = 0; i < n; ++i)
        if ((library[static_cast<size_t>(i)] != "CUBICTEST" && library[static_cast<size_t>(i)] != "CUBICGAS") ||
            !findPublished(medium[static_cast<size_t>(i)]))
            return false;
    ncOut = n;
    fixed = 0;
    return true;
}

inline Vedur::FluidSolver* publishedFactory(const Vedur::SolverConstruction& c) {
    std::vector<Vedur::CubicComponentData> components;
    for (int i = 0; i < c.ncOut; ++i)
        components.push_back(publishedData(*findPublished(c.medium[static_cast<size_t>(i)]),
                                           c.library[static_cast<size_t>(i)] == "CUBICTEST"));
    return new Vedur::PRSolver(c.fullMediumName, c.library, c.medium, c.options, c.xi.data(), components,
                               c.callbacks);
}

// While alive, the registry knows only the test library.
class PublishedRegistry {
public:
    PublishedRegistry()
        : previous_(Vedur::replaceSolverClassTable({{"PRSolver", &publishedTest, &publishedFactory, false, true}})) {}
    ~PublishedRegistry() {
        Vedur::freeSolverMap();
        Vedur::replaceSolverClassTable(previous_);
    }
    PublishedRegistry(const PublishedRegistry&) = delete;
    PublishedRegistry& operator=(const PublishedRegistry&) = delete;

private:
    std::vector<Vedur::SolverClassEntry> previous_;
};

// A fresh record of a solver (prepared, with its molar mass and mole
// fractions), destroyed with the solver's own operation.
struct CubicRecord {
    Vedur::PRSolver& solver;
    Vedur::PRProperties* r;
    explicit CubicRecord(Vedur::PRSolver& s)
        : solver(s), r(static_cast<Vedur::PRProperties*>(s.ConstructProperties(1, s.nc))) {
        s.prepareProperties(r);
        s.M_withCachedValues_xi(nullptr, r);
    }
    ~CubicRecord() { solver.DestroyProperties(r); }
    CubicRecord(const CubicRecord&) = delete;
    CubicRecord& operator=(const CubicRecord&) = delete;
    Vedur::PRProperties* operator->() { return r; }
};

// A solver made directly from table rows.
inline std::unique_ptr<Vedur::PRSolver> makePublishedSolver(const std::vector<std::string>& names,
                                                            const std::string& firstOptions = "",
                                                            const double* xi = nullptr) {
    std::vector<std::string> libraries, media, options;
    std::vector<Vedur::CubicComponentData> components;
    std::string full;
    for (const std::string& n : names) {
        libraries.push_back("CUBICTEST");
        media.push_back(n);
        options.push_back(options.empty() ? firstOptions : "");
        components.push_back(publishedData(*findPublished(n)));
        full += (full.empty() ? "" : "|") + std::string("CUBICTEST.") + n;
    }
    return std::make_unique<Vedur::PRSolver>(full, libraries, media, options, xi, components, nullptr);
}

}  // namespace zelmo_test
