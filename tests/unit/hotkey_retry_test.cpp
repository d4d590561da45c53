#include "app/hotkey_retry.h"
#include "case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace zeplar {
namespace {

struct RetryCase {
    const char* name;
    std::array<int, GLOBAL_HOTKEY_COUNT> refusals; // how often each registration fails first
    std::array<bool, GLOBAL_HOTKEY_COUNT> held;    // which ones the program holds at the end
    int timer_rounds;                              // retries until the timer stops
};

void PrintTo(const RetryCase& c, std::ostream* os) {
    *os << c.name;
}

class HotkeyRetries : public ::testing::TestWithParam<RetryCase> {};

TEST_P(HotkeyRetries, FailedRegistrationsAreTriedAgainForAFewSeconds) {
    const RetryCase& c = GetParam();
    std::array<int, GLOBAL_HOTKEY_COUNT> refusals = c.refusals;
    std::array<bool, GLOBAL_HOTKEY_COUNT> held{};
    std::vector<size_t> asked;
    const auto register_one = [&](size_t i) {
        asked.push_back(i);
        if (refusals[i] > 0) {
            --refusals[i];
            return false;
        }
        EXPECT_FALSE(held[i]) << c.name << ": registered twice, " << i;
        held[i] = true;
        return true;
    };
    TimePoint now = TimePoint{} + std::chrono::hours(1);
    HotkeyRetry retry = register_hotkeys(now, register_one);
    EXPECT_EQ(asked, (std::vector<size_t>{0, 1, 2, 3})) << c.name; // every one, in order
    int rounds = 0;
    bool again = hotkeys_missing(retry);
    while (again) {
        ASSERT_LT(rounds, 1000) << c.name;
        now += HOTKEY_RETRY_PERIOD;
        again = retry_missing_hotkeys(retry, now, register_one);
        ++rounds;
    }
    EXPECT_EQ(held, c.held) << c.name;
    EXPECT_EQ(rounds, c.timer_rounds) << c.name;
    const bool all_held = std::all_of(c.held.begin(), c.held.end(), [](bool h) { return h; });
    EXPECT_EQ(hotkeys_missing(retry), !all_held) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HotkeyRetries,
    ::testing::Values(
        RetryCase{"all free", {0, 0, 0, 0}, {true, true, true, true}, 0},
        // The program an update replaces lets go of them a moment later.
        RetryCase{"held for a moment", {3, 3, 3, 3}, {true, true, true, true}, 3},
        RetryCase{"one held a little longer", {0, 8, 0, 0}, {true, true, true, true}, 8},
        // Another program holds one for good: given up after five seconds, the rest kept.
        RetryCase{"one held for good", {0, 1000, 0, 0}, {true, false, true, true}, 20},
        RetryCase{"freed just in time", {0, 0, 20, 0}, {true, true, true, true}, 20},
        RetryCase{"freed too late", {0, 0, 21, 0}, {true, true, false, true}, 20}),
    test::CaseName());

} // namespace
} // namespace zeplar
