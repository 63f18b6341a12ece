// The catalogue sampler and the contract checker of the tests themselves:
// one seed gives the same media and states, the media it draws are built by
// the library, its states lie where their region says, and the checker sorts
// answers as the contract does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "libzelmo.h"
#include "support/Catalogue.h"
#include "support/Contract.h"
#include "support/MessageCapture.h"

namespace test_catalogue_sampler {

namespace {

using namespace zelmo_test;

Catalogue::Options options() {
    Catalogue::Options o;
#ifdef REFPROP_STANDIN_DIR
    o.refpropStandIn = std::string(REFPROP_STANDIN_DIR) + "/full";
#endif
    o.maxTables = 1;
    return o;
}

}  // namespace

// Two catalogues of one seed draw the same media and states, to the bit.
TEST(CatalogueSampler, OneSeedGivesTheSameDraws) {
    const uint64_t seed = seedFromEnvironment("ZELMO_CATALOGUE_SEED");
    std::vector<std::string> first, second;
    for (std::vector<std::string>* out : {&first, &second}) {
        Catalogue cat(seed, options());
        // (Saved tables lie in the catalogue's own folder.)
        auto text = [&cat](std::string t) {
            for (size_t at; (at = t.find(cat.folder())) != std::string::npos;) t.replace(at, cat.folder().size(), "<folder>");
            return t;
        };
        for (Family f : cat.families())
            for (int k = 0; k < 2; ++k) {
                const Medium m = cat.draw(f);
                out->push_back(text(m.description()) + (m.valid ? "" : " (refused)"));
                if (!m.valid) continue;
                for (Region r : {Region::Inside, Region::Saturation, Region::BeyondHighT, Region::Impossible}) {
                    const State s = cat.state(m, r);
                    out->push_back(s.description());
                }
            }
    }
    ASSERT_EQ(first.size(), second.size()) << "seed " << seed;
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "seed " << seed;
}

// The media of every family are built, their ranges known, and the states
// of each region lie where the region says.
TEST(CatalogueSampler, MediaAreBuiltAndStatesLieInTheirRegions) {
    const uint64_t seed = seedFromEnvironment("ZELMO_CATALOGUE_SEED");
    Catalogue cat(seed, options());
    for (Family f : cat.families()) {
        int valid = 0, drawn = 0, states = 0, consistent = 0;
        std::string refused;
        for (int k = 0; k < 6; ++k) {
            const Medium m = cat.draw(f);
            ++drawn;
            if (!m.valid) {
                refused += "  " + m.description() + (m.buildMessages.empty() ? "" : ": " + m.buildMessages[0]) + "\n";
                continue;
            }
            ++valid;
            EXPECT_TRUE(std::isfinite(m.TMin) && std::isfinite(m.TMax) && m.TMin < m.TMax) << m.description();
            for (Region r : allRegions()) {
                const State s = cat.state(m, r);
                if (std::getenv("ZELMO_CATALOGUE_VERBOSE"))
                    std::printf("  %s\n    %s\n", m.description().c_str(), s.description().c_str());
                if (r != Region::Impossible && !s.beyond()) {
                    ++states;
                    if (s.consistent) ++consistent;
                }
                SCOPED_TRACE(m.description() + " " + s.description() + " seed " + std::to_string(seed));
                // (A table's range is its pressure-enthalpy grid.)
                if (s.region == Region::Inside && s.consistent && std::isnan(m.hMin)) {
                    EXPECT_GE(s.T, m.TMin);
                    EXPECT_LE(s.T, m.TMax);
                }
                if (s.region == Region::Inside && s.consistent && !std::isnan(m.hMin)) {
                    EXPECT_TRUE(s.p >= m.pMin && s.p <= m.pMax && s.h >= m.hMin && s.h <= m.hMax);
                }
                if (s.region == Region::BeyondHighT) {
                    EXPECT_GT(s.T, m.TMax);
                }
                if (s.region == Region::BeyondLowT) {
                    EXPECT_LT(s.T, m.TMin);
                }
                if (s.region == Region::TwoPhase) {
                    EXPECT_TRUE(s.q > 0 && s.q < 1);
                }
                if (s.region == Region::Impossible) {
                    EXPECT_FALSE(s.impossible.empty());
                }
            }
        }
        std::printf("%-16s %d of %d drawn media built, %d of %d states inside their range consistent\n%s",
                    familyName(f).c_str(), valid, drawn, consistent, states, refused.c_str());
        EXPECT_GT(valid, 0) << familyName(f) << " seed " << seed << "\n" << refused;
    }
}

// The checker's classes.
TEST(CatalogueContract, AnswersAreClassifiedAsTheContractSays) {
    auto msg = [](const char* text) { return CapturedMessage{0, text, 1}; };
    const CapturedMessage error = msg("Vedur-Error(f): The input T = -5 is not possible");
    const CapturedMessage warning = msg("Vedur-Warning: f: T = 1000 is above the range");
    const CapturedMessage log = msg("Vedur-Log: built");
    struct Case {
        double result;
        std::vector<CapturedMessage> messages;
        ContractRules rules;
        Answer expected;
    } cases[] = {
        {3.5, {}, {}, Answer::Value},
        {3.5, {log}, {}, Answer::Value},
        {3.5, {warning}, {}, Answer::ValueWithWarning},
        {-1, {error}, {}, Answer::Refusal},
        {3.5, {error}, {}, Answer::ValueUnderError},
        {-1e300, {error}, {}, Answer::Refusal},
        {1e20, {error}, {}, Answer::ValueUnderError},
        {1e300, {error}, {}, Answer::ValueUnderError},
        {1e300, {error}, rulesFor("Vedur_VLEFluid_Cached_der_temperature_phxi"), Answer::Refusal},
        {-1e300, {error}, rulesFor("NASA_cp_T"), Answer::Refusal},
        {-1e30, {error}, rulesFor("Vedur_MoistAir_phi_pTxi"), Answer::Refusal},
        {-1e30, {error}, rulesFor("Vedur_Gas_liquidDensity_T"), Answer::Refusal},
        {-1e30, {error}, rulesFor("Vedur_GasObjectFunctions_density_pTxi"), Answer::ValueUnderError},
        {-1, {}, {}, Answer::SentinelWithoutError},
        {-1, {warning}, {}, Answer::SentinelWithoutError},
        {1e20, {}, {}, Answer::MarkerWithoutError},
        {-1e300, {warning}, {}, Answer::SentinelWithoutError},
        {1e300, {}, {}, Answer::MarkerWithoutError},
        {1e-20, {}, {}, Answer::MarkerWithoutError},
        {1e-5, {}, rulesFor("Vedur_VLEFluidObjectFunctions_speedOfSound_phxi"), Answer::MarkerWithoutError},
        {1e-5, {}, rulesFor("Vedur_VLEFluidObjectFunctions_density_phxi"), Answer::Value},
        {3.5, {warning, warning}, {}, Answer::TwoMessages},
        {-1, {warning, error}, {}, Answer::TwoMessages},
        {std::nan(""), {}, {}, Answer::NotANumber},
    };
    for (const Case& c : cases) {
        const Verdict v = classify(c.result, c.messages, c.rules);
        EXPECT_EQ(answerName(v.answer), answerName(c.expected)) << c.result << " " << v.messages;
    }
    // A block: a refusal writes a refusal marker to every output; outputs a
    // medium does not provide are -1 beside values.
    EXPECT_EQ(classifyBlock({-1, -1e300, -1}, {error}).answer, Answer::Refusal);
    EXPECT_EQ(classifyBlock({-1, 2, -1}, {error}).answer, Answer::ValueUnderError);
    EXPECT_EQ(classifyBlock({-1, 2, -1e300}, {}).answer, Answer::Value);
    EXPECT_EQ(classifyBlock({-1, -1, -1}, {}).answer, Answer::SentinelWithoutError);
    EXPECT_EQ(classifyBlock({1e20, 2, 3}, {}).answer, Answer::MarkerWithoutError);
    // A block with nothing to write for its medium (the nc-1 fractions of a
    // gas of one component) answers by its messages.
    EXPECT_EQ(classifyBlock({}, {error}).answer, Answer::Refusal);
    EXPECT_EQ(classifyBlock({}, {}).answer, Answer::Value);
    EXPECT_EQ(classifyBlock({}, {warning}).answer, Answer::ValueWithWarning);
    EXPECT_EQ(classifyBlock({}, {warning, error}).answer, Answer::TwoMessages);
}

}  // namespace test_catalogue_sampler
