// Fixed iteration counts for instruction counting: with
// ZELMO_BENCH_ITERATIONS=N in the environment, a benchmark given
// ->Apply(fixedIterations) runs exactly N iterations, so that two runs under
// callgrind (N and 3N) give the instructions of one iteration as their
// difference over 2N, free of start-up and medium construction. Without the
// variable the benchmark chooses its iterations as usual.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

inline void fixedIterations(benchmark::internal::Benchmark* b) {
    if (const char* text = std::getenv("ZELMO_BENCH_ITERATIONS")) {
        const long n = std::strtol(text, nullptr, 10);
        if (n > 0) b->Iterations(n);
    }
}
