// The replacing writer: the new content goes to a temporary beside the target under a name no
// file holds, and every way it can fail leaves the target and the folder as they were.
#include "base/files.h"

#include "case_name.h"
#include "fakes/fake_files.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zeplar {
namespace {

const std::string TARGET = "C:\\Tools\\shot.png";

using Files = std::map<std::string, std::string>;

struct NameCase {
    const char* name;
    Files before;          // beside the old target
    std::string temporary; // the name the content went through
};

class TemporaryName : public ::testing::TestWithParam<NameCase> {
protected:
    void SetUp() override { fake::reset_files(); }
    // The fake file system is global, so files left here would be seen by later tests.
    void TearDown() override { fake::reset_files(); }
};

TEST_P(TemporaryName, IsNeverAFileThatExists) {
    const NameCase& c = GetParam();
    Files& files = fake::files().files;
    files = c.before;
    files[TARGET] = "old";
    EXPECT_EQ(replace_file_content(TARGET, "new"), NO_ERROR_CODE);
    Files expected = c.before; // the person's files keep their bytes
    expected[TARGET] = "new";
    EXPECT_EQ(files, expected);
    // Exactly one file was created: taken names are passed over without being opened for writing,
    // which would have emptied them.
    EXPECT_EQ(fake::files().created, std::vector<std::string>{c.temporary});
    EXPECT_TRUE(fake::files().open_files.empty());
}

// Names are tried in a fixed order, ".tmp", ".1.tmp", ".2.tmp" and so on, and the first free one
// is used. With ".tmp" and ".2.tmp" taken, that is ".1.tmp".
INSTANTIATE_TEST_SUITE_P(
    Cases, TemporaryName,
    ::testing::Values(
        NameCase{"nothing_beside", {}, TARGET + ".tmp"},
        NameCase{"a_file_of_the_first_name", {{TARGET + ".tmp", "mine"}}, TARGET + ".1.tmp"},
        NameCase{"the_first_two_names_taken",
                 {{TARGET + ".tmp", "mine"}, {TARGET + ".1.tmp", "also mine"}},
                 TARGET + ".2.tmp"},
        NameCase{"a_gap_is_used",
                 {{TARGET + ".tmp", "mine"}, {TARGET + ".2.tmp", "also mine"}},
                 TARGET + ".1.tmp"}),
    test::CaseName());

TEST(ReplaceFile, AFolderOfFilesOfEveryNameIsLeftAlone) {
    fake::reset_files();
    Files& files = fake::files().files;
    files[TARGET] = "old";
    files[TARGET + ".tmp"] = "t";
    // Together with the plain ".tmp" this takes 100 names, up to ".99.tmp". ".100.tmp" is free, so
    // the expected error also fixes the limit: the writer gives up after 100 names instead of
    // searching on.
    for (int n = 1; n < 100; ++n) {
        files[TARGET + "." + std::to_string(n) + ".tmp"] = "t";
    }
    const Files before = files;
    EXPECT_EQ(replace_file_content(TARGET, "new"), FILE_EXISTS_CODE);
    EXPECT_EQ(files, before);
    EXPECT_EQ(fake::files().created.size(), 0u);
    fake::reset_files();
}

TEST(ReplaceFile, AFolderInTheTemporarysPlaceStopsTheWrite) {
    fake::reset_files();
    fake::files().files[TARGET] = "old";
    // A folder is not passed over as a file would be: ".1.tmp" is free, yet the call ends with the
    // error.
    fake::files().folders.insert(TARGET + ".tmp");
    EXPECT_EQ(replace_file_content(TARGET, "new"), ACCESS_DENIED_CODE);
    EXPECT_EQ(fake::files().files, (Files{{TARGET, "old"}}));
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

} // namespace
} // namespace zeplar
