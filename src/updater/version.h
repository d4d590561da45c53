#pragma once
// Release versions: major, minor and patch, read from a tag such as "v0.4.0".
#include <compare>
#include <cstdint>
#include <string_view>

namespace zeplar {

struct Version {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t patch = 0;
    // Major first, then minor, then patch: numeric, so 0.10.0 is after 0.9.0.
    auto operator<=>(const Version&) const = default;
};

// Never fails: white space around the text and any leading "v" or "V" are dropped, the
// first three pieces between dots are read, and a piece that is missing, empty, not an
// optional "+" followed by digits, or too large for 32 bits reads as 0.
Version parse_version(std::string_view text);

// Whether the tag names a version after the running one.
bool is_newer_version(std::string_view tag);

} // namespace zeplar
