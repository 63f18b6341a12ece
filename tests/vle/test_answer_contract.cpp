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
