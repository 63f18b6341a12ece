// Reading and patching values in the bytes of a file the tests hold in memory.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

namespace zelmo_test {

template <class T>
void poke(std::vector<unsigned char>& bytes, std::size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}
template <class T>
T peek(const std::vector<unsigned char>& bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

}  // namespace zelmo_test
