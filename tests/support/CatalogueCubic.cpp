// Catalogue family of the cubic equations of state: pure components and
// mixtures of 2 to 4 random heat-atlas and XTR components.
#include <string>
#include <vector>

#include "framework/MediumServices.h"
#include "support/CatalogueFamilies.h"

const char* Gb_peldVDIWA_MediumName(int index);

namespace zelmo_test {

std::vector<std::string> cubicComponentNames() {
    std::vector<std::string> names;
    for (int i = 0; i < numberOfVDIWAMediumNames; ++i)
        if (const char* n = Gb_peldVDIWA_MediumName(i)) names.push_back(std::string("VDIWA2006.") + n);
    for (int i = 0; i < XTR_NumberOfMediums; ++i)
        if (const char* n = XTR_mediumName(i)) names.push_back(std::string("VOVODEZO.") + n);
    return names;
}

Medium drawCubic(Catalogue& cat) {
    Medium m;
    m.family = Family::Cubic;
    const std::vector<std::string> all = cubicComponentNames();
    // Mostly the gases a cubic mixture is made of, now and then any row.
    static const std::vector<std::string> common = {
        "VDIWA2006.METHANE", "VDIWA2006.ETHANE", "VDIWA2006.PROPANE", "VDIWA2006.BUTANE", "VDIWA2006.NITROGEN",
        "VDIWA2006.CARBON DIOXIDE", "VDIWA2006.HYDROGEN SULFIDE", "VDIWA2006.WATER", "VOVODEZO.NITROGEN",
        "VOVODEZO.CARBON_DIOXIDE", "VOVODEZO.METHANE", "VOVODEZO.OXYGEN", "VOVODEZO.ARGON", "VDIWA2006.DECANE"};
    const int n = cat.chance(0.2) ? 1 : cat.integer(2, 4);
    // Components of one data set, now and then of both.
    const int set = cat.chance(0.1) ? 2 : cat.chance(0.3) ? 1 : 0;  // heat atlas, XTR, both
    auto inSet = [set](const std::string& c) {
        return set == 2 || (c.rfind("VOVODEZO.", 0) == 0) == (set == 1);
    };
    std::vector<std::string> components;
    while (static_cast<int>(components.size()) < n) {
        std::string c = cat.chance(0.6) ? cat.pick(common) : cat.pick(all);
        if (!inSet(c)) continue;
        // The heat-atlas rows under either library word.
        if (c.rfind("VDIWA2006.", 0) == 0 && cat.chance(0.2)) c = "VDIWA." + c.substr(10);
        bool twice = false;
        for (const std::string& k : components) twice = twice || k == c;
        if (!twice) components.push_back(c);
    }
    static const std::vector<std::string> equations = {"PR", "PR", "SRK", "SRK", "RK", "VDW"};
    std::vector<std::string> options;
    if (cat.chance(0.7)) options.push_back("EOS=" + cat.pick(equations));
    if (cat.chance(0.2)) options.push_back("REF=STP");
    std::string name;
    for (size_t i = 0; i < components.size(); ++i) {
        name += (i ? "|" : "") + components[i];
        if (i == 0 && !options.empty()) {
            name += "(";
            for (size_t k = 0; k < options.size(); ++k) name += (k ? "," : "") + options[k];
            name += ")";
        }
    }
    m.name = name;
    m.nc = n;
    if (n > 1) {
        std::vector<double> w = cat.fractions(n, cat.chance(0.2) ? 0.0 : 0.01);
        w.pop_back();
        m.xi = w;
    }
    m.flags = cat.chance(0.5) ? 1 : 0;
    m.twoPhase = true;
    completeMedium(m);
    return m;
}

}  // namespace zelmo_test
