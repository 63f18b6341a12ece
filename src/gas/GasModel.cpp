#include "gas/GasModel.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "base/InputCheck.h"
#include "framework/MediumServices.h"
#include "framework/OptionParser.h"
#include "framework/StringUtils.h"
#include "gas/ExhaustGas.h"
#include "gas/GasHumidity.h"
#include "gas/GasState.h"
#include "gas/GasTransport.h"

namespace {

constexpr const char* kEvaluate = "evaluateGasMixtureName";
constexpr const char* kConstructor = "GasModel_Constructor";

// One component after the expansion of composite names.
struct Component {
    std::string library, medium;
    std::string options;
    bool hasOptions;
};

// Components of a composite name, or an empty list with the error text.
struct Expansion {
    std::vector<Component> components;
    const char* error = nullptr;
    bool exhaustGas = false;
};

Expansion expandMoistAir(const std::string& library) {
    Expansion e;
    if (library == "VOVODEZO")
        e.components = {{"VOVODEZO", "WATER", "IAPWSHYLANDWEXLER,REFERENCESTATE=2", true},
                        {"VOVODEZO", "DRYAIR", "REFERENCESTATE=5", true}};
    else if (library == "VDI4670")
        e.components = {{"VDI4670", "WATER", "", true}, {"VDI4670", "DRYAIR", "", true}};
    else if (library == "VEDUR")
        e.components = {{"VEDUR", "SIMPLEWATER", "", true}, {"VEDUR", "DRYAIR", "", true}};
    else
        e.error = "Unknown moist air model.\n";
    return e;
}

void release(double*& array) {
    delete[] array;
    array = nullptr;
}

}  // namespace

int evaluateGasMixtureName(const char* const* media, const char* const* libraries, const char* const* options,
                           int count, int condensingIndex0, const double* xi, int* nc, PureGases* pureGases,
                           double** xi_default, const CallbackFunctions* callbacks) {
    *nc = 1;
    *pureGases = nullptr;
    auto fail = [&](const char* text) {
        if (text) terrClass_c(kEvaluate, "%s", text);
        *nc = 0;
        release(*xi_default);
        return 0;
    };
    if (count < 1 || !media || !libraries) return fail(nullptr);

    Expansion expansion;
    const std::string first = media[0] ? media[0] : "";
    const std::string firstLibrary = libraries[0] ? libraries[0] : "";
    if (count == 1 && (first == "MOISTAIR" || first == "SIMPLEMOISTAIR")) {
        if (condensingIndex0 != 0) return fail("The condensing index of MoistAir must be set to '1'.\n");
        // The moist-air model sets the options of its components; its own
        // words are read as every medium's (the debug mask its messages take).
        static const OptionVocabulary moistAirWords = {"VERBOSELEVEL=%0..15"};
        if (options && options[0] && options[0][0])
            vetOptions(callbacks, Vedur::reportingFunction(kEvaluate), firstLibrary + "." + first, options[0],
                       {&moistAirWords});
        if (first == "MOISTAIR") {
            expansion = expandMoistAir(firstLibrary);
        } else if (firstLibrary == "VEDUR") {
            expansion.components = {{"VEDUR", "SIMPLEWATER2", "", false}, {"VEDUR", "SIMPLEDRYAIR", "", false}};
        } else {
            expansion.error = "Unknown moist air model.\n";
        }
    } else if (count == 1 && first == "EXHAUSTGAS") {
        if (condensingIndex0 >= 0) return fail("Condensation is not supported by this exhaust gas model.\n");
        if (firstLibrary != "VOVODEZO") {
            expansion.error = "Unknown exhaust gas model.\n";
        } else if (!ExhaustGasModel_getComposition(options, xi_default, callbacks)) {
            expansion.error = "Exhaust gas model could not be instantiated.\n";
        } else {
            expansion.components = {{"VOVODEZO", "WATER", "", true},
                                    {"VOVODEZO", "NITROGEN", "", true},
                                    {"VOVODEZO", "OXYGEN", "", true},
                                    {"VOVODEZO", "CARBON_DIOXIDE", "", true}};
            expansion.exhaustGas = true;
        }
    } else {
        // The words of the pure gases and those read here.
        static const OptionVocabulary words = {"VERBOSELEVEL=%0..15", "MIX=NASA"};
        for (int i = 0; i < count; ++i) {
            const char* medium = media[i] ? media[i] : "";
            if (count > 1 && std::strcmp(medium, "MOISTAIR") == 0)
                return fail("MoistAir can not be part of a mixture. Please refer to pure components.\n");
            const char* option = options ? options[i] : nullptr;
            // The gas is built with the words it takes (values unquoted);
            // each other item is reported once and left out.
            std::string vetted;
            if (option && *option)
                vetted = vetOptions(callbacks, Vedur::reportingFunction(kEvaluate),
                                    std::string(libraries[i] ? libraries[i] : "") + "." + medium, option,
                                    {&PureGas_optionWords(), &words});
            expansion.components.push_back({libraries[i] ? libraries[i] : "", medium, vetted, option != nullptr});
        }
    }
    if (expansion.error) return fail(expansion.error);

    const int n = static_cast<int>(expansion.components.size());
    if (!expansion.exhaustGas) {  // the exhaust gas has its composition already
        release(*xi_default);
        *xi_default = new double[n];
        double sum = 0;
        for (int i = 0; i < n - 1; ++i) sum += (*xi_default)[i] = xi ? xi[i] : 0;
        (*xi_default)[n - 1] = 1 - sum;
    }

    if (condensingIndex0 >= n)
        return fail(
            "Condensing index larger than the number of components. To treat all components as ideal gases, the "
            "condensing index must be set < 0.\n");
    std::vector<const char*> l, m, o;
    for (const Component& c : expansion.components) {
        l.push_back(c.library.c_str());
        m.push_back(c.medium.c_str());
        o.push_back(c.hasOptions ? c.options.c_str() : nullptr);
    }
    *pureGases = PureGases_Constructor(l.data(), m.data(), o.data(), n, condensingIndex0, callbacks);
    if (!*pureGases) return fail(nullptr);
    *nc = n;
    return 1;
}

int isValidGas(const char* name, int condensingIndex, int* nc, const CallbackFunctions* callbacks) {
    if (nc) *nc = 0;
    std::vector<std::string> media, libraries, options;
    int n = 0;
    if (!name || !Gb_parseCompleteMediumNameArray(name, media, libraries, options, n, "|;")) {
        terrInstanceClassID_c(callbacks, 1, callbacks ? callbacks->instanceName : nullptr, "isValidGas", -2,
                              "The medium name \"%s\" is not valid.\n", name ? name : "(null)");
        return 0;
    }
    std::vector<const char*> m, l, o;
    for (int i = 0; i < n; ++i) {
        m.push_back(media[i].c_str());
        l.push_back(libraries[i].c_str());
        o.push_back(options[i].c_str());
    }
    int count = 0;
    PureGases gases = nullptr;
    double* xi_default = nullptr;
    const int valid =
        evaluateGasMixtureName(m.data(), l.data(), o.data(), n, condensingIndex >= 1 ? condensingIndex - 1 : -1,
                               nullptr, &count, &gases, &xi_default, callbacks);
    PureGases_Destructor(gases, count);
    delete[] xi_default;
    if (nc) *nc = count;
    return valid;
}

GasInfoStruct* GasModel_getInfoStruct(GasInfoStruct* destination, GasModel* model) {
    if (!destination) return destination;
    *destination = GasInfoStruct{};
    if (model && model->nc == 1 && model->pureGases[0]->getInfoStruct)
        model->pureGases[0]->getInfoStruct(destination, model->pureGases[0]);
    return destination;
}

void GasModel_Destructor(GasModel* model) {
    if (!model) return;
    PureGases_Destructor(model->pureGases, model->nc);
    for (double* array : {model->xi_default, model->M_i, model->h_freeze_i, model->h_Tmin_i, model->h_Tmax_i})
        delete[] array;
    for (Vedur::CNewton2* solver : {model->newton_h, model->newton_s, model->newton_phiHumRatio, model->newton_Y,
                                    model->newton_wetBulbLiq, model->newton_wetBulbSolid})
        Vedur::destructCNewton2Solver(solver);
    if (model->nasaMixingIndex) {
        for (int i = 0; i < model->nc; ++i) delete[] model->nasaMixingIndex[i];
        delete[] model->nasaMixingIndex;
    }
    GasCache_Destructor(model->defaultCache);
    delete model;
}

void removeGasSolver(void* model) {
    if (model) static_cast<GasModel*>(model)->destructor(static_cast<GasModel*>(model));
}

int* GasModel_mediumMask(GasModel* model) { return model ? &model->mediumMask : nullptr; }

int GasModel_componentCount(const GasModel* model) { return model ? model->nc : 0; }

namespace {

void fillSlots(GasModel* m) {
    m->setMixtureProperties_xi = Gas_setMixtureProperties_xi;
    m->setPureComponentProperties_T = Gas_setPureComponentProperties_T;
    m->setPureComponentProperties_pT = Gas_setPureComponentProperties_pT;
    m->setSimpleCondensingProperties_pTxi = Gas_setSimpleCondensingProperties_pTxi;
    m->setSimpleCondensingProperties_phxi = Gas_setSimpleCondensingProperties_phxi;
    m->specificEnthalpy_pTxi = Gas_specificEnthalpy_pTxi;
    m->liquidDensity_T = Gas_liquidDensity_T;
    m->computeMassFraction_humRatioxidg = Gas_computeMassFraction_humRatioxidg;
    m->massFractionDryGas_xi = Gas_massFractionDryGas_xi;
    m->computeSaturationHumRatio_pTxidg = Gas_computeSaturationHumRatio_pTxidg;
    m->computeSaturationWaterMassFraction_pTxidg = Gas_computeSaturationWaterMassFraction_pTxidg;
    m->computeHumidityRatio_pTphixidg = Gas_computeHumidityRatio_pTphixidg;
    m->computeMassFraction_pTphixidg = Gas_computeMassFraction_pTphixidg;
    m->setSaturationHumRatio_pTxidg = Gas_setSaturationHumRatio_pTxidg;
    m->setSaturationWaterMassFraction_pTxidg = Gas_setSaturationWaterMassFraction_pTxidg;
    m->setYReference = Gas_setYReference;
    m->setState_pTphixidg = Gas_setState_pTphixidg;
    m->setState_pThumRatioxidg = Gas_setState_pThumRatioxidg;
    m->setState_pTxiVaporxidg = Gas_setState_pTxiVaporxidg;
    m->setState_phxiVaporxidg = Gas_setState_phxiVaporxidg;
    m->setState_pYhumRatioxidg = Gas_setState_pYhumRatioxidg;
    m->setState_pYphixidg = Gas_setState_pYphixidg;
    m->setState_phumRatiophixidg = Gas_setState_phumRatiophixidg;
    m->computeState_pYphixidg = Gas_computeState_pYphixidg;
    m->computeState_phumRatiophixidg = Gas_computeState_phumRatiophixidg;
    m->dewTemperature_phxi = Gas_dewTemperature_phxi;
    m->dewTemperature_pTphixidg = Gas_dewTemperature_pTphixidg;
    m->wetBulbTemperatureLiq_pTxi = Gas_wetBulbTemperatureLiq_pTxi;
    m->wetBulbTemperatureSolid_pTxi = Gas_wetBulbTemperatureSolid_pTxi;
    m->wetBulbTemperatureLiq_phxi = Gas_wetBulbTemperatureLiq_phxi;
    m->wetBulbTemperatureSolid_phxi = Gas_wetBulbTemperatureSolid_phxi;
    m->wetBulbTemperatureLiq_psxi = Gas_wetBulbTemperatureLiq_psxi;
    m->wetBulbTemperatureSolid_psxi = Gas_wetBulbTemperatureSolid_psxi;
    m->computeY_pTwetBulbhumRatioxidg = Gas_computeY_pTwetBulbhumRatioxidg;
    m->computeTransportProperties = Gas_computeTransportProperties;
    m->setState_pTxi = Gas_setState_pTxi;
    m->setState_pdxi = Gas_setState_pdxi;
    m->setState_phxi = Gas_setState_phxi;
    m->setState_psxi = Gas_setState_psxi;
    m->computeState_pTxi = Gas_computeState_pTxi;
    m->computeState_phxi = Gas_computeState_phxi;
    m->computeState_psxi = Gas_computeState_psxi;
    m->computeMixtureProperties_xi = Gas_computeMixtureProperties_xi;
    m->computePureComponentProperties_T = Gas_computePureComponentProperties_T;
    m->computePureComponentProperties_pT = Gas_computePureComponentProperties_pT;
    m->computeSimpleCondensingProperties_pTxi = Gas_computeSimpleCondensingProperties_pTxi;
    m->computeSimpleCondensingProperties_phxi = Gas_computeSimpleCondensingProperties_phxi;
    m->destructor = GasModel_Destructor;
}

// Saturation data of the condensing gas at T, as the state computation gets
// them (the one-call member), so that the precomputed limits and band are
// exactly those of the states.
struct Saturation {
    double p_s = 0, dp_sdT = 0, dh_vap = 0, dh_subl = 0, ddh_vap = 0, ddh_subl = 0;
};
Saturation saturationAt(const PureGasCalculation* g, double T) {
    Saturation s;
    PGI_saturationAt(g, T, &s.p_s, &s.dp_sdT, &s.dh_vap, &s.dh_subl, &s.ddh_vap, &s.ddh_subl);
    return s;
}

// Phase-change enthalpy at T: sublimation below T_freeze, evaporation above,
// 0 at it.
double phaseChangeAt(const Saturation& s, double T, double T_freeze) {
    if (T < T_freeze) return s.dh_subl;
    if (T > T_freeze) return s.dh_vap;
    return 0;
}

// Specific enthalpy of a pure gas at T, as the state computation gets it.
double enthalpyAt(const PureGasCalculation* g, double T) {
    double h = 0, cp = 0;
    g->temperatureDependentProperties_T(&h, &cp, g, T);
    return h;
}

// The enthalpy nodes of the (p, h) search start (see GasModel::hNode_T).
// The nodes are the model's own evaluations, not a caller's states: data
// beyond a component's range (a condensate's phase below its range) warns a
// caller who asks for such a state, not here.
void fillEnthalpyNodes(GasModel* m) {
    const Vedur::InternalCallScope internal;
    constexpr double kSpacing = 10;  // K
    constexpr int kMostIntervals = 128;
    const int intervals =
        std::max(1, std::min(kMostIntervals, static_cast<int>(std::ceil((m->T_max - m->T_min) / kSpacing))));
    const int c = m->condensingIndex;
    const bool freezeInside = c >= 0 && m->T_freeze > m->T_min && m->T_freeze < m->T_max;
    std::vector<double>& T = m->hNode_T;
    std::vector<double> asIce;  // 1 for the ice node at T_freeze
    for (int k = 0; k <= intervals; ++k) {
        const double t = k == intervals ? m->T_max : m->T_min + (m->T_max - m->T_min) * k / intervals;
        if (freezeInside && (T.empty() || T.back() < m->T_freeze) && t >= m->T_freeze) {
            T.insert(T.end(), {m->T_freeze, m->T_freeze});
            asIce.insert(asIce.end(), {1, 0});
            if (t == m->T_freeze) continue;
        }
        T.push_back(t);
        asIce.push_back(0);
    }
    const int nc = m->nc;
    for (size_t k = 0; k < T.size(); ++k) {
        for (int i = 0; i < nc; ++i) {
            double h = 0, cp = 0;
            m->pureGases[i]->temperatureDependentProperties_T(&h, &cp, m->pureGases[i], T[k]);
            m->hNode_h_i.push_back(h);
            m->hNode_cp_i.push_back(cp);
        }
        Saturation s;
        if (c >= 0) s = saturationAt(m->pureGases[c], T[k]);
        const bool ice = T[k] < m->T_freeze || asIce[k] != 0;
        m->hNode_p_s.push_back(s.p_s);
        m->hNode_dp_s.push_back(s.dp_sdT);
        m->hNode_dh.push_back(ice ? s.dh_subl : s.dh_vap);
        m->hNode_ddh.push_back(ice ? s.ddh_subl : s.ddh_vap);
    }
}

bool saturationIsFinite(const PureGasCalculation* g, double T) {
    const Saturation s = saturationAt(g, T);
    return !std::isnan(s.p_s) && std::isfinite(s.dp_sdT);  // (+infinity above the critical point)
}

// The lowest temperature from T_min on at which the condensing gas's
// saturation pressure and its slope are finite (a correlation may have a
// pole inside the gas's range): bisection towards T_freeze (T_max when that
// is no better). T_min itself when it is finite there.
double lowestFiniteSaturation(const PureGasCalculation* g, double T_min, double T_freeze, double T_max) {
    if (saturationIsFinite(g, T_min)) return T_min;
    double good = T_freeze > T_min && T_freeze < T_max && saturationIsFinite(g, T_freeze) ? T_freeze : T_max;
    if (!saturationIsFinite(g, good)) return T_min;
    double bad = T_min;
    for (int k = 0; k < 200 && good - bad > 4 * std::numeric_limits<double>::epsilon() * good; ++k) {
        const double middle = 0.5 * (bad + good);
        (saturationIsFinite(g, middle) ? good : bad) = middle;
    }
    return good;
}

// Extrapolation beyond the range -------------------------------------------------

// How far beyond each end of the range the components' data are extrapolated
// at most: a factor on the end temperature.
constexpr double kExtrapolationFactor = 10;

// Whether the components at T are a stable state of the model: every
// gaseous component's heat capacity above its gas constant (cv > 0, h rising
// with T), a carried solid's positive, a condensing component's saturation
// pressure and slope numbers. Else false and what failed in *why.
bool physicalAt(const GasModel* m, double T, std::string* why) {
    char text[200];
    for (int i = 0; i < m->nc; ++i) {
        const PureGasCalculation* g = m->pureGases[i];
        const char* name = g->name ? g->name : "a component";
        double h = 0, cp = 0;
        g->temperatureDependentProperties_T(&h, &cp, g, T);
        const double lowest = g->condensationKind == PGI_CONDENSED_SOLID ? 0 : PGI_GAS_CONSTANT / g->molarMass;
        const double s = g->specificEntropy ? g->specificEntropy(g, 1e5, T) : 0;
        if (!(std::isfinite(h) && std::isfinite(cp) && std::isfinite(s) && cp > lowest)) {
            std::snprintf(text, sizeof text, "the heat capacity of %s, extrapolated, %s", name,
                          std::isfinite(h) && std::isfinite(cp) && std::isfinite(s) ? "falls to its gas constant"
                                                                                    : "or its enthalpy or entropy is no number");
            *why = text;
            return false;
        }
        if (g->condensationKind == PGI_CONDENSED_SOLID && !(g->densitySolid(g, T) > 0)) {
            std::snprintf(text, sizeof text, "the density of %s, extrapolated, is no positive number", name);
            *why = text;
            return false;
        }
    }
    const int c = m->condensingIndex;
    if (c >= 0) {
        const PureGasCalculation* g = m->pureGases[c];
        const Saturation s = saturationAt(g, T);
        // (Above its critical temperature nothing condenses: the condensate's
        // data are not asked for.)
        const bool condenses = !(g->T_crit > 0 && T > g->T_crit);
        const double rho_l = g->densityLiquid && condenses ? g->densityLiquid(g, T) : 1;
        if (condenses && !(s.p_s >= 0 && std::isfinite(s.dp_sdT) && std::isfinite(s.dh_vap) &&
              std::isfinite(s.dh_subl) && std::isfinite(rho_l) && rho_l > 0)) {
            std::snprintf(text, sizeof text,
                          "the saturation data of %s (pressure, phase change enthalpy or condensate density), "
                          "extrapolated, are no numbers",
                          g->name ? g->name : "the condensing component");
            *why = text;
            return false;
        }
        // The condensate's heat capacity, its vapour's less the slope of the
        // phase change enthalpy (of sublimation below the freezing point),
        // stays positive: else a humid state's enthalpy would fall with T.
        double h_c = 0, cp_c = 0;
        g->temperatureDependentProperties_T(&h_c, &cp_c, g, T);
        const double cpCondensate = cp_c - (T < m->T_freeze ? s.ddh_subl : s.ddh_vap);
        if (condenses && !(cpCondensate > 0)) {
            std::snprintf(text, sizeof text,
                          "the heat capacity of the condensate of %s (its vapour's less the slope of the phase change "
                          "enthalpy), extrapolated, falls to 0",
                          g->name ? g->name : "the condensing component");
            *why = text;
            return false;
        }
    }
    return true;
}

// Whether every component with transport data has, at T, a viscosity and
// conductivity that are those of a dilute gas: positive (above the 1e-15 to
// which the transport rule limits a value) and rising with T no faster than
// T^2 (their logarithmic slope, against the values 0.1 % nearer the range
// end, from 0 to 2; kinetic theory has 0.5 to about 1).
bool transportPhysicalAt(const GasModel* m, double T, bool upward) {
    const double nearer = upward ? T / 1.001 : T * 1.001;
    for (int i = 0; i < m->nc; ++i) {
        const PureGasCalculation* g = m->pureGases[i];
        if (!g->dynamicViscosity || !g->thermalConductivity) continue;
        for (auto f : {g->dynamicViscosity, g->thermalConductivity}) {
            const double v = f(g, T), w = f(g, nearer);
            if (!(std::isfinite(v) && std::isfinite(w) && v > 1e-15 && w > 1e-15)) return false;
            const double slope = std::log(v / w) / std::log(T / nearer);
            if (!(slope >= 0 && slope <= 2)) return false;
        }
    }
    return true;
}

// The last temperature from the range end `start` towards `cap` (steps of
// 1 %, the end refined by bisection) at which test(T) holds; cap when it
// holds all the way.
template <class Test>
double lastWhere(double start, double cap, Test&& test) {
    const bool upward = cap > start;
    const double factor = upward ? 1.01 : 1 / 1.01;
    double good = start;
    for (double T = start * factor; upward ? T < cap : T > cap; T *= factor) {
        if (test(T)) {
            good = T;
            continue;
        }
        double bad = T;
        for (int k = 0; k < 60 && std::fabs(bad - good) > 1e-9 * good; ++k) {
            const double middle = 0.5 * (good + bad);
            (test(middle) ? good : bad) = middle;
        }
        return good;
    }
    return test(cap) ? cap : good;
}

void findExtrapolationLimits(GasModel* m) {
    const Vedur::InternalCallScope internal;
    char text[300];
    for (const bool upward : {false, true}) {
        const double end = upward ? m->T_max : m->T_min;
        const double cap = upward ? end * kExtrapolationFactor : end / kExtrapolationFactor;
        std::string why;
        const double limit = lastWhere(end, cap, [&](double T) { return physicalAt(m, T, &why); });
        if (limit == cap)
            std::snprintf(text, sizeof text, "the data are extrapolated no further than a factor %g %s the range",
                          kExtrapolationFactor, upward ? "above" : "below");
        else
            std::snprintf(text, sizeof text, "beyond it %s", why.c_str());
        (upward ? m->T_highest : m->T_lowest) = limit;
        (upward ? m->highestReason : m->lowestReason) = text;
        // Transport within the states' temperatures only.
        const double transport = lastWhere(end, limit, [&](double T) { return transportPhysicalAt(m, T, upward); });
        (upward ? m->T_transportHighest : m->T_transportLowest) = transport;
    }
}

}  // namespace

GasModel* GasModel_Constructor(char** medium, char** library, char** options, int n, int, const double*, int,
                               int condensingIndex, const CallbackFunctions* callbacks) {
    // The default composition is the data's (the last component alone, the
    // exhaust gas's from its options), never the first caller's: a model is
    // shared by every caller of its name, whatever composition they pass.
    const char* instance = callbacks ? callbacks->instanceName : nullptr;
    auto* m = new (std::nothrow) GasModel();
    if (!m) return nullptr;
    fillSlots(m);
    m->T_min = 0;
    m->T_max = 1e5;
    m->nonGaseousIndex = -1;
    m->condensingIndex = condensingIndex >= 1 ? condensingIndex - 1 : -1;

    int nc = 0;
    if (!evaluateGasMixtureName(medium, library, options, n, m->condensingIndex, nullptr, &nc, &m->pureGases, &m->xi_default,
                                callbacks)) {
        terrInstanceClassID_c(callbacks, 2, instance, kConstructor, -2,
                              "Could not construct the property model for a pure component\n");
        GasModel_Destructor(m);
        return nullptr;
    }
    m->nc = nc;
    m->M_i = new double[nc];
    m->h_freeze_i = new double[nc];
    m->h_Tmin_i = new double[nc];
    m->h_Tmax_i = new double[nc];
    for (int i = 0; i < nc; ++i) {
        const PureGasCalculation* g = m->pureGases[i];
        if (g->condensationKind == PGI_CONDENSED_SOLID) m->nonGaseousIndex = i;
        m->M_i[i] = g->molarMass;
        m->T_min = std::max(m->T_min, g->T_min);
        m->T_max = std::min(m->T_max, g->T_max);
        m->newtonTolX = std::max(m->newtonTolX, g->newtonToleranceX);
        m->newtonTolF = std::max(m->newtonTolF, g->newtonToleranceF);
    }
    if (!(m->T_min < m->T_max)) {
        terrInstanceClassID_c(callbacks, 2, instance, kConstructor, -2,
                              "The temperature ranges of the components do not overlap (%g K to %g K).\n", m->T_min,
                              m->T_max);
        GasModel_Destructor(m);
        return nullptr;
    }

    const int c = m->condensingIndex;
    const PureGasCalculation* water = c >= 0 ? m->pureGases[c] : nullptr;
    if (water && water->condensationKind == PGI_CAN_CONDENSE && water->condensationProperties_T) {
        const double T_low = lowestFiniteSaturation(water, m->T_min, water->T_freeze, m->T_max);
        if (T_low > m->T_min) {
            tlog_c("The saturation pressure of %s is not finite below %.17g K: the lower temperature limit of the "
                   "mixture is raised from %g K to that temperature.\n",
                   water->name ? water->name : "the condensing component", T_low, m->T_min);
            m->T_min = T_low;
        }
        m->T_freeze = water->T_freeze;
        for (int i = 0; i < nc; ++i) m->h_freeze_i[i] = enthalpyAt(m->pureGases[i], m->T_freeze);
        const Saturation atFreeze = saturationAt(water, m->T_freeze), atMin = saturationAt(water, m->T_min),
                         atMax = saturationAt(water, m->T_max);
        m->dh_vap_Tfreeze = atFreeze.dh_vap;
        m->dh_subl_Tfreeze = atFreeze.dh_subl;
        m->p_s_Tfreeze = atFreeze.p_s;
        m->dh_Tmin = phaseChangeAt(atMin, m->T_min, m->T_freeze);
        m->dh_Tmax = phaseChangeAt(atMax, m->T_max, m->T_freeze);
        m->p_s_Tmin = atMin.p_s;
        m->p_s_Tmax = atMax.p_s;
    } else {
        m->condensingIndex = -1;
        m->T_freeze = -1;
        for (int i = 0; i < nc; ++i) m->h_freeze_i[i] = -1;
        m->dh_vap_Tfreeze = m->dh_subl_Tfreeze = m->p_s_Tfreeze = -1;
        m->dh_Tmin = m->p_s_Tmin = m->dh_Tmax = m->p_s_Tmax = -1;
    }
    for (int i = 0; i < nc; ++i) {
        m->h_Tmin_i[i] = enthalpyAt(m->pureGases[i], m->T_min);
        m->h_Tmax_i[i] = enthalpyAt(m->pureGases[i], m->T_max);
    }
    findExtrapolationLimits(m);
    fillEnthalpyNodes(m);
    m->defaultCache = GasCache_Constructor(nc, m, callbacks);

    Vedur::CNewton2Function residuals[6] = {Gas_specificEnthalpyResiduum_Newton2, Gas_specificEntropyResiduum_Newton2,
                                            Gas_phihumRatioxidgResiduum,          Gas_YMollierxidgResiduum,
                                            Gas_wetBulbLiqResiduum,               Gas_wetBulbSolidResiduum};
    Vedur::CNewton2** solvers[6] = {&m->newton_h, &m->newton_s,          &m->newton_phiHumRatio,
                                    &m->newton_Y, &m->newton_wetBulbLiq, &m->newton_wetBulbSolid};
    for (int k = 0; k < 6; ++k) {
        *solvers[k] = new Vedur::CNewton2();
        Vedur::setupCNewton2Solver(*solvers[k], residuals[k], m->newtonTolX, m->newtonTolF);
    }

    // Options of the caller's components: MIX=NASA as the whole option text
    // (VERBOSELEVEL= is the model's debug mask, kept by the model table).
    for (int i = 0; i < n; ++i) {
        const char* option = options ? options[i] : nullptr;
        if (!option || std::strcmp(option, "MIX=NASA") != 0) continue;
        if (Gas_setupTransportPropertiesNASA(m)) {
            m->computeTransportProperties = Gas_computeTransportPropertiesNASA;
            break;
        }
        terrInstanceClassID_c(callbacks, 1, instance, kConstructor, -2,
                              "Unable to use specific NASA mixing-rule for transport properites, switching to "
                              "generic mixing-rule.\n");
    }
    if (nc == 1 && m->pureGases[0]->getInfoStruct) m->getInfoStruct = GasModel_getInfoStruct;
    return m;
}
