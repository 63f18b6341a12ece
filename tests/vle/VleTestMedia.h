// Toy media served through the registry, for tests of the exported VLE
// functions: "VEDUR.TOY" (analytic pure fluid) and "TOYMIX.A|TOYMIX.B"
// (binary with a glide).
#pragma once

#include <atomic>

#include "framework/SolverClassTable.h"
#include "framework/SolverMap.h"
#include "support/ToySolvers.h"

namespace zelmo_test {

// A toy solver as the registry makes it: with its own default record.
template <class Base>
class Registered : public Base {
public:
    explicit Registered(const Vedur::SolverConstruction& c) {
        this->counting = false;  // used by several threads
        this->defaultProperties = this->ConstructProperties(0, this->nc);
        this->defaultProperties->setMessageFunctions_Class(c.callbacks);
        this->prepareProperties(this->defaultProperties);
        ++alive;
    }
    ~Registered() override {
        this->DestroyProperties(this->defaultProperties);
        --alive;
    }
    bool deletedWithLastObject() const override { return removable; }
    static std::atomic<int> alive;
    static bool removable;
};
template <class Base>
std::atomic<int> Registered<Base>::alive{0};
template <class Base>
bool Registered<Base>::removable = false;

class ToyMediaFixture {
public:
    ToyMediaFixture() {
        previous_ = Vedur::replaceSolverClassTable({
            {"toy", &pureTest, &pureFactory, false, false},
            {"toymix", &mixTest, &mixFactory, false, false},
        });
    }
    ~ToyMediaFixture() {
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
        if (n != 2 || library[0] != "TOYMIX") return false;
        ncOut = 2;
        return true;
    }
    static Vedur::FluidSolver* mixFactory(const Vedur::SolverConstruction& c) {
        return new Registered<ToyBinarySolver>(c);
    }
    std::vector<Vedur::SolverClassEntry> previous_;
};

}  // namespace zelmo_test
