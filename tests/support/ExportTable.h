// The types of the table of every exported function that
// tests/exports/generate_export_calls.py writes from the public header
// (ExportCalls.inc): per function its name, family, return form, the kinds
// and names of its arguments and a caller that takes them from an argument
// block. A test includes the table inside an array of Export:
//
//   constexpr zelmo_test::Export kExports[] = {
//   #include "ExportCalls.inc"
//   };
#pragma once

#include <cstddef>
#include <initializer_list>

#include "libzelmo.h"

namespace zelmo_test {

enum class Kind {
    POSITIVE, FINITE, UNIT, PERCENT, NONNEGATIVE, IGNORED,
    NC, INDEX, CONDENSING, FLAGS, ROW, TRANSPORT_ROW, INTERVAL,
    XI, XI_DRY, HUMRATIO_DRY, XI_GAS, XI_VLE, IGNORED_VECTOR,
    OUT, OUT_VECTOR, START, OUT_INT,
    OBJECT, RECORD, INFO,
    NAME, ANY_TEXT, LOOKUP_TEXT, CALLBACK,
};
enum class Return { DOUBLE, INT, VOID, POINTER, TEXT, STRUCT };

constexpr int kMaxArguments = 24;
constexpr int kVectorLength = 160;

struct Arguments {
    double d[kMaxArguments];
    int i[kMaxArguments];
    const double* v[kMaxArguments];
    double* o[kMaxArguments];
    int* oi[kMaxArguments];
    void* p[kMaxArguments];
    const char* t[kMaxArguments];
    void* f[kMaxArguments];
    double result;
    void* pointerResult;
    GasInformation information;
};

// A list of at most kMaxArguments items held in place, so that the table of
// about a thousand exports is a constant the compiler lays out as data
// instead of code that builds a thousand vectors.
template <typename T>
struct ArgumentList {
    T items[kMaxArguments] = {};
    size_t count = 0;
    constexpr ArgumentList(std::initializer_list<T> list) {
        for (const T& x : list) items[count++] = x;
    }
    constexpr size_t size() const { return count; }
    constexpr const T* begin() const { return items; }
    constexpr const T* end() const { return items + count; }
    constexpr const T& operator[](size_t k) const { return items[k]; }
};

struct Export {
    const char* name;
    const char* family;
    Return returns;
    ArgumentList<Kind> kinds;
    void (*call)(Arguments&);
    ArgumentList<const char*> names;
};

}  // namespace zelmo_test

// The generated entries name the kinds, the return forms and the argument
// block without a namespace.
using zelmo_test::Arguments;
using zelmo_test::Kind;
using zelmo_test::Return;
