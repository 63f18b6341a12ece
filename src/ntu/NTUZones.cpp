// Zone models of the NTU heat exchanger: the inlet analysis, counter and
// parallel flow through up to three zones of the VLE stream (liquid,
// two-phase, vapour), the arrangement chosen by the flow directions, the
// search of the kA split that puts the zone boundaries at the phase changes
// and the checks of a result before it is returned as solved.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "framework/InputCompare.h"
#include "numerics/Brent.h"
#include "ntu/NTU.h"

namespace Vedur {

namespace {

constexpr double kNoSplit = -1e300;
// A solved result: the heat flows of the two streams agree within this
// share of the larger one, and no outlet lies further than kBoundTolerance
// (K) beyond what its arrangement allows.
constexpr double kBalanceTolerance = 1e-9;
constexpr double kBoundTolerance = 1e-4;
// A secant heat capacity over a temperature span below kShortSpan (K) is
// taken from the state itself instead (the two states are all but one), and
// so is one that is not above 0 over a span below kDisorderSpan (K): two
// states that close whose enthalpies lie in the other order than their
// temperatures (next to a critical point, within a medium's accuracy).
constexpr double kShortSpan = 1e-6;
constexpr double kDisorderSpan = 1e-3;

std::string textOf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string textOf(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// ---------------------------------------------------------------- medium queries

// The media of one evaluation: every query of the zone models goes through
// here. The first query that a medium refuses (it reports an error, or it
// answers what it cannot: a value that is not a finite number, a
// temperature, heat capacity or pressure not above 0) ends the evaluation
// with a text naming the medium, the query and the state; no later query is
// asked (they answer NaN). The medium's own messages of that query go to
// the log; its warnings are sent as they are.
class Media {
public:
    Media(NTUModel* model, const double* xiG, const double* xiV) : model_(model), xiG_(xiG), xiV_(xiV) {}
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    const char* name(bool vleSide) const { return (vleSide ? model_->vleName : model_->gasName).c_str(); }
    void fail(std::string text) {
        if (failure_.empty()) failure_ = std::move(text);
    }

    double criticalPressure() {
        return vle("critical pressure", true, NAN, nullptr, 0, [&] { return m().criticalPressure(xiV_, v()); });
    }
    double bubbleEnthalpy(double p) {
        return vle("bubble enthalpy", false, p, nullptr, 0, [&] { return m().bubbleEnthalpy(p, xiV_, v()); });
    }
    double dewEnthalpy(double p) {
        return vle("dew enthalpy", false, p, nullptr, 0, [&] { return m().dewEnthalpy(p, xiV_, v()); });
    }
    double bubbleTemperature(double p) {
        return vle("bubble temperature", true, p, nullptr, 0, [&] { return m().bubbleTemperature(p, xiV_, v()); });
    }
    double dewTemperature(double p) {
        return vle("dew temperature", true, p, nullptr, 0, [&] { return m().dewTemperature(p, xiV_, v()); });
    }
    double temperature(double p, double h) {
        return vle("temperature", true, p, "h", h, [&] { return m().temperature_ph(p, h, xiV_, v()); });
    }
    double enthalpy(double p, double T) {
        return vle("specific enthalpy", false, p, "T", T, [&] { return m().enthalpy_pT(p, T, xiV_, v()); });
    }
    double heatCapacity(double p, double h) {
        return vle("heat capacity", true, p, "h", h, [&] { return m().cp_ph(p, h, xiV_, v()); });
    }
    // Gas queries on the gas object of the k-th zone the gas meets.
    double gasTemperature(int k, double p, double h) {
        return gas("temperature", true, p, "h", h, [&] { return m().gasTemperature_ph(p, h, xiG_, model_->gas[k]); });
    }
    double gasEnthalpy(int k, double p, double T) {
        return gas("specific enthalpy", false, p, "T", T,
                   [&] { return m().gasEnthalpy_pT(p, T, xiG_, model_->gas[k]); });
    }
    double gasHeatCapacity(int k, double p, double h) {
        return gas("heat capacity", true, p, "h", h, [&] { return m().gasCp_ph(p, h, xiG_, model_->gas[k]); });
    }

    // (hA - hB) / (TA - TB) of one medium at pressure p, or the heat
    // capacity at A (atA) where the two temperatures lie within kShortSpan
    // (or within kDisorderSpan with the enthalpies in the other order). One
    // that is not above 0 fails the evaluation: the medium's enthalpy does
    // not rise with its temperature between the two states.
    template <class AtA>
    double secant(bool vleSide, double p, double hA, double TA, double hB, double TB, AtA&& atA) {
        if (failed()) return NAN;
        const double span = std::fabs(TA - TB);
        double c = span < kShortSpan ? NAN : (hA - hB) / (TA - TB);
        if (span < kShortSpan || (!(c > 0) && span < kDisorderSpan)) c = atA();
        if (!failed() && !(std::isfinite(c) && c > 0))
            fail(textOf("The %s medium %s gives h = %.9g J/kg at T = %.9g K and h = %.9g J/kg at T = %.9g K (p = "
                        "%.9g Pa): its enthalpy does not rise with its temperature there.",
                        vleSide ? "VLE" : "gas", name(vleSide), hA, TA, hB, TB, p));
        return c;
    }

private:
    const NTUMediaFunctions& m() const { return ntuMedia(); }
    void* v() const { return model_->vle[0]; }

    template <class F>
    double vle(const char* quantity, bool positive, double p, const char* second, double x, F&& f) {
        return ask(true, quantity, positive, p, second, x, f);
    }
    template <class F>
    double gas(const char* quantity, bool positive, double p, const char* second, double x, F&& f) {
        return ask(false, quantity, positive, p, second, x, f);
    }
    template <class F>
    double ask(bool vleSide, const char* quantity, bool positive, double p, const char* second, double x, F&& f) {
        if (failed()) return NAN;
        MessageCollector collected;
        const double value = f();
        if (!collected.hasError() && std::isfinite(value) && (!positive || value > 0)) return value;
        const std::string reason = collected.hasError() ? asSentence(collected.reason())
                                                        : textOf("It answers %.17g.", value);
        collected.releaseAsLog();
        std::string state = std::isnan(p) ? std::string() : textOf(" at p = %.9g Pa", p);
        if (second) state += textOf(", %s = %.9g %s", second, x, second[0] == 'T' ? "K" : "J/kg");
        fail(textOf("The %s medium %s gives no %s%s. %s", vleSide ? "VLE" : "gas", name(vleSide), quantity,
                    state.c_str(), reason.c_str()));
        return value;
    }

    NTUModel* model_;
    const double* xiG_;
    const double* xiV_;
    std::string failure_;
};

// ---------------------------------------------------------------- inlet analysis

// What the zone models read of the two inlet states.
struct Inlet {
    double pc, hb, hd, Tb, Td, Tv, ctp, Tg, hvg;
    bool supercritical, liquid, twoPhase;
};

Inlet analyse(Media& q, double pG, double hG, double pV, double hV) {
    Inlet in{};
    in.pc = q.criticalPressure();
    in.hb = q.bubbleEnthalpy(pV);
    in.hd = q.dewEnthalpy(pV);
    in.Tb = q.bubbleTemperature(pV);
    in.Td = q.dewTemperature(pV);
    in.Tv = q.temperature(pV, hV);
    in.ctp = std::fabs(in.Td - in.Tb) < 1e-4 ? 1e20 : (in.hd - in.hb) / (in.Td - in.Tb);
    in.Tg = q.gasTemperature(0, pG, hG);
    in.hvg = q.enthalpy(pV, in.Tg);
    in.supercritical = pV > in.pc;
    in.liquid = hV < in.hb;
    in.twoPhase = !in.liquid && hV < in.hd;
    if (!q.failed() && !in.supercritical && !(in.ctp > 0 && in.hd >= in.hb))
        q.fail(textOf("The VLE medium %s gives the bubble point h = %.9g J/kg, T = %.9g K and the dew point h = "
                      "%.9g J/kg, T = %.9g K at p = %.9g Pa: no two-phase heat capacity.",
                      q.name(true), in.hb, in.Tb, in.hd, in.Td, pV));
    return in;
}

// Effective (secant) heat capacities of the VLE per unit mass. The zone at
// the VLE inlet: up to the gas inlet temperature or to the phase boundary,
// whichever it meets first (the state itself over a short span).
double inletCapacity(Media& q, const Inlet& in, double pV, double hV) {
    if (!in.supercritical && in.twoPhase) return in.ctp;
    const auto atInlet = [&] { return q.heatCapacity(pV, hV); };
    if (in.supercritical) return q.secant(true, pV, hV, in.Tv, in.hvg, in.Tg, atInlet);
    if (in.liquid)
        return in.hb > in.hvg ? q.secant(true, pV, hV, in.Tv, in.hvg, in.Tg, atInlet)
                              : q.secant(true, pV, hV, in.Tv, in.hb, in.Tb, atInlet);
    return in.hvg <= in.hd ? q.secant(true, pV, hV, in.Tv, in.hd, in.Td, atInlet)
                           : q.secant(true, pV, hV, in.Tv, in.hvg, in.Tg, atInlet);
}
// A liquid (from the bubble point) or vapour (from the dew point) zone
// formed inside the exchanger, up to the gas inlet temperature; where the
// two lie within a short span, no heat flows there and the two-phase
// capacity stands in.
double formedCapacity(Media& q, const Inlet& in, double pV, bool liquid) {
    return liquid ? q.secant(true, pV, in.hb, in.Tb, in.hvg, in.Tg, [&] { return in.ctp; })
                  : q.secant(true, pV, in.hd, in.Td, in.hvg, in.Tg, [&] { return in.ctp; });
}

// The gas entering a zone on the gas object k (the k-th zone it meets) with
// specific enthalpy h and temperature T, towards the VLE temperature
// Ttarget at which the VLE enters that zone: its secant heat capacity, so
// that a zone whose gas comes out at Ttarget has given exactly the gas
// enthalpy down (or up) to that temperature.
struct GasState {
    double T, c;
};
GasState gasTowards(Media& q, int k, double pG, double h, double T, double Ttarget) {
    const double hTarget = std::fabs(T - Ttarget) < kShortSpan ? NAN : q.gasEnthalpy(k, pG, Ttarget);
    return {T, q.secant(false, pG, h, T, hTarget, Ttarget, [&] { return q.gasHeatCapacity(k, pG, h); })};
}
// The same for a later zone: the temperature asked on its gas object first.
GasState gasEntering(Media& q, int k, double pG, double h, double Ttarget) {
    return gasTowards(q, k, pG, h, q.gasTemperature(k, pG, h), Ttarget);
}

// ---------------------------------------------------------------- results of one evaluation

struct Zones {
    double dhGas[3] = {0, 0, 0}, dhVLE[3] = {0, 0, 0};
    double f1 = 1, f2 = 0;
    int code = 0;
    double residual = 0;
    bool split = true;  // a code of two or three zones has a kA split to search
};

bool singleZone(int code) { return code == 1 || code == 5 || code == 7 || code == 10; }

void store(NTUCache* c, const Zones& z) {
    for (int k = 0; k < 3; ++k) {
        c->dhGasZone[k] = z.dhGas[k];
        c->dhVLEZone[k] = z.dhVLE[k];
    }
    c->dhGas = z.dhGas[0] + z.dhGas[1] + z.dhGas[2];
    c->dhVLE = z.dhVLE[0] + z.dhVLE[1] + z.dhVLE[2];
    c->kAFractionZone1 = z.f1;
    c->kAFractionZone2 = z.f2;
    c->zone = z.code;
    c->splitMarker = singleZone(z.code) || !z.split ? 0 : kNoSplit;
    c->result = z.residual;
}

void report(const NTUCache* c, const char* function, const std::string& text) {
    terrInstanceClassID_c(nullptr, 1, nullptr, reportingFunction(function), c->id,
                          "%s The heat exchanger is not computed.\n", text.c_str());
}

// A call or evaluation that fails: -1e300 as result, -1 in every output
// and zone -1; its text is kept in the object and reported (not while the
// split search probes: the search reports once).
double failed(NTUCache* c, const char* function, const std::string& text) {
    c->dhGas = c->dhVLE = c->kAFractionZone1 = c->kAFractionZone2 = -1;
    for (int k = 0; k < 3; ++k) c->dhGasZone[k] = c->dhVLEZone[k] = -1;
    c->zone = -1;
    c->splitMarker = kNoSplit;
    c->result = kNoSplit;
    c->failure = text;
    if (!c->quiet) report(c, function, text);
    return kNoSplit;
}

// True when the zones hold finite values only.
bool finite(const Zones& z) {
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(z.dhGas[k]) || !std::isfinite(z.dhVLE[k])) return false;
    return std::isfinite(z.residual) && std::isfinite(z.f1) && std::isfinite(z.f2);
}

// Writes the evaluation into the object and returns its residual, or fails
// when a query failed or a value is not finite.
double finish(NTUCache* c, const Zones& z, const Media& q, const char* function) {
    if (q.failed()) return failed(c, function, q.failure());
    if (!finite(z)) return failed(c, function, "The zone model gives no finite heat flow.");
    store(c, z);
    c->failure.clear();
    return z.residual;
}

// A negative flow rate given to one arrangement: -1e20, the object as it
// was.
double negativeFlow(const NTUCache* c, const char* function, double mG, double mV) {
    report(c, function,
           textOf("The %s mass flow rate %.17g kg/s is negative: this arrangement takes both flows in their own "
                  "direction (combinedGasVLE and computeGasVLE take either sign).",
                  mG < 0 ? "gas" : "VLE", mG < 0 ? mG : mV));
    return kNTUNegativeFlow;
}

// Codes 1, 5, 7 and 10 from the single-zone trial, else 0 (the inlet phase
// changes: codes 2/3, 4, 6 or 8/9 decided by the caller). A trial that
// changes nothing (kA 0, no gas flow) keeps the VLE in its inlet zone.
int singleZoneCode(const Inlet& in, double hV, double dhTrial) {
    const double out = hV + dhTrial;
    if (in.supercritical) return 10;
    if (dhTrial == 0) return in.liquid ? 1 : in.twoPhase ? 5 : 7;
    if (in.liquid) return out < in.hb ? 1 : 0;
    if (in.twoPhase) return out < in.hb ? 4 : out >= in.hd ? 6 : 5;
    return out > in.hd ? 7 : 0;
}

// Without VLE flow (and a kA that transfers heat) the VLE leaves at the gas inlet
// temperature, the gas unchanged, in either arrangement: the changes zone by
// zone up to each phase boundary passed, no kA split to search (the
// residual 1 - phi, as for a single zone). True when it applies.
bool withoutVLEFlow(const Inlet& in, double kA, double phi, double hV, double mV, Zones& z) {
    if (!(std::fabs(mV) < kNTUNoFlow && kA >= kNTUNoKA)) return false;
    const double out = in.hvg;
    int code = singleZoneCode(in, hV, out - hV);
    if (code == 0) code = in.liquid ? (out < in.hd ? 2 : 3) : (out > in.hb ? 8 : 9);
    // The boundaries the VLE passes, in its flow direction.
    double bounds[2];
    int n = 0;
    switch (code) {
    case 2: case 4: bounds[n++] = in.hb; break;
    case 3: bounds[n++] = in.hb, bounds[n++] = in.hd; break;
    case 6: case 8: bounds[n++] = in.hd; break;
    case 9: bounds[n++] = in.hd, bounds[n++] = in.hb; break;
    default: break;
    }
    double from = hV;
    for (int k = 0; k < n; ++k) z.dhVLE[k] = bounds[k] - from, from = bounds[k];
    z.dhVLE[n] = out - from;
    z.code = code;
    z.f1 = n == 0 ? 1 : 0;
    z.f2 = n == 1 ? 1 : 0;
    z.residual = 1 - phi;
    z.split = false;
    return true;
}

// ---------------------------------------------------------------- counter flow

// The zone model in counter flow at the kA fraction phi, whose complement
// 1 - phi the caller gives too: the zone that takes the rest of kA gets
// kA times the complement (zone 2 of two, kA (1 - phi); zone 1 of three,
// kA (1 - sigma2 - phi)), so that a split search over the complement keeps
// its digits where that share is small (a large kA).
double counterFlowZones(const double* xiG, const double* xiV, NTUCache* cache, NTUModel* model, double kA,
                        double phi, double complement, double pG, double hG, double mG, double pV, double hV,
                        double mV) {
    const char* function = "NTU_HX_GeneralHX_Functions_counterFlowGasVLE";
    if (mG < 0 || mV < 0) return negativeFlow(cache, function, mG, mV);
    Media q(model, xiG, xiV);
    const Inlet in = analyse(q, pG, hG, pV, hV);
    Zones z;
    if (q.failed() || withoutVLEFlow(in, kA, phi, hV, mV, z)) return finish(cache, z, q, function);
    const auto counter = [&](double Ta, double Tb, double ca, double cb, double kAz, double& dha, double& dhb) {
        NTU_HX_GeneralHX_Functions_counterFlowSinglePhase(Ta, Tb, ca, cb, mG, mV, kAz, &dha, &dhb);
    };
    const auto inverse = [&](double Ta, double Tb, double ca, double cb, double dhb, double& kAz, double& dha) {
        NTU_HX_GeneralHX_Functions_inverseCounterFlowSinglePhase(Ta, Tb, ca, cb, mG, mV, dhb, &kAz, &dha);
    };
    // Zone 1 (at the VLE inlet) always has the inlet's capacity.
    const double c1 = inletCapacity(q, in, pV, hV);
    const GasState g0 = gasTowards(q, 0, pG, hG, in.Tg, in.Tv);
    if (q.failed()) return finish(cache, z, q, function);
    double dhgTrial, dhvTrial;
    counter(in.Tg, in.Tv, g0.c, c1, kA, dhgTrial, dhvTrial);
    int code = singleZoneCode(in, hV, dhvTrial);
    if (code == 0) {
        // The complete phase change with the gas at its inlet, then the
        // inlet zone with the rest of kA.
        const bool liquidIn = in.liquid;
        const GasState g = gasTowards(q, 0, pG, hG, in.Tg, liquidIn ? in.Tb : in.Td);
        double k, dhg, dhgz, dhvz;
        inverse(in.Tg, liquidIn ? in.Tb : in.Td, g.c, in.ctp, liquidIn ? in.hd - in.hb : in.hb - in.hd, k, dhg);
        const GasState g1 = gasEntering(q, 1, pG, hG + dhg, in.Tv);
        counter(g1.T, in.Tv, g1.c, c1, kA - k, dhgz, dhvz);
        code = liquidIn ? (in.hb - hV > dhvz ? 2 : 3) : (dhvz > in.hd - hV ? 8 : 9);
    }
    z.code = code;
    if (singleZone(code)) {
        z.dhGas[0] = dhgTrial;
        z.dhVLE[0] = dhvTrial;
        z.residual = 1 - phi;
        return finish(cache, z, q, function);
    }

    if (code == 3 || code == 9) {
        // Zone 3 at the gas inlet, zone 2 the complete phase change, zone 1
        // with the rest of kA.
        const bool evaporating = code == 3;
        const double T3 = evaporating ? in.Td : in.Tb, T2 = evaporating ? in.Tb : in.Td;
        const GasState g = gasTowards(q, 0, pG, hG, in.Tg, T3);
        counter(in.Tg, T3, g.c, formedCapacity(q, in, pV, !evaporating), kA * phi, z.dhGas[2], z.dhVLE[2]);
        const GasState g1 = gasEntering(q, 1, pG, hG + z.dhGas[2], T2);
        double k2;
        z.dhVLE[1] = evaporating ? in.hd - in.hb : in.hb - in.hd;
        inverse(g1.T, T2, g1.c, in.ctp, z.dhVLE[1], k2, z.dhGas[1]);
        const double sigma2 = k2 / kA;
        const GasState g2 = gasEntering(q, 2, pG, hG + z.dhGas[2] + z.dhGas[1], in.Tv);
        const double share1 = complement - sigma2;
        counter(g2.T, in.Tv, g2.c, c1, kA * share1, z.dhGas[0], z.dhVLE[0]);
        z.residual = evaporating ? z.dhVLE[0] - (in.hb - hV) : z.dhVLE[0] - (in.hd - hV);
        z.f1 = share1;
        z.f2 = sigma2;
    } else {
        // Two zones: zone 2 at the gas inlet with kA (1 - phi), zone 1 with kA phi.
        const double T2 = code == 2 || code == 4 ? in.Tb : in.Td;
        const double c2 = code == 4 || code == 6 ? formedCapacity(q, in, pV, code == 4) : in.ctp;
        const GasState g = gasTowards(q, 0, pG, hG, in.Tg, T2);
        counter(in.Tg, T2, g.c, c2, kA * complement, z.dhGas[1], z.dhVLE[1]);
        const GasState g1 = gasEntering(q, 1, pG, hG + z.dhGas[1], in.Tv);
        counter(g1.T, in.Tv, g1.c, c1, kA * phi, z.dhGas[0], z.dhVLE[0]);
        const double dh1 = z.dhVLE[0];
        switch (code) {
        case 2: z.residual = (in.hb - hV) - dh1; break;
        case 4: z.residual = dh1 - (in.hb - hV); break;
        case 6: z.residual = (in.hd - hV) - dh1; break;
        case 8: z.residual = dh1 - (in.hd - hV); break;
        }
        z.f1 = phi;
        z.f2 = complement;
        if (code == 4 || code == 6) {
            // The stored change of zone 1 approaches 1.5 D smoothly.
            const double D = code == 4 ? hV - in.hb : in.hd - hV;
            double x = code == 4 ? -dh1 : dh1;
            if (x >= 1.2 * D) {
                const double span = 1.5 * D - 1.2 * D;
                x = 1.2 * D + span * (1 - std::exp(-(x - 1.2 * D) / span));
                z.dhVLE[0] = code == 4 ? -x : x;
            }
        }
    }
    return finish(cache, z, q, function);
}

}  // namespace

double NTU_HX_GeneralHX_Functions_counterFlowGasVLE(const double* xiG, const double* xiV, NTUCache* cache,
                                                    NTUModel* model, double kA, double phi, double pG, double hG,
                                                    double mG, double pV, double hV, double mV) {
    return counterFlowZones(xiG, xiV, cache, model, kA, phi, 1 - phi, pG, hG, mG, pV, hV, mV);
}

// ---------------------------------------------------------------- parallel flow

namespace {

// The outlet zone of parallel flow, whose streams approach one temperature:
// the relation's effectiveness as a share of its own limit (the mixed
// state of the zone's linear capacities) is applied to the heat flow that
// takes both streams to the temperature they share as the media give it
// (gas on the zone's object k). A large kA then leaves both at that
// temperature, neither short of it nor beyond it where a heat capacity
// changes along the way. Where the media give no such state (or a flow
// vanishes), the linear result stays.
void towardsMixedState(Media& q, int k, double pG, double hGk, double TGk, double pV, double hVk, double TVk,
                       double cg, double cv, double mG, double mV, double& dhg, double& dhv) {
    if (q.failed() || std::fabs(mG) < kNTUNoFlow || std::fabs(mV) < kNTUNoFlow || dhv == 0 || TGk == TVk) return;
    const double Cg = cg * mG, Cv = cv * mV;
    const double share = std::min(1.0, mV * dhv / (Cg * Cv / (Cg + Cv) * (TGk - TVk)));
    if (!(share > 0)) return;
    // The bracket: no heat flow, and the one that takes one of the streams
    // to the other's inlet temperature.
    const double toTV = mG * (hGk - q.gasEnthalpy(k, pG, TVk)), toTG = mV * (q.enthalpy(pV, TGk) - hVk);
    const double Qup = std::fabs(toTV) < std::fabs(toTG) ? toTV : toTG;
    const auto gap = [&](double Q) {
        const double Tg = q.gasTemperature(k, pG, hGk - Q / mG), Tv = q.temperature(pV, hVk + Q / mV);
        return q.failed() ? NAN : Tg - Tv;
    };
    const double f0 = TGk - TVk, fUp = gap(Qup);
    double Qmix;
    if (q.failed() || !((f0 > 0) != (fUp > 0) || fUp == 0) ||
        brentIterate(BrentState{0, f0, Qup, fUp, Qup, fUp, Qup, Qup}, gap, 1e-15, 0, 100, BrentSignTest::bothSigns,
                     &Qmix) != BrentOutcome::converged)
        return;
    dhv = share * Qmix / mV;
    dhg = -share * Qmix / mG;
}

}  // namespace

double NTU_HX_GeneralHX_Functions_parallelFlowGasVLE(const double* xiG, const double* xiV, NTUCache* cache,
                                                     NTUModel* model, double kA, double phi, double pG, double hG,
                                                     double mG, double pV, double hV, double mV) {
    const char* function = "NTU_HX_GeneralHX_Functions_parallelFlowGasVLE";
    if (mG < 0 || mV < 0) return negativeFlow(cache, function, mG, mV);
    Media q(model, xiG, xiV);
    const Inlet in = analyse(q, pG, hG, pV, hV);
    Zones z;
    if (q.failed() || withoutVLEFlow(in, kA, phi, hV, mV, z)) return finish(cache, z, q, function);
    const auto parallel = [&](double Ta, double Tb, double ca, double cb, double kAz, double& dha, double& dhb) {
        NTU_HX_GeneralHX_Functions_parallelFlowSinglePhase(Ta, Tb, ca, cb, mG, mV, kAz, &dha, &dhb);
    };
    const auto inverse = [&](double Ta, double Tb, double ca, double cb, double dhb, double& kAz, double& dha) {
        NTU_HX_GeneralHX_Functions_inverseParallelFlowSinglePhase(Ta, Tb, ca, cb, mG, mV, dhb, &kAz, &dha);
    };
    const double c1 = inletCapacity(q, in, pV, hV);
    const GasState g0 = gasTowards(q, 0, pG, hG, in.Tg, in.Tv);
    if (q.failed()) return finish(cache, z, q, function);
    double dhgTrial, dhvTrial;
    parallel(in.Tg, in.Tv, g0.c, c1, kA, dhgTrial, dhvTrial);
    int code = singleZoneCode(in, hV, dhvTrial);
    // Zone 1 ends exactly at its phase boundary, with the share of kA that
    // takes it there; a boundary the trial reaches only by rounding (the
    // parallel limit at the boundary itself) needs more than kA: one zone.
    const bool fromLiquid = in.liquid || code == 4;
    const double D1 = fromLiquid ? in.hb - hV : in.hd - hV;
    double k1 = 0, dhg1 = 0;
    if (!singleZone(code)) {
        inverse(in.Tg, in.Tv, g0.c, c1, D1, k1, dhg1);
        if (!(k1 <= kA)) code = in.liquid ? 1 : in.twoPhase ? 5 : 7;
    }
    if (singleZone(code)) {
        z.code = code;
        z.dhGas[0] = dhgTrial;
        z.dhVLE[0] = dhvTrial;
        towardsMixedState(q, 0, pG, hG, in.Tg, pV, hV, in.Tv, g0.c, c1, mG, mV, z.dhGas[0], z.dhVLE[0]);
        z.residual = 1 - phi;
        return finish(cache, z, q, function);
    }
    z.dhVLE[0] = D1;
    z.dhGas[0] = dhg1;
    const double sigma1 = k1 / kA;
    const double T2 = fromLiquid ? in.Tb : in.Td, h2 = fromLiquid ? in.hb : in.hd;
    const GasState g1 = gasEntering(q, 1, pG, hG + z.dhGas[0], T2);
    const double c2 = code == 4 || code == 6 ? formedCapacity(q, in, pV, code == 4) : in.ctp;
    parallel(g1.T, T2, g1.c, c2, kA * (1 - sigma1), z.dhGas[1], z.dhVLE[1]);
    if (code == 0 && in.liquid) code = in.hd <= in.hb + z.dhVLE[1] ? 3 : 2;
    else if (code == 0) code = in.hd + z.dhVLE[1] <= in.hb ? 9 : 8;
    z.code = code;
    z.f1 = sigma1;
    z.f2 = 1 - sigma1;
    if (code == 3 || code == 9) {
        const bool evaporating = code == 3;
        const double T3 = evaporating ? in.Td : in.Tb, h3 = evaporating ? in.hd : in.hb;
        double k2;
        z.dhVLE[1] = evaporating ? in.hd - in.hb : in.hb - in.hd;
        inverse(g1.T, T2, g1.c, in.ctp, z.dhVLE[1], k2, z.dhGas[1]);
        const double sigma2 = k2 / kA, hG3 = hG + z.dhGas[0] + z.dhGas[1];
        const GasState g2 = gasEntering(q, 2, pG, hG3, T3);
        const double c3 = formedCapacity(q, in, pV, !evaporating);
        parallel(g2.T, T3, g2.c, c3, kA * (1 - sigma1 - sigma2), z.dhGas[2], z.dhVLE[2]);
        towardsMixedState(q, 2, pG, hG3, g2.T, pV, h3, T3, g2.c, c3, mG, mV, z.dhGas[2], z.dhVLE[2]);
        z.f2 = sigma2;
    } else {
        towardsMixedState(q, 1, pG, hG + z.dhGas[0], g1.T, pV, h2, T2, g1.c, c2, mG, mV, z.dhGas[1], z.dhVLE[1]);
    }
    z.residual = sigma1 - phi;
    return finish(cache, z, q, function);
}

// ---------------------------------------------------------------- arrangement and split

namespace {

bool counterFlow(double mG, double mV) { return std::signbit(mG) != std::signbit(mV); }

// Counter flow when the streams flow against each other: by the signs of
// the flow rates, a zero of either sign keeping its side (so that a flow
// falling to zero does not switch the arrangement). The complement of phi
// is given for the split search of counter flow (counterFlowZones).
double combinedZones(const double* xiG, const double* xiV, NTUCache* cache, NTUModel* model, double kA, double phi,
                     double complement, double pG, double hG, double mG, double pV, double hV, double mV) {
    if (counterFlow(mG, mV))
        return model->counterFlowGasVLE == NTU_HX_GeneralHX_Functions_counterFlowGasVLE
                   ? counterFlowZones(xiG, xiV, cache, model, kA, phi, complement, pG, hG, std::fabs(mG), pV, hV,
                                      std::fabs(mV))
                   : model->counterFlowGasVLE(xiG, xiV, cache, model, kA, phi, pG, hG, std::fabs(mG), pV, hV,
                                              std::fabs(mV));
    return model->parallelFlowGasVLE(xiG, xiV, cache, model, kA, phi, pG, hG, std::fabs(mG), pV, hV, std::fabs(mV));
}

// Temperature (K) within which a state's temperature and enthalpy read back
// to each other.
constexpr double kReadBackTolerance = 1e-3;

// Every state of the exchange is one the media computed inside their range
// or their documented extrapolation: at the inlets and outlets of both
// streams and the VLE at the gas inlet temperature (the states the zones'
// heat capacities span), the temperature a medium gives for an enthalpy
// gives that enthalpy back, and the enthalpy it gives for a temperature that
// temperature (within kReadBackTolerance; a two-phase VLE state, whose
// temperature does not fix its enthalpy, is not read back). A medium that
// keeps a value at the end of its range beyond it (a temperature held at its
// highest while the enthalpy rises) or whose extrapolated equation has no
// such state fails it. An empty text when every state reads back.
std::string statesReadBack(Media& q, double pG, double hG, double hGOut, double Tg, double TgOut, double pV,
                           double hV, double hVOut, double Tv, double TvOut) {
    const auto close = [](double a, double b) { return std::fabs(a - b) <= 1e-12 * std::fabs(b) + 1e-9; };
    // Gas: h -> T -> h, judged in kelvin through the state's heat capacity.
    for (const double* state : {&hG, &hGOut}) {
        const double h = *state, T = state == &hG ? Tg : TgOut;
        const double back = q.gasEnthalpy(0, pG, T);
        if (q.failed()) return q.failure();
        if (close(back, h)) continue;
        const double cp = q.gasHeatCapacity(0, pG, h);
        if (q.failed()) return q.failure();
        if (std::fabs(back - h) <= kReadBackTolerance * cp) continue;
        return textOf("The gas medium %s gives T = %.9g K at p = %.9g Pa, h = %.9g J/kg, and h = %.9g J/kg at that "
                      "temperature: it computes no state there (a value held at a range end, or an extrapolation "
                      "without such a state).",
                      q.name(false), T, pG, h, back);
    }
    // VLE: one-phase states only.
    const double pc = q.criticalPressure(), hb = q.bubbleEnthalpy(pV), hd = q.dewEnthalpy(pV);
    if (q.failed()) return q.failure();
    const auto onePhase = [&](double h) { return pV > pc || h < hb || h > hd; };
    for (const double* state : {&hV, &hVOut}) {
        const double h = *state, T = state == &hV ? Tv : TvOut;
        if (!onePhase(h)) continue;
        const double back = q.enthalpy(pV, T);
        if (q.failed()) return q.failure();
        if (close(back, h)) continue;
        const double Tback = q.temperature(pV, back);
        if (q.failed()) return q.failure();
        if (std::fabs(Tback - T) <= kReadBackTolerance) continue;
        return textOf("The VLE medium %s gives T = %.9g K at p = %.9g Pa, h = %.9g J/kg, and h = %.9g J/kg (T = %.9g "
                      "K) at that temperature: it computes no state there.",
                      q.name(true), T, pV, h, back, Tback);
    }
    const double hvg = q.enthalpy(pV, Tg);
    if (q.failed()) return q.failure();
    if (onePhase(hvg)) {
        const double Tback = q.temperature(pV, hvg);
        if (q.failed()) return q.failure();
        if (!(std::fabs(Tback - Tg) <= kReadBackTolerance))
            return textOf("The VLE medium %s gives h = %.9g J/kg at p = %.9g Pa, T = %.9g K (the gas inlet "
                          "temperature), which gives T = %.9g K back: it computes no state there.",
                          q.name(true), hvg, pV, Tg, Tback);
    }
    return std::string();
}

// The checks of a result before computeGasVLE returns it as solved: the
// heat flows of the two streams agree (a flow below kNTUNoFlow counts as
// none), and each outlet temperature lies between the two inlet
// temperatures; in parallel flow, in addition, the stream that entered
// hotter leaves no colder than the other. An empty text when it passes.
std::string checkResult(NTUCache* c, NTUModel* model, const double* xiG, const double* xiV, double pG, double hG,
                        double mG, double pV, double hV, double mV) {
    const double QG = (std::fabs(mG) < kNTUNoFlow ? 0 : std::fabs(mG)) * c->dhGas;
    const double QV = (std::fabs(mV) < kNTUNoFlow ? 0 : std::fabs(mV)) * c->dhVLE;
    if (!(std::fabs(QG + QV) <= kBalanceTolerance * std::max(std::fabs(QG), std::fabs(QV))))
        return textOf("The heat flows of the zones differ: gas %.9g W, VLE %.9g W.", -QG, QV);
    Media q(model, xiG, xiV);
    const double Tg = q.gasTemperature(0, pG, hG), Tv = q.temperature(pV, hV);
    const double TgOut = q.gasTemperature(0, pG, hG + c->dhGas), TvOut = q.temperature(pV, hV + c->dhVLE);
    if (q.failed()) return q.failure();
    const std::string unread = statesReadBack(q, pG, hG, hG + c->dhGas, Tg, TgOut, pV, hV, hV + c->dhVLE, Tv, TvOut);
    if (!unread.empty()) return unread;
    const double lo = std::min(Tg, Tv) - kBoundTolerance, hi = std::max(Tg, Tv) + kBoundTolerance;
    const bool gasOut = TgOut < lo || TgOut > hi, vleOut = TvOut < lo || TvOut > hi;
    const bool crossed = (Tg > Tv ? TvOut - TgOut : TgOut - TvOut) > kBoundTolerance;
    if (gasOut || vleOut || (!counterFlow(mG, mV) && crossed))
        return textOf("The zones give outlet temperatures beyond what the arrangement allows: gas %.9g K to %.9g K, "
                      "VLE %.9g K to %.9g K (%s flow).",
                      Tg, TgOut, Tv, TvOut, counterFlow(mG, mV) ? "counter" : "parallel");
    return std::string();
}

}  // namespace

double NTU_HX_GeneralHX_Functions_combinedGasVLE(const double* xiG, const double* xiV, NTUCache* cache,
                                                 NTUModel* model, double kA, double phi, double pG, double hG,
                                                 double mG, double pV, double hV, double mV) {
    return combinedZones(xiG, xiV, cache, model, kA, phi, 1 - phi, pG, hG, mG, pV, hV, mV);
}

double NTU_HX_GeneralHX_Functions_computeGasVLE(const double* xiG, const double* xiV, NTUCache* c, NTUModel* model,
                                                double kA, double phi, double pG, double hG, double mG, double pV,
                                                double hV, double mV) {
    const char* function = "NTU_HX_GeneralHX_Functions_computeGasVLE";
    // The object still holds the result and outputs of a search of these
    // inputs (any start fraction) while no other evaluation ran since; a
    // failure says so again.
    if (kA == c->kA && pG == c->pGas && hG == c->hGas && mG == c->mGas && pV == c->pVLE && hV == c->hVLE &&
        mV == c->mVLE && Gb_inputsAreEqual_xi(xiG, c->xiGas, c->ncGas) &&
        Gb_inputsAreEqual_xi(xiV, c->xiVLE, c->ncVLE)) {
        if (c->result == kNoSplit && !c->failure.empty()) report(c, function, c->failure);
        return c->result;
    }
    c->kA = kA, c->pGas = pG, c->hGas = hG, c->mGas = mG, c->pVLE = pV, c->hVLE = hV, c->mVLE = mV;
    c->kAFraction = phi;
    const auto copy = [](double* to, const double* from, int nc, int capacity) {
        if (from)
            for (int i = 0; i < std::min(nc - 1, capacity); ++i) to[i] = from[i];
    };
    copy(c->xiGas, xiG, c->ncGas, c->maxComponents);
    copy(c->xiVLE, xiV, c->ncVLE, c->maxComponents);
    const double* xg = xiG ? c->xiGas : nullptr;
    const double* xv = xiV ? c->xiVLE : nullptr;

    // The evaluations report nothing: the call reports once, at its end. A
    // failed one (-1e300) is no number to the search.
    const auto evaluate = [&](double x, double complement) {
        c->quiet = true;
        const double value = combinedZones(xg, xv, c, model, kA, x, complement, pG, hG, mG, pV, hV, mV);
        c->quiet = false;
        return value;
    };
    const auto fail = [&](const std::string& text) {
        failed(c, function, text);
        return kNoSplit;
    };
    // A result that is not found: the text says which exchange.
    const auto unsolved = [&](const std::string& text) {
        return fail(text + textOf(" The exchange: gas %s at %.9g Pa, %.9g J/kg, %.9g kg/s; VLE %s at %.9g Pa, %.9g "
                                  "J/kg, %.9g kg/s; kA %.9g W/K.",
                                  model->gasName.c_str(), pG, hG, mG, model->vleName.c_str(), pV, hV, mV, kA));
    };
    // A result passes its checks, or the call fails.
    const auto solved = [&](double value) {
        const std::string problem = checkResult(c, model, xg, xv, pG, hG, mG, pV, hV, mV);
        if (!problem.empty()) return unsolved(problem);
        return c->result = value;
    };
    c->iterations = 0;
    c->failure.clear();
    if (evaluate(phi, 1 - phi) == kNoSplit) return fail(c->failure);
    if (c->splitMarker == 0) return solved(0);

    // Brent's search of the split on [0, 1] (tolerance 6e-8 |x|, at most 100
    // iterations); a residual that is not finite ends it as a failure. The
    // share a zone needs is kA_zone / kA, as small as 1e-28 where kA is
    // large, so the tolerance is relative only (a tiny absolute floor), and
    // the search runs over the fraction itself where the root lies in its
    // lower half, else over its complement u = 1 - x, which the zone
    // models take as the share of the zone that gets the rest of kA: either
    // way the small share keeps its digits.
    const int code = c->zone;
    std::string probeFailure;
    bool overComplement = false;
    const auto r = [&](double u) {
        const double value = overComplement ? evaluate(1 - u, u) : evaluate(u, 1 - u);
        if (value == kNoSplit && probeFailure.empty()) probeFailure = c->failure;
        return value == kNoSplit ? std::nan("") : value;
    };
    bool found = false;
    double root = 0;
    const auto opposite = [](double x, double y) { return !((x > 0 && y > 0) || (x < 0 && y < 0)); };
    const double r0 = r(0), r1 = r(1);
    if (std::isfinite(r0) && std::isfinite(r1) && opposite(r0, r1)) {
        const double fHalf = r(0.5);
        overComplement = std::isfinite(fHalf) && fHalf != 0 && opposite(fHalf, r1);
        int calls = 1;
        bool finite = std::isfinite(fHalf);
        const auto counted = [&](double x) {
            ++calls;
            const double v = finite ? r(x) : std::nan("");
            finite = finite && std::isfinite(v);
            return finite ? v : std::nan("");
        };
        // The bracket [0, 1/2] of the chosen variable, narrowed towards 0 by
        // factors of 1e4 while the root lies below the inner end (one
        // evaluation where it does not), down to shares of 1e-300 (a VLE
        // flow of 1e-150 kg/s takes a share of that order): a share of 1e-28
        // is then reached in a few steps.
        double lo = 0, flo = overComplement ? r1 : r0, hi = 0.5, fhi = fHalf;
        for (double x = 0.5e-4; x > 1e-300 && fhi != 0 && finite; x *= 1e-4) {
            const double fx = counted(x);
            if (!finite) break;
            if (opposite(fx, fhi) && fx != 0 && !opposite(fx, flo)) {
                lo = x, flo = fx;
                break;
            }
            hi = x, fhi = fx;
        }
        const BrentOutcome outcome =
            finite ? brentIterate(BrentState{lo, flo, hi, fhi, hi, fhi, hi - lo, hi - lo}, counted, 3e-8, 1e-300, 100,
                                  BrentSignTest::bothSigns, &root)
                   : BrentOutcome::residualFailed;
        found = outcome == BrentOutcome::converged && finite;
        c->iterations = found ? calls + 1 : std::min(calls, 100);
        if (found) c->kAFraction = overComplement ? 1 - root : root;
    }
    if (!found)
        return unsolved(textOf("No kA split puts the zone boundaries on the phase changes (zone code %d).%s%s", code,
                           probeFailure.empty() ? "" : " ", probeFailure.c_str()));
    double x = c->kAFraction, complement = overComplement ? root : 1 - x;
    double value = evaluate(x, complement);
    if (value == kNoSplit) return fail(c->failure);
    // In counter flow with three zones the first zone's share is the
    // complement less the second zone's: where it needs next to nothing (the
    // VLE enters at its phase boundary, or barely flows), the search leaves
    // it within its own tolerance of 0, on either side; one below 0 is taken
    // as 0.
    const double share1 = c->kAFractionZone1;
    if (counterFlow(mG, mV) && (code == 3 || code == 9) && share1 < 0 && -share1 <= 1e-6 * complement &&
        complement - share1 <= 1) {
        complement -= share1;
        x = 1 - complement;
        c->kAFraction = x;
        value = evaluate(x, complement);
        if (value == kNoSplit) return fail(c->failure);
    }
    // The zone boundary lies where the split puts it: the residual within
    // 1e-6 of the VLE's change through its zones (counter flow, J/kg) or of
    // the first zone's share of kA (parallel flow). A search that ends on a
    // step of the residual (a split finer than a double resolves) has none.
    const double scale = counterFlow(mG, mV)
                             ? std::fabs(c->dhVLEZone[0]) + std::fabs(c->dhVLEZone[1]) + std::fabs(c->dhVLEZone[2])
                             : std::fabs(c->kAFractionZone1);
    // Every zone has a kA of its own, not below 0 (where the search went on
    // along the linear continuation of a zone, there is no split): zones 1
    // and 2, and the third zone of parallel flow (in counter flow it has the
    // fraction itself).
    const double f1 = c->kAFractionZone1, f2 = c->kAFractionZone2;
    const auto transfers = [&](double share) { return kA * share > -kNTUNoKA; };
    if (!(std::fabs(value) <= 1e-6 * scale) || !transfers(f1) || !transfers(f2) ||
        (!counterFlow(mG, mV) && (code == 3 || code == 9) && !transfers(1 - f1 - f2)))
        return unsolved(textOf("No kA split puts the zone boundaries on the phase changes (zone code %d): the search "
                           "ends at a residual of %.9g with the kA shares %.9g, %.9g of zones 1 and 2.",
                           code, value, f1, f2));
    return solved(value);
}

}  // namespace Vedur
