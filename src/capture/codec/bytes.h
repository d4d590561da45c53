#pragma once
// Encoded files held in memory before they are written in one go.
#include <cstdint>
#include <vector>

namespace zeplar {

using Bytes = std::vector<uint8_t>;

} // namespace zeplar
