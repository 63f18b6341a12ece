// Phase equilibrium of the cubic solver: fugacity coefficients against
// central differences and closed identities, pure-fluid saturation against
// the definition of the acentric factor and a measured vapour pressure,
// bubble and dew points of a binary against their defining conditions,
// the saturation and critical blocks, reference states and information.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cubic/CubicPublishedComponents.h"
#include "support/MessageCapture.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace test_pr_equilibrium {

using namespace Vedur;
using zelmo_test::makePublishedSolver;
using zelmo_test::MessageCapture;
using zelmo_test::PublishedRegistry;
using Record = zelmo_test::CubicRecord;

namespace {

constexpr int N = kCubicMaxComponents;


// Phase state at (p, T, xi) on the liquid or vapour root with derivatives.
void phase(PRSolver& s, double p, double Tin, const double* xi, bool liquid, PR_EOS_cache& c) {
    double x[N], d, T = Tin;
    s.calc_values(T, xi, true, x, &c);
    if (liquid)
        s.rhol(T, p, s.R / c.M, &d, true, &c);
    else
        s.rhov(T, p, &d, true, &c);
}

// ln phi of a pure fluid from the departure functions: (h - h_ig)/(RT) -
// (s - s_ig)/R at the same (T, p); independent of the fugacity formulas.
double lnPhiFromDepartures(PRSolver& s, double p, double T, const PR_EOS_cache& c) {
    double hDep, sDep, dhdT;
    s.molarEnthalpyAndEntropyCorrection(p, T, &c, false, &hDep, &sDep, nullptr, &dhdT, nullptr, nullptr, nullptr);
    return hDep / (s.R * T) - sDep / s.R;
}

}  // namespace

// ---------------------------------------------------------------- fugacity coefficients

TEST(CubicFugacity, DerivativesMatchCentralDifferencesForAllVariants) {
    for (const char* eos : {"EOS=PR", "EOS=SRK", "EOS=RK", "EOS=VDW"}) {
        auto s = makePublishedSolver({"NITROGEN", "CARBON_DIOXIDE"}, eos);  // k = -0.012 between them
        struct State {
            double p, T, xi0;
            bool liquid;
        };
        for (const State& st : {State{2e6, 230, 0.05, true}, State{1e6, 260, 0.6, false}, State{8e6, 280, 0.3, true}}) {
            SCOPED_TRACE(std::string(eos) + (st.liquid ? " liquid" : " vapour") + " T=" + std::to_string(st.T));
            const double xi[2] = {st.xi0, 1 - st.xi0};
            const auto lnPhiAt = [&](double p, double T, const double* z, int i) {
                PR_EOS_cache c;
                phase(*s, p, T, z, st.liquid, c);
                double ln[N];
                s->lnFugacity(p, T, nullptr, false, false, false, ln, nullptr, nullptr, nullptr, &c);
                return ln[i];
            };
            PR_EOS_cache c;
            phase(*s, st.p, st.T, xi, st.liquid, c);
            double ln[N], dp[N], dT[N], dxi[N][N];
            s->lnFugacity(st.p, st.T, nullptr, true, true, true, ln, dp, dT, dxi, &c);
            for (int i = 0; i < 2; ++i) {
                const double hp = 1e-5 * st.p, hT = 1e-4, hx = 1e-6;
                const double np = (lnPhiAt(st.p + hp, st.T, xi, i) - lnPhiAt(st.p - hp, st.T, xi, i)) / (2 * hp);
                const double nT = (lnPhiAt(st.p, st.T + hT, xi, i) - lnPhiAt(st.p, st.T - hT, xi, i)) / (2 * hT);
                EXPECT_NEAR(dp[i], np, 1e-6 * std::fabs(np) + 1e-12);
                EXPECT_NEAR(dT[i], nT, 1e-6 * std::fabs(nT) + 1e-9);
                for (int k = 0; k < 2; ++k) {
                    double up[2] = {xi[0], xi[1]}, down[2] = {xi[0], xi[1]};
                    up[k] += hx;
                    down[k] -= hx;
                    const double nx = (lnPhiAt(st.p, st.T, up, i) - lnPhiAt(st.p, st.T, down, i)) / (2 * hx);
                    EXPECT_NEAR(dxi[k][i], nx, 1e-6 * std::fabs(nx) + 1e-7) << "k=" << k << " i=" << i;
                }
            }
        }
    }
}

TEST(CubicFugacity, ClosedIdentitiesOfVanDerWaalsAndOfAPureComponent) {
    // van der Waals: ln phi_i = b_i/(v-b) - ln(Z-B) - 2 psi_i/(R T v).
    auto vdw = makePublishedSolver({"METHANE", "PROPANE"}, "EOS=VDW");
    const double xi[2] = {0.3, 0.7}, p = 3e6, T = 320;
    for (bool liquid : {true, false}) {
        PR_EOS_cache c;
        phase(*vdw, p, T, xi, liquid, c);
        double ln[N], phi[N];
        vdw->lnFugacity(p, T, nullptr, false, false, false, ln, nullptr, nullptr, nullptr, &c);
        vdw->Fugacity(p, T, nullptr, phi, &c);
        const double v = c.Z * vdw->R * T / p, B = c.b * p / (vdw->R * T);
        for (int i = 0; i < 2; ++i) {
            const double expected = vdw->b_i[i] / (v - c.b) - std::log(c.Z - B) - 2 * c.aSum_i[i] / (vdw->R * T * v);
            EXPECT_NEAR(ln[i], expected, 1e-12 * std::fabs(expected) + 1e-13);
            EXPECT_TRUE(std::isfinite(phi[i]));
            EXPECT_NEAR(phi[i], std::exp(expected), 1e-12 * std::exp(expected));
        }
    }
    // A pure component: ln phi = Z - 1 - ln(Z - B) - Q, and equal to the
    // departure functions' (h - h_ig)/(RT) - (s - s_ig)/R.
    for (const char* eos : {"EOS=PR", "EOS=SRK", "EOS=RK", "EOS=VDW"}) {
        SCOPED_TRACE(eos);
        auto s = makePublishedSolver({"PROPANE"}, eos);
        const double one[1] = {1};
        for (bool liquid : {true, false}) {
            PR_EOS_cache c;
            phase(*s, 1e6, 290, one, liquid, c);
            double ln[N];
            s->lnFugacity(1e6, 290, nullptr, false, false, false, ln, nullptr, nullptr, nullptr, &c);
            const double RT = s->R * 290, B = c.b * 1e6 / RT;
            const double Q = s->eosType == EOS_VDW
                                 ? c.a * 1e6 / (c.Z * RT * RT)
                                 : c.a / (static_cast<double>(s->sqrtU2m4W) * c.b * RT) *
                                       std::log((2 * c.Z + (s->u() + static_cast<double>(s->sqrtU2m4W)) * B) /
                                                (2 * c.Z + (s->u() - static_cast<double>(s->sqrtU2m4W)) * B));
            EXPECT_NEAR(ln[0], c.Z - 1 - std::log(c.Z - B) - Q, 1e-12);
            EXPECT_NEAR(ln[0], lnPhiFromDepartures(*s, 1e6, 290, c), 1e-9);
        }
    }
    // The explicit Peng-Robinson form gives the same values.
    auto pr = makePublishedSolver({"NITROGEN", "CARBON_DIOXIDE"});
    const double z[2] = {0.2, 0.8};
    PR_EOS_cache c;
    phase(*pr, 5e6, 250, z, true, c);
    double ln[N], ln2[N], x[2];
    pr->lnFugacity(5e6, 250, nullptr, false, false, false, ln, nullptr, nullptr, nullptr, &c);
    double rows[3][3] = {{0, 0, 0}, {0, c.kij[0][0], c.kij[0][1]}, {0, c.kij[1][0], c.kij[1][1]}};
    const double* kij[3] = {rows[0], rows[1], rows[2]};
    double T250 = 250;
    pr->calc_values(T250, z, false, x, &c);  // the component a_i of this state
    pr->Fugacity2(5e6, 250, c.Z, x, ln2, c.a, c.b, kij);
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(ln2[i], ln[i], 1e-10);
}

// ---------------------------------------------------------------- pure-fluid saturation

TEST(CubicSaturation, PureFluidsThroughTheExportedFunctions) {
    PublishedRegistry registry;
    const double xi[1] = {1};
    for (const char* name : {"CUBICTEST.PROPANE(REF=NONE)", "CUBICTEST.N-BUTANE(EOS=SRK,REF=NONE)",
                             "CUBICTEST.CARBON_DIOXIDE(EOS=RK,REF=NONE)", "CUBICTEST.METHANE(EOS=VDW,REF=NONE)"}) {
        SCOPED_TRACE(name);
        void* object = Vedur_VLEFluid_createExternalObject(name, 0, xi, 1, "pure");
        ASSERT_NE(object, nullptr);
        PRSolver* s = static_cast<PRSolver*>(static_cast<RefrigerantProperties*>(object)->vleFluidSolver());
        const double pc = s->componentPressures[0];
        // Shuffled pressures from 2 % to 98 % of the critical pressure.
        for (double f : {0.5, 0.02, 0.9, 0.1, 0.98, 0.3, 0.7, 0.05}) {
            const double p = f * pc;
            const double Tb = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, xi, object);
            const double Td = Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, xi, object);
            EXPECT_EQ(Tb, Td) << "p=" << p;
            ASSERT_GT(Tb, 0);
            // Liquid and vapour of the cubic at (p, T) have equal fugacities
            // (from the departure functions, not the fugacity routine).
            const double one[1] = {1};
            PR_EOS_cache l, v;
            phase(*s, p, Tb, one, true, l);
            phase(*s, p, Tb, one, false, v);
            EXPECT_GT(l.Z < v.Z ? v.Z - l.Z : 0, 1e-3) << "two distinct roots";
            EXPECT_NEAR(lnPhiFromDepartures(*s, p, Tb, l), lnPhiFromDepartures(*s, p, Tb, v), 1e-10) << "p=" << p;
            // The bubble pressure at that temperature gives back p.
            const double pb = Vedur_VLEFluidFunctions_bubblePressure_Txi(Tb, xi, name, 1);
            EXPECT_NEAR(pb, p, 1e-9 * p);
        }
        Vedur_VLEFluid_destroyExternalObject(object);
    }
}

TEST(CubicSaturation, VapourPressuresOfTheAlphaFunctionsAndAMeasuredValue) {
    PublishedRegistry registry;
    const double xi[1] = {1};
    // The alpha functions were fitted to p_sat(0.7 Tc) = pc 10^(-1-omega).
    struct Case {
        const char* name;
        double tolerance;
    };
    for (const Case& c : {Case{"CUBICTEST.PROPANE(REF=NONE)", 0.005}, Case{"CUBICTEST.N-BUTANE(REF=NONE)", 0.005},
                          Case{"CUBICTEST.ETHANE(REF=NONE)", 0.005}, Case{"CUBICTEST.PROPANE(EOS=SRK,REF=NONE)", 0.001},
                          Case{"CUBICTEST.N-BUTANE(EOS=SRK,REF=NONE)", 0.001},
                          Case{"CUBICTEST.ETHANE(EOS=SRK,REF=NONE)", 0.001}}) {
        SCOPED_TRACE(c.name);
        const std::string medium = std::string(c.name).substr(10, std::string(c.name).find('(') - 10);
        const zelmo_test::PublishedComponent* k = zelmo_test::findPublished(medium);
        const double expected = k->pc * std::pow(10.0, -1 - k->omega);
        EXPECT_NEAR(Vedur_VLEFluidFunctions_bubblePressure_Txi(0.7 * k->Tc, xi, c.name, 1), expected,
                    c.tolerance * expected);
    }
    // Textbook n-butane at 350 K: measured 9.4573 bar; Peng-Robinson gives 9.47 bar.
    const double p = Vedur_VLEFluidFunctions_bubblePressure_Txi(350, xi, "CUBICTEST.TEXTBOOKBUTANE(REF=NONE)", 1);
    EXPECT_NEAR(p, 9.47e5, 0.006e5);
    EXPECT_NEAR(p, 9.4573e5, 0.002 * 9.4573e5);
}

// ---------------------------------------------------------------- binary bubble and dew points

TEST(CubicSaturation, PropaneButaneBubbleAndDewPoints) {
    const double xi0[1] = {0.5};
    auto s = makePublishedSolver({"PROPANE", "N-BUTANE"}, "REF=NONE", xi0);
    auto pure = [&](const char* name, double p) {
        auto one = makePublishedSolver({name}, "REF=NONE");
        Record r(*one);
        double dl, dv, T;
        EXPECT_TRUE(one->TBubble_xi(p, dl, dv, r->xi_vbubble.data(), T, false, true, r.r));
        return T;
    };
    for (double p : {1e5, 8e5, 2.5e6}) {
        const double Tpropane = pure("PROPANE", p), Tbutane = pure("N-BUTANE", p);
        for (double xiPropane : {0.1, 0.5, 0.85}) {
            SCOPED_TRACE("p=" + std::to_string(p) + " xi=" + std::to_string(xiPropane));
            Record r(*s);
            r->xi[0] = xiPropane;
            r->xi[1] = 1 - xiPropane;
            s->computeCriticalPoint_p_xi(nullptr, r.r);
            double dl, dv, Tb, Td, dl2, dv2;
            double xiV[N], xiL[N];
            xiV[0] = xiL[0] = kUnset;
            ASSERT_TRUE(s->TBubble_xi(p, dl, dv, xiV, Tb, false, false, r.r));
            ASSERT_TRUE(s->TDew_xi(p, dl2, dv2, xiL, Td, false, false, r.r));
            EXPECT_GT(Tb, Tpropane);
            EXPECT_LT(Tb, Td);
            EXPECT_LT(Td, Tbutane);
            // Bubble: the incipient vapour y in equilibrium with the liquid x.
            const double* x = r->x.data();
            double y[2] = {r->x_vbubble[0], r->x_vbubble[1]};
            EXPECT_NEAR(y[0] + y[1], 1.0, 1e-14);
            PR_EOS_cache l, v;
            phase(*s, p, Tb, r->xi.data(), true, l);
            phase(*s, p, Tb, xiV, false, v);
            EXPECT_NEAR(v.M, 1 / (xiV[0] / s->M_c[0] + xiV[1] / s->M_c[1]), 1e-15);
            double lnL[N], lnV[N];
            s->lnFugacity(p, Tb, nullptr, false, false, false, lnL, nullptr, nullptr, nullptr, &l);
            s->lnFugacity(p, Tb, nullptr, false, false, false, lnV, nullptr, nullptr, nullptr, &v);
            double S = 0;
            for (int i = 0; i < 2; ++i) S += std::exp(lnL[i] - lnV[i]) * x[i];
            EXPECT_NEAR(S, 1.0, 1e-12);
            for (int i = 0; i < 2; ++i)
                EXPECT_NEAR(x[i] * std::exp(lnL[i]), y[i] * std::exp(lnV[i]), 1e-7 * x[i] * std::exp(lnL[i]));
            // Dew: the incipient liquid in equilibrium with the vapour of the record.
            PR_EOS_cache l2, v2;
            phase(*s, p, Td, xiL, true, l2);
            phase(*s, p, Td, r->xi.data(), false, v2);
            s->lnFugacity(p, Td, nullptr, false, false, false, lnL, nullptr, nullptr, nullptr, &l2);
            s->lnFugacity(p, Td, nullptr, false, false, false, lnV, nullptr, nullptr, nullptr, &v2);
            double xl[2] = {r->x_ldew[0], r->x_ldew[1]};
            EXPECT_NEAR(xl[0] + xl[1], 1.0, 1e-14);
            for (int i = 0; i < 2; ++i)
                EXPECT_NEAR(xl[i] * std::exp(lnL[i]), x[i] * std::exp(lnV[i]), 1e-7 * x[i] * std::exp(lnV[i]));
            // A second call starts from the record's result and the incipient
            // composition and lands on the same temperature without a message.
            MessageCapture capture;
            r->T_bubble = Tb;
            double again;
            ASSERT_TRUE(s->TBubble_xi(p, dl, dv, xiV, again, false, false, r.r));
            EXPECT_NEAR(again, Tb, 1e-9 * Tb);
            EXPECT_TRUE(capture.texts().empty());
        }
    }
}

TEST(CubicSaturation, ImpossibleSearchReportsAndSpinodalsHaveAHorizontalIsotherm) {
    const double xi0[1] = {0.5};
    auto s = makePublishedSolver({"PROPANE", "N-BUTANE"}, "REF=NONE", xi0);
    Record r(*s);
    s->computeCriticalPoint_p_xi(nullptr, r.r);
    MessageCapture capture;
    double dl, dv, T = 0, xiV[N];
    xiV[0] = kUnset;
    // At 10 MPa, far above the critical pressure (4.02 MPa), there is no
    // bubble or dew point.
    EXPECT_FALSE(s->TBubble_xi(1e7, dl, dv, xiV, T, false, false, r.r));
    EXPECT_EQ(T, s->TMin);
    EXPECT_EQ(capture.count("Bubble temperature calculation failed"), 1) << capture.texts().size();
    EXPECT_TRUE(capture.contains("p=1e+07, xi={0.5, 0.5, }, Debug info: {D="));
    capture.clear();
    double xiL[N];
    xiL[0] = kUnset;
    EXPECT_FALSE(s->TDew_xi(1e7, dl, dv, xiL, T, false, true, r.r));
    EXPECT_EQ(T, 1.0);  // the marker of a failed dew search
    EXPECT_TRUE(capture.texts().empty());  // quiet

    // SPINODALS: the bubble and dew states of a pure fluid are the liquid and
    // vapour spinodals, where the isotherm of the cubic is horizontal.
    auto sp = makePublishedSolver({"PROPANE"}, "SPINODALS,REF=NONE");
    ASSERT_TRUE(sp->useSpinodals);
    Record q(*sp);
    const double p = 1.5e6;
    double dLiquid, dVapour, TLiquid, TVapour, x0[N], x1[N];
    x0[0] = x1[0] = kUnset;
    ASSERT_TRUE(sp->TBubble_xi(p, dLiquid, dVapour, x0, TLiquid, false, true, q.r));
    double dl2, dVapour2;
    ASSERT_TRUE(sp->TDew_xi(p, dl2, dVapour2, x1, TVapour, false, true, q.r));
    const double M = sp->M_c[0];
    const auto slopeAt = [&](double T, double d) {
        PR_EOS_cache c;
        const double one[1] = {1};
        double x[1];
        sp->calc_values(T, one, false, x, &c);
        return std::make_pair(sp->pressureSlope(T, M / d, &c), sp->pressure(T, M / d, &c));
    };
    auto liquid = slopeAt(TLiquid, dLiquid), vapour = slopeAt(TVapour, dVapour2);
    const double scale = sp->R * TLiquid / std::pow(M / dLiquid, 2);
    EXPECT_NEAR(liquid.first / scale, 0.0, 1e-8);
    EXPECT_NEAR(vapour.first / (sp->R * TVapour / std::pow(M / dVapour2, 2)), 0.0, 1e-8);
    EXPECT_NEAR(liquid.second, p, 1e-6 * p);
    EXPECT_NEAR(vapour.second, p, 1e-6 * p);
    EXPECT_GT(TLiquid, TVapour);
    // At given T the liquid spinodal lies below, the vapour spinodal above
    // the saturation pressure.
    Record t(*sp);
    sp->computeSaturationProperties_Txi(330, nullptr, t.r);
    EXPECT_LT(t->p_bubble, t->p_dew);
    EXPECT_NEAR(slopeAt(330, t->d_bubble).first / (sp->R * 330 / std::pow(M / t->d_bubble, 2)), 0.0, 1e-8);
    EXPECT_NEAR(slopeAt(330, t->d_dew).first / (sp->R * 330 / std::pow(M / t->d_dew, 2)), 0.0, 1e-8);
}

// ---------------------------------------------------------------- saturation and critical blocks

TEST(CubicSaturation, SaturationAndCriticalBlocks) {
    const double xi0[1] = {0.5};
    auto s = makePublishedSolver({"PROPANE", "N-BUTANE"}, "REF=NONE", xi0);
    Record r(*s);
    s->computeCriticalPoint_p_xi(nullptr, r.r);
    // The critical point of 0.5/0.5 is the mean of the component values
    // (mass fractions, not mole fractions).
    EXPECT_DOUBLE_EQ(r->Tc, 0.5 * (369.83 + 425.12));
    EXPECT_DOUBLE_EQ(r->pc, 0.5 * (4248000 + 3796000));
    EXPECT_DOUBLE_EQ(r->T_cct, r->Tc);
    EXPECT_GT(r->dc, 0);
    // Above the top of the phase envelope (which reaches above that mass-mean
    // pressure) both blocks are the critical copy, each at its own pressure
    // (which names the block: one of another pressure is never taken for
    // it); at the mass-mean pressure the ends of the two-phase range.
    const double top = s->p_ccb_xi(nullptr, r.r);
    EXPECT_GT(top, r->pc);
    for (double p : {1.001 * top, 2 * top}) {
        s->computeSaturationProperties_pxi(p, nullptr, r.r);
        EXPECT_EQ(r->p_bubble, p);
        EXPECT_EQ(r->p_dew, p);
        EXPECT_EQ(r->T_bubble, r->Tc);
        EXPECT_EQ(r->d_bubble, r->dc);
        EXPECT_EQ(r->h_dew, r->hc);
    }
    s->computeSaturationProperties_pxi(r->pc, nullptr, r.r);
    EXPECT_TRUE(r->bubbleFound && r->dewFound);
    EXPECT_LT(r->T_bubble, r->T_dew);
    EXPECT_GT(r->d_bubble, r->d_vbubble);
    // A mixture has no saturation states at given T: the (d, T) states that
    // use the step read no saturated values an earlier pressure left.
    s->computeSaturationProperties_pxi(1e6, nullptr, r.r);
    s->computeSaturationProperties_Txi(310, nullptr, r.r);
    EXPECT_EQ(r->T_bubble, 310);
    EXPECT_EQ(r->T_dew, 310);
    for (double v : {r->h_bubble, r->p_bubble, r->d_bubble, r->s_dew, r->d_dew})
        EXPECT_EQ(v, -1);
    // A pure fluid: the bubble values are those of the dew search's liquid.
    auto pure = makePublishedSolver({"PROPANE"}, "REF=NONE");
    Record q(*pure);
    pure->computeSaturationProperties_pxi(1e6, nullptr, q.r);
    EXPECT_EQ(q->T_bubble, q->T_dew);
    EXPECT_EQ(q->d_bubble, q->d_ldew);
    EXPECT_EQ(q->d_vbubble, q->d_dew);
    EXPECT_GT(q->d_bubble, 10 * q->d_dew);
    EXPECT_GT(q->h_dew - q->h_bubble, 1e5);  // heat of vaporisation of propane at 10 bar: about 330 kJ/kg
    EXPECT_LT(q->h_dew - q->h_bubble, 5e5);
    EXPECT_GT(q->cv_bubble, 0);
    EXPECT_LT(q->cv_bubble, q->cp_bubble);
}

// ---------------------------------------------------------------- reference states and information

TEST(CubicReferenceStates, RulesAndFallbacks) {
    PublishedRegistry registry;
    const double one[1] = {1};
    // Nitrogen (critical temperature below 273.15 K) falls back to NBP.
    const char* nitrogen = "CUBICTEST.NITROGEN";
    EXPECT_NEAR(Vedur_VLEFluidFunctions_bubbleSpecificEnthalpy_pxi(101300, one, nitrogen, 1), 0.0, 1e-6);
    EXPECT_NEAR(Vedur_VLEFluidFunctions_bubbleSpecificEntropy_pxi(101300, one, nitrogen, 1), 0.0, 1e-8);
    // Carbon dioxide defaults to IIR (and so does REF=IIR).
    for (const char* co2 : {"CUBICTEST.CARBON_DIOXIDE", "CUBICTEST.CARBON_DIOXIDE(REF=IIR)"}) {
        SCOPED_TRACE(co2);
        EXPECT_NEAR(Vedur_VLEFluidFunctions_bubbleSpecificEnthalpy_Txi(273.15, one, co2, 1), 200000, 1e-6);
        EXPECT_NEAR(Vedur_VLEFluidFunctions_bubbleSpecificEntropy_Txi(273.15, one, co2, 1), 1000, 1e-8);
    }
    // Methane at 273.15 K is supercritical: STP takes the gas.
    const char* methane = "CUBICTEST.METHANE(REF=STP)";
    EXPECT_NEAR(Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(100000, 273.15, one, methane, 1), 0.0, 1e-6);
    EXPECT_NEAR(Vedur_VLEFluidFunctions_specificEntropy_pTxi(100000, 273.15, one, methane, 1), 0.0, 1e-8);
    // SATP: butane boils at about 272.7 K at 101300 Pa, so at 298.15 K the state is the gas.
    const char* butane = "CUBICTEST.N-BUTANE(REF=SATP)";
    EXPECT_NEAR(Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(101300, 298.15, one, butane, 1), 0.0, 1e-6);
    // An unknown rule leaves the offsets 0 and tries no default.
    auto xyz = makePublishedSolver({"CARBON_DIOXIDE"}, "REF=XYZ");
    EXPECT_EQ(xyz->hRefOffset, 0.0);
    EXPECT_EQ(xyz->sRefOffset, 0.0);
    EXPECT_FALSE(xyz->setRefPoint("REF=XYZ"));
    EXPECT_FALSE(xyz->setRefPoint("REF=NBX"));
    // Conditions: IIR needs a critical temperature above 273.15 K.
    auto n2 = makePublishedSolver({"NITROGEN"}, "REF=IIR");
    EXPECT_EQ(n2->hRefOffset, 0.0);
    // A mixture is referenced at its default composition: IIR, as its
    // pseudo-critical temperature lies above 273.15 K.
    const double xi[1] = {0.4};
    auto mixture = makePublishedSolver({"PROPANE", "N-BUTANE"}, "", xi);
    Record r(*mixture);
    double dl, dv, p, xiV[N];
    xiV[0] = kUnset;
    ASSERT_TRUE(mixture->pBubble_xi(273.15, dl, dv, xiV, p, false, true, r.r));
    double cp, h, s, beta, kappa;
    mixture->cp_h_s_beta_kappa(p, 273.15, r->xi.data(), r->x.data(), dl, &r->bubbleLiquidCache, cp, h, s, beta, kappa);
    EXPECT_NEAR(h, 200000, 1e-6);
    EXPECT_NEAR(s, 1000, 1e-8);
}

TEST(CubicReferenceStates, InformationRecords) {
    const char* texts[] = {"Peng-Robinson equation of state (cubic equation of state)",
                           "Soave-Redlich-Kwong equation of state (cubic equation of state)",
                           "Redlich-Kwong equation of state (cubic equation of state)",
                           "Van-der-Waals equation of state (cubic equation of state)"};
    const char* options[] = {"EOS=PR", "EOS=SRK", "EOS=RK", "EOS=VDW"};
    for (int k = 0; k < 4; ++k) {
        auto s = makePublishedSolver({"PROPANE"}, options[k]);
        const VLEFluidInfoStruct info = s->getVLEFluidInfoStruct();
        EXPECT_STREQ(info.ModelName, "Vedur Cubic Equation Of State Model 1.2.0");
        EXPECT_STREQ(info.LiteratureReference, "unpublished");
        EXPECT_STREQ(info.Description, texts[k]);
        EXPECT_STREQ(info.EOSVariants, "PR, RK, SRK, VDW");
        EXPECT_STREQ(info.Fullname, "PROPANE");
        EXPECT_STREQ(info.ShortName, "");  // no heat-atlas model behind this component
        EXPECT_EQ(info.CriticalTemperatureCalc, -1);
    }
    // A heat-atlas component adds its data and the four model blocks.
    std::vector<CubicComponentData> c = {zelmo_test::publishedData(*zelmo_test::findPublished("NITROGEN"))};
    c[0].shortName = "N2";
    c[0].normalBoilingPoint = 77.35;
    c[0].library = "VDIWA2006";
    PRSolver atlas("VDIWA2006.NITROGEN", {"VDIWA2006"}, {"NITROGEN"}, {""}, nullptr, c, nullptr);
    const VLEFluidInfoStruct info = atlas.getVLEFluidInfoStruct();
    EXPECT_STREQ(info.ShortName, "N2");
    EXPECT_EQ(info.AcentricFactor, 0.037);  // the gas model's value, not the fixed 0.0372
    EXPECT_EQ(info.NormalBoilingPoint, 77.35);
    EXPECT_EQ(info.CriticalTemperatureCalc, 126.2);
    EXPECT_STREQ(info.IdealGasHeatCapacity.ModelName, "ideal gas heat capacity");
    EXPECT_STREQ(info.EquationOfState.ModelName, "Real gas correction calculated from cubic equation of state");
    EXPECT_NE(std::string(info.EquationOfState.LiteratureReference).find("Da 17"), std::string::npos);
    EXPECT_STREQ(info.Viscosity.PrecisionComment, "Only the viscosity of saturated liquid and vapour are implemented");
    EXPECT_EQ(info.IdealGasHeatCapacity.TemperatureMax, 1500);
    // A mixture: model name and literature only.
    const double xi[1] = {0.5};
    auto mixture = makePublishedSolver({"PROPANE", "N-BUTANE"}, "", xi);
    const VLEFluidInfoStruct m = mixture->getVLEFluidInfoStruct();
    EXPECT_STREQ(m.ModelName, "Vedur Cubic Equation Of State Model 1.2.0");
    EXPECT_STREQ(m.LiteratureReference, "unpublished");
    EXPECT_STREQ(m.Description, "");
    EXPECT_STREQ(m.Fullname, "");
}

// ---------------------------------------------------------------- earlier states

// The dew and bubble searches start from the record's last point: a state
// reached from an unrelated one equals the state on a fresh object (to
// rounding, not to the searches' stopping rule), in shuffled order. (d, T)
// states of a mixture have no phase split (no saturation at given T): their
// phase compositions stay unset after any earlier split, as above the
// critical pressure.
TEST(CubicSaturation, EarlierStatesLeaveNoTraceInLaterOnes) {
    MessageCapture quiet;
    const char* const medium = "VOVODEZO.NITROGEN|VOVODEZO.CARBON_DIOXIDE";
    struct State {
        double xi, p, T;
    };
    std::vector<State> states;
    for (double xi : {0.3, 0.7})
        for (double p : {5e5, 1e6, 2e6, 3.5e6})
            for (double T : {150.0, 190.0, 230.0, 270.0, 300.0}) states.push_back({xi, p, T});
    std::mt19937 rng(86);
    std::shuffle(states.begin(), states.end(), rng);
    using F = double (*)(double, double, const double*, void*);
    const F phaseValues[] = {Vedur_VLEFluidObjectFunctions_liquidDensity_pTxi,
                             Vedur_VLEFluidObjectFunctions_liquidSpecificEnthalpy_pTxi,
                             Vedur_VLEFluidObjectFunctions_vapourDensity_pTxi,
                             Vedur_VLEFluidObjectFunctions_vapourSpecificEntropy_pTxi,
                             Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi};
    std::vector<void*> made;
    const auto make = [&](const double* xi) {
        void* o = Vedur_VLEFluid_createExternalObject(medium, 0, xi, 2, "test");
        made.push_back(o);
        return o;
    };
    const double xiFirst[2] = {states[0].xi, 1 - states[0].xi};
    void* used = make(xiFirst);
    ASSERT_NE(used, nullptr);
    int split = 0;
    for (const State& st : states) {
        const double xi[2] = {st.xi, 1 - st.xi};
        const std::string where =
            "xi=" + std::to_string(st.xi) + " p=" + std::to_string(st.p) + " T=" + std::to_string(st.T);
        void* fresh = make(xi);
        for (F f : phaseValues) {
            const double expected = f(st.p, st.T, xi, fresh), got = f(st.p, st.T, xi, used);
            EXPECT_NEAR(got, expected, 1e-11 * std::fabs(expected)) << where;
        }
        for (int n = 0; n < 2; ++n) {
            const double expected = Vedur_VLEFluidObjectFunctions_liquidMassFraction_pTxin(st.p, st.T, xi, n, fresh);
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_liquidMassFraction_pTxin(st.p, st.T, xi, n, used), expected,
                        1e-11 * std::fabs(expected))
                << where;
            if (expected > 0 && std::fabs(expected - xi[n]) > 1e-3) ++split;
        }
        // (d, T): no phase split, whatever the record held.
        for (void* o : {fresh, used}) {
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_liquidMassFraction_dTxin(30, st.T, xi, 0, o), kUnset) << where;
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_vapourMassFraction_dTxin(30, st.T, xi, 0, o), kUnset) << where;
        }
        // Above the critical pressure: no split of an earlier state either.
        const double pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(xi, used);
        for (auto f : {Vedur_VLEFluidObjectFunctions_liquidMassFraction_pTxin,
                       Vedur_VLEFluidObjectFunctions_vapourMassFraction_pTxin})
            EXPECT_EQ(f(1.5 * pc, st.T, xi, 0, used), f(1.5 * pc, st.T, xi, 0, fresh)) << where;
    }
    EXPECT_GT(split, 10);
    for (void* o : made) Vedur_VLEFluid_destroyExternalObject(o);
}

}  // namespace test_pr_equilibrium
