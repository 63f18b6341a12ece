// Table of the XTR gases (library word "VOVODEZO"): constants of twelve media
// and their coefficient blocks, and the ideal-gas fits of the REFPROPCPPMODEL
// option. Temperatures in K, pressures in Pa, specific values per kg.
#pragma once

// Coefficient blocks of a row.
enum : int {
    XTR_BLOCK_CP_GAS = 0,
    XTR_BLOCK_LAMBDA_GAS = 1,
    XTR_BLOCK_ETA_GAS = 2,
    XTR_BLOCK_RHO_LIQ = 3,
    XTR_BLOCK_CP_LIQ = 4,
    XTR_BLOCK_LAMBDA_LIQ = 5,  // residual over the gas block, exponent of a polynomial
    XTR_BLOCK_ETA_LIQ = 6,     // residual over the gas block, exponent of a polynomial
    XTR_NUMBER_OF_BLOCKS = 7,
};

// One block: lower and upper validity limit, lower and upper limit of the
// fitted data, then 12 coefficient places (8 used by the gas cp, 6 by the
// others; the rest 0).
struct XTRBlock {
    double T_minValid, T_maxValid, T_minData, T_maxData;
    double c[12];
};

struct XTRRow {
    const char* name;         // upper case, the name the user gives
    const char* displayName;
    const char* reference;    // equation of state the blocks were fitted to
    const char* nasaSpecies;  // key into the NASA table
    double acentricFactor;
    double T_crit;  // also the reduction temperature of every correlation
    double p_crit;
    double T_triple, p_triple;
    double molarMass;    // kg/mol
    double h_formation;  // J/kg
    double dh_vap_273, dh_vap_298;  // J/kg; 0 when the medium has none
    XTRBlock block[XTR_NUMBER_OF_BLOCKS];
};

extern const int XTR_NumberOfMediums;  // 12
extern const XTRRow SKS[12];

// Whether the coefficient blocks of a row are in the table (rows without them
// build no model).
bool XTR_rowHasBlocks(int row);

// Ideal-gas fits per row: counts of power and Einstein terms, reducing
// temperature, gas constant of the fit in J/(mol K), and 10 exponents
// (Einstein terms: characteristic temperature) and 10 coefficients.
extern const int REFPROPCPPModel_n_pol[12];
extern const int REFPROPCPPModel_n_exp[12];
extern const double REFPROPCPPModel_T_red[12];
extern const double REFPROPCPPModel_cp0_red[12];
extern const double REFPROPCPPModel_n[12][10];
extern const double REFPROPCPPModel_a[12][10];
