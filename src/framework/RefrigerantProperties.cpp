/*
 * Sets up and tears down the state record, sends its messages through its own callback set, and
 * marks its single-phase values stale. The two printf-style reporters share one va_list path,
 * which adds the record's instance name and id.
 */
#include "framework/RefrigerantProperties.h"

#include <cstddef>

namespace Vedur {

RefrigerantProperties::RefrigerantProperties(int uniqueID, FluidSolver* solver, int ncIn)
    : nc(ncIn < 0 ? 0 : ncIn), owningSolver(solver), instanceID(uniqueID) {
    // A negative count is refused by the creators; here it gives empty arrays.
    const std::size_t n = static_cast<size_t>(nc);
    // Every per-component array gets exactly nc entries, so with nc = 2 each holds two values of
    // -1e300 until a solver writes them.
    for (std::vector<double>* a : {&drhodxi_ph, &x, &xi, &x_l, &x_v, &x_vbubble, &x_ldew, &xi_l, &xi_v,
                                   &xi_vbubble, &xi_ldew, &dxi_aux1, &dxi_aux2})
        a->assign(n, kUnset);
    resetCallbackFunctions(&functions);
}

RefrigerantProperties::~RefrigerantProperties() { destroyCallbackFunctions(&functions); }

void RefrigerantProperties::setMessageFunctions_Class(const CallbackFunctions* callbacks) {
    copyCallbackFunctions(&functions, callbacks);
}

void RefrigerantProperties::vreport(int level, const char* functionName, const char* format,
                                    va_list args) const {
    vterrInstanceClassID_c(functions.messageFunction, functions.errorFunction, functions.errorLevelFunction,
                           level, functions.instanceName, functionName,
                           instanceID, format, args);
}

// When errors are not wanted, it returns before the arguments are read, so nothing is formatted.
// The va_list is ended here, not in vreport.
void RefrigerantProperties::error_Class(const char* functionName, const char* format, ...) const {
    if (!Gb_error_wanted()) return;
    va_list args;
    va_start(args, format);
    vreport(1, functionName, format, args);
    va_end(args);
}

// The same switch silences level 2 as well.
void RefrigerantProperties::fatalError_Class(const char* functionName, const char* format, ...) const {
    if (!Gb_error_wanted()) return;
    va_list args;
    va_start(args, format);
    vreport(2, functionName, format, args);
    va_end(args);
}

// Writes -1, not kUnset. Saturation and phase-split values, sigma, the composition arrays,
// stateInputs and validityLevel stay as they were; null is ignored.
void invalidateCache_properties(RefrigerantProperties* props) {
    if (!props) return;
    for (double* f : {&props->d, &props->h, &props->p, &props->s, &props->T, &props->cp, &props->cv,
                      &props->beta, &props->kappa, &props->q, &props->w, &props->gamma, &props->mu_JT,
                      &props->eta, &props->nu, &props->Pr, &props->lambda})
        *f = -1;
}

}  // namespace Vedur
