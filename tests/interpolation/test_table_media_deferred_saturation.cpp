// The (p, h) states of the table media leave their saturated states (and,
// asked for T, d or s, their other fields) to the first reader. Every reader of them (phase-split and saturation accessors
// and blocks, the other input pairs at the same pressure, temperature-based
// saturation, quality states, the transport and derivative blocks) must see
// the numbers of the state's own pressure: each reader runs after every
// state of a shuffled sweep on one object (so that it meets states left
// deferred, at a new or at the same pressure) and gives, bit for bit, what
// it gives on a fresh object that has seen nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "libzelmo.h"

namespace test_table_media_deferred_saturation {

namespace {

using Values = std::vector<double>;

// A reader: what it gives for the state (p, h) with entropy s and
// temperature T (the other input pairs take those).
struct Reader {
    const char* name;
    std::function<Values(void* object, double p, double h, double s, double T)> read;
};

Values block(int n, const std::function<void(double*)>& run) {
    Values v(static_cast<size_t>(n), 0.0);
    run(v.data());
    return v;
}

const std::vector<Reader>& readers() {
    static const std::vector<Reader> list = {
        {"phase-split accessors",
         [](void* o, double p, double h, double, double) {
             return Values{Vedur_VLEFluidObjectFunctions_liquidDensity_phxi(p, h, nullptr, o),
                           Vedur_VLEFluidObjectFunctions_vapourSpecificEntropy_phxi(p, h, nullptr, o),
                           Vedur_VLEFluidObjectFunctions_liquidTemperature_phxi(p, h, nullptr, o),
                           Vedur_VLEFluidObjectFunctions_vapourSpecificHeatCapacity_phxi(p, h, nullptr, o),
                           Vedur_VLEFluidObjectFunctions_liquidIsothermalCompressibility_phxi(p, h, nullptr, o)};
         }},
        {"saturation accessors",
         [](void* o, double p, double, double, double) {
             return Values{Vedur_VLEFluidObjectFunctions_bubbleDensity_pxi(p, nullptr, o),
                           Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, nullptr, o),
                           Vedur_VLEFluidObjectFunctions_dewSpeedOfSound_pxi(p, nullptr, o),
                           Vedur_VLEFluidObjectFunctions_bubbleSpecificEntropy_pxi(p, nullptr, o),
                           Vedur_VLEFluidObjectFunctions_dewIsobaricThermalExpansionCoefficient_pxi(p, nullptr, o)};
         }},
        {"phase-split block",
         [](void* o, double p, double h, double, double) {
             return block(12, [&](double* x) {
                 Vedur_VLEFluid_VLEProperties_phxi(p, h, nullptr, o, &x[0], &x[1], &x[2], &x[3], &x[4], &x[5], &x[6],
                                                   &x[7], &x[8], &x[9], &x[10], &x[11]);
             });
         }},
        {"saturation block",
         [](void* o, double p, double, double, double) {
             return block(10, [&](double* x) {
                 Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, o, &x[0], &x[1], &x[2], &x[3], &x[4], &x[5],
                                                         &x[6], &x[7], &x[8], &x[9]);
             });
         }},
        {"phase-split extras block",
         [](void* o, double p, double h, double, double) {
             return block(6, [&](double* x) {
                 Vedur_VLEFluid_VLEAdditionalProperties_phxi(p, h, nullptr, o, &x[0], &x[1], &x[2], &x[3], &x[4],
                                                             &x[5]);
             });
         }},
        {"phase-split transport block",
         [](void* o, double p, double h, double, double) {
             return block(6, [&](double* x) {
                 Vedur_VLEFluid_VLETransportProperties_phxi(p, h, nullptr, o, &x[0], &x[1], &x[2], &x[3], &x[4],
                                                            &x[5]);
             });
         }},
        {"(p, s) and (p, T) states",
         [](void* o, double p, double, double s, double T) {
             return Values{Vedur_VLEFluidObjectFunctions_density_psxi(p, s, nullptr, o),
                           Vedur_VLEFluidObjectFunctions_steamMassFraction_psxi(p, s, nullptr, o),
                           Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, o),
                           Vedur_VLEFluidObjectFunctions_liquidDensity_psxi(p, s, nullptr, o)};
         }},
        {"temperature-based saturation",
         [](void* o, double, double, double, double T) {
             return Values{Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(T, nullptr, o),
                           Vedur_VLEFluidObjectFunctions_dewDensity_Txi(T, nullptr, o),
                           Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_Txi(T, nullptr, o)};
         }},
        {"the state's other fields",
         [](void* o, double p, double h, double, double) {
             Values v{Vedur_VLEFluidObjectFunctions_specificIsobaricHeatCapacity_phxi(p, h, nullptr, o),
                      Vedur_VLEFluidObjectFunctions_speedOfSound_phxi(p, h, nullptr, o),
                      Vedur_VLEFluidObjectFunctions_dynamicViscosity_phxi(p, h, nullptr, o)};
             const Values b = block(10, [&](double* x) {
                 Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, o, &x[0], &x[1], &x[2], &x[3], &x[4], &x[5],
                                                          &x[6], nullptr, &x[7], &x[8]);
             });
             v.insert(v.end(), b.begin(), b.end());
             return v;
         }},
        {"quality state and phase code",
         [](void* o, double p, double h, double, double) {
             double hq = 0;
             int phase = -3;
             Vedur_VLEFluid_Cached_phase_phxi(p, h, nullptr, o, &phase);
             Vedur_VLEFluid_Cached_specificEnthalpy_pqxi(p, 0.3, nullptr, o, &hq);
             return Values{hq, static_cast<double>(phase)};
         }},
        {"derivative blocks",
         [](void* o, double p, double h, double, double) {
             return block(20, [&](double* x) {
                 Vedur_VLEFluid_der_VLEProperties_phxi(p, h, nullptr, o, 1e3, 10, nullptr, &x[0], &x[1], &x[2],
                                                       &x[3], &x[4], &x[5], &x[6], &x[7], &x[8], &x[9], &x[10]);
                 Vedur_VLEFluid_der_additionalProperties_phxi(p, h, nullptr, o, 1e3, 10, nullptr, &x[11], &x[12],
                                                              &x[13], &x[14], &x[15], &x[16], &x[17], &x[18],
                                                              &x[19], &x[11]);
             });
         }},
    };
    return list;
}

std::uint64_t bits(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

bool sameBits(const Values& a, const Values& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (bits(a[k]) != bits(b[k])) return false;
    return true;
}

struct Medium {
    const char* name;
    double pLow, pHigh;  // the table's pressure range
};

// States around the dome of the medium (from its own saturation lines, taken
// on a fresh object) and beyond its critical pressure, shuffled (fixed seed).
std::vector<std::pair<double, double>> states(const Medium& m, int count) {
    void* o = Vedur_VLEFluid_createExternalObject(m.name, 0, nullptr, 1, "deferred saturation");
    const double pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(nullptr, o);
    std::mt19937 rng(90);
    std::uniform_real_distribution<double> logP(std::log(1.05 * m.pLow), std::log(0.98 * m.pHigh));
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<std::pair<double, double>> out;
    while (static_cast<int>(out.size()) < count) {
        double p = std::exp(logP(rng));
        if (p >= pc && u(rng) < 0.7) p = pc * (0.2 + 0.79 * u(rng));  // mostly below pc
        const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(std::min(p, pc), nullptr, o);
        const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(std::min(p, pc), nullptr, o);
        const double span = std::max(hv - hl, 1e5);
        // Liquid, two-phase and vapour in about equal parts.
        const double h = hl + span * (1.6 * u(rng) - 0.3);
        out.emplace_back(p, h);
        // A second state at the same pressure now and then (the saturation
        // kept, the phase test made again).
        if (u(rng) < 0.3) out.emplace_back(p, hl + span * (1.6 * u(rng) - 0.3));
    }
    Vedur_VLEFluid_destroyExternalObject(o);
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

void readersSeeTheStatesOwnPressure(const Medium& m) {
    const auto sweep = states(m, 150);
    // Blocks switch on what they read (transport, derivatives, phase-split
    // extras) after the object holds the state: the switched-on part must
    // still be this state's.
    for (const Reader& reader : readers()) {
        void* shared = Vedur_VLEFluid_createExternalObject(m.name, 0, nullptr, 1, "deferred saturation");
        int failures = 0;
        for (const auto& x : sweep) {
            const double p = x.first, h = x.second;
            // The state as the benchmark visits it, then the reader; on the
            // fresh object this state alone.
            const auto visit = [&](void* o, double* T, double* s) {
                *T = Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, o);
                Vedur_VLEFluidObjectFunctions_density_phxi(p, h, nullptr, o);
                *s = Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(p, h, nullptr, o);
            };
            double T, s, Tf, sf;
            visit(shared, &T, &s);
            const Values seen = reader.read(shared, p, h, s, T);
            void* fresh = Vedur_VLEFluid_createExternalObject(m.name, 0, nullptr, 1, "deferred saturation fresh");
            visit(fresh, &Tf, &sf);
            const Values expected = reader.read(fresh, p, h, s, T);
            Vedur_VLEFluid_destroyExternalObject(fresh);
            if (!sameBits(seen, expected) && ++failures <= 3) {
                std::string text;
                for (size_t k = 0; k < seen.size(); ++k)
                    text += " " + std::to_string(seen[k]) + (bits(seen[k]) == bits(expected[k]) ? "" : "!=" +
                                                              std::to_string(expected[k]));
                ADD_FAILURE() << m.name << ", " << reader.name << " after p=" << p << ", h=" << h << ":" << text;
            }
        }
        Vedur_VLEFluid_destroyExternalObject(shared);
    }
}

const Medium kMedia[] = {
    {"INTERPOLATION.CREATESPLINE(P=[1E5:5E7:17],H=[5E4:3.4E6:40],NSTEPSAT=40,MEDIUMNAME=VEDUR.WATER)", 1e5, 5e7},
    {"INTERPOLATION.CREATESPLINE(P=[6E5:2E7:15],H=[-1E5:7E5:40],NSTEPSAT=40,MEDIUMNAME=VEDUR.CO2)", 6e5, 2e7},
    {"INTERPOLATION.CREATELINEAR(P=[1E5:5E7:17],H=[5E4:3.4E6:40],MEDIUMNAME=VEDUR.WATER)", 1e5, 5e7},
    {"INTERPOLATION.CREATELINEAR(P=[6E5:2E7:15],H=[-1E5:7E5:40],MEDIUMNAME=VEDUR.CO2)", 6e5, 2e7},
    {"INTERPOLATION.CREATEBICUBICSPLINE(P=[1E5:5E7:17],H=[5E4:3.4E6:40],MEDIUMNAME=VEDUR.WATER)", 1e5, 5e7},
    {"INTERPOLATION.CREATEBICUBICSPLINE(P=[6E5:2E7:15],H=[-1E5:7E5:40],MEDIUMNAME=VEDUR.CO2)", 6e5, 2e7},
};

TEST(TableMediaDeferredSaturation, EveryReaderSeesTheStatesOwnPressure) {
    for (const Medium& m : kMedia) readersSeeTheStatesOwnPressure(m);
}

}  // namespace

}  // namespace test_table_media_deferred_saturation
