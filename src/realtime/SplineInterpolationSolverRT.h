// A compiled-in spline medium as a VLE medium of the solver registry:
// INTERPOLATION.LOADSPLINE_C(FILENAME=<registered name>). Every computing
// operation runs the same-named word of the medium's plain function table on
// the record's own cache and then copies the cache into the record, so the
// framework's state setting drives the table's words unchanged.
#pragma once

#include <string>
#include <vector>

#include "framework/FluidSolver.h"
#include "framework/SolverClassTable.h"
#include "realtime/RTSolver.h"
#include "realtime/VLEFluidSolver.h"

namespace Vedur {

// Operations forwarded to the table: X(name, form). Forms: PAIR (a, b, xi,
// record; word gets the table; ONEPHASE and TWOPHASE also set the cache's
// phase), ADD (a, b, xi, record; word without table),
// SAT (x, xi, record), SATVAL (three doubles, xi, record, result), CRIT (xi,
// record), N (n, record; returns), CACHE (record), QUALITY (record).
#define VEDUR_SPLINE_RT_SUFFIXES(X, stem, form) X(stem##_dTxi, form) X(stem##_phxi, form) X(stem##_psxi, form) X(stem##_pTxi, form)
#define VEDUR_SPLINE_RT_FORWARDED(X)                                         \
    VEDUR_SPLINE_RT_SUFFIXES(X, setVLE, PAIR)                                \
    VEDUR_SPLINE_RT_SUFFIXES(X, compute1PProperties, ONEPHASE)               \
    VEDUR_SPLINE_RT_SUFFIXES(X, compute2PProperties, TWOPHASE)               \
    VEDUR_SPLINE_RT_SUFFIXES(X, computeVLEProperties, PAIR)                  \
    VEDUR_SPLINE_RT_SUFFIXES(X, computeVLEAdditionalProperties, ADD)         \
    X(setSaturationProperties_Txi, SAT) X(setSaturationProperties_pxi, SAT) \
    X(setSaturationProperties_dxi, SAT) X(computeSaturationProperties_pxi, SAT) \
    X(computeSaturationProperties_Txi, SAT) X(computeSaturationProperties_dxi, SAT) \
    X(M_i_n, N) X(pT_n, N) X(TT_n, N)                           \
    X(prepareProperties, CACHE) X(computeTransportProperties, CACHE)
// Members of the same pattern that override nothing (the framework calls
// its own versions).
#define VEDUR_SPLINE_RT_OWN(X)                                                          \
    VEDUR_SPLINE_RT_SUFFIXES(X, setState, PAIR)                                         \
    X(computeSaturationValues_hp, SATVAL) X(computeSaturationValues_sp, SATVAL)         \
    X(computeSaturationValues_sT, SATVAL) X(setCriticalPoint_T_xi, CRIT)               \
    X(setCriticalPoint_p_xi, CRIT) X(setCriticalPoint_xi, CRIT) X(computeCriticalPoint_xi, CRIT) \
    VEDUR_SPLINE_RT_SUFFIXES(X, xOnePhase, QUALITY)

class SplineInterpolationSolver_RT : public FluidSolver {
public:
    // Registry test: one component, library exactly "INTERPOLATION", a medium
    // word containing "LOADSPLINE_C". Reports nothing.
    static bool ThisSolverMightBeApplicable(std::vector<std::string>& library, std::vector<std::string>& medium,
                                            std::vector<std::string>& options, int& n, int& ncOut,
                                            std::vector<double>& xi, int& fixedComposition,
                                            const CallbackFunctions* callbacks);
    // Null (after the table's report) when the medium is not compiled in.
    static FluidSolver* construct(const SolverConstruction& request);

    SplineInterpolationSolver_RT(std::string medium, std::string library, std::string options, int nc,
                                 const CallbackFunctions* callbacks);
    ~SplineInterpolationSolver_RT() override;

    RefrigerantProperties* ConstructProperties(int uniqueID, int nc) override;
    void DestroyProperties(RefrigerantProperties* props) override;
    // Copies the record's cache into the record.
    void updateRefrigerantProperties(RefrigerantProperties* props);

#define VEDUR_SPLINE_RT_DECLARE_PAIR(name) void name(double a, double b, const double* xi, RefrigerantProperties* props)
#define VEDUR_SPLINE_RT_DECLARE_ADD(name) VEDUR_SPLINE_RT_DECLARE_PAIR(name)
#define VEDUR_SPLINE_RT_DECLARE_ONEPHASE(name) VEDUR_SPLINE_RT_DECLARE_PAIR(name)
#define VEDUR_SPLINE_RT_DECLARE_TWOPHASE(name) VEDUR_SPLINE_RT_DECLARE_PAIR(name)
#define VEDUR_SPLINE_RT_DECLARE_SAT(name) void name(double x, const double* xi, RefrigerantProperties* props)
#define VEDUR_SPLINE_RT_DECLARE_SATVAL(name) \
    void name(double a, double b, double c, const double* xi, RefrigerantProperties* props, double* result)
#define VEDUR_SPLINE_RT_DECLARE_CRIT(name) void name(const double* xi, RefrigerantProperties* props)
#define VEDUR_SPLINE_RT_DECLARE_N(name) double name(int n, RefrigerantProperties* props)
#define VEDUR_SPLINE_RT_DECLARE_CACHE(name) void name(RefrigerantProperties* props)
#define VEDUR_SPLINE_RT_DECLARE_QUALITY(name) void name(RefrigerantProperties* props)
#define VEDUR_SPLINE_RT_OVERRIDE(name, form) VEDUR_SPLINE_RT_DECLARE_##form(name) override;
#define VEDUR_SPLINE_RT_MEMBER(name, form) VEDUR_SPLINE_RT_DECLARE_##form(name);
    VEDUR_SPLINE_RT_FORWARDED(VEDUR_SPLINE_RT_OVERRIDE)
    VEDUR_SPLINE_RT_OWN(VEDUR_SPLINE_RT_MEMBER)
    // Molar mass of the table.
    double M_xi(const double* xi, RefrigerantProperties* props) override;
#undef VEDUR_SPLINE_RT_OVERRIDE
#undef VEDUR_SPLINE_RT_MEMBER

    VLEFluidSolver* solverTable = nullptr;  // owned

private:
    double triplePressure_ = -1, tripleTemperature_ = -1;
};

}  // namespace Vedur
