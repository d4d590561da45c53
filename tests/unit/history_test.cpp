#include "fakes/fake_clock.h"
#include "fakes/fake_window.h"
#include "overlay/history.h"
#include "overlay/status_message.h"

#include <gtest/gtest.h>

namespace zeplar {
namespace {

Shape badge(uint64_t number) {
    return Shape{{255, 0, 0}, BadgeShape{4.0f, 1.0f, {10, 10}, {10, 10}, number}};
}

Shape line() {
    return Shape{{0, 0, 255}, LineShape{4.0f, 1.0f, {0, 0}, {50, 50}}};
}

// Draws a badge the way the input does: numbered from the counter, then pushed.
void draw_badge(ShapeHistory& h) {
    push_shape(h, badge(h.next_badge));
}

uint64_t number_of(const Shape& s) {
    return std::get<BadgeShape>(s.data).number;
}

TEST(History, NewBadgeAfterTwoUndosIsNumberedTwoAndEmptiesRedo) {
    ShapeHistory h;
    draw_badge(h);
    draw_badge(h);
    draw_badge(h);
    EXPECT_EQ(h.next_badge, 4u);
    undo(h);
    undo(h);
    EXPECT_EQ(h.next_badge, 2u);
    ASSERT_EQ(h.redo.size(), 2u);
    // The most recently undone is last.
    EXPECT_EQ(number_of(h.redo.back()), 2u);
    draw_badge(h);
    ASSERT_EQ(h.shapes.size(), 2u);
    EXPECT_EQ(number_of(h.shapes.back()), 2u);
    EXPECT_TRUE(h.redo.empty());
    EXPECT_EQ(h.next_badge, 3u);
}

TEST(History, UndoingBadgeOneKeepsTheCounterAtOne) {
    ShapeHistory h;
    push_shape(h, line());
    h.next_badge = 1; // a counter already at its floor, as after a clear
    push_shape(h, badge(1));
    h.next_badge = 1;
    undo(h);
    EXPECT_EQ(h.next_badge, 1u);
    undo(h); // a line: the counter stays
    EXPECT_EQ(h.next_badge, 1u);
    undo(h); // nothing left: nothing happens
    EXPECT_TRUE(h.shapes.empty());
    EXPECT_EQ(h.redo.size(), 2u);
}

std::string kind_name(const Shape& s) {
    const char* names[] = {"freehand", "line",  "rectangle", "ellipse", "arrow",
                           "badge",    "curve", "text",      "blur"};
    const bool mask =
        shape_kind(s) == ShapeKind::rectangle && std::get<RectangleShape>(s.data).filled;
    return mask ? "mask" : names[s.data.index()];
}

// Above its floor the counter could move; undoing and redoing any other kind leaves it be.
class NonBadgeUndo : public ::testing::TestWithParam<Shape> {};

TEST_P(NonBadgeUndo, NeverMovesTheBadgeCounter) {
    ShapeHistory h;
    draw_badge(h);
    draw_badge(h);
    draw_badge(h);
    push_shape(h, GetParam());
    push_shape(h, GetParam());
    ASSERT_EQ(h.next_badge, 4u);
    undo(h);
    EXPECT_EQ(h.next_badge, 4u);
    undo(h);
    EXPECT_EQ(h.next_badge, 4u);
    redo(h);
    EXPECT_EQ(h.next_badge, 4u);
    // The badges under them still count down as they go.
    undo(h);
    undo(h);
    EXPECT_EQ(h.next_badge, 3u);
}

INSTANTIATE_TEST_SUITE_P(
    EveryOtherKind, NonBadgeUndo,
    ::testing::Values(Shape{{1, 2, 3}, FreehandShape{4, 1, {{0, 0}, {5, 5}}}}, line(),
                      Shape{{1, 2, 3}, RectangleShape{false, {0, 0}, {9, 9}, 4, 1}},
                      Shape{{1, 2, 3}, RectangleShape{true, {0, 0}, {9, 9}, 4, 1}},
                      Shape{{1, 2, 3}, EllipseShape{4, 1, {0, 0}, {9, 9}}},
                      Shape{{1, 2, 3}, ArrowShape{4, 1, {0, 0}, {90, 90}}},
                      Shape{{1, 2, 3}, CurveShape{4, 1, {0, 0}, {5, 9}, {9, 0}}},
                      Shape{{1, 2, 3}, TextShape{28, {0, 0}, "note"}},
                      Shape{{}, BlurShape{{0, 0}, {9, 9}}}),
    [](const auto& info) { return kind_name(info.param); });

TEST(History, RedoBringsShapesBackUnchangedAndCountsBadges) {
    ShapeHistory h;
    draw_badge(h);
    push_shape(h, line());
    undo(h);
    undo(h);
    EXPECT_EQ(h.next_badge, 1u);
    redo(h);
    EXPECT_EQ(h.next_badge, 2u);
    ASSERT_EQ(h.shapes.size(), 1u);
    EXPECT_EQ(number_of(h.shapes[0]), 1u);
    redo(h);
    EXPECT_EQ(shape_kind(h.shapes.back()), ShapeKind::line);
    EXPECT_EQ(h.next_badge, 2u);
    redo(h); // nothing to redo
    EXPECT_EQ(h.shapes.size(), 2u);
}

TEST(History, ClearLeavesNothingToRedo) {
    ShapeHistory h;
    draw_badge(h);
    draw_badge(h);
    push_shape(h, line());
    undo(h);
    clear_shapes(h);
    EXPECT_TRUE(h.shapes.empty());
    EXPECT_TRUE(h.redo.empty());
    EXPECT_EQ(h.next_badge, 1u);
    redo(h);
    EXPECT_TRUE(h.shapes.empty());
}

class Toast : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset_window();
        fake::set_now(TimePoint{} + std::chrono::hours(2));
    }
    OverlayState state;
};

TEST_F(Toast, ShowStoresTheTextForTwoPointTwoSecondsAndArmsTheTimer) {
    const TimePoint start = monotonic_now();
    show_toast(state, "Undo");
    ASSERT_TRUE(state.toast_text.has_value());
    EXPECT_EQ(*state.toast_text, "Undo");
    EXPECT_EQ(state.toast_expiry, start + std::chrono::milliseconds(2200));
    EXPECT_EQ(fake::window_log().calls, (std::vector<std::string>{"set_timer 9999 2200"}));
}

TEST_F(Toast, ReplacementRestartsTheLifetime) {
    show_toast(state, "Undo");
    fake::advance(Millis(1000));
    show_toast(state, "Redo");
    EXPECT_EQ(*state.toast_text, "Redo");
    EXPECT_EQ(state.toast_expiry, monotonic_now() + std::chrono::milliseconds(2200));
    // A tick at the first message's expiry keeps the second alive.
    fake::advance(Millis(1200));
    on_toast_timer(state);
    EXPECT_EQ(*state.toast_text, "Redo");
    fake::advance(Millis(1000));
    on_toast_timer(state);
    EXPECT_FALSE(state.toast_text.has_value());
}

// A second message while the first still shows sets the timer again, which restarts its
// period, whether it comes at once or just before the first would go.
class ToastRestart : public Toast, public ::testing::WithParamInterface<int> {};

TEST_P(ToastRestart, SecondMessageSetsTheTimerAgain) {
    show_toast(state, "Undo");
    fake::advance(Millis(GetParam()));
    show_toast(state, "Redo");
    EXPECT_EQ(fake::window_log().calls,
              (std::vector<std::string>{"set_timer 9999 2200", "set_timer 9999 2200"}));
    EXPECT_EQ(state.toast_expiry, monotonic_now() + std::chrono::milliseconds(2200));
    // The first message's time runs out; the second stays and its timer keeps running.
    fake::advance(Millis(2200 - GetParam()));
    on_toast_timer(state);
    EXPECT_EQ(*state.toast_text, "Redo");
    EXPECT_EQ(fake::window_log().calls.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Gaps, ToastRestart, ::testing::Values(1, 1000, 2199));

TEST_F(Toast, EarlyTickKeepsTheMessageUntilTheNextTick) {
    show_toast(state, "Undo");
    fake::advance(Millis(2195));
    on_toast_timer(state);
    EXPECT_TRUE(state.toast_text.has_value());
    EXPECT_TRUE(toast_showing(state, monotonic_now()));
    EXPECT_EQ(fake::window_log().calls.back(), "set_timer 9999 2200");
    // Past the expiry it is no longer drawn though still held; the next tick drops it and
    // stops the timer.
    fake::advance(Millis(10));
    EXPECT_TRUE(state.toast_text.has_value());
    EXPECT_FALSE(toast_showing(state, monotonic_now()));
    on_toast_timer(state);
    EXPECT_FALSE(state.toast_text.has_value());
    EXPECT_EQ(fake::window_log().calls.back(), "kill_timer 9999");
}

TEST_F(Toast, TickExactlyAtExpiryDropsTheMessage) {
    show_toast(state, "Undo");
    fake::advance(Millis(2200));
    on_toast_timer(state);
    EXPECT_FALSE(state.toast_text.has_value());
}

} // namespace
} // namespace zeplar
