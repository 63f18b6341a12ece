// Gas transport over the whole range of every heat-atlas and VDI 4670 gas:
// positive, rising, continuous where the heat-atlas polynomial hands over
// to its continuation, rates against central differences, and at high
// temperatures against the NASA Glenn transport fits (read here from
// data/published/gas/trans.inp by the test's own reader).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GasTesting.h"
#include "substances/VDI4670.h"
#include "substances/VDIWA.h"
#include "support/MessageCapture.h"

namespace test_gas_transport_range {

using namespace gas_test;
using zelmo_test::MessageCapture;

namespace {

using Function = double (*)(int, double);
using Rate = double (*)(int, double, double);

struct Property {
    const char* name;
    Function value;
    Rate rate;
    const double* T_l;
    const double* T_e;
};

const Property kProperties[] = {
    {"viscosity", VDIWA_dynViscosity_gas, der_VDIWA_dynViscosity_gas, VDIWA_Tl_dynViscosity_gas,
     VDIWA_Te_dynViscosity_gas},
    {"conductivity", VDIWA_thermalConductivity_gas, der_VDIWA_thermalConductivity_gas,
     VDIWA_Tl_thermalConductivity_gas, VDIWA_Te_thermalConductivity_gas},
};

bool hasGasRecord(int i) { return A_isobaricSpecificHeatCapacity_gas[i] != 0; }

// The range over which a row is offered as a gas: its own, and 200 K to
// 3000 K for the rows the VDI 4670 gases take their transport from.
std::pair<double, double> offeredRange(int i, const std::vector<int>& vdi4670Rows) {
    double lo = VDIWA_Tmin_gas[i], hi = VDIWA_Tmax_gas[i];
    if (std::find(vdi4670Rows.begin(), vdi4670Rows.end(), i) != vdi4670Rows.end()) {
        lo = std::min(lo, 200.0);
        hi = std::max(hi, 3000.0);
    }
    return {std::max(lo, 1.0), hi};
}

std::vector<int> vdi4670Rows() {
    std::vector<int> rows;
    for (int k = 0; k < _vdi4670_n_mediumNames; ++k) {
        GasPtr g = pureGas("VDI4670", _vdi4670_mediumNames[k]);
        if (g) rows.push_back(g->transportIndex);
    }
    return rows;
}

// One NASA Glenn transport record: per property, intervals of
// ln(f) = A ln T + B / T + C / T^2 + D (f in micropoise or microwatt/(cm K)).
}  // namespace

TEST(GasTransportRange, PositiveRisingContinuousWithRatesOverTheWholeRange) {
    const std::vector<int> vdi = vdi4670Rows();
    ASSERT_EQ(vdi.size(), 9u);
    int rows = 0, shaped = 0;
    MessageCapture capture;
    for (int i = 0; i < VDIWA_COUNT; ++i) {
        if (!hasGasRecord(i)) continue;
        const auto range = offeredRange(i, vdi);
        for (const Property& p : kProperties) {
            if (p.value(i, 300) == -1) continue;  // no data
            SCOPED_TRACE(std::string(capitalVDIWAMediumNames[i]) + " " + p.name);
            const double T_l = p.T_l[i], T_e = p.T_e[i];
            ASSERT_GT(T_e, T_l);
            // Continuous at both ends: the values on either side of each end;
            // above T_e, where the NASA fit gives the shape, the slope too.
            for (double T_b : {T_l, T_e}) {
                const double below = p.value(i, std::nextafter(T_b, 0.0)), above = p.value(i, std::nextafter(T_b, 1e9));
                EXPECT_NEAR(below, above, 1e-12 * above) << T_b;
            }
            const VDIWATransportShape& shape = (p.rate == der_VDIWA_dynViscosity_gas
                                                    ? VDIWA_shape_dynViscosity_gas
                                                    : VDIWA_shape_thermalConductivity_gas)[i];
            if (shape.count > 0) {
                const double below = p.rate(i, std::nextafter(T_e, 0.0), 1), above = p.rate(i, std::nextafter(T_e, 1e9), 1);
                EXPECT_NEAR(below, above, 1e-9 * std::fabs(above)) << "slope at T_e";
                ++shaped;
            }
            // Positive and rising on a logarithmic grid, with the ends.
            std::vector<double> grid;
            for (int k = 0; k <= 300; ++k) grid.push_back(range.first * std::pow(range.second / range.first, k / 300.0));
            for (double T_b : {T_l, T_e})
                if (T_b > range.first && T_b < range.second)
                    for (double f : {0.999, 1.0, 1.001}) grid.push_back(f * T_b);
            std::sort(grid.begin(), grid.end());
            double previous = 0;
            for (double T : grid) {
                const double f = p.value(i, T);
                ASSERT_GT(f, previous) << "T=" << T;
                previous = f;
                // The rate against a central difference (not across an end,
                // nor across an end of the NASA fit's intervals above T_e,
                // where the fit's slope jumps by its own accuracy).
                const double step = 1e-4 * T;
                bool acrossFitEnd = false;
                for (int k = 0; k + 1 < shape.count; ++k)
                    acrossFitEnd = acrossFitEnd || std::fabs(T - shape.interval[k][1]) <= 2 * step;
                if (std::fabs(T - T_l) > 2 * step && std::fabs(T - T_e) > 2 * step && !acrossFitEnd) {
                    const double difference = (p.value(i, T + step) - p.value(i, T - step)) / (2 * step);
                    EXPECT_NEAR(p.rate(i, T, 1.0), difference, 1e-6 * std::fabs(difference) + 1e-18) << "T=" << T;
                }
            }
            ++rows;
        }
    }
    EXPECT_GT(rows, 480);
    EXPECT_GE(shaped, 97);
    // Continuing is the design: no range warning from these functions.
    EXPECT_EQ(capture.count("extrapolated"), 0);
}

// The gases themselves: no value is limited in the mixing rule anywhere in
// their range.
TEST(GasTransportRange, NoLimitedValueInAnyGasState) {
    MessageCapture capture;
    std::vector<std::string> names;
    for (int i = 0; i < VDIWA_COUNT; ++i)
        if (hasGasRecord(i)) names.push_back(std::string("VDIWA.") + capitalVDIWAMediumNames[i]);
    for (int k = 0; k < _vdi4670_n_mediumNames; ++k) names.push_back(std::string("VDI4670.") + _vdi4670_mediumNames[k]);
    int states = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ModelPtr m = model(name.c_str(), 0, {}, 1);
        if (!m || !m->pureGases[0]->dynamicViscosity || !m->pureGases[0]->thermalConductivity) continue;
        ObjectPtr o = object(m.get());
        for (int k = 0; k <= 20; ++k) {
            const double T = m->T_min * std::pow(m->T_max / m->T_min, k / 20.0);
            m->setState_pTxi(nullptr, o.get(), m.get(), 1e5, T);
            ASSERT_GT(o->eta, 0);
            ASSERT_GT(o->lambda, 0);
            ++states;
        }
    }
    EXPECT_GT(states, 5000);
    EXPECT_EQ(capture.count("limited to 1e-15"), 0);
}

// Above the heat-atlas data, against the NASA fits: the VDI 4670 gases of
// combustion (water, carbon dioxide, sulphur dioxide, carbon monoxide,
// nitrogen, oxygen) against their own fits, dry air against the Wilke
// mixture of the NASA nitrogen, oxygen and argon, within 5 % from 1000 K to
// 3000 K.
TEST(GasTransportRange, HighTemperaturesAgainstTheNasaFits) {
    const std::map<std::string, NasaFit> nasa = readTransInp();
    for (const char* species : {"N2", "O2", "Ar", "H2O", "CO2", "SO2", "CO"}) ASSERT_TRUE(nasa.count(species)) << species;
    const NasaFit &n2 = nasa.at("N2"), &o2 = nasa.at("O2"), &ar = nasa.at("Ar");
    // The check values of the NASA oxygen viscosity in micropascal seconds.
    const double oxygen[][2] = {{1500, 64.1}, {2000, 77.5}, {2500, 89.9}, {3000, 101.6}};
    for (const auto& row : oxygen) EXPECT_NEAR(1e6 * o2.eta(row[0]), row[1], 0.05);

    // Wilke's rule with the NASA pure gases.
    const std::vector<double> M = {0.02801348, 0.0319988, 0.039948}, y = {0.781109, 0.209548, 0.009343};
    auto wilke = [&](double T, bool viscosity) {
        const std::vector<double> eta = {n2.eta(T), o2.eta(T), ar.eta(T)};
        return wilkeMixture(y, M, eta, viscosity ? eta : std::vector<double>{n2.lambda(T), o2.lambda(T), ar.lambda(T)});
    };
    const double air[][2] = {{1500, 56.4}, {2000, 68.3}, {2500, 79.6}, {3000, 90.6}};
    for (const auto& row : air) EXPECT_NEAR(1e6 * wilke(row[0], true), row[1], 0.05);

    struct Case {
        const char* gas;
        std::function<double(double)> eta, lambda;
    };
    std::vector<Case> cases = {
        {"DRYAIR", [&](double T) { return wilke(T, true); }, [&](double T) { return wilke(T, false); }}};
    for (const auto& pair : std::vector<std::pair<const char*, const char*>>{{"NITROGEN", "N2"},
                                                                            {"OXYGEN", "O2"},
                                                                            {"WATER", "H2O"},
                                                                            {"CARBON_DIOXIDE", "CO2"},
                                                                            {"SULPHUR_DIOXIDE", "SO2"},
                                                                            {"CARBON_MONOXIDE", "CO"}}) {
        const NasaFit& fit = nasa.at(pair.second);
        cases.push_back({pair.first, [&fit](double T) { return fit.eta(T); }, [&fit](double T) { return fit.lambda(T); }});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gas);
        const GasPtr g = pureGas("VDI4670", c.gas);
        ASSERT_TRUE(g);
        for (double T = 1000; T <= 3000; T += 50) {
            const double eta = g->dynamicViscosity(g.get(), T), lambda = g->thermalConductivity(g.get(), T);
            EXPECT_NEAR(eta / c.eta(T), 1, 0.05) << T;
            EXPECT_NEAR(lambda / c.lambda(T), 1, 0.05) << T;
        }
        std::printf("%-16s eta %+.1f %+.1f %+.1f %%, lambda %+.1f %+.1f %+.1f %% at 1500, 2000, 3000 K against NASA\n",
                    c.gas, 100 * (g->dynamicViscosity(g.get(), 1500) / c.eta(1500) - 1),
                    100 * (g->dynamicViscosity(g.get(), 2000) / c.eta(2000) - 1),
                    100 * (g->dynamicViscosity(g.get(), 3000) / c.eta(3000) - 1),
                    100 * (g->thermalConductivity(g.get(), 1500) / c.lambda(1500) - 1),
                    100 * (g->thermalConductivity(g.get(), 2000) / c.lambda(2000) - 1),
                    100 * (g->thermalConductivity(g.get(), 3000) / c.lambda(3000) - 1));
    }
}

}  // namespace test_gas_transport_range
