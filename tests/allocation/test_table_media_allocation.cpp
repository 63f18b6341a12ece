// The evaluation of the table media allocates nothing: every allocation of
// the process is counted while warm objects of the spline, linear and
// bicubic media of WATER, CO2 and R134A compute 10^4 states at fixed
// pressure and 10^4 states whose pressure changes at every call (the
// object functions T, d and s, and the VLE and saturation blocks of the
// state).
//
// The count covers operator new and malloc. Without the address sanitizer
// this program replaces both (malloc, calloc, realloc, the aligned forms and
// free forward to the C library's own functions); with it, the sanitizer's
// allocator reports every allocation, operator new included, through its
// malloc hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "libzelmo.h"

// The counting and the replaced allocation functions stay in the global
// namespace, where the replacements of operator new and delete must be; the
// file's own namespace begins below them.
namespace {
std::atomic<long> allocations{0};
thread_local bool counting = false;
void counted() {
    if (counting) allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__)

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
namespace {
void onMalloc(const volatile void*, size_t) { counted(); }
void onFree(const volatile void*) {}
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
}  // namespace

#else

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n) {
    counted();
    return __libc_malloc(n);
}
void* calloc(size_t count, size_t n) {
    counted();
    return __libc_calloc(count, n);
}
void* realloc(void* p, size_t n) {
    counted();
    return __libc_realloc(p, n);
}
void* memalign(size_t alignment, size_t n) {
    counted();
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n) {
    counted();
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** p, size_t alignment, size_t n) {
    counted();
    *p = __libc_memalign(alignment, n);
    return *p ? 0 : ENOMEM;
}
void free(void* p) { __libc_free(p); }
}

namespace {
void* allocate(size_t n) {
    counted();
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* allocateAligned(size_t n, std::align_val_t alignment) {
    counted();
    if (void* p = __libc_memalign(static_cast<size_t>(alignment), n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t n) { return allocate(n); }
void* operator new[](size_t n) { return allocate(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    counted();
    return __libc_malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
    counted();
    return __libc_malloc(n ? n : 1);
}
void* operator new(size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void* operator new[](size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { __libc_free(p); }

#endif

namespace test_table_media_allocation {

namespace {

// Counts the allocations of this thread while it lives.
class Counting {
public:
    Counting() : before_(allocations.load()) { counting = true; }
    ~Counting() { counting = false; }
    long count() const { return allocations.load() - before_; }

private:
    long before_;
};

struct Table {
    const char* name;
    double pMin, pMax, hMin, hMax;
};

// Small tables (the path is the same for every size).
const Table kTables[] = {
    {"INTERPOLATION.CREATESPLINE(P=[1E5:5E7:17],H=[5E4:3.4E6:40],NSTEPSAT=40,MEDIUMNAME=VEDUR.WATER)", 1e5, 5e7, 5e4,
     3.4e6},
    {"INTERPOLATION.CREATESPLINE(P=[6E5:2E7:15],H=[-1E5:7E5:40],NSTEPSAT=40,MEDIUMNAME=VEDUR.CO2)", 6e5, 2e7, -1e5,
     7e5},
    {"INTERPOLATION.CREATESPLINE(P=[1E4:4E6:15],H=[5E4:6.5E5:30],NSTEPSAT=40,MEDIUMNAME=VEDUR.R134A)", 1e4, 4e6, 5e4,
     6.5e5},
    {"INTERPOLATION.CREATELINEAR(P=[1E5:5E7:17],H=[5E4:3.4E6:40],MEDIUMNAME=VEDUR.WATER)", 1e5, 5e7, 5e4, 3.4e6},
    {"INTERPOLATION.CREATELINEAR(P=[6E5:2E7:15],H=[-1E5:7E5:40],MEDIUMNAME=VEDUR.CO2)", 6e5, 2e7, -1e5, 7e5},
    {"INTERPOLATION.CREATELINEAR(P=[1E4:4E6:15],H=[5E4:6.5E5:30],MEDIUMNAME=VEDUR.R134A)", 1e4, 4e6, 5e4, 6.5e5},
    {"INTERPOLATION.CREATEBICUBICSPLINE(P=[1E5:5E7:17],H=[5E4:3.4E6:40],MEDIUMNAME=VEDUR.WATER)", 1e5, 5e7, 5e4,
     3.4e6},
    {"INTERPOLATION.CREATEBICUBICSPLINE(P=[6E5:2E7:15],H=[-1E5:7E5:40],MEDIUMNAME=VEDUR.CO2)", 6e5, 2e7, -1e5, 7e5},
    {"INTERPOLATION.CREATEBICUBICSPLINE(P=[1E4:4E6:15],H=[5E4:6.5E5:30],MEDIUMNAME=VEDUR.R134A)", 1e4, 4e6, 5e4,
     6.5e5},
};

struct State {
    double p, h;
};

// 10^4 states: at fixed pressure four runs of 2500 enthalpy steps; with
// changing pressure 40 pressures from half the lowest to twice the highest
// table pressure and 25 enthalpies beyond both ends, shuffled, ten times over
// (with no two neighbours at one pressure).
std::vector<State> states(const Table& t, bool changingPressure) {
    std::vector<State> out;
    const double hLow = t.hMin - 0.1 * (t.hMax - t.hMin), hHigh = t.hMax + 0.1 * (t.hMax - t.hMin);
    if (!changingPressure) {
        for (double f : {0.05, 0.3, 0.6, 0.9})
            for (int k = 0; k < 2500; ++k)
                out.push_back({t.pMin * std::pow(t.pMax / t.pMin, f), hLow + (hHigh - hLow) * k / 2499.0});
        return out;
    }
    std::vector<State> grid;
    for (int i = 0; i < 40; ++i)
        for (int k = 0; k < 25; ++k)
            grid.push_back({0.5 * t.pMin * std::pow(4 * t.pMax / t.pMin, i / 39.0), hLow + (hHigh - hLow) * k / 24.0});
    std::mt19937 rng(90);
    for (int round = 0; round < 10; ++round) {
        std::shuffle(grid.begin(), grid.end(), rng);
        for (size_t k = 1; k < grid.size(); ++k)
            if (grid[k].p == grid[k - 1].p) std::swap(grid[k], grid[(k + 20) % grid.size()]);
        out.insert(out.end(), grid.begin(), grid.end());
    }
    return out;
}

double run(void* o, const std::vector<State>& states) {
    double sum = 0;
    for (const State& x : states) {
        sum += Vedur_VLEFluidObjectFunctions_temperature_phxi(x.p, x.h, nullptr, o);
        sum += Vedur_VLEFluidObjectFunctions_density_phxi(x.p, x.h, nullptr, o);
        sum += Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(x.p, x.h, nullptr, o);
        double d_l, h_l, p_l, s_l, T_l, xi_l, d_v, h_v, p_v, s_v, T_v, xi_v;
        Vedur_VLEFluid_VLEProperties_phxi(x.p, x.h, nullptr, o, &d_l, &h_l, &p_l, &s_l, &T_l, &xi_l, &d_v, &h_v,
                                          &p_v, &s_v, &T_v, &xi_v);
        sum += d_l + d_v;
        double dB, hB, pB, sB, TB, dD, hD, pD, sD, TD;
        Vedur_VLEFluid_saturationProperties_pxi(x.p, nullptr, o, &dB, &hB, &pB, &sB, &TB, &dD, &hD, &pD, &sD, &TD);
        sum += dB + hD;
    }
    return sum;
}

class TableMediumAllocation : public ::testing::TestWithParam<Table> {};

TEST_P(TableMediumAllocation, WarmStatesAllocateNothing) {
    const Table& t = GetParam();
    void* o = Vedur_VLEFluid_createExternalObject(t.name, 0, nullptr, 1, "allocation");
    ASSERT_NE(o, nullptr) << t.name;
    // The medium holds tables.
    const double pMid = std::sqrt(t.pMin * t.pMax), hMid = 0.5 * (t.hMin + t.hMax);
    ASSERT_GT(Vedur_VLEFluidObjectFunctions_temperature_phxi(pMid, hMid, nullptr, o), 100) << t.name;
    for (bool changingPressure : {false, true}) {
        const std::vector<State> s = states(t, changingPressure);
        ASSERT_EQ(s.size(), 10000u);
        const double warm = run(o, s);
        double counted = 0;
        long count = 0;
        {
            Counting c;
            counted = run(o, s);
            count = c.count();
        }
        EXPECT_EQ(count, 0) << t.name << (changingPressure ? ", changing pressure" : ", fixed pressure");
        // The same states give the same numbers the second time.
        EXPECT_TRUE(counted == warm || (std::isnan(counted) && std::isnan(warm)));
    }
    Vedur_VLEFluid_destroyExternalObject(o);
}

INSTANTIATE_TEST_SUITE_P(NineMedia, TableMediumAllocation, ::testing::ValuesIn(kTables));

// The counting itself: an allocation on the path would be seen.
TEST(TableMediumAllocation, CountingSeesAnAllocation) {
    void* (*volatile viaMalloc)(size_t) = std::malloc;
    Counting c;
    void* a = ::operator new(64);
    void* b = viaMalloc(64);
    const long seen = c.count();
    ::operator delete(a);
    std::free(b);
    EXPECT_GE(seen, 2);
}

}  // namespace

}  // namespace test_table_media_allocation
