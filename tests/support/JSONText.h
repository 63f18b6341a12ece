// JSON texts and data files of the tests, read through the library's own JSON
// reader (a text that does not read is a test failure).
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <sstream>
#include <string>

#include "framework/JSONReader.h"

namespace zelmo_test {

// Parses text into document (whose allocator it keeps).
inline void parseInto(rapidjson::Document& document, const std::string& text) {
    Vedur::JSONReadError error;
    if (!Vedur::parseJSONText(text, document, error)) ADD_FAILURE() << "JSON text not read: " << error.describe();
}

inline rapidjson::Document parsedJSON(const std::string& text) {
    rapidjson::Document document;
    parseInto(document, text);
    return document;
}

inline rapidjson::Document parsedJSONFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) ADD_FAILURE() << "cannot read " << path;
    std::stringstream text;
    text << in.rdbuf();
    return parsedJSON(text.str());
}

}  // namespace zelmo_test
