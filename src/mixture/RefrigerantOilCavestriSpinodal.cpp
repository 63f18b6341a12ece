// The refrigerant's liquid below its saturation pressure for the solver
// after Cavestri: the residuals on its equation of state, the three ways of
// extending the liquid (mirror, reduction towards the spinodal, isotherm
// scan) and the liquid-spinodal table with the survey that locates it.
#include <algorithm>
#include <cmath>
#include <limits>

#include "mixture/R1234yfSpinodalTable.h"
#include "mixture/RefrigerantOilSolvers.h"
#include "numerics/Spline1D.h"

namespace Vedur {

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
constexpr int kScanSteps = 1999;
constexpr int kTableSteps = 3999;

RefOilProperties* cavestriRecord(RefrigerantProperties* r) { return static_cast<RefOilProperties*>(r); }

}  // namespace

void copyR1234yfSpinodalTable(RefOilProperties* r) {
    const int n = RefOilProperties::kSpinodalPoints;
    r->nSpinodal = n;
    r->spinodalT.assign(R1234yfSpinodalT, R1234yfSpinodalT + n);
    r->spinodalRho.assign(R1234yfSpinodalRho, R1234yfSpinodalRho + n);
    r->spinodalRho2.assign(R1234yfSpinodalRho2, R1234yfSpinodalRho2 + n);
    r->spinodalP.assign(R1234yfSpinodalP, R1234yfSpinodalP + n);
}

// ---------------------------------------------------------------- residuals

double HelmholtzCavestriSolver::ResidualPressure(void* data, double rho) {
    CavestriSolverUserData& u = *static_cast<CavestriSolverUserData*>(data);
    double p = std::numeric_limits<double>::quiet_NaN();
    eos->getState(rho, u.TFixed, &p, &u.hValue, &u.sValue, &u.cpValue, nullptr, nullptr, nullptr, &u.drhodh_p,
                  &u.drhodp_h, nullptr, nullptr, &u.dhdT_rho, &u.dhdrho_T, nullptr, nullptr, &u.dpdT_rho, &u.dpdrho_T);
    return p - u.pTarget;
}

double HelmholtzCavestriSolver::Residual_dp_dd_T(void* data, double rho) {
    CavestriSolverUserData& u = *static_cast<CavestriSolverUserData*>(data);
    double dpdd = std::numeric_limits<double>::quiet_NaN();
    eos->getState(rho, u.TFixed, &u.pTarget, &u.hValue, &u.sValue, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &dpdd);
    return dpdd;
}

// ---------------------------------------------------------------- liquid below saturation

namespace {
// The refrigerant fields of the record from the equation at (rho, T).
void refrigerantFromEquation(const Helmholtz::HelmholtzEquationOfStateVLE& eos, double rho, double T,
                             RefOilProperties* r) {
    r->rho_Ref = rho;
    if (!(rho > 0)) {
        r->h_Ref = r->s_Ref = r->cp_Ref = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    eos.getState(rho, T, nullptr, &r->h_Ref, &r->s_Ref, &r->cp_Ref, nullptr, nullptr, nullptr, &r->drhodh_p_Ref,
                 &r->drhodp_h_Ref, nullptr, nullptr, nullptr, &r->dhdrho_T_Ref, nullptr, nullptr, &r->dpdT_rho_Ref,
                 &r->dpdrho_T_Ref);
}

void refrigerantFromResidual(const CavestriSolverUserData& u, double rho, RefOilProperties* r) {
    r->rho_Ref = rho;
    r->h_Ref = u.hValue;
    r->s_Ref = u.sValue;
    r->cp_Ref = u.cpValue;
    r->drhodp_h_Ref = u.drhodp_h;
    r->drhodh_p_Ref = u.drhodh_p;
    r->dpdrho_T_Ref = u.dpdrho_T;
    r->dhdrho_T_Ref = u.dhdrho_T;
    r->dpdT_rho_Ref = u.dpdT_rho;
}
}  // namespace

void HelmholtzCavestriSolver::extrapolateLiquidProperties_pTxi(double p, double T, const double* xi,
                                                               RefrigerantProperties* rr) {
    RefOilProperties* r = cavestriRecord(rr);
    if (!usable()) return;
    if (p == r->lastExtrapolationP && T == r->lastSpinodalT) return;
    StatePointData bubble, dew;
    saturationAt(T, &bubble, &dew, r);
    const double rhoBubble = bubble.d, pSat = bubble.p, rhoDew = dew.d;
    const double z = xi ? xi[0] : (r->xi.empty() ? 0.0 : r->xi[0]);
    if (!(p < pSat)) {
        // Not below saturation (a bubble point at the critical point): the
        // liquid itself.
        saturatedLiquidState(p, T, r);
        return;
    }

    if (mirrorExtrapolation) {
        // The compressed liquid as far above saturation as p lies below it,
        // its density mirrored at the saturated liquid's.
        double rhoMirror = kUnset;
        rho_pT(T, pSat + (pSat - p), &rhoMirror, r);
        refrigerantFromEquation(*eos, rhoMirror, T, r);
        r->rho_Ref = rhoMirror > 0 ? rhoBubble - (rhoMirror - rhoBubble) : -1;
        return;
    }

    if (spinodalReduction) {
        const char* tag = "extrapolateLiquidProperties_pTxi(with useSpinodalReduction)";
        if (T != r->lastSpinodalT) {
            r->lastSpinodalT = T;
            NR_splint(r->spinodalT.data(), r->spinodalRho.data(), r->spinodalRho2.data(), r->nSpinodal, T,
                      &r->lastSpinodalRho);
            eos->getState(r->lastSpinodalRho, T, &r->lastSpinodalP, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          &r->lastSpinodalPT, &r->lastSpinodalPrho);
        }
        // The pressure reduced so that it approaches the spinodal pressure,
        // never passing it, as p falls.
        const double delta = pSat - r->lastSpinodalP;
        if (!(delta > 0) || !(r->lastSpinodalRho < rhoBubble)) {
            // Within the table's first interval below the critical point the
            // spline may meet the saturated liquid: nothing to reduce.
            saturatedLiquidState(p, T, r);
            return;
        }
        const double pReduced = pSat + delta * (2 / kPi) * std::atan(kHalfPi * (p - pSat) / delta);
        r->lastExtrapolationP = p;
        const double lo = r->lastSpinodalRho;
        double hi = rhoBubble;
        CavestriSolverUserData u(2);
        u.TFixed = T;
        u.pTarget = pReduced;
        // Newton from the extended liquid of the nearer temperature first
        // (between the spinodal and the widest bracket); Brent when it does
        // not settle.
        const int near = std::fabs(r->extendedT[0] - T) <= std::fabs(r->extendedT[1] - T) ? 0 : 1;
        double rho = r->extendedRho[near] > 0 ? r->extendedRho[near] : r->rho_Ref;
        if (densityByNewton(this, &HelmholtzCavestriSolver::ResidualPressure, u, lo, satTable->MaximumDensity, 1e-8,
                            &rho)) {
            // The slot of this temperature, or the older one.
            const int slot = std::fabs(r->extendedT[near] - T) < 1 ? near : r->extendedNext;
            r->extendedT[slot] = T;
            r->extendedRho[slot] = rho;
            r->extendedNext = 1 - slot;
            refrigerantFromResidual(u, rho, r);
            reducedLiquidDerivatives(p, T, bubble, u, r);
            return;
        }
        double fHi = ResidualPressure(&u, hi);
        // Close to the critical point the table's saturated-liquid density
        // may lie below the equation's at p*: widen the bracket upwards.
        for (int k = 0; k < 20 && fHi < 0 && hi < satTable->MaximumDensity; ++k) {
            hi = std::min(satTable->MaximumDensity, hi + 0.001 * (1 << k) * rhoBubble);
            fHi = ResidualPressure(&u, hi);
        }
        double start = (lo + hi) / 2;
        if (r->rho_Ref > std::min(lo, hi) && r->rho_Ref < std::max(lo, hi)) start = r->rho_Ref;
        const double fStart = ResidualPressure(&u, start);
        const double fLo = ResidualPressure(&u, lo);
        rho = start;
        if (brentPressure->zbrentStart(&u, start, fStart, lo, fLo, hi, fHi, &rho) != 0) {
            r->fatalError_Class(tag, "Root finding was unsuccessful! p=%.4f bar & T=%0.4f K \n", p / 1e5, T);
            rho = start;
        } else {
            settleDensity(this, &HelmholtzCavestriSolver::ResidualPressure, u, &rho);
        }
        ResidualPressure(&u, rho);  // the values of the density taken
        refrigerantFromResidual(u, rho, r);
        reducedLiquidDerivatives(p, T, bubble, u, r);
        if (rho < 1e-12) r->fatalError_Class(tag, "rho_Ref < 1e-12! \n");
        return;
    }

    // Walk the isotherm from the saturated liquid towards the vapour until
    // the pressure falls below p or the liquid spinodal is passed.
    const char* tag = "HelmholtzCavestriSolver::extrapolateLiquidProperties_pTxi";
    double rhoLow = std::max(rhoDew, 1e-5);
    if (rhoLow == rhoBubble) rhoLow = 1e-5;
    const double step = (rhoBubble - rhoLow) / kScanSteps;
    double rhoPrev = rhoBubble, pPrev = 0, dpddPrev = 0;
    eos->getState(rhoPrev, T, &pPrev, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &dpddPrev);
    CavestriSolverUserData u(2);
    u.TFixed = T;
    for (int i = 1; i <= kScanSteps; ++i) {
        const double rho = rhoPrev - step;
        double pNow = 0, dpdd = 0;
        eos->getState(rho, T, &pNow, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &dpdd);
        if (dpdd * dpddPrev < 0) {
            // The spinodal lies before p: the state is taken on the critical
            // isotherm, as far from the critical pressure as p lies from the
            // spinodal pressure.
            const double mid = (rho + rhoPrev) / 2;
            const double fMid = Residual_dp_dd_T(&u, mid);
            const double fLo = Residual_dp_dd_T(&u, rho);
            const double fHi = Residual_dp_dd_T(&u, rhoPrev);
            double rhoSpinodal = mid;
            if (brentDpDd->zbrentStart(&u, mid, fMid, rho, fLo, rhoPrev, fHi, &rhoSpinodal) != 0)
                r->fatalError_Class(tag,
                                    "\n The spinodal point couldn't be found! \t\t\t\t\t\t\t\t \n p = %g ; T = %g ; "
                                    "xi[0] = %g",
                                    p, T, z);
            const double pSpinodal = u.pTarget;
            double rhoCritical = kUnset;
            rho_pT(r->Tc_Ref, r->pc + (p - pSpinodal), &rhoCritical, r);
            refrigerantFromEquation(*eos, rhoCritical, r->Tc_Ref, r);
            return;
        }
        if (pNow < p) {
            const double mid = (rho + rhoPrev) / 2;
            u.pTarget = p;
            const double fMid = ResidualPressure(&u, mid);
            const double fLo = ResidualPressure(&u, rho);
            const double fHi = ResidualPressure(&u, rhoPrev);
            double root = mid;
            if (brentPressure->zbrentStart(&u, mid, fMid, rho, fLo, rhoPrev, fHi, &root) != 0) {
                r->fatalError_Class(tag,
                                    "\n Root finding was unsuccessful! \t\t\t\t\t\t\t\t \n p = %g ; T = %g ; xi[0] = %g",
                                    p, T, z);
                root = mid;
            }
            refrigerantFromResidual(u, root, r);
            r->rho_Ref = root;
            return;
        }
        rhoPrev = rho;
        dpddPrev = dpdd;
    }
    // Neither p nor the spinodal on the whole liquid-to-vapour isotherm.
    r->fatalError_Class(tag,
                        "\n The isotherm reached the vapour density without meeting p or the spinodal! \n p = %g ; T "
                        "= %g ; xi[0] = %g",
                        p, T, z);
    refrigerantFromEquation(*eos, rhoPrev, T, r);
}

void HelmholtzCavestriSolver::reducedLiquidDerivatives(double p, double T, const StatePointData& bubble,
                                                       const CavestriSolverUserData& u, RefOilProperties* r) {
    // The extended liquid solves P(rho, T) = p*(p, T): its derivatives at
    // constant p or T include those of p*, which follows the saturation
    // pressure p_s(T) and the spinodal pressure p_sp(T). P's derivatives at
    // the liquid come from the density search's last residual, at the
    // spinodal from its evaluation.
    const double Prho = u.dpdrho_T, PT = u.dpdT_rho, Hrho = u.dhdrho_T, HT = u.dhdT_rho;
    double rhoSp = 0, drhoSpdT = 0;
    NR_splint_1st(r->spinodalT.data(), r->spinodalRho.data(), r->spinodalRho2.data(), r->nSpinodal, T, &rhoSp,
                  &drhoSpdT);
    const double PrhoSp = r->lastSpinodalPrho, PTSp = r->lastSpinodalPT;
    const double ps = bubble.p, dpsdT = bubble.dpdT;
    const double delta = ps - r->lastSpinodalP;
    const double dDelta = dpsdT - (PrhoSp * drhoSpdT + PTSp);
    const double x = kHalfPi * (p - ps) / delta;
    const double dxdT = kHalfPi * (-dpsdT * delta - (p - ps) * dDelta) / (delta * delta);
    const double dpStar_dp = 1 / (1 + x * x);
    const double dpStar_dT = dpsdT + dDelta * (2 / kPi) * std::atan(x) + delta * (2 / kPi) * dxdT / (1 + x * x);
    const double rho_p = dpStar_dp / Prho;
    const double rho_T = (dpStar_dT - PT) / Prho;
    const double h_p = Hrho * rho_p;
    const double h_T = HT + Hrho * rho_T;
    r->dpdrho_T_Ref = 1 / rho_p;
    r->dpdT_rho_Ref = -rho_T / rho_p;
    r->dhdrho_T_Ref = h_p / rho_p;
    r->drhodh_p_Ref = rho_T / h_T;
    r->drhodp_h_Ref = rho_p - rho_T * h_p / h_T;
}

// ---------------------------------------------------------------- spinodal table

namespace {
// First sign change of (dp/drho)_T walking `steps` equal steps from rhoStart
// to rhoEnd; the bracket in *a (lower density) and *b, the step index
// in *index; false when there is none.
template <class Solver>
bool firstSpinodalBracket(Solver& s, double T, double rhoStart, double rhoEnd, int steps, double* a, double* b,
                          int* index) {
    CavestriSolverUserData u(2);
    u.TFixed = T;
    const double step = (rhoStart - rhoEnd) / steps;
    double prev = s.Residual_dp_dd_T(&u, rhoStart);
    for (int k = 1; k <= steps; ++k) {
        const double rho = rhoStart - k * step;
        const double now = s.Residual_dp_dd_T(&u, rho);
        if (now * prev < 0) {
            *a = rho;
            *b = rho + step;
            *index = k;
            return true;
        }
        prev = now;
    }
    return false;
}

template <class Solver>
int countSpinodalSignChanges(Solver& s, double T, double rhoStart, double rhoEnd, int points) {
    CavestriSolverUserData u(2);
    u.TFixed = T;
    const double step = (rhoStart - rhoEnd) / (points - 1);
    double prev = s.Residual_dp_dd_T(&u, rhoStart);
    int count = 0;
    for (int k = 1; k < points; ++k) {
        const double now = s.Residual_dp_dd_T(&u, rhoStart - k * step);
        if (now * prev < 0) ++count;
        prev = now;
    }
    return count;
}

// Spinodal density and pressure within [a, b] from the midpoint; false when
// the search fails.
template <class Solver>
bool spinodalIn(Solver& s, double T, double a, double b, double* rho, double* p) {
    CavestriSolverUserData u(2);
    u.TFixed = T;
    const double mid = (a + b) / 2;
    const double fMid = s.Residual_dp_dd_T(&u, mid);
    const double fa = s.Residual_dp_dd_T(&u, a);
    const double fb = s.Residual_dp_dd_T(&u, b);
    double root = mid;
    if (s.brentDpDd->zbrentStart(&u, mid, fMid, a, fa, b, fb, &root) != 0) return false;
    *rho = root;
    *p = u.pTarget;
    return true;
}

void linearGrid(std::vector<double>& grid, double from, double to) {
    const size_t n = grid.size();
    for (size_t i = 0; i < n; ++i) grid[i] = from - static_cast<double>(i) * (from - to) / static_cast<double>(n - 1);
}
}  // namespace

void HelmholtzCavestriSolver::spinodalSplinePreparation(RefrigerantProperties* rr) {
    RefOilProperties* r = cavestriRecord(rr);
    if (!usable()) return;
    const int n = std::min<int>(r->nSpinodal, static_cast<int>(r->spinodalT.size()));
    if (n < 2) return;
    const double Tc = r->Tc, Tmin = kLowestTemperature;
    std::vector<double> grid(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        grid[static_cast<size_t>(i)] =
            Tc - (std::sin((2.0 * i / (n - 1) - 1) * kPi / 2) + 1) * (Tc - Tmin) / 2;
    r->spinodalT[0] = Tc;
    r->spinodalP[0] = r->pc;
    r->spinodalRho[0] = r->dc;
    const double rhoCritical = satTable->CriticalPointDensity;
    for (int i = 1; i < n; ++i) {
        const double T = grid[static_cast<size_t>(i)];
        StatePointData bubble, dew;
        satTable->SetSaturationProperties_T(T, &bubble, &dew, r);
        double a = 0, b = 0, rho = 0, p = 0;
        int k = 0;
        if (!firstSpinodalBracket(*this, T, bubble.d, rhoCritical, kTableSteps, &a, &b, &k)) continue;
        if (!spinodalIn(*this, T, a, b, &rho, &p)) continue;
        const size_t row = static_cast<size_t>(i);
        r->spinodalT[row] = T;
        r->spinodalRho[row] = rho;
        r->spinodalP[row] = p;
    }
    NR_spline(r->spinodalT.data(), r->spinodalRho.data(), n, 1e30, 1e30, r->spinodalRho2.data());
}

void HelmholtzCavestriSolver::spinodalCaclulation(RefrigerantProperties* rr) {
    RefOilProperties* r = cavestriRecord(rr);
    if (!usable()) return;
    const int n = std::min<int>(r->nSpinodal, static_cast<int>(r->spinodalT.size()));
    if (n < 3) return;
    const double Tc = r->Tc, Tmin = kLowestTemperature;
    const double rhoCritical = satTable->CriticalPointDensity;
    auto bubbleDensity = [&](double T) {
        StatePointData bubble, dew;
        satTable->SetSaturationProperties_T(T, &bubble, &dew, r);
        return bubble.d;
    };
    std::vector<double> grid(static_cast<size_t>(n));
    linearGrid(grid, Tc - 0.01, Tmin + 0.01);

    // Where the spinodal appears: the temperature below which an isotherm
    // shows one more sign change of (dp/drho)_T, narrowed to 1e-5 K.
    double countChange = Tc - 0.01;
    auto countAt = [&](double T) { return countSpinodalSignChanges(*this, T, bubbleDensity(T), rhoCritical, 1000); };
    int previous = countAt(grid[0]);
    for (size_t i = 1; i < grid.size();) {
        const int count = countAt(grid[i]);
        if (count > previous) {
            countChange = grid[i - 1];
            r->TSpinodalCountChange = countChange;
            if (grid[i - 1] - grid[i] > 1e-5) {
                linearGrid(grid, grid[i - 1], grid[i]);
                previous = countAt(grid[0]);
                i = 1;
                continue;
            }
            break;
        }
        previous = count;
        ++i;
    }
    linearGrid(grid, countChange, Tmin + 0.01);

    // Spinodal points; where the spinodal pressure first turns negative the
    // grid is narrowed once to end there.
    int m = 4000;
    bool narrowed = false;
    for (size_t i = 0; i < grid.size(); ++i) {
        const double T = grid[i];
        double a = 0, b = 0, rho = 0, p = 0;
        int k = 0;
        if (!firstSpinodalBracket(*this, T, bubbleDensity(T), rhoCritical, m - 1, &a, &b, &k)) continue;
        if (!spinodalIn(*this, T, a, b, &rho, &p)) continue;
        r->spinodalT[i] = T;
        r->spinodalRho[i] = rho;
        r->spinodalP[i] = p;
        if (p < 0 && !narrowed && i > 0) {
            narrowed = true;
            r->TSpinodalNegativePressure = T;
            linearGrid(grid, grid[0], T);
            m = std::max(k, 2);
            i = 0;  // continues with the second point
        }
    }

    // Quadratic least squares of the spinodal density over the temperature.
    double sT[5] = {0, 0, 0, 0, 0}, sR[3] = {0, 0, 0};
    double mean = 0;
    for (int i = 0; i < n; ++i) {
        const double T = r->spinodalT[static_cast<size_t>(i)], rho = r->spinodalRho[static_cast<size_t>(i)];
        double Tk = 1;
        for (int k = 0; k < 5; ++k, Tk *= T) {
            sT[k] += Tk;
            if (k < 3) sR[k] += Tk * rho;
        }
        mean += rho;
    }
    mean /= n;
    double A[3][4];
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) A[row][col] = sT[row + col];
        A[row][3] = sR[row];
    }
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 3; ++row)
            if (std::fabs(A[row][col]) > std::fabs(A[pivot][col])) pivot = row;
        for (int k = 0; k < 4; ++k) std::swap(A[col][k], A[pivot][k]);
        for (int row = col + 1; row < 3; ++row) {
            const double f = A[row][col] / A[col][col];
            for (int k = col; k < 4; ++k) A[row][k] -= f * A[col][k];
        }
    }
    double c[3];
    for (int row = 2; row >= 0; --row) {
        double sum = A[row][3];
        for (int k = row + 1; k < 3; ++k) sum -= A[row][k] * c[k];
        c[row] = sum / A[row][row];
    }
    r->spinodalFit.assign(c, c + 3);
    double explained = 0, total = 0;
    for (int i = 0; i < n; ++i) {
        const double T = r->spinodalT[static_cast<size_t>(i)], rho = r->spinodalRho[static_cast<size_t>(i)];
        const double fitted = c[0] + c[1] * T + c[2] * T * T;
        explained += (fitted - mean) * (fitted - mean);
        total += (rho - mean) * (rho - mean);
    }
    r->spinodalFitR2 = explained / total;
}

}  // namespace Vedur
