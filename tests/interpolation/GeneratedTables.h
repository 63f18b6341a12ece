// Tables generated once per test process and shared by the tests that only
// read them (a generation is slow under the sanitizers), each with the
// messages its generation sent; and the reference tables of the README.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interpolation/BicubicSplineInterpolationSolver.h"
#include "interpolation/LinearInterpolationSolver.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "framework/Messages.h"
#include "support/MessageCapture.h"

namespace zelmo_test {

template <class Solver>
struct GeneratedTable {
    std::unique_ptr<Solver> solver;
    std::vector<std::string> messages;
};

// The table of Solver for the creating medium word and options, generated
// on first use.
template <class Solver>
const GeneratedTable<Solver>& generatedTable(const char* word, const std::string& options) {
    static std::map<std::string, GeneratedTable<Solver>> tables;
    auto it = tables.find(options);
    if (it == tables.end()) {
        MessageCapture capture;
        Gb_set_debug_level(15);  // the generation's log lines too
        GeneratedTable<Solver> t;
        t.solver = std::make_unique<Solver>(word, "INTERPOLATION", options, 1, nullptr);
        Gb_set_debug_level(11);
        t.messages = capture.texts();
        it = tables.emplace(options, std::move(t)).first;
    }
    return it->second;
}

inline const GeneratedTable<Vedur::SplineInterpolationSolver>& generatedSpline(const std::string& options) {
    return generatedTable<Vedur::SplineInterpolationSolver>("CREATESPLINE", options);
}
inline const GeneratedTable<Vedur::LinearInterpolationSolver>& generatedLinear(const std::string& options) {
    return generatedTable<Vedur::LinearInterpolationSolver>("CREATELINEAR", options);
}
inline const GeneratedTable<Vedur::BicubicSplineInterpolationSolver>& generatedBicubic(const std::string& options) {
    return generatedTable<Vedur::BicubicSplineInterpolationSolver>("CREATEBICUBICSPLINE", options);
}

// The ranges of the README's tables: source, ranges (without NSTEPSAT) and
// the saturation sample count of its spline table.
struct ReadmeTable {
    const char* name;
    const char* source;
    const char* ranges;
    int saturationSamples;
    std::string spline() const {
        return std::string(ranges) + ",NSTEPSAT=" + std::to_string(saturationSamples) + ",MEDIUMNAME=" + source;
    }
    std::string split() const { return std::string(ranges) + ",MEDIUMNAME=" + source; }
};
const ReadmeTable kReadmeWater{"WATER", "VEDUR.WATER", "P=[1E4:5E7:100],H=[5E4:4E6:200]", 500};
const ReadmeTable kReadmeCO2{"CO2", "VEDUR.CO2", "P=[5.2E5:2E7:50],H=[5E4:6.5E5:100]", 300};
// R134A with a range that ends below the critical pressure (4.059 MPa).
const ReadmeTable kReadmeR134A{"R134A", "VEDUR.R134A", "P=[1E4:4E6:100],H=[5E4:6.5E5:200]", 500};

}  // namespace zelmo_test
