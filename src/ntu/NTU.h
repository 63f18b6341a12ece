// NTU heat exchanger between a gas stream and a VLE-fluid stream: the
// shared models with their medium objects, the per-object records, the
// effectiveness relations and the zone models.
#pragma once

#include <string>

#include "framework/LibraryLock.h"
#include "framework/Messages.h"

namespace Vedur {

// One stream of a model request.
struct NTUMediumDescription {
    const char* name;
    int flags;
    const double* xi;
    int nc;
    int condensingIndex;  // gas: the condensing component; VLE: reserved, never read
};

struct NTUCache;
struct NTUModel;

// (gas xi, VLE xi, object, model, kA, kA fraction, gas p, h, mass flow,
// VLE p, h, mass flow) -> residual or result.
using NTUOperation = double (*)(const double*, const double*, NTUCache*, NTUModel*, double, double, double, double,
                                double, double, double, double);

// Shared by all objects of one key; owns three gas and three VLE objects.
struct NTUModel {
    NTUOperation counterFlowGasVLE = nullptr;
    NTUOperation parallelFlowGasVLE = nullptr;
    NTUOperation combinedGasVLE = nullptr;
    NTUOperation computeGasVLE = nullptr;
    void* gas[3] = {};
    void* vle[3] = {};
    int ncGas = 0;
    int ncVLE = 0;
    // The media names, for the messages of an evaluation.
    std::string gasName, vleName;
    // Held by every object-function evaluation: objects of one key share
    // the medium objects and their state caches.
    LibraryMutex evaluation;
};

constexpr double kNTUUnset = -1e300;
// The result of counter or parallel flow given a negative flow rate (the
// object stays as it was, the outputs are -1 and the zone code -1).
constexpr double kNTUNegativeFlow = -1e20;
constexpr int kNTUMaxFractions = 20;
// A mass flow rate below this (in magnitude, kg/s) counts as none: that
// stream takes the other's inlet temperature, the other stays unchanged.
// Above it every capacity rate and NTU of the relations is a normal number
// for kA up to 1e30.
constexpr double kNTUNoFlow = 1e-200;
// A kA (W/K) below this in magnitude transfers no heat.
constexpr double kNTUNoKA = 1e-200;

// The NTU external object.
struct NTUCache {
    NTUModel* model = nullptr;
    int id = 0;
    double result = kNTUUnset;
    double dhGas = kNTUUnset, dhVLE = kNTUUnset;
    double kAFraction = kNTUUnset, kAFractionZone1 = kNTUUnset, kAFractionZone2 = kNTUUnset;
    int zone = -1;
    double splitMarker = kNTUUnset;
    // Inputs of the last split search (computeGasVLE) whose result and
    // outputs the object still holds; kA unset once another evaluation ran.
    double kA = kNTUUnset, pGas = kNTUUnset, hGas = kNTUUnset, mGas = kNTUUnset;
    double pVLE = kNTUUnset, hVLE = kNTUUnset, mVLE = kNTUUnset;
    // The object's own sinks as given at creation (null: the process's when
    // it reports) and its instance name (owned): its calls' messages go
    // there and name it.
    CallbackFunctions route{};
    double* xiGas = nullptr;  // owned, kNTUMaxFractions values
    double* xiVLE = nullptr;  // owned, kNTUMaxFractions values
    double dhGasZone[3] = {kNTUUnset, kNTUUnset, kNTUUnset};
    double dhVLEZone[3] = {kNTUUnset, kNTUUnset, kNTUUnset};
    int ncGas = 0, ncVLE = 0;
    int maxComponents = kNTUMaxFractions;
    int iterations = 0;
    // Set while the split search probes: an evaluation that a medium query
    // makes impossible then reports nothing (the search reports once).
    bool quiet = false;
    // Why the last evaluation or search failed (the text of its message),
    // empty after one that did not.
    std::string failure;
};

// The medium operations of the zone models; by default the exported gas and
// VLE functions. Tests may replace entries (restore with resetNTUMedia).
struct NTUMediaFunctions {
    void* (*createGas)(const char* name, int flags, const double* xi, int nc, int condensingIndex,
                       const char* instanceName);
    void (*destroyGas)(void* object);
    void* (*createVLE)(const char* name, int flags, const double* xi, int nc, const char* instanceName);
    void (*destroyVLE)(void* object);
    double (*criticalPressure)(const double* xi, void* vle);
    double (*bubbleEnthalpy)(double p, const double* xi, void* vle);
    double (*dewEnthalpy)(double p, const double* xi, void* vle);
    double (*bubbleTemperature)(double p, const double* xi, void* vle);
    double (*dewTemperature)(double p, const double* xi, void* vle);
    double (*temperature_ph)(double p, double h, const double* xi, void* vle);
    double (*enthalpy_pT)(double p, double T, const double* xi, void* vle);
    double (*gasTemperature_ph)(double p, double h, const double* xi, void* gas);
    double (*gasCp_ph)(double p, double h, const double* xi, void* gas);
    double (*gasEnthalpy_pT)(double p, double T, const double* xi, void* gas);
    double (*cp_ph)(double p, double h, const double* xi, void* vle);
};
NTUMediaFunctions& ntuMedia();
void resetNTUMedia();

extern LibraryMutex lock_solvermap_ntu;
extern LibraryMutex lock_ntu;
extern LibraryMutex lock_NTU_ID;

NTUModel* getNTUModel(const char* instanceName, const CallbackFunctions* callbacks, NTUMediumDescription gas,
                      NTUMediumDescription vle);
NTUModel* NTUModel_Constructor(const char* instanceName, NTUMediumDescription gas, NTUMediumDescription vle);
void NTUModel_Destructor(NTUModel* model);
void removeNTUSolver(NTUModel* model);
NTUCache* NTUCache_Constructor(int id, NTUModel* model);
void NTUCache_Destructor(NTUCache* cache);
int get_ntuPointer_ID();
void inc_ntuPointer_ID();
void reset_ntuPointer_ID();
// The model key of two stream descriptions.
std::string mixtureKey_NTU(const char* firstWord, const char* secondWord, const NTUMediumDescription& first,
                           const NTUMediumDescription& second);
// Releases the table, its models and their medium objects (no lock; not
// concurrently with any NTU call).
void free_SolverMap_NTU();
// Test hook: the number of models the table accepts (65535 by default).
void setNTUMapCapacity(int capacity);

// Single-phase relations between stream a (gas) and b (VLE): enthalpy
// changes for a kA, and the kA for a given change of b.
void NTU_HX_GeneralHX_Functions_counterFlowSinglePhase(double Ta, double Tb, double ca, double cb, double ma,
                                                       double mb, double kA, double* dha, double* dhb);
void NTU_HX_GeneralHX_Functions_inverseCounterFlowSinglePhase(double Ta, double Tb, double ca, double cb, double ma,
                                                              double mb, double dhb, double* kA, double* dha);
void NTU_HX_GeneralHX_Functions_parallelFlowSinglePhase(double Ta, double Tb, double ca, double cb, double ma,
                                                        double mb, double kA, double* dha, double* dhb);
void NTU_HX_GeneralHX_Functions_inverseParallelFlowSinglePhase(double Ta, double Tb, double ca, double cb, double ma,
                                                               double mb, double dhb, double* kA, double* dha);

double NTU_HX_GeneralHX_Functions_counterFlowGasVLE(const double* xiGas, const double* xiVLE, NTUCache* cache,
                                                    NTUModel* model, double kA, double phi, double pG, double hG,
                                                    double mG, double pV, double hV, double mV);
double NTU_HX_GeneralHX_Functions_parallelFlowGasVLE(const double* xiGas, const double* xiVLE, NTUCache* cache,
                                                     NTUModel* model, double kA, double phi, double pG, double hG,
                                                     double mG, double pV, double hV, double mV);
double NTU_HX_GeneralHX_Functions_combinedGasVLE(const double* xiGas, const double* xiVLE, NTUCache* cache,
                                                 NTUModel* model, double kA, double phi, double pG, double hG,
                                                 double mG, double pV, double hV, double mV);
double NTU_HX_GeneralHX_Functions_computeGasVLE(const double* xiGas, const double* xiVLE, NTUCache* cache,
                                                NTUModel* model, double kA, double phi, double pG, double hG,
                                                double mG, double pV, double hV, double mV);

}  // namespace Vedur
