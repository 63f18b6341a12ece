// Placeholders for the parts of the gas, liquid and sorbent media that the
// model table and the name lists use (MediumServices.h), for as long as those
// media are not part of the library. They build no models and hold the names
// of the tables only, for the
// membership tests. Each medium subsystem deletes its section here when it
// brings the real one.
#include "framework/MediumServices.h"

// Liquid media ----------------------------------------------------------------

// The heat-atlas and XTR liquids are not built yet.
extern const bool gasDataSetLiquidsArePlaceholders = true;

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
