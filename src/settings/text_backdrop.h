#pragma once
// What a text shape has behind its letters: nothing, or a plate that keeps it readable over
// a busy picture.
#include <cstdint>

namespace zeplar {

enum class TextBackdrop : uint8_t { none = 0, dark = 1, light = 2 };

// Ctrl+B's order: none, dark, light, none again.
constexpr TextBackdrop next_backdrop(TextBackdrop backdrop) {
    switch (backdrop) {
    case TextBackdrop::none:
        return TextBackdrop::dark;
    case TextBackdrop::dark:
        return TextBackdrop::light;
    case TextBackdrop::light:
        return TextBackdrop::none;
    }
    return TextBackdrop::none;
}

} // namespace zeplar
