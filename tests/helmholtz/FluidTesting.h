// Helpers of the fluid tests: empty callbacks, relative deviation and the
// rows of the published reference-state file of five fluids
// (data/published/helmholtz/reference-states.csv).
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "framework/Messages.h"

namespace sample {

// Callbacks that send every message to the process-wide sinks.
inline CallbackFunctions noCallbacks() {
    CallbackFunctions cb;
    resetCallbackFunctions(&cb);
    return cb;
}

inline double relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

struct ReferenceRow {
    std::string fluid, kind;  // kind: satL, satV, liq, vap, sup
    double T, p, rho, cv, cp, w;
};

std::vector<ReferenceRow> referenceRows();

}  // namespace sample
