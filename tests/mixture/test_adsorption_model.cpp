// Water on solid sorbents: the characteristic curves, the two water
// correlations, the sorbent name lists, and the adsorption model through the
// registry and the exported VLE functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "framework/RefrigerantProperties.h"
#include "framework/SolverClassTable.h"
#include "framework/SolverMap.h"
#include "helmholtz/HelmholtzEquationOfStateVLE.h"
#include "mixture/AdsorptionModel.h"
#include "mixture/SorbentData.h"
#include "support/MessageCapture.h"
#include "zelmo/lists.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace test_adsorption_model {

using namespace Vedur;
using zelmo_test::MessageCapture;

namespace {

// Relative deviation with b as the reference: b must not be zero, and its sign does not matter. A
// NaN in either argument gives NaN, which fails every EXPECT_LT it is passed to.
double rel(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

// ---------------------------------------------------------------- independent references

// W at the smallest and at the largest potential of each sorbent, evaluated
// from the published curve formulas by tools/sorbent_check_values.py (an
// implementation separate from the library's).
struct CurveEnds {
    // Volume of adsorbed water per kg of sorbent, in m3/kg: times a liquid density it gives the
    // loading in kg/kg. The curves fall with the potential, so atAmin is the larger of the two;
    // for sorbent 0 it is about 79 times atAmax.
    double atAmin, atAmax;
};
// The rows follow the sorbent index used by sorbent_Amin, sorbent_Amax and sorbentNames. A sorbent
// added to the library needs its row at the same position, because a missing row would be
// zero-filled and rel() would then divide by zero.
const CurveEnds kCurveEnds[kNumberOfSorbents] = {
    {9.534172464706388e-04, 1.207796245360878e-05}, {3.527434732889015e-04, 4.786650359439105e-06},
    {3.510348370613500e-04, 9.403891659151573e-06}, {2.945109291854168e-04, 2.822162075465469e-05},
    {4.076820169172344e-04, 1.170116667949606e-05}, {2.798993298289285e-04, 5.274954292218584e-06},
    {3.005596074247190e-04, 6.425833278550933e-06}, {4.079017350946854e-04, 2.618021069791787e-05},
    {3.983078409377688e-04, 1.188781619575884e-05}, {5.693722524651004e-04, 1.739865845865231e-05},
    {5.107962495617349e-04, 5.549340964818405e-06}, {4.907146692253059e-04, 1.080363890241107e-05},
    {3.834126825541652e-04, 1.832550670982092e-05}, {2.990697991042077e-04, 3.351136525545643e-05},
    {2.871049010811529e-04, 2.069411362410992e-05}, {2.169351189771426e-04, 1.508227111345438e-05},
    {1.358263034430402e-04, 2.258066734810224e-06}, {1.905207077427076e-04, 2.578785624977919e-05},
};

// Specific gas constant of water 8.314472/0.018015268 J/(kg K).
constexpr double kRw = 461.5236365065454;

// Saturated water from the equation of state itself (not from the table
// the model interpolates in).
struct WaterReference {
    // The pressure and the liquid values are taken from the bubble point and hVapour from the dew
    // point, in Pa, kg/m3 and J/kg.
    double p, dLiquid, hLiquid, hVapour;
};
WaterReference waterAt(double T) {
    // Built on the first call and reused by every later one, in whichever test that happens. The
    // threads of the thread test never come here, so the one object is not used concurrently.
    static std::unique_ptr<Helmholtz::HelmholtzEquationOfStateVLE> eos(
        new Helmholtz::HelmholtzEquationOfStateVLE("WATER", "", false, 300, nullptr));
    StatePointData bubble, dew;
    // Both densities are filled in before the saturation call, which gets the two records by
    // pointer; pressure and enthalpies are read from them afterwards.
    bubble.d = eos->BubbleDensity(T);
    dew.d = eos->DewDensity(T);
    // EXPECT and not ASSERT, because ASSERT needs a function returning void. A failed solve is
    // recorded with its temperature, and the values found are still returned.
    EXPECT_TRUE(eos->CalculateSaturationProperties(T, &bubble, &dew)) << T;
    return {bubble.p, bubble.d, bubble.h, dew.h};
}

double curveW(int sorbent, double A) {
    double W;
    // The null pointer leaves out the slope, which only the derivative and floor tests ask for.
    sorbentCharacteristicCurve(sorbent, A, &W, nullptr);
    return W;
}

// Loading at (p, T) from the equation of state and the curve.
double referenceLoading(int sorbent, double p, double T) {
    const WaterReference w = waterAt(T);
    // The potential A = R T ln(ps/p) picks W from the curve, and W times the liquid density is X,
    // kg of water per kg of dry sorbent.
    const double X = curveW(sorbent, kRw * T * std::log(w.p / p)) * w.dLiquid;
    // Converts kg per kg of sorbent into the mass fraction of water in the loaded sorbent. Sorbent
    // 3 at its smallest potential with a density of 1000 kg/m3 has X = 0.2945, so the result is
    // 0.2945 / 1.2945 = 0.2275.
    return X / (1 + X);
}

std::string mediumOf(int sorbent) { return std::string("VEDUR.WATER|VEDUR.") + sorbentNames[sorbent]; }

// Objects of adsorption media; the registry is emptied afterwards.
class Adsorption : public ::testing::Test {
protected:
    // Runs after each test, also when an ASSERT ended it early. The objects go before the solver
    // map, so none of them is left holding a solver pointer when the map is emptied; pointers
    // obtained from model() are dead after this.
    ~Adsorption() override {
        for (void* o : objects_) Vedur_VLEFluid_destroyExternalObject(o);
        freeSolverMap();
    }
    // Creates a two-component medium with one independent mass fraction, that of water. The
    // fixture owns the result, so a test must not destroy it. A failed creation returns null and
    // is not recorded.
    void* object(int sorbent, double xi = 0.1) {
        const double x[1] = {xi};
        void* o = Vedur_VLEFluid_createExternalObject(mediumOf(sorbent).c_str(), 0, x, 2, "adsorption test");
        if (o) objects_.push_back(o);
        return o;
    }
    AdsorptionModel* model(void* o) {
        // The void pointer has to go back to RefrigerantProperties first, the type it stands for,
        // before solver() can be asked. A null object, or a solver of another class, gives null,
        // which the tests catch with ASSERT_NE.
        return o ? dynamic_cast<AdsorptionModel*>(static_cast<RefrigerantProperties*>(o)->solver()) : nullptr;
    }
    // Each call builds another object, which lives until the end of the test; calling it twice
    // with one index gives two objects, not the same one again.
    AdsorptionModel* model(int sorbent) { return model(object(sorbent)); }
    // Everything the destructor has to release. A test that calls the create function directly
    // must add its object here or destroy it itself.
    std::vector<void*> objects_;
};

}  // namespace

// ---------------------------------------------------------------- curves

TEST(SorbentCurves, ValuesAtBothEndsOfEveryCurveMatchTheIndependentEvaluation) {
    for (int i = 0; i < kNumberOfSorbents; ++i) {
        // The reference numbers carry 16 digits, so 1e-12 leaves room for rounding in a different
        // order of evaluation but not for a changed coefficient.
        EXPECT_LT(rel(curveW(i, sorbent_Amin[i]), kCurveEnds[i].atAmin), 1e-12) << i;
        EXPECT_LT(rel(curveW(i, sorbent_Amax[i]), kCurveEnds[i].atAmax), 1e-12) << i;
    }
}

TEST(SorbentCurves, SlopeIsTheDerivativeOfWEverywhereInTheRange) {
    for (int i = 0; i < kNumberOfSorbents; ++i) {
        const double lo = sorbent_Amin[i], hi = sorbent_Amax[i];
        for (int k = 0; k <= 40; ++k) {
            // 41 potentials with both ends included: k = 0 gives lo and k = 40 gives hi.
            const double A = lo + (hi - lo) * k / 40.0;
            const double h = 0.5;  // J/kg
            double W, S;
            sorbentCharacteristicCurve(i, A, &W, &S);
            // Central difference over 1 J/kg. At the two ends of the range one of its points lies
            // 0.5 J/kg outside, so the curve has to continue smoothly a little beyond its limits.
            const double fd = (curveW(i, A + h) - curveW(i, A - h)) / (2 * h);
            // The absolute part counts only where the slope is nearly zero. W is of order 1e-4, so
            // its rounding is about 1e-20 and stays well below 1e-17.
            EXPECT_NEAR(S, fd, 1e-6 * std::fabs(fd) + 1e-17) << "curve " << i << " A " << A;
        }
    }
}

TEST(SorbentCurves, EveryCurveIsPositiveAndFallsOverItsRange) {
    for (int i = 0; i < kNumberOfSorbents; ++i) {
        // The start value is the curve at the lower end, which is why the steps below begin at k =
        // 1.
        double previous = curveW(i, sorbent_Amin[i]);
        for (int k = 1; k <= 2000; ++k) {
            const double A = sorbent_Amin[i] + (sorbent_Amax[i] - sorbent_Amin[i]) * k / 2000.0;
            const double W = curveW(i, A);
            EXPECT_GT(W, 0) << i;
            // Curve 7 rises by 3.3e-6 (relative) from 14 to 14.86 kJ/kg, then falls.
            const double rise = i == 7 && A < 15000 ? 5e-6 : 1e-12;
            // The allowance applies from one grid point to the next: 1e-12 absorbs rounding, and
            // curve 7 gets 5e-6 only below 15 kJ/kg, where its small rise lies.
            EXPECT_LE(W, previous * (1 + rise)) << "curve " << i << " A " << A;
            previous = W;
        }
    }
}

TEST(SorbentCurves, FloorsAndUnknownIndexes) {
    // Curve 0 at A = 0 is the rational at y = 1, not its leading coefficient.
    EXPECT_LT(rel(curveW(0, 0), 0.0012558450687119446), 1e-12);
    // Pairs of a zero and a negative potential on the same curve with one expected W: these four
    // curves are held at a constant value for A <= 0.
    struct Case {
        int curve;
        double A, W;
    };
    for (const Case& c : {Case{13, 0, 3.083531e-4}, Case{13, -5000, 3.083531e-4}, Case{14, 0, 3.393156e-4},
                          Case{14, -1e6, 3.393156e-4}, Case{5, 0, 2.8006152391557375e-4},
                          Case{5, -100, 2.8006152391557375e-4}, Case{16, 0, 0.10359446125198588},
                          Case{16, -1, 0.10359446125198588}}) {
        double W, S;
        sorbentCharacteristicCurve(c.curve, c.A, &W, &S);
        EXPECT_LT(rel(W, c.W), 1e-12) << c.curve << " at " << c.A;
        // Exactly zero, because a constant stretch has no slope. Returning the slope of the
        // formula here would contradict the W that was returned.
        EXPECT_EQ(S, 0) << c.curve << " at " << c.A;
    }
    for (int index : {-1, kNumberOfSorbents, 1000}) {
        // Both start at 0, so the -1 checked below must have been written by the call. The indexes
        // cover one below the first, one past the last and one far outside.
        double W = 0, S = 0;
        sorbentCharacteristicCurve(index, 1e5, &W, &S);
        EXPECT_EQ(W, -1);
        EXPECT_EQ(S, -1);
    }
    // The lookup is case-sensitive and returns the position in the name list; an unknown name and
    // a null pointer both give -1.
    EXPECT_EQ(sorbentIndex("ZEOLITH13X"), 3);
    EXPECT_EQ(sorbentIndex("zeolith13x"), -1);
    EXPECT_EQ(sorbentIndex(nullptr), -1);
}

// The curve check of an extrapolation: every curve holds within its range,
// none at a potential below 0, and beyond its range only while positive and
// falling (checked on a fine grid of its own here).
TEST(SorbentCurveExtrapolation, HoldsExactlyWhereTheCurveStaysPositiveAndFalling) {
    for (int s = 0; s < kNumberOfSorbents; ++s) {
        const double Amin = sorbent_Amin[s], Amax = sorbent_Amax[s];
        // Both limits belong to the range, so the check is inclusive there. NaN compares false
        // with everything and has to be refused explicitly or by the way the comparison is
        // written.
        EXPECT_TRUE(sorbentCurveHolds(s, Amin));
        EXPECT_TRUE(sorbentCurveHolds(s, Amax));
        EXPECT_FALSE(sorbentCurveHolds(s, -1));
        EXPECT_FALSE(sorbentCurveHolds(s, std::nan("")));
        auto W = [s](double A) {
            double w;
            sorbentCharacteristicCurve(s, A, &w, nullptr);
            return w;
        };
        // The reference: 4000 steps from the end to A.
        auto holds = [&](double A) {
            // The walk starts at the nearer limit and goes outwards: downwards from Amin for a
            // smaller A, otherwise upwards from Amax.
            const double end = A < Amin ? Amin : Amax;
            double last = W(end);
            for (int k = 1; k <= 4000; ++k) {
                const double w = W(end + (A - end) * k / 4000.0);
                // Written as !(w > 0) so that a NaN also ends the walk. Walking down from Amin W
                // may not drop, and walking up from Amax it may not rise; equal neighbours pass,
                // so a flat stretch counts as holding.
                if (!(w > 0) || (A < Amin ? w < last : w > last)) return false;
                last = w;
            }
            return true;
        };
        // Points on both sides of the range, from just outside it to far away, so that curves
        // which hold nearby but turn or change sign further out are covered as well.
        for (double A : {0.0, 0.3 * Amin, 0.99 * Amin, 1.01 * Amax, 2 * Amax, 10 * Amax})
            EXPECT_EQ(sorbentCurveHolds(s, A), holds(A)) << sorbentNames[s] << " at " << A;
    }
}

TEST(WaterCorrelations, PublishedValuesAndExpansionByDifferences) {
    EXPECT_NEAR(p_S_Grigull(373.15), 101327.1, 0.1);
    double rho = 0, beta = 0;
    // The expansion coefficient comes back twice, as the return value and through the last
    // pointer, and both must be the same number. The later calls pass null to leave it out.
    const double returned = rhobeta_liq_Grigull(300, &rho, &beta);
    EXPECT_NEAR(rho, 996.435, 1e-3);
    EXPECT_EQ(returned, beta);
    for (double T : {275.0, 300.0, 350.0, 420.0, 500.0}) {
        double r0, rp, rm, b;
        rhobeta_liq_Grigull(T, &r0, &b);
        rhobeta_liq_Grigull(T + 1e-3, &rp, nullptr);
        rhobeta_liq_Grigull(T - 1e-3, &rm, nullptr);
        // Expansion coefficient as -(1/rho) d(rho)/dT from densities 1e-3 K to either side, hence
        // the division by 2e-3. The minus sign makes it positive where water gets lighter on
        // heating.
        const double fd = -(rp - rm) / 2e-3 / r0;
        EXPECT_NEAR(b, fd, 1e-7 * std::fabs(fd) + 1e-10) << T;
    }
    // Both stay close to saturated water from the equation of state.
    for (double T : {300.0, 400.0, 500.0}) {
        // Half a percent is the agreement asked of the two correlations against the equation of
        // state, far looser than the checks of the formulas themselves.
        EXPECT_LT(rel(p_S_Grigull(T), waterAt(T).p), 5e-3) << T;
        double r;
        rhobeta_liq_Grigull(T, &r, nullptr);
        EXPECT_LT(rel(r, waterAt(T).dLiquid), 5e-3) << T;
    }
}

// ---------------------------------------------------------------- name lists and registry

TEST(SorbentNames, ListsHoldTheWaterAmmoniaPairThenEverySorbentInOrder) {
    char** names = nullptr;
    char** display = nullptr;
    int count = 0;
    // The call allocates both lists and sets the count. They go back through the matching free
    // function at the end, which takes the same three variables.
    Vedur_getAllAdsorptionAndAbsorptionNames(&names, &display, &count);
    // One water and ammonia pair plus 18 sorbents.
    ASSERT_EQ(count, 19);
    EXPECT_STREQ(names[0], "VEDUR.WATER|VEDUR.AMMONIA");
    EXPECT_STREQ(names[1], "VEDUR.WATER|VEDUR.SELECTIVEWATERSORBENT1L");
    EXPECT_STREQ(display[1], "Water & Selective Water Sorbent 1L");
    EXPECT_STREQ(names[14], "VEDUR.WATER|VEDUR.ZEOLITH13XRASTOK");
    EXPECT_STREQ(display[14], "Water & Zeolith 13X (Rastok)");
    EXPECT_STREQ(names[18], "VEDUR.WATER|VEDUR.UOPDDZ70");
    EXPECT_STREQ(display[18], "Water & UOP DDZ-70");
    for (int i = 0; i < kNumberOfSorbents; ++i) {
        // The pair in entry 0 shifts everything by one: sorbent 13 stands in entry 14 and the last
        // sorbent, 17, in entry 18.
        EXPECT_EQ(std::string(names[i + 1]), mediumOf(i));
        EXPECT_EQ(std::string(display[i + 1]), std::string("Water & ") + cleanSorbentNames[i]);
    }
    Vedur_getAllAdsorptionAndAbsorptionNames_freeMemory(&names, &display, &count);
}

TEST(AdsorptionRegistry, TestAcceptsWaterOnAKnownSorbentOnly) {
    // Fixes the position as well as the name: the adsorption model has to be the first entry of
    // the table.
    EXPECT_STREQ(builtInSolverClassTable().front().name, "AdsorptionModel");
    struct Case {
        // library and medium run in parallel, one entry per component, and n is passed separately
        // as the component count.
        std::vector<std::string> library, medium;
        int n;
        bool accepted;
    };
    // Besides two accepted media the rows break one condition each: an unknown sorbent, a second
    // component that is no sorbent, a first one that is not water, the two swapped, another
    // library in either place, a third component and a missing one.
    const Case cases[] = {
        {{"VEDUR", "VEDUR"}, {"WATER", "ZEOLITH13X"}, 2, true},
        {{"VEDUR", "VEDUR"}, {"WATER", "UOPDDZ70"}, 2, true},
        {{"VEDUR", "VEDUR"}, {"WATER", "ZEOLITH14X"}, 2, false},
        {{"VEDUR", "VEDUR"}, {"WATER", "AMMONIA"}, 2, false},
        {{"VEDUR", "VEDUR"}, {"AMMONIA", "ZEOLITH13X"}, 2, false},
        {{"VEDUR", "VEDUR"}, {"ZEOLITH13X", "WATER"}, 2, false},
        {{"VOVODEZO", "VEDUR"}, {"WATER", "ZEOLITH13X"}, 2, false},
        {{"VEDUR", "REFPROP"}, {"WATER", "ZEOLITH13X"}, 2, false},
        {{"VEDUR", "VEDUR", "VEDUR"}, {"WATER", "ZEOLITH13X", "WATER"}, 3, false},
        {{"VEDUR"}, {"WATER"}, 1, false},
    };
    for (const Case& c : cases) {
        // Working copies made anew for each row, so that nothing the call might do to its
        // arguments can reach the table or the next row.
        std::vector<std::string> library = c.library, medium = c.medium, options(c.library.size());
        std::vector<double> xi(c.library.size(), 0.5);
        // -7 is a value the call would not produce, so an output left alone can be told from one
        // that was written.
        int n = c.n, ncOut = -7, flag = -7;
        EXPECT_EQ(AdsorptionModel::ThisSolverMightBeApplicable(library, medium, options, n, ncOut, xi, flag, nullptr),
                  c.accepted)
            << medium[0] << "|" << medium.back();
        // A refusal must leave the component count as it was; only acceptance sets it to 2.
        EXPECT_EQ(ncOut, c.accepted ? 2 : -7);
        EXPECT_EQ(flag, -7);  // never touched
    }
}

TEST_F(Adsorption, EveryMediumIsBuiltAndReportsTheCriticalPointOfWater) {
    const double xi[1] = {0.1};
    for (int i = 0; i < kNumberOfSorbents; ++i) {
        void* o = object(i);
        ASSERT_NE(model(o), nullptr) << i;
        // The sorbent index found from the medium name must be the position in the list, since
        // curves and limits are looked up by it.
        EXPECT_EQ(model(o)->sorbent, i);
        EXPECT_EQ(Vedur_VLEFluid_isValidAdsorptionMedium(o), 1);
        // The critical data are asked for by medium name and by object, two separate entries to
        // the library. The comparison is exact because the values are constants of water that do
        // not depend on the loading.
        EXPECT_EQ(Vedur_VLEFluidFunctions_criticalTemperature_xi(xi, mediumOf(i).c_str(), 2), 647.096);
        EXPECT_EQ(Vedur_VLEFluidFunctions_criticalPressure_xi(xi, mediumOf(i).c_str(), 2), 22064000.0);
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(xi, o), 647.096);
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_criticalPressure_xi(xi, o), 22064000.0);
    }
    // Other media are no adsorption media.
    void* water = Vedur_VLEFluid_createExternalObject("VEDUR.WATER", 0, nullptr, 1, "pure");
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(Vedur_VLEFluid_isValidAdsorptionMedium(water), 0);
    Vedur_VLEFluid_destroyExternalObject(water);
    // A medium name with an unknown sorbent makes no object.
    MessageCapture capture;
    EXPECT_EQ(Vedur_VLEFluid_createExternalObject("VEDUR.WATER|VEDUR.SILICA", 0, xi, 2, "none"), nullptr);
}

TEST_F(Adsorption, ConstructionFillsTheComponentArraysAndBoundLines) {
    AdsorptionModel* m = model(3);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->T_low, 263.16);
    EXPECT_EQ(m->T_high, 647.3);
    // The molar mass of water gets a tolerance, while the value for the sorbent side is compared
    // exactly.
    EXPECT_NEAR(m->molarMasses[0], 0.018015268, 1e-9);
    EXPECT_EQ(m->molarMasses[1], 0.06008);
    EXPECT_EQ(m->componentPressures[0], m->p_Amax_Thigh - 0.001);
    EXPECT_EQ(m->componentPressures[1], m->p_Amax_Thigh - 0.001);
    // EXPECT_DOUBLE_EQ allows a few units in the last place, enough for a value such as -1.001
    // that may come from a subtraction.
    EXPECT_DOUBLE_EQ(m->componentTemperatures[0], -1.001);
    EXPECT_DOUBLE_EQ(m->componentTemperatures[1], -1.001);
    EXPECT_EQ(m->pT[0], m->p_min);
    EXPECT_EQ(m->TT[1], 263.16);
    // Bound-line pressures from the equation of state's vapour pressure.
    for (double T : {300.0, 450.0, 600.0}) {
        const double ps = waterAt(T).p;
        // The potential formula solved for the pressure: p = ps / exp(A / (R T)). With A = 100
        // kJ/kg at 300 K the exponent is 0.722 and p is about 0.49 ps. The 1e-5 covers the
        // difference between the model's table and the equation of state.
        EXPECT_LT(rel(m->p_Aminline_T(T, nullptr), ps / std::exp(sorbent_Amin[3] / (kRw * T))), 1e-5) << T;
        EXPECT_LT(rel(m->p_Amaxline_T(T, nullptr), ps / std::exp(sorbent_Amax[3] / (kRw * T))), 1e-5) << T;
    }
    // A larger potential means a lower pressure at the same temperature, so the lowest pressure
    // lies on the Amax line at T_low and the highest on the Amin line at T_high.
    EXPECT_EQ(m->p_min, std::min(m->p_Amax_Tlow, m->p_Amin_Tlow));
    EXPECT_EQ(m->p_max, std::max(m->p_Amax_Thigh, m->p_Amin_Thigh));
}

// ---------------------------------------------------------------- equilibrium

TEST_F(Adsorption, EquilibriumPressureAndTemperatureAreInverseAndMatchTheEquationOfState) {
    for (int sorbent : {0, 3, 5, 7, 13, 16, 17}) {
        AdsorptionModel* m = model(sorbent);
        ASSERT_NE(m, nullptr) << sorbent;
        for (double T : {275.0, 300.0, 350.0, 420.0, 500.0, 580.0}) {
            // The smallest potential belongs to the largest loading, so a is the upper and b the
            // lower limit of the loading at this temperature.
            const double a = m->xi_Aminline_T(T, nullptr), b = m->xi_Amaxline_T(T, nullptr);
            for (double f : {0.02, 0.3, 0.7, 0.98}) {
                // Places the loading at a fraction f of the way from the lower to the upper limit:
                // with b = 0.02, a = 0.2 and f = 0.3 it is 0.074. The fractions 0.02 and 0.98
                // probe close to both lines.
                const double xi = b + f * (a - b);
                const double p = m->p_Txi(T, xi, nullptr);
                // Stops here on -1, because the reference below takes the logarithm of ps/p and
                // would only give NaN.
                ASSERT_GT(p, 0) << sorbent << " " << T << " " << xi;
                // Three different tolerances: 1e-6 against the equation of state, since the model
                // interpolates its water data, 1e-9 for the model against itself at the same T,
                // and 1e-6 K for the temperature, which has to be searched for.
                EXPECT_NEAR(referenceLoading(sorbent, p, T), xi, 1e-6 * xi) << sorbent << " " << T;
                EXPECT_NEAR(m->xi_pT(p, T, nullptr), xi, 1e-9 * xi) << sorbent << " " << T;
                EXPECT_NEAR(m->T_pxi(p, xi, nullptr), T, 1e-6) << sorbent << " " << T << " " << xi;
            }
            // Loadings beyond the bound lines have no pressure.
            EXPECT_EQ(m->p_Txi(T, a * 1.001, nullptr), -1);
            EXPECT_EQ(m->p_Txi(T, b * 0.999, nullptr), -1);
        }
    }
}

TEST_F(Adsorption, SaturationThroughObjectsInShuffledOrderAndOnFreshObjects) {
    struct Point {
        int sorbent;
        double T, xi, p;
    };
    std::vector<Point> points;
    for (int sorbent : {1, 9, 14}) {
        AdsorptionModel* m = model(sorbent);
        ASSERT_NE(m, nullptr);
        // Ten temperatures from 280 to 613 K; with three loadings and three sorbents this makes 90
        // points.
        for (double T = 280; T < 620; T += 37) {
            const double a = m->xi_Aminline_T(T, nullptr), b = m->xi_Amaxline_T(T, nullptr);
            for (double f : {0.1, 0.5, 0.9}) {
                const double xi = b + f * (a - b);
                points.push_back({sorbent, T, xi, m->p_Txi(T, xi, nullptr)});
            }
        }
    }
    std::mt19937 rng(61);
    // Mixing sorbents, temperatures and loadings makes neighbouring calls on one object differ
    // strongly, so a value left over from the call before would show as a wrong result. The fixed
    // seed keeps the random sequence the same in every run.
    std::shuffle(points.begin(), points.end(), rng);
    // Indexed by sorbent, with only the slots of the three sorbents in use. The objects are
    // created when first needed and are owned by the fixture, not by this array.
    void* shared[kNumberOfSorbents] = {};
    for (int pass = 0; pass < 2; ++pass)
        for (const Point& pt : points) {
            void*& o = shared[pt.sorbent];
            if (!o) o = object(pt.sorbent);
            void* target = pass == 0 ? o : object(pt.sorbent);  // one shared object, then fresh objects
            const double xi[1] = {pt.xi};
            double v[10];
            // Of the ten outputs the checks use v[1] and v[6] as enthalpies of the adsorbed water
            // and the vapour, v[2] and v[7] as pressures, and v[4] and v[9] as temperatures.
            Vedur_VLEFluid_saturationProperties_pxi(pt.p, xi, target, v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6,
                                                    v + 7, v + 8, v + 9);
            // The temperature is searched for, so it carries a tolerance. Both phases have the
            // same one, and the pressure that was given comes back unchanged.
            EXPECT_NEAR(v[4], pt.T, 1e-6) << pt.sorbent << " " << pt.xi;
            EXPECT_EQ(v[9], v[4]);
            EXPECT_EQ(v[2], pt.p);
            // Adsorbed water h' - A, vapour h'': their difference is the
            // enthalpy of vaporization plus A (equation of state values; the
            // reference of h does not enter).
            const WaterReference w = waterAt(pt.T);
            const double A = kRw * pt.T * std::log(w.p / pt.p);
            EXPECT_NEAR(v[6] - v[1], w.hVapour - w.hLiquid + A, 1e-5 * (w.hVapour - w.hLiquid + A))
                << pt.sorbent << " " << pt.T;
            if (pass == 0) {
                double hl, hv;
                // Asks the model for the enthalpies of plain saturated water at T; the null
                // pointers mark outputs that are not wanted.
                model(target)->state(pt.T, nullptr, &hl, nullptr, nullptr, &hv, nullptr, nullptr, nullptr);
                // (T is found to 1e-6 K: a few 0.01 J/kg.)
                EXPECT_NEAR(v[6], hv, 0.1);
                // Adsorbed water lies below saturated liquid by the potential A, which is what
                // makes its heat of desorption larger than the heat of vaporization.
                EXPECT_NEAR(v[1], hl - A, 0.1);
            }
            // Same outputs with temperature and pressure in exchanged roles: now T comes back
            // exactly and the pressure is the computed value.
            Vedur_VLEFluid_saturationProperties_Txi(pt.T, xi, target, v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6,
                                                    v + 7, v + 8, v + 9);
            EXPECT_NEAR(v[2], pt.p, 1e-8 * pt.p);
            EXPECT_EQ(v[7], v[2]);
            EXPECT_EQ(v[4], pt.T);
            // The loading starts at -5, a value no mass fraction can have, so the comparison below
            // proves that the call has written it.
            double xv[1] = {-5}, xl[1], s[12];
            Vedur_VLEFluid_saturationProperties_pT(pt.p, pt.T, target, s, s + 1, s + 2, s + 3, s + 4, xv, s + 5,
                                                   s + 6, s + 7, s + 8, s + 9, xl);
            // Closes the circle: the pressure computed from T and the loading must lead back to
            // that loading.
            EXPECT_NEAR(xv[0], pt.xi, 1e-9 * pt.xi);
            EXPECT_EQ(s[2], pt.p);
            EXPECT_EQ(s[4], pt.T);
        }
}

TEST_F(Adsorption, SaturationOutsideTheValidRegionIsRefusedWithItsReason) {
    void* o = object(3);
    AdsorptionModel* m = model(o);
    ASSERT_NE(m, nullptr);
    const double T = 400;
    // Halfway between the two lines at 400 K, so this loading and its pressure form a state the
    // model accepts; each refused case then spoils one of the two values.
    const double good = 0.5 * (m->xi_Aminline_T(T, nullptr) + m->xi_Amaxline_T(T, nullptr));
    const double pGood = m->p_Txi(T, good, nullptr);
    struct Case {
        double p, xi;
        const char* reason;  // a part of the refusal's words
    };
    const double nan = std::nan("");
    MessageCapture capture;
    const char* const notReached = "its loadings lie strictly between";
    // Loadings above and below the lines, pressures outside p_min to p_max, and impossible numbers
    // are told apart by the words of the message, not just by the -1.
    for (const Case& c : {Case{pGood, 0.9, notReached}, Case{pGood, 1e-5, notReached},
                          Case{m->p_max * 2, good, "its states lie between"},
                          Case{m->p_min / 2, good, "its states lie between"}, Case{-1e5, good, "is not possible"},
                          Case{nan, good, "is not possible"}, Case{pGood, nan, "is not possible"}}) {
        const double xi[1] = {c.xi};
        double v[10];
        // Cleared for each case, so the count of one below refers to this call alone.
        capture.clear();
        Vedur_VLEFluid_saturationProperties_pxi(c.p, xi, o, v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6, v + 7,
                                                v + 8, v + 9);
        // Refused: -1 in every output (the pressure given too), one error
        // that says why.
        for (double x : v) EXPECT_EQ(x, -1) << c.p << " " << c.xi;
        ASSERT_EQ(capture.texts().size(), 1u) << c.p << " " << c.xi;
        // rfind with start position 0 can only match at the very beginning, so this tests for the
        // prefix.
        EXPECT_EQ(capture.texts()[0].rfind("Vedur-Error", 0), 0u) << capture.texts()[0];
        EXPECT_TRUE(capture.contains(c.reason)) << capture.texts()[0];
        EXPECT_EQ(m->T_pxi(c.p, c.xi, nullptr), -1);
    }
    // The saturation pressure at T of an unreachable loading, or outside
    // 263.16 to 647.3 K, is -1.
    struct TCase {
        double T, xi;
    };
    // 263.0 K and 650.0 K lie just outside the two temperature limits; the loading is a good one
    // there, so the temperature alone causes the refusal.
    for (const TCase& c : {TCase{T, 0.9}, TCase{T, 1e-5}, TCase{T, nan}, TCase{263.0, good}, TCase{650.0, good},
                           TCase{-5, good}, TCase{nan, good}}) {
        const double x[1] = {c.xi};
        double v[10];
        Vedur_VLEFluid_saturationProperties_Txi(c.T, x, o, v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6, v + 7,
                                                v + 8, v + 9);
        EXPECT_EQ(v[2], -1) << c.T << " " << c.xi;
    }
    // No single-phase model: the inputs come back, the rest is -1.
    RefrigerantProperties* r = static_cast<RefrigerantProperties*>(o);
    const double xi[1] = {good};
    // Called on the model directly with the object's own record, which the checks below then read.
    m->compute1PProperties_phxi(pGood, 2e5, xi, r);
    EXPECT_EQ(r->p, pGood);
    EXPECT_EQ(r->h, 2e5);
    EXPECT_EQ(r->d, -1);
    EXPECT_EQ(r->s, -1);
    EXPECT_EQ(r->T, -1);
    // Property calls through the interface give no number the model does not
    // compute, on either side of and between the saturation enthalpies.
    double hBubble = 0, hDew = 0, v[10];
    Vedur_VLEFluid_saturationProperties_pxi(pGood, xi, o, v, &hBubble, v + 1, v + 2, v + 3, v + 4, &hDew, v + 5,
                                            v + 6, v + 7);
    // Needed for the loop: only with this order do the three enthalpies lie below, between and
    // above the saturation values.
    ASSERT_LT(hBubble, hDew);
    for (double h : {hBubble - 1e5, 0.5 * (hBubble + hDew), hDew + 1e5}) {
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_density_phxi(pGood, h, xi, o), -1) << h;
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_temperature_phxi(pGood, h, xi, o), -1) << h;
        // The same question by medium name takes the path without a given object and must be
        // refused in the same way.
        EXPECT_EQ(Vedur_VLEFluidFunctions_density_phxi(pGood, h, xi, mediumOf(3).c_str(), 2), -1) << h;
    }
}

// ---------------------------------------------------------------- bounds

TEST_F(Adsorption, LoadingRangesInEachBranchEndInsideTheValidRegion) {
    for (int sorbent : {0, 3, 13, 17}) {
        AdsorptionModel* m = model(sorbent);
        ASSERT_NE(m, nullptr);
        // Loadings at the four corners of the valid region: a on the Amin line, b on the Amax
        // line, 1 at the low and 2 at the high temperature limit.
        const double a1 = m->xi_Amin_Tlow, a2 = m->xi_Amin_Thigh, b1 = m->xi_Amax_Tlow, b2 = m->xi_Amax_Thigh;
        ASSERT_GT(a1, a2);  // liquid water is densest at the low end
        ASSERT_GT(b1, b2);
        // Together with the two checks above this gives a1 > a2 > b1 > b2, which splits the
        // loadings into the three bands tested below.
        ASSERT_GT(a2, b1);  // so every loading crosses at most one line
        double p[2], T[2];
        // Between the lines over the whole range.
        const double whole = 0.5 * (b1 + a2);
        // A loading between b1 and a2 stays below the Amin line and above the Amax line at every
        // temperature, so the range is the full one. The pressures can be compared exactly because
        // p_Txi is asked at the same two temperatures.
        EXPECT_EQ(m->pT_minmax_xi(whole, p, p + 1, T, T + 1, nullptr), 1);
        EXPECT_EQ(T[0], 263.16);
        EXPECT_EQ(T[1], 647.3);
        EXPECT_EQ(p[0], m->p_Txi(263.16, whole, nullptr));
        EXPECT_EQ(p[1], m->p_Txi(647.3, whole, nullptr));
        // Crossing the Amin line: the range ends where xi reaches the line.
        for (double f : {0.1, 0.5, 0.9}) {
            // Loadings between a2 and a1 are reachable at T_low but no longer at T_high, where the
            // line has dropped below them.
            const double xi = a2 + f * (a1 - a2);
            EXPECT_EQ(m->pT_minmax_xi(xi, p, p + 1, T, T + 1, nullptr), 1) << f;
            EXPECT_EQ(T[0], 263.16);
            EXPECT_LT(T[1], 647.3);
            // (The end lies on the line, inside by at most 1e-3 K.)
            EXPECT_NEAR(m->xi_Aminline_T(T[1], nullptr), xi, 2e-6);
            // The end must lie on the inner side of the line. If it were past it by rounding,
            // p_Txi at this temperature would return -1 instead of an upper pressure.
            EXPECT_GE(m->xi_Aminline_T(T[1], nullptr), xi);
            EXPECT_GT(p[0], 0);
            EXPECT_GT(p[1], p[0]);
            // 0.01 K is ten times the largest allowed gap to the line, so this temperature is
            // certainly outside.
            EXPECT_EQ(m->p_Txi(T[1] + 0.01, xi, nullptr), -1);
            // Inside that range T_pxi inverts p_Txi.
            const double Tm = 0.5 * (T[0] + T[1]);
            EXPECT_NEAR(m->T_pxi(m->p_Txi(Tm, xi, nullptr), xi, nullptr), Tm, 1e-6);
        }
        // Crossing the Amax line: the range starts where xi leaves the line.
        for (double f : {0.1, 0.5, 0.9}) {
            // The mirror case: at T_low these loadings are still below the Amax line, and they
            // become reachable once the line has fallen to them.
            const double xi = b2 + f * (b1 - b2);
            EXPECT_EQ(m->pT_minmax_xi(xi, p, p + 1, T, T + 1, nullptr), 1) << f;
            EXPECT_GT(T[0], 263.16);
            EXPECT_EQ(T[1], 647.3);
            EXPECT_NEAR(m->xi_Amaxline_T(T[0], nullptr), xi, 2e-6);
            // Here the inner side is the other one: the line has to be at or below the loading at
            // the start of the range.
            EXPECT_LE(m->xi_Amaxline_T(T[0], nullptr), xi);
            EXPECT_GT(p[0], 0) << "the range must start inside the region";
            EXPECT_GT(p[1], p[0]);
            EXPECT_EQ(m->p_Txi(T[0] - 0.01, xi, nullptr), -1);
            const double Tm = 0.5 * (T[0] + T[1]);
            EXPECT_NEAR(m->T_pxi(m->p_Txi(Tm, xi, nullptr), xi, nullptr), Tm, 1e-6);
            EXPECT_NEAR(m->T_pxi(p[0], xi, nullptr), T[0], 1e-6);
        }
        // Never reached, corner loadings and not a number: all four -1 and
        // one error that names the loadings reached.
        for (double xi : {a1 * 1.01, b2 * 0.99, a1, a2, b1, b2, std::nan(""), -0.5, 2.0}) {
            // Filled with 7 so that each -1 must come from the call.
            double out[4] = {7, 7, 7, 7};
            MessageCapture capture;
            EXPECT_EQ(m->pT_minmax_xi(xi, out, out + 1, out + 2, out + 3, nullptr), 0) << xi;
            for (double v : out) EXPECT_EQ(v, -1) << xi;
            EXPECT_EQ(capture.count("is in equilibrium nowhere within its range"), 1) << xi;
            capture.clear();
            // The same search without a message: equal return value and outputs, but silent,
            // whereas pT_minmax_xi reports the refusal.
            EXPECT_EQ(m->loadingRange(xi, out, out + 1, out + 2, out + 3, nullptr), 0) << xi;
            EXPECT_TRUE(capture.texts().empty()) << xi;
            // Pressures near both limits and their geometric mean, which is the middle on a
            // logarithmic scale.
            for (double pp : {m->p_min * 1.01, std::sqrt(m->p_min * m->p_max), m->p_max * 0.99})
                EXPECT_EQ(m->T_pxi(pp, xi, nullptr), -1) << xi;
        }
    }
}

// The temperature range of the states at a pressure: from the Amin line
// (T_low below that line's pressure at T_low) to the Amax line (T_high above
// its pressure at T_high); a pressure outside p_min..p_max has none.
TEST_F(Adsorption, BoundLineTemperaturesClampOrReportNoLine) {
    AdsorptionModel* m = model(13);
    ASSERT_NE(m, nullptr);
    // These two conditions make sure that the halved and doubled pressures below are still inside
    // p_min to p_max, where the answer is a clamped temperature and not a refusal.
    ASSERT_LT(m->p_min, m->p_Amin_Tlow * 0.5);
    ASSERT_GT(m->p_max, m->p_Amax_Thigh * 2);
    EXPECT_EQ(m->T_Aminline_p(m->p_Amin_Tlow * 0.5), 263.16);
    EXPECT_EQ(m->T_Amaxline_p(m->p_Amax_Thigh * 2), 647.3);
    for (double T : {270.0, 330.0, 470.0, 640.0}) {
        EXPECT_NEAR(m->T_Aminline_p(m->p_Aminline_T(T, nullptr)), T, 1e-7);
        EXPECT_NEAR(m->T_Amaxline_p(m->p_Amaxline_T(T, nullptr)), T, 1e-7);
        double Tn;
        // Tsat_pn must agree with the temperature on the Amax line, where the loading is the
        // lowest at that pressure.
        m->Tsat_pn(m->p_Amaxline_T(T, nullptr), 1, &Tn);
        EXPECT_NEAR(Tn, T, 1e-7);
    }
    MessageCapture capture;
    for (double p : {m->p_min * 0.5, m->p_max * 2, std::nan("")}) {
        capture.clear();
        EXPECT_EQ(m->T_Aminline_p(p), -1) << p;
        EXPECT_EQ(m->T_Amaxline_p(p), -1) << p;
        // One message from each of the two calls above, since both functions report a pressure
        // without equilibrium.
        EXPECT_EQ(capture.count("has no equilibrium at p = "), 2) << p;
    }
    // The model's own lines without a message: the Amin line clamped, the
    // Amax line -1 beyond its pressures.
    capture.clear();
    // The pressure is twice the highest on the Amin line, outside the range altogether, and still
    // gives the upper temperature limit: this function clamps where T_Aminline_p refuses.
    EXPECT_EQ(m->aminLineTemperature(m->p_Amin_Thigh * 2), 647.3);
    EXPECT_EQ(m->amaxLineTemperature(m->p_Amax_Tlow * 0.5), -1);
    EXPECT_EQ(m->amaxLineTemperature(m->p_Amax_Thigh * 2), -1);
    EXPECT_EQ(m->xi_Amaxline_p(m->p_Amax_Thigh * 2, nullptr), -1);
    EXPECT_TRUE(capture.texts().empty());
}

TEST_F(Adsorption, ExportedBoundFunctionsOnRealObjects) {
    void* o = object(17);
    AdsorptionModel* m = model(o);
    ASSERT_NE(m, nullptr);
    double b[6];
    Vedur_VLEFluid_outerSaturationPropertyBounds(o, b, b + 1, b + 2, b + 3, b + 4, b + 5);
    // The outputs are the lowest and highest loading, then the pressure and the temperature
    // limits. The lowest loading is sought on the Amax line and the highest on the Amin line.
    EXPECT_EQ(b[0], std::min(m->xi_Amax_Tlow, m->xi_Amax_Thigh));
    EXPECT_EQ(b[1], std::max(m->xi_Amin_Tlow, m->xi_Amin_Thigh));
    EXPECT_EQ(b[2], m->p_min);
    EXPECT_EQ(b[3], m->p_max);
    EXPECT_EQ(b[4], 263.16);
    EXPECT_EQ(b[5], 647.3);
    // The loading range from the curve ends and the equation of state's liquid density.
    const double XmaxLoad = kCurveEnds[17].atAmin * waterAt(263.16).dLiquid;
    EXPECT_NEAR(b[1], XmaxLoad / (1 + XmaxLoad), 1e-4 * b[1]);
    EXPECT_GT(b[0], 0);
    // The pressure and temperature range of one loading.
    const double xi[1] = {0.5 * (m->xi_Amax_Tlow + m->xi_Amin_Thigh)};
    double r[4], q[4];
    Vedur_VLEFluid_saturationPropertyBounds_xi(xi, o, r, r + 1, r + 2, r + 3);
    // The exported function has to pass the model's numbers through unchanged, hence the exact
    // comparison of all four.
    m->pT_minmax_xi(xi[0], q, q + 1, q + 2, q + 3, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r[i], q[i]);
    EXPECT_GT(r[0], 0);
    const double far[1] = {0.99};
    {
        // Has its own scope, so the message of this refusal is not mixed with those counted by the
        // later capture.
        MessageCapture refusal;
        Vedur_VLEFluid_saturationPropertyBounds_xi(far, o, r, r + 1, r + 2, r + 3);
        for (double v : r) EXPECT_EQ(v, -1);
        ASSERT_EQ(refusal.texts().size(), 1u);
        EXPECT_TRUE(refusal.contains("is in equilibrium nowhere within its range")) << refusal.texts()[0];
    }
    // The temperature range at a pressure runs from the Amin line (highest
    // loading) to the Amax line; loadings between them are reached there.
    const double p = 2000;
    double Tmin, Tmax;
    Vedur_VLEFluid_saturationPropertyBounds_p(p, o, &Tmin, &Tmax);
    EXPECT_NEAR(m->p_Aminline_T(Tmin, nullptr), p, 1e-6 * p);
    EXPECT_NEAR(m->p_Amaxline_T(Tmax, nullptr), p, 1e-6 * p);
    EXPECT_LT(Tmin, Tmax);
    // At a fixed pressure the loading falls as the temperature rises, so the cold end on the Amin
    // line has the highest loading and the hot end the lowest.
    const double hi = m->xi_pT(p, Tmin, nullptr), lo = m->xi_pT(p, Tmax, nullptr);
    // The outer two temperatures stay 1 K inside the range, so the loadings must lie strictly
    // between those of the two ends.
    for (double T : {Tmin + 1, 0.5 * (Tmin + Tmax), Tmax - 1}) {
        const double x = m->xi_pT(p, T, nullptr);
        EXPECT_LT(x, hi);
        EXPECT_GT(x, lo);
        EXPECT_NEAR(m->T_pxi(p, x, nullptr), T, 1e-6);
    }
    // Above the Amax line's pressure at T_high the range ends at T_high; a
    // pressure no state has is refused with one error.
    MessageCapture capture;
    // One percent above the highest pressure of the Amax line: the lower end still follows the
    // Amin line while the upper end is clamped, and no message is given.
    Vedur_VLEFluid_saturationPropertyBounds_p(m->p_Amax_Thigh * 1.01, o, &Tmin, &Tmax);
    EXPECT_NEAR(m->p_Aminline_T(Tmin, nullptr), m->p_Amax_Thigh * 1.01, 1e-6 * m->p_Amax_Thigh);
    EXPECT_EQ(Tmax, 647.3);
    EXPECT_TRUE(capture.texts().empty());
    Vedur_VLEFluid_saturationPropertyBounds_p(m->p_max * 2, o, &Tmin, &Tmax);
    EXPECT_EQ(Tmin, -1);
    EXPECT_EQ(Tmax, -1);
    ASSERT_EQ(capture.texts().size(), 1u);
    EXPECT_TRUE(capture.contains("has no equilibrium at p = ")) << capture.texts()[0];
    EXPECT_EQ(Vedur_VLEFluid_isValidAdsorptionMedium(o), 1);
    // A null object is a permitted argument and simply counts as no adsorption medium.
    EXPECT_EQ(Vedur_VLEFluid_isValidAdsorptionMedium(nullptr), 0);
}

TEST_F(Adsorption, PreparedRecordsCarryNoValuesTheModelNeverComputes) {
    void* o = object(6);
    ASSERT_NE(model(o), nullptr);
    RefrigerantProperties* r = static_cast<RefrigerantProperties*>(o);
    // Read right after construction, before any property call, so these are the values the object
    // starts with.
    for (double v : {r->M, r->d, r->cp, r->kappa, r->d_l, r->h_v, r->eta_l, r->lambda_v, r->d_bubble, r->s_dew,
                     r->d_vbubble, r->dc, r->sigmac, r->T_cct})
        EXPECT_EQ(v, -1);
    // Zeros, so that an output the call leaves alone can be told from one set to -1.
    double v[8] = {};
    model(o)->bubblePoint_pxi(1e9, nullptr, v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6, v + 7, r);
    EXPECT_EQ(v[0], 0);  // not touched
    for (int i = 1; i < 8; ++i) EXPECT_EQ(v[i], -1);
}

TEST_F(Adsorption, ObjectsOnFourThreadsGiveTheSingleThreadResults) {
    void* first = object(4);
    AdsorptionModel* m = model(first);
    ASSERT_NE(m, nullptr);
    struct Point {
        double p, xi, T;
    };
    std::vector<Point> points;
    // 24 temperatures from 290 to 589 K. The points are computed here on one thread and only read
    // by the others.
    for (double T = 290; T < 600; T += 13) {
        const double xi = m->xi_Amaxline_T(T, nullptr) + 0.4 * (m->xi_Aminline_T(T, nullptr) - m->xi_Amaxline_T(T, nullptr));
        points.push_back({m->p_Txi(T, xi, nullptr), xi, T});
    }
    std::vector<void*> perThread;
    // One object per thread, all created before the threads start, because object() adds to the
    // fixture's list without a lock. The object the points came from is not handed to any thread.
    for (int t = 0; t < 4; ++t) perThread.push_back(object(4));
    // One result list per thread. Each thread appends only to its own, and the outer vector is not
    // resized while they run, so no lock is needed.
    std::vector<std::vector<double>> found(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                for (size_t k = 0; k < points.size(); ++k) {
                    // Each thread starts five points further on than the one before, thread 3 at
                    // point 15, and wraps around at the end, so the threads work at different
                    // temperatures at the same time.
                    const Point& pt = points[(k + static_cast<size_t>(t) * 5) % points.size()];
                    const double xi[1] = {pt.xi};
                    double v[10];
                    Vedur_VLEFluid_saturationProperties_pxi(pt.p, xi, perThread[static_cast<size_t>(t)], v, v + 1,
                                                            v + 2, v + 3, v + 4, v + 5, v + 6, v + 7, v + 8, v + 9);
                    // Stores the temperature error instead of checking it here; the checks run on
                    // the main thread after all threads are joined.
                    found[static_cast<size_t>(t)].push_back(v[4] - pt.T);
                }
        });
    for (std::thread& th : threads) th.join();
    for (const std::vector<double>& errors : found) {
        // Three rounds over 24 points make 72 entries; a shorter list would mean that a thread did
        // not do all its work.
        ASSERT_EQ(errors.size(), 3 * points.size());
        for (double e : errors) EXPECT_LT(std::fabs(e), 1e-6);
    }
}

TEST_F(Adsorption, DamagedSorbentNamesMakeNoAdsorptionObject) {
    MessageCapture capture;
    std::mt19937 rng(4711);
    const double xi[1] = {0.1};
    for (int k = 0; k < 200; ++k) {
        std::string name = sorbentNames[k % kNumberOfSorbents];
        const int edits = 1 + static_cast<int>(rng() % 3);
        for (int e = 0; e < edits; ++e) {
            // Runs from 0 to the length inclusive. Inserting at the length appends a character,
            // while erasing and replacing have nothing to act on there and are skipped.
            const size_t at = rng() % (name.size() + 1);
            switch (rng() % 3) {
                case 0:
                    // 32 + 0..94 covers the printable ASCII characters from space to tilde, which
                    // includes the separators of a medium name.
                    name.insert(at, 1, static_cast<char>(32 + rng() % 95));
                    break;
                case 1:
                    if (at < name.size()) name.erase(at, 1);
                    break;
                default:
                    // The drawn character can equal the one already there, so some names come
                    // through undamaged and rightly give an adsorption object.
                    if (at < name.size()) name[at] = static_cast<char>(32 + rng() % 95);
                    break;
            }
        }
        const std::string medium = "VEDUR.WATER|VEDUR." + name;
        void* o = Vedur_VLEFluid_createExternalObject(medium.c_str(), 0, xi, 2, "fuzz");
        // Null is the usual and correct answer to a damaged name, and there is nothing to release.
        if (!o) continue;
        objects_.push_back(o);
        // An adsorption object only for a name that still holds its sorbent.
        if (AdsorptionModel* m = model(o)) {
            std::string upper = medium;
            for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            // The upper-cased medium must still contain the complete name of the sorbent that was
            // chosen. A search is used and not an equality, because the edits may have left extra
            // characters around it.
            EXPECT_NE(upper.find(sorbentNames[m->sorbent]), std::string::npos) << medium;
        }
    }
}

// What the model does not compute (the vapour fraction, states and phase
// splits of every input pair) is -1 with its reason after any earlier call on
// the object, as on a fresh one: after a state of a given quality, a
// saturation step at a density and states of every input pair. The
// equilibrium at T gives the vapour h''(T) and the adsorbed water h'(T) - A
// at the equilibrium pressure.
TEST_F(Adsorption, MembersTheModelDoesNotComputeAreUnsetWhateverCameBefore) {
    MessageCapture capture;
    const double xi[1] = {0.1};
    using Member = double (*)(double, double, const double*, void*);
    struct Read {
        // a and b are passed in the order shown in name, so 1 and 330 stand for a density in kg/m3
        // and a temperature in K, and 3000 for a pressure in Pa.
        const char* name;
        Member f;
        double a, b;
    };
    const Read reads[] = {
        {"q (d, T)", Vedur_VLEFluidObjectFunctions_steamMassFraction_dTxi, 1, 330},
        {"q (p, h)", Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi, 3000, 2e5},
        {"q (p, s)", Vedur_VLEFluidObjectFunctions_steamMassFraction_psxi, 3000, 800},
        {"q (p, T)", Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi, 3000, 330},
        {"d_l (d, T)", Vedur_VLEFluidObjectFunctions_liquidDensity_dTxi, 1, 330},
        {"d_l (p, h)", Vedur_VLEFluidObjectFunctions_liquidDensity_phxi, 3000, 2e5},
        {"d_v (p, s)", Vedur_VLEFluidObjectFunctions_vapourDensity_psxi, 3000, 800},
        {"d_l (p, T)", Vedur_VLEFluidObjectFunctions_liquidDensity_pTxi, 3000, 330},
        {"h_l (d, T)", Vedur_VLEFluidObjectFunctions_liquidSpecificEnthalpy_dTxi, 1, 330},
        {"h_v (d, T)", Vedur_VLEFluidObjectFunctions_vapourSpecificEnthalpy_dTxi, 1, 330},
    };
    // Leaves the object with results of several different kinds of call. The return values are
    // ignored, since only their after-effects on the object matter.
    const auto earlier = [&](void* o) {
        double h = 0, v[10];
        Vedur_VLEFluid_Cached_specificEnthalpy_pqxi(3000, 0.5, xi, o, &h);
        Vedur_VLEFluid_saturationProperties_dxi(1, xi, o, v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6, v + 7, v + 8,
                                                v + 9);
        Vedur_VLEFluidObjectFunctions_liquidDensity_pTxi(5000, 300, xi, o);
        Vedur_VLEFluidObjectFunctions_steamMassFraction_dTxi(2, 350, xi, o);
        Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_Txi(330, xi, o);
    };
    std::vector<size_t> order(std::size(reads));
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::mt19937 rng(86);
    // This one object serves all reads of all rounds, so its history keeps growing, while every
    // comparison value comes from a newly made object.
    void* used = object(1);
    ASSERT_NE(used, nullptr);
    for (int round = 0; round < 3; ++round) {
        std::shuffle(order.begin(), order.end(), rng);
        for (size_t k : order) {
            const Read& read = reads[k];
            // Clears the messages so that the single one expected below belongs to the read on the
            // fresh object.
            capture.clear();
            const double fresh = read.f(read.a, read.b, xi, object(1));
            EXPECT_EQ(fresh, -1) << read.name;
            ASSERT_EQ(capture.texts().size(), 1u) << read.name;
            EXPECT_TRUE(capture.contains("has no states of given")) << capture.texts()[0];
            earlier(used);
            // Removes what the earlier calls reported; without it the count after the read would
            // include their messages.
            capture.clear();
            EXPECT_EQ(read.f(read.a, read.b, xi, used), fresh) << read.name;
            // The refusal must give its reason again on each read, not only the first time an
            // object is asked.
            EXPECT_EQ(capture.texts().size(), 1u) << read.name;
        }
    }
    // The equilibrium at T against the equation of state of water.
    AdsorptionModel* m = model(used);
    const double T = 330, p = m->p_Txi(T, xi[0], nullptr);
    ASSERT_GT(p, 0);
    const WaterReference w = waterAt(T);
    const double A = kRw * T * std::log(w.p / p);
    // Both enthalpies come from new objects, so the check does not depend on the calls made above.
    const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_Txi(T, xi, object(1));
    const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_Txi(T, xi, object(1));
    // Only the difference is compared, so the reference point of the enthalpy cancels. It is the
    // heat of vaporization at 330 K plus the potential A of the adsorbed water.
    EXPECT_NEAR(hv - hl, w.hVapour - w.hLiquid + A, 1e-5 * (w.hVapour - w.hLiquid + A));
}

}  // namespace test_adsorption_model
