#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace tavlo::fuzz {

// The fuzzer's input copied into a heap block of exactly its size, so
// AddressSanitizer reports any read before or past it.
class ExactBuffer {
public:
    ExactBuffer(const std::uint8_t* data, std::size_t size) : bytes_(new char[size]), size_(size) {
        if (size != 0) {
            std::memcpy(bytes_.get(), data, size);
        }
    }
    std::string_view view() const { return {bytes_.get(), size_}; }

    // True when part lies inside the buffer (an empty part anywhere up to its end).
    bool Holds(std::string_view part) const {
        const char* begin = bytes_.get();
        return part.data() >= begin && part.data() + part.size() <= begin + size_;
    }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_;
};

}  // namespace tavlo::fuzz
