#pragma once
// The settings record, its file, its defaults, the process-wide copy and the tool keys.
#include "base/colour.h"
#include "base/texts.h" // Language
#include "settings/key_action.h"
#include "settings/text_backdrop.h"
#include "settings/tool_kind.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zeplar {

// One key character per action, in file order: the tools freehand, line, arrow, rectangle,
// filled_rectangle, circle, badge, curve, text, blur, snip, pipette, laser, then the switches
// spotlight and cursor_highlight, then the highlighter. NO_KEY: the action has no key (a file from
// before it existed gave its key to another).
inline constexpr char32_t NO_KEY = 0;
inline constexpr size_t KEYBINDING_COUNT = 16;

struct KeyBindings {
    std::array<char32_t, KEYBINDING_COUNT> keys = {U'P', U'L', U'A', U'R', U'M', U'C', U'N', U'V',
                                                   U'T', U'X', U'S', U'I', U'K', U'F', U'O', U'H'};
};

inline bool operator==(const KeyBindings& a, const KeyBindings& b) {
    return a.keys == b.keys;
}

// The action of each binding, in the bindings' order.
inline constexpr std::array<KeyAction, KEYBINDING_COUNT> KEYBINDING_ACTIONS = {
    ToolKind::freehand,
    ToolKind::line,
    ToolKind::arrow,
    ToolKind::rectangle,
    ToolKind::filled_rectangle,
    ToolKind::circle,
    ToolKind::badge,
    ToolKind::curve,
    ToolKind::text,
    ToolKind::blur,
    ToolKind::snip,
    ToolKind::pipette,
    ToolKind::laser,
    PointerSwitch::spotlight,
    PointerSwitch::cursor_highlight,
    ToolKind::highlighter};

// The file key of each binding, in the same order.
inline constexpr std::array<std::string_view, KEYBINDING_COUNT> KEYBINDING_FILE_KEYS = {
    "freehand",   "line",    "arrow", "rectangle", "filled_rectangle",
    "circle",     "badge",   "curve", "text",      "blur",
    "snip",       "pipette", "laser", "spotlight", "cursor_highlight",
    "highlighter"};

// The spotlight's radius in pixels: its range, the wheel's step and where it starts.
inline constexpr float SPOTLIGHT_RADIUS_MIN = 40.0f;
inline constexpr float SPOTLIGHT_RADIUS_MAX = 800.0f;
inline constexpr float SPOTLIGHT_RADIUS_STEP = 20.0f;
inline constexpr float SPOTLIGHT_RADIUS_DEFAULT = 160.0f;

// A radius taken into the range and onto its steps (the nearest step; halves go up); a
// value that is no number gives the default.
float kept_spotlight_radius(float radius);
// The radius steps further (negative: smaller), within the range.
float stepped_spotlight_radius(float radius, int steps);

struct SettingsRecord {
    Language language = Language::Hungarian;
    std::string global_hotkey = "Ctrl+2";
    bool autostart = false;
    bool check_updates = true;
    // Saved PNG files carry the drawing, so that it can be opened again and changed.
    bool editable_png = true;
    Rgb last_color = {255, 59, 48};
    float last_thickness = 4.0f;
    float spotlight_radius = SPOTLIGHT_RADIUS_DEFAULT;
    KeyBindings keybindings;
    // The highlighter keeps a colour and a width of its own, apart from the other tools'.
    Rgb highlighter_color = {255, 235, 59};
    float highlighter_thickness = 18.0f;
    // The plate the next text is typed on.
    TextBackdrop text_backdrop = TextBackdrop::none;
};

bool operator==(const SettingsRecord& a, const SettingsRecord& b);

// Settings files larger than this are treated as unreadable: no hand-written settings file
// comes near it, and reading one must not stall start-up.
inline constexpr size_t MAX_SETTINGS_FILE_BYTES = 1024 * 1024;

// The two places of the settings file, in order of preference for reading and writing.
// Forming the second creates its folder.
struct SettingsPaths {
    std::optional<std::string> beside_executable;
    std::optional<std::string> app_data;
};
SettingsPaths settings_paths();

// A file of the program's own in the application-data folder (%APPDATA%\Zeplar), the folder
// made when missing; none without that folder.
std::optional<std::string> app_data_file(std::string_view name);

// The file text of a record, byte for byte as it is written.
std::string format_settings(const SettingsRecord& record);

// Reads a settings text field by field; a missing or malformed value keeps its default.
// Accepts any bytes.
SettingsRecord parse_settings(std::string_view text, bool autostart_default);

// Built from the first readable settings file, or the defaults. Never fails. A file that is
// there but cannot be read (not UTF-8, too large, refused) is skipped and kept as it is, and
// the person is told once (take_settings_notices).
SettingsRecord load_settings();

// Replaces the cached copy, brings the start-with-Windows value into line, writes the file
// where the next load reads it. When it cannot, the old file is kept and the person is told.
void save_settings(const SettingsRecord& record);

// What the person must hear of the settings file: each problem once a run for each file.
enum class SettingsProblem : uint8_t {
    unreadable, // the file is there but cannot be read; it is kept as it is
    unsaved,    // the settings could not be saved where the next start reads them
};
struct SettingsNotice {
    SettingsProblem problem = SettingsProblem::unreadable;
    std::string path;
    Language language = Language::Hungarian; // the person's, as far as known
    uint32_t error = 0;                      // unsaved: the system's code, 0 for none
};

// The notices raised since the last call, in order; each is handed out once.
std::vector<SettingsNotice> take_settings_notices();
// Forgets which notices were given: for tests, which stand for several runs of the program.
void forget_settings_notices();

// The settings file the program keeps its settings in: where the last save landed or, before
// the first save, where the last load found a save would land.
enum class SettingsPlace : uint8_t { beside_executable, app_data, nowhere };
struct SettingsFile {
    SettingsPlace place = SettingsPlace::nowhere;
    std::string path; // empty when nowhere
};
SettingsFile settings_file_in_use();

// Told after every save, on the saving thread, with the record saved: what shows a setting
// outside the overlay (the tray's tooltip) follows it at once. One listener; none at first.
using SettingsListener = void (*)(const SettingsRecord& saved);
void listen_to_saved_settings(SettingsListener listener);

// A copy of the cached record, loading it first when there is none.
SettingsRecord current_settings();

// Empties the cached copy, so that the next current_settings reads the file again, and
// forgets which file is in use.
void forget_cached_settings();

// The action bound to a key (ASCII letters in either case), the first in table order when a
// hand-edited file binds one key twice; none when nothing has it.
std::optional<KeyAction> action_for_key(const KeyBindings& bindings, char32_t key);
// The tool bound to a key; none when the key is no tool's (a switch's key included).
std::optional<ToolKind> tool_for_key(const KeyBindings& bindings, char32_t key);

// The key bound to an action, NO_KEY for none.
char32_t key_for(const KeyBindings& bindings, KeyAction action);
inline char32_t key_for_tool(const KeyBindings& bindings, ToolKind tool) {
    return key_for(bindings, tool);
}

// A virtual-key code of A to Z or 0 to 9: the keys a tool can be given.
constexpr bool is_letter_or_digit(uint32_t key) {
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}

// What became of a key given to an action.
struct KeyAssignment {
    bool assigned = true;
    // Refused: the action that keeps the key.
    std::optional<KeyAction> taken_by;
};

// Binds the key to the action. Between two tools the keys swap: the tool that held the key
// receives the other's old key. A key a switch holds, or a tool's key asked for by a switch,
// is refused, so that no key ever does two things and no switch moves silently.
KeyAssignment assign_key(KeyBindings& bindings, KeyAction action, char32_t key);

} // namespace zeplar
