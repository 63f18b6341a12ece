// What the model table, the name lists and the membership tests need of the
// gas, liquid and sorbent media: model constructors with their removal
// functions, and the medium tables whose names the lists offer. Each medium
// subsystem defines its part next to its own records and tables.
#pragma once

#include "framework/Messages.h"

struct GasModel;     // model record of the gas media
struct LiquidModel;  // model record of the liquid media

// Markers of kinds of media without models in the library: a build that
// leaves a kind out defines its marker, and the name lists then offer none of
// its names. Weak: absent (as in the full library) means "the models exist".
extern const bool gasMediaArePlaceholders __attribute__((weak));
extern const bool concentrationMediaArePlaceholders __attribute__((weak));

// Gas media -------------------------------------------------------------------

// Builds a gas model from the parsed name (parallel arrays of n components),
// or returns null after reporting why the name cannot be served. The arrays
// are valid during the call only.
GasModel* GasModel_Constructor(char** medium, char** library, char** options, int n, int flags, const double* xi,
                               int nc, int condensingIndex, const CallbackFunctions* callbacks);
// Calls the destructor function that the gas model record carries.
void removeGasSolver(void* model);
// Where the model keeps the debug mask of its messages.
int* GasModel_mediumMask(GasModel* model);
int GasModel_componentCount(const GasModel* model);

// 1 when the gas data set of a library word ("VEDUR", "NASA", "VOVODEZO", ...)
// is part of the library, so that its names give gas models; else 0.
int PGI_dataSetAvailable(const char* library);

// Number of NASA species rows and the name of one row (not owned by the
// caller; null outside 0 .. NASA_numMediums() - 1).
extern "C" int NASA_numMediums(void);
extern "C" const char* NASA_mediumName(int index);
// The name under which a NASA row is a gas (null for a condensed phase).
const char* NASA_gasName(int id);

// Rows of the XTR gas table and the (upper-case) medium name of one row.
extern const int XTR_NumberOfMediums;
const char* XTR_mediumName(int row);
// Whether a row has its coefficient data (only such rows build models).
bool XTR_rowHasBlocks(int row);

// Heat-atlas media: upper-case names and, per medium, the first coefficient of
// the ideal-gas heat-capacity, enthalpy-of-vaporization and liquid-density
// correlation (0: the medium has no such correlation).
extern const int numberOfVDIWAMediumNames;
extern const char* const capitalVDIWAMediumNames[];
// The chemical formula of each heat-atlas medium in upper case ("CCL2F2").
extern const char* const VDIWANASAMediumNames[];
extern const double A_isobaricSpecificHeatCapacity_gas[];
extern const double A_enthalpyOfVaporization[];
extern const double A_density_liq[];

// Whether a heat-atlas row or an XTR row is a pure liquid (it has liquid
// density and liquid heat capacity data).
bool Liq_VDIWA_hasLiquidData(int index);
bool Liq_XTR_hasLiquidData(int row);

// Media of the VDI 4670 data set.
extern const int _vdi4670_n_mediumNames;
extern const char* const _vdi4670_mediumNames[];

// Liquid media ----------------------------------------------------------------

// The three liquid model kinds share one argument list. The tests return 1
// when the name is a liquid of their kind. In-out results: *a the model's
// component count, *fixedOut whether the composition is fixed (fixedOut may be
// null), *xiOut a completed composition and *buffer a work array (both
// allocated with malloc; a test that replaces one frees the old one with
// free), *b whether the name itself gives the concentration. The constructors
// take the same arguments without xi and return the model or null.
using LiquidModelTest = int (*)(char** medium, char** library, char** options, const double* xi, int n, int nc,
                                int* a, int* fixedOut, double** xiOut, int* b, char** buffer,
                                const CallbackFunctions* callbacks);
using LiquidModelConstructor = LiquidModel* (*)(char** medium, char** library, char** options, int n, int nc,
                                                int* a, int* fixedOut, double** xiOut, int* b, char** buffer,
                                                const CallbackFunctions* callbacks);

int isValidLiquidConcentrationMedium(char** medium, char** library, char** options, const double* xi, int n, int nc,
                                     int* a, int* fixedOut, double** xiOut, int* b, char** buffer,
                                     const CallbackFunctions* callbacks);
int LM_isValidMixture(char** medium, char** library, char** options, const double* xi, int n, int nc, int* a,
                      int* fixedOut, double** xiOut, int* b, char** buffer, const CallbackFunctions* callbacks);
int LN_isValidNanoMixture(char** medium, char** library, char** options, const double* xi, int n, int nc, int* a,
                          int* fixedOut, double** xiOut, int* b, char** buffer, const CallbackFunctions* callbacks);
LiquidModel* LiquidConcentrationMixtureModel_Constructor(char** medium, char** library, char** options, int n, int nc,
                                                         int* a, int* fixedOut, double** xiOut, int* b, char** buffer,
                                                         const CallbackFunctions* callbacks);
LiquidModel* LiquidModel_Constructor(char** medium, char** library, char** options, int n, int nc, int* a,
                                     int* fixedOut, double** xiOut, int* b, char** buffer,
                                     const CallbackFunctions* callbacks);
LiquidModel* LiquidNanoModel_Constructor(char** medium, char** library, char** options, int n, int nc, int* a,
                                         int* fixedOut, double** xiOut, int* b, char** buffer,
                                         const CallbackFunctions* callbacks);

// Calls the destructor function that the liquid model record carries.
void removeLiquidSolver(void* model);

// What a liquid model says about its composition.
struct LiquidModelComposition {
    int nc;                  // component count of the model
    int fixedConcentration;  // 1 when fixedXi holds the composition
    double fixedXi[2];
};
LiquidModelComposition LiquidModel_composition(const LiquidModel* model);
// The number of fractions of a caller's xi that fix the composition of a
// liquid requested with nc = 1 (a mixing ratio taken from the caller): the
// components of a mixture but one, the concentration of a concentration
// mixture named without it; 0 where the name fixes the composition or there
// is none. They are part of the model's identity, as the mixing ratio of a
// VLE mixture is.
int LiquidModel_fractionsOfName(const char* mediumName);
// Where the model keeps the debug mask of its messages.
int* LiquidModel_mediumMask(LiquidModel* model);

// The pure liquid of a gas component's condensate (option USELIQUIDMODEL),
// owned by the caller; null when library and medium name no pure liquid (no
// message) or it cannot be built. With componentOptions the options
// REFERENCESTATE= and VERBOSELEVEL= of the option text apply to it as to the
// single component of a liquid mixture; without, it keeps the reference state
// its data set gives it.
struct PureLiquidCalculation;  // substances/PureLiquidCalculation.h
using PureLiquidCondensate = PureLiquidCalculation* (*)(const char* library, const char* medium,
                                                        const char* options, bool componentOptions,
                                                        const CallbackFunctions* callbacks);
PureLiquidCalculation* PureLiquid_condensate(const char* library, const char* medium, const char* options,
                                             bool componentOptions, const CallbackFunctions* callbacks);

// Rows of the built-in liquid table, the name of one row and whether the row
// has data (1) or names a liquid that cannot be built (0).
extern const int VedurLiquid_NumberOfMediums;
const char* VedurLiquid_mediumName(int row);
int VedurLiquid_hasData(int row);

// Rows of the concentration-mixture table and the name prefix of one row
// (empty for a row without a name).
extern const int LCD_NumberOfRows;
const char* LCD_mediumName(int row);

// The pure IIR secondary fluids and the IIR aqueous mixtures.
extern const int IIRSWF_NumberOfPureLiquids;
const char* IIRSWF_pureLiquidName(int index);
extern const int IIRSWF_NumberOfMixtures;
const char* IIRSWF_mixtureName(int index);

// Sorbents --------------------------------------------------------------------

// Appends the sorbent pairs of the adsorption models to the sorbent name list
// with Gb_appendAdsorptionAndAbsorptionName (NameLists.h).
void appendAdsorptionNamesToGlobalList();
