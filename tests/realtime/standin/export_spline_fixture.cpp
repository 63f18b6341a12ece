// Build-time generator of the compiled-in spline medium of the real-time
// tests: tabulates R134A coarsely, saves the table file and exports the same
// table as C source into the folder given as the only argument.
#include <cstdio>
#include <string>

#include "framework/Globals.h"
#include "framework/Messages.h"
#include "interpolation/SplineInterpolationSolver.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    Gb_initialize();
    Gb_setDataPathCandidates({argv[1]});
    // The coarse grid draws notes on the cells at the dome; only the result
    // matters here.
    Gb_set_debug_level(0);
    bool ok;
    {
        Vedur::SplineInterpolationSolver solver(
            "CREATESPLINE", "INTERPOLATION",
            "P=[1E5:6E6:30],H=[1E5:5.2E5:60],NSTEPSAT=60,MEDIUMNAME=VEDUR.R134A,FILENAME=R134A_RT.SPL,EXPORT_CODE,"
            "TABLENAME=R134A_RT",
            1, nullptr);
        ok = solver.hasTables();
    }
    const std::string header = std::string(argv[1]) + "/VedurSpline_R134A_RT_30x60_SIDM.h";
    FILE* f = std::fopen(header.c_str(), "r");
    if (f) std::fclose(f);
    if (!ok || !f) {
        std::fprintf(stderr, "the R134A table could not be generated\n");
        return 1;
    }
    return 0;
}
