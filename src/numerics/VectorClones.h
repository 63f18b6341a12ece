// Loops that evaluate many values side by side run about twice as fast with
// 256-bit vector registers. Functions marked ZELMO_VECTOR_CLONES are compiled
// twice on x86-64 ELF targets, for AVX2 and for the baseline, and the loader
// picks the one the processor runs. AVX2 without FMA: every lane performs the
// baseline's multiplications and additions in the same order, so both clones
// give the same numbers bit for bit (files with such functions are compiled
// with -ffp-contract=off, so that no clone target can fuse them).
// A build with ThreadSanitizer takes the baseline only: the loader runs the
// clones' resolvers before the sanitizer's runtime is ready, and their
// instrumented code would crash the program at start.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__) && \
    !defined(__SANITIZE_THREAD__)
#define ZELMO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZELMO_VECTOR_CLONES
#endif
