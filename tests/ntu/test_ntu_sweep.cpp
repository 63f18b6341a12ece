// A random sweep of the NTU heat exchanger (computeGasVLE) with air against
// every real-time data set and its Helmholtz source, run against the
// optimised library: kA from 0 to 1e30 and flow rates from 0 (also
// subnormal, 1e-300 and either sign) to 1e3 kg/s in both arrangements, VLE
// states weighted to the saturation lines and to the critical pressure, air
// of constant cp and of cp rising with T. Every call either fails with
// exactly one message (-1e300) or gives a result whose heat flows agree and
// whose outlets lie within what the arrangement allows (ExchangeCheck.h).
//
// ZELMO_NTU_SWEEP_CALLS sets the calls per medium (default 1500);
// ZELMO_NTU_SWEEP_SEED the seed (default: a new one per run, printed).
//
// A second sweep draws its media from the catalogue sampler: a gas of every
// gas family (gases, gas mixtures, moist air, exhaust gas) against a VLE
// medium of every VLE family (Helmholtz fluids with their options, cubic
// mixtures, water-ammonia, refrigerant-oil, the real-time sets, tables), each
// at states inside their ranges, next to and beyond every range end (their
// extrapolation zones). ZELMO_NTU_CATALOGUE_PAIRS sets the pairs (default
// 24), ZELMO_NTU_CATALOGUE_CALLS the calls per pair (default 40),
// ZELMO_NTU_CATALOGUE_SEED the seed (default: a new one per run, printed).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "libzelmo.h"
#include "ntu/ExchangeCheck.h"
#include "realtime/DataSetCases.h"
#include "support/Catalogue.h"
#include "support/MessageCapture.h"

namespace test_ntu_sweep {

namespace {

using ntu_check::Exchange;
using ntu_check::Outcome;

// Air of constant cp, and air whose cp rises with T (213-473 K).
constexpr const char* kGases[2] = {"VEDUR.SIMPLEDRYAIR", "VEDUR.DRYAIR"};

long callsPerMedium() {
    const char* text = std::getenv("ZELMO_NTU_SWEEP_CALLS");
    return text ? std::max(1L, std::atol(text)) : 1500;
}

std::uint64_t sweepSeed() {
    if (const char* text = std::getenv("ZELMO_NTU_SWEEP_SEED")) return std::strtoull(text, nullptr, 10);
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// The random inputs of one medium's calls.
class Draw {
public:
    Draw(const rt_sets::SetCase& set, void* vle, void* const* gases, std::uint64_t seed)
        : rng_(seed), pLow_(set.pLow), pHigh_(set.pHigh), vle_(vle), gases_(gases) {
        pc_ = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(nullptr, vle_);
        // From the saturation at the lowest pressure to well above the
        // critical temperature.
        TLow_ = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(pLow_ * 1.01, nullptr, vle_);
        THigh_ = 1.6 * Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, vle_);
    }
    double uniform() { return static_cast<double>(rng_() >> 11) * 0x1.0p-53; }
    double logUniform(double lo, double hi) { return std::exp(std::log(lo) + uniform() * std::log(hi / lo)); }

    // 0, subnormal, 1e-300, 1e3 or log-uniform from 1e-12 to 1e3 kg/s,
    // either sign (a zero too).
    double flow() {
        const double u = uniform();
        const double m = u < 0.08 ? 0 : u < 0.12 ? 1e-320 : u < 0.16 ? 1e-300 : u < 0.2 ? 1e3 : logUniform(1e-12, 1e3);
        return uniform() < 0.5 ? -m : m;
    }
    // 0, 1e30, subnormal or log-uniform from 1e-6 to 1e30 W/K.
    double kA() {
        const double u = uniform();
        return u < 0.08 ? 0 : u < 0.16 ? 1e30 : u < 0.2 ? 1e-320 : logUniform(1e-6, 1e30);
    }
    // p log-uniform over the set's range (a fifth at 0.8-1.2 p_c); h: 40 %
    // within 1e-3 J/kg to 10 kJ/kg of a saturation line (either side), 10 %
    // two-phase, else at a uniform temperature.
    void vleState(double& p, double& h) {
        p = uniform() < 0.2 ? (0.8 + 0.4 * uniform()) * pc_ : logUniform(pLow_ * 1.01, pHigh_ * 0.99);
        const double w = uniform();
        if (p < pc_ && w < 0.5) {
            const double hb = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, vle_);
            const double hd = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, vle_);
            if (w < 0.1) {
                h = hb + uniform() * (hd - hb);
            } else {
                const double line = uniform() < 0.5 ? hb : hd, off = logUniform(1e-3, 1e4);
                h = uniform() < 0.5 ? line - off : line + off;
            }
        } else {
            h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, TLow_ + uniform() * (THigh_ - TLow_), nullptr,
                                                                     vle_);
        }
    }
    // 0.5-5 bar; a third within 1e-6 to 10 K of the VLE inlet, else uniform
    // over the VLE's temperatures and beyond (not below 200 K). The air of
    // rising cp where its range holds the temperature, on every other call.
    int gasState(double TV, double& p, double& h) {
        p = 0.5e5 + 4.5e5 * uniform();
        double T = uniform() < 0.33 ? TV + (uniform() < 0.5 ? -1 : 1) * logUniform(1e-6, 10)
                                    : TLow_ - 20 + uniform() * (THigh_ - TLow_ + 40);
        T = std::max(T, 200.0);
        const int gas = T > 215 && T < 470 && uniform() < 0.5 ? 1 : 0;
        h = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, gases_[gas]);
        return gas;
    }

private:
    std::mt19937_64 rng_;
    double pLow_, pHigh_, pc_ = 0, TLow_ = 0, THigh_ = 0;
    void* vle_;
    void* const* gases_;
};

// A message with its numbers and its exchange left out: the kind of a
// failure.
std::string pattern(const std::string& message) {
    const std::string text = message.substr(0, message.find(" The exchange:"));
    std::string out;
    const size_t start = text.find("): ");
    for (size_t i = start == std::string::npos ? 0 : start + 3; i < text.size(); ++i) {
        const char ch = text[i];
        const bool digit = ch >= '0' && ch <= '9';
        const bool inNumber = !out.empty() && out.back() == '#' && (digit || ch == '.' || ch == 'e' || ch == '+' ||
                                                                    ch == '-');
        if (digit || ((ch == '-' || ch == '+') && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9')) {
            if (out.empty() || out.back() != '#') out += '#';
        } else if (!inNumber) {
            out += ch;
        }
    }
    return out.substr(0, 150);
}

struct Counts {
    long calls = 0, solved = 0, failed = 0, violations = 0;
};

class NTUSweep : public ::testing::TestWithParam<int> {};

std::string mediumName(const ::testing::TestParamInfo<int>& info) {
    const rt_sets::SetCase& set = rt_sets::kSets[info.param / 2];
    std::string name = info.param % 2 ? set.object : set.medium;
    for (char& c : name)
        if (c == '.') c = '_';
    return name;
}

TEST_P(NTUSweep, EveryCallFailsWithOneMessageOrBalancesWithinTheInletTemperatures) {
    const rt_sets::SetCase& set = rt_sets::kSets[GetParam() / 2];
    const char* medium = GetParam() % 2 ? set.object : set.medium;
    const std::uint64_t runSeed = sweepSeed(), seed = runSeed + static_cast<std::uint64_t>(GetParam());
    const long calls = callsPerMedium();
    std::printf("%s: %ld calls, ZELMO_NTU_SWEEP_SEED=%llu\n", medium, calls,
                static_cast<unsigned long long>(runSeed));
    // The exchangers, and objects of their own for the draw and the outlets.
    void* ntu[2];
    void* gas[2];
    for (int g = 0; g < 2; ++g) {
        ntu[g] = Vedur_NTU_createExternalObject(kGases[g], 0, nullptr, 1, 0, medium, 0, nullptr, 1, 0, "sweep");
        gas[g] = Vedur_Gas_createExternalObject(kGases[g], 0, nullptr, 1, 0, "outlet");
        ASSERT_TRUE(ntu[g] && gas[g]);
    }
    void* vle = Vedur_VLEFluid_createExternalObject(medium, 0, nullptr, 1, "outlet");
    void* vleDraw = Vedur_VLEFluid_createExternalObject(medium, 0, nullptr, 1, "draw");
    Draw draw(set, vleDraw, gas, seed);
    zelmo_test::MessageCapture capture;
    Counts counts[2];  // counter flow, parallel flow
    std::map<std::string, long> reasons, violations;
    const auto show = [&](const char* what, const Exchange& e, int g, const Outcome& o) {
        std::printf("  %s\n    %s, kA %.17g, phi %.17g; gas %.17g Pa, %.17g J/kg (%.9g K), %.17g kg/s; VLE %.17g Pa, "
                    "%.17g J/kg (%.9g K), %.17g kg/s -> %.17g, zone %d\n",
                    what, kGases[g], e.kA, e.phi, e.pG, e.hG, o.TG, e.mG, e.pV, e.hV, o.TV, e.mV, o.value, o.zone);
    };
    for (long i = 0; i < calls;) {
        Exchange e{};
        capture.clear();
        draw.vleState(e.pV, e.hV);
        const double TV = Vedur_VLEFluidObjectFunctions_temperature_phxi(e.pV, e.hV, nullptr, vleDraw);
        const int g = draw.gasState(TV, e.pG, e.hG);
        if (capture.count("-Error") || !std::isfinite(e.hV) || !std::isfinite(e.hG)) continue;  // no such state
        ++i;
        e.kA = draw.kA();
        e.phi = draw.uniform();
        e.mG = draw.flow();
        e.mV = draw.flow();
        Counts& n = counts[ntu_check::counterFlow(e) ? 0 : 1];
        ++n.calls;
        const Outcome o = ntu_check::compute(ntu[g], gas[g], vle, e, capture);
        ++(o.value == -1e300 ? n.failed : n.solved);
        const std::string problem = ntu_check::problem(e, o);
        if (!problem.empty()) {
            ++n.violations;
            if (violations[problem]++ < 5) show(problem.c_str(), e, g, o);
        } else if (o.value == -1e300 && reasons[pattern(o.error)]++ == 0) {
            show(o.error.c_str(), e, g, o);
        }
    }
    for (int a = 0; a < 2; ++a)
        std::printf("%s %s flow: %ld calls, %ld solved, %ld failed with one message, %ld violations\n", medium,
                    a == 0 ? "counter" : "parallel", counts[a].calls, counts[a].solved, counts[a].failed,
                    counts[a].violations);
    for (const auto& reason : reasons) std::printf("  %6ld failed: %s\n", reason.second, reason.first.c_str());
    for (int a = 0; a < 2; ++a) EXPECT_EQ(counts[a].violations, 0) << "ZELMO_NTU_SWEEP_SEED=" << runSeed;
    for (int g = 0; g < 2; ++g) {
        Vedur_NTU_destroyExternalObject(ntu[g]);
        Vedur_Gas_destroyExternalObject(gas[g]);
    }
    Vedur_VLEFluid_destroyExternalObject(vle);
    Vedur_VLEFluid_destroyExternalObject(vleDraw);
}

long environmentCount(const char* variable, long fallback) {
    const char* text = std::getenv(variable);
    return text ? std::max(1L, std::atol(text)) : fallback;
}

// The regions of a stream's inlet state, beyond every range end included
// (impossible inputs are the input checks' part, not the exchange's).
zelmo_test::Region inletRegion(zelmo_test::Catalogue& cat) {
    std::vector<zelmo_test::Region> regions;
    for (zelmo_test::Region r : zelmo_test::allRegions())
        if (r != zelmo_test::Region::Impossible) regions.push_back(r);
    return cat.pick(regions);
}

TEST(NTUCatalogueSweep, MediaOfEveryGasAndVLEFamilyFailWithOneMessageOrBalance) {
    const std::uint64_t seed = zelmo_test::seedFromEnvironment("ZELMO_NTU_CATALOGUE_SEED");
    const long pairs = environmentCount("ZELMO_NTU_CATALOGUE_PAIRS", 24);
    const long callsPerPair = environmentCount("ZELMO_NTU_CATALOGUE_CALLS", 40);
    std::printf("%ld pairs of %ld calls, ZELMO_NTU_CATALOGUE_SEED=%llu\n", pairs, callsPerPair,
                static_cast<unsigned long long>(seed));
    zelmo_test::Catalogue::Options options;
    options.maxTables = 2;
    zelmo_test::Catalogue cat(seed, options);
    const std::vector<zelmo_test::Family> vleFamilies = {
        zelmo_test::Family::Helmholtz,      zelmo_test::Family::Cubic,    zelmo_test::Family::WaterAmmonia,
        zelmo_test::Family::RefrigerantOil, zelmo_test::Family::RealTime, zelmo_test::Family::Table};
    zelmo_test::MessageCapture capture;
    std::map<std::string, Counts> counts;  // per VLE family
    std::map<std::string, long> reasons;
    long violations = 0;
    for (long pair = 0; pair < pairs; ++pair) {
        const zelmo_test::Medium gas = cat.draw(zelmo_test::Family::Gas);
        const zelmo_test::Medium vle = cat.draw(vleFamilies[static_cast<size_t>(pair) % vleFamilies.size()]);
        capture.clear();
        if (!gas.valid || !vle.valid || gas.interface != zelmo_test::Interface::Gas ||
            vle.interface != zelmo_test::Interface::Vle)
            continue;
        void* ntu = Vedur_NTU_createExternalObject(gas.name.c_str(), gas.flags, gas.xiData(), gas.nc,
                                                   gas.condensingIndex, vle.name.c_str(), vle.flags, vle.xiData(),
                                                   vle.nc, 0, "sweep");
        void* gasOwn = gas.create("outlet");
        void* vleOwn = vle.create("outlet");
        capture.clear();
        if (!ntu || !gasOwn || !vleOwn) {
            Vedur_NTU_destroyExternalObject(ntu);
            gas.destroy(gasOwn);
            vle.destroy(vleOwn);
            continue;
        }
        Counts& n = counts[zelmo_test::familyName(vle.family)];
        for (long i = 0; i < callsPerPair; ++i) {
            const zelmo_test::State g = cat.state(gas, inletRegion(cat));
            const zelmo_test::State v = cat.state(vle, inletRegion(cat));
            capture.clear();
            if (!std::isfinite(g.p + g.h + v.p + v.h) || !(g.p > 0 && v.p > 0)) continue;
            Exchange e{};
            e.pG = g.p, e.hG = g.h, e.pV = v.p, e.hV = v.h;
            const double u = cat.uniform(0, 1);
            e.kA = u < 0.1 ? 0 : u < 0.2 ? 1e30 : cat.logUniform(1e-6, 1e30);
            e.phi = cat.uniform(0, 1);
            e.mG = (cat.chance(0.5) ? -1 : 1) * (cat.chance(0.1) ? 1e-300 : cat.logUniform(1e-12, 1e3));
            e.mV = (cat.chance(0.5) ? -1 : 1) * (cat.chance(0.1) ? 1e-250 : cat.logUniform(1e-12, 1e3));
            ++n.calls;
            const Outcome o = ntu_check::compute(ntu, gasOwn, vleOwn, e, capture, gas.xiData(), vle.xiData());
            ++(o.value == -1e300 ? n.failed : n.solved);
            const std::string problem = ntu_check::problem(e, o);
            if (!problem.empty()) {
                ++n.violations;
                if (violations++ < 10)
                    std::printf("  %s\n    gas %s at %s\n    VLE %s at %s\n    kA %.17g, flows %.17g, %.17g -> %.17g\n",
                                problem.c_str(), gas.description().c_str(), g.description().c_str(),
                                vle.description().c_str(), v.description().c_str(), e.kA, e.mG, e.mV, o.value);
            } else if (o.value == -1e300) {
                ++reasons[pattern(o.error)];
            }
        }
        Vedur_NTU_destroyExternalObject(ntu);
        gas.destroy(gasOwn);
        vle.destroy(vleOwn);
    }
    for (const auto& c : counts)
        std::printf("%s: %ld calls, %ld solved, %ld failed with one message, %ld violations\n", c.first.c_str(),
                    c.second.calls, c.second.solved, c.second.failed, c.second.violations);
    long shown = 0;
    for (const auto& reason : reasons)
        if (shown++ < 12) std::printf("  %6ld failed: %s\n", reason.second, reason.first.c_str());
    EXPECT_EQ(violations, 0) << "ZELMO_NTU_CATALOGUE_SEED=" << seed;
}

INSTANTIATE_TEST_SUITE_P(Media, NTUSweep, ::testing::Range(0, 2 * static_cast<int>(std::size(rt_sets::kSets))),
                         mediumName);

}  // namespace

}  // namespace test_ntu_sweep
