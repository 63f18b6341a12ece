// VLE-fluid solver for pure gases and gas mixtures of up to 10 components
// with a cubic equation of state (Peng-Robinson by default; option
// EOS=SRK, RK or VDW on the first component). The thermodynamic core is
// CubicEquationOfState; this class adds the records, the component data
// with its fixed corrections, the options and the one-phase states from
// (p, T) and (d, T). It derives from SplineMixtureSolver but holds no tables,
// so its table bounds are -1.
#pragma once

#include <string>
#include <vector>

#include "cubic/CubicEquationOfState.h"
#include "mixture/SplineMixtureSolver.h"

namespace Vedur {

// State record of the cubic solver: the base record, the step records of the
// difference quotients (main records only) and seven equation-of-state caches.
class PRProperties : public RefrigerantProperties {
public:
    PRProperties(int uniqueID, FluidSolver* solver, int nc);

    PRProperties* pressureStepRecord = nullptr;
    PRProperties* temperatureStepRecord = nullptr;
    PRProperties* compositionStepRecord[kCubicMaxComponents] = {};
    PR_EOS_cache cache;
    PR_EOS_cache liquidCache, vapourCache;
    PR_EOS_cache bubbleLiquidCache, bubbleVapourCache;
    PR_EOS_cache dewLiquidCache, dewVapourCache;
};

// Data of one component as the gas data sets give it.
struct CubicComponentData : CubicComponent {
    std::string library;
    double TMin = 1;        // lower temperature limit of the ideal-gas model [K]
    double TMax = 1e9;      // upper limit [K]
    double TTriple = 0;     // K
    double pTriple = 0;     // Pa
};

class PRSolver : public SplineMixtureSolver, public CubicEquationOfState {
public:
    // Builds the solver from the component data (one entry per component of
    // the medium name, in order); xi holds nc-1 mass fractions, options the
    // option text of each component.
    PRSolver(std::string fullName, const std::vector<std::string>& libraries, const std::vector<std::string>& media,
             const std::vector<std::string>& options, const double* xi,
             const std::vector<CubicComponentData>& components, const CallbackFunctions* callbacks);
    ~PRSolver() override;
    // False when the component table was empty or too long (nothing built).
    bool isValid() const { return valid_; }

    // Registry test: every component from "VOVODEZO" (a row of the XTR gas
    // table) or "VDIWA"/"VDIWA2006" (a heat-atlas row); at most 10
    // components (more are refused with a message).
    static bool ThisSolverMightBeApplicable(std::vector<std::string>& library, std::vector<std::string>& medium,
                                            std::vector<std::string>& options, int& n, int& ncOut,
                                            std::vector<double>& xi, int& fixedComposition,
                                            const CallbackFunctions* callbacks);

    RefrigerantProperties* ConstructProperties(int uniqueID, int nc) override;
    void DestroyProperties(RefrigerantProperties* record) override;
    void prepareProperties(RefrigerantProperties* record) override;
    double M_xi(const double* xi, RefrigerantProperties* record) override;

    void compute1PProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* record) override;
    void compute1PProperties_dTxi(double d, double T, const double* xi, RefrigerantProperties* record) override;

    // Reference state; none can be established before the phase equilibrium
    // of the cubic solver exists, so the offsets stay 0.
    bool setRefPoint(const std::string& options);

    // Molar-mass helpers over complete mass-fraction vectors.
    double M_withCachedValues_xi(const double* xi, RefrigerantProperties* record);
    double _M_xi(const double* xi) const;
    double _M_x(const double* x) const;
    void Mole(const double* xi, double* x) const;
    void Mass(const double* x, double* xi) const;

    double TMax = 1e9;  // smallest upper limit of the ideal-gas models [K]
    double TMin = 1;    // largest lower limit [K]
    bool useSpinodals = false;
    std::vector<double> xiDefault;
    // Per component: its heat-atlas row, or (componentIdIsNASA 1) its NASA
    // species index; -1 when neither.
    std::vector<int> componentId;
    int componentIdIsNASA[kCubicMaxComponents] = {};
    PRProperties* enthalpyScratchProperties = nullptr;
    PRProperties* entropyScratchProperties = nullptr;

private:
    bool valid_ = false;
    // Steps 5 to 7 of both one-phase states at (p, T) with the cache set.
    void finishOnePhase(double p, double T, PRProperties* record);
    static PRProperties* asCubicRecord(RefrigerantProperties* record);
};

}  // namespace Vedur
