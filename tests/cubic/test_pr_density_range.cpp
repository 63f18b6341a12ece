// The density range of a cubic medium ends at the co-volume density M / b of
// the composition (p = R T / (v - b) - ... has no physical state at v <= b):
// a (d, T) call at or beyond it warns once per object and range end, a call
// below it does not. The limit is computed here from published critical
// data: b_i = Omega_b R Tc_i / pc_i per component, b = sum x_i b_i over the
// mole fractions, R = 8.314 J/(mol K) (the value the media use).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/InputCheck.h"
#include "framework/SolverMap.h"
#include "support/MessageCapture.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

namespace test_pr_density_range {

using zelmo_test::MessageCapture;

namespace {

// Critical point and molar mass [K, Pa, kg/mol].
struct Published {
    double Tc, pc, M;
};
// Span, Lemmon, Jacobsen, Wagner, Yokozeki, J. Phys. Chem. Ref. Data 29
// (2000) 1361; Span, Wagner, J. Phys. Chem. Ref. Data 25 (1996) 1509.
constexpr Published kNitrogenSpan{126.192, 3.3958e6, 0.02801348};
constexpr Published kCarbonDioxideSpanWagner{304.1282, 7.3773e6, 0.0440098};
// VDI Heat Atlas, 2nd ed., Springer 2010, chapter D3.1.
constexpr Published kMethaneVdi{190.56, 4.599e6, 0.01604};
constexpr Published kEthaneVdi{305.32, 4.872e6, 0.03007};
constexpr Published kNitrogenVdi{126.19, 3.396e6, 0.02801};
constexpr Published kCarbonDioxideVdi{304.13, 7.377e6, 0.04401};

// Omega_b of the cubic: Peng-Robinson (the root of its critical conditions,
// 0.0778 in Peng, Robinson, Ind. Eng. Chem. Fundam. 15 (1976) 59), Soave's
// and Redlich-Kwong's (2^(1/3) - 1) / 3, van der Waals' 1/8.
const double kOmegaPR = 0.0777960739038885;
const double kOmegaRK = (std::cbrt(2.0) - 1) / 3;
const double kOmegaVdW = 0.125;

struct Medium {
    const char* name;
    double omega;
    std::vector<Published> components;
};

const std::vector<Medium>& media() {
    static const std::vector<Medium> list = {
        {"VOVODEZO.NITROGEN|VOVODEZO.CARBON_DIOXIDE", kOmegaPR, {kNitrogenSpan, kCarbonDioxideSpanWagner}},
        {"VDIWA2006.METHANE(EOS=SRK)|VDIWA2006.ETHANE", kOmegaRK, {kMethaneVdi, kEthaneVdi}},
        {"VDIWA2006.NITROGEN(EOS=VDW)|VDIWA2006.CARBON DIOXIDE|VDIWA2006.METHANE",
         kOmegaVdW,
         {kNitrogenVdi, kCarbonDioxideVdi, kMethaneVdi}},
        {"VDIWA2006.CARBON DIOXIDE(EOS=RK)", kOmegaRK, {kCarbonDioxideVdi}},
    };
    return list;
}

// M / b of the mass fractions xi (all nc of them).
double coVolumeDensity(const Medium& m, const std::vector<double>& xi) {
    double b = 0;  // co-volume of a kilogram, sum n_i b_i
    for (size_t i = 0; i < xi.size(); ++i) {
        const Published& c = m.components[i];
        b += xi[i] / c.M * m.omega * 8.314 * c.Tc / c.pc;
    }
    return 1 / b;
}

int warnings(const MessageCapture& capture) { return capture.count("Vedur-Warning"); }

// Beyond the co-volume density the equation's pressure may be 0 or below: no
// possible result, refused with one message and -1 (no warning then; the
// first beyond the limit names the range).
bool refusedResult(double p, const MessageCapture& capture) {
    if (p != -1.0) return false;
    EXPECT_EQ(capture.texts().size(), 1u);
    EXPECT_EQ(capture.count("is not possible: it must be a finite number above 0"), 1);
    EXPECT_EQ(warnings(capture), 0);
    return true;
}

// Random compositions (fixed seed) and the pure components' corners.
std::vector<std::vector<double>> compositions(size_t nc, std::mt19937& random) {
    std::vector<std::vector<double>> list;
    for (size_t i = 0; i < nc && nc > 1; ++i) {
        std::vector<double> xi(nc, 1e-3 / static_cast<double>(nc - 1));
        xi[i] = 1 - 1e-3;
        list.push_back(xi);
    }
    std::exponential_distribution<double> e(1);
    for (int k = 0; k < 4; ++k) {
        std::vector<double> xi(nc);
        double sum = 0;
        for (double& x : xi) sum += (x = e(random));
        for (double& x : xi) x /= sum;
        list.push_back(xi);
    }
    return list;
}

struct CubicDensityRange : ::testing::Test {
    void SetUp() override { Vedur::forgetRangeWarnings(); }
    ~CubicDensityRange() override { Vedur::freeSolverMap(); }
    MessageCapture capture;
};

}  // namespace

// Fresh objects: just below the composition's limit no warning, just above
// it one, naming the limit; at two temperatures. (The margin, 1e-6, covers
// the data set's carbon dioxide, whose critical pressure lies 2e-7 below
// the published one; a mixing rule other than the equation's misses the
// limit by percents.)
TEST_F(CubicDensityRange, LimitIsTheCoVolumeDensityOfTheComposition) {
    std::mt19937 random(86);
    for (const Medium& m : media()) {
        const int nc = static_cast<int>(m.components.size());
        for (const std::vector<double>& xi : compositions(m.components.size(), random)) {
            const double limit = coVolumeDensity(m, xi);
            for (double T : {300.0, 900.0}) {
                void* object = Vedur_VLEFluid_createExternalObject(m.name, 0, xi.data(), nc, "range");
                ASSERT_NE(object, nullptr) << m.name;
                capture.clear();
                Vedur_VLEFluidObjectFunctions_pressure_dTxi(limit * (1 - 1e-6), T, xi.data(), object);
                EXPECT_EQ(warnings(capture), 0) << m.name << " xi " << xi[0] << " below " << limit;
                capture.clear();
                const double p =
                    Vedur_VLEFluidObjectFunctions_pressure_dTxi(limit * (1 + 1e-6), T, xi.data(), object);
                if (refusedResult(p, capture)) continue;  // a pressure not above 0: refused instead
                char bound[64];
                snprintf(bound, sizeof bound, "is above the range 0 to %g ", limit);
                EXPECT_EQ(warnings(capture), 1) << m.name << " xi " << xi[0] << " above " << limit;
                EXPECT_EQ(capture.count(bound), 1) << m.name << " xi " << xi[0] << " " << bound;
                Vedur_VLEFluid_destroyExternalObject(object);
            }
        }
    }
}

// One object, compositions and densities on both sides of each limit in
// shuffled order: one range message in all, at the first density beyond its
// composition's limit (a warning, or the refusal of an impossible pressure
// naming the range), and every value that of a fresh object.
TEST_F(CubicDensityRange, OneWarningPerObjectWhateverTheComposition) {
    std::mt19937 random(7);
    for (const Medium& m : media()) {
        const int nc = static_cast<int>(m.components.size());
        struct Call {
            std::vector<double> xi;
            double d, limit;
        };
        std::vector<Call> calls;
        for (const std::vector<double>& xi : compositions(m.components.size(), random)) {
            const double limit = coVolumeDensity(m, xi);
            for (double f : {0.3, 0.9, 0.999, 1.001, 1.2}) calls.push_back({xi, f * limit, limit});
        }
        std::shuffle(calls.begin(), calls.end(), random);
        void* object = Vedur_VLEFluid_createExternalObject(m.name, 0, calls[0].xi.data(), nc, "range");
        ASSERT_NE(object, nullptr) << m.name;
        bool seen = false;
        int total = 0, refused = 0;
        for (const Call& c : calls) {
            capture.clear();
            const double p = Vedur_VLEFluidObjectFunctions_pressure_dTxi(c.d, 400, c.xi.data(), object);
            const int w = capture.rangeMessages();
            total += w;
            if (c.d > c.limit && !seen) {
                EXPECT_EQ(w, 1) << m.name << ": the first density beyond its limit, " << c.d << " > " << c.limit;
                seen = true;
            } else {
                EXPECT_EQ(w, 0) << m.name << ": d " << c.d << ", limit " << c.limit;
            }
            if (c.d > c.limit && refusedResult(p, capture)) ++refused;
            void* fresh = Vedur_VLEFluid_createExternalObject(m.name, 0, c.xi.data(), nc, "range");
            const double expected = Vedur_VLEFluidObjectFunctions_pressure_dTxi(c.d, 400, c.xi.data(), fresh);
            Vedur_VLEFluid_destroyExternalObject(fresh);
            EXPECT_EQ(p, expected) << m.name << " at " << c.d;
        }
        EXPECT_EQ(total, seen ? 1 : 0) << m.name;
        EXPECT_TRUE(seen || refused > 0) << m.name;
        Vedur_VLEFluid_destroyExternalObject(object);
    }
}

// Name-based calls: once per medium, with the composition of the call.
TEST_F(CubicDensityRange, NameBasedCallsWarnOncePerMedium) {
    const Medium& m = media()[0];
    const double lean[1] = {0.9}, rich[1] = {0.1};  // mass fraction of nitrogen
    const double leanLimit = coVolumeDensity(m, {0.9, 0.1}), richLimit = coVolumeDensity(m, {0.1, 0.9});
    ASSERT_LT(leanLimit, richLimit);
    const double between = 0.5 * (leanLimit + richLimit);
    Vedur_VLEFluidFunctions_pressure_dTxi(between, 300, rich, m.name, 2);
    EXPECT_EQ(warnings(capture), 0);
    Vedur_VLEFluidFunctions_pressure_dTxi(between, 300, lean, m.name, 2);
    EXPECT_EQ(warnings(capture), 1);
    Vedur_VLEFluidFunctions_pressure_dTxi(1.1 * richLimit, 300, rich, m.name, 2);
    EXPECT_EQ(warnings(capture), 1);
}

// The phase values of a (p, T) state far below the temperature range (below
// a quarter of its lower end, where no state is given): -1 with one message
// naming the range, on a fresh object and by name, never a silent -1. The
// one message is the error (a call that warns and gives no value sends the
// error, not the range warning alone).
TEST_F(CubicDensityRange, PhaseValuesFarBelowTheTemperatureRangeWarn) {
    const Medium& m = media()[0];
    const double xi[2] = {0.7, 0.3};
    const double T = 4.9406564584124654e-324, p = 2e6;
    using F = double (*)(double, double, const double*, void*);
    using G = double (*)(double, double, const double*, const char*, int);
    const F objectValues[] = {Vedur_VLEFluidObjectFunctions_liquidDensity_pTxi,
                              Vedur_VLEFluidObjectFunctions_vapourDensity_pTxi,
                              Vedur_VLEFluidObjectFunctions_liquidSpecificEnthalpy_pTxi,
                              Vedur_VLEFluidObjectFunctions_vapourSpecificEntropy_pTxi,
                              Vedur_VLEFluidObjectFunctions_liquidTemperature_pTxi};
    const G namedValues[] = {Vedur_VLEFluidFunctions_liquidDensity_pTxi, Vedur_VLEFluidFunctions_vapourDensity_pTxi,
                             Vedur_VLEFluidFunctions_vapourTemperature_pTxi};
    for (F f : objectValues) {
        Vedur::forgetRangeWarnings();
        void* fresh = Vedur_VLEFluid_createExternalObject(m.name, 0, xi, 2, "below");
        ASSERT_NE(fresh, nullptr);
        capture.clear();
        EXPECT_EQ(f(p, T, xi, fresh), -1);
        EXPECT_EQ(capture.texts().size(), 1u);
        EXPECT_EQ(capture.count("Vedur-Error("), 1);
        EXPECT_EQ(capture.count("is continued beyond its temperature range"), 1);
        Vedur_VLEFluid_destroyExternalObject(fresh);
    }
    for (G g : namedValues) {
        Vedur::forgetRangeWarnings();
        capture.clear();
        EXPECT_EQ(g(p, T, xi, m.name, 2), -1);
        EXPECT_EQ(capture.texts().size(), 1u);
        EXPECT_EQ(capture.count("Vedur-Error("), 1);
        EXPECT_EQ(capture.count("is continued beyond its temperature range"), 1);
    }
}

}  // namespace test_pr_density_range
