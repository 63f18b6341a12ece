/*
 * Converts the stored values of a coefficient record to SI and back, and releases heap-built
 * records. Both directions walk the same list, rebuilt from the record on each call, whose entries
 * join a target pointer, a source value and a factor: converting forward writes source times
 * factor, converting back divides the target in place. The stored values stay unchanged, so the
 * forward conversion can be repeated. Releasing goes from the inside out: arrays and texts first,
 * then the record that points to them.
 */
#include "helmholtz/HelmholtzCoefficients.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "framework/Messages.h"
#include "helmholtz/HelmholtzCoefficientFields.h"

namespace Vedur {
namespace Helmholtz {

namespace {

// When a stored value has an SI companion.
enum class Guard {
    Positive,  // only when the value is > 0 ("not given" markers stay untouched)
    NonZero,   // only when the value is not exactly 0
    Always,
};

// companion = source x factor, under the guard; a density companion within
// 1e-6 of 1 may be snapped to exactly 1.
struct Conversion {
    double* companion;
    double source;
    double factor;
    Guard guard;
    bool snapToOne;
};

// NaN fails Positive but passes NonZero, because it compares unequal to 0. Negative values pass
// NonZero too, which the reference enthalpy and entropy need, since their sign carries meaning.
bool passes(Guard guard, double value) {
    switch (guard) {
        case Guard::Positive:
            return value > 0;
        case Guard::NonZero:
            return value != 0;
        default:
            return true;
    }
}

// Every unit conversion between the stored values and their SI companions,
// except the critical temperature (a shift, not a factor). M in g/mol.
std::vector<Conversion> conversionsOf(HelmholtzCoefficients& c) {
    const double M = c.MolarMass;
    const double pressure = 1000.0;   // kPa -> Pa
    const double density = M;         // mol/L -> kg/m3
    // For M = 50 the factor is 20, so 3 J/mol becomes 60 J/kg. M must not be 0 here; both callers
    // check it first.
    const double perMass = 1000.0 / M;  // per mol -> per kg
    std::vector<Conversion> list = {
        {&c.MolarMass_SI, M, 0.001, Guard::Positive, false},
        {&c.CriticalPressureCalc_SI, c.CriticalPressureCalc, pressure, Guard::Positive, false},
        {&c.CriticalDensityCalc_SI, c.CriticalDensityCalc, density, Guard::Positive, false},
        {&c.p_reference_SI, c.p_reference, pressure, Guard::Positive, false},
        {&c.h_reference_SI, c.h_reference, perMass, Guard::NonZero, false},
        {&c.s_reference_SI, c.s_reference, perMass, Guard::NonZero, false},
        // kJ/mol -> J/kg
        {&c.HeatingValue_SI, c.HeatingValue, 1000.0 * perMass, Guard::Positive, false},
    };
    // Densities of the set are scaled with the fluid's molar mass, not with the set's own. Sets
    // that are not selected get no entries.
    if (EquationOfStateCoefficients* s = c.SelectedEOS) {
        IdealPartCoefficients& ideal = s->IdealPart;
        list.insert(list.end(), {
                                    {&ideal.PressureMax_SI, ideal.PressureMax, pressure, Guard::Positive, false},
                                    {&ideal.DensityMax_SI, ideal.DensityMax, density, Guard::Positive, false},
                                    {&s->PressureMax_SI, s->PressureMax, pressure, Guard::Positive, false},
                                    {&s->DensityMax_SI, s->DensityMax, density, Guard::Positive, false},
                                    {&s->TriplePressure_SI, s->TriplePressure, pressure, Guard::Positive, false},
                                    {&s->TripleDensity_SI, s->TripleDensity, density, Guard::Positive, false},
                                    {&s->CriticalPressure_SI, s->CriticalPressure, pressure, Guard::Positive, false},
                                    {&s->CriticalDensity_SI, s->CriticalDensity, density, Guard::Positive, false},
                                    {&s->ReducingParameterForDensity_SI, s->ReducingParameterForDensity, density,
                                     Guard::Positive, false},
                                    {&s->MolarMass_SI, s->MolarMass, 0.001, Guard::Positive, false},
                                });
    }
    if (AncillaryEquations* ancillaries = c.Ancillaries) {
        for (const AncillarySlot& slot : ancillarySlots) {
            AncillaryCoefficients* a = ancillaries->*(slot.slot);
            if (!a) continue;
            // Guard::Always also scales a marker: -1 kPa turns into -1000 Pa, so code reading
            // these limits has to test the sign and not compare with -1.
            list.insert(list.end(), {
                                        {&a->PressureMax_SI, a->PressureMax, pressure, Guard::Always, false},
                                        {&a->DensityMax_SI, a->DensityMax, density, Guard::Always, false},
                                        {&a->ReducingParameterForPressure_SI, a->ReducingParameterForPressure,
                                         pressure, Guard::Positive, false},
                                        {&a->ReducingParameterForDensity_SI, a->ReducingParameterForDensity,
                                         density, Guard::Positive, false},
                                    });
        }
    }
    if (TransportPropertiesCoefficients* t = c.TransportProperties) {
        // Generic over the record type, relying on the four limit members by name. The
        // collision-integral record has no SI companions and is therefore not passed.
        auto limits = [&](auto* record) {
            if (!record) return;
            list.push_back({&record->PressureMax_SI, record->PressureMax, pressure, Guard::Always, false});
            list.push_back({&record->DensityMax_SI, record->DensityMax, density, Guard::Always, false});
        };
        limits(t->Viscosity);
        limits(t->ThermalConductivity);
        limits(t->CriticalEnhancement);
        limits(t->ExtendedCorrespondingStates);
        limits(t->SurfaceTension);
        // A reducing density of 0.02 mol/L at M = 50 stands for 1 kg/m3; snapping removes the
        // rounding left by the product.
        if (ViscosityCoefficients* v = t->Viscosity)
            list.push_back({&v->BackgroundReducingParameterForDensity_SI, v->BackgroundReducingParameterForDensity,
                            density, Guard::Always, true});
        if (ThermalConductivityCoefficients* k = t->ThermalConductivity)
            list.push_back({&k->BackgroundReducingParameterForDensity_SI, k->BackgroundReducingParameterForDensity,
                            density, Guard::Always, true});
        if (TK3_Coefficients* e = t->CriticalEnhancement)
            list.push_back({&e->ReducingParameterForDensity_SI, e->ReducingParameterForDensity, density,
                            Guard::Always, true});
    }
    return list;
}

// Takes the pointer by reference so that the owner's own slot becomes null. The fields go first
// because their addresses are stored in the record being deleted.
template <class R>
void freeRecord(R*& record, const FieldList<R>& fields) {
    if (!record) return;
    freeFields(*record, fields);
    delete record;
    record = nullptr;
}

}  // namespace

bool convertHelmholtzCoefficientsToSIUnits(HelmholtzCoefficients& c) {
    const char* name = c.fluidName ? c.fluidName : "";
    EquationOfStateCoefficients* s = c.SelectedEOS;
    if (!s) {
        terrName_c(name, "No equation-of-state set is selected; the coefficients are not converted.\n");
        return false;
    }
    // Written as a negated comparison so that NaN is refused as well.
    if (!(c.MolarMass > 0)) {
        terrName_c(name, "The molar mass %g g/mol is not positive; the coefficients are not converted.\n",
                   c.MolarMass);
        return false;
    }
    // The offset belongs to the selected set, so choosing another set calls for a new conversion.
    if (c.CriticalTemperatureCalc > 0)
        c.CriticalTemperatureCalc_SI = c.CriticalTemperatureCalc + s->CriticalTemperatureCalcBugfixOffset;
    for (const Conversion& k : conversionsOf(c)) {
        // A skipped entry leaves its companion at whatever it held before, 0 in a fresh record.
        if (!passes(k.guard, k.source)) continue;
        double value = k.source * k.factor;
        if (k.snapToOne && std::fabs(value - 1.0) <= 1e-6) value = 1.0;
        *k.companion = value;
    }
    if (!c.TransportProperties) terrName_c(name, "Transport properties are not available.\n");
    // Has to follow the loop, which fills MolarMass_SI: 8.314 J/(mol K) over 0.05 kg/mol gives
    // 166.28 J/(kg K).
    c.SpecificGasConstant = s->GasConstant / c.MolarMass_SI;
    return true;
}

void convertHelmholtzCoefficientsFromSIUnits(HelmholtzCoefficients& c) {
    if (!(c.MolarMass > 0)) return;  // never converted
    // The guard is tested on the companion here; since the factors are positive, its sign is that
    // of the source. A second call would divide again. The critical temperature and the specific
    // gas constant are not in the list and keep their values.
    for (const Conversion& k : conversionsOf(c))
        if (passes(k.guard, *k.companion)) *k.companion /= k.factor;
}

void freeDynamicMemoryOfHelmholtzCoefficients(HelmholtzCoefficients* c) {
    if (!c) return;
    freeFields(*c, rootFieldsBeforeReferenceState());
    freeFields(*c, rootFieldsAfterReferenceState());
    if (c->EOSArray) {
        for (uint64_t i = 0; i < c->EOSCount; ++i) {
            EquationOfStateCoefficients*& set = c->EOSArray[i];
            if (!set) continue;
            // The three parts are embedded in the set by value, so their arrays are released here
            // and the parts themselves vanish with the set.
            freeFields(set->IdealPart, idealPartFields());
            freeFields(set->RealPart, realPartFields());
            freeFields(set->CriticalPart, criticalPartFields());
            freeRecord(set, setFields());
        }
        delete[] c->EOSArray;
    }
    c->EOSArray = nullptr;
    c->EOSCount = 0;
    // SelectedEOS borrows an entry of EOSArray, so it is cleared without a delete of its own.
    c->SelectedEOS = nullptr;
    if (AncillaryEquations*& ancillaries = c->Ancillaries) {
        for (const AncillarySlot& slot : ancillarySlots) freeRecord(ancillaries->*(slot.slot), ancillaryFields());
        delete ancillaries;
        ancillaries = nullptr;
    }
    if (TransportPropertiesCoefficients*& t = c->TransportProperties) {
        forEachTransportModel(*t, [](const char*, auto*& record, const auto& fields) { freeRecord(record, fields); });
        delete t;
        t = nullptr;
    }
}

// The previous destination is overwritten without being released, so a holder that owns a text
// must free it first. A null source yields an allocation holding just the terminator, so
// destination ends up non-null.
void copyString(const char*& destination, const char* source) {
    if (!source) source = "";
    size_t length = std::strlen(source);
    char* copy = new char[length + 1];
    std::memcpy(copy, source, length + 1);
    destination = copy;
}

void constCopyString(const char** destination, const char* source) {
    if (destination) copyString(*destination, source);
}

}  // namespace Helmholtz
}  // namespace Vedur
