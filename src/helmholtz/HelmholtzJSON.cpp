/*
 * Converts the coefficient record of a fluid to and from a JSON file, with shared field lists
 * driving both directions so that writeFields and readFields agree on keys and kinds. Writing
 * assembles the whole document in memory and opens the file only once the content has passed its
 * checks. Reading fills a zeroed record, first checking structure and array lengths, then whether
 * the values make sense. A problem at any depth is thrown as a Refusal, which the public reader
 * turns into one message and an empty record.
 */
#include "helmholtz/HelmholtzJSON.h"

#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/Globals.h"
#include "framework/JSONReader.h"
#include "helmholtz/HelmholtzCoefficientFields.h"

namespace Vedur {
namespace Helmholtz {

namespace {

using rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

// The order is part of the format: the writer indexes with the enumerator minus 1 and the reader
// casts position plus 1 back, so "NBP" at position 1 stands for enumerator 2. A new code must keep
// this array, the enumeration and the loop bound in readDocument in step.
const char* const referenceStateCodes[] = {"IIR", "NBP", "TRP", "ASH", "OTH", "OT0"};
// A count equal to this is left out of the file, so it reads back as 0, the value that leaves the
// choice to the solver.
constexpr int defaultSatTablePoints = 150;
// Point counts a file may ask for, as the solver's RECALCULATE_EXACTLY= allows.
constexpr int minSatTablePoints = 11;
constexpr int maxSatTablePoints = 9999;

std::string coefficientFilePath(const char* dataPath, const char* fluidName) {
    return std::string(dataPath) + "/VLEFluid_" + fluidName + ".json";
}

std::string memberPath(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }

// The two kinds of header mark an empty slot differently, by a null pointer or by 0. Slots that
// initialRecord allocated and no file filled therefore count as having no model, and buildDocument
// leaves them out.
bool hasModel(const GeneralModelHeader& h) { return h.BaseModel != nullptr; }
bool hasModel(const NumberedModelHeader& h) { return h.BaseModel != 0; }

// ---------------------------------------------------------------- writing

struct WriteContext {
    // Must be the allocator of the document being built, because the values made with it end up as
    // members of that document.
    Allocator& allocator;
    std::string nonFiniteMember;  // first number that JSON cannot carry
};

// Clamps a 64-bit count to what the array writers take as int; 3000000000 becomes 2147483647. Only
// the upper end is clamped.
int writtenCount(int64_t n) { return n > INT_MAX ? INT_MAX : static_cast<int>(n); }

// Adds one member per field to an object that may already have members, so several field lists can
// share one JSON object. It does not stop at a number JSON cannot express but records its path in
// the context, and the caller must look there before using the result.
template <class R>
void writeFields(Value& object, const R& record, const FieldList<R>& fields, WriteContext& context,
                 const std::string& path) {
    Allocator& allocator = context.allocator;
    // Only the first offender of the whole document is kept, since every later call returns as
    // soon as the context holds a path. The path names the member but not the index within an
    // array, and a null array is passed over.
    auto noteNonFinite = [&](const Field<R>& f, const double* values, int64_t n) {
        if (!values || !context.nonFiniteMember.empty()) return;
        for (int64_t i = 0; i < n; ++i)
            if (!std::isfinite(values[i])) {
                context.nonFiniteMember = memberPath(path, f.key);
                return;
            }
    };
    for (const Field<R>& f : fields) {
        Value value;
        switch (f.kind) {
            case FieldKind::Text:
            case FieldKind::OptionalText: {
                const char* text = record.*(f.text);
                // The overload with an allocator copies the text, so the document does not depend
                // on the record's strings. A null pointer is written as an empty string and is no
                // longer distinguishable from one in the file.
                value.SetString(text ? text : "", allocator);
                break;
            }
            case FieldKind::Number:
                noteNonFinite(f, &(record.*(f.number)), 1);
                value.SetDouble(record.*(f.number));
                break;
            case FieldKind::Integer:
                value.SetInt(record.*(f.integer));
                break;
            case FieldKind::ModelCode: {
                int32_t model = record.*(f.integer);
                // Codes are numbered from 1, so model 2 takes codes[1]. For another number the
                // continue also skips AddMember below, and the missing member leaves the field
                // untouched when the file is read.
                if (model != 1 && model != 2) continue;
                value.SetString(rapidjson::StringRef(f.codes[model - 1]));
                break;
            }
            case FieldKind::Numbers: {
                int n = writtenCount(f.count(record));
                noteNonFinite(f, record.*(f.numbers), n);
                writeFloatTypeArray(record.*(f.numbers), n, allocator, value);
                break;
            }
            case FieldKind::Integers:
                writeIntegerArray(record.*(f.integers), writtenCount(f.count(record)), allocator, value);
                break;
        }
        // The key is stored by reference, so the field lists must keep their key strings alive as
        // long as the document. AddMember moves the value out, which is why a new Value is made
        // for each field.
        object.AddMember(rapidjson::StringRef(f.key), value, allocator);
    }
}

template <class R>
Value modelObject(const R& record, const FieldList<R>& fields, WriteContext& context, const std::string& path) {
    Value object(rapidjson::kObjectType);
    writeFields(object, record, fields, context, path);
    return object;
}

Value setObject(const EquationOfStateCoefficients& set, const HelmholtzCoefficients& c, WriteContext& context,
                const std::string& path) {
    // The selected set carries the reference-state shifts in its integration
    // constants (entries 0 and 1 for CPP, 1 and 2 for PH0).
    IdealPartCoefficients ideal = set.IdealPart;
    // Declared outside the branch because ideal.a may point into it while modelObject reads the
    // coefficients below. The shifts go into this copy, so the caller's record keeps its own
    // constants and writing twice does not add them twice.
    std::vector<double> shifted;
    int first = ideal.BaseModel == IDEAL_PART_CPP ? 0 : ideal.BaseModel == IDEAL_PART_PH0 ? 1 : -1;
    int64_t entries = idealPartEntries(ideal);
    // The selected set is recognised by address, not by name; the other sets are written with
    // their constants as stored. The length tests keep both shifts inside the array: a PH0 form
    // with 3 entries has first = 1 and changes entries 1 and 2.
    if (&set == c.SelectedEOS && first >= 0 && ideal.a && entries > first) {
        shifted.assign(ideal.a, ideal.a + entries);
        shifted[first] += c.IdealPartConstantShift;
        if (entries > first + 1) shifted[first + 1] += c.IdealPartTauShift;
        ideal.a = shifted.data();
    }
    Allocator& allocator = context.allocator;
    Value object(rapidjson::kObjectType);
    object.AddMember("IdealPart", modelObject(ideal, idealPartFields(), context, path + ".IdealPart"), allocator);
    // The constants of the set and the terms of its real part share the one object "RealPart".
    // readSet mirrors this by reading that object twice with the same two field lists, so a key
    // must not occur in both.
    Value realPart = modelObject(set, setFields(), context, path + ".RealPart");
    writeFields(realPart, set.RealPart, realPartFields(), context, path + ".RealPart");
    object.AddMember("RealPart", realPart, allocator);
    object.AddMember("CriticalPart",
                     modelObject(set.CriticalPart, criticalPartFields(), context, path + ".CriticalPart"), allocator);
    return object;
}

// Needs a non-null SelectedEOS, which is dereferenced below; writeCoefficientsFromJSONFile checks
// that first. The root fields come as two lists only so that the reference state can stand between
// them in the file.
void buildDocument(rapidjson::Document& document, const HelmholtzCoefficients& c, WriteContext& context) {
    Allocator& allocator = context.allocator;
    document.SetObject();
    writeFields(document, c, rootFieldsBeforeReferenceState(), context, "");
    if (c.DefaultReferenceState >= IIR && c.DefaultReferenceState <= OT0)
        document.AddMember("DefaultReferenceState",
                           rapidjson::StringRef(referenceStateCodes[c.DefaultReferenceState - 1]), allocator);
    writeFields(document, c, rootFieldsAfterReferenceState(), context, "");
    if (c.NumberOfSatTablePoints > 0 && c.NumberOfSatTablePoints != defaultSatTablePoints)
        document.AddMember("numberOfSatTablePoints", c.NumberOfSatTablePoints, allocator);
    if (c.PseudoPureFluid) document.AddMember("PseudoPureFluid", true, allocator);

    Value sets(rapidjson::kObjectType);
    for (uint64_t i = 0; c.EOSArray && i < c.EOSCount; ++i) {
        const EquationOfStateCoefficients* set = c.EOSArray[i];
        // A null entry is dropped, so positions in the file can differ from those in EOSArray.
        // This does no harm to the selection, which is stored by code and not by index.
        if (!set) continue;
        const char* code = set->BaseModel ? set->BaseModel : "";
        Value name(code, allocator);
        sets.AddMember(name, setObject(*set, c, context, std::string("EOS.") + code), allocator);
    }
    document.AddMember("EOS", sets, allocator);
    const char* selected = c.SelectedEOS->BaseModel ? c.SelectedEOS->BaseModel : "";
    document.AddMember("SelectedEOS", Value(selected, allocator), allocator);

    Value ancillaries(rapidjson::kObjectType);
    // The "Ancillaries" object is written even when it stays empty, whereas "TransportProperties"
    // further down appears only if it has at least one member. The reader accepts the absence of
    // either.
    if (c.Ancillaries)
        for (const AncillarySlot& slot : ancillarySlots) {
            const AncillaryCoefficients* a = c.Ancillaries->*(slot.slot);
            if (a && hasModel(*a))
                ancillaries.AddMember(
                    rapidjson::StringRef(slot.name),
                    modelObject(*a, ancillaryFields(), context, std::string("Ancillaries.") + slot.name),
                    allocator);
        }
    document.AddMember("Ancillaries", ancillaries, allocator);

    if (const TransportPropertiesCoefficients* t = c.TransportProperties) {
        Value transport(rapidjson::kObjectType);
        // The records have different types, hence a generic lambda that is instantiated for each
        // one and receives the matching field list along with it.
        forEachTransportModel(*t, [&](const char* name, const auto* record, const auto& fields) {
            if (record && hasModel(*record))
                transport.AddMember(rapidjson::StringRef(name),
                                    modelObject(*record, fields, context, std::string("TransportProperties.") + name),
                                    allocator);
        });
        if (transport.MemberCount() > 0) document.AddMember("TransportProperties", transport, allocator);
    }
}

// ---------------------------------------------------------------- reading

// Thrown inside the reader when the file is refused.
struct Refusal {
    std::string member;  // empty: the document as a whole
    // Phrased to follow the quoted member name, as in: member "MolarMass" is not a number. A new
    // reason should read on in the same way.
    std::string reason;
};

// Being noreturn, it lets callers go on after the test as if the condition held, without an else
// branch or a status to pass up through the nested readers.
[[noreturn]] void refuse(std::string member, std::string reason) { throw Refusal{std::move(member), std::move(reason)}; }

// ---------------------------------------------------------------- meaning

// Numbers in messages: short, yet distinct for the values a file gives.
std::string numberText(double value) {
    // Ten significant digits fit easily: a long case such as -1.234567891e-308 takes 17
    // characters, and snprintf would cut off rather than overrun.
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// The condition is evaluated by the caller, and the value serves only the message. With N1 = 7 and
// N2 = 5 the text after the member name is: (7) lies outside the allowed range: 0..5, the range N2
// gives.
void requireRange(bool inRange, const std::string& member, double value, const std::string& range) {
    if (!inRange) refuse(member, "(" + numberText(value) + ") lies outside the allowed range: " + range);
}

void requirePositive(double value, const std::string& member) {
    requireRange(std::isfinite(value) && value > 0, member, value, "a positive finite number");
}

// A count of leading terms among N2 entries: 0 .. N2 (0 when N2 gives none).
void requireLeadingTerms(int32_t n1, int32_t n2, const std::string& member) {
    // A negative N2 counts as no terms, so with N2 = -3 the only N1 accepted is 0.
    const int32_t terms = std::max(n2, 0);
    requireRange(n1 >= 0 && n1 <= terms, member, n1, "0.." + std::to_string(terms) + ", the range N2 gives");
}

// Triple point below the critical point below the set's upper limit.
void requireTemperatureOrder(double triple, double critical, const std::string& path, const char* tripleKey,
                             const char* criticalKey) {
    // The critical temperature is checked first because it is the bound of the next test and is
    // quoted in its message. Both comparisons there are strict: a triple point equal to the
    // critical point is refused.
    requirePositive(critical, memberPath(path, criticalKey));
    requireRange(std::isfinite(triple) && triple > 0 && triple < critical, memberPath(path, tripleKey), triple,
                 std::string("above 0 and below ") + criticalKey + " (" + numberText(critical) + ")");
}

// What the equation of state relies on in a set: positive constants, ordered
// temperatures and term groups of the set's ideal-part form.
void checkSetMeaning(const EquationOfStateCoefficients& set, const std::string& path) {
    const std::string real = path + ".RealPart";
    requirePositive(set.MolarMass, real + ".MolarMass");
    requirePositive(set.CriticalPressure, real + ".CriticalPressure");
    requirePositive(set.CriticalDensity, real + ".CriticalDensity");
    requirePositive(set.ReducingParameterForTemperature, real + ".ReducingParameterForTemperature");
    requirePositive(set.ReducingParameterForDensity, real + ".ReducingParameterForDensity");
    requirePositive(set.GasConstant, real + ".GasConstant");
    requireTemperatureOrder(set.TripleTemperature, set.CriticalTemperature, real, "TripleTemperature",
                            "CriticalTemperature");
    requireRange(std::isfinite(set.TemperatureMax) && set.TemperatureMax > set.CriticalTemperature,
                 real + ".TemperatureMax", set.TemperatureMax,
                 "above CriticalTemperature (" + numberText(set.CriticalTemperature) + ")");
    requireLeadingTerms(set.RealPart.N1, set.RealPart.N2, real + ".N1");
    requireLeadingTerms(set.CriticalPart.N1, set.CriticalPart.N2, path + ".CriticalPart.N1");

    const IdealPartCoefficients& ideal = set.IdealPart;
    const std::string idealPath = path + ".IdealPart";
    // Zero and negative counts both mean that a term group is absent, so only a positive count is
    // refused.
    auto requireNoGroup = [&](int32_t count, const char* key, const char* form) {
        requireRange(count <= 0, memberPath(idealPath, key), count,
                     std::string("0 or below, a ") + form + " ideal part has no such terms");
    };
    // There is no branch for a third form because readSet has already refused any other BaseModel
    // text.
    if (ideal.BaseModel == IDEAL_PART_CPP) {
        requirePositive(ideal.CPP_ReducingParameterForTemperature, idealPath + ".CPP_ReducingParameterForTemperature");
        requirePositive(ideal.CPP_ReducingParameterForCP0, idealPath + ".CPP_ReducingParameterForCP0");
        requireNoGroup(ideal.NLOG, "NLOG", "CPP");
        requireNoGroup(ideal.NTAU, "NTAU", "CPP");
    } else if (ideal.BaseModel == IDEAL_PART_PH0) {
        requireNoGroup(ideal.NPOLY, "NPOLY", "PH0");
    }
}

// The fluid's own constants and the point count of its saturation table.
void checkFluidMeaning(const HelmholtzCoefficients& c) {
    requirePositive(c.MolarMass, "MolarMass");
    requirePositive(c.CriticalPressureCalc, "CriticalPressureCalc");
    requirePositive(c.CriticalDensityCalc, "CriticalDensityCalc");
    requireTemperatureOrder(c.TripleTemperature, c.CriticalTemperatureCalc, "", "TripleTemperature",
                            "CriticalTemperatureCalc");
    // Zero must pass because it is what the record holds when the file does not give the member.
    // Otherwise both ends of the range are included: 10 is refused, 11 and 9999 are accepted.
    const int32_t points = c.NumberOfSatTablePoints;
    requireRange(points == 0 || (points >= minSatTablePoints && points <= maxSatTablePoints),
                 "numberOfSatTablePoints", points,
                 "0 (the solver's default) or " + std::to_string(minSatTablePoints) + ".." +
                     std::to_string(maxSatTablePoints));
}

// The argument must be an object, as FindMember requires it. The pointer returned refers into the
// document and is valid only while that lives unchanged; of duplicate keys the first is found.
const Value* findMember(const Value& object, const char* key) {
    Value::ConstMemberIterator it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// A member that must be an object when present; null when absent.
const Value* findObject(const Value& object, const char* key, const std::string& path) {
    const Value* value = findMember(object, key);
    if (value && !value->IsObject()) refuse(memberPath(path, key), "is not an object");
    return value;
}

// Stands in for a part missing from the file, so that readFields still runs over its fields:
// arrays become allocated but empty, and the counts are checked against length 0. It is static
// because callers receive a reference.
const Value& emptyObject() {
    static const Value empty(rapidjson::kObjectType);
    return empty;
}

// The inverse of the codes[model - 1] lookup in writeFields: a match at index 1 gives 2. The
// comparison is exact, including case, and an unknown code gives 0 instead of refusing the file.
int32_t modelNumber(const char* text, const char* const* codes) {
    for (int32_t i = 0; i < 2; ++i)
        if (std::strcmp(text, codes[i]) == 0) return i + 1;
    return 0;
}

// Copies an array member into a new allocation (empty when the member is
// missing) and returns its length; elements of the wrong kind refuse the file.
template <class T>
size_t readArray(const Value* v, T*& destination, const std::string& where) {
    constexpr bool numbers = std::is_same_v<T, double>;
    const std::string element = numbers ? "number" : "32-bit integer";
    if (!v) {
        // An empty allocation rather than null, so the field holds an array to be released like
        // the others. The previous pointer is overwritten without being freed, so the field must
        // not own an array on entry; the zeroed records used here meet that.
        destination = new T[0];
        return 0;
    }
    if (!v->IsArray()) refuse(where, "is not an array of " + element + "s");
    bool ok;
    // Decided at compile time because each helper takes a destination of its own element type; an
    // ordinary if would have to compile both calls for both types.
    if constexpr (numbers)
        ok = copyFloatTypeArray(destination, v->GetArray());
    else
        ok = copyIntegerArray(destination, v->GetArray());
    if (!ok) refuse(where, "holds an element that is not a " + element);
    return v->Size();
}

template <class R>
void readFields(const Value& object, R& record, const FieldList<R>& fields, const std::string& path) {
    // Lengths are kept per field and compared only in a second pass, since a count may be listed
    // after the array it governs. Absent numbers, integers and model codes leave the record as it
    // was, which is zero for a new record.
    std::vector<size_t> lengths(fields.size(), 0);
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field<R>& f = fields[i];
        const Value* v = findMember(object, f.key);
        switch (f.kind) {
            case FieldKind::Text:
            case FieldKind::OptionalText:
                if (v && !v->IsString()) refuse(memberPath(path, f.key), "is not a string");
                // A missing Text field still receives a copied empty string, while a missing
                // OptionalText field keeps what the record held, null in a new record.
                if (v || f.kind == FieldKind::Text) copyString(record.*(f.text), v ? v->GetString() : "");
                break;
            case FieldKind::Number:
                if (!v) break;
                if (!v->IsNumber()) refuse(memberPath(path, f.key), "is not a number");
                record.*(f.number) = v->GetDouble();
                break;
            case FieldKind::Integer:
                if (!v) break;
                // Stricter than the Number case, which takes 5 as well as 5.0: here 5.0 is
                // refused, and so is a whole number outside the 32-bit range.
                if (!v->IsInt()) refuse(memberPath(path, f.key), "is not a 32-bit integer");
                record.*(f.integer) = v->GetInt();
                break;
            case FieldKind::ModelCode:
                if (!v) break;
                if (!v->IsString()) refuse(memberPath(path, f.key), "is not a string");
                record.*(f.integer) = modelNumber(v->GetString(), f.codes);
                break;
            case FieldKind::Numbers:
                lengths[i] = readArray(v, record.*(f.numbers), memberPath(path, f.key));
                break;
            case FieldKind::Integers:
                lengths[i] = readArray(v, record.*(f.integers), memberPath(path, f.key));
                break;
        }
    }
    // Every array must hold exactly the entries its counts announce.
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field<R>& f = fields[i];
        if (f.kind != FieldKind::Numbers && f.kind != FieldKind::Integers) continue;
        // The count comes from the record just filled and is compared as a signed 64-bit number,
        // so a negative one cannot turn into a huge unsigned length. With 5 announced and 4
        // present the message says 4 entries, fewer than the 5.
        int64_t needed = f.count(record);
        if (needed != static_cast<int64_t>(lengths[i]))
            refuse(memberPath(path, f.key), "holds " + std::to_string(lengths[i]) + " entries, " +
                                                (needed > static_cast<int64_t>(lengths[i]) ? "fewer" : "more") +
                                                " than the " + std::to_string(needed) + " that " + f.countName +
                                                " announce");
    }
}

void readSet(const Value& value, EquationOfStateCoefficients& set, const std::string& path) {
    if (!value.IsObject()) refuse(path, "is not an object");
    const Value* ideal = findObject(value, "IdealPart", path);
    const Value* real = findObject(value, "RealPart", path);
    const Value* critical = findObject(value, "CriticalPart", path);
    // Without one of the two ideal-part forms the set describes no fluid (and
    // its term counts could not be read).
    const Value* form = ideal ? findMember(*ideal, "BaseModel") : nullptr;
    // This has to come before readFields, which would quietly turn an unknown code into 0. The
    // type is tested first because GetString may only be called on a string.
    if (form && form->IsString() && std::strcmp(form->GetString(), "PH0") != 0 &&
        std::strcmp(form->GetString(), "CPP") != 0)
        refuse(path + ".IdealPart.BaseModel", std::string("(\"") + form->GetString() +
                                                  "\") lies outside the allowed values: \"PH0\" or \"CPP\"");
    if (!form) refuse(path + ".IdealPart.BaseModel", "is missing; the allowed values are \"PH0\" and \"CPP\"");
    readFields(ideal ? *ideal : emptyObject(), set.IdealPart, idealPartFields(), path + ".IdealPart");
    readFields(real ? *real : emptyObject(), set, setFields(), path + ".RealPart");
    readFields(real ? *real : emptyObject(), set.RealPart, realPartFields(), path + ".RealPart");
    readFields(critical ? *critical : emptyObject(), set.CriticalPart, criticalPartFields(),
               path + ".CriticalPart");

    // The equation of state sums the terms in fixed work arrays.
    int64_t idealEntries = idealPartEntries(set.IdealPart) + 2;
    if (idealEntries > HELMHOLTZ_IDEAL_PART_ENTRIES)
        refuse(path + ".IdealPart", "has " + std::to_string(idealEntries) +
                                        " entries with the two reference-state terms, more than the " +
                                        std::to_string(HELMHOLTZ_IDEAL_PART_ENTRIES) + " the equation of state holds");
    // Widened before adding, because each count can be close to the 32-bit limit: 2000000000 +
    // 2000000000 would overflow an int. Negative counts add nothing.
    int64_t residualTerms = int64_t(std::max(set.RealPart.N2, 0)) + std::max(set.CriticalPart.N2, 0);
    if (residualTerms > HELMHOLTZ_RESIDUAL_TERMS)
        refuse(path, "has " + std::to_string(residualTerms) + " residual terms, more than the " +
                         std::to_string(HELMHOLTZ_RESIDUAL_TERMS) + " the equation of state holds");
}

void readEquationsOfState(const Value& document, HelmholtzCoefficients& c) {
    const Value* sets = findObject(document, "EOS", "");
    if (!sets || sets->MemberCount() == 0) refuse("EOS", "holds no equation-of-state set");
    c.EOSCount = sets->MemberCount();
    // The parentheses set all pointers to null, so if allocating a set throws, the clean-up finds
    // null and not garbage in the remaining places. All sets exist before the first is read, so a
    // refusal halfway leaves a complete array to free.
    c.EOSArray = new EquationOfStateCoefficients*[c.EOSCount]();
    for (uint64_t i = 0; i < c.EOSCount; ++i) c.EOSArray[i] = new EquationOfStateCoefficients{};
    uint64_t i = 0;
    for (Value::ConstMemberIterator it = sets->MemberBegin(); it != sets->MemberEnd(); ++it, ++i)
        readSet(it->value, *c.EOSArray[i], std::string("EOS.") + it->name.GetString());

    const Value* selected = findMember(document, "SelectedEOS");
    if (selected && !selected->IsString()) refuse("SelectedEOS", "is not a string");
    // The first set is the fallback when the member is absent or matches no set, and no message is
    // given. The match is against BaseModel inside each set, not the key under "EOS"; as the loop
    // runs to the end, the last of several equal codes wins.
    c.SelectedEOS = c.EOSArray[0];
    for (uint64_t k = 0; selected && k < c.EOSCount; ++k)
        if (std::strcmp(c.EOSArray[k]->BaseModel, selected->GetString()) == 0) c.SelectedEOS = c.EOSArray[k];
}

void readDocument(const Value& document, HelmholtzCoefficients& c) {
    // Checked before anything else because the member lookups that follow need an object. The
    // empty member name makes the message speak of the file as a whole.
    if (!document.IsObject()) refuse("", "the root is not an object");
    readFields(document, c, rootFieldsBeforeReferenceState(), "");
    if (const Value* state = findMember(document, "DefaultReferenceState")) {
        if (!state->IsString()) refuse("DefaultReferenceState", "is not a string");
        // An unrecognised code ends up as this value and does not refuse the file; only a member
        // that is not a string does.
        c.DefaultReferenceState = NoReferenceState;
        for (int i = 0; i < 6; ++i)
            if (std::strcmp(state->GetString(), referenceStateCodes[i]) == 0)
                c.DefaultReferenceState = static_cast<ReferenceStates>(i + 1);
    }
    readFields(document, c, rootFieldsAfterReferenceState(), "");
    if (const Value* points = findMember(document, "numberOfSatTablePoints")) {
        if (!points->IsInt()) refuse("numberOfSatTablePoints", "is not a 32-bit integer");
        c.NumberOfSatTablePoints = points->GetInt();
    }
    const Value* pseudoPure = findMember(document, "PseudoPureFluid");
    // Only the JSON literal true sets the flag; a number or a string such as "true" counts as
    // false without a message.
    c.PseudoPureFluid = pseudoPure && pseudoPure->IsTrue();

    readEquationsOfState(document, c);

    // Slots are dereferenced without a null test here and for the transport models, so the record
    // must come from initialRecord. Unknown names inside these objects are never looked up and so
    // are ignored.
    if (const Value* ancillaries = findObject(document, "Ancillaries", ""))
        for (const AncillarySlot& slot : ancillarySlots)
            if (const Value* a = findObject(*ancillaries, slot.name, "Ancillaries"))
                readFields(*a, *(c.Ancillaries->*(slot.slot)), ancillaryFields(),
                           std::string("Ancillaries.") + slot.name);

    if (const Value* transport = findObject(document, "TransportProperties", "")) {
        forEachTransportModel(*c.TransportProperties, [&](const char* name, auto* record, const auto& fields) {
            if (const Value* model = findObject(*transport, name, "TransportProperties"))
                readFields(*model, *record, fields, std::string("TransportProperties.") + name);
        });
    }

    // The file is well formed; now its values must make sense.
    checkFluidMeaning(c);
    // Walks the members in the same order as readEquationsOfState did, so index i again belongs to
    // the i-th name. The lookup cannot give null, because a document without "EOS" was refused
    // there.
    uint64_t i = 0;
    const Value& sets = *findMember(document, "EOS");
    for (Value::ConstMemberIterator it = sets.MemberBegin(); it != sets.MemberEnd(); ++it, ++i)
        checkSetMeaning(*c.EOSArray[i], std::string("EOS.") + it->name.GetString());
}

// Zeroed record with every ancillary and transport slot allocated.
HelmholtzCoefficients initialRecord() {
    HelmholtzCoefficients c{};
    try {
        c.Ancillaries = new AncillaryEquations{};
        for (const AncillarySlot& slot : ancillarySlots) c.Ancillaries->*(slot.slot) = new AncillaryCoefficients{};
        c.TransportProperties = new TransportPropertiesCoefficients{};
        forEachTransportModel(*c.TransportProperties, [](const char*, auto*& record, const auto&) {
            // The pointer is taken by reference so that the new record is stored in the slot
            // itself. Dereferencing it gives a reference type, which has to be stripped before new
            // can use it.
            record = new std::remove_reference_t<decltype(*record)>{};
        });
    } catch (...) {
        // Since c starts zeroed, slots not reached before the failure are null, and only what was
        // allocated is there to release.
        freeDynamicMemoryOfHelmholtzCoefficients(&c);
        throw;
    }
    return c;
}

const char* const readerName = "readCoefficientsFromJSONFile";

// Writer failures go to the caller's callbacks at level 1.
void writerError(const CallbackFunctions* callbacks, const char* format, ...) __attribute__((format(printf, 2, 3)));
void writerError(const CallbackFunctions* callbacks, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Each callback is passed on separately, as null when the caller gave no callbacks. The format
    // attribute on the declaration lets the compiler check the arguments against the format
    // string.
    vterrInstanceClassID_c(callbacks ? callbacks->messageFunction : nullptr,
                           callbacks ? callbacks->errorFunction : nullptr,
                           callbacks ? callbacks->errorLevelFunction : nullptr, 1,
                           callbacks ? callbacks->instanceName : nullptr, "writeCoefficientsFromJSONFile", -2, format,
                           args);
    va_end(args);
}

}  // namespace

void writeCoefficientsFromJSONFile(const char* fluidName, const HelmholtzCoefficients& c,
                                   const CallbackFunctions* callbacks) {
    // The name becomes part of a path, so it is checked before a path is built from it. Null is
    // expected to be refused here too, hence the substitute text in the message.
    if (!isSafeCoefficientFileName(fluidName)) {
        writerError(callbacks,
                    "The fluid name \"%s\" is refused: a coefficient file name must not contain \"/\", \"\\\" or "
                    "\"..\".\n",
                    fluidName ? fluidName : "");
        return;
    }
    // Written into the user's data folder, never into the library's own data.
    const std::string folder = Gb_userDataFolder();
    if (folder.empty()) {
        writerError(callbacks,
                    "No writable data folder of the user's (Vedur_setDataPaths or VedurDataPath) exists; the "
                    "coefficient file \"VLEFluid_%s.json\" is not written. Folders searched: %s.\n",
                    fluidName, Gb_dataPathsTried().c_str());
        return;
    }
    std::string path = coefficientFilePath(folder.c_str(), fluidName);
    if (!c.SelectedEOS) {
        writerError(callbacks, "No equation-of-state set is selected; \"%s\" is not written.\n", path.c_str());
        return;
    }
    rapidjson::Document document;
    WriteContext context{document.GetAllocator(), std::string()};
    buildDocument(document, c, context);
    // Must come before fopen, whose mode "w" empties an existing file: after a refusal an earlier
    // coefficient file is still intact. The JSON writer would stop at such a number and leave a
    // truncated file.
    if (!context.nonFiniteMember.empty()) {
        writerError(callbacks, "Member \"%s\" is not a finite number; \"%s\" is not written.\n",
                    context.nonFiniteMember.c_str(), path.c_str());
        return;
    }
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        writerError(callbacks, "Failed to write file \"%s\".\n", path.c_str());
        return;
    }
    // The stream writes through this buffer, so it must outlive the stream. The explicit Flush
    // below hands over the last bytes even when Accept stopped early.
    char buffer[256];
    rapidjson::FileWriteStream stream(file, buffer, sizeof buffer);
    rapidjson::PrettyWriter<rapidjson::FileWriteStream> writer(stream);
    bool ok = document.Accept(writer);
    stream.Flush();
    // The stream does not report failed writes, so the error flag is read before fclose discards
    // it. In the next line fclose stands left of &&, so the file is closed even after an earlier
    // failure, and an error in the final flush is noticed.
    ok = !std::ferror(file) && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        writerError(callbacks, "Failed to write file \"%s\".\n", path.c_str());
    else
        TM_printf("Coefficient file of %s written to %s\n", fluidName, path.c_str());
}

// The result owns its memory in every case, even when nothing was loaded, and has to be released
// with freeDynamicMemoryOfHelmholtzCoefficients. A file that cannot be found or opened yields the
// zeroed record without a message; a refused name or unreadable content is reported.
HelmholtzCoefficients readCoefficientsFromJSONFile(const char* fluidName) {
    HelmholtzCoefficients c = initialRecord();
    if (!isSafeCoefficientFileName(fluidName)) {
        terrClass_c(readerName,
                    "The fluid name \"%s\" is refused: a coefficient file name must not contain \"/\", \"\\\" or "
                    "\"..\".\n",
                    fluidName ? fluidName : "");
        return c;
    }
    const std::string path = Gb_findDataFile(std::string("VLEFluid_") + fluidName + ".json");
    if (path.empty()) return c;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return c;
    rapidjson::Document document;
    JSONReadError error;
    if (!parseJSONFile(file, document, error)) {
        terrClass_c(readerName, "Failed to read file \"%s\": %s.\n", path.c_str(), error.describe().c_str());
        return c;
    }
    try {
        readDocument(document, c);
    } catch (const Refusal& refusal) {
        if (refusal.member.empty())
            terrClass_c(readerName, "Failed to read file \"%s\": %s.\n", path.c_str(), refusal.reason.c_str());
        else
            terrClass_c(readerName, "Failed to read file \"%s\": member \"%s\" %s.\n", path.c_str(),
                        refusal.member.c_str(), refusal.reason.c_str());
        // The partly filled record is discarded and replaced by a new zeroed one, so a caller
        // never receives half a fluid.
        freeDynamicMemoryOfHelmholtzCoefficients(&c);
        return initialRecord();
    } catch (...) {
        // Anything other than a Refusal, such as running out of memory, is not reported as a bad
        // file but passed on once the record has been freed.
        freeDynamicMemoryOfHelmholtzCoefficients(&c);
        throw;
    }
    return c;
}

}  // namespace Helmholtz
}  // namespace Vedur
