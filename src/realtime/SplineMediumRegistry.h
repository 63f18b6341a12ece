// Registry of the spline media compiled into the library. A generated spline
// header (the C-source export of the spline tables) defines one static table
// record, its completion function createSICS_<name> and a registration
// function chained through the macro VEDUR_SMI_REGISTERMEDIUMS; the headers
// listed in realtime/CompiledSplineMedia.h are compiled into the registry
// source and registered once, before the first lookup.
//
// The three registry globals keep the names the generated headers use. They
// are bounded: a registration beyond the capacity is dropped with a message.
#pragma once

#include <cstdlib>

#include "interpolation/SplineInterpolConfigStructure.h"

typedef struct SplineInterpolConfigStructure* (*SplineMediumConstructor)(void);

namespace Vedur {

constexpr int kSplineMediumCapacity = 100;

// Slots of the registry; a write at a full registry lands in a spare slot
// that is never read.
template <typename T>
struct SplineMediumSlots {
    T slots[kSplineMediumCapacity];
    T spare;
    T& operator[](int i) { return i >= 0 && i < kSplineMediumCapacity ? slots[i] : spare; }
};

// Number of registered media; counting stops at the capacity with a message.
struct SplineMediumCounter {
    int count;
    operator int() const { return count; }
    SplineMediumCounter& operator++(int);
};

}  // namespace Vedur

extern Vedur::SplineMediumSlots<SplineMediumConstructor> Vedur_SMI_ConstructorPointers;
extern Vedur::SplineMediumSlots<const char*> Vedur_SMI_MediumNames;
extern Vedur::SplineMediumCounter Vedur_SMI_MediumNameCounter;

// (allocCMatrixPointer, which the completion functions call, comes with the
// record's header.)
// Frees the top-level array of a cube only.
void release2DCMatrixPointer(double**** array);

#ifndef VEDUR_SMI_REGISTERMEDIUMS
#define VEDUR_SMI_REGISTERMEDIUMS
#endif

namespace Vedur {

// The record of a registered medium (completed on its first lookup), or null.
SplineInterpolConfigStructure* createSplineInterpolConfigStructure(const char* name);
// Releases the nine cell cubes of a record and marks it incomplete, so that
// the next lookup completes it again.
void removeSplineInterpolConfigStructure(SplineInterpolConfigStructure* record);

}  // namespace Vedur
