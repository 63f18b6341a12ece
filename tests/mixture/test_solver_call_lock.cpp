// Calls on one mixture solver are serialised by its enter and leave hooks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "mixture/IdealBinarySolver.h"
#include "mixture/SolverCallLock.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace test_solver_call_lock {

using namespace Vedur;
using zelmo_test::DataPathScope;
using zelmo_test::IdealBinarySolver;
using zelmo_test::initialiseStandardTables;
using zelmo_test::MessageCapture;
using zelmo_test::TempDir;

// Each unsynchronised increment is a read, an add and a write, so two threads inside the lock
// together could lose updates and leave the counter below the 4 * 20000 = 80000 checked after the
// joins.
TEST(SolverCallLock, ExcludesOtherThreadsUntilTheOutermostLeave) {
    SolverCallLock lock;
    int counter = 0;  // deliberately not atomic
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int k = 0; k < 20000; ++k) {
                lock.enter();
                ++counter;
                lock.leave();
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(counter, 80000);

    // A nested enter on the holding thread only counts; the lock is free
    // after the matching number of leaves.
    std::atomic<bool> otherEntered{false};
    lock.enter();
    lock.enter();
    lock.leave();
    std::thread other([&] {
        lock.enter();
        otherEntered = true;
        lock.leave();
    });
    // Gives the other thread time to reach its enter. Without the pause the flag could still be
    // false merely because that thread had not started.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(otherEntered.load());
    // This leave matches the first of the two enters and must come before the join, since the
    // other thread cannot finish while the lock is held.
    lock.leave();
    other.join();
    EXPECT_TRUE(otherEntered.load());
    lock.leave();  // unmatched: ignored
    // The ignored leave must not have disturbed the count: a further pair still has to go through.
    lock.enter();
    lock.leave();
}

TEST(SolverCallLock, MessagesArriveAfterTheRelease) {
    MessageCapture capture;
    SolverCallLock lock;
    lock.enter();
    terr_c("raised inside\n");
    EXPECT_EQ(capture.count("raised inside"), 0);
    lock.leave();
    EXPECT_EQ(capture.count("raised inside"), 1);
}

TEST(SolverCallLock, ConcurrentBracketedCallsOnOneSolverGiveTheSingleThreadResults) {
    TempDir dir;
    DataPathScope scope(dir.path());
    IdealBinarySolver solver("TABULATE");
    initialiseStandardTables(solver, true, MixtureTableSource::optionWord, 40, 30, 30);
    ASSERT_TRUE(solver.hasTables());
    // Each call rebuilds the solver's interpolation weights for its own pressure.
    std::vector<double> pressures, compositions, expected;
    for (int k = 0; k < 64; ++k) {
        // Pressures rise by 7 % a step, from 1.2e5 to about 8.5e6.
        pressures.push_back(1.2e5 * std::pow(1.07, k));
        // 37 and 64 share no factor, so the 64 compositions are distinct and jump about: k = 1
        // gives 0.05 + 0.9 * 37 / 64 = 0.570.
        compositions.push_back(0.05 + 0.9 * ((k * 37) % 64) / 64.0);
        double dL, dV, other[2];
        expected.push_back(solver.VellingscherTBubble_pxi(pressures[k], &compositions[k], &dL, &dV, other, nullptr));
    }
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 40; ++round)
                for (int k = 0; k < 64; ++k) {
                    // The offset makes the threads ask for different pressures at the same k:
                    // thread 3 at k = 20 takes point 71 % 64 = 7.
                    const int m = (k + 17 * t) % 64;
                    double dL, dV, other[2];
                    solver.enterSolver();
                    const double T = solver.VellingscherTBubble_pxi(pressures[m], &compositions[m], &dL, &dV, other,
                                                                    nullptr);
                    solver.leaveSolver();
                    // Compared exactly, since the same call on undisturbed weights repeats the
                    // same arithmetic.
                    if (T != expected[m]) ++mismatches;
                }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace test_solver_call_lock
