// A cubic medium of the library beside the stability-scan reference built
// from its component constants and interaction coefficients (and nothing
// else of the solver): mole and mass conversions, the reference's ends of
// the two-phase ranges and splits in the library's units.
#pragma once

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "CubicEnvelopeReference.h"
#include "CubicStabilityScan.h"
#include "cubic/PRSolver.h"
#include "zelmo/vle.h"

namespace scan_medium {

struct Medium {
    explicit Medium(const char* name) : name(name) {
        for (const char* c = name; *c; ++c) nc += *c == '|';
        const std::vector<double> even(static_cast<size_t>(nc), 1.0 / nc);
        probe = Vedur_VLEFluid_createExternalObject(name, 0, even.data(), nc, "scan reference");
        solver = probe ? dynamic_cast<Vedur::PRSolver*>(static_cast<Vedur::RefrigerantProperties*>(probe)->vleFluidSolver())
                       : nullptr;
        if (!solver) return;
        Vedur::PR_EOS_cache cache;
        std::vector<double> x(static_cast<size_t>(nc));
        double T = 300;
        solver->calc_values(T, even.data(), false, x.data(), &cache);
        std::vector<envelope_reference::Component> c;
        std::vector<std::vector<double>> kij(static_cast<size_t>(nc), std::vector<double>(static_cast<size_t>(nc)));
        const bool srk = solver->eosType == Vedur::EOS_SRK;
        // Omega_b of the variant from its closed form.
        const double X = (std::cbrt(6 * std::sqrt(2.0) + 8) - std::cbrt(6 * std::sqrt(2.0) - 8) - 1) / 3;
        const double omegaB = srk ? (std::cbrt(2.0) - 1) / 3 : X / (X + 3);
        for (int i = 0; i < nc; ++i) {
            c.push_back({solver->Tc_c[i], solver->pc_c[i], solver->omega[i]});
            b.push_back(omegaB * solver->R * solver->Tc_c[i] / solver->pc_c[i]);
            for (int j = 0; j < nc; ++j) kij[static_cast<size_t>(i)][static_cast<size_t>(j)] = cache.kij[i][j];
        }
        mixture = new envelope_reference::Mixture(c, srk ? envelope_reference::Variant::SRK : envelope_reference::Variant::PR,
                                                  solver->R, kij);
        scanner = new stability_scan::Scanner(*mixture, b);
    }
    ~Medium() {
        delete scanner;
        delete mixture;
        Vedur_VLEFluid_destroyExternalObject(probe);
    }
    Medium(const Medium&) = delete;
    Medium& operator=(const Medium&) = delete;

    std::vector<double> moles(const std::vector<double>& xi) const {
        std::vector<double> z(xi.size());
        double sum = 0;
        for (size_t i = 0; i < xi.size(); ++i) sum += z[i] = xi[i] / solver->M_c[i];
        for (double& v : z) v /= sum;
        return z;
    }
    // All nc mass fractions from the nc - 1 given.
    std::vector<double> full(const std::vector<double>& xi) const {
        std::vector<double> f(xi.begin(), xi.begin() + (nc - 1));
        double sum = 0;
        for (double v : f) sum += v;
        f.push_back(1 - sum);
        return f;
    }
    double molarMass(const double* x) const {
        double M = 0;
        for (int i = 0; i < nc; ++i) M += x[i] * solver->M_c[i];
        return M;
    }
    double molarMass(const std::vector<double>& x) const { return molarMass(x.data()); }
    // The reference with the solver's constants and interaction coefficients.
    const envelope_reference::Mixture& reference() const { return *mixture; }
    // The reference's split at (T, p) in mass units: vapour mass fraction,
    // liquid and vapour mass densities; false when the feed does not split.
    bool split(double T, double p, const std::vector<double>& z, double& q, double& dl, double& dv) const {
        std::vector<double> x, y;
        double beta = 0;
        if (!scanner->split(T, p, z.data(), x, y, beta)) return false;
        q = beta * molarMass(y.data()) / molarMass(z.data());
        dl = scanner->density(T, p, x.data()) * molarMass(x.data());
        dv = scanner->density(T, p, y.data()) * molarMass(y.data());
        // The denser phase (in mass) is the liquid.
        if (dl < dv) {
            std::swap(dl, dv);
            q = 1 - q;
        }
        return true;
    }

    const char* name;
    int nc = 1;
    void* probe = nullptr;
    Vedur::PRSolver* solver = nullptr;
    std::vector<double> b;
    envelope_reference::Mixture* mixture = nullptr;
    stability_scan::Scanner* scanner = nullptr;
};

// Random mass fractions of all nc components: parts drawn from [least, 1)
// and normalised, so each component has at least about `least` of the total.
inline std::vector<double> randomMassFractions(int nc, double least, std::mt19937& random) {
    std::uniform_real_distribution<double> part(least, 1.0);
    std::vector<double> xi(static_cast<size_t>(nc));
    double sum = 0;
    for (double& v : xi) sum += v = part(random);
    for (double& v : xi) v /= sum;
    return xi;
}

}  // namespace scan_medium
