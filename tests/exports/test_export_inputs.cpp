// Every exported function against impossible input, generated from the
// public header: for each medium kind a child process calls every export of
// its families once per argument and bad value of the argument's kind, and
// expects one message and the function's sentinel for each impossible value
// (and for a humid input that the saturation pressure of water makes
// impossible),
// no silent non-number for a possible one, a warning for a possible one beyond
// the medium's range (each call the first beyond its range end), never more
// than one message for a call, no message that carries an internal name of
// the library, and no crash for a null output;
// then it makes the valid calls, whose results must equal those of a child
// that made only the valid calls (the bad calls left no state behind).
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/InputCheck.h"
#include "framework/Globals.h"
#include "libzelmo.h"
#include "refprop/RefpropTestLibrary.h"
#include "support/ExportTable.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace test_export_inputs {

namespace {

using zelmo_test::ArgumentList;
using zelmo_test::Export;
using zelmo_test::kMaxArguments;
using zelmo_test::kVectorLength;

constexpr Export kExports[] = {
#include "ExportCalls.inc"
};

const std::vector<Export>& exportTable() {
    static const std::vector<Export> table(std::begin(kExports), std::end(kExports));
    return table;
}

const double kNaN = std::nan("");
const double kInf = HUGE_VAL;
const double kUntouched = 12345.678;

// ---------------------------------------------------------------- media

enum class Setup { None, DataFolder, Refprop };

struct Medium {
    const char* label;
    std::set<std::string> families;
    std::string name;
    int components;  // of the medium
    int nc;          // the caller's count of the valid calls
    std::vector<double> xi;
    std::map<std::string, double> state;  // p, T, h, s, d and the medium's other doubles
    Setup setup = Setup::None;
    bool xiRequired = true;  // a null composition is impossible (VLE and variable liquids)
    int condensingIndex = 0;
    // A humid gas (condensing index above 0): the temperature range of the
    // mixture as documented (the part common to its components), into which
    // the saturation pressure of the humid rule takes T.
    double humidLow = 0, humidHigh = 0;
};

// Setters of a documented object setting that later results use by design
// (the reference enthalpy of the Mollier ordinate stays with the object):
// their possible calls come after the valid calls.
const char* const kSettingFunctions[] = {"Vedur_MoistAir_setYReference_T"};

bool setsSetting(const char* name) {
    for (const char* f : kSettingFunctions)
        if (std::string(name) == f) return true;
    return false;
}

// Calls beyond a range that may stay without a warning, and why.
struct RangeException {
    const char* medium;    // label, or "" for every medium
    const char* function;  // part of the function's name
    const char* argument;  // or "" for every argument
    const char* reason;
};
const RangeException kRangeExceptions[] = {
    {"", "Vedur_VLEFluid_VLE", "h", "the phase-split blocks depend on the saturation input only"},
    {"", "Vedur_VLEFluid_VLE", "s", "the phase-split blocks depend on the saturation input only"},
    {"", "Vedur_VLEFluid_VLE", "d", "the phase-split blocks depend on the saturation input only"},
    {"", "Vedur_VLEFluid_der_VLE", "h", "the phase-split blocks depend on the saturation input only"},
    {"", "Vedur_VLEFluid_saturationProperties_pT", "", "needs two components: -1 on a pure medium, documented"},
    {"Helmholtz", "Vedur_VLEFluid_saturationPropertyBounds_p", "", "a mixture function: -1 on a pure medium"},
    {"RealTime", "Vedur_VLEFluid_saturationPropertyBounds_p", "", "a mixture function: -1 on a pure medium"},
    {"LinearTable", "Vedur_VLEFluid_saturationPropertyBounds_p", "", "a mixture function: -1 on a pure medium"},
    {"", "dewTemperature_phxi", "h", "the dew temperature depends on p and the composition only"},
    {"RealTime", "surfaceTension", "", "real-time media carry no surface tension: -1 for every state"},
    {"DataSets", "NASA_density", "T", "the ideal-gas law needs no data"},
    {"DataSets", "NASA_MoistAir_density", "T", "the ideal-gas law needs no data"},
    {"DataSets", "VDIWA_dynViscosity_gas", "T", "the gas transport is continued by design at every temperature"},
    {"DataSets", "VDIWA_thermalConductivity_gas", "T", "the gas transport is continued by design at every temperature"},
    {"", "Functions_liquid", "h", "dew and bubble members depend on the saturation input only"},
    {"", "Functions_vapour", "h", "dew and bubble members depend on the saturation input only"},
    {"", "Functions_liquid", "s", "dew and bubble members depend on the saturation input only"},
    {"", "Functions_vapour", "s", "dew and bubble members depend on the saturation input only"},
    {"", "Functions_liquid", "d", "dew and bubble members depend on the saturation input only"},
    {"", "Functions_vapour", "d", "dew and bubble members depend on the saturation input only"},
    {"ThomeOil", "Vedur_VLEFluid_saturationPropertyBounds_p", "", "not a table mixture: -1"},
    {"CavestriOil", "Vedur_VLEFluid_saturationPropertyBounds_p", "", "not a table mixture: -1"},
    {"Cubic", "", "p", "no source bounds the pressure of a cubic equation or of its ideal-gas data"},
    {"Cubic", "specificIsochoricHeatCapacity", "", "-1 for every state of this medium"},
    {"Cubic", "densityDerivativeWRTmassFraction", "", "-1 for every state of this medium"},
    {"Cubic", "prandtlNumber", "", "-1 for every state of this medium"},
    {"Cubic", "thermalConductivity", "", "-1 for every state of this medium"},
    {"Cubic", "dynamicViscosity", "", "-1 for every state of this medium"},
    {"Cubic", "surfaceTension", "", "-1 for every state of this medium"},
    {"Adsorption", "", "h", "no one-phase model: -1 for every (p, h) state, whatever h"},
    {"Refprop", "Vedur_VLEFluid_saturationPropertyBounds_p", "", "not a table mixture: -1"},
    {"Refprop", "Vedur_VLEFluid_properties_T", "", "the stand-in answers any (T, h) and (T, s) within its limits"},
};
const RangeException* rangeException(const Medium& m, const std::string& function, const std::string& argument) {
    for (const RangeException& x : kRangeExceptions)
        if ((!*x.medium || m.label == std::string(x.medium)) && function.find(x.function) != std::string::npos &&
            (!*x.argument || argument == x.argument))
            return &x;
    return nullptr;
}

// Whether a possible value of an argument lies beyond every range of the
// medium, so that the call must warn: temperatures of 1e300 K and
// 4.9e-324 K, enthalpies and entropies of +-1e300, pressures and densities
// of 1e300 for media with a pressure range (the gases and data sets are
// ideal, liquids take no pressure dependence), and the smallest pressure for
// media tabulated from a lowest pressure on.
bool beyondRange(const Medium& m, const std::string& argument, double v) {
    const std::string label = m.label;
    const bool gasOrLiquid =
        m.families.count("gas_name") || m.families.count("liquid_name") || m.families.count("data");
    const bool tabulated = label == "RealTime" || label == "RealTimeRecords" || label == "LinearTable";
    const bool huge = std::fabs(v) == 1e300, tiny = v == 4.9e-324;
    if (argument == "T") return (v == 1e300 || tiny);
    if (argument == "h" || argument == "s") return huge;
    if (argument == "p") return (v == 1e300 && !gasOrLiquid) || (tiny && tabulated);
    if (argument == "d") return v == 1e300 && !gasOrLiquid;
    return false;
}

const std::set<std::string> kVle{"vle_name", "vle_object", "vle_create"};
const std::set<std::string> kGas{"gas_name", "gas_object", "gas_create"};
const std::set<std::string> kMoist{"gas_name", "gas_object", "gas_create", "moistair_name", "moistair_object"};
const std::set<std::string> kLiquid{"liquid_name", "liquid_object", "liquid_create"};

std::map<std::string, double> vleState(double p, double T, double h, double s, double d) {
    return {{"p", p}, {"T", T}, {"h", h}, {"s", s}, {"d", d}};
}

const std::vector<Medium>& media() {
    static const std::vector<Medium> list = [] {
        const auto r134a = vleState(1e6, 320, 4.2e5, 1720, 45);
        std::vector<Medium> m = {
            {"Helmholtz", kVle, "R134A", 1, 1, {}, r134a},
            {"WaterAmmonia", kVle, "VEDUR.WATER|VEDUR.AMMONIA", 2, 2, {0.4}, vleState(1e6, 400, 5e5, 2000, 5),
             Setup::DataFolder},
            {"ThomeOil", kVle, "VEDUR.OIL_THOME|VEDUR.R134A", 2, 2, {0.05}, r134a},
            {"CavestriOil", kVle, "VEDUR.OIL_CAVESTRI|VEDUR.R1234YF", 2, 2, {0.05}, r134a},
            {"Adsorption", kVle, "VEDUR.WATER|VEDUR.SILIKAGELGRACE125", 2, 2, {0.1}, vleState(3000, 330, 2e5, 800, 1)},
            {"Cubic", kVle, "VOVODEZO.NITROGEN|VOVODEZO.CARBON_DIOXIDE", 2, 2, {0.7},
             vleState(2e6, 300, 1e4, 100, 30)},
            {"Refprop", kVle, "REFPROP.R134A", 1, 1, {}, r134a, Setup::Refprop},
            {"RealTime", kVle, "RUVEZOV.R134A", 1, 1, {}, r134a},
            {"LinearTable", kVle,
             "INTERPOLATION.CREATELINEAR(MEDIUMNAME=VEDUR.R134A,P=[2e5:5e6:8],H=[1e5:5e5:20],NSTEPSAT=10)", 1, 1, {},
             r134a},
            {"NasaGas", kGas, "NASA.N2", 1, 1, {}, vleState(1e5, 300, 3e5, 6800, 1.1), Setup::None, false},
            {"GasMixture", kGas, "NASA.N2|NASA.O2|NASA.AR", 3, 3, {0.75, 0.23}, vleState(1e5, 300, 3e5, 6800, 1.1),
             Setup::None, false},
            {"HeatAtlasGas", kGas, "VDIWA.METHANE", 1, 1, {}, vleState(1e5, 300, 6e5, 11000, 0.65), Setup::None,
             false},
            {"Vdi4670Gas", kGas, "VDI4670.NITROGEN", 1, 1, {}, vleState(1e5, 300, 3e5, 6800, 1.1), Setup::None, false},
            {"ExhaustGas", kGas, "VOVODEZO.EXHAUSTGAS(LAMBDA=1.5)", 4, 4, {0.05, 0.7, 0.08},
             vleState(1e5, 600, 6e5, 7500, 0.6), Setup::None, false},
            {"MoistAir", kMoist, "VEDUR.SIMPLEWATER|VEDUR.DRYAIR", 2, 2, {0.01}, vleState(1e5, 300, 5e4, 200, 1.15),
             Setup::None, false, 1, 213.13, 473.15},
            {"PureLiquid", kLiquid, "ADDINOLXW15", 1, 1, {}, vleState(1e5, 320, 5e4, 150, 850)},
            {"LiquidMixture", kLiquid, "THERMINOL66|ADDINOLXW15", 2, 2, {0.4}, vleState(1e5, 320, 5e4, 150, 850)},
            {"Concentration", kLiquid, "PROPYLENGLYKOL", 2, 2, {0.45}, vleState(1e5, 300, 5e4, 150, 1000)},
            {"Nanofluid", kLiquid, "VEDUR.NANO(TYPE=AL2O3,D=3970,CP=765,LAMBDA=40,C=5)|VEDUR.WATER", 2, 1, {},
             vleState(1e5, 300, 1e5, 350, 1000), Setup::None, false},
            {"DataSets", {"data", "numerics"}, "", 1, 1, {}, vleState(1e5, 300, 3e5, 6800, 1.1)},
            {"RealTimeRecords", {"realtime"}, "RARAZIRIR_CO2", 1, 1, {}, vleState(5e6, 300, 4e5, 1700, 200)},
            {"HeatExchanger", {"ntu"}, "", 1, 1, {}, vleState(1e6, 320, 4.2e5, 1720, 45)},
        };
        return m;
    }();
    return list;
}

// ---------------------------------------------------------------- valid values

int nasaRow(const char* identifier) { return NASA_mediumID(identifier); }

// The valid double of an argument of a function on a medium.
double validDouble(const std::string& function, const std::string& argument, const Medium& m) {
    auto state = [&](const char* key) { return m.state.at(key); };
    const double T = state("T"), p = state("p");
    static const std::map<std::string, double> fixed = {
        {"q", 0.5},       {"phi", 30},      {"humRatio", 0.005}, {"Y", 3e4},        {"xiVapor", 0.01},
        {"kA", 500},      {"kAFraction", 0.5}, {"pGas", 1e5},    {"hGas", 3e5},     {"mGas", 1},
        {"pVLE", 1e6},    {"hVLE", 2.5e5},  {"mVLE", 0.05},      {"Z", 0.95},       {"p_sat", 2300},
        {"p_w", 1000},    {"eta", 1e-5},    {"cp", 1000},        {"lambda", 0.03},  {"xi", 0.01},
        {"xis", 0.02},    {"rate", 1},      {"dTdt", 1},         {"dpdt", 100},
    };
    auto it = fixed.find(argument);
    if (it != fixed.end()) return it->second;
    if (argument == "p" || argument == "T" || argument == "h" || argument == "s" || argument == "d")
        return state(argument.c_str());
    if (argument == "v") return 1 / state("d");
    if (argument == "rho") return state("d");
    if (argument == "TwetBulb") return T - 5;
    if (argument == "hA") return state("h");
    if (argument == "hB") return state("h") * 1.05;
    if (argument == "pA") return 0.5 * p;
    if (argument == "pB") return 1.5 * p;
    if (argument == "TA") return T - 20;
    if (argument == "TB") return T + 5;
    if (argument == "target") return function.find("hpxi") != std::string::npos ? state("h") : state("s");
    if (argument == "theta") return T / 273.16;
    if (argument == "theta25") return std::pow(T / 273.16, 0.25);
    if (argument == "thetaMinus25") return std::pow(T / 273.16, -0.25);
    if (argument.size() == 2 && argument[0] == 'x' && argument[1] >= '1' && argument[1] <= '8') return 0.125;
    if (argument.compare(0, 4, "der_") == 0) return 1;
    return 1;
}

int validRow(const std::string& function) {
    if (function.find("NASA") != std::string::npos) return nasaRow("N2");
    if (function.find("VDIWA") != std::string::npos) return 5;
    if (function.find("XTR") != std::string::npos) return 7;
    return 1;  // VDI 4670: NITROGEN
}

// ---------------------------------------------------------------- a call and its outcome

struct Outcome {
    double result = 0;
    bool nullPointer = false;
    std::vector<double> outputs;  // every scalar output, in argument order
    std::vector<int> intOutputs;
    int messages = 0;
    int refusals = 0;   // messages refusing an input
    std::string texts;  // the first two messages, for failure reports
    std::string internalName;  // an internal name that a message carries, or empty
};

struct CallSite {
    CallSite(const Export& ex, const Medium& me) : e(ex), m(me) {}
    const Export& e;
    const Medium& m;
    Arguments a{};
    std::vector<std::vector<double>> vectors;  // owned storage of the vector arguments
    std::vector<std::vector<double>> outputs;
    std::vector<int> ints;
    std::vector<std::string> texts;
};

bool isOutput(Kind k) { return k == Kind::OUT || k == Kind::START; }

// Fragments of the library's own names (classes, internal functions and
// root finders, doubled prefixes), which no message may carry: a message
// names the exported function called.
std::string internalNameIn(const std::string& text) {
    static const char* const names[] = {"::", "CBrent", "CBroyden", "ZBRENT", "Root must be bracketed",
                                        "computeState", "setVLE_", "LM_", "VEDUR.VEDUR.",
                                        "VDIWA2006.VDIWA2006.", "VedurXTR", "Vedur-Error(, ", "(nc must be 1 or 1)",
                                        "NTU_HX_", "Dq_Dp", "Input choice"};
    for (const char* name : names)
        if (text.find(name) != std::string::npos) return name;
    return std::string();
}

// Objects of the child, by family.
struct Objects {
    void* vle = nullptr;
    void* vleSecond = nullptr;
    void* gas = nullptr;
    void* liquid = nullptr;
    RTRefrigerant* record = nullptr;
    void* ntu = nullptr;
};

void* objectFor(const Export& e, const Objects& objects, int argument) {
    const std::string family = e.family;
    if (family.compare(0, 3, "vle") == 0) return argument > 0 && e.kinds[argument - 1] == Kind::OBJECT ? objects.vleSecond
                                                                                                   : objects.vle;
    if (family.compare(0, 3, "gas") == 0 || family.compare(0, 8, "moistair") == 0) return objects.gas;
    if (family.compare(0, 6, "liquid") == 0) return objects.liquid;
    if (family == "ntu") return objects.ntu;
    return nullptr;
}

int fractionCount(const Export& e, const Medium& m, Kind k) {
    switch (k) {
    case Kind::XI: return m.nc > 1 ? m.nc - 1 : 0;
    case Kind::XI_DRY: return m.components - 2;
    case Kind::XI_GAS: return 0;
    case Kind::XI_VLE: return 0;
    case Kind::HUMRATIO_DRY: return 1;
    default: (void)e; return 0;
    }
}

alignas(16) char informationBuffer[1 << 17];

// Fills the valid arguments of an export on a medium.
void fillValid(CallSite& c, const Objects& objects) {
    const Export& e = c.e;
    const Medium& m = c.m;
    const size_t n = e.kinds.size();
    c.vectors.assign(n, std::vector<double>());
    c.outputs.assign(n, std::vector<double>());
    c.ints.assign(n, -7);
    c.texts.assign(n, std::string());
    for (size_t k = 0; k < n; ++k) {
        const std::string argument = e.names[k];
        switch (e.kinds[k]) {
        case Kind::POSITIVE: case Kind::FINITE: case Kind::UNIT: case Kind::PERCENT: case Kind::NONNEGATIVE:
        case Kind::IGNORED:
            c.a.d[k] = validDouble(e.name, argument, m);
            break;
        case Kind::NC: c.a.i[k] = m.nc; break;
        case Kind::INDEX: c.a.i[k] = 0; break;
        case Kind::CONDENSING: c.a.i[k] = m.condensingIndex; break;
        case Kind::FLAGS: c.a.i[k] = 7; break;
        case Kind::ROW: c.a.i[k] = validRow(e.name); break;
        case Kind::TRANSPORT_ROW: c.a.i[k] = 1; break;
        case Kind::INTERVAL: c.a.i[k] = 0; break;
        case Kind::XI: case Kind::XI_GAS: case Kind::XI_VLE: case Kind::XI_DRY: case Kind::IGNORED_VECTOR: {
            std::vector<double> v(kVectorLength, 0.0);
            if (e.kinds[k] == Kind::XI) std::copy(m.xi.begin(), m.xi.end(), v.begin());
            if (e.kinds[k] == Kind::XI_DRY && m.components > 2) v[0] = 0.8;
            c.vectors[k] = v;
            c.a.v[k] = c.vectors[k].data();
            break;
        }
        case Kind::HUMRATIO_DRY: {
            std::vector<double> v(kVectorLength, 0.0);
            v[0] = 0.005;
            if (m.components > 2) v[1] = 0.8;
            c.vectors[k] = v;
            c.a.v[k] = c.vectors[k].data();
            break;
        }
        case Kind::OUT: case Kind::OUT_VECTOR: case Kind::START:
            c.outputs[k].assign(kVectorLength, kUntouched);
            if (e.kinds[k] == Kind::START) c.outputs[k][0] = 0;  // the default start
            c.a.o[k] = c.outputs[k].data();
            break;
        case Kind::OUT_INT: c.a.oi[k] = &c.ints[k]; break;
        case Kind::OBJECT: c.a.p[k] = objectFor(e, objects, static_cast<int>(k)); break;
        case Kind::RECORD: c.a.p[k] = objects.record; break;
        case Kind::INFO: c.a.p[k] = informationBuffer; break;
        case Kind::NAME: c.texts[k] = m.name; c.a.t[k] = c.texts[k].c_str(); break;
        case Kind::ANY_TEXT: c.a.t[k] = "export test"; break;
        case Kind::LOOKUP_TEXT: c.a.t[k] = std::string(e.name).find("vdi4670") == 0 ? "NITROGEN" : "N2"; break;
        case Kind::CALLBACK: c.a.f[k] = nullptr; break;
        }
    }
}

Outcome run(CallSite& c, zelmo_test::MessageCapture& capture) {
    for (size_t k = 0; k < c.e.kinds.size(); ++k) {
        if (c.e.kinds[k] == Kind::OUT || c.e.kinds[k] == Kind::OUT_VECTOR)
            if (c.a.o[k]) std::fill(c.outputs[k].begin(), c.outputs[k].end(), kUntouched);
        if (c.e.kinds[k] == Kind::OUT_INT) c.ints[k] = -7;
    }
    capture.clear();
    c.a.result = kUntouched;
    c.a.pointerResult = nullptr;
    c.e.call(c.a);
    Outcome o;
    const std::vector<std::string> texts = capture.texts();
    o.messages = static_cast<int>(texts.size());
    for (const std::string& t : texts)
        if (o.internalName.empty()) o.internalName = internalNameIn(t);
    for (const std::string& t : texts)
        if (t.find("No result is computed") != std::string::npos) ++o.refusals;
    for (size_t i = 0; i < texts.size() && i < 2; ++i) {
        std::string text = texts[i].substr(0, 160);
        std::replace(text.begin(), text.end(), '\n', ' ');
        o.texts += " | " + text;
    }
    o.result = c.a.result;
    o.nullPointer = c.a.pointerResult == nullptr;
    for (size_t k = 0; k < c.e.kinds.size(); ++k) {
        if (isOutput(c.e.kinds[k]) && c.a.o[k]) o.outputs.push_back(c.a.o[k][0]);
        if (c.e.kinds[k] == Kind::OUT_INT) o.intOutputs.push_back(c.ints[k]);
    }
    return o;
}

// ---------------------------------------------------------------- bad values

struct Bad {
    std::string text;
    std::function<void(CallSite&, size_t)> apply;
    bool impossible;
};

bool isDoubleInput(Kind k) {
    return k == Kind::POSITIVE || k == Kind::FINITE || k == Kind::UNIT || k == Kind::PERCENT ||
           k == Kind::NONNEGATIVE;
}

// The index of the double input of that name, or -1 (outputs of the same
// name do not count).
int doubleInputAt(const Export& e, const char* name) {
    for (size_t k = 0; k < e.names.size(); ++k)
        if (isDoubleInput(e.kinds[k]) && std::string(e.names[k]) == name) return static_cast<int>(k);
    return -1;
}
bool hasArgument(const Export& e, const char* name) { return doubleInputAt(e, name) >= 0; }

// Values of argument k of a call with a humid input on a humid gas on both
// sides of the humid rule, from the valid state (1 bar, 300 K, 30 %, a wet
// bulb of 295 K; water's saturation pressure is 3.5 kPa at 300 K, 2.6 kPa at
// 295 K, 437 kPa at 420 K and 156 kPa at 385 K).
std::vector<double> humidValues(const CallSite& c, size_t k) {
    if (c.m.condensingIndex <= 0) return {};
    const Export& e = c.e;
    const bool relative = hasArgument(e, "phi") && hasArgument(e, "T"), wetBulb = hasArgument(e, "TwetBulb"),
               vapour = hasArgument(e, "xiVapor");
    if (!relative && !wetBulb && !vapour) return {};
    const std::string name = e.names[k];
    if (name == "p") return {500, 5000};
    if (name == "T" && relative) return {330, 420};
    if (name == "TwetBulb") return {330, 385};
    if (name == "xiVapor") return {0.5, 1};
    return {};
}

std::vector<Bad> badValues(const CallSite& c, size_t k) {
    const Kind kind = c.e.kinds[k];
    std::vector<Bad> list;
    auto dbl = [&](double v, bool impossible) {
        char text[64];
        snprintf(text, sizeof text, "%.17g", v);
        list.push_back({text, [v](CallSite& s, size_t i) { s.a.d[i] = v; }, impossible});
    };
    auto integer = [&](int v) {
        list.push_back({std::to_string(v), [v](CallSite& s, size_t i) { s.a.i[i] = v; }, true});
    };
    const double values[] = {kNaN, kInf, -kInf, 0, -1, 1e300, -1e300, 4.9e-324};
    // On a humid gas, a call with a humid input also gets values on both
    // sides of the humid rule (which decides whether they are possible).
    if (kind == Kind::POSITIVE || kind == Kind::UNIT) {
        for (double v : humidValues(c, k)) dbl(v, false);
    }
    switch (kind) {
    case Kind::POSITIVE:
        for (double v : values) dbl(v, !(v > 0 && v < kInf));
        break;
    case Kind::FINITE:
        for (double v : values) dbl(v, !std::isfinite(v));
        break;
    case Kind::UNIT:
        for (double v : values) dbl(v, !(v >= 0 && v <= 1));
        break;
    case Kind::PERCENT:
        for (double v : values) dbl(v, !(v >= 0 && v <= 100));
        break;
    case Kind::NONNEGATIVE:
        for (double v : values) dbl(v, !(v >= 0 && v < kInf));
        break;
    case Kind::NC:
        for (int v : {0, -1, c.m.components + 1, INT_MAX}) integer(v);
        break;
    case Kind::INDEX:
        for (int v : {-1, c.m.components, INT_MAX}) integer(v);
        break;
    case Kind::ROW: case Kind::TRANSPORT_ROW: case Kind::INTERVAL:
        for (int v : {-1, 100000}) integer(v);
        break;
    case Kind::XI: case Kind::XI_DRY: case Kind::HUMRATIO_DRY: {
        const int count = fractionCount(c.e, c.m, kind);
        if (count <= 0) break;
        auto vector = [&](const char* text, std::vector<double> head) {
            list.push_back({text,
                            [head](CallSite& s, size_t i) {
                                std::copy(head.begin(), head.end(), s.vectors[i].begin());
                            },
                            true});
        };
        vector("{NaN}", {kNaN});
        vector("{-0.5}", {-0.5});
        if (kind != Kind::HUMRATIO_DRY) {  // whose first entry is a humidity ratio
            vector("{1.5}", {1.5});
            if (count >= 2) vector("{0.75, 0.75}", {0.75, 0.75});
        }
        // A missing composition, where the call needs one (creation takes
        // its fractions from each later call; the molar mass of a liquid
        // object reads none).
        const std::string family = c.e.family;
        const bool needed = family.find("_create") == std::string::npos &&
                            std::string(c.e.name) != "Vedur_Liquid_molarMass_xi";
        if (kind == Kind::XI && c.m.xiRequired && needed)
            list.push_back({"NULL", [](CallSite& s, size_t i) { s.a.v[i] = nullptr; }, true});
        break;
    }
    case Kind::NAME:
        for (const char* name : {"", "NOSUCHLIBRARY.NOSUCHMEDIUM", "((", "A|"}) {
            std::string text = name;
            list.push_back({"\"" + text + "\"",
                            [text](CallSite& s, size_t i) {
                                s.texts[i] = text;
                                s.a.t[i] = s.texts[i].c_str();
                            },
                            true});
        }
        list.push_back({"NULL", [](CallSite& s, size_t i) { s.a.t[i] = nullptr; }, true});
        break;
    case Kind::OBJECT: case Kind::RECORD:
        list.push_back({"NULL", [](CallSite& s, size_t i) { s.a.p[i] = nullptr; }, true});
        break;
    default:
        break;
    }
    return list;
}

// ---------------------------------------------------------------- sentinels

struct Sentinel {
    bool checked = false;
    double result = -1;
    std::vector<double> outputs;  // expected in each scalar output
};

// The null-object call of an object family gives the sentinel; name-based
// and data functions have their family's.
Sentinel sentinelOf(CallSite& c, zelmo_test::MessageCapture& capture) {
    Sentinel s;
    const std::string family = c.e.family;
    const size_t outputs = std::count_if(c.e.kinds.begin(), c.e.kinds.end(), isOutput);
    if (family == "vle_name" || family == "gas_name" || family == "moistair_name" || family == "liquid_name") {
        s.checked = true;
        s.result = -1;
    } else if (family == "data") {
        s.checked = true;
        s.result = c.e.returns == Return::INT ? -1 : -1e300;
        s.outputs.assign(outputs, -1e300);
    } else if (family == "realtime") {
        s.checked = true;
        s.result = -1;
        s.outputs.assign(outputs, -1);
    } else if (family == "ntu") {
        s.checked = true;
        s.result = -1e300;
        s.outputs.assign(outputs, -1);
    } else if (family == "vle_create" || family == "gas_create" || family == "liquid_create") {
        s.checked = true;  // no object (null) or not valid (0)
        s.result = 0;
    } else if (family == "numerics") {
        s.checked = true;
        s.result = -1;
    } else {
        // Object families: the null object's answer (an untouched output
        // gets -1 for refused input).
        const auto objectAt = std::find(c.e.kinds.begin(), c.e.kinds.end(), Kind::OBJECT);
        if (objectAt == c.e.kinds.end()) return s;
        const size_t k = static_cast<size_t>(objectAt - c.e.kinds.begin());
        void* saved = c.a.p[k];
        c.a.p[k] = nullptr;
        const Outcome o = run(c, capture);
        c.a.p[k] = saved;
        s.checked = c.e.returns == Return::DOUBLE || c.e.returns == Return::VOID || c.e.returns == Return::INT;
        s.result = o.result;
        for (double v : o.outputs) s.outputs.push_back(v == kUntouched ? -1 : v);
    }
    return s;
}

bool sameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// What the result of a function may be, read from its name independently of
// the library: temperatures, pressures and densities are above 0 (a partial
// pressure may be 0), mass and
// mole fractions and the vapour quality within [0, 1]; the markers -1,
// -1e30 and -1e300 of a value not given are not results.
enum class ResultKind { Any, Positive, NotNegative, Fraction };
ResultKind resultKindOf(const Export& e) {
    const std::string family = e.family;
    if (e.returns != Return::DOUBLE || family == "data" || family == "realtime" || family == "ntu" ||
        family == "numerics" || family.find("create") != std::string::npos)
        return ResultKind::Any;
    std::string word = e.name;
    const size_t first = word.find('_');
    const size_t second = first == std::string::npos ? first : word.find('_', first + 1);
    if (second == std::string::npos) return ResultKind::Any;
    word = word.substr(second + 1);
    const size_t last = word.rfind('_');
    if (last != std::string::npos) word = word.substr(0, last);
    auto endsWith = [&](const char* end) {
        const std::string tail = end;
        return word.size() >= tail.size() && word.compare(word.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (word.find("der_") != std::string::npos || word.find("Derivative") != std::string::npos)
        return ResultKind::Any;
    if (endsWith("partialPressure")) return ResultKind::NotNegative;  // 0 in dry air
    if (word == "temperature" || word == "pressure" || word == "density" || endsWith("Temperature") ||
        endsWith("Pressure") || endsWith("Density"))
        return ResultKind::Positive;
    if (endsWith("MassFraction") || endsWith("moleFraction") || endsWith("MoleFraction")) return ResultKind::Fraction;
    return ResultKind::Any;
}
// A result of a possible call that its quantity cannot have.
bool impossibleResult(const Export& e, double result) {
    if (!std::isfinite(result) || result == -1 || result == -1e30 || result == -1e300) return false;
    switch (resultKindOf(e)) {
    case ResultKind::Positive: return !(result > 0);
    case ResultKind::NotNegative: return !(result >= 0);
    case ResultKind::Fraction: return !(result >= 0 && result <= 1);
    case ResultKind::Any: return false;
    }
    return false;
}

// ---------------------------------------------------------------- the humid rule

// Saturation pressure of water, Pa: over liquid water from the triple point
// on, IAPWS 1992 (W. Wagner, A. Pruss, J. Phys. Chem. Ref. Data 22 (1993)
// 783); over ice below it, IAPWS 2011 (W. Wagner, T. Riethmann, R. Feistel,
// A. H. Harvey, J. Phys. Chem. Ref. Data 40 (2011) 043103). Above the
// critical temperature the critical pressure, a lower bound of any
// continuation.
double waterSaturationPressure(double T) {
    const double Tt = 273.16, pt = 611.657, Tc = 647.096, pc = 22.064e6;
    if (T < Tt) {
        const double theta = T / Tt;
        const double sum = -21.2144006 * std::pow(theta, 0.00333333333) + 27.3203819 * std::pow(theta, 1.20666667) -
                           6.10598130 * std::pow(theta, 1.70333333);
        return pt * std::exp(sum / theta);
    }
    if (T >= Tc) return pc;
    const double tau = 1 - T / Tc;
    const double a[] = {-7.85951783, 1.84408259, -11.7866497, 22.6807411, -15.9618719, 1.80122502};
    const double sum = a[0] * tau + a[1] * std::pow(tau, 1.5) + a[2] * std::pow(tau, 3) + a[3] * std::pow(tau, 3.5) +
                       a[4] * std::pow(tau, 4) + a[5] * std::pow(tau, 7.5);
    return pc * std::exp(Tc / T * sum);
}

// Whether the humid input of a call on a humid gas can be a state, decided
// from its arguments alone: water at a relative humidity phi puts the vapour
// at the partial pressure phi p_s(T) / 100, which must stay below p; air
// whose wet bulb is TwetBulb has water evaporating at p_s(TwetBulb), which
// must stay below p; a vapour mass fraction of 1 leaves no gas beside the
// vapour. p_s is taken at T within the medium's temperature range (a state
// beyond it is taken at the range end). A partial pressure within 5 % of p
// is left undecided (the medium's saturation pressure is its own fit).
enum class Humid { NotHumid, Possible, Impossible, Undecided };
Humid humidVerdict(const CallSite& c) {
    if (c.m.condensingIndex <= 0) return Humid::NotHumid;
    const Export& e = c.e;
    const int p = doubleInputAt(e, "p"), T = doubleInputAt(e, "T"), phi = doubleInputAt(e, "phi"),
              wetBulb = doubleInputAt(e, "TwetBulb"), vapour = doubleInputAt(e, "xiVapor");
    if (vapour >= 0) return c.a.d[vapour] == 1 ? Humid::Impossible : Humid::Possible;
    if (p < 0) return Humid::NotHumid;
    double temperature, share;
    if (phi >= 0 && T >= 0) {
        temperature = c.a.d[T];
        share = c.a.d[phi] / 100;
    } else if (wetBulb >= 0) {
        temperature = c.a.d[wetBulb];
        share = 1;
    } else {
        return Humid::NotHumid;
    }
    const double pressure = c.a.d[p];
    temperature = std::min(c.m.humidHigh, std::max(c.m.humidLow, temperature));
    const double partial = share * waterSaturationPressure(temperature);
    if (partial >= 1.05 * pressure) return Humid::Impossible;
    if (partial <= 0.95 * pressure) return Humid::Possible;
    return Humid::Undecided;
}

// ---------------------------------------------------------------- the child

struct Report {
    int calls = 0, refused = 0, silentImpossible = 0, wrongSentinel = 0, extraMessages = 0, impossibleResults = 0,
        possibleSeveral = 0;
    int possibleCalls = 0, silentNonNumbers = 0, possibleWithoutMessage = 0, silentBeyondRange = 0,
        silentBeyondRangeNotExcepted = 0,
        nullOutputs = 0;
    // Calls of a possible kind that the humid rule makes impossible, and
    // those it leaves undecided (counted as possible).
    int humidImpossible = 0, humidUndecided = 0;
    std::map<std::string, int> silentBeyondRangeByCause;  // by the exception's reason
    std::vector<std::string> failures;
    std::vector<double> digest;
    std::vector<std::string> digestNames;
};

bool inFamilies(const Export& e, const Medium& m) { return m.families.count(e.family) > 0; }

void prepare(const Medium& m, zelmo_test::TempDir& dir) {
    Gb_initialize();
    if (m.setup == Setup::DataFolder) Gb_setDataPathCandidates({std::string(ZELMO_SOURCE_DIR) + "/data"});
    if (m.setup == Setup::Refprop) {
        Gb_setDataPathCandidates({dir.path()});
        zelmo_test::installStandIn(dir, "full");
        dir.writeFile("Refprop/R134A.FLD", "");
    }
}

Objects makeObjects(const Medium& m) {
    Objects o;
    const double* xi = m.xi.empty() ? nullptr : m.xi.data();
    if (m.families.count("vle_object")) {
        o.vle = Vedur_VLEFluid_createExternalObject(m.name.c_str(), 7, xi, m.nc, "export test");
        o.vleSecond = Vedur_VLEFluid_createExternalObject(m.name.c_str(), 7, xi, m.nc, "export test");
    }
    if (m.families.count("gas_object"))
        o.gas = Vedur_Gas_createExternalObject(m.name.c_str(), 7, xi, m.nc, m.condensingIndex, "export test");
    if (m.families.count("liquid_object"))
        o.liquid = Vedur_Liquid_createExternalObject(m.name.c_str(), 7, xi, m.nc, "export test");
    if (m.families.count("realtime")) o.record = createRTRefrigerant(m.name.c_str());
    if (m.families.count("ntu"))
        o.ntu = Vedur_NTU_createExternalObject("NASA.N2", 0, nullptr, 1, 0, "R134A", 0, nullptr, 1, 0, "export test");
    return o;
}

// The impossible values (which must leave no state behind) or the possible
// ones beyond a range and the null outputs (which compute, and so may).
enum class Phase { Impossible, Possible };
// Which functions: all, all but the setters of kSettingFunctions, only those.
enum class Setters { Both, Skip, Only };

void badCalls(const Medium& m, const Objects& objects, zelmo_test::MessageCapture& capture, Report& r, Phase phase,
              Setters setters = Setters::Both) {
    for (const Export& e : exportTable()) {
        if (!inFamilies(e, m) || !e.call) continue;
        if (setters != Setters::Both && setsSetting(e.name) != (setters == Setters::Only)) continue;
        CallSite c{e, m};
        fillValid(c, objects);
        const Sentinel sentinel = sentinelOf(c, capture);
        for (size_t k = 0; k < e.kinds.size(); ++k) {
            for (const Bad& bad : badValues(c, k)) {
                CallSite b{e, m};
                fillValid(b, objects);
                bad.apply(b, k);
                // A value of a possible kind may still make the humid input impossible.
                const Humid humid = bad.impossible ? Humid::NotHumid : humidVerdict(b);
                const bool impossible = bad.impossible || humid == Humid::Impossible;
                if (impossible != (phase == Phase::Impossible)) continue;
                // Each possible call is the first beyond its range end.
                if (!impossible) Vedur::forgetRangeWarnings();
                const Outcome o = run(b, capture);
                ++r.calls;
                if (!o.internalName.empty())
                    r.failures.push_back("internal name \"" + o.internalName + "\": " + e.name + o.texts);
                if (humid == Humid::Impossible) ++r.humidImpossible;
                if (humid == Humid::Undecided) ++r.humidUndecided;
                const std::string where = std::string(e.name) + "(" + e.names[k] + " = " + bad.text + ")";
                const bool nullObject = (e.kinds[k] == Kind::OBJECT || e.kinds[k] == Kind::RECORD);
                const bool nullName = e.kinds[k] == Kind::NAME && bad.text == "NULL" && std::string(e.family) == "vle_name";
                if (!impossible) {
                    ++r.possibleCalls;
                    if (o.messages > 1) {
                        // One message per call, also beyond the range; the
                        // real-time enthalpy searches note their result
                        // after the call's range warning, in a source whose
                        // content the compiled-in data sets are fingerprinted
                        // with (it changes with their next regeneration).
                        ++r.possibleSeveral;
                        if (std::string(e.name).rfind("RT_specificEnthalpy_p", 0) != 0)
                            r.failures.push_back(std::to_string(o.messages) + " messages: " + where + o.texts);
                    }
                    if (impossibleResult(e, o.result)) {
                        ++r.impossibleResults;
                        r.failures.push_back("impossible result " + std::to_string(o.result) + ": " + where);
                    }
                    const bool numberResult = e.returns != Return::DOUBLE || std::isfinite(o.result);
                    bool numberOutputs = true;
                    for (double v : o.outputs) numberOutputs = numberOutputs && !std::isnan(v) && !std::isinf(v);
                    if ((!numberResult || !numberOutputs) && o.messages == 0) {
                        ++r.silentNonNumbers;
                        r.failures.push_back("silent non-number: " + where);
                    }
                    if (o.messages == 0) {
                        ++r.possibleWithoutMessage;
                        if (beyondRange(m, e.names[k], b.a.d[k])) {
                            ++r.silentBeyondRange;
                            const RangeException* x = rangeException(m, e.name, e.names[k]);
                            ++r.silentBeyondRangeByCause[x ? x->reason : "no exception: a failure"];
                            if (!x) {
                                ++r.silentBeyondRangeNotExcepted;
                                r.failures.push_back("no range warning: " + where);
                            }
                        }
                    }
                    continue;
                }
                ++r.refused;
                if (nullName) {  // kept: 0 without a message
                    if (o.result != 0) r.failures.push_back("null name not 0: " + where);
                    continue;
                }
                bool sentinelOk = true;
                char text[160] = "";
                // Information records come back filled with their empty image.
                const bool information = std::find(e.kinds.begin(), e.kinds.end(), Kind::INFO) != e.kinds.end();
                if (e.returns == Return::POINTER && !information) sentinelOk = o.nullPointer;
                if (sentinel.checked && !nullObject) {
                    if ((e.returns == Return::DOUBLE || e.returns == Return::INT) &&
                        !sameNumber(o.result, sentinel.result)) {
                        sentinelOk = false;
                        snprintf(text, sizeof text, " gave %.17g, sentinel %.17g", o.result, sentinel.result);
                    }
                    for (size_t j = 0; j < o.outputs.size() && j < sentinel.outputs.size(); ++j)
                        if (!sameNumber(o.outputs[j], sentinel.outputs[j]) && sentinelOk) {
                            sentinelOk = false;
                            snprintf(text, sizeof text, " gave %.17g in output %zu, sentinel %.17g", o.outputs[j], j,
                                     sentinel.outputs[j]);
                        }
                }
                if (!sentinelOk) {
                    ++r.wrongSentinel;
                    r.failures.push_back("not the sentinel: " + where + text);
                }
                if (nullObject) continue;  // a null object is answered silently
                if (o.messages == 0) {
                    ++r.silentImpossible;
                    r.failures.push_back("no message: " + where);
                } else if (o.messages > 1) {
                    // One message per refused call, whatever the argument (a
                    // refused medium name included).
                    ++r.extraMessages;
                    r.failures.push_back(std::to_string(o.messages) + " messages: " + where + o.texts);
                }
            }
        }
        // A null output is skipped; the other outputs stay those of the valid call.
        for (size_t k = 0; k < e.kinds.size() && phase == Phase::Possible; ++k) {
            if (e.kinds[k] != Kind::OUT && e.kinds[k] != Kind::OUT_VECTOR && e.kinds[k] != Kind::OUT_INT) continue;
            CallSite full{e, m};
            fillValid(full, objects);
            const Outcome expected = run(full, capture);
            CallSite partial{e, m};
            fillValid(partial, objects);
            if (e.kinds[k] == Kind::OUT_INT)
                partial.a.oi[k] = nullptr;
            else
                partial.a.o[k] = nullptr;
            const Outcome o = run(partial, capture);
            ++r.nullOutputs;
            if (!sameNumber(o.result, expected.result))
                r.failures.push_back(std::string("null output changed the result: ") + e.name + "(" + e.names[k] + ")");
        }
    }
}

void validCalls(const Medium& m, const Objects& objects, zelmo_test::MessageCapture& capture, Report& r) {
    for (const Export& e : exportTable()) {
        if (!inFamilies(e, m) || !e.call) continue;
        CallSite c{e, m};
        fillValid(c, objects);
        const Outcome o = run(c, capture);
        if (impossibleResult(e, o.result)) {
            ++r.impossibleResults;
            r.failures.push_back("impossible result " + std::to_string(o.result) + ": " + e.name + " (valid call)");
        }
        if (e.returns == Return::DOUBLE || e.returns == Return::INT) {
            r.digest.push_back(o.result);
            r.digestNames.push_back(e.name);
        }
        for (size_t j = 0; j < o.outputs.size(); ++j) {
            r.digest.push_back(o.outputs[j]);
            r.digestNames.push_back(std::string(e.name) + " output " + std::to_string(j));
        }
    }
}

void childMain(const Medium& m, bool withBadCalls, const std::string& file) {
    zelmo_test::TempDir dir;
    prepare(m, dir);
    zelmo_test::MessageCapture capture;
    const Objects objects = makeObjects(m);
    Report r;
    // Every object the medium's families take must exist, or the object
    // calls would all be null-object calls.
    const bool made = (!m.families.count("vle_object") || (objects.vle && objects.vleSecond)) &&
                      (!m.families.count("gas_object") || objects.gas) &&
                      (!m.families.count("liquid_object") || objects.liquid) &&
                      (!m.families.count("realtime") || objects.record) && (!m.families.count("ntu") || objects.ntu);
    if (!made) r.failures.push_back("an object of " + std::string(m.label) + " could not be made");
    // Possible calls (beyond a range, at range ends) come before the valid
    // ones too, so that the valid results must not depend on what an object
    // or a medium held before; the setters of kSettingFunctions make theirs
    // afterwards.
    if (withBadCalls) badCalls(m, objects, capture, r, Phase::Impossible);
    if (withBadCalls) badCalls(m, objects, capture, r, Phase::Possible, Setters::Skip);
    validCalls(m, objects, capture, r);
    if (withBadCalls) badCalls(m, objects, capture, r, Phase::Possible, Setters::Only);
    if (withBadCalls)
        for (const auto& cause : r.silentBeyondRangeByCause)
            printf("%s: %d possible calls beyond the range without a message: %s\n", m.label, cause.second,
                   cause.first.c_str());
    std::ofstream out(file);
    out.precision(17);
    out << r.calls << " " << r.refused << " " << r.silentImpossible << " " << r.wrongSentinel << " "
        << r.extraMessages << " " << r.possibleCalls << " " << r.silentNonNumbers << " " << r.possibleWithoutMessage
        << " " << r.silentBeyondRange << " " << r.silentBeyondRangeNotExcepted << " " << r.nullOutputs << " "
        << r.impossibleResults << " " << r.possibleSeveral << " " << r.humidImpossible << " " << r.humidUndecided
        << "\n";
    out << r.digest.size() << "\n";
    for (size_t i = 0; i < r.digest.size(); ++i) out << r.digest[i] << " " << r.digestNames[i] << "\n";
    for (const std::string& f : r.failures) out << f << "\n";
}

// Runs the child and reads its report; false when it did not end normally.
bool runChild(const Medium& m, bool withBadCalls, Report& r, std::string& problem) {
    zelmo_test::TempDir dir;
    const std::string file = dir.path() + "/report.txt";
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        childMain(m, withBadCalls, file);
        fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        problem = "the child of " + std::string(m.label) + " ended abnormally (status " + std::to_string(status) + ")";
        return false;
    }
    std::ifstream in(file);
    size_t count = 0;
    in >> r.calls >> r.refused >> r.silentImpossible >> r.wrongSentinel >> r.extraMessages >> r.possibleCalls >>
        r.silentNonNumbers >> r.possibleWithoutMessage >> r.silentBeyondRange >>
        r.silentBeyondRangeNotExcepted >> r.nullOutputs >> r.impossibleResults >> r.possibleSeveral >>
        r.humidImpossible >> r.humidUndecided >> count;
    r.digest.resize(count);
    r.digestNames.resize(count);
    for (size_t i = 0; i < count; ++i) {
        std::string text;
        in >> text;
        r.digest[i] = text == "nan" || text == "-nan" ? kNaN : std::strtod(text.c_str(), nullptr);
        std::getline(in, r.digestNames[i]);
    }
    std::string line;
    if (count == 0) std::getline(in, line);  // the end of the count's line
    while (std::getline(in, line))
        if (!line.empty()) r.failures.push_back(line);
    return true;
}

class ExportInputs : public ::testing::TestWithParam<size_t> {};

TEST_P(ExportInputs, ImpossibleInputGivesOneMessageAndTheSentinelAndLeavesNoState) {
    const Medium& m = media()[GetParam()];
    Report bad, clean;
    std::string problem;
    ASSERT_TRUE(runChild(m, true, bad, problem)) << problem;
    ASSERT_TRUE(runChild(m, false, clean, problem)) << problem;
    printf("%s: %d calls, %d impossible (%d by the humid rule), %d without message, %d wrong sentinel, %d with more "
           "than one message; %d possible (%d the humid rule leaves undecided), %d silent non-numbers, %d without "
           "message, %d of them beyond the range (%d not excepted), %d with more than one message, %d impossible "
           "results; %d null outputs\n",
           m.label, bad.calls, bad.refused, bad.humidImpossible, bad.silentImpossible, bad.wrongSentinel,
           bad.extraMessages, bad.possibleCalls, bad.humidUndecided, bad.silentNonNumbers, bad.possibleWithoutMessage,
           bad.silentBeyondRange, bad.silentBeyondRangeNotExcepted, bad.possibleSeveral, bad.impossibleResults,
           bad.nullOutputs);
    EXPECT_GT(bad.calls, 0);
    size_t shown = 0;
    for (const std::string& f : bad.failures)
        if (shown++ < 60) ADD_FAILURE() << f;
    if (bad.failures.size() > 60) ADD_FAILURE() << bad.failures.size() - 60 << " further failures";
    ASSERT_EQ(bad.digest.size(), clean.digest.size());
    int differences = 0;
    for (size_t i = 0; i < clean.digest.size(); ++i) {
        const double a = bad.digest[i], b = clean.digest[i];
        if (sameNumber(a, b) || std::fabs(a - b) <= 1e-9 * std::fabs(b)) continue;
        if (differences++ < 10)
            ADD_FAILURE() << "valid call" << clean.digestNames[i] << ": " << a << " after the bad calls, " << b
                          << " without them";
    }
    EXPECT_EQ(differences, 0);
}

INSTANTIATE_TEST_SUITE_P(Media, ExportInputs, ::testing::Range<size_t>(0, media().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return media()[info.param].label; });

// Every export has a family, and every argument a kind (the generator
// refuses unknown ones); the excluded ones are the library's set-up,
// messages, lists, root finders and destruction.
TEST(ExportTable, CoversEveryExport) {
    std::set<std::string> names;
    int excluded = 0;
    for (const Export& e : exportTable()) {
        names.insert(e.name);
        if (std::string(e.family) == "excluded") ++excluded;
        else EXPECT_EQ(e.kinds.size(), e.names.size()) << e.name;
    }
    EXPECT_GE(names.size(), 990u);
    EXPECT_LE(excluded, 40);
}

}  // namespace

}  // namespace test_export_inputs
