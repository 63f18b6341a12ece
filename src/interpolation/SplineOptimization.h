// Least-squares refinement of one spline property surface against the
// source medium of the tables (OPTIMIZE_ options): the working state of a
// fit, the solver whose fit runs on this thread and the model callback that
// the Levenberg-Marquardt minimiser calls.
//
// A fit treats selected knot values and knot derivatives of a surface as
// free parameters (each with a level tag: 1 knot value, 2 d/dp, 3 d/dh and
// the mixed derivative at the grid corners, 4 the mixed derivative at the
// knots where a row meets the dome) and moves them until the bicubic surface
// matches the source at check points placed inside the cells. All arrays of
// the state are indexed from 1; element 0 holds nothing.
#pragma once

#include <vector>

#include "numerics/Bicubic.h"
#include "numerics/PropertyPreconditioning.h"

namespace Vedur {

class SplineInterpolationSolver;

// Property function of the source medium on an external object.
typedef double (*SplineSourceFunction)(double p, double h, const double* xi, void* object);

// Check-point types: ordinary (counted in chi-square), near the dome or a
// boundary (ordinary once the iteration starts), derived temperature of the
// entropy form (never counted), derived reciprocals of the entropy form, and
// the bases of the sign-change points (liquid side 1000 + k, vapour side
// 2000 + k).
enum SplineCheckpointType {
    kCheckpointOrdinary = 1,
    kCheckpointBoundary = 4,
    kCheckpointDerivedTemperature = 5,
    kCheckpointDerivedReciprocal = 6,
    kCheckpointSignChangeLiquid = 1000,
    kCheckpointSignChangeVapour = 2000,
};

// Kind of a free parameter: the grid its entry lies in.
enum SplineParameterKind { kParameterY = 0, kParameterY_x1 = 1, kParameterY_x2 = 2, kParameterY_x1x2 = 3 };

struct SplineFitState {
    // The surface of the running fit: knot values, derivative grids (d/dp,
    // d/dh, mixed) and coefficient table, all nStepp x nSteph.
    double** fitY = nullptr;
    double** fitY_x1 = nullptr;
    double** fitY_x2 = nullptr;
    double** fitY_x1x2 = nullptr;
    CMatrix* fitCMatrix = nullptr;
    SplineSourceFunction fitPropertyFunction = nullptr;
    PredefinedPropertyPreconditioning fitPropertyType = PRECONDITIONING_TEMPERATURE;

    // Settings (options of the medium name).
    bool useNormalSplines = false, noSigFix = false, normalize = false, superDenseCheckpoints = false;
    int regionExtension = 0, extrapolationMode = 1;
    double lambdaReduction1 = 0.5, lambdaReduction2 = 0.1;
    int iterMin = 10, iterMax1 = 18, iterMax2 = 28, startIter = 2, endIter = 2;
    double twoPhaseWeight = 1, sigmaFixFactor = 10000;
    double pCheckMin = 0, pCheckMax = 0, hCheckMin = 0, hCheckMax = 0;
    double pFitMin = 0, pFitMax = 0, hFitMin = 0, hFitMax = 0;

    // Check points.
    int checkpointCapacity = 40000;
    int nCheckpoints = 0;
    std::vector<double> checkpoint_p, checkpoint_h, checkpoint_value, checkpoint_target, checkpoint_sigma;
    std::vector<double> ones;
    // Divisor of the model values: the reference values with NORMALIZE, else ones.
    const double* checkpoint_norm = nullptr;
    std::vector<int> checkpoint_type;
    // The property an ordinary point compares (the entropy form places five
    // properties per position).
    std::vector<PredefinedPropertyPreconditioning> checkpoint_kind;

    // Free parameters.
    int parameterCapacity = 9999;
    int nParameters = 0;
    std::vector<double*> parameterPointers;
    std::vector<int> tags;
    std::vector<int> parameterKind, parameterRow, parameterColumn;

    // Course of the fit.
    bool invalidValueMet = false;     // the placement repaired a value the source failed to supply
    bool checkpointCapacityReported = false, parameterCapacityReported = false;
    bool aborted = false;             // the residual met a parameter that is not a number
    int stages = 0;                   // levels run
    std::vector<int> stepsPerLevel;   // minimiser steps of every level run
    std::vector<double> startAlamda;  // damping after the first step of every level
    std::vector<double> chiSquares;   // chi-square after every minimiser step, all levels

    // Number of parameters of a kind.
    int parameterCount(SplineParameterKind kind) const;
};

// Step of the central difference of a parameter whose entry is `entry`, in
// a fit of nParameters parameters: an absolute step for a knot value of the
// entropy table, else a relative one, at least 1e-10 in magnitude (1e-10
// for an entry of 0).
double splineFitParameterStep(double entry, int nParameters, bool entropyKnotValue);

// The solver whose fit runs on the calling thread (null between fits).
extern thread_local SplineInterpolationSolver* sSolver;

// Model callback of the minimiser: forwards to the residual function of sSolver.
int myCResidualFunction(double* x1, double* x2, int nData, double* a, int* tag, int* pointTypes, double** model,
                        double*** dModel, int nParam, int level);

}  // namespace Vedur
