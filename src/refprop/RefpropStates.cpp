// Record operations of RefpropSolver: preparation, critical point,
// saturation, one-phase states and transport properties. REFPROP works in
// K, kPa, mol/L, J/mol and J/(mol K); RefpropUnits converts at every call.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "refprop/RefpropCalls.h"
#include "refprop/RefpropSolver.h"

namespace Vedur {

namespace {

// Start values of a flash after a jump of the inputs: just inside the
// liquid beside the bubble point or the vapour beside the dew point.
void restartNearSaturation(RefrigerantProperties* r, bool liquidSide) {
    // The factors 1.1 and 0.9 move the start density off the saturation line into the single
    // phase: a d_bubble of 1000 kg/m3 starts at 1100, a d_dew of 50 at 45. The temperature is the
    // saturation temperature itself. The bubble and dew values of the new inputs must already be
    // in the record.
    if (liquidSide) {
        r->T = r->T_bubble;
        r->d = 1.1 * r->d_bubble;
    } else {
        r->T = r->T_dew;
        r->d = 0.9 * r->d_dew;
    }
}

// A composition of n fractions, the rest of the 20 zero.
void fill20(double* out, const std::vector<double>& from, int n) {
    // Clearing the whole array first means an n of zero, or a vector shorter than n, leaves zeros
    // behind instead of stale fractions. The loop stops at the smallest of n, the array size and
    // the vector size.
    std::fill(out, out + REFPROP_MAX_COMPONENTS, 0.0);
    for (int i = 0; i < n && i < REFPROP_MAX_COMPONENTS && static_cast<size_t>(i) < from.size(); ++i)
        out[i] = from[static_cast<size_t>(i)];
}

}  // namespace

namespace {

// The solver whose setup failed in the calling thread's current call, and
// the records the call has given up on since: the rest of the call gives -1
// without calling the library, and each of these records computes
// everything afresh on its next call.
thread_local const RefpropSolver* failedSetup = nullptr;
// Borrowed pointers, one list per thread, so a failed setup in one thread does not refuse the
// records of another. enterCall and leaveCall both empty it.
thread_local std::vector<RefrigerantProperties*> refusedRecords;

// Every value a call can read from the record is -1; the critical block and
// composition of a record of one substance (prepared when it was made) stay.
void refuseRecord(RefrigerantProperties* r) {
    invalidateCache_properties(r);
    for (double* f : {&r->drhodp_hxi, &r->drhodh_pxi, &r->sigma, &r->d_l, &r->d_v, &r->h_l, &r->h_v, &r->p_l,
                      &r->p_v, &r->s_l, &r->s_v, &r->T_l, &r->T_v, &r->cp_l, &r->cp_v, &r->cv_l, &r->cv_v,
                      &r->beta_l, &r->beta_v, &r->kappa_l, &r->kappa_v, &r->eta_l, &r->eta_v, &r->lambda_l,
                      &r->lambda_v, &r->M_l, &r->M_v, &r->M_vbubble, &r->M_ldew, &r->d_vbubble, &r->d_ldew,
                      &r->d_bubble, &r->h_bubble, &r->p_bubble, &r->s_bubble, &r->T_bubble, &r->cp_bubble,
                      &r->cv_bubble, &r->beta_bubble, &r->kappa_bubble, &r->w_bubble, &r->d_dew, &r->h_dew,
                      &r->p_dew, &r->s_dew, &r->T_dew, &r->cp_dew, &r->cv_dew, &r->beta_dew, &r->kappa_dew,
                      &r->w_dew})
        *f = -1;
    // The vectors keep their length and just their values change, so later library calls can still
    // write through data().
    for (std::vector<double>* v : {&r->drhodxi_ph, &r->x_l, &r->x_v, &r->xi_l, &r->xi_v, &r->x_vbubble, &r->x_ldew,
                                   &r->xi_vbubble, &r->xi_ldew})
        std::fill(v->begin(), v->end(), -1.0);
    // For a record of one substance criticalPointOfComposition returns at once, so its critical
    // block, M and x would not be computed again there if they were overwritten here. The test is
    // on the record's nc, which can be 1 for a solver of several components.
    if (r->nc > 1) {
        for (double* f : {&r->dc, &r->hc, &r->sc, &r->cpc, &r->cvc, &r->betac, &r->kappac, &r->lambdac, &r->etac,
                          &r->sigmac, &r->T_cct, &r->Tc, &r->p_cct, &r->pc, &r->M})
            *f = -1;
        std::fill(r->x.begin(), r->x.end(), -1.0);
    }
    // A call may run several operations on the same record; it is listed once however often it is
    // refused.
    if (std::find(refusedRecords.begin(), refusedRecords.end(), r) == refusedRecords.end())
        refusedRecords.push_back(r);
}

}  // namespace

// Forgets a failure noted by an earlier call of this thread, so the first operation that needs the
// library tries the setup again.
void RefpropSolver::enterCall() {
    failedSetup = nullptr;
    refusedRecords.clear();
}

// Runs through the refused records before the list is emptied. A level of 0 also matters to
// activate, which reads a level above 0 as a composition worth keeping: the -1 mole fractions of a
// refused mixture record are then not carried across the next setup.
void RefpropSolver::leaveCall() {
    for (RefrigerantProperties* r : refusedRecords) r->validityLevel = 0;
    refusedRecords.clear();
    failedSetup = nullptr;
}

// Gate of the record operations: on false the caller returns without touching the library. The
// failure test comes first, so further operations of the same call are refused without a second
// setup attempt and a second message. When this solver is active already, nothing is set up and
// the record stays untouched.
bool RefpropSolver::activate(RefrigerantProperties* r) {
    if (failedSetup == this) {
        refuseRecord(r);
        return false;
    }
    if (this == ActiveRefpropSolver) return true;
    // A mixture record whose composition the framework has set keeps its
    // own mole fractions and molar mass across the setup.
    const bool keep = r->nc > 1 && r->validityLevel > 0;
    // Real copies, taken before the setup, because setupDynamicMixture writes x and M of the
    // record it works through.
    const std::vector<double> x = r->x;
    const double M = r->M;
    if (!setupDynamicMixture(r)) {
        // The library is set up for no one now; the next call tries again.
        ActiveRefpropSolver = nullptr;
        failedSetup = this;
        refuseRecord(r);
        return false;
    }
    // Set after the setup has succeeded, so the global does not name a solver whose fluids REFPROP
    // failed to load.
    ActiveRefpropSolver = this;
    if (keep) {
        r->x = x;
        r->M = M;
    }
    return true;
}

// ---------------------------------------------------------------- critical point

void RefpropSolver::criticalCore(RefrigerantProperties* r, const char* context, bool transport) {
    // Needs x and M of the record to be set beforehand: x goes to the library and M turns its
    // molar results into values per kg. The caller holds the lock and has activated the solver.
    auto& t = RefpropEntryPoints;
    const RefpropUnits u{r->M};
    LibraryStatus st;
    double* x = r->x.data();
    double T = 0, p = 0, D = 0;
    MolarState m;
    if (useRefpropInternalSplines) {
        // Builds the phase boundary splines of composition x, which MAXT and MAXP evaluate, so it
        // has to run first. Its own status is dropped; the two calls after it report theirs.
        REFPROP_ROUTINE(t, SATSPLNdll)(x, &st.ierr, st.herr, REFPROP_MESSAGE_LENGTH);
        st.clear();
        REFPROP_ROUTINE(t, MAXTdll)(x, &T, &p, &D, &st.ierr, st.herr, REFPROP_MESSAGE_LENGTH);
        st.report(r, context, "Refprop Error Message:\n%s\n", st.text());
        // The pressure is taken from the equation of state at the T and D found, not from the p
        // the routine returns, so that p, T and density of the stored point agree with later
        // therm2 results.
        m = therm2(t, T, D, x);
        r->dc = u.kgPerM3(D);
        r->p_cct = RefpropUnits::Pa(m.p);
        r->T_cct = T;
        // Second point of the boundary, the one of highest pressure. It replaces dc and leaves T,
        // D and m behind, so h, s, cp and the transport values below belong to this point, while
        // T_cct and p_cct keep those of the highest temperature.
        REFPROP_ROUTINE(t, MAXPdll)(x, &T, &p, &D, &st.ierr, st.herr, REFPROP_MESSAGE_LENGTH);
        st.report(r, context, "Refprop Error Message:\n%s\n", st.text());
        m = therm2(t, T, D, x);
        r->dc = u.kgPerM3(D);
        r->p_ccb() = RefpropUnits::Pa(m.p);
        r->T_ccb() = T;
    } else {
        REFPROP_ROUTINE(t, CRITPdll)(x, &T, &p, &D, &st.ierr, st.herr, REFPROP_MESSAGE_LENGTH);
        st.report(r, context, "Refprop Error Message:\n%s\n", st.text());
        m = therm2(t, T, D, x);
        // Without the splines one critical point serves as both limits, so that saturation can
        // test a temperature against T_cct and a pressure against p_ccb in either case.
        r->p_cct = r->p_ccb() = RefpropUnits::Pa(m.p);
        r->dc = u.kgPerM3(D);
        r->T_cct = r->T_ccb() = T;
    }
    // The table's critical data replace the points found above, so that the limits in the record
    // match the table that supplies the saturation states.
    if (hybridMode) {
        copyTableCriticalData(r);
        return;
    }
    r->hc = u.perKg(m.h);
    r->sc = u.perKg(m.s);
    r->cpc = u.perKg(m.cp);
    r->cvc = u.perKg(m.cv);
    r->betac = m.beta;
    r->kappac = RefpropUnits::perPa(m.kappa);
    if (transport && r->computeTransportProperties && transportPropertiesAvailable) {
        // Just below the critical density, where the conductivity is finite.
        double Dt = 0.999 * D, eta = 0, tcx = 0;
        REFPROP_ROUTINE(t, TRNPRPdll)(&T, &Dt, x, &eta, &tcx, &st.ierr, st.herr, REFPROP_MESSAGE_LENGTH);
        st.report(r, context, "Refprop Error Message:\n%s\n", st.text());
        // Surface tension vanishes at the critical point, where liquid and vapour become the same.
        r->sigmac = 0;
        r->lambdac = tcx;
        r->etac = RefpropUnits::PaS(eta);
    }
}

// Fills what stays constant in a record of one substance: composition, molar mass and critical
// block. A mixture record gets these later for its composition, from criticalPointOfComposition,
// and receives just the start values at the end here. When the setup fails, the data come from the
// default record instead.
void RefpropSolver::prepareProperties(RefrigerantProperties* r) {
    RefpropLock lock;
    const char* context = "RefpropSolver::prepareProperties";
    if (activate(r)) {
        if (r->computeTransportProperties && !transportPropertiesAvailable)
            r->error_Class(context, "Transport properties are not available for %s.\n", mediumName.c_str());
        // The record's nc and the solver's nc differ for a predefined mixture: the record counts
        // one substance while the solver holds several components, whose massFractions are then
        // converted.
        if (r->nc == 1) {
            double wmix = 0;
            if (hybridMode) {
                copyTableCriticalData(r);
                REFPROP_ROUTINE(RefpropEntryPoints, XMOLEdll)(massFractions, r->x.data(), &wmix);
                r->M = RefpropUnits::kgPerMol(wmix);
                return;
            }
            if (nc == 1) {
                r->xi[0] = 1;
                r->x[0] = 1;
            }
            REFPROP_ROUTINE(RefpropEntryPoints, XMOLEdll)(massFractions, r->x.data(), &wmix);
            // M must be in place before criticalCore, which divides the molar results by it.
            r->M = RefpropUnits::kgPerMol(wmix);
            criticalCore(r, context, true);
        }
    } else {
        // Without the library a new record of one substance takes what the
        // default record was prepared with (the same fluid and composition),
        // so that it works once the library is set up again.
        const RefrigerantProperties* from = defaultProperties;
        // The default record has no other record to copy from, and a mixture record's critical
        // point depends on a composition not fixed yet. Both leave here without the start values
        // below.
        if (r == from || r->nc != 1 || !from || from->nc != 1) return;
        r->xi = from->xi;
        r->x = from->x;
        r->M = from->M;
        for (double RefrigerantProperties::*f :
             {&RefrigerantProperties::T_cct, &RefrigerantProperties::Tc, &RefrigerantProperties::p_cct,
              &RefrigerantProperties::pc, &RefrigerantProperties::dc, &RefrigerantProperties::hc,
              &RefrigerantProperties::sc, &RefrigerantProperties::cpc, &RefrigerantProperties::cvc,
              &RefrigerantProperties::betac, &RefrigerantProperties::kappac, &RefrigerantProperties::lambdac,
              &RefrigerantProperties::etac, &RefrigerantProperties::sigmac})
            r->*f = from->*f;
    }
    // Marks the transport fields as not computed when they were not asked for or the fluid has no
    // transport models, so that no uninitialised value stays in them.
    if (!(r->computeTransportProperties && transportPropertiesAvailable)) {
        for (double* v : {&r->eta_l, &r->eta_v, &r->lambda_l, &r->lambda_v, &r->lambda, &r->eta, &r->sigma,
                          &r->lambdac, &r->etac, &r->sigmac})
            *v = kRefpropPlaceholder;
    }
    // Both phases start with the overall composition. computeTransportProperties hands x_l and x_v
    // to the surface tension routine even for a one-phase state. The length is limited by the
    // solver's component count and by x; a negative count copies nothing.
    const size_t n = std::min(static_cast<size_t>(std::max(nc, 0)), r->x.size());
    std::copy(r->x.begin(), r->x.begin() + static_cast<std::ptrdiff_t>(n), r->x_l.begin());
    std::copy(r->x.begin(), r->x.begin() + static_cast<std::ptrdiff_t>(n), r->x_v.begin());
}

// The library finds critical temperature and pressure together, so both entry points share one
// path. The xi argument is ignored: the composition must already be in the record.
void RefpropSolver::computeCriticalPoint_T_xi(const double*, RefrigerantProperties* r) {
    criticalPointOfComposition(r, "RefpropSolver::computeCriticalPoint_T_xi");
}

void RefpropSolver::computeCriticalPoint_p_xi(const double*, RefrigerantProperties* r) {
    criticalPointOfComposition(r, "RefpropSolver::computeCriticalPoint_p_xi");
}

void RefpropSolver::criticalPointOfComposition(RefrigerantProperties* r, const char* context) {
    // A record of one substance keeps the critical block that prepareProperties gave it.
    if (r->nc == 1) return;
    RefpropLock lock;
    if (!activate(r)) return;
    double z[REFPROP_MAX_COMPONENTS], wmix = 0;
    fill20(z, r->xi, std::min(r->nc, nc));
    // Turns the mass fractions into the record's mole fractions and yields the molar mass of the
    // mixture; criticalCore relies on both.
    REFPROP_ROUTINE(RefpropEntryPoints, XMOLEdll)(z, r->x.data(), &wmix);
    r->M = RefpropUnits::kgPerMol(wmix);
    criticalCore(r, context, nc > 1);
}

// Returns the molar mass in kg/mol, or -1 after a failed setup, without changing M or x of the
// record. A record with fewer than two components uses its stored mole fractions; otherwise the
// mass fractions come from xi or, when that is null, from the record.
double RefpropSolver::M_xi(const double* xi, RefrigerantProperties* r) {
    RefpropLock lock;
    if (!activate(r)) return -1;
    double wmix = 0;
    if (r->nc < 2) {
        REFPROP_ROUTINE(RefpropEntryPoints, WMOLdll)(r->x.data(), &wmix);
        return RefpropUnits::kgPerMol(wmix);
    }
    const int n = std::min(nc, REFPROP_MAX_COMPONENTS);
    double z[REFPROP_MAX_COMPONENTS] = {}, x[REFPROP_MAX_COMPONENTS] = {};
    double last = 1;
    // The last mass fraction is not read but follows from the others: for three components with
    // 0.3 and 0.5 given, it becomes 1 - 0.3 - 0.5 = 0.2.
    for (int i = 0; i + 1 < n; ++i) {
        z[i] = xi ? xi[i] : r->xi[static_cast<size_t>(i)];
        last -= z[i];
    }
    if (n > 0) z[n - 1] = last;
    REFPROP_ROUTINE(RefpropEntryPoints, XMOLEdll)(z, x, &wmix);
    return RefpropUnits::kgPerMol(wmix);
}

// Takes the lock but does not activate the solver, so the solver must be the active one already.
// Components count from 1 in the library and from 0 in moleFractions. With limits of 200 K and 150
// K and fractions 0.4 and 0.6 the result is 80 + 90 = 170 K.
double RefpropSolver::guessForTripleTemperature() {
    RefpropLock lock;
    double sum = 0;
    for (int i = 1; i <= std::min(nc, REFPROP_MAX_COMPONENTS); ++i) sum += componentLowerLimit(i) * moleFractions[i - 1];
    return sum;
}

// ---------------------------------------------------------------- saturation

void RefpropSolver::computeSaturationProperties_Txi(double T, const double*, RefrigerantProperties* r) {
    saturation(T, true, r);
}

void RefpropSolver::computeSaturationProperties_pxi(double p, const double*, RefrigerantProperties* r) {
    saturation(p, false, r);
}

// Fills the bubble and dew fields of the record at a given T or p. The sources are tried in order:
// the table, the critical state at or above the limits, then the library. The one-phase operations
// take their phase choice and start values from these fields, so they rely on this having run for
// their inputs.
void RefpropSolver::saturation(double value, bool byT, RefrigerantProperties* r) {
    RefpropLock lock;
    if (!activate(r)) return;
    auto& t = RefpropEntryPoints;
    const bool transport = r->computeTransportProperties && transportPropertiesAvailable;
    const RefpropUnits u{r->M};
    double* x = r->x.data();
    if (byT) r->T_bubble = r->T_dew = value;
    else r->p_bubble = r->p_dew = value;

    if (hybridMode) {
        tableSaturation(value, byT, r);
        return;
    }

    // A mixture can have its highest two-phase temperature and its highest two-phase pressure at
    // different points, hence T_cct for one input and p_ccb for the other. A value equal to the
    // limit already counts as critical.
    if (byT ? value >= r->T_cct : value >= r->p_ccb()) {
        // Both saturation states are the critical state.
        r->x_vbubble = r->x_ldew = r->x;
        r->M_vbubble = r->M_ldew = r->M;
        r->d_bubble = r->d_ldew = r->d_vbubble = r->d_dew = r->dc;
        r->h_bubble = r->h_dew = r->hc;
        r->s_bubble = r->s_dew = r->sc;
        if (byT) r->p_bubble = r->p_dew = r->p_cct;
        else r->T_bubble = r->T_dew = r->T_ccb();
        r->cp_bubble = r->cp_dew = r->cpc;
        r->beta_bubble = r->beta_dew = r->betac;
        r->kappa_bubble = r->kappa_dew = r->kappac;
        // (No speed of sound or cv of the critical state is given: none of
        // an earlier state stays either.)
        r->cv_bubble = r->cv_dew = r->w_bubble = r->w_dew = -1;
        // At the critical point liquid and vapour are one state, so both phases get the same
        // viscosity and conductivity.
        if (transport) {
            r->eta_l = r->eta_v = r->etac;
            r->lambda_l = r->lambda_v = r->lambdac;
        }
        return;
    }

    LibraryStatus st;
    // A saturation state the library does not give (outside its two-phase
    // range) is no error of a call that asks for a one-phase state: its
    // values are -1 and the reason is kept for a call that asks for them.
    bool saturationFailed = false;
    // The flag stays set once raised: when the bubble call fails and the dew call succeeds, both
    // states are still discarded below. Clearing the status lets the next library call start
    // without the old error.
    const auto reportFailure = [&]() {
        if (st.ierr == 0) return;
        saturationFailed = true;
        char text[REFPROP_MESSAGE_LENGTH + 64];
        snprintf(text, sizeof text, "the library gives no saturation state at %s = %g (%s)", byT ? "T" : "p", value,
                 st.text());
        r->unavailableReason = text;
        st.clear();
    };
    // Calls SATT with T (negated: start from p, Dl, Dv) or SATP with p.
    const auto saturate = [&](int kph, double& T, double& p, double& Dl, double& Dv, double* xl, double* xv) {
        if (byT) REFPROP_ROUTINE(t, SATTdll)(&T, x, &kph, &p, &Dl, &Dv, xl, xv, &st.ierr, st.herr,
                                             REFPROP_MESSAGE_LENGTH);
        else REFPROP_ROUTINE(t, SATPdll)(&p, x, &kph, &T, &Dl, &Dv, xl, xv, &st.ierr, st.herr,
                                         REFPROP_MESSAGE_LENGTH);
        T = std::fabs(T);
        reportFailure();
    };
    double bubbleDl = 0, dewDv = 0;
    // For a pure fluid bubble and dew point share the same T and p, so one call delivers both
    // densities. Pseudo-pure fluids and mixtures need a call for each, since their two saturation
    // lines differ.
    if (nc == 1 && !isPseudoPureFluid) {
        double T = byT ? value : 0, p = byT ? 0 : RefpropUnits::kPa(value), Dl = 0, Dv = 0;
        saturate(1, T, p, Dl, Dv, r->x_l.data(), r->x_v.data());
        r->d_bubble = r->d_ldew = u.kgPerM3(Dl);
        r->d_dew = r->d_vbubble = u.kgPerM3(Dv);
        r->p_bubble = r->p_dew = RefpropUnits::Pa(p);
        r->T_bubble = r->T_dew = T;
        r->x_vbubble = r->x_ldew = r->x;
        r->M_vbubble = r->M_ldew = r->M;
        bubbleDl = Dl;
        dewDv = Dv;
    } else {
        if (nc == 1) r->M_vbubble = r->M_ldew = r->M;
        double scratch[REFPROP_MAX_COMPONENTS] = {}, wmix = 0;
        // The library finds its own start values (the record's earlier
        // saturation states as starts made the state found depend on the
        // calls before).
        double Dl = 0, Dv = 0;
        double p = byT ? 0 : RefpropUnits::kPa(value);
        double T = byT ? value : 0;
        // Phase flag 1 asks for the bubble point. The liquid there has the overall composition, so
        // its fractions go to scratch, and the fractions of the first vapour are kept in
        // x_vbubble.
        saturate(1, T, p, Dl, Dv, scratch, r->x_vbubble.data());
        // Saved because p is reused by the dew call, while the pressures are written to the record
        // after both calls.
        const double bubbleP = p;
        r->T_bubble = T;
        r->d_bubble = u.kgPerM3(Dl);
        bubbleDl = Dl;
        if (nc > 1) {
            REFPROP_ROUTINE(t, WMOLdll)(r->x_vbubble.data(), &wmix);
            r->M_vbubble = RefpropUnits::kgPerMol(wmix);
            // The first vapour has its own composition and therefore its own molar mass; the
            // record's M would give a wrong density. With 0.044 kg/mol and 2 mol/L this gives
            // 0.044 * 2 * 1000 = 88 kg/m3.
            r->d_vbubble = r->M_vbubble * Dv * 1000;
            REFPROP_ROUTINE(t, XMASSdll)(r->x_vbubble.data(), r->xi_vbubble.data(), &wmix);
        }
        // Start values and input are set afresh, so that the dew calculation does not begin from
        // the results of the bubble point.
        Dv = Dl = 0;
        p = byT ? 0 : RefpropUnits::kPa(value);
        T = byT ? value : 0;
        // Phase flag 2 asks for the dew point. Here the vapour has the overall composition, and
        // the fractions of the first liquid drop are kept in x_ldew.
        saturate(2, T, p, Dl, Dv, r->x_ldew.data(), scratch);
        r->T_dew = T;
        r->d_dew = u.kgPerM3(Dv);
        dewDv = Dv;
        if (nc == 1) {
            r->d_vbubble = r->d_dew;
            r->d_ldew = r->d_bubble;
        } else {
            REFPROP_ROUTINE(t, WMOLdll)(r->x_ldew.data(), &wmix);
            r->M_ldew = RefpropUnits::kgPerMol(wmix);
            r->d_ldew = r->M_ldew * Dl * 1000;
            REFPROP_ROUTINE(t, XMASSdll)(r->x_ldew.data(), r->xi_ldew.data(), &wmix);
        }
        r->p_bubble = RefpropUnits::Pa(bubbleP);
        r->p_dew = RefpropUnits::Pa(p);
    }
    if (saturationFailed) {
        // No saturated states here: the record holds none (a state of these
        // inputs is one phase).
        clearSaturationFields(r);
        r->T_bubble = r->T_dew = r->d_vbubble = r->d_ldew = -1;
        clearPhaseCompositions(r);
        return;
    }

    // Both saturated phases are evaluated with the overall composition x, which the liquid has at
    // the bubble point and the vapour at the dew point. The molar densities come straight from the
    // saturation calls, without a detour through kg/m3.
    const MolarState b = therm2(t, r->T_bubble, bubbleDl, x);
    const MolarState d = therm2(t, r->T_dew, dewDv, x);
    r->w_bubble = b.w;
    r->beta_bubble = b.beta;
    r->h_bubble = u.perKg(b.h);
    r->s_bubble = u.perKg(b.s);
    r->cp_bubble = u.perKg(b.cp);
    r->cv_bubble = u.perKg(b.cv);
    r->kappa_bubble = RefpropUnits::perPa(b.kappa);
    r->w_dew = d.w;
    r->beta_dew = d.beta;
    r->h_dew = u.perKg(d.h);
    r->s_dew = u.perKg(d.s);
    r->cp_dew = u.perKg(d.cp);
    r->cv_dew = u.perKg(d.cv);
    r->kappa_dew = RefpropUnits::perPa(d.kappa);

    if (transport) {
        double eta = 0, tcx = 0;
        if (!byT || bubbleDl > 0) {
            REFPROP_ROUTINE(t, TRNPRPdll)(&r->T_bubble, &bubbleDl, x, &eta, &tcx, &st.ierr, st.herr,
                                          REFPROP_MESSAGE_LENGTH);
            // (A phase without transport values: -1, no error of the call.)
            const bool failed = st.ierr != 0;
            // The failure is noted before the status is cleared, because the values below depend
            // on it and the vapour call needs a fresh status. The viscosity needs a unit
            // conversion; the conductivity is already in W/(m K).
            st.clear();
            r->eta_l = failed ? -1 : RefpropUnits::PaS(eta);
            r->lambda_l = failed ? -1 : tcx;
        }
        REFPROP_ROUTINE(t, TRNPRPdll)(&r->T_dew, &dewDv, x, &eta, &tcx, &st.ierr, st.herr, REFPROP_MESSAGE_LENGTH);
        const bool failed = st.ierr != 0;
        st.clear();
        r->eta_v = failed ? -1 : RefpropUnits::PaS(eta);
        r->lambda_v = failed ? -1 : tcx;
    }
}

// Needs saturationTable to exist. The state of highest temperature supplies the whole block, the
// state of highest pressure just T_ccb and p_ccb. Values are copied without conversion, so the
// table is expected to hold the record's units.
void RefpropSolver::copyTableCriticalData(RefrigerantProperties* r) const {
    const StatePointData& top = saturationTable->CricondenthermState;
    const StatePointData& ccb = saturationTable->CricondenbarState;
    r->T_cct = top.T;
    r->p_cct = top.p;
    r->T_ccb() = ccb.T;
    r->p_ccb() = ccb.p;
    r->dc = top.d;
    r->hc = top.h;
    r->sc = top.s;
    r->cpc = top.cp;
    r->betac = top.beta;
    r->kappac = top.kappa;
    r->lambdac = top.lambda;
    r->etac = top.eta;
    r->sigmac = 0;
}

void RefpropSolver::tableSaturation(double value, bool byT, RefrigerantProperties* r) {
    StatePointData bubble, dew;
    if (byT) saturationTable->SetSaturationProperties_T(value, &bubble, &dew, r);
    else saturationTable->SetSaturationProperties_p(value, &bubble, &dew, r);
    // cv and the speed of sound of a saturated state from its cp, beta and kappa.
    const auto cv = [](const StatePointData& st) { return st.cp - st.T * st.beta * st.beta / (st.d * st.kappa); };
    // The bracket is the isentropic compressibility. For a gas with T = 300 K, d = 1.161 kg/m3,
    // beta = 1/300, kappa = 1e-5 and cp = 1005 it is 1e-5 - 2.86e-6 = 7.14e-6 per Pa, so w is
    // about 347 m/s; the cv formula above gives about 718 J/(kg K).
    const auto w = [](const StatePointData& st) {
        return 1 / std::sqrt(st.d * (st.kappa - st.T * st.beta * st.beta / (st.d * st.cp)));
    };
    r->T_bubble = bubble.T, r->d_bubble = bubble.d, r->h_bubble = bubble.h, r->s_bubble = bubble.s;
    r->cp_bubble = bubble.cp, r->beta_bubble = bubble.beta, r->kappa_bubble = bubble.kappa, r->p_bubble = bubble.p;
    r->cv_bubble = cv(bubble), r->w_bubble = w(bubble);
    r->dd_ldp_sat = bubble.dddp, r->dh_ldp_sat = bubble.dhdp;
    // A table value below kRefpropPlaceholder is raised to it, the same mark prepareProperties
    // uses for transport values that were not computed.
    r->eta_l = std::max(bubble.eta, kRefpropPlaceholder), r->lambda_l = std::max(bubble.lambda, kRefpropPlaceholder);
    r->T_dew = dew.T, r->d_dew = dew.d, r->h_dew = dew.h, r->s_dew = dew.s;
    r->cp_dew = dew.cp, r->beta_dew = dew.beta, r->kappa_dew = dew.kappa, r->p_dew = dew.p;
    r->cv_dew = cv(dew), r->w_dew = w(dew);
    r->dd_vdp_sat = dew.dddp, r->dh_vdp_sat = dew.dhdp;
    r->eta_v = std::max(dew.eta, kRefpropPlaceholder), r->lambda_v = std::max(dew.lambda, kRefpropPlaceholder);
    // The incipient phases are not tabulated: each saturated phase stands
    // for the phase in equilibrium with the other.
    r->x_vbubble = r->x_ldew = r->x;
    r->M_vbubble = r->M_ldew = r->M;
    r->d_vbubble = r->d_dew;
    r->d_ldew = r->d_bubble;
}

// ---------------------------------------------------------------- one-phase states

void RefpropSolver::completeState(RefrigerantProperties* r, double T, double D, KeptInputs kept) {
    // Last step of the one-phase operations: T and D fix the state and everything else follows
    // from one therm2 call. Inputs flagged in kept stay exactly as the caller gave them, so the
    // small remaining error of a flash does not alter them. D is in mol/L, and M and x of the
    // record must belong to the composition.
    const RefpropUnits u{r->M};
    r->T = T;
    r->d = u.kgPerM3(D);
    const MolarState m = therm2(RefpropEntryPoints, T, D, r->x.data());
    if (!kept.p) r->p = RefpropUnits::Pa(m.p);
    if (!kept.h) r->h = u.perKg(m.h);
    if (!kept.s) r->s = u.perKg(m.s);
    r->cv = u.perKg(m.cv);
    r->cp = u.perKg(m.cp);
    r->w = m.w;
    r->mu_JT = RefpropUnits::KPerPa(m.hjt);
    r->kappa = RefpropUnits::perPa(m.kappa);
    r->beta = m.beta;
    // The bound on v keeps a vanishing or negative density from dividing by zero or giving a
    // negative volume.
    const double d = r->d, v = d > 1e-12 ? 1 / d : 1e12;
    // Multiplied out, this is d * kappa + beta * (1 - beta * T) / cp. For an ideal gas beta * T is
    // 1 and just d * kappa remains: with d = 1.161 and kappa = 1e-5 that is 1.161e-5 kg/(m3 Pa).
    r->drhodp_hxi = d * d * (T * r->beta * r->beta * v * v - r->beta * v * v - v * r->kappa * r->cp) / (-r->cp);
    r->drhodh_pxi = r->beta * v * (-d * d) / r->cp;
    // The denominator equals d squared times the isentropic compressibility, so gamma is cp / cv.
    // With the ideal gas numbers beta = 1/300 and cp = 1005, drhodh_pxi is -3.85e-6 and gamma is
    // 1.348e-5 / 0.963e-5 = 1.4.
    r->gamma = r->kappa * d * d / (r->drhodp_hxi * d + r->drhodh_pxi);
}

void RefpropSolver::compute1PProperties_dTxi(double d, double T, const double*, RefrigerantProperties* r) {
    RefpropLock lock;
    if (!activate(r)) return;
    // Density and temperature determine the state directly, so there is no iteration and no start
    // value. Both are stored first because xOnePhase_dTxi gets nothing but the record.
    r->d = d;
    r->T = T;
    r->q = xOnePhase_dTxi(r);
    completeState(r, T, RefpropUnits{r->M}.molPerL(d), {false, false, false});
}

// Solves for T and D at given p and h, starting from the record's previous state when that is
// close. Up to four attempts follow, from the fastest routine to the general flash; each runs when
// the one before it failed or is absent.
void RefpropSolver::compute1PProperties_phxi(double p, double h, const double*, RefrigerantProperties* r) {
    RefpropLock lock;
    if (!activate(r)) return;
    auto& t = RefpropEntryPoints;
    const RefpropUnits u{r->M};
    // Must come before p and h are overwritten, since it compares them with the previous inputs.
    // From 10 bar to 10.2 bar the change is 2 % and the old state is a good start; to 10.5 bar it
    // is 4.8 % and the start moves to the saturation line. The mean of h_bubble and h_dew decides
    // the side.
    if (std::fabs(r->p - p) / p > 0.03 || std::fabs(r->h - h) > 50000)
        restartNearSaturation(r, h < (r->h_bubble + r->h_dew) / 2);
    r->p = p;
    r->h = h;
    double P = RefpropUnits::kPa(p), H = u.perMol(h), D = u.molPerL(r->d), T = r->T;
    const double T0 = T;
    int kph = h > r->h_bubble ? 2 : 1;
    // A density between those of vapour and liquid belongs to a two-phase mixture and would
    // mislead a one-phase search, so it is not offered as a start.
    if (r->d_v < r->d && r->d < r->d_l) D = -1;
    LibraryStatus st;
    double* x = r->x.data();
    // PHFL1Qrndll is optional: a library without it starts with PHFL1dll.
    RefpropFunction_PHFL1Qrndll* const firstFlash = REFPROP_ROUTINE(t, PHFL1Qrndll);
    if (firstFlash) firstFlash(&P, &H, x, &kph, &T, &D, &st.ierr, st.herr, REFPROP_MESSAGE_LENGTH);
    // A failed attempt may have changed T and D, so both are restored from the record's start
    // before PHFL1 tries again.
    if (!firstFlash || st.ierr != 0) {
        st.clear();
        T = T0;
        D = u.molPerL(r->d);
        REFPROP_ROUTINE(t, PHFL1dll)(&P, &H, x, &kph, &T, &D, &st.ierr, st.herr, REFPROP_MESSAGE_LENGTH);
    }
    // The record's start values did not lead to a solution; -1 takes their place for another
    // attempt in the same phase.
    if (st.ierr != 0) {
        st.clear();
        T = D = -1;
        REFPROP_ROUTINE(t, PHFL1dll)(&P, &H, x, &kph, &T, &D, &st.ierr, st.herr, REFPROP_MESSAGE_LENGTH);
    }
    // The general flash takes neither a start value nor a phase flag. Its phase compositions and
    // other properties go to local variables and are dropped, as completeState computes the
    // properties from T and D.
    if (st.ierr != 0) {
        st.clear();
        T = D = -1;
        double Dl, Dv, xl[REFPROP_MAX_COMPONENTS], xv[REFPROP_MAX_COMPONENTS], q, e, s, cv, cp, w;
        REFPROP_ROUTINE(t, PHFLSHdll)(&P, &H, x, &T, &D, &Dl, &Dv, xl, xv, &q, &e, &s, &cv, &cp, &w, &st.ierr, st.herr,
                                      REFPROP_MESSAGE_LENGTH);
    }
    // Earlier attempts cleared their status, so what is reported here is the outcome of the last
    // one.
    st.report(r, "RefpropSolver::compute1PProperties_phxi",
              "Could not calculate dT from ph (p=%g,h=%g) - Refprop Error Message:\n%s\n", p, h, st.text());
    if (!flashReachesInputs(r, P, H, false, T, D, "RefpropSolver::compute1PProperties_phxi")) T = D = -1;
    completeState(r, T, D, {true, true, false});
    r->q = xOnePhase_phxi(r);
    // Passes on the phase flag and the density just found, so the perturbed states are searched in
    // the same phase and start close to their solution.
    if (r->nc >= 2) densityDerivative_ph(r, p, h, kph, D);
}

// A flash beyond the library's pressures, or one that ended beyond its
// temperatures, without an error at a state whose pressure and h (or s) are
// not the inputs (a library that stops at its limits): no state, with one
// message. The molar inputs P (kPa) and Y.
bool RefpropSolver::flashReachesInputs(RefrigerantProperties* r, double P, double Y, bool entropy, double T, double D,
                                       const char* context) {
    // Written as negated comparisons so that a NaN is caught as well as the -1 of a failed flash.
    if (!(T > 0) || !(D > 0)) return true;  // refused already (said so)
    // Within the library's pressures and temperatures its flashes end at
    // their inputs (no further call of the library there).
    const double pInput = RefpropUnits::Pa(P);
    if (pInput >= range.pmin && pInput <= range.pmax && T >= range.Tmin && T <= range.Tmax) return true;
    const MolarState m = therm2(RefpropEntryPoints, T, D, r->x.data());
    const double y = entropy ? m.s : m.h;
    // The floor keeps the tolerance from shrinking to nothing where h or s passes through zero. An
    // h of 20000 J/mol allows 0.02 J/mol, an h of 0 still 0.001 J/mol; for s the floor is 1 J/(mol
    // K).
    const double scale = entropy ? std::max(std::fabs(Y), 1.0) : std::max(std::fabs(Y), 1e3);
    if (std::fabs(m.p - P) <= 1e-6 * P && std::fabs(y - Y) <= 1e-6 * scale) return true;
    const RefpropUnits u{r->M};
    r->error_Class(context,
                   "No state at p = %g Pa, %s = %g: the library's flash ends at T = %g K with p = %g Pa, %s = %g, "
                   "far from the inputs.\n",
                   RefpropUnits::Pa(P), entropy ? "s" : "h", u.perKg(Y), T, RefpropUnits::Pa(m.p), entropy ? "s" : "h",
                   u.perKg(y));
    return false;
}

// Forward difference quotients of the density with respect to the independent mass fractions, at
// constant p and h. There are n - 1 of them, as the last fraction follows from the others.
// Switched off, the entries read -1; without derivative records they are left as they are.
void RefpropSolver::densityDerivative_ph(RefrigerantProperties* r, double p, double h, int kph, double D) {
    const int n = std::min(r->nc, REFPROP_MAX_COMPONENTS);
    if (!calculateMixtureDensityDerivative) {
        for (int i = 0; i < n - 1; ++i) r->drhodxi_ph[static_cast<size_t>(i)] = -1;
        return;
    }
    if (!r->derivativeRecords) return;
    constexpr double step = 1e-4;
    LibraryStatus st;
    for (int i = 0; i < n - 1; ++i) {
        // Each independent fraction has its own record, which keeps the temperature of its last
        // solution as the next start.
        RefrigerantProperties* a = r->derivativeRecords[i];
        double xi[REFPROP_MAX_COMPONENTS] = {};
        for (int k = 0; k < n - 1; ++k) xi[k] = r->xi[static_cast<size_t>(k)];
        xi[i] += step;
        // Has to come before the flash, which reads the mole fractions and molar mass of the
        // perturbed composition from a. The enthalpy per kg is held constant, so the molar H
        // changes with a->M.
        setCriticalPoint_p_xi(xi, a);
        double P = RefpropUnits::kPa(p), H = h * a->M;
        // Without an earlier temperature of its own the perturbed state
        // starts from the state's.
        double T = std::isfinite(a->T) && a->T > 0 ? a->T : r->T;
        REFPROP_ROUTINE(RefpropEntryPoints, PHFL1dll)(&P, &H, a->x.data(), &kph, &T, &D, &st.ierr, st.herr,
                                                      REFPROP_MESSAGE_LENGTH);
        if (st.ierr != 0) {
            st.clear();
            T = D = -1;
            REFPROP_ROUTINE(RefpropEntryPoints, PHFL1dll)(&P, &H, a->x.data(), &kph, &T, &D, &st.ierr, st.herr,
                                                          REFPROP_MESSAGE_LENGTH);
        }
        st.report(r, "RefpropSolver::compute1PProperties_phxi",
                  "Could not calculate difference quotient drhodxi (p=%g,h=%g) - Refprop Error Message:\n%s\n", p, h,
                  st.text());
        a->T = T;
        // Converted with the molar mass of the perturbed composition, not that of r. If the
        // density rises from 1000 to 1000.02 kg/m3, the quotient is 0.02 / 1e-4 = 200 kg/m3.
        a->d = a->M * D * 1000;
        r->drhodxi_ph[static_cast<size_t>(i)] = (a->d - r->d) / step;
    }
}

// Same scheme as for p and h, with wider limits for reusing the old state: 5 % in pressure and 100
// J/(kg K) in entropy. If the one-phase search fails, the general flash follows directly.
void RefpropSolver::compute1PProperties_psxi(double p, double s, const double*, RefrigerantProperties* r) {
    RefpropLock lock;
    if (!activate(r)) return;
    auto& t = RefpropEntryPoints;
    const RefpropUnits u{r->M};
    if (std::fabs(r->p - p) / p > 0.05 || std::fabs(r->s - s) > 100)
        restartNearSaturation(r, s < (r->s_bubble + r->s_dew) / 2);
    r->p = p;
    r->s = s;
    int kph;
    // The entropy decides the phase. If the stored density belongs to the other side, the start
    // temperature moves to the saturation line of the chosen phase; a negative density means there
    // is no earlier state to start from.
    if (s <= r->s_bubble) {
        kph = 1;
        if (r->d < r->d_bubble) r->T = r->T_bubble;
    } else {
        kph = 2;
        if (r->d > r->d_dew || r->d < 0) r->T = r->T_dew;
    }
    double P = RefpropUnits::kPa(p), S = u.perMol(s), D = u.molPerL(r->d), T = r->T;
    LibraryStatus st;
    double* x = r->x.data();
    REFPROP_ROUTINE(t, PSFL1dll)(&P, &S, x, &kph, &T, &D, &st.ierr, st.herr, REFPROP_MESSAGE_LENGTH);
    if (st.ierr != 0) {
        st.clear();
        double Dl, Dv, xl[REFPROP_MAX_COMPONENTS], xv[REFPROP_MAX_COMPONENTS], q, e, h, cv, cp, w;
        REFPROP_ROUTINE(t, PSFLSHdll)(&P, &S, x, &T, &D, &Dl, &Dv, xl, xv, &q, &e, &h, &cv, &cp, &w, &st.ierr, st.herr,
                                      REFPROP_MESSAGE_LENGTH);
    }
    st.report(r, "RefpropSolver::compute1PProperties_psxi", "Refprop Error Message (p=%g, s=%g):\n%s\n", p, s,
              st.text());
    if (!flashReachesInputs(r, P, S, true, T, D, "RefpropSolver::compute1PProperties_psxi")) T = D = -1;
    completeState(r, T, D, {true, false, true});
    // Comes after completeState because xOnePhase_phxi judges the record by p and h, and h was not
    // an input here.
    r->q = xOnePhase_phxi(r);
}

void RefpropSolver::compute1PProperties_pTxi(double p, double T, const double*, RefrigerantProperties* r) {
    RefpropLock lock;
    if (!activate(r)) return;
    const RefpropUnits u{r->M};
    r->p = p;
    r->T = T;
    // T_bubble must be the one at this pressure. A temperature equal to it counts as liquid.
    // kguess 1 tells the library to start from D, and 0 is used when the stored density lies on
    // the wrong side of the saturation line for the chosen phase.
    int kph = T <= r->T_bubble ? 1 : 2, kguess = 1;
    if ((kph == 1 && r->d < r->d_bubble) || (kph == 2 && (r->d > r->d_dew || r->d < 0))) kguess = 0;
    double P = RefpropUnits::kPa(p), Tk = T, D = u.molPerL(r->d);
    LibraryStatus st;
    REFPROP_ROUTINE(RefpropEntryPoints, TPRHOdll)(&Tk, &P, r->x.data(), &kph, &kguess, &D, &st.ierr, st.herr,
                                                  REFPROP_MESSAGE_LENGTH);
    // Second attempt in the same phase without the stored density, which may have been a poor
    // start.
    if (st.ierr != 0) {
        st.clear();
        D = -1;
        REFPROP_ROUTINE(RefpropEntryPoints, TPRHOdll)(&Tk, &P, r->x.data(), &kph, &kguess, &D, &st.ierr, st.herr,
                                                      REFPROP_MESSAGE_LENGTH);
    }
    st.report(r, "RefpropSolver::compute1PProperties_pTxi", "Refprop Error Message (p=%g, T=%g):\n%s\n", p, T,
              st.text());
    completeState(r, T, D, {true, false, false});
    r->q = xOnePhase_phxi(r);
}

void RefpropSolver::compute1PProperties_Thxi(double T, double h, const double*, RefrigerantProperties* r) {
    temperatureFlash(T, h, false, r);
}

void RefpropSolver::compute1PProperties_Tsxi(double T, double s, const double*, RefrigerantProperties* r) {
    temperatureFlash(T, s, true, r);
}

// Common path for the pairs (T, h) and (T, s). The general flash finds pressure and density, and
// the phase compositions go straight into x_l and x_v of the record.
void RefpropSolver::temperatureFlash(double T, double value, bool entropy, RefrigerantProperties* r) {
    RefpropLock lock;
    if (!activate(r)) return;
    const RefpropUnits u{r->M};
    r->T = T;
    (entropy ? r->s : r->h) = value;
    // At a given T two densities can have the same h or s; kr selects which solution is returned.
    // It is 2 just for an entropy above that of the bubble point.
    int kr = entropy && value > r->s_bubble ? 2 : 1;
    double Tk = T, V = u.perMol(value), P = RefpropUnits::kPa(r->p), D = u.molPerL(r->d);
    double Dl, Dv, q, e, other, cv, cp, w;
    LibraryStatus st;
    if (entropy)
        REFPROP_ROUTINE(RefpropEntryPoints, TSFLSHdll)(&Tk, &V, r->x.data(), &kr, &P, &D, &Dl, &Dv, r->x_l.data(),
                                                       r->x_v.data(), &q, &e, &other, &cv, &cp, &w, &st.ierr, st.herr,
                                                       REFPROP_MESSAGE_LENGTH);
    else
        REFPROP_ROUTINE(RefpropEntryPoints, THFLSHdll)(&Tk, &V, r->x.data(), &kr, &P, &D, &Dl, &Dv, r->x_l.data(),
                                                       r->x_v.data(), &q, &e, &other, &cv, &cp, &w, &st.ierr, st.herr,
                                                       REFPROP_MESSAGE_LENGTH);
    if (entropy)
        st.report(r, "RefpropSolver::compute1PProperties_Tsxi", "Refprop Error Message (T=%g, s=%g):\n%s\n", T, value,
                  st.text());
    else
        st.report(r, "RefpropSolver::compute1PProperties_Thxi", "Refprop Error Message (T=%g, h=%g):\n%s\n", T, value,
                  st.text());
    // THERM2's enthalpy or entropy replaces the input.
    completeState(r, T, D, {false, false, false});
    r->q = xOnePhase_phxi(r);
}

void RefpropSolver::compute1PProperties_pdxi(double p, double d, const double*, RefrigerantProperties* r) {
    RefpropLock lock;
    if (!activate(r)) return;
    const RefpropUnits u{r->M};
    // Compares with the previous inputs, so it stands before they are overwritten. The floor of
    // 1e-5 avoids dividing by a zero density. After a jump, a density above d_bubble starts at the
    // bubble temperature, any other at the dew temperature.
    if (std::fabs(r->p - p) / p > 0.03 || std::fabs(r->d - d) / std::max(d, 1e-5) > 0.01)
        r->T = d > r->d_bubble ? r->T_bubble : r->T_dew;
    r->p = p;
    r->d = d;
    double P = RefpropUnits::kPa(p), D = u.molPerL(d), T = r->T;
    LibraryStatus st;
    // Density is an input, so T is the one unknown and no phase flag is needed. The retry below
    // replaces the start temperature by -1.
    REFPROP_ROUTINE(RefpropEntryPoints, PDFL1dll)(&P, &D, r->x.data(), &T, &st.ierr, st.herr, REFPROP_MESSAGE_LENGTH);
    if (st.ierr != 0) {
        st.clear();
        T = -1;
        REFPROP_ROUTINE(RefpropEntryPoints, PDFL1dll)(&P, &D, r->x.data(), &T, &st.ierr, st.herr,
                                                      REFPROP_MESSAGE_LENGTH);
    }
    st.report(r, "RefpropSolver::compute1PProperties_pdxi", "Refprop Error Message (p=%g, d=%g):\n%s\n", p, d,
              st.text());
    completeState(r, T, D, {true, false, false});
    r->q = xOnePhase_phxi(r);
}

// ---------------------------------------------------------------- transport

void RefpropSolver::computeTransportProperties(RefrigerantProperties* r) {
    RefpropLock lock;
    if (!activate(r)) return;
    auto& t = RefpropEntryPoints;
    // The negated comparisons also catch NaN. All five results are set to -1 so that none of an
    // earlier state remains.
    if (!r->computeTransportProperties || !transportPropertiesAvailable || !(r->T > 0) || !(r->d > 0)) {
        // (No state: refused already, with its message.)
        r->lambda = r->eta = r->nu = r->sigma = r->Pr = -1;
        return;
    }
    LibraryStatus st;
    double* x = r->x.data();
    const bool oneComponent = nc == 1 && TT;
    std::string transportFailure;
    if (r->isTwoPhase && r->interpolateTransportProperties) {
        // The kinematic viscosity is averaged by its reciprocal, d / eta, weighted with the vapour
        // quality. With q = 0.25, d_l / eta_l = 5e6 and d_v / eta_v = 4e6 the mean is 4.75e6, so
        // nu is 2.1e-7 m2/s. The conductivity is averaged directly: 0.08 and 0.016 give 0.064.
        r->nu = 1 / ((1 - r->q) * r->d_l / r->eta_l + r->q * r->d_v / r->eta_v);
        r->lambda = (1 - r->q) * r->lambda_l + r->q * r->lambda_v;
        r->eta = r->nu * r->d;
    } else {
        // Inside the models' ranges; the record's state stays as it is.
        double T = std::max({r->T, minTemperatureViscosity + 0.001, minTemperatureThermalConductivity + 0.001});
        // The margin of 0.001 keeps the call off the exact limit: with a model limit of 200 K a
        // state at 195 K is evaluated at 200.001 K.
        if (oneComponent) T = std::max(T, TT[0] + 0.001);
        double D = std::min({RefpropUnits{r->M}.molPerL(r->d), maxDensityViscosity - 0.001,
                             maxDensityThermalConductivity - 0.001});
        REFPROP_ROUTINE(t, TRNPRPdll)(&T, &D, x, &r->eta, &r->lambda, &st.ierr, st.herr, REFPROP_MESSAGE_LENGTH);
        if (st.ierr != 0) {
            // Not an error of the call (which may ask for the state only):
            // the reason of the missing values.
            transportFailure = std::string("the library gives no transport properties here (") + st.text() + ")";
            st.clear();
            r->eta = r->nu = r->lambda = kRefpropPlaceholder;
        } else {
            // The library wrote its value into the record in its own unit, so it is converted in
            // place before nu is formed from it.
            r->eta = RefpropUnits::PaS(r->eta);
            r->nu = r->eta / r->d;
        }
    }
    // The surface tension of this state: none above the critical point (the
    // floor below), never the previous state's.
    r->sigma = -1;
    if (r->T < r->T_cct && r->computeSurfaceTension && surfaceTensionAvailable) {
        double Dl, Dv;
        // The routine needs the molar densities of both phases. A one-phase state borrows them
        // from the nearer saturation point: bubble point liquid with its first vapour for q below
        // 0.5, otherwise dew point vapour with its first drop. Each density is divided by the
        // molar mass of its own phase: 1100 / 0.044 * 0.001 = 25 mol/L.
        if (r->isTwoPhase) {
            Dl = r->d_l / r->M_l * 0.001;
            Dv = r->d_v / r->M_v * 0.001;
        } else if (r->q < 0.5) {
            Dl = r->d_bubble / r->M * 0.001;
            Dv = r->d_vbubble / r->M_vbubble * 0.001;
        } else {
            Dl = r->d_ldew / r->M_ldew * 0.001;
            Dv = r->d_dew / r->M * 0.001;
        }
        double T = std::max(r->T, minTemperatureSurfaceTension + 0.001);
        if (oneComponent) T = std::max(T, TT[0] + 0.001);
        REFPROP_ROUTINE(t, SURTENdll)(&T, &Dl, &Dv, r->x_l.data(), r->x_v.data(), &r->sigma, &st.ierr, st.herr,
                                      REFPROP_MESSAGE_LENGTH);
        if (st.ierr != 0) {
            // A reason already noted for viscosity and conductivity takes precedence over the one
            // for surface tension.
            if (transportFailure.empty())
                transportFailure = std::string("the library gives no surface tension here (") + st.text() + ")";
            st.clear();
            r->sigma = -1;
        }
    }
    // A value the library does not give here (a conductivity outside 1e-20
    // to 1e10 W/(m K), a failed call) is -1 with the reason, never a marker
    // taken for a value; the state's own fields stay as they are.
    const auto given = [](double v, double high) { return std::isfinite(v) && v > 1e-20 && v < high; };
    if (transportFailure.empty() && (!given(r->lambda, 1e10) || !given(r->eta, 1e20))) {
        char text[200];
        snprintf(text, sizeof text, "the library's transport properties are not usable here (lambda = %g, eta = %g)",
                 r->lambda, r->eta);
        transportFailure = text;
    }
    if (!(r->sigma >= 0) && r->computeSurfaceTension && transportFailure.empty())
        transportFailure = "there is no surface tension here (above the critical temperature, or without data)";
    // Written even when empty, so a reason left by an earlier state disappears. The texts are
    // formed before the values below become -1, so they show the numbers the library returned.
    r->transportReason = transportFailure;
    if (!given(r->lambda, 1e10)) r->lambda = -1;
    // nu is derived from eta and falls with it. The next line covers an eta that is usable while
    // nu is not.
    if (!given(r->eta, 1e20)) r->eta = r->nu = -1;
    if (!given(r->nu, 1e20)) r->nu = -1;
    if (!(r->sigma >= 0)) r->sigma = -1;
    // Needs all three values to be positive, which also rules out a division by zero. With eta =
    // 2e-4, cp = 1400 and lambda = 0.08 the Prandtl number is 3.5.
    r->Pr = r->eta > 0 && r->lambda > 0 && r->cp > 0 ? r->eta * r->cp / r->lambda : -1;
}

}  // namespace Vedur
