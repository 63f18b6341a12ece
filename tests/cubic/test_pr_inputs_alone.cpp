// Cases where a cubic mixture's answer depended on an earlier call, a phase
// member refused on a fresh object what it gave after another call, (p, h)
// refused ordinary gas states of the range, a liquid-liquid end was taken
// for a point of the vapour-liquid envelope, a value beyond the range was
// the range end's value, (T, q) above the critical point gave a number, and
// a pure fluid at its saturation temperature had the vapour's values under
// the liquid's label.
// Each is compared with the stability-scan reference (CubicScanMedium.h)
// where it has an answer of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CubicScanMedium.h"
#include "support/MessageCapture.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace test_pr_inputs_alone {

using scan_medium::Medium;
using zelmo_test::MessageCapture;

namespace {

const char* const kSulfideWater = "VDIWA2006.HYDROGEN SULFIDE|VDIWA2006.WATER";
const char* const kSulfideMethanePropane = "VDIWA2006.HYDROGEN SULFIDE(EOS=SRK)|VDIWA2006.METHANE|VDIWA2006.PROPANE";
const char* const kNitrogenCarbonDioxide = "VOVODEZO.NITROGEN|VOVODEZO.CARBON_DIOXIDE";
const char* const kMethaneEthane = "VDIWA2006.METHANE|VDIWA2006.ETHANE";
const char* const kCarbonDioxideArgon = "VDIWA2006.CARBON DIOXIDE|VDIWA2006.ARGON";
const char* const kHydrogenMethane = "VDIWA2006.HYDROGEN|VDIWA2006.METHANE";
const char* const kPropane = "VDIWA2006.PROPANE";

// The answers of a (p, T) state: vapour fraction, density, enthalpy and the
// liquid's density.
struct Answers {
    double q, d, h, dl;
    bool operator==(const Answers& o) const {
        // Bit for bit (-1 as -1).
        return q == o.q && d == o.d && h == o.h && dl == o.dl;
    }
};

Answers onObject(void* o, double p, double T, const double* xi) {
    return {Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(p, T, xi, o),
            Vedur_VLEFluidObjectFunctions_density_pTxi(p, T, xi, o),
            Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, xi, o),
            Vedur_VLEFluidObjectFunctions_liquidDensity_pTxi(p, T, xi, o)};
}

Answers byName(const char* name, int nc, double p, double T, const double* xi) {
    return {Vedur_VLEFluidFunctions_steamMassFraction_pTxi(p, T, xi, name, nc),
            Vedur_VLEFluidFunctions_density_pTxi(p, T, xi, name, nc),
            Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(p, T, xi, name, nc),
            Vedur_VLEFluidFunctions_liquidDensity_pTxi(p, T, xi, name, nc)};
}

// The state on a fresh object, after one earlier (p, T) call at the same
// pressure on an object, and by name after such a call: the same bits.
void sameWhateverCameBefore(const char* name, int nc, const double* xi, double p, double T,
                            const std::vector<double>& earlier) {
    void* fresh = Vedur_VLEFluid_createExternalObject(name, 0, xi, nc, "fresh");
    ASSERT_NE(fresh, nullptr);
    const Answers first = onObject(fresh, p, T, xi);
    Vedur_VLEFluid_destroyExternalObject(fresh);
    for (double before : earlier) {
        SCOPED_TRACE("after T = " + std::to_string(before));
        void* o = Vedur_VLEFluid_createExternalObject(name, 0, xi, nc, "after");
        Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(p, before, xi, o);
        EXPECT_TRUE(onObject(o, p, T, xi) == first);
        Vedur_VLEFluid_destroyExternalObject(o);
        Vedur_VLEFluidFunctions_steamMassFraction_pTxi(p, before, xi, name, nc);
        EXPECT_TRUE(byName(name, nc, p, T, xi) == first);
    }
}

}  // namespace

// Hydrogen sulfide-water: the split at 372.97 K was 0.87417, 0.0 or 0.89723
// after one earlier call at the same pressure, 0.85668 (the reference) on a
// fresh object.
TEST(CubicInputsAlone, SplitAfterAnEarlierCallAtTheSamePressure) {
    MessageCapture capture;
    const double xi[1] = {0.7851035182624044};
    const double p = 19883525.26, T = 372.9749126500309;
    const Medium m(kSulfideWater);
    double Q = 0, dl = 0, dv = 0;
    ASSERT_TRUE(m.split(T, p, m.moles(m.full({xi[0]})), Q, dl, dv));
    void* o = Vedur_VLEFluid_createExternalObject(kSulfideWater, 0, xi, 2, "fresh");
    const Answers a = onObject(o, p, T, xi);
    Vedur_VLEFluid_destroyExternalObject(o);
    EXPECT_NEAR(a.q, Q, 1e-5);
    EXPECT_NEAR(a.d, 1 / ((1 - Q) / dl + Q / dv), 1e-4 * a.d);
    EXPECT_NEAR(a.dl, dl, 1e-4 * dl);
    sameWhateverCameBefore(kSulfideWater, 2, xi, p, T, {386.48, 432.68, 450, 300, 400});
    EXPECT_EQ(capture.count("Error"), 0);
}

// Hydrogen sulfide (SRK)-methane-propane: the phase label of one state
// flipped between 0 and 1 after an earlier call at 90.41 K.
TEST(CubicInputsAlone, OnePhaseLabelAfterAnEarlierCall) {
    MessageCapture capture;
    const double xi[2] = {0.14761, 0.38365};
    const double p = 8.2224e6, T = 225.49;
    const Medium m(kSulfideMethanePropane);
    const std::vector<double> z = m.moles(m.full({xi[0], xi[1]}));
    ASSERT_FALSE(m.scanner->splits(T, p, z.data()));
    void* o = Vedur_VLEFluid_createExternalObject(kSulfideMethanePropane, 0, xi, 3, "fresh");
    const Answers a = onObject(o, p, T, xi);
    Vedur_VLEFluid_destroyExternalObject(o);
    EXPECT_TRUE(a.q == 0 || a.q == 1);
    EXPECT_NEAR(a.d, m.scanner->density(T, p, z.data()) * m.molarMass(z), 1e-9 * a.d);
    sameWhateverCameBefore(kSulfideMethanePropane, 3, xi, p, T, {90.41, 150, 300});
}

// Nitrogen-carbon dioxide: a phase member of a two-phase (p, s) state was -1
// ("the medium cannot provide this value") on a fresh object and a value
// after temperature_psxi of the same inputs. It is the liquid of the split
// at the state's temperature either way.
TEST(CubicInputsAlone, PhaseMemberOnAFreshObject) {
    MessageCapture capture;
    const double xi[1] = {0.3};
    const double p = 1977617.39, s = 2616.4957;
    void* fresh = Vedur_VLEFluid_createExternalObject(kNitrogenCarbonDioxide, 0, xi, 2, "fresh");
    const double hl = Vedur_VLEFluidObjectFunctions_liquidSpecificEnthalpy_psxi(p, s, xi, fresh);
    EXPECT_EQ(capture.count("Error"), 0);
    void* after = Vedur_VLEFluid_createExternalObject(kNitrogenCarbonDioxide, 0, xi, 2, "after");
    const double T = Vedur_VLEFluidObjectFunctions_temperature_psxi(p, s, xi, after);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_liquidSpecificEnthalpy_psxi(p, s, xi, after), hl);
    const double q = Vedur_VLEFluidObjectFunctions_steamMassFraction_psxi(p, s, xi, after);
    EXPECT_GT(q, 0);
    EXPECT_LT(q, 1);
    EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_liquidSpecificEnthalpy_pTxi(p, T, xi, fresh), hl, 1e-6 * std::fabs(hl));
    const Medium m(kNitrogenCarbonDioxide);
    double Q = 0, dl = 0, dv = 0;
    ASSERT_TRUE(m.split(T, p, m.moles(m.full({xi[0]})), Q, dl, dv));
    EXPECT_NEAR(q, Q, 1e-5);
    EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_liquidDensity_psxi(p, s, xi, fresh), dl, 1e-4 * dl);
    Vedur_VLEFluid_destroyExternalObject(fresh);
    Vedur_VLEFluid_destroyExternalObject(after);
}

// Methane-ethane: (p, h) searched only up to 3 T_cct (871.567 K) refused the
// enthalpy of 990 K (range 145-1000 K); every temperature of the range and
// of its continuation comes back, on a fresh object.
TEST(CubicInputsAlone, EnthalpyOverTheWholeRange) {
    MessageCapture capture;
    const double xi[1] = {0.1289447571587672};
    const double p = 1346274.10;
    void* source = Vedur_VLEFluid_createExternalObject(kMethaneEthane, 0, xi, 2, "source");
    for (double T : {990.0, 250.0, 400.0, 600.0, 871.0, 872.0, 999.0, 1000.0, 1500.0, 9000.0}) {
        SCOPED_TRACE(T);
        const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, xi, source);
        const double s = Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(p, T, xi, source);
        void* o = Vedur_VLEFluid_createExternalObject(kMethaneEthane, 0, xi, 2, "fresh");
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, xi, o), T, 1e-7 * T);
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_temperature_psxi(p, s, xi, o), T, 1e-7 * T);
        Vedur_VLEFluid_destroyExternalObject(o);
    }
    EXPECT_EQ(capture.count("Error"), 0);
    // Beyond ten times the upper end: no state, with one message.
    const double hFar = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, 9999, xi, source) * 2;
    capture.clear();
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_temperature_phxi(p, hFar, xi, source), -1);
    EXPECT_EQ(capture.texts().size(), 1u);
    EXPECT_EQ(capture.count("none beyond"), 1);
    Vedur_VLEFluid_destroyExternalObject(source);
}

// The vapour-liquid envelope: carbon dioxide-argon had a cricondenbar of
// 135 MPa at 0.45 (8-23 MPa at every other composition), and a dew point at
// 30.87 MPa of two dense phases (1.60 b); hydrogen-methane a dew point at
// 32.76 MPa of 209 and 223 kg/m3. No end of two dense phases is a bubble or
// dew point: those pressures lie above the envelope.
TEST(CubicInputsAlone, NoLiquidLiquidEndOnTheEnvelope) {
    MessageCapture capture;
    for (double x : {0.05, 0.25, 0.45, 0.4577, 0.47179, 0.65, 0.95}) {
        SCOPED_TRACE(x);
        const double xi[1] = {x};
        const double top = Vedur_VLEFluidFunctions_cricondenbarPressure_xi(xi, kCarbonDioxideArgon, 2);
        EXPECT_GT(top, 8e6);
        EXPECT_LT(top, 23.2e6);
    }
    const struct {
        const char* name;
        double xi, p;
    } dense[] = {{kCarbonDioxideArgon, 0.45775528308410585, 30872742}, {kHydrogenMethane, 0.1626, 32.76e6}};
    for (const auto& row : dense) {
        SCOPED_TRACE(row.name);
        const double xi[1] = {row.xi};
        const Medium m(row.name);
        const std::vector<double> z = m.moles(m.full({row.xi}));
        void* o = Vedur_VLEFluid_createExternalObject(row.name, 0, xi, 2, "dense");
        EXPECT_LT(Vedur_VLEFluidObjectFunctions_cricondenbarPressure_xi(xi, o), row.p);
        capture.clear();
        Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(row.p, xi, o);
        EXPECT_EQ(capture.count("lies above the phase envelope"), 1);
        // The reference: the feed splits just below that temperature, into
        // two dense phases.
        Vedur_VLEFluid_destroyExternalObject(o);
    }
}

// A mixture's saturation block above its envelope took the mass-mean
// critical pressure for its own: after a phase member at 25.8 MPa, the one
// at that critical pressure (5.33 MPa) read the block of 25.8 MPa (the
// critical state, 86.8 kg/m3) for its liquid, 779.6 kg/m3 on a fresh object.
TEST(CubicInputsAlone, SaturationBlockOfAnotherPressure) {
    MessageCapture capture;
    const char* name = "VDIWA.TETRACHLOROCARBON(REF=STP)|VDIWA.WATER|VDIWA2006.ETHANE";
    const double xi[2] = {0.34837415023333201, 0.032991876326710468};
    void* o = Vedur_VLEFluid_createExternalObject(name, 0, xi, 3, "fresh");
    const double p = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(xi, o), T = 408.08880968825656;
    const double dl = Vedur_VLEFluidObjectFunctions_liquidDensity_pTxi(p, T, xi, o);
    EXPECT_GT(dl, 700);
    Vedur_VLEFluidFunctions_liquidDensity_pTxi(25761545.492120452, 735.81272715176192, xi, name, 3);
    EXPECT_EQ(Vedur_VLEFluidFunctions_liquidDensity_pTxi(p, T, xi, name, 3), dl);
    void* after = Vedur_VLEFluid_createExternalObject(name, 0, xi, 3, "after");
    Vedur_VLEFluidObjectFunctions_liquidDensity_pTxi(25761545.492120452, 735.81272715176192, xi, after);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_liquidDensity_pTxi(p, T, xi, after), dl);
    Vedur_VLEFluid_destroyExternalObject(o);
    Vedur_VLEFluid_destroyExternalObject(after);
}

// What a mixture does not offer gave a value an earlier state left, under
// the refusal's error: the incipient liquid at a given temperature (0.325,
// the dew point's of the pressure before), the enthalpy at (p, q) (a state
// of h = -1 searched), the saturation block at a given density (the density
// and 459 K). Each is the refusal's marker with one message.
TEST(CubicInputsAlone, NotOfferedGivesNoValueOfAnEarlierState) {
    MessageCapture capture;
    const char* name = "VDIWA2006.BUTANE(EOS=VDW)|VDIWA2006.ISOPROPYL ALCOHOL|VDIWA.CARBON DIOXIDE";
    const double xi[2] = {0.5579759658700767, 0.42890796045204621};
    void* o = Vedur_VLEFluid_createExternalObject(name, 7, xi, 3, "earlier");
    Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(1e5, xi, o);
    capture.clear();
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_dewLiquidMassFraction_Txin(795.07, xi, 0, o), -1.0);
    EXPECT_EQ(capture.texts().size(), 1u);
    capture.clear();
    double h = 0;
    Vedur_VLEFluid_Cached_specificEnthalpy_pqxi(42572928.387864023, 0.5, xi, o, &h);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(capture.texts().size(), 1u);
    EXPECT_EQ(capture.count("does not offer states at a given pressure and vapour fraction"), 1);
    capture.clear();
    double out[10];
    Vedur_VLEFluid_saturationProperties_dxi(295.88, xi, o, out, out + 1, out + 2, out + 3, out + 4, out + 5, out + 6,
                                            out + 7, out + 8, out + 9);
    for (double v : out) EXPECT_EQ(v, -1);
    EXPECT_EQ(capture.texts().size(), 1u);
    EXPECT_EQ(capture.count("does not offer saturation states at a given density"), 1);
    Vedur_VLEFluid_destroyExternalObject(o);
}

// A near-azeotrope whose two-phase range is a few microkelvin wide (h rises
// by 1e4 J/kg within a microkelvin there): (p, h) of its (p, T) splits was
// refused as a jump "where a third phase appears", the search's bracket
// closed on two splits it could not resolve. It gives the split back.
TEST(CubicInputsAlone, EnthalpyInsideANarrowTwoPhaseRange) {
    MessageCapture capture;
    const char* name = "VDIWA2006.1,1,2,2-TETRACHLORODIFLUOROETHANE(REF=STP)|VDIWA.PROPANENITRILE";
    const struct {
        double xi, p, T;
    } rows[] = {{0.85552486392249649, 1676028.4624907065, 499.27905088854521},
                {0.29444190543986937, 3424440.7601312823, 549.11201839083401}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.T);
        const double xi[1] = {row.xi};
        void* source = Vedur_VLEFluid_createExternalObject(name, 0, xi, 2, "source");
        const double q = Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(row.p, row.T, xi, source);
        const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(row.p, row.T, xi, source);
        ASSERT_GT(q, 0);
        ASSERT_LT(q, 1);
        void* o = Vedur_VLEFluid_createExternalObject(name, 0, xi, 2, "fresh");
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_temperature_phxi(row.p, h, xi, o), row.T, 1e-7 * row.T);
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(row.p, h, xi, o), q, 1e-7);
        Vedur_VLEFluid_destroyExternalObject(o);
        Vedur_VLEFluid_destroyExternalObject(source);
    }
    EXPECT_EQ(capture.count("Error"), 0);
}

// Beyond the range a value is a function of the input: propane's h(1e6 Pa,
// T) was 2,724,680 J/kg for T = 5000, 1e5 and 1e300 K. Now the equation is
// continued (h rising with T) up to ten times the range's upper end, and
// refused beyond it with one message.
TEST(CubicInputsAlone, BeyondTheRangeNoClamp) {
    MessageCapture capture;
    for (const char* name : {kPropane, kNitrogenCarbonDioxide}) {
        SCOPED_TRACE(name);
        const int nc = std::string(name).find('|') == std::string::npos ? 1 : 2;
        const double xi[1] = {0.3};
        void* o = Vedur_VLEFluid_createExternalObject(name, 0, nc == 1 ? nullptr : xi, nc, "hot");
        const double* x = nc == 1 ? nullptr : xi;
        double previous = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(1e6, 900, x, o);
        capture.clear();
        for (double T : {1000.0, 2000.0, 5000.0, 9000.0}) {
            const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(1e6, T, x, o);
            EXPECT_GT(h, previous) << T;
            EXPECT_GT(Vedur_VLEFluidObjectFunctions_specificIsobaricHeatCapacity_pTxi(1e6, T, x, o), 0) << T;
            EXPECT_GT(Vedur_VLEFluidObjectFunctions_speedOfSound_pTxi(1e6, T, x, o), 0) << T;
            previous = h;
        }
        EXPECT_EQ(capture.count("Vedur-Warning"), 1);  // once per object and end
        EXPECT_EQ(capture.count("Error"), 0);
        for (double T : {1e5, 1e300}) {
            capture.clear();
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(1e6, T, x, o), -1) << T;
            EXPECT_EQ(capture.texts().size(), 1u) << T;
            EXPECT_EQ(capture.count("is continued beyond its temperature range"), 1) << T;
        }
        Vedur_VLEFluid_destroyExternalObject(o);
    }
}

// (T, q) above the critical point gave a number (propane at 400 K, q 0.5:
// 596,878 J/kg) without a message; below it the saturation states.
TEST(CubicInputsAlone, QualityAboveTheCriticalTemperature) {
    MessageCapture capture;
    void* o = Vedur_VLEFluid_createExternalObject(kPropane, 0, nullptr, 1, "Tq");
    double h = 0;
    Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi(400, 0.5, nullptr, o, &h);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(capture.texts().size(), 1u);
    EXPECT_EQ(capture.count("at or above the critical temperature"), 1);
    capture.clear();
    Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi(300, 0.5, nullptr, o, &h);
    const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_Txi(300, nullptr, o);
    const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_Txi(300, nullptr, o);
    EXPECT_NEAR(h, 0.5 * (hl + hv), 1e-9 * std::fabs(h));
    EXPECT_EQ(capture.count("Error"), 0);
    Vedur_VLEFluid_destroyExternalObject(o);
}

// A pure fluid's (p, T) state at its saturation temperature at p was
// labelled liquid (q 0) with the values of the vapour (carbon monoxide at
// 114.9 kPa, 82.4669 K: h 211,406 J/kg, the dew point's; (p, h) of it gave
// q 1). The label and the values are the saturated liquid's, and (p, h)
// gives them back.
TEST(CubicInputsAlone, PureStateAtItsSaturationTemperature) {
    MessageCapture capture;
    for (const char* name : {"VDIWA2006.CARBON MONOXIDE(EOS=PR)", kPropane}) {
        SCOPED_TRACE(name);
        for (const double p : {114893.73250109814, 1e6}) {
            void* o = Vedur_VLEFluid_createExternalObject(name, 0, nullptr, 1, "saturated");
            const double T = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, nullptr, o);
            const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, o);
            const double q = Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(p, T, nullptr, o);
            const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, o);
            EXPECT_EQ(q, 0) << p;
            EXPECT_NEAR(h, hl, 1e-9 * std::fabs(hl) + 1e-6) << p;
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(p, h, nullptr, o), 0) << p;
            Vedur_VLEFluid_destroyExternalObject(o);
        }
    }
    EXPECT_EQ(capture.count("Error"), 0);
}

}  // namespace test_pr_inputs_alone
