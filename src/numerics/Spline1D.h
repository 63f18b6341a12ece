// Interpolating cubic splines through tabulated points (arrays indexed from 0).
//
// Knots x[0..n-1] are strictly monotonic; the spline's state is the array of
// second derivatives y2 at the knots. An end slope above 9.9e29 selects a
// natural end (second derivative 0 there); callers pass 1e30 for that. Any
// other value is the first derivative prescribed at that end.
//
// The evaluators extrapolate with the end interval's cubic outside the knot
// range. With a single knot the spline is the constant y[0]; with no knots the
// constructors write nothing and the evaluators give NaN.
#pragma once

extern "C" {

// Second derivatives y2[0..n-1] of the spline through (x[i], y[i]).
void NR_spline(const double x[], const double y[], int n, double yp1, double ypn, double y2[]);
// Also the first derivatives yp[0..n-1] at the knots.
void NR_spline_1st_and_2nd(const double x[], const double y[], int n, double yp[], double y2[], double yp1,
                           double ypn);
// Spline whose first and second derivatives drop by c and e when knot k is
// crossed upwards. ypU and ypL receive the first derivatives on the upper and
// lower side of every knot; on return y2[k] holds the upper-side value.
void NR_spline_1st_and_2nd_withStep(const double x[], const double y[], int n, int k, double ypU[], double ypL[],
                                    double yp1, double ypn, double c, double e, double y2[]);
// Spline whose first piece passes through (xa, ya) when xa < 1e30; otherwise
// with y2[0] = y2first when y2first < 9.9e29; otherwise with the usual start
// condition from yp1.
void NR_spline_newBoundary(const double x[], const double y[], int n, double yp[], double y2[], double xa,
                           double ya, double yp1, double y2first, double ypn);
// Spline marched forward from slope yp0 and second derivative y2first at x[0].
void NR_spline_forward(const double x[], const double y[], int n, double yp[], double y2[], double yp0,
                       double y2first);

// Value at xv; the interval is found by bisection (ascending or descending knots).
void NR_splint(const double x[], const double y[], const double y2[], int n, double xv, double* f);
// Value and first derivative at xv (ascending or descending knots).
void NR_splint_1st(const double x[], const double y[], const double y2[], int n, double xv, double* f, double* fx);
// Value, first and second derivative at xv (ascending knots only).
void NR_splint_1st_and_2nd(const double x[], const double y[], const double y2[], int n, double xv, double* f,
                           double* fx, double* fxx);
// Interval k ([x[k], x[k+1]]) holding xv by bisection (ascending or
// descending knots, n >= 2); the end interval outside the knots.
int NR_interval(const double x[], int n, double xv);
// Value from interval k ([x[k], x[k+1]]), no search.
void NR_splint_index(const double x[], const double y[], const double y2[], int k, double xv, double* f);
// Value and first derivative from interval k ([x[k], x[k+1]]), no search.
void NR_splint_index_1st(const double x[], const double y[], const double y2[], int k, double xv, double* f,
                         double* fx);
// Value, first and second derivative from interval k, no search.
void NR_splint_index_1st_and_2nd(const double x[], const double y[], const double y2[], int k, double xv,
                                 double* f, double* fx, double* fxx);
// The same for two splines on the same knots at one point (one interval
// position for both): y with y2 into f (fx, fxx), z with z2 into g (gx, gxx).
void NR_splint_index_pair(const double x[], const double y[], const double y2[], const double z[], const double z2[],
                          int k, double xv, double* f, double* g);
void NR_splint_index_1st_and_2nd_pair(const double x[], const double y[], const double y2[], const double z[],
                                      const double z2[], int k, double xv, double* f, double* fx, double* fxx,
                                      double* g, double* gx, double* gxx);
// Value and first derivative on a grid of unit spacing whose knot i lies at i - 1.
void NR_splint_equi(const double x[], const double y[], const double y2[], int n, double xv, double* f,
                    double* fx);
}
