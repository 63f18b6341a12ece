/*
 * Evaluates a fluid's dimensionless Helmholtz energy and its derivatives in reduced density delta
 * = d / rhor and inverse reduced temperature tau = Tr / T, and combines them into thermodynamic
 * properties. The constructor obtains the coefficients from the compiled-in table or a JSON file,
 * picks a set and converts units; prepareTerms then flattens the arrays into term lists and caches
 * the reducing constants. getState adds up the ideal and the residual part from those lists. The
 * reference-state resets change a coefficient in the set, so they run prepareTerms again before
 * they evaluate a state.
 */
#include "helmholtz/HelmholtzEquationOfState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "helmholtz/HelmholtzDatabase.h"
#include "helmholtz/HelmholtzJSON.h"
#include "numerics/PolynomialForms.h"

namespace Vedur {
namespace Helmholtz {

namespace {

// Keeps a negative count from shrinking a total: a count of -1 adds 0 entries.
int positive(int32_t n) { return n > 0 ? n : 0; }

// Number of entries of an ideal part's coefficient arrays.
int idealEntries(const IdealPartCoefficients& p) {
    // The two integration constants lead the CPP arrays and have no count of their own: NPOLY = 1
    // and NEXP = 4 give 2 + 1 + 4 = 7 entries. The groups summed here must be those prepareTerms
    // reads, or the copied arrays would be too short.
    if (p.BaseModel == IDEAL_PART_CPP)
        return 2 + positive(p.NPOLY) + positive(p.NEXP) + positive(p.NCOSH) + positive(p.NSINH);
    return positive(p.NLOG) + positive(p.NTAU) + positive(p.NEXP) + positive(p.NCOSH) + positive(p.NSINH);
}

// A null code matches nothing, not even an empty wanted text.
bool sameCode(const char* code, const std::string& wanted) { return code && wanted == code; }

}  // namespace

// The early returns leave before ready_ is set. A table row takes precedence over the USER_
// prefix, because the table is searched first.
HelmholtzEquationOfState::HelmholtzEquationOfState(const std::string& mediumName, const std::string& eosName,
                                                   bool recalculate, int nSat, const CallbackFunctions* callbacks) {
    if (const HelmholtzCoefficients* row = findHelmholtzDatabaseRow(mediumName.c_str())) {
        takeDatabaseRow(*row);
    } else if (mediumName.compare(0, 5, "USER_") == 0) {
        // Skips the five characters of the prefix: "USER_ABC" asks the reader for "ABC".
        coefficients = readCoefficientsFromJSONFile(mediumName.c_str() + 5);
    } else {
        return;
    }
    // The loop does not stop at a match, so of several sets with the same code the last one is
    // selected. Without a match the previous selection stays.
    if (!eosName.empty())
        for (uint64_t i = 0; i < coefficients.EOSCount; ++i)
            if (sameCode(coefficients.EOSArray[i]->BaseModel, eosName)) coefficients.SelectedEOS = coefficients.EOSArray[i];
    if (!coefficients.SelectedEOS) return;
    // An unknown code is reported but is no failure: the set selected beforehand is used.
    if (!eosName.empty() && !sameCode(coefficients.SelectedEOS->BaseModel, eosName)) {
        const char* instanceName = callbacks ? callbacks->instanceName : nullptr;
        terrInstanceClassID_c(callbacks, 1, instanceName, "HelmholtzEquationOfState::HelmholtzEquationOfState", -2,
                              "Unknown equation of state \"%s\", using \"%s\" instead\n", eosName.c_str(),
                              coefficients.SelectedEOS->BaseModel ? coefficients.SelectedEOS->BaseModel : "");
    }
    // Must come before prepareTerms, which reads the SI reducing density and the specific gas
    // constant filled here.
    if (!convertHelmholtzCoefficientsToSIUnits(coefficients)) return;
    coefficients.recalculate = recalculate;
    // An nSat of 150 gives way to a nonzero count stored with the fluid; other values override it.
    // With 100 stored, 150 leaves 100 and 200 sets 200; with 0 stored, 150 is taken.
    if (!(nSat == 150 && coefficients.NumberOfSatTablePoints != 0)) coefficients.NumberOfSatTablePoints = nSat;
    prepareTerms();
    ready_ = true;
}

HelmholtzEquationOfState::~HelmholtzEquationOfState() {
    // A fluid from the table points to static data and to this object's own members, neither of
    // which may be deleted; a tree from the JSON reader is on the heap.
    if (!fromDatabase_) freeDynamicMemoryOfHelmholtzCoefficients(&coefficients);
}

// Gives the object private copies of what it later writes: the records that receive SI companions
// and the ideal-part arrays changed by the reference-state resets. Texts and the residual arrays
// stay shared with the row.
void HelmholtzEquationOfState::takeDatabaseRow(const HelmholtzCoefficients& row) {
    coefficients = row;
    fromDatabase_ = true;
    const size_t count = static_cast<size_t>(row.EOSCount);
    eosCopies_.reserve(count);
    idealArrays_.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) {
        // This copy still points to the row's ideal arrays; the lines below replace both pointers,
        // so that a reset does not write into the table.
        eosCopies_.push_back(*row.EOSArray[i]);
        EquationOfStateCoefficients& set = eosCopies_.back();
        const int n = idealEntries(set.IdealPart);
        idealArrays_.emplace_back(set.IdealPart.a, set.IdealPart.a + n);
        set.IdealPart.a = idealArrays_.back().data();
        idealArrays_.emplace_back(set.IdealPart.n, set.IdealPart.n + n);
        set.IdealPart.n = idealArrays_.back().data();
    }
    // The addresses are collected after the last push_back, when the sets can no longer move.
    for (EquationOfStateCoefficients& set : eosCopies_) eosPointers_.push_back(&set);
    coefficients.EOSArray = eosPointers_.data();
    // The first set is the fallback if the row names no default or its default code matches no
    // set.
    coefficients.SelectedEOS = count > 0 ? eosPointers_[0] : nullptr;
    if (row.DefaultEOS && *row.DefaultEOS)
        for (EquationOfStateCoefficients* set : eosPointers_)
            if (sameCode(set->BaseModel, row.DefaultEOS)) coefficients.SelectedEOS = set;
    if (row.Ancillaries) {
        ancillaryCopy_ = *row.Ancillaries;
        // The reservation is required: addresses of elements are stored inside the loop, and a
        // reallocation would leave the earlier ones dangling. Six is the number of slots.
        ancillaryCopies_.reserve(6);
        for (const AncillarySlot& slot : ancillarySlots) {
            // A reference into ancillaryCopy_, so the assignment below redirects the copied slot
            // and leaves the row's own pointer alone.
            AncillaryCoefficients*& p = ancillaryCopy_.*(slot.slot);
            if (!p) continue;
            ancillaryCopies_.push_back(*p);
            p = &ancillaryCopies_.back();
        }
        coefficients.Ancillaries = &ancillaryCopy_;
    }
    if (row.TransportProperties) {
        transportCopy_ = *row.TransportProperties;
        // Copies the record first and then redirects the pointer to the copy; in the opposite
        // order the copy would be assigned to itself.
        auto own = [](auto*& record, auto& copy) {
            if (!record) return;
            copy = *record;
            record = &copy;
        };
        own(transportCopy_.Viscosity, viscosityCopy_);
        own(transportCopy_.ThermalConductivity, conductivityCopy_);
        own(transportCopy_.ViscosityReducedCrossSection, collisionCopy_);
        own(transportCopy_.CriticalEnhancement, enhancementCopy_);
        own(transportCopy_.ExtendedCorrespondingStates, ecsCopy_);
        own(transportCopy_.SurfaceTension, surfaceTensionCopy_);
        coefficients.TransportProperties = &transportCopy_;
    }
}

// In PH0 the logarithmic term takes entry 0 and moves the constant and the tau coefficient up by
// one. Both indices depend on idealForm_, so prepareTerms has to run first.
int HelmholtzEquationOfState::idealTauCoefficientIndex() const { return idealForm_ == IDEAL_PART_CPP ? 1 : 2; }
int HelmholtzEquationOfState::idealConstantIndex() const { return idealForm_ == IDEAL_PART_CPP ? 0 : 1; }

// Copies coefficient values into the term lists, so a later change in the set's arrays has no
// effect on those lists until this runs again. It clears the lists first and may be called
// repeatedly.
void HelmholtzEquationOfState::prepareTerms() {
    const EquationOfStateCoefficients& set = *coefficients.SelectedEOS;
    const IdealPartCoefficients& ideal = set.IdealPart;
    Tr_ = set.ReducingParameterForTemperature;
    rhor_ = set.ReducingParameterForDensity_SI;
    R_ = coefficients.SpecificGasConstant;
    idealForm_ = ideal.BaseModel;
    logTerms_.clear();
    powerTerms_.clear();
    expTerms_.clear();
    coshTerms_.clear();
    sinhTerms_.clear();
    // One running index serves all groups, so the take calls must follow the storage order of the
    // arrays. A group that is absent does not advance it.
    int k = 0;
    auto take = [&](std::vector<IdealTerm>& into, int32_t count) {
        for (int i = 0; i < positive(count); ++i, ++k) into.push_back({ideal.a[k], ideal.n[k]});
    };
    if (idealForm_ == IDEAL_PART_CPP) {
        // Skips the two integration constants, which idealPart reads straight from the set.
        k = 2;
        take(powerTerms_, ideal.NPOLY);
    } else if (idealForm_ == IDEAL_PART_PH0) {
        take(logTerms_, ideal.NLOG);
        // With one logarithmic term, the PH0 constant and tau coefficient land in this list, which
        // is why a change to them needs a fresh prepareTerms.
        take(powerTerms_, ideal.NTAU);
    }
    // An unknown form leaves the lists empty, and idealPart then returns just its density terms.
    if (idealForm_ == IDEAL_PART_CPP || idealForm_ == IDEAL_PART_PH0) {
        take(expTerms_, ideal.NEXP);
        take(coshTerms_, ideal.NCOSH);
        take(sinhTerms_, ideal.NSINH);
    }

    realTerms_.clear();
    // Largest integer power of delta in the polynomial and exponential terms; it sets how far
    // residualPart fills its power table. The critical terms do not use that table.
    maxDeltaExponent_ = 0;
    const RealPartCoefficients& real = set.RealPart;
    for (int i = 0; i < positive(real.N2); ++i) {
        realTerms_.push_back({real.a[i], real.t[i], real.d[i], real.e[i]});
        maxDeltaExponent_ = std::max({maxDeltaExponent_, real.d[i], real.e[i]});
    }
    gaussTerms_.clear();
    nonAnalyticTerms_.clear();
    const CriticalPartCoefficients& critical = set.CriticalPart;
    for (int i = 0; i < positive(critical.N2); ++i) {
        // With N1 = 3 and N2 = 5, entries 0 to 2 are Gaussian and entries 3 and 4 non-analytic.
        // The initialisers are positional and must follow the member order of the term types.
        if (i < critical.N1)
            gaussTerms_.push_back({critical.n[i], critical.t[i], critical.Alpha[i], critical.Epsilon[i],
                                   critical.Beta[i], critical.Gamma[i], critical.d[i]});
        else
            nonAnalyticTerms_.push_back({critical.n[i], critical.a[i], critical.Alpha[i], critical.Beta[i],
                                         critical.Gamma[i], critical.B[i], critical.Epsilon[i],
                                         static_cast<double>(critical.D[i]), critical.Eta ? critical.Eta[i] : 0.0});
    }
}

// ---------------------------------------------------------------- ideal part

FreeEnergyPart HelmholtzEquationOfState::idealPart(double delta, double tau) const {
    FreeEnergyPart f;
    // Needs delta > 0. The ideal part is a function of delta plus a function of tau, so its mixed
    // derivative is left untouched.
    f.a = std::log(delta);
    f.a_delta = 1 / delta;
    f.a_deltadelta = -1 / (delta * delta);
    const double cShift = coefficients.IdealPartConstantShift, tShift = coefficients.IdealPartTauShift;
    if (idealForm_ == IDEAL_PART_PH0) {
        const double lnTau = std::log(tau);
        for (const IdealTerm& t : logTerms_) {
            f.a += t.a * t.n * lnTau;
            f.a_tau += t.a * t.n / tau;
            f.a_tautau -= t.a * t.n / (tau * tau);
        }
        for (const IdealTerm& t : powerTerms_) {
            // Both derivatives reuse v. An exponent of 0 is a pure constant and contributes to
            // neither; an exponent of 1 drops out of the second one through the factor n - 1.
            const double v = t.a * std::pow(tau, t.n);
            f.a += v;
            f.a_tau += t.n * v / tau;
            f.a_tautau += t.n * (t.n - 1) * v / (tau * tau);
        }
        for (const IdealTerm& t : expTerms_) {
            // The logarithm needs E < 1, so n has to be negative in this form. The CPP branch puts
            // the minus sign into the formula instead.
            const double E = std::exp(t.n * tau);
            f.a += t.a * std::log(1 - E);
            f.a_tau -= t.a * t.n * E / (1 - E);
            f.a_tautau -= t.a * t.n * t.n * E / ((1 - E) * (1 - E));
        }
        for (const IdealTerm& t : coshTerms_) {
            // cosh overflows a double a little above 710, so its argument is held at 700. Near
            // that cap c * c overflows to infinity and the second derivative becomes 0, its limit;
            // tanh needs no cap.
            const double x = std::min(t.n * tau, 700.0);
            const double c = std::cosh(x);
            f.a += t.a * std::log(c);
            f.a_tau += t.a * t.n * std::tanh(t.n * tau);
            f.a_tautau += t.a * t.n * t.n / (c * c);
        }
        for (const IdealTerm& t : sinhTerms_) {
            // The logarithm of sinh requires a positive argument, so n must be positive here.
            const double x = std::min(t.n * tau, 700.0);
            const double s = std::sinh(x);
            f.a += t.a * std::log(s);
            f.a_tau += t.a * t.n / std::tanh(t.n * tau);
            f.a_tautau -= t.a * t.n * t.n / (s * s);
        }
        // The constant shift moves entropy but not enthalpy; the tau shift moves enthalpy, while
        // in the entropy tau * a_tau - a it cancels. The two reference values can therefore be set
        // independently.
        f.a += cShift + tShift * tau;
        f.a_tau += tShift;
    } else if (idealForm_ == IDEAL_PART_CPP) {
        // The integrated heat capacity is evaluated at the state's own
        // temperature T = Tr / tau, as the published equations define it.
        const IdealPartCoefficients& ideal = coefficients.SelectedEOS->IdealPart;
        const double Tc = Tr_;
        const double Tx = Tc / tau;
        const double Tstar = ideal.CPP_ReducingParameterForTemperature;
        // Expresses the heat-capacity terms in units of the gas constant; both values are molar,
        // so the ratio is dimensionless.
        const double scale = ideal.CPP_ReducingParameterForCP0 / coefficients.SelectedEOS->GasConstant;
        const double a0 = ideal.a[0] + cShift, a1 = ideal.a[1] + tShift;
        // The 1 / tau^2 in the second derivative cancels the leading 1 of cp0/R = 1 - tau^2 *
        // a_tautau, so the terms below add up directly to cp0/R.
        f.a += -std::log(tau) + a0 + a1 * tau;
        f.a_tau += -1 / tau + a1;
        f.a_tautau += 1 / (tau * tau);
        for (const IdealTerm& t : powerTerms_) {
            const double c = t.a * scale;
            // A constant heat capacity integrates to a logarithm; the general formula would divide
            // by n = 0.
            if (t.n == 0) {
                f.a += c * std::log(tau);
                f.a_tau += c / tau;
                f.a_tautau -= c / (tau * tau);
            } else {
                // V varies as tau^-n, hence the signs below. Check with c = 3, n = 2 and Tx =
                // Tstar: V = -3 / 6 = -0.5, tau^2 times the second derivative is 6 * -0.5 = -3,
                // and cp0/R gains 3, which is c.
                const double V = -c * std::pow(Tx / Tstar, t.n) / (t.n * (t.n + 1));
                f.a += V;
                f.a_tau -= t.n * V / tau;
                f.a_tautau += t.n * (t.n + 1) * V / (tau * tau);
            }
        }
        for (const IdealTerm& t : expTerms_) {
            const double c = t.a * scale;
            const double E = std::exp(-t.n / Tx);
            // Since n / Tx equals r * tau, r is the inner derivative that each differentiation by
            // tau brings out.
            const double r = t.n / Tc;
            f.a += c * std::log(1 - E);
            f.a_tau += c * r * E / (1 - E);
            f.a_tautau -= c * r * r * E / ((1 - E) * (1 - E));
        }
        for (const IdealTerm& t : coshTerms_) {
            const double x = std::min(t.n / Tx, 700.0);
            const double ch = std::cosh(x);
            const double r = t.n / Tc;
            f.a += t.a * std::log(ch);
            f.a_tau += t.a * r * std::tanh(t.n / Tx);
            f.a_tautau += t.a * r * r / (ch * ch);
        }
        for (const IdealTerm& t : sinhTerms_) {
            const double x = std::min(t.n / Tx, 700.0);
            const double sh = std::sinh(x);
            const double r = t.n / Tc;
            f.a += t.a * std::log(sh);
            f.a_tau += t.a * r / std::tanh(t.n / Tx);
            f.a_tautau -= t.a * r * r / (sh * sh);
        }
    }
    return f;
}

// ---------------------------------------------------------------- residual part

FreeEnergyPart HelmholtzEquationOfState::residualPart(double delta, double tau) const {
    FreeEnergyPart f;
    // With the logarithms at hand, a product such as tau^t * delta^d takes a single exponential
    // per term.
    const double lnTau = std::log(tau), lnDelta = std::log(delta);
    // Integer powers of delta, once per call.
    double deltaPower[64];
    // The table has 64 slots, so 63 is the last index; a higher exponent, say 70, is computed by
    // Vedur_pow in the lambda below.
    const int maxPower = std::min(maxDeltaExponent_, 63);
    deltaPower[0] = 1;
    for (int i = 1; i <= maxPower; ++i) deltaPower[i] = deltaPower[i - 1] * delta;
    auto power = [&](int n) { return n <= maxPower && n >= 0 ? deltaPower[n] : Vedur_pow(delta, n); };

    // Polynomial and exponential terms: sums of V x factor, divided by the
    // powers of tau and delta at the end.
    ResidualTermSums sums;
    for (const RealTerm& r : realTerms_) {
        // Polynomial terms have e = 0 and must get 0 here: delta^0 = 1 would multiply them by
        // exp(-1).
        const double de = r.e ? power(r.e) : 0;
        sums.add(r.a * std::exp(r.t * lnTau + r.d * lnDelta - de), r.t, r.d, r.e, de);
    }
    // Assigns instead of adding, so it has to stand before the Gaussian and non-analytic terms,
    // which accumulate into f.
    f = sums.at(delta, tau);

    for (const GaussTerm& g : gaussTerms_) {
        const double dd = delta - g.epsilon, dt = tau - g.gamma;
        // alpha and beta are added in the exponent, so a term that decays away from (epsilon,
        // gamma) has them negative in the data.
        const double G = g.n * std::exp(g.t * lnTau + g.d * lnDelta + g.alpha * dd * dd + g.beta * dt * dt);
        addGaussianTerm(G, g.t, g.d, g.alpha, g.epsilon, g.beta, g.gamma, delta, tau, f);
    }

    for (const NonAnalyticTerm& t : nonAnalyticTerms_) addNonAnalyticTerm(t, delta, tau, f);
    return f;
}

FreeEnergyPart HelmholtzEquationOfState::nonAnalyticPart(double delta, double tau) const {
    FreeEnergyPart f;
    for (const NonAnalyticTerm& t : nonAnalyticTerms_) addNonAnalyticTerm(t, delta, tau, f);
    return f;
}

// Adds n * Delta^b * delta * psi and its derivatives to f, which the caller must have initialised.
// The factors are differentiated one by one and joined by the product rule at the end.
void HelmholtzEquationOfState::addNonAnalyticTerm(const NonAnalyticTerm& t, double delta, double tau,
                                                  FreeEnergyPart& f) {
    const double dm1 = delta - 1, tm1 = tau - 1;
    const double sq = dm1 * dm1;
    // Powers of (delta - 1)^2; all taken as 0 at delta = 1.
    const bool atOne = sq == 0;
    const double e1 = 1 / (2 * t.beta);
    // The logarithm of 0 is avoided at delta = 1, where the powers with negative exponents would
    // otherwise be infinite.
    const double lnSq = atOne ? 0 : std::log(sq);
    const double p1 = atOne ? 0 : std::exp((e1 - 1) * lnSq);  // ((d-1)^2)^(1/(2beta)-1)
    const double p2 = atOne ? 0 : std::exp((t.a - 1) * lnSq);  // ((d-1)^2)^(a-1)
    const double p3 = atOne ? 0 : p2 / sq;                     // ((d-1)^2)^(a-2)
    const double p4 = atOne ? 0 : p1 / sq;                     // ((d-1)^2)^(1/(2beta)-2)
    // p1 * sq restores the full power ((delta-1)^2)^(1/(2 beta)); p1 is kept one power lower for
    // the derivatives.
    const double theta = (1 - tau) + t.A * p1 * sq;
    double Delta = theta * theta + t.B * p2 * sq + t.eta;
    // At delta = tau = 1 with eta = 0, Delta is exactly 0, and the divisions by Delta below would
    // give NaN. The floor keeps them finite.
    if (Delta < 1e-20) Delta = 1e-20;
    const double psi = std::exp(-t.C * sq - t.D * tm1 * tm1);
    // dDelta/ddelta = (delta-1) * g, with g free of the division by (delta-1).
    const double g = t.A * theta * (2 / t.beta) * p1 + 2 * t.B * t.a * p2;
    const double dDelta = dm1 * g;
    const double d2Delta = g + sq * (4 * t.B * t.a * (t.a - 1) * p3 + 2 * t.A * t.A / (t.beta * t.beta) * p1 * p1 +
                                     t.A * theta * (4 / t.beta) * (e1 - 1) * p4);
    const double Db = std::pow(Delta, t.b);
    const double Db1 = Db / Delta;
    const double Db2 = Db1 / Delta;
    const double Db_d = t.b * Db1 * dDelta;
    const double Db_dd = t.b * (Db1 * d2Delta + (t.b - 1) * Db2 * dDelta * dDelta);
    // theta falls by 1 per unit of tau, so Delta has the tau derivatives -2 * theta and 2.
    const double Db_t = -2 * theta * t.b * Db1;
    const double Db_tt = 2 * t.b * Db1 + 4 * theta * theta * t.b * (t.b - 1) * Db2;
    const double Db_dt = -t.A * t.b * (2 / t.beta) * Db1 * dm1 * p1 - 2 * theta * t.b * (t.b - 1) * Db2 * dDelta;
    const double psi_d = -2 * t.C * dm1 * psi;
    const double psi_dd = (2 * t.C * sq - 1) * 2 * t.C * psi;
    const double psi_t = -2 * t.D * tm1 * psi;
    const double psi_tt = (2 * t.D * tm1 * tm1 - 1) * 2 * t.D * psi;
    const double psi_dt = 4 * t.C * t.D * dm1 * tm1 * psi;
    f.a += t.n * Db * delta * psi;
    f.a_delta += t.n * (Db * (psi + delta * psi_d) + Db_d * delta * psi);
    f.a_deltadelta +=
        t.n * (Db * (2 * psi_d + delta * psi_dd) + 2 * Db_d * (psi + delta * psi_d) + Db_dd * delta * psi);
    f.a_tau += t.n * delta * (Db_t * psi + Db * psi_t);
    f.a_tautau += t.n * delta * (Db_tt * psi + 2 * Db_t * psi_t + Db * psi_tt);
    f.a_deltatau += t.n * (Db * (psi_t + delta * psi_dt) + delta * Db_d * psi_t + Db_t * (psi + delta * psi_d) +
                           Db_dt * delta * psi);
}

void HelmholtzEquationOfState::CalculateFreeEnergy_IdealPart_deltatau(double delta, double tau, double* a0,
                                                                      double* a0_tau, double* a0_delta,
                                                                      double* a0_tautau, double* a0_deltadelta,
                                                                      double* a0_deltatau) const {
    // The six output pointers are written without a test, so none may be null; getState, in
    // contrast, skips null outputs.
    const FreeEnergyPart f = idealPart(delta, tau);
    *a0 = f.a, *a0_tau = f.a_tau, *a0_delta = f.a_delta;
    *a0_tautau = f.a_tautau, *a0_deltadelta = f.a_deltadelta, *a0_deltatau = f.a_deltatau;
}

void HelmholtzEquationOfState::CalculateFreeEnergy_RealPart_deltatau(double delta, double tau, double* ar,
                                                                     double* ar_tau, double* ar_delta,
                                                                     double* ar_tautau, double* ar_deltadelta,
                                                                     double* ar_deltatau) const {
    const FreeEnergyPart f = residualPart(delta, tau);
    *ar = f.a, *ar_tau = f.a_tau, *ar_delta = f.a_delta;
    *ar_tautau = f.a_tautau, *ar_deltadelta = f.a_deltadelta, *ar_deltatau = f.a_deltatau;
}

// ---------------------------------------------------------------- state

void HelmholtzEquationOfState::getState(double d, double T, double* p, double* h, double* s, double* cp,
                                        double* beta, double* kappa, double* jouleThomson, double* drhodh_p,
                                        double* drhodp_h, double* cv, double* cp0_R, double* dhdT_d,
                                        double* dhdd_T, double* dsdT_d, double* dsdd_T, double* dpdT_d,
                                        double* dpdd_T) const {
    // Returns without writing, so callers have to preset their outputs. The negated comparisons
    // also catch NaN.
    if (!(T > 0) || !(d > 0) || !valid()) return;
    const double delta = d / rhor_, tau = Tr_ / T, R = R_;
    const FreeEnergyPart i = idealPart(delta, tau);
    const FreeEnergyPart r = residualPart(delta, tau);
    const double Atau = i.a_tau + r.a_tau;
    const double G = tau * tau * (i.a_tautau + r.a_tautau);
    // X is (dp/dT)_d / (R d) and Y is (dp/dd)_T / (R T). For an ideal gas the residual terms
    // vanish and X = Y = 1, giving cp - cv = R, beta = 1 / T, kappa = 1 / p and a Joule-Thomson
    // coefficient of 0.
    const double X = 1 + delta * r.a_delta - delta * tau * r.a_deltatau;
    const double Y = 1 + 2 * delta * r.a_delta + delta * delta * r.a_deltadelta;
    if (p) *p = (1 + delta * r.a_delta) * d * R * T;
    if (h) *h = (1 + tau * Atau + delta * r.a_delta) * R * T;
    if (s) *s = (tau * Atau - i.a - r.a) * R;
    const double cpValue = (X * X / Y - G) * R;
    const double betaValue = X / (Y * T);
    if (cp) *cp = cpValue;
    if (cv) *cv = -G * R;
    if (beta) *beta = betaValue;
    if (kappa) *kappa = 1 / (Y * R * T * d);
    if (jouleThomson) *jouleThomson = (betaValue * T - 1) / (cpValue * d);
    // This is -d * beta / cp multiplied through by Y, so it stays finite where Y reaches 0 and cp
    // and beta diverge, as at the critical point. The next derivative is arranged likewise.
    if (drhodh_p) *drhodh_p = -d / ((X - Y * G / X) * T * R);
    if (drhodp_h) *drhodp_h = (X - G) / ((X * X - Y * G) * R * T);
    if (cp0_R) *cp0_R = 1 - tau * tau * i.a_tautau;
    if (dhdT_d) *dhdT_d = (X - G) * R;
    if (dhdd_T) *dhdd_T = (delta * (r.a_delta + delta * r.a_deltadelta) + delta * tau * r.a_deltatau) * R * T / d;
    if (dsdT_d) *dsdT_d = -G * R / T;
    if (dsdd_T) *dsdd_T = -R * X / d;
    if (dpdT_d) *dpdT_d = X * R * d;
    if (dpdd_T) *dpdd_T = Y * R * T;
}

// ---------------------------------------------------------------- reference state

void HelmholtzEquationOfState::h_resetCoefficient(double T, double d, double h) {
    // Removes both the old shift and the stored tau coefficient, evaluates the enthalpy without
    // them and puts the difference into the shift.
    if (!valid() || !(T > 0)) return;
    coefficients.IdealPartTauShift = 0;
    coefficients.SelectedEOS->IdealPart.a[idealTauCoefficientIndex()] = 0;
    // Without this the PH0 term list would still hold the old coefficient, and hNow would include
    // it.
    prepareTerms();
    double hNow = 0;
    getState(d, T, nullptr, &hNow, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The shift enters the enthalpy as shift * tau * R * T = shift * R * Tr, whatever the
    // temperature. With R = 200 and Tr = 400, a gap of 80000 J/kg gives a shift of 1. idealPart
    // reads it on its next call, so no further prepareTerms is needed.
    coefficients.IdealPartTauShift = (h - hNow) / (R_ * Tr_);
}

void HelmholtzEquationOfState::s_resetCoefficient(double T, double d, double s) {
    if (!valid() || !(T > 0)) return;
    coefficients.IdealPartConstantShift = 0;
    coefficients.SelectedEOS->IdealPart.a[idealConstantIndex()] = 0;
    prepareTerms();
    double sNow = 0;
    getState(d, T, nullptr, nullptr, &sNow, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The constant enters the entropy as -R * shift, hence the minus sign: with R = 200, a missing
    // 400 J/(kg K) gives a shift of -2.
    coefficients.IdealPartConstantShift = -(s - sNow) / R_;
}

double HelmholtzEquationOfState::cp0_mod(double& T, double& d) const {
    // The density does not influence the result, because the ideal part's second tau derivative
    // contains no delta. The returned heat capacity is divided by the gas constant.
    const FreeEnergyPart i = idealPart(d / rhor_, Tr_ / T);
    const double tau = Tr_ / T;
    return 1 - tau * tau * i.a_tautau;
}

}  // namespace Helmholtz
}  // namespace Vedur
