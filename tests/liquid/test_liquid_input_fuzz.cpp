// Random medium names and option texts through the library-word test, the
// construction of a mixture's liquids and the model test: no crash, no
// sanitizer report, and only states 0 .. 6 ever applied.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "framework/MediumServices.h"
#include "liquid/PureLiquid.h"
#include "support/MessageCapture.h"

namespace test_liquid_input_fuzz {

namespace {

// Joins 0 to maxPieces pieces, drawn with replacement, so the result may be empty or repeat a
// piece. pieces must not be empty, or the upper bound of pick would be -1.
std::string randomText(std::mt19937& rng, const std::vector<std::string>& pieces, int maxPieces) {
    std::uniform_int_distribution<int> count(0, maxPieces), pick(0, static_cast<int>(pieces.size()) - 1);
    std::string text;
    for (int n = count(rng); n > 0; --n) text += pieces[pick(rng)];
    return text;
}

}  // namespace

TEST(LiquidInputFuzz, NamesAndOptions) {
    zelmo_test::MessageCapture capture;  // keeps the messages out of the log
    // The fixed seed repeats the same trials on every run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 rng(20261214);
    const std::vector<std::string> names = {"ADDINOLXW15", "DOWTHERM_J", "W", "", "SIMPLEOIL", "NOVEC7500",
                                            "SPA2",        "X",          "WATER", "\xff", "%s%n", "D_LIMONENE"};
    const std::vector<std::string> libraries = {"VEDUR", "IIR_SWF", "VDIWA", "VOVODEZO", "RERUDEDER", "", "%s"};
    // Joined pieces form both well-formed and broken options: "REFERENCESTATE=" followed by "7"
    // asks for a state just past 6, while 1e-400 underflows a double and the long run of nines
    // exceeds 64 bits.
    const std::vector<std::string> optionPieces = {"REFERENCESTATE=", "VERBOSELEVEL=", ",", "=", "1", "2.9", "7",
                                                   "-1",  "1e308", "1e-400", "nan", "99999999999999999999", " ",
                                                   "6",   ".5", "REFERENCESTATE", "%n"};
    for (int trial = 0; trial < 3000; ++trial) {
        const int n = 1 + static_cast<int>(rng() % 3);
        std::vector<std::string> media, libs, options;
        std::vector<PureLiquidKind> kinds;
        bool all = true;
        for (int j = 0; j < n; ++j) {
            media.push_back(randomText(rng, names, 2));
            libs.push_back(libraries[rng() % libraries.size()]);
            options.push_back(randomText(rng, optionPieces, 6));
            PureLiquidKind kind;
            // The call stands left of && so that it still runs, and fills kind, after an earlier
            // component has failed.
            all = isValidPureLiquid(libs.back().c_str(), media.back().c_str(), &kind) && all;
            kinds.push_back(kind);
        }
        // Pointers are taken only once the vectors are full, since a later push_back could move
        // the strings. An empty string yields a pointer to its terminator.
        std::vector<char*> m, l, o;
        for (int j = 0; j < n; ++j) {
            m.push_back(&media[j][0]);
            l.push_back(&libs[j][0]);
            o.push_back(&options[j][0]);
        }
        PureLiquids liquids = PureLiquids_Constructor(m.data(), l.data(), o.data(), nullptr, n, n, nullptr, nullptr,
                                                      nullptr, nullptr, kinds.data(), nullptr);
        // Checked one way only: liquids imply that every name was valid, but a null result passes
        // even for valid names.
        if (liquids) {
            EXPECT_TRUE(all);
            for (int j = 0; j < n; ++j) {
                EXPECT_GE(liquids[j]->referenceState, 0);
                EXPECT_LE(liquids[j]->referenceState, 6);
                EXPECT_TRUE(std::isfinite(liquids[j]->hOffset));
            }
            PureLiquids_Release(liquids, n);
        }
        char* buffer = nullptr;
        double* xiOut = nullptr;
        int a = 0, fixed = 0, b = 0;
        const double xi[] = {0.3, 0.3, 0.4};
        // Over six trials this pairs xi and null with each of 1, 2 and 3, independently of n, so
        // the count can differ from the number of media.
        LM_isValidMixture(m.data(), l.data(), o.data(), trial % 2 ? xi : nullptr, n, 1 + trial % 3, &a, &fixed,
                          &xiOut, &b, &buffer, nullptr);
        std::free(buffer);
        std::free(xiOut);
    }
    Gb_set_debug_level(11);
}

}  // namespace test_liquid_input_fuzz
