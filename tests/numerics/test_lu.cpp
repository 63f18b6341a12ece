#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/Messages.h"
#include "numerics/LU.h"
#include "support/MessageCapture.h"

namespace test_lu {

using zelmo_test::MessageCapture;
using namespace Vedur;

namespace {

const char* const kBroydenSingular = "A two-unknown search met a singular matrix.\n";

// A 1-based matrix from NewMatrix filled from rows of values.
struct Matrix1 {
    int n;
    double** m;
    explicit Matrix1(const std::vector<std::vector<double>>& rows) : n(static_cast<int>(rows.size())) {
        m = NewMatrix(n, n);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) m[i][j] = rows[i - 1][j - 1];
    }
    ~Matrix1() { FreeMatrix(m, n, n); }
};

// A 0-based matrix as NR_ludcmp expects it.
struct Matrix0 {
    std::vector<std::vector<double>> storage;
    std::vector<double*> rows;
    explicit Matrix0(const std::vector<std::vector<double>>& values) : storage(values) {
        for (auto& r : storage) rows.push_back(r.data());
    }
    double** get() { return rows.data(); }
};

// The 3 x 3 system needs a row exchange (zero in the first pivot position).
// Solution (1, 2, 3) and determinant -3, both worked out by hand.
const std::vector<std::vector<double>> kA = {{0, 2, 1}, {1, 1, 1}, {2, 1, 3}};
const std::vector<double> kB = {7, 6, 13};
const std::vector<double> kX = {1, 2, 3};
const double kDet = -3.0;

}  // namespace

TEST(LU, OneBasedSolvesTheHandCase) {
    Matrix1 a(kA);
    int indx[4];
    double d = 0;
    ludcmp(a.m, 3, indx, &d);
    double det = d;
    for (int i = 1; i <= 3; ++i) det *= a.m[i][i];
    EXPECT_NEAR(det, kDet, 1e-14);
    double b[4] = {-99, kB[0], kB[1], kB[2]};
    lubksb(a.m, 3, indx, b);
    EXPECT_EQ(b[0], -99);  // index 0 is not touched
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i + 1], kX[i], 1e-14);
}

TEST(LU, ZeroBasedSolvesTheHandCase) {
    Matrix0 a(kA);
    int indx[3];
    double d = 0;
    NR_ludcmp(a.get(), 3, indx, &d, nullptr);
    double det = d;
    for (int i = 0; i < 3; ++i) det *= a.get()[i][i];
    EXPECT_NEAR(det, kDet, 1e-14);
    std::vector<double> b = kB;
    NR_lubksb(a.get(), 3, indx, b.data());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i], kX[i], 1e-14);
}

TEST(LU, BothFormsAgreeOnALargerSystemAndLeadingZerosOfTheRightSide) {
    // 5 x 5 diagonally weighted matrix; right-hand sides with leading zeros
    // exercise the forward substitution that starts at the first nonzero.
    const int n = 5;
    std::vector<std::vector<double>> values(n, std::vector<double>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) values[i][j] = (i == j ? 4.0 : 0.0) + 1.0 / (1 + i + 2 * j) - 0.1 * (i - j);
    Matrix1 a1(values);
    Matrix0 a0(values);
    int indx1[n + 1], indx0[n];
    double d1, d0;
    ludcmp(a1.m, n, indx1, &d1);
    NR_ludcmp(a0.get(), n, indx0, &d0, nullptr);
    EXPECT_EQ(d1, d0);
    for (const std::vector<double>& rhs : {std::vector<double>{0, 0, 1, 2, 3}, std::vector<double>{0, 0, 0, 0, 1},
                                          std::vector<double>{1, -1, 2, 0, 5}}) {
        std::vector<double> b1(n + 1, 0.0), b0 = rhs;
        for (int i = 0; i < n; ++i) b1[i + 1] = rhs[i];
        lubksb(a1.m, n, indx1, b1.data());
        NR_lubksb(a0.get(), n, indx0, b0.data());
        for (int i = 0; i < n; ++i) {
            double residual = -rhs[i];
            for (int j = 0; j < n; ++j) residual += values[i][j] * b0[j];
            EXPECT_NEAR(residual, 0.0, 1e-13);
            EXPECT_EQ(b1[i + 1], b0[i]);
        }
    }
}

TEST(LU, ZeroRowIsReportedOncePerRowAndGetsTheTinyPivot) {
    MessageCapture capture;
    Matrix1 one({{1, 1}, {0, 0}});
    int indx[4];
    double d;
    ludcmp(one.m, 2, indx, &d);
    EXPECT_EQ(capture.count(kBroydenSingular), 1);
    EXPECT_EQ(one.m[2][2], 1e-20);
    EXPECT_EQ(indx[1], 1);
    EXPECT_EQ(indx[2], 2);

    capture.clear();
    Matrix1 two({{0, 0, 0}, {1, 2, 3}, {0, 0, 0}});
    ludcmp(two.m, 3, indx, &d);
    EXPECT_EQ(capture.count(kBroydenSingular), 2);
}

TEST(LU, ZeroBasedSingularRowGoesThroughTheCallersRoute) {
    MessageCapture capture;
    CallbackFunctions callbacks;
    resetCallbackFunctions(&callbacks);
    char name[] = "tableA";
    callbacks.instanceName = name;
    Matrix0 a({{1, 2, 0}, {0, 0, 0}, {3, 1, 1}});
    int indx[3];
    double d;
    NR_ludcmp(a.get(), 3, indx, &d, &callbacks);
    const auto messages = capture.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Vedur-Error(tableA, NR_ludcmp): Singular matrix in routine NR_ludcmp\n");
    EXPECT_EQ(capture.count(kBroydenSingular), 0);

    // Without callbacks the global route is used, without instance name.
    capture.clear();
    Matrix0 b({{0, 0}, {1, 1}});
    NR_ludcmp(b.get(), 2, indx, &d, nullptr);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"Vedur-Error(NR_ludcmp): Singular matrix in routine NR_ludcmp\n"});
}

TEST(LU, SingularLastRowKeepsTheFinishedRowsInPlace) {
    // The last column has no usable candidate row (infinite scale times 0):
    // the diagonal row stays the pivot and receives 1e-20.
    Matrix0 a({{1, 2}, {0, 0}});
    int indx[2];
    double d;
    {
        MessageCapture capture;
        NR_ludcmp(a.get(), 2, indx, &d, nullptr);
    }
    EXPECT_EQ(indx[0], 0);
    EXPECT_EQ(indx[1], 1);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(a.get()[0][0], 1.0);
    EXPECT_EQ(a.get()[0][1], 2.0);
    EXPECT_EQ(a.get()[1][1], 1e-20);
}

TEST(LU, InlineTwoByTwoMatchesTheGeneralForm) {
    const std::vector<std::vector<std::vector<double>>> cases = {
        {{2, 1}, {1, -3}},   // no exchange
        {{1, 5}, {4, 1}},    // exchange: second row's scaled entry is larger
        {{1, 2}, {2, 4}},    // singular, tie in the scaled entries: later row wins
        {{0, 1}, {1, 0}},    // zero first pivot candidate
        {{1, 1}, {0, 0}},    // zero row
        {{0, 0}, {3, 1}},    // zero first row
        {{1e-300, 1}, {1, 1e300}},
    };
    for (const auto& values : cases) {
        MessageCapture capture;
        Matrix1 general(values), inlined(values);
        int indxGeneral[3], indxInline[3];
        double d;
        ludcmp(general.m, 2, indxGeneral, &d);
        const int messagesGeneral = capture.count(kBroydenSingular);
        capture.clear();
        ludcmp2x2(inlined.m, indxInline);
        EXPECT_EQ(capture.count(kBroydenSingular), messagesGeneral);
        for (int i = 1; i <= 2; ++i) {
            EXPECT_EQ(indxInline[i], indxGeneral[i]);
            for (int j = 1; j <= 2; ++j) EXPECT_EQ(inlined.m[i][j], general.m[i][j]) << i << "," << j;
        }
    }
}

TEST(LU, NewMatrixCoversItsWholeIndexRange) {
    const int rows = 3, cols = 4;
    double** m = NewMatrix(rows, cols);
    ASSERT_NE(m, nullptr);
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) m[i][j] = 10 * i + j;
    EXPECT_EQ(m[3][4], 34.0);
    FreeMatrix(m, rows, cols);
    FreeMatrix(nullptr, rows, cols);  // harmless
}

namespace {
int allocationsLeft;
void* failingAllocator(std::size_t size) {
    if (allocationsLeft-- <= 0) return nullptr;
    return std::malloc(size);
}
}  // namespace

TEST(LU, FailedAllocationsAreReportedAndReturnNull) {
    // 0: the row-pointer array fails; 2: the second row fails (the first row
    // and the pointer array are released again, which the leak check sees).
    const struct {
        int successes;
        const char* message;
    } cases[] = {{0, "Allocation failure 1 in matrix()\n"}, {2, "Allocation failure 2 in matrix()\n"}};
    for (const auto& c : cases) {
        MessageCapture capture;
        allocationsLeft = c.successes;
        EXPECT_EQ(detail::NewMatrixUsing(3, 3, failingAllocator), nullptr);
        EXPECT_EQ(capture.count(c.message), 1) << c.message;
        EXPECT_EQ(capture.texts().size(), 1u);
    }
}

}  // namespace test_lu
