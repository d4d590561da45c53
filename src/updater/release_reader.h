#pragma once
// Reading the release service's answer about the latest release: the quoted-key rule of
// the settings file, no JSON parser, and never a read outside the text.
#include "updater/pending_update.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zeplar {

// The bytes as UTF-8, each malformed byte replaced by U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);

struct AssetChoice {
    std::string_view url; // a view into the text
    size_t key_offset;    // where its `"browser_download_url":` starts in the text
};

// The first "browser_download_url" value that ends in "Zeplar.exe" (exactly, case and
// all), searched from each quoted occurrence of the key in turn.
std::optional<AssetChoice> choose_download(std::string_view text);

// The "digest" string of the object that directly holds the key at key_offset, if it has
// one; strings are skipped while the nesting is followed, so no text inside a value can
// pass for it.
std::optional<std::string_view> asset_digest(std::string_view text, size_t key_offset);

// The release a decoded answer describes, or none when it has no "tag_name". A missing
// "name" becomes "Zeplar <tag>", a missing "html_url" the release page address of the tag.
std::optional<ReleaseInfo> read_release(std::string_view text);

// The web page to open for a release: its html_url when that is a plain https:// address,
// else the release page address formed from the tag (percent-encoded).
std::string release_page_address(const ReleaseInfo& release);

} // namespace zeplar
