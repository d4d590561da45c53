#include "updater/release_reader.h"

#include "base/json_text.h"
#include "base/utf8.h"
#include "updater/release_service.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace zeplar {

namespace {

constexpr std::string_view DOWNLOAD_KEY = "browser_download_url";

bool is_json_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The nesting of objects and arrays before the byte at offset, strings skipped (an escaped
// byte whatever it is); -1 when the byte lies inside a string. last_open gets, for each
// nesting from 0 up, where the last object or array opened at it before the offset.
int64_t nesting_at(std::string_view text, size_t offset, std::vector<size_t>& last_open) {
    int64_t depth = 0;
    const char* const bytes = text.data();
    for (size_t i = 0; i < offset; ++i) {
        const char c = bytes[i];
        if (c == '"') {
            // Through the string: an escaped byte is skipped whatever it is.
            for (++i; i < offset && bytes[i] != '"'; ++i) {
                if (bytes[i] == '\\') {
                    ++i;
                }
            }
            if (i >= offset) {
                return -1;
            }
        } else if (c == '{' || c == '[') {
            // The nesting grows by one at a time: a new one is the next entry.
            if (depth >= 0 && static_cast<size_t>(depth) < last_open.size()) {
                last_open[static_cast<size_t>(depth)] = i;
            } else if (depth >= 0) {
                last_open.push_back(i);
            }
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return depth;
}

bool is_unreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string percent_encoded(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        if (is_unreserved(c)) {
            out += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += HEX[byte >> 4];
            out += HEX[byte & 15];
        }
    }
    return out;
}

// An https:// address with a host and nothing that a shell, a browser's command line or a
// URL parser could read as something else: printable ASCII only, no quotes, backslashes,
// angle brackets or the like.
bool is_plain_https_address(std::string_view address) {
    constexpr std::string_view prefix = "https://";
    if (!address.starts_with(prefix) || address.size() == prefix.size() ||
        address[prefix.size()] == '/') {
        return false;
    }
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            return false;
        }
        switch (c) {
        case '"':
        case '\'':
        case '\\':
        case '<':
        case '>':
        case '^':
        case '`':
        case '{':
        case '|':
        case '}':
            return false;
        default:
            break;
        }
    }
    return true;
}

} // namespace

std::string decode_utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        append_utf8(out, next_code_point(bytes, i));
    }
    return out;
}

std::optional<AssetChoice> choose_download(std::string_view text) {
    // Each quoted occurrence of the key is read from the first key with its colon at or after
    // it, and every key with its colon is such an occurrence itself: the values read are
    // exactly those of the keys with their colon, in order. So only those are looked at,
    // each once, and the text is searched once.
    const std::string needle = "\"" + std::string(DOWNLOAD_KEY) + "\":";
    for (size_t at = find_json_key(text, needle); at != std::string_view::npos;) {
        const std::string_view value_text = text.substr(at + needle.size());
        const size_t open = value_text.find('"');
        if (open == std::string_view::npos) {
            return std::nullopt; // no quote after it, none after any later key either
        }
        const size_t close = value_text.find('"', open + 1);
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view value = value_text.substr(open + 1, close - open - 1);
        if (value.ends_with(ASSET_SUFFIX)) {
            return AssetChoice{value, at};
        }
        const size_t next = find_json_key(text.substr(at + needle.size()), needle);
        at = next == std::string_view::npos ? next : at + needle.size() + next;
    }
    return std::nullopt;
}

std::optional<std::string_view> asset_digest(std::string_view text, size_t key_offset) {
    if (key_offset >= text.size()) {
        return std::nullopt;
    }
    std::vector<size_t> last_open; // by the nesting before the opening
    // One pass up to the key: the nesting at it, and the last opening at each nesting.
    const int64_t key_depth = nesting_at(text, key_offset, last_open);
    if (key_depth <= 0 || last_open.size() < static_cast<size_t>(key_depth)) {
        return std::nullopt; // not inside anything, or inside a string
    }
    const size_t open = last_open[static_cast<size_t>(key_depth - 1)];
    if (text[open] != '{') {
        return std::nullopt;
    }
    // The object's own keys, from its opening to its closing; the first "digest" counts.
    constexpr std::string_view DIGEST_NEEDLE = "\"digest\":";
    const char* const bytes = text.data();
    const size_t size = text.size();
    int64_t depth = 0;
    for (size_t i = open; i < size; ++i) {
        const char c = bytes[i];
        if (c == '"') {
            if (depth == 1 && size - i >= DIGEST_NEEDLE.size() &&
                std::memcmp(bytes + i, DIGEST_NEEDLE.data(), DIGEST_NEEDLE.size()) == 0) {
                const std::string_view here = text.substr(i);
                const std::string_view value = here.substr(DIGEST_NEEDLE.size());
                size_t k = 0;
                while (k < value.size() && is_json_space(value[k])) {
                    ++k;
                }
                // null, or anything but a string, lists no digest.
                if (k < value.size() && value[k] == '"') {
                    return json_string_value(here, "digest");
                }
                return std::nullopt;
            }
            for (++i; i < size && bytes[i] != '"'; ++i) {
                if (bytes[i] == '\\') {
                    ++i;
                }
            }
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return std::nullopt; // past the closing brace
        }
    }
    return std::nullopt;
}

std::optional<ReleaseInfo> read_release(std::string_view text) {
    const auto tag = json_string_value(text, "tag_name");
    if (!tag) {
        return std::nullopt;
    }
    ReleaseInfo release;
    release.tag_name = std::string(*tag);
    const auto name = json_string_value(text, "name");
    release.name = name ? std::string(*name) : "Zeplar " + release.tag_name;
    const auto html_url = json_string_value(text, "html_url");
    release.html_url =
        html_url ? std::string(*html_url) : std::string(RELEASE_PAGE_BASE) + release.tag_name;
    if (const auto asset = choose_download(text)) {
        release.download_url = std::string(asset->url);
        if (const auto digest = asset_digest(text, asset->key_offset)) {
            release.download_digest = std::string(*digest);
        }
    }
    return release;
}

std::string release_page_address(const ReleaseInfo& release) {
    if (is_plain_https_address(release.html_url)) {
        return release.html_url;
    }
    return std::string(RELEASE_PAGE_BASE) + percent_encoded(release.tag_name);
}

} // namespace zeplar
