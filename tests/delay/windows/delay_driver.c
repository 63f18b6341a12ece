/* Runs the delay scenarios against timedelay.dll: loads it with LoadLibrary,
   takes its five functions with GetProcAddress and captures the texts it
   reports through the hook of the Modelica utility stand-in. Exit status 0
   when every scenario passes. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "delay_scenarios.h"

/* Messages flow from the hook into one static buffer, and the scenarios collect them through the
   takeTexts entry of the DelayApi table that main fills. The hook must be set before the first
   scenario, and the buffers are shared without locking, so messages must arrive on one thread at a
   time. */
typedef void (*TextHook)(int kind, const char* text, int level);
typedef void (*SetHook)(TextHook hook);

static char captured[16384];
static char taken[16384];

/* Appends without a separator: kind 0 with "a", then kind 1 with "b", leaves "M:aE:b". Text that
   no longer fits is cut off, still terminated. */
static void recordText(int kind, const char* text, int level) {
    size_t used = strlen(captured);
    (void)level;
    snprintf(captured + used, sizeof captured - used, "%s%s", kind == 0 ? "M:" : "E:", text);
}

/* Empties the capture, so each text is handed out once. The returned pointer is overwritten by the
   next call. */
static const char* takeTexts(void) {
    strcpy(taken, captured);
    captured[0] = '\0';
    return taken;
}

/* Never returns NULL: a missing export ends the process with status 2, distinct from 1 for a
   failed scenario. */
static FARPROC need(HMODULE module, const char* name) {
    FARPROC f = GetProcAddress(module, name);
    if (!f) {
        printf("GetProcAddress(%s) failed\n", name);
        exit(2);
    }
    return f;
}

int main(void) {
    DelayApi api;
    HMODULE delay = LoadLibraryA("timedelay.dll");
    HMODULE modelica;
    SetHook setHook;
    int i, failed = 0;
    char failure[1024];
    if (!delay) {
        printf("LoadLibrary(timedelay.dll) failed, error %lu\n", (unsigned long)GetLastError());
        return 2;
    }
    /* Takes no reference of its own, so the handle and setHook stay usable only while the DLL
       remains loaded. */
    modelica = GetModuleHandleA("ModelicaUtilities.dll");
    if (!modelica) {
        printf("ModelicaUtilities.dll is not loaded with timedelay.dll\n");
        return 2;
    }
    /* Casts between function pointer types go through FARPROC as Windows
       code does. */
    setHook = (SetHook)(void (*)(void))need(modelica, "ModelicaStandIn_setHook");
    api.init = (void* (*)(void))(void (*)(void))need(delay, "initVornDelay");
    api.destroy = (void (*)(void*))(void (*)(void))need(delay, "deleteVornDelay");
    api.set = (void (*)(void*, double, double))(void (*)(void))need(delay, "setVornDelayValue");
    api.atTimes = (void (*)(void*, double, double, const double*, int, double*, int))(void (*)(void))
        need(delay, "getVornDelayValuesAtTimes");
    api.atTime = (double (*)(void*, double, double, double))(void (*)(void))
        need(delay, "getVornDelayValuesAtTime");
    api.takeTexts = &takeTexts;
    setHook(&recordText);
    for (i = 0; i < delayScenarioCount; ++i) {
        if (runDelayScenario(&api, &delayScenarios[i], failure, sizeof failure)) {
            printf("ok     %s\n", delayScenarios[i].name);
        } else {
            printf("FAILED %s: %s\n", delayScenarios[i].name, failure);
            failed = 1;
        }
    }
    /* Must precede FreeLibrary, which may unload the module that setHook points into. */
    setHook(NULL);
    FreeLibrary(delay);
    printf("%d scenarios, %s\n", delayScenarioCount, failed ? "failures" : "all passed");
    return failed;
}
