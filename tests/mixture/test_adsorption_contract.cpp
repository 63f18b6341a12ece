// Water on sorbents under the answer contract of every VLE function: a value,
// a value with one warning, or -1 in every output with one error that says
// why; the same bits on a fresh object, after earlier calls and by name.
// One row per fault the catalogue sweep found in this family, each with the
// sound answer or message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/RefrigerantProperties.h"
#include "framework/SolverMap.h"
#include "mixture/AdsorptionModel.h"
#include "mixture/SorbentData.h"
#include "support/Contract.h"
#include "support/MessageCapture.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace test_adsorption_contract {

using namespace Vedur;
using zelmo_test::Answer;
using zelmo_test::MessageCapture;

namespace {

const char* const kMedium = "VEDUR.WATER|VEDUR.ZEOLITH13XRASTOK";
constexpr int kSorbent = 13;

// Specific gas constant of water 8.314472/0.018015268 J/(kg K).
constexpr double kRw = 461.5236365065454;

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// What one call returned and said.
struct Outcome {
    std::vector<double> outputs;
    zelmo_test::Verdict verdict;
    std::string text() const {
        std::string t = zelmo_test::answerName(verdict.answer) + " {";
        for (size_t i = 0; i < outputs.size(); ++i) t += (i ? ", " : "") + std::to_string(outputs[i]);
        return t + "} " + verdict.messages;
    }
    bool sameAs(const Outcome& o) const {
        if (outputs.size() != o.outputs.size()) return false;
        for (size_t i = 0; i < outputs.size(); ++i)
            if (!sameBits(outputs[i], o.outputs[i])) return false;
        return true;
    }
};

// A call of one exported function on an object: its outputs in order.
using Call = std::function<std::vector<double>(void* object, const double* xi)>;

class SorbentContract : public ::testing::Test {
protected:
    SorbentContract() {
        const double x[1] = {xi[0]};
        used = create(x);
        AdsorptionModel* m = dynamic_cast<AdsorptionModel*>(static_cast<RefrigerantProperties*>(used)->solver());
        model = m;
        // An equilibrium of the object's loading, inside the model's range.
        T = 370;
        p = m ? m->p_Txi(T, xi[0], nullptr) : -1;
    }
    ~SorbentContract() override {
        for (void* o : objects_) Vedur_VLEFluid_destroyExternalObject(o);
        freeSolverMap();
    }
    void* create(const double* x, int flags = 7) {
        void* o = Vedur_VLEFluid_createExternalObject(kMedium, flags, x, 2, "sorbent contract");
        if (o) objects_.push_back(o);
        return o;
    }
    // The call on a fresh object, with its verdict.
    Outcome fresh(const std::string& name, const Call& call, const double* x = nullptr) {
        return on(create(x ? x : xi), name, call, x);
    }
    Outcome on(void* object, const std::string& name, const Call& call, const double* x = nullptr) {
        capture.clear();
        Outcome o;
        o.outputs = call(object, x ? x : xi);
        o.verdict = zelmo_test::classifyBlock(o.outputs, capture.messages(), zelmo_test::rulesFor(name));
        return o;
    }
    // A refusal: -1 (or a rate's 1e300) in every output and one error
    // holding the words given.
    void expectRefusal(const Outcome& o, const std::string& name, const char* words) {
        EXPECT_EQ(o.verdict.answer, Answer::Refusal) << name << ": " << o.text();
        EXPECT_NE(o.verdict.messages.find(words), std::string::npos) << name << ": " << o.text();
        EXPECT_EQ(o.verdict.messages.find("computeVLEProperties"), std::string::npos) << o.text();
    }

    double xi[1] = {0.1};
    void* used = nullptr;
    AdsorptionModel* model = nullptr;
    double T = 0, p = 0;
    MessageCapture capture;

private:
    std::vector<void*> objects_;
};

std::vector<double> block3(void (*f)(double, double, const double*, void*, double*, double*, double*), double a,
                           double b, void* o, const double* xi) {
    double v[3] = {7, 7, 7};
    f(a, b, xi, o, v, v + 1, v + 2);
    return {v[0], v[1], v[2]};
}

}  // namespace

// Blocks of a state of any input pair gave -1 in every output and said
// nothing; the model has no such states: one error naming what it gives.
TEST_F(SorbentContract, StateBlocksAreRefusedWithTheReason) {
    ASSERT_GT(p, 0);
    const double h = 4e5;
    struct Row {
        const char* name;
        Call call;
    };
    const Row rows[] = {
        {"properties_phxi",
         [&](void* o, const double* x) { return block3(Vedur_VLEFluid_properties_phxi, p, h, o, x); }},
        {"properties_pTxi",
         [&](void* o, const double* x) { return block3(Vedur_VLEFluid_properties_pTxi, p, T, o, x); }},
        {"additionalProperties_phxi",
         [&](void* o, const double* x) {
             std::vector<double> v(10, 7);
             Vedur_VLEFluid_additionalProperties_phxi(p, h, x, o, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                                                      &v[7], &v[8], &v[9]);
             return v;
         }},
        {"transportProperties_phxi",
         [&](void* o, const double* x) {
             std::vector<double> v(4, 7);
             Vedur_VLEFluid_transportProperties_phxi(p, h, x, o, &v[0], &v[1], &v[2], &v[3]);
             return v;
         }},
        {"VLEAdditionalProperties_pTxi",
         [&](void* o, const double* x) {
             std::vector<double> v(6, 7);
             Vedur_VLEFluid_VLEAdditionalProperties_pTxi(p, T, x, o, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
             return v;
         }},
        {"VLETransportProperties_phxi",
         [&](void* o, const double* x) {
             std::vector<double> v(6, 7);
             Vedur_VLEFluid_VLETransportProperties_phxi(p, h, x, o, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
             return v;
         }},
        // (The conductivities of (d, T) were the Prandtl clamp's 1e20.)
        {"VLETransportProperties_dTxi",
         [&](void* o, const double* x) {
             std::vector<double> v(6, 7);
             Vedur_VLEFluid_VLETransportProperties_dTxi(1e-300, 1e-300, x, o, &v[0], &v[1], &v[2], &v[3], &v[4],
                                                        &v[5]);
             return v;
         }},
        {"VLEProperties_phxi",
         [&](void* o, const double* x) {
             std::vector<double> v(12, 7);
             Vedur_VLEFluid_VLEProperties_phxi(p, h, x, o, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                                               &v[8], &v[9], &v[10], &v[11]);
             return v;
         }},
        {"density_phxi",
         [&](void* o, const double* x) {
             return std::vector<double>{Vedur_VLEFluidObjectFunctions_density_phxi(p, h, x, o)};
         }},
    };
    for (const Row& r : rows) {
        const Outcome first = fresh(r.name, r.call);
        expectRefusal(first, r.name, "has no states of given");
        // Again on the same object (its record holds the refused state):
        // the same refusal, said again.
        void* o = create(xi);
        on(o, r.name, r.call);
        const Outcome again = on(o, r.name, r.call);
        expectRefusal(again, r.name, "has no states of given");
    }
}

// Time derivatives and phase codes of a refused state were computed from
// the -1 it left (0, 1, 2 under the error); a mean density likewise.
TEST_F(SorbentContract, RatesPhaseCodesAndMeanDensitiesOfRefusedStatesAreRefused) {
    ASSERT_GT(p, 0);
    struct Row {
        const char* name;
        Call call;
    };
    const Row rows[] = {
        {"Vedur_VLEFluid_Cached_der_density_pTxi",
         [&](void* o, const double* x) {
             return std::vector<double>{Vedur_VLEFluid_Cached_der_density_pTxi(p, T, 1, 1, x, x, o)};
         }},
        {"Vedur_VLEFluid_Cached_der_specificEntropy_pTxi",
         [&](void* o, const double* x) {
             return std::vector<double>{Vedur_VLEFluid_Cached_der_specificEntropy_pTxi(p, T, 1, 1, x, x, o)};
         }},
        {"Vedur_VLEFluid_Cached_der_pressure_dTxi",
         [&](void* o, const double* x) {
             return std::vector<double>{Vedur_VLEFluid_Cached_der_pressure_dTxi(1e-300, 1e-300, 1, 1, x, x, o)};
         }},
        {"Vedur_VLEFluid_Cached_der_temperature_phxi",
         [&](void* o, const double* x) {
             return std::vector<double>{Vedur_VLEFluid_Cached_der_temperature_phxi(p, 4e5, 1, 1, x, x, o)};
         }},
        {"Vedur_VLEFluid_Cached_phase_dTxi",
         [&](void* o, const double* x) {
             int phase = 7;
             Vedur_VLEFluid_Cached_phase_dTxi(1e-300, 1e-300, x, o, &phase);
             return std::vector<double>{static_cast<double>(phase)};
         }},
        {"Vedur_VLEFluid_der_VLEAdditionalProperties_phxi",
         [&](void* o, const double* x) {
             std::vector<double> v(6, 7);
             Vedur_VLEFluid_der_VLEAdditionalProperties_phxi(p, 4e5, x, o, 1, 1, x, &v[0], &v[1], &v[2], &v[3],
                                                             &v[4], &v[5]);
             return v;
         }},
        {"Vedur_VLEFluid_meanDensity_phAhB",
         [&](void* o, const double* x) {
             std::vector<double> v(5, 7);
             Vedur_VLEFluid_meanDensity_phAhB(p, 3e5, 5e5, x, o, o, &v[0], &v[1], &v[2], &v[3], &v[4]);
             return v;
         }},
    };
    for (const Row& r : rows) expectRefusal(fresh(r.name, r.call), r.name, "has no states of given");
}

// A state of given quality answered "computeVLEProperties_pqxi not
// implemented" on a fresh object and the enthalpy of an earlier state under
// it after other calls.
TEST_F(SorbentContract, StatesOfAQualityAreRefusedAlikeWhateverCameBefore) {
    ASSERT_GT(p, 0);
    const Call pq = [&](void* o, const double* x) {
        double h = 7;
        Vedur_VLEFluid_Cached_specificEnthalpy_pqxi(p, 0.37, x, o, &h);
        return std::vector<double>{h};
    };
    const Call Tq = [&](void* o, const double* x) {
        double h = 7;
        Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi(T, 0.37, x, o, &h);
        return std::vector<double>{h};
    };
    expectRefusal(fresh("pqxi", pq), "pqxi", "has no states of given p and q");
    expectRefusal(fresh("Tqxi", Tq), "Tqxi", "has no states of given T and q");
    Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, xi, used);
    expectRefusal(on(used, "pqxi", pq), "pqxi after a saturation state", "has no states of given p and q");
    Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_Txi(T, xi, used);
    expectRefusal(on(used, "Tqxi after a saturation state", Tq), "Tqxi", "has no states of given T and q");
}

// Saturation at a density echoed its input beside a root search's error;
// (p, T) at 1e-300 K gave NaN from the water table with p and T echoed.
TEST_F(SorbentContract, SaturationWithoutAnEquilibriumIsRefusedInEveryOutput) {
    const Call dxi = [&](void* o, const double* x) {
        std::vector<double> v(10, 7);
        Vedur_VLEFluid_saturationProperties_dxi(1e-300, x, o, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                                                &v[7], &v[8], &v[9]);
        return v;
    };
    expectRefusal(fresh("saturationProperties_dxi", dxi), "saturationProperties_dxi", "gives no densities");
    // The bubble line has no entropies to search.
    const Call sp = [&](void* o, const double* x) {
        std::vector<double> v(12, 7);
        Vedur_VLEFluid_saturationProperties_spxi(1000, 100, 1e5, x, o, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                                                 &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]);
        return v;
    };
    expectRefusal(fresh("saturationProperties_spxi", sp), "saturationProperties_spxi", "No bubble point with s=");
    struct Case {
        double p, T;
        const char* words;
    };
    for (const Case& c : {Case{1268436.8, 1e-300, "the model holds from 263.16 to 647.3 K"},
                          Case{2e5, 700, "the model holds from 263.16 to 647.3 K"},
                          Case{3e5, 370, "where water condenses"}}) {
        const Call pT = [&](void* o, const double*) {
            std::vector<double> v(12, 7);
            Vedur_VLEFluid_saturationProperties_pT(c.p, c.T, o, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                                                   &v[7], &v[8], &v[9], &v[10], &v[11]);
            return v;
        };
        expectRefusal(fresh("saturationProperties_pT", pT), "saturationProperties_pT at " + std::to_string(c.T),
                      c.words);
    }
}

// The loading at (p, T) within the curve's range, and beyond it where the
// curve stays positive and falls with the potential (one warning per object
// and end); where the extrapolated curve gives no physical loading, refused.
TEST_F(SorbentContract, LoadingAtPressureAndTemperatureExtrapolatesOnlyWhilePhysical) {
    const double Tq = 330;
    double ps = 0;
    model->state(Tq, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &ps, nullptr);
    auto pOf = [&](double A) { return ps / std::exp(A / (kRw * Tq)); };
    auto loadingAt = [&](void* o, double pp, double& loading) {
        double v[12];
        capture.clear();
        Vedur_VLEFluid_saturationProperties_pT(pp, Tq, o, v, v + 1, v + 2, v + 3, v + 4, &loading, v + 5, v + 6,
                                               v + 7, v + 8, v + 9, v + 10);
        return capture.texts();
    };
    void* o = create(xi);
    const double Amin = sorbent_Amin[kSorbent], Amax = sorbent_Amax[kSorbent];
    // Within the range: the curve's loading, no message.
    double loading = 0;
    EXPECT_TRUE(loadingAt(o, pOf(0.5 * (Amin + Amax)), loading).empty());
    double W;
    sorbentCharacteristicCurve(kSorbent, 0.5 * (Amin + Amax), &W, nullptr);
    double rho;
    model->rho_liq(Tq, &rho, nullptr);
    EXPECT_NEAR(loading, W * rho / (1 + W * rho), 1e-6 * loading);
    // Below the range (next to the vapour pressure): the square-root
    // rational curve rises to its value at A = 0; one warning, then none.
    double previous = loading;
    int warnings = 0;
    for (double A : {0.9 * Amin, 0.5 * Amin, 0.0}) {
        const std::vector<std::string> texts = loadingAt(o, pOf(A), loading);
        for (const std::string& t : texts) {
            EXPECT_EQ(t.rfind("Vedur-Warning", 0), 0u) << t;
            ++warnings;
        }
        EXPECT_GT(loading, previous) << A;
        previous = loading;
    }
    EXPECT_EQ(warnings, 1);
    // Above the vapour pressure of water: no adsorption equilibrium.
    EXPECT_EQ(loadingAt(o, 1.01 * ps, loading).size(), 1u);
    EXPECT_EQ(loading, -1);
    // Far above the range the curve turns negative: refused, not a loading
    // below 0 (or a clamp).
    const double far = 50 * Amax;
    double Wfar;
    sorbentCharacteristicCurve(kSorbent, far, &Wfar, nullptr);
    const std::vector<std::string> texts = loadingAt(o, pOf(far), loading);
    // (Whether the curve stays positive and falling up to there, on a fine
    // grid of the test's own.)
    bool physical = true;
    double last;
    sorbentCharacteristicCurve(kSorbent, Amax, &last, nullptr);
    for (int k = 1; k <= 4000 && physical; ++k) {
        double w;
        sorbentCharacteristicCurve(kSorbent, Amax + (far - Amax) * k / 4000.0, &w, nullptr);
        physical = w > 0 && w <= last;
        last = w;
    }
    if (!physical) {
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find("gives no physical loading there"), std::string::npos) << texts[0];
        EXPECT_EQ(loading, -1);
    } else {
        EXPECT_GT(loading, 0);
        EXPECT_GT(Wfar, 0);
    }
}

// The bounds at a pressure gave one end -1 and the other a number under a
// root search's error above the Amax line's pressure at T_high; a loading
// never reached gave -1 in all four bounds without a message.
TEST_F(SorbentContract, BoundsAreARangeOrARefusal) {
    const Call atPressure = [&](void* o, const double*) {
        std::vector<double> v(2, 7);
        Vedur_VLEFluid_saturationPropertyBounds_p(784935.5, o, &v[0], &v[1]);
        return v;
    };
    const Outcome range = fresh("saturationPropertyBounds_p", atPressure);
    EXPECT_EQ(range.verdict.answer, Answer::Value) << range.text();
    EXPECT_EQ(range.outputs[1], 647.3);
    EXPECT_GT(range.outputs[0], 263.16);
    EXPECT_LT(range.outputs[0], range.outputs[1]);
    const Call beyond = [&](void* o, const double*) {
        std::vector<double> v(2, 7);
        Vedur_VLEFluid_saturationPropertyBounds_p(2.5e7, o, &v[0], &v[1]);
        return v;
    };
    expectRefusal(fresh("saturationPropertyBounds_p", beyond), "bounds beyond the pressures",
                  "has no equilibrium at p");
    const Call loading = [&](void* o, const double* x) {
        std::vector<double> v(4, 7);
        Vedur_VLEFluid_saturationPropertyBounds_xi(x, o, &v[0], &v[1], &v[2], &v[3]);
        return v;
    };
    const double never[1] = {0.27066108031202718};
    expectRefusal(fresh("saturationPropertyBounds_xi", loading, never), "bounds of a loading never reached",
                  "is in equilibrium nowhere within its range");
}

// The loading at (p, T) after an equilibrium step at the same p and T gave
// the step's loading (another last bit) and the step's enthalpies, a fresh
// object none; a search of the bubble enthalpy started from the last one's
// result. Each answer now equals a fresh object's, to the last bit.
TEST_F(SorbentContract, SaturationAnswersDoNotDependOnEarlierCalls) {
    ASSERT_GT(p, 0);
    const double Teq = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, xi, used);
    ASSERT_GT(Teq, 0);
    const Call pT = [&](void* o, const double*) {
        std::vector<double> v(12, 7);
        Vedur_VLEFluid_saturationProperties_pT(p, Teq, o, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                                               &v[8], &v[9], &v[10], &v[11]);
        return v;
    };
    double hBubble = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, xi, used);
    const Call hp = [&](void* o, const double* x) {
        std::vector<double> v(12, 7);
        Vedur_VLEFluid_saturationProperties_hpxi(hBubble, 0.5 * p, 2 * p, x, o, &v[0], &v[1], &v[2], &v[3], &v[4],
                                                 &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]);
        return v;
    };
    const Outcome pTFresh = fresh("saturationProperties_pT", pT);
    const Outcome hpFresh = fresh("saturationProperties_hpxi", hp);
    EXPECT_EQ(pTFresh.verdict.answer, Answer::Value) << pTFresh.text();
    EXPECT_EQ(hpFresh.verdict.answer, Answer::Value) << hpFresh.text();
    // The search found the pressure whose adsorbed water has that enthalpy.
    EXPECT_NEAR(hpFresh.outputs[2], p, 1e-9 * p);
    EXPECT_NEAR(hpFresh.outputs[1], hBubble, 1e-9 * std::fabs(hBubble));
    // Earlier calls on one object: an equilibrium at p, a search from
    // another pressure, states refused.
    double v[12];
    Vedur_VLEFluid_saturationProperties_hpxi(hBubble - 2e4, 0.1 * p, 10 * p, xi, used, v, v + 1, v + 2, v + 3,
                                             v + 4, v + 5, v + 6, v + 7, v + 8, v + 9, v + 10, v + 11);
    Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, xi, used);
    const Outcome pTAfter = on(used, "saturationProperties_pT", pT);
    Vedur_VLEFluid_saturationProperties_hpxi(hBubble + 2e4, 0.1 * p, 10 * p, xi, used, v, v + 1, v + 2, v + 3,
                                             v + 4, v + 5, v + 6, v + 7, v + 8, v + 9, v + 10, v + 11);
    Vedur_VLEFluidObjectFunctions_density_phxi(p, 4e5, xi, used);
    const Outcome hpAfter = on(used, "saturationProperties_hpxi", hp);
    EXPECT_TRUE(pTAfter.sameAs(pTFresh)) << pTFresh.text() << " / " << pTAfter.text();
    EXPECT_TRUE(hpAfter.sameAs(hpFresh)) << hpFresh.text() << " / " << hpAfter.text();
    // By name: the same bits.
    std::vector<double> n(12, 7);
    Vedur_VLEFluid_saturationProperties_pT(p, Teq, used, n.data(), &n[1], &n[2], &n[3], &n[4], &n[5], &n[6], &n[7],
                                           &n[8], &n[9], &n[10], &n[11]);
    const double byName = Vedur_VLEFluidFunctions_bubbleSpecificEnthalpy_pxi(p, xi, kMedium, 2);
    EXPECT_TRUE(sameBits(byName, hBubble)) << byName << " " << hBubble;
}

// A search of a bubble enthalpy whose interval reaches pressures where the
// loading has no equilibrium converged on the pressure where the
// equilibrium ends, with another enthalpy; such an interval is refused.
TEST_F(SorbentContract, SearchesDoNotTakeTheEndOfTheEquilibriumForARoot) {
    ASSERT_GT(p, 0);
    double pLo, pHi, TLo, THi;
    ASSERT_EQ(model->pT_minmax_xi(xi[0], &pLo, &pHi, &TLo, &THi, nullptr), 1);
    // The bubble enthalpy rises with pressure: none between pA and the end
    // of the equilibrium is below its value at pA.
    const double pA = 0.3 * pHi;
    const double hA = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(pA, xi, used);
    ASSERT_GT(hA, 2e4);
    const Call hp = [&](void* o, const double* x) {
        std::vector<double> v(12, 7);
        Vedur_VLEFluid_saturationProperties_hpxi(hA - 1e4, pA, 3 * pHi, x, o, &v[0], &v[1], &v[2], &v[3], &v[4],
                                                 &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]);
        return v;
    };
    const Outcome o = fresh("saturationProperties_hpxi", hp);
    EXPECT_EQ(o.verdict.answer, Answer::Refusal) << o.text();
}

// An object made with the flag that switches a two-phase region off: the
// equilibrium is all a sorbent gives, and it still gives it.
TEST_F(SorbentContract, TheTwoPhaseSwitchLeavesTheEquilibrium) {
    ASSERT_GT(p, 0);
    void* off = create(xi, 15);
    const Call bubble = [&](void* o, const double* x) {
        return std::vector<double>{Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, x, o),
                                   Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(T, x, o)};
    };
    const Outcome withOff = on(off, "bubbleTemperature_pxi", bubble);
    const Outcome plain = fresh("bubbleTemperature_pxi", bubble);
    EXPECT_EQ(withOff.verdict.answer, Answer::Value) << withOff.text();
    EXPECT_TRUE(withOff.sameAs(plain)) << withOff.text() << " / " << plain.text();
    EXPECT_NEAR(plain.outputs[0], T, 1e-6);
}

}  // namespace test_adsorption_contract
