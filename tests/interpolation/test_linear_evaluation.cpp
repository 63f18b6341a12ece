// Evaluation of the linear table medium on a test-written file whose tables
// are linear on each side: exactness, node values, the triangle search, the
// row hint shared by threads, the pressure limitation, the saturation
// lookups and the behaviour without tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "interpolation/LinearFixture.h"
#include "interpolation/LinearInterpolationSolver.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace test_linear_evaluation {

using namespace zelmo_test;
using Vedur::LinearInterpolationSolver;
using Vedur::RefrigerantProperties;

namespace {

std::unique_ptr<LinearInterpolationSolver> loadLinear(const std::string& path, const std::string& extra = "") {
    return std::make_unique<LinearInterpolationSolver>("LOADLINEAR", "INTERPOLATION", "FILENAME=" + path + extra, 1,
                                                       nullptr);
}

struct Loaded {
    TempDir dir;
    LinearFixture f;
    std::unique_ptr<LinearInterpolationSolver> solver;
    explicit Loaded(const LinearFixture& fixture = LinearFixture(), const std::string& extra = "") : f(fixture) {
        f.write(dir.path() + "/lin.dat");
        solver = loadLinear(dir.path() + "/lin.dat", extra);
    }
};

struct RecordDeleter {
    LinearInterpolationSolver* solver;
    void operator()(RefrigerantProperties* r) const { solver->DestroyProperties(r); }
};
using Record = std::unique_ptr<RefrigerantProperties, RecordDeleter>;
Record newRecord(LinearInterpolationSolver& s) {
    RefrigerantProperties* r = s.ConstructProperties(1, 1);
    s.prepareProperties(r);
    return Record(r, RecordDeleter{&s});
}

::testing::AssertionResult relNear(double a, double b, double tol) {
    const double scale = std::max(std::fabs(b), 1e-300);
    if (std::fabs(a - b) <= tol * scale) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b << " (relative " << std::fabs(a - b) / scale << ")";
}

// Random inner states (p between the inner limits, h away from the far ends)
// of one side, with the exact reference of every property.
struct State {
    double p, h;
    bool right;
};
std::vector<State> innerStates(const LinearInterpolationSolver& s, const LinearFixture& f, int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<State> out;
    const double leftFar = f.hMin + (f.hBubble(f.pMax) - f.hMin) / (f.CL - 1) * 1.01;
    const double rightFar = f.hMax - (f.hMax - f.hDew(f.pMin)) / (f.CR - 1) * 1.01;
    for (int k = 0; k < n; ++k) {
        const double p = s.pInnerLow * std::pow(s.pInnerHigh / s.pInnerLow, unit(rng));
        const double mid = 0.5 * (f.hBubble(p) + f.hDew(p));
        const bool right = k % 2 == 1;
        const double h = right ? mid + (rightFar - mid) * unit(rng) * 0.999 + 1 : leftFar + (mid - leftFar) * unit(rng);
        out.push_back({p, h, right});
    }
    return out;
}

}  // namespace

TEST(LinearEvaluation, LinearTablesAreReproducedExactlyAtInnerStates) {
    Loaded t;
    auto& s = *t.solver;
    ASSERT_TRUE(s.hasTables());
    auto r = newRecord(s);
    for (const State& x : innerStates(s, t.f, 400, 7)) {
        const auto& side = x.right ? t.f.right : t.f.left;
        s.compute1PProperties_phxi(x.p, x.h, nullptr, r.get());
        const char* where = x.right ? "right" : "left";
        EXPECT_TRUE(relNear(r->T, side[0](x.p, x.h), 1e-12)) << where << " p=" << x.p << " h=" << x.h;
        EXPECT_TRUE(relNear(r->d, 1 / side[1](x.p, x.h), 1e-11)) << where;
        EXPECT_TRUE(relNear(r->s, side[2](x.p, x.h), 1e-11)) << where;
        EXPECT_TRUE(relNear(r->cp, 1 / side[3](x.p, x.h), 1e-11)) << where;
        EXPECT_TRUE(relNear(r->beta, 1 / side[4](x.p, x.h), 1e-11)) << where;
        EXPECT_TRUE(relNear(r->kappa, 1 / side[5](x.p, x.h), 1e-11)) << where;
        EXPECT_TRUE(relNear(r->w, side[6](x.p, x.h), 1e-11)) << where;
        EXPECT_TRUE(relNear(r->eta, side[7](x.p, x.h), 1e-10)) << where;
        EXPECT_TRUE(relNear(r->lambda, side[8](x.p, x.h), 1e-11)) << where;
        EXPECT_EQ(r->p, x.p);
        EXPECT_EQ(r->h, x.h);
        // Analytic density derivatives from their identities.
        const double v = 1 / r->d;
        EXPECT_TRUE(relNear(r->drhodh_pxi, -r->beta * v * r->d * r->d / r->cp, 1e-12));
    }
}

TEST(LinearEvaluation, InverseTablesGiveTheEnthalpyOfTheirPlanes) {
    Loaded t;
    auto& s = *t.solver;
    auto r = newRecord(s);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int k = 0; k < 200; ++k) {
        const double p = s.pInnerLow * std::pow(s.pInnerHigh / s.pInnerLow, unit(rng));
        // Entropy: left nodes run down from sLeft, right ones up from sRight;
        // stay before node N - 2 of each side.
        const double sMid = 0.5 * (t.f.sLeft(p) + t.f.sRight(p));
        const double sL = t.f.sLeft(p) + (t.f.CLs - 2) * t.f.sStepLeft + 10;
        const double sR = t.f.sRight(p) + (t.f.CRs - 2) * t.f.sStepRight - 10;
        const double sx = k % 2 ? sMid + (sR - sMid) * unit(rng) : sL + (sMid - sL) * unit(rng);
        s.compute1PProperties_psxi(p, sx, nullptr, r.get());
        EXPECT_EQ(r->s, sx);
        EXPECT_EQ(r->p, p);
        // (This fixture's h(p, s) and s(p, h) are unrelated planes: an
        // entropy that no (p, h) state of the table has at p lies beyond the
        // table and is refused.)
        Vedur::LinearPointValues low{}, high{};
        s.Values(p, s.hMin, &low);
        s.Values(p, s.hMax, &high);
        if (sx < std::min(low.s, high.s) || sx > std::max(low.s, high.s)) {
            EXPECT_EQ(r->h, -1) << "p=" << p << " s=" << sx;
            EXPECT_EQ(r->d, -1) << "p=" << p << " s=" << sx;
        } else {
            const double hs = (k % 2 ? t.f.hOfSRight : t.f.hOfSLeft)(p, sx);
            EXPECT_TRUE(relNear(r->h, hs, 1e-10)) << "p=" << p << " s=" << sx;
        }
        const double TMid = 0.5 * (t.f.TLeft(p) + t.f.TRight(p));
        const double TL = t.f.TLeft(p) + (t.f.CLt - 2) * t.f.TStepLeft + 1;
        const double TR = t.f.TRight(p) + (t.f.CRt - 2) * t.f.TStepRight - 1;
        const double Tx = k % 2 ? TMid + (TR - TMid) * unit(rng) : TL + (TMid - TL) * unit(rng);
        // (p, T): the inverse table's enthalpy is the first estimate, from
        // which the enthalpy of the table's own T(p, h) is sought (this
        // fixture's planes of h(p, T) and T(p, h) are unrelated; the real
        // media are held to their sources by the sweeps), within the range.
        s.compute1PProperties_pTxi(p, Tx, nullptr, r.get());
        EXPECT_EQ(r->T, Tx);
        // Within the table, or refused (-1) beyond it.
        EXPECT_TRUE((r->h >= s.hMin && r->h <= s.hMax) || (r->h == -1 && r->d == -1))
            << "p=" << p << " T=" << Tx << " h=" << r->h;
    }
}

TEST(LinearEvaluation, NodesOfInnerRowsAreReproduced) {
    Loaded t;
    auto& s = *t.solver;
    double** leftT = s.leftT.get();
    double** rightV = s.rightV.get();
    Vedur::LinearPointValues x{};
    for (int i = 1; i < t.f.P; ++i) {
        const double p = t.f.rowPressure(i);
        for (int j = 0; j < t.f.CL - 2; ++j) {
            ASSERT_EQ(s.Values(p, t.f.hBubble(p) + j * t.f.leftStep(i), &x), 0);
            EXPECT_TRUE(relNear(x.T, leftT[i][j], 1e-13)) << i << "," << j;
        }
        for (int j = 0; j < t.f.CR - 2; ++j) {
            s.Values(p, t.f.hDew(p) + j * t.f.rightStep(i), &x);
            EXPECT_TRUE(relNear(1 / x.d, rightV[i][j], 1e-13)) << i << "," << j;
        }
    }
}

TEST(LinearEvaluation, BothTrianglesAgreeOnTheirSharedEdge) {
    // A table of unrelated values: the shared edge is the pressure-weighted
    // mean of its two nodes from either triangle.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(-1, 1);
    double rows[2][4];
    for (auto& row : rows)
        for (double& v : row) v = unit(rng);
    double* M[2] = {rows[0], rows[1]};
    for (double u : {0.0, 0.2, 0.5, 0.93, 1.0}) {
        for (int kL = 0; kL < 3; ++kL) {
            for (int kU = 0; kU < 3; ++kU) {
                Vedur::TriangleIndexes lower, upper;
                lower.row = upper.row = 0;
                lower.u = upper.u = u;
                lower.kL = upper.kL = kL;
                lower.kU = upper.kU = kU;
                lower.lowerEdge = true;
                upper.lowerEdge = false;
                lower.v = upper.v = 0;
                const double expected = rows[0][kL] * (1 - u) + rows[1][kU] * u;
                EXPECT_NEAR(Vedur::triangleValue(M, lower), expected, 1e-15);
                EXPECT_NEAR(Vedur::triangleValue(M, upper), expected, 1e-15);
            }
        }
    }
}

TEST(LinearEvaluation, TriangleSearchFindsTheTriangleThatHoldsThePoint) {
    // Random sheared strips with steps of either sign: the triangle returned
    // holds the point (non-negative barycentric weights) and uses only nodes
    // inside their rows.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> unit(0, 1);
    int checked = 0;
    for (int strip = 0; strip < 300; ++strip) {
        const int N = 2 + static_cast<int>(unit(rng) * 12);
        const double sign = strip % 2 ? 1.0 : -1.0;
        const double o[2] = {unit(rng) * 10, unit(rng) * 10};
        const double a[2] = {sign * (0.2 + unit(rng) * 3), sign * (0.2 + unit(rng) * 3)};
        for (int k = 0; k < 40; ++k) {
            const double u = k < 4 ? (k % 2 ? 0.0 : 1.0) : unit(rng);
            const double F = 1 - u;
            // Between the first nodes and node N - 2 of both rows.
            const double first = o[0] * F + o[1] * u;
            const double lastL = o[0] + (N - 2) * a[0], lastU = o[1] + (N - 2) * a[1];
            const double end = sign > 0 ? std::min(lastL, lastU) : std::max(lastL, lastU);
            const double start = sign > 0 ? std::max({first, o[0], o[1]}) : std::min({first, o[0], o[1]});
            if ((end - start) * sign <= 0) continue;
            const double x = start + (end - start) * unit(rng);
            Vedur::TriangleIndexes t;
            Vedur::GetIndexes(0, u, x, o, a, N, &t);
            ASSERT_GE(t.kL, 0);
            ASSERT_GE(t.kU, 0);
            ASSERT_LE(t.kL + (t.lowerEdge ? 1 : 0), N - 1);
            ASSERT_LE(t.kU + (t.lowerEdge ? 0 : 1), N - 1);
            const double w1 = t.v, w2 = t.lowerEdge ? u : 1 - u, w0 = 1 - w1 - w2;
            EXPECT_GE(w0, -1e-9) << "N=" << N << " u=" << u << " x=" << x;
            EXPECT_GE(w1, -1e-9) << "N=" << N << " u=" << u << " x=" << x;
            EXPECT_GE(w2, -1e-9);
            // The x position of the interpolated point is the point itself.
            double rows[2][16];
            for (int r = 0; r < 2; ++r)
                for (int j = 0; j < N; ++j) rows[r][j] = o[r] + j * a[r];
            double* M[2] = {rows[0], rows[1]};
            EXPECT_NEAR(Vedur::triangleValue(M, t), x, 1e-9 * (1 + std::fabs(x)));
            ++checked;
        }
    }
    EXPECT_GT(checked, 3000);
}

TEST(LinearEvaluation, TriangleSearchEqualsAScanOverTheWholeStrip) {
    // Strips whose rows have very different steps (as next to the critical
    // point), points on nodes and edges, before and beyond the strip: the
    // search gives the triangle of a scan that tries every cell of both rows
    // from the first, whichever start the search takes.
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> unit(0, 1);
    int checked = 0;
    for (int strip = 0; strip < 400; ++strip) {
        const int N = 2 + static_cast<int>(unit(rng) * 60), m = N - 2;
        const double sign = strip % 2 ? 1.0 : -1.0;
        const double ratio = std::exp((unit(rng) * 2 - 1) * std::log(20.0));
        const double o[2] = {unit(rng) * 10, unit(rng) * 10};
        const double a[2] = {sign * (0.5 + unit(rng)), sign * (0.5 + unit(rng)) * ratio};
        // The triangulation by counting cell middles, as the search defines it.
        const double OL = sign * o[0], AL = sign * a[0], OU = sign * o[1], AU = sign * a[1];
        const auto middleLow = [&](int j) { return OL + (j + 0.5) * AL; };
        const auto middleUp = [&](int k) { return OU + (k + 0.5) * AU; };
        std::vector<int> apexLow(N), apexUp(N);
        for (int c = 0; c < N; ++c) {
            apexLow[c] = apexUp[c] = 0;
            for (int k = 0; k < N - 1; ++k) apexLow[c] += middleUp(k) <= middleLow(c);
            for (int j = 0; j < N - 1; ++j) apexUp[c] += middleLow(j) < middleUp(c);
        }
        std::vector<int> tabulatedLow(N), tabulatedUp(N);
        Vedur::stripApexes(o, a, N, 0, tabulatedLow.data(), tabulatedUp.data());
        ASSERT_EQ(tabulatedLow, apexLow);
        ASSERT_EQ(tabulatedUp, apexUp);
        for (int k = 0; k < 60; ++k) {
            const double u = k < 6 ? std::vector<double>{0.0, 1.0, 1e-17, 1 - 1e-16, 0.5, 0.25}[k] : unit(rng);
            const double F = 1 - u;
            const auto edge = [&](int j, int c) { return (OL + j * AL) * F + (OU + c * AU) * u; };
            double X;
            const double pick = unit(rng);
            if (pick < 0.3) {
                // On an edge of the triangulation.
                const int j = static_cast<int>(unit(rng) * (N - 1));
                X = unit(rng) < 0.5 ? edge(j, apexLow[j]) : edge(apexUp[j], j);
            } else if (pick < 0.4) {
                X = edge(0, 0) - unit(rng) * 5 * std::fabs(AL);
            } else if (pick < 0.5) {
                X = edge(m + 1, m + 1) + unit(rng) * 5 * std::fabs(AL);
            } else {
                X = edge(0, 0) + (edge(m + 1, m + 1) - edge(0, 0)) * unit(rng);
            }
            // The scan: the last cell of row i whose lower triangle starts at
            // or before the point, then the same over the cells of row i + 1.
            int j = 0;
            for (int c = 1; c <= m; ++c)
                if (edge(c, apexLow[c]) <= X) j = c;
            bool lower = edge(j, apexLow[j]) <= X && X <= edge(j + 1, apexLow[j]);
            int kL = j, kU = apexLow[j];
            if (!lower) {
                int c = 0;
                for (int q = 1; q <= m; ++q)
                    if (edge(apexUp[q], q) <= X) c = q;
                if (edge(apexUp[c], c) <= X && X <= edge(apexUp[c], c + 1)) {
                    kL = apexUp[c];
                    kU = c;
                } else if (X < edge(0, 0)) {
                    lower = apexLow[0] == 0;
                    kL = lower ? 0 : apexUp[0];
                    kU = lower ? apexLow[0] : 0;
                } else {
                    lower = apexLow[m] == N - 1;
                    kL = lower ? m : apexUp[m];
                    kU = lower ? apexLow[m] : m;
                }
            }
            const double x = sign * X;
            for (bool tabulated : {false, true}) {
                Vedur::TriangleIndexes t;
                Vedur::GetIndexes(0, u, x, o, a, N, &t, false, tabulated ? apexLow.data() : nullptr,
                                  tabulated ? apexUp.data() : nullptr);
                ASSERT_EQ(t.lowerEdge, lower) << "strip " << strip << " N=" << N << " u=" << u << " x=" << x;
                ASSERT_EQ(t.kL, kL) << "strip " << strip << " N=" << N << " u=" << u << " x=" << x;
                ASSERT_EQ(t.kU, kU) << "strip " << strip << " N=" << N << " u=" << u << " x=" << x;
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, 400 * 60);
}

TEST(LinearEvaluation, FarEndNodesStayInsideTheirRows) {
    // Rows of very different lengths (as the entropy and temperature tables
    // have): a point past the shorter row must not read past its last column.
    const double o[2] = {0, 0};
    const double a[2] = {1, 0.25};
    for (int N : {2, 3, 6}) {
        for (double u : {0.0, 0.3, 0.7, 1.0}) {
            for (double x : {0.1, 0.9 * (N - 1), 1.0 * (N - 1), 2.0 * N, 1e6, 1e300}) {
                Vedur::TriangleIndexes t;
                Vedur::GetIndexes(0, u, x, o, a, N, &t);
                EXPECT_LE(t.kL + (t.lowerEdge ? 1 : 0), N - 1) << N << " " << u << " " << x;
                EXPECT_LE(t.kU + (t.lowerEdge ? 0 : 1), N - 1) << N << " " << u << " " << x;
                EXPECT_GE(t.kL, 0);
                EXPECT_GE(t.kU, 0);
                EXPECT_TRUE(std::isfinite(t.v));
            }
        }
    }
}

TEST(LinearEvaluation, PreparedStripGivesTheSearchesTriangleInEveryOrder) {
    // A strip prepared for one pressure keeps the last triangle it found and
    // the range of points that lead to it. Points on every edge of the
    // triangulation and one ulp either side, inside, before and beyond the
    // strip (far-end limitation included) and not finite, visited ascending,
    // descending, shuffled and in small steps: each gives the triangle and
    // weight of the search from scratch, bit for bit, whether it took the
    // kept triangle or searched.
    std::mt19937 rng(90);
    std::uniform_real_distribution<double> unit(0, 1);
    const double inf = std::numeric_limits<double>::infinity();
    const auto bits = [](double x) {
        std::uint64_t b;
        std::memcpy(&b, &x, sizeof b);
        return b;
    };
    long visited = 0, kept = 0;
    for (int strip = 0; strip < 150; ++strip) {
        const int N = 2 + static_cast<int>(unit(rng) * 40), m = N - 2;
        const double sign = strip % 2 ? 1.0 : -1.0;
        const double ratio = std::exp((unit(rng) * 2 - 1) * std::log(20.0));
        double o[2] = {unit(rng) * 10, unit(rng) * 10};
        double a[2] = {sign * (0.5 + unit(rng)), sign * (0.5 + unit(rng)) * ratio};
        if (strip == 0) a[1] = -a[1];  // rows running in opposite directions
        if (strip == 2) a[0] = 0;      // no step
        std::vector<int> apexLow(N), apexUp(N);
        Vedur::stripApexes(o, a, N, 0, apexLow.data(), apexUp.data());
        for (const double u : {0.0, 1.0, 0.5, 1e-17, unit(rng), unit(rng)}) {
            const double F = 1 - u;
            const double OL = sign * o[0], AL = sign * a[0], OU = sign * o[1], AU = sign * a[1];
            const auto edge = [&](int j, int c) { return sign * ((OL + j * AL) * F + (OU + c * AU) * u); };
            std::vector<double> xs;
            const auto around = [&](double x) {
                xs.push_back(x);
                xs.push_back(std::nextafter(x, -inf));
                xs.push_back(std::nextafter(x, inf));
            };
            for (int j = 0; j < N; ++j) {
                around(edge(j, apexLow[j]));
                around(edge(apexUp[j], j));
                if (j + 1 < N) {
                    around(edge(j + 1, apexLow[j]));
                    around(edge(apexUp[j], j + 1));
                }
            }
            const double first = edge(0, 0), last = edge(m + 1, m + 1), step = std::fabs(a[0]) + std::fabs(a[1]);
            for (int k = 0; k < 40; ++k) xs.push_back(first + (last - first) * unit(rng));
            for (double d : {0.3, 2.0, 50.0, 1e6}) {
                xs.push_back(first - sign * d * step);
                xs.push_back(last + sign * d * step);
            }
            xs.push_back(std::numeric_limits<double>::quiet_NaN());
            xs.push_back(inf);
            xs.push_back(-inf);
            std::vector<double> walk;
            for (double x = first - sign * step, dx = (last - first + 2 * sign * step) / 300; walk.size() < 300;
                 x += dx * (0.5 + unit(rng)))
                walk.push_back(x);
            std::vector<double> ascending = xs, descending = xs, shuffled = xs;
            std::sort(ascending.begin(), ascending.end());
            std::sort(descending.rbegin(), descending.rend());
            std::shuffle(shuffled.begin(), shuffled.end(), rng);
            for (const std::vector<double>* order : {&ascending, &descending, &shuffled, &walk}) {
                Vedur::LinearStrip prepared;
                Vedur::prepareStrip(0, u, o, a, N, apexLow.data(), apexUp.data(), &prepared);
                for (double x : *order) {
                    Vedur::TriangleIndexes want, got;
                    Vedur::GetIndexes(0, u, x, o, a, N, &want, true, apexLow.data(), apexUp.data());
                    kept += Vedur::findStripTriangle(prepared, x, &got);
                    ++visited;
                    ASSERT_TRUE(got.row == want.row && bits(got.u) == bits(want.u) && got.kL == want.kL &&
                                got.kU == want.kU && got.lowerEdge == want.lowerEdge && bits(got.v) == bits(want.v))
                        << "strip " << strip << " N=" << N << " u=" << u << " x=" << x << ": triangle (" << got.kL
                        << ", " << got.kU << ", " << got.lowerEdge << ", v=" << got.v << "), search (" << want.kL
                        << ", " << want.kU << ", " << want.lowerEdge << ", v=" << want.v << ")";
                }
            }
        }
    }
    // Both ways were taken often.
    EXPECT_GT(kept, visited / 5);
    EXPECT_LT(kept, visited * 4 / 5);
}

TEST(LinearEvaluation, ResultsDoNotDependOnTheRowHintAlsoWithEightThreads) {
    Loaded t;
    auto& s = *t.solver;
    std::vector<State> states = innerStates(s, t.f, 60, 21);
    // Outside the inner limits too.
    for (double p : {2e4, 1e5, 1.01e5, 9.9e6, 1e7, 5e7}) states.push_back({p, 1.5e6, true});
    const auto evaluate = [&](const State& x) {
        Vedur::LinearPointValues v{};
        s.Values(x.p, x.h, &v);
        return std::vector<double>{v.T, v.s, v.d, v.cp, v.cv, v.beta, v.kappa, v.w, v.eta, v.lambda};
    };
    std::vector<std::vector<double>> reference;
    for (const State& x : states) reference.push_back(evaluate(x));
    for (int hint : {0, 1, 2, 3, 4, 5, -3, 6, 1000}) {
        for (size_t k = 0; k < states.size(); ++k) {
            s.cachedRow.store(hint);
            EXPECT_EQ(evaluate(states[k]), reference[k]) << "hint " << hint << " state " << k;
        }
    }
    std::vector<int> failures(8, 0);
    std::vector<std::thread> threads;
    for (int n = 0; n < 8; ++n) {
        threads.emplace_back([&, n] {
            std::mt19937 rng(static_cast<unsigned>(n));
            std::vector<size_t> order(states.size());
            for (size_t k = 0; k < order.size(); ++k) order[k] = k;
            for (int round = 0; round < 20; ++round) {
                std::shuffle(order.begin(), order.end(), rng);
                for (size_t k : order)
                    if (evaluate(states[k]) != reference[k]) ++failures[static_cast<size_t>(n)];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int f : failures) EXPECT_EQ(f, 0);
}

// Pressures between the first and the last row are interpolated as they are
// (the outermost strips too: they used to be drawn towards the inner rows,
// which answered with the state of another pressure); beyond them the end
// row's pressure is taken.
TEST(LinearEvaluation, PressureLimitation) {
    Loaded t;
    const auto& s = *t.solver;
    const auto limit = [&](double p) { return Vedur::limitLinearPressure(p, s.pMin, s.pMax); };
    for (double p : {s.pMin, s.pMin * (1 + 1e-9), 0.5 * (s.pMin + s.pInnerLow), s.pInnerLow, 1e6, s.pInnerHigh,
                     0.5 * (s.pInnerHigh + s.pMax), s.pMax})
        EXPECT_EQ(limit(p), p) << p;
    for (double p : {-1e300, -1.0, 0.0, 0.5 * s.pMin}) EXPECT_EQ(limit(p), s.pMin) << p;
    for (double p : {1.5 * s.pMax, 1e300, double(HUGE_VAL), double(NAN)}) EXPECT_EQ(limit(p), s.pMax) << p;
    // The row and weight of a pressure in the outermost strips are its own.
    int i = -1;
    double u = -1;
    const double p = 0.5 * (s.pMin + s.pInnerLow);
    s.getPressureIndex(p, &i, &u);
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(relNear(u, (p - s.pMin) / (s.pInnerLow - s.pMin), 1e-12)) << u;
    // Non-finite inputs give finite numbers, never a crash.
    Vedur::LinearPointValues v{};
    for (double p : {double(NAN), HUGE_VAL, -HUGE_VAL, 0.0, -5.0}) {
        for (double h : {double(NAN), HUGE_VAL, -HUGE_VAL, 1e6}) {
            EXPECT_EQ(s.Values(p, h, &v), 0);
            EXPECT_FALSE(std::isnan(v.T)) << p << " " << h;
        }
    }
}

TEST(LinearEvaluation, NumericDensityDerivativesAreCentralDifferences) {
    Loaded t(LinearFixture(), ",SPH");
    auto& s = *t.solver;
    ASSERT_TRUE(s.numericDensityDerivatives);
    auto r = newRecord(s);
    for (const State& x : innerStates(s, t.f, 50, 9)) {
        const auto& V = (x.right ? t.f.right : t.f.left)[1];
        s.compute1PProperties_phxi(x.p, x.h, nullptr, r.get());
        const double byP = (1 / V(x.p + 1000, x.h) - 1 / V(x.p - 1000, x.h)) / 2000;
        const double byH = (1 / V(x.p, x.h + 1000) - 1 / V(x.p, x.h - 1000)) / 2000;
        EXPECT_TRUE(relNear(r->drhodp_hxi, byP, 1e-6)) << x.p << " " << x.h;
        EXPECT_TRUE(relNear(r->drhodh_pxi, byH, 1e-6)) << x.p << " " << x.h;
    }
}

TEST(LinearEvaluation, ZeroReciprocalHeatCapacityGivesTheLargeMark) {
    LinearFixture f;
    f.left[3] = Plane{0, 0, 0};
    f.right[3] = Plane{0, 0, 0};
    Loaded t(f);
    auto& s = *t.solver;
    auto r = newRecord(s);
    s.compute1PProperties_phxi(1e6, 3e5, nullptr, r.get());
    EXPECT_EQ(r->cp, 1e20);
    s.compute1PProperties_phxi(1e6, 3e6, nullptr, r.get());
    EXPECT_EQ(r->cp, 1e20);
    EXPECT_EQ(s.cp_bubble_pxi(1e6, nullptr, r.get()), 1e20);
    EXPECT_EQ(s.cpc_xi(nullptr, r.get()), HUGE_VAL);
}

TEST(LinearEvaluation, SaturationLookups) {
    Loaded t;
    auto& s = *t.solver;
    const LinearFixture& f = t.f;
    auto r = newRecord(s);
    const double pc = f.rowPressure(f.criticalRow);
    EXPECT_EQ(s.pc_xi(nullptr, r.get()), pc);
    // Bubble and dew values along the column-0 lines, linear in p.
    for (double p : {3e5, 6e5, 1e6, 2e6}) {
        const double hB = f.hBubble(p), hD = f.hDew(p);
        EXPECT_TRUE(relNear(s.h_bubble_pxi(p, nullptr, r.get()), hB, 1e-12));
        EXPECT_TRUE(relNear(s.h_dew_pxi(p, nullptr, r.get()), hD, 1e-12));
        EXPECT_TRUE(relNear(s.T_bubble_pxi(p, nullptr, r.get()), f.left[0](p, hB), 1e-12));
        EXPECT_TRUE(relNear(s.d_dew_pxi(p, nullptr, r.get()), 1 / f.right[1](p, hD), 1e-12));
        EXPECT_TRUE(relNear(s.sigma_bubble_pxi(p, nullptr, r.get()), f.sigma(p), 1e-12));
        s.computeSaturationProperties_pxi(p, nullptr, r.get());
        EXPECT_TRUE(relNear(r->s_bubble, f.left[2](p, hB), 1e-12));
        EXPECT_TRUE(relNear(r->kappa_dew, 1 / f.right[5](p, hD), 1e-12));
        EXPECT_TRUE(relNear(r->eta_l, f.left[7](p, hB), 1e-12));
        EXPECT_TRUE(relNear(r->lambda_v, f.right[8](p, hD), 1e-12));
    }
    // At and above the critical pressure both blocks are the critical state;
    // beyond the table's last pressure there is none.
    s.computeSaturationProperties_pxi(1e9, nullptr, r.get());
    EXPECT_EQ(r->T_bubble, -1);
    EXPECT_EQ(r->h_dew, -1);
    for (double p : {pc, std::min(1.5 * pc, f.pMax), f.pMax}) {
        s.computeSaturationProperties_pxi(p, nullptr, r.get());
        EXPECT_EQ(r->T_bubble, r->T_dew);
        EXPECT_EQ(r->T_bubble, r->Tc);
        EXPECT_EQ(r->d_bubble, r->d_dew);
        EXPECT_EQ(r->h_bubble, r->h_dew);
        EXPECT_EQ(r->s_bubble, r->s_dew);
        EXPECT_EQ(r->cp_bubble, r->cp_dew);
        EXPECT_EQ(r->p_bubble, p);
        EXPECT_EQ(r->p_dew, p);
    }
    // Saturation by temperature between the bubble temperatures of rows 0
    // and 1: linear between the two row pressures.
    const double p0 = f.rowPressure(0), p1 = f.rowPressure(1);
    const double T0 = f.left[0](p0, f.hBubble(p0)), T1 = f.left[0](p1, f.hBubble(p1));
    for (double w : {0.0, 0.25, 0.5, 0.9}) {
        s.computeSaturationProperties_Txi(T0 + w * (T1 - T0), nullptr, r.get());
        EXPECT_TRUE(relNear(r->p_bubble, p0 + w * (p1 - p0), 1e-12)) << w;
        EXPECT_EQ(r->T_bubble, T0 + w * (T1 - T0));
        EXPECT_EQ(r->T_dew, T0 + w * (T1 - T0));
    }
    // Triple point of the solver: pMin and the bubble temperature there.
    EXPECT_EQ(s.pT_n(0, r.get()), f.pMin);
    // (the bubble temperature of the first row itself).
    EXPECT_TRUE(relNear(s.TT_n(0, r.get()), T0, 1e-12));
}

TEST(LinearEvaluation, WithoutTablesEveryInterpolatedFieldIsMinusOne) {
    MessageCapture capture;
    LinearInterpolationSolver s("LOADLINEAR", "INTERPOLATION", "FILENAME=/nonexistent/linear.dat", 1, nullptr);
    EXPECT_FALSE(s.hasTables());
    auto r = newRecord(s);
    r->d = r->T = r->s = 123;
    s.compute1PProperties_phxi(1e6, 1e6, nullptr, r.get());
    for (double v : {r->d, r->T, r->s, r->cp, r->cv, r->beta, r->kappa, r->w, r->eta, r->lambda, r->nu,
                     r->drhodp_hxi, r->drhodh_pxi})
        EXPECT_EQ(v, -1);
    EXPECT_EQ(r->p, 1e6);
    EXPECT_EQ(r->h, 1e6);
    s.compute1PProperties_psxi(1e6, 1000, nullptr, r.get());
    EXPECT_EQ(r->d, -1);
    EXPECT_EQ(s.pc_xi(nullptr, r.get()), 0);
    for (double v : {s.dc_xi(nullptr, r.get()), s.Tc_xi(nullptr, r.get()), s.hc_xi(nullptr, r.get()),
                     s.sigmac_xi(nullptr, r.get()), s.T_bubble_pxi(1e6, nullptr, r.get()),
                     s.h_dew_pxi(1e6, nullptr, r.get()), s.d_bubble_pxi(1e6, nullptr, r.get()),
                     s.eta_dew_pxi(1e6, nullptr, r.get()), s.sigma_dew_pxi(1e6, nullptr, r.get())})
        EXPECT_EQ(v, -1);
    s.computeSaturationProperties_Txi(300, nullptr, r.get());
    EXPECT_EQ(r->T_bubble, 300);
}

}  // namespace test_linear_evaluation
