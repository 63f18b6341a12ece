#include "mixture/HelmholtzMixtureSolver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "base/InputCheck.h"
#include "framework/Globals.h"
#include "framework/LibraryLock.h"
#include "framework/SolverMap.h"
#include "numerics/Brent.h"
#include "numerics/GridNewton.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace Vedur {
namespace HelmholtzMixture {

namespace {

const char* const kClass = "HelmholtzMixtureSolver";
const char* const kTableFile = "AmWa.dat";
constexpr double kTablePMin = 1e5, kTablePMax = 1e7;
constexpr int kTableNP = 110, kTableNSat = 100, kTableNXi = 100;

bool unset(double v) { return !std::isfinite(v) || v == kUnset; }
bool positive(double v) { return std::isfinite(v) && v > 0; }

// Reports at level 2 through the callbacks with the registry lock released
// when this thread holds it.
void reportUnlocked(const CallbackFunctions* callbacks, const char* text) {
    const auto report = [&] { terrInstanceClassID_c(callbacks, 2, nullptr, kClass, -2, "%s", text); };
    if (lock_solvermap.heldByCurrentThread()) {
        UnlockGuard<LibraryMutex> unlocked(lock_solvermap);
        report();
    } else {
        report();
    }
}

const char* const kLibraries[2] = {"VEDUR", "VEDUR"};
const char* const kMedia[2] = {"WATER", "AMMONIA"};

std::vector<const char*> optionPointers(const SolverConstruction& c) {
    std::vector<const char*> out(2, "");
    for (size_t i = 0; i < 2 && i < c.options.size(); ++i) out[i] = c.options[i].c_str();
    return out;
}

// Work record of the (T, d) searches: the Broyden record with the target
// pressure and h or s and the model composition in work[0..2].
struct TrhoData : BroydenUserData {
    TrhoData() : BroydenUserData(3) {}
};

// User data of the two-phase temperature searches.
}  // namespace

// ---------------------------------------------------------------- registry test and construction

bool HelmholtzMixtureSolver::ThisSolverMightBeApplicable(std::vector<std::string>& library,
                                                         std::vector<std::string>& medium, std::vector<std::string>&,
                                                         int& n, int& ncOut, std::vector<double>&,
                                                         int& fixedComposition, const CallbackFunctions* callbacks) {
    if (n != 2 || library.size() < 2 || medium.size() < 2) return false;
    if (library[0] != "VEDUR" || library[1] != "VEDUR" || medium[0] != "WATER" || medium[1] != "AMMONIA")
        return false;
    const std::string path = Gb_findDataFile(kTableFile);
    FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!f) {
        const std::string text = (Gb_dataFolders().empty() ? std::string("Data path could not be found")
                                                            : std::string(kTableFile) + " not found") +
                                 ". Folders tried: " + Gb_dataPathsTried() + ".\n";
        reportUnlocked(callbacks, text.c_str());
        return false;
    }
    std::fclose(f);
    // A file the loader refuses (damaged, truncated) makes no solver.
    bool loadable;
    if (lock_solvermap.heldByCurrentThread()) {
        UnlockGuard<LibraryMutex> unlocked(lock_solvermap);
        loadable = checkTableFile(kTableFile, callbacks);
    } else {
        loadable = checkTableFile(kTableFile, callbacks);
    }
    if (!loadable) return false;
    ncOut = 2;
    fixedComposition = 0;
    return true;
}

FluidSolver* HelmholtzMixtureSolver::construct(const SolverConstruction& request) {
    std::unique_ptr<HelmholtzMixtureSolver> solver(new HelmholtzMixtureSolver(request));
    if (!solver->usable()) return nullptr;
    return solver.release();
}

HelmholtzMixtureSolver::HelmholtzMixtureSolver(const SolverConstruction& c)
    : SplineMixtureSolver(c.fullMediumName, const_cast<const char**>(kLibraries), const_cast<const char**>(kMedia),
                          optionPointers(c).data(), c.xi.empty() ? nullptr : c.xi.data(), c.ncCaller, 2,
                          c.fixedComposition) {
    derivedValuesUnsetBeforeState = true;
    failedCallsGiveNoValue = true;
    xiDefault[0] = c.xi.empty() ? 0.5 : std::min(1.0, std::max(0.0, c.xi[0]));
    xiDefault[1] = 1 - xiDefault[0];
    allocateComponentArrays(2);

    RefrigerantProperties* record = ConstructProperties(0, nc);
    defaultProperties = record;
    record->setMessageFunctions_Class(c.callbacks);
    mixture.reset(new CHelmholtzMixture(mixtureName.c_str(), record));
    if (!mixture->valid()) return;
    enthalpyScratch = new RefrigerantProperties(0, this, nc);
    entropyScratch = new RefrigerantProperties(0, this, nc);
    enthalpyScratch->setMessageFunctions_Class(c.callbacks);
    entropyScratch->setMessageFunctions_Class(c.callbacks);

    mixture->Getpc(componentPressures);
    mixture->GetTc(componentTemperatures);
    molarMasses[0] = mixture->Mi[1];
    molarMasses[1] = mixture->Mi[2];
    // Triple points: the lowest temperature of each equation and the vapour
    // pressure there.
    mixture->GetTmin(TT);
    for (int j = 0; j < 2; ++j) {
        double psat[2];
        mixture->GetpSat(TT[j], psat, record);
        pT[j] = psat[j];
    }
    prepareProperties(record);

    if (firstComponentOptions() == "TABULATE")
        generateFromTabulationObject(c);
    else
        InitializeSplines(kTableFile, kTablePMin, kTablePMax, kTableNP, kTableNSat, kTableNXi, record, true,
                          MixtureTableSource::load);
    // Temperatures: from the lowest temperature of the two pure-fluid
    // equations (ammonia's triple point) to the lower of their highest;
    // pressures: those of the saturation tables.
    double Tmin[2], Tmax[2];
    mixture->GetTmin(Tmin);
    mixture->GetTmax(Tmax);
    range.Tmin = std::min(Tmin[0], Tmin[1]);
    range.Tmax = std::min(Tmax[0], Tmax[1]);
    range.consequence = "the mixture equation and its saturation tables are extrapolated";
    InitializeBroyden();
}

// Re-tabulation from the existing table file: the bubble points come from a
// second object of this medium (without options), which loads that file.
// Creating and destroying it re-enters the registry, so the registry lock is
// released meanwhile; under the lock of the name-based functions it cannot be
// created at all.
void HelmholtzMixtureSolver::generateFromTabulationObject(const SolverConstruction& c) {
    RefrigerantProperties* record = defaultProperties;
    const double xi[1] = {xiDefault[0]};
    const bool registryLocked = lock_solvermap.heldByCurrentThread();
    std::unique_ptr<UnlockGuard<LibraryMutex>> unlocked;
    if (registryLocked) unlocked.reset(new UnlockGuard<LibraryMutex>(lock_solvermap));
    if (!lock_vle.heldByCurrentThread())
        tabulationObject = static_cast<RefrigerantProperties*>(Vedur_VLEFluid_createExternalObject(
            "Vedur.Water|Vedur.Ammonia", 6, xi, 2, "HelmholtzMixtureSolver table generation"));
    if (tabulationObject) {
        InitializeSplines(kTableFile, kTablePMin, kTablePMax, kTableNP, kTableNSat, kTableNXi, record, true,
                          MixtureTableSource::generate);
        Vedur_VLEFluid_destroyExternalObject(tabulationObject);
        tabulationObject = nullptr;
    } else {
        terrInstanceClassID_c(c.callbacks, 1, nullptr, kClass, -2,
                              "The tables cannot be generated without an object of the medium; the table file "
                              "%s is loaded as it is.\n",
                              kTableFile);
        InitializeSplines(kTableFile, kTablePMin, kTablePMax, kTableNP, kTableNSat, kTableNXi, record, true,
                          MixtureTableSource::load);
    }
}

HelmholtzMixtureSolver::~HelmholtzMixtureSolver() {
    mixture.reset();
    broydenPh.reset();
    broydenPs.reset();
    DestroyProperties(defaultProperties);
    defaultProperties = nullptr;
    delete enthalpyScratch;
    delete entropyScratch;
    releaseComponentArrays();
}

void HelmholtzMixtureSolver::InitializeBroyden() {
    const double pcDefault = positive(defaultProperties->pc) ? defaultProperties->pc : 1e7;
    defaultPressureScale_ = pcDefault;
    broydenPs.reset(new CBroyden<HelmholtzMixtureSolver, 2>(2, &HelmholtzMixtureSolver::OAE_ps,
                                                             &HelmholtzMixtureSolver::JacobiMatrix_ps, nullptr, 1e-9,
                                                             1e-10 * pcDefault, this));
    broydenPh.reset(new CBroyden<HelmholtzMixtureSolver, 2>(2, &HelmholtzMixtureSolver::OAE_ph,
                                                             &HelmholtzMixtureSolver::JacobiMatrix_ph, nullptr, 1e-7,
                                                             1e-10 * pcDefault, this));
}

void HelmholtzMixtureSolver::Initialize(RefrigerantProperties* record) {
    mixture.reset(new CHelmholtzMixture(mixtureName.c_str(), record));
}

// ---------------------------------------------------------------- records, molar masses, critical point

RefrigerantProperties* HelmholtzMixtureSolver::ConstructProperties(int uniqueID, int ncIn) {
    const int size = std::max(nc, ncIn);
    RefrigerantProperties* record = new RefrigerantProperties(uniqueID, this, size);
    record->nc = ncIn;
    // The auxiliary record keeps the last one-phase state the (T, d)
    // searches found for this record, with the values of its Jacobian.
    record->auxRecord1 = new RefrigerantProperties(uniqueID, this, std::max(size, 1));
    record->auxRecord1->T = record->auxRecord1->d = -1;
    return record;
}

void HelmholtzMixtureSolver::DestroyProperties(RefrigerantProperties* record) {
    if (!record) return;
    delete record->auxRecord1;
    record->auxRecord1 = nullptr;
    delete record;
}

void HelmholtzMixtureSolver::prepareProperties(RefrigerantProperties* record) {
    copyMassFaction_xi(xiDefault, record);
    if (record->nc > 1) computeCriticalPoint_p_xi(xiDefault, record);
}

double HelmholtzMixtureSolver::M_xi(const double* xi, RefrigerantProperties* record) {
    const double w = xi ? xi[0] : xiDefault[0];
    const double M = 1 / (w / molarMasses[0] + (1 - w) / molarMasses[1]);
    if (record) record->M = M;
    return M;
}

double HelmholtzMixtureSolver::M_i_n(int n, RefrigerantProperties* record) {
    if (n < 0 || n > 1) {
        if (record) record->error_Class("HelmholtzMixtureSolver::M_i_n", "No component %d.\n", n);
        return -1;
    }
    return molarMasses[static_cast<size_t>(n)];
}

void HelmholtzMixtureSolver::modelComposition(const RefrigerantProperties* record, double* x) {
    x[0] = 0;
    x[1] = record->xi.empty() ? 1 : record->xi[0];
    x[2] = 1 - x[1];
}

HelmholtzMixtureSolver::Caloric HelmholtzMixtureSolver::caloric(double T, double d, const double* x) {
    CHelmholtzMixture& m = *mixture;
    Caloric c;
    c.h = m.h(T, d, x);
    c.s = m.s(T, d, x);
    c.cp = m.cp(T, d, x);
    c.cv = m.cv(T, d, x);
    c.beta = m.beta(T, d, x);
    c.kappa = m.kappa(T, d, x);
    return c;
}

// The critical point of a composition is the reducing point of the model;
// the cricondenbar and cricondentherm equal it. The solver has no transport
// properties: their critical values are -1.
void HelmholtzMixtureSolver::computeCriticalPoint_T_xi(const double* xi, RefrigerantProperties* record) {
    if (record->nc < 2) return;
    if (xi) copyMassFaction_xi(xi, record);
    double x[3];
    modelComposition(record, x);
    CHelmholtzMixture& m = *mixture;
    const double dc = m.rhoc(x), Tc = m.Tcn(x), pc = m.p(Tc, dc, x);
    record->Tc = record->T_cct = Tc;
    record->pc = record->p_cct = pc;
    record->dc = dc;
    const Caloric c = caloric(Tc, dc, x);
    record->hc = c.h;
    record->sc = c.s;
    record->cpc = c.cp;
    record->betac = c.beta;
    record->kappac = c.kappa;
    record->cvc = c.cp - Tc * c.beta * c.beta / (c.kappa * dc);
    record->etac = record->lambdac = -1;
}

void HelmholtzMixtureSolver::computeCriticalPoint_p_xi(const double* xi, RefrigerantProperties* record) {
    if (record->nc < 2) return;
    if (xi) copyMassFaction_xi(xi, record);
    M_xi(record->xi.data(), record);
    computeCriticalPoint_T_xi(nullptr, record);
}

// ---------------------------------------------------------------- table generation

void HelmholtzMixtureSolver::Tsat_pn(double p, int n, double* T) {
    StatePointData bubble, dew;
    bubble.T = dew.T = -1;
    mixture->pureSaturation_p(p, n == 0 ? 1 : 2, &bubble, &dew, defaultProperties);
    *T = bubble.T;
}

void HelmholtzMixtureSolver::bubblePoint_pxi(double p, const double* xi, double* xiVapour, double* dLiquid,
                                             double* hLiquid, double* sLiquid, double* dVapour, double* hVapour,
                                             double* sVapour, double* T, RefrigerantProperties*) {
    if (!tabulationObject) return;
    double pb, pd, db, hb, sb, Tb, dd, hd, sd, Td;
    Vedur_VLEFluid_saturationProperties_pxi(p, xi, tabulationObject, &db, &hb, &pb, &sb, &Tb, &dd, &hd, &pd, &sd,
                                            &Td);
    *dLiquid = db;
    *hLiquid = hb;
    *sLiquid = sb;
    *T = Tb;
    *dVapour = tabulationObject->d_vbubble;
    const double w = tabulationObject->xi_vbubble.empty() ? 0 : tabulationObject->xi_vbubble[0];
    *hVapour = Vedur_VLEFluidObjectFunctions_vapourSpecificEnthalpy_pTxi(p, Tb, xi, tabulationObject);
    *sVapour = Vedur_VLEFluidObjectFunctions_vapourSpecificEntropy_pTxi(p, Tb, xi, tabulationObject);
    xiVapour[0] = w;
    xiVapour[1] = 1 - w;
}

// ---------------------------------------------------------------- one-phase states

void HelmholtzMixtureSolver::finishOnePhase(RefrigerantProperties* r, const double* x) {
    CHelmholtzMixture& m = *mixture;
    const double T = r->T, d = r->d;
    const double v = d > 1e-12 ? 1 / d : 1e12;
    r->cv = r->cp - r->beta * r->beta * T / (r->kappa * d);
    r->drhodp_hxi = -(T * r->beta * r->beta * v * v - r->beta * v * v - r->kappa * r->cp * v) * d * d / r->cp;
    r->drhodh_pxi = -d * d * r->beta * v / r->cp;
    r->w = m.speedOfSound(T, d, x);
    r->mu_JT = m.JouleThomsonCoefficient(T, d, x);
    r->gamma = r->cp / r->cv;
}

void HelmholtzMixtureSolver::compute1PProperties_dTxi(double d, double T, const double*, RefrigerantProperties* r) {
    double x[3];
    modelComposition(r, x);
    r->T = T;
    r->d = d;
    r->q = xOnePhase_dTxi(r);
    CHelmholtzMixture& m = *mixture;
    r->p = m.p(T, d, x);
    const Caloric c = caloric(T, d, x);
    r->h = c.h;
    r->s = c.s;
    r->cp = c.cp;
    r->beta = c.beta;
    r->kappa = c.kappa;
    finishOnePhase(r, x);
}

double HelmholtzMixtureSolver::checkedDensity(bool liquid, double T, double p, const double* x, double d,
                                              RefrigerantProperties* record) {
    d = searchedDensity(liquid, T, p, x, d, record);
    if (!positive(d)) return d;
    // Where the searches stopped depends on where they started (the
    // record's last density): the root's doubles from the grid point below
    // it, so that the inputs alone decide them.
    CHelmholtzMixture& m = *mixture;
    double settled = d;
    if (settleOnGrid(
            d,
            [&](double v, double* f, double* dfdd) {
                *f = m.p(T, v, x) - p;
                *dfdd = 1 / (v * m.kappa(T, v, x));
                return std::isfinite(*f) && std::isfinite(*dfdd);
            },
            &settled) &&
        std::fabs(settled - d) <= 1e-9 * d)
        d = settled;
    return d;
}

double HelmholtzMixtureSolver::searchedDensity(bool liquid, double T, double p, const double* x, double d,
                                               RefrigerantProperties* record) {
    CHelmholtzMixture& m = *mixture;
    d = liquid ? m.rhoBubble(T, p, x, &d, record) : m.rhoDew(T, p, x, &d, record);
    // The bounded searches can end on a bound, on the unstable root between
    // the phases or, from a start at the saturated liquid, on the model's
    // stable low-density branch (about 300 kg/m3 for a water-rich liquid at
    // 75 bar and 427 K, whose density is 878): then the root from the
    // phase's own side. A liquid colder than its bubble point is no lighter
    // than nine tenths of the saturated liquid, a vapour hotter than its dew
    // point no denser than 1.1 times the saturated vapour.
    const bool otherBranch = liquid ? record->d_bubble > 0 && d < 0.9 * record->d_bubble
                                    : record->d_dew > 0 && d > 1.1 * record->d_dew;
    if (otherBranch || !(positive(d) && std::fabs(m.p(T, d, x) / p - 1) <= 1e-6 && m.kappa(T, d, x) > 0)) {
        d = m.phaseDensity(liquid, T, p, x);
        if (d < 0) d = m.phaseDensity(!liquid, T, p, x);
        return d;
    }
    // The searches stop at 1e-6 in pressure: Newton steps to rounding.
    for (int it = 0; it < 3; ++it) {
        const double step = (p - m.p(T, d, x)) * d * m.kappa(T, d, x);
        if (!(std::isfinite(step) && d + step > 0)) break;
        d += step;
        if (std::fabs(step) <= 1e-14 * d) break;
    }
    return d;
}

// A (p, .) state at a pressure whose phase the tables cannot decide: -1 and
// the message; true then.
bool HelmholtzMixtureSolver::refusedOutsideTables(double p, RefrigerantProperties* r, const char* function) {
    if (!outsideTables(p, r)) return false;
    reportOutsideTables(p, r, function);
    clearSinglePhaseFields(r);
    invalidateCache_properties(r);
    return true;
}

void HelmholtzMixtureSolver::compute1PProperties_pTxi(double p, double T, const double*, RefrigerantProperties* r) {
    if (refusedOutsideTables(p, r, "HelmholtzMixtureSolver::compute1PProperties_pTxi")) return;
    double x[3];
    modelComposition(r, x);
    r->p = p;
    r->T = T;
    r->q = xOnePhase_pTxi(r);
    // (Not the record's last density: where the model has two roots of the
    // phase at (p, T), beyond the tables' pressures, the start would decide
    // which is found.)
    double d = kUnset;
    if (!unset(r->d_bubble) && !(d >= r->d_bubble)) d = r->d_bubble;
    const bool liquid = T < r->T_bubble;
    if (liquid) {
        if (unset(d)) d = 1000;
    } else if (unset(d) || d < 0.5) {
        d = 0.5;
    }
    d = checkedDensity(liquid, T, p, x, d, r);
    if (!positive(d)) {
        r->error_Class("HelmholtzMixtureSolver::compute1PProperties_pTxi",
                       "No density found at p = %g Pa, T = %g K.\n", p, T);
        invalidateCache_properties(r);
        r->p = p;
        r->T = T;
        return;
    }
    r->d = d;
    const Caloric c = caloric(T, d, x);
    r->h = c.h;
    r->s = c.s;
    r->cp = c.cp;
    r->beta = c.beta;
    r->kappa = c.kappa;
    finishOnePhase(r, x);
    if (!r->drhodxi_ph.empty()) r->drhodxi_ph[0] = -1;
}

// Residuals of the (T, d) searches: h or s minus its target, p minus its
// target; v[1] = T, v[2] = d.
void HelmholtzMixtureSolver::trhoResiduals(bool enthalpy, void* data, const double* v, double* f) {
    const TrhoData* u = static_cast<const TrhoData*>(data);
    const double* x = u->work.data();
    if (!(v[1] > 0 && v[2] > 0)) {
        f[1] = f[2] = 1e20;
        return;
    }
    f[1] = enthalpy ? mixture->h(v[1], v[2], x) - u->h_target : mixture->s(v[1], v[2], x) - u->s_target;
    f[2] = mixture->p(v[1], v[2], x) - u->p_target;
}

namespace {

// Jacobian of the (T, d) residuals (h or s, then p) from cp, beta and kappa.
void trhoJacobianAt(bool enthalpy, double T, double d, double cp, double beta, double kappa, double J[2][2]) {
    if (enthalpy) {
        J[0][0] = cp + beta * (1 - T * beta) / (d * kappa);
        J[0][1] = (1 - T * beta) / (d * d * kappa);
    } else {
        J[0][0] = cp / T - beta * beta / (d * kappa);
        J[0][1] = -beta / (d * d * kappa);
    }
    J[1][0] = beta / kappa;
    J[1][1] = 1 / (d * kappa);
}

}  // namespace

// Their Jacobian from the model at (T, d).
void HelmholtzMixtureSolver::trhoJacobian(bool enthalpy, void* data, const double* v, double** J) {
    const double T = v[1], d = v[2];
    if (!(T >= 0 && d >= 0)) return;
    const double* x = static_cast<const TrhoData*>(data)->work.data();
    double jac[2][2];
    trhoJacobianAt(enthalpy, T, d, mixture->cp(T, d, x), mixture->beta(T, d, x), mixture->kappa(T, d, x), jac);
    J[1][1] = jac[0][0];
    J[1][2] = jac[0][1];
    J[2][1] = jac[1][0];
    J[2][2] = jac[1][1];
}

void HelmholtzMixtureSolver::OAE_ph(void* data, double* v, double* f) { trhoResiduals(true, data, v, f); }
void HelmholtzMixtureSolver::OAE_ps(void* data, double* v, double* f) { trhoResiduals(false, data, v, f); }
void HelmholtzMixtureSolver::JacobiMatrix_ph(void* data, double* v, double*, double** J) {
    trhoJacobian(true, data, v, J);
}
void HelmholtzMixtureSolver::JacobiMatrix_ps(void* data, double* v, double*, double** J) {
    trhoJacobian(false, data, v, J);
}

bool HelmholtzMixtureSolver::solveTrho(double p, double y, const double* x, double* T, double* d,
                                       RefrigerantProperties* memory) {
    TrhoData data;
    data.p_target = p;
    data.h_target = data.s_target = y;
    for (int i = 0; i < 3; ++i) data.work[static_cast<size_t>(i)] = x[i];
    const bool enthalpy = trhoMode == 1;
    // Newton with the analytic Jacobian (one evaluation of the model serves
    // the residuals and the Jacobian). It ends when the residuals are within
    // the tolerances of the Broyden settings or the next step would move T
    // and d by less than 1e-12 of themselves; steps that leave positive T
    // and d or raise the residuals are halved. Broyden's search when Newton
    // fails.
    const double scale[2] = {enthalpy ? 1e-7 : 1e-9, 1e-10 * defaultPressureScale_};
    double v[3] = {0, *T, *d}, f[3], start[3], step[2], previous = HUGE_VAL, factor = 1;
    bool havePrevious = false, converged = false;
    // A start at the record's last solved state (of this composition) takes
    // a first step from its known values and Jacobian, without evaluating
    // the model.
    const RefrigerantProperties* last = memory;
    if (last && last->T == *T && last->d == *d && !last->xi.empty() && last->xi[0] == x[1] && *T > 0 && *d > 0) {
        f[1] = (enthalpy ? last->h : last->s) - y;
        f[2] = last->p - p;
        if (newtonStep(enthalpy, last->T, last->d, last->cp, last->beta, last->kappa, f, step) &&
            std::fabs(step[0]) < 0.1 * v[1] && std::fabs(step[1]) < 0.3 * v[2]) {
            v[1] -= step[0];
            v[2] -= step[1];
        }
    }
    for (int iteration = 0; iteration < 100 && !converged; ++iteration) {
        const bool valid = v[1] > 0 && v[2] > 0;
        double norm = HUGE_VAL;
        if (valid) {
            trhoResiduals(enthalpy, &data, v, f);
            norm = std::max(std::fabs(f[1]) / scale[0], std::fabs(f[2]) / scale[1]);
        }
        if (valid && norm <= 1) {
            converged = true;
            break;
        }
        if (!(norm < previous)) {
            if (!havePrevious || factor < 1e-4) break;
            factor *= 0.5;
            v[1] = start[1] - factor * step[0];
            v[2] = start[2] - factor * step[1];
            continue;
        }
        const double cp = mixture->cp(v[1], v[2], x), beta = mixture->beta(v[1], v[2], x);
        const double kappa = mixture->kappa(v[1], v[2], x);
        if (!newtonStep(enthalpy, v[1], v[2], cp, beta, kappa, f, step)) break;
        if (std::fabs(step[0]) <= 1e-12 * v[1] && std::fabs(step[1]) <= 1e-12 * v[2]) {
            converged = true;
            break;
        }
        start[1] = v[1];
        start[2] = v[2];
        previous = norm;
        havePrevious = true;
        factor = 1;
        v[1] -= step[0];
        v[2] -= step[1];
    }
    if (!converged) {
        CBroyden<HelmholtzMixtureSolver, 2>& solver = enthalpy ? *broydenPh : *broydenPs;
        double w[2] = {*T, *d};
        if (solver.GetRoot(&data, w) != 0) return false;
        v[1] = w[0];
        v[2] = w[1];
    }
    if (!(positive(v[1]) && positive(v[2]))) return false;
    *T = v[1];
    *d = v[2];
    if (memory && !memory->xi.empty()) {
        memory->T = v[1];
        memory->d = v[2];
        memory->xi[0] = x[1];
        memory->p = mixture->p(v[1], v[2], x);
        memory->h = mixture->h(v[1], v[2], x);
        memory->s = mixture->s(v[1], v[2], x);
        memory->cp = mixture->cp(v[1], v[2], x);
        memory->beta = mixture->beta(v[1], v[2], x);
        memory->kappa = mixture->kappa(v[1], v[2], x);
    }
    return true;
}

// The root (T, d) of the residuals of the (T, d) searches near the
// approximation given, finished on the grid of GridNewton.h: one Newton step
// from the grid point below it, so that its doubles depend on p and y alone.
// On a grid line of T the side of the root follows from the isobar's point
// there (h and s rise with T along it); on a line of d from the point of
// the line where h (s) has its target, where p changes with d as
// (dp/dd)_T - (dp/dT)_d (dy/dd)_T / (dy/dT)_d. T and d are kept where the
// settle fails or moves them by more than the search's tolerance; the
// memory (the record's last solved state) follows them.
bool HelmholtzMixtureSolver::settleTrho(bool enthalpy, double p, double y, const double* x, double* T, double* d,
                                        RefrigerantProperties* memory) {
    CHelmholtzMixture& m = *mixture;
    auto eval = [&](const double* v, double* f, double (*J)[2]) {
        if (!(v[0] > 0 && v[1] > 0)) return false;
        f[0] = (enthalpy ? m.h(v[0], v[1], x) : m.s(v[0], v[1], x)) - y;
        f[1] = m.p(v[0], v[1], x) - p;
        trhoJacobianAt(enthalpy, v[0], v[1], m.cp(v[0], v[1], x), m.beta(v[0], v[1], x), m.kappa(v[0], v[1], x), J);
        return std::isfinite(f[0]) && std::isfinite(f[1]) && std::isfinite(J[0][0]) && std::isfinite(J[1][1]);
    };
    const double approx[2] = {*T, *d};
    double f0[2], J0[2][2];
    if (!eval(approx, f0, J0)) return false;
    auto sideOf = [&](int k, double line) {
        double v[2] = {line, line};
        const int other = 1 - k;
        // Slope of the isobar (k = 0) or of the line of constant y (k = 1).
        const double slope = k == 0 ? -J0[1][0] / J0[1][1] : -J0[0][1] / J0[0][0];
        double f[2], J[2][2];
        const bool found = settleOnGrid(
            approx[other] + slope * (line - approx[k]),
            [&](double w, double* r, double* drdw) {
                v[other] = w;
                if (!eval(v, f, J)) return false;
                *r = k == 0 ? f[1] : f[0];
                *drdw = k == 0 ? J[1][1] : J[0][0];
                return true;
            },
            &v[other]);
        if (!found || !eval(v, f, J)) return 0;
        if (k == 0) return f[0] < 0 ? 1 : -1;
        const double alongLine = J[1][1] - J[1][0] * J[0][1] / J[0][0];
        if (!(alongLine != 0) || !std::isfinite(alongLine)) return 0;
        return f[1] * alongLine < 0 ? 1 : -1;
    };
    double root[2];
    if (!settleOnGrid2(approx, eval, sideOf, root)) return false;
    if (!(std::fabs(root[0] - *T) <= 1e-9 * *T && std::fabs(root[1] - *d) <= 1e-9 * *d)) return false;
    *T = root[0];
    *d = root[1];
    if (memory && !memory->xi.empty()) {
        memory->T = *T;
        memory->d = *d;
        memory->xi[0] = x[1];
        memory->p = m.p(*T, *d, x);
        memory->h = m.h(*T, *d, x);
        memory->s = m.s(*T, *d, x);
        memory->cp = m.cp(*T, *d, x);
        memory->beta = m.beta(*T, *d, x);
        memory->kappa = m.kappa(*T, *d, x);
    }
    return true;
}

// The Newton step (dT, dd) of the residuals f[1..2] of the (T, d) searches
// from cp, beta and kappa at (T, d); false when the Jacobian is singular.
bool HelmholtzMixtureSolver::newtonStep(bool enthalpy, double T, double d, double cp, double beta, double kappa,
                                        const double* f, double* step) const {
    double J[2][2];
    trhoJacobianAt(enthalpy, T, d, cp, beta, kappa, J);
    const double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
    if (!(std::fabs(det) > 0) || !std::isfinite(det)) return false;
    step[0] = (f[1] * J[1][1] - f[2] * J[0][1]) / det;
    step[1] = (J[0][0] * f[2] - J[1][0] * f[1]) / det;
    return std::isfinite(step[0]) && std::isfinite(step[1]);
}

int HelmholtzMixtureSolver::Trho(double p, double y, const double* xi, double T_bubble, double T_dew,
                                 double d_bubble, double d_dew, double h_bubble, double h_dew, double s_bubble,
                                 double s_dew, double Tc, double pc, double* T, double* d,
                                 RefrigerantProperties* record) {
    const double x[3] = {0, xi[0], 1 - xi[0]};
    const double yB = trhoMode == 1 ? h_bubble : s_bubble, yD = trhoMode == 1 ? h_dew : s_dew;
    const bool supercritical = p >= 1.5 * pc;
    const bool liquid = !supercritical && y <= yB;
    if (!supercritical && !liquid && y < yD) {
        record->error_Class("HelmholtzMixtureSolver::Trho",
                            "State is in two phase region. This function is intended to calculation properties in "
                            "one phase region only.\n");
        return -1;
    }
    // A root of the search is the state only within the medium's
    // temperature range and where the mixture is stable, and a root from
    // the previous state only on the right side of the saturation line: p
    // and h or s take the state's values again in the model's unstable loop
    // (at 50 bar a liquid of 502 kg/m3 beside the state's 695) and where the
    // model is extrapolated far below its range (178 K for a water-rich
    // liquid of 290 K at 90 bar), and which of them a search finds depends
    // on its start. The memory holds the root's cp, beta and kappa.
    const RefrigerantProperties* m = record->auxRecord1;
    auto acceptable = [&](double Tn, double dn, bool side) {
        if (side && !supercritical && (liquid ? Tn > T_bubble + 1e-9 : Tn < T_dew - 1e-9)) return false;
        if (!(Tn >= range.Tmin)) return false;
        const bool held = m && m->T == Tn && m->d == dn;
        const double cp = held ? m->cp : mixture->cp(Tn, dn, x), beta = held ? m->beta : mixture->beta(Tn, dn, x);
        const double kappa = held ? m->kappa : mixture->kappa(Tn, dn, x);
        return kappa > 0 && cp - Tn * beta * beta / (dn * kappa) > 0;
    };
    const double T0 = *T, d0 = *d;
    if (positive(T0) && positive(d0)) {
        double Tn = T0, dn = d0;
        if (solveTrho(p, y, x, &Tn, &dn, record->auxRecord1) && acceptable(Tn, dn, true)) {
            *T = Tn;
            *d = dn;
            return 1;
        }
    }
    double Tm[2];
    mixture->GetTmax(Tm);
    const double Tmax = std::min(Tm[0], Tm[1]);
    double Ts, ds;
    if (supercritical) {
        const bool keep = T0 > Tmax && d0 > 1e-5;
        Ts = keep ? T0 : 1.03 * Tc;
        ds = keep ? d0 : mixture->rhoc(x);
    } else if (liquid) {
        Ts = T0 > Tmax ? T0 : T_bubble + 3;
        ds = d0 > d_bubble ? d0 : 1.1 * d_bubble;
    } else {
        Ts = T0 > T_dew ? T0 : T_dew + 10;
        ds = d0 > 1e-5 && d0 < d_dew ? d0 : 0.9 * d_dew;
    }
    if (solveTrho(p, y, x, &Ts, &ds, record->auxRecord1) && acceptable(Ts, ds, false)) {
        *T = Ts;
        *d = ds;
        return 1;
    }
    // Along the isobar, where h and s of a stable phase rise with T: the
    // temperature between the saturation line and the end of the range,
    // then the search from there.
    if (!supercritical && isobarSearch(liquid, p, y, x, liquid ? range.Tmin : T_dew,
                                       liquid ? T_bubble : Tmax, &Ts, &ds, record) &&
        solveTrho(p, y, x, &Ts, &ds, record->auxRecord1) && acceptable(Ts, ds, false)) {
        *T = Ts;
        *d = ds;
        return 1;
    }
    record->error_Class("HelmholtzMixtureSolver::Trho", "No one-phase state found at p = %g Pa, %s = %g.\n", p,
                        trhoMode == 1 ? "h" : "s", y);
    return -1;
}

// The temperature in [tLow, tHigh] at which the phase's (p, T) state has
// h (trhoMode 1) or s equal to y, nearest to the saturation line (tHigh for
// a liquid, tLow for a vapour), by Brent's search to 1e-9 K; its density in
// d. False when y is not bracketed or a density cannot be found.
bool HelmholtzMixtureSolver::isobarSearch(bool liquid, double p, double y, const double* x, double tLow,
                                          double tHigh, double* T, double* d, RefrigerantProperties* record) {
    double density = liquid ? 1.1 * record->d_bubble : 0.9 * record->d_dew;
    // Not a number where the phase's density cannot be found.
    auto residual = [&](double t) {
        density = checkedDensity(liquid, t, p, x, positive(density) ? density : -1e300, record);
        if (!positive(density)) return static_cast<double>(NAN);
        return (trhoMode == 1 ? mixture->h(t, density, x) : mixture->s(t, density, x)) - y;
    };
    if (!(tLow > 0 && tHigh > tLow)) return false;
    // The bracket next to the saturation line, in steps of 2 % of T away
    // from it: the root nearest to the line is the phase's (further off the
    // model may be extrapolated into other roots).
    double a = liquid ? tHigh : tLow, b = a, fa = residual(a), fb = fa;
    while (fa * fb > 0) {
        if (liquid ? a <= tLow : b >= tHigh) return false;
        if (liquid) {
            b = a;
            fb = fa;
            a = std::max(tLow, 0.98 * a);
            fa = residual(a);
        } else {
            a = b;
            fa = fb;
            b = std::min(tHigh, 1.02 * b);
            fb = residual(b);
        }
    }
    if (!(std::isfinite(fa) && std::isfinite(fb))) return false;
    const BrentState bracket{a, fa, b, fb, b, fb, b - a, b - a};
    if (brentIterate(bracket, residual, 1e-15, 1e-9, 200, BrentSignTest::product, T) != BrentOutcome::converged ||
        !std::isfinite(residual(*T)))
        return false;
    *d = density;
    return true;
}

// Trho in the given mode with the saturation block of sat, messages to r.
int HelmholtzMixtureSolver::trhoWith(int mode, double p, double y, const double* xi,
                                     const RefrigerantProperties* sat, double* T, double* d,
                                     RefrigerantProperties* r) {
    const int previous = trhoMode;
    trhoMode = mode;
    const int found = Trho(p, y, xi, sat->T_bubble, sat->T_dew, sat->d_bubble, sat->d_dew, sat->h_bubble,
                           sat->h_dew, sat->s_bubble, sat->s_dew, sat->T_cct, sat->p_cct, T, d, r);
    trhoMode = previous;
    return found;
}

// The one-phase state at (p, h) (mode 1) or (p, s) (mode 0), started from the
// record's (T, d) when the inputs are close to its previous ones; false with
// the record invalidated when none is found.
bool HelmholtzMixtureSolver::onePhaseFromTrho(int mode, double p, double y, const double* x,
                                              RefrigerantProperties* r) {
    double& yRecord = mode == 1 ? r->h : r->s;
    const bool close = mode == 1 ? std::fabs(r->p - p) / p <= 0.03 && std::fabs(yRecord - y) <= 50000
                                 : std::fabs(r->p - p) / p <= 0.05 && std::fabs(yRecord - y) <= 100;
    // The record's (T, d) is a start only when it is the state its last
    // search found: a (p, T) call or a phase member in between may have
    // written T or d of another state, and a start made of two states can
    // lead the search to another root.
    const RefrigerantProperties* last = r->auxRecord1;
    const bool solved = !last || (last->T == r->T && last->d == r->d);
    // (Beyond the temperatures of the model no warm start: a search from
    // there reaches roots of the extrapolated equation that no search from
    // the inputs alone finds.)
    const bool withinRange = r->T >= range.Tmin && r->T <= range.Tmax;
    if (!close || !solved || !withinRange) r->T = r->d = 0;
    double T = r->T, d = r->d;
    r->p = p;
    yRecord = y;
    if (trhoWith(mode, p, y, &x[1], r, &T, &d, r) != 1) {
        invalidateCache_properties(r);
        r->p = p;
        yRecord = y;
        return false;
    }
    // The doubles of the root from the inputs alone (the search's end
    // depends on its start: the record's previous state). Where the root
    // does not settle (next to the critical point, where the Jacobian is
    // nearly singular) the search from the start its inputs alone give.
    if (!settleTrho(mode == 1, p, y, x, &T, &d, r->auxRecord1) && (close && solved && withinRange)) {
        double Tc = 0, dc = 0;
        if (trhoWith(mode, p, y, &x[1], r, &Tc, &dc, r) == 1) {
            T = Tc;
            d = dc;
            settleTrho(mode == 1, p, y, x, &T, &d, r->auxRecord1);
        }
    }
    r->T = T;
    r->d = d;
    const Caloric c = caloric(T, d, x);
    if (mode == 1) {
        r->s = c.s;
        r->q = xOnePhase_phxi(r);
    } else {
        r->h = c.h;
        r->q = xOnePhase_psxi(r);
    }
    r->cp = c.cp;
    r->beta = c.beta;
    r->kappa = c.kappa;
    finishOnePhase(r, x);
    return true;
}

void HelmholtzMixtureSolver::compute1PProperties_psxi(double p, double s, const double*, RefrigerantProperties* r) {
    if (refusedOutsideTables(p, r, "HelmholtzMixtureSolver::compute1PProperties_psxi")) return;
    double x[3];
    modelComposition(r, x);
    if (onePhaseFromTrho(0, p, s, x, r) && !r->drhodxi_ph.empty()) r->drhodxi_ph[0] = -1;
}

void HelmholtzMixtureSolver::compute1PProperties_phxi(double p, double h, const double*, RefrigerantProperties* r) {
    if (refusedOutsideTables(p, r, "HelmholtzMixtureSolver::compute1PProperties_phxi")) return;
    double x[3];
    modelComposition(r, x);
    if (!onePhaseFromTrho(1, p, h, x, r)) return;
    if (nc < 2 || r->drhodxi_ph.empty()) return;
    const double derivative = densityByComposition_ph(r, x);
    r->drhodxi_ph[0] = derivative;
    if (!(derivative <= 1e12 && derivative >= -1e12))
        r->error_Class("HelmholtzMixtureSolver::compute1PProperties_phxi",
                       "calculation of derivative of density w.r.t. mass fraction failed.\n");
}

// (d rho / d xi) at constant p and h from the model's composition slopes of
// p and h at the state's T and density, turned to constant T and p with the
// state's kappa, then to constant h with cp and beta:
//   (d rho/d xi)_Tp = -(dp/d xi)_Td rho kappa,
//   (dh/d xi)_Tp = (dh/d xi)_Td + (1 - T beta) / (rho^2 kappa) (d rho/d xi)_Tp,
//   (d rho/d xi)_ph = (d rho/d xi)_Tp + rho beta (dh/d xi)_Tp / cp.
double HelmholtzMixtureSolver::densityByComposition_ph(const RefrigerantProperties* r, const double* x) {
    const double T = r->T, d = r->d;
    double pXi, hXi;
    mixture->compositionSlopes(T, d, x, &pXi, &hXi);
    const double byXiTp = -pXi * d * r->kappa;
    const double enthalpyByXiTp = hXi + (1 - T * r->beta) / (d * d * r->kappa) * byXiTp;
    return byXiTp + d * r->beta * enthalpyByXiTp / r->cp;
}

// ---------------------------------------------------------------- saturation

namespace {

// An incipient composition outside [0, 1] is clipped to the pure component.
void clipComposition(std::vector<double>& xi) {
    if (xi.size() < 2) return;
    if (xi[0] > 1) xi[0] = 1;
    if (xi[0] < 0) xi[0] = 0;
    xi[1] = 1 - xi[0];
}

}  // namespace

// Caloric values of the bubble and dew sides from the model at their
// temperature and density; -1 for a side that was not found.
void HelmholtzMixtureSolver::saturationCaloric(RefrigerantProperties* r, bool bubbleFound, bool dewFound,
                                               const double* x) {
    const Caloric none{-1, -1, -1, -1, -1, -1};
    const Caloric b = bubbleFound ? caloric(r->T_bubble, r->d_bubble, x) : none;
    const Caloric v = dewFound ? caloric(r->T_dew, r->d_dew, x) : none;
    r->h_bubble = b.h;
    r->s_bubble = b.s;
    r->cp_bubble = b.cp;
    r->cv_bubble = b.cv;
    r->beta_bubble = b.beta;
    r->kappa_bubble = b.kappa;
    r->h_dew = v.h;
    r->s_dew = v.s;
    r->cp_dew = v.cp;
    r->cv_dew = v.cv;
    r->beta_dew = v.beta;
    r->kappa_dew = v.kappa;
}

// Both saturation sides at the critical state.
void HelmholtzMixtureSolver::criticalCopy(RefrigerantProperties* r) {
    r->d_bubble = r->d_dew = r->dc;
    r->h_bubble = r->h_dew = r->hc;
    r->s_bubble = r->s_dew = r->sc;
    r->cp_bubble = r->cp_dew = r->cpc;
    r->cv_bubble = r->cv_dew = r->cvc;
    r->beta_bubble = r->beta_dew = r->betac;
    r->kappa_bubble = r->kappa_dew = r->kappac;
}

bool HelmholtzMixtureSolver::outsideTables(double p, const RefrigerantProperties* r) const {
    return p < r->pc && !(p >= pGrid.front() && p <= pGrid.back());
}

void HelmholtzMixtureSolver::reportOutsideTables(double p, const RefrigerantProperties* r,
                                                 const char* function) const {
    r->error_Class(function,
                   "p = %g Pa lies outside the pressures of the equilibrium tables (%g to %g Pa) and below the "
                   "critical pressure %g Pa of this composition: no phase equilibrium there.\n",
                   p, pGrid.front(), pGrid.back(), r->pc);
}

// The saturation block of a pressure the tables do not cover: -1 values.
void HelmholtzMixtureSolver::noSaturation(double p, RefrigerantProperties* r) {
    double x[3];
    modelComposition(r, x);
    r->p_bubble = r->p_dew = p;
    r->T_bubble = r->T_dew = r->d_bubble = r->d_dew = r->d_vbubble = r->d_ldew = -1;
    saturationCaloric(r, false, false, x);
    for (std::vector<double>* v : {&r->xi_vbubble, &r->xi_ldew})
        for (double& e : *v) e = -1;
}

void HelmholtzMixtureSolver::setSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* r) {
    FluidSolver::setSaturationProperties_pxi(p, xi, r);
    if (outsideTables(p, r)) reportOutsideTables(p, r, "HelmholtzMixtureSolver::setSaturationProperties_pxi");
}

void HelmholtzMixtureSolver::computeSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* r) {
    if (xi) copyMassFaction_xi(xi, r);
    if (outsideTables(p, r)) {
        noSaturation(p, r);
        return;
    }
    double x[3];
    modelComposition(r, x);
    const double pClamped = std::min(pGrid.back(), std::max(pGrid.front(), p));
    r->p_bubble = r->p_dew = pClamped;
    const double* comp = r->xi.data();
    r->T_bubble = VellingscherTBubble_pxi(pClamped, comp, &r->d_bubble, &r->d_vbubble, r->xi_vbubble.data(), r);
    r->T_dew = VellingscherTDew_pxi(pClamped, comp, &r->d_ldew, &r->d_dew, r->xi_ldew.data(), r);
    clipComposition(r->xi_vbubble);
    clipComposition(r->xi_ldew);
    if (p < r->pc) {
        r->p_bubble = r->p_dew = p;
        saturationCaloric(r, positive(r->T_bubble) && positive(r->d_bubble),
                          positive(r->T_dew) && positive(r->d_dew), x);
    } else {
        criticalCopy(r);
        r->p_bubble = r->p_dew = r->pc;
        r->T_bubble = r->T_dew = r->Tc;
        r->eta_l = r->eta_v = r->etac;
        r->lambda_l = r->lambda_v = r->lambdac;
    }
}

void HelmholtzMixtureSolver::computeSaturationProperties_Txi(double T, const double* xi, RefrigerantProperties* r) {
    if (xi) copyMassFaction_xi(xi, r);
    r->T_bubble = r->T_dew = T;
    clipComposition(r->xi);
    double x[3];
    modelComposition(r, x);
    const double* comp = r->xi.data();
    if (T < r->Tc) {
        r->p_bubble = VellingscherpBubble_Txi(T, comp, &r->d_bubble, &r->d_vbubble, r->xi_vbubble.data(), r);
        r->p_dew = VellingscherpDew_Txi(T, comp, &r->d_ldew, &r->d_dew, r->xi_ldew.data(), r);
        saturationCaloric(r, positive(r->p_bubble), positive(r->p_dew), x);
    } else {
        // At and above the critical temperature: the critical state, without
        // a pressure search (the tables end below it).
        criticalCopy(r);
        r->p_bubble = r->p_dew = r->p_cct;
        Vedur::warnBeyondRange(r->criticalValuesWarned, Vedur::MessageRoute{&r->functions, r->instanceID},
                               "HelmholtzMixtureSolver::computeSaturationProperties_Txi", "T", T, 0, r->Tc,
                               mediumName.c_str(), "the dew and bubble values of the critical point are given", 1);
    }
}

void HelmholtzMixtureSolver::computeSaturationProperties_pT(double p, double T, RefrigerantProperties* r) {
    if (outsideTables(p, r)) {
        reportOutsideTables(p, r, "HelmholtzMixtureSolver::computeSaturationProperties_pT");
        noSaturation(p, r);
        r->q = -1;
        return;
    }
    double unused[10];
    VellingscherFlash(p, T, r->xi.data(), &r->q, r->xi_vbubble.data(), r->xi_ldew.data(), &r->d_bubble, &r->d_dew,
                      &r->h_bubble, &r->h_dew, &r->s_bubble, &r->s_dew, &unused[0], &unused[1], &unused[2],
                      &unused[3], &unused[4], &unused[5], &unused[6], &unused[7], &unused[8], &unused[9]);
    r->T_bubble = r->T_dew = T;
    r->p_bubble = r->p_dew = p;
}

// ---------------------------------------------------------------- two-phase states

namespace {

// Lever rule of the specific volume: vL, vV (each at least 1e-12), v and d.
void mixedVolume(const RefrigerantProperties* r, double q, double* vL, double* vV, double* v, double* d) {
    *vL = 1 / r->d_l;
    *vV = 1 / r->d_v;
    if (!(*vL >= 1e-12)) *vL = 1e-12;
    if (!(*vV >= 1e-12)) *vV = 1e-12;
    *v = (1 - q) * *vL + q * *vV;
    *d = *v < 1e-12 ? 1e12 : 1 / *v;
}

// kappa and beta of the two-phase mixture from those of the phases.
void mixedCompressibility(RefrigerantProperties* r, double q, double vL, double vV, double v) {
    const double K = vL / r->kappa_l + q * (vV / r->kappa_v - vL / r->kappa_l);
    const double B = r->beta_l / r->kappa_l + q * (r->beta_v / r->kappa_v - r->beta_l / r->kappa_l);
    r->kappa = v / K;
    r->beta = v * B / K;
}

}  // namespace

void HelmholtzMixtureSolver::compute2PProperties_dTxi(double d, double T, const double*, RefrigerantProperties* r) {
    // Two-phase states at (d, T) are not available for the mixture (the
    // phase-split step says so): no stale values of an earlier state are
    // left behind.
    invalidateCache_properties(r);
    r->d = d;
    r->T = T;
}

void HelmholtzMixtureSolver::compute2PProperties_pTxi(double p, double T, const double*, RefrigerantProperties* r) {
    r->q = (r->xi[0] - r->xi_l[0]) / (r->xi_v[0] - r->xi_l[0]);
    r->T = T;
    r->p = p;
    mixTwoPhase(p, r);
    r->h = (1 - r->q) * r->h_l + r->q * r->h_v;
    r->s = (1 - r->q) * r->s_l + r->q * r->s_v;
}

// A two-phase state whose temperature search failed (and said so) is -1.
bool HelmholtzMixtureSolver::withoutSplit(double p, RefrigerantProperties* r) {
    if (r->T_l > 0) return false;
    invalidateCache_properties(r);
    r->p = p;
    return true;
}

void HelmholtzMixtureSolver::compute2PProperties_phxi(double p, double h, const double*, RefrigerantProperties* r) {
    if (withoutSplit(p, r)) return;
    r->T = (1 - r->q) * r->T_l + r->q * r->T_v;
    r->p = p;
    mixTwoPhase(p, r);
    r->h = h;
    r->s = (1 - r->q) * r->s_l + r->q * r->s_v;
}

void HelmholtzMixtureSolver::compute2PProperties_psxi(double p, double s, const double*, RefrigerantProperties* r) {
    if (withoutSplit(p, r)) return;
    r->T = (1 - r->q) * r->T_l + r->q * r->T_v;
    r->p = p;
    mixTwoPhase(p, r);
    r->h = (1 - r->q) * r->h_l + r->q * r->h_v;
    r->s = s;
}

// What the three two-phase forms share, at the record's T and q: density,
// cp, kappa, beta, and from a table flash at (p, T) with the state's own
// composition the density derivatives along the glide, cv, the equilibrium
// speed of sound and gamma.
void HelmholtzMixtureSolver::mixTwoPhase(double p, RefrigerantProperties* r) {
    const double q = r->q;
    double vL, vV, v;
    mixedVolume(r, q, &vL, &vV, &v, &r->d);
    r->cp = (1 - q) * r->cp_l + q * r->cp_v;
    mixedCompressibility(r, q, vL, vV, v);
    RefrigerantProperties* e = enthalpyScratch;
    copyMassFaction_xi(r->xi.data(), e);
    double dTdh, dTdp;
    const double dxi = flashInto(p, r->T, e->xi.data(), e, &dTdh, &dTdp);
    const double byP = e->drhodp_hxi, byH = e->drhodh_pxi, d = r->d;
    r->drhodp_hxi = byP;
    r->drhodh_pxi = byH;
    if (!r->drhodxi_ph.empty()) r->drhodxi_ph[0] = dxi;
    // (drho/dp)_s = (drho/dp)_h + (drho/dh)_p / d, as dh = dp / d at constant s.
    const double isentropic = byP + byH / d;
    r->w = isentropic > 0 ? 1 / std::sqrt(isentropic) : -1;
    r->gamma = r->kappa * d * d / (d * byP + byH);
    // cv = (du/dT)_v with u = h - p v: along dv = 0, dh = -(v_p / v_h) dp.
    const double ratio = byP / byH;  // v_p / v_h
    r->cv = (-ratio - v) / (dTdp - dTdh * ratio);
}

void HelmholtzMixtureSolver::computeTransportProperties(RefrigerantProperties*) {}

// ---------------------------------------------------------------- VLE blocks

namespace {

void setPhase(RefrigerantProperties* r, bool liquid, double d, double p, double T, const double* caloric6) {
    (liquid ? r->d_l : r->d_v) = d;
    (liquid ? r->p_l : r->p_v) = p;
    (liquid ? r->T_l : r->T_v) = T;
    (liquid ? r->h_l : r->h_v) = caloric6[0];
    (liquid ? r->s_l : r->s_v) = caloric6[1];
    (liquid ? r->cp_l : r->cp_v) = caloric6[2];
    (liquid ? r->cv_l : r->cv_v) = caloric6[3];
    (liquid ? r->beta_l : r->beta_v) = caloric6[4];
    (liquid ? r->kappa_l : r->kappa_v) = caloric6[5];
}

void setComposition(std::vector<double>& to, const std::vector<double>& from) {
    for (size_t i = 0; i < to.size() && i < from.size(); ++i) to[i] = from[i];
}

}  // namespace

// Outside the dome one side is the state's own saturation side, the other
// the incipient phase in equilibrium with it. A state on the bubble line
// (T, h or s equal to the bubble value) is the saturated liquid, as the
// one-phase search and the state's quality take it.
static void oneSidedVLE(HelmholtzMixtureSolver* solver, bool liquid, RefrigerantProperties* r);

void HelmholtzMixtureSolver::computeVLEProperties_pTxi(double p, double T, const double*, RefrigerantProperties* r) {
    if (outsideTables(p, r)) {
        noPhaseSplit(r);
        return;
    }
    if (!r->isTwoPhase) {
        oneSidedVLE(this, T <= r->T_bubble, r);
        return;
    }
    const double dxi = flashInto(p, T, r->xi.data(), r);
    if (!r->drhodxi_ph.empty()) r->drhodxi_ph[0] = dxi;
    double xl[3] = {0, r->xi_l[0], 1 - r->xi_l[0]}, xv[3] = {0, r->xi_v[0], 1 - r->xi_v[0]};
    const Caloric l = caloric(T, r->d_l, xl), v = caloric(T, r->d_v, xv);
    const double cl[6] = {l.h, l.s, l.cp, l.cv, l.beta, l.kappa}, cv[6] = {v.h, v.s, v.cp, v.cv, v.beta, v.kappa};
    setPhase(r, true, r->d_l, r->p_bubble, T, cl);
    setPhase(r, false, r->d_v, r->p_dew, T, cv);
}

void HelmholtzMixtureSolver::computeVLEProperties_phxi(double p, double h, const double*, RefrigerantProperties* r) {
    if (outsideTables(p, r)) {
        noPhaseSplit(r);
        return;
    }
    if (!r->isTwoPhase) {
        oneSidedVLE(this, h <= r->h_bubble, r);
        return;
    }
    r->p = p;
    r->h = h;
    copyMassFaction_xi(r->xi.data(), enthalpyScratch);
    double T = r->T;
    if (!twoPhaseTemperature(true, p, h, r, &T, r)) {
        noPhaseSplit(r);
        return;
    }
    r->T = T;
    const RefrigerantProperties* e = enthalpyScratch;
    setComposition(r->xi_l, e->xi_l);
    setComposition(r->xi_v, e->xi_v);
    double xl[3] = {0, r->xi_l[0], 1 - r->xi_l[0]}, xv[3] = {0, r->xi_v[0], 1 - r->xi_v[0]};
    const Caloric l = caloric(T, e->d_l, xl), v = caloric(T, e->d_v, xv);
    const double cl[6] = {e->h_l, e->s_l, l.cp, l.cv, l.beta, l.kappa};
    const double cv[6] = {e->h_v, e->s_v, v.cp, v.cv, v.beta, v.kappa};
    setPhase(r, true, e->d_l, p, T, cl);
    setPhase(r, false, e->d_v, p, T, cv);
    r->eta_l = r->eta_v = r->lambda_l = r->lambda_v = -1;
    r->q = (h - r->h_l) / (r->h_v - r->h_l);
}

void HelmholtzMixtureSolver::computeVLEProperties_psxi(double p, double s, const double*, RefrigerantProperties* r) {
    if (outsideTables(p, r)) {
        noPhaseSplit(r);
        return;
    }
    if (!r->isTwoPhase) {
        oneSidedVLE(this, s <= r->s_bubble, r);
        return;
    }
    r->p = p;
    r->s = s;
    copyMassFaction_xi(r->xi.data(), entropyScratch);
    double T = r->T;
    if (!twoPhaseTemperature(false, p, s, r, &T, r)) {
        noPhaseSplit(r);
        return;
    }
    r->T = T;
    RefrigerantProperties* e = entropyScratch;
    setComposition(r->xi_l, e->xi_l);
    setComposition(r->xi_v, e->xi_v);
    double xl[3] = {0, e->xi_l[0], 1 - e->xi_l[0]}, xv[3] = {0, e->xi_v[0], 1 - e->xi_v[0]};
    const Caloric l = caloric(T, e->d_l, xl), v = caloric(T, e->d_v, xv);
    const double cl[6] = {l.h, l.s, l.cp, l.cv, l.beta, l.kappa}, cv[6] = {v.h, v.s, v.cp, v.cv, v.beta, v.kappa};
    setPhase(r, true, e->d_l, p, T, cl);
    setPhase(r, false, e->d_v, p, T, cv);
    r->q = e->q;
}

// A one-phase state at (d, T) has the saturated states of T as its phase
// split (the side its density lies on); a two-phase one is not available:
// the flash of the tables is one at a given pressure, and no search for the
// pressure of a given mean density is made.
void HelmholtzMixtureSolver::computeVLEProperties_dTxi(double d, double T, const double*, RefrigerantProperties* r) {
    if (!r->isTwoPhase) {
        if (positive(r->p_bubble) && positive(r->d_bubble) && positive(r->p_dew) && positive(r->d_dew)) {
            oneSidedVLE(this, d >= r->d_bubble, r);
        } else {
            noPhaseSplit(r);
            clearPhaseCompositions(r);
        }
        return;
    }
    r->error_Class("HelmholtzMixtureSolver::computeVLEProperties_dTxi",
                   "The state d = %g kg/m3, T = %g K lies in the two-phase region of %s (its saturated vapour and "
                   "liquid have %g and %g kg/m3 at T): two-phase states from density and temperature are not "
                   "available for this mixture.\n",
                   d, T, displayName().c_str(), r->d_dew, r->d_bubble);
    noPhaseSplit(r);
    clearPhaseCompositions(r);
}

void HelmholtzMixtureSolver::noPhaseSplit(RefrigerantProperties* r) {
    const double none[6] = {-1, -1, -1, -1, -1, -1};
    setPhase(r, true, -1, -1, -1, none);
    setPhase(r, false, -1, -1, -1, none);
}

static void oneSidedVLE(HelmholtzMixtureSolver* solver, bool liquid, RefrigerantProperties* r) {
    double x[3];
    const double bubble[6] = {r->h_bubble, r->s_bubble, r->cp_bubble, r->cv_bubble, r->beta_bubble, r->kappa_bubble};
    const double dew[6] = {r->h_dew, r->s_dew, r->cp_dew, r->cv_dew, r->beta_dew, r->kappa_dew};
    const std::vector<double>& other = liquid ? r->xi_vbubble : r->xi_ldew;
    const double Ts = liquid ? r->T_bubble : r->T_dew, ps = liquid ? r->p_bubble : r->p_dew;
    const double dOther = liquid ? r->d_vbubble : r->d_ldew;
    setPhase(r, liquid, liquid ? r->d_bubble : r->d_dew, ps, Ts, liquid ? bubble : dew);
    setComposition(liquid ? r->xi_l : r->xi_v, r->xi);
    setComposition(liquid ? r->xi_v : r->xi_l, other);
    x[0] = 0;
    x[1] = other.empty() ? 0 : other[0];
    x[2] = 1 - x[1];
    double values[6] = {-1, -1, -1, -1, -1, -1};
    if (positive(Ts) && positive(dOther)) {
        CHelmholtzMixture& m = *solver->mixture;
        values[0] = m.h(Ts, dOther, x);
        values[1] = m.s(Ts, dOther, x);
        values[2] = m.cp(Ts, dOther, x);
        values[3] = m.cv(Ts, dOther, x);
        values[4] = m.beta(Ts, dOther, x);
        values[5] = m.kappa(Ts, dOther, x);
    }
    setPhase(r, !liquid, dOther, ps, Ts, values);
}

// ---------------------------------------------------------------- temperature searches of the two-phase states

// Table flash at (p, T) of the composition xi into the two-phase fields of
// target (q, phase compositions, densities, enthalpies, entropies, the
// density derivatives); T, T_l and T_v = T. Returns d(rho)/d(xi) at (p, h).
double HelmholtzMixtureSolver::flashInto(double p, double T, const double* xi, RefrigerantProperties* target,
                                         double* dTdh_p, double* dTdp_h) {
    double unused[5], dxi = -1;
    RefrigerantProperties* e = target;
    ++tableFlashes;
    VellingscherFlash(p, T, xi, &e->q, e->xi_l.data(), e->xi_v.data(), &e->d_l, &e->d_v, &e->h_l, &e->h_v, &e->s_l,
                      &e->s_v, &e->drhodp_hxi, &e->drhodh_pxi, &dxi, dTdh_p, dTdp_h, &unused[0], &unused[1],
                      &unused[2], &unused[3], &unused[4]);
    e->T = e->T_l = e->T_v = T;
    return dxi;
}

// Temperature of the two-phase state at p with the given enthalpy
// (enthalpy true) or entropy between the bubble and the dew temperature of
// sat: Newton steps with the table flash's (dT/dh)_p (T ds = dh at constant
// p), kept inside the bracket the residuals narrow, bisection where a step
// leaves it. The scratch record holds the flash at the returned T. False,
// with a message to r, when no temperature is found.
bool HelmholtzMixtureSolver::twoPhaseTemperature(bool enthalpy, double p, double target,
                                                 const RefrigerantProperties* sat, double* T,
                                                 RefrigerantProperties* r) {
    RefrigerantProperties* e = enthalpy ? enthalpyScratch : entropyScratch;
    double lo = sat->T_bubble, hi = sat->T_dew;
    double t = *T >= lo && *T <= hi ? *T : 0.5 * (lo + hi);
    if (hi - lo <= 1e-12) t = lo;  // no glide: the state's temperature is the saturation temperature
    for (int iteration = 0; iteration < 100; ++iteration) {
        double dTdh = NAN;
        flashInto(p, t, e->xi.data(), e, &dTdh, nullptr);
        if (hi - lo <= 1e-12) {
            *T = t;
            return true;
        }
        const double value = enthalpy ? (1 - e->q) * e->h_l + e->q * e->h_v : (1 - e->q) * e->s_l + e->q * e->s_v;
        const double f = target - value;  // falls with T
        if (f > 0) lo = t;
        if (f < 0) hi = t;
        const double step = f * (enthalpy ? dTdh : t * dTdh);
        // Found when the next step or the bracket is below 1e-12 of T; then
        // the doubles of T from the grid point below it (the search's end
        // depends on its start, the record's last temperature).
        if (f == 0 || std::fabs(step) <= 1e-12 * t || hi - lo <= 1e-12 * t) {
            double settled = t;
            if (settleOnGrid(
                    t,
                    [&](double v, double* g, double* dgdT) {
                        double slope = NAN;
                        flashInto(p, v, e->xi.data(), e, &slope, nullptr);
                        *g = (enthalpy ? (1 - e->q) * e->h_l + e->q * e->h_v : (1 - e->q) * e->s_l + e->q * e->s_v) -
                             target;
                        *dgdT = enthalpy ? 1 / slope : 1 / (v * slope);
                        return std::isfinite(*g) && std::isfinite(*dgdT);
                    },
                    &settled) &&
                settled > lo - 1e-9 * t && settled < hi + 1e-9 * t && std::fabs(settled - t) <= 1e-9 * t)
                t = settled;
            flashInto(p, t, e->xi.data(), e);
            *T = t;
            return true;
        }
        double next = t + step;
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        t = next;
    }
    r->error_Class("HelmholtzMixtureSolver::twoPhaseTemperature",
                   "No two-phase temperature found at p = %g Pa, %s = %g between %g and %g K.\n", p,
                   enthalpy ? "h" : "s", target, sat->T_bubble, sat->T_dew);
    return false;
}

// ---------------------------------------------------------------- offered operations

double HelmholtzMixtureSolver::computeVLEhs_pTxi(double p, double T, const double*, RefrigerantProperties* r) {
    flashInto(p, T, r->xi.data(), r);
    return T;
}

double HelmholtzMixtureSolver::specificEnthalpy_pTxi(double p, double T) {
    RefrigerantProperties* e = enthalpyScratch;
    flashInto(p, T, e->xi.data(), e);
    return (1 - e->q) * e->h_l + e->q * e->h_v;
}

double HelmholtzMixtureSolver::specificEntropy_pTxi(double p, double T) {
    RefrigerantProperties* e = entropyScratch;
    flashInto(p, T, e->xi.data(), e);
    return (1 - e->q) * e->s_l + e->q * e->s_v;
}

double HelmholtzMixtureSolver::Tmax() const {
    double T[2];
    mixture->GetTmax(T);
    return std::max(T[0], T[1]);
}

double HelmholtzMixtureSolver::Tmin() const {
    double T[2];
    mixture->GetTmax(T);
    return std::min(T[0], T[1]);
}

double HelmholtzMixtureSolver::rhol(double T, double p, const double* x, double* d) {
    if (*d == kUnset) *d = 1000;
    return mixture->rhoBubble(T, p, x, d, defaultProperties);
}

double HelmholtzMixtureSolver::rhov(double T, double p, const double* x, double* d) {
    if (*d == kUnset || *d < 0.5) *d = 0.5;
    return mixture->rhoDew(T, p, x, d, defaultProperties);
}

int HelmholtzMixtureSolver::Trho_ph(double p, double h, const double* xi, RefrigerantProperties* r, double* T,
                                    double* d) {
    return trhoWith(1, p, h, xi, r, T, d, r);
}

int HelmholtzMixtureSolver::Trho_ps(double p, double s, const double* xi, RefrigerantProperties* r, double* T,
                                    double* d) {
    return trhoWith(0, p, s, xi, r, T, d, r);
}

double HelmholtzMixtureSolver::TBubble_xi(double p, const double* x, double* dL, double* dV, double* xV) {
    return mixture->TBubble_xi(p, x, dL, dV, xV, defaultProperties);
}

double HelmholtzMixtureSolver::TDew_xi(double p, const double* x, double* dL, double* dV, double* xL) {
    return mixture->TDew_xi(p, x, dL, dV, xL, defaultProperties);
}

double HelmholtzMixtureSolver::pBubble_xi(double T, const double* x, double* dL, double* dV, double* xV) {
    return mixture->pBubble_xi(T, x, dL, dV, xV, defaultProperties);
}

double HelmholtzMixtureSolver::pDew_xi(double T, const double* x, double* dL, double* dV, double* xL) {
    return mixture->pDew_xi(T, x, dL, dV, xL, defaultProperties);
}

double HelmholtzMixtureSolver::flash(double p, double T, const double* x, double* q, double* xL, double* xV,
                                     double* dL, double* dV) {
    return mixture->flash(p, T, x, q, xL, xV, dL, dV, defaultProperties);
}

}  // namespace HelmholtzMixture
}  // namespace Vedur
