// Samples a reference equation of state and its transport model with the
// library's Helmholtz code, for the refit of the XTR coefficient blocks
// (tools/gas/generate_xtr_data.py).
//
//   sample_xtr_sources [--data <folder>] [--bubble] <fluid> <gas T...> -- <liquid T...>
//
// fluid is a database name or USER_<name> (coefficient file VLEFluid_<name>.json
// in the folder given with --data). Prints one line per temperature:
//   G T cp0 eta0 lambda0      ideal-gas cp (J/(kg K)) and the dilute-gas
//                              transport (Pa s, W/(m K)), -1 when missing
//   L T rho cp eta lambda     saturated liquid (bubble line)
// A line "X T" marks a liquid temperature whose saturation solve failed.
// With --bubble (pseudo-pure fluids such as air) the liquid is the state at
// the pressure of the fluid's bubble-line ancillary, not a phase equilibrium
// of the equation.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/Globals.h"
#include "framework/Messages.h"
#include "helmholtz/BaseTransportProperties.h"
#include "helmholtz/HelmholtzEquationOfStateVLE.h"
#include "helmholtz/TransportPropertiesCData.h"

using namespace Vedur;
using namespace Vedur::Helmholtz;
using Vedur::Helmholtz::TransportProperties::TRANSPORT_NOT_AVAILABLE;

namespace {

double orMissing(double v) { return v > 2 * TRANSPORT_NOT_AVAILABLE ? v : -1; }

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--data") == 0) {
        Gb_initialize();
        Gb_setDataPathCandidates({argv[2]});
        first = 3;
    }
    bool bubbleLine = false;
    if (argc > first && std::strcmp(argv[first], "--bubble") == 0) {
        bubbleLine = true;
        ++first;
    }
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: %s [--data <folder>] <fluid> <gas T...> -- <liquid T...>\n", argv[0]);
        return 2;
    }
    const char* fluid = argv[first];
    std::vector<double> gas, liquid;
    bool inLiquid = false;
    for (int i = first + 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            inLiquid = true;
            continue;
        }
        (inLiquid ? liquid : gas).push_back(std::strtod(argv[i], nullptr));
    }
    CallbackFunctions callbacks;
    resetCallbackFunctions(&callbacks);
    HelmholtzEquationOfStateVLE eos(fluid, "", false, 150, &callbacks);
    if (!eos.valid()) {
        std::fprintf(stderr, "no equation of state for %s\n", fluid);
        return 1;
    }
    TransportProperties::TransportPropertiesCData transport(&eos, &callbacks);
    const double R = eos.coefficients.SpecificGasConstant;
    for (double T : gas) {
        // The dilute gas: a density far below any residual contribution.
        const double d = 1e-7;
        double cp = 0, beta = 0, kappa = 0, cv = 0, cp0R = 0;
        eos.getState(d, T, nullptr, nullptr, nullptr, &cp, &beta, &kappa, nullptr, nullptr, nullptr, &cv, &cp0R,
                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        double eta = 0, lambda = 0;
        transport.TransportProperties(d, T, cp, beta, kappa, cv, cp0R, &eta, &lambda);
        std::printf("G %.10g %.15g %.15g %.15g\n", T, cp0R * R, orMissing(eta), orMissing(lambda));
    }
    StatePointData bubble, dew;
    for (double T : liquid) {
        bubble = StatePointData{};
        dew = StatePointData{};
        bubble.d = eos.BubbleDensity(T);
        dew.d = eos.DewDensity(T);
        if (bubbleLine) {
            // Newton in the density from the ancillary's density.
            const double pBubble = eos.LiquidPressure(T);
            double d = bubble.d;
            bool converged = false;
            for (int i = 0; i < 50 && !converged && d > 0; ++i) {
                double p = 0, dpdd = 0;
                eos.getState(d, T, &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &dpdd);
                if (!(dpdd > 0)) break;
                const double step = (p - pBubble) / dpdd;
                d -= step;
                converged = std::fabs(step) < 1e-12 * d;
            }
            if (!converged) {
                std::printf("X %.10g\n", T);
                continue;
            }
            bubble.d = d;
            eos.getState(d, T, nullptr, nullptr, nullptr, &bubble.cp, &bubble.beta, &bubble.kappa, nullptr, nullptr,
                         nullptr, nullptr, &bubble.cp0R, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        } else if (!eos.CalculateSaturationProperties(T, &bubble, &dew)) {
            std::printf("X %.10g\n", T);
            continue;
        }
        double cv = 0, eta = 0, lambda = 0;
        eos.getState(bubble.d, T, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     &cv, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        transport.TransportProperties(bubble.d, T, bubble.cp, bubble.beta, bubble.kappa, cv, bubble.cp0R, &eta,
                                      &lambda);
        std::printf("L %.10g %.15g %.15g %.15g %.15g\n", T, bubble.d, bubble.cp, orMissing(eta), orMissing(lambda));
    }
    return 0;
}
