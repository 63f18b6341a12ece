// Two-phase states of the cubic solver: the isothermal flash against its
// defining conditions (equal fugacities, sum of the vapour fractions, mass
// balance), inversions from (p, h) and (p, s) as round trips, two-phase
// derivatives against central differences of exported densities, the
// transport values of the phases against hand computations, and threads.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "cubic/CubicPublishedComponents.h"
#include "support/MessageCapture.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

namespace test_pr_flash {

using namespace Vedur;
using zelmo_test::makePublishedSolver;
using zelmo_test::MessageCapture;
using zelmo_test::PublishedRegistry;
using Record = zelmo_test::CubicRecord;

namespace {

// Sizes the stack arrays in expectEquilibrium. The loops there run only to s.nc, so entries from
// nc upward stay uninitialised and must not be read.
constexpr int N = kCubicMaxComponents;


// Sets the record's composition (nc mass fractions) and its saturation block at p.
void saturate(PRSolver& s, PRProperties* r, const std::vector<double>& xi, double p) {
    // Writes every mass fraction, for instance {0.4, 0.6}. The exported functions used further
    // down get only {0.4} for the same binary, so the two conventions must not be mixed.
    for (size_t i = 0; i < xi.size(); ++i) r->xi[i] = xi[i];
    s.computeCriticalPoint_p_xi(nullptr, r);
    s.computeSaturationProperties_pxi(p, nullptr, r);
}

// Checks the flash result in the record against the equilibrium conditions.
void expectEquilibrium(PRSolver& s, PRProperties* r, double p, double T, double q, const std::vector<double>& z) {
    const int n = s.nc;
    // Everything in this check is recomputed from the record's phase compositions with fresh
    // caches, so it does not lean on intermediate values the flash left behind.
    double lnL[N], lnV[N], xl[N], xv[N];
    s.Mole(r->xi_l.data(), xl);
    s.Mole(r->xi_v.data(), xv);
    PR_EOS_cache l, v;
    double x[N], d, TT = T;
    // The cache has to be filled before the density root is solved, because the next call reads
    // l.M from it. The same cache later feeds lnFugacity, so the three calls must stay in this
    // order for each phase.
    s.calc_values(TT, r->xi_l.data(), true, x, &l);
    s.rhol(T, p, s.R / l.M, &d, true, &l);
    EXPECT_NEAR(d, r->d_l, 1e-12 * d);
    s.calc_values(TT, r->xi_v.data(), true, x, &v);
    s.rhov(T, p, &d, true, &v);
    EXPECT_NEAR(d, r->d_v, 1e-12 * d);
    // Two identical phases would satisfy the equal-fugacity and mass-balance conditions trivially.
    // The density ratio rules that solution out.
    EXPECT_GT(r->d_l, 1.5 * r->d_v);
    s.lnFugacity(p, T, nullptr, false, false, false, lnL, nullptr, nullptr, nullptr, &l);
    s.lnFugacity(p, T, nullptr, false, false, false, lnV, nullptr, nullptr, nullptr, &v);
    double S = 0;
    for (int i = 0; i < n; ++i) {
        // lnL and lnV act as logarithms of fugacity coefficients, so K is the ratio y/x at
        // equilibrium and the sum of K times x must be 1. The pressure is common to both phases
        // and cancels in the comparison below.
        const double K = std::exp(lnL[i] - lnV[i]);
        S += K * xl[i];
        EXPECT_NEAR(xl[i] * std::exp(lnL[i]), xv[i] * std::exp(lnV[i]), 1e-9 * xl[i] * std::exp(lnL[i]))
            << "component " << i;
    }
    EXPECT_NEAR(S, 1.0, 1e-9);  // the flash tolerance
    // Mass balance of every component with the vapour mass fraction q.
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR((1 - q) * r->xi_l[static_cast<size_t>(i)] + q * r->xi_v[static_cast<size_t>(i)], z[static_cast<size_t>(i)], 1e-12)
            << "component " << i;
}

}  // namespace

TEST(CubicFlash, EquilibriumAndMassBalanceInsideTheEnvelope) {
    // names and xi run in parallel, and the mass fractions of each row sum to 1. Each pressure is
    // tested on its own record, while the solver is shared by all pressures of a mixture.
    struct Mixture {
        std::vector<std::string> names;
        std::vector<double> xi;
        std::vector<double> pressures;
    };
    const std::vector<Mixture> mixtures = {
        {{"PROPANE", "N-BUTANE"}, {0.4, 0.6}, {2e5, 1e6, 3e6}},
        {{"NITROGEN", "CARBON_DIOXIDE"}, {0.02, 0.98}, {4e6, 5.5e6}},
        {{"METHANE", "ETHANE", "PROPANE", "N-BUTANE", "NITROGEN"}, {0.03, 0.1, 0.3, 0.52, 0.05}, {5e5, 1.5e6}},
    };
    for (const Mixture& m : mixtures) {
        auto s = makePublishedSolver(m.names, "REF=NONE", m.xi.data());
        for (double p : m.pressures) {
            Record r(*s);
            saturate(*s, r.r, m.xi, p);
            // A gas of several components may have no bubble point the search
            // finds; its flashes then lie up to 25 K below the dew point.
            const bool bubbleFound = r->T_bubble > s->TMin && r->T_bubble < r->T_dew;
            const double Td = r->T_dew, Tb = bubbleFound ? r->T_bubble : Td - 25;
            SCOPED_TRACE(m.names[0] + " p=" + std::to_string(p) + " Tb=" + std::to_string(Tb) + " Td=" + std::to_string(Td));
            ASSERT_LT(Tb, Td);
            // Only the five-component gas may lack a bubble point. For the binaries a failed
            // search is a test failure and not a reason to fall back to Td - 25.
            EXPECT_TRUE(bubbleFound || m.names.size() == 5);
            // One record through the dome in shuffled order (warm starts),
            // and fresh records for the same states.
            for (double f : {0.5, 0.1, 0.9, 0.3, 0.7}) {
                // The order of f makes the warm record jump across the dome, from the middle to
                // near the bubble end and then to near the dew end, so each start value comes from
                // a distant state.
                const double T = Tb + f * (Td - Tb);
                for (bool fresh : {false, true}) {
                    Record other(*s);
                    if (fresh) saturate(*s, other.r, m.xi, p);
                    // The warm pass keeps working on r, which carries the phases of the previous
                    // temperature. The fresh pass uses a record that holds nothing but its
                    // saturation block.
                    PRProperties* t = fresh ? other.r : r.r;
                    t->M = s->_M_xi(t->xi.data());
                    // The vapour fraction goes in as a start value and comes back as the result.
                    // It is a local copy, while the phase compositions and densities are the
                    // record's own members and are updated in place.
                    double q = t->q;
                    s->flash(T, p, t->xi.data(), q, t->xi_l.data(), t->xi_v.data(), t->d_l, t->d_v, true, t);
                    SCOPED_TRACE("T=" + std::to_string(T) + (fresh ? " fresh" : " warm"));
                    EXPECT_GT(q, 0);
                    EXPECT_LT(q, 1);
                    expectEquilibrium(*s, t, p, T, q, m.xi);
                    // Stores the result so that the next warm flash starts from a vapour fraction
                    // that matches the phase data already in the record.
                    t->q = q;
                }
            }
            // Near the bubble temperature the vapour fraction tends to 0, near
            // the dew temperature to 1.
            for (double f : {1e-4, 1 - 1e-4}) {
                // Without a bubble point Tb is just 25 K below the dew point, and the vapour
                // fraction has no reason to approach 0 there.
                if (!bubbleFound) continue;
                Record t(*s);
                saturate(*s, t.r, m.xi, p);
                t->M = s->_M_xi(t->xi.data());
                double q = 0.5;
                s->flash(Tb + f * (Td - Tb), p, t->xi.data(), q, t->xi_l.data(), t->xi_v.data(), t->d_l, t->d_v, true,
                         t.r);
                // If the vapour fraction were linear in temperature, it would be 1e-4 away from
                // its limit here. The tolerance of 2e-3 leaves room for a slope twenty times as
                // steep at the ends.
                EXPECT_NEAR(q, f < 0.5 ? 0.0 : 1.0, 2e-3);
            }
        }
    }
}

TEST(CubicFlash, FreshStartsResetsAndAnImpossibleFlash) {
    const std::vector<double> z = {0.4, 0.6};
    auto s = makePublishedSolver({"PROPANE", "N-BUTANE"}, "REF=NONE", z.data());
    Record r(*s);
    saturate(*s, r.r, z, 1e6);
    r->M = s->_M_xi(r->xi.data());
    const double T = 0.5 * (r->T_bubble + r->T_dew);
    // Equal densities on entry rebuild the start values: the same result
    // as a fresh record, whatever the phase compositions passed in.
    double q = 0.9, dl = 7, dv = 7;
    double xl[2] = {0.9, 0.1}, xv[2] = {0.9, 0.1};
    // The phases go to local variables, so r keeps the phase data of its saturation block. The
    // result is compared with the flash on the fresh record below.
    s->flash(T, 1e6, r->xi.data(), q, xl, xv, dl, dv, true, r.r);
    Record fresh(*s);
    saturate(*s, fresh.r, z, 1e6);
    fresh->M = r->M;
    double q2 = fresh->q;
    s->flash(T, 1e6, fresh->xi.data(), q2, fresh->xi_l.data(), fresh->xi_v.data(), fresh->d_l, fresh->d_v, true, fresh.r);
    EXPECT_NEAR(q, q2, 1e-8);
    EXPECT_NEAR(dl, fresh->d_l, 1e-6 * dl);
    // A warm start from the result converges in a few passes.
    double q3 = q2;
    s->flash(T + 0.05, 1e6, fresh->xi.data(), q3, fresh->xi_l.data(), fresh->xi_v.data(), fresh->d_l, fresh->d_v, true,
             fresh.r);
    // The pass count belongs to the solver and not to a record, so it is read directly after the
    // flash it is meant for.
    EXPECT_LE(s->lastFlashPasses, 6);
    // Far above the dew temperature there is no split: one message, -1 in
    // the vapour fraction, the densities and the compositions (never a
    // vapour fraction of 1).
    MessageCapture capture;
    // The start values differ from -1 on purpose: 0.5 and NaN can only compare equal to -1
    // afterwards if the failing flash wrote the marker itself.
    double q4 = 0.5, dl4 = std::nan(""), dv4 = std::nan("");
    double xl4[2] = {kUnset, 0}, xv4[2] = {0, 0};
    EXPECT_FALSE(s->flash(600, 1e6, r->xi.data(), q4, xl4, xv4, dl4, dv4, true, r.r));
    // The expected text includes the trailing comma and blank inside the braces. A change to how
    // the composition is printed breaks this line.
    EXPECT_EQ(capture.count("pT-flash calculation failed for p=1e+06, T=600, xi={0.4, 0.6, }"), 1);
    EXPECT_EQ(capture.texts().size(), 1u);
    EXPECT_EQ(q4, -1);
    EXPECT_EQ(dl4, -1);
    EXPECT_EQ(dv4, -1);
    EXPECT_EQ(xl4[0], -1);
}

TEST(CubicTwoPhase, RoundTripsThroughTheExportedFunctions) {
    PublishedRegistry registry;
    // xi is the single mass fraction handed to the exported functions. For the binary, 0.4 is the
    // propane share and the remaining 0.6 is butane.
    struct Medium {
        const char* name;
        int nc;
        double xi;
    };
    for (const Medium& m : {Medium{"CUBICTEST.PROPANE", 1, 1}, Medium{"CUBICTEST.PROPANE|CUBICTEST.N-BUTANE", 2, 0.4}}) {
        const double xi[1] = {m.xi};
        // Liquid, vapour, across the dome (mixture), supercritical.
        struct State {
            double p, T;
        };
        std::vector<State> states = {{2e6, 250}, {2e6, 300}, {3e5, 380}, {1e5, 330}, {6e6, 450}, {5e6, 300}};
        // Points inside the dome are added for the mixture only. In a pure fluid the bubble and
        // dew temperatures coincide, so (p, T) cannot fix a vapour fraction and no round trip is
        // possible.
        if (m.nc == 2) {
            const double Tb = Vedur_VLEFluidFunctions_bubbleTemperature_pxi(1e6, xi, m.name, m.nc);
            const double Td = Vedur_VLEFluidFunctions_dewTemperature_pxi(1e6, xi, m.name, m.nc);
            for (double f : {0.1, 0.5, 0.9}) states.push_back({1e6, Tb + f * (Td - Tb)});
        }
        for (const State& st : states) {
            SCOPED_TRACE(std::string(m.name) + " p=" + std::to_string(st.p) + " T=" + std::to_string(st.T));
            // The values at (p, T) serve as the reference. Feeding h and s back must return the
            // same temperature and density, which tests that the inversions agree with the forward
            // functions, not that either is right in absolute terms.
            const double h = Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(st.p, st.T, xi, m.name, m.nc);
            const double s = Vedur_VLEFluidFunctions_specificEntropy_pTxi(st.p, st.T, xi, m.name, m.nc);
            const double d = Vedur_VLEFluidFunctions_density_pTxi(st.p, st.T, xi, m.name, m.nc);
            EXPECT_NEAR(Vedur_VLEFluidFunctions_temperature_phxi(st.p, h, xi, m.name, m.nc), st.T, 1e-8 * st.T);
            EXPECT_NEAR(Vedur_VLEFluidFunctions_density_phxi(st.p, h, xi, m.name, m.nc), d, 1e-8 * d);
            EXPECT_NEAR(Vedur_VLEFluidFunctions_temperature_psxi(st.p, s, xi, m.name, m.nc), st.T, 1e-8 * st.T);
            EXPECT_NEAR(Vedur_VLEFluidFunctions_density_psxi(st.p, s, xi, m.name, m.nc), d, 1e-8 * d);
        }
    }
}

TEST(CubicTwoPhase, PureFluidStatesFromPressureAndEnthalpy) {
    PublishedRegistry registry;
    const char* name = "CUBICTEST.PROPANE";
    const double xi[1] = {1}, p = 1.2e6;
    const double hl = Vedur_VLEFluidFunctions_bubbleSpecificEnthalpy_pxi(p, xi, name, 1);
    const double hv = Vedur_VLEFluidFunctions_dewSpecificEnthalpy_pxi(p, xi, name, 1);
    const double Ts = Vedur_VLEFluidFunctions_bubbleTemperature_pxi(p, xi, name, 1);
    const double dl = Vedur_VLEFluidFunctions_bubbleDensity_pxi(p, xi, name, 1);
    const double dv = Vedur_VLEFluidFunctions_dewDensity_pxi(p, xi, name, 1);
    for (double q : {0.05, 0.3, 0.5, 0.8, 0.97}) {
        SCOPED_TRACE("q=" + std::to_string(q));
        // Enthalpy is linear in the vapour mass fraction between the saturation values, so each q
        // of the list gives an exact input to recover.
        const double h = hl + q * (hv - hl);
        EXPECT_NEAR(Vedur_VLEFluidFunctions_steamMassFraction_phxi(p, h, xi, name, 1), q, 1e-12);
        // Compared for equality, without a tolerance: inside the dome the temperature has to be
        // the very saturation temperature the bubble function returns.
        EXPECT_EQ(Vedur_VLEFluidFunctions_temperature_phxi(p, h, xi, name, 1), Ts);
        const double d = Vedur_VLEFluidFunctions_density_phxi(p, h, xi, name, 1);
        // Specific volumes mix by mass, densities do not. With dl = 500, dv = 25 and q = 0.5, 1/d
        // = 0.001 + 0.02 = 0.021, so d is about 47.6 and not the mean of 262.5.
        EXPECT_NEAR(1 / d, (1 - q) / dl + q / dv, 1e-12 / d);
        const auto density = [&](double pp, double hh) { return Vedur_VLEFluidFunctions_density_phxi(pp, hh, xi, name, 1); };
        // The steps must not leave the dome, since the density has a kink at its edge. The closest
        // point, q = 0.97, is 3 % of hv - hl from the dew end, so 10 J/kg fits as long as hv - hl
        // exceeds about 333 J/kg.
        const double dh = 10, dp = 10;
        const double ddh = (density(p, h + dh) - density(p, h - dh)) / (2 * dh);
        // At fixed h a pressure step also moves hl and hv, and with them q, so this difference
        // includes the shift of the saturation line.
        const double ddp = (density(p + dp, h) - density(p - dp, h)) / (2 * dp);
        EXPECT_NEAR(Vedur_VLEFluidFunctions_densityDerivativeWRTspecificEnthalpy_phxi(p, h, xi, name, 1), ddh,
                    1e-6 * std::fabs(ddh));
        EXPECT_NEAR(Vedur_VLEFluidFunctions_densityDerivativeWRTpressure_phxi(p, h, xi, name, 1), ddp,
                    1e-5 * std::fabs(ddp));
        const double cv = Vedur_VLEFluidFunctions_specificIsochoricHeatCapacity_phxi(p, h, xi, name, 1);
        const double kappa = Vedur_VLEFluidFunctions_isothermalCompressibility_phxi(p, h, xi, name, 1);
        const double beta = Vedur_VLEFluidFunctions_isobaricThermalExpansionCoefficient_phxi(p, h, xi, name, 1);
        // Only finiteness and, for the first two, the sign are checked for these three. Their
        // values are not compared with a reference.
        EXPECT_TRUE(std::isfinite(cv) && cv > 0);
        EXPECT_TRUE(std::isfinite(kappa) && kappa > 0);
        EXPECT_TRUE(std::isfinite(beta));
        // The (d, T) state of that density has the saturation pressure.
        EXPECT_NEAR(Vedur_VLEFluidFunctions_pressure_dTxi(d, Ts, xi, name, 1), p, 1e-6 * p);
    }
}

TEST(CubicTwoPhase, MixtureDerivativesAtPressureAndEnthalpy) {
    PublishedRegistry registry;
    const char* name = "CUBICTEST.PROPANE|CUBICTEST.N-BUTANE";
    const double xi[1] = {0.4}, p = 1e6;
    const double hb = Vedur_VLEFluidFunctions_bubbleSpecificEnthalpy_pxi(p, xi, name, 2);
    const double hd = Vedur_VLEFluidFunctions_dewSpecificEnthalpy_pxi(p, xi, name, 2);
    // The analytic derivatives come from this object and the shifted densities from the functions
    // by name, so the difference steps never change the object's state.
    void* object = Vedur_VLEFluid_createExternalObject(name, 0, xi, 2, "derivatives");
    ASSERT_NE(object, nullptr);
    for (double f : {0.2, 0.5, 0.8}) {
        const double h = hb + f * (hd - hb);
        SCOPED_TRACE("f=" + std::to_string(f));
        // The mass fraction is a parameter here because the third derivative shifts it. The other
        // two differences pass 0.4 unchanged.
        const auto density = [&](double pp, double hh, double x0) {
            const double z[1] = {x0};
            return Vedur_VLEFluidFunctions_density_phxi(pp, hh, z, name, 2);
        };
        // Each divisor is twice the step: 400 for 200 J/kg, 4000 for 2000 Pa and 4e-4 for 2e-4.
        // The steps are much wider than for the pure fluid, and the tolerance is 2 % accordingly.
        const double ddh = (density(p, h + 200, 0.4) - density(p, h - 200, 0.4)) / 400;
        const double ddp = (density(p + 2000, h, 0.4) - density(p - 2000, h, 0.4)) / 4000;
        // Raising the first fraction lowers the second by the same amount, as in 0.4002 and
        // 0.5998, while p and h stay fixed.
        const double ddx = (density(p, h, 0.4 + 2e-4) - density(p, h, 0.4 - 2e-4)) / 4e-4;
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_densityDerivativeWRTspecificEnthalpy_phxi(p, h, xi, object), ddh,
                    0.02 * std::fabs(ddh));
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_densityDerivativeWRTpressure_phxi(p, h, xi, object), ddp,
                    0.02 * std::fabs(ddp));
        // The argument after xi is the zero-based index of the mass fraction that is varied, here
        // propane.
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_densityDerivativeWRTmassFraction_phxin(p, h, xi, 0, object), ddx,
                    0.02 * std::fabs(ddx));
        // Values the phase split does not give.
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_specificIsochoricHeatCapacity_phxi(p, h, xi, object), -1);
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_speedOfSound_phxi(p, h, xi, object), -1);
    }
    Vedur_VLEFluid_destroyExternalObject(object);
}

// ---------------------------------------------------------------- transport of the phases

TEST(CubicTransport, PureFluidWilkeBinaryAndMissingLiquidModels) {
    using zelmo_test::findPublished;
    // A pure fluid gets its component values.
    auto pure = makePublishedSolver({"PROPANE"}, "REF=NONE");
    Record r(*pure);
    pure->setState_phxi(1e6, 3e5, r->xi.data(), r.r);
    // Must follow setState_phxi, because the transport values are evaluated from the phase
    // temperatures that call leaves in the record.
    pure->computeVLETransportProperties_phxi(1e6, 3e5, nullptr, r.r);
    const zelmo_test::PublishedComponent* c3 = findPublished("PROPANE");
    // The reference correlations are evaluated at the record's own phase temperatures, so an error
    // in the state itself would not show up in these comparisons.
    EXPECT_NEAR(r->eta_v, zelmo_test::gasViscosity(c3, r->T_v), 1e-18);
    EXPECT_NEAR(r->lambda_v, zelmo_test::gasConductivity(c3, r->T_v), 1e-15);
    const double rho = zelmo_test::liquidDensity(c3, r->T_l);
    EXPECT_NEAR(r->eta_l, zelmo_test::liquidViscosity(c3, r->T_l, rho), 1e-15);
    EXPECT_NEAR(r->lambda_l, zelmo_test::liquidConductivity(c3, r->T_l), 1e-15);
    EXPECT_NEAR(r->Pr_l, r->eta_l * r->cp_l / r->lambda_l, 1e-12 * r->Pr_l);
    EXPECT_NEAR(r->nu_v, r->eta_v / r->d_v, 1e-12 * r->nu_v);

    // Wilke's rule for a binary, by hand.
    const std::vector<double> z = {0.02, 0.98};
    auto s = makePublishedSolver({"NITROGEN", "CARBON_DIOXIDE"}, "REF=NONE", z.data());
    Record b(*s);
    saturate(*s, b.r, z, 4e6);
    s->computeVLEProperties_pTxi(4e6, 0.5 * (b->T_bubble + b->T_dew), nullptr, b.r);
    ASSERT_LT(b->T_bubble, b->T_dew);
    b->M = s->_M_xi(b->xi.data());
    b->isTwoPhase = true;
    // Repeated once the molar mass and the two-phase flag are set in the record. The phase
    // compositions and temperatures read below are those of this call.
    s->computeVLEProperties_pTxi(4e6, 0.5 * (b->T_bubble + b->T_dew), nullptr, b.r);
    ASSERT_GT(b->x_v[0], b->x_l[0]);  // nitrogen enriched in the vapour
    // Pressure and temperature are given as -1 and the composition as null, so the phase data can
    // only come from the record.
    s->computeVLETransportProperties_pTxi(-1, -1, nullptr, b.r);
    const zelmo_test::PublishedComponent* n2 = findPublished("NITROGEN");
    const zelmo_test::PublishedComponent* co2 = findPublished("CARBON_DIOXIDE");
    const double T = b->T_v, y1 = b->x_v[0], y2 = b->x_v[1];
    const double e1 = zelmo_test::gasViscosity(n2, T), e2 = zelmo_test::gasViscosity(co2, T);
    const double M1 = n2->M, M2 = co2->M;
    // For two equal components the factor is (1 + 1)^2 / sqrt(8 * 2) = 4 / 4 = 1, and the mixture
    // formula then returns the common viscosity. phi21 is the same expression with the indices
    // exchanged.
    const double phi12 = std::pow(1 + std::sqrt(e1 / e2) * std::pow(M2 / M1, 0.25), 2) / std::sqrt(8 * (1 + M1 / M2));
    const double phi21 = std::pow(1 + std::sqrt(e2 / e1) * std::pow(M1 / M2, 0.25), 2) / std::sqrt(8 * (1 + M2 / M1));
    // The factor of a component with itself is 1, which is why y1 and y2 appear without one in
    // their own denominators.
    const double expected = y1 * e1 / (y1 + y2 * phi12) + y2 * e2 / (y1 * phi21 + y2);
    EXPECT_NEAR(b->eta_v, expected, 1e-12 * expected);
    // Liquid: log mean of the viscosities, harmonic pair means of the
    // conductivities weighted by volume fractions.
    const double x1 = b->x_l[0], x2 = b->x_l[1], Tl = b->T_l;
    const double r1 = zelmo_test::liquidDensity(n2, Tl), r2 = zelmo_test::liquidDensity(co2, Tl);
    // Mole fraction times molar mass over density gives the volume each component contributes.
    // Dividing by the sum turns it into the fractions f1 and f2, which add up to 1.
    const double v1 = x1 * M1 / r1, v2 = x2 * M2 / r2, f1 = v1 / (v1 + v2), f2 = v2 / (v1 + v2);
    const double l1 = zelmo_test::liquidConductivity(n2, Tl), l2 = zelmo_test::liquidConductivity(co2, Tl);
    // The pair term counts twice and uses the harmonic mean 2 / (1/l1 + 1/l2). With l1 = l2 = l
    // the whole sum collapses to l * (f1 + f2)^2 = l.
    EXPECT_NEAR(b->lambda_l, f1 * f1 * l1 + f2 * f2 * l2 + 2 * f1 * f2 * 2 / (1 / l1 + 1 / l2), 1e-12);
    const double n1 = zelmo_test::liquidViscosity(n2, Tl, r1), n2v = zelmo_test::liquidViscosity(co2, Tl, r2);
    EXPECT_NEAR(b->eta_l, std::exp(x1 * std::log(n1) + x2 * std::log(n2v)), 1e-15);

    // Components without liquid models: liquid values -1 with one message
    // per record, vapour values computed.
    PublishedRegistry registry;
    MessageCapture capture;
    const double xi[1] = {0.02};
    void* object = Vedur_VLEFluid_createExternalObject("CUBICGAS.NITROGEN|CUBICGAS.CARBON_DIOXIDE", 1, xi, 2, "gas");
    ASSERT_NE(object, nullptr);
    // The test reads the phase values straight from the record behind the opaque handle, which
    // holds only as long as the handle points to a RefrigerantProperties.
    RefrigerantProperties* rec = static_cast<RefrigerantProperties*>(object);
    // Set before the first property call, so that the density calls below also fill the transport
    // members.
    rec->computeVLETransportProperties = true;
    for (double T : {270.0, 275.0, 280.0}) {  // across the two-phase range at 4 MPa
        // Called for its effect on the record. The returned density is not used.
        Vedur_VLEFluidObjectFunctions_density_pTxi(4e6, T, xi, object);
        EXPECT_EQ(rec->eta_l, -1);
        EXPECT_EQ(rec->lambda_l, -1);
        EXPECT_EQ(rec->nu_l, -1);
        EXPECT_EQ(rec->Pr_l, -1);
        EXPECT_GT(rec->eta_v, 0);
    }
    // (No message: the vapour's values are given beside the liquid's -1.)
    EXPECT_EQ(capture.count("Error"), 0);
    Vedur_VLEFluid_destroyExternalObject(object);
}

TEST(CubicTwoPhase, ObjectsInEightThreadsGiveTheSingleThreadResults) {
    PublishedRegistry registry;
    const char* name = "CUBICTEST.PROPANE|CUBICTEST.N-BUTANE";
    const double xi[1] = {0.4}, p = 1e6;
    std::vector<double> enthalpies;
    // Gives six enthalpies from 1.5e5 to 4.5e5 J/kg. Every thread runs through them in the same
    // order as the single-thread reference.
    for (int k = 0; k < 6; ++k) enthalpies.push_back(1.5e5 + 6e4 * k);
    std::vector<double> expected;
    {
        // The reference object is created, used and destroyed before any thread starts, so the
        // expected values come from undisturbed calls.
        void* object = Vedur_VLEFluid_createExternalObject(name, 0, xi, 2, "single");
        for (double h : enthalpies) expected.push_back(Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, xi, object));
        Vedur_VLEFluid_destroyExternalObject(object);
    }
    // One counter per thread, so no two threads write to the same element and no lock is needed.
    // The expectations are evaluated on the main thread after the join.
    std::vector<int> mismatches(8, 0);
    std::vector<std::thread> threads;
    // The index t is captured by value because the loop changes it while threads are already
    // running. The vectors captured by reference are only read, apart from each thread's own
    // counter.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Each thread owns its object from creation to destruction. What is tested is separate
            // objects side by side, not one object shared between threads.
            void* object = Vedur_VLEFluid_createExternalObject(name, 0, xi, 2, "thread");
            for (size_t k = 0; k < enthalpies.size(); ++k) {
                const double T = Vedur_VLEFluidObjectFunctions_temperature_phxi(p, enthalpies[k], xi, object);
                if (std::fabs(T - expected[k]) > 1e-8 * expected[k]) ++mismatches[static_cast<size_t>(t)];
            }
            Vedur_VLEFluid_destroyExternalObject(object);
        });
    // All threads must have ended before the counters are read and before the registry and vectors
    // they refer to go out of scope.
    for (std::thread& t : threads) t.join();
    for (int m : mismatches) EXPECT_EQ(m, 0);
}

}  // namespace test_pr_flash
