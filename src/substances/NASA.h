// NASA species functions (declared in the public header zelmo/gas_data.h)
// and the helpers the gas and liquid data sets share with them.
#pragma once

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
