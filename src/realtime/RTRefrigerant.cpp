/*
 * Builds and frees the records through which a data set is evaluated, and words the warnings for
 * inputs beyond its range. Creation runs from the exported call through a name lookup to the
 * binding step, which stores pointers to the set's tables instead of copying them, so the set must
 * outlive its records. Binding also marks the caches as never computed and derives the critical
 * values and input windows that later calls test against.
 */
#include "realtime/RTRefrigerant.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <new>
#include <string>

#include "framework/Export.h"
#include "framework/Messages.h"

namespace Vedur {

namespace {

// Longest name that can match (the buffer holds 255 characters and the NUL).
constexpr size_t RT_NAME_BUFFER = 256;

// Zeroed keys could equal a real argument, so both keys get RT_UNSET after the zeroing.
void resetEntry(CurveEntry& entry) {
    entry = CurveEntry{};
    entry.keyP = RT_UNSET;
    entry.keyH = RT_UNSET;
    for (double& o : entry.out) o = RT_UNSET;
    entry.startIndex = 0;
    entry.region = RT_REGION_NONE;
}

}  // namespace

RTRefrigerant* bindRTRefrigerant(const RTDataSet& set) {
    RTRefrigerant* r = new (std::nothrow) RTRefrigerant();
    if (!r) {
        terrClass_c("createRTRefrigerant", "out of memory\n");
        return nullptr;
    }
    r->generalData = set.generalData;
    r->pressureData = set.pressureData;
    r->satData = set.satData;
    // This order must match RTFamily, since f indexes set.curves directly; a swap would bind one
    // property's curves as another's.
    const double** families[6] = {r->TData, r->vData, r->sData, r->NuData, r->KappaData, r->LambdaData};
    for (int f = 0; f < 6; ++f)
        for (int slot = 0; slot < 4; ++slot) families[f][slot] = set.curves[f][slot];
    r->surfaceDrhodp = set.surfaceDrhodp;
    r->boundaryTaperStart = rtBoundaryTaperStart(set);

    // computeSat_p and its siblings return early when their argument equals the key, so unset keys
    // make the first call compute.
    r->h_l = r->h_v = r->hTable_l = r->hTable_v = RT_UNSET;
    r->satKeyP = r->satKeyT = r->satEnthalpyKeyP = RT_UNSET;
    r->addKeyP = r->addKeyT = RT_UNSET;
    for (CurveEntry* e : {&r->TEntry, &r->vEntry, &r->sEntry, &r->kappaEntry, &r->lambdaEntry, &r->nuEntry})
        resetEntry(*e);

    // Column k of row i is at k * nSat + i. With E = 100, nSat is 101 and T_c is read from 3 * 101
    // + 100 = 403.
    const int E = set.generalData->criticalRow;
    const int nSat = E + 1;
    const double* sat = set.satData;
    r->T_c = sat[RT_SAT_T_V * nSat + E];
    r->p_c = set.pressureData[E];
    r->d_c = 1 / sat[RT_SAT_V_L * nSat + E];
    r->s_c = sat[RT_SAT_S_L * nSat + E];
    r->h_c = sat[RT_SAT_H_L * nSat + E];
    r->p_triple = set.pressureData[0];
    r->T_triple = sat[RT_SAT_T_V * nSat + 0];
    r->T_lowest = std::min(r->T_triple, sat[RT_SAT_T_L * nSat + 0]);
    // The range helpers read the record's own pointers, so those must be bound by now.
    r->inputWindows.p = rtWindowOf(rtLowestPressure(r), rtHighestPressure(r), InputKind::Positive);
    r->h_lowest = std::min(set.generalData->h_min, sat[RT_SAT_H_L * nSat + 0]);
    r->inputWindows.h = rtWindowOf(r->h_lowest, set.generalData->h_max, InputKind::Finite);
    // A T above T_c is still answered; it only misses the window, which sends rtCall through the
    // full tests and the range note.
    r->inputWindows.T = rtWindowOf(r->T_lowest, r->T_c, InputKind::Positive);
    return r;
}

RTRefrigerant* bindRTRefrigerantOnItsTable(const RTDataSet& set) {
    RTRefrigerant* r = bindRTRefrigerant(set);
    // Zero makes saturationEnthalpiesAt and sideValuesAt skip the shift and the blending. Setting
    // it after binding is early enough because no saturation state has been computed yet.
    if (r) r->boundaryTaperStart = 0;
    return r;
}

RTInputWindow rtWindowOf(double low, double high, InputKind kind) {
    const double largest = std::numeric_limits<double>::max();
    // The window is closed, so "greater than zero" is expressed by the smallest positive double: a
    // low of 0 becomes denorm_min.
    const double smallest = kind == InputKind::Positive ? std::numeric_limits<double>::denorm_min() : -largest;
    // A bound that is not a number excludes nothing (as in rtNoteRange).
    return {low >= smallest ? low : smallest, high <= largest ? high : largest};
}

// Only the given name is upper-cased, so table names must be in capitals: "r134a" finds "R134A".
RTRefrigerant* createRTRefrigerantFromTable(const char* name, const RTDataSetName* table, int count) {
    if (!name) return nullptr;
    char upper[RT_NAME_BUFFER];
    size_t i = 0;
    for (; name[i] != '\0'; ++i) {
        // Stops at index 255, which leaves room for the NUL after 255 characters.
        if (i + 1 >= RT_NAME_BUFFER) return nullptr;
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    }
    upper[i] = '\0';
    for (int k = 0; k < count; ++k) {
        if (std::strcmp(upper, table[k].name) != 0) continue;
        return table[k].set ? bindRTRefrigerant(*table[k].set) : nullptr;
    }
    return nullptr;
}

void rtWarnBeyondRange(const RTRefrigerant* r, const char* function, char quantity, double value) {
    const char* consequence = "the fits are extrapolated";
    if (quantity == 'p')
        warnBeyondRange(r->pressureRangeWarned, globalRoute(), function, "p", value, rtLowestPressure(r),
                        rtHighestPressure(r), "the data set", consequence);
    if (quantity == 'h')
        warnBeyondRange(r->enthalpyRangeWarned, globalRoute(), function, "h", value, r->h_lowest,
                        r->generalData->h_max, "the data set", consequence);
    if (quantity == 'T') {
        // The missing first letter lets both "RT_saturation..." and "RT_additionalSaturation..."
        // match, so the wording depends on the exported names.
        const bool saturation = std::strstr(function, "aturation") != nullptr;
        warnBeyondRange(r->temperatureRangeWarned, globalRoute(), function, "T", value, r->T_lowest,
                        saturation ? r->T_c : HUGE_VAL, "the data set",
                        saturation && value > r->T_c ? "the critical values are given" : consequence);
    }
}

bool rtReportNoRecord(const char* function) {
    terrClass_c(function, "no real-time refrigerant record given (NULL).\n");
    return false;
}

}  // namespace Vedur

VEDUR_EXPORT RTRefrigerant* createRTRefrigerant(const char* name) {
    return Vedur::guardedCall("createRTRefrigerant", static_cast<RTRefrigerant*>(nullptr), [&] {
        int count = 0;
        const Vedur::RTDataSetName* table = Vedur::rtDataSetNames(&count);
        RTRefrigerant* record = Vedur::createRTRefrigerantFromTable(name, table, count);
        // Lets memoOf share saturation results between a thread's records; records bound directly
        // keep false.
        if (record) record->compiledIn = true;
        if (!record) {
            // Every other constructor says why it gives no object.
            std::string known;
            for (int k = 0; k < count; ++k)
                if (table[k].set) known += std::string(known.empty() ? "" : ", ") + table[k].name;
            terrClass_c("createRTRefrigerant",
                        "There is no real-time data set named \"%s\" (the sets: %s). No record is created.\n",
                        name ? name : "(null)", known.c_str());
        }
        return record;
    });
}

VEDUR_EXPORT void destroyRTRefrigerant(RTRefrigerant* record) { delete record; }
