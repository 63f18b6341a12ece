// Cached states equal fresh ones: one object driven through every setter in a
// shuffled order (new and repeated inputs, null compositions between explicit
// ones, (p, d) with p, d or both changed) gives after every call the same
// state, to the last bit, as a new object given that call alone, and the same
// messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "GasTesting.h"
#include "gas/GasHumidity.h"
#include "gas/GasState.h"
#include "support/MessageCapture.h"
#include "zelmo/gas.h"

namespace test_gas_cache {

using namespace gas_test;
using zelmo_test::MessageCapture;

namespace {

uint64_t bits(double x) {
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// What a call leaves in the object, as bit patterns: a full state, the
// saturation stage's results, or only the value returned.
enum Scope { kState, kSaturationStage, kValue };

std::vector<uint64_t> snapshot(const GasCache* o, const GasModel* m, double returned, Scope scope) {
    std::vector<double> values = {returned};
    if (scope == kSaturationStage)
        values.insert(values.end(), {o->T, o->h, o->cp, o->cv, o->w, o->R, o->beta, o->humRatio_s, o->xi_s});
    if (scope == kState) {
        values.insert(values.end(), {o->T, o->d, o->h, o->s, o->p, o->cp, o->cv, o->w, o->R, o->beta, o->eta,
                                     o->lambda, o->phi, o->humRatio, o->humRatio_s, o->xi_s, o->fractionSolid,
                                     o->xi_vapour, o->drhodh_pxi, o->drhodp_hxi, o->dTdh_pxi, o->M});
        if (m->condensingIndex >= 0) values.push_back(o->Y);
        for (int i = 0; i < m->nc; ++i)
            values.insert(values.end(), {o->xi[i], o->p_i[i], o->h_i[i], o->drhodxi_phxi[i]});
    }
    std::vector<uint64_t> out;
    for (double v : values) out.push_back(bits(v));
    return out;
}

// Messages without the object's identifier, and without the range warnings,
// which an object gives once per end of the range (a fresh object gives it
// where the shared one already has).
std::vector<std::string> messagesOf(const MessageCapture& capture) {
    std::vector<std::string> out;
    for (const std::string& text : capture.texts())
        if (text.find("No further warning for this end of the range") == std::string::npos)
            out.push_back(std::regex_replace(text, std::regex("mediumPointerID=-?[0-9]+"), ""));
    return out;
}

// One call: a name, what it leaves to compare and the call (returning a
// value, 0 for setters).
struct Call {
    std::string what;
    Scope scope;
    std::function<double(GasCache*)> run;
};
// Calls that follow each other: a state and calls given its own numbers, so
// that a setter meets a state of equal inputs made by another setter.
using Group = std::vector<Call>;

struct Subject {
    const char* name;
    int condensingIndex;
    std::vector<double> xi;       // the model's default
    std::vector<double> otherXi;  // a second explicit composition
    std::vector<double> dryXi;    // an explicit dry-gas vector (nc > 2)
};

std::string text(const char* what, double p, double a) {
    return std::string(what) + " p=" + std::to_string(p) + " " + std::to_string(a);
}

std::vector<Group> groupsOf(GasModel* m, const Subject& subject, bool variable) {
    const bool humid = m->condensingIndex >= 0;
    std::vector<const double*> compositions = {nullptr, subject.xi.empty() ? nullptr : subject.xi.data()};
    if (!subject.otherXi.empty()) compositions.push_back(subject.otherXi.data());
    std::vector<const double*> dry = {nullptr};
    if (!subject.dryXi.empty()) dry.push_back(subject.dryXi.data());
    std::vector<Group> groups;
    for (double p : {0.8e5, 1e5, 1.5e5}) {
        for (const double* given : compositions) {
            const double* xi = variable ? given : nullptr;
            for (double T : {250.0, 273.15, 300.0, 330.0, m->T_max + 40, m->T_min + 1}) {
                ObjectPtr r = object(m);
                m->setState_pTxi(xi, r.get(), m, p, T);
                const double h = r->h, s = r->s, d = r->d;
                Group g = {
                    {text("pT", p, T), kState, [=](GasCache* o) { return m->setState_pTxi(xi, o, m, p, T), 0.0; }},
                    {text("ph", p, h), kState, [=](GasCache* o) { return m->setState_phxi(xi, o, m, p, h), 0.0; }},
                    {text("pT", p, T), kState, [=](GasCache* o) { return m->setState_pTxi(xi, o, m, p, T), 0.0; }},
                    {text("ps", p, s), kState, [=](GasCache* o) { return m->setState_psxi(xi, o, m, p, s), 0.0; }},
                    {text("SC_ph", p, h), kSaturationStage,
                     [=](GasCache* o) { return m->setSimpleCondensingProperties_phxi(xi, o, m, p, h), 0.0; }},
                    {text("SC_pT", p, T), kSaturationStage,
                     [=](GasCache* o) { return m->setSimpleCondensingProperties_pTxi(xi, o, m, p, T), 0.0; }},
                    {text("pd", p, d), kState, [=](GasCache* o) { return m->setState_pdxi(xi, o, m, p, d), 0.0; }},
                    {text("pd", 1.2 * p, d), kState,
                     [=](GasCache* o) { return m->setState_pdxi(xi, o, m, 1.2 * p, d), 0.0; }},
                    {text("pd", p, 0.9 * d), kState,
                     [=](GasCache* o) { return m->setState_pdxi(xi, o, m, p, 0.9 * d), 0.0; }},
                };
                if (humid)
                    g.push_back({text("wetBulb", p, T), kValue,
                                 [=](GasCache* o) { return m->wetBulbTemperatureSolid_pTxi(xi, o, m, p, T); }});
                groups.push_back(g);
            }
        }
        if (!humid) continue;
        for (const double* given : dry) {
            const double* xi_dg = variable ? given : nullptr;
            for (double T : {260.0, 273.15, 300.0}) {
                for (double phi : {30.0, 100.0}) {
                    ObjectPtr r = object(m);
                    m->setState_pTphixidg(xi_dg, r.get(), m, p, T, phi);
                    const std::vector<double> xi(r->xi, r->xi + m->nc);
                    const double x = r->humRatio, Y = r->Y, h = r->h, xi_v = r->xi[m->condensingIndex];
                    groups.push_back({
                        {text("pTphi", p, phi), kState,
                         [=](GasCache* o) { return m->setState_pTphixidg(xi_dg, o, m, p, T, phi), 0.0; }},
                        {text("pT of it", p, T), kState,
                         [=](GasCache* o) { return m->setState_pTxi(variable ? xi.data() : nullptr, o, m, p, T), 0.0; }},
                        {text("pTx", p, x), kState,
                         [=](GasCache* o) { return m->setState_pThumRatioxidg(xi_dg, o, m, p, T, x), 0.0; }},
                        {text("pTxiv", p, xi_v), kState,
                         [=](GasCache* o) { return m->setState_pTxiVaporxidg(xi_dg, o, m, p, T, xi_v), 0.0; }},
                        {text("phxiv", p, h), kState,
                         [=](GasCache* o) { return m->setState_phxiVaporxidg(xi_dg, o, m, p, h, xi_v), 0.0; }},
                        {text("ph of it", p, h), kState,
                         [=](GasCache* o) { return m->setState_phxi(variable ? xi.data() : nullptr, o, m, p, h), 0.0; }},
                        {text("pYx", p, Y), kState,
                         [=](GasCache* o) { return m->setState_pYhumRatioxidg(xi_dg, o, m, p, Y, x), 0.0; }},
                        {text("pYphi", p, Y), kState,
                         [=](GasCache* o) { return m->setState_pYphixidg(xi_dg, o, m, p, Y, phi), 0.0; }},
                        {text("pxphi", p, x), kState,
                         [=](GasCache* o) { return m->setState_phumRatiophixidg(xi_dg, o, m, p, x, 100), 0.0; }},
                        {text("satX", p, T), kValue,
                         [=](GasCache* o) { return m->computeSaturationHumRatio_pTxidg(xi_dg, o, m, p, T); }},
                        {text("setSatXi", p, T), kValue,
                         [=](GasCache* o) { return m->setSaturationWaterMassFraction_pTxidg(xi_dg, o, m, p, T), o->xi_s; }},
                        {text("pTphi", p, phi), kState,
                         [=](GasCache* o) { return m->setState_pTphixidg(xi_dg, o, m, p, T, phi), 0.0; }},
                    });
                }
            }
        }
    }
    return groups;
}

}  // namespace

TEST(GasCache, EveryCallOnOneObjectEqualsAFreshObject) {
    const Subject subjects[] = {
        {"DRYAIR", 0, {}, {}, {}},
        {"MOISTAIR", 1, {0.005}, {0.03}, {}},
        {"VOVODEZO.MOISTAIR", 1, {0.005}, {0.02}, {}},
        {"NASA.N2|NASA.H2O|NASA.O2", 2, {0.7, 0.01}, {0.6, 0.03}, {0.8}},
    };
    for (const Subject& subject : subjects) {
        SCOPED_TRACE(subject.name);
        ModelPtr m = model(subject.name, subject.condensingIndex, subject.xi, 1);
        ASSERT_TRUE(m);
        // A variable-composition object, and for mixtures one of a fixed
        // composition (its own, not the model's default).
        for (bool variable : {true, false}) {
            if (!variable && m->nc < 2) continue;
            SCOPED_TRACE(variable ? "variable composition" : "fixed composition");
            auto make = [&] {
                return ObjectPtr(variable ? GasCache_Constructor(m->nc, m.get(), nullptr)
                                          : GasCache_Constructor(1, m.get(), nullptr, subject.otherXi.data()));
            };
            // Every group twice (the second often meets the first's states),
            // in a shuffled order.
            std::vector<Group> groups = groupsOf(m.get(), subject, variable);
            const size_t n = groups.size();
            for (size_t k = 0; k < n; ++k) groups.push_back(groups[k]);
            std::shuffle(groups.begin(), groups.end(), std::mt19937(87));
            std::vector<Call> calls;
            for (const Group& g : groups) calls.insert(calls.end(), g.begin(), g.end());
            ObjectPtr shared = make();
            int compared = 0;
            for (const Call& call : calls) {
                SCOPED_TRACE(call.what);
                std::vector<std::string> sharedMessages, freshMessages;
                double sharedValue, freshValue;
                ObjectPtr fresh = make();
                {
                    MessageCapture capture;
                    // (A call starts with no refused state, as the exported
                    // functions start it.)
                    shared->stateRefused = false;
                    sharedValue = call.run(shared.get());
                    sharedMessages = messagesOf(capture);
                }
                {
                    MessageCapture capture;
                    fresh->stateRefused = false;
                    freshValue = call.run(fresh.get());
                    freshMessages = messagesOf(capture);
                }
                ASSERT_EQ(snapshot(shared.get(), m.get(), sharedValue, call.scope),
                          snapshot(fresh.get(), m.get(), freshValue, call.scope));
                ASSERT_EQ(sharedMessages, freshMessages);
                ++compared;
            }
            EXPECT_GT(compared, 100);
        }
    }
}

// The two cases of a new user: (p, d) at an unchanged d and a new p on dry
// air, and a null composition after an explicit one on moist air.
TEST(GasCache, PressureAtUnchangedDensityAndNullCompositionThroughTheExports) {
    MessageCapture capture;
    void* air = Vedur_Gas_createExternalObject("VEDUR.DRYAIR", 0, nullptr, 1, 0, "cache");
    ASSERT_NE(air, nullptr);
    const double M = static_cast<GasCache*>(air)->M;
    EXPECT_NEAR(Vedur_GasMixture_temperature_pdxi(1e5, 1.0, nullptr, air), 1e5 * M / 8.314472, 1e-9);
    // 522.5 K lies above the range: the state keeps its temperature (with the
    // component data of the range end), as a fresh object's.
    EXPECT_NEAR(Vedur_GasMixture_temperature_pdxi(1.5e5, 1.0, nullptr, air), 1.5e5 * M / 8.314472, 1e-9);
    const double h = static_cast<GasCache*>(air)->h;
    void* fresh = Vedur_Gas_createExternalObject("VEDUR.DRYAIR", 0, nullptr, 1, 0, "cache");
    EXPECT_NEAR(Vedur_GasMixture_temperature_pdxi(1.5e5, 1.0, nullptr, fresh), 1.5e5 * M / 8.314472, 1e-9);
    EXPECT_EQ(static_cast<GasCache*>(fresh)->h, h);
    Vedur_Gas_destroyExternalObject(fresh);
    Vedur_Gas_destroyExternalObject(air);

    const double given[] = {0.005}, other[] = {0.5};
    void* moist = Vedur_Gas_createExternalObject("VEDUR.MOISTAIR", 0, given, 2, 1, "cache");
    ASSERT_NE(moist, nullptr);
    const double* xi_default = static_cast<GasCache*>(moist)->model->xi_default;
    const double fresh_default = [&] {
        void* o = Vedur_Gas_createExternalObject("VEDUR.MOISTAIR", 0, given, 2, 1, "cache");
        const double d = Vedur_GasObjectFunctions_density_pTxi(1e5, 300, xi_default, o);
        Vedur_Gas_destroyExternalObject(o);
        return d;
    }();
    EXPECT_EQ(Vedur_GasObjectFunctions_density_pTxi(1e5, 300, nullptr, moist), fresh_default);
    const double d_other = Vedur_GasObjectFunctions_density_pTxi(1e5, 300, other, moist);
    EXPECT_NE(d_other, fresh_default);
    EXPECT_EQ(Vedur_GasObjectFunctions_density_pTxi(1e5, 300, nullptr, moist), fresh_default);
    Vedur_Gas_destroyExternalObject(moist);
}

}  // namespace test_gas_cache
