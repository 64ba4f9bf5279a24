// Reads choices off the front of a fuzzer's input; what is left is the data under test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvfuzz {

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // The next byte, 0 once the input is used up.
    uint8_t byte() {
        if (size_ == 0) return 0;
        --size_;
        return *data_++;
    }
    uint32_t u32() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(byte()) << (8 * i);
        return value;
    }
    // Up to n bytes.
    std::vector<uint8_t> bytes(size_t n) {
        if (n > size_) n = size_;
        std::vector<uint8_t> out(data_, data_ + n);
        data_ += n;
        size_ -= n;
        return out;
    }
    std::vector<uint8_t> rest() { return bytes(size_); }
    size_t left() const { return size_; }

private:
    const uint8_t* data_;
    size_t size_;
};

}  // namespace kvfuzz
