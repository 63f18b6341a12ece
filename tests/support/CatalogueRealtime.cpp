// Catalogue family of the real-time media: the RUVEZOV sets as VLE media.
#include <string>
#include <vector>

#include "realtime/RTRefrigerant.h"
#include "support/CatalogueFamilies.h"

namespace zelmo_test {

// An entry is listed only if its set pointer is non-null and its name begins with the prefix,
// which rfind at position 0 tests; "RARAZIRIR_X" becomes "RUVEZOV.X".
std::vector<std::string> realTimeSetNames() {
    int count = 0;
    const Vedur::RTDataSetName* table = Vedur::rtDataSetNames(&count);
    std::vector<std::string> names;
    const std::string prefix = "RARAZIRIR_";
    for (int i = 0; i < count; ++i) {
        const std::string n = table[i].name;
        if (table[i].set && n.rfind(prefix, 0) == 0) names.push_back("RUVEZOV." + n.substr(prefix.size()));
    }
    return names;
}

Medium drawRealTime(Catalogue& cat) {
    Medium m;
    m.family = Family::RealTime;
    // The family, name and flags have to be filled in before completeMedium, which works on the
    // medium as drawn.
    m.name = cat.pick(realTimeSetNames());
    m.flags = cat.chance(0.6) ? 1 : 0;
    m.twoPhase = true;
    completeMedium(m);
    return m;
}

}  // namespace zelmo_test
