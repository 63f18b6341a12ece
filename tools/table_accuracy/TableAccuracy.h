// The accuracy of the table media against their source media on random
// states: the reference tables of the guide, the zones, the bands along the
// first and last knot rows and columns, and the saturation and two-phase
// temperatures of a pseudo-pure blend per pressure band. Used by
// measure_table_accuracy (which prints the tables the guide quotes) and by
// the sweeps that hold the tables to the guide's figures.
//
// States are uniform in ln p and h inside the table's second and
// second-to-last knots of each axis (beyond them inputs are drawn into the
// outermost cells), fixed seed. The critical zone is |p/pc - 1| <= 0.1 and
// |T/Tc - 1| <= 0.02 (T of the source); the general zone is the rest.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "framework/RefrigerantProperties.h"
#include "interpolation/BicubicSplineInterpolationSolver.h"
#include "interpolation/LinearInterpolationSolver.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace zelmo_tools {

struct TableSpec {
    const char* key;
    const char* source;
    std::string name;  // the medium name of the table
};

inline const TableSpec kTables[] = {
    {"spline-water", "VEDUR.WATER",
     "INTERPOLATION.CREATESPLINE(P=[1E4:5E7:100],H=[5E4:4E6:200],NSTEPSAT=500,MEDIUMNAME=VEDUR.WATER)"},
    {"spline-co2", "VEDUR.CO2",
     "INTERPOLATION.CREATESPLINE(P=[5.2E5:2E7:50],H=[5E4:6.5E5:100],NSTEPSAT=300,MEDIUMNAME=VEDUR.CO2)"},
    {"linear-water", "VEDUR.WATER", "INTERPOLATION.CREATELINEAR(P=[1E4:5E7:100],H=[5E4:4E6:200],MEDIUMNAME=VEDUR.WATER)"},
    {"bicubic-water", "VEDUR.WATER",
     "INTERPOLATION.CREATEBICUBICSPLINE(P=[1E4:5E7:100],H=[5E4:4E6:200],MEDIUMNAME=VEDUR.WATER)"},
    {"bicubic-co2", "VEDUR.CO2", "INTERPOLATION.CREATEBICUBICSPLINE(P=[5.2E5:2E7:50],H=[5E4:6.5E5:100],MEDIUMNAME=VEDUR.CO2)"},
    {"bicubic-propane", "VEDUR.PROPANE",
     "INTERPOLATION.CREATEBICUBICSPLINE(P=[5E4:1E7:60],H=[0:9E5:120],MEDIUMNAME=VEDUR.PROPANE)"},
    {"r407c", "VEDUR.R407CPPF",
     "INTERPOLATION.CREATESPLINE(P=[1E5:4E6:60],H=[1E5:5E5:120],NSTEPSAT=300,MEDIUMNAME=VEDUR.R407CPPF)"},
};

struct Largest {
    double value = 0, p = 0, h = 0, T = 0;
    void take(double e, double pv, double hv, double Tv) {
        if (!(e <= value)) value = e, p = pv, h = hv, T = Tv;
    }
};

struct ZoneStats {
    long count = 0, refused = 0;
    Largest T, rho, s;
};

// The table's knot rows and columns, and the region inside its second and
// second-to-last knots.
struct Axes {
    std::vector<double> rows;     // pressure knots (or row pressures)
    std::vector<double> columns;  // enthalpy knots (or column enthalpies)
    double pLow_, pHigh_, hLow_, hHigh_;
    double pLow() const { return pLow_; }
    double pHigh() const { return pHigh_; }
    double hLow() const { return hLow_; }
    double hHigh() const { return hHigh_; }
};

class Measurement {
public:
    explicit Measurement(const TableSpec& spec) : spec_(spec) {
        source_ = Vedur_VLEFluid_createExternalObject(spec.source, 0, nullptr, 1, "measure.source");
        table_ = Vedur_VLEFluid_createExternalObject(spec.name.c_str(), 0, nullptr, 1, "measure.table");
        if (!source_ || !table_) return;
        double dc, hc, sc;
        Vedur_VLEFluid_criticalDataRecord_xi(nullptr, source_, &dc, &hc, &pc_, &sc, &Tc_);
        Vedur::FluidSolver* solver = static_cast<Vedur::RefrigerantProperties*>(table_)->vleFluidSolver();
        if (auto* spline = dynamic_cast<Vedur::SplineInterpolationSolver*>(solver)) {
            axes_.rows = spline->Knotsp;
            axes_.columns.assign(spline->Knotsh.begin(), spline->Knotsh.begin() + spline->nSteph);
        } else if (auto* bicubic = dynamic_cast<Vedur::BicubicSplineInterpolationSolver*>(solver)) {
            splitTableAxes(*bicubic);
        } else if (auto* linear = dynamic_cast<Vedur::LinearInterpolationSolver*>(solver)) {
            splitTableAxes(*linear);
        } else {
            return;
        }
        axes_.pLow_ = axes_.rows[1];
        axes_.pHigh_ = axes_.rows[axes_.rows.size() - 2];
        axes_.hLow_ = axes_.columns[1];
        axes_.hHigh_ = axes_.columns[axes_.columns.size() - 2];
        valid_ = true;
    }
    // The knots of a linear or bicubic table.
    template <class Table>
    void splitTableAxes(const Table& table) {
        axes_.rows = table.rowPressure;
        const double dh = (table.hMax - table.hMin) / table.enthalpySteps;
        for (int j = 0; j <= table.enthalpySteps; ++j) axes_.columns.push_back(table.hMin + j * dh);
    }
    Measurement(const Measurement&) = delete;
    Measurement& operator=(const Measurement&) = delete;
    // Table and source made, and the table one of the spline, linear or bicubic kind.
    bool valid() const { return valid_; }
    ~Measurement() {
        if (table_) Vedur_VLEFluid_destroyExternalObject(table_);
        if (source_) Vedur_VLEFluid_destroyExternalObject(source_);
    }

    // One state: the source's and the table's T, d, s at (p, h) into the zone
    // the source's T names (or into `band` when given).
    void state(double p, double h, ZoneStats* band = nullptr) {
        double d0, s0, T0, d1, s1, T1;
        Vedur_VLEFluid_properties_phxi(p, h, nullptr, source_, &d0, &s0, &T0);
        if (!(d0 > 0 && T0 > 0 && std::isfinite(s0))) {
            ++(band ? band : &general_)->refused;
            return;
        }
        ZoneStats& z = band ? *band : (critical(p, T0) ? critical_ : general_);
        Vedur_VLEFluid_properties_phxi(p, h, nullptr, table_, &d1, &s1, &T1);
        ++z.count;
        z.T.take(std::fabs(T1 - T0), p, h, T0);
        z.rho.take(std::fabs(d1 / d0 - 1), p, h, T0);
        z.s.take(std::fabs(s1 - s0), p, h, T0);
    }

    bool critical(double p, double T) const { return std::fabs(p / pc_ - 1) <= 0.1 && std::fabs(T / Tc_ - 1) <= 0.02; }

    void run(long states) {
        std::mt19937_64 random(20261217);
        const double lp0 = std::log(axes_.pLow()), lp1 = std::log(axes_.pHigh());
        std::uniform_real_distribution<double> unit(0, 1);
        // General zone (and the critical states the draw hits).
        while (general_.count < states && general_.refused < states)
            state(std::exp(lp0 + (lp1 - lp0) * unit(random)),
                  axes_.hLow() + (axes_.hHigh() - axes_.hLow()) * unit(random));
        // Critical zone: draws from its bounding box in (ln p, h).
        const double cp0 = std::log(std::max(0.9 * pc_, axes_.pLow())), cp1 = std::log(std::min(1.1 * pc_, axes_.pHigh()));
        double hLo = 1e300, hHi = -1e300;
        for (int k = 0; k <= 20; ++k) {
            const double p = std::exp(cp0 + (cp1 - cp0) * k / 20.0);
            double d, h, s;
            Vedur_VLEFluid_properties_pTxi(p, 0.975 * Tc_, nullptr, source_, &d, &h, &s);
            hLo = std::min(hLo, h);
            Vedur_VLEFluid_properties_pTxi(p, 1.025 * Tc_, nullptr, source_, &d, &h, &s);
            hHi = std::max(hHi, h);
        }
        hLo = std::max(hLo, axes_.hLow());
        hHi = std::min(hHi, axes_.hHigh());
        long draws = 0;
        if (cp1 > cp0 && hHi > hLo)
            while (critical_.count < states && ++draws < 100 * states) {
                const double p = std::exp(cp0 + (cp1 - cp0) * unit(random)), h = hLo + (hHi - hLo) * unit(random);
                double d, s, T;
                Vedur_VLEFluid_properties_phxi(p, h, nullptr, source_, &d, &s, &T);
                if (critical(p, T)) state(p, h);
            }
        // Bands: half a cell on each side of the first and last two inner
        // knot rows and columns.
        const size_t nr = axes_.rows.size(), nc = axes_.columns.size();
        const long perBand = std::max(1000L, states / 4);
        for (size_t k : {size_t{1}, size_t{2}, nr - 3, nr - 2}) {
            ZoneStats band;
            const double a = std::log(axes_.rows[k]) - 0.5 * (std::log(axes_.rows[k]) - std::log(axes_.rows[k - 1]));
            const double b = std::log(axes_.rows[k]) + 0.5 * (std::log(axes_.rows[k + 1]) - std::log(axes_.rows[k]));
            for (long n = 0; n < perBand; ++n) {
                const double p = std::exp(std::max(lp0, std::min(lp1, a + (b - a) * unit(random))));
                state(p, axes_.hLow() + (axes_.hHigh() - axes_.hLow()) * unit(random), &band);
            }
            bands.push_back({"row " + std::to_string(k) + " (" + format(axes_.rows[k] / 1e6, 4, "MPa") + ")", band});
        }
        for (size_t k : {size_t{1}, size_t{2}, nc - 3, nc - 2}) {
            ZoneStats band;
            const double a = axes_.columns[k] - 0.5 * (axes_.columns[k] - axes_.columns[k - 1]);
            const double b = axes_.columns[k] + 0.5 * (axes_.columns[k + 1] - axes_.columns[k]);
            for (long n = 0; n < perBand; ++n) {
                const double h = std::max(axes_.hLow(), std::min(axes_.hHigh(), a + (b - a) * unit(random)));
                state(std::exp(lp0 + (lp1 - lp0) * unit(random)), h, &band);
            }
            bands.push_back({"column " + std::to_string(k) + " (" + format(axes_.columns[k] / 1e3, 5, "kJ/kg") + ")", band});
        }
    }

    // The outermost cells: states uniform in ln p and h between the first
    // two and the last two knot rows (h over the inner region) and between
    // the first two and the last two knot columns (ln p over the inner
    // region), seeded.
    std::vector<std::pair<std::string, ZoneStats>> outermostCells(long perBand, std::uint64_t seed) {
        std::mt19937_64 random(seed);
        std::uniform_real_distribution<double> unit(0, 1);
        const double lp0 = std::log(axes_.pLow()), lp1 = std::log(axes_.pHigh());
        const size_t nr = axes_.rows.size(), nc = axes_.columns.size();
        std::vector<std::pair<std::string, ZoneStats>> out;
        for (size_t k : {size_t{0}, nr - 2}) {
            ZoneStats band;
            const double a = std::log(axes_.rows[k]), b = std::log(axes_.rows[k + 1]);
            for (long n = 0; n < perBand; ++n)
                state(std::exp(a + (b - a) * unit(random)), axes_.hLow() + (axes_.hHigh() - axes_.hLow()) * unit(random),
                      &band);
            out.push_back({"pressure cell " + format(axes_.rows[k] / 1e6, 4, "to ") + format(axes_.rows[k + 1] / 1e6, 4, "MPa"),
                           band});
        }
        for (size_t k : {size_t{0}, nc - 2}) {
            ZoneStats band;
            const double a = axes_.columns[k], b = axes_.columns[k + 1];
            for (long n = 0; n < perBand; ++n)
                state(std::exp(lp0 + (lp1 - lp0) * unit(random)), a + (b - a) * unit(random), &band);
            out.push_back({"enthalpy cell " + format(a / 1e3, 5, "to ") + format(b / 1e3, 5, "kJ/kg"), band});
        }
        return out;
    }

    // Round trips (p, h) -> T -> (p, T) -> h on the table alone, for states
    // uniform in ln p and h inside the critical zone's box and in the whole
    // region: the largest |dh| of each and where it lies.
    void roundTrips(long states) {
        std::mt19937_64 random(20261219);
        std::uniform_real_distribution<double> unit(0, 1);
        const double lp0 = std::log(axes_.pLow()), lp1 = std::log(axes_.pHigh());
        const double cp0 = std::log(std::max(0.9 * pc_, axes_.pLow()));
        const double cp1 = std::log(std::min(1.1 * pc_, axes_.pHigh()));
        for (int zone = 0; zone < 2; ++zone) {
            Largest worst;
            long count = 0, draws = 0;
            while (count < states && ++draws < 100 * states) {
                const double a = zone == 0 ? lp0 : cp0, b = zone == 0 ? lp1 : cp1;
                const double p = std::exp(a + (b - a) * unit(random));
                const double h = axes_.hLow() + (axes_.hHigh() - axes_.hLow()) * unit(random);
                double d0, s0, T0;
                Vedur_VLEFluid_properties_phxi(p, h, nullptr, source_, &d0, &s0, &T0);
                if (!(T0 > 0) || (zone == 1 && !critical(p, T0))) continue;
                double d, s, T, h2;
                Vedur_VLEFluid_properties_phxi(p, h, nullptr, table_, &d, &s, &T);
                // Two-phase states have no (p, T) inverse, and one-phase
                // states within 1 K of the saturation temperature may take
                // the other side's.
                double dB, hB, pB, sB, TB, dD, hD, pD, sD, TD;
                Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, table_, &dB, &hB, &pB, &sB, &TB, &dD, &hD, &pD,
                                                        &sD, &TD);
                if (p < pc_ && std::fabs(T - TB) < 1) continue;
                Vedur_VLEFluid_properties_pTxi(p, T, nullptr, table_, &d, &h2, &s);
                ++count;
                worst.take(std::fabs(h2 - h), p, h, T);
            }
            std::printf("| %s | %s | %ld | round trip (p,h)->T->(p,T) max abs(dh) %.3g J/kg "
                        "(%.4g MPa, %.5g kJ/kg, %.2f K) |\n",
                        spec_.key, zone == 0 ? "whole" : "critical", count, worst.value, worst.p / 1e6, worst.h / 1e3,
                        worst.T);
        }
    }

    // Errors along one isobar, for a look at where they come from.
    void line(double p, double h0, double h1, int count) {
        for (int k = 0; k <= count; ++k) {
            const double h = h0 + (h1 - h0) * k / count;
            double d0, s0, T0, d1, s1, T1;
            Vedur_VLEFluid_properties_phxi(p, h, nullptr, source_, &d0, &s0, &T0);
            Vedur_VLEFluid_properties_phxi(p, h, nullptr, table_, &d1, &s1, &T1);
            std::printf("%.8g %.8g  T %.6f %.6f dT %+.4g  drho %+.3e  ds %+.4g\n", p, h, T1, T0, T1 - T0, d1 / d0 - 1,
                        s1 - s0);
        }
    }

    // A pseudo-pure blend: the table's bubble and dew temperatures and the
    // two-phase temperatures at the source's (p, h) against the source, per
    // band of ln p up to 0.98 pc.
    struct SaturationBand {
        double pLow, pHigh;
        long states;
        Largest saturation, twoPhase;
        double worstQuality;
    };
    std::vector<SaturationBand> saturationBands(long states, int bands) {
        std::mt19937_64 random(20261218);
        std::uniform_real_distribution<double> unit(0, 1);
        const double lp0 = std::log(axes_.pLow()), lp1 = std::log(std::min(axes_.pHigh(), 0.98 * pc_));
        std::vector<SaturationBand> out;
        for (int b = 0; b < bands; ++b) {
            const double a = lp0 + (lp1 - lp0) * b / bands, c = lp0 + (lp1 - lp0) * (b + 1) / bands;
            SaturationBand band{std::exp(a), std::exp(c), states / bands, {}, {}, 0};
            for (long n = 0; n < band.states; ++n) {
                const double p = std::exp(a + (c - a) * unit(random)), q = unit(random);
                double dB, hB, pB, sB, TB, dD, hD, pD, sD, TD, tdB, thB, tpB, tsB, tTB, tdD, thD, tpD, tsD, tTD;
                Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, source_, &dB, &hB, &pB, &sB, &TB, &dD, &hD, &pD,
                                                        &sD, &TD);
                Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, table_, &tdB, &thB, &tpB, &tsB, &tTB, &tdD, &thD,
                                                        &tpD, &tsD, &tTD);
                band.saturation.take(std::max(std::fabs(tTB - TB), std::fabs(tTD - TD)), p, 0, TB);
                const double h = hB + q * (hD - hB);
                double d0, s0, T0, d1, s1, T1;
                Vedur_VLEFluid_properties_phxi(p, h, nullptr, source_, &d0, &s0, &T0);
                Vedur_VLEFluid_properties_phxi(p, h, nullptr, table_, &d1, &s1, &T1);
                const double before = band.twoPhase.value;
                band.twoPhase.take(std::fabs(T1 - T0), p, h, T0);
                if (band.twoPhase.value != before) band.worstQuality = q;
            }
            out.push_back(band);
        }
        return out;
    }

private:
    static std::string format(double v, int digits, const char* unit) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*g %s", digits, v, unit);
        return text;
    }
public:
    // One line of the accuracy table.
    void print(const char* zone, const ZoneStats& z) const {
        std::printf("| %s | %s | %ld | %.3g K (%.4g MPa, %.5g kJ/kg, %.2f K) | %.3g %% (%.4g MPa, %.5g kJ/kg, %.2f K) | "
                    "%.3g J/(kg K) (%.4g MPa, %.5g kJ/kg) |\n",
                    spec_.key, zone, z.count, z.T.value, z.T.p / 1e6, z.T.h / 1e3, z.T.T, 100 * z.rho.value,
                    z.rho.p / 1e6, z.rho.h / 1e3, z.rho.T, z.s.value, z.s.p / 1e6, z.s.h / 1e3);
        std::fflush(stdout);
    }

    const TableSpec& spec_;
    void *source_ = nullptr, *table_ = nullptr;
    double pc_ = 0, Tc_ = 0;
    bool valid_ = false;
    Axes axes_;

public:
    ZoneStats general_, critical_;
    // The bands along the first and last two knot rows and columns.
    std::vector<std::pair<std::string, ZoneStats>> bands;
};

// ---------------------------------------------------------------- (p, T) states
//
// The table media's (p, T) input against the source's: states within 1 K of
// the source's saturation temperature (below its critical pressure, inside
// the table's pressure range), and states of the critical zone. A state is
// off when its density differs by more than 1 %.

// A table of each kind and fluid for the (p, T) sweeps: the reference
// tables of the guide for water and CO2, and tables of propane and R134A
// (R134A's range ends just below its critical pressure).
struct PhaseTableSpec {
    std::string key;  // kind-fluid
    const char* source;
    std::string name;
    double pLow, pHigh;  // the requested pressure range
};

inline std::string tableName(const char* word, const char* grid, const char* source, bool spline, int saturation) {
    std::string name = std::string("INTERPOLATION.") + word + "(" + grid;
    if (spline) name += ",NSTEPSAT=" + std::to_string(saturation);
    return name + ",MEDIUMNAME=" + source + ")";
}

inline std::vector<PhaseTableSpec> phaseTables() {
    struct Fluid {
        const char *key, *source, *grid;
        int saturation;
        double pLow, pHigh;
    };
    const Fluid fluids[] = {
        {"water", "VEDUR.WATER", "P=[1E4:5E7:100],H=[5E4:4E6:200]", 500, 1e4, 5e7},
        {"co2", "VEDUR.CO2", "P=[5.2E5:2E7:50],H=[5E4:6.5E5:100]", 300, 5.2e5, 2e7},
        {"propane", "VEDUR.PROPANE", "P=[5E4:1E7:60],H=[0:9E5:120]", 300, 5e4, 1e7},
        {"r134a", "VEDUR.R134A", "P=[1E4:4E6:100],H=[5E4:6.5E5:200]", 300, 1e4, 4e6},
    };
    const char* const kinds[][2] = {{"spline", "CREATESPLINE"}, {"linear", "CREATELINEAR"},
                                    {"bicubic", "CREATEBICUBICSPLINE"}};
    std::vector<PhaseTableSpec> out;
    for (const auto& kind : kinds)
        for (const Fluid& f : fluids)
            out.push_back({std::string(kind[0]) + "-" + f.key, f.source,
                           tableName(kind[1], f.grid, f.source, std::string(kind[0]) == "spline", f.saturation),
                           f.pLow, f.pHigh});
    return out;
}

struct PhaseSweep {
    long states = 0, critical = 0, off = 0;  // off: beyond 1 % outside the critical zone
    Largest general, criticalZone;            // |d rho|/rho, at (p, T) in p and T
    // States between the table's and the source's saturation temperature
    // (each takes its own medium's phase), and the largest difference of
    // the two saturation temperatures met (K).
    long between = 0;
    Largest saturationT;
};

// A table object and its source object for the (p, T) sweeps.
class PhasePair {
public:
    explicit PhasePair(const PhaseTableSpec& spec) : spec_(spec) {
        source_ = Vedur_VLEFluid_createExternalObject(spec.source, 0, nullptr, 1, "sweep.source");
        table_ = Vedur_VLEFluid_createExternalObject(spec.name.c_str(), 0, nullptr, 1, "sweep.table");
        if (!source_) return;
        double dc, hc, sc;
        Vedur_VLEFluid_criticalDataRecord_xi(nullptr, source_, &dc, &hc, &pc_, &sc, &Tc_);
    }
    PhasePair(const PhasePair&) = delete;
    PhasePair& operator=(const PhasePair&) = delete;
    ~PhasePair() {
        if (table_) Vedur_VLEFluid_destroyExternalObject(table_);
        if (source_) Vedur_VLEFluid_destroyExternalObject(source_);
    }
    bool valid() const { return table_ && source_; }
    bool critical(double p, double T) const { return std::fabs(p / pc_ - 1) <= 0.1 && std::fabs(T / Tc_ - 1) <= 0.02; }

    // |d rho|/rho of the table's (p, T) state against the source's; NaN when
    // the source gives none.
    double densityError(double p, double T) {
        double d0, h0, s0, d1, h1, s1;
        Vedur_VLEFluid_properties_pTxi(p, T, nullptr, source_, &d0, &h0, &s0);
        if (!(d0 > 0)) return NAN;
        Vedur_VLEFluid_properties_pTxi(p, T, nullptr, table_, &d1, &h1, &s1);
        const double e = std::fabs(d1 / d0 - 1);
        return std::isnan(e) ? HUGE_VAL : e;
    }

    // The table's phase boundary at p. A spline table's: the mean of its
    // bubble and dew temperatures. A linear or bicubic table's: the
    // temperature of its saturation curve in T (its saturation pressure
    // p_sat(T)) at p, found here by bisection; its saturated cells' bubble
    // and dew temperatures differ from each other by the table's error.
    double tableSaturationTemperature(double p) {
        const double Tb = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, nullptr, table_);
        const double Td = Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, nullptr, table_);
        if (spec_.key.rfind("spline", 0) == 0) return 0.5 * (Tb + Td);
        double a = std::min(Tb, Td) - 1, b = std::max(Tb, Td) + 1;
        if (!(Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(a, nullptr, table_) < p &&
              Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(b, nullptr, table_) > p))
            return 0.5 * (Tb + Td);
        while (b - a > 1e-9 * b) {
            const double m = 0.5 * (a + b);
            (Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(m, nullptr, table_) < p ? a : b) = m;
        }
        return 0.5 * (a + b);
    }

    // States uniform in ln p over the table's range below the critical
    // pressure, T within 1 K of the source's saturation temperature there.
    PhaseSweep nearSaturation(long states, std::uint64_t seed) {
        PhaseSweep r;
        std::mt19937_64 random(seed);
        std::uniform_real_distribution<double> unit(0, 1);
        const double lp0 = std::log(spec_.pLow), lp1 = std::log(std::min(spec_.pHigh, pc_));
        long draws = 0;
        while (r.states < states && ++draws < 10 * states) {
            const double p = std::exp(lp0 + (lp1 - lp0) * unit(random));
            const double Ts = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, nullptr, source_);
            const double T = Ts + (2 * unit(random) - 1);
            if (!(Ts > 0) || T == Ts) continue;
            const double e = densityError(p, T);
            if (std::isnan(e)) continue;
            const double Tt = tableSaturationTemperature(p);
            if (!critical(p, T)) r.saturationT.take(std::fabs(Tt - Ts), p, 0, Ts);
            if ((T - Ts) * (T - Tt) <= 0) {
                ++r.between;
                continue;
            }
            ++r.states;
            if (critical(p, T)) {
                ++r.critical;
                r.criticalZone.take(e, p, 0, T);
            } else {
                r.general.take(e, p, 0, T);
                if (!(e <= 0.01)) ++r.off;
            }
        }
        return r;
    }

    // States uniform in ln p and T over the critical zone (inside the
    // table's pressure range); those between the table's and the source's
    // saturation temperature are counted apart.
    PhaseSweep criticalZone(long states, std::uint64_t seed) {
        PhaseSweep r;
        std::mt19937_64 random(seed);
        std::uniform_real_distribution<double> unit(0, 1);
        const double lp0 = std::log(std::max(0.9 * pc_, spec_.pLow)), lp1 = std::log(std::min(1.1 * pc_, spec_.pHigh));
        if (!(lp1 > lp0)) return r;
        long draws = 0;
        while (r.states < states && ++draws < 10 * states) {
            const double p = std::exp(lp0 + (lp1 - lp0) * unit(random)), T = Tc_ * (0.98 + 0.04 * unit(random));
            const double e = densityError(p, T);
            if (std::isnan(e)) continue;
            if (p < pc_) {
                const double Ts = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, nullptr, source_);
                if ((T - Ts) * (T - tableSaturationTemperature(p)) <= 0) {
                    ++r.between;
                    continue;
                }
            }
            ++r.states;
            ++r.critical;
            r.criticalZone.take(e, p, 0, T);
        }
        return r;
    }

    const PhaseTableSpec& spec_;
    void *table_ = nullptr, *source_ = nullptr;
    double pc_ = 0, Tc_ = 0;
};

}  // namespace zelmo_tools
