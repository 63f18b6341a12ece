// Media built, looked up, used and freed by eight threads at once. Each
// thread builds new media (the same fluid under names that differ only in
// VERBOSELEVEL, so that every name makes a solver or model of its own) while
// the others compute with media of the same and of other fluids by name and
// on objects; every number must equal the one computed before the threads
// started. Built with ThreadSanitizer (README, Threads) the same program
// shows any write to a table that another thread reads.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "framework/Globals.h"
#include "zelmo/gas.h"
#include "zelmo/global.h"
#include "zelmo/liquid.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

namespace test_media_threads {

namespace {

enum class Kind { vle, gas, liquid };

struct Medium {
    Kind kind;
    std::string name;
    int nc;
    double xi[1];
    int condensing;  // gases: index of the condensing component (1-based), else 0
    // Two input pairs per call: (p, h) for VLE media, (p, T) for gases, T for liquids.
    double a[2], b[2];
};

const Medium kMedia[] = {
    {Kind::vle, "VEDUR.R134A", 1, {0}, 0, {2e5, 3e6}, {4.1e5, 2.5e5}},
    {Kind::vle, "VEDUR.WATER", 1, {0}, 0, {1e5, 2e7}, {2.7e6, 1.2e6}},
    {Kind::vle, "VEDUR.CO2", 1, {0}, 0, {5e6, 1.5e7}, {4.5e5, 3e5}},
    {Kind::vle, "VEDUR.PROPANE", 1, {0}, 0, {1e6, 4e6}, {6.5e5, 3e5}},
    {Kind::vle, "VEDUR.WATER|VEDUR.AMMONIA", 2, {0.6}, 0, {1e6, 3e6}, {2e5, 2.8e6}},
    {Kind::vle, "VEDUR.OIL_THOME|VEDUR.R134A", 2, {0.02}, 0, {5e5, 2e6}, {4.0e5, 2.4e5}},
    {Kind::vle, "VDIWA2006.PROPANE(EOS=PR)", 1, {0}, 0, {1e6, 4e6}, {6.5e5, 3e5}},
    {Kind::vle, "RUVEZOV.R134A", 1, {0}, 0, {2e5, 3e6}, {4.1e5, 2.5e5}},
    {Kind::vle, "INTERPOLATION.CREATESPLINE(P=[1.2E5:5E6:20],H=[1.2E5:4.8E5:30],NSTEPSAT=50,MEDIUMNAME=VEDUR.R134A)",
     1, {0}, 0, {2e5, 3e6}, {4.1e5, 2.5e5}},
    {Kind::gas, "MOISTAIR", 2, {0.01}, 1, {1e5, 3e5}, {300, 500}},
    {Kind::gas, "NASA.CO2", 1, {0}, 0, {1e5, 2e6}, {400, 900}},
    {Kind::liquid, "IIR_SWF.ETHYLENEGLYCOL-WATER_30", 1, {0}, 0, {0, 0}, {270, 320}},
};
constexpr int kMediaCount = sizeof(kMedia) / sizeof(kMedia[0]);

// The name under which build n makes a new medium: each VERBOSELEVEL value
// that keeps warnings and errors on gives a name of its own.
std::string variant(const Medium& m, int n) {
    const std::string options = "VERBOSELEVEL=" + std::to_string(3 + 4 * (n % 4));  // 3, 7, 11, 15
    const size_t bar = m.name.find('|');
    const std::string first = m.name.substr(0, bar);  // a mixture's options belong to its first component
    const std::string rest = bar == std::string::npos ? "" : m.name.substr(bar);
    if (first.back() == ')') return first.substr(0, first.size() - 1) + "," + options + ")" + rest;
    return first + "(" + options + ")" + rest;
}

void* create(const Medium& m, const std::string& name) {
    switch (m.kind) {
        case Kind::vle:
            return Vedur_VLEFluid_createExternalObject(name.c_str(), 0, m.xi, m.nc, "threads");
        case Kind::gas:
            return Vedur_Gas_createExternalObject(name.c_str(), 0, m.xi, m.nc, m.condensing, "threads");
        default:
            return Vedur_Liquid_createExternalObject(name.c_str(), 0, m.xi, m.nc, "threads");
    }
}

void destroy(const Medium& m, void* object) {
    switch (m.kind) {
        case Kind::vle:
            return Vedur_VLEFluid_destroyExternalObject(object);
        case Kind::gas:
            return Vedur_Gas_destroyExternalObject(object);
        default:
            return Vedur_Liquid_destroyExternalObject(object);
    }
}

// Input pair i of the medium on an object.
double onObject(const Medium& m, void* object, int i) {
    switch (m.kind) {
        case Kind::vle:
            return Vedur_VLEFluidObjectFunctions_temperature_phxi(m.a[i], m.b[i], m.xi, object);
        case Kind::gas:
            return Vedur_GasObjectFunctions_density_pTxi(m.a[i], m.b[i], m.xi, object);
        default:
            return Vedur_LiquidObjectFunctions_density_Txi(m.b[i], m.xi, object);
    }
}

// The same by name.
double byName(const Medium& m, const std::string& name, int i) {
    switch (m.kind) {
        case Kind::vle:
            return Vedur_VLEFluidFunctions_temperature_phxi(m.a[i], m.b[i], m.xi, name.c_str(), m.nc);
        case Kind::gas:
            return Vedur_GasFunctions_density_pTxi(m.a[i], m.b[i], m.xi, name.c_str(), m.nc, m.condensing);
        default:
            return Vedur_LiquidFunctions_density_Txi(m.b[i], m.xi, name.c_str(), m.nc);
    }
}

bool same(double value, double reference) {
    return std::fabs(value - reference) <= 1e-9 * std::fabs(reference);
}

TEST(MediaThreads, BuildingLookingUpAndFreeingWhileOthersComputeGivesTheSameNumbers) {
    Gb_initialize();
    const std::string data = std::string(ZELMO_SOURCE_DIR) + "/data";
    const char* paths[1] = {data.c_str()};
    Vedur_setDataPaths(paths, 1);

    // The reference: every medium under its plain name, on one thread.
    double reference[kMediaCount][2];
    for (int k = 0; k < kMediaCount; ++k) {
        const Medium& m = kMedia[k];
        void* object = create(m, m.name);
        ASSERT_NE(object, nullptr) << m.name;
        for (int i = 0; i < 2; ++i) {
            reference[k][i] = onObject(m, object, i);
            ASSERT_GT(reference[k][i], 0) << m.name << " pair " << i;
        }
        destroy(m, object);
    }

    constexpr int kThreads = 8;
    constexpr int kRounds = 12;
    std::atomic<int> wrong{0};
    std::vector<std::string> faults(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                // Builders build a medium of their own while computers use
                // media the others build, of the same and of other fluids.
                const int k = (t + r) % kMediaCount;
                const Medium& m = kMedia[k];
                const bool builder = (t + r) % 2 == 0;
                const std::string name = builder ? variant(m, r + t / 2) : m.name;
                void* object = create(m, name);
                if (!object) {
                    ++wrong;
                    faults[t] += name + ": no object; ";
                    continue;
                }
                for (int repeat = 0; repeat < 3; ++repeat)
                    for (int i = 0; i < 2; ++i) {
                        const double o = onObject(m, object, i);
                        const double n = byName(m, name, i);
                        if (!same(o, reference[k][i]) || !same(n, reference[k][i])) {
                            ++wrong;
                            char text[256];
                            std::snprintf(text, sizeof text, "%s pair %d: object %.17g, name %.17g, reference %.17g; ",
                                          name.c_str(), i, o, n, reference[k][i]);
                            faults[t] += text;
                        }
                    }
                destroy(m, object);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::string all;
    for (const std::string& f : faults) all += f;
    EXPECT_EQ(wrong.load(), 0) << all;
}

}  // namespace

}  // namespace test_media_threads
