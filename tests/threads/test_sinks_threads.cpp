// Objects created with message functions of their own, in eight threads at
// once, while other threads call by name: each object's messages reach its
// own function, and once every object is destroyed the process's sinks are
// those from before (ThreadSanitizer sees the sinks' bookkeeping shared by
// the threads).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <string>
#include <thread>
#include <vector>

#include "support/MessageCapture.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

namespace test_sinks_threads {

namespace {

std::atomic<int> toA{0}, toB{0}, wrong{0};

// Counts a text of an object of its own (the instance tag) for own, any
// other as wrong. (The library hands every text with the format "%s".)
void count(const char* text, std::atomic<int>& own, char tag) {
    const std::string t = text ? text : "";
    (t.find(std::string("(own.") + tag + ",") != std::string::npos ? own : wrong)++;
}

void sinkA(const char* format, ...) {
    va_list args;
    va_start(args, format);
    count(va_arg(args, const char*), toA, 'A');
    va_end(args);
}

void sinkB(const char* format, ...) {
    va_list args;
    va_start(args, format);
    count(va_arg(args, const char*), toB, 'B');
    va_end(args);
}

}  // namespace

TEST(SinksThreads, ObjectsKeepTheirOwnSinksAcrossThreads) {
    zelmo_test::MessageCapture capture;
    constexpr int kThreads = 8, kRounds = 20;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            const bool a = t % 2 == 0;
            for (int k = 0; k < kRounds; ++k) {
                if (t % 4 == 3) {  // a caller by name meanwhile
                    Vedur_VLEFluidFunctions_density_pTxi(1e5, -5, nullptr, "VEDUR.R134A", 1);
                    continue;
                }
                void* object = Vedur_VLEFluid_createExternalObject_errorInterface(
                    "VEDUR.R134A", 7, nullptr, 1, a ? "own.A" : "own.B", a ? &sinkA : &sinkB, nullptr, nullptr);
                if (!object) continue;
                Vedur_VLEFluidObjectFunctions_density_pTxi(1e5, -5, nullptr, object);
                Vedur_VLEFluid_destroyExternalObject(object);
            }
        });
    for (std::thread& t : threads) t.join();
    // Threads 0, 2, 4, 6 use A; 1 and 5 use B (3 and 7 call by name).
    EXPECT_EQ(toA.load(), 4 * kRounds);
    EXPECT_EQ(toB.load(), 2 * kRounds);
    // Calls by name went to whichever sinks were the process's then; never
    // a text of the other object's function.
    EXPECT_EQ(wrong.load() + capture.count("Vedur_VLEFluidFunctions_density_pTxi"), 2 * kRounds);
    // Every object destroyed: the process's sinks are the capture's again.
    capture.clear();
    Vedur_VLEFluidFunctions_density_pTxi(1e5, -5, nullptr, "VEDUR.R134A", 1);
    EXPECT_EQ(capture.count("Vedur_VLEFluidFunctions_density_pTxi"), 1);
}

}  // namespace test_sinks_threads
