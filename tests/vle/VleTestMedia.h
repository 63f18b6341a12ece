// Toy media served through the registry, for tests of the exported VLE
// functions: "VEDUR.TOY" (analytic pure fluid) and "TOYMIX.A|TOYMIX.B"
// (binary with a glide), plus the media a test program adds to
// extraToyMedia().
#pragma once

#include <atomic>
#include <map>
#include <string>

#include "framework/SolverClassTable.h"
#include "framework/SolverMap.h"
#include "support/ToySolvers.h"

namespace zelmo_test {

// A toy solver as the registry makes it: with its own default record.
template <class Base>
class Registered : public Base {
public:
    explicit Registered(const Vedur::SolverConstruction& c) {
        // The base is fully constructed here, so nc is set and the virtual calls below reach the
        // overrides of Base, which a call from the constructor of Base itself would not.
        this->counting = false;  // used by several threads
        this->defaultProperties = this->ConstructProperties(0, this->nc);
        this->defaultProperties->setMessageFunctions_Class(c.callbacks);
        // Comes last because it writes into the record made above, whose message callbacks are set
        // by then.
        this->prepareProperties(this->defaultProperties);
        ++alive;
    }
    // The record is returned while the Base part still exists, since DestroyProperties belongs to
    // it.
    ~Registered() override {
        this->DestroyProperties(this->defaultProperties);
        --alive;
    }
    bool deletedWithLastObject() const override { return removable; }
    // One count and one removable flag exist per Base, so tests of different toy solvers do not
    // disturb each other; atomic because solvers may be made and deleted on several threads.
    static std::atomic<int> alive;
    static bool removable;
};
template <class Base>
std::atomic<int> Registered<Base>::alive{0};
template <class Base>
bool Registered<Base>::removable = false;

// Further media of one test program, by "LIBRARY.MEDIUM" of the first
// component: component count and factory.
struct ExtraToyMedium {
    int nc;
    Vedur::FluidSolver* (*make)(const Vedur::SolverConstruction&);
};
// The local static is built on first use, and as the function is inline all source files of a test
// program share one map.
inline std::map<std::string, ExtraToyMedium>& extraToyMedia() {
    static std::map<std::string, ExtraToyMedium> media;
    return media;
}
// Its address fits ExtraToyMedium::make; the caller takes over the new solver.
template <class Solver>
Vedur::FluidSolver* makeRegistered(const Vedur::SolverConstruction& c) {
    return new Registered<Solver>(c);
}

class ToyMediaFixture {
public:
    ToyMediaFixture() {
        // The call hands back the table it replaces, which the destructor needs.
        previous_ = Vedur::replaceSolverClassTable({
            {"toy", &pureTest, &pureFactory, false, false},
            {"toymix", &mixTest, &mixFactory, false, false},
            {"extra", &extraTest, &extraFactory, false, false},
        });
    }
    ~ToyMediaFixture() {
        // Runs before the old table returns, so that no toy solver stays in the map under it.
        Vedur::freeSolverMap();
        Vedur::replaceSolverClassTable(previous_);
    }

private:
    static bool pureTest(std::vector<std::string>& library, std::vector<std::string>& medium,
                         std::vector<std::string>&, int& n, int& ncOut, std::vector<double>&, int&,
                         const CallbackFunctions*) {
        if (n != 1 || library[0] != "VEDUR" || medium[0] != "TOY") return false;
        ncOut = 1;
        return true;
    }
    static Vedur::FluidSolver* pureFactory(const Vedur::SolverConstruction& c) {
        return new Registered<ToyPureSolver>(c);
    }
    static bool mixTest(std::vector<std::string>& library, std::vector<std::string>&, std::vector<std::string>&,
                        int& n, int& ncOut, std::vector<double>&, int&, const CallbackFunctions*) {
        // Medium names are not looked at: two components with TOYMIX first are enough.
        if (n != 2 || library[0] != "TOYMIX") return false;
        ncOut = 2;
        return true;
    }
    static Vedur::FluidSolver* mixFactory(const Vedur::SolverConstruction& c) {
        return new Registered<ToyBinarySolver>(c);
    }
    // Only the first component forms the key, so "FAKEMIX.A|FAKEMIX.B" is found under "FAKEMIX.A".
    // The pointer stays valid while the entry is in the map.
    static const ExtraToyMedium* extraMedium(const std::vector<std::string>& library,
                                             const std::vector<std::string>& medium) {
        if (library.empty() || medium.empty()) return nullptr;
        auto it = extraToyMedia().find(library[0] + "." + medium[0]);
        return it == extraToyMedia().end() ? nullptr : &it->second;
    }
    static bool extraTest(std::vector<std::string>& library, std::vector<std::string>& medium,
                          std::vector<std::string>&, int& n, int& ncOut, std::vector<double>&, int&,
                          const CallbackFunctions*) {
        const ExtraToyMedium* m = extraMedium(library, medium);
        // With nc = 2 registered, "FAKEMIX.A" alone (n = 1) is refused.
        if (!m || n != m->nc) return false;
        ncOut = m->nc;
        return true;
    }
    static Vedur::FluidSolver* extraFactory(const Vedur::SolverConstruction& c) {
        // The lookup gives null for an unregistered name, so this relies on extraTest having
        // accepted the same names.
        return extraMedium(c.library, c.medium)->make(c);
    }
    std::vector<Vedur::SolverClassEntry> previous_;
};

}  // namespace zelmo_test
