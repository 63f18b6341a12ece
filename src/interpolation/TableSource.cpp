// What a table generation does not get from its source medium, and the
// source object's own messages during a generation.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/Messages.h"
#include "framework/FluidSolver.h"
#include "framework/RefrigerantProperties.h"
#include "interpolation/TableMediumShared.h"
#include "zelmo/vle_blocks.h"

namespace Vedur {

namespace {

// Has the printf-like signature that both the message and the error callback take, so one empty
// body serves for the two.
void quietFormat(const char*, ...) {}
void quietLevel(const char*, int) {}

}  // namespace

// Returns the description of the first faulty cell, or an empty string when nothing was found or
// no properties object could be made. The callback row fills the isobar for index k; when it
// returns false, that index is skipped.
std::string tableGridFault(FluidSolver& solver, int count, const std::function<bool(int, GridCheckRow&)>& row,
                           bool refusedStatesPass) {
    RefrigerantProperties* r = solver.ConstructProperties(0, solver.nc);
    if (!r) return std::string();
    // (What the samples say goes to log lines: the check reports alone.)
    MessageCollector sampleTexts;
    solver.prepareProperties(r);
    std::string fault;
    GridCheckRow isobar;
    // One GridCheckRow is reused for every index, so row has to replace the samples: leftovers of
    // an earlier isobar would be checked again at the new pressure.
    for (int k = 0; k < count && fault.empty(); ++k) {
        if (!row(k, isobar)) continue;
        // Along the isobar (the sides of a split table may overlap above the
        // critical pressure).
        std::sort(isobar.samples.begin(), isobar.samples.end(),
                  [](const GridCheckSample& a, const GridCheckSample& b) { return a.h < b.h; });
        const double p = isobar.p;
        bool previous = false;
        double Tprevious = 0, sPrevious = 0, hPrevious = 0;
        for (const GridCheckSample& x : isobar.samples) {
            solver.setState_phxi(p, x.h, nullptr, r);
            // Two-phase states end the run of comparable samples, so vapour is not compared with
            // liquid across the dome. A refused state shows as -1 in both density and temperature;
            // unless refusedStatesPass is set, it goes on to the checks below and is reported as a
            // bad density.
            if (r->isTwoPhase || (refusedStatesPass && r->d == -1 && r->T == -1)) {
                previous = false;
                continue;
            }
            // Stays empty while the sample passes; the first matching test writes it. With the 0.5
            // % margin, a sample after one of 400 K must lie above 398 K. The entropy test uses
            // the magnitude, since entropy may be negative, and a further 1e-3 J/(kg K), which
            // keeps a margin near zero.
            char what[160] = "";
            // Written as a negated range so that NaN, for which both comparisons are false, counts
            // as bad together with zero, negative and huge values.
            const auto bad = [](double v) { return !(v > 0 && v < 1e20); };
            if (bad(r->d))
                std::snprintf(what, sizeof what, "density %g kg/m3", r->d);
            else if (bad(r->T))
                std::snprintf(what, sizeof what, "temperature %g K", r->T);
            else if (bad(r->cp))
                std::snprintf(what, sizeof what, "heat capacity %g J/(kg K)", r->cp);
            else if (bad(r->kappa))
                std::snprintf(what, sizeof what, "compressibility %g 1/Pa", r->kappa);
            else if (bad(r->w))
                std::snprintf(what, sizeof what, "speed of sound %g m/s", r->w);
            // (Next to the critical point and the dome a table's
            // temperature and entropy may dip by about its own error there:
            // a fall of up to 0.5 % of the value is taken as none.)
            else if (previous && !(r->T > Tprevious - 5e-3 * Tprevious))
                std::snprintf(what, sizeof what, "temperature %.9g K below %.9g K at h=%g J/kg", r->T, Tprevious,
                              hPrevious);
            else if (previous && !(r->s > sPrevious - 5e-3 * std::fabs(sPrevious) - 1e-3))
                std::snprintf(what, sizeof what, "entropy %.9g J/(kg K) below %.9g J/(kg K) at h=%g J/kg", r->s,
                              sPrevious, hPrevious);
            if (what[0]) {
                char text[512];
                std::snprintf(text, sizeof text, "the cell from p=%g to %g Pa and h=%g to %g J/kg (%s at p=%g Pa, h=%g J/kg)",
                              isobar.pLow, isobar.pHigh, x.hLow, x.hHigh, what, p, x.h);
                fault = text;
                break;
            }
            previous = true;
            Tprevious = r->T;
            sPrevious = r->s;
            hPrevious = x.h;
        }
    }
    // A fault leaves the loops by break and by the loop condition, not by return, so the object is
    // still destroyed here.
    solver.DestroyProperties(r);
    sampleTexts.releaseAsLog();
    return fault;
}

void silenceSourceMessages(void* object) {
    if (!object) return;
    auto* record = static_cast<RefrigerantProperties*>(object);
    // Value initialisation leaves the fields not set below at zero.
    CallbackFunctions quiet{};
    quiet.messageFunction = &quietFormat;
    quiet.errorFunction = &quietFormat;
    quiet.errorLevelFunction = &quietLevel;
    quiet.instanceName = const_cast<char*>("table generation source");
    record->setMessageFunctions_Class(&quiet);
}

// Builds the message in two parts: how many states failed and which was first, then a hint chosen
// by comparing that state with the source's triple point. A NaN h means that the first failure is
// described by the text in first instead of by p and h.
std::string SourceFailures::refusal(void* object, double pHigh) const {
    char text[640];
    if (std::isnan(h))
        std::snprintf(text, sizeof text,
                      "Failed to calculate the data field because the source medium gave no state at %d of the states "
                      "the table needs; the first is %s",
                      count, first.c_str());
    else
        std::snprintf(text, sizeof text,
                      "Failed to calculate the data field because the source medium gave no state at %d of the states "
                      "the table needs; the first is p=%g Pa, h=%g J/kg",
                      count, p, h);
    std::string refusal = text;
    const double pTriple = Vedur_VLEFluid_Cached_triplePressure_n(0, object);
    const double TTriple = Vedur_VLEFluid_Cached_tripleTemperature_n(0, object);
    // NaN when there is no enthalpy to compare or no positive triple temperature; the isfinite
    // test below then leads to the general hint.
    const double hTriple = std::isnan(h) || !(TTriple > 0)
                               ? NAN
                               : Vedur_VLEFluid_Cached_specificEnthalpy_pTxi(p, TTriple, nullptr, object);
    if (pTriple > 0 && p < pTriple) {
        std::snprintf(text, sizeof text,
                      " (a pressure below the triple pressure %g Pa of the source: raise the low pressure)", pTriple);
    } else if (std::isfinite(hTriple) && h < hTriple) {
        // The enthalpy of the liquid at the triple temperature changes with pressure, so the value
        // at the table's highest pressure is given too. If the source has none there, hTriple
        // stands in.
        const double hHighest = Vedur_VLEFluid_Cached_specificEnthalpy_pTxi(pHigh, TTriple, nullptr, object);
        std::snprintf(text, sizeof text,
                      " (a liquid below the triple point: the liquid at the triple temperature %g K has h=%g J/kg "
                      "there and h=%g J/kg at the highest pressure; raise the low enthalpy above that)",
                      TTriple, hTriple, std::isfinite(hHighest) ? hHighest : hTriple);
    } else {
        std::snprintf(text, sizeof text, " (check that the range lies inside the range of the source)");
    }
    return refusal + text;
}

// The fault text is set after "in", so it has to be a noun phrase such as the "the cell from
// p=..." of tableGridFault.
std::string gridFaultRefusal(const std::string& fault, const std::string& finerGrid) {
    return "Failed to calculate the data field because the grid does not represent the source medium in " + fault +
           "; choose a finer grid there, for example " + finerGrid;
}

}  // namespace Vedur
