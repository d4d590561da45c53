// Feeds arbitrary bytes to the version parser and holds it against a second reading of the
// same rule written another way, and against its own output read back.
#include "base/utf8.h"
#include "updater/version.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace zeplar;

namespace {

void check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

// A piece counts only when it is all digits and fits in 32 bits; otherwise it is 0. from_chars
// accepts no plus sign, so one is removed first: "+7" gives 7, "++7" gives 0, and "4294967296"
// overflows to 0.
uint32_t reference_piece(std::string_view piece) {
    if (piece.starts_with("+")) {
        piece.remove_prefix(1);
    }
    if (piece.empty() || piece.find_first_not_of("0123456789") != std::string_view::npos) {
        return 0;
    }
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    return error == std::errc{} && end == piece.data() + piece.size() ? value : 0;
}

// Drops every leading v or V after trimming, then splits at the dots: "vV1.2" gives 1, 2, 0.
Version reference_version(std::string_view text) {
    text = trim_unicode_space(text);
    const size_t first = text.find_first_not_of("vV");
    text = first == std::string_view::npos ? std::string_view() : text.substr(first);
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        // Without a further dot the count is npos, so substr takes the rest.
        pieces.push_back(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    pieces.resize(3);
    return {reference_piece(pieces[0]), reference_piece(pieces[1]), reference_piece(pieces[2])};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Version v = parse_version(text);
    check(v == reference_version(text));

    const std::string written =
        std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
    check(parse_version(written) == v);
    check(parse_version("v" + written) == v);
    // The ordering must agree with equality: neither of two equal versions may be greater.
    check(!(parse_version(written) > v) && !(v > parse_version(written)));
    return 0;
}
