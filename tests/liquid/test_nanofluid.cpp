// Nanofluids: particle options and their refusals, the mixing rules against
// the formulas evaluated here from an independent model of the base liquid,
// the expansion coefficient against a central difference of the density, the
// viscosity and conductivity methods, temperature from enthalpy in and
// outside the range, and the exported functions on a nanofluid name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ModelicaStandIn.h"
#include "framework/ModelTable.h"
#include "framework/StringUtils.h"
#include "libzelmo.h"
#include "liquid/LiquidNanoModel.h"
#include "support/MessageCapture.h"

namespace test_nanofluid {

using zelmo_test::MessageCapture;

namespace {

// Lets unique_ptr give a model back through removeLiquidSolver instead of delete. unique_ptr skips
// the call for a null pointer, so a refused build needs no special case.
struct ModelRelease {
    void operator()(LiquidModel* model) const { removeLiquidSolver(model); }
};
using ModelPtr = std::unique_ptr<LiquidModel, ModelRelease>;
// An object carries its own destructor as a function pointer, so it is released through that. The
// tests declare objects after the model they came from, and so the objects go first at the end of
// a scope.
struct ObjectRelease {
    void operator()(LiquidBasePropertyCache* object) const { object->destructor(object); }
};
using ObjectPtr = std::unique_ptr<LiquidBasePropertyCache, ObjectRelease>;

// A model built outside the model table, as the table would build it.
ModelPtr build(const std::string& name, const double* xi = nullptr, int nc = 1) {
    std::vector<std::string> media, libraries, options;
    int n = 0;
    // The parser splits the name at "|" or ";" into parallel lists and sets n to the number of
    // components. A name it cannot split gives an empty ModelPtr, the same result as a refused
    // model.
    if (!Gb_parseCompleteMediumNameArray(name.c_str(), media, libraries, options, n, "|;")) return nullptr;
    // The C interface takes char* arrays. These pointers reach into the strings above, so the
    // three string vectors must stay alive and unchanged until createLiquidModel has returned.
    std::vector<char*> m, l, o;
    for (int i = 0; i < n; ++i) {
        m.push_back(&media[i][0]);
        l.push_back(&libraries[i][0]);
        o.push_back(&options[i][0]);
    }
    // createLiquidModel writes its results through these addresses. The tests read what they need
    // from the model itself, so the values are dropped here.
    int a = 0, b = 0, fixed = 0;
    double* composition = nullptr;
    LiquidModel* model =
        createLiquidModel(m.data(), l.data(), o.data(), xi, n, nc, &a, &fixed, &composition, &b, nullptr);
    // The composition array comes back to the caller, who has to free it. It starts as null, so
    // the call does no harm when nothing was allocated.
    std::free(composition);
    return ModelPtr(model);
}

ObjectPtr objectOf(LiquidModel* model) { return ObjectPtr(model->createCache(nullptr, 11, nullptr, 1, model)); }

LiquidNanoModel* nano(const ModelPtr& model) { return static_cast<LiquidNanoModel*>(model.get()); }
LiquidNanoPropertyCache* nano(const ObjectPtr& object) { return static_cast<LiquidNanoPropertyCache*>(object.get()); }

// The parenthesis is left open on purpose, so that each test can append options and close it.
const std::string kParticle = "VEDUR.NANO(TYPE=AL2O3,D=3970,CP=765,LAMBDA=40";
// Alumina in water at the mass fraction given in percent, with methods.
std::string alumina(const std::string& c, const std::string& more = "") {
    // The concentration is pasted in as text, so "5" and "0.05" reach the parser as written. Extra
    // options must bring their own leading comma: alumina("5", ",ETAMETHOD=WANG") ends in
    // "LAMBDA=40,C=5,ETAMETHOD=WANG)|VEDUR.WATER".
    return kParticle + ",C=" + c + more + ")|VEDUR.WATER";
}

// The base liquid alone at T.
struct Base {
    // baseAt fills these by position, so the order here and in its return statement must stay the
    // same.
    double d, cp, h, s, eta, lambda;
};
// Uses a new object at each call, so a reference value cannot depend on the temperature asked for
// before.
Base baseAt(LiquidModel* water, double T) {
    ObjectPtr o = objectOf(water);
    LiquidBase_setState_Txi(nullptr, o.get(), water, T);
    return {o->d, o->cp, o->h, o->s, o->eta, o->lambda};
}

// The particle volume c/rhoParticle over the total volume c/rhoParticle + (1-c)/rhoFluid,
// multiplied through by both densities. With c = 0.05, 1000 and 3970 it is 50 / (3771.5 + 50) =
// 0.01308, so 5 % by mass is only about 1.3 % by volume. It gives exactly 0 for c = 0 and 1 for c
// = 1.
double volumeFraction(double c, double rhoFluid, double rhoParticle) {
    return c * rhoFluid / ((1 - c) * rhoParticle + c * rhoFluid);
}

// The tolerance is relative to b, so the expected value goes second. The floor of 1e-300 means
// that an expected 0 accepts practically nothing but 0. A NaN on either side makes the comparison
// false and fails the test.
bool near(double a, double b, double relative) {
    return std::fabs(a - b) <= relative * std::fmax(std::fabs(b), 1e-300);
}

}  // namespace

TEST(Nanofluid, ConcentrationOptions) {
    MessageCapture capture;
    // A bare 1 is read as 1 %, not as the fraction 1, while 0.05 is taken as a fraction already.
    ModelPtr percent = build(alumina("5")), fraction = build(alumina("0.05")), one = build(alumina("1"));
    ASSERT_TRUE(percent && fraction && one);
    EXPECT_EQ(nano(percent)->concentration, 0.05);
    EXPECT_EQ(nano(fraction)->concentration, 0.05);
    EXPECT_EQ(nano(one)->concentration, 0.01);
    EXPECT_EQ(percent->fixedConcentration, 1);
    // The particle component stands first in the name, so it has the first entry, and the base
    // liquid takes the remaining 0.95.
    EXPECT_EQ(percent->fixedXi[0], 0.05);
    EXPECT_EQ(percent->fixedXi[1], 0.95);
    // build passes an nc of 1; the model counts the particles as a component of their own.
    EXPECT_EQ(percent->nc, 2);
    EXPECT_EQ(percent->p_ref, 500000);
    EXPECT_EQ(percent->T_min, 273.16);  // the base liquid's range (its data's)
    EXPECT_EQ(percent->T_max, 550);
    ObjectPtr a = objectOf(percent.get()), b = objectOf(fraction.get());
    LiquidBase_setState_Txi(nullptr, a.get(), percent.get(), 320);
    LiquidBase_setState_Txi(nullptr, b.get(), fraction.get(), 320);
    // Both spellings end in the same concentration to the last bit, so the states are compared
    // exactly, without a tolerance.
    EXPECT_EQ(a->d, b->d);
    EXPECT_EQ(a->h, b->h);
    EXPECT_EQ(a->eta, b->eta);
    // The aliases of the keys.
    for (const char* name : {"VEDUR.NANO(TYPE=AL2O3,RHO=3970,CP=765,LAMBDA=40,CONCENTRATION=5)|VEDUR.WATER",
                             "VEDUR.NANO(TYPE=AL2O3,DENSITY=3970,CP=765,LAMBDA=40,XI=0.05)|VEDUR.WATER",
                             "VEDUR.NANO(TYPE=AL2O3,D=3970,CP=765,LAMBDA=40,XINANO=5)|VEDUR.WATER"}) {
        ModelPtr m = build(name);
        ASSERT_TRUE(m) << name;
        // The percent rule belongs to the value and not to the key: XI=0.05 and XINANO=5 must both
        // end as 0.05.
        EXPECT_EQ(nano(m)->concentration, 0.05) << name;
        EXPECT_EQ(nano(m)->rho_p, 3970) << name;
        EXPECT_EQ(nano(m)->cp_p, 765) << name;
        EXPECT_EQ(nano(m)->lambda_p, 40) << name;
        EXPECT_STREQ(nano(m)->particleType, "AL2O3") << name;
    }
    EXPECT_TRUE(capture.texts().empty());
}

TEST(Nanofluid, RefusedParticleData) {
    struct Case {
        const char* options;
        // A part of the expected text, looked up with find, so most rows leave out its common
        // beginning.
        const char* message;
    };
    // The messages show how the values are held: a datum not given prints as -1, and the
    // concentration prints after its conversion, so C=5 appears as c=0.05 while C=-0.2 stays as it
    // is.
    const Case cases[] = {
        {"TYPE=AL2O3,D=3970,CP=765,LAMBDA=40,C=150", "Nano particle Concentration > 100%!\n"},
        {"TYPE=AL2O3,D=3970,CP=765,C=5",
         "At least one of the required parameters (d=3970, cp=765, c=0.05 or lambda=-1) is missing!\n"},
        {"D=3970,CP=765,LAMBDA=40", "(d=3970, cp=765, c=-1 or lambda=40) is missing!\n"},
        {"CP=765,LAMBDA=40,C=5", "(d=-1, cp=765, c=0.05 or lambda=40) is missing!\n"},
        {"D=3970,LAMBDA=40,C=5", "(d=3970, cp=-1, c=0.05 or lambda=40) is missing!\n"},
        // Values that would divide by zero or give a negative volume fraction.
        {"D=0,CP=765,LAMBDA=40,C=5", "(d=0, cp=765, c=0.05 or lambda=40) is missing!\n"},
        {"D=-3970,CP=765,LAMBDA=40,C=5", "(d=-3970, cp=765, c=0.05 or lambda=40) is missing!\n"},
        {"D=3970,CP=765,LAMBDA=40,C=-0.2", "(d=3970, cp=765, c=-0.2 or lambda=40) is missing!\n"},
        {"D=3970,CP=-765,LAMBDA=40,C=5", "(d=3970, cp=-765, c=0.05 or lambda=40) is missing!\n"},
        {"D=3970,CP=765,LAMBDA=-40,C=5", "(d=3970, cp=765, c=0.05 or lambda=-40) is missing!\n"},
        // A value that is no number is no datum (it was read as 0).
        {"D=ABC,CP=765,LAMBDA=40,C=5", "(d=-1, cp=765, c=0.05 or lambda=40) is missing!\n"},
        {"D=3970,CP=NAN,LAMBDA=40,C=5", "(d=3970, cp=-1, c=0.05 or lambda=40) is missing!\n"},
    };
    for (const Case& c : cases) {
        // A capture for each row, so that the message counts below belong to this row alone.
        MessageCapture capture;
        EXPECT_FALSE(build(std::string("VEDUR.NANO(") + c.options + ")|VEDUR.WATER")) << c.options;
        std::vector<std::string> texts = capture.texts();
        // The unreadable value itself is reported first, as an option word.
        if (std::string(c.options).find("=ABC") != std::string::npos ||
            std::string(c.options).find("=NAN") != std::string::npos) {
            ASSERT_EQ(texts.size(), 2u) << c.options;
            EXPECT_NE(texts[0].find("takes a decimal number"), std::string::npos) << texts[0];
            // With the option message removed, the refusal is at index 0 for every row and the
            // same checks serve all of them.
            texts.erase(texts.begin());
        }
        ASSERT_EQ(texts.size(), 1u) << c.options;
        EXPECT_NE(texts[0].find("LiquidNanoModel.parseParameters"), std::string::npos) << texts[0];
        EXPECT_NE(texts[0].find(c.message), std::string::npos) << texts[0];
        EXPECT_EQ(capture.messages().back().kind, MODELICA_STANDIN_ERROR);
    }
    MessageCapture capture;
    // An unreadable heat capacity is no heat capacity (it was read as 0).
    EXPECT_FALSE(build("VEDUR.NANO(TYPE=AL2O3,D=3970,CP=X,LAMBDA=40,C=5)|VEDUR.WATER"));
    EXPECT_EQ(capture.count("\"CP=X\" of VEDUR.NANO takes a decimal number"), 1);
    // 100 % is all particles.
    ModelPtr all = build(alumina("100"));
    ASSERT_TRUE(all);
    ObjectPtr o = objectOf(all.get());
    LiquidBase_setState_Txi(nullptr, o.get(), all.get(), 300);
    // At a mass fraction of 1 the base liquid drops out of the mixing rules: phi = rhoFluid / (0 +
    // rhoFluid) = 1 and the density is 0 * rhoFluid + 3970. The results are therefore exactly the
    // particle data.
    EXPECT_EQ(nano(o)->phi, 1);
    EXPECT_EQ(o->d, 3970);
    EXPECT_EQ(o->cp, 765);
    // No base liquid, a base that is not a liquid, no particle component.
    EXPECT_FALSE(build(kParticle + ",C=5)"));
    EXPECT_FALSE(build(alumina("5") + "|VEDUR.NO_SUCH_LIQUID"));
    EXPECT_FALSE(build(kParticle + ",C=5)|VEDUR.NANO(D=1,CP=1,LAMBDA=1,C=1)|VEDUR.WATER"));
    // The capture also covers the build with C=100, so this shows that the limit itself is
    // accepted and only values above it are refused.
    EXPECT_TRUE(capture.contains("Nano particle Concentration") == false);
}

TEST(Nanofluid, MethodOptions) {
    MessageCapture capture;
    struct Case {
        const char* options;
        // The methods are identified by comparing function pointers, so no state has to be
        // computed in this test.
        LiquidNanoMethod eta, lambda;
    };
    // ETAFCN and LAMBDAFCN select from the same methods as ETAMETHOD and LAMBDAMETHOD, and the two
    // choices do not depend on each other or on their order. An unknown word leaves the choice as
    // it stood: the default if nothing came before, Wang in the last row.
    const Case cases[] = {
        {"", LN_calcEta_Einstein, LN_calcLambda_Linear},
        {",ETAMETHOD=UNKNOWN,LAMBDAMETHOD=CUBIC", LN_calcEta_Einstein, LN_calcLambda_Linear},
        {",ETAMETHOD=WANG", LN_calcEta_Wang, LN_calcLambda_Linear},
        {",ETAFCN=VAJJHA,LAMBDAFCN=HAMILTON-CROSSER", LN_calcEta_Vajjha, LN_calcLambda_HamiltonCrosser},
        {",LAMBDAMETHOD=KOO-KLEINSTREUER,ETAMETHOD=EINSTEIN", LN_calcEta_Einstein, LN_calcLambda_KooKleinstreuer},
        {",ETAMETHOD=WANG,ETAMETHOD=NONE", LN_calcEta_Wang, LN_calcLambda_Linear},  // unknown keeps the last
    };
    for (const Case& c : cases) {
        ModelPtr m = build(kParticle + ",C=5" + c.options + ")|VEDUR.WATER");
        ASSERT_TRUE(m) << c.options;
        EXPECT_EQ(nano(m)->etaFcn, c.eta) << c.options;
        EXPECT_EQ(nano(m)->lambdaFcn, c.lambda) << c.options;
    }
    // The temporary model lives until the whole comparison is done, so the pointer to its type
    // name is still valid when it is read.
    EXPECT_STREQ(nano(build("VEDUR.NANO(D=1,CP=1,LAMBDA=1,C=1)|VEDUR.WATER"))->particleType, "GENERIC");
    // These two checks pin the order of the method tables; a reordered table shows up here.
    EXPECT_EQ(etaFcns[1].function, LN_calcEta_Wang);
    EXPECT_STREQ(lambdaFcns[2].name, "KOO-KLEINSTREUER");
    // The unknown method names, each once.
    EXPECT_EQ(capture.texts().size(), 3u);
    EXPECT_EQ(capture.count("\"ETAMETHOD=UNKNOWN\" of VEDUR.NANO takes one of EINSTEIN|WANG|VAJJHA"), 1);
    EXPECT_EQ(capture.count("\"LAMBDAMETHOD=CUBIC\" of VEDUR.NANO takes one of"), 1);
    EXPECT_EQ(capture.count("\"ETAMETHOD=NONE\""), 1);
}

// The caller's nc, a vector, and the validity check without one.
TEST(Nanofluid, CompositionAndValidity) {
    {
        MessageCapture capture;
        const double xi[] = {0.3};
        // An nc of 2 together with a vector asks for a concentration set by the caller. The model
        // is still built, and the caller is told by a message.
        ModelPtr m = build(alumina("5"), xi, 2);
        ASSERT_TRUE(m);
        EXPECT_TRUE(
            capture.contains("Concentration cannot be varied dynamically, please use the fixedMixingRatio "
                             "flag.\n"));
    }
    {
        // One base liquid reads no vector: the composition is the particles' and the rest.
        const double xi[] = {0.3};
        ModelPtr m = build(alumina("5"), xi, 1);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->defaultObject->xi[0], 0.05);
        EXPECT_EQ(m->defaultObject->xi[1], 0.95);
        // Cutting the name at its first "|" leaves the particle component alone, which is then
        // placed after the water to swap the two.
        ModelPtr p = build("VEDUR.WATER|" + alumina("5").substr(0, alumina("5").find('|')), nullptr, 1);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->defaultObject->xi[0], 0.95);  // the particle second
        // A fraction formed as 1 - 0.95 misses 0.05 by about 4e-17 in double arithmetic, hence the
        // tolerance here and not on the entry before it.
        EXPECT_NEAR(p->defaultObject->xi[1], 0.05, 1e-15);
    }
    MessageCapture capture;
    EXPECT_EQ(Vedur_Liquid_isValid(alumina("5").c_str()), 1);
    // With two base liquids the name alone does not fix their ratio, and this check passes no
    // vector, so the medium counts as not valid.
    EXPECT_EQ(Vedur_Liquid_isValid((alumina("1") + "|VEDUR.ADDINOLXW15").c_str()), 0);
    EXPECT_TRUE(capture.contains("Vedur_Liquid_isValid): The medium \"" + alumina("1") + "|VEDUR.ADDINOLXW15\" could not be instantiated: Concentration was not provided."));
    EXPECT_EQ(Vedur_Liquid_isValid((alumina("200")).c_str()), 0);

    // Two base liquids: their ratio from the vector, the particle entry not used.
    const double xi[] = {0.2, 0.25};
    ModelPtr two = build(alumina("5") + "|VEDUR.ADDINOLXW15", xi, 1);
    ASSERT_TRUE(two);
    // xi + 1 skips the particle entry, so the plain mixture is built from the same 0.25 of water.
    ModelPtr base = build("VEDUR.WATER|VEDUR.ADDINOLXW15", xi + 1, 1);
    ASSERT_TRUE(base);
    ObjectPtr o = objectOf(two.get());
    LiquidBase_setState_Txi(nullptr, o.get(), two.get(), 310);
    ObjectPtr p = ObjectPtr(base->createCache(nullptr, 3, nullptr, 1, base.get()));
    const double fractions[] = {0.25, 0.75};
    // The state call below gets no vector, so the ratio is written into the object before it.
    LM_copyXiVector(fractions, 2, p.get(), base.get());
    LiquidBase_setState_Txi(nullptr, p.get(), base.get(), 310);
    const double phi = volumeFraction(0.05, p->d, 3970);
    EXPECT_TRUE(near(o->d, (1 - phi) * p->d + phi * 3970, 1e-14));
    // The particles' enthalpy counts from 273.15 K with a constant heat capacity: 765 * 36.85 =
    // 28190.25 J/kg at 310 K, of which 5 % by mass, about 1409.5 J/kg, enters the mixture.
    EXPECT_TRUE(near(o->h, 0.95 * p->h + 0.05 * 765 * (310 - 273.15), 1e-14));
    EXPECT_EQ(two->T_min, base->T_min);
    EXPECT_EQ(two->T_max, base->T_max);
}

// Density, heat capacity, enthalpy and entropy over the base liquid's range
// and beyond, at 1 % and 5 %, against the mixing rules.
TEST(Nanofluid, MixingRulesAgainstTheBaseLiquid) {
    MessageCapture capture;  // extrapolation warnings
    ModelPtr water = build("VEDUR.WATER");
    ASSERT_TRUE(water);
    for (const char* c : {"1", "5"}) {
        ModelPtr model = build(alumina(c));
        ASSERT_TRUE(model);
        // Taken from the model, so that the formulas use the fraction after the percent
        // conversion: 0.01 and 0.05.
        const double x = nano(model)->concentration;
        // This object goes through all temperatures in turn. A value left over from an earlier
        // state would make it differ from the expected one, while a new object would still agree.
        ObjectPtr shared = objectOf(model.get());
        std::vector<double> temperatures;
        // The steps run past both limits of the base liquid, 273.16 and 550, but do not hit either
        // of them, so the limits are added by hand.
        for (double T = 240; T <= 560; T += 7.3) temperatures.push_back(T);
        temperatures.push_back(273.16);
        temperatures.push_back(550);
        // The fixed seed keeps the order the same from run to run, so a failure that depends on
        // the order can be repeated.
        std::shuffle(temperatures.begin(), temperatures.end(), std::mt19937(41));
        for (double T : temperatures) {
            const Base f = baseAt(water.get(), T);
            const double phi = volumeFraction(x, f.d, 3970);
            // The second object is released from its ObjectPtr and belongs to this loop, which
            // destroys it at the end of its turn. Keep to EXPECT in the body: a failing ASSERT
            // would return first and leak it.
            for (LiquidBasePropertyCache* o : {shared.get(), objectOf(model.get()).release()}) {
                LiquidBase_setState_Txi(nullptr, o, model.get(), T);
                EXPECT_TRUE(near(static_cast<LiquidNanoPropertyCache*>(o)->phi, phi, 1e-14)) << T;
                EXPECT_TRUE(near(o->d, (1 - phi) * f.d + phi * 3970, 1e-14)) << T;
                EXPECT_TRUE(near(o->cp, x * 765 + (1 - x) * f.cp, 1e-14)) << T;
                // The particles' part changes sign at 273.15 K, so the enthalpy can come close to
                // zero, where a purely relative bound would shrink to nothing. The 1 in the factor
                // keeps an absolute floor; the entropy check does the same.
                EXPECT_NEAR(o->h, (1 - x) * f.h + x * 765 * (T - 273.15), 1e-9 * (1 + std::fabs(o->h))) << T;
                // The integral of a constant cp over T from 273.15 K gives the logarithm; it is
                // zero at the same point as the particles' enthalpy.
                EXPECT_NEAR(o->s, (1 - x) * f.s + x * 765 * std::log(T / 273.15), 1e-12 * (1 + std::fabs(o->s))) << T;
                // The mixture keeps mass: 1/d is the mass-weighted sum of the specific volumes.
                EXPECT_TRUE(near(1 / o->d, (1 - x) / f.d + x / 3970, 1e-13)) << T;
                if (o != shared.get()) o->destructor(o);
            }
        }
    }
}

// The expansion coefficient is -(1/d) dd/dT of the nanofluid's own density.
TEST(Nanofluid, ExpansionCoefficientAgainstCentralDifference) {
    MessageCapture capture;
    for (const char* c : {"0", "1", "5", "40"}) {
        ModelPtr model = build(alumina(c));
        ASSERT_TRUE(model);
        // The neighbouring points are set on an object of their own, so that o is only ever at T
        // itself.
        ObjectPtr o = objectOf(model.get()), probe = objectOf(model.get());
        // The points 255, 265, 275 and so on to 545 keep T - 0.05 and T + 0.05 on the same side of
        // 273.16 and 550, so no difference is taken across a range limit.
        for (double T = 255; T <= 545; T += 10) {
            const double step = 0.05;
            LiquidBase_setState_Txi(nullptr, probe.get(), model.get(), T + step);
            const double dPlus = probe->d;
            LiquidBase_setState_Txi(nullptr, probe.get(), model.get(), T - step);
            const double dMinus = probe->d;
            LiquidBase_setState_Txi(nullptr, o.get(), model.get(), T);
            // The minus sign makes beta positive where the density falls with temperature. A fall
            // from 1000.02 to 999.98 over the 0.1 K between the points, at a density of 1000,
            // gives 0.04 / 100 = 4e-4 per K.
            const double beta = -(dPlus - dMinus) / (2 * step * o->d);
            // The absolute part matters where beta passes through zero, as it does for water near
            // its density maximum at about 277 K; a relative bound alone would be too tight there.
            EXPECT_NEAR(o->beta, beta, 1e-4 * std::fabs(beta) + 1e-9) << c << " " << T;
        }
    }
}

TEST(Nanofluid, ViscosityAndConductivityMethods) {
    MessageCapture capture;
    ModelPtr water = build("VEDUR.WATER");
    ASSERT_TRUE(water);
    const double lp = 40;
    // It runs from lf at phi = 0 to lp at phi = 1, where it reduces to lf * 3 lp / (3 lf). With lf
    // = 0.6 and phi = 0.013 it is 0.6 * 42.224 / 40.688 = 0.6227.
    const auto hamiltonCrosser = [lp](double lf, double phi) {
        return lf * (lp + 2 * lf - 2 * phi * (lf - lp)) / (lp + 2 * lf + phi * (lf - lp));
    };
    struct Method {
        const char* options;
        double (*eta)(double etaF, double phi);
        // Only lambdas without captures convert to these pointers. That is why the
        // Hamilton-Crosser value, whose lambda captures lp, comes in as hc, and why the rows below
        // write 40 as a number.
        double (*lambda)(double lambdaF, double phi, double T, const Base& f, double hc);
    };
    // For a volume fraction of 0.01 the three viscosity factors are 1.025 (Einstein), 1 + 0.073 +
    // 0.0123 = 1.0853 (Wang) and 0.983 * exp(0.12959) = 1.119 (Vajjha), far enough apart that a
    // mixed-up method cannot pass.
    const Method methods[] = {
        {",ETAMETHOD=EINSTEIN,LAMBDAMETHOD=LINEAR", [](double e, double p) { return (1 + 2.5 * p) * e; },
         [](double l, double p, double, const Base&, double) { return (1 - p) * l + p * 40; }},
        {",ETAMETHOD=WANG,LAMBDAMETHOD=HAMILTON-CROSSER",
         [](double e, double p) { return (1 + 7.3 * p + 123 * p * p) * e; },
         [](double, double, double, const Base&, double hc) { return hc; }},
        {",ETAMETHOD=VAJJHA,LAMBDAMETHOD=KOO-KLEINSTREUER",
         [](double e, double p) { return 0.983 * std::exp(12.959 * p) * e; },
         [](double, double p, double T, const Base& f, double hc) {
             // The power takes the volume fraction in percent, so at p = 0.01 it is 1 and bK is
             // 8.4407. The negative exponent makes it infinite at p = 0, so this formula cannot
             // serve for a fluid without particles.
             const double bK = 8.4407 * std::pow(100 * p, -1.07304);
             const double g = (0.028217 * p + 0.003917) * T / 273.15 + (-0.030669 * p - 0.00391123);
             // Adds a temperature-dependent term to the Hamilton-Crosser value. It needs the base
             // liquid's density and heat capacity as well as its conductivity, hence the whole
             // Base in the signature.
             return hc + 5e4 * bK * p * f.d * f.cp * std::sqrt(1.381e-23 * T / (3970 * 3e-8)) * g;
         }},
    };
    for (const Method& method : methods)
        for (const char* c : {"1", "5"}) {
            ModelPtr model = build(alumina(c, method.options));
            ASSERT_TRUE(model) << method.options;
            ObjectPtr o = objectOf(model.get());
            const double x = nano(model)->concentration;
            // The temperatures stay inside the water range, so no range message can arise and the
            // capture must still be empty at the end of the test.
            for (double T = 280; T <= 540; T += 20) {
                LiquidBase_setState_Txi(nullptr, o.get(), model.get(), T);
                const Base f = baseAt(water.get(), T);
                const double phi = volumeFraction(x, f.d, 3970);
                const double eta = method.eta(f.eta, phi);
                const double lambda = method.lambda(f.lambda, phi, T, f, hamiltonCrosser(f.lambda, phi));
                EXPECT_TRUE(near(o->eta, eta, 1e-13)) << method.options << " " << c << " " << T;
                EXPECT_TRUE(near(o->lambda, lambda, 1e-13)) << method.options << " " << c << " " << T;
                // The kinematic viscosity and the Prandtl number must use the nanofluid's own
                // density and heat capacity, not those of the base liquid.
                EXPECT_TRUE(near(o->nu, eta / o->d, 1e-13));
                EXPECT_TRUE(near(o->Pr, eta * o->cp / lambda, 1e-13));
            }
        }
    // CuO: the other Vajjha and Koo-Kleinstreuer constants.
    ModelPtr cuo = build(
        "VEDUR.NANO(TYPE=CUO,D=6310,CP=551,LAMBDA=33,C=3,ETAMETHOD=VAJJHA,"
        "LAMBDAMETHOD=KOO-KLEINSTREUER)|VEDUR.WATER");
    ASSERT_TRUE(cuo);
    ObjectPtr o = objectOf(cuo.get());
    LiquidBase_setState_Txi(nullptr, o.get(), cuo.get(), 320);
    const Base f = baseAt(water.get(), 320);
    const double phi = volumeFraction(0.03, f.d, 6310);
    EXPECT_TRUE(near(o->eta, 0.9197 * std::exp(22.8539 * phi) * f.eta, 1e-13));
    // Written out again because the lambda above is bound to a particle conductivity of 40, and
    // these particles have 33.
    const double hc =
        f.lambda * (33 + 2 * f.lambda - 2 * phi * (f.lambda - 33)) / (33 + 2 * f.lambda + phi * (f.lambda - 33));
    // The same expression as for alumina; for CuO the expected conductivity differs in the factor
    // 9.881 and the exponent -0.9446.
    const double g = (0.028217 * phi + 0.003917) * 320 / 273.15 + (-0.030669 * phi - 0.00391123);
    EXPECT_TRUE(near(o->lambda,
                     hc + 5e4 * 9.881 * std::pow(100 * phi, -0.9446) * phi * f.d * f.cp *
                              std::sqrt(1.381e-23 * 320 / (6310 * 3e-8)) * g,
                     1e-13));
    EXPECT_TRUE(capture.texts().empty());
}

// Without particles every method gives the base liquid's values.
TEST(Nanofluid, NoParticlesGiveTheBaseLiquid) {
    ModelPtr water = build("VEDUR.WATER");
    for (const char* methods :
         {",ETAMETHOD=EINSTEIN,LAMBDAMETHOD=LINEAR", ",ETAMETHOD=WANG,LAMBDAMETHOD=HAMILTON-CROSSER",
          ",ETAMETHOD=VAJJHA,LAMBDAMETHOD=KOO-KLEINSTREUER"}) {
        MessageCapture capture;
        // A concentration of 0 is a valid datum, unlike a missing one, which is held as -1 and
        // refused.
        ModelPtr model = build(alumina("0", methods));
        ASSERT_TRUE(model);
        ObjectPtr o = objectOf(model.get());
        // 230 and 580 lie outside the water range, so the extrapolated values have to agree as
        // well.
        for (double T : {230.0, 300.0, 420.0, 580.0}) {
            LiquidBase_setState_Txi(nullptr, o.get(), model.get(), T);
            const Base f = baseAt(water.get(), T);
            EXPECT_EQ(nano(o)->phi, 0);
            EXPECT_EQ(o->d, f.d);
            EXPECT_EQ(o->cp, f.cp);
            EXPECT_EQ(o->h, f.h);
            EXPECT_EQ(o->s, f.s);
            // Exact equality asks for more than the formulas give: at phi = 0 the Vajjha factor is
            // still 0.983, and the Koo-Kleinstreuer term multiplies an infinite power by 0, which
            // is NaN. A fluid without particles must therefore bypass them.
            EXPECT_EQ(o->eta, f.eta) << methods;
            EXPECT_EQ(o->lambda, f.lambda) << methods;
        }
    }
}

// A method without constants for the particle type is an option the medium
// cannot take: said once when the medium is built, the default method in its
// place (not a viscosity or conductivity of 0 with a message at every state).
TEST(Nanofluid, UnsupportedParticleTypes) {
    MessageCapture capture;
    ModelPtr vajjha = build("VEDUR.NANO(TYPE=ZNO,D=5600,CP=495,LAMBDA=29,C=2,ETAMETHOD=VAJJHA)|VEDUR.WATER");
    ModelPtr koo = build("VEDUR.NANO(D=5600,CP=495,LAMBDA=29,C=2,LAMBDAMETHOD=KOO-KLEINSTREUER)|VEDUR.WATER");
    // ZnO is refused for Vajjha but accepted here: each method has its own list of particle types.
    ModelPtr zinc = build("VEDUR.NANO(TYPE=ZNO,D=5600,CP=495,LAMBDA=29,C=2,LAMBDAMETHOD=KOO-KLEINSTREUER)|VEDUR.WATER");
    ModelPtr plain = build("VEDUR.NANO(TYPE=ZNO,D=5600,CP=495,LAMBDA=29,C=2)|VEDUR.WATER");
    ASSERT_TRUE(vajjha && koo && zinc && plain);
    EXPECT_EQ(capture.count("The option \"ETAMETHOD=VAJJHA\" of VEDUR.NANO takes EINSTEIN, WANG or VAJJHA, VAJJHA "
                            "for the particle types AL2O3 and CUO only (TYPE=ZNO); it is ignored and the default is "
                            "used.\n"),
              1);
    EXPECT_EQ(capture.count("The option \"LAMBDAMETHOD=KOO-KLEINSTREUER\" of VEDUR.NANO takes LINEAR, "
                            "HAMILTON-CROSSER or KOO-KLEINSTREUER, KOO-KLEINSTREUER for the particle types AL2O3, ZNO "
                            "and CUO only (TYPE=GENERIC); it is ignored and the default is used.\n"),
              1);
    // Four builds and two messages, so the builds of zinc and plain said nothing.
    EXPECT_EQ(capture.messages().size(), 2u);
    // Drops the messages of the builds, so that the check at the end sees only what the states
    // report.
    capture.clear();
    ObjectPtr a = objectOf(vajjha.get()), b = objectOf(koo.get()), z = objectOf(zinc.get()), p = objectOf(plain.get());
    for (double T : {300.0, 310.0}) {
        LiquidBase_setState_Txi(nullptr, a.get(), vajjha.get(), T);
        LiquidBase_setState_Txi(nullptr, b.get(), koo.get(), T);
        LiquidBase_setState_Txi(nullptr, z.get(), zinc.get(), T);
        LiquidBase_setState_Txi(nullptr, p.get(), plain.get(), T);
    }
    // The defaults (Einstein, linear) are the plain medium's.
    EXPECT_EQ(a->eta, p->eta);
    EXPECT_EQ(a->lambda, p->lambda);
    EXPECT_EQ(b->eta, p->eta);
    EXPECT_EQ(b->lambda, p->lambda);
    EXPECT_EQ(b->Pr, p->Pr);
    EXPECT_GT(z->lambda, 0);  // ZnO has Koo-Kleinstreuer constants: its own method
    EXPECT_NE(z->lambda, p->lambda);
    EXPECT_TRUE(capture.messages().empty());
}

// T from h and back, in range and in both extrapolated regions, on one
// object in shuffled order and on fresh objects.
TEST(Nanofluid, TemperatureFromEnthalpyRoundTrips) {
    MessageCapture capture;
    for (const char* c : {"1", "5"}) {
        ModelPtr model = build(alumina(c, ",LAMBDAMETHOD=HAMILTON-CROSSER"));
        ASSERT_TRUE(model);
        ObjectPtr forward = objectOf(model.get()), shared = objectOf(model.get());
        // Besides points far outside, the list has values on and close to each side of both
        // limits, where the inversion must pick the right region.
        std::vector<double> temperatures = {100,    200, 272.5, 273.16, 273.5, 280, 300,
                                            373.15, 450, 549.9, 550, 550.1, 600,    900};
        std::shuffle(temperatures.begin(), temperatures.end(), std::mt19937(7));
        for (double T : temperatures) {
            LiquidBase_setState_Txi(nullptr, forward.get(), model.get(), T);
            const double h = forward->h, d = forward->d;
            ObjectPtr fresh = objectOf(model.get());
            for (LiquidBasePropertyCache* o : {shared.get(), fresh.get()}) {
                LiquidBase_setState_hxi(nullptr, o, model.get(), h);
                EXPECT_NEAR(o->T, T, 1e-9 * T) << c << " " << T;
                // Exact, because the object has to keep the enthalpy it was given and not one
                // recomputed from the temperature found.
                EXPECT_EQ(o->h, h);
                EXPECT_NEAR(o->d, d, 1e-9 * d);
            }
        }
        // The enthalpies at the limits are those of the state there.
        LiquidBase_setState_Txi(nullptr, forward.get(), model.get(), 273.16);
        EXPECT_DOUBLE_EQ(forward->h_Tmin, forward->h);
        LiquidBase_setState_Txi(nullptr, forward.get(), model.get(), 550);
        EXPECT_DOUBLE_EQ(forward->h_Tmax, forward->h);
    }
}

// Range messages come from the state at T only, not from the points beside it.
TEST(Nanofluid, RangeMessagesOnlyForTheStateItself) {
    MessageCapture capture;
    ModelPtr model = build(alumina("5"));
    ObjectPtr o = objectOf(model.get());
    // Both limits belong to the range. Setting them in turn must stay silent even if a value is
    // also taken slightly beyond them.
    for (double T : {550.0, 273.16, 550.0, 273.16}) LiquidBase_setState_Txi(nullptr, o.get(), model.get(), T);
    EXPECT_TRUE(capture.texts().empty());
    LiquidBase_setState_Txi(nullptr, o.get(), model.get(), 560);
    // A second state above the range adds no message. Only the step out of the range and the step
    // back in are reported, so three states give two texts.
    LiquidBase_setState_Txi(nullptr, o.get(), model.get(), 561);
    LiquidBase_setState_Txi(nullptr, o.get(), model.get(), 500);
    const std::vector<std::string> texts = capture.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("T = 560 is above the range"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("T = 500 is within the range"), std::string::npos) << texts[1];
}

TEST(Nanofluid, DerivativesAreReported) {
    MessageCapture capture;
    ModelPtr model = build(alumina("5"));
    ObjectPtr o = objectOf(model.get());
    o->computeDerivatives = 1;
    LiquidBase_setState_Txi(nullptr, o.get(), model.get(), 300);
    // The state says nothing of them (the derivative functions do).
    EXPECT_TRUE(capture.texts().empty());
    // Even with the flag set, the state leaves these two fields at their unset mark instead of a
    // number that could be taken for a result.
    EXPECT_EQ(o->dcpdT, LIQUID_UNSET);
    EXPECT_EQ(o->d2rhodT2, LIQUID_UNSET);
    EXPECT_GT(o->d, 0);
}

// The exported functions on a nanofluid name and object.
TEST(Nanofluid, ExportedFunctions) {
    MessageCapture capture;
    const std::string name = alumina("5", ",LAMBDAMETHOD=HAMILTON-CROSSER");
    ModelPtr model = build(name);
    ObjectPtr reference = objectOf(model.get());
    LiquidBase_setState_Txi(nullptr, reference.get(), model.get(), 330);
    EXPECT_EQ(Vedur_LiquidFunctions_density_Txi(330, nullptr, name.c_str(), 1), reference->d);
    EXPECT_EQ(Vedur_LiquidFunctions_thermalConductivity_Txi(330, nullptr, name.c_str(), 1), reference->lambda);
    // The object made here belongs to the caller and is handed back by hand below, as it is not
    // held in an ObjectPtr.
    void* object = Vedur_Liquid_createExternalObject(name.c_str(), 1, nullptr, 1, "nano");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Vedur_LiquidObjectFunctions_dynamicViscosity_Txi(330, nullptr, object), reference->eta);
    EXPECT_NEAR(Vedur_LiquidObjectFunctions_temperature_hxi(reference->h, nullptr, object), 330, 1e-9);
    const double p = 2e5;
    // The reference state knows no pressure, so the expected entropy adds the change from the
    // reference pressure of 500000, by ds = -beta/d dp. At 200000 the difference is -300000, and a
    // positive beta raises the entropy: with beta = 5e-4 and d = 1000 by 0.15 J/(kg K).
    EXPECT_NEAR(Vedur_LiquidObjectFunctions_specificEntropy_pTxi(p, 330, nullptr, object),
                reference->s - reference->beta / reference->d * (p - 500000), 1e-9);
    Vedur_Liquid_destroyExternalObject(object);
    EXPECT_TRUE(capture.texts().empty());
}

// Random particle options and component lists: a model with finite states, or
// none; never a crash.
TEST(Nanofluid, NameFuzz) {
    MessageCapture capture;
    std::mt19937 rng(4141);
    // The numbers reach past what a double holds at the small end, where 1e-400 underflows to 0,
    // and "%s%n" would act as conversions if a name were ever used as a format string.
    const std::vector<std::string> pieces = {"TYPE=", "D=", "RHO=", "CP=", "LAMBDA=", "C=", "XI=", "ETAMETHOD=",
                                             "LAMBDAFCN=", "VAJJHA", "KOO-KLEINSTREUER", "HAMILTON-CROSSER",
                                             "AL2O3", "CUO", ",", "=", "-", "0", "1", "5", "100", "150", "3970",
                                             "1e308", "1e-400", "0.5", "%s%n", "NAN"};
    const std::vector<std::string> bases = {"|VEDUR.WATER", "|VEDUR.ADDINOLXW15", "|IIR_SWF.DOWTHERM_J",
                                            "|VEDUR.NANO", "|SIMPLEOIL", "", "|VDIWA.X"};
    int built = 0;
    for (int trial = 0; trial < 600; ++trial) {
        // Every trial starts from complete particle data, so that a good share of the names can be
        // built. The pieces are glued on after "C=5": a "0" makes it 50 %, two of them 500 %,
        // which is refused.
        std::string options = "D=3970,CP=765,LAMBDA=40,C=5";
        for (int n = static_cast<int>(rng() % 6); n > 0; --n) options += pieces[rng() % pieces.size()];
        std::string name = "VEDUR.NANO(" + options + ")";
        // Adds none, one or two further components, so names without a base liquid occur too.
        for (int n = static_cast<int>(rng() % 3); n > 0; --n) name += bases[rng() % bases.size()];
        const double xi[] = {0.1, 0.3, 0.6};
        capture.clear();
        ModelPtr model = build(name, rng() % 2 ? xi : nullptr, 1);
        if (!model) continue;  // the model table reports names no kind accepts
        ++built;
        ObjectPtr o = objectOf(model.get());
        LiquidBase_setState_Txi(nullptr, o.get(), model.get(), 300);
        EXPECT_TRUE(std::isfinite(o->d) && o->d > 0) << name;
        EXPECT_TRUE(std::isfinite(o->h) && std::isfinite(o->s) && std::isfinite(o->beta)) << name;
        const double h = o->h;
        ObjectPtr back = objectOf(model.get());
        LiquidBase_setState_hxi(nullptr, back.get(), model.get(), h);
        EXPECT_NEAR(back->T, 300, 1e-6) << name;
    }
    // Refused names are skipped above, so without this count the test would pass even if no model
    // were ever built.
    EXPECT_GT(built, 100);
}

}  // namespace test_nanofluid
