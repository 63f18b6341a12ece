/*
 * Turns the option text of a refrigerant-oil medium into a filled settings struct, and builds the
 * oil's liquid model from the medium name found in it. Parsing starts from the struct's defaults,
 * and an absent option leaves its default in place. Flags are matched as comma-separated items or
 * as substrings of the whole text, while numbers are looked up behind their key. The kind of
 * medium decides which of the special options are read at all.
 */
#include "mixture/RefrigerantOilOptions.h"

#include <cmath>
#include <map>
#include <vector>

#include "framework/OptionParser.h"
#include "framework/StringUtils.h"

namespace Vedur {

namespace {

const char* const kThomeConstructor = "HelmholtzOilSolver::HelmholtzOilSolver()";

bool contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// An integer option in first .. last (the number truncated); reported and
// left alone otherwise (a value that is no number is reported with the
// medium's other option words).
void choice(const std::string& options, const char* key, int first, int last, int& target, const char* message,
            const CallbackFunctions* callbacks) {
    double value = 0.0;
    if (!Gb_numberBehindKey(options, key, value)) return;
    // Only the whole part counts: for a range of 0 to 3, 3.7 is taken as 3, and -0.5 truncates to
    // zero and passes as 0. Not-a-number fails the comparisons and is reported.
    const double whole = std::trunc(value);
    if (whole >= first && whole <= last) {
        target = static_cast<int>(whole);
        return;
    }
    terrInstanceClassID_c(callbacks, 1, callbacks ? callbacks->instanceName : nullptr, kThomeConstructor, -2,
                          "%s: the option %s%g is not one of %d to %d; %d is used.\n", message, key, value, first, last,
                          target);
}

}  // namespace

OilMediumName oilMediumName(const std::string& options) {
    OilMediumName oil;
    const char* const key = "MEDIUMNAME=";
    const size_t at = options.find(key);
    if (at == std::string::npos) return oil;
    const size_t start = at + std::char_traits<char>::length(key);
    const size_t comma = options.find(',', start), open = options.find('(', start);
    size_t end;
    // A comma inside the parentheses belongs to the oil's own options and must not end the value;
    // only a comma ahead of the parenthesis does.
    if (open != std::string::npos && (comma == std::string::npos || open < comma)) {
        const size_t close = options.find(')', open);
        end = close == std::string::npos ? options.size() : close + 1;
    } else {
        end = comma == std::string::npos ? options.size() : comma;
    }
    const std::string value = options.substr(start, end - start);
    const size_t paren = value.find('('), dot = value.find('.');
    // A dot behind the parenthesis is part of an option, such as a decimal number, and separates
    // nothing. The defaults go back untouched, so options written behind such a name are dropped
    // too.
    if (dot == std::string::npos || (paren != std::string::npos && dot > paren)) return oil;
    oil.library = value.substr(0, dot);
    // For VEDUR.SIMPLEOIL(CONFIG=ETHANOL) the dot is at 5 and the parenthesis at 15, so the name
    // has 15 - 5 - 1 = 9 characters.
    oil.name = value.substr(dot + 1, (paren == std::string::npos ? value.size() : paren) - dot - 1);
    if (paren != std::string::npos) {
        const size_t close = value.find(')', paren);
        oil.options = value.substr(paren + 1, (close == std::string::npos ? value.size() : close) - paren - 1);
    }
    return oil;
}

RefrigerantOilOptions parseRefrigerantOilOptions(const std::string& options, RefrigerantOilKind kind,
                                                 const CallbackFunctions* callbacks) {
    RefrigerantOilOptions o;
    const bool thome = kind == RefrigerantOilKind::Thome;
    for (const std::string& item : split(options, ',')) {
        if (contains(item, "EOS=")) {
            o.eosName = item.substr(4);
        } else if (item == "RECALCULATE_EXACTLY") {
            o.recalculate = true;
            // A plain RECALCULATE in the same text, before or after, does not touch this count, so
            // 2500 stands.
            o.numberOfSatTablePoints = 2500;
        } else if (item == "RECALCULATE") {
            o.recalculate = true;
        } else if (item == "REBUILDPRECALCULATEDTABLES") {
            o.rebuildPrecalculatedTables = true;
        } else if (item == "EXPORTJSONFORMAT" && thome) {
            o.exportJSON = true;
        }
    }
    o.oil = oilMediumName(options);
    if (thome) {
        Gb_numberBehindKey(options, "XI_LIQ_MAX=", o.xiLiqMax);
        std::map<std::string, double> numbers;
        std::map<std::string, std::vector<double>> vectors;
        std::map<std::string, std::string> texts;
        ParseString2(options, numbers, vectors, texts);
        const char* const factorA[] = {"A1_FACTOR", "A2_FACTOR", "A3_FACTOR", "A4_FACTOR"};
        const char* const factorB[] = {"B1_FACTOR", "B2_FACTOR", "B3_FACTOR", "B4_FACTOR"};
        for (int i = 0; i < 4; ++i) {
            // The count test is needed because operator[] on a map inserts a zero for a missing
            // key, which would replace the default factor 1. Element 0 is not written here.
            if (numbers.count(factorA[i])) o.satCurveFactorA[i + 1] = numbers[factorA[i]];
            if (numbers.count(factorB[i])) o.satCurveFactorB[i + 1] = numbers[factorB[i]];
        }
        choice(options, "SATCURVE=", 0, 3, o.satCurveTransferMethod, "invalid oil calculation oilSatCurve",
               callbacks);
        choice(options, "REDUCTIONCURVE=", 0, 4, o.reductionCurveType, "invalid oil reduction type", callbacks);
    }
    Gb_numberBehindKey(options, "MOLARMASS=", o.oilMolarMass);
    o.exposeConcentration = contains(options, "EXPOSECONCENTRATION=TRUE");
    if (!thome) {
        o.mirrorExtrapolation = contains(options, "MIRROREXTRAPOLATION=TRUE");
        // On unless switched off: only this exact spelling clears it, so SPINODALREDUCTION=0
        // leaves the reduction on.
        o.spinodalReduction = !contains(options, "SPINODALREDUCTION=FALSE");
        o.criticalTransition = !contains(options, "CRITICALTRANSITION=FALSE");
    }
    return o;
}

PureLiquidCalculation* buildOilLiquid(const OilMediumName& oil, const CallbackFunctions* callbacks) {
    PureLiquidKind kind;
    // The constructor reports what the test refused.
    isValidPureLiquid(oil.library.c_str(), oil.name.c_str(), &kind);
    return PureLiquidCalculation_Constructor(oil.name.c_str(), oil.options.c_str(), &kind, callbacks);
}

}  // namespace Vedur
