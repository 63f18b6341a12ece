// Cost of a message that the debug level suppresses (the common case in a
// simulation that runs with log lines off).
#include <benchmark/benchmark.h>

#include "framework/Messages.h"

static void BM_SuppressedLogLine(benchmark::State& state) {
    Gb_set_debug_level(11);
    for (auto _ : state) tlog_c("state %g %g", 1.0, 2.0);
}
BENCHMARK(BM_SuppressedLogLine);
