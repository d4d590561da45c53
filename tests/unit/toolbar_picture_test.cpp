// The toolbar drawn once into a picture and from then on from it, while it looks the same.
#include "canvas/chrome_picture.h"
#include "case_name.h"
#include "fakes/canvas_recorder.h"
#include "fakes/render_fixture.h"
#include "overlay/state.h"
#include "render/frame.h"
#include "ui/menus.h"
#include "ui/toolbar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace zeplar {
namespace {

using fake::CallKind;
using fake::DrawCall;

// Common starting state for the tests here. Fields not set keep their defaults, and the look cases
// further down must move a field away from what this returns.
UiState toolbar_ui() {
    UiState ui;
    ui.toolbar_x = 341;
    ui.toolbar_y = 30;
    ui.layout_width = 1920;
    return ui;
}

// Draws one frame and returns a copy of its calls. The context is the caller's and carries the
// picture from one frame to the next, so two calls with the same context show whether the picture
// was reused. Only the call list is emptied first; the recorder's switches, such as offscreen,
// stay as the test set them.
std::vector<DrawCall> frame_of(UiState& ui, RenderContext& context) {
    fake::canvas().calls.clear();
    draw_toolbar(ui, context);
    return fake::canvas().calls;
}

bool is_text(const DrawCall& c) {
    return c.kind == CallKind::draw_text;
}

size_t count(const std::vector<DrawCall>& calls, CallKind kind) {
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(),
                                             [kind](const DrawCall& c) { return c.kind == kind; }));
}

// The calls a primitive took, without what differs only by where it was recorded.
bool same_call(const DrawCall& a, const DrawCall& b) {
    // The bitmap and the sampling are left out, and two paths match when they have the same number
    // of figures. Colours get zero tolerance, since both recordings come from the same drawing
    // code.
    return a.kind == b.kind && a.rect == b.rect && a.start == b.start && a.end == b.end &&
           a.centre == b.centre && a.radius_x == b.radius_x && a.radius_y == b.radius_y &&
           a.width == b.width && a.stroke == b.stroke && a.text == b.text && a.size == b.size &&
           a.bold == b.bold && a.centred == b.centred && fake::near(a.colour, b.colour, 0.0f) &&
           a.path.figures.size() == b.path.figures.size();
}

// Holds the context whose picture the tests watch. Offscreen drawing is switched on after the
// reset, because a freshly reset recorder has the toolbar drawn straight onto the frame.
class ToolbarPicture : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset_canvas();
        context = create_render_context(nullptr, 1920, 1080);
        fake::canvas().offscreen = true;
    }
    // Releases the picture a test left behind. It also runs with no picture at all, as after the
    // lost device test, which draws with a context of its own.
    void TearDown() override { drop_chrome_picture(context.toolbar_picture); }
    RenderContext context;
};

// The first frame must be begin_offscreen, pieces, end_offscreen, draw_bitmap, texts, in that
// order; the second is draw_bitmap and texts. The handle taken from end_offscreen ties the two
// frames together.
TEST_F(ToolbarPicture, TheFirstFrameDrawsThePiecesIntoThePictureTheNextOnlyThePicture) {
    UiState ui = toolbar_ui();
    const std::vector<DrawCall> first = frame_of(ui, context);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front().kind, CallKind::begin_offscreen);
    EXPECT_EQ(first.front().rect, toolbar_picture_area(ui));
    const auto end = std::find_if(first.begin(), first.end(), [](const DrawCall& c) {
        return c.kind == CallKind::end_offscreen;
    });
    ASSERT_NE(end, first.end());
    const BitmapHandle picture = end->bitmap;
    ASSERT_NE(picture, nullptr);
    // No text inside the picture: texts go onto the frame, over it.
    EXPECT_TRUE(std::none_of(first.begin(), end, is_text));
    ASSERT_NE(end + 1, first.end());
    EXPECT_EQ((end + 1)->kind, CallKind::draw_bitmap);
    EXPECT_EQ((end + 1)->bitmap, picture);
    EXPECT_EQ((end + 1)->rect, toolbar_picture_area(ui));
    EXPECT_EQ((end + 1)->sampling, Sampling::nearest);
    EXPECT_TRUE(std::all_of(end + 2, first.end(), is_text));

    const std::vector<DrawCall> second = frame_of(ui, context);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.front().kind, CallKind::draw_bitmap);
    EXPECT_EQ(second.front().bitmap, picture);
    EXPECT_TRUE(std::all_of(second.begin() + 1, second.end(), is_text));
    // One call is the bitmap and the rest are labels: five texts in the first frame mean six calls
    // in the second.
    EXPECT_EQ(second.size() - 1, count(first, CallKind::draw_text));
    EXPECT_FALSE(fake::fake_bitmap(picture).released);
}

// The picture holds exactly what the toolbar draws straight onto a frame, inside its area,
// and the same texts follow it.
TEST_F(ToolbarPicture, HoldsWhatTheToolbarDrawsOnAFrameInsideItsArea) {
    UiState ui = toolbar_ui();
    // A selected tool and a hovered button add fills to the bare bar. Undo has to be enabled too,
    // since a disabled button shows no hover.
    ui.tool = ToolKind::rectangle;
    ui.hovered_button = ToolbarButton::undo;
    ui.can_undo = true;
    fake::canvas().offscreen = false;
    const std::vector<DrawCall> direct = frame_of(ui, context);
    // The bar alone takes three of these fills, two shadows and the body. More than three proves
    // that a button highlight is part of the comparison.
    ASSERT_GT(count(direct, CallKind::fill_rounded_rectangle), 3u);
    fake::canvas().offscreen = true;
    const std::vector<DrawCall> pictured = frame_of(ui, context);

    // A direct frame mixes labels with the other calls, while a pictured one draws them after the
    // bitmap. Splitting keeps the order within both groups, so they can be compared index by
    // index.
    std::vector<DrawCall> direct_pieces, direct_texts;
    for (const DrawCall& c : direct) {
        (is_text(c) ? direct_texts : direct_pieces).push_back(c);
    }
    const auto end = std::find_if(pictured.begin(), pictured.end(), [](const DrawCall& c) {
        return c.kind == CallKind::end_offscreen;
    });
    ASSERT_NE(end, pictured.end());
    const std::vector<DrawCall> inside(pictured.begin() + 1, end);
    // Two past end, because end_offscreen and draw_bitmap come before the first label.
    const std::vector<DrawCall> texts(end + 2, pictured.end());
    ASSERT_EQ(inside.size(), direct_pieces.size());
    for (size_t i = 0; i < inside.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(same_call(inside[i], direct_pieces[i])) << fake::call_name(inside[i].kind);
    }
    ASSERT_EQ(texts.size(), direct_texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(same_call(texts[i], direct_texts[i])) << texts[i].text;
    }

    // Every piece lies inside the area, smoothing included (half a stroke, half a pixel).
    const Rect area = toolbar_picture_area(ui);
    for (const DrawCall& c : inside) {
        if (c.kind == CallKind::fill_rounded_rectangle ||
            c.kind == CallKind::draw_rounded_rectangle) {
            // An outline 1 wide reaches 0.5 + 0.5 = 1 pixel past its rectangle. The wider shadow
            // lies 2 pixels outside the bar on the left and right, so the area has to be larger
            // than the bar itself.
            const float reach = c.width * 0.5f + 0.5f;
            EXPECT_GE(c.rect.left - reach, area.left);
            EXPECT_GE(c.rect.top - reach, area.top);
            EXPECT_LE(c.rect.right + reach, area.right);
            EXPECT_LE(c.rect.bottom + reach, area.bottom);
        }
    }
}

struct LookCase {
    const char* name;
    std::function<void(UiState&)> change;
};

// Takes its parameter through WithParamInterface, because TestWithParam would bring in
// ::testing::Test a second time beside the one ToolbarPicture already has.
class ToolbarLookChange : public ToolbarPicture, public ::testing::WithParamInterface<LookCase> {};

// Whatever the toolbar shows differently draws the picture again, and the old one goes.
TEST_P(ToolbarLookChange, DrawsThePictureAgain) {
    UiState ui = toolbar_ui();
    const std::vector<DrawCall> first = frame_of(ui, context);
    // Kept before the change, as the next frame replaces the handle in the context.
    const BitmapHandle old = context.toolbar_picture.bitmap;
    ASSERT_NE(old, nullptr);
    GetParam().change(ui);
    const std::vector<DrawCall> changed = frame_of(ui, context);
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(changed.front().kind, CallKind::begin_offscreen);
    EXPECT_TRUE(fake::fake_bitmap(old).released);
    EXPECT_NE(context.toolbar_picture.bitmap, nullptr);
    EXPECT_EQ(fake::canvas().double_releases, 0);
}

// A value must differ from the one toolbar_ui leaves, or the second frame would begin with
// draw_bitmap and the case would fail. The colour channels have a case each, so a comparison that
// forgets one of them is noticed. A new field that alters the toolbar's look needs a case here.
INSTANTIATE_TEST_SUITE_P(
    EveryLook, ToolbarLookChange,
    ::testing::Values(
        LookCase{"moved", [](UiState& ui) { ui.toolbar_x += 1; }},
        LookCase{"moved_down", [](UiState& ui) { ui.toolbar_y += 1; }},
        LookCase{"taller", [](UiState& ui) { ui.toolbar_height += 2; }},
        LookCase{"tool", [](UiState& ui) { ui.tool = ToolKind::text; }},
        LookCase{"hovered", [](UiState& ui) { ui.hovered_button = ToolbarButton::clear; }},
        LookCase{"menu_open", [](UiState& ui) { ui.open_menu = MenuKind::canvas; }},
        LookCase{"red", [](UiState& ui) { ui.colour.r = 10; }},
        LookCase{"green", [](UiState& ui) { ui.colour.g = 10; }},
        LookCase{"blue", [](UiState& ui) { ui.colour.b = 10; }},
        LookCase{"opacity", [](UiState& ui) { ui.opacity = 0.5f; }},
        LookCase{"width", [](UiState& ui) { ui.stroke_width = 12; }},
        LookCase{"undo", [](UiState& ui) { ui.can_undo = true; }},
        LookCase{"redo", [](UiState& ui) { ui.can_redo = true; }},
        LookCase{"language", [](UiState& ui) { ui.language = Language::English; }},
        LookCase{"live", [](UiState& ui) { ui.screen_mode = ScreenMode::live_drawing; }}),
    test::CaseName{});

// A bitmap belongs to the device it was made on, so discarding the device resources must release
// it and clear the handle. Otherwise the unchanged look would let the next frame draw a bitmap of
// the lost device.
TEST_F(ToolbarPicture, ALostDeviceTakesThePictureAlongAndTheNextFrameDrawsItOnTheNewOne) {
    OverlayState state = fake::drawing_state(1920, 1080);
    fake::canvas().offscreen = true;
    state.ui = toolbar_ui();
    ASSERT_TRUE(make_device_resources(state));
    draw_toolbar(state.ui, state.render);
    const BitmapHandle old = state.render.toolbar_picture.bitmap;
    ASSERT_NE(old, nullptr);
    discard_device_resources(state.render);
    EXPECT_TRUE(fake::fake_bitmap(old).released);
    EXPECT_EQ(state.render.toolbar_picture.bitmap, nullptr);
    ASSERT_TRUE(make_device_resources(state));
    fake::canvas().calls.clear();
    draw_toolbar(state.ui, state.render);
    EXPECT_EQ(fake::canvas().calls.front().kind, CallKind::begin_offscreen);
    EXPECT_EQ(fake::canvas().stale_bitmaps, 0);
    // TearDown drops the picture of the fixture's context, not of this local state, so it is
    // released by hand.
    drop_chrome_picture(state.render.toolbar_picture);
}

// A picture that cannot be had leaves no frame without its toolbar.
TEST_F(ToolbarPicture, APictureThatFailsLeavesTheToolbarDrawnOnTheFrame) {
    UiState ui = toolbar_ui();
    fake::canvas().offscreen = false;
    const std::vector<DrawCall> direct = frame_of(ui, context);
    ASSERT_GT(count(direct, CallKind::fill_rounded_rectangle), 3u);
    fake::canvas().offscreen = true;
    // Recording still begins and ends, but no bitmap comes of it. The frame therefore holds the
    // failed recording first and the whole toolbar, drawn directly, after it.
    fake::canvas().fail_bitmaps = true;
    const std::vector<DrawCall> failed = frame_of(ui, context);
    EXPECT_EQ(context.toolbar_picture.bitmap, nullptr);
    const auto end = std::find_if(failed.begin(), failed.end(), [](const DrawCall& c) {
        return c.kind == CallKind::end_offscreen;
    });
    ASSERT_NE(end, failed.end());
    // One past end, not two: without a bitmap there is no draw_bitmap call to skip.
    const std::vector<DrawCall> after(end + 1, failed.end());
    ASSERT_EQ(after.size(), direct.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_TRUE(same_call(after[i], direct[i])) << i;
    }
    // It is tried again at the next frame, and then works.
    fake::canvas().fail_bitmaps = false;
    // The state is the same as in the failed frame, so the new attempt rests on the missing bitmap
    // alone. A look remembered without its bitmap must not count as drawn.
    const std::vector<DrawCall> next = frame_of(ui, context);
    EXPECT_EQ(next.front().kind, CallKind::begin_offscreen);
    EXPECT_NE(context.toolbar_picture.bitmap, nullptr);
}

// An open menu does not stop the second frame from reusing the picture, and the menu's calls form
// the tail of that frame. Calling draw_open_menu alone records what that tail must be.
TEST_F(ToolbarPicture, TheOpenMenuIsDrawnOverThePictureAtEveryFrame) {
    UiState ui = toolbar_ui();
    ui.open_menu = MenuKind::colour;
    (void)frame_of(ui, context);
    const std::vector<DrawCall> second = frame_of(ui, context);
    fake::canvas().calls.clear();
    draw_open_menu(ui, context);
    const std::vector<DrawCall> menu = fake::canvas().calls;
    ASSERT_FALSE(menu.empty());
    ASSERT_GT(second.size(), menu.size());
    EXPECT_EQ(second.front().kind, CallKind::draw_bitmap);
    // With 40 calls in the frame and 30 of them the menu's, the comparison starts at index 10. The
    // size check above keeps this unsigned subtraction from wrapping.
    const size_t from = second.size() - menu.size();
    for (size_t i = 0; i < menu.size(); ++i) {
        EXPECT_TRUE(same_call(second[from + i], menu[i])) << i;
    }
}

} // namespace
} // namespace zeplar

namespace zeplar {
namespace {

// Where the system smooths text in grey, as a picture does, the labels go into the picture
// too and a frame is the picture alone.
TEST_F(ToolbarPicture, WithoutColourSmoothingTheLabelsAreInsideThePicture) {
    fake::canvas().colour_text = false;
    UiState ui = toolbar_ui();
    fake::canvas().offscreen = false;
    // Labels and pieces stay in the order the toolbar draws them. The picture is compared with
    // this list unsplit, unlike in the test where the texts go over it.
    const std::vector<DrawCall> direct = frame_of(ui, context);
    fake::canvas().offscreen = true;
    const std::vector<DrawCall> first = frame_of(ui, context);
    const auto end = std::find_if(first.begin(), first.end(), [](const DrawCall& c) {
        return c.kind == CallKind::end_offscreen;
    });
    ASSERT_NE(end, first.end());
    // Inside: every call of the frame drawn directly, in its order, texts among them.
    const std::vector<DrawCall> inside(first.begin() + 1, end);
    ASSERT_EQ(inside.size(), direct.size());
    ASSERT_GT(count(direct, CallKind::draw_text), 0u);
    for (size_t i = 0; i < inside.size(); ++i) {
        EXPECT_TRUE(same_call(inside[i], direct[i])) << i;
    }
    EXPECT_EQ(first.end() - end, 2); // then the picture alone
    const std::vector<DrawCall> second = frame_of(ui, context);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second.front().kind, CallKind::draw_bitmap);
}

} // namespace
} // namespace zeplar
