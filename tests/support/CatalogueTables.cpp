// Catalogue family of the table media: spline, linear and bicubic tables of
// random sources and grids (coarse to fine, ranges ending below, at and above
// the critical pressure, every documented option), generated, saved and
// loaded again. Tables cost a generation each: a catalogue builds at most
// Options::maxTables and reuses them afterwards.
#include <cmath>
#include <string>
#include <vector>

#include "libzelmo.h"
#include "support/CatalogueFamilies.h"
#include "support/TempDir.h"

namespace zelmo_test {

namespace {

// Sources of table media: pure media of the library.
const std::vector<std::string> kSources = {"VEDUR.R134A",   "VEDUR.CO2",      "VEDUR.WATER",    "VEDUR.PROPANE",
                                           "VEDUR.R1234YF", "VEDUR.AMMONIA",  "VEDUR.R32",      "VEDUR.ISOBUTANE",
                                           "VEDUR.R407CPPF", "VEDUR.R410APPF", "VEDUR.NITROGEN", "VEDUR.R245FA",
                                           "VEDUR.R134A(REF=NBP)", "VEDUR.R1234ZEE"};

struct SourceData {
    double pTriple = 0, pc = 0, hl = 0, hv = 0, hc = 0;
    bool ok = false;
};

// What a grid needs of a source: its triple and critical pressures and the
// saturated enthalpies at the lowest pressure.
SourceData sourceData(const std::string& source, double pLow) {
    SourceData d;
    QuietLibrary quiet;
    void* o = Vedur_VLEFluid_createExternalObject(source.c_str(), 0, nullptr, 1, "catalogue");
    if (!o) return d;
    d.pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(nullptr, o);
    d.hc = Vedur_VLEFluidObjectFunctions_criticalSpecificEnthalpy_xi(nullptr, o);
    d.hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(pLow, nullptr, o);
    d.hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(pLow, nullptr, o);
    Vedur_VLEFluid_destroyExternalObject(o);
    d.ok = d.pc > 0 && d.hv > d.hl && std::isfinite(d.hc) && d.hl != -1 && d.hv != -1;
    return d;
}

std::string number(double x) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6g", x);
    return text;
}

}  // namespace

Medium drawTable(Catalogue& cat) {
    // Past the budget: one of the tables built so far, or a load of a saved one.
    if (cat.tablesBuilt() >= cat.options().maxTables && !cat.builtTables().empty()) {
        Medium m = cat.pick(cat.builtTables());
        return m;
    }
    Medium m;
    m.family = Family::Table;
    m.twoPhase = true;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each attempt a medium of its own (a refused one says why in its own
        // build messages).
        m = Medium();
        m.family = Family::Table;
        m.twoPhase = true;
        const std::string source = cat.pick(kSources);
        const int kind = cat.integer(0, 2);  // spline, linear, bicubic
        // The lowest pressure: a fraction of the critical one (the triple
        // pressure raises it where it lies below).
        SourceData probe = sourceData(source, 1e5);
        if (!(probe.pc > 0)) continue;
        const double pLow = probe.pc * cat.logUniform(0.005, 0.3);
        const SourceData sd = sourceData(source, pLow);
        if (!sd.ok) continue;
        static const double tops[] = {0.9995, 0.9999, 1.0, 1.0002, 1.0004, 1.5, 3.0};
        const double pHigh = sd.pc * tops[cat.integer(0, 6)];
        const bool fine = cat.options().fineTables && cat.chance(0.3);
        const int nP = fine ? cat.integer(40, 100) : cat.integer(6, 30);
        const int nH = fine ? cat.integer(80, 200) : cat.integer(12, 60);
        const double hvap = sd.hv - sd.hl;
        const double hLow = sd.hl - hvap * cat.uniform(0.1, 0.6);
        const double hHigh = sd.hv + hvap * cat.uniform(0.2, 0.8);
        const int nSat = cat.integer(20, 300);
        std::string options = "P=[" + number(pLow) + ":" + number(pHigh) + ":" + std::to_string(nP) + "],H=[" +
                              number(hLow) + ":" + number(hHigh) + ":" + std::to_string(nH) +
                              "],NSTEPSAT=" + std::to_string(nSat) + ",MEDIUMNAME=" + source;
        static const char* const words[] = {"CREATESPLINE", "CREATELINEAR", "CREATEBICUBICSPLINE"};
        static const char* const loads[] = {"LOADSPLINE", "LOADLINEAR", "LOADBICUBICSPLINE"};
        static const char* const endings[] = {".spl", ".lin", ".bcs"};
        if (kind == 0) {
            static const char* const splineWords[] = {"NOSTATELIMITATION", "NOTWOPHASEREGIONFIX", "NOSURFACETENSION",
                                                      "NOTRANSPORTPROPERTIES"};
            for (const char* w : splineWords)
                if (cat.chance(0.15)) options += std::string(",") + w;
            if (cat.chance(0.05)) options += ",SPH";
        } else if (cat.chance(0.1)) {
            options += ",SPH";
        }
        // General words of every VLE medium name.
        if (cat.chance(0.1)) options += ",SPEEDOFSOUNDMODEL=" + std::string(cat.chance(0.5) ? "WOOD" : "HENRY");
        if (cat.chance(0.1)) options += ",SMOOTHDENSITY=TRUE";
        // A spline table refined against its source (a fit: about a second).
        if (kind == 0 && cat.options().fineTables && cat.chance(0.1)) options += ",OPTIMIZE_T,OPTIMIZE_D";
        const bool save = cat.chance(0.5);
        std::string file;
        if (save) {
            file = cat.folder() + "/table" + std::to_string(cat.serial()) + endings[kind];
            // FILENAME comes first for the linear and bicubic media.
            options = "FILENAME=\"" + file + "\"," + options;
        }
        m.name = std::string("INTERPOLATION.") + words[kind] + "(" + options + ")";
        m.detail = "source " + source;
        m.flags = cat.chance(0.5) ? 1 : 0;
        m.pMin = pLow;
        m.pMax = pHigh;
        m.hMin = hLow;
        m.hMax = hHigh;
        cat.countTable();
        completeMedium(m);
        if (!m.valid) continue;
        if (save) {
            // The saved table, loaded again, is the medium drawn; a spline
            // table now and then saved once more under a new name by its load.
            Medium loaded = m;
            loaded.name = std::string("INTERPOLATION.") + loads[kind] + "(FILENAME=\"" + file + "\"";
            if (kind == 0 && cat.chance(0.3))
                loaded.name += ",NEWFILENAME=\"" + cat.folder() + "/again" + std::to_string(cat.serial()) + ".spl\"";
            loaded.name += ")";
            loaded.detail = "saved from " + m.name;
            loaded.buildMessages.clear();
            loaded.valid = false;
            completeMedium(loaded);
            cat.builtTables().push_back(loaded);
            if (cat.chance(0.5)) return loaded;
        }
        cat.builtTables().push_back(m);
        return m;
    }
    return m;
}

}  // namespace zelmo_test
