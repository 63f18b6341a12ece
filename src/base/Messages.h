// Message and error reporting: every text of the library passes through these
// functions, is prefixed, filtered by the debug level and handed to a sink.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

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
// The route of a new external object: the functions it is given, and for
// the others the process's sinks current at its creation (the message and
// error sinks only once the tool has installed its own: before that, the
// object follows the process's sinks as they are when it reports, so that
// an object made before the tool's functions were installed uses them too).
// The instance name is borrowed (the object copies it). Create functions
// use Vedur::CreationSinks, which also installs the given functions.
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
// A failed numerical step (a root search that found no bracket, a residual
// that is not a number): an error "Vedur-Error(source): ..." outside a call;
// inside one, a detail that the call's message carries only when the call
// says nothing else.
void tdetail_c(const char* source, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A warning of a function on an object: "Vedur-Warning: <function>
// (<instance>, mediumPointerID=<id>): ..." through the object's message
// sink (callbacks may be null: the global sinks; instance or id may be
// absent: null, -2).
void twarnInstance_c(const CallbackFunctions* callbacks, const char* functionName, int mediumPointerID,
                     const char* format, ...) __attribute__((format(printf, 4, 5)));

// The process-wide debug mask (11 at start). A medium whose name sets
// VERBOSELEVEL= has a mask of its own, which Gb_get_debug_level gives for
// the messages of calls on that medium (see Vedur::CallScope).
void Gb_set_debug_level(int level);
int Gb_get_debug_level(int mask);
// Whether an error of the current call is to be made: the debug mask shows
// errors, or a Vedur::MessageCollector is active on the thread (it sees
// every error, so that its owner knows a medium refused; the ones the mask
// hides it keeps marked and never sends). Reporters that format an error
// themselves ask this instead of Gb_get_debug_level(GB_DEBUG_ERROR).
bool Gb_error_wanted();

// The debug mask that the option VERBOSELEVEL= of a medium name sets: its
// value (0 to 15, the whole value a number) at the first "VERBOSELEVEL=" of
// the name (any letter case, up to the next "," or ")"); -1 without the
// word; -2 for a value that is no mask, or for the word given twice in the
// options of one component, whose (first) text then goes to *valueText when
// given.
int Gb_verboseLevelOfName(const char* name, std::string* valueText = nullptr);

void Gb_msn_initialize();

// Size of the buffer in which every text is formatted; longer texts are cut.
constexpr int GB_MESSAGE_BUFFER_SIZE = 4096;

namespace Vedur {

// The sinks of a create function (see setCreationCallbackFunctions): a
// given message or error function also becomes the process's sink. The
// functions belong to the object created with them: once the last object
// created with a function is destroyed (releaseObjectSinks), the function
// is no longer called (its model may be unloaded): a record that still
// names it sends through the process's sink of the level instead, and the
// process's sink it replaced is put back where it is still the process's.
// A creation that makes no object (the destructor without keepFor) puts
// them back at once.
class CreationSinks {
public:
    struct Given {
        ModelicaFormatFunction message;
        ModelicaFormatFunction error;
        ErrorLevelFunction errorLevel;
    };
    CreationSinks(CallbackFunctions* callbacks, char* instanceName, ModelicaFormatFunction messageFunction,
                  ModelicaFormatFunction errorFunction, ErrorLevelFunction errorLevelFunction);
    ~CreationSinks();
    // The object made: the functions are its own until it is destroyed.
    void keepFor(const void* object);
    CreationSinks(const CreationSinks&) = delete;
    CreationSinks& operator=(const CreationSinks&) = delete;

private:
    Given given_;
    bool kept_ = false;
};
// The destruction of an object: the functions it was created with are used
// by one object fewer (nothing for an object created without any).
void releaseObjectSinks(const void* object);

// While a thread holds a library lock, its messages are queued instead of
// delivered, so that no callback ever runs under a lock (a tool's error
// function may not return). The queue is delivered when the thread's last
// library lock is released. These two calls bracket such a region.
void beginMessageDeferral();
void endMessageDeferral();
// Delivers what the calling thread has queued (no-op inside a deferral).
void flushDeferredMessages();

// The call a thread is in, for its messages: the medium it works on (for the
// debug mask) and the exported function the caller called (for the names
// in the messages).
//
// The medium is its name (name-based calls and creation, whose mask
// VERBOSELEVEL= of the name gives) or the mask a medium keeps (calls on its
// objects; kept as the mask + 1, 0 for none: see mediumMaskOf). Without a
// mask of the medium the process-wide one holds. A thread holds at most one
// of the two: a mask, or else a name (a name may sit at any address, so the
// two are kept apart rather than told apart by the address).
extern __thread const int* currentMediumMask __attribute__((tls_model("initial-exec")));
extern __thread const char* currentMediumName __attribute__((tls_model("initial-exec")));
// The exported function of the outermost call on the thread, or null.
extern __thread const char* currentExportedFunction __attribute__((tls_model("initial-exec")));
// Number of texts kept for the outermost call on the thread (see CallScope),
// with callInputsKept set while the call's inputs are described: the call's
// end then clears them even where the mask hid every text.
extern __thread unsigned pendingCallTexts __attribute__((tls_model("initial-exec")));
constexpr unsigned callInputsKept = 1u << 31;

// A call of a data-set function (a correlation of one row, no object and no
// CallScope): from its entry check to its result check the function's
// range warnings are held, so that a refusal after them is one message with
// them, and a result that passes sends them. A refusal ends the call at
// once (such a function returns after it).
extern __thread const char* dataCallFunction __attribute__((tls_model("initial-exec")));
extern __thread unsigned pendingDataTexts __attribute__((tls_model("initial-exec")));
__attribute__((cold, noinline)) void finishDataCall();
inline void beginDataCall(const char* function) {
    if (__builtin_expect(pendingDataTexts != 0, false)) finishDataCall();  // one that ended early
    dataCallFunction = function;
}
inline void endDataCall() {
    if (__builtin_expect(pendingDataTexts != 0, false)) finishDataCall();
    dataCallFunction = nullptr;
}

// The mask a medium keeps for a name: 0 (none) or the mask of
// VERBOSELEVEL= + 1, so that a record cleared to zero has none.
inline int mediumMaskOf(const char* name) {
    const int level = Gb_verboseLevelOfName(name);
    return level >= 0 ? level + 1 : 0;
}

// Sends the one message of a call from the texts kept for it (see
// CallScope): function is the exported function, route the object's
// callbacks (its instance name and sinks; null for a name-based call, which
// names no instance and uses the global sinks), objectID its medium pointer
// id (-2: none).
__attribute__((cold, noinline)) void finishCallMessages(const char* function, const CallbackFunctions* route,
                                                        int objectID);

// While alive, the calling thread is in a call of the exported function
// functionName on the medium (what was before comes back afterwards). A
// call the library makes inside another keeps the outer function's name.
//
// One message per call: the errors and warnings raised inside the outermost
// call are kept and, when it ends, sent as one message that names the
// exported function and, for a call on an object, the object's instance
// (route: the object's callbacks; objectID: its medium pointer id), through
// the object's sinks. The texts as their reporters wrote them go to the log
// lines. Outside a call every text is sent as it comes.
class CallScope {
public:
    CallScope(const char* functionName, const char* mediumName, const CallbackFunctions* route = nullptr,
              int objectID = -2)
        : savedMask_(currentMediumMask), savedName_(currentMediumName), savedFunction_(currentExportedFunction),
          function_(functionName), route_(route), objectID_(objectID) {
        currentMediumMask = nullptr;
        currentMediumName = mediumName;
        if (!savedFunction_) currentExportedFunction = functionName;
    }
    CallScope(const char* functionName, const int* mask, const CallbackFunctions* route = nullptr,
              int objectID = -2)
        : savedMask_(currentMediumMask), savedName_(currentMediumName), savedFunction_(currentExportedFunction),
          function_(functionName), route_(route), objectID_(objectID) {
        use(mask);
        if (!savedFunction_) currentExportedFunction = functionName;
    }
    ~CallScope() {
        // (The thread's state comes back before a sink runs: a tool's error
        // function may not return.)
        currentMediumMask = savedMask_;
        currentMediumName = savedName_;
        currentExportedFunction = savedFunction_;
        if (!savedFunction_ && __builtin_expect(pendingCallTexts != 0, false))
            finishCallMessages(function_, route_, objectID_);
    }
    // From now on the medium is the one that keeps this mask.
    void use(const int* mask) {
        currentMediumMask = mask;
        currentMediumName = nullptr;
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    const int* savedMask_;
    const char* savedName_;
    const char* savedFunction_;
    const char* function_;
    const CallbackFunctions* route_;
    int objectID_;
};

// While alive, the thread's texts are shown at the process's debug mask: a
// medium's own VERBOSELEVEL= does not hold (for what is said about that
// option itself, and about a medium that was not built).
class ProcessMaskScope {
public:
    ProcessMaskScope() : savedMask_(currentMediumMask), savedName_(currentMediumName) {
        currentMediumMask = nullptr;
        currentMediumName = nullptr;
    }
    ~ProcessMaskScope() {
        currentMediumMask = savedMask_;
        currentMediumName = savedName_;
    }
    ProcessMaskScope(const ProcessMaskScope&) = delete;
    ProcessMaskScope& operator=(const ProcessMaskScope&) = delete;

private:
    const int* savedMask_;
    const char* savedName_;
};

// The function name a message shows: the exported function the caller
// called, where there is one, else the name given.
inline const char* reportingFunction(const char* own) {
    return currentExportedFunction ? currentExportedFunction : own;
}

// Records the inputs of the current call for its message ("T = 250, xi =
// {0.5}"): an error of the call that is not the refusal of an input names
// them. Kept until the call ends; the first description of a call holds.
// (Called on the paths that report only.)
__attribute__((cold, noinline)) void describeCallInputs(const char* description);
bool callInputsDescribed();
// The description of the current call's inputs (empty when none), and the
// errors it has raised so far, joined as its message would join them.
const std::string& callInputs();
void callErrors(std::string& out);
// Whether the current call has said why it fails: true when it holds an
// error; a call that holds none but a failed numerical step (a detail)
// gets that step as its error (so that a warning beside it does not turn
// the call's message into a warning), and true. False when it holds no
// error or detail (a range warning alone does not say why a call fails):
// the caller then sends the error.
bool callReportsFailure();

// A reason as the end of a sentence: a full stop appended where it ends
// without one.
std::string asSentence(std::string reason);

// Number of texts the calling thread has sent (or queued) so far: a call
// that compares it before and after knows whether it said something.
extern __thread unsigned messagesSent __attribute__((tls_model("initial-exec")));

// While alive, the texts of the calling thread are kept here instead of
// being sent (construction of a medium: a refusal becomes one message, its
// steps log lines). Nested collectors keep their own texts; what an inner
// one releases goes to the outer one.
class MessageCollector {
public:
    MessageCollector();
    ~MessageCollector();  // sends what is still kept, as it would have been sent
    MessageCollector(const MessageCollector&) = delete;
    MessageCollector& operator=(const MessageCollector&) = delete;

    // What a text is: an error, a warning, a log line (or plain text), or
    // the detail of a failed numerical step (a root search), which a call's
    // message leaves to the log lines when the call says more than that.
    enum class Kind : unsigned char { Error, Warning, Log, Detail };
    struct Text {
        std::string text;  // the whole text, prefix included
        size_t prefixLength;
        int level;
        Kind kind;
        ModelicaFormatFunction printSink;
        ErrorLevelFunction levelSink;
        bool hidden = false;  // made only for the collector: the debug mask hides it
        std::string body() const;  // the text behind the prefix, without its final line breaks
    };
    bool empty() const { return texts_.empty(); }
    // True when an error (not a warning or log line) was kept.
    bool hasError() const {
        for (const Text& t : texts_)
            if (t.kind == Kind::Error || t.kind == Kind::Detail) return true;
        return false;
    }
    // The message part (behind the prefix) of the first error kept, else of
    // the first detail, else of the first text, without its final line
    // break; empty when none.
    std::string reason() const;
    // Sends every kept text as it would have been sent (the hidden ones
    // not), and forgets them.
    void release();
    // Sends every kept text but the hidden ones as a log line (prefix
    // "Vedur-Log:" and the original text), and forgets them.
    void releaseAsLog();

    void keep(Text text);  // (used by the message layer)

private:
    MessageCollector* outer_;
    std::vector<Text> texts_;
};

}  // namespace Vedur
