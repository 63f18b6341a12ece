// Long random sweeps of the compiled-in real-time data sets, run against an
// optimised library (tests/support/OptimisedTests.cmake): per set, the (d, T) search of
// RUVEZOV objects on 20,000 one-phase and 5,000 two-phase states of the set
// (fresh objects and one object in shuffled order), the signs of the
// compressibility, of (dv/dp)_T and of cp and the speed of sound against the
// source on a dense grid, and a fresh sample of 10^5 random states against
// the accuracy bounds of the guide.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "realtime/DataSetCases.h"
#include "realtime/RTDensityTemperature.h"
#include "support/MessageCapture.h"

using namespace rt_sets;

namespace {

class DataSetSweep : public ::testing::TestWithParam<int> {
protected:
    const SetCase& set() const { return kSets[GetParam()]; }
};

std::string setName(const ::testing::TestParamInfo<int>& info) {
    std::string name = kSets[info.param].object;
    return name.substr(name.find('.') + 1);
}

// What the committed data sets still break, per set in the order of kSets
// (CO2, R134A, R1234YF, WATER, R407C, R410A). It lies next to the critical
// point, where the fitted isotherms of some sets fold and the isobars lie
// too far apart for the set's derivatives: a matter for the generator's
// fits, not for the searches or the functions. These counts must not grow.
// (d, T): states that came back as another state of the set with the same
// v and T, on one object and on fresh objects (next to p_c, where the
// isotherms are all but flat), and states lost. Dense grid: kappa,
// (dv/dp)_T of the set's surfaces and cp, w beyond a factor 2 of the
// source's, w at its floor. (Before the generator held the liquid
// temperature curves beyond the bubble line and checked a second lattice
// next to p_c: R1234YF 2 states lost at 0.998 p_c and 14 / 5 others with
// the same v and T, WATER 30 / 30; kappa and cp at two R1234YF states,
// (dv/dp)_T at 13 WATER states at 0.977 p_c, 1.30 MJ/kg; w beyond a factor
// 2 at 283 CO2 states at 0.997-1 p_c. Before its check looked at the
// set's signs where the source is two-phase too and the critical
// isobar's liquid T curves were held rising up to h_c: kappa, (dv/dp)_T
// and cp at one R1234YF state at 0.9997 p_c, 369.09 kJ/kg; CO2 6 / 6
// others with the same v and T at 0.997-1.003 p_c, and w beyond a factor
// 2 at 262 states. Before CO2's first isobar above p_c moved from 1.0034
// to 1.0094 p_c: CO2 2 / 2 others with the same v and T, and w beyond a
// factor 2 at 275 states at 1-1.0035 p_c, 292-305 kJ/kg, up to 19 times
// the source's.)
struct Remaining {
    int sharedOne, sharedFresh, lost;
    long kappa, folds, cpFolds, wFactor, wFloor;
};
// (The (d, T) search of the objects starts from the set's table since,
// so that one object and fresh ones give the same state: CO2's pair of
// liquid states next to the boundary of its two liquid regions (0.997 and
// 1.19 p_c, 266 and 269 kJ/kg) now gives the other state of the pair at
// two of the states, where the object's last state gave it at one.
// Since the saturation lines lie where the set's own T curves reach the
// saturation temperatures, tapered back to the table's lines from 0.995
// p_c up, two two-phase states in that band, 0.9968 and 0.9973 p_c at
// 303.99 and 304.01 K, 1.0 kJ/kg inside the dew line, come back as vapour
// of the set with the same v and T. Since the search's Newton steps go on
// from a settled iterate that does not yet give v and T back, where they
// used to hand the state to the full search, R134A 5, R1234YF 5, R407C 1
// and R410A 3 of those states went down to 1, 1, 0 and 1.)
constexpr Remaining kRemaining[] = {
    {4, 4, 0, 0, 0, 0, 0, 0},    // CO2
    {1, 1, 0, 0, 0, 0, 0, 0},    // R134A
    {1, 1, 0, 0, 0, 0, 0, 0},    // R1234YF
    {1, 1, 0, 0, 0, 0, 0, 0},    // WATER
    {0, 0, 0, 0, 0, 0, 0, 0},    // R407C
    {1, 1, 0, 0, 0, 0, 0, 0},    // R410A
};
static_assert(std::size(kRemaining) == std::size(kSets));

// The states of the (d, T) sweep: p 30 % at 0.85-1.25 p_c, 5 % in each band
// next to the end isobars and log-uniform otherwise; one-phase h 40 % within
// 1 J/kg to 3 kJ/kg outside a saturation line, otherwise uniform from
// h(p, T_triple + 2 K) (h_min at the lowest pressures) to h_max; two-phase h
// uniform between the saturation enthalpies.
struct State {
    double p, h, v, T, kappa;
};
class StateDrawer {
public:
    StateDrawer(const char* name, std::uint64_t seed) : r_(name), rng_(seed) {
        set_ = setOf(name);
        double d_c, s_c, p_t;
        RT_criticalDataRecord_(&d_c, &h_c_, &p_c_, &s_c, &T_c_, r_.r);
        RT_triplePoint_(&p_t, &T_t_, r_.r);
        double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
        RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, r_.r,
                                  set_->pressureData[0]);
        T_lowest_ = std::min(T_t_, T_l);
    }
    double uniform() { return static_cast<double>(rng_() >> 11) * 0x1.0p-53; }
    std::mt19937_64& rng() { return rng_; }
    State draw(bool twoPhase) {
        const Vedur::GeneralData& g = *set_->generalData;
        const double* P = set_->pressureData;
        const int n = g.isobarCount;
        for (;;) {
            const double u = uniform(), t = uniform();
            const double p = u < 0.05  ? P[0] + t * (P[1] - P[0])
                             : u < 0.1 ? P[n - 2] + t * (P[n - 1] - P[n - 2])
                             : u < 0.4 ? (0.85 + 0.4 * t) * p_c_
                                       : std::exp(std::log(P[0]) + t * (std::log(P[n - 1]) - std::log(P[0])));
            double p_l, p_v, T_l, T_v, d_l, d_v, h_l = h_c_, h_v = h_c_, s_l, s_v;
            if (p < p_c_) RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, r_.r, p);
            double h;
            if (twoPhase) {
                if (!(p < p_c_)) continue;
                h = h_l + (h_v - h_l) * uniform();
                if (!(h > h_l && h < h_v)) continue;
            } else {
                double hLow = g.h_min;
                if (p > P[1]) RT_specificEnthalpy_pT(&hLow, r_.r, p, T_t_ + 2);
                // Within the fitted range, which starts at the liquid of the
                // set's lowest temperature.
                hLow = std::max({hLow, g.h_min, Vedur::rtLowestEnthalpy(r_.r, p)});
                const double w = uniform();
                if (p < p_c_ && w < 0.4) {
                    const double off = std::exp(uniform() * std::log(3000.0));
                    h = w < 0.2 ? h_l - off : h_v + off;
                } else {
                    h = hLow + uniform() * (g.h_max - hLow);
                }
                if (h < hLow || h > g.h_max || (p < p_c_ && h >= h_l && h <= h_v)) continue;
            }
            double v, dvdh, T, cp, kappa;
            RT_specificVolume_dvdh(&v, &dvdh, r_.r, p, h);
            RT_Temperature_specificHeatCapacity(&T, &cp, r_.r, p, h);
            // Next to the lowest isobars h_min lies below the range of
            // temperatures (T_lowest), where the fits are extrapolated.
            if (!(T >= T_lowest_)) continue;
            RT_compressibility(&kappa, r_.r, p, h);
            return {p, h, v, T, kappa};
        }
    }
    RTRefrigerant* record() { return r_.r; }
    double p_c() const { return p_c_; }

private:
    Record r_;
    const RTDataSet* set_;
    std::mt19937_64 rng_;
    double h_c_, p_c_, T_c_, T_t_, T_lowest_;
};

// (d, T) of the set's own states through RUVEZOV objects gives the state
// back, p and h within 1e-6, on a fresh object each time and on one object
// in shuffled order, with one message per state lost and no other. (Where
// the liquid is so stiff that a change of p by 1e-6 moves v by less than
// 1e-12, as at R134A's lowest isobars, d and T fix p only to the change
// that moves v by 1e-12: 1e-12 / kappa.) Compressed liquid next to the
// saturation line (less dense than the set's saturated liquid at T) and the
// two phases of the blends (a glide at T) included; what remains is listed
// in kRemaining. (Before, the objects took the phase from the saturation
// table at T before the set's search ran: 2,059 of 5,000 two-phase CO2
// states and up to 4,973 of R407C's came back beyond 1e-6, and up to 2,397
// of 4,082 R410A liquid states, at the saturation pressure.)
TEST_P(DataSetSweep, DensityTemperatureGivesEveryStateBack) {
    const SetCase& c = set();
    StateDrawer drawer(c.name, 41u + static_cast<unsigned>(GetParam()));
    std::vector<State> states;
    for (int i = 0; i < 20000; ++i) states.push_back(drawer.draw(false));
    for (int i = 0; i < 5000; ++i) states.push_back(drawer.draw(true));
    std::shuffle(states.begin(), states.end(), drawer.rng());
    zelmo_test::MessageCapture capture;
    void* one = Vedur_VLEFluid_createExternalObject(c.object, 1, nullptr, 1, nullptr);
    ASSERT_NE(one, nullptr);
    Record check(c.name);
    // Per object kind (one object, fresh objects): states that came back as
    // another state of the set with the same v and T, and states lost (no
    // state, or one that does not have the state's v and T).
    int shared[2] = {0, 0}, lost[2] = {0, 0};
    for (const State& st : states) {
        for (int fresh = 0; fresh < 2; ++fresh) {
            void* o = fresh ? Vedur_VLEFluid_createExternalObject(c.object, 1, nullptr, 1, nullptr) : one;
            double h, p, s;
            Vedur_VLEFluid_properties_dTxi(1 / st.v, st.T, nullptr, o, &h, &p, &s);
            if (fresh) Vedur_VLEFluid_destroyExternalObject(o);
            const double pTolerance = std::max(1e-6 * st.p, 1e-12 / st.kappa);
            if (std::fabs(p - st.p) <= pTolerance && std::fabs(h - st.h) <= 1e-6 * std::fabs(st.h)) continue;
            double v = NAN, dvdh, T = NAN, cp;
            if (p > 0) {
                RT_specificVolume_dvdh(&v, &dvdh, check.r, p, h);
                RT_Temperature_specificHeatCapacity(&T, &cp, check.r, p, h);
            }
            const bool same = std::fabs(v / st.v - 1) <= 1e-9 && std::fabs(T - st.T) <= 1e-6;
            if ((same ? shared[fresh]++ : lost[fresh]++) < 3)
                std::printf("%s (%s): p %.17g Pa, h %.17g J/kg (d %.17g kg/m3, T %.17g K) gives p %.17g, h %.17g\n",
                            fresh ? "fresh object" : "one object", same ? "same v and T" : "lost", st.p, st.h,
                            1 / st.v, st.T, p, h);
        }
    }
    Vedur_VLEFluid_destroyExternalObject(one);
    std::printf("%s: another state with the same v and T %d (one object) / %d (fresh), lost %d / %d\n", c.object,
                shared[0], shared[1], lost[0], lost[1]);
    const Remaining& known = kRemaining[GetParam()];
    EXPECT_LE(lost[0], known.lost) << "one object";
    EXPECT_LE(lost[1], known.lost) << "fresh objects";
    EXPECT_LE(shared[0], known.sharedOne) << "one object";
    EXPECT_LE(shared[1], known.sharedFresh) << "fresh objects";
    // One message per state lost, and none besides.
    EXPECT_EQ(capture.count("No state of the data set"), lost[0] + lost[1]);
    EXPECT_EQ(capture.messages().size(), lost[0] + lost[1]);
    for (size_t k = 0; k < capture.texts().size() && k < 5; ++k) std::printf("%s", capture.texts()[k].c_str());
}

// A dense grid of each set's one-phase states (40 pressures per isobar
// interval at 0.9-1.25 p_c, 4 elsewhere, 400 enthalpies from h(p, T_triple
// + 2 K) to h_max): the compressibility of RT_compressibility, of the
// combined function and of a RUVEZOV object is positive, the set's own
// isotherm falls in v with p ((dv/dp)_T < 0, from its surfaces and the cp
// of the functions), cp is positive, and the speed of sound lies within a
// factor 2 of the source's wherever both are one-phase, never at its floor;
// but for what kRemaining lists. (Before the compressibility took the
// surfaces' value where its curve is not physical, it was not positive at
// 4,840 of these WATER states, 4,873 of R1234YF's and 14 of CO2's. Before
// cp took the identity where the T curve falls and w was checked against
// the chord and the identity: cp <= 0 at 14 WATER states and 9 R1234YF
// states, (dv/dp)_T >= 0 at 27 and 9, w beyond a factor 2 at 287 CO2
// states, 4 of R134A and 2 of R1234YF, w at its floor at 68 CO2 states and
// one of WATER.)
TEST_P(DataSetSweep, SignsAndSpeedOfSoundOnADenseGrid) {
    const SetCase& c = set();
    const RTDataSet* s = setOf(c.name);
    const Vedur::GeneralData& g = *s->generalData;
    const double* P = s->pressureData;
    const double p_c = P[g.criticalRow];
    Record r(c.name);
    Fluid source(c.medium);
    void* object = Vedur_VLEFluid_createExternalObject(c.object, 1, nullptr, 1, nullptr);
    ASSERT_NE(object, nullptr);
    double p_t, T_t;
    RT_triplePoint_(&p_t, &T_t, r.r);
    zelmo_test::MessageCapture capture;
    long states = 0, kappa = 0, folds = 0, cpFolds = 0, wFactor = 0, wFloor = 0, reports = 0;
    auto report = [&](const char* what, double p, double h, double value) {
        if (reports++ < 8) std::printf("%s %.6g at p %.17g Pa (%.6f p_c), h %.17g\n", what, value, p, p / p_c, h);
    };
    for (int j = 0; j + 1 < g.isobarCount; ++j) {
        const bool near = P[j + 1] > 0.9 * p_c && P[j] < 1.25 * p_c;
        const int rows = near ? 40 : 4;
        for (int k = 0; k < rows; ++k) {
            const double p = P[j] + (P[j + 1] - P[j]) * (k + 0.31) / rows;
            double hLow = g.h_min;
            if (p > P[1]) RT_specificEnthalpy_pT(&hLow, r.r, p, T_t + 2);
            hLow = std::max(hLow, g.h_min);
            double sh_l = NAN, sh_v = NAN;
            if (p < p_c) {
                double sd_l, sp_l, ss_l, sT_l, sd_v, sp_v, ss_v, sT_v;
                Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, source.object, &sd_l, &sh_l, &sp_l, &ss_l, &sT_l,
                                                        &sd_v, &sh_v, &sp_v, &ss_v, &sT_v);
            }
            const double dp = 1e-6 * p;
            for (int m = 0; m < 400; ++m) {
                const double h = hLow + (g.h_max - hLow) * (m + 0.5) / 400;
                auto twoPhase = [&](double pp) {
                    double q;
                    RT_steamMassFraction(&q, r.r, pp, h);
                    return pp < p_c && q >= 0 && q <= 1;
                };
                if (twoPhase(p) || twoPhase(p - dp) || twoPhase(p + dp)) continue;
                ++states;
                double T, cp, v, dvdh, dvdp, rk, w;
                RT_Temperature_specificHeatCapacity(&T, &cp, r.r, p, h);
                RT_specificVolume_dvdh_dvdp(&v, &dvdh, &dvdp, r.r, p, h);
                RT_compressibility(&rk, r.r, p, h);
                RT_speedOfSound(&w, r.r, p, h);
                double cv_, cb, cT, ccp, cd, ck;
                RT_specificVolume_beta_Temperature_specificHeatCapacity_drhodp_kappa(&cv_, &cb, &cT, &ccp, &cd, &ck,
                                                                                     r.r, p, h);
                const double dTdp = (RT_Temperature(r.r, p + dp, h) - RT_Temperature(r.r, p - dp, h)) / (2 * dp);
                const double kappaT = -(dvdp - dvdh * dTdp * cp) / v;
                if (!(rk > 0 && ck > 0)) ++kappa, report("kappa", p, h, std::min(rk, ck));
                if (!(kappaT > 0)) ++folds, report("(dv/dp)_T >= 0: kappa_T", p, h, kappaT);
                if (!(cp > 0)) ++cpFolds, report("cp", p, h, cp);
                // (The object refuses a liquid colder than the set's range
                // extrapolates to: at the lowest isobars the grid starts at
                // h_min.)
                if (m % 10 == 0 && h >= Vedur::rtLowestEnthalpy(r.r, p)) {
                    double q, ocp, ocv, obeta, okappa, odp, odh, dxi[1], ow, og;
                    Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, object, &q, &ocp, &ocv, &obeta, &okappa,
                                                             &odp, &odh, dxi, &ow, &og);
                    if (!(okappa > 0)) ++kappa, report("object kappa", p, h, okappa);
                }
                if (w <= 1.000001e-5) ++wFloor, report("w at its floor", p, h, w);
                if (p < p_c && h >= sh_l && h <= sh_v) continue;
                double sd, ss, sT, sq, scp, scv, sb, sk, sdp, sdh, sdxi[1], sw, sg;
                Vedur_VLEFluid_properties_phxi(p, h, nullptr, source.object, &sd, &ss, &sT);
                Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, source.object, &sq, &scp, &scv, &sb, &sk, &sdp,
                                                         &sdh, sdxi, &sw, &sg);
                if (!(w / sw >= 0.5 && w / sw <= 2)) ++wFactor, report("w against the source's", p, h, w / sw);
            }
        }
    }
    Vedur_VLEFluid_destroyExternalObject(object);
    EXPECT_GT(states, 100000);
    const Remaining& known = kRemaining[GetParam()];
    EXPECT_LE(kappa, known.kappa);
    EXPECT_LE(folds, known.folds);
    EXPECT_LE(cpFolds, known.cpFolds);
    EXPECT_LE(wFactor, known.wFactor);
    EXPECT_LE(wFloor, known.wFloor);
    std::printf("%s: kappa <= 0 %ld, (dv/dp)_T >= 0 %ld, cp <= 0 %ld, w beyond a factor 2 %ld, w at its floor %ld "
                "of %ld states\n", c.object, kappa, folds, cpFolds, wFactor, wFloor, states);
}

// (p, h) -> T -> (p, T) -> h on one record taking the states in random
// order: every one-phase state of the fitted range gives T back, and h
// within the search's tolerance (1e-6 K times cp, or 1e-9 of h), but for
// what kRoundTrip lists. Half the states lie within 1 kJ/kg of a saturation
// line (liquid and vapour alike), the others anywhere from the range's
// lowest enthalpy at p up to h_max; p log-uniform over the isobars, with
// 30 % at 0.85-1.25 p_c. ZELMO_RT_ROUND_TRIP_STATES sets the number of
// states per set (default 20,000; the guide's figures are of 10^5),
// ZELMO_RT_ROUND_TRIP_SEED the seed (default: a new one each run, printed).
// Below the set's taper start (rtBoundaryTaperStart, 0.94-0.995 p_c) every state closes: the phase boundary lies where the
// one-phase temperature curves reach the saturation temperatures. From
// there up to p_c the boundary tapers to the saturation table's, whose
// enthalpies the curves meet with a small step (the fit's deviation): a
// temperature inside a gap has no state ("refused"), and liquid hotter than
// its bubble temperature comes back as another state or none. Elsewhere
// what remains lies next to p_c and the split line, where the fitted
// isobars fold or step.
// At 10^5 states per set (seeds 1 and 2) next to a line CO2 0.41 %, R134A
// 0.74 %, R1234YF 0.43 %, WATER 0.39 %, R407C 0.24 %, R410A 0.24 % miss,
// all above the taper start; elsewhere at most 1.3e-4 (R1234YF). (Before
// the boundary moved: CO2 1.0 %, R134A 1.3 %, R1234YF 0.84 %, WATER 0.69 %,
// R407C 0.43 %, R410A 0.35 %, most of them below 0.99 p_c.) The bounds
// leave room for other seeds and the default 20,000 states.
struct RoundTripBound {
    double nearLine, elsewhere;  // largest share of states that miss
};
constexpr RoundTripBound kRoundTrip[] = {
    {0.008, 0.001},  // CO2
    {0.012, 0.001},  // R134A
    {0.008, 0.001},  // R1234YF
    {0.008, 0.001},  // WATER
    {0.005, 0.001},  // R407C
    {0.005, 0.001},  // R410A
};
static_assert(std::size(kRoundTrip) == std::size(kSets));

std::uint64_t environmentNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

TEST_P(DataSetSweep, TemperatureRoundTripCloses) {
    const SetCase& c = set();
    const RTDataSet* s = setOf(c.name);
    const Vedur::GeneralData& g = *s->generalData;
    const double* P = s->pressureData;
    const int n = g.isobarCount;
    const std::uint64_t seed = environmentNumber("ZELMO_RT_ROUND_TRIP_SEED", std::random_device{}());
    const long count = static_cast<long>(environmentNumber("ZELMO_RT_ROUND_TRIP_STATES", 20000));
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::printf("%s: seed %llu, %ld states\n", c.object, static_cast<unsigned long long>(seed), count);
    std::mt19937_64 rng(seed);
    auto uniform = [&] { return static_cast<double>(rng() >> 11) * 0x1.0p-53; };
    Record r(c.name);
    double d_c, h_c, p_c, s_c, T_c;
    RT_criticalDataRecord_(&d_c, &h_c, &p_c, &s_c, &T_c, r.r);
    zelmo_test::MessageCapture capture;
    long near = 0, nearMissed = 0, other = 0, otherMissed = 0, refused = 0, reports = 0, closedMissed = 0;
    while (near + other < count) {
        const double u = uniform(), t = uniform();
        const double p = u < 0.3 ? std::min((0.85 + 0.4 * t) * p_c, P[n - 1])
                                 : std::exp(std::log(P[0]) + t * (std::log(P[n - 1]) - std::log(P[0])));
        const double hLow = Vedur::rtLowestEnthalpy(r.r, p);
        double h = hLow + uniform() * (g.h_max - hLow);
        const bool nextToLine = p < p_c && uniform() < 0.5;
        if (p < p_c) {
            double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
            RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, r.r, p);
            if (nextToLine) h = uniform() < 0.5 ? h_l - 1e3 * uniform() : h_v + 1e3 * uniform();
            if (h >= h_l && h <= h_v) continue;
        }
        if (h < hLow || h > g.h_max) continue;
        double T, cp;
        RT_Temperature_specificHeatCapacity(&T, &cp, r.r, p, h);
        // At the range's start the fit may lie a little below the lowest
        // temperature of the set, which a (p, T) call warns about.
        if (!(T >= r.r->T_lowest)) continue;
        double back = -1;
        RT_specificEnthalpy_pT(&back, r.r, p, T);
        double T2 = NAN, cp2;
        if (back != -1) RT_Temperature_specificHeatCapacity(&T2, &cp2, r.r, p, back);
        const bool closes = std::fabs(T2 - T) <= 1e-6 &&
                            std::fabs(back - h) <= std::max(1e-9 * std::fabs(h), 2e-6 * std::fabs(cp));
        (nextToLine ? near : other)++;
        if (closes) continue;
        (nextToLine ? nearMissed : otherMissed)++;
        closedMissed += p < r.r->boundaryTaperStart * p_c;
        refused += back == -1;
        if (reports++ < 5)
            std::printf("  p %.17g Pa (%.5f p_c), h %.17g J/kg: T %.17g K gives h %.17g\n", p, p / p_c, h, T, back);
    }
    std::printf("%s: misses within 1 kJ/kg of a saturation line %ld of %ld, elsewhere %ld of %ld (no state %ld); "
                "below the taper start %ld\n",
                c.object, nearMissed, near, otherMissed, other, refused, closedMissed);
    EXPECT_EQ(closedMissed, 0);
    const RoundTripBound& bound = kRoundTrip[GetParam()];
    EXPECT_LE(nearMissed, bound.nearLine * near);
    EXPECT_LE(otherMissed, bound.elsewhere * other);
    // One message per state without an enthalpy, and none besides.
    EXPECT_EQ(capture.count("finds no state"), refused);
    EXPECT_EQ(capture.messages().size(), static_cast<size_t>(refused));
    for (const std::string& text : capture.texts())
        if (text.find("finds no state") == std::string::npos) std::printf("%s", text.c_str());
}

// A fresh sample of 10^5 random one-phase states per set (another seed than
// the generator's) within the bounds of the guide's accuracy table.
TEST_P(DataSetSweep, RandomStatesWithinTheDocumentedBounds) {
    checkRandomStates(set(), 700001u + static_cast<unsigned>(GetParam()), 100000);
}

// The (d, T) search of the objects steps, and answers, without the
// saturation state at p where its bounds of the phase boundary put a state
// on one side. At random pressures over the isobars below p_c (a new seed
// each run, printed; ZELMO_RT_BOUNDS_SEED sets one) the saturation lines
// the saturation state gives and a state between them are never put on a
// side, while states 2 % of the dome beyond a line are put on theirs below
// 0.9 p_c (the bounds leave the search its speed there).
TEST_P(DataSetSweep, PhaseBoundaryBoundsHoldTheLines) {
    const SetCase& c = set();
    const std::uint64_t seed = environmentNumber("ZELMO_RT_BOUNDS_SEED", std::random_device{}());
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::printf("%s: seed %llu\n", c.object, static_cast<unsigned long long>(seed));
    std::mt19937_64 rng(seed);
    auto uniform = [&] { return static_cast<double>(rng() >> 11) * 0x1.0p-53; };
    Record r(c.name);
    const Vedur::RTStartGrid* grid = Vedur::rtStartGrid(r.r);
    ASSERT_NE(grid, nullptr);
    double d_c, h_c, p_c, s_c, T_c;
    RT_criticalDataRecord_(&d_c, &h_c, &p_c, &s_c, &T_c, r.r);
    const double* P = setOf(c.name)->pressureData;
    long crossed = 0, beyond = 0, undecided = 0;
    for (int i = 0; i < 100000; ++i) {
        const double p = std::exp(std::log(P[0]) + uniform() * (std::log(p_c) - std::log(P[0])));
        double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
        RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, r.r, p);
        const double inside = h_l + uniform() * (h_v - h_l);
        for (double h : {h_l, h_v, inside}) {
            if (Vedur::rtBoundedSide(*grid, p, h) != 0 && crossed++ < 5)
                std::printf("  p %.17g Pa, h %.17g J/kg (h_l %.17g, h_v %.17g) put on a side\n", p, h, h_l, h_v);
        }
        if (p < 0.9 * p_c) {
            const double dome = h_v - h_l;
            beyond += 2;
            undecided += (Vedur::rtBoundedSide(*grid, p, h_l - 0.02 * dome) != -1) +
                         (Vedur::rtBoundedSide(*grid, p, h_v + 0.02 * dome) != 1);
        }
    }
    std::printf("%s: lines or two phases put on a side %ld; 2 %% beyond a line below 0.9 p_c undecided %ld of %ld\n",
                c.object, crossed, undecided, beyond);
    EXPECT_EQ(crossed, 0);
    EXPECT_LE(undecided, beyond / 100);
}

INSTANTIATE_TEST_SUITE_P(Sets, DataSetSweep, ::testing::Range(0, static_cast<int>(std::size(kSets))), setName);

}  // namespace
