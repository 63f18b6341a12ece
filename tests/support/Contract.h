// The answer contract of one call: given what a call returned and the
// messages it sent, the class of its answer.
//
//   a value and no message                      Value
//   a value and exactly one warning             ValueWithWarning
//   the sentinel and exactly one error          Refusal
// and the violations:
//   a value under an error                      ValueUnderError
//   a marker (+-1e20, +-1e300, 1e-20, 1e-5 m/s
//     of a speed of sound, -1) as a value
//     without an error                          MarkerWithoutError
//   the sentinel without an error (none, or a
//     warning only)                             SentinelWithoutError
//   two messages or more                        TwoMessages
//   a value that is not a finite number         NotANumber
//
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
    // functions and the NTU residuals, -1e30 for the humid-gas functions).
    double sentinel = -1;
    // A speed of sound: 1e-5 is a marker.
    bool speedOfSound = false;
    // Values that are markers of "not provided" for this call and may stand
    // with an error only (beside the defaults).
    std::vector<double> markers;
};

// The function's rules from its exported name (sentinel, speed of sound).
ContractRules rulesFor(const std::string& exportedName);

bool isMarker(double value, const ContractRules& rules);

struct Verdict {
    Answer answer = Answer::Value;
    int errors = 0, warnings = 0, others = 0;
    std::string messages;  // the call's messages, joined (for reports)
    bool violation() const { return isViolation(answer); }
};

// The class of a call's answer: its result (or, for a block, each of its
// outputs: a refusal writes the sentinel to every one) and its messages.
Verdict classify(double result, const std::vector<CapturedMessage>& messages, const ContractRules& rules = {});
Verdict classify(const std::vector<double>& outputs, const std::vector<CapturedMessage>& messages,
                 const ContractRules& rules = {});

// Messages that belong to a call (without log lines).
std::vector<CapturedMessage> callMessages(const std::vector<CapturedMessage>& messages);

}  // namespace zelmo_test
