// Captures every text the library sends through the Modelica stand-in.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace zelmo_test {

struct CapturedMessage {
    int kind;  // MODELICA_STANDIN_MESSAGE, _ERROR or _ERROR_LEVEL
    std::string text;
    int level;
};

// While alive: the library's global sinks are the stand-in's functions, the
// error-level wrapper is off, the debug level is 11, and every text is kept.
// Captures nest: an inner one takes the texts while it lives, and the outer
// one captures again afterwards.
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    std::vector<CapturedMessage> messages() const;
    std::vector<std::string> texts() const;
    // Number of captured texts that contain the fragment.
    int count(const std::string& fragment) const;
    bool contains(const std::string& fragment) const { return count(fragment) > 0; }
    // Number of captured texts that report a medium's range: its warnings,
    // refusals of a result that the extrapolation beyond the range made
    // impossible (which name the range), and the message of a call that
    // carries the range warning beside its refusal.
    int rangeMessages() const;
    void clear();

    static void record(int kind, const char* text, int level);

private:
    static std::mutex mutex_;
    static std::vector<CapturedMessage>* sink_;
    std::vector<CapturedMessage> captured_;
    std::vector<CapturedMessage>* outer_ = nullptr;
};

}  // namespace zelmo_test
