// Helpers of the spline medium tests: solvers loaded from fixture files and
// records owned by their solver.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "interpolation/SplineFixture.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "support/TempDir.h"

namespace zelmo_test {

using Vedur::SplineInterpolationSolver;
using Vedur::SplineVLEFluidCache;

inline std::unique_ptr<SplineInterpolationSolver> loadSpline(const std::string& path, const std::string& extra = "") {
    return std::make_unique<SplineInterpolationSolver>("LOADSPLINE", "INTERPOLATION", "FILENAME=" + path + extra, 1,
                                                       nullptr);
}

struct RecordDeleter {
    SplineInterpolationSolver* solver;
    void operator()(Vedur::RefrigerantProperties* r) const { solver->DestroyProperties(r); }
};
using Record = std::unique_ptr<SplineVLEFluidCache, RecordDeleter>;

inline Record newRecord(SplineInterpolationSolver& solver, bool derivatives = false) {
    auto* r = static_cast<SplineVLEFluidCache*>(solver.ConstructProperties(1, 1));
    solver.prepareProperties(r);
    r->derivativesRequested = derivatives;
    return Record(r, RecordDeleter{&solver});
}

// |a - b| within tol relative to |b| (absolute below 1e-300).
inline ::testing::AssertionResult relNear(double a, double b, double tol) {
    const double scale = std::fabs(b) > 1e-300 ? std::fabs(b) : 1.0;
    if (std::fabs(a - b) <= tol * scale) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b << " (relative " << std::fabs(a - b) / scale << ")";
}

// Runs the computation once, then on 8 threads at once; every thread must
// give the numbers of the single run.
inline void expectEightThreadsAgree(const std::function<void(std::vector<double>&)>& run) {
    std::vector<double> reference;
    run(reference);
    std::vector<std::vector<double>> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results) threads.emplace_back([&run, &result] { run(result); });
    for (auto& t : threads) t.join();
    for (const auto& result : results) EXPECT_EQ(result, reference);
}

}  // namespace zelmo_test
