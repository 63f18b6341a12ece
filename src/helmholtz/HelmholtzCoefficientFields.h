// Member tables of the coefficient records: for each record type the file
// key, the kind and the record member of every value it carries in a
// coefficient file, in file order. The JSON reader and writer and the release
// of a file-built tree all walk these tables, so a member is named once.
#pragma once

#include <cstdint>
#include <vector>

#include "helmholtz/HelmholtzCoefficients.h"

namespace Vedur {
namespace Helmholtz {

enum class FieldKind {
    Text,          // string; a missing member reads as ""
    OptionalText,  // string; a missing member reads as null, null is written as ""
    Number,        // double
    Integer,       // int32
    Numbers,       // double array with a count
    Integers,      // int32 array with a count
    ModelCode,     // int32 model number written as its code text (1 and 2 only)
};

template <class R>
struct Field {
    const char* key;
    FieldKind kind;
    const char* R::*text;
    double R::*number;
    int32_t R::*integer;  // Integer and ModelCode
    double* R::*numbers;
    int32_t* R::*integers;
    // Entries an array must hold (and the writer writes), and the name of the
    // count member(s) for messages.
    int64_t (*count)(const R&);
    const char* countName;
    const char* const* codes;  // ModelCode: the texts of model numbers 1 and 2
};

template <class R>
using FieldList = std::vector<Field<R>>;

// Fluid root: the members before and after DefaultReferenceState.
const FieldList<HelmholtzCoefficients>& rootFieldsBeforeReferenceState();
const FieldList<HelmholtzCoefficients>& rootFieldsAfterReferenceState();
// "IdealPart" object of a set.
const FieldList<IdealPartCoefficients>& idealPartFields();
// "RealPart" object: the set's own header and constants, then the term group.
const FieldList<EquationOfStateCoefficients>& setFields();
const FieldList<RealPartCoefficients>& realPartFields();
// "CriticalPart" object.
const FieldList<CriticalPartCoefficients>& criticalPartFields();
const FieldList<AncillaryCoefficients>& ancillaryFields();
const FieldList<ViscosityCoefficients>& viscosityFields();
const FieldList<ThermalConductivityCoefficients>& thermalConductivityFields();
const FieldList<CollisionIntegralCoefficients>& collisionIntegralFields();
const FieldList<TK3_Coefficients>& criticalEnhancementFields();
const FieldList<ExtendedCorrespondingStatesCoefficients>& extendedCorrespondingStatesFields();
const FieldList<SurfaceTensionCoefficients>& surfaceTensionFields();

// Calls visit(file name, record pointer, table) for the six transport models
// in file order; the pointer is passed by reference.
template <class Transport, class Visit>
void forEachTransportModel(Transport& t, Visit&& visit) {
    visit("SurfaceTension", t.SurfaceTension, surfaceTensionFields());
    visit("Viscosity", t.Viscosity, viscosityFields());
    visit("ViscosityReducedCrossSection", t.ViscosityReducedCrossSection, collisionIntegralFields());
    visit("ThermalConductivity", t.ThermalConductivity, thermalConductivityFields());
    visit("CriticalEnhancement", t.CriticalEnhancement, criticalEnhancementFields());
    visit("ExtendedCorrespondingStates", t.ExtendedCorrespondingStates, extendedCorrespondingStatesFields());
}

// Releases the texts and arrays a table names in one record and clears them.
template <class R>
void freeFields(R& record, const FieldList<R>& fields) {
    for (const Field<R>& f : fields) {
        switch (f.kind) {
            case FieldKind::Text:
            case FieldKind::OptionalText:
                delete[] (record.*(f.text));
                record.*(f.text) = nullptr;
                break;
            case FieldKind::Numbers:
                delete[] (record.*(f.numbers));
                record.*(f.numbers) = nullptr;
                break;
            case FieldKind::Integers:
                delete[] (record.*(f.integers));
                record.*(f.integers) = nullptr;
                break;
            default:
                break;
        }
    }
}

// Ideal-part entries of a set: (2 for CPP) + the positive term counts.
int64_t idealPartEntries(const IdealPartCoefficients& idealPart);

}  // namespace Helmholtz
}  // namespace Vedur
