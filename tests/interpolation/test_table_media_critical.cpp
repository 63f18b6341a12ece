// The critical point the three table media report, generated and loaded;
// surface tension up to 1.2 Tc; the bicubic media's saturation enthalpies
// against the spline media's; and the crossing reports of spline generations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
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
// none at and above Tc.
void expectSurfaceTension(FluidSolver& s, double Tc, double pLow, double pHigh, const std::string& what) {
    auto* r = s.ConstructProperties(1, 1);
    s.prepareProperties(r);
    r->setComputeSurfaceTension(true);
    for (double p : {pLow, std::sqrt(pLow * pHigh), pHigh})
        for (int k = 0; k <= 30; ++k) {
            const double T = Tc * (0.6 + 0.6 * k / 30.0);
            s.setState_pTxi(p, T, nullptr, r);
            s.computeTransportProperties(r);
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

}  // namespace test_table_media_critical
