/*
 * Checks the tray icon's menu entries and tooltip as built from the settings, and the text
 * conversions they depend on. Entries are flattened to plain strings, so a whole menu, with its
 * order, ids and separators, is compared at once. The settings supply the language and the hotkey
 * label, while the autostart state is passed in separately and appears as a check mark. Entry
 * texts keep single ampersands, and a separate step doubles them for the native menu.
 */
#include "app/tray_menu.h"
#include "base/utf8.h"
#include "case_name.h"

#include <gtest/gtest.h>

namespace zeplar {
namespace {

// An id of 0 marks a separator and becomes "---"; other entries become the id, a space and the
// text, as in "1007 Exit". Check marks are not included and need their own test.
std::vector<std::string> texts(const std::vector<TrayMenuItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) {
        out.push_back(i.id == 0 ? "---" : std::to_string(i.id) + " " + i.text);
    }
    return out;
}

TEST(TrayMenu, HungarianByDefault) {
    EXPECT_EQ(texts(tray_menu_items(SettingsRecord{}, false)),
              (std::vector<std::string>{"1001 Rajzolás indítása (Ctrl+2)", "---",
                                        "1002 Beállítások...", "1003 Frissítések keresése...",
                                        "1004 Útmutató és billentyűk (F1)", "1005 Névjegy", "---",
                                        "1006 Indítás a Windows-zal", "---", "1007 Kilépés"}));
}

TEST(TrayMenu, EnglishWithTheHotkeyLabelAndCheckMark) {
    SettingsRecord s;
    s.language = Language::English;
    s.global_hotkey = "F8";
    const auto items = tray_menu_items(s, true);
    EXPECT_EQ(texts(items),
              (std::vector<std::string>{"1001 Start Drawing (F8)", "---", "1002 Settings...",
                                        "1003 Check for Updates...", "1004 Guide & Shortcuts (F1)",
                                        "1005 About", "---", "1006 Start with Windows", "---",
                                        "1007 Exit"}));
    for (const auto& i : items) {
        // Compares both ways: the autostart entry must be checked, and the others, separators
        // included, must not be.
        EXPECT_EQ(i.checked, i.id == ID_TRAY_AUTOSTART) << i.text;
    }
}

struct MenuTextCase {
    const char* name;
    std::string_view shown;
    std::string_view menu;
};
// A native Windows menu takes a single & as the mark of an access key and shows && as one &. An
// existing pair counts as two shown characters, so "a&&b" gets four; running the conversion twice
// on a text would therefore show too many.
const MenuTextCase MENU_TEXT_CASES[] = {
    {"NoAmpersand", "Beállítások...", "Beállítások..."},
    {"OneAmpersand", "Guide & Shortcuts (F1)", "Guide && Shortcuts (F1)"},
    {"TwoInARow", "a&&b", "a&&&&b"},
    {"AtTheEnds", "&x&", "&&x&&"},
    {"Empty", "", ""},
};

class MenuText : public ::testing::TestWithParam<MenuTextCase> {};

TEST_P(MenuText, EveryShownAmpersandIsDoubled) {
    EXPECT_EQ(menu_item_text(GetParam().shown), GetParam().menu);
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuText, ::testing::ValuesIn(MENU_TEXT_CASES),
                         test::CaseName{});

// What the tray appends: the English Guide item keeps its ampersand on screen.
TEST(TrayMenu, GuideItemReachesTheMenuWithItsAmpersandDoubled) {
    SettingsRecord s;
    s.language = Language::English;
    for (const auto& item : tray_menu_items(s, false)) {
        if (item.id == ID_TRAY_GUIDE) {
            EXPECT_EQ(menu_item_text(item.text), "Guide && Shortcuts (F1)");
            // Returning from inside the loop makes the failure below it reachable only when the
            // entry is absent, so a missing entry cannot pass unnoticed.
            return;
        }
    }
    ADD_FAILURE() << "no Guide item";
}

// Unlike a menu entry, the tooltip keeps its single & as it is.
TEST(TrayTooltip, TitleAndLabelInBothLanguages) {
    SettingsRecord s;
    EXPECT_EQ(tray_tooltip(s), u"Zeplar – Képernyő rajzoló és jegyzetelő (Ctrl+2)");
    s.language = Language::English;
    s.global_hotkey = "Win+Alt+D";
    EXPECT_EQ(tray_tooltip(s), u"Zeplar – Screen Annotation & Drawing (Win+Alt+D)");
}

// Windows holds a tray tooltip in 128 UTF-16 units including the ending zero, which leaves 127.
// The title and opening parenthesis take 38 of them, so 89 of the 200 x's remain and the closing
// parenthesis is cut off.
TEST(TrayTooltip, LongLabelIsCutTo127Units) {
    SettingsRecord s;
    s.language = Language::English;
    s.global_hotkey = std::string(200, 'x');
    const std::u16string tip = tray_tooltip(s);
    ASSERT_EQ(tip.size(), 127u);
    EXPECT_EQ(tip.substr(0, 38), u"Zeplar – Screen Annotation & Drawing (");
    EXPECT_EQ(tip.back(), u'x');
}

TEST(Utf16, SurrogatesAndMalformedBytes) {
    // The literal is split before b because b is a hex digit and would be read as part of the \x80
    // escape. The four bytes become two units, a surrogate pair.
    EXPECT_EQ(utf8_to_utf16("a\xF0\x9F\x98\x80"
                            "b"),
              u"a\U0001F600b");
    // A lead byte with nothing after it gives one replacement character, not an empty string or a
    // failure.
    EXPECT_EQ(utf8_to_utf16("\xC3"), u"\uFFFD");
    EXPECT_EQ(utf8_to_utf16("é"), u"é");
}

} // namespace
} // namespace zeplar
