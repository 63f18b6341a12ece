#include "base/Messages.h"

#include "base/DecimalText.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>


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

thread_local int tDeferralDepth = 0;
thread_local std::deque<Delivery> tQueue;
thread_local Vedur::MessageCollector* tCollector = nullptr;

// Sends one finished text (or queues it while a library lock is held, or
// keeps it for a collector). prefixLength: the length of its prefix
// ("Vedur-Error(...):"), warning: a warning or log line.
void deliver(ModelicaFormatFunction printSink, ErrorLevelFunction levelSink, int level, const char* text,
             size_t prefixLength = 0, bool warning = false) {
    ++Vedur::messagesSent;
    if (tCollector) {
        try {
            tCollector->keep({text, prefixLength, level, warning, printSink, levelSink});
        } catch (...) {
            // Out of memory while keeping: the text is lost, never the caller.
        }
        return;
    }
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
                  const char* format, va_list args, bool warning = false) {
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
        deliver(nullptr, wrapper, level, buffer, prefix, warning);
    else
        deliver(toErrorSink ? gErrorSink.load() : gMessageSink.load(), nullptr, level, buffer, prefix, warning);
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
    if (messageFunction) Gb_setModelicaFormatMessage(messageFunction);
    callbacks->messageFunction = Gb_getModelicaFormatMessage();
    if (errorFunction) Gb_setModelicaFormatError(errorFunction);
    callbacks->errorFunction = Gb_getModelicaFormatError();
    callbacks->errorLevelFunction = errorLevelFunction ? errorLevelFunction : Gb_getDymosimErrorLevWrapper();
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

// Within a call of an exported function, messages name that function; the
// library's own function that reported goes to a log line.
static const char* shownFunction(const char* own) {
    const char* exported = Vedur::currentExportedFunction;
    if (!exported || !own || std::strcmp(exported, own) == 0) return own;
    tlog_c("%s: the next message comes from %s.\n", exported, own);
    return exported;
}

void vterrInstanceClassID_c(ModelicaFormatFunction messageFunction, ModelicaFormatFunction errorFunction,
                            ErrorLevelFunction errorLevelFunction, int level, const char* instanceName,
                            const char* functionName, int mediumPointerID, const char* format, va_list args) {
    if (!Gb_get_debug_level(GB_DEBUG_ERROR)) return;
    functionName = shownFunction(functionName);
    if (!functionName) functionName = "";
    if (!format) format = "";
    char buffer[GB_MESSAGE_BUFFER_SIZE];
    int n;
    if (instanceName) {
        if (mediumPointerID == -2)
            n = snprintf(buffer, sizeof buffer, "Vedur-Error(%s, %s):", instanceName, functionName);
        else
            n = snprintf(buffer, sizeof buffer, "Vedur-Error(%s, %s, mediumPointerID=%d):", instanceName,
                         functionName, mediumPointerID);
    } else {
        if (mediumPointerID == -2)
            n = snprintf(buffer, sizeof buffer, "Vedur-Error(%s):", functionName);
        else
            n = snprintf(buffer, sizeof buffer, "Vedur-Error(%s, mediumPointerID=%d):", functionName,
                         mediumPointerID);
    }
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
    className = shownFunction(className);
    char buffer[GB_MESSAGE_BUFFER_SIZE];
    int n = snprintf(buffer, sizeof buffer, "Vedur-Error(%s):", className ? className : "");
    va_list args;
    va_start(args, format);
    reportGlobal(1, false, "terrClass_c failed.", n, buffer, format, args);
    va_end(args);
}

void terrClassFatal_c(const char* className, const char* format, ...) {
    if (!Gb_get_debug_level(GB_DEBUG_ERROR)) return;
    className = shownFunction(className);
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

namespace {
void reportFixedPrefix(const char* prefix, const char* format, va_list args, bool warning = false) {
    char buffer[GB_MESSAGE_BUFFER_SIZE];
    int n = snprintf(buffer, sizeof buffer, "%s", prefix);
    reportGlobal(1, false, "vterr_c failed.", n, buffer, format, args, warning);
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
    reportFixedPrefix("Vedur-Warning:", format, args, true);
    va_end(args);
}

void tlog_c(const char* format, ...) {
    if (!Gb_get_debug_level(GB_DEBUG_LOG)) return;
    va_list args;
    va_start(args, format);
    reportFixedPrefix("Vedur-Log:", format, args, true);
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
    deliver(gMessageSink.load(), nullptr, 1, buffer, 0, true);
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

std::string MessageCollector::reason() const {
    const Text* chosen = nullptr;
    for (const Text& t : texts_)
        if (!t.warning) {
            chosen = &t;
            break;
        }
    if (!chosen && !texts_.empty()) chosen = &texts_.front();
    if (!chosen) return std::string();
    std::string text = chosen->text.substr(std::min(chosen->prefixLength, chosen->text.size()));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

namespace {

// Forgets the kept texts of a collector and hands each to send, in order,
// with the collector taken off the thread meanwhile (what send says goes to
// the outer collector, or out).
void releaseEach(std::vector<MessageCollector::Text>& texts, MessageCollector* outer,
                 void (*send)(const MessageCollector::Text& text)) {
    std::vector<MessageCollector::Text> kept;
    kept.swap(texts);
    MessageCollector* self = tCollector;
    tCollector = outer;
    for (const MessageCollector::Text& t : kept) {
        --messagesSent;  // counted when kept
        send(t);
    }
    tCollector = self;
}

}  // namespace

void MessageCollector::release() {
    releaseEach(texts_, outer_, [](const Text& t) {
        deliver(t.printSink, t.levelSink, t.level, t.text.c_str(), t.prefixLength, t.warning);
    });
}

void MessageCollector::releaseAsLog() {
    releaseEach(texts_, outer_, [](const Text& t) {
        std::string text = t.text;
        while (!text.empty() && text.back() == '\n') text.pop_back();
        tlog_c("%s\n", text.c_str());
    });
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
