// Linear table files written byte by byte by the tests (independent of the
// library's writer). Every stored quantity is linear in (p, h) on each side,
// and the saturation enthalpies of the rows are linear in p, so triangle
// interpolation reproduces them exactly and every evaluation has an exact
// reference.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace zelmo_test {

// a + b p/1e6 + c x/1e6
struct Plane {
    double a = 0, b = 0, c = 0;
    // The argument x is an enthalpy for the nine quantity planes and an entropy or a temperature
    // for the inverse ones. With p = 1e6 and x = 1e6, left[0] gives 300 + 5 + 100 = 405.
    double operator()(double p, double x) const { return a + b * p / 1e6 + c * x / 1e6; }
};

struct LinearFixture {
    // P counts pressure intervals, so there are P + 1 = 7 rows. The others count columns with both
    // end nodes included, hence the divisions by CL - 1 and CR - 1 below.
    int P = 6, CL = 6, CR = 7, CLs = 5, CRs = 6, CLt = 5, CRt = 6;
    int criticalRow = 4;
    std::int32_t kind = 1;
    double molarMass = 0.018;
    double pMin = 1e5, pMax = 1e7, hMin = 1e5, hMax = 3.6e6;
    double hcSource = 2.1e6;
    // Tables in file order T, v, s, 1/cp, 1/beta, 1/kappa, w, eta, lambda.
    std::array<Plane, 9> left{{{300, 5, 100},
                               {1e-3, -1e-6, 2e-4},
                               {800, -3, 2000},
                               {2e-4, 1e-6, 1e-5},
                               {2000, 30, 100},
                               {2e9, -1e7, 1e8},
                               {1400, 20, -300},
                               {2e-4, 1e-6, -1e-4},
                               {0.6, 0.002, -0.1}}};
    std::array<Plane, 9> right{{{400, 8, 50},
                                {0.1, -0.005, 0.01},
                                {6000, -100, 400},
                                {5e-4, -1e-5, 2e-5},
                                {300, -10, 20},
                                {1e5, -5e3, 1e3},
                                {450, 2, 10},
                                {1e-5, 1e-7, 2e-6},
                                {0.02, 0.001, 0.003}}};
    // h over (p, s) and (p, T), linear in both.
    Plane hOfSLeft{-5e5, 0.3, 400e6 / 1e6 * 1e6}, hOfSRight{-1e6, -0.2, 5e8};
    Plane hOfTLeft{-1.2e6, 0.1, 4e9}, hOfTRight{-1.5e6, -0.1, 8e9};
    // sSplit lies between the two boundary entropies on every row: sLeft rises to 1600 at pMax and
    // sRight falls to 5900 there.
    double sSplit = 3750, TSplit = 647;

    // Rows are evenly spaced in ln p: i = 0 gives pMin, i = P gives pMax, and i = 3 gives their
    // geometric mean, 1e6. Both ends carry the rounding of log and exp.
    double rowPressure(int i) const {
        return std::exp((i * std::log(pMax) + (P - i) * std::log(pMin)) / P);
    }
    // The bubble and dew lines approach each other but do not meet in the table: at pMax they are
    // still 5e5 and 2.4e6, so each row has two separate sides.
    double hBubble(double p) const { return 4e5 + 0.01 * p; }
    double hDew(double p) const { return 2.6e6 - 0.02 * p; }
    double sLeft(double p) const { return 1500 + 1e-5 * p; }
    double sRight(double p) const { return 6000 - 1e-5 * p; }
    double TLeft(double p) const { return 450 + 1e-6 * p; }
    double TRight(double p) const { return 500 + 1e-6 * p; }
    // Left steps are negative because column 0 lies on the boundary and later columns move away
    // from it, towards lower s or T.
    static constexpr double sStepLeft = -200, sStepRight = 300, TStepLeft = -20, TStepRight = 30;

    // Negative, since columns run from the bubble line down to hMin. In row 0 the step is (1e5 -
    // 401000) / 5 = -60200, so column 5 lands on hMin. The step changes with the row, as the
    // boundary does.
    double leftStep(int i) const { return (hMin - hBubble(rowPressure(i))) / (CL - 1); }
    double rightStep(int i) const { return (hMax - hDew(rowPressure(i))) / (CR - 1); }
    double sigma(double p) const { return 0.05 - 0.004 * p / 1e6; }

    std::vector<unsigned char> bytes() const {
        std::vector<unsigned char> out;
        const auto raw = [&](const void* v, size_t n) {
            const auto* b = static_cast<const unsigned char*>(v);
            out.insert(out.end(), b, b + n);
        };
        const auto i32 = [&](std::int32_t v) { raw(&v, 4); };
        // The parameter type fixes the width written, so f64(500) appends eight bytes although the
        // literal is an int. Bytes go out in host order without padding.
        const auto f64 = [&](double v) { raw(&v, 8); };
        const int R = P + 1;
        const auto rows = [&](auto f) {
            for (int i = 0; i < R; ++i) f64(f(i));
        };
        // Writes the row count once and the column count again before each row, whereas rows()
        // writes bare values with no count at all.
        const auto matrix = [&](int columns, auto f) {
            i32(R);
            for (int i = 0; i < R; ++i) {
                i32(columns);
                for (int j = 0; j < columns; ++j) f64(f(i, j));
            }
        };
        i32(kind);
        f64(molarMass);
        i32(P);
        i32(40);
        f64(pMin);
        f64(hMin);
        f64(pMax);
        f64(hMax);
        f64(rowPressure(criticalRow));
        i32(criticalRow);
        // Right-hand counts come before left-hand ones here and in the (p, s) and (p, T) parts,
        // but the nine quantity matrices below go left first. Swapping a pair shifts or mislabels
        // what follows.
        i32(CR);
        i32(CL);
        i32(R);
        f64(hcSource);
        rows([&](int i) { return leftStep(i); });
        rows([&](int i) { return rightStep(i); });
        rows([&](int i) { return hBubble(rowPressure(i)); });
        rows([&](int i) { return hDew(rowPressure(i)); });
        for (int k = 0; k < 9; ++k) {
            matrix(CL, [&](int i, int j) {
                const double p = rowPressure(i);
                return left[k](p, hBubble(p) + j * leftStep(i));
            });
            matrix(CR, [&](int i, int j) {
                const double p = rowPressure(i);
                return right[k](p, hDew(p) + j * rightStep(i));
            });
        }
        rows([&](int i) { return sigma(rowPressure(i)); });
        rows([&](int i) { return sigma(rowPressure(i)) * 0.5; });
        f64(sSplit);
        f64(500);
        f64(9000);
        i32(40);
        i32(CRs);
        i32(CLs);
        matrix(CRs, [&](int i, int j) {
            const double p = rowPressure(i);
            return hOfSRight(p, sRight(p) + j * sStepRight);
        });
        matrix(CLs, [&](int i, int j) {
            const double p = rowPressure(i);
            return hOfSLeft(p, sLeft(p) + j * sStepLeft);
        });
        // The boundary and step rows repeat the origin and spacing used for the matrix nodes
        // above, so both must change together.
        rows([&](int i) { return sRight(rowPressure(i)); });
        rows([&](int i) { return sLeft(rowPressure(i)); });
        rows([&](int) { return sStepRight; });
        rows([&](int) { return sStepLeft; });
        f64(TSplit);
        f64(280);
        f64(1000);
        i32(80);
        i32(CRt);
        i32(CLt);
        matrix(CRt, [&](int i, int j) {
            const double p = rowPressure(i);
            return hOfTRight(p, TRight(p) + j * TStepRight);
        });
        matrix(CLt, [&](int i, int j) {
            const double p = rowPressure(i);
            return hOfTLeft(p, TLeft(p) + j * TStepLeft);
        });
        rows([&](int i) { return TRight(rowPressure(i)); });
        rows([&](int i) { return TLeft(rowPressure(i)); });
        rows([&](int) { return TStepRight; });
        rows([&](int) { return TStepLeft; });
        return out;
    }

    void write(const std::string& path) const { writeBytes(path, bytes()); }
    // Static, so that a test can write an edited byte vector without a fixture. An existing file
    // is replaced.
    static void writeBytes(const std::string& path, const std::vector<unsigned char>& b) {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
};

// A file that cannot be opened yields an empty vector, not an exception.
inline std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

}  // namespace zelmo_test
