/*
 * Compares two fluid coefficient trees with GoogleTest and reports the members that differ.
 * expectSameFileValues checks the fluid's own members, then hands each equation of state,
 * ancillary and transport record to the function for its type. The text in where names the path to
 * the record, so a failure says which member is meant. Numbers must be exactly equal, without a
 * tolerance. Array lengths come from counts in a, the expected side, and a count is compared
 * before the arrays it sizes.
 */
#include "RecordComparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sample {

using namespace Vedur::Helmholtz;

namespace {

// EXPECT_STREQ treats a null pointer and "" as different; mapping null to "" first makes them
// equal.
const char* orEmpty(const char* s) { return s ? s : ""; }

// Reports one failure for each element that differs, with its index. With n of zero or less the
// loop does not run, so null arrays pass; with a positive n both pointers must be set. The ASSERT
// leaves only this function, so the caller goes on with its next member.
template <class T>
void sameArray(const T* a, const T* b, int n, const std::string& where) {
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(a && b) << where;
        EXPECT_EQ(a[i], b[i]) << where << "[" << i << "]";
    }
}

// The three macros need variables named a, b and where in the calling function. #x turns the
// member expression into text, so with where "Viscosity" a failing SAME(N_dilute) prints
// "Viscosity.N_dilute".
#define SAME(x) EXPECT_EQ(a.x, b.x) << where << "." #x
#define SAME_TEXT(x) EXPECT_STREQ(orEmpty(a.x), orEmpty(b.x)) << where << "." #x
#define SAME_ARRAY(x, n) sameArray(a.x, b.x, (n), where + "." #x)

// A template because the records have two kinds of header, one with a text as BaseModel and one
// with a number. BaseModel is therefore left out here, and the callers compare it themselves in
// the way that fits.
template <class H>
void sameHeader(const H& a, const H& b, const std::string& where) {
    SAME_TEXT(ModelName);
    SAME_TEXT(LiteratureReference);
    SAME_TEXT(PrecisionComment);
    SAME(TemperatureMin);
    SAME(TemperatureMax);
    SAME(PressureMax);
    SAME(DensityMax);
}

// Checks one equation of state. When shifted is true, b must equal a except for two ideal-part
// coefficients, which must differ by constantShift and tauShift; the ideal-part array n has to
// stay the same.
void sameSet(const EquationOfStateCoefficients& a, const EquationOfStateCoefficients& b, bool shifted,
             double constantShift, double tauShift, const std::string& where) {
    sameHeader(a, b, where);
    SAME_TEXT(BaseModel);
    {
        const IdealPartCoefficients& ia = a.IdealPart;
        const IdealPartCoefficients& ib = b.IdealPart;
        std::string w = where + ".IdealPart";
        sameHeader(ia, ib, w);
        EXPECT_EQ(ia.BaseModel, ib.BaseModel) << w;
        EXPECT_EQ(ia.CPP_ReducingParameterForTemperature, ib.CPP_ReducingParameterForTemperature) << w;
        EXPECT_EQ(ia.CPP_ReducingParameterForCP0, ib.CPP_ReducingParameterForCP0) << w;
        EXPECT_EQ(ia.NPOLY, ib.NPOLY) << w;
        EXPECT_EQ(ia.NLOG, ib.NLOG) << w;
        EXPECT_EQ(ia.NTAU, ib.NTAU) << w;
        EXPECT_EQ(ia.NEXP, ib.NEXP) << w;
        EXPECT_EQ(ia.NCOSH, ib.NCOSH) << w;
        EXPECT_EQ(ia.NSINH, ib.NSINH) << w;
        // Entries: 2 integration constants for CPP, then one per positive count.
        int entries = (ia.BaseModel == IDEAL_PART_CPP ? 2 : 0);
        // Negative counts add nothing. For a CPP part with counts 1, 0, -1, 5, 0, 0 this gives 2 +
        // 1 + 5 = 8 entries.
        for (int n : {ia.NPOLY, ia.NLOG, ia.NTAU, ia.NEXP, ia.NCOSH, ia.NSINH}) entries += n > 0 ? n : 0;
        // A copy, so that the shift can be added without changing a.
        std::vector<double> expectedA(ia.a, ia.a + entries);
        if (shifted) {
            // The two integration constants are entries 0 and 1 in a CPP part. Otherwise they are
            // taken to be entries 1 and 2, which needs exactly one entry, the logarithm term,
            // ahead of them.
            int first = ia.BaseModel == IDEAL_PART_CPP ? 0 : 1;
            // The result is compared exactly, so b must hold the same rounded double sum.
            expectedA[first] += constantShift;
            expectedA[first + 1] += tauShift;
        }
        sameArray(expectedA.data(), ib.a, entries, w + ".a");
        sameArray(ia.n, ib.n, entries, w + ".n");
    }
    SAME(MolarMass);
    SAME(TripleTemperature);
    SAME(TriplePressure);
    SAME(TripleDensity);
    SAME(NormalBoilingPoint);
    SAME(AcentricFactor);
    SAME(CriticalTemperature);
    SAME(CriticalTemperatureCalcBugfixOffset);
    SAME_TEXT(CriticalTemperatureCalcComment);
    SAME(CriticalPressure);
    SAME(CriticalDensity);
    SAME(ReducingParameterForTemperature);
    SAME(ReducingParameterForDensity);
    SAME(GasConstant);
    SAME(RealPart.N1);
    SAME(RealPart.N2);
    // N2 alone is the length of the arrays, and N1 is not added to it: with N1 = 2 and N2 = 3,
    // three elements are compared.
    SAME_ARRAY(RealPart.a, a.RealPart.N2);
    SAME_ARRAY(RealPart.t, a.RealPart.N2);
    SAME_ARRAY(RealPart.d, a.RealPart.N2);
    SAME_ARRAY(RealPart.e, a.RealPart.N2);
    SAME(CriticalPart.N1);
    SAME(CriticalPart.N2);
    int n = a.CriticalPart.N2;
    SAME_ARRAY(CriticalPart.n, n);
    SAME_ARRAY(CriticalPart.t, n);
    SAME_ARRAY(CriticalPart.d, n);
    SAME_ARRAY(CriticalPart.XA, n);
    SAME_ARRAY(CriticalPart.XB, n);
    SAME_ARRAY(CriticalPart.Alpha, n);
    SAME_ARRAY(CriticalPart.Beta, n);
    SAME_ARRAY(CriticalPart.Gamma, n);
    SAME_ARRAY(CriticalPart.Epsilon, n);
    SAME_ARRAY(CriticalPart.D, n);
    SAME_ARRAY(CriticalPart.B, n);
    SAME_ARRAY(CriticalPart.a, n);
    SAME_ARRAY(CriticalPart.Eta, n);
}

void sameAncillary(const AncillaryCoefficients& a, const AncillaryCoefficients& b, const std::string& where) {
    sameHeader(a, b, where);
    SAME_TEXT(BaseModel);
    SAME(ReducingParameterForTemperature);
    SAME(ReducingParameterForPressure);
    SAME(ReducingParameterForDensity);
    SAME(N1);
    SAME(N2);
    SAME(N3);
    // The groups of terms share the arrays a and p, so the length is the sum of the positive
    // counts; 2, -1, 0 gives 2.
    int n = (a.N1 > 0 ? a.N1 : 0) + (a.N2 > 0 ? a.N2 : 0) + (a.N3 > 0 ? a.N3 : 0);
    SAME_ARRAY(a, n);
    SAME_ARRAY(p, n);
}

void sameViscosity(const ViscosityCoefficients& a, const ViscosityCoefficients& b, const std::string& where) {
    sameHeader(a, b, where);
    SAME(BaseModel);
    SAME(N_dilute);
    SAME_TEXT(ECM);
    SAME(LJ_sigma);
    SAME(LJ_epskappa);
    SAME(DiluteReducingParameterForTemperature);
    SAME(DiluteReducingParameterForViscosity);
    SAME_ARRAY(c_d, a.N_dilute);
    SAME_ARRAY(e_d, a.N_dilute);
    SAME(N_initialDensityDependence);
    SAME(InitialDensityReducingParameterForTemperature);
    SAME(InitialDensityReducingParameterForViscosity);
    SAME_ARRAY(c_dd, a.N_initialDensityDependence);
    SAME_ARRAY(e_dd, a.N_initialDensityDependence);
    SAME(N_res_closepacked);
    SAME(N_res_simplepoly);
    SAME(N_res_numRationalPoly);
    SAME(N_res_denomRationalPoly);
    // These two counts are compared as values only; no array below takes its length from them.
    SAME(N_res_numRationalExp);
    SAME(N_res_denomRationalExp);
    SAME(BackgroundReducingParameterForTemperature);
    SAME(BackgroundReducingParameterForDensity);
    SAME(BackgroundReducingParameterForViscosity);
    // N_res_closepacked can be negative, and its absolute value is then the number of entries: -2
    // stands for two. The sign itself is covered by the comparison of the count above.
    int cp = a.N_res_closepacked < 0 ? -a.N_res_closepacked : a.N_res_closepacked;
    SAME_ARRAY(c_cp, cp);
    SAME_ARRAY(et_cp, cp);
    SAME_ARRAY(ed_cp, cp);
    SAME_ARRAY(ed0_cp, cp);
    SAME_ARRAY(c_sp, a.N_res_simplepoly);
    SAME_ARRAY(et_sp, a.N_res_simplepoly);
    SAME_ARRAY(ed_sp, a.N_res_simplepoly);
    SAME_ARRAY(ed0_sp, a.N_res_simplepoly);
    SAME_ARRAY(eexp_sp, a.N_res_simplepoly);
    SAME_ARRAY(c_rpn, a.N_res_numRationalPoly);
    SAME_ARRAY(et_rpn, a.N_res_numRationalPoly);
    SAME_ARRAY(ed_rpn, a.N_res_numRationalPoly);
    SAME_ARRAY(ed0_rpn, a.N_res_numRationalPoly);
    SAME_ARRAY(eexp_rpn, a.N_res_numRationalPoly);
    SAME_ARRAY(c_rpd, a.N_res_denomRationalPoly);
    SAME_ARRAY(et_rpd, a.N_res_denomRationalPoly);
    SAME_ARRAY(ed_rpd, a.N_res_denomRationalPoly);
    SAME_ARRAY(ed0_rpd, a.N_res_denomRationalPoly);
    SAME_ARRAY(eexp_rpd, a.N_res_denomRationalPoly);
    SAME_TEXT(CriticalEnhancement);
}

void sameConductivity(const ThermalConductivityCoefficients& a, const ThermalConductivityCoefficients& b,
                      const std::string& where) {
    sameHeader(a, b, where);
    SAME(BaseModel);
    SAME(N_diluteNumerator);
    SAME(N_diluteDenominator);
    SAME(DiluteReducingParameterForTemperature);
    SAME(DiluteReducingParameterForThermalConductivity);
    SAME_ARRAY(c_dn, a.N_diluteNumerator);
    SAME_ARRAY(e_dn, a.N_diluteNumerator);
    SAME_ARRAY(c_dd, a.N_diluteDenominator);
    SAME_ARRAY(e_dd, a.N_diluteDenominator);
    SAME(N_backgroundNumerator);
    SAME(N_backgroundDenominator);
    SAME(BackgroundReducingParameterForTemperature);
    SAME(BackgroundReducingParameterForDensity);
    SAME(BackgroundReducingParameterForThermalConductivity);
    SAME_ARRAY(c_bn, a.N_backgroundNumerator);
    SAME_ARRAY(et_bn, a.N_backgroundNumerator);
    SAME_ARRAY(ed_bn, a.N_backgroundNumerator);
    SAME_ARRAY(eexp_bn, a.N_backgroundNumerator);
    // With N_backgroundDenominator at 0 these four arrays are not read and may be null.
    SAME_ARRAY(c_bd, a.N_backgroundDenominator);
    SAME_ARRAY(et_bd, a.N_backgroundDenominator);
    SAME_ARRAY(ed_bd, a.N_backgroundDenominator);
    SAME_ARRAY(eexp_bd, a.N_backgroundDenominator);
    SAME_TEXT(CriticalEnhancement);
}

void sameCollision(const CollisionIntegralCoefficients& a, const CollisionIntegralCoefficients& b,
                   const std::string& where) {
    sameHeader(a, b, where);
    SAME_TEXT(BaseModel);
    SAME(N);
    SAME_ARRAY(c, a.N);
    SAME_ARRAY(p, a.N);
}

// This record is compared without arrays, so N is checked as a value and sizes nothing.
void sameEnhancement(const TK3_Coefficients& a, const TK3_Coefficients& b, const std::string& where) {
    sameHeader(a, b, where);
    SAME_TEXT(BaseModel);
    SAME(N);
    SAME(ReducingParameterForTemperature);
    SAME(ReducingParameterForDensity);
    SAME(ReducingParameterForThermalConductivity);
    SAME(gnu);
    SAME(gamma);
    SAME(r0);
    SAME(z);
    SAME(c);
    SAME(xi0);
    SAME(gam0);
    SAME(qdinvers);
    SAME(crit_T_ref);
    SAME(cutoff);
}

void sameEcs(const ExtendedCorrespondingStatesCoefficients& a, const ExtendedCorrespondingStatesCoefficients& b,
             const std::string& where) {
    sameHeader(a, b, where);
    SAME_TEXT(BaseModel);
    SAME_TEXT(eosModel);
    SAME_TEXT(mediumName);
    SAME(etaModel);
    SAME(tcxModel);
    SAME(LJ_flag);
    SAME(LJ_sigma);
    SAME(LJ_epskappa);
    SAME(N_fint);
    // Each of N_fint, N_psi and N_chi sizes its own group of arrays, so one group can be empty
    // while the others are filled.
    SAME_ARRAY(c_fint, a.N_fint);
    SAME_ARRAY(e_fint, a.N_fint);
    SAME(N_psi);
    SAME_ARRAY(c_psi, a.N_psi);
    SAME_ARRAY(e_Tr_psi, a.N_psi);
    SAME_ARRAY(e_dr_psi, a.N_psi);
    SAME(N_chi);
    SAME_ARRAY(c_chi, a.N_chi);
    SAME_ARRAY(e_Tr_chi, a.N_chi);
    SAME_ARRAY(e_dr_chi, a.N_chi);
    SAME_TEXT(CriticalEnhancement);
}

void sameSurfaceTension(const SurfaceTensionCoefficients& a, const SurfaceTensionCoefficients& b,
                        const std::string& where) {
    sameHeader(a, b, where);
    SAME_TEXT(BaseModel);
    SAME(N1);
    SAME(ReducingParameterForTemperature);
    SAME_ARRAY(a, a.N1);
    SAME_ARRAY(p, a.N1);
}

// Present in the file: the record exists and names a model.
bool present(const GeneralModelHeader* h) { return h && h->BaseModel; }
// For records whose model is a number, 0 means no model, where the text version tests for null.
// The header type a record derives from picks the overload.
bool present(const NumberedModelHeader* h) { return h && h->BaseModel != 0; }

// Two absent records match, whatever else they hold. If just one is present the ASSERT returns, so
// compare runs only with two non-null records.
template <class R, class F>
void sameModel(const R* a, const R* b, F compare, const std::string& where) {
    ASSERT_EQ(present(a), present(b)) << where;
    if (present(a)) compare(*a, *b, where);
}

}  // namespace

// The ASSERT checks in this function guard the steps below them: a different set count or a
// missing pointer ends the comparison, and later records are not looked at. Failures inside the
// helper functions do not stop it.
void expectSameFileValues(const HelmholtzCoefficients& a, const HelmholtzCoefficients& b, int shiftedSet,
                          double constantShift, double tauShift) {
    std::string where = "fluid";
    SAME_TEXT(fluidName);
    SAME_TEXT(RefpropName);
    SAME_TEXT(ShortName);
    SAME_TEXT(CASnumber);
    SAME_TEXT(Fullname);
    SAME_TEXT(ChemicalFormula);
    SAME_TEXT(Synonym);
    SAME(MolarMass);
    SAME(TripleTemperature);
    SAME(NormalBoilingPoint);
    SAME(CriticalTemperatureCalc);
    SAME(CriticalPressureCalc);
    SAME(CriticalDensityCalc);
    SAME(AcentricFactor);
    SAME(DipoleMoment);
    SAME(DefaultReferenceState);
    SAME(T_reference);
    SAME(p_reference);
    SAME(h_reference);
    SAME(s_reference);
    SAME_TEXT(UNNumber);
    SAME_TEXT(Family);
    SAME(HeatingValue);
    SAME(GWP);
    SAME(ODP);
    SAME(RCL);
    SAME_TEXT(SafetyGroup);
    SAME(PseudoPureFluid);
    ASSERT_EQ(a.EOSCount, b.EOSCount);
    for (uint64_t i = 0; i < a.EOSCount; ++i)
        sameSet(*a.EOSArray[i], *b.EOSArray[i], int(i) == shiftedSet, constantShift, tauShift,
                "EOS[" + std::to_string(i) + "]");
    ASSERT_TRUE(a.SelectedEOS && b.SelectedEOS);
    // Only the name is compared, since each tree may point at its own set. Unlike SAME_TEXT, this
    // keeps null and "" apart.
    EXPECT_STREQ(a.SelectedEOS->BaseModel, b.SelectedEOS->BaseModel);

    ASSERT_TRUE(a.Ancillaries && b.Ancillaries);
    const AncillaryEquations& x = *a.Ancillaries;
    const AncillaryEquations& y = *b.Ancillaries;
    sameModel(x.BubbleDensity, y.BubbleDensity, sameAncillary, "BubbleDensity");
    sameModel(x.DewDensity, y.DewDensity, sameAncillary, "DewDensity");
    sameModel(x.VaporPressure, y.VaporPressure, sameAncillary, "VaporPressure");
    sameModel(x.MeltingPressure, y.MeltingPressure, sameAncillary, "MeltingPressure");
    sameModel(x.SublimationPressure, y.SublimationPressure, sameAncillary, "SublimationPressure");
    sameModel(x.LiquidPressure, y.LiquidPressure, sameAncillary, "LiquidPressure");

    // Takes the place of a null transport struct: its pointers are all null, so a tree without the
    // struct equals one whose transport records are all absent.
    const TransportPropertiesCoefficients none = {};
    const TransportPropertiesCoefficients& s = a.TransportProperties ? *a.TransportProperties : none;
    const TransportPropertiesCoefficients& t = b.TransportProperties ? *b.TransportProperties : none;
    sameModel(s.Viscosity, t.Viscosity, sameViscosity, "Viscosity");
    sameModel(s.ThermalConductivity, t.ThermalConductivity, sameConductivity, "ThermalConductivity");
    sameModel(s.ViscosityReducedCrossSection, t.ViscosityReducedCrossSection, sameCollision,
              "ViscosityReducedCrossSection");
    sameModel(s.CriticalEnhancement, t.CriticalEnhancement, sameEnhancement, "CriticalEnhancement");
    sameModel(s.ExtendedCorrespondingStates, t.ExtendedCorrespondingStates, sameEcs, "ExtendedCorrespondingStates");
    sameModel(s.SurfaceTension, t.SurfaceTension, sameSurfaceTension, "SurfaceTension");
}

}  // namespace sample
