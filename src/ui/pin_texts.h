#pragma once
// The pinned picture's texts in both languages: the snip bar's button, the pin's menu and
// its scale label.
#include "base/texts.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zeplar {

enum class PinText : uint8_t { pin, save_png, close, close_all, failed, count };

std::string_view pin_text(PinText text, Language language);

// "150 %": the scale the wheel has just set.
std::string pin_scale_label(uint32_t percent, Language language);

} // namespace zeplar
