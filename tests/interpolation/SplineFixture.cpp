/*
 * Turns a SplineFixture into the bytes of a table file. The knots are computed first, then each
 * stored polynomial is sampled at every knot pair for its value and its p, h and mixed
 * derivatives, while Bytes appends the fields in file order and can record where each begins.
 * Those offsets let bytesAsSaved patch one integer in place. The ready-made fixtures fill the
 * saturation arrays from N before setting the polynomials, so a later change of N leaves those
 * arrays at their old length.
 */
#include "interpolation/SplineFixture.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace zelmo_test {

namespace {
constexpr double kPScale = 1e6, kHScale = 1e5;

double power(double x, int n) {
    double r = 1;
    for (int k = 0; k < n; ++k) r *= x;
    return r;
}

// d^k/dx^k of x^a.
double derivativeOfPower(double x, int a, int k) {
    // Differentiating x^a more than a times leaves nothing. Otherwise the loop builds the falling
    // factor: a = 3, k = 2 gives 3 * 2 = 6 and a result of 6x.
    if (k > a) return 0;
    double factor = 1;
    for (int m = 0; m < k; ++m) factor *= a - m;
    return factor * power(x, a - k);
}

struct Bytes {
    std::vector<unsigned char> data;
    std::vector<std::size_t>* offsets;
    // Records the position before the append, so an offset points at the first byte of its field.
    // A null pointer turns recording off; a vector passed in is extended, not cleared.
    void mark() {
        if (offsets) offsets->push_back(data.size());
    }
    void i32(std::int32_t v) {
        mark();
        const auto* b = reinterpret_cast<const unsigned char*>(&v);
        data.insert(data.end(), b, b + 4);
    }
    void f64(double v) {
        mark();
        const auto* b = reinterpret_cast<const unsigned char*>(&v);
        data.insert(data.end(), b, b + 8);
    }
    // A whole array counts as one field with one offset, even when it is empty. No length is
    // written.
    void f64s(const std::vector<double>& v) {
        mark();
        for (double x : v) {
            const auto* b = reinterpret_cast<const unsigned char*>(&x);
            data.insert(data.end(), b, b + 8);
        }
    }
    void i32s(const std::vector<int>& v) {
        mark();
        for (int x : v) {
            const std::int32_t y = x;
            const auto* b = reinterpret_cast<const unsigned char*>(&y);
            data.insert(data.end(), b, b + 4);
        }
    }
    // Takes values row by row and needs rows * cols of them. It adds 1 + 2 * rows offsets, since
    // each row has a count and an array.
    void matrix(int rows, int cols, const std::vector<double>& values) {
        i32(rows);
        for (int r = 0; r < rows; ++r) {
            i32(cols);
            f64s(std::vector<double>(values.begin() + r * cols, values.begin() + (r + 1) * cols));
        }
    }
};
}  // namespace

double Poly::eval(double p, double h, int dx, int dy) const {
    const double x = p / kPScale, y = h / kHScale;
    double sum = 0;
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) sum += c[a][b] * derivativeOfPower(x, a, dx) * derivativeOfPower(y, b, dy);
    // The sum is a derivative in the scaled x and y; the chain rule divides it by 1e6 per order in
    // p and 1e5 per order in h. A term 2x thus has fp = 2e-6.
    return sum / (power(kPScale, dx) * power(kHScale, dy));
}
double Poly::f(double p, double h) const { return eval(p, h, 0, 0); }
double Poly::fp(double p, double h) const { return eval(p, h, 1, 0); }
double Poly::fh(double p, double h) const { return eval(p, h, 0, 1); }
double Poly::fpp(double p, double h) const { return eval(p, h, 2, 0); }
double Poly::fhh(double p, double h) const { return eval(p, h, 0, 2); }
double Poly::fph(double p, double h) const { return eval(p, h, 1, 1); }

// Evenly spaced exponents of base 1.5 make the knots geometric; with the defaults each is
// 100^(1/7), about 1.93, times the one before. P must be at least 2. The end knots match pFirst
// and pLast only up to rounding.
std::vector<double> SplineFixture::pressureKnots() const {
    const double ln15 = 0.4054651081081644;
    const double first = std::log(pFirst) / ln15, last = std::log(pLast) / ln15;
    const double step = (last - first) / (P - 1);
    std::vector<double> k(static_cast<size_t>(P));
    for (int i = 0; i < P; ++i) k[static_cast<size_t>(i)] = std::pow(1.5, first + step * i);
    return k;
}

std::vector<double> SplineFixture::enthalpyKnots() const {
    std::vector<double> k(static_cast<size_t>(H));
    for (int j = 0; j < H; ++j) k[static_cast<size_t>(j)] = hFirst + j * dh();
    return k;
}

std::vector<unsigned char> SplineFixture::bytes(std::vector<std::size_t>* offsets) const {
    const std::vector<double> kp = pressureKnots(), kh = enthalpyKnots();
    Bytes b{{}, offsets};
    b.i32(7);
    b.f64(molarMass);
    b.i32(P);
    b.i32(H);
    b.f64(pFirst);
    b.f64(hFirst);
    b.f64(pLast);
    b.f64(hLast);
    // The critical knot is one above criticalRow(), so that row may be at most P - 2; the default
    // gives the last knot.
    b.f64(kp[static_cast<size_t>(criticalRow()) + 1]);
    b.i32(criticalRow());
    b.i32(iHcrit);
    b.f64(hFirst);
    b.f64(kh.back());
    b.f64(dh());
    b.i32(N);
    b.f64(kp.front());
    b.f64(kp.back());
    b.i32(glideFix ? 1 : 0);
    b.f64s(KnotspSat);
    b.f64s(KnotsTSat);
    // Present only with the glide fix, so every later field moves by one. bytesAsSaved allows for
    // this.
    if (glideFix) b.i32(nSteph2p);
    b.i32(sph ? 1 : 0);
    b.f64s(bubbleEnthalpy);
    b.f64s(dewEnthalpy);
    b.i32s(iBubble.empty() ? std::vector<int>(static_cast<size_t>(P), H - 1) : iBubble);
    b.i32s(iDew.empty() ? std::vector<int>(static_cast<size_t>(P), 0) : iDew);
    b.f64s(bubblePressure);
    b.f64s(dewPressure);
    b.f64s(sigma);
    b.f64(KnotsTSat.front());
    b.f64s(kp);
    b.f64s(kh);
    for (int q = 0; q < 9; ++q) {
        // An SPH file holds the four entropy matrices alone instead of 36.
        if (sph && q != qS) continue;
        const Poly& poly = stored[static_cast<size_t>(q)];
        for (int part = 0; part < 4; ++part) {
            std::vector<double> m;
            // Pressure is the outer loop, which gives the row order that matrix() slices.
            for (double p : kp)
                for (double h : kh)
                    m.push_back(part == 0 ? poly.f(p, h) : part == 1 ? poly.fp(p, h) : part == 2 ? poly.fh(p, h)
                                                                                             : poly.fph(p, h));
            b.matrix(P, H, m);
        }
    }
    if (glideFix) {
        // Covers knots 0 to criticalRow() + 1, so the critical knot is the last row.
        const int rows = criticalRow() + 2;
        for (int t = 0; t < 3; ++t) {
            std::vector<double> m;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < nSteph2p; ++c) {
                    const double qh = c / double(nSteph2p - 1);
                    m.push_back(glide ? glide(t, kp[static_cast<size_t>(r)], qh) : 0.1 * t + 0.01 * r + qh);
                }
            b.matrix(rows, nSteph2p, m);
        }
    }
    return b.data;
}

std::vector<unsigned char> SplineFixture::bytesAsSaved() const {
    std::vector<std::size_t> offsets;
    std::vector<unsigned char> b = bytes(&offsets);
    // Fields before iBubble: 18 of the head, the two knot arrays, nSteph2p
    // with the glide fix, sph, the two enthalpy arrays.
    const std::size_t iBubbleField = glideFix ? 24 : 23;
    const std::int32_t mark = -1515474249;
    // Overwrites entry P - 1 of iBubble, which starts 4 * 7 = 28 bytes into the array when P is 8.
    // A field added before iBubble in bytes() changes the index used here.
    std::memcpy(b.data() + offsets[iBubbleField] + 4 * static_cast<std::size_t>(P - 1), &mark, 4);
    return b;
}

void SplineFixture::write(const std::string& path) const { writeFileBytes(path, bytes()); }

// Stretches the saturation pressures linearly so that the first stays and the last becomes knot i
// + 1. With the defaults and i = 3 the top is about 1.39e6, and the middle value 4.6e6 moves to
// about 7.45e5. Needs filled curves and i from 0 to P - 2.
void SplineFixture::setCriticalKnot(int i) {
    iPcrit = i;
    const double first = KnotspSat.front(), last = KnotspSat.back(), top = pressureKnots()[static_cast<size_t>(i) + 1];
    for (double& p : KnotspSat) p = first + (p - first) * (top - first) / (last - first);
    // Sets the end exactly, as the scaling above may miss it by rounding.
    KnotspSat.back() = top;
}

namespace {
// Needs N of at least 2, because a divides by N - 1. With N = 5, k = 2 gives a = 0.5, a pressure
// of 4.6e6 and a temperature of 325.
void saturationCurves(SplineFixture& f) {
    f.KnotspSat.clear();
    f.KnotsTSat.clear();
    f.bubbleEnthalpy.clear();
    f.dewEnthalpy.clear();
    f.bubblePressure.clear();
    f.dewPressure.clear();
    f.sigma.clear();
    for (int k = 0; k < f.N; ++k) {
        const double a = k / double(f.N - 1);
        f.KnotspSat.push_back(1e5 + a * 9e6);
        f.KnotsTSat.push_back(250 + a * 150);
        f.bubbleEnthalpy.push_back(1.5e5 + a * 1e5);
        f.dewEnthalpy.push_back(4.5e5 - a * 1e5);
        f.bubblePressure.push_back(1e5 + a * 9e6);
        f.dewPressure.push_back(1e5 + a * 9e6);
        f.sigma.push_back(0.03 - a * 0.02);  // linear in T
    }
}

// Coefficients left out stay zero. At most four rows of four values fit, and the indexing does not
// check this.
Poly poly(std::initializer_list<std::initializer_list<double>> rows) {
    Poly p;
    int a = 0;
    for (const auto& row : rows) {
        int b = 0;
        for (double v : row) p.c[static_cast<size_t>(a)][static_cast<size_t>(b++)] = v;
        ++a;
    }
    return p;
}
}  // namespace

SplineFixture polynomialFixture() {
    SplineFixture f;
    saturationCurves(f);
    // Rows are powers of x = p/1e6, columns powers of y = h/1e5.
    f.stored[qT] = poly({{200, 40, 0.3, 0.05}, {2, 0.5, 0, 0}, {0, 0.01, 0, 0}});
    f.stored[qV] = poly({{3e-3, 3e-4, 4e-4, 2e-5}, {-2e-4, 1e-5, 1e-6, 0}, {1e-7, 0, 0, 0}});
    f.stored[qS] = poly({{1000, 2000, 50, 5}, {-100, -10, 1, 0}, {2, 0, 0, 0}, {0.1, 0, 0, 0}});
    f.stored[qCpInv] = poly({{1e-3, 1e-4, 0, 0}, {5e-5, 1e-6, 0, 0}});
    f.stored[qBetaInv] = poly({{5, 0.5, 0.02, 0}, {0.1, 0.01, 0, 0}});
    f.stored[qKappaInv] = poly({{1e9, 1e8, 0, 0}, {2e8, 1e7, 0, 0}});
    f.stored[qW] = poly({{1000, -50, 2, 0.1}, {20, 1, 0, 0}});
    f.stored[qEta] = poly({{1e-4, -5e-6, 2e-7, 0}, {1e-5, 0, 0, 0}});
    f.stored[qLambdaInv] = poly({{10, 2, 0.1, 0}, {0.5, 0.05, 0, 0}});
    return f;
}

SplineFixture sphFixture() {
    SplineFixture f = polynomialFixture();
    f.sph = true;
    // On the default grid the signs hold even at the worst corners: with x = 10 and y = 5 the x
    // derivative is still -35, and at x = 0, y = 5 the y derivative is 1575.
    f.stored[qS] = poly({{1000, 3000, -150, 1}, {-200, 20, -1, 0}, {2, 0.5, 0, 0}});
    return f;
}

// A file that cannot be opened gives an empty vector.
std::vector<unsigned char> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace zelmo_test
