// Feeds arbitrary bytes to the reader of the release service's answer and checks that all
// it gives back lies inside the text, follows the rules it claims, and that the page it
// would open is an https:// address on the release pages or the release's own.
#include "base/utf8.h"
#include "updater/release_reader.h"
#include "updater/release_service.h"
#include "updater/version.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace zeplar;

namespace {

void check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

bool inside(std::string_view part, std::string_view whole) {
    return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = decode_utf8_lossy(bytes);
    check(is_valid_utf8(text));
    check(!is_valid_utf8(bytes) || text == bytes);

    if (const auto choice = choose_download(text)) {
        check(inside(choice->url, text));
        check(choice->url.ends_with(ASSET_SUFFIX));
        check(std::string_view(text)
                  .substr(choice->key_offset)
                  .starts_with("\"browser_download_url\":"));
        check(choice->key_offset < static_cast<size_t>(choice->url.data() - text.data()));
        if (const auto digest = asset_digest(text, choice->key_offset)) {
            check(inside(*digest, text));
            check(digest->find('"') == std::string_view::npos);
        }
    }
    // Any offset at all is answered without reading outside the text.
    if (size >= 2) {
        const size_t offset = (static_cast<size_t>(data[0]) << 8 | data[1]) % (text.size() + 2);
        if (const auto digest = asset_digest(text, offset)) {
            check(inside(*digest, text));
        }
    }

    const auto release = read_release(text);
    if (!release) {
        return 0;
    }
    check(text.find(release->tag_name) != std::string::npos);
    if (release->download_url) {
        check(release->download_url->ends_with(ASSET_SUFFIX));
    }
    (void)is_newer_version(release->tag_name);

    const std::string page = release_page_address(*release);
    check(page.starts_with("https://"));
    if (page != release->html_url) {
        check(page.starts_with(RELEASE_PAGE_BASE));
        for (const char c : std::string_view(page).substr(RELEASE_PAGE_BASE.size())) {
            const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                               (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                               c == '~' || c == '%';
            check(plain);
        }
    }
    for (const char c : page) {
        const auto byte = static_cast<unsigned char>(c);
        check(byte > 0x20 && byte < 0x7F && c != '"' && c != '\\');
    }
    return 0;
}
