// The fast path of a linear table medium: records that keep the row of
// their last pressure, the tables packed per node (all nine tables and cv of
// a node side by side), the saturation edges packed per row and the strips'
// triangulations tabulated, all made once when tables are installed. The
// numbers are those of the tables themselves (Values, the getters).
#include <algorithm>
#include <cmath>
#include <new>

#include "interpolation/LinearInterpolationSolver.h"
#include "interpolation/PackedCells.h"
#include "interpolation/TableMediumShared.h"
#include "numerics/DoublePair.h"

namespace Vedur {

// Evaluates single-phase and saturation states by linear interpolation between table nodes.
// packNodes builds the arrays once the tables are in place and gives them a new generation number;
// dropPackedNodes empties them and sets the number to zero. An evaluation takes its row from
// pressureRow, which reuses the one kept in the record while pressure and generation stay the
// same. packedTriangle then picks a side and a triangle, whose three nodes its callers blend. A
// record may receive a few fields at first, with a flag marking the others as deferred. Those kept
// values require records of type LinearTableRecord.
RefrigerantProperties* LinearInterpolationSolver::ConstructProperties(int uniqueID, int ncRecord) {
    if (ncRecord < 0 || ncRecord > kMaxComponents) return FluidSolver::ConstructProperties(uniqueID, ncRecord);
    return new LinearTableRecord(uniqueID, this, ncRecord);
}

void LinearInterpolationSolver::DestroyProperties(RefrigerantProperties* props) {
    delete static_cast<LinearTableRecord*>(props);
}

// Generation 0 stands for "nothing packed", and packedSaturationRow refuses on it. Swapping with
// an empty temporary gives the memory back, which clear() would not promise.
void LinearInterpolationSolver::dropPackedNodes() {
    packedGeneration_ = 0;
    rowBuckets_ = KnotBuckets();
    saturationBuckets_ = KnotBuckets();
    for (int side = 0; side < 2; ++side) {
        std::vector<double>().swap(packedNodes_[side]);
        std::vector<int>().swap(packedApexes_[side]);
    }
    std::vector<double>().swap(packedEdges_);
}

// Starts from the dropped state and fills local vectors, so an early return or a failed allocation
// leaves generation 0 and no half-built arrays.
void LinearInterpolationSolver::packNodes() {
    dropPackedNodes();
    // A triangle needs two neighbouring columns and two neighbouring rows, hence the minimum of
    // two each way. The enthalpy origins are indexed by row below and must match rowCount.
    if (!hasTables() || rowCount < 2 || pressureSteps + 1 != rowCount || leftColumnCount < 2 || rightColumnCount < 2 ||
        leftEnthalpyOrigin.size() != static_cast<size_t>(rowCount) ||
        rightEnthalpyOrigin.size() != static_cast<size_t>(rowCount))
        return;
    for (const LinearTablePair& pair : linearTablePairs)
        if (!(this->*pair.left) || !(this->*pair.right)) return;
    const size_t rows = static_cast<size_t>(rowCount);
    try {
        std::vector<double> nodes[2];
        std::vector<int> apexes[2];
        for (int side = 0; side < 2; ++side) {
            const bool right = side == 1;
            const int N = right ? rightColumnCount : leftColumnCount;
            const size_t columns = static_cast<size_t>(N);
            // Row-major layout: node (r, c) begins at (r * columns + c) * kLinearNodeValues, so
            // one pointer reaches all values of a node.
            nodes[side].assign(rows * columns * kLinearNodeValues, 0.0);
            const auto table = [&](int k) { return linearTable(*this, k, right); };
            double** T = table(0);
            double** V = table(1);
            double** CpInv = table(3);
            double** BetaInv = table(4);
            double** KappaInv = table(5);
            for (size_t r = 0; r < rows; ++r)
                for (size_t c = 0; c < columns; ++c) {
                    double* node = nodes[side].data() + (r * columns + c) * kLinearNodeValues;
                    for (int k = 0; k < kLinearTableCount; ++k) node[k] = table(k)[r][c];
                    // cv as Values computes it at each node of a triangle.
                    const double beta = 1 / BetaInv[r][c];
                    // This is cp - beta^2 * T / (kappa * d), with cp, beta and kappa recovered
                    // from their stored reciprocals and d from the volume in table 1. It takes the
                    // slot after the nine tables, index 9.
                    node[kLinearTableCount] =
                        1 / CpInv[r][c] - beta * beta * T[r][c] / ((1 / KappaInv[r][c]) / V[r][c]);
                }
            const std::vector<double>& origin = right ? rightEnthalpyOrigin : leftEnthalpyOrigin;
            const std::vector<double>& step = right ? rightEnthalpyStep : leftEnthalpyStep;
            if (step.size() != rows) return;
            // Strip i lies between rows i and i + 1, so there are rows - 1 strips. Each holds two
            // lists of one entry per column: with 5 columns, strip 3 has its first list at 30 and
            // its second at 35.
            apexes[side].assign((rows - 1) * 2 * columns, 0);
            for (size_t i = 0; i + 1 < rows; ++i) {
                int* low = apexes[side].data() + i * 2 * columns;
                stripApexes(origin.data(), step.data(), N, static_cast<int>(i), low, low + columns);
            }
        }
        std::vector<double> edges(rows * kLinearEdgeValues, 0.0);
        for (size_t r = 0; r < rows; ++r) {
            double* e = edges.data() + r * kLinearEdgeValues;
            for (int k = 0; k < kLinearTableCount; ++k) {
                // Column 0 is the saturation end of a row on either side. A packed row holds the
                // nine left values in slots 0 to 8, the nine right values in 9 to 17, then the
                // left and right enthalpy origins in 18 and 19.
                e[k] = (this->*linearTablePairs[k].left).get()[r][0];
                e[kLinearTableCount + k] = (this->*linearTablePairs[k].right).get()[r][0];
            }
            e[2 * kLinearTableCount] = leftEnthalpyOrigin[r];
            e[2 * kLinearTableCount + 1] = rightEnthalpyOrigin[r];
        }
        for (int side = 0; side < 2; ++side) {
            packedNodes_[side].swap(nodes[side]);
            packedApexes_[side].swap(apexes[side]);
        }
        packedEdges_.swap(edges);
        if (pressureSteps >= 2 && rowPressure.size() >= static_cast<size_t>(pressureSteps) + 1)
            rowBuckets_.build(rowPressure.data(), pressureSteps + 1, true);
        saturationBuckets_.build(saturationPressure.data(), static_cast<int>(saturationPressure.size()), true);
    } catch (const std::bad_alloc&) {
        // The tables serve the evaluation alone.
        dropPackedNodes();
        return;
    }
    // Set last, when all arrays are complete. The new number makes pressureRow discard rows that
    // records kept from earlier arrays.
    packedGeneration_ = nextPackedGeneration();
}

// Gives the row index below p and the weight towards the next row, searching only when the
// record's kept row does not apply.
void LinearInterpolationSolver::pressureRow(RefrigerantProperties* props, double p, int* i, double* u) const {
    LinearPressureRow& kept = static_cast<LinearTableRecord*>(props)->kept;
    // Written as a negated equality so that a NaN pressure never matches the kept one and is
    // searched again.
    if (kept.generation != packedGeneration_ || !(kept.pressure == p)) {
        getPressureIndex(p, &kept.row, &kept.weight);
        kept.generation = packedGeneration_;
        kept.pressure = p;
        // The middle enthalpy and both strips were derived from the old row and weight. Resetting
        // the counts also keeps node pointers into replaced arrays from being reused.
        kept.middleKnown = false;
        kept.stripSearches[0] = kept.stripSearches[1] = 0;
    }
    *i = kept.row;
    *u = kept.weight;
}

// (In line in both of its callers: the deferred state's step is short.)
inline __attribute__((always_inline)) const double* const* LinearInterpolationSolver::packedTriangle(
    RefrigerantProperties* r, double p, double h, TriangleIndexes* t) const {
    // NaN and the infinities become large finite numbers, so the comparisons and differences that
    // follow stay defined. A NaN enthalpy ends up on the right side.
    if (std::isnan(h) || h == HUGE_VAL) h = 1e200;
    if (h == -HUGE_VAL) h = -1e200;
    int i = 0;
    double u = 0;
    pressureRow(r, p, &i, &u);
    LinearPressureRow& kept = static_cast<LinearTableRecord*>(r)->kept;
    if (!kept.middleKnown) {
        const double* hR = rightEnthalpyOrigin.data();
        const double* hL = leftEnthalpyOrigin.data();
        // Midpoint between the two saturation enthalpies interpolated to this pressure. With hL
        // 200 and 220, hR 400 and 390 and u = 0.5, they are 210 and 395 and the middle is 302.5.
        // An h equal to it goes to the left side.
        kept.middleEnthalpy = 0.5 * ((hR[i] + (hR[i + 1] - hR[i]) * u) + (hL[i] + (hL[i + 1] - hL[i]) * u));
        kept.middleKnown = true;
    }
    const int side = h > kept.middleEnthalpy ? 1 : 0;
    const int N = side ? rightColumnCount : leftColumnCount;
    const size_t columns = static_cast<size_t>(N);
    // The first state of a side at this pressure searches its triangle
    // alone; the second prepares the strip for the states that follow,
    // which find the strip's last triangle (and its nodes) kept.
    int& searches = kept.stripSearches[side];
    const double** triangle = kept.triangleNodes[side];
    bool same = false;
    // The count goes 0, 1, 2 and stays at 2, since only the other branch raises it.
    if (searches == 2) {
        same = findStripTriangle(kept.strips[side], h, t);
    } else {
        const double* origin = (side ? rightEnthalpyOrigin : leftEnthalpyOrigin).data();
        const double* step = (side ? rightEnthalpyStep : leftEnthalpyStep).data();
        const int* apexes = packedApexes_[side].data() + static_cast<size_t>(i) * 2 * columns;
        if (searches == 0) {
            GetIndexes(i, u, h, origin, step, N, t, true, apexes, apexes + columns);
        } else {
            prepareStrip(i, u, origin, step, N, apexes, apexes + columns, &kept.strips[side]);
            // The result is ignored on purpose: the kept node pointers still come from the first
            // search, not from this strip, so they must be set again below.
            findStripTriangle(kept.strips[side], h, t);
        }
        ++searches;
    }
    if (!same) {
        // The triangle's base node, its neighbour in the base's row and the
        // apex in the other row.
        const int baseRow = t->lowerEdge ? i : i + 1, baseColumn = t->lowerEdge ? t->kL : t->kU;
        // kL counts columns in row i and kU in row i + 1. With i = 4, kL = 7, kU = 6 and lowerEdge
        // set, the base nodes are (4, 7) and (4, 8) and the apex is (5, 6); without it the base is
        // (5, 6) and (5, 7) and the apex (4, 7).
        const int apexRow = t->lowerEdge ? i + 1 : i, apexColumn = t->lowerEdge ? t->kU : t->kL;
        const double* nodes = packedNodes_[side].data();
        const auto node = [&](int row, int column) {
            return nodes + (static_cast<size_t>(row) * columns + static_cast<size_t>(column)) * kLinearNodeValues;
        };
        triangle[0] = node(baseRow, baseColumn);
        triangle[1] = node(baseRow, baseColumn + 1);
        triangle[2] = node(apexRow, apexColumn);
    }
    return triangle;
}

// Takes one of four ways: a refused state gets only p and h here, a continued or a non-deferrable
// state is computed whole, and otherwise the leading fields are filled and the rest deferred.
void LinearInterpolationSolver::compute1PProperties_phxi(double p, double h, const double*, RefrigerantProperties* r) {
    if (hasTables() && refusedStateBeyondTable(r, p, h, tableBounds(), "LinearInterpolationSolver::compute1PProperties_phxi")) {
        r->p = p;
        r->h = h;
        return;
    }
    if (r->deactivateTwoPhaseRegion) {
        computeWholeState(p, continuedEnthalpy(*this, p, h, r), r);
        // The evaluation ran at the continued enthalpy; the record has to show the one the caller
        // asked for.
        r->h = h;
        return;
    }
    if (!(r->stateFieldsMayDefer && !numericDensityDerivatives && hasPackedNodes())) {
        computeWholeState(p, h, r);
        return;
    }
    // T, d and s alone, by the operations of packedTriangleValues: the
    // others when read (computeDeferredStateFields).
    r->p = p;
    r->h = h;
    TriangleIndexes t;
    const double* const* triangle = packedTriangle(r, p, h, &t);
    const double* b = triangle[0];
    const double* n = triangle[1];
    const double* a = triangle[2];
    // w is the distance from the base row towards the apex, while u is measured from row i. For u
    // = 0.25 it is 0.25 with the base in row i and 0.75 with the base in row i + 1.
    const double v = t.v, w = t.lowerEdge ? t.u : 1 - t.u;
    r->T = b[0] + (n[0] - b[0]) * v + (a[0] - b[0]) * w;
    r->s = b[2] + (n[2] - b[2]) * v + (a[2] - b[2]) * w;
    // Slot 1 holds specific volume, so the volume is interpolated and then inverted. Halfway
    // between 0.02 and 0.04 this gives 1 / 0.03, about 33.3, and not 37.5, the mean of the
    // densities 50 and 25.
    r->d = 1 / (b[1] + (n[1] - b[1]) * v + (a[1] - b[1]) * w);
    r->q = xOnePhase_phxi(r);  // above the critical pressure by this state's T
    auto* record = static_cast<LinearTableRecord*>(r);
    record->deferredPressure = p;
    record->deferredEnthalpy = h;
    r->stateFieldsDeferred = true;
}

void LinearInterpolationSolver::packedValues(RefrigerantProperties* r, double p, double h, LinearPointValues* o) const {
    TriangleIndexes t;
    const double* const* triangle = packedTriangle(r, p, h, &t);
    const double w = t.lowerEdge ? t.u : 1 - t.u;
    double x[kLinearNodeValues];
    packedTriangleValues(triangle[0], triangle[1], triangle[2], t.v, w, kLinearNodeValues, x);
    // The reciprocals two at a time.
    const DoublePair one = {1.0, 1.0};
    const DoublePair dcp = one / DoublePair{x[1], x[3]};
    const DoublePair betaKappa = one / DoublePair{x[4], x[5]};
    o->T = x[0];
    o->s = x[2];
    o->d = dcp[0];
    // Slot 3 is the reciprocal of cp. A value that is tiny, zero or negative would give a huge,
    // infinite or negative cp, so 1e20 is reported instead.
    o->cp = x[3] < 1e-20 ? 1e20 : dcp[1];
    o->beta = betaKappa[0];
    o->kappa = betaKappa[1];
    o->w = x[6];
    // The floor keeps viscosity and conductivity positive. With the constant as first argument,
    // std::max also returns it when the table value is NaN.
    o->eta = std::max(1e-20, x[7]);
    o->lambda = std::max(1e-20, x[8]);
    o->cv = x[9];
}

// The pressure tests are worded so that a NaN p is refused. On false, i and u are left untouched
// and the caller must find the saturation state another way.
bool LinearInterpolationSolver::packedSaturationRow(double p, RefrigerantProperties* r, int* i, double* u) const {
    if (packedGeneration_ == 0 || !(r->pc > p) || !(p < pCrit) || !(p >= rowPressure.front() && p <= pMax))
        return false;
    pressureRow(r, p, i, u);
    return true;
}

// Fills in T, d and s for a record whose saturation states packedSaturation deferred, at the
// pressure left in p_bubble. The deferred flag stays set, because the remaining saturation fields
// are still not filled.
bool LinearInterpolationSolver::computeSaturatedLeadingValues(RefrigerantProperties* r) {
    if (!r->saturatedStatesDeferred) return true;  // the record holds them
    int i = 0;
    double u = 0;
    if (!packedSaturationRow(r->p_bubble, r, &i, &u)) return false;
    // T, v and s of both sides (the same operations per value as for the
    // whole row).
    const double* low = packedEdges_.data() + static_cast<size_t>(i) * kLinearEdgeValues;
    const double* high = low + kLinearEdgeValues;
    double left[3], right[3];
    packedRowValues(low, high, u, 3, left);
    packedRowValues(low + kLinearTableCount, high + kLinearTableCount, u, 3, right);
    const DoublePair d = DoublePair{1.0, 1.0} / DoublePair{left[1], right[1]};
    r->T_bubble = left[0];
    r->d_bubble = d[0];
    r->s_bubble = left[2];
    r->T_dew = right[0];
    r->d_dew = d[1];
    r->s_dew = right[2];
    return true;
}

// Writes both saturation states at p, or with defer only the pressures and enthalpies. False means
// that nothing was written to the saturation fields.
bool LinearInterpolationSolver::packedSaturation(double p, RefrigerantProperties* r, bool defer) const {
    int i = 0;
    double u = 0;
    if (!packedSaturationRow(p, r, &i, &u)) return false;
    double e[kLinearEdgeValues];
    if (defer) {
        // The two enthalpies alone (the same operations as in the whole row).
        constexpr size_t h = 2 * kLinearTableCount;
        // The two enthalpies sit side by side at the end of the row, so two values from slot 18
        // are enough.
        packedRowValues(packedEdges_.data() + static_cast<size_t>(i) * kLinearEdgeValues + h,
                        packedEdges_.data() + static_cast<size_t>(i + 1) * kLinearEdgeValues + h, u, 2, e + h);
        r->p_bubble = r->p_dew = p;
        r->h_bubble = e[h];
        r->h_dew = e[h + 1];
        lineEnthalpies(p, &r->h_bubble, &r->h_dew);
        r->saturatedStatesDeferred = true;
        return true;
    }
    packedRowValues(packedEdges_.data() + static_cast<size_t>(i) * kLinearEdgeValues,
                    packedEdges_.data() + static_cast<size_t>(i + 1) * kLinearEdgeValues, u, kLinearEdgeValues, e);
    // The transforms of the getters.
    const double* left = e;
    const double* right = e + kLinearTableCount;
    // The reciprocals of both sides, two at a time.
    const DoublePair one = {1.0, 1.0};
    // In these pairs element 0 belongs to the left, bubble side and element 1 to the right, dew
    // side.
    const DoublePair d = one / DoublePair{left[1], right[1]};
    const DoublePair cp = one / DoublePair{left[3], right[3]};
    const DoublePair beta = one / DoublePair{left[4], right[4]};
    const DoublePair kappa = one / DoublePair{left[5], right[5]};
    r->p_bubble = r->p_dew = p;
    r->d_bubble = d[0];
    r->h_bubble = e[2 * kLinearTableCount];
    r->T_bubble = left[0];
    r->s_bubble = left[2];
    r->cp_bubble = left[3] < 1e-20 ? 1e20 : cp[0];
    r->beta_bubble = beta[0];
    r->kappa_bubble = kappa[0];
    r->eta_l = std::max(1e-20, left[7]);
    r->lambda_l = std::max(1e-20, left[8]);
    r->w_bubble = left[6];
    r->T_dew = right[0];
    r->d_dew = d[1];
    r->h_dew = e[2 * kLinearTableCount + 1];
    // Must come after both enthalpies are stored, since it works on them in place. The deferred
    // branch makes the same call, so both branches give the same enthalpies.
    lineEnthalpies(p, &r->h_bubble, &r->h_dew);
    r->s_dew = right[2];
    r->cp_dew = right[3] < 1e-20 ? 1e20 : cp[1];
    r->beta_dew = beta[1];
    r->kappa_dew = kappa[1];
    r->eta_v = std::max(1e-20, right[7]);
    r->lambda_v = std::max(1e-20, right[8]);
    r->w_dew = right[6];
    return true;
}

}  // namespace Vedur
