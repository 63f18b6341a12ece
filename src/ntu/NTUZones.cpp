// Zone models of the NTU heat exchanger: the inlet analysis, counter and
// parallel flow through up to three zones of the VLE stream (liquid,
// two-phase, vapour), the arrangement chosen by the flow directions and the
// search of the kA split that puts the zone boundaries at the phase changes.
#include <algorithm>
#include <cmath>

#include "framework/InputCompare.h"
#include "numerics/Brent.h"
#include "ntu/NTU.h"

namespace Vedur {

namespace {

constexpr double kNegativeFlow = -1e20;
constexpr double kNoSplit = -1e300;

// A medium query whose answer the zone models cannot use: the query, where
// it was asked and what it gave.
struct QueryFailure {
    const char* query = nullptr;
    double p = 0, x = 0, value = 0;
    bool temperature = false;  // x is the temperature of the query, else its enthalpy
};

// Records the first failing query: a temperature, heat capacity or pressure
// must be a positive number, an enthalpy a number (the media answer -1 or
// NaN when they cannot).
double checked(QueryFailure& failure, const char* query, double p, double h, double value, bool positive,
               bool byTemperature = false) {
    if (!failure.query && !(std::isfinite(value) && (!positive || value > 0)))
        failure = {query, p, h, value, byTemperature};
    return value;
}

// Everything the zone models read of the two inlet states.
struct Inlet {
    double pc, hb, hd, Tb, Td, Tv, ctp, Tg, cg, hvg;
    double cl, cs, csc, clo, cvo;  // effective VLE capacities
    bool supercritical, liquid, twoPhase;
    double inletCapacity;
};

Inlet analyse(NTUModel* model, const double* xiG, const double* xiV, double pG, double hG, double pV, double hV,
              QueryFailure& failure) {
    const NTUMediaFunctions& m = ntuMedia();
    void* vle = model->vle[0];
    void* gas = model->gas[0];
    Inlet in{};
    QueryFailure& f = failure;
    in.pc = checked(f, "critical pressure of the VLE medium", pV, hV, m.criticalPressure(xiV, vle), true);
    in.hb = checked(f, "bubble enthalpy of the VLE medium", pV, hV, m.bubbleEnthalpy(pV, xiV, vle), false);
    in.hd = checked(f, "dew enthalpy of the VLE medium", pV, hV, m.dewEnthalpy(pV, xiV, vle), false);
    in.Tb = checked(f, "bubble temperature of the VLE medium", pV, hV, m.bubbleTemperature(pV, xiV, vle), true);
    in.Td = checked(f, "dew temperature of the VLE medium", pV, hV, m.dewTemperature(pV, xiV, vle), true);
    in.Tv = checked(f, "temperature of the VLE medium", pV, hV, m.temperature_ph(pV, hV, xiV, vle), true);
    in.ctp = std::fabs(in.Td - in.Tb) < 1e-4 ? 1e20 : (in.hd - in.hb) / (in.Td - in.Tb);
    in.Tg = checked(f, "temperature of the gas", pG, hG, m.gasTemperature_ph(pG, hG, xiG, gas), true);
    in.cg = checked(f, "heat capacity of the gas", pG, hG, m.gasCp_ph(pG, hG, xiG, gas), true);
    in.hvg = checked(f, "enthalpy of the VLE medium at the gas temperature", pV, in.Tg,
                     m.enthalpy_pT(pV, in.Tg, xiV, vle), false, true);
    in.cl = in.hb > in.hvg ? (hV - in.hvg) / (in.Tv - in.Tg) : (hV - in.hb) / (in.Tv - in.Tb);
    in.cs = in.hvg <= in.hd ? (hV - in.hd) / (in.Tv - in.Td) : (hV - in.hvg) / (in.Tv - in.Tg);
    in.csc = (hV - in.hvg) / (in.Tv - in.Tg);
    in.clo = (in.hb - in.hvg) / (in.Tb - in.Tg);
    in.cvo = (in.hd - in.hvg) / (in.Td - in.Tg);
    in.supercritical = pV > in.pc;
    in.liquid = hV < in.hb;
    in.twoPhase = !in.liquid && hV < in.hd;
    in.inletCapacity = in.supercritical ? in.csc : in.liquid ? in.cl : in.twoPhase ? in.ctp : in.cs;
    return in;
}

// The gas as it enters the k-th zone it meets (k = 1, 2), after the gas
// changes dh of the zones it passed: temperature and heat capacity from the
// gas object of that zone.
struct GasState {
    double T, c;
};
GasState gasEntering(NTUModel* model, int k, const double* xiG, double pG, double h, QueryFailure& failure) {
    const NTUMediaFunctions& m = ntuMedia();
    return {checked(failure, "temperature of the gas", pG, h, m.gasTemperature_ph(pG, h, xiG, model->gas[k]), true),
            checked(failure, "heat capacity of the gas", pG, h, m.gasCp_ph(pG, h, xiG, model->gas[k]), true)};
}

// The results of one evaluation, written into the object at the end.
struct Zones {
    double dhGas[3] = {0, 0, 0}, dhVLE[3] = {0, 0, 0};
    double f1 = 1, f2 = 0;
    int code = 0;
    double residual = 0;
    bool split = true;  // a code of two or three zones has a kA split to search
};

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
    c->splitMarker = (z.code == 1 || z.code == 5 || z.code == 7 || z.code == 10 || !z.split) ? 0 : kNoSplit;
    c->result = z.residual;
}

// An evaluation that a medium query made impossible: -1 in every output,
// zone -1, the failure marker -1e300 as result, and one message naming the
// query (none while the split search probes, which reports once itself).
double failedEvaluation(NTUCache* c, const char* function, const QueryFailure& f) {
    c->dhGas = c->dhVLE = c->kAFractionZone1 = c->kAFractionZone2 = -1;
    for (int k = 0; k < 3; ++k) c->dhGasZone[k] = c->dhVLEZone[k] = -1;
    c->zone = -1;
    c->splitMarker = kNoSplit;
    c->result = kNoSplit;
    if (!c->quiet) {
        if (f.query)
            terrClass_c(function, "The %s at p = %g Pa, %s = %g %s is %g; the exchanger cannot be evaluated.\n",
                        f.query, f.p, f.temperature ? "T" : "h", f.x, f.temperature ? "K" : "J/kg", f.value);
        else
            terrClass_c(function, "The zone model gives no finite heat flow.\n");
    }
    return kNoSplit;
}

// True when the zones hold finite values only.
bool finite(const Zones& z) {
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(z.dhGas[k]) || !std::isfinite(z.dhVLE[k])) return false;
    return std::isfinite(z.residual) && std::isfinite(z.f1) && std::isfinite(z.f2);
}

// Writes the evaluation into the object and returns its residual, or the
// failure when a query failed or a value is not finite.
double finish(NTUCache* c, const Zones& z, const QueryFailure& failure, const char* function) {
    if (failure.query || !finite(z)) return failedEvaluation(c, function, failure);
    store(c, z);
    return z.residual;
}

// Codes 1, 5, 7 and 10 from the single-zone trial, else 0 (the inlet phase
// changes: codes 2/3, 4, 6 or 8/9 decided by the caller).
int singleZoneCode(const Inlet& in, double hV, double dhTrial) {
    const double out = hV + dhTrial;
    if (in.supercritical) return 10;
    if (in.liquid) return out < in.hb ? 1 : 0;
    if (in.twoPhase) return out < in.hb ? 4 : out >= in.hd ? 6 : 5;
    return out > in.hd ? 7 : 0;
}

}  // namespace

// ---------------------------------------------------------------- counter flow

namespace {

// Without VLE flow (and kA > 0) the VLE leaves at the gas inlet
// temperature, the gas unchanged, in either arrangement: the changes zone by
// zone up to each phase boundary passed, no kA split to search (the
// residual 1 - phi, as for a single zone). True when it applies.
bool withoutVLEFlow(const Inlet& in, double kA, double phi, double hV, double mV, Zones& z) {
    if (!(mV == 0 && kA > 0)) return false;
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

// The zone model in counter flow at the kA fraction phi, whose complement
// 1 - phi the caller gives too: the split search of codes 3 and 9, whose
// first zone gets kA (1 - sigma2 - phi), searches that complement, which
// keeps its digits where it is small (a large kA).
double counterFlowZones(const double* xiG, const double* xiV, NTUCache* cache, NTUModel* model, double kA,
                        double phi, double complement, double pG, double hG, double mG, double pV, double hV,
                        double mV) {
    if (mG < 0 || mV < 0) return kNegativeFlow;
    const char* function = "NTU_HX_GeneralHX_Functions_counterFlowGasVLE";
    QueryFailure failure;
    const Inlet in = analyse(model, xiG, xiV, pG, hG, pV, hV, failure);
    if (failure.query) return failedEvaluation(cache, function, failure);
    Zones z;
    if (withoutVLEFlow(in, kA, phi, hV, mV, z)) return finish(cache, z, failure, function);
    const auto counter = [&](double Ta, double Tb, double ca, double cb, double kAz, double& dha, double& dhb) {
        NTU_HX_GeneralHX_Functions_counterFlowSinglePhase(Ta, Tb, ca, cb, mG, mV, kAz, &dha, &dhb);
    };
    const auto inverse = [&](double Ta, double Tb, double ca, double cb, double dhb, double& kAz, double& dha) {
        NTU_HX_GeneralHX_Functions_inverseCounterFlowSinglePhase(Ta, Tb, ca, cb, mG, mV, dhb, &kAz, &dha);
    };
    double dhgTrial, dhvTrial;
    counter(in.Tg, in.Tv, in.cg, in.inletCapacity, kA, dhgTrial, dhvTrial);
    int code = singleZoneCode(in, hV, dhvTrial);
    if (code == 0 && in.liquid) {
        // Complete evaporation with the gas at its inlet, then the liquid
        // zone with the rest of kA.
        double k, dhg, dhgl, dhvl;
        inverse(in.Tg, in.Tb, in.cg, in.ctp, in.hd - in.hb, k, dhg);
        const GasState g = gasEntering(model, 1, xiG, pG, hG + dhg, failure);
        counter(g.T, in.Tv, g.c, in.cl, kA - k, dhgl, dhvl);
        code = in.hb - hV > dhvl ? 2 : 3;
    } else if (code == 0) {
        double k, dhg, dhgs, dhvs;
        inverse(in.Tg, in.Td, in.cg, in.ctp, in.hb - in.hd, k, dhg);
        const GasState g = gasEntering(model, 1, xiG, pG, hG + dhg, failure);
        counter(g.T, in.Tv, g.c, in.cs, kA - k, dhgs, dhvs);
        code = dhvs > in.hd - hV ? 8 : 9;
    }
    z.code = code;
    if (code == 1 || code == 5 || code == 7 || code == 10) {
        z.dhGas[0] = dhgTrial;
        z.dhVLE[0] = dhvTrial;
        z.residual = 1 - phi;
        return finish(cache, z, failure, function);
    }

    if (code == 3 || code == 9) {
        // Zone 3 at the gas inlet, zone 2 the complete phase change, zone 1
        // with the rest of kA.
        const bool evaporating = code == 3;
        counter(in.Tg, evaporating ? in.Td : in.Tb, in.cg, evaporating ? in.cvo : in.clo, kA * phi, z.dhGas[2],
                z.dhVLE[2]);
        const GasState g1 = gasEntering(model, 1, xiG, pG, hG + z.dhGas[2], failure);
        double k2;
        z.dhVLE[1] = evaporating ? in.hd - in.hb : in.hb - in.hd;
        inverse(g1.T, evaporating ? in.Tb : in.Td, g1.c, in.ctp, z.dhVLE[1], k2, z.dhGas[1]);
        const double sigma2 = k2 / kA;
        const GasState g2 = gasEntering(model, 2, xiG, pG, hG + z.dhGas[2] + z.dhGas[1], failure);
        const double share1 = complement - sigma2;
        counter(g2.T, in.Tv, g2.c, evaporating ? in.cl : in.cs, kA * share1, z.dhGas[0], z.dhVLE[0]);
        z.residual = evaporating ? z.dhVLE[0] - (in.hb - hV) : z.dhVLE[0] - (in.hd - hV);
        z.f1 = share1;
        z.f2 = sigma2;
    } else {
        // Two zones: zone 2 at the gas inlet with kA (1 - phi), zone 1 with kA phi.
        double T2 = in.Tb, c2 = in.ctp, c1 = in.cl;
        switch (code) {
        case 2: T2 = in.Tb, c2 = in.ctp, c1 = in.cl; break;
        case 4: T2 = in.Tb, c2 = in.clo, c1 = in.ctp; break;
        case 6: T2 = in.Td, c2 = in.cvo, c1 = in.ctp; break;
        case 8: T2 = in.Td, c2 = in.ctp, c1 = in.cs; break;
        }
        counter(in.Tg, T2, in.cg, c2, kA * (1 - phi), z.dhGas[1], z.dhVLE[1]);
        const GasState g = gasEntering(model, 1, xiG, pG, hG + z.dhGas[1], failure);
        counter(g.T, in.Tv, g.c, c1, kA * phi, z.dhGas[0], z.dhVLE[0]);
        const double dh1 = z.dhVLE[0];
        switch (code) {
        case 2: z.residual = (in.hb - hV) - dh1; break;
        case 4: z.residual = dh1 - (in.hb - hV); break;
        case 6: z.residual = (in.hd - hV) - dh1; break;
        case 8: z.residual = dh1 - (in.hd - hV); break;
        }
        z.f1 = phi;
        z.f2 = 1 - phi;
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
    return finish(cache, z, failure, function);
}

}  // namespace

double NTU_HX_GeneralHX_Functions_counterFlowGasVLE(const double* xiG, const double* xiV, NTUCache* cache,
                                                    NTUModel* model, double kA, double phi, double pG, double hG,
                                                    double mG, double pV, double hV, double mV) {
    return counterFlowZones(xiG, xiV, cache, model, kA, phi, 1 - phi, pG, hG, mG, pV, hV, mV);
}

// ---------------------------------------------------------------- parallel flow

double NTU_HX_GeneralHX_Functions_parallelFlowGasVLE(const double* xiG, const double* xiV, NTUCache* cache,
                                                     NTUModel* model, double kA, double phi, double pG, double hG,
                                                     double mG, double pV, double hV, double mV) {
    if (mG < 0 || mV < 0) return kNegativeFlow;
    const char* function = "NTU_HX_GeneralHX_Functions_parallelFlowGasVLE";
    QueryFailure failure;
    const Inlet in = analyse(model, xiG, xiV, pG, hG, pV, hV, failure);
    if (failure.query) return failedEvaluation(cache, function, failure);
    Zones z;
    if (withoutVLEFlow(in, kA, phi, hV, mV, z)) return finish(cache, z, failure, function);
    const auto parallel = [&](double Ta, double Tb, double ca, double cb, double kAz, double& dha, double& dhb) {
        NTU_HX_GeneralHX_Functions_parallelFlowSinglePhase(Ta, Tb, ca, cb, mG, mV, kAz, &dha, &dhb);
    };
    const auto inverse = [&](double Ta, double Tb, double ca, double cb, double dhb, double& kAz, double& dha) {
        NTU_HX_GeneralHX_Functions_inverseParallelFlowSinglePhase(Ta, Tb, ca, cb, mG, mV, dhb, &kAz, &dha);
    };
    double dhgTrial, dhvTrial;
    parallel(in.Tg, in.Tv, in.cg, in.inletCapacity, kA, dhgTrial, dhvTrial);
    int code = singleZoneCode(in, hV, dhvTrial);
    // Zone 1 ends exactly at its phase boundary, with the share of kA that
    // takes it there; a boundary the trial reaches only by rounding (the
    // parallel limit at the boundary itself) needs more than kA: one zone.
    const bool fromLiquid = in.liquid || code == 4;
    const double D1 = fromLiquid ? in.hb - hV : in.hd - hV;
    double k1 = 0, dhg1 = 0;
    if (!(code == 1 || code == 5 || code == 7 || code == 10)) {
        inverse(in.Tg, in.Tv, in.cg, in.inletCapacity, D1, k1, dhg1);
        if (!(k1 <= kA)) code = in.liquid ? 1 : in.twoPhase ? 5 : 7;
    }
    if (code == 1 || code == 5 || code == 7 || code == 10) {
        z.code = code;
        z.dhGas[0] = dhgTrial;
        z.dhVLE[0] = dhvTrial;
        z.residual = 1 - phi;
        return finish(cache, z, failure, function);
    }
    z.dhVLE[0] = D1;
    z.dhGas[0] = dhg1;
    const double sigma1 = k1 / kA;
    const GasState g1 = gasEntering(model, 1, xiG, pG, hG + z.dhGas[0], failure);
    const double T2 = fromLiquid ? in.Tb : in.Td;
    const double c2 = code == 4 ? in.clo : code == 6 ? in.cvo : in.ctp;
    parallel(g1.T, T2, g1.c, c2, kA * (1 - sigma1), z.dhGas[1], z.dhVLE[1]);
    if (code == 0 && in.liquid) code = in.hd <= in.hb + z.dhVLE[1] ? 3 : 2;
    else if (code == 0) code = in.hd + z.dhVLE[1] <= in.hb ? 9 : 8;
    z.code = code;
    z.f1 = sigma1;
    z.f2 = 1 - sigma1;
    if (code == 3 || code == 9) {
        const bool evaporating = code == 3;
        double k2;
        z.dhVLE[1] = evaporating ? in.hd - in.hb : in.hb - in.hd;
        inverse(g1.T, T2, g1.c, in.ctp, z.dhVLE[1], k2, z.dhGas[1]);
        const double sigma2 = k2 / kA;
        const GasState g2 = gasEntering(model, 2, xiG, pG, hG + z.dhGas[0] + z.dhGas[1], failure);
        parallel(g2.T, evaporating ? in.Td : in.Tb, g2.c, evaporating ? in.cvo : in.clo, kA * (1 - sigma1 - sigma2),
                 z.dhGas[2], z.dhVLE[2]);
        z.f2 = sigma2;
    }
    z.residual = sigma1 - phi;
    return finish(cache, z, failure, function);
}

// ---------------------------------------------------------------- arrangement and split

namespace {

// Counter flow when the streams flow against each other: by the signs of
// the flow rates, a zero of either sign keeping its side (so that a flow
// falling to zero does not switch the arrangement). The complement of phi
// is given for the split search of counter flow (counterFlowZones).
double combinedZones(const double* xiG, const double* xiV, NTUCache* cache, NTUModel* model, double kA, double phi,
                     double complement, double pG, double hG, double mG, double pV, double hV, double mV) {
    if (std::signbit(mG) != std::signbit(mV))
        return model->counterFlowGasVLE == NTU_HX_GeneralHX_Functions_counterFlowGasVLE
                   ? counterFlowZones(xiG, xiV, cache, model, kA, phi, complement, pG, hG, std::fabs(mG), pV, hV,
                                      std::fabs(mV))
                   : model->counterFlowGasVLE(xiG, xiV, cache, model, kA, phi, pG, hG, std::fabs(mG), pV, hV,
                                              std::fabs(mV));
    return model->parallelFlowGasVLE(xiG, xiV, cache, model, kA, phi, pG, hG, std::fabs(mG), pV, hV, std::fabs(mV));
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
    // The object still holds the result and outputs of a search of these
    // inputs (any start fraction) while no other evaluation ran since.
    if (kA == c->kA && pG == c->pGas && hG == c->hGas && mG == c->mGas && pV == c->pVLE && hV == c->hVLE &&
        mV == c->mVLE && Gb_inputsAreEqual_xi(xiG, c->xiGas, c->ncGas) && Gb_inputsAreEqual_xi(xiV, c->xiVLE, c->ncVLE))
        return c->result;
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

    // The evaluation at kA fraction x (complement 1 - x); quiet ones report
    // nothing, and a failed one (-1e300) is no number to the search.
    const auto evaluate = [&](double x, double complement, bool quiet) {
        c->quiet = quiet;
        const double value = combinedZones(xg, xv, c, model, kA, x, complement, pG, hG, mG, pV, hV, mV);
        c->quiet = false;
        return value;
    };
    c->iterations = 0;
    c->result = evaluate(phi, 1 - phi, false);
    if (c->result == kNoSplit) return kNoSplit;  // a medium query failed: reported, -1 in the outputs
    if (c->splitMarker == 0) return c->result = 0;

    // Brent's search of the split on [0, 1] (tolerance 6e-8 |x|, at most 100
    // iterations); a residual that is not finite ends it as a failure. The
    // share a zone needs is kA_zone / kA, as small as 1e-28 where kA is
    // large, so the tolerance is relative only (a tiny absolute floor). In
    // counter flow with three zones the first zone gets the rest of kA:
    // there the search runs over the complement u = 1 - x, so that the
    // first zone's share keeps its digits.
    const bool overComplement = std::signbit(mG) != std::signbit(mV) && (c->zone == 3 || c->zone == 9);
    const auto r = [&](double u) {
        const double value = overComplement ? evaluate(1 - u, u, true) : evaluate(u, 1 - u, true);
        return value == kNoSplit ? std::nan("") : value;
    };
    bool found = false;
    double root = 0;
    const double fa = r(0), fb = r(1);
    const auto opposite = [](double x, double y) { return !((x > 0 && y > 0) || (x < 0 && y < 0)); };
    if (std::isfinite(fa) && std::isfinite(fb) && opposite(fa, fb)) {
        int calls = 0;
        bool finite = true;
        const auto counted = [&](double x) {
            ++calls;
            const double v = finite ? r(x) : std::nan("");
            finite = finite && std::isfinite(v);
            return finite ? v : std::nan("");
        };
        // The bracket narrowed towards 0 by factors of 1e4 while the root
        // lies below the inner end (one evaluation where it does not): a
        // share of 1e-28 is then reached in a few steps.
        double lo = 0, flo = fa, hi = 1, fhi = fb;
        for (double x = 1e-4; x > 1e-40 && fhi != 0; x *= 1e-4) {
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
    const double x = c->kAFraction, complement = found && overComplement ? root : 1 - x;
    const double value = combinedZones(xiG, xiV, c, model, kA, x, complement, pG, hG, mG, pV, hV, mV);
    return c->result = found ? value : kNoSplit;
}

}  // namespace Vedur
