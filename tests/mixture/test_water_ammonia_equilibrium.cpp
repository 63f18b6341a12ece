// Bubble and dew points of the water-ammonia medium (its tables) against
// the phase equilibrium of its free-energy model, solved here by fugacity
// equality with densities and compositions found in the test (the model
// gives only p, the fugacity coefficients and the molar masses), across the
// pressures of the tables. No published equilibrium values of the mixture
// are at hand in the data; the model is the published one (Tillner-Roth and
// Friend, 1998).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "framework/RefrigerantProperties.h"
#include "framework/SolverMap.h"
#include "mixture/HelmholtzMixture.h"
#include "mixture/IdealBinarySolver.h"
#include "support/MessageCapture.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

namespace test_water_ammonia_equilibrium {

using namespace Vedur;
using zelmo_test::DataPathScope;
using zelmo_test::MessageCapture;

namespace {

HelmholtzMixture::CHelmholtzMixture& model() {
    static std::unique_ptr<HelmholtzMixture::CHelmholtzMixture> m(
        new HelmholtzMixture::CHelmholtzMixture("WATERAMMONIA", nullptr));
    return *m;
}

// Model composition (entries 1 water, 2 ammonia) of a water mole fraction.
void massOf(double y1, double* x) {
    const double M1 = model().Mi[1], M2 = model().Mi[2];
    x[0] = 0;
    x[1] = y1 * M1 / (y1 * M1 + (1 - y1) * M2);
    x[2] = 1 - x[1];
}
double moleOf(double x1) {
    const double M1 = model().Mi[1], M2 = model().Mi[2];
    return (x1 / M1) / (x1 / M1 + (1 - x1) / M2);
}

// Density of the liquid (densest stable root) or the vapour at (T, p):
// bracketed from the side of the phase on the mechanically stable branch.
double density(bool liquid, double T, double p, const double* x) {
    HelmholtzMixture::CHelmholtzMixture& m = model();
    const auto f = [&](double d) { return m.p(T, d, x) - p; };
    double lo, hi;
    if (liquid) {
        hi = 1400;
        lo = hi;
        while (lo > 1 && f(lo) > 0) lo *= 0.95;
        if (!(f(lo) < 0)) return -1;
        hi = lo / 0.95;
    } else {
        lo = 1e-6;
        hi = lo;
        while (hi < 1400 && f(hi) < 0 && m.kappa(T, hi, x) > 0) hi *= 1.05;
        if (!(f(hi) > 0)) return -1;
        lo = hi / 1.05;
    }
    // Bisection to 1e-6 of the bracket, then Newton with the model's
    // compressibility.
    for (int it = 0; it < 20; ++it) {
        const double mid = 0.5 * (lo + hi);
        (f(mid) < 0 ? lo : hi) = mid;
    }
    double d = 0.5 * (lo + hi);
    for (int it = 0; it < 20; ++it) {
        const double step = -f(d) * d * m.kappa(T, d, x);
        d += step;
        if (std::fabs(step) < 1e-14 * d) break;
    }
    return d;
}

// One side of the equilibrium at (T, p): the composition (water mole
// fraction) of the phase in equilibrium with the given one by successive
// substitution, and the sum of the equilibrium ratios minus 1.
double equilibriumSum(bool bubble, double T, double p, double given, double& other) {
    double xg[3], xo[3], phiG[3], phiO[3];
    massOf(given, xg);
    const double dG = density(bubble, T, p, xg);
    if (dG < 0) return NAN;
    model().Fugacity(T, dG, xg, phiG);
    double S = 0;
    for (int it = 0; it < 300; ++it) {
        massOf(other, xo);
        const double dO = density(!bubble, T, p, xo);
        if (dO < 0) return NAN;
        model().Fugacity(T, dO, xo, phiO);
        const double a = given * phiG[1] / phiO[1], b = (1 - given) * phiG[2] / phiO[2];
        S = a + b;
        const double next = a / S;
        if (std::fabs(next - other) < 1e-13) break;
        other = next;
    }
    return S - 1;
}

// Bubble (dew) temperature of the water mole fraction y at p, from a scan
// in steps of 1 K over [Tstart, Tend] to the first change of sign of the
// sum and bisection, and the incipient phase's water mole fraction.
double saturationTemperature(bool bubble, double p, double y, double& other, double Tstart, double Tend) {
    const double start = bubble ? 0.01 : 0.9;
    double Tlo = Tstart, oLo = start, fLo = equilibriumSum(bubble, Tlo, p, y, oLo);
    double Thi = Tlo, oHi = oLo, fHi = fLo;
    for (double T = Tstart + 1; T <= Tend; T += 1) {
        double o = std::isfinite(fHi) ? oHi : start;
        const double f = equilibriumSum(bubble, T, p, y, o);
        if (std::isfinite(f) && std::isfinite(fHi) && f * fHi < 0) {
            Tlo = Thi;
            oLo = oHi;
            fLo = fHi;
            Thi = T;
            oHi = o;
            fHi = f;
            break;
        }
        Thi = T;
        oHi = o;
        fHi = f;
    }
    if (!(fLo * fHi < 0)) return -1;
    for (int it = 0; it < 200 && Thi - Tlo > 1e-8; ++it) {
        const double T = 0.5 * (Tlo + Thi);
        double o = 0.5 * (oLo + oHi);
        const double f = equilibriumSum(bubble, T, p, y, o);
        if (!std::isfinite(f)) return -1;
        if ((f < 0) == (fLo < 0)) {
            Tlo = T;
            oLo = o;
        } else {
            Thi = T;
            oHi = o;
        }
    }
    other = 0.5 * (oLo + oHi);
    return 0.5 * (Tlo + Thi);
}

}  // namespace

TEST(WaterAmmoniaEquilibrium, TablesAgainstTheModelsFugacityEquality) {
    DataPathScope scope(std::string(ZELMO_SOURCE_DIR) + "/data");
    MessageCapture quiet;
    double worstT = 0, worstComposition = 0;
    for (double p : {1.2e5, 5e5, 1e6, 3e6, 6e6, 9.5e6}) {
        for (double xi : {0.2, 0.5, 0.8}) {
            const double x[1] = {xi};
            void* o = Vedur_VLEFluid_createExternalObject("VEDUR.WATER|VEDUR.AMMONIA", 0, x, 2, "test");
            ASSERT_NE(o, nullptr);
            auto* r = static_cast<RefrigerantProperties*>(o);
            const double y = moleOf(xi);
            for (bool bubble : {true, false}) {
                const double T = bubble ? Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, x, o)
                                        : Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, x, o);
                const double incipient = bubble ? r->xi_vbubble[0] : r->xi_ldew[0];
                // The scan covers 3 K around the table's value: a table
                // further off fails the test.
                double other = 0;
                const double reference = saturationTemperature(bubble, p, y, other, T - 3, T + 3);
                ASSERT_GT(reference, 0) << p << " " << xi << (bubble ? " bubble" : " dew");
                double mass[3];
                massOf(other, mass);
                const double dT = std::fabs(T - reference), dx = std::fabs(incipient - mass[1]);
                worstT = std::max(worstT, dT);
                worstComposition = std::max(worstComposition, dx);
                EXPECT_LT(dT, 2e-3) << p << " " << xi << (bubble ? " bubble " : " dew ") << T << " " << reference;
                EXPECT_LT(dx, 2e-5) << p << " " << xi << (bubble ? " bubble " : " dew ") << incipient << " "
                                    << mass[1];
            }
            Vedur_VLEFluid_destroyExternalObject(o);
        }
    }
    std::printf("water-ammonia tables against the model's equilibrium: %.3g K, %.3g in the incipient composition\n",
                worstT, worstComposition);
    freeSolverMap();
}

}  // namespace test_water_ammonia_equilibrium
