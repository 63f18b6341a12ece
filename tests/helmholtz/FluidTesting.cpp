/*
 * Reads the reference-state CSV of the source tree into one ReferenceRow per data line, in file
 * order.
 */
#include "FluidTesting.h"

#include <fstream>
#include <sstream>

namespace sample {

std::vector<ReferenceRow> referenceRows() {
    std::ifstream in(ZELMO_SOURCE_DIR "/data/published/helmholtz/reference-states.csv");
    std::vector<ReferenceRow> rows;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::stringstream ss(line);
        ReferenceRow r;
        std::string field;
        std::getline(ss, r.fluid, ',');
        std::getline(ss, r.kind, ',');
        // The order here is the column order after fluid and kind; std::stod throws on an empty or
        // non-numeric field.
        double* targets[] = {&r.T, &r.p, &r.rho, &r.cv, &r.cp, &r.w};
        for (double* t : targets) {
            std::getline(ss, field, ',');
            *t = std::stod(field);
        }
        rows.push_back(r);
    }
    return rows;
}

}  // namespace sample
