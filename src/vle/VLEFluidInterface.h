// Common steps of the exported VLE-fluid functions: the name-based bracket
// (registry request, VLE lock, enter and leave hooks) and the object bracket.
#pragma once

#include <mutex>
#include <utility>

#include "framework/Export.h"
#include "framework/FluidSolver.h"
#include "framework/SolverMap.h"

namespace Vedur {

// Flags of the name-based members with state inputs, and of those whose only
// inputs are the composition or a component index.
constexpr int kNameBasedFlags = 7;
constexpr int kCompositionFlags = 1;

// Composition handed to the registry by members that take none: 1, 2, 3, ...
// with an entry for every component a request may name.
const double* constantComposition();

// True when the caller's composition can be used with the record; reports
// and returns false when a multi-component record gets no composition.
bool compositionGiven(const double* xi, const RefrigerantProperties* record, const char* functionName);

// Runs op(solver, record) on the solver's default record of the medium,
// under the VLE lock, bracketed by the enter and leave hooks. 0 for a null
// name, -1 when no solver can be made.
template <class Op>
double onDefaultRecord(const char* functionName, const char* mediumName, int flags, const double* xi, int nc,
                       Op&& op) {
    if (!mediumName) return 0.0;
    return guardedCall(functionName, -1.0, [&]() -> double {
        int ncOut = 0;
        SolverRef ref = SolverMap::getFluidSolver(mediumName, flags, xi, nc, ncOut, nullptr);
        if (!ref) return -1.0;
        std::lock_guard<LibraryMutex> guard(lock_vle);
        return guardedCall(functionName, -1.0, [&]() -> double {
            ref.applyFlags();
            FluidSolver* solver = ref.get();
            RefrigerantProperties* record = solver->defaultProperties;
            if (!record) return -1.0;
            SolverCallScope scope(solver);
            return op(solver, record);
        });
    });
}

// Runs prepare(record), then op(solver, record) bracketed by the hooks, on an
// external object; -1 for a null object, a missing composition or an object
// without a solver. prepare turns on the switches a call needs before the
// solver sees the record.
template <class Prepare, class Op>
double onObject(const char* functionName, void* object, const double* xi, bool needsComposition,
                Prepare&& prepare, Op&& op) {
    if (!object) return -1.0;
    RefrigerantProperties* record = static_cast<RefrigerantProperties*>(object);
    if (needsComposition && !compositionGiven(xi, record, functionName)) return -1.0;
    FluidSolver* solver = record->vleFluidSolver();
    if (!solver) return -1.0;
    return guardedCall(functionName, -1.0, [&]() -> double {
        prepare(record);
        SolverCallScope scope(solver);
        return op(solver, record);
    });
}

// Runs op(solver, record) on an external object, bracketed by the hooks; -1
// for a null object or a missing composition.
template <class Op>
double onObject(const char* functionName, void* object, const double* xi, bool needsComposition, Op&& op) {
    return onObject(functionName, object, xi, needsComposition, [](RefrigerantProperties*) {},
                    std::forward<Op>(op));
}

}  // namespace Vedur
