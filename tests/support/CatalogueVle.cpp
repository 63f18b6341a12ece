// Catalogue families of the VLE fluids: Helmholtz fluids, water-ammonia,
// refrigerant-oil mixtures, water on sorbents and REFPROP through the stand-in.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "helmholtz/HelmholtzDatabase.h"
#include "libzelmo.h"
#include "support/CatalogueFamilies.h"
#include "support/TempDir.h"

namespace zelmo_test {

namespace {

const Vedur::Helmholtz::HelmholtzCoefficients* rowOf(const std::string& fluid) {
    return Vedur::Helmholtz::findHelmholtzDatabaseRow(fluid.c_str());
}

// The reference-state words of a Helmholtz fluid.
const std::vector<std::string> kReferenceStates = {"IIR", "NBP", "TRP", "ASHRAE", "OTH", "OT0"};

// Record flags: transport, interpolated transport, surface tension, no
// two-phase region (rarely: it changes every two-phase answer).
int drawVleFlags(Catalogue& cat) {
    int flags = 0;
    if (cat.chance(0.6)) flags |= 1;
    if (cat.chance(0.15)) flags |= 2;
    if (cat.chance(0.5)) flags |= 4;
    if (cat.chance(0.08)) flags |= 8;
    return flags;
}

std::string joinOptions(const std::vector<std::string>& options) {
    std::string t;
    for (const std::string& o : options) t += (t.empty() ? "" : ",") + o;
    return t.empty() ? t : "(" + t + ")";
}

}  // namespace

std::vector<std::string> helmholtzFluidNames() {
    std::vector<std::string> names;
    for (int i = 0; i < Vedur::Helmholtz::helmholtzDatabase_size; ++i)
        names.push_back(Vedur::Helmholtz::helmholtzDatabase[i].fluidName);
    return names;
}

std::vector<std::string> helmholtzEquationCodes(const std::string& fluid) {
    std::vector<std::string> codes;
    const auto* row = rowOf(fluid);
    if (!row) return codes;
    for (uint64_t k = 0; k < row->EOSCount; ++k)
        if (row->EOSArray[k] && row->EOSArray[k]->BaseModel) codes.push_back(row->EOSArray[k]->BaseModel);
    return codes;
}

Medium drawHelmholtz(Catalogue& cat) {
    Medium m;
    m.family = Family::Helmholtz;
    const std::string fluid = cat.pick(helmholtzFluidNames());
    std::vector<std::string> options;
    // The two-phase speed of sound model stands at the start of the options.
    static const std::vector<std::string> soundModels = {"WOOD", "HENRY", "RAUCHANDWOOD", "TANGREN"};
    if (cat.chance(0.08)) options.push_back("SPEEDOFSOUNDMODEL=" + cat.pick(soundModels));
    const std::vector<std::string> codes = helmholtzEquationCodes(fluid);
    if (codes.size() > 1 && cat.chance(0.35)) options.push_back("EOS=" + cat.pick(codes));
    if (cat.chance(0.4)) options.push_back("REF=" + cat.pick(kReferenceStates));
    if (cat.chance(0.02)) options.push_back("RECALCULATE");
    // The record switches a name may set.
    static const std::vector<std::string> switches = {"COMPUTETRANSPORTPROPERTIES=FALSE", "INTERPOLATETRANSPORTPROPERTIES=TRUE",
                                                      "COMPUTESURFACETENSION=FALSE", "SMOOTHDENSITY=TRUE",
                                                      "DEACTIVATETWOPHASEREGION=TRUE"};
    if (cat.chance(0.1)) options.push_back(cat.pick(switches));
    m.name = "VEDUR." + fluid + joinOptions(options);
    m.flags = drawVleFlags(cat);
    m.twoPhase = true;
    if (const auto* row = rowOf(fluid)) {
        m.molarMass = row->MolarMass / 1000;
        m.cas = row->CASnumber ? row->CASnumber : "";
    }
    completeMedium(m);
    return m;
}

Medium drawWaterAmmonia(Catalogue& cat) {
    Medium m;
    m.family = Family::WaterAmmonia;
    m.name = "VEDUR.WATER|VEDUR.AMMONIA";
    m.nc = 2;
    // Water's mass fraction, now and then next to a pure end.
    const double x = cat.chance(0.15) ? (cat.chance(0.5) ? cat.logUniform(1e-6, 1e-2) : 1 - cat.logUniform(1e-6, 1e-2))
                                      : cat.uniform(0.02, 0.98);
    m.xi = {x};
    m.flags = drawVleFlags(cat) & ~8;
    m.twoPhase = true;
    completeMedium(m);
    return m;
}

Medium drawRefrigerantOil(Catalogue& cat) {
    Medium m;
    m.family = Family::RefrigerantOil;
    // Refrigerants of the oil models: the Helmholtz fluids, mostly the
    // refrigerants the models were made for.
    static const std::vector<std::string> common = {"R134A", "R1234YF", "R32", "R410APPF", "R407CPPF", "CO2",
                                                    "PROPANE", "ISOBUTANE", "R1234ZEE", "AMMONIA"};
    const bool thome = cat.chance(0.6);
    // The Cavestri model is made for R1234YF; other refrigerants now and
    // then, which it refuses.
    const std::string refrigerant = !thome && cat.chance(0.85) ? "R1234YF"
                                    : cat.chance(0.7)          ? cat.pick(common)
                                                               : cat.pick(helmholtzFluidNames());
    std::string options;
    if (thome && cat.chance(0.3)) options = "(XI_LIQ_MAX=" + exact(cat.uniform(0.3, 1)) + ")";
    m.name = std::string(thome ? "VEDUR.OIL_THOME" : "VEDUR.OIL_CAVESTRI") + options + "|VEDUR." + refrigerant;
    m.nc = 2;
    // The oil's mass fraction.
    m.xi = {cat.chance(0.2) ? cat.uniform(0.3, 0.9) : cat.logUniform(1e-4, 0.3)};
    m.flags = drawVleFlags(cat) & ~8;
    m.twoPhase = true;
    completeMedium(m);
    return m;
}

std::vector<std::string> sorbentNames() {
    char** names = nullptr;
    char** display = nullptr;
    int count = 0;
    Vedur_getAllAdsorptionAndAbsorptionNames(&names, &display, &count);
    std::vector<std::string> list;
    // (The list begins with the water-ammonia pair, a family of its own.)
    for (int i = 0; i < count; ++i)
        if (names[i] && !std::strstr(names[i], "AMMONIA")) list.push_back(names[i]);
    Vedur_getAllAdsorptionAndAbsorptionNames_freeMemory(&names, &display, &count);
    return list;
}

Medium drawSorbent(Catalogue& cat) {
    Medium m;
    m.family = Family::Sorbent;
    const std::vector<std::string> names = sorbentNames();
    m.name = names.empty() ? "VEDUR.WATER|VEDUR.SILIKAGELGRACE125" : cat.pick(names);
    m.nc = 2;
    // The water loading as a mass fraction: mostly one the medium reaches
    // (within its outer bounds), else any, often one it never reaches.
    double low = 0.001, high = 0.4;
    if (cat.chance(0.7)) {
        QuietLibrary quiet;
        const double probe[1] = {0.1};
        void* o = Vedur_VLEFluid_createExternalObject(m.name.c_str(), 0, probe, 2, "catalogue");
        if (o) {
            double xiMin = -1, xiMax = -1, v[4];
            Vedur_VLEFluid_outerSaturationPropertyBounds(o, &xiMin, &xiMax, v, v + 1, v + 2, v + 3);
            if (xiMin > 0 && xiMax > xiMin) {
                low = xiMin;
                high = xiMax;
            }
            Vedur_VLEFluid_destroyExternalObject(o);
        }
    }
    m.xi = {cat.uniform(low, high)};
    // Now and then with the switch of a two-phase region, which leaves a
    // sorbent's equilibrium as it is.
    if (cat.chance(0.1)) m.flags = 8;
    m.twoPhase = false;
    completeMedium(m);
    return m;
}

std::vector<std::string> refpropFluidNames() { return {"R134A", "PROPANE", "ISOBUTAN"}; }

Medium drawRefprop(Catalogue& cat) {
    Medium m;
    m.family = Family::Refprop;
    m.twoPhase = true;
    const int kind = cat.integer(0, 4);
    if (kind <= 2) {
        m.name = "REFPROP." + cat.pick(refpropFluidNames());
        if (cat.chance(0.3)) m.name += "(REF=" + cat.pick(std::vector<std::string>{"NBP", "IIR", "ASH"}) + ")";
    } else if (kind == 3) {
        m.name = "REFPROP.PROPANE|REFPROP.ISOBUTAN";
        m.nc = 2;
        m.xi = {cat.uniform(0.05, 0.95)};
    } else {
        // A predefined mixture file of the catalogue's REFPROP folder.
        cat.temp().writeFile("Refprop/GLIDEBLEND.MIX",
                             "Propane and isobutane\n(catalogue)\n2\nPROPANE.FLD\nISOBUTAN.FLD\n0.6 0.4\n");
        m.name = "REFPROP.GLIDEBLEND.MIX";
    }
    m.flags = drawVleFlags(cat) & ~8;
    completeMedium(m);
    return m;
}

}  // namespace zelmo_test
