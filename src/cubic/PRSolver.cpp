/*
 * Sets up the cubic-equation solver for one or more components and computes its one-phase states
 * from pressure and temperature or from density and temperature. The constructor works in a fixed
 * order: component data and equation constants, then the default record, then the reference point,
 * then the remaining records, since each stage reads what the earlier ones stored. A state
 * calculation first fills the record's cache for its temperature and composition with calc_values,
 * then takes the liquid or vapour root with rhol or rhov, and last derives enthalpy, entropy and
 * the other properties in finishOnePhase. That cache carries the chosen root from one step to the
 * next, so the steps cannot be swapped. States outside the components' temperature range are
 * continued within limits and kept if they prove stable.
 */
#include "cubic/PRSolver.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/MediumServices.h"
#include "framework/NameLists.h"
#include "framework/StringUtils.h"
#include "gas/PureGasCalculation.h"
#include "liquid/PureLiquid.h"

namespace Vedur {

namespace {

// Index of a NASA species name, -1 when absent.
int nasaSpecies(const std::string& name) {
    for (int i = 0; i < NASA_numMediums(); ++i) {
        const char* entry = NASA_mediumName(i);
        // A null entry is skipped, because comparing a std::string with a null pointer is
        // undefined.
        if (entry && name == entry) return i;
    }
    return -1;
}

// Corrections that replace the data set's values of some components: the
// acentric factors of four heat-atlas media (by name, whatever the library)
// and the full data of two NASA species.
struct AcentricCorrection {
    const char* name;
    double omega;
};
constexpr AcentricCorrection kAcentricCorrections[] = {
    {"ARGON", -0.00219}, {"CARBON DIOXIDE", 0.22394}, {"NITROGEN", 0.0372}, {"OXYGEN", 0.0222}};

struct SpeciesCorrection {
    const char* name;
    // Temperatures in K, pressures in Pa, M in kg/mol.
    double Tc, pc, TTriple, pTriple, omega, M;
};
constexpr SpeciesCorrection kSpeciesCorrections[] = {
    {"CO2", 304.1282, 7377300, 216.592, 520000, 0.22394, 0.0440098},
    {"C4H10_ISOBUTANE", 407.81, 3629000, 113.73, 0.10633, 0.184, 0.0581222}};

// Matches whole names, case included, so "CO2" takes the full species row and "CARBON DIOXIDE"
// just the acentric factor. No name stands in both tables, so the order of the two loops does not
// matter; a component in neither keeps its data.
void applyFixedCorrections(CubicComponentData& c) {
    for (const AcentricCorrection& k : kAcentricCorrections)
        if (c.name == k.name) c.omega = k.omega;
    for (const SpeciesCorrection& k : kSpeciesCorrections)
        if (c.name == k.name) {
            c.Tc = k.Tc;
            c.pc = k.pc;
            c.TTriple = k.TTriple;
            c.pTriple = k.pTriple;
            c.omega = k.omega;
            c.M = k.M;
        }
}

// False for NaN, for both infinities and for finite numbers at or below -1e299.
bool usable(double v) { return std::isfinite(v) && v > -1e299; }

}  // namespace

PRProperties::PRProperties(int uniqueID, FluidSolver* solver, int ncIn) : RefrigerantProperties(uniqueID, solver, ncIn) {}

// ---------------------------------------------------------------- registry test and construction

bool PRSolver::ThisSolverMightBeApplicable(std::vector<std::string>& library, std::vector<std::string>& medium,
                                           std::vector<std::string>&, int& n, int& ncOut, std::vector<double>&,
                                           int& fixedComposition, const CallbackFunctions* callbacks) {
    // Testing n < 1 first keeps a negative n from turning into a huge size_t in the two
    // comparisons that follow.
    if (n < 1 || static_cast<size_t>(n) > library.size() || static_cast<size_t>(n) > medium.size()) return false;
    for (int i = 0; i < n; ++i) {
        const std::string& lib = library[static_cast<size_t>(i)];
        const std::string& med = medium[static_cast<size_t>(i)];
        const bool known = (lib == "VOVODEZO" && Gb_XTRExixts(med.c_str()) >= 0) ||
                           ((lib == "VDIWA" || lib == "VDIWA2006") && Gb_peldVDIWAMediumExists(med.c_str()) >= 0);
        // One unknown component is enough to decline, without a message. The component limit is
        // tested after this loop, so its message appears just for media whose components are all
        // known here.
        if (!known) return false;
    }
    if (n > kCubicMaxComponents) {
        terrInstanceClassID_c(callbacks, 1, nullptr, "PRSolver::ThisSolverMightBeApplicable", -2,
                              "The cubic equation of state takes at most %d components, the medium has %d.\n",
                              kCubicMaxComponents, n);
        return false;
    }
    // Both outputs are written on success alone; each refusal above returns with them untouched.
    ncOut = n;
    fixedComposition = 0;
    return true;
}

namespace {

// The texts as C strings, one per component (missing ones empty).
std::vector<const char*> pointersOf(const std::vector<std::string>& texts, size_t components) {
    // The pointers borrow from texts and hold only while those strings live unchanged. The arrays
    // built in the constructor's initialiser are temporaries that last until the base constructor
    // returns.
    std::vector<const char*> out(components, "");
    for (size_t i = 0; i < components && i < texts.size(); ++i) out[i] = texts[i].c_str();
    return out;
}

}  // namespace

PRSolver::PRSolver(std::string fullName, const std::vector<std::string>& libraries,
                   const std::vector<std::string>& media, const std::vector<std::string>& options, const double* xi,
                   const std::vector<CubicComponentData>& components, const CallbackFunctions* callbacks)
    : SplineMixtureSolver(std::move(fullName), pointersOf(libraries, components.size()).data(),
                          pointersOf(media, components.size()).data(), pointersOf(options, components.size()).data(),
                          xi, static_cast<int>(components.size()),
                          static_cast<int>(components.size()), 0) {
    derivedValuesUnsetBeforeState = true;
    // A call that says an error gives no value beside it.
    failedCallsGiveNoValue = true;
    const int n = nc;
    // Leaving here skips the end of the constructor, where valid_ is set.
    if (n < 1 || n > kCubicMaxComponents) {
        terrInstanceClassID_c(callbacks, 1, nullptr, "PRSolver::PRSolver", -2,
                              "The cubic equation of state takes 1 to %d components, not %d.\n", kCubicMaxComponents, n);
        return;
    }
    // xi carries n - 1 independent mass fractions and the last one is the remainder: {0.3, 0.5}
    // for three components becomes {0.3, 0.5, 0.2}. A null xi gives the last component the whole
    // mass, and a single component always gets 1.
    xiDefault.assign(static_cast<size_t>(n), 0.0);
    double sum = 0;
    for (int i = 0; i + 1 < n; ++i) {
        xiDefault[static_cast<size_t>(i)] = xi ? xi[i] : 0;
        sum += xiDefault[static_cast<size_t>(i)];
    }
    xiDefault[static_cast<size_t>(n - 1)] = 1 - sum;

    componentId.assign(static_cast<size_t>(n), -1);
    allocateComponentArrays(n);
    std::vector<CubicComponent> table;
    componentData.assign(components.begin(), components.begin() + n);
    saturationPressureNewton.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        setupCNewton2Solver(&saturationPressureNewton[static_cast<size_t>(i)], &PRSolver::saturationPressureResiduum,
                            1e-13, 1e-13);
        // A copy, since the fixed corrections change it; componentData keeps the values as they
        // were passed in.
        CubicComponentData c = components[static_cast<size_t>(i)];
        // Data-set index: the heat-atlas row of the name, else its NASA species.
        componentId[static_cast<size_t>(i)] = Gb_peldVDIWAMediumExists(c.name.c_str());
        componentIdIsNASA[i] = 0;
        // The NASA flag tells which table the index belongs to, so the two must be read together.
        // A name found in neither table leaves the index at -1.
        if (componentId[static_cast<size_t>(i)] < 0) {
            componentId[static_cast<size_t>(i)] = nasaSpecies(c.name);
            componentIdIsNASA[i] = 1;
        }
        // The common range is the overlap of the components' ranges: 200 to 1000 K and 250 to 800
        // K leave 250 to 800 K.
        TMax = std::min(TMax, c.TMax);
        TMin = std::max(TMin, c.TMin);
        applyFixedCorrections(c);
        molarMasses[static_cast<size_t>(i)] = c.M;
        componentTemperatures[i] = c.Tc;
        componentPressures[i] = c.pc;
        TT[i] = std::max(TMin, c.TTriple);
        // A triple-point pressure of exactly zero is replaced by a small positive one.
        pT[i] = c.pTriple == 0 ? 1e-4 : c.pTriple;
        table.push_back(c);
    }
    // The temperatures common to the components' ideal-gas data (no
    // pressure range: states are given up to highestPressure()).
    range.Tmin = TMin;
    range.Tmax = TMax;
    for (int i = 0; i < n; ++i) largestCriticalPressure_ = std::max(largestCriticalPressure_, componentPressures[i]);
    range.consequence = "the cubic equation is evaluated as it stands, the ideal-gas heat capacity held at its "
                        "value at the end of its temperature range, where the state is stable (down to a quarter of "
                        "the lowest and up to ten times the highest temperature)";

    // Options of the first component.
    EOSType type = EOS_PR;
    bool spinodals = false;
    for (const std::string& item : componentOptions.empty() ? std::vector<std::string>{} : componentOptions[0]) {
        // An item without "=" gets an empty value, which is why SPINODALS works as a bare word. An
        // EOS value that matches none of the four names leaves the type as it was, and of several
        // valid ones the last counts.
        const std::vector<std::string> keyValue = splitStr(item, '=', 1);
        const std::string& key = keyValue[0];
        const std::string value = keyValue.size() > 1 ? keyValue[1] : "";
        if (key == "EOS") {
            if (value == "PR") type = EOS_PR;
            if (value == "SRK") type = EOS_SRK;
            if (value == "RK") type = EOS_RK;
            if (value == "VDW") type = EOS_VDW;
        } else if (key == "SPINODALS") {
            spinodals = true;
        }
    }
    // In J/(mol K). The state functions divide it by the molar mass in kg/mol to get the specific
    // gas constant that rhol takes.
    R = 8.314;
    setComponents(table, type);
    // Densities below the co-volume density M / b of the composition
    // (densityLimit). It lies between the components' M_i / b_i, so
    // densities below the smallest of them need no composition.
    range.dmax = 0;
    range.dmaxEveryComposition = HUGE_VAL;
    for (int i = 0; i < n; ++i) {
        // At M / b the molar volume equals the co-volume and the equation diverges, so the limit
        // is the next double below it. With 1200 and 900 kg/m3 for two components, dmax becomes
        // 1200 and dmaxEveryComposition 900; between the two the composition decides.
        const double limit = std::nextafter(M_c[i] / b_i[i], 0.0);
        range.dmax = std::max(range.dmax, limit);
        range.dmaxEveryComposition = std::min(range.dmaxEveryComposition, limit);
    }
    // Zero offsets stand for the ideal-gas zero points, the fallback named in the messages below.
    hRefOffset = sRefOffset = 0;

    PRProperties* record = asCubicRecord(ConstructProperties(0, n));
    defaultProperties = record;
    record->setMessageFunctions_Class(callbacks);
    prepareProperties(record);
    Mole(xiDefault.data(), record->x.data());
    Mole(xiDefault.data(), record->x_vbubble.data());
    setCriticalPoint_p_xi(xiDefault.data(), record);

    // Without any "REF" in the options the first of IIR, NBP, SATP that this
    // medium reaches; with one the rule it names, else (REF=NONE, a
    // REFERENCESTATE= of the gas models) the ideal-gas zero points. A REF=
    // value that names no rule, or a rule this medium cannot reach, is
    // reported.
    const std::string& firstOptions = firstComponentOptions();
    if (firstOptions.find("REF") == std::string::npos) {
        if (!setRefPoint("REF=IIR") && !setRefPoint("REF=NBP")) setRefPoint("REF=SATP");
    } else if (!setRefPoint(firstOptions)) {
        bool named = false;
        for (const char* rule : {"REF=IIR", "REF=NBP", "REF=SATP", "REF=STP"})
            named = named || firstOptions.find(rule) != std::string::npos;
        // "REFERENCESTATE=" contains "REF" but not "REF=", so value stays npos and nothing is
        // reported for it.
        const size_t value = firstOptions.find("REF=");
        const bool none = firstOptions.find("REF=NONE") != std::string::npos;
        const char* instance = callbacks ? callbacks->instanceName : nullptr;
        if (named)
            terrInstanceClassID_c(callbacks, 1, instance, "PRSolver::PRSolver", -2,
                                  "The reference state asked for in the options \"%s\" of %s cannot be reached for "
                                  "this medium; the ideal-gas zero points are used (h = 0 at 273.15 K).\n",
                                  firstOptions.c_str(), mediumName.c_str());
        else if (value != std::string::npos && !none)
            terrInstanceClassID_c(callbacks, 1, instance, "PRSolver::PRSolver", -2,
                                  "The option REF= in \"%s\" of %s names none of IIR, NBP, SATP, STP, NONE; the "
                                  "ideal-gas zero points are used, as with REF=NONE.\n",
                                  firstOptions.c_str(), mediumName.c_str());
    }
    // Held back in a local until here, so the default record and the reference point are worked
    // out before the option takes effect.
    useSpinodals = spinodals;
    // Repeated because hc and sc of the first call were computed before the reference point was
    // set.
    prepareProperties(record);
    record->validityLevel = 0;
    // The inversions report their own failures, with the state's inputs.
    enthalpyBrent.name = "PRSolver::compute1PProperties_phxi";
    entropyBrent.name = "PRSolver::compute1PProperties_psxi";
    enthalpyBrent.quiet = entropyBrent.quiet = true;
    // Both scratch records are prepared after the reference point, so their critical enthalpy and
    // entropy are on the same basis as the default record's.
    enthalpyScratchProperties = asCubicRecord(ConstructProperties(0, n));
    prepareProperties(enthalpyScratchProperties);
    entropyScratchProperties = asCubicRecord(ConstructProperties(0, n));
    prepareProperties(entropyScratchProperties);
    // Set last, so true means that every step above was carried out.
    valid_ = true;
}

PRSolver::~PRSolver() {
    // The solver owns these three records. The default pointer is cleared because the base-class
    // destructor still runs after this body.
    DestroyProperties(defaultProperties);
    DestroyProperties(enthalpyScratchProperties);
    DestroyProperties(entropyScratchProperties);
    defaultProperties = nullptr;
    releaseComponentArrays();
    PureGases_Destructor(gasModels_, nc);
    gasModels_ = nullptr;
    for (PureLiquidCalculation* liquid : liquidModels_) PureLiquidCalculation_Release(liquid);
    liquidModels_.clear();
}

// ---------------------------------------------------------------- records

PRProperties* PRSolver::asCubicRecord(RefrigerantProperties* record) { return static_cast<PRProperties*>(record); }

RefrigerantProperties* PRSolver::ConstructProperties(int uniqueID, int ncRecord) {
    if (ncRecord < 0 || ncRecord > kCubicMaxComponents) {
        terrInstanceClassID_c(nullptr, 1, nullptr, "PRSolver::ConstructProperties", uniqueID,
                              "invalid number of components %d (allowed 0 to %d)\n", ncRecord, kCubicMaxComponents);
        return nullptr;
    }
    // The arrays are sized for the larger of the two counts, while nc keeps what the caller asked
    // for. With three components and ncRecord 0 the record still holds three fractions, and M_xi
    // then reads them instead of its argument. The caller must release the record with
    // DestroyProperties.
    PRProperties* r = new PRProperties(uniqueID, this, std::max(nc, ncRecord));
    r->nc = ncRecord;
    return r;
}

void PRSolver::DestroyProperties(RefrigerantProperties* record) {
    // The cast makes delete run on the type that ConstructProperties created; a null record is
    // harmless.
    delete asCubicRecord(record);
}

void PRSolver::prepareProperties(RefrigerantProperties* record) {
    PRProperties* r = asCubicRecord(record);
    FluidSolver::prepareProperties(r);
    PR_EOS_cache& c = r->cache;
    double cp = 0, beta = 0, kappa = 0;
    if (nc == 1) {
        // For a pure fluid each fraction is 1 in every phase; vectors that this record leaves
        // empty are skipped.
        for (std::vector<double>* v : {&r->x, &r->xi, &r->x_l, &r->x_v, &r->xi_l, &r->xi_v, &r->xi_vbubble,
                                       &r->xi_ldew})
            if (!v->empty()) (*v)[0] = 1;
        r->M = M_c[0];
        r->T_cct = componentTemperatures[0];
        r->p_cct = componentPressures[0];
        double T = r->T_cct;
        const double one[1] = {1};
        double x[1];
        calc_values(T, one, false, x, &c);
        // At the critical point the liquid and vapour roots coincide, so the vapour root serves
        // for the critical density.
        rhov(r->T_cct, r->p_cct, &r->dc, false, &c);
        r->T_ccb() = r->T_cct;
        r->p_ccb() = r->p_cct;
        cp_h_s_beta_kappa(r->p_cct, r->T_cct, one, x, r->dc, &c, cp, r->hc, r->sc, beta, kappa);
    } else {
        for (int i = 0; i < nc && static_cast<size_t>(i) < r->xi.size(); ++i) r->xi[static_cast<size_t>(i)] = xiDefault[static_cast<size_t>(i)];
        r->hc = r->sc = r->T_cct = r->dc = 0;
        // A mixture gets mass-weighted means of the component values, not a true critical point:
        // fractions 0.25 and 0.75 with 300 K and 400 K give 375 K.
        double p = 0, T = 0;
        for (int i = 0; i < nc; ++i) {
            p += r->xi[static_cast<size_t>(i)] * componentPressures[i];
            T += r->xi[static_cast<size_t>(i)] * componentTemperatures[i];
        }
        r->p_cct = r->p_ccb() = p;
        r->T_cct = r->T_ccb() = T;
        r->pSaturationTop = HUGE_VAL;
        calc_values(T, r->xi.data(), true, r->x.data(), &c);
        r->M = c.M;
        rhov(T, p, &r->dc, true, &c);
        cp_h_s_beta_kappa(p, T, r->xi.data(), r->x.data(), r->dc, &c, cp, r->hc, r->sc, beta, kappa);
    }
    // Values the cubic cannot give at its own critical point (infinite
    // derivatives there) are reported as not available.
    r->cpc = usable(cp) ? cp : -1;
    r->betac = usable(beta) ? beta : -1;
    r->kappac = usable(kappa) ? kappa : -1;
}

double PRSolver::M_xi(const double* xi, RefrigerantProperties* record) {
    double inverse = 0;
    // The record's own full composition is used when it has fewer than two components of its own
    // or no xi is given. Otherwise xi is read for the first nc - 1 fractions and the last is their
    // remainder.
    if (record->nc < 2 || !xi) {
        for (int i = 0; i < nc && static_cast<size_t>(i) < record->xi.size(); ++i)
            inverse += record->xi[static_cast<size_t>(i)] / M_c[static_cast<size_t>(i)];
    } else {
        double sum = 0;
        for (int i = 0; i + 1 < nc; ++i) {
            inverse += xi[i] / M_c[static_cast<size_t>(i)];
            sum += xi[i];
        }
        inverse += (1 - sum) / M_c[static_cast<size_t>(nc - 1)];
    }
    return 1 / inverse;
}

// ---------------------------------------------------------------- molar-mass helpers

double PRSolver::_M_xi(const double* xi) const {
    // Unlike M_xi this needs all nc fractions, the last included. Mass fractions add up as 1 / M =
    // sum xi_i / M_i.
    double inverse = 0;
    for (int i = 0; i < nc; ++i) inverse += xi[i] / M_c[static_cast<size_t>(i)];
    return 1 / inverse;
}

double PRSolver::_M_x(const double* x) const {
    double M = 0;
    for (int i = 0; i < nc; ++i) M += x[i] * M_c[static_cast<size_t>(i)];
    return M;
}

void PRSolver::Mole(const double* xi, double* x) const {
    const double M = _M_xi(xi);
    for (int i = 0; i < nc; ++i) x[i] = xi[i] * M / M_c[static_cast<size_t>(i)];
}

void PRSolver::Mass(const double* x, double* xi) const {
    const double M = _M_x(x);
    for (int i = 0; i < nc; ++i) xi[i] = x[i] * M_c[static_cast<size_t>(i)] / M;
}

double PRSolver::M_withCachedValues_xi(const double*, RefrigerantProperties* record) {
    if (nc < 1) return HUGE_VAL;
    // The xi argument is ignored in favour of the record's composition. Mole fractions and M are
    // refreshed together so that they agree with it.
    const double M = _M_xi(record->xi.data());
    Mole(record->xi.data(), record->x.data());
    record->M = M;
    return M;
}

double PRSolver::densityLimit(const RefrigerantProperties* record) const {
    // With b = sum x_i b_i the co-volume per kilogram is sum xi_i b_i / M_i.
    double v = 0;
    // Half and half by mass of components with limits 1200 and 900 kg/m3 gives v = 0.000972 m3/kg,
    // a limit of about 1029 kg/m3.
    for (int i = 0; i < nc; ++i) v += record->xi[static_cast<size_t>(i)] * b_i[i] / M_c[i];
    return v > 0 ? std::nextafter(1 / v, 0.0) : range.dmax;  // (no composition held yet)
}

// ---------------------------------------------------------------- one-phase states

void PRSolver::finishOnePhase(double p, double T, PRProperties* r) {
    // Needs r->d and the cache to hold the same root at this p and T, so rhol or rhov must have
    // run last on this cache.
    cp_h_s_beta_kappa_derivatives(p, T, r->xi.data(), r->x.data(), r->d, &r->cache, r->cp, r->h, r->s, r->beta,
                                  r->kappa, r->drhodh_pxi, r->drhodp_hxi, r->drhodxi_ph.data());
    // -1 means not available. cv and mu_JT keep it; w and gamma are replaced below unless a
    // mixture record is marked two-phase.
    r->cv = r->w = r->mu_JT = r->gamma = -1;
    if (nc >= 2)
        for (int i = 0; i + 1 < nc; ++i) r->drhodxi_ph[static_cast<size_t>(i)] = -1;
    if (nc == 1 || !r->isTwoPhase) {
        // From dh = dp / d at constant entropy: 1 / w^2 = drhodp_hxi + drhodh_pxi / d. A negative
        // sum gives NaN, which stableBeyondRange rejects outside the range.
        r->w = std::sqrt(1 / (r->drhodh_pxi / r->d + r->drhodp_hxi));
        // Equals kappa * d * w^2, the ratio of isothermal to isentropic compressibility and so cp
        // / cv.
        r->gamma = r->kappa * r->d * r->d / (r->d * r->drhodp_hxi + r->drhodh_pxi);
    }
}

// With given limits the temperature is compared with their mean. Otherwise the root with the lower
// sum of x_i ln phi_i wins, since the rest of the Gibbs energy is equal for both at the same T, p
// and x: -0.30 for the liquid against -0.25 for the vapour chooses the liquid. The trials
// overwrite the cache, so the caller must compute the chosen root again.
bool PRSolver::liquidRootAt(double T, double p, double TBubble, double TDew, const double* x, PR_EOS_cache& c) const {
    // (At a pure fluid's saturation temperature itself the saturated
    // liquid, as its label says.)
    if (TBubble != kRootByGibbsEnergy) return T <= 0.5 * (TBubble + TDew);
    double d, lnPhi[kCubicMaxComponents], gLiquid = 0, gVapour = 0;
    rhov(T, p, &d, false, &c);
    // Saved now because rhol below replaces Z in the same cache.
    const double Zv = c.Z;
    lnFugacity(p, T, nullptr, false, false, false, lnPhi, nullptr, nullptr, nullptr, &c);
    for (int i = 0; i < nc; ++i) gVapour += x[i] * lnPhi[i];
    rhol(T, p, R / c.M, &d, false, &c);
    // Equal Z values mean a single root, for which the answer is the vapour branch. The negated
    // test also sends NaN there.
    if (!(c.Z < Zv * (1 - 1e-12))) return false;
    lnFugacity(p, T, nullptr, false, false, false, lnPhi, nullptr, nullptr, nullptr, &c);
    for (int i = 0; i < nc; ++i) gLiquid += x[i] * lnPhi[i];
    return gLiquid < gVapour;
}

double PRSolver::onePhaseQuality(const PRProperties* r) const {
    if (r->aboveEnvelope) return r->T >= r->Tc - 1e-6 ? 1 : 0;
    return r->T <= r->T_l ? 0 : 1;
}

bool PRSolver::withinContinuation(PRProperties* r, const char* where, const char* quantity, double value, double p,
                                  double T) const {
    // Written as a negation so that a NaN pressure is refused too.
    if (!(p <= highestPressure())) {
        r->error_Class(where,
                       "No state at p=%g Pa, %s=%g: %s gives states up to %g Pa (10000 times the largest critical "
                       "pressure of its components).\n",
                       p, quantity, value, mediumName.c_str(), highestPressure());
        return false;
    }
    // A NaN temperature passes, which leaves the pressure test as the deciding one.
    if (std::isnan(T) || (T >= lowestTemperature() && T <= highestTemperature())) return true;
    r->error_Class(where,
                   "No state at p=%g Pa, %s=%g: %s is continued beyond its temperature range %g K to %g K only down "
                   "to %g K and up to %g K.\n",
                   p, quantity, value, mediumName.c_str(), range.Tmin, range.Tmax, lowestTemperature(),
                   highestTemperature());
    return false;
}

bool PRSolver::stableBeyondRange(const char* where, PRProperties* r) {
    const double T = r->T;
    if (T >= TMin && T <= TMax) return true;
    // cv from cp by the general relation: T = 300 K, beta = 1/300, d = 1.16, kappa = 1e-5 and cp =
    // 1005 give about 718 J/(kg K). It reads the results of finishOnePhase, which must have run
    // before.
    const double cv = r->cp - T * r->beta * r->beta / (r->d * r->kappa);
    const auto positive = [](double v) { return v > 0 && std::isfinite(v); };
    if (positive(r->cp) && positive(cv) && positive(r->kappa) && positive(r->w) && positive(r->d) &&
        std::isfinite(r->h) && std::isfinite(r->s))
        return true;
    r->error_Class(where,
                   "No state at p=%g Pa, T=%g K: beyond its temperature range %g K to %g K %s gives no stable state "
                   "there (cp=%g, cv=%g, kappa=%g, w=%g); no state is computed.\n",
                   r->p, T, range.Tmin, range.Tmax, mediumName.c_str(), r->cp, cv, r->kappa, r->w);
    return false;
}

void PRSolver::compute1PProperties_pTxi(double p, double T, const double*, RefrigerantProperties* record) {
    PRProperties* r = asCubicRecord(record);
    r->p = p;
    r->T = T;
    // Beyond the range the equation is continued (the ideal-gas heat
    // capacity held at its value at the range's end) as far as it gives a
    // stable state, down to a quarter of the lower and up to ten times the
    // upper end; no clamp.
    if (!withinContinuation(r, "PRSolver::compute1PProperties_pTxi", "T", T, p, T)) {
        // The inputs are written back after the refusal, so the record still shows the p and T
        // that were asked for.
        refuseState(r);
        r->p = p;
        r->T = T;
        return;
    }
    double Tc = T;
    calc_values(Tc, r->xi.data(), true, r->x.data(), &r->cache);
    // A plausible molar mass already in the record takes precedence over the cache's; otherwise
    // the record adopts the one calc_values found. Either way the two agree before R / M is
    // formed.
    if (usable(r->M) && r->M > 0 && r->M < 1e299)
        r->cache.M = r->M;
    else
        r->M = r->cache.M;
    // A mixture's phase takes the root the stability test found it stable
    // on: the one of lower Gibbs energy.
    double TBubble = kRootByGibbsEnergy, TDew = kRootByGibbsEnergy;
    // A pure fluid gets real temperature limits here, while a mixture keeps the marker that makes
    // liquidRootAt compare Gibbs energies.
    if (nc == 1) onePhaseLimits(r, p, TBubble, TDew);
    if (liquidRootAt(T, p, TBubble, TDew, r->x.data(), r->cache))
        rhol(T, p, R / r->cache.M, &r->d, true, &r->cache);
    else
        rhov(T, p, &r->d, true, &r->cache);
    finishOnePhase(p, T, r);
    r->p = p;
    r->T = T;
    r->q = nc == 1 ? onePhaseQuality(r) : (sideOfPhase(r->x.data(), r->d) == kLiquidSide ? 0 : 1);
    // Has to follow finishOnePhase, whose cp, kappa and w it judges.
    if (!stableBeyondRange("PRSolver::compute1PProperties_pTxi", r)) {
        refuseState(r);
        r->p = p;
        r->T = T;
    }
}

void PRSolver::compute1PProperties_dTxi(double d, double T, const double*, RefrigerantProperties* record) {
    PRProperties* r = asCubicRecord(record);
    r->T = T;
    r->d = d;
    r->q = xOnePhase_dTxi(r);
    double Tc = T;
    calc_values(Tc, r->xi.data(), true, r->x.data(), &r->cache);
    if (usable(r->M) && r->M > 0 && r->M < 1e299)
        r->cache.M = r->M;
    else
        r->M = r->cache.M;
    // The equation gives p directly from T and the molar volume M / d, without iteration.
    const double p = pressure(T, r->cache.M / d, &r->cache);
    r->p = p;
    // The root of the given density (with three roots at p the other outer
    // root would give the values of another state).
    PR_EOS_cache probe = r->cache;
    double dLiquid, dVapour;
    rhol(T, p, R / r->cache.M, &dLiquid, false, &probe);
    rhov(T, p, &dVapour, false, &probe);
    // Roots of 900 and 50 with d = 880 select the liquid. If p has one root, both distances are
    // equal and the vapour call returns that same root.
    const bool liquid = std::fabs(dLiquid - d) < std::fabs(dVapour - d);
    if (liquid)
        rhol(T, p, R / r->cache.M, &r->d, true, &r->cache);
    else
        rhov(T, p, &r->d, true, &r->cache);
    finishOnePhase(p, T, r);
    // The root call wrote its own density into r->d, which can differ from the given one by
    // rounding, so the input is restored.
    r->d = d;
    r->T = T;
}

}  // namespace Vedur
