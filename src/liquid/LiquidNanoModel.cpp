/*
 * Computes the properties of a liquid carrying solid particles by mixing the state of a separate
 * base liquid model with constant particle data from the option text. The validity check runs
 * first and leaves the particle position and the pure-liquid kinds in a buffer, which the
 * constructor needs before it can build the base model, read the options and create a default
 * object. A nanofluid object owns one base object; a state at T is computed there first, then
 * mixed by mass or volume fraction. Transport properties come after a state, because the viscosity
 * and conductivity methods read the volume fraction and base values it left behind.
 */
#include "liquid/LiquidNanoModel.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/Globals.h"
#include "framework/ModelTable.h"
#include "framework/OptionParser.h"
#include "framework/StringUtils.h"

// Option values are looked up by name in these two tables. The option vocabulary in the
// constructor repeats the names, so both have to change together.
const LiquidNanoMethodEntry etaFcns[3] = {
    {"EINSTEIN", LN_calcEta_Einstein}, {"WANG", LN_calcEta_Wang}, {"VAJJHA", LN_calcEta_Vajjha}};
const LiquidNanoMethodEntry lambdaFcns[3] = {{"LINEAR", LN_calcLambda_Linear},
                                             {"HAMILTON-CROSSER", LN_calcLambda_HamiltonCrosser},
                                             {"KOO-KLEINSTREUER", LN_calcLambda_KooKleinstreuer}};

namespace {

const char* const kParseFunction = "LiquidNanoModel.parseParameters";
constexpr double kZeroCelsius = 273.15;
constexpr double kLnZeroCelsius = 5.610021094841726;  // ln 273.15
constexpr double kPerturbation = 0.01;                // K, for the expansion coefficient
constexpr double kNoParticles = 1e-9;                 // volume fraction below which the base values hold
constexpr double kParticleDiameter = 3e-8;            // m, fixed in the Koo-Kleinstreuer model
constexpr double kBoltzmann = 1.381e-23;              // J/K

const char* instanceOf(const CallbackFunctions* callbacks) { return callbacks ? callbacks->instanceName : nullptr; }

// The downcasts are unchecked. They hold because the constructors here install these functions on
// memory allocated as the derived types.
LiquidNanoModel* nanoOf(LiquidModel* model) { return static_cast<LiquidNanoModel*>(model); }
LiquidNanoPropertyCache* nanoOf(LiquidBasePropertyCache* object) {
    return static_cast<LiquidNanoPropertyCache*>(object);
}
// For a nanofluid, components points to one complete liquid model, the base, and not to a list.
LiquidModel* baseOf(const LiquidModel* model) { return static_cast<LiquidModel*>(model->components); }

bool isParticle(const char* library, const char* medium) {
    return library && medium && std::strcmp(library, "VEDUR") == 0 && std::strcmp(medium, "NANO") == 0;
}

// Particle data of the option text.
struct Particle {
    std::string type = "GENERIC";
    // -1 stands for "not given". Zero cannot serve as the mark, because a concentration, heat
    // capacity or conductivity of 0 is accepted by complete().
    double rho = -1, cp = -1, lambda = -1, c = -1;
    LiquidNanoMethod eta = nullptr, conductivity = nullptr;
    std::string etaItem, conductivityItem;  // the items that chose them, as given
    bool above100 = false;  // a concentration above 100 %
};

// A value that is no number counts as not given.
double number(const std::string& text, double notGiven) {
    double value = 0.0;
    if (Gb_readDecimal(text, value) == 0) return notGiven;
    return value;
}

// Returns the function whose table name equals the option value exactly; the table size is deduced
// from the argument. An unknown name hands back the current choice, so a bad later item does not
// undo a good earlier one.
template <int N>
LiquidNanoMethod method(const LiquidNanoMethodEntry (&table)[N], const std::string& name, LiquidNanoMethod current) {
    for (const LiquidNanoMethodEntry& entry : table)
        if (name == entry.name) return entry.function;
    return current;  // other names are ignored
}

Particle parseParticle(const char* options) {
    Particle p;
    std::string text;
    // White space is dropped everywhere before splitting, so "D = 3970" gives the key D and the
    // value 3970. A null option text is read as an empty one.
    for (const char* ch = options ? options : ""; *ch; ++ch)
        if (!std::isspace(static_cast<unsigned char>(*ch))) text += *ch;
    for (const Vedur::KeyValueRecord& item : Gb_separateString(text, ",")) {
        const std::string& key = item.key;
        if (key == "TYPE") {
            p.type = item.value;
        } else if (key == "CP") {
            p.cp = number(item.value, -1);
        } else if (key == "D" || key == "RHO" || key == "DENSITY") {
            p.rho = number(item.value, -1);
        } else if (key == "LAMBDA") {
            p.lambda = number(item.value, -1);
        } else if (key == "C" || key == "CONCENTRATION" || key == "XI" || key == "XINANO") {
            const double value = number(item.value, -1);
            if (value > 100) {
                p.above100 = true;
                // Parsing stops here and leaves the remaining items unread. The constructor tests
                // above100 before it looks at the other data, so their -1 marks are not reported
                // as missing parameters.
                return p;
            }
            // C=5 becomes 0.05 while C=0.05 stays as it is, so both mean 5 %. The switch lies at 1
            // itself: C=1 is 1 %, and a fraction of 1 has to be written C=100.
            p.c = value >= 1 ? value / 100 : value;  // 1 .. 100: a percentage (-1: not given)
        } else if (key == "ETAMETHOD" || key == "ETAFCN") {
            const LiquidNanoMethod chosen = method(etaFcns, item.value, p.eta);
            // The item text is replaced only when the choice really changes. After
            // ETAMETHOD=VAJJHA, an unknown ETAFCN value leaves both the function and the text, and
            // a later message still quotes the item that took effect.
            if (chosen != p.eta) p.etaItem = key + "=" + item.value;
            p.eta = chosen;
        } else if (key == "LAMBDAMETHOD" || key == "LAMBDAFCN") {
            const LiquidNanoMethod chosen = method(lambdaFcns, item.value, p.conductivity);
            if (chosen != p.conductivity) p.conductivityItem = key + "=" + item.value;
            p.conductivity = chosen;
        }
    }
    return p;
}

// Every datum given and usable: a positive density (it divides), no negative
// heat capacity, conductivity or concentration.
bool complete(const Particle& p) { return p.rho > 0 && p.cp >= 0 && p.lambda >= 0 && p.c >= 0; }

// Kind array of the test: the particle position, then one record per component.
struct NanoKinds {
    PureLiquidKind particle;  // .kind holds the position
    PureLiquidKind component[1];
};

// Nanofluid enthalpy and heat capacity at T from the base object.
void mixtureEnthalpy(LiquidNanoPropertyCache* o, LiquidNanoModel* m, double T, double* h, double* dhdT) {
    LiquidModel* base = baseOf(m);
    double hFluid = 0, cpFluid = 0;
    // The base object supplies its enthalpy and heat capacity at T without a full nanofluid state,
    // which keeps this cheap enough to be called repeatedly by a solver.
    base->computeSpecificEnthalpyResiduum_T(o->baseObject, &hFluid, &cpFluid, T);
    const double c = m->concentration;
    // Mixing is linear in the mass fraction, and the particle part is zero at 273.15 K.
    // LN_computeState_Txi uses the same expression for h; the two must agree, or a temperature
    // found from an enthalpy would not give that enthalpy back.
    if (h) *h = c * m->cp_p * (T - kZeroCelsius) + (1 - c) * hFluid;
    if (dhdT) *dhdT = c * m->cp_p + (1 - c) * cpFluid;
}

// Turns the mass fraction into a volume fraction: with c = 0.05, a base density of 1000 and a
// particle density of 3970, 50 / (3771.5 + 50) gives about 0.0131. The positive particle density
// demanded by complete() keeps the divisor above zero for a positive base density.
double volumeFraction(const LiquidNanoModel* m, double rhoFluid) {
    const double c = m->concentration;
    return c * rhoFluid / ((1 - c) * m->rho_p + c * rhoFluid);
}

// Nanofluid density from the base liquid's.
double density(const LiquidNanoModel* m, double rhoFluid) {
    const double phi = volumeFraction(m, rhoFluid);
    // With the numbers above, 0.9869 * 1000 + 0.0131 * 3970 gives about 1039 kg/m3.
    return (1 - phi) * rhoFluid + phi * m->rho_p;
}

// Adapter between the Newton solver's callback form and the model's function pointer; data is the
// object whose enthalpy is wanted.
void enthalpyResidual(double T, void* data, double* h, double* dhdT) {
    auto* object = static_cast<LiquidBasePropertyCache*>(data);
    object->model->computeSpecificEnthalpyResiduum_T(object, h, dhdT, T);
}

// Base density at T without range notes: only the state at the nanofluid's
// own temperature reports excursions.
double quietBaseDensity(LiquidBasePropertyCache* baseObject, LiquidModel* base, double T) {
    // The flag must be cleared again after the call, or the base object would stay silent about
    // range excursions at the real temperature too. The call also overwrites the base object's
    // state, so the caller has to recompute it at T afterwards.
    baseObject->quietRange = 1;
    base->computeState_Txi(baseObject->xi, baseObject, base, T);
    baseObject->quietRange = 0;
    return baseObject->d;
}

// Sends the message through the object's own callbacks and medium ID, so it can be used wherever
// an object is at hand, not just during creation.
#define LN_REPORT(object, function, ...)                                                       \
    terrInstanceClassID_c(&(object)->callbacks, 2, (object)->callbacks.instanceName, function, \
                          (object)->mediumPointerID, __VA_ARGS__)

// The comparison is exact, so a particle type in another spelling counts as unsupported by the
// methods that have constants per type.
bool typeIs(const LiquidNanoModel* m, std::initializer_list<const char*> types) {
    for (const char* type : types)
        if (std::strcmp(m->particleType, type) == 0) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Model table entry points.

int LN_isValidNanoMixture(char** medium, char** library, char** options, const double* xi, int n, int nc, int* a,
                          int* fixedOut, double** xiOut, int*, char** buffer, const CallbackFunctions* callbacks) {
    if (n < 1 || !medium || !library) return 0;
    int particle = -1;
    for (int i = 0; i < n; ++i)
        if (isParticle(library[i], medium[i])) particle = i;  // the last one counts
    if (particle < 0 || n < 2) return 0;  // no nanofluid, or particles alone (no liquid)
    // The particle's entry keeps the kind {0, 0}; isValidPureLiquid fills the entries of the
    // liquids. One liquid it does not know rejects the whole mixture.
    std::vector<PureLiquidKind> kinds(static_cast<size_t>(n), PureLiquidKind{0, 0});
    for (int i = 0; i < n; ++i)
        if (!isParticle(library[i], medium[i]) &&
            !isValidPureLiquid(library[i], medium[i], &kinds[static_cast<size_t>(i)]))
            return 0;
    // This is a message and not a refusal: the check goes on and the composition is still reported
    // as fixed below.
    if (nc != 1)
        terrInstanceClassID_c(callbacks, 2, instanceOf(callbacks), "LN_isValidNanoMixture", -2,
                              "Concentration cannot be varied dynamically, please use the fixedMixingRatio flag.\n");
    // Only a base of several liquids reads the vector (for their ratio); the
    // validity check gives none.
    if (!xi && n > 2) {
        terrInstanceClassID_c(callbacks, 1, instanceOf(callbacks), "LN_isValidNanoMixture", -2,
                              "Concentration was not provided.\n");
        return 0;
    }

    if (a) *a = n;
    if (fixedOut) *fixedOut = 1;
    if (buffer) {
        // The buffer holds n + 1 records: the particle position in the first one's kind, then the
        // kinds in name order, so component i is found at i + 1. It replaces whatever *buffer
        // held, which is freed first and therefore must come from malloc or be null.
        auto* array = static_cast<PureLiquidKind*>(std::malloc(sizeof(PureLiquidKind) * static_cast<size_t>(n + 1)));
        if (!array) return 0;
        array[0] = {particle, 0};
        for (int i = 0; i < n; ++i) array[i + 1] = kinds[static_cast<size_t>(i)];
        std::free(*buffer);
        *buffer = reinterpret_cast<char*>(array);
    }
    if (xiOut) {
        auto* completed = static_cast<double*>(std::calloc(static_cast<size_t>(n), sizeof(double)));
        if (completed && xi && n > 2) {
            double sum = 0;
            // The caller gives n - 1 fractions and the last one is the rest: for three components,
            // 0.05 and 0.3 complete to 0.05, 0.3 and 0.65.
            for (int i = 0; i < n - 1; ++i) sum += completed[i] = xi[i];
            completed[n - 1] = 1 - sum;
        } else if (completed) {
            // One base liquid (n is 2) needs no vector: the particle fraction
            // of the options (0 when it is not usable) and the rest.
            const Particle p = parseParticle(options ? options[particle] : nullptr);
            // C=5 with the particle named first gives {0.05, 0.95}. Unusable options do not fail
            // the check here; they yield 0, and the constructor refuses them with a message.
            completed[particle] = !p.above100 && p.c >= 0 ? p.c : 0;
            // With n equal to 2 the positions are 0 and 1, so 1 - particle is the index of the
            // liquid.
            completed[1 - particle] = 1 - completed[particle];
        }
        std::free(*xiOut);
        *xiOut = completed;
    }
    return 1;
}

LiquidModel* LiquidNanoModel_Constructor(char** medium, char** library, char** options, int n, int, int*, int* fixedOut,
                                         double** xiOut, int*, char** buffer, const CallbackFunctions* callbacks) {
    // The buffer filled by LN_isValidNanoMixture is a precondition: without it the position of the
    // particle component is unknown.
    if (n < 1 || !medium || !library || !buffer || !*buffer) return nullptr;
    const auto* kinds = reinterpret_cast<const PureLiquidKind*>(*buffer);
    const int particle = kinds[0].kind;
    if (particle < 0 || particle >= n) return nullptr;
    const double* completed = xiOut ? *xiOut : nullptr;

    // Base liquid: the other components in name order; their fractions from
    // the completed composition, the last taking the rest to 1.
    std::vector<char*> baseMedium, baseLibrary, baseOptions;
    std::vector<double> baseXi;
    for (int i = 0; i < n; ++i) {
        if (i == particle) continue;
        baseMedium.push_back(medium[i]);
        baseLibrary.push_back(library[i]);
        baseOptions.push_back(options ? options[i] : nullptr);
        baseXi.push_back(completed ? completed[i] : 0.0);
    }
    const int nb = static_cast<int>(baseMedium.size());
    if (nb < 1) return nullptr;
    double sum = 0;
    for (int j = 0; j < nb - 1; ++j) sum += baseXi[static_cast<size_t>(j)];
    // With a single base liquid the sum is empty and its fraction becomes exactly 1, whatever
    // share the completed composition gave it.
    baseXi[static_cast<size_t>(nb - 1)] = 1 - sum;

    int baseCount = 0, baseFixed = 0, baseGiven = 0;
    double* baseComposition = nullptr;
    // The base is created like a liquid of its own, with the particle component left out. It
    // returns its own composition and fixed flag, which are kept in the model because later
    // objects of the base are created with them.
    LiquidModel* base = createLiquidModel(baseMedium.data(), baseLibrary.data(), baseOptions.data(),
                                          completed ? baseXi.data() : nullptr, nb, 1, &baseCount, &baseFixed,
                                          &baseComposition, &baseGiven, callbacks);
    if (!base) {
        std::free(baseComposition);
        return nullptr;
    }

    // The memory must start zeroed: the error paths below call the destructor on a half-built
    // model, and it tells by null pointers what has not been created yet.
    auto* m = static_cast<LiquidNanoModel*>(std::calloc(1, sizeof(LiquidNanoModel)));
    if (!m) {
        base->destructor(base);
        std::free(baseComposition);
        return nullptr;
    }
    // From here on the model owns the base, so later failures go through
    // LiquidNanoModel_Destructor. Before this point the base and its composition have to be
    // released by hand.
    m->components = base;
    // The particle data are constants without a range, so the limits of the base liquid are those
    // of the nanofluid.
    m->T_min = base->T_min;
    m->T_max = base->T_max;
    m->p_ref = LIQUID_MIXTURE_P_REF;
    m->nc = n;
    m->setState_pTxi = LiquidBase_setState_pTxi;
    m->setState_phxi = LiquidBase_setState_phxi;
    m->setState_hxi = LiquidBase_setState_hxi;
    m->setState_Txi = LiquidBase_setState_Txi;
    m->computeSpecificEnthalpyResiduum_T = LN_computeSpecificEnthalpyResiduum_T;
    m->computeState_hxi = LN_computeState_hxi;
    m->computeState_Txi = LN_computeState_Txi;
    m->computeTransportProperties = LN_computeTransportProperties;
    m->createCache = LiquidNanoPropertyCache_Constructor;
    m->destructor = LiquidNanoModel_Destructor;
    // Without this function fillInformation leaves the information record at its default values.
    m->getInfoStruct = nullptr;
    m->baseXi = baseComposition;
    m->baseFixed = baseFixed;

    const char* particleOptions = options ? options[particle] : nullptr;
    static const OptionVocabulary words = {
        "TYPE=", "CP=#", "D=#", "RHO=#", "DENSITY=#", "LAMBDA=#", "C=#", "CONCENTRATION=#", "XI=#", "XINANO=#",
        "ETAMETHOD=EINSTEIN|WANG|VAJJHA", "ETAFCN=EINSTEIN|WANG|VAJJHA",
        "LAMBDAMETHOD=LINEAR|HAMILTON-CROSSER|KOO-KLEINSTREUER", "LAMBDAFCN=LINEAR|HAMILTON-CROSSER|KOO-KLEINSTREUER"};
    // Only names items the vocabulary does not contain; parseParticle then reads the same text on
    // its own and skips keys it does not know.
    reportUnknownOptions(callbacks, kParseFunction, "VEDUR.NANO", particleOptions ? particleOptions : "", {&words});
    const Particle p = parseParticle(particleOptions);
    m->particleType = strdup(p.type.c_str());
    if (!m->particleType) {
        LiquidNanoModel_Destructor(m);
        return nullptr;
    }
    // This test has to come before complete(): the early return of the parser leaves the
    // concentration at -1, which would otherwise be reported as missing.
    if (p.above100) {
        terrInstanceClassID_c(callbacks, 2, instanceOf(callbacks), kParseFunction, -2,
                              "Nano particle Concentration > 100%%!\n");
        LiquidNanoModel_Destructor(m);
        return nullptr;
    }
    m->rho_p = p.rho;
    m->cp_p = p.cp;
    m->lambda_p = p.lambda;
    m->concentration = p.c;
    // A concentration of 0 passes and gives the base liquid's values in the mixing formulas.
    if (!complete(p)) {
        terrInstanceClassID_c(callbacks, 2, instanceOf(callbacks), kParseFunction, -2,
                              "At least one of the required parameters (d=%g, cp=%g, c=%g or lambda=%g) is "
                              "missing!\n",
                              p.rho, p.cp, p.c, p.lambda);
        LiquidNanoModel_Destructor(m);
        return nullptr;
    }
    m->etaFcn = p.eta ? p.eta : LN_calcEta_Einstein;
    m->lambdaFcn = p.conductivity ? p.conductivity : LN_calcLambda_Linear;
    // A method without constants for the particle type is an option the
    // medium cannot take: said once here, the default in its place (not a
    // viscosity or conductivity of 0 at every state).
    if (m->etaFcn == LN_calcEta_Vajjha && !typeIs(m, {"AL2O3", "CUO"})) {
        terrInstanceClassID_c(callbacks, 1, instanceOf(callbacks), Vedur::reportingFunction(kParseFunction), -2,
                              "The option \"%s\" of VEDUR.NANO takes EINSTEIN, WANG or VAJJHA, VAJJHA for the "
                              "particle types AL2O3 and CUO only (TYPE=%s); it is ignored and the default is used.\n",
                              p.etaItem.c_str(), m->particleType);
        m->etaFcn = LN_calcEta_Einstein;
    }
    if (m->lambdaFcn == LN_calcLambda_KooKleinstreuer && !typeIs(m, {"AL2O3", "ZNO", "CUO"})) {
        terrInstanceClassID_c(callbacks, 1, instanceOf(callbacks), Vedur::reportingFunction(kParseFunction), -2,
                              "The option \"%s\" of VEDUR.NANO takes LINEAR, HAMILTON-CROSSER or "
                              "KOO-KLEINSTREUER, KOO-KLEINSTREUER for the particle types AL2O3, ZNO and CUO only "
                              "(TYPE=%s); it is ignored and the default is used.\n",
                              p.conductivityItem.c_str(), m->particleType);
        m->lambdaFcn = LN_calcLambda_Linear;
    }
    m->fixedConcentration = 1;
    m->fixedXi[0] = p.c;
    m->fixedXi[1] = 1 - p.c;
    m->cpLnT0 = p.cp * kLnZeroCelsius;
    if (fixedOut) *fixedOut = 1;

    // This has to follow all the assignments above, since creating the object reads the base
    // model, its composition, the temperature limits and the count of components.
    m->defaultObject = m->createCache(callbacks, Gb_takeMediumPointerID(), completed, 1, m);
    if (!m->defaultObject) {
        LiquidNanoModel_Destructor(m);
        return nullptr;
    }
    LiquidBase_markSharedByName(m->defaultObject);
    LiquidBase_markSharedByName(nanoOf(m->defaultObject)->baseObject);
    return m;
}

// Also accepts a model whose construction stopped halfway, because every member is tested for null
// or passed to free, which ignores null.
void LiquidNanoModel_Destructor(LiquidModel* model) {
    if (!model) return;
    LiquidNanoModel* m = nanoOf(model);
    // The default object holds an object of the base model: it goes first.
    if (m->defaultObject && m->defaultObject->destructor) m->defaultObject->destructor(m->defaultObject);
    if (LiquidModel* base = baseOf(m)) base->destructor(base);
    std::free(m->particleType);
    std::free(m->baseXi);
    std::free(m);
}

// ---------------------------------------------------------------------------
// Objects.

LiquidBasePropertyCache* LiquidNanoPropertyCache_Constructor(const CallbackFunctions* callbacks, int mediumPointerID,
                                                             const double* xi, int fixedMixingRatio,
                                                             LiquidModel* model) {
    if (!model || !baseOf(model)) return nullptr;
    LiquidNanoModel* m = nanoOf(model);
    LiquidModel* base = baseOf(m);
    auto* o = static_cast<LiquidNanoPropertyCache*>(std::calloc(1, sizeof(LiquidNanoPropertyCache)));
    if (!o) return nullptr;
    const bool ok = LiquidBasePropertyCache_Initialization(o, callbacks, mediumPointerID, fixedMixingRatio, m);
    // Set before the base object is created, and the failure path calls the same destructor, which
    // copes with a missing base object.
    o->destructor = LiquidNanoPropertyCache_Destructor;
    // Every nanofluid object gets a base object of its own. The base state is overwritten with
    // each evaluation, so sharing one would mix up the states of two objects.
    if (ok) o->baseObject = base->createCache(callbacks, mediumPointerID, m->baseXi, m->baseFixed, base);
    if (!ok || !o->baseObject) {
        LiquidNanoPropertyCache_Destructor(o);
        return nullptr;
    }
    // Switched on whatever the caller asked for the nanofluid, because its viscosity and
    // conductivity methods start from the base values.
    o->baseObject->computeTransportProperties = 1;
    o->phi = LIQUID_UNSET;
    if (fixedMixingRatio && xi) {
        double sum = 0;
        // The fractions are copied into the object and the last is recomputed as the rest, so the
        // caller's array may go after the call.
        for (int i = 0; i < m->nc - 1; ++i) sum += o->xi[i] = xi[i];
        o->xi[m->nc - 1] = 1 - sum;
    }
    o->T_min = m->T_min;
    o->T_max = m->T_max;
    // The enthalpies at the two ends of the range need the base object, hence their place after
    // its creation. Null skips the heat capacity.
    mixtureEnthalpy(o, m, o->T_min, &o->h_Tmin, nullptr);
    mixtureEnthalpy(o, m, o->T_max, &o->h_Tmax, nullptr);
    Vedur::setupCNewton2Solver(o->newton, enthalpyResidual, 1e-13, 1e-13);
    return o;
}

void LiquidNanoPropertyCache_Destructor(LiquidBasePropertyCache* object) {
    if (!object) return;
    LiquidNanoPropertyCache* o = nanoOf(object);
    if (o->baseObject && o->baseObject->destructor) o->baseObject->destructor(o->baseObject);
    LiquidBasePropertyCache_ReleaseHead(o);
    std::free(o);
}

// ---------------------------------------------------------------------------
// State.

void LN_computeSpecificEnthalpyResiduum_T(LiquidBasePropertyCache* object, double* h, double* dhdT, double T) {
    mixtureEnthalpy(nanoOf(object), nanoOf(object->model), T, h, dhdT);
}

// Computes the full state at T. The base object is evaluated three times, beside T for the
// expansion coefficient and then at T itself; the composition argument is ignored because the
// mixture is fixed.
void LN_computeState_Txi(const double*, LiquidBasePropertyCache* object, LiquidModel* model, double T) {
    LiquidNanoPropertyCache* o = nanoOf(object);
    LiquidNanoModel* m = nanoOf(model);
    LiquidModel* base = baseOf(m);
    LiquidBasePropertyCache* b = o->baseObject;
    // (A nanofluid has no temperature derivatives: the fields stay unset,
    // and the functions that ask for them say so.)

    // Densities beside T, without range notes (the base object's range
    // memory is the state's at T).
    const double rhoMinus = quietBaseDensity(b, base, T - kPerturbation);
    const double rhoPlus = quietBaseDensity(b, base, T + kPerturbation);
    // This call must be the last of the three: everything below, and the transport properties
    // later on, read the base object and expect its state at T and not at T + 0.01 K.
    base->computeState_Txi(b->xi, b, base, T);

    const double rhoFluid = b->d;
    const double phi = volumeFraction(m, rhoFluid);
    o->phi = phi;
    o->d = density(m, rhoFluid);
    const double c = m->concentration;
    o->cp = c * m->cp_p + (1 - c) * b->cp;
    o->h = (1 - c) * b->h + c * m->cp_p * (T - kZeroCelsius);
    // The particle entropy is the integral of cp_p / T from 273.15 K for a constant heat capacity,
    // so it is zero at the same temperature as the particle enthalpy.
    o->s = (1 - c) * b->s + c * m->cp_p * std::log(T / kZeroCelsius);
    // The particles do not expand: at a fixed mass fraction their volume
    // fraction follows the base liquid's density.
    o->beta = -(density(m, rhoPlus) - density(m, rhoMinus)) / (2 * kPerturbation * o->d);
    o->T = T;
}

void LN_computeState_hxi(const double* xi, LiquidBasePropertyCache* object, LiquidModel* model, double h) {
    const double T = LiquidBase_temperatureFromEnthalpy(object, h);
    // NaN means no temperature belongs to this enthalpy; the object is then marked as having no
    // state instead of being evaluated at NaN.
    if (std::isnan(T)) return LiquidBase_noState(object);
    model->computeState_Txi(xi, object, model, T);
    // The state function stored the enthalpy recomputed from the temperature found. Putting the
    // requested value back makes the object return exactly what the caller set.
    object->h = h;
}

// Needs a state computed beforehand, since phi, d, cp and the base object's values are taken as
// they stand.
void LN_computeTransportProperties(LiquidBasePropertyCache* object, LiquidModel* model) {
    LiquidNanoPropertyCache* o = nanoOf(object);
    LiquidNanoModel* m = nanoOf(model);
    LiquidModel* base = baseOf(m);
    o->eta = o->nu = o->lambda = o->Pr = 0;
    base->computeTransportProperties(o->baseObject, base);
    // A base liquid without a viscosity or conductivity leaves the
    // nanofluid's unknown as well.
    const LiquidBasePropertyCache* b = o->baseObject;
    o->transportGap = b->transportGap;
    o->transportGapComponent = b->transportGapComponent;
    const bool viscous = b->eta > 0, conducting = b->lambda > 0;
    // -1 marks an unknown value. Viscosity and conductivity are judged separately, so a base
    // without conductivity still gives eta and nu, while Pr needs both.
    o->eta = viscous ? m->etaFcn(o, m) : -1;
    o->nu = viscous ? o->eta / o->d : -1;
    o->lambda = conducting ? m->lambdaFcn(o, m) : -1;
    o->Pr = viscous && conducting ? o->eta * o->cp / o->lambda : -1;
}

// ---------------------------------------------------------------------------
// Viscosity and conductivity methods.

double LN_calcEta_Einstein(LiquidNanoPropertyCache* o, LiquidNanoModel*) {
    // Linear in the volume fraction: phi = 0.01 raises the base viscosity by 2.5 %.
    return (1 + 2.5 * o->phi) * o->baseObject->eta;
}

double LN_calcEta_Wang(LiquidNanoPropertyCache* o, LiquidNanoModel*) {
    // The quadratic term makes this steeper than the linear method: phi = 0.01 gives 1 + 0.073 +
    // 0.0123 = 1.0853 times the base viscosity.
    return (1 + 7.3 * o->phi + 123 * o->phi * o->phi) * o->baseObject->eta;
}

double LN_calcEta_Vajjha(LiquidNanoPropertyCache* o, LiquidNanoModel* m) {
    double A, B;
    if (typeIs(m, {"AL2O3"})) {
        A = 0.983;
        B = 12.959;
    } else if (typeIs(m, {"CUO"})) {
        A = 0.9197;
        B = 22.8539;
    } else {
        LN_REPORT(o, "LiquidNanoModel.LN_calcEta_Vajjha",
                  "Vajjha viscosity calculation method does not support specified nano particle type! Please choose "
                  "different calculation method or a supported particle type.\n");
        return 0;
    }
    const double etaFluid = o->baseObject->eta;
    // Without this test the formula would not return the base viscosity at zero particles, since A
    // differs from 1: for AL2O3 it would give 0.983 times that value.
    if (o->phi < kNoParticles) return etaFluid;
    return A * std::exp(B * o->phi) * etaFluid;
}

double LN_calcLambda_Linear(LiquidNanoPropertyCache* o, LiquidNanoModel* m) {
    // Average weighted by volume: 0.6 for the liquid, 40 for the particles and phi = 0.01 give
    // 0.594 + 0.4 = 0.994 W/(m K).
    return (1 - o->phi) * o->baseObject->lambda + o->phi * m->lambda_p;
}

double LN_calcLambda_HamiltonCrosser(LiquidNanoPropertyCache* o, LiquidNanoModel* m) {
    const double lf = o->baseObject->lambda, lp = m->lambda_p, phi = o->phi;
    if (phi < kNoParticles) return lf;
    // The formula runs from lf at phi = 0 to lp at phi = 1. With lf = 0.6, lp = 40 and phi = 0.01
    // it gives about 0.618, far less than the linear method.
    return lf * (lp + 2 * lf - 2 * phi * (lf - lp)) / (lp + 2 * lf + phi * (lf - lp));
}

double LN_calcLambda_KooKleinstreuer(LiquidNanoPropertyCache* o, LiquidNanoModel* m) {
    const double phi = o->phi;
    double bK;
    if (typeIs(m, {"AL2O3", "ZNO"})) {
        // 100 * phi is the volume fraction in percent, so phi = 0.01 gives bK = 8.4407. The
        // negative exponent makes it infinite at phi = 0, but the test below returns before bK is
        // used.
        bK = 8.4407 * std::pow(100 * phi, -1.07304);
    } else if (typeIs(m, {"CUO"})) {
        bK = 9.881 * std::pow(100 * phi, -0.9446);
    } else {
        LN_REPORT(o, "LiquidNanoModel.LN_calcLambda_KooKleinstreuer",
                  "Koo-Kleinstreuer thermal conductivity calculation method does not support specified nano particle "
                  "type! Please choose different calculation method or a supported particle type.\n");
        return 0;
    }
    const LiquidBasePropertyCache* b = o->baseObject;
    // At phi = 0 the product bK * phi would be infinity times zero, which is NaN, so the base
    // value is returned first.
    if (phi < kNoParticles) return b->lambda;
    const double T = o->T;
    const double f = (0.028217 * phi + 0.003917) * T / kZeroCelsius + (-0.030669 * phi - 0.00391123);
    // The static part comes from the Hamilton-Crosser method, and a term depending on temperature
    // and particle size is added to it. It reads density and heat capacity of the base liquid, not
    // of the mixture.
    return LN_calcLambda_HamiltonCrosser(o, m) +
           5e4 * bK * phi * b->d * b->cp * std::sqrt(kBoltzmann * T / (m->rho_p * kParticleDiameter)) * f;
}
