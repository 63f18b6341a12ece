// Fingerprint of everything that determines the compiled-in real-time data
// sets: the generator's own sources and the library sources that hold the
// source fluids' equations of state and transport models. The generator
// writes it into the header of every set it writes; the test
// realtime_data_up_to_date recomputes it and compares.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace realtime_fit {

// Paths relative to the source tree. A change of any of these files changes
// the fit (or may): the sets must then be regenerated.
inline const char* const fingerprintedFiles[] = {
    "tools/realtime_fit/realtime_fit.cpp",
    "tools/realtime_fit/Accuracy.cpp",
    "tools/realtime_fit/Accuracy.h",
    "tools/realtime_fit/SourceFluid.h",
    "tools/realtime_fit/Fingerprint.h",
    // The kernel that evaluates the sets, and the real-time functions the
    // fit and its check call: the isotherm fold repair looks for folds with
    // the functions' cp and kappa (a change of their fallbacks moved
    // R134A's and R407C's repaired curves), the check measures the accuracy
    // in each header and chooses the surface intervals through them.
    "src/realtime/CurveKernel.cpp",
    "src/realtime/RTProperties.cpp",
    "src/realtime/RTSaturation.cpp",
    "src/realtime/RTRefrigerant.cpp",
    "src/realtime/RTInverse.cpp",
    // Each set's taper start of the moved phase boundary, which the check of
    // the curves against the saturation temperatures and the cp and kappa
    // next to the lines depend on.
    "src/realtime/RTDataSets.cpp",
    // Equations of state, ideal parts and transport coefficients of
    // VEDUR.CO2, WATER, R134A (also the reference fluid of the extended
    // corresponding states of R1234YF), R1234YF, R407CPPF and R410APPF.
    "src/helmholtz/database/HelmholtzData_CO2.cpp",
    "src/helmholtz/database/HelmholtzData_WATER.cpp",
    "src/helmholtz/database/HelmholtzData_R134A.cpp",
    "src/helmholtz/database/HelmholtzData_R1234YF.cpp",
    "src/helmholtz/database/HelmholtzData_R407CPPF.cpp",
    "src/helmholtz/database/HelmholtzData_R410APPF.cpp",
    // Viscosity and thermal conductivity of water.
    "src/helmholtz/TransportPropertiesWater.cpp",
};

// Header line of a generated set that carries the fingerprint (16 hex digits).
inline const char fingerprintLabel[] = "// Fingerprint of the generator and its inputs: ";

// 64-bit FNV-1a over the path and the content of every listed file, in list
// order, carriage returns left out (a checkout with CRLF line ends keeps the
// fingerprint). False, with the unreadable file in `error`, when a file
// cannot be read.
inline bool fingerprint(const std::string& sourceTree, std::string& hex, std::string& error) {
    std::uint64_t h = 14695981039346656037ull;
    auto add = [&h](unsigned char c) {
        h ^= c;
        h *= 1099511628211ull;
    };
    for (const char* name : fingerprintedFiles) {
        for (const char* p = name; *p; ++p) add(static_cast<unsigned char>(*p));
        add(0);
        std::ifstream in(sourceTree + "/" + name, std::ios::binary);
        if (!in) {
            error = "cannot read " + sourceTree + "/" + name;
            return false;
        }
        char buffer[65536];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            const std::streamsize n = in.gcount();
            for (std::streamsize i = 0; i < n; ++i)
                if (buffer[i] != '\r') add(static_cast<unsigned char>(buffer[i]));
            if (!in) break;
        }
        if (in.bad()) {
            error = "cannot read " + sourceTree + "/" + name;
            return false;
        }
        add(0);
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    hex = text;
    return true;
}

}  // namespace realtime_fit
