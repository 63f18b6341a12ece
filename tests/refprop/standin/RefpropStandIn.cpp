// A small property library with the calling convention and routine names of
// REFPROP, for the tests of the bridge. Not a model of any real fluid: every
// property comes from one Gibbs function per phase, so the library is
// thermodynamically consistent and its flashes invert each other exactly.
//
// Vapour: ideal-gas mixture of constant cp0 per component,
//   g_v = sum y_i [a_i(T) + RT ln(p/p0) + RT ln y_i],
//   a_i(T) = cp0_i (T - T0) - T cp0_i ln(T/T0)   (h = s = 0 at T0, p0).
// Liquid: ideal solution of pure liquids,
//   g_l = sum x_i [g_v,i(T, ps_i(T)) + Phi_i(T, p) + RT ln x_i],
//   Phi_i = v0_i (1 - exp(-kappa (p - ps_i(T)))) / kappa,
// with the vapour pressure ln(ps_i / kPa) = A_i - B_i / T through the normal
// boiling point and the nominal critical point. A pure fluid is saturated
// exactly at ps(T); a mixture follows from equal chemical potentials
// (Raoult's law with a Poynting factor).
//
// Fluids: the named fluids below; any other ".FLD" or ".PPF" file is a
// default fluid of that kind. SETUP fails unless every fluid file and the
// mixing-parameter file it is given exist (full paths, or names in the folder
// given by SETPATH). Messages are blank-padded to the buffer's length. Test
// hooks (RefpropStandIn_*) reset the state, inject failures, count and list
// calls, log arguments and set GETMOD answers.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "refprop/RefpropApi.h"

// Answers property calls from closed-form Gibbs functions and a bisection root search, over one
// state object that routines and test hooks share. SETUPdll has to come first: it fills the fluid
// list whose length is nc(), and without one the routines guarded by ready() end with ierr 1. A
// flash records its call, normalises the composition, finds an Equilibrium through
// equilibriumTP(), flashP(), flashT() or the quality and saturation helpers, writes the outputs
// that are not null, and finishes in leave(), which may put an injected failure over the result.
// Temperatures are in K, pressures in kPa, densities in mol/L, energies in J/mol.
#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Because 1 kPa L is 1 J, a product p * v can be added to h or e without a conversion factor.
constexpr double R = 8.314462618;  // J/(mol K) = kPa L/(mol K)
constexpr double T0 = 273.15, P0 = 101.325;
// At 10000 kPa the factor exp(-kappa p) is exp(-0.005), so the liquid is about 0.5 % denser than
// at zero pressure.
constexpr double KAPPA = 5e-7;  // 1/kPa, liquid compressibility
// Written by twoPhase() for cv, cp and w, which have no value in a mixture of two phases.
constexpr double UNDEFINED = -9999990.0;
// Also the number of entries written to a caller's composition array, so such arrays need this
// size even for a pure fluid.
constexpr int NC_MAX = REFPROP_MAX_COMPONENTS;

// The tables below fill this aggregate by position, so a field inserted in the middle shifts the
// values of the rows. Ttrp and Tc set the temperature brackets of the searches, while Tmin, Tmax
// and Dmax only feed LIMITSdll; pmax also bounds the liquid search of THFLSHdll.
struct Fluid {
    std::string name;
    double M;  // g/mol
    double Ttrp, Tnbp, Tc, pc, Dc;
    double cp0;    // J/(mol K)
    double v0;     // L/mol
    double Tmin;   // lower limit of the equation of state
    double Tmax, pmax, Dmax;
    double sigma0;  // N/m
    bool noConductivity;
    // Chosen so that ps(Tnbp) is exactly P0. For R134A, B is about 2684 K and A about 15.48, which
    // gives a vapour pressure near 689 kPa at 300 K.
    double A() const { return std::log(P0) + B() / Tnbp; }
    // Slope of ln(ps) over 1/T between the two points (Tnbp, P0) and (Tc, pc). It needs Tc above
    // Tnbp and pc above P0 to be positive, and saturationT() and the temperature searches count on
    // ps rising with T.
    double B() const { return std::log(pc / P0) / (1 / Tnbp - 1 / Tc); }
};

// SETUPdll compares the upper-case file name with name and with name + ".FLD", so the entry with
// its own ".PPF" ending matches only as written. NOTCX is the one row with noConductivity set, and
// PROPANE the one whose Tmin differs from its Ttrp.
const Fluid NAMED[] = {
    {"R134A", 102.032, 169.85, 247.08, 374.21, 4059.28, 5.017, 90, 1 / 15.6, 169.85, 455, 70000, 15.6, 0.06, false},
    {"PROPANE", 44.096, 85.53, 231.04, 369.89, 4251.2, 5.0, 75, 1 / 13.0, 90.0, 650, 1e6, 17.4, 0.05, false},
    {"ISOBUTAN", 58.122, 113.73, 261.4, 407.81, 3629, 3.88, 100, 1 / 10.9, 113.73, 575, 35000, 12.9, 0.055, false},
    {"NOTCX", 40.0, 150, 250, 420, 5000, 6.0, 60, 1 / 20.0, 150, 600, 50000, 25, 0.07, true},
    {"R404A.PPF", 97.6, 200, 226.9, 345.3, 3735, 4.94, 95, 1 / 12.0, 200, 450, 50000, 14, 0.05, false},
};
const Fluid DEFAULT_FLD = {"", 50, 150, 250, 400, 4000, 5, 80, 1 / 14.0, 150, 600, 50000, 16, 0.06, false};
const Fluid DEFAULT_PPF = {"", 90, 180, 240, 360, 3800, 5, 95, 1 / 12.5, 180, 500, 50000, 14, 0.05, false};

// A pending injected failure; count is the number of calls it still applies to, and an entry with
// count 0 stays in the map without effect.
struct Failure {
    int count = 0, ierr = 0;
    std::string herr;
};

// An empty fluids list means that nothing is set up. The hook RefpropStandIn_reset assigns a fresh
// State, so a new member is reset with the others as long as its default value is the initial one.
struct State {
    std::vector<Fluid> fluids;
    std::string path;
    std::map<std::string, int> calls;
    std::string sequence;  // routine names in the order of the calls
    std::map<std::string, std::string> log;
    std::map<std::string, Failure> failures;
    std::map<std::string, std::string> models;  // "<icomp>/<type>" -> model
};
// The function-local static is built at the first call, whichever routine or hook makes it, so no
// initialisation call is needed after loading. It lives as long as the loaded library and carries
// over from one user to the next unless it is reset.
State& state() {
    static State s;
    return s;
}

int nc() { return static_cast<int>(state().fluids.size()); }

// Reads a Fortran-style argument: it ends at the first NUL or at length, whichever comes first,
// and loses trailing blanks and tabs. "DEF  " gives "DEF", an unterminated buffer is not read past
// length, and a null pointer gives an empty string.
std::string text(const char* buffer, size_t length) {
    if (!buffer) return {};
    size_t n = 0;
    while (n < length && buffer[n]) ++n;
    std::string s(buffer, n);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

// Clears the whole buffer first, so nothing of an earlier, longer text remains. A text of length
// or more characters fills the buffer with no terminating NUL: "FEQ" in a buffer of 3 has none, so
// readers have to go by the length.
void put(char* buffer, size_t length, const std::string& s) {
    if (!buffer || !length) return;
    std::memset(buffer, 0, length);
    std::memcpy(buffer, s.data(), std::min(length, s.size()));
}

// 17 significant digits bring a double back unchanged when the text is parsed, so logged start
// values can be compared exactly; 0.1 appears as 0.10000000000000001.
std::string number(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

// Every routine starts with enter(name) and ends with leave(name, ierr, herr).
void enter(const char* name) {
    // Counted before any check of the arguments or the setup, so a call that is then refused still
    // shows in the count and in the sequence.
    ++state().calls[name];
    state().sequence += state().sequence.empty() ? name : std::string(" ") + name;
}
// Runs after the routine has set its outputs and its own ierr, which a pending failure overrides.
// With failNext("SATPdll", 2, 141, "x") the next two calls that get here report 141 and the third
// reports its own result. Routines without an ierr argument do not call it, and a return through
// ready() passes it by, so a failure pending for them is not used up.
void leave(const char* name, int* ierr, char* herr, size_t herrLength) {
    auto it = state().failures.find(name);
    if (it == state().failures.end() || it->second.count <= 0) return;
    --it->second.count;
    if (ierr) *ierr = it->second.ierr;
    put(herr, herrLength, it->second.herr);
}
// Messages come back padded with blanks to the buffer's length, as from a
// Fortran library.
void fail(int* ierr, char* herr, size_t herrLength, int code, const std::string& message) {
    if (ierr) *ierr = code;
    // The padding fills the buffer to its last character, leaving no NUL; the subtraction is
    // guarded because a longer message would wrap the unsigned difference. put() then cuts such a
    // message to the length.
    put(herr, herrLength, message + std::string(herrLength > message.size() ? herrLength - message.size() : 0, ' '));
}
// Clears herr as well, so the message of an earlier failure in the same buffer does not survive a
// successful call.
void succeed(int* ierr, char* herr, size_t herrLength) {
    if (ierr) *ierr = 0;
    put(herr, herrLength, "");
}

// Thermodynamics -----------------------------------------------------------------

struct Composition {
    // Mole fractions; entries from nc() on stay zero.
    double z[NC_MAX] = {};
};

// Makes fractions that sum to 1 from a caller's array, so the Gibbs functions need no check of
// their own. {0.2, 0.2} becomes {0.5, 0.5}; negative entries count as 0.
Composition composition(const double* x) {
    Composition c;
    double sum = 0;
    for (int i = 0; i < nc(); ++i) sum += c.z[i] = x ? std::max(0.0, x[i]) : 0;
    // A pure fluid gets fraction 1 whatever the caller passed. A mixture given as null or without
    // a positive entry would divide by zero below and gets equal parts instead.
    if (nc() == 1 || sum <= 0) {
        std::fill(c.z, c.z + NC_MAX, 0.0);
        c.z[0] = 1;
        if (nc() > 1 && sum <= 0)
            for (int i = 0; i < nc(); ++i) c.z[i] = 1.0 / nc();
        return c;
    }
    for (int i = 0; i < nc(); ++i) c.z[i] /= sum;
    return c;
}

double molarMass(const Composition& c) {  // g/mol
    double m = 0;
    for (int i = 0; i < nc(); ++i) m += c.z[i] * state().fluids[static_cast<size_t>(i)].M;
    return m;
}

// The index counts from 0 and is not checked; routines that take a component number from the
// caller subtract 1 and test the range first.
const Fluid& fluid(int i) { return state().fluids[static_cast<size_t>(i)]; }
double ps(int i, double T) { return std::exp(fluid(i).A() - fluid(i).B() / T); }
// From ln(ps) = A - B / T: the derivative of the exponent is B / T^2. The liquid's entropy and
// heat capacity use this and d2ps(), so all three have to change together if the vapour pressure
// curve does.
double dps(int i, double T) { return ps(i, T) * fluid(i).B() / (T * T); }
double d2ps(int i, double T) {
    const double B = fluid(i).B();
    return ps(i, T) * (B * B / (T * T * T * T) - 2 * B / (T * T * T));
}
double a(int i, double T) { return fluid(i).cp0 * (T - T0) - T * fluid(i).cp0 * std::log(T / T0); }
// The cp0 from the first term of a() and the one from differentiating T ln(T / T0) cancel, which
// leaves only the logarithm.
double aT(int i, double T) { return -fluid(i).cp0 * std::log(T / T0); }
double aTT(int i, double T) { return -fluid(i).cp0 / T; }
// Integral of the liquid volume v0 exp(-kappa (p - ps)) from ps to p. It is zero at p = ps, which
// makes the liquid and vapour Gibbs energies of a component meet exactly there, and negative below
// ps.
double phi(int i, double T, double p) { return fluid(i).v0 * (1 - std::exp(-KAPPA * (p - ps(i, T)))) / KAPPA; }
double mixingEntropy(const Composition& c) {
    double s = 0;
    // Absent components are skipped because 0 * log(0) is NaN. Two equal parts give R ln 2, about
    // 5.76 J/(mol K).
    for (int i = 0; i < nc(); ++i)
        if (c.z[i] > 0) s -= R * c.z[i] * std::log(c.z[i]);
    return s;
}

// Gibbs energy and its derivatives up to second order.
struct Gibbs {
    // The letters after g name the variables of the partial derivatives. props() takes all its
    // values from these six, so they have to be exact derivatives of the same g or the flashes no
    // longer invert each other.
    double g, gT, gp, gTT, gTp, gpp;
};

Gibbs vapourGibbs(double T, double p, const Composition& c) {
    Gibbs G{};
    for (int i = 0; i < nc(); ++i) {
        G.g += c.z[i] * a(i, T);
        G.gT += c.z[i] * aT(i, T);
        G.gTT += c.z[i] * aTT(i, T);
    }
    const double smix = mixingEntropy(c);
    // The pressure and mixing terms enter once for the mixture, not per component, since the
    // fractions sum to 1. p has to be positive for the logarithm.
    G.g += R * T * std::log(p / P0) - T * smix;
    G.gT += R * std::log(p / P0) - smix;
    G.gp = R * T / p;
    G.gTp = R / p;
    G.gpp = -R * T / (p * p);
    return G;
}

// Volume scale of the liquid: v_l = V(T) exp(-kappa p).
double liquidScale(double T, const Composition& c) {
    double V = 0;
    // The volume v0 exp(-kappa (p - ps)) splits into a part with ps, summed here, and exp(-kappa
    // p), which is common to all components. That split is what allows pressureOf() to solve for p
    // without a search.
    for (int i = 0; i < nc(); ++i) V += c.z[i] * fluid(i).v0 * std::exp(KAPPA * ps(i, T));
    return V;
}

Gibbs liquidGibbs(double T, double p, const Composition& c) {
    Gibbs G{};
    for (int i = 0; i < nc(); ++i) {
        const Fluid& f = fluid(i);
        // g_v,i at ps is a + RT ln(ps / P0), and with ln(ps) = A - B / T this becomes a + shift *
        // T - R B. Written this way the saturation term is linear in T and adds nothing to gTT.
        const double shift = R * (f.A() - std::log(P0));
        const double E = std::exp(-KAPPA * (p - ps(i, T)));
        const double s1 = dps(i, T);
        G.g += c.z[i] * (a(i, T) + shift * T - R * f.B() + phi(i, T, p));
        G.gT += c.z[i] * (aT(i, T) + shift - f.v0 * E * s1);
        // E depends on T through ps, with dE/dT = kappa E s1. The product rule on -v0 E s1
        // therefore gives the term with s1 squared beside the one with the second derivative of
        // ps.
        G.gTT += c.z[i] * (aTT(i, T) - f.v0 * E * (KAPPA * s1 * s1 + d2ps(i, T)));
        G.gp += c.z[i] * f.v0 * E;
        G.gTp += c.z[i] * f.v0 * E * KAPPA * s1;
        G.gpp += -c.z[i] * f.v0 * KAPPA * E;
    }
    const double smix = mixingEntropy(c);
    G.g -= T * smix;
    G.gT -= smix;
    return G;
}

// One phase (or the mixed two-phase values) at T and p.
struct Props {
    // Units follow from K, kPa and mol/L: e, h, A and G in J/mol, s, cv and cp in J/(mol K), w in
    // m/s, hjt in K/kPa.
    double T = 0, p = 0, D = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0, Z = 0, hjt = 0, A = 0, G = 0,
           kappa = 0, beta = 0, dpdD = 0, dpdT = 0, dDdT = 0, dDdp = 0;
};

// Takes the phase from the caller and does not check that it is the stable one, so it also
// continues a phase past its saturation line; onePhaseFlash() and TPRHOdll depend on that.
Props props(double T, double p, const Composition& c, bool liquid) {
    const Gibbs G = liquid ? liquidGibbs(T, p, c) : vapourGibbs(T, p, c);
    Props r;
    r.T = T;
    r.p = p;
    const double v = G.gp, vT = G.gTp, vp = G.gpp;
    r.D = 1 / v;
    r.s = -G.gT;
    r.h = G.g + T * r.s;
    r.e = r.h - p * v;
    r.A = r.e - T * r.s;
    r.G = G.g;
    r.cp = -T * G.gTT;
    // vp is negative, so cv comes out below cp. For the vapour the term reduces to -R: R134A with
    // cp 90 has cv 81.69.
    r.cv = r.cp + T * vT * vT / vp;
    r.kappa = -vp / v;
    r.beta = vT / v;
    // The factor 1e-3 turns g/mol into kg/mol, so the quotient is in J/kg and the root in m/s. The
    // minus sign offsets the negative vp.
    r.w = std::sqrt(-v * v * r.cp / (molarMass(c) * 1e-3 * r.cv * vp));
    r.Z = p * v / (R * T);
    r.hjt = (T * vT - v) / r.cp;
    // The next four follow from D = 1 / v, so dD = -dv / v^2, and from the ratio of partial
    // derivatives at constant volume for dpdT.
    r.dpdD = -v * v / vp;
    r.dpdT = -vT / vp;
    r.dDdT = -vT / (v * v);
    r.dDdp = -vp / (v * v);
    return r;
}

// Pressure of a density: liquid above half the zero-pressure liquid density.
bool liquidDensity(double T, double D, const Composition& c) { return D * liquidScale(T, c) >= 0.5; }
// Inverts v = V exp(-kappa p) for a liquid and the ideal-gas law for a vapour. D * V = 1.005 gives
// ln(1.005) / 5e-7, about 9975 kPa; a liquid density with D * V below 1 gives a negative pressure.
double pressureOf(double T, double D, const Composition& c) {
    return liquidDensity(T, D, c) ? std::log(liquidScale(T, c) * D) / KAPPA : D * R * T;
}

// Equilibrium ratio y_i / x_i.
double K(int i, double T, double p) { return ps(i, T) * std::exp(phi(i, T, p) / (R * T)) / p; }

// Monotone root search by bisection to the resolution of double.
double bisect(const std::function<double(double)>& f, double lo, double hi) {
    // Only the sign at the lower bound is kept, so f may rise or fall. The bounds have to enclose
    // a sign change: this is not checked, and without one the search runs to the upper bound.
    double flo = f(lo);
    for (int k = 0; k < 400; ++k) {
        const double mid = 0.5 * (lo + hi);
        // Once lo and hi are neighbouring doubles the midpoint rounds to one of them, and no
        // further step can improve the result. The limit of 400 steps merely guarantees an end.
        if (mid <= lo || mid >= hi) break;
        const double fm = f(mid);
        if ((fm < 0) == (flo < 0)) {
            lo = mid;
            flo = fm;
        } else {
            hi = mid;
        }
    }
    return 0.5 * (lo + hi);
}
// The same over the logarithm of a positive variable.
double bisectLog(const std::function<double(double)>& f, double lo, double hi) {
    // Both bounds have to be positive. Halving the logarithm treats each decade alike: between
    // 1e-8 and 1e7 the first midpoint is 10^-0.5, about 0.316, where a plain bisection would start
    // at 5e6.
    return std::exp(bisect([&f](double u) { return f(std::exp(u)); }, std::log(lo), std::log(hi)));
}

bool pure() { return nc() == 1; }
double Tlow() {
    double t = 1e9;
    for (int i = 0; i < nc(); ++i) t = std::min(t, fluid(i).Ttrp);
    // Half the lowest triple-point temperature, well below the saturation range, so that targets
    // for cold liquids still lie inside the bracket. For R134A the searches run from 84.9 K to the
    // 1496.8 K of Thigh().
    return 0.5 * t;
}
double Thigh() {
    double t = 0;
    for (int i = 0; i < nc(); ++i) t = std::max(t, fluid(i).Tc);
    return 4 * t;
}
// Pressure bracket of the searches in kPa; the lower end has to stay above zero because the search
// runs over the logarithm.
constexpr double P_LOW = 1e-8, P_HIGH = 1e7;

double bubbleP(double T, const Composition& x) {
    // A search is needed since K depends on p both through 1 / p and through the Poynting factor.
    // At the root the vapour fractions x_i K_i sum to 1.
    return bisectLog([&](double p) {
        double sum = 0;
        for (int i = 0; i < nc(); ++i) sum += x.z[i] * K(i, T, p);
        return 1 - sum;  // rises with p
    }, P_LOW, P_HIGH);
}
double dewP(double T, const Composition& y) {
    return bisectLog([&](double p) {
        double sum = 0;
        for (int i = 0; i < nc(); ++i) sum += y.z[i] / K(i, T, p);
        return sum - 1;  // rises with p
    }, P_LOW, P_HIGH);
}
double bubbleT(double p, const Composition& x) {
    return bisect([&](double T) {
        double sum = 0;
        for (int i = 0; i < nc(); ++i) sum += x.z[i] * K(i, T, p);
        return sum - 1;  // rises with T
    }, Tlow(), Thigh());
}
double dewT(double p, const Composition& y) {
    // The sum of y_i / K_i falls with T as the vapour pressures rise, so it is subtracted from 1
    // to make the function rise.
    return bisect([&](double T) {
        double sum = 0;
        for (int i = 0; i < nc(); ++i) sum += y.z[i] / K(i, T, p);
        return 1 - sum;
    }, Tlow(), Thigh());
}

// Full state: one phase, or liquid and vapour in equilibrium.
struct Equilibrium {
    // In one phase the record of the absent phase keeps its zeros; write() therefore takes the
    // density from all for that side.
    Props all, liquid, vapour;
    Composition x, y;
    double q = 0;  // molar vapour fraction; -1 liquid, 2 vapour (one phase)
};

// Both x and y become the overall composition, so callers get a usable composition for the absent
// phase too.
Equilibrium onePhase(double T, double p, const Composition& z, bool liquid) {
    Equilibrium e;
    e.all = props(T, p, z, liquid);
    (liquid ? e.liquid : e.vapour) = e.all;
    e.x = e.y = z;
    e.q = liquid ? -1 : 2;
    return e;
}

Equilibrium twoPhase(double T, double p, const Composition& z, const Composition& x, const Composition& y,
                     double q) {
    // q is taken as given and not limited to 0..1; THFLSHdll passes values outside and judges them
    // afterwards. The mole balance between z, x and y is the caller's task.
    Equilibrium e;
    e.x = x;
    e.y = y;
    e.q = q;
    e.liquid = props(T, p, x, true);
    e.vapour = props(T, p, y, false);
    Props& r = e.all;
    r.T = T;
    r.p = p;
    // Volumes mix linearly, densities do not. With q = 0.5, a liquid of 12 mol/L and a vapour of
    // 0.04 mol/L, the volume is 12.54 L/mol and D about 0.0797 mol/L.
    r.D = 1 / ((1 - q) / e.liquid.D + q / e.vapour.D);
    r.h = (1 - q) * e.liquid.h + q * e.vapour.h;
    r.s = (1 - q) * e.liquid.s + q * e.vapour.s;
    r.e = (1 - q) * e.liquid.e + q * e.vapour.e;
    r.A = r.e - T * r.s;
    r.G = r.h - T * r.s;
    r.Z = p / (r.D * R * T);
    r.cv = r.cp = r.w = UNDEFINED;
    (void)z;
    return e;
}

// Split of z at T and p (Rachford-Rice); q outside [0, 1] means one phase.
Equilibrium equilibriumTP(double T, double p, const Composition& z) {
    // T and p cannot fix the vapour fraction of a pure fluid, so it comes back as one phase here;
    // exactly at ps(T) it counts as vapour.
    if (pure()) return onePhase(T, p, z, p > ps(0, T));
    double k[NC_MAX];
    double bubble = 0, dew = 0;
    for (int i = 0; i < nc(); ++i) {
        k[i] = K(i, T, p);
        bubble += z.z[i] * k[i];
        dew += z.z[i] / k[i];
    }
    // A sum z_i K_i of at most 1 means p is at or above the bubble point. The matching dew test
    // below it and this one together leave f(0) > 0 and f(1) < 0, so the bisection has its sign
    // change.
    if (bubble <= 1) return onePhase(T, p, z, true);
    if (dew <= 1) return onePhase(T, p, z, false);
    // With z = {0.5, 0.5} and K = {2, 0.4}, bubble is 1.2 and dew 1.5, so both phases exist. The
    // root is q = 1/3, giving x = {0.375, 0.625} and y = {0.75, 0.25}.
    const double q = bisect([&](double b) {
        double f = 0;
        for (int i = 0; i < nc(); ++i) f += z.z[i] * (k[i] - 1) / (1 + b * (k[i] - 1));
        return -f;  // rises with b
    }, 0, 1);
    Composition x, y;
    for (int i = 0; i < nc(); ++i) {
        x.z[i] = z.z[i] / (1 + q * (k[i] - 1));
        y.z[i] = k[i] * x.z[i];
    }
    return twoPhase(T, p, z, x, y, q);
}

// Saturated states of a pure fluid at T.
Equilibrium pureTwoPhase(double T, double q, const Composition& z) {
    return twoPhase(T, ps(0, T), z, z, z, q);
}

// Selects which property a flash has to match; valueOf() reads it, and the sign in flashP() and
// flashT() tells in which direction it changes.
enum class Kind { H, S, D };
double valueOf(const Props& r, Kind kind) { return kind == Kind::H ? r.h : kind == Kind::S ? r.s : r.D; }
// Fraction q of a two-phase mixture of l and v with the value target.
double lever(const Props& l, const Props& v, Kind kind, double target) {
    // Density needs the lever rule on volumes, for the same reason twoPhase() averages 1 / D. The
    // result is below 0 on the liquid side and above 1 on the vapour side for all three kinds.
    if (kind == Kind::D) return (1 / target - 1 / l.D) / (1 / v.D - 1 / l.D);
    return (target - valueOf(l, kind)) / (valueOf(v, kind) - valueOf(l, kind));
}

// Flash at fixed p: h and s rise with T, D falls.
Equilibrium flashP(double p, Kind kind, double target, const Composition& z) {
    const double sign = kind == Kind::D ? -1 : 1;
    // A pure fluid is handled apart because its h, s and D jump at the saturation temperature,
    // where a search over T cannot land on a vapour fraction. A mixture changes temperature while
    // it boils, so the plain search over T below can resolve it.
    if (pure()) {
        const double Ts = fluid(0).B() / (fluid(0).A() - std::log(p));
        const Props l = props(Ts, p, z, true), v = props(Ts, p, z, false);
        const double q = lever(l, v, kind, target);
        if (q >= 0 && q <= 1) return pureTwoPhase(Ts, q, z);
        const bool liquid = q < 0;
        // The bracket stops at Ts on the side of the other phase, so the root is a stable state
        // and not a continuation of the phase beyond saturation.
        const double T = bisect([&](double t) { return sign * (valueOf(props(t, p, z, liquid), kind) - target); },
                                liquid ? Tlow() : Ts, liquid ? Ts : Thigh());
        return onePhase(T, p, z, liquid);
    }
    const double T =
        bisect([&](double t) { return sign * (valueOf(equilibriumTP(t, p, z).all, kind) - target); }, Tlow(), Thigh());
    return equilibriumTP(T, p, z);
}
// Flash at fixed T over p: D rises with p, s falls.
Equilibrium flashT(double T, Kind kind, double target, const Composition& z) {
    // Covers D and s only. The enthalpy of the vapour does not depend on p, so a search over p
    // could not find it; THFLSHdll has its own method.
    const double sign = kind == Kind::D ? 1 : -1;
    if (pure()) {
        const double p0 = ps(0, T);
        const Props l = props(T, p0, z, true), v = props(T, p0, z, false);
        const double q = lever(l, v, kind, target);
        if (q >= 0 && q <= 1) return pureTwoPhase(T, q, z);
        const bool liquid = q < 0;
        // A liquid is searched from the saturation pressure up and a vapour from it down, which
        // keeps the root in the stable region as in flashP().
        const double p = bisectLog([&](double pp) { return sign * (valueOf(props(T, pp, z, liquid), kind) - target); },
                                   liquid ? p0 : P_LOW, liquid ? P_HIGH : p0);
        return onePhase(T, p, z, liquid);
    }
    const double p = bisectLog(
        [&](double pp) { return sign * (valueOf(equilibriumTP(T, pp, z).all, kind) - target); }, P_LOW, P_HIGH);
    return equilibriumTP(T, p, z);
}

// The pressure from a search is exact only to rounding, so the fractions computed with it miss a
// sum of 1 by a little. The sum has to be positive.
Composition normalised(Composition c) {
    double sum = 0;
    for (int i = 0; i < nc(); ++i) sum += c.z[i];
    for (int i = 0; i < nc(); ++i) c.z[i] /= sum;
    return c;
}

Equilibrium bubbleAtT(double T, const Composition& z) {
    if (pure()) return pureTwoPhase(T, 0, z);
    const double p = bubbleP(T, z);
    Composition y;
    for (int i = 0; i < nc(); ++i) y.z[i] = z.z[i] * K(i, T, p);
    return twoPhase(T, p, z, z, normalised(y), 0);
}
Equilibrium dewAtT(double T, const Composition& z) {
    if (pure()) return pureTwoPhase(T, 1, z);
    const double p = dewP(T, z);
    Composition x;
    for (int i = 0; i < nc(); ++i) x.z[i] = z.z[i] / K(i, T, p);
    return twoPhase(T, p, z, normalised(x), z, 1);
}
// Inverse of ps() for the single component of a pure fluid; at 101.325 kPa it returns Tnbp. It
// holds only while ln(p) stays below A.
double saturationT(double p) { return fluid(0).B() / (fluid(0).A() - std::log(p)); }
Equilibrium bubbleAtP(double p, const Composition& z) {
    // Only the temperature is taken over; bubbleAtT() computes the pressure anew, so the state's p
    // matches the given one to the resolution of the search.
    return bubbleAtT(pure() ? saturationT(p) : bubbleT(p, z), z);
}
Equilibrium dewAtP(double p, const Composition& z) { return dewAtT(pure() ? saturationT(p) : dewT(p, z), z); }

// Two-phase state of molar vapour fraction q at T (or at p).
Equilibrium qualityAtT(double T, double q, const Composition& z) {
    if (pure()) return pureTwoPhase(T, std::min(1.0, std::max(0.0, q)), z);
    if (q <= 0) return bubbleAtT(T, z);
    if (q >= 1) return dewAtT(T, z);
    // Between the dew and the bubble pressure the vapour fraction falls from 1 to 0. If rounding
    // puts a bound just outside the two-phase region, the codes 2 and -1 still give the difference
    // the right sign.
    const double p = bisectLog([&](double pp) { return q - equilibriumTP(T, pp, z).q; }, dewP(T, z), bubbleP(T, z));
    return equilibriumTP(T, p, z);
}
Equilibrium qualityAtP(double p, double q, const Composition& z) {
    if (pure()) return pureTwoPhase(saturationT(p), std::min(1.0, std::max(0.0, q)), z);
    if (q <= 0) return bubbleAtP(p, z);
    if (q >= 1) return dewAtP(p, z);
    // At fixed pressure the fraction rises with T, so the bracket runs from bubble to dew
    // temperature and the difference is reversed against qualityAtT().
    const double T = bisect([&](double t) { return equilibriumTP(t, p, z).q - q; }, bubbleT(p, z), dewT(p, z));
    return equilibriumTP(T, p, z);
}

double criticalT(const Composition& z) {
    double t = 0;
    for (int i = 0; i < nc(); ++i) t += z.z[i] * fluid(i).Tc;
    return t;
}
double criticalP(const Composition& z) {
    double p = 0;
    for (int i = 0; i < nc(); ++i) p += z.z[i] * fluid(i).pc;
    return p;
}

// Writes a full state into the flash outputs (null outputs are skipped).
void write(double* out, double value) {
    if (out) *out = value;
}
void writeComposition(double* out, const Composition& c) {
    if (!out) return;
    // Fills the entries beyond nc() with zeros, so leftovers of an earlier fluid with more
    // components do not remain in the caller's array.
    for (int i = 0; i < NC_MAX; ++i) out[i] = i < nc() ? c.z[i] : 0;
}
struct FlashOutputs {
    // Filled by position in the routines below, with nullptr in the places of their inputs so that
    // these are not overwritten. Swapping two members here would send values to the wrong outputs
    // without a compiler error.
    double *T, *p, *D, *Dl, *Dv, *xl, *xv, *q, *e, *h, *s, *cv, *cp, *w;
};
void write(const FlashOutputs& o, const Equilibrium& e) {
    write(o.T, e.all.T);
    write(o.p, e.all.p);
    write(o.D, e.all.D);
    const bool two = e.q >= 0 && e.q <= 1;
    // In one phase Dl and Dv both receive the overall density; the absent phase's record holds
    // zero and must not be used.
    write(o.Dl, two || e.q < 0 ? e.liquid.D : e.all.D);
    write(o.Dv, two || e.q > 1 ? e.vapour.D : e.all.D);
    writeComposition(o.xl, e.x);
    writeComposition(o.xv, e.y);
    write(o.q, e.q);
    write(o.e, e.all.e);
    write(o.h, e.all.h);
    write(o.s, e.all.s);
    write(o.cv, e.all.cv);
    write(o.cp, e.all.cp);
    write(o.w, e.all.w);
}

bool ready(int* ierr, char* herr, size_t herrLength) {
    // On false the caller returns at once, before its calculations and without leave().
    if (nc() > 0) return true;
    fail(ierr, herr, herrLength, 1, "[stand-in] no fluid set up");
    return false;
}

bool fileExists(const std::string& path) {
    struct stat info;
    // Follows symbolic links and accepts regular files only, so a folder with a fluid's name does
    // not count.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Routines ------------------------------------------------------------------------

STANDIN_EXPORT void SETPATHdll(char* path, size_t pathLength) {
    enter("SETPATHdll");
    // Stored without a check. It matters only for names in SETUPdll that do not begin with "/",
    // and a later SETUPdll uses the folder given last.
    state().path = text(path, pathLength);
    state().log["SETPATHdll"] = state().path;
}

STANDIN_EXPORT void SETMODdll(int* n, char* type, char* mixingModel, char* componentModels, int* ierr, char* herr,
                              size_t typeLength, size_t mixingLength, size_t /*componentLength*/,
                              size_t herrLength) {
    enter("SETMODdll");
    // The component models are packed three characters each, so two components make the log read 6
    // characters. The limit keeps a negative or excessive count from setting a false length; apart
    // from the log, the call changes nothing.
    const int count = n ? std::max(0, std::min(*n, NC_MAX)) : 0;
    state().log["SETMODdll"] = text(type, typeLength) + " " + text(mixingModel, mixingLength) + " " +
                               text(componentModels, 3 * static_cast<size_t>(count));
    succeed(ierr, herr, herrLength);
    leave("SETMODdll", ierr, herr, herrLength);
}

STANDIN_EXPORT void SETUPdll(int* n, char* files, char* mixingFile, char* reference, int* ierr, char* herr,
                             size_t filesLength, size_t mixingFileLength, size_t referenceLength,
                             size_t herrLength) {
    enter("SETUPdll");
    const std::string list = text(files, filesLength), mixing = text(mixingFile, mixingFileLength);
    state().log["SETUPdll"] = list;
    state().log["SETUPdll/mixing"] = mixing + " " + text(reference, referenceLength);
    // Files are full paths or relative to the folder given by SETPATH.
    const auto located = [](const std::string& file) { return file[0] == '/' ? file : state().path + "/" + file; };
    // Collected apart from the state and taken over only when all checks have passed, so a failing
    // list never leaves half of its fluids behind.
    std::vector<Fluid> fluids;
    size_t start = 0;
    std::string message;
#ifdef STANDIN_SETUP_FAILS
    // A message set this early skips the loop and the later checks, so the call goes straight to
    // the failure branch.
    message = "[SETUP error 199] this build of the stand-in sets nothing up";
#endif
    // Splits at "|". The last entry may lack the bar, and empty entries are skipped, so "A.FLD|"
    // and "A.FLD" give the same single fluid.
    while (start < list.size() && message.empty()) {
        size_t end = list.find('|', start);
        if (end == std::string::npos) end = list.size();
        const std::string entry = list.substr(start, end - start);
        start = end + 1;
        if (entry.empty()) continue;
        const size_t slash = entry.find_last_of('/');
        // Upper case applies to the lookup only: "r134a.fld" finds R134A, but the file is tested
        // under the name as it was given.
        const std::string base = upper(entry.substr(slash == std::string::npos ? 0 : slash + 1));
        if (!fileExists(located(entry)) || !(endsWith(base, ".FLD") || endsWith(base, ".PPF"))) {
            message = "[SETUP error 101] cannot open the fluid file " + entry;
            break;
        }
        const Fluid* found = nullptr;
        for (const Fluid& f : NAMED)
            if (base == f.name || base == f.name + ".FLD") found = &f;
        // A file without an entry in the table gets the default of its kind and its own file name,
        // extension included.
        Fluid f = found ? *found : endsWith(base, ".PPF") ? DEFAULT_PPF : DEFAULT_FLD;
        if (!found) f.name = base;
        fluids.push_back(f);
    }
    if (message.empty() && (mixing.empty() || !fileExists(located(mixing))))
        message = "[SETUP error 117] cannot open the mixing-parameter file " + mixing;
    // The caller's count has to equal the number of non-empty entries. The upper limit protects
    // the fixed arrays of size NC_MAX used throughout the calculations.
    if (message.empty() && (fluids.empty() || fluids.size() > static_cast<size_t>(NC_MAX) || !n ||
                            *n != static_cast<int>(fluids.size())))
        message = "[SETUP error 102] the component count does not match the file list";
    if (message.empty()) {
        state().fluids = fluids;
        succeed(ierr, herr, herrLength);
    } else {
        // A failed setup also discards the fluids of an earlier successful one, so later calls
        // report that no fluid is set up. ierr is 101 for each of the causes; the message tells
        // them apart.
        state().fluids.clear();
        fail(ierr, herr, herrLength, 101, message);
    }
    // An injected failure changes only what is reported: the fluids set above stay, and
    // componentCount still returns their number.
    leave("SETUPdll", ierr, herr, herrLength);
}

STANDIN_EXPORT void SETREFdll(char* reference, int* flag, double* /*x0*/, double* h0, double* s0, double* T0ref,
                              double* p0, int* ierr, char* herr, size_t referenceLength, size_t herrLength) {
    enter("SETREFdll");
    // Only logged. Enthalpy and entropy keep their zero point at T0 and P0 whatever reference
    // state is asked for.
    state().log["SETREFdll"] = text(reference, referenceLength) + " " + std::to_string(flag ? *flag : 0) + " " +
                               number(h0 ? *h0 : 0) + " " + number(s0 ? *s0 : 0) + " " + number(T0ref ? *T0ref : 0) +
                               " " + number(p0 ? *p0 : 0);
    succeed(ierr, herr, herrLength);
    leave("SETREFdll", ierr, herr, herrLength);
}

STANDIN_EXPORT void PREOSdll(int* i) {
    enter("PREOSdll");
    state().log["PREOSdll"] = std::to_string(i ? *i : 0);
}

STANDIN_EXPORT void XMOLEdll(double* xkg, double* x, double* wmix) {
    enter("XMOLEdll");
    double sum = 0;
    // Moles per gram of mixture, taken from the fractions as given, without normalisation. Equal
    // masses of R134A and PROPANE give 0.0162393, hence x = {0.302, 0.698} and a molar mass of
    // 61.58 g/mol. *wmix is right only if the mass fractions sum to 1.
    for (int i = 0; i < nc(); ++i) sum += xkg[i] / fluid(i).M;
    for (int i = 0; i < NC_MAX; ++i) x[i] = i < nc() && sum > 0 ? xkg[i] / fluid(i).M / sum : 0;
    *wmix = sum > 0 ? 1 / sum : 0;
}

STANDIN_EXPORT void XMASSdll(double* x, double* xkg, double* wmix) {
    enter("XMASSdll");
    double m = 0;
    for (int i = 0; i < nc(); ++i) m += x[i] * fluid(i).M;
    for (int i = 0; i < NC_MAX; ++i) xkg[i] = i < nc() && m > 0 ? x[i] * fluid(i).M / m : 0;
    *wmix = m;
}

STANDIN_EXPORT void WMOLdll(double* x, double* wmix) {
    enter("WMOLdll");
    double m = 0;
    for (int i = 0; i < nc(); ++i) m += x[i] * fluid(i).M;
    *wmix = m;
}

STANDIN_EXPORT void INFOdll(int* icomp, double* wmm, double* Ttrp, double* Tnbp, double* Tc, double* pc, double* Dc,
                            double* Zc, double* acf, double* dip, double* Rgas) {
    enter("INFOdll");
    const int i = *icomp - 1;
    // There is no ierr to report a wrong component number, so the outputs keep the caller's
    // values.
    if (i < 0 || i >= nc()) return;
    const Fluid& f = fluid(i);
    *wmm = f.M;
    *Ttrp = f.Ttrp;
    *Tnbp = f.Tnbp;
    *Tc = f.Tc;
    *pc = f.pc;
    *Dc = f.Dc;
    *Zc = f.pc / (f.Dc * R * f.Tc);
    *acf = 0.2;
    *dip = 0;
    *Rgas = R;
}

STANDIN_EXPORT void LIMITSdll(char* code, double* x, double* Tmin, double* Tmax, double* Dmax, double* pmax,
                              size_t codeLength) {
    enter("LIMITSdll");
    const std::string c = text(code, codeLength);
    // Tmin is the highest among the components, the other limits are mole-weighted means. For
    // R134A and "ETA" this gives Tmin 174.85 K and Dmax 14.04 mol/L.
    const Composition z = composition(x);
    // Each model has limits of its own, so that callers can tell them apart.
    const double offset = c == "ETA" ? 5 : c == "TCX" ? 10 : c == "STN" ? 15 : 0;
    const double densityFactor = c == "ETA" ? 0.9 : c == "TCX" ? 0.95 : 1;
    *Tmin = *Tmax = *Dmax = *pmax = 0;
    for (int i = 0; i < nc(); ++i) {
        *Tmin = std::max(*Tmin, fluid(i).Tmin + offset);
        *Tmax += z.z[i] * fluid(i).Tmax;
        *Dmax += z.z[i] * fluid(i).Dmax * densityFactor;
        *pmax += z.z[i] * fluid(i).pmax;
    }
}

STANDIN_EXPORT void GETMODdll(int* icomp, char* type, char* model, char* reference, size_t typeLength,
                              size_t modelLength, size_t referenceLength) {
    enter("GETMODdll");
    const std::string t = text(type, typeLength);
    const int i = *icomp - 1;
    std::string m = t == "EOS" ? "FEQ" : t == "ETA" ? "VS1" : t == "TCX" ? "TC1" : t == "STN" ? "ST1" : "NUL";
    // The order decides: the default of the type, then the missing conductivity model of the
    // fluid, then an answer set by the hook, which overrides both.
    if (t == "TCX" && i >= 0 && i < nc() && fluid(i).noConductivity) m = "NUL";
    const auto it = state().models.find(std::to_string(*icomp) + "/" + t);
    if (it != state().models.end()) m = it->second;
    put(model, modelLength, m);
    put(reference, referenceLength, "stand-in model " + m);
}

namespace {
// Shared by the three routines below. The factors make their answers distinguishable: for R134A,
// CRITPdll gives 374.21 K and MAXTdll about 374.58 K. D is the mole-weighted critical density in
// all three.
void critical(const char* name, double* x, double* T, double* p, double* D, int* ierr, char* herr,
              size_t herrLength, double tFactor, double pFactor) {
    enter(name);
    if (!ready(ierr, herr, herrLength)) return;
    const Composition z = composition(x);
    double Dc = 0;
    for (int i = 0; i < nc(); ++i) Dc += z.z[i] * fluid(i).Dc;
    *T = criticalT(z) * tFactor;
    *p = criticalP(z) * pFactor;
    *D = Dc;
    succeed(ierr, herr, herrLength);
    leave(name, ierr, herr, herrLength);
}
}  // namespace

STANDIN_EXPORT void CRITPdll(double* x, double* T, double* p, double* D, int* ierr, char* herr, size_t herrLength) {
    critical("CRITPdll", x, T, p, D, ierr, herr, herrLength, 1, 1);
}
STANDIN_EXPORT void MAXTdll(double* x, double* T, double* p, double* D, int* ierr, char* herr, size_t herrLength) {
    critical("MAXTdll", x, T, p, D, ierr, herr, herrLength, 1.001, 1.0);
}
STANDIN_EXPORT void MAXPdll(double* x, double* T, double* p, double* D, int* ierr, char* herr, size_t herrLength) {
    critical("MAXPdll", x, T, p, D, ierr, herr, herrLength, 1.0, 1.001);
}

STANDIN_EXPORT void SATSPLNdll(double* /*x*/, int* ierr, char* herr, size_t herrLength) {
    enter("SATSPLNdll");
    if (!ready(ierr, herr, herrLength)) return;
    // There are no splines to build, since saturation states are computed directly; a set-up fluid
    // is all that success needs.
    succeed(ierr, herr, herrLength);
    leave("SATSPLNdll", ierr, herr, herrLength);
}

namespace {
void saturation(const char* name, const Equilibrium& e, double* p, double* T, double* Dl, double* Dv, double* xl,
                double* xv) {
    (void)name;
    // Callers pass nullptr for whichever of p and T is their own input, so it stays as given.
    write(p, e.all.p);
    write(T, e.all.T);
    *Dl = e.liquid.D;
    *Dv = e.vapour.D;
    writeComposition(xl, e.x);
    writeComposition(xv, e.y);
}
}  // namespace

STANDIN_EXPORT void SATTdll(double* T, double* x, int* kph, double* p, double* Dl, double* Dv, double* xl, double* xv,
                            int* ierr, char* herr, size_t herrLength) {
    enter("SATTdll");
    state().log["SATTdll"] = *T < 0 ? "-" : "+";
    // A negative T tells that p, Dl and Dv carry start values. They are logged here because the
    // results overwrite them, and the sign is then removed in the caller's variable, which comes
    // back positive.
    if (*T < 0) {
        state().log["SATTdll"] += " p=" + number(*p) + " Dl=" + number(*Dl) + " Dv=" + number(*Dv);
        *T = -*T;  // the start values are not needed here
    }
    if (!ready(ierr, herr, herrLength)) return;
    const Composition z = composition(x);
    // Beyond these limits the formulas would still return numbers, as the vapour pressure curve
    // does not end at the critical point, so the range has to be refused explicitly.
    if (*T > criticalT(z) || *T < Tlow()) {
        fail(ierr, herr, herrLength, 121, "[SATT error 121] temperature outside the two-phase range");
    } else {
        // kph 2 asks for the dew point, and any other value for the bubble point.
        saturation("SATTdll", *kph == 2 ? dewAtT(*T, z) : bubbleAtT(*T, z), p, nullptr, Dl, Dv, xl, xv);
        succeed(ierr, herr, herrLength);
    }
    leave("SATTdll", ierr, herr, herrLength);
}

STANDIN_EXPORT void SATPdll(double* p, double* x, int* kph, double* T, double* Dl, double* Dv, double* xl, double* xv,
                            int* ierr, char* herr, size_t herrLength) {
    enter("SATPdll");
    if (!ready(ierr, herr, herrLength)) return;
    const Composition z = composition(x);
    if (*p > criticalP(z) || *p <= 0) {
        fail(ierr, herr, herrLength, 141, "[SATP error 141] pressure outside the two-phase range");
    } else {
        saturation("SATPdll", *kph == 2 ? dewAtP(*p, z) : bubbleAtP(*p, z), nullptr, T, Dl, Dv, xl, xv);
        succeed(ierr, herr, herrLength);
    }
    leave("SATPdll", ierr, herr, herrLength);
}

STANDIN_EXPORT void PSATKdll(int* icomp, double* T, double* p, int* ierr, char* herr, size_t herrLength) {
    enter("PSATKdll");
    if (!ready(ierr, herr, herrLength)) return;
    // Gives the vapour pressure of one component by itself, independent of the mixture's
    // composition; the temperature is not limited to Tc.
    const int i = *icomp - 1;
    if (i < 0 || i >= nc()) {
        fail(ierr, herr, herrLength, 1, "[PSATK error 1] no such component");
    } else {
        *p = ps(i, *T);
        succeed(ierr, herr, herrLength);
    }
    leave("PSATKdll", ierr, herr, herrLength);
}

STANDIN_EXPORT void THERM2dll(double* T, double* D, double* x, double* p, double* e, double* h, double* s, double* cv,
                              double* cp, double* w, double* Z, double* hjt, double* A, double* G, double* kappa,
                              double* beta, double* dpdD, double* d2pdD2, double* dpdT, double* dDdT, double* dDdp,
                              double* d2pdT2, double* d2pdTD, double* spare3, double* spare4) {
    enter("THERM2dll");
    if (nc() == 0) return;
    const Composition z = composition(x);
    const bool liquid = liquidDensity(*T, *D, z);
    // The density alone decides the phase, and the state is treated as one phase even if it lies
    // between the saturation lines. The pressure passed on is the inverse of 1 / v, so the density
    // of the result equals the one given.
    const Props r = props(*T, pressureOf(*T, *D, z), z, liquid);
    *p = r.p;
    *e = r.e;
    *h = r.h;
    *s = r.s;
    *cv = r.cv;
    *cp = r.cp;
    *w = r.w;
    *Z = r.Z;
    *hjt = r.hjt;
    *A = r.A;
    *G = r.G;
    *kappa = r.kappa;
    *beta = r.beta;
    *dpdD = r.dpdD;
    *d2pdD2 = 0;
    *dpdT = r.dpdT;
    *dDdT = r.dDdT;
    *dDdp = r.dDdp;
    *d2pdT2 = *d2pdTD = *spare3 = *spare4 = 0;
}

STANDIN_EXPORT void TPRHOdll(double* T, double* p, double* x, int* kph, int* kguess, double* D, int* ierr, char* herr,
                             size_t herrLength) {
    enter("TPRHOdll");
    // The start values are logged before D is overwritten and are not used otherwise: kph alone
    // picks the phase, even where the other would be stable.
    state().log["TPRHOdll"] = "kguess=" + std::to_string(*kguess) + " D=" + number(*D);
    if (!ready(ierr, herr, herrLength)) return;
    const Composition z = composition(x);
    *D = props(*T, *p, z, *kph == 1).D;
    succeed(ierr, herr, herrLength);
    leave("TPRHOdll", ierr, herr, herrLength);
}

namespace {
// One-phase flash at p for h or s in the phase kph (1 liquid, 2 vapour).
void onePhaseFlash(const char* name, double* p, double target, Kind kind, double* x, int* kph, double* T, double* D,
                   int* ierr, char* herr, size_t herrLength) {
    enter(name);
    // Has to come before the search, which overwrites the start values in T and D.
    state().log[name] = "T=" + number(*T) + " D=" + number(*D);
    if (!ready(ierr, herr, herrLength)) return;
    const Composition z = composition(x);
    const bool liquid = *kph == 1;
    *T = bisect([&](double t) { return valueOf(props(t, *p, z, liquid), kind) - target; }, Tlow(), Thigh());
    *D = props(*T, *p, z, liquid).D;
    succeed(ierr, herr, herrLength);
    leave(name, ierr, herr, herrLength);
}
}  // namespace

STANDIN_EXPORT void PHFL1dll(double* p, double* h, double* x, int* kph, double* T, double* D, int* ierr, char* herr,
                             size_t herrLength) {
    onePhaseFlash("PHFL1dll", p, *h, Kind::H, x, kph, T, D, ierr, herr, herrLength);
}
STANDIN_EXPORT void PSFL1dll(double* p, double* s, double* x, int* kph, double* T, double* D, int* ierr, char* herr,
                             size_t herrLength) {
    onePhaseFlash("PSFL1dll", p, *s, Kind::S, x, kph, T, D, ierr, herr, herrLength);
}
STANDIN_EXPORT void PHFL1Qrndll(double* p, double* h, double* x, int* kph, double* T, double* D, int* ierr, char* herr,
                                size_t herrLength) {
    onePhaseFlash("PHFL1Qrndll", p, *h, Kind::H, x, kph, T, D, ierr, herr, herrLength);
}

STANDIN_EXPORT void PDFL1dll(double* p, double* D, double* x, double* T, int* ierr, char* herr, size_t herrLength) {
    enter("PDFL1dll");
    state().log["PDFL1dll"] = "T=" + number(*T);
    if (!ready(ierr, herr, herrLength)) return;
    const Composition z = composition(x);
    // Tries the ideal-gas temperature first. For R134A at 1000 kPa, D = 0.4 gives 300.7 K and D *
    // V of about 0.026, a vapour. D = 15 gives 8 K and about 0.96, so the liquid equation is
    // solved instead.
    const double Tv = *p / (*D * R);
    if (!liquidDensity(Tv, *D, z)) {
        *T = Tv;
    } else {
        // Liquid: V(T) = exp(kappa p) / D, V rising with T.
        const double target = std::exp(KAPPA * *p) / *D;
        *T = bisect([&](double t) { return liquidScale(t, z) - target; }, Tlow(), Thigh());
    }
    succeed(ierr, herr, herrLength);
    leave("PDFL1dll", ierr, herr, herrLength);
}

namespace {
bool checkOnePhaseVapour(const Equilibrium& e, const Composition& z, int* ierr, char* herr, size_t herrLength) {
    // THERM2dll would take such a density for a liquid and return other properties, so the flash
    // reports an error rather than a state that cannot be recovered from T and D.
    if (e.q > 1 && liquidDensity(e.all.T, e.all.D, z)) {
        fail(ierr, herr, herrLength, 1, "[stand-in] vapour denser than the liquid limit");
        return false;
    }
    return true;
}
void finish(const char* name, const Equilibrium& e, const FlashOutputs& o, const Composition& z, int* ierr, char* herr,
            size_t herrLength) {
    // The outputs are written before the check, so callers find computed values even when ierr is
    // set.
    write(o, e);
    if (checkOnePhaseVapour(e, z, ierr, herr, herrLength)) succeed(ierr, herr, herrLength);
    leave(name, ierr, herr, herrLength);
}
}  // namespace

STANDIN_EXPORT void TPFLSHdll(double* T, double* p, double* x, double* D, double* Dl, double* Dv, double* xl,
                              double* xv, double* q, double* e, double* h, double* s, double* cv, double* cp, double* w,
                              int* ierr, char* herr, size_t herrLength) {
    enter("TPFLSHdll");
    if (!ready(ierr, herr, herrLength)) return;
    const Composition z = composition(x);
    finish("TPFLSHdll", equilibriumTP(*T, *p, z), {nullptr, nullptr, D, Dl, Dv, xl, xv, q, e, h, s, cv, cp, w}, z, ierr,
           herr, herrLength);
}

STANDIN_EXPORT void PHFLSHdll(double* p, double* h, double* x, double* T, double* D, double* Dl, double* Dv,
                              double* xl, double* xv, double* q, double* e, double* s, double* cv, double* cp,
                              double* w, int* ierr, char* herr, size_t herrLength) {
    enter("PHFLSHdll");
    if (!ready(ierr, herr, herrLength)) return;
    const Composition z = composition(x);
    // The empty places are p and h, the caller's inputs. Handing them over would replace the given
    // values by results of the search.
    finish("PHFLSHdll", flashP(*p, Kind::H, *h, z), {T, nullptr, D, Dl, Dv, xl, xv, q, e, nullptr, s, cv, cp, w}, z,
           ierr, herr, herrLength);
}

STANDIN_EXPORT void PSFLSHdll(double* p, double* s, double* x, double* T, double* D, double* Dl, double* Dv,
                              double* xl, double* xv, double* q, double* e, double* h, double* cv, double* cp,
                              double* w, int* ierr, char* herr, size_t herrLength) {
    enter("PSFLSHdll");
    if (!ready(ierr, herr, herrLength)) return;
    const Composition z = composition(x);
    finish("PSFLSHdll", flashP(*p, Kind::S, *s, z), {T, nullptr, D, Dl, Dv, xl, xv, q, e, h, nullptr, cv, cp, w}, z,
           ierr, herr, herrLength);
}

STANDIN_EXPORT void PDFLSHdll(double* p, double* D, double* x, double* T, double* Dl, double* Dv, double* xl,
                              double* xv, double* q, double* e, double* h, double* s, double* cv, double* cp, double* w,
                              int* ierr, char* herr, size_t herrLength) {
    enter("PDFLSHdll");
    if (!ready(ierr, herr, herrLength)) return;
    const Composition z = composition(x);
    finish("PDFLSHdll", flashP(*p, Kind::D, *D, z), {T, nullptr, nullptr, Dl, Dv, xl, xv, q, e, h, s, cv, cp, w}, z,
           ierr, herr, herrLength);
}

STANDIN_EXPORT void THFLSHdll(double* T, double* h, double* x, int* kr, double* p, double* D, double* Dl, double* Dv,
                              double* xl, double* xv, double* q, double* e, double* s, double* cv, double* cp,
                              double* w, int* ierr, char* herr, size_t herrLength) {
    enter("THFLSHdll");
    state().log["THFLSHdll"] = "kr=" + std::to_string(*kr) + " p=" + number(*p) + " D=" + number(*D);
    if (!ready(ierr, herr, herrLength)) return;
    const Composition z = composition(x);
    // At fixed T, h of the liquid changes monotonically with p (dh/dp =
    // v (1 - T beta), whose sign the liquid's expansion decides), falls
    // through the two-phase region and does not depend on p in the vapour:
    // kr 1 searches the liquid, kr 2 the two-phase region.
    const Equilibrium bubble = bubbleAtT(*T, z);
    // kr 1 without a liquid root up to the equation's pressure limit finds
    // the two-phase state.
    double pmax = P_HIGH;
    // The lowest limit among the components actually present; one with fraction 0 does not
    // restrict the search.
    for (int i = 0; i < nc(); ++i)
        if (z.z[i] > 0) pmax = std::min(pmax, fluid(i).pmax);
    const double hBubble = props(*T, bubble.all.p, z, true).h, hTop = props(*T, pmax, z, true).h;
    // The product is at most 0 when h lies between the two ends, whichever is larger. With ends
    // 100 and 120, h = 110 gives 10 * -10 and has a root, while 130 gives 30 * 10 and has none.
    const bool liquidRoot = (*h - hBubble) * (*h - hTop) <= 0;
    Equilibrium result;
    if (*kr == 1 && liquidRoot) {
        const double pl = bisectLog([&](double pp) { return props(*T, pp, z, true).h - *h; }, bubble.all.p, pmax);
        result = onePhase(*T, pl, z, true);
    } else if (pure()) {
        // Needs no search, as h is linear in q at the saturation pressure. An h beyond the
        // saturated phases gives q outside 0..1.
        result = pureTwoPhase(*T, lever(bubble.liquid, bubble.vapour, Kind::H, *h), z);
    } else {
        // Between dew and bubble pressure the mixture's h falls as p rises, so it is subtracted
        // from the target to give a rising function.
        const double pt = bisectLog([&](double pp) { return *h - equilibriumTP(*T, pp, z).all.h; }, dewP(*T, z),
                                    bubble.all.p);
        result = equilibriumTP(*T, pt, z);
    }
    write({nullptr, p, D, Dl, Dv, xl, xv, q, e, nullptr, s, cv, cp, w}, result);
    // For kr 2 a q outside 0..1 ends with ierr 1, after the outputs have been written.
    const bool inside = *kr == 1 || (result.q >= 0 && result.q <= 1);
    if (inside) succeed(ierr, herr, herrLength);
    else fail(ierr, herr, herrLength, 1, "[THFLSH error 1] enthalpy outside the searched region");
    leave("THFLSHdll", ierr, herr, herrLength);
}

STANDIN_EXPORT void TSFLSHdll(double* T, double* s, double* x, int* kr, double* p, double* D, double* Dl, double* Dv,
                              double* xl, double* xv, double* q, double* e, double* h, double* cv, double* cp,
                              double* w, int* ierr, char* herr, size_t herrLength) {
    enter("TSFLSHdll");
    state().log["TSFLSHdll"] = "kr=" + std::to_string(*kr) + " p=" + number(*p) + " D=" + number(*D);
    if (!ready(ierr, herr, herrLength)) return;
    const Composition z = composition(x);
    // kr is logged but does not steer the search, which finds the phase by itself from s, as s
    // falls with p in both phases.
    finish("TSFLSHdll", flashT(*T, Kind::S, *s, z), {nullptr, p, D, Dl, Dv, xl, xv, q, e, h, nullptr, cv, cp, w}, z,
           ierr, herr, herrLength);
}

STANDIN_EXPORT void TQFLSHdll(double* T, double* q, double* x, int* kq, double* p, double* D, double* Dl, double* Dv,
                              double* xl, double* xv, double* e, double* h, double* s, double* cv, double* cp,
                              double* w, int* ierr, char* herr, size_t herrLength) {
    enter("TQFLSHdll");
    state().log["TQFLSHdll"] = "kq=" + std::to_string(*kq);
    if (!ready(ierr, herr, herrLength)) return;
    const Composition z = composition(x);
    // The state's q is not written back, so the caller's value stays even if it was limited to
    // 0..1. kq appears in the log only; q is taken as a molar fraction.
    finish("TQFLSHdll", qualityAtT(*T, *q, z), {nullptr, p, D, Dl, Dv, xl, xv, nullptr, e, h, s, cv, cp, w}, z, ierr,
           herr, herrLength);
}

STANDIN_EXPORT void PQFLSHdll(double* p, double* q, double* x, int* kq, double* T, double* D, double* Dl, double* Dv,
                              double* xl, double* xv, double* e, double* h, double* s, double* cv, double* cp,
                              double* w, int* ierr, char* herr, size_t herrLength) {
    enter("PQFLSHdll");
    state().log["PQFLSHdll"] = "kq=" + std::to_string(*kq);
    if (!ready(ierr, herr, herrLength)) return;
    const Composition z = composition(x);
    finish("PQFLSHdll", qualityAtP(*p, *q, z), {T, nullptr, D, Dl, Dv, xl, xv, nullptr, e, h, s, cv, cp, w}, z, ierr,
           herr, herrLength);
}

STANDIN_EXPORT void ABFL2dll(double* a, double* b, double* x, int* kq, int* ksat, char* inputs, double* Tbub,
                             double* Tdew, double* pbub, double* pdew, double* Dlbub, double* Dvdew, double* ybub,
                             double* xdew, double* T, double* p, double* Dl, double* Dv, double* xl, double* xv,
                             double* q, int* ierr, char* herr, size_t inputsLength, size_t herrLength) {
    enter("ABFL2dll");
    const std::string kind = text(inputs, inputsLength);
    // Logged before the inputs are examined, so an unsupported combination can be seen in the log
    // as well.
    state().log["ABFL2dll"] = kind + " kq=" + std::to_string(*kq) + " ksat=" + std::to_string(*ksat);
    if (!ready(ierr, herr, herrLength)) return;
    const Composition z = composition(x);
    Equilibrium result, bubble, dew;
    if (kind == "TD") {
        // The first input fixes where the phase boundaries are taken: at the temperature for "TD",
        // at the pressure for "PH" and "PS". Both boundaries are returned even if the state itself
        // is one phase.
        result = flashT(*a, Kind::D, *b, z);
        bubble = bubbleAtT(*a, z);
        dew = dewAtT(*a, z);
    } else if (kind == "PH" || kind == "PS") {
        result = flashP(*a, kind == "PH" ? Kind::H : Kind::S, *b, z);
        bubble = bubbleAtP(*a, z);
        dew = dewAtP(*a, z);
    } else {
        fail(ierr, herr, herrLength, 1, "[ABFL2 error 1] inputs not supported: " + kind);
        // This early return still calls leave(), so an injected failure applies and is counted
        // here too.
        leave("ABFL2dll", ierr, herr, herrLength);
        return;
    }
    *Tbub = bubble.all.T;
    *Tdew = dew.all.T;
    *pbub = bubble.all.p;
    *pdew = dew.all.p;
    *Dlbub = bubble.liquid.D;
    *Dvdew = dew.vapour.D;
    writeComposition(ybub, bubble.y);
    writeComposition(xdew, dew.x);
    write({T, p, nullptr, Dl, Dv, xl, xv, q, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, result);
    if (checkOnePhaseVapour(result, z, ierr, herr, herrLength)) succeed(ierr, herr, herrLength);
    leave("ABFL2dll", ierr, herr, herrLength);
}

STANDIN_EXPORT void QMASSdll(double* qmol, double* xl, double* xv, double* qkg, double* xlkg, double* xvkg, double* wl,
                             double* wv, int* ierr, char* herr, size_t herrLength) {
    enter("QMASSdll");
    double ml = 0, mv = 0;
    for (int i = 0; i < nc(); ++i) {
        ml += xl[i] * fluid(i).M;
        mv += xv[i] * fluid(i).M;
    }
    for (int i = 0; i < NC_MAX; ++i) {
        xlkg[i] = i < nc() && ml > 0 ? xl[i] * fluid(i).M / ml : 0;
        xvkg[i] = i < nc() && mv > 0 ? xv[i] * fluid(i).M / mv : 0;
    }
    *wl = ml;
    *wv = mv;
    // Limited to 0..1 so the weighting by phase masses stays meaningful. With q = 0.5, ml = 60 and
    // mv = 90 the mass fraction is 45 / 75 = 0.6.
    const double q = std::min(1.0, std::max(0.0, *qmol));
    *qkg = q * mv / (q * mv + (1 - q) * ml);
    // Values outside 0..1 are codes for one phase, such as -1 and 2, and have to pass through
    // unchanged.
    if (*qmol < 0 || *qmol > 1) *qkg = *qmol;
    succeed(ierr, herr, herrLength);
    leave("QMASSdll", ierr, herr, herrLength);
}

STANDIN_EXPORT void TRNPRPdll(double* T, double* D, double* x, double* eta, double* tcx, int* ierr, char* herr,
                              size_t herrLength) {
    enter("TRNPRPdll");
    if (!ready(ierr, herr, herrLength)) return;
    const Composition z = composition(x);
    // Uses the same density test as THERM2dll, so transport and thermodynamic properties agree on
    // the phase. A fluid with noConductivity set still gets a value here; only GETMODdll shows the
    // lack.
    if (liquidDensity(*T, *D, z)) {
        *eta = 200 * std::exp(800 * (1 / *T - 1 / 300.0));
        *tcx = 0.1 - 1e-4 * (*T - 300);
    } else {
        *eta = 10 + 0.04 * (*T - 300) + 0.05 * *D;
        *tcx = 0.012 + 8e-5 * (*T - 300) + 1e-4 * *D;
    }
    succeed(ierr, herr, herrLength);
    leave("TRNPRPdll", ierr, herr, herrLength);
}

STANDIN_EXPORT void SURTENdll(double* T, double* /*Dl*/, double* /*Dv*/, double* xl, double* /*xv*/, double* sigma,
                              int* ierr, char* herr, size_t herrLength) {
    enter("SURTENdll");
    if (!ready(ierr, herr, herrLength)) return;
    const Composition z = composition(xl);
    *sigma = 0;
    bool ok = true;
    for (int i = 0; i < nc(); ++i) {
        // At or above Tc the base of the power would be zero or negative, and a negative one gives
        // NaN. One such component fails the whole call, even with fraction 0. For R134A alone at
        // 300 K the result is about 0.0078 N/m.
        if (*T >= fluid(i).Tc) ok = false;
        else *sigma += z.z[i] * fluid(i).sigma0 * std::pow(1 - *T / fluid(i).Tc, 1.26);
    }
    if (ok) succeed(ierr, herr, herrLength);
    else fail(ierr, herr, herrLength, 1, "[SURTEN error 1] temperature above the critical temperature");
    leave("SURTENdll", ierr, herr, herrLength);
}

// Each routine has the argument list the bridge declares.
#define X(name, kind, arguments) \
    static_assert(std::is_same<decltype(name), Vedur::RefpropFunction_##name>::value, #name);
// Exported C names carry no argument types, so a changed argument list would still load and then
// misread its arguments at run time; the assertion turns that into a build error.
REFPROP_USED_ROUTINES(X)
#undef X

// Test hooks ----------------------------------------------------------------------

// Forgets the setup, the path, counts, logs, pending failures and GETMOD answers.
STANDIN_EXPORT void RefpropStandIn_reset() { state() = State(); }

// The next count calls of routine end with ierr and herr (outputs as computed).
STANDIN_EXPORT void RefpropStandIn_failNext(const char* routine, int count, int ierr, const char* herr) {
    // Replaces a failure still pending for the routine instead of adding to it; a count of 0
    // cancels it.
    state().failures[routine] = Failure{count, ierr, herr ? herr : ""};
}

STANDIN_EXPORT int RefpropStandIn_callCount(const char* routine) {
    // Looks up without creating an entry, so asking leaves the counters as they were. Counts run
    // since loading or the last reset.
    const auto it = state().calls.find(routine);
    return it == state().calls.end() ? 0 : it->second;
}

// Arguments of the last call of a routine, as text (empty when never called):
// SETUPdll the file list, SETMODdll "type mixing components", SETREFdll the
// code and values, SETPATHdll the path, PREOSdll the switch, SATTdll the sign
// of T ("-" with the start values, or "+"), the flashes their start values.
STANDIN_EXPORT const char* RefpropStandIn_lastArguments(const char* routine) {
    static std::string copy;  // callers read it before the next call
    const auto it = state().log.find(routine);
    copy = it == state().log.end() ? std::string() : it->second;
    return copy.c_str();
}

// The routines called since the last reset or since the sequence was last
// taken, in the order of the calls and separated by blanks; taking it starts
// a new sequence.
STANDIN_EXPORT const char* RefpropStandIn_takeCallSequence() {
    static std::string copy;  // callers read it before the next call
    // The swap hands over the collected text and puts the previous copy into the state, which is
    // why the state has to be cleared afterwards.
    copy.swap(state().sequence);
    state().sequence.clear();
    return copy.c_str();
}

// The model GETMODdll answers for component icomp (from 1) and a type.
STANDIN_EXPORT void RefpropStandIn_setModel(int icomp, const char* type, const char* model) {
    // Uses the same key as GETMODdll, such as "1/TCX". The number is not checked against the
    // setup, and the answer stays in force across later SETUPdll calls until a reset.
    state().models[std::to_string(icomp) + "/" + type] = model;
}

// Number of components set up.
STANDIN_EXPORT int RefpropStandIn_componentCount() { return nc(); }
