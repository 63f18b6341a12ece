/*
 * Builds arrays with arbitrary inclusive index ranges by taking one malloc block per level and
 * shifting the returned pointer, so that plain indexing lands inside the block. Range lengths are
 * computed in 128 bits and checked before a size reaches malloc; failures go through nrerror,
 * which throws. The matrix and tensor builders keep the address of the next level's block in the
 * spare slot in front of their pointers, and the release functions undo the shift to find it.
 * Release therefore depends on the same lower bounds as allocation.
 */
#include "numerics/IndexedArrays.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Vedur {
namespace nrutil {

// The text is copied into the object and cut to 95 characters, so what() stays valid without
// allocating memory.
AllocationFailure::AllocationFailure(const char* text) noexcept {
    std::snprintf(text_, sizeof text_, "%s", text ? text : "");
}

// Never returns, and the allocators rely on that: they go on to use the size or pointer after a
// failed check without a branch of their own.
void nrerror(const char* text) {
    std::fprintf(stderr, "Numerical Recipes run-time error...\n");
    std::fprintf(stderr, "%s\n", text ? text : "");
    throw AllocationFailure(text);
}

namespace {

constexpr long kEnd = 1;  // spare element in front of every block

// Allocates count elements of T, or reports the failure text.
template <class T>
T* allocate(__int128 count, const char* failure) {
    // The count includes the spare element, so the empty range [1..0] asks for 1 and passes, while
    // [1..-1] asks for 0 and is refused.
    if (count < 1 || count > static_cast<__int128>(PTRDIFF_MAX / sizeof(T))) nrerror(failure);
    void* p = std::malloc(static_cast<size_t>(count) * sizeof(T));
    if (!p) nrerror(failure);
    return static_cast<T*>(p);
}

// Length of the inclusive range [lo..hi]; negative when it is not a range.
__int128 length(long lo, long hi) { return static_cast<__int128>(hi) - lo + 1; }

// a * b for two lengths; -1 when either is negative or the product exceeds
// any possible allocation.
__int128 cellCount(__int128 a, __int128 b) {
    if (a < 0 || b < 0) return -1;
    // Dividing first keeps the 128-bit product from overflowing; testing a first avoids a division
    // by zero.
    if (a != 0 && b > PTRDIFF_MAX / a) return -1;
    return a * b;
}

template <class T>
T* vectorOf(long nl, long nh, const char* failure) {
    T* v = allocate<T>(length(nl, nh) + kEnd, failure);
    // For [5..7] the block has 4 elements and the pointer moves by 1 - 5 = -4, so v[5] is block
    // element 1 and v[7] is element 3.
    return v + kEnd - nl;
}

template <class T>
void freeVectorOf(T* v, long nl) {
    if (v) std::free(v + nl - kEnd);
}

// Row pointers [nrl..nrh] over one block of elements; the spare row pointer
// keeps the block address, so that a matrix without rows is released too.
template <class T>
T** matrixOf(long nrl, long nrh, long ncl, long nch, const char* rowFailure, const char* blockFailure) {
    const __int128 nrow = length(nrl, nrh);
    const __int128 ncol = length(ncl, nch);
    T** m = allocate<T*>(nrow + kEnd, rowFailure);
    const __int128 cells = cellCount(nrow, ncol);
    T* block = nullptr;
    try {
        block = allocate<T>(cells < 0 ? -1 : cells + kEnd, blockFailure);
    } catch (...) {
        // The caller has no pointer to the rows yet, so they must be released here.
        std::free(m);
        throw;
    }
    // Stored before the shift, while m[0] is still the spare slot.
    m[0] = block;
    m += kEnd - nrl;
    // With rows 1..2 and columns 1..3, row 2 points at block + 1 + 3 - 1, so m[2][1] is block[4]
    // and m[2][3] is block[6], the last of 7 elements. Once a row exists, the checked cell count
    // guarantees that ncol fits a long.
    for (long i = 0; i < nrow; ++i) m[nrl + i] = block + kEnd + i * static_cast<long>(ncol) - ncl;
    return m;
}

template <class T>
void freeMatrixOf(T** m, long nrl) {
    if (!m) return;
    T** base = m + nrl - kEnd;
    // The block address lives in base, so it has to be read before base is released.
    std::free(base[0]);
    std::free(base);
}

// Unset row pointers [nrl..nrh].
double** rowPointers(long nrl, long nrh, const char* failure) {
    return vectorOf<double*>(nrl, nrh, failure);
}

}  // namespace

double* vector(long nl, long nh) { return vectorOf<double>(nl, nh, "allocation failure in vector()"); }
int* ivector(long nl, long nh) { return vectorOf<int>(nl, nh, "allocation failure in ivector()"); }
unsigned char* cvector(long nl, long nh) {
    return vectorOf<unsigned char>(nl, nh, "allocation failure in cvector()");
}
unsigned long* lvector(long nl, long nh) {
    return vectorOf<unsigned long>(nl, nh, "allocation failure in lvector()");
}
double* dvector(long nl, long nh) { return vectorOf<double>(nl, nh, "allocation failure in dvector()"); }

double** matrix(long nrl, long nrh, long ncl, long nch) {
    return matrixOf<double>(nrl, nrh, ncl, nch, "allocation failure 1 in matrix()", "allocation failure 2 in matrix()");
}
double** dmatrix(long nrl, long nrh, long ncl, long nch) { return matrix(nrl, nrh, ncl, nch); }
int** imatrix(long nrl, long nrh, long ncl, long nch) {
    return matrixOf<int>(nrl, nrh, ncl, nch, "allocation failure 1 in matrix()", "allocation failure 2 in matrix()");
}

double** submatrix(double** a, long oldrl, long oldrh, long oldcl, long oldch, long newrl, long newcl) {
    (void)oldch;
    double** m = rowPointers(newrl, newrl + (oldrh - oldrl), "allocation failure in submatrix()");
    // The new rows alias the elements of a, which must outlive them. With oldcl = 3 and newcl = 1
    // each row moves by 2, so m[j][1] is a[i][3].
    for (long i = oldrl, j = newrl; i <= oldrh; ++i, ++j) m[j] = a[i] + (oldcl - newcl);
    return m;
}

double** convert_matrix(double* a, long nrl, long nrh, long ncl, long nch) {
    const __int128 ncol = length(ncl, nch);
    if (cellCount(length(nrl, nrh), ncol) < 0) nrerror("allocation failure in convert_matrix()");
    double** m = rowPointers(nrl, nrh, "allocation failure in convert_matrix()");
    for (long i = nrl; i <= nrh; ++i) m[i] = a + (i - nrl) * static_cast<long>(ncol) - ncl;
    return m;
}

double*** f3tensor(long nrl, long nrh, long ncl, long nch, long ndl, long ndh) {
    const __int128 nrow = length(nrl, nrh);
    const __int128 ncol = length(ncl, nch);
    const __int128 ndep = length(ndl, ndh);
    const __int128 pointers = cellCount(nrow, ncol);
    const __int128 cells = pointers < 0 ? -1 : cellCount(pointers, ndep);
    // Rows of row pointers, the column pointers of all rows, the elements;
    // each spare slot keeps the address of the next level's block.
    double*** t = allocate<double**>(nrow + kEnd, "allocation failure 1 in f3tensor()");
    // Both start as null so that the handler can free them whichever allocation failed.
    double** columns = nullptr;
    double* elements = nullptr;
    try {
        columns = allocate<double*>(pointers < 0 ? -1 : pointers + kEnd, "allocation failure 2 in f3tensor()");
        elements = allocate<double>(cells < 0 ? -1 : cells + kEnd, "allocation failure 3 in f3tensor()");
    } catch (...) {
        std::free(columns);
        std::free(t);
        throw;
    }
    t[0] = columns;
    columns[0] = elements;
    t += kEnd - nrl;
    const long nc = static_cast<long>(ncol), nd = static_cast<long>(ndep);
    for (long i = 0; i < nrow; ++i) {
        t[nrl + i] = columns + kEnd + i * nc - ncl;
        // For a 2 x 3 x 4 tensor the last column pointer has i = 1 and j = 2, giving offset 1 + (3
        // + 2) * 4 = 21; its four elements are 21..24 of a block of 25.
        for (long j = 0; j < nc; ++j) t[nrl + i][ncl + j] = elements + kEnd + (i * nc + j) * nd - ndl;
    }
    return t;
}

// Only the lower bound is needed to undo the shift, here and in the functions below.
void free_vector(double* v, long nl, long) { freeVectorOf(v, nl); }
void free_ivector(int* v, long nl, long) { freeVectorOf(v, nl); }
void free_cvector(unsigned char* v, long nl, long) { freeVectorOf(v, nl); }
void free_lvector(unsigned long* v, long nl, long) { freeVectorOf(v, nl); }
void free_dvector(double* v, long nl, long) { freeVectorOf(v, nl); }
void free_matrix(double** m, long nrl, long, long, long) { freeMatrixOf(m, nrl); }
void free_dmatrix(double** m, long nrl, long, long, long) { freeMatrixOf(m, nrl); }
void free_imatrix(int** m, long nrl, long, long, long) { freeMatrixOf(m, nrl); }
void free_submatrix(double** b, long nrl, long, long, long) { freeVectorOf(b, nrl); }
void free_convert_matrix(double** b, long nrl, long, long, long) { freeVectorOf(b, nrl); }

void free_f3tensor(double*** t, long nrl, long, long, long, long, long) {
    if (!t) return;
    double*** base = t + nrl - kEnd;
    // Release runs from the innermost level outwards, because each address is stored in the level
    // above it.
    double** columns = base[0];
    std::free(columns[0]);
    std::free(columns);
    std::free(base);
}

}  // namespace nrutil
}  // namespace Vedur
