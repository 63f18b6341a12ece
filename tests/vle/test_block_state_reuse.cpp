// The blocks that switch on a computation for their object (transport,
// phase-split extras and transport, time derivatives) must give the values
// of the state they are asked for, whatever the object held before: after
// the scalar functions of the same state (the state is held, the switched-on
// part is not computed for it yet), after other blocks and other states, in
// shuffled order. Each block's values on one used object are compared with
// those of a fresh object that has seen only that block at that state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "libzelmo.h"

namespace test_block_state_reuse {

namespace {

using Values = std::vector<double>;

struct State {
    double p, h, T, d, s;  // (p, h) and the T, d, s the medium gives for it
    bool twoPhase;
};

// A block reading the state; each gets the state's own inputs.
struct Reader {
    const char* name;
    std::function<Values(void*, const State&)> read;
    // (p, T) of a two-phase state lies on the saturation line, where either
    // phase is an answer: such a reader is compared for one-phase states only.
    bool onePhaseOnly = false;
};

template <int N, class F>
Values run(F&& f) {
    Values v(N, -7.0);
    f(v.data());
    return v;
}

using Input = double State::*;
using TransportBlock = void (*)(double, double, const double*, void*, double*, double*, double*, double*);
using PhaseTransportBlock = void (*)(double, double, const double*, void*, double*, double*, double*, double*,
                                     double*, double*);

Reader transport(const char* name, TransportBlock f, Input a, Input b, bool onePhaseOnly = false) {
    return {name,
            [=](void* o, const State& x) {
                return run<4>([&](double* v) { f(x.*a, x.*b, nullptr, o, &v[0], &v[1], &v[2], &v[3]); });
            },
            onePhaseOnly};
}

Reader phaseTransport(const char* name, PhaseTransportBlock f, Input a, Input b) {
    return {name, [=](void* o, const State& x) {
                return run<6>([&](double* v) { f(x.*a, x.*b, nullptr, o, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]); });
            }};
}

const std::vector<Reader>& readers() {
    static const std::vector<Reader> list = {
        transport("transport (p, h)", Vedur_VLEFluid_transportProperties_phxi, &State::p, &State::h),
        transport("transport (p, T)", Vedur_VLEFluid_transportProperties_pTxi, &State::p, &State::T, true),
        transport("transport (d, T)", Vedur_VLEFluid_transportProperties_dTxi, &State::d, &State::T),
        transport("transport (p, s)", Vedur_VLEFluid_transportProperties_psxi, &State::p, &State::s),
        {"additional properties (p, h)",
         [](void* o, const State& x) {
             return run<10>([&](double* v) {
                 Vedur_VLEFluid_additionalProperties_phxi(x.p, x.h, nullptr, o, &v[0], &v[1], &v[2], &v[3], &v[4],
                                                          &v[5], &v[6], nullptr, &v[8], &v[9]);
             });
         }},
        {"phase-split extras (p, h)",
         [](void* o, const State& x) {
             return run<6>([&](double* v) {
                 Vedur_VLEFluid_VLEAdditionalProperties_phxi(x.p, x.h, nullptr, o, &v[0], &v[1], &v[2], &v[3], &v[4],
                                                             &v[5]);
             });
         }},
        phaseTransport("phase-split transport (p, h)", Vedur_VLEFluid_VLETransportProperties_phxi, &State::p,
                       &State::h),
        phaseTransport("phase-split transport (d, T)", Vedur_VLEFluid_VLETransportProperties_dTxi, &State::d,
                       &State::T),
        {"derivatives of the additional properties",
         [](void* o, const State& x) {
             return run<9>([&](double* v) {
                 Vedur_VLEFluid_der_additionalProperties_phxi(x.p, x.h, nullptr, o, 1e3, 10, nullptr, &v[0], &v[1],
                                                              &v[2], &v[3], &v[4], &v[5], &v[6], nullptr, &v[7],
                                                              &v[8]);
             });
         }},
        {"derivatives of the transport properties",
         [](void* o, const State& x) {
             return run<4>([&](double* v) {
                 Vedur_VLEFluid_der_transportProperties_phxi(x.p, x.h, nullptr, o, 1e3, 10, nullptr, &v[0], &v[1],
                                                             &v[2], &v[3]);
             });
         }},
        {"derivatives of the phase split",
         [](void* o, const State& x) {
             return run<10>([&](double* v) {
                 Vedur_VLEFluid_der_VLEProperties_phxi(x.p, x.h, nullptr, o, 1e3, 10, nullptr, &v[0], &v[1], &v[2],
                                                       &v[3], &v[4], nullptr, &v[5], &v[6], &v[7], &v[8], &v[9]);
             });
         }},
        {"derivatives of the phase-split extras",
         [](void* o, const State& x) {
             return run<6>([&](double* v) {
                 Vedur_VLEFluid_der_VLEAdditionalProperties_phxi(x.p, x.h, nullptr, o, 1e3, 10, nullptr, &v[0], &v[1],
                                                                 &v[2], &v[3], &v[4], &v[5]);
             });
         }},
    };
    return list;
}

struct Medium {
    const char* name;
    double pLow, pHigh;  // pressures of the sweep
    double tolerance;    // relative, for the searches' ends; 0: bit for bit
};

void* create(const Medium& m) { return Vedur_VLEFluid_createExternalObject(m.name, 0, nullptr, 1, "block reuse"); }

// States from liquid to vapour at pressures up to beyond the critical
// pressure, shuffled (fixed seed), each with the T, d and s of a fresh object.
std::vector<State> states(const Medium& m, int count) {
    void* o = create(m);
    const double pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(nullptr, o);
    Vedur_VLEFluid_destroyExternalObject(o);
    std::mt19937 rng(86);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<State> out;
    while (static_cast<int>(out.size()) < count) {
        const double p = std::exp(std::log(m.pLow) + u(rng) * std::log(m.pHigh / m.pLow));
        void* f = create(m);
        const double ps = std::min(p, 0.98 * pc);
        const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(ps, nullptr, f);
        const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(ps, nullptr, f);
        const double h = hl + (hv - hl) * (1.6 * u(rng) - 0.3);
        State x{p, h, 0, 0, 0, false};
        x.T = Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, f);
        x.d = Vedur_VLEFluidObjectFunctions_density_phxi(p, h, nullptr, f);
        x.s = Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(p, h, nullptr, f);
        const double q = Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(p, h, nullptr, f);
        x.twoPhase = p < pc && q > 0 && q < 1;
        Vedur_VLEFluid_destroyExternalObject(f);
        if (x.T > 0 && x.d > 0) out.push_back(x);
    }
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

std::string text(const Values& v) {
    std::string t;
    for (double x : v) t += " " + std::to_string(x);
    return t;
}

bool close(double a, double b, double tolerance) {
    if (tolerance == 0) return a == b || (std::isnan(a) && std::isnan(b));
    return std::abs(a - b) <= tolerance * std::max({std::abs(a), std::abs(b), 1e-300});
}

// After the scalar functions of a state (and after every earlier state and
// block on the same object), each block gives what it gives on a fresh object.
void blocksGiveTheirStatesValues(const Medium& m, int count) {
    SCOPED_TRACE(m.name);
    // Keeps the medium between the fresh objects (a table medium made here
    // holds the transport properties).
    void* keeper = Vedur_VLEFluid_createExternalObject(m.name, 1, nullptr, 1, "block reuse");
    const auto sweep = states(m, count);
    std::mt19937 rng(90);
    void* shared = create(m);
    int failures = 0;
    for (const State& x : sweep) {
        // Every block at this state, in shuffled order, each after the
        // scalar functions of the state.
        std::vector<const Reader*> order;
        for (const Reader& r : readers())
            if (!(r.onePhaseOnly && x.twoPhase)) order.push_back(&r);
        std::shuffle(order.begin(), order.end(), rng);
        for (const Reader* reader : order) {
            Vedur_VLEFluidObjectFunctions_temperature_phxi(x.p, x.h, nullptr, shared);
            Vedur_VLEFluidObjectFunctions_density_phxi(x.p, x.h, nullptr, shared);
            Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(x.p, x.h, nullptr, shared);
            const Values seen = reader->read(shared, x);
            void* fresh = create(m);
            const Values expected = reader->read(fresh, x);
            Vedur_VLEFluid_destroyExternalObject(fresh);
            for (size_t k = 0; k < seen.size(); ++k) {
                if (close(seen[k], expected[k], m.tolerance)) continue;
                if (++failures <= 40)
                    ADD_FAILURE() << reader->name << " at p=" << x.p << ", h=" << x.h << ", output " << k << ": "
                                  << seen[k] << " on the used object, " << expected[k] << " on a fresh one" << text(seen) << " /" << text(expected);
                break;
            }
        }
    }
    Vedur_VLEFluid_destroyExternalObject(shared);
    Vedur_VLEFluid_destroyExternalObject(keeper);
    EXPECT_EQ(failures, 0);
}

// The saturation search at given T (of the (d, T) states) ends within 1e-6
// near the critical point.
TEST(BlockStateReuse, HelmholtzFluid) { blocksGiveTheirStatesValues({"VEDUR.R134A", 1e5, 6e6, 1e-6}, 30); }

TEST(BlockStateReuse, SplineTableMedium) {
    blocksGiveTheirStatesValues(
        {"INTERPOLATION.CREATESPLINE(P=[1E5:5E7:17],H=[5E4:3.4E6:40],NSTEPSAT=40,MEDIUMNAME=VEDUR.WATER)", 2e5, 4e7, 0},
        40);
}

TEST(BlockStateReuse, BicubicTableMedium) {
    blocksGiveTheirStatesValues(
        {"INTERPOLATION.CREATEBICUBICSPLINE(P=[6E5:2E7:15],H=[-1E5:7E5:40],MEDIUMNAME=VEDUR.CO2)", 8e5, 1.8e7, 0}, 40);
}

// The real-time searches from (d, T), (p, s) and (p, T) end within their
// tolerances and a last Newton step, so that the state found depends on the
// start only at about the rounding of the set's values: next to the
// critical point the
// set's T(h) carries rounding noise of about 1e-11 of T where it is all but
// flat (R134A at 1.04 p_c it steps back by up to 2e-9 K between enthalpies
// 2e-5 J/kg apart), so that (p, T) fixes h only to about 2e-10 of it, and
// the transport values there change about 25 times faster than h. The
// comparison keeps a margin of 1e-8 (a value of another state is farther
// off).
TEST(BlockStateReuse, RealTimeMedium) { blocksGiveTheirStatesValues({"RUVEZOV.R134A", 1e5, 6e6, 1e-8}, 30); }

TEST(BlockStateReuse, CubicFluid) { blocksGiveTheirStatesValues({"VOVODEZO.CARBON_DIOXIDE", 1e6, 1.2e7, 1e-8}, 30); }

}  // namespace

}  // namespace test_block_state_reuse
