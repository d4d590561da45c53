// The replacing writer: the new content goes to a temporary beside the target under a name no
// file holds, and every way it can fail leaves the target and the folder as they were.
#include "base/files.h"

#include "case_name.h"
#include "fakes/fake_files.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace zeplar {
namespace {

const std::string TARGET = "C:\\Tools\\shot.png";

using Files = std::map<std::string, std::string>;

std::string folder_of(const std::string& path) {
    return path.substr(0, path.find_last_of('\\'));
}

std::string name_of(const std::string& path) {
    return path.substr(path.find_last_of('\\') + 1);
}

struct NameCase {
    const char* name;
    std::string target;
    Files before; // beside the old target
};

std::ostream& operator<<(std::ostream& os, const NameCase& c) {
    return os << c.name;
}

class TemporaryName : public ::testing::TestWithParam<NameCase> {
protected:
    void SetUp() override { fake::reset_files(); }
    void TearDown() override { fake::reset_files(); }
};

// The temporary is a short name of its own in the target's folder: the longest name a
// folder holds can be saved, and no name of the person's (nor the target's own with ".tmp")
// stands in its way.
TEST_P(TemporaryName, IsShortNewAndBesideTheTarget) {
    const NameCase& c = GetParam();
    Files& files = fake::files().files;
    files = c.before;
    files[c.target] = "old";
    EXPECT_EQ(replace_file_content(c.target, "new"), NO_ERROR_CODE);
    Files expected = c.before; // the person's files keep their bytes
    expected[c.target] = "new";
    EXPECT_EQ(files, expected);
    ASSERT_EQ(fake::files().created.size(), 1u);
    const std::string temporary = fake::files().created[0];
    EXPECT_EQ(folder_of(temporary), folder_of(c.target));
    EXPECT_LE(name_of(temporary).size(), 32u) << temporary;
    EXPECT_EQ(c.before.count(temporary), 0u);
    EXPECT_TRUE(fake::files().open_files.empty());
}

const std::string LONGEST = "C:\\Tools\\" + std::string(251, 'n') + ".png"; // 255 units

INSTANTIATE_TEST_SUITE_P(
    Cases, TemporaryName,
    ::testing::Values(
        NameCase{"nothing_beside", TARGET, {}},
        NameCase{"files_of_the_targets_name_and_tmp",
                 TARGET,
                 {{TARGET + ".tmp", "mine"}, {TARGET + ".1.tmp", "also mine"}}},
        NameCase{"name_of_252", "C:\\Tools\\" + std::string(248, 'n') + ".png", {}},
        NameCase{"name_of_253", "C:\\Tools\\" + std::string(249, 'n') + ".png", {}},
        NameCase{"name_of_255", LONGEST, {}},
        NameCase{"name_of_255_beside_its_tmp", LONGEST, {{TARGET + ".tmp", "mine"}}}),
    test::CaseName());

TEST(ReplaceFile, FilesOfEveryOldTemporaryNameDoNotBlockTheSave) {
    fake::reset_files();
    Files& files = fake::files().files;
    files[TARGET] = "old";
    files[TARGET + ".tmp"] = "t";
    for (int n = 1; n < 100; ++n) {
        files[TARGET + "." + std::to_string(n) + ".tmp"] = "t";
    }
    Files expected = files;
    expected[TARGET] = "new";
    EXPECT_EQ(replace_file_content(TARGET, "new"), NO_ERROR_CODE);
    EXPECT_EQ(files, expected);
    fake::reset_files();
}

// A save that dies after making its temporary leaves it behind. However many are left, the
// next save goes through and leaves them alone.
TEST(ReplaceFile, TemporariesLeftByCrashesNeverBlockTheName) {
    fake::reset_files();
    auto& fs = fake::files();
    fs.files[TARGET] = "old";
    fs.failing_step = fake::FileSystem::Step::move;
    fs.failing_error = 32;
    fs.deletions_fail = true; // as if the process had ended before removing it
    for (int n = 0; n < 150; ++n) {
        ASSERT_EQ(replace_file_content(TARGET, "lost"), 32u);
    }
    ASSERT_EQ(fs.files.size(), 151u);
    fs.failing_step = fake::FileSystem::Step::none;
    fs.deletions_fail = false;
    Files expected = fs.files;
    expected[TARGET] = "new";
    EXPECT_EQ(replace_file_content(TARGET, "new"), NO_ERROR_CODE);
    EXPECT_EQ(fs.files, expected);
    fake::reset_files();
}

TEST(ReplaceFile, AFolderNamedLikeTheTargetWithTmpDoesNotStopTheSave) {
    fake::reset_files();
    fake::files().files[TARGET] = "old";
    fake::files().folders.insert(TARGET + ".tmp");
    EXPECT_EQ(replace_file_content(TARGET, "new"), NO_ERROR_CODE);
    EXPECT_EQ(fake::files().files, (Files{{TARGET, "new"}}));
    EXPECT_EQ(fake::files().folders.count(TARGET + ".tmp"), 1u);
    fake::reset_files();
}

struct StepCase {
    const char* name;
    fake::FileSystem::Step step;
    uint32_t error;
};

class FailingStep : public ::testing::TestWithParam<StepCase> {
protected:
    void SetUp() override { fake::reset_files(); }
    void TearDown() override { fake::reset_files(); }
};

TEST_P(FailingStep, TellsWhyAndLeavesTheFolderAsItWas) {
    const StepCase& c = GetParam();
    Files& files = fake::files().files;
    files[TARGET] = "old";
    // Takes the first name, so the content goes through another one. Cleaning up must then remove
    // the writer's own temporary and not this file.
    files[TARGET + ".tmp"] = "mine";
    const Files before = files;
    fake::files().failing_step = c.step;
    fake::files().failing_error = c.error;
    // The code of the failed step comes back unchanged, even though cleaning up follows it.
    EXPECT_EQ(replace_file_content(TARGET, std::string(1000, 'n')), c.error);
    EXPECT_EQ(files, before);
    EXPECT_TRUE(fake::files().open_files.empty());
    // The step is still set to fail, so the variant that returns a bool meets the same failure.
    EXPECT_FALSE(write_file_replacing(TARGET, "new"));
}

using Step = fake::FileSystem::Step;
// The rows follow the order of the work. From the write onwards a temporary already exists and has
// to be removed again; at the final move it is complete and closed.
INSTANTIATE_TEST_SUITE_P(Cases, FailingStep,
                         ::testing::Values(StepCase{"temporary_file", Step::create, 5},
                                           StepCase{"write_disk_full", Step::write, 112},
                                           StepCase{"flush", Step::flush, 112},
                                           StepCase{"close", Step::close, 112},
                                           StepCase{"replace", Step::move, 32}),
                         test::CaseName());

TEST(ReplaceFile, MemoryRunningOutLeavesNoTemporary) {
    fake::reset_files();
    fake::files().files[TARGET] = "old";
    fake::files().failing_step = Step::write;
    fake::files().failing_error = fake::FileSystem::out_of_memory;
    // Running out of memory reaches the caller as an exception, not as an error code. The
    // temporary must be closed and deleted while the exception passes through.
    EXPECT_THROW(replace_file_content(TARGET, "new"), std::bad_alloc);
    EXPECT_EQ(fake::files().files, (Files{{TARGET, "old"}}));
    EXPECT_TRUE(fake::files().open_files.empty());
    fake::reset_files();
}


// The long form the system takes past its 260-character limit: every file call's path goes
// through it, so a deep picture or settings folder is seen and written alike.
struct LongFormCase {
    const char* name;
    std::string full;
    std::string long_form;
};

std::ostream& operator<<(std::ostream& os, const LongFormCase& c) {
    return os << c.name;
}

class LongPathForm : public ::testing::TestWithParam<LongFormCase> {};

TEST_P(LongPathForm, FullPathsTakeThePrefixOthersStayAsGiven) {
    const LongFormCase& c = GetParam();
    EXPECT_EQ(long_path_form(c.full), c.long_form);
    // Taking the form twice changes nothing.
    EXPECT_EQ(long_path_form(long_path_form(c.full)), c.long_form);
}

const std::string DEEP = "C:\\" + std::string(200, 'a') + "\\" + std::string(200, 'b') + "\\x.png";

INSTANTIATE_TEST_SUITE_P(
    Cases, LongPathForm,
    ::testing::Values(
        LongFormCase{"drive", "C:\\Users\\ann\\shot.png", "\\\\?\\C:\\Users\\ann\\shot.png"},
        LongFormCase{"drive root", "D:\\", "\\\\?\\D:\\"},
        LongFormCase{"past the old limit", DEEP, "\\\\?\\" + DEEP},
        LongFormCase{"forward slashes", "C:/Users/ann/shot.png",
                     "\\\\?\\C:\\Users\\ann\\shot.png"},
        LongFormCase{"share", "\\\\server\\pics\\shot.png", "\\\\?\\UNC\\server\\pics\\shot.png"},
        LongFormCase{"already long", "\\\\?\\C:\\x\\y.png", "\\\\?\\C:\\x\\y.png"},
        LongFormCase{"already long share", "\\\\?\\UNC\\s\\p\\y", "\\\\?\\UNC\\s\\p\\y"},
        LongFormCase{"device", "\\\\.\\pipe\\zeplar", "\\\\.\\pipe\\zeplar"},
        LongFormCase{"relative", "shots\\x.png", "shots\\x.png"},
        LongFormCase{"drive relative", "C:x.png", "C:x.png"},
        LongFormCase{"empty", "", ""}),
    test::CaseName());

struct FolderChainCase {
    const char* name;
    std::string long_path;
    std::vector<std::string> folders;
};

std::ostream& operator<<(std::ostream& os, const FolderChainCase& c) {
    return os << c.name;
}

class FoldersToCreate : public ::testing::TestWithParam<FolderChainCase> {};

// Every folder below the drive or the share, outermost first, each in the long form: the
// prefix, the drive and the share are no folders to make.
TEST_P(FoldersToCreate, EachFolderBelowTheRootInTheLongForm) {
    const FolderChainCase& c = GetParam();
    EXPECT_EQ(folders_to_create(c.long_path), c.folders);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FoldersToCreate,
    ::testing::Values(
        FolderChainCase{"drive",
                        "\\\\?\\C:\\Users\\ann\\AppData\\Roaming\\Zeplar",
                        {"\\\\?\\C:\\Users", "\\\\?\\C:\\Users\\ann", "\\\\?\\C:\\Users\\ann\\AppData",
                         "\\\\?\\C:\\Users\\ann\\AppData\\Roaming",
                         "\\\\?\\C:\\Users\\ann\\AppData\\Roaming\\Zeplar"}},
        FolderChainCase{"trailing separator", "\\\\?\\C:\\a\\b\\", {"\\\\?\\C:\\a", "\\\\?\\C:\\a\\b"}},
        FolderChainCase{"share",
                        "\\\\?\\UNC\\server\\pics\\2024\\may",
                        {"\\\\?\\UNC\\server\\pics\\2024", "\\\\?\\UNC\\server\\pics\\2024\\may"}},
        FolderChainCase{"drive root", "\\\\?\\C:\\", {}},
        FolderChainCase{"share root", "\\\\?\\UNC\\server\\pics", {}},
        FolderChainCase{"plain path", "C:\\a\\b", {"C:\\a", "C:\\a\\b"}}),
    test::CaseName());

} // namespace
} // namespace zeplar
