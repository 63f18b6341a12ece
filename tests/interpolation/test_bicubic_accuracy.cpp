// Bicubic tables of WATER and CO2 over the ranges of the reference spline
// tables against their source media: temperature, density and entropy at the
// source's (p, h) of states given by (p, T) or (p, q) around the saturation
// line, near the critical point, in the supercritical region and in
// compressed liquid, each held to the tolerance the README states for its
// zone; and the same tables under random, extreme and invalid inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "interpolation/BicubicSplineInterpolationSolver.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

using Vedur::BicubicSplineInterpolationSolver;
using Vedur::RefrigerantProperties;

namespace {

// Tolerances of one zone: |dT| in K, |d rho|/rho, |ds| in J/(kg K), and |dh|
// in J/kg of the (p, s) and (p, T) inputs.
struct Tolerance {
    double T, rho, s, hOfS, hOfT;
};

struct ReferenceTable {
    const char* source;
    const char* options;
    Tolerance general, critical;
};

// The ranges of the reference spline tables, and the tolerances the README
// states for the bicubic tables (measured; CO2 within the bounds of the
// spline tables, water far outside them around its critical pressure,
// whose strip of rows holds the critical point).
const ReferenceTable kWater{"VEDUR.WATER", "P=[1E4:5E7:100],H=[5E4:4E6:200],MEDIUMNAME=VEDUR.WATER",
                            {8, 0.25, 2.5, 2.5e3, 3e4}, {30, 2.5, 8, 8e3, 5e5}};
const ReferenceTable kCO2{"VEDUR.CO2", "P=[5.2E5:2E7:50],H=[5E4:6.5E5:100],MEDIUMNAME=VEDUR.CO2",
                          {0.02, 1e-3, 0.5, 10, 2e3}, {0.2, 0.02, 5, 50, 1e5}};

struct Source {
    explicit Source(const char* name) : object(Vedur_VLEFluid_createExternalObject(name, 0, nullptr, 1, "reference")) {}
    ~Source() { Vedur_VLEFluid_destroyExternalObject(object); }
    void* object;
};

struct State {
    double p, h, T, d, s;
    const char* kind;
};

struct Errors {
    double T = 0, rho = 0, s = 0;
    State worstT{}, worstRho{}, worstS{};
    int count = 0;
    // |dh| of the (p, s) and (p, T) inputs at one-phase states.
    double hOfS = 0, hOfT = 0;
};

struct Record {
    explicit Record(BicubicSplineInterpolationSolver& s) : solver(s), r(s.ConstructProperties(1, 1)) {
        s.prepareProperties(r);
    }
    ~Record() { solver.DestroyProperties(r); }
    BicubicSplineInterpolationSolver& solver;
    RefrigerantProperties* r;
};

class Sweep {
public:
    Sweep(const ReferenceTable& table, BicubicSplineInterpolationSolver& solver, void* source)
        : table_(table), solver_(solver), source_(source) {
        double dc, hc, sc;
        Vedur_VLEFluid_criticalDataRecord_xi(nullptr, source, &dc, &hc, &pc_, &sc, &Tc_);
        // Inside the second and second-to-last row and enthalpy step.
        pLow_ = solver.rowPressure[1];
        pHigh_ = solver.rowPressure[static_cast<size_t>(solver.pressureSteps) - 1];
        const double dh = (solver.hMax - solver.hMin) / solver.enthalpySteps;
        hLow_ = solver.hMin + dh;
        hHigh_ = solver.hMax - dh;
    }

    void run() {
        const double top = std::min(0.98 * pc_, pHigh_);
        for (int k = 0; k < 12; ++k) {
            const double p = pLow_ * std::pow(top / pLow_, k / 11.0);
            double dB, hB, pB, sB, TB, dD, hD, pD, sD, TD;
            Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, source_, &dB, &hB, &pB, &sB, &TB, &dD, &hD, &pD, &sD,
                                                    &TD);
            for (double dT : {0.1, 0.3, 1.0, 3.0, 10.0, 30.0}) {
                atPT(p, TB - dT, "liquid below saturation");
                atPT(p, TD + dT, "vapour above saturation");
            }
            for (double q : {0.01, 0.5, 0.99}) atPH(p, hB + q * (hD - hB), "two-phase");
        }
        for (double x : {0.95, 0.99, 1.0, 1.01, 1.05})
            for (double dT : {-5.0, -2.0, -1.0, -0.5, -0.2, 0.2, 0.5, 1.0, 2.0, 5.0}) atPT(x * pc_, Tc_ + dT, "near-critical");
        for (double x : {1.2, 1.5, 2.0})
            for (double dT : {10.0, 30.0, 100.0, 300.0}) atPT(x * pc_, Tc_ + dT, "supercritical");
    }

    void compressedLiquid(double T) {
        for (int k = 0; k <= 10; ++k) {
            const double p = pLow_ * std::pow(pHigh_ / pLow_, k / 10.0);
            double dB, hB, pB, sB, TB, dD, hD, pD, sD, TD;
            Vedur_VLEFluid_saturationProperties_Txi(T, nullptr, source_, &dB, &hB, &pB, &sB, &TB, &dD, &hD, &pD, &sD,
                                                    &TD);
            if (p > pB * 1.001) atPT(p, T, "compressed liquid");
        }
    }

    const Errors& general() const { return general_; }
    const Errors& critical() const { return critical_; }
    int skipped() const { return skipped_; }

private:
    bool inner(double p, double h) const { return p >= pLow_ && p <= pHigh_ && h >= hLow_ && h <= hHigh_; }

    void atPT(double p, double T, const char* kind) {
        double d, h, s;
        Vedur_VLEFluid_properties_pTxi(p, T, nullptr, source_, &d, &h, &s);
        if (!(d > 0 && std::isfinite(h) && std::isfinite(s))) {
            ++skipped_;
            return;
        }
        check({p, h, T, d, s, kind});
    }
    void atPH(double p, double h, const char* kind) {
        double d, s, T;
        Vedur_VLEFluid_properties_phxi(p, h, nullptr, source_, &d, &s, &T);
        if (!(d > 0 && T > 0 && std::isfinite(s))) {
            ++skipped_;
            return;
        }
        check({p, h, T, d, s, kind});
    }

    void check(const State& x) {
        if (!inner(x.p, x.h)) {
            ++skipped_;
            return;
        }
        checkInverse(x);
        Record fresh(solver_);
        RefrigerantProperties* r = fresh.r;
        solver_.setState_phxi(x.p, x.h, nullptr, r);
        const bool criticalZone = std::fabs(x.p / pc_ - 1) <= 0.1 && std::fabs(x.T / Tc_ - 1) <= 0.02;
        Errors& e = criticalZone ? critical_ : general_;
        const Tolerance& tol = criticalZone ? table_.critical : table_.general;
        const double eT = std::fabs(r->T - x.T), eRho = std::fabs(r->d - x.d) / x.d, eS = std::fabs(r->s - x.s);
        ++e.count;
        if (!(eT <= e.T)) e.T = eT, e.worstT = x;
        if (!(eRho <= e.rho)) e.rho = eRho, e.worstRho = x;
        if (!(eS <= e.s)) e.s = eS, e.worstS = x;
        EXPECT_LE(eT, tol.T) << x.kind << " p=" << x.p << " T=" << x.T << ": table T=" << r->T;
        EXPECT_LE(eRho, tol.rho) << x.kind << " p=" << x.p << " T=" << x.T << ": table d=" << r->d << " source "
                                 << x.d;
        EXPECT_LE(eS, tol.s) << x.kind << " p=" << x.p << " T=" << x.T << ": table s=" << r->s << " source " << x.s;
    }

    // The enthalpy of the (p, s) and (p, T) inputs at one-phase states.
    void checkInverse(const State& x) {
        if (std::string(x.kind) == "two-phase") return;
        const bool criticalZone = std::fabs(x.p / pc_ - 1) <= 0.1 && std::fabs(x.T / Tc_ - 1) <= 0.02;
        Errors& e = criticalZone ? critical_ : general_;
        const Tolerance& tol = criticalZone ? table_.critical : table_.general;
        Record fresh(solver_);
        solver_.setState_psxi(x.p, x.s, nullptr, fresh.r);
        const double eS = std::fabs(fresh.r->h - x.h);
        solver_.setState_pTxi(x.p, x.T, nullptr, fresh.r);
        const double eT = std::fabs(fresh.r->h - x.h);
        e.hOfS = std::max(e.hOfS, eS);
        e.hOfT = std::max(e.hOfT, eT);
        EXPECT_LE(eS, tol.hOfS) << x.kind << " p=" << x.p << " s=" << x.s;
        EXPECT_LE(eT, tol.hOfT) << x.kind << " p=" << x.p << " T=" << x.T;
    }

    const ReferenceTable& table_;
    BicubicSplineInterpolationSolver& solver_;
    void* source_;
    double pc_ = 0, Tc_ = 0, pLow_ = 0, pHigh_ = 0, hLow_ = 0, hHigh_ = 0;
    Errors general_, critical_;
    int skipped_ = 0;
};

void printErrors(const char* zone, const Errors& e) {
    std::printf("%s (%d states): |dT| %.3g K (%s p=%g T=%g), |drho|/rho %.3g (%s p=%g T=%g), |ds| %.3g J/(kg K) (%s "
                "p=%g T=%g), |dh| (p,s) %.3g J/kg, (p,T) %.3g J/kg\n",
                zone, e.count, e.T, e.worstT.kind, e.worstT.p, e.worstT.T, e.rho, e.worstRho.kind, e.worstRho.p,
                e.worstRho.T, e.s, e.worstS.kind, e.worstS.p, e.worstS.T, e.hOfS, e.hOfT);
}

// Random (p, h) over twice each range, and extreme and invalid inputs:
// finite values, no crash.
void robustness(BicubicSplineInterpolationSolver& solver) {
    const double pLow = solver.pMin, pHigh = solver.pMax, hLow = solver.hMin, hHigh = solver.hMax;
    std::mt19937_64 random(20261214);
    std::uniform_real_distribution<double> lnp(std::log(pLow / 2), std::log(2 * pHigh));
    std::uniform_real_distribution<double> hs(1.5 * hLow - 0.5 * hHigh, 1.5 * hHigh - 0.5 * hLow);
    Record shared(solver);
    int bad = 0;
    for (int k = 0; k < 20000; ++k) {
        const double p = std::exp(lnp(random)), h = hs(random);
        RefrigerantProperties* r = shared.r;
        solver.setState_phxi(p, h, nullptr, r);
        if (!(std::isfinite(r->T) && std::isfinite(r->d) && std::isfinite(r->s)) && ++bad <= 5)
            ADD_FAILURE() << "p=" << p << " h=" << h << ": T=" << r->T << " d=" << r->d << " s=" << r->s;
    }
    EXPECT_EQ(bad, 0);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    const double middleP = std::sqrt(pLow * pHigh), middleH = 0.5 * (hLow + hHigh);
    for (double p : {nan, inf, -inf, 0.0, -1e5, middleP})
        for (double h : {nan, inf, -inf, 0.0, -1e5, middleH}) {
            Record fresh(solver);
            solver.setState_phxi(p, h, nullptr, fresh.r);
            EXPECT_TRUE(std::isfinite(fresh.r->T) && std::isfinite(fresh.r->d) && std::isfinite(fresh.r->s))
                << "p=" << p << " h=" << h << ": T=" << fresh.r->T << " d=" << fresh.r->d << " s=" << fresh.r->s;
        }
}

void checkReferenceTable(const ReferenceTable& table, double compressedLiquidT) {
    BicubicSplineInterpolationSolver solver("CREATEBICUBICSPLINE", "INTERPOLATION", table.options, 1, nullptr);
    ASSERT_TRUE(solver.hasTables());
    Source source(table.source);
    ASSERT_NE(source.object, nullptr);
    Sweep sweep(table, solver, source.object);
    sweep.run();
    if (compressedLiquidT > 0) sweep.compressedLiquid(compressedLiquidT);
    printErrors("general", sweep.general());
    printErrors("critical", sweep.critical());
    std::printf("states outside the inner region or refused by the source: %d\n", sweep.skipped());
    EXPECT_GT(sweep.general().count, 150);
    EXPECT_GT(sweep.critical().count, 20);
    robustness(solver);
}

TEST(BicubicAccuracy, WaterTable) { checkReferenceTable(kWater, 0); }

TEST(BicubicAccuracy, CO2Table) {
    Source co2("VEDUR.CO2");
    checkReferenceTable(kCO2, Vedur_VLEFluid_Cached_tripleTemperature_n(0, co2.object) + 0.5);
}

}  // namespace
