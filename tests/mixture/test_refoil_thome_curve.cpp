// Bubble-point curve of the oil mixture after Thome: the reference
// correlation, the four transfers onto a refrigerant's line, their pressure
// derivative and the reduction curve.
#include <gtest/gtest.h>

#include <cmath>

#include "mixture/RefrigerantOilBubbleCurve.h"

namespace test_refoil_thome_curve {

using namespace Vedur;

namespace {

const double kUnit[5] = {1, 1, 1, 1, 1};
// The reference refrigerant's line T = A / (ln p - B): A = -2394.5 K,
// B = 8.0736 + ln(1e6) for p in Pa (published R22 correlation).
const double kRefA = -2394.5;
const double kRefB = 8.0736 + std::log(1e6);
// A secant line of R134A near 0.5 MPa (ln p = B + A / T through about
// 288 K / 0.5 MPa and 298 K / 0.67 MPa, NIST Chemistry WebBook).
const double kR134aA = -2546.0, kR134aB = 21.967;
const double kR134aCritical = 4059280.0;

}  // namespace

TEST(OilBubbleCurve, ReferenceLineAtOneMegapascal) {
    // With the reference refrigerant's own line every transfer but the
    // reduced-pressure one reproduces the correlation itself.
    EXPECT_NEAR(kRefB, kOilReferenceLineB, 1e-14);
    for (int method = 0; method <= 2; ++method) {
        const double T =
            oilSatTemperature_pq(method, 1e6, 0.0, 1.0, 0.99, 0.0, kRefA, kRefB, kR134aCritical, kUnit, kUnit);
        EXPECT_NEAR(T, 296.5839278636544, 1e-10) << method;
        // With oil: A(w) / (ln p - B(w)) written out.
        const double w = 0.3, w2 = w * w;
        const double A = -2394.5 + w * (182.52 + w2 * (-724.21 + w2 * (3868 - 5268.9 * w2)));
        const double B = kRefB + w * (-0.72212 + w2 * (2.3914 + w2 * (-13.779 + 17.066 * w2)));
        const double Tw =
            oilSatTemperature_pq(method, 1e6, 0.3, 1.0, 0.99, 0.0, kRefA, kRefB, kR134aCritical, kUnit, kUnit);
        EXPECT_NEAR(Tw, A / (std::log(1e6) - B), 1e-9) << method;
    }
    // Method 3 at the reference system's own critical pressure is method 2.
    EXPECT_NEAR(oilSatTemperature_pq(3, 1e6, 0.3, 1.0, 0.99, 0.0, kRefA, kRefB, 4.99e6, kUnit, kUnit),
                oilSatTemperature_pq(2, 1e6, 0.3, 1.0, 0.99, 0.0, kRefA, kRefB, 4.99e6, kUnit, kUnit), 1e-10);
}

TEST(OilBubbleCurve, NoOilGivesTheRefrigerantsOwnLine) {
    const double factors[5] = {1, 1.3, 0.7, 2.0, 0.5};  // only the oil terms are scaled
    for (int method = 0; method <= 3; ++method)
        for (double p : {2e4, 3e5, 1e6, 3.5e6}) {
            const double own = kR134aA / (std::log(p) - kR134aB);
            // No oil, or an oil faded out by r = 0.
            EXPECT_NEAR(oilSatTemperature_pq(method, p, 0.0, 1.0, 0.99, 0.0, kR134aA, kR134aB, kR134aCritical,
                                             factors, factors),
                        own, 1e-10 * own);
            EXPECT_NEAR(oilSatTemperature_pq(method, p, 0.2, 0.0, 0.99, 0.5, kR134aA, kR134aB, kR134aCritical,
                                             factors, factors),
                        own, 1e-10 * own);
        }
}

TEST(OilBubbleCurve, OilRaisesTheBubbleTemperature) {
    for (int method = 0; method <= 3; ++method) {
        double last = 0;
        for (double w : {0.0, 0.05, 0.1, 0.2, 0.4}) {
            const double T = oilSatTemperature(method, 5e5, kR134aA, kR134aB, oilCurveA(w, kUnit),
                                               oilCurveB(w, kUnit), kRefA, kRefB, kR134aCritical);
            EXPECT_GT(T, last) << method << " w=" << w;
            last = T;
        }
    }
}

TEST(OilBubbleCurve, DewPointLiquidFraction) {
    // At the dew point q = 1 - xi: w = r xi / (1 - 0.99 (1 - xi)), with
    // xi = 0.01 that is 0.5025125628140696 r.
    for (double r : {1.0, 0.6, 0.25}) {
        const double w = 0.5025125628140696 * r;
        const double expected = oilSatTemperature(1, 8e5, kR134aA, kR134aB, oilCurveA(w, kUnit), oilCurveB(w, kUnit),
                                                  kRefA, kRefB, kR134aCritical);
        EXPECT_NEAR(oilSatTemperature_pq(1, 8e5, 0.01, r, 0.99, 0.99, kR134aA, kR134aB, kR134aCritical, kUnit, kUnit),
                    expected, 1e-9);
    }
}

TEST(OilBubbleCurve, PressureDerivativeMatchesCentralDifferences) {
    for (int method = 0; method <= 3; ++method)
        for (double w : {0.0, 0.1, 0.35})
            for (double p : {5e4, 4e5, 1.5e6, 3.8e6}) {
                const double A = oilCurveA(w, kUnit), B = oilCurveB(w, kUnit);
                auto T = [&](double x) {
                    return oilSatTemperature(method, x, kR134aA, kR134aB, A, B, kRefA, kRefB, kR134aCritical);
                };
                const double step = 1e-4 * p;
                const double central = (T(p + step) - T(p - step)) / (2 * step);
                const double slope =
                    oilSatdTemperaturedp(method, p, kR134aA, kR134aB, A, B, kRefA, kRefB, kR134aCritical);
                EXPECT_NEAR(slope, central, 1e-6 * std::fabs(central)) << method << " " << w << " " << p;
                EXPECT_GT(slope, 0);
            }
}

TEST(OilBubbleCurve, ReductionCurve) {
    const double pMax = 4.0e6, pMin = 400.0;
    const double pHi = pMax - 1e5, pLo = pMin + 0.1 * (pHi - pMin);
    // Full influence up to p_lo, none from p_hi on (type 2 rises again).
    for (int type : {0, 1, 2, 3, 4}) {
        EXPECT_EQ(satCurveReductionFunction(type, pMax, pMin, pLo), 1.0) << type;
        EXPECT_EQ(satCurveReductionFunction(type, pMax, pMin, pMin), 1.0) << type;
        EXPECT_EQ(satCurveReductionFunction(type, pMax, pMin, pHi), 0.0) << type;
        double last = 1;
        for (double p = pLo; p <= pHi; p += (pHi - pLo) / 50) {
            const double r = satCurveReductionFunction(type, pMax, pMin, p);
            EXPECT_LE(r, last + 1e-15) << type << " " << p;
            EXPECT_GE(r, 0);
            last = r;
        }
    }
    for (int type : {0, 1, 3, 4})
        for (double p : {pHi + 1, pMax, 2 * pMax}) EXPECT_EQ(satCurveReductionFunction(type, pMax, pMin, p), 0.0);
    EXPECT_GT(satCurveReductionFunction(2, pMax, pMin, pMax), 0.0);
    // The shapes at half way (v = 0.5).
    const double pHalf = pHi - 0.5 * (pHi - pLo);
    EXPECT_NEAR(satCurveReductionFunction(0, pMax, pMin, pHalf), 0.7071067811865475, 1e-15);
    EXPECT_NEAR(satCurveReductionFunction(4, pMax, pMin, pHalf), 0.6428571428571429, 1e-15);
    EXPECT_NEAR(satCurveReductionFunction(3, pMax, pMin, pHalf), std::sin(1.5707963267948966 * 0.3125), 1e-15);
    const double pLogHalf = std::exp(0.5 * (std::log(pHi) + std::log(pLo)));
    EXPECT_NEAR(satCurveReductionFunction(1, pMax, pMin, pLogHalf), 0.7071067811865475, 1e-12);
    EXPECT_NEAR(satCurveReductionFunction(2, pMax, pMin, pLogHalf), std::sin(1.5707963267948966 * 0.25), 1e-12);
    // A pressure that is not a number counts as full influence, never as garbage.
    EXPECT_EQ(satCurveReductionFunction(3, pMax, pMin, std::nan("")), 1.0);
}

}  // namespace test_refoil_thome_curve
