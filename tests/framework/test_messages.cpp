#include <gtest/gtest.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <string>
#include <thread>

#include "ModelicaStandIn.h"
#include "framework/LibraryLock.h"
#include "framework/Messages.h"
#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_messages {

using zelmo_test::MessageCapture;

namespace {

struct Recorded {
    std::string text;
    int level;
};
std::vector<Recorded> levelTexts;
void recordLevel(const char* text, int level) { levelTexts.push_back({text, level}); }

std::vector<std::string> ownMessages, ownErrors;
void ownMessage(const char* format, ...) {
    va_list a;
    va_start(a, format);
    char b[8192];
    vsnprintf(b, sizeof b, format, a);
    va_end(a);
    ownMessages.push_back(b);
}
void ownError(const char* format, ...) {
    va_list a;
    va_start(a, format);
    char b[8192];
    vsnprintf(b, sizeof b, format, a);
    va_end(a);
    ownErrors.push_back(b);
}

}  // namespace

TEST(Messages, PrefixesOfTheInstanceReport) {
    MessageCapture capture;
    CallbackFunctions cb;
    resetCallbackFunctions(&cb);
    terrInstanceClassID_c(&cb, 2, "inst", "fn", 7, "msg");
    terrInstanceClassID_c(&cb, 2, "inst", "fn", -2, "msg");
    terrInstanceClassID_c(&cb, 2, nullptr, "fn", 7, "msg");
    terrInstanceClassID_c(&cb, 2, nullptr, "fn", -2, "msg %d", 5);
    terrInstanceClassID_c(&cb, 1, "", "fn", 3, "level one");
    auto m = capture.messages();
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[0].text, "Vedur-Error(inst, fn, mediumPointerID=7): msg");
    EXPECT_EQ(m[1].text, "Vedur-Error(inst, fn): msg");
    EXPECT_EQ(m[2].text, "Vedur-Error(fn, mediumPointerID=7): msg");
    EXPECT_EQ(m[3].text, "Vedur-Error(fn): msg 5");
    // An empty instance name shows as such.
    EXPECT_EQ(m[4].text, "Vedur-Error(\"\", fn, mediumPointerID=3): level one");
    // Level 2 goes to the error sink, level 1 to the message sink.
    EXPECT_EQ(m[0].kind, MODELICA_STANDIN_ERROR);
    EXPECT_EQ(m[4].kind, MODELICA_STANDIN_MESSAGE);
}

TEST(Messages, GlobalReportersAndTheirPrefixes) {
    MessageCapture capture;
    terr_c("plain %s", "text");
    twarn_c("careful");
    terrClass_c("FluidSolver::x", "bad");
    terrName_c("R134A", "unknown");
    terrClassFatal_c("Cls", "fatal");
    TM_printf("progress %d%%", 50);
    auto m = capture.messages();
    ASSERT_EQ(m.size(), 6u);
    EXPECT_EQ(m[0].text, "Vedur-Error: plain text");
    EXPECT_EQ(m[1].text, "Vedur-Warning: careful");
    EXPECT_EQ(m[2].text, "Vedur-Error(FluidSolver::x): bad");
    EXPECT_EQ(m[3].text, "Vedur-Error(name=R134A): unknown");
    EXPECT_EQ(m[4].text, "Vedur-Error(Cls): fatal");
    EXPECT_EQ(m[4].kind, MODELICA_STANDIN_ERROR);
    EXPECT_EQ(m[5].text, "progress 50%");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m[i].kind, MODELICA_STANDIN_MESSAGE);
}

TEST(Messages, DebugLevelFilters) {
    MessageCapture capture;
    CallbackFunctions cb;
    resetCallbackFunctions(&cb);
    // Initial level 11: log lines hidden, everything else shown.
    EXPECT_EQ(Gb_get_debug_level(0xff), 11);
    tlog_c("hidden");
    twarn_c("w");
    TM_printf("t");
    terr_c("e");
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Vedur-Warning: w", "t", "Vedur-Error: e"}));
    capture.clear();
    Gb_set_debug_level(15);
    tlog_c("shown");
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Vedur-Log: shown"}));
    capture.clear();
    Gb_set_debug_level(0);
    tlog_c("a");
    twarn_c("b");
    terr_c("c");
    terrClass_c("x", "d");
    terrClassFatal_c("x", "d");
    terrName_c("x", "d");
    TM_printf("e");
    terrInstanceClassID_c(&cb, 2, "i", "f", 1, "g");
    EXPECT_TRUE(capture.messages().empty());
    Gb_set_debug_level(1);
    terr_c("no error bit");
    twarn_c("warning bit");
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Vedur-Warning: warning bit"}));
}

// A collector sees every error and failed step, also those the debug mask
// hides (its owner asks it whether a medium refused), and sends only what
// the mask showed when the text was made: on release, through an outer
// collector, and as log lines. Warnings and log lines stay filtered.
TEST(Messages, CollectorSeesErrorsTheMaskHidesWithoutSendingThem) {
    MessageCapture capture;
    CallbackFunctions cb;
    resetCallbackFunctions(&cb);
    struct Reporter {
        const char* name;
        void (*report)(const CallbackFunctions*);
    };
    const Reporter reporters[] = {
        {"terr_c", [](const CallbackFunctions*) { terr_c("e"); }},
        {"terrClass_c", [](const CallbackFunctions*) { terrClass_c("x", "e"); }},
        {"terrName_c", [](const CallbackFunctions*) { terrName_c("x", "e"); }},
        {"tdetail_c", [](const CallbackFunctions*) { tdetail_c("x", "e"); }},
        {"terrInstanceClassID_c",
         [](const CallbackFunctions* c) { terrInstanceClassID_c(c, 1, "i", "f", 1, "e"); }},
    };
    for (const Reporter& r : reporters) {
        SCOPED_TRACE(r.name);
        Gb_set_debug_level(0);
        {
            Vedur::MessageCollector collected;
            twarn_c("w");
            tlog_c("l");
            EXPECT_FALSE(collected.hasError());
            EXPECT_TRUE(collected.empty());
            r.report(&cb);
            EXPECT_TRUE(collected.hasError());
            EXPECT_EQ(collected.reason(), "e");
            {
                Vedur::MessageCollector inner;
                r.report(&cb);
                EXPECT_TRUE(inner.hasError());
                inner.release();  // to the outer one, still hidden
            }
            Gb_set_debug_level(15);  // the mask when made decides, not the mask at release
            collected.releaseAsLog();
            EXPECT_TRUE(capture.messages().empty());
            Gb_set_debug_level(0);
        }
        EXPECT_TRUE(capture.messages().empty());
        r.report(&cb);  // no collector: nothing made
        EXPECT_TRUE(capture.messages().empty());
    }
    Gb_set_debug_level(11);
    {
        // What the mask shows goes out as before.
        Vedur::MessageCollector collected;
        terr_c("shown");
    }
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Vedur-Error: shown"}));
}

// A medium name may sit at any address (a compiler merges string literals
// and places them at odd addresses): its mask is read from its text whatever
// the address, for a name without VERBOSELEVEL= (the process-wide mask) and
// for a quiet one, directly and through the exported functions.
TEST(Messages, VerboseLevelOfANameAtAnyAddress) {
    struct Case {
        const char* name;
        int level;
    } cases[] = {{"R134A", 11}, {"R134A(VERBOSELEVEL=0)", 0}, {"R134A(VERBOSELEVEL=2)", 2}};
    const double xi[1] = {0.5};
    for (const Case& c : cases) {
        for (size_t offset = 0; offset < 8; ++offset) {
            SCOPED_TRACE(std::string(c.name) + " at offset " + std::to_string(offset));
            // Bytes that are not text before the name, as in a merged literal.
            alignas(16) char buffer[64];
            std::memset(buffer, 1, sizeof buffer);
            std::memcpy(buffer + offset, c.name, std::strlen(c.name) + 1);
            {
                Vedur::CallScope scope("f", buffer + offset);
                EXPECT_EQ(Gb_get_debug_level(0xff), c.level);
            }
            MessageCapture capture;
            // nc = 2 for a pure fluid: refused while the registry looks the name up.
            EXPECT_EQ(Vedur_VLEFluidFunctions_density_pTxi(1e6, 300, xi, buffer + offset, 2), -1);
            // An impossible state: refused before the medium is looked up.
            EXPECT_EQ(Vedur_VLEFluidFunctions_density_pTxi(std::nan(""), 300, nullptr, buffer + offset, 1), -1);
            EXPECT_EQ(capture.texts().size(), (c.level & GB_DEBUG_ERROR) ? 2u : 0u);
        }
    }
}

TEST(Messages, EmptyTmPrintfIsNotSent) {
    MessageCapture capture;
    TM_printf("%s", "");
    EXPECT_TRUE(capture.messages().empty());
}

TEST(Messages, RecordWithOnlyAnErrorLevelFunction) {
    MessageCapture capture;
    levelTexts.clear();
    CallbackFunctions cb;
    resetCallbackFunctions(&cb);
    cb.errorLevelFunction = &recordLevel;
    terrInstanceClassID_c(&cb, 1, "i", "f", 1, "one");
    terrInstanceClassID_c(&cb, 2, "i", "f", 1, "two");
    ASSERT_EQ(levelTexts.size(), 2u);
    EXPECT_EQ(levelTexts[0].level, 1);
    EXPECT_EQ(levelTexts[1].level, 2);
    EXPECT_EQ(levelTexts[1].text, "Vedur-Error(i, f, mediumPointerID=1): two");
    EXPECT_TRUE(capture.messages().empty());
}

TEST(Messages, RecordFunctionsBeforeGlobalSinks) {
    MessageCapture capture;
    ownMessages.clear();
    ownErrors.clear();
    CallbackFunctions cb;
    resetCallbackFunctions(&cb);
    cb.messageFunction = &ownMessage;
    terrInstanceClassID_c(&cb, 1, "i", "f", -2, "m");
    terrInstanceClassID_c(&cb, 2, "i", "f", -2, "e");  // no own error function: global sink
    cb.errorFunction = &ownError;
    terrInstanceClassID_c(&cb, 2, "i", "f", -2, "e2");
    EXPECT_EQ(ownMessages, std::vector<std::string>{"Vedur-Error(i, f): m"});
    EXPECT_EQ(ownErrors, std::vector<std::string>{"Vedur-Error(i, f): e2"});
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"Vedur-Error(i, f): e"});
}

TEST(Messages, ErrorLevelWrapperTakesEverythingButPlainText) {
    MessageCapture capture;
    ASSERT_EQ(Vedur_redirectDymolaErrorFunction(&ModelicaStandIn_errorLevel), 0);
    CallbackFunctions cb;
    resetCallbackFunctions(&cb);
    terrInstanceClassID_c(&cb, 2, nullptr, "f", -2, "x");
    terrClassFatal_c("c", "fatal");
    twarn_c("w");
    TM_printf("plain");
    auto m = capture.messages();
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].kind, MODELICA_STANDIN_ERROR_LEVEL);
    EXPECT_EQ(m[0].level, 2);
    EXPECT_EQ(m[1].kind, MODELICA_STANDIN_ERROR_LEVEL);
    EXPECT_EQ(m[1].level, 2);
    EXPECT_EQ(m[2].kind, MODELICA_STANDIN_ERROR_LEVEL);
    EXPECT_EQ(m[2].level, 1);
    EXPECT_EQ(m[3].kind, MODELICA_STANDIN_MESSAGE);
    EXPECT_EQ(m[3].text, "plain");
    // Null removes the wrapper again.
    Vedur_redirectDymolaErrorFunction(nullptr);
    terr_c("back");
    EXPECT_EQ(capture.messages().back().kind, MODELICA_STANDIN_MESSAGE);
}

TEST(Messages, RedirectExportsReplaceTheGlobalSinks) {
    MessageCapture capture;
    ownMessages.clear();
    ownErrors.clear();
    EXPECT_EQ(Vedur_redirectModelicaFormatMessage(&ownMessage), 0);
    EXPECT_EQ(Vedur_redirectModelicaFormatError(&ownError), 0);
    terr_c("to message");
    terrClassFatal_c("c", "to error");
    EXPECT_EQ(ownMessages, std::vector<std::string>{"Vedur-Error: to message"});
    EXPECT_EQ(ownErrors, std::vector<std::string>{"Vedur-Error(c): to error"});
    EXPECT_EQ(Vedur_redirectModelicaFormatMessage_wrapper(), 0);
    EXPECT_EQ(Messenger_C_createMessage(), 0);
}

TEST(Messages, DefaultSinkPrintsEachMessageOnItsOwnLine) {
    // Texts with and without a final line break never run together on stdout.
    EXPECT_EQ(Vedur_redirectModelicaFormatMessage(nullptr), 0);
    testing::internal::CaptureStdout();
    terr_c("first");
    terr_c("second\n");
    terr_c("third %d", 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Vedur-Error: first\nVedur-Error: second\nVedur-Error: third 3\n");
}

TEST(Messages, TextIsHandedOverAsPercentS) {
    // A message containing conversion characters arrives unchanged.
    MessageCapture capture;
    terr_c("%s", "50% of %d %s %n");
    EXPECT_EQ(capture.texts().at(0), "Vedur-Error: 50% of %d %s %n");
}

TEST(Messages, LongTextsAreCutToTheBuffer) {
    MessageCapture capture;
    std::string longText(10000, 'x');
    terr_c("%s", longText.c_str());
    std::string longName(5000, 'n');
    terrInstanceClassID_c(nullptr, 2, longName.c_str(), "f", 1, "%s", longText.c_str());
    auto t = capture.texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].size(), size_t(GB_MESSAGE_BUFFER_SIZE - 1));
    EXPECT_EQ(t[0].rfind("Vedur-Error: xxx", 0), 0u);
    EXPECT_EQ(t[1].size(), size_t(GB_MESSAGE_BUFFER_SIZE - 1));
}

TEST(Messages, CopyAndDestroyCallbackFunctions) {
    CallbackFunctions src, dst;
    resetCallbackFunctions(&src);
    resetCallbackFunctions(&dst);
    EXPECT_EQ(copyCallbackFunctions(nullptr, &src), 0);
    src.messageFunction = &ownMessage;
    src.errorLevelFunction = &recordLevel;
    src.reserved = &src;
    src.instanceName = strdup("model.pipe");
    EXPECT_EQ(copyCallbackFunctions(&dst, &src), 1);
    EXPECT_EQ(dst.messageFunction, &ownMessage);
    EXPECT_EQ(dst.errorLevelFunction, &recordLevel);
    EXPECT_EQ(dst.reserved, &src);
    ASSERT_NE(dst.instanceName, nullptr);
    EXPECT_NE(dst.instanceName, src.instanceName);
    EXPECT_STREQ(dst.instanceName, "model.pipe");
    // Copying again replaces the old copy (no leak under the sanitizer).
    EXPECT_EQ(copyCallbackFunctions(&dst, &src), 1);
    // From null: destination cleared, result 2.
    EXPECT_EQ(copyCallbackFunctions(&dst, nullptr), 2);
    EXPECT_EQ(dst.messageFunction, nullptr);
    EXPECT_EQ(dst.errorLevelFunction, nullptr);
    EXPECT_EQ(dst.instanceName, nullptr);
    destroyCallbackFunctions(&src);
    EXPECT_EQ(src.instanceName, nullptr);
}

TEST(Messages, MessagesUnderALibraryLockAreDeliveredAfterTheUnlock) {
    MessageCapture capture;
    static Vedur::LibraryMutex mutex;
    static bool lockWasFree = false;
    static int calls = 0;
    calls = 0;
    struct Sink {
        static void f(const char*, int) {
            ++calls;
            lockWasFree = mutex.try_lock();
            if (lockWasFree) mutex.unlock();
        }
    };
    CallbackFunctions cb;
    resetCallbackFunctions(&cb);
    cb.errorLevelFunction = &Sink::f;
    {
        std::lock_guard<Vedur::LibraryMutex> guard(mutex);
        terrInstanceClassID_c(&cb, 2, "i", "f", 1, "first");
        terrInstanceClassID_c(&cb, 2, "i", "f", 1, "second");
        EXPECT_EQ(calls, 0);
    }
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(lockWasFree);
}

TEST(Messages, NestedLocksDeliverAfterTheOutermostUnlockInOrder) {
    MessageCapture capture;
    Vedur::LibraryMutex a, b;
    a.lock();
    terr_c("1");
    b.lock();
    terr_c("2");
    b.unlock();
    EXPECT_TRUE(capture.messages().empty());
    a.unlock();
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Vedur-Error: 1", "Vedur-Error: 2"}));
}

namespace {
std::jmp_buf escape;
int escapes = 0;
void nonReturningError(const char*, int) {
    ++escapes;
    std::longjmp(escape, 1);
}
}  // namespace

TEST(Messages, NonReturningSinkLeavesNoLockHeldAndKeepsTheRestQueued) {
    MessageCapture capture;
    static Vedur::LibraryMutex mutex;
    CallbackFunctions cb;
    resetCallbackFunctions(&cb);
    cb.errorLevelFunction = &nonReturningError;
    escapes = 0;
    if (setjmp(escape) == 0) {
        mutex.lock();
        terrInstanceClassID_c(&cb, 2, "i", "f", 1, "fatal");
        terr_c("after");
        mutex.unlock();
        FAIL() << "the sink returned";
    }
    EXPECT_EQ(escapes, 1);
    EXPECT_TRUE(mutex.try_lock());
    mutex.unlock();  // also delivers the text still queued
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"Vedur-Error: after"});
}

TEST(Messages, DeferralIsPerThread) {
    MessageCapture capture;
    Vedur::LibraryMutex mutex;
    mutex.lock();
    std::thread other([] { terr_c("other thread"); });
    other.join();
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"Vedur-Error: other thread"});
    mutex.unlock();
}

// ---------------------------------------------------------------- one message per call

// Whatever a call's steps report, the caller gets one message: errors first,
// then warnings, under the exported function and the call's object; the
// texts as their reporters wrote them are log lines.
TEST(OneMessagePerCall, TheTextsOfACallBecomeOneMessage) {
    MessageCapture capture;
    Gb_set_debug_level(15);
    CallbackFunctions route;
    resetCallbackFunctions(&route);
    route.instanceName = const_cast<char*>("plant.pipe");
    {
        Vedur::CallScope call("Vedur_Exported", static_cast<const char*>(nullptr), &route, 4);
        twarnInstance_c(nullptr, "Inner::warn", 9, "T = 1 is below the range.\n");
        terrInstanceClassID_c(nullptr, 1, "other", "Inner::step", 9, "No state here\n");
        tdetail_c("CBrent", "A root search found no solution.\n");
        EXPECT_TRUE(capture.messages().empty());  // kept until the call ends
    }
    const std::vector<std::string> texts = capture.texts();
    ASSERT_EQ(texts.size(), 4u);
    // The originals as log lines, then the call's message.
    EXPECT_EQ(texts[0], "Vedur-Log: Vedur-Warning: Inner::warn (mediumPointerID=9): T = 1 is below the range.\n");
    EXPECT_EQ(texts[3], "Vedur-Error(plant.pipe, Vedur_Exported, mediumPointerID=4): No state here. T = 1 is below "
                        "the range.\n");
    Gb_set_debug_level(11);
}

// A call that says only that a numerical step failed says that (the last
// one), with its inputs; a call of a name names no instance, whatever
// record reported.
TEST(OneMessagePerCall, DetailsAloneAndNameBasedCalls) {
    MessageCapture capture;
    {
        Vedur::CallScope call("Vedur_ByName", "R134A");
        tdetail_c("CBrent", "A root search found no solution (inner).\n");
        tdetail_c("CBrent", "A root search found no solution (outer).\n");
        Vedur::describeCallInputs("T = 250, xi = {0.5}");
    }
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"Vedur-Error(Vedur_ByName): A root search found no solution "
                                                        "(outer). Inputs: T = 250, xi = {0.5}.\n"});
    capture.clear();
    {
        Vedur::CallScope call("Vedur_ByName", "R134A");
        twarnInstance_c(nullptr, "Vedur_ByName", 3, "T = 1000 is above the range.\n");
        twarnInstance_c(nullptr, "Vedur_ByName", 3, "T = 1000 is above the range.\n");  // said once
    }
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"Vedur-Warning: Vedur_ByName: T = 1000 is above the range.\n"});
    capture.clear();
    // Outside a call each text goes out as it comes.
    tdetail_c("CBrent", "alone\n");
    twarn_c("plain\n");
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Vedur-Error(CBrent): alone\n", "Vedur-Warning: plain\n"}));
}

// The call's message goes through the object's sinks at the level of its
// most severe text; calls the library makes inside the call add to it.
TEST(OneMessagePerCall, TheObjectsSinksTakeTheMessage) {
    MessageCapture capture;
    levelTexts.clear();
    CallbackFunctions route;
    resetCallbackFunctions(&route);
    route.errorLevelFunction = recordLevel;
    {
        Vedur::CallScope call("Vedur_Outer", static_cast<const char*>(nullptr), &route, 2);
        {
            Vedur::CallScope inner("Vedur_Inner", static_cast<const char*>(nullptr));
            terrInstanceClassID_c(nullptr, 2, nullptr, "Solver::fail", 5, "fatal\n");
        }
        EXPECT_TRUE(levelTexts.empty());
        terrInstanceClassID_c(nullptr, 1, nullptr, "Solver::note", 5, "note\n");
    }
    ASSERT_EQ(levelTexts.size(), 1u);
    EXPECT_EQ(levelTexts[0].text, "Vedur-Error(Vedur_Outer, mediumPointerID=2): fatal. note.\n");
    EXPECT_EQ(levelTexts[0].level, 2);
    EXPECT_TRUE(capture.messages().empty());
}

}  // namespace test_messages
