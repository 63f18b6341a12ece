// Helpers of the REFPROP solver's record operations: unit conversions
// between REFPROP's molar units and SI, THERM2's outputs and the error flag
// and message buffer of one operation.
#pragma once

#include <cstdarg>
#include <cstring>

#include "framework/Messages.h"
#include "framework/RefrigerantProperties.h"
#include "refprop/RefpropApi.h"

namespace Vedur {

constexpr double kRefpropPlaceholder = 1e-20;

// Conversions between REFPROP's molar units and the record's SI units, for
// a composition of molar mass M (kg/mol).
struct RefpropUnits {
    double M;
    static double kPa(double pa) { return pa / 1000; }
    static double Pa(double kpa) { return kpa * 1000; }
    double molPerL(double d) const { return d / M * 0.001; }
    double kgPerM3(double D) const { return D * M * 1000; }
    double perMol(double specific) const { return specific * M; }
    double perKg(double molar) const { return molar / M; }
    static double perPa(double perKPa) { return perKPa / 1000; }
    static double KPerPa(double KPerKPa) { return KPerKPa * 0.001; }
    static double PaS(double microPaS) { return microPaS / 1e6; }
    static double kgPerMol(double gPerMol) { return gPerMol / 1000; }
};

// THERM2's outputs in REFPROP units.
struct MolarState {
    double p = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0, Z = 0, hjt = 0, A = 0, G = 0, kappa = 0, beta = 0;
    double dpdD = 0, d2pdD2 = 0, dpdT = 0, dDdT = 0, dDdp = 0, d2pdT2 = 0, d2pdTD = 0, spare3 = 0, spare4 = 0;
};

inline MolarState therm2(const RefpropEntryPoints& t, double T, double D, double* x) {
    MolarState m;
    REFPROP_ROUTINE(t, THERM2dll)(&T, &D, x, &m.p, &m.e, &m.h, &m.s, &m.cv, &m.cp, &m.w, &m.Z, &m.hjt, &m.A, &m.G,
                                  &m.kappa, &m.beta, &m.dpdD, &m.d2pdD2, &m.dpdT, &m.dDdT, &m.dDdp, &m.d2pdT2,
                                  &m.d2pdTD, &m.spare3, &m.spare4);
    return m;
}

// The error flag and message buffer of one operation.
struct LibraryStatus {
    int ierr = 0;
    char herr[REFPROP_MESSAGE_LENGTH + 1] = {};

    // Reports a failure through the record (the message text is the last
    // argument of the format) and clears flag and buffer; true on failure.
    [[gnu::format(printf, 4, 5)]] bool report(const RefrigerantProperties* r, const char* context,
                                              const char* format, ...) {
        if (ierr == 0) return false;
        if (Gb_error_wanted()) {
            va_list args;
            va_start(args, format);
            r->vreport(1, context, format, args);
            va_end(args);
        }
        clear();
        return true;
    }
    void clear() {
        ierr = 0;
        std::memset(herr, 0, sizeof herr);
    }
    // The library's message: up to its first zero, without the blanks a
    // Fortran library pads it with. Every report of a library message
    // takes its text from here.
    const char* text() {
        herr[REFPROP_MESSAGE_LENGTH] = '\0';
        for (size_t n = std::strlen(herr); n > 0 && herr[n - 1] == ' '; --n) herr[n - 1] = '\0';
        return herr;
    }
};

}  // namespace Vedur
