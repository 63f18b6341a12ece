// The block that table files end with, read from its layout alone: the tag
// "ZTABTAIL", an int32 version (1), the ten doubles of the reported critical
// point (T, p, d, h, s, cp, beta, kappa, lambda, eta), an int32 count n and
// n pressures, n bubble and n dew enthalpies.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace zelmo_test {

struct FileTail {
    double critical[10] = {};
    std::vector<double> pressure, hBubble, hDew;
};

inline std::size_t fileTailBytes(std::size_t n) { return 8 + 4 + 80 + 4 + 24 * n; }

// The tail that begins at offset body; a failure when the file holds
// anything else there or beyond it.
inline ::testing::AssertionResult readFileTail(const std::vector<unsigned char>& file, std::size_t body,
                                               FileTail* tail) {
    if (file.size() < body + fileTailBytes(0)) return ::testing::AssertionFailure() << "no room for a tail";
    if (std::memcmp(file.data() + body, "ZTABTAIL", 8) != 0) return ::testing::AssertionFailure() << "no tag";
    std::int32_t version, n;
    std::memcpy(&version, file.data() + body + 8, 4);
    if (version != 1) return ::testing::AssertionFailure() << "version " << version;
    std::memcpy(tail->critical, file.data() + body + 12, 80);
    std::memcpy(&n, file.data() + body + 92, 4);
    if (n < 0 || file.size() != body + fileTailBytes(static_cast<std::size_t>(n)))
        return ::testing::AssertionFailure() << "count " << n << " and size " << file.size() << " disagree";
    const unsigned char* at = file.data() + body + 96;
    for (std::vector<double>* v : {&tail->pressure, &tail->hBubble, &tail->hDew}) {
        v->resize(static_cast<std::size_t>(n));
        if (n > 0) std::memcpy(v->data(), at, 8 * static_cast<std::size_t>(n));
        at += 8 * static_cast<std::size_t>(n);
    }
    return ::testing::AssertionSuccess();
}

// A file saved from one read without a tail: the same bytes, then a tail.
inline ::testing::AssertionResult savedWithTail(const std::vector<unsigned char>& saved,
                                                const std::vector<unsigned char>& original, FileTail* tail) {
    if (saved.size() < original.size() ||
        !std::equal(original.begin(), original.end(), saved.begin()))
        return ::testing::AssertionFailure() << "the tables differ";
    return readFileTail(saved, original.size(), tail);
}

}  // namespace zelmo_test
