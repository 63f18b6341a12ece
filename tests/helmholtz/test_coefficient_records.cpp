// Unit conversion of the coefficient records and the Broyden work record.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SampleFluid.h"
#include "helmholtz/BroydenUserData.h"
#include "helmholtz/HelmholtzCoefficients.h"
#include "support/MessageCapture.h"

namespace test_coefficient_records {

using namespace Vedur::Helmholtz;
using zelmo_test::MessageCapture;

namespace {

// IAPWS-95: molar mass 18.015268 g/mol, specific gas constant 0.46151805
// kJ/(kg K), critical point 647.096 K, 22.064 MPa, 322 kg/m3.
constexpr double waterMolarMass = 0.018015268;
// In J/(kg K). Times waterMolarMass it gives about 8.31437 J/(mol K), the molar gas constant that
// belongs to this pair.
constexpr double waterGasConstant = 461.51805;

// The SI factors can be read off the expected values: kPa times 1000 gives Pa, mol/L times the
// molar mass in g/mol gives kg/m3, and J/mol divided by the molar mass in kg/mol gives J/kg. The
// capture is created before the conversion, so an empty list shows that a complete record is
// converted without a message.
TEST(CoefficientConversion, WaterLikeRecordGetsItsSIValues) {
    MessageCapture capture;
    HelmholtzCoefficients c = sample::fluid();
    ASSERT_TRUE(convertHelmholtzCoefficientsToSIUnits(c));
    EXPECT_TRUE(capture.texts().empty());

    EXPECT_DOUBLE_EQ(c.MolarMass_SI, waterMolarMass);
    EXPECT_NEAR(c.SpecificGasConstant, waterGasConstant, 1e-6 * waterGasConstant);
    EXPECT_DOUBLE_EQ(c.CriticalPressureCalc_SI, 22.064e6);
    // 322 kg/m3 is about 17.87373 mol/L times 18.015268 g/mol. The stored mol/L value is rounded,
    // so densities get an absolute tolerance instead of an exact comparison.
    EXPECT_NEAR(c.CriticalDensityCalc_SI, 322.0, 1e-3);
    // The selected set's offset moves the critical temperature the solver uses.
    EXPECT_DOUBLE_EQ(c.CriticalTemperatureCalc_SI, 647.096 + 0.1808);
    // Reference point 300 K, 1 kPa: 45957.1914944 J/mol and 164.005224193 J/(mol K).
    EXPECT_DOUBLE_EQ(c.p_reference_SI, 1000.0);
    // 45957.1914944 J/mol divided by 0.018015268 kg/mol is about 2551013.479 J/kg. The entropy
    // goes the same way.
    EXPECT_NEAR(c.h_reference_SI, 2551013.479, 1e-3);
    EXPECT_NEAR(c.s_reference_SI, 9103.679, 1e-3);
    // HeatingValue -1: not given, not converted.
    EXPECT_EQ(c.HeatingValue_SI, 0.0);

    // The selected set is the one that gets SI values. After SelectedEOS is pointed at another
    // set, that set's SI members are still zero until the record is converted again.
    const EquationOfStateCoefficients& s = *c.EOSArray[sample::cppSet];
    EXPECT_DOUBLE_EQ(s.MolarMass_SI, waterMolarMass);
    EXPECT_DOUBLE_EQ(s.TriplePressure_SI, 611.655);
    EXPECT_NEAR(s.TripleDensity_SI, 999.793, 1e-3);
    EXPECT_DOUBLE_EQ(s.CriticalPressure_SI, 22.064e6);
    EXPECT_NEAR(s.CriticalDensity_SI, 322.0, 1e-3);
    EXPECT_NEAR(s.ReducingParameterForDensity_SI, 322.0, 1e-3);
    EXPECT_DOUBLE_EQ(s.PressureMax_SI, 1e9);
    // 73.96 mol/L becomes about 1332.41 kg/m3.
    EXPECT_NEAR(s.DensityMax_SI, 73.96 * 18.015268, 1e-9);
    EXPECT_EQ(s.IdealPart.PressureMax_SI, 0.0);  // -1 marker: guarded
    EXPECT_NEAR(s.IdealPart.DensityMax_SI, 73.95 * 18.015268, 1e-9);

    // The other set keeps zeros.
    const EquationOfStateCoefficients& other = *c.EOSArray[sample::ph0Set];
    for (double v : {other.PressureMax_SI, other.DensityMax_SI, other.MolarMass_SI, other.TriplePressure_SI,
                     other.TripleDensity_SI, other.CriticalPressure_SI, other.CriticalDensity_SI,
                     other.ReducingParameterForDensity_SI, other.IdealPart.DensityMax_SI})
        EXPECT_EQ(v, 0.0);

    // Ancillary limits are converted without a sign test; reducing values
    // only when given.
    const AncillaryCoefficients& bubble = *c.Ancillaries->BubbleDensity;
    // The stored -1 goes through the factors like a real limit: -1 kPa becomes -1000 Pa and -1
    // mol/L becomes -18.015268 kg/m3. Code that reads these SI limits can no longer recognise "not
    // given" by comparing with -1.
    EXPECT_DOUBLE_EQ(bubble.PressureMax_SI, -1000.0);
    EXPECT_DOUBLE_EQ(bubble.DensityMax_SI, -18.015268);
    EXPECT_EQ(bubble.ReducingParameterForPressure_SI, 0.0);
    EXPECT_NEAR(bubble.ReducingParameterForDensity_SI, 322.0, 1e-3);
    const AncillaryCoefficients& vapor = *c.Ancillaries->VaporPressure;
    EXPECT_DOUBLE_EQ(vapor.ReducingParameterForPressure_SI, 22.064e6);
    EXPECT_EQ(vapor.ReducingParameterForDensity_SI, 0.0);
    EXPECT_DOUBLE_EQ(c.Ancillaries->DewDensity->PressureMax_SI, 5e6);

    // Transport: unguarded limits; background and reducing densities within
    // 1e-6 of 1 kg/m3 become exactly 1.
    const TransportPropertiesCoefficients& t = *c.TransportProperties;
    EXPECT_DOUBLE_EQ(t.Viscosity->PressureMax_SI, 1e8);
    EXPECT_EQ(t.Viscosity->BackgroundReducingParameterForDensity_SI, 1.0);
    EXPECT_EQ(t.ThermalConductivity->BackgroundReducingParameterForDensity_SI, 1.0);
    EXPECT_DOUBLE_EQ(t.ThermalConductivity->DensityMax_SI, -18.015268);
    // 1.000002 is 2e-6 away from 1, outside the window of 1e-6, so it must come through unrounded.
    EXPECT_NEAR(t.CriticalEnhancement->ReducingParameterForDensity_SI, 1.000002, 1e-12);
    // This differs from the viscosity limit of 1e8 only in the sixth digit, so a value taken from
    // the wrong record fails the comparison.
    EXPECT_DOUBLE_EQ(t.ExtendedCorrespondingStates->PressureMax_SI, 1.00003e8);
    EXPECT_DOUBLE_EQ(t.SurfaceTension->PressureMax_SI, -1000.0);
    EXPECT_EQ(t.ViscosityReducedCrossSection->reserved1, 0.0);
}

// The reference and critical values are guarded, unlike the ancillary and transport limits. NaN
// equals neither 0 nor -1, so it passes the guard and stays visible in the result instead of
// turning into a plausible zero.
TEST(CoefficientConversion, MarkersAndZerosStayUnconverted) {
    MessageCapture capture;
    HelmholtzCoefficients c = sample::fluid();
    c.h_reference = 0.0;
    c.s_reference = std::nan("");
    // Without the guard -1 would become -1000 Pa; the 0 expected below shows that the conversion
    // was skipped.
    c.p_reference = -1.0;
    c.CriticalPressureCalc = -1.0;
    ASSERT_TRUE(convertHelmholtzCoefficientsToSIUnits(c));
    EXPECT_EQ(c.h_reference_SI, 0.0);
    EXPECT_TRUE(std::isnan(c.s_reference_SI));  // a NaN is converted, not skipped
    EXPECT_EQ(c.p_reference_SI, 0.0);
    EXPECT_EQ(c.CriticalPressureCalc_SI, 0.0);
}

// 890.63 kJ/mol divided by 0.0160428 kg/mol is about 55.516 MJ/kg. Only the record's own molar
// mass is changed here, so dividing by the sample's 18.015 g/mol would give about 49.4 MJ/kg and
// fail.
TEST(CoefficientConversion, MethaneHeatingValueInJoulePerKilogram) {
    MessageCapture capture;
    HelmholtzCoefficients c = sample::fluid();
    // Methane: 890.63 kJ/mol, 16.0428 g/mol; higher heating value about 55.5 MJ/kg.
    c.MolarMass = 16.0428;
    c.HeatingValue = 890.63;
    ASSERT_TRUE(convertHelmholtzCoefficientsToSIUnits(c));
    EXPECT_NEAR(c.HeatingValue_SI, 55.5e6, 0.05e6);
}

// A null transport pointer is reported but is not a failure: the function still returns true, and
// the gas constant and the ancillaries must be converted all the same.
TEST(CoefficientConversion, MissingTransportDataIsReportedAndTheRestConverted) {
    MessageCapture capture;
    HelmholtzCoefficients c = sample::fluid();
    c.TransportProperties = nullptr;
    ASSERT_TRUE(convertHelmholtzCoefficientsToSIUnits(c));
    // The whole list is compared, so a second message fails the test just as a changed wording
    // does.
    EXPECT_EQ(capture.texts(),
              (std::vector<std::string>{"Vedur-Error(name=SAMPLE): Transport properties are not available.\n"}));
    EXPECT_NEAR(c.SpecificGasConstant, waterGasConstant, 1e-6 * waterGasConstant);
    EXPECT_NEAR(c.Ancillaries->BubbleDensity->ReducingParameterForDensity_SI, 322.0, 1e-3);
}

// Refusal means false, one message and no partly converted record.
TEST(CoefficientConversion, RecordsThatCannotBeConvertedAreRefused) {
    MessageCapture capture;
    // NaN is in the list because a test written as "molar mass <= 0" is false for it; only a test
    // that demands a positive value refuses all three.
    for (double molarMass : {0.0, -18.0, std::nan("")}) {
        HelmholtzCoefficients c = sample::fluid();
        c.MolarMass = molarMass;
        // The capture collects messages over all passes of the loop; without clearing, the second
        // pass would count two.
        capture.clear();
        EXPECT_FALSE(convertHelmholtzCoefficientsToSIUnits(c));
        EXPECT_EQ(capture.count("is not positive; the coefficients are not converted"), 1) << molarMass;
        // These members would be nonzero after a conversion, so the zeros show that the refusal
        // comes before the first of them is written.
        EXPECT_EQ(c.SpecificGasConstant, 0.0);
        EXPECT_EQ(c.MolarMass_SI, 0.0);
        EXPECT_EQ(c.p_reference_SI, 0.0);
    }
    HelmholtzCoefficients c = sample::fluid();
    c.SelectedEOS = nullptr;
    capture.clear();
    EXPECT_FALSE(convertHelmholtzCoefficientsToSIUnits(c));
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Vedur-Error(name=SAMPLE): No equation-of-state set is "
                                                         "selected; the coefficients are not converted.\n"}));
}

// The back conversion works in place: it overwrites the SI members with values in file units, so
// after both calls each SI member must equal its stored partner. It needs a record that has been
// converted before.
TEST(CoefficientConversion, ConvertingBackGivesTheFileValues) {
    MessageCapture capture;
    HelmholtzCoefficients c = sample::fluid();
    ASSERT_TRUE(convertHelmholtzCoefficientsToSIUnits(c));
    convertHelmholtzCoefficientsFromSIUnits(c);
    const EquationOfStateCoefficients& s = *c.SelectedEOS;
    const AncillaryCoefficients& bubble = *c.Ancillaries->BubbleDensity;
    const AncillaryCoefficients& vapor = *c.Ancillaries->VaporPressure;
    const TransportPropertiesCoefficients& t = *c.TransportProperties;
    // The pairs copy their numbers when the array is built, so it has to come after the back
    // conversion; built earlier, it would hold SI values.
    struct Pair {
        const char* what;
        double back;
        double stored;
    } pairs[] = {
        {"MolarMass", c.MolarMass_SI, c.MolarMass},
        {"CriticalPressureCalc", c.CriticalPressureCalc_SI, c.CriticalPressureCalc},
        {"CriticalDensityCalc", c.CriticalDensityCalc_SI, c.CriticalDensityCalc},
        {"p_reference", c.p_reference_SI, c.p_reference},
        {"h_reference", c.h_reference_SI, c.h_reference},
        {"s_reference", c.s_reference_SI, c.s_reference},
        {"set MolarMass", s.MolarMass_SI, s.MolarMass},
        {"set PressureMax", s.PressureMax_SI, s.PressureMax},
        {"set DensityMax", s.DensityMax_SI, s.DensityMax},
        {"set TriplePressure", s.TriplePressure_SI, s.TriplePressure},
        {"set TripleDensity", s.TripleDensity_SI, s.TripleDensity},
        {"set CriticalPressure", s.CriticalPressure_SI, s.CriticalPressure},
        {"set CriticalDensity", s.CriticalDensity_SI, s.CriticalDensity},
        {"set ReducingParameterForDensity", s.ReducingParameterForDensity_SI, s.ReducingParameterForDensity},
        {"ideal DensityMax", s.IdealPart.DensityMax_SI, s.IdealPart.DensityMax},
        {"bubble PressureMax", bubble.PressureMax_SI, bubble.PressureMax},
        {"bubble ReducingParameterForDensity", bubble.ReducingParameterForDensity_SI,
         bubble.ReducingParameterForDensity},
        {"vapor ReducingParameterForPressure", vapor.ReducingParameterForPressure_SI,
         vapor.ReducingParameterForPressure},
        {"viscosity PressureMax", t.Viscosity->PressureMax_SI, t.Viscosity->PressureMax},
        {"enhancement density", t.CriticalEnhancement->ReducingParameterForDensity_SI,
         t.CriticalEnhancement->ReducingParameterForDensity},
        {"surface DensityMax", t.SurfaceTension->DensityMax_SI, t.SurfaceTension->DensityMax},
    };
    // The tolerance is relative, and fabs keeps it positive for the -1 markers among the limits.
    // It allows for the rounding of a multiplication followed by a division.
    for (const Pair& p : pairs) EXPECT_NEAR(p.back, p.stored, 1e-12 * std::fabs(p.stored)) << p.what;
}

// The owner's size sets only the length of the work array; n stays 2 for every size, including 0.
TEST(BroydenWorkRecord, OwnsAOneBasedJacobianAndAWorkArrayOfItsOwnersSize) {
    for (int size : {0, 3}) {
        Vedur::BroydenUserData data(size);
        EXPECT_EQ(data.n, 2);
        EXPECT_EQ(data.reserved, -1);
        EXPECT_EQ(data.flag, 0);
        ASSERT_EQ(data.work.size(), size_t(size));
        for (double w : data.work) EXPECT_EQ(w, 0.0);
        // Entries [1..2][1..2] are distinct, zeroed and writable.
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 2; ++j) {
                // Reading before writing also finds overlapping entries: if [1][2] shared storage
                // with [1][1], it would already hold 11 here.
                EXPECT_EQ(data.J[i][j], 0.0);
                data.J[i][j] = 10 * i + j;
            }
        // 11 + 12 + 21 + 22 = 66. A later write that landed on an earlier entry would change the
        // sum.
        EXPECT_EQ(data.J[1][1] + data.J[1][2] + data.J[2][1] + data.J[2][2], 66.0);
    }
    // A negative size must give an empty array. Passed on unchecked as size_t, -4 would become an
    // enormous length.
    Vedur::BroydenUserData negative(-4);
    EXPECT_TRUE(negative.work.empty());
}

}  // namespace

}  // namespace test_coefficient_records
