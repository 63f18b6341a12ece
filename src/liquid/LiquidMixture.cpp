// State of a mixture of pure liquids: ideal mixing on a mass basis (mass-
// weighted enthalpy, entropy and heat capacity, additive specific volumes),
// linear extrapolation from the nearest limit outside the temperature range,
// temperature from enthalpy, and the transport properties (logarithmic mean of
// the viscosities, harmonic-mean pair rule with volume fractions for the
// conductivity).
#include <cmath>

#include "framework/InputCompare.h"
#include "liquid/LiquidModel.h"

namespace {

LiquidPropertyCache* cacheOf(LiquidBasePropertyCache* object) { return static_cast<LiquidPropertyCache*>(object); }

PureLiquids componentsOf(const LiquidModel* model) { return static_cast<PureLiquids>(model->components); }

// Messages carry the object's identifier and the function name of the state
// computation.
#define LM_REPORT(object, level, ...) terrInstanceClassID_c(&(object)->callbacks, level, \
    (object)->callbacks.instanceName, "LM_computeState_Txi", (object)->mediumPointerID, __VA_ARGS__)

// Mixture sums at one temperature over the stored composition.
struct Sums {
    double h = 0, cp = 0, s = 0;
    double S1 = 0;  // specific volume
    double S2 = 0;  // its derivative in T
};

Sums mixtureSums(LiquidPropertyCache* o, const LiquidModel* model, double T) {
    Sums sum;
    PureLiquids liquids = componentsOf(model);
    for (int i = 0; i < model->nc; ++i) {
        PureLiquidCalculation* l = liquids[i];
        const double x = o->xi[i];
        sum.h += x * l->h(l, T);
        sum.cp += x * l->cp(l, T);
        sum.s += x * l->s(l, T);
        const double rho = l->rho(l, T), drho = l->drhodT(l, T);
        o->rho_i[i] = rho;
        o->drhodT_i[i] = drho;
        sum.S1 += x / rho;
        sum.S2 += -(x / (rho * rho)) * drho;
    }
    return sum;
}

// Second derivative of the specific volume at T from the stored rho_i, drhodT_i.
double volumeCurvature(LiquidPropertyCache* o, const LiquidModel* model, double T) {
    PureLiquids liquids = componentsOf(model);
    double W = 0;
    for (int i = 0; i < model->nc; ++i) {
        const double x = o->xi[i], rho = o->rho_i[i], drho = o->drhodT_i[i];
        W += -(x / (rho * rho)) * liquids[i]->d2rhodT2(liquids[i], T) + 2 * x * drho * drho / (rho * rho * rho);
    }
    return W;
}

double heatCapacityDerivative(LiquidPropertyCache* o, const LiquidModel* model, double T) {
    PureLiquids liquids = componentsOf(model);
    double d = 0;
    for (int i = 0; i < model->nc; ++i) d += o->xi[i] * liquids[i]->dcpdT(liquids[i], T);
    return d;
}

// Outside the range: the state at the limit, extrapolated linearly to T with
// the heat capacity at the limit; density or specific volume linear,
// whichever keeps the density positive. Returns whether the density (true) or
// the specific volume (false) is linear.
bool extrapolate(LiquidPropertyCache* o, const LiquidModel* model, double T, double limit, bool derivatives) {
    const Sums sum = mixtureSums(o, model, limit);
    const double dT = T - limit;  // negative below T_min
    o->cp = sum.cp;
    o->h = sum.h + dT * sum.cp;
    // (ds/dT = cp/T: finite and rising for every positive temperature.)
    o->s = sum.s + sum.cp * std::log(T / limit);
    const double d0 = 1.0 / sum.S1, drho0 = -d0 * d0 * sum.S2;
    // Density linear where it grows away from the range.
    const bool densityLinear = dT < 0 ? drho0 < 0 : drho0 >= 0;
    if (densityLinear) {
        o->d = d0 + dT * drho0;
        o->drhodT = drho0;
        o->beta = -drho0 / o->d;
    } else {
        o->d = 1.0 / (sum.S1 + dT * sum.S2);
        o->beta = sum.S2 * o->d;
        o->drhodT = -o->d * o->d * sum.S2;
    }
    if (derivatives) {
        o->dcpdT = 0;
        o->d2rhodT2 = densityLinear ? 0 : 2 * o->d * o->d * o->d * sum.S2 * sum.S2;
    }
    return densityLinear;
}

// Whether every component has the slots of the state's derivatives.
bool derivativeSlots(const LiquidModel* model) {
    PureLiquids liquids = componentsOf(model);
    for (int i = 0; i < model->nc; ++i)
        if (!liquids[i]->dcpdT || !liquids[i]->d2rhodT2) return false;
    return true;
}

// A composition never given (a variable one without vector, a fixed one
// without composition at creation): nothing can be computed.
bool compositionMissing(const double* xi, LiquidPropertyCache* o, const LiquidModel* model) {
    if (model->nc < 2 || o->xi[0] != LIQUID_UNSET || (xi && !o->fixedMixingRatio)) return false;
    if (!o->compositionReported)
        LM_REPORT(o, 1, "The composition of the mixture was not given; the state is left unchanged.\n");
    o->compositionReported = 1;
    return true;
}

void updateComposition(const double* xi, LiquidPropertyCache* o, LiquidModel* model) {
    if (!o->fixedMixingRatio && !Gb_inputsAreEqual_xi(xi, o->xi, model->nc)) LM_copyXiVector(xi, model->nc, o, model);
}

}  // namespace

void LM_copyXiVector(const double* xi, int nc, LiquidBasePropertyCache* object, LiquidModel* model) {
    if (!object || !model || nc != model->nc) return;
    LiquidPropertyCache* o = cacheOf(object);
    if (nc >= 2 && !xi) return;
    double sum = 0;
    for (int i = 0; i < nc - 1; ++i) sum += o->xi[i] = xi[i];
    o->xi[nc - 1] = 1.0 - sum;

    // The range is the model's: every component within its own range (a
    // mass-weighted mean of the component limits would take a component
    // beyond its range, where its correlations need not describe a liquid).
    PureLiquids liquids = componentsOf(model);
    o->T_min = model->T_min;
    o->T_max = model->T_max;
    o->h_Tmin = o->h_Tmax = 0;
    for (int i = 0; i < nc; ++i) {
        o->h_Tmin += o->xi[i] * liquids[i]->h(liquids[i], o->T_min);
        o->h_Tmax += o->xi[i] * liquids[i]->h(liquids[i], o->T_max);
    }

    // Molar masses: no pure-liquid data set knows one, so mole fractions
    // stay unknown for mixtures.
    if (nc == 1) {
        o->x_i[0] = 1.0;
        return;
    }
    bool known = true;
    for (int i = 0; i < nc; ++i) {
        o->M_i[i] = liquids[i]->M;
        known = known && o->M_i[i] > 0;
    }
    if (!known) {
        o->M = -1;
        for (int i = 0; i < nc; ++i) o->x_i[i] = -1;
        return;
    }
    double moles = 0;
    for (int i = 0; i < nc; ++i) moles += o->xi[i] / o->M_i[i];
    o->M = 1.0 / moles;
    for (int i = 0; i < nc; ++i) o->x_i[i] = o->xi[i] / o->M_i[i] * o->M;
}

void LM_computeSpecificEnthalpyResiduum_T(LiquidBasePropertyCache* object, double* h, double* dhdT, double T) {
    PureLiquids liquids = componentsOf(object->model);
    double sumH = 0, sumCp = 0;
    for (int i = 0; i < object->model->nc; ++i) {
        sumH += object->xi[i] * liquids[i]->h(liquids[i], T);
        sumCp += object->xi[i] * liquids[i]->cp(liquids[i], T);
    }
    if (h) *h = sumH;
    if (dhdT) *dhdT = sumCp;
}

void LM_computeState_Txi(const double* xi, LiquidBasePropertyCache* object, LiquidModel* model, double T) {
    LiquidPropertyCache* o = cacheOf(object);
    if (compositionMissing(xi, o, model)) return;
    updateComposition(xi, o, model);
    o->d = o->h = o->cp = o->beta = o->s = 0;
    PureLiquids liquids = componentsOf(model);
    // Every component needs the derivative slots (not only the first: a
    // mixture with SIMPLEOIL, which has none, as its second component called
    // an empty slot).
    const bool derivatives = o->computeDerivatives && derivativeSlots(model);

    const int range = LiquidBase_noteTemperatureRange(
        o, &o->rangeState, "LM_computeState_Txi",
        [&] { return model->nc == 1 && liquids[0]->name ? liquids[0]->name : "the liquid mixture"; }, T);
    if (range < 0) {
        extrapolate(o, model, T, o->T_min, derivatives);
    } else if (range > 0) {
        extrapolate(o, model, T, o->T_max, derivatives);
    } else {
        // In range (within rounding of its ends, and a temperature that is not a number).
        const Sums sum = mixtureSums(o, model, T);
        o->h = sum.h;
        o->cp = sum.cp;
        o->s = sum.s;
        o->d = 1.0 / sum.S1;
        o->drhodT = -o->d * o->d * sum.S2;
        o->beta = -o->drhodT / o->d;
        if (derivatives) {
            o->dcpdT = heatCapacityDerivative(o, model, T);
            o->d2rhodT2 = 2 * o->drhodT * o->drhodT / o->d - o->d * o->d * volumeCurvature(o, model, T);
        }
    }
    // Without the slots the derivative fields are unset: the functions that
    // ask for them say so; a state asked for anything else says nothing of
    // them. (beta is -drhodT / d already: it is not formed again, so that a
    // state is the same double with or without the derivatives.)
    if (o->computeDerivatives && !derivatives) o->dcpdT = o->d2rhodT2 = LIQUID_UNSET;
    o->T = T;
}

void LM_computeState_hxi(const double* xi, LiquidBasePropertyCache* object, LiquidModel* model, double h) {
    LiquidPropertyCache* o = cacheOf(object);
    if (compositionMissing(xi, o, model)) return;
    updateComposition(xi, o, model);
    const double T = LiquidBase_temperatureFromEnthalpy(o, h);
    if (std::isnan(T)) return LiquidBase_noState(o);
    model->computeState_Txi(xi, o, model, T);
    o->h = h;
}

namespace {

// A component value that is no viscosity or conductivity: the marker -1 of a
// data set without such data, or a correlation that gives no positive value
// (SIMPLEOIL's marker 1e-20 included).
bool noTransportValue(double value) { return !(value > 1e-20) || !std::isfinite(value); }

// Notes on the object the first component without a value of the datum
// ('e' viscosity, 'l' conductivity) for the call that asks for it.
void noteTransportGap(LiquidPropertyCache* o, PureLiquidCalculation* l, char datum) {
    if (!o->transportGap) o->transportGapComponent = l->name ? l->name : "a component";
    o->transportGap = o->transportGap && o->transportGap != datum ? 'b' : datum;
}

}  // namespace

void LM_computeTransportProperties(LiquidBasePropertyCache* object, LiquidModel* model) {
    LiquidPropertyCache* o = cacheOf(object);
    PureLiquids liquids = componentsOf(model);
    const int n = model->nc;
    if (compositionMissing(nullptr, o, model)) return;
    o->eta = o->nu = o->lambda = o->Pr = 0;
    const double T = o->T;
    const double Tc = std::fmin(std::fmax(T, o->T_min), o->T_max);
    const bool inRange = o->T_min < T && T < o->T_max;
    const bool derivatives = o->computeDerivatives != 0;
    // Every component needs both transport derivatives (a polynomial user
    // liquid has none, and it need not be the first component).
    bool transportDerivatives = true;
    for (int i = 0; i < n; ++i)
        transportDerivatives = transportDerivatives && liquids[i]->detadT && liquids[i]->dlambdadT;
    // (Without them the transport derivatives are unset, for the function
    // that asks for them to say so.)
    if (derivatives && !transportDerivatives) o->detadT = o->dlambdadT = LIQUID_UNSET;
    const bool withDerivatives = derivatives && transportDerivatives;

    o->transportGap = 0;
    o->transportGapComponent = nullptr;
    if (n == 1) {
        PureLiquidCalculation* l = liquids[0];
        double eta = l->eta(l, Tc, o->rho_i[0]);
        double lambda = l->lambda(l, Tc);
        if (noTransportValue(eta)) noteTransportGap(o, l, 'e'), eta = -1;
        if (noTransportValue(lambda)) noteTransportGap(o, l, 'l'), lambda = -1;
        o->eta_i[0] = eta;
        o->eta = eta;
        o->nu = eta > 0 ? eta / o->d : -1;
        o->lambda = lambda;
        o->Pr = eta > 0 && lambda > 0 ? eta * o->cp / lambda : -1;
        if (withDerivatives) {
            o->detadT = o->dlambdadT = 0;
            if (inRange) {
                o->detadT = o->xi[0] * l->detadT(l, Tc, o->rho_i[0], o->drhodT_i[0], eta);
                o->dlambdadT = o->xi[0] * l->dlambdadT(l, Tc);
            }
        }
        return;
    }

    // Logarithmic mass-fraction mean of the viscosities; volume fractions.
    double lnEta = 0, V = 0;
    bool viscous = true, conducting = true;
    for (int i = 0; i < n; ++i) {
        o->eta_i[i] = liquids[i]->eta(liquids[i], Tc, o->rho_i[i]);
        if (noTransportValue(o->eta_i[i])) viscous = false, noteTransportGap(o, liquids[i], 'e');
        lnEta += o->xi[i] * std::log(o->eta_i[i] > 0 ? o->eta_i[i] : 1.0);
        o->v_i[i] = o->xi[i] / o->rho_i[i];
        V += o->v_i[i];
    }
    for (int i = 0; i < n; ++i) o->phi_i[i] = o->v_i[i] / V;
    // Conductivity: sum over ordered pairs of 2 phi_i phi_j / (1/lambda_i + 1/lambda_j).
    double lambda = 0, dlambda = 0;
    double dV = 0;
    if (withDerivatives)
        for (int i = 0; i < n; ++i) dV += -o->xi[i] * o->drhodT_i[i] / (o->rho_i[i] * o->rho_i[i]);
    for (int i = 0; i < n; ++i) {
        const double li = liquids[i]->lambda(liquids[i], Tc);
        if (noTransportValue(li)) conducting = false, noteTransportGap(o, liquids[i], 'l');
        for (int j = 0; j < n; ++j) {
            const double lj = liquids[j]->lambda(liquids[j], Tc);
            const double H = li * lj / (li + lj);
            lambda += 2 * o->phi_i[i] * o->phi_i[j] * H;
            if (withDerivatives && inRange) {
                // d/dT of the pair term, phi depending on T through the densities.
                const auto dphi = [o, V, dV](int k) {
                    const double dv = -o->xi[k] * o->drhodT_i[k] / (o->rho_i[k] * o->rho_i[k]);
                    return (dv * V - o->v_i[k] * dV) / (V * V);
                };
                const double dli = liquids[i]->dlambdadT(liquids[i], Tc), dlj = liquids[j]->dlambdadT(liquids[j], Tc);
                const double dH = (lj * lj * dli + li * li * dlj) / ((li + lj) * (li + lj));
                dlambda += 2 * ((dphi(i) * o->phi_i[j] + o->phi_i[i] * dphi(j)) * H + o->phi_i[i] * o->phi_i[j] * dH);
            }
        }
    }
    if (!viscous || !conducting) {
        // A component without a viscosity or conductivity: those of the
        // mixture (and the Prandtl number) are not known.
        o->eta = o->nu = viscous ? std::exp(lnEta) : -1;
        if (viscous) o->nu /= o->d;
        o->lambda = conducting ? lambda : -1;
        o->Pr = -1;
        if (withDerivatives) o->detadT = o->dlambdadT = 0;
        return;
    }
    o->eta = std::exp(lnEta);
    o->nu = o->eta / o->d;
    o->lambda = lambda;
    o->Pr = o->eta * o->cp / o->lambda;
    if (withDerivatives) {
        o->detadT = o->dlambdadT = 0;
        if (inRange) {
            // d(ln eta)/dT = sum xi_i (deta_i/dT) / eta_i.
            double dlnEta = 0;
            for (int i = 0; i < n; ++i)
                dlnEta += o->xi[i] *
                          liquids[i]->detadT(liquids[i], Tc, o->rho_i[i], o->drhodT_i[i], o->eta_i[i]) / o->eta_i[i];
            o->detadT = o->eta * dlnEta;
            o->dlambdadT = dlambda;
        }
    }
}
