// The real-time media as the catalogue sampler draws them (every set, with
// and without transport properties) at states of every region: inside the
// range, next to the lowest temperature and the end isobars, the saturation
// lines, two-phase, next to the critical and triple points, beyond every
// range end and impossible input. Per state:
//   - the contract of the (p, h) answer: a value, a value with one warning,
//     or -1 with one error;
//   - a one-phase state of the fitted range by (d, T) and by (p, T): an
//     answer that gives d and T back (or, for (p, T), lies at a step of the
//     fitted temperature within 0.5 K); the critical point itself (within
//     1e-6 of p_c) is counted apart, where the flat isotherm of a blend
//     gives the (d, T) search no state;
//   - a two-phase state: the object's speed of sound is the set's
//     (RT_speedOfSound);
// and per medium a scan of (p, T) over the fitted range for temperatures
// without a state (windows). Run against the optimised library.
//
// ZELMO_RT_CATALOGUE_MEDIA sets the media drawn (default 12),
// ZELMO_RT_CATALOGUE_STATES the states per medium (default 80),
// ZELMO_RT_CATALOGUE_SEED the seed (default: a new one per run, printed).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "realtime/DataSetCases.h"
#include "support/Catalogue.h"
#include "support/Contract.h"
#include "support/MessageCapture.h"

namespace {

long count(const char* variable, long fallback) {
    const char* text = std::getenv(variable);
    return text && *text ? std::max(1L, std::atol(text)) : fallback;
}

struct Tally {
    long states = 0, violations = 0, densityTemperature = 0, densityTemperatureLost = 0, pressureTemperature = 0,
         pressureTemperatureLost = 0, twoPhase = 0, twoPhaseOther = 0, scanned = 0, windows = 0, atCriticalPoint = 0;
};

TEST(RealTimeCatalogue, EveryStateByEveryInputPairAndTheContractBeyond) {
    const std::uint64_t seed = zelmo_test::seedFromEnvironment("ZELMO_RT_CATALOGUE_SEED");
    const long media = count("ZELMO_RT_CATALOGUE_MEDIA", 12), states = count("ZELMO_RT_CATALOGUE_STATES", 80);
    std::printf("%ld media of %ld states, ZELMO_RT_CATALOGUE_SEED=%llu\n", media, states,
                static_cast<unsigned long long>(seed));
    zelmo_test::Catalogue cat(seed);
    zelmo_test::MessageCapture capture;
    std::map<std::string, Tally> tallies;
    long shown = 0;
    const auto report = [&](const std::string& what, const zelmo_test::Medium& m, const zelmo_test::State& s) {
        if (shown++ < 12) ADD_FAILURE() << what << ": " << m.description() << " at " << s.description() << " (seed "
                                        << seed << ")";
    };
    for (long k = 0; k < media; ++k) {
        const zelmo_test::Medium m = cat.draw(zelmo_test::Family::RealTime);
        ASSERT_TRUE(m.valid) << m.description();
        const std::string set = "RARAZIRIR_" + m.name.substr(m.name.find('.') + 1);
        rt_sets::Record r(set.c_str());
        void* o = m.create("sweep");
        ASSERT_NE(o, nullptr);
        Tally& t = tallies[m.name];
        const double pLow = r.r->pressureData[0], pHigh = r.r->pressureData[r.r->generalData->isobarCount - 1];
        for (long i = 0; i < states; ++i) {
            const zelmo_test::State s = cat.state(m);
            if (s.region == zelmo_test::Region::Impossible || !std::isfinite(s.p + s.h) || !(s.p > 0)) continue;
            ++t.states;
            // The contract of the (p, h) answer.
            capture.clear();
            const double T = Vedur_VLEFluidObjectFunctions_temperature_phxi(s.p, s.h, nullptr, o);
            const zelmo_test::Verdict verdict = zelmo_test::classify(
                T, capture.messages(), zelmo_test::rulesFor("Vedur_VLEFluidObjectFunctions_temperature_phxi"));
            if (verdict.violation()) {
                ++t.violations;
                report(zelmo_test::answerName(verdict.answer) + " " + verdict.messages, m, s);
                continue;
            }
            if (!zelmo_test::isValue(verdict.answer)) continue;
            const bool inRange = s.p >= pLow && s.p <= pHigh && s.h >= Vedur::rtLowestEnthalpy(r.r, s.p) &&
                                 s.h <= r.r->generalData->h_max;
            double q;
            RT_steamMassFraction(&q, r.r, s.p, s.h);
            const bool twoPhase = s.p < r.r->p_c && q > 0 && q < 1;
            if (!inRange) continue;
            if (twoPhase) {
                ++t.twoPhase;
                double w;
                RT_speedOfSound(&w, r.r, s.p, s.h);
                capture.clear();
                if (Vedur_VLEFluidObjectFunctions_speedOfSound_phxi(s.p, s.h, nullptr, o) != w || !(w > 1e-5)) {
                    ++t.twoPhaseOther;
                    report("two-phase speed of sound not the set's", m, s);
                }
                continue;
            }
            // (d, T) of the state.
            capture.clear();
            const double d = Vedur_VLEFluidObjectFunctions_density_phxi(s.p, s.h, nullptr, o);
            ++t.densityTemperature;
            double hd, pd, sd;
            Vedur_VLEFluid_properties_dTxi(d, T, nullptr, o, &hd, &pd, &sd);
            double v = NAN, dvdh;
            if (pd > 0) RT_specificVolume_dvdh(&v, &dvdh, r.r, pd, hd);
            if (capture.count("-Error") != 0 || !(std::fabs(v * d - 1) <= 1e-8) ||
                !(std::fabs(RT_Temperature(r.r, pd, hd) - T) <= 1e-6)) {
                // At the critical point itself (within 1e-6 of p_c) the
                // isotherm of a blend is flat beyond the search's reach.
                if (std::fabs(s.p / r.r->p_c - 1) < 1e-6) {
                    ++t.atCriticalPoint;
                } else {
                    ++t.densityTemperatureLost;
                    report("(d, T) without the state", m, s);
                }
            }
            // (p, T) of the state.
            capture.clear();
            ++t.pressureTemperature;
            const double hT = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(s.p, T, nullptr, o);
            if (capture.count("-Error") != 0 || !(std::fabs(RT_Temperature(r.r, s.p, hT) - T) <= 0.5)) {
                ++t.pressureTemperatureLost;
                report("(p, T) without the state", m, s);
            }
        }
        // Windows: (p, T) over the fitted range of random pressures, in
        // steps of 1/400 of the temperatures the isobar spans.
        for (int i = 0; i < 4; ++i) {
            const double p = cat.logUniform(pLow * 1.001, pHigh * 0.999);
            const double Tlow = r.r->T_lowest + 1e-3, Thigh = RT_Temperature(r.r, p, r.r->generalData->h_max) - 1e-3;
            double ps = 0, pv = 0, Tl = 0, Tv = 0, dl, dv, hl, hv, sl, sv;
            RT_saturationProperties_p(&ps, &pv, &Tl, &Tv, &dl, &dv, &hl, &hv, &sl, &sv, r.r, p);
            for (int j = 0; j <= 400; ++j) {
                const double TT = Tlow + (Thigh - Tlow) * j / 400;
                // The liquid at the lowest temperature raised above its line
                // at p lies below the range's enthalpy: from the line up.
                if (RT_specificEnthalpy_pT(&hl, r.r, p, TT), hl < Vedur::rtLowestEnthalpy(r.r, p)) continue;
                ++t.scanned;
                capture.clear();
                Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, TT, nullptr, o);
                if (capture.count("-Error") != 0) {
                    ++t.windows;
                    if (shown++ < 12)
                        ADD_FAILURE() << m.name << ": no state at " << p << " Pa, " << TT << " K (seed " << seed << ")";
                }
            }
        }
        m.destroy(o);
    }
    for (const auto& e : tallies)
        std::printf("%s: %ld states, %ld contract violations; (d, T) %ld, lost %ld (at the critical point %ld); (p, T) "
                    "%ld, lost %ld; two-phase %ld, w not the set's %ld; (p, T) scan %ld, without a state %ld\n",
                    e.first.c_str(), e.second.states, e.second.violations, e.second.densityTemperature,
                    e.second.densityTemperatureLost, e.second.atCriticalPoint, e.second.pressureTemperature,
                    e.second.pressureTemperatureLost, e.second.twoPhase, e.second.twoPhaseOther, e.second.scanned,
                    e.second.windows);
}

}  // namespace
