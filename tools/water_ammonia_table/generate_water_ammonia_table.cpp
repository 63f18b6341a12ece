// Writes the water-ammonia table file (AmWa.dat) into the given folder from
// the free-energy model of the mixture. Fails, without leaving a file, when
// any bubble point is not an equilibrium to 1e-9 relative.
#include <cstdio>
#include <string>

#include "framework/Globals.h"
#include "mixture/WaterAmmoniaTableBuilder.h"

using namespace Vedur;
using namespace Vedur::HelmholtzMixture;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    Gb_initialize();
    WaterAmmoniaTableBuilder builder;
    if (!builder.valid()) {
        std::fprintf(stderr, "The water or ammonia equation is not available.\n");
        return 1;
    }
    // Generate into memory first (no data path), check, then write.
    Gb_setDataPathCandidates({});
    using L = WaterAmmoniaTableLayout;
    builder.InitializeSplines(L::fileName, L::pMin, L::pMax, L::nP, L::nSat, L::nXi, nullptr, true,
                              MixtureTableSource::generate);
    if (builder.failures > 0 || !builder.hasTables()) {
        std::fprintf(stderr, "%d bubble points are not equilibria:\n%s", builder.failures,
                     builder.failureText.c_str());
        return 1;
    }
    const std::string path = std::string(argv[1]) + "/" + L::fileName;
    if (!SplineMixtureSolver::writeTableFile(path, builder)) {
        std::fprintf(stderr, "%s cannot be written.\n", path.c_str());
        return 1;
    }
    std::printf("%s written: %d rows of %d compositions.\n", path.c_str(), builder.nP, builder.nXi);
    return 0;
}
