/*
 * Draws random media, and random states of those media, for tests of a fluid property library. A
 * family's draw function receives the Catalogue and returns a Medium; completeMedium builds one
 * library object from a medium to learn whether it can be built and which limits it has. The state
 * functions then place p and T relative to those limits and ask fresh objects for h, s and d. All
 * draws share the generator seeded in the constructor, so adding or reordering draws changes what
 * a seed yields. A non-finite number means unknown throughout. The library's data paths are
 * replaced while a Catalogue lives and put back when it ends.
 */
#include "support/Catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "base/Messages.h"
#include "framework/Globals.h"
#include "libzelmo.h"
#include "support/CatalogueFamilies.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace zelmo_test {

// ---------------------------------------------------------------- families

namespace {

struct FamilyEntry {
    Family family;
    const char* name;
    const char* owner;
    Medium (*draw)(Catalogue&);
    // Relative weight of the family in draw().
    double weight;
};

// The order of the rows is the order of allFamilies() and families(), and the walk in
// Catalogue::draw() follows it, so reordering or reweighting changes the media an existing seed
// gives. The weights add up to 16, or 15.5 without Refprop, which makes Helmholtz about 19 percent
// of the draws either way.
const FamilyEntry kFamilies[] = {
    {Family::Helmholtz, "Helmholtz", "vle", drawHelmholtz, 3},
    {Family::WaterAmmonia, "water-ammonia", "vle", drawWaterAmmonia, 1},
    {Family::RefrigerantOil, "refrigerant-oil", "vle", drawRefrigerantOil, 1},
    {Family::Sorbent, "sorbent", "liquid", drawSorbent, 0.5},
    {Family::Refprop, "REFPROP", "vle", drawRefprop, 0.5},
    {Family::Cubic, "cubic", "cubic", drawCubic, 2},
    {Family::RealTime, "real-time", "realtime", drawRealTime, 1},
    {Family::Table, "table", "tables", drawTable, 1},
    {Family::Gas, "gas", "gas", drawGas, 3},
    {Family::Liquid, "liquid", "liquid", drawLiquid, 3},
};

// A family without a row silently gets the first one, Helmholtz, for its name, owner and draw
// function alike. A new enumerator therefore needs a row in the table before it is used.
const FamilyEntry& entryOf(Family family) {
    for (const FamilyEntry& e : kFamilies)
        if (e.family == family) return e;
    return kFamilies[0];
}

}  // namespace

// Built once, on the first call. Refprop is listed here even when a catalogue cannot draw it;
// Catalogue::families() gives the list that can be drawn.
const std::vector<Family>& allFamilies() {
    static const std::vector<Family> list = [] {
        std::vector<Family> l;
        for (const FamilyEntry& e : kFamilies) l.push_back(e.family);
        return l;
    }();
    return list;
}

std::string familyName(Family family) { return entryOf(family).name; }
std::string familyOwner(Family family) { return entryOf(family).owner; }

// state() without a region picks from this list, so a region left out here would be drawn only
// when a caller names it.
const std::vector<Region>& allRegions() {
    static const std::vector<Region> list = {
        Region::Inside,     Region::NearLowT,   Region::NearHighT,   Region::NearLowP,   Region::NearHighP,
        Region::Saturation, Region::TwoPhase,   Region::Critical,    Region::Triple,     Region::BeyondLowT,
        Region::BeyondHighT, Region::BeyondLowP, Region::BeyondHighP, Region::Impossible};
    return list;
}

// The switch has no default, which lets a compiler warn about an enumerator without a name; a
// value outside the enumeration falls through to the question mark.
std::string regionName(Region region) {
    switch (region) {
    case Region::Inside: return "Inside";
    case Region::NearLowT: return "NearLowT";
    case Region::NearHighT: return "NearHighT";
    case Region::NearLowP: return "NearLowP";
    case Region::NearHighP: return "NearHighP";
    case Region::Saturation: return "Saturation";
    case Region::TwoPhase: return "TwoPhase";
    case Region::Critical: return "Critical";
    case Region::Triple: return "Triple";
    case Region::BeyondLowT: return "BeyondLowT";
    case Region::BeyondHighT: return "BeyondHighT";
    case Region::BeyondLowP: return "BeyondLowP";
    case Region::BeyondHighP: return "BeyondHighP";
    case Region::Impossible: return "Impossible";
    }
    return "?";
}

// ---------------------------------------------------------------- texts

std::string exact(double x) {
    char text[40];
    // Seventeen significant digits identify a double uniquely, so a printed value can be read back
    // to the same number; 0.1 prints as 0.10000000000000001. The longest result has 24 characters
    // and fits the buffer.
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

std::string listText(const std::vector<double>& values) {
    std::string t = "{";
    for (size_t i = 0; i < values.size(); ++i) t += (i ? ", " : "") + exact(values[i]);
    return t + "}";
}

// Composition, flags, condensing index and detail appear only when set. Two components with one
// fraction of 0.25 and no flags read as the name followed by [nc 2, xi {0.25}].
std::string Medium::description() const {
    std::string t = name + " [nc " + std::to_string(nc);
    if (!xi.empty()) t += ", xi " + listText(xi);
    if (flags) t += ", flags " + std::to_string(flags);
    if (condensingIndex) t += ", condensing " + std::to_string(condensingIndex);
    if (!detail.empty()) t += "; " + detail;
    return t + "]";
}

// The input is compared exactly with the names the Impossible region stores: p, T, d, h, s, q and
// xi.
bool State::isImpossible(const std::string& input) const {
    return std::find(impossible.begin(), impossible.end(), input) != impossible.end();
}

bool State::beyond() const {
    return region == Region::BeyondLowT || region == Region::BeyondHighT || region == Region::BeyondLowP ||
           region == Region::BeyondHighP;
}

// The distance has a meaning only for the four Beyond regions and is left out for the others.
// Numbers the library did not answer are printed as they are, so the note on consistency has to be
// read with them.
std::string State::description() const {
    std::string t = regionName(region);
    if (beyond())
        t += distance == Distance::JustPast ? "(just past)" : distance == Distance::TenTimes ? "(ten times)" : "(extreme)";
    t += " p " + exact(p) + " T " + exact(T) + " h " + exact(h) + " s " + exact(s) + " d " + exact(d) + " q " +
         exact(q);
    if (!xi.empty()) t += " xi " + listText(xi);
    if (!consistent) t += " (not one state)";
    if (!note.empty()) t += "; " + note;
    return t;
}

// ---------------------------------------------------------------- objects

void* Medium::create(const char* instanceName) const {
    // The caller owns the object and has to pass it to destroy() of a medium with the same
    // interface, because each interface has its own release function. Null stands for an object
    // that could not be built.
    switch (interface) {
    case Interface::Vle: return Vedur_VLEFluid_createExternalObject(name.c_str(), flags, xiData(), nc, instanceName);
    case Interface::Gas:
        return Vedur_Gas_createExternalObject(name.c_str(), flags, xiData(), nc, condensingIndex, instanceName);
    case Interface::Liquid:
        return Vedur_Liquid_createExternalObject(name.c_str(), flags, xiData(), nc, instanceName);
    }
    return nullptr;
}

void Medium::destroy(void* object) const {
    // Null is accepted, so the result of a failed create() can be handed on without a check.
    if (!object) return;
    switch (interface) {
    case Interface::Vle: Vedur_VLEFluid_destroyExternalObject(object); break;
    case Interface::Gas: Vedur_Gas_destroyExternalObject(object); break;
    case Interface::Liquid: Vedur_Liquid_destroyExternalObject(object); break;
    }
}

// The initialiser runs before the body, so the old level is read before it is set to 0. The
// destructor restores it on every way out of the scope, early returns included.
QuietLibrary::QuietLibrary() : level_(Gb_get_debug_level(0x7fffffff)) { Gb_set_debug_level(0); }
QuietLibrary::~QuietLibrary() { Gb_set_debug_level(level_); }

namespace {

// Infinity counts as unknown just like NaN, so a limit that is not finite is replaced by the next
// source or by a default.
bool known(double x) { return std::isfinite(x); }
bool positive(double x) { return std::isfinite(x) && x > 0; }

// A number the library gave that is a value (not a sentinel or marker).
bool answered(double x) {
    // The comparisons are exact, so a real result of precisely -1 would be refused as well. Zero
    // and other negative numbers pass, which enthalpy and entropy need; callers that need a
    // positive number test for it themselves.
    return std::isfinite(x) && x != -1 && std::fabs(x) != 1e300 && std::fabs(x) != 1e20 && x != 1e-20 &&
           std::fabs(x) < 1e200;
}

// Each step fills only what is still unknown, so the order of the steps is the order of
// precedence: the family's own settings, the fluid information, the saturation bounds, the
// critical point, then defaults. On return both ends of the temperature and pressure ranges are
// set.
void readVleRange(Medium& m, void* o) {
    VLEFluidInformation* info = new VLEFluidInformation();
    if (Vedur_getVLEFluidInformation_pointer(info, o)) {
        // (What the family file set, such as a table's grid, stays.)
        if (positive(info->EquationOfState.TemperatureMin) && !known(m.TMin))
            m.TMin = info->EquationOfState.TemperatureMin;
        if (positive(info->EquationOfState.TemperatureMax) && !known(m.TMax))
            m.TMax = info->EquationOfState.TemperatureMax;
        if (positive(info->EquationOfState.PressureMax) && !known(m.pMax)) m.pMax = info->EquationOfState.PressureMax;
        if (positive(info->TripleTemperature) && !known(m.Ttriple)) m.Ttriple = info->TripleTemperature;
    }
    delete info;
    const double* xi = m.xiData();
    // Mixture solvers state the bounds of their tables.
    double xiLo = -1, xiHi = -1, pLo = -1, pHi = -1, TLo = -1, THi = -1;
    // The bounds start at -1, so a call that writes nothing fails the test below and the outer
    // bounds are asked instead. The two xi bounds are there because that call has them as outputs;
    // they are not used afterwards.
    Vedur_VLEFluid_saturationPropertyBounds_xi(xi, o, &pLo, &pHi, &TLo, &THi);
    if (!(pLo > 0 && pHi > pLo && TLo > 0 && THi > TLo))
        Vedur_VLEFluid_outerSaturationPropertyBounds(o, &xiLo, &xiHi, &pLo, &pHi, &TLo, &THi);
    // The pair is taken whole or not at all. If the fluid information has already given pMax, the
    // lower bound is dropped too and pMin comes from the triple pressure or the default further
    // down.
    if (answered(pLo) && answered(pHi) && pLo > 0 && pHi > pLo && !known(m.pMin) && !known(m.pMax)) {
        m.pMin = pLo;
        m.pMax = pHi;
    }
    if (answered(TLo) && answered(THi) && TLo > 0 && THi > TLo && !known(m.TMin) && !known(m.TMax)) {
        m.TMin = TLo;
        m.TMax = THi;
    }
    const double Tc = Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(xi, o);
    const double pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(xi, o);
    const double dc = Vedur_VLEFluidObjectFunctions_criticalDensity_xi(xi, o);
    if (answered(Tc) && Tc > 0 && !known(m.Tc)) m.Tc = Tc;
    if (answered(pc) && pc > 0 && !known(m.pc)) m.pc = pc;
    if (answered(dc) && dc > 0 && !known(m.dc)) m.dc = dc;
    // This has to come before the triple pressure, which is the bubble pressure at this
    // temperature. A fluid without a stated triple point thus uses the low end of its range.
    if (!known(m.Ttriple) && known(m.TMin)) m.Ttriple = m.TMin;
    if (known(m.Ttriple) && !known(m.ptriple) && m.twoPhase) {
        const double pt = Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(m.Ttriple, xi, o);
        if (answered(pt) && pt > 0) m.ptriple = pt;
    }
    // TMax has to be settled before TMin, whose last fallback is half of it. With only Tc 400 and
    // pc 4e6 known, pMin becomes 1e3, pMax 4e7, TMax 800 and TMin 400.
    if (!known(m.pMin)) m.pMin = known(m.ptriple) ? m.ptriple : 1e3;
    if (!known(m.pMax)) m.pMax = known(m.pc) ? 10 * m.pc : 1e8;
    if (!known(m.TMax)) m.TMax = known(m.Tc) ? 2 * m.Tc : 1000;
    if (!known(m.TMin)) m.TMin = known(m.Ttriple) && m.Ttriple < m.TMax ? m.Ttriple : 0.5 * m.TMax;
}

// An object's temperature limits, and the pressures drawn for a medium
// whose answers do not depend on them.
void takeRange(Medium& m, double lo, double hi, double pLow, double pHigh) {
    // Each end is filled by itself, so a family that set one limit still gets the other from the
    // object. An end that stays unknown here gets its default in completeMedium.
    if (answered(lo) && lo > 0 && !known(m.TMin)) m.TMin = lo;
    if (answered(hi) && hi > 0 && !known(m.TMax)) m.TMax = hi;
    if (!known(m.pMin)) m.pMin = pLow;
    if (!known(m.pMax)) m.pMax = pHigh;
}

}  // namespace

// The strings are copied into the list before release() gets the array back, so the result does
// not depend on the library's memory. Null entries are skipped, and the list can then be shorter
// than count.
std::vector<std::string> nameList(void (*get)(char***, int*), void (*release)(char***, int*)) {
    char** names = nullptr;
    int count = 0;
    get(&names, &count);
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i)
        if (names[i]) list.push_back(names[i]);
    release(&names, &count);
    return list;
}

// When the object cannot be built, valid is false and the range is left as the family set it, so
// look at valid before drawing states. Otherwise both temperature limits are known on return and
// TMin lies below TMax.
void completeMedium(Medium& m) {
    void* o = nullptr;
    {
        // The capture has a block of its own so that only messages from building the object are
        // kept, not those from the range queries below.
        MessageCapture capture;
        o = m.create("catalogue");
        // rfind with position 0 can match only at the start, so this is a prefix test: log lines
        // are dropped and the other messages are kept.
        for (const CapturedMessage& c : capture.messages())
            if (c.text.rfind("Vedur-Log", 0) != 0) m.buildMessages.push_back(c.text);
    }
    m.valid = o != nullptr;
    if (!o) return;
    {
        QuietLibrary quiet;
        switch (m.interface) {
        case Interface::Vle: readVleRange(m, o); break;
        case Interface::Gas:
            takeRange(m, Vedur_Gas_minimalTemperature(o), Vedur_Gas_maximalTemperature(o), 1e3, 1e7);
            break;
        case Interface::Liquid:
            takeRange(m, Vedur_Liquid_minimalTemperature(o), Vedur_Liquid_maximalTemperature(o), 1e5, 1e7);
            break;
        }
        // Reached unknown only by gases and liquids whose object stated no limit, since
        // readVleRange fills both ends. A TMin of 250 gives 400 as the upper end, a TMin of 300
        // gives 450.
        if (!known(m.TMin)) m.TMin = 250;
        if (!known(m.TMax)) m.TMax = std::max(400.0, 1.5 * m.TMin);
        // A range the library states empty (components whose ranges do not
        // meet): the states are drawn between the two numbers.
        if (m.TMin > m.TMax) std::swap(m.TMin, m.TMax);
        // Equal ends would make each temperature draw the same number; a single 300 becomes 300 to
        // 450.
        if (m.TMin == m.TMax) m.TMax = 1.5 * m.TMin;
    }
    m.destroy(o);
}

// An unset or empty variable gives a random seed made of two 32-bit numbers. Text is read as
// decimal, and text that does not begin with a number gives seed 0.
uint64_t seedFromEnvironment(const char* variable) {
    const char* text = variable ? std::getenv(variable) : nullptr;
    if (text && *text) return std::strtoull(text, nullptr, 10);
    return (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
}

// ---------------------------------------------------------------- the catalogue

Catalogue::Catalogue(uint64_t seed) : Catalogue(seed, Options{}) {}

Catalogue::Catalogue(uint64_t seed, Options options)
    : seed_(seed), random_(seed), options_(std::move(options)), temp_(std::make_unique<TempDir>()) {
    Gb_initialize();
    // The old candidates have to be read before they are replaced below, because the destructor
    // restores exactly this list.
    previousDataPaths_ = Gb_getDataPathCandidates();
    std::vector<std::string> folders = {temp_->path(), std::string(ZELMO_SOURCE_DIR) + "/data"};
    Gb_setDataPathCandidates(folders);
    if (!options_.refpropStandIn.empty()) {
        const std::string folder = temp_->makeDir("Refprop/linux64");
        std::error_code ec;
        std::filesystem::copy_file(options_.refpropStandIn + "/librefprop.so", folder + "/librefprop.so",
                                   std::filesystem::copy_options::overwrite_existing, ec);
        // The error code overload reports a failed copy here instead of throwing. Clearing the
        // option turns the family off: families() leaves it out and draw() falls back to
        // Helmholtz.
        if (ec) options_.refpropStandIn.clear();
        temp_->writeFile("Refprop/HMX.BNC", "");
        for (const std::string& fluid : refpropFluidNames()) temp_->writeFile("Refprop/" + fluid + ".FLD", "");
    }
}

// The body runs before the members are destroyed, so the library's paths no longer name the
// temporary folder when temp_ goes.
Catalogue::~Catalogue() { Gb_setDataPathCandidates(previousDataPaths_); }

const std::string& Catalogue::folder() const { return temp_->path(); }
const TempDir& Catalogue::temp() const { return *temp_; }

// The base of logUniform(), chance() and fractions(). Equal ends give that number and still take a
// draw from the generator.
double Catalogue::uniform(double low, double high) {
    return low + (high - low) * std::uniform_real_distribution<double>(0.0, 1.0)(random_);
}

// Gives each decade the same chance, which suits pressures that span several. Both ends have to be
// positive: from 1e3 to 1e7 a draw of 0.5 gives 1e5.
double Catalogue::logUniform(double low, double high) { return low * std::pow(high / low, uniform(0, 1)); }

// Both ends can come out, and low must not exceed high.
int Catalogue::integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

bool Catalogue::chance(double probability) { return uniform(0, 1) < probability; }

// Negative logarithms of uniform numbers, divided by their sum, spread evenly over all
// compositions; the 1e-12 keeps the logarithm finite. Each share is then at least floor and the
// sum stays 1, provided n times floor is at most 1. With n 3 and floor 0.1, shares of 0.5, 0.3 and
// 0.2 become 0.45, 0.31 and 0.24.
std::vector<double> Catalogue::fractions(int n, double floor) {
    std::vector<double> w(static_cast<size_t>(n));
    double sum = 0;
    for (double& x : w) sum += (x = -std::log(uniform(1e-12, 1)));
    for (double& x : w) x = floor + (1 - n * floor) * x / sum;
    return w;
}

std::vector<Family> Catalogue::families() const {
    std::vector<Family> list;
    for (const FamilyEntry& e : kFamilies)
        if (e.family != Family::Refprop || !options_.refpropStandIn.empty()) list.push_back(e.family);
    return list;
}

Medium Catalogue::draw(Family family) {
    // A request for Refprop without its library is served by the Helmholtz family rather than
    // refused, so go by the returned medium and not by the family asked for.
    if (family == Family::Refprop && options_.refpropStandIn.empty()) family = Family::Helmholtz;
    return entryOf(family).draw(*this);
}

Medium Catalogue::draw() {
    const std::vector<Family> list = families();
    double total = 0;
    for (Family f : list) total += entryOf(f).weight;
    // The weights are subtracted in table order until x is used up. Without Refprop x lies between
    // 0 and 15.5; 4.2 goes to 1.2, 0.2 and -0.8, which picks refrigerant-oil.
    double x = uniform(0, total);
    for (Family f : list) {
        x -= entryOf(f).weight;
        if (x <= 0) return draw(f);
    }
    // Rounding in the subtractions can leave a tiny positive rest after the last family, which
    // then takes the draw.
    return draw(list.back());
}

std::vector<std::string> Catalogue::names(Family family) {
    switch (family) {
    case Family::Helmholtz: return helmholtzFluidNames();
    case Family::Sorbent: return sorbentNames();
    case Family::Cubic: return cubicComponentNames();
    case Family::RealTime: return realTimeSetNames();
    case Family::Gas: return gasNames();
    case Family::Liquid: return liquidNames();
    case Family::Refprop: return refpropFluidNames();
    // Water-ammonia, refrigerant-oil and table media have no list of names here, so callers have
    // to cope with an empty result.
    default: return {};
    }
}

// ---------------------------------------------------------------- states

namespace {

// When ok is false the numbers may still hold what the library returned, its markers included, so
// test ok before using them.
struct Completion {
    double h = kUnknown, s = kUnknown, d = kUnknown;
    bool ok = false;
};

// h, s, d of (p, T) on a fresh object.
Completion completePT(const Medium& m, const std::vector<double>& xi, double p, double T) {
    Completion c;
    QuietLibrary quiet;
    // A new object for each point keeps earlier calls from influencing the answer. It is created
    // with the medium's own composition, while the composition drawn for the state goes into each
    // property call.
    void* o = m.create("catalogue");
    if (!o) return c;
    const double* x = xi.empty() ? nullptr : xi.data();
    switch (m.interface) {
    case Interface::Vle:
        if (m.family == Family::Sorbent) {
            // The adsorbed water's enthalpy at the equilibrium of T.
            c.h = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_Txi(T, x, o);
            break;
        }
        c.h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, x, o);
        c.s = Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(p, T, x, o);
        c.d = Vedur_VLEFluidObjectFunctions_density_pTxi(p, T, x, o);
        break;
    case Interface::Gas:
        c.h = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(p, T, x, o);
        c.s = Vedur_GasObjectFunctions_specificEntropy_pTxi(p, T, x, o);
        c.d = Vedur_GasObjectFunctions_density_pTxi(p, T, x, o);
        break;
    case Interface::Liquid:
        // Enthalpy and density of a liquid take no pressure, so a different p changes only the
        // entropy here.
        c.h = Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(T, x, o);
        c.s = Vedur_LiquidObjectFunctions_specificEntropy_pTxi(p, T, x, o);
        c.d = Vedur_LiquidObjectFunctions_density_Txi(T, x, o);
        break;
    }
    m.destroy(o);
    // Sorbents answer the equilibrium and the enthalpies only.
    c.ok = m.family == Family::Sorbent ? answered(c.h)
                                        : answered(c.h) && answered(c.s) && answered(c.d) && c.d > 0;
    return c;
}

// T, s, d of (p, h) on a fresh object (table media, whose range is a
// pressure-enthalpy grid).
Completion completePH(const Medium& m, const std::vector<double>& xi, double p, double h, double& T) {
    // T is written even when the answer is unusable, but not when the object cannot be built, so
    // the caller sets it to unknown first. The functions are those of the VLE interface, and the
    // caller has to make sure the medium has it.
    Completion c;
    QuietLibrary quiet;
    void* o = m.create("catalogue");
    if (!o) return c;
    const double* x = xi.empty() ? nullptr : xi.data();
    c.h = h;
    T = Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, x, o);
    c.s = Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(p, h, x, o);
    c.d = Vedur_VLEFluidObjectFunctions_density_phxi(p, h, x, o);
    m.destroy(o);
    c.ok = answered(T) && T > 0 && answered(c.s) && answered(c.d) && c.d > 0;
    return c;
}

// The saturated phases at p (bubble and dew): T, h, s, d of each.
struct Saturation {
    double Tl = kUnknown, Tv = kUnknown, hl = kUnknown, hv = kUnknown, sl = kUnknown, sv = kUnknown,
           dl = kUnknown, dv = kUnknown;
    bool ok = false;
};

Saturation saturationAt(const Medium& m, const std::vector<double>& xi, double p) {
    Saturation r;
    QuietLibrary quiet;
    void* o = m.create("catalogue");
    if (!o) return r;
    const double* x = xi.empty() ? nullptr : xi.data();
    r.Tl = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, x, o);
    r.Tv = Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, x, o);
    r.hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, x, o);
    r.hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, x, o);
    r.sl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEntropy_pxi(p, x, o);
    r.sv = Vedur_VLEFluidObjectFunctions_dewSpecificEntropy_pxi(p, x, o);
    r.dl = Vedur_VLEFluidObjectFunctions_bubbleDensity_pxi(p, x, o);
    r.dv = Vedur_VLEFluidObjectFunctions_dewDensity_pxi(p, x, o);
    m.destroy(o);
    // The densities have to be positive because the caller divides by them. Requiring the dew
    // enthalpy to be larger refuses points where the two phases have merged or are swapped.
    r.ok = answered(r.Tl) && answered(r.Tv) && answered(r.hl) && answered(r.hv) && answered(r.sl) &&
           answered(r.sv) && answered(r.dl) && answered(r.dv) && r.dl > 0 && r.dv > 0 && r.hv > r.hl;
    return r;
}

// The result is at least 1, which gives logUniform() the positive end it needs. A pMin of 500 with
// a triple pressure of 611 gives 611, but stays 500 for a table, recognised by its known hMin.
double pressureLow(const Medium& m) {
    double lo = known(m.pMin) ? m.pMin : 1e3;
    // (A table's grid is its range, whatever its source's triple point.)
    if (known(m.ptriple) && !known(m.hMin)) lo = std::max(lo, m.ptriple);
    return std::max(lo, 1.0);
}

double pressureHigh(const Medium& m) {
    // The high end is at least twice the low one, so the interval is never empty: 1e3 to 1.5e3 is
    // widened to 2e3.
    double hi = known(m.pMax) ? m.pMax : 1e7;
    return std::max(hi, pressureLow(m) * 2);
}

// The upper end of the saturation line.
double saturationTop(const Medium& m) {
    if (known(m.pc)) return m.pc;
    return pressureHigh(m);
}

}  // namespace

State Catalogue::state(const Medium& m) {
    const std::vector<Region>& regions = allRegions();
    return state(m, pick(regions));
}

// The region of the returned state can differ from the one asked for, when the medium lacks it or
// no saturated state was found, so read it from the result. A state is returned in any case;
// consistent tells whether its numbers belong together.
State Catalogue::state(const Medium& m, Region region) {
    State s;
    s.region = region;
    s.xi = m.xi;
    if (m.composition && m.nc >= 2) {
        s.xi.assign(static_cast<size_t>(m.nc - 1), 0.0);
        s.xi[0] = uniform(m.xiLow, m.xiHigh);
        if (m.nc > 2) {
            // The fractions after the first share what it leaves, and the last component is not
            // stored. With three components, a first fraction of 0.4 and rest 0.25 and 0.75, the
            // second is 0.6 times 0.75, or 0.45, and the remaining 0.15 belongs to the third.
            std::vector<double> rest = fractions(m.nc - 1);
            for (int i = 1; i < m.nc - 1; ++i) s.xi[static_cast<size_t>(i)] = (1 - s.xi[0]) * rest[static_cast<size_t>(i)];
        }
    }
    const bool vle = m.interface == Interface::Vle;
    const double TLo = m.TMin, THi = m.TMax, pLo = pressureLow(m), pHi = pressureHigh(m);
    // Both the local region and the reported one are changed, so the switch below and the
    // description agree on what was drawn.
    if (!m.twoPhase && (region == Region::Saturation || region == Region::TwoPhase || region == Region::Critical))
        s.region = region = Region::Inside;
    if (!vle && region == Region::Triple) s.region = region = Region::NearLowT;

    // Writes p, T and the library's answers into the state, usable or not, and returns whether
    // they were usable. It reads the composition from the state, which therefore has to be set
    // first. For a sorbent the given p is kept only if no equilibrium pressure is answered.
    auto fill = [&](double p, double T) {
        if (m.family == Family::Sorbent) {
            // A sorbent has states of its equilibrium only: the pressure of
            // the loading at T.
            QuietLibrary quiet;
            void* o = m.create("catalogue");
            if (o) {
                const double pe = Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(T, s.xiData(), o);
                if (answered(pe) && pe > 0) p = pe;
                m.destroy(o);
            }
        }
        s.p = p;
        s.T = T;
        const Completion c = completePT(m, s.xi, p, T);
        s.h = c.h;
        s.s = c.s;
        s.d = c.d;
        s.consistent = c.ok;
        return c.ok;
    };
    // (p, T) drawn until a fresh object answers it (at most a few tries).
    auto drawPT = [&](std::function<double()> p, std::function<double()> T) {
        // After six failures the last attempt stays in the state with consistent false.
        for (int attempt = 0; attempt < 6; ++attempt)
            if (fill(p(), T())) return;
    };
    // The relative distance from the end runs from 1e-1 down to 1e-9, with each decade equally
    // likely. For an end of 300 and a distance of 1e-3 the result is 300.3 with side +1 and 299.7
    // with side -1.
    auto nearEnd = [&](double end, int side) {  // side +1: inside above end
        const double rel = std::pow(10.0, -uniform(1, 9));
        return end * (1 + side * rel);
    };

    // A medium whose range is a pressure-enthalpy grid: its one-phase states
    // inside and next to the ends of the grid by (p, h).
    const bool grid = known(m.hMin) && known(m.hMax) && m.interface == Interface::Vle;
    auto drawPH = [&](std::function<double()> p, std::function<double()> h) {
        for (int attempt = 0; attempt < 6; ++attempt) {
            s.p = p();
            // Reset in each attempt, so that a failed creation leaves T unknown instead of
            // carrying over the previous one.
            double T = kUnknown;
            const Completion c = completePH(m, s.xi, s.p, h(), T);
            s.T = T;
            s.h = c.h;
            s.s = c.s;
            s.d = c.d;
            s.consistent = c.ok;
            if (c.ok) return;
        }
    };
    // Only these five regions are drawn by enthalpy; a grid medium goes through the general switch
    // below for the others.
    if (grid && (region == Region::Inside || region == Region::NearLowT || region == Region::NearHighT ||
                 region == Region::NearLowP || region == Region::NearHighP)) {
        const double hLo = m.hMin, hHi = m.hMax;
        auto pIn = [&] { return logUniform(pLo, pHi); };
        auto hIn = [&] { return uniform(hLo, hHi); };
        switch (region) {
        // The step is a share of the grid's width and not of the end itself, because an enthalpy
        // can be zero or negative. From -1e5 to 3e5 a share of 0.01 gives -96000, whereas
        // nearEnd() would give -101000, outside the grid.
        case Region::NearLowT: drawPH(pIn, [&] { return hLo + (hHi - hLo) * std::pow(10.0, -uniform(1, 9)); }); break;
        case Region::NearHighT: drawPH(pIn, [&] { return hHi - (hHi - hLo) * std::pow(10.0, -uniform(1, 9)); }); break;
        case Region::NearLowP: drawPH([&] { return nearEnd(pLo, +1); }, hIn); break;
        case Region::NearHighP: drawPH([&] { return nearEnd(pHi, -1); }, hIn); break;
        default: drawPH(pIn, hIn); break;
        }
        s.note = "by (p, h) in the grid";
        return s;
    }

    switch (region) {
    case Region::Inside:
        drawPT([&] { return logUniform(pLo, pHi); }, [&] { return uniform(TLo, THi); });
        break;
    case Region::NearLowT:
        drawPT([&] { return logUniform(pLo, pHi); }, [&] { return nearEnd(TLo, +1); });
        break;
    case Region::NearHighT:
        drawPT([&] { return logUniform(pLo, pHi); }, [&] { return nearEnd(THi, -1); });
        break;
    case Region::NearLowP:
        drawPT([&] { return nearEnd(pLo, +1); }, [&] { return uniform(TLo, THi); });
        break;
    case Region::NearHighP:
        drawPT([&] { return nearEnd(pHi, -1); }, [&] { return uniform(TLo, THi); });
        break;
    case Region::Saturation:
    case Region::TwoPhase: {
        const double top = saturationTop(m);
        for (int attempt = 0; attempt < 6; ++attempt) {
            // Pressures up to the critical one, a tenth of the draws next to it.
            const double p = chance(0.1) ? top * (1 - std::pow(10.0, -uniform(1, 6))) : logUniform(pLo, top * 0.999);
            const Saturation sat = saturationAt(m, s.xi, p);
            // A failed attempt leaves s.p unknown, which the test after the loop relies on to see
            // that none succeeded.
            if (!sat.ok) continue;
            const double q = region == Region::Saturation ? (chance(0.5) ? 0.0 : 1.0) : uniform(0.001, 0.999);
            s.p = p;
            s.q = q;
            s.T = sat.Tl + q * (sat.Tv - sat.Tl);
            s.h = sat.hl + q * (sat.hv - sat.hl);
            s.s = sat.sl + q * (sat.sv - sat.sl);
            // Specific volume is linear in q, density is not. For densities 1000 and 10 at q 0.5
            // the volume is 0.0505 and the density 19.8, far from the mean of 505.
            s.d = 1 / (1 / sat.dl + q * (1 / sat.dv - 1 / sat.dl));
            s.consistent = true;
            if (m.nc > 1 && region == Region::TwoPhase) {
                // A mixture's two-phase temperature is not linear in q.
                QuietLibrary quiet;
                void* o = m.create("catalogue");
                if (o) {
                    // The enthalpy interpolated above is kept and fixes the state together with p;
                    // T, s and d are asked again for that pair. Without usable answers the
                    // interpolated ones stay and the state is marked as not consistent.
                    const double T = Vedur_VLEFluidObjectFunctions_temperature_phxi(p, s.h, s.xiData(), o);
                    const double sm = Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(p, s.h, s.xiData(), o);
                    const double d = Vedur_VLEFluidObjectFunctions_density_phxi(p, s.h, s.xiData(), o);
                    m.destroy(o);
                    if (answered(T) && answered(sm) && answered(d)) {
                        s.T = T;
                        s.s = sm;
                        s.d = d;
                    } else {
                        s.consistent = false;
                    }
                }
            }
            s.note = region == Region::Saturation ? (q == 0 ? "bubble line" : "dew line") : "q " + exact(q);
            break;
        }
        // No saturated state was found in six attempts, so an ordinary one is drawn and reported
        // as Inside.
        if (!known(s.p)) {
            s.region = Region::Inside;
            drawPT([&] { return logUniform(pLo, pHi); }, [&] { return uniform(TLo, THi); });
        }
        break;
    }
    case Region::Critical: {
        // The offsets of p and T are drawn independently, so one pair in 81 is the critical point
        // itself and the others lie around it on either side. The range given to integer() has to
        // match the length of this array.
        const double offsets[] = {0, 1e-9, -1e-9, 1e-6, -1e-6, 1e-3, -1e-3, 1e-2, -1e-2};
        const double p = m.pc * (1 + offsets[integer(0, 8)]);
        const double T = m.Tc * (1 + offsets[integer(0, 8)]);
        fill(p, T);
        s.note = "critical point " + exact(m.pc) + " Pa, " + exact(m.Tc) + " K";
        break;
    }
    case Region::Triple: {
        // Half of the draws take the triple temperature itself, the others lie above it by a
        // relative 1e-2 to 1e-9. The pressure is put slightly above or below the triple pressure
        // with equal chance.
        const double T = known(m.Ttriple) ? m.Ttriple * (1 + (chance(0.5) ? 0 : std::pow(10.0, -uniform(2, 9)))) : TLo;
        const double pt = known(m.ptriple) ? m.ptriple : pLo;
        const double p = chance(0.5) ? pt * (1 + std::pow(10.0, -uniform(1, 6))) : pt * (1 - std::pow(10.0, -uniform(1, 6)));
        fill(p, T);
        s.note = "triple point " + exact(pt) + " Pa, " + exact(m.Ttriple) + " K";
        break;
    }
    case Region::BeyondLowT:
    case Region::BeyondHighT:
    case Region::BeyondLowP:
    case Region::BeyondHighP: {
        const int which = integer(0, 2);
        // The cast needs the enumerators numbered in the order just past, ten times, extreme,
        // because past() and span below read the same number.
        s.distance = static_cast<Distance>(which);
        const bool low = region == Region::BeyondLowT || region == Region::BeyondLowP;
        auto past = [&](double end) {
            // The low side stays positive, since zero and negative inputs belong to the Impossible
            // region. An end of 200 gives 199.9998, 20 or 1e-300.
            if (low) return which == 0 ? end * (1 - 1e-6) : which == 1 ? end / 10 : 1e-300;
            return which == 0 ? end * (1 + 1e-6) : which == 1 ? end * 10 : 1e300;
        };
        // The state at the range end next to it gives h, s, d where the
        // library does not answer beyond.
        double p, T, pEnd, TEnd;
        if (region == Region::BeyondLowT || region == Region::BeyondHighT) {
            p = pEnd = logUniform(pLo, pHi);
            TEnd = low ? TLo : THi;
            T = past(TEnd);
        } else {
            T = TEnd = uniform(TLo, THi);
            pEnd = low ? pLo : pHi;
            p = past(pEnd);
        }
        if (!fill(p, T)) {
            // Asked directly and not through fill(), so that p and T stay beyond the range and
            // consistent stays false; only h, s and d are estimated from the end.
            const Completion end = completePT(m, s.xi, pEnd, TEnd);
            const double sign = low ? -1 : 1;
            // The constants added to the magnitudes below keep the step from vanishing when h or s
            // is zero at the end. For an end enthalpy of 2e5 and a span of 10 the estimate is
            // 3.2e6 on the high side and -2.8e6 on the low side.
            const double span = which == 0 ? 1e-6 : which == 1 ? 10 : 1e300;
            if (end.ok) {
                // Beyond the end by the same measure: ten times past the end's
                // magnitude, or 1e300.
                s.h = which == 2 ? sign * 1e300 : end.h + sign * span * (std::fabs(end.h) + 1e5);
                s.s = which == 2 ? sign * 1e300 : end.s + sign * span * (std::fabs(end.s) + 1e3);
                // Density is scaled rather than shifted so that it stays positive: 1000 with a
                // span of 10 becomes about 90.9 or 11000.
                s.d = which == 2 ? (low ? 1e-300 : 1e300) : (low ? end.d / (1 + span) : end.d * (1 + span));
            } else {
                s.h = sign * (which == 2 ? 1e300 : 1e7 * (1 + span));
                s.s = sign * (which == 2 ? 1e300 : 1e5 * (1 + span));
                s.d = low ? 1e-6 : 1e5;
            }
            s.note = "h, s, d estimated from the range end";
        }
        break;
    }
    case Region::Impossible: {
        // One kind of impossible input in every input a call may take.
        const int kind = integer(0, m.nc > 1 ? 6 : 5);
        const double nan = std::numeric_limits<double>::quiet_NaN(), inf = HUGE_VAL;
        // An ordinary state comes first, so inputs not named in impossible keep ordinary values;
        // kind 5, for example, changes the quality alone. fill() sets consistent, so it has to be
        // cleared afterwards.
        fill(logUniform(pLo, pHi), uniform(TLo, THi));
        s.consistent = false;
        switch (kind) {
        case 0:
        case 1:
        case 2: {
            const double v = kind == 0 ? nan : kind == 1 ? inf : -inf;
            s.p = s.T = s.d = s.h = s.s = s.q = v;
            s.impossible = {"p", "T", "d", "h", "s", "q"};
            s.note = kind == 0 ? "NaN" : kind == 1 ? "+inf" : "-inf";
            break;
        }
        case 3:
            s.p = s.T = s.d = 0;
            s.impossible = {"p", "T", "d"};
            s.note = "zero";
            break;
        case 4:
            s.p = -s.p;
            s.T = -s.T;
            // The magnitude is taken first, so the result is negative even if the library returned
            // a negative marker. Enthalpy and entropy are left alone, since negative values of
            // them are possible.
            s.d = -std::fabs(s.d);
            s.q = -0.5;
            s.impossible = {"p", "T", "d", "q"};
            s.note = "negative";
            break;
        case 5:
            s.q = 1.5;
            s.impossible = {"q"};
            s.note = "quality 1.5";
            break;
        case 6: {
            const double bad[] = {-0.2, 1.5, nan};
            // The list is built anew so that it has nc - 1 entries even for a medium that carries
            // no composition of its own.
            s.xi.assign(static_cast<size_t>(m.nc - 1), 0.0);
            s.xi[0] = bad[integer(0, 2)];
            s.impossible = {"xi"};
            s.note = "fraction " + exact(s.xi[0]);
            break;
        }
        }
        break;
    }
    }
    // A liquid whose data hold for a range of concentrations (a brine, an
    // antifreeze): beyond the range of pressures (which a liquid has not)
    // its concentration lies beyond the admissible one instead, a possible
    // fraction the data do not cover.
    if (m.interface == Interface::Liquid && m.composition && !s.xi.empty() &&
        (region == Region::BeyondLowP || region == Region::BeyondHighP)) {
        // A range that starts at 0 has no room below it, so the concentration then goes above
        // xiHigh. If the range also reaches 1, no inadmissible fraction exists and the composition
        // stays as drawn.
        const bool low = region == Region::BeyondLowP && m.xiLow > 0;
        if (low || m.xiHigh < 1) {
            // The 1e-9 terms keep the value off the limit itself. For 0.1 to 0.6 the low side
            // gives something under 0.1, and on the high side a draw of 0.5 gives 0.8.
            s.xi[0] = low ? uniform(0, m.xiLow) * (1 - 1e-9) : m.xiHigh + (1 - m.xiHigh) * uniform(1e-9, 1);
            s.note += std::string(s.note.empty() ? "" : "; ") + "concentration " + exact(s.xi[0]) +
                      " beyond the admissible " + exact(m.xiLow) + " to " + exact(m.xiHigh);
        }
    }
    return s;
}

}  // namespace zelmo_test
