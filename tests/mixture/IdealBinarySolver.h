// A binary mixture with a closed-form phase equilibrium, for the tests of the
// equilibrium tables: Clausius-Clapeyron pure-component curves
// ln p = A_i - K / T with one K for both components, Raoult's law for the
// liquid, an ideal-gas vapour and constant liquid densities of the
// components (volumes add). With one K the bubble and dew temperatures are
// explicit:
//   bubble: T = K / (ln(x0 e^A0 + x1 e^A1) - ln p),
//   dew:    T = -K / ln(p (y0 e^-A0 + y1 e^-A1)),
// x and y mole fractions. Component 0 is the less volatile one (the upper
// curve). A variant makes the liquid density approach the vapour's at the top
// of the pressure range, so that rows there close near-critically.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "framework/Globals.h"
#include "mixture/SplineMixtureSolver.h"

namespace zelmo_test {

struct IdealBinary {
    static constexpr double R = 8.314462618;
    static constexpr double K = 4800;                   // K, both components
    static constexpr double M[2] = {0.018, 0.032};      // kg/mol
    static constexpr double pc[2] = {2.2e7, 1.1e7};     // Pa, ends of the pure curves
    static constexpr double rhoLiquid[2] = {950, 650};  // kg/m3
    static constexpr double cpLiquid[2] = {4200, 2000}; // J/(kg K)
    static constexpr double T0 = 273.15;

    // Normal boiling points 373.15 K and 300 K at 1e5 Pa.
    static double A(int n) { return std::log(1e5) + K / (n == 0 ? 373.15 : 300.0); }
    static double Tsat(double p, int n) { return K / (A(n) - std::log(p)); }
    static double psat(double T, int n) { return std::exp(A(n) - K / T); }
    static double Tc(int n) { return Tsat(pc[n], n); }

    static double moleFraction(double w) { return (w / M[0]) / (w / M[0] + (1 - w) / M[1]); }
    static double massFraction(double x) { return x * M[0] / (x * M[0] + (1 - x) * M[1]); }

    static double bubbleT(double p, double w) {
        const double x = moleFraction(w);
        return K / (std::log(x * std::exp(A(0)) + (1 - x) * std::exp(A(1))) - std::log(p));
    }
    static double dewT(double p, double w) {
        const double y = moleFraction(w);
        return -K / std::log(p * (y * std::exp(-A(0)) + (1 - y) * std::exp(-A(1))));
    }
    // Vapour in equilibrium with the liquid w at T and p (mass fraction).
    static double vapourOf(double w, double T, double p) { return massFraction(moleFraction(w) * psat(T, 0) / p); }
    // Liquid in equilibrium with the vapour w at T and p.
    static double liquidOf(double w, double T, double p) { return massFraction(moleFraction(w) * p / psat(T, 0)); }

    static double liquidDensity(double w) { return 1 / (w / rhoLiquid[0] + (1 - w) / rhoLiquid[1]); }
    static double vapourDensity(double w, double T, double p) {
        const double y = moleFraction(w);
        return p * (y * M[0] + (1 - y) * M[1]) / (R * T);
    }
    static double heatOfVaporisation(int n) { return R * K / M[n]; }
    static double liquidEnthalpy(double w, double T) {
        return (w * cpLiquid[0] + (1 - w) * cpLiquid[1]) * (T - T0);
    }
    static double vapourEnthalpy(double w, double T) {
        return liquidEnthalpy(w, T) + w * heatOfVaporisation(0) + (1 - w) * heatOfVaporisation(1);
    }
    static double liquidEntropy(double w, double T) {
        return (w * cpLiquid[0] + (1 - w) * cpLiquid[1]) * std::log(T / T0);
    }
    static double vapourEntropy(double w, double T) {
        return liquidEntropy(w, T) + (w * heatOfVaporisation(0) + (1 - w) * heatOfVaporisation(1)) / T;
    }
};

// Liquid density of the near-critical variant: the vapour density times
// 1 + a (1 - p / pTop) + b w.
struct NearCriticalLiquid {
    double a = 0, b = 0, pTop = 1e7;
};

class IdealBinarySolver : public Vedur::SplineMixtureSolver {
public:
    explicit IdealBinarySolver(const char* firstOptions = "", bool nearCritical = false, NearCriticalLiquid variant = {})
        : SplineMixtureSolver("TEST.HEAVY|TEST.LIGHT", libraries, media, optionsOf(firstOptions), nullptr, 2, 2, 0),
          nearCritical_(nearCritical),
          variant_(variant) {
        componentPressures = new double[2]{IdealBinary::pc[0], IdealBinary::pc[1]};
        molarMasses[0] = IdealBinary::M[0];
        molarMasses[1] = IdealBinary::M[1];
        defaultProperties = new Vedur::RefrigerantProperties(0, this, 2);
    }
    ~IdealBinarySolver() override {
        delete defaultProperties;
        delete[] componentPressures;
    }

    void Tsat_pn(double p, int n, double* T) override { *T = IdealBinary::Tsat(p, n); }

    void bubblePoint_pxi(double p, const double* xi, double* xiVapour, double* dLiquid, double* hLiquid,
                         double* sLiquid, double* dVapour, double* hVapour, double* sVapour, double* T,
                         Vedur::RefrigerantProperties*) override {
        ++bubblePoints;
        const double w = xi[0];
        *T = IdealBinary::bubbleT(p, w);
        const double wv = IdealBinary::vapourOf(w, *T, p);
        xiVapour[0] = wv;
        xiVapour[1] = 1 - wv;
        *dVapour = IdealBinary::vapourDensity(wv, *T, p);
        *dLiquid = nearCritical_ ? *dVapour * (1 + variant_.a * (1 - p / variant_.pTop) + variant_.b * w)
                                 : IdealBinary::liquidDensity(w);
        *hLiquid = IdealBinary::liquidEnthalpy(w, *T);
        *hVapour = IdealBinary::vapourEnthalpy(wv, *T);
        *sLiquid = IdealBinary::liquidEntropy(w, *T);
        *sVapour = IdealBinary::vapourEntropy(wv, *T);
    }

    int bubblePoints = 0;

private:
    static const char** optionsOf(const char* first) {
        thread_local std::string text;
        thread_local const char* texts[2];
        text = first;
        texts[0] = text.c_str();
        texts[1] = "";
        return texts;
    }
    static inline const char* libraries[2] = {"TEST", "TEST"};
    static inline const char* media[2] = {"HEAVY", "LIGHT"};
    bool nearCritical_;
    NearCriticalLiquid variant_;
};

// A mixture solver that supplies nothing to tabulate.
class TablelessSolver : public Vedur::SplineMixtureSolver {
public:
    explicit TablelessSolver(const char* firstOptions = "")
        : SplineMixtureSolver("TEST.A|TEST.B", names, names, optionsOf(firstOptions), nullptr, 2, 2, 0) {
        componentPressures = new double[2]{2e7, 1e7};
        defaultProperties = new Vedur::RefrigerantProperties(0, this, 2);
    }
    ~TablelessSolver() override {
        delete defaultProperties;
        delete[] componentPressures;
    }

private:
    static const char** optionsOf(const char* first) {
        thread_local std::string text;
        thread_local const char* texts[2];
        text = first;
        texts[0] = text.c_str();
        texts[1] = "";
        return texts;
    }
    static inline const char* names[2] = {"A", "B"};
};

// The standard table set of the tests: 110 rows between 1e5 and 1e7 Pa,
// 100 knots per curve, 100 compositions per row.
constexpr const char* kTableFile = "MIXTEST.dat";
inline void initialiseStandardTables(Vedur::SplineMixtureSolver& solver, bool endSlopes,
                                     Vedur::MixtureTableSource source = Vedur::MixtureTableSource::optionWord,
                                     int nP = 110, int nSat = 100, int nXi = 100) {
    solver.InitializeSplines(kTableFile, 1e5, 1e7, nP, nSat, nXi, nullptr, endSlopes, source);
}

// Points the data path at one folder while alive.
class DataPathScope {
public:
    explicit DataPathScope(const std::string& folder) : previous_(initialisedCandidates()) {
        Gb_setDataPathCandidates({folder});
    }
    ~DataPathScope() { Gb_setDataPathCandidates(previous_); }
    DataPathScope(const DataPathScope&) = delete;
    DataPathScope& operator=(const DataPathScope&) = delete;

private:
    // The standard set-up runs first, so that it cannot replace the folder later.
    static std::vector<std::string> initialisedCandidates() {
        Gb_initialize();
        return Gb_getDataPathCandidates();
    }
    std::vector<std::string> previous_;
};

}  // namespace zelmo_test
