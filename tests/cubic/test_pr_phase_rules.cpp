// Cubic mixtures: the cases of the report on envelopes, liquid-liquid splits,
// unstable bubble points and (p, h) states, each against the stability-scan
// reference (CubicStabilityScan.h: a grid search of the tangent-plane
// distance, no envelope tracing, given only the component constants and
// interaction coefficients).
//
// - An envelope that once ended just after its start (hydrogen sulfide with
//   methane and propane) made a state's phase depend on an earlier call.
// - Splits of two dense phases (nitrogen-ethane at 60 K and 0.75 GPa, carbon
//   dioxide-argon at 197 MPa) are no dew points and set no envelope top, and
//   they are two-phase states.
// - A bubble point where the feed had split already, a bubble point the flash
//   finds but the member did not (methane-decane).
// - (p, h) and (p, s) states the saturation block did not lead to.
// - Envelope traces that stopped at or just beyond their critical point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CubicScanMedium.h"
#include "support/MessageCapture.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace test_pr_phase_rules {

using scan_medium::Medium;
using zelmo_test::MessageCapture;

namespace {

const char* const kSulfide = "VDIWA2006.HYDROGEN SULFIDE(EOS=SRK)|VDIWA2006.METHANE|VDIWA2006.PROPANE";
const char* const kNitrogenEthane = "VDIWA2006.NITROGEN(EOS=SRK)|VDIWA2006.ETHANE";
const char* const kArgon = "VDIWA2006.CARBON DIOXIDE|VDIWA2006.ARGON";
const char* const kDecane = "VDIWA2006.METHANE|VDIWA2006.DECANE";
const char* const kDecaneSrk = "VDIWA2006.METHANE(EOS=SRK)|VDIWA2006.DECANE";

// The reference's end of the two-phase range at p between Tlow and Thigh
// (the one of the given side next to Thigh); -1 when none.
double referenceEnd(const Medium& m, const std::vector<double>& z, double p, double Tlow, double Thigh, bool lower) {
    for (const stability_scan::End& e : m.scanner->ends(p, z.data(), Tlow, Thigh, 0.002))
        if (e.lower == lower) return e.T;
    return -1;
}

}  // namespace

TEST(CubicPhaseRules, AStateDoesNotDependOnAnEarlierCall) {
    MessageCapture capture;
    const Medium m(kSulfide);
    ASSERT_NE(m.solver, nullptr);
    const std::vector<double> xi = {0.08289118709221663, 0.903328085376807};
    const double p = 2180702.812335267, T = 172.63695807377152;
    const double pFirst = 8372236.01249044, TFirst = 261.5747097681529;
    void* fresh = Vedur_VLEFluid_createExternalObject(kSulfide, 0, xi.data(), 3, "fresh");
    const double q = Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(p, T, xi.data(), fresh);
    void* after = Vedur_VLEFluid_createExternalObject(kSulfide, 0, xi.data(), 3, "after");
    Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(pFirst, TFirst, xi.data(), after);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(p, T, xi.data(), after), q);
    Vedur_VLEFluidFunctions_steamMassFraction_pTxi(pFirst, TFirst, xi.data(), kSulfide, 3);
    EXPECT_EQ(Vedur_VLEFluidFunctions_steamMassFraction_pTxi(p, T, xi.data(), kSulfide, 3), q);
    double Q = 0, dl = 0, dv = 0;
    ASSERT_TRUE(m.split(T, p, m.moles(m.full(xi)), Q, dl, dv));
    EXPECT_NEAR(q, Q, 1e-6);
    // The envelope is whole: its top and its hottest point lie beyond the
    // ends at 2.18 MPa, which the reference finds there.
    const std::vector<double> z = m.moles(m.full(xi));
    const double Tb = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(2.18e6, xi.data(), after);
    const double Td = Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(2.18e6, xi.data(), after);
    EXPECT_NEAR(Tb, referenceEnd(m, z, 2.18e6, 168.5, 170, true), 1e-6);
    EXPECT_NEAR(Td, referenceEnd(m, z, 2.18e6, 206.5, 208, false), 1e-6);
    EXPECT_GT(Vedur_VLEFluidObjectFunctions_cricondenbarPressure_xi(xi.data(), fresh), 2.18e6);
    EXPECT_GT(Vedur_VLEFluidObjectFunctions_cricondenthermTemperature_xi(xi.data(), fresh), Td);
    EXPECT_EQ(capture.count("calculation failed"), 0);
    Vedur_VLEFluid_destroyExternalObject(fresh);
    Vedur_VLEFluid_destroyExternalObject(after);
}

TEST(CubicPhaseRules, DenseSplitsAreNoDewPointsButTwoPhaseStates) {
    MessageCapture capture;
    {
        // Nitrogen-ethane: the vapour-liquid top (the Peng-Robinson variant
        // reaches 13.6 to 14.7 MPa), not the liquid-liquid line at 1 GPa.
        const Medium m(kNitrogenEthane);
        const std::vector<double> xi = {0.5449};
        void* o = Vedur_VLEFluid_createExternalObject(kNitrogenEthane, 0, xi.data(), 2, "dense");
        const double top = Vedur_VLEFluidObjectFunctions_cricondenbarPressure_xi(xi.data(), o);
        EXPECT_GT(top, 12e6);
        EXPECT_LT(top, 17e6);
        capture.clear();
        const double Td = Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(7.471e8, xi.data(), o);
        EXPECT_GT(std::fabs(Td - 60.919), 10);
        EXPECT_GT(capture.count("above the phase envelope"), 0);
        // The state there splits into two dense phases.
        const double T = 60.919, p = 7.471e8;
        double Q = 0, dl = 0, dv = 0;
        ASSERT_TRUE(m.split(T, p, m.moles(m.full(xi)), Q, dl, dv));
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(p, T, xi.data(), o), Q, 1e-5);
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_liquidDensity_pTxi(p, T, xi.data(), o), dl, 1e-5 * dl);
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_vapourDensity_pTxi(p, T, xi.data(), o), dv, 1e-5 * dv);
        Vedur_VLEFluid_destroyExternalObject(o);
    }
    // Carbon dioxide-nitrogen: no top at hundreds of megapascal.
    for (const char* name : {"VDIWA2006.CARBON DIOXIDE|VDIWA2006.NITROGEN",
                             "VDIWA2006.CARBON DIOXIDE(EOS=SRK)|VDIWA2006.NITROGEN"})
        for (double x : {0.3, 0.5, 0.7}) {
            const double xi[1] = {x};
            EXPECT_LT(Vedur_VLEFluidFunctions_cricondenbarPressure_xi(xi, name, 2), 50e6) << name << " " << x;
        }
    {
        // Carbon dioxide-argon just above the top the library once gave
        // (197.197 MPa): two dense phases, the denser the liquid.
        const Medium m(kArgon);
        const std::vector<double> xi = {0.47179};
        const double p = 197.23e6, T = 178.357;
        double Q = 0, dl = 0, dv = 0;
        ASSERT_TRUE(m.split(T, p, m.moles(m.full(xi)), Q, dl, dv));
        EXPECT_NEAR(Vedur_VLEFluidFunctions_steamMassFraction_pTxi(p, T, xi.data(), kArgon, 2), Q, 1e-5);
        EXPECT_NEAR(Vedur_VLEFluidFunctions_liquidDensity_pTxi(p, T, xi.data(), kArgon, 2), dl, 1e-5 * dl);
        EXPECT_NEAR(Vedur_VLEFluidFunctions_vapourDensity_pTxi(p, T, xi.data(), kArgon, 2), dv, 1e-5 * dv);
        const double h = Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(p, T, xi.data(), kArgon, 2);
        EXPECT_NEAR(Vedur_VLEFluidFunctions_temperature_phxi(p, h, xi.data(), kArgon, 2), T, 1e-6);
    }
}

TEST(CubicPhaseRules, BubblePointsAreWhereTheFeedStartsToSplit) {
    MessageCapture capture;
    const Medium m(kDecane);
    {
        // The feed splits off a methane-rich liquid from 168.454 K on, below
        // the bubble point once given (169.924 K).
        const std::vector<double> xi = {0.558726};
        const std::vector<double> z = m.moles(m.full(xi));
        const double p = 2323550;
        const double Tb = Vedur_VLEFluidFunctions_bubbleTemperature_pxi(p, xi.data(), kDecane, 2);
        EXPECT_NEAR(Tb, referenceEnd(m, z, p, 165, 170.5, true), 1e-6);
        for (double T : {168.6, 169.9}) {
            double Q = 0, dl = 0, dv = 0;
            ASSERT_TRUE(m.split(T, p, z, Q, dl, dv)) << T;
            EXPECT_NEAR(Vedur_VLEFluidFunctions_steamMassFraction_pTxi(p, T, xi.data(), kDecane, 2), Q, 1e-5) << T;
        }
    }
    {
        // The lower end the flash finds (177.83 K), once missing from the
        // member; (p, h) and (p, s) of a two-phase state at that pressure.
        const std::vector<double> xi = {0.4035789};
        const std::vector<double> z = m.moles(m.full(xi));
        const double p = 3314880;
        capture.clear();
        const double Tb = Vedur_VLEFluidFunctions_bubbleTemperature_pxi(p, xi.data(), kDecane, 2);
        EXPECT_NEAR(Tb, referenceEnd(m, z, p, 175, 180, true), 1e-6);
        EXPECT_EQ(capture.count("calculation failed"), 0);
        const double T = 389.875;
        const double q = Vedur_VLEFluidFunctions_steamMassFraction_pTxi(p, T, xi.data(), kDecane, 2);
        double Q = 0, dl = 0, dv = 0;
        ASSERT_TRUE(m.split(T, p, z, Q, dl, dv));
        EXPECT_NEAR(q, Q, 1e-5);
        const double h = Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(p, T, xi.data(), kDecane, 2);
        EXPECT_NEAR(Vedur_VLEFluidFunctions_temperature_phxi(p, h, xi.data(), kDecane, 2), T, 1e-6);
        EXPECT_NEAR(Vedur_VLEFluidFunctions_steamMassFraction_phxi(p, h, xi.data(), kDecane, 2), q, 1e-9);
    }
    {
        // At 31.9 MPa (Soave-Redlich-Kwong) the range runs from 287.78 K to
        // its upper end at 426.61 K, where the split is so slight that the
        // stability test 1e-6 K inside the range did not see it: the lower
        // end was missing.
        const char* const name = kDecaneSrk;
        const Medium srk(name);
        const std::vector<double> xi = {0.47395869969854371};
        const std::vector<double> z = srk.moles(srk.full(xi));
        const double p = 31852736.358956;
        capture.clear();
        const double Tb = Vedur_VLEFluidFunctions_bubbleTemperature_pxi(p, xi.data(), name, 2);
        EXPECT_NEAR(Tb, referenceEnd(srk, z, p, 285, 290, true), 1e-5);
        EXPECT_EQ(capture.count("calculation failed"), 0);
        // Lower ends the stability test sees only from some mK inside the
        // range, the lower end missing before. At 4.87 MPa the split grows so
        // slowly from the end (166.927 K, phases 408 and 403 kg/m3) that the
        // test sees none 3 mK above it: the end found from there was refused
        // as lying outside the bracket. At 3.86 MPa the split phase merges
        // with the feed at the end (164.511 K, phases 0.09 % apart), refused
        // as next to a critical point; the reference scan puts its end where
        // the distance crosses -1e-10 (1.2 mK inside), hence the wider band.
        const struct {
            double xi, p, within;
        } slow[] = {{0.68964394982262256, 4865770.135584, 1e-6}, {0.70071791462807453, 3859057.657440, 1e-5}};
        for (const auto& row : slow) {
            SCOPED_TRACE("p=" + std::to_string(row.p));
            const std::vector<double> xi = {row.xi};
            const std::vector<double> z = srk.moles(srk.full(xi));
            capture.clear();
            const double Tb = Vedur_VLEFluidFunctions_bubbleTemperature_pxi(row.p, xi.data(), name, 2);
            EXPECT_NEAR(Tb, referenceEnd(srk, z, row.p, 160, 170, true), row.within * Tb);
            EXPECT_EQ(capture.count("calculation failed"), 0);
        }
    }
}

// Just above a lower dew point where the two phases are nearly alike
// (methane-decane, Soave-Redlich-Kwong, 8.56 MPa: 401.1 and 400.5 kg/m3 at
// 176.2659 K): the flash found no split there from a fresh object (the
// tangent-plane distances of its start lay within -1e-8), and another after
// a bubble-point search. The vapour fraction falls from 1 at the dew point
// and is the same whatever came before.
TEST(CubicPhaseRules, SplitsNextToANearCriticalLowerEnd) {
    MessageCapture capture;
    const char* const name = kDecaneSrk;
    const Medium m(name);
    const std::vector<double> xi = {0.69155577100998344};
    const std::vector<double> z = m.moles(m.full(xi));
    const double p = 8.56e6;
    double previous = 1;
    for (double T : {176.2659, 176.267, 176.27, 176.28, 176.3}) {
        SCOPED_TRACE(T);
        capture.clear();
        void* fresh = Vedur_VLEFluid_createExternalObject(name, 0, xi.data(), 2, "fresh");
        void* after = Vedur_VLEFluid_createExternalObject(name, 0, xi.data(), 2, "after");
        const double q = Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(p, T, xi.data(), fresh);
        EXPECT_EQ(capture.count("calculation failed"), 0);
        EXPECT_GT(q, 0.5);
        EXPECT_LT(q, previous);
        previous = q;
        Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, xi.data(), after);
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(p, T, xi.data(), after), q);
        double Q = 0, dl = 0, dv = 0;
        // (The phases differ by 1e-3 in composition: q lies within the
        // scan's resolution there.)
        if (T >= 176.27) {
            ASSERT_TRUE(m.split(T, p, z, Q, dl, dv));
            EXPECT_NEAR(q, Q, 1e-3);
        }
        Vedur_VLEFluid_destroyExternalObject(fresh);
        Vedur_VLEFluid_destroyExternalObject(after);
    }
}

// Envelopes that ended at their critical point or a step after it, taking
// that for the top:
// - methane-decane (Soave-Redlich-Kwong): the trace landed 0.0018 in ln K
//   from the critical point (506.85 K, 22.54 MPa), the jump across it failed
//   and the trace stopped; the vapour-liquid range goes on to about 31 MPa.
// - carbon dioxide-argon: the trace stepped from just beyond the critical
//   point (236.17 K, 19.49 MPa) to 22.8 MPa, where the lighter phase is
//   dense; the correction halfway failed, so the vapour-liquid part ended
//   at 19.55 MPa, not where the lighter phase stops being gas-like (20.30
//   MPa).
// The top lies above a pressure where the reference splits the feed with a
// gas-like lighter phase, the upper end just above the critical point is the
// reference's, and above the top the reference has no vapour-liquid range.
TEST(CubicPhaseRules, EnvelopeGoesOnBeyondItsCriticalPoint) {
    MessageCapture capture;
    struct Case {
        const char* name;
        double xi, pSplit, TSplit, pEnd, Tlow, Thigh;
    };
    for (const Case& c : {Case{kDecaneSrk, 0.29332937355534411, 29.28e6, 400, 22.97e6, 480, 520},
                          Case{kArgon, 0.49610113834984237, 20.25e6, 231, 19.9e6, 230, 240}}) {
        SCOPED_TRACE(c.name);
        const Medium m(c.name);
        const std::vector<double> xi = {c.xi};
        const std::vector<double> z = m.moles(m.full(xi));
        void* o = Vedur_VLEFluid_createExternalObject(c.name, 0, xi.data(), 2, "fresh");
        const double top = Vedur_VLEFluidObjectFunctions_cricondenbarPressure_xi(xi.data(), o);
        const double Ttop = Vedur_VLEFluidObjectFunctions_cricondenbarTemperature_xi(xi.data(), o);
        const auto lighterGasLike = [&](double T, double p, const double* x, const double* y) {
            const bool xLighter = m.scanner->density(T, p, x) * m.molarMass(x) < m.scanner->density(T, p, y) * m.molarMass(y);
            return m.scanner->gasLike(T, p, xLighter ? x : y);
        };
        std::vector<double> x, y;
        double beta = 0;
        ASSERT_TRUE(m.scanner->split(c.TSplit, c.pSplit, z.data(), x, y, beta));
        EXPECT_TRUE(lighterGasLike(c.TSplit, c.pSplit, x.data(), y.data()));
        EXPECT_GT(top, c.pSplit);
        Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(c.pEnd, xi.data(), o);
        const auto* r = static_cast<const Vedur::PRProperties*>(static_cast<Vedur::RefrigerantProperties*>(o));
        EXPECT_TRUE(r->dewFound);
        EXPECT_FALSE(r->aboveEnvelope);
        EXPECT_NEAR(r->T_dew, referenceEnd(m, z, c.pEnd, c.Tlow, c.Thigh, false), 1e-6 * r->T_dew);
        for (const stability_scan::End& e : m.scanner->ends(1.02 * top, z.data(), 0.7 * Ttop, 1.1 * c.Thigh, 0.01))
            if (!e.lower) {
                const double T = e.T * (1 - 1e-7);
                const std::vector<double> w = m.scanner->minimum(T, 1.02 * top, z.data()).w;
                EXPECT_FALSE(lighterGasLike(T, 1.02 * top, z.data(), w.data())) << e.T;
            }
        Vedur_VLEFluid_destroyExternalObject(o);
    }
    EXPECT_EQ(capture.count("calculation failed"), 0);
}

// The hottest point of an envelope next to its critical point (hydrogen
// sulfide-propane, critical point 364.98 K at 5.961 MPa): it was refined onto
// a further solution of the equations close to the trivial one (364.9858 K at
// 5.9588 MPa, ln K 5e-6), 5.5 mK colder than the dew point at that pressure.
// It is no colder than the dew point at its own pressure, nor than the
// reference's dew point at 5.9588 MPa by more than 1e-5 of T.
TEST(CubicPhaseRules, HottestPointNextToTheCriticalPoint) {
    MessageCapture capture;
    const char* const name = "VDIWA2006.HYDROGEN SULFIDE|VDIWA2006.PROPANE";
    const Medium m(name);
    const std::vector<double> xi = {0.4705041431585763};
    const std::vector<double> z = m.moles(m.full(xi));
    void* o = Vedur_VLEFluid_createExternalObject(name, 0, xi.data(), 2, "fresh");
    const double Tcct = Vedur_VLEFluidObjectFunctions_cricondenthermTemperature_xi(xi.data(), o);
    const double pcct = Vedur_VLEFluidObjectFunctions_cricondenthermPressure_xi(xi.data(), o);
    Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(pcct, xi.data(), o);
    const auto* r = static_cast<const Vedur::PRProperties*>(static_cast<Vedur::RefrigerantProperties*>(o));
    ASSERT_TRUE(r->dewFound);
    EXPECT_GE(Tcct, r->T_dew * (1 - 1e-9));
    double hotter = -1;
    for (const stability_scan::End& e : m.scanner->ends(5.958836e6, z.data(), 364.9, 365.1, 1e-5))
        if (!e.lower) hotter = e.T;
    ASSERT_GT(hotter, 364.98);
    EXPECT_GT(Tcct, hotter * (1 - 1e-5));
    Vedur_VLEFluid_destroyExternalObject(o);
    EXPECT_EQ(capture.count("calculation failed"), 0);
}

// Saturation searches on one carbon dioxide-ethane object.
class CubicSaturationSearch : public ::testing::Test {
protected:
    ~CubicSaturationSearch() override { Vedur_VLEFluid_destroyExternalObject(object); }
    MessageCapture capture;
    const double xi[1] = {0.5};
    void* object = Vedur_VLEFluid_createExternalObject("VDIWA2006.CARBON DIOXIDE|VDIWA2006.ETHANE", 0, xi, 2, "search");
    double b[5], d[5], xl[2], xv[2];
};

// A mixture has no saturation states at a given temperature: the search of
// one of given entropy between two temperatures is refused the same way (it
// ran a root search on unset values, whose text reached the user, and
// returned its start as a bubble point).
TEST_F(CubicSaturationSearch, EntropySaturationSearchAlongTemperatureIsRefused) {
    Vedur_VLEFluid_saturationProperties_sTxi(-3000, 200, 290, xi, object, &b[0], &b[1], &b[2], &b[3], &b[4], xl, &d[0],
                                             &d[1], &d[2], &d[3], &d[4], xv);
    EXPECT_EQ(b[4], -1);
    EXPECT_EQ(d[4], -1);
    EXPECT_EQ(capture.count("does not offer saturation states at a given temperature"), 1);
    EXPECT_EQ(capture.count("CBrent"), 0);
}

// The bubble point of a given h or s between two pressures: found where the
// bubble line passes it, else refused with one message and -1 (the search
// printed the root finder's text and gave the middle of the interval).
TEST_F(CubicSaturationSearch, BubblePointOfAGivenEnthalpyOrEntropyBetweenTwoPressures) {
    Vedur_VLEFluid_saturationProperties_pxi(2e6, xi, object, &b[0], &b[1], &b[2], &b[3], &b[4], &d[0], &d[1], &d[2],
                                            &d[3], &d[4]);
    const double h = b[1], s = b[3];
    const double within = 0.2;  // the root search stops within 0.1 Pa
    Vedur_VLEFluid_saturationProperties_hpxi(h, 1e5, 5e6, xi, object, &b[0], &b[1], &b[2], &b[3], &b[4], xl, &d[0],
                                             &d[1], &d[2], &d[3], &d[4], xv);
    EXPECT_NEAR(b[2], 2e6, within);
    Vedur_VLEFluid_saturationProperties_spxi(s, 1e5, 5e6, xi, object, &b[0], &b[1], &b[2], &b[3], &b[4], xl, &d[0],
                                             &d[1], &d[2], &d[3], &d[4], xv);
    EXPECT_NEAR(b[2], 2e6, within);
    EXPECT_EQ(capture.count("Error"), 0);
    for (const double target : {1e7, -1e7}) {
        capture.clear();
        Vedur_VLEFluid_saturationProperties_hpxi(target, 1e5, 5e6, xi, object, &b[0], &b[1], &b[2], &b[3], &b[4], xl,
                                                 &d[0], &d[1], &d[2], &d[3], &d[4], xv);
        EXPECT_EQ(b[2], -1);
        EXPECT_EQ(d[2], -1);
        Vedur_VLEFluid_saturationProperties_spxi(target / 100, 1e5, 5e6, xi, object, &b[0], &b[1], &b[2], &b[3], &b[4],
                                                 xl, &d[0], &d[1], &d[2], &d[3], &d[4], xv);
        EXPECT_EQ(b[2], -1);
        EXPECT_EQ(capture.count("No bubble point with h="), 1);
        EXPECT_EQ(capture.count("No bubble point with s="), 1);
        EXPECT_EQ(capture.count("CBrent"), 0);
    }
}

// Ordinary vapour-liquid states whose lower end at p is missing (the split
// reaches down to liquid-liquid states): (p, h) and (p, s) give the state
// the (p, T) flash gives, solved on the split.
TEST(CubicPhaseRules, PressureEnthalpyStatesWhereTheLowerEndIsMissing) {
    MessageCapture capture;
    struct Row {
        const char* name;
        double p;
        std::vector<double> xi;
        double T;
    };
    const Row rows[] = {
        {kNitrogenEthane, 1705807, {0.82647}, 150.85},
        {kArgon, 6455396, {0.45058}, 233.66},
        // Where a liquid rich in methane separates too: the Newton steps on
        // the split moved the record's phases, the flash after them failed
        // and its text reached the user.
        {kSulfide, 892846.07837677177, {0.62018172701318874, 0.3102637104513507}, 150.31502902072921},
        // The search for a bracket walked down from 200 K to 160 K and then
        // 128 K, where no stable split is found (next to the three-phase
        // temperature below): it gave up with "No state found".
        {kArgon, 1820253.6385991045, {0.41562109968836947}, 156.30212287549907},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Medium m(row.name);
        const double* xi = row.xi.data();
        const int nc = m.nc;
        const double q = Vedur_VLEFluidFunctions_steamMassFraction_pTxi(row.p, row.T, xi, row.name, nc);
        double Q = 0, dl = 0, dv = 0;
        ASSERT_TRUE(m.split(row.T, row.p, m.moles(m.full(row.xi)), Q, dl, dv));
        EXPECT_NEAR(q, Q, 1e-5);
        const double h = Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(row.p, row.T, xi, row.name, nc);
        const double s = Vedur_VLEFluidFunctions_specificEntropy_pTxi(row.p, row.T, xi, row.name, nc);
        capture.clear();
        EXPECT_NEAR(Vedur_VLEFluidFunctions_temperature_phxi(row.p, h, xi, row.name, nc), row.T, 1e-6);
        EXPECT_NEAR(Vedur_VLEFluidFunctions_steamMassFraction_phxi(row.p, h, xi, row.name, nc), q, 1e-9);
        EXPECT_NEAR(Vedur_VLEFluidFunctions_temperature_psxi(row.p, s, xi, row.name, nc), row.T, 1e-6);
        EXPECT_NEAR(Vedur_VLEFluidFunctions_steamMassFraction_psxi(row.p, s, xi, row.name, nc), q, 1e-9);
        EXPECT_EQ(capture.count("Error"), 0);
    }
}

// At 1.82 MPa carbon dioxide-argon (0.4156 carbon dioxide) has a three-phase
// temperature near 128 K: h and s of the equilibrium state step there. A
// value inside the step gets one message naming it, a value just outside it
// the (p, T) state on that side.
TEST(CubicPhaseRules, PressureEnthalpyInsideTheStepOfAThreePhaseTemperature) {
    MessageCapture capture;
    const double p = 1820253.6385991045;
    const double xi[1] = {0.41562109968836947};
    const double below = 127.5, above = 128.5;
    const double hBelow = Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(p, below, xi, kArgon, 2);
    const double hAbove = Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(p, above, xi, kArgon, 2);
    const double sBelow = Vedur_VLEFluidFunctions_specificEntropy_pTxi(p, below, xi, kArgon, 2);
    const double sAbove = Vedur_VLEFluidFunctions_specificEntropy_pTxi(p, above, xi, kArgon, 2);
    // The step is large: tens of kJ/kg within a kelvin.
    ASSERT_GT(hAbove - hBelow, 2e4);
    EXPECT_NEAR(Vedur_VLEFluidFunctions_temperature_phxi(p, hBelow, xi, kArgon, 2), below, 1e-6);
    EXPECT_NEAR(Vedur_VLEFluidFunctions_temperature_phxi(p, hAbove, xi, kArgon, 2), above, 1e-6);
    EXPECT_NEAR(Vedur_VLEFluidFunctions_temperature_psxi(p, sAbove, xi, kArgon, 2), above, 1e-6);
    capture.clear();
    EXPECT_EQ(Vedur_VLEFluidFunctions_temperature_phxi(p, 0.5 * (hBelow + hAbove), xi, kArgon, 2), -1);
    EXPECT_EQ(capture.count("at this pressure h jumps from"), 1);
    EXPECT_EQ(capture.count("Error"), 1);
    capture.clear();
    EXPECT_EQ(Vedur_VLEFluidFunctions_temperature_psxi(p, 0.5 * (sBelow + sAbove), xi, kArgon, 2), -1);
    EXPECT_EQ(capture.count("at this pressure s jumps from"), 1);
    EXPECT_EQ(capture.count("Error"), 1);
}

// Next to a three-phase temperature the feed has two splits with equal
// fugacities, one of them of higher Gibbs energy. Carbon dioxide-argon
// 1.744 MPa: the flash found only the higher one, rejected it and failed
// (127.06 K); carbon dioxide(SRK)-nitrogen 1.830 MPa: the first call on an
// object kept the liquid-liquid split 9 mK above the three-phase
// temperature, later calls the vapour-liquid one below it, and (p, h) and
// (p, s) found no state. Each state: the split on a fresh object, by name
// and after calls on either side alike, its liquid stable in the scan's own
// tangent-plane test, and (p, h) and (p, s) giving it back.
TEST(CubicPhaseRules, SplitsNextToAThreePhaseTemperature) {
    MessageCapture capture;
    struct Row {
        const char* name;
        double p, xi, T;
    };
    const Row rows[] = {
        {kArgon, 1743965.4962178397, 0.56927598353610398, 127.0571237996714},
        {"VDIWA2006.CARBON DIOXIDE(EOS=SRK)|VDIWA2006.NITROGEN", 1829881.5392084937, 0.20892577016132141,
         113.92888742578859},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Medium m(row.name);
        const double xi[1] = {row.xi};
        capture.clear();
        void* fresh = Vedur_VLEFluid_createExternalObject(row.name, 0, xi, 2, "fresh");
        const double q = Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(row.p, row.T, xi, fresh);
        const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(row.p, row.T, xi, fresh);
        const double s = Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(row.p, row.T, xi, fresh);
        const double dv = Vedur_VLEFluidObjectFunctions_vapourDensity_pTxi(row.p, row.T, xi, fresh);
        EXPECT_GT(q, 0);
        EXPECT_LT(q, 1);
        EXPECT_EQ(capture.count("Error"), 0);
        const auto* r = static_cast<const Vedur::PRProperties*>(static_cast<Vedur::RefrigerantProperties*>(fresh));
        EXPECT_GT(m.scanner->minimum(row.T, row.p, r->x_l.data()).tm, -1e-9);
        Vedur_VLEFluid_destroyExternalObject(fresh);
        EXPECT_EQ(Vedur_VLEFluidFunctions_steamMassFraction_pTxi(row.p, row.T, xi, row.name, 2), q);
        for (const double dT : {-0.5, 0.5}) {
            void* after = Vedur_VLEFluid_createExternalObject(row.name, 0, xi, 2, "after");
            Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(row.p, row.T + dT, xi, after);
            // (The flash starts from the split before: the same split to
            // its convergence.)
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(row.p, row.T, xi, after), q, 1e-9);
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(row.p, row.T, xi, after), h,
                        1e-9 * std::fabs(h));
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_vapourDensity_pTxi(row.p, row.T, xi, after), dv, 1e-9 * dv);
            Vedur_VLEFluid_destroyExternalObject(after);
        }
        capture.clear();
        EXPECT_NEAR(Vedur_VLEFluidFunctions_temperature_phxi(row.p, h, xi, row.name, 2), row.T, 1e-7 * row.T);
        EXPECT_NEAR(Vedur_VLEFluidFunctions_temperature_psxi(row.p, s, xi, row.name, 2), row.T, 1e-7 * row.T);
        EXPECT_EQ(capture.count("Error"), 0);
    }
}

}  // namespace test_pr_phase_rules
