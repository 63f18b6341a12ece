// The solver classes that the registry asks, in their fixed order, whether
// they serve a medium name. Each solver class provides a test and a factory;
// classes not built into this library keep test functions that answer "no".
// The library's table is defined in interface/, above the solver folders.
#pragma once

#include <string>
#include <vector>

#include "framework/Messages.h"

namespace Vedur {

class FluidSolver;

// Registry test of a solver class. The three arrays, the component count n
// and the completed composition xi may be changed by the test (e.g. to
// expand a predefined mixture); ncOut receives the number of components the
// solver will model; fixedComposition is set to 1 by a test that fixed the
// composition itself.
using SolverTest = bool (*)(std::vector<std::string>& library, std::vector<std::string>& medium,
                            std::vector<std::string>& options, int& n, int& ncOut, std::vector<double>& xi,
                            int& fixedComposition, const CallbackFunctions* callbacks);

// Everything a solver constructor may need from the request.
struct SolverConstruction {
    const std::string& fullMediumName;  // the caller's text
    const std::vector<std::string>& library;
    const std::vector<std::string>& medium;
    const std::vector<std::string>& options;
    const std::vector<double>& xi;  // completed composition
    int ncCaller;
    int ncOut;
    int fixedComposition;
    const CallbackFunctions* callbacks;
};

using SolverFactory = FluidSolver* (*)(const SolverConstruction& request);

struct SolverClassEntry {
    const char* name;
    SolverTest test;
    SolverFactory construct;
    bool interpolationFamily;    // asked only for one component of library "INTERPOLATION"
    bool recomputeComposition;   // gets the composition rebuilt over ncOut entries
};

// The option words a solver class reads besides the general ones: in the
// options of the first component and in those of every later one (entries
// as in OptionVocabulary: "WORD", "WORD=", "WORD=#", "WORD=#low..high",
// "WORD=%low..high", "WORD=A|B").
struct SolverClassOptions {
    std::vector<std::string> first;
    std::vector<std::string> later;
    // The class's own grammar refuses words it does not know (the medium
    // then is refused): unknown words are reported there, not here.
    bool grammarRefusesUnknown = false;
};
// Null for a class whose options are not checked here.
const SolverClassOptions* solverClassOptions(const std::string& className);

// The classes in trial order. The returned table stays valid until it is
// replaced.
const std::vector<SolverClassEntry>& solverClassTable();
// Replaces the table (tests use fake classes); returns the previous one.
std::vector<SolverClassEntry> replaceSolverClassTable(std::vector<SolverClassEntry> table);
// The library's own table.
std::vector<SolverClassEntry> builtInSolverClassTable();

}  // namespace Vedur
