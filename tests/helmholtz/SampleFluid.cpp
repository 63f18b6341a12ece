/*
 * Builds one complete fluid record for tests, filled with sample values. Constant initial records
 * hold the starting values, and a second set of working records is what the returned tree points
 * at. fluid() copies every initial record over its working record and returns the top record by
 * value. The returned trees share the working records, so a new call also resets what earlier
 * trees show. The coefficient arrays are shared by initial and working records and are not copied.
 */
#include "SampleFluid.h"

namespace sample {

using namespace Vedur::Helmholtz;

namespace {

// Molar mass of water (IAPWS-95), g/mol.
constexpr double M = 18.015268;

// --- set "FEQ": ideal part as an integrated heat capacity (CPP)
double feqIdealA[] = {0.0, 0.0, 3.00632, 0.012436, 0.97315, 1.2795, 0.96956, 0.24873};
double feqIdealN[] = {0.0, 0.0, 0.0, 833.0, 2289.0, 5009.0, 5982.0, 17800.0};
double feqRealA[] = {0.012533547935523, 7.8957634722828, -8.7803203303561};
double feqRealT[] = {-0.5, 0.875, 1.0};
int32_t feqRealD[] = {1, 1, 2};
int32_t feqRealE[] = {0, 0, 1};
double feqCritN[] = {-31.306260323435, -0.14874640856724};
double feqCritT[] = {1.5, 0.25};
int32_t feqCritD[] = {3, 0};
// No two critical-part arrays hold the same values, so a value that ends up in the wrong member
// shows in a comparison.
double feqCritXA[] = {0.5, 0.75};
double feqCritXB[] = {0.125, 0.375};
double feqCritAlpha[] = {-20.0, 0.85};
double feqCritBeta[] = {-150.0, 0.3};
double feqCritGamma[] = {1.21, 0.32};
double feqCritEpsilon[] = {1.0, 28.0};
int32_t feqCritBigD[] = {0, 700};
double feqCritB[] = {0.0625, 0.2};
double feqCritA[] = {0.03125, 3.5};
double feqCritEta[] = {0.015625, 0.0078125};

// The ideal part has the CPP form with counts 1, 0, -1, 5, 0, 0: two constants, one polynomial and
// five exponential entries fill the 8 elements of feqIdealA, and the -1 adds none. Counts and
// array lengths must be changed together, because the arrays carry no length of their own.
const EquationOfStateCoefficients feqInitial = {
    {"Sample reference equation", "Sample reference B", "FEQ", "within 0.1 %", 251.165, 1273.0, 1000000.0, 73.96},
    {{"Ideal-gas heat capacity of the sample", "Sample reference A", IDEAL_PART_CPP, "", 130.0, 1273.5, -1.0,
      73.95},
     647.1,
     8.3143714,
     1,
     0,
     -1,
     5,
     0,
     0,
     feqIdealA,
     feqIdealN},
    18.015268,
    273.16,
    0.611655,
    55.496955,
    373.1243,
    0.3443,
    647.096,
    0.1808,
    "sample offset",
    22064.0,
    17.873716,
    647.0961,
    17.8737162,
    8.3143714,
    {2, 3, feqRealA, feqRealT, feqRealD, feqRealE},
    {1, 2, feqCritN, feqCritT, feqCritD, feqCritXA, feqCritXB, feqCritAlpha, feqCritBeta, feqCritGamma,
     feqCritEpsilon, feqCritBigD, feqCritB, feqCritA, feqCritEta},
};

// --- set "FEK": ideal part in Helmholtz form (PH0)
double fekIdealA[] = {3.00392, -8.318441, 6.681322, -0.12436, 1.00338, -0.973151};
// Entry 0 goes with the logarithm term, entries 1 and 2 with the two integration constants; these
// are the places where sameSet adds its shifts.
double fekIdealN[] = {1.0, 0.0, 1.0, 1.6, 2.4, 5.6};
double fekRealA[] = {0.82728408749586, -1.8602220416584};
double fekRealT[] = {0.5, 1.25};
int32_t fekRealD[] = {1, 4};
int32_t fekRealE[] = {0, 1};

// Counts 0, 1, 2, 0, 1, 2 add up to the 6 entries of fekIdealA. The critical part has counts of 0
// and null arrays, and the offset comment is null, so this set covers empty cases that feqInitial
// does not.
const EquationOfStateCoefficients fekInitial = {
    {"Sample natural-gas equation", "Sample reference D", "FEK", "", 273.16, 1350.0, 1000001.0, -1.0},
    {{"Helmholtz-form ideal part", "Sample reference C", IDEAL_PART_PH0, "", 273.17, 1351.0, -1.0, -1.0},
     0.0,
     0.0,
     0,
     1,
     2,
     0,
     1,
     2,
     fekIdealA,
     fekIdealN},
    18.01528,
    273.15,
    0.6117,
    55.4965,
    373.124,
    0.3442,
    647.095,
    0.0,
    nullptr,
    22064.5,
    17.8737,
    647.0962,
    17.8736,
    8.314472,
    {1, 2, fekRealA, fekRealT, fekRealD, fekRealE},
    {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, nullptr},
};

// --- ancillaries
double bubbleA[] = {1.99274064, 1.09965342, -0.510839303};
double bubbleP[] = {1.0, 2.0, 5.0};
double dewA[] = {-2.03150240, -2.68302940};
double dewP[] = {2.0, 4.0};
double vaporA[] = {-7.85951783, 1.84408259};
double vaporP[] = {1.0, 1.5};

const AncillaryCoefficients bubbleInitial = {
    {"Saturated liquid density", "Sample reference E", "DL2", "", 273.16, 647.096, -1.0, -1.0},
    647.0963, -1.0, 17.873716, 3, 0, 0, bubbleA, bubbleP};
// The count of -1 adds no entries, so the arrays hold just the 2 terms of the first group.
const AncillaryCoefficients dewInitial = {
    {"Saturated vapour density", "Sample reference F", "DV4", "", 273.161, 647.097, 5000.0, 20.0},
    647.0964, -1.0, 17.8737163, 2, -1, 0, dewA, dewP};
const AncillaryCoefficients vaporInitial = {
    {"Vapour pressure", "Sample reference G", "PS6", "fit", 273.162, 647.098, -1.0, -1.0},
    647.0965, 22064.0, -1.0, 2, 0, 0, vaporA, vaporP};
// The record names a model, so it counts as present, but it has no terms and its arrays are null.
const AncillaryCoefficients meltingInitial = {
    {"Melting curves of the ices", "Sample reference H", "MLW", "", 251.165, 715.0, -1.0, -1.0},
    -1.0, -1.0, -1.0, 0, 0, 0, nullptr, nullptr};

// --- transport
double cD[] = {0.1699, 0.5};
double eD[] = {0.5, 0.0};
double cDD[] = {-19.572881, 219.73999};
double eDD[] = {0.0, -0.25};
double cCP[] = {2.2, 1.1};
double etCP[] = {0.0, -1.0};
double edCP[] = {0.0, 1.0};
double ed0CP[] = {1.0, 0.0};
double cSP[] = {0.3, -0.4};
double etSP[] = {-1.0, -2.0};
double edSP[] = {2.0, 3.0};
double ed0SP[] = {0.0, 0.5};
double eexpSP[] = {0.0, 1.0};
double cRPN[] = {1.5};
double etRPN[] = {0.25};
double edRPN[] = {1.0};
double ed0RPN[] = {0.75};
double eexpRPN[] = {2.0};
double cRPD[] = {1.0};
double etRPD[] = {0.125};
double edRPD[] = {3.0};
double ed0RPD[] = {0.375};
double eexpRPD[] = {4.0};

// Of the counts -2, 2, 1, 1, 0, 3 the first four belong to the arrays starting with cCP, cSP, cRPN
// and cRPD, where -2 stands for two entries. The last two have no arrays here.
const ViscosityCoefficients viscosityInitial = {
    {"Sample viscosity", "Sample reference I", VISCOSITY_VS1, "", 100.0, 600.0, 100000.0, 40.0},
    2, "CI1", 0.2641, 809.1, 1.5, 2.5, cD, eD, 2, 809.2, 0.6022137, cDD, eDD, -2, 2, 1, 1, 0, 3,
    647.0966,
    1.0 / M,  // times M gives 1
    1.25, cCP, etCP, edCP, ed0CP, cSP, etSP, edSP, ed0SP, eexpSP, cRPN, etRPN, edRPN, ed0RPN, eexpRPN, cRPD, etRPD,
    edRPD, ed0RPD, eexpRPD, "NUL"};

double cDN[] = {0.00151874, 0.0280999};
double eDN[] = {0.0, 1.0};
double cDDk[] = {1.0};
double eDDk[] = {0.5};
double cBN[] = {0.012, -0.034};
double etBN[] = {0.0, 1.0};
double edBN[] = {1.0, 2.0};
double eexpBN[] = {0.0, 2.0};

// There are two background numerator terms and no denominator terms, hence the four null arrays.
const ThermalConductivityCoefficients conductivityInitial = {
    {"Sample conductivity", "Sample reference J", CONDUCTIVITY_TC1, "", 101.0, 601.0, 100001.0, -1.0},
    2, 1, 647.0967, 0.001, cDN, eDN, cDDk, eDDk, 2, 0, 647.0968,
    (1.0 + 5e-7) / M,  // times M lies within 1e-6 of 1
    0.0011, cBN, etBN, edBN, eexpBN, nullptr, nullptr, nullptr, nullptr, "TK3"};

double ciC[] = {0.431, -0.4623, 0.08406};
double ciP[] = {0.0, 1.0, 2.0};
const CollisionIntegralCoefficients collisionInitial = {
    {"Collision integral", "Sample reference K", "CI1", "", 102.0, 602.0, -1.0, -1.0}, 3, ciC, ciP};

const TK3_Coefficients enhancementInitial = {
    {"Critical enhancement", "Sample reference L", "TK3", "", 103.0, 603.0, 100002.0, 41.0},
    9,
    647.0969,
    (1.0 + 2e-6) / M,  // times M lies outside 1e-6 of 1
    0.0012,
    0.63,
    1.239,
    1.03,
    0.063,
    1.01,
    1.3e-10,
    0.06,
    4e-10,
    970.644,
    1};

double cFint[] = {0.00132, 1e-6};
double eFint[] = {0.0, 1.0};
double cPsi[] = {1.05};
double eTrPsi[] = {0.5};
double eDrPsi[] = {1.0};
double cChi[] = {1.0, -0.02};
double eTrChi[] = {0.0, 0.25};
double eDrChi[] = {0.0, 1.0};
// The counts 2, 1 and 2 each stand directly before the arrays they size.
const ExtendedCorrespondingStatesCoefficients ecsInitial = {
    {"Corresponding states", "Sample reference M", "ECS", "", 104.0, 604.0, 100003.0, -1.0},
    "FEQ", "R134A", VISCOSITY_VS1, CONDUCTIVITY_TC1, 1, 0.2642, 809.3, 2, cFint, eFint, 1, cPsi, eTrPsi, eDrPsi, 2,
    cChi, eTrChi, eDrChi, "NUL"};

double stA[] = {0.2358, -0.147375};
double stP[] = {1.256, 2.256};
const SurfaceTensionCoefficients surfaceInitial = {
    {"Surface tension", "Sample reference N", "ST1", "", 248.15, 647.1, -1.0, -1.0}, 2, 647.09, stA, stP};

// The working records the returned tree points at.
EquationOfStateCoefficients feq, fek;
// Index 0 is the FEQ set and index 1 the FEK set; shiftedSet in expectSameFileValues refers to
// these indices.
EquationOfStateCoefficients* eosArray[] = {&feq, &fek};
AncillaryCoefficients bubble, dew, vapor, melting;
// The last two pointers are null, so the comparison sees those records as absent.
AncillaryEquations ancillaries = {&bubble, &dew, &vapor, &melting, nullptr, nullptr};
ViscosityCoefficients viscosity;
ThermalConductivityCoefficients conductivity;
CollisionIntegralCoefficients collision;
TK3_Coefficients enhancement;
ExtendedCorrespondingStatesCoefficients ecs;
SurfaceTensionCoefficients surface;
TransportPropertiesCoefficients transport = {&viscosity, &conductivity, &collision,
                                             &enhancement, &ecs,          &surface};

// The pointers lead to the working records, not to the constants above, so the tree has its values
// only once fluid() has run. The set count of 2 must match the length of eosArray, and the
// selected set is its first element.
const HelmholtzCoefficients fluidInitial = {
    "SAMPLE",
    "SAMPLE.FLD",
    "sample",
    "7732-18-5",
    "sample water",
    "H2O",
    "R-718",
    M,
    273.16,
    373.1243,
    647.096,
    22064.0,
    17.873716,
    0.3443,
    1.855,
    Vedur::OTH,
    300.0,
    1.0,
    45957.1914944,
    164.005224193,
    "1, 2",
    "other",
    -1.0,
    0.25,
    0.125,
    -1.0,
    "A1",
    "FEQ",
    2,
    eosArray,
    &ancillaries,
    &transport,
    700,
    false,
    0.0,
    0.0,
    0.0,
    0.0,
    &feq,
};

}  // namespace

// Each working record needs its line here; without it the record would start out zeroed and later
// keep changes from an earlier test. eosArray, ancillaries and transport are not reassigned, so
// their pointers have to stay as they are. The returned top record is a copy, so changes to its
// own plain members do not reach other trees.
HelmholtzCoefficients fluid() {
    feq = feqInitial;
    fek = fekInitial;
    bubble = bubbleInitial;
    dew = dewInitial;
    vapor = vaporInitial;
    melting = meltingInitial;
    viscosity = viscosityInitial;
    conductivity = conductivityInitial;
    collision = collisionInitial;
    enhancement = enhancementInitial;
    ecs = ecsInitial;
    surface = surfaceInitial;
    return fluidInitial;
}

}  // namespace sample
