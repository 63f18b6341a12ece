#include "base/Messages.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <deque>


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

void deliver(ModelicaFormatFunction printSink, ErrorLevelFunction levelSink, int level, const char* text) {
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
                  const char* format, va_list args) {
    if (prefixLength < 0) {
        deliver(gMessageSink.load(), nullptr, 1, failureText);
        return;
    }
    if (!appendMessage(buffer, prefixLength, format, args)) {
        deliver(gMessageSink.load(), nullptr, 1, "vterr_c failed.");
        return;
    }
    ErrorLevelFunction wrapper = gErrorLevelSink.load();
    if (wrapper)
        deliver(nullptr, wrapper, level, buffer);
    else
        deliver(toErrorSink ? gErrorSink.load() : gMessageSink.load(), nullptr, level, buffer);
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

void vterrInstanceClassID_c(ModelicaFormatFunction messageFunction, ModelicaFormatFunction errorFunction,
                            ErrorLevelFunction errorLevelFunction, int level, const char* instanceName,
                            const char* functionName, int mediumPointerID, const char* format, va_list args) {
    if (!Gb_get_debug_level(GB_DEBUG_ERROR)) return;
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
    if (errorLevelFunction) {
        deliver(nullptr, errorLevelFunction, level, buffer);
    } else if (ErrorLevelFunction wrapper = gErrorLevelSink.load()) {
        deliver(nullptr, wrapper, level, buffer);
    } else if (level == 1) {
        deliver(messageFunction ? messageFunction : gMessageSink.load(), nullptr, level, buffer);
    } else {
        deliver(errorFunction ? errorFunction : gErrorSink.load(), nullptr, level, buffer);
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

namespace {
void reportFixedPrefix(const char* prefix, const char* format, va_list args) {
    char buffer[GB_MESSAGE_BUFFER_SIZE];
    int n = snprintf(buffer, sizeof buffer, "%s", prefix);
    reportGlobal(1, false, "vterr_c failed.", n, buffer, format, args);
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
    reportFixedPrefix("Vedur-Warning:", format, args);
    va_end(args);
}

void tlog_c(const char* format, ...) {
    if (!Gb_get_debug_level(GB_DEBUG_LOG)) return;
    va_list args;
    va_start(args, format);
    reportFixedPrefix("Vedur-Log:", format, args);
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
    deliver(gMessageSink.load(), nullptr, 1, buffer);
}

void Gb_set_debug_level(int level) { gDebugLevel.store(level); }
int Gb_get_debug_level(int mask) { return mask & gDebugLevel.load(std::memory_order_relaxed); }

namespace Vedur {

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
