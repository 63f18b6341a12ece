// Placeholders for the parts of the gas, liquid and sorbent media that the
// model table and the name lists use (MediumServices.h), for as long as those
// media are not part of the library. They build no models and hold the names
// of the tables only (the heat-atlas table just a few rows). Each
// medium subsystem deletes its section here when it brings the real one.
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

// Three heat-atlas rows; the coefficients only mark which correlations exist.
extern const int numberOfVDIWAMediumNames = 3;
extern const char* const capitalVDIWAMediumNames[] = {"WATER", "NITROGEN", "STUB_GAS_ONLY"};
extern const double A_enthalpyOfVaporization[] = {1, 1, 0};
extern const double A_density_liq[] = {1, 1, 0};

// Liquid media ----------------------------------------------------------------

int isValidLiquidConcentrationMedium(char**, char**, char**, const double*, int, int, int*, int*, double**, int*,
                                     char**, const CallbackFunctions*) {
    return 0;
}
int LM_isValidMixture(char**, char**, char**, const double*, int, int, int*, int*, double**, int*, char**,
                      const CallbackFunctions*) {
    return 0;
}
int LN_isValidNanoMixture(char**, char**, char**, const double*, int, int, int*, int*, double**, int*, char**,
                          const CallbackFunctions*) {
    return 0;
}
LiquidModel* LiquidConcentrationMixtureModel_Constructor(char**, char**, char**, int, int, int*, int*, double**, int*,
                                                         char**, const CallbackFunctions*) {
    return nullptr;
}
LiquidModel* LiquidModel_Constructor(char**, char**, char**, int, int, int*, int*, double**, int*, char**,
                                     const CallbackFunctions*) {
    return nullptr;
}
LiquidModel* LiquidNanoModel_Constructor(char**, char**, char**, int, int, int*, int*, double**, int*, char**,
                                         const CallbackFunctions*) {
    return nullptr;
}

void removeLiquidSolver(void*) {}

LiquidModelComposition LiquidModel_composition(const LiquidModel*) { return {1, 0, {-1e300, -1e300}}; }

namespace {
const char* const kLiquidNames[] = {"ADDINOLXW15", "OIL_15W40",  "OIL_ARAL0W30", "SHC_XMP320", "SHC_XMP320_B",
                                    "THERMINOL59", "THERMINOL66", "THERMINOL72", "THERMINOLD12", "TYFOCOR30",
                                    "TYFOCOR45",   "TYFOCORL33", "WATER",        "ZITRECM10",  "ZITRECM20",
                                    "SPA2",        "NOVEC7500"};
const char* const kConcentrationNames[] = {"GLYSANTIN", "PROPYLENGLYKOL", ""};
const char* const kIIRPureNames[] = {"DOWTHERM_J",    "DYNALENE_MV",  "GILOTHERM_D12", "3M_NOVEC_HFE7100",
                                     "BAYSILONE_KT3", "SYLTHERM_XLT", "MARLOTHERM_X",  "D_LIMONENE"};
const char* const kIIRMixtureNames[] = {
    "AMMONIA-WATER",         "CALCIUMCHLORIDE-WATER",    "ETHYLALCOHOL-WATER",     "ETHYLENEGLYCOL-WATER",
    "GLYCEROL-WATER",        "POTASSIUMACETATE-WATER",   "POTASSIUMCARBONATE-WATER", "POTASSIUMFORMATE-WATER",
    "LITHIUMCHLORIDE-WATER", "METHYLALCOHOL-WATER",      "MAGNESIUMCHLORIDE-WATER", "SODIUMCHLORIDE-WATER",
    "PROPYLENEGLYCOL-WATER"};
}  // namespace

extern const int VedurLiquid_NumberOfMediums = 17;
const char* VedurLiquid_mediumName(int index) { return row(kLiquidNames, index); }

extern const int LCD_NumberOfRows = 3;
const char* LCD_mediumName(int index) { return row(kConcentrationNames, index); }

extern const int IIRSWF_NumberOfPureLiquids = 8;
const char* IIRSWF_pureLiquidName(int index) { return row(kIIRPureNames, index); }
extern const int IIRSWF_NumberOfMixtures = 13;
const char* IIRSWF_mixtureName(int index) { return row(kIIRMixtureNames, index); }

// Sorbents --------------------------------------------------------------------

void appendAdsorptionNamesToGlobalList() {}
