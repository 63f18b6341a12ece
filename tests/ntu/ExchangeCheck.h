// One computeGasVLE call with real media and what makes its answer sound,
// shared by the NTU tests and the NTU sweep: a call either fails with
// exactly one error message and -1e300, or gives a result whose heat flows
// agree (1e-9 of the larger; a flow below 1e-200 kg/s counts as none) and
// whose outlet temperatures, from objects of their own, lie between the two
// inlet temperatures, in parallel flow the hotter stream's no colder than
// the other's (1e-4 K).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace ntu_check {

struct Exchange {
    double kA, phi, pG, hG, mG, pV, hV, mV;
};

struct Outcome {
    double value = 0, dhG = 0, dhV = 0, f1 = 0, f2 = 0, zones[6] = {};
    int zone = 0;
    int errors = 0;         // error messages of the call
    std::string error;      // the first of them
    double TG = 0, TV = 0;  // inlet temperatures
    double TGout = 0, TVout = 0;
    bool outletsKnown = false;  // the media gave both outlet temperatures
};

inline bool counterFlow(const Exchange& e) { return std::signbit(e.mG) != std::signbit(e.mV); }

// Runs the call on ntu; the temperatures come from gas and vle, objects of
// the same media that the call does not use.
// The mass fractions of the two media (null for media of fixed composition)
// are handed to every call.
inline Outcome compute(void* ntu, void* gas, void* vle, const Exchange& e, zelmo_test::MessageCapture& capture,
                       const double* xiGas = nullptr, const double* xiVLE = nullptr) {
    Outcome o;
    capture.clear();
    o.value = Vedur_NTUObjectFunctions_computeGasVLE(xiGas, xiVLE, ntu, e.kA, e.phi, e.pG, e.hG, e.mG, e.pV, e.hV,
                                                     e.mV, &o.dhG, &o.dhV, &o.f1, &o.f2, &o.zone, &o.zones[0],
                                                     &o.zones[1], &o.zones[2], &o.zones[3], &o.zones[4], &o.zones[5]);
    for (const std::string& text : capture.texts())
        if (text.find("-Error") != std::string::npos && o.errors++ == 0) o.error = text;
    capture.clear();
    o.TG = Vedur_GasObjectFunctions_temperature_phxi(e.pG, e.hG, xiGas, gas);
    o.TV = Vedur_VLEFluidObjectFunctions_temperature_phxi(e.pV, e.hV, xiVLE, vle);
    if (o.value != -1e300) {
        o.TGout = Vedur_GasObjectFunctions_temperature_phxi(e.pG, e.hG + o.dhG, xiGas, gas);
        o.TVout = Vedur_VLEFluidObjectFunctions_temperature_phxi(e.pV, e.hV + o.dhV, xiVLE, vle);
    }
    o.outletsKnown = capture.count("-Error") == 0;
    capture.clear();
    return o;
}

// Empty when the outcome is sound, else what is wrong with it.
inline std::string problem(const Exchange& e, const Outcome& o) {
    char text[256];
    if (o.value == -1e300) {
        if (o.errors == 1) return std::string();
        std::snprintf(text, sizeof text, "failed with %d error messages", o.errors);
        return text;
    }
    if (o.errors != 0) return "solved with an error message: " + o.error;
    if (!std::isfinite(o.value) || o.zone < 1 || o.zone > 10) return "solved without a zone code";
    const double mG = std::fabs(e.mG) < 1e-200 ? 0 : std::fabs(e.mG);
    const double mV = std::fabs(e.mV) < 1e-200 ? 0 : std::fabs(e.mV);
    const double QG = mG * o.dhG, QV = mV * o.dhV;
    if (!(std::fabs(QG + QV) <= 1e-9 * std::max(std::fabs(QG), std::fabs(QV)))) {
        std::snprintf(text, sizeof text, "heat flows differ: gas %.9g W, VLE %.9g W", -QG, QV);
        return text;
    }
    if (!o.outletsKnown) return "an outlet has no temperature";
    const double lo = std::min(o.TG, o.TV) - 1e-4, hi = std::max(o.TG, o.TV) + 1e-4;
    const bool crossed = !counterFlow(e) && (o.TG > o.TV ? o.TVout - o.TGout : o.TGout - o.TVout) > 1e-4;
    if (o.TGout < lo || o.TGout > hi || o.TVout < lo || o.TVout > hi || crossed) {
        std::snprintf(text, sizeof text, "outlets beyond the bounds: gas %.9g K to %.9g K, VLE %.9g K to %.9g K", o.TG,
                      o.TGout, o.TV, o.TVout);
        return text;
    }
    return std::string();
}

}  // namespace ntu_check
