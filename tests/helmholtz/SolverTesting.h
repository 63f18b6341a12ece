// Helpers of the solver tests that work through the exported functions: an
// object of a medium, destroyed with its guard, and the Helmholtz solver the
// registry hands out for a medium name.
#pragma once

#include <string>

#include "framework/SolverMap.h"
#include "helmholtz/HelmholtzSolver.h"
#include "libzelmo.h"

namespace sample {

struct FluidObject {
    void* o;
    explicit FluidObject(const std::string& medium, int flags = 0)
        : o(Vedur_VLEFluid_createExternalObject(medium.c_str(), flags, nullptr, 1, "test")) {}
    ~FluidObject() { Vedur_VLEFluid_destroyExternalObject(o); }
    FluidObject(const FluidObject&) = delete;
    FluidObject& operator=(const FluidObject&) = delete;
    explicit operator bool() const { return o != nullptr; }
};

// The registry's solver of a medium name (kept alive by the reference).
inline Vedur::SolverRef registeredSolver(const char* medium) {
    int ncOut = 0;
    return Vedur::SolverMap::getFluidSolver(medium, 0, nullptr, 1, ncOut, nullptr);
}

inline const Vedur::HelmholtzSolver* helmholtzSolverOf(const Vedur::SolverRef& ref) {
    return dynamic_cast<const Vedur::HelmholtzSolver*>(ref.get());
}

}  // namespace sample
