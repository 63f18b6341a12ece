// Gas-phase transport properties: the generic mixing rule and the NASA pair
// rule with its pair table.
#include "gas/GasTransport.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "substances/NASAData.h"
#include "zelmo/numerics.h"

bool Gas_hasTransportData(const GasModel* m) {
    for (int k = 0; k < m->nc; ++k)
        if (!m->pureGases[k]->dynamicViscosity || !m->pureGases[k]->thermalConductivity) return false;
    return true;
}

// Reached through gasTransportResult when the value is -1 or the object computes no transport. The
// causes are tried in a fixed order and the first that applies gives the message and -1, so a call
// reports one cause only.
double gasTransportRefused(const char* functionName, GasCache* o, const GasModel* m, double value) {
    if (!o->computeTransport) {
        terrInstanceClassID_c(&o->callbacks, 1, o->callbacks.instanceName, functionName, o->mediumPointerID,
                              "The object was created with flags without bit 0 (value 1), so it computes no "
                              "transport properties: viscosity, thermal conductivity and Prandtl number are -1. "
                              "Create it with flags 1 for them.\n");
        return -1;
    }
    // The flag transportBeyond has two sources, the temperature range and a failed pure-gas value,
    // so the range is tested again here to tell them apart. The negated form also takes a NaN
    // temperature as out of range.
    if (o->transportBeyond && !(o->T >= m->T_transportLowest && o->T <= m->T_transportHighest)) {
        terrInstanceClassID_c(&o->callbacks, 1, o->callbacks.instanceName, functionName, o->mediumPointerID,
                              "At T = %.17g K the transport data of the gas are not extrapolated: its viscosity and "
                              "conductivity stay positive and rising with T from %g to %g K only (its range is %g to "
                              "%g K). Viscosity, thermal conductivity and Prandtl number are -1.\n",
                              o->T, m->T_transportLowest, m->T_transportHighest, m->T_min, m->T_max);
        return -1;
    }
    // T lies within the range, so pureTransport set the flag. The functions are evaluated again to
    // find the component to name; the last one that fails the test wins, and the general wording
    // stays when none does.
    if (o->transportBeyond) {
        const char* name = "a component";
        for (int k = 0; k < m->nc; ++k) {
            const PureGasCalculation* g = m->pureGases[k];
            if (g->dynamicViscosity && g->thermalConductivity &&
                !(g->dynamicViscosity(g, o->T) > 0 && g->thermalConductivity(g, o->T) > 0))
                name = g->name ? g->name : name;
        }
        terrInstanceClassID_c(&o->callbacks, 1, o->callbacks.instanceName, functionName, o->mediumPointerID,
                              "At T = %.17g K the viscosity or thermal conductivity of %s from its data is not a "
                              "positive number, so the gas has no transport properties there: viscosity, thermal "
                              "conductivity and Prandtl number are -1.\n",
                              o->T, name);
        return -1;
    }
    // With the flag clear, the remaining cause looked for is a component without one or both
    // functions; the first such component is named.
    for (int k = 0; k < m->nc; ++k) {
        const PureGasCalculation* g = m->pureGases[k];
        if (g->dynamicViscosity && g->thermalConductivity) continue;
        const char* missing = !g->dynamicViscosity && !g->thermalConductivity ? "viscosity and thermal conductivity"
                              : !g->dynamicViscosity                            ? "viscosity"
                                                                                : "thermal conductivity";
        terrInstanceClassID_c(&o->callbacks, 1, o->callbacks.instanceName, functionName, o->mediumPointerID,
                              "%s: its data set gives no %s data, so the gas has no transport properties; "
                              "viscosity, thermal conductivity and Prandtl number are -1.\n",
                              g->name ? g->name : "", missing);
        return -1;
    }
    // None of the causes applies, so the value goes back as it came, without a message.
    return value;
}

namespace {

// Pure-gas viscosity and conductivity at the object's T, times the unit
// factors. False when one of a component in the gas phase is below 1e-15
// (its data give no dilute-gas value there): the state's transport is then
// refused (see gasTransportResult), never limited to a made-up value.
bool pureTransport(GasCache* o, const GasModel* m, double etaFactor, double lambdaFactor, double* eta,
                   double* lambda) {
    // The function pointers are called without a test. The generic rule checks
    // Gas_hasTransportData before coming here; the NASA rule relies on
    // Gas_setupTransportPropertiesNASA having checked it when the pair table was built.
    const double T = o->T;
    for (int k = 0; k < m->nc; ++k) {
        const PureGasCalculation* g = m->pureGases[k];
        eta[k] = etaFactor * g->dynamicViscosity(g, T);
        lambda[k] = lambdaFactor * g->thermalConductivity(g, T);
        // The comparison is negated so that NaN fails too. The limit applies to the values after
        // scaling, thus in the units of the calling rule.
        if (!(eta[k] >= 1e-15 && lambda[k] >= 1e-15) && o->y_gas_i[k] > 0) {
            // The flag lets gasTransportRefused explain the -1 later; transportBeyond() overwrites
            // it at the next transport computation.
            o->transportBeyond = true;
            o->eta = o->lambda = o->nu = o->Pr = -1;
            return false;
        }
        // (A component not in the gas phase takes no part in the mixing.)
        if (!(eta[k] >= 1e-15)) eta[k] = 1e-15;
        if (!(lambda[k] >= 1e-15)) lambda[k] = 1e-15;
    }
    return true;
}

// Reads the density and cp of the object as well as eta and lambda, so the state must have these
// before its transport is computed.
void derivedTransport(GasCache* o) {
    o->nu = kinematicViscosity(o->eta, o->d);
    o->Pr = prandtl(o->eta, o->cp, o->lambda);
}

// NASA species name of a component name.
const char* nasaName(const char* name) {
    // A name outside the table passes unchanged, so a component already called "H2O" still matches
    // the pair data.
    static const char* const table[][2] = {{"OXYGEN", "O2"}, {"NITROGEN", "N2"}, {"HYDROGEN", "H2"}, {"WATER", "H2O"}};
    for (const auto& row : table)
        if (std::strcmp(name, row[0]) == 0) return row[1];
    return name;
}

// The pair is matched in either order, since the data hold one row for both directions. The result
// -1 makes the setup give up the whole table.
int pairRow(const char* a, const char* b) {
    for (int r = 0; r < NASA_MIX_COUNT; ++r) {
        const NASAMixRecord& row = nasaMixData[r];
        if ((std::strcmp(row.species1, a) == 0 && std::strcmp(row.species2, b) == 0) ||
            (std::strcmp(row.species1, b) == 0 && std::strcmp(row.species2, a) == 0))
            return r;
    }
    return -1;
}

// Interaction viscosity of a pair row at T, micropoise.
double pairViscosity(const NASAMixRecord& row, double T) {
    // Picks the last interval whose T_low lies below T, and the first one for any T under its
    // T_high, even below its T_low. With intervals 200 to 1000 K and 1000 to 5000 K, T = 1000
    // still takes the first and 1001 the second. Beyond the last interval its fit is continued.
    int n = 0;
    if (!(T < row.viscosity[0].T_high)) {
        for (int i = 0; i < row.intervalCount && i < 6; ++i)
            if (T > row.viscosity[i].T_low) n = i;
    }
    const NASATransportInterval& c = row.viscosity[n];
    return std::exp(c.a * std::log(T) + c.b / T + c.c / (T * T) + c.d);
}

// Working arrays of a state's transport: on the stack for the usual few
// components (a state computes them every time), allocated beyond.
class TransportArrays {
public:
    explicit TransportArrays(int nc) : n_(static_cast<size_t>(nc)) {
        if (n_ > kInPlace) heap_.resize(3 * n_);
    }
    double* eta() { return data(); }
    // The three arrays are consecutive slices of one block: for 3 components eta has elements 0 to
    // 2, lambda 3 to 5 and the roots 6 to 8.
    double* lambda() { return data() + n_; }
    double* quarterRootOfM() { return data() + 2 * n_; }

private:
    static constexpr size_t kInPlace = 8;
    double* data() { return n_ > kInPlace ? heap_.data() : inPlace_; }
    size_t n_;
    // Not initialised; each slice must be filled for all components before it is read.
    double inPlace_[3 * kInPlace];
    std::vector<double> heap_;
};

}  // namespace

namespace {

// Whether the state's temperature lies beyond the extrapolation of the
// components' transport data: then the four results are -1 (refused by
// gasTransportResult with its message).
bool transportBeyond(GasCache* o, const GasModel* m) {
    // Set afresh for each state, which also clears a flag that pureTransport left from the state
    // before.
    o->transportBeyond = !(o->T >= m->T_transportLowest && o->T <= m->T_transportHighest);
    if (o->transportBeyond) o->eta = o->lambda = o->nu = o->Pr = -1;
    return o->transportBeyond;
}

}  // namespace

void Gas_computeTransportProperties(GasCache* o, GasModel* m) {
    if (!o->computeTransport || transportBeyond(o, m)) return;
    // transportBeyond is false at this point, so gasTransportRefused goes on to name the component
    // without data.
    if (!Gas_hasTransportData(m)) {
        o->eta = o->lambda = o->nu = o->Pr = -1;
        return;
    }
    const int nc = m->nc;
    TransportArrays arrays(nc);
    double *eta = arrays.eta(), *lambda = arrays.lambda();
    if (!pureTransport(o, m, 1, 1, eta, lambda)) return;
    if (nc == 1 && o->y_gas_i[0] > 0) {
        // Wilke's phi of a gas with itself is 1 (exactly: (1 + 1)^2 / sqrt(16)).
        o->eta = eta[0];
        o->lambda = lambda[0];
        derivedTransport(o);
        return;
    }
    // (M_k / M_j)^(1/4) from one root per component.
    double* root4 = arrays.quarterRootOfM();
    for (int k = 0; k < nc; ++k) root4[k] = std::sqrt(std::sqrt(m->M_i[k]));
    double etaMix = 0, lambdaMix = 0;
    for (int j = 0; j < nc; ++j) {
        const double y_j = o->y_gas_i[j];
        if (!(y_j > 0)) continue;
        double denominator = 0;
        for (int k = 0; k < nc; ++k) {
            // Wilke's phi_jk. The inner sum also runs over components absent from the gas phase,
            // whose weight is 0; the floor of 1e-15 in pureTransport keeps eta[j] / eta[k] finite,
            // as 0 times infinity would turn the sum into NaN.
            const double root = 1 + std::sqrt(eta[j] / eta[k]) * (root4[k] / root4[j]);
            // The term k = j adds y_j itself, so the denominator cannot be 0. Two gases of equal
            // viscosity and molar mass give root = 2 and phi = 4 / sqrt(16) = 1. The same phi
            // serves viscosity and conductivity.
            denominator += o->y_gas_i[k] * root * root / std::sqrt(8 * (1 + m->M_i[j] / m->M_i[k]));
        }
        etaMix += y_j * eta[j] / denominator;
        lambdaMix += y_j * lambda[j] / denominator;
    }
    o->eta = etaMix;
    o->lambda = lambdaMix;
    derivedTransport(o);
}

// Needs the pair table in the model, so Gas_setupTransportPropertiesNASA must have returned 1
// before. A single component needs no special case: both sums stay 0 and y_k cancels.
void Gas_computeTransportPropertiesNASA(GasCache* o, GasModel* m) {
    if (!o->computeTransport || transportBeyond(o, m)) return;
    const int nc = m->nc;
    TransportArrays arrays(nc);
    double *eta = arrays.eta(), *lambda = arrays.lambda();
    // The factors turn Pa s into micropoise and W/(m K) into microwatt/(cm K), because
    // pairViscosity answers in micropoise and phi is the ratio of the two viscosities.
    if (!pureTransport(o, m, 1e7, 1e4, eta, lambda)) return;
    const double T = o->T;
    double etaMix = 0, lambdaMix = 0;
    for (int k = 0; k < nc; ++k) {
        const double y_k = o->y_gas_i[k];
        double phiSum = 0, psiSum = 0;
        for (int l = 0; l < nc; ++l) {
            // A gas with itself has phi = 1, which enters below as the y_k in the denominators.
            // The skip also keeps the diagonal mark -2 from being used as a row number.
            if (l == k) continue;
            const double M_k = m->M_i[k], M_l = m->M_i[l];
            const double phi = eta[k] / pairViscosity(nasaMixData[m->nasaMixingIndex[k][l]], T) * 2 * M_l / (M_k + M_l);
            // Conductivity gets its own weight: phi times a correction for unequal masses. It is 1
            // for M_k = M_l; for M_k = 4 M_l it is 1 + 2.41 * 3 * 3.858 / 25, about 2.12.
            const double psi = phi * (1 + 2.41 * (M_k - M_l) * (M_k - 0.142 * M_l) / ((M_k + M_l) * (M_k + M_l)));
            phiSum += o->y_gas_i[l] * phi;
            psiSum += o->y_gas_i[l] * psi;
        }
        // An absent component adds nothing, and dividing by its sum could be 0 / 0.
        if (!(y_k > 0)) continue;
        etaMix += y_k * eta[k] / (y_k + phiSum);
        lambdaMix += y_k * lambda[k] / (y_k + psiSum);
    }
    // Undoes the factors 1e7 and 1e4 given to pureTransport.
    o->eta = 1e-7 * etaMix;
    o->lambda = 1e-4 * lambdaMix;
    derivedTransport(o);
}

int Gas_setupTransportPropertiesNASA(GasModel* m) {
    if (!Gas_hasTransportData(m)) return 0;
    const int nc = m->nc;
    // The parentheses set all row pointers to null, so the cleanup below can delete rows that were
    // never allocated.
    auto** table = new (std::nothrow) int32_t*[nc]();
    if (!table) return 0;
    bool complete = true;
    for (int k = 0; k < nc && complete; ++k) {
        table[k] = new (std::nothrow) int32_t[nc];
        if (!table[k]) complete = false;
    }
    for (int k = 0; k < nc && complete; ++k) {
        // Marks the diagonal, which has no pair data and does not count as missing.
        table[k][k] = -2;
        for (int l = k + 1; l < nc; ++l) {
            const char* a = m->pureGases[k]->name ? m->pureGases[k]->name : "";
            const char* b = m->pureGases[l]->name ? m->pureGases[l]->name : "";
            const int row = pairRow(nasaName(a), nasaName(b));
            // Both triangles are filled, so the rule can look up [k][l] in either order.
            table[k][l] = table[l][k] = row;
            if (row < 0) complete = false;
        }
    }
    if (!complete) {
        for (int k = 0; k < nc; ++k) delete[] table[k];
        delete[] table;
        return 0;
    }
    // From here the model holds the table; it is stored only when complete, so a non-null index
    // has a valid row for every pair.
    m->nasaMixingIndex = table;
    return 1;
}
