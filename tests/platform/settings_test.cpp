/*
 * Exercises settings loading, saving and notices, along with the file and environment helpers,
 * against the real file system, registry and process environment. Each fixture test begins with no
 * settings files, with APPDATA pointing into the temporary folder and with remembered settings and
 * notices dropped; teardown clears the same state again. Tests plant raw bytes, call the code,
 * then compare the bytes on disk as well as the loaded record. The files beside the executable are
 * shared by every run from the same build folder, so two such runs at once would disturb each
 * other.
 */
#include "base/files.h"
#include "base/text_win32.h"
#include "run_value_guard.h"
#include "settings/autostart.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zeplar {
namespace {

namespace fs = std::filesystem;
using namespace platform_test;

// A null module means the running executable. The returned count leaves out the terminator, so the
// string is built from exactly n characters.
fs::path module_folder() {
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    return fs::path(std::wstring(buffer, n)).parent_path();
}

std::string utf8(const fs::path& path) {
    return to_utf8(path.wstring());
}

// Binary mode keeps "\n" from becoming "\r\n", so byte comparisons hold. The parent folder must
// already exist: the stream does not create it and a failed open goes unreported here. The stream
// closes on return, so the bytes are written out before the code under test opens the file.
void put(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A missing file reads as an empty string, so comparing with non-empty text also proves that the
// file exists.
std::string get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Windows refuses to delete a read-only file, so the attribute is reset first; the read-only tests
// rely on this for their cleanup. A path that does not exist is fine, and errors go to the ignored
// code instead of being thrown.
void remove_quietly(const fs::path& path) {
    std::error_code ignored;
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(path, ignored);
}

// The settings files of this test program: beside it in its build folder, and under an
// APPDATA of its own in the temporary folder. The registry value is put back afterwards.
class SettingsFiles : public ::testing::Test {
protected:
    // Constructed before SetUp and destroyed after TearDown, so it captures the registry value
    // before a test can save anything.
    RunValueGuard guard;
    fs::path beside = module_folder() / L"Zeplar.json";
    fs::path beside_temporary = module_folder() / L"Zeplar.json.tmp";
    // The process id keeps simultaneous runs apart: process 4321 uses "zeplar-settings-4321".
    fs::path app_data =
        fs::temp_directory_path() / (L"zeplar-settings-" + std::to_wstring(GetCurrentProcessId()));
    fs::path app_data_file = app_data / L"Zeplar" / L"settings.json";
    // Stays empty when APPDATA was not set, and TearDown then removes the variable.
    std::optional<std::wstring> old_app_data;

    void SetUp() override {
        wchar_t buffer[32768];
        const DWORD n = GetEnvironmentVariableW(L"APPDATA", buffer, 32768);
        // Zero means no value, and a result of 32768 or more means that the buffer was too small;
        // only the range between is a complete copy.
        if (n > 0 && n < 32768) {
            old_app_data = std::wstring(buffer, n);
        }
        SetEnvironmentVariableW(L"APPDATA", app_data.c_str());
        remove_quietly(beside);
        remove_quietly(beside_temporary);
        remove_quietly(app_data);
        forget_cached_settings();
        forget_settings_notices();
    }

    void TearDown() override {
        remove_quietly(beside);
        remove_quietly(beside_temporary);
        remove_quietly(app_data);
        // A null value deletes the variable instead of setting it to empty text.
        SetEnvironmentVariableW(L"APPDATA", old_app_data ? old_app_data->c_str() : nullptr);
        forget_cached_settings();
        forget_settings_notices();
    }

    // A record unlike the defaults, whose autostart agrees with the registry as found.
    SettingsRecord sample() const {
        SettingsRecord r;
        r.language = Language::English;
        r.global_hotkey = "F8";
        r.last_color = {1, 2, 3};
        // 12.5 is exact both in binary and with one decimal, so the record still compares equal
        // after a round trip through text.
        r.last_thickness = 12.5f;
        // A character outside ASCII makes the round trip cover a multi-byte UTF-8 sequence.
        r.keybindings.keys[0] = U'\u00E9';
        r.autostart = autostart_enabled();
        return r;
    }
};

TEST_F(SettingsFiles, PathsAndTheAppDataFolder) {
    const SettingsPaths paths = settings_paths();
    EXPECT_EQ(paths.beside_executable, utf8(beside));
    EXPECT_EQ(paths.app_data, utf8(app_data_file));
    // SetUp removed this folder, so its presence shows that asking for the paths creates it.
    EXPECT_TRUE(fs::is_directory(app_data / L"Zeplar"));
}

TEST_F(SettingsFiles, SaveWritesBesideTheExecutableAndLoadReadsIt) {
    const SettingsRecord r = sample();
    save_settings(r);
    EXPECT_EQ(get(beside), format_settings(r));
    EXPECT_FALSE(fs::exists(beside_temporary));
    EXPECT_FALSE(fs::exists(app_data_file));
    EXPECT_EQ(load_settings(), r);
}

TEST_F(SettingsFiles, FolderInThePlaceOfTheFileFallsBackToAppData) {
    fs::create_directory(beside);
    const SettingsRecord r = sample();
    save_settings(r);
    EXPECT_TRUE(fs::is_directory(beside));
    EXPECT_FALSE(fs::exists(beside_temporary));
    EXPECT_EQ(get(app_data_file), format_settings(r));
    EXPECT_EQ(load_settings(), r);
}

TEST_F(SettingsFiles, TextThatIsNotUtf8IsKeptAndTheSaveGoesToAppData) {
    // The byte F5 never occurs in valid UTF-8, although the rest of the text is well-formed JSON.
    const std::string latin2 = "{\"language\": \"en\", \"global_hotkey\": \"\xF5\"}";
    put(beside, latin2);
    fs::create_directories(app_data_file.parent_path());
    put(app_data_file, R"({"global_hotkey": "F8"})");
    EXPECT_EQ(load_settings().global_hotkey, "F8");

    const SettingsRecord r = sample();
    save_settings(r);
    EXPECT_EQ(get(beside), latin2);
    EXPECT_EQ(get(app_data_file), format_settings(r));
    EXPECT_EQ(load_settings(), r);
    const auto notices = take_settings_notices();
    // Two loads and a save met the unreadable file, yet only one notice is expected.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].problem, SettingsProblem::unreadable);
    EXPECT_EQ(notices[0].path, utf8(beside));
    EXPECT_EQ(notices[0].language, Language::English);
}

TEST_F(SettingsFiles, FileAboveTheLimitIsSkipped) {
    std::string huge = R"({"language": "en"})";
    // Padding with spaces keeps the JSON valid, so size alone can cause the rejection. One byte
    // over the limit is skipped; the later resize drops a single space and lands exactly on the
    // limit, which is accepted.
    huge.resize(MAX_SETTINGS_FILE_BYTES + 1, ' ');
    put(beside, huge);
    fs::create_directories(app_data_file.parent_path());
    put(app_data_file, R"({"global_hotkey": "F8"})");
    const SettingsRecord loaded = load_settings();
    // The application-data text names no language, so this is the default.
    EXPECT_EQ(loaded.language, Language::Hungarian);
    EXPECT_EQ(loaded.global_hotkey, "F8");

    huge.resize(MAX_SETTINGS_FILE_BYTES);
    put(beside, huge);
    EXPECT_EQ(load_settings().language, Language::English);
}

TEST_F(SettingsFiles, EmptyFileGivesDefaults) {
    put(beside, "");
    fs::create_directories(app_data_file.parent_path());
    // An empty file still counts as found: the "en" stored here must not show up in the result.
    put(app_data_file, R"({"language": "en"})");
    SettingsRecord expected;
    expected.autostart = autostart_enabled();
    EXPECT_EQ(load_settings(), expected);
}

TEST_F(SettingsFiles, SaveLeavesARegistryValueThatAgrees) {
    // The path is deliberately not this executable's. With autostart on, the save must leave the
    // existing value alone and not rewrite it with its own path.
    write_run_value(string_value(L"\"D:\\Elsewhere\\Zeplar.exe\""));
    SettingsRecord r = sample();
    r.autostart = true;
    save_settings(r);
    const auto value = read_run_value();
    ASSERT_TRUE(value.has_value());
    // string_value stored the terminator with the text, which is what ends this string.
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(value->data.data())),
              L"\"D:\\Elsewhere\\Zeplar.exe\"");

    r.autostart = false;
    save_settings(r);
    EXPECT_FALSE(read_run_value().has_value());
}

// ---- replacing a file ----------------------------------------------------------------------

TEST_F(SettingsFiles, ReplaceShortensAndLeavesNoTemporary) {
    // Going from 5000 bytes to 3 would expose any old tail left behind.
    put(beside, std::string(5000, 'o'));
    ASSERT_TRUE(write_file_replacing(utf8(beside), "new"));
    EXPECT_EQ(get(beside), "new");
    EXPECT_FALSE(fs::exists(beside_temporary));
}

// A folder of the name an older temporary had does not stand in the way of a save.
TEST_F(SettingsFiles, AFolderNamedLikeTheFileWithTmpDoesNotStopTheSave) {
    put(beside, format_settings(SettingsRecord{}));
    fs::create_directory(beside_temporary);
    const SettingsRecord r = sample();
    save_settings(r);
    EXPECT_EQ(get(beside), format_settings(r));
    EXPECT_FALSE(fs::exists(app_data_file));
    EXPECT_TRUE(fs::is_directory(beside_temporary));
    EXPECT_EQ(load_settings(), r);
    EXPECT_TRUE(take_settings_notices().empty());
}

TEST_F(SettingsFiles, InPlaceWriteShortensAnExistingFile) {
    put(beside, std::string(5000, 'o'));
    ASSERT_TRUE(write_file_in_place(utf8(beside), "new"));
    EXPECT_EQ(get(beside), "new");
    EXPECT_FALSE(fs::exists(beside_temporary));
}

TEST_F(SettingsFiles, InPlaceWriteNeedsAnExistingWritableFile) {
    EXPECT_FALSE(write_file_in_place(utf8(beside), "new"));
    EXPECT_FALSE(fs::exists(beside));

    fs::create_directory(beside);
    EXPECT_FALSE(write_file_in_place(utf8(beside), "new"));
    EXPECT_TRUE(fs::is_directory(beside));
    // The folder has to go before put can create a file under the same name.
    remove_quietly(beside);

    put(beside, "old");
    SetFileAttributesW(beside.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(write_file_in_place(utf8(beside), "new"));
    EXPECT_EQ(get(beside), "old");
}

// The next start reads the read-only file first: a save sent to the application-data file
// would never be read back, so none is, and the person is told.
TEST_F(SettingsFiles, ReadOnlyFileKeepsTheSaveFromGoingWhereItIsNeverRead) {
    const std::string old = format_settings(SettingsRecord{});
    put(beside, old);
    SetFileAttributesW(beside.c_str(), FILE_ATTRIBUTE_READONLY);
    const SettingsRecord r = sample();
    save_settings(r);
    EXPECT_EQ(get(beside), old);
    EXPECT_FALSE(fs::exists(app_data_file));
    const auto notices = take_settings_notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].problem, SettingsProblem::unsaved);
    EXPECT_EQ(notices[0].path, utf8(beside));
    // Zero is the Windows code for success; which failure code arrives is left open.
    EXPECT_NE(notices[0].error, 0u);
}

TEST_F(SettingsFiles, ReplaceThatFailsAfterWritingRemovesItsTemporary) {
    // The temporary is written in full, then cannot be moved over a folder.
    fs::create_directory(beside);
    EXPECT_FALSE(write_file_replacing(utf8(beside), std::string(100000, 'x')));
    EXPECT_TRUE(fs::is_directory(beside));
    EXPECT_FALSE(fs::exists(beside_temporary));
}

TEST_F(SettingsFiles, ReadOnlyFileIsNotReplaced) {
    put(beside, "old");
    SetFileAttributesW(beside.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(write_file_replacing(utf8(beside), "new"));
    EXPECT_EQ(get(beside), "old");
    EXPECT_FALSE(fs::exists(beside_temporary));
}

// ---- the other file services ---------------------------------------------------------------

TEST_F(SettingsFiles, ReadFileRefusesFoldersMissingFilesAndOversize) {
    EXPECT_FALSE(read_file(utf8(beside), 100).has_value());
    put(beside, "12345");
    // The limit is inclusive: five bytes fit a limit of 5, while a limit of 4 gives no value
    // instead of the first four bytes.
    EXPECT_EQ(read_file(utf8(beside), 5), "12345");
    EXPECT_FALSE(read_file(utf8(beside), 4).has_value());
    EXPECT_FALSE(read_file(utf8(module_folder()), 100).has_value());
}

TEST_F(SettingsFiles, CreateFoldersMakesEveryLevel) {
    // After SetUp even app_data is absent, so four levels must be made, one with a space and one
    // with a character outside ASCII in its name.
    const fs::path deep = app_data / L"a b" / L"\u00E9" / L"c";
    EXPECT_TRUE(create_folders(utf8(deep)));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(create_folders(utf8(deep))); // already there
    put(app_data / L"file", "x");
    // A file already holds this name, so success would wrongly promise a folder.
    EXPECT_FALSE(create_folders(utf8(app_data / L"file")));
}

TEST_F(SettingsFiles, EnvironmentVariables) {
    SetEnvironmentVariableW(L"ZEPLAR_TEST_VALUE", nullptr);
    EXPECT_FALSE(environment_variable("ZEPLAR_TEST_VALUE").has_value());
    SetEnvironmentVariableW(L"ZEPLAR_TEST_VALUE", L"C:\\Users\\Zo\u00E9");
    EXPECT_EQ(environment_variable("ZEPLAR_TEST_VALUE"), "C:\\Users\\Zo\xC3\xA9");
    // 1000 characters is well past MAX_PATH (260), so a buffer of that size would not do.
    const std::wstring long_value(1000, L'v');
    SetEnvironmentVariableW(L"ZEPLAR_TEST_VALUE", long_value.c_str());
    EXPECT_EQ(environment_variable("ZEPLAR_TEST_VALUE"), std::string(1000, 'v'));
    // D800 is the first half of a surrogate pair, but "x" follows instead of a second half. Such
    // text has no valid UTF-8 form, and the result must be none, not altered text.
    const wchar_t unpaired[] = {L'C', 0xD800, L'x', 0};
    SetEnvironmentVariableW(L"ZEPLAR_TEST_VALUE", unpaired);
    EXPECT_FALSE(environment_variable("ZEPLAR_TEST_VALUE").has_value());
    // The fixture restores only APPDATA, so this variable is removed here.
    SetEnvironmentVariableW(L"ZEPLAR_TEST_VALUE", nullptr);
}

// The width is written by the Windows C library's formatting, which must round exact halves
// to the even digit as the native one does.
TEST(SettingsText, WidthsRoundAsOnEveryOtherSystem) {
    // 0.25, 0.75 and 2.25 are exact in binary, so they are true halves and go to the even digit:
    // 0.2, 0.8 and 2.2. The floats nearest to 0.05 and 31.95 lie slightly above those decimals, so
    // they round up to 0.1 and 32.0.
    const struct {
        float width;
        const char* text;
    } cases[] = {{4.0f, "4.0"},  {12.5f, "12.5"}, {-1.5f, "-1.5"}, {0.25f, "0.2"},
                 {0.75f, "0.8"}, {2.25f, "2.2"},  {0.05f, "0.1"},  {31.95f, "32.0"}};
    for (const auto& c : cases) {
        SettingsRecord r;
        r.last_thickness = c.width;
        // The trailing comma and newline make the match exact: without them "2.2" would also be
        // found in "2.25".
        const std::string line = std::string("  \"last_thickness\": ") + c.text + ",\n";
        EXPECT_NE(format_settings(r).find(line), std::string::npos)
            << c.width << " gives " << format_settings(r);
    }
}

} // namespace
} // namespace zeplar
