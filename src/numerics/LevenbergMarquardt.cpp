/*
 * Fits model parameters to weighted data by damped least squares, one trial step per call of
 * mrqmin or mrqmin_2D. A negative alamda starts a fit, later calls continue it with the updated
 * damping factor, and a zero alamda ends it by turning covar into the covariance matrix. Between
 * calls the context holds the last accepted gradient and chi-square, while the caller keeps alpha,
 * a and alamda. Each step solves the damped equations with gaussj, evaluates the trial through
 * mrqcof or mrqcof_2D, and keeps or drops it.
 */
#include "numerics/LevenbergMarquardt.h"

#include <cmath>
#include <new>
#include <utility>

#include "base/Messages.h"
#include "numerics/IndexedArrays.h"

namespace Vedur {

using namespace nrutil;

MrqminContext::~MrqminContext() { release(); }

// May be called repeatedly: the pointers are set to null afterwards, and the free functions leave
// null alone.
void MrqminContext::release() {
    free_matrix(oneda, 1, mfit, 1, 1);
    free_vector(da, 1, ma);
    free_vector(beta, 1, ma);
    free_vector(atry, 1, ma);
    oneda = nullptr;
    da = beta = atry = nullptr;
    ma = mfit = 0;
}

namespace {

// Work vector released when it goes out of scope.
template <class T>
struct Work {
    T* v;
    long n;
    // Must be the free function that matches the allocator of v, whose range has to start at 1.
    void (*release)(T*, long, long);
    ~Work() { release(v, 1, n); }
};

// Releases its matrix on every exit, including an exception. It must not be copied, since both
// copies would free the same memory.
struct WorkMatrix {
    double** m;
    long rows, cols;
    ~WorkMatrix() { free_matrix(m, 1, rows, 1, cols); }
};

// The verdict on a trial. After a rejection a, alpha and the stored gradient keep their values, so
// the next call retries from the same point with another damping factor.
enum class Outcome { Accepted, Rejected };

// The iteration shared by both fits. fitted tells which parameter flags are
// fitted; evaluate(params, alpha, beta, chisq) computes the curvature matrix,
// gradient and chi-square at params; judge(chisq, ochisq, alamda) updates the
// damping factor and tells whether the trial is accepted.
template <class Fitted, class Evaluate, class Judge>
int marquardtIteration(const char* routine, MrqminContext& fit, double* a, int* ia, int ma, double** covar,
                       double** alpha, double* chisq, double* alamda, double startLambda, Fitted fitted,
                       Evaluate evaluate, Judge judge) {
    // AllocationFailure derives from std::bad_alloc, so one handler covers the buffers here as
    // well as those of gaussj and the evaluation.
    try {
        if (*alamda < 0.0) {
            // Drops the buffers of an earlier fit and resets mfit to zero, from which the loop
            // below counts.
            fit.release();
            fit.ma = ma;
            fit.atry = vector(1, ma);
            fit.beta = vector(1, ma);
            fit.da = vector(1, ma);
            for (int j = 1; j <= ma; ++j)
                if (fitted(ia[j])) ++fit.mfit;
            fit.oneda = matrix(1, fit.mfit, 1, 1);
            *alamda = startLambda;
            evaluate(a, alpha, fit.beta, chisq);
            fit.ochisq = *chisq;
            // Later steps write only the fitted entries of atry, so this copy supplies the held
            // parameters for the whole fit. An accepted step copies them back into a as well.
            for (int j = 1; j <= ma; ++j) fit.atry[j] = a[j];
        } else if (!fit.inProgress()) {
            terrClass_c(routine, "no fit in progress: a fit starts with a negative alamda.\n");
            return -1;
        } else if (ma != fit.ma) {
            terrClass_c(routine, "the fit was started with %d parameters, not %d.\n", fit.ma, ma);
            return -1;
        }

        const int mfit = fit.mfit;
        // The equations are solved on copies, because gaussj overwrites both arguments and a
        // rejected step needs alpha and beta again. Damping shortens the step: with one parameter,
        // alpha = 2 and beta = 4, alamda = 0 gives a step of 2, while alamda = 1000 gives 4 /
        // 2002, about 0.002.
        for (int j = 1; j <= mfit; ++j) {
            for (int k = 1; k <= mfit; ++k) covar[j][k] = alpha[j][k];
            covar[j][j] = alpha[j][j] * (1.0 + *alamda);
            fit.oneda[j][1] = fit.beta[j];
        }
        gaussj(covar, mfit, fit.oneda, 1);
        for (int j = 1; j <= mfit; ++j) fit.da[j] = fit.oneda[j][1];

        // Without damping, covar is now the inverse of alpha at the last accepted point. The step
        // just solved is discarded, so a and chisq stay as they are.
        if (*alamda == 0.0) {
            covsrt(covar, ma, ia, mfit);
            covsrt(alpha, ma, ia, mfit);
            fit.release();
            return 0;
        }

        // j counts the fitted parameters only, since da is packed while atry has an entry for each
        // parameter.
        for (int j = 0, l = 1; l <= ma; ++l)
            if (fitted(ia[l])) fit.atry[l] = a[l] + fit.da[++j];
        // covar and da are reused for the curvature and gradient of the trial; da is free for this
        // because its step has already been added to atry.
        evaluate(fit.atry, covar, fit.da, chisq);

        // judge also changes alamda, which sets the damping of the next call.
        if (judge(*chisq, fit.ochisq, *alamda) == Outcome::Accepted) {
            fit.ochisq = *chisq;
            for (int j = 1; j <= mfit; ++j) {
                for (int k = 1; k <= mfit; ++k) alpha[j][k] = covar[j][k];
                fit.beta[j] = fit.da[j];
            }
            for (int l = 1; l <= ma; ++l) a[l] = fit.atry[l];
        } else {
            *chisq = fit.ochisq;
        }
        return 0;
    } catch (const std::bad_alloc& failure) {
        // The context is emptied, so the fit can't be continued after this and has to be started
        // again.
        fit.release();
        terrClass_c(routine, "%s; the fit is abandoned.\n", failure.what());
        return -1;
    }
}

}  // namespace

int mrqmin_2D(MrqminContext& fit, double* x1, double* x2, double* y, double* sig, int ndata, double* a,
              double factorLarge, double factorSmall, int* ia, int* flags, int ma, int limit, double** covar,
              double** alpha, double* chisq, MarquardtModel2D model, double* alamda) {
    return marquardtIteration(
        "mrqmin_2D", fit, a, ia, ma, covar, alpha, chisq, alamda, 1000.0, [](int flag) { return flag == 1; },
        [&](double* params, double** curvature, double* gradient, double* chi) {
            mrqcof_2D(x1, x2, y, sig, ndata, params, ia, flags, ma, limit, curvature, gradient, chi, model);
        },
        [&](double chi, double old, double& lambda) {
            // A chi-square that is not a number fails both comparisons and ends in the last
            // branch, as an increase.
            if (chi < old) {
                // old is positive here because chi, a sum of weighted squares, is below it. A fall
                // from 100 to 95 is 0.05 and takes factorSmall; a fall to 80 is 0.2 and takes
                // factorLarge.
                const double decrease = (old - chi) / old;
                lambda *= decrease < 0.1 ? factorSmall : factorLarge;
                tlog_c("step was accepted\n");
                return Outcome::Accepted;
            }
            if (chi == old) {
                // The trial is dropped but the damping is reduced, so the next step from the same
                // point is longer.
                lambda *= 0.1;
                tlog_c("step was rejected (residual did not change)\n");
            } else {
                lambda *= 10.0;
                tlog_c("step was rejected (residual increased)\n");
            }
            return Outcome::Rejected;
        });
}

void mrqcof_2D(double* x1, double* x2, double* y, double* sig, int ndata, double* a, int* ia, int* flags, int ma,
               int limit, double** alpha, double* beta, double* chisq, MarquardtModel2D model) {
    // One row per parameter and one column per point, because the model fills in all points in a
    // single call.
    WorkMatrix dyda{matrix(1, ma, 1, ndata), ma, ndata};
    Work<double> ymod{vector(1, ndata), ndata, &free_vector};

    int m = 0;
    for (int j = 1; j <= ma; ++j)
        if (ia[j] <= limit) ++m;
    for (int j = 1; j <= m; ++j) {
        // Only the lower triangle is cleared and summed; the upper one is mirrored from it at the
        // end.
        for (int k = 1; k <= j; ++k) alpha[j][k] = 0.0;
        beta[j] = 0.0;
    }
    *chisq = 0.0;
    model(x1, x2, ndata, a, ia, flags, &ymod.v, &dyda.m, ma, limit);

    for (int i = 1; i <= ndata; ++i) {
        // Points flagged 1 or from 1000 up take part; 0, 2 or 999, for example, add nothing to the
        // sums.
        if (flags[i] != 1 && flags[i] < 1000) continue;
        // sig must not be zero. A value of 0.5 gives the point a weight of 4.
        const double w = 1.0 / (sig[i] * sig[i]);
        const double dy = y[i] - ymod.v[i];
        // l runs over all parameters and j over the packed rows: with ia = 1, 0, 1 the third
        // parameter goes to row 2.
        for (int j = 0, l = 1; l <= ma; ++l) {
            if (ia[l] != 1) continue;
            const double wt = dyda.m[l][i] * w;
            ++j;
            for (int kk = 0, k = 1; k <= l; ++k)
                if (ia[k] == 1) alpha[j][++kk] += wt * dyda.m[k][i];
            beta[j] += dy * wt;
        }
        *chisq += dy * dy * w;
    }
    for (int j = 2; j <= m; ++j)
        for (int k = 1; k < j; ++k) alpha[k][j] = alpha[j][k];
}

int mrqmin(MrqminContext& fit, double* x, double* y, double* sig, int ndata, double* a, int* ia, int ma,
           double** covar, double** alpha, double* chisq, MarquardtModel1D funcs, double* alamda) {
    return marquardtIteration(
        "mrqmin", fit, a, ia, ma, covar, alpha, chisq, alamda, 0.001, [](int flag) { return flag != 0; },
        [&](double* params, double** curvature, double* gradient, double* chi) {
            mrqcof(x, y, sig, ndata, params, ia, ma, curvature, gradient, chi, funcs);
        },
        [](double chi, double old, double& lambda) {
            // An unchanged chi-square counts as a rejection here and raises the damping.
            if (chi < old) {
                lambda *= 0.1;
                return Outcome::Accepted;
            }
            lambda *= 10.0;
            return Outcome::Rejected;
        });
}

void mrqcof(double* x, double* y, double* sig, int ndata, double* a, int* ia, int ma, double** alpha, double* beta,
            double* chisq, MarquardtModel1D funcs) {
    // One derivative vector serves all points, because each point is added to the sums before the
    // next model call.
    Work<double> dyda{vector(1, ma), ma, &free_vector};
    int mfit = 0;
    for (int j = 1; j <= ma; ++j)
        if (ia[j]) ++mfit;
    for (int j = 1; j <= mfit; ++j) {
        for (int k = 1; k <= j; ++k) alpha[j][k] = 0.0;
        beta[j] = 0.0;
    }
    *chisq = 0.0;
    for (int i = 1; i <= ndata; ++i) {
        double ymod = 0.0;
        funcs(x[i], a, &ymod, dyda.v, ma);
        const double w = 1.0 / (sig[i] * sig[i]);
        const double dy = y[i] - ymod;
        for (int j = 0, l = 1; l <= ma; ++l) {
            if (!ia[l]) continue;
            const double wt = dyda.v[l] * w;
            ++j;
            for (int kk = 0, k = 1; k <= l; ++k)
                if (ia[k]) alpha[j][++kk] += wt * dyda.v[k];
            beta[j] += dy * wt;
        }
        *chisq += dy * dy * w;
    }
    for (int j = 2; j <= mfit; ++j)
        for (int k = 1; k < j; ++k) alpha[k][j] = alpha[j][k];
}

// Gauss-Jordan elimination with full pivoting, in place: a becomes its inverse and the m columns
// of b become the solutions.
void gaussj(double** a, int n, double** b, int m) {
    Work<int> indxc{ivector(1, n), n, &free_ivector};
    Work<int> indxr{ivector(1, n), n, &free_ivector};
    Work<int> ipiv{ivector(1, n), n, &free_ivector};
    for (int j = 1; j <= n; ++j) ipiv.v[j] = 0;

    for (int i = 1; i <= n; ++i) {
        // Largest element among the rows and columns not yet pivoted; a later
        // candidate wins a tie. Start from the first candidate, so that a
        // matrix of values that are not numbers still names a pivot.
        int irow = 0, icol = 0;
        double big = 0.0;
        for (int j = 1; j <= n; ++j) {
            if (ipiv.v[j] == 1) continue;
            for (int k = 1; k <= n; ++k) {
                if (ipiv.v[k] != 0) continue;
                if (irow == 0) irow = j, icol = k;
                if (std::fabs(a[j][k]) >= big) {
                    big = std::fabs(a[j][k]);
                    irow = j;
                    icol = k;
                }
            }
        }
        if (irow == 0) return;  // nothing left to pivot (not reached for a square system)
        ++ipiv.v[icol];
        // Moves the pivot onto the diagonal. Only rows are exchanged; the matching column exchange
        // is recorded in indxr and indxc and applied to the inverse at the end.
        if (irow != icol) {
            for (int l = 1; l <= n; ++l) std::swap(a[irow][l], a[icol][l]);
            for (int l = 1; l <= m; ++l) std::swap(b[irow][l], b[icol][l]);
        }
        indxr.v[i] = irow;
        indxc.v[i] = icol;
        if (a[icol][icol] == 0.0) tlog_c("gaussj: Singular Matrix\n");
        const double pivinv = 1.0 / a[icol][icol];
        // Setting the pivot to 1 before scaling builds the inverse in the same storage: for a = 4
        // and b = 8 the row becomes 0.25 and 2.
        a[icol][icol] = 1.0;
        for (int l = 1; l <= n; ++l) a[icol][l] *= pivinv;
        for (int l = 1; l <= m; ++l) b[icol][l] *= pivinv;
        for (int ll = 1; ll <= n; ++ll) {
            if (ll == icol) continue;
            // The factor is saved before its entry is cleared, since that entry then receives a
            // column of the inverse.
            const double dum = a[ll][icol];
            a[ll][icol] = 0.0;
            for (int l = 1; l <= n; ++l) a[ll][l] -= a[icol][l] * dum;
            for (int l = 1; l <= m; ++l) b[ll][l] -= b[icol][l] * dum;
        }
    }
    // The exchanges are undone in reverse order, because later ones were made on top of earlier
    // ones. b needs no such pass.
    for (int l = n; l >= 1; --l) {
        if (indxr.v[l] == indxc.v[l]) continue;
        for (int k = 1; k <= n; ++k) std::swap(a[k][indxr.v[l]], a[k][indxc.v[l]]);
    }
}

// Spreads the packed mfit x mfit block over the full ma x ma matrix, leaving zeros for held
// parameters.
void covsrt(double** covar, int ma, int* ia, int mfit) {
    for (int i = mfit + 1; i <= ma; ++i)
        for (int j = 1; j <= i; ++j) covar[i][j] = covar[j][i] = 0.0;
    int k = mfit;
    // Going downwards keeps packed entries from being overwritten before they move. With ia = 1,
    // 0, 1 and mfit = 2, row and column 2 trade places with the zeros of 3, then 1 stays where it
    // is.
    for (int j = ma; j >= 1; --j) {
        if (ia[j] != 1) continue;
        for (int i = 1; i <= ma; ++i) std::swap(covar[i][k], covar[i][j]);
        for (int i = 1; i <= ma; ++i) std::swap(covar[k][i], covar[j][i]);
        --k;
    }
}

}  // namespace Vedur
