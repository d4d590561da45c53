/*
 * Draws a dialog onto a recording canvas and compares the recorded calls, their order, texts,
 * rectangles and colours, with what the dialog should show. A test gets its overlay from
 * dialog_state, which resets the fake files and window, loads the settings and opens one dialog;
 * it then adjusts the state and passes it to draw. The helpers texts, text_call and at pick calls
 * out of the returned list. Expected rectangles come from dialog_layout and settings_layout, or
 * are written as offsets from the panel. Files, window, canvas and cached settings are shared
 * between tests, so the reset has to come first.
 */
#include "base/utf8.h"
#include "case_name.h"
#include "fakes/canvas_recorder.h"
#include "fakes/fake_files.h"
#include "fakes/fake_window.h"
#include "fakes/render_fixture.h"
#include "input/dialog_input.h"
#include "render/dialogs.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace zeplar {
namespace {

using fake::CallKind;
using fake::DrawCall;
using fake::near;

constexpr ColourF WHITE{1, 1, 1, 1};
// Headings and the tool glyphs of the key rows are looked for in this colour.
constexpr ColourF ACCENT{0.22f, 0.74f, 0.97f, 1};
// Marks the glyph of the row whose key is being captured. Its green is 0.65, while the prompt box
// and the captured pill are filled with 0.55, so the two oranges stand for different things in the
// checks.
constexpr ColourF ORANGE{1, 0.65f, 0, 1};
// Fill of a chosen tab, option or switch box. The bottom button has the same red, green and blue
// but an alpha between 0.88 and 1, so alpha is what tells them apart.
constexpr ColourF SELECTED{0.04f, 0.52f, 1.0f, 0.95f};

// The storage cases that make a folder read-only name C:\Tools, the folder of this path, so the
// two have to change together.
const std::string EXE_JSON = "C:\\Tools\\Zeplar.json";
const std::string APPDATA = "C:\\Users\\ada\\AppData\\Roaming";
// Built from APPDATA, which must stay above it: globals of one source file are initialised from
// top to bottom, and the storage table further down copies these strings in the same way.
const std::string APPDATA_JSON = APPDATA + "\\Zeplar\\settings.json";

// The program's folder takes new files; nothing is saved yet.
void fresh_files() {
    // The environment entry goes in after the reset, so that the reset cannot undo it.
    fake::reset_files();
    fake::files().environment["APPDATA"] = APPDATA;
    // Settings remembered from an earlier test would otherwise outlive the files they were read
    // from.
    forget_cached_settings();
}

// A 1920 x 1080 display with the pointer in the middle, the settings read from beside the
// program.
OverlayState dialog_state(DialogKind dialog, Language language) {
    // The files are put in place before the settings are loaded, so the load sees an empty disk
    // and not what the previous test left.
    fresh_files();
    load_settings();
    fake::reset_window();
    // Half of 1920 and half of 1080.
    fake::window_log().cursor = {960, 540};
    OverlayState state = fake::drawing_state(1920, 1080);
    MonitorInfo m;
    m.width = 1920;
    m.height = 1080;
    // A single monitor of the same size as the overlay, so the dialog has just one display to be
    // placed on.
    state.monitors = {m};
    state.dialog = dialog;
    // Sets the language of the working copy alone. The overlay's own language stays as the fixture
    // made it, and tests that care about the difference set or check it themselves.
    state.pending_settings.language = language;
    return state;
}

// Returns the calls of one drawing. The recorder is cleared first, so calls of an earlier drawing
// do not mix in, and the result is a copy, so a later drawing leaves it intact. The dialog is
// drawn from a copy of the state, which means that changes made while drawing do not reach the
// caller.
std::vector<DrawCall> draw(const OverlayState& state) {
    fake::canvas().calls.clear();
    OverlayState copy = state;
    draw_dialog(copy.render, copy);
    return fake::canvas().calls;
}

// Keeps drawing order and repeated texts, which is why tests can compare positions and counts in
// the result.
std::vector<std::string> texts(const std::vector<DrawCall>& calls) {
    std::vector<std::string> out;
    for (const DrawCall& c : calls) {
        if (c.kind == CallKind::draw_text) {
            out.push_back(c.text);
        }
    }
    return out;
}

// Finds the first drawn text that matches exactly, or null. The pointer leads into the caller's
// vector, so that vector has to be kept in a variable for as long as the pointer is used; a
// temporary result of draw would leave it dangling.
const DrawCall* text_call(const std::vector<DrawCall>& calls, const std::string& text) {
    for (const DrawCall& c : calls) {
        if (c.kind == CallKind::draw_text && c.text == text) {
            return &c;
        }
    }
    return nullptr;
}

// A point of a drawing call to tell where it is.
Point anchor(const DrawCall& d) {
    // Which fields of a call carry its position depends on its kind: a line has its start, an
    // ellipse its centre, a geometry the start of its first figure. The remaining kinds are placed
    // by the top left corner of their rectangle.
    switch (d.kind) {
    case CallKind::draw_line:
        return d.start;
    case CallKind::fill_ellipse:
    case CallKind::draw_ellipse:
        return d.centre;
    case CallKind::draw_geometry:
    case CallKind::fill_geometry:
        // A path without figures has no start to read, so it gets a default point.
        return d.path.figures.empty() ? Point{} : d.path.figures.front().start;
    default:
        return {d.rect.left, d.rect.top};
    }
}

bool has_text(const std::vector<DrawCall>& calls, const std::string& text) {
    return text_call(calls, text) != nullptr;
}

// Calls of one kind whose rectangle is exactly r.
std::vector<DrawCall> at(const std::vector<DrawCall>& calls, CallKind kind, const Rect& r) {
    // Matches come out in drawing order, so element 0 is the one painted first, beneath the
    // others.
    std::vector<DrawCall> out;
    for (const DrawCall& c : calls) {
        if (c.kind == kind && c.rect == r) {
            out.push_back(c);
        }
    }
    return out;
}

// With no dialog open even the backdrop must be missing, or the overlay would stay dimmed.
TEST(DialogDraw, NothingWhileNoDialogIsOpen) {
    const OverlayState state = dialog_state(DialogKind::none, Language::English);
    EXPECT_TRUE(draw(state).empty());
}

// ---- titles and bottom buttons ---------------------------------------------------------

struct TitleCase {
    DialogKind dialog;
    Language language;
    const char* title;
    const char* button;
};

// GoogleTest prints a parameter through this operator when a case fails; without it the message
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const TitleCase& c) {
    return os << c.title;
}

class DialogTitles : public ::testing::TestWithParam<TitleCase> {};

// Checks the frame call by call from the front of the list and the bottom button from its end.
// What lies between differs from dialog to dialog, so the title is searched for by its text.
TEST_P(DialogTitles, TitleAndBottomButtonInTheWorkingCopysLanguage) {
    const TitleCase& c = GetParam();
    OverlayState state = dialog_state(c.dialog, c.language);
    // The overlay gets the opposite language on purpose. If the dialog took its words from the
    // overlay and not from the pending settings, the title would come out in the wrong language
    // and the search below would fail.
    state.ui.language = c.language == Language::English ? Language::Hungarian : Language::English;
    const std::vector<DrawCall> calls = draw(state);
    // The layout is optional, and reading it through the star is right only while a dialog is
    // open, as it is in these cases.
    const DialogLayout layout = *dialog_layout(state);
    const Rect& p = layout.panel;

    // The frame: the backdrop over the whole overlay first, then the two shadows and the
    // panel.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, CallKind::fill_rectangle);
    EXPECT_EQ(calls[0].rect, (Rect{0, 0, 1920, 1080}));
    EXPECT_TRUE(near(calls[0].colour, ColourF{0, 0, 0, 0.55f}));
    // The outer shadow is the panel grown by 4 on each side and moved down by 8: the top becomes
    // -4 + 8 = 4 and the bottom 4 + 8 = 12. The inner one below is grown by 2 and moved by 4,
    // which gives 2 and 6.
    EXPECT_EQ(calls[1].rect, (Rect{p.left - 4, p.top + 4, p.right + 4, p.bottom + 12}));
    EXPECT_EQ(calls[2].rect, (Rect{p.left - 2, p.top + 2, p.right + 2, p.bottom + 6}));
    EXPECT_EQ(calls[3].kind, CallKind::fill_rounded_rectangle);
    EXPECT_EQ(calls[3].rect, p);
    EXPECT_TRUE(near(calls[3].colour, ColourF{0.1f, 0.12f, 0.16f, 0.97f}));
    EXPECT_EQ(calls[4].kind, CallKind::draw_rounded_rectangle);
    EXPECT_EQ(calls[4].rect, p);

    const DrawCall* title = text_call(calls, c.title);
    ASSERT_NE(title, nullptr) << c.title;
    // The title ends 50 short of the panel's right edge, which keeps it clear of the close button,
    // whose centre lies 24 from that edge.
    EXPECT_EQ(title->rect, (Rect{p.left + 44, p.top + 12, p.right - 50, p.top + 38}));
    EXPECT_FLOAT_EQ(title->size, 15.0f);
    EXPECT_TRUE(title->bold);
    EXPECT_FALSE(title->centred);

    // The bottom button's label is drawn last, over its button.
    ASSERT_EQ(calls.back().kind, CallKind::draw_text);
    EXPECT_EQ(calls.back().text, c.button);
    EXPECT_EQ(calls.back().rect, layout.button);
    EXPECT_FLOAT_EQ(calls.back().size, 13.0f);
    EXPECT_TRUE(calls.back().bold);
    EXPECT_TRUE(calls.back().centred);
}

// Three dialogs in two languages. The strings repeat the drawn text to the letter, long dash
// included, since the title is found by exact comparison.
INSTANTIATE_TEST_SUITE_P(
    BothLanguages, DialogTitles,
    ::testing::Values(
        TitleCase{DialogKind::guide, Language::Hungarian, "Zeplar – Útmutató és Gyorsbillentyűk",
                  "Rendben"},
        TitleCase{DialogKind::guide, Language::English, "Zeplar – Guide & Shortcuts", "Got it"},
        TitleCase{DialogKind::settings, Language::Hungarian, "Zeplar – Beállítások",
                  "Mentés és Bezárás"},
        TitleCase{DialogKind::settings, Language::English, "Zeplar – Settings", "Save & Close"},
        TitleCase{DialogKind::about, Language::Hungarian, "Zeplar – Névjegy", "Bezárás"},
        TitleCase{DialogKind::about, Language::English, "Zeplar – About", "Close"}));

// ---- contents in both languages ----------------------------------------------------------

TEST(DialogDraw, GuideListsTheShortcutsWithThePendingHotkeyAndKeys) {
    // Checks that the guide is built from the pending settings and not from fixed text, by
    // changing one hotkey and one key beforehand, and then samples the style of a heading and of
    // two lines.
    OverlayState state = dialog_state(DialogKind::guide, Language::English);
    state.pending_settings.global_hotkey = "Win+Alt+D";
    state.pending_settings.keybindings.keys[3] = U'Q'; // the rectangle's
    const std::vector<DrawCall> calls = draw(state);
    const std::vector<std::string> got = texts(calls);
    // The comparison below copies the first eight elements, so a shorter list has to stop the test
    // here.
    ASSERT_GE(got.size(), 8u);
    EXPECT_EQ(
        std::vector<std::string>(got.begin(), got.begin() + 8),
        (std::vector<std::string>{
            "Zeplar – Guide & Shortcuts", "Activation:", "• Win+Alt+D (from anywhere in Windows)",
            "• Ctrl+2, Ctrl+Alt+D, Win+Alt+D, F8 or the tray icon; the same hides it",
            "• With Shift (Ctrl+Shift+2…): the live screen; again: the mouse passes",
            "Drawing Tools:", "P", "Pen: freehand drawing"}));
    EXPECT_EQ(got.back(), "Got it");
    // The key pill shows the key the pending settings bind, beside the tool's name.
    const auto rectangle = std::find(got.begin(), got.end(), "Rectangle: an outlined rectangle");
    ASSERT_NE(rectangle, got.end());
    // In the guide the key is drawn directly before the tool's name, so it is the element in front
    // of the name.
    EXPECT_EQ(*(rectangle - 1), "Q");

    const Rect p = dialog_layout(state)->panel;
    const DrawCall* heading = text_call(calls, "Colors & Shortcuts:");
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(near(heading->colour, ACCENT));
    EXPECT_FLOAT_EQ(heading->size, 12.5f);
    EXPECT_TRUE(heading->bold);
    EXPECT_GT(heading->rect.left, p.left + 500); // the second column
    const DrawCall* last = text_call(calls, "• F1: Show or dismiss this help guide");
    ASSERT_NE(last, nullptr);
    EXPECT_FLOAT_EQ(last->size, 11.5f);
    EXPECT_FALSE(last->bold);
    const DrawCall* hotkey = text_call(calls, "• Win+Alt+D (from anywhere in Windows)");
    ASSERT_NE(hotkey, nullptr);
    EXPECT_FLOAT_EQ(hotkey->size, 12.0f);
    EXPECT_EQ(hotkey->rect, (Rect{p.left + 30, p.top + 76, p.left + 540, p.top + 93}));
}

TEST(DialogDraw, GuideInHungarian) {
    OverlayState state = dialog_state(DialogKind::guide, Language::Hungarian);
    const std::vector<std::string> got = texts(draw(state));
    // A fatal check, because the indexes below run up to 66. The same count stands in the guide's
    // PageCase, so a line added to the guide changes both.
    ASSERT_EQ(got.size(), 67u);
    EXPECT_EQ(got[1], "Aktiválás:");
    // No hotkey was set in this test, so the line shows the one the pending settings start with.
    EXPECT_EQ(got[2], "• Ctrl+2 (bárhonnan a rendszerből)");
    EXPECT_EQ(got[4], "• Shift-tel (Ctrl+Shift+2…): élő képernyő; újra: az egér átmegy");
    EXPECT_EQ(got[5], "Rajzeszközök:");
    // From here keys and names alternate, keys at even and names at odd indexes. The seventh tool
    // therefore has its key at 6 + 2 * 6 = 18 and its name at 19, which is the index checked next.
    EXPECT_EQ(got[6], "P");
    EXPECT_EQ(got[7], "Rajz: szabadkézi rajz");
    EXPECT_EQ(got[19], "Számozás: húzzon a jelvénytől oda, ahová a nyila mutat");
    // The thirteenth key of the alternating run, at 6 + 2 * 12 = 30. The laser pointer, the
    // spotlight and the cursor highlight stand before the highlighter on the settings page, but
    // here they have a section of their own, from index 59.
    EXPECT_EQ(got[30], "H");
    EXPECT_EQ(got[31], "Kiemelő: színez, a szöveg olvasható marad; Shift: egyenes");
    EXPECT_EQ(got[32], "Eszközbillentyűk:");
    EXPECT_EQ(got[54], "• Ctrl + O: mentett PNG megnyitása, alakzatai szerkeszthetők; Ctrl + S menti");
    EXPECT_EQ(got[57], "• F1: Ezen súgóablak megjelenítése vagy bezárása");
    EXPECT_EQ(got[58], "• Ctrl + B szöveg gépelésekor: háttérlap (nincs, sötét, világos)");
    EXPECT_EQ(got[59], "Mutatás:");
    EXPECT_EQ(got[60], "K");
    EXPECT_EQ(got[61], "Lézermutató: húzza, a nyoma magától elhalványul");
    EXPECT_EQ(got[63], "Reflektor: csak a mutató körül világos; görgő: mérete");
    EXPECT_EQ(got[64], "O");
    EXPECT_EQ(got[66], "Rendben");
}

TEST(DialogDraw, AboutShowsTheProgramItsVersionAndTheLanguageItIsWrittenIn) {
    for (Language language : {Language::English, Language::Hungarian}) {
        OverlayState state = dialog_state(DialogKind::about, language);
        const std::vector<DrawCall> calls = draw(state);
        const std::vector<std::string> got = texts(calls);
        ASSERT_EQ(got.size(), 8u);
        EXPECT_EQ(got[1], "Zeplar v0.3.0");
        // This line is worded differently in the two languages, so the loop checks just the names
        // that both contain.
        EXPECT_NE(got[3].find("C++"), std::string::npos) << got[3];
        EXPECT_NE(got[3].find("Direct2D"), std::string::npos) << got[3];
        const Rect p = dialog_layout(state)->panel;
        const DrawCall* name = text_call(calls, "Zeplar v0.3.0");
        EXPECT_EQ(name->rect, (Rect{p.left + 78, p.top + 62, p.right - 20, p.top + 84}));
        EXPECT_FLOAT_EQ(name->size, 15.0f);
        // The emblem fills its box: the first thing after the title row is its navy square.
        const auto mark = std::find_if(calls.begin(), calls.end(), [&](const DrawCall& c) {
            return c.kind == CallKind::fill_rounded_rectangle && c.rect.left > p.left + 22 &&
                   c.rect.right < p.left + 68 && c.rect.top > p.top + 58;
        });
        // The backdrop, the shadows and the panel begin at or left of the panel's edge, so the
        // search for a rectangle well inside it cannot stop at one of them.
        EXPECT_NE(mark, calls.end());
    }
    const auto english = texts(draw(dialog_state(DialogKind::about, Language::English)));
    EXPECT_EQ(english[2], "Fast, portable screen annotation and presentation tool");
    EXPECT_EQ(english[5],
              "• Fully standalone: no installation, .NET runtime, or admin rights needed");
    const auto hungarian = texts(draw(dialog_state(DialogKind::about, Language::Hungarian)));
    EXPECT_EQ(hungarian[2], "Gyors, hordozható képernyőrajzoló és annotáló segédprogram");
    EXPECT_EQ(hungarian[6], "• Többmonitoros intelligens elhelyezés és kijelző-mentés");
}

// The texts that are the same in both languages: option labels, version, key pills.
bool language_neutral(const std::string& text) {
    // Texts that EveryText expects unchanged when the language switches. A new label that reads
    // the same in both languages belongs here, or that test reports it as untranslated.
    static const std::set<std::string> neutral = {"Magyar",
                                                  "English",
                                                  "Ctrl+2",
                                                  "F8",
                                                  "Ctrl+Alt+D",
                                                  "Win+Alt+D",
                                                  "Zeplar v0.3.0",
                                                  "?",
                                                  "C:\\Tools\\Zeplar.json"};
    // The size is in bytes, so this accepts the key pills that hold a single ASCII character. A
    // key such as é takes two bytes in UTF-8 and would not pass as neutral.
    return neutral.count(text) > 0 || text.size() == 1;
}

struct PageCase {
    const char* name;
    DialogKind dialog;
    // Selects the tab of the settings dialog; the guide and about cases pass 0.
    uint64_t page;
    size_t count; // texts drawn
};

std::ostream& operator<<(std::ostream& os, const PageCase& c) {
    return os << c.name;
}

class EveryText : public ::testing::TestWithParam<PageCase> {};

// Draws the same state twice with nothing but the pending language changed and compares the lists
// position by position. A neutral text must be equal in both and another one must differ, so a
// string forgotten in translation shows up by name.
TEST_P(EveryText, SwitchesLanguageWholly) {
    const PageCase& c = GetParam();
    OverlayState state = dialog_state(c.dialog, Language::English);
    state.settings_page = c.page;
    const std::vector<std::string> english = texts(draw(state));
    state.pending_settings.language = Language::Hungarian;
    const std::vector<std::string> hungarian = texts(draw(state));
    // Both counts are fatal checks, because one index walks both lists below.
    ASSERT_EQ(english.size(), c.count);
    ASSERT_EQ(hungarian.size(), c.count);
    for (size_t i = 0; i < english.size(); ++i) {
        EXPECT_FALSE(english[i].empty()) << i;
        if (language_neutral(english[i])) {
            EXPECT_EQ(english[i], hungarian[i]);
        } else {
            EXPECT_NE(english[i], hungarian[i]) << "untranslated: " << english[i];
        }
    }
}

// The counts have to follow the pages. For the keys page the sum is 1 title + 2 tabs + 1 heading +
// 1 hint + 32 names and pills + 3 tips + 1 reset + 1 button = 42.
INSTANTIATE_TEST_SUITE_P(
    Pages, EveryText,
    ::testing::Values(PageCase{"guide", DialogKind::guide, 0, 67},
                      PageCase{"about", DialogKind::about, 0, 8},
                      // title, 2 tabs, 3 headings, 6 options, 3 switches, note, button
                      // title, 2 tabs, 3 headings, 6 options, 3 switches, note and its
                      // file, button
                      PageCase{"settings_general", DialogKind::settings, 0, 18},
                      // title, 2 tabs, heading, hint, 16 names and 16 pills, 3 tips, reset,
                      // button
                      PageCase{"settings_keys", DialogKind::settings, 1, 42}));

// The list is in drawing order and is compared as a whole, so an extra, missing or moved text
// fails as well as a wrong one.
TEST(DialogDraw, SettingsGeneralPageInHungarian) {
    OverlayState state = dialog_state(DialogKind::settings, Language::Hungarian);
    const std::vector<std::string> expected = {
        "Zeplar – Beállítások",
        "Általános",
        "Gombkiosztás",
        "Nyelv / Language:",
        "Magyar",
        "English",
        "Globális aktiváló gyorsbillentyű (Bárhonnan a rendszerből):",
        "Ctrl+2",
        "F8",
        "Ctrl+Alt+D",
        "Win+Alt+D",
        "Rendszer és Indítás:",
        "Indítás a Windows-zal (Autostart a tálcán a háttérben)",
        "Frissítések automatikus keresése indításkor (GitHub Releases)",
        "Rajzok szerkeszthetők maradnak a mentett PNG fájlokban (Ctrl+O megnyitja őket)",
        "A beállítások a program mellett, hordozhatóan tárolódnak:",
        "C:\\Tools\\Zeplar.json",
        "Mentés és Bezárás",
    };
    EXPECT_EQ(texts(draw(state)), expected);
}

// ---- where the settings are kept ---------------------------------------------------------

struct StorageCase {
    const char* name;
    // Path and content of the files that exist before the settings are loaded.
    std::map<std::string, std::string> files;
    // Folders that refuse new files. A file already there can still be written, as the case named
    // for writing in place expects.
    std::set<std::string> read_only_folders;
    // When false, the APPDATA variable is removed, so there is no second folder to fall back to.
    // The table fills these fields by position, so a new field goes at the end or every row has to
    // change.
    bool app_data = true;
    bool save = false; // a save first, else only a load
    std::string english_line;
    std::string path; // the second line; none when empty
};

// These three lines are compared in full with the drawn text, so their wording has to follow the
// dialog's.
const std::string BESIDE_LINE = "Settings are kept beside the program, portable:";
const std::string APP_DATA_LINE = "Settings are kept in the application-data folder:";
const std::string NOWHERE_LINE = "Settings cannot be kept in a file: neither the program's folder "
                                 "nor the application-data folder can be written.";

// The rows spell out one order of choice. The file beside the program is used if it exists or its
// folder takes new files; otherwise the application-data folder is used; without either, the
// dialog says that nothing can be kept. Example: a file in application data with a writable
// C:\Tools still gives the path beside the program, while a read-only C:\Tools gives the
// application-data path.
const StorageCase STORAGE_CASES[] = {
    {"FileBesideTheProgram", {{EXE_JSON, "{}"}}, {}, true, false, BESIDE_LINE, EXE_JSON},
    {"NoFileYetWritableFolder", {}, {}, true, false, BESIDE_LINE, EXE_JSON},
    {"NoFileYetReadOnlyFolder", {}, {"C:\\Tools"}, true, false, APP_DATA_LINE, APPDATA_JSON},
    {"AppDataFileInAReadOnlyFolder",
     {{APPDATA_JSON, "{}"}},
     {"C:\\Tools"},
     true,
     false,
     APP_DATA_LINE,
     APPDATA_JSON},
    // The next save moves it beside the program, where every later load reads it.
    {"AppDataFileButWritableFolder",
     {{APPDATA_JSON, "{}"}},
     {},
     true,
     false,
     BESIDE_LINE,
     EXE_JSON},
    {"FileInAReadOnlyFolderIsWrittenInPlace",
     {{EXE_JSON, "{}"}},
     {"C:\\Tools"},
     true,
     true,
     BESIDE_LINE,
     EXE_JSON},
    {"SavedToAppData", {}, {"C:\\Tools"}, true, true, APP_DATA_LINE, APPDATA_JSON},
    {"NothingWritable", {}, {"C:\\Tools"}, false, false, NOWHERE_LINE, ""},
    {"SaveFoundNoPlace", {}, {"C:\\Tools"}, false, true, NOWHERE_LINE, ""},
};

std::ostream& operator<<(std::ostream& os, const StorageCase& c) {
    return os << c.name;
}

class StorageNote : public ::testing::TestWithParam<StorageCase> {};

// Sets up the case's files, loads and perhaps saves, then checks the last texts of the page, where
// the storage note and the button stand.
TEST_P(StorageNote, NamesTheFileInUse) {
    const StorageCase& c = GetParam();
    OverlayState state = dialog_state(DialogKind::settings, Language::English);
    // dialog_state has already loaded settings from an empty disk. The files are reset and the
    // cached settings forgotten once more, so that the load below decides from this case's files.
    fresh_files();
    for (const auto& [path, content] : c.files) {
        fake::files().files[path] = content;
    }
    fake::files().read_only_folders = c.read_only_folders;
    if (!c.app_data) {
        // The variable was set by fresh_files, so it has to be removed after that call and before
        // the load.
        fake::files().environment.erase("APPDATA");
    }
    load_settings();
    if (c.save) {
        // The content does not matter here; saving is what makes the program settle on a place, or
        // find that there is none.
        save_settings(SettingsRecord{});
    }
    const std::vector<std::string> shown = texts(draw(state));
    // Up to three texts are taken from the end below. With fewer drawn, the iterator would step in
    // front of the beginning.
    ASSERT_GE(shown.size(), 3u);
    // The expected tail is the note, then the path if there is one, then the button: three texts
    // for a kept file, two when nothing can be written.
    std::vector<std::string> expected = {c.english_line};
    if (!c.path.empty()) {
        expected.push_back(c.path);
    }
    expected.push_back("Save & Close");
    EXPECT_EQ(
        std::vector<std::string>(shown.end() - static_cast<long>(expected.size()), shown.end()),
        expected);
    // No other line names a file the program does not use.
    for (const std::string& t : shown) {
        // The path itself was checked above; a second line ending in a settings file name would
        // tell the user of a place that is not in use.
        if (t != c.path) {
            EXPECT_EQ(t.find(".json"), std::string::npos) << t;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StorageNote, ::testing::ValuesIn(STORAGE_CASES), test::CaseName{});

// A path too long for the note is shortened in the middle, so that its drive and its file name
// stay readable. The accented folder names make sure that the cut counts characters and not bytes.
TEST(DialogDraw, ALongSettingsPathKeepsItsDriveAndFileName) {
    OverlayState state = dialog_state(DialogKind::settings, Language::Hungarian);
    fresh_files();
    // The folder has 16 + 120 + 9 = 145 characters, and with \Zeplar.json the path has 157. Shown
    // with 88, one of them the ellipsis, it keeps 87 and loses 70.
    const std::string folder = "C:\\Felhasználók\\" + std::string(120, 'x') + "\\Eszközök";
    fake::files().executable = folder + "\\Zeplar.exe";
    // The folder is registered as well as named in the program's path, so that it exists when the
    // settings look for a place to be kept.
    fake::files().folders.insert(folder);
    load_settings();
    const std::vector<std::string> shown = texts(draw(state));
    ASSERT_GE(shown.size(), 2u);
    // Counted from the end: the button is last, the path before it, and the note before the path.
    const std::string& path = shown[shown.size() - 2];
    EXPECT_EQ(shown[shown.size() - 3], "A beállítások a program mellett, hordozhatóan tárolódnak:");
    // Code points are counted because size() gives bytes, and á, ó, ö and the ellipsis take two or
    // three bytes each.
    EXPECT_EQ(count_code_points(path), 88u) << path;
    // Searching backwards from position 0 can match at the very start alone, so this is a test for
    // a prefix.
    EXPECT_EQ(path.rfind("C:\\Felhasználók\\xxxx", 0), 0u) << path;
    EXPECT_NE(path.find("…"), std::string::npos) << path;
    const std::string end = "x\\Eszközök\\Zeplar.json";
    EXPECT_EQ(path.substr(path.size() - end.size()), end) << path;
}

TEST(DialogDraw, SettingsKeysPageInEnglish) {
    OverlayState state = dialog_state(DialogKind::settings, Language::English);
    state.settings_page = 1;
    // Slot 9 is the blur tool's. A letter outside ASCII shows that the pill writes the key as
    // UTF-8 and leaves it in lower case, as it was bound.
    state.pending_settings.keybindings.keys[9] = U'é';
    // On this page the name is drawn before its key, the reverse of the guide.
    const std::vector<std::string> expected = {
        "Zeplar – Settings",
        "General",
        "Keybindings",
        "Drawing tool shortcuts (click key pill to customize):",
        "Click a key to assign a new shortcut. Conflicting keys will automatically swap.",
        "Pen",
        "P",
        "Line",
        "L",
        "Arrow",
        "A",
        "Rectangle",
        "R",
        "Mask",
        "M",
        "Circle",
        "C",
        "Numbered",
        "N",
        "Curve",
        "V",
        "Text",
        "T",
        "Blur",
        "é",
        "Snip",
        "S",
        "Picker",
        "I",
        "Laser pointer",
        "K",
        "Spotlight",
        "F",
        "Cursor highlight",
        "O",
        "Highlighter",
        "H",
        "• Spring modifier keys (hold down): Shift = Line  |  Ctrl = Arrow  |  Ctrl+Shift = "
        "Numbered Arrow",
        "• Tip: Hold a key to draw temporarily (releases back to previous tool),",
        "  or tap once to permanently switch tools!",
        "Reset to Default Keys",
        "Save & Close",
    };
    EXPECT_EQ(texts(draw(state)), expected);
}

TEST(DialogDraw, SettingsKeysPageTipsInHungarian) {
    OverlayState state = dialog_state(DialogKind::settings, Language::Hungarian);
    state.settings_page = 1;
    const std::vector<DrawCall> calls = draw(state);
    // Presence alone is checked here; the order of the page's texts is covered by the English list
    // above.
    for (const char* text :
         {"Rajzeszközök gyorsbillentyűi (kattints a gombra a módosításhoz):",
          "Kattints egy billentyűre az új gomb lenyomásához. Ütközés esetén a gombok "
          "automatikusan felcserélődnek.",
          "• Rugós segédbillentyűk (nyomva tartva): Shift = Vonal  |  Ctrl = Nyíl  |  "
          "Ctrl+Shift = Számozott nyíl",
          "• Tipp: Tartsd nyomva a billentyűt az ideiglenes rajzhoz (elengedve visszaugrik),",
          "  vagy nyomd meg egyszer a végleges eszközváltáshoz!",
          "Alapértelmezett gombok visszaállítása", "Rajz", "Takarás", "Számozás", "Pipetta"}) {
        EXPECT_TRUE(has_text(calls, text)) << text;
    }
}

// Follows one unsaved choice through a click, a close and another dialog. The working copy changes
// at once and survives the close, while the overlay keeps its own language throughout.
TEST(DialogDraw, EnglishChosenShowsAtOnceAndCloseKeepsTheOverlayLanguage) {
    OverlayState state = dialog_state(DialogKind::settings, Language::Hungarian);
    const SettingsLayout l = settings_layout(dialog_layout(state)->panel);
    // Index 1 is English. The click lands 5 inside the option's corner, and it goes through the
    // real input code, so the layout used for clicks and the one used for drawing are tested
    // together.
    dialog_click(state, {l.languages[1].left + 5, l.languages[1].top + 5});
    const std::vector<DrawCall> calls = draw(state);
    EXPECT_TRUE(has_text(calls, "Zeplar – Settings"));
    EXPECT_TRUE(has_text(calls, "System & Startup:"));
    EXPECT_FALSE(has_text(calls, "Zeplar – Beállítások"));
    // dialog_state did not set this field, so the check leans on the fixture starting the overlay
    // in Hungarian.
    EXPECT_EQ(state.ui.language, Language::Hungarian);

    const Rect close = dialog_layout(state)->close;
    dialog_click(state, {close.left + 1, close.top + 1});
    EXPECT_EQ(state.dialog, DialogKind::none);
    EXPECT_EQ(state.ui.language, Language::Hungarian);
    // The Guide opened next still speaks the unsaved choice.
    state.dialog = DialogKind::guide;
    EXPECT_TRUE(has_text(draw(state), "Zeplar – Guide & Shortcuts"));
}

// ---- hover of the close and bottom buttons -----------------------------------------------

struct HoverLookCase {
    DialogKind dialog;
    DialogHover hover;
    // True when the close button has its red fill, which also makes its X white and thicker.
    bool close_filled;
    // Opacity of the bottom button's blue fill.
    float button_alpha;
};

std::ostream& operator<<(std::ostream& os, const HoverLookCase& c) {
    // The enums are turned into int so that the stream prints numbers; a uint8_t would be printed
    // as a character.
    return os << int(static_cast<uint8_t>(c.dialog)) << "_hover_"
              << int(static_cast<uint8_t>(c.hover));
}

class HoverLook : public ::testing::TestWithParam<HoverLookCase> {};

// Tries one hover state at a time and checks both buttons, so that hovering over one must leave
// the other in its resting look.
TEST_P(HoverLook, CloseTurnsRedAndTheBottomButtonFullyOpaque) {
    const HoverLookCase& c = GetParam();
    OverlayState state = dialog_state(c.dialog, Language::English);
    state.dialog_hover = c.hover;
    const std::vector<DrawCall> calls = draw(state);
    const DialogLayout layout = *dialog_layout(state);

    // Without the hover there is no fill at this rectangle at all, hence the expected count of
    // zero and not a fainter colour.
    const auto close_fill = at(calls, CallKind::fill_rounded_rectangle, layout.close);
    ASSERT_EQ(close_fill.size(), c.close_filled ? 1u : 0u);
    if (c.close_filled) {
        EXPECT_TRUE(near(close_fill[0].colour, ColourF{1, 0.23f, 0.19f, 0.85f}));
        EXPECT_FLOAT_EQ(close_fill[0].radius_x, 7.0f);
    }
    // The X: two round lines through the close button's centre.
    const Point c0{layout.panel.right - 24, layout.panel.top + 24};
    // The two strokes are recognised by their upper ends, 4.5 left and right of the centre and 4.5
    // above it. The centre is worked out from the panel and not from layout.close, so a shifted
    // close rectangle does not move the expectation with it.
    std::vector<DrawCall> x_lines;
    for (const DrawCall& call : calls) {
        if (call.kind == CallKind::draw_line && near(call.start, {c0.x - 4.5f, c0.y - 4.5f})) {
            x_lines.push_back(call);
        }
        if (call.kind == CallKind::draw_line && near(call.start, {c0.x + 4.5f, c0.y - 4.5f})) {
            x_lines.push_back(call);
        }
    }
    ASSERT_EQ(x_lines.size(), 2u);
    for (const DrawCall& line : x_lines) {
        EXPECT_EQ(line.stroke, Stroke::round);
        EXPECT_FLOAT_EQ(line.width, c.close_filled ? 1.8f : 1.6f);
        EXPECT_TRUE(near(line.colour, c.close_filled ? WHITE : ColourF{0.75f, 0.77f, 0.8f, 1}));
    }

    const auto button_fill = at(calls, CallKind::fill_rounded_rectangle, layout.button);
    ASSERT_EQ(button_fill.size(), 1u);
    EXPECT_TRUE(near(button_fill[0].colour, ColourF{0.04f, 0.52f, 1.0f, c.button_alpha}));
    const auto button_border = at(calls, CallKind::draw_rounded_rectangle, layout.button);
    ASSERT_EQ(button_border.size(), 1u);
    // The border depends on the dialog alone and does not change with the hover.
    EXPECT_FLOAT_EQ(button_border[0].colour.a, c.dialog == DialogKind::settings ? 0.35f : 0.3f);
}

// At rest the button has an opacity of 0.9 in the settings and 0.88 in the other two dialogs;
// hovering over it gives 1 in each, and hovering over the close button changes nothing.
INSTANTIATE_TEST_SUITE_P(
    States, HoverLook,
    ::testing::Values(HoverLookCase{DialogKind::guide, DialogHover::none, false, 0.88f},
                      HoverLookCase{DialogKind::guide, DialogHover::close, true, 0.88f},
                      HoverLookCase{DialogKind::guide, DialogHover::button, false, 1.0f},
                      HoverLookCase{DialogKind::settings, DialogHover::none, false, 0.9f},
                      HoverLookCase{DialogKind::settings, DialogHover::close, true, 0.9f},
                      HoverLookCase{DialogKind::settings, DialogHover::button, false, 1.0f},
                      HoverLookCase{DialogKind::about, DialogHover::none, false, 0.88f},
                      HoverLookCase{DialogKind::about, DialogHover::button, false, 1.0f}));

// ---- the Settings controls --------------------------------------------------------------

TEST(DialogDraw, SelectedTabIsBlueAndTheOtherPlain) {
    OverlayState state = dialog_state(DialogKind::settings, Language::English);
    const SettingsLayout l = settings_layout(dialog_layout(state)->panel);
    // Page 0 is the general tab and page 1 the keys tab. Both are drawn from the same state, so
    // the highlight has to move when the page changes.
    for (uint64_t page : {0u, 1u}) {
        state.settings_page = page;
        const std::vector<DrawCall> calls = draw(state);
        const Rect selected = page == 0 ? l.general_tab : l.keys_tab;
        const Rect other = page == 0 ? l.keys_tab : l.general_tab;
        // at(0) throws if nothing was filled at this rectangle, so a missing tab fails the test
        // instead of reading past the end of an empty vector.
        EXPECT_TRUE(
            near(at(calls, CallKind::fill_rounded_rectangle, selected).at(0).colour, SELECTED));
        EXPECT_TRUE(near(at(calls, CallKind::fill_rounded_rectangle, other).at(0).colour,
                         ColourF{1, 1, 1, 0.08f}));
        // Labels are white and bold in both states, starting after the glyph.
        const DrawCall* general = text_call(calls, "General");
        ASSERT_NE(general, nullptr);
        EXPECT_EQ(general->rect, (Rect{l.general_tab.left + 30, l.general_tab.top,
                                       l.general_tab.right - 6, l.general_tab.bottom}));
        EXPECT_TRUE(near(general->colour, WHITE));
        const DrawCall* keys = text_call(calls, "Keybindings");
        ASSERT_NE(keys, nullptr);
        // The text starts 32 after the tab's left edge, 2 more than on the general tab, so the two
        // offsets are not interchangeable.
        EXPECT_EQ(keys->rect, (Rect{l.keys_tab.left + 32, l.keys_tab.top, l.keys_tab.right - 6,
                                    l.keys_tab.bottom}));
    }
}

// The options drawn selected: those with a blue fill at an option's rectangle.
std::vector<std::string> selected_options(const OverlayState& state) {
    // Draws the state and returns the selected names in the order of the table below. On the way
    // it checks the look of each option, chosen or not, so a caller has just the names to compare.
    const std::vector<DrawCall> calls = draw(state);
    const SettingsLayout l = settings_layout(dialog_layout(state)->panel);
    // The names and the rectangles below run in parallel, languages first; the loop and the text
    // offset rely on this order.
    const char* names[] = {"Magyar", "English", "Ctrl+2", "F8", "Ctrl+Alt+D", "Win+Alt+D"};
    const Rect rects[] = {l.languages[0], l.languages[1], l.hotkeys[0],
                          l.hotkeys[1],   l.hotkeys[2],   l.hotkeys[3]};
    std::vector<std::string> out;
    for (size_t i = 0; i < 6; ++i) {
        const auto fills = at(calls, CallKind::fill_rounded_rectangle, rects[i]);
        // GoogleTest's ASSERT macros return without a value and cannot be used in a function that
        // returns one, so the check goes on after a failure and the next line guards against an
        // empty list.
        EXPECT_EQ(fills.size(), 1u) << names[i];
        if (!fills.empty() && near(fills[0].colour, SELECTED)) {
            out.push_back(names[i]);
            // Its text moves right of the tick and turns bold white.
            const DrawCall* text = text_call(calls, names[i]);
            // The first two entries are the languages, whose text moves by 28; the hotkeys move it
            // by 24.
            EXPECT_EQ(text->rect.left, rects[i].left + (i < 2 ? 28 : 24)) << names[i];
            EXPECT_TRUE(text->bold);
            EXPECT_TRUE(near(text->colour, WHITE));
        } else {
            const DrawCall* text = text_call(calls, names[i]);
            // An option that is not chosen has no tick, so its text uses the whole rectangle.
            EXPECT_EQ(text->rect, rects[i]) << names[i];
            EXPECT_FALSE(text->bold);
        }
    }
    return out;
}

struct OptionCase {
    Language language;
    const char* hotkey;
    // Listed language first and hotkey second, as selected_options returns them.
    std::vector<std::string> selected;
};

std::ostream& operator<<(std::ostream& os, const OptionCase& c) {
    // The quotes make an empty hotkey and a trailing space visible in a failure message.
    return os << "hotkey '" << c.hotkey << "'";
}

class SelectedOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(SelectedOptions, LanguageByIndexHotkeyByExactText) {
    const OptionCase& c = GetParam();
    OverlayState state = dialog_state(DialogKind::settings, c.language);
    state.pending_settings.global_hotkey = c.hotkey;
    EXPECT_EQ(selected_options(state), c.selected);
}

// The last four rows show that the hotkey is compared to the letter: a small c, a space at the
// end, another key and an empty text each leave the four options unmarked, while the language
// stays selected.
INSTANTIATE_TEST_SUITE_P(
    Values, SelectedOptions,
    ::testing::Values(OptionCase{Language::Hungarian, "Ctrl+2", {"Magyar", "Ctrl+2"}},
                      OptionCase{Language::English, "F8", {"English", "F8"}},
                      OptionCase{Language::English, "Ctrl+Alt+D", {"English", "Ctrl+Alt+D"}},
                      OptionCase{Language::Hungarian, "Win+Alt+D", {"Magyar", "Win+Alt+D"}},
                      // A label matching none of the four selects none of them.
                      OptionCase{Language::English, "ctrl+2", {"English"}},
                      OptionCase{Language::Hungarian, "F9", {"Magyar"}},
                      OptionCase{Language::Hungarian, "Ctrl+2 ", {"Magyar"}},
                      OptionCase{Language::English, "", {"English"}}));

TEST(DialogDraw, SwitchBoxesShowTheirState) {
    OverlayState state = dialog_state(DialogKind::settings, Language::English);
    const Rect p = dialog_layout(state)->panel;
    // Boxes of 18 by 18, the second one 34 below the first.
    const Rect autostart_box{p.left + 30, p.top + 316, p.left + 48, p.top + 334};
    const Rect updates_box{p.left + 30, p.top + 350, p.left + 48, p.top + 368};
    // Goes through the four combinations, so that a box showing the other switch's value would be
    // caught.
    for (bool autostart : {false, true}) {
        for (bool updates : {false, true}) {
            state.pending_settings.autostart = autostart;
            state.pending_settings.check_updates = updates;
            const std::vector<DrawCall> calls = draw(state);
            for (const auto& [box, on] :
                 {std::pair{autostart_box, autostart}, std::pair{updates_box, updates}}) {
                const auto fill = at(calls, CallKind::fill_rounded_rectangle, box);
                ASSERT_EQ(fill.size(), 1u);
                EXPECT_TRUE(near(fill[0].colour, on ? SELECTED : ColourF{1, 1, 1, 0.08f}));
                // Unchecked boxes are outlined; checked ones carry a white tick.
                EXPECT_EQ(at(calls, CallKind::draw_rounded_rectangle, box).size(), on ? 0u : 1u);
                // The centre of the box: 30 + 9 = 39 across and 9 down from its top.
                const Point c{p.left + 39, box.top + 9};
                // Looks for one stroke of the tick, running down to the right just left of the
                // centre. Being searched for by its place, a tick in the other box does not count.
                const bool tick = std::any_of(calls.begin(), calls.end(), [&](const DrawCall& d) {
                    return d.kind == CallKind::draw_line &&
                           near(d.start, {c.x - 3.36f, c.y + 0.4f}) &&
                           near(d.end, {c.x - 0.64f, c.y + 3.2f}) && near(d.colour, WHITE);
                });
                EXPECT_EQ(tick, on);
            }
            const DrawCall* label =
                text_call(calls, "Start with Windows (Launch silently in system tray)");
            ASSERT_NE(label, nullptr);
            // The label begins 10 to the right of the box and stays in place whatever the switches
            // say.
            EXPECT_EQ(label->rect, (Rect{p.left + 58, p.top + 316, p.right - 22, p.top + 338}));
        }
    }
}

// ---- key capture ----------------------------------------------------------------------

struct PromptCase {
    Language language;
    ToolKind tool;
    const char* prompt;
};

std::ostream& operator<<(std::ostream& os, const PromptCase& c) {
    return os << c.prompt;
}

class CapturePrompt : public ::testing::TestWithParam<PromptCase> {};

// While a key is captured, the prompt takes the place of the hint and one row turns orange. The
// test checks the prompt, then the pill of each row, then the glyphs, and finally that the orange
// goes away with the capture.
TEST_P(CapturePrompt, NamesTheToolAndMarksOnlyItsRow) {
    const PromptCase& c = GetParam();
    OverlayState state = dialog_state(DialogKind::settings, c.language);
    state.settings_page = 1;
    // Capture is switched on by hand; an empty value means that no key is awaited.
    state.capture_slot = c.tool;
    const std::vector<DrawCall> calls = draw(state);
    const Rect p = dialog_layout(state)->panel;
    const SettingsLayout l = settings_layout(p);

    const DrawCall* prompt = text_call(calls, c.prompt);
    ASSERT_NE(prompt, nullptr) << c.prompt;
    // The text lies inside the box checked below, inset by 8 on the left and 16 on the right.
    EXPECT_EQ(prompt->rect, (Rect{p.left + 38, p.top + 130, p.right - 38, p.top + 156}));
    EXPECT_TRUE(prompt->bold);
    EXPECT_FLOAT_EQ(prompt->size, 11.5f);
    const Rect box{p.left + 30, p.top + 130, p.right - 22, p.top + 156};
    ASSERT_EQ(at(calls, CallKind::fill_rounded_rectangle, box).size(), 1u);
    EXPECT_TRUE(near(at(calls, CallKind::fill_rounded_rectangle, box)[0].colour,
                     ColourF{1, 0.55f, 0, 0.25f}));
    // The hint gives way to the prompt.
    for (const char* hint :
         {"Click a key to assign a new shortcut. Conflicting keys will automatically swap.",
          "Kattints egy billentyűre az új gomb lenyomásához. Ütközés esetén a gombok "
          "automatikusan felcserélődnek."}) {
        EXPECT_FALSE(has_text(calls, hint));
    }

    // Exactly one pill asks for a key, the captured tool's; the others show their keys.
    size_t question_marks = 0;
    for (size_t i = 0; i < l.keys.size(); ++i) {
        const Rect& r = l.keys[i].rect;
        // The pill is 40 wide, begins 234 into its row and stays 2 away from the row's top and
        // bottom. The numbers repeat the drawing's, so the two must change together.
        const Rect pill{r.left + 234, r.top + 2, r.left + 274, r.bottom - 2};
        const auto pill_text = at(calls, CallKind::draw_text, pill);
        // A fatal check, because the text is read through index 0 below.
        ASSERT_EQ(pill_text.size(), 1u);
        const auto pill_fill = at(calls, CallKind::fill_rounded_rectangle, pill);
        ASSERT_EQ(pill_fill.size(), 1u);
        if (l.keys[i].action == c.tool) {
            EXPECT_EQ(pill_text[0].text, "?");
            EXPECT_FLOAT_EQ(pill_text[0].size, 12.5f);
            EXPECT_TRUE(near(pill_fill[0].colour, ColourF{1, 0.55f, 0, 0.95f}));
            ++question_marks;
        } else {
            EXPECT_NE(pill_text[0].text, "?");
            EXPECT_TRUE(near(pill_fill[0].colour, ColourF{1, 1, 1, 0.14f}));
        }
    }
    // Also fails if the captured tool has no row, in which case the loop would have passed without
    // meeting it.
    EXPECT_EQ(question_marks, 1u);

    // Only the captured row's glyph is orange; the other rows' glyphs keep the accent.
    Rect captured_row;
    // Finds the captured row before the calls are examined, since both tests in the loop below
    // need its rectangle.
    for (const KeyRow& row : l.keys) {
        if (row.action == c.tool) {
            captured_row = row.rect;
        }
    }
    size_t orange = 0;
    size_t accent_elsewhere = 0;
    for (const DrawCall& d : calls) {
        // Leaves out texts and calls without a colour, so that what is counted are the shapes that
        // make up the glyphs.
        if (!d.has_colour || d.kind == CallKind::draw_text) {
            continue;
        }
        const Point where = anchor(d);
        // An orange shape outside the captured row fails the test. Accent shapes are counted
        // between 160 and 380 below the panel's top, where the rows lie, so that accents elsewhere
        // in the dialog do not swell the number.
        if (near(d.colour, ORANGE)) {
            ++orange;
            EXPECT_TRUE(contains(captured_row, where)) << fake::call_name(d.kind);
        } else if (near(d.colour, ACCENT) && where.y > p.top + 160 && where.y < p.top + 380 &&
                   !contains(captured_row, where)) {
            ++accent_elsewhere;
        }
    }
    EXPECT_GT(orange, 0u);
    // A lower bound is enough: it shows that the other rows kept their colour without fixing how
    // many strokes a glyph has.
    EXPECT_GT(accent_elsewhere, 10u);
    // Without the capture there is no orange at all.
    state.capture_slot = std::nullopt;
    // The same state drawn again, so the missing orange can be put down to the cleared capture
    // alone.
    const std::vector<DrawCall> idle = draw(state);
    EXPECT_TRUE(std::none_of(idle.begin(), idle.end(),
                             [](const DrawCall& d) { return near(d.colour, ORANGE); }));
}

INSTANTIATE_TEST_SUITE_P(
    Tools, CapturePrompt,
    ::testing::Values(
        PromptCase{Language::English, ToolKind::circle,
                   "Press a new key (A–Z or 0–9) for \"Circle\"! [Esc: Cancel]"},
        PromptCase{Language::Hungarian, ToolKind::circle,
                   "Nyomj le egy új billentyűt (A–Z vagy 0–9) a(z) „Kör” eszközhöz! [Esc: Mégse]"},
        PromptCase{Language::English, ToolKind::pipette,
                   "Press a new key (A–Z or 0–9) for \"Picker\"! [Esc: Cancel]"},
        PromptCase{Language::Hungarian, ToolKind::freehand,
                   "Nyomj le egy új billentyűt (A–Z vagy 0–9) a(z) „Rajz” eszközhöz! "
                   "[Esc: Mégse]"}));

TEST(DialogDraw, ResetButtonWithItsGlyphAndLabel) {
    OverlayState state = dialog_state(DialogKind::settings, Language::English);
    state.settings_page = 1;
    const std::vector<DrawCall> calls = draw(state);
    const Rect p = dialog_layout(state)->panel;
    // 260 wide and 32 high, in the lower part of the keys page.
    const Rect button{p.left + 30, p.top + 472, p.left + 290, p.top + 504};
    EXPECT_EQ(at(calls, CallKind::fill_rounded_rectangle, button).size(), 1u);
    EXPECT_EQ(at(calls, CallKind::draw_rounded_rectangle, button).size(), 1u);
    const DrawCall* label = text_call(calls, "Reset to Default Keys");
    ASSERT_NE(label, nullptr);
    // The label's box starts 28 into the button to leave room for the glyph. Centred there, the
    // text has its middle at (58 + 290) / 2 = 174, to the right of the button's own middle at 160.
    EXPECT_EQ(label->rect, (Rect{p.left + 58, p.top + 472, p.left + 290, p.top + 504}));
    EXPECT_TRUE(label->centred);
    // The refresh glyph's arrow head starts at its centre + (-3, -4).
    const Point head{p.left + 48 - 3, p.top + 488 - 4};
    // The glyph's centre is 48 from the panel's left and 488 down, halfway between 472 and 504, so
    // the stroke looked for starts at 45 and 484. Its width is compared too, which tells it from
    // another line starting there.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const DrawCall& d) {
        return d.kind == CallKind::draw_line && near(d.start, head) && near(d.width, 1.4f);
    }));
}

} // namespace
} // namespace zeplar
