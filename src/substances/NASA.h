// NASA species functions (declared in the public header zelmo/gas_data.h)
// and the helpers the gas and liquid data sets share with them.
#pragma once

#include <string>

#include "substances/NASAData.h"
#include "zelmo/gas_data.h"

// Molar gas constant of the NASA functions, J/(mol K).
constexpr double NASA_GAS_CONSTANT = 8.3143;

// Interval of a table for temperature T: the first while T is below its
// upper end, else the last whose lower end T exceeds (temperatures beyond the
// table use the first or last interval).
template <class Interval>
int NASA_intervalOf(const Interval* intervals, int count, double T) {
    if (!(T >= intervals[0].T_high)) return 0;
    int k = 0;
    for (int i = 1; i < count; ++i) {
        if (intervals[i].T_low < T)
            k = i;
        else
            break;
    }
    return k;
}

// Row of the species whose published name equals the text exactly (case
// sensitive, e.g. "H2O(L)"), -1 when none.
int NASA_displayNameID(const char* displayName);

// Gases by name. A medium name is upper case, as the identifiers are; but
// the table names species by formulas whose letter case matters, and five
// identifiers stand for two gases each (CO carbon monoxide and Co cobalt,
// CO+ and Co+, CS and Cs, CS2 and Cs2, SN and Sn). For those the name as
// written decides: exactly the published formula selects its gas; any other
// spelling is refused. A condensed phase (H2O[L], H2O[CR], ...) is no gas.
// The row of the gas whose identifier is given (exactly) and which the
// spelling written selects, or -1 with the reason in *why (empty when the
// identifier is no species of the table at all).
int NASA_gasRowOfName(const char* identifier, const char* written, std::string* why);
// The name under which a row is a gas: its identifier, the published
// formula for the rows whose identifier two gases share ("Co"), null for a
// condensed row.
const char* NASA_gasName(int id);

// The species functions for the library's own calls (the NASA, VDI 4670,
// heat-atlas, XTR and built-in gas records, the liquids' absolute entropy):
// no entry check, no range note and no test of the result; the row is one a
// look-up returned (the transport rows: NASA_mediumIDTransp). Units as the
// exported functions of the same names (zelmo/gas_data.h).
namespace NASATable {
double isobaricMolarHeatCapacity(int id, double T);
double isobaricSpecificHeatCapacity(int id, double T);
double molarEnthalpy(int id, double T);
double specificEnthalpy(int id, double T);
double molarEntropy(int id, double T);
double specificEntropy(int id, double T);
double dynViscosity(int transportId, double T);
double thermalConductivity(int transportId, double T);
}  // namespace NASATable
