// Vectors, matrices and three-dimensional arrays with arbitrary inclusive
// index ranges (v[nl..nh], m[nrl..nrh][ncl..nch]), as used by the fitting
// routines and the spline-surface fit, which index from 1.
//
// Each allocator returns a pointer offset so that the given range is valid;
// one spare element lies in front of every block. An empty range (nh = nl - 1)
// is valid. Release with the matching free_ function and the same bounds.
//
// A failed allocation, or a range that cannot be allocated (nh < nl - 1, or
// a size beyond the address space), calls nrerror: it writes the failure text
// to standard error and throws AllocationFailure, which the fitting routines
// turn into a failed fit. Nothing here ends the process.
#pragma once

#include <new>

namespace Vedur {
namespace nrutil {

class AllocationFailure : public std::bad_alloc {
public:
    explicit AllocationFailure(const char* text) noexcept;
    const char* what() const noexcept override { return text_; }

private:
    char text_[96];
};

[[noreturn]] void nrerror(const char* text);

double* vector(long nl, long nh);
int* ivector(long nl, long nh);
unsigned char* cvector(long nl, long nh);
unsigned long* lvector(long nl, long nh);
double* dvector(long nl, long nh);
double** matrix(long nrl, long nrh, long ncl, long nch);
double** dmatrix(long nrl, long nrh, long ncl, long nch);
int** imatrix(long nrl, long nrh, long ncl, long nch);
// Rows oldrl..oldrh and columns from oldcl of a, re-indexed from [newrl][newcl];
// only row pointers are allocated.
double** submatrix(double** a, long oldrl, long oldrh, long oldcl, long oldch, long newrl, long newcl);
// Row pointers over the contiguous array a[0..] of (nrh-nrl+1)(nch-ncl+1) entries.
double** convert_matrix(double* a, long nrl, long nrh, long ncl, long nch);
double*** f3tensor(long nrl, long nrh, long ncl, long nch, long ndl, long ndh);

void free_vector(double* v, long nl, long nh);
void free_ivector(int* v, long nl, long nh);
void free_cvector(unsigned char* v, long nl, long nh);
void free_lvector(unsigned long* v, long nl, long nh);
void free_dvector(double* v, long nl, long nh);
void free_matrix(double** m, long nrl, long nrh, long ncl, long nch);
void free_dmatrix(double** m, long nrl, long nrh, long ncl, long nch);
void free_imatrix(int** m, long nrl, long nrh, long ncl, long nch);
// These two release only the row pointers.
void free_submatrix(double** b, long nrl, long nrh, long ncl, long nch);
void free_convert_matrix(double** b, long nrl, long nrh, long ncl, long nch);
void free_f3tensor(double*** t, long nrl, long nrh, long ncl, long nch, long ndl, long ndh);

}  // namespace nrutil
}  // namespace Vedur
