// Random and mutated medium names and option texts through every parser.
// Run under the address and undefined-behaviour sanitizers, a fault ends the
// test; the checks below hold for any input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "framework/InputCompare.h"
#include "framework/OptionParser.h"
#include "framework/StringUtils.h"
#include "support/MessageCapture.h"

namespace test_parser_fuzz {

namespace {

const char* const kSeeds[] = {
    "water",
    "Vedur.R134a(FILENAME=\"My Dir/x.dat\",P=[1:2:3])",
    "A(B(X)Y)",
    "N2|O2;CO2",
    "VDIWA2006.METHANE(EOS=SRK,REF=STP)|VDIWA2006.ETHANE",
    "INTERPOLATION.CREATELINEAR(MEDIUMNAME=VEDUR.WATER,P=[1e5:2e6:100],H=[1e5:3e6:50],NSTEPSAT=50,SPH)",
    "P=[1e5:2e6:100],H=[-1e5:3e6:200],FILENAME=\"a b\",EXPORT_CODE,ID=3",
    "T=[1:2:3],X=5,NAME=R134A,FLAG,KEY=,V=[1:(2:3):4]",
    "VERBOSELEVEL=3,MIX=NASA;A=1=2",
};

const char kAlphabet[] = "aZz09.|;()\"=,:[] -+eE_\\/\t";

class Generator {
public:
    explicit Generator(unsigned seed) : rng_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    char character() {
        if (below(10) == 0) return static_cast<char>(1 + below(255));  // any byte but NUL
        return kAlphabet[below(static_cast<int>(sizeof kAlphabet) - 1)];
    }

    std::string randomText() {
        const int length = below(8) == 0 ? below(2000) : below(40);
        std::string text;
        for (int i = 0; i < length; ++i) text += character();
        return text;
    }

    std::string mutatedSeed() {
        std::string text = kSeeds[below(static_cast<int>(std::size(kSeeds)))];
        const int edits = 1 + below(6);
        for (int e = 0; e < edits; ++e) {
            const int at = text.empty() ? 0 : below(static_cast<int>(text.size()) + 1);
            switch (below(4)) {
            case 0: text.insert(text.begin() + at, character()); break;
            case 1:
                if (at < static_cast<int>(text.size())) text.erase(text.begin() + at);
                break;
            case 2:
                if (at < static_cast<int>(text.size())) text[at] = character();
                break;
            default: text.insert(at, text.substr(0, below(static_cast<int>(text.size()) + 1))); break;
            }
        }
        return text;
    }

    // Items of the option grammars with random numbers, mostly well formed.
    std::string optionText() {
        static const char* const keys[] = {"P",   "H",  "NSTEPSAT",    "FILENAME", "MEDIUMNAME",
                                           "SPH", "ID", "EXPORT_CODE", "X"};
        static const char* const numbers[] = {"0",   "-1",   "4",    "5",     "100", "1e5",
                                              "2E6", "-2e7", "1e11", "10001", ".5",  "x"};
        std::string text;
        const int items = 1 + below(5);
        for (int i = 0; i < items; ++i) {
            if (i) text += ',';
            const std::string key = keys[below(static_cast<int>(std::size(keys)))];
            auto num = [&] { return std::string(numbers[below(static_cast<int>(std::size(numbers)))]); };
            if (key == "P" || key == "H")
                text += key + "=[" + num() + ":" + num() + ":" + num() + "]";
            else if (key == "FILENAME")
                text += key + "=\"" + randomText().substr(0, 10) + "\"";
            else
                text += key + "=" + num();
        }
        return text;
    }

    std::string next() {
        switch (below(3)) {
        case 0: return randomText();
        case 1: return mutatedSeed();
        default: return optionText();
        }
    }

    double number() {
        const double special[] = {0.0, -0.0, 1.0, NAN, INFINITY, -INFINITY, 1e300, 5e-324};
        if (below(3) == 0) return special[below(8)];
        return std::uniform_real_distribution<double>(-1e6, 1e6)(rng_);
    }

private:
    std::mt19937 rng_;
};

std::string join(const std::vector<std::string>& pieces, char separator) {
    std::string text;
    for (size_t i = 0; i < pieces.size(); ++i) text += (i ? std::string(1, separator) : "") + pieces[i];
    return text;
}

bool hasLowerCase(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

void checkMediumParsers(const std::string& text) {
    std::string medium, library, options;
    const int valid = Gb_parseCompleteMediumName(text, medium, library, options);
    if (valid) {
        EXPECT_FALSE(hasLowerCase(medium)) << text;
        EXPECT_FALSE(hasLowerCase(library)) << text;
    } else {
        EXPECT_TRUE(medium.empty() && library.empty() && options.empty()) << text;
    }
    for (const char* separators : {"|", "|;"}) {
        std::vector<std::string> ms, ls, os;
        int n = -1;
        const int ok = Gb_parseCompleteMediumNameArray(text.c_str(), ms, ls, os, n, separators);
        const size_t cuts = std::count_if(text.begin(), text.end(),
                                          [&](char c) { return c && strchr(separators, c); });
        if (ok) {
            EXPECT_EQ(static_cast<size_t>(n), cuts + 1) << text;
            EXPECT_TRUE(ms.size() == static_cast<size_t>(n) && ls.size() == ms.size() && os.size() == ms.size());
        } else {
            EXPECT_EQ(n, 0) << text;
            EXPECT_TRUE(ms.empty() && ls.empty() && os.empty()) << text;
        }
    }
}

void checkTextHelpers(const std::string& text, Generator& g) {
    for (char separator : {',', ':', '='}) {
        // Cutting only removes separators: joining gives the text back.
        EXPECT_EQ(join(splitStr(text, separator), separator), text);
        const int maxParts = g.below(5);
        const std::vector<std::string> limited = splitStr(text, separator, maxParts);
        EXPECT_LE(limited.size(), static_cast<size_t>(maxParts) + 1);
        EXPECT_EQ(join(limited, separator), text);
        EXPECT_LE(split(text, separator).size(), text.size() + 1);
    }

    std::string compact = text;
    removeWhiteSpace(compact);
    EXPECT_LE(compact.size(), text.size());

    // Gb_toUpcase touches nothing outside its range.
    std::vector<char> buffer(text.begin(), text.end());
    std::replace(buffer.begin(), buffer.end(), '\0', 'x');
    buffer.push_back('\0');
    const std::vector<char> before = buffer;
    const int from = g.below(50) - 5, to = g.below(60) - 10;
    Gb_toUpcase(buffer.data(), from, to);
    const size_t length = buffer.size() - 1;
    for (size_t i = 0; i < buffer.size(); ++i) {
        const bool inside = static_cast<long>(i) >= from && i < length && (to < 0 || static_cast<long>(i) < to);
        if (!inside) {
            EXPECT_EQ(buffer[i], before[i]) << i;
        }
    }

    const char* separators = g.below(2) ? "," : ",;=";
    std::vector<char> tokens(text.begin(), text.end());
    tokens.push_back('\0');
    const size_t textLength = strlen(tokens.data());
    const size_t cuts = std::count_if(tokens.data(), tokens.data() + textLength,
                                      [&](char c) { return strchr(separators, c) != nullptr; });
    char* state = nullptr;
    size_t count = 0;
    for (char* t = Gb_localStrTok(tokens.data(), separators, &state); t;
         t = Gb_localStrTok(nullptr, separators, &state))
        ++count;
    EXPECT_LE(count, cuts + 1);
    EXPECT_LE(Gb_separateString(text, separators).size(), text.size());
}

void checkOptionParsers(const std::string& text, zelmo_test::MessageCapture& capture) {
    capture.clear();
    double pLow, pHigh, hLow, hHigh;
    int nP, nH, nStepSat, sph, exportCode;
    std::string fileName, mediumName;
    const int result = ParseString(text, &pLow, &pHigh, &nP, &hLow, &hHigh, &nH, &fileName, &mediumName,
                                   &nStepSat, &sph, &exportCode, nullptr);
    // Either everything was understood silently, or one reason was reported.
    if (result == 1)
        EXPECT_EQ(capture.messages().size(), 0u) << text;
    else
        EXPECT_TRUE(result == -1 && capture.messages().size() == 1u) << text;

    std::map<std::string, double> numbers;
    std::map<std::string, std::vector<double>> vectors;
    std::map<std::string, std::string> texts;
    EXPECT_EQ(ParseString2(text, numbers, vectors, texts), 1);
    for (const auto& entry : numbers) EXPECT_TRUE(std::isfinite(entry.second)) << text;

    // The option-word report: one message per reported item, at most one
    // per item of the text.
    static const OptionVocabulary words = {"P=", "NSTEPSAT=#", "SPH", "REF=IIR|NBP", "VERBOSELEVEL=#"};
    capture.clear();
    const int reported = reportUnknownOptions(nullptr, "fuzz", "FUZZ.MEDIUM", text, {&generalVleOptions(), &words});
    EXPECT_EQ(capture.messages().size(), static_cast<size_t>(reported)) << text;
    EXPECT_LE(static_cast<size_t>(reported), text.size()) << text;
    // A number behind a key is finite, or the value stays as it was.
    double value = 12345;
    if (!Gb_numberBehindKey(text, "P=", value)) {
        EXPECT_EQ(value, 12345) << text;
    }
    EXPECT_TRUE(std::isfinite(value)) << text;
}

}  // namespace

TEST(ParserFuzz, RandomAndMutatedTextsThroughEveryParser) {
    zelmo_test::MessageCapture capture;
    Generator g(20240611u);
    for (int i = 0; i < 4000; ++i) {
        const std::string text = g.next();
        checkMediumParsers(text);
        checkTextHelpers(text, g);
        checkOptionParsers(text, capture);
        if (HasFailure()) FAIL() << "input " << i << ": " << text;
    }
}

TEST(ParserFuzz, RandomInputsThroughTheCacheTests) {
    Generator g(7u);
    for (int i = 0; i < 4000; ++i) {
        const double a = g.number(), b = g.number();
        EXPECT_EQ(Gb_inputIsEqual(a, a), !std::isnan(a));
        EXPECT_EQ(Gb_inputIsEqual(a, b), Gb_inputIsEqual(b, a));
        double cached[5], given[5];
        const int nc = g.below(6);
        for (int k = 0; k < 5; ++k) {
            cached[k] = g.below(2) ? g.number() : g.below(4) * 0.25;
            given[k] = g.below(2) ? cached[k] : g.number();
        }
        bool same = true;
        for (int k = 0; k + 1 < nc; ++k) same = same && given[k] == cached[k];
        EXPECT_EQ(Gb_inputsAreEqual_xi(given, cached, nc), same);
        Gb_inputsAreEqual_xidg(given, cached, nc, g.below(7) - 1);
        EXPECT_EQ(Vedur_isInvalid(a), std::isnan(a) || std::isnan(a / a) ? 1 : 0);
    }
}

}  // namespace test_parser_fuzz
