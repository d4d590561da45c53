#include "app/show_hide.h"

#include <gtest/gtest.h>

namespace zeplar {
namespace {

MonitorInfo monitor(uint64_t index, int32_t left, int32_t top, int32_t width, int32_t height) {
    return MonitorInfo{"", index, left, top, width, height, index == 0};
}

struct PlacementCase {
    const char* name;
    std::vector<MonitorInfo> monitors;
    int32_t origin_x, origin_y;
    uint32_t width;
    int32_t cursor_x, cursor_y;
    float toolbar_x, toolbar_y;
};

class ToolbarPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(ToolbarPlacement, FollowsTheDisplayUnderThePointer) {
    const PlacementCase& c = GetParam();
    const Point p = toolbar_position(c.monitors, c.origin_x, c.origin_y, c.width, 1110.0f,
                                     c.cursor_x, c.cursor_y);
    EXPECT_FLOAT_EQ(p.x, c.toolbar_x) << c.name;
    EXPECT_FLOAT_EQ(p.y, c.toolbar_y) << c.name;
}

const std::vector<MonitorInfo> TWO = {monitor(0, 0, 0, 1920, 1080), monitor(1, 1920, 0, 2560, 1440)};
// The secondary display sits left of the primary and above its top: the origin is negative.
const std::vector<MonitorInfo> THREE = {monitor(0, 0, 0, 1920, 1080),
                                        monitor(1, -1280, -200, 1280, 1024),
                                        monitor(2, 1920, 0, 1000, 800)};

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolbarPlacement,
    ::testing::Values(
        PlacementCase{"right monitor", TWO, 0, 0, 4480, 2500, 700, 1920 + (2560 - 1110) * 0.5f, 30},
        PlacementCase{"left monitor", TWO, 0, 0, 4480, 5, 5, (1920 - 1110) * 0.5f, 30},
        // The right edge of the rightmost display lies outside it: the first display is used.
        PlacementCase{"on the right edge", TWO, 0, 0, 4480, 4480, 10, (1920 - 1110) * 0.5f, 30},
        PlacementCase{"outside every monitor", TWO, 0, 0, 4480, -50, -50, (1920 - 1110) * 0.5f, 30},
        PlacementCase{"negative origin", THREE, -1280, -200, 4200, -600, 100,
                      (1280 - 1110) * 0.5f, 30},
        PlacementCase{"primary with negative origin", THREE, -1280, -200, 4200, 100, 100,
                      1280 + (1920 - 1110) * 0.5f, 230},
        // 1000 is narrower than the toolbar plus 20: 10 px from the display's left edge.
        PlacementCase{"narrow monitor", THREE, -1280, -200, 4200, 2000, 100, 3200 + 10, 230},
        PlacementCase{"no monitors", {}, 0, 0, 1920, 0, 0, 405, 30},
        PlacementCase{"no monitors, narrow", {}, 0, 0, 800, 0, 0, 20, 30}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n) {
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return n;
    });

} // namespace
} // namespace zeplar
