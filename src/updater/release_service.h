#pragma once
// Where releases are published and what this program calls itself there.
#include <string_view>

namespace zeplar {

// The program's own version; the build takes it from the project's version.
extern const std::string_view CURRENT_VERSION;

// Build settings: the release service's programming-interface host and the web address its
// release pages start with (always "https://...", ending in "/releases/tag/").
extern const std::string_view RELEASE_API_HOST;
extern const std::string_view RELEASE_PAGE_BASE;

inline constexpr std::string_view RELEASE_API_PATH = "/repos/vorlan/Zeplar/releases/latest";
inline constexpr std::string_view ASSET_SUFFIX = "Zeplar.exe";

inline constexpr std::string_view HTTP_USER_AGENT = "Zeplar-Updater/0.1.0";
inline constexpr std::string_view HTTP_EXTRA_HEADERS =
    "User-Agent: Zeplar-App\r\nAccept: application/vnd.github+json\r\n";

} // namespace zeplar
