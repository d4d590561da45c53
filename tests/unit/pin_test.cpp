/*
 * Checks pictures pinned on screen from the arithmetic up to whole gestures. The first half feeds
 * plain functions tables of sizes, times and languages, then compares composed pixels byte by
 * byte. The second half opens pins through open_pin into a PinList, hands them pointer, wheel,
 * key, menu and timer events, and reads what happened from logs kept by the fakes. Those logs
 * outlive a single test, so the fixture resets them before a pin is opened. Time is passed in as a
 * value, so the label's fade is tested without waiting.
 */
#include "ui/pin.h"

#include "capture/image_export.h"
#include "case_name.h"
#include "export_fixtures.h"
#include "fakes/fake_export.h"
#include "fakes/fake_files.h"
#include "fakes/fake_pin.h"
#include "fakes/fake_window.h"
#include "render/guide.h"
#include "settings/settings.h"
#include "ui/pin_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace zeplar {
namespace {

using namespace testing_export;

// --- the scale steps

struct StepCase {
    const char* name;
    // Size at 100 %. The limits on pixels and side length are judged on this size times the scale,
    // so it decides how far up a case can go.
    PinSize full;
    // A percentage, not an index. It has to be one of PIN_SCALES, because step_of turns it into an
    // index; the same holds for the expected value, which is read back out of that list.
    uint16_t from;
    int32_t notches;
    uint16_t to;
};

class PinSteps : public ::testing::TestWithParam<StepCase> {};

// Gives the index of a percentage in PIN_SCALES. One that is not in the list gives the list's
// size, an index past the end, so the cases may name listed steps only.
size_t step_of(uint16_t percent) {
    return size_t(std::find(PIN_SCALES.begin(), PIN_SCALES.end(), percent) - PIN_SCALES.begin());
}

TEST_P(PinSteps, StayWithin25And400PercentAndAReasonableSize) {
    const StepCase& c = GetParam();
    // step_scale takes and returns indexes. Looking the result up in PIN_SCALES lets a failure
    // show percentages instead of positions in the list.
    EXPECT_EQ(PIN_SCALES[step_scale(c.full, step_of(c.from), c.notches)], c.to);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PinSteps,
    ::testing::Values(
        StepCase{"one up", {300, 150}, 100, 1, 125}, StepCase{"two up", {300, 150}, 100, 2, 150},
        StepCase{"one down", {300, 150}, 100, -1, 75},
        StepCase{"down to the least", {300, 150}, 100, -5, 25},
        StepCase{"no further down", {300, 150}, 25, -3, 25},
        StepCase{"up to the most", {300, 150}, 100, 6, 400},
        StepCase{"no further up", {300, 150}, 400, 1, 400},
        StepCase{"many notches at once", {300, 150}, 50, 20, 400},
        StepCase{"down from the most", {300, 150}, 400, -2, 250},
        // 200 % of 3000 x 1500 would be 18 million pixels
        StepCase{"a large picture stops below its pixel limit", {3000, 1500}, 100, 4, 150},
        // 125 % of 8192 would be a side of 10240
        StepCase{"a long picture stops below its side limit", {8192, 10}, 100, 1, 100},
        StepCase{"a picture above the limits shrinks", {12000, 9000}, 100, -1, 75},
        StepCase{"and grows back to full size", {12000, 9000}, 75, 3, 100}),
    test::CaseName{});

TEST(PinScale, SizesRoundHalvesAwayAndKeepAPixel) {
    EXPECT_EQ(scaled_size({300, 150}, 125), (PinSize{375, 188})); // 187.5 goes up
    // The width, 0.75, rounds up to 1 by itself; the height, 0.25, would round to 0 and is lifted
    // to 1.
    EXPECT_EQ(scaled_size({3, 1}, 25), (PinSize{1, 1}));          // never below one pixel
    EXPECT_EQ(scaled_size({300, 150}, 33), (PinSize{99, 50}));    // 49.5 goes up
}

struct AroundCase {
    const char* name;
    PinCorner corner;
    // New scale over old scale, not a percentage: going from 100 % to 150 % is 1.5, and halving is
    // 0.5.
    double ratio;
    ScreenPoint pointer;
    // Corners are fractional, so half pixels such as 12.5 survive. Rounding here would let a pin
    // creep as it is scaled up and down.
    PinCorner expected;
};

class PinAround : public ::testing::TestWithParam<AroundCase> {};

// The expected corners follow pointer + (corner - pointer) * ratio. For the middle case that is
// 250 + (100 - 250) * 1.5 = 25 across and 125 + (50 - 125) * 1.5 = 12.5 down. The same sum holds
// for negative coordinates and for a pointer outside the picture.
TEST_P(PinAround, KeepsThePointUnderThePointer) {
    const AroundCase& c = GetParam();
    const PinCorner got = scale_around(c.corner, c.ratio, c.pointer);
    EXPECT_DOUBLE_EQ(got.x, c.expected.x);
    EXPECT_DOUBLE_EQ(got.y, c.expected.y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PinAround,
    ::testing::Values(
        AroundCase{"at the corner", {100, 50}, 1.5, {100, 50}, {100, 50}},
        // a 300 x 150 picture grows to 450 x 225 around its middle
        AroundCase{"at the middle", {100, 50}, 1.5, {250, 125}, {25, 12.5}},
        AroundCase{"at the far corner", {100, 50}, 0.5, {400, 200}, {250, 125}},
        AroundCase{"outside the picture", {100, 50}, 2.0, {90, 50}, {110, 50}},
        AroundCase{"on a display left of the first", {-500, -40}, 1.25, {-400, 0}, {-525, -50}}),
    test::CaseName{});

// --- the label's timing

TEST(PinLabel, ShowsWholeThenFadesEvenlyToNothing) {
    const TimePoint t0{};
    // No start time means that no label was shown, which has to read as fully transparent and not
    // as just begun.
    EXPECT_EQ(pin_label_opacity(std::nullopt, t0), 0.0f);
    EXPECT_EQ(pin_label_opacity(t0, t0), 1.0f);
    EXPECT_EQ(pin_label_opacity(t0, t0 + PIN_LABEL_HOLD), 1.0f);
    EXPECT_NEAR(pin_label_opacity(t0, t0 + PIN_LABEL_HOLD + PIN_LABEL_FADE / 2), 0.5f, 1e-3f);
    // A second point on the way down, a fifth into the fade, tells an even fade from a curve that
    // merely passes through one half.
    EXPECT_NEAR(pin_label_opacity(t0, t0 + PIN_LABEL_HOLD + PIN_LABEL_FADE / 5), 0.8f, 1e-3f);
    EXPECT_EQ(pin_label_opacity(t0, t0 + PIN_LABEL_HOLD + PIN_LABEL_FADE), 0.0f);
    // Long after the end the opacity stays at 0 instead of running on below it.
    EXPECT_EQ(pin_label_opacity(t0, t0 + Millis(60000)), 0.0f);
}

// --- the menu and the texts

struct MenuCase {
    const char* name;
    Language language;
    // In the order of the commands array in the test, since both are read with the same index as
    // the menu's items.
    std::array<const char*, 4> texts;
    const char* button;
    const char* label;
};

class PinMenu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(PinMenu, CopySaveCloseAndCloseAllInEitherLanguage) {
    const MenuCase& c = GetParam();
    const auto items = pin_menu(c.language);
    const std::array<PinCommand, 4> commands = {PinCommand::copy, PinCommand::save_png,
                                                PinCommand::close, PinCommand::close_all};
    // The same index reads the menu, the four commands and the four texts, so a new menu entry
    // needs both lists to grow with it.
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].command, commands[i]) << i;
        EXPECT_EQ(items[i].text, c.texts[i]) << i;
        // a menu would take an ampersand for a mnemonic mark
        EXPECT_EQ(items[i].text.find('&'), std::string_view::npos) << i;
    }
    EXPECT_EQ(pin_text(PinText::pin, c.language), c.button);
    EXPECT_EQ(pin_scale_label(150, c.language), c.label);
}

INSTANTIATE_TEST_SUITE_P(Languages, PinMenu,
                         ::testing::Values(MenuCase{"english",
                                                    Language::English,
                                                    {"Copy", "Save as PNG...", "Close",
                                                     "Close All Pins"},
                                                    "Pin",
                                                    "150 %"},
                                           MenuCase{"hungarian",
                                                    Language::Hungarian,
                                                    {"Másolás", "Mentés PNG-ként...", "Bezárás",
                                                     "Összes kitűzés bezárása"},
                                                    "Kitűzés",
                                                    "150 %"}),
                         test::CaseName{});

TEST(PinGuide, TheSnipToolsLineNamesPinningInEitherLanguage) {
    for (const auto& [language, line] :
         {std::pair{Language::English, "Snip: select a region to copy, save or pin"},
          std::pair{Language::Hungarian,
                    "Kivágás: terület kijelölése másoláshoz, mentéshez vagy kitűzéshez"}}) {
        SettingsRecord settings;
        settings.language = language;
        const auto lines = guide_lines(Rect{0, 0, 1000, 640}, settings);
        // The whole line has to match, so a change of wording in the guide must be made here as
        // well.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const GuideLine& l) { return l.text == line; }))
            << line;
    }
}

// --- the pictures

PinPicture bgra(uint32_t w, uint32_t h, uint32_t seed = 3) {
    return PinPicture{w, h, pattern(w, h, seed)};
}

// Points at the four bytes of one pixel in a buffer whose rows follow each other without padding.
// The width must be that of the buffer itself: the picture's for a picture, the picture's plus two
// margins for a composed window. The row is widened to size_t before it is multiplied, which keeps
// the offset from wrapping at 32 bits.
const uint8_t* pixel(const PixelBuffer& p, uint32_t width, uint32_t x, uint32_t y) {
    return p.data() + (size_t{y} * width + x) * 4;
}

TEST(PinPicture, GrowingRepeatsEachPixelAndShrinkingAveragesThem) {
    const PinPicture two{2, 1, {10, 20, 30, 255, 50, 60, 70, 255}};
    const PixelBuffer big = scale_picture(two, {4, 2});
    ASSERT_EQ(big.size(), 4u * 2 * 4);
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            // Doubling the width makes columns 0 and 1 repeat source pixel 0, and columns 2 and 3
            // pixel 1. The source has one row, so both rows of the result must equal it.
            const uint8_t* want = two.pixels.data() + (x / 2) * 4;
            EXPECT_TRUE(std::equal(want, want + 4, pixel(big, 4, x, y))) << x << "," << y;
        }
    }
    const PinPicture four{4, 1, {0, 0, 0, 255, 100, 10, 1, 255, 200, 40, 9, 255, 255, 0, 0, 255}};
    const PixelBuffer small = scale_picture(four, {2, 1});
    // Pairs of pixels are averaged channel by channel and halves go up: (0 + 100) / 2 = 50, (0 +
    // 1) / 2 = 0.5 becomes 1, (200 + 255) / 2 = 227.5 becomes 228, and (9 + 0) / 2 = 4.5 becomes
    // 5.
    EXPECT_EQ(small, (PixelBuffer{50, 5, 1, 255, 228, 20, 5, 255}));
    // a scale that is no change gives the picture back
    const PinPicture p = bgra(5, 3);
    EXPECT_EQ(scale_picture(p, {5, 3}), p.pixels);
}

TEST(PinPicture, TheWindowHoldsThePictureExactlyInsideAFrameAndAShadow) {
    const PinPicture shown = bgra(7, 4);
    const PixelBuffer w = compose_pin_window(shown, {}, 0.0f);
    const uint32_t ww = 7 + 2 * PIN_MARGIN, wh = 4 + 2 * PIN_MARGIN;
    ASSERT_EQ(w.size(), size_t{ww} * wh * 4);
    const uint32_t m = PIN_MARGIN;
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 7; ++x) {
            const uint8_t* s = pixel(shown.pixels, 7, x, y);
            EXPECT_TRUE(std::equal(s, s + 4, pixel(w, ww, m + x, m + y))) << x << "," << y;
        }
    }
    const std::array<uint8_t, 4> frame = {PIN_FRAME_BGR[0], PIN_FRAME_BGR[1], PIN_FRAME_BGR[2],
                                          255};
    // The frame is a ring one pixel wide just outside the picture, from m - 1 to m + 7 across and
    // m - 1 to m + 4 down. Two opposite corners, a point of the top edge and one of the left edge
    // stand for it.
    for (const auto& [x, y] : {std::pair{m - 1, m - 1}, std::pair{m + 7, m + 4},
                               std::pair{m + 3, m - 1}, std::pair{m - 1, m + 2}}) {
        EXPECT_TRUE(std::equal(frame.begin(), frame.end(), pixel(w, ww, x, y))) << x << "," << y;
    }
    // The shadow: black (premultiplied), darker below the picture than above it, fading
    // outward, gone at the window's corners.
    auto alpha = [&](uint32_t x, uint32_t y) { return pixel(w, ww, x, y)[3]; };
    for (uint32_t y = 0; y < wh; ++y) {
        for (uint32_t x = 0; x < ww; ++x) {
            // The picture together with its ring; what lies beyond is shadow or nothing.
            const bool inside = x >= m - 1 && x <= m + 7 && y >= m - 1 && y <= m + 4;
            if (!inside) {
                const uint8_t* p = pixel(w, ww, x, y);
                // With premultiplied alpha, black has zero in its colour bytes at whatever
                // opacity. The bytes are unsigned, so a sum of zero proves that all three are
                // zero.
                EXPECT_EQ(p[0] + p[1] + p[2], 0) << x << "," << y;
                EXPECT_LT(p[3], 128) << x << "," << y;
            }
        }
    }
    // The picture's middle column. Rows m + 5 and m - 2 are the first ones outside the ring,
    // equally far from it, so comparing them shows the shadow's downward offset and not mere
    // distance.
    const uint32_t mid = m + 3;
    EXPECT_GT(alpha(mid, m + 5), alpha(mid, m - 2));
    EXPECT_GT(alpha(mid, m + 5), alpha(mid, wh - 1));
    EXPECT_GT(alpha(m + 8, m + 2), alpha(ww - 1, m + 2));
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(ww - 1, 0), 0);
}

TEST(PinPicture, TheLabelIsBlendedOverThePicturesMiddleAtItsOpacity) {
    const PinPicture shown = bgra(20, 10);
    PinPicture label{4, 2, PixelBuffer(4 * 2 * 4)};
    for (size_t i = 0; i < label.pixels.size(); i += 4) {
        label.pixels[i] = 200, label.pixels[i + 1] = 0, label.pixels[i + 2] = 100;
        label.pixels[i + 3] = 255;
    }
    const uint32_t ww = 20 + 2 * PIN_MARGIN, m = PIN_MARGIN;
    const PixelBuffer half = compose_pin_window(shown, label, 0.5f);
    const PixelBuffer none = compose_pin_window(shown, label, 0.0f);
    // the label's 4 x 2 box at (8, 4) of the picture
    for (uint32_t y = 0; y < 10; ++y) {
        for (uint32_t x = 0; x < 20; ++x) {
            const uint8_t* s = pixel(shown.pixels, 20, x, y);
            const uint8_t* h = pixel(half, ww, m + x, m + y);
            // The label is centred: (20 - 4) / 2 = 8 across and (10 - 2) / 2 = 4 down.
            const bool in_label = x >= 8 && x < 12 && y >= 4 && y < 6;
            // Half the picture plus half the label, whose channels are 200, 0 and 100, hence the
            // added 100, nothing and 50. Outside the box the picture must come through untouched.
            const int want[3] = {in_label ? int(std::lround(s[0] * 0.5 + 100)) : s[0],
                                 in_label ? int(std::lround(s[1] * 0.5)) : s[1],
                                 in_label ? int(std::lround(s[2] * 0.5 + 50)) : s[2]};
            for (int c = 0; c < 3; ++c) {
                // One level of tolerance leaves the blend free in how it rounds.
                EXPECT_NEAR(h[c], want[c], 1) << x << "," << y << " channel " << c;
            }
            EXPECT_EQ(h[3], 255);
        }
    }
    EXPECT_EQ(none, compose_pin_window(shown, {}, 0.0f));
}

// --- the pin's window and its handlers, over the fakes

class Pins : public ::testing::Test {
protected:
    // Owns the pins. A Pin reference held by a test ends when its pin is closed or forgotten, so
    // whatever is needed afterwards has to be copied out first.
    PinList list;

    // The fakes are shared by all the tests here, so logs, prepared answers and callbacks left by
    // one would reach the next without these resets.
    void SetUp() override {
        fake::reset_pin_windows();
        fake::reset_export();
        fake::reset_window();
        fake::reset_files();
        save_settings(SettingsRecord{}); // Hungarian
    }

    // Left and top are the picture's place on screen; the window reaches PIN_MARGIN further out on
    // each side. The null check is an EXPECT because GoogleTest's ASSERT macros need a function
    // that returns void.
    Pin& open(int32_t left = 100, int32_t top = 50, PinPicture picture = bgra(300, 150)) {
        Pin* pin = open_pin(list, std::move(picture), left, top);
        EXPECT_NE(pin, nullptr);
        return *pin;
    }

    std::vector<std::string>& calls() { return fake::pin_windows().calls; }
    std::string last_call() const {
        const auto& c = fake::pin_windows().calls;
        return c.empty() ? std::string() : c.back();
    }
};

TEST_F(Pins, OpenAtThePlaceOfThePictureWithTheFramedPictureShown) {
    const PinPicture picture = bgra(300, 150);
    Pin& pin = open(100, 50, picture);
    // The margin is 6, so a 300 x 150 picture at 100, 50 gets a window at 94, 44 of 312 x 162.
    EXPECT_EQ(calls(), (std::vector<std::string>{"create 94 44 312 162", "show 94 44 312 162"}));
    EXPECT_EQ(fake::pin_windows().created_for, (std::vector<Pin*>{&pin}));
    EXPECT_EQ(fake::pin_windows().shown, compose_pin_window(picture, {}, 0.0f));
    EXPECT_EQ(pin.picture.pixels, picture.pixels); // a copy of its own
    ASSERT_EQ(list.pins.size(), 1u);
}

TEST_F(Pins, NoWindowOrNoPictureOpensNothing) {
    fake::pin_windows().windows_open = false;
    EXPECT_EQ(open_pin(list, bgra(10, 10), 0, 0), nullptr);
    EXPECT_TRUE(list.pins.empty());
    fake::pin_windows().windows_open = true;
    EXPECT_EQ(open_pin(list, PinPicture{}, 0, 0), nullptr);
    // 4 x 4 pixels need 64 bytes. A buffer shorter than its size claims would be read past its end
    // when composed.
    EXPECT_EQ(open_pin(list, PinPicture{4, 4, PixelBuffer(10)}, 0, 0), nullptr); // too short
    EXPECT_TRUE(list.pins.empty());
    // Only the first attempt got as far as a window. The two bad pictures left no call, so the
    // picture is checked before a window is created.
    EXPECT_EQ(calls(), (std::vector<std::string>{"create -6 -6 22 22"}));
}

TEST_F(Pins, ADragMovesItByThePointersWayExactly) {
    Pin& pin = open(100, 50);
    calls().clear();
    // The last argument tells a double click, which closes the pin; a single press starts a drag.
    on_pin_button_down(list, pin, {150, 90}, false);
    EXPECT_EQ(fake::window_log().calls.back(), "capture");
    on_pin_pointer_move(pin, {160, 95}, true);
    on_pin_pointer_move(pin, {250, 140}, true);
    // The pointer is 10, 5 from the press, then 100, 50, so the picture goes to 110, 55 and then
    // 200, 100. The logged places are the window's, 6 less each way.
    EXPECT_EQ(calls(), (std::vector<std::string>{"move 104 49", "move 194 94"}));
    EXPECT_EQ(pin.left, 200);
    EXPECT_EQ(pin.top, 100);
    on_pin_button_up(pin);
    EXPECT_EQ(fake::window_log().calls.back(), "release_capture");
    on_pin_pointer_move(pin, {400, 400}, false);
    EXPECT_EQ(calls().size(), 2u); // no drag, no move
}

TEST_F(Pins, ADragWhoseReleaseWasNotHeardEndsAtTheNextMove) {
    Pin& pin = open(100, 50);
    on_pin_button_down(list, pin, {150, 90}, false);
    on_pin_pointer_move(pin, {170, 90}, true);
    calls().clear();
    // The last argument says whether the button is held. When it is not, the drag ends before the
    // position is used, so the pin stays at 120 instead of jumping after the pointer.
    on_pin_pointer_move(pin, {300, 300}, false); // the button went up elsewhere
    EXPECT_TRUE(calls().empty());
    EXPECT_FALSE(pin.dragging);
    EXPECT_EQ(pin.left, 120);
    on_pin_pointer_move(pin, {350, 300}, true); // a new drag needs a new press
    EXPECT_TRUE(calls().empty());
}

TEST_F(Pins, TheWheelScalesAroundThePointerAndShowsTheScale) {
    Pin& pin = open(100, 50);
    const TimePoint t0{};
    // A wheel delta of 120 is one notch, so these two calls go from 100 % to 125 % and on to 150
    // %.
    on_pin_wheel(pin, 120, {250, 125}, t0);
    on_pin_wheel(pin, 120, {250, 125}, t0);
    EXPECT_EQ(pin_percent(pin), 150);
    EXPECT_EQ(pin.scaled.width, 450u);
    EXPECT_EQ(pin.scaled.height, 225u);
    // the picture's middle stays under the pointer
    EXPECT_NEAR(pin.left + 225, 250, 1);
    EXPECT_NEAR(pin.top + 112.5, 125, 1);
    // The label's picture has to be made before the window is shown with it, so it is the last
    // call but one.
    EXPECT_EQ(calls()[calls().size() - 2], "label 150 %");
    EXPECT_EQ(last_call(), "show " + std::to_string(pin.left - PIN_MARGIN) + " " +
                               std::to_string(pin.top - PIN_MARGIN) + " 462 237");
    EXPECT_EQ(fake::pin_windows().shown, compose_pin_window(pin.scaled, pin.label, 1.0f));
    EXPECT_EQ(fake::window_log().calls.back(), "set_timer 1 30");
    // Back down to full size, one notch at a time, the picture is where it was, itself.
    on_pin_wheel(pin, -120, {250, 125}, t0);
    on_pin_wheel(pin, -120, {250, 125}, t0);
    EXPECT_EQ(pin_percent(pin), 100);
    // Exact, with no tolerance: the way up and back passes through corners such as 62.5, 31.25,
    // and rounding them at each step must not add up to a shift.
    EXPECT_EQ(pin.left, 100);
    EXPECT_EQ(pin.top, 50);
    // At 100 % the window shows the original picture, not one scaled up and back down, which would
    // have lost detail.
    EXPECT_EQ(fake::pin_windows().shown, compose_pin_window(pin.picture, pin.label, 1.0f));
}

TEST_F(Pins, AFineWheelStepsOncePerWholeNotch) {
    Pin& pin = open();
    const TimePoint t0{};
    // Fine wheels send parts of a notch, which are kept between calls: 60 + 60 makes one step up,
    // -30 + 30 cancels out, and four times -30 makes one step down.
    on_pin_wheel(pin, 60, {0, 0}, t0);
    EXPECT_EQ(pin_percent(pin), 100);
    on_pin_wheel(pin, 60, {0, 0}, t0);
    EXPECT_EQ(pin_percent(pin), 125);
    on_pin_wheel(pin, -30, {0, 0}, t0);
    on_pin_wheel(pin, 30, {0, 0}, t0); // back and forth: no step
    EXPECT_EQ(pin_percent(pin), 125);
    for (int i = 0; i < 4; ++i) {
        on_pin_wheel(pin, -30, {0, 0}, t0);
    }
    EXPECT_EQ(pin_percent(pin), 100);
}

TEST_F(Pins, TheLabelFadesOnTheTimerAndGoes) {
    Pin& pin = open();
    const TimePoint t0{};
    on_pin_wheel(pin, 120, {0, 0}, t0);
    const PinPicture label = pin.label;
    calls().clear();
    // During the hold the opacity is still 1, as in the frame already on screen, so a redraw would
    // change nothing.
    on_pin_timer(pin, t0 + Millis(300)); // still whole: nothing to draw
    EXPECT_TRUE(calls().empty());
    // 250 ms into the fade is expected to give one half, which ties this line to a fade of 500 ms;
    // a change to PIN_LABEL_FADE has to be followed here.
    on_pin_timer(pin, t0 + PIN_LABEL_HOLD + Millis(250));
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(fake::pin_windows().shown, compose_pin_window(pin.scaled, label, 0.5f));
    // The last tick must draw once more without the label before the timer goes, or a faint label
    // would stay on screen.
    on_pin_timer(pin, t0 + PIN_LABEL_HOLD + PIN_LABEL_FADE);
    EXPECT_EQ(fake::pin_windows().shown, compose_pin_window(pin.scaled, {}, 0.0f));
    EXPECT_EQ(fake::window_log().calls.back(), "kill_timer 1");
}

TEST_F(Pins, CtrlCCopiesThePictureAtFullSizeWhateverTheScale) {
    const PinPicture picture = bgra(30, 20);
    Pin& pin = open(0, 0, picture);
    // Two notches in one event, so the shown picture is larger than the one that must be copied.
    on_pin_wheel(pin, 240, {0, 0}, TimePoint{});
    on_pin_key_down(list, pin, 'C', false); // without Ctrl: nothing
    EXPECT_TRUE(fake::export_log().calls.empty());
    on_pin_key_down(list, pin, 'C', true);
    EXPECT_EQ(fake::export_log().clipboard_owner, pin.window);
    EXPECT_EQ(fake::export_log().clipboard_dib, clipboard_dib(30, 20, picture.pixels));
    EXPECT_TRUE(std::find(fake::window_log().calls.begin(), fake::window_log().calls.end(),
                          "warning_box Zeplar: Nem sikerült a vágólapra másolni") ==
                fake::window_log().calls.end());
}

TEST_F(Pins, ACopyTheClipboardRefusesIsTold) {
    Pin& pin = open();
    fake::export_log().clipboard_opens = false;
    run_pin_command(list, pin, PinCommand::copy);
    EXPECT_EQ(fake::window_log().calls.back(),
              "warning_box Zeplar: Nem sikerült a vágólapra másolni");
}

TEST_F(Pins, EscDoubleClickAndCloseEachCloseTheirPinAlone) {
    Pin& a = open(0, 0);
    Pin& b = open(400, 0);
    Pin& c = open(800, 0);
    // Closing a pin destroys its Pin object, so the handles are copied while the references are
    // still good.
    const WindowHandle wa = a.window, wb = b.window, wc = c.window;
    // 27 is the key code of Esc, which works without Ctrl.
    on_pin_key_down(list, b, 27, false);
    ASSERT_EQ(list.pins.size(), 2u);
    EXPECT_EQ(last_call(), "destroy");
    EXPECT_EQ(fake::pin_windows().call_windows.back(), wb);
    on_pin_button_down(list, c, {900, 50}, true);
    EXPECT_EQ(fake::pin_windows().call_windows.back(), wc);
    fake::pin_windows().menu_choice = PinCommand::close;
    on_pin_menu(list, a, {10, 10});
    EXPECT_EQ(fake::pin_windows().call_windows.back(), wa);
    EXPECT_TRUE(list.pins.empty());
}

TEST_F(Pins, TheMenuOpensAtThePointerAndCloseAllClosesEveryPin) {
    Pin& a = open(0, 0);
    open(400, 0);
    open(800, 0);
    fake::pin_windows().menu_choice = PinCommand::close_all;
    on_pin_menu(list, a, {30, 40});
    EXPECT_EQ(std::count(calls().begin(), calls().end(), "menu 30 40"), 1);
    EXPECT_EQ(fake::pin_windows().menu_texts,
              (std::vector<std::string>{"Másolás", "Mentés PNG-ként...", "Bezárás",
                                        "Összes kitűzés bezárása"}));
    EXPECT_TRUE(list.pins.empty());
    EXPECT_EQ(std::count(calls().begin(), calls().end(), "destroy"), 3);
}

TEST_F(Pins, AMenuClosedWithoutAChoiceChangesNothing) {
    Pin& pin = open();
    // No choice was prepared since the reset, so the fake menu returns as if it had been
    // dismissed.
    on_pin_menu(list, pin, {0, 0});
    EXPECT_EQ(list.pins.size(), 1u);
    EXPECT_TRUE(fake::export_log().calls.empty());
}

TEST_F(Pins, SaveAsPngWritesThePictureRedFirst) {
    const PinPicture picture = bgra(12, 7);
    Pin& pin = open(0, 0, picture);
    on_pin_wheel(pin, -120, {0, 0}, TimePoint{}); // shown smaller; saved whole
    // The answer has no extension; the file is looked up below with .png added to it.
    fake::export_log().dialog_answer = "C:\\Tools\\pinned";
    fake::pin_windows().menu_choice = PinCommand::save_png;
    on_pin_menu(list, pin, {0, 0});
    EXPECT_EQ(fake::export_log().dialog_owner, pin.window);
    EXPECT_EQ(fake::export_log().dialog_file_name, u"Zeplar kivágás 2023-11-14 22-13-20.png");
    const std::string& file = fake::files().files.at("C:\\Tools\\pinned.png");
    uint32_t w = 0, h = 0;
    const auto decoded = decode_png_rgba(Bytes(file.begin(), file.end()), w, h);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(w, 12u);
    EXPECT_EQ(h, 7u);
    // The pin keeps its pixels blue first and PNG stores red first, so the expected bytes are
    // swapped before comparing.
    EXPECT_EQ(*decoded, red_first(picture.pixels));
    EXPECT_EQ(list.pins.size(), 1u); // the pin stays
}

TEST_F(Pins, AFailedSaveIsTold) {
    Pin& pin = open();
    fake::export_log().dialog_path_too_long = true;
    run_pin_command(list, pin, PinCommand::save_png);
    EXPECT_EQ(fake::window_log().calls.back(),
              "warning_box Zeplar: Nem sikerült menteni: az útvonal túl hosszú");
}

TEST_F(Pins, PinsClosedWhileOneSavesLeaveItUntilItsDialogReturns) {
    Pin& saving = open(0, 0);
    open(400, 0);
    fake::export_log().dialog_answer = "C:\\Tools\\kept.png";
    // Runs while run_pin_command is still inside the dialog and will use its pin again on return.
    // Destroying that pin here would leave the command with a dead reference, so the others close
    // at once and this one stays in the list.
    fake::export_log().during_dialog = [&] {
        close_all_pins(list); // from another pin's menu, or the program's end
        EXPECT_EQ(list.pins.size(), 1u);
        EXPECT_EQ(list.pins[0].get(), &saving);
    };
    run_pin_command(list, saving, PinCommand::save_png);
    // The save already under way is finished first, and only then does the delayed close take the
    // pin: two destroy calls, one for each pin.
    EXPECT_TRUE(fake::files().files.count("C:\\Tools\\kept.png"));
    EXPECT_TRUE(list.pins.empty());
    EXPECT_EQ(std::count(calls().begin(), calls().end(), "destroy"), 2);
}

TEST_F(Pins, PinsClosedWhileAMenuIsOpenLeaveItsPinUntilTheMenuReturns) {
    Pin& pin = open(0, 0);
    // A choice is prepared on purpose, to show that it is dropped when the pin was closed while
    // its menu was open. This differs from the save above, which had already begun and is
    // completed.
    fake::pin_windows().menu_choice = PinCommand::copy;
    fake::pin_windows().during_menu = [&] {
        close_all_pins(list);
        EXPECT_EQ(list.pins.size(), 1u);
    };
    on_pin_menu(list, pin, {0, 0});
    EXPECT_TRUE(list.pins.empty());
    EXPECT_TRUE(fake::export_log().calls.empty()); // closed, not copied
}

TEST_F(Pins, AWindowTheSystemDestroyedIsForgotten) {
    Pin& pin = open();
    // The window is already gone, so the pin only leaves the list; a destroy call here would be
    // aimed at a handle that no longer names it.
    forget_pin(list, pin);
    EXPECT_TRUE(list.pins.empty());
    EXPECT_EQ(std::count(calls().begin(), calls().end(), "destroy"), 0);
}

} // namespace
} // namespace zeplar
