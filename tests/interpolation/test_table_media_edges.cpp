// The table media at the edges of what their tables hold: states inside the
// dome with the two-phase region deactivated, a pressure on the critical
// knot, pressures between a table's end and the critical pressure, states
// far beyond the table, derivative blocks of media without derivatives, and
// a table file named by a path once the library's memory was freed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "framework/Globals.h"
#include "interpolation/GeneratedTables.h"
#include "support/MessageCapture.h"
#include "support/ReleasedLibrary.h"
#include "support/TempDir.h"
#include "zelmo/global.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace test_table_media_edges {

using namespace zelmo_test;

namespace {

// Fields of a (p, h) state on an object.
struct State {
    double T, d, s, cp, w;
};
State stateAt(void* o, double p, double h) {
    return {Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, o),
            Vedur_VLEFluidObjectFunctions_density_phxi(p, h, nullptr, o),
            Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(p, h, nullptr, o),
            Vedur_VLEFluidObjectFunctions_specificIsobaricHeatCapacity_phxi(p, h, nullptr, o),
            Vedur_VLEFluidObjectFunctions_speedOfSound_phxi(p, h, nullptr, o)};
}

std::string named(const char* word, const std::string& options) {
    return std::string("INTERPOLATION.") + word + "(" + options + ")";
}

// The README's R134A table (range below the critical pressure) and WATER
// table of each kind.
struct KindTables {
    const char* create;
    std::string r134a, water;
};
const KindTables kKinds[] = {
    {"CREATESPLINE", kReadmeR134A.spline(), kReadmeWater.spline()},
    {"CREATELINEAR", kReadmeR134A.split(), kReadmeWater.split()},
    {"CREATEBICUBICSPLINE", kReadmeR134A.split(), kReadmeWater.split()},
};

// With the two-phase region deactivated (flag 8) every state inside the dome
// is the saturated liquid below the dome's middle and the saturated vapour
// from it on, as the source's saturated states, whether given by (p, h) or
// (p, s); a (p, T) next to the saturation temperature lies on its side;
// states outside the dome are those of an object with the region active.
// Before, the spline media gave T = -1 and d = 1e20 inside the dome (R134A
// at 1 MPa and 350 kJ/kg), the linear media extrapolated (295 K and 250 K
// instead of 312.54 K), and (p, s) and (p, T) took states of either side.
TEST(TableMediaEdges, DeactivatedTwoPhaseRegionGivesTheSaturatedStates) {
    for (const KindTables& k : kKinds) {
        for (const std::string* options : {&k.r134a, &k.water}) {
            const std::string name = named(k.create, *options);
            const std::string sourceName = options == &k.r134a ? "VEDUR.R134A" : "VEDUR.WATER";
            SCOPED_TRACE(name);
            void* off = Vedur_VLEFluid_createExternalObject(name.c_str(), 8, nullptr, 1, "deactivated");
            void* on = Vedur_VLEFluid_createExternalObject(name.c_str(), 0, nullptr, 1, "active");
            void* source = Vedur_VLEFluid_createExternalObject(sourceName.c_str(), 0, nullptr, 1, "source");
            ASSERT_TRUE(off && on && source);
            if (options == &k.r134a) {
                // The states: the saturated vapour (312.5376 K, 49.22 kg/m3).
                for (double h : {4e5, 3.5e5}) {
                    const State x = stateAt(off, 1e6, h);
                    EXPECT_NEAR(x.T, 312.5376, 0.02) << h;
                    EXPECT_NEAR(x.d, 49.22, 0.1) << h;
                }
            }
            const double pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(nullptr, source);
            std::mt19937_64 random(8);
            const double pLow = options == &k.r134a ? 2e4 : 2e4, pHigh = std::min(0.95 * pc, 3.5e6);
            std::uniform_real_distribution<double> lnp(std::log(pLow), std::log(pHigh)), share(0, 1);
            for (int n = 0; n < 300; ++n) {
                const double p = std::exp(lnp(random)), f = share(random);
                double dB, hB, pB, sB, TB, dD, hD, pD, sD, TD;
                Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, source, &dB, &hB, &pB, &sB, &TB, &dD, &hD, &pD,
                                                        &sD, &TD);
                // Inside the dome, away from its lines by more than the
                // table's error of the saturation enthalpies.
                const double h = hB + (0.01 + 0.98 * f) * (hD - hB);
                const bool vapour = h >= 0.5 * (hB + hD);
                const State x = stateAt(off, p, h);
                ASSERT_GT(x.T, 0) << "p=" << p << " h=" << h;
                EXPECT_NEAR(x.T, vapour ? TD : TB, 0.1) << "p=" << p << " h=" << h;
                EXPECT_NEAR(x.d, vapour ? dD : dB, 0.01 * (vapour ? dD : dB)) << "p=" << p << " h=" << h;
                EXPECT_NEAR(x.s, vapour ? sD : sB, 2) << "p=" << p << " h=" << h;
                EXPECT_GT(x.cp, 0);
                EXPECT_GT(x.w, 0);
                // The same states given by (p, s) and the states next to the
                // saturation temperature given by (p, T) on their side.
                const double sIn = sB + (0.01 + 0.98 * f) * (sD - sB);
                const bool vapourS = sIn >= 0.5 * (sB + sD);
                EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_density_psxi(p, sIn, nullptr, off), vapourS ? dD : dB,
                            0.01 * (vapourS ? dD : dB))
                    << "p=" << p << " s=" << sIn;
                EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_density_pTxi(p, TB - 0.05, nullptr, off), dB, 0.01 * dB)
                    << "p=" << p;
                EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_density_pTxi(p, TD + 0.05, nullptr, off), dD, 0.01 * dD)
                    << "p=" << p;
                // One-phase states as with the region active.
                const double hOut = vapour ? hD + 2e3 + 1e5 * f : hB - 2e3 - 1e5 * f;
                const State a = stateAt(off, p, hOut), b = stateAt(on, p, hOut);
                EXPECT_EQ(a.T, b.T);
                EXPECT_EQ(a.d, b.d);
                EXPECT_EQ(a.s, b.s);
            }
            for (void* o : {off, on, source}) Vedur_VLEFluid_destroyExternalObject(o);
        }
    }
}

// A state at a pressure exactly on the spline table's critical knot is the
// same whatever the object computed before (before, a state just below the
// knot left its cell as a hint that the knot's state then used).
TEST(TableMediaEdges, StatesOnTheCriticalKnotDoNotDependOnEarlierCalls) {
    const std::string name = named("CREATESPLINE", kReadmeWater.spline());
    void* o = Vedur_VLEFluid_createExternalObject(name.c_str(), 0, nullptr, 1, "kept");
    ASSERT_NE(o, nullptr);
    const double pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(nullptr, o);
    const double hc = Vedur_VLEFluidObjectFunctions_criticalSpecificEnthalpy_xi(nullptr, o);
    for (double h : {hc - 3e5, hc - 1e3, hc, hc + 1e3, hc + 3e5}) {
        void* fresh = Vedur_VLEFluid_createExternalObject(name.c_str(), 0, nullptr, 1, "fresh");
        const State reference = stateAt(fresh, pc, h);
        Vedur_VLEFluid_destroyExternalObject(fresh);
        for (double before : {0.5, 0.99, 0.999999, 1.000001, 1.01, 2.0}) {
            for (double hBefore : {h, hc - 5e5, hc + 5e5}) {
                Vedur_VLEFluidObjectFunctions_temperature_phxi(before * pc, hBefore, nullptr, o);
                const State x = stateAt(o, pc, h);
                EXPECT_EQ(x.T, reference.T) << "h=" << h << " after " << before << " pc";
                EXPECT_EQ(x.d, reference.d) << "h=" << h << " after " << before << " pc";
                EXPECT_EQ(x.cp, reference.cp) << "h=" << h << " after " << before << " pc";
                EXPECT_EQ(x.w, reference.w) << "h=" << h << " after " << before << " pc";
            }
        }
    }
    Vedur_VLEFluid_destroyExternalObject(o);
}

// Between the highest pressure of a table that ends below the critical
// pressure and that pressure the table has no states: a two-phase state
// there is refused with a message (before: the dome ended in its last
// saturation state, and the derivatives of a state there were those of
// constant saturation lines; earlier still 6.8e299).
TEST(TableMediaEdges, StatesAboveTheTableBelowTheCriticalPressureAreRefused) {
    const std::string name = named("CREATESPLINE", kReadmeR134A.spline());
    for (double p : {4.01e6, 4.03e6, 4.05e6}) {
        void* o = Vedur_VLEFluid_createExternalObject(name.c_str(), 0, nullptr, 1, "fresh");
        ASSERT_NE(o, nullptr);
        MessageCapture capture;
        double q, cp, cv, beta, kappa, drhodp, drhodh, drhodxi, w, gamma;
        Vedur_VLEFluid_der_additionalProperties_phxi(p, 3.9e5, nullptr, o, 1e3, 10, nullptr, &q, &cp, &cv, &beta,
                                                     &kappa, &drhodp, &drhodh, &drhodxi, &w, &gamma);
        EXPECT_EQ(capture.count("lies beyond the table"), 1) << "p=" << p;
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_density_phxi(p, 3.9e5, nullptr, o), -1);
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, nullptr, o), -1);
        Vedur_VLEFluid_destroyExternalObject(o);
    }
}

// States beyond a table are refused with a message at every call and -1
// (before: the bicubic media gave a density of -0.136 kg/m3 at 1 Pa and
// 151,005 K at 1 GPa, the spline media without state limitation -78,832 K
// at -1 MJ/kg; later such states were refused once per object and nearer
// ones answered from the extended cells).
TEST(TableMediaEdges, StatesBeyondTheTableAreRefusedAtEveryCall) {
    struct Case {
        std::string name;
        double p, h;
    } cases[] = {
        {named("CREATEBICUBICSPLINE", kReadmeWater.split()), 1, 2.6e6},
        {named("CREATEBICUBICSPLINE", kReadmeWater.split()), 1e9, 3e6},
        {named("CREATESPLINE", kReadmeWater.spline() + ",NOSTATELIMITATION"), 1e6, -1e6},
        {named("CREATELINEAR", kReadmeWater.split()), 6e7, 3e6},
        {named("CREATESPLINE", kReadmeWater.spline()), 9e3, 3e6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageCapture capture;
        void* o = Vedur_VLEFluid_createExternalObject(c.name.c_str(), 0, nullptr, 1, "beyond");
        ASSERT_NE(o, nullptr);
        capture.clear();  // (what building the table said)
        for (int repeat = 0; repeat < 2; ++repeat) {
            capture.clear();
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_temperature_phxi(c.p * (1 + repeat * 1e-3), c.h, nullptr, o), -1);
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_density_phxi(c.p * (1 + repeat * 1e-3), c.h, nullptr, o), -1);
            EXPECT_EQ(capture.count("lies beyond the table"), 2);
            EXPECT_EQ(capture.count("Vedur-Error"), 2);
        }
        // Within the table the object gives its states again.
        EXPECT_GT(stateAt(o, 1e6, 1e6).T, 0);
        Vedur_VLEFluid_destroyExternalObject(o);
    }
}

// The time-derivative blocks of media without derivatives write the value
// of a derivative that cannot be provided, 1e300, into every output
// (before: they left them as they were).
TEST(TableMediaEdges, DerivativeBlocksWithoutDerivativesWriteTheirMark) {
    for (const char* word : {"CREATELINEAR", "CREATEBICUBICSPLINE"}) {
        const std::string name = named(word, "P=[1E5:6E6:12],H=[1E5:5E5:20],MEDIUMNAME=VEDUR.R134A");
        // (The object's messages go to the sinks of its creation.)
        MessageCapture capture;
        void* o = Vedur_VLEFluid_createExternalObject(name.c_str(), 0, nullptr, 1, "derivatives");
        ASSERT_NE(o, nullptr) << name;
        capture.clear();
        double out[10];
        std::fill(std::begin(out), std::end(out), 7.0);
        Vedur_VLEFluid_der_additionalProperties_phxi(1e6, 4e5, nullptr, o, 1e3, 10, nullptr, &out[0], &out[1],
                                                     &out[2], &out[3], &out[4], &out[5], &out[6], &out[7], &out[8],
                                                     &out[9]);
        for (int k : {0, 1, 2, 3, 4, 5, 6, 8, 9}) EXPECT_EQ(out[k], 1e300) << name << " output " << k;
        double t[4] = {7, 7, 7, 7};
        Vedur_VLEFluid_der_transportProperties_phxi(1e6, 4e5, nullptr, o, 1e3, 10, nullptr, &t[0], &t[1], &t[2],
                                                    &t[3]);
        for (double x : t) EXPECT_EQ(x, 1e300) << name;
        EXPECT_EQ(capture.count("Derivatives are not supported for this medium!"), 2);
        Vedur_VLEFluid_destroyExternalObject(o);
    }
}

// A bicubic table file named by its path loads also after the library's
// memory was freed, when no data path is known any more (before: the medium
// was refused without a message of its own).
TEST(TableMediaEdges, BicubicFileByPathLoadsAfterFreeingAllMemory) {
    ReleasedLibrary released;
    TempDir dir;
    Gb_initialize();
    Gb_setDataPathCandidates({dir.path()});
    const std::string created =
        named("CREATEBICUBICSPLINE", "P=[1E5:6E6:12],H=[1E5:5E5:20],MEDIUMNAME=VEDUR.R134A,FILENAME=BYPATH.BCS");
    int nc = 0;
    ASSERT_EQ(Vedur_VLEFluid_isValid(created.c_str(), &nc), 1);
    Vedur_freeAllMemory();
    const std::string loaded = named("LOADBICUBICSPLINE", "FILENAME=\"" + dir.path() + "/BYPATH.BCS\"");
    void* o = Vedur_VLEFluid_createExternalObject(loaded.c_str(), 0, nullptr, 1, "by path");
    ASSERT_NE(o, nullptr);
    EXPECT_GT(Vedur_VLEFluidObjectFunctions_temperature_phxi(1e6, 4e5, nullptr, o), 300);
    Vedur_VLEFluid_destroyExternalObject(o);
}

// The saturation blocks of a temperature hold the speed of sound of both
// saturated states, as the blocks of the saturation pressure do, within the
// table's error of the source (before, linear and bicubic tables had none
// from a temperature: -1e300 and a message).
TEST(TableMediaEdges, SaturationBlocksOfATemperatureHoldTheSpeedOfSound) {
    MessageCapture capture;
    for (const KindTables& k : kKinds) {
        const std::string name = named(k.create, k.r134a);
        SCOPED_TRACE(name);
        for (double T : {260.0, 300.0, 340.0}) {
            const double p = Vedur_VLEFluidFunctions_dewPressure_Txi(T, nullptr, name.c_str(), 1);
            capture.clear();  // (the generation's notes)
            const double wB = Vedur_VLEFluidFunctions_bubbleSpeedOfSound_Txi(T, nullptr, name.c_str(), 1);
            const double wD = Vedur_VLEFluidFunctions_dewSpeedOfSound_Txi(T, nullptr, name.c_str(), 1);
            EXPECT_TRUE(capture.texts().empty()) << T << ": " << capture.texts().front();
            EXPECT_NEAR(wB, Vedur_VLEFluidFunctions_bubbleSpeedOfSound_Txi(T, nullptr, "VEDUR.R134A", 1), 0.02 * wB);
            EXPECT_NEAR(wD, Vedur_VLEFluidFunctions_dewSpeedOfSound_Txi(T, nullptr, "VEDUR.R134A", 1), 0.02 * wD);
            EXPECT_NEAR(wB, Vedur_VLEFluidFunctions_bubbleSpeedOfSound_pxi(p, nullptr, name.c_str(), 1), 1e-9 * wB);
            EXPECT_NEAR(wD, Vedur_VLEFluidFunctions_dewSpeedOfSound_pxi(p, nullptr, name.c_str(), 1), 1e-9 * wD);
        }
    }
}

// (p, d) states of linear and bicubic tables come from the table's own row
// at p: a state's (p, h) density gives its enthalpy back, whatever the
// object computed before (to the bit against a fresh object), and a density
// no state of the row has is refused with one message (before: the search
// started from the object's previous temperature and probed far beyond the
// table, and 13 of 221 linear and 138 of 221 bicubic round trips of this
// grid failed, 125 linear ones depended on the calls before).
TEST(TableMediaEdges, PressureDensityStatesComeFromTheTablesRow) {
    MessageCapture capture;
    for (const char* word : {"CREATELINEAR", "CREATEBICUBICSPLINE"}) {
        const std::string name = named(word, "P=[1E5:6E6:30],H=[1E5:5E5:60],MEDIUMNAME=VEDUR.R134A");
        SCOPED_TRACE(name);
        void* o = Vedur_VLEFluid_createExternalObject(name.c_str(), 0, nullptr, 1, "pd");
        ASSERT_NE(o, nullptr);
        for (double p = 2e5; p < 5.5e6; p *= 1.7)
            for (double h = 1.2e5; h < 4.9e5; h += 6.1e4) {
                const double d = Vedur_VLEFluidObjectFunctions_density_phxi(p, h, nullptr, o);
                double a[3], b[3];
                capture.clear();
                Vedur_VLEFluid_properties_pdxi(p, d, nullptr, o, &a[0], &a[1], &a[2]);
                EXPECT_TRUE(capture.texts().empty()) << p << " " << d;
                EXPECT_NEAR(a[0], h, 1e-6 * h) << p << " " << d;
                void* fresh = Vedur_VLEFluid_createExternalObject(name.c_str(), 0, nullptr, 1, "fresh");
                Vedur_VLEFluid_properties_pdxi(p, d, nullptr, fresh, &b[0], &b[1], &b[2]);
                Vedur_VLEFluid_destroyExternalObject(fresh);
                EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << p << " " << d;
            }
        double x[3];
        capture.clear();
        Vedur_VLEFluid_properties_pdxi(1e6, 5000, nullptr, o, &x[0], &x[1], &x[2]);
        EXPECT_EQ(x[0], -1);
        EXPECT_EQ(capture.count("lies beyond the table"), 1);
        Vedur_VLEFluid_destroyExternalObject(o);
    }
}

// A table whose pressures end at, just below or just above the source's
// critical pressure is saved and loads again, answering as the generated one
// to the bit, in every kind (before: spline tables ending 0.01 to 0.04 %
// below it were refused by LOADSPLINE, linear and bicubic ones within 0.01 Pa
// of it, and linear and bicubic ones ending exactly at the critical
// pressure of WATER).
TEST(TableMediaEdges, TablesEndingNextToTheCriticalPressureLoadAgain) {
    TempDir dir;
    MessageCapture capture;
    struct Fluid {
        const char* source;
        const char* pLow;
        const char* enthalpies;
        int firstKind;  // (a WATER spline table this coarse is refused next to the critical point)
    };
    const Fluid fluids[] = {{"VEDUR.R134A", "2E5", "H=[1E5:5.2E5:30]", 0},
                            {"VEDUR.WATER", "2.5E6", "H=[2.6E5:3.9E6:40]", 1}};
    const char* const creates[] = {"CREATESPLINE", "CREATELINEAR", "CREATEBICUBICSPLINE"};
    const char* const loads[] = {"LOADSPLINE", "LOADLINEAR", "LOADBICUBICSPLINE"};
    int made = 0;
    for (const Fluid& f : fluids) {
        void* source = Vedur_VLEFluid_createExternalObject(f.source, 0, nullptr, 1, "source");
        const double pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(nullptr, source);
        Vedur_VLEFluid_destroyExternalObject(source);
        for (double pHigh : {pc * (1 - 1e-4), pc - 0.005, pc, pc + 0.005}) {
            for (int kind = f.firstKind; kind < 3; ++kind) {
                char grid[160];
                std::snprintf(grid, sizeof grid, "P=[%s:%.17g:14],%s%s,MEDIUMNAME=%s", f.pLow, pHigh, f.enthalpies,
                              kind == 0 ? ",NSTEPSAT=30" : "", f.source);
                const std::string file = dir.path() + "/end" + std::to_string(made++) + ".tab";
                const std::string created = named(creates[kind], "FILENAME=\"" + file + "\"," + grid);
                const std::string loaded = named(loads[kind], "FILENAME=\"" + file + "\"");
                SCOPED_TRACE(created);
                capture.clear();
                void* a = Vedur_VLEFluid_createExternalObject(created.c_str(), 0, nullptr, 1, "made");
                ASSERT_NE(a, nullptr) << (capture.texts().empty() ? "" : capture.texts().back());
                void* b = Vedur_VLEFluid_createExternalObject(loaded.c_str(), 0, nullptr, 1, "loaded");
                ASSERT_NE(b, nullptr) << (capture.texts().empty() ? "" : capture.texts().back());
                for (double x : {0.3, 0.9, 0.999}) {
                    const double p = pHigh * x;
                    for (double h : {2e5, 4.2e5, 1.5e6, 2.9e6}) {
                        const State u = stateAt(a, p, h), v = stateAt(b, p, h);
                        EXPECT_EQ(std::memcmp(&u, &v, sizeof u), 0) << p << " " << h;
                    }
                    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, a),
                              Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, b));
                }
                Vedur_VLEFluid_destroyExternalObject(a);
                Vedur_VLEFluid_destroyExternalObject(b);
            }
        }
    }
}

}  // namespace

}  // namespace test_table_media_edges
