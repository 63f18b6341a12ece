// A pure test fluid for the plain real-time tables: a liquid with constant
// cp, expansion and compressibility and an ideal-gas vapour with constant
// cp, both from Gibbs functions, so that the saturation line where the two
// Gibbs energies meet is thermodynamically consistent (Clapeyron holds
// exactly). Its "critical point" is an artificial cut at kPc on that line.
//
// A table of the fluid puts counting words into the table: the medium's own
// saturation, one-phase and transport words, and counting wrappers around
// the default critical-point, VLE, two-phase and additional words.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "realtime/VLEFluidSolver.h"

namespace dome {

constexpr double R = 461.5;        // J/(kg K)
constexpr double cpV = 1900;       // J/(kg K)
constexpr double cpL = 4180;       // J/(kg K)
constexpr double v0 = 1.0e-3;      // m3/kg
constexpr double beta0 = 2.0e-4;   // 1/K
constexpr double kappa0 = 5.0e-10; // 1/Pa
constexpr double T0 = 373.15;      // K
constexpr double p0 = 101325;      // Pa
constexpr double hL0 = 419.0e3;    // J/kg
constexpr double hV0 = 2676.0e3;   // J/kg
constexpr double sL0 = 1307.0;     // J/(kg K)
constexpr double sV0 = sL0 + (hV0 - hL0) / T0;
constexpr double kPc = 3.0e6;      // Pa, the cut of the saturation line
constexpr double kM = 0.018015;    // kg/mol

struct Phase {
    double v, h, s, cp, beta, kappa;
    double d() const { return 1 / v; }
    double cv(double T) const { return cp - T * v * beta * beta / kappa; }
};

inline Phase liquid(double T, double p) {
    const double dp = p - p0;
    const double v = v0 * (1 + beta0 * (T - T0) - kappa0 * dp);
    return {v,
            hL0 + cpL * (T - T0) + v0 * ((1 - beta0 * T0) * dp - kappa0 * dp * dp / 2),
            sL0 + cpL * std::log(T / T0) - v0 * beta0 * dp,
            cpL,
            v0 * beta0 / v,
            v0 * kappa0 / v};
}

inline Phase vapour(double T, double p) {
    return {R * T / p, hV0 + cpV * (T - T0), sV0 + cpV * std::log(T / T0) - R * std::log(p / p0), cpV, 1 / T, 1 / p};
}

// Saturation temperature at p and pressure at T (Newton on g_v - g_l).
double Tsat(double p);
double psat(double T);
double Tc();

// Mixed state at quality q on the saturation line at p (independent of the
// library: the tests' reference for two-phase values).
struct Mixed {
    double T, v, h, s, u;
};
Mixed mixed(double p, double q);
// Two-phase density at (p, h) and at (p, s).
double mixedDensity_ph(double p, double h);
double mixedDensity_ps(double p, double s);
// Internal energy of the two-phase state at (T, v).
double mixedEnergy_Tv(double T, double v);

// Calls of the table's words since the last reset.
struct Counters {
    int critical, saturationP, saturationT, vle, onePhase[4], twoPhase[4], additional, transport, prepared,
        destroyed;
    int states() const;  // one-phase plus two-phase computations
};
extern Counters counters;
void resetCounters();

// Input pair indices of onePhase and twoPhase.
enum { DT = 0, PH = 1, PS = 2, PT = 3 };

// A table of the fluid (zero-filled heap record, defaults, medium words,
// constants) with its prepared default cache; freed by freeMemoryVLEFluidSolver.
Vedur::VLEFluidSolver* createTable();
// A new prepared cache of the table with nc components (default 1).
Vedur::VLEFluidCache* newCache(Vedur::VLEFluidSolver* table, int nc = 1);

// A test with a table t of the fluid, a prepared cache c and zero counters.
struct TableTest : ::testing::Test {
    Vedur::VLEFluidSolver* t = nullptr;
    Vedur::VLEFluidCache* c = nullptr;
    void SetUp() override {
        t = createTable();
        c = newCache(t);
        resetCounters();
    }
    void TearDown() override {
        t->destroyProperties(c);
        Vedur::freeMemoryVLEFluidSolver(t);
    }
};

}  // namespace dome
