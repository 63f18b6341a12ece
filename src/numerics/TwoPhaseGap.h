// Spline tables over a pressure-like first coordinate x1 (rows) and an
// enthalpy-like second coordinate x2 (columns) whose rows and columns are cut
// by the two-phase dome (all indices from 0).
//
// Inputs shared by the routines (all owned by the caller):
//   x1[0..m-1]  ascending row knots;
//   x2[0..n]    ascending column knots plus one extrapolated knot:
//               x2[n] = x2[n-1] + (x2[n-1] - x2[n-2]) (checked in debug builds);
//   hB, hD[m]   bubble and dew enthalpy of every row (equal at and above the
//               critical pressure);
//   pB, pD[n]   first coordinate where column j meets the upper and the lower
//               end of its gap (the bubble line, or the dew line above the
//               dew-enthalpy peak; the dew line below it); <= 0: not met;
//   kMax        the row at which the dew enthalpy peaks.
//
// Index arrays (int arrays of max(m, n) entries):
//   iBubble[i]         last knot of row i's liquid piece;
//   iDew[i]            first knot of row i's vapour piece;
//   iOuterBubble[i]    first knot at or above hB[i];
//   iOuterDew[i]       last knot (not below iBubble[i]) at or below hD[i];
//   iBubbleRow[j]      row below the first row of column j's upper piece;
//   iDewRow[j]         last row of column j's lower piece (-1: none);
//   iOuterBubbleRow[j] one below the first row at or above pB[j];
//   iOuterDewRow[j]    first row at or above pD[j].
#pragma once

#include "numerics/Bicubic.h"

extern "C" {

// Classifies the grid against the dome. Allocates the eight index arrays
// (released by the caller with free()) and stores them through the eight
// pointers, in this order: iBubbleRow, iDewRow, iBubble, iDew,
// iOuterBubbleRow, iOuterDewRow, iOuterBubble, iOuterDew. What the pointers
// held before is not released.
void NR_splin2_coefficients_getIndexInformation(const double* x1, const double* x2, int m, int n, int kMax,
                                                const double* hB, const double* hD, const double* pB, const double* pD,
                                                int** iBubbleRow, int** iDewRow, int** iBubble, int** iDew,
                                                int** iOuterBubbleRow, int** iOuterDewRow, int** iOuterBubble,
                                                int** iOuterDew);

// Fills the gap nodes of y next to the dome by one-sided spline
// extrapolation from the one-phase nodes and the saturation data (per row:
// values yB, yD and slopes d/dx2 sB, sD at the bubble and dew points; per
// column: values yBc, yDc and slopes d/dx1 sBc, sDc at the crossings;
// yDc[j] = -1 means no value), computes the derivative grids y1 (d/dx1), y2
// (d/dx2) and y12 and, with build = 1, allocates *G (m x n cells) and fills
// every cell i <= m-2, j <= n-2. Nodes deep inside the gap keep what the
// caller stored. The four arrays marked unused are not read. Reports through
// warnings when an extrapolation looks inconsistent and goes on.
void NR_splin2_coefficients_extrapolateMissing(const double* x1, const double* x2, double** y, int m, int n, int kMax,
                                               const double* hB, const double* hD, const double* yB, const double* yD,
                                               const double* sB, const double* sD, const double* unusedRow1,
                                               const double* unusedRow2, const double* pB, const double* pD,
                                               const double* yBc, const double* yDc, const double* unusedColumn1,
                                               const double* unusedColumn2, const double* sBc, const double* sDc,
                                               int* const* iBubbleRow, int* const* iDewRow, int* const* iBubble,
                                               int* const* iDew, int* const* iOuterBubbleRow, int* const* iOuterDewRow,
                                               int* const* iOuterBubble, int* const* iOuterDew, double** y1,
                                               double** y2, double** y12, int build, CMatrix* G);

// Rebuilds the derivative grids of a filled table piecewise, never splining
// across the dome: rows split into the pieces 0..iBubble[i] and
// iDew[i]..n-1, columns into an upper and a lower piece. The entries of y1
// and y2 at the ends of every piece are its end slopes (above 9.9e29: a
// natural end). With build = 1 every cell i <= m-2, j <= n-2 of *G is
// rewritten (a null *G is allocated first).
void NR_splin2_coefficients(const double* x1, const double* x2, const double* const* y, int m, int n, int kMax,
                            const double* pB, const double* pD, const int* iBubbleRow, const int* iDewRow,
                            const int* iBubble, const int* iDew, double** y1, double** y2, double** y12, int build,
                            CMatrix* G);
}
