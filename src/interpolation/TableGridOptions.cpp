#include "interpolation/TableGridOptions.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "framework/OptionParser.h"
#include "framework/StringUtils.h"

namespace Vedur {

namespace {

// A decimal number that takes the whole text; false for anything else
// (words such as NAN or INF, trailing text, an empty text).
bool wholeDecimal(const std::string& text, double& value) {
    double x = 0;
    if (text.empty() || Gb_readDecimal(text, x) != text.size()) return false;
    value = x;
    return true;
}

// "could not parse <item>: <reason>".
std::string refused(const std::string& item, const std::string& reason) {
    return "could not parse " + item + ": " + reason + "\n";
}

// The three values of a range item key=[low:high:steps]; a refusal text, or
// empty with the values stored.
std::string readRange(const std::string& key, const std::string& value, double* values, bool pressure) {
    const std::string item = key + "=" + value;
    const std::string form = "the form is " + key + "=[low:high:steps]";
    if (value.size() < 2 || value.front() != '[' || value.back() != ']') return refused(item, form);
    const std::vector<std::string> pieces = split(value.substr(1, value.size() - 2), ':');
    if (pieces.size() != 3) return refused(item, form);
    const char* names[3] = {pressure ? "low pressure" : "low enthalpy", pressure ? "high pressure" : "high enthalpy",
                            "number of steps"};
    for (int k = 0; k < 3; ++k) {
        if (!wholeDecimal(pieces[static_cast<size_t>(k)], values[k]) || !std::isfinite(values[k]))
            return refused(item, std::string("the ") + names[k] + " is not a finite decimal number");
    }
    if (values[2] != std::floor(values[2])) return refused(item, "the number of steps is not a whole number");
    return std::string();
}

}  // namespace

double tableMemoryEstimate(TableKind kind, double pressureCount, double enthalpyCount, double saturationCount) {
    const double nodes = std::fmax(pressureCount, 0) * std::fmax(enthalpyCount, 0);
    // Bytes per node (measured on the reference tables, rounded up): the
    // spline media keep nine surfaces with their knot data, their cells and
    // a packed copy; the bicubic media the same for both sides of each row
    // and the h(p,s) cells; the linear media node values, a packed copy and
    // the strips' triangulations.
    double perNode = 3200;
    if (kind == TableKind::linear) perNode = 400;
    if (kind == TableKind::bicubic) perNode = 3600;
    return nodes * perNode + 64 * std::fmax(saturationCount, 0);
}

std::string gridOptionRefusal(const std::string& optionText, TableKind kind) {
    std::string text = optionText;
    removeWhiteSpace(text);
    double P[3] = {0, 0, 0}, H[3] = {0, 0, 0}, saturation = 0;
    std::string itemP, itemH, itemSaturation;
    for (const std::string& item : splitStr(text, ',')) {
        const std::vector<std::string> keyValue = splitStr(item, '=', 1);
        const std::string& key = keyValue[0];
        if (key != "P" && key != "H" && key != "NSTEPSAT") continue;
        const std::string value = keyValue.size() > 1 ? keyValue[1] : std::string();
        if (key == "NSTEPSAT") {
            double n = 0;
            if (!wholeDecimal(value, n) || !std::isfinite(n))
                return refused(item, "the number of saturation points is not a finite decimal number");
            if (n != std::floor(n)) return refused(item, "the number of saturation points is not a whole number");
            saturation = n;
            itemSaturation = item;
            continue;
        }
        const bool pressure = key == "P";
        const std::string refusal = readRange(key, value, pressure ? P : H, pressure);
        if (!refusal.empty()) return refusal;
        (pressure ? itemP : itemH) = item;
    }
    // The ranges and counts, in this order for each of P and H: the low and
    // the high end below their least value, too few steps, the ends above
    // their largest value, too many steps; then the saturation points. Every
    // refusal names the value and the option it stands in.
    char refusal[512] = "";
    const auto fail = [&](const char* what, double value, const char* bound, const std::string& item) {
        std::snprintf(refusal, sizeof refusal, "%s = %.15g %s in %s\n", what, value, bound, item.c_str());
        return true;
    };
    const auto badRange = [&](const double* r, bool pressure, const std::string& item) {
        if (item.empty()) return false;
        const char* low = pressure ? "low pressure" : "low enthalpy";
        const char* high = pressure ? "high pressure" : "high enthalpy";
        const char* least = pressure ? "< 0" : "< -1e7";
        const char* largest = pressure ? "> 1e10" : "> 1e7";
        const double lowest = pressure ? 0 : -1e7, highest = pressure ? 1e10 : 1e7;
        return (r[0] < lowest && fail(low, r[0], least, item)) || (r[1] < lowest && fail(high, r[1], least, item)) ||
               (r[2] < 5 && fail("number of steps", r[2], "< 5", item)) ||
               (r[0] > highest && fail(low, r[0], largest, item)) ||
               (r[1] > highest && fail(high, r[1], largest, item)) ||
               (r[2] > 10000 && fail("number of steps", r[2], "> 10000", item));
    };
    if (badRange(P, true, itemP) || badRange(H, false, itemH)) return refusal;
    if (!itemSaturation.empty() && !(saturation >= 5 && saturation <= 10000)) {
        std::snprintf(refusal, sizeof refusal,
                      "Number of saturation property steps is invalid (nStepSat=%.15g in %s)\n", saturation,
                      itemSaturation.c_str());
        return refusal;
    }
    if (itemP.empty() || itemH.empty()) return std::string();
    const double bytes = tableMemoryEstimate(kind, P[2], H[2], saturation);
    if (bytes > kTableMemoryLimit) {
        std::snprintf(refusal, sizeof refusal,
                      "The table of %.0f x %.0f steps would take about %.0f MB, more than the limit of %.0f MB; use "
                      "fewer steps in P or H\n",
                      P[2], H[2], bytes / (1024 * 1024), kTableMemoryLimit / (1024 * 1024));
        return refusal;
    }
    return std::string();
}

}  // namespace Vedur
