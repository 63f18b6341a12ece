#include "numerics/Bicubic.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

// Cubic Hermite basis on [0, 1]: coefficient k of the cubic a_0 + a_1 s +
// a_2 s^2 + a_3 s^3 is sum_q hermite[k][q] * e[q], where e holds the value at
// 0, the value at 1, the slope at 0 and the slope at 1 (from a_0 = p(0),
// a_1 = p'(0), p(1) = a_0 + a_1 + a_2 + a_3, p'(1) = a_1 + 2 a_2 + 3 a_3).
constexpr int hermite[4][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {-3, 3, -2, -1}, {2, -2, 1, 1}};

struct WeightTable {
    int w[16][16];
};

// The bicubic patch is the tensor product of two cubic Hermite interpolants,
// so its weight for coefficient (k, l) and corner quantity q is the product
// of the one-dimensional weights along t and along u.
constexpr WeightTable makeWeights(bool gridOrder) {
    // Corner q -> (t end, u end).
    constexpr int counterClockwise[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    constexpr int grid[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    WeightTable table{};
    for (int group = 0; group < 4; ++group) {
        // Groups: value, d/dt, d/du, d2/dtdu.
        const int tSlope = group & 1, uSlope = group >> 1;
        for (int q = 0; q < 4; ++q) {
            const int tEnd = gridOrder ? grid[q][0] : counterClockwise[q][0];
            const int uEnd = gridOrder ? grid[q][1] : counterClockwise[q][1];
            for (int k = 0; k < 4; ++k)
                for (int l = 0; l < 4; ++l)
                    table.w[4 * k + l][4 * group + q] = hermite[k][tEnd + 2 * tSlope] * hermite[l][uEnd + 2 * uSlope];
        }
    }
    return table;
}

constexpr WeightTable counterClockwiseWeights = makeWeights(false);
constexpr WeightTable gridOrderWeights = makeWeights(true);

// c_kl = sum_q weight[4k + l][q] * x[q].
void applyWeights(const int (&weight)[16][16], const double (&x)[16], double** c) {
    for (int k = 0; k < 4; ++k)
        for (int l = 0; l < 4; ++l) {
            double sum = 0.0;
            for (int q = 0; q < 16; ++q) sum += weight[4 * k + l][q] * x[q];
            c[k][l] = sum;
        }
}

// The cell block of (i, j), or null when the grid, its row or the cell is missing.
inline const double* cellBlock(ConstCMatrix G, int i, int j) {
    if (!G || !G[i] || !G[i][j]) return nullptr;
    return G[i][j][0];
}

struct Derivatives {
    double f, ft, fu, ftt, fuu, ftu;  // with respect to t and u
};

// Nested Horner forms (the row polynomials in u, then t): the value only,
// with the first derivatives, with the second derivatives.
inline Derivatives hornerValue(const double* c, double t, double u) {
    return {Vedur::bicubicCellValue(c, t, u), 0.0, 0.0, 0.0, 0.0, 0.0};
}

inline Derivatives hornerFirst(const double* c, double t, double u) {
    Derivatives d{0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    for (int k = 3; k >= 0; --k) {
        const double* r = c + 4 * k;
        const double a = ((r[3] * u + r[2]) * u + r[1]) * u + r[0];
        const double au = (3.0 * r[3] * u + 2.0 * r[2]) * u + r[1];
        d.ft = d.ft * t + d.f;
        d.f = d.f * t + a;
        d.fu = d.fu * t + au;
    }
    return d;
}

inline Derivatives hornerSecond(const double* c, double t, double u) {
    Derivatives d{0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    for (int k = 3; k >= 0; --k) {
        const double* r = c + 4 * k;
        const double a = ((r[3] * u + r[2]) * u + r[1]) * u + r[0];
        const double au = (3.0 * r[3] * u + 2.0 * r[2]) * u + r[1];
        const double auu = 6.0 * r[3] * u + 2.0 * r[2];
        d.ftt = d.ftt * t + 2.0 * d.ft;
        d.ftu = d.ftu * t + d.fu;
        d.ft = d.ft * t + d.f;
        d.f = d.f * t + a;
        d.fu = d.fu * t + au;
        d.fuu = d.fuu * t + auu;
    }
    return d;
}

// The same quantities as plain sums over k and l of c_kl times powers.
Derivatives sumForm(const double* c, double t, double u) {
    const double tp[4] = {1.0, t, t * t, t * t * t};
    const double up[4] = {1.0, u, u * u, u * u * u};
    Derivatives d{0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    for (int k = 0; k < 4; ++k)
        for (int l = 0; l < 4; ++l) {
            const double ckl = c[4 * k + l];
            d.f += ckl * tp[k] * up[l];
            if (k >= 1) d.ft += k * ckl * tp[k - 1] * up[l];
            if (l >= 1) d.fu += l * ckl * tp[k] * up[l - 1];
            if (k >= 2) d.ftt += k * (k - 1) * ckl * tp[k - 2] * up[l];
            if (l >= 2) d.fuu += l * (l - 1) * ckl * tp[k] * up[l - 2];
            if (k >= 1 && l >= 1) d.ftu += k * l * ckl * tp[k - 1] * up[l - 1];
        }
    return d;
}

// Cell widths and normalised position of (x1, x2) in cell (i, j).
struct CellPoint {
    double d1, d2, t, u;
};

inline CellPoint locate(const double* x1Knots, const double* x2Knots, int i, int j, double x1, double x2) {
    const double d1 = x1Knots[i + 1] - x1Knots[i];
    const double d2 = x2Knots[j + 1] - x2Knots[j];
    return {d1, d2, (x1 - x1Knots[i]) / d1, (x2 - x2Knots[j]) / d2};
}

void writeMissing(double* f, double* fx1, double* fx2, double* fx1x1 = nullptr, double* fx2x2 = nullptr,
                  double* fx1x2 = nullptr) {
    *f = MISSING_CELL_VALUE;
    for (double* out : {fx1, fx2, fx1x1, fx2x2, fx1x2})
        if (out) *out = 0.0;
}

// Derivatives with respect to x1 and x2 to the outputs that are given.
inline void writeDerivatives(const Derivatives& d, const CellPoint& p, double* f, double* fx1 = nullptr,
                             double* fx2 = nullptr, double* fx1x1 = nullptr, double* fx2x2 = nullptr,
                             double* fx1x2 = nullptr) {
    *f = d.f;
    if (fx1) *fx1 = d.ft / p.d1;
    if (fx2) *fx2 = d.fu / p.d2;
    if (fx1x1) *fx1x1 = d.ftt / (p.d1 * p.d1);
    if (fx2x2) *fx2x2 = d.fuu / (p.d2 * p.d2);
    if (fx1x2) *fx1x2 = d.ftu / (p.d1 * p.d2);
}

// Cell (i, j) at (x1, x2) by one of the forms above; a missing cell gives the
// sentinel and zero derivatives.
template <Derivatives (*form)(const double*, double, double)>
inline void evaluateCell(const double* x1Knots, const double* x2Knots, ConstCMatrix G, int i, int j, double x1,
                         double x2, double* f, double* fx1 = nullptr, double* fx2 = nullptr, double* fx1x1 = nullptr,
                         double* fx2x2 = nullptr, double* fx1x2 = nullptr) {
    const double* c = cellBlock(G, i, j);
    if (!c) return writeMissing(f, fx1, fx2, fx1x1, fx2x2, fx1x2);
    const CellPoint p = locate(x1Knots, x2Knots, i, j, x1, x2);
    writeDerivatives(form(c, p.t, p.u), p, f, fx1, fx2, fx1x1, fx2x2, fx1x2);
}

inline double signedCubeRoot(double s) {
    if (s > 0.0) return std::pow(s, 1.0 / 3.0);
    if (s < 0.0) return -std::pow(-s, 1.0 / 3.0);
    return 0.0;
}

// Roots of the polynomial A[0] + A[1] v + A[2] v^2 (+ A[3] v^3) in a cell
// whose second coordinate runs from lo to lo + d2. Each solver returns 1 or
// -1 with *x2 written as NR_bcu_invert describes, or 0 when there is no
// finite root (then *x2 is not written).
class CellRootSolver {
public:
    CellRootSolver(const double (&A)[4], double lo, double d2) : A_(A), lo_(lo), d2_(d2) {}

    int solve(double* x2) const {
        const double a = A_[2] / A_[3], b = A_[1] / A_[3], c = A_[0] / A_[3];
        // A patch that is not cubic in u (A_3 = 0, so small that the
        // normalised coefficients overflow, or no more than rounding noise
        // beside the lower terms, which would swamp the closed form) is
        // solved at its true order.
        if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || negligible(A_[3], A_[1], A_[2]))
            return solveQuadratic(x2);
        return solveCubic(a, b, c, x2);
    }

private:
    double map(double v) const { return v * d2_ + lo_; }
    // A top coefficient that changes the polynomial over the cell by less
    // than 1e-10 of what the lower terms change it.
    static bool negligible(double top, double lower1, double lower2) {
        return std::fabs(top) <= 1e-10 * (std::fabs(lower1) + std::fabs(lower2));
    }
    // One Newton correction of a root v of a lower-order form on the full
    // cubic (the terms that form left out); kept when it is not finite.
    double polishFull(double v) const {
        const double f = ((A_[3] * v + A_[2]) * v + A_[1]) * v + A_[0];
        const double slope = (3.0 * A_[3] * v + 2.0 * A_[2]) * v + A_[1];
        if (slope == 0.0) return v;
        const double corrected = v - f / slope;
        return std::isfinite(corrected) ? corrected : v;
    }
    bool strictlyInside(double x) const { return lo_ < x && x < lo_ + d2_; }

    // Accepts the first root strictly inside the cell; otherwise delivers the
    // fallback root (nearest the middle of the cell) with -1.
    int pick(const double* mapped, int count, double fallback, double* x2) const {
        for (int k = 0; k < count; ++k)
            if (strictlyInside(mapped[k])) {
                *x2 = mapped[k];
                return 1;
            }
        if (!std::isfinite(fallback)) return 0;
        *x2 = fallback;
        return -1;
    }

    static int nearestMiddle(const double* v, int count) {
        int best = 0;
        for (int k = 1; k < count; ++k)
            if ((v[k] - 0.5) * (v[k] - 0.5) < (v[best] - 0.5) * (v[best] - 0.5)) best = k;
        return best;
    }

    int solveCubic(double a, double b, double c, double* x2) const {
        const auto F = [&](double v) { return ((v + a) * v + b) * v + c; };
        const auto dF = [&](double v) { return (3.0 * v + 2.0 * a) * v + b; };
        // One Newton correction; skipped where the slope vanishes (a multiple
        // root) or the step is not finite.
        const auto polish = [&](double v) {
            const double slope = dF(v);
            if (slope == 0.0) return v;
            const double corrected = v - F(v) / slope;
            return std::isfinite(corrected) ? corrected : v;
        };
        const double p = b - a * a / 3.0;
        const double q = 2.0 * a * a * a / 27.0 - a * b / 3.0 + c;
        const double D = 0.25 * q * q + p * p * p / 27.0;
        if (D > 0.0) {
            // One real root (Cardano): accepted wherever it lies.
            const double s = std::sqrt(D);
            const double x = map(polish(signedCubeRoot(-0.5 * q + s) + signedCubeRoot(-0.5 * q - s) - a / 3.0));
            if (!std::isfinite(x)) return 0;
            *x2 = x;
            return 1;
        }
        if (!(D <= 0.0)) return 0;  // NaN
        // Three real roots (trigonometric form). r = 0 is the triple root -a/3;
        // the cosine argument is kept in [-1, 1] against rounding.
        const double r = std::sqrt(-p * p * p / 27.0);
        double phi = 0.0, scale = 0.0;
        if (r > 0.0) {
            double arg = -q / (2.0 * r);
            if (arg > 1.0) arg = 1.0;
            if (arg < -1.0) arg = -1.0;
            phi = std::acos(arg);
            scale = 2.0 * std::pow(r, 1.0 / 3.0);
        }
        const double shift[3] = {0.0, 2.0943951023931953, 4.1887902047863905};
        double v[3], mapped[3];
        for (int k = 0; k < 3; ++k) {
            v[k] = scale * std::cos(phi / 3.0 + shift[k]) - a / 3.0;
            mapped[k] = map(polish(v[k]));
        }
        return pick(mapped, 3, map(v[nearestMiddle(v, 3)]), x2);
    }

    int solveQuadratic(double* x2) const {
        const double b = A_[1] / A_[2], c = A_[0] / A_[2];
        if (!std::isfinite(b) || !std::isfinite(c) || negligible(A_[2], A_[1], 0.0)) return solveLinear(x2);
        const double disc = b * b - 4.0 * c;
        if (!(disc >= 0.0)) return 0;
        // Stable form: the larger root from the formula, the other from the
        // product of the roots.
        const double big = -0.5 * (b + std::copysign(std::sqrt(disc), b));
        double v[2] = {big, big == 0.0 ? 0.0 : c / big};
        if (v[1] < v[0]) std::swap(v[0], v[1]);
        const double mapped[2] = {map(polishFull(v[0])), map(polishFull(v[1]))};
        return pick(mapped, 2, map(v[nearestMiddle(v, 2)]), x2);
    }

    int solveLinear(double* x2) const {
        // The only root of a line is accepted wherever it lies, like the only
        // real root of a cubic.
        const double x = map(polishFull(-A_[0] / A_[1]));
        if (!std::isfinite(x)) return 0;
        *x2 = x;
        return 1;
    }

    const double (&A_)[4];
    double lo_, d2_;
};

}  // namespace

namespace Vedur {
const int (&bicubicWeights)[16][16] = counterClockwiseWeights.w;
const int (&bicubicWeightsGridOrder)[16][16] = gridOrderWeights.w;
}  // namespace Vedur

extern "C" {

double** NR_NewMatrix2D(int rows, int cols) {
    if (rows <= 0 || cols <= 0) return nullptr;
    double** m = static_cast<double**>(std::calloc(static_cast<std::size_t>(rows), sizeof(double*)));
    double* block = static_cast<double*>(
        std::calloc(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), sizeof(double)));
    if (!m || !block) {
        std::free(m);
        std::free(block);
        return nullptr;
    }
    for (int r = 0; r < rows; ++r) m[r] = block + static_cast<std::size_t>(r) * cols;
    return m;
}

void NR_FreeMatrix2D(double*** matrix) {
    if (!matrix || !*matrix) return;
    std::free((*matrix)[0]);
    std::free(*matrix);
    *matrix = nullptr;
}

CMatrix NR_NewMatrix4D(int rows, int cols) {
    // One allocation holds, in this order, the row array, the cell pointer
    // arrays of all rows, the four row pointers of every cell and the
    // coefficients; freeing it never needs to reach through a cell, so cells
    // may be set to null by the owner.
    static_assert(sizeof(double) == sizeof(double*), "pointer and double slots share one size");
    if (rows <= 0 || cols <= 0) return nullptr;
    const std::size_t r = static_cast<std::size_t>(rows), cells = r * static_cast<std::size_t>(cols);
    if (cells > (SIZE_MAX / sizeof(double) - r) / 21) return nullptr;
    void* memory = std::calloc(r + 21 * cells, sizeof(double));
    if (!memory) return nullptr;
    double**** rowArray = static_cast<double****>(memory);
    double*** cellArray = reinterpret_cast<double***>(rowArray + r);
    double** cellRows = reinterpret_cast<double**>(cellArray + cells);
    double* coefficients = reinterpret_cast<double*>(cellRows + 4 * cells);
    for (std::size_t i = 0; i < r; ++i) rowArray[i] = cellArray + i * cols;
    for (std::size_t c = 0; c < cells; ++c) {
        cellArray[c] = cellRows + 4 * c;
        for (int k = 0; k < 4; ++k) cellRows[4 * c + k] = coefficients + 16 * c + 4 * k;
    }
    return rowArray;
}

void NR_FreeMatrix4D(CMatrix G, int /*rows*/, int /*cols*/) { std::free(G); }

void NR_bcucof(const double y[4], const double y1[4], const double y2[4], const double y12[4], double** c, double d1,
               double d2) {
    double x[16];
    for (int q = 0; q < 4; ++q) {
        x[q] = y[q];
        x[4 + q] = d1 * y1[q];
        x[8 + q] = d2 * y2[q];
        x[12 + q] = d1 * d2 * y12[q];
    }
    applyWeights(Vedur::bicubicWeights, x, c);
}

void NR_bcucof_reordered(const double* const* y, const double* const* y1, const double* const* y2,
                         const double* const* y12, int i, int j, double d1, double d2, double** c) {
    const int rows[4] = {i, i + 1, i, i + 1};
    const int cols[4] = {j, j, j + 1, j + 1};
    double x[16];
    for (int q = 0; q < 4; ++q) {
        const int r = rows[q], s = cols[q];
        x[q] = y[r][s];
        x[4 + q] = d1 * y1[r][s];
        x[8 + q] = d2 * y2[r][s];
        x[12 + q] = d1 * d2 * y12[r][s];
    }
    applyWeights(Vedur::bicubicWeightsGridOrder, x, c);
}

void NR_bcuint(const double y[4], const double y1[4], const double y2[4], const double y12[4], double x1l, double x1u,
               double x2l, double x2u, double x1, double x2, double* f, double* fx1, double* fx2) {
    double block[16];
    double* c[4] = {block, block + 4, block + 8, block + 12};
    const double d1 = x1u - x1l, d2 = x2u - x2l;
    NR_bcucof(y, y1, y2, y12, c, d1, d2);
    const double t = (x1 - x1l) / d1, u = (x2 - x2l) / d2;
    // Rows k for the value and d/du, columns l for d/dt.
    double v = 0.0, vu = 0.0, vt = 0.0;
    for (int k = 3; k >= 0; --k) {
        v = t * v + ((c[k][3] * u + c[k][2]) * u + c[k][1]) * u + c[k][0];
        vu = t * vu + (3.0 * c[k][3] * u + 2.0 * c[k][2]) * u + c[k][1];
    }
    for (int l = 3; l >= 0; --l) vt = u * vt + (3.0 * c[3][l] * t + 2.0 * c[2][l]) * t + c[1][l];
    *f = v;
    *fx1 = vt / d1;
    *fx2 = vu / d2;
}

void NR_bcu_evaluate(const double* x1Knots, const double* x2Knots, ConstCMatrix G, int i, int j, double* f, double x1,
                     double x2, double* fx1, double* fx2) {
    evaluateCell<hornerFirst>(x1Knots, x2Knots, G, i, j, x1, x2, f, fx1, fx2);
}

void NR_bcu_evaluate_simple(const double* x1Knots, const double* x2Knots, ConstCMatrix G, int i, int j, double* f,
                            double x1, double x2) {
    evaluateCell<hornerValue>(x1Knots, x2Knots, G, i, j, x1, x2, f);
}

void NR_bcu_evaluate_full(const double* x1Knots, const double* x2Knots, ConstCMatrix G, int i, int j, double* f,
                          double x1, double x2, double* fx1, double* fx2, double* fx1x1, double* fx2x2, double* fx1x2) {
    evaluateCell<hornerSecond>(x1Knots, x2Knots, G, i, j, x1, x2, f, fx1, fx2, fx1x1, fx2x2, fx1x2);
}

void NR_bcu_evaluate_x1(const double* x1Knots, ConstCMatrix G, int i, double* f, double* fx1, double x1) {
    const double* c = cellBlock(G, i, 0);
    if (!c) return writeMissing(f, fx1, nullptr);
    const double d1 = x1Knots[i + 1] - x1Knots[i];
    const double t = (x1 - x1Knots[i]) / d1;
    *f = ((c[12] * t + c[8]) * t + c[4]) * t + c[0];
    *fx1 = ((3.0 * c[12] * t + 2.0 * c[8]) * t + c[4]) / d1;
}

void NR_bcu_evaluate2(const double* cell, double* f, double* fx1, double* fx2, double d1, double d2, double u,
                      double t) {
    if (!cell) return writeMissing(f, fx1, fx2);
    writeDerivatives(hornerFirst(cell, t, u), {d1, d2, t, u}, f, fx1, fx2);
}

double NR_bcu_evaluate_simple2(const double* cell, double t, double u) {
    return cell ? hornerValue(cell, t, u).f : MISSING_CELL_VALUE;
}

void NR_bcu_evaluate_(const double* x1Knots, const double* x2Knots, ConstCMatrix G, int i, int j, double* f, double x1,
                      double x2, double* fx1, double* fx2) {
    evaluateCell<sumForm>(x1Knots, x2Knots, G, i, j, x1, x2, f, fx1, fx2);
}

void NR_bcu_evaluate_simple_(const double* x1Knots, const double* x2Knots, ConstCMatrix G, int i, int j, double* f,
                             double x1, double x2) {
    evaluateCell<sumForm>(x1Knots, x2Knots, G, i, j, x1, x2, f);
}

void NR_bcu_evaluate_full_(const double* x1Knots, const double* x2Knots, ConstCMatrix G, int i, int j, double* f,
                           double x1, double x2, double* fx1, double* fx2, double* fx1x1, double* fx2x2,
                           double* fx1x2) {
    evaluateCell<sumForm>(x1Knots, x2Knots, G, i, j, x1, x2, f, fx1, fx2, fx1x1, fx2x2, fx1x2);
}

int NR_bcu_invert(const double* x1Knots, const double* x2Knots, ConstCMatrix G, int i, int j, double* x2, double x1,
                  double target) {
    const double* c = cellBlock(G, i, j);
    if (!c) return -1;
    const double t = (x1 - x1Knots[i]) / (x1Knots[i + 1] - x1Knots[i]);
    // Along u the patch is A_3 u^3 + A_2 u^2 + A_1 u + A_0; the target moves
    // into the constant.
    double A[4];
    for (int l = 0; l < 4; ++l) A[l] = ((c[12 + l] * t + c[8 + l]) * t + c[4 + l]) * t + c[l];
    A[0] -= target;
    const int status = CellRootSolver(A, x2Knots[j], x2Knots[j + 1] - x2Knots[j]).solve(x2);
    return status == 0 ? -1 : status;
}

void NR_getIndexAtX1(const double* x1Knots, const double* /*x2Knots*/, ConstCMatrix G, int /*m*/, int /*n*/, int lo,
                     double x1, double target, int hi, int i, int* j) {
    const auto constant = [&](int col) {
        const double* c = cellBlock(G, i, col);
        return c ? c[0] : MISSING_CELL_VALUE;
    };
    const double t = (x1 - x1Knots[i]) / (x1Knots[i + 1] - x1Knots[i]);
    // Value on the cell's low-x2 edge (u = 0) at x1.
    const auto edge = [&](int col) {
        const double* c = cellBlock(G, i, col);
        return c ? ((c[12] * t + c[8]) * t + c[4]) * t + c[0] : MISSING_CELL_VALUE;
    };
    const bool ascending = constant(1) - constant(0) > 0.0;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if ((edge(mid) <= target) == ascending)
            lo = mid;
        else
            hi = mid;
    }
    *j = lo;
}
}
