// Feeds arbitrary bytes to the settings reader and checks that what it makes of them
// survives being written and read again.
#include "base/utf8.h"
#include "settings/settings.h"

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

// Assigning keys one after another keeps a table of distinct keys distinct: every action
// that has a key is found again by it, whether the key was swapped, refused or taken.
void check_assignments(const uint8_t* data, size_t size) {
    KeyBindings bindings;
    for (size_t i = 0; i + 1 < size && i < 64; i += 2) {
        const KeyAction action = KEYBINDING_ACTIONS[data[i] % KEYBINDING_COUNT];
        assign_key(bindings, action, static_cast<char32_t>(data[i + 1]));
        for (KeyAction a : KEYBINDING_ACTIONS) {
            const char32_t key = key_for(bindings, a);
            if (key != NO_KEY) {
                check(action_for_key(bindings, key) == a);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool valid = is_valid_utf8(text);
    const SettingsRecord first = parse_settings(text, size % 2 == 1);

    const std::string written = format_settings(first);
    check(!valid || is_valid_utf8(written));

    // Every field but the widths comes back exactly, whatever the default of autostart; the
    // pen's and the highlighter's widths are rounded to one decimal once, after which the
    // text no longer changes.
    const SettingsRecord again = parse_settings(written, !first.autostart);
    SettingsRecord same_width = again;
    same_width.last_thickness = first.last_thickness;
    same_width.highlighter_thickness = first.highlighter_thickness;
    check(same_width == first);
    check(format_settings(again) == written);

    check_assignments(data, size);
    return 0;
}
