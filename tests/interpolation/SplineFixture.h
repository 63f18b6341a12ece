// Spline table files written byte by byte by the tests (independent of the
// library's writer), whose stored quantities are bicubic polynomials in
// (p, h): bicubic Hermite cells built from exact knot values and
// derivatives reproduce such polynomials exactly, so every evaluation has an
// exact reference.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zelmo_test {

// sum c[a][b] x^a y^b with x = p / 1e6 and y = h / 1e5.
struct Poly {
    std::array<std::array<double, 4>, 4> c{};
    // Value and partial derivatives with respect to p and h themselves.
    double f(double p, double h) const;
    double fp(double p, double h) const;
    double fh(double p, double h) const;
    double fpp(double p, double h) const;
    double fhh(double p, double h) const;
    double fph(double p, double h) const;

private:
    double eval(double p, double h, int dx, int dy) const;
};

// Order of the stored quantities in the file: T, v, s, 1/cp,
// 1/(beta + 0.1), 1/kappa, w, eta, 1/lambda.
enum StoredQuantity { qT = 0, qV, qS, qCpInv, qBetaInv, qKappaInv, qW, qEta, qLambdaInv };

struct SplineFixture {
    int P = 8, H = 9, N = 5;
    double pFirst = 1e5, pLast = 1e7;  // pressure knots 1.5^(first + step i)
    double hFirst = 1e5, hLast = 5e5;  // uniform enthalpy knots
    int iPcrit = -1;                   // -1: P - 2
    int iHcrit = 4;
    bool sph = false;
    bool glideFix = false;
    int nSteph2p = 4;
    double molarMass = 0.018;
    std::array<Poly, 9> stored;
    // Saturation curves (any ascending knots).
    std::vector<double> KnotspSat, KnotsTSat, bubbleEnthalpy, dewEnthalpy, bubblePressure, dewPressure, sigma;
    std::vector<int> iBubble, iDew;  // empty: H - 1 and 0 (no dome)
    // Glide-fix tables: value of table t (0 quality, 1 temperature quality,
    // 2 volume quality) at (p, enthalpy quality); null: a plain pattern.
    double (*glide)(int table, double p, double qh) = nullptr;

    std::vector<double> pressureKnots() const;
    std::vector<double> enthalpyKnots() const;
    double dh() const { return (hLast - hFirst) / (H - 1); }
    int criticalRow() const { return iPcrit < 0 ? P - 2 : iPcrit; }
    // Puts the critical knot at pressure knot i + 1, with the saturation
    // pressure knots ending there (as in every generated table).
    void setCriticalKnot(int i);
    // The file content and the byte offsets of its fields, in file order.
    std::vector<unsigned char> bytes(std::vector<std::size_t>* fieldOffsets = nullptr) const;
    // The same file as this library writes it: the entry of iBubble of the
    // last row (which no reader uses) says that the file ends with a block.
    std::vector<unsigned char> bytesAsSaved() const;
    void write(const std::string& path) const;
};

// A fixture with smooth, monotone (in h) polynomials for every quantity.
SplineFixture polynomialFixture();
// An SPH fixture: only the entropy polynomial matters (s_h > 0, s_p < 0, s_hh < 0).
SplineFixture sphFixture();

std::vector<unsigned char> readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace zelmo_test
