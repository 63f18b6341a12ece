// The solver registry: turns a medium name into the one shared FluidSolver
// that serves every user of that medium.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/LibraryLock.h"
#include "framework/Messages.h"

namespace Vedur {

class FluidSolver;
class RefrigerantProperties;

// Guards the registry (and the gas and liquid model table).
extern LibraryMutex lock_solvermap;
// Serialises the creation and destruction of VLE objects. Calls by name of
// one medium are serialised by the medium's own lock (SolverRef::callLock),
// so that calls of different media do not wait for each other. Lock order:
// lock_vle, then a medium's lock, then lock_solvermap; never the other way
// round.
extern LibraryMutex lock_vle;

// Largest component count of a request.
constexpr int kMaxRequestComponents = 128;

// A solver handed out by the registry. While a SolverRef exists the solver
// stays alive, even if it is removed from the registry meanwhile.
class SolverRef {
public:
    SolverRef() = default;
    FluidSolver* get() const { return solver_.get(); }
    FluidSolver* operator->() const { return solver_.get(); }
    explicit operator bool() const { return solver_ != nullptr; }

    // Sets the four switches of the solver's default record from the
    // request's flags and the options of the name's first component. The
    // default record is shared by all name-based calls: call this while
    // holding the medium's lock (callLock).
    void applyFlags() const;
    // The same, taking the medium's lock for it (unless this thread holds it).
    void applyFlagsLocked() const;
    // The lock of the medium's calls by name: they compute on the solver's
    // default record one at a time. Every medium (every registry key) has
    // its own.
    LibraryMutex& callLock() const { return *callLock_; }
    const std::shared_ptr<FluidSolver>& sharedSolver() const { return solver_; }
    const std::shared_ptr<LibraryMutex>& sharedCallLock() const { return callLock_; }
    // The options of the name's first component, as the medium was built
    // with them (the option words the registry took).
    const std::string& options0() const { return options0_; }

    static SolverRef make(std::shared_ptr<FluidSolver> solver, int flags, std::string options0,
                          std::shared_ptr<LibraryMutex> callLock) {
        SolverRef ref;
        ref.solver_ = std::move(solver);
        ref.flags_ = flags;
        ref.options0_ = std::move(options0);
        ref.callLock_ = std::move(callLock);
        return ref;
    }

private:
    std::shared_ptr<FluidSolver> solver_;
    std::shared_ptr<LibraryMutex> callLock_;
    int flags_ = 0;
    std::string options0_;
};

// Applies request flags (bits: 1 transport, 2 interpolate transport, 4 surface
// tension, 8 deactivate two-phase) and the option words of a first
// component's options to a record.
void applyRegistryFlags(RefrigerantProperties* record, int flags, const std::string& options0);
// Sets the record switches of the general option words found in options,
// for an object's record or (object false) for the registry's shared one.
void applyRecordOptionWords(RefrigerantProperties* record, const std::string& options, bool object);

class SolverMap {
public:
    static SolverMap& instance();

    // The solver of a medium name, constructed on first use; an empty
    // reference (after messages) when no solver can be made. ncOut receives
    // the solver's component count (-1 after a failed class trial).
    static SolverRef getFluidSolver(const char* mediumName, int flags, const double* xi, int nc, int& ncOut,
                                    const CallbackFunctions* callbacks);
    // 1 and the solver's component count when a solver can be obtained for
    // the name (it stays registered), else 0 and *nc = 0.
    static int isValidVLEFluid(const char* mediumName, int* nc);
    // Removes the first entry (in key order) whose solver is this one.
    static void deleteFluidSolver(FluidSolver* solver);

    // Inspection for tests and diagnostics.
    static std::vector<std::string> keys();
    static bool hasSolver(const std::string& key);

private:
    SolverMap() = default;
    // The registry's own request (getFluidSolver without the requests the
    // thread remembers).
    static SolverRef lookUp(const char* name, int flags, const double* xi, int nc, int& ncOut,
                            const CallbackFunctions* callbacks);
};

// Deletes every registered solver; the keys stay registered without solver.
void freeSolverMap();
void freeAllMemory_irreversible();

}  // namespace Vedur
