// Helpers of the tests of the split-table media (linear and bicubic): the
// registry test of a medium class, and a table generation whose source the
// registry removes together with its last object.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "framework/SolverClassTable.h"
#include "framework/SolverMap.h"
#include "support/MessageCapture.h"
#include "support/FileBytes.h"
#include "vle/VleTestMedia.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace zelmo_test {

// The registry test of Solver for one set of names.
template <class Solver>
bool solverApplicable(const std::string& library, const std::string& medium, const std::string& options, int n) {
    std::vector<std::string> l{library}, m{medium}, o{options};
    std::vector<double> xi{1};
    int ncOut = -1, fixed = -1;
    return Solver::ThisSolverMightBeApplicable(l, m, o, n, ncOut, xi, fixed, nullptr);
}

namespace split_table_registry {

inline bool toyTest(std::vector<std::string>& library, std::vector<std::string>& medium, std::vector<std::string>&,
                    int& n, int& ncOut, std::vector<double>&, int&, const CallbackFunctions*) {
    if (n != 1 || library[0] != "VEDUR" || medium[0] != "TOY") return false;
    ncOut = 1;
    return true;
}
inline Vedur::FluidSolver* toyFactory(const Vedur::SolverConstruction& c) {
    return new Registered<ToyPureSolver>(c);
}

}  // namespace split_table_registry

// Creates a Solver medium (class name className, creating word createWord)
// from a toy source that the registry removes with its last object: the
// generation must end (a minute at most, else the process ends), the source
// must be gone afterwards and the medium must hold its tables.
template <class Solver>
void expectGenerationFromRemovableSource(const char* className, const char* createWord) {
    using namespace split_table_registry;
    auto previous = Vedur::replaceSolverClassTable(
        {{className, &Solver::ThisSolverMightBeApplicable, &Solver::construct, true, false},
         {"toy", &toyTest, &toyFactory, false, false}});
    Registered<ToyPureSolver>::removable = true;
    std::string name;
    {
        void* toy = Vedur_VLEFluid_createExternalObject("VEDUR.TOY", 1, nullptr, 1, "probe");
        double hB, hD, d1, p1, s1, T1, d2, p2, s2, T2, dc, hc, pc, sc, Tc;
        Vedur_VLEFluid_saturationProperties_pxi(1e5, nullptr, toy, &d1, &hB, &p1, &s1, &T1, &d2, &hD, &p2, &s2, &T2);
        Vedur_VLEFluid_criticalDataRecord_xi(nullptr, toy, &dc, &hc, &pc, &sc, &Tc);
        Vedur_VLEFluid_destroyExternalObject(toy);
        const double width = hD - hB;
        const double low = std::min(hB, hc) - 0.3 * width, high = std::max(hD, hc) + 0.3 * width;
        char text[300];
        std::snprintf(text, sizeof text, "INTERPOLATION.%s(P=[1E5:2E7:6],H=[%.9g:%.9g:20],MEDIUMNAME=VEDUR.TOY)",
                      createWord, low, high);
        name = text;
    }
    void* object = nullptr;
    auto done = std::async(std::launch::async, [&] {
        object = Vedur_VLEFluid_createExternalObject(name.c_str(), 0, nullptr, 1, "table");
    });
    if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        std::fprintf(stderr, "%s table generation did not end within a minute\n", className);
        std::_Exit(1);
    }
    done.get();
    EXPECT_EQ(Registered<ToyPureSolver>::alive.load(), 0);  // the source left with its object
    // (The toy's liquid and vapour are separate models: the check of the
    // generated grid may find cells that do not represent it, and then the
    // generation ends as any refused one, its source released all the same.)
    if (object == nullptr) {
        int nc = 0;
        MessageCapture capture;
        EXPECT_EQ(Vedur_VLEFluid_isValid(name.c_str(), &nc), 0);
        EXPECT_TRUE(capture.contains("the grid does not represent the source medium")) << className;
    } else {
        const auto* solver =
            dynamic_cast<const Solver*>(static_cast<Vedur::RefrigerantProperties*>(object)->vleFluidSolver());
        ASSERT_NE(solver, nullptr);
        EXPECT_TRUE(solver->hasTables());
        Vedur_VLEFluid_destroyExternalObject(object);
    }
    Vedur::freeSolverMap();
    Vedur::replaceSolverClassTable(previous);
    Registered<ToyPureSolver>::removable = false;
}

}  // namespace zelmo_test
