// The accuracy check grid of the table media against their source medium:
// states given by (p, T) or (p, q) around the saturation line at 60
// pressures, near the critical point, in the supercritical region and in
// compressed liquid, and random (p, h) of the region, each compared at the
// source's (p, h) with the table's T, density and entropy and held to the
// tolerance of its zone; and random, extreme and invalid (p, h) inputs that
// must give finite values.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>

#include "framework/FluidSolver.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace zelmo_test {

// Tolerances of one zone: |dT| in K, |d rho|/rho, |ds| in J/(kg K).
struct AccuracyTolerance {
    double T, rho, s;
};

// A reference state of the source: (p, h) and the values the table must give.
struct ReferenceState {
    double p, h, T, d, s;
    const char* kind;
};

// The largest errors of one zone and where they occur.
struct ZoneErrors {
    double T = 0, rho = 0, s = 0;
    ReferenceState worstT{}, worstRho{}, worstS{};
    int count = 0;
};

// An external object of a source medium, destroyed with the sweep.
struct SourceObject {
    explicit SourceObject(const char* name)
        : object(Vedur_VLEFluid_createExternalObject(name, 0, nullptr, 1, "reference")) {}
    ~SourceObject() { Vedur_VLEFluid_destroyExternalObject(object); }
    SourceObject(const SourceObject&) = delete;
    SourceObject& operator=(const SourceObject&) = delete;
    void* object;
};

// A record of a solver, prepared and destroyed by it.
class SolverRecord {
public:
    explicit SolverRecord(Vedur::FluidSolver& solver) : solver_(solver), r_(solver.ConstructProperties(1, 1)) {
        solver.prepareProperties(r_);
    }
    ~SolverRecord() { solver_.DestroyProperties(r_); }
    SolverRecord(const SolverRecord&) = delete;
    SolverRecord& operator=(const SolverRecord&) = delete;
    Vedur::RefrigerantProperties* get() const { return r_; }

private:
    Vedur::FluidSolver& solver_;
    Vedur::RefrigerantProperties* r_;
};

// The region a table is checked in (inside its second and second-to-last
// knots) and the tolerances of its two zones. The critical zone is
// |p/pc - 1| <= 0.1 and |T/Tc - 1| <= 0.02.
struct SweepRegion {
    double pLow, pHigh, hLow, hHigh;
    AccuracyTolerance general, critical;
};

class AccuracySweep {
public:
    // Table values (T, d, s) at (p, h) on a fresh record; optional further
    // checks of a state, told whether it lies in the critical zone.
    using Evaluate = std::function<void(double p, double h, double* T, double* d, double* s)>;
    using Extra = std::function<void(const ReferenceState&, bool criticalZone)>;

    AccuracySweep(void* source, const SweepRegion& region, Evaluate evaluate, Extra extra = {})
        : source_(source), region_(region), evaluate_(std::move(evaluate)), extra_(std::move(extra)) {
        double dc, hc, sc;
        Vedur_VLEFluid_criticalDataRecord_xi(nullptr, source, &dc, &hc, &pc_, &sc, &Tc_);
    }

    // The check grid, then randomStates random (p, h) of the region.
    void run(int randomStates = 3000) {
        // Subcritical pressures, logarithmically spread up to 0.98 pc.
        const double top = std::min(0.98 * pc_, region_.pHigh);
        constexpr int kPressures = 60;
        for (int k = 0; k < kPressures; ++k) {
            const double p = region_.pLow * std::pow(top / region_.pLow, k / (kPressures - 1.0));
            double dB, hB, pB, sB, TB, dD, hD, pD, sD, TD;
            Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, source_, &dB, &hB, &pB, &sB, &TB, &dD, &hD, &pD, &sD,
                                                    &TD);
            for (double dT : {0.1, 0.3, 1.0, 3.0, 10.0, 30.0}) {
                atPT(p, TB - dT, "liquid below saturation");
                atPT(p, TD + dT, "vapour above saturation");
            }
            for (double q : {0.01, 0.5, 0.99}) atPH(p, hB + q * (hD - hB), "two-phase");
        }
        // Around the critical point.
        for (double x : {0.95, 0.99, 1.0, 1.01, 1.05})
            for (double dT : {-5.0, -2.0, -1.0, -0.5, -0.2, 0.2, 0.5, 1.0, 2.0, 5.0})
                atPT(x * pc_, Tc_ + dT, "near-critical");
        // Supercritical.
        for (double x : {1.2, 1.5, 2.0})
            for (double dT : {10.0, 30.0, 100.0, 300.0}) atPT(x * pc_, Tc_ + dT, "supercritical");
        // Random states of the region (fixed seed), logarithmic in p.
        std::mt19937_64 random(20260517);
        std::uniform_real_distribution<double> lnp(std::log(region_.pLow), std::log(region_.pHigh));
        std::uniform_real_distribution<double> hs(region_.hLow, region_.hHigh);
        for (int k = 0; k < randomStates; ++k) {
            const double p = std::exp(lnp(random)), h = hs(random);
            int phase = 0;
            Vedur_VLEFluid_Cached_phase_phxi(p, h, nullptr, source_, &phase);
            atPH(p, h, phase == 1 ? "random two-phase" : "random one-phase");
        }
    }

    // Compressed liquid at T from the bottom to the top of the region.
    void compressedLiquid(double T) {
        for (int k = 0; k <= 10; ++k) {
            const double p = region_.pLow * std::pow(region_.pHigh / region_.pLow, k / 10.0);
            double dB, hB, pB, sB, TB, dD, hD, pD, sD, TD;
            Vedur_VLEFluid_saturationProperties_Txi(T, nullptr, source_, &dB, &hB, &pB, &sB, &TB, &dD, &hD, &pD, &sD,
                                                    &TD);
            if (p > pB * 1.001) atPT(p, T, "compressed liquid");
        }
    }

    const ZoneErrors& general() const { return general_; }
    const ZoneErrors& critical() const { return critical_; }
    int skipped() const { return skipped_; }

    // Prints both zones and expects enough states in each.
    void report() const {
        print("general", general_);
        print("critical", critical_);
        std::printf("states outside the inner region or refused by the source: %d\n", skipped_);
        EXPECT_GT(general_.count, 1000);
        EXPECT_GT(critical_.count, 20);
    }

private:
    static void print(const char* zone, const ZoneErrors& e) {
        std::printf("%s (%d states): |dT| %.3g K (%s p=%g T=%g h=%g), |drho|/rho %.3g (%s p=%g T=%g h=%g), |ds| %.3g "
                    "J/(kg K) (%s p=%g T=%g h=%g)\n",
                    zone, e.count, e.T, e.worstT.kind, e.worstT.p, e.worstT.T, e.worstT.h, e.rho, e.worstRho.kind,
                    e.worstRho.p, e.worstRho.T, e.worstRho.h, e.s, e.worstS.kind, e.worstS.p, e.worstS.T, e.worstS.h);
    }

    bool inner(double p, double h) const {
        return p >= region_.pLow && p <= region_.pHigh && h >= region_.hLow && h <= region_.hHigh;
    }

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

    void check(const ReferenceState& x) {
        if (!inner(x.p, x.h)) {
            ++skipped_;
            return;
        }
        const bool criticalZone = std::fabs(x.p / pc_ - 1) <= 0.1 && std::fabs(x.T / Tc_ - 1) <= 0.02;
        if (extra_) extra_(x, criticalZone);
        double T = -1, d = -1, s = -1;
        evaluate_(x.p, x.h, &T, &d, &s);
        ZoneErrors& e = criticalZone ? critical_ : general_;
        const AccuracyTolerance& tol = criticalZone ? region_.critical : region_.general;
        const double eT = std::fabs(T - x.T), eRho = std::fabs(d - x.d) / x.d, eS = std::fabs(s - x.s);
        ++e.count;
        if (!(eT <= e.T)) e.T = eT, e.worstT = x;
        if (!(eRho <= e.rho)) e.rho = eRho, e.worstRho = x;
        if (!(eS <= e.s)) e.s = eS, e.worstS = x;
        EXPECT_LE(eT, tol.T) << x.kind << " p=" << x.p << " T=" << x.T << ": table T=" << T;
        EXPECT_LE(eRho, tol.rho) << x.kind << " p=" << x.p << " T=" << x.T << ": table d=" << d << " source " << x.d;
        EXPECT_LE(eS, tol.s) << x.kind << " p=" << x.p << " T=" << x.T << ": table s=" << s << " source " << x.s;
    }

    void* source_;
    SweepRegion region_;
    Evaluate evaluate_;
    Extra extra_;
    double pc_ = 0, Tc_ = 0;
    ZoneErrors general_, critical_;
    int skipped_ = 0;
};

// Random (p, h) over twice each range (pressures from pLow/2 to 2 pHigh,
// logarithmically; enthalpies over twice the width around the centre) on
// one record, then NaN, infinite, zero and negative inputs on fresh
// records: finite T, density and entropy, no crash.
inline void expectFiniteEverywhere(Vedur::FluidSolver& solver, double pLow, double pHigh, double hLow, double hHigh,
                                   int randomStates) {
    std::mt19937_64 random(20261214);
    std::uniform_real_distribution<double> lnp(std::log(pLow / 2), std::log(2 * pHigh));
    std::uniform_real_distribution<double> hs(1.5 * hLow - 0.5 * hHigh, 1.5 * hHigh - 0.5 * hLow);
    SolverRecord shared(solver);
    int bad = 0;
    for (int k = 0; k < randomStates; ++k) {
        const double p = std::exp(lnp(random)), h = hs(random);
        Vedur::RefrigerantProperties* r = shared.get();
        solver.setState_phxi(p, h, nullptr, r);
        if (!(std::isfinite(r->T) && std::isfinite(r->d) && std::isfinite(r->s)) && ++bad <= 5)
            ADD_FAILURE() << "p=" << p << " h=" << h << ": T=" << r->T << " d=" << r->d << " s=" << r->s;
    }
    EXPECT_EQ(bad, 0);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    const double middleP = std::sqrt(pLow * pHigh), middleH = 0.5 * (hLow + hHigh);
    for (double p : {nan, inf, -inf, 0.0, -1e5, middleP})
        for (double h : {nan, inf, -inf, 0.0, -1e5, middleH}) {
            SolverRecord fresh(solver);
            Vedur::RefrigerantProperties* r = fresh.get();
            solver.setState_phxi(p, h, nullptr, r);
            EXPECT_TRUE(std::isfinite(r->T) && std::isfinite(r->d) && std::isfinite(r->s))
                << "p=" << p << " h=" << h << ": T=" << r->T << " d=" << r->d << " s=" << r->s;
        }
}

}  // namespace zelmo_test
