// The example programs of examples/: each runs to its end, and a few of the
// numbers it prints agree with independent values: published tables and
// formulas, hand calculations from the printed numbers, and for media built
// from another model that model evaluated directly in the test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "libzelmo.h"
#include "support/Command.h"
#include "support/DocText.h"
#include "mixture/HelmholtzMixture.h"

namespace test_examples {

namespace {

// Output (stdout and stderr) and exit status of an example program. Each
// program runs once per process: the checks of its numbers and the check of
// the guide that quotes it read the same output.
using ExampleRun = CommandRun;

// The compile command of README.md's "Examples" section for a program of
// examples/ ("example", "brine", ...): the line shown for brine.c with the
// name replaced, or the line shown for delay_sine.c.
std::string readmeCompileLine(const std::string& program) {
    const std::string readme = zelmo_test::readFile(std::string(ZELMO_SOURCE_DIR) + "/README.md");
    const size_t section = readme.find("\n## Examples\n");
    if (section == std::string::npos) return std::string();
    const std::string text = readme.substr(section, readme.find("\n## ", section + 1) - section);
    const std::string start = program == "delay_sine" ? "cc examples/delay_sine.c" : "cc examples/brine.c";
    const size_t at = text.find(start);
    if (at == std::string::npos) return std::string();
    std::string line = text.substr(at, text.find_first_of("`\n", at) - at);
    if (program != "delay_sine")
        for (size_t p = line.find("brine"); p != std::string::npos; p = line.find("brine", p + program.size()))
            line.replace(p, 5, program);
    return line;
}

// Builds the program with README.md's line in a folder laid out like the top
// of the source tree after ./build.sh example: include/ (the public headers
// only), examples/ and build/release (this build tree).
std::string buildAsTheReadmeSays(const std::string& program, std::string& log) {
    const std::string top = std::string(ZELMO_BINARY_DIR) + "/tests/examples-readme";
    static const bool laidOut = [&] {
        const std::string source = ZELMO_SOURCE_DIR;
        return runCommand("rm -rf '" + top + "' && mkdir -p '" + top + "/build' && ln -s '" + source +
                          "/include' '" + top + "/include' && ln -s '" + source + "/examples' '" + top +
                          "/examples' && ln -s '" + std::string(ZELMO_BINARY_DIR) + "' '" + top +
                          "/build/release'")
                   .status == 0;
    }();
    const std::string line = readmeCompileLine(program);
    if (!laidOut || line.empty()) {
        log = "README.md shows no compile line for " + program;
        return std::string();
    }
    const CommandRun built = runCommand("cd '" + top + "' && " + line + " 2>&1");
    log = line + "\n" + built.output;
    return built.status == 0 ? top + "/" + program : std::string();
}

ExampleRun runExample(const std::string& name, const std::string& arguments = "") {
    static std::map<std::string, ExampleRun> runs;
    const std::string key = name + " " + arguments;
    const auto known = runs.find(key);
    if (known != runs.end()) return known->second;
    // zelmo_example is examples/example.c, zelmo_example_<name> examples/<name>.c.
    const std::string program = name == "zelmo_example" ? "example" : name.substr(std::string("zelmo_example_").size());
    std::string log;
    const std::string binary = buildAsTheReadmeSays(program, log);
    if (binary.empty()) {
        ExampleRun failed;
        failed.output = log;
        return runs[key] = failed;
    }
    // The test build's library carries the address sanitizer, which must be
    // told that a program built without it loads it.
    return runs[key] = runCommand("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 " + binary + " " + arguments +
                                  " 2>&1");
}

// The numbers of one line: every blank-separated token that reads whole as a
// number (a trailing comma, colon or unit sign removed).
std::vector<double> numbers(const std::string& line) {
    std::vector<double> out;
    std::istringstream in(line);
    std::string token;
    while (in >> token) {
        while (!token.empty() && (token.back() == ',' || token.back() == ':' || token.back() == '%'))
            token.pop_back();
        if (token.empty()) continue;
        char* end = nullptr;
        const double v = std::strtod(token.c_str(), &end);
        if (end == token.c_str() + token.size()) out.push_back(v);
    }
    return out;
}

// The numbers of every line that starts with "row".
std::vector<std::vector<double>> rows(const std::string& output) {
    std::vector<std::vector<double>> out;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 4, "row ") == 0) out.push_back(numbers(line));
    return out;
}

// The numbers of the first line that starts with prefix (empty without one).
std::vector<double> line(const std::string& output, const std::string& prefix) {
    std::istringstream in(output);
    std::string text;
    while (std::getline(in, text))
        if (text.compare(0, prefix.size(), prefix) == 0) return numbers(text.substr(prefix.size()));
    return {};
}

// Saturation pressure of water over liquid, IAPWS 1992 (Wagner and Pruss,
// J. Phys. Chem. Ref. Data 22 (1993) 783), Pa.
double iapwsSaturationPressure(double T) {
    const double Tc = 647.096, pc = 22.064e6;
    const double tau = 1 - T / Tc;
    const double a[] = {-7.85951783, 1.84408259, -11.7866497, 22.6807411, -15.9618719, 1.80122502};
    const double sum = a[0] * tau + a[1] * std::pow(tau, 1.5) + a[2] * std::pow(tau, 3) + a[3] * std::pow(tau, 3.5) +
                       a[4] * std::pow(tau, 4) + a[5] * std::pow(tau, 7.5);
    return pc * std::exp(Tc / T * sum);
}

// Temperature at which the IAPWS saturation pressure is p (bisection), K.
double iapwsSaturationTemperature(double p) {
    double lo = 273.16, hi = 373.15;
    for (int i = 0; i < 100; ++i) {
        const double mid = 0.5 * (lo + hi);
        (iapwsSaturationPressure(mid) < p ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// Ratio of the molar masses of water and dry air (ASHRAE Handbook of
// Fundamentals, psychrometrics chapter).
constexpr double kWaterAirRatio = 0.621945;

}  // namespace

// The refrigeration cycle of example.c: the saturated states against the
// R134A tables of Tillner-Roth and Baehr (1994), reference state IIR.
TEST(Examples, RefrigerationCycle) {
    const ExampleRun run = runExample("zelmo_example");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto condenser = line(run.output, "3 condenser outlet");
    const auto evaporator = line(run.output, "1 evaporator outlet");
    const auto compressor = line(run.output, "2 compressor outlet");
    const auto throttle = line(run.output, "4 throttle outlet");
    ASSERT_EQ(condenser.size(), 6u) << run.output;
    ASSERT_EQ(evaporator.size(), 6u);
    ASSERT_EQ(compressor.size(), 6u);
    ASSERT_EQ(throttle.size(), 6u);
    // Saturation at 40 C: 1016.6 kPa, liquid 1146.7 kg/m3, 256.41 kJ/kg,
    // 1.1905 kJ/(kg K); at -10 C: 200.60 kPa.
    EXPECT_NEAR(condenser[0], 10.166, 0.001);
    EXPECT_NEAR(condenser[4], 1146.7, 0.1);
    EXPECT_NEAR(condenser[2], 256.41, 0.01);
    EXPECT_NEAR(condenser[3], 1.1905, 0.0001);
    EXPECT_NEAR(evaporator[0], 2.0060, 0.0001);
    // The throttle keeps the enthalpy; the COP from the printed enthalpies.
    EXPECT_EQ(throttle[2], condenser[2]);
    const auto cop = line(run.output, "cooling capacity");
    ASSERT_EQ(cop.size(), 3u);
    EXPECT_NEAR(cop[0], evaporator[2] - throttle[2], 0.006);
    EXPECT_NEAR(cop[1], compressor[2] - evaporator[2], 0.006);
    EXPECT_NEAR(cop[2], cop[0] / cop[1], 0.001);
}

// Psychrometrics of MOISTAIR against the IAPWS saturation pressure, ideal
// mixing of the gases and the ASHRAE relations of enthalpy and wet bulb.
TEST(Examples, Psychrometrics) {
    const ExampleRun run = runExample("zelmo_example_psychrometrics");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto table = rows(run.output);
    ASSERT_EQ(table.size(), 5u) << run.output;
    const double p = 101325;
    for (const auto& r : table) {
        ASSERT_EQ(r.size(), 8u);
        const double t = r[0], T = t + 273.15;
        SCOPED_TRACE(testing::Message() << "T " << t << " C");
        // MOISTAIR's water saturation line is a fit: within 1 % of IAPWS
        // (0.6 to 0.85 % here).
        const double ps = iapwsSaturationPressure(T);
        EXPECT_NEAR(r[1] / ps, 1.0, 0.01);
        const double xs = kWaterAirRatio * ps / (p - ps);
        EXPECT_NEAR(r[2] / 1e3 / xs, 1.0, 0.011);
        // 50 %: the humidity ratio of the fit's own saturation pressure
        // (MOISTAIR's molar masses give a ratio 2e-4 above ASHRAE's).
        const double x = r[3] / 1e3;
        EXPECT_NEAR(x, kWaterAirRatio * 0.5 * r[1] / (p - 0.5 * r[1]), 4e-4 * x);
        // Enthalpy per kg of dry air, h = 1.006 t + x (2501 + 1.86 t) kJ/kg.
        EXPECT_NEAR(r[4], 1.006 * t + x * (2501 + 1.86 * t), 0.3);
        // Dew point: where the medium's saturation pressure equals the
        // vapour pressure; within 0.2 K of the IAPWS saturation temperature
        // of that pressure (the fit's deviation moves it).
        const double pv = p * x / (kWaterAirRatio + x);
        EXPECT_NEAR(Vedur_GasFunctions_saturationPartialPressure_T(r[5] + 273.15, "MOISTAIR", 2, 1) / pv, 1.0, 3e-4);
        EXPECT_NEAR(r[5] + 273.15, iapwsSaturationTemperature(pv), 0.2);
        // Wet bulb from the adiabatic-saturation balance (ASHRAE):
        // x = ((2501 - 2.326 t*) xs* - 1.006 (t - t*)) / (2501 + 1.86 t - 4.186 t*).
        double lo = 0, hi = t;
        for (int i = 0; i < 100; ++i) {
            const double w = 0.5 * (lo + hi);
            const double psw = iapwsSaturationPressure(w + 273.15);
            const double xsw = kWaterAirRatio * psw / (p - psw);
            const double balance = ((2501 - 2.326 * w) * xsw - 1.006 * (t - w)) / (2501 + 1.86 * t - 4.186 * w);
            (balance < x ? lo : hi) = w;
        }
        EXPECT_NEAR(r[6], 0.5 * (lo + hi), 0.2);
        // Density of the ideal mixture, R of dry air 287.055 J/(kg K).
        EXPECT_NEAR(r[7], p * (1 + x) / (287.055 * T * (1 + x / kWaterAirRatio)), 1e-3 * r[7]);
    }
    // The relative humidity of 10 g/kg at 30 C: the vapour pressure over the
    // saturation pressure of the 30 C row.
    const auto back = line(run.output, "relative humidity of");
    ASSERT_EQ(back.size(), 3u);
    const double pv = p * 0.010 / (kWaterAirRatio + 0.010);
    EXPECT_NEAR(back[2], 100 * pv / table[3][1], 0.02);
}

// The brine: Melinder's published table for 30 % ethylene glycol at 20 C,
// the Prandtl numbers and the cooler's energy balance by hand.
TEST(Examples, Brine) {
    const ExampleRun run = runExample("zelmo_example_brine");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto table = rows(run.output);
    ASSERT_EQ(table.size(), 4u) << run.output;
    // Melinder, Properties of Secondary Working Fluids for Indirect Systems
    // (IIR 2010): freezing point -14.58 C; at 20 C 1038.0 kg/m3,
    // 3718 J/(kg K), 0.4649 W/(m K), 2.17 mPa s.
    EXPECT_NEAR(line(run.output, "IIR_SWF.ETHYLENEGLYCOL-WATER_30: freezing point").at(0), -14.58, 0.01);
    const auto& r20 = table[3];
    ASSERT_EQ(r20.size(), 6u);
    EXPECT_EQ(r20[0], 20.0);
    EXPECT_NEAR(r20[1], 1038.0, 0.1);
    EXPECT_NEAR(r20[2], 3718, 0.5);
    EXPECT_NEAR(r20[3], 0.4649, 0.0001);
    EXPECT_NEAR(r20[4], 2.17, 0.005);
    for (const auto& r : table) EXPECT_NEAR(r[5], r[4] * 1e-3 * r[2] / r[3], 2e-4 * r[5]);
    // Cooler: 15 kW from 0.6 kg/s entering at 12 C. Heat capacity rises
    // linearly with T (3688.5 at 10 C, 3718.3 at 20 C within rounding), so
    // Q/m = cp((Tin + Tout)/2) (Tin - Tout) decides Tout.
    const auto cooler = line(run.output, "outlet");
    ASSERT_EQ(cooler.size(), 3u);
    const double slope = (table[3][2] - table[2][2]) / 10, cp10 = table[2][2];
    double Tout = 5;
    for (int i = 0; i < 50; ++i) Tout = 12 - 15e3 / 0.6 / (cp10 + slope * (0.5 * (12 + Tout) - 10));
    EXPECT_NEAR(cooler[0], Tout, 0.005);
    EXPECT_NEAR(cooler[1], cp10 + slope * (0.5 * (12 + Tout) - 10), 0.5);
}

// The table medium against its source, the library's Helmholtz R134A,
// evaluated in the test at the printed states (coarse grid).
TEST(Examples, TableMediumFromR134A) {
    const ExampleRun run = runExample("zelmo_example_table_medium", "coarse");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto table = rows(run.output);
    ASSERT_EQ(table.size(), 4u) << run.output;
    void* source = Vedur_VLEFluid_createExternalObject("VEDUR.R134A", 0, nullptr, 1, "test.source");
    ASSERT_NE(source, nullptr);
    for (const auto& r : table) {
        ASSERT_EQ(r.size(), 9u);
        const double p = r[0] * 1e5, T = r[1];
        SCOPED_TRACE(testing::Message() << "p " << p << " T " << T);
        const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, source);
        EXPECT_NEAR(r[2], h / 1e3, 1e-4);
        EXPECT_NEAR(r[3], T, 0.01);
        EXPECT_NEAR(r[5], Vedur_VLEFluidObjectFunctions_density_phxi(p, h, nullptr, source), 5e-4 * r[5]);
        EXPECT_NEAR(r[7], Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(p, h, nullptr, source), 0.05);
    }
    const auto saturation = line(run.output, "saturation at 5 bar");
    ASSERT_EQ(saturation.size(), 2u);
    EXPECT_NEAR(saturation[0], Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(5e5, nullptr, source), 0.01);
    Vedur_VLEFluid_destroyExternalObject(source);
    // The example removes its table file.
    EXPECT_EQ(std::fopen("R134A_EXAMPLE.SPL", "rb"), nullptr);
}

// The water-ammonia absorber: bubble and dew points of the medium (from its
// equilibrium tables) against the free-energy model of Tillner-Roth and
// Friend solved for equal fugacities in the test; the absorber's balances by
// hand.
TEST(Examples, WaterAmmoniaAbsorber) {
    const ExampleRun run = runExample("zelmo_example_water_ammonia");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto table = rows(run.output);
    ASSERT_EQ(table.size(), 4u) << run.output;
    Vedur::HelmholtzMixture::CHelmholtzMixture model("WATERAMMONIA", nullptr);
    const double p = 3e5;
    auto bubble = [&](double xiWater, double* xiVapour, double* dL) {
        const double xi[3] = {0, xiWater, 1 - xiWater};
        double dV = -1e300, xiV[3] = {0, 0, 0};
        *dL = -1e300;
        const double T = model.TBubble_xi(p, xi, dL, &dV, xiV, nullptr);
        *xiVapour = xiV[1];
        return T;
    };
    for (const auto& r : table) {
        ASSERT_EQ(r.size(), 6u);
        SCOPED_TRACE(testing::Message() << "xi " << r[0]);
        double xiVapour, dL;
        const double Tb = bubble(r[0], &xiVapour, &dL);
        EXPECT_NEAR(r[1] + 273.15, Tb, 0.02);
        EXPECT_NEAR(r[3], xiVapour, 2e-4 + 0.01 * xiVapour);
        EXPECT_NEAR(r[5], dL, 0.05);
        const double xi[3] = {0, r[0], 1 - r[0]};
        double dLd = -1e300, dVd = -1e300, xiL[3] = {0, 0, 0};
        EXPECT_NEAR(r[2] + 273.15, model.TDew_xi(p, xi, &dLd, &dVd, xiL, nullptr), 0.02);
    }
    // The rich solution: saturated at 35 C.
    const auto rich = line(run.output, "rich solution xi");
    ASSERT_EQ(rich.size(), 2u);
    double xiVapour, dL;
    EXPECT_NEAR(bubble(rich[0], &xiVapour, &dL), 308.15, 0.02);
    // Mass balances: weak + vapour = 1 kg, water weak 0.70 + vapour 0.002 = rich.
    const auto masses = line(run.output, "per kg of rich solution: weak solution");
    ASSERT_EQ(masses.size(), 2u);
    EXPECT_NEAR(masses[0], (rich[0] - 0.002) / (0.70 - 0.002), 1e-5);
    EXPECT_NEAR(masses[0] + masses[1], 1.0, 1e-5);
    const auto h = line(run.output, "enthalpies: weak");
    const auto heat = line(run.output, "heat released");
    ASSERT_EQ(h.size(), 3u);
    ASSERT_EQ(heat.size(), 1u);
    EXPECT_NEAR(heat[0], masses[0] * h[0] + masses[1] * h[1] - h[2], 0.02);  // printed digits
}

namespace {

// Peng-Robinson bubble and dew points of a binary mixture (no interaction
// coefficient), for the check of the cubic example.
struct PengRobinson {
    double Tc[2], pc[2], omega[2], M[2];
    static constexpr double R = 8.314462618;

    // ln fugacity coefficients of the phase x (mole fractions) at (p, T);
    // liquid: the smallest compressibility root, vapour: the largest.
    void lnPhi(double p, double T, const double* x, bool liquid, double* out) const {
        double a[2], b[2];
        for (int i = 0; i < 2; ++i) {
            const double k = 0.37464 + 1.54226 * omega[i] - 0.26992 * omega[i] * omega[i];
            const double alpha = std::pow(1 + k * (1 - std::sqrt(T / Tc[i])), 2);
            a[i] = 0.45724 * R * R * Tc[i] * Tc[i] / pc[i] * alpha;
            b[i] = 0.07780 * R * Tc[i] / pc[i];
        }
        double am = 0, bm = 0, sum[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            bm += x[i] * b[i];
            for (int j = 0; j < 2; ++j) {
                const double aij = std::sqrt(a[i] * a[j]);
                am += x[i] * x[j] * aij;
                sum[i] += x[j] * aij;
            }
        }
        const double A = am * p / (R * R * T * T), B = bm * p / (R * T);
        // Z^3 - (1 - B) Z^2 + (A - 3B^2 - 2B) Z - (AB - B^2 - B^3) = 0 by
        // Newton from the liquid or the vapour side.
        double Z = liquid ? B * 1.0001 : 1.0;
        for (int it = 0; it < 200; ++it) {
            const double f = ((Z - (1 - B)) * Z + (A - 3 * B * B - 2 * B)) * Z - (A * B - B * B - B * B * B);
            const double df = (3 * Z - 2 * (1 - B)) * Z + (A - 3 * B * B - 2 * B);
            const double step = f / df;
            Z -= step;
            if (Z <= B) Z = B * (1 + 1e-9);
            if (std::fabs(step) < 1e-15) break;
        }
        const double s2 = std::sqrt(2.0);
        const double log = std::log((Z + (1 + s2) * B) / (Z + (1 - s2) * B));
        for (int i = 0; i < 2; ++i)
            out[i] = b[i] / bm * (Z - 1) - std::log(Z - B) - A / (2 * s2 * B) * (2 * sum[i] / am - b[i] / bm) * log;
    }

    // Bubble (liquid x given) or dew (vapour x given) temperature at p and the
    // incipient phase's mole fractions: the classic scheme, a secant search
    // on T for sum K x = 1 (bubble) or sum x / K = 1 (dew), the incipient
    // phase by successive substitution at each T, starting from Wilson's
    // K-values at Wilson's estimate of the temperature.
    double saturation(bool bubble, double p, const double* x, double* incipient) const {
        auto wilson = [&](int i, double T) { return pc[i] / p * std::exp(5.373 * (1 + omega[i]) * (1 - Tc[i] / T)); };
        auto wilsonResidual = [&](double T) {
            return bubble ? x[0] * wilson(0, T) + x[1] * wilson(1, T) - 1
                          : x[0] / wilson(0, T) + x[1] / wilson(1, T) - 1;
        };
        double lo = 50, hi = 400;  // Wilson's sums fall (dew: rise) monotonically with 1/T
        for (int i = 0; i < 100; ++i) {
            const double mid = 0.5 * (lo + hi);
            ((wilsonResidual(mid) < 0) == bubble ? lo : hi) = mid;
        }
        double y[2];
        for (int i = 0; i < 2; ++i) y[i] = bubble ? x[i] * wilson(i, lo) : x[i] / wilson(i, lo);
        // ln of the sum at T, the incipient phase carried from call to call.
        auto lnSum = [&](double T) {
            double S = 1;
            for (int it = 0; it < 1000; ++it) {
                const double total = y[0] + y[1];
                const double yn[2] = {y[0] / total, y[1] / total};
                double lnL[2], lnV[2];
                lnPhi(p, T, bubble ? x : yn, true, lnL);
                lnPhi(p, T, bubble ? yn : x, false, lnV);
                double next[2];
                for (int i = 0; i < 2; ++i)
                    next[i] = bubble ? x[i] * std::exp(lnL[i] - lnV[i]) : x[i] / std::exp(lnL[i] - lnV[i]);
                const double change = std::fabs(next[0] - y[0]) + std::fabs(next[1] - y[1]);
                y[0] = next[0];
                y[1] = next[1];
                S = y[0] + y[1];
                if (change < 1e-15) break;
            }
            return std::log(S);
        };
        double T0 = lo, T1 = lo + 1, f0 = lnSum(T0), f1 = lnSum(T1);
        for (int it = 0; it < 100 && std::fabs(T1 - T0) > 1e-10; ++it) {
            const double T2 = T1 - f1 * (T1 - T0) / (f1 - f0);
            T0 = T1;
            f0 = f1;
            T1 = T2;
            f1 = lnSum(T1);
        }
        incipient[0] = y[0] / (y[0] + y[1]);
        incipient[1] = y[1] / (y[0] + y[1]);
        return T1;
    }
};

}  // namespace

// The cubic mixture's bubble and dew points against a Peng-Robinson solver
// written in the test, with the component constants the library reports.
TEST(Examples, CubicMixtureBubbleAndDewPoints) {
    const ExampleRun run = runExample("zelmo_example_cubic_mixture");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto table = rows(run.output);
    ASSERT_EQ(table.size(), 6u) << run.output;
    PengRobinson pr;
    const char* names[] = {"VDIWA2006.METHANE", "VDIWA2006.ETHANE"};
    for (int i = 0; i < 2; ++i) {
        VLEFluidInformation info;
        Vedur_getVLEFluidInformation_name(&info, names[i]);
        pr.Tc[i] = info.CriticalTemperatureCalc;
        pr.pc[i] = info.CriticalPressureCalc;
        pr.omega[i] = info.AcentricFactor;
        pr.M[i] = info.MolarMass;
    }
    // The heat-atlas constants of methane and ethane.
    EXPECT_NEAR(pr.Tc[0], 190.56, 0.01);
    EXPECT_NEAR(pr.Tc[1], 305.32, 0.01);
    auto moles = [&](double massFraction, double* x) {
        const double n0 = massFraction / pr.M[0], n1 = (1 - massFraction) / pr.M[1];
        x[0] = n0 / (n0 + n1);
        x[1] = n1 / (n0 + n1);
    };
    auto mass = [&](const double* y) { return y[0] * pr.M[0] / (y[0] * pr.M[0] + y[1] * pr.M[1]); };
    for (const auto& r : table) {
        ASSERT_EQ(r.size(), 6u);
        const double p = r[0] * 1e5;
        SCOPED_TRACE(testing::Message() << "p " << p << " xi " << r[1]);
        double x[2], y[2];
        moles(r[1], x);
        EXPECT_NEAR(r[2], pr.saturation(true, p, x, y), 0.01);
        EXPECT_NEAR(r[4], mass(y), 1e-4);
        EXPECT_NEAR(r[3], pr.saturation(false, p, x, y), 0.01);
        EXPECT_NEAR(r[5], mass(y), 1e-4);
    }
}

// The NTU exchanger: energy balances of both streams, and the effectiveness
// of the two-phase zone, 1 - exp(-kA/(m cp)) against a fluid at constant
// temperature, by hand (SIMPLEDRYAIR: cp = 1003.7 J/(kg K)).
TEST(Examples, NtuExchanger) {
    const ExampleRun run = runExample("zelmo_example_ntu_exchanger");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto table = rows(run.output);
    ASSERT_EQ(table.size(), 3u) << run.output;
    const double cp = 1003.7;
    const double mAir[] = {0.5, 0.3, 0.6}, mRef[] = {0.05, 0.025, 0.03};
    void* r134a = Vedur_VLEFluid_createExternalObject("VEDUR.R134A", 0, nullptr, 1, "test.r134a");
    ASSERT_NE(r134a, nullptr);
    for (int i = 0; i < 3; ++i) {
        const auto& r = table[static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        ASSERT_EQ(r.size(), 9u);
        const double TSat = r[1], Q = r[2], TairIn = r[3], TairOut = r[4];
        const double p = i < 2 ? 3e5 : 12e5;
        EXPECT_NEAR(TSat, Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, nullptr, r134a), 1e-3);
        // Air side: Q = m cp (Tin - Tout).
        EXPECT_NEAR(Q, mAir[i] * cp * (TairIn - TairOut), 1e-4 * std::fabs(Q) + 0.01);
        // Refrigerant side: Q = m (h(out) - h(in)) at the printed temperatures
        // (a one-phase outlet; the inlet of the evaporators is two-phase at
        // quality 0.25).
        if (i >= 1) {
            const double hOut = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, r[6], nullptr, r134a);
            double hIn;
            if (i == 1) {
                const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, r134a);
                const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, r134a);
                hIn = hl + 0.25 * (hv - hl);
            } else {
                hIn = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, r[5], nullptr, r134a);
            }
            EXPECT_NEAR(Q, mRef[i] * (hOut - hIn), 2e-3 * std::fabs(Q));
        }
    }
    // Case 1 stays two-phase (zone 5): the air meets a constant temperature.
    const auto& a = table[0];
    EXPECT_EQ(a[7], 5);
    const double C = mAir[0] * cp;
    EXPECT_NEAR(a[2], (1 - std::exp(-a[0] / C)) * C * (a[3] - a[1]), 0.1);  // printed digits
    // Case 2 (zone 6, two-phase then vapour): the air leaves the two-phase
    // zone, which holds the kA share f1 and evaporates the rest of the liquid.
    const auto& b = table[1];
    EXPECT_EQ(b[7], 6);
    const double C2 = mAir[1] * cp, e1 = 1 - std::exp(-b[8] * b[0] / C2);
    const double TairMid = (b[4] - e1 * b[1]) / (1 - e1);
    const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(3e5, nullptr, r134a);
    const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(3e5, nullptr, r134a);
    EXPECT_NEAR(C2 * (TairMid - b[4]), mRef[1] * 0.75 * (hv - hl), 2e-3 * mRef[1] * 0.75 * (hv - hl));
    Vedur_VLEFluid_destroyExternalObject(r134a);
}

// The delay buffer: at the printed times the delayed sine is the linear
// interpolation between the two samples around t - delay, by hand, and the
// largest error stays within (omega dt)^2 / 8.
TEST(Examples, DelayBufferOnASine) {
    const ExampleRun run = runExample("zelmo_example_delay_sine");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto table = rows(run.output);
    ASSERT_EQ(table.size(), 5u) << run.output;
    const double pi = 3.14159265358979323846, omega = 2 * pi, dt = 0.01, delay = 0.255;
    for (const auto& r : table) {
        ASSERT_EQ(r.size(), 5u);
        const double t = r[0], target = t - delay;
        SCOPED_TRACE(t);
        if (target < 0) {
            EXPECT_EQ(r[2], 0.0);  // before the first sample: its value
            continue;
        }
        const double t1 = std::floor(target / dt + 1e-9) * dt, t2 = t1 + dt;
        const double interpolated =
            std::sin(omega * t1) + (std::sin(omega * t2) - std::sin(omega * t1)) * (target - t1) / dt;
        EXPECT_NEAR(r[2], interpolated, 1e-8);
        EXPECT_NEAR(r[3], std::sin(omega * target), 1e-8);
    }
    const auto bound = line(run.output, "largest error");
    ASSERT_EQ(bound.size(), 2u);  // the error and the bound
    EXPECT_NEAR(bound[1], omega * omega * dt * dt / 8, 1e-7);
    EXPECT_LE(bound[0], omega * omega * dt * dt / 8);
    EXPECT_GT(bound[0], 0.9 * omega * omega * dt * dt / 8);
}

// The guides of docs/ quote the output of their example in a "text" block;
// every line of it is a line the program prints now (run-time lines, which
// depend on the machine, are left out of the quote).
TEST(Examples, GuidesQuoteWhatTheProgramsPrint) {
    struct Quote {
        const char* guide;
        const char* program;
        const char* arguments;
    };
    const Quote quotes[] = {
        {"vle-fluids.md", "zelmo_example", ""},
        {"gases.md", "zelmo_example_psychrometrics", ""},
        {"liquids.md", "zelmo_example_brine", ""},
        {"table-media.md", "zelmo_example_table_medium", "coarse"},
        {"mixtures.md", "zelmo_example_water_ammonia", ""},
        {"cubic.md", "zelmo_example_cubic_mixture", ""},
        {"ntu.md", "zelmo_example_ntu_exchanger", ""},
        {"timedelay.md", "zelmo_example_delay_sine", ""},
    };
    for (const Quote& q : quotes) {
        SCOPED_TRACE(q.guide);
        std::ifstream in(std::string(ZELMO_SOURCE_DIR) + "/docs/" + q.guide);
        ASSERT_TRUE(in) << "no guide";
        std::vector<std::string> quoted;
        std::string line;
        int blocks = 0;
        bool inBlock = false;
        while (std::getline(in, line)) {
            if (line.compare(0, 3, "```") == 0) {
                blocks += !inBlock && line == "```text";
                inBlock = !inBlock && line == "```text";
                continue;
            }
            if (inBlock && !line.empty()) quoted.push_back(line);
        }
        EXPECT_EQ(blocks, 1) << "one quoted output per guide";
        EXPECT_GE(quoted.size(), 4u);
        const ExampleRun run = runExample(q.program, q.arguments);
        ASSERT_EQ(run.status, 0) << run.output;
        // Every quoted line is printed, in the quote's order.
        const std::string printed = "\n" + run.output;
        size_t from = 0;
        for (const std::string& l : quoted) {
            const size_t at = printed.find("\n" + l + "\n", from);
            EXPECT_NE(at, std::string::npos) << "not printed (in this order): " << l;
            if (at != std::string::npos) from = at + 1;
        }
    }
}

}  // namespace test_examples
