// Sampling of a source medium for the split-table media (linear and
// bicubic): the per-row sweeps over the source (a SplitTableSource) that
// fill the (p,h) tables of one side (rows starting on the saturation lines)
// and the inverse tables h over (p,s) and (p,T). The table sets differ only
// in what they store for beta and in the origin of the entropy rows above
// the critical row; the sweeps take both as parameters.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/RefrigerantProperties.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "interpolation/SplitTableSolver.h"
#include "interpolation/TableFileReader.h"
#include "interpolation/TableMediumShared.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace Vedur {

// What the (p,h) tables hold for the expansion coefficient.
enum class StoredBeta { Value, Inverse };

// Origin of the entropy rows from the critical row on: the source's
// saturation entropy of the row, or the origin of the critical row itself
// (the critical row then takes the entropy at its saturation enthalpy).
enum class EntropyRowsAbove { SaturationEntropy, CriticalRowOrigin };

template <class Set>
class SplitTableSampler : public SplitTableSource {
public:
    SplitTableSampler(Set& staging, const RefrigerantProperties* defaults, const char* functionName)
        : SplitTableSource(defaults, functionName), t(staging) {}

    // The source's critical data and the checks of the requested range before
    // any table is made: a source of one component, pMin raised to the source's triple-point pressure,
    // a positive and increasing pressure range, the critical enthalpy at
    // least three enthalpy steps inside the enthalpy range, and the two-phase
    // region at the lowest pressure at least three steps inside it. False
    // after the fatal report of the first check that fails.
    bool takeSourceLimits() {
        // The rows start on one bubble and one dew line: a mixture source,
        // whose two-phase temperature glides, has no such table.
        const FluidSolver* source = static_cast<RefrigerantProperties*>(object)->vleFluidSolver();
        if (source && source->nc > 1)
            return fatal("Failed to calculate the data field because the source medium is a mixture of %d "
                         "components; linear and bicubic tables take sources of one component (a spline table "
                         "follows a mixture's temperature glide)",
                         source->nc);
        double dc = 0;
        Vedur_VLEFluid_criticalDataRecord_xi(nullptr, object, &dc, &t.hcSource, &pcSource, &t.sSplit, &t.TSplit);
        t.pMin = std::max(Vedur_VLEFluid_Cached_triplePressure_n(0, object), t.pMin);
        if (!(t.pMin > 0))
            return fatal("Failed to calculate the data field because the lowest pressure (=%g) is not positive",
                         t.pMin);
        if (!(t.pMin < t.pMax)) return fatal("low pressure = %g >= high pressure = %g\n", t.pMin, t.pMax);
        const double dh = (t.hMax - t.hMin) / t.enthalpySteps;
        if (!(t.hcSource <= t.hMax - 3 * dh && t.hcSource >= t.hMin + 3 * dh))
            return fatal("Failed to calculate the data field because the upper limit and lower limit for the "
                         "specific enthalpy don't enclose the critical point");
        if (pcSource > t.pMin) {
            const SourceSaturation low = saturation(t.pMin);
            if (!(t.hMin + 3 * dh <= low.hB && low.hD <= t.hMax - 3 * dh))
                return fatal("Failed to calculate the data field because the upper limit and lower limit for the "
                             "specific enthalpy don't enclose the two phase region at the lowest pressure");
            // A blend of one component whose two-phase temperature glides
            // (dew above bubble temperature) has no one saturation line
            // either: its (p, T) states inside the glide would take a
            // saturated state.
            for (double p : {t.pMin, std::sqrt(t.pMin * std::min(t.pMax, pcSource))}) {
                const SourceSaturation sat = p == t.pMin ? low : saturation(p);
                if (std::fabs(sat.TD - sat.TB) > 1e-6 * std::fabs(sat.TB))
                    return fatal("Failed to calculate the data field because the source medium's two-phase "
                                 "temperature glides (bubble %g K, dew %g K at p=%g Pa); linear and bicubic tables "
                                 "take sources with one saturation temperature per pressure (a spline table follows "
                                 "the glide)",
                                 sat.TB, sat.TD, p);
            }
        }
        return true;
    }

    // The nine (p,h) tables of one side (pairs: the tables in file order),
    // its origins, steps and surface tensions; the right pass also finds the
    // critical row. Column 0 below the critical row holds the saturated
    // state, with cp, beta, kappa and w taken one J/kg inside the side; once
    // a column lies beyond the range end, the rest of the row holds -1.
    template <class Pair, int N>
    void phSide(bool right, const Pair (&pairs)[N], StoredBeta storedBeta) {
        static_assert(N == 9, "nine property tables per side");
        const int R = t.rowCount, C = right ? t.rightColumnCount : t.leftColumnCount;
        double** M[N];
        for (int k = 0; k < N; ++k) {
            NodeGrid& g = t.*(right ? pairs[k].right : pairs[k].left);
            g.ref() = NR_NewMatrix2D(R, C);
            M[k] = g.get();
        }
        std::vector<double>& origin = right ? t.rightEnthalpyOrigin : t.leftEnthalpyOrigin;
        std::vector<double>& step = right ? t.rightEnthalpyStep : t.leftEnthalpyStep;
        std::vector<double>& sigma = right ? t.rightSigma : t.leftSigma;
        origin.assign(static_cast<size_t>(R), 0.0);
        step.assign(static_cast<size_t>(R), 0.0);
        sigma.assign(static_cast<size_t>(R), 0.0);
        if (right) t.pCrit = 0;
        tlog_c(right ? "Caching right side\n" : "Caching left side\n");
        const auto store = [&](int i, int j, double T, double d, double sEnt, double cp, double beta, double kappa,
                               double w, double eta, double lambda) {
            const double values[N] = {
                T, 1 / d, sEnt, 1 / cp, storedBeta == StoredBeta::Value ? beta : 1 / beta, 1 / kappa, w, eta, lambda};
            for (int k = 0; k < N; ++k) M[k][i][j] = values[k];
        };
        for (int i = 0; i < R; ++i) {
            const double p = t.rowPressure[static_cast<size_t>(i)];
            const SourceSaturation sat = saturation(p);
            const size_t r = static_cast<size_t>(i);
            origin[r] = right ? sat.hD : sat.hB;
            step[r] = ((right ? t.hMax : t.hMin) - origin[r]) / (C - 1);
            if (right && t.pCrit == 0) {
                // (A row at the critical pressure to the rounding of the row
                // pressures is the critical row, as a load of the file finds.)
                if (rowAtCriticalPressure(p, pcSource)) {
                    t.pCrit = p;
                    t.criticalRow = i;
                } else {
                    t.criticalRow = i + 1;
                }
            }
            tlog_c("p=%f\n", p);
            bool beyond = false;
            for (int j = 0; j < C; ++j) {
                const double h = j * step[r] + origin[r];
                double cp = -1, beta = -1, kappa = -1, w = -1, eta = -1, lambda = -1;
                if (j == 0 && i < t.criticalRow) {
                    const double hInside = right ? sat.hD + 1.0 : sat.hB - 1.0;
                    additional(p, hInside, &cp, &beta, &kappa, &w);
                    const double T = right ? sat.TD : sat.TB, d = right ? sat.dD : sat.dB;
                    if (!SourceFailures::answeredState(T, d, right ? sat.sD : sat.sB, cp, beta, kappa, w))
                        failures.note(p, hInside);
                    transport(p, h, &eta, &lambda, &sigma[r]);
                    if (right)
                        store(i, 0, sat.TD, sat.dD, sat.sD, cp, beta, kappa, w, eta, lambda);
                    else
                        store(i, 0, sat.TB, sat.dB, sat.sB, cp, beta, kappa, w, eta, lambda);
                } else if (beyond) {
                    for (int k = 0; k < N; ++k) M[k][i][j] = -1;
                } else {
                    double d = -1, sEnt = -1, T = -1;
                    Vedur_VLEFluid_properties_phxi(p, h, nullptr, object, &d, &sEnt, &T);
                    additional(p, h, &cp, &beta, &kappa, &w);
                    if (!SourceFailures::answeredState(T, d, sEnt, cp, beta, kappa, w)) failures.note(p, h);
                    transport(p, h, &eta, &lambda, j == 0 ? &sigma[r] : nullptr);
                    store(i, j, T, d, sEnt, cp, beta, kappa, w, eta, lambda);
                }
                if (right ? h > t.hMax : h < t.hMin) beyond = true;
            }
        }
    }

    // h over (p,s) (entropy) or over (p,T) of one side with `columns`
    // columns: every row runs from the variable at its saturation enthalpy
    // (below the critical row) to the variable at the range end; column 0
    // below the critical row holds the saturation enthalpy itself.
    void inverseSide(bool entropy, bool right, int columns, EntropyRowsAbove above) {
        const int R = t.rowCount;
        const InverseTables tables = entropy ? entropyInverse(t) : temperatureInverse(t);
        NodeGrid& table = right ? tables.right : tables.left;
        std::vector<double>& origin = right ? tables.rightOrigin : tables.leftOrigin;
        std::vector<double>& step = right ? tables.rightStep : tables.leftStep;
        table.ref() = NR_NewMatrix2D(R, columns);
        origin.assign(static_cast<size_t>(R), 0.0);
        step.assign(static_cast<size_t>(R), 0.0);
        double** H = table.get();
        const auto variable = [&](double p, double h) {
            return entropy ? Vedur_VLEFluid_Cached_specificEntropy_phxi(p, h, nullptr, object)
                           : Vedur_VLEFluid_Cached_temperature_phxi(p, h, nullptr, object);
        };
        for (int i = 0; i < R; ++i) {
            const double p = t.rowPressure[static_cast<size_t>(i)];
            const SourceSaturation sat = saturation(p);
            const size_t r = static_cast<size_t>(i);
            const double hSat = right ? sat.hD : sat.hB;
            double o;
            if (i < t.criticalRow)
                o = variable(p, hSat);
            else if (!entropy)
                o = right ? sat.TD : sat.TB;
            else if (above == EntropyRowsAbove::SaturationEntropy)
                o = right ? sat.sD : sat.sB;
            else
                o = i == t.criticalRow ? variable(p, hSat) : origin[static_cast<size_t>(t.criticalRow)];
            origin[r] = o;
            step[r] = (variable(p, right ? t.hMax : t.hMin) - o) / (columns - 1);
            tlog_c("p=%f\n", p);
            for (int j = 0; j < columns; ++j) {
                if (j == 0 && i < t.criticalRow) {
                    H[i][0] = hSat;
                    continue;
                }
                H[i][j] = entropy ? Vedur_VLEFluid_Cached_specificEnthalpy_psxi(p, o + step[r] * j, nullptr, object)
                                  : Vedur_VLEFluid_Cached_specificEnthalpy_pTxi(p, o + step[r] * j, nullptr, object);
                const bool failed = !std::isfinite(H[i][j]) || H[i][j] == -1;
                // The critical row at the critical pressure itself starts at
                // the critical point, where a source may give no enthalpy of
                // its temperature or entropy (the isotherm is flat): the
                // row's saturation enthalpy is the point's.
                if (failed && j == 0 && i == t.criticalRow && std::isfinite(hSat)) {
                    H[i][0] = hSat;
                    continue;
                }
                if (failed)
                    failures.note(p, "the enthalpy at p=%g Pa, %s=%g", p, entropy ? "s" : "T", o + step[r] * j);
            }
        }
    }

    // The saturation lines over pressure (SplitTableSet): saturationSamples
    // samples of the source from the first row to where the lines meet, at
    // the source's critical pressure (or at pMax below it), cosine-spaced so
    // that they are dense there.
    void saturationLinesOverPressure() {
        if (t.criticalRow <= 0) return;
        SaturationSamples lines = sampleSaturationLines(
            t.rowPressure[0], std::min(pcSource, t.pCrit), t.saturationSamples, [&](double p) {
                const SourceSaturation sat = saturation(p);
                return SaturationSample{sat.hB, sat.hD, sat.TB};
            });
        t.saturationPressure = std::move(lines.pressure);
        t.saturationBubble = std::move(lines.hBubble);
        t.saturationDew = std::move(lines.hDew);
    }

    // The saturation pressure and the surface tension over temperature
    // (SplitTableSet): saturationSamples cosine-spaced temperatures from the
    // source's triple temperature (the first row's bubble temperature when
    // that lies lower) up to its critical temperature, both included.
    void saturationOverTemperature() {
        const double TFirstRow = t.leftT.get()[0][0];
        const double TTriple = Vedur_VLEFluid_Cached_tripleTemperature_n(0, object);
        const double TLow = TTriple > 0 && TTriple < TFirstRow ? TTriple : TFirstRow, THigh = t.TSplit;
        const int n = std::max(t.saturationSamples, 2);
        t.saturationTemperature.assign(static_cast<size_t>(n), 0.0);
        t.pressureOverTemperature.assign(static_cast<size_t>(n), 0.0);
        t.sigmaOverTemperature.assign(static_cast<size_t>(n), 0.0);
        for (int k = 0; k < n; ++k) {
            const double T = k == n - 1 ? THigh : TLow + (THigh - TLow) * (1 - std::cos(k * M_PI / (n - 1))) / 2;
            double dB = -1, hB, pB = -1, sB, TB, dD, hD, pD, sD, TD;
            Vedur_VLEFluid_saturationProperties_Txi(T, nullptr, object, &dB, &hB, &pB, &sB, &TB, &dD, &hD, &pD, &sD,
                                                    &TD);
            double sigma = Vedur_VLEFluidObjectFunctions_surfaceTension_dTxi(dB, T, nullptr, object);
            if (!(std::isfinite(pB) && pB > 0 && std::isfinite(dB) && dB > 0))
                failures.note(NAN, "the saturation state at T=%g K", T);
            // A source without surface tension gives none (0).
            if (!(sigma >= 0 && sigma < 1e20) || sigma == 1e-20) sigma = 0;
            const size_t i = static_cast<size_t>(k);
            t.saturationTemperature[i] = T;
            t.pressureOverTemperature[i] = pB;
            t.sigmaOverTemperature[i] = sigma;
        }
        t.buildTemperatureCurves();
    }

protected:
    Set& t;

private:
    void additional(double p, double h, double* cp, double* beta, double* kappa, double* w) {
        double q, cv, drhodp, drhodh, gamma;
        Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, object, &q, cp, &cv, beta, kappa, &drhodp, &drhodh,
                                                 nullptr, w, &gamma);
    }
    void transport(double p, double h, double* eta, double* lambda, double* sigma) {
        double Pr, sig = -1;
        Vedur_VLEFluid_transportProperties_phxi(p, h, nullptr, object, &Pr, lambda, eta, &sig);
        if (sigma) *sigma = sig;
    }
};

}  // namespace Vedur
