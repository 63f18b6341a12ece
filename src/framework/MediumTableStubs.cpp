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
