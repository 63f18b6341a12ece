// The compiled-in R134A table of the test folder as a VLE medium
// (INTERPOLATION.LOADSPLINE_C) through the exported functions, against the
// file-based spline medium on the same table; the adapter's record copy, its
// per-object caches, and the route of plain tables through the model table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "framework/Globals.h"
#include "framework/Messages.h"
#include "framework/ModelTable.h"
#include "interpolation_sweeps/SweepSettings.h"
#include "realtime/SplineInterpolationSolverRT.h"
#include "realtime/SplineMedium.h"
#include "realtime/VLEFluidRoute.h"
#include "support/MessageCapture.h"
#include "support/ReleasedLibrary.h"
#include "zelmo/lists.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

namespace test_compiled_spline_solver {

using namespace Vedur;
using zelmo_test::MessageCapture;

namespace {

const std::string kCompiled = "INTERPOLATION.LOADSPLINE_C(FILENAME=R134A_RT.SPL)";
const std::string kFileBased = "INTERPOLATION.LOADSPLINE(FILENAME=R134A_RT.SPL)";

// Objects of both media with the fixture folder as data path: the R134A
// table, or the table registered (and saved) under the name given.
struct BothMedia {
    void* compiled = nullptr;
    void* file = nullptr;
    BothMedia() : BothMedia(kCompiled, kFileBased) {}
    explicit BothMedia(const std::string& name)
        : BothMedia("INTERPOLATION.LOADSPLINE_C(FILENAME=" + name + ")",
                    "INTERPOLATION.LOADSPLINE(FILENAME=" + name + ")") {}
    BothMedia(const std::string& compiledName, const std::string& fileName) {
        Gb_initialize();
        Gb_setDataPathCandidates({ZELMO_SPLINE_FIXTURE_DIR});
        compiled = Vedur_VLEFluid_createExternalObject(compiledName.c_str(), 1, nullptr, 1, "compiled");
        file = Vedur_VLEFluid_createExternalObject(fileName.c_str(), 1, nullptr, 1, "file");
    }
    ~BothMedia() {
        Vedur_VLEFluid_destroyExternalObject(compiled);
        Vedur_VLEFluid_destroyExternalObject(file);
        Gb_setDataPathCandidates({});
    }
};

double rel(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

using PH = double (*)(double, double, const double*, void*);

struct Property {
    const char* name;
    PH f;
};
const Property kOnePhase[] = {
    {"T", Vedur_VLEFluidObjectFunctions_temperature_phxi},
    {"d", Vedur_VLEFluidObjectFunctions_density_phxi},
    {"s", Vedur_VLEFluidObjectFunctions_specificEntropy_phxi},
    {"cp", Vedur_VLEFluidObjectFunctions_specificIsobaricHeatCapacity_phxi},
    {"kappa", Vedur_VLEFluidObjectFunctions_isothermalCompressibility_phxi},
    {"w", Vedur_VLEFluidObjectFunctions_speedOfSound_phxi},
    {"drhodh", Vedur_VLEFluidObjectFunctions_densityDerivativeWRTspecificEnthalpy_phxi},
    {"drhodp", Vedur_VLEFluidObjectFunctions_densityDerivativeWRTpressure_phxi},
    {"eta", Vedur_VLEFluidObjectFunctions_dynamicViscosity_phxi},
    {"lambda", Vedur_VLEFluidObjectFunctions_thermalConductivity_phxi},
};

TEST(CompiledSplineSolver, RegistryTest) {
    struct Case {
        const char* library;
        const char* medium;
        int nc;
        bool accepted;
    } cases[] = {
        {"INTERPOLATION", "LOADSPLINE_C", 1, true},      {"INTERPOLATION", "XLOADSPLINE_CY", 1, true},
        {"INTERPOLATION", "LOADSPLINE_C", 2, false},     {"interpolation", "LOADSPLINE_C", 1, false},
        {"INTERPOLATION2", "LOADSPLINE_C", 1, false},    {"INTERPOLATION", "LOADSPLINE", 1, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lib{c.library}, med{c.medium}, opt{""};
        std::vector<double> xi;
        int n = c.nc, ncOut = -7, fixed = -7;
        MessageCapture capture;
        EXPECT_EQ(SplineInterpolationSolver_RT::ThisSolverMightBeApplicable(lib, med, opt, n, ncOut, xi, fixed, nullptr),
                  c.accepted)
            << c.library << "." << c.medium;
        if (c.accepted) {
            EXPECT_EQ(ncOut, 1);
            EXPECT_EQ(fixed, 0);
        }
        EXPECT_TRUE(capture.texts().empty());
    }
}

TEST(CompiledSplineSolver, UnregisteredTableGivesNoObject) {
    zelmo_test::ReleasedLibrary released;  // no table of an earlier test is left in the library
    MessageCapture capture;
    void* o = Vedur_VLEFluid_createExternalObject("INTERPOLATION.LOADSPLINE_C(FILENAME=NOPE.SPL)", 1, nullptr, 1, "x");
    EXPECT_EQ(o, nullptr);
    // One message, naming the function called, the medium and why.
    ASSERT_EQ(capture.texts().size(), 1u);
    EXPECT_EQ(capture.texts()[0],
              "Vedur-Error(x, Vedur_VLEFluid_createExternalObject): The medium "
              "\"INTERPOLATION.LOADSPLINE_C(FILENAME=NOPE.SPL)\" could not be instantiated: Medium name is not "
              "valid. No result is computed.\n");
    EXPECT_EQ(SplineCacheCounter.load(), 0);
}

// One-phase (p, h) states over the table in shuffled order on one object
// each: the compiled-in and the file-based medium evaluate the same cells.
TEST(CompiledSplineSolver, OnePhaseStatesEqualTheFileBasedMedium) {
    BothMedia m;
    ASSERT_NE(m.compiled, nullptr);
    ASSERT_NE(m.file, nullptr);
    std::vector<std::pair<double, double>> states;
    for (double p = 1.3e5; p < 5.5e6; p *= 1.21) {
        const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, m.file);
        const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, m.file);
        for (double h = 1.1e5; h < 5.1e5; h += 7.3e3) {
            const bool super = p > 4.2e6;
            if (super || h < hl - 2e3 || h > hv + 2e3) states.emplace_back(p, h);
        }
    }
    ASSERT_GT(states.size(), 300u);
    std::mt19937 rng(5);
    std::shuffle(states.begin(), states.end(), rng);
    double worst = 0;
    for (const auto& [p, h] : states)
        for (const Property& q : kOnePhase) {
            const double a = q.f(p, h, nullptr, m.compiled), b = q.f(p, h, nullptr, m.file);
            ASSERT_TRUE(std::isfinite(a)) << q.name << " " << p << " " << h;
            worst = std::max(worst, rel(a, b));
            EXPECT_LE(rel(a, b), 1e-12) << q.name << " at p=" << p << " h=" << h << ": " << a << " vs " << b;
        }
    // The table reproduces R134A: saturated liquid at 35 C has 249.0 kJ/kg
    // (IIR reference), so 250 kJ/kg at 3 MPa is liquid near 309 K.
    EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_temperature_phxi(3e6, 2.5e5, nullptr, m.compiled), 309.0, 1.5);
}

// A coordinate on an axis of n knots k at knot position x: between knots
// linear in k (geometric for the pressures, whose knots are equally spaced
// in ln p), beyond the end knots continuing the outermost cell's step.
double onAxis(const double* k, int n, bool geometric, double x) {
    const int i = std::max(0, std::min(n - 2, static_cast<int>(std::floor(x))));
    const double t = x - i;
    return geometric ? k[i] * std::pow(k[i + 1] / k[i], t) : k[i] + t * (k[i + 1] - k[i]);
}

// A knot position in zone z: 0 the whole axis, 1 the first cell, 2 the last
// cell, 3 up to three cells before the first knot, 4 up to three cells
// beyond the last knot.
double inZone(std::mt19937_64& rng, int n, int z) {
    std::uniform_real_distribution<double> u(0, 1);
    switch (z) {
        case 1: return u(rng);
        case 2: return n - 2 + u(rng);
        case 3: return -3 * u(rng);
        case 4: return n - 1 + 3 * u(rng);
        default: return (n - 1) * u(rng);
    }
}

// An exported table compiled in answers as the table file it came from, to
// the last bit: random (p, h) states over the table, its outermost cells and
// up to three cells beyond its end knots on either axis (both refuse every
// state beyond the grid), far beyond, in shuffled order on one object of
// each; the saturation lines at pressures and temperatures below their first
// knots. Two fluids, one table ending below the critical pressure (before,
// the compiled table took its last knot for the critical point); a new seed
// each run.
TEST(CompiledSplineSolver, ExportedTablesAnswerAsTheirFilesInTheOutermostCellsAndBeyond) {
    const std::uint64_t seed = zelmo_test::sweepSeed();
    SCOPED_TRACE(zelmo_test::seedText(seed));
    std::mt19937_64 rng(seed);
    for (const char* name : {"R134A_RT.SPL", "CO2_RT.SPL", "R134A_LOW.SPL"}) {
        SCOPED_TRACE(name);
        // (The compiled-in media mix the transport properties of two-phase
        // states; the file-based ones with this option.)
        BothMedia m(std::string("INTERPOLATION.LOADSPLINE_C(FILENAME=") + name + ")",
                    std::string("INTERPOLATION.LOADSPLINE(FILENAME=") + name + ",INTERPOLATETRANSPORTPROPERTIES=TRUE)");
        ASSERT_TRUE(m.compiled && m.file);
        const SplineInterpolConfigStructure* r = createSplineInterpolConfigStructure(name);
        ASSERT_NE(r, nullptr);
        std::vector<std::pair<double, double>> states;
        for (int zp = 0; zp < 5; ++zp)
            for (int zh = 0; zh < 5; ++zh)
                for (int k = 0; k < 40; ++k)
                    states.emplace_back(onAxis(r->Knotsp, r->nStepp, true, inZone(rng, r->nStepp, zp)),
                                        onAxis(r->Knotsh, r->nSteph, false, inZone(rng, r->nSteph, zh)));
        const double p0 = r->Knotsp[0], pn = r->Knotsp[r->nStepp - 1], h0 = r->Knotsh[0],
                     hn = r->Knotsh[r->nSteph - 1], hm = 0.5 * (h0 + hn), pm = std::sqrt(p0 * pn);
        for (const auto& far : {std::make_pair(1e-3 * p0, hm), std::make_pair(1e3 * pn, hm), std::make_pair(pm, h0 - 1e7),
                                std::make_pair(pm, hn + 1e7), std::make_pair(1e-3 * p0, h0 - 1e7),
                                std::make_pair(1e3 * pn, hn + 1e7)})
            states.push_back(far);
        std::shuffle(states.begin(), states.end(), rng);
        int twoPhase = 0;
        for (const auto& [p, h] : states) {
            const double x = Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(p, h, nullptr, m.file);
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(p, h, nullptr, m.compiled), x) << p << " " << h;
            const bool mixed = x > 0 && x < 1;
            twoPhase += mixed;
            for (const Property& q : kOnePhase) {
                const double a = q.f(p, h, nullptr, m.compiled), b = q.f(p, h, nullptr, m.file);
                // The saturated states are the same doubles; the two media mix
                // the derivatives of a two-phase state in code of their own.
                const bool ownMixing = mixed && q.f != Vedur_VLEFluidObjectFunctions_temperature_phxi &&
                                       q.f != Vedur_VLEFluidObjectFunctions_density_phxi &&
                                       q.f != Vedur_VLEFluidObjectFunctions_specificEntropy_phxi;
                if (ownMixing)
                    EXPECT_LE(rel(a, b), 1e-12) << q.name << " at p=" << p << " h=" << h << " q=" << x;
                else
                    EXPECT_EQ(a, b) << q.name << " at p=" << p << " h=" << h << " q=" << x;
            }
        }
        EXPECT_GT(twoPhase, 0);
        // The saturation lines: pressures from three cells below the first
        // knot into the second cell, temperatures below the first knot.
        for (int k = 0; k < 200; ++k) {
            const double p = onAxis(r->Knotsp, r->nStepp, true, -3 + 5 * std::uniform_real_distribution<double>(0, 1)(rng));
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, m.compiled),
                      Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, m.file)) << p;
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, m.compiled),
                      Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, m.file)) << p;
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, nullptr, m.compiled),
                      Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, nullptr, m.file)) << p;
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_dewDensity_pxi(p, nullptr, m.compiled),
                      Vedur_VLEFluidObjectFunctions_dewDensity_pxi(p, nullptr, m.file)) << p;
            const double T = r->KnotsTSat[0] - 3 * std::uniform_real_distribution<double>(0, 1)(rng) * (r->KnotsTSat[1] - r->KnotsTSat[0]);
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(T, nullptr, m.compiled),
                      Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(T, nullptr, m.file)) << T;
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_dewPressure_Txi(T, nullptr, m.compiled),
                      Vedur_VLEFluidObjectFunctions_dewPressure_Txi(T, nullptr, m.file)) << T;
        }
        // The critical point, and the saturation lines by temperature up to
        // above it and by pressure up to the end of the table and beyond.
        using Critical = double (*)(const double*, void*);
        for (Critical f : {Vedur_VLEFluidObjectFunctions_criticalPressure_xi,
                           Vedur_VLEFluidObjectFunctions_criticalTemperature_xi,
                           Vedur_VLEFluidObjectFunctions_criticalDensity_xi,
                           Vedur_VLEFluidObjectFunctions_criticalSpecificEnthalpy_xi})
            EXPECT_EQ(f(nullptr, m.compiled), f(nullptr, m.file));
        const double Tc = Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, m.file);
        const double pEnd = r->Knotsp[r->nStepp - 1];
        for (int k = 0; k <= 100; ++k) {
            const double T = r->KnotsTSat[0] + (Tc + 5 - r->KnotsTSat[0]) * k / 100;
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_dewPressure_Txi(T, nullptr, m.compiled),
                      Vedur_VLEFluidObjectFunctions_dewPressure_Txi(T, nullptr, m.file)) << T;
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubbleDensity_Txi(T, nullptr, m.compiled),
                      Vedur_VLEFluidObjectFunctions_bubbleDensity_Txi(T, nullptr, m.file)) << T;
            const double p = pEnd * (0.9 + 0.15 * k / 100);
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, nullptr, m.compiled),
                      Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, nullptr, m.file)) << p;
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, m.compiled),
                      Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, m.file)) << p;
        }
    }
}

// A header exported before the first row held the cells of the saturated
// states below the first knot: such a state lies beyond the table and is
// refused (-1, as by the table's file), never the missing cell's mark (an
// entropy of -1e19 before); the side at the first knot is the table's.
TEST(CompiledSplineSolver, AHeaderWithoutTheDomeCellsBelowTheFirstKnotTakesTheSideAtTheKnot) {
    BothMedia m;
    ASSERT_TRUE(m.compiled);
    SplineInterpolConfigStructure* r = createSplineInterpolConfigStructure("R134A_RT.SPL");
    const double p = 0.7 * r->Knotsp[0];
    const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, m.compiled);
    const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, m.compiled);
    double limited = p;
    int row = -1;
    VLEFluid_SplineInterpolation_getPressureIndex(&limited, &row, r);
    int col = 0;
    while (col + 2 < r->nSteph && r->Knotsh[col + 1] <= hv) ++col;
    ASSERT_EQ(row, 0);
    ASSERT_LT(col, r->iDew[1]) << "the exported first row holds the dome cell of the dew state";
    double**** cubes[] = {r->TCMatrix,           r->vCMatrix,        r->sCMatrix, r->cpinvCMatrix,
                          r->betainvoffsetCMatrix, r->kappainvCMatrix, r->wCMatrix, r->etaCMatrix,
                          r->lambdainvCMatrix};
    double** saved[9];
    for (int k = 0; k < 9; ++k) {
        saved[k] = cubes[k][0][col];
        cubes[k][0][col] = nullptr;
    }
    void* old = Vedur_VLEFluid_createExternalObject(kCompiled.c_str(), 1, nullptr, 1, "old header");
    const double h = 0.5 * (hl + hv);
    const double dv = Vedur_VLEFluidObjectFunctions_vapourDensity_phxi(p, h, nullptr, old);
    const double s = Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(p, h, nullptr, old);
    const double atKnot = Vedur_VLEFluidObjectFunctions_dewDensity_pxi(r->Knotsp[0], nullptr, old);
    for (int k = 0; k < 9; ++k) cubes[k][0][col] = saved[k];
    Vedur_VLEFluid_destroyExternalObject(old);
    EXPECT_EQ(dv, -1);
    EXPECT_EQ(s, -1);
    EXPECT_GT(atKnot, 0);
    EXPECT_EQ(atKnot, Vedur_VLEFluidObjectFunctions_dewDensity_pxi(r->Knotsp[0], nullptr, m.compiled));
}

TEST(CompiledSplineSolver, SaturationAndTwoPhaseWithinTheSplineAccuracy) {
    BothMedia m;
    ASSERT_TRUE(m.compiled && m.file);
    const double pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(nullptr, m.compiled);
    EXPECT_NEAR(pc, 4.0593e6, 0.15e6);  // the knot just above R134A's critical pressure
    for (double p = 1.2e5; p < 0.95 * pc; p *= 1.37) {
        // The bubble and dew enthalpies come from the same splines.
        const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, m.compiled);
        const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, m.compiled);
        EXPECT_LE(rel(hl, Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, m.file)), 1e-12);
        EXPECT_LE(rel(hv, Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, m.file)), 1e-12);
        const double Tl = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, nullptr, m.compiled);
        EXPECT_LE(rel(Tl, Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, nullptr, m.file)), 1e-9);
        // Two-phase states mix the saturated phases: T at the saturation
        // temperature, volume linear in the quality.
        for (double q : {0.1, 0.5, 0.9}) {
            const double h = hl + q * (hv - hl);
            const double a = Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, m.compiled);
            const double b = Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, m.file);
            EXPECT_LE(std::fabs(a - b), 1e-6) << p << " " << q;
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(p, h, nullptr, m.compiled), q, 1e-12);
            const double d = Vedur_VLEFluidObjectFunctions_density_phxi(p, h, nullptr, m.compiled);
            EXPECT_LE(rel(d, Vedur_VLEFluidObjectFunctions_density_phxi(p, h, nullptr, m.file)), 1e-6) << p << " " << q;
            const double dl = Vedur_VLEFluidObjectFunctions_liquidDensity_phxi(p, h, nullptr, m.compiled);
            const double dv = Vedur_VLEFluidObjectFunctions_vapourDensity_phxi(p, h, nullptr, m.compiled);
            EXPECT_LE(rel(1 / d, (1 - q) / dl + q / dv), 1e-12);
            // The density derivative by enthalpy against a difference quotient.
            const double e = 1e-4 * (hv - hl);
            const double fd = (Vedur_VLEFluidObjectFunctions_density_phxi(p, h + e, nullptr, m.compiled) -
                               Vedur_VLEFluidObjectFunctions_density_phxi(p, h - e, nullptr, m.compiled)) /
                              (2 * e);
            EXPECT_LE(rel(Vedur_VLEFluidObjectFunctions_densityDerivativeWRTspecificEnthalpy_phxi(p, h, nullptr,
                                                                                                  m.compiled),
                          fd),
                      1e-5);
        }
    }
}

RTRefrigerantProperties* recordOf(void* object) { return static_cast<RTRefrigerantProperties*>(object); }
VLEFluidCache* cacheOf(void* object) { return static_cast<VLEFluidCache*>(recordOf(object)->solverData); }

TEST(CompiledSplineSolver, InputsReturnedExactlyAndCriticalAndTemperatureEnds) {
    BothMedia m;
    ASSERT_TRUE(m.compiled);
    // (p, T) and (p, s) return their input; the state is the (p, h) state of
    // the inverted enthalpy.
    for (double p : {2e5, 1e6, 3e6, 5e6})
        for (double T : {250.0, 300.0, 360.0, 390.0}) {
            const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, m.compiled);
            EXPECT_EQ(recordOf(m.compiled)->T, T);
            const double s = Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(p, T, nullptr, m.compiled);
            const double Tsat = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, nullptr, m.compiled);
            if (std::fabs(T - Tsat) <= 1) continue;  // the round trip is checked away from the dome
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, m.compiled), T, 1e-6) << p << " " << T;
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_temperature_psxi(p, s, nullptr, m.compiled), T, 1e-6) << p << " " << T;
            EXPECT_EQ(recordOf(m.compiled)->s, s);
        }
    // Saturation at the critical pressure: the critical values on both sides.
    const double pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(nullptr, m.compiled);
    const double Tc = Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, m.compiled);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(pc, nullptr, m.compiled), Tc);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(pc, nullptr, m.compiled), Tc);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubbleDensity_pxi(pc, nullptr, m.compiled),
              Vedur_VLEFluidObjectFunctions_dewDensity_pxi(pc, nullptr, m.compiled));
    // Just below: the splines, with the bubble slope of the spline derivative.
    VLEFluidCache* c = cacheOf(m.compiled);
    Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(0.9 * pc, nullptr, m.compiled);
    EXPECT_LT(c->T_bubble, Tc);
    EXPECT_GT(c->dhdp_bubble, 0);
    // Saturation by temperature keeps the input temperature; below the
    // table's lowest saturation temperature it is refused (-1, as by the
    // table's file).
    const SplineInterpolConfigStructure* r = createSplineInterpolConfigStructure("R134A_RT.SPL");
    for (double T : {r->TSatLow - 20, r->TSatLow + 0.5, 280.0, Tc - 0.5, Tc + 3}) {
        const double pd = Vedur_VLEFluidObjectFunctions_dewPressure_Txi(T, nullptr, m.compiled);
        const double expected = T < r->TSatLow ? -1 : T;
        EXPECT_TRUE(std::isfinite(pd)) << T;
        EXPECT_EQ(recordOf(m.compiled)->T_bubble, expected);
        EXPECT_EQ(recordOf(m.compiled)->T_dew, expected);
    }
    // Surface tension above Tc is the one at Tc.
    const double s1 = Vedur_VLEFluidObjectFunctions_surfaceTension_pTxi(5e6, Tc + 5, nullptr, m.compiled);
    const double s2 = Vedur_VLEFluidObjectFunctions_surfaceTension_pTxi(5e6, Tc + 40, nullptr, m.compiled);
    EXPECT_EQ(s1, s2);
    EXPECT_LT(std::fabs(s1), 1e-3);
    const double s280 = Vedur_VLEFluidObjectFunctions_surfaceTension_pTxi(1e5, 280, nullptr, m.compiled);
    EXPECT_NEAR(s280, 0.0103, 0.0015);  // R134A at 280 K (about 10.3 mN/m)
}

TEST(CompiledSplineSolver, ANeighbouringStateInTheSameCellNeedsNoSearch) {
    BothMedia m;
    Vedur_VLEFluidObjectFunctions_temperature_phxi(1e6, 4.3e5, nullptr, m.compiled);
    const long before = splineMediumBisections.load();
    Vedur_VLEFluidObjectFunctions_temperature_phxi(1e6, 4.3e5 + 10, nullptr, m.compiled);
    Vedur_VLEFluidObjectFunctions_density_phxi(1e6, 4.3e5 + 20, nullptr, m.compiled);
    EXPECT_EQ(splineMediumBisections.load(), before);
}

TEST(CompiledSplineSolver, BadInputsGiveFiniteValues) {
    BothMedia m;
    const double inf = HUGE_VAL, nan = std::nan("");
    const double pairs[][2] = {{nan, 3e5}, {1e6, nan}, {inf, 3e5}, {-inf, 3e5}, {1e6, inf}, {1e6, -inf},
                               {0, 3e5},   {-1e5, 3e5}, {1e12, 1e9}, {1, -1e9}};
    for (const auto& x : pairs) {
        EXPECT_TRUE(std::isfinite(Vedur_VLEFluidObjectFunctions_temperature_phxi(x[0], x[1], nullptr, m.compiled)))
            << x[0] << " " << x[1];
        EXPECT_TRUE(std::isfinite(Vedur_VLEFluidObjectFunctions_density_pTxi(x[0], x[1] / 1000, nullptr, m.compiled)))
            << x[0] << " " << x[1];
    }
}

TEST(CompiledSplineSolver, DensityTemperatureInputIsRefused) {
    BothMedia m;
    MessageCapture capture;
    Vedur_VLEFluidObjectFunctions_pressure_dTxi(20, 350, nullptr, m.compiled);  // superheated vapour
    // (The call's message ends with its inputs.)
    EXPECT_EQ(capture.count("InputChoice dT is not implemented in SplineInterpolationSolver. Inputs: d = 20, T = 350."),
              1);
    EXPECT_EQ(recordOf(m.compiled)->d, 20);
    EXPECT_EQ(recordOf(m.compiled)->T, 350);
}

TEST(CompiledSplineSolver, InversionInAMissingCellUsesTheNearestCellOfThePhase) {
    BothMedia m;
    const double p = 1e6, T = 280;  // compressed liquid
    Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, m.compiled);
    const VLEFluidCache* c = cacheOf(m.compiled);
    const int row = c->splineCellIndex[0], col = c->splineCellIndex[1];
    SplineInterpolConfigStructure* r = createSplineInterpolConfigStructure("R134A_RT.SPL");
    ASSERT_NE(r->TCMatrix[row][col], nullptr);
    double** saved = r->TCMatrix[row][col];
    r->TCMatrix[row][col] = nullptr;
    void* fresh = Vedur_VLEFluid_createExternalObject(kCompiled.c_str(), 1, nullptr, 1, "fresh");
    MessageCapture capture;
    const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, fresh);
    r->TCMatrix[row][col] = saved;
    Vedur_VLEFluid_destroyExternalObject(fresh);
    EXPECT_TRUE(std::isfinite(h));
    EXPECT_EQ(capture.count("the nearest cell of the phase is used"), 1);
    // The neighbouring cell's polynomial, continued, gives h near the cell.
    EXPECT_GT(h, r->Knotsh[std::max(col - 1, 0)]);
    EXPECT_LT(h, r->Knotsh[col + 2]);
}

// Every value that the record mirrors equals the cache's after each
// forwarded operation (fields listed here independently of the adapter).
void expectRecordMirrorsCache(void* object, const char* where) {
    const RTRefrigerantProperties* r = recordOf(object);
    const VLEFluidCache* c = cacheOf(object);
    const std::pair<double, double> same[] = {
        {r->d, c->d},           {r->h, c->h},           {r->p, c->p},           {r->s, c->s},
        {r->T, c->T},           {r->q, c->q},           {r->cp, c->cp},         {r->cv, c->cv},
        {r->beta, c->beta},     {r->kappa, c->kappa},   {r->w, c->w},           {r->gamma, c->gamma},
        {r->eta, c->eta},       {r->nu, c->nu},         {r->lambda, c->lambda}, {r->Pr, c->Pr},
        {r->sigma, c->sigma},   {r->M, c->M},           {r->d_l, c->d_l},       {r->d_v, c->d_v},
        {r->h_l, c->h_l},       {r->h_v, c->h_v},       {r->T_l, c->T_l},       {r->T_v, c->T_v},
        {r->cv_l, c->aux_l},    {r->cv_v, c->aux_v},    {r->nu_l, c->reserved1}, {r->nu_v, c->reserved2},
        {r->eta_l, c->eta_l},   {r->lambda_v, c->lambda_v}, {r->drhodh_pxi_l, c->drhodh_pxi_l},
        {r->drhodp_hxi_v, c->drhodp_hxi_v}, {r->dc, c->dc}, {r->hc, c->hc}, {r->T_cct, c->T_cct},
        {r->pc, c->p_ccb},      {r->Tc, c->T_ccb},      {r->p_cct, c->p_cct},   {r->d_bubble, c->d_bubble},
        {r->h_dew, c->h_dew},   {r->T_bubble, c->T_bubble}, {r->cv_bubble, c->aux_bubble},
        {r->cv_dew, c->aux_dew}, {r->kappa_dew, c->kappa_dew}, {r->p_bubble, c->p_bubble},
    };
    for (size_t i = 0; i < sizeof same / sizeof same[0]; ++i) {
        const bool equal = same[i].first == same[i].second ||
                           (std::isnan(same[i].first) && std::isnan(same[i].second));
        EXPECT_TRUE(equal) << where << ": field " << i << ": " << same[i].first << " vs " << same[i].second;
    }
    EXPECT_EQ(r->isTwoPhase, c->twoPhase != 0) << where;
}

TEST(CompiledSplineSolver, RecordMirrorsItsCacheAfterEveryOperation) {
    BothMedia m;
    expectRecordMirrorsCache(m.compiled, "construction");
    Vedur_VLEFluidObjectFunctions_temperature_phxi(1e6, 4.3e5, nullptr, m.compiled);
    expectRecordMirrorsCache(m.compiled, "one-phase ph");
    Vedur_VLEFluidObjectFunctions_temperature_phxi(1e6, 3e5, nullptr, m.compiled);
    expectRecordMirrorsCache(m.compiled, "two-phase ph");
    EXPECT_TRUE(recordOf(m.compiled)->isTwoPhase);
    Vedur_VLEFluidObjectFunctions_density_pTxi(2e6, 330, nullptr, m.compiled);
    expectRecordMirrorsCache(m.compiled, "pT");
    Vedur_VLEFluidObjectFunctions_density_psxi(2e6, 1700, nullptr, m.compiled);
    expectRecordMirrorsCache(m.compiled, "ps");
    Vedur_VLEFluidObjectFunctions_dewPressure_Txi(290, nullptr, m.compiled);
    expectRecordMirrorsCache(m.compiled, "saturation T");
}

TEST(CompiledSplineSolver, ObjectsKeepSeparateCachesAlsoOnThreads) {
    BothMedia m;
    const double states[][2] = {{1e6, 4.3e5}, {3e6, 2.5e5}, {2e5, 3.9e5}, {5e6, 4.6e5}, {8e5, 2.8e5}};
    std::vector<double> reference;
    for (const auto& s : states) reference.push_back(Vedur_VLEFluidObjectFunctions_density_phxi(s[0], s[1], nullptr, m.file));
    auto work = [&](int seed, int* failures) {
        void* a = Vedur_VLEFluid_createExternalObject(kCompiled.c_str(), 1, nullptr, 1, "a");
        void* b = Vedur_VLEFluid_createExternalObject(kCompiled.c_str(), 1, nullptr, 1, "b");
        for (int k = 0; k < 200; ++k) {
            const int i = (k + seed) % 5, j = (k * 3 + seed + 1) % 5;
            if (rel(Vedur_VLEFluidObjectFunctions_density_phxi(states[i][0], states[i][1], nullptr, a), reference[i]) > 1e-12)
                ++*failures;
            if (rel(Vedur_VLEFluidObjectFunctions_density_phxi(states[j][0], states[j][1], nullptr, b), reference[j]) > 1e-12)
                ++*failures;
        }
        Vedur_VLEFluid_destroyExternalObject(a);
        Vedur_VLEFluid_destroyExternalObject(b);
    };
    std::vector<int> failures(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) threads.emplace_back(work, t, &failures[static_cast<size_t>(t)]);
    for (auto& t : threads) t.join();
    for (int f : failures) EXPECT_EQ(f, 0);
}

// ---------------------------------------------------------------------------
// Route of plain tables.

TEST(VLEFluidRoute, SharedTablesFlagsMessagesAndRelease) {
    Gb_initialize();
    zelmo_test::ReleasedLibrary released;  // no table of an earlier test is left in the library
    MessageCapture capture;
    const char* name = "INTERPOLATION.LOADSPLINE(FILENAME=R134A_RT.SPL)";
    VLEFluidSolver* a = getVLEFluidMixtureInterface(name, 1, nullptr, 1, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(getVLEFluidMixtureInterface(name, 1, nullptr, 1, nullptr), a);
    const double xi[2] = {0.3, 0.7};
    EXPECT_EQ(getVLEFluidMixtureInterface(name, 1, xi, 1, nullptr), a);  // a pure key holds no fractions
    VLEFluidSolver* b = getVLEFluidMixtureInterface(name, 2 | 8, nullptr, 1, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    EXPECT_EQ(a->defaultCache->computeTransportProperties, 1);
    EXPECT_EQ(a->defaultCache->interpolateTransportProperties, 0);
    EXPECT_EQ(a->defaultCache->deactivateTwoPhaseRegion, 0);
    EXPECT_EQ(b->defaultCache->computeTransportProperties, 0);
    EXPECT_EQ(b->defaultCache->interpolateTransportProperties, 1);
    EXPECT_EQ(b->defaultCache->deactivateTwoPhaseRegion, 1);
    VLEFluidSolver* c = getVLEFluidMixtureInterface(
        "INTERPOLATION.LOADSPLINE(FILENAME=R134A_RT.SPL,COMPUTETRANSPORTPROPERTIES=FALSE,"
        "INTERPOLATETRANSPORTPROPERTIES=TRUE)",
        1, nullptr, 1, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->defaultCache->computeTransportProperties, 0);
    EXPECT_EQ(c->defaultCache->interpolateTransportProperties, 1);
    EXPECT_EQ(SplineCacheCounter.load(), 3);
    EXPECT_TRUE(capture.texts().empty());
    int nc = -1;
    EXPECT_EQ(is_VLEFluid_Valid(name, &nc), 1);
    EXPECT_EQ(nc, 1);

    // Real-time data sets: no table and no message; other media: both messages.
    EXPECT_EQ(getVLEFluidMixtureInterface("RUVEZOV.R134A", 1, nullptr, 1, nullptr), nullptr);
    EXPECT_TRUE(capture.texts().empty());
    EXPECT_EQ(getVLEFluidMixtureInterface("RUVEZOV.R22", 1, nullptr, 1, nullptr), nullptr);
    EXPECT_EQ(capture.count("Solver invalid!\n"), 1);
    EXPECT_EQ(capture.count("The selected medium is not available in Vedur real-time."), 1);
    EXPECT_EQ(getVLEFluidMixtureInterface("VEDUR.R134A|VEDUR.R32", 1, nullptr, 2, nullptr), nullptr);
    EXPECT_EQ(capture.count("Only pure fluids can be simulated.\n"), 1);
    EXPECT_EQ(getVLEFluidMixtureInterface("INTERPOLATION.LOADSPLINE(FILENAME=NOPE)", 1, nullptr, 1, nullptr), nullptr);
    EXPECT_EQ(capture.count("Medium name is not valid.\n"), 1);
    EXPECT_EQ(is_VLEFluid_Valid("RUVEZOV.R134A", &nc), 0);
    EXPECT_EQ(nc, 0);
    EXPECT_EQ(getVLEFluidMixtureInterface("", 1, nullptr, 1, nullptr), nullptr);
    EXPECT_EQ(modelTableCount(kVLEFluidInterfaceEntry), 4);  // with the one of is_VLEFluid_Valid

    // VERBOSELEVEL applies whether or not a table results.
    EXPECT_EQ(getVLEFluidMixtureInterface("RUVEZOV.R134A(VERBOSELEVEL=15)", 1, nullptr, 1, nullptr), nullptr);
    EXPECT_NE(Gb_get_debug_level(GB_DEBUG_TEXT), 0);
    Gb_set_debug_level(3);
    EXPECT_EQ(Gb_get_debug_level(GB_DEBUG_TEXT), 0);

    Vedur_freeAllMemory();
    EXPECT_EQ(SplineCacheCounter.load(), 0);
}

}  // namespace

}  // namespace test_compiled_spline_solver
