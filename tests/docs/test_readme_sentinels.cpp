// README.md's table "sentinel of refused input": every row of it is read from
// the page and checked by calls of its family: a refused input gives the
// stated sentinel with one message, a null object (or name) the stated value
// without one. A row without a check here, or a check without a row, fails.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "libzelmo.h"
#include "support/DocText.h"
#include "support/MessageCapture.h"

namespace test_readme_sentinels {

using zelmo_test::MessageCapture;

using zelmo_test::readFile;

namespace {

// The rows of the table under "| family | sentinel of refused input |":
// family cell -> sentinel cell.
std::map<std::string, std::string> sentinelTable() {
    std::map<std::string, std::string> rows;
    std::istringstream in(readFile(std::filesystem::path(ZELMO_SOURCE_DIR) / "README.md"));
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        // Only the first 37 characters are compared, so the closing bar and its padding may vary.
        // The continue keeps the header itself out of the rows.
        if (line.compare(0, 37, "| family | sentinel of refused input ") == 0) {
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        // The first line after the header that is no table row ends the reading, so later tables
        // of the page are not mixed in.
        if (line.empty() || line[0] != '|') break;
        if (line.compare(0, 4, "|---") == 0) continue;
        // The search starts at 2, behind the leading "| ". For "| fam | sent |" it finds 5: the
        // family is the 3 characters from 2, the sentinel the 14 - 5 - 5 = 4 characters from 8.
        // Cells are not trimmed, so a row needs single blanks around its bars.
        const size_t second = line.find(" | ", 2);
        rows[line.substr(2, second - 2)] = line.substr(second + 3, line.size() - second - 5);
    }
    return rows;
}

// One row's check. The family text must equal the README cell character for character, backticks
// included, because it is the key that joins the two.
struct Check {
    const char* family;  // the README's family cell
    std::function<void(MessageCapture&)> run;
};

// A refused input: the result is the sentinel and exactly one message names
// the function.
void refused(MessageCapture& capture, double result, double sentinel, const char* function) {
    // The comparison is exact, without a tolerance. A NaN result fails too, since NaN equals
    // nothing.
    EXPECT_EQ(result, sentinel) << function;
    // The call under test ran while the arguments were evaluated, so its message is already
    // captured here. The count is right only if the capture was empty before that call.
    EXPECT_EQ(capture.count(function), 1) << function;
    // Without this, a second refused call of the same function would count 2 messages, as in the
    // by-name check, which calls one function twice.
    capture.clear();
}

// A null object: the value, and no message.
void nullObject(MessageCapture& capture, double result, double value, const char* function) {
    EXPECT_EQ(result, value) << function;
    // This counts messages of any text, not just those naming the function, so a leftover from an
    // earlier call would fail it. Each check therefore has to leave the capture empty.
    EXPECT_EQ(capture.texts().size(), 0u) << function;
    capture.clear();
}

}  // namespace

// Creates the objects the checks share, compares the README rows with the check list in both
// directions, then runs the checks one after another on a single capture.
TEST(ReadmeSentinels, EveryRowHoldsForACallOfItsFamily) {
    MessageCapture capture;
    const char* data[] = {ZELMO_SOURCE_DIR "/data"};  // the water-ammonia table
    // Has to come before the mixture is created, which needs the table from this folder.
    Vedur_setDataPaths(data, 1);
    void* fluid = Vedur_VLEFluid_createExternalObject("VEDUR.R134A", 7, nullptr, 1, "sentinel.fluid");
    // One entry for two components: a composition vector holds nc-1 values, and the pure media
    // pass null instead.
    const double xiMix[1] = {0.5};
    void* mixture = Vedur_VLEFluid_createExternalObject("VEDUR.WATER|VEDUR.AMMONIA", 0, xiMix, 2, "sentinel.mix");
    void* gas = Vedur_Gas_createExternalObject("NASA.N2", 7, nullptr, 1, 0, "sentinel.gas");
    void* liquid = Vedur_Liquid_createExternalObject("IIR_SWF.ETHYLENEGLYCOL-WATER_30", 0, nullptr, 1, "sentinel.liquid");
    // Stops before any check runs: with a null object the refused calls would test the null-object
    // case instead. The first captured message, if there is one, tells why a creation failed.
    ASSERT_TRUE(fluid && mixture && gas && liquid) << (capture.texts().empty() ? "" : capture.texts()[0]);
    capture.clear();

    // Building the list calls nothing yet. The lambdas with [&] refer to the objects above, so
    // they have to run before those are destroyed.
    const std::vector<Check> checks = {
        {"`Vedur_VLEFluidFunctions_*` (by name)",
         [](MessageCapture& c) {
             refused(c, Vedur_VLEFluidFunctions_density_pTxi(1e5, -5, nullptr, "VEDUR.R134A", 1), -1,
                     "Vedur_VLEFluidFunctions_density_pTxi");
             // A null name: 0, and a message that says so (as the other families do).
             refused(c, Vedur_VLEFluidFunctions_density_pTxi(1e5, 300, nullptr, nullptr, 1), 0,
                     "Vedur_VLEFluidFunctions_density_pTxi");
         }},
        {"`Vedur_VLEFluidObjectFunctions_*`, `Vedur_VLEFluid_Cached_*`",
         [&](MessageCapture& c) {
             refused(c, Vedur_VLEFluidObjectFunctions_density_pTxi(1e5, -5, nullptr, fluid), -1,
                     "Vedur_VLEFluidObjectFunctions_density_pTxi");
             // Here the pressure is the refused value, where the call above uses the temperature.
             refused(c, Vedur_VLEFluid_Cached_density_pTxi(-1e5, 300, nullptr, fluid), -1,
                     "Vedur_VLEFluid_Cached_density_pTxi");
             // The state itself is an ordinary one, which leaves the null object as the only
             // reason for the sentinel.
             nullObject(c, Vedur_VLEFluidObjectFunctions_density_pTxi(1e5, 300, nullptr, nullptr), -1,
                        "Vedur_VLEFluidObjectFunctions_density_pTxi");
             nullObject(c, Vedur_VLEFluid_Cached_density_pTxi(1e5, 300, nullptr, nullptr), -1,
                        "Vedur_VLEFluid_Cached_density_pTxi");
         }},
        {"VLE block functions `Vedur_VLEFluid_*`",
         [&](MessageCapture& c) {
             double d = 0, h = 0, s = 0;
             Vedur_VLEFluid_properties_pTxi(1e5, -5, nullptr, fluid, &d, &h, &s);
             // Three outputs at -1 add up to -3. One left at its initial 0 would give -2 and fail.
             // Summing lets a single call of the helper test all outputs against one message.
             refused(c, d + h + s, -3, "Vedur_VLEFluid_properties_pTxi");
             double v[10], xl = 0, xv = 0;
             // Plain doubles can stand in for the two composition outputs because nc-1 is 1 for
             // this mixture.
             Vedur_VLEFluid_VLEProperties_phxi(-1, 1e5, xiMix, mixture, &v[0], &v[1], &v[2], &v[3], &v[4], &xl, &v[5],
                                               &v[6], &v[7], &v[8], &v[9], &xv);
             refused(c, xl + xv, -2, "Vedur_VLEFluid_VLEProperties_phxi");  // the nc-1 vector entries
             for (double x : v) EXPECT_EQ(x, -1);
             // The outputs still hold -1 from the refused call. Without the reset the null-object
             // check would pass even if nothing were written.
             d = h = s = 0;
             Vedur_VLEFluid_properties_pTxi(1e5, 300, nullptr, nullptr, &d, &h, &s);
             nullObject(c, d + h + s, -3, "Vedur_VLEFluid_properties_pTxi");
         }},
        {"`Vedur_GasFunctions_*`, `Vedur_GasObjectFunctions_*`, `Vedur_MoistAirFunctions_*`, "
         "`Vedur_MoistAirObjectFunctions_*`",
         [&](MessageCapture& c) {
             refused(c, Vedur_GasFunctions_density_pTxi(1e5, -5, nullptr, "NASA.N2", 1, 0), -1,
                     "Vedur_GasFunctions_density_pTxi");
             refused(c, Vedur_GasObjectFunctions_density_pTxi(1e5, -5, nullptr, gas), -1,
                     "Vedur_GasObjectFunctions_density_pTxi");
             refused(c, Vedur_MoistAirFunctions_density_pTphi(1e5, 300, 150, "MOISTAIR", 2, 1), -1,
                     "Vedur_MoistAirFunctions_density_pTphi");
             nullObject(c, Vedur_GasObjectFunctions_density_pTxi(1e5, 300, nullptr, nullptr), -1,
                        "Vedur_GasObjectFunctions_density_pTxi");
             nullObject(c, Vedur_MoistAirObjectFunctions_density_pTphi(1e5, 300, 50, nullptr), -1,
                        "Vedur_MoistAirObjectFunctions_density_pTphi");
         }},
        {"gas blocks `Vedur_Gas_*`",
         [&](MessageCapture& c) {
             double cp = 0, cv = 0, beta = 0, w = 0;
             Vedur_Gas_simpleCondensingProperties_pTxi(1e5, -5, nullptr, gas, &cp, &cv, &beta, &w);
             refused(c, cp + cv + beta + w, -4, "Vedur_Gas_simpleCondensingProperties_pTxi");
             cp = cv = beta = w = 0;
             Vedur_Gas_simpleCondensingProperties_pTxi(1e5, 300, nullptr, nullptr, &cp, &cv, &beta, &w);
             nullObject(c, cp + cv + beta + w, -4, "Vedur_Gas_simpleCondensingProperties_pTxi");
             // The sentinel is the same -1e30 for a refused input and for a null object, so only
             // the message tells the two cases apart.
             refused(c, Vedur_Gas_liquidDensity_T(-5, gas), -1e30, "Vedur_Gas_liquidDensity_T");
             nullObject(c, Vedur_Gas_liquidDensity_T(300, nullptr), -1e30, "Vedur_Gas_liquidDensity_T");
             // The two that write nothing for a null object.
             double M = 7, Pr = 7, lambda = 7, eta = 7, sigma = 7;
             Vedur_Gas_molarMass(nullptr, &M);
             Vedur_Gas_transportProperties_pTxi(1e5, 300, nullptr, nullptr, &Pr, &lambda, &eta, &sigma);
             // Five untouched values of 7 give 35, while a single one overwritten with -1 would
             // give 27. The message count covers both calls, though only one is named.
             nullObject(c, M + Pr + lambda + eta + sigma, 35, "Vedur_Gas_molarMass");
         }},
        {"humid-gas functions `Vedur_MoistAir_*`, `Vedur_GasMixture_*`",
         [](MessageCapture& c) {
             nullObject(c, Vedur_MoistAir_Y_pTxi(1e5, 300, nullptr, nullptr), -1e30, "Vedur_MoistAir_Y_pTxi");
             nullObject(c, Vedur_GasMixture_dewTemperature_phxi(1e5, 3e4, nullptr, nullptr), -1e30,
                        "Vedur_GasMixture_dewTemperature_phxi");
             // This function's value is -1e300, not the -1e30 of the two above, although they
             // share a README row.
             nullObject(c, Vedur_MoistAir_Y_pTwetBulbhumRatioxidg(1e5, 290, 0.01, nullptr, nullptr), -1e300,
                        "Vedur_MoistAir_Y_pTwetBulbhumRatioxidg");
         }},
        {"`Vedur_LiquidFunctions_*`, `Vedur_LiquidObjectFunctions_*`, `Vedur_Liquid_*`",
         [&](MessageCapture& c) {
             refused(c, Vedur_LiquidFunctions_density_Txi(-5, nullptr, "IIR_SWF.ETHYLENEGLYCOL-WATER_30", 1), -1,
                     "Vedur_LiquidFunctions_density_Txi");
             // A NaN input must come back as -1, not be carried through into the result.
             refused(c, Vedur_LiquidObjectFunctions_density_Txi(NAN, nullptr, liquid), -1,
                     "Vedur_LiquidObjectFunctions_density_Txi");
             nullObject(c, Vedur_LiquidObjectFunctions_density_Txi(300, nullptr, nullptr), -1,
                        "Vedur_LiquidObjectFunctions_density_Txi");
         }},
        {"`NASA_*`, `vdi4670_*`, `VDIWA_*`, `XTR_*` and their `der_` forms",
         [](MessageCapture& c) {
             refused(c, NASA_specificEnthalpy(0, -5), -1e300, "NASA_specificEnthalpy");
             refused(c, vdi4670_specificEnthalpy(0, -5), -1e300, "vdi4670_specificEnthalpy");
             refused(c, VDIWA_density_liq(0, -5), -1e300, "VDIWA_density_liq");
             refused(c, XTR_der_density_L(0, -5), -1e300, "XTR_der_density_L");
             // The lookups report an unknown index by their return value, a null pointer or -1.
             // Their messages are not counted, only cleared for the next check.
             EXPECT_EQ(NASA_mediumName(-3), nullptr);
             EXPECT_EQ(vdi4670_NASAMediumID(-3), -1);
             c.clear();
         }},
        {"`RT_*`",
         [](MessageCapture& c) {
             // Unlike the null objects of the other families, a null record counts as refused
             // input: -1 together with one message.
             EXPECT_EQ(RT_Temperature(nullptr, 1e5, 3e5), -1);
             EXPECT_EQ(c.count("RT_Temperature"), 1) << "a null record of the RT_ functions has a message";
             c.clear();
         }},
        {"`Vedur_NTUObjectFunctions_*`",
         [](MessageCapture& c) {
             double dhGas = 0, dhVLE = 0, k1 = 0, k2 = 0;
             int zone = 0;
             const double r = Vedur_NTUObjectFunctions_counterFlowGasVLE(nullptr, nullptr, nullptr, 100, 1, 1e5, 3e5,
                                                                          1, 3e5, 2e5, 0.1, &dhGas, &dhVLE, &k1, &k2,
                                                                          &zone);
             nullObject(c, r, -1e300, "Vedur_NTUObjectFunctions_counterFlowGasVLE");
             // The sentinels differ within one call: -1e300 is returned, while the outputs get -1.
             EXPECT_EQ(dhGas, -1);
             EXPECT_EQ(dhVLE, -1);
             EXPECT_EQ(zone, -1);
         }},
        {"`kinematicViscosity`, `prandtl`",
         [](MessageCapture& c) {
             // The zero is the divisor in both quantities, density here and conductivity in the
             // Prandtl number, so no finite result exists.
             refused(c, kinematicViscosity(1e-5, 0), -1, "kinematicViscosity");
             refused(c, prandtl(1e-5, 1000, 0), -1, "prandtl");
         }},
        {"create functions, `*_isValid`",
         [](MessageCapture& c) {
             // The expected result is null, so there is no object to destroy.
             EXPECT_EQ(Vedur_VLEFluid_createExternalObject("VEDUR.NOSUCHFLUID", 0, nullptr, 1, "x"), nullptr);
             int nc = 5;
             EXPECT_EQ(Vedur_VLEFluid_isValid("VEDUR.NOSUCHFLUID", &nc), 0);
             EXPECT_EQ(Vedur_Liquid_isValid("VEDUR.NOSUCHLIQUID"), 0);
             c.clear();
         }},
    };

    const auto table = sentinelTable();
    // Guards the loop below, which would pass without testing anything if the table's header were
    // reworded and no row were found.
    ASSERT_GE(table.size(), 10u) << "README.md holds the sentinel table";
    for (const auto& [family, sentinel] : table) {
        bool found = false;
        for (const Check& check : checks) found = found || family == check.family;
        EXPECT_TRUE(found) << "no check of the README row " << family << " | " << sentinel;
    }
    for (const Check& check : checks) {
        SCOPED_TRACE(check.family);
        // An expectation, not an assertion: a check whose row is missing still runs, and the
        // remaining ones follow.
        EXPECT_TRUE(table.count(check.family)) << "README.md has no such row";
        check.run(capture);
    }
    // Only after the last check has run, since the lambdas use these objects up to then.
    Vedur_VLEFluid_destroyExternalObject(fluid);
    Vedur_VLEFluid_destroyExternalObject(mixture);
    Vedur_Gas_destroyExternalObject(gas);
    Vedur_Liquid_destroyExternalObject(liquid);
}

}  // namespace test_readme_sentinels
