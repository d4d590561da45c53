#include "updater/release_reader.h"

#include "base/json_text.h"
#include "base/utf8.h"
#include "updater/release_service.h"

#include <cstdint>

namespace zeplar {

namespace {

constexpr std::string_view DOWNLOAD_KEY = "browser_download_url";

bool is_json_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Follows the nesting of objects and arrays from the start of the text, skipping strings.
// Calls visit(i, depth) for every byte outside strings, depth being the nesting before it.
template <typename Visit>
void walk_structure(std::string_view text, Visit&& visit) {
    int64_t depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                ++i; // the escaped byte, whatever it is
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        if (!visit(i, depth)) {
            return;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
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
    const std::string quoted_key = "\"" + std::string(DOWNLOAD_KEY) + "\"";
    for (size_t from = text.find(quoted_key); from != std::string_view::npos;
         from = text.find(quoted_key, from + quoted_key.size())) {
        const std::string_view rest = text.substr(from);
        const auto value = json_string_value(rest, DOWNLOAD_KEY);
        if (value && value->ends_with(ASSET_SUFFIX)) {
            // The value is a view into the text; its key was found after `from`.
            const auto after_key = json_value_text(rest, DOWNLOAD_KEY);
            const size_t key_offset =
                static_cast<size_t>(after_key->data() - text.data()) - (quoted_key.size() + 1);
            return AssetChoice{*value, key_offset};
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> asset_digest(std::string_view text, size_t key_offset) {
    if (key_offset >= text.size()) {
        return std::nullopt;
    }
    // The nesting at the key, and the last opening that brought the text to it.
    int64_t key_depth = -1;
    walk_structure(text, [&](size_t i, int64_t depth) {
        if (i == key_offset) {
            key_depth = depth;
            return false;
        }
        return true;
    });
    if (key_depth <= 0) {
        return std::nullopt; // not inside anything, or inside a string
    }
    size_t open = std::string_view::npos;
    walk_structure(text, [&](size_t i, int64_t depth) {
        if (i >= key_offset) {
            return false;
        }
        if (depth == key_depth - 1 && (text[i] == '{' || text[i] == '[')) {
            open = i;
        }
        return true;
    });
    if (open == std::string_view::npos || text[open] != '{') {
        return std::nullopt;
    }
    // The object's own keys, from its opening to its closing.
    std::optional<std::string_view> digest;
    bool found = false;
    walk_structure(text.substr(open), [&](size_t i, int64_t depth) {
        if (i > 0 && depth == 0) {
            return false; // past the closing brace
        }
        if (depth == 1 && text[open + i] == '"' && !found) {
            const std::string_view here = text.substr(open + i);
            if (here.starts_with("\"digest\":")) {
                found = true;
                const auto value = json_value_text(here, "digest");
                size_t k = 0;
                while (k < value->size() && is_json_space((*value)[k])) {
                    ++k;
                }
                // null, or anything but a string, lists no digest.
                if (k < value->size() && (*value)[k] == '"') {
                    digest = json_string_value(here, "digest");
                }
            }
        }
        return true;
    });
    return digest;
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
