#include "settings/settings.h"

#include "base/decimal_text.h"
#include "base/files.h"
#include "base/json_text.h"
#include "base/utf8.h"
#include "settings/autostart.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

namespace zeplar {

namespace {

std::mutex SETTINGS_LOCK;
std::optional<SettingsRecord> CACHED_SETTINGS;
// Guarded by SETTINGS_LOCK too. Known exactly once a save has landed; until then foreseen
// by each load.
SettingsFile FILE_IN_USE;
bool FILE_SAVED = false;

// Guards the notices only; never held with SETTINGS_LOCK.
std::mutex NOTICE_LOCK;
std::vector<SettingsNotice> PENDING_NOTICES;
std::set<std::pair<SettingsProblem, std::string>> TOLD;

void raise_notice(SettingsNotice notice) {
    std::lock_guard<std::mutex> lock(NOTICE_LOCK);
    if (TOLD.emplace(notice.problem, notice.path).second) {
        PENDING_NOTICES.push_back(std::move(notice));
    }
}

constexpr char32_t REPLACEMENT = 0xFFFD;

// Changes a to z and leaves other code points alone, so á and Á stay two different keys. Bindings
// are stored in this form and lookups convert to it.
char32_t ascii_upper(char32_t c) {
    return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c;
}

// Compares just the start of the value, in lower case, so text after the word does not matter.
// TRUE or 1 gives the fallback.
bool read_bool(std::string_view text, std::string_view key, bool fallback) {
    const auto value = json_value_text(text, key);
    if (!value) {
        return fallback;
    }
    const std::string_view rest = skip_unicode_space(*value);
    if (rest.starts_with("true")) {
        return true;
    }
    if (rest.starts_with("false")) {
        return false;
    }
    return fallback;
}

// A missing value counts as "hu", and so does any text other than the two English spellings. "
// English " is trimmed and lowered to "english" and is accepted.
Language read_language(std::string_view text) {
    const std::string_view raw = json_string_value(text, "language").value_or("hu");
    std::string lower(trim_unicode_space(raw));
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower == "en" || lower == "english" ? Language::English : Language::Hungarian;
}

// An optional plus sign, then only digits, at most 255.
std::optional<uint8_t> parse_byte(std::string_view piece) {
    if (!piece.empty() && piece.front() == '+') {
        piece.remove_prefix(1);
    }
    if (piece.empty()) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (char c : piece) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Checking after each digit rejects 256 at its last digit and keeps a long run of digits
        // from overflowing value.
        if (value > 255) {
            return std::nullopt;
        }
    }
    return static_cast<uint8_t>(value);
}

Rgb read_colour(std::string_view text, std::string_view key, Rgb fallback) {
    const auto value = json_value_text(text, key);
    if (!value) {
        return fallback;
    }
    const std::string_view rest = skip_unicode_space(*value);
    const size_t open = rest.find('[');
    if (open == std::string_view::npos) {
        return fallback;
    }
    const size_t close = rest.find(']', open + 1);
    if (close == std::string_view::npos) {
        return fallback;
    }
    std::string_view list = rest.substr(open + 1, close - open - 1);
    std::array<uint8_t, 3> kept{};
    size_t count = 0;
    for (;;) {
        const size_t comma = list.find(',');
        const auto number = parse_byte(trim_unicode_space(list.substr(0, comma)));
        if (number) {
            if (count < kept.size()) {
                kept[count] = *number;
            }
            ++count;
        }
        if (comma == std::string_view::npos) {
            break;
        }
        list.remove_prefix(comma + 1);
    }
    if (count != 3) {
        return fallback;
    }
    return Rgb{kept[0], kept[1], kept[2]};
}

// A decimal number made of an optional leading minus, digits and at most one point, with
// at least one digit.
std::optional<float> parse_decimal(std::string_view run) {
    std::string_view body = run;
    if (!body.empty() && body.front() == '-') {
        body.remove_prefix(1);
    }
    bool point = false;
    bool digit = false;
    bool whole_part_nonzero = false;
    for (char c : body) {
        if (c == '.') {
            if (point) {
                return std::nullopt;
            }
            point = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
            whole_part_nonzero = whole_part_nonzero || (!point && c != '0');
        } else {
            return std::nullopt;
        }
    }
    if (!digit) {
        return std::nullopt;
    }
    float value = 0.0f;
    const auto [end, error] = decimal_to_float(run.data(), run.data() + run.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too small to hold reads as zero; too large would be an endless stroke width.
        if (whole_part_nonzero) {
            return std::nullopt;
        }
        return run.front() == '-' ? -0.0f : 0.0f;
    }
    if (error != std::errc{} || end != run.data() + run.size()) {
        return std::nullopt;
    }
    return value;
}

float read_thickness(std::string_view text, std::string_view key, float fallback) {
    const auto value = json_value_text(text, key);
    if (!value) {
        return fallback;
    }
    const std::string_view rest = skip_unicode_space(*value);
    size_t length = 0;
    while (length < rest.size() && ((rest[length] >= '0' && rest[length] <= '9') ||
                                    rest[length] == '-' || rest[length] == '.')) {
        ++length;
    }
    return parse_decimal(rest.substr(0, length)).value_or(fallback);
}

// Takes the first code point of the value and ignores the rest, so "pen" binds P. An empty string
// counts as missing.
char32_t read_key(std::string_view text, std::string_view key, char32_t fallback) {
    const std::string_view value = json_string_value(text, key).value_or("");
    if (value.empty()) {
        return fallback;
    }
    size_t i = 0;
    return ascii_upper(next_code_point(value, i));
}

// The value must already be JSON text: strings pass through quoted first, numbers and booleans go
// in bare. The last entry of an object needs comma false, since JSON allows no trailing comma.
void append_line(std::string& out, std::string_view indent, std::string_view key,
                 std::string_view value, bool comma) {
    out += indent;
    out += '"';
    out += key;
    out += "\": ";
    out += value;
    if (comma) {
        out += ',';
    }
    out += '\n';
}

std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

// The exact value rounded to one decimal, halves to even. The program never sets a locale,
// so the point is a point. (printf rather than to_chars, whose float tables would add about
// 170 KB to the executable.)
std::string thickness_text(float width) {
    // The largest float has 39 digits before the point; with a sign, ".0" and the terminator that
    // makes 43 characters, so the text fits.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(width));
    return buffer;
}

// Keeps the final separator, so a file name can be appended directly: "C:\Apps\Zeplar.exe" gives
// "C:\Apps\". A path without a separator gives an empty string, which settings_paths takes as no
// folder.
std::string folder_of(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string join_path(const std::string& folder, std::string_view name) {
    std::string out = folder;
    if (!out.empty() && out.back() != '\\' && out.back() != '/') {
        out += '\\';
    }
    out += name;
    return out;
}

enum class FileState : uint8_t { missing, text, unreadable };

struct ProbedFile {
    FileState state = FileState::missing;
    std::string text;
    std::optional<Language> language; // what an unreadable file names, when it names one
};

// A folder is no settings file; a file that is there but gives no UTF-8 text is unreadable.
ProbedFile probe_settings_file(const std::string& path) {
    if (is_folder(path)) {
        return {};
    }
    std::optional<std::string> bytes = read_file(path, MAX_SETTINGS_FILE_BYTES);
    if (bytes && is_valid_utf8(*bytes)) {
        return {FileState::text, std::move(*bytes), std::nullopt};
    }
    if (bytes) {
        std::optional<Language> language;
        if (json_string_value(*bytes, "language")) {
            language = read_language(*bytes);
        }
        return {FileState::unreadable, {}, language};
    }
    return {file_exists(path) ? FileState::unreadable : FileState::missing, {}, std::nullopt};
}

size_t binding_index(KeyAction action) {
    for (size_t i = 0; i < KEYBINDING_ACTIONS.size(); ++i) {
        if (KEYBINDING_ACTIONS[i] == action) {
            return i;
        }
    }
    return 0;
}

// The bindings that came after the first twelve: a file written before them lacks them, and
// may already give their default keys to others.
constexpr size_t FIRST_NEWER_BINDING = 12;

float read_spotlight_radius(std::string_view text) {
    const auto value = json_value_text(text, "spotlight_radius");
    if (!value) {
        return SPOTLIGHT_RADIUS_DEFAULT;
    }
    const std::string_view rest = skip_unicode_space(*value);
    size_t length = 0;
    while (length < rest.size() && ((rest[length] >= '0' && rest[length] <= '9') ||
                                    rest[length] == '-' || rest[length] == '.')) {
        ++length;
    }
    return kept_spotlight_radius(
        parse_decimal(rest.substr(0, length)).value_or(SPOTLIGHT_RADIUS_DEFAULT));
}

constexpr std::array<std::string_view, 3> BACKDROP_NAMES = {"none", "dark", "light"};

TextBackdrop read_backdrop(std::string_view text) {
    const std::string_view value =
        trim_unicode_space(json_string_value(text, "text_backdrop").value_or(""));
    for (size_t i = 0; i < BACKDROP_NAMES.size(); ++i) {
        if (value == BACKDROP_NAMES[i]) {
            return static_cast<TextBackdrop>(i);
        }
    }
    return TextBackdrop::none;
}

std::string colour_text(Rgb colour) {
    return "[" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " +
           std::to_string(colour.b) + "]";
}

} // namespace

bool operator==(const SettingsRecord& a, const SettingsRecord& b) {
    return a.language == b.language && a.global_hotkey == b.global_hotkey &&
           a.autostart == b.autostart && a.check_updates == b.check_updates &&
           a.editable_png == b.editable_png &&
           a.last_color == b.last_color && a.last_thickness == b.last_thickness &&
           a.spotlight_radius == b.spotlight_radius && a.keybindings == b.keybindings &&
           a.highlighter_color == b.highlighter_color &&
           a.highlighter_thickness == b.highlighter_thickness && a.text_backdrop == b.text_backdrop;
}

// A place that cannot be worked out stays empty, and callers skip it. The environment is read
// again on each call.
SettingsPaths settings_paths() {
    SettingsPaths paths;
    if (const auto exe = executable_path()) {
        const std::string folder = folder_of(*exe);
        if (!folder.empty()) {
            paths.beside_executable = folder + "Zeplar.json";
        }
    }
    // An empty value would make a path relative to whatever folder the program started in.
    const auto app_data = environment_variable("APPDATA");
    if (app_data && !app_data->empty()) {
        const std::string folder = join_path(*app_data, "Zeplar");
        create_folders(folder);
        paths.app_data = join_path(folder, "settings.json");
    }
    return paths;
}

std::optional<std::string> app_data_file(std::string_view name) {
    const auto app_data = environment_variable("APPDATA");
    if (!app_data || app_data->empty()) {
        return std::nullopt;
    }
    const std::string folder = join_path(*app_data, "Zeplar");
    if (!create_folders(folder)) {
        return std::nullopt;
    }
    return join_path(folder, name);
}

std::string format_settings(const SettingsRecord& record) {
    std::string out = "{\n";
    append_line(out, "  ", "language", quoted(record.language == Language::English ? "en" : "hu"),
                true);
    append_line(out, "  ", "global_hotkey", quoted(record.global_hotkey), true);
    append_line(out, "  ", "autostart", record.autostart ? "true" : "false", true);
    append_line(out, "  ", "check_updates", record.check_updates ? "true" : "false", true);
    append_line(out, "  ", "editable_png", record.editable_png ? "true" : "false", true);
    append_line(out, "  ", "last_color", colour_text(record.last_color), true);
    append_line(out, "  ", "last_thickness", thickness_text(record.last_thickness), true);
    append_line(out, "  ", "spotlight_radius",
                std::to_string(static_cast<int>(kept_spotlight_radius(record.spotlight_radius))),
                true);
    append_line(out, "  ", "highlighter_color", colour_text(record.highlighter_color), true);
    append_line(out, "  ", "highlighter_thickness", thickness_text(record.highlighter_thickness),
                true);
    append_line(out, "  ", "text_backdrop",
                quoted(BACKDROP_NAMES[static_cast<size_t>(record.text_backdrop)]), true);
    out += "  \"keybindings\": {\n";
    for (size_t i = 0; i < KEYBINDING_FILE_KEYS.size(); ++i) {
        // A key that is no Unicode scalar (only code could set one) would spoil the file.
        char32_t c = record.keybindings.keys[i];
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = REPLACEMENT;
        }
        std::string key;
        if (c != NO_KEY) {
            append_utf8(key, c);
        }
        append_line(out, "    ", KEYBINDING_FILE_KEYS[i], quoted(key),
                    i + 1 < KEYBINDING_FILE_KEYS.size());
    }
    out += "  }\n}\n";
    return out;
}

SettingsRecord parse_settings(std::string_view text, bool autostart_default) {
    const SettingsRecord defaults;
    SettingsRecord record;
    record.language = read_language(text);
    record.global_hotkey = std::string(json_string_value(text, "global_hotkey").value_or("Ctrl+2"));
    record.autostart = read_bool(text, "autostart", autostart_default);
    record.check_updates = read_bool(text, "check_updates", defaults.check_updates);
    record.editable_png = read_bool(text, "editable_png", defaults.editable_png);
    record.last_color = read_colour(text, "last_color", defaults.last_color);
    record.last_thickness = read_thickness(text, "last_thickness", defaults.last_thickness);
    record.highlighter_color = read_colour(text, "highlighter_color", defaults.highlighter_color);
    record.highlighter_thickness =
        read_thickness(text, "highlighter_thickness", defaults.highlighter_thickness);
    record.text_backdrop = read_backdrop(text);
    record.spotlight_radius = read_spotlight_radius(text);
    std::array<bool, KEYBINDING_COUNT> from_file{};
    for (size_t i = 0; i < KEYBINDING_FILE_KEYS.size(); ++i) {
        record.keybindings.keys[i] = read_key(text, KEYBINDING_FILE_KEYS[i], NO_KEY);
        from_file[i] = record.keybindings.keys[i] != NO_KEY;
        if (!from_file[i]) {
            record.keybindings.keys[i] = defaults.keybindings.keys[i];
        }
    }
    // A newer action's default key that the file gives to another stays with that one: the
    // newer action has no key until one is chosen for it.
    for (size_t i = FIRST_NEWER_BINDING; i < KEYBINDING_COUNT; ++i) {
        if (from_file[i]) {
            continue;
        }
        for (size_t j = 0; j < KEYBINDING_COUNT; ++j) {
            if (j != i && from_file[j] &&
                record.keybindings.keys[j] == record.keybindings.keys[i]) {
                record.keybindings.keys[i] = NO_KEY;
                break;
            }
        }
    }
    return record;
}

namespace {

SettingsFile file_at(const SettingsPaths& paths, const std::optional<std::string>& path) {
    if (!path) {
        return {};
    }
    const SettingsPlace place = path == paths.beside_executable ? SettingsPlace::beside_executable
                                                                : SettingsPlace::app_data;
    return {place, *path};
}

// Where save_settings would write now: beside the program when a new file can be made there
// or one already is, else in the application-data folder.
SettingsFile foresee_settings_file(const SettingsPaths& paths) {
    if (paths.beside_executable &&
        (file_exists(*paths.beside_executable) || can_make_file_beside(*paths.beside_executable))) {
        return file_at(paths, paths.beside_executable);
    }
    return file_at(paths, paths.app_data);
}

void note_file_in_use(const SettingsFile& file, bool saved) {
    std::lock_guard<std::mutex> lock(SETTINGS_LOCK);
    if (saved || !FILE_SAVED) {
        FILE_IN_USE = file;
        FILE_SAVED = FILE_SAVED || saved;
    }
}

} // namespace

SettingsRecord load_settings() {
    const bool autostart_default = autostart_enabled();
    const SettingsPaths paths = settings_paths();
    bool saved_already = false;
    {
        std::lock_guard<std::mutex> lock(SETTINGS_LOCK);
        saved_already = FILE_SAVED;
    }
    if (!saved_already) {
        note_file_in_use(foresee_settings_file(paths), false);
    }
    // Each with the language the file names, if any; else the one finally loaded.
    std::vector<std::pair<std::string, std::optional<Language>>> unreadable;
    std::optional<SettingsRecord> record;
    for (const auto& path : {paths.beside_executable, paths.app_data}) {
        if (!path) {
            continue;
        }
        const ProbedFile file = probe_settings_file(*path);
        if (file.state == FileState::text) {
            record = parse_settings(file.text, autostart_default);
            break;
        }
        if (file.state == FileState::unreadable) {
            // Kept as it is: saves never go over it, and the person is told where it is.
            unreadable.emplace_back(*path, file.language);
        }
    }
    if (!record) {
        record = SettingsRecord{};
        record->autostart = autostart_default;
    }
    for (auto& [path, language] : unreadable) {
        raise_notice({SettingsProblem::unreadable, std::move(path),
                      language.value_or(record->language), NO_ERROR_CODE});
    }
    return *record;
}

namespace {

std::atomic<SettingsListener> SAVED_LISTENER{nullptr};

// Writes the text where the next load reads it; the file written, or nowhere, and then the
// person is told.
SettingsFile write_settings_file(const std::string& text, const SettingsRecord& record) {
    // The save goes to the first place whose file the next load reads: a settings file that
    // is there stops the search, whether or not the save can be written over it; a missing
    // one (or a folder in its place) is passed by the load, and so by the save; a file that
    // cannot be read is kept and passed by both.
    const SettingsPaths paths = settings_paths();
    std::optional<std::string> unsaved_path;
    SystemError unsaved_error = NO_ERROR_CODE;
    Language language = record.language;
    for (const auto& path : {paths.beside_executable, paths.app_data}) {
        if (!path) {
            continue;
        }
        const ProbedFile file = probe_settings_file(*path);
        if (file.state == FileState::unreadable) {
            if (!unsaved_path) {
                unsaved_path = *path;
                language = file.language.value_or(language); // as its own notice was told
            }
            continue;
        }
        const ReplaceResult result = replace_file(*path, text);
        if (result.error == NO_ERROR_CODE) {
            return file_at(paths, *path);
        }
        if (file.state == FileState::text) {
            // A folder that takes no new file may still let its file be written in place. Any
            // other failure keeps the old file whole rather than risk leaving it short.
            if (result.failed_at == ReplaceStep::temporary && result.error == ACCESS_DENIED_CODE &&
                write_file_in_place(*path, text)) {
                return file_at(paths, *path);
            }
            raise_notice({SettingsProblem::unsaved, *path, record.language, result.error});
            return {};
        }
        if (!unsaved_path) {
            unsaved_path = *path;
            unsaved_error = result.error;
        }
    }
    raise_notice(
        {SettingsProblem::unsaved, unsaved_path.value_or(std::string()), language, unsaved_error});
    return {};
}

} // namespace

void save_settings(const SettingsRecord& record) {
    {
        std::lock_guard<std::mutex> lock(SETTINGS_LOCK);
        CACHED_SETTINGS = record;
    }
    const std::string text = format_settings(record);

    switch (run_key_state()) {
    case RunKeyState::value_present:
        if (!record.autostart) {
            set_autostart(false);
        }
        break;
    case RunKeyState::value_absent:
    case RunKeyState::key_unavailable:
        if (record.autostart) {
            set_autostart(true);
        }
        break;
    }

    note_file_in_use(write_settings_file(text, record), true);
    if (const SettingsListener listener = SAVED_LISTENER.load()) {
        listener(record);
    }
}

void listen_to_saved_settings(SettingsListener listener) {
    SAVED_LISTENER.store(listener);
}

// The record is returned by value: a caller's changes reach the cache only when passed to
// save_settings.
SettingsRecord current_settings() {
    {
        std::lock_guard<std::mutex> lock(SETTINGS_LOCK);
        if (CACHED_SETTINGS) {
            return *CACHED_SETTINGS;
        }
    }
    SettingsRecord loaded = load_settings();
    std::lock_guard<std::mutex> lock(SETTINGS_LOCK);
    CACHED_SETTINGS = loaded;
    return loaded;
}

std::vector<SettingsNotice> take_settings_notices() {
    std::lock_guard<std::mutex> lock(NOTICE_LOCK);
    std::vector<SettingsNotice> out;
    out.swap(PENDING_NOTICES);
    return out;
}

void forget_settings_notices() {
    std::lock_guard<std::mutex> lock(NOTICE_LOCK);
    PENDING_NOTICES.clear();
    TOLD.clear();
}

void forget_cached_settings() {
    std::lock_guard<std::mutex> lock(SETTINGS_LOCK);
    CACHED_SETTINGS.reset();
    FILE_IN_USE = {};
    FILE_SAVED = false;
}

SettingsFile settings_file_in_use() {
    std::lock_guard<std::mutex> lock(SETTINGS_LOCK);
    return FILE_IN_USE;
}

float kept_spotlight_radius(float radius) {
    if (!(radius == radius)) {
        return SPOTLIGHT_RADIUS_DEFAULT;
    }
    const float clamped = std::clamp(radius, SPOTLIGHT_RADIUS_MIN, SPOTLIGHT_RADIUS_MAX);
    const float steps = std::floor((clamped - SPOTLIGHT_RADIUS_MIN) / SPOTLIGHT_RADIUS_STEP + 0.5f);
    return SPOTLIGHT_RADIUS_MIN + steps * SPOTLIGHT_RADIUS_STEP;
}

float stepped_spotlight_radius(float radius, int steps) {
    const float kept = kept_spotlight_radius(radius);
    // Far more steps than the range holds are as many as it holds, and never overflow.
    const int bounded = std::clamp(steps, -100, 100);
    return kept_spotlight_radius(kept + static_cast<float>(bounded) * SPOTLIGHT_RADIUS_STEP);
}

std::optional<KeyAction> action_for_key(const KeyBindings& bindings, char32_t key) {
    const char32_t wanted = ascii_upper(key);
    if (wanted == NO_KEY) {
        return std::nullopt;
    }
    for (size_t i = 0; i < bindings.keys.size(); ++i) {
        if (bindings.keys[i] == wanted) {
            return KEYBINDING_ACTIONS[i];
        }
    }
    return std::nullopt;
}

std::optional<ToolKind> tool_for_key(const KeyBindings& bindings, char32_t key) {
    const std::optional<KeyAction> action = action_for_key(bindings, key);
    if (!action || !action->is_tool()) {
        return std::nullopt;
    }
    return action->tool();
}

char32_t key_for(const KeyBindings& bindings, KeyAction action) {
    return bindings.keys[binding_index(action)];
}

KeyAssignment assign_key(KeyBindings& bindings, KeyAction action, char32_t key) {
    const char32_t wanted = ascii_upper(key);
    const size_t own = binding_index(action);
    const char32_t old = bindings.keys[own];
    if (old == wanted) {
        return {};
    }
    for (size_t i = 0; i < bindings.keys.size(); ++i) {
        if (i == own || bindings.keys[i] != wanted) {
            continue;
        }
        const KeyAction holder = KEYBINDING_ACTIONS[i];
        // A swap needs a key to give back, and never moves a switch.
        if (!holder.is_tool() || !action.is_tool() || old == NO_KEY) {
            return {false, holder};
        }
        bindings.keys[i] = old;
        break;
    }
    bindings.keys[own] = wanted;
    return {};
}

} // namespace zeplar
