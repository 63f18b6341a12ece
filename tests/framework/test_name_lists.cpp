/*
 * Checks the medium names the library offers and accepts: lookups in single tables, exported lists
 * of gases, condensing gases, liquids and sorbent pairs, and the release of the cached lists
 * behind them. Expected lists are worked out from the library's own tables and from the data sets
 * present, so the tests hold for builds with and without gas or mixture models. Exported arrays
 * belong to the caller and go back through the matching freeMemory function, which the helper for
 * single lists does after copying the strings. The sorbent list and the registered release
 * functions are state of the whole process, so a test that changes the list has to restore it with
 * freeMemoryGlobal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "framework/MediumServices.h"
#include "framework/ModelTable.h"
#include "framework/NameLists.h"
#include "framework/StringUtils.h"
#include "support/MessageCapture.h"
#include "zelmo/global.h"
#include "zelmo/lists.h"

namespace test_name_lists {

using zelmo_test::MessageCapture;

namespace {

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Library words under which the gas and liquid media accept names.
const std::set<std::string> kAcceptedLibraries{"VEDUR", "VOVODEZO", "VDI4670", "VDIWA2006", "NASA", "IIR_SWF"};

// Every listed name must be a name that the media parse and accept.
void expectUsableNames(const std::vector<std::string>& list) {
    // An ASSERT in a helper leaves only the helper: the first name that does not parse ends this
    // loop, while the calling test goes on.
    for (const std::string& name : list) {
        std::vector<std::string> medium, library, options;
        int n = 0;
        ASSERT_EQ(Gb_parseCompleteMediumNameArray(name, medium, library, options, n, "|;"), 1) << name;
        // A name can carry several library words, and one unknown word among them is enough to
        // fail it.
        for (const std::string& l : library) EXPECT_TRUE(kAcceptedLibraries.count(l)) << name;
    }
}

// Runs one get and release pair and returns the names as strings of its own. The getter has to set
// both outputs: count starts at -1, which is no valid length. An empty list arrives as null and 0,
// and the range from null to null + 0 gives an empty vector.
std::vector<std::string> exported(void (*get)(char***, int*), void (*release)(char***, int*)) {
    char** names = nullptr;
    int count = -1;
    get(&names, &count);
    // The strings are copied before the release, because the C arrays may not be read after it.
    std::vector<std::string> copy(names, names + count);
    release(&names, &count);
    EXPECT_EQ(names, nullptr);
    EXPECT_EQ(count, 0);
    return copy;
}

}  // namespace

// Lookups match the whole name and its case: "D" does not find D_LIMONENE, "WATER " with a blank
// does not find WATER, and "Water" is not WATER. Empty and null names are misses, not errors.
TEST(MembershipTests, IndicesInTheirTables) {
    struct Case {
        int (*test)(const char*);
        const char* name;
        int expected;
    };
    // Two conventions meet in this table. The first four functions return a row index or -1, so 0
    // is a hit (DOWTHERM_J, NITROGEN) and must not be read as false. Gb_ulmarRefrigerantExists
    // answers 1 or 0. An index counts only in its own table: WATER is 12 in one and 7 in another.
    const Case cases[] = {
        {Gb_IIRSWF_LiquidExists, "D_LIMONENE", 7},
        {Gb_IIRSWF_LiquidExists, "DOWTHERM_J", 0},
        {Gb_IIRSWF_LiquidExists, "d_limonene", -1},
        {Gb_IIRSWF_LiquidExists, "D", -1},
        {Gb_IIRSWF_LiquidExists, "", -1},
        {Gb_IIRSWF_LiquidExists, nullptr, -1},
        {Gb_VedurLiquidExists, "WATER", 12},
        {Gb_VedurLiquidExists, "SPA2", 15},
        {Gb_VedurLiquidExists, "WATER ", -1},
        {Gb_XTRExixts, "WATER", 7},
        {Gb_XTRExixts, "NITROGEN", 0},
        {Gb_XTRExixts, "Water", -1},
        {Gb_XTRExixts, "W", -1},
        {Gb_peldVDIWAMediumExists, "W", -1},
        {Gb_peldVDIWAMediumExists, "water", -1},
        {Gb_ulmarRefrigerantExists, "R134A", 1},
        {Gb_ulmarRefrigerantExists, "RE170", 1},
        {Gb_ulmarRefrigerantExists, "R14", 1},
        {Gb_ulmarRefrigerantExists, "R1234YF", 0},
        {Gb_ulmarRefrigerantExists, "r134a", 0},
        {Gb_ulmarRefrigerantExists, "R", 0},
        {Gb_ulmarRefrigerantExists, nullptr, 0},
    };
    // A null name is replaced in the failure text, since a null char pointer must not be streamed.
    for (const Case& c : cases) EXPECT_EQ(c.test(c.name), c.expected) << (c.name ? c.name : "(null)");
}

TEST(MembershipTests, HeatAtlasNamesAndIndicesRoundTrip) {
    // Index to name to index must end at the same row, so a name that led to another row would
    // fail here.
    for (int i = 0; i < numberOfVDIWAMediumNames; ++i) {
        const char* name = Gb_peldVDIWA_MediumName(i);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(Gb_peldVDIWAMediumExists(name), i);
    }
    // The indices just outside both ends, -1 and the number of names, give null instead of a read
    // outside the table.
    EXPECT_EQ(Gb_peldVDIWA_MediumName(-1), nullptr);
    EXPECT_EQ(Gb_peldVDIWA_MediumName(numberOfVDIWAMediumNames), nullptr);
    EXPECT_GE(Gb_peldVDIWAMediumExists("WATER"), 0);
}

// The lists offer only media that the library can compute: every listed name
// gives a model. (A kind of media without models offers no names at all.)
TEST(NameLists, EveryListedNameIsAMediumTheLibraryComputes) {
    // Set up before the lists are exported, so that messages from building the lists and from
    // creating the models are both collected.
    MessageCapture capture;
    const std::vector<std::string> gas = exported(&Vedur_getAllGasNames, &Vedur_getAllGasNames_freeMemory);
    const std::vector<std::string> condensing =
        exported(&Vedur_getAllCondensingGasNames, &Vedur_getAllCondensingGasNames_freeMemory);
    const std::vector<std::string> liquid = exported(&Vedur_getAllLiquidNames, &Vedur_getAllLiquidNames_freeMemory);
    // Long lists are checked at a stride, always with their first and last names.
    auto sample = [](const std::vector<std::string>& list) {
        std::vector<std::string> picked;
        // The stride keeps the sample at 200 names or fewer, plus the last: 1000 names give stride
        // 6 and 167 picks, the last of them index 996, and then name 999 is added. The + 1 makes
        // the stride at least 1, without which a short list would loop forever.
        const size_t stride = list.size() / 200 + 1;
        for (size_t i = 0; i < list.size(); i += stride) picked.push_back(list[i]);
        // Adds the last name only if the stride did not end on it. The empty check comes first
        // because back() needs an element.
        if (!list.empty() && picked.back() != list.back()) picked.push_back(list.back());
        return picked;
    };
    // Gas models without transport (many species have no transport data,
    // which a model asked for transport reports).
    for (const std::string& name : sample(gas)) EXPECT_NE(getGasModel(name.c_str(), 6, nullptr, 1, 0, nullptr), nullptr) << name;
    // Condensing gases are created by the same function as plain gases, with the same arguments.
    for (const std::string& name : sample(condensing))
        EXPECT_NE(getGasModel(name.c_str(), 6, nullptr, 1, 0, nullptr), nullptr) << name;
    for (const std::string& name : sample(liquid))
        EXPECT_NE(getLiquidModel(name.c_str(), 7, nullptr, 1, nullptr, nullptr, nullptr), nullptr) << name;
    // Only the warning of a cryogenic liquid that keeps its zero point.
    for (const std::string& text : capture.texts())
        EXPECT_NE(text.find("The reference point temperature of"), std::string::npos) << text;
    // Without models, nothing is offered, placeholder rows included.
    if (!Vedur::gasMediaInLibrary()) {
        EXPECT_TRUE(gas.empty());
        EXPECT_TRUE(condensing.empty());
    }
    // The concentration stands at the end of a mixture's name, as in AMMONIA-WATER_20, so a build
    // without mixture models may list no name with "_20".
    if (!Vedur::concentrationMediaInLibrary()) {
        for (const std::string& name : liquid) EXPECT_EQ(name.find("_20"), std::string::npos) << name;
    }
    // The loop runs over pointers because an initializer list of the vectors themselves would copy
    // all three.
    for (const auto* list : {&gas, &condensing, &liquid})
        for (const std::string& name : *list) EXPECT_EQ(name.find("STUB"), std::string::npos) << name;
    // No model pointer was kept above, so the clean-up is this one call for the whole library,
    // after the last check.
    Vedur_freeAllMemory();
}

// The list has a fixed order: seven built-in names, then VOVODEZO, VDI4670, VDIWA2006 and NASA,
// each only if its data set is present. Both the total and the first name after the built-in ones
// are derived from that.
TEST(NameLists, GasNames) {
    const std::vector<std::string> gas = exported(&Vedur_getAllGasNames, &Vedur_getAllGasNames_freeMemory);
    if (!Vedur::gasMediaInLibrary()) {
        EXPECT_TRUE(gas.empty());
        return;
    }
    const std::vector<std::string> fixed{"Vedur.ASH",          "Vedur.DRYAIR",       "Vedur.SIMPLEDRYAIR",
                                         "Vedur.SIMPLEWATER",  "Vedur.SIMPLEWATER2", "Vedur.EXHAUSTGAS_LAMBDA_1",
                                         "Vedur.DIESELEXHAUSTGAS_1.5"};
    // Stops the test if the list is shorter, since the next line reads seven elements from its
    // start.
    ASSERT_GE(gas.size(), fixed.size());
    EXPECT_EQ(std::vector<std::string>(gas.begin(), gas.begin() + 7), fixed);
    // The data sets that are part of the library, each with all its names.
    const bool xtr = PGI_dataSetAvailable("VOVODEZO"), vdi4670 = PGI_dataSetAvailable("VDI4670");
    const bool heatAtlas = PGI_dataSetAvailable("VDIWA2006");
    // NASA is required, not optional: the sum below adds its rows without a condition, and the
    // first-name check falls back to it when the other sets are missing.
    ASSERT_TRUE(PGI_dataSetAvailable("NASA"));
    // Heat-atlas substances with an ideal-gas heat capacity only.
    int heatAtlasGases = 0;
    // The comparison adds 1 or 0 per row; a stored heat capacity of 0 means that the row has none.
    for (int i = 0; i < numberOfVDIWAMediumNames; ++i) heatAtlasGases += A_isobaricSpecificHeatCapacity_gas[i] != 0;
    // XTR rows with their coefficient data only.
    int xtrGases = 0;
    for (int i = 0; i < XTR_NumberOfMediums; ++i) xtrGases += XTR_rowHasBlocks(i);
    // NASA rows that are gases (condensed phases are none).
    int nasaGases = 0;
    // The sense is inverted here: NASA_gas gives 0 for a row that is a gas.
    for (int i = 0; i < NASA_numMediums(); ++i) nasaGases += NASA_gas(i) == 0;
    // An exact total, so a doubled or additional name fails as well as a lost one. With NASA as
    // the only data set it is 7 + nasaGases.
    EXPECT_EQ(gas.size(), 7u + static_cast<size_t>((xtr ? xtrGases : 0) +
                                                    (vdi4670 ? _vdi4670_n_mediumNames : 0) +
                                                    (heatAtlas ? heatAtlasGases : 0) + nasaGases));
    // Index 7 is the first name behind the built-in ones. For VOVODEZO that is row 0 if it has its
    // blocks, and otherwise row 7, which is WATER in the lookup table above.
    EXPECT_EQ(gas[7], xtr       ? std::string("VOVODEZO.") + XTR_mediumName(XTR_rowHasBlocks(0) ? 0 : 7)
                      : vdi4670 ? std::string("VDI4670.") + _vdi4670_mediumNames[0]
                                : std::string("NASA.") + NASA_mediumName(0));
    // Comparing with the flag tests both directions: listed when the data set is there, absent
    // when it is not.
    EXPECT_EQ(contains(gas, "VDI4670.SULPHUR_DIOXIDE"), vdi4670);
    EXPECT_EQ(contains(gas, "VOVODEZO.WATER"), xtr);
    EXPECT_EQ(contains(gas, std::string("VDIWA2006.") + Gb_peldVDIWA_MediumName(0)), heatAtlas);
    // The last NASA row has to appear too, which shows that the list runs to the end of the table.
    EXPECT_TRUE(contains(gas, std::string("NASA.") + NASA_mediumName(NASA_numMediums() - 1)));
    expectUsableNames(gas);
}

// The waters come first, in a fixed order, followed by the heat-atlas media that can condense;
// together they make up the whole list.
TEST(NameLists, CondensingGasNames) {
    const std::vector<std::string> names =
        exported(&Vedur_getAllCondensingGasNames, &Vedur_getAllCondensingGasNames_freeMemory);
    if (!Vedur::gasMediaInLibrary()) {
        EXPECT_TRUE(names.empty());
        return;
    }
    // Built in the order in which the list has to give them, because the comparison below is by
    // position: VOVODEZO before VDI4670.
    std::vector<std::string> waters{"Vedur.SIMPLEWATER", "Vedur.SIMPLEWATER2"};
    if (PGI_dataSetAvailable("VOVODEZO")) waters.push_back("VOVODEZO.WATER");
    if (PGI_dataSetAvailable("VDI4670")) waters.push_back("VDI4670.WATER");
    ASSERT_GE(names.size(), waters.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + static_cast<long>(waters.size())), waters);
    // Heat-atlas media only with an enthalpy of vaporization.
    size_t heatAtlas = 0;
    for (int i = 0; i < numberOfVDIWAMediumNames; ++i) {
        const bool listed = contains(names, std::string("VDIWA2006.") + capitalVDIWAMediumNames[i]);
        // Three conditions have to hold together: an enthalpy of vaporization, a gas heat capacity
        // and the data set itself. A row that misses one must be absent.
        EXPECT_EQ(listed, A_enthalpyOfVaporization[i] != 0 && A_isobaricSpecificHeatCapacity_gas[i] != 0 &&
                              PGI_dataSetAvailable("VDIWA2006"))
            << capitalVDIWAMediumNames[i];
        heatAtlas += listed;
    }
    // Closes the gap left by the row checks: a name from any other source would raise the total.
    // Four waters and 30 heat-atlas media, for example, have to give exactly 34.
    EXPECT_EQ(names.size(), waters.size() + heatAtlas);
    expectUsableNames(names);
}

// Walks each source table row by row and demands that a name is listed exactly when its row has
// the data a liquid model needs.
TEST(NameLists, LiquidNames) {
    const std::vector<std::string> names = exported(&Vedur_getAllLiquidNames, &Vedur_getAllLiquidNames_freeMemory);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Vedur.ADDINOLXW15");
    // Built-in rows only with data, and never the compressor oil SPA2.
    for (int i = 0; i < VedurLiquid_NumberOfMediums; ++i) {
        const std::string name = VedurLiquid_mediumName(i);
        EXPECT_EQ(contains(names, "Vedur." + name), VedurLiquid_hasData(i) && name != "SPA2") << name;
    }
    // SPA2 is a known row (index 15 in the lookup test) and still may not be offered, so being
    // found by name does not imply being listed.
    EXPECT_FALSE(contains(names, "Vedur.SPA2"));
    // XTR rows with their liquid density and heat-capacity blocks only.
    for (int i = 0; i < XTR_NumberOfMediums; ++i)
        EXPECT_EQ(contains(names, std::string("VOVODEZO.") + XTR_mediumName(i)), Liq_XTR_hasLiquidData(i))
            << XTR_mediumName(i);
    EXPECT_TRUE(contains(names, "VOVODEZO.WATER"));
    // Concentration mixtures only with their models.
    const bool mixtures = Vedur::concentrationMediaInLibrary();
    EXPECT_EQ(contains(names, "Vedur.GLYSANTIN_30"), mixtures);
    EXPECT_EQ(contains(names, "Vedur.PROPYLENGLYKOL_30"), mixtures);
    // This is what a row with an empty name would become once library word and concentration are
    // added.
    EXPECT_FALSE(contains(names, "Vedur._30"));
    EXPECT_EQ(contains(names, "IIR_SWF.AMMONIA-WATER_20"), mixtures);
    EXPECT_EQ(contains(names, "IIR_SWF.PROPYLENEGLYCOL-WATER_20"), mixtures);
    EXPECT_TRUE(contains(names, "IIR_SWF.D_LIMONENE"));
    // Heat-atlas media with liquid density and heat capacity only (the first
    // of two rows with one name).
    for (int i = 0; i < numberOfVDIWAMediumNames; ++i) {
        // The lookup returns one row per name. If rows 10 and 11 shared a name and it returned 10,
        // row 11 would be skipped, as its own data do not decide whether the name is listed.
        if (Gb_peldVDIWAMediumExists(capitalVDIWAMediumNames[i]) != i) continue;
        EXPECT_EQ(contains(names, std::string("VDIWA2006.") + capitalVDIWAMediumNames[i]), Liq_VDIWA_hasLiquidData(i))
            << capitalVDIWAMediumNames[i];
    }
    EXPECT_TRUE(contains(names, "VDIWA2006.WATER"));
    // These media are listed under the library word VOVODEZO, never under this one.
    for (const std::string& name : names) EXPECT_EQ(name.find("VedurXTR"), std::string::npos) << name;
    expectUsableNames(names);
}

// The cached list is handed out as a fresh copy at every call (shown on the
// sorbent list, which always holds a pair); an empty list is null and 0.
TEST(NameLists, ExportsHandOutIndependentCopies) {
    char** first = nullptr;
    char** second = nullptr;
    char** display1 = nullptr;
    char** display2 = nullptr;
    int n1 = 0, n2 = 0;
    Vedur_getAllAdsorptionAndAbsorptionNames(&first, &display1, &n1);
    ASSERT_GT(n1, 0);
    // Kept as a string of its own, because the next line overwrites the first character of the
    // array's text.
    const std::string original = first[0];
    first[0][0] = '#';  // the caller owns its copy
    display1[0][0] = '#';
    Vedur_getAllAdsorptionAndAbsorptionNames(&second, &display2, &n2);
    ASSERT_EQ(n1, n2);
    EXPECT_NE(first, second);
    EXPECT_EQ(std::string(second[0]), original);
    EXPECT_STREQ(display2[0], "Water & Ammonia");
    // Starts at 1 since entry 0 of the first copy was changed above. The pointers must differ
    // while the texts agree, so the copy goes down to the single strings.
    for (int i = 1; i < n1; ++i) {
        EXPECT_NE(first[i], second[i]);
        EXPECT_STREQ(first[i], second[i]);
    }
    Vedur_getAllAdsorptionAndAbsorptionNames_freeMemory(&first, &display1, &n1);
    Vedur_getAllAdsorptionAndAbsorptionNames_freeMemory(&second, &display2, &n2);

    if (!Vedur::gasMediaInLibrary()) {
        // names and count start with values that are neither null nor 0, so the checks show that
        // the getter wrote both.
        char* before[1] = {nullptr};
        char** names = before;  // overwritten
        int count = 5;
        Vedur_getAllGasNames(&names, &count);
        EXPECT_EQ(names, nullptr);
        EXPECT_EQ(count, 0);
    }
    // Releasing an empty result or null pointers does nothing.
    Vedur_getAllGasNames_freeMemory(&first, &n1);
    Vedur_getAllGasNames_freeMemory(nullptr, nullptr);
    // A getter that lacks one of its two outputs hands out nothing: first is still null after the
    // second call, so there is no array without a count to release it by.
    Vedur_getAllGasNames(nullptr, &n1);
    Vedur_getAllLiquidNames(&first, nullptr);
    EXPECT_EQ(first, nullptr);
}

TEST(NameLists, SorbentPairsGrowBeyondAnyFixedSize) {
    char** names = nullptr;
    char** display = nullptr;
    int count = 0;
    Vedur_getAllAdsorptionAndAbsorptionNames(&names, &display, &count);
    ASSERT_GE(count, 1);
    EXPECT_STREQ(names[0], "VEDUR.WATER|VEDUR.AMMONIA");
    EXPECT_STREQ(display[0], "Water & Ammonia");
    // The number is taken from the list instead of being assumed, so further built-in pairs would
    // not break the test.
    const int initial = count;
    Vedur_getAllAdsorptionAndAbsorptionNames_freeMemory(&names, &display, &count);
    EXPECT_EQ(names, nullptr);
    EXPECT_EQ(display, nullptr);
    EXPECT_EQ(count, 0);

    // Appends S0 to S59, so the last entry, at count - 1, has to be S59 in both the names and the
    // display texts.
    for (int i = 0; i < 60; ++i)
        Gb_appendAdsorptionAndAbsorptionName("VEDUR.WATER|VEDUR.S" + std::to_string(i), "Water & S" + std::to_string(i));
    Vedur_getAllAdsorptionAndAbsorptionNames(&names, &display, &count);
    ASSERT_EQ(count, initial + 60);
    EXPECT_STREQ(names[count - 1], "VEDUR.WATER|VEDUR.S59");
    EXPECT_STREQ(display[count - 1], "Water & S59");
    Vedur_getAllAdsorptionAndAbsorptionNames_freeMemory(&names, &display, &count);

    // After a release the list starts again from its first pair.
    freeMemoryGlobal();
    // Back at the initial number only if the list held no appended pairs when the test began; a
    // test that appends pairs therefore has to end with freeMemoryGlobal.
    Vedur_getAllAdsorptionAndAbsorptionNames(&names, &display, &count);
    EXPECT_EQ(count, initial);
    Vedur_getAllAdsorptionAndAbsorptionNames_freeMemory(&names, &display, &count);
}

namespace {
// The registered functions take no arguments, so their counters live outside the test.
std::atomic<int> releasedA{0}, releasedB{0};
void releaseA() { ++releasedA; }
void releaseB() { ++releasedB; }
}  // namespace

// A function registered twice is called once per release, and null is ignored. Registrations
// outlast a release: releaseA counts 1 after the first call and 2 after the second.
TEST(NameLists, FreeMemoryGlobalCallsRegisteredReleasesAndListsAreBuiltAgain) {
    Vedur::registerGlobalListRelease(&releaseA);
    Vedur::registerGlobalListRelease(&releaseA);
    Vedur::registerGlobalListRelease(&releaseB);
    Vedur::registerGlobalListRelease(nullptr);
    // A copy by value, so it can still be compared after the cached list has been released and
    // built again.
    const std::vector<std::string> before = Vedur::allLiquidNames();
    freeMemoryGlobal();
    EXPECT_EQ(releasedA.load(), 1);
    EXPECT_EQ(releasedB.load(), 1);
    EXPECT_EQ(Vedur::allLiquidNames(), before);
    freeMemoryGlobal();
    EXPECT_EQ(releasedA.load(), 2);
}

}  // namespace test_name_lists
