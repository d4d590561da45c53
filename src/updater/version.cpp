/*
 * Cuts a tag at its dots into three numbers and compares them with the running version; unreadable
 * text becomes 0.0.0, which is never newer.
 */
#include "updater/version.h"

#include "base/utf8.h"
#include "updater/release_service.h"

#include <limits>

namespace zeplar {

namespace {

uint32_t parse_piece(std::string_view piece) {
    if (!piece.empty() && piece.front() == '+') {
        piece.remove_prefix(1);
    }
    if (piece.empty()) {
        return 0;
    }
    uint64_t value = 0;
    for (const char c : piece) {
        // One stray character voids the whole piece: "3-rc1" gives 0, not 3.
        if (c < '0' || c > '9') {
            return 0;
        }
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Checked after each digit, so value stays below 2^32 before the next multiplication and
        // the 64-bit arithmetic can't wrap.
        if (value > std::numeric_limits<uint32_t>::max()) {
            return 0;
        }
    }
    return static_cast<uint32_t>(value);
}

} // namespace

Version parse_version(std::string_view text) {
    text = trim_unicode_space(text);
    while (!text.empty() && (text.front() == 'v' || text.front() == 'V')) {
        text.remove_prefix(1);
    }
    uint32_t fields[3] = {0, 0, 0};
    for (uint32_t& field : fields) {
        const size_t dot = text.find('.');
        // Without a dot, npos makes substr take all the remaining text.
        field = parse_piece(text.substr(0, dot));
        if (dot == std::string_view::npos) {
            // Fields not reached keep their 0, so "v1.2" gives 1.2.0.
            break;
        }
        text.remove_prefix(dot + 1);
    }
    return Version{fields[0], fields[1], fields[2]};
}

bool is_newer_version(std::string_view tag) {
    return parse_version(tag) > parse_version(CURRENT_VERSION);
}

} // namespace zeplar
