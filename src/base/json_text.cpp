#include "base/json_text.h"

#include <algorithm>
#include <functional>
#include <string>

namespace zeplar {

std::optional<std::string_view> json_value_text(std::string_view text, std::string_view key) {
    std::string needle;
    needle.reserve(key.size() + 3);
    needle += '"';
    needle += key;
    needle += "\":";
    // Horspool keeps a text of nothing but quotes from costing a compare per byte and key.
    const auto found = std::search(
        text.begin(), text.end(), std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
    if (found == text.end()) {
        return std::nullopt;
    }
    return text.substr(static_cast<size_t>(found - text.begin()) + needle.size());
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
