// The answer contract of one call: given what a call returned and the
// messages it sent, the class of its answer.
//
//   a value and no message                      Value
//   a value and exactly one warning             ValueWithWarning
//   a refusal marker and exactly one error      Refusal
// and the violations:
//   a value under an error                      ValueUnderError
//   a marker (+-1e20, 1e300, 1e-20, 1e-5 m/s
//     of a speed of sound) as a value without
//     an error                                  MarkerWithoutError
//   a refusal marker without an error (none,
//     or a warning only)                        SentinelWithoutError
//   two messages or more                        TwoMessages
//   a value that is not a finite number         NotANumber
//
// Refusal markers: the sentinel of the family (-1), -1e300 (nothing was
// computed) and, for a time derivative, 1e300; a block refuses with one of
// them in every output (a block with no output to write for its medium, a
// vector of nc-1 entries of a gas of one component, refuses by its one
// error alone). A block may give -1 or -1e300 without a message in
// the outputs its medium does not provide beside values in the others (the
// property table of the README); it may not give all of them so.
// Log lines ("Vedur-Log:") are not messages of the call. A call that both
// warns and fails sends the error alone.
#pragma once

#include <string>
#include <vector>

#include "support/MessageCapture.h"

namespace zelmo_test {

enum class Answer {
    Value,
    ValueWithWarning,
    Refusal,
    ValueUnderError,
    MarkerWithoutError,
    SentinelWithoutError,
    TwoMessages,
    NotANumber,
};

std::string answerName(Answer answer);
inline bool isViolation(Answer a) { return a != Answer::Value && a != Answer::ValueWithWarning && a != Answer::Refusal; }
inline bool isValue(Answer a) { return a == Answer::Value || a == Answer::ValueWithWarning; }

struct ContractRules {
    // The sentinel of a refusal (-1 for most families; -1e300 for the data-set
    // functions and the NTU residuals, -1e30 for the humid-gas functions and
    // the condensate density of a gas object, Vedur_Gas_liquidDensity_T).
    double sentinel = -1;
    // A speed of sound: 1e-5 is a marker.
    bool speedOfSound = false;
    // A time derivative: 1e300 is the refusal marker of a rate that cannot
    // be provided.
    bool timeDerivative = false;
    // Further values that are markers of "not provided" for this call and
    // may stand with an error only.
    std::vector<double> markers;
};

// The function's rules from its exported name (sentinel, speed of sound,
// time derivative).
ContractRules rulesFor(const std::string& exportedName);

// A marker that refuses (with an error) or says "not provided" (in a block).
bool isRefusalMarker(double value, const ContractRules& rules);
// A marker that no value may be: the refusal markers, +-1e20, 1e300, 1e-20
// and 1e-5 of a speed of sound.
bool isMarker(double value, const ContractRules& rules);

struct Verdict {
    Answer answer = Answer::Value;
    int errors = 0, warnings = 0, others = 0;
    std::string messages;  // the call's messages, joined (for reports)
    bool violation() const { return isViolation(answer); }
};

// The class of a call's answer: its result, or a block's outputs, and its
// messages.
Verdict classify(double result, const std::vector<CapturedMessage>& messages, const ContractRules& rules = {});
Verdict classifyBlock(const std::vector<double>& outputs, const std::vector<CapturedMessage>& messages,
                      const ContractRules& rules = {});

// Messages that belong to a call (without log lines).
std::vector<CapturedMessage> callMessages(const std::vector<CapturedMessage>& messages);

}  // namespace zelmo_test
