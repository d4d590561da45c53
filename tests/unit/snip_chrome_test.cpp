/*
 * Checks what draw_snip_overlay paints and where snip_bar_layout puts the action bar, down to
 * exact coordinates, colours and drawing order. The fixture builds a 1000 x 700 overlay with the
 * snip tool active; a test adds a selection or a drag, draws once into a recording canvas and
 * inspects the recorded calls. Many checks address calls by position, so an extra or reordered
 * call in the drawing code shifts the indexes used here. The parameterised suites cover the edges
 * at which the label or the bar moves, the bar disappears, or a button changes its look.
 */
#include "fakes/canvas_recorder.h"
#include "fakes/fake_window.h"
#include "fakes/render_fixture.h"
#include "render/snip_chrome.h"
#include "render/toasts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace zeplar {
namespace {

using fake::CallKind;
using fake::DrawCall;
using fake::near;

// Adds rectangles to the near overloads brought in above: two match only when all four edges do.
bool near(const Rect& a, const Rect& b) {
    return near(a.left, b.left) && near(a.top, b.top) && near(a.right, b.right) &&
           near(a.bottom, b.bottom);
}

// Moves every side outwards, so the width and the height each gain twice the amount: 1.5 makes a
// button 3 pixels wider.
Rect grown(const Rect& r, float by) {
    return Rect{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// Each test starts with no selection, no drag and one display as large as the overlay. The state's
// own language is Hungarian, so tests that expect English text set it first.
class SnipChrome : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset_window();
        s = fake::drawing_state(1000, 700);
        s.ui.tool = ToolKind::snip;
        MonitorInfo m;
        m.width = 1000;
        m.height = 700;
        s.monitors = {m};
    }
    // Leaves a finished selection: the rectangle counts only together with its valid flag, and
    // snip_dragging stays as it was.
    void select(Rect r) {
        s.snip_rect = r;
        s.snip_rect_valid = true;
    }
    // The recorder is emptied first, so that counts and indexes belong to this one drawing. The
    // result is a copy and outlives a later draw, while texts() reads whatever the recorder holds
    // now and must be called after drawing.
    std::vector<DrawCall> draw() {
        fake::canvas().calls.clear();
        draw_snip_overlay(s.render, s);
        return fake::canvas().calls;
    }
    std::vector<DrawCall> texts() { return fake::calls_of(CallKind::draw_text); }
    OverlayState s;
};

TEST_F(SnipChrome, WithoutASelectionTheScreenIsDimmedUnderThePrompt) {
    s.ui.language = Language::English;
    const auto calls = draw();
    ASSERT_EQ(calls.size(), 2u);
    // The dim comes first, so that the prompt drawn after it stays bright.
    EXPECT_EQ(calls[0].kind, CallKind::fill_rectangle);
    EXPECT_TRUE(near(calls[0].rect, Rect{0, 0, 1000, 700}));
    EXPECT_TRUE(near(calls[0].colour, ColourF{0, 0, 0, 0.35f}));
    EXPECT_EQ(calls[1].text, "Click and drag to select a region to snip...");
    // The prompt's box is 500 x 40, centred on the display and 90 below its top: 500 - 250 = 250
    // and 500 + 250 = 750.
    EXPECT_TRUE(near(calls[1].rect, Rect{250, 90, 750, 130}));
    EXPECT_FLOAT_EQ(calls[1].size, 16);
    EXPECT_TRUE(calls[1].bold);
    EXPECT_TRUE(calls[1].centred);
    EXPECT_TRUE(near(calls[1].colour, ColourF{1, 1, 1, 0.9f}));
}

TEST_F(SnipChrome, ThePromptIsHungarianAndCentredOnTheDisplayUnderThePointer) {
    MonitorInfo second;
    second.left = 1000;
    second.top = 40;
    second.width = 800;
    second.height = 600;
    s.monitors.push_back(second);
    // The overlay is widened to span both displays; the pointer at (1200, 300) is then inside the
    // second one.
    s.width = 1800;
    fake::window_log().cursor = {1200, 300};
    draw();
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0].text, "Jelölje ki a kívánt területet az egér húzásával...");
    // The second display's middle is 1000 + 800 / 2 = 1400, which gives 1150 to 1650, and its top
    // at 40 puts the prompt at 130.
    EXPECT_TRUE(near(texts()[0].rect, Rect{1150, 130, 1650, 170}));
    s.monitors.clear(); // no displays: the overlay's own middle
    draw();
    // With the overlay 1800 wide the middle is 900, hence 650 to 1150.
    EXPECT_TRUE(near(texts()[0].rect, Rect{650, 90, 1150, 130}));
}

TEST_F(SnipChrome, ADragDimsAroundTheRectangleFromItsStartToThePointer) {
    s.snip_dragging = true;
    // The drag runs up and to the left, so the start is the bottom right corner and the edges have
    // to be put in order before anything is drawn.
    s.snip_drag_start = {400, 300};
    s.mouse = {200.4f, 150.6f};
    const auto calls = draw();
    // The area is large enough for a bar, but a drag in progress shows none, so the label's text
    // is the last call.
    ASSERT_EQ(calls.size(), 7u); // four dims, the frame, the label box and its text
    const Rect sel{200.4f, 150.6f, 400, 300};
    // The strips above and below take the overlay's full width and the side strips only the
    // selection's height. They never overlap, since a spot dimmed twice would look darker.
    const std::vector<Rect> dims = {{0, 0, 1000, sel.top},
                                    {0, sel.bottom, 1000, 700},
                                    {0, sel.top, sel.left, sel.bottom},
                                    {sel.right, sel.top, 1000, sel.bottom}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[i].kind, CallKind::fill_rectangle);
        EXPECT_TRUE(near(calls[i].rect, dims[i])) << i;
        EXPECT_TRUE(near(calls[i].colour, ColourF{0, 0, 0, 0.45f}));
    }
    EXPECT_EQ(calls[4].kind, CallKind::draw_rectangle);
    EXPECT_TRUE(near(calls[4].rect, sel));
    EXPECT_FLOAT_EQ(calls[4].width, 2);
    EXPECT_TRUE(near(calls[4].colour, ColourF{0.04f, 0.52f, 1.0f, 0.95f}));
    EXPECT_EQ(calls[5].kind, CallKind::fill_rounded_rectangle);
    // The label is 110 x 24 and ends 4 above the selection: 150.6 - 4 - 24 = 122.6.
    EXPECT_TRUE(near(calls[5].rect, Rect{200.4f, 122.6f, 310.4f, 146.6f}));
    EXPECT_FLOAT_EQ(calls[5].radius_x, 6);
    // 199.6 and 149.4 to the nearest whole pixel
    EXPECT_EQ(calls[6].text, "200 \u00d7 149 px");
    EXPECT_FLOAT_EQ(calls[6].size, 11);
    EXPECT_TRUE(calls[6].bold);
}

struct LabelCase {
    const char* name;
    Rect selection;
    float label_top;
    std::string text;
};

// Runs with finished selections, so the label may be followed by a bar in the same drawing.
class SizeLabel : public SnipChrome, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(SizeLabel, SitsAboveTheSelectionUnlessItsTopIsUnder30) {
    select(GetParam().selection);
    draw();
    const auto boxes = fake::calls_of(CallKind::fill_rounded_rectangle);
    ASSERT_FALSE(boxes.empty());
    const float left = GetParam().selection.left;
    // The label's box is drawn before the bar's, so it is the first rounded rectangle whether or
    // not a bar follows.
    EXPECT_TRUE(near(boxes[0].rect,
                     Rect{left, GetParam().label_top, left + 110, GetParam().label_top + 24}));
    EXPECT_EQ(texts().at(0).text, GetParam().text);
}

// Above the selection the label's top is the selection's top less 28: 30 gives 2 and 100 gives 72.
// Below it, the top is the selection's bottom plus 4: 509 gives 513 and 12 gives 16. The last case
// measures 50.5 x 20.5 and reads 51 x 21.
INSTANTIATE_TEST_SUITE_P(
    SnipChrome, SizeLabel,
    ::testing::Values(LabelCase{"top_29_below", {100, 29, 740, 509}, 513, "640 \u00d7 480 px"},
                      LabelCase{"top_30_above", {100, 30, 740, 510}, 2, "640 \u00d7 480 px"},
                      LabelCase{"top_0_below", {0, 0, 11, 12}, 16, "11 \u00d7 12 px"},
                      LabelCase{
                          "halves_round_up", {100, 100, 150.5f, 120.5f}, 72, "51 \u00d7 21 px"}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected rectangle is compared only when a bar is due, so the cases without one leave it
// empty.
struct BarCase {
    const char* name;
    Rect selection;
    bool bar;
    Rect expected;
};

class BarPlace : public SnipChrome, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarPlace, FollowsTheSelectionWithinTheOverlay) {
    select(GetParam().selection);
    const auto bar = snip_bar_layout(s);
    ASSERT_EQ(bar.has_value(), GetParam().bar);
    if (bar) {
        EXPECT_TRUE(near(bar->bar, GetParam().expected));
    }
}

// The bar is 456 x 40, starts at the selection's left and stands 8 below it, at least 10 from the
// overlay's edges. Its top can be at most 700 - 10 - 40 = 650, so a selection ending at 642 just
// fits, while 643 would give 651 and is pushed back to 650, over the selection. Likewise the left
// edge stays between 10 and 1000 - 10 - 456 = 534. Both sides of the selection must round to at
// least 16: 15.4 fails and 15.5 passes.
INSTANTIATE_TEST_SUITE_P(
    SnipChrome, BarPlace,
    ::testing::Values(
        BarCase{"below_the_selection", {100, 100, 300, 200}, true, {100, 208, 556, 248}},
        BarCase{"width_15_none", {100, 100, 115, 200}, false, {}},
        BarCase{"width_15_4_rounds_to_15_none", {100, 100, 115.4f, 200}, false, {}},
        BarCase{"width_15_5_rounds_to_16", {100, 100, 115.5f, 200}, true, {100, 208, 556, 248}},
        BarCase{"height_15_none", {100, 100, 300, 115}, false, {}},
        BarCase{"height_16", {100, 100, 300, 116}, true, {100, 124, 556, 164}},
        BarCase{"bottom_edge_pushed_up", {100, 500, 300, 700}, true, {100, 650, 556, 690}},
        BarCase{"bottom_band_pushed_up", {100, 500, 300, 643}, true, {100, 650, 556, 690}},
        BarCase{"just_above_the_band", {100, 500, 300, 642}, true, {100, 650, 556, 690}},
        BarCase{"clear_of_the_band", {100, 500, 300, 641}, true, {100, 649, 556, 689}},
        BarCase{"left_edge_margin", {0, 100, 300, 200}, true, {10, 208, 466, 248}},
        BarCase{"right_edge", {900, 100, 1000, 200}, true, {534, 208, 990, 248}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SnipChrome, BarHasNoPlaceWhileDraggingOrWithoutASelection) {
    EXPECT_FALSE(snip_bar_layout(s).has_value());
    select({100, 100, 300, 200});
    // The same selection gets a bar when nothing is dragged, so the drag alone takes it away here.
    s.snip_dragging = true;
    EXPECT_FALSE(snip_bar_layout(s).has_value());
}

TEST_F(SnipChrome, BarButtonsAreCopyPngPdfPinCancelLeftToRight) {
    select({100, 100, 300, 200});
    const auto bar = snip_bar_layout(s);
    ASSERT_TRUE(bar.has_value());
    ASSERT_EQ(bar->buttons.size(), 5u);
    // Copy and Cancel 88 wide, PNG, PDF and Pin 84, 4 apart, 6 from the bar's ends.
    const std::vector<Rect> expected = {{106, 212, 194, 244},
                                        {198, 212, 282, 244},
                                        {286, 212, 370, 244},
                                        {374, 212, 458, 244},
                                        {462, 212, 550, 244}};
    // A button's id equals its place from the left; the hover test below uses the id as an index
    // on that ground.
    for (uint8_t i = 0; i < 5; ++i) {
        EXPECT_EQ(bar->buttons[i].id, static_cast<SnipBarButton>(i));
        EXPECT_TRUE(near(bar->buttons[i].rect, expected[i])) << int(i);
    }
}

TEST_F(SnipChrome, ASmallSelectionShowsFrameAndLabelButNoBar) {
    select({100, 100, 115, 300});
    const auto calls = draw();
    // Four dims, the frame, the label box and its text; a bar would add to these, and a width of
    // 15 is one short of getting it.
    EXPECT_EQ(calls.size(), 7u);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0].text, "15 \u00d7 200 px");
}

TEST_F(SnipChrome, TheBarIsDrawnWithItsFiveButtonsInEnglish) {
    s.ui.language = Language::English;
    select({100, 100, 300, 200});
    const auto calls = draw();
    const auto t = texts();
    // The size label is the first text, so the buttons' labels start at index 1.
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[1].text, "Copy");
    EXPECT_EQ(t[2].text, "PNG");
    EXPECT_EQ(t[3].text, "PDF");
    EXPECT_EQ(t[4].text, "Pin");
    EXPECT_EQ(t[5].text, "Cancel");
    // label of the copy button: from the icon's right to 4 pixels inside the button
    EXPECT_TRUE(near(t[1].rect, Rect{132, 212, 190, 244}));
    EXPECT_TRUE(near(t[4].rect, Rect{400, 212, 454, 244}));
    EXPECT_FLOAT_EQ(t[1].size, 12);
    for (size_t i = 1; i < 6; ++i) {
        EXPECT_FALSE(t[i].bold);
        EXPECT_TRUE(near(t[i].colour, ColourF{0.85f, 0.88f, 0.92f, 1}));
    }
    const auto rounded = fake::calls_of(CallKind::fill_rounded_rectangle);
    // label box, bar shadow, bar body, then one fill per button
    ASSERT_EQ(rounded.size(), 8u);
    // The shadow reaches 2 past the body on the left and right and 4 below it, and is drawn before
    // the body so that only its rim shows.
    EXPECT_TRUE(near(rounded[1].rect, Rect{98, 210, 558, 252}));
    EXPECT_TRUE(near(rounded[2].rect, Rect{100, 208, 556, 248}));
    EXPECT_TRUE(near(rounded[2].colour, ColourF{0.09f, 0.11f, 0.15f, 0.96f}));
    EXPECT_FLOAT_EQ(rounded[2].radius_x, 10);
    EXPECT_TRUE(near(rounded[3].colour, ColourF{1, 1, 1, 0.06f}));
    // the pin's needle runs down from its collar at the icon's centre, 16 in from the left
    const auto lines = fake::calls_of(CallKind::draw_line);
    const Point pin_centre{374 + 16, 228};
    // Found by its end points and not by index, because other icons may draw lines too; exactly
    // one line may match.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const DrawCall& l) {
                                return near(l.start, Point{pin_centre.x, pin_centre.y - 1.5f}) &&
                                       near(l.end, Point{pin_centre.x, pin_centre.y + 6});
                            }),
              1);
    // the cancel button's X
    ASSERT_GE(lines.size(), 2u);
    const Point c{462 + 16, 228};
    // Cancel is the last button drawn, so its two strokes are the last two lines: the first starts
    // at the icon's top left and the second ends at its bottom left.
    EXPECT_TRUE(near(lines[lines.size() - 2].start, Point{c.x - 4, c.y - 4}));
    EXPECT_TRUE(near(lines.back().end, Point{c.x - 4, c.y + 4}));
    EXPECT_EQ(lines.back().stroke, Stroke::round);
}

// Fill and ink are the colours of the button's background and its label while the pointer is over
// it. The labels are Hungarian, as the test leaves the language alone.
struct HoverCase {
    const char* name;
    SnipBarButton id;
    const char* label;
    ColourF fill;
    ColourF ink;
};

class HoveredButton : public SnipChrome, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(HoveredButton, Grows3PixelsTurnsBoldAndTakesItsColours) {
    select({100, 100, 300, 200});
    s.snip_bar_hover = GetParam().id;
    const auto at = static_cast<uint8_t>(GetParam().id); // the buttons stand in id order
    // The layout keeps the buttons at their normal size even with a hover set; the growth is
    // expected only in what is drawn.
    const auto bar = snip_bar_layout(s);
    draw();
    const auto rounded = fake::calls_of(CallKind::fill_rounded_rectangle);
    ASSERT_EQ(rounded.size(), 8u);
    for (uint8_t i = 0; i < 5; ++i) {
        // The first three rounded rectangles are the label box, the bar's shadow and its body.
        const DrawCall& fill = rounded[3 + i];
        const bool hovered = i == at;
        // The other four buttons must keep both their size and the faint idle fill, so a hover
        // that spills over to a neighbour fails here.
        EXPECT_TRUE(near(fill.rect, grown(bar->buttons[i].rect, hovered ? 1.5f : 0.0f))) << int(i);
        EXPECT_TRUE(near(fill.colour, hovered ? GetParam().fill : ColourF{1, 1, 1, 0.06f}));
    }
    const auto t = texts();
    ASSERT_EQ(t.size(), 6u);
    for (uint8_t i = 0; i < 5; ++i) {
        EXPECT_EQ(t[1 + i].bold, i == at);
    }
    const DrawCall& label = t[1 + at];
    EXPECT_EQ(label.text, GetParam().label);
    EXPECT_TRUE(near(label.colour, GetParam().ink));
    const Rect r = grown(bar->buttons[at].rect, 1.5f);
    // The label's box follows the grown button: for copy, 104.5 + 26 = 130.5 to 195.5 - 4 = 191.5.
    EXPECT_TRUE(near(label.rect, Rect{r.left + 26, r.top, r.right - 4, r.bottom}));
    EXPECT_FLOAT_EQ(r.right - r.left, bar->buttons[at].rect.right - bar->buttons[at].rect.left + 3);
}

// One case per button, since each has its own pair of colours; the hovered fills have an alpha of
// 0.45 against 0.06 when idle.
INSTANTIATE_TEST_SUITE_P(
    SnipChrome, HoveredButton,
    ::testing::Values(
        HoverCase{"copy",
                  SnipBarButton::copy,
                  "Másolás",
                  {0.1f, 0.6f, 0.35f, 0.45f},
                  {0.4f, 1.0f, 0.6f, 1}},
        HoverCase{
            "png", SnipBarButton::png, "PNG", {0.08f, 0.48f, 0.9f, 0.45f}, {0.4f, 0.85f, 1.0f, 1}},
        HoverCase{
            "pdf", SnipBarButton::pdf, "PDF", {0.85f, 0.38f, 0.12f, 0.45f}, {1.0f, 0.7f, 0.4f, 1}},
        HoverCase{"pin",
                  SnipBarButton::pin,
                  "Kitűzés",
                  {0.55f, 0.35f, 0.95f, 0.45f},
                  {0.8f, 0.7f, 1.0f, 1}},
        HoverCase{"cancel",
                  SnipBarButton::cancel,
                  "Mégse",
                  {0.85f, 0.2f, 0.25f, 0.45f},
                  {1.0f, 0.55f, 0.55f, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zeplar
