/*
 * Checks the autostart switch against the real Run key of the current user. Each test starts with
 * the value removed, switches autostart or writes a value by hand, then reads the registry back
 * through the helpers of platform_test. Since they share one value in the registry, these tests
 * must not run at the same time as each other.
 */
#include "run_value_guard.h"
#include "settings/autostart.h"

#include <gtest/gtest.h>

#include <string>

namespace zeplar {
namespace {

using namespace platform_test;

std::wstring module_path() {
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    // The length n leaves out the terminating NUL, so the string can be joined with quotes. If the
    // call fails, n is 0 and the path is empty.
    return std::wstring(buffer, n);
}

// Number of values under the Run key, to see that nothing else was touched.
DWORD run_value_count() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return 0;
    }
    DWORD count = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr,
                     nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return count;
}

class Autostart : public ::testing::Test {
protected:
    // A member, so it is built before SetUp removes the value and destroyed only after the test is
    // over.
    RunValueGuard guard;
    void SetUp() override { write_run_value(std::nullopt); }
};

TEST_F(Autostart, OnWritesTheQuotedPathOfThisProgram) {
    ASSERT_FALSE(autostart_enabled());
    set_autostart(true);

    const auto value = read_run_value();
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ));
    // The quotes keep a path with spaces in one piece when the command is run.
    const std::wstring expected = L"\"" + module_path() + L"\"";
    // The size counts the terminating NUL.
    ASSERT_EQ(value->data.size(), (expected.size() + 1) * sizeof(wchar_t));
    const std::wstring data(reinterpret_cast<const wchar_t*>(value->data.data()), expected.size());
    EXPECT_EQ(data, expected);
    EXPECT_EQ(reinterpret_cast<const wchar_t*>(value->data.data())[expected.size()], L'\0');

    EXPECT_TRUE(autostart_enabled());
    EXPECT_EQ(run_key_state(), RunKeyState::value_present);
}

TEST_F(Autostart, OffRemovesAndASecondOffChangesNothing) {
    set_autostart(true);
    // Counted while the value is there, so off must lower it by exactly one: from 5 to 4, and
    // still 4 after the second off. A larger drop would mean that another program's value went
    // too.
    const DWORD with_value = run_value_count();
    set_autostart(false);
    EXPECT_FALSE(read_run_value().has_value());
    EXPECT_FALSE(autostart_enabled());
    EXPECT_EQ(run_key_state(), RunKeyState::value_absent);
    EXPECT_EQ(run_value_count(), with_value - 1);

    set_autostart(false);
    EXPECT_FALSE(read_run_value().has_value());
    EXPECT_EQ(run_value_count(), with_value - 1);
}

TEST_F(Autostart, AnyValueOfThatNameCountsAsOn) {
    write_run_value(string_value(L"\"D:\\Elsewhere\\Zeplar.exe\""));
    EXPECT_TRUE(autostart_enabled());

    // Not even text: the value being there decides, whatever its type or content.
    const DWORD number = 1;
    const auto* bytes = reinterpret_cast<const BYTE*>(&number);
    write_run_value(RunValue{REG_DWORD, std::vector<BYTE>(bytes, bytes + sizeof(number))});
    EXPECT_TRUE(autostart_enabled());
}

TEST_F(Autostart, OnOverwritesAValuePointingElsewhere) {
    write_run_value(string_value(L"\"D:\\Elsewhere\\Zeplar.exe\""));
    set_autostart(true);
    const auto value = read_run_value();
    ASSERT_TRUE(value.has_value());
    // Reads up to the first NUL, so this relies on the data being terminated, which the first test
    // checks.
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(value->data.data())),
              L"\"" + module_path() + L"\"");
}

} // namespace
} // namespace zeplar
