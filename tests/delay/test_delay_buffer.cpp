// The delay buffer, linked from its source with the Modelica stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ModelicaStandIn.h"
#include "delay_scenarios.h"
#include "support/MessageCapture.h"
#include "timedelay_internal.h"

namespace test_delay_buffer {

namespace {

using zelmo_test::MessageCapture;

MessageCapture* activeCapture = nullptr;

// All texts since the last call, each led by "M:" or "E:".
std::string takeTextsString() {
    std::string all;
    if (!activeCapture) return all;
    for (const auto& m : activeCapture->messages())
        all += (m.kind == MODELICA_STANDIN_MESSAGE ? "M:" : "E:") + m.text;
    activeCapture->clear();
    return all;
}

const char* takeTexts() {
    static std::string held;
    held = takeTextsString();
    return held.c_str();
}

class DelayTest : public ::testing::Test {
protected:
    void SetUp() override { activeCapture = &capture_; }
    void TearDown() override { activeCapture = nullptr; }
    MessageCapture capture_;
};

class DelayScenarioTest : public DelayTest, public ::testing::WithParamInterface<int> {};

TEST_P(DelayScenarioTest, MatchesTable) {
    const DelayApi api = {&initVornDelay,           &deleteVornDelay,          &setVornDelayValue,
                          &getVornDelayValuesAtTimes, &getVornDelayValuesAtTime, &takeTexts};
    char failure[1024];
    const DelayScenario& scenario = delayScenarios[GetParam()];
    EXPECT_TRUE(runDelayScenario(&api, &scenario, failure, sizeof failure))
        << scenario.name << ": " << failure;
}

INSTANTIATE_TEST_SUITE_P(Table, DelayScenarioTest, ::testing::Range(0, delayScenarioCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(delayScenarios[info.param].name);
                         });

TEST_F(DelayTest, InterpolationInsideItsInterval) {
    struct Case {
        double t1, y1, t2, y2, t, expected;
    };
    const Case cases[] = {
        {1.0, 2.0, 3.0, 6.0, 2.0, 4.0},          // middle
        {1.0, 2.0, 3.0, 6.0, 3.0, 6.0},          // right end
        {1.0, 2.0, 3.0, 6.0, 1.0, 2.0},          // left end
        {1.0, 2.0, 3.0, -6.0, 1.5, 0.0},         // falling
        {1.0, 2.0, 1.0 + 5e-11, 9.0, 1.0, 2.0},  // both ends within the tolerance: left value
        {1.0, 2.0, 3.0, 6.0, 1.0 + 5e-11, 2.0},  // at the left end within the tolerance
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(interpolateDelayValue(c.t1, c.y1, c.t2, c.y2, c.t), c.expected)
            << c.t1 << " " << c.t2 << " " << c.t;
    }
    EXPECT_EQ(takeTextsString(), "");
}

TEST_F(DelayTest, InterpolationOutsideItsIntervalIsAnError) {
    EXPECT_TRUE(std::isnan(interpolateDelayValue(1.0, 2.0, 3.0, 4.0, 3.5)));
    EXPECT_EQ(takeTextsString(),
              "E:ERROR: time1<=getValueAtTime AND time2>=getValueAtTime is NOT true\n"
              " time1=1.000000\n value1=2.000000\n time2=3.000000\n value2=4.000000\n"
              " getValueAtTime=3.500000");
    EXPECT_TRUE(std::isnan(interpolateDelayValue(1.0, 2.0, 3.0, 4.0, NAN)));
    EXPECT_NE(takeTextsString().find("ERROR: time1<=getValueAtTime"), std::string::npos);
}

// A requested time that is not a number is refused before the call stores
// or writes anything.
TEST_F(DelayTest, RequestedTimeNotANumberEndsTheQuery) {
    VornDelay* d = static_cast<VornDelay*>(initVornDelay());
    setVornDelayValue(d, 0.0, 0.0);
    const double requested[3] = {0.5, NAN, 0.25};
    double results[3] = {-1.0, -1.0, -1.0};
    getVornDelayValuesAtTimes(d, 1.0, 10.0, requested, 3, results, 3);
    for (double r : results) EXPECT_EQ(r, -1.0);
    EXPECT_EQ(takeTextsString(), "E:ERROR: requested time 2 is not finite\n");
    EXPECT_EQ(d->currentVornDelayStep, 1);
    EXPECT_EQ(d->lastIndex, 0);
    deleteVornDelay(d);
}

TEST_F(DelayTest, NullArraysAreASizeError) {
    VornDelay* d = static_cast<VornDelay*>(initVornDelay());
    double result = 0.0;
    const double requested = 0.5;
    getVornDelayValuesAtTimes(d, 1.0, 1.0, nullptr, 1, &result, 1);
    getVornDelayValuesAtTimes(d, 1.0, 1.0, &requested, 1, nullptr, 1);
    EXPECT_EQ(takeTextsString(), "E:getVornDelayValuesAtTimes(): size error\n"
                                 "E:getVornDelayValuesAtTimes(): size error\n");
    EXPECT_EQ(d->currentVornDelayStep, -1);
    deleteVornDelay(d);
}

// Growth doubles both arrays when no more than ten slots are free, and keeps
// every sample: after 10^5 stores the arrays have grown only eight times
// (500 -> 128000 slots) and every stored sample is the one written.
TEST_F(DelayTest, GrowthDoublesAndKeepsEverySample) {
    VornDelay* d = static_cast<VornDelay*>(initVornDelay());
    const int total = 100000;
    int growths = 0;
    for (int i = 0; i < total; ++i) {
        const int before = d->capacity;
        setVornDelayValue(d, 0.5 * i, 3.0 * i - 7.0);
        const int expected = before - i <= 10 ? 2 * before : before;
        ASSERT_EQ(d->capacity, expected) << i;
        ASSERT_LE(d->currentVornDelayStep, d->capacity - 10);
        if (d->capacity != before) ++growths;
    }
    EXPECT_EQ(growths, 8);
    EXPECT_EQ(d->capacity, 128000);
    for (int i = 0; i < total; ++i) {
        ASSERT_EQ(d->times[i], 0.5 * i);
        ASSERT_EQ(d->values[i], 3.0 * i - 7.0);
    }
    EXPECT_EQ(takeTextsString(), "");
    deleteVornDelay(d);
}

// A recorded sequence of 200,000 stores and queries with step-backs, restarts
// and requests in every order: the digest of every result and of the stored
// samples is the one the buffer gave when it still grew by 500 slots at a
// time, so the way the arrays grow changes no stored sample and no result.
// The sequence comes from splitmix64 so that it is the same on every
// platform and standard library.
TEST_F(DelayTest, RecordedSequenceGivesTheRecordedResults) {
    std::uint64_t state = 0x5eed2026u;
    auto next = [&state]() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    };
    auto unit = [&next]() { return static_cast<double>(next() >> 11) * 0x1.0p-53; };
    std::uint64_t digest = 0xcbf29ce484222325u;
    auto mix = [&digest](double x) {
        std::uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        for (int i = 0; i < 8; ++i) digest = (digest ^ ((bits >> (8 * i)) & 0xffu)) * 0x100000001b3u;
    };
    VornDelay* d = static_cast<VornDelay*>(initVornDelay());
    double now = 0.0;
    int most = 0;
    for (int op = 0; op < 200000; ++op) {
        const double r = unit();
        double t = now + 0.01 * (1.0 + unit());
        if (r < 0.05) t = now - 0.01 * static_cast<int>(unit() * 50);
        else if (r < 0.06) t = now + 4e-11;
        else if (r < 0.06002) t = now * unit() * 0.5;
        if (t < 0.0) t = 0.0;
        const double y = std::sin(0.001 * op) + 0.25 * unit();
        now = t;
        if (r > 0.5) {
            setVornDelayValue(d, t, y);
        } else {
            double req[4], res[4];
            const int n = 1 + static_cast<int>(unit() * 4);
            for (int i = 0; i < n; ++i) req[i] = std::max(0.0, t - 2.0 * unit() * (i + 1) / n);
            getVornDelayValuesAtTimes(d, t, y, req, n, res, n);
            for (int i = 0; i < n; ++i) mix(res[i]);
        }
        takeTextsString();
        most = std::max(most, d->lastIndex + 1);
    }
    // The arrays grew several times on the way.
    EXPECT_GT(most, 10000);
    for (int i = 0; i <= d->lastIndex; ++i) {
        mix(d->times[i]);
        mix(d->values[i]);
    }
    EXPECT_EQ(d->lastIndex + 1, 13634) << "stored samples";
    EXPECT_EQ(digest, 2938284978458488597u);
    deleteVornDelay(d);
}

TEST_F(DelayTest, FindStepOfTimeFromALowerStartSlot) {
    VornDelay* d = static_cast<VornDelay*>(initVornDelay());
    for (int i = 0; i < 6; ++i) setVornDelayValue(d, i, i);
    struct Case {
        double time;
        int start, slot;
    };
    const Case cases[] = {{2.5, 3, 3}, {2.0, 3, 2}, {2.0 + 5e-11, 5, 2}, {1.0 - 5e-11, 2, 1},
                          {4.5, 2, 3}, {0.0, 0, 0}, {-0.5, 5, 0}};
    for (const Case& c : cases) EXPECT_EQ(findStepOfTime(d, c.time, c.start), c.slot) << c.time;
    EXPECT_EQ(takeTextsString(),
              "M:findStepOfTime(): Couldn't find appropriate time. Investigated entire stored data.\n");
    deleteVornDelay(d);
}

// A simple model of the buffer: a sorted list of samples, cut at each store,
// queried by a binary search and linear interpolation.
class ReferenceDelay {
public:
    struct Sample {
        double t, y;
    };
    // t equals u when u - 1e-10 < t < u + 1e-10 (the bounds rounded as stated).
    static bool near(double t, double u) { return u - 1e-10 < t && t < u + 1e-10; }

    // Drops the samples later than t down to the first one that equals t
    // (which t then replaces); returns whether the store starts over: samples
    // were stored, and every one lies later than t and does not equal it.
    bool store(double t, double y) {
        if (!samples_.empty() && near(t, samples_.back().t)) {
            samples_.back().y = y;
            return false;
        }
        const bool hadSamples = !samples_.empty();
        while (!samples_.empty() && !near(t, samples_.back().t) && samples_.back().t > t)
            samples_.pop_back();
        bool metNear = false;
        if (!samples_.empty() && near(t, samples_.back().t)) {
            samples_.pop_back();
            metNear = true;
        }
        const bool restart = hadSamples && samples_.empty() && !metNear;
        samples_.push_back({t, y});
        return restart;
    }

    double at(double now, double current, double t) const {
        if (near(t, now) || t > now) return current;
        if (t < samples_.front().t) return samples_.front().y;
        auto it = std::upper_bound(samples_.begin(), samples_.end(), t,
                                   [](double v, const Sample& s) { return v < s.t; });
        const Sample left = *(it - 1);
        const Sample right = it == samples_.end() ? Sample{now, current} : *it;
        if (near(right.t, left.t) || near(t, left.t)) return left.y;
        return (left.y * (right.t - t) + right.y * (t - left.t)) / (right.t - left.t);
    }

    const std::vector<Sample>& samples() const { return samples_; }

private:
    std::vector<Sample> samples_;
};

TEST_F(DelayTest, RandomStoresStepBacksAndQueriesAgreeWithAReferenceModel) {
    std::mt19937_64 rng(20261214);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    VornDelay* d = static_cast<VornDelay*>(initVornDelay());
    ReferenceDelay ref;
    const std::string notFound =
        "M:findStepOfTime(): Couldn't find appropriate time. Investigated entire stored data.\n";
    double now = 0.0;
    int restarts = 0, stepBacks = 0;
    for (int op = 0; op < 100000; ++op) {
        // The next time: mostly forward on a grid of 1/8, sometimes the same
        // time or one within the tolerance, sometimes back.
        const double r = unit(rng);
        double t;
        if (op == 0) {
            t = 1000.0;
        } else if (r < 0.70) {
            t = now + 0.125 * (1 + static_cast<int>(unit(rng) * 4));
        } else if (r < 0.80) {
            t = now + (unit(rng) < 0.5 ? 3e-11 : -3e-11);
        } else if (r < 0.97) {
            t = now - 0.125 * static_cast<int>(unit(rng) * 24);
        } else if (r < 0.985) {
            t = now * unit(rng) * 0.1;  // far back
        } else {
            t = ref.samples().front().t * unit(rng);  // before every sample
        }
        if (t < 0.0) t = now + 0.125;
        const double y = std::sin(0.37 * op) * 100.0;
        const bool restart = ref.store(t, y);
        restarts += restart;
        stepBacks += !ref.samples().empty() && t < now - 1e-10;
        now = t;
        if (unit(rng) < 0.5) {
            setVornDelayValue(d, t, y);
        } else {
            const int n = 1 + static_cast<int>(unit(rng) * 6);
            std::vector<double> req(n), res(n, -1e300);
            for (double& q : req) {
                const double pick = unit(rng);
                if (pick < 0.2)
                    q = t - 0.0625 * static_cast<int>(unit(rng) * 40);
                else if (pick < 0.95)
                    q = t - 5.0 * unit(rng) + 0.5;
                else
                    q = t * unit(rng);
                q = std::max(q, 0.0);
            }
            const double order = unit(rng);
            if (order < 0.3) std::sort(req.begin(), req.end());
            else if (order < 0.6) std::sort(req.rbegin(), req.rend());
            if (n == 1 && unit(rng) < 0.5) {
                res[0] = getVornDelayValuesAtTime(d, t, y, req[0]);
            } else {
                getVornDelayValuesAtTimes(d, t, y, req.data(), n, res.data(), n);
            }
            for (int i = 0; i < n; ++i) {
                const double expected = ref.at(t, y, req[i]);
                ASSERT_NEAR(res[i], expected, 1e-9 * std::max(1.0, std::fabs(expected)))
                    << "op " << op << " request " << i << " at " << req[i] << " now " << t;
            }
        }
        ASSERT_EQ(takeTextsString(), restart ? notFound : "") << "op " << op;
        ASSERT_EQ(d->currentVornDelayStep, static_cast<int>(ref.samples().size())) << "op " << op;
        ASSERT_EQ(d->lastIndex, d->currentVornDelayStep - 1);
        // The arrays hold at most four times the stored samples, or the first 500 slots.
        ASSERT_LE(d->capacity, std::max(500, 4 * d->currentVornDelayStep)) << "op " << op;
        if (op % 997 == 0) {
            for (size_t i = 0; i < ref.samples().size(); ++i) {
                ASSERT_EQ(d->times[i], ref.samples()[i].t) << "op " << op << " slot " << i;
                ASSERT_EQ(d->values[i], ref.samples()[i].y) << "op " << op << " slot " << i;
            }
        }
    }
    EXPECT_GT(restarts, 10);
    EXPECT_GT(stepBacks, 1000);
    deleteVornDelay(d);
}

}  // namespace

}  // namespace test_delay_buffer
