/*
 * Builds one static table per coefficient record type, pairing each file key with a kind and a
 * pointer to the record member that holds the value. A small chained builder appends the entries
 * in file order, and each accessor copies the finished list into a function-local static and hands
 * out a reference to it. Array entries also carry a function that works out their length from the
 * record's own counts, so a length can only be asked for once those counts are set. Code walking a
 * table uses the kind to pick the one member pointer that is set, which is how freeFields finds
 * the memory to release.
 */
#include "helmholtz/HelmholtzCoefficientFields.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

namespace Vedur {
namespace Helmholtz {

namespace {

// Position is meaning in these code arrays: entry 0 is the text of model number 1 and entry 1 that
// of model number 2, so the texts can't be reordered. The tables store the array's address rather
// than a copy, which works because the arrays live as long as the program.
const char* const idealPartCodes[] = {"PH0", "CPP"};
// Used twice: for BaseModel of the viscosity record and for etaModel of the extended corresponding
// states record. A changed text affects both places in the file format.
const char* const viscosityCodes[] = {"VS0", "VS1"};
// Shared in the same way by BaseModel of the thermal conductivity record and by tcxModel of the
// extended corresponding states record.
const char* const conductivityCodes[] = {"TC0", "TC1"};

// Treats a negative count as zero, so -3 gives 0 and 5 gives 5. The result is 64 bits wide so that
// callers can add several counts without overflow: three counts of 2147483647 sum to 6442450941,
// which an int32_t can't hold.
int64_t positive(int32_t n) { return std::max<int64_t>(n, 0); }

// Builds the table of one record type.
template <class R>
struct Table {
    // Grows by one entry per builder call, so the order of the calls becomes the order of the
    // table and with it the order of the file.
    FieldList<R> list;

    // The member must be a pointer that freeFields may pass to delete[], so a record released
    // through its table has to hold null or memory from new char[] here.
    Table& text(const char* key, const char* R::*m) {
        // The initialiser is positional and follows the member order of Field: text, number,
        // integer, numbers, integers, count, countName, codes. Exactly one of the first five is
        // set, and it has to match the kind, because freeFields dereferences the slot the kind
        // names without checking it for null. Reordering Field means changing every push_back in
        // this builder.
        list.push_back({key, FieldKind::Text, m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
        // Returning the same builder lets the calls be chained on one temporary.
        return *this;
    }
    // Differs from text() only in what a missing member becomes: null instead of an empty string,
    // so code using the record has to expect a null pointer.
    Table& optionalText(const char* key, const char* R::*m) {
        text(key, m);
        // Relies on text() having just appended its entry at the end, so back() is the one to
        // relabel.
        list.back().kind = FieldKind::OptionalText;
        return *this;
    }
    Table& number(const char* key, double R::*m) {
        list.push_back({key, FieldKind::Number, nullptr, m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
        return *this;
    }
    // Takes int32_t members only; a count stored with another width would not convert to this
    // member pointer type and fails to compile.
    Table& integer(const char* key, int32_t R::*m) {
        list.push_back({key, FieldKind::Integer, nullptr, nullptr, m, nullptr, nullptr, nullptr, nullptr, nullptr});
        return *this;
    }
    // Uses the same integer slot as integer(), so only the kind tells the two apart. The codes
    // array must hold two texts and outlive the table, since just its address is kept.
    Table& modelCode(const char* key, int32_t R::*m, const char* const* codes) {
        list.push_back({key, FieldKind::ModelCode, nullptr, nullptr, m, nullptr, nullptr, nullptr, nullptr, codes});
        return *this;
    }
    // The length is not stored in the table but computed by count from the record at hand, since
    // one table serves all records of its type. countName is only wording for messages and has to
    // be kept in step with what count really reads.
    Table& numbers(const char* key, double* R::*m, int64_t (*count)(const R&), const char* countName) {
        list.push_back({key, FieldKind::Numbers, nullptr, nullptr, nullptr, m, nullptr, count, countName, nullptr});
        return *this;
    }
    // The int32_t counterpart of numbers(), with its own slot. freeFields needs the separate kind
    // because delete[] must be applied through the element type the array was allocated with.
    Table& integers(const char* key, int32_t* R::*m, int64_t (*count)(const R&), const char* countName) {
        list.push_back({key, FieldKind::Integers, nullptr, nullptr, nullptr, nullptr, m, count, countName, nullptr});
        return *this;
    }
    // Header with a code text as BaseModel.
    Table& header() { return headerTexts(&R::BaseModel, nullptr); }
    // Header with a model number as BaseModel.
    Table& header(const char* const* codes) { return headerTexts(nullptr, codes); }

private:
    // M is deduced from the first argument and selects how BaseModel is stored: a member pointer
    // means a text, a plain nullptr means a model number translated through codes. Both forms
    // append the same eight keys in the same order.
    template <class M>
    Table& headerTexts(M baseModel, const char* const* codes) {
        text("ModelName", &R::ModelName);
        text("LiteratureReference", &R::LiteratureReference);
        // The test must be made at compile time. BaseModel is a const char* in some records and an
        // int32_t in others, so in an ordinary if the modelCode call would not compile for a
        // record whose BaseModel is a text.
        if constexpr (std::is_same_v<M, std::nullptr_t>)
            modelCode("BaseModel", &R::BaseModel, codes);
        else
            text("BaseModel", baseModel);
        text("PrecisionComment", &R::PrecisionComment);
        number("TemperatureMin", &R::TemperatureMin);
        number("TemperatureMax", &R::TemperatureMax);
        number("PressureMax", &R::PressureMax);
        // number() returns this builder, so the record's own entries can follow the header in the
        // same chain.
        return number("DensityMax", &R::DensityMax);
    }
};

}  // namespace

// Gives the common length of the arrays a and n of an ideal part. With the CPP model, NPOLY = 3,
// NLOG = -1, NEXP = 2 and the other counts 0, the result is 2 + 3 + 0 + 0 + 2 + 0 + 0 = 7; with
// another model the same counts give 5. Each count is clamped before adding, so a negative one
// can't shorten the space of the other terms.
int64_t idealPartEntries(const IdealPartCoefficients& p) {
    return (p.BaseModel == IDEAL_PART_CPP ? 2 : 0) + positive(p.NPOLY) + positive(p.NLOG) + positive(p.NTAU) +
           positive(p.NEXP) + positive(p.NCOSH) + positive(p.NSINH);
}

// The root members are split over two tables because DefaultReferenceState sits between them in
// the file and is not a plain member entry. A new root key therefore has to go into the table on
// the correct side of it.
const FieldList<HelmholtzCoefficients>& rootFieldsBeforeReferenceState() {
    using R = HelmholtzCoefficients;
    // Built on the first call and kept until the program ends; the language makes this
    // initialisation run once even when several threads arrive together. The chain works on a
    // temporary builder, so its list is copied into the static before the temporary is destroyed.
    // The other accessors follow the same pattern.
    static const FieldList<R> fields = Table<R>()
                                           .text("fluidName", &R::fluidName)
                                           .text("RefpropName", &R::RefpropName)
                                           .text("ShortName", &R::ShortName)
                                           .text("CASnumber", &R::CASnumber)
                                           .text("Fullname", &R::Fullname)
                                           .text("ChemicalFormula", &R::ChemicalFormula)
                                           .text("Synonym", &R::Synonym)
                                           .number("MolarMass", &R::MolarMass)
                                           .number("TripleTemperature", &R::TripleTemperature)
                                           .number("NormalBoilingPoint", &R::NormalBoilingPoint)
                                           .number("CriticalTemperatureCalc", &R::CriticalTemperatureCalc)
                                           .number("CriticalPressureCalc", &R::CriticalPressureCalc)
                                           .number("CriticalDensityCalc", &R::CriticalDensityCalc)
                                           .number("AcentricFactor", &R::AcentricFactor)
                                           .number("DipoleMoment", &R::DipoleMoment)
                                           .list;
    return fields;
}

// Second half of the root members, starting with the four numbers of the reference point. Both
// root tables describe the same record type, so releasing a root's texts takes a pass over each of
// them.
const FieldList<HelmholtzCoefficients>& rootFieldsAfterReferenceState() {
    using R = HelmholtzCoefficients;
    static const FieldList<R> fields = Table<R>()
                                           .number("T_reference", &R::T_reference)
                                           .number("p_reference", &R::p_reference)
                                           .number("h_reference", &R::h_reference)
                                           .number("s_reference", &R::s_reference)
                                           .text("UNNumber", &R::UNNumber)
                                           .text("Family", &R::Family)
                                           .number("HeatingValue", &R::HeatingValue)
                                           .number("GWP", &R::GWP)
                                           .number("ODP", &R::ODP)
                                           .number("RCL", &R::RCL)
                                           .text("SafetyGroup", &R::SafetyGroup)
                                           .list;
    return fields;
}

// BaseModel and the six term counts come before a and n because idealPartEntries reads all seven.
// If a record is filled in table order, they are set by the time the array lengths are needed.
const FieldList<IdealPartCoefficients>& idealPartFields() {
    using R = IdealPartCoefficients;
    static const FieldList<R> fields = Table<R>()
                                           .header(idealPartCodes)
                                           .number("CPP_ReducingParameterForTemperature",
                                                   &R::CPP_ReducingParameterForTemperature)
                                           .number("CPP_ReducingParameterForCP0", &R::CPP_ReducingParameterForCP0)
                                           .integer("NPOLY", &R::NPOLY)
                                           .integer("NLOG", &R::NLOG)
                                           .integer("NTAU", &R::NTAU)
                                           .integer("NEXP", &R::NEXP)
                                           .integer("NCOSH", &R::NCOSH)
                                           .integer("NSINH", &R::NSINH)
                                           .numbers("a", &R::a, idealPartEntries, "BaseModel and NPOLY..NSINH")
                                           .numbers("n", &R::n, idealPartEntries, "BaseModel and NPOLY..NSINH")
                                           .list;
    return fields;
}

// Holds the set's header and scalar constants; the term arrays of the same "RealPart" object are
// in realPartFields(), since they belong to a different record type.
// CriticalTemperatureCalcComment is the only entry here that can read as null, while the other
// texts read as "" when missing.
const FieldList<EquationOfStateCoefficients>& setFields() {
    using R = EquationOfStateCoefficients;
    static const FieldList<R> fields =
        Table<R>()
            .header()
            .number("MolarMass", &R::MolarMass)
            .number("TripleTemperature", &R::TripleTemperature)
            .number("TriplePressure", &R::TriplePressure)
            .number("TripleDensity", &R::TripleDensity)
            .number("NormalBoilingPoint", &R::NormalBoilingPoint)
            .number("AcentricFactor", &R::AcentricFactor)
            .number("CriticalTemperature", &R::CriticalTemperature)
            .number("CriticalTemperatureCalcBugfixOffset", &R::CriticalTemperatureCalcBugfixOffset)
            .optionalText("CriticalTemperatureCalcComment", &R::CriticalTemperatureCalcComment)
            .number("CriticalPressure", &R::CriticalPressure)
            .number("CriticalDensity", &R::CriticalDensity)
            .number("ReducingParameterForTemperature", &R::ReducingParameterForTemperature)
            .number("ReducingParameterForDensity", &R::ReducingParameterForDensity)
            .number("GasConstant", &R::GasConstant)
            .list;
    return fields;
}

// The arrays of the term group are sized by N2 alone. With N1 = 5 and N2 = 12 each array has 12
// entries, not 17, so N1 must not be added to the length.
const FieldList<RealPartCoefficients>& realPartFields() {
    using R = RealPartCoefficients;
    // The lambda captures nothing, so it converts to the plain function pointer that Field stores.
    // That pointer stays valid after this local variable is gone, which matters because the table
    // outlives the call. A capture would break the conversion.
    auto n2 = [](const R& r) { return positive(r.N2); };
    static const FieldList<R> fields = Table<R>()
                                           .integer("N1", &R::N1)
                                           .integer("N2", &R::N2)
                                           .numbers("a", &R::a, n2, "N2")
                                           .numbers("t", &R::t, n2, "N2")
                                           .integers("d", &R::d, n2, "N2")
                                           .integers("e", &R::e, n2, "N2")
                                           .list;
    return fields;
}

// Follows the real part in taking N2 as the length of each array. Keys differ by case alone in
// places: d and D are separate integer arrays, so a case-insensitive lookup would mix them up.
const FieldList<CriticalPartCoefficients>& criticalPartFields() {
    using R = CriticalPartCoefficients;
    auto n2 = [](const R& r) { return positive(r.N2); };
    static const FieldList<R> fields = Table<R>()
                                           .integer("N1", &R::N1)
                                           .integer("N2", &R::N2)
                                           .numbers("n", &R::n, n2, "N2")
                                           .numbers("t", &R::t, n2, "N2")
                                           .integers("d", &R::d, n2, "N2")
                                           .numbers("XA", &R::XA, n2, "N2")
                                           .numbers("XB", &R::XB, n2, "N2")
                                           .numbers("Alpha", &R::Alpha, n2, "N2")
                                           .numbers("Beta", &R::Beta, n2, "N2")
                                           .numbers("Gamma", &R::Gamma, n2, "N2")
                                           .numbers("Epsilon", &R::Epsilon, n2, "N2")
                                           .integers("D", &R::D, n2, "N2")
                                           .numbers("B", &R::B, n2, "N2")
                                           .numbers("a", &R::a, n2, "N2")
                                           .numbers("Eta", &R::Eta, n2, "N2")
                                           .list;
    return fields;
}

// Unlike the real and critical parts, the three counts here add up: a and p hold the terms of all
// three groups in one array each.
const FieldList<AncillaryCoefficients>& ancillaryFields() {
    using R = AncillaryCoefficients;
    // Each count is clamped on its own before the sum, so N1 = 4, N2 = -1, N3 = 2 gives 6 and not
    // 5. The sum is taken in 64 bits.
    auto terms = [](const R& r) { return positive(r.N1) + positive(r.N2) + positive(r.N3); };
    static const FieldList<R> fields =
        Table<R>()
            .header()
            .number("ReducingParameterForTemperature", &R::ReducingParameterForTemperature)
            .number("ReducingParameterForPressure", &R::ReducingParameterForPressure)
            .number("ReducingParameterForDensity", &R::ReducingParameterForDensity)
            .integer("N1", &R::N1)
            .integer("N2", &R::N2)
            .integer("N3", &R::N3)
            .numbers("a", &R::a, terms, "N1, N2 and N3")
            .numbers("p", &R::p, terms, "N1, N2 and N3")
            .list;
    return fields;
}

// N1 alone sizes both arrays, and they share an index range, so a and p must be given with the
// same number of entries.
const FieldList<SurfaceTensionCoefficients>& surfaceTensionFields() {
    using R = SurfaceTensionCoefficients;
    auto n1 = [](const R& r) { return positive(r.N1); };
    static const FieldList<R> fields = Table<R>()
                                           .header()
                                           .integer("N1", &R::N1)
                                           .number("ReducingParameterForTemperature",
                                                   &R::ReducingParameterForTemperature)
                                           .numbers("a", &R::a, n1, "N1")
                                           .numbers("p", &R::p, n1, "N1")
                                           .list;
    return fields;
}

// The arrays fall into five groups, each sized by its own count: dilute, initial density,
// close-packed, simple polynomial, and the numerator and denominator of the rational polynomial,
// the last two counted separately. Every count is listed ahead of the arrays that depend on it,
// and this order has to be kept when keys are added. CriticalEnhancement is a text in this record,
// not the record that forEachTransportModel visits under that name.
const FieldList<ViscosityCoefficients>& viscosityFields() {
    using R = ViscosityCoefficients;
    auto dilute = [](const R& r) { return positive(r.N_dilute); };
    auto initial = [](const R& r) { return positive(r.N_initialDensityDependence); };
    // This count may be negative and its magnitude is the array length, so -4 and 4 both mean four
    // entries; clamping it with positive() would lose the arrays. The value is widened before the
    // sign is changed, because negating -2147483648 as an int32_t would overflow. Both branches
    // yield int64_t, which the lambda's return type must be to fit the count pointer.
    auto closePacked = [](const R& r) { return r.N_res_closepacked < 0 ? -int64_t(r.N_res_closepacked)
                                                                        : int64_t(r.N_res_closepacked); };
    auto simple = [](const R& r) { return positive(r.N_res_simplepoly); };
    // Numerator and denominator have separate counts, so their arrays may differ in length, and
    // one side may be empty while the other is not.
    auto numerator = [](const R& r) { return positive(r.N_res_numRationalPoly); };
    auto denominator = [](const R& r) { return positive(r.N_res_denomRationalPoly); };
    static const FieldList<R> fields =
        Table<R>()
            .header(viscosityCodes)
            .integer("N_dilute", &R::N_dilute)
            .text("ECM", &R::ECM)
            .number("LJ_sigma", &R::LJ_sigma)
            .number("LJ_epskappa", &R::LJ_epskappa)
            .number("DiluteReducingParameterForTemperature", &R::DiluteReducingParameterForTemperature)
            .number("DiluteReducingParameterForViscosity", &R::DiluteReducingParameterForViscosity)
            .numbers("c_d", &R::c_d, dilute, "N_dilute")
            .numbers("e_d", &R::e_d, dilute, "N_dilute")
            .integer("N_initialDensityDependence", &R::N_initialDensityDependence)
            .number("InitialDensityReducingParameterForTemperature",
                    &R::InitialDensityReducingParameterForTemperature)
            .number("InitialDensityReducingParameterForViscosity", &R::InitialDensityReducingParameterForViscosity)
            .numbers("c_dd", &R::c_dd, initial, "N_initialDensityDependence")
            .numbers("e_dd", &R::e_dd, initial, "N_initialDensityDependence")
            .integer("N_res_closepacked", &R::N_res_closepacked)
            .integer("N_res_simplepoly", &R::N_res_simplepoly)
            .integer("N_res_numRationalPoly", &R::N_res_numRationalPoly)
            .integer("N_res_denomRationalPoly", &R::N_res_denomRationalPoly)
            .integer("N_res_numRationalExp", &R::N_res_numRationalExp)
            .integer("N_res_denomRationalExp", &R::N_res_denomRationalExp)
            .number("BackgroundReducingParameterForTemperature", &R::BackgroundReducingParameterForTemperature)
            .number("BackgroundReducingParameterForDensity", &R::BackgroundReducingParameterForDensity)
            .number("BackgroundReducingParameterForViscosity", &R::BackgroundReducingParameterForViscosity)
            .numbers("c_cp", &R::c_cp, closePacked, "|N_res_closepacked|")
            .numbers("et_cp", &R::et_cp, closePacked, "|N_res_closepacked|")
            .numbers("ed_cp", &R::ed_cp, closePacked, "|N_res_closepacked|")
            .numbers("ed0_cp", &R::ed0_cp, closePacked, "|N_res_closepacked|")
            .numbers("c_sp", &R::c_sp, simple, "N_res_simplepoly")
            .numbers("et_sp", &R::et_sp, simple, "N_res_simplepoly")
            .numbers("ed_sp", &R::ed_sp, simple, "N_res_simplepoly")
            .numbers("ed0_sp", &R::ed0_sp, simple, "N_res_simplepoly")
            .numbers("eexp_sp", &R::eexp_sp, simple, "N_res_simplepoly")
            .numbers("c_rpn", &R::c_rpn, numerator, "N_res_numRationalPoly")
            .numbers("et_rpn", &R::et_rpn, numerator, "N_res_numRationalPoly")
            .numbers("ed_rpn", &R::ed_rpn, numerator, "N_res_numRationalPoly")
            .numbers("ed0_rpn", &R::ed0_rpn, numerator, "N_res_numRationalPoly")
            .numbers("eexp_rpn", &R::eexp_rpn, numerator, "N_res_numRationalPoly")
            .numbers("c_rpd", &R::c_rpd, denominator, "N_res_denomRationalPoly")
            .numbers("et_rpd", &R::et_rpd, denominator, "N_res_denomRationalPoly")
            .numbers("ed_rpd", &R::ed_rpd, denominator, "N_res_denomRationalPoly")
            .numbers("ed0_rpd", &R::ed0_rpd, denominator, "N_res_denomRationalPoly")
            .numbers("eexp_rpd", &R::eexp_rpd, denominator, "N_res_denomRationalPoly")
            .text("CriticalEnhancement", &R::CriticalEnhancement)
            .list;
    return fields;
}

// One count, N, sizes both arrays. The header is the form with a text BaseModel, so no code array
// is passed.
const FieldList<CollisionIntegralCoefficients>& collisionIntegralFields() {
    using R = CollisionIntegralCoefficients;
    auto n = [](const R& r) { return positive(r.N); };
    static const FieldList<R> fields = Table<R>()
                                           .header()
                                           .integer("N", &R::N)
                                           .numbers("c", &R::c, n, "N")
                                           .numbers("p", &R::p, n, "N")
                                           .list;
    return fields;
}

// Dilute and background parts are each a numerator and a denominator with separate counts, which
// gives four independent lengths. The keys c_dd and e_dd also occur in the viscosity table but are
// sized there by N_initialDensityDependence, so entries can't be copied between the two tables
// without changing the count.
const FieldList<ThermalConductivityCoefficients>& thermalConductivityFields() {
    using R = ThermalConductivityCoefficients;
    // The short names are used only to pick the length below: first letter for dilute or
    // background, second for numerator or denominator. Pairing an array with the wrong one would
    // compile, since all four have the same type.
    auto dn = [](const R& r) { return positive(r.N_diluteNumerator); };
    auto dd = [](const R& r) { return positive(r.N_diluteDenominator); };
    auto bn = [](const R& r) { return positive(r.N_backgroundNumerator); };
    auto bd = [](const R& r) { return positive(r.N_backgroundDenominator); };
    static const FieldList<R> fields =
        Table<R>()
            .header(conductivityCodes)
            .integer("N_diluteNumerator", &R::N_diluteNumerator)
            .integer("N_diluteDenominator", &R::N_diluteDenominator)
            .number("DiluteReducingParameterForTemperature", &R::DiluteReducingParameterForTemperature)
            .number("DiluteReducingParameterForThermalConductivity",
                    &R::DiluteReducingParameterForThermalConductivity)
            .numbers("c_dn", &R::c_dn, dn, "N_diluteNumerator")
            .numbers("e_dn", &R::e_dn, dn, "N_diluteNumerator")
            .numbers("c_dd", &R::c_dd, dd, "N_diluteDenominator")
            .numbers("e_dd", &R::e_dd, dd, "N_diluteDenominator")
            .integer("N_backgroundNumerator", &R::N_backgroundNumerator)
            .integer("N_backgroundDenominator", &R::N_backgroundDenominator)
            .number("BackgroundReducingParameterForTemperature", &R::BackgroundReducingParameterForTemperature)
            .number("BackgroundReducingParameterForDensity", &R::BackgroundReducingParameterForDensity)
            .number("BackgroundReducingParameterForThermalConductivity",
                    &R::BackgroundReducingParameterForThermalConductivity)
            .numbers("c_bn", &R::c_bn, bn, "N_backgroundNumerator")
            .numbers("et_bn", &R::et_bn, bn, "N_backgroundNumerator")
            .numbers("ed_bn", &R::ed_bn, bn, "N_backgroundNumerator")
            .numbers("eexp_bn", &R::eexp_bn, bn, "N_backgroundNumerator")
            .numbers("c_bd", &R::c_bd, bd, "N_backgroundDenominator")
            .numbers("et_bd", &R::et_bd, bd, "N_backgroundDenominator")
            .numbers("ed_bd", &R::ed_bd, bd, "N_backgroundDenominator")
            .numbers("eexp_bd", &R::eexp_bd, bd, "N_backgroundDenominator")
            .text("CriticalEnhancement", &R::CriticalEnhancement)
            .list;
    return fields;
}

// Holds scalars and the header texts only, so N gives no array length here and freeFields has
// nothing but texts to release.
const FieldList<TK3_Coefficients>& criticalEnhancementFields() {
    using R = TK3_Coefficients;
    static const FieldList<R> fields =
        Table<R>()
            .header()
            .integer("N", &R::N)
            .number("ReducingParameterForTemperature", &R::ReducingParameterForTemperature)
            .number("ReducingParameterForDensity", &R::ReducingParameterForDensity)
            .number("ReducingParameterForThermalConductivity", &R::ReducingParameterForThermalConductivity)
            .number("gnu", &R::gnu)
            .number("gamma", &R::gamma)
            .number("r0", &R::r0)
            .number("z", &R::z)
            .number("c", &R::c)
            .number("xi0", &R::xi0)
            .number("gam0", &R::gam0)
            .number("qdinvers", &R::qdinvers)
            .number("crit_T_ref", &R::crit_T_ref)
            .integer("cutoff", &R::cutoff)
            .list;
    return fields;
}

// Three independent groups of arrays, each listed directly after its count. etaModel and tcxModel
// are model numbers written as code texts, using the same codes as BaseModel of the viscosity and
// conductivity records.
const FieldList<ExtendedCorrespondingStatesCoefficients>& extendedCorrespondingStatesFields() {
    using R = ExtendedCorrespondingStatesCoefficients;
    // A zero or negative count gives length 0 for its own group and leaves the other two
    // untouched: N_fint = 2, N_psi = 0, N_chi = 3 means lengths 2, 0 and 3.
    auto fint = [](const R& r) { return positive(r.N_fint); };
    auto psi = [](const R& r) { return positive(r.N_psi); };
    auto chi = [](const R& r) { return positive(r.N_chi); };
    static const FieldList<R> fields = Table<R>()
                                           .header()
                                           .text("eosModel", &R::eosModel)
                                           .text("mediumName", &R::mediumName)
                                           .modelCode("etaModel", &R::etaModel, viscosityCodes)
                                           .modelCode("tcxModel", &R::tcxModel, conductivityCodes)
                                           .integer("LJ_flag", &R::LJ_flag)
                                           .number("LJ_sigma", &R::LJ_sigma)
                                           .number("LJ_epskappa", &R::LJ_epskappa)
                                           .integer("N_fint", &R::N_fint)
                                           .numbers("c_fint", &R::c_fint, fint, "N_fint")
                                           .numbers("e_fint", &R::e_fint, fint, "N_fint")
                                           .integer("N_psi", &R::N_psi)
                                           .numbers("c_psi", &R::c_psi, psi, "N_psi")
                                           .numbers("e_Tr_psi", &R::e_Tr_psi, psi, "N_psi")
                                           .numbers("e_dr_psi", &R::e_dr_psi, psi, "N_psi")
                                           .integer("N_chi", &R::N_chi)
                                           .numbers("c_chi", &R::c_chi, chi, "N_chi")
                                           .numbers("e_Tr_chi", &R::e_Tr_chi, chi, "N_chi")
                                           .numbers("e_dr_chi", &R::e_dr_chi, chi, "N_chi")
                                           .text("CriticalEnhancement", &R::CriticalEnhancement)
                                           .list;
    return fields;
}

}  // namespace Helmholtz
}  // namespace Vedur
