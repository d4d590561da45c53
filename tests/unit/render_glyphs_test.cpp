/*
 * Draws the small interface glyphs and the program mark into a recording canvas and checks the
 * calls that come out. A table of named drawing functions feeds two parameterised tests, one for
 * colour and extent and one for shapes that must not depend on the stroke width. Single tests pin
 * the exact numbers of the masked rectangle glyph, the gear and the program mark. The recorder is
 * shared, so a test draws first and reads it afterwards, and one that draws twice copies and
 * clears the recorded calls in between.
 */
#include "fakes/canvas_recorder.h"
#include "fakes/render_fixture.h"
#include "ui/glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace zeplar {
namespace {

using fake::CallKind;
using fake::DrawCall;
using fake::near;

using GlyphCall = std::function<void(RenderContext&, float cx, float cy, ColourF, float w)>;

struct GlyphCase {
    // Becomes the last part of the gtest name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    GlyphCall draw;
};

// Binds a tool to the common glyph signature. The lambda captures the tool by value because it is
// called long after this function has returned.
GlyphCase tool_case(const char* name, ToolKind tool) {
    return {name, [tool](RenderContext& c, float x, float y, ColourF k, float w) {
                glyph_tool(c, tool, x, y, k, w);
            }};
}

// The glyphs that take no stroke width get a lambda that drops it, so the whole table can be
// called the same way. The filled rectangle tool is not listed: its edge has an alpha of its own
// and would fail the colour check.
std::vector<GlyphCase> all_glyphs() {
    return {
        tool_case("tool_freehand", ToolKind::freehand),
        tool_case("tool_line", ToolKind::line),
        tool_case("tool_rectangle", ToolKind::rectangle),
        tool_case("tool_circle", ToolKind::circle),
        tool_case("tool_arrow", ToolKind::arrow),
        tool_case("tool_badge", ToolKind::badge),
        tool_case("tool_curve", ToolKind::curve),
        tool_case("tool_text", ToolKind::text),
        tool_case("tool_blur", ToolKind::blur),
        tool_case("tool_snip", ToolKind::snip),
        tool_case("tool_pipette", ToolKind::pipette),
        {"crop", glyph_crop},
        {"gear", glyph_gear},
        {"disk", glyph_disk},
        {"eyedropper", glyph_eyedropper},
        {"refresh", glyph_refresh},
        {"drop", glyph_drop},
        {"pin", glyph_pin},
        {"info",
         [](RenderContext& c, float x, float y, ColourF k, float) { glyph_info(c, x, y, k); }},
        {"document",
         [](RenderContext& c, float x, float y, ColourF k, float) { glyph_document(c, x, y, k); }},
        {"clipboard",
         [](RenderContext& c, float x, float y, ColourF k, float) { glyph_clipboard(c, x, y, k); }},
        {"help",
         [](RenderContext& c, float x, float y, ColourF k, float) { glyph_help(c, x, y, k); }},
    };
}

// Every point a call touches, before stroke widths.
std::vector<Point> points_of(const DrawCall& c) {
    std::vector<Point> out;
    switch (c.kind) {
    case CallKind::draw_line:
        out = {c.start, c.end};
        break;
    case CallKind::fill_ellipse:
    case CallKind::draw_ellipse:
        // Two opposite corners of the bounding box are enough, because the callers only compare
        // extents and positions.
        out = {{c.centre.x - c.radius_x, c.centre.y - c.radius_y},
               {c.centre.x + c.radius_x, c.centre.y + c.radius_y}};
        break;
    case CallKind::fill_rectangle:
    case CallKind::draw_rectangle:
    case CallKind::fill_rounded_rectangle:
    case CallKind::draw_rounded_rectangle:
        out = {{c.rect.left, c.rect.top}, {c.rect.right, c.rect.bottom}};
        break;
    case CallKind::draw_geometry:
    case CallKind::fill_geometry:
        // Control points are collected along with end points. A Bézier curve stays inside the hull
        // of its control points, so a limit that holds for these points holds for the curve too.
        for (const PathFigure& f : c.path.figures) {
            out.push_back(f.start);
            for (const PathSegment& s : f.segments) {
                out.push_back(s.p1);
                // A line uses p1 only, a quadratic adds p2 and a cubic adds p3.
                if (s.kind != SegmentKind::line) {
                    out.push_back(s.p2);
                }
                if (s.kind == SegmentKind::cubic) {
                    out.push_back(s.p3);
                }
            }
        }
        break;
    // Other kinds, such as text, give no points, so the position checks pass over them.
    default:
        break;
    }
    return out;
}

class Glyphs : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(Glyphs, DrawInTheCallersColourAroundTheCentre) {
    OverlayState state = fake::drawing_state();
    const ColourF ink{0.2f, 0.4f, 0.6f, 0.9f};
    // The centre has different x and y, so swapped coordinates would land 50 pixels off and break
    // the limit of 8.
    GetParam().draw(state.render, 100.0f, 50.0f, ink, 1.6f);
    const auto& calls = fake::canvas().calls;
    ASSERT_FALSE(calls.empty());
    for (const DrawCall& c : calls) {
        EXPECT_TRUE(near(c.colour, ink)) << fake::call_name(c.kind);
        if (c.kind == CallKind::draw_line) {
            EXPECT_EQ(c.stroke, Stroke::round);
        }
        for (Point p : points_of(c)) {
            // About 13 pixels across: nothing reaches past 8 from the centre.
            EXPECT_LE(std::abs(p.x - 100.0f), 8.0f) << fake::call_name(c.kind);
            EXPECT_LE(std::abs(p.y - 50.0f), 8.0f) << fake::call_name(c.kind);
        }
    }
}

TEST_P(Glyphs, KeepTheirShapeAtEveryStrokeWidth) {
    OverlayState state = fake::drawing_state();
    const ColourF ink{1, 1, 1, 1};
    GetParam().draw(state.render, 30.0f, 40.0f, ink, 1.0f);
    // This has to be a copy: the recorder is cleared and filled again below, and a reference would
    // end up comparing the second drawing with itself.
    const std::vector<DrawCall> thin = fake::canvas().calls;
    fake::canvas().calls.clear();
    GetParam().draw(state.render, 30.0f, 40.0f, ink, 2.0f);
    const std::vector<DrawCall>& thick = fake::canvas().calls;
    // Must stop the test on a mismatch, since the loop uses the same index for both lists.
    ASSERT_EQ(thin.size(), thick.size());
    for (size_t i = 0; i < thin.size(); ++i) {
        EXPECT_EQ(thin[i].kind, thick[i].kind);
        const auto a = points_of(thin[i]);
        const auto b = points_of(thick[i]);
        ASSERT_EQ(a.size(), b.size());
        for (size_t j = 0; j < a.size(); ++j) {
            EXPECT_TRUE(near(a[j], b[j]));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, Glyphs, ::testing::ValuesIn(all_glyphs()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GlyphMask, KeepsAVisibleEdgeWhenTheColourIsTransparent) {
    OverlayState state = fake::drawing_state();
    glyph_tool(state.render, ToolKind::filled_rectangle, 20, 20, ColourF{1, 0, 0, 0}, 1.6f);
    const auto edges = fake::calls_of(CallKind::draw_rounded_rectangle);
    const auto fills = fake::calls_of(CallKind::fill_rounded_rectangle);
    ASSERT_EQ(edges.size(), 1u);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_FLOAT_EQ(fills[0].colour.a, 0.0f);
    EXPECT_FLOAT_EQ(edges[0].colour.a, 0.35f);
    EXPECT_FLOAT_EQ(edges[0].width, 1.0f);
    // The edge is 12 wide and 10 high around the centre (20, 20): 14 to 26 across, 15 to 25 down.
    EXPECT_EQ(edges[0].rect, (Rect{14, 15, 26, 25}));
}

TEST(GlyphMask, EdgeAlphaStopsAtOne) {
    OverlayState state = fake::drawing_state();
    // With the fill at 0.9 the edge still has to be stronger than the fill, but it may not pass
    // full opacity.
    glyph_tool(state.render, ToolKind::filled_rectangle, 20, 20, ColourF{1, 0, 0, 0.9f}, 1.6f);
    EXPECT_FLOAT_EQ(fake::calls_of(CallKind::draw_rounded_rectangle).at(0).colour.a, 1.0f);
}

TEST(GlyphGear, SpokesRunFromRadius4To6Point5EverySixtyDegrees) {
    OverlayState state = fake::drawing_state();
    glyph_gear(state.render, 0, 0, ColourF{1, 1, 1, 1}, 1.5f);
    const auto spokes = fake::calls_of(CallKind::draw_line);
    ASSERT_EQ(spokes.size(), 6u);
    EXPECT_TRUE(near(spokes[0].start, Point{4, 0}));
    EXPECT_TRUE(near(spokes[0].end, Point{6.5f, 0}));
    for (const DrawCall& s : spokes) {
        EXPECT_NEAR(fake::distance(s.start, {0, 0}), 4.0f, 1e-4f);
        EXPECT_NEAR(fake::distance(s.end, {0, 0}), 6.5f, 1e-4f);
        // The spokes are drawn wider than the 1.5 that was passed in.
        EXPECT_FLOAT_EQ(s.width, 1.8f);
    }
    // The second spoke lies at 60 degrees: 6.5 x cos 60 = 3.25 and 6.5 x sin 60 = 5.6292.
    EXPECT_TRUE(near(spokes[1].end, Point{3.25f, 5.6292f}));
}

// Program mark

constexpr ColourF NAVY{16 / 255.0f, 26 / 255.0f, 44 / 255.0f, 1};
constexpr ColourF BLUE{23 / 255.0f, 107 / 255.0f, 1, 1};
constexpr ColourF WHITE{1, 1, 1, 1};
constexpr ColourF PAPER{241 / 255.0f, 247 / 255.0f, 250 / 255.0f, 1};

TEST(ProgramMark, AtDesignSizeTheTileSitsAtItsDesignPlace) {
    OverlayState state = fake::drawing_state();
    // A box of exactly the design size gives a scale of 1, so design coordinates can be compared
    // without conversion.
    program_mark(state.render, 0, 0, 1083.33f, 1084.62f);
    const auto& calls = fake::canvas().calls;
    ASSERT_GT(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, CallKind::fill_rounded_rectangle);
    EXPECT_TRUE(near(calls[0].colour, NAVY));
    EXPECT_TRUE(near(calls[0].rect.left, 55) && near(calls[0].rect.top, 55) &&
                near(calls[0].rect.right, 1028) && near(calls[0].rect.bottom, 1029));
    EXPECT_TRUE(near(calls[0].radius_x, 125));
    // The first outline is the frame, starting at its design point, stroked blue and round.
    ASSERT_EQ(calls[1].kind, CallKind::draw_geometry);
    EXPECT_TRUE(near(calls[1].colour, BLUE));
    EXPECT_EQ(calls[1].stroke, Stroke::round);
    EXPECT_TRUE(near(calls[1].width, 35.0f));
    EXPECT_TRUE(near(calls[1].path.figures.at(0).start, Point{1028.02f, 344.94f}));
}

TEST(ProgramMark, UsesOnlyItsFourColoursAndRoundStrokes) {
    OverlayState state = fake::drawing_state();
    // A 32 pixel square away from the origin, so a missing offset shows in the bounds checked
    // below.
    program_mark(state.render, 10, 20, 42, 52);
    // The colour check in the loop would also pass if a colour were never used, so these two are
    // tracked separately.
    bool saw_white = false;
    bool saw_paper = false;
    for (const DrawCall& c : fake::canvas().calls) {
        EXPECT_TRUE(near(c.colour, NAVY) || near(c.colour, BLUE) || near(c.colour, WHITE) ||
                    near(c.colour, PAPER));
        saw_white = saw_white || near(c.colour, WHITE);
        saw_paper = saw_paper || near(c.colour, PAPER);
        if (c.kind == CallKind::draw_geometry) {
            EXPECT_EQ(c.stroke, Stroke::round);
            EXPECT_GE(c.width, 1.0f);
        }
        for (Point p : points_of(c)) {
            EXPECT_GE(p.x, 10.0f);
            EXPECT_LE(p.x, 42.0f);
            EXPECT_GE(p.y, 20.0f);
            EXPECT_LE(p.y, 52.0f);
        }
    }
    EXPECT_TRUE(saw_white);
    EXPECT_TRUE(saw_paper);
    // At 32 pixels the outlines keep the 1.5 minimum.
    EXPECT_FLOAT_EQ(fake::calls_of(CallKind::draw_geometry).at(0).width, 1.5f);
}

TEST(ProgramMark, AZeroSizeBoxScalesAsOnePixel) {
    OverlayState state = fake::drawing_state();
    // Left equals right and top equals bottom. The size counts as 1, so the scale is 1 / 1083.33
    // across instead of zero, and the tile starts at about 5.05.
    program_mark(state.render, 5, 7, 5, 7);
    const DrawCall& tile = fake::canvas().calls.at(0);
    EXPECT_NEAR(tile.rect.left, 5 + 55 / 1083.33f, 1e-5f);
    EXPECT_NEAR(tile.rect.right, 5 + 1028 / 1083.33f, 1e-5f);
    EXPECT_NEAR(tile.rect.top, 7 + 55 / 1084.62f, 1e-5f);
    EXPECT_NEAR(tile.rect.bottom, 7 + 1029 / 1084.62f, 1e-5f);
    // The corner radius follows the horizontal scale, about 0.115 here.
    EXPECT_NEAR(tile.radius_x, 125 / 1083.33f, 1e-6f);
}

} // namespace
} // namespace zeplar
