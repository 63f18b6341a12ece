// NASA species functions: table look-ups, the 9-coefficient polynomials of
// cp, h and s, the transport fits and a moist-air model from the rows AIR and
// H2O.
#include "substances/NASA.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/InputCheck.h"
#include "framework/Export.h"
#include "framework/Messages.h"
#include "substances/VDI4670.h"

namespace {

// The double-valued functions return this when a row, an interval or an input is rejected, and it
// is also handed to Vedur::dataResult together with each result. It is an ordinary finite number,
// so callers must compare with it and cannot detect it by a test for NaN or infinity.
constexpr double kUnset = -1e300;
constexpr double R = NASA_GAS_CONSTANT;

// Runs before nasaData is indexed with an id from outside. The accepted ids are 0 to
// NASA_SPECIES_COUNT - 1; a rejected one is reported under the name of the exported function, not
// of this helper.
bool validRow(int id, const char* function) {
    if (id >= 0 && id < NASA_SPECIES_COUNT) return true;
    terrClass_c(function, "Row %d is not a NASA species (0 to %d).\n", id, NASA_SPECIES_COUNT - 1);
    return false;
}

// Transport rows are counted separately from species rows, so an id that passes validRow says
// nothing about this table.
bool validTransportRow(int id, const char* function) {
    if (id >= 0 && id < NASA_TRANSPORT_COUNT) return true;
    terrClass_c(function, "Row %d has no NASA transport data (0 to %d).\n", id, NASA_TRANSPORT_COUNT - 1);
    return false;
}

// The row must have been checked first, because callers read count from that row. The id serves
// only the message.
bool validInterval(int id, int interval, int count, const char* function) {
    if (interval >= 0 && interval < count) return true;
    terrClass_c(function, "Interval %d of row %d does not exist (0 to %d).\n", interval, id, count - 1);
    return false;
}

// Molar properties in one interval.
double molarCp(const NASAInterval& c, double T) {
    // Horner form of a0/T^2 + a1/T + a2 + a3 T + a4 T^2 + a5 T^3 + a6 T^4, times R. T must be
    // positive here and in the two functions below, which divide by it and take its logarithm; the
    // callers check that.
    const double* a = c.a;
    return R * (a[0] / (T * T) + a[1] / T + a[2] + T * (a[3] + T * (a[4] + T * (a[5] + T * a[6]))));
}

// The integral of molarCp over T, term by term: a0/T^2 becomes -a0/T, a1/T becomes a1 ln T, and a6
// T^4 becomes a6 T^5/5. b[0] is the integration constant of the interval, so coefficients of
// different intervals must not be mixed. A change to molarCp has to be carried over here and to
// molarS.
double molarH(const NASAInterval& c, double T) {
    const double* a = c.a;
    return R * (-a[0] / T + a[1] * std::log(T) + c.b[0] +
                T * (a[2] + T * (a[3] / 2 + T * (a[4] / 3 + T * (a[5] / 4 + T * (a[6] / 5))))));
}

// The integral of molarCp/T, with b[1] as the integration constant. For example a0/T^3 becomes
// -a0/(2 T^2), and a2/T becomes a2 ln T. No pressure term is included.
double molarS(const NASAInterval& c, double T) {
    const double* a = c.a;
    return R * (-a[0] / (2 * T * T) - a[1] / T + a[2] * std::log(T) + c.b[1] +
                T * (a[3] + T * (a[4] / 2 + T * (a[5] / 3 + T * (a[6] / 4)))));
}

// Molar value to specific value of a row.
inline double perKilogram(int id, double molar) { return molar * 1000 / nasaData[id].molarMass; }

// The fit gives the logarithm of the property, so the exponential is taken last and the result is
// positive or zero. It is still in the unit of the table; the callers multiply by the unit given
// in NASA_TRANSPORT.
double transportFit(const NASATransportInterval& c, double T) {
    return std::exp(c.a * std::log(T) + c.b / T + c.c / (T * T) + c.d);
}

int rowOf(const char* identifier) { return identifier ? NASA_mediumID(identifier) : -1; }

using Vedur::finiteInput;
using Vedur::positiveInput;
using Vedur::unitRangeInput;

// These two wrappers bracket a calculation: possible judges the inputs before it, finite takes the
// value after it and supplies kUnset as the substitute.
bool possible(const char* function, Vedur::Inputs inputs) { return Vedur::dataCallPossible(function, inputs); }
double finite(const char* function, double value) { return Vedur::dataResult(function, value, kUnset); }

// Outside the temperature range of its intervals a row's polynomial of the
// first or last interval is extrapolated, with a warning once per row and end.
Vedur::RangeFlag speciesRangeWarned[NASA_SPECIES_COUNT];
// Indexed by transport row, not by species row. Viscosity and conductivity share the flag of a
// row.
Vedur::RangeFlag transportRangeWarned[NASA_TRANSPORT_COUNT];

// The limits are the lower end of the first interval and the upper end of the last, so the
// intervals of a row must be stored by ascending temperature. The _tI functions use the same
// limits: a T outside the chosen interval but inside the row passes without a warning. The id must
// already be valid.
void warnOutsideRows(const char* function, int id, double T) {
    const NASASpecies& s = nasaData[id];
    Vedur::warnBeyondRange(speciesRangeWarned[id], Vedur::globalRoute(), function, "T", T, s.intervals[0].T_low,
                           s.intervals[s.intervalCount - 1].T_high, s.identifier,
                           "the polynomial of the nearest interval is extrapolated");
}

// The limits come from the viscosity intervals also when the conductivity is evaluated. Both
// tables of a row share intervalCount, and this check relies on them covering the same
// temperatures.
void warnOutsideTransportRows(const char* function, int id, double T) {
    const NASATransport& r = nasaDataTransp[id];
    Vedur::warnBeyondRange(transportRangeWarned[id], Vedur::globalRoute(), function, "T", T, r.viscosity[0].T_low,
                           r.viscosity[r.intervalCount - 1].T_high, r.identifier,
                           "the fit of the nearest interval is extrapolated");
}

}  // namespace

// The comparison respects letter case, which is what separates formulas whose identifiers
// coincide. Rows of any phase are found, so a caller who needs a gas must check the phase, as
// NASA_gasRowOfName does.
int NASA_displayNameID(const char* displayName) {
    if (!displayName) return -1;
    for (int i = 0; i < NASA_SPECIES_COUNT; ++i)
        if (std::strcmp(nasaData[i].displayName, displayName) == 0) return i;
    return -1;
}

namespace {

// Whether another gas row has the identifier of gas row id.
bool identifierSharedByGases(int id) {
    // Row id itself is left out, otherwise every gas would count as sharing its identifier.
    // Condensed rows are ignored, so a gas and a liquid with the same identifier are no conflict.
    for (int i = 0; i < NASA_SPECIES_COUNT; ++i)
        if (i != id && nasaData[i].phase == 0 && std::strcmp(nasaData[i].identifier, nasaData[id].identifier) == 0)
            return true;
    return false;
}

}  // namespace

// Gives a name that leads back to one gas: the identifier if it is unique among the gases,
// otherwise the display name, whose letter case tells the gases apart. Condensed rows and ids
// outside the table give nullptr without a message. The text belongs to the table and must not be
// freed.
const char* NASA_gasName(int id) {
    if (id < 0 || id >= NASA_SPECIES_COUNT || nasaData[id].phase != 0) return nullptr;
    return identifierSharedByGases(id) ? nasaData[id].displayName : nasaData[id].identifier;
}

// Collects the rows with this identifier, then decides: one gas is returned at once, two gases are
// separated by the spelling in written, and a condensed phase alone yields -1 with an explanation.
// An unknown identifier also yields -1 but leaves why empty, so callers can distinguish the cases.
int NASA_gasRowOfName(const char* identifier, const char* written, std::string* why) {
    if (why) why->clear();
    if (!identifier) return -1;
    // Without the user's spelling the identifier stands in for it, both in the comparison with the
    // display names and in the messages.
    if (!written) written = identifier;
    int gases[2] = {-1, -1}, found = 0, condensed = -1;
    for (int i = 0; i < NASA_SPECIES_COUNT; ++i) {
        if (std::strcmp(nasaData[i].identifier, identifier) != 0) continue;
        if (nasaData[i].phase != 0) {
            // Only the first condensed row is kept; it is needed for the message, never as a
            // result.
            if (condensed < 0) condensed = i;
        } else if (found < 2) {
            // At most two gases are recorded. A third with the same identifier would be ignored,
            // so the table must not hold more than two.
            gases[found++] = i;
        }
    }
    // A single gas wins even if condensed rows have the same identifier.
    if (found == 1) return gases[0];
    char text[400];
    if (found == 2) {
        // The display name must match exactly. If neither gas matches, the name stays ambiguous
        // and the message offers both spellings instead of picking one.
        for (int g : gases)
            if (std::strcmp(nasaData[g].displayName, written) == 0) return g;
        std::snprintf(text, sizeof text,
                      "NASA.%s names two gases of the NASA table, told apart by the letter case of their formulas: "
                      "%s (%.6g g/mol) and %s (%.6g g/mol); write the formula of the one meant as published "
                      "(NASA.%s or NASA.%s).\n",
                      written, nasaData[gases[0]].displayName, nasaData[gases[0]].molarMass,
                      nasaData[gases[1]].displayName, nasaData[gases[1]].molarMass, nasaData[gases[0]].displayName,
                      nasaData[gases[1]].displayName);
        if (why) *why = text;
        return -1;
    }
    if (condensed >= 0) {
        // The gas of the same species: the published name before its phase
        // mark (Co(L) is liquid cobalt, whose gas is Co).
        const std::string display = nasaData[condensed].displayName;
        // Without a parenthesis find returns npos and substr keeps the whole name. The lookup may
        // then hit the condensed row itself, which is why the phase is tested before the row is
        // offered as the gas.
        const int gas = NASA_displayNameID(display.substr(0, display.find('(')).c_str());
        if (gas >= 0 && nasaData[gas].phase == 0)
            std::snprintf(text, sizeof text,
                          "NASA.%s is a condensed phase (%s) of the NASA table, not a gas; the gas of the species is "
                          "NASA.%s.\n",
                          written, nasaData[condensed].displayName, NASA_gasName(gas));
        else
            std::snprintf(text, sizeof text, "NASA.%s is a condensed phase (%s) of the NASA table, not a gas.\n",
                          written, nasaData[condensed].displayName);
        if (why) *why = text;
    }
    return -1;
}

// Table look-ups -----------------------------------------------------------------

VEDUR_EXPORT int NASA_numMediums(void) { return NASA_SPECIES_COUNT; }

// Returns the first row in table order, whatever its phase. Where several rows share an
// identifier, NASA_gasRowOfName is the function that looks for the gas. A null or unknown name
// gives -1 without a message.
VEDUR_EXPORT int NASA_mediumID(const char* identifier) {
    if (!identifier) return -1;
    for (int i = 0; i < NASA_SPECIES_COUNT; ++i)
        if (std::strcmp(nasaData[i].identifier, identifier) == 0) return i;
    return -1;
}

// Unlike the look-ups by name, a wrong id is reported here before nullptr is returned. The
// returned text belongs to the table.
VEDUR_EXPORT const char* NASA_mediumName(int id) {
    return validRow(id, "NASA_mediumName") ? nasaData[id].identifier : nullptr;
}

// The result indexes nasaDataTransp and fits only the transport functions; it must not be
// exchanged with an id from NASA_mediumID.
VEDUR_EXPORT int NASA_mediumIDTransp(const char* identifier) {
    if (!identifier) return -1;
    for (int i = 0; i < NASA_TRANSPORT_COUNT; ++i)
        if (std::strcmp(nasaDataTransp[i].identifier, identifier) == 0) return i;
    return -1;
}

// Row data: function name, expression of row id.
#define NASA_ROW_DATA(X)                                                       \
    X(NASA_molarMass, nasaData[id].molarMass)                                  \
    X(NASA_heatOfFormation, nasaData[id].heatOfFormation)                      \
    X(NASA_gas, static_cast<double>(nasaData[id].phase))                       \
    X(NASA_numberOfIntervals, static_cast<double>(nasaData[id].intervalCount)) \
    X(NASA_T_min, nasaData[id].intervals[0].T_low)                             \
    X(NASA_T_max, nasaData[id].intervals[nasaData[id].intervalCount - 1].T_high)

// The expressions above mention id, which becomes the parameter of the generated function. They
// are evaluated only after validRow has accepted it, so a wrong id does not index the table.
// NASA_gas passes on the phase number, which is 0 for a gas.
#define NASA_DEFINE_ROW_DATA(function, expression) \
    VEDUR_EXPORT double function(int id) { return validRow(id, #function) ? (expression) : kUnset; }
NASA_ROW_DATA(NASA_DEFINE_ROW_DATA)
#undef NASA_DEFINE_ROW_DATA

VEDUR_EXPORT double NASA_density(int id, double p, double T) {
    if (!validRow(id, "NASA_density") || !possible("NASA_density", {positiveInput("p", p), positiveInput("T", T)}))
        return kUnset;
    // Ideal gas law, with 0.001 turning g/mol into kg/mol. For 28 g/mol at 100000 Pa and 300 K,
    // with R near 8.314, this is 100000 * 0.028 / (8.314 * 300) = 1.12 kg/m3.
    return finite("NASA_density", p * nasaData[id].molarMass * 0.001 / (R * T));
}

// Thermodynamic properties: name stem, molar kernel, specific (1) or molar (0).
#define NASA_THERMO(X)                          \
    X(isobaricMolarHeatCapacity, molarCp, 0)    \
    X(isobaricSpecificHeatCapacity, molarCp, 1) \
    X(molarEnthalpy, molarH, 0)                 \
    X(specificEnthalpy, molarH, 1)              \
    X(molarEntropy, molarS, 0)                  \
    X(specificEntropy, molarS, 1)

// The unchecked variants: they choose the interval by T but test neither id nor T and give no
// warning. The exported functions and the moist-air model call them after their own checks.
#define NASA_DEFINE_THERMO_VALUE(stem, kernel, specific)                                   \
    double NASATable::stem(int id, double T) {                                              \
        const NASASpecies& s = nasaData[id];                                                \
        const double value = kernel(s.intervals[NASA_intervalOf(s.intervals, s.intervalCount, T)], T); \
        return specific ? perKilogram(id, value) : value;                                   \
    }
NASA_THERMO(NASA_DEFINE_THERMO_VALUE)
#undef NASA_DEFINE_THERMO_VALUE

#define NASA_DEFINE_THERMO(stem, kernel, specific)                                                            \
    VEDUR_EXPORT double NASA_##stem(int id, double T) {                                                       \
        if (!validRow(id, "NASA_" #stem) || !possible("NASA_" #stem, {positiveInput("T", T)})) return kUnset; \
        warnOutsideRows("NASA_" #stem, id, T);                                                                \
        return finite("NASA_" #stem, NASATable::stem(id, T));                                                 \
    }                                                                                                         \
    VEDUR_EXPORT double NASA_##stem##_tI(int id, int interval, double T) {                                    \
        if (!validRow(id, "NASA_" #stem "_tI") ||                                                             \
            !validInterval(id, interval, nasaData[id].intervalCount, "NASA_" #stem "_tI") ||                  \
            !possible("NASA_" #stem "_tI", {positiveInput("T", T)}))                                          \
            return kUnset;                                                                                    \
        warnOutsideRows("NASA_" #stem "_tI", id, T);                                                          \
        const double value = kernel(nasaData[id].intervals[interval], T);                                     \
        return finite("NASA_" #stem "_tI", specific ? perKilogram(id, value) : value);                        \
    }
NASA_THERMO(NASA_DEFINE_THERMO)
#undef NASA_DEFINE_THERMO

// Transport: name, interval table of a row, unit of the fit.
#define NASA_TRANSPORT(X)                                     \
    X(NASA_dynViscosity, dynViscosity, viscosity, 1e-7)       \
    X(NASA_thermalConductivity, thermalConductivity, conductivity, 1e-4)

#define NASA_DEFINE_TRANSPORT_VALUE(function, stem, table, unit)                           \
    double NASATable::stem(int transportId, double T) {                                    \
        const NASATransport& r = nasaDataTransp[transportId];                              \
        return unit * transportFit(r.table[NASA_intervalOf(r.table, r.intervalCount, T)], T); \
    }
NASA_TRANSPORT(NASA_DEFINE_TRANSPORT_VALUE)
#undef NASA_DEFINE_TRANSPORT_VALUE

#define NASA_DEFINE_TRANSPORT(function, stem, table, unit)                                                       \
    VEDUR_EXPORT double function(int transportId, double T) {                                                    \
        if (!validTransportRow(transportId, #function) || !possible(#function, {positiveInput("T", T)}))         \
            return kUnset;                                                                                       \
        warnOutsideTransportRows(#function, transportId, T);                                                     \
        return finite(#function, NASATable::stem(transportId, T));                                               \
    }                                                                                                            \
    VEDUR_EXPORT double function##_tI(int transportId, int interval, double T) {                                 \
        if (!validTransportRow(transportId, #function "_tI") ||                                                  \
            !validInterval(transportId, interval, nasaDataTransp[transportId].intervalCount, #function "_tI") || \
            !possible(#function "_tI", {positiveInput("T", T)}))                                                 \
            return kUnset;                                                                                       \
        warnOutsideTransportRows(#function "_tI", transportId, T);                                               \
        return finite(#function "_tI", unit * transportFit(nasaDataTransp[transportId].table[interval], T));     \
    }
NASA_TRANSPORT(NASA_DEFINE_TRANSPORT)
#undef NASA_DEFINE_TRANSPORT

// Moist air ---------------------------------------------------------------------

namespace {

constexpr double kWaterMolarMass = 0.01801528;  // kg/mol, of the enthalpy of phase change

// Indices into nasaData.
struct MoistAirRows {
    int air, water;
};

// The rows are searched once, on the first call, and then reused. Both identifiers must exist in
// the table, because the users index nasaData with these numbers unchecked.
const MoistAirRows& moistAirRows() {
    static const MoistAirRows rows = {rowOf("AIR"), rowOf("H2O")};
    return rows;
}

// Molar masses of the two rows, kg/mol.
double airMolarMass() { return nasaData[moistAirRows().air].molarMass * 0.001; }
double waterMolarMass() { return nasaData[moistAirRows().water].molarMass * 0.001; }

// Molar enthalpy of evaporation above 273.15 K, of sublimation at and below,
// J/mol.
double phaseChangeEnthalpy(double T) {
    // The two formulas use the distance from 273.16 K while the switch lies at 273.15 K. At 300 K,
    // t = 0.09826 and the result is 45058.09 - 1152.5 = 43905.6 J/mol; at 263.15 K, t = -0.03665
    // gives about 51692 J/mol.
    const double t = T / 273.16 - 1;
    return T > 273.15 ? 45058.09 - 11729.15 * t : 51650 - 1150 * t;
}

// The limit of x ln x at zero is 0, but computing it directly would multiply 0 by minus infinity
// and give NaN.
inline double xLogX(double x) { return x > 0 ? x * std::log(x) : 0; }

}  // namespace

// Each moist-air function checks its inputs and result; inside it evaluates
// the rows without checks.
namespace {
void warnOutsideMoistAirRows(const char* function, double T);
// Declared ahead because NASA_MoistAir_saturationPartialWaterPressure passes it to moistAir before
// its definition.
void warnOutsideSaturationRange(const char* function, double T);
}  // namespace

// The calculation comes as a callable so that it runs only after the inputs have passed; divisions
// and logarithms inside it may rely on the checked ranges. The warning is given between check and
// calculation and does not stop it. T serves only the warning, so functions without a temperature
// limit leave both defaults.
template <class F>
double moistAir(const char* function, Vedur::Inputs inputs, F&& value, void (*warn)(const char*, double) = nullptr,
                double T = 0) {
    if (!possible(function, inputs)) return kUnset;
    if (warn) warn(function, T);
    return finite(function, value());
}

VEDUR_EXPORT double NASA_MoistAir_density(double p, double T, double xi) {
    return moistAir("NASA_MoistAir_density", {positiveInput("p", p), positiveInput("T", T), unitRangeInput("xi", xi)},
                    [&] {
                        // The mass fractions xi and 1 - xi, each divided by its molar mass, add up
                        // to the moles in one kilogram. With xi = 0.01 and molar masses near
                        // 0.02896 and 0.01802 kg/mol this is about 34.74 mol/kg, which at 100000
                        // Pa and 300 K gives 1.154 kg/m3.
                        const double molesPerKilogram = (1 - xi) / airMolarMass() + xi / waterMolarMass();
                        return p / (R * molesPerKilogram * T);
                    });
}

VEDUR_EXPORT double NASA_MoistAir_partialWaterPressure(double p, double xi) {
    return moistAir("NASA_MoistAir_partialWaterPressure", {positiveInput("p", p), unitRangeInput("xi", xi)}, [&] {
        // The partial pressure is p times the mole fraction of water, so the mass fraction must
        // first become moles. With xi = 0.01, 0.555 of 34.74 mol/kg is water, or about 1598 Pa at
        // 100000 Pa. xi = 0 gives 0 and xi = 1 gives p.
        const double water = xi / waterMolarMass();
        return p * water / ((1 - xi) / airMolarMass() + water);
    });
}

VEDUR_EXPORT double NASA_MoistAir_saturationPartialWaterPressure(double T) {
    return moistAir("NASA_MoistAir_saturationPartialWaterPressure", {positiveInput("T", T)},
                    [&] { return VDI4670Gas::waterSaturationPressure(T); },
                    warnOutsideSaturationRange, T);
}

// In percent, capped at 100 for a supersaturated state: 1000 Pa against 2500 Pa gives 40, and 3000
// Pa against 2500 Pa gives 100. p_sat must be above zero because it is the divisor, while dry air
// with p_w = 0 is allowed.
VEDUR_EXPORT double NASA_MoistAir_relativeHumidity(double p_w, double p_sat) {
    return moistAir("NASA_MoistAir_relativeHumidity",
                    {Vedur::nonNegativeInput("p_w", p_w), positiveInput("p_sat", p_sat)},
                    [&] { return p_w > p_sat ? 100 : 100 * p_w / p_sat; });
}

namespace {

// Enthalpy per kilogram of the whole mixture. All water is first counted as vapour, then the
// phase-change enthalpy of the part above xis is taken off. At 300 K with xi = 0.03 and xis =
// 0.02, 0.01 * 43905.6 / 0.01801528 = 24371 J/kg is subtracted. The maximum with zero keeps
// unsaturated air from gaining heat when xi is below xis.
double enthalpyOfMoistAir(double T, double xi, double xis) {
    const MoistAirRows& rows = moistAirRows();
    const double h = (1 - xi) * NASATable::specificEnthalpy(rows.air, T) + xi * NASATable::specificEnthalpy(rows.water, T);
    return h - std::max(xi - xis, 0.0) * phaseChangeEnthalpy(T) / kWaterMolarMass;
}

// The saturation pressure is the guideline's correlation: from the lower
// end of its temperature range to the critical point of water.
Vedur::RangeFlag saturationRangeWarned;
void warnOutsideSaturationRange(const char* function, double T) {
    Vedur::warnBeyondRange(saturationRangeWarned, Vedur::globalRoute(), function, "T", T, 200, 647.096,
                           "the water saturation pressure", "the correlation is extrapolated");
}

// Warns once per row of the two rows that T lies outside.
void warnOutsideMoistAirRows(const char* function, double T) {
    // Each row is tested against its own limits and has its own flag, so one call can warn for
    // both.
    warnOutsideRows(function, moistAirRows().air, T);
    warnOutsideRows(function, moistAirRows().water, T);
}

}  // namespace

// The caller supplies the saturation content xis. Passing 1 switches the condensate off, since xi
// cannot exceed it.
VEDUR_EXPORT double NASA_MoistAir_specificEnthalpy_Txixis(double T, double xi, double xis) {
    static const char* const fn = "NASA_MoistAir_specificEnthalpy_Txixis";
    return moistAir(fn, {positiveInput("T", T), unitRangeInput("xi", xi), unitRangeInput("xis", xis)},
                    [&] { return enthalpyOfMoistAir(T, xi, xis); }, warnOutsideMoistAirRows, T);
}

VEDUR_EXPORT double NASA_MoistAir_specificEnthalpy_pTxi(double p, double T, double xi) {
    static const char* const fn = "NASA_MoistAir_specificEnthalpy_pTxi";
    return moistAir(fn, {positiveInput("p", p), positiveInput("T", T), unitRangeInput("xi", xi)}, [&] {
        const double p_s = VDI4670Gas::waterSaturationPressure(T);
        double xis = 1;  // no condensate when the saturation pressure reaches p
        // At or above p the formula below would have no positive share of air left, so xis stays 1
        // and enthalpyOfMoistAir subtracts nothing.
        if (p_s < p) {
            const double water = p_s * waterMolarMass();
            // Partial pressures are proportional to moles, so weighting them with the molar masses
            // gives the mass fraction at saturation. For p = 100000 Pa and p_s = 3536 Pa: 63.7 /
            // (63.7 + 2793.6) = 0.0223.
            xis = water / (water + (p - p_s) * airMolarMass());
        }
        return enthalpyOfMoistAir(T, xi, xis);
    }, warnOutsideMoistAirRows, T);
}

// A mass-weighted mean in which all water counts as vapour. There is no condensate or phase-change
// term, so the value does not depend on saturation.
VEDUR_EXPORT double NASA_MoistAir_isobaricSpecificHeatCapacity_Txi(double T, double xi) {
    static const char* const fn = "NASA_MoistAir_isobaricSpecificHeatCapacity_Txi";
    return moistAir(fn, {positiveInput("T", T), unitRangeInput("xi", xi)}, [&] {
        const MoistAirRows& rows = moistAirRows();
        return (1 - xi) * NASATable::isobaricSpecificHeatCapacity(rows.air, T) +
               xi * NASATable::isobaricSpecificHeatCapacity(rows.water, T);
    }, warnOutsideMoistAirRows, T);
}

VEDUR_EXPORT double NASA_MoistAir_specificEntropy_pTxixis(double p, double T, double xi, double xis) {
    static const char* const fn = "NASA_MoistAir_specificEntropy_pTxixis";
    return moistAir(
        fn, {positiveInput("p", p), positiveInput("T", T), unitRangeInput("xi", xi), unitRangeInput("xis", xis)}, [&] {
            const MoistAirRows& rows = moistAirRows();
            // Mass-weighted sum of the two rows. It is returned unchanged when xis exceeds xi.
            double s = (1 - xi) * NASATable::specificEntropy(rows.air, T) + xi * NASATable::specificEntropy(rows.water, T);
            if (xis <= xi) {
                const double dry = 1 - xi;
                const double nN2 = 0.78084 * dry, nO2 = 0.209476 * dry, nAr = 0.9365 / 100 * dry,
                             nCO2 = 0.0319 / 100 * dry;
                const double nTotal = dry + xis;
                const double S1 =
                    (nN2 > 0 ? nN2 * std::log(0.781109 * dry) : 0) + xLogX(nO2) + xLogX(nAr) + xLogX(nCO2) + xLogX(xi);
                // An absent component contributes 0, because the logarithm of zero is not finite.
                auto part = [nTotal](double n) { return n > 0 ? n * std::log(n / nTotal) : 0; };
                const double S2 = (part(nN2) + part(nO2) + part(nAr) + part(nCO2) + part(xis)) / nTotal;
                s += (8.314472 * (S1 - S2) - (xi - xis) * phaseChangeEnthalpy(T) / T) / kWaterMolarMass;
            }
            return s;
        },
        warnOutsideMoistAirRows, T);
}
