// The critical point the three table media report, generated and loaded;
// surface tension up to 1.2 Tc; the bicubic media's saturation enthalpies
// against the spline media's; and the crossing reports of spline generations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "framework/Globals.h"
#include "interpolation/GeneratedTables.h"
#include "support/TempDir.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace test_table_media_critical {

using namespace zelmo_test;
using Vedur::CriticalPointData;
using Vedur::FluidSolver;
using Vedur::RefrigerantProperties;

namespace {

struct SourceObject {
    explicit SourceObject(const char* name)
        : object(Vedur_VLEFluid_createExternalObject(name, 5, nullptr, 1, "reference")) {}
    ~SourceObject() { Vedur_VLEFluid_destroyExternalObject(object); }
    void* object;
};

// The ten reported critical values of a medium through its getters.
CriticalPointData reported(FluidSolver& s) {
    CriticalPointData c;
    c.T = s.Tc_xi(nullptr, s.defaultProperties);
    c.p = s.pc_xi(nullptr, s.defaultProperties);
    c.d = s.dc_xi(nullptr, s.defaultProperties);
    c.h = s.hc_xi(nullptr, s.defaultProperties);
    c.s = s.sc_xi(nullptr, s.defaultProperties);
    c.cp = s.cpc_xi(nullptr, s.defaultProperties);
    c.beta = s.betac_xi(nullptr, s.defaultProperties);
    c.kappa = s.kappac_xi(nullptr, s.defaultProperties);
    c.lambda = s.lambdac_xi(nullptr, s.defaultProperties);
    c.eta = s.etac_xi(nullptr, s.defaultProperties);
    return c;
}

::testing::AssertionResult close(const CriticalPointData& a, const CriticalPointData& b, double tol, int count) {
    const double x[] = {a.T, a.p, a.d, a.h, a.s, a.cp, a.beta, a.kappa, a.lambda, a.eta};
    const double y[] = {b.T, b.p, b.d, b.h, b.s, b.cp, b.beta, b.kappa, b.lambda, b.eta};
    const char* names[] = {"T", "p", "d", "h", "s", "cp", "beta", "kappa", "lambda", "eta"};
    for (int k = 0; k < count; ++k)
        if (!(std::fabs(x[k] - y[k]) <= tol * std::max(std::fabs(y[k]), 1.0)))
            return ::testing::AssertionFailure() << names[k] << ": " << x[k] << " vs " << y[k];
    return ::testing::AssertionSuccess();
}

// Surface tension of states (p, T) from 0.6 Tc to 1.2 Tc: never negative,
// none at and above Tc, -1 for a state the table refuses (beyond it).
void expectSurfaceTension(FluidSolver& s, double Tc, double pLow, double pHigh, const std::string& what) {
    auto* r = s.ConstructProperties(1, 1);
    s.prepareProperties(r);
    r->setComputeSurfaceTension(true);
    for (double p : {pLow, std::sqrt(pLow * pHigh), pHigh})
        for (int k = 0; k <= 30; ++k) {
            const double T = Tc * (0.6 + 0.6 * k / 30.0);
            s.setState_pTxi(p, T, nullptr, r);
            s.computeTransportProperties(r);
            if (r->d == -1) {
                EXPECT_EQ(r->sigma, -1) << what << " p=" << p << " T=" << T;
                continue;
            }
            EXPECT_GE(r->sigma, 0) << what << " p=" << p << " T=" << T;
            if (!(r->T < Tc)) {
                EXPECT_EQ(r->sigma, 0) << what << " p=" << p << " T=" << T;
            }
        }
    s.DestroyProperties(r);
}

template <class Solver>
void checkCriticalData(const GeneratedTable<Solver>& made, const char* loadWord, const std::string& what,
                       const CriticalPointData* source, const TempDir& dir) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(made.solver->hasTables());
    const CriticalPointData generated = reported(*made.solver);
    // The range ends below the critical pressure: the source's critical point.
    if (source) {
        EXPECT_TRUE(close(generated, *source, 1e-12, 5));
    }
    const std::string path = dir.path() + "/" + std::to_string(std::rand()) + ".tab";
    made.solver->saveData(path);
    Solver loaded(loadWord, "INTERPOLATION", "FILENAME=" + path, 1, nullptr);
    ASSERT_TRUE(loaded.hasTables());
    EXPECT_TRUE(close(reported(loaded), generated, 1e-6, 10));
    expectSurfaceTension(*made.solver, generated.T, 2e5, 0.99 * generated.p, what);
    expectSurfaceTension(loaded, generated.T, 2e5, 0.99 * generated.p, what + " loaded");
}

}  // namespace

TEST(TableMediaCritical, GeneratedAndLoadedMediaReportTheirCriticalPoint) {
    TempDir dir;
    // A range of R134A above its critical pressure, and the README tables.
    const ReadmeTable above{"R134A above pc", "VEDUR.R134A", "P=[1E5:6E6:20],H=[1E5:5E5:40]", 100};
    for (const ReadmeTable* t : {&kReadmeR134A, &above, &kReadmeWater, &kReadmeCO2}) {
        SourceObject source(t->source);
        CriticalPointData c;
        Vedur_VLEFluid_criticalDataRecord_xi(nullptr, source.object, &c.d, &c.h, &c.p, &c.s, &c.T);
        const CriticalPointData* ownPoint = t == &kReadmeR134A ? &c : nullptr;
        checkCriticalData(generatedSpline(t->spline()), "LOADSPLINE", std::string(t->name) + " spline", ownPoint,
                          dir);
        checkCriticalData(generatedLinear(t->split()), "LOADLINEAR", std::string(t->name) + " linear", ownPoint,
                          dir);
        checkCriticalData(generatedBicubic(t->split()), "LOADBICUBICSPLINE", std::string(t->name) + " bicubic",
                          ownPoint, dir);
    }
}

// h' and h'' of the bicubic media at 200 pressures from the spline media's
// second knot (below it their state limitation moves the pressure) up to
// 0.999 pc: as close to the source as those of the spline media of the
// same range.
TEST(TableMediaCritical, BicubicSaturationEnthalpiesAsCloseAsTheSplineMedia) {
    for (const ReadmeTable* t : {&kReadmeR134A, &kReadmeWater, &kReadmeCO2}) {
        SourceObject source(t->source);
        double dc, hc, pc, sc, Tc;
        Vedur_VLEFluid_criticalDataRecord_xi(nullptr, source.object, &dc, &hc, &pc, &sc, &Tc);
        Vedur::SplineInterpolationSolver& spline = *generatedSpline(t->spline()).solver;
        Vedur::BicubicSplineInterpolationSolver& bicubic = *generatedBicubic(t->split()).solver;
        auto* rs = spline.ConstructProperties(1, 1);
        auto* rb = bicubic.ConstructProperties(1, 1);
        double eSpline = 0, eBicubic = 0, pSpline = 0, pBicubic = 0;
        const double pLow = spline.Knotsp[1], pHigh = std::min(0.999 * pc, bicubic.pMax);
        for (int k = 0; k < 200; ++k) {
            const double p = pLow * std::pow(pHigh / pLow, k / 199.0);
            double dB, hB, pB, sB, TB, dD, hD, pD, sD, TD;
            Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, source.object, &dB, &hB, &pB, &sB, &TB, &dD, &hD,
                                                    &pD, &sD, &TD);
            const double es = std::max(std::fabs(spline.h_bubble_pxi(p, nullptr, rs) - hB),
                                       std::fabs(spline.h_dew_pxi(p, nullptr, rs) - hD));
            const double eb = std::max(std::fabs(bicubic.h_bubble_pxi(p, nullptr, rb) - hB),
                                       std::fabs(bicubic.h_dew_pxi(p, nullptr, rb) - hD));
            if (es > eSpline) eSpline = es, pSpline = p;
            if (eb > eBicubic) eBicubic = eb, pBicubic = p;
        }
        spline.DestroyProperties(rs);
        bicubic.DestroyProperties(rb);
        std::printf("%s: |dh'|, |dh''| up to %.3g J/kg (spline, p=%g), %.3g J/kg (bicubic, p=%g)\n", t->name,
                    eSpline, pSpline, eBicubic, pBicubic);
        EXPECT_LE(eBicubic, std::max(1.5 * eSpline, 1.0)) << t->name;
    }
}

// Spline generations of WATER, CO2 and R134A report no state of a crossing
// as two-phase below 0.9 pc.
TEST(TableMediaCritical, NoCrossingReportsBelowNinetyPercentOfTheCriticalPressure) {
    for (const ReadmeTable* t : {&kReadmeR134A, &kReadmeWater, &kReadmeCO2}) {
        SourceObject source(t->source);
        double dc, hc, pc, sc, Tc;
        Vedur_VLEFluid_criticalDataRecord_xi(nullptr, source.object, &dc, &hc, &pc, &sc, &Tc);
        int reports = 0;
        for (const std::string& m : generatedSpline(t->spline()).messages) {
            if (m.find("this row keeps the neighbouring quotients") == std::string::npos) continue;
            ++reports;
            const size_t at = m.rfind("p=");
            ASSERT_NE(at, std::string::npos) << m;
            EXPECT_GE(std::atof(m.c_str() + at + 2), 0.9 * pc) << t->name << ": " << m;
        }
        std::printf("%s: %d crossing reports, all above 0.9 pc\n", t->name, reports);
    }
}

// Bicubic WATER and CO2 tables next to the critical point, where the two
// sides' first cells used to be extrapolated towards each other between the
// last row below the critical pressure and the critical row (WATER 0.87 K and
// 2.6 % too low at 22.1-22.4 MPa, h about 2085 kJ/kg): each case within
// 0.25 K and 1 % of the source, and the same table saved and loaded again
// gives the same numbers.
TEST(TableMediaCritical, BicubicStatesNextToTheCriticalPointMeetTheSource) {
    TempDir dir;
    std::unique_ptr<Vedur::BicubicSplineInterpolationSolver> loaded;
    const ReadmeTable* loadedOf = nullptr;
    struct Case {
        const ReadmeTable* table;
        double p, h;  // Pa, J/kg
    };
    const Case cases[] = {
        {&kReadmeWater, 22.1e6, 2086e3},  {&kReadmeWater, 22.2e6, 2085e3},  {&kReadmeWater, 22.3e6, 2085e3},
        {&kReadmeWater, 22.4e6, 2085e3},  {&kReadmeWater, 22.07e6, 2083.1e3}, {&kReadmeWater, 22.07e6, 2060e3},
        {&kReadmeWater, 22.07e6, 2120e3}, {&kReadmeWater, 22.06e6, 2040e3},  {&kReadmeWater, 22.06e6, 2130e3},
        {&kReadmeCO2, 7.378e6, 331.9e3},   {&kReadmeCO2, 7.377e6, 327e3},    {&kReadmeCO2, 7.45e6, 335e3},
    };
    for (const Case& c : cases) {
        SourceObject source(c.table->source);
        Vedur::BicubicSplineInterpolationSolver& bicubic = *generatedBicubic(c.table->split()).solver;
        double d0, s0, T0;
        Vedur_VLEFluid_properties_phxi(c.p, c.h, nullptr, source.object, &d0, &s0, &T0);
        auto* r = bicubic.ConstructProperties(1, 1);
        bicubic.prepareProperties(r);
        bicubic.setState_phxi(c.p, c.h, nullptr, r);
        EXPECT_NEAR(r->T, T0, 0.25) << c.table->name << " p=" << c.p << " h=" << c.h;
        EXPECT_NEAR(r->d / d0, 1, 0.01) << c.table->name << " p=" << c.p << " h=" << c.h;
        if (loadedOf != c.table) {
            const std::string path = dir.path() + "/" + c.table->name + ".bcs";
            bicubic.saveData(path);
            loaded = std::make_unique<Vedur::BicubicSplineInterpolationSolver>(
                "LOADBICUBICSPLINE", "INTERPOLATION", "FILENAME=" + path, 1, nullptr);
            loadedOf = c.table;
            ASSERT_TRUE(loaded->hasTables());
        }
        auto* rl = loaded->ConstructProperties(1, 1);
        loaded->prepareProperties(rl);
        loaded->setState_phxi(c.p, c.h, nullptr, rl);
        EXPECT_EQ(rl->T, r->T) << c.table->name << " p=" << c.p << " h=" << c.h;
        EXPECT_EQ(rl->d, r->d) << c.table->name << " p=" << c.p << " h=" << c.h;
        EXPECT_EQ(rl->s, r->s) << c.table->name << " p=" << c.p << " h=" << c.h;
        loaded->DestroyProperties(rl);
        bicubic.DestroyProperties(r);
    }
}

// Along isobars through the critical zone the bicubic states follow the
// source without steps: between neighbours 100 J/kg apart the table's T
// moves by the source's change within 2 mK and its density ratio to the
// source by less than 0.1 % (the extrapolated cells met with a step at the
// side split), whether the record came from an unrelated state or is fresh
// (bit for bit the same); and the saturated states of the pressure step are
// those of the bubble and dew getters.
TEST(TableMediaCritical, BicubicIsobarsThroughTheCriticalZoneHaveNoSteps) {
    struct Line {
        const ReadmeTable* table;
        double p, hFrom, hTo;
    };
    const Line lines[] = {{&kReadmeWater, 21.5e6, 1.95e6, 2.25e6},  {&kReadmeWater, 22.0e6, 1.95e6, 2.25e6},
                          {&kReadmeWater, 22.06e6, 1.95e6, 2.25e6}, {&kReadmeWater, 22.07e6, 1.95e6, 2.25e6},
                          {&kReadmeWater, 22.3e6, 1.95e6, 2.25e6},  {&kReadmeWater, 23.0e6, 1.95e6, 2.25e6},
                          {&kReadmeCO2, 7.3e6, 2.9e5, 3.7e5},       {&kReadmeCO2, 7.4e6, 2.9e5, 3.7e5}};
    for (const Line& l : lines) {
        SourceObject source(l.table->source);
        Vedur::BicubicSplineInterpolationSolver& bicubic = *generatedBicubic(l.table->split()).solver;
        auto* warm = bicubic.ConstructProperties(1, 1);
        bicubic.prepareProperties(warm);
        double lastT = NAN, lastRatio = NAN, lastT0 = NAN, worstT = 0, worstD = 0, atT = 0, atD = 0;
        for (double h = l.hFrom; h <= l.hTo; h += 100) {
            bicubic.setState_phxi(0.5 * l.p, 1.5 * l.hFrom, nullptr, warm);  // an unrelated state first
            bicubic.setState_phxi(l.p, h, nullptr, warm);
            auto* fresh = bicubic.ConstructProperties(1, 1);
            bicubic.prepareProperties(fresh);
            bicubic.setState_phxi(l.p, h, nullptr, fresh);
            ASSERT_EQ(warm->T, fresh->T) << l.table->name << " p=" << l.p << " h=" << h;
            ASSERT_EQ(warm->d, fresh->d) << l.table->name << " p=" << l.p << " h=" << h;
            ASSERT_EQ(warm->cp, fresh->cp) << l.table->name << " p=" << l.p << " h=" << h;
            bicubic.DestroyProperties(fresh);
            double d0, s0, T0;
            Vedur_VLEFluid_properties_phxi(l.p, h, nullptr, source.object, &d0, &s0, &T0);
            const double ratio = warm->d / d0;
            if (std::isfinite(lastT)) {
                const double eT = std::fabs((warm->T - lastT) - (T0 - lastT0)), eD = std::fabs(ratio - lastRatio);
                if (eT > worstT) worstT = eT, atT = h;
                if (eD > worstD) worstD = eD, atD = h;
            }
            lastT = warm->T;
            lastT0 = T0;
            lastRatio = ratio;
        }
        EXPECT_LT(worstT, 2e-3) << l.table->name << " p=" << l.p << " at h=" << atT;
        EXPECT_LT(worstD, 1e-3) << l.table->name << " p=" << l.p << " at h=" << atD;
        if (l.p < bicubic.critical.p) {
            bicubic.setSaturationProperties_pxi(l.p, nullptr, warm);
            EXPECT_EQ(warm->T_bubble, bicubic.T_bubble_pxi(l.p, nullptr, warm)) << l.p;
            EXPECT_EQ(warm->d_dew, bicubic.d_dew_pxi(l.p, nullptr, warm)) << l.p;
            EXPECT_EQ(warm->s_bubble, bicubic.s_bubble_pxi(l.p, nullptr, warm)) << l.p;
            EXPECT_EQ(warm->cp_dew, bicubic.cp_dew_pxi(l.p, nullptr, warm)) << l.p;
        }
        bicubic.DestroyProperties(warm);
    }
}

}  // namespace test_table_media_critical
