// The entry of the exported real-time functions: the in-line windows of
// possible inputs within range, the finite test of the values, and the
// library's own calls between checked ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "SyntheticSets.h"
#include "support/MessageCapture.h"

namespace test_entry {

using namespace rt_test;
namespace ex = rt_test::exact;
using Vedur::finiteInput;
using Vedur::positiveInput;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double huge = std::numeric_limits<double>::max();
constexpr double tiny = std::numeric_limits<double>::denorm_min();

// A copy of the exact set with its own tables, to be changed by a test.
struct ChangedSet {
    Vedur::GeneralData general;
    std::vector<double> pressures, sat;
    Vedur::RTDataSet set;
    ChangedSet() : general(ex::set().general), pressures(ex::set().pressures), sat(ex::set().sat), set(ex::set().set) {
        set.generalData = &general;
        set.pressureData = pressures.data();
        set.satData = sat.data();
    }
    double& satAt(int column, int row) { return sat[column * (general.criticalRow + 1) + row]; }
};

struct OwnedRecord {
    RTRefrigerant* r;
    explicit OwnedRecord(const Vedur::RTDataSet& set) : r(Vedur::bindRTRefrigerant(set)) {}
    ~OwnedRecord() { destroyRTRefrigerant(r); }
    OwnedRecord(const OwnedRecord&) = delete;
    OwnedRecord& operator=(const OwnedRecord&) = delete;
};

// Test values around the bounds low and high of a range: the special values,
// each bound and its neighbours, and random values within and around it.
std::vector<double> valuesAround(double low, double high, std::mt19937& rng) {
    std::vector<double> v = {NaN, -NaN, inf, -inf, 0.0, -0.0, tiny, -tiny, huge, -huge, 1.0, -1.0};
    for (double bound : {low, high})
        if (std::isfinite(bound))
            for (double b : {bound, std::nextafter(bound, -inf), std::nextafter(bound, inf), -bound}) v.push_back(b);
    const double a = std::isfinite(low) ? low : -1e6, b = std::isfinite(high) ? high : 1e6;
    std::uniform_real_distribution<double> around(a - 0.5 * std::fabs(b - a), b + 0.5 * std::fabs(b - a));
    for (int k = 0; k < 12; ++k) v.push_back(around(rng));
    return v;
}

// Within a range as the range note decides it (a bound that is not a number
// excludes nothing).
bool withinRange(double v, double low, double high) { return !(v < low) && !(v > high); }
bool positive(double v) { return v > 0 && std::isfinite(v); }

}  // namespace

// An input inside its window is possible and within the data set's range, and
// every such input is inside it: the windows agree with the input tests and
// the range note on the special values, the range ends and their neighbours,
// for a set as stored and for sets whose bounds are not numbers, infinite or
// not positive.
TEST(RTEntry, InputWindowsHoldExactlyThePossibleInputsWithinRange) {
    std::mt19937 rng(8601);
    struct Change {
        const char* what;
        double pLow;        // NaN: as stored
        double hMin, hMax;  // used when changeH
        bool changeH;
    };
    const Change changes[] = {{"as stored", NaN, 0, 0, false},
                              {"h bounds not numbers", NaN, -NaN, NaN, true},
                              {"h bounds infinite", NaN, -inf, inf, true},
                              {"h bounds crossed", NaN, 5e5, 1e5, true},
                              {"lowest isobar at 0", 0.0, 0, 0, false},
                              {"lowest isobar negative", -1e5, 0, 0, false}};
    for (const Change& c : changes) {
        ChangedSet s;
        if (!std::isnan(c.pLow)) s.pressures[0] = c.pLow;
        // The range of h starts at the bubble enthalpy of the lowest isobar
        // (raised with p, rtLowestEnthalpy).
        if (c.changeH) s.satAt(Vedur::RT_SAT_H_L, 0) = c.hMin, s.general.h_max = c.hMax;
        OwnedRecord rec(s.set);
        RTRefrigerant* r = rec.r;
        const double pLow = s.pressures.front(), pHigh = s.pressures.back();
        const double hMin = s.satAt(Vedur::RT_SAT_H_L, 0), hMax = s.general.h_max;
        const double TLow = r->T_lowest, THigh = r->T_c;
        const std::vector<double> ps = valuesAround(pLow, pHigh, rng), hs = valuesAround(hMin, hMax, rng),
                                  Ts = valuesAround(TLow, THigh, rng);
        for (double p : ps) {
            const bool pIn = positive(p) && withinRange(p, pLow, pHigh);
            EXPECT_EQ(Vedur::rtInputsWithin(r, {positiveInput("p", p)}), pIn) << c.what << " p " << p;
            const double hLow = Vedur::rtLowestEnthalpy(r, p);
            std::vector<double> hsAtP = hs;
            if (std::isfinite(hLow))
                for (double b : {hLow, std::nextafter(hLow, -inf), std::nextafter(hLow, inf)}) hsAtP.push_back(b);
            for (double h : hsAtP) {
                const bool hIn = std::isfinite(h) && withinRange(h, hLow, hMax);
                EXPECT_EQ(Vedur::rtInputsWithin(r, {positiveInput("p", p), finiteInput("h", h)}), pIn && hIn)
                    << c.what << " p " << p << " h " << h;
                // Inputs without a range: their kind alone (h without a
                // pressure: its range at the lowest isobar).
                const bool hInAtLowest = std::isfinite(h) && withinRange(h, Vedur::rtLowestEnthalpy(r, NaN), hMax);
                EXPECT_EQ(Vedur::rtInputsWithin(r, {positiveInput("d", p), finiteInput("h", h)}),
                          positive(p) && hInAtLowest)
                    << c.what << " d " << p << " h " << h;
                EXPECT_EQ(Vedur::rtInputsWithin(r, {positiveInput("p", p), finiteInput("s", h)}),
                          pIn && std::isfinite(h))
                    << c.what << " p " << p << " s " << h;
            }
            for (double T : Ts)
                EXPECT_EQ(Vedur::rtInputsWithin(r, {positiveInput("p", p), positiveInput("T", T)}),
                          pIn && positive(T) && withinRange(T, TLow, THigh))
                    << c.what << " p " << p << " T " << T;
        }
    }
}

// The finite test of a call's values: true exactly when every value is a
// finite number, also for finite values whose sum overflows, with the value
// that is not finite at every place of blocks of each size.
TEST(RTEntry, FiniteTestOfTheValuesAgreesWithEachValuesOwn) {
    std::mt19937 rng(8602);
    const double specials[] = {NaN, -NaN, inf, -inf, huge, -huge, tiny, 0.0, -0.0, 1.0, 1e300, -1e300};
    std::uniform_int_distribution<size_t> pickSpecial(0, std::size(specials) - 1);
    std::uniform_int_distribution<uint64_t> anyBits;
    std::uniform_int_distribution<int> pickForm(0, 3);
    auto check = [&](auto& values) {
        const bool expected = std::all_of(std::begin(values), std::end(values), [](double x) { return std::isfinite(x); });
        EXPECT_EQ(Vedur::rtAllFinite(values), expected) << std::size(values) << " values, first " << values[0];
    };
    auto sweep = [&](auto& values) {
        const size_t n = std::size(values);
        for (int round = 0; round < 400; ++round) {
            for (double& x : values) {
                const int form = pickForm(rng);
                if (form == 0) {
                    x = specials[pickSpecial(rng)];
                } else if (form == 1) {
                    const uint64_t bits = anyBits(rng);
                    std::memcpy(&x, &bits, sizeof x);
                } else {
                    x = (form == 2 ? 1 : -1) * huge * std::uniform_real_distribution<double>(0.5, 1)(rng);
                }
            }
            check(values);
        }
        // All finite with a sum beyond the largest double, then one value
        // that is not finite at each place.
        for (size_t i = 0; i < n; ++i) values[i] = huge;
        check(values);
        for (size_t at = 0; at < n; ++at)
            for (double bad : {NaN, inf, -inf}) {
                for (size_t i = 0; i < n; ++i) values[i] = i % 2 ? -0.75 * huge : 0.75 * huge;
                values[at] = bad;
                check(values);
            }
    };
    double one[1], two[2], three[3], six[6], ten[10], twelve[12];
    sweep(one);
    sweep(two);
    sweep(three);
    sweep(six);
    sweep(ten);
    sweep(twelve);
}

// Through an exported function: finite values whose sum overflows are given
// without a message; a value that is not finite gives -1 in its own outputs
// after one message, the others keep theirs; the library's own call gets the
// value as computed, without a message.
TEST(RTEntry, SaturationValuesThatAreNotFiniteAreRefusedOneByOne) {
    ChangedSet s;
    const int E = s.general.criticalRow;
    s.satAt(Vedur::RT_SAT_H_L, E) = 0.9 * huge;  // h_l + h_v overflows above the critical pressure
    const double p = 1.2 * ex::p_c;
    ASSERT_LT(p, s.pressures.back());
    auto call = [&](RTRefrigerant* r, double* out) {
        RT_saturationProperties_p(&out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7], &out[8],
                                  &out[9], r, p);
    };
    zelmo_test::MessageCapture capture;
    {
        OwnedRecord rec(s.set);
        double out[10];
        call(rec.r, out);
        EXPECT_TRUE(capture.texts().empty());
        EXPECT_EQ(out[6], 0.9 * huge);
        EXPECT_EQ(out[7], 0.9 * huge);
        EXPECT_EQ(out[0], p);
        EXPECT_EQ(out[8], s.satAt(Vedur::RT_SAT_S_L, E));
    }
    s.satAt(Vedur::RT_SAT_S_L, E) = inf;  // s_l and s_v
    {
        OwnedRecord rec(s.set);
        double out[10];
        call(rec.r, out);
        EXPECT_EQ(capture.count("is not a finite number"), 1);
        EXPECT_EQ(static_cast<int>(capture.texts().size()), 1);
        EXPECT_EQ(out[8], -1);
        EXPECT_EQ(out[9], -1);
        EXPECT_EQ(out[6], 0.9 * huge);
        EXPECT_EQ(out[2], s.satAt(Vedur::RT_SAT_T_V, E));
        capture.clear();
        {
            Vedur::InternalCallScope internal;
            call(rec.r, out);
        }
        EXPECT_TRUE(capture.texts().empty());
        EXPECT_EQ(out[8], inf);
        call(rec.r, out);
        EXPECT_EQ(capture.count("is not a finite number"), 1);
        EXPECT_EQ(out[8], -1);
    }
}

// A call the library makes for itself within range may answer a caller's
// identical call; one beyond the range never does, and the caller's call
// then warns as a first one. Either way the caller gets the values and the
// messages of a fresh record.
TEST(RTEntry, OwnCallsWithinRangeAnswerCallersAsTheirOwnCallsWould) {
    const double p = 2e6;
    zelmo_test::MessageCapture capture;
    double hLow;
    {
        Record probe(ex::set());
        hLow = Vedur::rtLowestEnthalpy(probe, p);  // the range's start at p
    }
    for (double h : {hLow + 1e4, 0.5 * (hLow + ex::h_max), ex::h_max + 1e4}) {
        const bool within = h <= ex::h_max;
        Record shared(ex::set()), fresh(ex::set());
        double T1, cp1, T2, cp2;
        {
            Vedur::InternalCallScope internal;
            RT_Temperature_specificHeatCapacity(&T1, &cp1, shared, p, h);  // computes
            RT_Temperature_specificHeatCapacity(&T1, &cp1, shared, p, h);  // answers from the record
        }
        EXPECT_TRUE(capture.texts().empty());
        const bool answeredBefore = shared->lastAnswered.function != nullptr;
        EXPECT_EQ(answeredBefore, within) << h;
        Vedur::forgetRangeWarnings();
        T1 = cp1 = 0;
        RT_Temperature_specificHeatCapacity(&T1, &cp1, shared, p, h);
        const std::vector<std::string> sharedMessages = capture.texts();
        capture.clear();
        Vedur::forgetRangeWarnings();
        RT_Temperature_specificHeatCapacity(&T2, &cp2, fresh, p, h);
        EXPECT_EQ(sharedMessages, capture.texts()) << h;
        EXPECT_EQ(capture.count("is above the range"), within ? 0 : 1) << h;
        capture.clear();
        EXPECT_EQ(std::memcmp(&T1, &T2, sizeof T1), 0) << h;
        EXPECT_EQ(std::memcmp(&cp1, &cp2, sizeof cp1), 0) << h;
    }
}

}  // namespace test_entry
