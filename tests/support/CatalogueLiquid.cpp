// Catalogue family of the liquids: every name of the liquid list, IIR and
// concentration mixtures at random concentrations (fixed by the name or per
// call), mixtures of pure liquids, nanofluids, SIMPLEOIL with options and
// user liquid files written by the catalogue.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "libzelmo.h"
#include "support/CatalogueFamilies.h"
#include "support/TempDir.h"

namespace zelmo_test {

namespace {

bool isConcentrationName(const std::string& name) {
    return name.find("-WATER") != std::string::npos || name.find("GLYSANTIN") != std::string::npos ||
           name.find("PROPYLENGLYKOL") != std::string::npos;
}

// The name without a concentration suffix ("IIR_SWF.GLYCEROL-WATER_20" ->
// "IIR_SWF.GLYCEROL-WATER").
std::string withoutSuffix(const std::string& name) {
    const size_t u = name.rfind('_');
    if (u == std::string::npos || u + 1 >= name.size()) return name;
    for (size_t i = u + 1; i < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i])) && name[i] != '.') return name;
    return name.substr(0, u);
}

// The admissible concentrations of a concentration medium.
void concentrationRange(const std::string& base, double& low, double& high) {
    LiquidInfoRecord* info = new LiquidInfoRecord();
    low = 0;
    high = 0.6;
    {
        QuietLibrary quiet;
        if (Vedur_getLiquidInformation_name(info, base.c_str()) && info->xi_max > info->xi_min && info->xi_min >= 0) {
            low = info->xi_min;
            high = info->xi_max;
        }
    }
    delete info;
}

std::string percent(double c) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", 100 * c);
    std::string t = text;
    if (t.size() > 2 && t.compare(t.size() - 2, 2, ".0") == 0) t.resize(t.size() - 2);
    return t;
}

// A user liquid file of one of the forms (JSON tables, by name or by path,
// JSON polynomials, key-value tables), written into the catalogue's
// folder; the medium name that reads it.
std::string userLiquid(Catalogue& cat, std::string& detail) {
    const int n = cat.serial();
    const double T0 = cat.uniform(220, 300), span = cat.uniform(40, 200);
    const double rho0 = cat.uniform(700, 1300), cp0 = cat.uniform(1500, 4200);
    const int kind = cat.integer(0, 3);
    if (kind == 3) {
        // The key-value form: tables of two to six points, in degrees Celsius.
        const int points = cat.integer(2, 6);
        std::string text = "NumberOfPointsForDensity = " + std::to_string(points) +
                           "\nNumberOfPointsForHeatCapacity = " + std::to_string(points) +
                           "\nNumberOfPointsForViscosity = " + std::to_string(points) +
                           "\nNumberOfPointsForConductivity = " + std::to_string(points) + "\nTemperatureUnit = degC\n";
        for (int i = 1; i <= points; ++i) {
            const double x = (i - 1.0) / (points - 1);
            const std::string k = std::to_string(i);
            text += "T" + k + " = " + exact(T0 - 273.15 + span * x) + "\nrho" + k + " = " + exact(rho0 * (1 - 0.15 * x)) +
                    "\ncp" + k + " = " + exact(cp0 * (1 + 0.2 * x)) + "\neta" + k + " = " + exact(2e-2 * std::exp(-3 * x)) +
                    "\nlambda" + k + " = " + exact(0.15 + 0.05 * x) + "\n";
        }
        const std::string stem = "Kv" + std::to_string(n);
        cat.temp().writeFile("Liquid_" + stem + ".cfg", text);
        detail = "user key-value file Liquid_" + stem + ".cfg";
        return "RERUDEDER." + stem;
    }
    if (kind == 0 || kind == 1) {
        // Table mode: five to twelve points.
        const int points = cat.integer(5, 12);
        std::string T, rho, cp, eta, lambda;
        for (int i = 0; i < points; ++i) {
            const double t = T0 + span * i / (points - 1);
            const double x = (t - T0) / span;
            const std::string sep = i ? ", " : "";
            T += sep + exact(t);
            rho += sep + exact(rho0 * (1 - 0.15 * x));
            cp += sep + exact(cp0 * (1 + 0.2 * x));
            eta += sep + exact(2e-2 * std::exp(-3 * x));
            lambda += sep + exact(0.15 + 0.05 * x);
        }
        const std::string json = "{\"T\": [" + T + "], \"rho\": [" + rho + "], \"cp\": [" + cp + "], \"eta\": [" +
                                 eta + "], \"lambda\": [" + lambda + "], \"T_reference\": " + exact(T0 + span / 2) +
                                 "}";
        if (kind == 0) {
            const std::string stem = "Cat" + std::to_string(n);
            cat.temp().writeFile("Liquid_" + stem + ".json", json);
            detail = "user table file Liquid_" + stem + ".json";
            return "RERUDEDER." + stem;
        }
        const std::string path = cat.temp().writeFile("user" + std::to_string(n) + ".json", json);
        detail = "user table file by path";
        return "RERUDEDER.PATH(FILENAME=\"" + path + "\")";
    }
    // Polynomial mode.
    const std::string json = "{\"Mode\": \"Polynomial\", \"T\": [], \"rho\": [" + exact(rho0) + ", " +
                             exact(-0.5 * rho0 / 1000) + "], \"cp\": [" + exact(cp0) + ", " + exact(cp0 / 2000) +
                             "], \"eta\": [-4.0, -0.02], \"ViscosityEquation\": \"expPoly\", \"lambda\": [0.15, 1e-4], "
                             "\"T_base\": " + exact(T0) + ", \"T_min\": " + exact(T0) + ", \"T_max\": " +
                             exact(T0 + span) + ", \"T_reference\": " + exact(T0) + "}";
    const std::string stem = "Poly" + std::to_string(n);
    cat.temp().writeFile("Liquid_" + stem + ".json", json);
    detail = "user polynomial file Liquid_" + stem + ".json";
    return "RERUDEDER." + stem;
}

}  // namespace

std::vector<std::string> liquidNames() {
    return nameList(Vedur_getAllLiquidNames, Vedur_getAllLiquidNames_freeMemory);
}

Medium drawLiquid(Catalogue& cat) {
    Medium m;
    m.family = Family::Liquid;
    m.interface = Interface::Liquid;
    m.flags = cat.chance(0.7) ? 1 : 0;
    const std::vector<std::string> all = liquidNames();
    std::vector<std::string> pure, concentration;
    for (const std::string& n : all) (isConcentrationName(n) ? concentration : pure).push_back(n);
    const int kind = cat.integer(0, 9);
    if (kind <= 2 || concentration.empty()) {
        // A name of the list as it stands.
        m.name = cat.pick(all);
        if (cat.chance(0.1) && !isConcentrationName(m.name))
            m.name += "(REFERENCESTATE=" + std::to_string(cat.integer(0, 6)) + ")";
    } else if (kind <= 4) {
        // A concentration medium at a random concentration: by the name, or
        // per call (nc 2).
        const std::string base = withoutSuffix(cat.pick(concentration));
        double low, high;
        concentrationRange(base, low, high);
        if (cat.chance(0.5)) {
            const double c = cat.uniform(low, high);
            m.name = base + "_" + percent(c);
        } else {
            m.name = base;
            m.nc = 2;
            m.composition = true;
            m.xiLow = low;
            m.xiHigh = high;
            m.xi = {0.5 * (low + high)};
        }
    } else if (kind <= 6) {
        // A mixture of 2 or 3 pure liquids, its composition per call (nc n)
        // or fixed at the first use (nc 1).
        const int n = cat.integer(2, 3);
        for (int i = 0; i < n; ++i) m.name += (i ? "|" : "") + cat.pick(pure);
        if (cat.chance(0.7)) {
            m.nc = n;
            m.composition = true;
            m.xiLow = 0.05;
            m.xiHigh = 0.95;
            std::vector<double> w = cat.fractions(n, 0.02);
            w.pop_back();
            m.xi = w;
        } else {
            std::vector<double> w = cat.fractions(n, 0.02);
            w.pop_back();
            m.xi = w;
            m.nc = 1;
            m.detail = "fixed composition";
        }
    } else if (kind == 7) {
        // A nanofluid of one base liquid.
        static const std::vector<std::string> types = {"AL2O3", "CUO", "ZNO", "GENERIC"};
        static const std::vector<std::string> eta = {"EINSTEIN", "WANG", "VAJJHA"};
        static const std::vector<std::string> lambda = {"LINEAR", "HAMILTON-CROSSER", "KOO-KLEINSTREUER"};
        std::string options = "TYPE=" + cat.pick(types) + ",D=" + exact(cat.uniform(2000, 9000)) + ",CP=" +
                              exact(cat.uniform(300, 900)) + ",LAMBDA=" + exact(cat.uniform(1, 400)) + ",C=" +
                              exact(cat.chance(0.5) ? cat.uniform(1, 20) : cat.uniform(0.001, 0.2));
        if (cat.chance(0.4)) options += ",ETAMETHOD=" + cat.pick(eta);
        if (cat.chance(0.4)) options += ",LAMBDAMETHOD=" + cat.pick(lambda);
        m.name = "VEDUR.NANO(" + options + ")|" + cat.pick(pure);
    } else if (kind == 8) {
        std::string options;
        if (cat.chance(0.5)) options = cat.chance(0.5) ? "CONFIG=ETHANOL" : "CONFIG=CO2";
        if (cat.chance(0.5)) options += std::string(options.empty() ? "" : ",") + "RHO_MAN=" + exact(cat.uniform(800, 1100));
        m.name = "VEDUR.SIMPLEOIL" + (options.empty() ? std::string() : "(" + options + ")");
    } else {
        m.name = userLiquid(cat, m.detail);
    }
    completeMedium(m);
    // Mixtures of components whose ranges do not meet are refused: a few
    // other draws, so that most mixtures drawn are built (the refusal is
    // drawn too).
    for (int retry = 0; retry < 4 && !m.valid && m.name.find('|') != std::string::npos && cat.chance(0.8); ++retry) {
        Medium again = drawLiquid(cat);
        if (again.valid) return again;
    }
    return m;
}

}  // namespace zelmo_test
