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

// Folder of a build of the stand-in ("full" or "notrnprp").
inline std::string standInFolder(const char* variant) { return std::string(REFPROP_STANDIN_DIR) + "/" + variant; }
inline std::string standInFile(const char* variant) { return standInFolder(variant) + "/librefprop.so"; }

// Whether the loader's search path reaches a build of the stand-in.
inline bool standInOnSearchPath() {
    const char* path = std::getenv("LD_LIBRARY_PATH");
    return path && std::strstr(path, REFPROP_STANDIN_DIR);
}

// "<dir>/Refprop/linux64/librefprop.so", copied from a build of the stand-in.
inline std::string installStandIn(const TempDir& dir, const char* variant) {
    const std::string folder = dir.makeDir("Refprop/linux64");
    std::filesystem::copy_file(standInFile(variant), folder + "/librefprop.so",
                               std::filesystem::copy_options::overwrite_existing);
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
        if (reset) reset();
    }
    ~StandIn() {
        if (handle_) dlclose(handle_);
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // SETUP with a file list ("R134A.FLD|" or "PROPANE.FLD|ISOBUTAN.FLD|"); the ierr.
    int setup(int nc, const std::string& files) {
        char list[10001] = {}, mixing[256] = {}, reference[4] = {}, herr[256] = {};
        std::strncpy(list, files.c_str(), 10000);
        std::strcpy(mixing, "hmx.bnc");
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

private:
    template <class F>
    F hook(const char* name) {
        void* symbol = handle_ ? dlsym(handle_, name) : nullptr;
        EXPECT_NE(symbol, nullptr) << name;
        return reinterpret_cast<F>(symbol);
    }
    void* handle_ = nullptr;
};

}  // namespace zelmo_test
