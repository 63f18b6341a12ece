// Concentration mixtures: two-component aqueous solutions whose properties are
// correlated in temperature and in the additive's mass fraction c (the first
// entry of the composition; water is the second). One row of the table LCD
// per data set holds the data set's functions.
#pragma once

#include "liquid/LiquidModel.h"

struct LiquidConcentrationMixtureModel;

// For the name of a concentration mixture without its concentration suffix
// (IIR_SWF.ETHYLENEGLYCOL-WATER, GLYSANTIN), a mixture of variable
// concentration that a caller of nc = 2 gives with each call: true, with the
// concentration at which such a model starts (the IIR mixture's own, else the
// lowest admissible one). False for any other name.
bool LCM_nameWithoutConcentration(const char* library, const char* medium, double* startConcentration);

// One data set.
struct LiquidConcentrationRow {
    int id;            // the row's own index
    const char* name;  // name prefix of the medium
    int nInt;          // int slots of each object
    int nDouble;       // double slots of each object
    LiquidEnthalpyResidual computeSpecificEnthalpyResiduum_T;
    double (*computeSpecificEnthalpy_T)(LiquidBasePropertyCache* object, LiquidModel* model, double T);
    LiquidComputeState computeState_Txi;
    LiquidComputeState computeState_hxi;
    LiquidComputeTransport computeTransportProperties;
    double (*getTMin)(LiquidBasePropertyCache* object, LiquidModel* model);
    double (*getTMax)(LiquidBasePropertyCache* object, LiquidModel* model);
    int (*checkConcentrationRange)(const double* xi, LiquidBasePropertyCache* object, LiquidModel* model);
    void (*Constructor)(LiquidConcentrationMixtureModel* model);
    LiquidModelInfoFunction getInfoStruct;
    double c_min, c_max;  // admissible concentration
};

extern const LiquidConcentrationRow LCD[];

struct LiquidConcentrationMixtureModel : LiquidModel {
    int rowIndex;      // row of the IIR mixture table
    char* mediumName;  // own copy
    double coefficients[108];
};

struct LiquidConcentrationMixturePropertyCache : LiquidBasePropertyCache {
    double* rowDoubles;  // nDouble slots of the row, -1e300
    int* rowInts;        // nInt slots of the row, -1
    int rangeState;      // 0 in range, -1 after a reported excursion below T_min, 1 above T_max
};

// Coefficient tables: T0, then cp, rho, ln nu and lambda blocks of four
// concentration nodes (0.3, 0.4, 0.5, 0.6) of five coefficients each.
extern const double gysantin_data[101];
extern const double propylenGycol_data[101];

// One IIR aqueous mixture (968 bytes): texts, then c_min, c_max, T_min,
// T_max, T_m, c_m and five blocks of 18 term coefficients (freezing
// temperature in C, density, heat capacity, conductivity, ln of the viscosity
// in mPa s).
struct IIRSWFMixtureRow {
    char name[50];
    char code[50];
    char description[50];
    char reference[50];
    double values[96];
};
static_assert(sizeof(IIRSWFMixtureRow) == 968, "IIR mixture rows are 121 doubles");
extern const IIRSWFMixtureRow IIRSWF_mixCoeffs[];
extern const int IIRSWF_NumberOfMixtures;

LiquidBasePropertyCache* LiquidConcentrationMixturePropertyCache_Constructor(const CallbackFunctions* callbacks,
                                                                             int mediumPointerID, const double* xi,
                                                                             int fixedMixingRatio, LiquidModel* model);
void LiquidConcentrationMixturePropertyCache_Destructor(LiquidBasePropertyCache* object);
void LiquidConcentrationMixtureModel_Destructor(LiquidModel* model);
