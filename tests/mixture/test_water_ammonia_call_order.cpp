// The water-ammonia medium in any call order: a sweep of (p, T), (p, h) and
// (p, s) states at four compositions and four pressures, liquid, vapour,
// two-phase and right next to both saturation lines, each read through the
// state, phase-split and saturation blocks and the phase code. Every state is
// computed first on an object of its own, then all states of a composition in
// shuffled order on one object: each value must agree to 1e-9, so that no
// result depends on the state an object held before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "framework/SolverMap.h"
#include "mixture/IdealBinarySolver.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace test_water_ammonia_call_order {

using zelmo_test::DataPathScope;

namespace {

const char* const kMedium = "VEDUR.WATER|VEDUR.AMMONIA";

std::string dataFolder() { return std::string(ZELMO_SOURCE_DIR) + "/data"; }

// One state: the input pair (0 pT, 1 ph, 2 ps), its two inputs and the
// water mass fraction. A (p, h) input exactly on a saturation line (anchor 1
// bubble, 2 dew) is taken from the saturation block of the object at hand.
struct Inputs {
    int pair;
    double a, b, xi;
    int anchor;
};

void* makeObject(double xi) {
    const double x[1] = {xi};
    return Vedur_VLEFluid_createExternalObject(kMedium, 0, x, 2, "reference");
}

// The block functions of one input pair.
struct PairBlocks {
    void (*properties)(double, double, const double*, void*, double*, double*, double*);
    void (*additional)(double, double, const double*, void*, double*, double*, double*, double*, double*, double*,
                       double*, double*, double*, double*);
    void (*split)(double, double, const double*, void*, double*, double*, double*, double*, double*, double*,
                  double*, double*, double*, double*, double*, double*);
    void (*splitAdditional)(double, double, const double*, void*, double*, double*, double*, double*, double*,
                            double*);
    double (*quality)(double, double, const double*, void*);
};
const PairBlocks kBlocks[3] = {
    {&Vedur_VLEFluid_properties_pTxi, &Vedur_VLEFluid_additionalProperties_pTxi, &Vedur_VLEFluid_VLEProperties_pTxi,
     &Vedur_VLEFluid_VLEAdditionalProperties_pTxi, &Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi},
    {&Vedur_VLEFluid_properties_phxi, &Vedur_VLEFluid_additionalProperties_phxi, &Vedur_VLEFluid_VLEProperties_phxi,
     &Vedur_VLEFluid_VLEAdditionalProperties_phxi, nullptr},
    {&Vedur_VLEFluid_properties_psxi, &Vedur_VLEFluid_additionalProperties_psxi, &Vedur_VLEFluid_VLEProperties_psxi,
     &Vedur_VLEFluid_VLEAdditionalProperties_psxi, &Vedur_VLEFluidObjectFunctions_steamMassFraction_psxi},
};

// Every value the blocks give for the state, in a fixed order.
std::vector<double> valuesOf(Inputs in, void* o) {
    const double x[1] = {in.xi};
    if (in.anchor == 1) in.b = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(in.a, x, o);
    if (in.anchor == 2) in.b = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(in.a, x, o);
    std::vector<double> v;
    // Outputs a block leaves untouched keep this marker.
    constexpr double kNotWritten = -12345;
    double b3[3], add[10], vle[12], vleAdd[6], sat[10], phaseValue = kNotWritten;
    std::fill(b3, b3 + 3, kNotWritten);
    std::fill(add, add + 10, kNotWritten);
    std::fill(vle, vle + 12, kNotWritten);
    std::fill(vleAdd, vleAdd + 6, kNotWritten);
    std::fill(sat, sat + 10, kNotWritten);
    const double p = in.a;
    const PairBlocks& b = kBlocks[in.pair];
    b.properties(in.a, in.b, x, o, &b3[0], &b3[1], &b3[2]);
    b.additional(in.a, in.b, x, o, &add[0], &add[1], &add[2], &add[3], &add[4], &add[5], &add[6], &add[7], &add[8],
                 &add[9]);
    b.split(in.a, in.b, x, o, &vle[0], &vle[1], &vle[2], &vle[3], &vle[4], &vle[5], &vle[6], &vle[7], &vle[8],
            &vle[9], &vle[10], &vle[11]);
    b.splitAdditional(in.a, in.b, x, o, &vleAdd[0], &vleAdd[1], &vleAdd[2], &vleAdd[3], &vleAdd[4], &vleAdd[5]);
    if (b.quality) {
        phaseValue = b.quality(in.a, in.b, x, o);
    } else {
        // The (p, h) pair: the phase code.
        int phase = -1;
        Vedur_VLEFluid_Cached_phase_phxi(in.a, in.b, x, o, &phase);
        phaseValue = phase;
    }
    v.insert(v.end(), b3, b3 + 3);
    v.insert(v.end(), add, add + 10);
    v.insert(v.end(), vle, vle + 12);
    v.insert(v.end(), vleAdd, vleAdd + 6);
    v.push_back(phaseValue);
    Vedur_VLEFluid_saturationProperties_pxi(p, x, o, &sat[0], &sat[1], &sat[2], &sat[3], &sat[4], &sat[5], &sat[6],
                                            &sat[7], &sat[8], &sat[9]);
    v.insert(v.end(), sat, sat + 10);
    v.push_back(Vedur_VLEFluidObjectFunctions_bubbleVapourMassFraction_pxin(p, x, 0, o));
    v.push_back(Vedur_VLEFluidObjectFunctions_dewLiquidMassFraction_pxin(p, x, 0, o));
    v.push_back(Vedur_VLEFluidObjectFunctions_bubbleSpecificIsobaricHeatCapacity_pxi(p, x, o));
    v.push_back(Vedur_VLEFluidObjectFunctions_dewSpecificIsobaricHeatCapacity_pxi(p, x, o));
    v.push_back(Vedur_VLEFluidObjectFunctions_bubbleIsobaricThermalExpansionCoefficient_pxi(p, x, o));
    v.push_back(Vedur_VLEFluidObjectFunctions_dewIsobaricThermalExpansionCoefficient_pxi(p, x, o));
    v.push_back(Vedur_VLEFluidObjectFunctions_bubbleIsothermalCompressibility_pxi(p, x, o));
    v.push_back(Vedur_VLEFluidObjectFunctions_dewIsothermalCompressibility_pxi(p, x, o));
    return v;
}

// The states of the sweep, placed by the saturation values of the medium.
std::vector<Inputs> sweep() {
    std::vector<Inputs> out;
    for (double xi : {0.05, 0.35, 0.65, 0.95}) {
        void* o = makeObject(xi);
        const double x[1] = {xi};
        for (double p : {1.2e5, 1e6, 4e6, 9.5e6}) {
            double db, hb, pb, sb, Tb, dd, hd, pd, sd, Td;
            Vedur_VLEFluid_saturationProperties_pxi(p, x, o, &db, &hb, &pb, &sb, &Tb, &dd, &hd, &pd, &sd, &Td);
            for (double T : {Tb - 40, Tb - 1, Tb - 1e-5, Tb + 0.3 * (Td - Tb), Td + 1e-5, Td + 3, Td + 60})
                out.push_back({0, p, T, xi, 0});
            const double dh = hd - hb, ds = sd - sb;
            for (double h : {hb - 0.05 * dh, hb - 1e-7 * dh, hb + 1e-7 * dh, hb + 0.5 * dh, hd - 1e-7 * dh,
                             hd + 1e-7 * dh, hd + 0.1 * dh})
                out.push_back({1, p, h, xi, 0});
            out.push_back({1, p, hb, xi, 1});
            out.push_back({1, p, hd, xi, 2});
            for (double s : {sb - 0.05 * ds, sb + 0.4 * ds, sd + 1e-7 * ds, sd + 0.1 * ds})
                out.push_back({2, p, s, xi, 0});
        }
        Vedur_VLEFluid_destroyExternalObject(o);
    }
    return out;
}

struct Reference {
    Inputs in;
    std::vector<double> values;
};

// Positions of the vapour quality among the values: compared to 1e-9 in
// absolute terms (next to the bubble line it is a small difference of
// enthalpies, known only to the tolerance of the temperature search).
constexpr size_t kQuality = 3, kPhaseValue = 31;

bool agrees(size_t k, double value, double reference) {
    if (std::isnan(value) || std::isnan(reference)) return std::isnan(value) && std::isnan(reference);
    const double scale = k == kQuality || k == kPhaseValue ? 1.0 : std::max(std::fabs(value), std::fabs(reference));
    return std::fabs(value - reference) <= 1e-9 * scale;
}

class WaterAmmoniaCallOrder : public ::testing::Test {
protected:
    ~WaterAmmoniaCallOrder() override { Vedur::freeSolverMap(); }
    DataPathScope scope_{dataFolder()};
};

// The largest relative difference from the fresh objects seen so far.
double worstDifference = 0;

// Compares the values of a state with those of a fresh object; counts mismatches.
int compare(const Reference& r, const std::vector<double>& values, const char* mode) {
    int wrong = 0;
    EXPECT_EQ(values.size(), r.values.size());
    for (size_t k = 0; k < values.size() && k < r.values.size(); ++k) {
        const double scale = k == kQuality || k == kPhaseValue ? 1.0 : std::fabs(r.values[k]);
        if (values[k] != r.values[k] && scale > 0)
            worstDifference = std::max(worstDifference, std::fabs(values[k] - r.values[k]) / scale);
        if (agrees(k, values[k], r.values[k])) continue;
        if (++wrong <= 5)
            ADD_FAILURE() << mode << ": pair " << r.in.pair << " (" << r.in.a << ", " << r.in.b << "), xi " << r.in.xi
                          << ", value " << k << ": " << values[k] << " instead of " << r.values[k];
    }
    return wrong;
}

}  // namespace

TEST_F(WaterAmmoniaCallOrder, ShuffledStatesOnOneObjectGiveTheValuesOfFreshObjects) {
    std::vector<Reference> reference;
    // Each state on an object of its own.
    for (const Inputs& in : sweep()) {
        void* o = makeObject(in.xi);
        ASSERT_NE(o, nullptr);
        reference.push_back({in, valuesOf(in, o)});
        Vedur_VLEFluid_destroyExternalObject(o);
    }
    ASSERT_EQ(reference.size(), 16u * 20u);
    int wrong = 0;
    // All states of a composition on one object, in shuffled order, twice.
    std::vector<size_t> order(reference.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::mt19937 random(91);
    for (double xi : {0.05, 0.35, 0.65, 0.95}) {
        void* o = makeObject(xi);
        for (int round = 0; round < 2; ++round) {
            std::shuffle(order.begin(), order.end(), random);
            for (size_t k : order)
                if (reference[k].in.xi == xi) wrong += compare(reference[k], valuesOf(reference[k].in, o), "one object");
        }
        Vedur_VLEFluid_destroyExternalObject(o);
    }
    EXPECT_EQ(wrong, 0);
    std::printf("largest relative difference between one object and fresh objects: %.2e\n", worstDifference);
}

// The bubble-point searches of given s or h (saturationProperties_sTxi,
// _spxi, _hpxi) wrote the phase compositions the record held from an
// earlier phase split: -1e300 on a fresh object, another state's values
// after a phase block. They give those of the bubble point found (the
// liquid is the mixture, the vapour the one in equilibrium with it), the
// same doubles whatever came before.
TEST_F(WaterAmmoniaCallOrder, BubblePointSearchesGiveTheirOwnPhaseCompositions) {
    const double xi[1] = {0.0023771613785492545};
    using Search = std::vector<double> (*)(void*, const double*);
    const Search searches[] = {
        [](void* o, const double* x) {
            std::vector<double> v(12);
            Vedur_VLEFluid_saturationProperties_sTxi(2971.9372823909625, 300, 390, x, o, &v[0], &v[1], &v[2], &v[3],
                                                     &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]);
            return v;
        },
        [](void* o, const double* x) {
            std::vector<double> v(12);
            Vedur_VLEFluid_saturationProperties_spxi(2971.9372823909625, 1e6, 1e7, x, o, &v[0], &v[1], &v[2], &v[3],
                                                     &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]);
            return v;
        },
        [](void* o, const double* x) {
            std::vector<double> v(12);
            Vedur_VLEFluid_saturationProperties_hpxi(831333.5, 1e6, 1e7, x, o, &v[0], &v[1], &v[2], &v[3], &v[4],
                                                     &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]);
            return v;
        }};
    int k = 0;
    for (Search search : searches) {
        void* fresh = Vedur_VLEFluid_createExternalObject(kMedium, 7, xi, 2, "search");
        void* used = Vedur_VLEFluid_createExternalObject(kMedium, 7, xi, 2, "search");
        double v[12];
        Vedur_VLEFluid_VLEProperties_pTxi(1e5, 360, xi, used, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                                          &v[8], &v[9], &v[10], &v[11]);
        const std::vector<double> first = search(fresh, xi), after = search(used, xi);
        ASSERT_GT(first[4], 0) << "search " << k;
        EXPECT_EQ(first[5], xi[0]) << "search " << k;
        // Less water in the vapour than in the boiling liquid.
        EXPECT_GT(first[11], 0) << "search " << k;
        EXPECT_LT(first[11], xi[0]) << "search " << k;
        for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], after[i]) << "search " << k << " output " << i;
        Vedur_VLEFluid_destroyExternalObject(fresh);
        Vedur_VLEFluid_destroyExternalObject(used);
        ++k;
    }
}

}  // namespace test_water_ammonia_call_order
