/*
 * Checks how the names of files left by an update are derived from the executable's path, and that
 * cleanup deletes those two and nothing else. The fake file system supplies the executable path
 * and records deletions in order, so it is reset before each cleanup.
 */
#include "fakes/fake_files.h"
#include "updater/leftovers.h"

#include <gtest/gtest.h>

namespace zeplar {
namespace {

TEST(UpdateLeftovers, ExtensionIsReplaced) {
    const auto paths = update_leftover_paths("C:\\Tools\\Zeplar.exe");
    EXPECT_EQ(paths[0], "C:\\Tools\\Zeplar.exe.old");
    EXPECT_EQ(paths[1], "C:\\Tools\\Zeplar.exe.new");
    // The dot in the folder name must not count as an extension, so the new one is appended.
    EXPECT_EQ(with_extension("C:\\My.Tools\\Zeplar", "exe.old"), "C:\\My.Tools\\Zeplar.exe.old");
    EXPECT_EQ(with_extension("C:\\a\\tool.v2.exe", "exe.new"), "C:\\a\\tool.v2.exe.new");
}

TEST(UpdateLeftovers, CleanupDeletesBothAndLeavesTheRest) {
    fake::reset_files();
    auto& fs = fake::files();
    fs.files["C:\\Tools\\Zeplar.exe"] = "program";
    fs.files["C:\\Tools\\Zeplar.exe.old"] = "old";
    fs.files["C:\\Tools\\Zeplar.json"] = "{}";
    cleanup_update_leftovers();
    EXPECT_EQ(fs.files.count("C:\\Tools\\Zeplar.exe.old"), 0u);
    EXPECT_EQ(fs.files.count("C:\\Tools\\Zeplar.exe"), 1u);
    EXPECT_EQ(fs.files.count("C:\\Tools\\Zeplar.json"), 1u);
    // The .new file was never created, yet its deletion is still attempted.
    EXPECT_EQ(fs.deleted,
              (std::vector<std::string>{"C:\\Tools\\Zeplar.exe.old", "C:\\Tools\\Zeplar.exe.new"}));
}

TEST(UpdateLeftovers, NoExecutablePathDeletesNothing) {
    fake::reset_files();
    fake::files().executable.reset();
    cleanup_update_leftovers();
    EXPECT_TRUE(fake::files().deleted.empty());
}

} // namespace
} // namespace zeplar
