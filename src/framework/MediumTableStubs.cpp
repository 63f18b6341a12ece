// Placeholders for the parts of the gas, liquid and sorbent media that the
// model table and the name lists use (MediumServices.h), for as long as those
// media are not part of the library. They build no models and hold the names
// of the tables only, for the
// membership tests. Each medium subsystem deletes its section here when it
// brings the real one.
#include "framework/MediumServices.h"

namespace {

template <int N>
const char* row(const char* const (&names)[N], int index) {
    return index >= 0 && index < N ? names[index] : nullptr;
}

}  // namespace

// Gas media -------------------------------------------------------------------

namespace {
const char* const kXTRNames[] = {"NITROGEN", "OXYGEN", "ARGON",  "CARBON_MONOXIDE", "CARBON_DIOXIDE", "NITROUS_OXIDE",
                                 "SULFUR_DIOXIDE", "WATER", "AMMONIA", "DRYAIR", "HYDROGEN", "METHANE"};
}  // namespace

extern const int XTR_NumberOfMediums = 12;
const char* XTR_mediumName(int index) { return row(kXTRNames, index); }

// Liquid media ----------------------------------------------------------------

// The heat-atlas and XTR liquids are not built yet.
extern const bool gasDataSetLiquidsArePlaceholders = true;

// Sorbents --------------------------------------------------------------------

void appendAdsorptionNamesToGlobalList() {}
