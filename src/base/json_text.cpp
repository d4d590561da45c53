#include "base/json_text.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace zeplar {

namespace {

// Where the needle `"key":` first ends in the text, past its colon; npos when it does not
// occur. The colon is looked for with memchr, and a key without a colon of its own lets the
// search skip a whole needle past every colon that ends none: a text of nothing but quotes
// or colons costs one step per needle's length, not a compare per byte.
size_t find_needle_end(std::string_view text, std::string_view needle) {
    const bool one_colon = needle.find(':') == needle.size() - 1;
    size_t from = needle.size() - 1; // the first place the colon can stand
    while (from < text.size()) {
        const void* hit = std::memchr(text.data() + from, ':', text.size() - from);
        if (!hit) {
            return std::string_view::npos;
        }
        const auto colon = static_cast<size_t>(static_cast<const char*>(hit) - text.data());
        if (colon + 1 >= needle.size() && std::memcmp(text.data() + colon + 1 - needle.size(),
                                                      needle.data(), needle.size()) == 0) {
            return colon + 1;
        }
        // No needle ends before the next colon; one ending later holds no colon before its own.
        from = one_colon ? std::max(colon + needle.size(), colon + 1) : colon + 1;
    }
    return std::string_view::npos;
}

} // namespace

size_t find_json_key(std::string_view text, std::string_view needle) {
    const size_t end = find_needle_end(text, needle);
    return end == std::string_view::npos ? end : end - needle.size();
}

std::optional<std::string_view> json_value_text(std::string_view text, std::string_view key) {
    std::string needle;
    needle.reserve(key.size() + 3);
    needle += '"';
    needle += key;
    needle += "\":";
    const size_t end = find_needle_end(text, needle);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    return text.substr(end);
}

std::optional<std::string_view> json_string_value(std::string_view text, std::string_view key) {
    const auto value = json_value_text(text, key);
    if (!value) {
        return std::nullopt;
    }
    const size_t open = value->find('"');
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    const size_t close = value->find('"', open + 1);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return value->substr(open + 1, close - open - 1);
}

} // namespace zeplar
