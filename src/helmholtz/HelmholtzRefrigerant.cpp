// The refrigerant side shared by the Helmholtz pure-fluid solver and the
// refrigerant-oil solvers.
#include "helmholtz/HelmholtzRefrigerant.h"

#include <cmath>
#include <fstream>

#include "base/Messages.h"
#include "framework/Globals.h"
#include "helmholtz/HelmholtzSolver.h"
#include "helmholtz/TransportPropertiesCData.h"
#include "helmholtz/TransportPropertiesWater.h"

namespace Vedur {

using namespace Helmholtz;

namespace {

// The fluids with a built-in saturation table.
const char* const preCalculatedMediums[] = {"CO2",      "ETHANOL",  "R134A",    "R1234YF", "R404APPF",
                                            "R407CPPF", "R410APPF", "R507APPF", "WATER"};

}  // namespace

// The stages build on each other: the transport model and the table take the raw pointer of m.eos,
// so the equation of state has to exist first and must outlive both. A false return at the first
// check leaves m.transport and m.table as the caller passed them; the later one clears m.table but
// keeps the equation of state and the transport model.
bool buildHelmholtzRefrigerant(const HelmholtzRefrigerant& m, const HelmholtzRefrigerantRequest& q,
                               RefrigerantProperties* record, const ReferenceDensity& referenceDensity) {
    m.eos.reset(new HelmholtzEquationOfStateVLE(q.eosMedium, q.eosName, q.recalculate, q.numberOfSatTablePoints,
                                                &record->functions));
    if (!m.eos->valid()) {
        record->error_Class(q.functionName, "The coefficients of %s could not be used.\n", q.mediumName.c_str());
        return false;
    }
    m.transportAvailable = true;
    // The comparison is exact, so it relies on mediumName being in upper case. A user fluid, named
    // "USER_..." in that form, takes the general model even if it describes water.
    if (q.mediumName == "WATER")
        m.transport.reset(new TransportProperties::TransportPropertiesWater(m.eos.get()));
    else
        m.transport.reset(new TransportProperties::TransportPropertiesCData(m.eos.get(), &record->functions));
    // One of the two models is enough to keep transportAvailable true; it turns false when
    // viscosity and conductivity both lack a model.
    if (m.transport->etaModel == 0 && m.transport->tcxModel == 0) {
        // The solver's own record does not ask for what cannot be computed.
        m.transportAvailable = false;
        record->setComputeTransportProperties(false);
    }
    m.table.reset(new HelmholtzSplineInterpolationForSaturationProperties(m.eos.get(), m.transport.get()));
    HelmholtzCoefficients& c = m.eos->coefficients;
    // Linking is limited to the default set, since a built-in table is found by medium name alone
    // and would not match an EOS= variant. Whatever leaves the array null or its column count at
    // zero is computed in the next step.
    if (!q.recalculate && q.eosName.empty()) m.table->LinkSaturationData(q.mediumName);
    // What the table computation reports is kept: a table that fails is
    // reported as the medium's fault first, its computation's detail after.
    MessageCollector tableMessages;
    if (!m.table->ArraySaturation || m.table->DimArraySaturation <= 0) {
        // A liquid start of 0 means that the set brings no start densities. Both are then taken
        // from the equation of state at the table's lowest temperature, replacing a vapour start
        // as well, and are kept in the coefficients, not in a local copy.
        if (c.liquidDensityStart == 0) {
            c.liquidDensityStart = m.eos->BubbleDensity(m.table->LowestTemperature);
            c.vaporDensityStart = m.eos->DewDensity(m.table->LowestTemperature);
        }
        // The point count is read from the coefficients; the request's own count went to the
        // constructor of the equation of state above.
        m.table->TableSaturationProperties(c.liquidDensityStart, c.vaporDensityStart, 2, c.NumberOfSatTablePoints,
                                           30, record);
    }
    // A table of fewer than four columns cannot describe the saturation line.
    if (m.table->DimArraySaturation < 4) {
        // The reason is copied out before the collected messages are released, because it becomes
        // the second half of the error text. With an empty reason the separating blank is dropped
        // too.
        const std::string detail = tableMessages.reason();
        tableMessages.releaseAsLog();
        record->error_Class(q.functionName, "The saturation table of %s could not be computed.%s%s\n",
                            q.mediumName.c_str(), detail.empty() ? "" : " ", asSentence(detail).c_str());
        m.table.reset();
        return false;
    }
    tableMessages.release();
    // Each ReferenceState call below is followed by another PrepareSaturationSplines, so that the
    // splines agree with the shifted h and s. A new call added here needs the same pairing.
    m.table->PrepareSaturationSplines();

    // Reference state, when the set leaves the integration constant open.
    // A further set of a built-in fluid (EOS=) takes the fluid's reference
    // state whatever its published constants, so that switching the set
    // leaves h and s on the same zero.
    // (A record read from a user's file has no default set: its sets keep
    // the constants of the file.)
    const bool furtherSet = !q.eosName.empty() && c.DefaultEOS && c.SelectedEOS->BaseModel &&
                            std::string(c.DefaultEOS) != c.SelectedEOS->BaseModel;
    // The positive reference temperature and pressure are preconditions of the formulas inside: T
    // divides in the density and p_reference_SI in the logarithm. A further set that fails this
    // test goes on to the general branch below.
    if (furtherSet && c.DefaultReferenceState == OT0 && c.T_reference > 0 && c.p_reference_SI > 0) {
        // The fluid's constants give the ideal gas at its reference point the
        // stored h and s; the set is re-based on the ideal gas there (at 1 Pa,
        // where the residual part is below 1e-8 of it).
        const double pLow = 1, R = c.SpecificGasConstant, T = c.T_reference;
        // Ideal-gas enthalpy does not depend on pressure, so h is passed unchanged, while entropy
        // follows s(p) = s0 - R ln(p/p0). From p0 = 101325 Pa down to 1 Pa, ln(1/101325) is about
        // -11.53, so s rises by 11.53 R. The density is the ideal gas law: R = 200 J/(kg K) and T
        // = 300 K give 1/60000, about 1.67e-5 kg/m3.
        m.table->ReferenceState(OTH, T, pLow / (R * T), c.h_reference_SI,
                                c.s_reference_SI - R * std::log(pLow / c.p_reference_SI), record);
        m.table->PrepareSaturationSplines();
    } else if (furtherSet || (c.SelectedEOS->IdealPart.a && c.SelectedEOS->IdealPart.a[1] == 0)) {
        if (c.DefaultReferenceState != NoReferenceState) {
            // The solver's callback copies the critical block out of this table and, for OTH,
            // solves for the state at the reference pressure and temperature. It therefore has to
            // run after the equation of state and the first splines are in place.
            const double d = referenceDensity(c.DefaultReferenceState);
            m.table->ReferenceState(c.DefaultReferenceState, c.T_reference, d, c.h_reference_SI, c.s_reference_SI,
                                    record);
        } else {
            const double Tlow = m.table->LowestTemperature;
            ReferenceStates state = NoReferenceState;
            // The choice needs the reference point to lie on the saturation line: 273.15 K between
            // the table's ends gives IIR, otherwise 1e5 Pa between them gives NBP, otherwise the
            // triple point serves. A table from 273.16 K and 611 Pa up to 647 K and 22 MPa misses
            // the first test by 0.01 K and gets NBP.
            if (m.table->CricondenthermState.T > 273.15 && Tlow < 273.15)
                state = IIR;
            else if (m.table->CricondenthermState.p > 1e5 && m.table->TriplePointPressure < 1e5)
                state = NBP;
            else if (Tlow > 0)
                state = TRP;
            if (state != NoReferenceState) m.table->ReferenceState(state, 0, 0, 0, 0, record);
        }
        m.table->PrepareSaturationSplines();
    }
    struct Option {
        const char* word;
        ReferenceStates state;
    } referenceOptions[] = {{"REF=IIR", IIR},       {"REF=NBP", NBP}, {"REF=TRP", TRP},
                            {"REF=ASHRAE", ASHRAE}, {"REF=OT0", OT0}, {"REF=OTH", OTH}};
    // The order of this array decides, not the order in the option text: "REF=NBP,REF=IIR" applies
    // IIR first and NBP over it, so NBP remains. Running after the default reference state lets an
    // option override it.
    for (const Option& o : referenceOptions) {
        if (q.options.find(o.word) == std::string::npos) continue;
        m.table->ReferenceState(o.state, 0, 0, 0, 0, record);
        m.table->PrepareSaturationSplines();
    }
    return true;
}

// The solver calls this inside its reference density callback and again once initialisation is
// complete, so the values that stay in its record are taken from the finished table.
void copyRefrigerantCriticalBlock(const HelmholtzEquationOfStateVLE& eos,
                                  const SplineInterpolationForSaturationProperties& table, RefrigerantProperties* r) {
    r->M = eos.coefficients.MolarMass_SI;
    const StatePointData& ccb = table.CricondenbarState;
    r->Tc = ccb.T;
    r->pc = ccb.p;
    r->dc = ccb.d;
    r->hc = ccb.h;
    r->sc = ccb.s;
    r->cpc = ccb.cp;
    r->betac = ccb.beta;
    r->kappac = ccb.kappa;
    // Thermal conductivity diverges at the critical point, so a model may return a huge value
    // there. A negative result is mapped to the same upper limit: -1 and 1e25 both become 1e20.
    auto capped = [](double v) { return (v < 0 || v > 1e20) ? 1e20 : v; };
    r->lambdac = capped(ccb.lambda);
    r->etac = capped(ccb.eta);
    // Liquid and vapour are identical at the critical point, so no interface is left to carry a
    // tension.
    r->sigmac = 0;
    r->T_cct = table.CricondenthermState.T;
    r->p_cct = table.CricondenthermState.p;
}

void writePrecalculatedSaturationTables(RefrigerantProperties* record, const CallbackFunctions* callbacks) {
    const std::string userFolder = Gb_userDataFolder();
    const std::string folder = userFolder.empty() ? "." : userFolder;
    // Opening with trunc empties both files at once, before the first table is computed; earlier
    // contents are gone even if no fluid can be built.
    std::ofstream source(folder + "/test.cpp", std::ios::trunc), header(folder + "/test.h", std::ios::trunc);
    if (!source || !header)
        record->error_Class("HelmholtzSolver::HelmholtzSolver",
                            "The table files test.cpp and test.h could not be opened in %s.\n", folder.c_str());
    // Seventeen significant digits let a double pass through text and back without change.
    source.precision(17);
    header.precision(17);
    for (const char* name : preCalculatedMediums) {
        TM_printf("\n\nbuilding table for %s\n", name);
        // RECALCULATE makes the solver compute its table instead of linking the built-in one that
        // is being replaced. The rebuild option must stay out of this string: the solver's
        // constructor calls this function for it, and the loop would start itself again.
        HelmholtzSolver table(name, "VEDUR", "RECALCULATE", 1, callbacks);
        if (!table.usable()) continue;
        table.saturationTable->TestTable(record);
        table.saturationTable->WriteSaturationTable(name, source, header);
    }
}

VLEFluidInfoStruct helmholtzFluidInfo(const std::string& mediumName, const HelmholtzEquationOfStateVLE* equationOfState,
                                      const TransportProperties::BaseTransportProperties* transportModel,
                                      const HelmholtzSplineInterpolationForSaturationProperties* table) {
    VLEFluidInfoStruct info = emptyVLEFluidInfoStruct();
    copyInfoText(info.ShortName, mediumName.c_str());
    copyInfoText(info.ModelName, "Vedur Helmholtz Equation Of State Model 3.0.1");
    copyInfoText(info.LiteratureReference, "unpublished");
    // Without a valid equation of state the caller gets the names set above and defaults
    // elsewhere. The code below relies on this exit, as it dereferences SelectedEOS without a
    // test.
    if (!equationOfState || !equationOfState->valid()) return info;
    const HelmholtzCoefficients& c = equationOfState->coefficients;
    copyInfoText(info.Description, "Helmholtz free energy model (fundamental equation of state)");
    std::string codes;
    for (uint64_t i = 0; i < c.EOSCount; ++i) {
        if (!codes.empty()) codes += ", ";
        // A set without a code still takes its place after a named one: "A", null, "B" gives "A, ,
        // B". A leading null leaves no trace, because the separator depends on the text so far
        // being non-empty.
        codes += c.EOSArray[i]->BaseModel ? c.EOSArray[i]->BaseModel : "";
    }
    copyInfoText(info.EOSVariants, codes.c_str());
    if (c.CASnumber) copyInfoText(info.CASnumber, c.CASnumber);
    if (c.Fullname) copyInfoText(info.Fullname, c.Fullname);
    if (c.ChemicalFormula) copyInfoText(info.ChemicalFormula, c.ChemicalFormula);
    if (c.Synonym) copyInfoText(info.Synonym, c.Synonym);
    info.MolarMass = c.MolarMass_SI;
    info.TripleTemperature = c.TripleTemperature;
    info.NormalBoilingPoint = c.NormalBoilingPoint;
    info.CriticalTemperatureCalc = c.CriticalTemperatureCalc_SI;
    info.CriticalPressureCalc = c.CriticalPressureCalc_SI;
    info.CriticalDensityCalc = c.CriticalDensityCalc_SI;
    info.AcentricFactor = c.AcentricFactor;
    info.DipoleMoment = c.DipoleMoment;
    // The active reference state, by the codes of the coefficient files.
    const ReferenceStates active =
        table && table->activeReference != NoReferenceState ? table->activeReference : c.DefaultReferenceState;
    const char* reference = "Undefined";
    switch (active) {
    case IIR: reference = "IIR"; break;
    case NBP: reference = "NBP"; break;
    case TRP: reference = "TRP"; break;
    // This code is shorter than the option word, which is REF=ASHRAE.
    case ASHRAE: reference = "ASH"; break;
    case OTH: reference = "OTH"; break;
    case OT0: reference = "OT0"; break;
    default: break;
    }
    copyInfoText(info.DefaultReferenceState, reference);
    if (c.UNNumber) copyInfoText(info.UNNumber, c.UNNumber);
    if (c.Family) copyInfoText(info.Family, c.Family);
    info.HeatingValue = c.HeatingValue_SI;
    info.GWP = c.GWP;
    info.ODP = c.ODP;
    info.RCL = c.RCL;
    if (c.SafetyGroup) copyInfoText(info.SafetyGroup, c.SafetyGroup);
    // From here on the texts and limits belong to the set in use, whereas EOSVariants above lists
    // the sets the fluid has.
    const EquationOfStateCoefficients& set = *c.SelectedEOS;
    const IdealPartCoefficients& ideal = set.IdealPart;
    if (ideal.ModelName) copyInfoText(info.IdealGasHeatCapacity.ModelName, ideal.ModelName);
    if (ideal.LiteratureReference)
        copyInfoText(info.IdealGasHeatCapacity.LiteratureReference, ideal.LiteratureReference);
    if (ideal.PrecisionComment) copyInfoText(info.IdealGasHeatCapacity.PrecisionComment, ideal.PrecisionComment);
    info.IdealGasHeatCapacity.TemperatureMin = ideal.TemperatureMin;
    info.IdealGasHeatCapacity.TemperatureMax = ideal.TemperatureMax;
    if (set.ModelName) copyInfoText(info.EquationOfState.ModelName, set.ModelName);
    if (set.LiteratureReference) copyInfoText(info.EquationOfState.LiteratureReference, set.LiteratureReference);
    if (set.PrecisionComment) copyInfoText(info.EquationOfState.PrecisionComment, set.PrecisionComment);
    info.EquationOfState.TemperatureMin = set.TemperatureMin;
    info.EquationOfState.TemperatureMax = set.TemperatureMax;
    info.EquationOfState.PressureMax = set.PressureMax_SI;
    info.EquationOfState.DensityMax = set.DensityMax_SI;
    if (transportModel) {
        const TransportPropertiesCoefficients* tp = c.TransportProperties;
        auto header = [](VLEFluidTransportBlock& block, const char* name, const char* literature) {
            if (name) copyInfoText(block.ModelName, name);
            if (literature) copyInfoText(block.LiteratureReference, literature);
        };
        using namespace TransportProperties;
        // The header comes from the model that was actually chosen, so a fluid may hold
        // coefficients that are not named here. A model number without a case, such as 0, leaves
        // the block at its defaults.
        switch (transportModel->etaModel) {
        case TRANSPORT_MODEL_VS0:
            if (transportModel->hardCodedViscosity)
                header(info.Viscosity, transportModel->hardCodedViscosity->modelName.c_str(),
                       transportModel->hardCodedViscosity->literatureReference.c_str());
            break;
        case TRANSPORT_MODEL_VS1:
            if (tp && tp->Viscosity) header(info.Viscosity, tp->Viscosity->ModelName, tp->Viscosity->LiteratureReference);
            break;
        case TRANSPORT_MODEL_ECS:
            if (tp && tp->ExtendedCorrespondingStates)
                header(info.Viscosity, tp->ExtendedCorrespondingStates->ModelName,
                       tp->ExtendedCorrespondingStates->LiteratureReference);
            break;
        default: break;
        }
        switch (transportModel->tcxModel) {
        case TRANSPORT_MODEL_TC0:
            if (transportModel->hardCodedConductivity)
                header(info.ThermalConductivity, transportModel->hardCodedConductivity->modelName.c_str(),
                       transportModel->hardCodedConductivity->literatureReference.c_str());
            break;
        case TRANSPORT_MODEL_TC1:
            if (tp && tp->ThermalConductivity)
                header(info.ThermalConductivity, tp->ThermalConductivity->ModelName,
                       tp->ThermalConductivity->LiteratureReference);
            break;
        case TRANSPORT_MODEL_ECS:
            if (tp && tp->ExtendedCorrespondingStates)
                header(info.ThermalConductivity, "extended corresponding states (all fluids)",
                       tp->ExtendedCorrespondingStates->LiteratureReference);
            break;
        default: break;
        }
    }
    return info;
}

}  // namespace Vedur
