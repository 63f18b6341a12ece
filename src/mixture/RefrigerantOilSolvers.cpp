// The refrigerant-oil solvers: construction, refrigerant model, oil reference
// state, record preparation, oil caloric functions, transport mixing, bubble
// line, critical point, transport properties and information record.
#include "mixture/RefrigerantOilSolvers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "helmholtz/HelmholtzJSON.h"
#include "helmholtz/HelmholtzRefrigerant.h"
#include "helmholtz/HelmholtzSolver.h"
#include "mixture/R1234yfSpinodalTable.h"

namespace Vedur {

using namespace Helmholtz;

namespace {

// These three values fix the zero point of the oil's enthalpy and entropy. completeConstruction
// turns them into constant offsets, so changing one shifts all oil values alike and leaves
// differences between two oil states as they are.
constexpr double kOilReferenceTemperature = 273.15;  // K
constexpr double kOilReferenceEnthalpy = 200000.0;   // J/kg
constexpr double kOilReferenceEntropy = 1000.0;      // J/(kg K)
// Marker as well as upper limit: computeTransportProperties takes a viscosity or conductivity at
// or above it as missing and writes -1 instead.
constexpr double kNotAvailable = 1e20;               // transport value that cannot be given
constexpr double kNoTransport = 1e-20;               // transport value without a model

// Zero passes unchanged. A negative value, NaN or anything above 1e20, infinity included, becomes
// 1e20.
double capped(double v) { return (v < 0 || v > kNotAvailable || std::isnan(v)) ? kNotAvailable : v; }

// Registry test shared by both classes: two components of library VEDUR, the
// first the oil medium word, the second a known Helmholtz fluid.
bool oilMediumMatches(const char* oilWord, std::vector<std::string>& library, std::vector<std::string>& medium,
                      int n, int& ncOut, int& fixedComposition) {
    // The sizes are tested before any element is read. Both outputs are written after the last
    // test, so a mismatch leaves the caller's values as they were.
    if (n != 2 || library.size() < 2 || medium.size() < 2) return false;
    if (library[0] != "VEDUR" || library[1] != "VEDUR" || medium[0] != oilWord) return false;
    if (!HelmholtzSolver::mediumExists(medium[1].c_str())) return false;
    ncOut = 2;
    fixedComposition = 0;
    return true;
}

template <class Solver>
FluidSolver* constructOilSolver(const SolverConstruction& c) {
    // The base constructor reads xi[0] through the pointer passed on, so an empty composition has
    // to stop here. medium[0] is the oil word, medium[1] the refrigerant.
    if (c.medium.size() < 2 || c.library.empty() || c.options.empty() || c.xi.empty()) return nullptr;
    std::unique_ptr<Solver> solver(
        new Solver(c.medium[1], c.library[0], c.options[0], c.ncOut, c.xi.data(), c.callbacks));
    // The constructor reports a failed setup through usable(), not through a return value. The
    // unique_ptr then destroys the half-built solver; on success the caller takes ownership.
    if (!solver->usable()) return nullptr;
    return solver.release();
}

}  // namespace

// ---------------------------------------------------------------- shared construction

RefrigerantOilSolver::RefrigerantOilSolver(RefrigerantOilKind kind, std::string refrigerantName,
                                           std::string libraryName, std::string optionText, int ncIn,
                                           const double* xi, const CallbackFunctions* callbacks)
    : FluidSolver(std::move(refrigerantName), std::move(libraryName), std::move(optionText), ncIn),
      SolverCallHooks(this),
      parsed(parseRefrigerantOilOptions(options, kind, callbacks)) {
    derivedValuesUnsetBeforeState = true;
    failedCallsGiveNoValue = true;
    recalculate = parsed.recalculate;
    numberOfSatTablePoints = parsed.numberOfSatTablePoints;
    eosName = parsed.eosName;
    rebuildPrecalculatedTables = parsed.rebuildPrecalculatedTables;
    exposeConcentration = parsed.exposeConcentration;
    // Without a composition the solver stands for pure refrigerant. Otherwise just the first entry
    // is read and the second derived, so the pair sums to one: xi[0] = 0.05 gives 0.05 and 0.95.
    const double oilFraction = xi ? xi[0] : 0.0;
    xiFixed[0] = oilFraction;
    xiFixed[1] = 1 - oilFraction;
    oilName = parsed.oil;
    oil = buildOilLiquid(oilName, callbacks);
    // Only the binding is made here. The residual uses eos, which does not exist until Initialize
    // has run, so no search may start before that.
    brentPressureBroyden.reset(
        new CBrent<RefrigerantOilSolver>(this, &RefrigerantOilSolver::ResidualPressure_Broyden, 1e-11));
}

RefrigerantOilSolver::~RefrigerantOilSolver() {
    // The table and the transport model refer to the equation of state.
    satTable.reset();
    transport.reset();
    eos.reset();
    PureLiquidCalculation_Release(oil);
}

// Has to be called from the body of a derived constructor, once its default record exists: the
// virtual prepareProperties then reaches the derived override, which it would not do from the base
// constructor. The message functions are set first so that errors of the following steps can be
// reported.
bool RefrigerantOilSolver::completeConstruction(const CallbackFunctions* callbacks) {
    if (!defaultProperties || !oil) return false;
    defaultProperties->setMessageFunctions_Class(callbacks);
    Initialize(defaultProperties);
    if (!eos || !eos->valid() || !satTable) return false;
    // The refrigerant's equation gives the range of the mixture's states.
    HelmholtzSolver::takeEquationRange(*this, *eos->coefficients.SelectedEOS);
    // Oil reference state: 273.15 K at the refrigerant's bubble pressure (the
    // critical pressure for a refrigerant whose critical temperature lies
    // below 273.15 K: the table's lookup ends there).
    StatePointData bubble, dew;
    satTable->SetSaturationProperties_T(kOilReferenceTemperature, &bubble, &dew, defaultProperties);
    oilReferencePressure = bubble.p;
    // The offset is the wanted value minus what the oil model gives at the same temperature. If
    // the model gave h = 50000 J/kg at 273.15 K, the enthalpy offset would be 150000 J/kg.
    oilEntropyOffset = kOilReferenceEntropy - oil->s(oil, kOilReferenceTemperature);
    oilEnthalpyOffset = kOilReferenceEnthalpy - oil->h(oil, kOilReferenceTemperature);
    // A preparation made during Initialize still saw offsets and a reference pressure of zero. The
    // Cavestri solver's mirrored critical enthalpy and entropy depend on them, so the default
    // record is prepared again here.
    prepareProperties(defaultProperties);
    if (rebuildPrecalculatedTables) writePrecalculatedSaturationTables(defaultProperties, callbacks);
    return true;
}

void RefrigerantOilSolver::Initialize(RefrigerantProperties* record) {
    HelmholtzRefrigerantRequest request;
    request.mediumName = mediumName;
    request.eosMedium = HelmholtzSolver::equationOfStateMedium(mediumName);
    request.eosName = eosName;
    request.recalculate = recalculate;
    request.numberOfSatTablePoints = numberOfSatTablePoints;
    request.options = options;
    request.functionName = "RefrigerantOilSolver::Initialize";
    // The three unique_ptr members are bound by reference, as they cannot be copied, so the
    // builder fills this solver's own eos, transport and satTable.
    const HelmholtzRefrigerant model{eos, transport, satTable, transportPropertiesAvailable};
    // The builder calls back for the density of the reference state. By then the model must be far
    // enough built for usable() to hold, since both prepareProperties and rho_pT depend on it. For
    // every state but OTH the density is the one in the prepared record.
    const bool built = buildHelmholtzRefrigerant(model, request, record, [this](ReferenceStates state) {
        prepareProperties(defaultProperties);
        if (state != OTH) return defaultProperties->d;
        // The refrigerant's density at the data set's reference point.
        const HelmholtzCoefficients& c = eos->coefficients;
        // kUnset tells rho_pT that there is no start value, so it picks one from the saturation
        // table.
        double d = kUnset;
        rho_pT(c.T_reference, c.p_reference_SI, &d, defaultProperties);
        return d;
    });
    if (!built) return;
    const double M = eos->coefficients.MolarMass_SI;
    // Without a molar mass for the oil the refrigerant's is used. Equal molar masses make the
    // oil's mole fraction equal to its mass fraction: w = 0.1 gives x = 0.1 in the viscosity
    // mixing.
    molarMasses[0] = parsed.oilMolarMass > 0 ? parsed.oilMolarMass : M;
    molarMasses[1] = M;
    tripleTemperature_ = satTable->LowestTemperature;
    triplePressure_ = lowestTablePressure();
    // These pointers refer to members of this object, so they must not be used after the solver is
    // destroyed. They are left untouched when the model could not be built.
    TT = &tripleTemperature_;
    pT = &triplePressure_;
}

double RefrigerantOilSolver::lowestTablePressure() const {
    // The bubble pressure of the table's first column.
    StatePointData bubble, dew;
    satTable->SetSaturationProperties(0, &bubble, &dew);
    return bubble.p;
}

// Dereferences eos and satTable without a test, so callers check usable() first. The transport
// message appears just for records that ask for transport properties.
void RefrigerantOilSolver::prepareRefrigerantBlock(RefrigerantProperties* r) const {
    copyRefrigerantCriticalBlock(*eos, *satTable, r);
    if (r->computeTransportProperties && !transportPropertiesAvailable)
        r->error_Class("prepareProperties", "%s: Transport properties are not available.\n", mediumName.c_str());
}

// ---------------------------------------------------------------- oil side

double RefrigerantOilSolver::h_oil(double T) const { return oil->h(oil, T) + oilEnthalpyOffset; }

double RefrigerantOilSolver::_s_oil(double p, double T, double rho, double drhodT) const {
    return oil->s(oil, T) + oilEntropyOffset - (p - oilReferencePressure) * drhodT / (rho * rho);
}

void RefrigerantOilSolver::oilTransportPropertiesTransformation(double T, double w, double MRefrigerant,
                                                                double MOil, double r, double* eta,
                                                                double* lambda) const {
    const double rhoOil = oil->rho(oil, T);
    const double etaOil = oil->eta(oil, T, rhoOil);
    // Mass fraction to mole fraction. With w = 0.1, MOil = 0.4 and MRefrigerant = 0.1 kg/mol, x =
    // 0.25 / (9 + 0.25) = 0.027, so a heavy oil enters the viscosity with a small exponent. w = 0
    // gives x = 0 and leaves eta unchanged.
    const double x = (w / MOil) / ((1 - w) / MRefrigerant + w / MOil);
    // An oil without a usable viscosity or conductivity is not mixed in:
    // the mixture's value is then not available.
    if (x > 0 && !(etaOil > 0))
        *eta = kNotAvailable;
    else if (x > 0)
        *eta = std::pow(*eta, 1 - x) * std::pow(etaOil, x);
    if (r > 0) {
        const double lambdaOil = oil->lambda(oil, T);
        // At w = 0 the oil terms vanish, so a negative marker from the oil model does no harm. For
        // w = 0.5, an oil value of 0.14 and a refrigerant value of 0.06 the rule gives 0.10 - 0.72
        // * 0.25 * 0.08 = 0.0856.
        if (w > 0 && !(lambdaOil > 0))
            *lambda = kNotAvailable;
        else
            *lambda = w * lambdaOil + (1 - w) * *lambda - 0.72 * w * (1 - w) * (lambdaOil - *lambda);
    }
}

double RefrigerantOilSolver::setAB(double p, double* A, double* B, RefrigerantProperties* record) const {
    // NaN has to be caught before the clamping below: std::min returns its first argument when the
    // comparison with NaN is false, so the result would be a plausible line at the top of the
    // table.
    if (std::isnan(p)) {
        record->error_Class("setAB", "Pressure p=%g is not a number.\n", p);
        *A = *B = std::numeric_limits<double>::quiet_NaN();
        return *A;
    }
    // Clamps the pair of pressures to the table. With a table from 60 kPa to 3400 kPa, p = 500 kPa
    // gives 500 and 510 kPa, p = 3500 kPa gives 3390 and 3400 kPa, and p = 20 kPa gives 60 and 70
    // kPa.
    const double pLow = std::max(lowestTablePressure(), std::min(satTable->CricondenbarState.p, p + 10000) - 10000);
    const double pHigh = pLow + 10000;
    StatePointData bubble, dew;
    satTable->SetSaturationProperties_p(pHigh, &bubble, &dew, record);
    const double THigh = bubble.T;
    // Fresh points for the second lookup, so that nothing of the first can remain in them. The
    // line then follows from T ln p = B T + A: B is the slope of T ln p over T between the two
    // points, and A follows from the upper one.
    bubble = StatePointData();
    dew = StatePointData();
    satTable->SetSaturationProperties_p(pLow, &bubble, &dew, record);
    const double TLow = bubble.T;
    *B = (THigh * std::log(pHigh) - TLow * std::log(pLow)) / (THigh - TLow);
    *A = THigh * (std::log(pHigh) - *B);
    return *A;
}

void RefrigerantOilSolver::mixCriticalEnthalpy(double T, double hRefrigerant, RefrigerantProperties* r) const {
    // A record without a composition of its own falls back on the solver's. The enthalpies are
    // added by mass fraction, with no heat of mixing.
    const double xi0 = r->xi.empty() ? xiFixed[0] : r->xi[0];
    r->hc = xi0 * h_oil(T) + (1 - xi0) * hRefrigerant;
}

// ---------------------------------------------------------------- transport and information

void RefrigerantOilSolver::computeTransportProperties(RefrigerantProperties* r) {
    // Runs after the state has been computed, since it reads density, temperature, vapour fraction
    // and phase values from the record. Each early return still writes all five transport fields,
    // so a reused record keeps nothing from its previous state.
    if (!transportPropertiesAvailable || !transport) {
        r->eta = r->nu = r->lambda = r->sigma = r->Pr = kNoTransport;
        return;
    }
    // Written as negated comparisons so that NaN is caught together with zero and negative values.
    // The division by r->d further down relies on this test.
    if (!(r->d > 0) || !(r->T > 0)) {
        // No state was found: the failure marker, as for the state itself.
        r->eta = r->nu = r->lambda = r->Pr = r->sigma = -1;
        return;
    }
    // The values already in the record are the default. They stand for a one-phase state when
    // refrigerantTransportFromModel is false.
    double eta = r->eta, lambda = r->lambda;
    if (r->isTwoPhase) {
        // Two phases have no viscosity or conductivity of their own: with
        // either kind of transport (interpolated or not) they are mixed from
        // those of the phases over the vapour fraction, the viscosities
        // logarithmically, the conductivities by Filippov's rule. (The
        // refrigerant's model at the mixture's mean density would describe
        // no fluid, and the phases' values are all the state has.)
        const double q = r->q;
        // With q = 0.5, a liquid viscosity of 2e-4 and a vapour viscosity of 1e-5 the mean is the
        // square root of 2e-9, about 4.5e-5. q = 0 and q = 1 return the value of the single phase.
        eta = std::pow(r->eta_l, 1 - q) * std::pow(r->eta_v, q);
        lambda = q * r->lambda_v + (1 - q) * r->lambda_l - 0.72 * q * (1 - q) * (r->lambda_l - r->lambda_v);
    } else if (refrigerantTransportFromModel) {
        transport->TransportProperties(r->d, r->T, r->cp, r->beta, r->kappa, r->cv, r->cp0_R, &eta, &lambda);
    }
    // A refrigerant without surface-tension data gets the "no model" value.
    const double sigma = transport->SurfaceTension(r->T);
    // Written before the test of viscosity and conductivity, so the surface tension survives when
    // one of those is missing.
    r->sigma = sigma < 0 ? kNoTransport : sigma * 1e-6;
    // A viscosity or conductivity that the data do not give (an oil without
    // them, a phase without them) is -1, never a marker taken for a value;
    // the reason is kept for a call that asks for it.
    const auto given = [](double v) { return std::isfinite(v) && v > kNoTransport && v < kNotAvailable; };
    // Cleared on each evaluation that gets this far, so a reason from an earlier state does not
    // stay beside valid values.
    r->transportReason.clear();
    if (!given(eta) || !given(lambda)) {
        r->transportReason = "the transport properties of this state are not available (the oil " +
                               oilName.library + "." + oilName.name + " or a phase of the state has no viscosity or thermal "
                                                   "conductivity data there)";
        // A missing value does not discard the other one: with a viscosity but no conductivity,
        // eta and nu are kept and lambda is -1. The Prandtl number needs both and is -1 either
        // way.
        r->eta = given(eta) ? eta : -1;
        r->lambda = given(lambda) ? lambda : -1;
        r->nu = given(eta) ? eta / r->d : -1;
        r->Pr = -1;
        return;
    }
    r->eta = eta;
    r->nu = eta / r->d;
    // For eta = 2e-4, cp = 1300 and lambda = 0.07 this gives about 3.7. A negative cp makes the
    // quotient negative, which capped turns into 1e20.
    r->Pr = capped(r->eta * r->cp / lambda);
    r->lambda = lambda;
}

VLEFluidInfoStruct RefrigerantOilSolver::getVLEFluidInfoStruct() {
    return helmholtzFluidInfo(mediumName, eos.get(), transport.get(), satTable.get());
}

// ---------------------------------------------------------------- Thome's method

bool HelmholtzOilSolver::ThisSolverMightBeApplicable(std::vector<std::string>& library,
                                                     std::vector<std::string>& medium, std::vector<std::string>&,
                                                     int& n, int& ncOut, std::vector<double>&,
                                                     int& fixedComposition, const CallbackFunctions*) {
    return oilMediumMatches("OIL_THOME", library, medium, n, ncOut, fixedComposition);
}

FluidSolver* HelmholtzOilSolver::construct(const SolverConstruction& c) {
    return constructOilSolver<HelmholtzOilSolver>(c);
}

HelmholtzOilSolver::HelmholtzOilSolver(std::string refrigerantName, std::string libraryName, std::string optionText,
                                       int ncIn, const double* xi, const CallbackFunctions* callbacks)
    : RefrigerantOilSolver(RefrigerantOilKind::Thome, std::move(refrigerantName), std::move(libraryName),
                           std::move(optionText), ncIn, xi, callbacks) {
    xiLiqMax = parsed.xiLiqMax;
    // The 5 has to match the length of the arrays in both the options and this class.
    std::copy(parsed.satCurveFactorA, parsed.satCurveFactorA + 5, satCurveFactorA);
    std::copy(parsed.satCurveFactorB, parsed.satCurveFactorB + 5, satCurveFactorB);
    satCurveTransferMethod = parsed.satCurveTransferMethod;
    reductionCurveType = parsed.reductionCurveType;
    createRootFinders();
    defaultProperties = HelmholtzOilSolver::ConstructProperties(0, nc);
    // A false return means that the oil, the equation of state or the table is missing, so
    // usable() is false as well and construct discards the object. The steps below need the
    // finished table and equation.
    if (!completeConstruction(callbacks)) return;
    readTableEnds();
    InitializeBroyden();
    if (parsed.exportJSON) writeCoefficientsFromJSONFile(mediumName.c_str(), eos->coefficients, callbacks);
}

// The record is destroyed here and not in the base class because its concrete type is known here.
// This runs before the base destructor releases the table, the equation and the oil.
HelmholtzOilSolver::~HelmholtzOilSolver() { HelmholtzOilSolver::DestroyProperties(defaultProperties); }

RefrigerantProperties* HelmholtzOilSolver::ConstructProperties(int uniqueID, int ncIn) {
    return new RefrigerantOilProperties(uniqueID, this, ncIn);
}

// The cast is valid just for records made by this class's ConstructProperties; a record of another
// solver must not be passed in.
void HelmholtzOilSolver::DestroyProperties(RefrigerantProperties* record) {
    delete static_cast<RefrigerantOilProperties*>(record);
}

void HelmholtzOilSolver::prepareProperties(RefrigerantProperties* r) {
    // prepareRefrigerantBlock needs the equation and the table, so an unusable solver is left to
    // the base class's preparation.
    if (!usable()) {
        FluidSolver::prepareProperties(r);
        return;
    }
    prepareRefrigerantBlock(r);
    // A record of a fixed mixing ratio takes the solver's composition.
    if (r->nc == 1 && r->xi.size() >= 2) {
        r->xi[0] = xiFixed[0];
        r->xi[1] = xiFixed[1];
    }
}

// The composition argument is ignored: mixCriticalEnthalpy takes the oil fraction from the record.
// This method and computeCriticalPoint_p_xi write the same field hc, one from the cricondentherm
// and the other from the cricondenbar, so the later call decides its value.
void HelmholtzOilSolver::computeCriticalPoint_T_xi(const double*, RefrigerantProperties* r) {
    if (!usable()) return;
    mixCriticalEnthalpy(r->T_cct, satTable->CricondenthermState.h, r);
}

void HelmholtzOilSolver::computeCriticalPoint_p_xi(const double*, RefrigerantProperties* r) {
    if (!usable()) return;
    mixCriticalEnthalpy(r->Tc, satTable->CricondenbarState.h, r);
}

// The temperature derivative of _s_oil at constant pressure, with the quotient rule applied to
// drhodT / rho^2. A change to the pressure term there has to be carried over to this method and to
// _dsdp_oil.
double HelmholtzOilSolver::_dsdT_oil(double p, double T, double cp, double rho, double a, double b) const {
    return cp / T - (p - oilReferencePressure) * (b / (rho * rho) - 2 * a / (rho * rho * rho));
}

double HelmholtzOilSolver::_dsdp_oil(double, double, double rho, double drhodT) const { return -drhodT / (rho * rho); }

// ---------------------------------------------------------------- Cavestri's correlation

bool HelmholtzCavestriSolver::ThisSolverMightBeApplicable(std::vector<std::string>& library,
                                                          std::vector<std::string>& medium,
                                                          std::vector<std::string>&, int& n, int& ncOut,
                                                          std::vector<double>&, int& fixedComposition,
                                                          const CallbackFunctions*) {
    return oilMediumMatches("OIL_CAVESTRI", library, medium, n, ncOut, fixedComposition);
}

FluidSolver* HelmholtzCavestriSolver::construct(const SolverConstruction& c) {
    // Missing entries are replaced by empty strings or a null composition, so the constructor
    // still runs and can report an unsupported refrigerant through the callbacks.
    std::unique_ptr<HelmholtzCavestriSolver> solver(new HelmholtzCavestriSolver(
        c.medium.size() > 1 ? c.medium[1] : "", c.library.empty() ? "" : c.library[0],
        c.options.empty() ? "" : c.options[0], c.ncOut, c.xi.empty() ? nullptr : c.xi.data(), c.callbacks));
    // The correlation and the liquid spinodal hold for R1234YF only.
    if (!solver->usable() || !solver->refrigerantSupported) return nullptr;
    return solver.release();
}

HelmholtzCavestriSolver::HelmholtzCavestriSolver(std::string refrigerantName, std::string libraryName,
                                                 std::string optionText, int ncIn, const double* xi,
                                                 const CallbackFunctions* callbacks)
    : RefrigerantOilSolver(RefrigerantOilKind::Cavestri, std::move(refrigerantName), std::move(libraryName),
                           std::move(optionText), ncIn, xi, callbacks) {
    refrigerantTransportFromModel = true;
    using Self = HelmholtzCavestriSolver;
    brentPressure.reset(new CBrent<Self>(this, &Self::ResidualPressure, 1e-7));
    brentDpDd.reset(new CBrent<Self>(this, &Self::Residual_dp_dd_T, 1e-10));
    brentCavestriPressureT.reset(new CBrent<Self>(this, &Self::CavestriResidualPressure_T, 1e-9));
    brentCavestriPressureXi.reset(new CBrent<Self>(this, &Self::CavestriResidualPressure_xi, 1e-9));
    brentCavestriEnthalpyT.reset(new CBrent<Self>(this, &Self::CavestriResidualEnthalpy_T, 1e-8));
    // These switches have to be set before completeConstruction, which prepares the default record
    // and there reads mirrorExtrapolation.
    mirrorExtrapolation = parsed.mirrorExtrapolation;
    spinodalReduction = parsed.spinodalReduction;
    criticalTransition = parsed.criticalTransition;
    defaultProperties = HelmholtzCavestriSolver::ConstructProperties(0, nc);
    if (!defaultProperties) return;
    // An exact, case-sensitive comparison. On a mismatch the constructor returns before the model
    // is built, which leaves eos empty and usable() false.
    refrigerantSupported = mediumName == "R1234YF";
    if (!refrigerantSupported) {
        defaultProperties->setMessageFunctions_Class(callbacks);
        defaultProperties->fatalError_Class("HelmholtzCavestriSolver::HelmholtzCavestriSolver",
                                            "\n Currently, only the R1234yf as refrigerant (VLEFluid-medium) is allowed!");
        return;
    }
    if (oil && oilName.name != "SPA2") {
        defaultProperties->setMessageFunctions_Class(callbacks);
        defaultProperties->fatalError_Class("HelmholtzCavestriSolver::HelmholtzCavestriSolver",
                                            "\n Currently, only the SPA2 as oil (Liquid-medium) is allowed!");
    }
    completeConstruction(callbacks);
}

HelmholtzCavestriSolver::~HelmholtzCavestriSolver() { destroyCavestriRecord(defaultProperties); }

RefrigerantProperties* HelmholtzCavestriSolver::ConstructProperties(int uniqueID, int ncIn) {
    return createCavestriRecord(uniqueID, this, ncIn);
}

void HelmholtzCavestriSolver::DestroyProperties(RefrigerantProperties* record) { destroyCavestriRecord(record); }

void HelmholtzCavestriSolver::prepareProperties(RefrigerantProperties* r) {
    if (!usable()) {
        FluidSolver::prepareProperties(r);
        return;
    }
    prepareRefrigerantBlock(r);
    // Any record with two fractions takes the solver's composition here, whereas the Thome solver
    // does so just for records with nc == 1.
    if (r->xi.size() >= 2) {
        r->xi[0] = xiFixed[0];
        r->xi[1] = xiFixed[1];
    }
    r->fluidLimit1 = lowestTablePressure();
    r->fluidLimit2 = satTable->LowestTemperature;
    RefOilProperties* record = static_cast<RefOilProperties*>(r);
    // The refrigerant's own critical values are saved before mirrorCriticalPoint replaces pc by
    // the mixture's. Moved below that call, pc_Ref would hold the mixture value.
    record->Tc_Ref = r->Tc;
    record->pc_Ref = r->pc;
    copyR1234yfSpinodalTable(record);
    if (mirrorExtrapolation) mirrorCriticalPoint(xiFixed[0], r);
}

void HelmholtzCavestriSolver::computeCriticalPoint_T_xi(const double*, RefrigerantProperties*) {
    // The record keeps the critical values of its preparation.
}

void HelmholtzCavestriSolver::computeCriticalPoint_p_xi(const double* xi, RefrigerantProperties* r) {
    // The composition goes into the record first because the enthalpy mixing and the mirrored
    // critical point below read it from there. A null pointer keeps the record's present
    // composition.
    if (xi && r->xi.size() >= 2) {
        r->xi[0] = xi[0];
        r->xi[1] = xi[1];
    }
    if (!usable()) return;
    mixCriticalEnthalpy(r->Tc, satTable->CricondenbarState.h, r);
    // Has to follow mixCriticalEnthalpy, as it writes hc again together with pc, dc, sc and cpc.
    if (mirrorExtrapolation) mirrorCriticalPoint(r->xi.empty() ? xiFixed[0] : r->xi[0], r);
}

void HelmholtzCavestriSolver::mirrorCriticalPoint(double w, RefrigerantProperties* r) {
    const StatePointData& critical = satTable->CricondenbarState;
    const double Tc = critical.T;
    StatePointData bubble, dew;
    satTable->SetSaturationProperties_T(Tc, &bubble, &dew, r);
    const double pSat = bubble.p;
    const double v = 1 - w;
    // The refrigerant's saturation pressure lowered by the dissolved oil. At w = 0 the result is
    // pSat; at w = 0.1 and Tc = 368 K the bracket is about 1.072, so pc is about 0.965 pSat; at w
    // = 1 it is zero.
    const double pc =
        pSat * v * (1 + w * (1.1192 + 0.0156 * Tc - 2.5509e-5 * Tc * Tc - 4.4112 * v - 0.0008 * Tc * v + 1.915 * v * v));
    r->pc = pc;
    const double cpOil = oil->cp(oil, Tc);
    const double rhoOil = oil->rho(oil, Tc);
    const double drhodT = oil->drhodT(oil, Tc);
    const double hOil = h_oil(Tc);
    const double sOil = _s_oil(pc, Tc, rhoOil, drhodT);
    // The volumes are added by mass fraction: w = 0.1 with 900 kg/m3 for the oil and 500 kg/m3 for
    // the refrigerant gives 0.00191 m3/kg, or about 523 kg/m3. For pure oil the refrigerant part
    // is skipped, since pc is then zero and rho_pT rejects such a pressure.
    double volume = w * std::max(1 / rhoOil, 1e-12);
    if (v > 0) {
        double rhoRefrigerant = kUnset;
        rho_pT(Tc, pc, &rhoRefrigerant, r);
        // Without a refrigerant density the mixture has none either.
        volume = rhoRefrigerant > 0 ? volume + v * std::max(1 / rhoRefrigerant, 1e-12) : -1;
    }
    r->dc = volume > 0 ? std::max(1e-12, 1 / volume) : -1;
    // The refrigerant's share comes from the table's cricondenbar entry, not from a state at the
    // lowered pressure pc; of the refrigerant's values, just the density above is evaluated at pc.
    r->hc = w * hOil + v * critical.h;
    r->sc = w * sOil + v * critical.s;
    r->cpc = w * cpOil + v * critical.cp;
}

double RefrigerantOilSolver::ResidualPressure_Broyden(void* data, double rho) {
    CavestriSolverUserData& u = *static_cast<CavestriSolverUserData*>(data);
    // Starts as NaN so that a pressure the equation does not write yields a NaN residual, on which
    // densityByNewton gives up, and not an arbitrary number.
    double p = std::numeric_limits<double>::quiet_NaN();
    eos->getState(rho, u.TDensity, &p, &u.hDensity, &u.sDensity, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &u.dpdrho_T);
    return p - u.pTargetDensity;
}

void RefrigerantOilSolver::saturationAt(double T, StatePointData* bubble, StatePointData* dew,
                                        RefrigerantProperties* record) {
    // The comparison is exact, so the smallest change of T causes a new lookup. The initial -1
    // cannot equal a valid temperature. The kept points are shared by all calls on the solver,
    // which therefore must not overlap.
    if (T != saturationT_) {
        satTable->SetSaturationProperties_T(T, &saturationBubble_, &saturationDew_, record);
        saturationT_ = T;
    }
    *bubble = saturationBubble_;
    *dew = saturationDew_;
}

bool RefrigerantOilSolver::farAboveRange(double T) const {
    // With a highest temperature of 410 K the limit is 4100 K; exactly ten times the highest
    // temperature still passes.
    return T > 10 * eos->coefficients.SelectedEOS->TemperatureMax;
}

bool RefrigerantOilSolver::refusesFarAboveRange(double T, const char* functionName,
                                                RefrigerantProperties* record) const {
    if (!farAboveRange(T)) return false;
    record->error_Class(functionName, kFarAboveRange, T, eos->coefficients.SelectedEOS->TemperatureMax);
    return true;
}

// Chooses a density bracket and a start from the saturation table, tries Newton and falls back on
// Brent. Each failure ends with -1 in *rho, so callers test for a positive density.
void RefrigerantOilSolver::rho_pT(double T, double p, double* rho, RefrigerantProperties* r) {
    if (!usable()) {
        *rho = -1;
        return;
    }
    if (!(p > 0)) {
        r->error_Class("HelmholtzCavestriSolver::rho", "Pressure p=%g <= 0", p);
        *rho = -1;
        return;
    }
    if (!(T > 0)) {
        r->error_Class("HelmholtzCavestriSolver::rho", "Temperature T=%g <= 0", T);
        *rho = -1;
        return;
    }
    const EquationOfStateCoefficients& set = *eos->coefficients.SelectedEOS;
    StatePointData first, firstDew;
    satTable->SetSaturationProperties(0, &first, &firstDew);
    // Lower end of the brackets for vapour and for states above the cricondentherm: a twentieth of
    // the saturated vapour density in the table's first column.
    const double lowDensity = 0.05 * firstDew.d;
    double lo = 0, hi = 0, start = 0;
    if (T < satTable->CricondenthermState.T) {
        double TLookup = T;
        // Just the table lookup is clamped. The density search further down still uses the
        // caller's T, so after the message a density may yet be returned.
        if (T < 0.5 * set.TemperatureMin) {
            r->error_Class("HelmholtzCavestriSolver::rho", "Temperature T=%g below minimum Tmin=%g", T,
                           0.5 * set.TemperatureMin);
            TLookup = 0.5 * set.TemperatureMin;
        }
        StatePointData bubble, dew;
        saturationAt(TLookup, &bubble, &dew, defaultProperties);
        // Below the bubble pressure the vapour branch is searched, otherwise the liquid one,
        // equality included. A saturated vapour density of 30 gives an upper end of 30.3 and a
        // start of 27.3; a saturated liquid density of 1100 gives a lower end of 1089 and a start
        // of 1210. The 1 % margins keep roots close to saturation inside the bracket.
        if (p < bubble.p) {
            lo = lowDensity;
            hi = 1.01 * dew.d;
            start = dew.d / 1.1;
        } else {
            lo = 0.99 * bubble.d;
            hi = satTable->MaximumDensity;
            start = 1.1 * bubble.d;
        }
    } else {
        if (refusesFarAboveRange(T, "HelmholtzCavestriSolver::rho", r)) {
            *rho = -1;
            return;
        }
        // Above the cricondentherm there is no saturation density to divide the range, so one
        // bracket covers everything from thin gas to the table's maximum density.
        lo = lowDensity;
        hi = satTable->MaximumDensity;
        start = satTable->CricondenthermState.d;
    }
    // *rho is an input too: callers must set it to kUnset or to a nearby density before the call.
    // A given start replaces the one from the table but leaves the bracket unchanged.
    if (*rho != kUnset) start = *rho;
    CavestriSolverUserData u(2);
    u.TDensity = T;
    u.pTargetDensity = p;
    // Newton from the start first (a start from a nearby state settles in a
    // few steps); Brent over the whole bracket when it does not.
    double root = start;
    // A start outside the bracket makes this return false at once. On success the root has already
    // been settled, so it is stored as it is.
    if (densityByNewton(this, &RefrigerantOilSolver::ResidualPressure_Broyden, u, lo, hi, 1e-11, &root)) {
        *rho = root;
        return;
    }
    const double fStart = ResidualPressure_Broyden(&u, start);
    const double fLo = ResidualPressure_Broyden(&u, lo);
    const double fHi = ResidualPressure_Broyden(&u, hi);
    root = -1;
    // A non-zero return means that no root was found. A root that was found is settled as in the
    // Newton path, so that the result does not depend on which of the two methods reached it.
    if (brentPressureBroyden->zbrentStart(&u, start, fStart, lo, fLo, hi, fHi, &root) != 0)
        root = -1;
    else
        settleDensity(this, &RefrigerantOilSolver::ResidualPressure_Broyden, u, &root);
    *rho = root;
}

}  // namespace Vedur
