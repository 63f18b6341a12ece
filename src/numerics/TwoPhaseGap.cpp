#include "numerics/TwoPhaseGap.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/Messages.h"
#include "numerics/BicubicGrid.h"
#include "numerics/Spline1D.h"

namespace {

constexpr double natural = 1e30;
// A saturation point is used as a spline point only when it lies below 90 %
// of its interval; closer to the next knot it would crowd that knot.
constexpr double crowdLimit = 0.9;

// Knot c of the column knots, c <= n: the knot beyond the last one continues
// the last spacing.
double columnKnot(const double* x2, int n, int c) { return c < n ? x2[c] : x2[n - 1] + (x2[n - 1] - x2[n - 2]); }

// Width of the column cell that ends at knot k (the first cell for k = 0).
double cellEndingAt(const double* x2, int k) { return k >= 1 ? x2[k] - x2[k - 1] : x2[1] - x2[0]; }

// Interval r of ascending knots with knots[r] < v <= knots[r + 1], or -1.
int intervalBelow(const double* knots, int count, double v) {
    for (int r = 0; r + 1 < count; ++r)
        if (knots[r] < v && v <= knots[r + 1]) return r;
    return -1;
}

// Points for a one-sided spline; each point stands for a grid line (a row
// or a knot index), or for none (-1).
struct PointList {
    std::vector<double> x, y;
    std::vector<int> line;
    void add(double xv, double yv, int index) {
        x.push_back(xv);
        y.push_back(yv);
        line.push_back(index);
    }
    int size() const { return static_cast<int>(x.size()); }
    void replaceFirst(double xv, double yv, int index) {
        x[0] = xv;
        y[0] = yv;
        line[0] = index;
    }
    void truncate(int count) {
        x.resize(static_cast<std::size_t>(count));
        y.resize(static_cast<std::size_t>(count));
        line.resize(static_cast<std::size_t>(count));
    }
};

// A spline through a point list, with its slopes and second derivatives at
// the points. Lists of fewer than two points are not fitted.
class ListSpline {
public:
    bool fit(const PointList& points, double startSlope, double endSlope) {
        if (!take(points)) return false;
        NR_spline_1st_and_2nd(p_.x.data(), p_.y.data(), p_.size(), yp_.data(), y2_.data(), startSlope, endSlope);
        return true;
    }
    // The first piece passes through (xa, ya).
    bool fitThrough(const PointList& points, double xa, double ya, double endSlope) {
        if (!take(points)) return false;
        NR_spline_newBoundary(p_.x.data(), p_.y.data(), p_.size(), yp_.data(), y2_.data(), xa, ya, natural, natural,
                              endSlope);
        return true;
    }
    int size() const { return p_.size(); }
    double slope(int k) const { return yp_[static_cast<std::size_t>(k)]; }
    double second(int k) const { return y2_[static_cast<std::size_t>(k)]; }
    double firstX() const { return p_.x[0]; }
    // Index of the point standing for grid line `index`, or -1.
    int pointOf(int index) const {
        for (int k = 0; k < size(); ++k)
            if (p_.line[static_cast<std::size_t>(k)] == index) return k;
        return -1;
    }
    void evaluate(double xv, double* f, double* fx) const {
        NR_splint_1st(p_.x.data(), p_.y.data(), y2_.data(), p_.size(), xv, f, fx);
    }
    // Slope at the point of grid line `index`, else at position xv.
    double slopeFor(int index, double xv) const {
        const int k = pointOf(index);
        if (k >= 0) return slope(k);
        double f, fx;
        evaluate(xv, &f, &fx);
        return fx;
    }

private:
    bool take(const PointList& points) {
        if (points.size() < 2) return false;
        p_ = points;
        yp_.assign(points.x.size(), 0.0);
        y2_.assign(points.x.size(), 0.0);
        return true;
    }
    PointList p_;
    std::vector<double> yp_, y2_;
};

// Slopes d/dx2 of the spline through knots first..last of a row, written to
// the same knots of `out`; pieces of fewer than two knots are left alone.
void rowPieceSlopes(const double* x2, const double* row, int first, int last, double* out, double startSlope,
                    double endSlope) {
    if (last - first < 1 || first < 0) return;
    Vedur::splineSlopes(x2 + first, row + first, last - first + 1, out + first, startSlope, endSlope);
}

// Slopes d/dx1 of the spline through rows first..last of column j.
void columnPieceSlopes(const double* x1, const double* const* y, int j, int first, int last, double** out,
                       double startSlope, double endSlope) {
    if (last - first < 1 || first < 0) return;
    std::vector<double> values, slopes(static_cast<std::size_t>(last - first + 1));
    for (int r = first; r <= last; ++r) values.push_back(y[r][j]);
    Vedur::splineSlopes(x1 + first, values.data(), last - first + 1, slopes.data(), startSlope, endSlope);
    for (int r = first; r <= last; ++r) out[r][j] = slopes[static_cast<std::size_t>(r - first)];
}

// Cross derivatives: natural splines of d/dx1 along the rows, over the liquid
// and the vapour piece of a row with a gap, over the whole row otherwise.
void crossDerivatives(const double* x2, int m, int n, const double* const* y1, double** y12, const int* iBubble,
                      const int* iDew, const std::vector<char>& rowHasGap) {
    for (int i = 0; i < m; ++i) {
        if (rowHasGap[static_cast<std::size_t>(i)]) {
            rowPieceSlopes(x2, y1[i], 0, std::clamp(iBubble[i], 0, n - 1), y12[i], natural, natural);
            rowPieceSlopes(x2, y1[i], std::clamp(iDew[i], 0, n - 1), n - 1, y12[i], natural, natural);
        } else {
            rowPieceSlopes(x2, y1[i], 0, n - 1, y12[i], natural, natural);
        }
    }
}

// The gap filling of one table: the inputs and the index arrays.
class GapFiller {
public:
    const double *x1, *x2;
    double** y;
    int m, n, kMax;
    const double *hB, *hD, *yB, *yD, *sB, *sD, *pB, *pD, *yBc, *yDc, *sBc, *sDc;
    const int *bubbleRow, *dewRow, *bubble, *dew, *outerBubbleRow, *outerDewRow, *outerBubble, *outerDew;
    double **y1, **y2, **y12;

    void run() {
        const bool topTwoPhase = hB[m - 1] != hD[m - 1];
        for (int i = 0; i < m; ++i) fillRow(i, topTwoPhase);
        // Columns from the left up to the last row's liquid piece, then from
        // the right down to it.
        const int pivot = std::clamp(bubble[m - 1], -1, n - 1);
        for (int j = 0; j <= pivot; ++j) fillColumn(j);
        for (int j = n - 1; j > pivot; --j) fillColumn(j);
        std::vector<char> gap(static_cast<std::size_t>(m));
        for (int i = 0; i < m; ++i) gap[static_cast<std::size_t>(i)] = hB[i] != hD[i];
        crossDerivatives(x2, m, n, y1, y12, bubble, dew, gap);
    }

private:
    int knotIndex(int k) const { return std::clamp(k, 0, n - 1); }
    int rowIndex(int r) const { return std::clamp(r, 0, m - 1); }

    void fillRow(int i, bool topTwoPhase) {
        if (hB[i] == hD[i]) {
            rowPieceSlopes(x2, y[i], 0, n - 1, y2[i], natural, natural);
            return;
        }
        const bool narrow = bubble[i] == dew[i];
        const int outerB = knotIndex(outerBubble[i]), outerD = knotIndex(outerDew[i]);

        // Liquid side: the knots at or below hB (with a two-phase top row
        // only those whose third successor is liquid as well), then the
        // bubble point.
        PointList liquid;
        int below = -1;
        bool cut = false;
        for (int k = 0; k < n; ++k) {
            if (!(x2[k] <= hB[i])) continue;
            below = k;
            if (!topTwoPhase || k + 3 >= n || x2[k + 3] <= hB[i])
                liquid.add(x2[k], y[i][k], k);
            else
                cut = true;
        }
        const bool knotBeyondBubble = below + 1 < n;
        if (below >= 0 && knotBeyondBubble) {
            const double lo = x2[below], hi = x2[below + 1];
            if (cut || (hi - hB[i]) / (hi - lo) < crowdLimit) liquid.add(hB[i], yB[i], -1);
        }
        ListSpline liquidSpline;
        if (liquidSpline.fit(liquid, natural, knotBeyondBubble ? sB[i] : natural)) {
            takeKnotSlopes(liquidSpline, liquid, i);
            const int last = narrow ? outerB : knotIndex(bubble[i]);
            for (int k = outerB; k <= last; ++k) liquidSpline.evaluate(x2[k], &y[i][k], &y2[i][k]);
        }

        // Vapour side: the dew point when it lies strictly inside a cell,
        // then the knots beyond it.
        const int dewCell = intervalBelow(x2, n, hD[i]);
        const bool dewInsideCell = dewCell >= 0 && hD[i] < x2[dewCell + 1];
        PointList vapour;
        if (dewInsideCell && (hD[i] - x2[dewCell]) / (x2[dewCell + 1] - x2[dewCell]) < crowdLimit)
            vapour.add(hD[i], yD[i], -1);
        for (int k = 0; k < n; ++k)
            if (topTwoPhase ? k > outerDew[i] : x2[k] > hD[i]) vapour.add(x2[k], y[i][k], k);
        ListSpline vapourSpline;
        if (vapourSpline.fit(vapour, dewInsideCell ? sD[i] : natural, natural)) {
            takeKnotSlopes(vapourSpline, vapour, i);
            const int first = narrow ? outerD : knotIndex(dew[i]);
            for (int k = first; k <= outerD; ++k) vapourSpline.evaluate(x2[k], &y[i][k], &y2[i][k]);
        }

        // A gap narrower than the pieces: the cubic with the end values and
        // slopes of both sides spans the knots between them.
        if (narrow && outerD - outerB >= 2) {
            PointList ends;
            ends.add(x2[outerB], y[i][outerB], outerB);
            ends.add(x2[outerD], y[i][outerD], outerD);
            ListSpline bridge;
            bridge.fit(ends, y2[i][outerB], y2[i][outerD]);
            for (int k = outerB + 1; k < outerD; ++k) bridge.evaluate(x2[k], &y[i][k], &y2[i][k]);
        }
        if (topTwoPhase) {
            rowPieceSlopes(x2, y[i], 0, knotIndex(bubble[i]), y2[i], natural, natural);
            rowPieceSlopes(x2, y[i], knotIndex(dew[i]), n - 1, y2[i], natural, natural);
        }
    }

    // The spline's slopes at the knots of its list go to y2 of row i.
    void takeKnotSlopes(const ListSpline& spline, const PointList& list, int i) {
        for (int k = 0; k < list.size(); ++k)
            if (list.line[static_cast<std::size_t>(k)] >= 0)
                y2[i][list.line[static_cast<std::size_t>(k)]] = spline.slope(k);
    }

    void fillColumn(int j) {
        fillUpperPiece(j);
        fillLowerPiece(j);
    }

    // Rows at and above the column's upper crossing pB[j].
    void fillUpperPiece(int j) {
        const double p = pB[j];
        const int crossRow = p > 0 ? intervalBelow(x1, m, p) : -1;
        const bool crossingInTable = p > 0 && x1[0] <= p && p <= x1[m - 1];
        PointList list;
        if (crossRow >= 0 && (p - x1[crossRow]) / (x1[crossRow + 1] - x1[crossRow]) < crowdLimit)
            list.add(p, yBc[j], crossRow);
        for (int r = p > 0 ? 0 : std::max(bubbleRow[j], 0); r < m; ++r)
            if (!(p > 0) || x1[r] >= p) list.add(x1[r], y[r][j], r);
        if (list.size() < 2) return;
        const double startSlope = crossingInTable ? sBc[j] : natural;
        const int e = outerBubbleRow[j];
        const int s = rowIndex(std::max(bubbleRow[j], 0));

        if (e >= 0 && e < m && (e > bubbleRow[j] || hB[e] == hD[e]) && j != dew[e]) {
            ListSpline spline;
            spline.fit(list, startSlope, natural);
            for (int r = e + 1; r < m; ++r) y1[r][j] = spline.slopeFor(r, x1[r]);
            double v, slope;
            spline.evaluate(x1[e], &v, &slope);
            y1[e][j] = slope;
            if (std::fabs((v - y[e][j]) / v) > 0.05) {
                twarn_c("Spline generation: at the filled two-phase node p=%g Pa, h=%g J/kg the enthalpy column's "
                        "spline from the rows above missed the node's value by %.3g %%; the column now passes "
                        "through the node. The table is complete (its one-phase states are checked after the "
                        "generation).\n",
                        x1[e], x2[j], 100 * std::fabs((v - y[e][j]) / v));
                list.replaceFirst(x1[e], y[e][j], e);
                spline.fit(list, natural, natural);
                for (int r = e; r < m; ++r) y1[r][j] = spline.slopeFor(r, x1[r]);
            }
            if (crossRow >= 1 && e - s >= 1) columnPieceSlopes(x1, y, j, s, e, y1, natural, y1[e][j]);
            return;
        }

        ListSpline spline;
        bool fitted = false;
        if (p > 0 && e >= 0 && e <= m - 2 && e == bubbleRow[j] && p != x1[e]) {
            const double rp = (p - x1[e]) / (x1[e + 1] - x1[e]);
            const double rh = x2[j] < hB[m - 1] ? (x2[j] - hB[e]) / cellEndingAt(x2, knotIndex(outerBubble[e]))
                                                : (hD[e] - x2[j]) / cellEndingAt(x2, knotIndex(outerDew[e]));
            const bool nextRowWithoutGap = hB[e + 1] == hD[e + 1];
            const bool nearLiquidEdge = j - outerBubble[e] < 2 && x2[j] < hB[m - 1];
            const bool nearVapourEdge = outerDew[e] - j <= 1 && x2[j] > hD[m - 1];
            const bool wideGap = (bubble[e] - outerBubble[e] > 1 && x2[j] < hB[m - 1]) ||
                                 (outerDew[e] - dew[e] > 1 && x2[j] > hD[m - 1]);
            if (rh < rp && (nextRowWithoutGap || nearLiquidEdge || nearVapourEdge)) {
                // The node below the crossing takes the list's first place and
                // the first piece passes through the crossing.
                PointList through = list;
                through.replaceFirst(x1[e], y[e][j], e);
                fitted = spline.fitThrough(through, p, yBc[j], natural);
            } else if (wideGap && (rp < crowdLimit || !nextRowWithoutGap)) {
                // From the node below the crossing, with the crossing's slope.
                // Not when the column crosses in the last tenth below a row
                // without a gap (the critical row): that node lies deep in
                // the filled dome, and a spline through it bends the whole
                // one-phase cell above the crossing (water at 22.8 MPa and
                // 2.05 MJ/kg 0.29 K off); the column then starts at the row
                // with the crossing's slope.
                PointList nodes;
                for (int r = e; r < m; ++r) nodes.add(x1[r], y[r][j], r);
                fitted = spline.fit(nodes, sBc[j], natural);
            }
        }
        if (!fitted) spline.fit(list, startSlope, natural);
        if (spline.size() >= 3 && spline.second(0) * spline.second(2) > 0 && spline.second(0) * spline.second(1) < 0)
            // A wiggle of the column next to the two-phase gap, where the
            // source medium's properties bend sharply; the fit stays.
            tlog_c("Spline generation: the second derivative along p changes sign twice at p=%g and h=%g, next to "
                   "the two-phase region; the spline is kept.\n",
                   x1[rowIndex(e)], x2[j]);
        for (int r = s; r < m; ++r) {
            if (spline.pointOf(r) < 0 && x1[r] < spline.firstX())
                y1[r][j] = 0.0;
            else
                y1[r][j] = spline.slopeFor(r, x1[r]);
        }
    }

    // Rows at and below the column's lower crossing pD[j].
    void fillLowerPiece(int j) {
        const double p = pD[j];
        if (!(p > 0) && dewRow[j] < 0) return;
        PointList list;
        int c = 0;
        double endSlope = natural;
        if (p > 0) {
            for (int r = 0; r < m; ++r)
                if (x1[r] <= p) list.add(x1[r], y[r][j], r);
            const int crossRow = intervalBelow(x1, m, p);
            if (crossRow >= 0 && (p - x1[crossRow]) / (x1[crossRow + 1] - x1[crossRow]) < crowdLimit) {
                c = list.size();
                list.add(p, yDc[j], -1);
                endSlope = sDc[j];
            }
        } else {
            if (m < 2) return;
            list.add(x1[0], y[0][j], 0);
            list.add(x1[1], y[1][j], 1);
            c = 1;
        }
        if (dewRow[j] > c || (!(p > 0) && dewRow[j] >= kMax)) {
            columnPieceSlopes(x1, y, j, 0, rowIndex(dewRow[j]), y1, natural, natural);
            return;
        }

        ListSpline spline;
        bool through = c >= 1 && c <= m - 1 && dewRow[j] == c && yDc[j] != -1 && p > 0;
        if (through) {
            const int b = bubbleRow[j];
            const double rp = (p - x1[c]) / (x1[c - 1] - x1[c]);
            const double rh = (hD[c] - x2[j]) / cellEndingAt(x2, knotIndex(outerDew[c]));
            const bool nextRowWithoutGap = b + 1 >= 0 && b + 1 < m && hB[b + 1] == hD[b + 1];
            through = rp > rh && (nextRowWithoutGap || (b >= 0 && j - dew[b] < 2));
        }
        if (through) {
            // Rows c down to 0, so that the first piece, between row c and
            // row c - 1, passes through the crossing.
            PointList nodes;
            for (int r = c; r >= 0; --r) nodes.add(x1[r], y[r][j], r);
            spline.fitThrough(nodes, p, yDc[j], natural);
            for (int r = 0; r <= c; ++r) y1[r][j] = spline.slopeFor(r, x1[r]);
        } else {
            list.truncate(std::min(c + 1, list.size()));
            if (!spline.fit(list, natural, endSlope)) return;
            for (int r = 0; r < c; ++r) y1[r][j] = spline.slopeFor(r, x1[r]);
        }
        spline.evaluate(x1[c], &y[c][j], &y1[c][j]);
        // Row c changed at column j: its vapour-side gap knots get new slopes.
        if (hB[c] != hD[c] && outerDew[c] > dew[c]) {
            const int last = knotIndex(outerDew[c]);
            rowPieceSlopes(x2, y[c], knotIndex(dew[c]), last, y2[c], natural, last + 1 < n ? y2[c][last + 1] : natural);
        }
    }
};

int* newIndexArray(int size) { return static_cast<int*>(std::calloc(static_cast<std::size_t>(size), sizeof(int))); }

}  // namespace

extern "C" {

void NR_splin2_coefficients_getIndexInformation(const double* x1, const double* x2, int m, int n, int kMax,
                                                const double* hB, const double* hD, const double* pB, const double* pD,
                                                int** iBubbleRow, int** iDewRow, int** iBubble, int** iDew,
                                                int** iOuterBubbleRow, int** iOuterDewRow, int** iOuterBubble,
                                                int** iOuterDew) {
    int** outputs[8] = {iBubbleRow, iDewRow, iBubble, iDew, iOuterBubbleRow, iOuterDewRow, iOuterBubble, iOuterDew};
    const int size = std::max({m, n, 1});
    bool allocated = true;
    for (int** out : outputs) {
        *out = newIndexArray(size);
        allocated = allocated && *out;
    }
    if (!allocated || m < 1 || n < 1) {
        if (!allocated) terr_c("NR_splin2_coefficients_getIndexInformation: no memory for the index arrays.\n");
        for (int** out : outputs) {
            std::free(*out);
            *out = nullptr;
        }
        return;
    }
    // The caller extends the column knots by one spacing (the rules below
    // test the upper edge of the last column).
    assert(n < 2 || std::fabs(x2[n] - columnKnot(x2, n, n)) <= 1e-9 * std::fabs(x2[n - 1] - x2[n - 2]));

    int *BR = *iBubbleRow, *DR = *iDewRow, *B = *iBubble, *D = *iDew;
    int *OBR = *iOuterBubbleRow, *ODR = *iOuterDewRow, *OB = *iOuterBubble, *OD = *iOuterDew;
    for (int j = 0; j < n; ++j) BR[j] = DR[j] = -1;

    // Rows from the top down: a row index assigned repeatedly ends as the
    // lowest qualifying row.
    for (int i = m - 1; i >= 0; --i) {
        for (int j = 0; j + 3 < n; ++j) {
            if (0 < pB[j] && pB[j] < x1[i] && x1[i] < pB[j + 2] && pB[j + 2] > 0) BR[j + 1] = i - 1;
            if (pB[j + 1] <= x1[i]) OBR[j + 1] = i - 1;
            if (i >= 1) {
                if (x2[j] < hB[i]) {
                    B[i - 1] = j + 1;
                    BR[j + 1] = i - 1;
                }
                if (x2[j] < hB[i - 1]) OB[i - 1] = j + 1;
            }
        }
        for (int j = n - 1; j >= 0; --j) {
            if (j == n - 1 || (0 < pB[j + 1] && pB[j + 1] < x1[i])) BR[j] = i - 1;
            if (pB[j] <= x1[i]) OBR[j] = i - 1;
        }
        if (n >= 2 && i > kMax) {
            // Columns from the right: the lowest column whose upper edge
            // lies beyond the dew enthalpy.
            for (int c = n - 1; c >= 1; --c) {
                if (B[i] > c) continue;
                const double v = columnKnot(x2, n, c + 1);
                if (i < m - 1) {
                    const bool beyondNeighbour = (i >= 1 && v > hD[i - 1]) || v > hD[i + 1];
                    if (beyondNeighbour) D[i] = c;
                }
                if (c == n - 1 || v > hD[i]) OD[i] = c;
            }
        }
    }
    // Rows from the bottom up: a row index assigned repeatedly ends as the
    // highest qualifying row.
    for (int i = 0; i < m; ++i) {
        if (i <= kMax && i < m - 1) {
            for (int c = n - 2; c >= 0; --c) {
                if (B[i] > c) continue;
                const double v = x2[c + 1];
                const bool beyondNeighbour = i == 0 ? v > hD[1] : (v > hD[i - 1] || v > hD[i + 1]);
                if (beyondNeighbour) D[i] = c;
                if (v > hD[i]) OD[i] = c;
            }
        }
        if (i >= 1) {
            for (int c = n - 2; c >= 0; --c) {
                if (x1[i - 1] < pD[c + 1]) DR[c] = i;
                if (x1[i - 1] < pD[c]) ODR[c] = i;
                if (pD[c] > 0 && pD[c + 1] <= 0 && DR[c] == -1) DR[c] = m - 1;
            }
        }
    }
    if (m >= 2) {
        D[0] = D[1];
        OB[m - 1] = OB[m - 2];
        OD[m - 1] = OD[m - 2];
        B[m - 1] = B[m - 2];
        D[m - 1] = D[m - 2];
    }
}

void NR_splin2_coefficients_extrapolateMissing(const double* x1, const double* x2, double** y, int m, int n, int kMax,
                                               const double* hB, const double* hD, const double* yB, const double* yD,
                                               const double* sB, const double* sD, const double* /*unusedRow1*/,
                                               const double* /*unusedRow2*/, const double* pB, const double* pD,
                                               const double* yBc, const double* yDc, const double* /*unusedColumn1*/,
                                               const double* /*unusedColumn2*/, const double* sBc, const double* sDc,
                                               int* const* iBubbleRow, int* const* iDewRow, int* const* iBubble,
                                               int* const* iDew, int* const* iOuterBubbleRow, int* const* iOuterDewRow,
                                               int* const* iOuterBubble, int* const* iOuterDew, double** y1,
                                               double** y2, double** y12, int build, CMatrix* G) {
    if (m < 1 || n < 2) {
        if (build == 1) *G = nullptr;
        return;
    }
    GapFiller filler{x1,
                     x2,
                     y,
                     m,
                     n,
                     kMax,
                     hB,
                     hD,
                     yB,
                     yD,
                     sB,
                     sD,
                     pB,
                     pD,
                     yBc,
                     yDc,
                     sBc,
                     sDc,
                     *iBubbleRow,
                     *iDewRow,
                     *iBubble,
                     *iDew,
                     *iOuterBubbleRow,
                     *iOuterDewRow,
                     *iOuterBubble,
                     *iOuterDew,
                     y1,
                     y2,
                     y12};
    filler.run();
    if (build == 1) {
        *G = NR_NewMatrix4D(m, n);
        Vedur::fillPatchRows(x1, x2, *G, 0, m - 1, n, y, y1, y2, y12);
    }
}

void NR_splin2_coefficients(const double* x1, const double* x2, const double* const* y, int m, int n, int kMax,
                            const double* pB, const double* pD, const int* iBubbleRow, const int* iDewRow,
                            const int* iBubble, const int* iDew, double** y1, double** y2, double** y12, int build,
                            CMatrix* G) {
    if (m < 1 || n < 1) return;
    const auto knot = [n](int k) { return std::clamp(k, 0, n - 1); };
    const auto row = [m](int r) { return std::clamp(r, 0, m - 1); };
    std::vector<char> gap(static_cast<std::size_t>(m));
    // Rows: one clamped spline, or one on each side of the gap.
    for (int i = 0; i < m; ++i) {
        gap[static_cast<std::size_t>(i)] = iBubble[i] != iDew[i];
        if (!gap[static_cast<std::size_t>(i)]) {
            rowPieceSlopes(x2, y[i], 0, n - 1, y2[i], y2[i][0], y2[i][n - 1]);
        } else {
            const int b = knot(iBubble[i]), d = knot(iDew[i]);
            rowPieceSlopes(x2, y[i], 0, b, y2[i], y2[i][0], y2[i][b]);
            rowPieceSlopes(x2, y[i], d, n - 1, y2[i], y2[i][d], y2[i][n - 1]);
        }
    }
    // Columns: whole, or an upper and a lower piece; rows between the pieces
    // keep their slopes.
    const int lastLiquidKnot = iBubble[m - 1];
    for (int j = 0; j < n; ++j) {
        const bool crossed = pB[j] >= 0 || pD[j] >= 0;
        const bool whole = (!crossed && ((iBubbleRow[j] < 0 && iDewRow[j] < 0) || iDewRow[j] >= kMax)) ||
                           (crossed && iDewRow[j] >= kMax);
        if (whole) {
            columnPieceSlopes(x1, y, j, 0, m - 1, y1, y1[0][j], y1[m - 1][j]);
            continue;
        }
        const int s = row(j < lastLiquidKnot ? std::max(iBubbleRow[j], 0) : std::max(iBubbleRow[j], kMax));
        columnPieceSlopes(x1, y, j, s, m - 1, y1, y1[s][j], y1[m - 1][j]);
        if (iDewRow[j] > 0) {
            const int e = row(std::min(iDewRow[j], kMax));
            columnPieceSlopes(x1, y, j, 0, e, y1, y1[0][j], y1[e][j]);
        }
    }
    crossDerivatives(x2, m, n, y1, y12, iBubble, iDew, gap);
    if (build == 1) {
        if (!*G) *G = NR_NewMatrix4D(m, n);
        Vedur::fillPatchRows(x1, x2, *G, 0, m - 1, n, y, y1, y2, y12);
    }
}
}
