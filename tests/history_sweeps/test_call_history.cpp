// No answer depends on the call before it. For every medium family, random
// pairs of calls (A at one state, then B at another, of random functions and
// input pairs, phase members and saturation values among them): B's answer
// after A must equal B's answer on a fresh object, on one object (A, B, A, B)
// and by name (the name's shared record after A). A new seed each run
// (ZELMO_HISTORY_SEED fixes it, ZELMO_HISTORY_PAIRS sets the pairs per
// medium, 300 by default); a failure prints the seed and the calls. Every
// family answers the same double in every order (but those marked not yet
// exact): the inversions (T and d from p and h or s, d from p and T, the
// temperatures of two-phase states and saturation searches) are settled on
// a grid or started from the inputs alone, so nothing of an earlier call,
// not a search's start nor a cached state of another input, reaches the
// result.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/Messages.h"
#include "libzelmo.h"

namespace test_call_history {

namespace {

// A state drawn from a medium's box: (p, T) and what a fresh object says of
// it (h, s, d), the inputs of the other pairs.
struct State {
    double p, T, h, s, d;
    // Fractions of a liquid of variable composition (drawn per state), else
    // xi[0] < 0: the medium's own.
    double xi[2] = {-1, -1};
};

// The medium in use: its composition, name and component count.
thread_local const double* currentXi = nullptr;
thread_local const std::string* currentName = nullptr;
thread_local int currentNc = 1;

const double* xiOf(const State& s) { return s.xi[0] >= 0 ? s.xi : currentXi; }

// One exported function of a family: on an object and by name, of a state.
struct Call {
    std::string name;
    std::function<double(void*, const State&)> onObject;
    std::function<double(const State&)> byName;
};

struct Medium {
    std::string family, name;
    double pLow, pHigh, TLow, THigh;
    std::vector<double> xi;  // first nc-1 mass fractions
    // Creates and destroys an object; computes h, s, d of a (p, T) state on a
    // fresh object (false when the medium refuses the state).
    std::function<void*()> create;
    std::function<void(void*)> destroy;
    std::function<bool(void*, State&)> complete;
    std::vector<Call> calls;
    // Calls known to depend on the call before, each with the fault that
    // another branch mends: B's name, or "A>B" for one order only.
    std::vector<std::string> excluded;
    // Answers compared as identical doubles, not to the last digits a search
    // may leave.
    bool exact = false;
    // A variable composition: the first of two fractions drawn per state
    // within [xLow, xHigh] (xHigh > xLow).
    double xLow = 0, xHigh = 0;
};

// A VLE function of two inputs or of one, on an object and by name.
#define VLE_CALL(fn, first, second)                                                                              \
    Call{#fn "(" #first "," #second ")",                                                                         \
         [](void* o, const State& s) { return Vedur_VLEFluidObjectFunctions_##fn(s.first, s.second, currentXi, o); }, \
         [](const State& s) {                                                                                    \
             return Vedur_VLEFluidFunctions_##fn(s.first, s.second, currentXi, currentName->c_str(), currentNc);  \
         }}
#define VLE_CALL1(fn, first)                                                                                 \
    Call{#fn "(" #first ")",                                                                                 \
         [](void* o, const State& s) { return Vedur_VLEFluidObjectFunctions_##fn(s.first, currentXi, o); },  \
         [](const State& s) {                                                                                \
             return Vedur_VLEFluidFunctions_##fn(s.first, currentXi, currentName->c_str(), currentNc);       \
         }}

std::vector<Call> vleCalls() {
    return {
        VLE_CALL(density_pTxi, p, T),
        VLE_CALL(specificEnthalpy_pTxi, p, T),
        VLE_CALL(speedOfSound_pTxi, p, T),
        VLE_CALL(temperature_phxi, p, h),
        VLE_CALL(density_phxi, p, h),
        VLE_CALL(specificEntropy_phxi, p, h),
        VLE_CALL(temperature_psxi, p, s),
        VLE_CALL(density_psxi, p, s),
        VLE_CALL(pressure_dTxi, d, T),
        VLE_CALL(specificEnthalpy_dTxi, d, T),
        VLE_CALL(vapourDensity_phxi, p, h),
        VLE_CALL(liquidDensity_pTxi, p, T),
        VLE_CALL(liquidSpecificEnthalpy_psxi, p, s),
        VLE_CALL(vapourTemperature_phxi, p, h),
        VLE_CALL1(dewTemperature_pxi, p),
        VLE_CALL1(bubbleDensity_Txi, T),
    };
}

Medium vleMedium(const std::string& family, const std::string& name, double pLow, double pHigh, double TLow,
                 double THigh, std::vector<double> xi = {}) {
    Medium m{family, name, pLow, pHigh, TLow, THigh, xi, nullptr, nullptr, nullptr, vleCalls(), {}, true};
    const int nc = static_cast<int>(xi.size()) + 1;
    m.create = [name, xi, nc] {
        return Vedur_VLEFluid_createExternalObject(name.c_str(), 0, xi.empty() ? nullptr : xi.data(), nc, "history");
    };
    m.destroy = [](void* o) { Vedur_VLEFluid_destroyExternalObject(o); };
    m.complete = [](void* o, State& s) {
        s.h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(s.p, s.T, currentXi, o);
        s.s = Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(s.p, s.T, currentXi, o);
        s.d = Vedur_VLEFluidObjectFunctions_density_pTxi(s.p, s.T, currentXi, o);
        return s.d > 0 && s.h != -1 && s.s != -1;
    };
    return m;
}

// A medium whose answers are compared as identical doubles.
Medium exact(Medium m) {
    m.exact = true;
    return m;
}

Medium gasMedium(const std::string& name, double pLow, double pHigh, double TLow, double THigh, int condensing,
                 std::vector<double> xi = {}) {
    Medium m{"gas", name, pLow, pHigh, TLow, THigh, xi, nullptr, nullptr, nullptr, {}, {}, true};
    const int nc = static_cast<int>(xi.size()) + 1;
    static thread_local int currentCondensing = 0;
    m.create = [name, xi, nc, condensing] {
        currentCondensing = condensing;
        return Vedur_Gas_createExternalObject(name.c_str(), 0, xi.empty() ? nullptr : xi.data(), nc, condensing,
                                              "history");
    };
    m.destroy = [](void* o) { Vedur_Gas_destroyExternalObject(o); };
    m.complete = [](void* o, State& s) {
        s.h = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(s.p, s.T, currentXi, o);
        s.s = Vedur_GasObjectFunctions_specificEntropy_pTxi(s.p, s.T, currentXi, o);
        s.d = Vedur_GasObjectFunctions_density_pTxi(s.p, s.T, currentXi, o);
        return s.d > 0;
    };
#define GAS_CALL(fn, first, second)                                                                            \
    Call{#fn "(" #first "," #second ")",                                                                       \
         [](void* o, const State& s) { return Vedur_GasObjectFunctions_##fn(s.first, s.second, currentXi, o); }, \
         [](const State& s) {                                                                                  \
             return Vedur_GasFunctions_##fn(s.first, s.second, currentXi, currentName->c_str(), currentNc,     \
                                            currentCondensing);                                                \
         }}
    m.calls = {GAS_CALL(density_pTxi, p, T),       GAS_CALL(specificEnthalpy_pTxi, p, T),
               GAS_CALL(speedOfSound_pTxi, p, T),  GAS_CALL(temperature_phxi, p, h),
               GAS_CALL(density_phxi, p, h),       GAS_CALL(specificEntropy_phxi, p, h),
               GAS_CALL(temperature_psxi, p, s),   GAS_CALL(specificEnthalpy_psxi, p, s)};
#undef GAS_CALL
    return m;
}

// A liquid; nc 2 with xHigh > xLow: a variable composition, the first
// fraction drawn per state in [xLow, xHigh].
Medium liquidMedium(const std::string& name, double TLow, double THigh, int nc = 1, double xLow = 0,
                    double xHigh = 0) {
    Medium m{"liquid", name, 1e5, 1e6, TLow, THigh, {}, nullptr, nullptr, nullptr, {}, {}, true, xLow, xHigh};
    if (nc == 2) m.xi = {0.5};  // nc for the calls; each state's own fractions
    m.create = [name, nc, xLow] {
        const double xi[2] = {xLow, 1 - xLow};
        return Vedur_Liquid_createExternalObject(name.c_str(), 1, nc == 2 ? xi : nullptr, nc, "history");
    };
    m.destroy = [](void* o) { Vedur_Liquid_destroyExternalObject(o); };
    m.complete = [](void* o, State& s) {
        s.h = Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(s.T, xiOf(s), o);
        s.s = Vedur_LiquidObjectFunctions_specificEntropy_pTxi(s.p, s.T, xiOf(s), o);
        s.d = Vedur_LiquidObjectFunctions_density_Txi(s.T, xiOf(s), o);
        return s.d > 0;
    };
#define LIQ_CALL1(fn, first)                                                                              \
    Call{#fn "(" #first ")",                                                                              \
         [](void* o, const State& s) { return Vedur_LiquidObjectFunctions_##fn(s.first, xiOf(s), o); },   \
         [](const State& s) {                                                                             \
             return Vedur_LiquidFunctions_##fn(s.first, xiOf(s), currentName->c_str(), currentNc);       \
         }}
#define LIQ_CALL2(fn, first, second)                                                                                \
    Call{#fn "(" #first "," #second ")",                                                                            \
         [](void* o, const State& s) { return Vedur_LiquidObjectFunctions_##fn(s.first, s.second, xiOf(s), o); }, \
         [](const State& s) {                                                                                       \
             return Vedur_LiquidFunctions_##fn(s.first, s.second, xiOf(s), currentName->c_str(), currentNc);      \
         }}
    m.calls = {LIQ_CALL1(density_Txi, T),           LIQ_CALL1(specificEnthalpy_Txi, T),
               LIQ_CALL1(temperature_hxi, h),       LIQ_CALL1(density_hxi, h),
               LIQ_CALL1(specificIsobaricHeatCapacity_hxi, h), LIQ_CALL1(dynamicViscosity_hxi, h),
               LIQ_CALL2(specificEntropy_pTxi, p, T), LIQ_CALL2(specificEntropy_phxi, p, h)};
#undef LIQ_CALL1
#undef LIQ_CALL2
    return m;
}

// A user liquid file (tables of a thermal oil over 260 to 360 K) in a
// directory of its own; removed when the test ends.
struct UserLiquidFile {
    std::string directory, path;
    UserLiquidFile() {
        char name[] = "/tmp/zelmo_historyXXXXXX";
        if (!mkdtemp(name)) return;
        directory = name;
        path = directory + "/oil.json";
        std::ofstream(path) << "{\"T\": [260, 280, 300, 320, 340, 360], "
                               "\"rho\": [1010, 1000, 985, 968, 950, 930], "
                               "\"cp\": [3600, 3700, 3760, 3900, 4000, 4150], "
                               "\"eta\": [8e-3, 4e-3, 2.2e-3, 1.4e-3, 1e-3, 7.5e-4], "
                               "\"lambda\": [0.50, 0.52, 0.55, 0.57, 0.58, 0.585]}";
    }
    ~UserLiquidFile() {
        if (directory.empty()) return;
        std::remove(path.c_str());
        rmdir(directory.c_str());
    }
};

// A family whose searches still end where they started them (up to the
// last digits): compared within 1e-9 until its answers are made exact.
Medium notYetExact(Medium m) {
    m.exact = false;
    return m;
}

std::vector<Medium> media(const UserLiquidFile& user) {
    const std::string spline =
        "INTERPOLATION.CREATESPLINE(P=[1.2E5:5E6:30],H=[1.5E5:4.8E5:60],NSTEPSAT=100,MEDIUMNAME=VEDUR.R134A)";
    const std::string linear =
        "INTERPOLATION.CREATELINEAR(P=[1.2E5:5E6:30],H=[1.5E5:4.8E5:60],NSTEPSAT=100,MEDIUMNAME=VEDUR.R134A)";
    std::vector<Medium> list = {
        vleMedium("Helmholtz", "VEDUR.R134A", 1e4, 6e6, 200, 450),
        vleMedium("Helmholtz", "VEDUR.WATER", 1e3, 5e7, 280, 900),
        vleMedium("Helmholtz", "VEDUR.CO2", 5e5, 2e7, 220, 500),
        vleMedium("water-ammonia", "VEDUR.WATER|VEDUR.AMMONIA", 1.2e5, 9e6, 290, 560, {0.5}),
        vleMedium("refrigerant-oil", "VEDUR.OIL_THOME|VEDUR.R134A", 1e5, 3e6, 250, 370, {0.02}),
        vleMedium("refrigerant-oil", "VEDUR.OIL_CAVESTRI|VEDUR.R1234YF", 1e5, 2e6, 260, 360, {0.05}),
        exact(vleMedium("cubic", "VDIWA2006.PROPANE(EOS=PR)", 1e5, 6e6, 200, 450)),
        exact(vleMedium("cubic", "VDIWA2006.METHANE(EOS=SRK)|VDIWA2006.ETHANE", 1e5, 8e6, 150, 350, {0.7})),
        vleMedium("table", spline, 1.3e5, 4.8e6, 240, 380),
        vleMedium("table", linear, 1.3e5, 4.8e6, 240, 380),
        notYetExact(vleMedium("real-time", "RUVEZOV.R134A", 1e5, 4e6, 240, 400)),
        gasMedium("NASA.CO2", 1e4, 1e7, 250, 2000, 0),
        gasMedium("MOISTAIR", 5e4, 1e6, 250, 400, 1, {0.01}),
        gasMedium("VDIWA2006.METHANE", 1e4, 1e7, 200, 900, 0),
        gasMedium("NASA.N2|NASA.CO2", 1e4, 1e7, 250, 2000, 0, {0.8}),
        liquidMedium("IIR_SWF.ETHYLENEGLYCOL-WATER_30", 260, 360),
        liquidMedium("VDIWA2006.WATER", 280, 360),
        liquidMedium("ADDINOLXW15", 270, 400),
        liquidMedium("THERMINOL66|ADDINOLXW15", 270, 400, 2, 0.1, 0.9),
        liquidMedium("GLYSANTIN_30", 260, 360),
        liquidMedium("PROPYLENGLYKOL", 265, 360, 2, 0.3, 0.55),
    };
    if (!user.path.empty())
        list.push_back(liquidMedium("RERUDEDER.PATH(FILENAME=\"" + user.path + "\")", 265, 355));
    return list;
}

int pairsPerMedium() {
    const char* text = std::getenv("ZELMO_HISTORY_PAIRS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 300;
}

unsigned seedOfRun() {
    const char* text = std::getenv("ZELMO_HISTORY_SEED");
    if (text && *text) return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
    return std::random_device{}();
}

// Equal up to the last digits an iterative search may leave, or identical
// (NaN as NaN) for an exact medium.
bool same(double a, double b, bool exact) {
    if (a == b || (std::isnan(a) && std::isnan(b))) return true;
    return !exact && std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
}

bool excluded(const Medium& m, const Call& a, const Call& b) {
    for (const std::string& e : m.excluded)
        if (e == b.name || e == a.name + ">" + b.name) return true;
    return false;
}

TEST(CallHistory, NoAnswerDependsOnTheCallBefore) {
    const std::string data = std::string(ZELMO_SOURCE_DIR) + "/data";
    const char* paths[1] = {data.c_str()};
    Vedur_redirectModelicaFormatMessage_wrapper();
    Vedur_setDataPaths(paths, 1);
    // Refusals and range warnings belong to other tests: only numbers here.
    Gb_set_debug_level(0);

    const unsigned seed = seedOfRun();
    const int pairs = pairsPerMedium();
    std::mt19937_64 random(seed);
    std::printf("seed %u (ZELMO_HISTORY_SEED), %d pairs per medium\n", seed, pairs);

    const UserLiquidFile user;
    for (Medium& m : media(user)) {
        currentXi = m.xi.empty() ? nullptr : m.xi.data();
        currentName = &m.name;
        currentNc = static_cast<int>(m.xi.size()) + 1;
        void* scratch = m.create();
        ASSERT_NE(scratch, nullptr) << m.name;
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        auto draw = [&](State& s) {
            for (int attempt = 0; attempt < 100; ++attempt) {
                s.p = m.pLow * std::pow(m.pHigh / m.pLow, unit(random));
                s.T = m.TLow + (m.THigh - m.TLow) * unit(random);
                if (m.xHigh > m.xLow) {
                    s.xi[0] = m.xLow + (m.xHigh - m.xLow) * unit(random);
                    s.xi[1] = 1 - s.xi[0];
                }
                void* fresh = m.create();
                const bool ok = m.complete(fresh, s);
                m.destroy(fresh);
                if (ok) return true;
            }
            return false;
        };
        int compared = 0, skipped = 0, faults = 0;
        std::string report;
        std::uniform_int_distribution<size_t> pick(0, m.calls.size() - 1);
        for (int k = 0; k < pairs; ++k) {
            State sa{}, sb{};
            ASSERT_TRUE(draw(sa) && draw(sb)) << m.name << ": no state in the box";
            // Half the pairs at one state, where a cache could answer.
            if (k % 2) sb = sa;
            const Call& a = m.calls[pick(random)];
            const Call& b = m.calls[pick(random)];
            if (excluded(m, a, b)) {
                ++skipped;
                continue;
            }
            void* fresh = m.create();
            const double reference = b.onObject(fresh, sb);
            m.destroy(fresh);
            fresh = m.create();
            const double referenceA = a.onObject(fresh, sa);
            m.destroy(fresh);

            void* one = m.create();
            a.onObject(one, sa);
            const double afterA = b.onObject(one, sb);
            const double aAfterB = a.onObject(one, sa);
            const double again = b.onObject(one, sb);
            m.destroy(one);

            a.byName(sa);
            const double byName = b.byName(sb);

            ++compared;
            const bool e = m.exact;
            if (!same(afterA, reference, e) || !same(again, reference, e) || !same(byName, reference, e) ||
                !same(aAfterB, referenceA, e)) {
                ++faults;
                if (faults <= 10) {
                    char text[768];
                    std::snprintf(text, sizeof text,
                                  "  %s at (p %.17g, T %.17g) then %s at (p %.17g, T %.17g, h %.17g, s %.17g, "
                                  "d %.17g, x %.17g): fresh %.17g, after A %.17g, again %.17g, by name %.17g; A fresh %.17g, after B %.17g\n",
                                  a.name.c_str(), sa.p, sa.T, b.name.c_str(), sb.p, sb.T, sb.h, sb.s, sb.d, sb.xi[0], reference,
                                  afterA, again, byName, referenceA, aAfterB);
                    report += text;
                }
            }
        }
        m.destroy(scratch);
        std::printf("%-16s %-60.60s %d pairs compared, %d excluded, %d differ\n", m.family.c_str(), m.name.c_str(),
                    compared, skipped, faults);
        EXPECT_EQ(faults, 0) << m.name << " (seed " << seed << "):\n" << report;
    }
}

}  // namespace

}  // namespace test_call_history
