// Liquid models of pure liquids and their mixtures: the model test, ranges,
// mixing, extrapolation, temperature from enthalpy, the cached setters,
// transport properties and the information record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ModelicaStandIn.h"
#include "framework/ModelTable.h"
#include "framework/StringUtils.h"
#include "liquid/LiquidModel.h"
#include "liquid/LiquidTestSupport.h"
#include "support/MessageCapture.h"
#include "zelmo/lists.h"

namespace test_liquid_model {

using zelmo_test::MessageCapture;

namespace {

// A model built from a medium name outside the model table (released by the
// fixture), and objects of it.
class Model {
public:
    Model(const std::string& name, const double* xi, int nc) {
        std::vector<std::string> media, libraries, options;
        int n = 0;
        if (!Gb_parseCompleteMediumNameArray(name.c_str(), media, libraries, options, n, "|;")) return;
        std::vector<char*> m, l, o;
        for (int i = 0; i < n; ++i) {
            m.push_back(&media[i][0]);
            l.push_back(&libraries[i][0]);
            o.push_back(&options[i][0]);
        }
        int a = 0, b = 0;
        model = createLiquidModel(m.data(), l.data(), o.data(), xi, n, nc, &a, &fixed, &composition, &b, nullptr);
    }
    ~Model() {
        for (LiquidBasePropertyCache* object : objects_) object->destructor(object);
        removeLiquidSolver(model);
        std::free(composition);
    }
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // A new object; xi the creation composition (null: the completed one).
    LiquidBasePropertyCache* object(const double* xi = nullptr) {
        LiquidBasePropertyCache* o = model->createCache(nullptr, 7, xi ? xi : composition, fixed, model);
        objects_.push_back(o);
        return o;
    }
    PureLiquidCalculation* component(int i) const { return static_cast<PureLiquids>(model->components)[i]; }
    LiquidPropertyCache* cache(LiquidBasePropertyCache* o) const { return static_cast<LiquidPropertyCache*>(o); }

    LiquidModel* model = nullptr;
    int fixed = 0;
    double* composition = nullptr;

private:
    std::vector<LiquidBasePropertyCache*> objects_;
};

// Evaluation counter around a component's enthalpy and density slots.
int gEvaluations = 0;
PureLiquidProperty_T gOriginalH = nullptr, gOriginalRho = nullptr;
double countedH(const PureLiquidCalculation* l, double T) {
    ++gEvaluations;
    return gOriginalH(l, T);
}
double countedRho(const PureLiquidCalculation* l, double T) {
    ++gEvaluations;
    return gOriginalRho(l, T);
}
void countEvaluations(PureLiquidCalculation* l) {
    gOriginalH = l->h;
    gOriginalRho = l->rho;
    l->h = countedH;
    l->rho = countedRho;
    gEvaluations = 0;
}

double zeroViscosity(const PureLiquidCalculation*, double, double) { return 0.0; }
double negativeViscosity(const PureLiquidCalculation*, double, double) { return -1.0; }

}  // namespace

TEST(LiquidModel, ModelTestAndComposition) {
    {
        Model one("ADDINOLXW15", nullptr, 1);
        ASSERT_TRUE(one.model);
        EXPECT_EQ(one.model->nc, 1);
        EXPECT_EQ(one.fixed, 0);
        EXPECT_EQ(one.model->T_min, 253.15);  // the data's range
        EXPECT_EQ(one.model->T_max, 573.15);
        EXPECT_EQ(one.model->p_ref, 500000);
        LiquidBasePropertyCache* o = one.object();
        EXPECT_EQ(o->T_min, 253.15);
        EXPECT_EQ(o->T_max, 573.15);
        EXPECT_EQ(o->xi[0], 1.0);
        EXPECT_EQ(o->M, LIQUID_UNSET);
        EXPECT_EQ(one.cache(o)->x_i[0], 1.0);
    }
    {
        // Two liquids, composition per call.
        Model two("ADDINOLXW15|IIR_SWF.DOWTHERM_J", nullptr, 2);
        ASSERT_TRUE(two.model);
        EXPECT_EQ(two.model->nc, 2);
        EXPECT_EQ(two.fixed, 0);
        LiquidBasePropertyCache* o = two.object();
        EXPECT_EQ(o->nc, 2);
        EXPECT_EQ(o->xi[0], LIQUID_UNSET);
        const double xi[] = {0.25, 0.75};
        LiquidBase_setState_Txi(xi, o, two.model, 300);
        EXPECT_EQ(o->xi[0], 0.25);
        EXPECT_EQ(o->xi[1], 0.75);
        EXPECT_EQ(o->M, -1);  // no molar masses
        EXPECT_EQ(two.cache(o)->x_i[0], -1);
    }
    {
        // One substance to the caller: the mixing ratio fixed at creation.
        const double xi[] = {0.3};
        Model fixed("ADDINOLXW15|IIR_SWF.DOWTHERM_J", xi, 1);
        ASSERT_TRUE(fixed.model);
        EXPECT_EQ(fixed.fixed, 1);
        ASSERT_TRUE(fixed.composition);
        EXPECT_EQ(fixed.composition[0], 0.3);
        EXPECT_EQ(fixed.composition[1], 0.7);
        LiquidBasePropertyCache* o = fixed.object();
        EXPECT_EQ(o->nc, 1);
        EXPECT_EQ(o->xi[1], 0.7);
        const double other[] = {0.9};
        LiquidBase_setState_Txi(other, o, fixed.model, 300);  // the fixed ratio stays
        EXPECT_EQ(o->xi[0], 0.3);
    }
    {
        MessageCapture capture;
        Model missing("ADDINOLXW15|IIR_SWF.DOWTHERM_J", nullptr, 1);
        EXPECT_EQ(missing.model, nullptr);
        EXPECT_EQ(capture.count("Vedur-Error(LM_isValidMixture): Concentration was not provided.\n"), 1);
    }
    {
        MessageCapture capture;
        Model unknown("ADDINOLXW15|NO_SUCH_LIQUID", nullptr, 2);
        EXPECT_EQ(unknown.model, nullptr);
        Model noData("NOVEC7500", nullptr, 1);  // found, but cannot be built
        EXPECT_EQ(noData.model, nullptr);
        EXPECT_TRUE(capture.contains("The pure liquid NOVEC7500 is not available.\n"));
    }
}

// The range of the model and of every object is the intersection of the
// component ranges (where each component is within its own), whatever the
// composition, from the object's creation on; the enthalpies at its ends
// follow the composition.
TEST(LiquidModel, RangesOfModelAndObject) {
    Model m("ADDINOLXW15|THERMINOL66", nullptr, 2);  // 253.15..573.15 and 273.15..653.15
    ASSERT_TRUE(m.model);
    EXPECT_EQ(m.model->T_min, 273.15);
    EXPECT_EQ(m.model->T_max, 573.15);
    LiquidBasePropertyCache* o = m.object();
    EXPECT_EQ(o->T_min, 273.15);  // before any composition
    EXPECT_EQ(o->T_max, 573.15);
    const PureLiquidCalculation *a = m.component(0), *b = m.component(1);
    for (double x : {0.5, 0.9}) {
        const double xi[] = {x, 1 - x};
        LiquidBase_setState_Txi(xi, o, m.model, 300);
        EXPECT_EQ(o->T_min, 273.15);
        EXPECT_EQ(o->T_max, 573.15);
        EXPECT_NEAR(o->h_Tmin, x * a->h(a, 273.15) + (1 - x) * b->h(b, 273.15), 1e-9);
        EXPECT_NEAR(o->h_Tmax, x * a->h(a, 573.15) + (1 - x) * b->h(b, 573.15), 1e-9);
    }
}

// Components whose ranges do not overlap make no mixture: no temperature has
// every component within its range (a gas's liquid far above its critical
// point gave a mixture heat capacity of -23876 J/(kg K)).
TEST(LiquidModel, ComponentsWithoutACommonRangeMakeNoMixture) {
    MessageCapture capture;
    const double xi[] = {0.75998, 0.022484};
    Model m("VEDUR.ZITRECM10|VDIWA2006.CHLORINE|VDIWA2006.DRYAIR", xi, 3);
    EXPECT_EQ(m.model, nullptr);
    EXPECT_EQ(capture.count("The temperature ranges of its components do not overlap: ZITRECM10 is a liquid from "
                            "263.15 K, DRYAIR up to "),
              1);
}

// Mixing rules in range, and every derivative field against central
// differences in range and in both extrapolated regions.
TEST(LiquidModel, MixingAndDerivatives) {
    Model m("ADDINOLXW15|IIR_SWF.DOWTHERM_J|WATER", nullptr, 3);
    ASSERT_TRUE(m.model);
    const double xi[] = {0.2, 0.5, 0.3};
    LiquidBasePropertyCache* o = m.object();
    o->computeDerivatives = 1;
    MessageCapture capture;
    LiquidBase_setState_Txi(xi, o, m.model, 320);
    double v = 0, h = 0, s = 0, cp = 0;
    for (int i = 0; i < 3; ++i) {
        const PureLiquidCalculation* l = m.component(i);
        v += xi[i] / l->rho(l, 320);
        h += xi[i] * l->h(l, 320);
        s += xi[i] * l->s(l, 320);
        cp += xi[i] * l->cp(l, 320);
    }
    EXPECT_NEAR(o->d, 1 / v, 1e-12 / v);
    EXPECT_NEAR(o->h, h, 1e-9);
    EXPECT_NEAR(o->s, s, 1e-9);
    EXPECT_NEAR(o->cp, cp, 1e-9);

    const auto at = [&](double T) {
        LiquidBase_setState_Txi(xi, o, m.model, T);
        return std::vector<double>{o->d, o->drhodT, o->cp, o->h, o->s};
    };
    for (double T : {o->T_min - 30, o->T_min - 0.5, 300.0, 350.0, o->T_max + 0.5, o->T_max + 40}) {
        const double dT = 1e-3;
        const std::vector<double> up = at(T + dT), down = at(T - dT), mid = at(T);
        const double beta = o->beta, drho = o->drhodT, d2rho = o->d2rhodT2, dcp = o->dcpdT, cpT = o->cp;
        EXPECT_NEAR(drho, (up[0] - down[0]) / (2 * dT), 1e-6 * std::fabs(mid[0]) / T) << T;
        EXPECT_NEAR(beta, -(up[0] - down[0]) / (2 * dT) / mid[0], 1e-8) << T;
        EXPECT_NEAR(d2rho, (up[1] - down[1]) / (2 * dT), 1e-6 * std::fabs(mid[0]) / (T * T) + 1e-9) << T;
        EXPECT_NEAR(dcp, (up[2] - down[2]) / (2 * dT), 1e-6 * cpT / T) << T;
        EXPECT_NEAR(cpT, (up[3] - down[3]) / (2 * dT), 1e-6 * cpT) << T;
        EXPECT_NEAR(cpT / T, (up[4] - down[4]) / (2 * dT), 1e-6 * cpT / T) << T;
    }
}

// Outside the range: h and s continue with the heat capacity at the limit;
// density linear where it grows away from the range, else specific volume.
TEST(LiquidModel, Extrapolation) {
    struct Case {
        const char* name;
        bool below;
    };
    // ADDINOLXW15 is denser when colder (density linear below, volume linear
    // above); WATER's fit is lighter towards 250 K (volume linear below).
    for (const Case c : {Case{"ADDINOLXW15", true}, Case{"ADDINOLXW15", false}, Case{"WATER", true},
                         Case{"WATER", false}}) {
        MessageCapture capture;
        Model m(c.name, nullptr, 1);
        ASSERT_TRUE(m.model);
        LiquidBasePropertyCache* o = m.object();
        const PureLiquidCalculation* l = m.component(0);
        const double limit = c.below ? o->T_min : o->T_max;
        const double rho0 = l->rho(l, limit), drho0 = l->drhodT(l, limit), cp0 = l->cp(l, limit);
        const bool densityLinear = c.below ? drho0 < 0 : drho0 >= 0;
        const std::vector<double> temperatures =
            c.below ? std::vector<double>{limit - 1e-9, limit - 0.5, limit - 50, 0.05 * limit}
                    : std::vector<double>{limit + 1e-9, limit + 0.5, limit + 100, 3 * limit};
        for (double T : temperatures) {
            LiquidBase_setState_Txi(nullptr, o, m.model, T);
            EXPECT_NEAR(o->h, l->h(l, limit) + (T - limit) * cp0, 1e-6 * std::fabs(cp0 * limit)) << c.name << T;
            EXPECT_NEAR(o->s, l->s(l, limit) + cp0 * std::log(T / limit), 1e-9 * cp0) << c.name << T;
            EXPECT_EQ(o->cp, cp0);
            const double expected =
                densityLinear ? rho0 + (T - limit) * drho0 : 1 / (1 / rho0 - (T - limit) * drho0 / (rho0 * rho0));
            EXPECT_NEAR(o->d, expected, 1e-10 * rho0) << c.name << " " << T;
            EXPECT_GT(o->d, 0) << c.name << " " << T;
        }
        // Continuity at the limit.
        LiquidBase_setState_Txi(nullptr, o, m.model, limit);
        const double hLimit = o->h, dLimit = o->d;
        LiquidBase_setState_Txi(nullptr, o, m.model, c.below ? limit - 1e-7 : limit + 1e-7);
        EXPECT_NEAR(o->h, hLimit, 1e-3);
        EXPECT_NEAR(o->d, dLimit, 1e-6);
    }
    EXPECT_TRUE(true);
}

TEST(LiquidModel, RangeMessages) {
    Model m("IIR_SWF.DOWTHERM_J", nullptr, 1);  // 193.15 .. 373.15 K
    ASSERT_TRUE(m.model);
    LiquidBasePropertyCache* o = m.object();
    const double Tmin = 193.15, Tmax = 373.15;
    MessageCapture capture;
    const auto set = [&](double T) { LiquidBase_setState_Txi(nullptr, o, m.model, T); };
    const std::string head = "Vedur-Warning: LM_computeState_Txi (mediumPointerID=" + std::to_string(o->mediumPointerID) + "): ";
    // Far below: at every state.
    set(0.4 * Tmin);
    set(0.39 * Tmin);
    EXPECT_EQ(capture.count("is below the range 193.15 to 373.15 of DOWTHERM_J; the properties are extrapolated from "
                            "the range end, far below it (under half the lower end).\n"),
              2);
    // Below: once while the state stays below.
    set(0.9 * Tmin);
    set(0.91 * Tmin);
    EXPECT_EQ(capture.count("end.\n"), 0) << "already reported below T_min";
    set(300);
    set(301);
    EXPECT_EQ(capture.count(head + "T = 300 is within the range 193.15 to 373.15 of DOWTHERM_J again.\n"), 1);
    set(0.9 * Tmin);
    set(0.8 * Tmin);
    EXPECT_EQ(capture.count(head + "T = 173.83500000000001 is below the range 193.15 to 373.15 of DOWTHERM_J; the "
                                   "properties are extrapolated from the range end.\n"),
              1);
    set(1.1 * Tmax);
    set(1.2 * Tmax);
    EXPECT_EQ(capture.count("is above the range 193.15 to 373.15 of DOWTHERM_J; the properties are extrapolated from "
                            "the range end.\n"),
              1);
    set(2.5 * Tmax);
    set(2.6 * Tmax);
    EXPECT_EQ(capture.count("far above it (over twice the upper end).\n"), 2);
    set(350);
    EXPECT_EQ(capture.count("T = 350 is within the range"), 1);
    // At the ends (within rounding): inside.
    const size_t before = capture.texts().size();
    set(std::nextafter(Tmax, 1e9));
    set(std::nextafter(Tmin, 0.0));
    EXPECT_EQ(capture.texts().size(), before);
    // Warnings, each with the object's identifier.
    for (const std::string& text : capture.texts()) EXPECT_EQ(text.rfind(head, 0), 0u) << text;
}

TEST(LiquidModel, TemperatureFromEnthalpy) {
    const double xi[] = {0.4, 0.6};
    struct Case {
        const char* name;
        int nc;
    };
    for (const Case c : {Case{"ADDINOLXW15", 1}, Case{"ADDINOLXW15|IIR_SWF.DOWTHERM_J", 2}}) {
        MessageCapture capture;
        Model m(c.name, nullptr, c.nc);
        ASSERT_TRUE(m.model);
        // Fresh objects and one object in shuffled order.
        LiquidBasePropertyCache* shared = m.object();
        const std::vector<double> temperatures = {300, 100, 251.3, 599.99, 250, 700, 1200, 241, 410.5, 2000, 245};
        for (double T : temperatures) {
            LiquidBasePropertyCache* fresh = m.object();
            LiquidBase_setState_Txi(xi, fresh, m.model, T);
            const double h = fresh->h;
            for (LiquidBasePropertyCache* o : {shared, m.object()}) {
                LiquidBase_setState_hxi(xi, o, m.model, h);
                EXPECT_NEAR(o->T, T, 1e-9) << c.name << " " << T;
                EXPECT_EQ(o->h, h);
            }
        }
        // Exactly the enthalpy at T_min: the solver's branch, T = T_min.
        LiquidBasePropertyCache* o = m.object();
        LiquidBase_setState_Txi(xi, o, m.model, 300);
        const double hMin = o->h_Tmin, Tmin = o->T_min;
        LiquidBasePropertyCache* p = m.object();
        LiquidBase_setState_hxi(xi, p, m.model, hMin);
        EXPECT_NEAR(p->T, Tmin, 1e-9);
        // An enthalpy that is not a number gives no temperature.
        LiquidBase_setState_hxi(xi, p, m.model, NAN);
        EXPECT_TRUE(std::isnan(p->T));
        EXPECT_TRUE(std::isnan(p->d));
    }
}

TEST(LiquidModel, SettersComputeOnlyWhenAnInputChanges) {
    Model m("ADDINOLXW15|IIR_SWF.DOWTHERM_J", nullptr, 2);
    ASSERT_TRUE(m.model);
    LiquidBasePropertyCache* o = m.object();
    const double xi[] = {0.4, 0.6};
    const double other[] = {0.5, 0.5};
    countEvaluations(m.component(0));
    LiquidBase_setState_Txi(xi, o, m.model, 300);
    EXPECT_GT(gEvaluations, 0);
    gEvaluations = 0;
    LiquidBase_setState_Txi(xi, o, m.model, 300);
    const double xiCopy[] = {0.4, 0.6000001};  // only nc - 1 fractions count
    LiquidBase_setState_Txi(xiCopy, o, m.model, 300);
    EXPECT_EQ(gEvaluations, 0);
    LiquidBase_setState_Txi(other, o, m.model, 300);
    EXPECT_GT(gEvaluations, 0);
    gEvaluations = 0;
    LiquidBase_setState_Txi(std::vector<double>{NAN, 0.5}.data(), o, m.model, 300);
    EXPECT_GT(gEvaluations, 0) << "a NaN fraction never equals";
    gEvaluations = 0;
    LiquidBase_setState_Txi(xi, o, m.model, NAN);
    const int afterNaN = gEvaluations;
    EXPECT_GT(afterNaN, 0);
    LiquidBase_setState_Txi(xi, o, m.model, NAN);
    EXPECT_GT(gEvaluations, afterNaN) << "a NaN temperature always recomputes";

    // Enthalpy and pressure.
    LiquidBase_setState_Txi(xi, o, m.model, 320);
    const double h = o->h;
    LiquidBase_setState_phxi(xi, o, m.model, 1e5, h);
    gEvaluations = 0;
    LiquidBase_setState_phxi(xi, o, m.model, 1e5, h);
    LiquidBase_setState_phxi(xi, o, m.model, 0.0, h);  // a pressure that is not positive changes nothing
    LiquidBase_setState_phxi(xi, o, m.model, -5.0, h);
    EXPECT_EQ(gEvaluations, 0);
    EXPECT_EQ(o->p, 1e5);
    LiquidBase_setState_phxi(xi, o, m.model, 2e5, h);
    EXPECT_GT(gEvaluations, 0);
    EXPECT_EQ(o->p, 2e5);
    gEvaluations = 0;
    LiquidBase_setState_hxi(xi, o, m.model, h);
    EXPECT_EQ(gEvaluations, 0);
    EXPECT_EQ(o->p, 2e5) << "nothing computed, nothing changed";
    LiquidBase_setState_hxi(xi, o, m.model, h + 1000);
    EXPECT_EQ(o->p, LIQUID_UNSET);
    LiquidBase_setState_pTxi(xi, o, m.model, 1e5, 320);
    LiquidBase_setState_Txi(xi, o, m.model, 330);
    EXPECT_EQ(o->p, LIQUID_UNSET);
}

// The entropy is corrected for pressure; density and enthalpy are not.
TEST(LiquidModel, PressureCorrectionOfEntropy) {
    Model m("THERMINOL66", nullptr, 1);
    ASSERT_TRUE(m.model);
    LiquidBasePropertyCache* a = m.object();
    LiquidBasePropertyCache* b = m.object();
    LiquidBase_setState_pTxi(nullptr, a, m.model, 1e5, 350);
    LiquidBase_setState_pTxi(nullptr, b, m.model, 3e6, 350);
    EXPECT_EQ(a->d, b->d);
    EXPECT_EQ(a->h, b->h);
    EXPECT_NEAR(a->s - b->s, a->beta / a->d * (3e6 - 1e5), 1e-12 * std::fabs(a->s));
    LiquidBasePropertyCache* c = m.object();
    LiquidBase_setState_Txi(nullptr, c, m.model, 350);
    EXPECT_NEAR(a->s, c->s - a->beta / a->d * (1e5 - 500000), 1e-9);
    // The same from enthalpy.
    LiquidBasePropertyCache* e = m.object();
    LiquidBase_setState_phxi(nullptr, e, m.model, 3e6, a->h);
    EXPECT_NEAR(e->s, b->s, 1e-9);
    EXPECT_NEAR(e->T, 350, 1e-9);
}

TEST(LiquidModel, TransportOfOneLiquid) {
    Model m("ADDINOLXW15", nullptr, 1);
    ASSERT_TRUE(m.model);
    PureLiquidCalculation* l = m.component(0);
    LiquidBasePropertyCache* o = m.object();
    o->computeDerivatives = 1;
    for (double T : {300.0, 450.0, 200.0, 700.0}) {
        MessageCapture capture;
        LiquidBase_setState_Txi(nullptr, o, m.model, T);
        const double Tc = std::fmin(std::fmax(T, 253.15), 573.15);
        const double eta = l->eta(l, Tc, l->rho(l, Tc));
        EXPECT_NEAR(o->eta, eta, 1e-12 * eta);
        EXPECT_NEAR(o->nu, eta / o->d, 1e-12 * eta / o->d);
        EXPECT_NEAR(o->lambda, l->lambda(l, Tc), 1e-15);
        EXPECT_NEAR(o->Pr, eta * o->cp / o->lambda, 1e-9 * o->Pr);
        const bool inside = T > 253.15 && T < 573.15;
        EXPECT_EQ(o->detadT == 0, !inside);
        if (inside) {
            const double dT = 1e-3;
            const auto etaAt = [l](double t) { return l->eta(l, t, l->rho(l, t)); };
            EXPECT_NEAR(o->detadT, (etaAt(T + dT) - etaAt(T - dT)) / (2 * dT), 1e-6 * std::fabs(o->detadT));
            EXPECT_NEAR(o->dlambdadT, l->dlambdadT(l, T), 1e-15);
        }
        EXPECT_FALSE(capture.contains("not supported")) << T;
    }
    // A viscosity of 0 is none: viscosity, kinematic viscosity and Prandtl
    // number -1, the component noted for the call that asks for them.
    l->eta = zeroViscosity;
    LiquidBase_setState_Txi(nullptr, o, m.model, 310);
    EXPECT_EQ(o->eta, -1);
    EXPECT_EQ(o->nu, -1);
    EXPECT_EQ(o->Pr, -1);
    EXPECT_GT(o->lambda, 0);
    EXPECT_EQ(o->transportGap, 'e');
    // Without a viscosity derivative: no derivatives (unset, for the
    // function that asks for them to say so), and no message of the state.
    l->detadT = nullptr;
    MessageCapture capture;
    o->detadT = 12345;
    LiquidBase_setState_Txi(nullptr, o, m.model, 320);
    EXPECT_TRUE(capture.texts().empty());
    EXPECT_EQ(o->detadT, LIQUID_UNSET);
    EXPECT_EQ(o->dlambdadT, LIQUID_UNSET);
}

TEST(LiquidModel, TransportOfAMixture) {
    Model m("ADDINOLXW15|IIR_SWF.DOWTHERM_J|WATER", nullptr, 3);
    ASSERT_TRUE(m.model);
    const double xi[] = {0.2, 0.5, 0.3};
    LiquidBasePropertyCache* o = m.object();
    o->computeDerivatives = 1;
    const auto expected = [&](double T, double* eta, double* lambda) {
        double lnEta = 0, V = 0;
        double rho[3], lam[3];
        for (int i = 0; i < 3; ++i) {
            const PureLiquidCalculation* l = m.component(i);
            rho[i] = l->rho(l, T);
            lnEta += xi[i] * std::log(l->eta(l, T, rho[i]));
            V += xi[i] / rho[i];
            lam[i] = l->lambda(l, T);
        }
        *eta = std::exp(lnEta);
        *lambda = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                *lambda += 2 * (xi[i] / rho[i] / V) * (xi[j] / rho[j] / V) / (1 / lam[i] + 1 / lam[j]);
    };
    MessageCapture capture;
    for (double T : {280.0, 330.0, 360.0}) {
        LiquidBase_setState_Txi(xi, o, m.model, T);
        double eta, lambda;
        expected(T, &eta, &lambda);
        EXPECT_NEAR(o->eta, eta, 1e-12 * eta) << T;
        EXPECT_NEAR(o->nu, eta / o->d, 1e-12 * eta / o->d) << T;
        EXPECT_NEAR(o->lambda, lambda, 1e-12 * lambda) << T;
        EXPECT_NEAR(o->Pr, eta * o->cp / lambda, 1e-9 * o->Pr) << T;
        // Derivatives of the mixture values themselves.
        const double dT = 1e-3;
        double e1, e2, l1, l2;
        expected(T + dT, &e1, &l1);
        expected(T - dT, &e2, &l2);
        EXPECT_NEAR(o->detadT, (e1 - e2) / (2 * dT), 1e-6 * std::fabs(o->detadT)) << T;
        EXPECT_NEAR(o->dlambdadT, (l1 - l2) / (2 * dT), 1e-6 * std::fabs(o->dlambdadT) + 1e-12) << T;
    }
    // Every component has its derivative functions: no message.
    EXPECT_FALSE(capture.contains("not supported"));
    // Above the range the values stay those at T_max, derivatives 0.
    LiquidBase_setState_Txi(xi, o, m.model, o->T_max + 20);
    double eta, lambda;
    expected(o->T_max, &eta, &lambda);
    EXPECT_NEAR(o->eta, eta, 1e-12 * eta);
    EXPECT_EQ(o->detadT, 0);
    EXPECT_EQ(o->dlambdadT, 0);

    // The first component without viscosity derivative: the mixture has none
    // (unset), and the states say nothing of it.
    m.component(0)->detadT = nullptr;
    capture.clear();
    LiquidBase_setState_Txi(xi, o, m.model, 300);
    LiquidBase_setState_Txi(xi, o, m.model, 301);
    EXPECT_FALSE(capture.contains("erivatives")) << capture.texts()[0];  // (the return into the range is said)
    EXPECT_EQ(o->detadT, LIQUID_UNSET);
    // A component without viscosity data: the mixture has none either (its
    // conductivity stays).
    m.component(1)->eta = negativeViscosity;
    LiquidBase_setState_Txi(xi, o, m.model, 305);
    EXPECT_EQ(o->eta, -1);
    EXPECT_EQ(o->nu, -1);
    expected(305, &eta, &lambda);
    EXPECT_NEAR(o->lambda, lambda, 1e-12 * lambda);
    EXPECT_EQ(o->Pr, -1);
    EXPECT_EQ(o->transportGap, 'e');
    EXPECT_STREQ(o->transportGapComponent, m.component(1)->name);
}

TEST(LiquidModel, VariableCompositionNeverGiven) {
    MessageCapture capture;
    Model m("ADDINOLXW15|IIR_SWF.DOWTHERM_J", nullptr, 2);
    ASSERT_TRUE(m.model);
    LiquidBasePropertyCache* o = m.object();
    LiquidBase_setState_Txi(nullptr, o, m.model, 300);
    LiquidBase_setState_hxi(nullptr, o, m.model, 1000);
    EXPECT_EQ(o->d, LIQUID_UNSET);
    EXPECT_EQ(o->xi[0], LIQUID_UNSET);
    EXPECT_EQ(capture.count("The composition of the mixture was not given"), 1);
    // Once given, a missing vector keeps it.
    const double xi[] = {0.5, 0.5};
    LiquidBase_setState_Txi(xi, o, m.model, 300);
    const double d = o->d;
    LiquidBase_setState_Txi(nullptr, o, m.model, 310);
    EXPECT_EQ(o->xi[0], 0.5);
    EXPECT_NE(o->d, d);
    // Exactly nc - 1 fractions are read (a shorter block would be reported
    // by the address sanitizer).
    std::unique_ptr<double[]> exact(new double[1]{0.25});
    LiquidBase_setState_Txi(exact.get(), o, m.model, 320);
    LiquidBase_setState_hxi(exact.get(), o, m.model, o->h + 10);
    LiquidBase_setState_pTxi(exact.get(), o, m.model, 1e5, 330);
    LiquidBase_setState_phxi(exact.get(), o, m.model, 2e5, o->h + 10);
    EXPECT_EQ(o->xi[1], 0.75);
    // A fixed object without a composition at creation computes nothing either.
    capture.clear();
    LiquidBasePropertyCache* fixed = m.model->createCache(nullptr, 8, nullptr, 1, m.model);
    LiquidBase_setState_Txi(nullptr, fixed, m.model, 300);
    EXPECT_EQ(fixed->d, LIQUID_UNSET);
    EXPECT_EQ(capture.count("The composition of the mixture was not given"), 1);
    fixed->destructor(fixed);
}

TEST(LiquidModel, InformationRecord) {
    LiquidInfoStruct info;
    {
        Model one("IIR_SWF.SYLTHERM_XLT", nullptr, 1);
        ASSERT_TRUE(one.model && one.model->getInfoStruct);
        one.model->getInfoStruct(&info, one.model, one.model->defaultObject);
        EXPECT_STREQ(info.name, "SYLTHERM_XLT");
        EXPECT_STREQ(info.code, "PMS2");
        EXPECT_EQ(info.T_min, 193.15);
    }
    {
        Model two("ADDINOLXW15|IIR_SWF.DOWTHERM_J", nullptr, 2);
        ASSERT_TRUE(two.model);
        EXPECT_EQ(two.model->getInfoStruct, nullptr);
        std::memset(&info, 0x33, sizeof info);
        LiquidModel_getInfoStruct(&info, two.model, two.model->defaultObject);
        EXPECT_STREQ(info.name, "");
        EXPECT_STREQ(info.note, "");
        EXPECT_EQ(info.T_min, -1);
        EXPECT_EQ(info.xi_max, -1);
    }
}

// Models registered in the framework's table are shared and freed with it.
TEST(LiquidModel, RegisteredModelsAndValidity) {
    EXPECT_EQ(isLiquidBaseModelValid("VEDUR.ADDINOLXW15"), 1);
    EXPECT_EQ(isLiquidBaseModelValid("IIR_SWF.D_LIMONENE"), 1);
    MessageCapture capture;
    EXPECT_EQ(isLiquidBaseModelValid("VEDUR.NOVEC7500"), 0);
    EXPECT_EQ(isLiquidBaseModelValid("ADDINOLXW15|WATER"), 0);  // nc 1 without composition
    const double xi[] = {0.3, 0.7};
    double* composition = nullptr;
    int fixed = -1;
    LiquidModel* a = getLiquidModel("ADDINOLXW15|WATER", 1, xi, 2, &composition, &fixed, nullptr);
    ASSERT_TRUE(a);
    EXPECT_EQ(getLiquidModel("ADDINOLXW15|WATER", 1, xi, 2, nullptr, nullptr, nullptr), a);
    ASSERT_TRUE(composition);
    EXPECT_EQ(composition[0], 0.3);
    EXPECT_EQ(composition[1], 0.7);
    EXPECT_EQ(fixed, 0);
    std::free(composition);
    LiquidBase_setState_Txi(xi, a->defaultObject, a, 300);
    EXPECT_GT(a->defaultObject->d, 800);
    Vedur_freeAllMemory();
}

}  // namespace test_liquid_model
