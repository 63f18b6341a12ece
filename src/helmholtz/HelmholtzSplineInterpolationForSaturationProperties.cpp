#include "helmholtz/HelmholtzSplineInterpolationForSaturationProperties.h"

#include <algorithm>

#include "framework/RefrigerantProperties.h"
#include "helmholtz/SaturationTables.h"

#include "helmholtz/BaseTransportProperties.h"

namespace Vedur {

namespace {

using Helmholtz::HelmholtzEquationOfStateVLE;

// Bounds of the table of a fluid: the larger of the selected set's reducing
// temperature and the fluid's critical temperature, the triple temperature
// and the set's reducing density. A reducing temperature above the set's own
// critical temperature counts only up to that one: no saturation state of the
// set lies above it.
double upperTemperatureOf(const HelmholtzEquationOfStateVLE* eos) {
    const Helmholtz::HelmholtzCoefficients& c = eos->coefficients;
    double Tr = 0;
    if (const Helmholtz::EquationOfStateCoefficients* set = c.SelectedEOS) {
        Tr = set->ReducingParameterForTemperature;
        if (set->CriticalTemperature > 0) Tr = std::min(Tr, set->CriticalTemperature);
    }
    return std::max(Tr, c.CriticalTemperatureCalc_SI);
}
double reducingDensityOf(const HelmholtzEquationOfStateVLE* eos) {
    const Helmholtz::HelmholtzCoefficients& c = eos->coefficients;
    return c.SelectedEOS ? c.SelectedEOS->ReducingParameterForDensity_SI : 0;
}

constexpr const char* kReferenceTag = "HelmholtzSplineInterpolationForSaturationProperties::ReferenceState";

}  // namespace

HelmholtzSplineInterpolationForSaturationProperties::HelmholtzSplineInterpolationForSaturationProperties(
    Helmholtz::HelmholtzEquationOfStateVLE* equationOfState,
    Helmholtz::TransportProperties::BaseTransportProperties* transportModel)
    : SplineInterpolationForSaturationProperties(upperTemperatureOf(equationOfState),
                                                 equationOfState->coefficients.TripleTemperature,
                                                 reducingDensityOf(equationOfState), -1),
      equationOfState(equationOfState),
      transportModel(transportModel) {}

void HelmholtzSplineInterpolationForSaturationProperties::getOnePhaseState_dT(double d, double T, double* p,
                                                                              double* h, double* s, double* cp,
                                                                              double* beta, double* kappa) {
    equationOfState->getState(d, T, p, h, s, cp, beta, kappa, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr, nullptr);
}

void HelmholtzSplineInterpolationForSaturationProperties::transportOf(StatePointData* st) {
    st->eta = st->lambda = 1e-20;
    if (!transportModel || !(st->d > 0) || !(st->T > 0)) return;
    // The ideal-gas value is the state's own; a state filled by one-phase
    // evaluations alone has none yet (-1) and gets it from the equation.
    if (!(st->cp0R > 0))
        equationOfState->getState(st->d, st->T, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, &st->cp0R, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr);
    const double cv = st->cp - st->T * st->beta * st->beta / (st->d * st->kappa);
    transportModel->TransportProperties(st->d, st->T, st->cp, st->beta, st->kappa, cv, st->cp0R, &st->eta,
                                        &st->lambda);
}

void HelmholtzSplineInterpolationForSaturationProperties::getOnePhaseTransportProperties_dT(double d, double T,
                                                                                            StatePointData* state) {
    state->d = d;
    state->T = T;
    transportOf(state);
}

bool HelmholtzSplineInterpolationForSaturationProperties::CalculateSaturationProperties(double T,
                                                                                        StatePointData* bubble,
                                                                                        StatePointData* dew) {
    const bool ok = equationOfState->CalculateSaturationProperties(T, bubble, dew);
    transportOf(bubble);
    transportOf(dew);
    return ok;
}

// ---------------------------------------------------------------- reference states

double HelmholtzSplineInterpolationForSaturationProperties::densityAt(double T, double p) {
    // Start from the saturated state on the side p lies on (vapour: the
    // compressibility factor taken linear in p from 1 at p = 0 to that of
    // the dew point, as the second virial coefficient gives it).
    const double R = equationOfState->coefficients.SpecificGasConstant;
    double start = p / (R * T);
    if (splinesReady() && T < CricondenthermState.T) {
        StatePointData bubble, dew;
        SetSaturationProperties_T(T, &bubble, &dew, nullptr);
        const double Zdew = dew.p / (dew.d * R * T);
        start = p < dew.p ? p / ((1 - (1 - Zdew) * p / dew.p) * R * T) : bubble.d;
    }
    double d = start;
    return equationOfState->rho(T, p, d) == 1 ? d : -1;
}

void HelmholtzSplineInterpolationForSaturationProperties::ReferenceState(ReferenceStates state, double T, double d,
                                                                         double h, double s,
                                                                         RefrigerantProperties* properties) {
    StatePointData bubble, dew;
    double dh = 0, ds = 0;
    // Re-bases the equation at the table's saturated liquid to (hTarget,
    // sTarget) and moves the table by the same amount.
    auto rebase = [&](double hTarget, double sTarget) {
        if (!(bubble.d > 0)) return;  // a table without columns answers nothing
        equationOfState->h_resetCoefficient(bubble.T, bubble.d, hTarget);
        equationOfState->s_resetCoefficient(bubble.T, bubble.d, sTarget);
        dh = hTarget - bubble.h;
        ds = sTarget - bubble.s;
    };
    switch (state) {
    case IIR:
        SetSaturationProperties_T(273.15, &bubble, &dew, properties);
        rebase(200000, 1000);
        break;
    case NBP:
        SetSaturationProperties_p(101325, &bubble, &dew, properties);
        rebase(0, 0);
        break;
    case TRP:
        SetSaturationProperties_T(LowestTemperature, &bubble, &dew, properties);
        rebase(0, 0);
        break;
    case ASHRAE:
        SetSaturationProperties_T(233.15, &bubble, &dew, properties);
        rebase(0, 0);
        break;
    case OTH: {
        if (!(T > 0) || !(d > 0)) {
            // No point given: the fluid's own reference point.
            const Helmholtz::HelmholtzCoefficients& c = equationOfState->coefficients;
            T = c.T_reference;
            d = T > 0 && c.p_reference_SI > 0 ? densityAt(T, c.p_reference_SI) : -1;
            h = c.h_reference_SI;
            s = c.s_reference_SI;
            if (!(d > 0)) {
                if (properties)
                    properties->error_Class(kReferenceTag,
                                            "The reference state OTH needs a reference point (temperature and "
                                            "pressure); the reference state is left unchanged.\n");
                return;
            }
        }
        equationOfState->h_resetCoefficient(T, d, h);
        equationOfState->s_resetCoefficient(T, d, s);
        // The shift is the same all along the table: a point above the
        // table's temperatures moves it by its lowest column.
        SetSaturationProperties_T(T < CricondenthermState.T ? T : LowestTemperature, &bubble, &dew, properties);
        if (!(bubble.d > 0)) return;
        double p, hNow, sNow, cp, beta, kappa;
        getOnePhaseState_dT(bubble.d, bubble.T, &p, &hNow, &sNow, &cp, &beta, &kappa);
        dh = hNow - bubble.h;
        ds = sNow - bubble.s;
        break;
    }
    default:  // OT0 and anything else: unchanged
        if (state == OT0) activeReference = OT0;
        return;
    }
    // A reference point below the table (-40 C or 0 C for a fluid whose
    // triple point is warmer, as water and heavy water; 1 atm below the
    // triple-point pressure of CO2) is the table's extrapolation, which the
    // equation does not share. The equation moved by one constant in h and
    // one in s; the table moves by the same, taken where the two agree, at
    // its lowest column.
    if (state != OTH && bubble.d > 0 && bubble.T < LowestTemperature) {
        StatePointData lowest, lowestDew;
        SetSaturationProperties_T(LowestTemperature, &lowest, &lowestDew, properties);
        if (lowest.d > 0) {
            double p, hNow, sNow, cp, beta, kappa;
            getOnePhaseState_dT(lowest.d, lowest.T, &p, &hNow, &sNow, &cp, &beta, &kappa);
            dh = hNow - lowest.h;
            ds = sNow - lowest.s;
        }
    }
    activeReference = state;
    const int N = DimArraySaturation;
    if (ArraySaturation) {
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < N; ++i) {
                ArraySaturation[(7 + side) * N + i] += dh;
                ArraySaturation[(9 + side) * N + i] += ds;
            }
        }
    }
    for (StatePointData* st : {&CricondenbarState, &CricondenthermState}) {
        st->h += dh;
        st->s += ds;
    }
}

// ---------------------------------------------------------------- table sources

void HelmholtzSplineInterpolationForSaturationProperties::LinkSaturationData(const std::string& mediumName) {
    allocateTable(0);
    IndexOfCricondenbar = IndexOfCricondentherm = IndexOfLastEntry = 0;
    // Each of these points ArraySaturation at the built-in array of its
    // fluid and sets the column count and the four indexes.
    SET_CO2_TABLES
    SET_ETHANOL_TABLES
    SET_R134A_TABLES
    SET_R1234YF_TABLES
    SET_R404APPF_TABLES
    SET_R407CPPF_TABLES
    SET_R410APPF_TABLES
    SET_R507APPF_TABLES
    SET_WATER_TABLES
    if (!ArraySaturation) return;
    // A private copy: a reference-state shift of this table must not move
    // the table of another solver of the same fluid.
    copyTable(ArraySaturation, DimArraySaturation);
    SetSaturationProperties(IndexOfCricondenbar, &CricondenbarState, nullptr);
    SetSaturationProperties(IndexOfCricondentherm, &CricondenthermState, nullptr);
}

void HelmholtzSplineInterpolationForSaturationProperties::TableSaturationProperties2(
    int mode, RefrigerantProperties* properties) {
    const Helmholtz::HelmholtzCoefficients& c = equationOfState->coefficients;
    TableSaturationProperties(c.liquidDensityStart, c.vaporDensityStart, mode, c.NumberOfSatTablePoints, 30,
                              properties);
}

}  // namespace Vedur
