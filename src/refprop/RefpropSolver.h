// Solver of the media of the library "REFPROP": pure fluids (".FLD"),
// pseudo-pure fluids (".PPF"), predefined mixtures (".MIX") and lists of
// component files. Every property comes from the user's REFPROP library,
// opened at run time from the configured place (<data path>/Refprop/linux64,
// else the loader's search path).
//
// REFPROP holds one fluid setup for the whole process. ActiveRefpropSolver
// names the solver it is set up for; a solver that calls the library while
// another one is active sets it up again first. lock_refprop guards every
// call of the library, the setup and the two globals; it is the innermost
// library lock and is not taken again by a thread that holds it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/FluidSolver.h"
#include "framework/LibraryLock.h"
#include "framework/SolverCapabilities.h"
#include "framework/SolverClassTable.h"
#include "refprop/RefpropApi.h"
#include "refprop/RefpropSaturationTable.h"

namespace Vedur {

class RefpropSolver;

extern LibraryMutex lock_refprop;
// Every live solver (guarded by lock_refprop).
extern std::vector<RefpropSolver*>& RefpropSolverList;
// The solver REFPROP is set up for, or null (guarded by lock_refprop).
extern RefpropSolver* ActiveRefpropSolver;

// Holds lock_refprop unless the calling thread holds it already.
class RefpropLock {
public:
    RefpropLock() : taken_(!lock_refprop.heldByCurrentThread()) {
        if (taken_) lock_refprop.lock();
    }
    ~RefpropLock() {
        if (taken_) lock_refprop.unlock();
    }
    RefpropLock(const RefpropLock&) = delete;
    RefpropLock& operator=(const RefpropLock&) = delete;

private:
    bool taken_;
};

class RefpropSolver : public FluidSolver, public FixedCompositionMixture, private SolverCallHooks {
public:
    // Registry test: accepts a medium whose components all belong to the
    // library "REFPROP" and name fluid files found inside the REFPROP folder
    // (RefpropFiles.h), when the configured library opens and has every
    // required routine. Appends ".FLD" to names without an extension and
    // expands a ".MIX" file into its components and mole fractions
    // (fixedComposition = 1).
    static bool ThisSolverMightBeApplicable(std::vector<std::string>& library, std::vector<std::string>& medium,
                                            std::vector<std::string>& options, int& n, int& ncOut,
                                            std::vector<double>& xi, int& fixedComposition,
                                            const CallbackFunctions* callbacks);
    // Registry factory; null when the solver's own opening of the library or
    // REFPROP's setup of the fluids fails.
    static FluidSolver* construct(const SolverConstruction& request);

    RefpropSolver(std::string key, const char** libraryNames, const char** mediumNames, const char** optionTexts,
                  const double* xi, int ncCaller, int ncIn, int moleFractionFlag, const CallbackFunctions* callbacks);
    ~RefpropSolver() override;

    RefrigerantProperties* ConstructProperties(int uniqueID, int ncRecord) override;
    void DestroyProperties(RefrigerantProperties* props) override;
    bool deletedWithLastObject() const override { return true; }
    // Bracket every exported call: a call in which REFPROP could not be set
    // up gives -1 from then on without calling the library, and the records
    // it touched compute everything afresh on their next call.
    void enterCall() override;
    void leaveCall() override;

    // Sets REFPROP up for this solver's fluid on behalf of props (its x and M
    // are written, setup messages go through it). False, after one message
    // with the medium name and the library's text, when REFPROP cannot set
    // up the fluids. The caller holds lock_refprop and makes the solver
    // active.
    bool setupDynamicMixture(RefrigerantProperties* props);
    // setupDynamicMixture, then this solver is active (no solver is after a
    // failed setup).
    bool checkCurrentMedium(RefrigerantProperties* props);
    // A ".MIX" medium is a fixed mixture a table may be built of (mass
    // fractions of its file's composition); pure, pseudo-pure and listed
    // media are not.
    bool hasFixedComposition() const override;
    void fixedMassFractions(double* xi, int n) const override;
    bool calculatesMixtureDensityDerivative() const override { return calculateMixtureDensityDerivative; }
    void setCalculateMixtureDensityDerivative(bool value) override { calculateMixtureDensityDerivative = value; }
    bool usesRefpropInternalSplines() const override { return useRefpropInternalSplines; }
    void setUseRefpropInternalSplines(bool value) override { useRefpropInternalSplines = value; }

    // Record operations; each one holds lock_refprop and first sets REFPROP
    // up for this solver when another one is active.
    void prepareProperties(RefrigerantProperties* props) override;
    double M_xi(const double* xi, RefrigerantProperties* props) override;
    void computeCriticalPoint_T_xi(const double* xi, RefrigerantProperties* props) override;
    void computeCriticalPoint_p_xi(const double* xi, RefrigerantProperties* props) override;
    void computeSaturationProperties_Txi(double T, const double* xi, RefrigerantProperties* props) override;
    void computeSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    void compute1PProperties_dTxi(double d, double T, const double* xi, RefrigerantProperties* props) override;
    void compute1PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* props) override;
    void compute1PProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* props) override;
    void compute1PProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* props) override;
    void compute1PProperties_Thxi(double T, double h, const double* xi, RefrigerantProperties* props) override;
    void compute1PProperties_Tsxi(double T, double s, const double* xi, RefrigerantProperties* props) override;
    void compute1PProperties_pdxi(double p, double d, const double* xi, RefrigerantProperties* props) override;
    void computeTransportProperties(RefrigerantProperties* props) override;
#define VEDUR_REFPROP_PAIR(SUF)                                                                               \
    void computeVLEProperties_##SUF(double x, double y, const double* xi, RefrigerantProperties* props) override; \
    void compute2PProperties_##SUF(double x, double y, const double* xi, RefrigerantProperties* props) override;   \
    void computeVLEAdditionalProperties_##SUF(double, double, const double*, RefrigerantProperties*) override {}  \
    void computeVLETransportProperties_##SUF(double, double, const double*, RefrigerantProperties*) override {}
    VEDUR_STATE_SUFFIXES(VEDUR_REFPROP_PAIR)
#undef VEDUR_REFPROP_PAIR
    void computeVLEProperties_pqxi(double p, double q, const double* xi, RefrigerantProperties* props) override;
    void computeVLEProperties_Tqxi(double T, double q, const double* xi, RefrigerantProperties* props) override;
    // Mole-fraction weighted max(triple point, lower limit of the equation of
    // state) of the components, K; also refreshes the transport model limits.
    double guessForTripleTemperature();

    bool usable() const { return usable_; }

    // Converts this pure fluid's REFPROP fluid file into the JSON fluid
    // description "VLEFluid_<name>.json" in the data path (read as the
    // medium USER_<name>); write false: converts without writing. Mixtures
    // are not converted. Call while this solver is the active one.
    void exportFLDToVedurFileFormat(bool write, std::string name, const CallbackFunctions* callbacks);
    // The information record of this pure fluid from its fluid file; the
    // default record for a mixture. Call while this solver is the active one.
    using FluidSolver::getVLEFluidInfoStruct;
    VLEFluidInfoStruct getVLEFluidInfoStruct(const CallbackFunctions* callbacks);

    void* libraryHandle = nullptr;
    ::Vedur::RefpropEntryPoints RefpropEntryPoints;  // the entry table
    std::string refpropPath;
    // Full paths of the component files and of the mixing-parameter file.
    std::vector<std::string> componentFiles;
    std::string mixingFile;
    bool isPseudoPureFluid = false;
    bool compositionInMoleFractions = false;
    bool useRefpropInternalSplines = false;
    bool calculateMixtureDensityDerivative = true;
    bool vleFromTwoPhaseEnabled = false;
    bool interpolateTwoPhaseProperties = false;
    double massFractions[REFPROP_MAX_COMPONENTS] = {};
    double moleFractions[REFPROP_MAX_COMPONENTS] = {};
    // HYBRIDMODE: the saturation table (owned) and its use.
    RefpropSplineInterpolationForSaturationProperties* saturationTable = nullptr;
    bool hybridMode = false;
    bool surfaceTensionAvailable = true;
    double minTemperatureSurfaceTension = 0, minTemperatureViscosity = 0, minTemperatureThermalConductivity = 0;
    double maxDensityViscosity = 999999, maxDensityThermalConductivity = 999999;

private:
    // Which inputs of a one-phase pair keep their given values.
    struct KeptInputs {
        bool p, h, s;
    };
    // Sets REFPROP up for this solver on behalf of props when another
    // solver is active; the caller holds lock_refprop. False when the setup
    // failed in this call: props then reads -1 and the operation returns.
    bool activate(RefrigerantProperties* props);
    // The model codes REFPROP uses for component 1, by model type ("EOS",
    // "CP0", "TCX", "ETA", "MLT", "DL", "DV", "STN", "PS", "SBL").
    std::map<std::string, std::string> modelCodes();
    // Component i (from 1): max(triple point, lower limit of the equation of
    // state), K; stores the transport models' limits.
    double componentLowerLimit(int i);
    // The critical block of props from its mole fractions x.
    void criticalCore(RefrigerantProperties* props, const char* context, bool transport);
    // The critical block of a mixture record from its mass fractions.
    void criticalPointOfComposition(RefrigerantProperties* props, const char* context);
    // The (T, h) or (T, s) state.
    void temperatureFlash(double T, double value, bool entropy, RefrigerantProperties* props);
    // Saturation at T (temperatureGiven) or p.
    void saturation(double value, bool temperatureGiven, RefrigerantProperties* props);
    // Properties of props at T (K) and D (mol/L) in SI units.
    void completeState(RefrigerantProperties* props, double T, double D, KeptInputs kept);
    // The composition derivative of the density at (p, h) after a state.
    bool flashReachesInputs(RefrigerantProperties* r, double P, double Y, bool entropy, double T, double D,
                            const char* context);
    void densityDerivative_ph(RefrigerantProperties* props, double p, double h, int kph, double D);

    // The VLE block of a state (member: index of the input pair in the
    // table of the phase-split operations).
    void vleState(int member, double a, double b, RefrigerantProperties* props);
    void phaseSplit(int member, double a, double b, const double* xi, RefrigerantProperties* props);
    // The two-phase state mixed from the VLE block of the same pair.
    void twoPhaseState(int member, double a, double b, const double* xi, RefrigerantProperties* props);
    // The density derivatives of a two-phase mixture state at (p, h) as
    // difference quotients of neighbouring states.
    void twoPhaseDifferenceQuotients(double p, double h, RefrigerantProperties* props);
    // The critical block of props from the saturation table.
    void copyTableCriticalData(RefrigerantProperties* props) const;
    // Saturation at T (byT) or p from the HYBRIDMODE table.
    void tableSaturation(double value, bool byT, RefrigerantProperties* props);

    bool usable_ = false;
};

}  // namespace Vedur
