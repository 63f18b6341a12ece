// Tables of the NASA Glenn data: species (9-coefficient polynomials of cp/R,
// H/(RT) and S/R per temperature interval), dilute-gas transport fits of four
// species and the binary viscosity fits of their pairs. Generated into
// NASAData.cpp by tools/gas/convert_nasa.py.
#pragma once

#include <cstdint>

constexpr int NASA_SPECIES_COUNT = 2024;
constexpr int NASA_TRANSPORT_COUNT = 4;
constexpr int NASA_MIX_COUNT = 6;

// One temperature interval of a species.
struct NASAInterval {
    double T_low, T_high;  // K
    double dH0;            // H(298.15 K) - H(0), J/mol (not used)
    double a[7];           // cp/R = a1 T^-2 + a2 T^-1 + a3 + a4 T + a5 T^2 + a6 T^3 + a7 T^4
    double b[2];           // integration constants of H/(RT) and S/R
};

struct NASASpecies {
    const char* displayName;  // formula as published, e.g. H2O(L)
    const char* note;         // literature note of the published record
    const char* identifier;   // upper case, brackets for parentheses, e.g. H2O[L]
    int intervalCount;        // 1 to 6
    int phase;                // 0 gas, 1 and higher condensed phases
    double molarMass;         // g/mol
    double heatOfFormation;   // J/mol at 298.15 K
    const NASAInterval* intervals;
};

// ln(value / unit) = a ln T + b / T + c / T^2 + d on [T_low, T_high].
struct NASATransportInterval {
    double T_low, T_high, a, b, c, d;
};

struct NASATransport {
    const char* displayName;
    const char* note;
    const char* identifier;
    int intervalCount;  // of viscosity and conductivity alike
    int unused;
    NASATransportInterval viscosity[6];     // micropoise
    NASATransportInterval conductivity[6];  // microwatt / (cm K)
};

// Binary interaction viscosity of a pair of species (micropoise).
struct NASAMixRecord {
    char species1[48];
    char species2[48];
    int32_t intervalCount;
    NASATransportInterval viscosity[6];
};

extern const NASASpecies nasaData[NASA_SPECIES_COUNT];
extern const int nasaIntervalCount;  // intervals of all species together
extern const NASATransport nasaDataTransp[NASA_TRANSPORT_COUNT];
extern const NASAMixRecord nasaMixData[NASA_MIX_COUNT];
