#include "support/MessageCapture.h"

#include "ModelicaStandIn.h"
#include "framework/Messages.h"

namespace zelmo_test {

std::mutex MessageCapture::mutex_;
std::vector<CapturedMessage>* MessageCapture::sink_ = nullptr;

MessageCapture::MessageCapture() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        outer_ = sink_;
        sink_ = &captured_;
    }
    ModelicaStandIn_setHook(&MessageCapture::record);
    Gb_setModelicaFormatMessage(&ModelicaFormatMessage);
    Gb_setModelicaFormatError(&ModelicaFormatError);
    Gb_setDymosimErrorLevWrapper(nullptr);
    Gb_set_debug_level(11);
}

MessageCapture::~MessageCapture() {
    if (outer_) {
        std::lock_guard<std::mutex> guard(mutex_);
        sink_ = outer_;
        Gb_set_debug_level(11);
        return;
    }
    Gb_setModelicaFormatMessage(nullptr);
    Gb_setModelicaFormatError(nullptr);
    Gb_setDymosimErrorLevWrapper(nullptr);
    Gb_set_debug_level(11);
    ModelicaStandIn_setHook(nullptr);
    std::lock_guard<std::mutex> guard(mutex_);
    // captured_ is destroyed after this body, so from here on record must find null and drop the
    // text.
    sink_ = nullptr;
}

void MessageCapture::record(int kind, const char* text, int level) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (sink_) sink_->push_back(CapturedMessage{kind, text ? text : "", level});
}

std::vector<CapturedMessage> MessageCapture::messages() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return captured_;
}

std::vector<std::string> MessageCapture::texts() const {
    std::vector<std::string> result;
    for (const CapturedMessage& m : messages()) result.push_back(m.text);
    return result;
}

int MessageCapture::count(const std::string& fragment) const {
    int n = 0;
    // Walks a copy taken under the lock; a text holding the fragment twice still adds 1.
    for (const CapturedMessage& m : messages())
        if (m.text.find(fragment) != std::string::npos) ++n;
    return n;
}

int MessageCapture::rangeMessages() const {
    int n = 0;
    // rfind from position 0 accepts a prefix only.
    for (const CapturedMessage& m : messages())
        if (m.text.rfind("Vedur-Warning", 0) == 0 ||
            (m.text.find("is not possible") != std::string::npos && m.text.find(" the range ") != std::string::npos) ||
            // (the warning within the one message of a call that refused)
            m.text.find("No further warning for this end of the range") != std::string::npos)
            ++n;
    return n;
}

void MessageCapture::clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    captured_.clear();
}

}  // namespace zelmo_test
