// The reference spline tables of WATER and CO2 against their source media:
// temperature, density and entropy at the source's (p, h) of states given by
// (p, T) or (p, q) around the saturation line, near the critical point, in
// the supercritical region and in compressed liquid, each held to the
// tolerance the README states for its zone; and the same tables under
// random, extreme and invalid inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "interpolation/SplineTesting.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

using namespace zelmo_test;

namespace {

// Tolerances of one zone: |dT| in K, |d rho|/rho, |ds| in J/(kg K).
struct Tolerance {
    double T, rho, s;
};

struct ReferenceTable {
    const char* source;
    const char* options;
    Tolerance general, critical;
};

// The reference tables and the tolerances the README states for them (the
// smallest of the grids 50 x 100, 70 x 140 and 100 x 200 that meets them).
// Water's critical zone holds 0.25 K: at 0.98 pc the temperatures of its
// saturated phases, read from the temperature surface, are 0.2 K off.
const ReferenceTable kWater{"VEDUR.WATER",
                            "P=[1E4:5E7:100],H=[5E4:4E6:200],NSTEPSAT=500,MEDIUMNAME=VEDUR.WATER",
                            {0.02, 1e-3, 0.5},
                            {0.25, 0.02, 5}};
const ReferenceTable kCO2{"VEDUR.CO2",
                          "P=[5.2E5:2E7:50],H=[5E4:6.5E5:100],NSTEPSAT=300,MEDIUMNAME=VEDUR.CO2",
                          {0.02, 1e-3, 0.5},
                          {0.2, 0.02, 5}};

struct Source {
    explicit Source(const char* name) : object(Vedur_VLEFluid_createExternalObject(name, 0, nullptr, 1, "reference")) {}
    ~Source() { Vedur_VLEFluid_destroyExternalObject(object); }
    void* object;
};

// A reference state of the source: (p, h) and the values the table must give.
struct State {
    double p, h, T, d, s;
    const char* kind;
};

struct Errors {
    double T = 0, rho = 0, s = 0;
    State worstT{}, worstRho{}, worstS{};
    int count = 0;
};

class Sweep {
public:
    Sweep(const ReferenceTable& table, SplineInterpolationSolver& solver, void* source)
        : table_(table), solver_(solver), source_(source) {
        double dc, hc, sc;
        Vedur_VLEFluid_criticalDataRecord_xi(nullptr, source, &dc, &hc, &pc_, &sc, &Tc_);
        pLow_ = solver.Knotsp[1];
        pHigh_ = solver.Knotsp[static_cast<size_t>(solver.nStepp) - 2];
        hLow_ = solver.Knotsh[1];
        hHigh_ = solver.Knotsh[static_cast<size_t>(solver.nSteph) - 2];
    }

    void run() {
        // Subcritical pressures, logarithmically spread up to 0.98 pc.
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
            for (double q : {0.01, 0.5, 0.99}) {
                const double h = hB + q * (hD - hB);
                atPH(p, h, "two-phase");
            }
        }
        // Around the critical point.
        for (double x : {0.95, 0.99, 1.0, 1.01, 1.05})
            for (double dT : {-5.0, -2.0, -1.0, -0.5, -0.2, 0.2, 0.5, 1.0, 2.0, 5.0}) atPT(x * pc_, Tc_ + dT, "near-critical");
        // Supercritical.
        for (double x : {1.2, 1.5, 2.0})
            for (double dT : {10.0, 30.0, 100.0, 300.0}) atPT(x * pc_, Tc_ + dT, "supercritical");
    }

    // Compressed liquid from T at pressures up to the top of the inner region.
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
        auto r = newRecord(solver_);
        solver_.setState_phxi(x.p, x.h, nullptr, r.get());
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

    const ReferenceTable& table_;
    SplineInterpolationSolver& solver_;
    void* source_;
    double pc_ = 0, Tc_ = 0, pLow_ = 0, pHigh_ = 0, hLow_ = 0, hHigh_ = 0;
    Errors general_, critical_;
    int skipped_ = 0;
};

void printErrors(const char* zone, const Errors& e) {
    std::printf("%s (%d states): |dT| %.3g K (%s p=%g T=%g), |drho|/rho %.3g (%s p=%g T=%g), |ds| %.3g J/(kg K) (%s "
                "p=%g T=%g)\n",
                zone, e.count, e.T, e.worstT.kind, e.worstT.p, e.worstT.T, e.rho, e.worstRho.kind, e.worstRho.p,
                e.worstRho.T, e.s, e.worstS.kind, e.worstS.p, e.worstS.T);
}

// Random, extreme and invalid (p, h) inputs: finite values, no crash.
void robustness(SplineInterpolationSolver& solver) {
    const double pLow = solver.Knotsp.front(), pHigh = solver.Knotsp.back();
    const double hLow = solver.Knotsh.front(), hHigh = solver.Knotsh[static_cast<size_t>(solver.nSteph) - 1];
    std::mt19937_64 random(20261214);
    // Twice each range: pressures from pLow/2 to 2 pHigh (logarithmically),
    // enthalpies over twice the width around the centre.
    std::uniform_real_distribution<double> lnp(std::log(pLow / 2), std::log(2 * pHigh));
    std::uniform_real_distribution<double> hs(1.5 * hLow - 0.5 * hHigh, 1.5 * hHigh - 0.5 * hLow);
    auto shared = newRecord(solver);
    int bad = 0;
    for (int k = 0; k < 100000; ++k) {
        const double p = std::exp(lnp(random)), h = hs(random);
        auto* r = shared.get();
        solver.setState_phxi(p, h, nullptr, r);
        if (!(std::isfinite(r->T) && std::isfinite(r->d) && std::isfinite(r->s)) && ++bad <= 5)
            ADD_FAILURE() << "p=" << p << " h=" << h << ": T=" << r->T << " d=" << r->d << " s=" << r->s;
    }
    EXPECT_EQ(bad, 0);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    const double middleP = std::sqrt(pLow * pHigh), middleH = 0.5 * (hLow + hHigh);
    for (double p : {nan, inf, -inf, 0.0, -1e5, middleP})
        for (double h : {nan, inf, -inf, 0.0, -1e5, middleH}) {
            auto r = newRecord(solver);
            solver.setState_phxi(p, h, nullptr, r.get());
            EXPECT_TRUE(std::isfinite(r->T) && std::isfinite(r->d) && std::isfinite(r->s))
                << "p=" << p << " h=" << h << ": T=" << r->T << " d=" << r->d << " s=" << r->s;
        }
}

void checkReferenceTable(const ReferenceTable& table, double compressedLiquidT) {
    SplineInterpolationSolver solver("CREATESPLINE", "INTERPOLATION", table.options, 1, nullptr);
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

TEST(SplineAccuracy, WaterReferenceTable) { checkReferenceTable(kWater, 0); }

TEST(SplineAccuracy, CO2ReferenceTable) {
    Source co2("VEDUR.CO2");
    checkReferenceTable(kCO2, Vedur_VLEFluid_Cached_tripleTemperature_n(0, co2.object) + 0.5);
}

}  // namespace
