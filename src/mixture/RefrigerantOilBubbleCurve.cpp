/*
 * Computes the bubble temperature of a refrigerant-oil mixture, its pressure slope and the factor
 * that fades the oil's influence out. oilSatTemperature_pq turns the vapour fraction into the oil
 * fraction of the remaining liquid, evaluates both curves there and hands them to
 * oilSatTemperature. The slope has to follow the same method number and coefficients as the
 * temperature.
 */
#include "mixture/RefrigerantOilBubbleCurve.h"

#include <cmath>
#include <limits>

namespace Vedur {

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// A value not below 1 (NaN included) counts as 1; one not above 0 ends the
// reduction with 0 (returned as false).
bool limitedShape(double& v) {
    if (!(v < 1)) v = 1;
    return v > 0;
}

double clampUnit(double r) { return r < 0 ? 0 : (r > 1 ? 1 : r); }

}  // namespace

double oilCurveA(double w, const double* fA) {
    const double w2 = w * w;
    // Horner form in w2 of the odd powers w to w^7; at w = 0 only the pure refrigerant's
    // coefficient is left.
    return fA[0] * kOilReferenceLineA +
           w * (182.52 * fA[1] + w2 * (-724.21 * fA[2] + w2 * (3868.0 * fA[3] - 5268.9 * fA[4] * w2)));
}

double oilCurveB(double w, const double* fB) {
    const double w2 = w * w;
    return fB[0] * kOilReferenceLineB +
           w * (-0.72212 * fB[1] + w2 * (2.3914 * fB[2] + w2 * (-13.779 * fB[3] + 17.066 * fB[4] * w2)));
}

double oilSatTemperature(int method, double p, double aRef, double bRef, double aMix, double bMix, double aR,
                         double bR, double pCrit) {
    const double L = std::log(p);
    switch (method) {
    // In all four methods aMix = aR and bMix = bR give back the refrigerant's own aRef / (L -
    // bRef).
    case 0: return aMix * (aRef / aR) / (L - bMix * (bRef / bR));
    case 1: return (aRef + aMix - aR) / (L - (bRef + bMix - bR));
    case 2: return (aMix / (L - bMix)) / (aR / (L - bR)) * aRef / (L - bRef);
    case 3: {
        const double Lr = std::log(kOilReferenceCriticalPressure * p / pCrit);
        return (aMix / (Lr - bMix)) / (aR / (Lr - bR)) * aRef / (L - bRef);
    }
    default: return std::numeric_limits<double>::quiet_NaN();
    }
}

double oilSatTemperature_pq(int method, double p, double xi, double r, double xiLiqMax, double q, double aRef,
                            double bRef, double pCrit, const double* fA, const double* fB) {
    // The liquid loses refrigerant but no oil: r = 1, xi = 0.03, xiLiqMax = 0.9, q = 0.5 give w =
    // 0.03 / 0.55 = 0.0545. The product xiLiqMax q must stay below 1.
    const double w = r * xi / (1 - xiLiqMax * q);
    return oilSatTemperature(method, p, aRef, bRef, oilCurveA(w, fA), oilCurveB(w, fB), kOilReferenceLineA,
                             kOilReferenceLineB, pCrit);
}

double oilSatdTemperaturedp(int method, double p, double aRef, double bRef, double aMix, double bMix, double aR,
                            double bR, double pCrit) {
    const double L = std::log(p);
    switch (method) {
    case 0: {
        const double M = bMix * (bRef / bR);
        return -(aMix * (aRef / aR)) / ((L - M) * (L - M) * p);
    }
    case 1: {
        const double M = bRef + bMix - bR;
        return -(aRef + aMix - aR) / ((L - M) * (L - M) * p);
    }
    case 2:
    case 3: {
        // The pressure scaling only adds a constant to the logarithm, so dLx/dp is 1 / p for both
        // methods and one logarithmic derivative serves them.
        const double Lx = method == 2 ? L : std::log(kOilReferenceCriticalPressure * p / pCrit);
        const double T = oilSatTemperature(method, p, aRef, bRef, aMix, bMix, aR, bR, pCrit);
        return T / p * (1 / (Lx - bR) - 1 / (Lx - bMix) - 1 / (L - bRef));
    }
    default: return std::numeric_limits<double>::quiet_NaN();
    }
}

double satCurveReductionFunction(int type, double pMax, double pMin, double p) {
    // With pMax = 41 bar and pMin = 1 bar, pHi is 40 bar and pLo 4.9 bar; p = 22.45 bar then gives
    // a linear v of 0.5 and, for type 0, the factor sin(pi/4) = 0.707.
    const double pHi = pMax - 100000.0;
    const double pLo = pMin + 0.1 * (pMax - 100000.0 - pMin);
    double v;
    if (type == 1 || type == 2) {
        v = (std::log(pHi) - std::log(p)) / (std::log(pHi) - std::log(pLo));
        if (type == 2) v *= v;
    } else {
        v = (pHi - p) / (pHi - pLo);
    }
    double u = v;
    if (type == 3 || type == 4) {
        if (!limitedShape(v)) return 0;
        if (type == 4) {
            const double s = 1 - (1 - v) * (1 - v);
            return clampUnit(2 * s * s / (s + 1));
        }
        u = 2.5 * v * v / (v + 1.5);
    }
    // Keeps the sine in its rising quarter wave; below pLo, where u exceeds 1, the factor would
    // otherwise fall again.
    if (!limitedShape(u)) return 0;
    return clampUnit(std::sin(kHalfPi * u));
}

}  // namespace Vedur
