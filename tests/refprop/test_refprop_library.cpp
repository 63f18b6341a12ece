// Opening the REFPROP library and binding its routines.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "framework/Globals.h"
#include "refprop/RefpropApi.h"
#include "refprop/RefpropLibrary.h"
#include "refprop/RefpropTestLibrary.h"
#include "support/TempDir.h"

namespace test_refprop_library {

using namespace Vedur;
using zelmo_test::TempDir;

namespace {

// The routine names of the entry table in their order, written out here on
// their own.
const char* const EXPECTED_ENTRIES =
    "SETUPdll SETREFdll TDFLSHdll SETMIXdll SETMODdll PUREFLDdll CRITPdll PSATKdll THERMdll THERM0dll THERM2dll "
    "THERM3dll ENTROdll ENTHALdll CVCPdll CVCPKdll GIBBSdll AGdll PRESSdll DPDDdll DPDD2dll DPDTdll DDDPdll "
    "DDDTdll DHD1dll FGCTYdll VIRBdll DBDTdll VIRCdll SATTdll SATPdll SATDdll SATHdll SATEdll SATSdll CSATKdll "
    "DPTSATKdll CV2PKdll TPRHOdll TPFLSHdll PDFLSHdll PHFLSHdll PSFLSHdll PEFLSHdll THFLSHdll TSFLSHdll "
    "TEFLSHdll DHFLSHdll DSFLSHdll DEFLSHdll HSFLSHdll ESFLSHdll ABFL1dll DBFL1dll ABFL2dll DBFL2dll TQFLSHdll "
    "PQFLSHdll CCRITdll FPVdll CP0dll TRNPRPdll INFOdll NAMEdll XMASSdll XMOLEdll LIMITXdll LIMITKdll LIMITSdll "
    "QMASSdll QMOLEdll WMOLdll DIELECdll SURFTdll SURTENdll PDFL1dll PHFL1dll PHFL1Qrndll PSFL1dll SETKTVdll "
    "GETKTVdll GETFIJdll MELTTdll MLTH2Odll MELTPdll SUBLTdll SUBLPdll PREOSdll SETAGAdll GERG04dll SETPATHdll "
    "GETMODdll MAXTdll MAXPdll SATSPLNdll";

// The routines the bridge calls.
const char* const EXPECTED_USED =
    "SETPATHdll SETMODdll SETUPdll SETREFdll PREOSdll XMOLEdll XMASSdll WMOLdll INFOdll LIMITSdll GETMODdll "
    "CRITPdll MAXTdll MAXPdll SATSPLNdll SATTdll SATPdll PSATKdll THERM2dll TPRHOdll PHFL1dll PSFL1dll "
    "PHFL1Qrndll PDFL1dll TPFLSHdll PHFLSHdll PSFLSHdll PDFLSHdll THFLSHdll TSFLSHdll TQFLSHdll PQFLSHdll "
    "ABFL2dll QMASSdll TRNPRPdll SURTENdll";

// Splits on whitespace, so the blank that ends a literal piece only separates two names and gives
// no empty entry. An empty text gives an empty vector.
std::vector<std::string> words(const char* text) {
    std::istringstream in(text);
    std::vector<std::string> result;
    for (std::string w; in >> w;) result.push_back(w);
    return result;
}

// Opens the library with marker values in both pointers, so a handle that was not written shows up
// as 1 instead of passing for a null result. dlerror() returns null only when no error is pending,
// so the loader must also have consumed the message of a failed open. The caller owns the returned
// handle and closes it with unloadDll.
void* load(const std::string& folder) {
    void* handle = reinterpret_cast<void*>(1);  // must be overwritten
    void* second = reinterpret_cast<void*>(2);
    LoadRefpropLibrary(folder.c_str(), &second, &handle);
    EXPECT_EQ(second, reinterpret_cast<void*>(2));  // left alone
    EXPECT_EQ(dlerror(), nullptr);                  // error state cleared
    return handle;
}

}  // namespace

TEST(RefpropEntryTable, NamesAndOrder) {
    const std::vector<std::string> expected = words(EXPECTED_ENTRIES);
    // These two are assertions because the loop below indexes both lists up to
    // REFPROP_ENTRY_COUNT; a shorter list would be read past its end.
    ASSERT_EQ(expected.size(), 95u);
    ASSERT_EQ(REFPROP_ENTRY_COUNT, 95);
    for (int i = 0; i < REFPROP_ENTRY_COUNT; ++i) EXPECT_EQ(refpropEntryNames[i], expected[i]) << i;
    // The enumerator serves as the index into the name table, so the two must keep the same order.
    EXPECT_STREQ(refpropEntryNames[static_cast<int>(RefpropRoutine::SATTdll)], "SATTdll");

    std::vector<std::string> used, optional;
    for (int i = 0; i < refpropUsedRoutineCount; ++i) {
        const RefpropUsedRoutine& r = refpropUsedRoutines[i];
        used.push_back(r.name);
        // Routine number and name are stored side by side in the used table; a mismatch would put
        // an address under the wrong entry.
        EXPECT_STREQ(refpropEntryNames[static_cast<int>(r.routine)], r.name);
        if (!r.required) optional.push_back(r.name);
    }
    std::vector<std::string> expectedUsed = words(EXPECTED_USED);
    // Both lists are sorted because only membership counts here. A duplicate or a missing name
    // still fails, as the vectors then differ.
    std::sort(used.begin(), used.end());
    std::sort(expectedUsed.begin(), expectedUsed.end());
    EXPECT_EQ(used, expectedUsed);
    EXPECT_EQ(optional, std::vector<std::string>{"PHFL1Qrndll"});
}

TEST(RefpropLibrary, LoadsFromTheDataPathAndBindsTheCalledRoutines) {
    TempDir dir;
    Gb_initialize();
    Gb_setDataPathCandidates({dir.path()});
    const std::string copy = zelmo_test::installStandIn(dir, "full");
    // Asserted before loading, since the next step relies on this folder being the one that holds
    // the copy.
    ASSERT_EQ(configuredRefpropFolder(), dir.path() + "/Refprop");

    void* handle = load(configuredRefpropFolder());
    ASSERT_NE(handle, nullptr);
    // Comparing the file shows that the copy in the data path was opened and not a library of the
    // same name from elsewhere.
    EXPECT_EQ(zelmo_test::fileOf(handle), copy);

    RefpropEntryPoints table;
    loadDll(handle, table);
    EXPECT_TRUE(missingRefpropRoutines(table).empty());
    // The stand-in has exactly the called routines; the other 59 stay null.
    const std::vector<std::string> used = words(EXPECTED_USED);
    int bound = 0;
    for (int i = 0; i < REFPROP_ENTRY_COUNT; ++i) {
        const bool isUsed = std::find(used.begin(), used.end(), refpropEntryNames[i]) != used.end();
        EXPECT_EQ(table.entries[i] != nullptr, isUsed) << refpropEntryNames[i];
        // The comparison adds 0 or 1, so bound ends as the number of filled entries: 35 required
        // routines plus the optional PHFL1Qrndll make 36 of 95.
        bound += table.entries[i] != nullptr;
    }
    EXPECT_EQ(bound, 36);

    // A second open shares the library: a setup through one handle is seen
    // through the other, and closing one leaves the other working.
    void* second = load(configuredRefpropFolder());
    // dlopen returns the same handle for an object that is already open and raises its reference
    // count, so two opens need two closes.
    EXPECT_EQ(second, handle);
    RefpropEntryPoints other;
    loadDll(second, other);
    const std::string fluid = dir.writeFile("Refprop/R134A.FLD", "") + "|";
    // The arrays start zeroed and the copies below stop one byte short of their size, which keeps
    // them terminated. "DEF" fills three characters plus the terminator.
    char files[10001] = {}, mixing[256] = {}, reference[4] = "DEF", herr[256] = {};
    std::strncpy(files, fluid.c_str(), 10000);
    std::strncpy(mixing, (dir.path() + "/Refprop/HMX.BNC").c_str(), 255);
    // Starting at -1 makes a later 0 proof that the routine wrote the error code.
    int nc = 1, ierr = -1;
    // The four trailing numbers are the lengths of the character arguments in their order: files,
    // mixing, reference, herr.
    REFPROP_ROUTINE(table, SETUPdll)(&nc, files, mixing, reference, &ierr, herr, 10000, 255, 3, 255);
    ASSERT_EQ(ierr, 0) << herr;
    unloadDll(nullptr, handle);
    // A composition of 1 followed by zeros is the pure first component. The molar mass of R134A
    // comes back through the second table although the setup went through the first.
    double x[20] = {1}, wmix = 0;
    REFPROP_ROUTINE(other, WMOLdll)(x, &wmix);
    EXPECT_EQ(wmix, 102.032);
    // The first argument is no valid address, so the call has to get by without dereferencing it.
    unloadDll(reinterpret_cast<void*>(3), second);
    unloadDll(nullptr, nullptr);  // a null handle is left alone
}

TEST(RefpropLibrary, ReportsTheRoutinesALibraryLacks) {
    TempDir dir;
    zelmo_test::installStandIn(dir, "notrnprp");
    // A library without one of the routines still opens; the gap appears only once the table is
    // filled and checked.
    void* handle = load(dir.path() + "/Refprop");
    ASSERT_NE(handle, nullptr);
    RefpropEntryPoints table;
    loadDll(handle, table);
    EXPECT_EQ(missingRefpropRoutines(table), std::vector<std::string>{"TRNPRPdll"});
    EXPECT_EQ(table[RefpropRoutine::TRNPRPdll], nullptr);
    unloadDll(nullptr, handle);

    // A fresh table has null entries throughout, so the required routines are reported in full: 36
    // called less 1 optional gives 35.
    RefpropEntryPoints empty;
    EXPECT_EQ(missingRefpropRoutines(empty).size(), 35u);  // all but the optional PHFL1Qrndll
    EXPECT_EQ(missingRefpropRoutines(empty).front(), "SETUPdll");  // in the order of the table
}

TEST(RefpropLibrary, NoLibraryAnywhereGivesANullHandleAndAnEmptyTable) {
    if (zelmo_test::standInOnSearchPath()) GTEST_SKIP() << "a stand-in is on the search path";
    // A stand-in in the global scope would answer a lookup on a null handle.
    void* global = dlopen(zelmo_test::standInFile("full").c_str(), RTLD_LAZY | RTLD_GLOBAL);
    ASSERT_NE(global, nullptr);
    // Confirms that a global lookup does find the routine; otherwise the null entries checked
    // below would prove nothing.
    ASSERT_NE(dlsym(RTLD_DEFAULT, "SETUPdll"), nullptr);

    TempDir dir;
    EXPECT_EQ(load(dir.path() + "/Refprop"), nullptr);
    EXPECT_EQ(load(""), nullptr);
    void* untouched = reinterpret_cast<void*>(7);
    // Unlike the empty folder above, which yields a null handle, a null folder leaves the output
    // as it was.
    LoadRefpropLibrary(nullptr, nullptr, &untouched);
    EXPECT_EQ(untouched, reinterpret_cast<void*>(7));

    RefpropEntryPoints table;
    // A stale address in the first entry shows that loadDll clears the table even when there is no
    // library to bind from.
    table.entries[0] = &table;  // filled anew
    loadDll(nullptr, table);
    for (void* entry : table.entries) EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(missingRefpropRoutines(table).size(), 35u);
    // Closed only after the table checks, because the global symbols must be present while loadDll
    // runs on the null handle.
    dlclose(global);

    // Without a data path the configured folder is empty.
    Gb_initialize();
    Gb_setDataPathCandidates({dir.path() + "/absent"});
    EXPECT_EQ(configuredRefpropFolder(), "");
}

// Run as its own test with the stand-in lacking TRNPRPdll on LD_LIBRARY_PATH.
TEST(RefpropSearchPath, FallsBackToTheLoadersSearchPath) {
    if (!zelmo_test::standInOnSearchPath()) GTEST_SKIP() << "needs LD_LIBRARY_PATH with the stand-in";
    TempDir dir;  // no library at the configured place
    void* handle = load(dir.path() + "/Refprop");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(zelmo_test::fileOf(handle), zelmo_test::standInFile("notrnprp"));
    RefpropEntryPoints table;
    loadDll(handle, table);
    EXPECT_EQ(missingRefpropRoutines(table), std::vector<std::string>{"TRNPRPdll"});
    unloadDll(nullptr, handle);
}

}  // namespace test_refprop_library
