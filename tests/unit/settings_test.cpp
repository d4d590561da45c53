/*
 * Checks how settings are turned from text into a record and back, where they are loaded and
 * saved, and which key belongs to which action. The parsing and formatting tests work on strings
 * alone, while the load and save tests run against a fake file system and a fake registry value.
 * Those fakes live outside the tests, as do the cached settings and the list of pending notices,
 * so the fixtures reset them around each test. Tables of cases drive most rules: each row arranges
 * an input or a fault, and one test body compares the result with the expected record, file or
 * notice.
 */
#include "base/utf8.h"
#include "case_name.h"
#include "fakes/fake_autostart.h"
#include "fakes/fake_files.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace zeplar {

// Lets a failed comparison print the record as readable text. The casts to int make the language
// and the colour channels come out as numbers, whatever small type holds them.
std::ostream& operator<<(std::ostream& os, const SettingsRecord& r) {
    os << "{language " << int(r.language) << ", hotkey '" << r.global_hotkey << "', autostart "
       << r.autostart << ", updates " << r.check_updates << ", editable " << r.editable_png
       << ", colour " << int(r.last_color.r)
       << "/" << int(r.last_color.g) << "/" << int(r.last_color.b) << ", width " << r.last_thickness
       << ", keys";
    // The stream is switched to hex for each key and straight back to decimal, because the setting
    // would otherwise stick to later numbers in the same message. A key of P prints as U+50.
    for (char32_t k : r.keybindings.keys) {
        os << " U+" << std::hex << uint32_t(k) << std::dec;
    }
    return os << "}";
}

namespace {

// The settings file shares the folder and base name of the fake executable, C:\Tools\Zeplar.exe.
// Tests that lock the folder C:\Tools depend on this path lying in it.
const std::string EXE_JSON = "C:\\Tools\\Zeplar.json";
const std::string APPDATA = "C:\\Users\\ada\\AppData\\Roaming";
// Built from APPDATA, which has to stay defined above it: constants in one source file are
// initialised from top to bottom.
const std::string APPDATA_JSON = APPDATA + "\\Zeplar\\settings.json";

// Gives each test a fresh fake machine with both settings locations available. Tests then take
// things away, such as the APPDATA variable or the right to write in a folder, before they call
// the settings functions.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset_files();
        fake::reset_run_key();
        // Set after the reset, so that the reset cannot undo it. Tests that need a machine with
        // only one location erase it again.
        fake::files().environment["APPDATA"] = APPDATA;
        forget_cached_settings();
        forget_settings_notices();
    }
    // The cached record and the notices outlive a test, so they are dropped here too and cannot
    // leak into a test that does not use this fixture.
    void TearDown() override {
        forget_cached_settings();
        forget_settings_notices();
    }
};

// The notices given since the last look, as "unreadable PATH en" or "unsaved PATH hu 112".
std::vector<std::string> notices() {
    // Turns each notice into one line, so that a test can compare a whole list at once and see
    // order, count and content together. Taking the notices also empties the list, which is why a
    // second call shows only what came in between.
    std::vector<std::string> out;
    for (const SettingsNotice& n : take_settings_notices()) {
        std::string line = n.problem == SettingsProblem::unreadable ? "unreadable " : "unsaved ";
        line += n.path;
        // Every language other than English prints as hu, so a further language would need its own
        // branch here.
        line += n.language == Language::English ? " en" : " hu";
        // The error number belongs to failed saves only: a save gives a line such as "unsaved
        // C:\Tools\Zeplar.json en 5", while an unreadable file gives no number.
        if (n.problem == SettingsProblem::unsaved) {
            line += " " + std::to_string(n.error);
        }
        out.push_back(line);
    }
    return out;
}

using Lines = std::vector<std::string>;

// ---- the reader, one case per rule -------------------------------------------------------

struct ParseCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the table.
    const char* name;
    std::string text;
    // Stands for the state of the registry, which the parser receives from its caller. It shows in
    // the result only when the text has no readable autostart of its own.
    bool autostart_default;
    std::function<void(SettingsRecord&)> change; // applied to the defaults
};

// Without this, GoogleTest would describe a failing case by the raw bytes of the struct; the name
// says which row it was.
std::ostream& operator<<(std::ostream& os, const ParseCase& c) {
    return os << c.name;
}

class ParseSettings : public ::testing::TestWithParam<ParseCase> {};

// The expected record starts from the defaults and takes only the row's change. As the whole
// record is compared, a row fails if its field is misread, and also if reading it disturbs another
// field.
TEST_P(ParseSettings, ReadsEachFieldOnItsOwn) {
    const ParseCase& c = GetParam();
    SettingsRecord expected;
    expected.autostart = c.autostart_default;
    c.change(expected);
    EXPECT_EQ(parse_settings(c.text, c.autostart_default), expected);
}

// Writes straight into the slot that stands at the tool's position in KEYBINDING_ACTIONS. It
// neither swaps nor refuses as assign_key does, so an expected record can also describe states
// such as NO_KEY. A tool that is not in the table changes nothing.
void set_key(SettingsRecord& r, ToolKind tool, char32_t key) {
    for (size_t i = 0; i < KEYBINDING_ACTIONS.size(); ++i) {
        if (KEYBINDING_ACTIONS[i] == tool) {
            r.keybindings.keys[i] = key;
        }
    }
}

// An empty change means that the text is not accepted for its field and the default stays. Numbers
// follow finer rules: 1e3 reads as 1.0 because the run of number characters ends at the e, while
// 1.2.3 is one run that is no number and is dropped. A 1 with sixty zeros is beyond a float and
// keeps the default, but a fraction too small for a float reads as 0. A radius is moved rather
// than refused: 171 gives 180, 5 gives 40 and 5000.5 gives 800.
const ParseCase PARSE_CASES[] = {
    {"language_en_alone", R"({"language": "en"})", false,
     [](SettingsRecord& r) { r.language = Language::English; }},
    {"language_english_with_blanks", "{\"language\": \"  English \t\"}", false,
     [](SettingsRecord& r) { r.language = Language::English; }},
    {"language_upper_case", R"({"language": "EN"})", false,
     [](SettingsRecord& r) { r.language = Language::English; }},
    {"language_de", R"({"language": "de"})", false, [](SettingsRecord&) {}},
    {"language_missing", R"({"global_hotkey": "F8"})", false,
     [](SettingsRecord& r) { r.global_hotkey = "F8"; }},
    {"language_unquoted", R"({"language": en})", false, [](SettingsRecord&) {}},
    {"hotkey_verbatim_backslash", R"({"global_hotkey": "Ctrl\+2"})", false,
     [](SettingsRecord& r) { r.global_hotkey = "Ctrl\\+2"; }},
    {"hotkey_missing_close_quote", R"({"global_hotkey": "F8})", false, [](SettingsRecord&) {}},
    {"colour_two_numbers", R"({"last_color": [10, 20]})", false, [](SettingsRecord&) {}},
    {"colour_four_numbers", R"({"last_color": [10, 20, 30, 40]})", false, [](SettingsRecord&) {}},
    {"colour_skips_word", R"({"last_color": [10, x, 20, 30]})", false,
     [](SettingsRecord& r) {
         // The word x is skipped without being counted, so exactly three numbers remain and the
         // colour is accepted. Two or four usable numbers leave the default.
         r.last_color = {10, 20, 30};
     }},
    {"colour_skips_out_of_range", R"({"last_color": [300, 1, 2, 3]})", false,
     [](SettingsRecord& r) {
         // 300 does not fit a channel, whose largest value is 255, and is passed over like a word.
         // The three that remain make the colour, so 1 becomes the red channel.
         r.last_color = {1, 2, 3};
     }},
    {"colour_plus_signs_and_blanks", "{\"last_color\": [ +7 ,\n8,009 ]}", false,
     [](SettingsRecord& r) {
         // A leading plus, blanks and a line break are allowed around a number, and 009 is decimal
         // 9: leading zeros do not make it octal.
         r.last_color = {7, 8, 9};
     }},
    {"colour_no_closing_bracket", R"({"last_color": [1, 2, 3})", false, [](SettingsRecord&) {}},
    {"thickness_bare_seven", R"({"last_thickness": 7})", false,
     [](SettingsRecord& r) { r.last_thickness = 7.0f; }},
    {"thickness_exponent_stops_run", R"({"last_thickness": 1e3})", false,
     [](SettingsRecord& r) { r.last_thickness = 1.0f; }},
    {"thickness_quoted_word", R"({"last_thickness": "wide"})", false, [](SettingsRecord&) {}},
    {"thickness_negative_kept", R"({"last_thickness": -2.5})", false,
     [](SettingsRecord& r) { r.last_thickness = -2.5f; }},
    {"thickness_two_points", R"({"last_thickness": 1.2.3})", false, [](SettingsRecord&) {}},
    {"thickness_lone_minus", R"({"last_thickness": -})", false, [](SettingsRecord&) {}},
    {"thickness_too_large_for_a_float", R"({"last_thickness": 1)" + std::string(60, '0') + "}",
     false, [](SettingsRecord&) {}},
    {"thickness_too_small_reads_zero", R"({"last_thickness": 0.)" + std::string(60, '0') + "1}",
     false, [](SettingsRecord& r) { r.last_thickness = 0.0f; }},
    {"key_lower_case_q", R"({"keybindings": {"freehand": "q"}})", false,
     [](SettingsRecord& r) { set_key(r, ToolKind::freehand, U'Q'); }},
    {"key_empty_keeps_default", R"({"keybindings": {"freehand": ""}})", false,
     [](SettingsRecord&) {}},
    {"key_e_acute_unchanged", "{\"keybindings\": {\"freehand\": \"\xC3\xA9\"}}", false,
     [](SettingsRecord& r) { set_key(r, ToolKind::freehand, U'\u00E9'); }},
    {"key_first_character_only", R"({"keybindings": {"pipette": "zy"}})", false,
     [](SettingsRecord& r) { set_key(r, ToolKind::pipette, U'Z'); }},
    {"key_found_outside_its_object", R"({"line": "k"})", false,
     [](SettingsRecord& r) {
         // The action's name is looked for in the whole text, so a key counts even without the
         // keybindings object around it.
         set_key(r, ToolKind::line, U'K');
         set_key(r, ToolKind::laser, NO_KEY); // the older file's K stays the line's
     }},
    {"radius_on_a_step", R"({"spotlight_radius": 300})", false,
     [](SettingsRecord& r) { r.spotlight_radius = 300.0f; }},
    {"radius_to_the_nearest_step", R"({"spotlight_radius": 171})", false,
     [](SettingsRecord& r) { r.spotlight_radius = 180.0f; }},
    {"radius_below_the_range", R"({"spotlight_radius": 5})", false,
     [](SettingsRecord& r) { r.spotlight_radius = 40.0f; }},
    {"radius_above_the_range", R"({"spotlight_radius": 5000.5})", false,
     [](SettingsRecord& r) { r.spotlight_radius = 800.0f; }},
    {"radius_negative", R"({"spotlight_radius": -160})", false,
     [](SettingsRecord& r) { r.spotlight_radius = 40.0f; }},
    {"radius_word", R"({"spotlight_radius": "wide"})", false, [](SettingsRecord&) {}},
    {"older_file_gives_its_keys_first", R"({"keybindings": {"freehand": "F", "blur": "k"}})", false,
     [](SettingsRecord& r) {
         // Keys named in the file are settled before the defaults of newer actions. F and K are
         // the defaults of the spotlight and the laser, so both of those end without a key instead
         // of sharing one.
         set_key(r, ToolKind::freehand, U'F');
         set_key(r, ToolKind::blur, U'K');
         set_key(r, ToolKind::laser, NO_KEY);
         r.keybindings.keys[13] = NO_KEY; // the spotlight's F is the pen's
     }},
    {"newer_action_keys_read", R"({"keybindings": {"laser": "j", "cursor_highlight": "7"}})", false,
     [](SettingsRecord& r) {
         // Neither J nor 7 is a default of another action, so nothing has to give way here.
         set_key(r, ToolKind::laser, U'J');
         // Slot 14 is the cursor highlight. It is a PointerSwitch and not a ToolKind, so set_key
         // cannot reach it and the slot is written by its index.
         r.keybindings.keys[14] = U'7';
     }},
    {"a_newer_file_is_read_the_old_way",
     R"({"language": "en", "spotlight_radius": 220, "pointer_trail_ms": 900,
         "keybindings": {"freehand": "q", "highlighter": "H"}, "future": {"a": [1, 2]}})",
     false,
     [](SettingsRecord& r) {
         // Only the fields whose values differ from the defaults are listed. Names the parser does
         // not know, such as pointer_trail_ms and the nested future object, are passed over, and
         // the H given to the highlighter is its default anyway.
         r.language = Language::English;
         r.spotlight_radius = 220.0f;
         set_key(r, ToolKind::freehand, U'Q');
     }},
    {"blank_before_colon_follows_registry", R"({"autostart" : false})", true,
     [](SettingsRecord&) {}},
    {"autostart_false_over_registry", R"({"autostart": false})", true,
     [](SettingsRecord& r) { r.autostart = false; }},
    {"bool_after_unicode_blanks", "{\"check_updates\":\xC2\xA0\n\tfalse}", false,
     [](SettingsRecord& r) { r.check_updates = false; }},
    {"bool_capitalised_is_not_a_bool", R"({"check_updates": False})", false,
     [](SettingsRecord&) {}},
    {"empty_text", "", true, [](SettingsRecord&) {}},
    {"editable_png_off", R"({"editable_png": false})", false,
     [](SettingsRecord& r) { r.editable_png = false; }},
    // An older file, without the key, keeps drawings editable.
    {"older_file_keeps_drawings_editable",
     R"({"language": "en", "check_updates": true, "last_thickness": 6.0})", false,
     [](SettingsRecord& r) {
         r.language = Language::English;
         r.last_thickness = 6.0f;
     }},
};

// The generator names each test after its row instead of its position, so adding or moving a row
// does not rename the others.
INSTANTIATE_TEST_SUITE_P(Cases, ParseSettings, ::testing::ValuesIn(PARSE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the file text ------------------------------------------------------------------------

const char DEFAULT_TEXT[] = "{\n"
                            "  \"language\": \"hu\",\n"
                            "  \"global_hotkey\": \"Ctrl+2\",\n"
                            "  \"autostart\": false,\n"
                            "  \"check_updates\": true,\n"
                            "  \"editable_png\": true,\n"
                            "  \"last_color\": [255, 59, 48],\n"
                            "  \"last_thickness\": 4.0,\n"
                            "  \"spotlight_radius\": 160,\n"
                            "  \"highlighter_color\": [255, 235, 59],\n"
                            "  \"highlighter_thickness\": 18.0,\n"
                            "  \"text_backdrop\": \"none\",\n"
                            "  \"keybindings\": {\n"
                            "    \"freehand\": \"P\",\n"
                            "    \"line\": \"L\",\n"
                            "    \"arrow\": \"A\",\n"
                            "    \"rectangle\": \"R\",\n"
                            "    \"filled_rectangle\": \"M\",\n"
                            "    \"circle\": \"C\",\n"
                            "    \"badge\": \"N\",\n"
                            "    \"curve\": \"V\",\n"
                            "    \"text\": \"T\",\n"
                            "    \"blur\": \"X\",\n"
                            "    \"snip\": \"S\",\n"
                            "    \"pipette\": \"I\",\n"
                            "    \"laser\": \"K\",\n"
                            "    \"spotlight\": \"F\",\n"
                            "    \"cursor_highlight\": \"O\",\n"
                            "    \"highlighter\": \"H\"\n"
                            "  }\n"
                            "}\n";

// A file written before the laser, the spotlight and the cursor highlight existed reads as
// the defaults: K, F, O and a radius of 160.
TEST(SettingsText, AnOlderFileLoadsWithTheNewDefaults) {
    const std::string older = "{\n"
                              "  \"language\": \"hu\",\n"
                              "  \"global_hotkey\": \"Ctrl+2\",\n"
                              "  \"autostart\": false,\n"
                              "  \"check_updates\": true,\n"
                              "  \"last_color\": [255, 59, 48],\n"
                              "  \"last_thickness\": 4.0,\n"
                              "  \"keybindings\": {\n"
                              "    \"freehand\": \"P\",\n"
                              "    \"pipette\": \"I\"\n"
                              "  }\n"
                              "}\n";
    const SettingsRecord read = parse_settings(older, false);
    // The record's own defaults are the expected value here, so this shows only that the missing
    // keys leave them alone.
    EXPECT_EQ(read, SettingsRecord{});
    // These name the defaults outright. If a default in the record itself changed, the comparison
    // above would still hold, but these checks would fail.
    EXPECT_EQ(key_for_tool(read.keybindings, ToolKind::laser), U'K');
    EXPECT_EQ(key_for(read.keybindings, PointerSwitch::spotlight), U'F');
    EXPECT_EQ(key_for(read.keybindings, PointerSwitch::cursor_highlight), U'O');
    EXPECT_FLOAT_EQ(read.spotlight_radius, 160.0f);
}

// J, 5 and Q are free among the defaults, so each assignment is accepted. The laser is given a
// small j, and the comparison at the end holds only if the stored key and the one read back have
// the same case.
TEST(SettingsText, NewKeysAndTheRadiusRoundTrip) {
    SettingsRecord r;
    r.spotlight_radius = 640.0f;
    assign_key(r.keybindings, ToolKind::laser, U'j');
    assign_key(r.keybindings, PointerSwitch::spotlight, U'5');
    assign_key(r.keybindings, PointerSwitch::cursor_highlight, U'Q');
    const std::string text = format_settings(r);
    EXPECT_NE(text.find("  \"spotlight_radius\": 640,\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    \"spotlight\": \"5\",\n"), std::string::npos) << text;
    EXPECT_EQ(parse_settings(text, false), r);

    // An action without a key is written empty, and stays without one.
    SettingsRecord keyless = parse_settings(R"({"keybindings": {"arrow": "O"}})", false);
    // O is the cursor highlight's default, but the file gives it to the arrow. The arrow keeps it
    // and the highlight is left without a key, which sets up the check on the written text.
    ASSERT_EQ(key_for(keyless.keybindings, PointerSwitch::cursor_highlight), NO_KEY);
    const std::string keyless_text = format_settings(keyless);
    EXPECT_NE(keyless_text.find("    \"cursor_highlight\": \"\",\n"), std::string::npos)
        << keyless_text;
    EXPECT_EQ(parse_settings(keyless_text, false), keyless);
}

// The highlighter's colour and width and the text plate are kept apart from the others' and
// come back as they were written.
TEST(SettingsText, TheHighlightersStyleAndTheTextPlateRoundTrip) {
    // Each pass starts from a new record, so a plate left from the pass before cannot hide a value
    // that was not written.
    for (const TextBackdrop backdrop :
         {TextBackdrop::none, TextBackdrop::dark, TextBackdrop::light}) {
        SettingsRecord r;
        r.last_color = {10, 20, 30};
        r.last_thickness = 3.0f;
        // Chosen to differ from the last colour and width above, so that reading one pair into the
        // other would show. 24.5 has one decimal and is exact in binary, so it comes back equal
        // after being written with one digit.
        r.highlighter_color = {120, 255, 90};
        r.highlighter_thickness = 24.5f;
        r.text_backdrop = backdrop;
        const std::string text = format_settings(r);
        EXPECT_NE(text.find("  \"highlighter_color\": [120, 255, 90],\n"), std::string::npos)
            << text;
        EXPECT_NE(text.find("  \"highlighter_thickness\": 24.5,\n"), std::string::npos) << text;
        const SettingsRecord read = parse_settings(text, false);
        EXPECT_EQ(read, r);
        // The record comparison already covers these; checked singly, a failure names the field
        // that went wrong.
        EXPECT_EQ(read.last_color, (Rgb{10, 20, 30}));
        EXPECT_FLOAT_EQ(read.last_thickness, 3.0f);
        EXPECT_EQ(read.text_backdrop, backdrop);
    }
}

// One row of the plate's table: the settings text and the plate it has to give.
struct BackdropText {
    const char* name;
    const char* text;
    TextBackdrop read;
};

class BackdropValue : public ::testing::TestWithParam<BackdropText> {};

TEST_P(BackdropValue, ReadsTheThreeNamesAndTakesNoneForAnythingElse) {
    // The default plate is none as well, so a value that is refused and a key that is missing give
    // the same result.
    EXPECT_EQ(parse_settings(GetParam().text, false).text_backdrop, GetParam().read);
}

// Blanks around the word are ignored, as " light " shows, but capitals are not: DARK gives none.
// This differs from the language, where EN is read as English.
INSTANTIATE_TEST_SUITE_P(
    Values, BackdropValue,
    ::testing::Values(BackdropText{"dark", R"({"text_backdrop": "dark"})", TextBackdrop::dark},
                      BackdropText{"light", R"({"text_backdrop": " light "})", TextBackdrop::light},
                      BackdropText{"none", R"({"text_backdrop": "none"})", TextBackdrop::none},
                      BackdropText{"unknown", R"({"text_backdrop": "purple"})", TextBackdrop::none},
                      BackdropText{"capitals", R"({"text_backdrop": "DARK"})", TextBackdrop::none},
                      BackdropText{"a_number", R"({"text_backdrop": 1})", TextBackdrop::none},
                      BackdropText{"missing", R"({"language": "en"})", TextBackdrop::none}),
    test::CaseName{});

// A file from before the highlighter: its colour, width, key and the plate take their
// defaults, unless the file gave H to another tool, which keeps it.
TEST(SettingsText, AFileFromBeforeTheHighlighterLoadsItsDefaults) {
    // The file sets the last colour and width to values unlike the highlighter's defaults, so a
    // highlighter that copied them would be caught.
    const SettingsRecord read = parse_settings(
        R"({"last_color": [1, 2, 3], "last_thickness": 9.0, "keybindings": {"freehand": "P"}})",
        false);
    EXPECT_EQ(read.highlighter_color, (Rgb{255, 235, 59}));
    EXPECT_FLOAT_EQ(read.highlighter_thickness, 18.0f);
    EXPECT_EQ(read.text_backdrop, TextBackdrop::none);
    EXPECT_EQ(key_for_tool(read.keybindings, ToolKind::highlighter), U'H');
    EXPECT_EQ(tool_for_key(read.keybindings, U'h'), ToolKind::highlighter);

    // H now belongs to the text tool by the file's own word. The highlighter's default gives way
    // to it, so one key never starts both tools.
    const SettingsRecord taken = parse_settings(R"({"keybindings": {"text": "H"}})", false);
    EXPECT_EQ(tool_for_key(taken.keybindings, U'H'), ToolKind::text);
    EXPECT_EQ(key_for_tool(taken.keybindings, ToolKind::highlighter), NO_KEY);
}

// Pins the order of the keys, the indentation, the line ends and the number formats. A new field
// or a changed default has to be entered in DEFAULT_TEXT as well: widths have one decimal there,
// and the radius has none.
TEST(SettingsText, DefaultsByteForByte) {
    EXPECT_EQ(format_settings(SettingsRecord{}), DEFAULT_TEXT);
}

// Sets fields away from their defaults, so that one lost in writing or reading would come back as
// the default and fail the comparison. The highlighter, the text plate and the radius have round
// trips of their own above.
TEST(SettingsText, EveryFieldRoundTrips) {
    SettingsRecord r;
    r.language = Language::English;
    r.global_hotkey = "Win+Alt+D";
    r.autostart = true;
    r.check_updates = false;
    r.editable_png = false;
    r.last_color = {0, 128, 7};
    r.last_thickness = 12.5f;
    // Slot 0 is the freehand tool. A key outside ASCII has to pass through the UTF-8 of the file
    // and come back in the same case.
    r.keybindings.keys[0] = U'\u00E9';
    r.keybindings.keys[11] = U'7';
    const std::string text = format_settings(r);
    EXPECT_EQ(parse_settings(text, false), r);
    // Together with the byte-for-byte check on the written text, this ties the default record to
    // the default file in both directions.
    EXPECT_EQ(parse_settings(DEFAULT_TEXT, false), SettingsRecord{});
}

// Pairs a width with the digits it has to be written as.
class ThicknessText : public ::testing::TestWithParam<std::pair<float, const char*>> {};

TEST_P(ThicknessText, OneDigitAfterThePoint) {
    SettingsRecord r;
    r.last_thickness = GetParam().first;
    // The comma and the line end belong to the searched text, so the whole number has to match: an
    // expected 4.0 would not be satisfied by 4.05.
    const std::string line = std::string("  \"last_thickness\": ") + GetParam().second + ",\n";
    EXPECT_NE(format_settings(r).find(line), std::string::npos) << format_settings(r);
}

// Widths are always written as plain decimals, with no exponent however large they are. The last
// row shows the exact value of the float nearest to 1e30, which is why its digits are not a 1
// followed by zeros.
INSTANTIATE_TEST_SUITE_P(Widths, ThicknessText,
                         ::testing::Values(std::pair{4.0f, "4.0"}, std::pair{12.5f, "12.5"},
                                           std::pair{7.0f, "7.0"}, std::pair{32.0f, "32.0"},
                                           std::pair{-1.5f, "-1.5"},
                                           // Exact halves go to the even digit; 0.05f lies
                                           // just above its half.
                                           std::pair{0.25f, "0.2"}, std::pair{0.75f, "0.8"},
                                           std::pair{2.25f, "2.2"}, std::pair{0.05f, "0.1"},
                                           std::pair{1e30f, "1000000015047466219876688855040.0"}));

// A hand-written 7 is accepted, but the next save brings it into the usual form.
TEST(SettingsText, BareSevenIsWrittenBackWithAPoint) {
    const SettingsRecord r = parse_settings(R"({"last_thickness": 7})", false);
    EXPECT_NE(format_settings(r).find("\"last_thickness\": 7.0,\n"), std::string::npos);
}

TEST(SettingsText, Utf8Validity) {
    EXPECT_TRUE(is_valid_utf8(""));
    // Holds sequences of one, two, three and four bytes. The three-byte one is U+FFFD, the
    // replacement character, which is valid text like any other.
    EXPECT_TRUE(is_valid_utf8("plain \xC3\xA9 \xEF\xBF\xBD \xF0\x9F\x98\x80"));
    EXPECT_FALSE(is_valid_utf8("\xFF"));
    EXPECT_FALSE(is_valid_utf8("\xC3"));             // cut short
    EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));         // overlong
    EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));     // surrogate
    EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80")); // above U+10FFFF
}

// ---- where the file is read and written ---------------------------------------------------

TEST_F(Settings, PathsBesideTheExecutableThenUnderAppData) {
    // Both paths are formed without any settings file being there: the function says where a file
    // would be, not whether one exists.
    const SettingsPaths paths = settings_paths();
    EXPECT_EQ(paths.beside_executable, EXE_JSON);
    EXPECT_EQ(paths.app_data, APPDATA_JSON);
    // Forming the second path creates its folder.
    EXPECT_EQ(fake::files().folders.count(APPDATA + "\\Zeplar"), 1u);
}

TEST_F(Settings, NoAppDataNoSecondPath) {
    fake::files().environment.erase("APPDATA");
    EXPECT_FALSE(settings_paths().app_data.has_value());
    fake::files().environment["APPDATA"] = "";
    EXPECT_FALSE(settings_paths().app_data.has_value());
    // When the program's own path is not known, there is no folder to look beside, and the first
    // location is missing instead of being guessed.
    fake::files().executable.reset();
    EXPECT_FALSE(settings_paths().beside_executable.has_value());
}

TEST_F(Settings, BothFilesExistBesideTheExecutableWins) {
    auto& fs = fake::files();
    fs.files[EXE_JSON] = R"({"language": "en"})";
    fs.files[APPDATA_JSON] = R"({"global_hotkey": "F8"})";

    const SettingsRecord loaded = load_settings();
    EXPECT_EQ(loaded.language, Language::English);
    // The two files are not merged. The F8 of the second file is ignored although the first one
    // says nothing about the hotkey, so the default comes back.
    EXPECT_EQ(loaded.global_hotkey, "Ctrl+2");

    SettingsRecord changed = loaded;
    changed.last_thickness = 9.0f;
    save_settings(changed);
    // The save goes to the file that the load used, and the other file keeps its old text.
    EXPECT_EQ(fs.files[EXE_JSON], format_settings(changed));
    EXPECT_EQ(fs.files[APPDATA_JSON], R"({"global_hotkey": "F8"})");
}

TEST_F(Settings, UnwritableExecutableFolderFallsBackToAppData) {
    auto& fs = fake::files();
    fs.read_only_folders.insert("C:\\Tools");
    SettingsRecord r;
    r.language = Language::English;
    save_settings(r);
    // Asked with count, because indexing the map for a missing path would add an empty file to the
    // fake.
    EXPECT_EQ(fs.files.count(EXE_JSON), 0u);
    EXPECT_EQ(fs.files[APPDATA_JSON], format_settings(r));
    // With no file beside the executable, loading falls through to the application-data file, so
    // the save is found again.
    EXPECT_EQ(load_settings(), r);
}

TEST_F(Settings, UnwritableAndNoAppDataWritesNothing) {
    auto& fs = fake::files();
    fs.read_only_folders.insert("C:\\Tools");
    fs.environment.erase("APPDATA");
    save_settings(SettingsRecord{});
    // With the folder locked and APPDATA gone there is no place left, and the save returns without
    // having written a file.
    EXPECT_TRUE(fs.writes.empty());
}

// A folder beside the executable that takes no new file (so no temporary can be made for the
// replacing write): a settings file already there that can be written takes the save in place,
// as later loads read it first; a file there that cannot be written keeps the save from
// going anywhere else, where it would never be read back, and the person is told; with no
// file there the save goes to the application-data file.
enum class Lands : uint8_t { beside, app_data, nowhere };

// Describes what stands at the path beside the executable and where a save then has to land.
struct LockedFolderCase {
    const char* name;
    std::function<void(fake::FileSystem&)> arrange;
    Lands lands;
};

// Starts from the same fresh state as the Settings fixture, with the executable's folder closed to
// new files before a case arranges its own files.
class LockedFolder : public ::testing::TestWithParam<LockedFolderCase> {
protected:
    void SetUp() override {
        fake::reset_files();
        fake::reset_run_key();
        fake::files().environment["APPDATA"] = APPDATA;
        fake::files().read_only_folders.insert("C:\\Tools");
        forget_cached_settings();
        forget_settings_notices();
    }
    void TearDown() override {
        forget_cached_settings();
        forget_settings_notices();
    }
};

// The folder is locked in all rows, and only what stands at the settings path differs. Something
// there that is a folder counts as no file, so the save may go to the application-data file.
const LockedFolderCase LOCKED_FOLDER_CASES[] = {
    {"writable_file", [](fake::FileSystem& fs) { fs.files[EXE_JSON] = R"({"language": "hu"})"; },
     Lands::beside},
    {"empty_writable_file", [](fake::FileSystem& fs) { fs.files[EXE_JSON] = ""; }, Lands::beside},
    {"read_only_file",
     [](fake::FileSystem& fs) {
         fs.files[EXE_JSON] = R"({"language": "hu"})";
         // Now neither a replacing write nor a write in place can work, since both the folder and
         // the file refuse.
         fs.read_only_files.insert(EXE_JSON);
     },
     Lands::nowhere},
    {"no_file", [](fake::FileSystem&) {}, Lands::app_data},
    {"folder_in_its_place", [](fake::FileSystem& fs) { fs.folders.insert(EXE_JSON); },
     Lands::app_data},
};

TEST_P(LockedFolder, SaveLandsWhereTheNextLoadReads) {
    auto& fs = fake::files();
    GetParam().arrange(fs);
    // The text from before the save, or nothing if there was no file. The count comes first,
    // because indexing a missing path would create the very file whose absence is being recorded.
    const std::optional<std::string> before =
        fs.files.count(EXE_JSON) ? std::optional(fs.files[EXE_JSON]) : std::nullopt;
    SettingsRecord r;
    r.language = Language::English;
    r.global_hotkey = "F8";
    r.last_thickness = 12.5f;
    save_settings(r);
    const auto beside = fs.files.count(EXE_JSON) ? std::optional(fs.files[EXE_JSON]) : std::nullopt;
    switch (GetParam().lands) {
    case Lands::beside:
        EXPECT_EQ(beside, format_settings(r));
        EXPECT_EQ(fs.files.count(APPDATA_JSON), 0u);
        // Loading again shows that the save is not merely on disk but in the place that is read
        // first.
        EXPECT_EQ(load_settings(), r);
        EXPECT_EQ(notices(), Lines{});
        break;
    case Lands::app_data:
        // In these rows nothing was there before, so the comparison requires that no file has
        // appeared beside the executable.
        EXPECT_EQ(beside, before);
        EXPECT_EQ(fs.files[APPDATA_JSON], format_settings(r));
        EXPECT_EQ(load_settings(), r);
        EXPECT_EQ(notices(), Lines{});
        break;
    case Lands::nowhere:
        EXPECT_EQ(beside, before);
        EXPECT_EQ(fs.files.count(APPDATA_JSON), 0u);
        // The file on disk says hu while the record being saved is English. The notice says en, so
        // it follows the record and not the file.
        EXPECT_EQ(notices(), Lines{"unsaved " + EXE_JSON + " en 5"});
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LockedFolder, ::testing::ValuesIn(LOCKED_FOLDER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A file beside the executable that cannot serve as text: the reader moves on to the
// application-data file; a file that is there but cannot be read keeps its bytes through
// every save (which goes to the application-data file) and the person hears of it once.
struct UnusableCase {
    const char* name;
    std::function<void(fake::FileSystem&)> spoil;
    bool told; // a file is there that could not be read: it is kept
};

std::ostream& operator<<(std::ostream& os, const UnusableCase& c) {
    return os << c.name;
}

// Adds the parameter through WithParamInterface, because Settings is already a GoogleTest fixture
// and TestWithParam would bring in a second Test base.
class UnusableFile : public Settings, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableFile, NextLocationIsReadAndTheFileIsKept) {
    auto& fs = fake::files();
    fs.files[APPDATA_JSON] = R"({"language": "en"})";
    // Runs after the application-data file is in place, so each case begins with one usable file
    // and one spoiled or missing one.
    GetParam().spoil(fs);
    const auto before = fs.files.count(EXE_JSON) ? std::optional(fs.files[EXE_JSON]) : std::nullopt;

    EXPECT_EQ(load_settings().language, Language::English);
    // The second load meets the same bad file again and must not add a second notice; the list
    // below holds one line at most.
    EXPECT_EQ(load_settings().language, Language::English);
    EXPECT_EQ(notices(), GetParam().told ? Lines{"unreadable " + EXE_JSON + " en"} : Lines{});

    SettingsRecord r;
    r.global_hotkey = "F8";
    save_settings(r);
    // A file that could not be read, or a folder at that path, sends the save to the
    // application-data file. Only when nothing stands there, as in the row "missing", does the
    // save create the file beside the executable, which later loads then prefer.
    if (GetParam().told || fs.folders.count(EXE_JSON)) {
        EXPECT_EQ(fs.files.count(EXE_JSON) ? std::optional(fs.files[EXE_JSON]) : std::nullopt,
                  before);
        EXPECT_EQ(fs.files[APPDATA_JSON], format_settings(r));
        EXPECT_EQ(load_settings(), r); // the save is read back, the kept file skipped
    } else {
        EXPECT_EQ(fs.files[EXE_JSON], format_settings(r));
        EXPECT_EQ(fs.files[APPDATA_JSON], R"({"language": "en"})");
    }
    EXPECT_EQ(notices(), Lines{}); // told once
}

const UnusableCase UNUSABLE_CASES[] = {
    {"not_utf8",
     [](fake::FileSystem& fs) {
         // The byte F5 cannot occur in UTF-8, so this text is refused as a whole even though the
         // rest of it is well formed.
         fs.files[EXE_JSON] = "{\"language\": \"en\", \"global_hotkey\": \"\xF5\"}";
     },
     true},
    {"too_large",
     [](fake::FileSystem& fs) {
         // One byte over the limit. Blanks are valid UTF-8, so the size alone is what makes the
         // file unusable.
         fs.files[EXE_JSON] = std::string(MAX_SETTINGS_FILE_BYTES + 1, ' ');
     },
     true},
    {"unreadable",
     [](fake::FileSystem& fs) {
         fs.files[EXE_JSON] = "{}";
         // The content would be fine; here the fake refuses the read itself.
         fs.unreadable.insert(EXE_JSON);
     },
     true},
    {"a_folder", [](fake::FileSystem& fs) { fs.folders.insert(EXE_JSON); }, false},
    {"missing", [](fake::FileSystem&) {}, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnusableFile, ::testing::ValuesIn(UNUSABLE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// One byte saved as Latin-2 by a text editor, and nowhere else to keep the settings: the
// person starts with the defaults, is told in the language the file names, and the file keeps
// its bytes; the save that cannot go anywhere the next start reads is told as well.
TEST_F(Settings, AFileOfOneLatin2ByteIsKeptAndTold) {
    auto& fs = fake::files();
    fs.environment.erase("APPDATA");
    const std::string latin2 = "{\"language\": \"en\", \"keybindings\": {\"freehand\": \"\xF5\"}}";
    fs.files[EXE_JSON] = latin2;
    // The defaults are used in full, so the language in the record is not English, although the
    // notice below says en: that was still picked out of the refused text.
    EXPECT_EQ(load_settings(), SettingsRecord{});
    EXPECT_EQ(notices(), Lines{"unreadable " + EXE_JSON + " en"});
    SettingsRecord r = load_settings();
    r.last_thickness = 9.0f;
    save_settings(r);
    // Writing here would destroy the person's own text, and without APPDATA there is no other
    // place. The save is therefore given up and reported, with 0 as its error number.
    EXPECT_EQ(fs.files[EXE_JSON], latin2);
    EXPECT_TRUE(fs.writes.empty());
    EXPECT_EQ(notices(), Lines{"unsaved " + EXE_JSON + " en 0"});
    // The same failure again adds no notice, so a program that saves often does not repeat itself.
    save_settings(r);
    EXPECT_EQ(notices(), Lines{}); // each once a run
}

// A save beside the executable that fails part way (a full disk, the file held open by
// another program) keeps the old file whole; it is never written over in place, and the save
// is not sent to the application-data file, which the next start would not read.
struct FailedSaveCase {
    // Names the step of the write that fails and the error it fails with.
    const char* name;
    fake::FileSystem::Step step;
    uint32_t error;
};

std::ostream& operator<<(std::ostream& os, const FailedSaveCase& c) {
    return os << c.name;
}

// Takes its parameter through WithParamInterface for the same reason as UnusableFile.
class FailedSave : public Settings, public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedSave, KeepsTheOldFileAndTellsWhy) {
    auto& fs = fake::files();
    const std::string old = format_settings(SettingsRecord{});
    fs.files[EXE_JSON] = old;
    // Set after the old file is in place. From here on the fake fails at this one step, and the
    // steps before it go through.
    fs.failing_step = GetParam().step;
    fs.failing_error = GetParam().error;
    SettingsRecord r;
    r.language = Language::English;
    save_settings(r);
    EXPECT_EQ(fs.files[EXE_JSON], old);
    EXPECT_EQ(fs.files.count(APPDATA_JSON), 0u);
    // The error of the failed step reaches the notice unchanged, so the person can be told the
    // actual reason.
    EXPECT_EQ(notices(), Lines{"unsaved " + EXE_JSON + " en " + std::to_string(GetParam().error)});
}

// The rows fail the write at four points, from creating the file to moving it into place. The old
// file has to survive each of them, including the last, when the new text is already complete.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedSave,
    ::testing::Values(FailedSaveCase{"disk_full_on_create", fake::FileSystem::Step::create, 112},
                      FailedSaveCase{"disk_full_on_write", fake::FileSystem::Step::write, 112},
                      FailedSaveCase{"flush", fake::FileSystem::Step::flush, 112},
                      FailedSaveCase{"held_by_another_program", fake::FileSystem::Step::move, 32}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that names no field still counts as found. The English of the application-data file is
// therefore not used, and autostart follows the registry value set below.
TEST_F(Settings, EmptyFileIsValidTextAndGivesDefaults) {
    auto& fs = fake::files();
    fs.files[EXE_JSON] = "";
    fs.files[APPDATA_JSON] = R"({"language": "en"})";
    fake::run_key().value = "\"C:\\Tools\\Zeplar.exe\"";
    SettingsRecord expected;
    expected.autostart = true;
    EXPECT_EQ(load_settings(), expected);
}

TEST_F(Settings, LargestAllowedFileIsRead) {
    auto& fs = fake::files();
    std::string text = R"({"language": "en"})";
    // Blanks after the closing brace bring the text to exactly the limit. With the row
    // "too_large", one byte longer, this fixes the limit as the largest size still read.
    text.resize(MAX_SETTINGS_FILE_BYTES, ' ');
    fs.files[EXE_JSON] = text;
    EXPECT_EQ(load_settings().language, Language::English);
}

TEST_F(Settings, NoFileGivesDefaultsWithTheRegistryState) {
    EXPECT_EQ(load_settings(), SettingsRecord{});
    // The value points to a program in another folder, yet autostart reads as on: what counts is
    // that a value is there, not where it leads.
    fake::run_key().value = "\"D:\\Elsewhere\\Zeplar.exe\"";
    EXPECT_TRUE(load_settings().autostart);
    EXPECT_TRUE(fake::files().writes.empty()); // loading writes nothing
}

// ---- the registry at save -----------------------------------------------------------------

struct RegistryCase {
    const char* name;
    bool key_opens;
    bool value_present;
    bool autostart;
    // The calls expected on the fake key, in order: true for writing the value, false for deleting
    // it, and an empty list when the registry has to be left alone.
    std::vector<bool> calls;
};

std::ostream& operator<<(std::ostream& os, const RegistryCase& c) {
    return os << c.name;
}

// Combines the fresh machine of Settings with a registry row, again through WithParamInterface.
class SaveRegistry : public Settings, public ::testing::WithParamInterface<RegistryCase> {};

TEST_P(SaveRegistry, BringsTheValueIntoLine) {
    const RegistryCase& c = GetParam();
    auto& key = fake::run_key();
    key.readable = c.key_opens;
    if (c.value_present) {
        // A path unlike the fake executable's, so that an unwanted rewrite would show in the
        // value.
        key.value = "\"D:\\Elsewhere\\Zeplar.exe\"";
    }
    SettingsRecord r;
    r.autostart = c.autostart;
    save_settings(r);
    // Compares the whole list, so a needless extra call fails the case just as a missing one does.
    EXPECT_EQ(key.set_calls, c.calls);
    if (c.key_opens && c.autostart == c.value_present) {
        // Agreeing already: a value pointing elsewhere is left alone.
        EXPECT_EQ(key.value.has_value(), c.value_present);
        if (c.value_present) {
            EXPECT_EQ(*key.value, "\"D:\\Elsewhere\\Zeplar.exe\"");
        }
    }
    EXPECT_EQ(fake::files().files[EXE_JSON], format_settings(r)); // the file is written anyway
}

// When the key cannot be opened, it is not known whether a value exists. Switching autostart on is
// still tried, while switching it off makes no call.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveRegistry,
    ::testing::Values(RegistryCase{"present_and_off_deletes", true, true, false, {false}},
                      RegistryCase{"absent_and_on_writes", true, false, true, {true}},
                      RegistryCase{"unopened_and_on_writes", false, false, true, {true}},
                      RegistryCase{"unopened_and_off_leaves", false, false, false, {}},
                      RegistryCase{"present_and_on_leaves", true, true, true, {}},
                      RegistryCase{"absent_and_off_leaves", true, false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, AbsentAndOnWritesTheQuotedPath) {
    SettingsRecord r;
    r.autostart = true;
    save_settings(r);
    // The quotes belong to the stored value: Windows reads it as a command line, where an unquoted
    // path with a blank in it could be split.
    EXPECT_EQ(fake::run_key().value, "\"C:\\Tools\\Zeplar.exe\"");
}

// ---- the cached copy ----------------------------------------------------------------------

TEST_F(Settings, CurrentSettingsLoadsOnceThenFollowsSaves) {
    auto& fs = fake::files();
    fs.files[EXE_JSON] = R"({"language": "en"})";
    // The first call since the fixture forgot the cached copy, so it has to read the file.
    EXPECT_EQ(current_settings().language, Language::English);

    // A hand edit is not seen by the cached copy...
    fs.files[EXE_JSON] = R"({"language": "hu", "global_hotkey": "F8"})";
    EXPECT_EQ(current_settings().language, Language::English);
    EXPECT_EQ(load_settings().global_hotkey, "F8");

    // ...until the next save replaces it.
    SettingsRecord saved;
    saved.global_hotkey = "Ctrl+Alt+D";
    save_settings(saved);
    // Compared with the whole record, to show that the save replaces the cached copy and does not
    // merge into it.
    EXPECT_EQ(current_settings(), saved);
}

// Collects what the listener hears. It lives outside the test because hear is a plain function, so
// the test has to empty it before use.
std::vector<SettingsRecord> HEARD;
// Runs inside save_settings, while the save is still under way. Its check covers the order of
// steps there: a listener that asks for the current settings must not get the old ones.
void hear(const SettingsRecord& saved) {
    // The cached copy is already the saved one when the listener is told.
    EXPECT_EQ(current_settings(), saved);
    HEARD.push_back(saved);
}

TEST_F(Settings, EverySaveIsToldToTheListenerWrittenOrNot) {
    HEARD.clear();
    listen_to_saved_settings(hear);
    SettingsRecord english;
    english.language = Language::English;
    save_settings(english);
    // A save that finds no place to write still makes the record the settings.
    fake::files().files.erase(EXE_JSON);
    // With the first file erased, the folder closed and APPDATA gone, the next save has nowhere to
    // go.
    fake::files().read_only_folders.insert("C:\\Tools");
    fake::files().environment.erase("APPDATA");
    SettingsRecord f8 = english;
    f8.global_hotkey = "F8";
    save_settings(f8);
    EXPECT_TRUE(fake::files().files.empty());
    // The listener is not among the things the fixture resets. Left in place, it would also be
    // called by the saves of later tests; the save that follows shows that it is gone.
    listen_to_saved_settings(nullptr);
    save_settings(SettingsRecord{});
    EXPECT_EQ(HEARD, (std::vector<SettingsRecord>{english, f8}));
}

// ---- the tool keys ------------------------------------------------------------------------

TEST(KeyBindingsTable, ToolForKeyInTableOrder) {
    // The default keys are those listed in DEFAULT_TEXT. A lookup ignores the case of ASCII
    // letters, and a key that no tool holds gives no tool.
    const KeyBindings defaults;
    EXPECT_EQ(tool_for_key(defaults, U'a'), ToolKind::arrow);
    EXPECT_EQ(tool_for_key(defaults, U'A'), ToolKind::arrow);
    EXPECT_EQ(tool_for_key(defaults, U'm'), ToolKind::filled_rectangle);
    EXPECT_EQ(tool_for_key(defaults, U'i'), ToolKind::pipette);
    EXPECT_EQ(tool_for_key(defaults, U'Z'), std::nullopt);
    EXPECT_EQ(tool_for_key(defaults, U'1'), std::nullopt);

    // A hand-edited file binding Q to circle and blur: circle comes first in the table.
    const KeyBindings twice = parse_settings(R"({"blur": "q", "circle": "Q"})", false).keybindings;
    EXPECT_EQ(tool_for_key(twice, U'q'), ToolKind::circle);

    KeyBindings accented;
    // Written into the slot directly, so that only the lookup is under test here.
    accented.keys[0] = U'\u00E9';
    EXPECT_EQ(tool_for_key(accented, U'\u00E9'), ToolKind::freehand);
    EXPECT_EQ(tool_for_key(accented, U'\u00C9'), std::nullopt); // only ASCII changes case
}

// L belongs to the line tool, so taking it for freehand hands freehand's old P to the line. After
// a swap no tool has lost its key.
TEST(KeyBindingsTable, AssignSwapsWithTheHolder) {
    KeyBindings b;
    assign_key(b, ToolKind::freehand, U'L');
    EXPECT_EQ(key_for_tool(b, ToolKind::freehand), U'L');
    EXPECT_EQ(key_for_tool(b, ToolKind::line), U'P');

    KeyBindings lower;
    assign_key(lower, ToolKind::pipette, U'a');
    EXPECT_EQ(key_for_tool(lower, ToolKind::pipette), U'A');
    EXPECT_EQ(key_for_tool(lower, ToolKind::arrow), U'I');
}

// One attempt to assign a key to an action, starting from the default keys.
struct RefusalCase {
    const char* name;
    KeyAction action;
    char32_t key;
    bool assigned;
    // The action that keeps the key when the attempt is refused; empty when the key was assigned,
    // even if a tool gave it up in a swap.
    std::optional<KeyAction> holder;
};

class KeyRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Tools swap among themselves; a switch never gives or takes a key by a swap.
TEST_P(KeyRefusal, NoKeyEverDoesTwoThings) {
    const RefusalCase& c = GetParam();
    KeyBindings b;
    const KeyAssignment result = assign_key(b, c.action, c.key);
    EXPECT_EQ(result.assigned, c.assigned);
    EXPECT_EQ(result.taken_by, c.holder);
    if (!c.assigned) {
        EXPECT_EQ(b, KeyBindings{}) << "a refusal changes nothing";
    } else {
        // Looked up with the key as the row gives it, so a row with a small letter also checks
        // that its case does not matter.
        EXPECT_EQ(action_for_key(b, c.key), c.action);
    }
    // Whatever happened, every key is bound once.
    for (size_t i = 0; i < b.keys.size(); ++i) {
        for (size_t j = i + 1; j < b.keys.size(); ++j) {
            EXPECT_NE(b.keys[i], b.keys[j]) << i << " and " << j;
        }
    }
}

// The laser counts as a tool: taking L, it gives its K to the line. The spotlight and the cursor
// highlight are switches, so they get a free key or their own but never one in use, not even from
// each other. Asking for a key the action already holds succeeds.
INSTANTIATE_TEST_SUITE_P(
    Rows, KeyRefusal,
    ::testing::Values(
        RefusalCase{"tool_takes_a_switch_key", ToolKind::freehand, U'F', false,
                    PointerSwitch::spotlight},
        RefusalCase{"switch_takes_a_tool_key", PointerSwitch::cursor_highlight, U'p', false,
                    ToolKind::freehand},
        RefusalCase{"switch_takes_the_other_switch_key", PointerSwitch::spotlight, U'O', false,
                    PointerSwitch::cursor_highlight},
        RefusalCase{"laser_swaps_with_a_tool", ToolKind::laser, U'L', true, std::nullopt},
        RefusalCase{"switch_takes_a_free_key", PointerSwitch::spotlight, U'G', true, std::nullopt},
        RefusalCase{"its_own_key", PointerSwitch::spotlight, U'f', true, std::nullopt}),
    test::CaseName{});

TEST(KeyBindingsTable, ASwitchKeyIsNoToolKeyAndAnUnboundActionMatchesNothing) {
    KeyBindings b;
    // F is the spotlight's key. A lookup for tools alone does not see it, while action_for_key
    // covers tools and switches.
    EXPECT_EQ(tool_for_key(b, U'f'), std::nullopt);
    EXPECT_EQ(action_for_key(b, U'f'), KeyAction{PointerSwitch::spotlight});
    EXPECT_EQ(tool_for_key(b, U'k'), ToolKind::laser);
    // Slot 12 is the laser. NO_KEY in a slot is a mark and not a key, so looking it up must not
    // find the laser.
    b.keys[12] = NO_KEY;
    EXPECT_EQ(action_for_key(b, NO_KEY), std::nullopt);
    // A tool without a key cannot swap: it has none to give back.
    const KeyAssignment swap = assign_key(b, ToolKind::laser, U'L');
    // A swap here would leave the line tool without a key, so it is refused, and the result names
    // the line as the holder.
    EXPECT_FALSE(swap.assigned);
    EXPECT_EQ(swap.taken_by, KeyAction{ToolKind::line});
    EXPECT_EQ(key_for_tool(b, ToolKind::line), U'L');
}

// Giving the circle its own c again leaves the bindings as they were. Taking the free 9 changes
// slot 5, the circle's, and no other, so C is then bound to nothing.
TEST(KeyBindingsTable, AssignOwnKeyOrFreeKey) {
    KeyBindings b;
    assign_key(b, ToolKind::circle, U'c');
    EXPECT_EQ(b, KeyBindings{});

    assign_key(b, ToolKind::circle, U'9');
    KeyBindings expected;
    expected.keys[5] = U'9';
    EXPECT_EQ(b, expected);
}

} // namespace
} // namespace zeplar
