// The replacing writer on a real file system: a file of the person's under the temporary's
// first name keeps its bytes, nothing is left beside the target, and a target near the old
// path length limit (with its longer temporary) is written.
#include "base/files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace zeplar {
namespace {

namespace fs = std::filesystem;

std::string utf8(const std::wstring& wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

// Reads and writes through the form without a length limit, as the paths here may be long.
std::wstring unlimited(const std::wstring& path) {
    return L"\\\\?\\" + path;
}

void put(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(unlimited(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::string get(const std::wstring& path) {
    HANDLE file = CreateFileW(unlimited(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return "<missing>";
    }
    std::string out(1 << 16, '\0');
    DWORD got = 0;
    ReadFile(file, out.data(), static_cast<DWORD>(out.size()), &got, nullptr);
    CloseHandle(file);
    out.resize(got);
    return out;
}

// The names of the files in a folder.
std::set<std::wstring> names_in(const std::wstring& folder) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(unlimited(folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") {
            names.insert(name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

class ReplaceOnDisk : public ::testing::Test {
protected:
    std::wstring folder;

    void SetUp() override {
        folder = (fs::temp_directory_path() /
                  (L"zeplar-files-" + std::to_wstring(GetCurrentProcessId())))
                     .wstring();
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) ||
                    GetLastError() == ERROR_ALREADY_EXISTS);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(fs::path(unlimited(folder)), ignored);
    }
};

TEST_F(ReplaceOnDisk, APersonsTmpFileBesideTheTargetKeepsItsBytes) {
    const std::wstring target = folder + L"\\shot.png";
    put(target, "old picture");
    put(target + L".tmp", "the person's own notes");
    ASSERT_EQ(replace_file_content(utf8(target), "new picture"), NO_ERROR_CODE);
    EXPECT_EQ(get(target), "new picture");
    EXPECT_EQ(get(target + L".tmp"), "the person's own notes");
    EXPECT_EQ(names_in(folder), (std::set<std::wstring>{L"shot.png", L"shot.png.tmp"}));
}

TEST_F(ReplaceOnDisk, TheTrialFileIsGoneAndThePersonsFilesStay) {
    const std::wstring target = folder + L"\\Zeplar.json";
    put(target + L".tmp", "mine");
    EXPECT_TRUE(can_make_file_beside(utf8(target)));
    EXPECT_EQ(get(target + L".tmp"), "mine");
    EXPECT_EQ(names_in(folder), (std::set<std::wstring>{L"Zeplar.json.tmp"}));
    // No folder to make it in.
    EXPECT_FALSE(can_make_file_beside(utf8(folder + L"\\missing\\Zeplar.json")));
}

TEST_F(ReplaceOnDisk, AFailedWriteLeavesTheTargetAndThePersonsFilesAlone) {
    const std::wstring target = folder + L"\\shot.png";
    put(target, "old picture");
    put(target + L".tmp", "mine");
    // A folder where the target should be: the move over it fails after the write.
    const std::wstring blocked = folder + L"\\blocked.png";
    ASSERT_TRUE(CreateDirectoryW(blocked.c_str(), nullptr));
    EXPECT_NE(replace_file_content(utf8(blocked), std::string(100000, 'x')), NO_ERROR_CODE);
    EXPECT_EQ(get(target), "old picture");
    EXPECT_EQ(get(target + L".tmp"), "mine");
    EXPECT_EQ(names_in(folder),
              (std::set<std::wstring>{L"blocked.png", L"shot.png", L"shot.png.tmp"}));
}

// 258 characters: the Save As dialog accepts it, and the temporary beside it is longer than
// the old limit of 260.
TEST_F(ReplaceOnDisk, ATargetOfTwoHundredFiftyEightCharactersIsWritten) {
    std::wstring sub = folder + L"\\" + std::wstring(60, L'd');
    ASSERT_TRUE(CreateDirectoryW(unlimited(sub).c_str(), nullptr));
    sub += L"\\" + std::wstring(60, L'e');
    ASSERT_TRUE(CreateDirectoryW(unlimited(sub).c_str(), nullptr));
    ASSERT_LT(sub.size() + 6, 258u) << "the temporary folder is too long for this test";
    const std::wstring target = sub + L"\\" + std::wstring(258 - sub.size() - 5, L'f') + L".png";
    ASSERT_EQ(target.size(), 258u);
    put(target, "old");
    EXPECT_EQ(replace_file_content(utf8(target), "new and longer"), NO_ERROR_CODE);
    EXPECT_EQ(get(target), "new and longer");
    EXPECT_EQ(names_in(sub).size(), 1u);
}

// The longest name a folder holds: a temporary named after it would be too long for one.
TEST_F(ReplaceOnDisk, ANameOfTwoHundredFiftyFiveCharactersIsReplaced) {
    const std::wstring name = std::wstring(251, L'n') + L".png";
    ASSERT_EQ(name.size(), 255u);
    const std::wstring target = folder + L"\\" + name;
    put(target, "old");
    EXPECT_EQ(replace_file_content(utf8(target), "new picture"), NO_ERROR_CODE);
    EXPECT_EQ(get(target), "new picture");
    EXPECT_EQ(names_in(folder), std::set<std::wstring>{name});
    // And made new where nothing was.
    DeleteFileW(unlimited(target).c_str());
    EXPECT_EQ(replace_file_content(utf8(target), "first"), NO_ERROR_CODE);
    EXPECT_EQ(get(target), "first");
}

// Every call on one path far past the old limit, as a settings folder or a picture folder
// deep in the person's files: the folders are made, and what is written is seen and read.
TEST_F(ReplaceOnDisk, EveryCallWorksOnAPathOfSixHundredCharacters) {
    const std::wstring deep = folder + L"\\" + std::wstring(200, L'a') + L"\\" +
                              std::wstring(200, L'b') + L"\\" + std::wstring(150, L'c');
    ASSERT_GT(deep.size(), 560u);
    const std::string deep8 = utf8(deep);
    ASSERT_TRUE(create_folders(deep8));
    EXPECT_TRUE(is_folder(deep8));
    const std::string settings = deep8 + "\\settings.json";
    EXPECT_FALSE(file_exists(settings));
    EXPECT_FALSE(write_file_in_place(settings, "no file yet"));
    ASSERT_EQ(replace_file_content(settings, "{\"language\": \"en\"}\n"), NO_ERROR_CODE);
    EXPECT_TRUE(file_exists(settings));
    EXPECT_FALSE(is_folder(settings));
    EXPECT_EQ(read_file(settings, 1024), "{\"language\": \"en\"}\n");
    EXPECT_TRUE(write_file_in_place(settings, "in place"));
    EXPECT_EQ(read_file(settings, 1024), "in place");
    EXPECT_TRUE(delete_file(settings));
    EXPECT_FALSE(file_exists(settings));
    // A relative path with ".." and forward slashes names the same folder.
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
    const bool relative_seen =
        is_folder(std::string(200, 'a') + "/../" + std::string(200, 'a') + "/" + std::string(200, 'b'));
    SetCurrentDirectoryW(current);
    EXPECT_TRUE(relative_seen);
    // The folders go one by one: a whole tree this deep is not removed for the next test.
    for (std::wstring at = deep; at.size() > folder.size(); at.resize(at.find_last_of(L'\\'))) {
        EXPECT_TRUE(RemoveDirectoryW(unlimited(at).c_str())) << GetLastError();
    }
}

TEST_F(ReplaceOnDisk, AFolderNamedLikeTheTargetWithTmpDoesNotStopTheSave) {
    const std::wstring target = folder + L"\\shot.png";
    put(target, "old picture");
    ASSERT_TRUE(CreateDirectoryW((target + L".tmp").c_str(), nullptr));
    EXPECT_EQ(replace_file_content(utf8(target), "new picture"), NO_ERROR_CODE);
    EXPECT_EQ(get(target), "new picture");
    EXPECT_EQ(names_in(folder), (std::set<std::wstring>{L"shot.png", L"shot.png.tmp"}));
}

} // namespace
} // namespace zeplar
