#pragma once
// The quoted-key reading shared by the settings file and the release service's answer: no
// JSON parser, a key is found where its quoted name is followed straight by a colon.
#include <cstddef>
#include <optional>
#include <string_view>

namespace zeplar {

// Where the first needle (a quoted key and its colon, `"key":`) starts in the text; npos
// when it does not occur. Linear in the text, whatever it holds.
size_t find_json_key(std::string_view text, std::string_view needle);

// The text after the first `"key":`, or none when the key does not occur. Nesting is not
// looked at, so a key is found wherever it stands.
std::optional<std::string_view> json_value_text(std::string_view text, std::string_view key);

// The characters between the first two double quotes after the first `"key":`, verbatim (no
// unescaping), as a view into text; none when the key or either quote is missing.
std::optional<std::string_view> json_string_value(std::string_view text, std::string_view key);

} // namespace zeplar
