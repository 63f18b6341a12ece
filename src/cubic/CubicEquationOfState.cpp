/*
 * Computes density, enthalpy, entropy, heat capacity and their derivatives for a fluid or mixture
 * from one of four cubic equations of state. setComponents loads the constants; calc_values then
 * mixes them at a temperature and composition into a PR_EOS_cache, rhov or rhol solves the cubic
 * for Z and density, and the cp_h_s routines read that cache, so the calls must run in this order
 * for the same T, p and composition. The cache carries the results between steps, while the solver
 * object keeps the component constants and the pair terms of the last temperature. The static
 * residuals drive the same methods to search for the spinodal of a pure fluid.
 */
#include "cubic/CubicEquationOfState.h"

#include <algorithm>
#include <cmath>

#include "numerics/Newton1D.h"

namespace Vedur {

namespace {

constexpr int N = kCubicMaxComponents;

// The comparison is exact and case-sensitive: "N2" matches its list, "n2" does not, and the
// component then gets no role.
bool oneOf(const std::string& name, std::initializer_list<const char*> spellings) {
    for (const char* s : spellings)
        if (name == s) return true;
    return false;
}

// Coefficients c2, c1, c0 of Z^3 + c2 Z^2 + c1 Z + c0 and the partial
// derivatives of the cubic by A and B at Z.
struct Cubic {
    double c2, c1, c0;
};

// A = a p / (R T)^2 and B = b p / (R T). In each variant A enters as A (Z - B), which is why root
// can use dF/dA = Z - B without a switch. Any change here must be repeated in dFdB.
Cubic coefficients(EOSType type, double A, double B) {
    switch (type) {
        case EOS_PR:
            return {B - 1, A - 3 * B * B - 2 * B, B * B * B + B * B - A * B};
        case EOS_SRK:
        case EOS_RK:
            return {-1, A - B * B - B, -A * B};
        case EOS_VDW:
        default:
            return {-(1 + B), A, -A * B};
    }
}

// Term-by-term derivative of the polynomial in coefficients at fixed Z and A. For van der Waals,
// c2 = -(1 + B) gives -Z^2 and c0 = -A B gives -A.
double dFdB(EOSType type, double Z, double A, double B) {
    switch (type) {
        case EOS_PR:
            return Z * Z - (6 * B + 2) * Z + 3 * B * B + 2 * B - A;
        case EOS_SRK:
        case EOS_RK:
            return -(2 * B + 1) * Z - A;
        case EOS_VDW:
        default:
            return -Z * Z - A;
    }
}

}  // namespace

PR_EOS_cache::PR_EOS_cache() {
    // A plain record of doubles only: every field gets the not-computed marker.
    static_assert(sizeof(PR_EOS_cache) % sizeof(double) == 0, "the cache holds doubles only");
    // The object is filled as one flat array, so a new field must be a double or an array of
    // doubles. The static N takes no room in the object and is not touched.
    double* fields = reinterpret_cast<double*>(this);
    std::fill(fields, fields + sizeof(PR_EOS_cache) / sizeof(double), kUnset);
}

// ---------------------------------------------------------------- constants

double CubicEquationOfState::u() const { return eosType == EOS_PR ? 2 : (eosType == EOS_VDW ? 0 : 1); }
// u and w shape the attraction denominator v^2 + u b v + w b^2. They must agree with sqrtU2m4W,
// which setComponents sets separately.
double CubicEquationOfState::w() const { return eosType == EOS_PR ? -1 : 0; }
// Scales a at the critical point: a = OmegaA R^2 Tc^2 / pc. The van der Waals value is the
// fraction 27/64.
double CubicEquationOfState::OmegaA() const {
    switch (eosType) {
        case EOS_PR:
            return 0.4572355289213822;
        case EOS_SRK:
        case EOS_RK:
            return 0.4274802335403414;
        default:
            return 0.421875;
    }
}
// Scales the co-volume: b = OmegaB R Tc / pc. The van der Waals value is 1/8.
double CubicEquationOfState::OmegaB() const {
    switch (eosType) {
        case EOS_PR:
            return 0.07779607390388846;
        case EOS_SRK:
        case EOS_RK:
            return 0.08664034996495772;
        default:
            return 0.125;
    }
}

// The size check comes before the first assignment, so a rejected table leaves the previous setup
// usable. The ideal-gas pointers may be null here, but idealGasSums calls h, s and cp without a
// check, so they must be set before caloric properties are asked for.
bool CubicEquationOfState::setComponents(const std::vector<CubicComponent>& components, EOSType type) {
    const int n = static_cast<int>(components.size());
    if (n < 1 || n > N) return false;
    ncCubic = n;
    eosType = type;
    Tc_c.assign(n, 0);
    pc_c.assign(n, 0);
    omega.assign(n, 0);
    M_c.assign(n, 0);
    idealGas.assign(n, IdealGasFunctions{});
    // The roles are cleared because the object may be loaded again with other components. If a
    // name occurs twice, the later index stands.
    iCO2 = iN2 = iO2 = iAR = iH2O = -1;
    for (int i = 0; i < n; ++i) {
        const CubicComponent& c = components[static_cast<size_t>(i)];
        Tc_c[i] = c.Tc;
        pc_c[i] = c.pc;
        omega[i] = c.omega;
        M_c[i] = c.M;
        idealGas[i] = c.idealGas;
        if (oneOf(c.name, {"CARBON DIOXIDE", "CARBON_DIOXIDE", "CO2"})) iCO2 = i;
        if (oneOf(c.name, {"NITROGEN", "N2"})) iN2 = i;
        if (oneOf(c.name, {"OXYGEN", "O2"})) iO2 = i;
        if (oneOf(c.name, {"ARGON", "AR"})) iAR = i;
        if (oneOf(c.name, {"WATER", "H2O"})) iH2O = i;
        const IdealGasFunctions& g = c.idealGas;
        // Shifts each component so that its ideal-gas enthalpy is zero at 273.15 K and its entropy
        // is zero at 273.15 K and 100000 Pa.
        hIdealOffset[i] = g.h ? -g.h(g.model, 273.15) : 0;
        sIdealOffset[i] = g.s ? -g.s(g.model, 100000, 273.15) : 0;
    }
    // Square root of u^2 - 4 w: for Peng-Robinson sqrt(4 + 4) = 2.828, for SRK and RK 1, for van
    // der Waals 0. The zero selects the separate branch in molarEnthalpyAndEntropyCorrection,
    // where the general form would divide by it.
    sqrtU2m4W = eosType == EOS_PR ? 2.8284271247461903L : (eosType == EOS_VDW ? 0.0L : 1.0L);
    calc_constants();
    return true;
}

// Derives the temperature-independent constants from Tc_c, pc_c, omega, R and eosType. After a
// direct change of R or a component constant it has to run again; a change of eosType needs
// setComponents, which also sets sqrtU2m4W.
void CubicEquationOfState::calc_constants() {
    const int n = ncCubic;
    ac.assign(n, 0);
    b_i.assign(n, 0);
    m_i.assign(n, 0);
    a_i.assign(n, 0);
    dadT_i.assign(n, 0);
    d2adT2_i.assign(n, 0);
    // Drops the stored pair terms, which belong to the old constants. No positive temperature
    // equals -1, so the next pairTerms call recomputes them.
    pairT_ = -1;
    for (int i = 0; i < n; ++i) {
        // ac is the attraction parameter at the critical temperature; pairTerms scales it to T.
        // m_i sets how strongly it falls with T, e.g. 0.48 for SRK with omega = 0.
        ac[i] = OmegaA() * R * R * Tc_c[i] * Tc_c[i] / pc_c[i];
        b_i[i] = OmegaB() * R * Tc_c[i] / pc_c[i];
        const double w_ = omega[i];
        if (eosType == EOS_PR)
            m_i[i] = 0.37464 + 1.54226 * w_ - 0.26992 * w_ * w_;
        else if (eosType == EOS_SRK)
            m_i[i] = 0.48 + 1.574 * w_ - 0.176 * w_ * w_;
        else
            m_i[i] = 0;
    }
}

// Symmetric in i and j. Just the pairs of carbon dioxide with nitrogen, oxygen, argon or water
// have a nonzero coefficient; without carbon dioxide in the table the result is 0.
double CubicEquationOfState::binaryInteraction(int i, int j) const {
    if (iCO2 < 0 || i == j) return 0;
    const int other = i == iCO2 ? j : (j == iCO2 ? i : -1);
    // Past this test other is a valid index, so a role left at -1 cannot match it below.
    if (other < 0) return 0;
    if (other == iN2) return -0.012;
    if (other == iO2) return 0.112;
    if (other == iAR) return 0.142725;
    if (other == iH2O) return 0.12;
    return 0;
}

// ---------------------------------------------------------------- mixture parameters

void CubicEquationOfState::pairTerms(double T) {
    // A hit keeps a_i, dadT_i and d2adT2_i as well, since they are filled in the same pass. The
    // key is T alone, so whoever changes the constants must reset pairT_, as calc_constants does.
    if (T == pairT_) return;
    const int n = ncCubic;
    pairK_.assign(n * n, 0);
    pairS_.assign(n * n, 0);
    pairG_.assign(n * n, 0);
    pairD2_.assign(n * n, 0);
    for (int i = 0; i < n; ++i) {
        if (eosType == EOS_PR || eosType == EOS_SRK) {
            // a = ac f^2 with f = 1 + m (1 - sqrt(T / Tc)); f1 and f2 are the first and second
            // derivatives of f by T. At T = Tc, r and f are 1, so a = ac and da/dT = -ac m / Tc.
            const double r = std::sqrt(T / Tc_c[i]);
            const double f = 1 + m_i[i] * (1 - r);
            const double f1 = -0.5 * m_i[i] / (r * Tc_c[i]);
            const double f2 = 0.25 * m_i[i] / (r * Tc_c[i] * T);
            a_i[i] = ac[i] * f * f;
            dadT_i[i] = 2 * ac[i] * f * f1;
            d2adT2_i[i] = 2 * ac[i] * (f1 * f1 + f * f2);
        } else if (eosType == EOS_RK) {
            // Here a = ac / sqrt(T / Tc), so da/dT = -a / (2 T) and the second derivative is 3 a /
            // (4 T^2).
            const double r = std::sqrt(T / Tc_c[i]);
            a_i[i] = ac[i] / r;
            dadT_i[i] = -0.5 * ac[i] / (r * T);
            d2adT2_i[i] = 0.75 * ac[i] / (r * T * T);
        } else {
            a_i[i] = ac[i];
            dadT_i[i] = d2adT2_i[i] = 0;
        }
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const int ij = i * n + j;
            // With s = sqrt(a_i a_j) and g = d(a_i a_j)/dT, the derivative of s is g / (2 s), the
            // form calc_values uses. For i = j this reduces to dadT_i.
            const double s = std::sqrt(a_i[i] * a_i[j]);
            const double g = a_i[i] * dadT_i[j] + dadT_i[i] * a_i[j];
            pairK_[ij] = binaryInteraction(i, j);
            pairS_[ij] = s;
            pairG_[ij] = g;
            // Second derivative of s by T, from differentiating g / (2 s) once more. It divides by
            // s, so the a_i must not be zero.
            pairD2_[ij] =
                (a_i[i] * d2adT2_i[j] + 2 * dadT_i[i] * dadT_i[j] + d2adT2_i[i] * a_i[j]) / (2 * s) - g * g / (4 * s * s * s);
        }
    pairT_ = T;
}

// Fills the mixture part of the cache and x. T is taken by reference but not changed. M, a, b and
// dadT are set in both modes, because root needs them even without derivatives.
void CubicEquationOfState::calc_values(double& T, const double* xi, bool derivatives, double* x,
                                       PR_EOS_cache* c) {
    const int n = ncCubic;
    c->a = c->b = c->dadT = c->d2adT2 = 0;
    double inverse = 0;
    // The sum is in moles per kilogram. Mass fractions 0.5 and 0.5 with 0.028 and 0.044 kg/mol
    // give 29.22 mol/kg, M = 0.03422 and mole fractions 0.611 and 0.389. A xi of zeros would
    // divide by zero.
    for (int i = 0; i < n; ++i) inverse += xi[i] / M_c[i];
    const double M = 1 / inverse;
    c->M = M;
    for (int i = 0; i < n; ++i) x[i] = xi[i] * M / M_c[i];
    if (derivatives) {
        for (int i = 0; i < n; ++i) {
            c->dadxi[i] = 0;
            c->d2adTdxi[i] = 0;
            // The composition derivatives treat the mass fractions as independent, without the
            // constraint that they sum to 1. cp_h_s_beta_kappa_derivatives applies that constraint
            // at its end.
            c->dMdxi[i] = -M * M / M_c[i];
        }
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) c->dxdxi[i][j] = c->dMdxi[i] / M_c[j] * xi[j] + (i == j ? M / M_c[j] : 0);
    }
    pairTerms(T);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            c->kij[i][j] = pairK_[i * n + j];
            c->dkijdT[i][j] = c->d2kijdT2[i][j] = 0;
            // Has to be cleared ahead of the main loop, which adds to entry [l][i] for all l while
            // it works on i. Clearing a row inside that loop would wipe sums already collected.
            c->daSum_idxi[i][j] = 0;
        }
    }
    for (int i = 0; i < n; ++i) {
        c->b += x[i] * b_i[i];
        c->aSum_i[i] = 0;
        c->daSum_idT[i] = 0;
        if (derivatives) c->dbdxi[i] = 0;
        for (int j = 0; j < n; ++j) {
            const double k = 1 - c->kij[i][j];
            const double s = pairS_[i * n + j];
            const double g = pairG_[i * n + j];
            // One-fluid mixing: a is the double sum of x_i x_j sqrt(a_i a_j) (1 - k_ij), and
            // aSum_i holds the inner sum for one i, so a also equals the sum of x_i aSum_i.
            c->a += x[i] * x[j] * s * k;
            c->dadT += x[i] * x[j] * g * k / (2 * s);
            c->aSum_i[i] += x[j] * s * k;
            // Without derivatives d2adT2 stays 0 and the composition partials are left unwritten.
            // The heat capacity departure reads d2adT2, so a call that is to lead to cp needs
            // derivatives set.
            if (!derivatives) continue;
            c->d2adT2 += x[i] * x[j] * k * pairD2_[i * n + j];
            c->daSum_idT[i] += x[j] * g * k / (2 * s);
            c->dbdxi[i] += c->dxdxi[i][j] * b_i[j];
            for (int l = 0; l < n; ++l) {
                c->daSum_idxi[l][i] += k * c->dxdxi[l][j] * s;
                // Product rule on x_i x_j, with both mole fractions depending on mass fraction l
                // through dxdxi.
                c->dadxi[l] += (x[j] * c->dxdxi[l][i] + x[i] * c->dxdxi[l][j]) * s * k;
                c->d2adTdxi[l] += (x[i] * c->dxdxi[l][j] + x[j] * c->dxdxi[l][i]) * g * k / (2 * s);
            }
        }
    }
    // Finds the critical point of a single fluid with this a and the ratio S = Tc / pc, from a =
    // OmegaA R^2 Tc S. A pure fluid at T = Tc with 300 K and 3e6 Pa has S = 1e-4 and a / (OmegaA
    // R^2) = 0.03, which returns 300 K and 3e6 Pa. Since a depends on T, the result does too.
    double S = 0;
    for (int i = 0; i < n; ++i) S += x[i] * Tc_c[i] / pc_c[i];
    c->TPseudoCritical = c->a / (OmegaA() * R * R) / S;
    c->pPseudoCritical = c->TPseudoCritical / S;
    if (!derivatives) c->d2adT2 = 0;
}

// ---------------------------------------------------------------- roots

namespace {

// Reduced co-volume B = b p / (R T) beyond which Z = B to rounding (the
// attraction term is smaller than B by far more than 1e16).
constexpr double kCompressedLimit = 1e20;

}  // namespace

// Solves the cubic in closed form and differentiates the chosen root implicitly. Z, the density
// and dZdT are written in both modes; the density derivatives need derivatives set, and the
// caloric routines read them for beta and kappa. Where one real root exists, both sides return it.
// Rs should equal R / M, because the composition derivatives are built with M from the cache.
void CubicEquationOfState::root(bool vapourSide, double T, double p, double Rs, double* d, bool derivatives,
                                PR_EOS_cache* c) const {
    const double RT = R * T;
    const double A = c->a * p / (RT * RT), B = c->b * p / RT;
    if (B > kCompressedLimit) {
        // The molar volume is the co-volume to rounding (Z = B); the cubic's
        // coefficients would overflow.
        c->Z = B;
        *d = p / (B * Rs * T);
        c->dZdT = -B / T;
        c->dZdc = 0;
        if (!derivatives) return;
        c->dZdp = c->b / RT;
        c->dZda = 0;
        c->dZdb = p / RT;
        // With Z = b p / (R T) the density p / (Z Rs T) becomes R / (b Rs), which depends on
        // neither p nor T.
        c->drhodp_T = c->drhodT_p = 0;
        if (ncCubic >= 2)
            for (int i = 0; i < ncCubic; ++i)
                c->drhodxi_pT[i] = -(p / (B * B * Rs * T)) * c->dZdb * c->dbdxi[i] + (p / (RT * B)) * c->dMdxi[i];
        return;
    }
    const Cubic k = coefficients(eosType, A, B);
    // Substituting Z = z - c2 / 3 removes the square term and leaves z^3 + P z + Q = 0. D > 0
    // means one real root, otherwise there are three, counting repeated ones.
    const double P = k.c1 - k.c2 * k.c2 / 3;
    const double Q = 2 * k.c2 * k.c2 * k.c2 / 27 - k.c1 * k.c2 / 3 + k.c0;
    const double D = Q * Q / 4 + P * P * P / 27;
    double Z;
    if (D > 0) {
        const double s = std::sqrt(D);
        const double u1 = -Q / 2 + s, u2 = -Q / 2 - s;
        double v, w_;
        // The cube root is taken of the larger of u1 and u2, which has no cancellation, and the
        // other part follows from v w_ = -P / 3. For P = -6, Q = -9: D = 12.25, s = 3.5, u1 = 8,
        // u2 = 1, so w_ = 2, v = 1 and z = 3.
        if (std::fabs(u1) < std::fabs(u2)) {
            v = std::cbrt(u2);
            w_ = -P / (3 * v);
        } else {
            w_ = std::cbrt(u1);
            v = w_ != 0 ? -P / (3 * w_) : 0;
        }
        Z = v + w_ - k.c2 / 3;
    } else {
        // D <= 0 implies P <= 0, so the square root is real. The clamp keeps rounding from pushing
        // the acos argument outside -1 to 1, and r = 0 is the triple root, where t1 becomes 0.
        const double r = std::sqrt(-P * P * P / 27);
        const double theta = r > 0 ? std::acos(std::max(-1.0, std::min(1.0, -Q / (2 * r)))) : 0;
        const double t1 = 2 * std::sqrt(std::fabs(P) / 3) * std::cos(theta / 3);
        // t1 is the largest root. Dividing it out leaves z^2 + t1 z + (t1^2 + P) = 0, and e is a
        // quarter of its discriminant. For P = -3, Q = 0: t1 = 1.732, e = 0.75, and the smallest
        // root is -0.866 - 0.866 = -1.732.
        const double e = t1 * t1 / 4 - (t1 * t1 + P);
        // Rounding can make e slightly negative where the two lower roots meet; the liquid side
        // then takes the largest root instead of the root of a negative number.
        if (vapourSide || e < 0) {
            Z = t1 - k.c2 / 3;
        } else {
            Z = -t1 / 2 - std::sqrt(e) - k.c2 / 3;
            // At low pressures the liquid root is of the order of B while
            // the terms it is formed from are of order 1 (and sqrt(e) is
            // ill-conditioned there): it keeps a relative precision of
            // about 1e-16 / Z^2 only, and the liquid's fugacities carry that
            // noise into every saturation search. Newton on the cubic
            // restores the digits (the middle root lies a multiple of the
            // liquid root away); above Z = 0.01 they are there already.
            for (int it = 0; it < 4 && Z < 0.01; ++it) {
                const double f = ((Z + k.c2) * Z + k.c1) * Z + k.c0;
                const double step = f / ((3 * Z + 2 * k.c2) * Z + k.c1);
                // A step of half of Z or more is rejected, so an accepted one keeps Z positive.
                // Written as a negation, the test also stops on NaN and on a Z that is not
                // positive.
                if (!(std::fabs(step) < 0.5 * Z)) break;
                Z -= step;
                if (std::fabs(step) <= 1e-15 * Z) break;
            }
        }
    }
    c->Z = Z;
    *d = p / (Z * Rs * T);
    // Implicit derivatives of the root of F(Z; A, B) = 0.
    const double slope = (3 * Z + 2 * k.c2) * Z + k.c1;
    // From F(Z; A, B) = 0 follows dZ = -(FA dA + FB dB) / slope. The slope tends to zero where two
    // roots merge, so the derivatives grow without bound there.
    const double FA = Z - B, FB = dFdB(eosType, Z, A, B);
    const auto dZ = [&](double dA, double dB) { return -(FA * dA + FB * dB) / slope; };
    // The arguments are dA/dT and dB/dT at constant p; A changes with T through both a(T) and 1 /
    // T^2.
    c->dZdT = dZ(p * c->dadT / (RT * RT) - 2 * c->a * p / (R * R * T * T * T), -c->b * p / (R * T * T));
    // da/dT does not appear in the cubic, so Z does not depend on it.
    c->dZdc = 0;
    if (!derivatives) return;
    c->dZdp = dZ(c->a / (RT * RT), c->b / RT);
    c->dZda = dZ(p / (RT * RT), 0);
    c->dZdb = dZ(0, p / RT);
    c->drhodp_T = (1 - (p / Z) * c->dZdp) / (Z * Rs * T);
    // Differentiates p / (Z Rs T) by T. With Z = 1 and dZdT = 0 it gives the ideal-gas value -p /
    // (Rs T^2).
    c->drhodT_p = -p * (Z + T * c->dZdT) / (Rs * T * T * Z * Z);
    // Composition acts through a and b on Z, and through M on the specific gas constant. For a
    // pure fluid the field is not written.
    if (ncCubic >= 2)
        for (int i = 0; i < ncCubic; ++i)
            c->drhodxi_pT[i] = -(p / (Z * Z * Rs * T)) * (c->dZda * c->dadxi[i] + c->dZdb * c->dbdxi[i]) +
                               (p / (RT * Z)) * c->dMdxi[i];
}

void CubicEquationOfState::rhov(double T, double p, double* d, bool derivatives, PR_EOS_cache* cache) const {
    root(true, T, p, R / cache->M, d, derivatives, cache);
}

// The caller supplies the specific gas constant here, whereas rhov forms it from the cache's M.
void CubicEquationOfState::rhol(double T, double p, double specificGasConstant, double* d, bool derivatives,
                                PR_EOS_cache* cache) const {
    root(false, T, p, specificGasConstant, d, derivatives, cache);
}

// Repeats the root classification of root without a cache, so the two must be changed together.
// Two merged lower roots (e = 0) also count as a single root.
bool CubicEquationOfState::aboveCrit(double T, double p, double, double*, double*, const double* a,
                                     const double* b) const {
    const double RT = R * T;
    const double A = *a * p / (RT * RT), B = *b * p / RT;
    const Cubic k = coefficients(eosType, A, B);
    const double P = k.c1 - k.c2 * k.c2 / 3;
    const double Q = 2 * k.c2 * k.c2 * k.c2 / 27 - k.c1 * k.c2 / 3 + k.c0;
    const double D = Q * Q / 4 + P * P * P / 27;
    if (D > 0) return true;
    const double r = std::sqrt(-P * P * P / 27);
    const double theta = r > 0 ? std::acos(std::max(-1.0, std::min(1.0, -Q / (2 * r)))) : 0;
    const double t1 = 2 * std::sqrt(std::fabs(P) / 3) * std::cos(theta / 3);
    return t1 * t1 / 4 - (P + t1 * t1) <= 0;
}

// Needs v greater than b, and a cache computed by calc_values at this same T, since a depends on
// it.
double CubicEquationOfState::pressure(double T, double v, const PR_EOS_cache* c) const {
    return R * T / (v - c->b) - c->a / (v * v + u() * c->b * v + w() * c->b * c->b);
}

// Negative for a mechanically stable state and zero on the spinodal, which is the condition the
// spinodal residuals look for.
double CubicEquationOfState::pressureSlope(double T, double v, const PR_EOS_cache* c) const {
    const double denominator = v * v + u() * c->b * v + w() * c->b * c->b;
    return -R * T / ((v - c->b) * (v - c->b)) + c->a * (2 * v + u() * c->b) / (denominator * denominator);
}

// ---------------------------------------------------------------- departures and caloric properties

void CubicEquationOfState::molarEnthalpyAndEntropyCorrection(double p, double T, const PR_EOS_cache* c,
                                                             bool derivatives, double* hDep, double* sDep,
                                                             double* dhDep_dp, double* dhDep_dT, double* dhDep_da,
                                                             double* dhDep_ddadT, double* dhDep_db) const {
    const double Z = c->Z, a = c->a, b = c->b, dadT = c->dadT, d2adT2 = c->d2adT2;
    // Raises the temperature just enough that Bs stays below Z, so that log(Z - Bs) has a positive
    // argument. Where root has set Z = B, the first term is T plus 1e-10 to rounding; for an
    // ordinary root with Z above B, T itself is normally kept.
    const double Ts = std::max(b * p / (R * Z) + 1e-10, T);
    const double Bs = b * p / (R * Ts);
    const double uu = u();
    const double X = static_cast<double>(sqrtU2m4W);
    // a - T da/dT is the factor that the attraction contributes to the departure enthalpy.
    const double attraction = a - Ts * dadT;
    if (X == 0) {
        // van der Waals: the limit X -> 0 of the general forms, with 1/v = p / (Z R T).
        const double G = attraction * p / (R * Ts);
        *hDep = R * Ts * (Z - 1) - G / Z;
        *sDep = R * std::log(Z - Bs) + dadT * p / (Z * R * Ts);
        // Uses d(attraction)/dT = -T d2a/dT2. The derivative dhDep_dT is taken at constant p and
        // includes the change of Z.
        const double dGdT = -d2adT2 * p / R - attraction * p / (R * Ts * Ts);
        *dhDep_dT = R * (Z - 1) + R * Ts * c->dZdT - dGdT / Z + G * c->dZdT / (Z * Z);
        if (!derivatives) return;
        *dhDep_dp = R * Ts * c->dZdp - attraction / (R * Ts * Z) + G * c->dZdp / (Z * Z);
        *dhDep_da = R * Ts * c->dZda - p / (R * Ts * Z) + G * c->dZda / (Z * Z);
        *dhDep_ddadT = R * Ts * c->dZdc + p / (R * Z) + G * c->dZdc / (Z * Z);
        *dhDep_db = R * Ts * c->dZdb + G * c->dZdb / (Z * Z);
        return;
    }
    const long double Zl = Z, Bl = Bs, ul = uu;
    // Argument of the logarithm from integrating the attraction term over volume. Peng-Robinson
    // with Z = 0.9 and B = 0.02 gives 1.8966 / 1.7834 = 1.0634, whose log is 0.0615; for SRK it
    // reduces to 1 + B / Z. At low pressure it approaches 1 and the log is later divided by the
    // small b, so long double keeps digits that would be lost. The floor keeps the log finite.
    long double ratio = (2 * Zl + Bl * (ul + sqrtU2m4W)) / (2 * Zl + Bl * (ul - sqrtU2m4W));
    if (ratio < 1e-10L) ratio = 1e-10L;
    const double q = static_cast<double>(ratio);
    const double L = static_cast<double>(std::log(ratio));
    const double Xb = X * b;
    const double D = 2 * Z + Bs * (uu - X);
    *hDep = R * Ts * (Z - 1) - attraction * L / Xb;
    *sDep = dadT * L / Xb + R * std::log(Z - Bs);
    // Quotient rule on the ratio: the derivative of the numerator minus q times that of the
    // denominator, over the denominator D. Bs contributes -Bs / Ts. The partials by p, a and b
    // below follow the same pattern.
    const double dqdT = ((2 * c->dZdT - Bs * (uu + X) / Ts) - q * (2 * c->dZdT - Bs * (uu - X) / Ts)) / D;
    *dhDep_dT = R * (Z - 1 + Ts * c->dZdT) - (-Ts * d2adT2 * L + attraction * dqdT / q) / Xb;
    if (!derivatives) return;
    const double dqdp = ((2 * c->dZdp + b * (uu + X) / (R * Ts)) - q * (2 * c->dZdp + b * (uu - X) / (R * Ts))) / D;
    *dhDep_dp = R * Ts * c->dZdp - attraction * dqdp / (q * Xb);
    // a reaches the ratio through Z alone, which moves numerator and denominator by the same 2
    // dZda.
    const double dqda = 2 * c->dZda * (1 - q) / D;
    *dhDep_da = R * Ts * c->dZda - (attraction * dqda / q + L) / Xb;
    // Zero as long as dZdc is zero; what remains of dhDep_ddadT is the direct term Ts L / Xb.
    const double dqdc = 2 * c->dZdc * (1 - q) / D;
    *dhDep_ddadT = R * Ts * c->dZdc - (-Ts * L + attraction * dqdc / q) / Xb;
    // In the line below, -L / b comes from the factor 1 / b in front of the logarithm.
    const double dqdb = ((2 * c->dZdb + p * (uu + X) / (R * Ts)) - q * (2 * c->dZdb + p * (uu - X) / (R * Ts))) / D;
    *dhDep_db = R * Ts * c->dZdb - attraction * (dqdb / q - L / b) / Xb;
}

// Weights the per-kilogram functions by mass fraction. Each entropy is taken at the total pressure
// p, and the mixing term accounts for the partial pressures: two components in equal moles add R /
// M times 0.693.
void CubicEquationOfState::idealGasSums(double p, double T, const double* xi, const double* x, double M,
                                        double* h, double* s, double* cp) const {
    *h = *s = *cp = 0;
    for (int i = 0; i < ncCubic; ++i) {
        const IdealGasFunctions& g = idealGas[i];
        *h += xi[i] * (g.h(g.model, T) + hIdealOffset[i]);
        *s += xi[i] * (g.s(g.model, p, T) + sIdealOffset[i]);
        *cp += xi[i] * g.cp(g.model, T);
        // x log x tends to 0 for an absent component, but evaluating it at x = 0 would give NaN.
        if (x[i] > 0) *s -= R / M * x[i] * std::log(x[i]);  // ideal mixing
    }
}

void CubicEquationOfState::cp_h_s_beta_kappa(double p, double T, const double* xi, const double* x, double& d,
                                             PR_EOS_cache* c, double& cp, double& h, double& s, double& beta,
                                             double& kappa) const {
    // caloricValues writes departures[4] even without derivatives, so the buffer needs all five
    // entries.
    double unused[5];
    caloricValues(p, T, xi, x, d, c, false, cp, h, s, beta, kappa, unused);
}

// Adds the departures, which are per mole and therefore divided by M, to the ideal-gas sums, which
// are per kilogram. It expects a cache from calc_values and root, both run with derivatives: cp
// uses d2adT2, and beta and kappa use the density derivatives.
void CubicEquationOfState::caloricValues(double p, double T, const double* xi, const double* x, double d,
                                         const PR_EOS_cache* c, bool derivatives, double& cp, double& h, double& s,
                                         double& beta, double& kappa, double* departures) const {
    double hIdeal, sIdeal, cpIdeal;
    idealGasSums(p, T, xi, x, c->M, &hIdeal, &sIdeal, &cpIdeal);
    double hDep, sDep, dhDep_dT;
    molarEnthalpyAndEntropyCorrection(p, T, c, derivatives, &hDep, &sDep, &departures[0], &dhDep_dT, &departures[1],
                                      &departures[2], &departures[3]);
    h = hIdeal + hRefOffset + hDep / c->M;
    s = sIdeal + sRefOffset + sDep / c->M;
    cp = dhDep_dT / c->M + cpIdeal;
    beta = -c->drhodT_p / d;
    kappa = c->drhodp_T / d;
    departures[4] = hDep;
}

// Extends the property calculation with density derivatives in the variables h, p and composition,
// by the chain rule from those at constant T. It also stores dhdT_p, dhdp_T and dhdxi_pT in the
// cache.
void CubicEquationOfState::cp_h_s_beta_kappa_derivatives(double p, double T, const double* xi, const double* x,
                                                         double& d, PR_EOS_cache* c, double& cp, double& h, double& s,
                                                         double& beta, double& kappa, double& drhodh_pxi,
                                                         double& drhodp_hxi, double* drhodxi_ph) const {
    double departures[5];  // dhDep_dp, dhDep_da, dhDep_ddadT, dhDep_db, hDep
    caloricValues(p, T, xi, x, d, c, true, cp, h, s, beta, kappa, departures);
    const double dhDep_dp = departures[0], dhDep_da = departures[1], dhDep_ddadT = departures[2],
                 dhDep_db = departures[3], hDep = departures[4];
    const double M = c->M;
    c->dhdT_p = cp;
    c->dhdp_T = dhDep_dp / M;
    drhodh_pxi = c->drhodT_p / cp;
    // At constant h a pressure change must be offset by a temperature change of -dhdp_T / cp,
    // which adds its own share to the density change.
    drhodp_hxi = c->drhodp_T - (c->drhodT_p / cp) * c->dhdp_T;
    for (int i = 0; i < ncCubic; ++i) {
        const IdealGasFunctions& g = idealGas[i];
        // The departure enthalpy depends on composition through a, b and da/dT; the last term
        // comes from differentiating 1 / M.
        c->dhdxi_pT[i] = g.h(g.model, T) + hIdealOffset[i] +
                         (dhDep_ddadT * c->d2adTdxi[i] + dhDep_da * c->dadxi[i] + dhDep_db * c->dbdxi[i]) / M -
                         hDep / (M * M) * c->dMdxi[i];
        // A pure fluid gets dhdxi_pT[0] and leaves here, with drhodxi_ph untouched.
        if (ncCubic == 1) return;
    }
    // The pointer may be null when these derivatives are not wanted; otherwise it needs room for
    // ncCubic values.
    if (!drhodxi_ph) return;
    for (int i = 0; i < ncCubic; ++i)
        drhodxi_ph[i] = -c->drhodT_p * c->dhdxi_pT[i] / c->dhdT_p + c->drhodxi_pT[i];
    // Makes the last mass fraction the dependent one, 1 minus the others. Values 5, 3, 2 become 3,
    // 1, 2: the last entry is subtracted from the others and itself stays unreduced.
    for (int i = 0; i < ncCubic - 1; ++i) drhodxi_ph[i] -= drhodxi_ph[ncCubic - 1];
}

// ---------------------------------------------------------------- spinodal residuals

void CubicEquationOfState::residual_spinodalTemperature(double T, void* data, double* f, double* dfdx) {
    // Returns the equation-of-state pressure at the record's density and its derivative by T at
    // constant volume. The target pressure is not subtracted here; the caller passes it to
    // GetRoot2.
    SpinodalData* s = static_cast<SpinodalData*>(data);
    s->xi[0] = s->x[0] = 1;
    // Reads M before calc_values writes it, so the cache must already hold the molar mass when the
    // search starts.
    const double v = s->cache->M / s->density;
    s->solver->calc_values(T, s->xi, true, s->x, s->cache);
    const PR_EOS_cache* c = s->cache;
    const double R = s->solver->R;
    const double denominator = v * v + s->solver->u() * c->b * v + s->solver->w() * c->b * c->b;
    *f = R * T / (v - c->b) - c->a / denominator;
    *dfdx = R / (v - c->b) - c->dadT / denominator;
}

// The residual is dp/dv at fixed T, whose zero is the spinodal density. Its derivative is a
// central difference over d - 0.001 to d + 0.001, hence the factor 500 = 1 / 0.002. The density
// must exceed 0.001 and the cache must hold M.
void CubicEquationOfState::residual_spinodalPressure_Tconst(double d, void* data, double* f, double* dfdx) {
    SpinodalData* s = static_cast<SpinodalData*>(data);
    s->xi[0] = s->x[0] = 1;
    const double M = s->cache->M;
    double T = s->T;
    s->solver->calc_values(T, s->xi, false, s->x, s->cache);
    *f = s->solver->pressureSlope(T, M / d, s->cache);
    *dfdx = (s->solver->pressureSlope(T, M / (d + 0.001), s->cache) -
             s->solver->pressureSlope(T, M / (d - 0.001), s->cache)) *
            500;
}

void CubicEquationOfState::residual_spinodalPressure_pconst(double d, void* data, double* f, double* dfdx) {
    SpinodalData* s = static_cast<SpinodalData*>(data);
    s->xi[0] = s->x[0] = 1;  // a pure fluid, as in the other two residuals
    // The copy lets the inner search change density without touching the caller's record. The
    // solver and cache pointers are shared, so the cache is still overwritten.
    SpinodalData inner = *s;
    CNewton2 newton;
    setupCNewton2Solver(&newton, &CubicEquationOfState::residual_spinodalTemperature, 1e-13, 1e-13);
    double slopes[3];
    // d itself comes last, so that s->T and the cache end up at the state of d and not at a
    // shifted density.
    const double densities[3] = {d + 0.001, d - 0.001, d};
    for (int k = 0; k < 3; ++k) {
        inner.density = densities[k];
        // For each density the inner search finds the temperature that gives pressure p, starting
        // from the middle of the bracket. The slopes therefore follow the isobar, and their
        // difference includes the change of T with density.
        double T = 0.5 * (s->TLow + s->THigh);
        GetRoot2(&newton, &inner, &T, s->p, s->TLow, s->THigh, T);
        s->T = T;
        // Recomputes the mixture parameters at the temperature found, since the last evaluation
        // inside the search may have been at a different one.
        s->solver->calc_values(T, s->xi, false, s->x, s->cache);
        slopes[k] = s->solver->pressureSlope(T, s->cache->M / densities[k], s->cache);
    }
    *dfdx = (slopes[0] - slopes[1]) * 500;
    *f = slopes[2];
}

}  // namespace Vedur
