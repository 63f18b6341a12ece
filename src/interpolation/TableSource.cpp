// What a table generation does not get from its source medium, and the
// source object's own messages during a generation.
#include <cmath>
#include <cstdio>
#include <string>

#include "framework/RefrigerantProperties.h"
#include "interpolation/TableMediumShared.h"
#include "zelmo/vle_blocks.h"

namespace Vedur {

namespace {

void quietFormat(const char*, ...) {}
void quietLevel(const char*, int) {}

}  // namespace

void silenceSourceMessages(void* object) {
    if (!object) return;
    auto* record = static_cast<RefrigerantProperties*>(object);
    CallbackFunctions quiet{};
    quiet.messageFunction = &quietFormat;
    quiet.errorFunction = &quietFormat;
    quiet.errorLevelFunction = &quietLevel;
    quiet.instanceName = const_cast<char*>("table generation source");
    record->setMessageFunctions_Class(&quiet);
}

std::string SourceFailures::refusal(void* object, double pHigh) const {
    char text[640];
    if (std::isnan(h))
        std::snprintf(text, sizeof text,
                      "Failed to calculate the data field because the source medium gave no state at %d of the states "
                      "the table needs; the first is %s",
                      count, first.c_str());
    else
        std::snprintf(text, sizeof text,
                      "Failed to calculate the data field because the source medium gave no state at %d of the states "
                      "the table needs; the first is p=%g Pa, h=%g J/kg",
                      count, p, h);
    std::string refusal = text;
    const double pTriple = Vedur_VLEFluid_Cached_triplePressure_n(0, object);
    const double TTriple = Vedur_VLEFluid_Cached_tripleTemperature_n(0, object);
    const double hTriple = std::isnan(h) || !(TTriple > 0)
                               ? NAN
                               : Vedur_VLEFluid_Cached_specificEnthalpy_pTxi(p, TTriple, nullptr, object);
    if (pTriple > 0 && p < pTriple) {
        std::snprintf(text, sizeof text,
                      " (a pressure below the triple pressure %g Pa of the source: raise the low pressure)", pTriple);
    } else if (std::isfinite(hTriple) && h < hTriple) {
        const double hHighest = Vedur_VLEFluid_Cached_specificEnthalpy_pTxi(pHigh, TTriple, nullptr, object);
        std::snprintf(text, sizeof text,
                      " (a liquid below the triple point: the liquid at the triple temperature %g K has h=%g J/kg "
                      "there and h=%g J/kg at the highest pressure; raise the low enthalpy above that)",
                      TTriple, hTriple, std::isfinite(hHighest) ? hHighest : hTriple);
    } else {
        std::snprintf(text, sizeof text, " (check that the range lies inside the range of the source)");
    }
    return refusal + text;
}

}  // namespace Vedur
