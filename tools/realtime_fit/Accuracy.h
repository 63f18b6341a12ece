// Accuracy of a real-time data set against its source medium: the largest
// deviations per zone and property family over random states (what the
// documentation states) and over a dense grid (what the generator checks).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "SourceFluid.h"
#include "realtime/RTRefrigerant.h"

namespace realtime_fit {

// Zones, first match wins: beyond the outer transport boundaries (the two
// transport families only), the band 0.95 p_c < p < 1.1 p_c (no targets),
// the band below isobar 1 (extrapolated from isobars 1 and 2), the edges of
// the band (0.85-0.95 p_c, 1.1-1.25 p_c), then supercritical, liquid and
// vapour states.
enum Zone {
    ZONE_LIQUID, ZONE_VAPOUR, ZONE_SUPERCRITICAL, ZONE_BELOW_PC, ZONE_ABOVE_PC, ZONE_LOWEST, ZONE_BEYOND,
    ZONE_BAND, ZONES
};
extern const char* const zoneName[ZONES];

// Families: T (K), density, s (J/(kg K)), cp, kappa, lambda, nu, then
// (drho/dp)_h of RT_specificVolume_dvdh_dvdp, the speed of sound and
// (drho/dp)_h of the combined function (its identity on the kappa, T and v
// curves); all but T and s relative.
enum Family {
    FAMILY_T, FAMILY_DENSITY, FAMILY_S, FAMILY_CP, FAMILY_KAPPA, FAMILY_LAMBDA, FAMILY_NU, FAMILY_DRHODP,
    FAMILY_W, FAMILY_IDENTITY, FAMILIES
};
extern const char* const familyName[FAMILIES];
extern const double familyTarget[FAMILIES];

struct Deviations {
    double worst[ZONES][FAMILIES] = {};
    double whereP[ZONES][FAMILIES] = {}, whereH[ZONES][FAMILIES] = {};
    bool seen[ZONES][FAMILIES] = {};
    long states = 0;       // one-phase states compared
    long nonPositive = 0;  // states where (drho/dp)_h <= 0 (every zone)
    double nonPositiveP = 0, nonPositiveH = 0;
    // Folds of the set's isotherms (grid only): states where v does not fall
    // with p along the isotherm, (dv/dp)_T = (dv/dp)_h - (dv/dh)_p (dT/dp)_h cp
    // >= 0, so that another state of the set shares v and T. Counted per zone,
    // with the bands of p and T they lie in and the state where the set's
    // isothermal compressibility lies furthest below zero relative to the
    // source's (foldWorst: -kappa_T,set / kappa_T,source).
    long folds[ZONES] = {};
    // The identity of the combined function by itself, (beta (1 - beta T) +
    // kappa cp / v) / cp on the values it returns (the combined function
    // gives the density surface's (drho/dp)_h instead in the intervals its
    // set flags): largest deviation from the source per zone, with its
    // state, and per isobar interval (i from isobar i to i + 1, as
    // isobarInterval counts) the largest deviation from the source or from
    // the density surface's (drho/dp)_h.
    double identityWorst[ZONES] = {}, identityP[ZONES] = {}, identityH[ZONES] = {};
    std::vector<double> intervalMiss;
    double foldPLow = INFINITY, foldPHigh = 0, foldTLow = INFINITY, foldTHigh = 0;
    double foldWorst = 0, foldP = 0, foldH = 0;
    // Folds of the set's isobars (grid only): states where T does not rise
    // with h, cp <= 0 (an S-shaped isobar: (p, T) has more than one state),
    // counted per zone with the bands of p and h they lie in.
    long isobarFolds[ZONES] = {};
    double isobarFoldPLow = INFINITY, isobarFoldPHigh = 0, isobarFoldHLow = INFINITY, isobarFoldHHigh = -INFINITY;
    double isobarFoldP = 0, isobarFoldH = 0;  // the first
    // States where the compressibility is not positive, of RT_compressibility
    // or of the combined function (every zone), with the first.
    long kappaNonPositive = 0;
    double kappaNonPositiveP = 0, kappaNonPositiveH = 0;
    // States where the speed of sound of RT_speedOfSound is not within a
    // factor 2 of the source's, and where it takes its floor of 1e-5 m/s
    // (every zone), with the farthest (factor, w over the source's or its
    // reciprocal).
    long wBeyondFactor2 = 0, wFloor = 0;
    double wWorstFactor = 1, wWorstP = 0, wWorstH = 0;
    // Above p_c, grid pressures where T falls across the split line between
    // the liquid and the vapour curves (a step down: (p, T) then has two
    // states there), with the band of p and the largest step (K).
    long splitSteps = 0;
    double splitStepPLow = INFINITY, splitStepPHigh = 0, splitStepWorst = 0, splitStepP = 0;
    // Grid pressures outside the isobar intervals that reach into the band
    // 0.95-1.1 p_c where T falls across the boundary of the two vapour
    // regions, with the largest step (K) and its pressure.
    long vapourSteps = 0;
    double vapourStepWorst = 0, vapourStepP = 0;
    // Grid pressures below the set's taper start (rtBoundaryTaperStart) where the liquid next to
    // the set's bubble line is hotter than its bubble temperature or the
    // vapour next to its dew line colder than its dew temperature (by more
    // than kSaturationTolerance), and the largest such difference.
    long saturationMisses = 0;
    double saturationMissWorst = 0, saturationMissP = 0, saturationMissH = 0;
};

// The set under test: its tables and the lowest temperature of its
// transport comparison (0: all states).
constexpr double kSaturationTolerance = 1e-6;  // K

struct SetUnderTest {
    const char* name;
    Vedur::RTDataSet tables;
    double transportTmin;
};

// Random one-phase states (fixed seed): p log-uniform between the lowest and
// the highest isobar, with shares exactly at both and in the two
// extrapolated bands; h uniform from h(p, T_triple + 2 K) to h_max. States
// that the set or the source puts into the two-phase region are left out;
// drawing goes on until count states are compared.
Deviations randomAccuracy(const SetUnderTest& set, const Source& src, std::uint64_t seed, long count);

// The dense grid: in every interval of neighbouring isobars four pressures
// (its lower end and three inside; 40 and twice the enthalpies in the
// intervals that reach into 0.9-1.25 p_c, where the isotherms and isobars
// next to the critical point may fold between two grid pressures), the
// highest isobar and the edges of the zones, each with `enthalpies`
// enthalpies from h(p, T_triple + 2 K) to h_max, and states 3, 30, 300 and
// 3000 J/kg outside the saturation enthalpies of the set and of the source;
// in those intervals besides a lattice between these pressures (at 0.31 of
// their step) with 400 enthalpies each (at the middles of their steps).
Deviations gridAccuracy(const SetUnderTest& set, const Source& src, int enthalpies);

// One line each on the folds of the isotherms and of the isobars (empty
// where the grid found none), on compressibilities that are not positive,
// and on speeds of sound beyond a factor 2 of the source's or at the floor.
std::string foldSummary(const Deviations& d, double p_c);

// Where the two vapour regions of the set bound to rec meet at p (a fixed
// enthalpy, or a fixed amount above the dew line below p_c and above the
// split line from p_c up); NaN where the set has no lower vapour region at
// p, or where p lies in an isobar interval that reaches into the band
// 0.95-1.1 p_c (there the regions are not made to meet).
double vapourRegionBoundary(const Vedur::RTDataSet& tables, RTRefrigerant* rec, double p);

// The step of T across the enthalpy h along the isobar p of the set bound
// to rec.
double temperatureStep(RTRefrigerant* rec, double p, double h);

// The larger deviations of both.
void merge(Deviations& into, const Deviations& other);

// One line per zone with the largest deviation of the identity by itself
// and of (drho/dp)_h of the density surface.
std::string identityTable(const Deviations& d, const char* lead);

// One line per zone with the largest deviation of each family ("-" where
// the zone has no state, * beyond the target).
std::string zoneTable(const Deviations& d, const char* lead);

// The figure the documentation states (and the tests, with their margin):
// the target where it is met, else the measured deviation rounded up to
// two significant digits.
double boundOf(const Deviations& d, int zone, int family);

}  // namespace realtime_fit
