// The updater's Windows side: the system's SHA-256, its error texts, the program's path and
// the file operations the replacement is made of.
#include "base/text_win32.h"
#include "updater/http.h"
#include "updater/install.h"
#include "updater/leftovers.h"
#include "updater/updater_seam.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zeplar {
namespace {

namespace fs = std::filesystem;

// Writes the high four bits of each byte first, in lowercase, to match the expected texts: 0xBA
// becomes "ba".
std::string hex(const std::array<uint8_t, 32>& digest) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (const uint8_t b : digest) {
        out += HEX[b >> 4];
        out += HEX[b & 15];
    }
    return out;
}

std::string get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(UpdaterPlatform, Sha256OfKnownTexts) {
    // The text is a std::string so that its length travels with it, which the empty and the
    // million-byte cases need.
    struct Case {
        std::string bytes;
        const char* digest;
    };
    // The lengths are 0, 3, 56 and 1000000 bytes. At 56 the padding no longer fits: 56 bytes, the
    // marker byte and the 8-byte length make 65, one more than a 64-byte block, so a second block
    // is hashed.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        const auto digest = sha256(c.bytes);
        // Failures print the length, not the text, which can be a million characters long.
        ASSERT_TRUE(digest.has_value()) << c.bytes.size();
        EXPECT_EQ(hex(*digest), c.digest) << c.bytes.size();
    }
}

TEST(UpdaterPlatform, SystemErrorTextsComeFromTheSystem) {
    const std::string message = system_error_message(ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(message.empty());
    // System messages normally end in a line break, which has to be cut off before the code number
    // is appended.
    EXPECT_NE(message.back(), '\n');
    // The words depend on the system's language, so the expected text is built from the message
    // itself. Only the suffix is fixed, and 2 is the value of ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(system_error_text(ERROR_FILE_NOT_FOUND), message + " (os error 2)");
    EXPECT_NE(system_error_message(ERROR_ACCESS_DENIED), message);
}

TEST(UpdaterPlatform, TheProgramPathIsThisProgram) {
    const ProgramPath program = running_program_path();
    EXPECT_EQ(program.error, 0u);
    EXPECT_TRUE(program.valid_unicode);
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    EXPECT_EQ(program.path, to_utf8(std::wstring_view(buffer, n)));
    EXPECT_TRUE(file_exists(program.path));
}

// Gives each test an empty-handed start in a temporary folder. The accented letter in its name
// makes every path go through the UTF-8 conversion, and the process id keeps parallel runs apart.
class UpdaterFiles : public ::testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() /
                      (L"zeplar-updater-\u00e9-" + std::to_wstring(GetCurrentProcessId()));
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // The functions under test take UTF-8, while the checks that use std::filesystem or Win32
    // directly work on the wide path.
    std::string path(const wchar_t* name) const { return to_utf8((folder / name).wstring()); }
};

TEST_F(UpdaterFiles, WriteTruncatesAndMoveReplaces) {
    const std::string target = path(L"Zeplar.exe.new");
    ASSERT_EQ(write_new_file(target, std::string(5000, 'x')), 0u);
    // The second text is far shorter than the first, so leftover bytes would show. Zero is the
    // success code throughout these functions.
    ASSERT_EQ(write_new_file(target, "MZ short"), 0u);
    EXPECT_EQ(get(folder / L"Zeplar.exe.new"), "MZ short");

    const std::string program = path(L"Zeplar.exe");
    ASSERT_EQ(write_new_file(program, "old program"), 0u);
    EXPECT_EQ(move_file_replacing(target, program), 0u);
    EXPECT_EQ(get(folder / L"Zeplar.exe"), "MZ short");
    EXPECT_FALSE(file_exists(target));
    EXPECT_TRUE(file_exists(program));
}

TEST_F(UpdaterFiles, FailuresGiveTheSystemError) {
    EXPECT_EQ(move_file_replacing(path(L"missing.exe"), path(L"other.exe")),
              static_cast<SystemError>(ERROR_FILE_NOT_FOUND));
    // A missing folder gives a different code from a missing file, which shows that the system's
    // own error is passed on.
    EXPECT_EQ(write_new_file(path(L"no-such-folder\\Zeplar.exe.new"), "x"),
              static_cast<SystemError>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(file_exists(path(L"missing.exe")));
}

TEST_F(UpdaterFiles, ARunningProgramMovesAsideButCannotBeReplaced) {
    // This test program's own file stands for the running executable.
    const ProgramPath self = running_program_path();
    const std::string copy = path(L"copy.exe");
    ASSERT_TRUE(CopyFileW(to_wide(self.path).c_str(), to_wide(copy).c_str(), FALSE));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command line, so this is a modifiable string and not a
    // literal. The quotes keep a path with spaces in one piece.
    std::wstring command = L"\"" + to_wide(copy) + L"\" --gtest_filter=None.Waits";
    // The suspended process runs none of its code but has its image loaded, which is enough to
    // make the file count as in use for as long as the test needs.
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                               nullptr, nullptr, &startup, &process));
    const std::string other = path(L"other.exe");
    ASSERT_EQ(write_new_file(other, "MZ other"), 0u);
    // Windows refuses to overwrite the file of a loaded image but lets it be renamed. This is why
    // the running program has to move aside before a new one can take its name.
    EXPECT_NE(move_file_replacing(other, copy), 0u);
    const std::string aside = path(L"copy.exe.old");
    EXPECT_EQ(move_file_replacing(copy, aside), 0u);
    EXPECT_TRUE(file_exists(aside));
    EXPECT_FALSE(file_exists(copy));
    TerminateProcess(process.hProcess, 0);
    // The process must be gone before TearDown deletes the folder, or the executable would still
    // be in use and stay behind unnoticed.
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

bool read_only(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file would
    // look read-only.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

void put(const fs::path& path, const std::string& bytes, bool make_read_only) {
    // The unnamed stream closes at the end of this statement, so the write is finished before the
    // file becomes read-only.
    std::ofstream(path, std::ios::binary) << bytes;
    if (make_read_only) {
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    }
}

TEST_F(UpdaterFiles, ANewFileReplacesAReadOnlyLeftover) {
    const fs::path leftover = folder / L"Zeplar.exe.new";
    put(leftover, "stray from before", true);
    ASSERT_EQ(write_new_file(path(L"Zeplar.exe.new"), "MZ new"), 0u);
    EXPECT_EQ(get(leftover), "MZ new");
    // The new file must not inherit the old one's mark, or a later write or deletion would be
    // refused.
    EXPECT_FALSE(read_only(leftover));
}

TEST_F(UpdaterFiles, ANewFileIsNeverWrittenThroughALinkLeftAtItsName) {
    // Someone's own file, and a link to it standing where the new file goes.
    const fs::path own = folder / L"notes.txt";
    put(own, "my notes", false);
    const fs::path link = folder / L"Zeplar.exe.new";
    // A hard link is a second name for the same data. Opening it and truncating would empty
    // notes.txt as well, so the new file has to take the name without writing to what it pointed
    // at.
    ASSERT_TRUE(CreateHardLinkW(link.c_str(), own.c_str(), nullptr));
    ASSERT_EQ(get(link), "my notes");

    ASSERT_EQ(write_new_file(path(L"Zeplar.exe.new"), "MZ new"), 0u);
    EXPECT_EQ(get(link), "MZ new");
    EXPECT_EQ(get(own), "my notes");
}

TEST_F(UpdaterFiles, TheReadOnlyMarkComesOff) {
    const fs::path file = folder / L"Zeplar.exe.old";
    put(file, "previous", true);
    // Shows that the mark really blocks deletion, so the success below means something.
    EXPECT_FALSE(DeleteFileW(file.c_str())); // as it stands, it cannot go
    EXPECT_EQ(clear_read_only(path(L"Zeplar.exe.old")), 0u);
    EXPECT_FALSE(read_only(file));
    EXPECT_EQ(get(file), "previous");
    EXPECT_EQ(clear_read_only(path(L"Zeplar.exe.old")), 0u); // already off: nothing to do
    EXPECT_EQ(clear_read_only(path(L"missing.exe")),
              static_cast<SystemError>(ERROR_FILE_NOT_FOUND));
}

TEST(UpdaterPlatform, ReadOnlyLeftoversOfThisProgramAreDeletedAtOnce) {
    // This test program stands for the executable: its leftovers lie beside it.
    const ProgramPath self = running_program_path();
    const auto [old_file, new_file] = update_leftover_paths(self.path);
    const fs::path old_path = to_wide(old_file);
    const fs::path new_path = to_wide(new_file);
    put(old_path, "the program before the update, read-only", true);
    put(new_path, "a stray download", true);
    // A steady clock is not moved by changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    cleanup_update_leftovers();
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(fs::exists(old_path));
    EXPECT_FALSE(fs::exists(new_path));
    EXPECT_LT(spent, std::chrono::milliseconds(500)); // no waiting for a file in use
    EXPECT_TRUE(file_exists(self.path));
    // Needed when an expectation above fails: the files lie in the build folder, where no fixture
    // removes them.
    std::error_code ignored;
    for (const fs::path& p : {old_path, new_path}) {
        SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove(p, ignored);
    }
}

TEST(UpdaterPlatform, NoServerMeansAFailedExchange) {
    // The tests' proxy on the loopback interface refuses every connection.
    const HttpsResponse response = https_get("localhost", "/nothing", {1000, 5000});
    // Which call fails is left open; it matters only that one is named and that no body comes with
    // it.
    EXPECT_NE(response.failed_call, HttpCall::none);
    EXPECT_TRUE(response.body.empty());
}

} // namespace
} // namespace zeplar
