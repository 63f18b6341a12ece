// Generation of the water-ammonia equilibrium tables (table file "AmWa.dat")
// from the free-energy model: bubble points by equal fugacities of the two
// phases, the pure ends and the pure-component curves from the saturation
// tables of water and ammonia. Used by the table generator tool and its
// tests; the medium itself only reads the file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mixture/HelmholtzMixture.h"
#include "mixture/SplineMixtureSolver.h"

namespace Vedur {
namespace HelmholtzMixture {

// The counts of the water-ammonia table file.
struct WaterAmmoniaTableLayout {
    static constexpr const char* fileName = "AmWa.dat";
    static constexpr double pMin = 1e5;
    static constexpr double pMax = 1e7;
    static constexpr int nP = 110;
    static constexpr int nSat = 100;
    static constexpr int nXi = 100;
};

class WaterAmmoniaTableBuilder : public SplineMixtureSolver {
public:
    WaterAmmoniaTableBuilder();
    ~WaterAmmoniaTableBuilder() override;

    bool valid() const { return mixture && mixture->valid(); }

    // Component 0 water (upper curve), 1 ammonia.
    void Tsat_pn(double p, int n, double* T) override;
    // xi[0] is the water mass fraction of the liquid. A point whose phases
    // do not agree in pressure and fugacities to kTolerance is counted in
    // failures and described in failureText.
    void bubblePoint_pxi(double p, const double* xi, double* xiVapour, double* dLiquid, double* hLiquid,
                         double* sLiquid, double* dVapour, double* hVapour, double* sVapour, double* T,
                         RefrigerantProperties* record) override;

    static constexpr double kTolerance = 1e-9;
    // Largest relative disagreement of pressure or fugacity of one point.
    double equilibriumError(double p, double T, double dL, double dV, const double* xL, const double* xV);

    std::unique_ptr<CHelmholtzMixture> mixture;
    int failures = 0;
    std::string failureText;

private:
    double lastDL_ = -1e300, lastDV_ = -1e300;
    double lastP_ = -1;
    double lastT_ = -1;
    double lastXV_[2] = {1, 0};
};

}  // namespace HelmholtzMixture
}  // namespace Vedur
