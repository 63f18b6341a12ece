#include "framework/SolverMap.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "base/InputCheck.h"
#include "framework/FluidSolver.h"
#include "framework/Globals.h"
#include "framework/OptionParser.h"
#include "framework/SolverClassTable.h"
#include "framework/StringUtils.h"

namespace Vedur {

LibraryMutex lock_solvermap;
LibraryMutex lock_vle;

namespace {

const char* const kFunctionName = "SolverMap::getFluidSolver";

struct Entry {
    std::shared_ptr<FluidSolver> solver;
    // The lock of the medium's calls by name (kept with the key, also for a
    // solver built again after the memory was freed).
    std::shared_ptr<LibraryMutex> callLock = std::make_shared<LibraryMutex>();
    bool constructing = false;
    std::thread::id builder;
    std::string options0;  // options of the first component, for the flags
};

// The registry's state; all of it is guarded by lock_solvermap.
struct Registry {
    std::map<std::string, Entry> entries;
    // Front cache: the caller's raw request (name, nc and, for a fixed
    // mixture, its fractions) to the entry, so that repeated name-based calls
    // skip parsing and key building. Only successful requests are cached.
    std::unordered_map<std::string, Entry*> requests;
    // Component counts of the multi-component names that parsed: how many
    // fractions a fixed-mixture request of the name carries.
    std::unordered_map<std::string, int> parsedComponents;
    std::condition_variable_any constructed;
};

Registry& registry() {
    static Registry* instance = new Registry();  // never destroyed: usable from exit handlers
    return *instance;
}

// Raised whenever a solver leaves the registry: the requests each thread
// remembers (below) hold only while it is unchanged.
std::atomic<uint64_t> gRegistryGeneration{1};

// The last requests of a thread for media of one component or a caller's
// count of several (not a fixed mixing ratio, whose fractions are part of
// the request): a call by name repeats its name at every step, and finds its
// solver here without the registry's lock, which all threads share. Holds
// no solver alive (weak references): freeing the memory frees the solvers.
struct RememberedRequest {
    std::string name;
    int nc = 0;
    uint64_t generation = 0;
    std::weak_ptr<FluidSolver> solver;
    std::weak_ptr<LibraryMutex> callLock;
    std::string options0;
};
constexpr int kRememberedRequests = 4;
thread_local RememberedRequest tRemembered[kRememberedRequests];
thread_local int tNextRemembered = 0;

bool rememberable(const char* name, int nc) {
    if (nc > 1) return true;
    for (const char* c = name; *c; ++c)
        if (*c == '|') return false;
    return true;
}

SolverRef rememberedRequest(const char* name, int nc, int flags, int& ncOut) {
    const uint64_t generation = gRegistryGeneration.load(std::memory_order_acquire);
    for (RememberedRequest& r : tRemembered) {
        if (r.generation != generation || r.nc != nc || r.name != name) continue;
        std::shared_ptr<FluidSolver> solver = r.solver.lock();
        std::shared_ptr<LibraryMutex> lock = r.callLock.lock();
        if (!solver || !lock) return SolverRef();
        ncOut = solver->nc;
        return SolverRef::make(std::move(solver), flags, r.options0, std::move(lock));
    }
    return SolverRef();
}

void rememberRequest(const char* name, int nc, const SolverRef& ref, uint64_t generation) {
    RememberedRequest& r = tRemembered[tNextRemembered];
    tNextRemembered = (tNextRemembered + 1) % kRememberedRequests;
    r.name = name;
    r.nc = nc;
    r.generation = generation;
    r.solver = ref.sharedSolver();
    r.callLock = ref.sharedCallLock();
    r.options0 = ref.options0();
}

// A medium name as messages show it: names longer than a message line can
// carry are cut, so that the text after the name still arrives.
std::string shownName(const char* name) {
    constexpr size_t kShown = 1000;
    const size_t length = std::strlen(name);
    if (length <= kShown) return name;
    return std::string(name, kShown) + "... (" + std::to_string(length) + " characters)";
}

// The one message of a request that gets no solver: it names the exported
// function called (the registry's own name without one) and the reason.
void reportRefusal(const CallbackFunctions* callbacks, const char* format, ...) __attribute__((format(printf, 2, 3)));
void reportRefusal(const CallbackFunctions* callbacks, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const CallbackFunctions* route = callbacks;
    CallbackFunctions empty;
    if (!route) {
        resetCallbackFunctions(&empty);
        route = &empty;
    }
    vterrInstanceClassID_c(route->messageFunction, route->errorFunction, route->errorLevelFunction, 1,
                           route->instanceName, reportingFunction(kFunctionName), -2, format, args);
    va_end(args);
}

void reportNotInstantiated(const CallbackFunctions* callbacks, const char* name, std::string reason = "") {
    // A medium that was not built has no debug mask of its own: its
    // VERBOSELEVEL= does not hide why.
    ProcessMaskScope processMask;
    reason = asSentence(reason);
    if (reason.empty())
        reportRefusal(callbacks, "The medium \"%s\" could not be instantiated. No result is computed.\n",
                      shownName(name).c_str());
    else
        reportRefusal(callbacks, "The medium \"%s\" could not be instantiated: %s No result is computed.\n",
                      shownName(name).c_str(), reason.c_str());
}

// Why no solver class takes a name about which their tests said nothing:
// the library word no VLE medium has, the table command not known, or the
// medium not known in its library.
std::string unknownNameReason(const std::vector<std::string>& library, const std::vector<std::string>& medium) {
    static const char* const vleLibraries[] = {"VEDUR", "VOVODEZO", "VDIWA", "VDIWA2006", "RUVEZOV", "REFPROP",
                                               "INTERPOLATION"};
    for (const std::string& l : library)
        if (std::find(std::begin(vleLibraries), std::end(vleLibraries), l) == std::end(vleLibraries))
            return "the library word " + l +
                   " names no VLE media (these are VEDUR, VOVODEZO, VDIWA, VDIWA2006, RUVEZOV, REFPROP and "
                   "INTERPOLATION)";
    if (library.size() == 1 && library[0] == "INTERPOLATION")
        return "the table command " + medium[0] +
               " is not known (INTERPOLATION takes CREATESPLINE, LOADSPLINE, CREATELINEAR, LOADLINEAR, "
               "CREATEBICUBICSPLINE and LOADBICUBICSPLINE)";
    std::string names;
    for (size_t i = 0; i < library.size() && i < medium.size(); ++i)
        names += (i ? "|" : "") + library[i] + "." + medium[i];
    return library.size() > 1 ? "no VLE model takes the components " + names + " together"
                              : "no VLE medium of the name " + names + " is known";
}

// The reference handed out for a registered solver; none, after a message
// with the medium name and the reason, for a solver whose construction failed.
SolverRef serve(const Entry& entry, int flags, const CallbackFunctions* callbacks, const char* name, int& ncOut) {
    const std::shared_ptr<FluidSolver>& solver = entry.solver;
    if (solver->constructionFailed()) {
        ncOut = -1;
        reportRefusal(callbacks, "The medium \"%s\" cannot be used: %s. No result is computed.\n",
                      shownName(name).c_str(), solver->constructionFailure().c_str());
        return SolverRef();
    }
    ncOut = solver->nc;
    return SolverRef::make(solver, flags, entry.options0, entry.callLock);
}

// Number of components of a VLE medium name (its "|" count plus one).
int componentsInName(const char* name) {
    int n = 1;
    for (const char* c = name; *c; ++c)
        if (*c == '|') ++n;
    return n;
}

// Key of the front cache: the caller's raw name and nc, and for a fixed
// mixture (nc = 1, several components) the fractions of all components but
// the last; components is the name's parsed component count.
std::string requestKey(const char* mediumName, int nc, const double* xi, int components) {
    std::string key(mediumName);
    key += '\x1f';
    key += std::to_string(nc);
    if (nc == 1 && components > 1)
        key.append(reinterpret_cast<const char*>(xi), sizeof(double) * static_cast<size_t>(components - 1));
    return key;
}

std::string registryKey(const std::vector<std::string>& library, const std::vector<std::string>& medium,
                        const std::vector<std::string>& options, int nc, const double* xi) {
    std::string key;
    const size_t n = medium.size();
    for (size_t i = 0; i < n; ++i) key += library[i] + "." + medium[i] + "(" + options[i] + ")";
    char buffer[64];
    snprintf(buffer, sizeof buffer, ",%d%d%d", nc, static_cast<int>(n), 0);
    key += buffer;
    if (nc == 1 && n > 1) {
        for (size_t i = 0; i + 1 < n; ++i) {
            snprintf(buffer, sizeof buffer, ",%+.15e", xi[i]);
            key += buffer;
        }
    }
    return key;
}

}  // namespace

namespace {

// Bit k set when the option word k applies to the records of that kind and
// occurs in options.
unsigned optionWordsIn(const std::string& options, bool object) {
    const RecordsSet skipped = object ? RecordsSet::registryRecord : RecordsSet::objects;
    unsigned found = 0;
    for (int k = 0; k < kRecordOptionWordCount; ++k)
        if (recordOptionWords[k].records != skipped && options.find(recordOptionWords[k].item) != std::string::npos)
            found |= 1u << k;
    return found;
}

// The words of the registry's shared record: a name-based call repeats its
// name's options on every call, so the last options seen by this thread and
// their words are kept.
unsigned registryOptionWordsIn(const std::string& options) {
    thread_local std::string last;
    thread_local unsigned lastFound = 0;
    thread_local bool known = false;
    if (!known || options != last) {
        lastFound = optionWordsIn(options, false);
        last = options;
        known = true;
    }
    return lastFound;
}

}  // namespace

void applyRecordOptionWords(RefrigerantProperties* r, const std::string& options, bool object) {
    const unsigned found = object ? optionWordsIn(options, true) : registryOptionWordsIn(options);
    for (int k = 0; k < kRecordOptionWordCount; ++k) {
        if (!(found & (1u << k))) continue;
        const RecordOptionWord& w = recordOptionWords[k];
        switch (w.target) {
            case RecordSwitch::computeTransport: r->setComputeTransportProperties(w.value); break;
            case RecordSwitch::interpolateTransport: r->setInterpolateTransportProperties(w.value); break;
            case RecordSwitch::computeSurfaceTension: r->setComputeSurfaceTension(w.value); break;
            case RecordSwitch::smoothDensity: r->setSmoothDensity(w.value); break;
            case RecordSwitch::deactivateTwoPhase: r->deactivateTwoPhaseRegion = w.value; break;
        }
    }
}

void applyRegistryFlags(RefrigerantProperties* r, int flags, const std::string& options0) {
    if (!r) return;
    r->setComputeTransportProperties((flags & 1) != 0);
    r->setInterpolateTransportProperties((flags & 2) != 0);
    r->setComputeSurfaceTension((flags & 4) != 0);
    r->deactivateTwoPhaseRegion = (flags & 8) != 0;
    applyRecordOptionWords(r, options0, false);
}

void SolverRef::applyFlags() const {
    if (solver_) applyRegistryFlags(solver_->defaultProperties, flags_, options0_);
}

void SolverRef::applyFlagsLocked() const {
    if (!solver_) return;
    if (callLock_->heldByCurrentThread()) {
        applyFlags();
        return;
    }
    std::lock_guard<LibraryMutex> guard(*callLock_);
    applyFlags();
}

SolverMap& SolverMap::instance() {
    static SolverMap* map = [] {
        Gb_initialize();
        return new SolverMap();
    }();
    return *map;
}

SolverRef SolverMap::getFluidSolver(const char* mediumName, int flags, const double* xi, int nc, int& ncOut,
                                    const CallbackFunctions* callbacks) {
    const char* name = mediumName ? mediumName : "";
    const bool remember = nc >= 1 && nc <= kMaxRequestComponents && rememberable(name, nc);
    if (remember) {
        SolverRef ref = rememberedRequest(name, nc, flags, ncOut);
        if (ref) return ref;
    }
    const uint64_t generation = gRegistryGeneration.load(std::memory_order_acquire);
    SolverRef ref = lookUp(name, flags, xi, nc, ncOut, callbacks);
    if (remember && ref && !ref->constructionFailed()) rememberRequest(name, nc, ref, generation);
    return ref;
}

SolverRef SolverMap::lookUp(const char* name, int flags, const double* xi, int nc, int& ncOut,
                            const CallbackFunctions* callbacks) {
    instance();
    if (nc < 1 || nc > kMaxRequestComponents) {
        ncOut = -1;
        std::lock_guard<LibraryMutex> guard(lock_solvermap);  // messages after the unlock, as always
        reportRefusal(callbacks,
                      "The input nc = %d is not possible: it must be from 1 to %d. No result is computed.\n", nc,
                      kMaxRequestComponents);
        return SolverRef();
    }
    Registry& reg = registry();
    std::unique_lock<LibraryMutex> lock(lock_solvermap);

    // A fixed mixture is front-cached once its name has parsed: only then is
    // the number of fractions the caller gives known.
    bool cacheable = true;
    std::string request;
    if (nc == 1 && componentsInName(name) > 1) {
        auto parsed = reg.parsedComponents.find(name);
        cacheable = xi && parsed != reg.parsedComponents.end();
        if (cacheable) request = requestKey(name, nc, xi, parsed->second);
    } else {
        request = requestKey(name, nc, nullptr, 1);
    }
    if (cacheable) {
        auto hit = reg.requests.find(request);
        if (hit != reg.requests.end() && hit->second->solver) return serve(*hit->second, flags, callbacks, name, ncOut);
    }

    std::vector<std::string> medium, library, options;
    int n = 0;
    if (Gb_parseCompleteMediumNameArray(name, medium, library, options, n, "|") == 0) {
        reportRefusal(callbacks, "The medium name \"%s\" is not valid. No result is computed.\n",
                      shownName(name).c_str());
        return SolverRef();
    }
    // The completed composition and the class tests hold at most this many
    // components; a longer name is refused before anything reads xi for it.
    if (n > kMaxRequestComponents) {
        reportRefusal(callbacks, "The medium name has %d components, more than %d. No result is computed.\n", n,
                      kMaxRequestComponents);
        return SolverRef();
    }
    if (!xi && (n > 1 || nc > 1)) {
        reportRefusal(callbacks,
                      "The medium \"%s\" has several components: please provide a xi vector for a mixture with "
                      "fixed mixing ratio. No result is computed.\n",
                      shownName(name).c_str());
        return SolverRef();
    }
    // The fractions of a mixing ratio fixed by nc = 1, one per component of
    // the name but the last (the exported functions check those of nc > 1).
    if (nc == 1 && n > 1 && !insideInternalCall() &&
        !compositionPossible({callbacks, -2}, reportingFunction(kFunctionName), {xi, n - 1}))
        return SolverRef();
    const int parsedComponents = n;
    if (nc == 1 && n > 1) {
        request = requestKey(name, nc, xi, n);
        cacheable = true;
    }
    // A request that found its solver goes into the front cache.
    auto remember = [&](Entry& entry) {
        if (!cacheable) return;
        reg.requests[request] = &entry;
        if (nc == 1 && parsedComponents > 1) reg.parsedComponents.emplace(name, parsedComponents);
    };
    Gb_vleFluidShortNameRenaming(medium, library, options);
    const std::string key = registryKey(library, medium, options, nc, xi);

    // Registered, or being constructed by another thread: wait for it.
    for (;;) {
        auto it = reg.entries.find(key);
        if (it == reg.entries.end() || (!it->second.solver && !it->second.constructing)) break;
        Entry& entry = it->second;
        if (entry.solver) {
            remember(entry);
            return serve(entry, flags, callbacks, name, ncOut);
        }
        if (entry.builder == std::this_thread::get_id()) {
            // A constructor asked for its own medium.
            reportRefusal(callbacks,
                          "The medium \"%s\" is requested while it is being constructed. No result is computed.\n",
                          shownName(name).c_str());
            return SolverRef();
        }
        reg.constructed.wait(lock);
    }

    // New key: mark it as under construction, so that concurrent requests wait.
    Entry& marker = reg.entries[key];
    marker.constructing = true;
    marker.builder = std::this_thread::get_id();
    struct MarkerGuard {
        Registry& reg;
        const std::string& key;
        ~MarkerGuard() {
            auto it = reg.entries.find(key);
            if (it != reg.entries.end() && it->second.constructing) {
                it->second.constructing = false;
                if (!it->second.solver) reg.entries.erase(it);
            }
            reg.constructed.notify_all();
        }
    } markerGuard{reg, key};

    ncOut = -1;
    std::vector<double> composition(static_cast<size_t>(kMaxRequestComponents), 0.0);
    {
        double last = 1;
        for (int i = 0; i + 1 < nc; ++i) {
            composition[static_cast<size_t>(i)] = xi[i];
            last -= xi[i];
        }
        composition[static_cast<size_t>(nc - 1)] = last;
    }
    // What the class tests and the constructor report is kept: a medium that
    // is refused gets one message with the first reason (the rest go to the
    // log), a medium built sends it as it was.
    MessageCollector collected;
    int fixedComposition = 0;
    const std::vector<std::string> mediumAsNamed = medium;
    const bool interpolation = n == 1 && library[0] == "INTERPOLATION";
    const SolverClassEntry* chosen = nullptr;
    for (const SolverClassEntry& c : solverClassTable()) {
        // Names of library INTERPOLATION are asked of the interpolation
        // family only, all other names of every other class.
        if (c.interpolationFamily != interpolation) continue;
        if (c.test(library, medium, options, n, ncOut, composition, fixedComposition, callbacks)) {
            chosen = &c;
            break;
        }
    }
    if (!chosen || !chosen->construct) {
        std::string reason = collected.reason();
        if (reason.empty()) reason = unknownNameReason(library, medium);
        collected.releaseAsLog();
        reportNotInstantiated(callbacks, name, reason);
        return SolverRef();
    }
    // A caller's count of several components must be the medium's (1 keeps
    // a fixed mixing ratio).
    if (nc > 1 && ncOut != nc) {
        const std::string allowed = ncOut > 1 ? "1 or " + std::to_string(ncOut) : std::string("1");
        collected.releaseAsLog();
        reportRefusal(callbacks,
                      "The input nc = %d does not fit the medium \"%s\": it has %d component%s (nc must be %s). No "
                      "result is computed.\n",
                      nc, shownName(name).c_str(), ncOut, ncOut == 1 ? "" : "s", allowed.c_str());
        return SolverRef();
    }
    if (chosen->recomputeComposition && nc == 1 && ncOut > 1 && fixedComposition == 0 && xi) {
        // The caller gave one fraction per component of the name but the
        // last; a model of more components gets zeros for the others.
        const int given = parsedComponents - 1;
        if (static_cast<size_t>(ncOut) > composition.size()) composition.resize(static_cast<size_t>(ncOut));
        double last = 1;
        for (int i = 0; i + 1 < ncOut; ++i) {
            const double x = i < given ? xi[i] : 0.0;
            composition[static_cast<size_t>(i)] = x;
            last -= x;
        }
        composition[static_cast<size_t>(ncOut - 1)] = last;
    }
    // A test that completed the names (an extension, the components of a
    // mixture file) registers the solver under the completed key, shared by
    // every name that completes to it.
    std::string finalKey = key;
    if (medium != mediumAsNamed && medium.size() <= composition.size()) {
        finalKey = registryKey(library, medium, options, nc, composition.data());
        auto done = reg.entries.find(finalKey);
        if (done != reg.entries.end() && done->second.solver) {
            if (cacheable) reg.requests[request] = &done->second;
            return serve(done->second, flags, callbacks, name, ncOut);
        }
    }
    // The option words: each one the class does not read, or a value the
    // word does not take, is reported once, now, and left out; the solver is
    // built with the rest (quoted values unquoted). The general words are
    // read from the first component, the debug mask from any.
    static const OptionVocabulary debugMask = {"VERBOSELEVEL=%0..15"};
    // A word of a pure fluid given to a component of a mixture is named as
    // not supported there.
    const SolverClassOptions* pureWords = options.size() > 1 ? solverClassOptions("HelmholtzSolver") : nullptr;
    const std::string mixtureName = options.size() > 1 ? std::string(name) : std::string();
    if (const SolverClassOptions* words = solverClassOptions(chosen->name))
        for (size_t i = 0; i < options.size(); ++i)
            options[i] = vetOptions(callbacks, reportingFunction(kFunctionName), library[i] + "." + medium[i],
                                    options[i],
                                    {i == 0 ? &generalVleOptions() : &debugMask, i == 0 ? &words->first : &words->later},
                                    nullptr, words->grammarRefusesUnknown, pureWords ? mixtureName.c_str() : nullptr,
                                    {pureWords ? &pureWords->first : nullptr, pureWords ? &generalVleOptions() : nullptr});
    const std::string fullName(name);
    const SolverConstruction construction{fullName, library, medium, options, composition, nc, ncOut, fixedComposition,
                                          callbacks};
    std::shared_ptr<FluidSolver> solver;
    {
        // A constructor that tabulates a base medium calls the exported
        // functions itself; those calls are not a caller's input.
        InternalCallScope internal;
        solver.reset(chosen->construct(construction));
    }
    if (!solver) {  // refused by its constructor: tried anew at the next request
        const std::string reason = collected.reason();
        collected.releaseAsLog();
        reportNotInstantiated(callbacks, name, reason);
        return SolverRef();
    }
    // The messages of the medium's calls take its own debug mask.
    solver->mediumMask = mediumMaskOf(name);
    // Look the key up afresh: the constructor may have released the lock.
    Entry& entry = reg.entries[finalKey];
    if (finalKey != key && entry.solver) {  // built meanwhile under another name
        if (cacheable) reg.requests[request] = &entry;
        return serve(entry, flags, callbacks, name, ncOut);
    }
    // A solver whose construction failed is registered as well: it is not
    // built again, and every request is told why it cannot be used (its
    // construction's own messages go to the log).
    if (solver->constructionFailed())
        collected.releaseAsLog();
    else
        collected.release();
    entry.solver = solver;
    entry.options0 = options.empty() ? std::string() : options[0];
    remember(entry);
    return serve(entry, flags, callbacks, name, ncOut);
}

int SolverMap::isValidVLEFluid(const char* mediumName, int* nc) {
    if (nc) *nc = 0;
    if (!mediumName) return 0;
    std::vector<std::string> medium, library, options;
    int n = 0;
    // A name that does not parse goes to the registry with nc = 1, which
    // reports it as invalid without reading any fraction.
    if (!Gb_parseCompleteMediumNameArray(mediumName, medium, library, options, n, "|")) n = 1;
    Gb_freeMediumArray(medium, library, options);
    // Dummy fractions 1, 2, 3, ... for every component of the parsed name
    // (nine at least); the registry refuses more than its maximum before
    // reading them.
    std::vector<double> dummy(static_cast<size_t>(std::min(std::max(n - 1, 9), kMaxRequestComponents)));
    for (size_t i = 0; i < dummy.size(); ++i) dummy[i] = static_cast<double>(i + 1);
    int ncOut = 0;
    InternalCallScope placeholder;  // the dummy fractions are no caller's input
    SolverRef ref = getFluidSolver(mediumName, 5, dummy.data(), n, ncOut, nullptr);
    if (!ref) return 0;
    ref.applyFlagsLocked();
    if (nc) *nc = ncOut;
    return 1;
}

void SolverMap::deleteFluidSolver(FluidSolver* solver) {
    std::shared_ptr<FluidSolver> released;  // dropped after the unlock
    std::lock_guard<LibraryMutex> guard(lock_solvermap);
    Registry& reg = registry();
    for (auto it = reg.entries.begin(); it != reg.entries.end(); ++it) {
        if (it->second.solver.get() == solver && solver) {
            released = std::move(it->second.solver);
            gRegistryGeneration.fetch_add(1, std::memory_order_acq_rel);
            for (auto r = reg.requests.begin(); r != reg.requests.end();)
                r = r->second == &it->second ? reg.requests.erase(r) : std::next(r);
            reg.entries.erase(it);
            return;
        }
    }
}

std::vector<std::string> SolverMap::keys() {
    std::lock_guard<LibraryMutex> guard(lock_solvermap);
    std::vector<std::string> result;
    for (const auto& e : registry().entries) result.push_back(e.first);
    return result;
}

bool SolverMap::hasSolver(const std::string& key) {
    std::lock_guard<LibraryMutex> guard(lock_solvermap);
    auto it = registry().entries.find(key);
    return it != registry().entries.end() && it->second.solver != nullptr;
}

void freeSolverMap() {
    std::vector<std::shared_ptr<FluidSolver>> released;  // deleted after the unlock
    {
        std::lock_guard<LibraryMutex> guard(lock_solvermap);
        Registry& reg = registry();
        for (auto& e : reg.entries)
            if (e.second.solver) released.push_back(std::move(e.second.solver));
        reg.requests.clear();
        gRegistryGeneration.fetch_add(1, std::memory_order_acq_rel);
    }
    released.clear();
}

void freeAllMemory_irreversible() { freeSolverMap(); }

}  // namespace Vedur
