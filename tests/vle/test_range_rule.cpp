// One range rule for the VLE media: within the range an answer; beyond it
// the extrapolated model's answer only where it is a stable state (p, cp,
// cv, the compressibility and the speed of sound above 0), with its
// warning, else one error and -1; the same for (d, T) and (T, h) where the
// two-phase region is deactivated; a vapour quality above the two-phase
// region refused. Rows of states that were answered with unphysical numbers
// (or with a number beside an error) before.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/InputCheck.h"
#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_range_rule {

using zelmo_test::MessageCapture;

namespace {

int errors(const MessageCapture& capture) { return capture.count("Vedur-Error"); }
int warnings(const MessageCapture& capture) { return capture.count("Vedur-Warning"); }

struct Object {
    void* o;
    Object(const char* name, int flags, const double* xi = nullptr, int nc = 1)
        : o(Vedur_VLEFluid_createExternalObject(name, flags, xi, nc, "range rule")) {}
    ~Object() { Vedur_VLEFluid_destroyExternalObject(o); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
};

// The one-phase properties of a (p, T) state on a fresh object, and the
// messages of that call.
struct PT {
    double h, d, cp, cv, kappa, w;
    int errors, warnings;
};
PT statePT(const char* name, double p, double T) {
    Vedur::forgetRangeWarnings();
    MessageCapture capture;
    Object object(name, 0);
    PT s{};
    s.h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, object.o);
    s.d = Vedur_VLEFluidObjectFunctions_density_pTxi(p, T, nullptr, object.o);
    s.cp = Vedur_VLEFluidObjectFunctions_specificIsobaricHeatCapacity_pTxi(p, T, nullptr, object.o);
    s.cv = Vedur_VLEFluidObjectFunctions_specificIsochoricHeatCapacity_pTxi(p, T, nullptr, object.o);
    s.kappa = Vedur_VLEFluidObjectFunctions_isothermalCompressibility_pTxi(p, T, nullptr, object.o);
    s.w = Vedur_VLEFluidObjectFunctions_speedOfSound_pTxi(p, T, nullptr, object.o);
    s.errors = errors(capture);
    s.warnings = warnings(capture);
    return s;
}

}  // namespace

// Water at 1 bar below its range (273.16 K): the extrapolated equation is a
// stable liquid down to about 236 K; below that it has no state (its liquid
// root has cp, cv and the compressibility below 0, or there is no root),
// where enthalpies of 42 MJ/kg (150 K), 157 MJ/kg (136.6 K) and 1.05 MJ/kg
// (190 K), falling as T rose, were given after one warning per object.
TEST(RangeRule, WaterBelowItsRangeIsAStableLiquidOrRefused) {
    struct Row {
        double T;
        bool answered;
    } rows[] = {{150, false}, {136.6, false}, {180.94, false}, {190, false},
                {195, false}, {200, false},   {250, true},     {260, true}};
    for (const Row& row : rows) {
        const PT s = statePT("VEDUR.WATER", 1e5, row.T);
        if (!row.answered) {
            EXPECT_EQ(s.h, -1) << row.T;
            EXPECT_EQ(s.d, -1) << row.T;
            // One error per call (six calls), no warning beside it.
            EXPECT_EQ(s.errors, 6) << row.T;
            EXPECT_EQ(s.warnings, 0) << row.T;
            continue;
        }
        EXPECT_EQ(s.errors, 0) << row.T;
        EXPECT_EQ(s.warnings, 1) << row.T;  // the extrapolation, once per object
        for (double v : {s.cp, s.cv, s.kappa, s.w}) EXPECT_GT(v, 0) << row.T;
        // Supercooled water near 250 K: about 990 kg/m3 (IAPWS-95, whose
        // extrapolation there is stated to be reasonable) and an enthalpy
        // below that of the liquid at the triple point (h rising with T).
        EXPECT_NEAR(s.d, 990, 10) << row.T;
        EXPECT_LT(s.h, statePT("VEDUR.WATER", 1e5, 273.16).h) << row.T;
    }
}

// Along isobars through and beyond the ranges of a few fluids: every
// answer a stable state and h rising with T, every refusal one error.
TEST(RangeRule, ExtrapolatedIsobarsAreStableAndRising) {
    struct Fluid {
        const char* name;
        double Tmin, Tmax;  // the equation's range (helmholtz-database.md)
    } fluids[] = {{"VEDUR.WATER", 273.16, 2000}, {"VEDUR.R134A", 169.85, 455}, {"VEDUR.CO2", 216.592, 2000}};
    for (const Fluid& f : fluids) {
        for (double p : {1e4, 1e6, 3e7}) {
            double previous = -HUGE_VAL;
            for (double T = 0.55 * f.Tmin; T < 1.6 * f.Tmin; T += 0.05 * f.Tmin) {
                const PT s = statePT(f.name, p, T);
                if (s.h == -1) {
                    EXPECT_EQ(s.errors, 6) << f.name << " p " << p << " T " << T;
                    continue;
                }
                EXPECT_EQ(s.errors, 0) << f.name << " p " << p << " T " << T;
                for (double v : {s.d, s.cp, s.cv, s.kappa, s.w}) EXPECT_GT(v, 0) << f.name << " p " << p << " T " << T;
                EXPECT_GT(s.h, previous) << f.name << " p " << p << " T " << T;
                previous = s.h;
            }
        }
    }
}

// R134A with the two-phase region deactivated, (d, T) inside the dome at
// 300 K: the equation's states there have p below 0 or cp below 0 (inside
// the spinodals). They gave h = -3.7 MJ/kg (d = 500) and p = 469.6 MPa
// (d = 800) beside at most a warning; now one error each. A metastable
// state near the dew density stays a state of the equation.
TEST(RangeRule, DeactivatedTwoPhaseRegionRefusesUnstableDensityStates) {
    MessageCapture capture;
    for (double d : {200.0, 500.0, 800.0, 1000.0}) {
        Object object("VEDUR.R134A", 8);
        capture.clear();
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_specificEnthalpy_dTxi(d, 300, nullptr, object.o), -1) << d;
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_pressure_dTxi(d, 300, nullptr, object.o), -1) << d;
        EXPECT_EQ(errors(capture), 2) << d;
        EXPECT_EQ(warnings(capture), 0) << d;
        EXPECT_EQ(capture.count("No stable state at d = "), 2) << d;
    }
    // Slightly above the saturated vapour density (37.8 kg/m3 at 300 K,
    // Tillner-Roth and Baehr 1994): a supersaturated vapour with a pressure
    // above the vapour pressure of 702.8 kPa.
    Object object("VEDUR.R134A", 8);
    capture.clear();
    const double p = Vedur_VLEFluidObjectFunctions_pressure_dTxi(40, 300, nullptr, object.o);
    EXPECT_GT(p, 702.8e3);
    EXPECT_LT(p, 1e6);
    EXPECT_EQ(capture.texts().size(), 0u);
}

// (T, h) with the two-phase region deactivated: inside the dome no
// one-phase state (one message, every output -1: it wrote p = -9e299
// beside a dozen "Pressure p=... <= 0" texts); outside it the state the
// object with the two-phase region gives.
TEST(RangeRule, DeactivatedTwoPhaseRegionTemperatureAndEnthalpy) {
    MessageCapture capture;
    Object off("VEDUR.R134A", 8), on("VEDUR.R134A", 0);
    double d = 0, p = 0, s = 0;
    Vedur_VLEFluid_properties_Thxi(300, 3e5, nullptr, off.o, &d, &p, &s);
    EXPECT_EQ(d, -1);
    EXPECT_EQ(p, -1);
    EXPECT_EQ(s, -1);
    ASSERT_EQ(capture.texts().size(), 1u);
    EXPECT_TRUE(capture.contains("the two-phase region of this medium is deactivated"));
    // A compressed liquid (h a little above the saturated liquid's 237.2
    // kJ/kg: with the two-phase region, a two-phase state of that h), a
    // vapour: one-phase states whose (p, T) give h back.
    for (double h : {2.40e5, 4.2e5}) {
        capture.clear();
        double d1, p1, s1;
        Vedur_VLEFluid_properties_Thxi(300, h, nullptr, off.o, &d1, &p1, &s1);
        EXPECT_GT(p1, 0) << h;
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p1, 300, nullptr, on.o), h, 1e-6 * h) << h;
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_density_pTxi(p1, 300, nullptr, on.o), d1, 1e-6 * d1) << h;
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(p1, 300, nullptr, on.o), h > 3e5 ? 1 : 0);
        EXPECT_EQ(capture.texts().size(), 0u) << h << ": " << capture.texts().front();
    }
    // Between the most compressed liquid's enthalpy and the saturated
    // vapour's: none.
    capture.clear();
    Vedur_VLEFluid_properties_Thxi(300, 3e5, nullptr, off.o, &d, &p, &s);
    EXPECT_EQ(p, -1);
    EXPECT_EQ(capture.count("lies between the compressed liquid"), 1);
}

// A vapour quality above the two-phase region: refused with one message
// for the pure fluid and the refrigerant-oil mixture (R134A gave
// 397,019.6 J/kg at 400 K without a word, 10.9 MJ/kg at 4000 K under "A
// root search found no solution"; the Thome medium 396,936 J/kg under
// "not implemented for this mixture"), and at a pressure above the
// critical one; just below the critical point a state.
TEST(RangeRule, QualityAboveTheTwoPhaseRegionIsRefused) {
    MessageCapture capture;
    const double oil[1] = {0.02};
    struct Row {
        const char* name;
        const double* xi;
        int nc;
        double T;
    } rows[] = {{"VEDUR.R134A", nullptr, 1, 400},
                {"VEDUR.R134A", nullptr, 1, 1000},
                {"VEDUR.R134A", nullptr, 1, 4000},
                {"VEDUR.OIL_THOME|VEDUR.R134A", oil, 2, 400}};
    for (const Row& row : rows) {
        Object object(row.name, 0, row.xi, row.nc);
        capture.clear();
        double h = 0;
        Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi(row.T, 0.5, row.xi, object.o, &h);
        EXPECT_EQ(h, -1) << row.name << " " << row.T;
        EXPECT_EQ(capture.texts().size(), 1u) << row.name << " " << row.T;
        EXPECT_EQ(capture.count("lies above the two-phase region of"), 1) << row.name << " " << row.T;
    }
    Object r134a("VEDUR.R134A", 0);
    capture.clear();
    double h = 0;
    Vedur_VLEFluid_Cached_specificEnthalpy_pqxi(5e6, 0.5, nullptr, r134a.o, &h);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(capture.count("p = 5e+06 Pa lies above the two-phase region"), 1);
    // R134A's critical point: 374.21 K, 4.0593 MPa (Tillner-Roth and Baehr 1994).
    capture.clear();
    Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi(374.0, 0.5, nullptr, r134a.o, &h);
    EXPECT_GT(h, 0);
    Vedur_VLEFluid_Cached_specificEnthalpy_pqxi(4.0e6, 0.5, nullptr, r134a.o, &h);
    EXPECT_GT(h, 0);
    EXPECT_EQ(capture.texts().size(), 0u);
}

// A quality of 0 or 1 is the saturated liquid or vapour itself (the
// inversion of its entropy at T gave a negative pressure beside a value for
// R124 with REF=TRP); on an object without a two-phase region no state of a
// quality exists (its (T, q) searched with unset saturated states).
TEST(RangeRule, QualityStatesOnTheSaturationLinesAndWithoutTwoPhaseRegion) {
    MessageCapture capture;
    Object object("VEDUR.R124(REF=TRP)", 4);
    for (double T : {250.0, 300.0, 350.0}) {
        for (double q : {0.0, 1.0}) {
            capture.clear();
            double h = 0;
            Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi(T, q, nullptr, object.o, &h);
            const double saturated = q == 0 ? Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_Txi(T, nullptr, object.o)
                                            : Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_Txi(T, nullptr, object.o);
            EXPECT_NEAR(h, saturated, 1e-6 * std::fabs(saturated) + 1e-3) << T << " " << q;
            EXPECT_EQ(capture.texts().size(), 0u) << T << " " << q << ": " << capture.texts().front();
        }
    }
    Object off("VEDUR.R134A", 8);
    capture.clear();
    double h = 0;
    Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi(300, 0.5, nullptr, off.o, &h);
    EXPECT_EQ(h, -1);
    Vedur_VLEFluid_Cached_specificEnthalpy_pqxi(1e6, 0, nullptr, off.o, &h);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(capture.count("two-phase region of this object is deactivated"), 2);
    EXPECT_EQ(capture.texts().size(), 2u);
}

// Without a two-phase region an object has no saturated states and no phase
// split: its phase and saturation members are -1 with the reason on a fresh
// object and after any state before (they gave -1e300 fresh and the fields
// a (T, h) dome test or a search had left after), and its one-phase
// searches do not read such fields (a fresh object's (T, h) of a vapour
// searched between unset bounds and gave a pressure below 0).
TEST(RangeRule, WithoutTwoPhaseRegionNothingOfAnEarlierStateIsRead) {
    MessageCapture capture;
    Object on("VEDUR.R134A", 0);
    const double T = 300, hVapour = 4.2e5, hLiquid = 2.4e5;
    double d, p, s;
    for (double h : {hVapour, hLiquid}) {
        Object fresh("VEDUR.R134A", 8);
        capture.clear();
        Vedur_VLEFluid_properties_Thxi(T, h, nullptr, fresh.o, &d, &p, &s);
        EXPECT_GT(p, 0) << h;
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, on.o), h, 1e-6 * h) << h;
        EXPECT_EQ(capture.texts().size(), 0u) << h << ": " << capture.texts().front();
    }
    using Member = double (*)(double, double, const double*, void*);
    const Member members[] = {Vedur_VLEFluidObjectFunctions_liquidDensity_pTxi,
                              Vedur_VLEFluidObjectFunctions_vapourSpecificEnthalpy_phxi,
                              Vedur_VLEFluidObjectFunctions_liquidTemperature_psxi};
    Object fresh("VEDUR.R134A", 8), used("VEDUR.R134A", 8);
    Vedur_VLEFluid_properties_Thxi(T, 3e5, nullptr, used.o, &d, &p, &s);  // the dome test: saturated states at T
    Vedur_VLEFluid_properties_pdxi(1e6, 20, nullptr, used.o, &d, &p, &s);
    for (Member member : members)
        for (void* o : {fresh.o, used.o}) {
            capture.clear();
            EXPECT_EQ(member(7.7e5, 3e5, nullptr, o), -1);
            EXPECT_EQ(errors(capture), 1);
            EXPECT_TRUE(capture.contains("two-phase region of this object is deactivated (flag 8)"));
        }
    for (void* o : {fresh.o, used.o}) {
        capture.clear();
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_dewPressure_Txi(T, nullptr, o), -1);
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(7.7e5, nullptr, o), -1);
        EXPECT_EQ(errors(capture), 2);
    }
}

// A reference state whose point lies below the saturation table (-40 C
// for water and heavy water, 0 C for heavy water, 1 atm for CO2) moved the
// table by the table's extrapolation and the equation by its own value:
// (p, s) and (p, h) next to the saturation line landed on the saturation
// temperature or the wrong side of it, without a message (heavy water at
// 78,129.68 Pa: the s of 365.2595 K gave 367.515 K).
TEST(RangeRule, ReferenceStatesBelowTheTableKeepRoundTripsExact) {
    const char* names[] = {"VEDUR.WATER(REF=ASHRAE)", "VEDUR.HEAVYWATER(REF=ASHRAE)", "VEDUR.HEAVYWATER(REF=IIR)",
                           "VEDUR.CO2(REF=NBP)", "VEDUR.WATER"};
    MessageCapture capture;
    for (const char* name : names) {
        Object object(name, 0);
        const double pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(nullptr, object.o);
        // (The triple point of CO2 lies at 0.07 of its critical pressure.)
        const bool co2 = std::string(name).find("CO2") != std::string::npos;
        for (double share : {0.0036, 0.04, 0.3, 0.8}) {
            if (co2 && share < 0.1) continue;
            const double p = share * pc;
            const double Ts = Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, nullptr, object.o);
            for (double dT : {-2.0, -0.7, 0.7, 2.0}) {
                const double T = Ts + dT;
                const double s = Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(p, T, nullptr, object.o);
                const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, object.o);
                EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_temperature_psxi(p, s, nullptr, object.o), T, 1e-8)
                    << name << " p " << p << " T " << T;
                EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, object.o), T, 1e-8)
                    << name << " p " << p << " T " << T;
            }
            // The saturated states of the table and of the equation share
            // their zero: the bubble enthalpy is the liquid's at Ts.
            const double hBubble = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, object.o);
            const double hLiquid = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, Ts - 1e-4, nullptr, object.o);
            EXPECT_NEAR(hBubble, hLiquid, 2) << name << " p " << p;
        }
    }
    // The reference states as defined: h = 0 for the (extrapolated)
    // saturated liquid at -40 C, h = 200 kJ/kg at 0 C.
    EXPECT_EQ(capture.count("Vedur-Error"), 0);
}

// (p, d) below the lowest temperature of every pair: one text, naming the
// inputs, whichever step finds it (there were two: "Temperature T=84.9051
// below minimum Tmin=84.925" and "Result is below T_min=84.925").
TEST(RangeRule, DensityStatesBelowTheFloorSayOneThing) {
    MessageCapture capture;
    Object object("VEDUR.R134A", 0);
    for (double d : {1890.0, 1900.0, 1905.0}) {
        capture.clear();
        double h = 0, s = 0, T = 0;
        Vedur_VLEFluid_properties_pdxi(1e5, d, nullptr, object.o, &h, &s, &T);
        EXPECT_EQ(T, -1) << d;
        ASSERT_EQ(capture.texts().size(), 1u) << d;
        EXPECT_EQ(capture.count("No state at p = 100000 Pa, d = "), 1) << capture.texts().front();
        EXPECT_EQ(capture.count("below minimum Tmin=84.925"), 1) << capture.texts().front();
    }
}

// Phase members of a state below the saturation line say why they are -1
// (they said "the medium cannot provide this value").
TEST(RangeRule, PhaseMembersBelowTheSaturationLineSayWhy) {
    MessageCapture capture;
    Object object("VEDUR.R134A", 0);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_liquidDensity_pTxi(10, 250, nullptr, object.o), -1);
    EXPECT_EQ(Vedur_VLEFluidFunctions_vapourSpecificEnthalpy_phxi(10, 4e5, nullptr, "VEDUR.R134A", 1), -1);
    EXPECT_EQ(capture.count("p = 10 Pa is below the saturation line of VEDUR.R134A"), 2);
    EXPECT_EQ(capture.count("cannot provide"), 0);
    // The state itself is a vapour, answered without a word.
    capture.clear();
    EXPECT_GT(Vedur_VLEFluidObjectFunctions_density_pTxi(10, 250, nullptr, object.o), 0);
    EXPECT_EQ(capture.texts().size(), 0u);
}

}  // namespace test_range_rule
