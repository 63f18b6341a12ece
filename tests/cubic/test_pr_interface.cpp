// The cubic solver behind the exported VLE functions, registered for a test
// library whose components come from a table of published constants (until
// the gas data sets supply them): one-phase (p, T) and (d, T) states of a
// pure gas and a binary, their derivatives against central differences of
// the exported density and enthalpy, and the table bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cubic/CubicTestGases.h"
#include "cubic/PRSolver.h"
#include "framework/SolverClassTable.h"
#include "framework/SolverMap.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace test_pr_interface {

using namespace Vedur;

namespace {

using zelmo_test::ConstantCpGas;

// Both gases live at namespace scope because dataOf hands out their addresses; a shorter-lived
// object would leave the component data pointing at nothing.
ConstantCpGas methaneGas{2220, 0.0160428}, nitrogenGas{1040, 0.0280134};

// Any name other than METHANE yields the nitrogen constants, so callers must pass only names that
// cubicTest has accepted.
CubicComponentData dataOf(const std::string& name) {
    const bool methane = name == "METHANE";
    return zelmo_test::cubicComponent("CUBICTEST", methane ? "METHANE" : "NITROGEN", methane ? 190.564 : 126.192,
                                      methane ? 4599200 : 3395800, methane ? 0.01142 : 0.0372,
                                      methane ? &methaneGas : &nitrogenGas, 60, 1500);
}

// Accepts a medium only if every component comes from CUBICTEST and is one of the two gases dataOf
// knows; a single foreign component rejects the whole mixture.
bool cubicTest(std::vector<std::string>& library, std::vector<std::string>& medium, std::vector<std::string>&, int& n,
               int& ncOut, std::vector<double>&, int& fixed, const CallbackFunctions*) {
    for (int i = 0; i < n; ++i)
        if (library[i] != "CUBICTEST" || (medium[i] != "METHANE" && medium[i] != "NITROGEN")) return false;
    ncOut = n;
    fixed = 0;
    return true;
}

// Looks up constants by component name in the order of the medium string, so the mass fractions in
// xi keep matching their components.
FluidSolver* cubicFactory(const SolverConstruction& c) {
    std::vector<CubicComponentData> components;
    for (int i = 0; i < c.ncOut; ++i) components.push_back(dataOf(c.medium[i]));
    return new PRSolver(c.fullMediumName, c.library, c.medium, c.options, c.xi.data(), components, c.callbacks);
}

// Swaps in a class table whose one entry is the PRSolver with the test library, and keeps the
// former table so that later tests in the same process find it again.
class CubicInterface : public ::testing::Test {
protected:
    CubicInterface() : previous_(replaceSolverClassTable({{"PRSolver", &cubicTest, &cubicFactory, false, true}})) {}
    ~CubicInterface() override {
        // The solver map is emptied while the test table is still installed, so that solvers built
        // from it do not linger once the former table is back.
        freeSolverMap();
        replaceSolverClassTable(previous_);
    }
    std::vector<SolverClassEntry> previous_;
};

// The symmetric difference cancels the second-order term, leaving an error that shrinks with h
// squared; f must be smooth across x - h to x + h.
double central(const std::function<double(double)>& f, double x, double h) { return (f(x + h) - f(x - h)) / (2 * h); }

}  // namespace

TEST_F(CubicInterface, OnePhaseDerivativesMatchDifferencesOfExportedValues) {
    struct Medium {
        const char* name;
        int nc;
        double xi;
    };
    // For the binary, xi holds only the first component's mass fraction: 0.3 methane leaves 0.7
    // nitrogen.
    for (const Medium& m : {Medium{"CUBICTEST.METHANE", 1, 1}, Medium{"CUBICTEST.METHANE(EOS=SRK)|CUBICTEST.NITROGEN", 2, 0.3}}) {
        SCOPED_TRACE(m.name);
        const double xi[1] = {m.xi};
        // 240 K lies above both critical temperatures (190.564 K and 126.192 K), so the difference
        // steps cross no phase boundary.
        const double p = 3e6, T = 240;
        const auto d = [&](double pp, double TT) { return Vedur_VLEFluidFunctions_density_pTxi(pp, TT, xi, m.name, m.nc); };
        const auto h = [&](double pp, double TT) {
            return Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(pp, TT, xi, m.name, m.nc);
        };
        const double d0 = d(p, T);
        // d0 is a divisor below, so a failed density has to end the test here.
        ASSERT_GT(d0, 0);
        const double hT = central([&](double t) { return h(p, t); }, T, 1e-3);
        // The pressure step scales with p: 1e-4 of 3e6 Pa is 300 Pa either side, large enough for
        // the change in h to stand out from rounding.
        const double hp = central([&](double q) { return h(q, T); }, p, 1e-4 * p);
        const double dT = central([&](double t) { return d(p, t); }, T, 1e-3);
        const double dp = central([&](double q) { return d(q, T); }, p, 1e-4 * p);
        EXPECT_NEAR(Vedur_VLEFluidFunctions_specificIsobaricHeatCapacity_pTxi(p, T, xi, m.name, m.nc), hT, 1e-6 * hT);
        EXPECT_NEAR(Vedur_VLEFluidFunctions_isobaricThermalExpansionCoefficient_pTxi(p, T, xi, m.name, m.nc), -dT / d0,
                    1e-6 * std::fabs(dT / d0));
        EXPECT_NEAR(Vedur_VLEFluidFunctions_isothermalCompressibility_pTxi(p, T, xi, m.name, m.nc), dp / d0, 1e-6 * dp / d0);
        // Along an isobar both d and h depend on T alone, so their derivative is the quotient dT /
        // hT.
        EXPECT_NEAR(Vedur_VLEFluidFunctions_densityDerivativeWRTspecificEnthalpy_pTxi(p, T, xi, m.name, m.nc), dT / hT,
                    1e-6 * std::fabs(dT / hT));
        // At constant h a pressure rise must be offset by a temperature change of -hp / hT per
        // pascal, which adds the second term. Four differences enter here, hence the looser
        // tolerance.
        const double drhodp = dp - dT * hp / hT;
        EXPECT_NEAR(Vedur_VLEFluidFunctions_densityDerivativeWRTpressure_pTxi(p, T, xi, m.name, m.nc), drhodp,
                    1e-5 * std::fabs(drhodp));
        // The (d, T) state of that density gives back the pressure and enthalpy.
        EXPECT_NEAR(Vedur_VLEFluidFunctions_pressure_dTxi(d0, T, xi, m.name, m.nc), p, 1e-8 * p);
        EXPECT_NEAR(Vedur_VLEFluidFunctions_specificEnthalpy_dTxi(d0, T, xi, m.name, m.nc), h(p, T), 1e-6);
    }
}

TEST_F(CubicInterface, ObjectsOfOneMediumFromSeveralThreadsAndNoTableBounds) {
    const double xi[1] = {0.5};
    const char* name = "CUBICTEST.NITROGEN|CUBICTEST.METHANE";
    const double expected = Vedur_VLEFluidFunctions_density_pTxi(2e6, 200, xi, name, 2);
    std::vector<std::thread> threads;
    // Each thread writes only its own element of a vector that is never resized, so no lock is
    // needed, and the expectations run on the main thread after the joins.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            void* object = Vedur_VLEFluid_createExternalObject(name, 0, xi, 2, "thread");
            for (int k = 0; k < 100; ++k) {
                const double T = 200 + (k % 2);  // alternate states so that every call computes
                const double d = Vedur_VLEFluidObjectFunctions_density_pTxi(2e6, T, xi, object);
                // Even k gives 200 K, so 50 of the 100 calls are compared, bit for bit, with the
                // value computed before the threads started.
                if (T == 200 && d != expected) ++mismatches[t];
            }
            Vedur_VLEFluid_destroyExternalObject(object);
        });
    for (std::thread& t : threads) t.join();
    for (int m : mismatches) EXPECT_EQ(m, 0);

    void* object = Vedur_VLEFluid_createExternalObject(name, 0, xi, 2, "bounds");
    ASSERT_NE(object, nullptr);
    // Starting from 0 rather than -1 makes an output that the call leaves untouched fail the
    // check.
    double v[6] = {0, 0, 0, 0, 0, 0};
    Vedur_VLEFluid_outerSaturationPropertyBounds(object, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    for (double x : v) EXPECT_EQ(x, -1);
    Vedur_VLEFluid_destroyExternalObject(object);
}

TEST_F(CubicInterface, DiluteGasHasTheIdealGasEnthalpyWithoutReferenceOffsets) {
    // Each component's ideal gas has h = 0 at 273.15 K; an option REF
    // without one of the known keys keeps the offsets 0 (and tries no
    // default), so a dilute mixture at 273.15 K has h close to 0.
    const double xi[1] = {0.4};
    for (const char* name : {"CUBICTEST.METHANE(REF=NONE)|CUBICTEST.NITROGEN", "CUBICTEST.METHANE(REF=XYZ)|CUBICTEST.NITROGEN"}) {
        SCOPED_TRACE(name);
        // At 1 Pa the cubic's departure from the ideal gas is far below the tolerance, so any
        // reference offset would show.
        EXPECT_NEAR(Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(1, 273.15, xi, name, 2), 0.0, 0.05);
        const double h100 = Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(1, 373.15, xi, name, 2);
        // The heat capacities are per kilogram and mix by mass fraction: 0.4 * 2220 + 0.6 * 1040 =
        // 1512, which over 100 K gives 151200 J/kg.
        EXPECT_NEAR(h100, 100 * (0.4 * methaneGas.cp + 0.6 * nitrogenGas.cp), 0.05);
    }
}

}  // namespace test_pr_interface
