// Exported global functions: version, data paths, medium-name counting and
// message redirection.
#include "framework/Export.h"
#include "framework/Globals.h"
#include "framework/Messages.h"

VEDUR_EXPORT const char* Vedur_version() { return _version_str; }

VEDUR_EXPORT void Vedur_setDataPaths(const char** paths, int n) {
    Vedur::guardedCall("Vedur_setDataPaths", [&] { Gb_setDataPaths(paths, n); });
}

// Sets *path and returns 0 only when a path exists; for a null argument or no path it returns -1
// and leaves *path untouched. The pointer is handed on without a copy here.
VEDUR_EXPORT int Vedur_getDataPath(const char** path) {
    return Vedur::guardedCall("Vedur_getDataPath", -1, [&] {
        if (!path) return -1;
        const char* p = Gb_getDataPath();
        if (!p) return -1;
        *path = p;
        return 0;
    });
}

// Counts the separators plus one, without looking at the names between them: "A|B;C" gives 3, and
// so does "A||B". A null or empty string gives 0.
VEDUR_EXPORT int Vedur_numMediumsInArray(const char* mediumName) {
    if (!mediumName || !*mediumName) return 0;
    int n = 1;
    for (const char* c = mediumName; *c; ++c)
        if (*c == '|' || *c == ';') ++n;
    return n;
}

VEDUR_EXPORT int Vedur_redirectModelicaFormatMessage(ModelicaFormatFunction messageFunction) {
    Vedur::guardedCall("Vedur_redirectModelicaFormatMessage", [] { Gb_initialize(); });
    Gb_setModelicaFormatMessage(messageFunction);
    return 0;
}

// Stores the callback without running Gb_initialize first, unlike the message and error-level
// redirects.
VEDUR_EXPORT int Vedur_redirectModelicaFormatError(ModelicaFormatFunction errorFunction) {
    Gb_setModelicaFormatError(errorFunction);
    return 0;
}

VEDUR_EXPORT int Vedur_redirectDymolaErrorFunction(ErrorLevelFunction errorLevelFunction) {
    Vedur::guardedCall("Vedur_redirectDymolaErrorFunction", [] { Gb_initialize(); });
    Gb_setDymosimErrorLevWrapper(errorLevelFunction);
    return 0;
}

// Takes no callback and stores none: it only runs the initialisation.
VEDUR_EXPORT int Vedur_redirectModelicaFormatMessage_wrapper() {
    Vedur::guardedCall("Vedur_redirectModelicaFormatMessage_wrapper", [] { Gb_initialize(); });
    return 0;
}

VEDUR_EXPORT int Messenger_C_createMessage() { return 0; }
