// The seed of a cubic sweep: a new one on every run, or ZELMO_CUBIC_SEED's,
// plus the test's offset; printed with the variable's value that repeats it.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace cubic_sweep {

inline unsigned seed(unsigned offset) {
    const char* fixed = std::getenv("ZELMO_CUBIC_SEED");
    const unsigned base = fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10))
                                : static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::printf("seed %u (ZELMO_CUBIC_SEED=%u repeats it)\n", base + offset, base);
    return base + offset;
}

}  // namespace cubic_sweep
