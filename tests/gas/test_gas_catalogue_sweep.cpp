// The gas family over the whole catalogue: gases, gas mixtures, moist air and
// exhaust gases drawn by the catalogue sampler, states from every region of
// their input domain (inside, next to and beyond every range end, impossible
// input). Every call keeps the answer contract; a value beyond the range is a
// stable state of the extrapolated data (cp, cv and w positive, h rising with
// T); an answer is the same to the bit on a fresh object, on an object after
// other calls and by name; h and s of a state lead back to its temperature.
//
// A new seed each run (ZELMO_CATALOGUE_SEED repeats one); ZELMO_GAS_SWEEP_MEDIA
// sets the number of media drawn (a long run: 20000 and more).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "libzelmo.h"
#include "support/Catalogue.h"
#include "support/Contract.h"
#include "support/MessageCapture.h"

namespace test_gas_catalogue_sweep {

using namespace zelmo_test;

namespace {

int mediaOfTheRun() {
    const char* text = std::getenv("ZELMO_GAS_SWEEP_MEDIA");
    return text ? std::max(1, std::atoi(text)) : 60;
}

// One exported function of the (p, a, xi) families: by object and by name.
struct StateFunction {
    const char* name;  // the object function's name, for the contract rules and reports
    double (*object)(double, double, const double*, void*);
    double (*byName)(double, double, const double*, const char*, int, int);
    char input;  // 'T', 'h' or 's': the second double
};

#define VEDUR_SWEEP_FUNCTION(word, input, SUF)                                                   \
    StateFunction {                                                                              \
        "Vedur_GasObjectFunctions_" #word "_" #SUF, Vedur_GasObjectFunctions_##word##_##SUF,    \
            Vedur_GasFunctions_##word##_##SUF, input                                             \
    }

const std::vector<StateFunction>& functions() {
    static const std::vector<StateFunction> list = {
        VEDUR_SWEEP_FUNCTION(density, 'T', pTxi),
        VEDUR_SWEEP_FUNCTION(specificEnthalpy, 'T', pTxi),
        VEDUR_SWEEP_FUNCTION(specificEntropy, 'T', pTxi),
        VEDUR_SWEEP_FUNCTION(specificIsobaricHeatCapacity, 'T', pTxi),
        VEDUR_SWEEP_FUNCTION(specificIsochoricHeatCapacity, 'T', pTxi),
        VEDUR_SWEEP_FUNCTION(speedOfSound, 'T', pTxi),
        VEDUR_SWEEP_FUNCTION(dynamicViscosity, 'T', pTxi),
        VEDUR_SWEEP_FUNCTION(thermalConductivity, 'T', pTxi),
        VEDUR_SWEEP_FUNCTION(relativeHumidity, 'T', pTxi),
        VEDUR_SWEEP_FUNCTION(temperature, 'h', phxi),
        VEDUR_SWEEP_FUNCTION(density, 'h', phxi),
        VEDUR_SWEEP_FUNCTION(temperature, 's', psxi),
        VEDUR_SWEEP_FUNCTION(specificEnthalpy, 's', psxi),
    };
    return list;
}

std::string text(double v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

struct Tally {
    std::map<std::string, int> answers;
    int calls = 0, violations = 0;
    std::string firstFailures;
    void fail(const std::string& what) {
        ++violations;
        if (violations <= 12) firstFailures += what + "\n";
    }
};

}  // namespace

TEST(GasCatalogue, EveryCallKeepsTheContract) {
    const uint64_t seed = seedFromEnvironment("ZELMO_CATALOGUE_SEED");
    const int media = mediaOfTheRun();
    Catalogue cat(seed);
    Tally tally;
    MessageCapture capture;
    const std::vector<Region> regions = {Region::Inside,     Region::NearLowT,    Region::NearHighT,
                                         Region::BeyondLowT, Region::BeyondHighT, Region::BeyondLowP,
                                         Region::BeyondHighP, Region::Impossible};
    int drawn = 0, built = 0;
    for (int k = 0; k < media; ++k) {
        const Medium m = cat.draw(Family::Gas);
        ++drawn;
        if (!m.valid) continue;
        ++built;
        void* used = m.create("used");
        ASSERT_NE(used, nullptr) << m.description();
        // One call on the used object (after the calls before) against the
        // contract, then on a fresh object; the used object's answer, or
        // NaN after a violation.
        auto check = [&](const std::string& where, const std::string& name, const std::function<double(void*)>& call) {
            capture.clear();
            const double onUsed = call(used);
            const Verdict verdict = classify(onUsed, callMessages(capture.messages()), rulesFor(name));
            ++tally.calls;
            ++tally.answers[answerName(verdict.answer)];
            if (verdict.violation()) {
                tally.fail(where + " -> " + text(onUsed) + " " + answerName(verdict.answer) + ": " + verdict.messages);
                return std::nan("");
            }
            void* fresh = m.create("fresh");
            const double onFresh = call(fresh);
            m.destroy(fresh);
            if (std::memcmp(&onUsed, &onFresh, sizeof onUsed) != 0)
                tally.fail(where + ": " + text(onUsed) + " after other calls, " + text(onFresh) + " on a fresh object");
            return onUsed;
        };
        for (Region region : regions) {
            const State s = cat.state(m, region);
            capture.clear();
            const double* xi = s.xiData();
            for (const StateFunction& f : functions()) {
                const double a = f.input == 'T' ? s.T : f.input == 'h' ? s.h : s.s;
                if (std::isnan(a) && !s.isImpossible(std::string(1, f.input))) continue;
                const std::string where = m.description() + " at " + s.description() + ": " + f.name + " (seed " +
                                          std::to_string(seed) + ")";
                const double onUsed = check(where, f.name, [&](void* o) { return f.object(s.p, a, xi, o); });
                if (std::isnan(onUsed)) continue;
                if (m.flags & 1) {  // and by name
                    const double byName = f.byName(s.p, a, xi, m.name.c_str(), m.nc, m.condensingIndex);
                    if (std::memcmp(&onUsed, &byName, sizeof onUsed) != 0)
                        tally.fail(where + ": " + text(onUsed) + " on an object, " + text(byName) +
                                   " by name");
                }
            }
            // Humid gases: the dew point and the wet bulbs of the state, a
            // state of (p, T, x) and one of (p, T, phi) (two components):
            // the contract, and the same answer on a fresh object.
            if (m.condensingIndex == 1) {
                const double x = cat.logUniform(1e-6, 0.5), phi = cat.uniform(1, 100);
                const std::vector<std::pair<std::string, std::function<double(void*)>>> humid = {
                    {"Vedur_GasMixture_dewTemperature_pTphixidg",
                     [&](void* o) { return Vedur_GasMixture_dewTemperature_pTphixidg(s.p, s.T, phi, nullptr, o); }},
                    {"Vedur_GasMixture_wetBulbTemperatureLiquid_pTxi",
                     [&](void* o) { return Vedur_GasMixture_wetBulbTemperatureLiquid_pTxi(s.p, s.T, xi, o); }},
                    {"Vedur_GasMixture_wetBulbTemperatureSolid_phxi",
                     [&](void* o) { return Vedur_GasMixture_wetBulbTemperatureSolid_phxi(s.p, s.h, xi, o); }},
                    {"Vedur_MoistAirObjectFunctions_density_pThumRatio",
                     [&](void* o) { return m.nc == 2 ? Vedur_MoistAirObjectFunctions_density_pThumRatio(s.p, s.T, x, o) : 1.0; }},
                    {"Vedur_MoistAirObjectFunctions_specificEnthalpy_pTphi",
                     [&](void* o) { return m.nc == 2 ? Vedur_MoistAirObjectFunctions_specificEnthalpy_pTphi(s.p, s.T, phi, o) : 1.0; }},
                };
                for (const auto& [name, call] : humid)
                    check(m.description() + " at " + s.description() + ", x " + text(x) + ", phi " + text(phi) +
                              ": " + name + " (seed " + std::to_string(seed) + ")",
                          name, call);
            }
            // A state the library gives: stable, and h and s lead back to T.
            if (s.isImpossible("p") || s.isImpossible("T") || !(s.T > 0)) continue;
            capture.clear();
            const double h = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(s.p, s.T, xi, used);
            if (!isValue(classify(h, callMessages(capture.messages())).answer)) continue;
            const double cp = Vedur_GasObjectFunctions_specificIsobaricHeatCapacity_pTxi(s.p, s.T, xi, used);
            const double cv = Vedur_GasObjectFunctions_specificIsochoricHeatCapacity_pTxi(s.p, s.T, xi, used);
            const double w = Vedur_GasObjectFunctions_speedOfSound_pTxi(s.p, s.T, xi, used);
            const double sEntropy = Vedur_GasObjectFunctions_specificEntropy_pTxi(s.p, s.T, xi, used);
            const std::string where = m.description() + " at " + s.description() + " (seed " + std::to_string(seed) + ")";
            if (!(cp > 0 && cv > 0 && w > 0)) tally.fail(where + ": cp " + text(cp) + ", cv " +
                                                          text(cv) + ", w " + text(w));
            const double above = s.T * (1 + 1e-6);
            capture.clear();
            const double hAbove = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(s.p, above, xi, used);
            if (isValue(classify(hAbove, callMessages(capture.messages())).answer) && !(hAbove > h))
                tally.fail(where + ": h falls with T: " + text(h) + " at T, " + text(hAbove) +
                           " at T (1 + 1e-6)");
            const double fromH = Vedur_GasObjectFunctions_temperature_phxi(s.p, h, xi, used);
            const double fromS = Vedur_GasObjectFunctions_temperature_psxi(s.p, sEntropy, xi, used);
            if (!(std::fabs(fromH - s.T) <= 1e-7 * s.T)) tally.fail(where + ": T(p, h(T)) = " + text(fromH));
            if (!(std::fabs(fromS - s.T) <= 1e-7 * s.T)) tally.fail(where + ": T(p, s(T)) = " + text(fromS));
        }
        m.destroy(used);
    }
    std::string summary;
    for (const auto& [answer, count] : tally.answers) summary += " " + answer + " " + std::to_string(count);
    std::printf("seed %llu: %d of %d gas media built, %d calls:%s; %d violations\n",
                static_cast<unsigned long long>(seed), built, drawn, tally.calls, summary.c_str(), tally.violations);
    EXPECT_EQ(tally.violations, 0) << "seed " << seed << "\n" << tally.firstFailures;
}

}  // namespace test_gas_catalogue_sweep
