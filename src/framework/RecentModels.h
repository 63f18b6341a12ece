// A small memory of the last model requests of one thread for the name-based
// functions: a request that matches one of them skips the model table (its
// lock, key and search), as long as the table has not been freed since.
#pragma once

#include <string>

#include "framework/ModelTable.h"

namespace Vedur {

template <class Model, int N = 4>
class RecentModels {
public:
    // The model remembered for the name and the two request numbers, or null.
    Model* find(const char* name, int a, int b) const {
        const unsigned generation = modelTableGeneration();
        for (const Entry& e : entries_)
            if (e.model && e.generation == generation && e.a == a && e.b == b && e.name == name) return e.model;
        return nullptr;
    }
    // Remembers a model in place of the oldest entry.
    void remember(const char* name, int a, int b, Model* model) {
        Entry& e = entries_[next_];
        next_ = (next_ + 1) % N;
        e.name = name;
        e.a = a;
        e.b = b;
        e.generation = modelTableGeneration();
        e.model = model;
    }

private:
    struct Entry {
        std::string name;
        int a = 0, b = 0;
        unsigned generation = 0;
        Model* model = nullptr;
    };
    Entry entries_[N];
    int next_ = 0;
};

}  // namespace Vedur
