// README.md's table of the properties each family provides agrees with the
// media: where a VLE family's row says "no", a medium of that family gives no
// value (the sentinel or marker, never a positive number); where it says
// "yes", it gives one. One medium per family, at a one-phase state of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "framework/Globals.h"
#include "libzelmo.h"
#include "support/DataFolders.h"
#include "support/DocText.h"
#include "support/MessageCapture.h"

namespace test_property_table {

namespace fs = std::filesystem;

namespace {

// Rows of the table under "Which properties each family provides": family ->
// cells (T, p, h, d, s | cp, cv, w | viscosity, conductivity | surface
// tension | saturation).
std::map<std::string, std::vector<std::string>> propertyRows() {
    const std::string readme = zelmo_test::readFile((fs::path(ZELMO_SOURCE_DIR) / "README.md").string());
    std::map<std::string, std::vector<std::string>> rows;
    std::istringstream in(readme.substr(readme.find("Which properties each family provides")));
    std::string line;
    bool started = false;
    while (std::getline(in, line)) {
        if (line.compare(0, 1, "|") != 0) {
            if (started) break;
            continue;
        }
        started = true;
        std::vector<std::string> cells;
        std::string cell;
        for (size_t i = 1; i < line.size(); ++i) {
            if (line[i] == '|') {
                const size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
                cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
                cell.clear();
            } else {
                cell += line[i];
            }
        }
        if (cells.size() == 6) rows[cells[0]] = {cells.begin() + 1, cells.end()};
    }
    return rows;
}

struct Medium {
    const char* family;  // the row of the table
    const char* name;
    int nc;
    double xi, p, T;
};

}  // namespace

TEST(PropertyTable, VleFamiliesProvideWhatTheReadmeTableSays) {
    const auto rows = propertyRows();
    ASSERT_GE(rows.size(), 10u) << "README.md: the table \"Which properties each family provides\"";
    const Medium media[] = {
        {"Helmholtz fluids", "VEDUR.R134A", 1, 0, 1e6, 300},
        {"Table media (spline, linear, bicubic)",
         "INTERPOLATION.CREATESPLINE(P=[1E5:6E6:12],H=[1.2E5:5.2E5:24],NSTEPSAT=40,MEDIUMNAME=VEDUR.R134A)", 1, 0, 1e6,
         300},
        {"Water-ammonia", "VEDUR.WATER|VEDUR.AMMONIA", 2, 0.6, 5e5, 320},
        {"Water on sorbents", "VEDUR.WATER|VEDUR.SILIKAGELGRACE125", 2, 0.1, 2000, 300},
        {"Refrigerant-oil", "VEDUR.OIL_THOME|VEDUR.R134A", 2, 0.05, 1e6, 290},
        {"Cubic equations of state", "VDIWA2006.METHANE(EOS=SRK)", 1, 0, 1e6, 300},
        {"Real-time media (`RUVEZOV`, `RT_`)", "RUVEZOV.R134A", 1, 0, 1e6, 300},
    };
    zelmo_test::MessageCapture capture;  // the "not available" messages of the media
    // The data folder of the source tree (the water-ammonia table), for this
    // test only.
    const zelmo_test::DataFolders dataPath({zelmo_test::sourceDataFolder()});
    for (const Medium& m : media) {
        SCOPED_TRACE(m.name);
        const auto row = rows.find(m.family);
        ASSERT_NE(row, rows.end()) << "no row \"" << m.family << "\"";
        const std::vector<std::string>& cells = row->second;
        const double xi[1] = {m.xi};
        const double* x = m.nc > 1 ? xi : nullptr;
        void* o = Vedur_VLEFluid_createExternalObject(m.name, 1 | 4, x, m.nc, "table");
        ASSERT_NE(o, nullptr);
        const double d = Vedur_VLEFluidObjectFunctions_density_pTxi(m.p, m.T, x, o);
        const double eta = Vedur_VLEFluidObjectFunctions_dynamicViscosity_pTxi(m.p, m.T, x, o);
        const double lambda = Vedur_VLEFluidObjectFunctions_thermalConductivity_pTxi(m.p, m.T, x, o);
        const double sigma = Vedur_VLEFluidObjectFunctions_surfaceTension_pTxi(m.p, m.T, x, o);
        const double Td = Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(m.p, x, o);
        Vedur_VLEFluid_destroyExternalObject(o);

        if (cells[0].find("no densities") != std::string::npos)
            EXPECT_LE(d, 0);
        else
            EXPECT_GT(d, 0);
        // Transport: "no" and "only the saturated phases" give no one-phase value.
        const bool transport = cells[2].compare(0, 2, "no") != 0 && cells[2].compare(0, 4, "only") != 0;
        EXPECT_EQ(eta > 0, transport) << cells[2] << ": eta " << eta;
        EXPECT_EQ(lambda > 0, transport) << cells[2] << ": lambda " << lambda;
        EXPECT_EQ(sigma > 0, cells[3].compare(0, 2, "no") != 0) << cells[3] << ": sigma " << sigma;
        EXPECT_EQ(Td > 0, cells[4].compare(0, 2, "no") != 0) << cells[4];
    }
}

}  // namespace test_property_table
