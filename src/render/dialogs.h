#pragma once
// The modal dialogs drawn inside the overlay: Guide & Shortcuts, Settings and About. Their
// geometry is shared with the input side, which hit-tests the same rectangles.
#include "base/geometry.h"
#include "settings/settings.h"
#include "settings/tool_kind.h"

#include <array>
#include <optional>
#include <string_view>

namespace zeplar {

struct RenderContext;
struct OverlayState;
enum class DialogKind : uint8_t;

// The open dialog's panel, its close button (top right) and its bottom button (Save & Close
// in Settings, the closing button of the other two). All in overlay coordinates.
struct DialogLayout {
    Rect panel;
    Rect close;
    Rect button;
};

// Panel size of each dialog.
struct DialogSize {
    float width = 0.0f;
    float height = 0.0f;
};
DialogSize dialog_size(DialogKind dialog);

// The open dialog centred on the display it opened on (or, when that is not known, the one
// under the pointer), never closer than 10 pixels to its left or top edge; none while no
// dialog is open.
std::optional<DialogLayout> dialog_layout(const OverlayState& state);

// The dialog of this kind with its panel's top-left corner at (left, top).
DialogLayout dialog_layout_at(DialogKind dialog, float left, float top);

// The four hotkey labels the Settings dialog offers, in the order of its options.
inline constexpr std::array<std::string_view, 4> HOTKEY_LABELS = {"Ctrl+2", "F8", "Ctrl+Alt+D",
                                                                  "Win+Alt+D"};

// The key rows of the Settings dialog: two columns of eight.
inline constexpr size_t KEY_ROWS_PER_COLUMN = 8;
inline constexpr float KEY_ROW_PITCH = 28.0f;
inline constexpr float KEY_ROW_HEIGHT = 26.0f;

struct KeyRow {
    KeyAction action = ToolKind::freehand;
    Rect rect;
};

// The controls of the Settings dialog. The general page has the language and hotkey options
// and the two switch rows; the keys page has the key rows and the reset button.
struct SettingsLayout {
    Rect general_tab;
    Rect keys_tab;
    std::array<Rect, 2> languages;             // Hungarian, English
    std::array<Rect, 4> hotkeys;               // HOTKEY_LABELS
    Rect autostart_row;                        // the box and its label together
    Rect update_row;                           // likewise
    Rect editable_row;                         // likewise
    std::array<KeyRow, KEYBINDING_COUNT> keys; // in the key table's order
    Rect reset_button;
};

// The Settings dialog's controls for its panel rectangle.
SettingsLayout settings_layout(const Rect& panel);

// Draws the open dialog over everything else.
void draw_dialog(RenderContext& context, const OverlayState& state);

} // namespace zeplar
