// Access to the stand-in REFPROP library of the tests: its two builds, a
// data folder holding a copy at the configured place, and its test hooks.
#pragma once

#include <dlfcn.h>
#include <link.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "refprop/RefpropLibrary.h"
#include "support/TempDir.h"

namespace zelmo_test {

// Folder of a build of the stand-in: "full", "notrnprp" (lacks TRNPRPdll),
// "noqrn" (lacks PHFL1Qrndll), "lowerunderscore" (setupdll_), "upper"
// (SETUPDLL), "lowernotrnprp" (setupdll, no TRNPRPdll in any spelling),
// "setupfails" (SETUPdll always fails).
inline std::string standInFolder(const char* variant) { return std::string(REFPROP_STANDIN_DIR) + "/" + variant; }
inline std::string standInFile(const char* variant) { return standInFolder(variant) + "/librefprop.so"; }

// Whether the loader's search path reaches a build of the stand-in.
inline bool standInOnSearchPath() {
    const char* path = std::getenv("LD_LIBRARY_PATH");
    return path && std::strstr(path, REFPROP_STANDIN_DIR);
}

// "<dir>/Refprop/linux64/librefprop.so", copied from a build of the stand-in,
// with the mixing-parameter file "<dir>/Refprop/HMX.BNC" (unless mixingFile
// is false).
inline std::string installStandIn(const TempDir& dir, const char* variant, bool mixingFile = true) {
    const std::string folder = dir.makeDir("Refprop/linux64");
    std::filesystem::copy_file(standInFile(variant), folder + "/librefprop.so",
                               std::filesystem::copy_options::overwrite_existing);
    if (mixingFile && !std::filesystem::exists(dir.path() + "/Refprop/HMX.BNC")) dir.writeFile("Refprop/HMX.BNC", "");
    return folder + "/librefprop.so";
}

// The file behind a handle.
inline std::string fileOf(void* handle) {
    struct link_map* map = nullptr;
    if (!handle || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) return {};
    return map->l_name;
}

// The stand-in opened by path, with its entry table and hooks.
class StandIn {
public:
    explicit StandIn(const std::string& file = standInFile("full")) {
        handle_ = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
        EXPECT_NE(handle_, nullptr) << dlerror();
        Vedur::loadDll(handle_, table);
        reset = hook<void (*)()>("RefpropStandIn_reset");
        failNext = hook<void (*)(const char*, int, int, const char*)>("RefpropStandIn_failNext");
        callCount = hook<int (*)(const char*)>("RefpropStandIn_callCount");
        lastArguments = hook<const char* (*)(const char*)>("RefpropStandIn_lastArguments");
        setModel = hook<void (*)(int, const char*, const char*)>("RefpropStandIn_setModel");
        componentCount = hook<int (*)()>("RefpropStandIn_componentCount");
        takeCallSequence = hook<const char* (*)()>("RefpropStandIn_takeCallSequence");
        if (reset) reset();
        for (const char* file : {"R134A.FLD", "PROPANE.FLD", "ISOBUTAN.FLD", "NOTCX.FLD", "R404A.PPF", "HMX.BNC"})
            files_.writeFile(file, "");
    }
    ~StandIn() {
        if (handle_) dlclose(handle_);
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // SETUP with a list of files of the helper's folder ("R134A.FLD|" or
    // "PROPANE.FLD|ISOBUTAN.FLD|"), which holds one for each named fluid of
    // the stand-in and HMX.BNC, passed as full paths; the ierr.
    int setup(int nc, const std::string& files) {
        std::string list;
        for (size_t start = 0, end; (end = files.find('|', start)) != std::string::npos; start = end + 1)
            list += files_.path() + "/" + files.substr(start, end - start) + "|";
        return setupAsGiven(nc, list, files_.path() + "/HMX.BNC");
    }
    // SETUP with the file list and mixing file as given; the ierr.
    int setupAsGiven(int nc, const std::string& files, const std::string& mixingFile) {
        char list[10001] = {}, mixing[256] = {}, reference[4] = {}, herr[256] = {};
        std::strncpy(list, files.c_str(), 10000);
        std::strncpy(mixing, mixingFile.c_str(), 255);
        std::strcpy(reference, "DEF");
        int ierr = 0;
        REFPROP_ROUTINE(table, SETUPdll)(&nc, list, mixing, reference, &ierr, herr, 10000, 255, 3, 255);
        return ierr;
    }

    Vedur::RefpropEntryPoints table;
    void (*reset)() = nullptr;
    void (*failNext)(const char*, int, int, const char*) = nullptr;
    int (*callCount)(const char*) = nullptr;
    const char* (*lastArguments)(const char*) = nullptr;
    void (*setModel)(int, const char*, const char*) = nullptr;
    int (*componentCount)() = nullptr;
    const char* (*takeCallSequence)() = nullptr;

private:
    template <class F>
    F hook(const char* name) {
        void* symbol = handle_ ? dlsym(handle_, name) : nullptr;
        EXPECT_NE(symbol, nullptr) << name;
        return reinterpret_cast<F>(symbol);
    }
    void* handle_ = nullptr;
    TempDir files_;
};

}  // namespace zelmo_test
