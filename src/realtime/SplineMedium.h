// A spline table compiled into the library as a medium of the plain
// real-time function table: the table's constructor and destructor, its
// cache words and the property words that evaluate the compiled-in record
// (nine bicubic surfaces over (p, h) stored preconditioned, cubic splines of
// the saturation curves, an optional glide-fix grid).
#pragma once

#include <atomic>
#include <string>

#include "realtime/SplineMediumRegistry.h"
#include "realtime/VLEFluidSolver.h"

namespace Vedur {

// A new table for the compiled-in medium named by "FILENAME=" in the option
// text, or null after the report "Medium name is not valid.\n".
VLEFluidSolver* SplineInterpolation_InterfaceConstructor(int nc, const char* text, const CallbackFunctions* callbacks);
void SplineInterpolation_InterfaceDestructor(VLEFluidSolver* table);
// The medium name that the constructor looks up in an option text.
std::string splineMediumNameOf(const char* text);

// Cache words.
VLEFluidCache* VLEFluid_SplineInterpolation_constructProperties(int nc, const char* mediumName, VLEFluidSolver* table);
void VLEFluid_SplineInterpolation_preareProperties(VLEFluidCache* cache, VLEFluidSolver* table);
void VLEFluid_SplineInterpolation_destroyProperties(VLEFluidCache* cache);

// Property words.
#define VEDUR_SPLINE_MEDIUM_PAIR_WORDS(stem)                                                                      \
    void VLEFluid_SplineInterpolation_##stem##_dTxi(double, double, const double*, VLEFluidCache*, VLEFluidSolver*); \
    void VLEFluid_SplineInterpolation_##stem##_phxi(double, double, const double*, VLEFluidCache*, VLEFluidSolver*); \
    void VLEFluid_SplineInterpolation_##stem##_psxi(double, double, const double*, VLEFluidCache*, VLEFluidSolver*); \
    void VLEFluid_SplineInterpolation_##stem##_pTxi(double, double, const double*, VLEFluidCache*, VLEFluidSolver*);
VEDUR_SPLINE_MEDIUM_PAIR_WORDS(compute1PProperties)
VEDUR_SPLINE_MEDIUM_PAIR_WORDS(compute2PProperties)
#undef VEDUR_SPLINE_MEDIUM_PAIR_WORDS
void VLEFluid_SplineInterpolation_computeVLEAdditionalProperties(double, double, const double*, VLEFluidCache*);
void VLEFluid_SplineInterpolation_computeSaturationProperties_pxi(double p, const double* xi, VLEFluidCache* cache,
                                                                  VLEFluidSolver* table);
void VLEFluid_SplineInterpolation_computeSaturationProperties_Txi(double T, const double* xi, VLEFluidCache* cache,
                                                                  VLEFluidSolver* table);
void VLEFluid_SplineInterpolation_computeTransportProperties(VLEFluidCache* cache, VLEFluidSolver* table);

// Searches and the evaluation of the one-phase surfaces.
// Row of the pressure knots holding p (p limited as the file-based spline
// media limit it and written back; the row is the hint on entry).
void VLEFluid_SplineInterpolation_getPressureIndex(double* p, int* row, const SplineInterpolConfigStructure* r);
// Interval of the saturation samples holding p (p clamped below and written
// back; the index is the hint on entry).
void VLEFluid_SplineInterpolation_getSatPressureIndex(double* p, int* index, const VLEFluidCache* cache,
                                                      const SplineInterpolConfigStructure* r);
// One-phase values at (p, h) in the cell found from the hints row and col
// (both written back). Nothing is written without a temperature surface.
void VLEFluid_SplineInterpolation_Values(double p, double h, double* T, double* s, double* d, double* cp,
                                         double* beta, double* kappa, double* w, double* eta, double* lambda,
                                         double* drhodp_hxi, double* drhodh_pxi, int* row, int* col,
                                         const SplineInterpolConfigStructure* r);

// Number of interval searches that could not use their hint (for tests of
// the hints; counts all threads).
extern std::atomic<long> splineMediumBisections;

}  // namespace Vedur
