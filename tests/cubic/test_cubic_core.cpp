// Core of the cubic equation of state on published component constants:
// a textbook worked example, the analytic derivatives against central
// differences, and the departure functions against a numerical integration
// of the residual Helmholtz energy.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cubic/CubicEquationOfState.h"
#include "cubic/CubicTestGases.h"

namespace test_cubic_core {

using namespace Vedur;

namespace {

using zelmo_test::ConstantCpGas;

// Published critical constants and acentric factors.
struct Published {
    const char* name;
    // Units: K, Pa, dimensionless, kg/mol and J/(kg K). Molar mass in kg/mol is what makes M / d a
    // molar volume in m3/mol when the density d is in kg/m3.
    double Tc, pc, omega, M, cp;
};
constexpr Published kCO2{"CARBON DIOXIDE", 304.1282, 7377300, 0.22394, 0.0440098, 840};
constexpr Published kN2{"NITROGEN", 126.192, 3395800, 0.0372, 0.0280134, 1040};
constexpr Published kCH4{"METHANE", 190.564, 4599200, 0.01142, 0.0160428, 2220};
constexpr Published kButane{"BUTANE", 425.1, 37.96e5, 0.200, 0.0581222, 1700};

// Solver under test together with the ideal gases its component table points to. Both live in one
// object because the table stores addresses of elements of gases_, not copies, so the gases must
// last as long as the solver is used.
class Model {
public:
    // gases_ gets its final size in the initializer list, before an element's address is taken.
    // Growing it inside the loop instead could move the elements and leave pointers already stored
    // in the table dangling.
    Model(std::vector<Published> components, EOSType type) : gases_(components.size()) {
        std::vector<CubicComponent> table;
        for (size_t i = 0; i < components.size(); ++i) {
            gases_[i] = {components[i].cp, components[i].M, 12345, 77};
            CubicComponent c;
            c.name = components[i].name;
            c.Tc = components[i].Tc;
            c.pc = components[i].pc;
            c.omega = components[i].omega;
            c.M = components[i].M;
            // The ideal gas is an object pointer with three functions for enthalpy, heat capacity
            // and entropy; the pointer selects the constants of component i.
            c.idealGas = {&gases_[i], &ConstantCpGas::h, &ConstantCpGas::cpOf, &ConstantCpGas::s};
            table.push_back(c);
        }
        // A constructor cannot use the fatal ASSERT macros, which return from the function. A
        // rejected table is therefore recorded as a failure while the test body still runs on.
        EXPECT_TRUE(eos.setComponents(table, type));
    }
    int n() const { return eos.ncCubic; }

    // One-phase state at (p, T): cache, density, mole fractions.
    struct State {
        // Each state owns its cache, so states at different p, T or composition can be held side
        // by side and compared without overwriting one another.
        PR_EOS_cache cache;
        double d = 0;
        // Sized for the largest component count and zeroed, so entries past the components in use
        // stay 0.
        double x[kCubicMaxComponents] = {};
    };
    // Builds a state in two steps that must keep this order: calc_values fills the mole fractions
    // and the mixture parameters in the cache, then rhol or rhov solves for the density from that
    // cache and adds the root Z and its derivatives. The flag liquid picks the side from which the
    // root is taken; where the cubic has one root, both give the same density.
    State at(double p, double T, const std::vector<double>& xi, bool liquid) {
        State s;
        eos.calc_values(T, xi.data(), true, s.x, &s.cache);
        if (liquid)
            eos.rhol(T, p, eos.R / s.cache.M, &s.d, true, &s.cache);
        else
            eos.rhov(T, p, &s.d, true, &s.cache);
        return s;
    }
    // Molar enthalpy departure for the a, b, dadT and Z held in the cache, with the entropy
    // departure on request. It does not solve for the root again, so the cache must already belong
    // to this p and T. The five derivative outputs share one dummy variable.
    double hDep(double p, double T, const PR_EOS_cache& c, double* sDep = nullptr) const {
        double h, s, unused;
        eos.molarEnthalpyAndEntropyCorrection(p, T, &c, false, &h, &s, &unused, &unused, &unused, &unused, &unused);
        if (sDep) *sDep = s;
        return h;
    }

    CubicEquationOfState eos;

private:
    std::vector<ConstantCpGas> gases_;
};

const EOSType kVariants[] = {EOS_PR, EOS_SRK, EOS_RK, EOS_VDW};
// Indexes the names by the numeric value of the enumerator, so their order has to follow the
// values of EOSType from 0 on. A new variant needs its own entry here, or the lookup runs past the
// end of the array.
const char* variantName(EOSType t) {
    static const char* names[] = {"PR", "SRK", "RK", "VDW"};
    return names[t];
}

// The truncation error falls with h squared, while rounding error grows as h shrinks, so callers
// choose h to suit the size of x. For f = x^2, x = 3 and h = 0.1 it gives (9.61 - 8.41) / 0.2 = 6.
double central(const std::function<double(double)>& f, double x, double h) { return (f(x + h) - f(x - h)) / (2 * h); }

// The tolerance is relative to the numeric value: 200 with 1e-6 allows 2e-4. When the numeric
// value is exactly 0, as for dadT of a constant a, only the tiny absolute term is left and the
// analytic value has to be 0 too.
void expectClose(double analytic, double numeric, double relative, const std::string& what) {
    EXPECT_NEAR(analytic, numeric, relative * std::fabs(numeric) + 1e-300) << what;
}

}  // namespace

TEST(CubicCore, TextbookButaneMolarVolumes) {
    // n-Butane at 350 K and its vapour pressure 9.4573 bar: saturated vapour
    // and liquid molar volumes [cm3/mol] of the four variants.
    struct Case {
        EOSType type;
        double vapour, liquid;
    };
    for (const Case& c : {Case{EOS_VDW, 2667, 191.0}, Case{EOS_RK, 2555, 133.3}, Case{EOS_SRK, 2520, 127.8},
                          Case{EOS_PR, 2486, 112.6}}) {
        SCOPED_TRACE(variantName(c.type));
        Model m({kButane}, c.type);
        const std::vector<double> xi = {1};
        const Model::State v = m.at(9.4573e5, 350, xi, false), l = m.at(9.4573e5, 350, xi, true);
        // kg/mol divided by kg/m3 is m3/mol, and 1e6 turns it into cm3/mol: a density of 23.38
        // kg/m3 gives 2486. The tolerances, 0.5 here and 0.05 for the liquid, are half a unit of
        // the last digit tabulated.
        EXPECT_NEAR(kButane.M / v.d * 1e6, c.vapour, 0.5);
        EXPECT_NEAR(kButane.M / l.d * 1e6, c.liquid, 0.05);
    }
}

TEST(CubicCore, MixingRulesAndAlphaFunctions) {
    for (EOSType type : kVariants) {
        SCOPED_TRACE(variantName(type));
        Model pure({kCO2}, type);
        PR_EOS_cache c;
        double x[1], T = kCO2.Tc;
        const double xi[1] = {1};
        pure.eos.calc_values(T, xi, false, x, &c);
        // With one component the mixing sums collapse to a single term, so the mixture a and b
        // must equal the component's own values.
        EXPECT_DOUBLE_EQ(c.b, pure.eos.b_i[0]);
        EXPECT_DOUBLE_EQ(c.a, pure.eos.a_i[0]);
        EXPECT_NEAR(c.a, pure.eos.ac[0], 1e-12 * c.a);  // alpha = 1 at the critical temperature
        EXPECT_EQ(c.d2adT2, 0.0);                         // no second derivative without derivatives
        // The van der Waals attraction parameter does not depend on temperature, so its slope is 0
        // and, further down, a at half the critical temperature still equals ac. The other
        // variants raise a on cooling; for Redlich-Kwong the factor is 1 / sqrt(0.5) = 1.41.
        if (type == EOS_VDW) {
            EXPECT_EQ(c.dadT, 0.0);
        }
        double colder = 0.5 * kCO2.Tc;
        pure.eos.calc_values(colder, xi, false, x, &c);
        if (type == EOS_VDW)
            EXPECT_DOUBLE_EQ(c.a, pure.eos.ac[0]);
        else
            EXPECT_GT(c.a, pure.eos.ac[0]);
    }
    // Carbon dioxide with nitrogen: k = -0.012 whatever the order; no
    // carbon dioxide, no interaction.
    for (const auto& pair : {std::vector<Published>{kCO2, kN2}, std::vector<Published>{kN2, kCO2}}) {
        Model m(pair, EOS_PR);
        PR_EOS_cache c;
        double x[2], T = 300;
        const double xi[2] = {0.5, 0.5};
        m.eos.calc_values(T, xi, true, x, &c);
        EXPECT_EQ(c.kij[0][1], -0.012);
        EXPECT_EQ(c.kij[1][0], -0.012);
        EXPECT_EQ(c.kij[0][0], 0.0);
        // The quadratic mixing rule written out: both cross terms are equal, hence the factor 2,
        // and 1 - k = 1 - (-0.012) = 1.012. It uses the mole fractions x that calc_values
        // returned, not the input xi.
        const double expected = x[0] * x[0] * m.eos.a_i[0] + x[1] * x[1] * m.eos.a_i[1] +
                                2 * x[0] * x[1] * std::sqrt(m.eos.a_i[0] * m.eos.a_i[1]) * 1.012;
        EXPECT_NEAR(c.a, expected, 1e-14 * expected);
    }
    Model noCO2({kN2, kCH4}, EOS_PR);
    PR_EOS_cache c;
    double x[2], T = 300;
    const double xi[2] = {0.5, 0.5};
    noCO2.eos.calc_values(T, xi, true, x, &c);
    EXPECT_EQ(c.kij[0][1], 0.0);
}

TEST(CubicCore, MixtureParameterDerivativesMatchCentralDifferences) {
    const std::vector<double> xi = {0.35, 0.25, 0.40};
    for (EOSType type : kVariants) {
        SCOPED_TRACE(variantName(type));
        Model m({kCO2, kN2, kCH4}, type);
        const int n = m.n();
        // Evaluates into a fresh cache on each call, so nothing carries over from one temperature
        // or composition to the next. Returning the cache through a unique_ptr moves a pointer
        // instead of copying the structure.
        auto eval = [&](double T, const std::vector<double>& composition) {
            auto c = std::make_unique<PR_EOS_cache>();
            std::vector<double> x(n);
            m.eos.calc_values(T, composition.data(), true, x.data(), c.get());
            return std::make_pair(std::move(c), x);
        };
        const double T = 260;
        auto [c, x] = eval(T, xi);
        expectClose(c->dadT, central([&](double t) { return eval(t, xi).first->a; }, T, 1e-3), 1e-7, "dadT");
        if (type != EOS_VDW)
            expectClose(c->d2adT2, central([&](double t) { return eval(t, xi).first->dadT; }, T, 1e-3), 1e-6, "d2adT2");
        for (int i = 0; i < n; ++i)
            expectClose(c->daSum_idT[i], central([&](double t) { return eval(t, xi).first->aSum_i[i]; }, T, 1e-3), 1e-7,
                        "daSum_idT");
        for (int l = 0; l < n; ++l) {
            SCOPED_TRACE(l);
            // Moves entry l alone and does not rescale the others, so the fractions sum to 1 +
            // 1e-6 or 1 - 1e-6 during the difference. The derivatives checked here thus treat each
            // xi as an independent variable.
            const auto perturbed = [&](double value) {
                std::vector<double> v = xi;
                v[l] = value;
                return eval(T, v);
            };
            const double h = 1e-6;
            expectClose(c->dadxi[l], central([&](double v) { return perturbed(v).first->a; }, xi[l], h), 1e-7, "dadxi");
            expectClose(c->dbdxi[l], central([&](double v) { return perturbed(v).first->b; }, xi[l], h), 1e-7, "dbdxi");
            if (type != EOS_VDW)
                expectClose(c->d2adTdxi[l], central([&](double v) { return perturbed(v).first->dadT; }, xi[l], h), 1e-6,
                            "d2adTdxi");
            expectClose(c->dMdxi[l], central([&](double v) { return perturbed(v).first->M; }, xi[l], h), 1e-7, "dMdxi");
            for (int j = 0; j < n; ++j) {
                // Index order: the first index is the fraction that is varied, the second the
                // component that responds. daSum_idxi follows the same order.
                expectClose(c->dxdxi[l][j], central([&](double v) { return perturbed(v).second[j]; }, xi[l], h), 1e-7,
                            "dxdxi");
                expectClose(c->daSum_idxi[l][j],
                            central([&](double v) { return perturbed(v).first->aSum_i[j]; }, xi[l], h), 1e-6,
                            "daSum_idxi");
            }
        }
    }
}

TEST(CubicCore, RootDerivativesMatchCentralDifferences) {
    const std::vector<double> xi = {0.6, 0.4};
    struct Point {
        double p, T;
        bool liquid;
    };
    for (EOSType type : kVariants) {
        Model m({kCO2, kN2}, type);
        // A dilute and a dense gas, and a compressed liquid.
        for (const Point& pt : {Point{2e5, 300, false}, Point{8e6, 280, false}, Point{1.2e7, 230, true}}) {
            SCOPED_TRACE(std::string(variantName(type)) + " p=" + std::to_string(pt.p));
            Model::State s = m.at(pt.p, pt.T, xi, pt.liquid);
            // Refers to the base state. The helpers below build new states, so this cache keeps
            // its values while they perturb theirs.
            const PR_EOS_cache& c = s.cache;
            // Fatal on purpose: without a positive root the differences below would mean nothing.
            ASSERT_GT(c.Z, 0);
            const auto densityAt = [&](double p, double T) { return m.at(p, T, xi, pt.liquid).d; };
            const auto ZAt = [&](double p, double T) { return m.at(p, T, xi, pt.liquid).cache.Z; };
            // Each shifted temperature goes through calc_values again, so this is the total
            // derivative at constant p, including the change of a with T.
            expectClose(c.dZdT, central([&](double T) { return ZAt(pt.p, T); }, pt.T, 1e-3), 1e-6, "dZdT");
            // The pressure step is relative, 2 Pa at 2e5 Pa and 120 Pa at 1.2e7 Pa, to keep the
            // difference well above rounding at each point.
            expectClose(c.dZdp, central([&](double p) { return ZAt(p, pt.T); }, pt.p, 1e-5 * pt.p), 1e-6, "dZdp");
            // Gives partial derivatives with respect to one cache entry: take a complete state,
            // overwrite the entry, then solve for the root again with the rest unchanged.
            // calc_values must not run after the change, since it would compute the entry anew.
            const auto withCache = [&](const std::function<void(PR_EOS_cache&)>& change) {
                Model::State t = m.at(pt.p, pt.T, xi, pt.liquid);
                change(t.cache);
                // The new density is dropped, so t.d still belongs to the unperturbed state;
                // callers read t.cache only.
                double d;
                if (pt.liquid)
                    m.eos.rhol(pt.T, pt.p, m.eos.R / t.cache.M, &d, true, &t.cache);
                else
                    m.eos.rhov(pt.T, pt.p, &d, true, &t.cache);
                return t;
            };
            expectClose(c.dZda, central([&](double a) { return withCache([&](PR_EOS_cache& k) { k.a = a; }).cache.Z; }, c.a, 1e-6 * c.a), 1e-6, "dZda");
            // The step has to scale with the value: b is of order 1e-5 m3/mol, and a fixed step of
            // 1e-6 would shift it by several percent.
            expectClose(c.dZdb, central([&](double b) { return withCache([&](PR_EOS_cache& k) { k.b = b; }).cache.Z; }, c.b, 1e-6 * c.b), 1e-6, "dZdb");
            expectClose(c.drhodT_p, central([&](double T) { return densityAt(pt.p, T); }, pt.T, 1e-3), 1e-6, "drhodT_p");
            expectClose(c.drhodp_T, central([&](double p) { return densityAt(p, pt.T); }, pt.p, 1e-5 * pt.p), 1e-6, "drhodp_T");
            for (int i = 0; i < 2; ++i) {
                const auto densityWith = [&](double v) {
                    std::vector<double> composition = xi;
                    composition[i] = v;
                    return m.at(pt.p, pt.T, composition, pt.liquid).d;
                };
                expectClose(c.drhodxi_pT[i], central(densityWith, xi[i], 1e-6), 1e-6, "drhodxi_pT");
            }
            // Departure derivatives: total in T, partial in p, a, da/dT and b.
            double hDep, sDep, dp, dT, da, dc, db;
            // The derivative outputs come in the order p, T, a, dadT, b; swapping two of them
            // would still compile, as all are plain doubles.
            m.eos.molarEnthalpyAndEntropyCorrection(pt.p, pt.T, &c, true, &hDep, &sDep, &dp, &dT, &da, &dc, &db);
            // The state is rebuilt at each temperature, so the numeric slope contains the changes
            // of Z, a and dadT along with the explicit T.
            expectClose(dT, central([&](double T) { Model::State t = m.at(pt.p, T, xi, pt.liquid); return m.hDep(pt.p, T, t.cache); }, pt.T, 1e-3), 1e-5, "dhDep_dT");
            expectClose(dp, central([&](double p) { Model::State t = m.at(p, pt.T, xi, pt.liquid); return m.hDep(p, pt.T, t.cache); }, pt.p, 1e-4 * pt.p), 1e-5, "dhDep_dp");
            // The root is solved again for the shifted a, so the change of Z counts, while dadT
            // and b stay fixed.
            expectClose(da, central([&](double a) { return m.hDep(pt.p, pt.T, withCache([&](PR_EOS_cache& k) { k.a = a; }).cache); }, c.a, 1e-6 * c.a), 1e-5, "dhDep_da");
            expectClose(db, central([&](double b) { return m.hDep(pt.p, pt.T, withCache([&](PR_EOS_cache& k) { k.b = b; }).cache); }, c.b, 1e-6 * c.b), 1e-5, "dhDep_db");
            // dadT is 0 for van der Waals, and a purely relative step would then be 0 and the
            // difference 0 / 0. The term with a / T keeps the step positive for every variant.
            const double cScale = std::fabs(c.dadT) + 1e-3 * c.a / pt.T;
            // Z depends on a and b but not on dadT, and the enthalpy departure is linear in dadT,
            // so the fairly large step costs no truncation error and a tighter tolerance holds
            // than for the other departure derivatives.
            expectClose(dc, central([&](double v) { return m.hDep(pt.p, pt.T, withCache([&](PR_EOS_cache& k) { k.dadT = v; }).cache); }, c.dadT, 1e-4 * cScale), 1e-6, "dhDep_ddadT");
        }
    }
}

TEST(CubicCore, DeparturesEqualTheIntegratedResidualHelmholtzEnergy) {
    // A^r(T, v) = integral from v to infinity of (p - R T / v') dv', taken
    // numerically (v' = v / t, Simpson in t); then
    //   H_dep = A^r - T dA^r/dT + R T (Z - 1),  S_dep = -dA^r/dT + R ln Z.
    const std::vector<double> xi = {0.7, 0.3};
    for (EOSType type : kVariants) {
        Model m({kCO2, kN2}, type);
        const double R = m.eos.R;
        for (const auto& [p, T, liquid] : {std::tuple<double, double, bool>{5e5, 320, false},
                                           std::tuple<double, double, bool>{6e6, 300, false},
                                           std::tuple<double, double, bool>{1.5e7, 240, true}}) {
            SCOPED_TRACE(std::string(variantName(type)) + " p=" + std::to_string(p));
            const Model::State s = m.at(p, T, xi, liquid);
            const PR_EOS_cache& c = s.cache;
            const double v = c.Z * R * T / p;
            // Coefficients of the common denominator v^2 + u b v + w b^2, which lets one integrand
            // serve all variants; Peng-Robinson has u = 2 and w = -1.
            const double u = m.eos.u(), w = m.eos.w();
            // limit: the value of the transformed integrand at t = 0 (v' -> infinity)
            const auto integrate = [&](const std::function<double(double)>& f, double limit) {
                // Simpson's rule needs an even number of intervals.
                const int intervals = 20000;
                double sum = 0;
                for (int k = 0; k <= intervals; ++k) {
                    const double t = static_cast<double>(k) / intervals;
                    // Weights run 1, 4, 2, ..., 4, 1. With 4 intervals they add up to 12, and
                    // dividing by 3 * 4 integrates a constant 1 to exactly 1.
                    const double weight = (k == 0 || k == intervals) ? 1 : (k % 2 ? 4 : 2);
                    // Substituting v' = v / t maps the infinite range onto t from 0 to 1 and
                    // brings in the factor v / t^2. At t = 0 that would divide by zero, so the
                    // analytic limit stands in.
                    sum += weight * (k == 0 ? limit : f(v / t) * v / (t * t));
                }
                return sum / (3.0 * intervals);
            };
            // For large v' the integrand approaches (R T b - a) / v'^2; with v' = v / t and the
            // factor v / t^2 the powers of t cancel, leaving (R T b - a) / v as the limit.
            const double Ar = integrate([&](double vv) { return m.eos.pressure(T, vv, &c) - R * T / vv; },
                                        (R * T * c.b - c.a) / v);
            // Same integral with the integrand differentiated in T at constant volume: b is
            // constant and a contributes through dadT, in the limit as well.
            const double dArdT = integrate(
                [&](double vv) { return R / (vv - c.b) - c.dadT / (vv * vv + u * c.b * vv + w * c.b * c.b) - R / vv; },
                (R * c.b - c.dadT) / v);
            double sDep;
            const double hDep = m.hDep(p, T, c, &sDep);
            const double hExpected = Ar - T * dArdT + R * T * (c.Z - 1);
            const double sExpected = -dArdT + R * std::log(c.Z);
            // The small absolute term keeps the bound usable should the expected departure be
            // close to 0.
            EXPECT_NEAR(hDep, hExpected, 1e-7 * std::fabs(hExpected) + 1e-6);
            EXPECT_NEAR(sDep, sExpected, 1e-7 * std::fabs(sExpected) + 1e-8);
        }
    }
}

TEST(CubicCore, CaloricPropertiesMatchDifferencesOfStates) {
    struct Mix {
        std::vector<Published> components;
        std::vector<double> xi;
    };
    for (EOSType type : kVariants) {
        for (const Mix& mix : {Mix{{kCO2}, {1}}, Mix{{kCO2, kN2}, {0.45, 0.55}}}) {
            SCOPED_TRACE(std::string(variantName(type)) + " nc=" + std::to_string(mix.xi.size()));
            Model m(mix.components, type);
            // Returns the density and hands the enthalpy back through h, so one solve serves both
            // difference quotients. It always takes the vapour side.
            const auto state = [&](double p, double T, double* h) {
                Model::State s = m.at(p, T, mix.xi, false);
                double cp, sv, beta, kappa;
                m.eos.cp_h_s_beta_kappa(p, T, mix.xi.data(), s.x, s.d, &s.cache, cp, *h, sv, beta, kappa);
                return s.d;
            };
            // 330 K is above the critical temperatures of both components, 304.1 and 126.2 K, so
            // the shifted states stay on one smooth branch.
            const double p = 3e6, T = 330;
            Model::State s = m.at(p, T, mix.xi, false);
            double cp, h, sv, beta, kappa, drhodh, drhodp, drhodxi[kCubicMaxComponents];
            m.eos.cp_h_s_beta_kappa_derivatives(p, T, mix.xi.data(), s.x, s.d, &s.cache, cp, h, sv, beta, kappa, drhodh,
                                                drhodp, drhodxi);
            const auto hAt = [&](double pp, double TT) {
                double hv;
                state(pp, TT, &hv);
                return hv;
            };
            const auto dAt = [&](double pp, double TT) {
                double hv;
                return state(pp, TT, &hv);
            };
            const double dT = 1e-3, dp = 1e-4 * p;
            const double hT = central([&](double t) { return hAt(p, t); }, T, dT);
            const double hp = central([&](double q) { return hAt(q, T); }, p, dp);
            const double dT_ = central([&](double t) { return dAt(p, t); }, T, dT);
            const double dp_ = central([&](double q) { return dAt(q, T); }, p, dp);
            expectClose(cp, hT, 1e-6, "cp");
            // Thermal expansion is defined on volume; in terms of density the sign turns, as
            // density falls on heating.
            expectClose(beta, -dT_ / s.d, 1e-6, "beta");
            expectClose(kappa, dp_ / s.d, 1e-6, "kappa");
            // At constant p both density and enthalpy depend on T alone, so the ratio of their
            // slopes is the derivative wanted.
            expectClose(drhodh, dT_ / hT, 1e-6, "drhodh_pxi");
            // Holding h while p changes requires dT/dp = -hp / hT, which adds the second term.
            // Four difference quotients enter, hence the looser tolerance.
            expectClose(drhodp, dp_ - dT_ * hp / hT, 1e-5, "drhodp_hxi");
        }
    }
}

TEST(CubicCore, DiluteGasApproachesTheIdealGasAndZeroFractionsAddNoMixingEntropy) {
    for (EOSType type : kVariants) {
        SCOPED_TRACE(variantName(type));
        Model m({kCO2, kN2}, type);
        const std::vector<double> xi = {0.3, 0.7};
        // Every component's ideal gas has h = 0 at 273.15 K; the departure
        // vanishes in proportion to the pressure.
        for (double p : {10.0, 0.01}) {
            Model::State s = m.at(p, 273.15, xi, false);
            double cp, h, sv, beta, kappa;
            m.eos.cp_h_s_beta_kappa(p, 273.15, xi.data(), s.x, s.d, &s.cache, cp, h, sv, beta, kappa);
            // The bound shrinks with the pressure, 0.1 at 10 Pa and 1e-4 at 0.01 Pa, so a constant
            // offset in the enthalpy would fail at the lower pressure. The sign check below holds
            // because attraction dominates the departure in this dilute gas.
            EXPECT_NEAR(h, 0.0, 1e-2 * p);
            EXPECT_LT(h, 0.0);
        }
        // A second component of fraction 0 leaves the pure fluid's entropy.
        Model pure({kCO2}, type);
        const std::vector<double> one = {1}, withZero = {1, 0};
        Model::State a = pure.at(2e6, 320, one, false), b = m.at(2e6, 320, withZero, false);
        double sPure, sMix, unused;
        pure.eos.cp_h_s_beta_kappa(2e6, 320, one.data(), a.x, a.d, &a.cache, unused, unused, sPure, unused, unused);
        m.eos.cp_h_s_beta_kappa(2e6, 320, withZero.data(), b.x, b.d, &b.cache, unused, unused, sMix, unused, unused);
        EXPECT_NEAR(sMix, sPure, 1e-9 * std::fabs(sPure) + 1e-9);
        // A mixing term x ln x evaluated directly at x = 0 is 0 times minus infinity, which is
        // NaN; this check names that case.
        EXPECT_FALSE(std::isnan(sMix));
    }
}

TEST(CubicCore, RootsAndTheOneRootTest) {
    Model m({kButane}, EOS_PR);
    const std::vector<double> xi = {1};
    // Supercritical and dilute: one root, the same from both sides.
    for (const auto& [p, T] : {std::pair<double, double>{5e6, 500}, std::pair<double, double>{1e3, 600}}) {
        // With a single real root the liquid and the vapour solution have to coincide. Both
        // temperatures exceed butane's 425.1 K, so this holds at 1e3 Pa as well as above the
        // critical pressure.
        Model::State v = m.at(p, T, xi, false), l = m.at(p, T, xi, true);
        EXPECT_DOUBLE_EQ(v.d, l.d);
        EXPECT_TRUE(m.eos.aboveCrit(T, p, 0, nullptr, nullptr, &v.cache.a, &v.cache.b));
    }
    // Inside the dome: three roots, the vapour side largest Z.
    Model::State v = m.at(9.4573e5, 350, xi, false), l = m.at(9.4573e5, 350, xi, true);
    EXPECT_GT(v.cache.Z, l.cache.Z);
    EXPECT_FALSE(m.eos.aboveCrit(350, 9.4573e5, 0, nullptr, nullptr, &v.cache.a, &v.cache.b));
    // Each root satisfies the equation of state.
    for (const Model::State* s : {&v, &l}) {
        const double vm = kButane.M / s->d;
        // Puts each density back into the pressure equation with its own cache; the allowed
        // deviation is about 0.95 Pa.
        EXPECT_NEAR(m.eos.pressure(350, vm, &s->cache), 9.4573e5, 1e-6 * 9.4573e5);
    }
}

namespace {

// Spinodal work record of pure butane with its cache evaluated at 350 K.
SpinodalData butaneSpinodalData(Model& m, PR_EOS_cache& cache) {
    double x[1], T = 350;
    const double xi[1] = {1};
    m.eos.calc_values(T, xi, true, x, &cache);
    SpinodalData data{};
    data.solver = &m.eos;
    data.cache = &cache;
    data.molarMass = kButane.M;
    data.specificGasConstant = m.eos.R / kButane.M;
    // For a pure fluid both kinds of fraction are 1.
    data.xi[0] = data.x[0] = 1;
    return data;
}

}  // namespace

TEST(CubicCore, SpinodalResiduals) {
    Model m({kButane}, EOS_PR);
    PR_EOS_cache cache;
    SpinodalData data = butaneSpinodalData(m, cache);
    double x[1], T = 350;
    const double xi[1] = {1};
    data.T = 350;
    data.density = 300;
    // Temperature residual: the pressure at the data's density, its T derivative.
    double f, dfdx;
    CubicEquationOfState::residual_spinodalTemperature(350, &data, &f, &dfdx);
    EXPECT_NEAR(f, m.eos.pressure(350, kButane.M / 300, &cache), 1e-6 * std::fabs(f));
    // The residual takes the temperature as its argument, while the density of 300 stays fixed in
    // the record, so this is a slope along an isochore.
    const double numeric = central([&](double t) {
        double ff, dd;
        CubicEquationOfState::residual_spinodalTemperature(t, &data, &ff, &dd);
        return ff;
    }, 350, 1e-3);
    EXPECT_NEAR(dfdx, numeric, 1e-6 * std::fabs(numeric));
    // Pressure residual at constant T: dp/dv of the isotherm.
    CubicEquationOfState::residual_spinodalPressure_Tconst(300, &data, &f, &dfdx);
    // The record shares this cache, and the difference above called the residual at 349.999 and
    // 350.001 K. Evaluating at 350 K again makes sure the reference slope uses the parameters of
    // that temperature.
    m.eos.calc_values(T, xi, false, x, &cache);
    // The volume is 0.0581222 / 300 = 1.94e-4 m3/mol, so a step of 1e-9 is about 5e-6 of it.
    const double slope = central([&](double v) { return m.eos.pressure(350, v, &cache); }, kButane.M / 300, 1e-9);
    EXPECT_NEAR(f, slope, 1e-5 * std::fabs(slope));
}

TEST(CubicCore, CompositionDerivativeAtConstantPressureAndEnthalpy) {
    // d rho / d xi_0 with xi_1 = 1 - xi_0 at constant p and h: the states of
    // the neighbouring compositions are found by a Newton search in T.
    for (EOSType type : kVariants) {
        SCOPED_TRACE(variantName(type));
        Model m({kCO2, kN2}, type);
        const double p = 2.5e6, T = 290;
        const auto caloric = [&](double x0, double TT, double* d) {
            // The second fraction follows the first, so the sum stays 1 and the derivative belongs
            // to the pair moving together, unlike the independent fractions varied in the root
            // test.
            const std::vector<double> xi = {x0, 1 - x0};
            Model::State s = m.at(p, TT, xi, false);
            double cp, h, sv, beta, kappa;
            m.eos.cp_h_s_beta_kappa(p, TT, xi.data(), s.x, s.d, &s.cache, cp, h, sv, beta, kappa);
            *d = s.d;
            return std::make_pair(h, cp);
        };
        const double x0 = 0.4;
        const std::vector<double> xi = {x0, 1 - x0};
        Model::State s = m.at(p, T, xi, false);
        double cp, h, sv, beta, kappa, drhodh, drhodp, drhodxi[kCubicMaxComponents];
        m.eos.cp_h_s_beta_kappa_derivatives(p, T, xi.data(), s.x, s.d, &s.cache, cp, h, sv, beta, kappa, drhodh,
                                            drhodp, drhodxi);
        const auto densityAtEnthalpy = [&](double composition) {
            double TT = T, d = 0;
            for (int k = 0; k < 50; ++k) {
                const auto [hh, cpp] = caloric(composition, TT, &d);
                // Newton step for h(T) = h at constant p. cp is the exact slope of h there, so
                // starting from the unshifted T a few steps normally suffice.
                const double step = (h - hh) / cpp;
                TT += step;
                if (std::fabs(step) < 1e-12 * TT) break;
            }
            // The loop changes TT after its last evaluation, so the density is computed once more
            // for the final temperature.
            caloric(composition, TT, &d);
            return d;
        };
        const double numeric = central(densityAtEnthalpy, x0, 1e-5);
        EXPECT_NEAR(drhodxi[0], numeric, 1e-5 * std::fabs(numeric));
    }
}

TEST(CubicCore, SpinodalResidualAtConstantPressure) {
    // The residual finds the temperature at which the isochore of the given
    // density reaches the data's pressure, and returns dp/dv there.
    Model m({kButane}, EOS_PR);
    PR_EOS_cache cache;
    SpinodalData data = butaneSpinodalData(m, cache);
    data.p = 1e6;
    // Temperature interval for the inner search; the result is written to data.T, which starts at
    // 0.
    data.TLow = 250;
    data.THigh = 420;
    const double density = 120;
    double f, dfdx;
    CubicEquationOfState::residual_spinodalPressure_pconst(density, &data, &f, &dfdx);
    // Strictly inside the interval: a result on either end would mean that the search stopped at
    // its bound. The checks below make no sense without a temperature, hence the fatal form.
    ASSERT_GT(data.T, 250);
    ASSERT_LT(data.T, 420);
    // Reads the shared cache without calling calc_values first, so it also requires that the
    // residual leaves the cache evaluated at the temperature it found. The slope below relies on
    // the same.
    EXPECT_NEAR(m.eos.pressure(data.T, kButane.M / density, &cache), 1e6, 1e-6 * 1e6);
    const double slope = central([&](double v) { return m.eos.pressure(data.T, v, &cache); }, kButane.M / density, 1e-9);
    EXPECT_NEAR(f, slope, 1e-5 * std::fabs(slope));
    EXPECT_TRUE(std::isfinite(dfdx));
}

}  // namespace test_cubic_core
