// Build-time generator of the compiled-in spline media of the real-time
// tests: tabulates R134A (twice, the second table ending below the critical
// pressure) and CO2 coarsely, saves each table file and exports
// the same tables as C source into the folder given as the only argument.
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
    struct Table {
        const char* options;
        const char* header;
    } tables[] = {
        {"P=[1E5:6E6:30],H=[1E5:5.2E5:60],NSTEPSAT=60,MEDIUMNAME=VEDUR.R134A,FILENAME=R134A_RT.SPL,EXPORT_CODE,"
         "TABLENAME=R134A_RT",
         "VedurSpline_R134A_RT_30x60_SIDM.h"},
        {"P=[6E5:1E7:20],H=[5E4:6.5E5:40],NSTEPSAT=40,MEDIUMNAME=VEDUR.CO2,FILENAME=CO2_RT.SPL,EXPORT_CODE,"
         "TABLENAME=CO2_RT",
         "VedurSpline_CO2_RT_20x40_SIDM.h"},
        // A table that ends below the critical pressure.
        {"P=[1E5:3.9E6:25],H=[1E5:4.8E5:48],NSTEPSAT=48,MEDIUMNAME=VEDUR.R134A,FILENAME=R134A_LOW.SPL,EXPORT_CODE,"
         "TABLENAME=R134A_LOW",
         "VedurSpline_R134A_LOW_25x48_SIDM.h"},
    };
    for (const Table& t : tables) {
        bool ok;
        {
            Vedur::SplineInterpolationSolver solver("CREATESPLINE", "INTERPOLATION", t.options, 1, nullptr);
            ok = solver.hasTables();
        }
        const std::string header = std::string(argv[1]) + "/" + t.header;
        FILE* f = std::fopen(header.c_str(), "r");
        if (f) std::fclose(f);
        if (!ok || !f) {
            std::fprintf(stderr, "the table of %s could not be generated\n", t.header);
            return 1;
        }
    }
    return 0;
}
