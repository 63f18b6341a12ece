// The compiled-in spline media in the solver registry.
#include "realtime/SplineInterpolationSolverRT.h"

#include <memory>

#include "realtime/SplineMedium.h"

namespace Vedur {

namespace {

// In this solver solverData points to a VLEFluidCache, not to the RTRefrigerant of the RTSolver
// records. The casts are unchecked, so props must really be an RTRefrigerantProperties. A null
// record, or one built while there was no table, gives null, and the callers test for that.
VLEFluidCache* cacheOf(RefrigerantProperties* props) {
    return props ? static_cast<VLEFluidCache*>(static_cast<RTRefrigerantProperties*>(props)->solverData) : nullptr;
}

// Values of the cache that the record mirrors: X(cache field, record field).
#define VEDUR_SPLINE_RT_COPIED(X)                                                                                  \
    X(M, M) X(d, d) X(h, h) X(p, p) X(s, s) X(T, T) X(q, q) X(cp, cp) X(cv, cv) X(beta, beta) X(kappa, kappa)     \
    X(w, w) X(gamma, gamma) X(drhodp_hxi, drhodp_hxi) X(drhodh_pxi, drhodh_pxi) X(eta, eta) X(nu, nu)            \
    X(lambda, lambda) X(Pr, Pr) X(sigma, sigma)                                                                   \
    X(p_l, p_l) X(p_v, p_v) X(T_l, T_l) X(T_v, T_v) X(d_l, d_l) X(d_v, d_v) X(h_l, h_l) X(h_v, h_v)              \
    X(s_l, s_l) X(s_v, s_v) X(cp_l, cp_l) X(cp_v, cp_v) X(aux_l, cv_l) X(aux_v, cv_v)                             \
    X(beta_l, beta_l) X(beta_v, beta_v) X(kappa_l, kappa_l) X(kappa_v, kappa_v) X(eta_l, eta_l) X(eta_v, eta_v)   \
    X(reserved1, nu_l) X(reserved2, nu_v) X(lambda_l, lambda_l) X(lambda_v, lambda_v)                             \
    X(drhodh_pxi_l, drhodh_pxi_l) X(drhodh_pxi_v, drhodh_pxi_v) X(drhodp_hxi_l, drhodp_hxi_l)                     \
    X(drhodp_hxi_v, drhodp_hxi_v)                                                                                 \
    X(dc, dc) X(hc, hc) X(sc, sc) X(cpc, cpc) X(betac, betac) X(kappac, kappac) X(etac, etac)                     \
    X(lambdac, lambdac) X(sigmac, sigmac) X(T_cct, T_cct) X(T_ccb, Tc) X(p_cct, p_cct) X(p_ccb, pc)               \
    X(d_bubble, d_bubble) X(h_bubble, h_bubble) X(p_bubble, p_bubble) X(s_bubble, s_bubble)                       \
    X(T_bubble, T_bubble) X(cp_bubble, cp_bubble) X(aux_bubble, cv_bubble) X(beta_bubble, beta_bubble)            \
    X(kappa_bubble, kappa_bubble)                                                                                 \
    X(d_dew, d_dew) X(h_dew, h_dew) X(p_dew, p_dew) X(s_dew, s_dew) X(T_dew, T_dew) X(cp_dew, cp_dew)             \
    X(aux_dew, cv_dew) X(beta_dew, beta_dew) X(kappa_dew, kappa_dew)

}  // namespace

// The medium's registered name is not looked up here. A request with an unknown name passes this
// test and is turned down later, when construct gets no table for it.
bool SplineInterpolationSolver_RT::ThisSolverMightBeApplicable(std::vector<std::string>& library,
                                                               std::vector<std::string>& medium,
                                                               std::vector<std::string>&, int& n, int& ncOut,
                                                               std::vector<double>&, int& fixedComposition,
                                                               const CallbackFunctions*) {
    if (n != 1 || library.empty() || medium.empty()) return false;
    if (library[0] != "INTERPOLATION") return false;
    // A substring test, because the word may carry its arguments, as in
    // LOADSPLINE_C(FILENAME=...). The library name above must match exactly, upper case included.
    if (medium[0].find("LOADSPLINE_C") == std::string::npos) return false;
    ncOut = 1;
    fixedComposition = 0;
    return true;
}

// Reads the first entry of medium, library and options, so each must hold at least one.
FluidSolver* SplineInterpolationSolver_RT::construct(const SolverConstruction& c) {
    std::unique_ptr<SplineInterpolationSolver_RT> solver(
        new SplineInterpolationSolver_RT(c.medium[0], c.library[0], c.options[0], c.ncOut, c.callbacks));
    // Without a table (the medium is not compiled in) no solver is kept.
    if (!solver->solverTable || !solver->defaultProperties) return nullptr;
    // From here the caller owns the solver. On the null return above, the unique_ptr destroys the
    // half-built one.
    return solver.release();
}

SplineInterpolationSolver_RT::SplineInterpolationSolver_RT(std::string medium, std::string library,
                                                           std::string optionText, int ncIn,
                                                           const CallbackFunctions* callbacks)
    : FluidSolver(std::move(medium), std::move(library), std::move(optionText), ncIn) {
    // Reads the base class's options, since the parameter optionText has been moved from by now.
    // The medium name is what follows FILENAME= up to the next comma: "FILENAME=ABC,x" looks up
    // ABC.
    solverTable = SplineInterpolation_InterfaceConstructor(nc, options.c_str(), callbacks);
    if (!solverTable) return;
    transportPropertiesAvailable = true;
    // Must come after solverTable is set: ConstructProperties takes the record's cache from the
    // table, and without one the default record would stay without a cache.
    defaultProperties = ConstructProperties(0, nc);
    if (!defaultProperties) return;
    defaultProperties->setMessageFunctions_Class(callbacks);
    // Puts the critical point and the molar mass into the cache. The copy on the next line is what
    // makes them visible in the default record.
    solverTable->prepareProperties(cacheOf(defaultProperties), solverTable);
    updateRefrigerantProperties(defaultProperties);
    // The table's pT and TT come from its medium record's pKnotFirst and TSatLow, so they mark
    // where the tabulated data start.
    triplePressure_ = solverTable->pT;
    tripleTemperature_ = solverTable->TT;
    // The base class's pointers refer to members of this very object. They hold only while it
    // lives at this address, and they must not be freed.
    pT = &triplePressure_;
    TT = &tripleTemperature_;
    if (!molarMasses.empty()) molarMasses[0] = solverTable->M;
}

// Also runs for a solver that construct gives up, so solverTable and defaultProperties may still
// be null here.
SplineInterpolationSolver_RT::~SplineInterpolationSolver_RT() {
    SplineInterpolation_InterfaceDestructor(solverTable);
    solverTable = nullptr;
    pT = nullptr;
    TT = nullptr;
    if (defaultProperties) DestroyProperties(defaultProperties);
    defaultProperties = nullptr;
}

RefrigerantProperties* SplineInterpolationSolver_RT::ConstructProperties(int uniqueID, int ncRecord) {
    if (ncRecord < 0 || ncRecord > kMaxComponents) return FluidSolver::ConstructProperties(uniqueID, ncRecord);
    auto* r = new RTRefrigerantProperties(uniqueID, this, ncRecord);
    // Each record gets a cache of its own, so the interval hints and saturated values of one
    // record do not affect another. Without a table solverData stays null, and the forwarded void
    // operations then leave the record as it is.
    if (solverTable) r->solverData = solverTable->constructProperties(ncRecord, "", solverTable);
    return r;
}

void SplineInterpolationSolver_RT::DestroyProperties(RefrigerantProperties* props) {
    if (!props) return;
    // Every record of this solver is an RTRefrigerantProperties.
    auto* r = static_cast<RTRefrigerantProperties*>(props);
    // The cache is held through a void pointer, so deleting the record would not release it. It
    // has to go first, while the record can still be read.
    Spline_VLEFluidCacheDestructor(static_cast<VLEFluidCache*>(r->solverData));
    delete r;
}

// The copy runs one way and covers the whole list. A listed field that was written straight into
// the record is overwritten at the next forwarded call. Refusals travel the same way: a (p, h)
// state beyond the grid leaves d = -1 in the cache, and so in the record.
void SplineInterpolationSolver_RT::updateRefrigerantProperties(RefrigerantProperties* r) {
    const VLEFluidCache* c = cacheOf(r);
    if (!c) return;
    r->validityLevel = c->level;
    r->nc = c->nc;
// Turns each pair of the list into one assignment. Most names agree, but some do not: aux_l goes
// to cv_l, reserved1 to nu_l and T_ccb to Tc.
#define VEDUR_SPLINE_RT_COPY(from, to) r->to = c->from;
    VEDUR_SPLINE_RT_COPIED(VEDUR_SPLINE_RT_COPY)
#undef VEDUR_SPLINE_RT_COPY
    // The record keeps its own deactivateTwoPhaseRegion: the cache never
    // receives the object's setting, and copying it back would drop it.
    r->isTwoPhase = c->twoPhase != 0;
}

// Falls back to the base class when the record has no cache or the solver no table. Otherwise the
// record is refreshed as after any other forwarded call.
double SplineInterpolationSolver_RT::M_xi(const double* xi, RefrigerantProperties* props) {
    VLEFluidCache* c = cacheOf(props);
    if (!c || !solverTable) return FluidSolver::M_xi(xi, props);
    const double M = solverTable->M_xi(xi, c, solverTable);
    updateRefrigerantProperties(props);
    return M;
}

// Forwarding: the word of the table named like the operation, then the copy.
#define VEDUR_SPLINE_RT_CALL_PAIR(name) solverTable->name(a, b, xi, c, solverTable)
// The phase of a state is the one whose word the framework chose; the cache's
// flag follows it, so that the transport word and the record agree with the
// framework.
#define VEDUR_SPLINE_RT_CALL_ONEPHASE(name) (c->twoPhase = 0, VEDUR_SPLINE_RT_CALL_PAIR(name))
// The comma operator sets the flag before the word runs. The table's transport word reads it later
// to decide whether viscosity and conductivity are mixed from the two saturated sides.
#define VEDUR_SPLINE_RT_CALL_TWOPHASE(name) (c->twoPhase = 1, VEDUR_SPLINE_RT_CALL_PAIR(name))
#define VEDUR_SPLINE_RT_CALL_ADD(name) solverTable->name(a, b, xi, c)
#define VEDUR_SPLINE_RT_CALL_SAT(name) solverTable->name(x, xi, c, solverTable)
#define VEDUR_SPLINE_RT_CALL_SATVAL(name) solverTable->name(a, b, d, xi, c, solverTable, result)
#define VEDUR_SPLINE_RT_CALL_CRIT(name) solverTable->name(xi, c, solverTable)
#define VEDUR_SPLINE_RT_CALL_CACHE(name) solverTable->name(c, solverTable)
#define VEDUR_SPLINE_RT_CALL_QUALITY(name) solverTable->name(c)
// The call macros use these parameter names literally, so a, b, xi and props here must stay in
// step with them and with the generated bodies.
#define VEDUR_SPLINE_RT_PARAMS_PAIR double a, double b, const double *xi, RefrigerantProperties *props
#define VEDUR_SPLINE_RT_PARAMS_ADD VEDUR_SPLINE_RT_PARAMS_PAIR
#define VEDUR_SPLINE_RT_PARAMS_ONEPHASE VEDUR_SPLINE_RT_PARAMS_PAIR
#define VEDUR_SPLINE_RT_PARAMS_TWOPHASE VEDUR_SPLINE_RT_PARAMS_PAIR
#define VEDUR_SPLINE_RT_PARAMS_SAT double x, const double *xi, RefrigerantProperties *props
// The third number is called d here, although the declaration calls it c, because the generated
// body already uses c for the cache.
#define VEDUR_SPLINE_RT_PARAMS_SATVAL \
    double a, double b, double d, const double *xi, RefrigerantProperties *props, double *result
#define VEDUR_SPLINE_RT_PARAMS_CRIT const double *xi, RefrigerantProperties *props
#define VEDUR_SPLINE_RT_PARAMS_CACHE RefrigerantProperties* props
#define VEDUR_SPLINE_RT_PARAMS_QUALITY RefrigerantProperties* props
// For (setVLE_phxi, PAIR) this defines the member setVLE_phxi, which calls
// solverTable->setVLE_phxi(a, b, xi, c, solverTable) and then copies the cache. The form is pasted
// into macro names, so it must be a plain word with both a PARAMS and a CALL macro.
#define VEDUR_SPLINE_RT_DEFINE(name, form)                                         \
    void SplineInterpolationSolver_RT::name(VEDUR_SPLINE_RT_PARAMS_##form) {       \
        VLEFluidCache* c = cacheOf(props);                                         \
        if (!c || !solverTable) return;                                            \
        VEDUR_SPLINE_RT_CALL_##form(name);                                         \
        updateRefrigerantProperties(props);                                        \
    }
// The variant that returns a value. Its word takes only n and the cache, and the fallback calls
// the base class's function of the same name, so it suits overrides alone. The form is unused but
// keeps the argument list equal to that of the other generator.
#define VEDUR_SPLINE_RT_DEFINE_N(name, form)                                       \
    double SplineInterpolationSolver_RT::name(int n, RefrigerantProperties* props) { \
        VLEFluidCache* c = cacheOf(props);                                         \
        if (!c || !solverTable) return FluidSolver::name(n, props);                \
        const double value = solverTable->name(n, c);                              \
        updateRefrigerantProperties(props);                                        \
        return value;                                                              \
    }
// Pasting the form gives the name of one of the macros below, which expands to the generator and
// is then applied to the arguments. (M_i_n, N) thus reaches VEDUR_SPLINE_RT_DEFINE_N, and
// (setVLE_dTxi, PAIR) reaches VEDUR_SPLINE_RT_DEFINE.
#define VEDUR_SPLINE_RT_DEFINE_ANY(name, form) VEDUR_SPLINE_RT_DEFINE_IF_##form(name, form)
// A new form needs a line here, its PARAMS and CALL macros above and a DECLARE macro in the
// header.
#define VEDUR_SPLINE_RT_DEFINE_IF_PAIR VEDUR_SPLINE_RT_DEFINE
#define VEDUR_SPLINE_RT_DEFINE_IF_ADD VEDUR_SPLINE_RT_DEFINE
#define VEDUR_SPLINE_RT_DEFINE_IF_ONEPHASE VEDUR_SPLINE_RT_DEFINE
#define VEDUR_SPLINE_RT_DEFINE_IF_TWOPHASE VEDUR_SPLINE_RT_DEFINE
#define VEDUR_SPLINE_RT_DEFINE_IF_SAT VEDUR_SPLINE_RT_DEFINE
#define VEDUR_SPLINE_RT_DEFINE_IF_SATVAL VEDUR_SPLINE_RT_DEFINE
#define VEDUR_SPLINE_RT_DEFINE_IF_CRIT VEDUR_SPLINE_RT_DEFINE
#define VEDUR_SPLINE_RT_DEFINE_IF_CACHE VEDUR_SPLINE_RT_DEFINE
#define VEDUR_SPLINE_RT_DEFINE_IF_QUALITY VEDUR_SPLINE_RT_DEFINE
#define VEDUR_SPLINE_RT_DEFINE_IF_N VEDUR_SPLINE_RT_DEFINE_N
// The same lists declare the members in the header, so declarations and definitions cannot drift
// apart. An operation added to a list needs a table word of exactly that name. A stem under
// VEDUR_SPLINE_RT_SUFFIXES counts four times, for dTxi, phxi, psxi and pTxi.
VEDUR_SPLINE_RT_FORWARDED(VEDUR_SPLINE_RT_DEFINE_ANY)
VEDUR_SPLINE_RT_OWN(VEDUR_SPLINE_RT_DEFINE_ANY)

}  // namespace Vedur
