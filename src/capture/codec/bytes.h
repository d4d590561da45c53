#pragma once
// Encoded files held in memory before they are written in one go, and the answer of every
// writer that makes one.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zeplar {

using Bytes = std::vector<uint8_t>;

// The whole file a writer made, or why it made none: `error` is empty on success and holds
// words for a developer otherwise (no writer's text is shown to the user).
struct EncodedFile {
    Bytes bytes;
    std::string error;

    explicit operator bool() const { return error.empty(); }
};

inline EncodedFile encoding_failed(std::string error) {
    return EncodedFile{Bytes(), std::move(error)};
}

} // namespace zeplar
