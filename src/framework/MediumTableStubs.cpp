// Placeholders for the parts of the gas, liquid and sorbent media that the
// model table and the name lists use (MediumServices.h), for as long as those
// media are not part of the library. They build no models and hold the names
// of the tables only (the heat-atlas and NASA tables just a few rows), for the
// membership tests; the name lists offer none of them. Each medium subsystem
// deletes its section here when it brings the real one.
#include "framework/MediumServices.h"

namespace {

template <int N>
const char* row(const char* const (&names)[N], int index) {
    return index >= 0 && index < N ? names[index] : nullptr;
}

}  // namespace

// Gas media -------------------------------------------------------------------

// No gas model exists yet: the name lists leave these tables out.
extern const bool gasMediaArePlaceholders = true;

GasModel* GasModel_Constructor(char**, char**, char**, int, int, const double*, int, int, const CallbackFunctions*) {
    return nullptr;
}

void removeGasSolver(void*) {}

namespace {
const char* const kNASANames[] = {"AR", "CO2", "H2O", "N2", "O2"};
const char* const kXTRNames[] = {"NITROGEN", "OXYGEN", "ARGON",  "CARBON_MONOXIDE", "CARBON_DIOXIDE", "NITROUS_OXIDE",
                                 "SULFUR_DIOXIDE", "WATER", "AMMONIA", "DRYAIR", "HYDROGEN", "METHANE"};
}  // namespace

int NASA_numMediums() { return static_cast<int>(sizeof kNASANames / sizeof kNASANames[0]); }
const char* NASA_mediumName(int index) { return row(kNASANames, index); }

extern const int XTR_NumberOfMediums = 12;
const char* XTR_mediumName(int index) { return row(kXTRNames, index); }

// Three heat-atlas rows; the coefficients only mark which correlations exist.
extern const int numberOfVDIWAMediumNames = 3;
extern const char* const capitalVDIWAMediumNames[] = {"WATER", "NITROGEN", "STUB_GAS_ONLY"};
extern const double A_enthalpyOfVaporization[] = {1, 1, 0};
extern const double A_density_liq[] = {1, 1, 0};

extern const int _vdi4670_n_mediumNames = 9;
extern const char* const _vdi4670_mediumNames[] = {"DRYAIR", "NITROGEN",       "OXYGEN",          "ARGON",
                                                   "NEON",   "WATER",          "CARBON_DIOXIDE", "CARBON_MONOXIDE",
                                                   "SULPHUR_DIOXIDE"};

// Liquid media ----------------------------------------------------------------

// No nanofluid model exists yet.
int LN_isValidNanoMixture(char**, char**, char**, const double*, int, int, int*, int*, double**, int*, char**,
                          const CallbackFunctions*) {
    return 0;
}
LiquidModel* LiquidNanoModel_Constructor(char**, char**, char**, int, int, int*, int*, double**, int*, char**,
                                         const CallbackFunctions*) {
    return nullptr;
}

// Sorbents --------------------------------------------------------------------

void appendAdsorptionNamesToGlobalList() {}
