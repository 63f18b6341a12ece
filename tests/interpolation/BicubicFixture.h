// Bicubic spline table files written byte by byte by the tests (independent
// of the library's writer). The saturation enthalpies are constant, so every
// column lies at one enthalpy on all rows, and every table is built so that
// the cells reproduce it exactly:
// - T = A(p) + h C(p) with 1/cp = C(p): linear in h with the end slope 1/cp;
// - v = V0(p) + (h - h0) m(p), with beta = m / (v C) at every node, so that
//   the end slopes v beta / cp are those of the table;
// - s is a quadratic in the column whose end slopes are step / T (exact on
//   the rows; between rows 1/T is not linear in p);
// - 1/kappa, w, eta and lambda are planes in (p, h);
// - h over (p, s) is linear in s with the end slope T at the table's last
//   (p, h) column, and h over (p, T) is a plane, interpolated on triangles.
// All of A, C, V0 and m are linear in p, so a cell row reproduces them
// between the rows as well. The saturation enthalpies and entropies do not
// move with p, so the tables have no kink at the critical row.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace zelmo_test {

struct BicubicFixture {
    int P = 6, R = 7, L = 6, RS = 6, LS = 5, RT = 6, LT = 5;
    int criticalRow = 5;
    double molarMass = 0.018;
    double pMin = 1e5, pMax = 1e7, hMin = 1e5, hMax = 3.6e6;
    double hcSource = 1.8e6;
    double hBubble = 1.0e6, hDew = 2.5e6;
    // Linear functions of p in MPa.
    struct Line {
        double a, b;
        double operator()(double p) const { return a + b * p / 1e6; }
    };
    struct Side {
        Line A, C, V0, m, s0, kappaInv, w, eta, lambda, sigma, hOfS0;
        double kappaInvH, wH, etaH, lambdaH;  // slopes of the planes in h
        double sStep;
        Line TOrigin;
        double TStep;
        double hOfTa, hOfTb, hOfTc;  // h = a + b p/1e6 + c T
    };
    Side right{{-500, 8},     {5e-4, -1e-5}, {0.5, -0.03},  {2e-7, 1e-9}, {6000, 0},    {1e5, -5e3},
               {450, 2},      {1e-5, 1e-7},  {0.02, 0.001}, {0.03, -0.002}, {2.6e6, 2e4},
               1e-3,          1e-5,          2e-12,         1e-9,
               300,           {500, 1},      30,            -1.5e6, -1e5, 8e3};
    Side left{{250, 5},        {2.4e-4, 1e-6}, {1e-3, 1e-6},  {1e-10, 1e-12}, {1500, 0},  {2e9, -1e7},
              {1400, 20},      {2e-4, 1e-6},   {0.6, 0.002},  {0.05, -0.004}, {9e5, 1e4},
              100,             -3e-4,          -1e-10,        -1e-8,
              -200,            {450, 1},       -20,           -1.2e6, 1e5, 4e3};
    double sSplit = 3750, TSplit = 647;

    double rowPressure(int i) const { return std::exp((i * std::log(pMax) + (P - i) * std::log(pMin)) / P); }
    double pCrit() const { return rowPressure(criticalRow); }
    const Side& side(bool r) const { return r ? right : left; }
    int columns(bool r) const { return r ? R : L; }
    double origin(bool r) const { return r ? hDew : hBubble; }
    double end(bool r) const { return r ? hMax : hMin; }
    double step(bool r) const { return (end(r) - origin(r)) / (columns(r) - 1); }
    double enthalpy(bool r, double c) const { return origin(r) + c * step(r); }

    // The exact values at (p, h) of one side.
    double T(bool r, double p, double h) const { return side(r).A(p) + h * side(r).C(p); }
    double v(bool r, double p, double h) const { return side(r).V0(p) + (h - origin(r)) * side(r).m(p); }
    double cpInv(bool r, double p) const { return side(r).C(p); }
    double beta(bool r, double p, double h) const { return side(r).m(p) / (v(r, p, h) * cpInv(r, p)); }
    double kappaInv(bool r, double p, double h) const { return side(r).kappaInv(p) + side(r).kappaInvH * h; }
    double w(bool r, double p, double h) const { return side(r).w(p) + side(r).wH * h; }
    double eta(bool r, double p, double h) const { return side(r).eta(p) + side(r).etaH * h; }
    double lambda(bool r, double p, double h) const { return side(r).lambda(p) + side(r).lambdaH * h; }
    // Entropy on row i at column c: s0 + alpha c + gamma c^2 with the end
    // slopes step / T.
    double s(bool r, int i, double c) const {
        const double p = rowPressure(i), n1 = columns(r) - 1;
        const double alpha = step(r) / T(r, p, origin(r));
        const double gamma = (step(r) / T(r, p, end(r)) - alpha) / (2 * n1);
        return side(r).s0(p) + alpha * c + gamma * c * c;
    }
    int entropyColumns(bool r) const { return r ? RS : LS; }
    double entropyEnd(bool r, double p) const { return side(r).s0(p) + side(r).sStep * (entropyColumns(r) - 1); }
    // h over (p, s): linear in s with the slope T at the last (p, h) column.
    double hOfS(bool r, double p, double sValue) const {
        return side(r).hOfS0(p) + (sValue - side(r).s0(p)) * T(r, p, end(r));
    }
    int temperatureColumns(bool r) const { return r ? RT : LT; }
    double hOfT(bool r, double p, double TValue) const {
        return side(r).hOfTa + side(r).hOfTb * p / 1e6 + side(r).hOfTc * TValue;
    }

    std::vector<unsigned char> bytes() const {
        std::vector<unsigned char> out;
        const auto raw = [&](const void* x, size_t n) {
            const auto* b = static_cast<const unsigned char*>(x);
            out.insert(out.end(), b, b + n);
        };
        const auto i32 = [&](std::int32_t x) { raw(&x, 4); };
        const auto f64 = [&](double x) { raw(&x, 8); };
        const int N = P + 1;
        const auto rows = [&](auto f) {
            for (int i = 0; i < N; ++i) f64(f(i));
        };
        const auto matrix = [&](int columnCount, auto f) {
            i32(N);
            for (int i = 0; i < N; ++i) {
                i32(columnCount);
                for (int j = 0; j < columnCount; ++j) f64(f(i, j));
            }
        };
        f64(molarMass);
        f64(pCrit());
        i32(criticalRow);
        i32(P);
        i32(40);
        i32(R);
        i32(L);
        i32(N);
        f64(pMin);
        f64(hMin);
        f64(pMax);
        f64(hMax);
        f64(hcSource);
        rows([&](int) { return step(false); });
        rows([&](int) { return step(true); });
        rows([&](int) { return hBubble; });
        rows([&](int) { return hDew; });
        rows([&](int i) { return rowPressure(i); });
        for (int j = 0; j < R; ++j) f64(j);
        for (int j = 0; j < L; ++j) f64(j);
        // T, v, s, 1/cp, beta, 1/kappa, w, eta, lambda; left, then right.
        for (int k = 0; k < 9; ++k) {
            for (bool r : {false, true}) {
                matrix(columns(r), [&](int i, int j) {
                    const double p = rowPressure(i), h = enthalpy(r, j);
                    switch (k) {
                        case 0: return T(r, p, h);
                        case 1: return v(r, p, h);
                        case 2: return s(r, i, j);
                        case 3: return cpInv(r, p);
                        case 4: return beta(r, p, h);
                        case 5: return kappaInv(r, p, h);
                        case 6: return w(r, p, h);
                        case 7: return eta(r, p, h);
                        default: return lambda(r, p, h);
                    }
                });
            }
        }
        rows([&](int i) { return left.sigma(rowPressure(i)); });
        rows([&](int i) { return right.sigma(rowPressure(i)); });
        f64(sSplit);
        f64(500);
        f64(9000);
        i32(40);
        i32(RS);
        i32(LS);
        for (bool r : {true, false})
            matrix(entropyColumns(r), [&](int i, int j) {
                const double p = rowPressure(i);
                return hOfS(r, p, side(r).s0(p) + j * side(r).sStep);
            });
        rows([&](int i) { return right.s0(rowPressure(i)); });
        rows([&](int i) { return left.s0(rowPressure(i)); });
        rows([&](int) { return right.sStep; });
        rows([&](int) { return left.sStep; });
        f64(TSplit);
        f64(280);
        f64(1000);
        i32(80);
        i32(RT);
        i32(LT);
        for (bool r : {true, false})
            matrix(temperatureColumns(r), [&](int i, int j) {
                const double p = rowPressure(i);
                return hOfT(r, p, side(r).TOrigin(p) + j * side(r).TStep);
            });
        rows([&](int i) { return right.TOrigin(rowPressure(i)); });
        rows([&](int i) { return left.TOrigin(rowPressure(i)); });
        rows([&](int) { return right.TStep; });
        rows([&](int) { return left.TStep; });
        return out;
    }

    void write(const std::string& path) const { writeBytes(path, bytes()); }
    static void writeBytes(const std::string& path, const std::vector<unsigned char>& b) {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
};

}  // namespace zelmo_test
