// Calls by name wait only for calls of their own medium: while a call of one
// medium is under way (its lock held here), calls of other media, and
// objects of the same medium, are computed; a call of the same medium waits
// until the lock is free and then gives the same number as before.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>

#include "framework/LibraryLock.h"
#include "framework/SolverMap.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

namespace test_by_name_locks {

namespace {

double temperature(const char* medium, double p, double h) {
    return Vedur_VLEFluidFunctions_temperature_phxi(p, h, nullptr, medium, 1);
}

// Generous: a call that is not blocked takes microseconds.
constexpr auto kDeadline = std::chrono::seconds(60);

}  // namespace

TEST(ByNameLocks, ACallOfOneMediumDoesNotWaitForAnother) {
    const double r134a = temperature("VEDUR.R134A", 1e6, 4.3e5);
    const double propane = temperature("VEDUR.PROPANE", 1e6, 6.5e5);
    ASSERT_GT(r134a, 0);
    ASSERT_GT(propane, 0);
    void* object = Vedur_VLEFluid_createExternalObject("VEDUR.R134A", 0, nullptr, 1, "locks");
    ASSERT_NE(object, nullptr);

    int ncOut = 0;
    Vedur::SolverRef held = Vedur::SolverMap::getFluidSolver("VEDUR.R134A", 7, nullptr, 1, ncOut, nullptr);
    ASSERT_TRUE(held);
    std::unique_lock<Vedur::LibraryMutex> busy(held.callLock());  // a call of R134A under way

    auto other = std::async(std::launch::async, [] { return temperature("VEDUR.PROPANE", 1e6, 6.5e5); });
    ASSERT_EQ(other.wait_for(kDeadline), std::future_status::ready) << "a call of PROPANE waits for R134A";
    EXPECT_EQ(other.get(), propane);
    auto onObject = std::async(std::launch::async, [object] {
        return Vedur_VLEFluidObjectFunctions_temperature_phxi(1e6, 4.3e5, nullptr, object);
    });
    ASSERT_EQ(onObject.wait_for(kDeadline), std::future_status::ready) << "an object waits for a call by name";
    EXPECT_EQ(onObject.get(), r134a);

    auto same = std::async(std::launch::async, [] { return temperature("VEDUR.R134A", 1e6, 4.3e5); });
    EXPECT_EQ(same.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "a call of R134A does not wait for the call under way";
    busy.unlock();
    ASSERT_EQ(same.wait_for(kDeadline), std::future_status::ready);
    EXPECT_EQ(same.get(), r134a);
    Vedur_VLEFluid_destroyExternalObject(object);
}

}  // namespace test_by_name_locks
