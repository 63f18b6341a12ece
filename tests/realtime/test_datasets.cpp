// The compiled-in data sets against their source media, evaluated through the
// library's exported VLE functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "realtime/RTRefrigerant.h"
#include "zelmo/realtime.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

using Vedur::RTDataSet;

namespace {

// Zones of the accuracy check, first match wins: beyond the outer transport
// boundaries (conductivity and viscosity only), the band below isobar 1
// (extrapolated from isobars 1 and 2), the edges of the left-out band around
// the critical pressure (0.85-0.95 p_c, 1.1-1.25 p_c), then liquid, vapour
// and supercritical states.
enum Zone { LIQUID, VAPOUR, SUPERCRITICAL, BELOW_PC, ABOVE_PC, LOWEST, BEYOND, ZONES };
const char* const kZoneNames[ZONES] = {"liquid",       "vapour",         "supercritical",
                                       "0.85-0.95 p_c", "1.1-1.25 p_c", "lowest isobars",
                                       "beyond transport boundary"};

// Largest deviation allowed per zone and family: T (K), density (relative),
// s (J/(kg K)), cp, kappa, lambda, nu (relative). The targets are 0.1 K,
// 0.5 %, 1 J/(kg K), 3 %, 3 %, 2 %, 2 %; larger bounds are the deviations the
// curve forms reach there (listed in README.md).
constexpr int FAMILIES = 7;
using ZoneBounds = double[ZONES][FAMILIES];
#define TARGETS 0.1, 0.005, 1, 0.03, 0.03, 0.02, 0.02

struct SetCase {
    const char* name;
    const char* medium;
    int nSat, nP;
    bool ownL2;
    int nuRows;
    double pLow, pHigh;
    ZoneBounds bounds;
    // Transport values are compared from this temperature up (the source's
    // R1234YF viscosity, by corresponding states with R134A, is out of range
    // below it).
    double transportTmin;
};

const SetCase kSets[] = {
    {"RARAZIRIR_CO2", "VEDUR.CO2", 96, 160, true, 6, 518031.917298395, 20000000,
     {{TARGETS},
      {TARGETS},
      {TARGETS},
      {TARGETS},
      {TARGETS},
      {TARGETS},
      {0.1, 0.005, 1, 0.03, 0.03, 0.02, 0.11}},
     0},
    {"RARAZIRIR_R134A", "VEDUR.R134A", 50, 70, false, 10, 389.607494987506, 9859280,
     {{TARGETS},
      {TARGETS},
      {TARGETS},
      {TARGETS},
      {0.13, 0.005, 1, 0.03, 0.03, 0.02, 0.02},
      {0.1, 0.005, 1.2, 0.03, 0.03, 0.02, 0.02},
      {0.1, 0.005, 1, 0.03, 0.03, 0.09, 0.59}},
     0},
    {"RARAZIRIR_R1234YF", "VEDUR.R1234YF", 50, 70, false, 10, 31507.5588478004, 9182200,
     {{0.12, 0.005, 1, 0.03, 0.03, 0.02, 0.02},
      {TARGETS},
      {0.14, 0.005, 1, 0.03, 0.03, 0.02, 0.046},
      {0.2, 0.005, 1, 0.057, 0.03, 0.02, 0.03},
      {0.19, 0.005, 1, 0.03, 0.03, 0.02, 0.02},
      {TARGETS},
      {0.1, 0.005, 1, 0.03, 0.03, 0.031, 0.19}},
     170},
    {"RARAZIRIR_WATER", "VEDUR.WATER", 96, 160, true, 6, 611.654771006898, 34649000,
     {{0.1, 0.005, 1, 0.03, 0.03, 0.023, 0.12},
      {TARGETS},
      {TARGETS},
      {0.1, 0.005, 1, 0.03, 0.03, 0.02, 0.028},
      {0.13, 0.005, 1, 0.03, 0.03, 0.02, 0.02},
      {TARGETS},
      {0.1, 0.005, 1, 0.03, 0.03, 0.2, 0.71}},
     0},
    {"RARAZIRIR_R407C", "VEDUR.R407CPPF", 98, 136, false, 6, 103664.496764116, 8914402.1181847,
     {{TARGETS},
      {TARGETS},
      {TARGETS},
      {TARGETS},
      {TARGETS},
      {TARGETS},
      {0.1, 0.005, 1, 0.03, 0.03, 0.024, 0.098}},
     0},
    {"RARAZIRIR_R410A", "VEDUR.R410APPF", 53, 73, false, 10, 29160.3353747603, 7869425.66072085,
     {{0.1, 0.005, 1, 0.03, 0.03, 0.02, 0.043},
      {TARGETS},
      {TARGETS},
      {TARGETS},
      {0.18, 0.005, 1, 0.03, 0.03, 0.02, 0.02},
      {TARGETS},
      {0.1, 0.005, 1, 0.03, 0.03, 0.028, 0.14}},
     0},
};

// Boundary from a split parameter and its mode: 0 absolute, 1 offset from
// the base, otherwise a fraction of the way from the base to the limit.
double split(int mode, double parameter, double base, double limit) {
    return mode == 0 ? parameter : mode == 1 ? base + parameter : base + (limit - base) * parameter;
}

// True where the transport families continue beyond their outer boundary:
// above the second vapour split, below the second liquid split.
bool beyondTransportBoundary(const Vedur::GeneralData& g, double p_c, double h_c, double h_l, double h_v, double p,
                             double h) {
    double b;
    bool vapour;
    if (p > p_c) {
        b = h_c + (p - p_c) * g.splitSlope;
        vapour = h > b;
    } else {
        vapour = h > h_v;
        b = vapour ? h_v : h_l;
    }
    if (vapour) {
        const double first = split(g.vapourSplitMode, g.vapourSplit, b, g.h_max);
        return h >= first && h >= split(g.transportVapourSplitMode, g.transportVapourSplit, first, g.h_max);
    }
    const double first = split(g.liquidSplitMode, g.liquidSplit, b, g.h_min);
    return h <= first && h <= split(g.transportLiquidSplitMode, g.transportLiquidSplit, first, g.h_min);
}

const RTDataSet* setOf(const char* name) {
    int count = 0;
    const Vedur::RTDataSetName* names = Vedur::rtDataSetNames(&count);
    for (int k = 0; k < count; ++k)
        if (std::strcmp(names[k].name, name) == 0) return names[k].set;
    return nullptr;
}

struct Record {
    RTRefrigerant* r;
    explicit Record(const char* name) : r(createRTRefrigerant(name)) {}
    ~Record() { destroyRTRefrigerant(r); }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
};

struct Fluid {
    void* object;
    explicit Fluid(const char* medium) : object(Vedur_VLEFluid_createExternalObject(medium, 1, nullptr, 1, nullptr)) {}
    ~Fluid() { Vedur_VLEFluid_destroyExternalObject(object); }
    Fluid(const Fluid&) = delete;
    Fluid& operator=(const Fluid&) = delete;
};

double rel(double a, double b) { return std::fabs(a / b - 1); }

TEST(RTDataSets, LayoutOfEverySet) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        ASSERT_NE(set, nullptr);
        const Vedur::GeneralData& g = *set->generalData;
        const int E = c.nSat - 1, np = c.nP;
        EXPECT_EQ(g.criticalRow, E);
        EXPECT_EQ(g.isobarCount, np);
        const double* P = set->pressureData;
        EXPECT_EQ(P[0], c.pLow);
        EXPECT_EQ(P[np - 1], c.pHigh);
        for (int i = 1; i < np; ++i) EXPECT_GT(P[i], P[i - 1]) << i;
        // Subcritical isobars crowd towards the critical pressure (in ln p:
        // the sets span up to five decades of pressure).
        EXPECT_LT(std::log(P[E] / P[E - 1]), 0.5 * std::log(P[E / 2 + 1] / P[E / 2]));
        EXPECT_LT(std::log(P[E - 1] / P[E - 2]), std::log(P[E / 2 + 1] / P[E / 2]));
        // Row E is the source's critical point.
        const double* S = set->satData;
        EXPECT_EQ(P[E], Vedur_VLEFluidFunctions_criticalPressure_xi(nullptr, c.medium, 1));
        EXPECT_EQ(S[0 * c.nSat + E], Vedur_VLEFluidFunctions_criticalSpecificEnthalpy_xi(nullptr, c.medium, 1));
        EXPECT_EQ(S[3 * c.nSat + E], Vedur_VLEFluidFunctions_criticalTemperature_xi(nullptr, c.medium, 1));
        EXPECT_DOUBLE_EQ(1 / S[6 * c.nSat + E], Vedur_VLEFluidFunctions_criticalDensity_xi(nullptr, c.medium, 1));
        EXPECT_EQ(S[12 * c.nSat + E], Vedur_VLEFluidFunctions_criticalSpecificEntropy_xi(nullptr, c.medium, 1));
        for (int f = 0; f < 6; ++f) {
            EXPECT_EQ(set->curves[f][Vedur::RT_SLOT_L2] == set->curves[f][Vedur::RT_SLOT_L1], !c.ownL2);
        }
        if (c.nuRows == 10) {
            for (int slot = 0; slot < 4; ++slot)
                for (int k = 6; k < 10; ++k)
                    for (int j = 0; j < np; ++j) {
                        ASSERT_EQ(set->curves[Vedur::RT_FAMILY_NU][slot][k * np + j], 0.0);
                    }
        }
    }
}

TEST(RTDataSets, PrintedCheckValues) {
    struct Case {
        const char* name;
        double T_c, p_c, d_c, s_c, h_c, p_triple, T_triple;  // NaN: not checked
    };
    const double N = NAN;
    const Case cases[] = {
        {"RARAZIRIR_CO2", 304.128209661834, 7377300, 467.6005715596177, 1433.62510296268, 332245.60614564,
         518031.917298395, 216.594999999285},
        {"rarazirir_water", 647.096, 22064000, N, N, N, N, 273.160000004362},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record r(c.name);
        ASSERT_NE(r.r, nullptr);
        double d_c, h_c, p_c, s_c, T_c, p_t, T_t;
        RT_criticalDataRecord_(&d_c, &h_c, &p_c, &s_c, &T_c, r.r);
        RT_triplePoint_(&p_t, &T_t, r.r);
        const double got[] = {T_c, p_c, d_c, s_c, h_c, p_t, T_t};
        const double want[] = {c.T_c, c.p_c, c.d_c, c.s_c, c.h_c, c.p_triple, c.T_triple};
        for (int k = 0; k < 7; ++k)
            if (!std::isnan(want[k])) {
                EXPECT_LT(rel(got[k], want[k]), 1e-5) << k << ": " << got[k];
            }
    }
    // CO2 isobar 40.
    Record co2("RARAZIRIR_CO2");
    const double p40 = 4918229.27866546;
    EXPECT_EQ(setOf("RARAZIRIR_CO2")->pressureData[40], p40);
    double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
    RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, co2.r, p40);
    EXPECT_LT(rel(h_l, 235875.656004149), 1e-5);
    EXPECT_LT(rel(h_v, 418585.653308929), 1e-5);
    EXPECT_LT(rel(T_l, 286.753253763493), 1e-5);
    // R407C: the triple temperature is the dew temperature of the lowest
    // isobar; the bubble temperature there is 230 K.
    Record r407c("RARAZIRIR_R407C");
    ASSERT_NE(r407c.r, nullptr);
    double p_t, T_t;
    RT_triplePoint_(&p_t, &T_t, r407c.r);
    const double pLow = setOf("RARAZIRIR_R407C")->pressureData[0];
    EXPECT_EQ(p_t, pLow);
    RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, r407c.r, pLow);
    EXPECT_LT(rel(T_t, 236.987063593), 1e-5) << T_t;
    EXPECT_EQ(T_t, T_v);
    EXPECT_LT(rel(T_l, 230.000000126), 1e-5) << T_l;
    // Names in any letter case; the table prefix is no name.
    for (const char* name : {"RARAZIRIR_CO2", "rarazirir_co2", "RaRaZiRiR_R134a", "rarazirir_r1234yf", "Rarazirir_Water",
                             "rarazirir_r407c", "RARAZIRIR_r410a"}) {
        Record any(name);
        EXPECT_NE(any.r, nullptr) << name;
    }
    EXPECT_EQ(createRTRefrigerant("RARAZIRIR_R744"), nullptr);
}

TEST(RTDataSets, SaturationRowsAreTheSourceStates) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        Record r(c.name);
        Fluid fluid(c.medium);
        ASSERT_NE(r.r, nullptr);
        const int E = c.nSat - 1;
        const bool blend = std::strstr(c.medium, "PPF") != nullptr;
        for (int i = 0; i < E; ++i) {
            const double p = set->pressureData[i];
            double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
            RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, r.r, p);
            double rd_l, rh_l, rp_l, rs_l, rT_l, rd_v, rh_v, rp_v, rs_v, rT_v;
            Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, fluid.object, &rd_l, &rh_l, &rp_l, &rs_l, &rT_l,
                                                    &rd_v, &rh_v, &rp_v, &rs_v, &rT_v);
            const double got[] = {T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v};
            const double want[] = {rT_l, rT_v, rd_l, rd_v, rh_l, rh_v, rs_l, rs_v};
            for (int k = 0; k < 8; ++k)
                EXPECT_NEAR(got[k], want[k], 1e-9 * std::max(1.0, std::fabs(want[k]))) << "row " << i << " value " << k;
            // The blends keep their glide: at one pressure the dew point is
            // warmer than the bubble point.
            if (blend) {
                EXPECT_GT(T_v, T_l) << "row " << i;
            }
        }
    }
}

// Deviations at the midpoints between neighbouring isobars, ten enthalpies per
// side, outside 0.95 p_c < p < 1.1 p_c and at least 1 kJ/kg from saturation,
// each within the bound of its zone.
TEST(RTDataSets, ForwardFamiliesFollowTheSource) {
    const char* names[FAMILIES] = {"T", "density", "s", "cp", "kappa", "lambda", "nu"};
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        const RTDataSet* set = setOf(c.name);
        Record r(c.name);
        Fluid fluid(c.medium);
        ASSERT_NE(r.r, nullptr);
        const Vedur::GeneralData& g = *set->generalData;
        const double p_c = set->pressureData[g.criticalRow];
        const double h_c = set->satData[g.criticalRow];
        double p_t, T_t;
        RT_triplePoint_(&p_t, &T_t, r.r);
        int visited[ZONES] = {};
        for (int j = 0; j + 1 < c.nP; ++j) {
            const double p = 0.5 * (set->pressureData[j] + set->pressureData[j + 1]);
            if (p > 0.95 * p_c && p < 1.1 * p_c) continue;
            double d0, hLow, s0;
            Vedur_VLEFluid_properties_pTxi(p, T_t + 2, nullptr, fluid.object, &d0, &hLow, &s0);
            double sides[2][2];
            int nSides = 0;
            double h_l = h_c, h_v = h_c;
            if (p < p_c) {
                double p_l, p_v, T_l, T_v, d_l, d_v, s_l, s_v;
                RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, r.r, p);
                if (h_l - 1000 > hLow) sides[nSides][0] = hLow, sides[nSides++][1] = h_l - 1000;
                sides[nSides][0] = h_v + 1000, sides[nSides++][1] = g.h_max;
            } else {
                sides[nSides][0] = hLow, sides[nSides++][1] = g.h_max;
            }
            for (int side = 0; side < nSides; ++side)
                for (int k = 0; k < 10; ++k) {
                    const double h = sides[side][0] + (sides[side][1] - sides[side][0]) * k / 9.0;
                    double d, s, T, q, cp, cv, beta, kappa, drhodp, drhodh, dxi[1], w, gamma, Pr, lambda, eta, sigma;
                    Vedur_VLEFluid_properties_phxi(p, h, nullptr, fluid.object, &d, &s, &T);
                    Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, fluid.object, &q, &cp, &cv, &beta, &kappa,
                                                             &drhodp, &drhodh, dxi, &w, &gamma);
                    Vedur_VLEFluid_transportProperties_phxi(p, h, nullptr, fluid.object, &Pr, &lambda, &eta, &sigma);
                    double rT, rcp, rv, rdvdh, rs, rkappa, rlambda, rnu;
                    RT_Temperature_specificHeatCapacity(&rT, &rcp, r.r, p, h);
                    RT_specificVolume_dvdh(&rv, &rdvdh, r.r, p, h);
                    RT_specificEntropy(&rs, r.r, p, h);
                    RT_compressibility(&rkappa, r.r, p, h);
                    RT_thermalConductivity(&rlambda, r.r, p, h);
                    RT_kinematicViscosity(&rnu, r.r, p, h);
                    const double dev[FAMILIES] = {std::fabs(rT - T),  rel(1 / rv, d),       std::fabs(rs - s),
                                                  rel(rcp, cp),       rel(rkappa, kappa),   rel(rlambda, lambda),
                                                  rel(rnu, eta / d)};
                    const Zone zone = p < set->pressureData[1]        ? LOWEST
                                      : p < p_c && p >= 0.85 * p_c    ? BELOW_PC
                                      : p > p_c && p <= 1.25 * p_c    ? ABOVE_PC
                                      : p > p_c                       ? SUPERCRITICAL
                                      : h < h_l                       ? LIQUID
                                                                      : VAPOUR;
                    const bool beyond = beyondTransportBoundary(g, p_c, h_c, h_l, h_v, p, h);
                    const int families = T < c.transportTmin ? 5 : FAMILIES;
                    for (int f = 0; f < families; ++f) {
                        const int z = f >= 5 && beyond ? BEYOND : zone;
                        ++visited[z];
                        EXPECT_LE(dev[f], c.bounds[z][f])
                            << names[f] << " in zone " << kZoneNames[z] << " at p " << p << " Pa, h " << h << " J/kg";
                    }
                }
        }
        // Every zone is reached (the grid covers the whole domain).
        for (int z = 0; z < ZONES; ++z) EXPECT_GT(visited[z], 0) << kZoneNames[z];
    }
}

}  // namespace
