#include "base/Messages.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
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
thread_local std::vector<Vedur::MessageCollector::Text> tCallTexts;
thread_local std::string tCallInputs;
// The held texts of a data-set call (see Vedur::beginDataCall).
thread_local std::vector<Vedur::MessageCollector::Text> tDataTexts;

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
    ++Vedur::messagesSent;
    if (tCollector) {
        try {
            tCollector->keep({text, prefixLength, level, kind, printSink, levelSink});
        } catch (...) {
            // Out of memory while keeping: the text is lost, never the caller.
        }
        return;
    }
    if (Vedur::currentExportedFunction && kind != TextKind::Log) {
        try {
            tCallTexts.push_back({text, prefixLength, level, kind, printSink, levelSink});
            Vedur::pendingCallTexts = static_cast<unsigned>(tCallTexts.size());
            return;
        } catch (...) {
            // Out of memory while keeping: the text goes out on its own.
        }
    }
    if (Vedur::dataCallFunction && kind != TextKind::Log) {
        try {
            tDataTexts.push_back({text, prefixLength, level, kind, printSink, levelSink});
            Vedur::pendingDataTexts = static_cast<unsigned>(tDataTexts.size());
            if (kind != TextKind::Warning) Vedur::endDataCall();  // a refusal ends the call
            return;
        } catch (...) {
            // Out of memory while keeping: the text goes out on its own.
        }
    }
    send(printSink, levelSink, level, text);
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

void Gb_setModelicaFormatMessage(ModelicaFormatFunction f) { gMessageSink.store(f ? f : &defaultPrintSink); }
void Gb_setModelicaFormatError(ModelicaFormatFunction f) { gErrorSink.store(f ? f : &defaultPrintSink); }
void Gb_setDymosimErrorLevWrapper(ErrorLevelFunction f) { gErrorLevelSink.store(f); }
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
    // The object keeps the functions it is given; for the others it follows
    // the process's sinks as they are when it reports (null: the global one).
    if (messageFunction) Gb_setModelicaFormatMessage(messageFunction);
    callbacks->messageFunction = messageFunction;
    if (errorFunction) Gb_setModelicaFormatError(errorFunction);
    callbacks->errorFunction = errorFunction;
    callbacks->errorLevelFunction = errorLevelFunction;
    callbacks->instanceName = instanceName;
}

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
    if (!Gb_get_debug_level(GB_DEBUG_ERROR)) return;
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
    if (!Gb_get_debug_level(GB_DEBUG_ERROR)) return;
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

void terrClass_c(const char* className, const char* format, ...) {
    if (!Gb_get_debug_level(GB_DEBUG_ERROR)) return;
    char buffer[GB_MESSAGE_BUFFER_SIZE];
    int n = snprintf(buffer, sizeof buffer, "Vedur-Error(%s):", className ? className : "");
    va_list args;
    va_start(args, format);
    reportGlobal(1, false, "terrClass_c failed.", n, buffer, format, args);
    va_end(args);
}

void terrClassFatal_c(const char* className, const char* format, ...) {
    if (!Gb_get_debug_level(GB_DEBUG_ERROR)) return;
    char buffer[GB_MESSAGE_BUFFER_SIZE];
    int n = snprintf(buffer, sizeof buffer, "Vedur-Error(%s):", className ? className : "");
    va_list args;
    va_start(args, format);
    reportGlobal(2, true, "terrClassFatal_c failed.", n, buffer, format, args);
    va_end(args);
}

void terrName_c(const char* mediumName, const char* format, ...) {
    if (!Gb_get_debug_level(GB_DEBUG_ERROR)) return;
    char buffer[GB_MESSAGE_BUFFER_SIZE];
    int n = snprintf(buffer, sizeof buffer, "Vedur-Error(name=%s):", mediumName ? mediumName : "");
    va_list args;
    va_start(args, format);
    reportGlobal(1, false, "terrName_c failed.", n, buffer, format, args);
    va_end(args);
}

void tdetail_c(const char* source, const char* format, ...) {
    if (!Gb_get_debug_level(GB_DEBUG_ERROR)) return;
    char buffer[GB_MESSAGE_BUFFER_SIZE];
    int n = snprintf(buffer, sizeof buffer, "Vedur-Error(%s):", source ? source : "");
    va_list args;
    va_start(args, format);
    reportGlobal(1, false, "terrClass_c failed.", n, buffer, format, args, TextKind::Detail);
    va_end(args);
}

void twarnInstance_c(const CallbackFunctions* callbacks, const char* functionName, int mediumPointerID,
                     const char* format, ...) {
    if (!Gb_get_debug_level(GB_DEBUG_WARNING)) return;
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
    if (!Gb_get_debug_level(GB_DEBUG_ERROR)) return;
    va_list args;
    va_start(args, format);
    reportFixedPrefix("Vedur-Error:", format, args);
    va_end(args);
}

void twarn_c(const char* format, ...) {
    if (!Gb_get_debug_level(GB_DEBUG_WARNING)) return;
    va_list args;
    va_start(args, format);
    reportFixedPrefix("Vedur-Warning:", format, args, TextKind::Warning);
    va_end(args);
}

void tlog_c(const char* format, ...) {
    if (!Gb_get_debug_level(GB_DEBUG_LOG)) return;
    va_list args;
    va_start(args, format);
    reportFixedPrefix("Vedur-Log:", format, args, TextKind::Log);
    va_end(args);
}

void TM_printf(const char* format, ...) {
    if (!Gb_get_debug_level(GB_DEBUG_TEXT)) return;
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
    static const char word[] = "VERBOSELEVEL=";
    const size_t length = sizeof word - 1;
    const char* at = nullptr;
    for (const char* c = name; *c && !at; ++c) {
        size_t i = 0;
        while (i < length && c[i] && (c[i] == word[i] || (c[i] >= 'a' && c[i] <= 'z' && c[i] - 32 == word[i]))) ++i;
        if (i == length) at = c + length;
    }
    if (!at) return -1;
    const char* end = at;
    while (*end && *end != ',' && *end != ')') ++end;
    std::string value(at, end);
    // A quoted value is the value.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    int level = -2;
    if (!value.empty() && value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos) {
        level = std::atoi(value.c_str());
        if (level > 15) level = -2;
    }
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
        sendOne(t);
    }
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
        std::string text = t.text;
        while (!text.empty() && text.back() == '\n') text.pop_back();
        tlog_c("%s\n", text.c_str());
    });
}

void describeCallInputs(const char* description) {
    if (!currentExportedFunction || !tCallInputs.empty() || !description) return;
    try {
        tCallInputs = description;
    } catch (...) {
        // Out of memory: the message names no inputs.
    }
}

bool callInputsDescribed() { return !tCallInputs.empty(); }

const std::string& callInputs() { return tCallInputs; }

namespace {

// The texts of a call joined into one: each body a sentence, blanks and line
// breaks within it folded to one blank; a body that an earlier one already
// said is left out.
void appendBodies(std::string& joined, const std::vector<MessageCollector::Text>& texts, MessageCollector::Kind kind) {
    for (const MessageCollector::Text& t : texts) {
        if (t.kind != kind) continue;
        std::string body;
        for (char c : t.body()) {
            const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
            if (blank && (body.empty() || body.back() == ' ')) continue;
            body += blank ? ' ' : c;
        }
        while (!body.empty() && body.back() == ' ') body.pop_back();
        if (body.empty()) continue;
        body = asSentence(body);
        if (joined.find(body) != std::string::npos) continue;
        if (!joined.empty()) joined += ' ';
        joined += body;
    }
}

}  // namespace

namespace {

// Sends the one message of a call made of its texts (see CallScope).
void sendCallMessage(std::vector<MessageCollector::Text>& texts, const std::string& inputs, const char* function,
                     const CallbackFunctions* route, int objectID) {
    try {
        using Kind = MessageCollector::Kind;
        bool error = false, warning = false;
        int level = 1;
        for (const MessageCollector::Text& t : texts) {
            if (t.kind == Kind::Error) error = true, level = std::max(level, t.level);
            if (t.kind == Kind::Warning) warning = true;
        }
        // A call that says no more than that a numerical step failed says
        // that, as its error.
        std::string joined;
        if (!error && !warning && !texts.empty()) {
            // (The last failed step: an outer search fails after its inner ones.)
            texts.back().kind = Kind::Error;
            error = true;
        }
        const bool alone = texts.size() == 1;
        if (alone) {
            // One text: its words as its reporter wrote them (and the inputs).
            joined = texts.front().body();
            if (error && !inputs.empty()) joined = asSentence(joined) + " Inputs: " + inputs + ".";
        } else {
            appendBodies(joined, texts, Kind::Error);
            appendBodies(joined, texts, Kind::Warning);
            if (error && !inputs.empty()) joined += " Inputs: " + inputs + ".";
        }
        char prefix[GB_MESSAGE_BUFFER_SIZE];
        const char* instance = route ? route->instanceName : nullptr;
        const int n = error ? errorPrefix(prefix, sizeof prefix, instance, function, objectID)
                            : warningPrefix(prefix, sizeof prefix, instance, function, objectID);
        if (n < 0) return;
        std::string text = std::string(prefix) + " " + joined;
        // (A text without a line break at its end keeps it so.)
        if (!alone || (error && !inputs.empty()) ||
            (!texts.front().text.empty() && texts.front().text.back() == '\n'))
            text += "\n";
        if (text.size() >= GB_MESSAGE_BUFFER_SIZE) text.resize(GB_MESSAGE_BUFFER_SIZE - 1);
        // The texts as their reporters wrote them, as log lines.
        for (const MessageCollector::Text& t : texts) {
            if (t.text == text) continue;
            std::string original = t.text;
            while (!original.empty() && original.back() == '\n') original.pop_back();
            tlog_c("%s\n", original.c_str());
        }
        // The object's sinks (set at its creation), else the global ones.
        ErrorLevelFunction levelSink =
            route && route->errorLevelFunction ? route->errorLevelFunction : gErrorLevelSink.load();
        ModelicaFormatFunction printSink;
        if (!error || level == 1)
            printSink = route && route->messageFunction ? route->messageFunction : gMessageSink.load();
        else
            printSink = route && route->errorFunction ? route->errorFunction : gErrorSink.load();
        send(levelSink ? nullptr : printSink, levelSink, level, text.c_str());
    } catch (...) {
        // Out of memory while joining: the call's message is lost, never the caller.
    }
}

}  // namespace

std::string callErrors() {
    std::vector<MessageCollector::Text> errors;
    bool error = false;
    for (const MessageCollector::Text& t : tCallTexts) error |= t.kind == MessageCollector::Kind::Error;
    // (As the call's message: details only when the call says nothing else.)
    for (const MessageCollector::Text& t : tCallTexts)
        if (t.kind == MessageCollector::Kind::Error || (!error && t.kind == MessageCollector::Kind::Detail)) {
            errors.push_back(t);
            errors.back().kind = MessageCollector::Kind::Error;
        }
    if (!error && errors.size() > 1) errors.erase(errors.begin(), errors.end() - 1);
    std::string joined;
    appendBodies(joined, errors, MessageCollector::Kind::Error);
    return joined;
}

void finishCallMessages(const char* function, const CallbackFunctions* route, int objectID) {
    std::vector<MessageCollector::Text> texts;
    std::string inputs;
    texts.swap(tCallTexts);
    inputs.swap(tCallInputs);
    pendingCallTexts = 0;
    sendCallMessage(texts, inputs, function, route, objectID);
}

void finishDataCall() {
    std::vector<MessageCollector::Text> texts;
    texts.swap(tDataTexts);
    pendingDataTexts = 0;
    const char* function = dataCallFunction;
    dataCallFunction = nullptr;
    sendCallMessage(texts, std::string(), function, nullptr, -2);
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
        if (levelSink)
            levelSink(text, level);
        else if (printSink)
            printSink("%s", text);
    }
}

}  // namespace Vedur

extern "C" int Messenger_C_createMessage();

void Gb_msn_initialize() { Messenger_C_createMessage(); }
