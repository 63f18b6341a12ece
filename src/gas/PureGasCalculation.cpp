/*
 * Turns the library words, medium names and option texts of a mixture into one record per pure
 * gas, and moves the enthalpy and entropy zero of each to a requested reference state.
 * PureGases_Constructor first scans the options of the whole mixture to learn how the states are
 * given, then builds component after component, checks the condensing one and applies the state
 * through the record's own SetReferenceState. When a component cannot be built, the records made
 * before it are released too. The index of the component in progress sits in a thread-local
 * variable, through which PGI_componentAsWritten recovers the caller's spelling.
 */
#include "gas/PureGasCalculation.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "framework/OptionParser.h"
#include "gas/Gas_NASA.h"
#include "gas/Gas_VDI4670.h"
#include "gas/Gas_VDIWA.h"
#include "gas/Gas_XTR.h"
#include "gas/Gas_Vedur.h"

// Record ----------------------------------------------------------------------

PureGasCalculation* PureGasCalculation_BaseConstructor() {
    // The parentheses value-initialise the struct, so every function pointer, the name and
    // liquidModel start as null. The null tests on optional operations in this code depend on
    // that.
    auto* record = new (std::nothrow) PureGasCalculation();  // zero-filled
    if (!record) return nullptr;
    record->SetReferenceState = PGI_SetReferenceState;
    record->molarMass = PGI_UNSET;
    record->gasConstant = PGI_UNSET;
    record->T_min = PGI_UNSET;
    record->T_max = PGI_UNSET;
    record->T_freeze = PGI_UNSET;
    record->T_crit = PGI_UNSET;
    record->p_crit = PGI_UNSET;
    record->T_triple = PGI_UNSET;
    record->p_triple = PGI_UNSET;
    record->acentricFactor = PGI_UNSET;
    record->h_offset = 0;
    record->s_offset = 0;
    record->h_formation = PGI_UNSET;
    record->referenceState = 0;
    record->condensationKind = 0;
    record->newtonToleranceF = 1e-13;
    record->newtonToleranceX = 1e-13;
    // Zero can be a real table row, so the zero fill cannot stand for "no row" and INT_MIN is set
    // instead.
    record->index = INT_MIN;
    record->transportIndex = INT_MIN;
    record->liquidIndex = INT_MIN;
    record->solidIndex = INT_MIN;
    for (double& parameter : record->parameters) parameter = PGI_UNSET;
    return record;
}

// The Destructor hook runs while the record is still alive, because it reaches what the record
// owns, such as liquidModel, through it. The hook must not free the record itself, since the
// delete here does.
void PureGasCalculation_Release(PureGasCalculation* record) {
    if (!record) return;
    if (record->Destructor) record->Destructor(record);
    delete record;
}

void PureGases_Destructor(PureGases gases, int nc) {
    if (!gases) return;
    // Components not built yet are still null from the zero-filled allocation, so an array
    // abandoned half way can be passed with its full nc.
    for (int i = 0; i < nc; ++i) PureGasCalculation_Release(gases[i]);
    delete[] gases;
}

void GasInfoStruct_setText(char* slot, std::size_t size, const char* text) {
    if (size == 0) return;
    // Clearing first and copying at most size - 1 characters keeps a terminating zero even when
    // the text is cut: with size 4, "ABCDE" is stored as "ABC". A null text leaves the slot empty.
    std::memset(slot, 0, size);
    if (text) std::strncpy(slot, text, size - 1);
}

// Ideal-gas kernels -----------------------------------------------------------

double IdealGas_p_rhoT(const PureGasCalculation* record, double d, double T) {
    // Works from molarMass, not from the gasConstant field, so molarMass must be filled before a
    // pressure or density is asked for. With 0.028 kg/mol, 1 kg/m3 and 300 K the result is about
    // 89084 Pa.
    return d * PGI_GAS_CONSTANT / record->molarMass * T;
}

double IdealGas_rho_pT(const PureGasCalculation* record, double p, double T) {
    if (T <= 0) return -9.9;
    return p / (T * PGI_GAS_CONSTANT / record->molarMass);
}

// At fixed temperature the ideal-gas density is proportional to p, so its relative change per
// pascal is 1/p; beta_T is 1/T for the same reason at fixed pressure.
double IdealGas_kappa_p(const PureGasCalculation*, double p) { return 1 / p; }

double IdealGas_beta_T(const PureGasCalculation*, double T) {
    if (T <= 0) return -9.9;
    return 1 / T;
}

// Overwrites whatever the four slots held, so a data set with a kernel of its own has to set it
// after this call.
void PGI_setIdealGasKernels(PureGasCalculation* record) {
    record->p_rhoT = IdealGas_p_rhoT;
    record->rho_pT = IdealGas_rho_pT;
    record->kappa_p = IdealGas_kappa_p;
    record->beta_T = IdealGas_beta_T;
}

// Reference states ------------------------------------------------------------

namespace {

const char* textOrEmpty(const char* text) { return text ? text : ""; }

// Reference point and targets of one state.
struct ReferencePoint {
    double T, p;
};
// States 2 and 3 use this first point; states 4 and 5 and the absolute entropy of states 1 and 6
// use the second. The pressure matters for the entropy alone, because the enthalpy operation takes
// only a temperature.
constexpr ReferencePoint kIceReference = {273.15, 100000};
constexpr ReferencePoint kStandardReference = {298.15, 101300};

// Level-2 message of PGI_SetReferenceState through the caller's callbacks.
#define REFERENCE_ERROR(callbacks, ...)                                                                             \
    terrInstanceClassID_c(callbacks, 2, (callbacks) ? (callbacks)->instanceName : nullptr, "PGI_SetReferenceState", \
                          -2, __VA_ARGS__)

// Moves h_offset so that the enthalpy at T is the target.
void setEnthalpy(PureGasCalculation* record, double T, double target) {
    // The operation returns the enthalpy with h_offset included, so adding the difference reaches
    // the target from any earlier offset: a current 5000 and a target of 0 lower h_offset by 5000.
    // Applying the same state again moves nothing beyond rounding.
    if (record->specificEnthalpy) record->h_offset += target - record->specificEnthalpy(record, T);
}

// Moves s_offset so that the entropy at (p, T) is the target.
void setEntropy(PureGasCalculation* record, ReferencePoint at, double target) {
    // Works by the same difference as the enthalpy, which requires the data set's specificEntropy
    // to add s_offset.
    if (record->specificEntropy) record->s_offset += target - record->specificEntropy(record, at.p, at.T);
}

// Moves s_offset so that the entropy at the standard reference point is the
// absolute entropy; reports when that is unknown.
void setAbsoluteEntropy(PureGasCalculation* record, const CallbackFunctions* callbacks) {
    // A missing s0_ref and one that returns the marker are handled alike. The exact comparison
    // needs s0_ref to return PGI_UNSET itself, not a value computed from it.
    const double s0 = record->s0_ref ? record->s0_ref(record, kStandardReference.T) : PGI_UNSET;
    if (s0 == PGI_UNSET) {
        REFERENCE_ERROR(callbacks, "The absolute specific entropy of %s is unknown.\n", textOrEmpty(record->name));
        return;
    }
    setEntropy(record, kStandardReference, s0);
}

}  // namespace

// Checks that the needed data exist, then shifts the offsets by target minus current value. A
// refused state is reported and leaves the offsets alone, except that state 1 has already moved
// the enthalpy when the absolute entropy proves unknown.
void PGI_SetReferenceState(int state, PureGasCalculation* record, const CallbackFunctions* callbacks) {
    if (!record) return;
    // Stored ahead of the checks, so the field holds the requested state even when a check below
    // refuses it.
    record->referenceState = state;
    const char* name = textOrEmpty(record->name);
    // State 0 leaves the offsets as they are: a fresh record keeps the zero of its data set, but a
    // state applied earlier is not undone.
    if (state < 1 || state > 6) return;  // 0: none; others are never requested

    if (state <= 5) {
        const double T_ref = (state == 2 || state == 3) ? kIceReference.T : kStandardReference.T;
        // The margin of 1 K admits ranges that start or end just beside the reference: T_min = 274
        // accepts 273.15 because 273 lies below it, T_min = 275 does not. The negated form also
        // refuses a NaN limit, and a T_max left at PGI_UNSET fails too.
        if (!(record->T_min - 1 <= T_ref && T_ref <= record->T_max + 1)) {
            REFERENCE_ERROR(callbacks,
                            "The reference point temperature of %s is not within the range of validity [%f, %f].\n",
                            name, record->T_min, record->T_max);
            return;
        }
    }

    switch (state) {
        case 1: {
            if (record->h_formation == PGI_UNSET) {
                REFERENCE_ERROR(callbacks, "The specific enthalpy of formation of %s is unknown.\n", name);
                return;
            }
            // Enthalpies counted from the formation value make differences between species contain
            // the heat of reaction.
            setEnthalpy(record, kStandardReference.T, record->h_formation);
            setAbsoluteEntropy(record, callbacks);
            return;
        }
        case 2:
        case 4: {
            const ReferencePoint at = state == 2 ? kIceReference : kStandardReference;
            const double dh = record->enthalpyOfVaporization ? record->enthalpyOfVaporization(record, at.T) : PGI_UNSET;
            if (dh == PGI_UNSET) {
                REFERENCE_ERROR(callbacks, "The specific enthalpy of evaporation of %s is unknown.\n", name);
                return;
            }
            // The gas gets the heat of vaporization as its enthalpy, which puts the zero in the
            // liquid at that temperature, and dh/T as its entropy. For dh = 2500000 J/kg at 273.15
            // K the entropy target is about 9152.5 J/(kg K).
            setEnthalpy(record, at.T, dh);
            setEntropy(record, at, dh / at.T);
            return;
        }
        case 3:
        case 5: {
            const ReferencePoint at = state == 3 ? kIceReference : kStandardReference;
            // Here the gas itself is zero at the reference point, so no evaporation data are
            // needed.
            setEnthalpy(record, at.T, 0);
            setEntropy(record, at, 0);
            return;
        }
        // Moves the entropy only; h_offset keeps its value.
        case 6:
            setAbsoluteEntropy(record, callbacks);
            return;
        default:
            return;
    }
}

#undef REFERENCE_ERROR

// Selection -------------------------------------------------------------------

namespace {

constexpr const char* kSelection = "PureGasCalculation_Constructor";
constexpr const char* kArray = "PureGases_Constructor";

// Data sets chosen by their library word (exact, case-sensitive). A null
// constructor marks a data set that is not part of the library yet: its
// names are invalid gas names.
struct LibraryEntry {
    const char* word;
    PGI_Constructor construct;
};
// clang-format off
const LibraryEntry kLibraries[] = {
    {"VDIWA", PGI_VDIWA_Constructor},       // heat atlas
    {"VDIWA2006", PGI_VDIWA_Constructor},   // heat atlas
    {"NASA", PGI_NASA_Constructor},
    {"VDI4670", PGI_VDI4670_Constructor},
    {"VOVODEZO", PGI_XTR_Constructor},    // XTR
};
// clang-format on

// The built-ins of library VEDUR with fixed names.
struct BuiltInEntry {
    const char* medium;
    PGI_Constructor construct;
};
const BuiltInEntry kBuiltIns[] = {
    {"ASH", PGI_Vedur_Ash_Constructor},
    {"DRYAIR", PGI_Vedur_DryAir_Constructor},
    {"SIMPLEDRYAIR", PGI_Vedur_SimpleDryAir_Constructor},
    {"SIMPLEWATER", PGI_Vedur_SimpleWater_Constructor},
    {"SIMPLEWATER2", PGI_Vedur_SimpleWater2_Constructor},
    {"EXHAUSTGAS_LAMBDA_1", PGI_Vedur_ExhaustGasLambda1_Constructor},
};

constexpr std::string_view kDieselExhaust = "DIESELEXHAUSTGAS";
constexpr std::string_view kReferenceStateKey = "REFERENCESTATE=";

void reportInvalidName(const char* library, const char* medium) {
    terrClass_c(kSelection, "Gas name \"%s.%s\" is not valid\n", library, medium);
}

// Built-in of library VEDUR. Null when the name selects none; *reported is
// set when that was already reported.
PureGasCalculation* constructBuiltIn(const char* medium, const char* options, const CallbackFunctions* callbacks,
                                     const char* library, bool* reported) {
    // Names must match as a whole, so SIMPLEWATER cannot catch SIMPLEWATER2 whatever the table
    // order. A null from the constructor leaves *reported unset, and PureGases_Constructor then
    // issues the message.
    for (const BuiltInEntry& entry : kBuiltIns)
        if (std::strcmp(medium, entry.medium) == 0) return entry.construct(medium, options, callbacks);

    const std::string_view name = medium;
    const size_t at = name.find(kDieselExhaust);
    if (at == std::string_view::npos) return nullptr;
    const size_t after = at + kDieselExhaust.size();
    *reported = true;
    // From here *reported is true, so the caller adds no message of its own, not even when the
    // constructor at the end returns null.
    if (after >= name.size() || name[after] != '_') {
        terrClass_c(kSelection, "DieselExhaustGas has to end with a _Lambda\n");
        return nullptr;
    }
    const std::string number(name.substr(after + 1));
    double airRatio = 0;
    // The number must use up the whole rest of the name: _1.5 gives an air ratio of 1.5, while a
    // tail as in _1.5X is refused. The empty text is tested separately because a result of 0 would
    // equal its size.
    if (number.empty() || Gb_readDecimal(number, airRatio) != number.size() || !std::isfinite(airRatio)) {
        reportInvalidName(library, medium);
        return nullptr;
    }
    return PGI_Vedur_DieselExhaust_Constructor(medium, options, callbacks, airRatio);
}

PureGasCalculation* constructComponent(const char* library, const char* medium, const char* options,
                                       const CallbackFunctions* callbacks, bool* reported) {
    // VEDUR is handled apart because its names can carry a number. The other libraries get the
    // medium name unchecked and reject it by returning null.
    if (std::strcmp(library, "VEDUR") == 0) return constructBuiltIn(medium, options, callbacks, library, reported);
    for (const LibraryEntry& entry : kLibraries)
        if (std::strcmp(library, entry.word) == 0)
            return entry.construct ? entry.construct(medium, options, callbacks) : nullptr;
    return nullptr;
}

}  // namespace

int PGI_dataSetAvailable(const char* library) {
    if (!library) return 0;
    if (std::strcmp(library, "VEDUR") == 0) return 1;
    for (const LibraryEntry& entry : kLibraries)
        if (std::strcmp(library, entry.word) == 0) return entry.construct != nullptr;
    return 0;
}

namespace {

// Where the value of the first "REFERENCESTATE=" that a decimal digit follows
// begins, or npos.
size_t referenceStateValue(std::string_view options) {
    // Occurrences without a digit right after the equals sign are passed over, so in
    // "REFERENCESTATE=X REFERENCESTATE=3" the second one counts. A sign or a blank is not a digit
    // either.
    for (size_t at = options.find(kReferenceStateKey); at != std::string_view::npos;
         at = options.find(kReferenceStateKey, at + 1)) {
        const size_t value = at + kReferenceStateKey.size();
        if (value < options.size() && options[value] >= '0' && options[value] <= '9') return value;
    }
    return std::string_view::npos;
}

// The reference state an option text asks for, truncated toward zero; -1
// when it asks for none or for a number outside 0..6.
int requestedReferenceState(std::string_view options) {
    const size_t value = referenceStateValue(options);
    if (value == std::string_view::npos) return -1;
    double state = -1;
    if (!Gb_readDecimal(std::string(options.substr(value)), state)) return -1;
    // Tested before the cast, since converting a NaN or an out-of-range double to int is
    // undefined. 6.9 passes and becomes 6; 7 is refused.
    if (!(state >= 0 && state < 7)) return -1;
    return static_cast<int>(state);
}

// none keeps the state of the data set, each reads every component's own option, and all applies
// the single given state to every component.
enum class ReferenceMode { none, each, all };

}  // namespace

const std::vector<std::string>& PureGas_optionWords() {
    static const std::vector<std::string> words = {"REFERENCESTATE=", "USELIQUIDMODEL", "IAPWSHYLANDWEXLER",
                                                   "REFPROPCPPMODEL"};
    return words;
}

namespace {

// The component PureGases_Constructor builds on this thread, -1 outside it.
thread_local int componentBeingBuilt = -1;

// Scope guard for one turn of the construction loop. It restores the previous index on every way
// out, early returns and exceptions included, so a nested construction hands the outer index back.
struct BuildingComponent {
    explicit BuildingComponent(int j) : saved_(componentBeingBuilt) { componentBeingBuilt = j; }
    ~BuildingComponent() { componentBeingBuilt = saved_; }
    BuildingComponent(const BuildingComponent&) = delete;
    BuildingComponent& operator=(const BuildingComponent&) = delete;

private:
    int saved_;
};

// Folds only the ASCII letters by hand, which keeps the result independent of the C locale.
bool sameLetters(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char c = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
        const char d = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 'a' + 'A') : b[i];
        if (c != d) return false;
    }
    return true;
}

}  // namespace

// For the name "NASA.Co(X)|NASA.N2", component 0 and medium "CO", the steps give "NASA.Co(X)",
// "NASA.Co" and "Co"; the letters agree, so "Co" is returned.
std::string PGI_componentAsWritten(const char* medium) {
    const std::string given = medium ? medium : "";
    const char* name = Vedur::currentMediumName;
    if (!name || componentBeingBuilt < 0) return given;
    // Component j of the name (separated by "|" or ";"), its medium between
    // the library's "." and its options.
    const std::string text = name;
    size_t start = 0;
    for (int j = 0; j < componentBeingBuilt; ++j) {
        start = text.find_first_of("|;", start);
        if (start == std::string::npos) return given;
        ++start;
    }
    // For the last component the search yields npos, and substr then simply runs to the end of the
    // text.
    const std::string component = text.substr(start, text.find_first_of("|;", start) - start);
    // The options go first, so that a dot inside them is not taken for the library separator when
    // the component names no library.
    const std::string plain = component.substr(0, component.find('('));
    const size_t dot = plain.find('.');
    const std::string written = dot == std::string::npos ? plain : plain.substr(dot + 1);
    // If the name in progress belongs to something else, the letters differ and the medium as
    // given is used.
    return sameLetters(written, given.c_str()) ? written : given;
}

PureGases PureGases_Constructor(const char* const* libraries, const char* const* media, const char* const* options,
                                int nc, int condensingIndex, const CallbackFunctions* callbacks) {
    // At least one element is allocated, so nc <= 0 still yields a non-null array and null keeps
    // meaning failure.
    PureGases gases = new (std::nothrow) PureGasCalculation*[nc > 0 ? nc : 1]();
    if (!gases) {
        terrClass_c(kArray, "out of memory\n");
        return nullptr;
    }
    if (nc <= 0) return gases;
    auto optionText = [&](int i) { return std::string_view(options ? textOrEmpty(options[i]) : ""); };

    int count = 0, last = -1;
    for (int i = 0; i < nc; ++i) {
        if (referenceStateValue(optionText(i)) != std::string_view::npos) {
            ++count;
            last = i;
        } else if (optionText(i).find(kReferenceStateKey) != std::string_view::npos) {
            terrClass_c(kArray, "The option REFERENCESTATE= of %s takes a number from 0 to 6; it is ignored and the "
                        "reference state of the data set is used.\n",
                        media ? textOrEmpty(media[i]) : "");
        }
    }
    ReferenceMode mode = ReferenceMode::none;
    int commonState = 0;
    // Tested before the single-state case, so a lone gas with a state takes its own. For three
    // gases, three states mean each, one means all, and two give a message and leave the mode at
    // none.
    if (count == nc) {
        mode = ReferenceMode::each;
    } else if (count == 1) {
        commonState = requestedReferenceState(optionText(last));
        if (commonState >= 0)
            mode = ReferenceMode::all;
        else
            terrClass_c(kArray, "An invalid reference state was given\n");
    } else if (count > 1) {
        terrClass_c(kArray,
                    "You either have to give the reference state for each component, or you have to give one for all. "
                    "The given settings were ignored\n");
    }

    for (int j = 0; j < nc; ++j) {
        const char* library = libraries ? textOrEmpty(libraries[j]) : "";
        const char* medium = media ? textOrEmpty(media[j]) : "";
        const std::string optionCopy(optionText(j));
        bool reported = false;
        // Lives to the end of this turn, so the data set constructor called below can use
        // PGI_componentAsWritten.
        const BuildingComponent building(j);
        PureGasCalculation* record = constructComponent(library, medium, optionCopy.c_str(), callbacks, &reported);
        if (!record) {
            if (!reported) reportInvalidName(library, medium);
            PureGases_Destructor(gases, nc);
            return nullptr;
        }
        // The kind is known only once the record is built. The record is not in the array yet, so
        // it must be released separately before the array is.
        if (j == condensingIndex && record->condensationKind != PGI_CAN_CONDENSE) {
            PureGasCalculation_Release(record);
            terrClass_c(kSelection,
                        "There is no suitable property model implemented to describe the condensation of "
                        "\"%s.%s\"\n",
                        library, medium);
            PureGases_Destructor(gases, nc);
            return nullptr;
        }
        gases[j] = record;
        // The state comes last because it evaluates the operations the constructor filled in. A
        // bad number such as 9 costs only a message; the gas is kept with the state of its data
        // set.
        if (mode == ReferenceMode::each) {
            const int state = requestedReferenceState(optionCopy);
            if (state < 0)
                terrClass_c(kArray, "An invalid reference state was given for %s. Settings were ignored.\n", medium);
            else if (record->SetReferenceState)
                record->SetReferenceState(state, record, callbacks);
        } else if (mode == ReferenceMode::all && record->SetReferenceState) {
            record->SetReferenceState(commonState, record, callbacks);
        }
    }
    return gases;
}
