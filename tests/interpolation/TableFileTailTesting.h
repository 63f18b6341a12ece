// The block that table files end with, read from its layout alone: the tag
// "ZTABTAIL", an int32 version (3), the ten doubles of the reported critical
// point (T, p, d, h, s, cp, beta, kappa, lambda, eta), an int32 count n and
// n pressures, n bubble and n dew enthalpies, an int32 count m and m
// temperatures, m saturation pressures and m surface tensions, an int32
// length L and the L bytes of the source medium's name, an int32 of flags,
// and the 64-bit FNV-1a checksum of every byte of the file before it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zelmo_test {

struct FileTail {
    double critical[10] = {};
    std::vector<double> pressure, hBubble, hDew;
    std::vector<double> temperature, saturationPressure, sigma;
    std::string source;
    std::int32_t flags = 0;
};

inline std::size_t fileTailBytes(std::size_t n, std::size_t m = 0, std::size_t sourceLength = 0) {
    return 8 + 4 + 80 + 4 + 24 * n + 4 + 24 * m + 4 + sourceLength + 4 + 8;
}

// 64-bit FNV-1a of bytes [0, n).
inline std::uint64_t fnv1a(const unsigned char* bytes, std::size_t n) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t k = 0; k < n; ++k) {
        h ^= bytes[k];
        h *= 1099511628211ull;
    }
    return h;
}

// The file with its last 8 bytes replaced by the checksum of the rest (a
// file edited on purpose, so that only the edit is refused).
inline std::vector<unsigned char> rechecksummed(std::vector<unsigned char> file) {
    if (file.size() < 8) return file;
    const std::uint64_t h = fnv1a(file.data(), file.size() - 8);
    std::memcpy(file.data() + file.size() - 8, &h, 8);
    return file;
}

// Where the block begins (the last tag in the file), or the size when there
// is none.
inline std::size_t fileTailStart(const std::vector<unsigned char>& file) {
    for (std::size_t at = file.size() >= 8 ? file.size() - 8 + 1 : 0; at-- > 0;)
        if (std::memcmp(file.data() + at, "ZTABTAIL", 8) == 0) return at;
    return file.size();
}

// The tail that begins at offset body; a failure when the file holds
// anything else there or beyond it, or its checksum does not match.
inline ::testing::AssertionResult readFileTail(const std::vector<unsigned char>& file, std::size_t body,
                                               FileTail* tail) {
    if (file.size() < body + fileTailBytes(0)) return ::testing::AssertionFailure() << "no room for a tail";
    if (std::memcmp(file.data() + body, "ZTABTAIL", 8) != 0) return ::testing::AssertionFailure() << "no tag";
    std::int32_t version, n, m;
    std::memcpy(&version, file.data() + body + 8, 4);
    if (version != 3) return ::testing::AssertionFailure() << "version " << version;
    std::memcpy(tail->critical, file.data() + body + 12, 80);
    std::memcpy(&n, file.data() + body + 92, 4);
    if (n < 0 || file.size() < body + fileTailBytes(static_cast<std::size_t>(n)))
        return ::testing::AssertionFailure() << "count " << n << " and size " << file.size() << " disagree";
    const unsigned char* at = file.data() + body + 96;
    for (std::vector<double>* v : {&tail->pressure, &tail->hBubble, &tail->hDew}) {
        v->resize(static_cast<std::size_t>(n));
        if (n > 0) std::memcpy(v->data(), at, 8 * static_cast<std::size_t>(n));
        at += 8 * static_cast<std::size_t>(n);
    }
    std::memcpy(&m, at, 4);
    at += 4;
    if (m < 0 || file.size() < body + fileTailBytes(static_cast<std::size_t>(n), static_cast<std::size_t>(m)))
        return ::testing::AssertionFailure() << "count " << m << " and size " << file.size() << " disagree";
    for (std::vector<double>* v : {&tail->temperature, &tail->saturationPressure, &tail->sigma}) {
        v->resize(static_cast<std::size_t>(m));
        if (m > 0) std::memcpy(v->data(), at, 8 * static_cast<std::size_t>(m));
        at += 8 * static_cast<std::size_t>(m);
    }
    std::int32_t length;
    std::memcpy(&length, at, 4);
    at += 4;
    if (length < 0 || file.size() != body + fileTailBytes(static_cast<std::size_t>(n), static_cast<std::size_t>(m),
                                                           static_cast<std::size_t>(length)))
        return ::testing::AssertionFailure() << "name length " << length << " and size " << file.size() << " disagree";
    tail->source.assign(reinterpret_cast<const char*>(at), static_cast<std::size_t>(length));
    at += length;
    std::memcpy(&tail->flags, at, 4);
    at += 4;
    std::uint64_t stored;
    std::memcpy(&stored, at, 8);
    if (stored != fnv1a(file.data(), file.size() - 8)) return ::testing::AssertionFailure() << "checksum";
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
