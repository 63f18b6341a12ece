// A small memory of the last model requests of one thread for the name-based
// functions: a request that matches one of them skips the model table (its
// lock, key and search), as long as the table has not been freed since.
#pragma once

#include <cstring>
#include <string>

#include "framework/ModelTable.h"

namespace Vedur {

template <class Model, int N = 4>
class RecentModels {
public:
    // The model remembered for the name and the two request numbers, or null;
    // *note (when given) gets the number remembered with it.
    Model* find(const char* name, int a, int b, int* note = nullptr) const {
        const unsigned generation = modelTableGeneration();
        for (const Entry& e : entries_)
            if (e.model && e.generation == generation && e.a == a && e.b == b &&
                std::strcmp(e.name.c_str(), name) == 0) {
                if (note) *note = e.note;
                return e.model;
            }
        return nullptr;
    }
    // Remembers a model, and a number the caller takes from the name, in
    // place of the oldest entry.
    void remember(const char* name, int a, int b, Model* model, int note = 0) {
        Entry& e = entries_[next_];
        next_ = (next_ + 1) % N;
        e.name = name;
        e.a = a;
        e.b = b;
        e.generation = modelTableGeneration();
        e.model = model;
        e.note = note;
    }

private:
    struct Entry {
        std::string name;
        int a = 0, b = 0;
        unsigned generation = 0;
        Model* model = nullptr;
        int note = 0;
    };
    Entry entries_[N];
    int next_ = 0;
};

}  // namespace Vedur
