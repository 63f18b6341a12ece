/* The table record of a spline medium compiled into a program: a generated
 * spline C header initialises one such record (by position, so the member
 * order is binding) and completes its cell cubes on first use. Plain C, for
 * the generated headers and the real-time solvers alike. */
#ifndef ZELMO_SPLINE_INTERPOL_CONFIG_STRUCTURE_H
#define ZELMO_SPLINE_INTERPOL_CONFIG_STRUCTURE_H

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
};

#endif
