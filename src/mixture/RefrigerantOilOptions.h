// Options of the refrigerant-oil media (written on the oil component, as in
// "VEDUR.OIL_THOME(SATCURVE=2,MEDIUMNAME=VEDUR.SIMPLEOIL(CONFIG=ETHANOL))|VEDUR.R134A")
// and the oil's liquid model they select.
#pragma once

#include <string>

#include "framework/Messages.h"
#include "liquid/PureLiquid.h"

namespace Vedur {

// The two refrigerant-oil media: Thome's method (OIL_THOME) and the Cavestri
// correlation (OIL_CAVESTRI).
enum class RefrigerantOilKind { Thome, Cavestri };

// The oil's liquid: library, medium and the option text handed to the
// liquid constructor.
struct OilMediumName {
    std::string library = "VEDUR";
    std::string name = "SIMPLEOIL";
    std::string options;
};

// MEDIUMNAME=<library>.<name>[(<options>)]: the value ends before the next
// "," unless a "(" comes first, then just after the first ")" behind it (at
// the end of the text without one). Library and name are taken only when a
// "." lies before the "(" (or there is none); else the default oil stays.
OilMediumName oilMediumName(const std::string& options);

struct RefrigerantOilOptions {
    std::string eosName;                      // EOS=<code>: variant of the refrigerant's equation of state
    bool recalculate = false;                 // RECALCULATE, RECALCULATE_EXACTLY: saturation table from the equation
    int numberOfSatTablePoints = 150;         // 2500 with RECALCULATE_EXACTLY
    bool rebuildPrecalculatedTables = false;  // REBUILDPRECALCULATEDTABLES
    bool exportJSON = false;                  // EXPORTJSONFORMAT (Thome only)
    OilMediumName oil;                        // MEDIUMNAME=
    // Thome only.
    double xiLiqMax = 0.99;                       // XI_LIQ_MAX=
    double satCurveFactorA[5] = {1, 1, 1, 1, 1};  // A1_FACTOR .. A4_FACTOR into 1 .. 4
    double satCurveFactorB[5] = {1, 1, 1, 1, 1};  // B1_FACTOR .. B4_FACTOR
    int satCurveTransferMethod = 3;               // SATCURVE= 0 .. 3
    int reductionCurveType = 3;                   // REDUCTIONCURVE= 0 .. 4
    // Both.
    double oilMolarMass = -1;          // MOLARMASS= in kg/mol; -1: not given
    bool exposeConcentration = false;  // EXPOSECONCENTRATION=TRUE
    // Cavestri only.
    bool mirrorExtrapolation = false;  // MIRROREXTRAPOLATION=TRUE
    bool spinodalReduction = true;     // SPINODALREDUCTION=FALSE clears it
    bool criticalTransition = true;    // CRITICALTRANSITION=FALSE clears it
};

// Reads the options of one kind; SATCURVE= outside 0 .. 3 and REDUCTIONCURVE=
// outside 0 .. 4 are reported (level 1) and keep the default. Numbers are
// read locale-independently; a value that is not a number keeps the default
// (the registry reports it with the medium's other option words).
RefrigerantOilOptions parseRefrigerantOilOptions(const std::string& options, RefrigerantOilKind kind,
                                                 const CallbackFunctions* callbacks);

// The oil's liquid model, or null after the liquid library's message.
PureLiquidCalculation* buildOilLiquid(const OilMediumName& oil, const CallbackFunctions* callbacks);

}  // namespace Vedur
