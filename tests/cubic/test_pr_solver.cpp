// The cubic solver on component data given as a table (published critical
// constants and a constant-cp ideal gas): construction, corrections,
// options, records and the one-phase states from (p, T) and (d, T).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cubic/CubicTestGases.h"
#include "cubic/PRSolver.h"
#include "support/MessageCapture.h"

namespace test_pr_solver {

using namespace Vedur;
using zelmo_test::MessageCapture;

namespace {

using zelmo_test::ConstantCpGas;

// The component tables hold pointers to these gases, so they live at file scope and outlast the
// solvers built on them. The tests take cp and M from here for their expected values.
ConstantCpGas nitrogenGas{1040, 0.0280134, -500, 3}, co2Gas{840, 0.0440098, -500, 3},
    methaneGas{2220, 0.0160428, -500, 3};

CubicComponentData component(const char* library, const char* name, double Tc, double pc, double omega,
                             ConstantCpGas* gas, double TMin = 50, double TMax = 1500) {
    return zelmo_test::cubicComponent(library, name, Tc, pc, omega, gas, TMin, TMax);
}

// The acentric factor of 0.04 differs on purpose from the 0.0372 that the solver puts in its
// place, so a test can tell a corrected value from one passed through. The library is a parameter
// because the correction is tested for two libraries.
CubicComponentData nitrogen(const char* library = "VOVODEZO") {
    return component(library, "NITROGEN", 126.192, 3395800, 0.04, &nitrogenGas);
}
CubicComponentData carbonDioxide() { return component("VOVODEZO", "CARBON_DIOXIDE", 304.13, 7377300, 0.2239, &co2Gas); }
// The range of 90 to 1000 K lies inside nitrogen's default 50 to 1500 K, so in a binary of the two
// both running limits come from methane.
CubicComponentData methane() { return component("VDIWA", "METHANE", 190.564, 4599200, 0.01142, &methaneGas, 90, 1000); }

// Options are matched to components by position, and the equation is read from the first entry. A
// mixture takes nc - 1 mass fractions in xi; null leaves the composition to the solver.
std::unique_ptr<PRSolver> makeSolver(const std::vector<CubicComponentData>& components,
                                     const std::vector<std::string>& options, const double* xi = nullptr) {
    std::vector<std::string> libraries, media;
    std::string name;
    for (const CubicComponentData& c : components) {
        libraries.push_back(c.library);
        media.push_back(c.name);
        // Builds the medium name in the joined form, for example VOVODEZO.NITROGEN|VDIWA.METHANE;
        // the separator is left out before the first component.
        name += (name.empty() ? "" : "|") + c.library + "." + c.name;
    }
    return std::make_unique<PRSolver>(name, libraries, media, options, xi, components, nullptr);
}

// A fresh record of the solver for one state.
struct Record {
    // The record is created and destroyed by the same solver, held by reference, so a Record must
    // go out of scope before its solver. It owns r and must not be copied, or r would be destroyed
    // twice.
    PRSolver& solver;
    RefrigerantProperties* r;
    explicit Record(PRSolver& s) : solver(s), r(s.ConstructProperties(1, s.nc)) { s.prepareProperties(r); }
    ~Record() { solver.DestroyProperties(r); }
    RefrigerantProperties* operator->() { return r; }
};

// Central difference: the error falls with the square of h, while too small a step loses digits to
// cancellation. The callers therefore choose h to suit the size of x.
double central(const std::function<double(double)>& f, double x, double h) { return (f(x + h) - f(x - h)) / (2 * h); }

}  // namespace

TEST(PRSolver, ComponentDataCorrectionsAndDefaultComposition) {
    const double xi[1] = {0.3};
    auto solver = makeSolver({nitrogen(), carbonDioxide()}, {"", ""}, xi);
    ASSERT_TRUE(solver->isValid());
    EXPECT_EQ(solver->xiDefault, (std::vector<double>{0.3, 0.7}));
    EXPECT_EQ(solver->omega[0], 0.0372);  // nitrogen's fixed acentric factor
    EXPECT_EQ(solver->omega[1], 0.2239);  // this spelling of carbon dioxide keeps its data
    EXPECT_EQ(solver->eosType, EOS_PR);
    EXPECT_EQ(solver->R, 8.314);
    // Pseudo-critical point of the default record: mass-fraction means.
    RefrigerantProperties* d = solver->defaultProperties;
    // The weights are mass fractions, not mole fractions: 37.8576 + 212.891 gives 250.7486 K, and
    // the pressure below comes to 6182850 Pa.
    EXPECT_DOUBLE_EQ(d->T_cct, 0.3 * 126.192 + 0.7 * 304.13);
    EXPECT_DOUBLE_EQ(d->p_cct, 0.3 * 3395800 + 0.7 * 7377300);
    EXPECT_GT(d->dc, 0);
    // Carbon dioxide with nitrogen interacts with k = -0.012.
    PR_EOS_cache cache;
    // The interaction coefficients are read from the cache, so calc_values has to fill it first; x
    // is only an output here.
    double x[2], T = 300;
    solver->calc_values(T, solver->xiDefault.data(), false, x, &cache);
    EXPECT_EQ(cache.kij[0][1], -0.012);
    // Heat-atlas nitrogen gets the same correction; the NASA CO2 species its full data.
    auto atlas = makeSolver({nitrogen("VDIWA")}, {""});
    EXPECT_EQ(atlas->omega[0], 0.0372);
    // The critical data given here are deliberately off (300 K, 7 MPa, 0.3), so the values
    // expected below can only come from the solver's own data for this species.
    CubicComponentData nasa = component("NASA", "CO2", 300, 7e6, 0.3, &co2Gas);
    auto nasaSolver = makeSolver({nasa}, {""});
    EXPECT_EQ(nasaSolver->componentTemperatures[0], 304.1282);
    EXPECT_EQ(nasaSolver->componentPressures[0], 7377300);
    EXPECT_EQ(nasaSolver->omega[0], 0.22394);
    EXPECT_EQ(nasaSolver->M_i_n(0, nasaSolver->defaultProperties), 0.0440098);
    EXPECT_EQ(nasaSolver->TT_n(0, nullptr), 216.592);
    EXPECT_EQ(nasaSolver->pT_n(0, nullptr), 520000);
    EXPECT_EQ(nasaSolver->componentIdIsNASA[0], 1);
    // Only the sign of the id is checked, so the test does not depend on the position of a
    // species; the flag above tells which kind of id it is.
    EXPECT_GE(nasaSolver->componentId[0], 0);
    EXPECT_EQ(atlas->componentIdIsNASA[0], 0);
    EXPECT_GE(atlas->componentId[0], 0);
}

TEST(PRSolver, EquationOptionIsReadFromTheFirstComponentOnly) {
    struct Case {
        std::vector<std::string> options;
        EOSType expected;
    };
    // The third case shows that options are split at the comma. An equation named in the second
    // component's options is ignored and an unknown name falls back to Peng-Robinson, so both of
    // the last cases expect EOS_PR.
    for (const Case& c : {Case{{"EOS=SRK", ""}, EOS_SRK}, Case{{"EOS=VDW", ""}, EOS_VDW}, Case{{"EOS=RK,SPINODALS", ""}, EOS_RK},
                          Case{{"", "EOS=SRK"}, EOS_PR}, Case{{"EOS=XYZ", ""}, EOS_PR}}) {
        auto solver = makeSolver({nitrogen(), methane()}, c.options);
        EXPECT_EQ(solver->eosType, c.expected) << c.options[0] << "|" << c.options[1];
    }
    auto spinodals = makeSolver({nitrogen()}, {"SPINODALS"});
    EXPECT_TRUE(spinodals->useSpinodals);
    auto plain = makeSolver({nitrogen()}, {""});
    EXPECT_FALSE(plain->useSpinodals);
    // Running limits: the second component's triple temperature is never
    // below the first component's lower limit.
    auto limits = makeSolver({nitrogen(), methane()}, {""});
    // The mixture's range is the overlap of its components' ranges: the larger of 50 and 90 K, and
    // the smaller of 1500 and 1000 K.
    EXPECT_EQ(limits->TMin, 90);
    EXPECT_EQ(limits->TMax, 1000);
    // Half of methane's critical temperature is 95.282 K, which is above 90 K and so decides the
    // maximum.
    EXPECT_EQ(limits->TT_n(1, nullptr), std::max(90.0, 0.5 * 190.564));
}

TEST(PRSolver, RegistryTestAndTableBounds) {
    std::vector<std::string> library = {"VOVODEZO", "VDIWA"}, medium = {"NITROGEN", "NITROGEN"}, options(2);
    std::vector<double> xi = {0.5, 0.5};
    // The outputs start at values other than the expected ones, so the checks below fail if the
    // call does not write them.
    int n = 2, ncOut = 0, fixed = -1;
    EXPECT_TRUE(PRSolver::ThisSolverMightBeApplicable(library, medium, options, n, ncOut, xi, fixed, nullptr));
    EXPECT_EQ(ncOut, 2);
    EXPECT_EQ(fixed, 0);
    // One component from another library is enough to refuse the whole mixture, even though the
    // first would be accepted.
    library[1] = "VEDUR";
    EXPECT_FALSE(PRSolver::ThisSolverMightBeApplicable(library, medium, options, n, ncOut, xi, fixed, nullptr));
    // Eleven components are refused with a message.
    std::vector<std::string> many(11, "VOVODEZO"), names(11, "NITROGEN"), opts(11);
    std::vector<double> composition(11, 1.0 / 11);
    int eleven = 11;
    MessageCapture capture;
    EXPECT_FALSE(PRSolver::ThisSolverMightBeApplicable(many, names, opts, eleven, ncOut, composition, fixed, nullptr));
    EXPECT_EQ(capture.count("at most 10 components"), 1);

    auto solver = makeSolver({nitrogen()}, {""});
    // Starting from 0 shows that each of the six bounds is really set to -1, the marker for a
    // value that is not available.
    double v[6] = {0, 0, 0, 0, 0, 0};
    solver->getOuterBounds(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    for (double x : v) EXPECT_EQ(x, -1);
    EXPECT_EQ(solver->TSatMax_p(1e5), -1);
}

TEST(PRSolver, OnePhaseStatesMatchDifferencesOfDensityAndEnthalpy) {
    for (const std::string eos : {"EOS=PR", "EOS=SRK", "EOS=RK", "EOS=VDW"}) {
        for (bool mixture : {false, true}) {
            SCOPED_TRACE(eos + (mixture ? " binary" : " pure"));
            const double xi[1] = {0.4};
            auto solver = mixture ? makeSolver({nitrogen(), methane()}, {eos, ""}, xi) : makeSolver({methane()}, {eos});
            // Each evaluation uses a fresh record, so no point of a difference can reuse results
            // kept from its neighbour. Pass null for h when only the density is wanted.
            const auto state = [&](double p, double T, double* h) {
                Record r(*solver);
                solver->compute1PProperties_pTxi(p, T, xi, r.r);
                if (h) *h = r->h;
                return r->d;
            };
            // 260 K is above the critical temperatures of both methane (190.564 K) and nitrogen
            // (126.192 K), which keeps the points of the differences away from a phase boundary.
            const double p = 4e6, T = 260;
            Record r(*solver);
            solver->compute1PProperties_pTxi(p, T, xi, r.r);
            const auto hAt = [&](double pp, double TT) {
                double h;
                state(pp, TT, &h);
                return h;
            };
            const auto dAt = [&](double pp, double TT) { return state(pp, TT, nullptr); };
            // The steps are 1e-3 K in temperature and 400 Pa in pressure. hT and dT are taken at
            // constant p, hp and dp at constant T.
            const double hT = central([&](double t) { return hAt(p, t); }, T, 1e-3);
            const double hp = central([&](double q) { return hAt(q, T); }, p, 1e-4 * p);
            const double dT = central([&](double t) { return dAt(p, t); }, T, 1e-3);
            const double dp = central([&](double q) { return dAt(q, T); }, p, 1e-4 * p);
            EXPECT_NEAR(r->cp, hT, 1e-6 * hT);
            EXPECT_NEAR(r->beta, -dT / r->d, 1e-6 * std::fabs(dT / r->d));
            EXPECT_NEAR(r->kappa, dp / r->d, 1e-6 * dp / r->d);
            // At constant pressure the chain rule gives the density derivative by enthalpy as dT /
            // hT.
            EXPECT_NEAR(r->drhodh_pxi, dT / hT, 1e-6 * std::fabs(dT / hT));
            // Along constant enthalpy the temperature changes by -hp / hT per unit of pressure,
            // which gives dp - dT * hp / hT. The tolerance is ten times wider because the value
            // combines four differences.
            EXPECT_NEAR(r->drhodp_hxi, dp - dT * hp / hT, 1e-5 * std::fabs(dp - dT * hp / hT));
            EXPECT_GT(r->w, 0);
            // The one-phase calculation leaves these at the marker -1; code that needs them cannot
            // take them from such a record.
            EXPECT_EQ(r->cv, -1);
            EXPECT_EQ(r->mu_JT, -1);
            if (mixture) {
                EXPECT_EQ(r->drhodxi_ph[0], -1);
            }
            EXPECT_EQ(r->p, p);
            EXPECT_EQ(r->T, T);
            // The (d, T) state of that density is the same state.
            Record back(*solver);
            // The density goes in as an input and must come back bit for bit, while the pressure
            // is recomputed from the equation and has to agree within 0.04 Pa. The small absolute
            // terms keep the tolerances of h and s usable when those values are near zero.
            solver->compute1PProperties_dTxi(r->d, T, xi, back.r);
            EXPECT_NEAR(back->p, p, 1e-8 * p);
            EXPECT_NEAR(back->h, r->h, 1e-6 * std::fabs(r->h) + 1e-6);
            EXPECT_NEAR(back->s, r->s, 1e-9 * std::fabs(r->s) + 1e-9);
            EXPECT_EQ(back->d, r->d);
        }
    }
}

TEST(PRSolver, DiluteGasAndTemperaturesAboveTheLimit) {
    auto solver = makeSolver({methane()}, {"REF=NONE"});  // offsets 0
    const double xi[1] = {1};
    Record dilute(*solver);
    solver->compute1PProperties_pTxi(1, 273.15, xi, dilute.r);
    EXPECT_NEAR(dilute->h, 0.0, 0.05);  // the ideal gas has h = 0 at 273.15 K; departure about -0.01 J/kg at 1 Pa
    // Above the models' upper limit (1000 K) the equation is continued: the
    // state of the given temperature (no clamp to the limit's state), a
    // stable one; beyond ten times the limit no state.
    Record hot(*solver), limit(*solver), far(*solver);
    solver->compute1PProperties_pTxi(1e6, 1200, xi, hot.r);
    solver->compute1PProperties_pTxi(1e6, 1000, xi, limit.r);
    EXPECT_EQ(hot->T, 1200);
    // At equal pressure the hotter gas must be less dense; a clamp to 1000 K would give equal
    // densities and fail here.
    EXPECT_LT(hot->d, limit->d);
    // The constant-cp ideal gas: h grows by about cp (T - 1000 K).
    EXPECT_NEAR(hot->h - limit->h, methaneGas.cp * 200, 0.01 * methaneGas.cp * 200);
    EXPECT_GT(hot->cp, 0);
    EXPECT_GT(hot->w, 0);
    // Ten times the limit is 10000 K, so 1e5 K is well outside and the record must carry the
    // marker instead of a state.
    solver->compute1PProperties_pTxi(1e6, 1e5, xi, far.r);
    EXPECT_EQ(far->d, -1);
    EXPECT_EQ(far->h, -1);
}

TEST(PRSolver, MolarMassHelpers) {
    const double xi0[1] = {0.25};
    auto solver = makeSolver({nitrogen(), carbonDioxide()}, {"", ""}, xi0);
    const double xi[2] = {0.25, 0.75};
    // Mass fractions average the reciprocal molar masses: 8.9243 + 17.0417 = 25.966 mol/kg, or
    // about 0.03851 kg/mol.
    const double M = 1 / (0.25 / nitrogenGas.M + 0.75 / co2Gas.M);
    EXPECT_DOUBLE_EQ(solver->_M_xi(xi), M);
    EXPECT_DOUBLE_EQ(solver->M_xi(xi, solver->defaultProperties), M);
    double x[2], back[2];
    solver->Mole(xi, x);
    EXPECT_DOUBLE_EQ(x[0] + x[1], 1.0);
    EXPECT_DOUBLE_EQ(solver->_M_x(x), M);
    // Mass must undo Mole: the mole fraction of nitrogen is about 0.3437 and has to lead back to
    // the mass fraction 0.25.
    solver->Mass(x, back);
    EXPECT_DOUBLE_EQ(back[0], 0.25);
    // Without a composition the result belongs to the one held by the default record, which was
    // set from xi0 and equals xi here.
    EXPECT_DOUBLE_EQ(solver->M_withCachedValues_xi(nullptr, solver->defaultProperties), M);
}

TEST(PRSolver, PureFluidCriticalBlockHasTheCriticalCompressibilityOfItsVariant) {
    // Published critical compressibility factors: PR 0.307401, SRK and RK
    // 1/3, van der Waals 3/8.
    struct Case {
        const char* option;
        double Zc;
    };
    for (const Case& c : {Case{"EOS=PR", 0.307401}, Case{"EOS=SRK", 1.0 / 3}, Case{"EOS=RK", 1.0 / 3}, Case{"EOS=VDW", 0.375}}) {
        SCOPED_TRACE(c.option);
        auto solver = makeSolver({methane()}, {c.option});
        RefrigerantProperties* d = solver->defaultProperties;
        EXPECT_EQ(d->T_cct, 190.564);
        EXPECT_EQ(d->p_cct, 4599200);
        // The density follows from Zc = p M / (d R T) at the critical point: about 151.5 kg/m3 for
        // Peng-Robinson and 124.2 kg/m3 for van der Waals. The constant 8.314 must stay equal to
        // the solver's R.
        EXPECT_NEAR(d->dc, 4599200 * methaneGas.M / (c.Zc * 8.314 * 190.564), 2e-4 * d->dc);
        EXPECT_TRUE(std::isfinite(d->hc));
        // Values with infinite derivatives at the critical point are not available.
        for (double v : {d->cpc, d->betac, d->kappac}) EXPECT_TRUE(v == -1 || std::isfinite(v));
    }
}

}  // namespace test_pr_solver
