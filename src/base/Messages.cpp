#include "base/Messages.h"

#include "base/DecimalText.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>


namespace {

void defaultPrintSink(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Without a simulator's sink every message is one line on stdout: texts that
// do not end in a line break get one, so that messages never run together.
void defaultPrintSink(const char* format, ...) {
    char text[GB_MESSAGE_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) return;
    const size_t length = std::strlen(text);
    std::fputs(text, stdout);
    if (length == 0 || text[length - 1] != '\n') std::fputc('\n', stdout);
}

std::atomic<ModelicaFormatFunction> gMessageSink{&defaultPrintSink};
std::atomic<ModelicaFormatFunction> gErrorSink{&defaultPrintSink};
std::atomic<ErrorLevelFunction> gErrorLevelSink{nullptr};
std::atomic<int> gDebugLevel{11};

// Where one finished text goes: a printf-like sink or an error-level sink.
struct Delivery {
    ModelicaFormatFunction printSink = nullptr;
    ErrorLevelFunction levelSink = nullptr;
    int level = 0;
    std::string text;
};

using TextKind = Vedur::MessageCollector::Kind;

thread_local int tDeferralDepth = 0;
thread_local std::deque<Delivery> tQueue;
thread_local Vedur::MessageCollector* tCollector = nullptr;
// The errors and warnings of the outermost call on the thread, and the
// description of its inputs (see Vedur::CallScope).
// (Kept in pools whose texts keep their storage from call to call: a call
// that says the same thing at every step allocates nothing once warm.)
struct TextPool {
    std::vector<Vedur::MessageCollector::Text> items;
    size_t count = 0;
    void add(const char* text, size_t prefixLength, int level, TextKind kind, ModelicaFormatFunction printSink,
             ErrorLevelFunction levelSink) {
        if (count == items.size()) items.emplace_back();
        Vedur::MessageCollector::Text& t = items[count];
        t.text.assign(text);
        t.prefixLength = prefixLength;
        t.level = level;
        t.kind = kind;
        t.printSink = printSink;
        t.levelSink = levelSink;
        ++count;
    }
};
thread_local TextPool tCallTexts, tCallSpare;
thread_local std::string tCallInputs, tInputsSpare;
// The held texts of a data-set call (see Vedur::beginDataCall).
thread_local TextPool tDataTexts, tDataSpare;
// Set while the text being made is one the debug mask hides (see wanted):
// deliver gives it to the active collector only, marked.
__thread bool tHiddenText __attribute__((tls_model("initial-exec"))) = false;
// Depth of the message ends being finished on the thread (a sink that calls
// the library again finishes its own call with pools of its own).
thread_local int tFinishing = 0;

// Sinks that create functions were given. A model hands the library its
// own message functions when it creates an object; once the last object
// created with them is destroyed, the model (and the code of its functions)
// may be unloaded. Such a function is then retired: every record that still
// names it (a plain object that took the sinks current at its creation, a
// solver's record, a queued text) sends through the process's sink of the
// text's level instead.
//
// The process's message (error) sink is the function last installed that is
// still in use: the one of the latest create function whose objects live, or,
// when there is none, the one of the tool (a redirect function, which also
// forgets the creates before it: it was installed last), else printf.
struct SinkUse {
    int owners = 0;                // live objects created with it (and creations under way)
    bool installedByTool = false;  // also installed by a redirect: never retired
};
struct SinkLifetimes {
    std::mutex mutex;
    std::unordered_map<const void*, SinkUse> uses;
    std::unordered_set<const void*> retired;
    std::unordered_map<const void*, Vedur::CreationSinks::Given> objects;  // object -> the functions it was given
    // The functions create functions installed as the process's message and
    // error sinks, in the order of their last installation, and the tool's.
    std::vector<ModelicaFormatFunction> messageInstalls, errorInstalls;
    ModelicaFormatFunction toolMessage = &defaultPrintSink, toolError = &defaultPrintSink;
};
SinkLifetimes& sinkLifetimes() {
    static SinkLifetimes* instance = new SinkLifetimes();  // never destroyed: usable from exit handlers
    return *instance;
}
std::atomic<bool> gAnySinkRetired{false};

const void* address(ModelicaFormatFunction f) { return reinterpret_cast<const void*>(f); }
const void* address(ErrorLevelFunction f) { return reinterpret_cast<const void*>(f); }

// The live sinks of a text: a retired one is replaced by the process's sink
// of the level (an error-level function by the process's one, else by the
// printf-like sink of the level).
void liveSinks(ModelicaFormatFunction& printSink, ErrorLevelFunction& levelSink, int level) {
    if (!gAnySinkRetired.load(std::memory_order_acquire)) return;
    SinkLifetimes& l = sinkLifetimes();
    std::lock_guard<std::mutex> guard(l.mutex);
    if (levelSink && l.retired.count(address(levelSink))) {
        levelSink = gErrorLevelSink.load();
        if (!levelSink && !printSink) printSink = level == 1 ? gMessageSink.load() : gErrorSink.load();
    }
    if (printSink && l.retired.count(address(printSink)))
        printSink = level == 1 ? gMessageSink.load() : gErrorSink.load();
}

// Makes f the last installed of installs (taken out of its place first).
void installLast(std::vector<ModelicaFormatFunction>& installs, ModelicaFormatFunction f) {
    installs.erase(std::remove(installs.begin(), installs.end(), f), installs.end());
    installs.push_back(f);
}

// The process's sinks from the installations (with the lock held).
void updateProcessSinks(const SinkLifetimes& l) {
    gMessageSink.store(l.messageInstalls.empty() ? l.toolMessage : l.messageInstalls.back());
    gErrorSink.store(l.errorInstalls.empty() ? l.toolError : l.errorInstalls.back());
}

// Hands a finished text to its sink, or queues it while a library lock is
// held.
void send(ModelicaFormatFunction printSink, ErrorLevelFunction levelSink, int level, const char* text) {
    if (tDeferralDepth > 0) {
        try {
            tQueue.push_back(Delivery{printSink, levelSink, level, text});
        } catch (...) {
            // Out of memory while queueing: the message is lost, never the caller.
        }
        return;
    }
    liveSinks(printSink, levelSink, level);
    if (levelSink)
        levelSink(text, level);
    else if (printSink)
        printSink("%s", text);
}

// Sends one finished text, keeps it for a collector, or, inside a call, for
// the call's one message (errors, warnings and details; log lines and plain
// text go out as they come). prefixLength: the length of its prefix
// ("Vedur-Error(...):").
void deliver(ModelicaFormatFunction printSink, ErrorLevelFunction levelSink, int level, const char* text,
             size_t prefixLength = 0, TextKind kind = TextKind::Error) {
    if (tHiddenText && !tCollector) return;
    ++Vedur::messagesSent;
    if (tCollector) {
        try {
            tCollector->keep({text, prefixLength, level, kind, printSink, levelSink, tHiddenText});
        } catch (...) {
            // Out of memory while keeping: the text is lost, never the caller.
        }
        return;
    }
    if (Vedur::currentExportedFunction && kind != TextKind::Log) {
        try {
            tCallTexts.add(text, prefixLength, level, kind, printSink, levelSink);
            Vedur::pendingCallTexts =
                static_cast<unsigned>(tCallTexts.count) | (Vedur::pendingCallTexts & Vedur::callInputsKept);
            return;
        } catch (...) {
            // Out of memory while keeping: the text goes out on its own.
        }
    }
    if (Vedur::dataCallFunction && kind != TextKind::Log) {
        try {
            tDataTexts.add(text, prefixLength, level, kind, printSink, levelSink);
            Vedur::pendingDataTexts = static_cast<unsigned>(tDataTexts.count);
            if (kind != TextKind::Warning) Vedur::endDataCall();  // a refusal ends the call
            return;
        } catch (...) {
            // Out of memory while keeping: the text goes out on its own.
        }
    }
    send(printSink, levelSink, level, text);
}

// Whether a text of the kinds in mask is made: shown at the call's debug
// mask, or, for errors and details only, hidden but wanted by an active
// collector (marked as hidden for deliver).
bool wanted(int mask, bool forCollector) {
    tHiddenText = false;
    if (Gb_get_debug_level(mask)) return true;
    if (!forCollector || !tCollector) return false;
    tHiddenText = true;
    return true;
}

// Appends one blank and the formatted message behind a prefix of length
// prefixLength already in buffer. Texts longer than the buffer are cut.
bool appendMessage(char* buffer, int prefixLength, const char* format, va_list args) {
    if (prefixLength < 0) return false;
    if (prefixLength >= GB_MESSAGE_BUFFER_SIZE - 1) return true;
    buffer[prefixLength] = ' ';
    buffer[prefixLength + 1] = '\0';
    return vsnprintf(buffer + prefixLength + 1, GB_MESSAGE_BUFFER_SIZE - prefixLength - 1, format, args) >= 0;
}

// Common body of the reporters that use the global sinks only.
void reportGlobal(int level, bool toErrorSink, const char* failureText, int prefixLength, char* buffer,
                  const char* format, va_list args, TextKind kind = TextKind::Error) {
    if (prefixLength < 0) {
        deliver(gMessageSink.load(), nullptr, 1, failureText);
        return;
    }
    if (!appendMessage(buffer, prefixLength, format, args)) {
        deliver(gMessageSink.load(), nullptr, 1, "vterr_c failed.");
        return;
    }
    const size_t prefix = static_cast<size_t>(prefixLength);
    ErrorLevelFunction wrapper = gErrorLevelSink.load();
    if (wrapper)
        deliver(nullptr, wrapper, level, buffer, prefix, kind);
    else
        deliver(toErrorSink ? gErrorSink.load() : gMessageSink.load(), nullptr, level, buffer, prefix, kind);
}

}  // namespace

namespace {
// A function the tool installs is the process's for good (and live again
// where a retired one was: a model loaded at its place).
void installedByTool(SinkLifetimes& l, const void* f) {
    if (!f) return;
    l.retired.erase(f);
    l.uses[f].installedByTool = true;
}

// The tool's sink: installed last, so it is the process's now (the functions
// of create functions before it no longer are).
void installToolSink(ModelicaFormatFunction f, ModelicaFormatFunction SinkLifetimes::*tool,
                     std::vector<ModelicaFormatFunction> SinkLifetimes::*installs) {
    SinkLifetimes& l = sinkLifetimes();
    std::lock_guard<std::mutex> guard(l.mutex);
    installedByTool(l, address(f));
    l.*tool = f ? f : &defaultPrintSink;
    (l.*installs).clear();
    updateProcessSinks(l);
}
}  // namespace

void Gb_setModelicaFormatMessage(ModelicaFormatFunction f) {
    installToolSink(f, &SinkLifetimes::toolMessage, &SinkLifetimes::messageInstalls);
}
void Gb_setModelicaFormatError(ModelicaFormatFunction f) {
    installToolSink(f, &SinkLifetimes::toolError, &SinkLifetimes::errorInstalls);
}
void Gb_setDymosimErrorLevWrapper(ErrorLevelFunction f) {
    SinkLifetimes& l = sinkLifetimes();
    std::lock_guard<std::mutex> guard(l.mutex);
    installedByTool(l, address(f));
    gErrorLevelSink.store(f);
}
ModelicaFormatFunction Gb_getModelicaFormatMessage() { return gMessageSink.load(); }
ModelicaFormatFunction Gb_getModelicaFormatError() { return gErrorSink.load(); }
ErrorLevelFunction Gb_getDymosimErrorLevWrapper() { return gErrorLevelSink.load(); }

void resetCallbackFunctions(CallbackFunctions* callbacks) {
    if (!callbacks) return;
    callbacks->messageFunction = nullptr;
    callbacks->errorFunction = nullptr;
    callbacks->errorLevelFunction = nullptr;
    callbacks->reserved = nullptr;
    callbacks->instanceName = nullptr;
}

void setCreationCallbackFunctions(CallbackFunctions* callbacks, char* instanceName,
                                  ModelicaFormatFunction messageFunction, ModelicaFormatFunction errorFunction,
                                  ErrorLevelFunction errorLevelFunction) {
    resetCallbackFunctions(callbacks);
    // The object keeps the functions it is given, and for the others the
    // process's sinks as they are now; while the process has none of a
    // tool's (the library's own printing), it follows the process's sinks
    // as they are when it reports (null), so that an object made before the
    // tool installed its functions uses them too.
    const ModelicaFormatFunction currentMessage = gMessageSink.load();
    const ModelicaFormatFunction currentError = gErrorSink.load();
    callbacks->messageFunction =
        messageFunction ? messageFunction : (currentMessage == &defaultPrintSink ? nullptr : currentMessage);
    callbacks->errorFunction =
        errorFunction ? errorFunction : (currentError == &defaultPrintSink ? nullptr : currentError);
    callbacks->errorLevelFunction = errorLevelFunction ? errorLevelFunction : gErrorLevelSink.load();
    callbacks->instanceName = instanceName;
}

namespace Vedur {

CreationSinks::CreationSinks(CallbackFunctions* callbacks, char* instanceName, ModelicaFormatFunction messageFunction,
                             ModelicaFormatFunction errorFunction, ErrorLevelFunction errorLevelFunction)
    : given_{messageFunction, errorFunction, errorLevelFunction} {
    setCreationCallbackFunctions(callbacks, instanceName, messageFunction, errorFunction, errorLevelFunction);
    if (!messageFunction && !errorFunction && !errorLevelFunction) return;
    SinkLifetimes& l = sinkLifetimes();
    std::lock_guard<std::mutex> guard(l.mutex);
    for (const void* f : {address(messageFunction), address(errorFunction), address(errorLevelFunction)}) {
        if (!f) continue;
        l.retired.erase(f);
        ++l.uses[f].owners;
    }
    // A given message or error function also becomes the process's sink (an
    // error-level function is the object's only).
    if (messageFunction) installLast(l.messageInstalls, messageFunction);
    if (errorFunction) installLast(l.errorInstalls, errorFunction);
    updateProcessSinks(l);
}

namespace {
// The functions a creation was given are used by one object fewer: one
// that no live object uses any more is retired, and the process's sinks it
// replaced are put back where it is still the process's.
void releaseGiven(const CreationSinks::Given& given) {
    if (!given.message && !given.error && !given.errorLevel) return;
    SinkLifetimes& l = sinkLifetimes();
    std::lock_guard<std::mutex> guard(l.mutex);
    for (const void* f : {address(given.message), address(given.error), address(given.errorLevel)}) {
        if (!f) continue;
        const auto use = l.uses.find(f);
        if (use == l.uses.end() || use->second.owners <= 0 || --use->second.owners > 0) continue;
        // No object uses it any more: no longer the process's sink.
        const auto unused = [f](ModelicaFormatFunction g) { return address(g) == f; };
        l.messageInstalls.erase(std::remove_if(l.messageInstalls.begin(), l.messageInstalls.end(), unused),
                                l.messageInstalls.end());
        l.errorInstalls.erase(std::remove_if(l.errorInstalls.begin(), l.errorInstalls.end(), unused),
                              l.errorInstalls.end());
        if (use->second.installedByTool) continue;
        l.retired.insert(f);
        gAnySinkRetired.store(true, std::memory_order_release);
    }
    updateProcessSinks(l);
}
}  // namespace

void CreationSinks::keepFor(const void* object) {
    if (!object || kept_) return;
    kept_ = true;
    if (!given_.message && !given_.error && !given_.errorLevel) return;
    SinkLifetimes& l = sinkLifetimes();
    std::lock_guard<std::mutex> guard(l.mutex);
    l.objects[object] = given_;
}

CreationSinks::~CreationSinks() {
    if (!kept_) releaseGiven(given_);
}

void releaseObjectSinks(const void* object) {
    if (!object) return;
    CreationSinks::Given given{nullptr, nullptr, nullptr};
    {
        SinkLifetimes& l = sinkLifetimes();
        std::lock_guard<std::mutex> guard(l.mutex);
        const auto it = l.objects.find(object);
        if (it == l.objects.end()) return;
        given = it->second;
        l.objects.erase(it);
    }
    releaseGiven(given);
}

}  // namespace Vedur

int copyCallbackFunctions(CallbackFunctions* destination, const CallbackFunctions* source) {
    if (!destination) return 0;
    if (!source) {
        destroyCallbackFunctions(destination);
        resetCallbackFunctions(destination);
        return 2;
    }
    destination->messageFunction = source->messageFunction;
    destination->errorFunction = source->errorFunction;
    destination->errorLevelFunction = source->errorLevelFunction;
    destination->reserved = source->reserved;
    char* copy = source->instanceName ? strdup(source->instanceName) : nullptr;
    free(destination->instanceName);
    destination->instanceName = copy;
    return 1;
}

void destroyCallbackFunctions(CallbackFunctions* callbacks) {
    if (!callbacks) return;
    free(callbacks->instanceName);
    callbacks->instanceName = nullptr;
}

namespace {

// An instance name as a prefix shows it: an empty one as "".
const char* shownInstance(const char* instanceName) {
    return instanceName && !*instanceName ? "\"\"" : instanceName;
}

// The prefix of an error: "Vedur-Error(<instance>, <function>,
// mediumPointerID=<id>):", without the parts that are absent (null
// instance, id -2). Returns the length written, or -1.
int errorPrefix(char* buffer, size_t size, const char* instanceName, const char* functionName, int id) {
    instanceName = shownInstance(instanceName);
    if (!functionName) functionName = "";
    if (instanceName) {
        if (id == -2) return snprintf(buffer, size, "Vedur-Error(%s, %s):", instanceName, functionName);
        return snprintf(buffer, size, "Vedur-Error(%s, %s, mediumPointerID=%d):", instanceName, functionName, id);
    }
    if (id == -2) return snprintf(buffer, size, "Vedur-Error(%s):", functionName);
    return snprintf(buffer, size, "Vedur-Error(%s, mediumPointerID=%d):", functionName, id);
}

// The prefix of a warning of a function: "Vedur-Warning: <function>
// (<instance>, mediumPointerID=<id>):", without the parts that are absent.
int warningPrefix(char* buffer, size_t size, const char* instanceName, const char* functionName, int id) {
    instanceName = shownInstance(instanceName);
    if (!functionName) functionName = "";
    if (instanceName && id != -2)
        return snprintf(buffer, size, "Vedur-Warning: %s (%.256s, mediumPointerID=%d):", functionName, instanceName,
                        id);
    if (instanceName) return snprintf(buffer, size, "Vedur-Warning: %s (%.256s):", functionName, instanceName);
    if (id != -2) return snprintf(buffer, size, "Vedur-Warning: %s (mediumPointerID=%d):", functionName, id);
    return snprintf(buffer, size, "Vedur-Warning: %s:", functionName);
}

}  // namespace

void vterrInstanceClassID_c(ModelicaFormatFunction messageFunction, ModelicaFormatFunction errorFunction,
                            ErrorLevelFunction errorLevelFunction, int level, const char* instanceName,
                            const char* functionName, int mediumPointerID, const char* format, va_list args) {
    if (!wanted(GB_DEBUG_ERROR, true)) return;
    if (!format) format = "";
    char buffer[GB_MESSAGE_BUFFER_SIZE];
    const int n = errorPrefix(buffer, sizeof buffer, instanceName, functionName, mediumPointerID);
    if (!appendMessage(buffer, n, format, args)) {
        deliver(gMessageSink.load(), nullptr, 1, "vterr_c failed.");
        return;
    }
    const size_t prefix = static_cast<size_t>(n);
    if (errorLevelFunction) {
        deliver(nullptr, errorLevelFunction, level, buffer, prefix);
    } else if (ErrorLevelFunction wrapper = gErrorLevelSink.load()) {
        deliver(nullptr, wrapper, level, buffer, prefix);
    } else if (level == 1) {
        deliver(messageFunction ? messageFunction : gMessageSink.load(), nullptr, level, buffer, prefix);
    } else {
        deliver(errorFunction ? errorFunction : gErrorSink.load(), nullptr, level, buffer, prefix);
    }
}

void terrInstanceClassID_c(const CallbackFunctions* callbacks, int level, const char* instanceName,
                           const char* functionName, int mediumPointerID, const char* format, ...) {
    if (!wanted(GB_DEBUG_ERROR, true)) return;
    va_list args;
    va_start(args, format);
    if (callbacks)
        vterrInstanceClassID_c(callbacks->messageFunction, callbacks->errorFunction,
                               callbacks->errorLevelFunction, level, instanceName, functionName,
                               mediumPointerID, format, args);
    else
        vterrInstanceClassID_c(nullptr, nullptr, nullptr, level, instanceName, functionName, mediumPointerID,
                               format, args);
    va_end(args);
}

namespace {
// "Vedur-Error(<class>):" and the message, through the global sinks.
void reportClass(const char* className, int level, bool toErrorSink, const char* failureText, TextKind kind,
                 const char* format, va_list args) {
    char buffer[GB_MESSAGE_BUFFER_SIZE];
    const int n = snprintf(buffer, sizeof buffer, "Vedur-Error(%s):", className ? className : "");
    reportGlobal(level, toErrorSink, failureText, n, buffer, format, args, kind);
}
}  // namespace

void terrClass_c(const char* className, const char* format, ...) {
    if (!wanted(GB_DEBUG_ERROR, true)) return;
    va_list args;
    va_start(args, format);
    reportClass(className, 1, false, "terrClass_c failed.", TextKind::Error, format, args);
    va_end(args);
}

void terrClassFatal_c(const char* className, const char* format, ...) {
    if (!wanted(GB_DEBUG_ERROR, true)) return;
    va_list args;
    va_start(args, format);
    reportClass(className, 2, true, "terrClassFatal_c failed.", TextKind::Error, format, args);
    va_end(args);
}

void terrName_c(const char* mediumName, const char* format, ...) {
    if (!wanted(GB_DEBUG_ERROR, true)) return;
    char buffer[GB_MESSAGE_BUFFER_SIZE];
    int n = snprintf(buffer, sizeof buffer, "Vedur-Error(name=%s):", mediumName ? mediumName : "");
    va_list args;
    va_start(args, format);
    reportGlobal(1, false, "terrName_c failed.", n, buffer, format, args);
    va_end(args);
}

void tdetail_c(const char* source, const char* format, ...) {
    if (!wanted(GB_DEBUG_ERROR, true)) return;
    va_list args;
    va_start(args, format);
    reportClass(source, 1, false, "terrClass_c failed.", TextKind::Detail, format, args);
    va_end(args);
}

void twarnInstance_c(const CallbackFunctions* callbacks, const char* functionName, int mediumPointerID,
                     const char* format, ...) {
    if (!wanted(GB_DEBUG_WARNING, false)) return;
    char buffer[GB_MESSAGE_BUFFER_SIZE];
    const int n = warningPrefix(buffer, sizeof buffer, callbacks ? callbacks->instanceName : nullptr, functionName,
                                mediumPointerID);
    va_list args;
    va_start(args, format);
    const bool formatted = appendMessage(buffer, n, format ? format : "", args);
    va_end(args);
    if (!formatted) {
        deliver(gMessageSink.load(), nullptr, 1, "vterr_c failed.");
        return;
    }
    ErrorLevelFunction levelSink = callbacks && callbacks->errorLevelFunction ? callbacks->errorLevelFunction
                                                                              : gErrorLevelSink.load();
    ModelicaFormatFunction printSink =
        callbacks && callbacks->messageFunction ? callbacks->messageFunction : gMessageSink.load();
    deliver(levelSink ? nullptr : printSink, levelSink, 1, buffer, static_cast<size_t>(n), TextKind::Warning);
}

namespace {
void reportFixedPrefix(const char* prefix, const char* format, va_list args, TextKind kind = TextKind::Error) {
    char buffer[GB_MESSAGE_BUFFER_SIZE];
    int n = snprintf(buffer, sizeof buffer, "%s", prefix);
    reportGlobal(1, false, "vterr_c failed.", n, buffer, format, args, kind);
}
}  // namespace

void terr_c(const char* format, ...) {
    if (!wanted(GB_DEBUG_ERROR, true)) return;
    va_list args;
    va_start(args, format);
    reportFixedPrefix("Vedur-Error:", format, args);
    va_end(args);
}

void twarn_c(const char* format, ...) {
    if (!wanted(GB_DEBUG_WARNING, false)) return;
    va_list args;
    va_start(args, format);
    reportFixedPrefix("Vedur-Warning:", format, args, TextKind::Warning);
    va_end(args);
}

void tlog_c(const char* format, ...) {
    if (!wanted(GB_DEBUG_LOG, false)) return;
    va_list args;
    va_start(args, format);
    reportFixedPrefix("Vedur-Log:", format, args, TextKind::Log);
    va_end(args);
}

void TM_printf(const char* format, ...) {
    if (!wanted(GB_DEBUG_TEXT, false)) return;
    char buffer[GB_MESSAGE_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, sizeof buffer, format ? format : "", args);
    va_end(args);
    if (n < 0) {
        deliver(gMessageSink.load(), nullptr, 1, "TM_printf failed.");
        return;
    }
    if (buffer[0] == '\0') return;
    deliver(gMessageSink.load(), nullptr, 1, buffer, 0, TextKind::Log);
}

void Gb_set_debug_level(int level) { gDebugLevel.store(level); }

bool Gb_error_wanted() { return wanted(GB_DEBUG_ERROR, true); }

int Gb_get_debug_level(int mask) {
    // The mask of the medium of the call, where it has one.
    const int* mediumMask = Vedur::currentMediumMask;
    const char* mediumName = Vedur::currentMediumName;
    if (mediumMask || mediumName) {
        const int level = mediumMask ? *mediumMask - 1 : Gb_verboseLevelOfName(mediumName);
        if (level >= 0) return mask & level;
    }
    return mask & gDebugLevel.load(std::memory_order_relaxed);
}

int Gb_verboseLevelOfName(const char* name, std::string* valueText) {
    if (!name) return -1;
    // Read as every option value is: blanks outside double quotes ignored,
    // a quoted value is the value, a whole number 0 to 15 at its start.
    std::string text;
    bool quoted = false;
    for (const char* c = name; *c; ++c) {
        if (*c == '"') quoted = !quoted;
        if (*c != ' ' || quoted) text += (*c >= 'a' && *c <= 'z' && !quoted) ? static_cast<char>(*c - 32) : *c;
    }
    const size_t at = text.find("VERBOSELEVEL=");
    if (at == std::string::npos) return -1;
    const size_t start = at + sizeof "VERBOSELEVEL=" - 1;
    const size_t end = text.find_first_of(",)", start);
    std::string value = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The word given twice in the options of one component is no mask, as
    // the option reader refuses every word given twice.
    const size_t close = text.find(')', start);
    const size_t again = text.find("VERBOSELEVEL=", start);
    if (again != std::string::npos && (close == std::string::npos || again < close)) {
        if (valueText) *valueText = value;
        return -2;
    }
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    int level = -2;
    if (Gb_readOptionInteger(value, 0, 15, level) == 0) level = -2;
    if (level == -2 && valueText) *valueText = value;
    return level;
}

namespace Vedur {

__thread const int* currentMediumMask __attribute__((tls_model("initial-exec"))) = nullptr;
__thread const char* currentMediumName __attribute__((tls_model("initial-exec"))) = nullptr;
__thread const char* currentExportedFunction __attribute__((tls_model("initial-exec"))) = nullptr;
__thread unsigned messagesSent __attribute__((tls_model("initial-exec"))) = 0;
__thread unsigned pendingCallTexts __attribute__((tls_model("initial-exec"))) = 0;
__thread const char* dataCallFunction __attribute__((tls_model("initial-exec"))) = nullptr;
__thread unsigned pendingDataTexts __attribute__((tls_model("initial-exec"))) = 0;

std::string asSentence(std::string reason) {
    if (!reason.empty() && reason.back() != '.' && reason.back() != '!' && reason.back() != '?') reason += '.';
    return reason;
}

MessageCollector::MessageCollector() : outer_(tCollector) { tCollector = this; }

MessageCollector::~MessageCollector() {
    release();
    tCollector = outer_;
}

void MessageCollector::keep(Text text) { texts_.push_back(std::move(text)); }

std::string MessageCollector::Text::body() const {
    std::string b = text.substr(std::min(prefixLength, text.size()));
    while (!b.empty() && (b.back() == '\n' || b.back() == ' ')) b.pop_back();
    while (!b.empty() && b.front() == ' ') b.erase(0, 1);
    return b;
}

std::string MessageCollector::reason() const {
    const Text* chosen = nullptr;
    for (Kind wanted : {Kind::Error, Kind::Detail})
        for (const Text& t : texts_)
            if (!chosen && t.kind == wanted) chosen = &t;
    if (!chosen && !texts_.empty()) chosen = &texts_.front();
    return chosen ? chosen->body() : std::string();
}

namespace {

// Forgets the kept texts of a collector and hands each to send, in order,
// with the collector taken off the thread meanwhile (what send says goes to
// the outer collector, or out).
void releaseEach(std::vector<MessageCollector::Text>& texts, MessageCollector* outer,
                 void (*sendOne)(const MessageCollector::Text& text)) {
    std::vector<MessageCollector::Text> kept;
    kept.swap(texts);
    MessageCollector* self = tCollector;
    tCollector = outer;
    for (const MessageCollector::Text& t : kept) {
        --messagesSent;  // counted when kept
        // A hidden text goes on to an outer collector only.
        if (t.hidden && !outer) continue;
        tHiddenText = t.hidden;
        sendOne(t);
    }
    tHiddenText = false;
    tCollector = self;
}

}  // namespace

void MessageCollector::release() {
    releaseEach(texts_, outer_, [](const Text& t) {
        deliver(t.printSink, t.levelSink, t.level, t.text.c_str(), t.prefixLength, t.kind);
    });
}

void MessageCollector::releaseAsLog() {
    releaseEach(texts_, outer_, [](const Text& t) {
        if (t.hidden) return;
        std::string text = t.text;
        while (!text.empty() && text.back() == '\n') text.pop_back();
        tlog_c("%s\n", text.c_str());
    });
}

void describeCallInputs(const char* description) {
    if (!currentExportedFunction || !tCallInputs.empty() || !description) return;
    try {
        tCallInputs.assign(description);
        pendingCallTexts |= callInputsKept;
    } catch (...) {
        // Out of memory: the message names no inputs.
    }
}

bool callInputsDescribed() { return !tCallInputs.empty(); }

const std::string& callInputs() { return tCallInputs; }

namespace {

// Appends a text's body to joined as a sentence, blanks and line breaks
// within it folded to one blank; a body that joined already says is left
// out. (In place: no storage beyond joined's.)
void appendBody(std::string& joined, const MessageCollector::Text& t) {
    const size_t start = joined.size();
    if (start) joined += ' ';
    const size_t bodyStart = joined.size();
    for (size_t i = std::min(t.prefixLength, t.text.size()); i < t.text.size(); ++i) {
        const char c = t.text[i];
        const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (blank && (joined.size() == bodyStart || joined.back() == ' ')) continue;
        joined += blank ? ' ' : c;
    }
    while (joined.size() > bodyStart && joined.back() == ' ') joined.pop_back();
    if (joined.size() == bodyStart) {
        joined.resize(start);
        return;
    }
    const char last = joined.back();
    if (last != '.' && last != '!' && last != '?') joined += '.';
    // Said before: left out.
    const size_t length = joined.size() - bodyStart;
    if (joined.find(joined.c_str() + bodyStart, 0, length) < bodyStart) joined.resize(start);
}

void appendBodies(std::string& joined, const MessageCollector::Text* texts, size_t n, MessageCollector::Kind kind) {
    for (size_t k = 0; k < n; ++k)
        if (texts[k].kind == kind) appendBody(joined, texts[k]);
}

// The finished message of a call and where it goes.
struct CallMessage {
    char text[GB_MESSAGE_BUFFER_SIZE];
    ModelicaFormatFunction printSink;
    ErrorLevelFunction levelSink;
    int level;
};

thread_local std::string tJoined;

// The one message of a call made of its texts (see CallScope); false when
// there is none. The texts as their reporters wrote them go to the log
// lines first.
bool buildCallMessage(MessageCollector::Text* texts, size_t n, const std::string& inputs, const char* function,
                      const CallbackFunctions* route, int objectID, CallMessage& out) {
    using Kind = MessageCollector::Kind;
    if (n == 0) return false;
    bool error = false, warning = false;
    int level = 1;
    for (size_t k = 0; k < n; ++k) {
        if (texts[k].kind == Kind::Error) error = true, level = std::max(level, texts[k].level);
        if (texts[k].kind == Kind::Warning) warning = true;
    }
    // A call that says no more than that a numerical step failed says that
    // (the last failed step: an outer search fails after its inner ones), as
    // its error.
    if (!error && !warning) {
        texts[n - 1].kind = Kind::Error;
        error = true;
    }
    // (A single text sent in its own words needs no log line.)
    const bool named = error && !inputs.empty();
    for (size_t k = 0; k < n && (n > 1 || named); ++k) {
        const std::string& original = texts[k].text;
        const int length = static_cast<int>(original.size()) - (!original.empty() && original.back() == '\n' ? 1 : 0);
        tlog_c("%.*s\n", length, original.c_str());
    }
    char prefix[GB_MESSAGE_BUFFER_SIZE];
    const char* instance = route ? route->instanceName : nullptr;
    const int written = error ? errorPrefix(prefix, sizeof prefix, instance, function, objectID)
                              : warningPrefix(prefix, sizeof prefix, instance, function, objectID);
    if (written < 0) return false;
    std::string& joined = tJoined;
    joined.clear();
    bool lineBreak = true;
    if (n == 1) {
        // One text: its words as its reporter wrote them.
        const MessageCollector::Text& t = texts[0];
        joined.assign(t.text, std::min(t.prefixLength, t.text.size()), std::string::npos);
        while (!joined.empty() && (joined.back() == '\n' || joined.back() == ' ')) joined.pop_back();
        while (!joined.empty() && joined.front() == ' ') joined.erase(0, 1);
        lineBreak = !t.text.empty() && t.text.back() == '\n';
        if (named && !joined.empty() && joined.back() != '.' && joined.back() != '!' && joined.back() != '?')
            joined += '.';
    } else {
        appendBodies(joined, texts, n, Kind::Error);
        appendBodies(joined, texts, n, Kind::Warning);
    }
    if (named) {
        joined += " Inputs: ";
        joined += inputs;
        joined += '.';
        lineBreak = true;
    }
    const int length = snprintf(out.text, sizeof out.text, "%s %s%s", prefix, joined.c_str(), lineBreak ? "\n" : "");
    // A text longer than the buffer is cut, and keeps its line break.
    if (lineBreak && length >= static_cast<int>(sizeof out.text)) out.text[sizeof out.text - 2] = '\n';
    // The object's sinks (set at its creation), else the global ones.
    out.levelSink = route && route->errorLevelFunction ? route->errorLevelFunction : gErrorLevelSink.load();
    if (!error || level == 1)
        out.printSink = route && route->messageFunction ? route->messageFunction : gMessageSink.load();
    else
        out.printSink = route && route->errorFunction ? route->errorFunction : gErrorSink.load();
    if (out.levelSink) out.printSink = nullptr;
    out.level = level;
    return true;
}

// Takes the texts of pool (and the inputs) off the thread, builds their
// message, gives the pools back and sends it: the sink runs with only
// trivially destructible locals alive and the thread's state restored (a
// tool's error function may not return, or may call the library again).
void finishPool(TextPool& pool, TextPool& spare, std::string* inputs, const char* function,
                const CallbackFunctions* route, int objectID) {
    CallMessage message;
    bool built = false;
    {
        TextPool local;
        std::string localInputs;
        TextPool& kept = tFinishing ? local : spare;
        std::string& keptInputs = tFinishing ? localInputs : tInputsSpare;
        std::swap(kept, pool);
        pool.count = 0;
        keptInputs.clear();
        if (inputs) std::swap(keptInputs, *inputs);
        ++tFinishing;
        try {
            built = buildCallMessage(kept.items.data(), kept.count, keptInputs, function, route, objectID, message);
        } catch (...) {
            // Out of memory while joining: the call's message is lost, never the caller.
        }
        --tFinishing;
        kept.count = 0;
    }
    if (built) send(message.printSink, message.levelSink, message.level, message.text);
}

}  // namespace

void callErrors(std::string& out) {
    using Kind = MessageCollector::Kind;
    out.clear();
    bool error = false;
    for (size_t k = 0; k < tCallTexts.count; ++k) error |= tCallTexts.items[k].kind == Kind::Error;
    // (As the call's message: details only when the call says nothing else,
    // and then the last.)
    for (size_t k = 0; k < tCallTexts.count; ++k) {
        const MessageCollector::Text& t = tCallTexts.items[k];
        if (error ? t.kind == Kind::Error : (t.kind == Kind::Detail && k + 1 == tCallTexts.count)) appendBody(out, t);
    }
}

bool callReportsFailure() {
    using Kind = MessageCollector::Kind;
    // The texts of the exported call, or of the data-set call, under way.
    TextPool& pool = !currentExportedFunction && dataCallFunction ? tDataTexts : tCallTexts;
    size_t detail = pool.count;
    for (size_t k = 0; k < pool.count; ++k) {
        if (pool.items[k].kind == Kind::Error) return true;
        if (pool.items[k].kind == Kind::Detail) detail = k;
    }
    if (detail == pool.count) return false;
    pool.items[detail].kind = Kind::Error;
    return true;
}

void finishCallMessages(const char* function, const CallbackFunctions* route, int objectID) {
    pendingCallTexts = 0;
    finishPool(tCallTexts, tCallSpare, &tCallInputs, function, route, objectID);
}

void finishDataCall() {
    pendingDataTexts = 0;
    const char* function = dataCallFunction;
    dataCallFunction = nullptr;
    finishPool(tDataTexts, tDataSpare, nullptr, function, nullptr, -2);
}

void beginMessageDeferral() { ++tDeferralDepth; }

void endMessageDeferral() {
    if (tDeferralDepth > 0) --tDeferralDepth;
    if (tDeferralDepth == 0) flushDeferredMessages();
}

void flushDeferredMessages() {
    // Each text leaves the queue before its sink runs, and the sink is called
    // with only trivially destructible locals alive: a tool's error function
    // may report again or never return (longjmp), and what is still queued
    // stays deliverable.
    while (tDeferralDepth == 0 && !tQueue.empty()) {
        char text[GB_MESSAGE_BUFFER_SIZE];
        ModelicaFormatFunction printSink = tQueue.front().printSink;
        ErrorLevelFunction levelSink = tQueue.front().levelSink;
        int level = tQueue.front().level;
        snprintf(text, sizeof text, "%s", tQueue.front().text.c_str());
        tQueue.pop_front();
        liveSinks(printSink, levelSink, level);
        if (levelSink)
            levelSink(text, level);
        else if (printSink)
            printSink("%s", text);
    }
}

}  // namespace Vedur

extern "C" int Messenger_C_createMessage();

void Gb_msn_initialize() { Messenger_C_createMessage(); }
