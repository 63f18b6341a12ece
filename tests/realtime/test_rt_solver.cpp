// The real-time data sets as VLE media "RUVEZOV.<medium>" through the
// registry and the exported VLE functions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "framework/RefrigerantProperties.h"
#include "realtime/RTRefrigerant.h"
#include "support/MessageCapture.h"
#include "zelmo/realtime.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"

namespace test_rt_solver {

namespace {

// Owns one VLE object for the length of a scope. Copying is deleted because two holders of the
// same handle would destroy it twice.
struct Object {
    void* o;
    explicit Object(const char* name, int flags = 1, int nc = 1)
        : o(Vedur_VLEFluid_createExternalObject(name, flags, nullptr, nc, nullptr)) {}
    // Also runs with a null handle, when the medium was refused.
    ~Object() { Vedur_VLEFluid_destroyExternalObject(o); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
};

// Relative deviation of a from the reference b, for example 0.02 for 1.02 against 1. With b = 0
// the result is infinite or NaN, and an EXPECT_LT on it fails.
double rel(double a, double b) { return std::fabs(a / b - 1); }

TEST(RTSolver, RegistryAcceptsTheDataSetsOnly) {
    zelmo_test::MessageCapture capture;
    for (const char* name : {"RUVEZOV.CO2", "RUVEZOV.R134A", "RUVEZOV.R1234YF", "RUVEZOV.WATER", "RUVEZOV.R407C",
                             "RUVEZOV.R410A"}) {
        Object obj(name);
        EXPECT_NE(obj.o, nullptr) << name;
    }
    EXPECT_FALSE(capture.contains("is unknown"));

    // Drops what the accepted media may have reported, so that the count below starts from zero.
    capture.clear();
    {
        // The inner scope ends before the messages are counted, so the single message allowed also
        // covers destroying the null handle.
        Object obj("RUVEZOV.R744");
        EXPECT_EQ(obj.o, nullptr);
    }
    // One message, naming the function called, the medium and why.
    ASSERT_EQ(capture.texts().size(), 1u);
    EXPECT_EQ(capture.texts()[0], "Vedur-Error(Vedur_VLEFluid_createExternalObject): The medium \"RUVEZOV.R744\" "
                                  "could not be instantiated: The medium R744 is unknown. No result is computed.\n");

    capture.clear();
    {
        const double xi[1] = {0.5};
        // A mixture of two data sets is refused although both names exist, so the reason given
        // must not be an unknown medium.
        void* o = Vedur_VLEFluid_createExternalObject("RUVEZOV.CO2|RUVEZOV.R134A", 1, xi, 2, nullptr);
        EXPECT_EQ(o, nullptr);
        Vedur_VLEFluid_destroyExternalObject(o);
    }
    EXPECT_FALSE(capture.contains("is unknown"));
}

// The CO2 medium evaluates the CO2 data set.
TEST(RTSolver, ServesTheNamedDataSet) {
    Object obj("RUVEZOV.CO2");
    RTRefrigerant* r = createRTRefrigerant("RARAZIRIR_CO2");
    // The pressures lie on both sides of the critical pressure of about 7.38 MPa.
    for (double p : {1e6, 5e6, 12e6})
        for (double h : {1.5e5, 3e5, 4.5e5}) {
            double d, s, T;
            Vedur_VLEFluid_properties_phxi(p, h, nullptr, obj.o, &d, &s, &T);
            double Tr, cp, v, dvdh;
            RT_Temperature_specificHeatCapacity(&Tr, &cp, r, p, h);
            RT_specificVolume_dvdh(&v, &dvdh, r, p, h);
            EXPECT_LT(rel(T, Tr), 1e-12) << p << " " << h;
            EXPECT_LT(rel(d, 1 / v), 1e-12) << p << " " << h;
        }
    destroyRTRefrigerant(r);
}

// R134A against the library's Helmholtz fluid it was fitted from, within the
// fit accuracy of the data set (0.35 K, 2 % density, 3.5 J/(kg K)).
TEST(RTSolver, AgreesWithTheSourceFluid) {
    Object rt("RUVEZOV.R134A"), eos("VEDUR.R134A");
    // Both handles are needed in every step below, so the test stops here if one is missing.
    ASSERT_NE(rt.o, nullptr);
    ASSERT_NE(eos.o, nullptr);
    struct State {
        double p, T;
    };
    for (const State& st : {State{2e5, 250}, State{2e5, 300}, State{1e6, 280}, State{1e6, 350}, State{3e6, 330},
                            State{3e6, 400}, State{6e6, 420}, State{5e6, 300}}) {
        SCOPED_TRACE(::testing::Message() << "p=" << st.p << " T=" << st.T);
        double d, h, s;
        // The source fluid turns (p, T) into the reference d, h and s. The data set is then
        // entered with (p, T), (p, h) and (p, s) in turn, and each result is held against that
        // reference.
        Vedur_VLEFluid_properties_pTxi(st.p, st.T, nullptr, eos.o, &d, &h, &s);
        double d1, h1, s1;
        Vedur_VLEFluid_properties_pTxi(st.p, st.T, nullptr, rt.o, &d1, &h1, &s1);
        EXPECT_LT(rel(d1, d), 0.02);
        EXPECT_NEAR(s1, s, 3.5);
        double d2, s2, T2;
        // Entering with the source's h tests the enthalpy as well: a shift in h shows up as an
        // error in T2.
        Vedur_VLEFluid_properties_phxi(st.p, h, nullptr, rt.o, &d2, &s2, &T2);
        EXPECT_NEAR(T2, st.T, 0.35);
        EXPECT_LT(rel(d2, d), 0.02);
        double d3, h3, T3;
        Vedur_VLEFluid_properties_psxi(st.p, s, nullptr, rt.o, &d3, &h3, &T3);
        EXPECT_NEAR(T3, st.T, 0.35);
        EXPECT_LT(rel(d3, d), 0.02);
        // (d, T) of the fit's own state at (p, h): the fit's density error
        // moves the pressure of a liquid far (and a liquid next to
        // saturation may have no state of the fit at the source's density
        // at all), so the state is checked by its own round trip.
        double h4, p4, s4;
        Vedur_VLEFluid_properties_dTxi(d2, T2, nullptr, rt.o, &h4, &p4, &s4);
        EXPECT_NEAR(s4, s, 3.5);
        double d5, s5, T5;
        Vedur_VLEFluid_properties_phxi(p4, h4, nullptr, rt.o, &d5, &s5, &T5);
        // The way (d, T) -> (p, h) -> (d, T) stays within the data set, so the bound is that of
        // the iteration and not the far wider one of the fit.
        EXPECT_LT(rel(d5, d2), 1e-8);
        EXPECT_LT(rel(T5, T2), 1e-8);
    }
}

TEST(RTSolver, SupercriticalQualityAndSurfaceTension) {
    Object obj("RUVEZOV.CO2");
    // The handle is read as the object behind it, to see the phase flag left by the last
    // evaluation.
    auto* record = static_cast<Vedur::RefrigerantProperties*>(obj.o);
    for (double h : {2e5, 3.3e5, 4.5e5}) {
        double q, cp, cv, beta, kappa, drhodp, drhodh, dxi[1], w, gamma;
        // 9 MPa is above the critical pressure, so quality is 0 and the state one-phase at each of
        // the enthalpies, from liquid-like to gas-like.
        Vedur_VLEFluid_additionalProperties_phxi(9e6, h, nullptr, obj.o, &q, &cp, &cv, &beta, &kappa, &drhodp,
                                                 &drhodh, dxi, &w, &gamma);
        EXPECT_EQ(q, 0) << h;
        EXPECT_FALSE(record->isTwoPhase) << h;
        double Pr, lambda, eta, sigma;
        Vedur_VLEFluid_transportProperties_phxi(9e6, h, nullptr, obj.o, &Pr, &lambda, &eta, &sigma);
        EXPECT_EQ(sigma, -1);
        EXPECT_GT(lambda, 0);
    }
    double Pr, lambda, eta, sigma;
    Vedur_VLEFluid_transportProperties_phxi(3e6, 3e5, nullptr, obj.o, &Pr, &lambda, &eta, &sigma);  // two-phase
    // The surface tension is -1 inside the dome too, not only above the critical pressure.
    EXPECT_EQ(sigma, -1);
}

// Values of a sequence of states on one object of its own.
std::vector<double> sequence(void* o, int shift) {
    std::vector<double> out;
    for (int i = 0; i < 12; ++i) {
        // Pressure climbs in steps while enthalpy jumps, so neighbouring states are far apart. As
        // 5 and 12 share no factor, each of the 12 enthalpies occurs once. With shift 0 the walk
        // starts (5e5, 2e5), (9e5, 3e5), (1.3e6, 4e5), (1.7e6, 2.6e5).
        const double p = 5e5 + 4e5 * ((i + shift) % 12), h = 2e5 + 2e4 * ((i * 5 + shift) % 12);
        double d, s, T;
        Vedur_VLEFluid_properties_phxi(p, h, nullptr, o, &d, &s, &T);
        double d2, h2, s2;
        // The second call, 3 K warmer, goes through the (p, T) entry and moves the object to
        // another state before the next (p, h) call.
        Vedur_VLEFluid_properties_pTxi(p, T + 3, nullptr, o, &d2, &h2, &s2);
        out.insert(out.end(), {d, s, T, d2, h2});
    }
    return out;
}

TEST(RTSolver, ObjectsKeepTheirOwnCaches) {
    // Reference values, each sequence computed on an object that has done nothing else.
    std::vector<double> alone[2];
    for (int k = 0; k < 2; ++k) {
        Object o("RUVEZOV.R134A");
        alone[k] = sequence(o.o, 5 * k);
    }
    Object a("RUVEZOV.R134A"), b("RUVEZOV.R134A");
    // The two objects take turns, and in the second round each starts from the state its first
    // round ended in. The vectors are compared exactly, so a value carried over from the other
    // object or from an earlier state would show.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(sequence(a.o, 0), alone[0]);
        EXPECT_EQ(sequence(b.o, 5), alone[1]);
    }
}

// An object's one-phase state takes every value from the data set's own
// functions: the same numbers, bit for bit, on one object moving between
// random states (liquid, vapour, supercritical, extrapolated bands) as on a
// fresh record.
TEST(RTSolver, OnePhaseValuesAreThoseOfTheSetsFunctions) {
    for (const char* medium : {"R134A", "CO2", "WATER"}) {
        SCOPED_TRACE(medium);
        Object obj((std::string("RUVEZOV.") + medium).c_str());
        const std::string setName = std::string("RARAZIRIR_") + medium;
        RTRefrigerant* probe = createRTRefrigerant(setName.c_str());
        // The limits are copied out as plain numbers, since the probe is destroyed before they are
        // used.
        const double pLow = probe->pressureData[0], pHigh = Vedur::rtHighestPressure(probe);
        const double hLow = probe->generalData->h_min, hHigh = probe->generalData->h_max;
        destroyRTRefrigerant(probe);
        std::mt19937 rng(41);
        std::uniform_real_distribution<double> u(0, 1);
        int compared = 0;
        for (int i = 0; i < 150; ++i) {
            // Pressure is spread evenly on a logarithmic scale from the lowest isobar to 1.1 times
            // the highest pressure, which takes in the band above the data.
            const double p = pLow * std::pow(1.1 * pHigh / pLow, u(rng)), h = hLow + (hHigh - hLow) * u(rng);
            // A new record for every state, so no earlier state can influence the expected values.
            RTRefrigerant* r = createRTRefrigerant(setName.c_str());
            double q;
            RT_steamMassFraction(&q, r, p, h);
            // Two-phase states are skipped, and the record has to be released before moving on.
            // Qualities of exactly 0 or 1 stay in.
            if (q > 0 && q < 1) {
                destroyRTRefrigerant(r);
                continue;
            }
            ++compared;
            double T, cp, v, dvdh, dvdp, s, kappa, lambda, nu;
            RT_Temperature_specificHeatCapacity(&T, &cp, r, p, h);
            RT_specificVolume_dvdh_dvdp(&v, &dvdh, &dvdp, r, p, h);
            RT_specificEntropy(&s, r, p, h);
            RT_compressibility(&kappa, r, p, h);
            RT_thermalConductivity(&lambda, r, p, h);
            RT_kinematicViscosity(&nu, r, p, h);
            destroyRTRefrigerant(r);
            double d, so, To;
            Vedur_VLEFluid_properties_phxi(p, h, nullptr, obj.o, &d, &so, &To);
            double qo, cpo, cv, beta, kappao, drhodp, drhodh, dxi[1], w, gamma;
            Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, obj.o, &qo, &cpo, &cv, &beta, &kappao, &drhodp,
                                                     &drhodh, dxi, &w, &gamma);
            double Pr, lambdao, eta, sigma;
            Vedur_VLEFluid_transportProperties_phxi(p, h, nullptr, obj.o, &Pr, &lambdao, &eta, &sigma);
            const double rho = 1 / v;
            EXPECT_EQ(To, T) << p << " " << h;
            EXPECT_EQ(d, rho) << p << " " << h;
            EXPECT_EQ(so, s) << p << " " << h;
            EXPECT_EQ(cpo, cp) << p << " " << h;
            EXPECT_EQ(kappao, kappa) << p << " " << h;
            // Expansion at constant pressure: (1/v) dv/dT, with dv/dT = dv/dh * cp.
            EXPECT_EQ(beta, cp / v * dvdh) << p << " " << h;
            // From rho = 1 / v follows d(rho) = -rho^2 dv. EXPECT_EQ allows no rounding
            // difference, so the order of the multiplications matters here: regrouping the product
            // could change the last bit.
            EXPECT_EQ(drhodp, -rho * rho * dvdp) << p << " " << h;
            EXPECT_EQ(drhodh, -rho * rho * dvdh) << p << " " << h;
            EXPECT_EQ(lambdao, lambda) << p << " " << h;
            // The set gives the kinematic viscosity, the object the dynamic one, hence the factor
            // rho.
            EXPECT_EQ(eta, nu * rho) << p << " " << h;
            EXPECT_EQ(qo, q > 0 ? 1.0 : 0.0) << p << " " << h;
        }
        // Guards against a pass with hardly anything compared: more than 50 of the 150 states must
        // be one-phase.
        EXPECT_GT(compared, 50);
    }
}

TEST(RTSolver, ThreadsWithTheirOwnObjects) {
    std::vector<double> expected[8];
    for (int k = 0; k < 8; ++k) {
        Object o("RUVEZOV.R410A");
        // Only the last of three passes is kept. The threads do the same, so both sides compare
        // values from an object with the same past.
        for (int i = 0; i < 3; ++i) expected[k] = sequence(o.o, k);
    }
    std::vector<double> got[8];
    std::vector<std::thread> threads;
    for (int k = 0; k < 8; ++k)
        threads.emplace_back([k, &got] {
            // Each thread creates, uses and destroys its own object and writes only to its own
            // element of got; k is captured by value because the loop goes on changing it.
            Object o("RUVEZOV.R410A");
            for (int i = 0; i < 3; ++i) got[k] = sequence(o.o, k);
        });
    // All threads must have ended before got is read.
    for (std::thread& t : threads) t.join();
    for (int k = 0; k < 8; ++k) EXPECT_EQ(got[k], expected[k]) << k;
}

TEST(RTSolver, InformationRecord) {
    VLEFluidInformation info;
    ASSERT_NE(Vedur_getVLEFluidInformation_name(&info, "RUVEZOV.CO2"), nullptr);
    EXPECT_STREQ(info.ModelName, "Vedur Curve Array Model v2.0.2");
    EXPECT_STREQ(info.ShortName, "CO2");
    EXPECT_STREQ(info.Description, "Interpolation based method");
    EXPECT_STREQ(info.EquationOfState.ModelName, "Interpolation based on a curve array");
    EXPECT_NE(std::strstr(info.LiteratureReference, "Span, R., Wagner, W."), nullptr);
    EXPECT_STREQ(info.LiteratureReference, info.EquationOfState.LiteratureReference);
    RTRefrigerant* r = createRTRefrigerant("RARAZIRIR_CO2");
    char expected[512];
    // %g prints six significant digits, so the limits appear as 518032 and 2e+07. The enthalpy
    // limits come from the record itself, while the pressure limits and the number of steps are
    // fixed here.
    snprintf(expected, sizeof expected,
             "Fit region: p_min = %g, p_steps = %d, p_max = %g, h_min = %g, h_max = %g. The minimum specific "
             "enthalpy is dependent on the pressure, h_min is only reached at p_min. Interpolated data was "
             "calculated with the default models of the library's Helmholtz fluid CO2.",
             518031.917298395, 160, 20000000.0, r->generalData->h_min, r->generalData->h_max);
    EXPECT_STREQ(info.EquationOfState.PrecisionComment, expected);
    // -1 is expected for both temperature limits; the range of validity is given in the comment
    // text instead.
    EXPECT_EQ(info.EquationOfState.TemperatureMin, -1);
    EXPECT_EQ(info.EquationOfState.TemperatureMax, -1);
    // Printed check values of the CO2 set.
    EXPECT_NEAR(info.CriticalTemperatureCalc, 304.128209661834, 1e-5);
    EXPECT_NEAR(info.TripleTemperature, 216.594999999285, 1e-5);
    EXPECT_NEAR(info.CriticalPressureCalc, 7377300, 2);
    // Compared exactly, unlike the critical and triple values above, which have tolerances of 1e-5
    // K and 2 Pa.
    EXPECT_EQ(info.MolarMass, RT_molarMass(r));
    destroyRTRefrigerant(r);
}

}  // namespace

}  // namespace test_rt_solver
