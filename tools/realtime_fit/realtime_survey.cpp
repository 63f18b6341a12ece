// Survey of the compiled-in real-time data sets as a user meets them: random
// states drawn over each set's whole range (weighted to the saturation lines,
// the end isobars and 0.85-1.25 p_c) put through the (d, T) search of the
// records and of RUVEZOV objects (fresh and shuffled on one object), and a
// dense grid of the signs of kappa, (dv/dp)_T and cp and of the speed of
// sound against the source. Prints counts per set; not part of any build or
// test (a Release build: `make realtime_survey`).
//
//   realtime_survey [states per set] [set ...]
#include <algorithm>
#include <cstdarg>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "realtime/RTRefrigerant.h"
#include "zelmo/realtime.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace {

// One substance under its three names: record goes to createRTRefrigerant and is looked up in the
// compiled-in name table, object creates the external object that is searched by (d, T), and
// source creates the external object whose values serve as the reference. The command line filter
// looks at record only.
struct SetName {
    const char* record;
    const char* object;
    const char* source;
};
const SetName kSets[] = {
    {"RARAZIRIR_CO2", "RUVEZOV.CO2", "VEDUR.CO2"},         {"RARAZIRIR_R134A", "RUVEZOV.R134A", "VEDUR.R134A"},
    {"RARAZIRIR_R1234YF", "RUVEZOV.R1234YF", "VEDUR.R1234YF"}, {"RARAZIRIR_WATER", "RUVEZOV.WATER", "VEDUR.WATER"},
    {"RARAZIRIR_R407C", "RUVEZOV.R407C", "VEDUR.R407CPPF"}, {"RARAZIRIR_R410A", "RUVEZOV.R410A", "VEDUR.R410APPF"},
};

// Shared with the message callback. densityTemperature zeroes it before each search and adds it up
// afterwards; grid and hotGas install the callback but do not read the count.
long messages = 0;
// Counts every message; prints it too when SURVEY_MESSAGES is set.
void countMessage(const char* format, ...) {
    ++messages;
    if (!std::getenv("SURVEY_MESSAGES")) return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

// A drawn state: p and h are the coordinates, v and T are what the set itself returns there. A
// search from (1/v, T) is therefore expected to lead back to p and h.
struct State {
    double p, h, v, T;
    bool twoPhase;
    int kind;  // 0 liquid below 0.9 p_c, 1 compressed liquid isobar 1 .. 0.9 p_c, 2 vapour, 3 supercritical, 4 two-phase
};
const char* const kKindName[] = {"liquid", "liquid isobar 1-0.9 p_c", "vapour", "p >= p_c", "two-phase"};

// Sampling context of one set. It owns r from construction to destruction, so it is handed around
// by reference. names refers to an entry of kSets, and set stays null when no table entry matches
// the record name; isobar, isobars and draw dereference it.
struct Survey {
    const SetName& names;
    RTRefrigerant* r;
    const Vedur::RTDataSet* set = nullptr;
    double p_c, h_c, T_c, T_t;
    // The fixed seed makes a repeated run draw the same states. The one generator serves draw, the
    // shuffle and hotGas in turn, so the number of (d, T) states also decides which states hotGas
    // gets.
    std::mt19937_64 rng{20261216};
    explicit Survey(const SetName& n) : names(n), r(createRTRefrigerant(n.record)) {
        int count = 0;
        const Vedur::RTDataSetName* all = Vedur::rtDataSetNames(&count);
        for (int k = 0; k < count; ++k)
            if (std::strcmp(all[k].name, n.record) == 0) set = all[k].set;
        double d_c, s_c, p_t;
        RT_criticalDataRecord_(&d_c, &h_c, &p_c, &s_c, &T_c, r);
        RT_triplePoint_(&p_t, &T_t, r);
    }
    ~Survey() { destroyRTRefrigerant(r); }
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53. The
    // result lies in [0, 1): the largest is (2^53 - 1) / 2^53, so 1 itself is not returned.
    double uniform() { return static_cast<double>(rng() >> 11) * 0x1.0p-53; }
    double isobar(int k) const { return set->pressureData[k]; }
    int isobars() const { return set->generalData->isobarCount; }

    // Mixture of four ranges chosen by u, with t as the place inside the range: 5 % in the first
    // isobar interval, 5 % in the last, 30 % at 0.85-1.25 p_c and 60 % over the whole range. For
    // example, u = 0.07 and t = 0.5 give the middle of the last interval. It needs at least two
    // isobars.
    double pressure() {
        const double u = uniform(), t = uniform();
        const int n = isobars();
        if (u < 0.05) return isobar(0) + t * (isobar(1) - isobar(0));
        if (u < 0.1) return isobar(n - 2) + t * (isobar(n - 1) - isobar(n - 2));
        if (u < 0.4) return (0.85 + 0.4 * t) * p_c;
        // Uniform in log p, so that each decade gets the same share: between 1e5 and 1e7, t = 0.5
        // gives 1e6. The first isobar must be above zero.
        return std::exp(std::log(isobar(0)) + t * (std::log(isobar(n - 1)) - std::log(isobar(0))));
    }
    // A random state of the set; two-phase ones when twoPhase.
    State draw(bool twoPhase) {
        const Vedur::GeneralData& g = *set->generalData;
        // Rejection sampling: each continue below starts again with a new pressure, so the
        // accepted states follow the pressure weights only roughly.
        for (;;) {
            double p = pressure();
            // At p >= p_c the saturation call is skipped and both enthalpies keep the critical
            // value.
            double p_l, p_v, T_l, T_v, d_l, d_v, h_l = h_c, h_v = h_c, s_l, s_v;
            if (p < p_c) RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, r, p);
            double h;
            if (twoPhase) {
                if (!(p < p_c)) continue;
                // uniform() stays below 1, so h runs from the saturated liquid up to, but not
                // onto, the saturated vapour.
                h = h_l + (h_v - h_l) * uniform();
            } else {
                // Lower end of the enthalpy range at this pressure, taken 2 K above the triple
                // temperature.
                double hLow;
                RT_specificEnthalpy_pT(&hLow, r, p, T_t + 2);
                // The negated comparison is also true for NaN, so a failed value falls back to
                // h_min just as one more than 1e6 below it does. A value slightly below h_min is
                // kept here, and the range test further down rejects what is drawn under h_min.
                if (!(hLow > g.h_min - 1e6)) hLow = g.h_min;
                const double u = uniform();
                // Below p_c, 40 % of the draws go next to the dome, half on each side. The
                // distance is log-uniform from 1 to 3000, so small distances are well covered: the
                // middle draw lies about 55 away.
                if (p < p_c && u < 0.4) {
                    // Next to a saturation line, outside the dome.
                    const double off = std::exp(std::log(1.0) + uniform() * std::log(3000.0));
                    h = u < 0.2 ? h_l - off : h_v + off;
                } else {
                    h = hLow + uniform() * (g.h_max - hLow);
                }
                if (h < std::max(hLow, g.h_min) || h > g.h_max) continue;
                // The near-line offsets cannot enter the dome from their own side, but the uniform
                // draw can. The saturation lines themselves count as inside.
                if (p < p_c && h >= h_l && h <= h_v) continue;
            }
            double v, dvdh, T, cp;
            RT_specificVolume_dvdh(&v, &dvdh, r, p, h);
            RT_Temperature_specificHeatCapacity(&T, &cp, r, p, h);
            // Written with negations so that NaN is rejected together with zero and negative
            // values.
            if (!(v > 0) || !(T > 0)) continue;
            // Kind 1 needs a pressure from the second isobar up to 0.9 p_c. Kind 0 is all other
            // subcritical liquid, which includes the strip between 0.9 p_c and p_c as well as
            // pressures below the second isobar.
            int kind = 4;
            if (!twoPhase)
                kind = p >= p_c ? 3 : h > h_v ? 2 : (p >= isobar(1) && p <= 0.9 * p_c ? 1 : 0);
            return {p, h, v, T, twoPhase, kind};
        }
    }
};

// Relative to b, the drawn value: for b = 4e6 a deviation up to 4 passes. A NaN in a compares
// false and so counts as a miss; b = 0 demands equality.
bool same(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::fabs(b); }

// (d, T) survey: per kind, states, misses on fresh objects / one object in
// order / fresh records / one record; misses split into another state of the
// set (the answer gives v and T back) and the rest.
void densityTemperature(Survey& s, int states) {
    std::vector<State> drawn;
    for (int i = 0; i < states; ++i) drawn.push_back(s.draw(false));
    // A quarter as many two-phase states come on top, so 20000 asked for gives 25000 searches per
    // mode.
    for (int i = 0; i < states / 4; ++i) drawn.push_back(s.draw(true));
    // One entry per kind; the arrays run over the mode: 0 fresh object, 1 shared object, 2 fresh
    // record, 3 shared record. other is a subset of miss, so their difference is the number of
    // misses without another state to explain them.
    struct Counts {
        long n = 0, miss[4] = {}, other[4] = {}, msgs[4] = {};
        double seconds[4] = {};
    } counts[5];
    // These two live through the whole loop and carry whatever earlier searches left in them,
    // while modes 0 and 2 create a new one each time. Differences between the columns thus show a
    // dependence on the call history.
    void* one = Vedur_VLEFluid_createExternalObject(s.names.object, 1, nullptr, 1, nullptr);
    RTRefrigerant* oneRecord = createRTRefrigerant(s.names.record);
    // Evaluates the answer on the survey's own record, not on the one searched. If v agrees to
    // 1e-8 relative and T to 1e-5 K, the set has two (p, h) points for the same (d, T), and the
    // search found the other one.
    auto givesBack = [&](const State& st, double p, double h) {
        double v, dvdh, T, cp;
        RT_specificVolume_dvdh(&v, &dvdh, s.r, p, h);
        RT_Temperature_specificHeatCapacity(&T, &cp, s.r, p, h);
        return std::fabs(v / st.v - 1) <= 1e-8 && std::fabs(T - st.T) <= 1e-5;
    };
    Gb_setModelicaFormatMessage(countMessage);
    Gb_setModelicaFormatError(countMessage);
    // drawn holds all one-phase states before the two-phase ones. Shuffling an index list mixes
    // them, so the shared object and record jump between regions from call to call.
    std::vector<size_t> order(drawn.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), s.rng);
    for (size_t i : order) {
        const State& st = drawn[i];
        Counts& c = counts[st.kind];
        ++c.n;
        for (int mode = 0; mode < 4; ++mode) {
            // Zero start values mean that an answer the search does not write shows up as p = 0,
            // which the p > 0 test below keeps out of givesBack.
            double p = 0, h = 0, sv = 0;
            // Reset before the creation and read after the destruction, so in modes 0 and 2 the
            // messages of both are counted with those of the search.
            messages = 0;
            const auto t0 = std::chrono::steady_clock::now();
            if (mode < 2) {
                void* o = mode == 0 ? Vedur_VLEFluid_createExternalObject(s.names.object, 1, nullptr, 1, nullptr) : one;
                // Taken after the creation, so the reported time covers the search alone.
                const auto t1 = std::chrono::steady_clock::now();
                // The object is asked with the density, hence 1 / v; the record function further
                // down takes v directly.
                Vedur_VLEFluid_properties_dTxi(1 / st.v, st.T, nullptr, o, &h, &p, &sv);
                c.seconds[mode] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
                if (mode == 0) Vedur_VLEFluid_destroyExternalObject(o);
            } else {
                RTRefrigerant* rec = mode == 2 ? createRTRefrigerant(s.names.record) : oneRecord;
                const auto t1 = std::chrono::steady_clock::now();
                RT_pressure_specificEnthalpy_vT(&h, &p, rec, st.v, st.T);
                c.seconds[mode] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
                if (mode == 2) destroyRTRefrigerant(rec);
            }
            (void)t0;
            c.msgs[mode] += messages;
            if (same(p, st.p) && same(h, st.h)) continue;
            ++c.miss[mode];
            if (p > 0 && givesBack(st, p, h)) {
                // The increment has to stay the first operand: it then counts in every mode, while
                // the print is limited to mode 0 and the first four of a kind.
                if (c.other[mode]++ < 4 && mode == 0) {
                    double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
                    // The printed products place the drawn state against the saturation lines at
                    // its temperature: v d_l = 0.999 means a density about 0.1 % above the
                    // saturated liquid, and v d_v above 1 means thinner than the saturated vapour.
                    RT_saturationProperties_T(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, s.r, st.T);
                    std::printf("    other state, %s: p %.9g h %.9g -> p %.9g h %.9g; v d_l(T) %.6f, v d_v(T) %.6f\n",
                                kKindName[st.kind], st.p, st.h, p, h, st.v * d_l, st.v * d_v);
                }
            }
            else if (c.miss[mode] - c.other[mode] <= 3 && mode < 2)
                std::printf("    %s %s: p %.9g h %.9g (d %.9g T %.9g) -> p %.9g h %.9g\n", kKindName[st.kind],
                            mode == 0 ? "fresh" : "one object", st.p, st.h, 1 / st.v, st.T, p, h);
        }
    }
    Gb_setModelicaFormatMessage(nullptr);
    Gb_setModelicaFormatError(nullptr);
    Vedur_VLEFluid_destroyExternalObject(one);
    destroyRTRefrigerant(oneRecord);
    std::printf("  (d, T) misses beyond 1e-6 (another state of the set in brackets), messages, mean us:\n");
    std::printf("    %-24s %7s | %-16s | %-16s | %-16s | %-16s\n", "kind", "states", "fresh object", "one object",
                "fresh record", "one record");
    for (int k = 0; k < 5; ++k) {
        const Counts& c = counts[k];
        // Skips kinds that were not drawn, which also keeps the mean time from dividing by zero.
        if (!c.n) continue;
        std::printf("    %-24s %7ld |", kKindName[k], c.n);
        for (int m = 0; m < 4; ++m)
            std::printf(" %4ld (%4ld) %3ld %6.1f |", c.miss[m], c.other[m], c.msgs[m], 1e6 * c.seconds[m] / c.n);
        std::printf("\n");
    }
}

// Dense grid: 40 pressures per isobar interval at 0.9-1.25 p_c and 4
// elsewhere, 400 enthalpies from h(p, T_t + 2 K) to h_max; one-phase states
// of the set: kappa <= 0 (RT_compressibility, the combined function),
// (dv/dp)_T >= 0 along the set's isotherm, cp <= 0; w of the set against the
// source (one phase in both) beyond a factor 2, and at the floor 1e-5.
void grid(Survey& s) {
    void* src = Vedur_VLEFluid_createExternalObject(s.names.source, 1, nullptr, 1, nullptr);
    const Vedur::GeneralData& g = *s.set->generalData;
    long states = 0, kappa = 0, combined = 0, folds = 0, cpFolds = 0, wStates = 0, wFactor = 0, floor = 0;
    long bandStates = 0, bandKappa = 0, bandFolds = 0, bandCp = 0, bandW = 0;
    double worstW = 1, worstWp = 0, worstWh = 0;
    // Candidates: kappa from the identity on the density surface's (drho/dp)_h
    // (kappaId), w from the kappa curve (wKappa); their counts.
    long wRule[5] = {0, 0, 0, 0, 0};
    // Inverted start values, so that the first state beyond a factor 2 sets both ends. Without
    // such a state they are printed as they are here.
    double wpLo = INFINITY, wpHi = 0, whLo = INFINITY, whHi = -INFINITY;
    long wShown = 0, wNeither = 0, kappaFactor = 0, kappaIdFactor = 0, hybridFactor = 0, hybridOff = 0;
    long kappaIdBad = 0, kappaIdOff = 0, kappaOff = 0, wKappaFactor = 0, kappaIdOffBand = 0, kappaOffBand = 0;
    Gb_setModelicaFormatMessage(countMessage);
    Gb_setModelicaFormatError(countMessage);
    for (int j = 0; j + 1 < s.isobars(); ++j) {
        const double a = s.isobar(j), b = s.isobar(j + 1);
        // Decides the row density for a whole interval that overlaps 0.9-1.25 p_c. The band
        // counters use inBand instead, which tests each pressure itself.
        const bool band = b > 0.9 * s.p_c && a < 1.25 * s.p_c;
        const int rows = band ? 40 : 4;
        for (int k = 0; k < rows; ++k) {
            // The offset 0.31 keeps the rows off the isobars: four rows lie at 0.0775, 0.3275,
            // 0.5775 and 0.8275 of the interval.
            const double p = a + (b - a) * (k + 0.31) / rows;
            double hLow;
            RT_specificEnthalpy_pT(&hLow, s.r, p, s.T_t + 2);
            if (!(hLow > g.h_min - 1e6)) hLow = g.h_min;
            hLow = std::max(hLow, g.h_min);
            double p_l, p_v, T_l, T_v, d_l, d_v, h_l = s.h_c, h_v = s.h_c, s_l, s_v;
            if (p < s.p_c) RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, s.r, p);
            // Saturation enthalpies of the source, fetched once per row. They bound the source's
            // own dome, which need not coincide with that of the set.
            double sd_l, sh_l = NAN, sp_l, ss_l, sT_l, sd_v, sh_v = NAN, sp_v, ss_v, sT_v;
            if (p < s.p_c)
                Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, src, &sd_l, &sh_l, &sp_l, &ss_l, &sT_l, &sd_v,
                                                        &sh_v, &sp_v, &ss_v, &sT_v);
            const double dp = 1e-6 * p;
            for (int m = 0; m < 400; ++m) {
                // Midpoints of 400 equal cells, so neither hLow nor h_max is hit exactly.
                const double h = hLow + (g.h_max - hLow) * (m + 0.5) / 400;
                auto twoPhaseAt = [&](double pp) {
                    if (!(pp < s.p_c)) return false;
                    double q;
                    RT_steamMassFraction(&q, s.r, pp, h);
                    return q >= 0 && q <= 1;
                };
                // Both neighbours of the pressure difference must be one-phase as well; otherwise
                // dTdp would mix the slopes of the two sides of a saturation line.
                if (twoPhaseAt(p) || twoPhaseAt(p - dp) || twoPhaseAt(p + dp)) continue;
                ++states;
                const bool inBand = p > 0.9 * s.p_c && p < 1.25 * s.p_c;
                bandStates += inBand;
                double T, cp, v, dvdh, dvdp, rk, w;
                RT_Temperature_specificHeatCapacity(&T, &cp, s.r, p, h);
                RT_specificVolume_dvdh_dvdp(&v, &dvdh, &dvdp, s.r, p, h);
                RT_compressibility(&rk, s.r, p, h);
                RT_speedOfSound(&w, s.r, p, h);
                double cv_, cb, cT, ccp, cd, ck;
                // Only ck is used from this call, to count the kappa of the combined function
                // separately from that of RT_compressibility.
                RT_specificVolume_beta_Temperature_specificHeatCapacity_drhodp_kappa(&cv_, &cb, &cT, &ccp, &cd, &ck,
                                                                                     s.r, p, h);
                // Central difference at constant h, the missing piece for turning derivatives in
                // (p, h) into one along an isotherm.
                const double dTdp = (RT_Temperature(s.r, p + dp, h) - RT_Temperature(s.r, p - dp, h)) / (2 * dp);
                // (dv/dp)_T = (dv/dp)_h - (dv/dh)_p (dT/dp)_h cp, since (dT/dh)_p is 1 / cp. For
                // an ideal gas dTdp is 0 and dvdp is -v / p, which leaves 1 / p.
                const double kappaT = -(dvdp - dvdh * dTdp * cp) / v;
                // The negated test counts NaN as well, and the comma puts both increments under
                // the one if.
                if (!(rk > 0)) ++kappa, bandKappa += inBand;
                if (!(ck > 0)) ++combined;
                if (!(kappaT > 0)) {
                    if (folds < 6)
                        std::printf("    (dv/dp)_T >= 0 at p %.9g (%.5f p_c) h %.9g T %.6g, kappa_T %.3g\n", p, p / s.p_c,
                                    h, T, kappaT);
                    ++folds, bandFolds += inBand;
                }
                if (!(cp > 0)) {
                    if (cpFolds < 6)
                        std::printf("    cp <= 0 at p %.9g (%.5f p_c) h %.9g T %.6g, cp %.3g\n", p, p / s.p_c, h, T, cp);
                    ++cpFolds, bandCp += inBand;
                }
                // The small margin over 1e-5 absorbs rounding. This counts before the source's
                // phase is looked at, so it can include states that the w comparison leaves out.
                if (w <= 1.0001e-5) ++floor;
                const bool sourceTwoPhase = p < s.p_c && h >= sh_l && h <= sh_v;
                if (!sourceTwoPhase) {
                    double dd, ss, TT, q, scp, scv, sb, sk, sdp, sdh, dxi[1], sw, sg;
                    Vedur_VLEFluid_properties_phxi(p, h, nullptr, src, &dd, &ss, &TT);
                    Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, src, &q, &scp, &scv, &sb, &sk, &sdp, &sdh,
                                                             dxi, &sw, &sg);
                    ++wStates;
                    const double beta = cp * dvdh / v, rho = 1 / v, drhodp = -dvdp / (v * v);
                    // Solves (drho/dp)_h = rho kappa + beta (1 - beta T) / cp for kappa, using the
                    // density surface and cp but not the kappa curve. For an ideal gas beta T = 1,
                    // the second term vanishes and 1 / p remains.
                    const double kappaId = (drhodp - beta * (1 - beta * T) / cp) / rho;
                    if (!(kappaId > 0)) ++kappaIdBad;
                    if (!(std::fabs(kappaId / sk - 1) <= 0.03)) ++kappaIdOff, kappaIdOffBand += inBand;
                    if (!(std::fabs(rk / sk - 1) <= 0.03)) ++kappaOff, kappaOffBand += inBand;
                    const auto factor2 = [](double a, double b) { return a / b >= 0.5 && a / b <= 2; };
                    // Keeps the curve's kappa unless it is not positive or strays from the
                    // identity: 1.5e-7 against 1e-7 is kept, 3e-7 against 1e-7 is replaced by
                    // 1e-7.
                    const double hybrid = rk > 0 && factor2(rk, kappaId) ? rk : kappaId;
                    if (!factor2(rk, sk)) ++kappaFactor;
                    if (!factor2(kappaId, sk)) ++kappaIdFactor;
                    if (!factor2(hybrid, sk)) ++hybridFactor;
                    if (!(std::fabs(hybrid / sk - 1) <= 0.03)) ++hybridOff;
                    // Isentropic compressibility from the isothermal one; then w = sqrt(v / ks).
                    // For an ideal gas this gives sqrt(gamma p v). Where ks is not positive there
                    // is no real w, and wk = 0 marks that.
                    const double ks = rk - T * v * beta * beta / cp;
                    const double wk = ks > 0 ? std::sqrt(v / ks) : 0;
                    if (!(wk / sw >= 0.5 && wk / sw <= 2)) ++wKappaFactor;
                    const double ratio = w / sw;
                    // wShown rises only for states beyond the factor 2, because && skips the
                    // increment otherwise; the first twelve of each set are printed.
                    if (!(ratio >= 0.5 && ratio <= 2) && wShown++ < 12)
                        std::printf("    w %.4g (kappa curve %.4g) source %.4g at p %.9g (%.5f p_c) h %.9g, kappa %.4g "
                                    "(identity %.4g) source %.4g, drhodp %.4g source %.4g\n",
                                    w, wk, sw, p, p / s.p_c, h, rk, kappaId, sk, drhodp, sdp);
                    if (!(ratio >= 0.5 && ratio <= 2) && !(wk / sw >= 0.5 && wk / sw <= 2)) ++wNeither;
                    {
                        const auto ok = [&](double x) { return x / sw >= 0.5 && x / sw <= 2; };
                        // In this block a and b are the two speeds of sound and hide the isobar
                        // pressures of the outer loop.
                        const double a = w, b = wk;
                        // Traced with a = 100 and b = 160: the ratio 1.6 exceeds 1.5, so ruleC
                        // takes the geometric mean 126.5, while ruleD stays at 100 because 1.6 is
                        // within 2. With b = 250 ruleD switches to 250; ruleE takes 100 both
                        // times.
                        const bool disagree = !(b > 0) || a <= 1.0001e-5 || a / b > 1.5 || b / a > 1.5;
                        const double geo = a > 1.0001e-5 && b > 0 ? std::sqrt(a * b) : (b > 0 ? b : a);
                        const double ruleC = disagree ? geo : a;
                        const double ruleD = (a <= 1.0001e-5 || !(a / b <= 2 && b / a <= 2)) && b > 0 ? b : a;
                        const double ruleE = b > 0 && a > 1.0001e-5 ? std::min(a, b) : (b > 0 ? b : a);
                        const double ruleF = a <= 1.0001e-5 && b > 0 ? b : a;
                        // Each counter holds the states where its rule still misses the source by
                        // more than a factor 2, so the smallest count marks the best rule.
                        wRule[0] += !ok(ruleC), wRule[1] += !ok(ruleD), wRule[2] += !ok(ruleE), wRule[3] += !ok(ruleF);
                        // wRule[4] is no rule: it counts the floor states, only to stop the
                        // printing after six.
                        if (a <= 1.0001e-5 && wRule[4]++ < 6)
                            std::printf("    floor at p %.9g (%.5f p_c) h %.9g: w kappa %.4g source %.4g\n", p, p / s.p_c, h, b, sw);
                    }
                    if (!(ratio >= 0.5 && ratio <= 2)) ++wFactor, bandW += inBand;
                    if (!(ratio >= 0.5 && ratio <= 2)) {
                        wpLo = std::min(wpLo, p), wpHi = std::max(wpHi, p), whLo = std::min(whLo, h), whHi = std::max(whHi, h);
                    }
                    // Folds both directions into one factor: a ratio of 0.25 counts as 4.
                    const double far = std::max(ratio, 1 / ratio);
                    // A value that is not finite is always taken, and no finite one replaces it
                    // afterwards, so it stays visible in the summary.
                    if (far > worstW || !std::isfinite(far)) worstW = far, worstWp = p, worstWh = h;
                }
            }
        }
    }
    Gb_setModelicaFormatMessage(nullptr);
    Gb_setModelicaFormatError(nullptr);
    Vedur_VLEFluid_destroyExternalObject(src);
    std::printf("  grid: %ld one-phase states (%ld at 0.9-1.25 p_c): kappa <= 0 %ld (band %ld), combined kappa <= 0 "
                "%ld, (dv/dp)_T >= 0 %ld (band %ld), cp <= 0 %ld (band %ld)\n",
                states, bandStates, kappa, bandKappa, combined, folds, bandFolds, cpFolds, bandCp);
    std::printf("  grid: w against the source at %ld states: beyond a factor 2 %ld (band %ld), at the floor %ld, "
                "worst factor %.3g at p %.9g h %.9g\n",
                wStates, wFactor, bandW, floor, worstW, worstWp, worstWh);
    std::printf("  grid: w beyond a factor 2 at p %.6g-%.6g p_c, h %.7g-%.7g\n", wpLo / s.p_c, wpHi / s.p_c, whLo, whHi);
    std::printf("  grid: w rules beyond a factor 2: geometric mean where they differ by 1.5: %ld, kappa curve's where "
                "beyond a factor 2 of each other: %ld, the smaller: %ld, the kappa curve's at the floor: %ld\n",
                wRule[0], wRule[1], wRule[2], wRule[3]);
    std::printf("  grid: kappa beyond a factor 2 of the source: curve %ld, identity %ld, curve unless <= 0 or beyond a "
                "factor 2 of the identity %ld (off > 3 %% %ld)\n",
                kappaFactor, kappaIdFactor, hybridFactor, hybridOff);
    std::printf("  grid: kappa curve off > 3 %% %ld (band %ld); identity kappa <= 0 %ld, off > 3 %% %ld (band %ld); "
                "w from the kappa curve beyond a factor 2 %ld, neither w within it %ld\n",
                kappaOff, kappaOffBand, kappaIdBad, kappaIdOff, kappaIdOffBand, wKappaFactor, wNeither);
}

// Hot gas, T >= 1.1 T_c, at random states of the sampler: kappa <= 0,
// kappa off the source by more than 3 %, T off by more than 0.1 K.
void hotGas(Survey& s, int states) {
    void* src = Vedur_VLEFluid_createExternalObject(s.names.source, 1, nullptr, 1, nullptr);
    long n = 0, kappa = 0, kappaOff = 0, TOff = 0, inBand = 0, TOffBand = 0, kappaOffBand = 0;
    double worstT = 0, worstKappa = 0;
    Gb_setModelicaFormatMessage(countMessage);
    Gb_setModelicaFormatError(countMessage);
    // states is the number of draws, not of states examined: those colder than 1.1 T_c are
    // dropped, and n counts the rest.
    for (int i = 0; i < states; ++i) {
        const State st = s.draw(false);
        if (st.T < 1.1 * s.T_c) continue;
        ++n;
        double k, d, ss, T, q, cp, cv, b, sk, dp, dh, dxi[1], w, g;
        RT_compressibility(&k, s.r, st.p, st.h);
        Vedur_VLEFluid_properties_phxi(st.p, st.h, nullptr, src, &d, &ss, &T);
        Vedur_VLEFluid_additionalProperties_phxi(st.p, st.h, nullptr, src, &q, &cp, &cv, &b, &sk, &dp, &dh, dxi, &w, &g);
        // Narrower than the 0.9-1.25 p_c band of grid, so the band counts of the two are not
        // comparable.
        const bool band = st.p > 0.95 * s.p_c && st.p < 1.1 * s.p_c;
        inBand += band;
        if (!(k > 0)) ++kappa;
        if (!(std::fabs(k / sk - 1) <= 0.03)) ++kappaOff, kappaOffBand += band;
        if (!(std::fabs(st.T - T) <= 0.1)) ++TOff, TOffBand += band;
        // With NaN as second argument std::max returns the first, so a NaN difference is counted
        // as off above but leaves the worst value alone.
        worstT = std::max(worstT, std::fabs(st.T - T));
        worstKappa = std::max(worstKappa, std::fabs(k / sk - 1));
    }
    Gb_setModelicaFormatMessage(nullptr);
    Gb_setModelicaFormatError(nullptr);
    Vedur_VLEFluid_destroyExternalObject(src);
    std::printf("  hot gas (T >= 1.1 T_c): %ld states (%ld at 0.95-1.1 p_c), kappa <= 0 %ld, kappa off > 3 %% %ld (%ld "
                "at 0.95-1.1 p_c; worst %.3g), T off > 0.1 K %ld (%ld at 0.95-1.1 p_c; worst %.3g K)\n",
                n, inBand, kappa, kappaOff, kappaOffBand, worstKappa, TOff, TOffBand, worstT);
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number gives 0, which skips the (d, T) survey and leaves the grid and the
    // hot gas part.
    const int states = argc > 1 ? std::atoi(argv[1]) : 20000;
    for (const SetName& n : kSets) {
        bool take = argc <= 2;
        // Any argument found inside the record name selects the set, with case respected: R4 takes
        // both R407C and R410A.
        for (int i = 2; i < argc; ++i) take = take || std::strstr(n.record, argv[i]);
        if (!take) continue;
        // A new Survey per set restarts the generator, so the states of a set do not depend on
        // which other sets were chosen.
        Survey s(n);
        std::printf("%s\n", n.object);
        if (states > 0) densityTemperature(s, states);
        grid(s);
        hotGas(s, 100000);
        // Shows the results of a finished set at once, even when the output is buffered into a
        // file or pipe.
        std::fflush(stdout);
    }
    return 0;
}
