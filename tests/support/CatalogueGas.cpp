// Catalogue family of the gases: every name of the gas lists (in the letter
// case of the list, now and then another), random mixtures of them, moist air
// and humid mixtures with a condensing component, and exhaust gases.
#include <cctype>
#include <string>
#include <vector>

#include "libzelmo.h"
#include "support/CatalogueFamilies.h"

namespace zelmo_test {

namespace {

// The name with its medium part in another letter case (the library part and
// options kept): names are case-insensitive.
std::string respell(Catalogue& cat, const std::string& name) {
    std::string t = name;
    const size_t dot = t.find('.');
    for (size_t i = dot == std::string::npos ? 0 : dot + 1; i < t.size() && t[i] != '('; ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (std::isalpha(c) && cat.chance(0.5)) t[i] = static_cast<char>(std::islower(c) ? std::toupper(c) : std::tolower(c));
    }
    return t;
}

// The first nc-1 fractions of a gas mixture's default composition, read
// from an object of all its components; empty for a gas of one component.
std::vector<double> defaultComposition(const std::string& name) {
    QuietLibrary quiet;
    int nc = 0;
    if (!Vedur_Gas_isValid(name.c_str(), 0, &nc) || nc < 2) return {};
    void* o = Vedur_Gas_createExternalObject(name.c_str(), 0, nullptr, nc, 0, "catalogue");
    if (!o) return {};
    std::vector<double> xi(static_cast<size_t>(nc), -1);
    Vedur_MoistAir_getMassFractionVector(o, xi.data());
    Vedur_Gas_destroyExternalObject(o);
    xi.pop_back();
    for (double x : xi)
        if (!(x >= 0 && x <= 1)) return {};
    return xi;
}

}  // namespace

std::vector<std::string> gasNames() { return nameList(Vedur_getAllGasNames, Vedur_getAllGasNames_freeMemory); }

std::vector<std::string> condensingGasNames() {
    return nameList(Vedur_getAllCondensingGasNames, Vedur_getAllCondensingGasNames_freeMemory);
}

Medium drawGas(Catalogue& cat) {
    Medium m;
    m.family = Family::Gas;
    m.interface = Interface::Gas;
    m.flags = cat.chance(0.6) ? 1 : 0;
    const std::vector<std::string> all = gasNames();
    const int kind = cat.integer(0, 9);
    if (kind <= 3) {
        // One gas of the lists.
        m.name = cat.pick(all);
        if (cat.chance(0.1)) m.name = respell(cat, m.name);
        if (cat.chance(0.1)) m.name += "(REFERENCESTATE=" + std::to_string(cat.integer(0, 6)) + ")";
    } else if (kind <= 5) {
        // A mixture of 2 to 4 gases of the lists, its composition per call or
        // fixed (nc 1).
        const int n = cat.integer(2, 4);
        const char separator = cat.chance(0.7) ? '|' : ';';
        for (int i = 0; i < n; ++i) m.name += (i ? std::string(1, separator) : std::string()) + cat.pick(all);
        std::vector<double> w = cat.fractions(n, 0.01);
        w.pop_back();
        m.xi = w;
        m.nc = cat.chance(0.8) ? n : 1;
        if (m.nc == 1) m.detail = "fixed composition";
    } else if (kind <= 7) {
        // Moist air and humid gases: the condensing component first.
        static const std::vector<std::string> moist = {"MOISTAIR", "SIMPLEMOISTAIR", "VDI4670.MOISTAIR",
                                                       "VOVODEZO.MOISTAIR"};
        if (cat.chance(0.6)) {
            m.name = cat.pick(moist);
            m.nc = 2;
        } else {
            const std::vector<std::string> condensing = condensingGasNames();
            const int n = cat.integer(2, 3);
            m.name = cat.pick(condensing);
            for (int i = 1; i < n; ++i) m.name += "|" + cat.pick(all);
            m.nc = n;
        }
        m.condensingIndex = 1;
        std::vector<double> w = cat.fractions(m.nc);
        w[0] = cat.chance(0.2) ? cat.uniform(0.05, 0.5) : cat.uniform(0, 0.04);
        w.pop_back();
        if (m.nc > 2) w[1] = (1 - w[0]) * cat.uniform(0.1, 0.9);
        m.xi = w;
    } else if (kind == 8) {
        // Exhaust gas of a lean combustion, its composition from its options.
        m.name = "VOVODEZO.EXHAUSTGAS(LAMBDA=" + exact(cat.uniform(1, 3)) + ")";
        if (cat.chance(0.3)) m.name = "VOVODEZO.EXHAUSTGAS(LAMBDA=" + exact(cat.uniform(1, 3)) + ",N=" +
                                      std::to_string(cat.integer(1, 12)) + ",M=" + exact(cat.uniform(2, 26)) + ")";
        m.detail = "default composition of the options";
        if (cat.chance(0.5)) {
            // Its composition given explicitly (nc 1: the model's first
            // fractions, as a user copies them from an object of all
            // components).
            m.xi = defaultComposition(m.name);
            if (!m.xi.empty()) m.detail = "the composition of the options given";
        }
    } else {
        static const std::vector<std::string> exhaust = {"EXHAUSTGAS_LAMBDA_1", "DIESELEXHAUSTGAS_1",
                                                         "DIESELEXHAUSTGAS_1.4", "DIESELEXHAUSTGAS_2"};
        m.name = cat.pick(exhaust);
        if (m.name == "DIESELEXHAUSTGAS_1.4") m.name = "DIESELEXHAUSTGAS_" + exact(cat.uniform(1, 2.5)).substr(0, 4);
    }
    completeMedium(m);
    return m;
}

}  // namespace zelmo_test
