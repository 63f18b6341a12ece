// Helpers of the gas tests: owning handles of pure-gas records and arrays.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gas/GasModel.h"
#include "gas/PureGasCalculation.h"
#include "helmholtz/HelmholtzDatabase.h"

namespace gas_test {

struct ReleaseRecord {
    void operator()(PureGasCalculation* record) const { PureGasCalculation_Release(record); }
};
using GasPtr = std::unique_ptr<PureGasCalculation, ReleaseRecord>;

// One component of a mixture as PureGases_Constructor takes it.
struct Component {
    std::string library, medium;
    const char* options;  // may be null
};

// The array PureGases_Constructor returned, released at the end of scope.
class GasArray {
public:
    GasArray(const std::vector<Component>& components, int condensingIndex = -1,
             const CallbackFunctions* callbacks = nullptr);
    ~GasArray() { PureGases_Destructor(gases_, nc_); }
    GasArray(const GasArray&) = delete;
    GasArray& operator=(const GasArray&) = delete;

    bool ok() const { return gases_ != nullptr; }
    PureGasCalculation* operator[](int i) const { return gases_[i]; }

private:
    PureGases gases_ = nullptr;
    int nc_ = 0;
};

// One record built through the selection, or null.
GasPtr pureGas(const char* library, const char* medium, const char* options = nullptr,
               const CallbackFunctions* callbacks = nullptr);
// The same of library VEDUR.
inline GasPtr vedurGas(const char* medium, const char* options = nullptr,
                       const CallbackFunctions* callbacks = nullptr) {
    return pureGas("VEDUR", medium, options, callbacks);
}

// Checks that the one-call saturation data at T equal the single members'
// (the pressure and its slope to rounding when computed by another path).
void expectCondensationOfMembers(const PureGasCalculation* r, double T);

// The medium names of the seven built-ins (the diesel exhaust gas with air ratio 1.4).
const std::vector<std::string>& builtInNames();

struct DestroyModel {
    void operator()(GasModel* m) const { GasModel_Destructor(m); }
};
using ModelPtr = std::unique_ptr<GasModel, DestroyModel>;
struct DestroyObject {
    void operator()(GasCache* o) const { GasCache_Destructor(o); }
};
using ObjectPtr = std::unique_ptr<GasCache, DestroyObject>;

// A model of a medium name as the registry builds it (condensingIndex
// 1-based, xi the first nc-1 mass fractions or empty), or null.
ModelPtr model(const char* name, int condensingIndex, const std::vector<double>& xi = {}, int flags = 0);
// A new object of the model with the default composition.
ObjectPtr object(GasModel* m);

constexpr double kP = 101325;

// CAS number of each heat-atlas row, from data/published/gas/heat-atlas-map.csv.
std::vector<std::string> heatAtlasCasNumbers();
// The library's Helmholtz fluid of a CAS number, or null.
const Vedur::Helmholtz::HelmholtzCoefficients* helmholtzFluid(const std::string& cas);

// Comparisons of the heat-atlas rows with independent references, whose
// deviations beyond a bound are listed in tables of docs/gas-data.md.

// The cells of a markdown table line, trimmed.
std::vector<std::string> cells(const std::string& line);

// A largest deviation, percent, and its temperature.
struct Exception {
    double deviation, T;
};

// The documented exceptions of a table between the markers "<!-- <what> -->"
// and "<!-- end of <what> -->" of docs/gas-data.md, whose columns are row,
// name, property and "<deviation> % at <T> K": "name|property" -> exception.
std::map<std::string, Exception> documentedExceptions(const std::string& what);

// The largest deviations beyond their bounds, "name|property".
struct Deviations {
    std::map<std::string, Exception> beyond;
    std::set<std::string> compared;
    void add(const std::string& key, double T, double deviation, double bound);
};

// Every deviation beyond its bound is documented with its largest deviation
// (within 0.1 percentage points and 1 K), and every documented one still
// deviates.
void expectDocumented(const Deviations& d, const std::string& what);

// A NASA transport fit of one species as trans.inp prints it, read by the
// tests on their own: ln f = c0 ln T + c1/T + c2/T^2 + c3 per interval, f in
// micropoise or microwatt/(cm K).
struct NasaFit {
    struct Interval {
        double lo, hi, c[4];
    };
    std::vector<Interval> viscosity, conductivity;
    // The interval that holds T (the last of two that share an end), the
    // first outside them all.
    static double evaluate(const std::vector<Interval>& intervals, double T);
    double eta(double T) const { return 1e-7 * evaluate(viscosity, T); }       // Pa s
    double lambda(double T) const { return 1e-4 * evaluate(conductivity, T); }  // W/(m K)
};

// The pure-species records of data/published/gas/trans.inp by their name
// ("N2", "Ar", "CHCl3"; a binary record names two species and is left out).
std::map<std::string, NasaFit> readTransInp();

// Wilke's mixture of the values of pure gases (value: their viscosities or
// conductivities) with mole fractions y, molar masses M and viscosities eta.
double wilkeMixture(const std::vector<double>& y, const std::vector<double>& M, const std::vector<double>& eta,
                    const std::vector<double>& value);

// The published files of data/published/gas as lines of at least 80
// characters (the fixed columns of the NASA files), read by the tests on
// their own.
std::vector<std::string> publishedGasFileLines(const std::string& name);
// A number as the NASA files print it (Fortran D exponents, "E 00").
double fortranNumber(std::string text);
std::string trimmed(const std::string& text);

// One species record of thermo.inp: its published name, interval count,
// phase (0 gas), molar mass (g/mol), heat of formation and per interval
// T_low, T_high, dH0, a1..a7, b1, b2.
struct NasaFileSpecies {
    std::string name;
    int count = 0, phase = 0;
    double M = 0, Hf = 0;
    std::vector<std::vector<double>> intervals;
};
// The records of the PRODUCTS section in file order, then Air, the first
// record of REACTANTS.
std::vector<NasaFileSpecies> publishedNasaSpecies();

// Saturation pressure of SIMPLEWATER as published (over water above 273.15 K,
// over ice at and below).
double simpleWaterPressure(double T);

}  // namespace gas_test
