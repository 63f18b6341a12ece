// The pure liquids of the liquid media: the mapping from library word to data
// set, the construction of one liquid and of the component array of a liquid
// mixture. The record itself and its reference states: PureLiquidCalculation.h
// of substances/. The liquid of a gas's condensate is built here too
// (PureLiquid_condensate, framework/MediumServices.h).
#pragma once

#include <string>

#include "framework/Messages.h"
#include "liquid/LiquidInfoStruct.h"
#include "substances/PureLiquidCalculation.h"

// One liquid per component, owned by the liquid model.
using PureLiquids = PureLiquidCalculation**;

// Data-set kinds.
enum : int {
    PURE_LIQUID_VDIWA = 18,      // heat atlas (VDIWA, VDIWA2006)
    PURE_LIQUID_XTR = 19,        // VOVODEZO
    PURE_LIQUID_TABLE = 20,      // built-in table LD (VEDUR)
    PURE_LIQUID_USER = 21,       // user file (RERUDEDER)
    PURE_LIQUID_SIMPLEOIL = 22,  // VEDUR.SIMPLEOIL
    PURE_LIQUID_IIR = 23,        // pure IIR secondary fluid (IIR_SWF)
};

// The kind code and the row within that kind's table; {-1, -1} when unset.
struct PureLiquidKind {
    int kind;
    int index;
};

// Releases the n liquids of the array (null entries skipped) and the array.
void PureLiquids_Release(PureLiquids liquids, int n);

// 1 when library and medium (upper case, compared exactly) name a pure liquid,
// with *kind filled; else 0. *kind is {-1, -1} unless a liquid was found. An
// unknown library is reported.
int isValidPureLiquid(const char* library, const char* medium, PureLiquidKind* kind);

// For a heat-atlas substance without the correlations a liquid needs, what is
// missing ("liquid heat capacity", ...); else null. Says nothing itself.
const char* pureLiquidMissingData(const char* library, const char* medium);
// The heat-atlas rows that share the formula a medium of library VDIWA or
// VDIWA2006 spells (see Gb_peldVDIWAFormulaOwners), else empty.
std::string pureLiquidFormulaOwners(const char* library, const char* medium);

// Builds the liquid of the kind, or reports "The pure liquid %s is not
// available." and returns null.
PureLiquidCalculation* PureLiquidCalculation_Constructor(const char* medium, const char* options,
                                                         const PureLiquidKind* kind,
                                                         const CallbackFunctions* callbacks);
// The same for an owner that reads only the liquid's density and transport
// properties (a gas model's condensate data): no reference state is applied,
// so a liquid whose range misses the data set's default reference point
// (XTR nitrogen, 298.15 K) is built without a message.
PureLiquidCalculation* PureLiquidCalculation_TransportConstructor(const char* medium, const char* options,
                                                                  const PureLiquidKind* kind,
                                                                  const CallbackFunctions* callbacks);

// Builds the n liquids of a mixture and applies the option REFERENCESTATE=
// (each component its own, or the single one given for all).
// Reads only medium, options, n, kinds and callbacks. Null when a component
// cannot be built (nothing is kept).
PureLiquids PureLiquids_Constructor(char** medium, char** library, char** options, const double* xi, int n, int nc,
                                    int* a, int* fixedOut, double** xiOut, int* b, const PureLiquidKind* kinds,
                                    const CallbackFunctions* callbacks);
