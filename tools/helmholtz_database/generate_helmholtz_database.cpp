// Generator of the compiled-in Helmholtz fluid table.
//
// Reads every coefficient file VLEFluid_<FLUID>.json of a folder with the
// library's JSON coefficient reader and writes the C++ sources of the table
// helmholtzDatabase: one source per fluid with the static objects
// Vedur_HelmholtzData_<FLUID>_<path> (FLUID with "-" as "_"), a header that
// declares every object and the table source with the rows in ASCII order of
// the fluid names. The initialisers follow the member order of the records.
//
//   generate_helmholtz_database <json folder> <source folder>
//       writes the sources;
//   generate_helmholtz_database --check <json folder> <source folder>
//       fails when the sources in the folder differ from what would be
//       written, or when a coefficient file is not in the form the JSON
//       writer gives it;
//   generate_helmholtz_database --rewrite-json <json folder>
//       rewrites every coefficient file through the reader and the writer.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "GeneratedSources.h"
#include "framework/Globals.h"
#include "framework/Messages.h"
#include "helmholtz/HelmholtzCoefficientFields.h"
#include "helmholtz/HelmholtzJSON.h"

namespace fs = std::filesystem;
using namespace Vedur::Helmholtz;

namespace {

bool messageSeen = false;

void printSink(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    messageSeen = true;
}

using zelmo_tools::fail;
using zelmo_tools::fileText;
using zelmo_tools::literal;
using zelmo_tools::number;
using zelmo_tools::writeFile;

// A text that may be absent: empty texts become null pointers.
std::string optionalLiteral(const char* text) { return text && *text ? literal(text) : "nullptr"; }

std::string identifier(const std::string& fluid) {
    std::string out = fluid;
    for (char& c : out)
        if (c == '-') c = '_';
    return out;
}

int64_t positive(int64_t n) { return n > 0 ? n : 0; }

// Emits the objects of one fluid.
class FluidEmitter {
public:
    explicit FluidEmitter(const std::string& fluid) : prefix_("Vedur_HelmholtzData_" + identifier(fluid) + "_") {}

    std::string definitions() const { return definitions_.str(); }
    std::string declarations() const { return declarations_.str(); }
    size_t objectCount() const { return count_; }

    std::string doubles(const std::string& path, const double* values, int64_t n) {
        if (n <= 0 || !values) return "nullptr";
        std::ostringstream body;
        for (int64_t i = 0; i < n; ++i) body << (i % 4 == 0 ? "\n    " : " ") << number(values[i]) << ",";
        return object("double", path + "[" + std::to_string(n) + "]", "{" + body.str() + "\n}");
    }

    std::string integers(const std::string& path, const int32_t* values, int64_t n) {
        if (n <= 0 || !values) return "nullptr";
        std::ostringstream body;
        for (int64_t i = 0; i < n; ++i) body << (i % 12 == 0 ? "\n    " : " ") << values[i] << ",";
        return object("int32_t", path + "[" + std::to_string(n) + "]", "{" + body.str() + "\n}");
    }

    // Defines an object and returns its name.
    std::string object(const std::string& type, const std::string& pathWithSize, const std::string& initialiser) {
        std::string declarator = prefix_ + pathWithSize;
        definitions_ << type << " " << declarator << " = " << initialiser << ";\n\n";
        declarations_ << "extern " << type << " " << declarator << ";\n";
        ++count_;
        return prefix_ + pathWithSize.substr(0, pathWithSize.find('['));
    }

private:
    std::string prefix_;
    std::ostringstream definitions_;
    std::ostringstream declarations_;
    size_t count_ = 0;
};

// Initialiser lines, one member per line with its name as comment.
class Init {
public:
    explicit Init(int indent) : pad_(indent, ' ') {}
    Init& add(const char* member, const std::string& value) {
        lines_.push_back(pad_ + value + ",  // " + member);
        return *this;
    }
    Init& nested(const std::string& text) {
        lines_.push_back(pad_ + text + ",");
        return *this;
    }
    std::string str() const {
        std::string out = "{\n";
        for (const std::string& l : lines_) out += l + "\n";
        return out + std::string(pad_.size() >= 4 ? pad_.size() - 4 : 0, ' ') + "}";
    }

private:
    std::string pad_;
    std::vector<std::string> lines_;
};

template <class H>
void addHeader(Init& init, const H& h, const std::string& baseModel) {
    init.add("ModelName", literal(h.ModelName))
        .add("LiteratureReference", literal(h.LiteratureReference))
        .add("BaseModel", baseModel)
        .add("PrecisionComment", literal(h.PrecisionComment))
        .add("TemperatureMin", number(h.TemperatureMin))
        .add("TemperatureMax", number(h.TemperatureMax))
        .add("PressureMax", number(h.PressureMax))
        .add("DensityMax", number(h.DensityMax));
}

std::string header(const GeneralModelHeader& h, int indent) {
    Init init(indent);
    addHeader(init, h, literal(h.BaseModel));
    return init.str();
}

std::string header(const NumberedModelHeader& h, int indent) {
    Init init(indent);
    addHeader(init, h, std::to_string(h.BaseModel));
    return init.str();
}

std::string equationOfState(FluidEmitter& out, const EquationOfStateCoefficients& s) {
    const std::string code = s.BaseModel;
    const std::string path = "EOS_" + code;
    const IdealPartCoefficients& ip = s.IdealPart;
    int64_t idealEntries = idealPartEntries(ip);
    std::string ia = out.doubles(path + "_IdealPart_a", ip.a, idealEntries);
    std::string in = out.doubles(path + "_IdealPart_n", ip.n, idealEntries);
    Init ideal(8);
    ideal.nested(header(static_cast<const NumberedModelHeader&>(ip), 12))
        .add("CPP_ReducingParameterForTemperature", number(ip.CPP_ReducingParameterForTemperature))
        .add("CPP_ReducingParameterForCP0", number(ip.CPP_ReducingParameterForCP0))
        .add("NPOLY", std::to_string(ip.NPOLY))
        .add("NLOG", std::to_string(ip.NLOG))
        .add("NTAU", std::to_string(ip.NTAU))
        .add("NEXP", std::to_string(ip.NEXP))
        .add("NCOSH", std::to_string(ip.NCOSH))
        .add("NSINH", std::to_string(ip.NSINH))
        .add("a", ia)
        .add("n", in);

    const RealPartCoefficients& r = s.RealPart;
    int64_t n2 = positive(r.N2);
    Init real(8);
    real.add("N1", std::to_string(r.N1))
        .add("N2", std::to_string(r.N2))
        .add("a", out.doubles(path + "_RealPart_a", r.a, n2))
        .add("t", out.doubles(path + "_RealPart_t", r.t, n2))
        .add("d", out.integers(path + "_RealPart_d", r.d, n2))
        .add("e", out.integers(path + "_RealPart_e", r.e, n2));

    const CriticalPartCoefficients& c = s.CriticalPart;
    int64_t m2 = positive(c.N2);
    const std::string cp = path + "_CriticalPart_";
    Init critical(8);
    critical.add("N1", std::to_string(c.N1))
        .add("N2", std::to_string(c.N2))
        .add("n", out.doubles(cp + "n", c.n, m2))
        .add("t", out.doubles(cp + "t", c.t, m2))
        .add("d", out.integers(cp + "d", c.d, m2))
        .add("XA", out.doubles(cp + "XA", c.XA, m2))
        .add("XB", out.doubles(cp + "XB", c.XB, m2))
        .add("Alpha", out.doubles(cp + "Alpha", c.Alpha, m2))
        .add("Beta", out.doubles(cp + "Beta", c.Beta, m2))
        .add("Gamma", out.doubles(cp + "Gamma", c.Gamma, m2))
        .add("Epsilon", out.doubles(cp + "Epsilon", c.Epsilon, m2))
        .add("D", out.integers(cp + "D", c.D, m2))
        .add("B", out.doubles(cp + "B", c.B, m2))
        .add("a", out.doubles(cp + "a", c.a, m2))
        .add("Eta", out.doubles(cp + "Eta", c.Eta, m2));

    Init set(4);
    set.nested(header(static_cast<const GeneralModelHeader&>(s), 8))
        .add("IdealPart", ideal.str())
        .add("MolarMass", number(s.MolarMass))
        .add("TripleTemperature", number(s.TripleTemperature))
        .add("TriplePressure", number(s.TriplePressure))
        .add("TripleDensity", number(s.TripleDensity))
        .add("NormalBoilingPoint", number(s.NormalBoilingPoint))
        .add("AcentricFactor", number(s.AcentricFactor))
        .add("CriticalTemperature", number(s.CriticalTemperature))
        .add("CriticalTemperatureCalcBugfixOffset", number(s.CriticalTemperatureCalcBugfixOffset))
        .add("CriticalTemperatureCalcComment", optionalLiteral(s.CriticalTemperatureCalcComment))
        .add("CriticalPressure", number(s.CriticalPressure))
        .add("CriticalDensity", number(s.CriticalDensity))
        .add("ReducingParameterForTemperature", number(s.ReducingParameterForTemperature))
        .add("ReducingParameterForDensity", number(s.ReducingParameterForDensity))
        .add("GasConstant", number(s.GasConstant))
        .add("RealPart", real.str())
        .add("CriticalPart", critical.str());
    return out.object("EquationOfStateCoefficients", path, set.str());
}

std::string ancillary(FluidEmitter& out, const char* kind, const AncillaryCoefficients* a) {
    if (!a || !a->BaseModel) return "nullptr";
    const std::string path = std::string("Ancillaries_") + kind;
    int64_t n = positive(a->N1) + positive(a->N2) + positive(a->N3);
    Init init(4);
    init.nested(header(static_cast<const GeneralModelHeader&>(*a), 8))
        .add("ReducingParameterForTemperature", number(a->ReducingParameterForTemperature))
        .add("ReducingParameterForPressure", number(a->ReducingParameterForPressure))
        .add("ReducingParameterForDensity", number(a->ReducingParameterForDensity))
        .add("N1", std::to_string(a->N1))
        .add("N2", std::to_string(a->N2))
        .add("N3", std::to_string(a->N3))
        .add("a", out.doubles(path + "_a", a->a, n))
        .add("p", out.doubles(path + "_p", a->p, n));
    return "&" + out.object("AncillaryCoefficients", path, init.str());
}

// Adds "name" = array member of a transport record.
#define TRANSPORT_ARRAY(init, out, path, record, member, count) \
    (init).add(#member, (out).doubles((path) + "_" #member, (record).member, (count)))

std::string viscosity(FluidEmitter& out, const ViscosityCoefficients* v) {
    if (!v || !v->BaseModel) return "nullptr";
    const std::string path = "TransportProperties_Viscosity";
    int64_t nd = positive(v->N_dilute), ni = positive(v->N_initialDensityDependence);
    int64_t ncp = v->N_res_closepacked < 0 ? -int64_t(v->N_res_closepacked) : v->N_res_closepacked;
    int64_t nsp = positive(v->N_res_simplepoly), nrn = positive(v->N_res_numRationalPoly),
            nrd = positive(v->N_res_denomRationalPoly);
    Init init(4);
    init.nested(header(static_cast<const NumberedModelHeader&>(*v), 8))
        .add("N_dilute", std::to_string(v->N_dilute))
        .add("ECM", literal(v->ECM))
        .add("LJ_sigma", number(v->LJ_sigma))
        .add("LJ_epskappa", number(v->LJ_epskappa))
        .add("DiluteReducingParameterForTemperature", number(v->DiluteReducingParameterForTemperature))
        .add("DiluteReducingParameterForViscosity", number(v->DiluteReducingParameterForViscosity));
    TRANSPORT_ARRAY(init, out, path, *v, c_d, nd);
    TRANSPORT_ARRAY(init, out, path, *v, e_d, nd);
    init.add("N_initialDensityDependence", std::to_string(v->N_initialDensityDependence))
        .add("InitialDensityReducingParameterForTemperature",
             number(v->InitialDensityReducingParameterForTemperature))
        .add("InitialDensityReducingParameterForViscosity", number(v->InitialDensityReducingParameterForViscosity));
    TRANSPORT_ARRAY(init, out, path, *v, c_dd, ni);
    TRANSPORT_ARRAY(init, out, path, *v, e_dd, ni);
    init.add("N_res_closepacked", std::to_string(v->N_res_closepacked))
        .add("N_res_simplepoly", std::to_string(v->N_res_simplepoly))
        .add("N_res_numRationalPoly", std::to_string(v->N_res_numRationalPoly))
        .add("N_res_denomRationalPoly", std::to_string(v->N_res_denomRationalPoly))
        .add("N_res_numRationalExp", std::to_string(v->N_res_numRationalExp))
        .add("N_res_denomRationalExp", std::to_string(v->N_res_denomRationalExp))
        .add("BackgroundReducingParameterForTemperature", number(v->BackgroundReducingParameterForTemperature))
        .add("BackgroundReducingParameterForDensity", number(v->BackgroundReducingParameterForDensity))
        .add("BackgroundReducingParameterForViscosity", number(v->BackgroundReducingParameterForViscosity));
    TRANSPORT_ARRAY(init, out, path, *v, c_cp, ncp);
    TRANSPORT_ARRAY(init, out, path, *v, et_cp, ncp);
    TRANSPORT_ARRAY(init, out, path, *v, ed_cp, ncp);
    TRANSPORT_ARRAY(init, out, path, *v, ed0_cp, ncp);
    TRANSPORT_ARRAY(init, out, path, *v, c_sp, nsp);
    TRANSPORT_ARRAY(init, out, path, *v, et_sp, nsp);
    TRANSPORT_ARRAY(init, out, path, *v, ed_sp, nsp);
    TRANSPORT_ARRAY(init, out, path, *v, ed0_sp, nsp);
    TRANSPORT_ARRAY(init, out, path, *v, eexp_sp, nsp);
    TRANSPORT_ARRAY(init, out, path, *v, c_rpn, nrn);
    TRANSPORT_ARRAY(init, out, path, *v, et_rpn, nrn);
    TRANSPORT_ARRAY(init, out, path, *v, ed_rpn, nrn);
    TRANSPORT_ARRAY(init, out, path, *v, ed0_rpn, nrn);
    TRANSPORT_ARRAY(init, out, path, *v, eexp_rpn, nrn);
    TRANSPORT_ARRAY(init, out, path, *v, c_rpd, nrd);
    TRANSPORT_ARRAY(init, out, path, *v, et_rpd, nrd);
    TRANSPORT_ARRAY(init, out, path, *v, ed_rpd, nrd);
    TRANSPORT_ARRAY(init, out, path, *v, ed0_rpd, nrd);
    TRANSPORT_ARRAY(init, out, path, *v, eexp_rpd, nrd);
    init.add("CriticalEnhancement", literal(v->CriticalEnhancement));
    return "&" + out.object("ViscosityCoefficients", path, init.str());
}

std::string conductivity(FluidEmitter& out, const ThermalConductivityCoefficients* t) {
    if (!t || !t->BaseModel) return "nullptr";
    const std::string path = "TransportProperties_ThermalConductivity";
    int64_t dn = positive(t->N_diluteNumerator), dd = positive(t->N_diluteDenominator),
            bn = positive(t->N_backgroundNumerator), bd = positive(t->N_backgroundDenominator);
    Init init(4);
    init.nested(header(static_cast<const NumberedModelHeader&>(*t), 8))
        .add("N_diluteNumerator", std::to_string(t->N_diluteNumerator))
        .add("N_diluteDenominator", std::to_string(t->N_diluteDenominator))
        .add("DiluteReducingParameterForTemperature", number(t->DiluteReducingParameterForTemperature))
        .add("DiluteReducingParameterForThermalConductivity",
             number(t->DiluteReducingParameterForThermalConductivity));
    TRANSPORT_ARRAY(init, out, path, *t, c_dn, dn);
    TRANSPORT_ARRAY(init, out, path, *t, e_dn, dn);
    TRANSPORT_ARRAY(init, out, path, *t, c_dd, dd);
    TRANSPORT_ARRAY(init, out, path, *t, e_dd, dd);
    init.add("N_backgroundNumerator", std::to_string(t->N_backgroundNumerator))
        .add("N_backgroundDenominator", std::to_string(t->N_backgroundDenominator))
        .add("BackgroundReducingParameterForTemperature", number(t->BackgroundReducingParameterForTemperature))
        .add("BackgroundReducingParameterForDensity", number(t->BackgroundReducingParameterForDensity))
        .add("BackgroundReducingParameterForThermalConductivity",
             number(t->BackgroundReducingParameterForThermalConductivity));
    TRANSPORT_ARRAY(init, out, path, *t, c_bn, bn);
    TRANSPORT_ARRAY(init, out, path, *t, et_bn, bn);
    TRANSPORT_ARRAY(init, out, path, *t, ed_bn, bn);
    TRANSPORT_ARRAY(init, out, path, *t, eexp_bn, bn);
    TRANSPORT_ARRAY(init, out, path, *t, c_bd, bd);
    TRANSPORT_ARRAY(init, out, path, *t, et_bd, bd);
    TRANSPORT_ARRAY(init, out, path, *t, ed_bd, bd);
    TRANSPORT_ARRAY(init, out, path, *t, eexp_bd, bd);
    init.add("CriticalEnhancement", literal(t->CriticalEnhancement));
    return "&" + out.object("ThermalConductivityCoefficients", path, init.str());
}

std::string collisionIntegral(FluidEmitter& out, const CollisionIntegralCoefficients* c) {
    if (!c || !c->BaseModel) return "nullptr";
    const std::string path = "TransportProperties_ViscosityReducedCrossSection";
    Init init(4);
    init.nested(header(static_cast<const GeneralModelHeader&>(*c), 8)).add("N", std::to_string(c->N));
    TRANSPORT_ARRAY(init, out, path, *c, c, positive(c->N));
    TRANSPORT_ARRAY(init, out, path, *c, p, positive(c->N));
    return "&" + out.object("CollisionIntegralCoefficients", path, init.str());
}

std::string criticalEnhancement(FluidEmitter& out, const TK3_Coefficients* k) {
    if (!k || !k->BaseModel) return "nullptr";
    Init init(4);
    init.nested(header(static_cast<const GeneralModelHeader&>(*k), 8))
        .add("N", std::to_string(k->N))
        .add("ReducingParameterForTemperature", number(k->ReducingParameterForTemperature))
        .add("ReducingParameterForDensity", number(k->ReducingParameterForDensity))
        .add("ReducingParameterForThermalConductivity", number(k->ReducingParameterForThermalConductivity))
        .add("gnu", number(k->gnu))
        .add("gamma", number(k->gamma))
        .add("r0", number(k->r0))
        .add("z", number(k->z))
        .add("c", number(k->c))
        .add("xi0", number(k->xi0))
        .add("gam0", number(k->gam0))
        .add("qdinvers", number(k->qdinvers))
        .add("crit_T_ref", number(k->crit_T_ref))
        .add("cutoff", std::to_string(k->cutoff));
    return "&" + out.object("TK3_Coefficients", "TransportProperties_CriticalEnhancement", init.str());
}

std::string correspondingStates(FluidEmitter& out, const ExtendedCorrespondingStatesCoefficients* e) {
    if (!e || !e->BaseModel) return "nullptr";
    const std::string path = "TransportProperties_ExtendedCorrespondingStates";
    Init init(4);
    init.nested(header(static_cast<const GeneralModelHeader&>(*e), 8))
        .add("eosModel", literal(e->eosModel))
        .add("mediumName", literal(e->mediumName))
        .add("etaModel", std::to_string(e->etaModel))
        .add("tcxModel", std::to_string(e->tcxModel))
        .add("LJ_flag", std::to_string(e->LJ_flag))
        .add("LJ_sigma", number(e->LJ_sigma))
        .add("LJ_epskappa", number(e->LJ_epskappa))
        .add("N_fint", std::to_string(e->N_fint));
    TRANSPORT_ARRAY(init, out, path, *e, c_fint, positive(e->N_fint));
    TRANSPORT_ARRAY(init, out, path, *e, e_fint, positive(e->N_fint));
    init.add("N_psi", std::to_string(e->N_psi));
    TRANSPORT_ARRAY(init, out, path, *e, c_psi, positive(e->N_psi));
    TRANSPORT_ARRAY(init, out, path, *e, e_Tr_psi, positive(e->N_psi));
    TRANSPORT_ARRAY(init, out, path, *e, e_dr_psi, positive(e->N_psi));
    init.add("N_chi", std::to_string(e->N_chi));
    TRANSPORT_ARRAY(init, out, path, *e, c_chi, positive(e->N_chi));
    TRANSPORT_ARRAY(init, out, path, *e, e_Tr_chi, positive(e->N_chi));
    TRANSPORT_ARRAY(init, out, path, *e, e_dr_chi, positive(e->N_chi));
    init.add("CriticalEnhancement", literal(e->CriticalEnhancement));
    return "&" + out.object("ExtendedCorrespondingStatesCoefficients", path, init.str());
}

std::string surfaceTension(FluidEmitter& out, const SurfaceTensionCoefficients* s) {
    if (!s || !s->BaseModel) return "nullptr";
    const std::string path = "TransportProperties_SurfaceTension";
    Init init(4);
    init.nested(header(static_cast<const GeneralModelHeader&>(*s), 8))
        .add("N1", std::to_string(s->N1))
        .add("ReducingParameterForTemperature", number(s->ReducingParameterForTemperature));
    TRANSPORT_ARRAY(init, out, path, *s, a, positive(s->N1));
    TRANSPORT_ARRAY(init, out, path, *s, p, positive(s->N1));
    return "&" + out.object("SurfaceTensionCoefficients", path, init.str());
}

const char* referenceStateName(Vedur::ReferenceStates state) {
    switch (state) {
        case Vedur::IIR: return "Vedur::IIR";
        case Vedur::NBP: return "Vedur::NBP";
        case Vedur::TRP: return "Vedur::TRP";
        case Vedur::ASHRAE: return "Vedur::ASHRAE";
        case Vedur::OTH: return "Vedur::OTH";
        case Vedur::OT0: return "Vedur::OT0";
        default: return "Vedur::NoReferenceState";
    }
}

struct FluidSources {
    std::string source;       // definitions of the fluid's objects
    std::string declarations; // extern declarations of them
    std::string row;          // initialiser of the table row
    size_t objects = 0;
    size_t sets = 0;
};

const char* const generatedNote =
    "// Generated by tools/helmholtz_database/generate_helmholtz_database from\n"
    "// data/helmholtz/VLEFluid_*.json; do not edit. Regenerate with the build\n"
    "// target regenerate_helmholtz_database.\n";

FluidSources emitFluid(const std::string& fluid, const HelmholtzCoefficients& c) {
    FluidEmitter out(fluid);
    std::vector<std::string> sets;
    for (uint64_t i = 0; i < c.EOSCount; ++i) sets.push_back("&" + equationOfState(out, *c.EOSArray[i]));
    std::string setList = "{";
    for (const std::string& s : sets) setList += "\n    " + s + ",";
    std::string eosArray = out.object("EquationOfStateCoefficients*", "EOSArray[" + std::to_string(sets.size()) + "]",
                                      setList + "\n}");

    const AncillaryEquations& an = *c.Ancillaries;
    Init anc(4);
    anc.add("BubbleDensity", ancillary(out, "BubbleDensity", an.BubbleDensity))
        .add("DewDensity", ancillary(out, "DewDensity", an.DewDensity))
        .add("VaporPressure", ancillary(out, "VaporPressure", an.VaporPressure))
        .add("MeltingPressure", ancillary(out, "MeltingPressure", an.MeltingPressure))
        .add("SublimationPressure", ancillary(out, "SublimationPressure", an.SublimationPressure))
        .add("LiquidPressure", ancillary(out, "LiquidPressure", an.LiquidPressure));
    std::string ancillaries = out.object("AncillaryEquations", "Ancillaries", anc.str());

    std::string transport = "nullptr";
    if (const TransportPropertiesCoefficients* t = c.TransportProperties) {
        std::string v = viscosity(out, t->Viscosity), k = conductivity(out, t->ThermalConductivity),
                    ci = collisionIntegral(out, t->ViscosityReducedCrossSection),
                    ce = criticalEnhancement(out, t->CriticalEnhancement),
                    ecs = correspondingStates(out, t->ExtendedCorrespondingStates),
                    st = surfaceTension(out, t->SurfaceTension);
        if (v != "nullptr" || k != "nullptr" || ci != "nullptr" || ce != "nullptr" || ecs != "nullptr" ||
            st != "nullptr") {
            Init tp(4);
            tp.add("Viscosity", v)
                .add("ThermalConductivity", k)
                .add("ViscosityReducedCrossSection", ci)
                .add("CriticalEnhancement", ce)
                .add("ExtendedCorrespondingStates", ecs)
                .add("SurfaceTension", st);
            transport = "&" + out.object("TransportPropertiesCoefficients", "TransportProperties", tp.str());
        }
    }

    Init row(8);
    row.add("fluidName", literal(c.fluidName))
        .add("RefpropName", literal(c.RefpropName))
        .add("ShortName", literal(c.ShortName))
        .add("CASnumber", literal(c.CASnumber))
        .add("Fullname", literal(c.Fullname))
        .add("ChemicalFormula", literal(c.ChemicalFormula))
        .add("Synonym", literal(c.Synonym))
        .add("MolarMass", number(c.MolarMass))
        .add("TripleTemperature", number(c.TripleTemperature))
        .add("NormalBoilingPoint", number(c.NormalBoilingPoint))
        .add("CriticalTemperatureCalc", number(c.CriticalTemperatureCalc))
        .add("CriticalPressureCalc", number(c.CriticalPressureCalc))
        .add("CriticalDensityCalc", number(c.CriticalDensityCalc))
        .add("AcentricFactor", number(c.AcentricFactor))
        .add("DipoleMoment", number(c.DipoleMoment))
        .add("DefaultReferenceState", referenceStateName(c.DefaultReferenceState))
        .add("T_reference", number(c.T_reference))
        .add("p_reference", number(c.p_reference))
        .add("h_reference", number(c.h_reference))
        .add("s_reference", number(c.s_reference))
        .add("UNNumber", literal(c.UNNumber))
        .add("Family", literal(c.Family))
        .add("HeatingValue", number(c.HeatingValue))
        .add("GWP", number(c.GWP))
        .add("ODP", number(c.ODP))
        .add("RCL", number(c.RCL))
        .add("SafetyGroup", literal(c.SafetyGroup))
        .add("DefaultEOS", literal(c.SelectedEOS->BaseModel))
        .add("EOSCount", std::to_string(c.EOSCount))
        .add("EOSArray", eosArray)
        .add("Ancillaries", "&" + ancillaries)
        .add("TransportProperties", transport)
        .add("NumberOfSatTablePoints", std::to_string(c.NumberOfSatTablePoints))
        .add("PseudoPureFluid", c.PseudoPureFluid ? "true" : "false");

    FluidSources result;
    result.source = std::string(generatedNote) + "// Fluid " + fluid +
                    ".\n#include \"helmholtz/database/HelmholtzDatabaseObjects.h\"\n\nnamespace Vedur {\nnamespace "
                    "Helmholtz {\n\n" + out.definitions() + "}  // namespace Helmholtz\n}  // namespace Vedur\n";
    result.declarations = "// " + fluid + "\n" + out.declarations();
    result.row = "    // " + fluid + "\n    " + row.str();
    result.objects = out.objectCount();
    result.sets = c.EOSCount;
    return result;
}

// Owns a tree built by the reader.
struct ReadTree {
    explicit ReadTree(const std::string& name) : c(readCoefficientsFromJSONFile(name.c_str())) {}
    ~ReadTree() { freeDynamicMemoryOfHelmholtzCoefficients(&c); }
    ReadTree(const ReadTree&) = delete;
    ReadTree& operator=(const ReadTree&) = delete;
    HelmholtzCoefficients c;
};

std::vector<std::string> fluidNames(const fs::path& jsonFolder) {
    std::vector<std::string> names;
    const std::string prefix = "VLEFluid_", suffix = ".json";
    for (const fs::directory_entry& e : fs::directory_iterator(jsonFolder)) {
        std::string file = e.path().filename().string();
        if (file.size() > prefix.size() + suffix.size() && file.compare(0, prefix.size(), prefix) == 0 &&
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(file.substr(prefix.size(), file.size() - prefix.size() - suffix.size()));
    }
    std::sort(names.begin(), names.end());  // ASCII order
    if (names.empty()) fail("no coefficient files in " + jsonFolder.string());
    return names;
}

void readFluid(const std::string& name, ReadTree& tree) {
    const HelmholtzCoefficients& c = tree.c;
    if (messageSeen || c.EOSCount == 0 || !c.SelectedEOS) fail("the coefficient file of " + name + " is refused");
    if (!c.fluidName || name != c.fluidName) fail("VLEFluid_" + name + ".json names another fluid");
}

std::map<std::string, std::string> generate(const fs::path& jsonFolder) {
    Gb_setDataPathCandidates({jsonFolder.string()});
    std::map<std::string, std::string> files;
    std::string declarations, rows;
    size_t objects = 0, sets = 0;
    std::vector<std::string> names = fluidNames(jsonFolder);
    for (const std::string& name : names) {
        ReadTree tree(name);
        readFluid(name, tree);
        FluidSources f = emitFluid(name, tree.c);
        files["HelmholtzData_" + identifier(name) + ".cpp"] = f.source;
        declarations += f.declarations + "\n";
        rows += f.row + ",\n";
        objects += f.objects;
        sets += f.sets;
    }
    files["HelmholtzDatabaseObjects.h"] =
        std::string(generatedNote) +
        "// Declarations of the objects of the compiled-in fluid table (" + std::to_string(objects) +
        " objects, " + std::to_string(sets) +
        " equation-of-state sets).\n#pragma once\n\n#include <cstdint>\n\n#include "
        "\"helmholtz/HelmholtzCoefficients.h\"\n\nnamespace Vedur {\nnamespace Helmholtz {\n\n" +
        declarations + "}  // namespace Helmholtz\n}  // namespace Vedur\n";
    files["HelmholtzDatabaseTable.cpp"] =
        std::string(generatedNote) +
        "// The table: one row per fluid, in ASCII order of the fluid names.\n#include "
        "\"helmholtz/HelmholtzDatabase.h\"\n#include \"helmholtz/database/HelmholtzDatabaseObjects.h\"\n\nnamespace "
        "Vedur {\nnamespace Helmholtz {\n\nconst HelmholtzCoefficients helmholtzDatabase[] = {\n" + rows +
        "};\n\nconst int helmholtzDatabase_size = " + std::to_string(names.size()) +
        ";\n\n}  // namespace Helmholtz\n}  // namespace Vedur\n";
    return files;
}

// Text the JSON writer gives a coefficient file.
std::string canonicalJSON(const fs::path& jsonFolder, const std::string& name, const fs::path& scratch) {
    Gb_setDataPathCandidates({jsonFolder.string()});
    ReadTree tree(name);
    readFluid(name, tree);
    Gb_setDataPathCandidates({scratch.string()});
    // (The writer says where it wrote as plain text, which this check does
    // not need: any other text is a failure.)
    const int level = Gb_get_debug_level(0xff);
    Gb_set_debug_level(level & ~GB_DEBUG_TEXT);
    writeCoefficientsFromJSONFile(name.c_str(), tree.c, nullptr);
    Gb_set_debug_level(level);
    if (messageSeen) fail("the coefficient file of " + name + " cannot be written");
    return fileText(scratch / ("VLEFluid_" + name + ".json"));
}

int run(int argc, char** argv) {
    // The library's own set-up runs first, so that it does not replace the
    // data path set below.
    Gb_initialize();
    Gb_setModelicaFormatMessage(printSink);
    Gb_setModelicaFormatError(printSink);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--rewrite-json") {
        fs::path json = args[1];
        fs::path scratch = fs::temp_directory_path() / ("zelmo_helmholtz_json_" + std::to_string(::getpid()));
        fs::create_directories(scratch);
        for (const std::string& name : fluidNames(json))
            writeFile(json / ("VLEFluid_" + name + ".json"), canonicalJSON(json, name, scratch));
        fs::remove_all(scratch);
        return 0;
    }
    bool check = !args.empty() && args[0] == "--check";
    if (check) args.erase(args.begin());
    if (args.size() != 2) {
        std::fprintf(stderr,
                     "usage: generate_helmholtz_database [--check] <json folder> <source folder>\n"
                     "       generate_helmholtz_database --rewrite-json <json folder>\n");
        return 2;
    }
    fs::path json = args[0], sources = args[1];
    std::map<std::string, std::string> files = generate(json);
    if (!check) {
        zelmo_tools::writeGeneratedSources(files, sources);
        return 0;
    }
    int differences = zelmo_tools::countSourceDifferences(files, sources);
    fs::path scratch = fs::temp_directory_path() / ("zelmo_helmholtz_check_" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    for (const std::string& name : fluidNames(json))
        if (canonicalJSON(json, name, scratch) != fileText(json / ("VLEFluid_" + name + ".json"))) {
            std::fprintf(stderr, "VLEFluid_%s.json is not in the form the JSON writer gives it\n", name.c_str());
            ++differences;
        }
    fs::remove_all(scratch);
    if (differences)
        std::fprintf(stderr,
                     "%d difference(s): run the build target regenerate_helmholtz_database and commit the result\n",
                     differences);
    return differences ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "generate_helmholtz_database: %s\n", e.what());
        return 1;
    }
}
