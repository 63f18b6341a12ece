// docs/messages.md lists the common texts of the library with their cause
// and remedy. Every text of its table is made here by a call that the
// library answers with it: the text the library sends must match the
// catalogue's (each "…" standing for any text), and every row has such a
// call, so the page cannot drift from the library.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/InputCheck.h"
#include "framework/Globals.h"
#include "libzelmo.h"
#include "support/Catalogue.h"
#include "support/DataFolders.h"
#include "support/DocText.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace test_message_catalogue {

using zelmo_test::MessageCapture;

namespace {

// The texts of the first column of the table of a section ("## Common
// texts", or every section's table when section is empty).
std::vector<std::string> catalogueTexts(const std::string& section = "Common texts") {
    // The page is read from the source tree at run time, so an edit of docs/messages.md takes
    // effect without a rebuild.
    const std::string page = zelmo_test::readFile(std::string(ZELMO_SOURCE_DIR) + "/docs/messages.md");
    std::istringstream in(page);
    std::string line;
    // Rows above the first "## " heading are skipped, even when every section is asked for.
    bool inSection = false;
    std::vector<std::string> texts;
    while (std::getline(in, line)) {
        // A heading switches the section on or off. With an empty name each "## " heading switches
        // it on; otherwise the whole line must be equal, so "## Common texts" followed by a blank
        // would switch it off. A "### " line does not count as a heading here, since its third
        // character is not a blank.
        if (line.compare(0, 3, "## ") == 0) inSection = section.empty() || line == "## " + section;
        // Only a row whose first cell opens with a backquote holds a text. The table's head and
        // its line of dashes start differently and drop out.
        if (!inSection || line.compare(0, 3, "| `") != 0) continue;
        // The text runs up to the next backquote, so a catalogue text can hold none itself. The
        // search starts at 3, behind the opening one; later columns are not read.
        const size_t end = line.find('`', 3);
        texts.push_back(line.substr(3, end - 3));
    }
    return texts;
}

// A catalogue text as a pattern: "…" any text, everything else literal.
std::regex patternOf(const std::string& text) {
    // The characters with a meaning in an ECMAScript regular expression, the default grammar of
    // std::regex. A text is full of them, as in "(-1)." or "J/(kg K)".
    static const std::string special = "\\^$.|?*+()[]{}";
    // The UTF-8 bytes of "…". It is one character on the page but three bytes in the string, so it
    // is compared and skipped as a block.
    const std::string ellipsis = "\xE2\x80\xA6";
    std::string pattern;
    // The loop head does not advance i: each branch moves it on by what it has consumed, three
    // bytes for an ellipsis and one for any other byte.
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, ellipsis.size(), ellipsis) == 0) {
            // The dot does not match a line break in this grammar, so here a "…" stands for text
            // within one line. anchoredPattern uses a class that crosses line breaks.
            pattern += ".*";
            i += ellipsis.size();
            continue;
        }
        // For example "there (-1)." becomes "there \(-1\)\." and the row "h=… to" becomes "h=.*
        // to".
        if (special.find(text[i]) != std::string::npos) pattern += '\\';
        pattern += text[i++];
    }
    // The pattern carries no anchors. The caller searches with it, so a sent text may have a
    // prefix before the row's text and inputs after it.
    return std::regex(pattern);
}

using zelmo_test::DataFolders;

// The composition of the two-component mixtures below. An xi array holds nc - 1 mass fractions and
// the last component gets the rest, so one value of 0.5 means half and half.
const double kHalf[] = {0.5};
// A small spline table of R134A (1 to 60 bar, 100 to 500 kJ/kg).
const char* const kSmallTable =
    "INTERPOLATION.CREATESPLINE(P=[1E5:6E6:12],H=[1E5:5E5:20],NSTEPSAT=30,MEDIUMNAME=VEDUR.R134A)";

// The result and the component count are dropped: the callers want only the messages that reading
// the name and building the medium send.
int isValid(const char* name) {
    int nc = 0;
    return Vedur_VLEFluid_isValid(name, &nc);
}

// The (T, h) block of R134A on an object of the given flags.
void propertiesTh(int flags, double T, double h) {
    // The flags are the caller's because they decide the text: the same temperature of 300 K is
    // used with flags 0 for a failed root search and with flags 8 for a deactivated two-phase
    // region.
    void* object = Vedur_VLEFluid_createExternalObject("R134A", flags, nullptr, 1, "catalogue");
    // The outputs are needed as targets of the call only; nobody reads them, here and in the other
    // helpers.
    double d, p, s;
    Vedur_VLEFluid_properties_Thxi(T, h, nullptr, object, &d, &p, &s);
    Vedur_VLEFluid_destroyExternalObject(object);
}

// One computeGasVLE call of an NTU object of the two media (parallel flow,
// kA 1000 W/K, air 0.3 kg/s at 1 bar, the VLE 0.05 kg/s).
void ntuCall(const char* gas, const char* vle, double hGas, double pVLE, double hVLE, double mGas = 0.3,
             double share = 0.5) {
    // Both media are created with a null composition and one component, so this helper fits pure
    // media only. A mixture would need its own xi and nc here.
    void* hx = Vedur_NTU_createExternalObject(gas, 0, nullptr, 1, 0, vle, 0, nullptr, 1, 0, "catalogue");
    // The ten slots take the outputs of type double: 0 to 3 lie before the zone in the argument
    // list, 4 to 9 behind it. They are not read.
    double out[10];
    int zone;
    Vedur_NTUObjectFunctions_computeGasVLE(nullptr, nullptr, hx, 1000, share, 1e5, hGas, mGas, pVLE, hVLE, 0.05, &out[0],
                                           &out[1], &out[2], &out[3], &zone, &out[4], &out[5], &out[6], &out[7],
                                           &out[8], &out[9]);
    Vedur_NTU_destroyExternalObject(hx);
}

// The loading of a sorbent at (p, T) on an object of its own.
void sorbentLoadingAt(double p, double T) {
    // The loading only serves to create the object. The call below is given p and T alone and has
    // no composition among its arguments.
    const double xi[1] = {0.1};
    void* object = Vedur_VLEFluid_createExternalObject("VEDUR.WATER|VEDUR.SILIKAGELGRACE125", 7, xi, 2, "catalogue");
    // One slot for each of the twelve outputs, passed as o to o + 11. A shorter array would be
    // written past its end.
    double o[12];
    Vedur_VLEFluid_saturationProperties_pT(p, T, object, o, o + 1, o + 2, o + 3, o + 4, o + 5, o + 6, o + 7, o + 8,
                                           o + 9, o + 10, o + 11);
    Vedur_VLEFluid_destroyExternalObject(object);
}

// A call per catalogue row, by the row's text.
const std::map<std::string, std::function<void()>>& calls() {
    // The key must equal the first column of the row byte for byte, ellipses included, because the
    // test looks it up with find. A reworded row therefore needs the same change here. Of two
    // entries with equal keys a map keeps the first, and the other call would silently not run.
    // The table is built once, at the first use.
    static const std::map<std::string, std::function<void()>> table = {
        {"The input … = … is not possible: … No result is computed.",
         [] { Vedur_VLEFluidFunctions_density_pTxi(1e5, -5, nullptr, "R134A", 1); }},
        {"The composition xi is missing (… mass fraction… expected). No result is computed.",
         [] { Vedur_VLEFluidFunctions_density_pTxi(1e5, 300, nullptr, "VEDUR.WATER|VEDUR.AMMONIA", 2); }},
        {"The mass fractions xi sum to …, more than 1. No result is computed.",
         [] {
             // Three components take two fractions: 0.75 + 0.75 = 1.5, which would leave -0.5 for
             // the third.
             const double xi[] = {0.75, 0.75};
             Vedur_GasFunctions_density_pTxi(1e5, 300, xi, "NASA.N2|NASA.O2|NASA.AR", 3, 0);
         }},
        {"The input nc = … does not fit …: it has … (nc must be …). No result is computed.",
         [] { Vedur_GasFunctions_density_pTxi(1e5, 300, kHalf, "NASA.N2", 2, 0); }},
        {"No medium name is given (the name is null). No result is computed.",
         [] { Vedur_GasFunctions_density_pTxi(1e5, 300, nullptr, nullptr, 1, 0); }},
        {"The medium \"…\" could not be instantiated: … No result is computed.",
         [] { Vedur_GasFunctions_density_pTxi(1e5, 300, nullptr, "NOSUCHLIBRARY.GAS", 1, 0); }},
        {"… could not be instantiated: no liquid, liquid mixture or nanofluid of this name is known (…; folders "
         "tried: …)",
         [] { Vedur_LiquidFunctions_density_Txi(300, nullptr, "VEDUR.NOSUCHLIQUID", 1); }},
        {"No file Liquid_….json or Liquid_….cfg is in the data folders; folders tried: …",
         [] { Vedur_LiquidFunctions_density_Txi(300, nullptr, "RERUDEDER.NOSUCHFILE", 1); }},
        {"The option \"…\" of … is not known; it is ignored.",
         [] { isValid("R134A(NOSUCHWORD)"); }},
        {"The option \"…\" of … is not supported on a component of the mixture … (… takes it alone); it is ignored.",
         [] {
             // The setting of the data folders has to be in place before the name is read, so this
             // object stands first and lives to the end of the lambda.
             const DataFolders data({zelmo_test::sourceDataFolder()});
             isValid("VEDUR.WATER|VEDUR.AMMONIA(EOS=TILLNER)");
         }},
        {"The option \"…\" of … takes …; it is ignored and the default is used.",
         [] { isValid("R134A(RECALCULATE_EXACTLY=3)"); }},
        {"NASA.… names two gases of the NASA table, told apart by the letter case of their formulas: …",
         [] { Vedur_GasFunctions_molarMass_n(0, "NASA.sN", 1, 0); }},
        {"NASA.… is a condensed phase (…) of the NASA table, not a gas…",
         [] { Vedur_GasFunctions_molarMass_n(0, "NASA.H2O[L]", 1, 0); }},
        {"The object was created with flags without bit 0 (value 1), so it computes no transport properties: …",
         [] {
             // The second argument, the flags, is 0, so bit 0 is not set, and asking for the
             // viscosity then brings this row's text. With flags 1 the call would not fit the row.
             const double xi[1] = {0.01};
             void* o = Vedur_Gas_createExternalObject("MOISTAIR", 0, xi, 2, 1, "catalogue");
             Vedur_GasObjectFunctions_dynamicViscosity_pTxi(1e5, 300, xi, o);
             Vedur_Gas_destroyExternalObject(o);
         }},
        {"…: its data set gives no … data, so the gas has no transport properties; viscosity, thermal conductivity "
         "and Prandtl number are -1.",
         [] { Vedur_GasFunctions_dynamicViscosity_pTxi(1e5, 300, nullptr, "NASA.CH4", 1, 0); }},
        {"At p = … Pa no state of the gas model has h = … J/kg: its enthalpy jumps over it at T = … K (the data of "
         "its condensate). No result is computed.",
         [] {
             // The enthalpy -2272000 J/kg must fall into a jump of this mixture's enthalpy, and
             // where the jump lies depends on the composition. Fractions, pressure and enthalpy
             // therefore belong together; rounding or changing one of them can move the state off
             // the jump and the row would lose its text.
             const double xi[2] = {0.010628739058645037, 0.17242549029078585};
             void* o = Vedur_Gas_createExternalObject("VDIWA2006.DICHLOROACETIC ACID|NASA.BF2|NASA.CU3CL3", 1, xi, 3,
                                                      1, "catalogue");
             Vedur_GasObjectFunctions_temperature_phxi(1e300, -2272000, xi, o);
             Vedur_Gas_destroyExternalObject(o);
         }},
        {"The gas has no condensing component (its condensingIndex is below 1), so it has no …. No result is "
         "computed.",
         [] { Vedur_GasFunctions_freezingPoint("NASA.N2", 1, 0); }},
        {"T = … K lies above the critical temperature … K of the condensing component …: it has no saturation "
         "pressure there. No result is computed.",
         [] {
             // Ethanol is the first component and the condensing index is 1, so it is the one that
             // condenses. Its critical temperature is about 514 K; at 600 K it has no saturation
             // pressure.
             const double xi[1] = {0.1};
             void* o = Vedur_Gas_createExternalObject("VDIWA.ETHANOL|VDIWA.NITROGEN", 1, xi, 2, 1, "catalogue");
             Vedur_GasObjectFunctions_saturationPartialPressure_T(600, o);
             Vedur_Gas_destroyExternalObject(o);
         }},
        {"The data set of component … (…) gives no enthalpy of formation. No result is computed.",
         [] { Vedur_GasFunctions_specificEnthalpyOfFormation_n(0, "DIESELEXHAUSTGAS_2", 1, 0); }},
        {"The data of the condensing component … give no liquid density at T = … K …. No result is computed.",
         [] {
             // The same mixture and the same 600 K as for the saturation pressure above, but asked
             // for the density of the liquid, which has a text of its own.
             const double xi[1] = {0.1};
             void* o = Vedur_Gas_createExternalObject("VDIWA.ETHANOL|VDIWA.NITROGEN", 1, xi, 2, 1, "catalogue");
             Vedur_Gas_liquidDensity_T(600, o);
             Vedur_Gas_destroyExternalObject(o);
         }},
        {"Row … (…) of the heat atlas gives no value of this correlation at T = … K …. No result is computed.",
         [] { VDIWA_density_liq(0, 1e4); }},
        {"At p = … Pa and d = … kg/m3 the gas would hold condensate …; a state from pressure and density is given "
         "for a gas without condensate only. No result is computed.",
         [] {
             // A worked case: with 0.1 water vapour in air the gas constant is about 304 J/(kg K),
             // so 1e5 Pa and 1.1 kg/m3 without condensate would mean about 299 K. The vapour's
             // share of the pressure would be about 15 kPa, while water saturates near 3.3 kPa
             // there, so part of it must condense.
             const double xi[1] = {0.1};
             void* o = Vedur_Gas_createExternalObject("MOISTAIR", 1, xi, 2, 1, "catalogue");
             Vedur_GasMixture_temperature_pdxi(1e5, 1.1, xi, o);
             Vedur_Gas_destroyExternalObject(o);
         }},
        {"T = … K lies … K, the … temperature of the gas model's states: its range is … to … K, and …. No result is "
         "computed.",
         [] { Vedur_GasFunctions_density_pTxi(1e5, 1e6, nullptr, "VEDUR.DRYAIR", 1, 0); }},
        {"… = … J/… lies … J/…, the … of the gas model's states at p = … Pa (at T = … K: …). No result is computed.",
         [] { Vedur_GasFunctions_temperature_phxi(1e5, 1e12, nullptr, "VEDUR.DRYAIR", 1, 0); }},
        {"At T = … K the transport data of the gas are not extrapolated: …",
         [] { Vedur_GasFunctions_dynamicViscosity_pTxi(1e5, 3000, nullptr, "VEDUR.DRYAIR", 1, 0); }},
        {"The option word … of … is given … times (…); it is ignored and the default is used.",
         [] { isValid("R134A(REF=NBP,REF=IIR)"); }},
        {"… = … is … the range … to … of …; … No further warning for this end of the range.",
         [] { Vedur_VLEFluidFunctions_density_pTxi(1e5, 1000, nullptr, "R134A", 1); }},
        {"… = … is … the range … of …; the properties are extrapolated from the range end….",
         [] { Vedur_LiquidFunctions_density_Txi(50, nullptr, "ADDINOLXW15", 1); }},
        {"… = … is within the range … of … again.",
         [] {
             // This row needs one object for both calls: it speaks of coming back, so the same
             // object must first have been outside.
             void* object = Vedur_Liquid_createExternalObject("ADDINOLXW15", 0, nullptr, 1, "catalogue");
             // The order matters: 50 K leaves the range of the oil and sends the warning of the
             // row above, and only then does 300 K bring the "again" text. The first message is
             // captured too and does no harm, as one matching text is enough.
             Vedur_LiquidObjectFunctions_density_Txi(50, nullptr, object);
             Vedur_LiquidObjectFunctions_density_Txi(300, nullptr, object);
             Vedur_Liquid_destroyExternalObject(object);
         }},
        {"The temperature ranges of its components do not overlap: … is a liquid from … K, … up to … K only; no "
         "temperature lies within the range of every component.",
         [] { Vedur_LiquidFunctions_density_Txi(300, kHalf, "VEDUR.WATER|VDIWA2006.NITROGEN", 2); }},
        {"The input xi[0] = … is outside the concentrations … to … of …: its data hold there only. No result is "
         "computed.",
         [] {
             // The one fraction given for the two components, 0.7, has to lie outside the
             // concentrations of the data set. The temperature of 300 K is an ordinary one, so
             // that the concentration is what the library objects to.
             const double xi[] = {0.7};
             Vedur_LiquidFunctions_density_Txi(300, xi, "GLYSANTIN", 2);
         }},
        {"The liquid … gives no pressure: its state is set by T or h alone, and a pressure enters only its entropy "
         "(specificEntropy_pTxi, specificEntropy_phxi). No result is computed.",
         [] { Vedur_LiquidFunctions_pressure_Txi(300, nullptr, "ADDINOLXW15", 1); }},
        {"The object computes no transport properties: it was created without their flag (bit 0 of flags, value "
         "1). Create it with flags 1, or call Vedur_Liquid_transportProperties_Txi once, which turns them on for the "
         "object. No result is computed.",
         [] {
             // Flags 0 leave the transport properties off, and the viscosity is the first thing
             // asked of the object. A call of Vedur_Liquid_transportProperties_Txi before it would
             // turn them on, as the row's text says, and the text would not come.
             void* object = Vedur_Liquid_createExternalObject("ADDINOLXW15", 0, nullptr, 1, "catalogue");
             Vedur_LiquidObjectFunctions_dynamicViscosity_Txi(300, nullptr, object);
             Vedur_Liquid_destroyExternalObject(object);
         }},
        {"The liquid … gives no … at T = … K: … has no liquid … there. The result is -1 (the medium cannot provide "
         "this value).",
         [] { Vedur_LiquidFunctions_dynamicViscosity_Txi(170, nullptr, "VDIWA.XENON", 1); }},
        {"The reference point temperature of … is not within the range of validity […]; the liquid keeps the zero "
         "point of its data.",
         [] { Vedur_LiquidFunctions_density_Txi(90, nullptr, "VOVODEZO.NITROGEN(VERBOSELEVEL=11)", 1); }},
        {"The liquid gives no temperature derivatives of …: its data set has none. No result is computed.",
         [] {
             // The medium is chosen for its data set, which has to lack the derivatives this
             // function asks for. An oil with a fuller data set would not send the text.
             void* object = Vedur_Liquid_createExternalObject("VEDUR.SIMPLEOIL", 1, nullptr, 1, "catalogue");
             double d, cp, beta;
             Vedur_Liquid_der_properties_Txi(300, 1, nullptr, object, nullptr, &d, &cp, &beta);
             Vedur_Liquid_destroyExternalObject(object);
         }},
        {"The liquid gives no molar mass: no liquid data set holds one. No result is computed.",
         [] {
             // The null composition goes with the single component; the row depends on the liquid
             // interface alone, not on the oil, because its text says that no liquid data set
             // holds a molar mass.
             void* object = Vedur_Liquid_createExternalObject("ADDINOLXW15", 1, nullptr, 1, "catalogue");
             Vedur_Liquid_molarMass_xi(nullptr, object);
             Vedur_Liquid_destroyExternalObject(object);
         }},
        {"The values of the table \"…\" must be between … (the … a liquid can have), in SI units after the file's "
         "factor; the value at … K is ….",
         [] {
             // The folder is declared before the data folder setting, so it is destroyed after it:
             // the setting ends while the folder still exists.
             zelmo_test::TempDir dir;
             // The name of the file and the name of the medium go together: RERUDEDER.CATALOGUE
             // below is looked up as Liquid_CATALOGUE.json. The only value out of bounds is cp =
             // 1e300; T, rho, eta and lambda are near those of water, so that no other check
             // speaks first.
             dir.writeFile("Liquid_CATALOGUE.json",
                           "{\"T\": [280, 300], \"rho\": [1000, 990], \"cp\": [1e300, 1e300], \"eta\": [1e-3, "
                           "1e-3], \"lambda\": [0.6, 0.6]}");
             // Without this the library would look in its usual folders, and the call would bring
             // the text of a file that is not found.
             const DataFolders data({dir.path()});
             Vedur_LiquidFunctions_density_Txi(290, nullptr, "RERUDEDER.CATALOGUE", 1);
         }},
        {"The medium … gives no value here: the result is … (…).",
         [] { Vedur_VLEFluidFunctions_surfaceTension_pTxi(1e5, 70, nullptr, "VDIWA2006.NITROGEN", 1); }},
        {"The medium … gives no … here: the object computes no … (…). Create the object with … to get ….",
         [] {
             // Flags 0 ask for no extra properties, so the surface tension is not computed
             // although R134A has one at 300 K. The row's remedy is about creating the object,
             // which is why it takes an object and not a call by name.
             void* object = Vedur_VLEFluid_createExternalObject("R134A", 0, nullptr, 1, "catalogue");
             Vedur_VLEFluidObjectFunctions_surfaceTension_pTxi(1e6, 300, nullptr, object);
             Vedur_VLEFluid_destroyExternalObject(object);
         }},
        {"The medium … gives no … here: the option … of its name turns … off for calls by name. Leave the option out "
         "to get ….",
         [] {
             // A call by name has no flags of its own, so here the options in the name switch the
             // properties off. This keeps the row apart from the one above, whose remedy is to
             // create the object differently.
             Vedur_VLEFluidFunctions_surfaceTension_pTxi(
                 1e6, 300, nullptr, "R134A(COMPUTETRANSPORTPROPERTIES=FALSE,COMPUTESURFACETENSION=FALSE)", 1);
         }},
        {"The medium … gives no value here: the result is -1e+300 (not computed).",
         [] { Vedur_VLEFluidFunctions_liquidMassFraction_pTxin(2e6, 300, nullptr, 0, "RUVEZOV.CO2", 1); }},
        {"No state at p=… Pa, …=…: … is continued beyond its temperature range … K to … K only down to … K and up "
         "to … K.",
         [] { Vedur_VLEFluidFunctions_density_pTxi(1e6, 1e5, nullptr, "VDIWA2006.PROPANE", 1); }},
        {"No state at p=… Pa, …=…: … gives states up to … Pa (10000 times the largest critical pressure of its "
         "components).",
         [] { Vedur_VLEFluidFunctions_density_pTxi(1e300, 300, nullptr, "VDIWA2006.PROPANE", 1); }},
        {"No state at p=… Pa, …=…: … gives … from … to … at this pressure between … K and … K (its temperature "
         "range … K to … K continued), none beyond.",
         [] { Vedur_VLEFluidFunctions_temperature_phxi(1e6, 1e9, kHalf, "VDIWA2006.METHANE|VDIWA2006.ETHANE", 2); }},
        {"No state at T=… K, q=…: at or above the critical temperature … K of … no two phases coexist.",
         [] {
             // Propane has its critical temperature near 370 K, so 400 K with a vapour fraction of
             // 0.5 asks for two phases where none exist.
             void* object = Vedur_VLEFluid_createExternalObject("VDIWA2006.PROPANE", 0, nullptr, 1, "catalogue");
             double h = 0;
             Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi(400, 0.5, nullptr, object, &h);
             Vedur_VLEFluid_destroyExternalObject(object);
         }},
        {"The medium … does not offer states at a given pressure and vapour fraction.",
         [] {
             // A mixture of the same family as in the row above, and a pressure with a vapour
             // fraction. At 1e6 Pa the input itself is ordinary: the message is about the kind of
             // input, not its value.
             void* object = Vedur_VLEFluid_createExternalObject("VDIWA2006.METHANE|VDIWA2006.ETHANE", 0, kHalf, 2,
                                                                "catalogue");
             double h = 0;
             Vedur_VLEFluid_Cached_specificEnthalpy_pqxi(1e6, 0.5, kHalf, object, &h);
             Vedur_VLEFluid_destroyExternalObject(object);
         }},
        {"The medium … does not offer saturation states at a given density.",
         [] {
             // The composition is passed twice, at creation and in the call. The 300 in the call
             // is a density in kg/m3, not a temperature.
             void* object = Vedur_VLEFluid_createExternalObject("VDIWA2006.METHANE|VDIWA2006.ETHANE", 0, kHalf, 2,
                                                                "catalogue");
             double o[10];
             Vedur_VLEFluid_saturationProperties_dxi(300, kHalf, object, o, o + 1, o + 2, o + 3, o + 4, o + 5, o + 6,
                                                     o + 7, o + 8, o + 9);
             Vedur_VLEFluid_destroyExternalObject(object);
         }},
        {"The phase envelope of … at xi={…} could not be traced beyond p=… Pa, T=… K (…): its largest pressure and "
         "largest temperature are not known.",
         [] {
             // Both components are carbon dioxide, from two different data sets. The largest
             // pressure is asked for because it needs the whole phase envelope, and the row is
             // about a trace that breaks off.
             Vedur_VLEFluidFunctions_cricondenbarPressure_xi(kHalf, "VDIWA.CARBON DIOXIDE|VDIWA2006.CARBON DIOXIDE",
                                                             2);
         }},
        {"The component … of … has no critical temperature and pressure in its data set; a cubic equation of state "
         "cannot be built for it.",
         [] { isValid("VDIWA2006.IODINECYANIDE"); }},
        {"This function needs a mixture of two components; the medium … has …. No result is computed.",
         [] {
             // One component where the function needs two. The same function with a water and
             // sorbent pair is what sorbentLoadingAt calls for the rows further down.
             void* object = Vedur_VLEFluid_createExternalObject("R134A", 7, nullptr, 1, "catalogue");
             double o[12];
             Vedur_VLEFluid_saturationProperties_pT(1e5, 300, object, o, o + 1, o + 2, o + 3, o + 4, o + 5, o + 6,
                                                    o + 7, o + 8, o + 9, o + 10, o + 11);
             Vedur_VLEFluid_destroyExternalObject(object);
         }},
        {"The medium … has no states of given …: it gives the equilibrium of water vapour and adsorbed water only "
         "(bubble and dew values of a loading at a pressure or a temperature, the loading at a pressure and "
         "temperature, and the bounds of these). No result is computed.",
         [] { Vedur_VLEFluidFunctions_density_pTxi(3000, 330, kHalf, "VEDUR.WATER|VEDUR.SILIKAGELGRACE125", 2); }},
        {"The medium … has no equilibrium of the loading xi = … at … = …: …. No result is computed.",
         [] { Vedur_VLEFluidFunctions_bubbleTemperature_pxi(3000, kHalf, "VEDUR.WATER|VEDUR.SILIKAGELGRACE125", 2); }},
        {"The medium … has no equilibrium at … = …: …. No result is computed.", [] { sorbentLoadingAt(1e5, 700); }},
        {"The loading xi = … of the medium … is in equilibrium nowhere within its range: the loadings strictly "
         "between … and … are. No result is computed.",
         [] {
             // The loading of 0.5 has to lie above the loadings that are in equilibrium anywhere.
             // The function takes no pressure or temperature, so the text can only be about the
             // loading.
             void* object = Vedur_VLEFluid_createExternalObject("VEDUR.WATER|VEDUR.SILIKAGELGRACE125", 7, kHalf, 2,
                                                                "catalogue");
             double o[4];
             Vedur_VLEFluid_saturationPropertyBounds_xi(kHalf, object, o, o + 1, o + 2, o + 3);
             Vedur_VLEFluid_destroyExternalObject(object);
         }},
        {"A = … is … the range … to … of the characteristic curve of … (the adsorption potential in J/kg); the "
         "sorbent's curve is extrapolated, where it stays positive and falls with A. No further warning for this "
         "end of the range.",
         // Next to the vapour pressure of water at 330 K (17.2 kPa): a
         // potential below the curve's smallest.
         [] { sorbentLoadingAt(17000, 330); }},
        {"A root search found no solution: its residual is … at … and … at …, of the same sign. Inputs: ….",
         // No liquid of R134A at 300 K has so low an enthalpy.
         [] { propertiesTh(0, 300, 2e5); }},
        {"The medium … gives no value here: … is below the saturation line of …, which begins at … (its lowest "
         "saturation state): no saturated liquid or vapour exists there.",
         [] { Vedur_VLEFluidFunctions_liquidDensity_pTxi(10, 250, nullptr, "R134A", 1); }},
        {"The medium … gives no value here: no bubble pressure at T = … K for xi = …: within the pressures of the "
         "equilibrium tables (… to … Pa) the bubble temperature of this composition runs from … to … K.",
         [] {
             // The setting comes before the call by name, because the tables of this mixture are
             // looked for when the medium is built.
             const DataFolders data({zelmo_test::sourceDataFolder()});
             Vedur_VLEFluidFunctions_bubblePressure_Txi(250, kHalf, "VEDUR.WATER|VEDUR.AMMONIA", 2);
         }},
        {"No stable state at …: … gives … = … there, which is not possible: it must be a finite number above 0 (a "
         "state needs p, cp, cv, the compressibility kappa and the speed of sound w above 0). No result is computed.",
         [] { Vedur_VLEFluidFunctions_density_pTxi(1e5, 150, nullptr, "WATER", 1); }},
        {"… = … lies above the two-phase region of …, which ends at …: there is no state of vapour quality ….",
         [] {
             // R134A has its critical temperature near 374 K, so 400 K is above the two-phase
             // region. The RUVEZOV data set of the same fluid sends another text for the same
             // input, in a row further down.
             void* object = Vedur_VLEFluid_createExternalObject("R134A", 0, nullptr, 1, "catalogue");
             double h;
             Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi(400, 0.5, nullptr, object, &h);
             Vedur_VLEFluid_destroyExternalObject(object);
         }},
        {"The state T=…, …=… lies between the … liquid (…) and the saturated vapour (…), and the two-phase region "
         "of this medium is deactivated: there is no one-phase state there",
         [] { propertiesTh(8, 300, 3e5); }},
        {"The state d = … kg/m3, T = … K lies in the two-phase region of … (its saturated vapour and liquid have … "
         "and … kg/m3 at T): two-phase states from density and temperature are not available for this mixture.",
         [] {
             // The call asks for 50 kg/m3 at 400 K, a density between those of the saturated
             // vapour and the saturated liquid of the mixture.
             const DataFolders data({zelmo_test::sourceDataFolder()});
             Vedur_VLEFluidFunctions_pressure_dTxi(50, 400, kHalf, "VEDUR.WATER|VEDUR.AMMONIA", 2);
         }},
        {"The medium … does not offer states of a given vapour quality (…); give its states by p and h.",
         [] {
             // The folders are set first so that the mixture is found when the object is created;
             // otherwise the text would be about the creation and not about the vapour quality.
             const DataFolders data({zelmo_test::sourceDataFolder()});
             void* object = Vedur_VLEFluid_createExternalObject("VEDUR.WATER|VEDUR.AMMONIA", 0, kHalf, 2, "catalogue");
             double h;
             Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi(350, 0.5, kHalf, object, &h);
             Vedur_VLEFluid_destroyExternalObject(object);
         }},
        {"No saturated … has the density d=… kg/m3: from … K to the critical point the saturated … has … to … "
         "kg/m3.",
         [] {
             // A density of 1e-6 kg/m3 is far thinner than saturated R134A vapour even at its
             // lowest temperature, where it is still some hundredths of a kg/m3, so no point of
             // the saturation line has it.
             void* object = Vedur_VLEFluid_createExternalObject("R134A", 0, nullptr, 1, "catalogue");
             double o[10];
             Vedur_VLEFluid_saturationProperties_dxi(1e-6, nullptr, object, o, o + 1, o + 2, o + 3, o + 4, o + 5,
                                                     o + 6, o + 7, o + 8, o + 9);
             Vedur_VLEFluid_destroyExternalObject(object);
         }},
        {"The medium … gives no value here: the two-phase region of this object is deactivated (flag 8): it has no "
         "saturated states and no phase split.",
         [] {
             // Flag 8 is what makes the value missing: at 1e6 Pa nitrogen is well below its
             // critical pressure of about 3.4 MPa and would have a dew temperature with the
             // two-phase region active.
             void* object = Vedur_VLEFluid_createExternalObject("VEDUR.NITROGEN", 8, nullptr, 1, "catalogue");
             Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(1e6, nullptr, object);
             Vedur_VLEFluid_destroyExternalObject(object);
         }},
        {"The medium … gives no value here: no … pressure at T = … K: between the triple-point pressure … Pa and … Pa "
         "the … temperature of this mixture runs from … to … K.",
         [] {
             // The temperature of 169.68 K in the call is at the cold end of R141B, near its
             // triple point. The row needs a state where the pressure searched would lie below the
             // triple-point pressure, so temperature and composition go together.
             const double xi[1] = {0.58};
             void* object = Vedur_VLEFluid_createExternalObject("VEDUR.OIL_THOME|VEDUR.R141B", 0, xi, 2, "catalogue");
             Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(169.68, xi, object);
             Vedur_VLEFluid_destroyExternalObject(object);
         }},
        {"The medium … gives no value here: the model marks it as not available (no such state or quantity).",
         [] {
             // The object is created with flags 1, which ask for transport properties, while the
             // option NOTRANSPORTPROPERTIES in the name keeps them out of the table. So the flags
             // do not explain the missing value, and the text differs from the one for an object
             // without the flag.
             void* object = Vedur_VLEFluid_createExternalObject(
                 "INTERPOLATION.CREATESPLINE(P=[1E5:6E6:12],H=[1E5:5E5:20],NSTEPSAT=30,MEDIUMNAME=VEDUR.R134A,"
                 "NOTRANSPORTPROPERTIES)",
                 1, nullptr, 1, "catalogue");
             Vedur_VLEFluidObjectFunctions_dynamicViscosity_pTxi(1e6, 300, nullptr, object);
             Vedur_VLEFluid_destroyExternalObject(object);
         }},
        {"The medium … gives no value here: the fluid's … model… no value at this state.",
         [] {
             // A state picked to the last digit, cold and at about 359 bar, for which the
             // viscosity model gives no value. Neighbouring states may give one, so keep the
             // digits as they are.
             void* object = Vedur_VLEFluid_createExternalObject("VEDUR.R12(REF=TRP)", 1, nullptr, 1, "catalogue");
             Vedur_VLEFluidObjectFunctions_dynamicViscosity_pTxi(35915928.571840778, 116.09900025997591, nullptr,
                                                                 object);
             Vedur_VLEFluid_destroyExternalObject(object);
         }},
        {"The medium … gives no value here: the fluid has no surface tension there (no data, or above its critical "
         "temperature).",
         [] {
             // Flags 1 switch the surface tension on, so that its absence comes from the fluid and
             // not from the object. Pressure and enthalpy are kept in full because the row needs
             // this very state.
             void* object = Vedur_VLEFluid_createExternalObject("VEDUR.D4(REF=IIR)", 1, nullptr, 1, "catalogue");
             Vedur_VLEFluidObjectFunctions_surfaceTension_phxi(31539.880120582115, 836540.42563975009, nullptr, object);
             Vedur_VLEFluid_destroyExternalObject(object);
         }},
        {"The medium … gives no value here: the transport properties of this state are not available (the oil … or "
         "a phase of the state has no viscosity or thermal conductivity data there).",
         [] {
             // Less than one percent of oil by mass, in a mixture at about 7166 bar and 85.5 K.
             // The message is about a phase without viscosity data at this state, so composition,
             // pressure and temperature have to stay together.
             const double xi[1] = {0.00754591979536922};
             void* object = Vedur_VLEFluid_createExternalObject("VEDUR.OIL_THOME|VEDUR.PROPANE", 5, xi, 2, "catalogue");
             Vedur_VLEFluidObjectFunctions_dynamicViscosity_pTxi(716578703.65711021, 85.524914475000003, xi, object);
             Vedur_VLEFluid_destroyExternalObject(object);
         }},
        {"The medium … gives no value here: the fluid has no viscosity or thermal conductivity model.",
         [] { Vedur_VLEFluidFunctions_dynamicViscosity_pTxi(1e5, 300, nullptr, "SES36", 1); }},
        {"No state at … = …, … = …: its temperature is below minimum Tmin=… (half the lowest temperature of the "
         "equation of state).",
         [] { Vedur_VLEFluidFunctions_temperature_phxi(1e5, -1e6, nullptr, "R134A", 1); }},
        {"The result … is not a finite number; it is not returned.",
         [] { NASA_specificEnthalpy(NASA_mediumID("N2"), 1e300); }},
        {"The state p = … Pa, h = … J/kg lies beyond what the data set extrapolates to (p from … to … Pa, h from … "
         "to … J/kg at that p); no state is computed.",
         [] { Vedur_VLEFluidFunctions_temperature_phxi(1e300, 4e5, nullptr, "RUVEZOV.R134A", 1); }},
        {"The data set's curves extrapolated to p = … Pa, h = … J/kg give no stable state (…); no state is computed.",
         [] {
             // Liquid water extrapolated far below its lowest temperature at
             // 1 kPa: no speed of sound of its own there.
             Vedur_VLEFluidFunctions_speedOfSound_phxi(1000, -7.2e4, nullptr, "RUVEZOV.WATER", 1);
         }},
        {"T = … K is above the critical temperature … K of the data set: there are no two phases and no state of "
         "quality …; no state is computed.",
         [] {
             // The same input as for R134A above, 400 K and a quality of 0.5, but with the RUVEZOV
             // data set, which checks it against its own critical temperature and words the text
             // differently.
             void* object = Vedur_VLEFluid_createExternalObject("RUVEZOV.R134A", 0, nullptr, 1, "catalogue");
             double h;
             Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi(400, 0.5, nullptr, object, &h);
             Vedur_VLEFluid_destroyExternalObject(object);
         }},
        {"T = … K is below the lowest temperature … K of the data set's saturation line: no state of quality … is "
         "computed.",
         [] {
             // The other end of the saturation line: 150 K lies below the lowest temperature of
             // the set, while 400 K in the row above lies over the highest.
             void* object = Vedur_VLEFluid_createExternalObject("RUVEZOV.R134A", 0, nullptr, 1, "catalogue");
             double h;
             Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi(150, 0.5, nullptr, object, &h);
             Vedur_VLEFluid_destroyExternalObject(object);
         }},
        {"No state of the data set has p = … Pa and d = … kg/m3 (searched from h = … to … J/kg, where the data set "
         "extrapolates to); no state is computed.",
         [] {
             // Liquid R134A does not reach 1600 kg/m3 on its saturation line, so 5000 kg/m3 at 1e7
             // Pa is far denser than the liquid the set describes, and the search over h ends
             // without a state.
             void* object = Vedur_VLEFluid_createExternalObject("RUVEZOV.R134A", 0, nullptr, 1, "catalogue");
             double h, s, T;
             Vedur_VLEFluid_properties_pdxi(1e7, 5000, nullptr, object, &h, &s, &T);
             Vedur_VLEFluid_destroyExternalObject(object);
         }},
        {"No state of the data set has T = … K and … (searched from p = … to … Pa, where the data set extrapolates "
         "to); no state is computed.",
         [] {
             // At 300 K an enthalpy of 1e8 J/kg is more than a hundred times that of the vapour,
             // so no pressure between the bounds of the search gives it.
             void* object = Vedur_VLEFluid_createExternalObject("RUVEZOV.R134A", 0, nullptr, 1, "catalogue");
             double d, p, s;
             Vedur_VLEFluid_properties_Thxi(300, 1e8, nullptr, object, &d, &p, &s);
             Vedur_VLEFluid_destroyExternalObject(object);
         }},
        {"No state of the data set has T = … K and …: its isotherm steps past it at p = … Pa (T = … K there); no "
         "state is computed.",
         [] {
             // CO2 inside the step of its temperature at the split line
             // (8,398,662 Pa, 300.343917 to 300.371883 K).
             void* object = Vedur_VLEFluid_createExternalObject("RUVEZOV.CO2", 0, nullptr, 1, "catalogue");
             // The enthalpy comes from the same object, so it belongs to the data set's own
             // curves. The 300.357 K lies inside the step from 300.343917 to 300.371883 K, about
             // 0.013 K above its lower edge; going back from (T, h) the search finds the isotherm
             // on either side of the step but not on it.
             const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(8398662, 300.357, nullptr, object);
             double d, p, s;
             Vedur_VLEFluid_properties_Thxi(300.357, h, nullptr, object, &d, &p, &s);
             Vedur_VLEFluid_destroyExternalObject(object);
         }},
        {"No saturated … of the data set has the density … kg/m3 (from … to … K); no state is computed.",
         [] {
             // Water is densest near 277 K with about 999.97 kg/m3, so the 999.914 kg/m3 asked for
             // lies close to the largest density of the liquid. The row needs a value that the
             // set's saturation line just does not take; a round value such as 990 would be found.
             void* object = Vedur_VLEFluid_createExternalObject("RUVEZOV.WATER", 0, nullptr, 1, "catalogue");
             double o[10];
             Vedur_VLEFluid_saturationProperties_dxi(999.914, nullptr, object, o, o + 1, o + 2, o + 3, o + 4, o + 5,
                                                     o + 6, o + 7, o + 8, o + 9);
             Vedur_VLEFluid_destroyExternalObject(object);
         }},
        {"The … medium … gives …: it computes no state there…",
         [] {
             // Liquid CO2 of the real-time set warmed by air at 223.3 K: at
             // 751,117.76 Pa the set's isotherms step past 223.2855 to
             // 223.3268 K, so the enthalpy it gives for the gas inlet
             // temperature reads back as the step's temperature.
             void* air = Vedur_Gas_createExternalObject("VEDUR.SIMPLEDRYAIR", 0, nullptr, 1, 0, nullptr);
             // This object and the air only serve to work out the two inlet enthalpies. The heat
             // exchanger below makes its own media from the names.
             void* co2 = Vedur_VLEFluid_createExternalObject("RUVEZOV.CO2", 0, nullptr, 1, nullptr);
             // 223.3 K lies between 223.2855 and 223.3268 K, inside the step. The enthalpy is
             // taken from the library instead of being written as a number, so it follows the zero
             // point of the air's data.
             const double hGas = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(1e5, 223.3, nullptr, air);
             // At 220 K and about 7.5 bar CO2 is liquid, as its saturation temperature at this
             // pressure is a few kelvin above the gas inlet temperature. The air is thus only 3.3
             // K warmer than the CO2.
             const double hCO2 = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(751117.76, 220, nullptr, co2);
             Vedur_Gas_destroyExternalObject(air);
             Vedur_VLEFluid_destroyExternalObject(co2);
             // The mass flow of the air is 0.05 kg/s here, not the default of 0.3. Both enthalpies
             // are plain numbers, so the two objects could be destroyed before.
             ntuCall("VEDUR.SIMPLEDRYAIR", "RUVEZOV.CO2", hGas, 751117.76, hCO2, 0.05, 0.5);
         }},
        {"The state at p=… Pa, h=… J/kg lies beyond the table (p from … to … Pa, h from … to … J/kg); the table gives "
         "no value there (-1).",
         [] { Vedur_VLEFluidFunctions_density_phxi(5e4, 3e5, nullptr, kSmallTable, 1); }},
        {"The state at p=… Pa, … lies beyond the table (… from … to … at this pressure); the table gives no value "
         "there (-1).",
         [] {
             // 1000 K is far above what 5E5 J/kg gives at 1e6 Pa. The linear table names the
             // bounds at this pressure; the spline table in the next row sends a text without
             // bounds for the same state, so the two rows need different kinds of table.
             Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(
                 1e6, 1000, nullptr, "INTERPOLATION.CREATELINEAR(P=[1E5:6E6:12],H=[1E5:5E5:20],MEDIUMNAME=VEDUR.R134A)", 1);
         }},
        {"The state at p=… Pa, … lies beyond the table: no state of the table at this pressure has it; the table gives "
         "no value there (-1).",
         [] { Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(1e6, 1000, nullptr, kSmallTable, 1); }},
        {"The state at T=… K, … lies beyond the table: no pressure of the table (from … to … Pa) gives it; the table "
         "gives no value there (-1).",
         [] {
             // The table ends at 5e5 J/kg and the call asks for 1e8 at 400 K, so every pressure of
             // the table fails to give it.
             void* object = Vedur_VLEFluid_createExternalObject(kSmallTable, 7, nullptr, 1, "catalogue");
             double d, p, s;
             Vedur_VLEFluid_properties_Thxi(400, 1e8, nullptr, object, &d, &p, &s);
             Vedur_VLEFluid_destroyExternalObject(object);
         }},
        {"The state at p=… Pa, h=… J/kg is no stable state of the table's fundamental form s(p, h) (SPH): its "
         "derivatives give T=… K, d=… kg/m3, cp=… J/(kg K), kappa=… 1/Pa; the table gives no value there (-1).",
         [] {
             // The state lies inside the table (p from 1E4 Pa, h from 5E4 J/kg), just above its
             // lowest pressure. It fails for another reason than a state beyond the edge: with SPH
             // the temperature and density come from derivatives of s(p, h), and these are not
             // those of a stable state here.
             Vedur_VLEFluidFunctions_density_phxi(
                 10538, 104730, nullptr,
                 "INTERPOLATION.CREATESPLINE(P=[1E4:2E7:40],H=[5E4:3.5E6:80],NSTEPSAT=80,MEDIUMNAME=VEDUR.WATER,SPH)", 1);
         }},
        {"The … … lies outside the table's saturation states (… from … to …); the table gives no saturation state "
         "there (-1).",
         [] { Vedur_VLEFluidFunctions_dewTemperature_pxi(5e4, nullptr, kSmallTable, 1); }},
        {"Failed to calculate the data field because the grid does not represent the source medium in the cell from "
         "p=… to … Pa and h=… to … J/kg (…); choose a finer grid there, for example …",
         [] {
             // The grid is coarse on purpose: 7 pressures and 23 enthalpies over a range from 0.5
             // to 120 bar. A finer grid would represent propane well enough and the text would not
             // come.
             isValid("INTERPOLATION.CREATESPLINE(P=[5E4:1.2E7:7],H=[-1E5:9E5:23],NSTEPSAT=5,MEDIUMNAME=VEDUR.PROPANE)");
         }},
        {"Failed to calculate the data field because the source medium's two-phase temperature glides (bubble … K, dew "
         "… K at p=… Pa); linear and bicubic tables take sources with one saturation temperature per pressure (a "
         "spline table follows the glide)",
         [] { isValid("INTERPOLATION.CREATELINEAR(P=[1E5:4E6:20],H=[1E5:5E5:40],MEDIUMNAME=VEDUR.R407CPPF)"); }},
        {"The input pair (d, T) gives only two-phase states in table media (spline, linear and bicubic tables); for "
         "this one-phase state give (p, h), (p, s), (p, T) or (p, d).",
         [] { Vedur_VLEFluidFunctions_specificEnthalpy_dTxi(20, 350, nullptr, kSmallTable, 1); }},
        {"File … is not a regular file (a folder, a pipe or a device).",
         [] {
             // The folder and the pipe in it last until the end of the lambda, after the library
             // has been asked to load it.
             zelmo_test::TempDir dir;
             const std::string pipe = dir.path() + "/table.spl";
             // Opening a pipe for reading waits until someone writes to it, so the library has to
             // look at the kind of file before it opens it; otherwise this call would hang. A
             // failed ASSERT leaves only this lambda, and the test then goes on to report that the
             // text was not sent.
             ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
             // The path is put in quotes inside the name, so that the characters of a temporary
             // path are taken as they are.
             const std::string name = "INTERPOLATION.LOADSPLINE(FILENAME=\"" + pipe + "\")";
             Vedur_VLEFluidFunctions_density_phxi(1e6, 3e5, nullptr, name.c_str(), 1);
         }},
        {"Spline generation: at the filled two-phase node p=… Pa, h=… J/kg the enthalpy column's spline from the rows "
         "above missed the node's value by … %; the column now passes through the node. The table is complete (its "
         "one-phase states are checked after the generation).",
         [] {
             // The text is sent while the table is generated, so checking the name is enough and
             // no state is asked for. It depends on the grid, 100 pressures by 200 enthalpies:
             // another grid has its nodes elsewhere and may not miss any value.
             isValid("INTERPOLATION.CREATESPLINE(P=[1E4:4E6:100],H=[5E4:6.5E5:200],NSTEPSAT=500,MEDIUMNAME=VEDUR.R134A)");
         }},
        {"Coefficient file of … written to …",
         [] {
             // This call writes a file, so it gets a temporary data folder of its own. As above,
             // the folder is declared first and outlives the setting.
             zelmo_test::TempDir dir;
             const DataFolders data({dir.path()});
             isValid("PROPANE(EXPORTJSONFORMAT)");
         }},
    };
    return table;
}

}  // namespace

// The comparison goes both ways: each row must have a call whose text fits it, and each call must
// have a row. It does not show that the library sends nothing else; the sweep below does that.
TEST(MessageCatalogue, EveryTextIsSentByTheLibrary) {
    const std::vector<std::string> texts = catalogueTexts();
    // A guard against a page that could not be read or whose section was renamed: with no texts
    // the loop would not run once and would prove nothing.
    ASSERT_GE(texts.size(), 15u);
    for (const std::string& text : texts) {
        const auto call = calls().find(text);
        if (call == calls().end()) {
            // Not a fatal failure, so one run names all rows without a call and still tests the
            // others.
            ADD_FAILURE() << "no call makes the catalogue's text: " << text;
            continue;
        }
        // Some range warnings come once only ("No further warning for this end of the range"). If
        // an earlier row had already used one up, a later row that needs it would capture nothing,
        // so the memory is cleared before each call.
        Vedur::forgetRangeWarnings();
        // A new capture for each row, made before the call, so that a text sent for one row cannot
        // satisfy another.
        MessageCapture capture;
        call->second();
        const std::regex pattern = patternOf(text);
        bool found = false;
        // One fitting text among those sent is enough; a call may send more, as the one that
        // leaves and re-enters a range does.
        for (const std::string& sent : capture.texts()) found |= std::regex_search(sent, pattern);
        // Collected for the failure message, so that a changed wording can be read next to the row
        // it no longer fits.
        std::string all;
        for (const std::string& sent : capture.texts()) all += "[" + sent + "] ";
        EXPECT_TRUE(found) << text << "\nsent: " << all;
    }
    // And no call stands for a row that is gone.
    for (const auto& entry : calls())
        EXPECT_NE(std::find(texts.begin(), texts.end(), entry.first), texts.end()) << entry.first;
}

namespace {

// The catalogue's rows as patterns that match at the start of a text (each
// "…" any text, as short as it can be and as long as it can be).
struct RowPattern {
    // Two patterns, because a regex search gives back one match and not all possible ends. A row
    // that ends in "…" matches nothing beyond its fixed words in the shortest form, while the
    // longest form takes the rest of the text, other sentences included. coveredFrom tries both
    // ends.
    std::regex shortest, longest;
};

// The escaping is that of patternOf; the ellipsis differs. Despite the name no anchor is put into
// the pattern: the match is held to the start by the flag match_continuous in coveredFrom, so use
// it only with that flag.
std::regex anchoredPattern(const std::string& text, bool shortest) {
    static const std::string special = "\\^$.|?*+()[]{}";
    const std::string ellipsis = "\xE2\x80\xA6";
    std::string pattern;
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, ellipsis.size(), ellipsis) == 0) {
            // "[^]" is any character, line breaks included, which the dot would not match. With
            // the question mark the match ends at the first place the next fixed words fit,
            // without it at the last.
            pattern += shortest ? "[^]*?" : "[^]*";
            i += ellipsis.size();
            continue;
        }
        if (special.find(text[i]) != std::string::npos) pattern += '\\';
        pattern += text[i++];
    }
    return std::regex(pattern);
}

// The rows of every section, without the inputs an error ends with (the
// sweep compares texts without them).
std::vector<RowPattern> rowPatterns() {
    std::vector<RowPattern> rows;
    // Taken by value because the text is cut below. The empty section name brings the rows of all
    // tables, as the sweep can meet a text of any section.
    for (std::string text : catalogueTexts("")) {
        // bodyOf cuts the sent text at the same words, so both sides have to do it in the same
        // way. The row of the root search, for example, ends after "of the same sign." here.
        const size_t inputs = text.rfind(" Inputs: ");
        if (inputs != std::string::npos) text.erase(inputs);
        rows.push_back({anchoredPattern(text, true), anchoredPattern(text, false)});
    }
    return rows;
}

// Whether text from position at on is one row's text or several joined by
// one blank (a call's message joins the sentences of its steps).
bool coveredFrom(const std::string& text, size_t at, const std::vector<RowPattern>& rows, int depth = 0) {
    // Nothing is left to cover. An empty text is therefore covered as well, but the sweep drops
    // empty bodies before it asks.
    if (at >= text.size()) return true;
    // A limit on the search: each step may branch into two matches for each row, so the depth
    // bounds the work. Depths 0 to 12 allow 13 joined sentences; a text of more counts as not
    // listed.
    if (depth > 12) return false;
    for (const RowPattern& row : rows)
        for (const std::regex* r : {&row.shortest, &row.longest}) {
            std::smatch m;
            // The match must begin exactly at position at. Without match_continuous a row could be
            // found further on, and unlisted words before it would be skipped unnoticed.
            if (!std::regex_search(text.cbegin() + static_cast<std::ptrdiff_t>(at), text.cend(), m, *r,
                                   std::regex_constants::match_continuous))
                continue;
            // The length counts from at, so it is added to get the position in the whole text.
            const size_t end = at + static_cast<size_t>(m.length(0));
            // Tested before text[end] is looked at as a separator, so the next line only sees a
            // position inside the text.
            if (end == text.size()) return true;
            // For the rows "A." and "B." the text "A. B." goes like this: "A." ends at 2, there is
            // a blank, the rest is tried from 3, and "B." ends at 5, the size. The condition end >
            // at refuses an empty match, which would use up a blank without a row.
            if (text[end] == ' ' && end > at && coveredFrom(text, end + 1, rows, depth + 1)) return true;
        }
    // No row leads to the end from here. The caller one level up then goes on with its next
    // pattern, so a wrong first choice is taken back.
    return false;
}

// The body of a sent text: without its prefix ("Vedur-Error(...): ",
// "Vedur-Warning: <function> (...): ", "Vedur-Warning: "), the inputs a
// call's error ends with, and final line breaks; empty for a log line.
std::string bodyOf(const std::string& sent) {
    // A copy, because the text is cut from both ends. Trailing line breaks and blanks go first, so
    // that the prefix tests and the cuts below see the text without them.
    std::string body = sent;
    while (!body.empty() && (body.back() == '\n' || body.back() == ' ')) body.pop_back();
    // A log line is no message of the catalogue. The empty body tells the sweep to leave it out
    // and not to count it.
    if (body.compare(0, 10, "Vedur-Log:") == 0) return "";
    if (body.compare(0, 12, "Vedur-Error(") == 0) {
        // The prefix ends at the first "): ", and the body starts three characters behind. Without
        // such an end the body is empty and the text is not compared.
        const size_t close = body.find("): ");
        body = close == std::string::npos ? "" : body.substr(close + 3);
    } else if (body.compare(0, 12, "Vedur-Error:") == 0) {
        // The prefix has 12 characters and a blank follows, so the body starts at 13. The minimum
        // matters when nothing follows: the trailing blank is already gone then, the text has 12
        // characters, and substr from 13 would throw.
        body = body.substr(std::min(body.size(), size_t{13}));
    } else if (body.compare(0, 14, "Vedur-Warning:") == 0) {
        // The same with 14 characters and a blank. The minimum again keeps substr within the text.
        body = body.substr(std::min(body.size(), size_t{15}));
        // "<function>: " or "<function> (<instance>, mediumPointerID=<n>): "
        static const std::regex function("^[A-Za-z_][A-Za-z0-9_:]*( \\([^]*?\\))?: ");
        std::smatch m;
        // The name is cut only at the very start. A medium name with a dot, as in "NASA.CH4: its
        // data set …", does not fit the pattern, because the dot is not among its characters, so
        // it stays part of the body and can match the row's leading "…:".
        if (std::regex_search(body, m, function, std::regex_constants::match_continuous)) body = body.substr(m.length(0));
    }
    // The last " Inputs: " counts, as in rowPatterns. What follows are the values of the call,
    // which no row lists.
    const size_t inputs = body.rfind(" Inputs: ");
    if (inputs != std::string::npos) body.erase(inputs);
    // Line breaks and runs of blanks as one blank, none at the ends.
    std::string folded;
    // The rows are single lines with single blanks, while a sent text may be broken over lines. A
    // line break followed by blanks becomes one blank, so the fixed words of a row still fit.
    for (char c : body) {
        const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        // A blank is dropped at the start and after another blank; the loop behind removes the one
        // that can remain at the end.
        if (blank && (folded.empty() || folded.back() == ' ')) continue;
        folded += blank ? ' ' : c;
    }
    while (!folded.empty() && folded.back() == ' ') folded.pop_back();
    return folded;
}

// A text with its numbers as "#", for a short list of what is missing.
std::string shape(const std::string& text) {
    // An optional sign, digits, decimals and an exponent, so 1e-05 and -72000.5 each become one
    // "#". Digits within names are replaced too: "R134A" and "R152A" both turn into "R#A" and so
    // share one entry in the list.
    static const std::regex number("[-+]?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?");
    return std::regex_replace(text, number, "#");
}

using ObjectCall = std::function<double(const zelmo_test::Medium&, const zelmo_test::State&, void*)>;
using NameCall = std::function<double(const zelmo_test::Medium&, const zelmo_test::State&)>;

// A few functions of each exported family, on an object and by name: state
// functions of each input pair, transport, saturation and medium constants.
struct Calls {
    // The order of the two lists is the order in each initializer below: first the functions on an
    // object, then those by name. The sweep runs them in this order too.
    std::vector<ObjectCall> onObject;
    std::vector<NameCall> byName;
};

// Pressures, temperatures, enthalpies, entropies and densities all come from one drawn state, so
// each function meets the same point through another input pair. The list is a sample; a new
// exported function is swept only once it is added here.
const Calls& vleCalls() {
    using zelmo_test::Medium;
    using zelmo_test::State;
    static const Calls calls = {
        {
            [](const Medium&, const State& s, void* o) { return Vedur_VLEFluidObjectFunctions_density_pTxi(s.p, s.T, s.xiData(), o); },
            [](const Medium&, const State& s, void* o) { return Vedur_VLEFluidObjectFunctions_temperature_phxi(s.p, s.h, s.xiData(), o); },
            [](const Medium&, const State& s, void* o) { return Vedur_VLEFluidObjectFunctions_temperature_psxi(s.p, s.s, s.xiData(), o); },
            [](const Medium&, const State& s, void* o) { return Vedur_VLEFluidObjectFunctions_pressure_dTxi(s.d, s.T, s.xiData(), o); },
            [](const Medium&, const State& s, void* o) { return Vedur_VLEFluidObjectFunctions_speedOfSound_phxi(s.p, s.h, s.xiData(), o); },
            [](const Medium&, const State& s, void* o) { return Vedur_VLEFluidObjectFunctions_dynamicViscosity_pTxi(s.p, s.T, s.xiData(), o); },
            [](const Medium&, const State& s, void* o) { return Vedur_VLEFluidObjectFunctions_surfaceTension_phxi(s.p, s.h, s.xiData(), o); },
            [](const Medium&, const State& s, void* o) { return Vedur_VLEFluidObjectFunctions_liquidMassFraction_pTxin(s.p, s.T, s.xiData(), 0, o); },
            [](const Medium&, const State& s, void* o) { return Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(s.p, s.xiData(), o); },
            [](const Medium&, const State& s, void* o) { return Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(s.T, s.xiData(), o); },
            [](const Medium&, const State& s, void* o) { return Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(s.xiData(), o); },
        },
        {
            [](const Medium& m, const State& s) { return Vedur_VLEFluidFunctions_density_pTxi(s.p, s.T, s.xiData(), m.name.c_str(), m.nc); },
            [](const Medium& m, const State& s) { return Vedur_VLEFluidFunctions_temperature_phxi(s.p, s.h, s.xiData(), m.name.c_str(), m.nc); },
            [](const Medium& m, const State& s) { return Vedur_VLEFluidFunctions_thermalConductivity_pTxi(s.p, s.T, s.xiData(), m.name.c_str(), m.nc); },
            [](const Medium& m, const State& s) { return Vedur_VLEFluidFunctions_liquidMassFraction_pTxin(s.p, s.T, s.xiData(), 0, m.name.c_str(), m.nc); },
            [](const Medium& m, const State& s) { return Vedur_VLEFluidFunctions_dewPressure_Txi(s.T, s.xiData(), m.name.c_str(), m.nc); },
        },
    };
    return calls;
}

// By name a gas also needs its condensing index, the last argument; on an object it was given at
// creation. A gas offers no saturation functions here, and the relative humidity covers the
// condensing component instead.
const Calls& gasCalls() {
    using zelmo_test::Medium;
    using zelmo_test::State;
    static const Calls calls = {
        {
            [](const Medium&, const State& s, void* o) { return Vedur_GasObjectFunctions_density_pTxi(s.p, s.T, s.xiData(), o); },
            [](const Medium&, const State& s, void* o) { return Vedur_GasObjectFunctions_temperature_phxi(s.p, s.h, s.xiData(), o); },
            [](const Medium&, const State& s, void* o) { return Vedur_GasObjectFunctions_temperature_psxi(s.p, s.s, s.xiData(), o); },
            [](const Medium&, const State& s, void* o) { return Vedur_GasObjectFunctions_dynamicViscosity_pTxi(s.p, s.T, s.xiData(), o); },
            [](const Medium&, const State& s, void* o) { return Vedur_GasObjectFunctions_relativeHumidity_pTxi(s.p, s.T, s.xiData(), o); },
        },
        {
            [](const Medium& m, const State& s) { return Vedur_GasFunctions_density_pTxi(s.p, s.T, s.xiData(), m.name.c_str(), m.nc, m.condensingIndex); },
            [](const Medium& m, const State& s) { return Vedur_GasFunctions_temperature_phxi(s.p, s.h, s.xiData(), m.name.c_str(), m.nc, m.condensingIndex); },
            [](const Medium& m, const State& s) { return Vedur_GasFunctions_dynamicViscosity_pTxi(s.p, s.T, s.xiData(), m.name.c_str(), m.nc, m.condensingIndex); },
        },
    };
    return calls;
}

// A liquid's state is set by T or h, so most calls take no pressure. The entropy is the exception
// and gets p as well.
const Calls& liquidCalls() {
    using zelmo_test::Medium;
    using zelmo_test::State;
    static const Calls calls = {
        {
            [](const Medium&, const State& s, void* o) { return Vedur_LiquidObjectFunctions_density_Txi(s.T, s.xiData(), o); },
            [](const Medium&, const State& s, void* o) { return Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(s.T, s.xiData(), o); },
            [](const Medium&, const State& s, void* o) { return Vedur_LiquidObjectFunctions_temperature_hxi(s.h, s.xiData(), o); },
            [](const Medium&, const State& s, void* o) { return Vedur_LiquidObjectFunctions_dynamicViscosity_Txi(s.T, s.xiData(), o); },
            [](const Medium&, const State& s, void* o) { return Vedur_LiquidObjectFunctions_specificEntropy_pTxi(s.p, s.T, s.xiData(), o); },
        },
        {
            [](const Medium& m, const State& s) { return Vedur_LiquidFunctions_density_Txi(s.T, s.xiData(), m.name.c_str(), m.nc); },
            [](const Medium& m, const State& s) { return Vedur_LiquidFunctions_temperature_hxi(s.h, s.xiData(), m.name.c_str(), m.nc); },
            [](const Medium& m, const State& s) { return Vedur_LiquidFunctions_dynamicViscosity_Txi(s.T, s.xiData(), m.name.c_str(), m.nc); },
        },
    };
    return calls;
}

// There is no default, so a compiler can warn when a new interface is added to the enumeration.
// The Vle case leaves the switch and meets the return behind it, which gives the function a result
// on every path.
const Calls& callsOf(zelmo_test::Interface interface) {
    switch (interface) {
    case zelmo_test::Interface::Gas: return gasCalls();
    case zelmo_test::Interface::Liquid: return liquidCalls();
    case zelmo_test::Interface::Vle: break;
    }
    return vleCalls();
}

int fromEnvironment(const char* variable, int fallback) {
    const char* value = std::getenv(variable);
    // Unset and empty both give the fallback. A value that is no number becomes 0 through atoi;
    // for the media per family this means an empty sweep, which the last check of the test
    // reports.
    return value && *value ? std::atoi(value) : fallback;
}

}  // namespace

// Every text the library sends is listed: a sweep over media drawn from
// every family the catalogue serves, at states of every region (inside,
// along the range ends, beyond them, impossible input), with functions of
// each input pair on objects and by name; each message it captures (and
// each message a medium's construction sent) is one row's text of the
// catalogue, or several joined, its numbers and names where the row has
// "…". A new seed each run (ZELMO_MESSAGE_SWEEP_SEED repeats one;
// ZELMO_MESSAGE_SWEEP_MEDIA media per family, 2 by default).
TEST(MessageCatalogue, EveryTextASweepMakesTheLibrarySendIsListed) {
    // The seed is named in both checks at the end. To repeat a run, the number of media per family
    // has to be the same as well, since it sets how often the loop draws.
    const uint64_t seed = zelmo_test::seedFromEnvironment("ZELMO_MESSAGE_SWEEP_SEED");
    const int mediaPerFamily = fromEnvironment("ZELMO_MESSAGE_SWEEP_MEDIA", 2);
    const std::vector<RowPattern> rows = rowPatterns();
    // Without rows every text would be reported as unlisted, so a page that was not read ends the
    // test here with a clear reason.
    ASSERT_FALSE(rows.empty());
    zelmo_test::Catalogue::Options options;
    options.maxTables = 1;
    zelmo_test::Catalogue cat(seed, options);
    // One entry for each shape, not for each text: messages that differ in their numbers only are
    // listed once, which keeps the report readable when one wording is missing.
    std::map<std::string, std::string> unlisted;  // shape -> one text as sent, with where
    // The same message comes up many times in a sweep, and matching it against two patterns for
    // each row is slow. Only listed bodies are remembered; unlisted ones are matched again and
    // fall together in the map by their shape.
    std::set<std::string> checked;                 // bodies already found listed
    int texts = 0;
    auto check = [&](const std::string& sent, const std::string& where) {
        const std::string body = bodyOf(sent);
        if (body.empty()) return;
        // Counts each text with a body, repeated and unlisted ones too. It is the figure for the
        // final check that the sweep has really made messages.
        ++texts;
        if (checked.count(body)) return;
        if (coveredFrom(body, 0, rows)) {
            checked.insert(body);
            return;
        }
        // emplace does not replace an entry, so the first text of a shape is kept, as it was sent
        // and with the medium and state that made it.
        unlisted.emplace(shape(body), sent + "    [" + where + "]");
    };
    for (zelmo_test::Family family : cat.families()) {
        for (int k = 0; k < mediaPerFamily; ++k) {
            const zelmo_test::Medium medium = cat.draw(family);
            // The messages of the construction were sent while the medium was drawn, before a
            // capture of this test existed, so the medium carries them along.
            for (const std::string& sent : medium.buildMessages) check(sent, medium.description());
            // The check comes after the messages: a name that could not be built has sent texts
            // which must be listed too, but there is no medium to call.
            if (!medium.valid) continue;
            const Calls& calls = callsOf(medium.interface);
            for (zelmo_test::Region region : zelmo_test::allRegions()) {
                const zelmo_test::State state = cat.state(medium, region);
                const std::string where = medium.description() + " at " + state.description();
                // A new object for each region, so that what an object remembers, such as having
                // left its range, does not carry over to the next state. It is created before the
                // capture, which thus holds the messages of the calls and of the destruction.
                void* object = medium.create("sweep.medium");
                MessageCapture capture;
                // The values are ignored: many states are impossible on purpose, and a failed call
                // is just what brings a message.
                for (const ObjectCall& call : calls.onObject) call(medium, state, object);
                for (const NameCall& call : calls.byName) call(medium, state);
                medium.destroy(object);
                // Read while the capture still lives, at the end of its state, so that where names
                // the state the messages belong to.
                for (const std::string& sent : capture.texts()) check(sent, where);
            }
        }
    }
    std::string missing;
    for (const auto& text : unlisted) missing += "  " + text.second + "\n";
    // One failure with all missing shapes instead of one for each text, together with the seed
    // that brings them back.
    EXPECT_TRUE(unlisted.empty()) << unlisted.size() << " texts of " << texts
                                  << " sent are listed in no row of docs/messages.md (seed " << seed
                                  << ", ZELMO_MESSAGE_SWEEP_SEED repeats it):\n"
                                  << missing;
    // Guards against a sweep that passes because it saw nothing, for example when no family yields
    // a valid medium or no message is captured.
    EXPECT_GT(texts, 50) << "seed " << seed;
}

}  // namespace test_message_catalogue
