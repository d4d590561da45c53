#pragma once
// The one shape of a text in both languages, and the one filler of "{}" patterns. Each
// subsystem keeps its own table of pairs beside it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zeplar {

enum class Language : uint8_t { Hungarian = 0, English = 1 };

struct TextPair {
    std::string_view hungarian;
    std::string_view english;
};

// The same for texts handed to the system as UTF-16, such as the Save As dialog's filters.
struct WideTextPair {
    std::u16string_view hungarian;
    std::u16string_view english;
};

constexpr std::string_view pick(const TextPair& pair, Language language) {
    return language == Language::English ? pair.english : pair.hungarian;
}

constexpr std::u16string_view pick(const WideTextPair& pair, Language language) {
    return language == Language::English ? pair.english : pair.hungarian;
}

// True when every pair of the table holds both texts. A table sized by its enum fills the
// pairs it is not given with empty texts; asserting this makes a missing pair not compile.
template <typename Pair, size_t N>
constexpr bool every_text_filled(const std::array<Pair, N>& table) {
    for (const Pair& pair : table) {
        if (pair.hungarian.empty() || pair.english.empty()) {
            return false;
        }
    }
    return true;
}

// The pattern with each "{}" replaced, in order, by the next value; inserted values are
// never read as patterns themselves. Surplus "{}" stay as they are.
std::string format_text(std::string_view pattern, std::initializer_list<std::string_view> values);

// The pair's text in the language with its "{}" filled.
inline std::string format_text(const TextPair& pair, Language language,
                               std::initializer_list<std::string_view> values) {
    return format_text(pick(pair, language), values);
}

} // namespace zeplar
