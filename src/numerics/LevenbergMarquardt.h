// Nonlinear least-squares fitting by the Levenberg-Marquardt method, with
// Gauss-Jordan elimination for the damped normal equations. All vectors and
// matrices are indexed from 1 (v[1..n], m[1..rows][1..cols]); allocate them
// with the allocators of IndexedArrays.h.
//
// A fit is a sequence of calls on the same arrays and the same MrqminContext:
// one start (alamda < 0), which also makes the first trial step, any number
// of trial steps (alamda > 0, the value the previous call left), and one
// finishing call (alamda = 0), after which covar holds the covariance matrix.
// The work arrays of the fit live in the context, so fits with different
// contexts never disturb each other; destroying the context releases them.
#pragma once

namespace Vedur {

// Model of the two-dimensional fit, called once per evaluation for all
// points: writes (*ymod)[1..ndata] and (*dyda)[k][i] = d ymod[i] / d a[k]
// for k = 1..ma. Its result is not used.
typedef int (*MarquardtModel2D)(double* x1, double* x2, int ndata, double* a, int* ia, int* flags, double** ymod,
                                double*** dyda, int ma, int limit);
// Model of the one-dimensional fit, called once per point: writes *ymod and
// dyda[1..ma].
typedef void (*MarquardtModel1D)(double x, double* a, double* ymod, double* dyda, int ma);

class MrqminContext {
public:
    MrqminContext() = default;
    ~MrqminContext();
    MrqminContext(const MrqminContext&) = delete;
    MrqminContext& operator=(const MrqminContext&) = delete;

    // True from a successful start to the finishing call.
    bool inProgress() const { return atry != nullptr; }
    // Releases the work arrays; the fit is no longer in progress.
    void release();

    double* atry = nullptr;    // trial parameters [1..ma]
    double* beta = nullptr;    // gradient half-vector of the fitted parameters [1..ma]
    double* da = nullptr;      // parameter increments [1..ma]
    double** oneda = nullptr;  // right-hand side of the elimination [1..mfit][1..1]
    int ma = 0;
    int mfit = 0;
    double ochisq = 0.0;  // chi-square of the last accepted parameters
};

// One Levenberg-Marquardt iteration of the fit of the parameters whose flag
// ia[k] is 1 to the points whose flag is 1 or at least 1000. After an
// accepted step alamda is multiplied by factorSmall when chi-square fell by
// less than a tenth, else by factorLarge; an unchanged chi-square multiplies
// it by 0.1, a larger one (or not a number) by 10. Returns 0, or -1 when the
// fit failed (work storage could not be allocated, or a step or finishing call
// without a started fit); a failure is reported and ends the fit.
int mrqmin_2D(MrqminContext& fit, double* x1, double* x2, double* y, double* sig, int ndata, double* a,
              double factorLarge, double factorSmall, int* ia, int* flags, int ma, int limit, double** covar,
              double** alpha, double* chisq, MarquardtModel2D model, double* alamda);

// Curvature matrix alpha, gradient half-vector beta and chi-square at a.
void mrqcof_2D(double* x1, double* x2, double* y, double* sig, int ndata, double* a, int* ia, int* flags, int ma,
               int limit, double** alpha, double* beta, double* chisq, MarquardtModel2D model);

// The one-dimensional fit of the parameters whose flag is not 0 to all
// points; the damping starts at 0.001 and is multiplied by 0.1 after an
// accepted step, by 10 otherwise. Result as mrqmin_2D.
int mrqmin(MrqminContext& fit, double* x, double* y, double* sig, int ndata, double* a, int* ia, int ma,
           double** covar, double** alpha, double* chisq, MarquardtModel1D funcs, double* alamda);
void mrqcof(double* x, double* y, double* sig, int ndata, double* a, int* ia, int ma, double** alpha, double* beta,
            double* chisq, MarquardtModel1D funcs);

// Solves a * X = b for the m columns of b[1..n][1..m] by Gauss-Jordan
// elimination with full pivoting; a becomes its inverse, b the solutions.
// A zero pivot is logged and the elimination goes on (non-finite results).
void gaussj(double** a, int n, double** b, int m);

// Spreads the mfit x mfit covariance of the fitted parameters (flag 1) over
// the full ma x ma matrix, with zero rows and columns for fixed parameters.
void covsrt(double** covar, int ma, int* ia, int mfit);

}  // namespace Vedur
