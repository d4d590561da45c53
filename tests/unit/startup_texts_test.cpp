/*
 * Checks which of two fixed texts already_running_text() returns for different settings files on a
 * fake disk. A parameterised test puts the files of its case into the fake file system, asks for
 * the text and compares it. The fakes and the settings cache outlive a single test, so the fixture
 * resets them before a case runs and drops the cache again afterwards.
 */
#include "app/startup_texts.h"
#include "case_name.h"
#include "fakes/fake_autostart.h"
#include "fakes/fake_files.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

namespace zeplar {
namespace {

const std::string EXE_JSON = "C:\\Tools\\Zeplar.json";
const std::string APPDATA = "C:\\Users\\ada\\AppData\\Roaming";
const std::string APPDATA_JSON = APPDATA + "\\Zeplar\\settings.json";

constexpr std::string_view HUNGARIAN =
    "A Zeplar már fut a háttérben!\n\nA rajzolás elindításához nyomja meg a Ctrl + 2 "
    "billentyűkombinációt, vagy kattintson a tálca ikonra.";
constexpr std::string_view ENGLISH =
    "Zeplar is already running in the background!\n\nTo start drawing, press Ctrl + 2 or "
    "click the tray icon.";

struct AlreadyRunningCase {
    const char* name;
    std::map<std::string, std::string> files;
    std::string_view expected;
};

// English needs a readable file that says "en": a missing file, the unknown "de", text that isn't
// JSON and a stray \xFF byte give Hungarian. In the last row both files exist, and the "hu" beside
// the program beats the "en" under APPDATA.
const AlreadyRunningCase CASES[] = {
    {"NoFile", {}, HUNGARIAN},
    {"EnglishBesideTheProgram", {{EXE_JSON, R"({"language": "en"})"}}, ENGLISH},
    {"EnglishInAppData", {{APPDATA_JSON, R"({"language": "en"})"}}, ENGLISH},
    {"HungarianFile", {{EXE_JSON, R"({"language": "hu"})"}}, HUNGARIAN},
    {"UnknownLanguage", {{EXE_JSON, R"({"language": "de"})"}}, HUNGARIAN},
    {"NotJson", {{EXE_JSON, "language = en"}}, HUNGARIAN},
    {"NotUtf8", {{EXE_JSON, "{\"language\": \"en\", \"x\": \"\xFF\"}"}}, HUNGARIAN},
    {"BesideWinsOverAppData",
     {{EXE_JSON, R"({"language": "hu"})"}, {APPDATA_JSON, R"({"language": "en"})"}},
     HUNGARIAN},
};

class AlreadyRunning : public ::testing::TestWithParam<AlreadyRunningCase> {
protected:
    void SetUp() override {
        fake::reset_files();
        fake::reset_run_key();
        fake::files().environment["APPDATA"] = APPDATA;
        fake::files().folders.insert(APPDATA);
        // Settings cached by an earlier test would otherwise answer instead of this case's files.
        forget_cached_settings();
    }
    void TearDown() override { forget_cached_settings(); }
};

TEST_P(AlreadyRunning, SpeaksTheLanguageOfTheSettingsFile) {
    for (const auto& [path, content] : GetParam().files) {
        fake::files().files[path] = content;
    }
    EXPECT_EQ(already_running_text(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AlreadyRunning, ::testing::ValuesIn(CASES), test::CaseName{});

} // namespace
} // namespace zeplar
