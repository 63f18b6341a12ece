// Saturation and two-phase states of spline media through the exported
// functions, on fixture files whose saturation enthalpies are linear in p,
// whose saturation pressures are linear in T (natural splines reproduce
// both) and whose surfaces are bicubic polynomials.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "framework/Globals.h"
#include "interpolation/SplineTesting.h"
#include "support/MessageCapture.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace test_spline_two_phase {

using namespace zelmo_test;
using Vedur::RefrigerantProperties;

namespace {

// Saturation lines of the fixtures (see SplineFixture.cpp).
double hBubble(double p) { return 1.5e5 + (p - 1e5) / 9e6 * 1e5; }
// The dew line falls from 4.5e5 at 1e5 Pa to 3.5e5 at 9.1e6 Pa while the bubble line rises from
// 1.5e5 to 2.5e5, so the two do not meet at the last pressure: the dome is still 1e5 wide there.
double hDew(double p) { return 4.5e5 - (p - 1e5) / 9e6 * 1e5; }
// The fixture's saturation temperature of p: the inverse of its saturation
// pressure over temperature (1e5 Pa at 250 K to 9.1e6 Pa at 400 K, linear),
// which gives the temperatures at the dome's lines.
double TSaturation(double p) { return 250 + 150 * (p - 1e5) / 9e6; }
// Exact inverse of TSaturation: 325 K gives 1e5 + 0.5 * 9e6 = 4.6e6 Pa, and TSaturation(4.6e6)
// gives 325 K back. Tests can therefore start from either variable.
double pSat(double T) { return 1e5 + (T - 250) / 150 * 9e6; }

// A medium of library INTERPOLATION on its own fixture file (the registry
// keeps a solver per name for the whole run, so every medium gets a new file).
class Medium {
public:
    // The data path must name this folder before the first create(), because the medium name holds
    // a bare file name. The path is global and the next Medium replaces it, so create a medium's
    // first Object before constructing another Medium. Text in extra goes straight behind the
    // quoted file name and so has to begin with a comma.
    explicit Medium(const SplineFixture& f, const std::string& extra = "") : fixture(f) {
        // Shared by the media of the whole run, which gives each a different name in the registry;
        // atomic, so that media built on several threads would not draw the same number.
        static std::atomic<int> counter{0};
        const std::string file = "medium" + std::to_string(counter++) + ".spl";
        Gb_initialize();
        Gb_setDataPathCandidates({dir.path()});
        f.write(dir.path() + "/" + file);
        name = "INTERPOLATION.LOADSPLINE(FILENAME=\"" + file + "\"" + extra + ")";
    }
    // Each call asks the registry for a new external object under the same name. The caller owns
    // the handle and must pass it to Vedur_VLEFluid_destroyExternalObject, which Object does.
    void* create() const { return Vedur_VLEFluid_createExternalObject(name.c_str(), 0, nullptr, 1, nullptr); }
    TempDir dir;
    SplineFixture fixture;
    std::string name;
};

// Ties one external object to a scope: created from the medium's name, destroyed at the end of the
// block. Tests that need a state free of earlier calls make a second Object instead of resetting
// the first.
struct Object {
    void* handle;
    explicit Object(const Medium& m) : handle(m.create()) {}
    ~Object() { Vedur_VLEFluid_destroyExternalObject(handle); }
    RefrigerantProperties* operator->() const { return static_cast<RefrigerantProperties*>(handle); }
    SplineVLEFluidCache* cache() const { return static_cast<SplineVLEFluidCache*>(handle); }
    // Null if the medium is not a spline medium. Objects of one Medium share the solver the
    // registry keeps for the name, so a change made through this pointer is seen by the others.
    SplineInterpolationSolver* solver() const {
        return dynamic_cast<SplineInterpolationSolver*>(static_cast<RefrigerantProperties*>(handle)->solver());
    }
};

// Checks the single getters and the block functions against values computed independently:
// enthalpies from the straight lines above, the other properties from the fixture's polynomials at
// those enthalpies.
TEST(SplineSaturation, GettersFollowTheSurfacesAtTheSaturationEnthalpies) {
    Medium m(polynomialFixture());
    Object o(m);
    ASSERT_NE(o.handle, nullptr);
    const auto& S = m.fixture.stored;
    // Pressures and enthalpies inside the inner region of the grid (no squeeze).
    for (double p : {2e5, 1e6, 3.3e6, 5e6}) {
        const double hl = hBubble(p), hv = hDew(p);
        EXPECT_TRUE(relNear(Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, o.handle), hl, 1e-12));
        // The getter leaves the slope of the line in the record, so this has to follow the call
        // above. The expected value is the constant slope, 1e5 / 9e6, about 0.0111.
        EXPECT_TRUE(relNear(o->dh_ldp_sat, 1e5 / 9e6, 1e-9));
        // A straight line has no curvature; the expected value is zero, so the bound is absolute.
        EXPECT_NEAR(o->d2hdp2_bubble, 0, 1e-20);
        EXPECT_TRUE(relNear(Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, o.handle), hv, 1e-12));
        EXPECT_TRUE(relNear(o->dh_vdp_sat, -1e5 / 9e6, 1e-9));
        EXPECT_TRUE(relNear(Vedur_VLEFluidObjectFunctions_bubbleDensity_pxi(p, nullptr, o.handle), 1 / S[qV].f(p, hl), 1e-10));
        EXPECT_TRUE(relNear(Vedur_VLEFluidObjectFunctions_dewDensity_pxi(p, nullptr, o.handle), 1 / S[qV].f(p, hv), 1e-10));
        // The expected temperature comes from the saturation line, whereas densities, entropies
        // and speeds of sound are taken from the stored surfaces.
        EXPECT_TRUE(relNear(Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, nullptr, o.handle), TSaturation(p), 1e-10));
        EXPECT_TRUE(relNear(Vedur_VLEFluidObjectFunctions_dewSpecificEntropy_pxi(p, nullptr, o.handle), S[qS].f(p, hv), 1e-10));
        // The table stores the reciprocal of the heat capacity, so the polynomial's value is
        // inverted here, as the volume is for the densities.
        EXPECT_TRUE(relNear(Vedur_VLEFluidObjectFunctions_bubbleSpecificIsobaricHeatCapacity_pxi(p, nullptr, o.handle),
                            1 / S[qCpInv].f(p, hl), 1e-10));
        EXPECT_TRUE(relNear(Vedur_VLEFluidObjectFunctions_dewSpeedOfSound_pxi(p, nullptr, o.handle), S[qW].f(p, hv), 1e-10));
        // The block function fills both sides from one saturation step.
        double out[10];
        // The ten outputs are density, enthalpy, pressure, entropy and temperature, first of the
        // liquid (0 to 4), then of the vapour (5 to 9).
        Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, o.handle, &out[0], &out[1], &out[2], &out[3], &out[4],
                                                &out[5], &out[6], &out[7], &out[8], &out[9]);
        EXPECT_TRUE(relNear(out[0], 1 / S[qV].f(p, hl), 1e-10));
        EXPECT_TRUE(relNear(out[1], hl, 1e-12));
        // Compared exactly: the given pressure is passed through, not recomputed from the
        // saturation curve.
        EXPECT_EQ(out[2], p);
        EXPECT_TRUE(relNear(out[8], S[qS].f(p, hv), 1e-10));
        EXPECT_TRUE(relNear(out[9], TSaturation(p), 1e-10));
    }
    // By temperature: both temperatures are the given one, the pressures the linear curves.
    for (double T : {290.0, 311.5, 330.0}) {
        // The chain runs from temperature to pressure to enthalpy: 290 K gives 1e5 + 40 / 150 *
        // 9e6 = 2.5e6 Pa, and the bubble enthalpy there is 1.5e5 + 2.4 / 9 * 1e5, about 176667.
        double out[10];
        Vedur_VLEFluid_saturationProperties_Txi(T, nullptr, o.handle, &out[0], &out[1], &out[2], &out[3], &out[4],
                                                &out[5], &out[6], &out[7], &out[8], &out[9]);
        EXPECT_EQ(out[4], T);
        EXPECT_EQ(out[9], T);
        EXPECT_TRUE(relNear(out[2], pSat(T), 1e-12));
        EXPECT_TRUE(relNear(out[1], hBubble(pSat(T)), 1e-12));
        EXPECT_TRUE(relNear(out[6], hDew(pSat(T)), 1e-12));
    }
}

// At exactly the critical pressure both phases collapse into one state held in the record; outside
// the table's pressures the calls are refused.
TEST(SplineSaturation, AtAndAboveTheCriticalPressureTheCriticalValuesHold) {
    Medium m(polynomialFixture());
    Object o(m);
    const double pc = o->pc;
    // In this fixture the critical pressure is the last pressure knot, so the table holds nothing
    // above it. The refusals further down rely on this.
    EXPECT_EQ(pc, m.fixture.pressureKnots().back());
    {
        const double p = pc;
        double out[10];
        Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, o.handle, &out[0], &out[1], &out[2], &out[3], &out[4],
                                                &out[5], &out[6], &out[7], &out[8], &out[9]);
        // Exact equality, because the critical density is handed out as stored. A density read
        // from the surface at the end of each saturation line would differ between the phases, as
        // the lines end 1e5 apart.
        EXPECT_EQ(out[0], o->dc);
        EXPECT_EQ(out[5], o->dc);
        EXPECT_EQ(out[1], o->hc);
        EXPECT_EQ(out[6], o->hc);
        EXPECT_EQ(out[4], o->T_cct);
        EXPECT_EQ(out[9], o->T_cct);
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubbleDensity_pxi(p, nullptr, o.handle), o->dc);
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, nullptr, o.handle), o->Tc);
        // Speed of sound and entropy: the surfaces at the critical knots.
        const double w = m.fixture.stored[qW].f(m.fixture.pressureKnots().back(), m.fixture.bubbleEnthalpy.back());
        EXPECT_TRUE(relNear(Vedur_VLEFluidObjectFunctions_bubbleSpeedOfSound_pxi(p, nullptr, o.handle),
                            m.fixture.stored[qW].f(pc, m.fixture.enthalpyKnots()[4]), 1e-10));
        // A tolerance of zero: both phases must carry the same speed of sound, not merely close
        // ones.
        EXPECT_TRUE(relNear(o->w_bubble, o->w_dew, 0));
        (void)w;
        // The getters give the block's critical state too (before: the end
        // of each saturation line, which a fixture may put elsewhere).
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, o.handle), o->hc);
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, o.handle), o->hc);
        // The critical enthalpy is a constant, so its pressure derivative is zero and not the -1e5
        // / 9e6 of the dew line.
        EXPECT_EQ(o->dh_vdp_sat, 0);
    }
    // The speed of sound of the saturation step is that of the critical knots too.
    Object q(m);
    // The first call puts the object inside the dome at 2e6 Pa, where the lines lie at about
    // 171111 and 428889. The second must then replace the saturation values of that pressure with
    // the critical ones.
    Vedur_VLEFluidObjectFunctions_density_phxi(2e6, 3e5, nullptr, q.handle);
    Vedur_VLEFluidObjectFunctions_density_phxi(pc, 3e5, nullptr, q.handle);
    EXPECT_EQ(q->w_bubble, Vedur_VLEFluidObjectFunctions_bubbleSpeedOfSound_pxi(pc, nullptr, q.handle));
    // Beyond the table's pressures (its last knot is the critical one, its
    // first the lowest saturation pressure) there is no saturation state:
    // every such call is refused with a message and -1, none gives the
    // value of the nearest knot (before: 1.5 pc gave the critical values,
    // and the bubble enthalpy below the first knot stayed within a cell of
    // it down to 1e-300 Pa).
    for (double p : {1.5 * pc, 1.01 * pc, 5e4, 1.0, 1e-300, 0.0}) {
        // A new capture for each pressure, so that the count below covers just the three calls of
        // this pass: each refused call reports for itself, even when the pressure is the one
        // refused before.
        MessageCapture capture;
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, o.handle), -1) << p;
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, nullptr, o.handle), -1) << p;
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubbleDensity_pxi(p, nullptr, o.handle), -1) << p;
        EXPECT_EQ(capture.count("Vedur-Error"), 3) << p;
    }
}

TEST(SplineTwoPhase, MidDomeStateMixesTheSaturatedPhases) {
    Medium m(polynomialFixture());
    Object o(m);
    const auto& S = m.fixture.stored;
    for (double p : {3e5, 2e6, 4.5e6}) {
        // Halfway between the lines the vapour quality is 0.5, so each mixed property is the plain
        // mean of its two saturated values.
        const double hl = hBubble(p), hv = hDew(p), h = 0.5 * (hl + hv);
        const double vl = S[qV].f(p, hl), vv = S[qV].f(p, hv);
        // Volumes mix, not densities: with volumes of 0.001 and 0.099 the mixture has 0.05, a
        // density of 20, while the mean of the two densities would be about 505.
        EXPECT_TRUE(relNear(Vedur_VLEFluidObjectFunctions_density_phxi(p, h, nullptr, o.handle), 2 / (vl + vv), 1e-10));
        EXPECT_TRUE(o->isTwoPhase);
        EXPECT_TRUE(relNear(Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(p, h, nullptr, o.handle), 0.5, 1e-12));
        EXPECT_TRUE(relNear(Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(p, h, nullptr, o.handle),
                            0.5 * (S[qS].f(p, hl) + S[qS].f(p, hv)), 1e-10));
        EXPECT_TRUE(relNear(Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, o.handle), TSaturation(p),
                            1e-10));
    }
}

TEST(SplineTwoPhase, OtherInputPairsGiveTheStateOfTheEnthalpyTheyFind) {
    Medium m(polynomialFixture());
    // Two objects, so that the state found by an inversion cannot be the reference state still
    // standing in the same record.
    Object ph(m), other(m);
    for (double p : {4e5, 2.5e6})
        for (double x : {0.05, 0.3, 0.77}) {
            // For 4e5 Pa and x = 0.3 the lines lie at about 153333 and 446667, which gives h of
            // about 241333.
            const double h = hBubble(p) + x * (hDew(p) - hBubble(p));
            Vedur_VLEFluidObjectFunctions_density_phxi(p, h, nullptr, ph.handle);
            ASSERT_TRUE(ph->isTwoPhase);
            // A reader of the density leaves the state's other fields for a
            // reader of them: completed here, as such a reader does.
            ph.solver()->completeDeferred(static_cast<RefrigerantProperties*>(ph.handle));
            const double s = ph->s, T = ph->T, d = ph->d;
            // The enthalpy is what the inversion has to find; the other fields then follow from
            // it. completeDeferred is not called for this object, so the call under test must
            // itself leave the fields read here filled.
            const auto same = [&](const char* pair) {
                EXPECT_TRUE(other->isTwoPhase) << pair;
                EXPECT_TRUE(relNear(other->h, h, 1e-12)) << pair;
                EXPECT_TRUE(relNear(other->q, ph->q, 1e-10)) << pair;
                EXPECT_TRUE(relNear(other->d, ph->d, 1e-12)) << pair;
                EXPECT_TRUE(relNear(other->cv, ph->cv, 1e-9)) << pair;
                EXPECT_TRUE(relNear(other->kappa, ph->kappa, 1e-10)) << pair;
                EXPECT_TRUE(relNear(other->beta, ph->beta, 1e-10)) << pair;
                EXPECT_TRUE(relNear(other->w, ph->w, 1e-9)) << pair;
                EXPECT_TRUE(relNear(other->drhodp_hxi, ph->drhodp_hxi, 1e-9)) << pair;
            };
            Vedur_VLEFluidObjectFunctions_specificEnthalpy_psxi(p, s, nullptr, other.handle);
            same("ps");
            // (A (p, T) of this one-component table's dome is its saturation
            // temperature, where the state is not two-phase.)
            EXPECT_TRUE(relNear(T, TSaturation(p), 1e-10));
            Vedur_VLEFluid_Cached_specificEntropy_phxi(p, h, nullptr, other.handle);
            double hd = 0, dummyT = 0, dummyS = 0;
            // The outputs come in the order enthalpy, entropy, temperature.
            Vedur_VLEFluid_properties_pdxi(p, d, nullptr, other.handle, &hd, &dummyS, &dummyT);
            same("pd");
            // Exact: the record keeps the density it was given instead of the one recomputed from
            // the enthalpy found.
            EXPECT_EQ(other->d, d);
        }
}

TEST(SplineTwoPhase, DensityTemperatureStepStoresTheMixedPressure) {
    SplineFixture f = polynomialFixture();
    // Must happen before the Medium is constructed, since its constructor writes the file. At 320
    // K the bubble pressure stays 4.3e6 Pa and the dew pressure becomes 3.87e6 Pa.
    for (double& p : f.dewPressure) p *= 0.9;  // a glide: dew pressure below the bubble pressure
    Medium m(f);
    Object o(m);
    const auto& S = f.stored;
    const double T = 320;
    const double pl = pSat(T), pv = 0.9 * pSat(T);
    // Each phase is evaluated at its own pressure, on its own saturation line; one common pressure
    // would give the wrong volumes under a glide.
    const double vl = S[qV].f(pl, hBubble(pl)), vv = S[qV].f(pv, hDew(pv));
    const double v = 0.4 * vl + 0.6 * vv;
    // Solving the volume mixture for the quality returns the 0.6 put in above. The expected
    // pressure is then 0.4 * 4.3e6 + 0.6 * 3.87e6 = 4.042e6 Pa.
    const double q = (vl - v) / (vl - vv);
    const double p = Vedur_VLEFluidObjectFunctions_pressure_dTxi(1 / v, T, nullptr, o.handle);
    EXPECT_TRUE(o->isTwoPhase);
    EXPECT_TRUE(relNear(p, (1 - q) * pl + q * pv, 1e-10));
    EXPECT_TRUE(relNear(o->q, 0.6, 1e-10));
    EXPECT_EQ(o->T, T);
}

// Central difference of a record field over p (or h) on fresh records.
double difference(SplineInterpolationSolver& solver, double p, double h, bool byPressure,
                  double RefrigerantProperties::*field) {
    // Steps scale with the state: at 3e6 Pa they are 30 Pa, or about 2.36 in enthalpy for a dome
    // 235556 wide. Both points must lie on the same side of the saturation lines, so callers keep
    // well away from them.
    const double step = byPressure ? 1e-5 * p : 1e-5 * (hDew(p) - hBubble(p));
    double value[2];
    for (int k = 0; k < 2; ++k) {
        const double sign = k == 0 ? 1 : -1;
        // A new record for each point, so no value cached for the first can reach the second.
        Record r = newRecord(solver, true);
        // Has to be set before the state is computed, or the differences of eta and lambda would
        // not belong to interpolated transport properties.
        r->interpolateTransportProperties = true;
        solver.setState_phxi(byPressure ? p + sign * step : p, byPressure ? h : h + sign * step, nullptr, r.get());
        value[k] = r.get()->*field;
    }
    return (value[0] - value[1]) / (2 * step);
}

// Volume falling faster with pressure, so that the two-phase speed of sound
// is not floored.
SplineFixture steepVolume() {
    SplineFixture f = polynomialFixture();
    // Empties the volume polynomial first, so that no coefficient of the standard fixture remains
    // beside those set below.
    f.stored[qV] = {};
    f.stored[qV].c[0] = {1e-2, 3e-4, 4e-4, 2e-5};
    f.stored[qV].c[1] = {-8e-4, 1e-5, 1e-6, 0};
    f.stored[qV].c[2] = {6e-5, 0, 0, 0};
    return f;
}

// Compares the derivatives stored in one record with central differences of the fields they belong
// to, in the dome and just outside it.
TEST(SplineTwoPhase, DerivativeBlockEqualsDifferencesOfTheStateValues) {
    Medium m(steepVolume());
    Object o(m);
    SplineInterpolationSolver& solver = *o.solver();
    using RP = RefrigerantProperties;
    using SC = SplineVLEFluidCache;
    for (double p : {5e5, 3e6})
        for (double x : {0.2, 0.65}) {
            const double h = hBubble(p) + x * (hDew(p) - hBubble(p));
            Record r = newRecord(solver, true);
            r->interpolateTransportProperties = true;  // mixed transport properties, with derivatives
            solver.setState_phxi(p, h, nullptr, r.get());
            ASSERT_TRUE(r->isTwoPhase);
            // On its floor the speed of sound would no longer follow pressure and enthalpy, and
            // the dwdp and dwdh rows would not test the mixing formula.
            ASSERT_GT(r->w, 1e-3);
            // Pairs a stored derivative with the field to difference and the direction: over
            // pressure at constant enthalpy if byPressure, else over enthalpy. The mixed second
            // derivatives appear twice, once from each first derivative.
            struct Case {
                const char* name;
                double value;
                double RP::*field;
                bool byPressure;
            } cases[] = {
                {"dqdp", r->dqdp_hxi, &RP::q, true},           {"dqdh", r->dqdh_pxi, &RP::q, false},
                {"dcpdp", r->dcpdp, &RP::cp, true},             {"dcpdh", r->dcpdh, &RP::cp, false},
                {"dkappadp", r->dkappadp, &RP::kappa, true},    {"dkappadh", r->dkappadh, &RP::kappa, false},
                {"dbetadp", r->dbetadp, &RP::beta, true},       {"dbetadh", r->dbetadh, &RP::beta, false},
                {"d2rhodp2", r->d2rhodp2, &RP::drhodp_hxi, true}, {"d2rhodpdh", r->d2rhodpdh, &RP::drhodp_hxi, false},
                {"d2rhodhdp", r->d2rhodhdp, &RP::drhodh_pxi, true}, {"d2rhodh2", r->d2rhodh2, &RP::drhodh_pxi, false},
                {"dwdp", r->dwdp, &RP::w, true},                {"dwdh", r->dwdh, &RP::w, false},
                {"drhodp", r->drhodp_hxi, &RP::d, true},        {"drhodh", r->drhodh_pxi, &RP::d, false},
                {"detadp", r->detadp, &RP::eta, true},          {"detadh", r->detadh, &RP::eta, false},
                {"dlambdadp", r->dlambdadp, &RP::lambda, true}, {"dlambdadh", r->dlambdadh, &RP::lambda, false},
            };
            for (const Case& c : cases) {
                const double fd = difference(solver, p, h, c.byPressure, c.field);
                // The absolute part carries the comparison where a derivative is close to zero and
                // a relative bound would leave no room.
                EXPECT_NEAR(c.value, fd, 1e-6 * std::fabs(fd) + 1e-14) << c.name << " at " << p << ", " << x;
            }
            // The single-phase group of a one-phase state, likewise.
            Record one = newRecord(solver, true);
            // 3e3 beyond the dew line is far more than the difference steps, so both points stay
            // in the vapour.
            const double h1 = hDew(p) + 3e3;
            solver.setState_phxi(p, h1, nullptr, one.get());
            ASSERT_FALSE(one->isTwoPhase);
            EXPECT_NEAR(one.get()->*&SC::dTdp, difference(solver, p, h1, true, &RP::T), 1e-6 * std::fabs(one->dTdp));
            EXPECT_NEAR(one->d2rhodp2, difference(solver, p, h1, true, &RP::drhodp_hxi), 1e-5 * std::fabs(one->d2rhodp2));
        }
}

// Moves a state along a straight path in pressure and enthalpy and compares the returned time
// derivatives with the change of the properties along it.
TEST(SplineTwoPhase, TimeDerivativeBlocksFollowAPath) {
    Medium m(steepVolume());
    Object o(m);
    const double der_p = 2e5, der_h = -3e4;  // per second
    for (double x : {-0.1, 0.4, 1.1}) {       // liquid, two-phase, vapour
        // At 4e6 Pa the lines lie at about 193333 and 406667, so the three values of x give
        // enthalpies of 172000, 278667 and 428000.
        const double p0 = 4e6, h0 = hBubble(p0) + x * (hDew(p0) - hBubble(p0));
        // Properties at time t on the path, each time from a new object, so that the two ends of
        // the difference share no cached state.
        const auto at = [&](double t, double* cp, double* kappa, double* w, double* drhodp) {
            Object fresh(m);
            double q, cv, beta, drhodh, gamma;
            Vedur_VLEFluid_additionalProperties_phxi(p0 + t * der_p, h0 + t * der_h, nullptr, fresh.handle, &q, cp,
                                                     &cv, &beta, kappa, drhodp, &drhodh, nullptr, w, &gamma);
        };
        double cp[2], kappa[2], w[2], drhodp[2];
        // One step moves the state by 200 Pa and -30 in enthalpy, small enough to stay in the same
        // phase for each x.
        const double dt = 1e-3;
        at(dt, &cp[0], &kappa[0], &w[0], &drhodp[0]);
        at(-dt, &cp[1], &kappa[1], &w[1], &drhodp[1]);
        double der_q, der_cp, der_cv, der_beta, der_kappa, der_drhodp, der_drhodh, der_w, der_gamma;
        MessageCapture capture;
        Vedur_VLEFluid_der_additionalProperties_phxi(p0, h0, nullptr, o.handle, der_p, der_h, nullptr, &der_q, &der_cp,
                                                     &der_cv, &der_beta, &der_kappa, &der_drhodp, &der_drhodh,
                                                     nullptr, &der_w, &der_gamma);
        EXPECT_TRUE(capture.texts().empty());
        const auto fd = [&](const double* v) { return (v[0] - v[1]) / (2 * dt); };
        EXPECT_NEAR(der_cp, fd(cp), 1e-6 * std::fabs(fd(cp)) + 1e-12) << x;
        // The absolute term is far smaller here than for cp and w because kappa itself is tiny;
        // 1e-12 could hide a wrong derivative.
        EXPECT_NEAR(der_kappa, fd(kappa), 1e-6 * std::fabs(fd(kappa)) + 1e-25) << x;
        EXPECT_NEAR(der_w, fd(w), 1e-6 * std::fabs(fd(w)) + 1e-12) << x;
        EXPECT_NEAR(der_drhodp, fd(drhodp), 1e-6 * std::fabs(fd(drhodp)) + 1e-25) << x;
    }
    // SPH tables keep no derivatives.
    Medium sph(sphFixture());
    MessageCapture capture;
    Object s(sph);
    double out[9];
    Vedur_VLEFluid_der_additionalProperties_phxi(2e6, 3e5, nullptr, s.handle, 1, 1, nullptr, &out[0], &out[1], &out[2],
                                                 &out[3], &out[4], &out[5], &out[6], nullptr, &out[7], &out[8]);
    // The refusal is recognised by its message alone; the output array is not read afterwards.
    EXPECT_EQ(capture.count("Derivatives are not supported for this medium!"), 1);
}

TEST(SplineTwoPhase, SaturatedPhaseDerivativesFollowThePressure) {
    Medium m(steepVolume());
    const double der_p = 3e5;
    for (double p0 : {8e5, 3e6}) {
        const double h0 = 0.5 * (hBubble(p0) + hDew(p0));
        // Fills out in the block function's order, which the indices given to fd below rely on.
        const auto saturated = [&](double p, double* out) {
            Object fresh(m);
            Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, fresh.handle, &out[0], &out[1], &out[2], &out[3],
                                                    &out[4], &out[5], &out[6], &out[7], &out[8], &out[9]);
        };
        const double dt = 1e-3;
        double plus[10], minus[10];
        saturated(p0 + dt * der_p, plus);
        saturated(p0 - dt * der_p, minus);
        Object o(m);
        double d_l, h_l, p_l, s_l, T_l, d_v, h_v, p_v, s_v, T_v;
        // The enthalpy rate is zero because the saturated phases depend on pressure alone; h0 in
        // the middle of the dome just selects a two-phase state.
        Vedur_VLEFluid_der_VLEProperties_phxi(p0, h0, nullptr, o.handle, der_p, 0, nullptr, &d_l, &h_l, &p_l, &s_l,
                                              &T_l, nullptr, &d_v, &h_v, &p_v, &s_v, &T_v);
        const auto fd = [&](int k) { return (plus[k] - minus[k]) / (2 * dt); };
        EXPECT_NEAR(d_l, fd(0), 1e-6 * std::fabs(fd(0)));
        EXPECT_NEAR(h_l, fd(1), 1e-6 * std::fabs(fd(1)));
        EXPECT_NEAR(s_l, fd(3), 1e-6 * std::fabs(fd(3)));
        EXPECT_NEAR(d_v, fd(5), 1e-6 * std::fabs(fd(5)));
        EXPECT_NEAR(h_v, fd(6), 1e-6 * std::fabs(fd(6)));
        EXPECT_NEAR(s_v, fd(8), 1e-6 * std::fabs(fd(8)));
        EXPECT_EQ(p_l, der_p);
    }
}

// Glide tables: the vapour quality is the enthalpy quality, the temperature
// and volume qualities bend away from it.
double glideTable(int table, double p, double qh) {
    // Table 0 is the vapour quality, 1 the temperature, 2 the volume. Each runs from 0 to 1 and
    // rises throughout, which makes it invertible. At qh = 0.5 and 6e5 Pa they give 0.5, about
    // 0.575 and 0.35.
    if (table == 0) return qh;
    if (table == 1) return qh + 0.3 * qh * (1 - qh) * (1 + p / 1e8);
    return qh * qh * 0.6 + 0.4 * qh;
}
// The temperature row ends at 0.5 where the enthalpy quality is 1, so a temperature quality above
// 0.5 has no solution.
double shortTemperatureRow(int table, double p, double qh) { return table == 1 ? 0.5 * qh : glideTable(table, p, qh); }

TEST(SplineTwoPhase, GlideFixInversionsHitTheirTargets) {
    SplineFixture f = polynomialFixture();
    f.glideFix = true;
    f.nSteph2p = 20;
    f.glide = &glideTable;
    Medium m(f);
    Object ph(m), other(m);
    MessageCapture capture;
    for (double p : {6e5, 3e6})
        for (double x : {0.1, 0.5, 0.85}) {
            const double h = hBubble(p) + x * (hDew(p) - hBubble(p));
            Vedur_VLEFluidObjectFunctions_density_phxi(p, h, nullptr, ph.handle);
            ASSERT_TRUE(ph->isTwoPhase);
            EXPECT_TRUE(relNear(ph->q, x, 1e-12));  // the enthalpy quality
            const double T = ph->T, d = ph->d;
            // Round trip: the temperature computed from h must lead back to h. This needs a
            // temperature that changes across the dome at constant pressure, which the glide
            // tables provide.
            Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, other.handle);
            EXPECT_TRUE(relNear(other->h, h, 1e-9)) << "pT " << p << " " << x;
            double hd, s, Td;
            Vedur_VLEFluid_properties_pdxi(p, d, nullptr, other.handle, &hd, &s, &Td);
            EXPECT_TRUE(relNear(hd, h, 1e-9)) << "pd " << p << " " << x;
            EXPECT_TRUE(relNear(Td, T, 1e-9));
        }
    EXPECT_TRUE(capture.texts().empty());

    // A temperature row that ends halfway: a target beyond it is reported
    // once and still gives a finite two-phase state.
    SplineFixture g = f;
    g.glide = &shortTemperatureRow;
    Medium n(g);
    Object o(n);
    const double p = 2e6;
    const double Tl = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, nullptr, o.handle);
    const double Tv = Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, nullptr, o.handle);
    // Drops what was captured so far, so the count below belongs to the failing inversion alone.
    capture.clear();
    // Asks for a temperature quality of 0.8 from a row that stops at 0.5.
    const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, Tl + 0.8 * (Tv - Tl), nullptr, o.handle);
    EXPECT_EQ(capture.count("Inversion of spline failed!"), 1);
    EXPECT_TRUE(std::isfinite(h));
    EXPECT_TRUE(std::isfinite(o->d) && std::isfinite(o->w));
}

TEST(SplineSaturation, PressureOfASaturationEnthalpy) {
    Medium m(polynomialFixture());
    Object o(m);
    SplineInterpolationSolver& solver = *o.solver();
    // A recognisable value, to show that a search which cannot run leaves the output untouched.
    double p = 123;
    EXPECT_EQ(solver.pressure_hBubble(hBubble(2e6), 1e5, 9e6, &p), -1);  // a loaded solver has no root finders
    EXPECT_EQ(p, 123);
    // Needed before either search can succeed; it changes the solver shared by the medium's
    // objects.
    solver.createRootFinders();
    EXPECT_EQ(solver.pressure_hBubble(hBubble(2e6), 1e5, 9e6, &p), 0);
    EXPECT_NEAR(p, 2e6, 1e-3);
    EXPECT_EQ(solver.pressure_hDew(hDew(4e6), 1e5, 9e6, &p), 0);
    EXPECT_NEAR(p, 4e6, 1e-3);
    MessageCapture capture;
    p = 777;
    // On this bracket the bubble enthalpy runs from 1.5e5 to about 248889, so 5e5 is never
    // reached: the search returns 2, reports once and keeps the caller's pressure.
    EXPECT_EQ(solver.pressure_hBubble(5e5, 1e5, 9e6, &p), 2);
    EXPECT_EQ(p, 777);
    EXPECT_EQ(capture.count("A root search found no solution:"), 1);
}

TEST(SplineTwoPhase, EightThreadsWithOwnObjectsAndNameBasedCallsAgreeWithOne) {
    Medium m(polynomialFixture());
    std::vector<std::pair<double, double>> points;
    // The outer values of x lie beyond the lines on either side, so the threads meet liquid,
    // two-phase and vapour states.
    for (double p : {3e5, 1e6, 4e6})
        for (double x : {-0.2, 0.1, 0.5, 0.9, 1.3}) points.emplace_back(p, hBubble(p) + x * (hDew(p) - hBubble(p)));
    // Each run makes its own object but reaches the common solver, through the handle and through
    // the name. Results are appended in a fixed order, so runs can be compared entry by entry.
    const auto run = [&](std::vector<double>& out) {
        Object o(m);
        for (const auto& [p, h] : points) {
            out.push_back(Vedur_VLEFluidObjectFunctions_density_phxi(p, h, nullptr, o.handle));
            out.push_back(Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, o.handle));
            out.push_back(Vedur_VLEFluidFunctions_density_phxi(p, h, nullptr, m.name.c_str(), 1));
            // Two places before the end is the temperature just stored for this point. Inside the
            // dome the enthalpy found need not be h; what counts is that the threads agree on it.
            out.push_back(Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, out[out.size() - 2], nullptr, o.handle));
        }
    };
    expectEightThreadsAgree(run);
}

}  // namespace

}  // namespace test_spline_two_phase
