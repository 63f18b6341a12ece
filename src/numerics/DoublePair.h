// Two doubles side by side (a vector extension of GCC and Clang): two
// independent operations at once, divisions above all, each lane the same
// IEEE operation as the scalar one, so the numbers equal those of scalar
// code (in the order the scalar code has them).
#pragma once

namespace Vedur {

typedef double DoublePair __attribute__((vector_size(16)));

}  // namespace Vedur
