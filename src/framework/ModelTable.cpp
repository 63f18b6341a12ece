#include "framework/ModelTable.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/InputCheck.h"
#include "framework/Globals.h"
#include "framework/SolverMap.h"
#include "framework/StringUtils.h"

namespace Vedur {

namespace {

const char* const kGasFunction = "CSolverMap::getGasModel";
const char* const kLiquidFunction = "CSolverMap::getLiquidModel";

struct Entry {
    int kind;
    std::string key;
    void* model;
    ModelRemoval remove;
};

// Entries in registration order (teardown runs backwards over them) and a
// hash index from key to the first entry with that key. A deque keeps every
// entry at its address, so the index can refer to the entries' own keys.
struct Table {
    std::deque<Entry> entries;
    std::unordered_map<std::string_view, const Entry*> index;
};

Table* gTable = nullptr;  // guarded by lock_solvermap

Table& table() {
    createSolverMap();
    return *gTable;
}

ModelServices& services() {
    static ModelServices* instance = new ModelServices(builtInModelServices());  // never destroyed
    return *instance;
}

const char* instanceOf(const CallbackFunctions* callbacks) { return callbacks ? callbacks->instanceName : nullptr; }

// The one message of a request that gets no model: level 1, naming the
// exported function called (the table's own name without one), the medium
// and the reason.
void reportModelRefusal(const CallbackFunctions* callbacks, const char* functionName, const char* mediumName,
                        const std::string& reason) {
    // A medium that was not built has no debug mask of its own: its
    // VERBOSELEVEL= does not hide why.
    ProcessMaskScope processMask;
    const std::string shown = mediumName ? mediumName : "(null)";
    const std::string because = asSentence(reason);
    if (!mediumName)
        reportMissingMediumName({callbacks, -2}, reportingFunction(functionName));
    else if (because.empty())
        terrInstanceClassID_c(callbacks, 1, instanceOf(callbacks), reportingFunction(functionName), -2,
                              "The medium \"%s\" could not be instantiated. No result is computed.\n",
                              shown.c_str());
    else
        terrInstanceClassID_c(callbacks, 1, instanceOf(callbacks), reportingFunction(functionName), -2,
                              "The medium \"%s\" could not be instantiated: %s No result is computed.\n",
                              shown.c_str(), because.c_str());
}

struct ParsedName {
    std::vector<std::string> medium, library, options;
    int n = 0;
};

// Parses a name at "|" and ";" for a new model. Reports and gives false when
// the name is invalid or the table has no room left (what names the model
// kind in the message).
bool parseForConstruction(const char* mediumName, const CallbackFunctions* callbacks, const char* functionName,
                          const char* what, ParsedName& parsed) {
    if (!Gb_parseCompleteMediumNameArray(mediumName, parsed.medium, parsed.library, parsed.options, parsed.n, "|;")) {
        reportModelRefusal(callbacks, functionName, mediumName, "the medium name is not valid.");
        return false;
    }
    if (modelTableIsFull()) {
        reportModelRefusal(callbacks, functionName, mediumName,
                           std::string("the maximum number of ") + what + " model instances is reached.");
        return false;
    }
    return true;
}

// Parallel char* arrays over parsed components, for the media's C-style
// constructors; valid while the parsed name lives.
struct ComponentArrays {
    std::vector<char*> medium, library, options;
    explicit ComponentArrays(ParsedName& parsed) {
        for (auto& s : parsed.medium) medium.push_back(s.data());
        for (auto& s : parsed.library) library.push_back(s.data());
        for (auto& s : parsed.options) options.push_back(s.data());
    }
};

// A request from a thread that already holds lock_solvermap (a model or solver
// constructor asking the table) would wait for itself forever.
bool refuseNestedRequest(const CallbackFunctions* callbacks, const char* functionName, const char* mediumName) {
    if (!lock_solvermap.heldByCurrentThread()) return false;
    reportModelRefusal(callbacks, functionName, mediumName,
                       "it is requested while the model table is in use by the same call.");
    return true;
}

// Complete composition of m entries: the model's fixed fractions, or the
// caller's first m-1 fractions (none when xi is null); the last entry is 1
// minus the others.
void fillComposition(const LiquidModelComposition& model, const double* xi, int nc, double** xiOut,
                     int* fixedOut) {
    const int m = model.nc > 0 ? model.nc : 1;
    int fixed;
    double* values = static_cast<double*>(calloc(static_cast<size_t>(m), sizeof(double)));
    if (model.fixedConcentration) {
        if (values) {
            if (m > 1) values[0] = model.fixedXi[0];
            if (m > 2) values[1] = model.fixedXi[1];
        }
        fixed = 1;
    } else {
        if (values && xi)
            for (int i = 0; i + 1 < m; ++i) values[i] = xi[i];
        fixed = m != nc ? 1 : 0;
    }
    if (values) {
        double last = 1;
        for (int i = 0; i + 1 < m; ++i) last -= values[i];
        values[m - 1] = last;
    }
    if (xiOut) *xiOut = values;
    else free(values);
    if (fixedOut) *fixedOut = fixed;
}

}  // namespace

ModelServices builtInModelServices() {
    ModelServices s{};
    s.constructGas = &GasModel_Constructor;
    s.removeGas = &removeGasSolver;
    s.liquidKinds[0] = {&isValidLiquidConcentrationMedium, &LiquidConcentrationMixtureModel_Constructor};
    s.liquidKinds[1] = {&LM_isValidMixture, &LiquidModel_Constructor};
    s.liquidKinds[2] = {&LN_isValidNanoMixture, &LiquidNanoModel_Constructor};
    s.removeLiquid = &removeLiquidSolver;
    s.liquidComposition = &LiquidModel_composition;
    s.liquidNameFractions = &LiquidModel_fractionsOfName;
    s.condensateLiquid = &PureLiquid_condensate;
    s.gasMediumMask = &GasModel_mediumMask;
    s.liquidMediumMask = &LiquidModel_mediumMask;
    s.gasComponentCount = &GasModel_componentCount;
    return s;
}

const ModelServices& modelServices() { return services(); }

ModelServices replaceModelServices(const ModelServices& replacement) {
    std::lock_guard<LibraryMutex> guard(lock_solvermap);
    ModelServices previous = services();
    services() = replacement;
    return previous;
}

void* modelTableFind(const std::string& key) {
    Table& t = table();
    auto it = t.index.find(key);
    return it == t.index.end() ? nullptr : it->second->model;
}

int modelTableCount(int kind) {
    if (!gTable) return 0;
    if (kind < 0) return static_cast<int>(gTable->entries.size());
    int n = 0;
    for (const Entry& e : gTable->entries)
        if (e.kind == kind) ++n;
    return n;
}

bool modelTableIsFull() { return gTable && gTable->entries.size() >= static_cast<size_t>(kModelTableCapacity); }

bool modelTableAppend(int kind, std::string key, void* model, ModelRemoval remove) {
    Table& t = table();
    if (modelTableIsFull()) return false;
    t.entries.push_back(Entry{kind, std::move(key), model, remove});
    const Entry& added = t.entries.back();
    t.index.emplace(std::string_view(added.key), &added);  // an earlier entry with this key stays first
    return true;
}

}  // namespace Vedur

using namespace Vedur;

std::string mixtureKey(const char* kind, const char* mediumName, int flags, const double* xi, int count, int extra) {
    std::string key;
    key.reserve(64);
    key += kind ? kind : "";
    key += '.';
    key += mediumName ? mediumName : "";
    char buffer[64];
    snprintf(buffer, sizeof buffer, ",%d,%d,%d", flags, count, extra);
    key += buffer;
    if (xi && count > 1) {
        for (int i = 0; i + 1 < count; ++i) {
            snprintf(buffer, sizeof buffer, ",%+.15e", xi[i]);
            key += buffer;
        }
    }
    return key;
}

void createSolverMap() {
    if (!gTable) gTable = new Table();
}

namespace {
std::atomic<unsigned> gGeneration{1};
}  // namespace

unsigned modelTableGeneration() { return gGeneration.load(std::memory_order_acquire); }

void free_C_SolverMap() {
    Table* old = nullptr;
    {
        std::lock_guard<LibraryMutex> guard(lock_solvermap);
        old = gTable;
        gTable = nullptr;
        gGeneration.fetch_add(1, std::memory_order_acq_rel);
    }
    if (!old) return;
    // The removal functions run without the lock: they may report, and a
    // model may hold further models.
    old->index.clear();
    while (!old->entries.empty()) {
        Entry entry = std::move(old->entries.back());
        old->entries.pop_back();
        if (entry.remove && entry.model) entry.remove(entry.model);
    }
    delete old;
}

GasModel* createGasModel(char** medium, char** library, char** options, int n, int flags, const double* xi, int nc,
                         int condensingIndex, const CallbackFunctions* callbacks) {
    const ModelServices::GasConstructor construct = modelServices().constructGas;
    return construct ? construct(medium, library, options, n, flags, xi, nc, condensingIndex, callbacks) : nullptr;
}

LiquidModel* createLiquidModel(char** medium, char** library, char** options, const double* xi, int n, int nc,
                               int* a, int* fixedOut, double** xiOut, int* b, const CallbackFunctions* callbacks) {
    const ModelServices s = modelServices();
    char* buffer = nullptr;
    LiquidModel* model = nullptr;
    for (int kind = 0; kind < 3; ++kind) {
        const ModelServices::LiquidKind& k = s.liquidKinds[kind];
        if (!k.test || !k.test(medium, library, options, xi, n, nc, a, fixedOut, xiOut, b, &buffer, callbacks))
            continue;
        if (kind == 0 && !xi && !fixedOut && !(b && *b)) {  // unless the name gives it
            terrInstanceClassID_c(callbacks, 1, instanceOf(callbacks), "CSolverMap::createLiquidModel", -2,
                                  "The concentration was not given by the medium name or the xi vector\n");
            break;
        }
        if (k.construct) model = k.construct(medium, library, options, n, nc, a, fixedOut, xiOut, b, &buffer, callbacks);
        break;
    }
    free(buffer);
    return model;
}

GasModel* getGasModel(const char* mediumName, int flags, const double* xi, int nc, int condensingIndex,
                      const CallbackFunctions* callbacks) {
    if (!mediumName) {
        reportModelRefusal(callbacks, kGasFunction, mediumName, "Media name is empty.");
        return nullptr;
    }
    if (refuseNestedRequest(callbacks, kGasFunction, mediumName)) return nullptr;
    // Messages raised under the lock are delivered after it is released.
    std::lock_guard<LibraryMutex> guard(lock_solvermap);

    int c = condensingIndex < 0 ? 0 : condensingIndex;
    if ((nc != 1 && c > nc) || nc < 2) c = 0;

    // An invalid name is never registered, so a hit needs no parsing.
    std::string key = mixtureKey("Gas", mediumName, flags, nullptr, 0, c);
    if (void* found = modelTableFind(key)) return static_cast<GasModel*>(found);

    ParsedName parsed;
    if (!parseForConstruction(mediumName, callbacks, kGasFunction, "gas", parsed)) return nullptr;
    ComponentArrays arrays(parsed);
    const ModelServices s = modelServices();
    GasModel* model = nullptr;
    // What the constructor reports is kept: a refusal is one message with
    // the first reason (the rest go to the log).
    MessageCollector collected;
    if (s.constructGas) {
        InternalCallScope internal;  // the constructor's own calls into the exported functions
        model = s.constructGas(arrays.medium.data(), arrays.library.data(), arrays.options.data(), parsed.n, flags, xi,
                               nc, c, callbacks);
    }
    if (!model) {
        std::string reason = collected.reason();
        // The caller's condensing index is dropped for nc below 2: say so.
        if (condensingIndex >= 1 && c == 0)
            reason = "a condensing index (" + std::to_string(condensingIndex) +
                     ") is taken only with nc = 2 or more, and the call gives nc = " + std::to_string(nc) + "; " +
                     reason;
        collected.releaseAsLog();
        reportModelRefusal(callbacks, kGasFunction, mediumName, reason);
        return nullptr;
    }
    // A caller's count of several components that the model has not is
    // refused by the caller with one message: what the construction said
    // goes to the log then.
    if (nc > 1 && s.gasComponentCount && s.gasComponentCount(model) != nc)
        collected.releaseAsLog();
    else
        collected.release();
    if (s.gasMediumMask) *s.gasMediumMask(model) = mediumMaskOf(mediumName);
    modelTableAppend(kGasModelEntry, std::move(key), model, s.removeGas);
    return model;
}

LiquidModel* getLiquidModel(const char* mediumName, int flags, const double* xi, int nc, double** xiOut,
                            int* fixedOut, const CallbackFunctions* callbacks) {
    if (!mediumName) {
        reportModelRefusal(callbacks, kLiquidFunction, mediumName, "the medium name is missing.");
        return nullptr;
    }
    if (refuseNestedRequest(callbacks, kLiquidFunction, mediumName)) return nullptr;
    std::lock_guard<LibraryMutex> guard(lock_solvermap);
    const ModelServices s = modelServices();

    // The caller's nc decides the composition mode (a concentration or a
    // mixture fixed at creation, or one given by each call), so nc 1 and nc 2
    // of one name are two models; with nc 1 the mixing ratio the caller gives
    // is the model's own, so each ratio is a model (whoever asks first).
    const int fractions = nc == 1 && xi && s.liquidNameFractions ? s.liquidNameFractions(mediumName) : 0;
    std::string key = mixtureKey("Liquid", mediumName, flags, fractions > 0 ? xi : nullptr,
                                 fractions > 0 ? fractions + 1 : 0, nc);
    if (void* found = modelTableFind(key)) {
        LiquidModel* model = static_cast<LiquidModel*>(found);
        if (xiOut && s.liquidComposition) fillComposition(s.liquidComposition(model), xi, nc, xiOut, fixedOut);
        return model;
    }

    ParsedName parsed;
    if (!parseForConstruction(mediumName, callbacks, kLiquidFunction, "liquid", parsed)) return nullptr;
    ComponentArrays arrays(parsed);
    int a = 0, b = 0;
    double* composition = nullptr;  // filled by the liquid tests
    LiquidModel* model = nullptr;
    MessageCollector collected;  // as for gases
    {
        InternalCallScope internal;  // the constructor's own calls into the exported functions
        model = createLiquidModel(arrays.medium.data(), arrays.library.data(), arrays.options.data(), xi, parsed.n, nc,
                                  &a, fixedOut, &composition, &b, callbacks);
    }
    if (!model) {
        free(composition);
        std::string reason = collected.reason();
        collected.releaseAsLog();
        // No kind of liquid knew the name: say where a liquid of one's own
        // would have been looked for.
        if (reason.empty())
            reason = "no liquid, liquid mixture or nanofluid of this name is known (a liquid of one's own, "
                     "RERUDEDER.<name>, is read from Liquid_<name>.json or .cfg in the data folders; folders tried: " +
                     Gb_dataPathsTried() + ")";
        reportModelRefusal(callbacks, kLiquidFunction, mediumName, reason);
        return nullptr;
    }
    collected.release();
    if (s.liquidMediumMask) *s.liquidMediumMask(model) = mediumMaskOf(mediumName);
    modelTableAppend(kLiquidModelEntry, std::move(key), model, s.removeLiquid);
    if (!xiOut) {
        free(composition);
    } else if (composition) {
        *xiOut = composition;
    } else if (s.liquidComposition) {
        // The kind's test left no composition: complete it as for a registered model.
        fillComposition(s.liquidComposition(model), xi, nc, xiOut, fixedOut);
    } else {
        *xiOut = nullptr;
    }
    return model;
}
