// The registry of compiled-in spline media and the pointer cubes of their
// records.
#include "realtime/SplineMediumRegistry.h"

#include <cstring>
#include <mutex>

#include "framework/Messages.h"

// Finds a compiled-in spline medium by name and releases the cell cubes of its record. The first
// lookup fills parallel tables of names and constructors; the index of a matching name then
// selects the constructor to call.
Vedur::SplineMediumSlots<SplineMediumConstructor> Vedur_SMI_ConstructorPointers{};
Vedur::SplineMediumSlots<const char*> Vedur_SMI_MediumNames{};
Vedur::SplineMediumCounter Vedur_SMI_MediumNameCounter{0};

void release2DCMatrixPointer(double**** array) { free(array); }

// The generated headers of the compiled-in media, in registration order.
// Their record initialisers leave the cell cubes to the completion function.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include "realtime/CompiledSplineMedia.h"
#pragma GCC diagnostic pop

namespace Vedur {

// Although postfix, it returns the counter itself, already advanced. At capacity the count stays
// put and a warning is printed.
SplineMediumCounter& SplineMediumCounter::operator++(int) {
    if (count < kSplineMediumCapacity)
        ++count;
    else
        twarn_c("Spline medium registry is full (%d media): further compiled-in media are not registered.\n",
               kSplineMediumCapacity);
    return *this;
}

namespace {

void registerCompiledMedia() { VEDUR_SMI_REGISTERMEDIUMS }

// Frees from the inside out, because each level holds the pointers to the next. Null rows are
// skipped, and the nulled pointer makes a repeated call harmless.
void freeCube(double****& cube, int rows, int columns) {
    if (!cube) return;
    for (int i = 0; i < rows; ++i) {
        if (!cube[i]) continue;
        for (int j = 0; j < columns; ++j) free(cube[i][j]);
        free(cube[i]);
    }
    free(cube);
    cube = nullptr;
}

}  // namespace

SplineInterpolConfigStructure* createSplineInterpolConfigStructure(const char* name) {
    static std::once_flag registered;
    // Concurrent first callers wait here until registration is complete, so none scans a
    // half-filled table.
    std::call_once(registered, registerCompiledMedia);
    const int n = Vedur_SMI_MediumNameCounter;
    if (n <= 0 || !name) return nullptr;
    // With duplicate names the lowest index wins.
    for (int i = 0; i < n; ++i)
        if (Vedur_SMI_MediumNames[i] && std::strcmp(Vedur_SMI_MediumNames[i], name) == 0)
            return Vedur_SMI_ConstructorPointers[i] ? Vedur_SMI_ConstructorPointers[i]() : nullptr;
    return nullptr;
}

void removeSplineInterpolConfigStructure(SplineInterpolConfigStructure* r) {
    if (!r) return;
    // The step counts must still match the allocated cubes, as they bound the loops that free
    // them.
    for (double***** cube : {&r->TCMatrix, &r->vCMatrix, &r->sCMatrix, &r->cpinvCMatrix, &r->betainvoffsetCMatrix,
                             &r->kappainvCMatrix, &r->wCMatrix, &r->etaCMatrix, &r->lambdainvCMatrix})
        freeCube(*cube, r->nStepp, r->nSteph);
    // The record itself is not freed here.
    r->_flagInitialized = 0;
}

}  // namespace Vedur
