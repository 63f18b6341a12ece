// Medium names from outside through the registry's entry points: the medium
// check, object creation and name-based calls. Multi-component names of 1 to
// 100000 pieces (valid, empty and one-letter pieces among them) with
// compositions of exactly the length the caller declares, on the heap, so that
// the sanitizers catch a single fraction read too many.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_registry_input {

using zelmo_test::MessageCapture;

namespace {

// Exactly `count` fractions on the heap (a valid pointer also for 0).
struct Fractions {
    explicit Fractions(size_t count) : values(new double[count]), count(count) {
        for (size_t i = 0; i < count; ++i) values[i] = 1.0 / static_cast<double>(count + 1);
    }
    const double* data() const { return values.get(); }
    std::unique_ptr<double[]> values;
    size_t count;
};

struct Name {
    std::string text;
    size_t pieces;
    bool parses;  // every piece is a medium name the parser accepts
};

Name join(const std::vector<std::string>& pieces) {
    Name name{"", pieces.size(), true};
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i) name.text += '|';
        name.text += pieces[i];
        if (pieces[i].size() < 2) name.parses = false;
    }
    return name;
}

Name repeated(const std::string& piece, size_t count) { return join(std::vector<std::string>(count, piece)); }

// What a caller may be assumed to hand over: nc - 1 fractions for nc > 1; for
// nc = 1 one fraction per component but the last of a name that parses.
size_t declaredFractions(const Name& name, int nc) {
    if (nc > 1) return static_cast<size_t>(nc - 1);
    return name.parses ? name.pieces - 1 : 0;
}

// Every registry entry point with one name and component count; none of them
// may accept a multi-component name (no solver class of this library models
// one), each failure is reported, and the sentinels come back.
void expectRefusedEverywhere(const Name& name, int nc) {
    SCOPED_TRACE(name.text.substr(0, 60) + " (" + std::to_string(name.pieces) + " pieces), nc " +
                 std::to_string(nc));
    const Fractions xi(declaredFractions(name, nc));
    MessageCapture capture;
    void* object = Vedur_VLEFluid_createExternalObject(name.text.c_str(), 7, xi.data(), nc, "fuzz");
    EXPECT_EQ(object, nullptr);
    Vedur_VLEFluid_destroyExternalObject(object);
    EXPECT_EQ(Vedur_VLEFluidFunctions_density_pTxi(1e5, 300, xi.data(), name.text.c_str(), nc), -1.0);
    EXPECT_EQ(Vedur_VLEFluidFunctions_criticalPressure_xi(xi.data(), name.text.c_str(), nc), -1.0);
    EXPECT_EQ(Vedur_VLEFluidFunctions_molarMass_n(0, name.text.c_str(), nc), -1.0);
    EXPECT_EQ(Vedur_VLEFluidFunctions_isValid_nc(name.text.c_str(), nc), -1);
    // One refusal each (an invalid name, a count or a medium refused).
    EXPECT_EQ(capture.count("No result is computed."), 5);
    EXPECT_EQ(capture.texts().size(), 5u);
}

void expectInvalid(const Name& name) {
    SCOPED_TRACE(name.text.substr(0, 60) + " (" + std::to_string(name.pieces) + " pieces)");
    MessageCapture capture;
    int nc = 7;
    EXPECT_EQ(Vedur_VLEFluid_isValid(name.text.c_str(), &nc), 0);
    EXPECT_EQ(nc, 0);
    EXPECT_EQ(capture.count("No result is computed."), 1);
    EXPECT_EQ(capture.texts().size(), 1u);
    VLEFluidInformation info;
    Vedur_getVLEFluidInformation_name(&info, name.text.c_str());
    EXPECT_EQ(info.MolarMass, -1.0);
}

class RegistryInput : public ::testing::Test {
protected:
    void TearDown() override { Vedur_freeAllMemory(); }
};

}  // namespace

// The reproduction: eleven one-letter pieces used to be keyed on ten dummy
// fractions of a nine-entry composition.
TEST_F(RegistryInput, OneLetterPiecesReadNoFraction) {
    const Name name = join({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"});
    expectInvalid(name);
    for (int nc : {1, 2, 11}) expectRefusedEverywhere(name, nc);
}

TEST_F(RegistryInput, PieceCountsFromOneToOneHundredThousand) {
    const size_t counts[] = {1, 2, 9, 10, 11, 127, 128, 129, 1000, 100000};
    for (size_t count : counts) {
        const Name valid = repeated("VEDUR.R134A", count);
        const Name letters = repeated("A", count);
        const Name empty = repeated("", count);
        if (count == 1) {
            // One valid piece is a medium of its own.
            int nc = 0;
            EXPECT_EQ(Vedur_VLEFluid_isValid(valid.text.c_str(), &nc), 1);
            EXPECT_EQ(nc, 1);
        } else {
            expectInvalid(valid);
            expectRefusedEverywhere(valid, 1);
            if (count <= 128) expectRefusedEverywhere(valid, static_cast<int>(count));
        }
        expectInvalid(letters);
        expectInvalid(empty);
        expectRefusedEverywhere(letters, 1);
        expectRefusedEverywhere(empty, 1);
    }
    // A parsed name beyond the registry's component capacity says so.
    MessageCapture capture;
    const Name many = repeated("VEDUR.R134A", 129);
    const Fractions xi(128);
    EXPECT_EQ(Vedur_VLEFluidFunctions_density_pTxi(1e5, 300, xi.data(), many.text.c_str(), 1), -1.0);
    EXPECT_EQ(capture.count("The medium name has 129 components, more than 128. No result is computed.\n"), 1);
    EXPECT_EQ(capture.texts().size(), 1u);
}

// Random mixtures of valid, empty, one-letter and odd pieces, with random
// component counts, through every entry point.
TEST_F(RegistryInput, RandomMultiComponentNames) {
    const std::vector<std::string> pieces = {"VEDUR.WATER", "R134A", "A", "", "x", "VEDUR.CO2(EOS=FEK)",
                                             "MIX.A", "(", ")", "INTERPOLATION.CREATESPLINE", "WATER(REF=NBP)",
                                             "Vedur.Propane", "..", "|"};
    std::mt19937 rng(29);
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int round = 0; round < 300; ++round) {
        const int count = 2 + (below(10) == 0 ? below(3000) : below(14));
        std::vector<std::string> chosen;
        for (int i = 0; i < count; ++i) chosen.push_back(pieces[static_cast<size_t>(below(static_cast<int>(pieces.size())))]);
        Name name = join(chosen);
        // A "|" piece adds separators: count what the registry will see.
        name.pieces = 1;
        for (char c : name.text) name.pieces += c == '|';
        if (name.text.find("||") != std::string::npos || name.text.front() == '|' || name.text.back() == '|')
            name.parses = false;
        if (name.pieces > 128) name.parses = false;  // refused before any fraction is read
        expectInvalid(name);
        const int nc = below(3) == 0 ? 1 + below(130) : 1;
        expectRefusedEverywhere(name, nc);
    }
}

}  // namespace test_registry_input
