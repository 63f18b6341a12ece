// Concentration mixtures of water and an antifreeze: the name test, the model
// and its objects, and the GLYSANTIN and PROPYLENGLYKOL data sets (four
// concentration nodes each, polynomials in T - 273.15 per node).
#include "liquid/ConcentrationMixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "framework/Globals.h"
#include "framework/InputCompare.h"
#include "framework/OptionParser.h"
#include "numerics/PolynomialForms.h"

namespace {

// Base temperature of the node polynomials and the zero point of the node sets' entropy.
constexpr double kT0 = 273.15;
// The weight functions below have the even spacing of 0.1 built into their constants, so other
// nodes would need new factors there as well.
constexpr double kNodes[4] = {0.3, 0.4, 0.5, 0.6};
// Each node has a block of five coefficients and each property four such blocks, hence offsets 20
// apart, starting after the entry at index 0. The density at concentration 0.5 starts at 21 + 5 *
// 2 = 31, which is 1079.8 in gysantin_data.
constexpr int kBlock = 5;
constexpr int kCp = 1, kRho = 21, kLnNu = 41, kLambda = 61;

// The model's coefficient space per node: the entropy constant (s = 0 at T0).
constexpr int kEntropyConstant = 0;

// The model's components pointer holds its entry of LCD, put there by the model constructor with
// the const cast away. The entry is shared constant data, so it is handed out as const again.
const LiquidConcentrationRow& rowOf(const LiquidModel* model) {
    return *static_cast<const LiquidConcentrationRow*>(model->components);
}
LiquidConcentrationMixturePropertyCache* cacheOf(LiquidBasePropertyCache* o) {
    return static_cast<LiquidConcentrationMixturePropertyCache*>(o);
}
LiquidConcentrationMixtureModel* modelOf(LiquidModel* m) { return static_cast<LiquidConcentrationMixtureModel*>(m); }

// Cubic Lagrange weights of the four nodes.
void lagrangeWeights(double c, double w[4]) {
    // The divisors are the products of the node distances, for example (0.3 - 0.4)(0.3 - 0.5)(0.3
    // - 0.6) = -0.006, so a weight is 1 at its own node and 0 at the others. Between nodes weights
    // can be negative: c = 0.45 gives -0.0625, 0.5625, 0.5625, -0.0625.
    w[0] = (c - 0.4) * (c - 0.5) * (c - 0.6) / -0.006;
    w[1] = (c - 0.3) * (c - 0.5) * (c - 0.6) / 0.002;
    w[2] = (c - 0.3) * (c - 0.4) * (c - 0.6) / -0.002;
    w[3] = (c - 0.3) * (c - 0.4) * (c - 0.5) / 0.006;
}

// Linear weights of the two bracketing nodes.
void linearWeights(double c, double w[4]) {
    w[0] = w[1] = w[2] = w[3] = 0;
    // Concentrations outside the nodes use the nearest end pair and so extrapolate linearly: c =
    // 0.65 gives lower = 2, f = -0.5 and the weights -0.5 and 1.5.
    const int lower = c < 0.4 ? 0 : c < 0.5 ? 1 : 2;
    // The factor 10 is the reciprocal of the node spacing. For c = 0.42, lower is 1 and f = 10 *
    // (0.5 - 0.42) = 0.8, so the node 0.4 has weight 0.8 and the node 0.5 has 0.2.
    const double f = 10 * (kNodes[lower + 1] - c);
    w[lower] = f;
    w[lower + 1] = 1 - f;
}

// One data set of the node form.
struct NodeSet {
    // Points to a coefficient table in the block layout above. Blocks stay five wide even when
    // terms is smaller; the rest of the block is then not read.
    const double* data;
    int terms;       // coefficients used per block
    bool lagrange;   // cubic Lagrange weights, else piecewise linear
    bool inverseNu;  // ln nu in powers of 1/T (m2/s), else of T - T0 (mm2/s)
    // Lower temperature limit at each node; NS_getTMin interpolates between them, while the upper
    // limit is the same for the whole concentration range.
    double TminNodes[4];
    double Tmax;
};

const NodeSet kGlysantin = {gysantin_data, 5, true, true, {259.15, 251.15, 240.15, 233.15}, 393.15};
const NodeSet kPropylene = {propylenGycol_data, 3, false, false, {263.15, 254.85, 242.65, 223.15}, 373.1499};

// Any id but 0 gives the propylene glycol set, so code that can meet an IIR model (id 2) has to
// branch off before calling this, as rowValues does.
const NodeSet& setOf(const LiquidModel* model) { return rowOf(model).id == 0 ? kGlysantin : kPropylene; }

// The object's current concentration as a fraction; the property functions read it from here, so
// it must be in place before they are called.
double concentrationOf(const LiquidBasePropertyCache* o) { return o->xi[0]; }

void weights(const NodeSet& set, double c, double w[4]) {
    if (set.lagrange)
        lagrangeWeights(c, w);
    else
        linearWeights(c, w);
}

const double* block(const NodeSet& set, int property, int node) { return set.data + property + kBlock * node; }

// iirValues leaves d2rhodT2 and dcpdT at zero, so these two carry information for the node data
// sets alone.
struct NodeState {
    double h, s, cp, d, drhodT, d2rhodT2, dcpdT;
};

// Mixture values at T for the weights w.
NodeState nodeState(const NodeSet& set, const double* coefficients, const double w[4], double T) {
    using namespace Vedur::poly;
    // Every result is a weighted sum over the nodes. The weights do not depend on temperature, so
    // derivatives and integrals are mixed with the same weights as the values, and h stays
    // consistent with cp.
    NodeState r{};
    for (int k = 0; k < 4; ++k) {
        // The linear weights leave at least two nodes at zero; skipping them saves their
        // polynomial evaluations.
        if (w[k] == 0) continue;
        const double* cp = block(set, kCp, k);
        const double* rho = block(set, kRho, k);
        r.cp += w[k] * polynomialValue(cp, set.terms, T, kT0);
        r.h += w[k] * polynomialInt(cp, set.terms, T, kT0, 0.0);
        // The integration constant per node comes from NS_Constructor, which must have run on the
        // model before entropies are asked for.
        r.s += w[k] * polynomialIntDivXBase(cp, set.terms, T, kT0, coefficients[kEntropyConstant + k]);
        r.dcpdT += w[k] * polynomialDer(cp, set.terms, 1, T, kT0);
        r.d += w[k] * polynomialValue(rho, set.terms, T, kT0);
        r.drhodT += w[k] * polynomialDer(rho, set.terms, 1, T, kT0);
        r.d2rhodT2 += w[k] * polynomialDer(rho, set.terms, 2, T, kT0);
    }
    return r;
}

// Kinematic viscosity (m2/s) and its temperature derivative.
void viscosity(const NodeSet& set, const double w[4], double T, double& nu, double& dnudT) {
    using namespace Vedur::poly;
    // The two forms also mix differently. Here the logarithms are averaged and the exponential is
    // taken once, at the end; the other branch takes the exponential at each node and averages the
    // viscosities themselves.
    if (set.inverseNu) {
        double lnNu = 0, dlnNu = 0;
        for (int k = 0; k < 4; ++k) {
            const double* b = block(set, kLnNu, k);
            double sum = 0, dsum = 0, p = 1;
            for (int m = 0; m < set.terms; ++m) {
                // Within the loop p equals T to the power -m, so the derivative of the term b[m] *
                // p is -m * b[m] * p / T.
                sum += b[m] * p;
                dsum += -m * b[m] * p / T;
                p /= T;
            }
            lnNu += w[k] * sum;
            dlnNu += w[k] * dsum;
        }
        nu = std::exp(lnNu);
        // Chain rule: the derivative of exp(f) is exp(f) times the derivative of f.
        dnudT = nu * dlnNu;
    } else {
        nu = dnudT = 0;
        for (int k = 0; k < 4; ++k) {
            if (w[k] == 0) continue;
            const double* b = block(set, kLnNu, k);
            // The polynomial gives the logarithm of a viscosity in mm2/s and 1e-6 converts to
            // m2/s. At 273.15 K and c = 0.3, exp(2.0675) is about 7.9 mm2/s, hence 7.9e-6 m2/s.
            const double e = std::exp(polynomialValue(b, set.terms, T, kT0));
            nu += w[k] * e * 1e-6;
            dnudT += w[k] * e * polynomialDer(b, set.terms, 1, T, kT0) * 1e-6;
        }
    }
}

// The derivative is optional: pass null for dlambdadT to get the conductivity alone.
double conductivity(const NodeSet& set, const double w[4], double T, double* dlambdadT) {
    using namespace Vedur::poly;
    double lambda = 0, d = 0;
    for (int k = 0; k < 4; ++k) {
        if (w[k] == 0) continue;
        lambda += w[k] * polynomialValue(block(set, kLambda, k), set.terms, T, kT0);
        d += w[k] * polynomialDer(block(set, kLambda, k), set.terms, 1, T, kT0);
    }
    if (dlambdadT) *dlambdadT = d;
    return lambda;
}

// IIR aqueous mixtures ------------------------------------------------------------

constexpr int kIIRTerms = 18;
// Term k is a coefficient times X to the power kTermI[k] times y to the power kTermJ[k]; k = 9,
// for example, is X^2 * y. The powers of y end at 3 and the two exponents add up to 5 at most,
// which gives the 18 terms. The coefficient blocks follow this order, so neither table can be
// rearranged alone.
constexpr int kTermI[kIIRTerms] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 5};
constexpr int kTermJ[kIIRTerms] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 0, 1, 0};
// Indices into the values of a mixture row: six scalars, then five blocks of kIIRTerms
// coefficients, so each block starts 18 after the one before it and the last ends at index 95.
enum : int { kCMin = 0, kCMax, kTMinData, kTMaxData, kTm, kCm, kFreeze = 6, kDensity = 24, kHeat = 42,
             kConductivity = 60, kViscosity = 78 };

// Valid for IIR models alone: the node data sets carry a rowIndex of -1, which would index before
// the table.
const IIRSWFMixtureRow& mixtureOf(const LiquidModel* m) {
    return IIRSWF_mixCoeffs[static_cast<const LiquidConcentrationMixtureModel*>(m)->rowIndex];
}

// Powers 0..5 of X = 100 (c - c_m) and y = T - T_m, computed once per call.
struct Powers {
    double X[6], y[6];
    Powers(const IIRSWFMixtureRow& r, double c, double T) {
        X[0] = y[0] = 1;
        // The factor 100 turns the fraction into percent points: a concentration 0.05 above c_m
        // gives x = 5.
        const double x = 100 * (c - r.values[kCm]), t = T - r.values[kTm];
        for (int k = 1; k < 6; ++k) {
            X[k] = X[k - 1] * x;
            y[k] = y[k - 1] * t;
        }
    }
};

// Evaluates one 18-term block; block must point to its first coefficient, such as values +
// kConductivity.
double termSum(const double* block, const Powers& p) {
    double sum = 0;
    for (int k = 0; k < kIIRTerms; ++k) sum += block[k] * p.X[kTermI[k]] * p.y[kTermJ[k]];
    return sum;
}

// Computes density, heat capacity, enthalpy and entropy from two coefficient blocks. Enthalpy and
// entropy are term-by-term integrals of the cp polynomial, so they agree with cp without numerical
// integration. The enthalpy is zero at T_m for every concentration. T must be positive because of
// the logarithm.
NodeState iirValues(const IIRSWFMixtureRow& r, double c, double T) {
    const Powers p(r, c, T);
    const double Tm = r.values[kTm];
    // Integral of y^j / T from T_m to T (T = y + T_m) for j = 0..3: the
    // quotient's powers of y and the logarithmic remainder, from powers of
    // -T_m and one logarithm.
    double negTm[5] = {1, 0, 0, 0, 0};
    for (int k = 1; k < 5; ++k) negTm[k] = negTm[k - 1] * -Tm;
    const double L = std::log(T / Tm);
    double overT[4];
    for (int j = 0; j < 4; ++j) {
        // From dividing y^j by y + T_m: the remainder (-T_m)^j gives the logarithm and the
        // quotient gives the powers of y. For j = 1 the result is y - T_m * ln(T / T_m).
        double sum = negTm[j] * L;
        for (int m = 0; m < j; ++m) sum += negTm[j - 1 - m] * p.y[m + 1] / (m + 1);
        overT[j] = sum;
    }
    const double lnTm = std::log(Tm);
    const double* R = r.values + kDensity;
    const double* C = r.values + kHeat;
    NodeState v{};
    double dRho = 0;
    for (int k = 0; k < kIIRTerms; ++k) {
        const int i = kTermI[k], j = kTermJ[k];
        v.d += R[k] * p.X[i] * p.y[j];
        // Terms without y do not depend on temperature; leaving them out also keeps the index j -
        // 1 from becoming negative.
        if (j > 0) dRho += j * R[k] * p.X[i] * p.y[j - 1];
        v.cp += C[k] * p.X[i] * p.y[j];
        // The integral of y^j from 0 to y is y^(j+1) / (j+1); y[j] * y[1] supplies the raised
        // power.
        v.h += C[k] * p.X[i] * p.y[j] * p.y[1] / (j + 1);
        // Entropy: its value at T_m plus the exact integral of cp/T from T_m.
        v.s += C[k] * p.X[i] * ((j == 0 ? lnTm : 0.0) + overT[j]);
    }
    v.drhodT = dRho;
    return v;
}

// The lower limit depends on the concentration alone. At T = T_m the variable y is zero, so just
// the terms with j = 0 count, and the sum, in degrees Celsius, is shifted to kelvin. The object's
// concentration has to be set before the call.
double IIR_getTMin(LiquidBasePropertyCache* o, LiquidModel* m) {
    const IIRSWFMixtureRow& r = mixtureOf(m);
    const Powers p(r, concentrationOf(o), r.values[kTm]);
    double sum = 0;
    for (int k = 0; k < kIIRTerms; ++k)
        if (kTermJ[k] == 0) sum += r.values[kFreeze + k] * p.X[kTermI[k]];
    return 273.15 + sum;
}

// The same for all concentrations of the mixture, so the object is not used.
double IIR_getTMax(LiquidBasePropertyCache*, LiquidModel* m) { return mixtureOf(m).values[kTMaxData]; }

double IIR_computeSpecificEnthalpy_T(LiquidBasePropertyCache* o, LiquidModel* m, double T) {
    return iirValues(mixtureOf(m), concentrationOf(o), T).h;
}

// Value and slope for the search of a temperature from an enthalpy. The slope is cp because h is
// the exact integral of cp. Either output may be null.
void IIR_computeSpecificEnthalpyResiduum_T(LiquidBasePropertyCache* o, double* h, double* dhdT, double T) {
    const NodeState v = iirValues(mixtureOf(o->model), concentrationOf(o), T);
    if (h) *h = v.h;
    if (dhdT) *dhdT = v.cp;
}

// Needs a state computed beforehand: T, d and cp are read from the object.
void IIR_computeTransportProperties(LiquidBasePropertyCache* o, LiquidModel* m) {
    const IIRSWFMixtureRow& r = mixtureOf(m);
    // The polynomials are held at the limit outside the temperature range, while d and cp keep the
    // values of the actual state.
    const double Tc = std::fmin(std::fmax(o->T, o->T_min), o->T_max);
    const Powers p(r, concentrationOf(o), Tc);
    o->lambda = termSum(r.values + kConductivity, p);
    // The fitted logarithm is of the viscosity in mPa s; the factor 0.001 gives Pa s.
    o->eta = 0.001 * std::exp(termSum(r.values + kViscosity, p));
    o->nu = o->eta / o->d;
    o->Pr = o->eta * o->cp / o->lambda;
}

// Nothing to prepare, since iirValues works out its entropy reference itself. The function exists
// because the model constructor calls the row's Constructor without testing for null.
void IIR_Constructor(LiquidConcentrationMixtureModel*) {}

void IIR_getInfoStruct(LiquidInfoStruct* info, LiquidModel* m, LiquidBasePropertyCache*) {
    *info = LiquidInfoStruct_default();
    const IIRSWFMixtureRow& r = mixtureOf(m);
    LiquidInfoStruct_setText(info->name, r.name);
    LiquidInfoStruct_setText(info->code, r.code);
    LiquidInfoStruct_setText(info->library, "IIRSWF");
    LiquidInfoStruct_setText(info->reference,
                             "A. Melinder, Properties of Secondary Working Fluids for Indirect Systems, "
                             "International Institute of Refrigeration (IIR), 2010");
    LiquidInfoStruct_setText(info->description, r.description);
    LiquidInfoStruct_setText(info->note, r.reference);
    info->T_min = r.values[kTMinData];
    info->T_max = r.values[kTMaxData];
    info->T_data_min = info->T_data_max = -1;
    info->xi_min = r.values[kCMin];
    info->xi_max = r.values[kCMax];
}

// The state values of the model's data set at T (the object's concentration).
NodeState rowValues(LiquidBasePropertyCache* o, LiquidModel* m, double T) {
    // Has to come before setOf, which would take an IIR model for propylene glycol.
    if (rowOf(m).id == 2) return iirValues(mixtureOf(m), concentrationOf(o), T);
    const NodeSet& set = setOf(m);
    double w[4];
    weights(set, concentrationOf(o), w);
    return nodeState(set, modelOf(m)->coefficients, w, T);
}

// Admissible concentration range of the model.
void concentrationRange(const LiquidModel* m, double& cMin, double& cMax) {
    // The limits of an IIR mixture stand in its own data row; c_min and c_max of the shared LCD
    // entry are not its range.
    if (rowOf(m).id == 2) {
        cMin = mixtureOf(m).values[kCMin];
        cMax = mixtureOf(m).values[kCMax];
    } else {
        cMin = rowOf(m).c_min;
        cMax = rowOf(m).c_max;
    }
}

// Whether xi's concentration is within the model's admissible range.
bool concentrationAdmissible(const LiquidModel* m, const double* xi, double* cMin, double* cMax) {
    // The limits are written in every case, so a caller can name them in a message. A null xi
    // counts as admissible and a NaN concentration does not.
    concentrationRange(m, *cMin, *cMax);
    return !xi || (xi[0] >= *cMin && xi[0] <= *cMax);
}

// Row functions shared by the node data sets ---------------------------------

double NS_getTMin(LiquidBasePropertyCache* o, LiquidModel* m) {
    double w[4];
    // Uses the cubic weights for both node sets, even where the properties are interpolated
    // linearly. For Glysantin at c = 0.45 this gives 245.59 K, against 245.65 K for the mean of
    // the two neighbouring nodes.
    lagrangeWeights(concentrationOf(o), w);
    const NodeSet& set = setOf(m);
    return w[0] * set.TminNodes[0] + w[1] * set.TminNodes[1] + w[2] * set.TminNodes[2] + w[3] * set.TminNodes[3];
}

double NS_getTMax(LiquidBasePropertyCache*, LiquidModel* m) { return setOf(m).Tmax; }

double NS_computeSpecificEnthalpy_T(LiquidBasePropertyCache* o, LiquidModel* m, double T) {
    const NodeSet& set = setOf(m);
    double w[4];
    weights(set, concentrationOf(o), w);
    return nodeState(set, modelOf(m)->coefficients, w, T).h;
}

// Takes the model from the object, because the solver's callback hands over nothing but the
// object.
void NS_computeSpecificEnthalpyResiduum_T(LiquidBasePropertyCache* o, double* h, double* dhdT, double T) {
    const NodeSet& set = setOf(o->model);
    double w[4];
    weights(set, concentrationOf(o), w);
    const NodeState r = nodeState(set, modelOf(o->model)->coefficients, w, T);
    if (h) *h = r.h;
    if (dhdT) *dhdT = r.cp;
}

// Takes the concentration c and the limits that follow from it.
void takeConcentration(LiquidBasePropertyCache* o, LiquidModel* m, double c) {
    // The order matters: the limits are computed from the concentration in the object, and the
    // enthalpies from the limits. Writing xi[0] without this call leaves the limits of the
    // previous concentration behind.
    const LiquidConcentrationRow& row = rowOf(m);
    o->xi[0] = c;
    o->xi[1] = 1 - c;
    o->T_min = row.getTMin(o, m);
    o->T_max = row.getTMax(o, m);
    o->h_Tmin = row.computeSpecificEnthalpy_T(o, m, o->T_min);
    o->h_Tmax = row.computeSpecificEnthalpy_T(o, m, o->T_max);
}

// The range check under the name of its data set's row.
const char* const kCheckNames[] = {"GL_checkConcentrationRange", "PR_checkConcentrationRange",
                                   "IIRSWF_checkConcentrationRange"};

// Returns 1 when the concentration can be used and 0, after a message, when it cannot; a refused
// one leaves the object unchanged. With nc == 1 or without xi the object's own concentration is
// tested.
int NS_checkConcentrationRange(const double* xi, LiquidBasePropertyCache* o, LiquidModel* m) {
    double cMin = 0, cMax = 0;
    concentrationRange(m, cMin, cMax);
    const double c = o->nc == 1 || !xi ? o->xi[0] : xi[0];
    // The negated form also refuses NaN.
    if (!(c >= cMin && c <= cMax)) {
        terrInstanceClassID_c(&o->callbacks, 2, o->callbacks.instanceName, kCheckNames[rowOf(m).id],
                              o->mediumPointerID, "Concentration out of range (c=%g; cmin=%g, cmax=%g)!\n", c,
                              cMin, cMax);
        return 0;
    }
    // The limits in the object already belong to this concentration, so repeated calls with the
    // same composition skip their recalculation.
    if (c == o->xi[0]) return 1;
    takeConcentration(o, m, c);
    return 1;
}

// Evaluates the data set at the temperature held within T_min..T_max, then, when T lies outside,
// continues from the limit with simple laws instead of running the polynomials beyond their range.
void NS_computeState_Txi(const double* xi, LiquidBasePropertyCache* object, LiquidModel* m, double T) {
    LiquidConcentrationMixturePropertyCache* o = cacheOf(object);
    const LiquidConcentrationRow& row = rowOf(m);
    const bool glysantin = row.id == 0, iir = row.id == 2;
    const char* function = glysantin ? "GL_computeState_Txi" : iir ? "IIRSWF_computeState_Txi" : "PR_computeState_Txi";
    // An object of fixed concentration ignores xi: its concentration and limits were set when it
    // was created.
    if (!o->fixedMixingRatio) row.checkConcentrationRange(xi, o, m);
    const double Tc = std::fmin(std::fmax(T, o->T_min), o->T_max);
    const NodeState r = rowValues(o, m, Tc);
    o->h = r.h;
    o->s = r.s;
    o->cp = r.cp;
    o->d = r.d;
    o->drhodT = r.drhodT;
    o->beta = -r.drhodT / r.d;
    // (The IIR rows have no temperature derivatives: their fields stay
    // unset, and the functions that ask for them say so.)
    const bool derivatives = o->computeDerivatives != 0 && !iir;
    if (derivatives) {
        // Outside the limits cp is held constant, so its derivative is zero there.
        const bool inside = T > o->T_min && T < o->T_max;
        o->dcpdT = inside ? r.dcpdT : 0;
        const bool curvature = glysantin ? (T >= o->T_min && T <= o->T_max) : inside;
        if (curvature) o->d2rhodT2 = r.d2rhodT2;
    }
    // The sign of the result tells the side: negative below T_min, positive above T_max, zero
    // within the range.
    const int range = LiquidBase_noteTemperatureRange(
        o, &o->rangeState, function, [&] { return modelOf(m)->mediumName ? modelOf(m)->mediumName : "the liquid"; },
        T);
    if (range != 0) {
        const bool below = range < 0;
        const double limit = below ? o->T_min : o->T_max;
        const double dT = T - limit;
        // Constant cp beyond the limit: 10 K above T_max the enthalpy is h(T_max) + 10 *
        // cp(T_max), continuous at the limit.
        o->h = r.h + dT * r.cp;
        // (The entropy of the extrapolation, ds/dT = cp/T, is finite and
        // rising for every positive temperature: no end of its own.)
        o->s = r.s + r.cp * std::log(T / limit);
        const double beta0 = -r.drhodT / r.d;
        // Density is continued linearly on the side where it grows away from the limit, and
        // specific volume on the side where density falls. In both cases the density stays
        // positive however far T goes, which a falling straight line would not ensure.
        const bool densityLinear = below ? beta0 > 0 : beta0 <= 0;
        if (densityLinear) {
            o->d = r.d + dT * r.drhodT;
            o->drhodT = r.drhodT;
            if (derivatives) o->d2rhodT2 = 0;
        } else {
            // Slope of the specific volume 1/d at the limit. With d = 1000, drhodT = -0.5 and dT =
            // 100 it is 5e-7, so the volume becomes 0.00105 and the density 952.4, where a linear
            // density would give 950.
            const double dvdT = -r.drhodT / (r.d * r.d);
            o->d = 1.0 / (1.0 / r.d + dT * dvdT);
            o->drhodT = -o->d * o->d * dvdT;
            if (derivatives) o->d2rhodT2 = 2 * o->d * o->d * o->d * dvdT * dvdT;
        }
        // Computed again because density and slope have changed since the value at the limit was
        // stored.
        o->beta = -o->drhodT / o->d;
    }
    // The requested temperature is stored, not the limited one, so the transport functions limit
    // it again themselves.
    o->T = T;
}

// The concentration must be settled first, since the temperature search evaluates the enthalpy at
// the concentration held by the object.
void NS_computeState_hxi(const double* xi, LiquidBasePropertyCache* o, LiquidModel* m, double h) {
    const LiquidConcentrationRow& row = rowOf(m);
    if (!o->fixedMixingRatio) row.checkConcentrationRange(xi, o, m);
    const double T = LiquidBase_temperatureFromEnthalpy(o, h);
    // NaN is the sign that no temperature was found for h; the object is then put into its
    // no-state condition instead of being evaluated.
    if (std::isnan(T)) return LiquidBase_noState(o);
    // The composition was checked above.
    const int fixed = o->fixedMixingRatio;
    // Set for the duration of the call so that computeState_Txi does not repeat the check, and
    // with it a message; the object's own setting is put back straight after.
    o->fixedMixingRatio = 1;
    row.computeState_Txi(xi, o, m, T);
    o->fixedMixingRatio = fixed;
    // Keeps the enthalpy asked for instead of the one recomputed from T, which can differ by the
    // solver's remaining error.
    o->h = h;
}

// Works on the state already in the object: T, d, cp and drhodT must be current.
void NS_computeTransportProperties(LiquidBasePropertyCache* o, LiquidModel* m) {
    const NodeSet& set = setOf(m);
    double w[4];
    weights(set, concentrationOf(o), w);
    const double T = o->T;
    const double Tc = std::fmin(std::fmax(T, o->T_min), o->T_max);
    double nu = 0, dnudT = 0, dlambdadT = 0;
    viscosity(set, w, Tc, nu, dnudT);
    o->nu = nu;
    o->eta = nu * o->d;
    o->lambda = conductivity(set, w, Tc, &dlambdadT);
    o->Pr = o->eta * o->cp / o->lambda;
    if (o->computeDerivatives) {
        const bool inside = T > o->T_min && T < o->T_max;
        // Product rule on eta = nu * d. Outside the range, where nu and lambda are held at their
        // limit values, both derivatives are reported as zero.
        o->detadT = inside ? dnudT * o->d + nu * o->drhodT : 0;
        o->dlambdadT = inside ? dlambdadT : 0;
    }
}

void NS_Constructor(LiquidConcentrationMixtureModel* m) {
    // Evaluates the integral of cp/T at T0 with constant 0 and stores its negative per node. Each
    // node's entropy is then zero at 273.15 K, and so is that of a mixture at any concentration.
    // The model's components must be set first, since setOf reads them.
    const NodeSet& set = setOf(m);
    for (int k = 0; k < 4; ++k)
        m->coefficients[kEntropyConstant + k] =
            -Vedur::poly::polynomialIntDivXBase(block(set, kCp, k), set.terms, kT0, kT0, 0.0);
}

void NS_getInfoStruct(LiquidInfoStruct* info, LiquidModel* m, LiquidBasePropertyCache*) {
    *info = LiquidInfoStruct_default();
    const bool glysantin = rowOf(m).id == 0;
    LiquidInfoStruct_setText(info->name, glysantin ? "GLYSANTIN" : "PROPYLENGLYKOL");
    LiquidInfoStruct_setText(info->library, "Vedur");
    LiquidInfoStruct_setText(info->reference, "unpublished");
    LiquidInfoStruct_setText(info->description, glysantin ? "BASF Glysantin G 48" : "Propylene glycol");
    LiquidInfoStruct_setText(info->note, glysantin
                                             ? "Fit to the manufacturer's data of Glysantin G 48 at 30, 40, 50 and "
                                               "60 % by mass"
                                             : "Fit to propylene glycol-water data at 30, 40, 50 and 60 % by mass");
    // Limits for the data set as a whole: the lower one is that of the node 0.6, the lowest of the
    // four. An object at another concentration has its own T_min from NS_getTMin.
    info->T_min = glysantin ? 233.15 : 223.15;
    info->T_max = glysantin ? 393.15 : 373.1499;
    info->T_data_min = glysantin ? 233.15 : -1;
    info->T_data_max = glysantin ? 393.15 : -1;
    info->xi_min = 0.3;
    info->xi_max = 0.6;
}

// Allocates at least one element, so that a null result means failure even for n = 0. The caller
// releases the array with free.
double* newDoubles(int n, double value) {
    auto* a = static_cast<double*>(std::malloc(sizeof(double) * static_cast<size_t>(n > 0 ? n : 1)));
    if (a)
        for (int i = 0; i < n; ++i) a[i] = value;
    return a;
}

// Adapts the model's enthalpy function to the solver's callback; data is the property object,
// which brings along the model and the concentration.
void enthalpyResidual(double T, void* data, double* h, double* dhdT) {
    auto* object = static_cast<LiquidBasePropertyCache*>(data);
    object->model->computeSpecificEnthalpyResiduum_T(object, h, dhdT, T);
}

// The selection handed from isValidLiquidConcentrationMedium to the model constructor through the
// char buffer. It lives in malloc memory released by free, so it has to stay plain data.
struct Kind {
    int row;
    int iirRow;
};

}  // namespace

// Data sets --------------------------------------------------------------------

extern const double gysantin_data[101] = {
    273.15,
    // cp, J/(kg K), nodes 0.3 .. 0.6
    3806.2, 4.1926, -0.024424, 3.4367e-05, -1.9138e-07,
    3537.4, 5.769, -0.025389, -3.4769e-05, 1.5807e-07,
    3238.8, 6.998, -0.025104, 1.2907e-05, -7.8708e-08,
    3066.0, 6.8982, -0.02201, -3.8237e-06, 2.7852e-08,
    // rho, kg/m3
    1048.7, -0.33192, -0.0023684, 1.1763e-06, 1.0965e-08,
    1064.7, -0.42673, -0.0016058, 3.5522e-06, -6.2519e-09,
    1079.8, -0.50887, -0.00082077, -1.809e-06, -7.4482e-09,
    1094.3, -0.57937, -0.00052402, -3.1498e-06, -1.9668e-09,
    // ln nu (nu in m2/s), powers of 1/T
    -1.16493, -11845.3, 2496520.0, 179770000.0, -56394700000.0,
    2.41314, -14471.6, 2945740.0, 228364000.0, -67395200000.0,
    17.4323, -40523.9, 18504100.0, -3657530000.0, 282092000000.0,
    27.5345, -45598.9, 17318500.0, -2691040000.0, 156567000000.0,
    // lambda, W/(m K)
    0.45519, 0.0010496, -1.4213e-08, 8.9869e-10, -6.1539e-12,
    0.42201, 0.0008012, -7.8093e-08, 1.2765e-09, -6.157e-12,
    0.38632, 0.00066889, 2.5549e-08, -1.8595e-09, 1.0731e-11,
    0.35831, 0.00048269, -4.9865e-08, 1.2905e-09, -7.6356e-12,
    // not used
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Same layout as gysantin_data. The zeros that fill up each block keep the step of five between
// nodes, although three terms are evaluated: lambda at 0.4 starts at 61 + 5 = 66 with 0.4164.
extern const double propylenGycol_data[101] = {
    273.15,
    // cp, J/(kg K)
    3850.0, 1.54, 0.0041667, 0, 0,
    3666.0, 2.8, -3.3881e-18, 0, 0,
    3465.6, 3.36, 0.004, 0, 0,
    3248.0, 4.4, 8.1315e-17, 0, 0,
    // rho, kg/m3
    1038.1, -0.35607, -0.0027679, 0, 0,
    1047.5, -0.38277, -0.0030134, 0, 0,
    1055.1, -0.46759, -0.002433, 0, 0,
    1060.1, -0.52339, -0.0020982, 0, 0,
    // ln nu (nu in mm2/s)
    2.0675, -0.04826, 0.00024601, 0, 0,
    2.532, -0.05507, 0.00030005, 0, 0,
    3.0784, -0.06087, 0.0002958, 0, 0,
    3.4355, -0.06778, 0.00036813, 0, 0,
    // lambda, W/(m K)
    0.45, 0.0005225, -7.5e-07, 0, 0,
    0.4164, 9e-05, 1e-06, 0, 0,
    0.3854, -0.00021, 1e-06, 0, 0,
    0.3558, -0.00036, 1.1435e-20, 0, 0,
    // not used
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// An entry's position must equal its id: models are built from the position, while setOf and
// kCheckNames go by the id. The IIR mixtures share the third entry and are told apart by the
// model's rowIndex.
extern const LiquidConcentrationRow LCD[] = {
    {0, "GLYSANTIN", 0, 0, NS_computeSpecificEnthalpyResiduum_T, NS_computeSpecificEnthalpy_T, NS_computeState_Txi,
     NS_computeState_hxi, NS_computeTransportProperties, NS_getTMin, NS_getTMax, NS_checkConcentrationRange,
     NS_Constructor, NS_getInfoStruct, 0.3, 0.6},
    {1, "PROPYLENGLYKOL", 1, 1, NS_computeSpecificEnthalpyResiduum_T, NS_computeSpecificEnthalpy_T,
     NS_computeState_Txi, NS_computeState_hxi, NS_computeTransportProperties, NS_getTMin, NS_getTMax,
     NS_checkConcentrationRange, NS_Constructor, NS_getInfoStruct, 0.3, 0.6},
    {2, "", 1, 1, IIR_computeSpecificEnthalpyResiduum_T, IIR_computeSpecificEnthalpy_T, NS_computeState_Txi,
     NS_computeState_hxi, IIR_computeTransportProperties, IIR_getTMin, IIR_getTMax, NS_checkConcentrationRange,
     IIR_Constructor, IIR_getInfoStruct, 0, 0},
};

// Bounds the index checks on LCD, so it has to change together with the table.
extern const int LCD_NumberOfRows = 3;
const char* LCD_mediumName(int index) { return index >= 0 && index < LCD_NumberOfRows ? LCD[index].name : nullptr; }

const char* IIRSWF_mixtureName(int index) {
    return index >= 0 && index < IIRSWF_NumberOfMixtures ? IIRSWF_mixCoeffs[index].name : nullptr;
}

// Model table entry points ------------------------------------------------------

namespace {

// The concentration-mixture row a component name selects: IIR_SWF mixtures by
// library and name, GLYSANTIN and PROPYLENGLYKOL by name (any library); the
// name must end after it or go on with "_". Row -1: none.
struct ConcentrationName {
    // The defaults mean that no row was found; matched has a meaning only when row is not
    // negative.
    int row = -1;
    int iirRow = -1;
    size_t matched = 0;  // length of the row's name in the medium name
};
// Looks for a row whose name begins the medium name, then tests the character after it.
// "GLYSANTIN" and "GLYSANTIN_45" give row 0 with matched = 9, while "GLYSANTIN45" is turned down.
// A null medium finds nothing.
ConcentrationName concentrationName(const char* library, const char* medium) {
    ConcentrationName found;
    if (!medium) return found;
    const auto startsWith = [medium](const char* prefix) { return std::strncmp(medium, prefix, std::strlen(prefix)) == 0; };
    if (library && std::strcmp(library, "IIR_SWF") == 0)
        for (int i = 0; i < IIRSWF_NumberOfMixtures; ++i)
            if (startsWith(IIRSWF_mixCoeffs[i].name)) {
                found = {2, i, std::strlen(IIRSWF_mixCoeffs[i].name)};
                break;
            }
    // Also reached for the library IIR_SWF when none of its mixtures fits. The loop stops before
    // the third entry, whose mixtures are looked up by library above.
    if (found.row < 0)
        for (int i = 0; i < 2; ++i)
            if (startsWith(LCD[i].name)) {
                found = {i, -1, std::strlen(LCD[i].name)};
                break;
            }
    const char next = found.row >= 0 ? medium[found.matched] : 0;
    if (next != 0 && next != '_') found.row = -1;
    return found;
}

// A concentration suffix: a whole decimal number of percent, digits with at
// most one decimal point between digits ("45", "45.5").
bool wholeDecimal(const std::string& text, double& value) {
    // Accepts "45" and "45.5" and refuses ".5", "45.", "4.5.6", signs and blanks. The value is
    // written by the final conversion, so it is not to be used when the result is false.
    size_t k = 0, digits = 0, point = std::string::npos;
    for (; k < text.size(); ++k) {
        if (text[k] >= '0' && text[k] <= '9') {
            ++digits;
        } else if (text[k] == '.' && point == std::string::npos && digits > 0) {
            point = k;
        } else {
            return false;
        }
    }
    // The test for digits comes first because an empty text would make size() - 1 wrap around.
    if (digits == 0 || point == text.size() - 1) return false;
    return Gb_readDecimal(text, value) == text.size();  // whatever the process locale
}

// The concentration a variable-concentration model of the row starts at.
double startConcentration(const ConcentrationName& c) {
    // For an IIR mixture index 5 is kCm, the centre of its polynomials in concentration; the node
    // sets start at their lowest admissible value.
    return c.row == 2 ? IIRSWF_mixCoeffs[c.iirRow].values[5] : LCD[c.row].c_min;
}

}  // namespace

// True when the medium is a known mixture and its name ends right there, without a suffix. On
// false, start is left untouched; it may be null.
bool LCM_nameWithoutConcentration(const char* library, const char* medium, double* start) {
    const ConcentrationName c = concentrationName(library, medium);
    if (c.row < 0 || medium[c.matched] != 0) return false;
    if (start) *start = startConcentration(c);
    return true;
}

// Returns 1 and fills the outputs when the medium is a concentration mixture with a usable
// concentration. A result of 0 comes without a message when the name is not one of these mixtures,
// and with one when it is but cannot be used. The output pointers are optional.
int isValidLiquidConcentrationMedium(char** medium, char** library, char**, const double* xi, int n, int nc, int* a,
                                     int* fixedOut, double** xiOut, int* b, char** buffer,
                                     const CallbackFunctions* callbacks) {
    if (n < 1 || !medium || !medium[0]) return 0;
    const char* instance = callbacks ? callbacks->instanceName : nullptr;
#define LCM_REFUSE(...)                                                                                         \
    do {                                                                                                        \
        terrInstanceClassID_c(callbacks, 2, instance, "isValidLiquidConcentrationMedium", -2, __VA_ARGS__);    \
        return 0;                                                                                               \
    } while (false)
    // A concentration mixture is a mixture of water and its additive of its
    // own: no component of a mixture named with "|".
    if (n > 1) {
        for (int k = 0; k < n; ++k)
            if (concentrationName(library ? library[k] : nullptr, medium[k]).row >= 0) {
                std::string whole;
                for (int j = 0; j < n; ++j) whole += std::string(j ? "|" : "") + (medium[j] ? medium[j] : "");
                LCM_REFUSE("%s is a mixture of water and its additive; it cannot be a component of the mixture %s. "
                              "Give it alone (its concentration by the name's suffix or by xi).\n",
                              medium[k], whole.c_str());
            }
        return 0;
    }
    const ConcentrationName found = concentrationName(library ? library[0] : nullptr, medium[0]);
    if (found.row < 0) return 0;
    const int row = found.row, iirRow = found.iirRow;
    // Earlier contents of xiOut and buffer are freed and replaced, so on entry they must be null
    // or come from malloc. If an allocation fails, null is stored and the result is still 1; the
    // model constructor then refuses the null.
    const auto accept = [&](double c, int fixed, int given) {
        if (a) *a = 2;
        if (fixedOut) *fixedOut = fixed;
        if (b) *b = given;
        if (xiOut) {
            double* completed = newDoubles(2, 0.0);
            if (completed) {
                completed[0] = c;
                completed[1] = 1 - c;
            }
            std::free(*xiOut);
            *xiOut = completed;
        }
        if (buffer) {
            auto* kind = static_cast<Kind*>(std::malloc(sizeof(Kind)));
            if (kind) *kind = {row, iirRow};
            std::free(*buffer);
            *buffer = reinterpret_cast<char*>(kind);
        }
        return 1;
    };
    // A variable concentration from each call's vector (nc = 2); a suffix is
    // not read. The model (shared by every caller) starts at the row's own
    // concentration (IIR_SWF) or the lowest admissible one, whatever the
    // first caller gives: each call's own is checked when it is used.
    if (nc == 2 && (row == 2 || !medium[0][found.matched])) return accept(startConcentration(found), 0, 0);
    // Begins with the underscore: "GLYSANTIN_45" leaves "_45", and the digits after it give c =
    // 0.45.
    const std::string rest = medium[0] + found.matched;
    if (!rest.empty()) {
        if (rest.size() < 2) LCM_REFUSE("Concentration length must be >=2 chars!\n");
        double v = 0;
        if (!wholeDecimal(rest.substr(1), v))
            LCM_REFUSE("Could not read concentration: \"%s\" of %s is not a decimal number of percent such as 45 or "
                          "45.5.\n",
                          rest.c_str() + 1, medium[0]);
        if (v == 0) LCM_REFUSE("Could not read concentration: %s gives 0 %%.\n", medium[0]);
        // The admissible range is not tested here. A suffix of 70 passes as 0.7 and is refused
        // when the model constructor checks its default object.
        return accept(v / 100, 1, 1);
    }
    if (!xi) LCM_REFUSE("Concentration was not provided.\n");
    return accept(xi[0], nc != 2 ? 1 : 0, 0);
#undef LCM_REFUSE
}

LiquidModel* LiquidConcentrationMixtureModel_Constructor(char** medium, char** library, char** options, int, int,
                                                         int*, int* fixedOut, double** xiOut, int* b, char** buffer,
                                                         const CallbackFunctions* callbacks) {
    // The selection in buffer has to be there already; isValidLiquidConcentrationMedium puts it in
    // place.
    if (!buffer || !*buffer || !medium) return nullptr;
    // A concentration mixture reads no option words but the debug mask.
    if (options && options[0] && *options[0]) {
        static const OptionVocabulary words = {"VERBOSELEVEL=%0..15"};
        vetOptions(callbacks, Vedur::reportingFunction("LiquidConcentrationMixtureModel_Constructor"),
                   std::string(library && library[0] ? library[0] : "") + "." + medium[0], options[0], {&words});
    }
    const Kind kind = *reinterpret_cast<const Kind*>(*buffer);
    if (kind.row < 0 || kind.row >= LCD_NumberOfRows) return nullptr;
    // Value initialisation clears the pointers, so the destructor can be called on a model that is
    // only partly set up.
    auto* m = new (std::nothrow) LiquidConcentrationMixtureModel();
    if (!m) return nullptr;
    const LiquidConcentrationRow& row = LCD[kind.row];
    m->destructor = LiquidConcentrationMixtureModel_Destructor;
    m->mediumName = strdup(medium[0]);
    m->nc = 2;
    m->createCache = LiquidConcentrationMixturePropertyCache_Constructor;
    m->p_ref = 101300;
    // Must precede row.Constructor, which finds its data set through this pointer. The entry
    // belongs to the static table and is not freed with the model.
    m->components = const_cast<LiquidConcentrationRow*>(&row);
    m->rowIndex = kind.iirRow;
    row.Constructor(m);
    m->getInfoStruct = row.getInfoStruct;
    m->computeState_Txi = row.computeState_Txi;
    m->computeState_hxi = row.computeState_hxi;
    m->computeTransportProperties = row.computeTransportProperties;
    m->computeSpecificEnthalpyResiduum_T = row.computeSpecificEnthalpyResiduum_T;
    // Provisional limits while the default object is built; the scan at the end replaces them.
    m->T_min = 220;
    m->T_max = 550;
    m->setState_pTxi = LiquidBase_setState_pTxi;
    m->setState_phxi = LiquidBase_setState_phxi;
    m->setState_hxi = LiquidBase_setState_hxi;
    m->setState_Txi = LiquidBase_setState_Txi;
    const double* composition = xiOut ? *xiOut : nullptr;
    const bool given = b && *b;
    m->fixedConcentration = given ? 1 : 0;
    // The composition is recorded on the model only when the name's suffix gave it; otherwise both
    // entries are marked unset.
    m->fixedXi[0] = given && composition ? composition[0] : LIQUID_UNSET;
    m->fixedXi[1] = given && composition ? composition[1] : LIQUID_UNSET;
    const int fixed = fixedOut ? *fixedOut : (given ? 1 : 0);
    m->defaultObject = m->createCache(callbacks, Gb_takeMediumPointerID(), composition, fixed, m);
    // An inadmissible concentration makes the whole construction fail. The destructor copes with a
    // missing default object, so one cleanup path serves all three causes.
    if (!m->defaultObject || !composition || !row.checkConcentrationRange(composition, m->defaultObject, m)) {
        LiquidConcentrationMixtureModel_Destructor(m);
        return nullptr;
    }
    LiquidBase_markSharedByName(m->defaultObject);
    m->concentrationAdmissible = concentrationAdmissible;
    // The range of the medium over its admissible concentrations (from the
    // lowest freezing temperature): the range of an object whose
    // concentration comes with each call, whichever came last.
    {
        LiquidBasePropertyCache* o = m->defaultObject;
        // The scan writes trial concentrations straight into the object, without
        // takeConcentration, so the object's own limits stay as they are. Restoring c0 afterwards
        // makes the two agree again.
        const double c0 = o->xi[0];
        double cMin = 0, cMax = 0;
        concentrationRange(m, cMin, cMax);
        m->T_min = 1e300;
        m->T_max = -1e300;
        // Sampled because the lower limit is a polynomial in concentration whose lowest value need
        // not lie at an end. For a range of 0.3 to 0.6 the step is 0.0003, with both ends
        // included.
        constexpr int kSteps = 1000;
        for (int k = 0; k <= kSteps; ++k) {
            o->xi[0] = cMin + (cMax - cMin) * k / kSteps;
            m->T_min = std::fmin(m->T_min, row.getTMin(o, m));
            m->T_max = std::fmax(m->T_max, row.getTMax(o, m));
        }
        o->xi[0] = c0;
    }
    return m;
}

void LiquidConcentrationMixtureModel_Destructor(LiquidModel* model) {
    auto* m = modelOf(model);
    if (!m) return;
    // The default object goes first, while the model it refers to still exists.
    if (m->defaultObject && m->defaultObject->destructor) m->defaultObject->destructor(m->defaultObject);
    std::free(m->mediumName);
    delete m;
}

// Returns a new object that its destructor releases, or null without a model or memory. After a
// failed allocation of the row arrays the same destructor cleans up, which works because calloc
// has set the unfilled pointers to null and free accepts null.
LiquidBasePropertyCache* LiquidConcentrationMixturePropertyCache_Constructor(const CallbackFunctions* callbacks,
                                                                             int mediumPointerID, const double* xi,
                                                                             int fixedMixingRatio,
                                                                             LiquidModel* model) {
    if (!model) return nullptr;
    auto* o = static_cast<LiquidConcentrationMixturePropertyCache*>(
        std::calloc(1, sizeof(LiquidConcentrationMixturePropertyCache)));
    if (!o) return nullptr;
    const LiquidConcentrationRow& row = rowOf(model);
    bool ok = LiquidBasePropertyCache_Initialization(o, callbacks, mediumPointerID, fixedMixingRatio, model);
    o->destructor = LiquidConcentrationMixturePropertyCache_Destructor;
    o->rowDoubles = newDoubles(row.nDouble, LIQUID_UNSET);
    o->rowInts = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(row.nInt > 0 ? row.nInt : 1)));
    if (o->rowInts)
        for (int i = 0; i < row.nInt; ++i) o->rowInts[i] = -1;
    if (!ok || !o->rowDoubles || !o->rowInts) {
        LiquidConcentrationMixturePropertyCache_Destructor(o);
        return nullptr;
    }
    o->rangeState = 0;
    // The solver is given the enthalpy residual and its tolerances once here and is kept in the
    // object for later calls.
    Vedur::setupCNewton2Solver(o->newton, enthalpyResidual, 1e-13, 1e-13);
    // Limits from the creation composition when it is admissible, else from
    // the lowest admissible concentration: an object never runs without them.
    double cMin = 0, cMax = 0;
    concentrationRange(model, cMin, cMax);
    // With Glysantin and xi[0] = 0.7, for example, the limits are those of c = 0.3.
    const double c = xi && xi[0] >= cMin && xi[0] <= cMax ? xi[0] : cMin;
    takeConcentration(o, model, c);
    // A fixed object keeps the concentration it was given even if inadmissible, so that a later
    // range check sees and reports that value instead of the substitute.
    if (fixedMixingRatio && xi) {
        o->xi[0] = xi[0];
        o->xi[1] = 1 - xi[0];
    }
    return o;
}

void LiquidConcentrationMixturePropertyCache_Destructor(LiquidBasePropertyCache* object) {
    if (!object) return;
    auto* o = cacheOf(object);
    std::free(o->rowDoubles);
    std::free(o->rowInts);
    // Releases what the base initialisation set up; it needs the object's memory, so it comes
    // before the final free.
    LiquidBasePropertyCache_ReleaseHead(o);
    std::free(o);
}
