#include "base/clock.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zeplar {
namespace {

using namespace std::chrono_literals;

const TimePoint NOW = TimePoint{} + 1000s;

struct MomentCase {
    const char* name;
    uint32_t ticks_now;
    uint32_t event_ticks;
    Millis age; // how long before NOW the event counts
};

class EventMoment : public ::testing::TestWithParam<MomentCase> {};

TEST_P(EventMoment, IsNowLessTheEventsAge) {
    const MomentCase& c = GetParam();
    EXPECT_EQ(event_moment(NOW, c.ticks_now, c.event_ticks), NOW - c.age);
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, EventMoment,
    ::testing::Values(MomentCase{"same_tick", 5000, 5000, 0ms},
                      MomentCase{"queued_a_while", 5000, 4650, 350ms},
                      MomentCase{"across_the_wrap", 0x00000010u, 0xFFFFFF00u, 0x110ms},
                      MomentCase{"at_the_limit", 20000, 10000, 10000ms},
                      MomentCase{"older_than_the_limit", 20001, 10000, 0ms},
                      MomentCase{"from_the_future", 5000, 5001, 0ms}),
    test::CaseName{});

// A tap queued behind a slow frame keeps its own length: the key-down and key-up, handled
// 400 ms apart, were 30 ms apart when pressed.
TEST(EventMoment, KeepsTheGapBetweenTwoEventsHandledLate) {
    const TimePoint down = event_moment(NOW, 5000, 4970);
    const TimePoint up = event_moment(NOW + 400ms, 5400, 5000);
    EXPECT_EQ(up - down, Clock::duration(30ms));
}

} // namespace
} // namespace zeplar
