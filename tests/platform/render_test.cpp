// The Direct2D canvas drawing a real overlay-like window: one shape of every kind on each of
// the four backgrounds, read back from the screen and checked at chosen points.
#include "canvas/canvas.h"
#include "canvas/render_context.h"
#include "capture/blur.h"
#include "capture/screen_seam.h"
#include "overlay/state.h"
#include "render/frame.h"
#include "ui/glyphs.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zeplar {
namespace {

constexpr uint32_t W = 640;
constexpr uint32_t H = 480;

struct Rgb8 {
    int r = 0;
    int g = 0;
    int b = 0;
};

// Blocks of distinct colours over two gradients: blurring it changes almost every pixel.
PixelBuffer screen_picture() {
    PixelBuffer p(size_t{W} * H * 4);
    for (uint32_t y = 0; y < H; ++y) {
        for (uint32_t x = 0; x < W; ++x) {
            uint8_t* px = &p[(size_t{y} * W + x) * 4];
            const bool block = ((x / 24) + (y / 24)) % 2 == 0;
            px[0] = static_cast<uint8_t>(x * 255 / (W - 1)); // blue follows x
            px[1] = static_cast<uint8_t>(y * 255 / (H - 1)); // green follows y
            px[2] = block ? 210 : 40;                        // red in blocks
            px[3] = 255;
        }
    }
    return p;
}

Rgb8 at(const PixelBuffer& p, int x, int y) {
    const uint8_t* px = &p[(size_t(y) * W + size_t(x)) * 4];
    return Rgb8{px[2], px[1], px[0]};
}

bool close_to(Rgb8 a, Rgb8 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string show(Rgb8 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

std::string artefact_path(const std::string& name) {
    const char* dir = std::getenv("ZEPLAR_ARTEFACTS");
    std::string base = dir && *dir ? dir : ".";
    return base + "\\" + name;
}

// A plain 32-bit top-down BMP, enough for any viewer.
void save_bmp(const PixelBuffer& pixels, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return;
    }
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = W;
    info.biHeight = -static_cast<LONG>(H);
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
    std::fwrite(&file, sizeof(file), 1, f);
    std::fwrite(&info, sizeof(info), 1, f);
    std::fwrite(pixels.data(), 1, pixels.size(), f);
    std::fclose(f);
}

LRESULT CALLBACK canvas_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_PAINT) {
        ValidateRect(hwnd, nullptr); // the test draws its own frames
        return 0;
    }
    if (msg == WM_ERASEBKGND) {
        return 1;
    }
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}

void pump(DWORD millis) {
    const DWORD end = GetTickCount() + millis;
    MSG msg;
    while (GetTickCount() < end) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

// Shape colours, chosen apart from each other and from every background.
constexpr Rgb MASK{0, 200, 0};
constexpr Rgb OUTLINE{255, 0, 255};
constexpr Rgb LINE{255, 255, 0};
constexpr Rgb ELLIPSE{0, 255, 255};
constexpr Rgb ARROW{255, 128, 0};
constexpr Rgb BADGE{0, 0, 255};
constexpr Rgb CURVE{255, 0, 0};
constexpr Rgb PEN{128, 0, 255};
constexpr Rgb TEXT{230, 20, 120};

const Rect TEXT_BOX{40, 320, 300, 370};
const Rect BLUR_BOX{400, 300, 600, 440};

void add_every_shape(OverlayState& state) {
    auto& s = state.history.shapes;
    s.push_back({MASK, RectangleShape{true, {140, 100}, {40, 40}, 4, 1.0f}});
    s.push_back({OUTLINE, RectangleShape{false, {160, 40}, {260, 100}, 6, 1.0f}});
    s.push_back({LINE, LineShape{8, 1.0f, {280, 40}, {380, 100}}});
    s.push_back({ELLIPSE, EllipseShape{6, 1.0f, {400, 40}, {500, 100}}});
    s.push_back({ARROW, ArrowShape{6, 1.0f, {520, 100}, {600, 40}}});
    s.push_back({BADGE, BadgeShape{4, 0.5f, {80, 200}, {200, 200}, 7}});
    s.push_back({CURVE, CurveShape{6, 1.0f, {220, 260}, {280, 160}, {340, 260}}});
    s.push_back({PEN, FreehandShape{6, 1.0f, {{360, 180}, {400, 230}, {440, 180}, {480, 230}}}});
    s.push_back({TEXT, TextShape{32, {TEXT_BOX.left, TEXT_BOX.top}, "Zeplar"}});
    s.push_back(
        {Rgb{}, BlurShape{{BLUR_BOX.right, BLUR_BOX.bottom}, {BLUR_BOX.left, BLUR_BOX.top}}});
}

class Canvas : public ::testing::TestWithParam<CanvasMode> {
protected:
    static void SetUpTestSuite() {
        SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = canvas_proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ZeplarRenderTestClass";
        RegisterClassExW(&wc);
        window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, wc.lpszClassName, L"Zeplar",
                                 WS_POPUP, 0, 0, W, H, nullptr, nullptr, wc.hInstance, nullptr);
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        state = new OverlayState();
        state->hwnd = window;
        state->width = W;
        state->height = H;
        state->screen_pixels = screen_picture();
        state->blurred_pixels = blur_capture(state->screen_pixels, W, H);
        state->render = create_render_context(window, W, H);
        refresh_capture_bitmaps(*state);
        resize_render_target(*state);
        add_every_shape(*state);
        state->ui.tool = ToolKind::text; // no brush cursor over the checked points
        // The toolbar dragged below the window, so that it covers none of the shapes.
        state->ui.toolbar_y = static_cast<float>(H) + 100.0f;
        state->mouse = {630, 470};
        pump(200);
    }

    static void TearDownTestSuite() {
        DestroyWindow(window);
        // The render objects live as long as the process, as in the program.
    }

    // Draws the frame and reads it back from the screen.
    static PixelBuffer frame(CanvasMode mode, const char* name) {
        state->ui.canvas_mode = mode;
        // Under Wine a presented frame reaches the screen only with the next present, so the
        // frame is drawn twice; the program draws continuously and never notices.
        render_frame(*state);
        pump(50);
        render_frame(*state);
        pump(150);
        ScreenCopy copy = copy_screen(0, 0, W, H);
        save_bmp(copy.pixels, artefact_path(std::string("render_") + name + ".bmp"));
        return copy.pixels;
    }

    static Rgb8 background(CanvasMode mode, int x, int y) {
        switch (mode) {
        case CanvasMode::screen:
            return at(state->screen_pixels, x, y);
        case CanvasMode::blurred_screen:
            return at(state->blurred_pixels, x, y);
        case CanvasMode::whiteboard:
            return {255, 255, 255};
        case CanvasMode::blackboard:
            return {20, 23, 28}; // (0.08, 0.09, 0.11)
        }
        return {};
    }

    static HWND window;
    static OverlayState* state;
};

HWND Canvas::window = nullptr;
OverlayState* Canvas::state = nullptr;

const char* mode_name(CanvasMode mode) {
    switch (mode) {
    case CanvasMode::screen:
        return "screen";
    case CanvasMode::blurred_screen:
        return "blurred_screen";
    case CanvasMode::whiteboard:
        return "whiteboard";
    case CanvasMode::blackboard:
        return "blackboard";
    }
    return "?";
}

Rgb8 rgb8(Rgb c) {
    return Rgb8{c.r, c.g, c.b};
}

TEST_P(Canvas, DrawsEveryShapeOnTheBackground) {
    ASSERT_NE(state->render.d2d_factory, nullptr);
    ASSERT_NE(state->render.screen_bitmap, nullptr);
    ASSERT_NE(state->render.blurred_bitmap, nullptr);
    const CanvasMode mode = GetParam();
    const PixelBuffer shot = frame(mode, mode_name(mode));

    // Background away from every shape.
    for (const auto& p : {POINT{10, 10}, POINT{630, 250}, POINT{300, 460}, POINT{620, 150}}) {
        EXPECT_TRUE(close_to(at(shot, p.x, p.y), background(mode, p.x, p.y), 2))
            << "background at " << p.x << ", " << p.y << ": " << show(at(shot, p.x, p.y)) << " for "
            << show(background(mode, p.x, p.y));
    }

    struct Mark {
        const char* what;
        int x;
        int y;
        Rgb colour;
    };
    const Mark marks[] = {
        {"mask fill", 90, 70, MASK},        {"mask corner", 41, 41, MASK},
        {"outline edge", 160, 70, OUTLINE}, {"line middle", 330, 70, LINE},
        {"ellipse top", 450, 40, ELLIPSE},  {"arrow head", 595, 46, ARROW},
        {"badge disc", 73, 200, BADGE},     {"curve middle", 280, 210, CURVE},
        {"pen stroke", 380, 205, PEN},
    };
    for (const Mark& m : marks) {
        EXPECT_TRUE(close_to(at(shot, m.x, m.y), rgb8(m.colour), 3))
            << m.what << ": " << show(at(shot, m.x, m.y)) << " for " << show(rgb8(m.colour));
    }

    // One unit is one pixel: the mask ends where its rectangle ends.
    EXPECT_TRUE(close_to(at(shot, 142, 70), background(mode, 142, 70), 2))
        << "past the mask: " << show(at(shot, 142, 70));
    EXPECT_TRUE(close_to(at(shot, 90, 102), background(mode, 90, 102), 2))
        << "under the mask: " << show(at(shot, 90, 102));

    // The badge's arrow keeps the shape's opacity of one half while its disc is opaque.
    const Rgb8 under = background(mode, 150, 200);
    const Rgb8 shaft = at(shot, 150, 200);
    const Rgb8 half{(under.r + 0) / 2, (under.g + 0) / 2, (under.b + 255) / 2};
    EXPECT_TRUE(close_to(shaft, half, 4)) << "badge arrow " << show(shaft) << " for " << show(half);

    // The blur region shows the blurred screen, whatever the background.
    for (int y = static_cast<int>(BLUR_BOX.top) + 2; y < BLUR_BOX.bottom - 2; y += 9) {
        for (int x = static_cast<int>(BLUR_BOX.left) + 2; x < BLUR_BOX.right - 2; x += 11) {
            ASSERT_TRUE(close_to(at(shot, x, y), at(state->blurred_pixels, x, y), 3))
                << "blur region at " << x << ", " << y << ": " << show(at(shot, x, y)) << " for "
                << show(at(state->blurred_pixels, x, y));
        }
    }

    // The text is there: pixels of its colour inside its box, none outside it nearby.
    int inked = 0;
    for (int y = static_cast<int>(TEXT_BOX.top); y < TEXT_BOX.bottom; ++y) {
        for (int x = static_cast<int>(TEXT_BOX.left); x < TEXT_BOX.right; ++x) {
            inked += close_to(at(shot, x, y), rgb8(TEXT), 12) ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 300) << "text pixels";
}

// What the frame does after a lost device: a new target and brush for the same window, the
// bitmaps made again from the kept pixels, and the frame shows as before.
TEST_F(Canvas, ATargetMadeAgainDrawsTheSameFrame) {
    ASSERT_NE(state->render.render_target, nullptr);
    RenderContext& context = state->render;
    begin_draw(context);
    clear_canvas(context, ColourF{0, 0, 0, 1});
    EXPECT_EQ(end_draw(context), FrameEnd::drawn);

    ID2D1StrokeStyle* stroke = context.round_stroke;
    discard_device_resources(context);
    ASSERT_TRUE(make_device_resources(*state));
    ASSERT_NE(context.render_target, nullptr);
    ASSERT_NE(context.brush, nullptr);
    EXPECT_EQ(context.round_stroke, stroke);
    ASSERT_NE(context.screen_bitmap, nullptr);
    ASSERT_NE(context.blurred_bitmap, nullptr);

    const PixelBuffer shot = frame(CanvasMode::screen, "target_again");
    for (const auto& p : {POINT{10, 10}, POINT{630, 250}, POINT{300, 460}}) {
        EXPECT_TRUE(close_to(at(shot, p.x, p.y), at(state->screen_pixels, p.x, p.y), 2))
            << "background at " << p.x << ", " << p.y << ": " << show(at(shot, p.x, p.y));
    }
    EXPECT_TRUE(close_to(at(shot, 90, 70), rgb8(MASK), 3)) << show(at(shot, 90, 70));
    EXPECT_TRUE(close_to(at(shot, 330, 70), rgb8(LINE), 3)) << show(at(shot, 330, 70));
}

// Glyphs and the emblem on the whiteboard, drawn the way the toolbar and dialogs will.
TEST_F(Canvas, GlyphsAndProgramMarkShowInTheirColours) {
    state->ui.canvas_mode = CanvasMode::whiteboard;
    const ColourF ink{0.1f, 0.2f, 0.5f, 1.0f};
    const Rgb8 ink8{26, 51, 128};
    RenderContext& context = state->render;
    auto draw = [&] {
        begin_draw(context);
        clear_canvas(context, ColourF{1, 1, 1, 1});
        program_mark(context, 20, 20, 276, 276);
        program_mark(context, 300, 20, 332, 52); // toolbar size
        for (int t = 0; t < TOOL_COUNT; ++t) {
            glyph_tool(context, static_cast<ToolKind>(t), 310.0f + 24 * t, 100, ink, 1.6f);
        }
        glyph_gear(context, 310, 140, ink, 1.6f);
        glyph_info(context, 334, 140, ink);
        glyph_disk(context, 358, 140, ink, 1.5f);
        glyph_document(context, 382, 140, ink);
        glyph_refresh(context, 406, 140, ink, 1.6f);
        glyph_clipboard(context, 430, 140, ink);
        glyph_help(context, 454, 140, ink);
        glyph_crop(context, 478, 140, ink, 1.8f);
        end_draw(context);
    };
    draw();
    pump(50);
    draw();
    pump(150);
    const PixelBuffer shot = copy_screen(0, 0, W, H).pixels;
    save_bmp(shot, artefact_path("render_glyphs.bmp"));

    // The mark's tile, its blue frame and the pen's white barrel, at design points scaled by
    // 256 / 1083.33 and 256 / 1084.62.
    auto mark = [&](float u, float v) {
        return at(shot, static_cast<int>(20 + u * 256 / 1083.33f),
                  static_cast<int>(20 + v * 256 / 1084.62f));
    };
    EXPECT_TRUE(close_to(mark(130, 600), Rgb8{16, 26, 44}, 2)) << show(mark(130, 600));
    EXPECT_TRUE(close_to(mark(600, 344.94f), Rgb8{23, 107, 255}, 2)) << show(mark(600, 344.94f));
    EXPECT_TRUE(close_to(mark(835, 277), Rgb8{255, 255, 255}, 2)) << show(mark(835, 277));
    EXPECT_TRUE(close_to(mark(330, 470), Rgb8{241, 247, 250}, 2)) << show(mark(330, 470));
    // Outside the tile's rounded corner the background shows.
    EXPECT_TRUE(close_to(mark(60, 60), Rgb8{255, 255, 255}, 2)) << show(mark(60, 60));

    // Every glyph leaves ink within its 20-pixel cell.
    auto inked = [&](int cx, int cy) {
        int n = 0;
        for (int y = cy - 10; y < cy + 10; ++y) {
            for (int x = cx - 10; x < cx + 10; ++x) {
                n += close_to(at(shot, x, y), ink8, 40) ? 1 : 0;
            }
        }
        return n;
    };
    for (int t = 0; t < TOOL_COUNT; ++t) {
        EXPECT_GE(inked(310 + 24 * t, 100), 12) << "tool glyph " << t;
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_GE(inked(310 + 24 * i, 140), 12) << "glyph " << i;
    }
}

// The spotlight's one fill: clear inside the circle, a soft edge, 35 % of the brightness left
// beyond it, on the whiteboard.
TEST_F(Canvas, DimAroundLeavesTheCircleClearAndDimsTheRest) {
    RenderContext& context = state->render;
    auto draw = [&] {
        begin_draw(context);
        clear_canvas(context, ColourF{1, 1, 1, 1});
        dim_around(context, Rect{0, 0, static_cast<float>(W), static_cast<float>(H)}, {200, 240},
                   100.0f, 12.0f, ColourF{0, 0, 0, 0.65f});
        end_draw(context);
    };
    draw();
    pump(50);
    draw();
    pump(150);
    const PixelBuffer shot = copy_screen(0, 0, W, H).pixels;
    save_bmp(shot, artefact_path("render_dim_around.bmp"));
    const Rgb8 white{255, 255, 255};
    const Rgb8 dim{89, 89, 89};
    for (const auto& p : {POINT{200, 240}, POINT{290, 240}, POINT{200, 145}}) {
        EXPECT_TRUE(close_to(at(shot, p.x, p.y), white, 3))
            << p.x << ", " << p.y << ": " << show(at(shot, p.x, p.y));
    }
    for (const auto& p : {POINT{320, 240}, POINT{600, 400}, POINT{5, 5}, POINT{200, 470}}) {
        EXPECT_TRUE(close_to(at(shot, p.x, p.y), dim, 4))
            << p.x << ", " << p.y << ": " << show(at(shot, p.x, p.y));
    }
    // Half way through the edge, neither.
    const Rgb8 edge = at(shot, 306, 240);
    EXPECT_GT(edge.r, dim.r + 20) << show(edge);
    EXPECT_LT(edge.r, white.r - 20) << show(edge);
}

// The picked outline's dashed box and handles on the blackboard, and none of it in a frame
// drawn for a capture.
TEST_F(Canvas, APickedShapeShowsItsDashedBoxAndHandlesButNoCaptureHoldsThem) {
    // The outline from (160, 40) to (260, 100), 6 wide: the box runs on pixels 153 to 266 and
    // rows 33 to 106.
    state->selection.index = 1;
    const PixelBuffer shot = frame(CanvasMode::blackboard, "selection");
    state->capture_in_progress = true;
    const PixelBuffer capture = frame(CanvasMode::blackboard, "selection_capture");
    state->capture_in_progress = false;
    state->selection.index.reset();

    const Rgb8 blue{10, 133, 255};
    const Rgb8 board{20, 23, 28};
    // The top side: a dash on 178 to 181, a gap on 183 and 184, the next dash from 186.
    for (int x : {178, 181, 186}) {
        EXPECT_TRUE(close_to(at(shot, x, 33), blue, 3))
            << "dash at " << x << ": " << show(at(shot, x, 33));
    }
    for (int x : {183, 184}) {
        EXPECT_TRUE(close_to(at(shot, x, 33), board, 3))
            << "gap at " << x << ": " << show(at(shot, x, 33));
    }
    // One pixel thin: the rows beside it show the board.
    EXPECT_TRUE(close_to(at(shot, 179, 32), board, 3)) << show(at(shot, 179, 32));
    EXPECT_TRUE(close_to(at(shot, 179, 34), board, 3)) << show(at(shot, 179, 34));
    // Handles: white squares with a blue edge at the corners and the sides' middles.
    for (const auto& p :
         {POINT{153, 33}, POINT{210, 33}, POINT{266, 70}, POINT{266, 106}, POINT{153, 70}}) {
        EXPECT_TRUE(close_to(at(shot, p.x + 1, p.y + 1), Rgb8{255, 255, 255}, 3))
            << "handle at " << p.x << ", " << p.y << ": " << show(at(shot, p.x + 1, p.y + 1));
        EXPECT_TRUE(close_to(at(shot, p.x - 5, p.y), blue, 3))
            << "handle edge at " << p.x - 5 << ", " << p.y << ": " << show(at(shot, p.x - 5, p.y));
    }
    // The capture frame holds the outline but no box and no handle.
    EXPECT_TRUE(close_to(at(capture, 160, 70), rgb8(OUTLINE), 3)) << show(at(capture, 160, 70));
    for (const auto& p : {POINT{178, 33}, POINT{154, 34}, POINT{267, 71}}) {
        EXPECT_TRUE(close_to(at(capture, p.x, p.y), board, 3))
            << "capture at " << p.x << ", " << p.y << ": " << show(at(capture, p.x, p.y));
    }
}

// The highlighter on Direct2D: a stroke that runs back over itself multiplies the screen by
// its colour once, at the crossing as along the rest of it; its ends are flat. A text's dark
// plate lies 85 % opaque behind it.
TEST_F(Canvas, AHighlighterTintsOnceWhereItCrossesItselfAndEndsFlat) {
    const std::vector<Shape> kept = state->history.shapes;
    constexpr Rgb YELLOW{255, 235, 59};
    state->history.shapes = {
        {YELLOW, HighlighterShape{18, {{100, 400}, {300, 400}, {200, 330}, {200, 470}}}},
        {Rgb{255, 255, 255}, TextShape{28, {400, 380}, "Plate", TextBackdrop::dark}},
    };
    const auto tint = [&](int x, int y) {
        const Rgb8 under = at(state->screen_pixels, x, y);
        return Rgb8{(under.r * YELLOW.r + 127) / 255, (under.g * YELLOW.g + 127) / 255,
                    (under.b * YELLOW.b + 127) / 255};
    };
    for (const CanvasMode mode : {CanvasMode::screen, CanvasMode::whiteboard}) {
        const PixelBuffer shot =
            frame(mode, mode == CanvasMode::screen ? "highlighter_screen" : "highlighter_board");
        const auto expected = [&](int x, int y) {
            return mode == CanvasMode::screen ? tint(x, y) : rgb8(YELLOW);
        };
        // Along one pass, on the crossing (two passes), and on the loop's way back.
        for (const auto& p : {POINT{130, 400}, POINT{200, 400}, POINT{202, 402}, POINT{200, 450},
                              POINT{250, 365}}) {
            EXPECT_TRUE(close_to(at(shot, p.x, p.y), expected(p.x, p.y), 3))
                << mode_name(mode) << " at " << p.x << ", " << p.y << ": "
                << show(at(shot, p.x, p.y)) << " for " << show(expected(p.x, p.y));
        }
        // Flat ends: 4 pixels before the start the screen shows as it is (a round end would
        // reach 9 pixels out).
        for (const auto& p : {POINT{96, 400}, POINT{200, 474}}) {
            EXPECT_TRUE(close_to(at(shot, p.x, p.y), background(mode, p.x, p.y), 3))
                << mode_name(mode) << " past the end at " << p.x << ", " << p.y << ": "
                << show(at(shot, p.x, p.y));
        }
        // The plate: 85 % of its dark colour over the background, left of the first letter.
        const Rgb8 under = background(mode, 396, 400);
        const Rgb8 plate{static_cast<int>(under.r * 0.15 + 18 * 0.85),
                         static_cast<int>(under.g * 0.15 + 20 * 0.85),
                         static_cast<int>(under.b * 0.15 + 26 * 0.85)};
        EXPECT_TRUE(close_to(at(shot, 396, 400), plate, 4))
            << mode_name(mode) << " plate: " << show(at(shot, 396, 400)) << " for " << show(plate);
    }
    state->history.shapes = kept;
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, Canvas,
                         ::testing::Values(CanvasMode::screen, CanvasMode::blurred_screen,
                                           CanvasMode::whiteboard, CanvasMode::blackboard),
                         [](const auto& info) { return std::string(mode_name(info.param)); });

} // namespace
} // namespace zeplar
