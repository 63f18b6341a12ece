/*
 * Checks the gases built into library VEDUR: which members each record fills, the values it
 * prints, and whether its functions agree with one another. A table of expected constants drives
 * the tests of the record and its information block. The others call the function members
 * directly, passing the record itself as an argument, and compare them with central differences,
 * ideal-gas relations or known values. Members that a gas lacks are null, so tests that use
 * optional ones either pick gases that have them or test the pointer first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "GasTesting.h"
#include "support/MessageCapture.h"

namespace test_builtin_gases {

using namespace gas_test;
using zelmo_test::MessageCapture;

namespace {

// Marks a number that no constructor has set. It is compared exactly; unset integer indexes hold
// INT_MIN instead.
constexpr double kUnset = -1e300;

// What each built-in is, as the published description of the gases lists it.
struct Expected {
    // The medium is the name a gas is requested by, while name is what its record reports. They
    // differ for SIMPLEWATER2, reported as SimpleWater2, and for the diesel gas, whose air ratio
    // is cut off.
    const char* medium;
    const char* name;
    double M, R, T_min, T_max;
    // Compared with condensationKind: 2 for the two waters, 3 for ash and 1 for the other gases.
    int kind;
    double h_formation, T_freeze, T_crit;
    int index;
    // These flags say which optional function members must be present; where a flag is false the
    // members must be null. The water flag covers the vapour pressure, both phase-change
    // enthalpies, the liquid density, their derivatives and the one-call saturation function.
    bool densitySolid, derivatives, s0_ref, water;
};

// Numbers are compared exactly with the records, so they carry full double precision. A new
// built-in gas needs a row here and its name in builtInNames(), which feeds the range tests.
const Expected kExpected[] = {
    {"ASH", "ASH", 0.044, 188.96527272727275, 100, 10000, 3, kUnset, kUnset, kUnset, INT_MIN, true, false, false,
     false},
    {"DRYAIR", "DRYAIR", 0.028960195053988155, 287.1, 213.13, 473.15, 1, 0, kUnset, kUnset, INT_MIN, false, true, true,
     false},
    {"SIMPLEDRYAIR", "SIMPLEDRYAIR", 0.028960195053988155, 287.1, 1, 4000, 1, 0, kUnset, kUnset, INT_MIN, false, false,
     false, false},
    {"SIMPLEWATER", "SIMPLEWATER", 0.0180153, 461.52281671690173, 200, 700, 2, -13419533.8512764, 273.15, 647.096,
     INT_MIN, false, true, true, true},
    {"SIMPLEWATER2", "SimpleWater2", 0.0180153, 461.52281671690173, 1, 4000, 2, -13419533.8512764, 273.15, 647.096,
     INT_MIN, false, false, false, true},
    {"EXHAUSTGAS_LAMBDA_1", "EXHAUSTGAS_LAMBDA_1", 0.028976599432603552, 286.9374655, 253.15, 1323.15, 1, kUnset,
     kUnset, kUnset, -1, false, false, false, false},
    {"DIESELEXHAUSTGAS_1.4", "DIESELEXHAUSTGAS", 0.0280103, 296.83623524203597, 253.15, 1323.15, 1, kUnset, kUnset,
     kUnset, INT_MIN, false, false, false, false},
};

// Central difference of f at x with step d.
template <class F>
double centralDifference(F f, double x, double d) {
    // The error of the formula shrinks with the square of d, but rounding in f grows as d gets
    // smaller, so the callers match step and tolerance. Both x - d and x + d must lie on the same
    // branch of f.
    return (f(x + d) - f(x - d)) / (2 * d);
}

// Temperatures over the range of a record: an even grid with both ends
// pulled in by 1 K, in shuffled order.
std::vector<double> temperatureGrid(const PureGasCalculation& r, int n = 60) {
    std::vector<double> T;
    // The margin of 1 K keeps T - d and T + d inside the range for the small steps used later. For
    // SIMPLEWATER, 200 to 700 K, the grid runs from 201 to 699 K in steps of 8.3 K.
    const double low = r.T_min + 1, high = r.T_max - 1;
    for (int i = 0; i <= n; ++i) T.push_back(low + (high - low) * i / n);
    T.push_back(273.15 - 0.5);
    T.push_back(273.15 + 0.5);
    T.erase(std::remove_if(T.begin(), T.end(), [&](double t) { return t < low || t > high; }), T.end());
    // The fixed seed repeats the same order on each run. Jumping between temperatures would expose
    // a function whose result depends on the call before it.
    std::shuffle(T.begin(), T.end(), std::mt19937(7));
    return T;
}

}  // namespace

// The capture must exist before the first gas is built, because the last check requires that no
// message was sent during the whole test.
TEST(BuiltInGases, RecordsAsDescribed) {
    MessageCapture capture;
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.medium);
        GasPtr gas = vedurGas(e.medium);
        ASSERT_TRUE(gas);
        const PureGasCalculation& r = *gas;
        EXPECT_STREQ(r.name, e.name);
        EXPECT_EQ(r.molarMass, e.M);
        EXPECT_EQ(r.gasConstant, e.R);
        EXPECT_EQ(r.T_min, e.T_min);
        EXPECT_EQ(r.T_max, e.T_max);
        EXPECT_EQ(r.condensationKind, e.kind);
        EXPECT_EQ(r.h_formation, e.h_formation);
        EXPECT_EQ(r.T_freeze, e.T_freeze);
        EXPECT_EQ(r.T_crit, e.T_crit);
        EXPECT_EQ(r.index, e.index);
        // Every gas constant is the universal one over the molar mass (the
        // airs store it rounded to 287.1, which it is to double precision).
        EXPECT_NEAR(r.gasConstant, 8.314472 / r.molarMass, 1e-12 * r.gasConstant);

        // Defaults that no built-in changes.
        EXPECT_EQ(r.transportIndex, INT_MIN);
        EXPECT_EQ(r.liquidIndex, INT_MIN);
        EXPECT_EQ(r.solidIndex, INT_MIN);
        EXPECT_EQ(r.newtonToleranceF, 1e-13);
        EXPECT_EQ(r.newtonToleranceX, 1e-13);
        EXPECT_EQ(r.p_crit, kUnset);
        EXPECT_EQ(r.T_triple, kUnset);
        EXPECT_EQ(r.p_triple, kUnset);
        EXPECT_EQ(r.acentricFactor, kUnset);
        EXPECT_EQ(r.liquidModel, nullptr);
        EXPECT_EQ(r.Destructor, nullptr);
        // Functions are compared by address: each built-in must share this implementation and not
        // bring its own.
        EXPECT_EQ(r.SetReferenceState, &PGI_SetReferenceState);

        // Members every built-in has.
        EXPECT_EQ(r.p_rhoT, &IdealGas_p_rhoT);
        EXPECT_EQ(r.rho_pT, &IdealGas_rho_pT);
        EXPECT_EQ(r.kappa_p, &IdealGas_kappa_p);
        EXPECT_EQ(r.beta_T, &IdealGas_beta_T);
        EXPECT_TRUE(r.specificEnthalpy && r.specificIsobaricHeatCapacity && r.specificEntropy &&
                    r.temperatureDependentProperties_T && r.dynamicViscosity && r.thermalConductivity &&
                    r.getInfoStruct);

        EXPECT_EQ(r.densitySolid != nullptr, e.densitySolid);
        EXPECT_EQ(r.ddensitySoliddT != nullptr, e.densitySolid);
        EXPECT_EQ(r.der_temperatureDependentProperties_T != nullptr, e.derivatives);
        // Only dry air has the separate cp derivative.
        EXPECT_EQ(r.der_specificIsobaricHeatCapacity != nullptr, std::string(e.medium) == "DRYAIR");
        EXPECT_EQ(r.s0_ref != nullptr, e.s0_ref);
        // The eight members share one function type, which lets them stand in a single list. They
        // come as a set: both waters have them all, the other gases none.
        for (auto member :
             {r.vaporPressure, r.dVaporPressuredT, r.enthalpyOfVaporization, r.dEnthalpyOfVaporizationdT,
              r.enthalpyOfDesublimation, r.dEnthalpyOfDesublimationdT, r.densityLiquid, r.ddensityLiquiddT})
            EXPECT_EQ(member != nullptr, e.water);
        EXPECT_EQ(r.condensationProperties_T != nullptr, e.water);

        // Only the diesel exhaust gas keeps a constant (its air ratio).
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(r.parameters[i], i == 0 && r.index == INT_MIN && std::strstr(e.medium, "DIESEL") ? 1.4 : kUnset);
    }
    EXPECT_TRUE(capture.texts().empty());
}

// Covers the record as it is before a particular gas fills it in. This is the source of the
// defaults that the built-ins are expected to leave alone.
TEST(BuiltInGases, BaseRecordDefaults) {
    GasPtr r(PureGasCalculation_BaseConstructor());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->specificEnthalpy, nullptr);
    EXPECT_EQ(r->rho_pT, nullptr);
    EXPECT_EQ(r->getInfoStruct, nullptr);
    EXPECT_EQ(r->SetReferenceState, &PGI_SetReferenceState);
    for (double v : {r->molarMass, r->gasConstant, r->T_min, r->T_max, r->T_freeze, r->T_crit, r->p_crit, r->T_triple,
                     r->p_triple, r->acentricFactor, r->h_formation})
        EXPECT_EQ(v, kUnset);
    // The offsets and the reference state start at 0, not at the unset mark, so an untouched
    // record has no shift.
    EXPECT_EQ(r->h_offset, 0);
    EXPECT_EQ(r->s_offset, 0);
    EXPECT_EQ(r->referenceState, 0);
    EXPECT_EQ(r->condensationKind, 0);
    EXPECT_EQ(r->index, INT_MIN);
    EXPECT_EQ(r->name, nullptr);
    for (double v : r->parameters) EXPECT_EQ(v, kUnset);
}

TEST(BuiltInGases, InformationRecords) {
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.medium);
        GasPtr gas = vedurGas(e.medium);
        ASSERT_TRUE(gas);
        GasInfoStruct info;
        std::memset(&info, 0x5a, sizeof info);  // every slot must be written
        // The function fills the caller's block and returns the same pointer.
        ASSERT_EQ(gas->getInfoStruct(&info, gas.get()), &info);
        EXPECT_STREQ(info.name, e.name);
        EXPECT_EQ(info.unnamed[0], 0);
        EXPECT_STREQ(info.description, "Vedur");
        // Leaving out the first letter accepts the word with either a capital or a small u.
        EXPECT_NE(std::string(info.literature).find("npublished"), std::string::npos);
        EXPECT_EQ(info.shortName[0], 0);
        EXPECT_GT(std::strlen(info.remark), 0u);
        EXPECT_EQ(info.T_min, e.T_min);
        EXPECT_EQ(info.T_max, e.T_max);
        EXPECT_EQ(info.T_min_data, e.T_min);
        EXPECT_EQ(info.T_max_data, e.T_max);
        // The texts end inside their slots, the rest of each slot is zero.
        EXPECT_EQ(info.literature[sizeof info.literature - 1], 0);
        EXPECT_EQ(info.remark[sizeof info.remark - 1], 0);
    }
    // Slot positions of the record as the exported information copies them.
    EXPECT_EQ(sizeof(GasInfoStruct), 3360u);
    EXPECT_EQ(offsetof(GasInfoStruct, literature), 768u);
    EXPECT_EQ(offsetof(GasInfoStruct, remark), 3072u);
    // From 3328 to the full size of 3360 there are 32 bytes, room for the four temperatures as
    // doubles. Inserting or resizing a slot would shift the offsets that copying code relies on.
    EXPECT_EQ(offsetof(GasInfoStruct, T_min), 3328u);
}

TEST(BuiltInGases, PrintedValues) {
    MessageCapture capture;
    // The next double above 273.15. The waters use the ice fit up to and including 273.15 K, so
    // this is the first temperature on the liquid branch.
    const double above = std::nextafter(273.15, 1e9);

    // Simple water: 611.6408 Pa at 273.15 K from the ice and the water branch.
    GasPtr water = vedurGas("SIMPLEWATER");
    ASSERT_TRUE(water);
    // The tolerance is half a unit of the last printed digit.
    EXPECT_NEAR(water->vaporPressure(water.get(), 273.15), 611.6408, 5e-5);
    EXPECT_NEAR(water->vaporPressure(water.get(), above), 611.6408, 5e-5);
    EXPECT_EQ(water->specificEnthalpy(water.get(), 273.15), 2500000);
    EXPECT_EQ(water->referenceState, 0);

    // Simple water 2: branches within 0.002 Pa, reference state 2 applied.
    GasPtr water2 = vedurGas("SIMPLEWATER2");
    ASSERT_TRUE(water2);
    const double ice = water2->vaporPressure(water2.get(), 273.15);
    const double liquid = water2->vaporPressure(water2.get(), above);
    EXPECT_NEAR(ice, 611.15, 0.01);
    EXPECT_LT(std::fabs(ice - liquid), 0.002);
    EXPECT_GT(std::fabs(ice - liquid), 0.0);  // two distinct fits
    EXPECT_EQ(water2->referenceState, 2);
    // With reference state 2 the enthalpy of the vapour at 273.15 K equals the enthalpy of
    // vaporization checked next, so their difference, the enthalpy of the liquid, is 0 there.
    EXPECT_EQ(water2->specificEnthalpy(water2.get(), 273.15), 2501130);
    EXPECT_EQ(water2->enthalpyOfVaporization(water2.get(), 273.15), 2501130);

    // Dry air at 273.15 K.
    GasPtr air = vedurGas("DRYAIR");
    ASSERT_TRUE(air);
    EXPECT_DOUBLE_EQ(air->specificIsobaricHeatCapacity(air.get(), 273.15), 1006.1299800872803);
    // Without its offset the enthalpy of dry air is exactly 0 at 273.15 K, so just the offset
    // remains.
    EXPECT_EQ(air->specificEnthalpy(air.get(), 273.15), air->h_offset);

    // The exhaust fits are zero at 273.15 K and 100000 Pa.
    for (const char* medium :
         {"EXHAUSTGAS_LAMBDA_1", "DIESELEXHAUSTGAS_1", "DIESELEXHAUSTGAS_2", "DIESELEXHAUSTGAS_1.5"}) {
        SCOPED_TRACE(medium);
        GasPtr gas = vedurGas(medium);
        ASSERT_TRUE(gas);
        EXPECT_NEAR(gas->specificEnthalpy(gas.get(), 273.15), 0, 1e-6);
        // The pressure comes before the temperature in the entropy call. Swapped arguments would
        // still compile, as both are doubles.
        EXPECT_NEAR(gas->specificEntropy(gas.get(), 100000, 273.15), 0, 1e-9);
    }
    // So are the other simple ones (their enthalpy without offset is linear in theta).
    for (const char* medium : {"ASH", "SIMPLEDRYAIR"}) {
        GasPtr gas = vedurGas(medium);
        EXPECT_EQ(gas->specificEnthalpy(gas.get(), 273.15), 0) << medium;
    }
    EXPECT_TRUE(capture.texts().empty());
}

// The number after the underscore is the air ratio, kept in parameters[0]. A property follows one
// + (ratio - 1) * (two - one): ratio 1.5 gives the mean of the two fits, ratio 3 gives 2 * two -
// one.
TEST(BuiltInGases, DieselAirRatioBlendsTheTwoFits) {
    GasPtr one = vedurGas("DIESELEXHAUSTGAS_1"), two = vedurGas("DIESELEXHAUSTGAS_2");
    GasPtr half = vedurGas("DIESELEXHAUSTGAS_1.5"), beyond = vedurGas("DIESELEXHAUSTGAS_3");
    ASSERT_TRUE(one && two && half && beyond);
    EXPECT_EQ(half->parameters[0], 1.5);
    for (double T : {253.15, 300.0, 650.0, 1000.0, 1323.15}) {
        SCOPED_TRACE(T);
        auto cp = [&](const GasPtr& g) { return g->specificIsobaricHeatCapacity(g.get(), T); };
        auto h = [&](const GasPtr& g) { return g->specificEnthalpy(g.get(), T); };
        auto s = [&](const GasPtr& g) { return g->specificEntropy(g.get(), 2e5, T); };
        EXPECT_NEAR(cp(half), (cp(one) + cp(two)) / 2, 1e-12 * cp(half));
        // Enthalpy and entropy get absolute tolerances, because they have zeros within the range
        // and a relative bound would shrink to nothing near them.
        EXPECT_NEAR(h(half), (h(one) + h(two)) / 2, 1e-6);
        EXPECT_NEAR(s(half), (s(one) + s(two)) / 2, 1e-9);
        // Linear in the air ratio beyond 2 as well.
        EXPECT_NEAR(cp(beyond), 2 * cp(two) - cp(one), 1e-11 * cp(two));
        // If both fits were equal, the blending checks above would hold for any ratio; this makes
        // sure that they say something.
        EXPECT_NE(cp(one), cp(two));
    }
}

TEST(BuiltInGases, CaloricConsistencyOverTheRange) {
    for (const std::string& medium : builtInNames()) {
        SCOPED_TRACE(medium);
        GasPtr gas = vedurGas(medium.c_str());
        ASSERT_TRUE(gas);
        const PureGasCalculation* r = gas.get();
        auto h = [&](double T) { return r->specificEnthalpy(r, T); };
        // The pressure is held fixed, so the slope of s over T is cp / T and has no pressure part.
        auto s = [&](double T) { return r->specificEntropy(r, 150000, T); };
        for (double T : temperatureGrid(*r)) {
            SCOPED_TRACE(T);
            const double cp = r->specificIsobaricHeatCapacity(r, T);
            // The slope of the enthalpy must be the heat capacity. A constant offset in h drops
            // out of the difference, so the reference state plays no role.
            EXPECT_NEAR(centralDifference(h, T, 1e-3), cp, 1e-7 * cp);
            double hBoth = 0, cpBoth = 0;
            r->temperatureDependentProperties_T(&hBoth, &cpBoth, r, T);
            // Exact equality is required: the combined call must give the same bits as the single
            // functions, so a change to one formula has to be made in both places.
            EXPECT_EQ(hBoth, h(T));
            EXPECT_EQ(cpBoth, cp);
            // Dry air's entropy form is an approximation of the integral of cp/T.
            if (medium != "DRYAIR") {
                EXPECT_NEAR(centralDifference(s, T, 1e-3), cp / T, 1e-7 * cp / T);
            }
            if (r->der_temperatureDependentProperties_T) {
                // Starts at a value the derivative should not have, so that a function which
                // writes nothing is noticed.
                double dcp = -1;
                r->der_temperatureDependentProperties_T(&dcp, r, T);
                const double expected =
                    centralDifference([&](double t) { return r->specificIsobaricHeatCapacity(r, t); }, T, 1e-3);
                EXPECT_NEAR(dcp, expected, 1e-8);
                if (r->der_specificIsobaricHeatCapacity) {
                    EXPECT_EQ(r->der_specificIsobaricHeatCapacity(r, T), dcp);
                }
            }
            // The linear transport fits of the wide-range gases turn negative
            // far below freezing; the gas model bounds them.
            if (T > 150) {
                EXPECT_GT(r->dynamicViscosity(r, T), 0);
                EXPECT_GT(r->thermalConductivity(r, T), 0);
            }
        }
    }
}

TEST(BuiltInGases, EntropyAndDensityOfAnIdealGas) {
    for (const std::string& medium : builtInNames()) {
        SCOPED_TRACE(medium);
        GasPtr gas = vedurGas(medium.c_str());
        ASSERT_TRUE(gas);
        const PureGasCalculation* r = gas.get();
        // Computed from the molar mass and not read from gasConstant, which makes the checks below
        // independent of the stored constant.
        const double R = 8.314472 / r->molarMass;
        // These temperatures lie inside the range of every built-in; the narrowest, that of dry
        // air, runs from 213.13 to 473.15 K.
        for (double T : {260.0, 300.0, 450.0}) {
            for (double p : {1000.0, 101325.0, 5e6}) {
                // s(p2) - s(p1) = -R ln(p2/p1) at constant T.
                EXPECT_NEAR(r->specificEntropy(r, p, T) - r->specificEntropy(r, 100000, T), -R * std::log(p / 1e5),
                            1e-9 * R * 10);
                const double d = r->rho_pT(r, p, T);
                EXPECT_NEAR(d, p / (R * T), 1e-13 * d);
                // Feeding the density back must return the pressure it came from.
                EXPECT_NEAR(r->p_rhoT(r, d, T), p, 1e-12 * p);
                EXPECT_DOUBLE_EQ(r->kappa_p(r, p), 1 / p);
                EXPECT_DOUBLE_EQ(r->beta_T(r, T), 1 / T);
            }
        }
    }
}

TEST(BuiltInGases, IdealGasKernelsAtAndBelowZeroKelvin) {
    GasPtr air = vedurGas("DRYAIR");
    ASSERT_TRUE(air);
    for (double T : {0.0, -0.0, -5.0}) {
        // At zero or below, the functions return the fixed value -9.9 instead of dividing by T.
        // Negative zero compares equal to zero and takes the same path.
        EXPECT_EQ(IdealGas_rho_pT(air.get(), 1e5, T), -9.9);
        EXPECT_EQ(IdealGas_beta_T(air.get(), T), -9.9);
    }
    // The compressibility and expansion kernels do not read the record.
    EXPECT_EQ(IdealGas_kappa_p(nullptr, 4), 0.25);
    EXPECT_EQ(IdealGas_beta_T(nullptr, 4), 0.25);
}

TEST(BuiltInGases, SaturationMembersAgainstDifferences) {
    for (const char* medium : {"SIMPLEWATER", "SIMPLEWATER2"}) {
        SCOPED_TRACE(medium);
        GasPtr gas = vedurGas(medium);
        ASSERT_TRUE(gas);
        const PureGasCalculation* r = gas.get();
        // Turns a member that needs the record into a function of T alone, as centralDifference
        // expects. The inner function copies both pointers and so may outlive this call, but not
        // the gas.
        auto member = [r](PGI_Function_T f) { return [r, f](double T) { return f(r, T); }; };
        for (double T : {200.5, 230.0, 260.0, 273.0, 273.3, 300.0, 373.15, 450.0, 600.0}) {
            SCOPED_TRACE(T);
            // 273.0 and 273.3 lie on either side of the change of fit at 273.15 K. With this small
            // step neither difference reaches across it.
            const double d = 1e-4;
            EXPECT_NEAR(r->dVaporPressuredT(r, T), centralDifference(member(r->vaporPressure), T, d),
                        1e-7 * r->dVaporPressuredT(r, T));
            EXPECT_NEAR(r->dEnthalpyOfVaporizationdT(r, T), centralDifference(member(r->enthalpyOfVaporization), T, d),
                        1e-5);
            EXPECT_NEAR(r->dEnthalpyOfDesublimationdT(r, T),
                        centralDifference(member(r->enthalpyOfDesublimation), T, d), 1e-5);
            EXPECT_NEAR(r->ddensityLiquiddT(r, T), centralDifference(member(r->densityLiquid), T, d), 1e-9);
            EXPECT_GT(r->densityLiquid(r, T), 999);

            // The one-call form gives the single members' values.
            expectCondensationOfMembers(r, T);
        }
        // At 273.15 K itself the ice branch gives the slope (left difference).
        const double left = (r->vaporPressure(r, 273.15) - r->vaporPressure(r, 273.15 - 1e-4)) / 1e-4;
        // A central difference would straddle the two fits here. A jump of 0.002 Pa, the most
        // allowed for SIMPLEWATER2, over the 2e-4 K between its points would add 10 Pa/K to a
        // slope of about 50.
        EXPECT_NEAR(r->dVaporPressuredT(r, 273.15), left, 1e-3 * left);
        // Within 2 % of the IAPWS saturation pressure at 373.15 K, 101418 Pa
        // (a plausibility bound of the fits).
        EXPECT_NEAR(r->vaporPressure(r, 373.15), 101418, 0.02 * 101418);
    }
    // Ash: solid density 1000 kg/m3, constant.
    GasPtr ash = vedurGas("ASH");
    ASSERT_TRUE(ash);
    EXPECT_EQ(ash->densitySolid(ash.get(), 500), 1000);
    EXPECT_EQ(ash->ddensitySoliddT(ash.get(), 500), 0);
}

// A constant heat capacity means a derivative of exactly 0; starting at -1 shows that the function
// really wrote it.
TEST(BuiltInGases, SimpleWaterHasAConstantHeatCapacity) {
    GasPtr water = vedurGas("SIMPLEWATER");
    ASSERT_TRUE(water);
    double dcp = -1;
    water->der_temperatureDependentProperties_T(&dcp, water.get(), 350);
    EXPECT_EQ(dcp, 0);
    // Its transport is that of dry air.
    GasPtr air = vedurGas("DRYAIR");
    // 350 K lies in the range of both gases. Exact equality holds just as long as both use the
    // same fits, so changing the transport of dry air changes that of this water too.
    EXPECT_EQ(water->dynamicViscosity(water.get(), 350), air->dynamicViscosity(air.get(), 350));
    EXPECT_EQ(water->thermalConductivity(water.get(), 350), air->thermalConductivity(air.get(), 350));
}

// The second record is built after the first one was moved to reference state 3. Any shift kept in
// shared data instead of in the record would therefore show up as an enthalpy other than 2500000.
TEST(BuiltInGases, SeparateRecordsAreIndependent) {
    // Moving one record's reference does not move another record of the same gas.
    GasPtr a = vedurGas("SIMPLEWATER", "REFERENCESTATE=3");
    GasPtr b = vedurGas("SIMPLEWATER");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->specificEnthalpy(a.get(), 273.15), 0);
    EXPECT_EQ(b->specificEnthalpy(b.get(), 273.15), 2500000);
}

}  // namespace test_builtin_gases
