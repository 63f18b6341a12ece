// The spline medium as a solver: construction options and their refusals,
// the grid searches and axis placement, the registry test, records and the
// information record.
#include <gtest/gtest.h>

#include <cstdio>

#include "framework/Globals.h"
#include "interpolation/SplineTesting.h"
#include "support/MessageCapture.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

namespace test_spline_solver {

using namespace zelmo_test;

namespace {

std::unique_ptr<SplineInterpolationSolver> create(const std::string& options) {
    return std::make_unique<SplineInterpolationSolver>("CREATESPLINE", "INTERPOLATION", options, 1, nullptr);
}

TEST(SplineSolverOptions, RefusalsComeInTheirOrderAndLeaveAnEmptySolver) {
    const std::string H = ",H=[5E4:8E5:100]", S = ",NSTEPSAT=300", M = ",MEDIUMNAME=WATER";
    struct Case {
        std::string options;
        const char* message;  // null: no message at all
    } cases[] = {
        {"P=[1E5:2E7:50]" + H + M, nullptr},      // no NSTEPSAT: incomplete, silent
        {"P=[1E5:2E7]" + H + S + M, "could not parse P=[1E5:2E7]: the form is P=[low:high:steps]"},
        {"P=[1E5:2E7:50]" + H + S, nullptr},      // no MEDIUMNAME
        {"P=[1E5:2E7:4]" + H + S + M, "number of steps = 4 < 5 in P=[1E5:2E7:4]\n"},
        {"P=[-1:2E7:4]" + H + S + M, "low pressure = -1 < 0 in P=[-1:2E7:4]\n"},  // before the step count
        {"P=[1E5:-2:50]" + H + S + M, "high pressure = -2 < 0 in P=[1E5:-2:50]\n"},
        {"P=[2E10:3E10:50]" + H + S + M, "low pressure = 20000000000 > 1e10 in P=[2E10:3E10:50]\n"},
        {"P=[1E5:3E10:50]" + H + S + M, "high pressure = 30000000000 > 1e10 in P=[1E5:3E10:50]\n"},
        {"P=[1E5:2E7:10001]" + H + S + M, "number of steps = 10001 > 10000 in P=[1E5:2E7:10001]\n"},
        {"P=[1E5:2E7:50],H=[-2E7:8E5:100]" + S + M, "low enthalpy = -20000000 < -1e7 in H=[-2E7:8E5:100]\n"},
        {"P=[1E5:2E7:50],H=[5E4:-2E7:100]" + S + M, "high enthalpy = -20000000 < -1e7 in H=[5E4:-2E7:100]\n"},
        {"P=[1E5:2E7:50],H=[5E4:8E5:3]" + S + M, "number of steps = 3 < 5 in H=[5E4:8E5:3]\n"},
        {"P=[1E5:2E7:50],H=[2E7:3E7:100]" + S + M, "low enthalpy = 20000000 > 1e7 in H=[2E7:3E7:100]\n"},
        {"P=[1E5:2E7:50],H=[5E4:3E7:100]" + S + M, "high enthalpy = 30000000 > 1e7 in H=[5E4:3E7:100]\n"},
        {"P=[1E5:2E7:50],H=[5E4:8E5:20000]" + S + M, "number of steps = 20000 > 10000 in H=[5E4:8E5:20000]\n"},
        {"P=[1E5:2E7:50]" + H + ",NSTEPSAT=4" + M, "Number of saturation property steps is invalid (nStepSat=4 in NSTEPSAT=4)\n"},
        {"P=[1E5:2E7:50]" + H + ",NSTEPSAT=10001" + M,
         "Number of saturation property steps is invalid (nStepSat=10001 in NSTEPSAT=10001)\n"},
        // Reversed or empty ranges are refused after every other check.
        {"P=[2E7:1E5:50]" + H + S + M, "low pressure = 2e+07 >= high pressure = 100000\n"},
        {"P=[1E5:1E5:50]" + H + ",NSTEPSAT=4" + M, "Number of saturation property steps is invalid (nStepSat=4 in NSTEPSAT=4)\n"},
        {"P=[1E5:2E7:50],H=[8E5:5E4:100]" + S + M, "low enthalpy = 800000 >= high enthalpy = 50000\n"},
        // A step count with a fraction is refused (it was truncated).
        {"P=[1E5:2E7:4.9]" + H + S + M, "the number of steps is not a whole number"},
        // Counts in exponent form are numbers like any other, and a value
        // that is not one is named (NAN was dropped as an unknown value and
        // the options called incomplete; 1E300 was reported as 1000000000).
        {"P=[1E5:2E7:1E300]" + H + S + M, "number of steps = 1e+300 > 10000 in P=[1E5:2E7:1E300]\n"},
        {"P=[1E5:2E7:50]" + H + ",NSTEPSAT=NAN" + M,
         "could not parse NSTEPSAT=NAN: the number of saturation points is not a finite decimal number"},
        {"P=[1E5:2E7:50]" + H + ",NSTEPSAT=1E9" + M,
         "Number of saturation property steps is invalid (nStepSat=1000000000 in NSTEPSAT=1E9)\n"},
    };
    for (const Case& c : cases) {
        MessageCapture capture;
        auto solver = create(c.options);
        EXPECT_FALSE(solver->hasTables()) << c.options;
        EXPECT_EQ(solver->nStepp, 0);
        const auto texts = capture.texts();
        if (!c.message) {
            EXPECT_TRUE(texts.empty()) << c.options << ": " << (texts.empty() ? "" : texts[0]);
            continue;
        }
        ASSERT_EQ(texts.size(), 1u) << c.options;
        EXPECT_NE(texts[0].find(c.message), std::string::npos) << texts[0];
        EXPECT_NE(texts[0].find("SplineInterpolationSolver::SplineInterpolationSolver"), std::string::npos);
    }
}

TEST(SplineSolverOptions, OnlyTheExactMediumWordsConstructAndFlagsAreRead) {
    MessageCapture capture;
    SplineInterpolationSolver prefixed("MYCREATESPLINE", "INTERPOLATION", "P=[1E5:2E7:4]", 1, nullptr);
    EXPECT_FALSE(prefixed.hasTables());
    EXPECT_TRUE(capture.texts().empty());  // not even the range check runs
    // The flags are read even when the options are incomplete.
    EXPECT_FALSE(create("NOSTATELIMITATION")->stateLimitation);
    SplineInterpolationSolver loaded("LOADSPLINE", "INTERPOLATION", "NOSTATELIMITATION", 1, nullptr);
    EXPECT_FALSE(loaded.stateLimitation);
    // A numeric-looking medium name is a number for the option parser: the
    // options are incomplete.
    auto numeric = create("P=[1E5:2E7:50],H=[5E4:8E5:100],NSTEPSAT=300,MEDIUMNAME=2017");
    EXPECT_TRUE(numeric->sourceMediumName.empty());
    auto sph = create("P=[1E5:2E7:50],SPH,MEDIUMNAME=\"2017\"");
    EXPECT_EQ(sph->sourceMediumName, "\"2017\"");
}

// A solver whose grid the test sets up by hand.
struct GridSolver {
    std::unique_ptr<SplineInterpolationSolver> s = create("");
    GridSolver(int P, int H, double pLow, double pHigh, double hLow, double hHigh) {
        s->nStepp = P;
        s->nSteph = H;
        s->pMin = pLow;
        s->pMax = pHigh;
        s->pKnotFirst = pLow;
        s->pKnotLast = pHigh;
        s->hKnotFirst = hLow;
        s->hKnotLast = hHigh;
        s->setupPressureCurve();
        s->setupEnthalpyCurve();
    }
};

TEST(SplineGrid, AxesFollowTheirInvariants) {
    GridSolver g(10, 11, 1e5, 2e7, 5e4, 8e5);
    const auto& kp = g.s->Knotsp;
    EXPECT_DOUBLE_EQ(kp.front(), 1e5);
    EXPECT_NEAR(kp.back(), 2e7, 1e-6);
    for (size_t i = 1; i + 1 < kp.size(); ++i)  // equal ratios: a logarithmic axis
        EXPECT_NEAR(kp[i] / kp[i - 1], kp[i + 1] / kp[i], 1e-12);
    EXPECT_DOUBLE_EQ(g.s->Knotsh[10], 8e5);
    EXPECT_DOUBLE_EQ(g.s->dh, 7.5e4);
    EXPECT_DOUBLE_EQ(SplineInterpolationSolver::pressureCurve(1.5), 1);
    for (double p : {1.0, 611.0, 1e5, 2.2e7})
        EXPECT_NEAR(SplineInterpolationSolver::inversePressureCurve(SplineInterpolationSolver::pressureCurve(p)), p,
                    1e-13 * p);
    double p3 = 0, h3 = 0;
    EXPECT_DOUBLE_EQ(g.s->getPressurefromIndex(3, &p3), kp[3]);
    EXPECT_DOUBLE_EQ(g.s->getEnthalpyfromIndex(3, &h3), g.s->Knotsh[3]);
}

TEST(SplineGrid, CellSearchesWithLimitationHintsAndTies) {
    GridSolver g(10, 11, 1e5, 2e7, 5e4, 8e5);
    SplineInterpolationSolver& s = *g.s;
    const auto& kp = s.Knotsp;
    const auto& kh = s.Knotsh;
    // Pressures of the outermost cells stay as they are (they used to be
    // drawn towards the second knot: the state of another pressure); one
    // below the first knot lands less than half a cell below it, in the
    // first cell, slope 1 at the knot.
    for (double p0 : {kp[0], 0.5 * (kp[0] + kp[1]), 0.0, -1e9}) {
        double p = p0;
        int i = -1;
        s.getPressureIndex(&p, &i);
        EXPECT_EQ(i, 0);
        if (p0 >= kp[0]) {
            EXPECT_EQ(p, p0);
        } else {
            EXPECT_LT(p, kp[0]);
            EXPECT_GT(p, kp[0] - 0.5 * (kp[1] - kp[0]));
        }
    }
    double pNear = kp[0] * (1 - 1e-9);
    int iNear = -1;
    s.getPressureIndex(&pNear, &iNear);
    EXPECT_NEAR((kp[0] - pNear) / (kp[0] * 1e-9), 1.0, 1e-5);
    struct Case {
        double p;
        int hint, expected;
    } ties[] = {
        // A knot belongs to the cell above it, whatever the remembered cell
        // (a hint that ended there made the state depend on the earlier call).
        {kp[4], -1, 4},
        {kp[4], 3, 4},
        {kp[4], 4, 4},   {0.5 * (kp[5] + kp[6]), 99, 5}, {0.5 * (kp[5] + kp[6]), -7, 5},
        {kp[9], -1, 8},  // the last knot, in the last cell
    };
    for (const Case& c : ties) {
        double p = c.p;
        int i = c.hint;
        s.getPressureIndex(&p, &i);
        EXPECT_EQ(i, c.expected) << c.p << " hint " << c.hint;
    }
    double h = 1e9;
    int j = -1;
    s.getEnthalpyIndex(&h, &j);
    EXPECT_EQ(j, 9);
    EXPECT_GT(h, kh[10]);
    EXPECT_LT(h, kh[10] + 0.5 * (kh[10] - kh[9]));
    for (double inside : {kh[0], 0.5 * (kh[0] + kh[1]), 0.5 * (kh[9] + kh[10]), kh[10]}) {
        double x = inside;
        int k = -1;
        s.getEnthalpyIndex(&x, &k);
        EXPECT_EQ(x, inside);
    }
    // Without the limitation huge, tiny and undefined enthalpies clamp to the end cells.
    s.stateLimitation = false;
    for (auto [value, expected] : {std::pair<double, int>{1e300, 9}, {HUGE_VAL, 9}, {-1e300, 0}, {std::nan(""), 0}}) {
        double x = value;
        int k = -1;
        s.getEnthalpyIndex(&x, &k);
        EXPECT_EQ(k, expected) << value;
    }
    double p = 0;
    int i = -1;
    s.getPressureIndex(&p, &i);
    EXPECT_EQ(p, 0);  // not moved: extrapolated from cell 0
    EXPECT_EQ(i, 0);
}

TEST(SplineGrid, CriticalPointIsPlacedOnKnots) {
    {
        GridSolver g(20, 30, 1e5, 2e7, 5e4, 8e5);
        SplineInterpolationSolver& s = *g.s;
        const double pc = 7.3e6;
        const double pCrit = s.adaptPressureCurveGrid(pc);
        EXPECT_DOUBLE_EQ(s.Knotsp[0], 1e5);
        EXPECT_EQ(pCrit, s.Knotsp[static_cast<size_t>(s.iPcrit) + 1]);
        EXPECT_GT(pCrit, pc);
        EXPECT_NEAR(pCrit / pc, std::pow(1.5, 1e-4 * s.pressureCurveStep), 1e-12);
        EXPECT_GE(s.pKnotLast, 2e7);  // stretched, never shrunk
        EXPECT_LT(s.Knotsp[static_cast<size_t>(s.iPcrit)], pc);
    }
    for (double pc : {2e7, 3e7}) {
        GridSolver g(20, 30, 1e5, 2e7, 5e4, 8e5);
        EXPECT_EQ(g.s->adaptPressureCurveGrid(pc), g.s->pKnotLast);
        EXPECT_EQ(g.s->iPcrit, 18);
    }
    {
        // A critical pressure in the first cell goes just below knot 1.
        GridSolver g(20, 30, 1e5, 2e7, 5e4, 8e5);
        const double pc = 1.2e5;
        g.s->adaptPressureCurveGrid(pc);
        EXPECT_GT(g.s->pressureCurveStep, 0);
        EXPECT_EQ(g.s->iPcrit, 0);
        EXPECT_GT(g.s->pCrit, pc);
    }
    {
        GridSolver g(20, 31, 1e5, 2e7, 5e4, 8e5);  // dh = 25000: 3e5 is knot 10
        g.s->adaptEnthalpyCurveGrid(3e5);
        EXPECT_EQ(g.s->hKnotFirst, 5e4);
        EXPECT_EQ(g.s->iHcrit, 10);
        EXPECT_DOUBLE_EQ(g.s->dh, 25000);
    }
    // A critical enthalpy between knots: a knot on it, the knot count kept,
    // and the inner knots still reaching the inner knots asked for (7.5e4
    // and 7.75e5), so that no state inside them is left to the limitation of
    // the outermost cells; the step grows by the least that does it.
    for (double hc : {3.1e5, 3.24e5, 2.01e5, 6.9e5}) {
        SCOPED_TRACE(hc);
        GridSolver g(20, 31, 1e5, 2e7, 5e4, 8e5);
        g.s->adaptEnthalpyCurveGrid(hc);
        const auto& k = g.s->Knotsh;
        EXPECT_NEAR(k[static_cast<size_t>(g.s->iHcrit)], hc, 1e-9 * hc);
        EXPECT_LE(k[1], 7.5e4 * (1 + 1e-12));
        EXPECT_GE(k[29], 7.75e5 * (1 - 1e-12));
        EXPECT_GE(g.s->dh, 25000);
        // One step less reaches one of the two inner knots no more.
        const double tighter = g.s->dh * (1 - 1e-6);
        EXPECT_TRUE(hc - (g.s->iHcrit - 1) * tighter > 7.5e4 || hc + (29 - g.s->iHcrit) * tighter < 7.75e5);
        EXPECT_DOUBLE_EQ(k[30], k[0] + 30 * g.s->dh);
    }
}

TEST(SplineSolverRecords, FreshRecordsCarryTheCriticalData) {
    TempDir dir;
    SplineFixture f = polynomialFixture();
    f.setCriticalKnot(4);
    f.write(dir.path() + "/t.spl");
    auto solver = loadSpline(dir.path() + "/t.spl");
    Record r = newRecord(*solver);
    const auto kp = f.pressureKnots();
    EXPECT_EQ(r->pc, kp[5]);
    EXPECT_EQ(solver->pc_xi(nullptr, r.get()), kp[5]);
    EXPECT_EQ(r->hc, f.bubbleEnthalpy.back());
    EXPECT_TRUE(relNear(r->Tc, f.stored[qT].f(kp[5], f.bubbleEnthalpy.back()), 1e-12));
    EXPECT_TRUE(relNear(r->dc, 1 / f.stored[qV].f(kp[5], f.bubbleEnthalpy.back()), 1e-12));
    EXPECT_EQ(r->sigmac, 0);
    EXPECT_EQ(r->M, f.molarMass);
    EXPECT_EQ(solver->pT_n(0, r.get()), kp[0]);
    EXPECT_EQ(solver->TT_n(0, r.get()), f.KnotsTSat[0]);
    solver->DestroyProperties(nullptr);

    auto empty = create("");
    Record e = newRecord(*empty);
    EXPECT_EQ(e->pc, 0);
    EXPECT_EQ(e->Tc, 0);
    EXPECT_EQ(e->M, 0);
    // No tables: every single-phase value is marked unavailable.
    empty->compute1PProperties_phxi(1e6, 3e5, nullptr, e.get());
    empty->compute1PProperties_pTxi(1e6, 300, nullptr, e.get());
    EXPECT_EQ(e->d, -1);
    EXPECT_EQ(e->cp, -1);
    EXPECT_EQ(e->w, -1);
    EXPECT_EQ(e->T, 300);
    Vedur::SplinePointValues v{};
    v.cp = 42;
    int ip = 0, ih = 0;
    empty->Values(1e6, 3e5, &v, &ip, &ih, true);
    EXPECT_EQ(v.T, -1);
    EXPECT_EQ(v.cp, 42);
    EXPECT_EQ(empty->Value(1e6, 3e5, 0, PRECONDITIONING_TEMPERATURE), -1e20);
}

TEST(SplineSolverRecords, InformationRecordReportsTheInnerRegion) {
    TempDir dir;
    SplineFixture f = polynomialFixture();
    f.write(dir.path() + "/t.spl");
    auto solver = loadSpline(dir.path() + "/t.spl");
    const Vedur::VLEFluidInfoStruct info = solver->getVLEFluidInfoStruct();
    const auto kp = f.pressureKnots(), kh = f.enthalpyKnots();
    char expected[512];
    std::snprintf(expected, sizeof expected,
                  "Actual region: p_min = %g, p_steps = %d, p_max = %g, h_min = %g, h_steps = %d, h_max = %g, "
                  "nStepsSat = %d. The two phase region fix for a temperature glide is not active.",
                  kp[1], f.P, kp[static_cast<size_t>(f.P) - 2], kh[1], f.H, kh[static_cast<size_t>(f.H) - 2], f.N);
    EXPECT_STREQ(info.EquationOfState.PrecisionComment, expected);
    EXPECT_STREQ(info.ModelName, "Vedur Bicubic Spline Interpolation Model v1.0.6");
    EXPECT_STREQ(info.ShortName, "LOADSPLINE");
    EXPECT_STREQ(info.Description, "Interpolation based method");
    EXPECT_STREQ(info.EquationOfState.ModelName, "Bicubic spline interpolation of each property");
    EXPECT_EQ(info.MolarMass, f.molarMass);
    EXPECT_EQ(info.TripleTemperature, -1);
    // An empty solver has no region to report.
    EXPECT_STREQ(create("")->getVLEFluidInfoStruct().EquationOfState.PrecisionComment, "");
}

TEST(SplineSolverRegistry, LoadSplineNamesAFileInTheDataPath) {
    TempDir dir;
    Gb_initialize();
    const auto previous = Gb_getDataPathCandidates();
    Gb_setDataPathCandidates({dir.path()});
    polynomialFixture().write(dir.path() + "/table.spl");
    polynomialFixture().write(dir.path() + "/TABLE2.SPL");
    {
        MessageCapture capture;
        // Quoted: the case survives the registry; unquoted: upper case.
        for (const char* name : {"INTERPOLATION.LOADSPLINE(FILENAME=\"table.spl\")",
                                 "INTERPOLATION.LOADSPLINE(FILENAME=table2.spl,NOSTATELIMITATION)"}) {
            void* object = Vedur_VLEFluid_createExternalObject(name, 0, nullptr, 1, nullptr);
            ASSERT_NE(object, nullptr) << name;
            auto* r = static_cast<Vedur::RefrigerantProperties*>(object);
            auto* solver = dynamic_cast<SplineInterpolationSolver*>(r->solver());
            ASSERT_NE(solver, nullptr);
            EXPECT_TRUE(solver->hasTables());
            EXPECT_TRUE(relNear(Vedur_VLEFluidObjectFunctions_temperature_phxi(2e6, 4.45e5, nullptr, object),
                                polynomialFixture().stored[qT].f(2e6, 4.45e5), 1e-10));
            Vedur_VLEFluid_destroyExternalObject(object);
        }
        EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
        // A missing file is reported by the test; options that do not begin
        // with FILENAME= are not this class's and give no message of it.
        EXPECT_EQ(Vedur_VLEFluid_createExternalObject("INTERPOLATION.LOADSPLINE(FILENAME=\"missing.spl\")", 0,
                                                      nullptr, 1, nullptr),
                  nullptr);
        // (A bare name: every data folder tried is listed.)
        EXPECT_EQ(capture.count("File missing.spl is in none of the data folders (folders tried: " +
                                Gb_dataPathsTried() + ")"),
                  1);
        capture.clear();
        EXPECT_EQ(Vedur_VLEFluid_createExternalObject("INTERPOLATION.LOADSPLINE(NOSTATELIMITATION,FILENAME=\"table.spl\")",
                                                      0, nullptr, 1, nullptr),
                  nullptr);
        EXPECT_EQ(capture.count("Check if the data path"), 0);
        // A path with a folder is used as it is.
        const std::string withFolder = "INTERPOLATION.LOADSPLINE(FILENAME=\"" + dir.path() + "/table.spl\")";
        void* object = Vedur_VLEFluid_createExternalObject(withFolder.c_str(), 0, nullptr, 1, nullptr);
        EXPECT_NE(object, nullptr);
        Vedur_VLEFluid_destroyExternalObject(object);
    }
    Gb_setDataPathCandidates(previous);
}

}  // namespace

}  // namespace test_spline_solver
