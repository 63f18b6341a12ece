// Fixture of the tests of REFPROP media: the stand-in library at the
// configured place of a temporary data folder, with empty fluid files, and
// solvers of its own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/Globals.h"
#include "libzelmo.h"
#include "refprop/RefpropSolver.h"
#include "refprop/RefpropTestLibrary.h"
#include "support/MessageCapture.h"
#include "support/ReleasedLibrary.h"
#include "support/TempDir.h"

namespace zelmo_test {

using namespace Vedur;

class RefpropMedia : public ::testing::Test {
protected:
    void SetUp() override {
        Gb_initialize();
        Gb_setDataPathCandidates({dir.path()});
        library = zelmo_test::installStandIn(dir, "full");
        for (const char* file : {"R134A.FLD", "PROPANE.FLD", "ISOBUTAN.FLD", "NOTCX.FLD", "R404A.PPF"})
            dir.writeFile(std::string("Refprop/") + file, "");
        lib = std::make_unique<zelmo_test::StandIn>(library);
    }
    void TearDown() override {
        for (void* object : objects) Vedur_VLEFluid_destroyExternalObject(object);
        lib.reset();
    }

    // flags: 1 transport properties, 4 surface tension.
    void* create(const std::string& name, const std::vector<double>& xi = {}, int nc = 1, int flags = 0) {
        void* object = Vedur_VLEFluid_createExternalObject(name.c_str(), flags, xi.empty() ? nullptr : xi.data(), nc,
                                                           "test");
        if (object) objects.push_back(object);
        return object;
    }
    void destroy(void* object) {
        objects.erase(std::remove(objects.begin(), objects.end(), object), objects.end());
        Vedur_VLEFluid_destroyExternalObject(object);
    }
    static RefrigerantProperties* record(void* object) { return static_cast<RefrigerantProperties*>(object); }
    static RefpropSolver* solverOf(void* object) {
        return dynamic_cast<RefpropSolver*>(record(object)->vleFluidSolver());
    }
    std::string folder() const { return dir.path() + "/Refprop"; }
    // The file list SETUP gets for files of the REFPROP folder: full paths,
    // each followed by "|".
    std::string setupList(std::initializer_list<const char*> files) const {
        std::string list;
        for (const char* file : files) list += folder() + "/" + file + "|";
        return list;
    }

    // First in, last out: no solver of an earlier test (bound to that test's
    // copy of the stand-in) answers for a name here, and none outlives the test.
    ReleasedLibrary released;
    TempDir dir;
    MessageCapture capture;
    std::string library;
    std::unique_ptr<zelmo_test::StandIn> lib;
    std::vector<void*> objects;
};

}  // namespace zelmo_test
