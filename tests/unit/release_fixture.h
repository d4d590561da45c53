#pragma once
// A release service answer shaped like the real one: the release's keys, an author object
// with an html_url of its own, and two assets with their digests and nested uploaders.
#include <string>
#include <string_view>

namespace zeplar::test {

inline constexpr std::string_view ZIP_DIGEST =
    "sha256:1111111111111111111111111111111111111111111111111111111111111111";

// The exe asset's digest goes in place of @DIGEST@, its address in place of @URL@.
inline std::string
release_document(std::string_view tag, std::string_view exe_digest,
                 std::string_view exe_url = "https://github.com/vorlan/Zeplar/releases/download/"
                                            "v0.4.0/Zeplar.exe") {
    std::string text = R"({
  "url": "https://api.github.com/repos/vorlan/Zeplar/releases/200",
  "assets_url": "https://api.github.com/repos/vorlan/Zeplar/releases/200/assets",
  "html_url": "https://github.com/vorlan/Zeplar/releases/tag/@TAG@",
  "id": 200,
  "author": {
    "login": "vorlan",
    "html_url": "https://github.com/vorlan",
    "type": "User"
  },
  "tag_name": "@TAG@",
  "target_commitish": "main",
  "name": "Zeplar @TAG@",
  "draft": false,
  "prerelease": false,
  "assets": [
    {
      "url": "https://api.github.com/repos/vorlan/Zeplar/releases/assets/11",
      "name": "Zeplar.zip",
      "uploader": {"login": "vorlan", "digest": "sha256:not-this-one"},
      "content_type": "application/zip",
      "size": 4000000,
      "digest": "@ZIP_DIGEST@",
      "browser_download_url": "https://github.com/vorlan/Zeplar/releases/download/@TAG@/Zeplar.zip"
    },
    {
      "url": "https://api.github.com/repos/vorlan/Zeplar/releases/assets/12",
      "name": "Zeplar.exe",
      "uploader": {"login": "vorlan"},
      "content_type": "application/x-msdownload",
      "size": 3000000,
      "digest": "@DIGEST@",
      "browser_download_url": "@URL@"
    }
  ],
  "body": "Fixes. See \"browser_download_url\": \"https://elsewhere/Zeplar.exe\" in the notes."
}
)";
    const auto put = [&text](std::string_view key, std::string_view value) {
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
            text.replace(at, key.size(), value);
            at += value.size();
        }
    };
    put("@TAG@", tag);
    put("@ZIP_DIGEST@", ZIP_DIGEST);
    put("@DIGEST@", exe_digest);
    put("@URL@", exe_url);
    return text;
}

} // namespace zeplar::test
