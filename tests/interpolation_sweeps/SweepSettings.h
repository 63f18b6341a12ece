// Size and seed of the sweeps of the table media: ZELMO_TABLE_SWEEP_STATES
// states (a moderate number by default; 100000 for the figures of the
// table-media guide) and a new seed each run unless ZELMO_SWEEP_SEED names
// one (print it with every failure: seedText).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace zelmo_test {

inline long sweepStates(long fallback) {
    const char* text = std::getenv("ZELMO_TABLE_SWEEP_STATES");
    const long n = text ? std::atol(text) : 0;
    return n > 0 ? n : fallback;
}

inline std::uint64_t sweepSeed() {
    const char* text = std::getenv("ZELMO_SWEEP_SEED");
    if (text && *text) return std::strtoull(text, nullptr, 10);
    std::random_device device;
    return (std::uint64_t(device()) << 32) ^ device();
}

inline std::string seedText(std::uint64_t seed) { return "seed " + std::to_string(seed) + " (ZELMO_SWEEP_SEED)"; }

}  // namespace zelmo_test
