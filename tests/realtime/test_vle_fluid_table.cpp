// The plain function table of a real-time fluid: defaults, word order, the
// words that only report, the constants, removal and name classification.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AnalyticDome.h"
#include "support/MessageCapture.h"
#include "support/ReleasedLibrary.h"

namespace test_vle_fluid_table {

using namespace Vedur;

namespace {

// The getter names in word order, as the property interface lists them.
const char* const kGetterNames[] = {
    "h_dTxi", "p_dTxi", "s_dTxi", "x_dTxin", "q_dTxi", "cp_dTxi", "cv_dTxi", "beta_dTxi", "kappa_dTxi",
    "w_dTxi", "drhodh_pxi_dTxi", "drhodp_hxi_dTxi", "drhodxi_ph_dTxin", "gamma_dTxi", "Pr_dTxi",
    "lambda_dTxi", "eta_dTxi", "sigma_dTxi", "d_l_dTxi", "d_v_dTxi", "h_l_dTxi", "h_v_dTxi", "p_l_dTxi",
    "p_v_dTxi", "s_l_dTxi", "s_v_dTxi", "T_l_dTxi", "T_v_dTxi", "xi_l_dTxin", "xi_v_dTxin", "cp_l_dTxi",
    "cp_v_dTxi", "beta_l_dTxi", "beta_v_dTxi", "kappa_l_dTxi", "kappa_v_dTxi", "d_phxi", "s_phxi", "T_phxi",
    "x_phxin", "q_phxi", "cp_phxi", "cv_phxi", "beta_phxi", "kappa_phxi", "w_phxi", "drhodh_pxi_phxi",
    "drhodp_hxi_phxi", "drhodxi_ph_phxin", "gamma_phxi", "Pr_phxi", "lambda_phxi", "eta_phxi", "sigma_phxi",
    "d_l_phxi", "d_v_phxi", "h_l_phxi", "h_v_phxi", "p_l_phxi", "p_v_phxi", "s_l_phxi", "s_v_phxi",
    "T_l_phxi", "T_v_phxi", "xi_l_phxin", "xi_v_phxin", "cp_l_phxi", "cp_v_phxi", "beta_l_phxi",
    "beta_v_phxi", "kappa_l_phxi", "kappa_v_phxi", "d_psxi", "h_psxi", "T_psxi", "x_psxin", "q_psxi",
    "cp_psxi", "cv_psxi", "beta_psxi", "kappa_psxi", "w_psxi", "drhodh_pxi_psxi", "drhodp_hxi_psxi",
    "drhodxi_ph_psxin", "gamma_psxi", "Pr_psxi", "lambda_psxi", "eta_psxi", "sigma_psxi", "d_l_psxi",
    "d_v_psxi", "h_l_psxi", "h_v_psxi", "p_l_psxi", "p_v_psxi", "s_l_psxi", "s_v_psxi", "T_l_psxi",
    "T_v_psxi", "xi_l_psxin", "xi_v_psxin", "cp_l_psxi", "cp_v_psxi", "beta_l_psxi", "beta_v_psxi",
    "kappa_l_psxi", "kappa_v_psxi", "d_pTxi", "h_pTxi", "s_pTxi", "x_pTxin", "q_pTxi", "cp_pTxi", "cv_pTxi",
    "beta_pTxi", "kappa_pTxi", "w_pTxi", "drhodh_pxi_pTxi", "drhodp_hxi_pTxi", "drhodxi_ph_pTxin",
    "gamma_pTxi", "Pr_pTxi", "lambda_pTxi", "eta_pTxi", "sigma_pTxi", "d_l_pTxi", "d_v_pTxi", "h_l_pTxi",
    "h_v_pTxi", "p_l_pTxi", "p_v_pTxi", "s_l_pTxi", "s_v_pTxi", "T_l_pTxi", "T_v_pTxi", "xi_l_pTxin",
    "xi_v_pTxin", "cp_l_pTxi", "cp_v_pTxi", "beta_l_pTxi", "beta_v_pTxi", "kappa_l_pTxi", "kappa_v_pTxi",
    "d_dew_Txi", "d_bubble_Txi", "p_dew_Txi", "p_bubble_Txi", "h_dew_Txi", "h_bubble_Txi", "s_dew_Txi",
    "s_bubble_Txi", "xil_dew_Txin", "xiv_bubble_Txin", "cp_dew_Txi", "cp_bubble_Txi", "beta_dew_Txi",
    "beta_bubble_Txi", "kappa_dew_Txi", "kappa_bubble_Txi", "w_dew_Txi", "w_bubble_Txi", "d_dew_pxi",
    "d_bubble_pxi", "h_dew_pxi", "h_bubble_pxi", "T_dew_pxi", "T_bubble_pxi", "s_dew_pxi", "s_bubble_pxi",
    "xil_dew_pxin", "xiv_bubble_pxin", "cp_dew_pxi", "cp_bubble_pxi", "beta_dew_pxi", "beta_bubble_pxi",
    "kappa_dew_pxi", "kappa_bubble_pxi", "w_dew_pxi", "w_bubble_pxi", "dc_xi", "hc_xi", "pc_xi", "sc_xi",
    "Tc_xi", "cpc_xi", "betac_xi", "kappac_xi", "lambdac_xi", "etac_xi", "sigmac_xi", "p_ccb_xi", "T_ccb_xi",
    "p_cct_xi", "T_cct_xi",
};
// The getters follow directly after the five constants in words 51 to 55 and run to the end of the
// table: 56 + 195 = 251. A word added in front of them shifts both numbers and the positions used
// below.
constexpr int kFirstGetterWord = 56;
constexpr int kWords = 251;

// Word i of a table, read by position.
void* wordAt(const VLEFluidSolver* table, int i) {
    void* w;
    // The word is copied out as bytes, so one reader serves members of any pointer type. It relies
    // on every member before word i being as wide as a pointer; with 8-byte pointers word 56
    // starts at byte 448.
    memcpy(&w, reinterpret_cast<const char*>(table) + i * sizeof(void*), sizeof w);
    return w;
}

// Brings function pointers of different signatures to one type, so that a typed table member, a
// default function and a word read by position can be compared with each other.
template <typename F>
void* address(F f) {
    return reinterpret_cast<void*>(f);
}

struct GetterWord {
    std::string name;
    size_t offset;
    void* function;
};

// Name, position and default function of every getter row of the list.
std::vector<GetterWord> getterRows() {
    std::vector<GetterWord> rows;
// Takes the member's name, its byte offset and its default function from the same list row. A row
// that pairs a getter with the wrong function or position therefore shows up when the three are
// checked against kGetterNames and the table.
#define ROW(prop, SUF, form, word, field, rule)                                                              \
    rows.push_back({std::string(VLEFLUID_STR(VLEFLUID_GETTER_WORD(prop, SUF, form))),                        \
                    offsetof(VLEFluidSolver, VLEFLUID_GETTER_WORD(prop, SUF, form)),                        \
                    address(&VLEFLUID_GETTER_NAME(prop, SUF, form))});
// Two steps are needed because # does not expand its operand. VLEFLUID_STR first expands the
// getter word to the member's name, and only then is it quoted; with one step every name would be
// the text of the macro call.
#define VLEFLUID_STR_(x) #x
#define VLEFLUID_STR(x) VLEFLUID_STR_(x)
    VLEFLUID_GETTERS(ROW)
#undef ROW
    return rows;
}

// A zeroed table with nothing but the defaults, before any medium is attached. The plain free
// bypasses freeMemoryVLEFluidSolver, which lowers SplineCacheCounter and would upset the tests
// that count live tables. Caches made for the table must not be used after it goes out of scope.
struct FreshTable {
    VLEFluidSolver* table = static_cast<VLEFluidSolver*>(calloc(1, sizeof(VLEFluidSolver)));
    FreshTable() { initVLEFluidSolver(table); }
    ~FreshTable() { free(table); }
};

TEST(VLEFluidTable, FreshTableHoldsTheDefaults) {
    FreshTable fresh;
    const VLEFluidSolver* t = fresh.table;
    EXPECT_EQ(t->configStructure, nullptr);
    EXPECT_EQ(t->defaultCache, nullptr);
    EXPECT_EQ(t->constructProperties, nullptr);
    EXPECT_EQ(t->prepareProperties, nullptr);
    EXPECT_EQ(t->destroyProperties, nullptr);
    for (double c : {t->M, t->pc, t->Tc, t->pT, t->TT}) EXPECT_EQ(c, -1e300);
    // The five constants are consecutive words 51..55.
    double constants[5];
    // Reads the constants by position as well as by name, which holds only while a double is as
    // wide as a pointer.
    memcpy(constants, reinterpret_cast<const char*>(t) + 51 * sizeof(void*), sizeof constants);
    for (double c : constants) EXPECT_EQ(c, -1e300);
    EXPECT_EQ(address(t->computeVLEProperties_dTxi), address(&VLEFluidSolver_computeVLEProperties));
    EXPECT_EQ(address(t->computeVLEProperties_phxi), address(&VLEFluidSolver_computeVLEProperties));
    EXPECT_EQ(address(t->computeVLEProperties_psxi), address(&VLEFluidSolver_computeVLEProperties));
    EXPECT_EQ(address(t->computeVLEProperties_pTxi), address(&VLEFluidSolver_computeVLEProperties));
    // Every word but the null ones and the constants holds a function.
    for (int i = 2; i < kWords; ++i) {
        // Words 48 to 50 are the construct, prepare and destroy words checked as null above, and
        // 51 to 55 are numbers, not pointers. The loop starts at 2 because words 0 and 1 are the
        // null configuration and default cache.
        if (i >= 48 && i <= 55) continue;
        EXPECT_NE(wordAt(t, i), nullptr) << "word " << i;
    }
    // Words addressed by position.
    EXPECT_EQ(wordAt(t, 2), address(&VLEFluidSolver_M_xi));
    EXPECT_EQ(wordAt(t, 8), address(&VLEFluidSolver_setState_dTxi));
    EXPECT_EQ(wordAt(t, 13), address(&VLEFluidSolver_setVLE_phxi));
    EXPECT_EQ(wordAt(t, 17), address(&VLEFluidSolver_setSaturationProperties_pxi));
    EXPECT_EQ(wordAt(t, 31), address(&VLEFluidSolver_computeSaturationProperties_pxi));
    EXPECT_EQ(wordAt(t, 32), address(&VLEFluidSolver_computeSaturationProperties_Txi));
    EXPECT_EQ(wordAt(t, 43), address(&VLEFluidSolver_setCriticalPoint_xi));
    EXPECT_EQ(wordAt(t, 45), address(&VLEFluidSolver_xOnePhase_phxi));
    EXPECT_EQ(wordAt(t, kFirstGetterWord), address(&VLEFluidSolver_h_dTxi));
    // Each input pair has a block of 36 getters, and p_v is entry 23 of its block, counted from 0.
    // For (p, h), the second block, this gives word 56 + 36 + 23 = 115; for (p, s) it is 151. The
    // saturation getters start after four blocks, at offset 144.
    EXPECT_EQ(wordAt(t, kFirstGetterWord + 36 + 23), address(&VLEFluidSolver_p_v_phxi));
    EXPECT_EQ(wordAt(t, kFirstGetterWord + 72 + 23), address(&VLEFluidSolver_p_v_psxi));
    EXPECT_EQ(wordAt(t, kFirstGetterWord + 144 + 8), address(&VLEFluidSolver_xil_dew_Txin));
    EXPECT_EQ(wordAt(t, kWords - 1), address(&VLEFluidSolver_T_cct_xi));
}

TEST(VLEFluidTable, GetterNamesAndOrderFollowTheInterfaceList) {
    FreshTable fresh;
    const std::vector<GetterWord> rows = getterRows();
    const int expected = sizeof kGetterNames / sizeof kGetterNames[0];
    // Four pairs with 36 getters, two saturation inputs with 18 and 15 critical getters: 144 + 36
    // + 15 = 195. Both size checks are fatal because the loop indexes the two lists with the same
    // i.
    ASSERT_EQ(expected, 195);
    ASSERT_EQ(static_cast<int>(rows.size()), expected);
    for (int i = 0; i < expected; ++i) {
        EXPECT_EQ(rows[i].name, kGetterNames[i]) << "getter " << i;
        EXPECT_EQ(rows[i].offset, (kFirstGetterWord + i) * sizeof(void*)) << kGetterNames[i];
        EXPECT_EQ(wordAt(fresh.table, kFirstGetterWord + i), rows[i].function) << kGetterNames[i];
    }
}

// The words that only report: exact texts through the cache's callbacks at
// level 1, without a medium-pointer id.
TEST(VLEFluidTable, DefaultWordsReportAndFill) {
    zelmo_test::MessageCapture capture;
    FreshTable fresh;
    VLEFluidSolver* t = fresh.table;
    VLEFluidCache cache{};
    initVLEFluidCache(1, t, &cache);
    // This name appears in the parentheses of every expected text. It is a heap copy, handed to
    // destroyCallbackFunctions with the other callbacks at the end of the test.
    cache.callbacks.instanceName = strdup("pump");
    const double xi[1] = {1};

    // The calls hold references to the test's locals, so they may run only while the table, the
    // cache and result are alive.
    struct Case {
        std::function<void()> call;
        std::string text;
    };
    double result = 7;
    const std::vector<Case> cases = {
        {[&] { t->compute1PProperties_dTxi(1, 300, xi, &cache, t); },
         "Vedur-Error(pump, VLEFluidSolver_compute1PProperties_dTxi): This function is not implemented yet\n"},
        {[&] { t->compute1PProperties_phxi(1e5, 1e5, xi, &cache, t); },
         "Vedur-Error(pump, VLEFluidSolver_compute1PProperties_phxi): This function is not implemented yet\n"},
        {[&] { t->compute1PProperties_psxi(1e5, 1e3, xi, &cache, t); },
         "Vedur-Error(pump, VLEFluidSolver_compute1PProperties_psxi): This function is not implemented yet\n"},
        {[&] { t->compute1PProperties_pTxi(1e5, 300, xi, &cache, t); },
         "Vedur-Error(pump, VLEFluidSolver_compute1PProperties_pTxi): This function is not implemented yet\n"},
        {[&] { t->computeSaturationProperties_dxi(500, xi, &cache, t); },
         "Vedur-Error(pump, VLEFluidSolver_computeSaturationProperties_dxi): Input choice dxi is not implemented "
         "in realtime simulation yet\n"},
        {[&] { t->computeSaturationValues_sp(1, 2, 3, xi, &cache, t, &result); },
         "Vedur-Error(pump, VLEFluidSolver_computeSaturationValues_sp): Input choice spxi is not implemented in "
         "realtime simulation yet\n"},
        {[&] { t->computeSaturationValues_sT(1, 2, 3, xi, &cache, t, &result); },
         "Vedur-Error(pump, VLEFluidSolver_computeSaturationValues_sT): Input choice sTxi is not implemented in "
         "realtime simulation yet\n"},
        {[&] { t->computeTransportProperties(&cache, t); },
         "Vedur-Error(pump, VLEFluidSolver_computeTransportProperties): VLEFluidSolver_computeTransportProperties "
         "is not implemented in realtime simulation yet\n"},
    };
    for (const Case& c : cases) {
        // Clearing first ties the single message to this one call. The count is checked fatally
        // because messages[0] is read right after it.
        capture.clear();
        c.call();
        const auto messages = capture.messages();
        ASSERT_EQ(messages.size(), 1u) << c.text;
        EXPECT_EQ(messages[0].text, c.text);
        EXPECT_EQ(messages[0].level, 1);
    }

    capture.clear();
    // Any value other than -1 would do: it shows that the -1 below was written by the call. This
    // word stands outside the list because it fills a result as well as reporting.
    result = 7;
    t->computeSaturationValues_hp(1, 2, 3, xi, &cache, t, &result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{
                                   "Vedur-Error(pump, VLEFluidSolver_computeSaturationValues_hp): Input choice hpxi "
                                   "is not implemented in realtime simulation yet\n"});

    // Saturation by p and T: -1 into the bubble and dew values and the
    // saturated transport values; T, w and the aux values stay.
    for (int byTemperature = 0; byTemperature < 2; ++byTemperature) {
        capture.clear();
        // Values other than -1, set again in each pass, so that the checks after the loop over the
        // filled fields can tell an untouched field from one that was overwritten.
        cache.T_bubble = cache.T_dew = 300;
        cache.w_bubble = cache.w_dew = 400;
        cache.aux_bubble = cache.aux_dew = 5;
        if (byTemperature)
            t->computeSaturationProperties_Txi(300, xi, &cache, t);
        else
            t->computeSaturationProperties_pxi(1e5, xi, &cache, t);
        for (double v : {cache.d_bubble, cache.h_bubble, cache.p_bubble, cache.s_bubble, cache.cp_bubble,
                         cache.beta_bubble, cache.kappa_bubble, cache.d_dew, cache.h_dew, cache.p_dew, cache.s_dew,
                         cache.cp_dew, cache.beta_dew, cache.kappa_dew, cache.eta_l, cache.eta_v, cache.lambda_l,
                         cache.lambda_v})
            EXPECT_EQ(v, -1);
        EXPECT_EQ(cache.T_bubble, 300);
        EXPECT_EQ(cache.T_dew, 300);
        EXPECT_EQ(cache.w_bubble, 400);
        EXPECT_EQ(cache.aux_dew, 5);
        const std::string input = byTemperature ? "Txi" : "pxi";
        EXPECT_EQ(capture.texts(), std::vector<std::string>{"Vedur-Error(pump, "
                                                            "VLEFluidSolver_computeSaturationProperties_" +
                                                            input + "): Input choice " + input +
                                                            " is not implemented in realtime simulation yet\n"});
    }

    capture.clear();
    // The critical-point default differs from the words above: it returns without any message.
    t->computeCriticalPoint_xi(xi, &cache, t);
    EXPECT_TRUE(capture.texts().empty());
    destroyCallbackFunctions(&cache.callbacks);
}

// Only the defaults: the state setting raises the level although every
// computation just reported.
TEST(VLEFluidTable, DefaultTableStillEndsTheStateAtLevelFour) {
    zelmo_test::MessageCapture capture;
    FreshTable fresh;
    VLEFluidCache cache{};
    initVLEFluidCache(1, fresh.table, &cache);
    // The limits are entered by hand, since no medium has filled them here. The pressure 1e5 used
    // below stays under the 5e6 of p_ccb and so passes as the saturation input without being cut.
    cache.p_ccb = 5e6;
    cache.T_cct = 500;
    fresh.table->setState_phxi(1e5, 2e5, nullptr, &cache, fresh.table);
    EXPECT_EQ(cache.level, 4);
    EXPECT_TRUE(capture.contains("Input choice pxi is not implemented in realtime simulation yet"));
    // The default saturation leaves -1 in both h_bubble and h_dew, so 2e5 is not between them and
    // the state takes the one-phase way, which reports in turn.
    EXPECT_TRUE(capture.contains("VLEFluidSolver_compute1PProperties_phxi"));
    EXPECT_EQ(cache.d_l, -1);  // the VLE copy of the -1 bubble state
}

TEST(VLEFluidTable, ConstantsOfTheCachesOwnTable) {
    VLEFluidSolver* a = dome::createTable();
    VLEFluidSolver* b = dome::createTable();
    // The second table gets values that differ from the first one's. Calling through a with b's
    // cache then shows whose constants are read: pT_n gives b's 1234, so the cache's own table
    // decides and not the one holding the word.
    b->pT = 1234;
    b->TT = 250;
    b->M = 0.1;
    EXPECT_EQ(a->pT_n(0, a->defaultCache), a->pT);
    EXPECT_EQ(a->pT_n(0, b->defaultCache), 1234);
    EXPECT_EQ(a->TT_n(0, b->defaultCache), 250);
    EXPECT_EQ(a->M_i_n(0, b->defaultCache), 0.1);
    EXPECT_EQ(a->M_xi(nullptr, a->defaultCache, a), dome::kM);
    // One pure fluid: other components are not provided, no cache gives -1.
    for (int n : {1, -1, 20}) {
        EXPECT_EQ(a->pT_n(n, a->defaultCache), -1e-30);
        EXPECT_EQ(a->TT_n(n, a->defaultCache), -1e-30);
        EXPECT_EQ(a->M_i_n(n, a->defaultCache), -1e-30);
    }
    EXPECT_EQ(a->pT_n(0, nullptr), -1);
    EXPECT_EQ(a->TT_n(0, nullptr), -1);
    EXPECT_EQ(a->M_i_n(0, nullptr), -1);
    EXPECT_EQ(a->M_xi(nullptr, nullptr, a), -1);
    // Tables from dome::createTable are counted in SplineCacheCounter and own a default cache, so
    // they go through this function and not through a plain free.
    freeMemoryVLEFluidSolver(a);
    freeMemoryVLEFluidSolver(b);

    FreshTable fresh;
    VLEFluidCache cache{};
    initVLEFluidCache(1, fresh.table, &cache);
    EXPECT_EQ(fresh.table->pT_n(0, &cache), -1e300);
}

// Classification of medium names (case-sensitive).
TEST(VLEFluidTable, PureFluidClassification) {
    zelmo_test::MessageCapture capture;
    struct Case {
        const char* library;
        const char* medium;
        int code;
    };
    // Fluid names must match as a whole: a trailing blank, lower case or the shortened R1234 gives
    // 0. Code 7 instead looks for a part of each name, so MYINTERPOLATION with A_LOADSPLINE
    // matches, but it needs both parts: INTERPOLATION with R134A gives 0.
    const Case cases[] = {
        {"RUVEZOV", "WATER", 1},       {"RUVEZOV", "R410A", 2},
        {"RUVEZOV", "R407C", 3},       {"RUVEZOV", "CO2", 4},
        {"RUVEZOV", "R134A", 5},       {"RUVEZOV", "R1234YF", 6},
        {"RUVEZOV", "co2", 0},         {"RUVEZOV", "CO2 ", 0},
        {"RUVEZOV", "R1234", 0},       {"RUVEZOV", "", 0},
        {"ruvezov", "CO2", 0},         {"INTERPOLATION", "LOADSPLINE_C(FILENAME=x)", 7},
        {"INTERPOLATION", "R134A", 0}, {"MYINTERPOLATION", "A_LOADSPLINE", 7},
        {"VEDUR", "LOADSPLINE", 0},    {"interpolation", "LOADSPLINE", 0},
        {nullptr, "CO2", 0},           {"RUVEZOV", nullptr, 0},
    };
    for (const Case& c : cases) {
        capture.clear();
        // Starts as a non-null marker, so a pointer equal to the strstr result below can only have
        // been written by the call.
        const char* found = reinterpret_cast<const char*>(1);
        EXPECT_EQ(isValidPureVLEFluid(c.library, c.medium, &found), c.code)
            << (c.library ? c.library : "null") << "." << (c.medium ? c.medium : "null");
        if (c.code == 0) {
            EXPECT_EQ(capture.texts(),
                      std::vector<std::string>{"Vedur-Error(FluidSolver::isValidPureVLEFluid): Solver invalid!\n"});
        } else {
            EXPECT_TRUE(capture.texts().empty());
        }
        // The pointer leads into the caller's medium string, not to a copy. For A_LOADSPLINE it is
        // two characters past the start, and it is valid only as long as that string.
        if (c.code == 7) {
            EXPECT_EQ(found, strstr(c.medium, "LOADSPLINE"));
        }
    }
    // The output pointer is optional for a named fluid.
    EXPECT_EQ(isValidPureVLEFluid("RUVEZOV", "CO2", nullptr), 4);
}

// Removal: the configuration goes with the last live spline table only.
std::vector<SplineInterpolConfigStructure*> gReleased;
// Records the pointer and frees nothing, because the configuration in the test below is a piece of
// stack storage.
void fakeRelease(SplineInterpolConfigStructure* s) { gReleased.push_back(s); }

TEST(VLEFluidTable, ConfigurationGoesWithTheLastTable) {
    gReleased.clear();
    zelmo_test::ReleasedLibrary released;  // no table of an earlier test is left in the library
    const SplineConfigRelease previous = setSplineConfigRelease(fakeRelease);
    const int before = SplineCacheCounter.load();
    // Fatal, because the release depends on the count reaching zero: with a table left over from
    // elsewhere, removing b would not be the last removal.
    ASSERT_EQ(before, 0);  // every other table of the tests is removed
    // Only the address serves as the configuration. The storage is aligned for the cast, and its
    // contents are never read by the test.
    alignas(8) char storage[8];
    auto* config = reinterpret_cast<SplineInterpolConfigStructure*>(storage);
    dome::resetCounters();
    VLEFluidSolver* a = dome::createTable();
    VLEFluidSolver* b = dome::createTable();
    // Both tables share one configuration, which is what makes the order matter: releasing it with
    // the first table would leave the second with a dangling pointer.
    a->configStructure = b->configStructure = config;
    EXPECT_EQ(SplineCacheCounter.load(), before + 2);

    // The count falls from 2 to 1, so the configuration stays. The table's own cache is destroyed
    // all the same, which the destroyed counter shows.
    freeMemoryVLEFluidSolver(a);
    EXPECT_TRUE(gReleased.empty());
    EXPECT_EQ(SplineCacheCounter.load(), before + 1);
    EXPECT_EQ(dome::counters.destroyed, 1);

    // Now the count reaches 0 and the shared configuration is released, once and not once per
    // table.
    freeMemoryVLEFluidSolver(b);
    ASSERT_EQ(gReleased.size(), 1u);
    EXPECT_EQ(gReleased[0], config);
    EXPECT_EQ(SplineCacheCounter.load(), before);
    EXPECT_EQ(dome::counters.destroyed, 2);

    // Removing a null table must leave the count alone, or later tables would be counted wrongly.
    freeMemoryVLEFluidSolver(nullptr);
    EXPECT_EQ(SplineCacheCounter.load(), before);
    // The release function is global state; without this the later tests would go on calling
    // fakeRelease.
    setSplineConfigRelease(previous);
}

// A table whose destroy word was never set is still removed (its cache is
// left to its owner rather than freed with a wrong function).
TEST(VLEFluidTable, RemovalWithoutDestroyWord) {
    auto* t = static_cast<VLEFluidSolver*>(calloc(1, sizeof(VLEFluidSolver)));
    initVLEFluidSolver(t);
    // Initialising a table does not count it, so the test does it by hand to balance the removal.
    // before is read after this step, and the removal brings the counter back to where the test
    // found it.
    ++SplineCacheCounter;
    const int before = SplineCacheCounter.load();
    freeMemoryVLEFluidSolver(t);
    EXPECT_EQ(SplineCacheCounter.load(), before - 1);
}

TEST(VLEFluidTable, SplineCacheConstruction) {
    FreshTable fresh;
    // Without a configuration there is nothing to interpolate from, and the constructor returns
    // null, as it does for a null table.
    EXPECT_EQ(Spline_VLEFluidCacheConstructor(1, fresh.table), nullptr);
    EXPECT_EQ(Spline_VLEFluidCacheConstructor(1, nullptr), nullptr);
    alignas(8) char storage[8];
    // A non-null address is enough for construction to succeed.
    fresh.table->configStructure = reinterpret_cast<SplineInterpolConfigStructure*>(storage);
    VLEFluidCache* a = Spline_VLEFluidCacheConstructor(1, fresh.table);
    VLEFluidCache* b = Spline_VLEFluidCacheConstructor(1, fresh.table);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->cacheType, 1);
    EXPECT_EQ(a->vleFluidSolver, fresh.table);
    EXPECT_EQ(a->nc, 1);
    EXPECT_EQ(a->level, 0);
    // Ids are given out in sequence, so this holds only while no other cache is constructed
    // between a and b.
    EXPECT_EQ(b->mediumPointerID, a->mediumPointerID + 1);
    // The saturation index starts at -1, unlike the cell indices, which start at 0.
    EXPECT_EQ(a->splineSatIndex, -1);
    for (int i : a->splineCellIndex) EXPECT_EQ(i, 0);
    for (double v : a->splineValues) EXPECT_EQ(v, -1e300);
    // A sample from the different parts of the record, state, VLE, critical and saturation values,
    // all of which start as unset. The flags and reserved fields checked after it start at 0
    // instead.
    for (double v : {a->d, a->q, a->Pr, a->xi[0], a->drhodxi_ph[0], a->kappa_v, a->lambda_v, a->xi_v[0], a->dc,
                     a->p_ccb, a->w_bubble, a->w_dew, a->dhdp_bubble, a->dhdp_dew, a->M})
        EXPECT_EQ(v, -1e300);
    EXPECT_EQ(a->reserved1, 0);
    EXPECT_EQ(a->reserved2, 0);
    for (int f : {a->deactivateTwoPhaseRegion, a->twoPhase, a->computeTransportProperties,
                  a->computeVLEAdditionalProperties, a->interpolateTransportProperties, a->spareFlag})
        EXPECT_EQ(f, 0);
    EXPECT_EQ(a->callbacks.messageFunction, nullptr);
    EXPECT_EQ(a->callbacks.instanceName, nullptr);
    // Must come from the heap, since the cache takes over the string and its destructor releases
    // it; a literal here would be freed wrongly.
    a->callbacks.instanceName = strdup("owned by the cache");
    Spline_VLEFluidCacheDestructor(a);
    Spline_VLEFluidCacheDestructor(b);
    Spline_VLEFluidCacheDestructor(nullptr);
}

}  // namespace

}  // namespace test_vle_fluid_table

// The file's macros end with it (the test programs compile files in batches).
#undef ROW
#undef VLEFLUID_STR_
#undef VLEFLUID_STR
