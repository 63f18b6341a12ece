// Message and error reporting: every text of the library passes through these
// functions, is prefixed, filtered by the debug level and handed to a sink.
#pragma once

#include <cstdarg>

// printf-like sink of the simulation tool (message or error function).
typedef void (*ModelicaFormatFunction)(const char* format, ...);
// Error-level sink: receives the finished text and its level.
typedef void (*ErrorLevelFunction)(const char* text, int level);

// The caller's message route, kept by every external object.
struct CallbackFunctions {
    ModelicaFormatFunction messageFunction;
    ModelicaFormatFunction errorFunction;
    ErrorLevelFunction errorLevelFunction;
    void* reserved;      // copied along, never read by the message layer
    char* instanceName;  // owned copy, or null
};

// Debug-level bits.
enum : int {
    GB_DEBUG_WARNING = 1,
    GB_DEBUG_ERROR = 2,
    GB_DEBUG_LOG = 4,
    GB_DEBUG_TEXT = 8,
};

// Global sinks; null pointers are never stored (null selects the defaults).
void Gb_setModelicaFormatMessage(ModelicaFormatFunction f);
void Gb_setModelicaFormatError(ModelicaFormatFunction f);
void Gb_setDymosimErrorLevWrapper(ErrorLevelFunction f);
ModelicaFormatFunction Gb_getModelicaFormatMessage();
ModelicaFormatFunction Gb_getModelicaFormatError();
ErrorLevelFunction Gb_getDymosimErrorLevWrapper();

void resetCallbackFunctions(CallbackFunctions* callbacks);
int copyCallbackFunctions(CallbackFunctions* destination, const CallbackFunctions* source);
void destroyCallbackFunctions(CallbackFunctions* callbacks);
// The route of a new external object: a given message or error function is
// used and also becomes the process-wide sink, otherwise the current sink is
// used; the error-level function is the given one or the current wrapper. The
// instance name is borrowed (the object copies it).
void setCreationCallbackFunctions(CallbackFunctions* callbacks, char* instanceName,
                                  ModelicaFormatFunction messageFunction, ModelicaFormatFunction errorFunction,
                                  ErrorLevelFunction errorLevelFunction);

void terrInstanceClassID_c(const CallbackFunctions* callbacks, int level, const char* instanceName,
                           const char* functionName, int mediumPointerID, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
void vterrInstanceClassID_c(ModelicaFormatFunction messageFunction, ModelicaFormatFunction errorFunction,
                            ErrorLevelFunction errorLevelFunction, int level, const char* instanceName,
                            const char* functionName, int mediumPointerID, const char* format,
                            va_list args) __attribute__((format(printf, 8, 0)));
void terrClass_c(const char* className, const char* format, ...) __attribute__((format(printf, 2, 3)));
void terrClassFatal_c(const char* className, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void terrName_c(const char* mediumName, const char* format, ...) __attribute__((format(printf, 2, 3)));
void terr_c(const char* format, ...) __attribute__((format(printf, 1, 2)));
void twarn_c(const char* format, ...) __attribute__((format(printf, 1, 2)));
void tlog_c(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TM_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

void Gb_set_debug_level(int level);
int Gb_get_debug_level(int mask);

void Gb_msn_initialize();

// Size of the buffer in which every text is formatted; longer texts are cut.
constexpr int GB_MESSAGE_BUFFER_SIZE = 4096;

namespace Vedur {

// While a thread holds a library lock, its messages are queued instead of
// delivered, so that no callback ever runs under a lock (a tool's error
// function may not return). The queue is delivered when the thread's last
// library lock is released. These two calls bracket such a region.
void beginMessageDeferral();
void endMessageDeferral();
// Delivers what the calling thread has queued (no-op inside a deferral).
void flushDeferredMessages();

}  // namespace Vedur
