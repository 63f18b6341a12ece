// The answer of a call of a VLE fluid: a value (with at most its warning),
// or -1 with one error; a block writes -1 to every output when it fails
// and never a model's mark (1e20, 1e-20) as a value; a record that holds a
// refused state gives nothing of it; searches do not start from what the
// record held. Rows of calls that gave values beside their errors, marks
// without a message, or answers that depended on the calls before.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_answer_contract {

using zelmo_test::MessageCapture;

namespace {

struct Object {
    void* o;
    explicit Object(const char* name, int flags = 7)
        : o(Vedur_VLEFluid_createExternalObject(name, flags, nullptr, 1, "contract")) {}
    ~Object() { Vedur_VLEFluid_destroyExternalObject(o); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
};

int errors(const MessageCapture& capture) { return capture.count("Vedur-Error"); }

bool allRefused(const std::vector<double>& v) {
    for (double x : v)
        if (x != -1) return false;
    return true;
}

std::vector<double> saturationAtDensity(void* o, double d) {
    std::vector<double> v(10, 0);
    Vedur_VLEFluid_saturationProperties_dxi(d, nullptr, o, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                                            &v[8], &v[9]);
    return v;
}

}  // namespace

// A block whose search failed gave the search's last values beside its
// error (CO2 at 788 MPa, 852 K: d = 2.89, h = 1.09e6 beside "A root search
// found no solution"): -1 in every output.
TEST(AnswerContract, AFailedBlockWritesMinusOneToEveryOutput) {
    MessageCapture capture;
    Object co2("VEDUR.CO2");
    const double T = 852.28056672252535;
    std::vector<double> v(3, 0);
    Vedur_VLEFluid_properties_Tsxi(T, 1943.6479554654984, nullptr, co2.o, &v[0], &v[1], &v[2]);
    EXPECT_TRUE(allRefused(v)) << v[0] << " " << v[1] << " " << v[2];
    Vedur_VLEFluid_properties_Thxi(T, 1424178.6783801955, nullptr, co2.o, &v[0], &v[1], &v[2]);
    EXPECT_TRUE(allRefused(v)) << v[0] << " " << v[1] << " " << v[2];
    EXPECT_EQ(errors(capture), 2);
    EXPECT_EQ(capture.texts().size(), 2u);
}

// The saturated state of a density: searched from the middle of the
// saturation range whatever the record held (a fresh object started at
// T = -1e300 and gave values beside "Temperature T=-1e+300 <= 0"; after
// other calls it found the state); a density no saturated phase has is
// refused with the range of densities there are.
TEST(AnswerContract, SaturationAtADensityDependsOnTheDensityAlone) {
    MessageCapture capture;
    Object fresh("VEDUR.MM"), used("VEDUR.MM");
    Vedur_VLEFluidObjectFunctions_bubbleDensity_Txi(400, nullptr, used.o);
    saturationAtDensity(used.o, 500);
    for (double d : {637.15542099128163, 2.5, 100.0}) {
        capture.clear();
        const std::vector<double> a = saturationAtDensity(fresh.o, d), b = saturationAtDensity(used.o, d);
        EXPECT_EQ(capture.texts().size(), 0u) << d << ": " << capture.texts().front();
        for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << d << " " << i;
        // The phase of that density is saturated at the temperature found.
        const double T = a[4];
        const double saturated = d > 300 ? Vedur_VLEFluidObjectFunctions_bubbleDensity_Txi(T, nullptr, fresh.o)
                                         : Vedur_VLEFluidObjectFunctions_dewDensity_Txi(T, nullptr, fresh.o);
        EXPECT_NEAR(saturated, d, 1e-6 * d) << d;
    }
    capture.clear();
    EXPECT_TRUE(allRefused(saturationAtDensity(fresh.o, 0.00012776361590165989)));
    EXPECT_EQ(errors(capture), 1);
    EXPECT_TRUE(capture.contains("No saturated vapour has the density")) << capture.texts().front();
}

// Marks of a model as outputs: the phase Prandtl numbers of an object
// without a two-phase region (1e20, 1e20 without a message), the transport
// of a fluid without a transport model (1e-20 and a Prandtl number of
// 4.9e12), the phase-split extras of a supercritical state (1e20 in every
// output): -1 in every output and one error that says why.
TEST(AnswerContract, BlocksGiveNoMarksAsValues) {
    MessageCapture capture;
    Object off("VEDUR.CARBONYLSULFIDE(DEACTIVATETWOPHASEREGION=TRUE)"), wood("VEDUR.CARBONYLSULFIDE(REF=ASHRAE)"),
        ester("VEDUR.METHYLPALMITATE(REF=TRP)");
    struct Row {
        const char* what;
        std::function<void(double*)> call;
        const char* reason;
    };
    const Row rows[] = {
        {"phase transport, flag 8",
         [&](double* v) {
             Vedur_VLEFluid_VLETransportProperties_dTxi(1352.7759663080062, 134.30000455325546, nullptr, off.o, v,
                                                        v + 1, v + 2, v + 3, v + 4, v + 5);
         },
         "no viscosity or thermal conductivity model"},
        {"phase transport without a model",
         [&](double* v) {
             Vedur_VLEFluid_VLETransportProperties_phxi(49999999.942273259, 410908.31230406387, nullptr, wood.o, v,
                                                        v + 1, v + 2, v + 3, v + 4, v + 5);
         },
         "no viscosity or thermal conductivity model"},
        {"phase-split extras, supercritical",
         [&](double* v) {
             Vedur_VLEFluid_VLEAdditionalProperties_dTxi(3.4468714412996646, 991.18905841852768, nullptr, ester.o, v,
                                                         v + 1, v + 2, v + 3, v + 4, v + 5);
         },
         "gives no value here"},
    };
    for (const Row& row : rows) {
        capture.clear();
        std::vector<double> v(6, 0);
        row.call(v.data());
        EXPECT_TRUE(allRefused(v)) << row.what << ": " << v[0] << " " << v[2];
        EXPECT_EQ(errors(capture), 1) << row.what;
        EXPECT_TRUE(capture.contains(row.reason)) << row.what << ": " << capture.texts().front();
    }
}

// A state refused once and held by the record: the time derivative gave a
// rate of the unset fields (1.0 beside no message) after a call of the same
// state had been refused; each call is refused with its error.
TEST(AnswerContract, ARefusedStateGivesNoRate) {
    MessageCapture capture;
    Object r134a("VEDUR.R134A(REF=OT0)");
    const double d = 18217.800074198705, T = 171.19134604001087;
    for (int call = 0; call < 3; ++call) {
        capture.clear();
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_pressure_dTxi(d, T, nullptr, r134a.o), -1) << call;
        EXPECT_EQ(Vedur_VLEFluid_Cached_der_pressure_dTxi(d, T, 1, 1, nullptr, nullptr, r134a.o), -1) << call;
        int phase = 7;
        Vedur_VLEFluid_Cached_phase_dTxi(d, T, nullptr, r134a.o, &phase);
        EXPECT_EQ(phase, -1) << call;
        EXPECT_EQ(errors(capture), 3) << call;
        EXPECT_EQ(capture.texts().size(), 3u) << call;
    }
}

// (T, s), (T, h) and (p, d) searched from a start within their bracket that
// the inputs alone give (the record's last pressure was the start: the
// state found differed in its last bits after other calls).
TEST(AnswerContract, TemperatureAndDensitySearchesDependOnTheirInputsAlone) {
    MessageCapture capture;
    Object fresh("VEDUR.MM"), used("VEDUR.MM");
    const double T = 422.05171177527404, s = 247.84813527733073, h = 107322.58618330996, p = 5867313.5261029331;
    std::vector<double> a(3), b(3);
    for (double pBefore : {5.8e6, 6.0e6, 1e6}) {
        double x, y, z;
        Vedur_VLEFluid_properties_pTxi(pBefore, T, nullptr, used.o, &x, &y, &z);
        Vedur_VLEFluid_properties_Tsxi(T, s, nullptr, fresh.o, &a[0], &a[1], &a[2]);
        Vedur_VLEFluid_properties_Tsxi(T, s, nullptr, used.o, &b[0], &b[1], &b[2]);
        EXPECT_EQ(a, b) << pBefore;
        EXPECT_NEAR(a[2], p, 1e-6 * p);
        Vedur_VLEFluid_properties_pTxi(pBefore, T, nullptr, used.o, &x, &y, &z);
        Vedur_VLEFluid_properties_Thxi(T, h, nullptr, fresh.o, &a[0], &a[1], &a[2]);
        Vedur_VLEFluid_properties_Thxi(T, h, nullptr, used.o, &b[0], &b[1], &b[2]);
        EXPECT_EQ(a, b) << pBefore;
    }
    EXPECT_EQ(capture.texts().size(), 0u);
}


// The two-phase speed of sound of a pseudo-pure fluid just below its
// critical point: the phase split's density derivatives give 1/w^2 below 0,
// and the speed of sound was 1e-5 m/s (a floor) without a message. Now -1
// with one error; the state's other values stay answered. A state of the
// same object away from the critical point keeps a speed of sound between
// the phases' own.
TEST(AnswerContract, TwoPhaseSpeedOfSoundWithoutPositiveInverseSquareIsRefused) {
    MessageCapture capture;
    Object ppf("VEDUR.R407CPPF", 5);
    const double p = 4642892.0951807164, T = 359.2407334012463;
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_speedOfSound_pTxi(p, T, nullptr, ppf.o), -1);
    EXPECT_EQ(errors(capture), 1);
    EXPECT_EQ(capture.texts().size(), 1u);
    capture.clear();
    EXPECT_GT(Vedur_VLEFluidObjectFunctions_density_pTxi(p, T, nullptr, ppf.o), 0);
    EXPECT_EQ(errors(capture), 0);
    const double p1 = 1e6;
    const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p1, nullptr, ppf.o);
    const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p1, nullptr, ppf.o);
    const double w = Vedur_VLEFluidObjectFunctions_speedOfSound_phxi(p1, (hl + hv) / 2, nullptr, ppf.o);
    EXPECT_GT(w, 1);
    EXPECT_LT(w, Vedur_VLEFluidObjectFunctions_bubbleSpeedOfSound_pxi(p1, nullptr, ppf.o));
    EXPECT_EQ(errors(capture), 0);
}

}  // namespace test_answer_contract

namespace test_answer_contract {

// A record made with COMPUTETRANSPORTPROPERTIES=FALSE refused viscosity,
// conductivity and Prandtl number until a transport block had switched its
// transport on, and answered them after it: the same call gave -1 on a fresh
// object and a value after earlier calls. A transport accessor asks for
// transport as the blocks do: the value, fresh or after the block.
TEST(AnswerContract, TransportOfARecordWithoutTransportDependsOnTheInputsAlone) {
    struct Case {
        const char* name;
        double p, T;
    } cases[] = {{"VEDUR.DIMETHYLETHER(COMPUTETRANSPORTPROPERTIES=FALSE)", 3057565.3475206979, 250},
                 {"VEDUR.AMMONIA(COMPUTETRANSPORTPROPERTIES=FALSE)", 2e7, 300}};
    for (const Case& c : cases) {
        MessageCapture capture;
        auto accessors = [&](void* o) {
            const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(c.p, c.T, nullptr, o);
            const double d = Vedur_VLEFluidObjectFunctions_density_pTxi(c.p, c.T, nullptr, o);
            return std::vector<double>{Vedur_VLEFluidObjectFunctions_dynamicViscosity_pTxi(c.p, c.T, nullptr, o),
                                       Vedur_VLEFluidObjectFunctions_thermalConductivity_pTxi(c.p, c.T, nullptr, o),
                                       Vedur_VLEFluidObjectFunctions_prandtlNumber_pTxi(c.p, c.T, nullptr, o),
                                       Vedur_VLEFluidObjectFunctions_dynamicViscosity_phxi(c.p, h, nullptr, o),
                                       Vedur_VLEFluidObjectFunctions_thermalConductivity_dTxi(d, c.T, nullptr, o)};
        };
        Object fresh(c.name), used(c.name);
        const std::vector<double> first = accessors(fresh.o);
        double Pr, lambda, eta, sigma;
        Vedur_VLEFluid_transportProperties_pTxi(c.p, c.T, nullptr, used.o, &Pr, &lambda, &eta, &sigma);
        const std::vector<double> after = accessors(used.o);
        ASSERT_EQ(first.size(), after.size());
        for (size_t i = 0; i < first.size(); ++i) {
            EXPECT_GT(first[i], 0) << c.name << " accessor " << i;
            EXPECT_EQ(first[i], after[i]) << c.name << " accessor " << i;
        }
        EXPECT_EQ(first[0], eta) << c.name;
        EXPECT_EQ(first[1], lambda) << c.name;
        // By name, as the object.
        EXPECT_EQ(Vedur_VLEFluidFunctions_dynamicViscosity_pTxi(c.p, c.T, nullptr, c.name, 1), first[0]) << c.name;
        EXPECT_EQ(errors(capture), 0) << c.name << ": " << capture.texts()[0];
    }
}

// DEACTIVATETWOPHASEREGION=TRUE held for objects only: by name the same
// medium answered saturation members its objects refuse (a bubble density
// of dimethyl carbonate at 599 K, above its critical point, of 360.3116).
// By name the medium answers as its object: the refusal with one error.
TEST(AnswerContract, ADeactivatedTwoPhaseRegionHoldsByName) {
    struct Case {
        const char* name;
        double T, p;
    } cases[] = {{"VEDUR.DIMETHYLCARBONATE(REF=ASHRAE,DEACTIVATETWOPHASEREGION=TRUE)", 450, 3435.5533192305561},
                 {"VEDUR.ETHANE(REF=TRP,DEACTIVATETWOPHASEREGION=TRUE)", 250, 1e6}};
    for (const Case& c : cases) {
        Object o(c.name);
        const std::vector<std::function<double(void)>> byName = {
            [&] { return Vedur_VLEFluidFunctions_bubbleDensity_Txi(c.T, nullptr, c.name, 1); },
            [&] { return Vedur_VLEFluidFunctions_dewDensity_Txi(c.T, nullptr, c.name, 1); },
            [&] { return Vedur_VLEFluidFunctions_bubblePressure_Txi(c.T, nullptr, c.name, 1); },
            [&] { return Vedur_VLEFluidFunctions_bubbleSpecificEnthalpy_pxi(c.p, nullptr, c.name, 1); },
            [&] { return Vedur_VLEFluidFunctions_dewTemperature_pxi(c.p, nullptr, c.name, 1); }};
        const std::vector<std::function<double(void)>> onObject = {
            [&] { return Vedur_VLEFluidObjectFunctions_bubbleDensity_Txi(c.T, nullptr, o.o); },
            [&] { return Vedur_VLEFluidObjectFunctions_dewDensity_Txi(c.T, nullptr, o.o); },
            [&] { return Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(c.T, nullptr, o.o); },
            [&] { return Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(c.p, nullptr, o.o); },
            [&] { return Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(c.p, nullptr, o.o); }};
        for (size_t i = 0; i < byName.size(); ++i) {
            MessageCapture capture;
            const double object = onObject[i]();
            const double named = byName[i]();
            EXPECT_EQ(object, -1) << c.name << " member " << i;
            EXPECT_EQ(named, object) << c.name << " member " << i;
            EXPECT_EQ(errors(capture), 2) << c.name << " member " << i;
        }
        // One-phase states stay answered by name.
        MessageCapture capture;
        EXPECT_GT(Vedur_VLEFluidFunctions_density_pTxi(1e5, c.T + 100, nullptr, c.name, 1), 0) << c.name;
        EXPECT_EQ(errors(capture), 0) << c.name;
    }
}

}  // namespace test_answer_contract

namespace test_answer_contract {

// A record with its two-phase region deactivated (flag 8) holds no
// saturated states; the (p, s) and (p, h) searches of a vapour just above its
// dew line then started below it, in the liquid, and failed with "Could not
// find T and rho" on a fresh object, where an object that had computed a
// state nearby answered. Fresh, the state of the same inputs as with the
// two-phase region active (the same double).
TEST(AnswerContract, VapourSearchesWithTheTwoPhaseRegionDeactivatedNeedNoEarlierState) {
    struct Case {
        const char* name;
        double p, T;
    } cases[] = {{"VEDUR.R407CPPF", 6335.1946885640782, 200.0000014742343},
                 {"VEDUR.NITROUSOXIDE(REF=NBP)", 4273119.917899644, 465.95945097138747},
                 // A liquid at the same end of the range stays found.
                 {"VEDUR.R407CPPF", 825795.8823876176, 200.00001085871361}};
    for (const Case& c : cases) {
        Object active(c.name, 7);
        const double s = Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(c.p, c.T, nullptr, active.o);
        const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(c.p, c.T, nullptr, active.o);
        const double dS = Vedur_VLEFluidObjectFunctions_density_psxi(c.p, s, nullptr, active.o);
        const double dH = Vedur_VLEFluidObjectFunctions_density_phxi(c.p, h, nullptr, active.o);
        ASSERT_GT(dS, 0) << c.name;
        ASSERT_GT(dH, 0) << c.name;
        MessageCapture capture;
        Object offS(c.name, 15), offH(c.name, 15);
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_density_psxi(c.p, s, nullptr, offS.o), dS) << c.name;
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_density_phxi(c.p, h, nullptr, offH.o), dH) << c.name;
        EXPECT_EQ(errors(capture), 0) << c.name << ": " << capture.texts()[0];
    }
}

}  // namespace test_answer_contract
