// The tables that the split-table media (linear and bicubic) have in common:
// a logarithmic pressure axis, per row a liquid-side table from the bubble
// line down to hMin and a vapour-side table from the dew line up to hMax,
// the surface tension of the saturated rows, and the inverse tables h(p, s)
// and h(p, T). Each medium's set derives from this one and adds its own
// tables; a set owns everything it holds and can be moved as a whole.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "interpolation/SplineTables.h"

namespace Vedur {

struct SplitTableSet {
    int pressureSteps = 0, enthalpySteps = 0, rowCount = 0;
    int rightColumnCount = 0, leftColumnCount = 0;
    double pMin = 0, hMin = 0, pMax = 0, hMax = 0;
    double hcSource = 0;
    double logPressureStep = 0, logPMin = 0, logPMax = 0;
    double pInnerLow = 0, pInnerHigh = 0;
    std::vector<double> rowPressure;
    std::vector<double> leftEnthalpyStep, rightEnthalpyStep, leftEnthalpyOrigin, rightEnthalpyOrigin;
    NodeGrid leftT, rightT, leftV, rightV, leftS, rightS, leftCpInv, rightCpInv;
    NodeGrid leftKappaInv, rightKappaInv, leftW, rightW, leftEta, rightEta, leftLambda, rightLambda;
    std::vector<double> leftSigma, rightSigma;
    NodeGrid rightHofS, leftHofS;
    std::vector<double> rightEntropyOrigin, leftEntropyOrigin, leftEntropyStep, rightEntropyStep;
    double sSplit = 0, sAtPcHMin = 0, sAtPcHMax = 0;
    int entropySteps = 0, rightEntropyColumnCount = 0, leftEntropyColumnCount = 0;
    NodeGrid rightHofT, leftHofT;
    std::vector<double> rightTemperatureOrigin, leftTemperatureOrigin, leftTemperatureStep, rightTemperatureStep;
    double TSplit = 0, TAtPcHMin = 0, TAtPcHMax = 0;
    int temperatureSteps = 0, rightTemperatureColumnCount = 0, leftTemperatureColumnCount = 0;
    double pCrit = 0, TCritTable = 0, molarMass = 0;
    int criticalRow = 0;
    // Saturation over temperature, sampled from the source as the spline
    // media sample theirs: cosine-spaced temperatures from the source's
    // triple temperature (the first row's bubble temperature when lower) up
    // to its critical temperature, the saturation pressure and the surface
    // tension there, and the second derivatives of their natural splines. Empty for files
    // written before they were stored: the rows' column 0 stands in. A
    // generation takes saturationSamples temperatures (and as many pressures
    // of the bicubic media's saturation lines).
    int saturationSamples = kDefaultSaturationSamples;
    static constexpr int kDefaultSaturationSamples = 500;
    std::vector<double> saturationTemperature, pressureOverTemperature, sigmaOverTemperature;
    std::vector<double> pressureOverTemperature_2, sigmaOverTemperature_2;
    // The saturation lines over pressure from the first row to the source's
    // critical pressure (pMax below it): bubble and dew enthalpy at dense
    // samples of the source (a file from before they were stored: at the
    // rows up to the critical row) and the second derivatives of their
    // natural splines. A generation takes saturationSamples samples.
    std::vector<double> saturationPressure, saturationBubble, saturationDew;
    std::vector<double> saturationBubble_2, saturationDew_2;
    // The critical point the medium reports: the values of the critical row,
    // or the source's point when the range ends below its critical pressure.
    CriticalPointData critical;
    // The name of the medium the tables were generated from (empty when
    // unknown: a file of another writer or of an older version).
    std::string tableSource;

    // The pressures and enthalpies of the table's states (its first and last
    // row, its enthalpy range); none beyond them.
    TableBounds tableBounds() const {
        if (rowPressure.empty()) return {0, HUGE_VAL, -HUGE_VAL, HUGE_VAL};
        return {std::min(pMin, rowPressure.front()), std::max(pMax, rowPressure.back()), hMin, hMax};
    }
    // The saturation temperatures the table holds: from the first row's
    // bubble temperature up to its critical row's (unbounded when that row
    // reaches the critical pressure: the critical state above).
    double lowestSaturationTemperature() const {
        if (!saturationTemperature.empty()) return saturationTemperature.front();
        return leftT && !rowPressure.empty() ? leftT.get()[0][0] : 0;
    }
    double highestSaturationTemperature() const {
        if (!leftT || !(critical.p > pCrit)) return HUGE_VAL;
        return TCritTable;
    }

    // Pressure axis (rowCount, logarithms, inner limits, rowPressure) from
    // pMin, pMax and pressureSteps.
    void derivePressureAxis();
    // The splines of the curves over temperature.
    void buildTemperatureCurves();
    // The splines of the saturation lines over pressure (from the rows up to
    // the critical row where there are no samples).
    void buildSaturationLines();
    // Bubble (dew) enthalpy at a usable pressure: the saturation line below
    // pCrit (its nearest end outside its samples), the critical row's from
    // pCrit on; -1 without tables.
    double saturationEnthalpy(bool dew, double p) const;
    // The saturation pressure at T (below the saturation temperature of the
    // first row that row's pressure, above that of the critical row pCrit):
    // from the curve, or between the rows whose bubble
    // temperatures (column 0 of leftT) bracket T, found by bisection over
    // rows 0 .. highestRow, for files without it; -1 without tables.
    double saturationPressureAt(double T, int highestRow) const;
    // The side of the dome of a one-phase state at (p, T) by the saturation
    // curve in T (the source's saturation pressures, far closer to the
    // source's line than the saturated cells, whose bubble and dew
    // temperatures differ by the table's error): liquid (0) at and above
    // p_sat(T), vapour (1) below. cellSide, the side by the saturated cells,
    // without the curve, with T beyond its ends, or when it is -1 (no
    // saturation block at p).
    int sideByTemperatureCurve(double p, double T, int cellSide) const;
    // The surface tension at T: 0 at and above the critical temperature Tc,
    // never below 0; from the curve (linear beyond its first point), or
    // linear between the saturated rows for files without it.
    double surfaceTensionAt(double T, double Tc) const;
    // The critical point of the critical row (column 0 of the vapour side);
    // beta and eta as the medium stores them.
    CriticalPointData criticalRowPoint(double beta, double eta) const;
};

// One inverse table pair of a set, h over (p, s) or over (p, T): the split
// value and the values at (pCrit, hMin) and (pCrit, hMax), the step count,
// the column counts and, per side, the matrix and the row origins and steps.
struct InverseTables {
    double &split, &atLow, &atHigh;
    int &steps, &rightColumns, &leftColumns;
    NodeGrid &right, &left;
    std::vector<double> &rightOrigin, &leftOrigin, &rightStep, &leftStep;
};
inline InverseTables entropyInverse(SplitTableSet& s) {
    return {s.sSplit,           s.sAtPcHMin,          s.sAtPcHMax,          s.entropySteps,
            s.rightEntropyColumnCount, s.leftEntropyColumnCount, s.rightHofS, s.leftHofS,
            s.rightEntropyOrigin, s.leftEntropyOrigin, s.rightEntropyStep, s.leftEntropyStep};
}
inline InverseTables temperatureInverse(SplitTableSet& s) {
    return {s.TSplit,
            s.TAtPcHMin,
            s.TAtPcHMax,
            s.temperatureSteps,
            s.rightTemperatureColumnCount,
            s.leftTemperatureColumnCount,
            s.rightHofT,
            s.leftHofT,
            s.rightTemperatureOrigin,
            s.leftTemperatureOrigin,
            s.rightTemperatureStep,
            s.leftTemperatureStep};
}

}  // namespace Vedur
