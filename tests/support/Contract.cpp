/*
 * Judges one library call by the numbers it returned and the messages captured with it. The
 * function's name selects the rules, that is, which special numbers count as a refusal; single
 * results and blocks then go through one shared routine, which drops log lines, counts the other
 * messages by prefix and weighs that count against the outputs. The resulting Verdict carries one
 * answer, the counts and the joined message text.
 */
#include "support/Contract.h"

#include <algorithm>
#include <cmath>

namespace zelmo_test {

namespace {

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool isLog(const std::string& text) { return startsWith(text, "Vedur-Log"); }
bool isError(const std::string& text) { return startsWith(text, "Vedur-Error"); }
bool isWarning(const std::string& text) { return startsWith(text, "Vedur-Warning"); }

}  // namespace

std::string answerName(Answer answer) {
    switch (answer) {
    case Answer::Value: return "value";
    case Answer::ValueWithWarning: return "value with a warning";
    case Answer::Refusal: return "refusal";
    case Answer::ValueUnderError: return "value under an error";
    case Answer::MarkerWithoutError: return "marker without an error";
    case Answer::SentinelWithoutError: return "sentinel without an error";
    case Answer::TwoMessages: return "two messages";
    case Answer::NotANumber: return "not a finite number";
    }
    return "?";
}

ContractRules rulesFor(const std::string& name) {
    ContractRules rules;
    const bool dataSet = startsWith(name, "NASA_") || startsWith(name, "der_NASA_") || startsWith(name, "vdi4670_") ||
                         startsWith(name, "der_vdi4670_") || startsWith(name, "VDIWA_") ||
                         startsWith(name, "der_VDIWA_") || startsWith(name, "XTR_") || startsWith(name, "der_XTR_");
    // A name that matches neither group keeps the default sentinel. The groups are independent of
    // the flags below: "der_NASA_x" gets -1e300 here and is also marked as a time derivative.
    if (dataSet || startsWith(name, "Vedur_NTUObjectFunctions_")) rules.sentinel = -1e300;
    // The humid-gas functions and the condensate density of a gas object.
    if (startsWith(name, "Vedur_MoistAir_") || startsWith(name, "Vedur_GasMixture_") ||
        name == "Vedur_Gas_liquidDensity_T")
        rules.sentinel = -1e30;
    rules.speedOfSound = name.find("speedOfSound") != std::string::npos;
    rules.timeDerivative = name.find("_der_") != std::string::npos || startsWith(name, "der_");
    return rules;
}

// The comparisons are exact, so a computed result of exactly -1 counts as a refusal too, while NaN
// matches nothing. Positive 1e300 refuses only for time derivatives, unless the rules list it.
bool isRefusalMarker(double v, const ContractRules& rules) {
    if (v == -1 || v == -1e300 || v == rules.sentinel) return true;
    if (rules.timeDerivative && v == 1e300) return true;
    return std::find(rules.markers.begin(), rules.markers.end(), v) != rules.markers.end();
}

// Wider than a refusal: under default rules 1e300 from an ordinary function is a marker but no
// refusal, so without messages it ends as MarkerWithoutError.
bool isMarker(double v, const ContractRules& rules) {
    if (isRefusalMarker(v, rules) || std::fabs(v) == 1e20 || v == 1e300 || v == 1e-20) return true;
    return rules.speedOfSound && v == 1e-5;
}

std::vector<CapturedMessage> callMessages(const std::vector<CapturedMessage>& messages) {
    std::vector<CapturedMessage> kept;
    for (const CapturedMessage& m : messages)
        if (!isLog(m.text)) kept.push_back(m);
    return kept;
}

namespace {

Verdict classifyOutputs(const std::vector<double>& outputs, const std::vector<CapturedMessage>& all,
                        const ContractRules& rules, bool block) {
    Verdict v;
    for (const CapturedMessage& m : callMessages(all)) {
        if (isError(m.text))
            ++v.errors;
        else if (isWarning(m.text))
            ++v.warnings;
        else
            ++v.others;
        // Cutting and flattening affect only the report text; the prefix was already tested on the
        // full message.
        std::string text = m.text.substr(0, 400);
        std::replace(text.begin(), text.end(), '\n', ' ');
        v.messages += (v.messages.empty() ? "" : " | ") + text;
    }
    const int total = v.errors + v.warnings + v.others;
    // A call with nothing to write (a block whose vectors have no entries
    // for its medium) answers by its messages alone: one error refuses it.
    if (block && outputs.empty()) {
        v.answer = total > 1 ? Answer::TwoMessages
                   : v.errors == 1 ? Answer::Refusal
                   : total == 1 ? Answer::ValueWithWarning
                                : Answer::Value;
        return v;
    }
    bool allRefusal = !outputs.empty(), anyMarker = false, anyNaN = false;
    // In a block, {-1, 300} without messages is a plain value, but {-1, -1} is a sentinel without
    // an error, since every output refuses.
    for (double x : outputs) {
        if (!isRefusalMarker(x, rules)) allRefusal = false;
        // In a block, -1 and -1e300 beside values mark outputs the medium
        // does not provide.
        if (isMarker(x, rules) && !(block && isRefusalMarker(x, rules))) anyMarker = true;
        // Infinities count here as well as NaN.
        if (!std::isfinite(x)) anyNaN = true;
    }
    // The order decides: two messages outrank whatever the outputs hold, and a single error is
    // judged before the numbers. An error with {-1, 5} gives ValueUnderError; a lone -1 with just
    // a warning still gives SentinelWithoutError.
    if (total > 1)
        v.answer = Answer::TwoMessages;
    else if (v.errors == 1)
        v.answer = allRefusal ? Answer::Refusal : Answer::ValueUnderError;
    else if (anyNaN)
        v.answer = Answer::NotANumber;
    else if (allRefusal)
        v.answer = Answer::SentinelWithoutError;
    else if (anyMarker)
        v.answer = Answer::MarkerWithoutError;
    else if (total == 1)
        // A plain text as the one message of a value counts as its warning.
        v.answer = Answer::ValueWithWarning;
    else
        v.answer = Answer::Value;
    return v;
}

}  // namespace

Verdict classify(double result, const std::vector<CapturedMessage>& messages, const ContractRules& rules) {
    return classifyOutputs(std::vector<double>{result}, messages, rules, false);
}

Verdict classifyBlock(const std::vector<double>& outputs, const std::vector<CapturedMessage>& messages,
                      const ContractRules& rules) {
    return classifyOutputs(outputs, messages, rules, true);
}

}  // namespace zelmo_test
