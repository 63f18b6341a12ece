// Export conventions of the library: every exported function is extern "C"
// with default visibility, everything else is hidden, and no exception ever
// leaves an exported function.
#pragma once

#define VEDUR_API __attribute__((visibility("default")))
#ifdef __cplusplus
#define VEDUR_EXPORT extern "C" VEDUR_API
#else
#define VEDUR_EXPORT VEDUR_API
#endif

#ifdef __cplusplus
#include <exception>
#include <new>

void terrClass_c(const char* className, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

namespace Vedur {

// Runs body() and turns any exception into an error message and the given
// sentinel result, so that nothing propagates into the caller's C frames.
template <class R, class F>
R guardedCall(const char* functionName, R sentinel, F&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        terrClass_c(functionName, "out of memory\n");
    } catch (const std::exception& e) {
        terrClass_c(functionName, "internal error: %s\n", e.what());
    } catch (...) {
        terrClass_c(functionName, "internal error\n");
    }
    return sentinel;
}

template <class F>
void guardedCall(const char* functionName, F&& body) noexcept {
    guardedCall(functionName, 0, [&] { body(); return 0; });
}

}  // namespace Vedur
#endif
