/*
 * Checks the colour menu from its arithmetic up to what it puts on the canvas: the HSV conversion,
 * the slider setters, the knob and preset rules, the layout and the drawing. A UiState carries the
 * data through all of it: set_colour or a setter fills its hue, saturation, value and colour, the
 * layout is built from it, and drawing reads it. The drawing tests go through drawn(), which
 * resets the fake canvas, draws the open menu and returns the recorded calls. They then pick out
 * calls by kind, rectangle, text or radius, with expected places taken from the layout of the same
 * state.
 */
#include "fakes/canvas_recorder.h"
#include "fakes/render_fixture.h"
#include "ui/colour_menu.h"
#include "ui/colour_mixer.h"
#include "ui/menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace zeplar {
namespace {

using fake::CallKind;
using fake::DrawCall;
using fake::near;

// --- hsv_to_rgb -------------------------------------------------------------------------

struct HsvCase {
    const char* name;
    // In degrees, and not confined to one turn: 780 is two turns and 60, and -30 counts as 330.
    float hue;
    // Saturation and value run from 0 to 1. What lies outside is limited, so a saturation of 2
    // counts as 1 and a value of -1 as 0.
    float saturation;
    float value;
    Rgb rgb;
};

class HsvToRgb : public ::testing::TestWithParam<HsvCase> {};

TEST_P(HsvToRgb, GivesTheBytes) {
    const HsvCase& c = GetParam();
    EXPECT_EQ(hsv_to_rgb(c.hue, c.saturation, c.value), c.rgb);
}

// Half a sector gives half a channel: hue 30 has green at 0.5 x 255 = 127.5, which becomes 128.
// The case just below zero guards the wrap: in float, 360 - 0.000001 rounds to 360 itself, so a
// wrapped hue can still come out as a full turn and must not fall outside the six sectors.
INSTANTIATE_TEST_SUITE_P(
    Cases, HsvToRgb,
    ::testing::Values(
        HsvCase{"red", 0, 1, 1, {255, 0, 0}}, HsvCase{"full_turn_is_red", 360, 1, 1, {255, 0, 0}},
        HsvCase{"negative_wraps", -30, 1, 1, {255, 0, 128}},
        HsvCase{"two_turns_and_sixty", 780, 1, 1, {255, 255, 0}},
        HsvCase{"just_below_zero", -1e-6f, 1, 1, {255, 0, 0}},
        HsvCase{"just_below_a_full_turn", 359.9f, 1, 1, {255, 0, 0}},
        // The six sectors, each in its middle; halves round away from zero.
        HsvCase{"sector_0", 30, 1, 1, {255, 128, 0}}, HsvCase{"sector_1", 90, 1, 1, {128, 255, 0}},
        HsvCase{"sector_2", 150, 1, 1, {0, 255, 128}},
        HsvCase{"sector_3", 210, 1, 1, {0, 128, 255}},
        HsvCase{"sector_4", 270, 1, 1, {128, 0, 255}},
        HsvCase{"sector_5", 330, 1, 1, {255, 0, 128}},
        HsvCase{"sector_edges_120", 120, 1, 1, {0, 255, 0}},
        HsvCase{"sector_edges_240", 240, 1, 1, {0, 0, 255}},
        HsvCase{"grey", 200, 0, 0.5f, {128, 128, 128}},
        HsvCase{"pale", 0, 0.5f, 1, {255, 128, 128}}, HsvCase{"dark", 120, 1, 0.2f, {0, 51, 0}},
        HsvCase{"out_of_range_is_limited", 0, 2, -1, {0, 0, 0}},
        HsvCase{"value_above_one", 240, -1, 3, {255, 255, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

// The state keeps a colour as HSV floats beside its bytes, so the way there and back must be exact
// for the palette. A drift of one unit would already cost a swatch its ring, which needs an exact
// match.
TEST(HsvToRgb, BringsEveryQuickColourBack) {
    for (const Rgb c : QUICK_COLOURS) {
        const Hsv hsv = rgb_to_hsv(c);
        EXPECT_EQ(hsv_to_rgb(hsv.hue, hsv.saturation, hsv.value), c)
            << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

// --- the setters ------------------------------------------------------------------------

UiState with_colour(Rgb c) {
    // Going through set_colour fills hue, saturation and value along with the bytes; setting the
    // colour field alone would leave them at their defaults.
    UiState ui;
    set_colour(ui, c);
    return ui;
}

// The fraction is limited to 0..1 and then multiplied by 360. 1.5 therefore gives 360 and does not
// wrap to 180, and the right end stays 360 although it is the same red as 0, which keeps the knob
// at the end it was dragged to.
TEST(HueSetter, EndsMiddleAndBeyond) {
    const struct {
        float fraction;
        float hue;
        Rgb rgb;
    } cases[] = {
        {0.0f, 0.0f, {255, 0, 0}},   {0.5f, 180.0f, {0, 255, 255}},
        {1.0f, 360.0f, {255, 0, 0}}, {1.5f, 360.0f, {255, 0, 0}},
        {-0.2f, 0.0f, {255, 0, 0}},  {1.0f / 3.0f, 120.0f, {0, 255, 0}},
    };
    for (const auto& c : cases) {
        UiState ui = with_colour({255, 0, 0});
        set_hue_from_fraction(ui, c.fraction);
        EXPECT_FLOAT_EQ(ui.hue, c.hue) << c.fraction;
        EXPECT_EQ(ui.colour, c.rgb) << c.fraction;
        EXPECT_FLOAT_EQ(ui.saturation, 1.0f);
        EXPECT_FLOAT_EQ(ui.value, 1.0f);
    }
}

// With a saturation of 0 every hue looks the same, and with a value of 0 everything is black, so
// moving the hue slider alone would change nothing on the screen. The setter raises whichever is
// too weak to 0.95.
TEST(HueSetter, FromWhiteBlackOrGreyGivesAVisibleColourAtOnce) {
    UiState white = with_colour({255, 255, 255});
    EXPECT_FLOAT_EQ(white.saturation, 0.0f);
    set_hue_from_fraction(white, 0.5f);
    EXPECT_FLOAT_EQ(white.saturation, 0.95f);
    EXPECT_FLOAT_EQ(white.value, 1.0f);
    // Hue 180 leaves red at 1 - 0.95 = 0.05 of the value, and 0.05 x 255 = 12.75 rounds to 13.
    EXPECT_EQ(white.colour, (Rgb{13, 255, 255}));

    UiState black = with_colour({0, 0, 0});
    set_hue_from_fraction(black, 0.0f);
    EXPECT_FLOAT_EQ(black.saturation, 0.95f);
    EXPECT_FLOAT_EQ(black.value, 0.95f);
    // Here the value was raised too: 0.95 x 255 = 242.25 gives 242, and the weak channels are 0.05
    // of that, about 12.1, giving 12.
    EXPECT_EQ(black.colour, (Rgb{242, 12, 12}));

    // A colour just strong enough keeps its own saturation and value.
    UiState soft;
    soft.saturation = 0.15f;
    soft.value = 0.15f;
    set_hue_from_fraction(soft, 0.0f);
    EXPECT_FLOAT_EQ(soft.saturation, 0.15f);
    EXPECT_FLOAT_EQ(soft.value, 0.15f);
}

// One slider moves two numbers. On the left half the saturation is 1 and the value is twice the
// fraction, but at least 0.05; on the right half the value is 1 and the saturation is twice what
// remains. So 0.25 gives a value of 0.5, 0.75 a saturation of 0.5, and 0.01 would give 0.02 but is
// raised to 0.05, which is 12.75 and so 13 in red.
TEST(ShadeSetter, FromAlmostBlackThroughTheHueToWhite) {
    const struct {
        float fraction;
        float saturation;
        float value;
        Rgb rgb;
    } cases[] = {
        {0.0f, 1.0f, 0.05f, {13, 0, 0}}, // never pure black
        {-3.0f, 1.0f, 0.05f, {13, 0, 0}},     {0.01f, 1.0f, 0.05f, {13, 0, 0}},
        {0.25f, 1.0f, 0.5f, {128, 0, 0}},     {0.5f, 1.0f, 1.0f, {255, 0, 0}}, // the full colour
        {0.75f, 0.5f, 1.0f, {255, 128, 128}}, {1.0f, 0.0f, 1.0f, {255, 255, 255}}, // pure white
        {4.0f, 0.0f, 1.0f, {255, 255, 255}},
    };
    for (const auto& c : cases) {
        UiState ui = with_colour({255, 0, 0});
        set_shade_from_fraction(ui, c.fraction);
        EXPECT_FLOAT_EQ(ui.saturation, c.saturation) << c.fraction;
        EXPECT_FLOAT_EQ(ui.value, c.value) << c.fraction;
        EXPECT_EQ(ui.colour, c.rgb) << c.fraction;
        // The hue survives even at the white end, where the bytes no longer hold one. Without
        // that, dragging to white and back would lose the colour.
        EXPECT_FLOAT_EQ(ui.hue, 0.0f);
    }
}

// Working back from the bytes would drift. Hue 36 at value 0.6 is stored as 153, 92, 0, and those
// bytes give a hue of 60 x 92 / 153, about 36.08, which the comparison for 36 would refuse.
TEST(Setters, KeepTheirOwnFloatsNotTheRoundedBytes) {
    UiState ui = with_colour({255, 0, 0});
    set_hue_from_fraction(ui, 0.1f);
    set_shade_from_fraction(ui, 0.3f);
    EXPECT_FLOAT_EQ(ui.hue, 36.0f);
    EXPECT_FLOAT_EQ(ui.value, 0.6f);
    EXPECT_FLOAT_EQ(ui.saturation, 1.0f);
}

// The slider runs from 100 to 300, so x = 150 is 50 of 200, a quarter. Points beyond an end count
// as that end, as happens when a drag leaves the strip.
TEST(SliderFraction, ClampedShareOfTheWidth) {
    const Rect slider{100, 0, 300, 20};
    EXPECT_FLOAT_EQ(slider_fraction(slider, 100), 0.0f);
    EXPECT_FLOAT_EQ(slider_fraction(slider, 150), 0.25f);
    EXPECT_FLOAT_EQ(slider_fraction(slider, 300), 1.0f);
    EXPECT_FLOAT_EQ(slider_fraction(slider, 20), 0.0f);
    EXPECT_FLOAT_EQ(slider_fraction(slider, 900), 1.0f);
    // Left and right are equal here; the answer is 0 and not a division by zero.
    EXPECT_FLOAT_EQ(slider_fraction(Rect{5, 0, 5, 20}, 9), 0.0f);
}

// --- knobs and presets ------------------------------------------------------------------

TEST(Knobs, NeverCloserThanFourPixelsToTheEnds) {
    const Rect slider{100, 0, 316, 24};
    UiState ui;
    const struct {
        float hue;
        float x;
    } hues[] = {{0, 104}, {1, 104}, {180, 208}, {360, 312}, {359, 312}};
    for (const auto& c : hues) {
        ui.hue = c.hue;
        EXPECT_FLOAT_EQ(hue_knob_x(ui, slider), c.x) << c.hue;
    }
    // The inverse of the shade setter: below full value the place is half the value, otherwise it
    // is 1 less half the saturation. A value of 0.5 gives 100 + 0.25 x 216 = 154, and a saturation
    // of 0.5 gives 100 + 0.75 x 216 = 262. A value of 0.985 still belongs to the left half and
    // must not jump to the middle.
    const struct {
        float saturation;
        float value;
        float x;
    } shades[] = {
        {1, 0.05f, 105.4f}, {1, 0.0f, 104}, {1, 0.5f, 154},       {1, 1, 208},
        {0.5f, 1, 262},     {0, 1, 312},    {1, 0.985f, 206.38f},
    };
    for (const auto& c : shades) {
        ui.saturation = c.saturation;
        ui.value = c.value;
        EXPECT_NEAR(shade_knob_x(ui, slider), c.x, 1e-3) << c.saturation << " " << c.value;
    }
}

TEST(Presets, OnlyTheOneInEffectIsMarked) {
    UiState ui;
    // A preset counts as in effect within a small margin: 4.05 still marks 4, but 2.2 no longer
    // marks 2. A width between presets, such as 5, marks none.
    const struct {
        float width;
        std::vector<float> selected;
    } widths[] = {{4, {4}}, {5, {}}, {4.05f, {4}}, {12, {12}}, {1, {}}, {2.2f, {}}};
    for (const auto& c : widths) {
        ui.stroke_width = c.width;
        // Every preset is asked and all that answer are kept, so two marked at once fail as surely
        // as none.
        std::vector<float> selected;
        for (const float preset : {2.0f, 4.0f, 8.0f, 12.0f}) {
            if (width_preset_selected(ui, preset)) {
                selected.push_back(preset);
            }
        }
        EXPECT_EQ(selected, c.selected) << c.width;
    }
    // The margin is narrower on this scale: 0.53 marks 0.5, and 0.6 marks nothing.
    const struct {
        float opacity;
        std::vector<float> selected;
    } opacities[] = {{1, {1}}, {0.5f, {0.5f}}, {0.53f, {0.5f}}, {0.6f, {}}, {0.1f, {}}};
    for (const auto& c : opacities) {
        ui.opacity = c.opacity;
        std::vector<float> selected;
        for (const float preset : {0.25f, 0.5f, 0.75f, 1.0f}) {
            if (opacity_preset_selected(ui, preset)) {
                selected.push_back(preset);
            }
        }
        EXPECT_EQ(selected, c.selected) << c.opacity;
    }
}

// --- layout -----------------------------------------------------------------------------

UiState colour_menu_open() {
    // The state the layout and drawing tests share. The toolbar's place and the layout width
    // settle where the panel comes, so the panel's expected rectangle holds for these numbers
    // alone. The colour is the first of the quick colours, so one swatch starts out ringed.
    UiState ui;
    ui.toolbar_x = 400;
    ui.toolbar_y = 30;
    ui.layout_width = 1920;
    ui.open_menu = MenuKind::colour;
    set_colour(ui, Rgb{255, 59, 48});
    return ui;
}

TEST(ColourMenuLayout, EveryItemInItsPlace) {
    UiState ui = colour_menu_open();
    // A quarter of a turn, to match the 0.25 expected of the hue slider below.
    ui.hue = 90.0f;
    const MenuLayout menu = *build_menu_layout(ui);
    const float l = menu.panel.left;
    const float t = menu.panel.top;
    const float x0 = l + 16;
    EXPECT_EQ(menu.panel, (Rect{858, 82, 1208, 412}));
    // 18 swatches and the 13 other items listed in rest.
    ASSERT_EQ(menu.items.size(), 31u);
    for (size_t i = 0; i < 18; ++i) {
        const MenuItem& swatch = menu.items[i];
        // Nine swatches to a row, each 26 wide with a gap of 7, hence the step of 33. Swatch 10 is
        // in column 1 of the second row: its left is 874 + 33 = 907 and its top 82 + 66 = 148.
        const float k = static_cast<float>(i % 9);
        const float top = t + (i < 9 ? 34.0f : 66.0f);
        EXPECT_EQ(swatch.id.kind, MenuItemKind::colour_swatch);
        EXPECT_EQ(swatch.id.colour, QUICK_COLOURS[i]);
        EXPECT_EQ(swatch.rect, (Rect{x0 + 33 * k, top, x0 + 33 * k + 26, top + 26})) << i;
    }
    // The quick colours as the palette lists them: first row left to right, then the second.
    const char* const quick[18] = {"#FF3B30", "#FF9500", "#FFCC00", "#34C759", "#32ADE6",
                                   "#007AFF", "#AF52DE", "#FFFFFF", "#1C1C1E", "#E11D48",
                                   "#FB923C", "#F59E0B", "#84CC16", "#14B8A6", "#6366F1",
                                   "#EC4899", "#94A3B8", "#475569"};
    for (size_t i = 0; i < 18; ++i) {
        const Rgb c = menu.items[i].id.colour;
        // Room for '#', six digits and the closing zero.
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02X%02X%02X", c.r, c.g, c.b);
        EXPECT_STREQ(hex, quick[i]) << "swatch " << i + 1;
    }

    // In the order the layout gives them, since each is compared by index with the item 18 places
    // further on. The value means something different for each kind: a position for the sliders, a
    // share for the opacities, a width for the width presets and a direction for the two step
    // buttons.
    const struct {
        MenuItemKind kind;
        float value;
        Rect rect;
    } rest[] = {
        {MenuItemKind::hue_slider, 0.25f, {x0, t + 130, x0 + 216, t + 154}},
        {MenuItemKind::pipette, 0, {l + 246, t + 130, l + 334, t + 154}},
        {MenuItemKind::shade_slider, 0.5f, {x0, t + 162, x0 + 216, t + 182}},
        {MenuItemKind::opacity_preset, 0.25f, {x0, t + 220, x0 + 72, t + 246}},
        {MenuItemKind::opacity_preset, 0.5f, {x0 + 82, t + 220, x0 + 154, t + 246}},
        {MenuItemKind::opacity_preset, 0.75f, {x0 + 164, t + 220, x0 + 236, t + 246}},
        {MenuItemKind::opacity_preset, 1.0f, {x0 + 246, t + 220, x0 + 318, t + 246}},
        {MenuItemKind::width_preset, 2, {x0, t + 284, x0 + 46, t + 310}},
        {MenuItemKind::width_preset, 4, {x0 + 52, t + 284, x0 + 98, t + 310}},
        {MenuItemKind::width_preset, 8, {x0 + 104, t + 284, x0 + 150, t + 310}},
        {MenuItemKind::width_preset, 12, {x0 + 156, t + 284, x0 + 202, t + 310}},
        {MenuItemKind::width_step, -1, {x0 + 208, t + 284, x0 + 244, t + 310}},
        {MenuItemKind::width_step, 1, {x0 + 250, t + 284, x0 + 286, t + 310}},
    };
    for (size_t i = 0; i < std::size(rest); ++i) {
        const MenuItem& item = menu.items[18 + i];
        // Adds the index to a failure's message, which would otherwise not tell which item was
        // wrong.
        SCOPED_TRACE(i);
        EXPECT_EQ(item.id.kind, rest[i].kind);
        EXPECT_FLOAT_EQ(item.id.value, rest[i].value);
        EXPECT_EQ(item.rect, rest[i].rect);
    }
}

// --- drawing ----------------------------------------------------------------------------

std::vector<DrawCall> drawn(const UiState& ui) {
    // Must come before the context is made: the calls returned are then those of this one menu,
    // with nothing left over from an earlier call in the same test.
    fake::reset_canvas();
    RenderContext context = create_render_context(nullptr, 1920, 1080);
    draw_open_menu(ui, context);
    // Returned as a copy, so a caller's list outlives the reset in the next call.
    return fake::canvas().calls;
}

// Keeps the order of drawing, so the language test below also pins the order in which the labels
// are drawn and fails on a missing or an extra one.
std::vector<std::string> texts(const std::vector<DrawCall>& calls) {
    std::vector<std::string> out;
    for (const DrawCall& call : calls) {
        if (call.kind == CallKind::draw_text) {
            out.push_back(call.text);
        }
    }
    return out;
}

TEST(ColourMenuDrawing, TextsInBothLanguages) {
    UiState ui = colour_menu_open();
    ui.language = Language::English;
    // Headings come first, then the button, the readout and the presets. From the colour code on,
    // the list is the same in both languages. The step button's label is the minus sign character,
    // not the hyphen of the keyboard, so the two must not be exchanged.
    const std::vector<std::string> english = {"Colors & Palette",
                                              "Custom Color & Picker",
                                              "Opacity",
                                              "Stroke Thickness",
                                              "Picker",
                                              "#FF3B30",
                                              "25%",
                                              "50%",
                                              "75%",
                                              "100%",
                                              "2px",
                                              "4px",
                                              "8px",
                                              "12px",
                                              "−",
                                              "+"};
    EXPECT_EQ(texts(drawn(ui)), english);
    ui.language = Language::Hungarian;
    const std::vector<std::string> hungarian = {"Színek és paletta",
                                                "Egyedi színskála és pipetta",
                                                "Átlátszatlanság",
                                                "Vonalvastagság",
                                                "Pipetta",
                                                "#FF3B30",
                                                "25%",
                                                "50%",
                                                "75%",
                                                "100%",
                                                "2px",
                                                "4px",
                                                "8px",
                                                "12px",
                                                "−",
                                                "+"};
    EXPECT_EQ(texts(drawn(ui)), hungarian);
}

// The rings drawn around swatches: rectangles grown by 2 with width 2.5.
int rings_around(const std::vector<DrawCall>& calls, const MenuLayout& menu, Rgb colour) {
    // Counts the outlines that fit a swatch's grown rectangle exactly. The check inside the loop
    // matters as much as the count: one ring around the wrong swatch would still give the expected
    // number.
    int rings = 0;
    for (const MenuItem& item : menu.items) {
        // Sliders and buttons may have outlines of their own, which are not rings.
        if (item.id.kind != MenuItemKind::colour_swatch) {
            continue;
        }
        const Rect ring{item.rect.left - 2, item.rect.top - 2, item.rect.right + 2,
                        item.rect.bottom + 2};
        for (const DrawCall& call : calls) {
            if (call.kind == CallKind::draw_rounded_rectangle && call.rect == ring) {
                EXPECT_EQ(item.id.colour, colour);
                EXPECT_FLOAT_EQ(call.width, 2.5f);
                ++rings;
            }
        }
    }
    return rings;
}

TEST(ColourMenuDrawing, TheRingMarksOnlyAnExactMatch) {
    UiState ui = colour_menu_open();
    const MenuLayout menu = *build_menu_layout(ui);
    EXPECT_EQ(rings_around(drawn(ui), menu, Rgb{255, 59, 48}), 1);
    set_colour(ui, Rgb{255, 59, 49}); // one unit off, as a picked colour may be
    // The colour handed over here is never compared, since no ring is expected; the count alone
    // decides.
    EXPECT_EQ(rings_around(drawn(ui), menu, Rgb{255, 59, 49}), 0);
}

TEST(ColourMenuDrawing, HueStripAndItsKnob) {
    UiState ui = colour_menu_open();
    ui.hue = 0.0f;
    const Rect slider = *find_menu_item_rect(ui, MenuItemKind::hue_slider);
    std::vector<DrawCall> strip;
    for (const DrawCall& call : drawn(ui)) {
        // The strip's pieces are recognised by starting at the slider's top edge, as nothing else
        // filled with a plain rectangle does, or the count below would be off.
        if (call.kind == CallKind::fill_rectangle && call.rect.top == slider.top) {
            strip.push_back(call);
        }
    }
    ASSERT_EQ(strip.size(), 36u);
    // 36 pieces of 6 pixels, each standing for 10 degrees of hue.
    const float f = 216.0f / 36.0f;
    for (size_t i = 0; i < 35; ++i) {
        EXPECT_FLOAT_EQ(strip[i].rect.left, slider.left + static_cast<float>(i) * f);
        // Each piece reaches half a pixel into the next, so that no seam shows between them. The
        // last has no neighbour and ends exactly at the slider's edge.
        EXPECT_FLOAT_EQ(strip[i].rect.right, slider.left + static_cast<float>(i) * f + f + 0.5f);
        EXPECT_TRUE(
            near(strip[i].colour, to_colour_f(hsv_to_rgb(static_cast<float>(i) * 10, 1, 1), 1)));
    }
    EXPECT_FLOAT_EQ(strip[35].rect.left, slider.left + 35 * f);
    EXPECT_FLOAT_EQ(strip[35].rect.right, slider.right);
    // The last piece is hue 350, a sixth of a sector short of the full turn, which leaves about a
    // sixth of 255 in blue.
    EXPECT_TRUE(near(strip[35].colour, to_colour_f(Rgb{255, 0, 42}, 1)));

    const std::vector<DrawCall> calls = drawn(ui);
    const auto knob = std::find_if(calls.begin(), calls.end(), [&](const DrawCall& c) {
        // The radius of 6 tells the knob from the other filled circles, such as the readout's dot.
        return c.kind == CallKind::fill_ellipse && near(c.radius_x, 6.0f);
    });
    ASSERT_NE(knob, calls.end());
    // Hue 0 would put the centre on the strip's left edge; the knob rule holds it 4 pixels inside.
    EXPECT_EQ(knob->centre, (Point{slider.left + 4, (slider.top + slider.bottom) / 2}));
}

TEST(ColourMenuDrawing, ShadeStripRunsFromDarkThroughTheHueToWhite) {
    UiState ui = colour_menu_open();
    ui.hue = 120.0f;
    const Rect slider = *find_menu_item_rect(ui, MenuItemKind::shade_slider);
    std::vector<DrawCall> strip;
    for (const DrawCall& call : drawn(ui)) {
        if (call.kind == CallKind::fill_rectangle && call.rect.top == slider.top) {
            strip.push_back(call);
        }
    }
    // Piece i shows the shade at i/30 of the way along, so piece 15 is the middle, where the full
    // hue stands.
    ASSERT_EQ(strip.size(), 30u);
    // The strip begins at true black, although the setter stops at a value of 0.05 and so never
    // picks it.
    EXPECT_TRUE(near(strip[0].colour, to_colour_f(Rgb{0, 0, 0}, 1)));
    EXPECT_TRUE(near(strip[15].colour, to_colour_f(Rgb{0, 255, 0}, 1)));
    // Piece 29 is at 29/30, where the saturation is 2 x (1 - 29/30), about 0.0667: almost white,
    // but not quite.
    EXPECT_TRUE(near(strip[29].colour, to_colour_f(hsv_to_rgb(120, 0.06666672f, 1), 1)));
    EXPECT_FLOAT_EQ(strip[29].rect.right, slider.right);
}

TEST(ColourMenuDrawing, PresetsInEffectAreFilledBlueAndBold) {
    UiState ui = colour_menu_open();
    ui.stroke_width = 8;
    ui.opacity = 0.75f;
    const std::vector<DrawCall> calls = drawn(ui);
    std::vector<std::string> bold;
    for (const DrawCall& call : calls) {
        // The colour code is drawn bold as well, so the ending of the text picks out the presets.
        // back() needs a text that is not empty, which holds for all the labels this menu draws.
        if (call.kind == CallKind::draw_text && call.bold &&
            (call.text.back() == '%' || call.text.ends_with("px"))) {
            bold.push_back(call.text);
        }
    }
    // The opacity row is drawn before the width row, hence this order.
    EXPECT_EQ(bold, (std::vector<std::string>{"75%", "8px"}));
    const int blue =
        static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const DrawCall& c) {
            return c.kind == CallKind::fill_rounded_rectangle &&
                   near(c.colour, ColourF{0.04f, 0.52f, 1.0f, 0.9f});
        }));
    // One filled button in each row. A third would mean that a preset not in effect, or some other
    // button, had taken the same blue.
    EXPECT_EQ(blue, 2);
}

TEST(ColourMenuDrawing, TheReadoutShowsTheColourAndItsCode) {
    UiState ui = colour_menu_open();
    // A first byte below 16 shows that the code pads each byte to two digits; without the zero it
    // would be one character short.
    set_colour(ui, Rgb{0x0A, 0xBC, 0xDE});
    const Rect shade = *find_menu_item_rect(ui, MenuItemKind::shade_slider);
    const std::vector<DrawCall> calls = drawn(ui);
    const auto code = std::find_if(calls.begin(), calls.end(), [](const DrawCall& c) {
        return c.kind == CallKind::draw_text && c.text == "#0ABCDE";
    });
    ASSERT_NE(code, calls.end());
    // The readout has no menu item of its own, so its place is measured from the shade slider's
    // right edge: the dot's centre at 22, the code from 30 to 96.
    EXPECT_EQ(code->rect, (Rect{shade.right + 30, shade.top, shade.right + 96, shade.bottom}));
    EXPECT_TRUE(code->bold);
    EXPECT_TRUE(code->centred);
    const auto dot = std::find_if(calls.begin(), calls.end(), [&](const DrawCall& c) {
        // Found by its centre, because the knobs are filled circles too.
        return c.kind == CallKind::fill_ellipse &&
               c.centre == Point{shade.right + 22, (shade.top + shade.bottom) / 2};
    });
    ASSERT_NE(dot, calls.end());
    EXPECT_TRUE(near(dot->colour, to_colour_f(Rgb{0x0A, 0xBC, 0xDE}, 1)));
}

TEST(ColourMenuDrawing, HoveredPipetteButtonTurnsBlue) {
    UiState ui = colour_menu_open();
    const Rect pipette = *find_menu_item_rect(ui, MenuItemKind::pipette);
    MenuItemId id;
    id.kind = MenuItemKind::pipette;
    for (const bool hovered : {false, true}) {
        // Hovering is set directly as an item's id, with no pointer position involved. The
        // explicit optional gives both arms of the choice one type.
        ui.hovered_menu_item = hovered ? std::optional<MenuItemId>(id) : std::nullopt;
        const std::vector<DrawCall> calls = drawn(ui);
        const auto fill = std::find_if(calls.begin(), calls.end(), [&](const DrawCall& c) {
            // The button's exact rectangle picks out its background from the other rounded fills.
            return c.kind == CallKind::fill_rounded_rectangle && c.rect == pipette;
        });
        ASSERT_NE(fill, calls.end());
        EXPECT_TRUE(near(fill->colour,
                         hovered ? ColourF{0.04f, 0.52f, 1.0f, 0.45f} : ColourF{1, 1, 1, 0.08f}));
        const auto label = std::find_if(calls.begin(), calls.end(), [](const DrawCall& c) {
            // The Hungarian label, since colour_menu_open leaves the language at its default.
            return c.kind == CallKind::draw_text && c.text == "Pipetta";
        });
        ASSERT_NE(label, calls.end());
        EXPECT_EQ(label->bold, hovered);
    }
}

} // namespace
} // namespace zeplar
