/* Exported numeric functions: root finders and derived transport properties. */
#ifndef ZELMO_NUMERICS_H
#define ZELMO_NUMERICS_H

#ifdef __cplusplus
extern "C" {
#endif

/* ---- One-variable root finders ---- */

/* Brent's method on [x1, x2] for function(data, parameter, x) = target. */
typedef double (*VedurZbrentFunction)(void* data, double parameter, double x);
/* Residual of zbrent_p: writes the value at x to *value; *second is scratch. */
typedef void (*VedurZbrentPFunction)(double* value, double* second, void* data, double x,
                                     double parameter);
/* Residual of zbrentStart: note the order (x, parameter). */
typedef double (*VedurZbrentStartFunction)(void* data, double x, double parameter);

/* Each returns the root, or 0.0 after a message when no root was found. */
double zbrent(VedurZbrentFunction function, void* data, double parameter, double target, double x1,
              double x2, double tol);
double zbrent_p(VedurZbrentPFunction function, void* data, double parameter, double target,
                double x1, double x2, double tol);
/* fStart, fa and fb are residuals, that is values with target subtracted. */
double zbrentStart(VedurZbrentStartFunction function, void* data, double parameter, double target,
                   double xStart, double fStart, double a, double fa, double b, double fb,
                   double tol);

/* A word of the caller's inside a solver record: a number or a pointer. */
typedef union VedurSolverWord {
    double value;
    void* pointer;
} VedurSolverWord;

/* Record of the safeguarded Newton search GetRoot. The caller fills every
   field it uses before each call; GetRoot narrows upper and lower in place. */
typedef struct InternalSolver InternalSolver;
struct InternalSolver {
    double tolF;                   /* absolute residual tolerance */
    double tolX;                   /* absolute bracket-width tolerance */
    double xStart;                 /* first guess */
    VedurSolverWord parameters[8]; /* inputs of the residual; never read by GetRoot */
    double upper;                  /* upper bound */
    double lower;                  /* lower bound */
    VedurSolverWord extra[2];      /* further words of the caller's */
    double (*residual)(double x, InternalSolver* record);
    double (*derivative)(double x, InternalSolver* record);
};

/* New zero-filled record with xStart set, or NULL when out of memory. */
InternalSolver* constructInternalSolver(double xStart);
void destructInternalSolver(InternalSolver* record);
/* Last iterate of the search; NaN when the residual there is not a number
   or the record is incomplete. */
double GetRoot(InternalSolver* record);

/* Derived transport properties: eta/d and eta*cp/lambda; -1 with a message
   for an input that is not a positive finite number (d or lambda of 0
   included). */
double kinematicViscosity(double eta, double d);
double prandtl(double eta, double cp, double lambda);

#ifdef __cplusplus
}
#endif

#endif
