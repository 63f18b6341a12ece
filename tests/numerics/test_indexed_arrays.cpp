// Arrays with arbitrary index ranges: every index of the range is usable
// (the sanitizer build checks the bounds), empty ranges are valid, and a range
// that cannot be allocated raises a failure instead of ending the process.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "numerics/IndexedArrays.h"

namespace test_indexed_arrays {

using namespace Vedur::nrutil;

namespace {

template <class T, class Alloc, class Free>
void fillVector(Alloc alloc, Free release, long nl, long nh) {
    T* v = alloc(nl, nh);
    for (long i = nl; i <= nh; ++i) v[i] = static_cast<T>(i - nl + 1);
    for (long i = nl; i <= nh; ++i) EXPECT_EQ(v[i], static_cast<T>(i - nl + 1));
    release(v, nl, nh);
}

}  // namespace

TEST(IndexedArrays, VectorsCoverTheirRange) {
    // The pairs cover an empty range, single elements, a negative low end and a low end above 1.
    for (auto [nl, nh] : {std::pair<long, long>{1, 0}, {1, 1}, {1, 10}, {-3, 4}, {7, 9}, {0, 0}}) {
        SCOPED_TRACE(std::to_string(nl) + ".." + std::to_string(nh));
        fillVector<double>(vector, free_vector, nl, nh);
        fillVector<double>(dvector, free_dvector, nl, nh);
        fillVector<int>(ivector, free_ivector, nl, nh);
        fillVector<unsigned char>(cvector, free_cvector, nl, nh);
        fillVector<unsigned long>(lvector, free_lvector, nl, nh);
    }
}

TEST(IndexedArrays, MatricesAreOneBlockOfRows) {
    struct Range {
        long nrl, nrh, ncl, nch;
    };
    // The first entry has no rows and the last has two rows without columns; both must still
    // allocate and release.
    for (const Range& r : {Range{1, 0, 1, 1}, Range{1, 3, 1, 1}, Range{1, 4, 1, 5}, Range{-2, 3, 5, 7}, Range{1, 2, 1, 0}}) {
        SCOPED_TRACE(std::to_string(r.nrl) + ".." + std::to_string(r.nrh) + " x " + std::to_string(r.ncl) + ".." +
                     std::to_string(r.nch));
        double** m = matrix(r.nrl, r.nrh, r.ncl, r.nch);
        int** im = imatrix(r.nrl, r.nrh, r.ncl, r.nch);
        double** dm = dmatrix(r.nrl, r.nrh, r.ncl, r.nch);
        for (long i = r.nrl; i <= r.nrh; ++i)
            for (long j = r.ncl; j <= r.nch; ++j) {
                // The columns stay within 1..7, so 100 * i + j differs for each element and a row
                // written over another is noticed when the values are read back.
                m[i][j] = dm[i][j] = 100.0 * i + j;
                im[i][j] = static_cast<int>(100 * i + j);
            }
        for (long i = r.nrl; i <= r.nrh; ++i) {
            for (long j = r.ncl; j <= r.nch; ++j) {
                EXPECT_EQ(m[i][j], 100.0 * i + j);
                EXPECT_EQ(im[i][j], 100 * i + j);
            }
            // Rows follow each other in one block.
            if (i < r.nrh) {
                // Both row pointers carry the same column offset, so their distance is the row
                // width: 3 elements for columns 5..7, and 0 for columns 1..0.
                EXPECT_EQ(m[i] + (r.nch - r.ncl + 1), m[i + 1]);
            }
        }
        free_matrix(m, r.nrl, r.nrh, r.ncl, r.nch);
        free_imatrix(im, r.nrl, r.nrh, r.ncl, r.nch);
        free_dmatrix(dm, r.nrl, r.nrh, r.ncl, r.nch);
    }
}

TEST(IndexedArrays, SubmatrixAndConvertedMatrixShareTheElements) {
    double** a = matrix(1, 4, 1, 5);
    for (long i = 1; i <= 4; ++i)
        for (long j = 1; j <= 5; ++j) a[i][j] = 10.0 * i + j;
    // Rows 2..3, columns from 3 of a, indexed from [0][0].
    double** s = submatrix(a, 2, 3, 3, 5, 0, 0);
    // s[i][j] is a[i + 2][j + 3], so s[0][0] is a[2][3] and s[1][2] is a[3][5].
    EXPECT_EQ(s[0][0], 23.0);
    EXPECT_EQ(s[1][2], 35.0);
    s[1][1] = -1.0;
    EXPECT_EQ(a[3][4], -1.0);
    // The view is released with its own bounds, rows 0..1 and columns 0..2, and before a, which
    // holds the elements.
    free_submatrix(s, 0, 1, 0, 2);
    free_matrix(a, 1, 4, 1, 5);

    double flat[6] = {1, 2, 3, 4, 5, 6};
    double** c = convert_matrix(flat, 1, 2, 1, 3);
    EXPECT_EQ(c[1][1], 1.0);
    // flat is taken row by row with three columns, so c[2][1] is flat[3].
    EXPECT_EQ(c[2][1], 4.0);
    EXPECT_EQ(c[2][3], 6.0);
    free_convert_matrix(c, 1, 2, 1, 3);
}

TEST(IndexedArrays, TensorCoversAllThreeRanges) {
    double*** t = f3tensor(1, 3, -1, 2, 0, 4);
    for (long i = 1; i <= 3; ++i)
        for (long j = -1; j <= 2; ++j)
            for (long k = 0; k <= 4; ++k) t[i][j][k] = 100.0 * i + 10.0 * j + k;
    for (long i = 1; i <= 3; ++i)
        for (long j = -1; j <= 2; ++j)
            for (long k = 0; k <= 4; ++k) EXPECT_EQ(t[i][j][k], 100.0 * i + 10.0 * j + k);
    free_f3tensor(t, 1, 3, -1, 2, 0, 4);
    free_f3tensor(f3tensor(1, 0, 1, 1, 1, 1), 1, 0, 1, 1, 1, 1);
}

// A range that cannot be allocated writes the failure to standard error and
// raises AllocationFailure with its text.
TEST(IndexedArrays, UnallocatableRangesRaiseTheFailureText) {
    struct Case {
        const char* text;
        void (*call)();
    };
    // A high end one below the low end is an empty range and valid, so the reversed cases go at
    // least two below: 5..3 has length -1. The others are too long: 0..LONG_MAX has one element
    // more than a long can count, and 4 rows of LONG_MAX / 2 overflow in the product. In matrix()
    // and f3tensor() the number in the text tells which range failed.
    const Case cases[] = {
        {"allocation failure in vector()", [] { vector(5, 3); }},
        {"allocation failure in vector()", [] { vector(0, LONG_MAX); }},
        {"allocation failure in ivector()", [] { ivector(1, -1); }},
        {"allocation failure in cvector()", [] { cvector(1, -1); }},
        {"allocation failure in lvector()", [] { lvector(1, -1); }},
        {"allocation failure in dvector()", [] { dvector(1, -1); }},
        {"allocation failure 1 in matrix()", [] { matrix(3, 1, 1, 2); }},
        {"allocation failure 2 in matrix()", [] { matrix(1, 2, 1, -5); }},
        {"allocation failure 2 in matrix()", [] { matrix(1, 4, 1, LONG_MAX / 2); }},
        {"allocation failure in submatrix()", [] { submatrix(nullptr, 5, 2, 1, 1, 1, 1); }},
        {"allocation failure in convert_matrix()", [] { convert_matrix(nullptr, 1, 2, 4, 1); }},
        {"allocation failure 1 in f3tensor()", [] { f3tensor(2, 0, 1, 1, 1, 1); }},
        {"allocation failure 2 in f3tensor()", [] { f3tensor(1, 2, 1, -3, 1, 1); }},
        {"allocation failure 3 in f3tensor()", [] { f3tensor(1, 2, 1, 2, 1, -3); }},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        // Stays empty when nothing is thrown, so a missing failure shows up in the comparison with
        // c.text.
        std::string what;
        try {
            c.call();
        } catch (const AllocationFailure& failure) {
            what = failure.what();
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(what, c.text);
        EXPECT_EQ(err, std::string("Numerical Recipes run-time error...\n") + c.text + "\n");
    }
}

}  // namespace test_indexed_arrays
