// The real-time data sets as VLE media of the library "RUVEZOV" (for
// example "RUVEZOV.R134A"): the framework's state setting drives the
// overrides here, which fill the property records from the RT_* functions.
// Every record carries its own RTRefrigerant and with it its own caches, so
// records of one solver do not disturb each other; one record must not be
// used by two threads at once.
#pragma once

#include <string>
#include <vector>

#include "framework/FluidSolver.h"
#include "framework/SolverClassTable.h"
#include "realtime/RTRefrigerant.h"

namespace Vedur {

// Property record of a real-time medium.
class RTRefrigerantProperties : public RefrigerantProperties {
public:
    RTRefrigerantProperties(int uniqueID, FluidSolver* solver, int nc) : RefrigerantProperties(uniqueID, solver, nc) {}

    void* solverData = nullptr;  // the record's RTRefrigerant, set by the solver
    // Specific volume and its derivatives at constant p and at constant h of
    // the last one-phase evaluation.
    double v = -1e300, dvdh = -1e300, dvdp = -1e300;
    // The speed of sound took its floor once (reported once per record).
    bool speedOfSoundFloored = false;
    // While the record's saturated states are deferred: T, d and s of both
    // are written already (RTSolver::computeSaturatedLeadingValues).
    bool leadingSaturatedKnown = false;
    // The side of the phase boundary (-1 liquid, 1 vapour) that the (d, T)
    // search's bounds gave the one-phase state (sideP, sideH); 0: none.
    int side = 0;
    double sideP = -1, sideH = -1;
};

class RTSolver : public FluidSolver {
public:
    // Registry test: one component of the library "RUVEZOV" whose medium
    // names a data set; reports an unknown medium.
    static bool ThisSolverMightBeApplicable(std::vector<std::string>& library, std::vector<std::string>& medium,
                                            std::vector<std::string>& options, int& n, int& ncOut,
                                            std::vector<double>& xi, int& fixedComposition,
                                            const CallbackFunctions* callbacks);
    static FluidSolver* construct(const SolverConstruction& request);

    RTSolver(std::string medium, std::string library, std::string options, int nc,
             const CallbackFunctions* callbacks);
    ~RTSolver() override;

    VLEFluidInfoStruct getVLEFluidInfoStruct() override;
    RefrigerantProperties* ConstructProperties(int uniqueID, int nc) override;
    void DestroyProperties(RefrigerantProperties* props) override;
    void prepareProperties(RefrigerantProperties* props) override;
    void computeSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    void computeSaturationProperties_Txi(double T, const double* xi, RefrigerantProperties* props) override;
    void computeSaturationProperties_dxi(double d, const double* xi, RefrigerantProperties* props) override;
    void setSaturationProperties_dxi(double d, const double* xi, RefrigerantProperties* props) override;
    // A (p, h) state at a new pressure takes only the saturation enthalpies
    // for its phase test; the saturated states follow when read.
    void computeSaturationEnthalpies_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    void computeDeferredSaturatedStates(RefrigerantProperties* props) override;
    bool computeSaturatedLeadingValues(RefrigerantProperties* props) override;
    // The fields of a one-phase (p, h) state that a reader of T, d, s or q
    // alone left for later.
    void computeDeferredStateFields(RefrigerantProperties* props) override;
    void computeProperties_dTxi(double d, double T, const double* xi, RefrigerantProperties* props) override;
    void compute1PProperties_dTxi(double d, double T, const double* xi, RefrigerantProperties* props) override;
    void compute2PProperties_dTxi(double d, double T, const double* xi, RefrigerantProperties* props) override;
    void compute1PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* props) override;
    void compute1PProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* props) override;
    void compute1PProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* props) override;
    // Two phases: the framework's mixing, with the density derivatives and
    // the speed of sound of the set itself (those of the record's functions).
    void compute2PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* props) override;
    void compute2PProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* props) override;
    void compute2PProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* props) override;
    void computeTransportProperties(RefrigerantProperties* props) override;
    // One-phase (p, d), (T, h) and (T, s) by searches held to the zone the
    // set extrapolates to; no state there: one message and -1.
    void compute1PProperties_pdxi(double p, double d, const double* xi, RefrigerantProperties* props) override;
    void compute1PProperties_Thxi(double T, double h, const double* xi, RefrigerantProperties* props) override;
    void compute1PProperties_Tsxi(double T, double s, const double* xi, RefrigerantProperties* props) override;
    // (T, q) above the critical temperature has no two phases: refused.
    void setState_Tqxi(double T, double q, const double* xi, RefrigerantProperties* props) override;

private:
    // The one-phase state at the record's p and h (entropy evaluated or kept).
    // side: that of RTRefrigerantProperties::side, 0 for none. False, with
    // every value unset after one message, where the state lies beyond what
    // the set extrapolates to (refusedBeyondRange).
    bool onePhaseAt(RTRefrigerantProperties* r, bool evaluateEntropy, int side = 0);
    // The one-phase state of T and h (enthalpy) or s on the isotherm.
    void stateOnIsotherm(RTRefrigerantProperties* r, double T, double value, bool enthalpy);
    // The state of (d, T) found by the set's own search, of either phase.
    void stateFromDensityTemperature(RTRefrigerantProperties* r, double d, double T);
    // After a two-phase mixing of the record's (p, h): the set's density
    // derivatives, heat capacity ratio and speed of sound there.
    void twoPhaseDerivatives(RTRefrigerantProperties* r);
    // Beyond the fitted range: true (after one message, every value unset)
    // when the record's state lies outside the zone the set extrapolates to
    // or the extrapolated curves give no stable state there.
    bool refusedBeyondRange(RTRefrigerantProperties* r, const char* function, double T, double v, double cp,
                            double kappa, double w2);
    double triplePressure_ = -1, tripleTemperature_ = -1;
};

}  // namespace Vedur
