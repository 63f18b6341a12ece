/* The table record of a spline medium compiled into a program: a generated
 * spline C header initialises one such record (by position, so the member
 * order is binding) and completes its cell cubes on first use with
 * allocCMatrixPointer below. Plain C, for the generated headers and the
 * real-time solvers alike; the package installs it beside libzelmo.h. */
#ifndef ZELMO_SPLINE_INTERPOL_CONFIG_STRUCTURE_H
#define ZELMO_SPLINE_INTERPOL_CONFIG_STRUCTURE_H

#include <stdlib.h>

struct SplineInterpolConfigStructure {
    int kind;             /* data version of the header (5) */
    int _flagInitialized; /* 1 once the cubes are built */
    int nStepp;           /* pressure knots */
    int nSteph;           /* enthalpy knots */
    int iPcrit;           /* the critical pressure is Knotsp[iPcrit + 1] */
    int iHcrit;           /* critical enthalpy knot */
    int nStepSat;         /* saturation samples */

    double betaOffset; /* the beta table holds 1/(beta + betaOffset) */
    double molarMass;  /* kg/mol */
    double pMin, hMin, pMax, hMax;
    double hKnotFirst, hKnotLast, dh;
    double pKnotFirst, pKnotLast;
    double TSatLow;
    double pressureCurveFirst, pressureCurveLast, pressureCurveStep; /* ln p / ln 1.5 */
    double reserved1, reserved2;

    const int* iBubble; /* per pressure row, last liquid-side cell */
    const int* iDew;    /* per pressure row, first vapour-side cell */
    const double* bubbleEnthalpy;
    const double* dewEnthalpy;
    const double* bubblePressure;
    const double* dewPressure;
    const double* Knotsp;
    const double* Knotsh;
    const double* sigmaBubble;
    const double* dewEnthalpy_2;
    const double* bubbleEnthalpy_2;
    const double* KnotspSat;
    const double* KnotsTSat;
    const double* sigmaBubble_2;
    const double* bubblePressure_2;
    const double* dewPressure_2;

    /* Cell cubes [i][j][k]: cell (i, j) is 0 or four pointers, pointer k
     * addressing the coefficients c[k][0..3] of the cell. */
    double**** TCMatrix;
    double**** vCMatrix;
    double**** sCMatrix;
    double**** cpinvCMatrix;
    double**** betainvoffsetCMatrix;
    double**** kappainvCMatrix;
    double**** wCMatrix;
    double**** etaCMatrix;
    double**** lambdainvCMatrix;

    int twoPhaseRegionFix;
    int nSteph2p;
    int sphFundamental;

    /* Glide-fix grid of the real-time solver; a generated header leaves
     * these 0. */
    const double* Knotsh2p;
    double**** qCMatrix2p;
    double**** TFractionCMatrix2p;
    double**** vFractionCMatrix2p;

    /* The critical point of the table as its file holds it: T, p, d, h, s,
     * cp, beta, kappa, lambda, eta. Set by the header's constructor function;
     * null in headers written without it (the medium then takes the values
     * at its critical knot). */
    const double* criticalPoint;
};

/* Pointer cube for the completion functions of the generated headers: rows x
 * columns cells, each an array of depth row pointers, every level allocated
 * on its own and zero-filled; null for a size below 1 or when the first
 * level cannot be had (a row that cannot be had stays null). Cells are
 * released with free(). */
static inline double**** allocCMatrixPointer(int rows, int columns, int depth) {
    double**** m;
    int i, j;
    if (rows <= 0 || columns <= 0 || depth <= 0) return 0;
    m = (double****)calloc((size_t)rows, sizeof(double***));
    if (!m) return 0;
    for (i = 0; i < rows; ++i) {
        m[i] = (double***)calloc((size_t)columns, sizeof(double**));
        if (!m[i]) continue;
        for (j = 0; j < columns; ++j) m[i][j] = (double**)calloc((size_t)depth, sizeof(double*));
    }
    return m;
}

#endif
