// Phase split and two-phase states of RefpropSolver. The phase split of a
// state (its VLE block) is one of four branches: the saturation states
// themselves (pure fluids), the critical state, REFPROP's flash of the
// input pair in the two-phase region, or the saturated phase of the
// overall composition with its incipient partner. A two-phase state is
// mixed from its phase split by the vapour quality.
#include <algorithm>
#include <cmath>

#include "refprop/RefpropCalls.h"
#include "refprop/RefpropSolver.h"

namespace Vedur {

namespace {

using RP = RefrigerantProperties;

// The values index kMembers and are cast to TwoPhasePair in twoPhaseState, so their order has to
// match both. PQ and TQ stand last because they have a phase split but no two-phase state here.
enum Member : int { DT, PH, PS, PT, TH, TS, PD, PQ, TQ };

// One phase-split operation: its names, which input is the saturation
// input, which inputs the flash branch stores, and the side test of the
// one-phase branch (true: the state lies on the vapour side).
struct VLEMember {
    const char* context;
    const char* firstName;  // the inputs as the messages name them
    const char* secondName;
    // True when the temperature is the saturation input, which is then compared with the critical
    // temperature; false for the pressure. The pair (p, T) counts as a pressure pair.
    bool temperaturePair;
    // An input that is not stored stays out of the record: the pair (T, h) writes T before the
    // flash but not h, and (p, d) writes neither.
    bool storesFirst, storesSecond;
    double RP::*first;
    double RP::*second;
    // Takes the inputs in the order of the member. Comparing with the bubble point alone is
    // enough, because the test runs only when isTwoPhase is false: a state past the bubble point
    // then lies past the dew point too.
    bool (*vapourSide)(double a, double b, const RP* r);
};

// One row per Member value, in the order of the enum, since vleState picks the row by index
// without a range check. Equality is not treated alike: h equal to h_bubble is vapour for (p, h)
// but liquid for (T, h).
const VLEMember kMembers[] = {
    {"RefpropSolver::computeVLEProperties_dTxi", "d", "T", true, true, true,
     &RP::d, &RP::T, [](double d, double, const RP* r) { return d <= r->d_bubble; }},
    {"RefpropSolver::computeVLEProperties_phxi", "p", "h", false, true, true,
     &RP::p, &RP::h, [](double, double h, const RP* r) { return h >= r->h_bubble; }},
    {"RefpropSolver::computeVLEProperties_psxi", "p", "s", false, true, true,
     &RP::p, &RP::s, [](double, double s, const RP* r) { return s >= r->s_bubble; }},
    {"RefpropSolver::computeVLEProperties_pTxi", "p", "T", false, true, true,
     &RP::p, &RP::T, [](double, double T, const RP* r) { return T > r->T_bubble; }},
    {"RefpropSolver::computeVLEProperties_Thxi", "T", "h", true, true, false,
     &RP::T, &RP::h, [](double, double h, const RP* r) { return h > r->h_bubble; }},
    {"RefpropSolver::computeVLEProperties_Tsxi", "T", "s", true, true, false,
     &RP::T, &RP::s, [](double, double s, const RP* r) { return s > r->s_bubble; }},
    {"RefpropSolver::computeVLEProperties_pdxi", "p", "d", false, false, false,
     &RP::p, &RP::d, [](double, double d, const RP* r) { return d <= r->d_bubble; }},
    {"RefpropSolver::computeVLEProperties_pqxi", "p", "q", false, false, false,
     &RP::p, &RP::q, [](double, double q, const RP*) { return q > 0; }},
    {"RefpropSolver::computeVLEProperties_Tqxi", "T", "q", true, true, false,
     &RP::T, &RP::q, [](double, double q, const RP*) { return q > 0; }},
};

// The saturation input of a pair: the temperature or the pressure.
double saturationInput(int member, double a, double b) { return member == DT ? b : a; }

// Sets a flag for the life of the guard and restores it.
class FlagGuard {
public:
    // saved_ takes the old value in the initialiser list, before the body overwrites the flag.
    FlagGuard(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
    // Runs on every way out of the scope, an exception included, so a changed solver flag cannot
    // outlast the block that needed it.
    ~FlagGuard() { flag_ = saved_; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
    bool saved_;
};

// One phase of the split from THERM2 at (T, d) for the composition x of
// molar mass M; the pressure only when wanted.
struct PhaseFields {
    // Pointers to members let one routine fill either the liquid or the vapour fields of a record.
    double RP::*h;
    double RP::*s;
    double RP::*cv;
    double RP::*cp;
    double RP::*kappa;
    double RP::*beta;
    double RP::*p;
};
// The initialisers follow the declaration order of PhaseFields. All have the same type, so a
// swapped pair would still compile and write values to the wrong fields.
const PhaseFields kLiquid{&RP::h_l, &RP::s_l, &RP::cv_l, &RP::cp_l, &RP::kappa_l, &RP::beta_l, &RP::p_l};
const PhaseFields kVapour{&RP::h_v, &RP::s_v, &RP::cv_v, &RP::cp_v, &RP::kappa_v, &RP::beta_v, &RP::p_v};

// M has to be the molar mass of x itself, not of the overall composition: it turns the mass
// density d into the molar density THERM2 takes, and the molar results back into values per
// kilogram.
void phaseFromTherm2(const ::Vedur::RefpropEntryPoints& t, const PhaseFields& f, double T, double d, double* x, double M,
                     bool withPressure, RP* r) {
    const RefpropUnits u{M};
    const MolarState m = therm2(t, T, u.molPerL(d), x);
    r->*f.h = u.perKg(m.h);
    r->*f.s = u.perKg(m.s);
    r->*f.cv = u.perKg(m.cv);
    r->*f.cp = u.perKg(m.cp);
    // kappa is a reciprocal pressure and needs converting from the library's pressure unit; beta
    // is a reciprocal temperature and is stored as it comes.
    r->*f.kappa = RefpropUnits::perPa(m.kappa);
    r->*f.beta = m.beta;
    if (withPressure) r->*f.p = RefpropUnits::Pa(m.p);
}

// Copies the smaller of n and the size of the source, so with n = 3 a source of two entries gives
// two. The target is not resized and must already have room for them.
void copyComposition(std::vector<double>& to, const std::vector<double>& from, int n) {
    std::copy(from.begin(), from.begin() + std::min<std::ptrdiff_t>(n, static_cast<std::ptrdiff_t>(from.size())),
              to.begin());
}

}  // namespace

// ---------------------------------------------------------------- phase split

void RefpropSolver::vleState(int member, double a, double b, RefrigerantProperties* r) {
    // Held until return, because the library keeps global state. twoPhaseState holds a RefpropLock
    // too when it reaches this point through phaseSplit, so the lock must allow the same thread to
    // take it again.
    RefpropLock lock;
    if (!activate(r)) return;
    const VLEMember& m = kMembers[member];
    const ::Vedur::RefpropEntryPoints& t = RefpropEntryPoints;
    // Limits the copies to the size of the fixed arrays used in the flash branch. The count is
    // that of the solver, not of the record.
    const int n = std::min(nc, REFPROP_MAX_COMPONENTS);

    // The saturation states themselves.
    if (nc == 1 || interpolateTwoPhaseProperties || (r->nc == 1 && vleFromTwoPhaseEnabled)) {
        // The base class's split of this member's own inputs (a (T, q) split
        // is no (d, T) one).
        switch (member) {
        // The qualified name bypasses virtual dispatch. An unqualified call would land in the
        // override of this class, come back to vleState and recurse without end.
        case DT: FluidSolver::computeVLEProperties_dTxi(a, b, nullptr, r); break;
        case PH: FluidSolver::computeVLEProperties_phxi(a, b, nullptr, r); break;
        case PS: FluidSolver::computeVLEProperties_psxi(a, b, nullptr, r); break;
        case PT: FluidSolver::computeVLEProperties_pTxi(a, b, nullptr, r); break;
        case TH: FluidSolver::computeVLEProperties_Thxi(a, b, nullptr, r); break;
        case TS: FluidSolver::computeVLEProperties_Tsxi(a, b, nullptr, r); break;
        case PD: FluidSolver::computeVLEProperties_pdxi(a, b, nullptr, r); break;
        case PQ: FluidSolver::computeVLEProperties_pqxi(a, b, nullptr, r); break;
        case TQ: FluidSolver::computeVLEProperties_Tqxi(a, b, nullptr, r); break;
        }
        return;
    }

    // The critical state.
    const double S = saturationInput(member, a, b);
    // Tested before isTwoPhase, so an input above the critical value never reaches a flash. An
    // input exactly at the critical value goes on to the branches below.
    if (m.temperaturePair ? S > r->T_cct : S > r->p_ccb()) {
        for (const PhaseFields* f : {&kLiquid, &kVapour}) {
            // Both phases get identical enthalpies, and identical densities below. twoPhaseState
            // recognises this branch by that equality and then calls criticalState instead of
            // mixing.
            r->*f->h = r->hc;
            r->*f->s = r->sc;
            r->*f->cp = r->cpc;
            r->*f->cv = r->cvc;
            r->*f->beta = r->betac;
            r->*f->kappa = r->kappac;
        }
        r->d_l = r->d_v = r->dc;
        // The saturation input is kept as given, even above the critical point; the other variable
        // takes its critical value.
        r->T_l = r->T_v = m.temperaturePair ? S : r->T_ccb();
        r->p_l = r->p_v = m.temperaturePair ? r->p_cct : S;
        copyComposition(r->x_l, r->x, n);
        copyComposition(r->x_v, r->x, n);
        copyComposition(r->xi_l, r->xi, n);
        copyComposition(r->xi_v, r->xi, n);
        r->M_l = r->M_v = r->M;
        return;
    }

    // isTwoPhase is read here and not worked out, so the record must already be classified for
    // these inputs and hold its bubble and dew data.
    if (r->isTwoPhase) {
        // REFPROP's flash of the pair.
        if (m.storesFirst) r->*m.first = a;
        if (m.storesSecond) r->*m.second = b;
        const RefpropUnits u{r->M};
        double* x = r->x.data();
        // The flash writes the molar phase compositions straight into the record through these
        // pointers; QMASS further down derives the mass fractions from them.
        double* xl = r->x_l.data();
        double* xv = r->x_v.data();
        double Dl = 0, Dv = 0, q = 0, D = u.molPerL(r->d), T = r->T, p = RefpropUnits::kPa(r->p);
        double e, h, s, cv, cp, w;
        LibraryStatus st;
        // The saturation data that ABFL2 starts from (copies: the library
        // may write them).
        const auto abfl2 = [&](double A, double B, const char* code, double* Tout) {
            char inputs[4] = {};
            std::memcpy(inputs, code, 2);
            int kq = 0, ksat = 1;
            double Tbub = r->T_bubble, Tdew = r->T_dew, pbub = RefpropUnits::kPa(r->p_bubble),
                   pdew = RefpropUnits::kPa(r->p_dew), Dlbub = u.molPerL(r->d_bubble), Dvdew = u.molPerL(r->d_dew);
            // Sized for the library's maximum and filled with zeros beyond n. Unlike
            // copyComposition, the copies below have no check on the source, so x_vbubble and
            // x_ldew must hold at least n entries.
            double ybub[REFPROP_MAX_COMPONENTS] = {}, xdew[REFPROP_MAX_COMPONENTS] = {};
            std::copy(r->x_vbubble.begin(), r->x_vbubble.begin() + n, ybub);
            std::copy(r->x_ldew.begin(), r->x_ldew.begin() + n, xdew);
            // Without a target the temperature found goes to a scratch variable, so that for (d,
            // T) the input stored in r->T stays as it is. The pressure output is dropped in each
            // case.
            double Tscratch = T, pOut = 0;
            REFPROP_ROUTINE(t, ABFL2dll)(&A, &B, x, &kq, &ksat, inputs, &Tbub, &Tdew, &pbub, &pdew, &Dlbub, &Dvdew,
                                         ybub, xdew, Tout ? Tout : &Tscratch, &pOut, &Dl, &Dv, xl, xv, &q, &st.ierr,
                                         st.herr, REFPROP_CODE_LENGTH, REFPROP_MESSAGE_LENGTH);
        };
        switch (member) {
        case DT: {
            double Tin = b;
            // The code "TD" wants the temperature first, while this member receives the density as
            // a, hence the swapped order.
            abfl2(Tin, u.molPerL(a), "TD", nullptr);
            break;
        }
        case PH: abfl2(RefpropUnits::kPa(a), u.perMol(b), "PH", &r->T); break;
        case PS: {
            abfl2(RefpropUnits::kPa(a), u.perMol(b), "PS", &r->T);
            // PSFLSH is a second attempt. The error is cleared first, so a failure of ABFL2 that
            // PSFLSH makes good is never reported; if PSFLSH fails too, its own message is.
            if (st.ierr != 0) {
                st.clear();
                double P = RefpropUnits::kPa(a), Sm = u.perMol(b);
                T = -1;
                REFPROP_ROUTINE(t, PSFLSHdll)(&P, &Sm, x, &T, &D, &Dl, &Dv, xl, xv, &q, &e, &h, &cv, &cp, &w,
                                              &st.ierr, st.herr, REFPROP_MESSAGE_LENGTH);
                r->T = T;
            }
            break;
        }
        case PT: {
            double Tin = b, P = RefpropUnits::kPa(a);
            REFPROP_ROUTINE(t, TPFLSHdll)(&Tin, &P, x, &D, &Dl, &Dv, xl, xv, &q, &e, &h, &s, &cv, &cp, &w, &st.ierr,
                                          st.herr, REFPROP_MESSAGE_LENGTH);
            break;
        }
        case TH:
        case TS: {
            double Tin = a, V = u.perMol(b);
            int kr = 1;
            if (member == TH)
                REFPROP_ROUTINE(t, THFLSHdll)(&Tin, &V, x, &kr, &p, &D, &Dl, &Dv, xl, xv, &q, &e, &s, &cv, &cp, &w,
                                              &st.ierr, st.herr, REFPROP_MESSAGE_LENGTH);
            else
                REFPROP_ROUTINE(t, TSFLSHdll)(&Tin, &V, x, &kr, &p, &D, &Dl, &Dv, xl, xv, &q, &e, &h, &cv, &cp, &w,
                                              &st.ierr, st.herr, REFPROP_MESSAGE_LENGTH);
            // The temperature was stored as an input, so the pressure is what the flash adds. It
            // has to be in the record before p_l and p_v are set from it below.
            r->p = RefpropUnits::Pa(p);
            break;
        }
        case PD: {
            double P = RefpropUnits::kPa(a), Din = u.molPerL(b);
            REFPROP_ROUTINE(t, PDFLSHdll)(&P, &Din, x, &T, &Dl, &Dv, xl, xv, &q, &e, &h, &s, &cv, &cp, &w, &st.ierr,
                                          st.herr, REFPROP_MESSAGE_LENGTH);
            // The temperature must reach the record here: T_l, T_v and both THERM2 calls below
            // read r->T, not the local variable.
            r->T = T;
            break;
        }
        case PQ: {
            double P = RefpropUnits::kPa(a), Q = b;
            int kq = 1;
            REFPROP_ROUTINE(t, PQFLSHdll)(&P, &Q, x, &kq, &T, &D, &Dl, &Dv, xl, xv, &e, &h, &s, &cv, &cp, &w,
                                          &st.ierr, st.herr, REFPROP_MESSAGE_LENGTH);
            r->T = T;
            // The flash takes the quality as an input and has no output for it, so the input is
            // handed on for the QMASS call.
            q = b;
            break;
        }
        case TQ: {
            double Tin = a, Q = b;
            int kq = 0;
            REFPROP_ROUTINE(t, TQFLSHdll)(&Tin, &Q, x, &kq, &p, &D, &Dl, &Dv, xl, xv, &e, &h, &s, &cv, &cp, &w,
                                          &st.ierr, st.herr, REFPROP_MESSAGE_LENGTH);
            r->p = RefpropUnits::Pa(p);
            q = b;
            break;
        }
        }
        // For these three pairs a flash error is reported once, after the QMASS step. QMASS would
        // overwrite the status, so it is skipped when their flash has failed; the other pairs
        // report before QMASS runs.
        const bool oneMessage = member == DT || member == PH || member == PS;
        const bool flashFailed = st.ierr != 0;
        if (!oneMessage) st.report(r, m.context, "Refprop Error Message (%s=%g, %s=%g):\n%s\n", m.firstName, a, m.secondName, b, st.text());
        double wl = 0, wv = 0;
        if (!(oneMessage && flashFailed))
            REFPROP_ROUTINE(t, QMASSdll)(&q, xl, xv, &r->q, r->xi_l.data(), r->xi_v.data(), &wl, &wv, &st.ierr,
                                         st.herr, REFPROP_MESSAGE_LENGTH);
        st.report(r, m.context, "Refprop Error Message (%s=%g, %s=%g):\n%s\n", m.firstName, a, m.secondName, b, st.text());
        r->M_l = RefpropUnits::kgPerMol(wl);
        r->M_v = RefpropUnits::kgPerMol(wv);
        // mol/L times kg/mol times 1000 gives kg/m³: 10 mol/L at 0.1 kg/mol is 1000 kg/m³. Each
        // phase uses its own molar mass, as its composition differs from the overall one.
        r->d_l = Dl * r->M_l * 1000;
        r->d_v = Dv * r->M_v * 1000;
        r->T_l = r->T_v = r->T;
        // Only the (d, T) pair takes the phase pressures from THERM2, because it neither has a
        // pressure as input nor keeps the one the flash returns.
        phaseFromTherm2(t, kLiquid, r->T, r->d_l, xl, r->M_l, member == DT, r);
        phaseFromTherm2(t, kVapour, r->T, r->d_v, xv, r->M_v, member == DT, r);
        // For the other pairs both phases share one pressure: the flash result stored in r->p for
        // a temperature pair, the input a for a pressure pair.
        if (member != DT) r->p_l = r->p_v = m.temperaturePair ? r->p : a;
        return;
    }

    // One phase: the saturated phase of the overall composition and the
    // incipient phase in equilibrium with it.
    const bool vapour = m.vapourSide(a, b, r);
    // The vapour has the overall composition, so its values are copied from the dew point. The
    // incipient liquid has the composition x_ldew and its own molar mass, and needs a THERM2 call
    // at the dew temperature.
    if (vapour) {
        r->d_v = r->d_dew, r->h_v = r->h_dew, r->s_v = r->s_dew, r->cp_v = r->cp_dew, r->cv_v = r->cv_dew;
        r->beta_v = r->beta_dew, r->kappa_v = r->kappa_dew;
        copyComposition(r->x_v, r->x, n);
        copyComposition(r->xi_v, r->xi, n);
        copyComposition(r->x_l, r->x_ldew, n);
        copyComposition(r->xi_l, r->xi_ldew, n);
        r->d_l = r->d_ldew;
        phaseFromTherm2(t, kLiquid, r->T_dew, r->d_ldew, r->x_ldew.data(), r->M_ldew, false, r);
    } else {
        // The mirror image: the liquid is copied from the bubble point, and the incipient vapour
        // is evaluated at the bubble temperature.
        r->d_l = r->d_bubble, r->h_l = r->h_bubble, r->s_l = r->s_bubble, r->cp_l = r->cp_bubble;
        r->cv_l = r->cv_bubble, r->beta_l = r->beta_bubble, r->kappa_l = r->kappa_bubble;
        copyComposition(r->x_l, r->x, n);
        copyComposition(r->xi_l, r->xi, n);
        copyComposition(r->x_v, r->x_vbubble, n);
        copyComposition(r->xi_v, r->xi_vbubble, n);
        r->d_v = r->d_vbubble;
        phaseFromTherm2(t, kVapour, r->T_bubble, r->d_vbubble, r->x_vbubble.data(), r->M_vbubble, false, r);
    }
    // The saturation input is stored unchanged in both phases; the other variable is read from the
    // dew line on the vapour side and from the bubble line on the liquid side.
    if (m.temperaturePair) {
        r->T_l = r->T_v = S;
        r->p_l = r->p_v = vapour ? r->p_dew : r->p_bubble;
    } else {
        r->p_l = r->p_v = S;
        r->T_l = r->T_v = vapour ? r->T_dew : r->T_bubble;
    }
}

// The composition argument is left unnamed and ignored: vleState reads the composition from the
// record, which must therefore be set beforehand.
#define VEDUR_REFPROP_VLE(SUF, MEMBER)                                                                       \
    void RefpropSolver::computeVLEProperties_##SUF(double a, double b, const double*, RefrigerantProperties* r) { \
        vleState(MEMBER, a, b, r);                                                                          \
    }
VEDUR_REFPROP_VLE(dTxi, DT)
VEDUR_REFPROP_VLE(phxi, PH)
VEDUR_REFPROP_VLE(psxi, PS)
VEDUR_REFPROP_VLE(pTxi, PT)
VEDUR_REFPROP_VLE(Thxi, TH)
VEDUR_REFPROP_VLE(Tsxi, TS)
VEDUR_REFPROP_VLE(pdxi, PD)
VEDUR_REFPROP_VLE(pqxi, PQ)
VEDUR_REFPROP_VLE(Tqxi, TQ)
#undef VEDUR_REFPROP_VLE

// ---------------------------------------------------------------- two-phase states

namespace {

// The state at the critical point, where the phases cannot be mixed (equal
// enthalpies or densities): the critical block with the one-phase forms of
// the derivatives.
void criticalState(int member, double a, double b, RP* r) {
    const bool temperaturePair = kMembers[member].temperaturePair;
    const double S = saturationInput(member, a, b);
    r->q = 0;
    r->d = r->dc, r->h = r->hc, r->s = r->sc, r->cp = r->cpc, r->cv = r->cvc;
    r->beta = r->betac, r->kappa = r->kappac;
    r->T = temperaturePair ? S : r->T_ccb();
    r->p = temperaturePair ? r->p_cct : S;
    const double d = r->d, T = r->T;
    r->drhodh_pxi = -d * r->beta / r->cp;
    // Follows from dh = cp dT + (1 - T beta)/d dp: at constant h the temperature changes by (T
    // beta - 1)/(d cp) per unit of pressure, which is put into d rho = d kappa dp - d beta dT.
    r->drhodp_hxi = d * r->kappa - r->beta * (T * r->beta - 1) / r->cp;
    // The bracket is the isentropic compressibility, the isothermal one less T beta²/(d cp), and w
    // = 1/sqrt(d times that).
    r->w = 1 / std::sqrt(d * (r->kappa - T * r->beta * r->beta / (d * r->cp)));
    // Needs the two derivatives above. The denominator reduces to d² times the isentropic
    // compressibility, so gamma is the ratio of isothermal to isentropic compressibility.
    r->gamma = r->kappa * d * d / (d * r->drhodp_hxi + r->drhodh_pxi);
    // There are nc - 1 independent mass fractions, so a pure substance has no entry to set.
    for (int i = 0; i + 1 < r->nc; ++i) r->drhodxi_ph[static_cast<size_t>(i)] = -1;
}

}  // namespace

// The phase-split operation of a two-phase pair (through the virtual slot).
void RefpropSolver::phaseSplit(int member, double a, double b, const double* xi, RefrigerantProperties* r) {
    // PQ and TQ have no case and would leave the record unchanged.
    switch (member) {
    case DT: computeVLEProperties_dTxi(a, b, xi, r); break;
    case PH: computeVLEProperties_phxi(a, b, xi, r); break;
    case PS: computeVLEProperties_psxi(a, b, xi, r); break;
    case PT: computeVLEProperties_pTxi(a, b, xi, r); break;
    case TH: computeVLEProperties_Thxi(a, b, xi, r); break;
    case TS: computeVLEProperties_Tsxi(a, b, xi, r); break;
    case PD: computeVLEProperties_pdxi(a, b, xi, r); break;
    }
}

// Except for a single substance of a mixture solver, no phase split is made here: the phase fields
// of the record must already belong to these inputs when the call arrives.
void RefpropSolver::twoPhaseState(int member, double a, double b, const double* xi, RefrigerantProperties* r) {
    RefpropLock lock;
    if (!activate(r)) return;
    const bool singleSubstanceOfMixture = r->nc == 1 && nc > 1 && vleFromTwoPhaseEnabled;
    if (singleSubstanceOfMixture && !interpolateTwoPhaseProperties) {
        // The phase split from REFPROP's flash instead of the saturation states.
        FlagGuard flash(vleFromTwoPhaseEnabled, false);
        phaseSplit(member, a, b, xi, r);
    }
    // Exact comparison is intended: the critical branch of vleState writes the same number to both
    // phases.
    if (r->h_v == r->h_l || r->d_l == r->d_v) {
        criticalState(member, a, b, r);
    } else {
        TwoPhaseMixing how;
        // True in the cases where the split comes from vleState's own branches, whose flash has
        // already put the mass quality from QMASS into r->q.
        how.keepQuality = !(nc == 1 || interpolateTwoPhaseProperties);
        how.storedSlopes = hybridMode && interpolateTwoPhaseProperties;
        // The cast relies on TwoPhasePair numbering the seven pairs from DT to PD as Member does.
        mixTwoPhaseProperties(static_cast<TwoPhasePair>(member), a, b, r, how);
    }
    if (singleSubstanceOfMixture) {
        // The phase split shows the saturation states again.
        phaseSplit(member, a, b, xi, r);
        // The second split has replaced the phase fields, so the speed of sound is worked out anew
        // to go with the saturation states now in the record.
        r->w = 0;
        computeTwoPhaseSpeedOfSound(r);
    }
    // Comes last because it needs the finished r->d and replaces the density derivatives stored
    // before it, including those from criticalState.
    if (member == PH && r->nc >= 2 && calculateMixtureDensityDerivative) twoPhaseDifferenceQuotients(a, b, r);
}

void RefpropSolver::twoPhaseDifferenceQuotients(double p, double h, RefrigerantProperties* r) {
    RefrigerantProperties* P = r->auxRecord1;
    RefrigerantProperties* H = r->auxRecord2;
    // Without the auxiliary records the function returns and leaves the derivatives as they were.
    if (!P || !H || !r->derivativeRecords) return;
    const int n = std::min(r->nc, REFPROP_MAX_COMPONENTS);
    double xi[REFPROP_MAX_COMPONENTS] = {};
    for (int i = 0; i + 1 < n; ++i) xi[i] = r->xi[static_cast<size_t>(i)];

    // Density of an auxiliary state at (p', h', xi'): mixed from its phase
    // split by its own quality inside the two-phase region, its one-phase
    // density outside.
    const auto density = [&](RefrigerantProperties* A, double pA, double hA, const double* xiA) {
        // Classifies A and fills its phase split, which the lines below read. A is overwritten by
        // each call; the caller keeps just the returned density.
        setVLE_phxi(pA, hA, xiA, A);
        if (!A->isTwoPhase) {
            compute1PProperties_phxi(pA, hA, xiA, A);
            return A->d;
        }
        const double q = (hA - A->h_l) / (A->h_v - A->h_l);
        // Volumes per kilogram are mixed, not densities. With h_l = 200, h_v = 400 and hA = 300
        // kJ/kg, q is 0.5; densities of 1000 and 10 kg/m³ then give v = 0.5 · 0.001 + 0.5 · 0.1 =
        // 0.0505 m³/kg, about 19.8 kg/m³.
        const double v = (1 - q) * std::max(1 / A->d_l, 1e-12) + q * std::max(1 / A->d_v, 1e-12);
        A->q = q;
        // q is not clipped to 0..1, so v can come out tiny or negative; the density is then held
        // at 1e12.
        A->d = v < 1e-12 ? 1e12 : 1 / v;
        return A->d;
    };

    // Enthalpy: a 10 J/kg stencil kept inside the two-phase region.
    double hLow, dLow, centre;
    // Near the bubble point the stencil moves up instead of shrinking. With h_bubble = 200000 and
    // h = 200002 it runs from 200000 to 200010, and its lower density is the stored d_bubble.
    if (h - 5 > r->h_bubble) {
        hLow = h - 5;
        dLow = density(H, p, hLow, xi);
        centre = h;
    } else {
        hLow = r->h_bubble;
        dLow = r->d_bubble;
        centre = r->h_bubble + 5;
    }
    double hHigh = centre + 5, dHigh;
    if (hHigh < r->h_dew) {
        dHigh = density(H, p, hHigh, xi);
    } else {
        // Near the dew point the stencil is cut short: with h_dew = 400000 and h = 399998 it runs
        // from 399993 to 400000.
        hHigh = r->h_dew;
        dHigh = r->d_dew;
    }
    // Divides by the actual distance of the end points, which is less than 10 when the dew point
    // has cut the stencil.
    r->drhodh_pxi = (dHigh - dLow) / (hHigh - hLow);

    // Both calls share the record P, which works because each density is returned by value before
    // the next call overwrites it. These points are not held inside the two-phase region.
    const double d1 = density(P, p - 5, h, xi), d2 = density(P, p + 5, h, xi);
    // The divisor is formed from the same rounded pressures that were passed to density, so
    // rounding of p ± 5 does not distort the quotient.
    r->drhodp_hxi = (d2 - d1) / ((p + 5) - (p - 5));

    for (int i = 0; i + 1 < n; ++i) {
        // Copied afresh for each component, so that one mass fraction at a time is shifted. The
        // quotient is one-sided against r->d, and the shifted state stays in derivativeRecords[i],
        // which must exist for each i.
        double shifted[REFPROP_MAX_COMPONENTS];
        std::copy(xi, xi + REFPROP_MAX_COMPONENTS, shifted);
        shifted[i] += 1e-4;
        r->drhodxi_ph[static_cast<size_t>(i)] = (density(r->derivativeRecords[i], p, h, shifted) - r->d) / 1e-4;
    }
}

// These pass the composition on, but it matters only to phaseSplit, whose overrides here ignore
// it; the difference quotients take xi from the record.
#define VEDUR_REFPROP_2P(SUF, MEMBER)                                                                          \
    void RefpropSolver::compute2PProperties_##SUF(double a, double b, const double* xi, RefrigerantProperties* r) { \
        twoPhaseState(MEMBER, a, b, xi, r);                                                                   \
    }
VEDUR_REFPROP_2P(dTxi, DT)
VEDUR_REFPROP_2P(phxi, PH)
VEDUR_REFPROP_2P(psxi, PS)
VEDUR_REFPROP_2P(pTxi, PT)
VEDUR_REFPROP_2P(Thxi, TH)
VEDUR_REFPROP_2P(Tsxi, TS)
VEDUR_REFPROP_2P(pdxi, PD)
#undef VEDUR_REFPROP_2P

}  // namespace Vedur
