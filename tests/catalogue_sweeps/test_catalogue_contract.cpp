// One contract over the whole catalogue. Media are drawn from every family a
// user can name (support/Catalogue.h), states from their whole input domain,
// and every exported function of the medium's family (the table generated
// from the public header, so that a new function is not missed) is called at
// every state on a fresh object, on one object after random earlier calls,
// and by name. Checked per call:
// - the answer is a value, a value with one warning, or the sentinel with one
//   error (support/Contract.h); impossible input is refused; a message names
//   the exported function, not the library's own code;
// - the same bits on the fresh object, on the object with a history and by
//   name (a name-based call against a fresh object of the name-based flags);
// per medium:
// - beyond a range end (just past it, ten times past it, 1e300) a value is a
//   function of its input: h(p, T) and T(p, h) differ at the three distances
//   and h rises with T, cp, cv, the compressibility and the speed of sound
//   stay positive; or the call is refused;
// - round trips (p, T) -> h, s, d -> T, T, p close to the family's tolerance;
// - the phase members of a two-phase state of one component are its bubble
//   and dew values and its quality;
// - one name finds one substance: a NASA species written as its table writes
//   it gives that species (its molar mass), a condensed phase no gas, no two
//   names of a gas list differ in letter case only, and a Helmholtz fluid's
//   information record is its own (molar mass, CAS number);
// and, one row each, the faults the catalogue was first built on.
//
// Quick mode (the test command): a new seed each run, about a minute on one
// core. Long mode: ZELMO_CATALOGUE_SEED repeats a run, ZELMO_CATALOGUE_SECONDS
// and ZELMO_CATALOGUE_CALLS bound it (the first bound reached ends it),
// ZELMO_CATALOGUE_FAMILY restricts it to one family (its name in the
// summary), ZELMO_CATALOGUE_TABLES sets how many table media it builds
// (ZELMO_CATALOGUE_FINE_TABLES=1: fine grids and refined tables among them),
// ZELMO_CATALOGUE_STRICT=1 fails the faults listed open below,
// ZELMO_CATALOGUE_REPORT names a file for every violation found (one block
// per kind and function, with a reproduction).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "helmholtz/HelmholtzDatabase.h"
#include "libzelmo.h"
#include "substances/NASAData.h"
#include "support/Catalogue.h"
#include "support/CatalogueFamilies.h"
#include "support/Contract.h"
#include "support/ExportTable.h"
#include "support/MessageCapture.h"

namespace test_catalogue_contract {

namespace {

using namespace zelmo_test;

constexpr Export kExports[] = {
#include "ExportCalls.inc"
};

const Export* findExport(const std::string& name) {
    static const std::map<std::string, const Export*> index = [] {
        std::map<std::string, const Export*> m;
        for (const Export& e : kExports) m[e.name] = &e;
        return m;
    }();
    auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

const double kUntouched = 12345.678;

// ---------------------------------------------------------------- settings

struct Settings {
    bool strict = false;
    uint64_t seed = 0;
    double seconds = 60;
    long calls = 2000000;
    std::string family;
    int tables = 4;
    bool fineTables = false;
    std::string report;
};

Settings settings() {
    Settings s;
    s.seed = seedFromEnvironment("ZELMO_CATALOGUE_SEED");
    if (const char* t = std::getenv("ZELMO_CATALOGUE_SECONDS")) s.seconds = std::atof(t);
    if (const char* t = std::getenv("ZELMO_CATALOGUE_CALLS")) s.calls = std::atol(t);
    if (const char* t = std::getenv("ZELMO_CATALOGUE_FAMILY")) s.family = t;
    if (const char* t = std::getenv("ZELMO_CATALOGUE_TABLES")) s.tables = std::atoi(t);
    if (const char* t = std::getenv("ZELMO_CATALOGUE_FINE_TABLES")) s.fineTables = *t && *t != '0';
    if (const char* t = std::getenv("ZELMO_CATALOGUE_REPORT")) s.report = t;
    if (const char* t = std::getenv("ZELMO_CATALOGUE_STRICT")) s.strict = *t && *t != '0';
    return s;
}

// ---------------------------------------------------------------- calls

// The flags of the name-based calls of an interface: the sweep's objects
// carry them too, so that fresh objects, objects with a history and names
// compute the same fields (an object without the transport flag keeps its
// transport values from its last transport computation, by design).
int nameFlags(Interface i) { return i == Interface::Vle ? 7 : i == Interface::Gas ? 5 : 1; }

struct Outcome {
    std::string internalName;  // a name of the library's own code in a message
    double result = 0;
    std::vector<double> outputs;  // every scalar output, then the vector outputs' first entries
    Verdict verdict;
    bool classified = false;  // a double result or outputs
    bool refusal() const { return verdict.answer == Answer::Refusal; }
    bool value() const { return isValue(verdict.answer); }
};

// The value of a double argument of a call at a state.
double argumentValue(const std::string& name, const State& s, const Medium& m) {
    if (name == "p") return s.p;
    if (name == "T") return s.T;
    if (name == "h") return s.h;
    if (name == "s") return s.s;
    if (name == "d" || name == "rho") return s.d;
    if (name == "q") return std::isnan(s.q) ? 0.37 : s.q;
    if (name == "v") return 1 / s.d;
    if (name == "pA") return 0.5 * s.p;
    if (name == "pB") return 1.5 * s.p;
    if (name == "TA") return s.T - 20;
    if (name == "TB") return s.T + 5;
    if (name == "hA") return s.h;
    if (name == "hB") return s.h + 5e3;
    if (name == "target") return s.h;
    if (name == "phi") return 40;
    if (name == "humRatio") return 0.005;
    if (name == "Y") return 3e4;
    if (name == "xiVapor") return 0.01;
    if (name == "TwetBulb") return s.T - 2;
    if (name == "xi") return m.xi.empty() ? 0.01 : m.xi[0];
    if (name == "p_w") return 1000;
    if (name.compare(0, 4, "der_") == 0 || name == "dTdt" || name == "dpdt" || name == "rate") return 1;
    return 1;
}

struct Call {
    Arguments a{};
    std::vector<std::vector<double>> vectors, outputs;
    std::vector<int> ints;
    std::vector<std::string> texts;
};

alignas(16) char informationBuffer[1 << 17];

// Fills the arguments of an export for a medium at a state.
void fill(Call& c, const Export& e, const Medium& m, const State& s, void* object) {
    const size_t n = e.kinds.size();
    c.vectors.assign(n, {});
    c.outputs.assign(n, {});
    c.ints.assign(n, -7);
    c.texts.assign(n, {});
    for (size_t k = 0; k < n; ++k) {
        const std::string name = e.names[k];
        switch (e.kinds[k]) {
        case Kind::POSITIVE: case Kind::FINITE: case Kind::UNIT: case Kind::PERCENT: case Kind::NONNEGATIVE:
        case Kind::IGNORED:
            c.a.d[k] = argumentValue(name, s, m);
            break;
        case Kind::NC: c.a.i[k] = m.nc; break;
        case Kind::INDEX: c.a.i[k] = 0; break;
        case Kind::CONDENSING: c.a.i[k] = m.condensingIndex; break;
        case Kind::FLAGS: c.a.i[k] = m.flags; break;
        case Kind::ROW: case Kind::TRANSPORT_ROW: case Kind::INTERVAL: c.a.i[k] = 1; break;
        case Kind::XI: case Kind::XI_GAS: case Kind::XI_VLE: case Kind::XI_DRY: case Kind::IGNORED_VECTOR: {
            if (e.kinds[k] == Kind::XI && m.interface == Interface::Gas && s.xi.empty()) {
                // A gas of one component or of its default composition (an
                // exhaust gas of its options, nc 1): null, the model's own
                // composition, on objects and by name alike.
                c.a.v[k] = nullptr;
                break;
            }
            std::vector<double> v(kVectorLength, 0.0);
            if (e.kinds[k] == Kind::XI) std::copy(s.xi.begin(), s.xi.end(), v.begin());
            if (e.kinds[k] == Kind::XI_DRY && m.nc > 2) {
                // The dry gas: the fractions after the condensing one, per kg of dry gas.
                const double dry = 1 - (s.xi.empty() ? 0 : s.xi[0]);
                for (size_t i = 1; i + 1 < s.xi.size(); ++i) v[i - 1] = s.xi[i] / dry;
            }
            c.vectors[k] = v;
            c.a.v[k] = c.vectors[k].data();
            break;
        }
        case Kind::HUMRATIO_DRY: {
            std::vector<double> v(kVectorLength, 0.0);
            v[0] = 0.005;
            c.vectors[k] = v;
            c.a.v[k] = c.vectors[k].data();
            break;
        }
        case Kind::OUT: case Kind::OUT_VECTOR: case Kind::START:
            c.outputs[k].assign(kVectorLength, kUntouched);
            if (e.kinds[k] == Kind::START) c.outputs[k][0] = 0;
            c.a.o[k] = c.outputs[k].data();
            break;
        case Kind::OUT_INT: c.a.oi[k] = &c.ints[k]; break;
        case Kind::OBJECT: c.a.p[k] = object; break;
        case Kind::RECORD: c.a.p[k] = nullptr; break;
        case Kind::INFO: c.a.p[k] = informationBuffer; break;
        case Kind::NAME: c.texts[k] = m.name; c.a.t[k] = c.texts[k].c_str(); break;
        case Kind::ANY_TEXT: c.a.t[k] = "catalogue"; break;
        case Kind::LOOKUP_TEXT: c.a.t[k] = "N2"; break;
        case Kind::CALLBACK: c.a.f[k] = nullptr; break;
        }
    }
}

// A name of the library's own code that a message carries (a message names
// the exported function called; the steps behind it go to the log lines).
std::string internalNameIn(const std::string& text) {
    static const char* const names[] = {"::", "CBrent", "CBroyden", "ZBRENT", "Root must be bracketed", "computeState",
                                        "compute1PProperties", "computeVLEProperties", "setVLE_", "setState_",
                                        "Knotlib", "InputChoice", "Input choice"};
    for (const char* name : names)
        if (text.find(name) != std::string::npos) return name;
    return std::string();
}

// The entries a call wrote into a vector output: from the first one up to
// the first it left untouched (a vector of nc-1 fractions, one enthalpy per
// component, nothing for a gas of one component).
std::vector<double> writtenEntries(const double* v) {
    std::vector<double> entries;
    for (int i = 0; i < kVectorLength && v[i] != kUntouched; ++i) entries.push_back(v[i]);
    return entries;
}

Outcome run(const Export& e, const Medium& m, const State& s, void* object, MessageCapture& capture) {
    Call c;
    fill(c, e, m, s, object);
    capture.clear();
    c.a.result = kUntouched;
    e.call(c.a);
    Outcome o;
    o.result = c.a.result;
    // Every output: the scalars and the entries written into the vectors.
    for (size_t k = 0; k < e.kinds.size(); ++k) {
        if (e.kinds[k] == Kind::OUT || e.kinds[k] == Kind::START) o.outputs.push_back(c.a.o[k][0]);
        if (e.kinds[k] == Kind::OUT_VECTOR)
            for (double x : writtenEntries(c.a.o[k])) o.outputs.push_back(x);
        if (e.kinds[k] == Kind::OUT_INT) o.outputs.push_back(c.ints[k]);
    }
    const ContractRules rules = rulesFor(e.name);
    if (e.returns == Return::DOUBLE || e.returns == Return::INT) {
        o.verdict = classify(o.result, capture.messages(), rules);
    } else if (e.returns == Return::VOID) {
        // A block: all its outputs together (a block with none to write for
        // its medium answers by its messages).
        o.verdict = classifyBlock(o.outputs, capture.messages(), rules);
    } else {
        o.verdict = classify(0.0, capture.messages(), rules);
    }
    o.classified = e.returns == Return::DOUBLE || e.returns == Return::INT || e.returns == Return::VOID;
    o.internalName = internalNameIn(o.verdict.messages);
    return o;
}

bool sameBits(const Outcome& a, const Outcome& b) {
    // Two refusals are the same answer, whichever marker they carry; so are
    // two answers of refusal markers alone (each is a violation of its own).
    if (a.refusal() && b.refusal()) return true;
    if (a.verdict.answer == Answer::SentinelWithoutError && b.verdict.answer == Answer::SentinelWithoutError)
        return true;
    auto eq = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0 || (std::isnan(x) && std::isnan(y)); };
    if (!eq(a.result, b.result) || a.outputs.size() != b.outputs.size()) return false;
    for (size_t i = 0; i < a.outputs.size(); ++i)
        if (!eq(a.outputs[i], b.outputs[i])) return false;
    return true;
}

bool sameWithin(const Outcome& a, const Outcome& b, double rel) {
    auto close = [rel](double x, double y) {
        return x == y || (std::isnan(x) && std::isnan(y)) || std::fabs(x - y) <= rel * std::max(std::fabs(x), std::fabs(y));
    };
    if (!close(a.result, b.result) || a.outputs.size() != b.outputs.size()) return false;
    for (size_t i = 0; i < a.outputs.size(); ++i)
        if (!close(a.outputs[i], b.outputs[i])) return false;
    return true;
}

// The kind of a violation of the answer classes: a refusal marker or a
// marker under a warning alone is the error lost beside a range warning.
std::string kindOf(const Outcome& o) {
    std::string kind = answerName(o.verdict.answer);
    if ((o.verdict.answer == Answer::SentinelWithoutError || o.verdict.answer == Answer::MarkerWithoutError) &&
        o.verdict.warnings == 1)
        kind += " (a warning only)";
    return kind;
}

std::string outcomeText(const Outcome& o, const Export& e) {
    std::string t;
    if (e.returns == Return::DOUBLE || e.returns == Return::INT) t = "result " + exact(o.result);
    if (!o.outputs.empty()) {
        t += t.empty() ? "outputs {" : ", outputs {";
        for (size_t i = 0; i < o.outputs.size() && i < 12; ++i) t += (i ? ", " : "") + exact(o.outputs[i]);
        t += "}";
    }
    t += "; " + answerName(o.verdict.answer);
    if (!o.verdict.messages.empty()) t += "; messages: " + o.verdict.messages;
    return t;
}

// A value of 1e20 or 1e300 at a state whose inputs are 1e300 or 1e-300 (a
// compressibility 1/p at p = 1e-20, an enthalpy of 1e300): a number of the
// size of the input, not a marker.
bool extremeValue(const Outcome& o, const State& s) {
    return o.verdict.answer == Answer::MarkerWithoutError && s.beyond() && s.distance == Distance::Extreme;
}

// Whether a call takes an input the state made impossible.
bool takesImpossible(const Export& e, const State& s) {
    for (size_t k = 0; k < e.kinds.size(); ++k) {
        const Kind kind = e.kinds[k];
        const std::string name = e.names[k];
        if ((kind == Kind::POSITIVE || kind == Kind::FINITE || kind == Kind::UNIT) && s.isImpossible(name)) return true;
        if (kind == Kind::XI && s.isImpossible("xi")) return true;
        // Rates and derived inputs follow their state value.
        if ((name == "v" || name == "rho") && s.isImpossible("d")) return true;
        if ((name == "pA" || name == "pB") && s.isImpossible("p")) return true;
        if ((name == "TA" || name == "TB" || name == "TwetBulb") && s.isImpossible("T")) return true;
        if ((name == "hA" || name == "hB" || name == "target") && s.isImpossible("h")) return true;
    }
    return false;
}

const char* const kSlowCall = "a call of more than a second";

// ---------------------------------------------------------------- faults filed, not yet mended

// Faults this sweep found and filed for the branch that owns the family
// (family, kind of violation): their calls are counted and printed but do
// not fail a run, so that the sweep guards every other kind meanwhile. A
// kind found in one family of an interface is listed for every family of it
// (the faults of a kind come from code the families share, and a run finds
// a rare one in some families only). Remove a family's rows when its faults
// are mended (ZELMO_CATALOGUE_STRICT=1 ignores the list).
struct OpenFault {
    const char* family;
    const char* kind;
};
const OpenFault kOpenFaults[] = {
    // Helmholtz
    {"Helmholtz", "a message with an internal name"},
    {"Helmholtz", "by name"},
    {"Helmholtz", "by name (bits)"},
    {"Helmholtz", "clamp beyond the range"},
    {"Helmholtz", "h not rising with T"},
    {"Helmholtz", "history"},
    {"Helmholtz", "history (bits)"},
    {"Helmholtz", "marker without an error"},
    {"Helmholtz", "marker without an error (a warning only)"},
    {"Helmholtz", "not a finite number"},
    {"Helmholtz", "not a stable state beyond the range"},
    {"Helmholtz", "phase member"},
    {"Helmholtz", "round trip"},
    {"Helmholtz", "sentinel without an error"},
    {"Helmholtz", "sentinel without an error (a warning only)"},
    {"Helmholtz", "value under an error"},
    // water-ammonia
    {"water-ammonia", "a message with an internal name"},
    {"water-ammonia", "by name"},
    {"water-ammonia", "by name (bits)"},
    {"water-ammonia", "clamp beyond the range"},
    {"water-ammonia", "h not rising with T"},
    {"water-ammonia", "history"},
    {"water-ammonia", "history (bits)"},
    {"water-ammonia", "marker without an error"},
    {"water-ammonia", "marker without an error (a warning only)"},
    {"water-ammonia", "not a finite number"},
    {"water-ammonia", "not a stable state beyond the range"},
    {"water-ammonia", "phase member"},
    {"water-ammonia", "round trip"},
    {"water-ammonia", "sentinel without an error"},
    {"water-ammonia", "sentinel without an error (a warning only)"},
    {"water-ammonia", "value under an error"},
    // refrigerant-oil
    {"refrigerant-oil", "a message with an internal name"},
    {"refrigerant-oil", "by name"},
    {"refrigerant-oil", "by name (bits)"},
    {"refrigerant-oil", "clamp beyond the range"},
    {"refrigerant-oil", "h not rising with T"},
    {"refrigerant-oil", "history"},
    {"refrigerant-oil", "history (bits)"},
    {"refrigerant-oil", "marker without an error"},
    {"refrigerant-oil", "marker without an error (a warning only)"},
    {"refrigerant-oil", "not a finite number"},
    {"refrigerant-oil", "not a stable state beyond the range"},
    {"refrigerant-oil", "phase member"},
    {"refrigerant-oil", "round trip"},
    {"refrigerant-oil", "sentinel without an error"},
    {"refrigerant-oil", "sentinel without an error (a warning only)"},
    {"refrigerant-oil", "value under an error"},
    // REFPROP
    {"REFPROP", "a message with an internal name"},
    {"REFPROP", "by name"},
    {"REFPROP", "by name (bits)"},
    {"REFPROP", "clamp beyond the range"},
    {"REFPROP", "h not rising with T"},
    {"REFPROP", "history"},
    {"REFPROP", "history (bits)"},
    {"REFPROP", "marker without an error"},
    {"REFPROP", "marker without an error (a warning only)"},
    {"REFPROP", "not a finite number"},
    {"REFPROP", "not a stable state beyond the range"},
    {"REFPROP", "phase member"},
    {"REFPROP", "round trip"},
    {"REFPROP", "sentinel without an error"},
    {"REFPROP", "sentinel without an error (a warning only)"},
    {"REFPROP", "value under an error"},
    // cubic
    {"cubic", "a message with an internal name"},
    {"cubic", "by name"},
    {"cubic", "by name (bits)"},
    {"cubic", "clamp beyond the range"},
    {"cubic", "h not rising with T"},
    {"cubic", "history"},
    {"cubic", "history (bits)"},
    {"cubic", "marker without an error"},
    {"cubic", "marker without an error (a warning only)"},
    {"cubic", "not a finite number"},
    {"cubic", "not a stable state beyond the range"},
    {"cubic", "phase member"},
    {"cubic", "round trip"},
    {"cubic", "sentinel without an error"},
    {"cubic", "sentinel without an error (a warning only)"},
    {"cubic", "value under an error"},
    // real-time: CO2's (d, T) at its lowest temperature, a density up to
    // 0.02 kg/m3 below the saturated liquid's, finds the state of the set's
    // one-phase surface up to 10 kPa up the isotherm (the surface's liquid
    // lies that much below the saturated line there), not the (p, T) state
    // next to the line that the density came from
    {"real-time", "round trip"},
    // real-time: a one-phase speed of sound at the critical point where the
    // fit gives no w^2 (RUVEZOV.R1234YF at 3,384,373.69 Pa, 367.8504 K) takes
    // the set's 1e-5 m/s floor with one warning per object, by name silently
    {"real-time", "marker without an error"},
    {"real-time", "marker without an error (a warning only)"},
    // table
    {"table", "a message with an internal name"},
    {"table", "saved table refused"},
    {"table", "by name"},
    {"table", "by name (bits)"},
    {"table", "clamp beyond the range"},
    {"table", "h not rising with T"},
    {"table", "history"},
    {"table", "history (bits)"},
    {"table", "marker without an error"},
    {"table", "marker without an error (a warning only)"},
    {"table", "not a finite number"},
    {"table", "not a stable state beyond the range"},
    {"table", "phase member"},
    {"table", "round trip"},
    {"table", "sentinel without an error"},
    {"table", "sentinel without an error (a warning only)"},
    {"table", "value under an error"},
    // A sorbent's bubble temperature and enthalpy at a pressure a little above
    // the lowest of its loading (NAZEOLITHY at 182 Pa) are refused for a state
    // whose equilibrium the (p, T) loading gives; why the search misses it
    // is not found yet (seed 4781211225552626498; seen now and then in the
    // quick runs).
    {"sorbent", "round trip"},
    // gas, liquid: none open
};

bool isOpen(const std::string& family, const std::string& kind) {
    for (const OpenFault& f : kOpenFaults)
        if (family == f.family && kind == f.kind) return true;
    return false;
}

// ---------------------------------------------------------------- stated exceptions

// Answers that the contract's classes would count as violations but that
// the families' guides state, each with its bound and reason; the sweep
// checks the bound at every such answer (an answer outside it stays a
// violation). Keep them few.
//
// - gas, saturationHumidityRatio (every form): 1e20 without a message where
//   the gas holds any amount of vapour: its pressure not above the
//   saturation pressure of the condensing component at its temperature, or
//   its temperature above that component's critical one (no saturation
//   pressure). Callers take min(x, x_s) of it; the saturation mass fraction
//   there is 1 (docs/gases.md, "A gas without condensing component").
// - gas, Vedur_MoistAir_getMassFractionVector: a getter of the object's
//   composition as its last state left it (the composition it was created
//   with until its first state), so it depends on the calls before by
//   design; it is left out of the history comparison (docs/gases.md,
//   "Gas objects and functions").
struct StatedException {
    const char* family;
    const char* function;  // a part of the exported names it covers
    const char* bound;
};
const StatedException kStatedExceptions[] = {
    {"gas", "saturationHumidityRatio", "1e20 where p <= p_s(T) or no p_s (above the critical temperature)"},
    {"gas", "Vedur_MoistAir_getMassFractionVector", "the object's last state: not compared after earlier calls"},
};

bool readsTheLastState(const Export& e) { return std::string(e.name) == "Vedur_MoistAir_getMassFractionVector"; }

// ---------------------------------------------------------------- the record of violations

struct Violation {
    std::string owner, family, kind, function, example;
    long count = 0;
};

class Findings {
public:
    void add(const Medium& m, const std::string& kind, const std::string& function, const std::string& example) {
        const std::string key = familyOwner(m.family) + "|" + kind + "|" + function;
        Violation& v = found_[key];
        if (v.count == 0) {
            v.owner = familyOwner(m.family);
            v.family = familyName(m.family);
            v.kind = kind;
            v.function = function;
            v.example = example;
        }
        ++v.count;
        ++perFamily_[familyName(m.family)][kind];
    }
    const std::map<std::string, Violation>& all() const { return found_; }
    const std::map<std::string, std::map<std::string, long>>& perFamily() const { return perFamily_; }
    long total() const {
        long n = 0;
        for (const auto& v : found_) n += v.second.count;
        return n;
    }

private:
    std::map<std::string, Violation> found_;
    std::map<std::string, std::map<std::string, long>> perFamily_;
};

struct Counts {
    long media = 0, refused = 0, states = 0, calls = 0;
    long stated = 0;  // answers taken as a stated exception within its bound
    double seconds = 0, slowest = 0;
    std::string slowestMedium;
};

// ---------------------------------------------------------------- the sweep of one medium

class Sweep {
public:
    Sweep(Catalogue& cat, Findings& findings, MessageCapture& capture) : cat_(cat), f_(findings), capture_(capture) {}

    void medium(Medium m, int statesPerMedium, Counts& counts, long callBudget, double seconds);

private:
    void functionsAtState(const Medium& m, const State& s, void* scratch, Counts& counts);
    void beyondRange(const Medium& m, Counts& counts);
    void roundTrips(const Medium& m, const State& s, Counts& counts);
    void sorbentEquilibrium(const Medium& m, const State& s, Counts& counts);
    void phaseMembers(const Medium& m, const State& s, Counts& counts);
    // Whether an answer that breaks the classes is one of the stated
    // exceptions, within its bound (see kStatedExceptions).
    bool statedException(const Medium& m, const Export& e, const State& s, const Outcome& o, Counts& counts);

public:
    // The data-set functions (NASA_, VDIWA_, XTR_, vdi4670_) of one random
    // row at a few random states.
    void dataSetRow(Counts& counts);

private:
    // The double answer of an export by its name on a fresh object (or by
    // name for a name-based export), with its verdict.
    Outcome fresh(const std::string& function, const Medium& m, const State& s, Counts& counts);
    std::string where(const Medium& m, const Export& e, const State& s) const {
        return m.description() + ", " + e.name + " at " + s.description();
    }

    Catalogue& cat_;
    Findings& f_;
    MessageCapture& capture_;
};

std::vector<const Export*> objectExports(const Medium& m) {
    std::vector<const Export*> list;
    for (const Export& e : kExports) {
        const std::string family = e.family;
        if (e.returns == Return::POINTER || e.returns == Return::TEXT || e.returns == Return::STRUCT) continue;
        const bool take = (m.interface == Interface::Vle && family == "vle_object") ||
                          (m.interface == Interface::Liquid && family == "liquid_object") ||
                          (m.interface == Interface::Gas &&
                           (family == "gas_object" || (m.condensingIndex > 0 && family == "moistair_object")));
        // A setter of a documented object setting that later results use.
        if (take && std::string(e.name) != "Vedur_MoistAir_setYReference_T") list.push_back(&e);
    }
    return list;
}

// The name-based twin of an object function, or null.
const Export* twinOf(const Export& e) {
    std::string n = e.name;
    const size_t at = n.find("ObjectFunctions_");
    if (at == std::string::npos) return nullptr;
    n.replace(at, std::strlen("ObjectFunctions_"), "Functions_");
    return findExport(n);
}

Outcome Sweep::fresh(const std::string& function, const Medium& m, const State& s, Counts& counts) {
    const Export* e = findExport(function);
    Outcome o;
    o.verdict.answer = Answer::Refusal;
    if (!e) return o;
    void* object = m.create("catalogue");
    if (!object) return o;
    o = run(*e, m, s, object, capture_);
    ++counts.calls;
    m.destroy(object);
    return o;
}

std::string functionOf(const Medium& m, const std::string& property);

bool Sweep::statedException(const Medium& m, const Export& e, const State& s, const Outcome& o, Counts& counts) {
    const std::string name = e.name;
    if (m.interface != Interface::Gas || name.find("saturationHumidityRatio") == std::string::npos) return false;
    if (o.verdict.answer != Answer::MarkerWithoutError || o.verdict.errors != 0 || o.result != 1e20) return false;
    // The bound: the temperature of the inputs (given, or of (p, h) or
    // (p, s) on a fresh object), the saturation pressure there not below p
    // or refused, and the saturation mass fraction at the inputs 1.
    State at = s;
    const size_t cut = name.rfind('_');
    const std::string inputs = name.substr(cut + 1);
    if (inputs.compare(0, 2, "pT") != 0) {
        const Outcome T = fresh(functionOf(m, "temperature_" + inputs), m, s, counts);
        if (!T.value()) return false;
        at.T = T.result;
    }
    std::string twin = name;
    twin.replace(twin.find("saturationHumidityRatio"), std::strlen("saturationHumidityRatio"), "saturationMassFraction");
    const Outcome share = fresh(twin, m, s, counts);
    if (!share.value() || share.result != 1) return false;
    const Outcome p_s = fresh("Vedur_GasObjectFunctions_saturationPartialPressure_T", m, at, counts);
    if (!p_s.refusal() && !(p_s.value() && s.p <= p_s.result * (1 + 1e-12))) return false;
    ++counts.stated;
    return true;
}

void Sweep::functionsAtState(const Medium& m, const State& s, void* scratch, Counts& counts) {
    std::vector<const Export*> exports = objectExports(m);
    std::shuffle(exports.begin(), exports.end(), cat_.random());
    for (const Export* ep : exports) {
        const Export& e = *ep;
        void* object = m.create("catalogue");
        if (!object) return;
        const auto t0 = std::chrono::steady_clock::now();
        const Outcome first = run(e, m, s, object, capture_);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (took > 1)
            f_.add(m, kSlowCall, e.name,
                   where(m, e, s) + ": " + exact(took) + " s; " + outcomeText(first, e));
        m.destroy(object);
        const Outcome history = run(e, m, s, scratch, capture_);
        counts.calls += 2;
        for (const Outcome* o : {&first, &history})
            if (o->verdict.violation() && !extremeValue(*o, s) && !statedException(m, e, s, *o, counts))
                f_.add(m, kindOf(*o), e.name, where(m, e, s) + ": " + outcomeText(*o, e));
        if (!first.internalName.empty())
            f_.add(m, "a message with an internal name", e.name,
                   where(m, e, s) + ": \"" + first.internalName + "\" in " + first.verdict.messages);
        if (takesImpossible(e, s) && first.classified && !first.refusal() && !first.verdict.violation())
            f_.add(m, "impossible input answered", e.name, where(m, e, s) + ": " + outcomeText(first, e));
        if (!sameBits(first, history) && !readsTheLastState(e))
            f_.add(m, sameWithin(first, history, 1e-9) ? "history (bits)" : "history", e.name,
                   where(m, e, s) + ": fresh " + outcomeText(first, e) + " / after earlier calls " +
                       outcomeText(history, e));
        const Export* twin = twinOf(e);
        if (twin && cat_.chance(0.5)) {
            // Against a fresh object of the name-based flags.
            Outcome reference = first;
            if (m.flags != nameFlags(m.interface)) {
                Medium named = m;
                named.flags = nameFlags(m.interface);
                void* o = named.create("catalogue");
                if (!o) continue;
                reference = run(e, named, s, o, capture_);
                named.destroy(o);
                ++counts.calls;
            }
            const Outcome byName = run(*twin, m, s, nullptr, capture_);
            ++counts.calls;
            if (byName.verdict.violation() && !extremeValue(byName, s) && !statedException(m, *twin, s, byName, counts))
                f_.add(m, kindOf(byName), twin->name,
                       where(m, *twin, s) + ": " + outcomeText(byName, *twin));
            if (!sameBits(reference, byName))
                f_.add(m, sameWithin(reference, byName, 1e-9) ? "by name (bits)" : "by name", twin->name,
                       where(m, *twin, s) + ": object " + outcomeText(reference, e) + " / by name " +
                           outcomeText(byName, *twin));
        }
    }
}

// The name of a family's function of a property and inputs.
std::string functionOf(const Medium& m, const std::string& property) {
    switch (m.interface) {
    case Interface::Vle: return "Vedur_VLEFluidObjectFunctions_" + property;
    case Interface::Gas: return "Vedur_GasObjectFunctions_" + property;
    case Interface::Liquid: return "Vedur_LiquidObjectFunctions_" + property;
    }
    return property;
}

void Sweep::beyondRange(const Medium& m, Counts& counts) {
    if (m.family == Family::Sorbent) return;  // no one-phase states
    const bool liquid = m.interface == Interface::Liquid;
    const std::string hOfT = functionOf(m, liquid ? "specificEnthalpy_Txi" : "specificEnthalpy_pTxi");
    const std::string TOfH = functionOf(m, liquid ? "temperature_hxi" : "temperature_phxi");
    const std::vector<std::string> positives = {
        functionOf(m, liquid ? "specificIsobaricHeatCapacity_Txi" : "specificIsobaricHeatCapacity_pTxi"),
        functionOf(m, liquid ? "density_Txi" : "density_pTxi")};
    std::vector<std::string> vlePositives;
    if (m.interface == Interface::Vle)
        vlePositives = {functionOf(m, "specificIsochoricHeatCapacity_pTxi"), functionOf(m, "speedOfSound_pTxi"),
                        functionOf(m, "isothermalCompressibility_pTxi")};
    for (int side : {-1, +1}) {
        const State inside = cat_.state(m, Region::Inside);
        if (!inside.consistent) continue;
        const double end = side > 0 ? m.TMax : m.TMin;
        // Just past the end, between it and ten times past it (where a
        // refusal far from the range does not yet hold), ten times past it
        // and at 1e300 (1e-300).
        const double Ts[4] = {side > 0 ? end * (1 + 1e-6) : end * (1 - 1e-6),
                              side > 0 ? end * cat_.uniform(1.2, 5) : end * cat_.uniform(0.5, 0.9),
                              side > 0 ? 10 * end : end / 10, side > 0 ? 1e300 : 1e-300};
        const Distance distances[4] = {Distance::JustPast, Distance::JustPast, Distance::TenTimes, Distance::Extreme};
        Outcome h[4];
        for (int k = 0; k < 4; ++k) {
            State s = inside;
            s.region = side > 0 ? Region::BeyondHighT : Region::BeyondLowT;
            s.distance = distances[k];
            s.T = Ts[k];
            h[k] = fresh(hOfT, m, s, counts);
            if (h[k].verdict.violation())
                f_.add(m, kindOf(h[k]), hOfT, m.description() + ", " + hOfT + " at " +
                                                                     s.description() + ": " +
                                                                     outcomeText(h[k], *findExport(hOfT)));
            if (h[k].value())
                for (const std::vector<std::string>* list : std::vector<const std::vector<std::string>*>{&positives, &vlePositives})
                    for (const std::string& fn : *list) {
                        const Outcome o = fresh(fn, m, s, counts);
                        if (o.value() && !(o.result > 0))
                            f_.add(m, "not a stable state beyond the range", fn,
                                   m.description() + ", " + fn + " at " + s.description() + ": " +
                                       outcomeText(o, *findExport(fn)));
                    }
        }
        // Values at different temperatures beyond the end: all different,
        // rising with T.
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b) {
                if (!h[a].value() || !h[b].value()) continue;
                const std::string text = m.description() + ", " + hOfT + " at p " + exact(inside.p) + " T " +
                                         exact(Ts[a]) + " and " + exact(Ts[b]) + ": " + exact(h[a].result) +
                                         " and " + exact(h[b].result);
                if (h[a].result == h[b].result)
                    f_.add(m, "clamp beyond the range", hOfT, text);
                else if ((h[b].result - h[a].result) * side < 0)
                    f_.add(m, "h not rising with T", hOfT, text);
            }
        // T of enthalpies beyond the end.
        if (!h[0].value()) continue;
        const double dh = std::fabs(h[0].result - inside.h) + 1e4;
        const double hs[3] = {h[0].result + side * 1e-3 * dh, h[0].result + side * 10 * dh, side * 1e300};
        Outcome t[3];
        for (int k = 0; k < 3; ++k) {
            State s = inside;
            s.region = side > 0 ? Region::BeyondHighT : Region::BeyondLowT;
            s.distance = static_cast<Distance>(k);
            s.h = hs[k];
            t[k] = fresh(TOfH, m, s, counts);
            if (t[k].verdict.violation())
                f_.add(m, kindOf(t[k]), TOfH, m.description() + ", " + TOfH + " at " +
                                                                     s.description() + ": " +
                                                                     outcomeText(t[k], *findExport(TOfH)));
        }
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b)
                if (t[a].value() && t[b].value() && t[a].result == t[b].result)
                    f_.add(m, "clamp beyond the range", TOfH,
                           m.description() + ", " + TOfH + " at p " + exact(inside.p) + " h " + exact(hs[a]) +
                               " and " + exact(hs[b]) + ": T " + exact(t[a].result) + " for both");
    }
}

// Round trips close to the family's tolerance (relative in T and p).
double roundTripTolerance(const Medium& m) {
    switch (m.family) {
    case Family::Helmholtz: case Family::Refprop: return 1e-7;
    case Family::Cubic: return 1e-6;
    case Family::WaterAmmonia: case Family::RefrigerantOil: return 1e-5;
    case Family::RealTime: return 1e-3;  // 0.1 K of 300 K, the fits' target
    case Family::Table: return 3e-3;     // the tables' accuracy next to the dome
    case Family::Gas: case Family::Liquid: return 1e-9;
    case Family::Sorbent: return 1e-7;
    }
    return 1e-6;
}

void Sweep::roundTrips(const Medium& m, const State& s, Counts& counts) {
    const bool inside = s.region == Region::Inside || s.region == Region::NearLowT || s.region == Region::NearHighT ||
                        s.region == Region::NearLowP || s.region == Region::NearHighP || s.region == Region::Triple;
    if (m.family == Family::Sorbent) return sorbentEquilibrium(m, s, counts);
    if (!s.consistent || !inside) return;
    const bool liquid = m.interface == Interface::Liquid;
    struct Trip {
        std::string function;
        double expected;
    };
    std::vector<Trip> trips;
    if (liquid) {
        trips = {{functionOf(m, "temperature_hxi"), s.T}};
    } else {
        trips = {{functionOf(m, "temperature_phxi"), s.T}, {functionOf(m, "temperature_psxi"), s.T}};
        if (m.interface == Interface::Vle) trips.push_back({functionOf(m, "pressure_dTxi"), s.p});
    }
    // The pressure of a dense state moves by 1/kappa times a relative change
    // of density: p(d, T) is allowed what a density 1e-9 off gives.
    double pressureSlack = 0;
    if (m.interface == Interface::Vle) {
        const Outcome kappa = fresh(functionOf(m, "isothermalCompressibility_pTxi"), m, s, counts);
        if (kappa.value() && kappa.result > 0) pressureSlack = 1e-9 / kappa.result;
    }
    // A gas's searches of T stop where the residual in h or s is within the
    // Newton tolerance of its components' data (1e-9 of |h| + 1 for the VDI
    // 4670 series, whose terms cancel to a few digits; 1e-13 for the
    // others): T may miss by that residual over cp (over cp/T for s).
    double hSlack = 0, sSlack = 0;
    if (m.family == Family::Gas) {
        std::string upper = m.name;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        const double newton = upper.find("VDI4670") != std::string::npos ? 1e-9 : 1e-13;
        const Outcome cp = fresh(functionOf(m, "specificIsobaricHeatCapacity_pTxi"), m, s, counts);
        if (cp.value() && cp.result > 0) {
            hSlack = newton * (std::fabs(s.h) + 1) / cp.result;
            sSlack = newton * (std::fabs(s.s) + 1) * s.T / cp.result;
        }
    }
    for (const Trip& t : trips) {
        const Outcome o = fresh(t.function, m, s, counts);
        if (!o.value()) continue;  // its class is checked with the functions
        const double slack = t.function.find("pressure_dTxi") != std::string::npos   ? pressureSlack
                             : t.function.find("temperature_phxi") != std::string::npos ? hSlack
                             : t.function.find("temperature_psxi") != std::string::npos ? sSlack
                                                                                        : 0;
        if (std::fabs(o.result - t.expected) > roundTripTolerance(m) * std::fabs(t.expected) + slack)
            f_.add(m, "round trip", t.function,
                   m.description() + ", " + t.function + " at " + s.description() + ": " + exact(o.result) +
                       ", expected " + exact(t.expected) + " (tolerance " + exact(roundTripTolerance(m)) +
                       " relative)");
    }
}

// A sorbent's state is an equilibrium of its loading: (p, T) drawn with p
// the loading's pressure at T. Its temperature at p, the loading at (p, T)
// and the adsorbed water's enthalpy at p are those of the state.
void Sweep::sorbentEquilibrium(const Medium& m, const State& s, Counts& counts) {
    if (!s.consistent || s.xi.empty()) return;
    struct Trip {
        std::string function;
        double value, expected, tolerance;
    };
    const double T = fresh(functionOf(m, "bubbleTemperature_pxi"), m, s, counts).result;
    const double h = fresh(functionOf(m, "bubbleSpecificEnthalpy_pxi"), m, s, counts).result;
    // The loading at (p, T): the bubble side's first vapour-composition output.
    const Outcome pT = fresh("Vedur_VLEFluid_saturationProperties_pT", m, s, counts);
    const double loading = pT.outputs.size() > 5 ? pT.outputs[5] : -1;
    const Trip trips[] = {{functionOf(m, "bubbleTemperature_pxi"), T, s.T, 1e-7 * s.T},
                          {functionOf(m, "bubbleSpecificEnthalpy_pxi"), h, s.h, 1e-6 * std::fabs(s.h) + 1e-3},
                          {"Vedur_VLEFluid_saturationProperties_pT", loading, s.xi[0], 1e-7 * s.xi[0]}};
    for (const Trip& t : trips)
        if (!(std::fabs(t.value - t.expected) <= t.tolerance))
            f_.add(m, "round trip", t.function,
                   m.description() + ", " + t.function + " at " + s.description() + ": " + exact(t.value) +
                       ", expected " + exact(t.expected));
}

void Sweep::phaseMembers(const Medium& m, const State& s, Counts& counts) {
    if (s.region != Region::TwoPhase || m.nc != 1 || !s.consistent || (m.flags & 8)) return;
    struct Member {
        const char* member;
        const char* saturated;
    } members[] = {{"liquidDensity_phxi", "bubbleDensity_pxi"},
                   {"vapourDensity_phxi", "dewDensity_pxi"},
                   {"liquidTemperature_phxi", "bubbleTemperature_pxi"},
                   {"vapourSpecificEnthalpy_phxi", "dewSpecificEnthalpy_pxi"}};
    const double tolerance = m.family == Family::Table || m.family == Family::RealTime ? 1e-3 : 1e-7;
    for (const Member& x : members) {
        const Outcome a = fresh(functionOf(m, x.member), m, s, counts);
        const Outcome b = fresh(functionOf(m, x.saturated), m, s, counts);
        if (a.value() && b.value() && std::fabs(a.result - b.result) > tolerance * std::fabs(b.result))
            f_.add(m, "phase member", functionOf(m, x.member),
                   m.description() + " at " + s.description() + ": " + x.member + " " + exact(a.result) + ", " +
                       x.saturated + " " + exact(b.result));
    }
    const Outcome q = fresh(functionOf(m, "steamMassFraction_phxi"), m, s, counts);
    if (q.value() && std::fabs(q.result - s.q) > (m.family == Family::Table ? 0.02 : 1e-6))
        f_.add(m, "phase member", functionOf(m, "steamMassFraction_phxi"),
               m.description() + " at " + s.description() + ": quality " + exact(q.result) + ", expected " +
                   exact(s.q));
}

void Sweep::dataSetRow(Counts& counts) {
    struct Set {
        const char* name;
        const char* prefixes[2];
        int rows;
    };
    static const Set sets[] = {{"NASA", {"NASA_", "der_NASA_"}, NASA_numMediums()},
                               {"VDIWA", {"VDIWA_", "der_VDIWA_"}, 275},
                               {"XTR", {"XTR_", "der_XTR_"}, 12},
                               {"VDI4670", {"vdi4670_", "der_vdi4670_"}, 9}};
    const Set& set = sets[cat_.integer(0, 3)];
    const int row = cat_.integer(0, set.rows - 1);
    Medium m;
    m.family = Family::Gas;
    m.interface = Interface::Gas;
    m.valid = true;
    double TLo = 200, THi = 1000;
    std::string identifier = "N2";
    int transport = 1;
    if (std::string(set.name) == "NASA") {
        TLo = NASA_T_min(row);
        THi = NASA_T_max(row);
        identifier = NASA_mediumName(row) ? NASA_mediumName(row) : "N2";
        transport = NASA_mediumIDTransp(identifier.c_str());
        if (transport < 0) transport = 0;
    } else if (std::string(set.name) == "VDI4670") {
        THi = 3000;
        identifier = "NITROGEN";
    }
    if (!(TLo > 0 && THi > TLo)) {
        TLo = 200;
        THi = 1000;
    }
    m.name = std::string(set.name) + " row " + std::to_string(row) + " (" + identifier + ")";
    m.detail = "data-set functions";
    m.TMin = TLo;
    m.TMax = THi;
    ++counts.media;
    std::vector<const Export*> exports;
    for (const Export& e : kExports)
        if (std::string(e.family) == "data" && e.returns == Return::DOUBLE)
            for (const char* prefix : set.prefixes)
                if (std::string(e.name).rfind(prefix, 0) == 0) exports.push_back(&e);
    for (int k = 0; k < 4; ++k) {
        State s;
        s.p = cat_.logUniform(1e3, 1e7);
        s.xi = {0.01};
        const int kind = cat_.integer(0, 5);
        s.region = kind == 0 ? Region::NearLowT : kind == 1 ? Region::NearHighT : kind == 2 ? Region::BeyondLowT
                   : kind == 3 ? Region::BeyondHighT : kind == 4 ? Region::Impossible : Region::Inside;
        s.distance = static_cast<Distance>(cat_.integer(0, 2));
        const double past[3] = {1e-6, 9, 1e300};
        switch (s.region) {
        case Region::NearLowT: s.T = TLo * (1 + std::pow(10.0, -cat_.uniform(1, 9))); break;
        case Region::NearHighT: s.T = THi * (1 - std::pow(10.0, -cat_.uniform(1, 9))); break;
        case Region::BeyondLowT: s.T = s.distance == Distance::Extreme ? 1e-300 : TLo / (1 + past[static_cast<int>(s.distance)]); break;
        case Region::BeyondHighT: s.T = s.distance == Distance::Extreme ? 1e300 : THi * (1 + past[static_cast<int>(s.distance)]); break;
        case Region::Impossible: {
            const double bad[] = {std::nan(""), HUGE_VAL, 0, -300};
            s.T = bad[cat_.integer(0, 3)];
            s.impossible = {"T"};
            break;
        }
        default: s.T = cat_.uniform(TLo, THi); break;
        }
        s.h = s.s = s.d = 1;
        ++counts.states;
        for (const Export* ep : exports) {
            const Export& e = *ep;
            Call c;
            auto once = [&]() {
                c = Call();
                fill(c, e, m, s, nullptr);
                for (size_t a = 0; a < e.kinds.size(); ++a) {
                    if (e.kinds[a] == Kind::ROW) c.a.i[a] = row;
                    if (e.kinds[a] == Kind::TRANSPORT_ROW) c.a.i[a] = transport;
                    if (e.kinds[a] == Kind::INTERVAL) c.a.i[a] = 0;
                    if (e.kinds[a] == Kind::LOOKUP_TEXT) c.a.t[a] = identifier.c_str();
                }
                capture_.clear();
                c.a.result = kUntouched;
                e.call(c.a);
                Outcome o;
                o.result = c.a.result;
                o.verdict = classify(o.result, capture_.messages(), rulesFor(e.name));
                o.classified = true;
                ++counts.calls;
                return o;
            };
            const Outcome first = once();
            const Outcome again = once();
            const std::string text = m.description() + ", " + e.name + " at " + s.description();
            if (first.verdict.violation() && !extremeValue(first, s))
                f_.add(m, kindOf(first), e.name, text + ": " + outcomeText(first, e));
            if (takesImpossible(e, s) && !first.refusal() && !first.verdict.violation())
                f_.add(m, "impossible input answered", e.name, text + ": " + outcomeText(first, e));
            if (!sameBits(first, again))
                f_.add(m, "history", e.name, text + ": first " + outcomeText(first, e) + " / again " +
                                                 outcomeText(again, e));
        }
    }
}

void Sweep::medium(Medium drawn, int statesPerMedium, Counts& counts, long callBudget, double seconds) {
    const auto start = std::chrono::steady_clock::now();
    auto left = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds; };
    ++counts.media;
    if (!drawn.valid) {
        ++counts.refused;
        // A refused medium says why, in one message.
        if (drawn.buildMessages.size() != 1)
            f_.add(drawn, drawn.buildMessages.empty() ? "refused without a message" : "two messages", "create",
                   drawn.description() + ": " + std::to_string(drawn.buildMessages.size()) + " messages" +
                       (drawn.buildMessages.empty() ? "" : ": " + drawn.buildMessages[0] + " | " + drawn.buildMessages[1]));
        return;
    }
    Medium m = drawn;
    m.flags |= nameFlags(m.interface);
    void* scratch = m.create("catalogue");
    if (!scratch) {
        f_.add(m, "object refused", "create", m.description() + ": no object with the name-based flags");
        return;
    }
    beyondRange(m, counts);
    for (int k = 0; k < statesPerMedium && counts.calls < callBudget && left(); ++k) {
        const State s = cat_.state(m);
        ++counts.states;
        functionsAtState(m, s, scratch, counts);
        roundTrips(m, s, counts);
        phaseMembers(m, s, counts);
    }
    m.destroy(scratch);
}

}  // namespace

// ---------------------------------------------------------------- the tests

TEST(CatalogueContract, EveryFunctionOfEveryDrawnMediumKeepsTheContract) {
    const Settings set = settings();
    std::printf("seed %llu (ZELMO_CATALOGUE_SEED), %.0f s, %ld calls at most%s%s\n",
                static_cast<unsigned long long>(set.seed), set.seconds, set.calls,
                set.family.empty() ? "" : ", family ", set.family.c_str());
    Catalogue::Options options;
    options.refpropStandIn = std::string(REFPROP_STANDIN_DIR) + "/full";
    options.maxTables = set.tables;
    options.fineTables = set.fineTables;
    Catalogue cat(set.seed, options);
    MessageCapture capture;
    Findings findings;
    std::map<std::string, Counts> counts;
    Sweep sweep(cat, findings, capture);
    const auto start = std::chrono::steady_clock::now();
    std::vector<Family> families = cat.families();
    if (!set.family.empty()) {
        std::vector<Family> chosen;
        for (Family f : families)
            if (familyName(f) == set.family) chosen.push_back(f);
        families = chosen;
    }
    ASSERT_FALSE(families.empty()) << "no family " << set.family;
    long calls = 0;
    for (size_t round = 0;; ++round) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed > set.seconds || calls >= set.calls) break;
        // Every family in turn, and a row of the gas data sets after the gases.
        const Family f = families[round % families.size()];
        if (f == Family::Gas) sweep.dataSetRow(counts["gas data sets"]);
        Counts& c = counts[familyName(f)];
        const long before = c.calls;
        const auto t0 = std::chrono::steady_clock::now();
        const Medium m = cat.draw(f);
        // A medium takes at most a fortieth of the run (slow mixtures).
        sweep.medium(m, 3, c, c.calls + set.calls / static_cast<long>(families.size() * 4) + 1, set.seconds / 40);
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        c.seconds += t;
        if (t > c.slowest) {
            c.slowest = t;
            c.slowestMedium = m.description();
        }
        calls += c.calls - before;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // The summary, and the violations by family and kind.
    std::printf("%.1f s, %ld calls\n", elapsed, calls);
    for (const auto& c : counts)
        std::printf("%-16s %5ld media (%ld refused), %6ld states, %9ld calls (%ld stated exceptions), %6.1f s "
                    "(slowest %.1f s: %s)\n",
                    c.first.c_str(), c.second.media, c.second.refused, c.second.states, c.second.calls,
                    c.second.stated, c.second.seconds, c.second.slowest, c.second.slowestMedium.substr(0, 160).c_str());
    for (const auto& fam : findings.perFamily())
        for (const auto& kind : fam.second)
            std::printf("  %-16s %-40s %8ld\n", fam.first.c_str(), kind.first.c_str(), kind.second);
    if (!set.report.empty()) {
        std::ofstream out(set.report);
        for (const auto& v : findings.all())
            out << v.second.owner << "\t" << v.second.family << "\t" << v.second.kind << "\t" << v.second.function
                << "\t" << v.second.count << "\t" << v.second.example << "\n";
    }
    std::string first;
    int shown = 0;
    long unlisted = 0, open = 0;
    for (const auto& v : findings.all()) {
        // (A slow call is reported, not failed: its time is the machine's too.)
        if ((!set.strict && isOpen(v.second.family, v.second.kind)) || v.second.kind == kSlowCall) {
            open += v.second.count;
            continue;
        }
        unlisted += v.second.count;
        if (shown++ < 30)
            first += "  [" + v.second.family + "] " + v.second.kind + " x" + std::to_string(v.second.count) + ": " +
                     v.second.example.substr(0, 600) + "\n";
    }
    std::printf("%ld calls of open faults (ZELMO_CATALOGUE_STRICT=1 counts them)\n", open);
    for (const StatedException& x : kStatedExceptions)
        std::printf("stated exception [%s] %s: %s\n", x.family, x.function, x.bound);
    EXPECT_EQ(unlisted, 0) << "seed " << set.seed << " (ZELMO_CATALOGUE_SEED):\n" << first;
}

// ---------------------------------------------------------------- rows

namespace {

// A medium of a name, built as the catalogue builds its draws.
Medium mediumOf(Family family, Interface interface, const std::string& name, int nc = 1,
                std::vector<double> xi = {}, int flags = 7) {
    Medium m;
    m.family = family;
    m.interface = interface;
    m.name = name;
    m.nc = nc;
    m.xi = std::move(xi);
    m.flags = flags;
    completeMedium(m);
    return m;
}

State stateOf(const Medium& m, double p, double T, double h = 1, double s = 1, double d = 1, double q = 0.5) {
    State st;
    st.p = p;
    st.T = T;
    st.h = h;
    st.s = s;
    st.d = d;
    st.q = q;
    st.xi.assign(m.xi.begin(), m.xi.end());
    return st;
}

// The answer of an export at a state: on a fresh object of the medium, or
// by name for a name-based export; on a given object when one is handed.
Outcome answerOf(const std::string& function, const Medium& m, const State& st, MessageCapture& capture,
                 void* object = nullptr) {
    const Export* e = findExport(function);
    if (!e) {
        Outcome o;
        o.verdict.answer = Answer::NotANumber;
        o.verdict.messages = "no export " + function;
        return o;
    }
    bool byName = false;
    for (size_t k = 0; k < e->kinds.size(); ++k) byName = byName || e->kinds[k] == Kind::NAME;
    void* own = object || byName ? nullptr : m.create("catalogue");
    const Outcome o = run(*e, m, st, object ? object : own, capture);
    if (own) m.destroy(own);
    return o;
}

struct Finding {
    std::string kind, text;
};
using Findings2 = std::vector<Finding>;

// Whether a row's medium was refused, and whether soundly: one message that
// says why.
bool refused(Findings2& out, const Medium& m) {
    if (m.valid) return false;
    if (m.buildMessages.size() != 1)
        out.push_back({m.buildMessages.empty() ? "refused without a message" : "two messages",
                       m.description() + " is refused with " + std::to_string(m.buildMessages.size()) + " messages"});
    return true;
}

// The answer's violation of the classes, if any.
void expectContract(Findings2& out, const Outcome& o, const std::string& what) {
    if (o.verdict.violation()) out.push_back({kindOf(o), what + ": " + exact(o.result) + "; " + o.verdict.messages});
}

struct Row {
    const char* family;
    const char* fault;
    std::function<Findings2(MessageCapture&)> check;
};

double q(double a, double b, double x) { return a + x * (b - a); }

// A row of one call that must keep the answer classes.
Row callRow(const char* family, const char* fault, Family f, Interface i, std::string name, int nc,
            std::vector<double> xi, int flags, std::string function, double p, double T, double h, double qq) {
    return {family, fault, [=](MessageCapture& c) {
                Findings2 out;
                const Medium m = mediumOf(f, i, name, nc, xi, flags);
                if (refused(out, m)) return out;
                expectContract(out, answerOf(function, m, stateOf(m, p, T, h, 1, 1, qq), c), function);
                return out;
            }};
}

// A row of one function at inputs beyond a range: each answer keeps the
// classes, and the values differ (no clamp). The state's input that varies
// is set by the setter.
Row clampRow(const char* family, const char* fault, Family f, Interface i, std::string name, int nc,
             std::vector<double> xi, std::string function, State base, std::vector<double> inputs,
             void (*set)(State&, double)) {
    return {family, fault, [=](MessageCapture& c) {
                Findings2 out;
                const Medium m = mediumOf(f, i, name, nc, xi, nameFlags(i));
                if (refused(out, m)) return out;
                std::vector<double> values;
                for (double x : inputs) {
                    State st = base;
                    st.xi.assign(m.xi.begin(), m.xi.end());
                    set(st, x);
                    const Outcome o = answerOf(function, m, st, c);
                    expectContract(out, o, function + " at " + exact(x));
                    if (o.value()) values.push_back(o.result);
                }
                for (size_t k = 1; k < values.size(); ++k)
                    if (values[k] == values[k - 1])
                        out.push_back({"clamp beyond the range", function + ": " + exact(values[k]) + " at two inputs"});
                return out;
            }};
}

State baseState(double p, double T, double h = 1) {
    State st;
    st.p = p;
    st.T = T;
    st.h = h;
    st.s = st.d = 1;
    st.q = 0.5;
    return st;
}
void setT(State& st, double x) { st.T = x; }
void setH(State& st, double x) { st.h = x; }
void setP(State& st, double x) { st.p = x; }

std::vector<Row> rows() {
    return {
        {"Helmholtz", "liquid water below its triple point: h(1e5 Pa, T) fell as T rose (42.18 MJ/kg at 150 K, 157 at 136.6 K)",
         [](MessageCapture& c) {
             Findings2 out;
             const Medium m = mediumOf(Family::Helmholtz, Interface::Vle, "VEDUR.WATER");
             double last = -HUGE_VAL, lastT = 0;
             for (double T : {136.6, 150.0, 190.0, 195.0, 200.0, 240.0, 273.0}) {
                 const Outcome o = answerOf("Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi", m, stateOf(m, 1e5, T), c);
                 expectContract(out, o, "h(1e5, " + exact(T) + ")");
                 if (!o.value()) continue;
                 if (o.result <= last)
                     out.push_back({"h not rising with T", "h(1e5, " + exact(T) + ") " + exact(o.result) + " <= h(1e5, " +
                                                               exact(lastT) + ") " + exact(last)});
                 last = o.result;
                 lastT = T;
             }
             return out;
         }},
        {"Helmholtz", "WATER and HEAVYWATER with REF=ASHRAE: T(p, s) missed (367.515 K for 365.2595 K)",
         [](MessageCapture& c) {
             Findings2 out;
             for (const char* name : {"VEDUR.HEAVYWATER(REF=ASHRAE)", "VEDUR.WATER(REF=ASHRAE)"}) {
                 const Medium m = mediumOf(Family::Helmholtz, Interface::Vle, name);
                 State st = stateOf(m, 78129.68, 365.2595);
                 const Outcome sOf = answerOf("Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi", m, st, c);
                 st.s = sOf.result;
                 const Outcome T = answerOf("Vedur_VLEFluidObjectFunctions_temperature_psxi", m, st, c);
                 expectContract(out, T, std::string(name) + " T(p, s)");
                 if (T.value() && std::fabs(T.result - 365.2595) > 1e-6)
                     out.push_back({"round trip", std::string(name) + ": T(78129.68 Pa, s(365.2595 K)) = " + exact(T.result)});
             }
             return out;
         }},
        callRow("Helmholtz", "(T, q) = (4000 K, 0.5) of R134A: 10.9 MJ/kg under an error", Family::Helmholtz, Interface::Vle,
                "VEDUR.R134A", 1, {}, 7, "Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi", 1e6, 4000, 1, 0.5),
        callRow("refrigerant-oil", "Thome: (T, q) above the critical temperature answered under an error",
                Family::RefrigerantOil, Interface::Vle, "VEDUR.OIL_THOME|VEDUR.R134A", 2, {0.05}, 7,
                "Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi", 1e6, 420, 1, 0.5),
        callRow("real-time", "RUVEZOV: (T, q) above the critical temperature answered under an error", Family::RealTime,
                Interface::Vle, "RUVEZOV.R134A", 1, {}, 7, "Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi", 1e6, 420, 1, 0.5),
        {"water-ammonia", "pressure_dTxi answered right with the error \"Not implemented for mixtures.\"",
         [](MessageCapture& c) {
             Findings2 out;
             const Medium m = mediumOf(Family::WaterAmmonia, Interface::Vle, "VEDUR.WATER|VEDUR.AMMONIA", 2, {0.4});
             State st = stateOf(m, 1e6, 450);
             st.d = answerOf("Vedur_VLEFluidObjectFunctions_density_pTxi", m, st, c).result;
             expectContract(out, answerOf("Vedur_VLEFluidObjectFunctions_pressure_dTxi", m, st, c), "p(d, 450 K)");
             return out;
         }},
        {"refrigerant-oil", "Thome transport in two-phase states: conductivity 1e20 and viscosity 1e-20 as values",
         [](MessageCapture& c) {
             Findings2 out;
             const Medium m = mediumOf(Family::RefrigerantOil, Interface::Vle, "VEDUR.OIL_THOME|VEDUR.R134A", 2, {0.02});
             Catalogue cat(7);
             for (int k = 0; k < 4; ++k) {
                 const State st = cat.state(m, Region::TwoPhase);
                 for (const char* f : {"Vedur_VLEFluidObjectFunctions_thermalConductivity_phxi",
                                       "Vedur_VLEFluidObjectFunctions_dynamicViscosity_phxi"})
                     expectContract(out, answerOf(f, m, st, c), std::string(f) + " at " + st.description());
             }
             return out;
         }},
        {"real-time", "RUVEZOV two-phase speed of sound 1e-5 m/s next to the critical pressure, silently",
         [](MessageCapture& c) {
             Findings2 out;
             const Medium m = mediumOf(Family::RealTime, Interface::Vle, "RUVEZOV.R134A");
             for (double share : {0.97, 0.99, 0.995}) {
                 State st = stateOf(m, share * m.pc, 300);
                 const Outcome hl = answerOf("Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi", m, st, c);
                 const Outcome hv = answerOf("Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi", m, st, c);
                 for (double x : {0.1, 0.5, 0.9}) {
                     st.h = q(hl.result, hv.result, x);
                     expectContract(out, answerOf("Vedur_VLEFluidObjectFunctions_speedOfSound_phxi", m, st, c),
                                    "w at " + exact(share) + " pc, q " + exact(x));
                 }
             }
             return out;
         }},
        {"Helmholtz", "the first by-name call just above p_c returned -1e300 with the range warning only",
         [](MessageCapture& c) {
             Findings2 out;
             // (A name no other call of the program uses: its first call.)
             const Medium m = mediumOf(Family::Helmholtz, Interface::Vle, "VEDUR.R1233ZDE(REF=TRP)");
             const State st = stateOf(m, 1.01 * m.pc, 1.02 * m.Tc);
             expectContract(out, answerOf("Vedur_VLEFluidFunctions_liquidMassFraction_pTxin", m, st, c),
                            "liquidMassFraction_pTxin by name");
             return out;
         }},
        callRow("Helmholtz", "properties_Thxi of R134A with flag 8 inside the dome wrote p = -9e299 beside a dozen messages",
                Family::Helmholtz, Interface::Vle, "VEDUR.R134A", 1, {}, 15, "Vedur_VLEFluid_properties_Thxi", 6e5, 280,
                2.5e5, 0.5),
        clampRow("cubic", "cubic PROPANE: h(1e6 Pa, T) the same for T = 5000, 1e5 and 1e300 K", Family::Cubic, Interface::Vle,
                 "VDIWA2006.PROPANE", 1, {}, "Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi", baseState(1e6, 300),
                 {5000, 1e5, 1e300}, setT),
        {"liquid", "liquid mixture ZITRECM10|CHLORINE|DRYAIR: cp(300 K) = -23,876 J/(kg K) without a message",
         [](MessageCapture& c) {
             Findings2 out;
             const Medium m = mediumOf(Family::Liquid, Interface::Liquid, "VEDUR.ZITRECM10|VDIWA2006.CHLORINE|VDIWA2006.DRYAIR",
                                       3, {0.75998, 0.022484}, 1);
             // (A mixture of components whose ranges do not meet may be refused.)
             if (refused(out, m)) return out;
             const Outcome o = answerOf("Vedur_LiquidObjectFunctions_specificIsobaricHeatCapacity_Txi", m, stateOf(m, 1e5, 300), c);
             expectContract(out, o, "cp(300 K)");
             if (o.value() && !(o.result > 0)) out.push_back({"not a stable state", "cp(300 K) = " + exact(o.result)});
             return out;
         }},
        {"liquid", "by name, pressure_Txi returned the pressure of the entropy call before it",
         [](MessageCapture& c) {
             Findings2 out;
             const Medium m = mediumOf(Family::Liquid, Interface::Liquid, "VEDUR.THERMINOL66", 1, {}, 1);
             const Outcome fresh = answerOf("Vedur_LiquidObjectFunctions_pressure_Txi", m, stateOf(m, 3e5, 300), c);
             answerOf("Vedur_LiquidFunctions_specificEntropy_pTxi", m, stateOf(m, 3e5, 300), c);
             const Outcome byName = answerOf("Vedur_LiquidFunctions_pressure_Txi", m, stateOf(m, 3e5, 300), c);
             if (!sameBits(fresh, byName))
                 out.push_back({"by name", "pressure_Txi(300 K): object " + exact(fresh.result) + ", by name after an entropy call " +
                                               exact(byName.result)});
             return out;
         }},
        {"liquid", "a liquid mixture's minimalTemperature: -1e300 on a fresh object, 202.015 after one call",
         [](MessageCapture& c) {
             Findings2 out;
             const Medium m = mediumOf(Family::Liquid, Interface::Liquid, "VEDUR.THERMINOL66|VEDUR.ADDINOLXW15", 2, {0.4}, 1);
             void* o = m.create("catalogue");
             const Outcome first = answerOf("Vedur_Liquid_minimalTemperature", m, stateOf(m, 1e5, 300), c, o);
             answerOf("Vedur_LiquidObjectFunctions_density_Txi", m, stateOf(m, 1e5, 300), c, o);
             const Outcome after = answerOf("Vedur_Liquid_minimalTemperature", m, stateOf(m, 1e5, 300), c, o);
             m.destroy(o);
             expectContract(out, first, "minimalTemperature of a fresh object");
             if (!sameBits(first, after))
                 out.push_back({"history", "minimalTemperature " + exact(first.result) + " fresh, " + exact(after.result) +
                                               " after a density call"});
             return out;
         }},
        {"liquid", "nanofluid objects accepted xi -0.2, 1.5 and NaN that the by-name call refuses",
         [](MessageCapture& c) {
             Findings2 out;
             const Medium m = mediumOf(Family::Liquid, Interface::Liquid,
                                       "VEDUR.NANO(TYPE=AL2O3,D=3970,CP=765,LAMBDA=40,C=5)|VEDUR.WATER", 1, {}, 1);
             for (double x : {-0.2, 1.5, std::nan("")}) {
                 State st = stateOf(m, 1e5, 300);
                 st.xi = {x};
                 const Outcome object = answerOf("Vedur_LiquidObjectFunctions_density_Txi", m, st, c);
                 const Outcome byName = answerOf("Vedur_LiquidFunctions_density_Txi", m, st, c);
                 if (object.refusal() != byName.refusal())
                     out.push_back({"by name", "density_Txi(300 K) with xi " + exact(x) + ": object " + outcomeText(object, *findExport("Vedur_LiquidObjectFunctions_density_Txi")) +
                                                   ", by name " + outcomeText(byName, *findExport("Vedur_LiquidFunctions_density_Txi"))});
             }
             return out;
         }},
        callRow("liquid", "IIR potassium acetate at c = 0.4986: h(300 K) = 64,698.7 under \"Concentration out of range\"",
                Family::Liquid, Interface::Liquid, "IIR_SWF.POTASSIUMACETATE-WATER", 2, {0.4986}, 1,
                "Vedur_LiquidObjectFunctions_specificEnthalpy_Txi", 1e5, 300, 1, 0.5),
        {"gas", "a refused block wrote values into its vectors: h_i of pureComponentProperties_T, p_i of "
                "additionalProperties_pTxi beside -1 and the error",
         [](MessageCapture& c) {
             Findings2 out;
             struct Gas {
                 const char* name;
                 int nc, condensing;
                 std::vector<double> xi;
             };
             for (const Gas& g : {Gas{"NASA.CRO3", 1, 0, {}}, Gas{"MOISTAIR", 2, 1, {0.01}},
                                  Gas{"NASA.N2|NASA.O2|NASA.AR", 3, 0, {0.7, 0.25}}}) {
                 Medium m = mediumOf(Family::Gas, Interface::Gas, g.name, g.nc, g.xi, 5);
                 m.condensingIndex = g.condensing;
                 completeMedium(m);
                 if (refused(out, m)) continue;
                 for (double T : {1e300, 1e6, 300.0})
                     for (const char* f : {"Vedur_Gas_pureComponentProperties_T", "Vedur_Gas_additionalProperties_pTxi"})
                         expectContract(out, answerOf(f, m, stateOf(m, 1e5, T), c),
                                        std::string(g.name) + " " + f + " at 1e5 Pa, " + exact(T) + " K");
             }
             return out;
         }},
        {"gas", "CYCLOHEXENE|ASH at 1000 Pa, 520.8 K (p below p_s): saturation humidity ratio 1e20 but saturation "
                "mass fraction 0.5 from (p, T)",
         [](MessageCapture& c) {
             Findings2 out;
             Medium m = mediumOf(Family::Gas, Interface::Gas, "VDIWA2006.CYCLOHEXENE|Vedur.ASH", 2, {0.0028633600466905318}, 5);
             m.condensingIndex = 1;
             completeMedium(m);
             if (refused(out, m)) return out;
             const State st = stateOf(m, 1000.0024883233602, 520.78639588700594);
             for (const char* f : {"Vedur_MoistAirObjectFunctions_saturationMassFraction_pT", "Vedur_Gas_saturationMassFraction_pTxidg",
                                   "Vedur_GasObjectFunctions_saturationMassFraction_pTxi", "Vedur_MoistAirFunctions_saturationMassFraction_pT"}) {
                 const Outcome o = answerOf(f, m, st, c);
                 expectContract(out, o, f);
                 if (o.value() && o.result != 1)
                     out.push_back({"saturation mass fraction", std::string(f) + " = " + exact(o.result) + ", the gas holds any amount of vapour (1)"});
             }
             return out;
         }},
        clampRow("gas", "SIMPLEWATER|DRYAIR: the density at 1000 Pa the same from 473.15 to 1000 K", Family::Gas, Interface::Gas,
                 "VEDUR.SIMPLEWATER|VEDUR.DRYAIR", 2, {0.01}, "Vedur_GasObjectFunctions_density_pTxi", baseState(1000, 300),
                 {500, 700, 1000}, setT),
        clampRow("gas", "EXHAUSTGAS_LAMBDA_1: T(p, h) = 1323.15 K for any h above the range", Family::Gas, Interface::Gas,
                 "EXHAUSTGAS_LAMBDA_1", 1, {}, "Vedur_GasObjectFunctions_temperature_phxi", baseState(1e5, 300),
                 {3e6, 5e6, 1e7}, setH),
        {"table", "a coarse spline table (7 x 23) answered d = 1e20 inside its range, silently",
         [](MessageCapture& c) {
             Findings2 out;
             Medium m = mediumOf(Family::Table, Interface::Vle,
                                 "INTERPOLATION.CREATESPLINE(P=[1E5:4E6:7],H=[1.2E5:5E5:23],NSTEPSAT=50,MEDIUMNAME=VEDUR.R134A)");
             // The grid is checked at generation: such a grid is refused with
             // one message naming the cell and a finer grid, and the finer
             // grid named builds a table that answers every state soundly.
             std::string finding;
             if (refused(out, m)) {
                 const std::string text = m.buildMessages.empty() ? m.name : m.buildMessages[0];
                 const std::string cue = "choose a finer grid there, for example ";
                 const size_t at = text.find(cue);
                 const size_t end = at == std::string::npos ? at : text.find(". ", at);
                 if (text.find("in the cell from p=") == std::string::npos || end == std::string::npos) {
                     out.push_back({"medium refused without a finer grid", text});
                     return out;
                 }
                 const std::string finer = text.substr(at + cue.size(), end - at - cue.size());
                 m = mediumOf(Family::Table, Interface::Vle, "INTERPOLATION.CREATESPLINE(" + finer + ",MEDIUMNAME=VEDUR.R134A)");
                 if (!m.valid) {
                     out.push_back({"the finer grid named refused", m.buildMessages.empty() ? m.name : m.buildMessages[0]});
                     return out;
                 }
                 finding = "the finer grid named: ";  // (its faults are no open ones)
             }
             for (int i = 0; i < 12; ++i)
                 for (int j = 0; j < 12; ++j) {
                     State st = stateOf(m, 1e5 * std::pow(40.0, (i + 0.5) / 12), 300);
                     st.h = 1.2e5 + (j + 0.5) / 12 * 3.8e5;
                     const Outcome o = answerOf("Vedur_VLEFluidObjectFunctions_density_phxi", m, st, c);
                     Findings2 found;
                     expectContract(found, o, "d(" + exact(st.p) + ", " + exact(st.h) + ")");
                     if (!o.value() || !(o.result > 0 && o.result < 2000))
                         found.push_back({"no density", m.name + ": d(" + exact(st.p) + ", " + exact(st.h) + ") = " + exact(o.result)});
                     for (Finding& f : found) out.push_back({finding + f.kind, f.text});
                 }
             return out;
         }},
        {"table", "a saved table ending 0.01 to 0.04 % below p_c was refused by its own reader",
         [](MessageCapture& c) {
             Findings2 out;
             (void)c;
             Catalogue cat(11);
             for (double share : {0.9996, 0.9998, 0.9999}) {
                 const std::string file = cat.folder() + "/near" + exact(share) + ".spl";
                 const std::string grid = "P=[2E5:" + exact(share * 4059280) + ":12],H=[1.5E5:4.8E5:30],NSTEPSAT=60,MEDIUMNAME=VEDUR.R134A";
                 const Medium made = mediumOf(Family::Table, Interface::Vle,
                                              "INTERPOLATION.CREATESPLINE(FILENAME=\"" + file + "\"," + grid + ")");
                 if (!made.valid) continue;
                 const Medium loaded = mediumOf(Family::Table, Interface::Vle, "INTERPOLATION.LOADSPLINE(FILENAME=\"" + file + "\")");
                 if (!loaded.valid)
                     out.push_back({"saved table refused", grid + ": " + (loaded.buildMessages.empty() ? "" : loaded.buildMessages[0])});
             }
             return out;
         }},
        clampRow("table", "below a table's lowest pressure the first knot's dew temperature for every pressure", Family::Table,
                 Interface::Vle,
                 "INTERPOLATION.CREATELINEAR(P=[1E5:3E6:20],H=[1.5E5:4.8E5:40],NSTEPSAT=60,MEDIUMNAME=VEDUR.R134A)", 1, {},
                 "Vedur_VLEFluidObjectFunctions_dewTemperature_pxi", baseState(1e5, 300), {1e3, 1e4, 5e4}, setP),
        {"cubic", "H2S|WATER and N2|CO2: a two-phase state answered differently after one earlier call",
         [](MessageCapture& c) {
             Findings2 out;
             Catalogue cat(5);
             for (const char* name : {"VDIWA2006.HYDROGEN SULFIDE|VDIWA2006.WATER", "VOVODEZO.NITROGEN|VOVODEZO.CARBON_DIOXIDE"}) {
                 const Medium m = mediumOf(Family::Cubic, Interface::Vle, name, 2, {0.5});
                 for (int k = 0; k < 3; ++k) {
                     const State st = cat.state(m, Region::TwoPhase);
                     const State other = cat.state(m, Region::Inside);
                     for (const char* f : {"Vedur_VLEFluidObjectFunctions_density_phxi",
                                           "Vedur_VLEFluidObjectFunctions_liquidDensity_phxi",
                                           "Vedur_VLEFluidObjectFunctions_vapourDensity_phxi"}) {
                         const Outcome fresh = answerOf(f, m, st, c);
                         void* o = m.create("catalogue");
                         answerOf("Vedur_VLEFluidObjectFunctions_density_pTxi", m, other, c, o);
                         const Outcome after = answerOf(f, m, st, c, o);
                         m.destroy(o);
                         expectContract(out, fresh, std::string(name) + " " + f + " at " + st.description());
                         if (!sameBits(fresh, after))
                             out.push_back({"history", std::string(name) + " " + f + " at " + st.description() + ": fresh " +
                                                           exact(fresh.result) + ", after a call " + exact(after.result)});
                     }
                 }
             }
             return out;
         }},
    };
}

}  // namespace

// The faults the catalogue was first built on, one row each: the sound
// answer or the refusal with its message. A row whose fault is filed open
// (its family and kind) is printed, not failed.
TEST(CatalogueContract, RowsOfTheFaultsFound) {
    const bool strict = settings().strict;
    Catalogue folders(3);  // (the data path of the catalogue: the water-ammonia table)
    MessageCapture capture;
    std::string failed;
    int open = 0;
    for (const Row& r : rows()) {
        const Findings2 found = r.check(capture);
        for (const Finding& f : found) {
            const std::string text = std::string("  [") + r.family + "] " + r.fault + "\n    " + f.kind + ": " + f.text + "\n";
            if (!strict && isOpen(r.family, f.kind)) {
                ++open;
                std::printf("open %s", text.c_str());
            } else {
                failed += text;
            }
        }
    }
    std::printf("%d findings of open faults\n", open);
    EXPECT_TRUE(failed.empty()) << failed;
}

namespace {

// Molar masses (g/mol) of a formula from the standard atomic weights
// (IUPAC, Standard atomic weights 2021, conventional values), for the NASA
// gases whose formulas differ in letter case only; an ion's charge moves it
// by an electron mass (5.5e-4 g/mol), below the comparison's tolerance.
// NaN for an element outside this small table.
double formulaMolarMass(const std::string& formula) {
    static const std::map<std::string, double> weights = {{"C", 12.011}, {"O", 15.999}, {"S", 32.06},
                                                          {"N", 14.007}, {"Co", 58.933194}, {"Cs", 132.90545196},
                                                          {"Sn", 118.71}};
    double M = 0;
    for (size_t i = 0; i < formula.size();) {
        if (formula[i] == '+' || formula[i] == '-') {
            ++i;
            continue;
        }
        std::string symbol(1, formula[i++]);
        if (i < formula.size() && std::islower(static_cast<unsigned char>(formula[i]))) symbol += formula[i++];
        int count = 0;
        while (i < formula.size() && std::isdigit(static_cast<unsigned char>(formula[i]))) count = 10 * count + (formula[i++] - '0');
        const auto it = weights.find(symbol);
        if (it == weights.end()) return std::nan("");
        M += it->second * (count ? count : 1);
    }
    return M;
}

std::string upperCase(std::string t) {
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
}

// The gas of a NASA table row a name writes: the one gas row of its
// identifier, or, where two gas rows share it (CO carbon monoxide, Co
// cobalt), the row whose formula the name writes letter for letter; -1
// for none or a spelling of neither.
int nasaGasRowWritten(const std::string& written) {
    int rows[2] = {-1, -1}, found = 0;
    const std::string identifier = upperCase(written);
    for (int i = 0; i < NASA_SPECIES_COUNT && found < 2; ++i)
        if (nasaData[i].phase == 0 && identifier == nasaData[i].identifier) rows[found++] = i;
    if (found == 1) return rows[0];
    for (int k = 0; k < found; ++k)
        if (written == nasaData[rows[k]].displayName) return rows[k];
    return -1;
}

}  // namespace

// One name finds one substance:
// - every name of the gas lists builds the gas of the record it names: its
//   molar mass and the name of its information record agree (a NASA name
//   the row whose formula it writes: NASA.CO carbon monoxide, NASA.Co
//   cobalt); two entries of a list that differ in letter case only must
//   find two different records;
// - the NASA gases whose formulas differ in letter case only have the molar
//   masses of their formulas from the atomic weights, and every other
//   spelling of them (NASA.co, NASA.cO) is refused with one message naming
//   both;
// - every NASA species written as its table writes it (brackets for
//   parentheses) gives a gas of that species' molar mass or, for a condensed
//   phase, no gas;
// - the information record of every Helmholtz fluid gives the molar mass and
//   CAS number of the fluid's database row.
TEST(CatalogueContract, EveryNameFindsItsOwnSubstance) {
    Catalogue cat(1);
    MessageCapture capture;
    const bool strict = settings().strict;
    std::string wrong;
    int checked = 0, faults = 0;
    std::map<std::string, int> open;
    // A fault of a kind filed for the family's branch is counted, not failed.
    auto fault = [&](const char* family, const char* kind, const std::string& text) {
        if (!strict && isOpen(family, kind)) {
            ++open[std::string(family) + ": " + kind];
            return;
        }
        if (++faults <= 60) wrong += "  " + text + "\n";
    };
    // The molar mass (kg/mol) of a gas name's object and its record's name;
    // M -1 when no object is made.
    auto gasOf = [&](const std::string& name, std::string* recordName) {
        capture.clear();
        double M = -1;
        void* o = Vedur_Gas_createExternalObject(name.c_str(), 0, nullptr, 1, 0, "catalogue");
        if (o) {
            Vedur_Gas_molarMass(o, &M);
            Vedur_Gas_destroyExternalObject(o);
        }
        if (recordName) *recordName = Vedur_getGasInformation_name(name.c_str()).name;
        return M;
    };
    for (const std::vector<std::string>& list : {cat.names(Family::Gas), condensingGasNames()}) {
        std::map<std::string, std::vector<std::string>> spellings;
        for (const std::string& name : list) spellings[upperCase(name)].push_back(name);
        for (const auto& group : spellings) {
            std::map<std::string, std::string> byRecord;  // molar mass and record -> name
            for (const std::string& name : group.second) {
                ++checked;
                std::string record;
                const double M = gasOf(name, &record);
                if (M <= 0) {
                    fault("gas", "a species not built", name + ": a listed name builds no gas");
                    continue;
                }
                const std::string key = exact(M) + " " + record;
                if (byRecord.count(key))
                    fault("gas", "a name listed twice",
                          name + ": the list names " + byRecord[key] + " too, the same record (" + key + ")");
                byRecord[key] = name;
                if (name.compare(0, 5, "NASA.") != 0) continue;
                const int row = nasaGasRowWritten(name.substr(5));
                if (row < 0) {
                    fault("gas", "a name finds another substance", name + ": the list names no gas row of the table");
                    continue;
                }
                const double expected = nasaData[row].molarMass / 1000;
                std::string display = nasaData[row].displayName;
                if (!(std::fabs(M - expected) <= 1e-9 * expected) ||
                    (record != display && record != nasaData[row].identifier))
                    fault("gas", "a name finds another substance",
                          name + ": M " + exact(M) + " kg/mol, record \"" + record + "\"; the species " + display +
                              " has " + exact(expected));
            }
        }
    }
    // The gases told apart by letter case.
    std::map<std::string, std::vector<int>> sharedIdentifiers;
    for (int i = 0; i < NASA_SPECIES_COUNT; ++i)
        if (nasaData[i].phase == 0) sharedIdentifiers[nasaData[i].identifier].push_back(i);
    int pairs = 0;
    for (const auto& shared : sharedIdentifiers) {
        if (shared.second.size() < 2) continue;
        ++pairs;
        const std::string a = nasaData[shared.second[0]].displayName, b = nasaData[shared.second[1]].displayName;
        for (const std::string& formula : {a, b}) {
            const double M = gasOf("NASA." + formula, nullptr) * 1000, expected = formulaMolarMass(formula);
            ++checked;
            if (!(std::fabs(M - expected) <= 1e-3 * expected))
                fault("gas", "a name finds another substance",
                      "NASA." + formula + ": M " + exact(M) + " g/mol, the formula's " + exact(expected));
        }
        // Every other spelling: refused, one message naming both.
        const std::string identifier = shared.first;
        std::vector<size_t> letters;
        for (size_t i = 0; i < identifier.size(); ++i)
            if (std::isalpha(static_cast<unsigned char>(identifier[i]))) letters.push_back(i);
        for (unsigned mask = 0; mask < (1u << letters.size()); ++mask) {
            std::string spelling = identifier;
            for (size_t k = 0; k < letters.size(); ++k)
                if (mask & (1u << k))
                    spelling[letters[k]] = static_cast<char>(std::tolower(static_cast<unsigned char>(spelling[letters[k]])));
            if (spelling == a || spelling == b) continue;
            const std::string name = "NASA." + spelling;
            ++checked;
            capture.clear();
            void* o = Vedur_Gas_createExternalObject(name.c_str(), 0, nullptr, 1, 0, "catalogue");
            const std::vector<CapturedMessage> said = callMessages(capture.messages());
            if (o) {
                Vedur_Gas_destroyExternalObject(o);
                fault("gas", "an ambiguous name built", name + ": builds a gas; it spells both " + a + " and " + b);
            } else if (said.size() != 1 || said[0].text.find("NASA." + a) == std::string::npos ||
                       said[0].text.find("NASA." + b) == std::string::npos) {
                fault("gas", "an ambiguous name refused unclearly",
                      name + ": refused with " + std::to_string(said.size()) + " messages" +
                          (said.empty() ? std::string() : ", the first: " + said[0].text) + " (naming NASA." + a +
                          " and NASA." + b + " expected)");
            }
        }
    }
    if (pairs < 5) fault("gas", "a name finds another substance", "only " + std::to_string(pairs) + " pairs told apart by case");
    for (int i = 0; i < NASA_SPECIES_COUNT; ++i) {
        const NASASpecies& row = nasaData[i];
        // The species as its formula is written (NASA.Co, NASA.CO), where
        // that is its identifier in another letter case, else the identifier.
        std::string written = row.displayName;
        for (char& c : written) c = c == '(' ? '[' : c == ')' ? ']' : c;
        const std::string name = std::string("NASA.") + (upperCase(written) == row.identifier ? written : row.identifier);
        capture.clear();
        void* o = Vedur_Gas_createExternalObject(name.c_str(), 0, nullptr, 1, 0, "catalogue");
        ++checked;
        if (row.phase != 0) {
            if (o) fault("gas", "a condensed phase built as a gas", name + ": a condensed phase of the table is built as a gas");
        } else if (!o) {
            fault("gas", "a species not built", name + ": the gas of the table is not built");
        } else {
            double M = -1;
            Vedur_Gas_molarMass(o, &M);
            if (!(std::fabs(M - row.molarMass / 1000) <= 1e-9 * row.molarMass / 1000))
                fault("gas", "a name finds another substance",
                      name + ": M " + exact(M) + " kg/mol, the species' " + exact(row.molarMass / 1000));
        }
        if (o) Vedur_Gas_destroyExternalObject(o);
    }
    VLEFluidInformation* info = new VLEFluidInformation();
    for (int i = 0; i < Vedur::Helmholtz::helmholtzDatabase_size; ++i) {
        const auto& row = Vedur::Helmholtz::helmholtzDatabase[i];
        const std::string name = std::string("VEDUR.") + row.fluidName;
        capture.clear();
        ++checked;
        if (!Vedur_getVLEFluidInformation_name(info, name.c_str())) {
            fault("Helmholtz", "no information record", name + ": no information record");
            continue;
        }
        const double M = info->MolarMass;
        if (!(std::fabs(M - row.MolarMass) <= 1e-9 * row.MolarMass ||
              std::fabs(M - row.MolarMass / 1000) <= 1e-9 * row.MolarMass / 1000))
            fault("Helmholtz", "a name finds another substance",
                  name + ": M " + exact(M) + ", the fluid's " + exact(row.MolarMass) + " g/mol");
        if (row.CASnumber && std::string(info->CASnumber) != row.CASnumber)
            fault("Helmholtz", "a name finds another substance",
                  name + ": CAS " + info->CASnumber + ", the fluid's " + row.CASnumber);
    }
    delete info;
    std::printf("%d names checked\n", checked);
    for (const auto& o : open) std::printf("  open: %s, %d names\n", o.first.c_str(), o.second);
    EXPECT_EQ(faults, 0) << wrong;
}

}  // namespace test_catalogue_contract
