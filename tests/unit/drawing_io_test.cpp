/*
 * Drives the saving, opening and keeping of drawings through the overlay's actions, with fakes for
 * the screen, files, window and dialogs. SetUp resets the fakes, which the tests share, and builds
 * a state with two displays. A test then puts shapes into the history, answers a dialog or places
 * a file, calls the action and looks at the fake files, the canvas or the toast. Two coordinate
 * systems meet here: shapes in the history count from the overlay's corner, shapes in a saved file
 * from the corner of its picture.
 */
#include "input/actions.h"
#include "input/kept_drawing_file.h"
#include "input/keyboard.h"
#include "input/open_drawing.h"
#include "input/show_hide.h"
#include "input/snip_save.h"

#include "capture/blur.h"
#include "capture/codec/png_encoder.h"
#include "capture/image_export.h"
#include "export_fixtures.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_export.h"
#include "fakes/fake_files.h"
#include "fakes/fake_screen.h"
#include "fakes/fake_window.h"
#include "fakes/render_fixture.h"
#include "overlay/drawing_reader.h"
#include "overlay/drawing_writer.h"
#include "overlay/history.h"
#include "overlay/state.h"
#include "render/frame.h"
#include "render/snip_chrome.h"
#include "settings/settings.h"
#include "shape_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zeplar {
namespace {

using namespace testing_export;
using namespace drawing_format;

// An overlay over a virtual desktop from (-100, 0): display 0 is (0, 0) 200 x 200, overlay
// (100, 0); display 1 is (-100, 0) 100 x 150, overlay (0, 0).
constexpr uint32_t W = 300;
// Display 1 is only 150 rows high, so the 50 rows below it are part of the overlay but of no
// display.
constexpr uint32_t H = 200;

Shape rectangle(float l, float t, float r, float b) {
    return Shape{{255, 59, 48}, RectangleShape{false, {l, t}, {r, b}, 4.0f, 1.0f}};
}

Shape text(float x, float y, std::string words) {
    return Shape{{10, 20, 30}, TextShape{28.0f, {x, y}, std::move(words)}};
}

// Lets one EXPECT_EQ compare two lists of shapes, order and number included, and print both when
// they differ.
std::vector<std::string> texts_of(const std::vector<Shape>& shapes) {
    std::vector<std::string> out;
    for (const Shape& s : shapes) {
        out.push_back(test::shape_text(s));
    }
    return out;
}

class DrawingFiles : public ::testing::Test {
protected:
    OverlayState state;

    void SetUp() override {
        fake::reset_export();
        fake::reset_window();
        fake::reset_screen();
        fake::reset_files();
        // Settings are cached outside the state, so what an earlier test left has to be dropped
        // before the default record is saved. One test here turns editable_png off.
        forget_cached_settings();
        // KEPT_FILE begins with this folder; the two have to change together.
        fake::files().environment["APPDATA"] = "C:\\Users\\ada\\AppData\\Roaming";
        save_settings(SettingsRecord{});
        state = fake::drawing_state(W, H);
        state.hwnd = reinterpret_cast<WindowHandle>(0x0E);
        // An overlay x is a desktop x plus 100, so the corner of display 0, (0, 0) on the desktop,
        // is (100, 0) in the overlay.
        state.origin_x = -100;
        state.monitors = {MonitorInfo{"1", 0, 0, 0, 200, 200, true},
                          MonitorInfo{"2", 1, -100, 0, 100, 150, false}};
        fake::screen().rect = ScreenRect{-100, 0, int32_t(W), int32_t(H)};
        fake::screen().picture = pattern(W, H, 4);
        state.screen_pixels = fake::screen().picture;
        // Makes the canvas opaque by setting the fourth byte of each pixel. The fake screen's
        // picture is a separate copy and keeps its own values.
        for (size_t i = 3; i < state.screen_pixels.size(); i += 4) {
            state.screen_pixels[i] = 255;
        }
        state.blurred_pixels = state.screen_pixels;
        fake::window_log().cursor = ScreenPoint{50, 50}; // on display 0
        state.ui.language = Language::English;
        OVERLAY_VISIBLE = true;
    }
    // Runs after a failed assertion as well, so the global flag does not stay set for later tests.
    void TearDown() override { OVERLAY_VISIBLE = false; }

    Bytes file(const std::string& path) const {
        // at() throws when the path was never written, so a missing save cannot pass for an empty
        // file.
        const std::string& f = fake::files().files.at(path);
        return Bytes(f.begin(), f.end());
    }

    OpenedDrawing read_back(const std::string& path) const {
        const Bytes bytes = file(path);
        return read_drawing_png(bytes.data(), bytes.size());
    }

    // The screen picture's pixels of a rectangle of the overlay, red first.
    PixelBuffer screen_rgba(uint32_t x, uint32_t y, uint32_t w, uint32_t h) const {
        // The canvas holds blue first and the reader gives red first; without the swap the
        // comparisons would fail on right pixels.
        return red_first(crop_pixels(state.screen_pixels, W, H, x, y, w, h));
    }

    void put_file(const std::string& path, const Bytes& bytes) {
        fake::files().files[path] = std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(DrawingFiles, ADisplaySaveKeepsTheShapesOverItInItsOwnCoordinates) {
    // Display 0 begins at x = 100, so the saved x values are 100 less: 150 becomes 50 and 250
    // becomes 150. The text starts at 90 and is kept at -10 because it reaches into the display,
    // while the rectangle wholly on display 1 is left out.
    push_shape(state.history, rectangle(150, 20, 250, 90)); // on display 0
    push_shape(state.history, rectangle(10, 10, 50, 50));   // on display 1 only
    push_shape(state.history, text(90, 100, "Szöveg 😀"));   // reaches into display 0
    fake::export_log().dialog_answer = "C:\\Tools\\shot.png";
    save_display(state, 0, ExportKind::png);
    EXPECT_EQ(state.toast_text, "Display saved as PNG file!");

    const OpenedDrawing opened = read_back("C:\\Tools\\shot.png");
    ASSERT_EQ(opened.status, DrawingStatus::drawing);
    EXPECT_EQ(texts_of(opened.drawing.shapes),
              texts_of({rectangle(50, 20, 150, 90), text(-10, 100, "Szöveg 😀")}));
    EXPECT_EQ(opened.drawing.next_badge, 1u);
    // The fake paints no shapes, so the picture under them is the one on show.
    EXPECT_TRUE(opened.under == screen_rgba(100, 0, 200, 200));

    // With the setting off, the same save: the same pixels, no drawing in the file.
    const Bytes with = file("C:\\Tools\\shot.png");
    SettingsRecord off;
    off.editable_png = false;
    save_settings(off);
    fake::export_log().dialog_answer = "C:\\Tools\\plain.png";
    save_display(state, 0, ExportKind::png);
    const Bytes plain = file("C:\\Tools\\plain.png");
    uint32_t w = 0, h = 0;
    // The two files differ in their bytes, so the pixels are compared after decoding.
    const auto with_pixels = decode_png_rgba(with, w, h);
    const auto plain_pixels = decode_png_rgba(plain, w, h);
    ASSERT_TRUE(with_pixels && plain_pixels);
    EXPECT_TRUE(*with_pixels == *plain_pixels);
    EXPECT_LT(plain.size(), with.size());
    EXPECT_EQ(read_back("C:\\Tools\\plain.png").status, DrawingStatus::plain);
}

TEST_F(DrawingFiles, ASnipKeepsItsShapesAndThePictureUnderThemExactly) {
    push_shape(state.history, rectangle(20, 20, 60, 60));
    push_shape(state.history, rectangle(200, 150, 280, 190)); // outside the snip
    // What the overlay shows differs from the canvas where the shapes were painted.
    for (uint32_t y = 20; y < 60; ++y) {
        for (uint32_t x = 20; x < 60; ++x) {
            // Painted on the fake screen and not on the canvas, in place of what the overlay would
            // draw. 48, 59, 255 is the shape's colour (255, 59, 48) with blue first.
            uint8_t* p = fake::screen().picture.data() + (size_t{y} * W + x) * 4;
            p[0] = 48, p[1] = 59, p[2] = 255;
        }
    }
    state.ui.tool = ToolKind::snip;
    state.snip_rect_valid = true;
    state.snip_rect = Rect{10, 10, 110, 80};
    fake::export_log().dialog_answer = "C:\\Tools\\snip.png";
    const auto bar = snip_bar_layout(state);
    ASSERT_TRUE(bar);
    // The button's place is taken from the layout, so the click at its middle still hits when the
    // bar moves or changes size.
    const Rect png = bar->buttons[static_cast<size_t>(SnipBarButton::png)].rect;
    ASSERT_TRUE(
        run_snip_action(state, Point{(png.left + png.right) / 2, (png.top + png.bottom) / 2}));
    EXPECT_EQ(state.toast_text, "Snip saved as PNG file!");

    const OpenedDrawing opened = read_back("C:\\Tools\\snip.png");
    ASSERT_EQ(opened.status, DrawingStatus::drawing);
    // The snip starts at (10, 10), which is taken off both axes: 20 becomes 10 and 60 becomes 50.
    EXPECT_EQ(texts_of(opened.drawing.shapes), texts_of({rectangle(10, 10, 50, 50)}));
    // The picture under the shapes comes from the canvas and the visible one from the screen,
    // which is why the painted square makes them differ.
    EXPECT_TRUE(opened.under == screen_rgba(10, 10, 100, 70));
    EXPECT_FALSE(opened.visible == opened.under);
}

TEST_F(DrawingFiles, ABoardCanvasIsThePictureUnderTheShapes) {
    state.ui.canvas_mode = CanvasMode::whiteboard;
    push_shape(state.history, rectangle(150, 20, 250, 90));
    fake::export_log().dialog_answer = "C:\\Tools\\board.png";
    save_display(state, 0, ExportKind::png);
    const OpenedDrawing opened = read_back("C:\\Tools\\board.png");
    ASSERT_EQ(opened.status, DrawingStatus::drawing);
    // 200 x 200 pixels of four bytes, all 255, are opaque white: nothing of the desktop behind the
    // board gets into the file.
    EXPECT_TRUE(opened.under == PixelBuffer(size_t{200} * 200 * 4, 255));
}

// A 150 x 100 picture with a rectangle and a text, and the picture under them.
struct FileWithDrawing {
    PixelBuffer visible = pattern(150, 100, 8);
    PixelBuffer under = pattern(150, 100, 9);
    std::vector<Shape> shapes = {rectangle(5, 5, 60, 40), text(20, 50, "Árvíz")};

    // The size must fit the two buffers. A test that puts in larger pictures has to pass their
    // size as well, since the defaults belong to the 150 x 100 ones.
    Bytes png(uint32_t w = 150, uint32_t h = 100) const {
        const PictureView u = picture_view(under, w, h);
        return encode_drawing_png(picture_view(visible, w, h), {shapes, 4}, &u).bytes;
    }
};

TEST_F(DrawingFiles, OpeningLaysThePictureUnderTheShapesOnTheDisplayAndGivesTheShapesBack) {
    push_shape(state.history, rectangle(1, 1, 9, 9)); // the canvas's own drawing
    const FileWithDrawing f;
    put_file("C:\\Tools\\in.png", f.png());
    fake::export_log().open_answer = "C:\\Tools\\in.png";
    const PixelBuffer before = state.screen_pixels;
    // Opening has to switch from the board back to the screen, since the file's picture is laid
    // into screen_pixels.
    state.ui.canvas_mode = CanvasMode::blackboard;
    open_drawing(state);

    // The middle of display 0 in desktop coordinates, 200 / 2 on both axes.
    EXPECT_EQ(fake::export_log().calls.front(), "anchor 100 100");
    EXPECT_EQ(fake::export_log().open_filter, save_filter(SaveKind::png, Language::Hungarian));
    ASSERT_TRUE(state.opened);
    EXPECT_EQ(state.opened->path, "C:\\Tools\\in.png");
    EXPECT_EQ(state.opened->left, 100);
    EXPECT_EQ(state.opened->top, 0);
    EXPECT_EQ(state.ui.canvas_mode, CanvasMode::screen);
    // The picture under the shapes, from the display's top-left; the rest as it was.
    EXPECT_TRUE(screen_rgba(100, 0, 150, 100) == f.under);
    EXPECT_TRUE(crop_pixels(state.screen_pixels, W, H, 0, 0, 100, 200) ==
                crop_pixels(before, W, H, 0, 0, 100, 200));
    EXPECT_TRUE(crop_pixels(state.screen_pixels, W, H, 100, 100, 200, 100) ==
                crop_pixels(before, W, H, 100, 100, 200, 100));
    // The file's shapes move with the picture: 5 + 100 = 105 and 60 + 100 = 160. The y values
    // stay, as the display begins at y = 0.
    EXPECT_EQ(texts_of(state.history.shapes),
              texts_of({rectangle(105, 5, 160, 40), text(120, 50, "Árvíz")}));
    EXPECT_EQ(state.history.next_badge, 4u);
    EXPECT_FALSE(state.toast_text);

    // Undo and redo walk the file's shapes; one more undo brings the canvas's own back.
    EXPECT_EQ(undo(state.history), Undone::shape);
    EXPECT_EQ(state.history.shapes.size(), 1u);
    redo(state.history);
    EXPECT_EQ(state.history.shapes.size(), 2u);
    // The redo brought both shapes back, so two undos are needed before the step that the opening
    // left in the history.
    EXPECT_EQ(undo(state.history), Undone::shape);
    EXPECT_EQ(undo(state.history), Undone::shape);
    EXPECT_EQ(undo(state.history), Undone::cleared_drawing);
    EXPECT_EQ(texts_of(state.history.shapes), texts_of({rectangle(1, 1, 9, 9)}));
}

// The blurred board and the blur tool show the opened picture, not the desktop before it,
// whether or not the copy of the desktop was read before the file came.
TEST_F(DrawingFiles, OpeningBlursThePictureOpened) {
    for (const bool read_before : {false, true}) {
        keep_blur(state.screen_pixels, W, H, state.blurred_pixels);
        if (read_before) {
            // This comparison is itself the read that the case is about, and it shows that the
            // blur was the desktop's until then.
            ASSERT_TRUE(state.blurred_pixels == blur_capture(state.screen_pixels, W, H));
        }
        const FileWithDrawing f;
        put_file("C:\\Tools\\in.png", f.png());
        fake::export_log().open_answer = "C:\\Tools\\in.png";
        const PixelBuffer before = state.screen_pixels;
        open_drawing(state);
        ASSERT_TRUE(state.opened);
        // If the canvas had not changed, the next check could pass with the blur of the old
        // desktop.
        ASSERT_FALSE(state.screen_pixels == before);
        EXPECT_TRUE(state.blurred_pixels == blur_capture(state.screen_pixels, W, H)) << read_before;
        // Puts the desktop back, so that the second round starts from the same picture as the
        // first.
        state.screen_pixels = before;
    }
}

TEST_F(DrawingFiles, APictureLargerThanTheDisplayIsClippedThereAndSavedAgainWhole) {
    FileWithDrawing f;
    // The picture is 50 columns wider and 20 rows higher than display 0. The rectangle added below
    // lies in rows 205 to 215, which the display does not show.
    f.visible = pattern(250, 220, 8);
    f.under = pattern(250, 220, 9);
    f.shapes.push_back(rectangle(210, 205, 240, 215)); // beyond the display
    put_file("C:\\Tools\\big.png", f.png(250, 220));
    open_drawing_file(state, "C:\\Tools\\big.png");
    ASSERT_TRUE(state.opened);
    EXPECT_TRUE(screen_rgba(100, 0, 200, 200) == crop_pixels(f.under, 250, 220, 0, 0, 200, 200));

    fake::export_log().dialog_answer = "C:\\Tools\\big.png";
    ASSERT_TRUE(on_key_down(state, 'S', false, Modifiers{true, false, false}, monotonic_now()));
    EXPECT_EQ(fake::export_log().dialog_file_name, u"C:\\Tools\\big.png");
    EXPECT_EQ(state.toast_text, "Picture saved as PNG file!");
    const OpenedDrawing saved = read_back("C:\\Tools\\big.png");
    ASSERT_EQ(saved.status, DrawingStatus::drawing);
    ASSERT_EQ(saved.width, 250u);
    ASSERT_EQ(saved.height, 220u);
    // The display's part as the overlay shows it now, the rest as the file had it.
    const PixelBuffer shown =
        red_first(crop_pixels(fake::screen().picture, W, H, 100, 0, 200, 200));
    // Three areas cover the whole 250 x 220 picture: the display's part, the 50 columns right of
    // it and the 20 rows below it. The last two overlap in the corner.
    EXPECT_TRUE(crop_pixels(saved.visible, 250, 220, 0, 0, 200, 200) == shown);
    EXPECT_TRUE(crop_pixels(saved.visible, 250, 220, 200, 0, 50, 220) ==
                crop_pixels(f.visible, 250, 220, 200, 0, 50, 220));
    EXPECT_TRUE(crop_pixels(saved.visible, 250, 220, 0, 200, 250, 20) ==
                crop_pixels(f.visible, 250, 220, 0, 200, 250, 20));
    // The canvas never held the part beyond the display, so that part has to come from what was
    // kept of the opened file.
    EXPECT_TRUE(saved.under == f.under);
    EXPECT_EQ(texts_of(saved.drawing.shapes), texts_of(f.shapes));
}

TEST_F(DrawingFiles, ADamagedDrawingOpensThePicturePlainAndSaysSo) {
    const FileWithDrawing f;
    Bytes png = f.png();
    // One byte of the shapes chunk changed: its checksum no longer holds.
    const PngChunks chunks = read_png_chunks(png.data(), png.size());
    for (const PngChunkView& c : chunks.chunks) {
        if (c.type == SHAPES_CHUNK) {
            // c.data points into png itself, so the difference of the pointers is the chunk's
            // place in the file. The size does not change, so the views stay valid during the
            // loop.
            png[static_cast<size_t>(c.data - png.data()) + 3] ^= 0x10;
        }
    }
    put_file("C:\\Tools\\damaged.png", png);
    push_shape(state.history, rectangle(1, 1, 9, 9));
    state.ui.language = Language::English;
    open_drawing_file(state, "C:\\Tools\\damaged.png");
    EXPECT_EQ(state.toast_text, "This file's drawing could not be read");
    ASSERT_TRUE(state.opened);
    // The canvas's own rectangle is gone as well: the opened picture replaces the drawing even
    // when the file's shapes are refused.
    EXPECT_TRUE(state.history.shapes.empty());
    EXPECT_TRUE(screen_rgba(100, 0, 150, 100) == f.visible);
    state.ui.language = Language::Hungarian;
    open_drawing_file(state, "C:\\Tools\\damaged.png");
    EXPECT_EQ(state.toast_text, "A fájl rajzát nem sikerült beolvasni");
}

TEST_F(DrawingFiles, AFileWithoutAPictureOrACancelChangesNothing) {
    push_shape(state.history, rectangle(1, 1, 9, 9));
    put_file("C:\\Tools\\notes.png", Bytes{'h', 'e', 'l', 'l', 'o'});
    const PixelBuffer before = state.screen_pixels;
    state.ui.language = Language::English;
    open_drawing_file(state, "C:\\Tools\\notes.png");
    EXPECT_EQ(state.toast_text, "This file could not be opened as a picture");
    open_drawing_file(state, "C:\\Tools\\missing.png");
    EXPECT_EQ(state.toast_text, "This file could not be opened as a picture");
    // Cleared so that the check after the cancel sees only what the cancel did. A dialog without
    // an answer stands for that cancel.
    state.toast_text.reset();
    fake::export_log().open_answer.reset();
    open_drawing(state);
    EXPECT_FALSE(state.toast_text);
    EXPECT_FALSE(state.opened);
    EXPECT_TRUE(state.screen_pixels == before);
    EXPECT_EQ(texts_of(state.history.shapes), texts_of({rectangle(1, 1, 9, 9)}));
    EXPECT_FALSE(state.save_dialog_open);
}

TEST_F(DrawingFiles, CtrlOAndTheMainMenuAskForAFile) {
    ASSERT_TRUE(on_key_down(state, 'O', false, Modifiers{true, false, false}, monotonic_now()));
    EXPECT_EQ(
        std::count(fake::export_log().calls.begin(), fake::export_log().calls.end(), "open_dialog"),
        1);
    // This call must not open a dialog: the final count of 2 is made up of the first key press and
    // the menu.
    EXPECT_FALSE(on_key_down(state, 'O', true, Modifiers{true, false, false}, monotonic_now()));
    state.ui.open_menu = MenuKind::main;
    MenuItemId item;
    item.kind = MenuItemKind::open_drawing;
    run_menu_action(state, item, 0.0f);
    EXPECT_EQ(state.ui.open_menu, MenuKind::none);
    EXPECT_EQ(
        std::count(fake::export_log().calls.begin(), fake::export_log().calls.end(), "open_dialog"),
        2);
}

TEST_F(DrawingFiles, TheDisplayOutsideAnOpenedPictureIsDimmedOnTheScreenOnly) {
    const FileWithDrawing f;
    put_file("C:\\Tools\\in.png", f.png());
    open_drawing_file(state, "C:\\Tools\\in.png");
    ASSERT_TRUE(state.opened);
    const auto dims = [&] {
        std::vector<Rect> out;
        for (const fake::DrawCall& c : fake::calls_of(fake::CallKind::fill_rectangle)) {
            if (fake::near(c.colour, ColourF{0.0f, 0.0f, 0.0f, 0.45f})) {
                out.push_back(c.rect);
            }
        }
        return out;
    };
    // Drops the draw calls of earlier frames. The picture covers (100, 0) to (250, 100), so one
    // strip takes columns 250 to 300 over the full height and the other the space below the
    // picture. They do not overlap, which would darken a part twice.
    fake::reset_canvas();
    render_frame(state);
    // Display 0 is overlay (100, 0) 200 x 200; the picture takes 150 x 100 of it.
    EXPECT_EQ(dims(), (std::vector<Rect>{Rect{250, 0, 300, 200}, Rect{100, 100, 250, 200}}));
    fake::reset_canvas();
    // A frame drawn for a capture must have no dimming, or the saved picture would be darkened
    // with it.
    state.capture_in_progress = true;
    render_frame(state);
    EXPECT_TRUE(dims().empty());
}

// --- the kept drawing across a restart

const std::string KEPT_FILE = "C:\\Users\\ada\\AppData\\Roaming\\Zeplar\\kept-drawing.png";

TEST_F(DrawingFiles, TheDrawingKeptAtAHideIsOfferedAfterARestart) {
    show_overlay(&state);
    push_shape(state.history, rectangle(20, 20, 80, 60));
    push_shape(state.history, text(30, 100, "Felirat"));
    hide_overlay(state);
    ASSERT_TRUE(fake::files().files.count(KEPT_FILE));
    const OpenedDrawing on_file = read_back(KEPT_FILE);
    ASSERT_EQ(on_file.status, DrawingStatus::drawing);
    EXPECT_EQ(texts_of(on_file.drawing.shapes),
              texts_of({rectangle(20, 20, 80, 60), text(30, 100, "Felirat")}));

    // A new start: a fresh state, the kept drawing from the file, Ctrl+Z at the first show.
    const auto kept_writes = [] {
        // Counts writes and not just the file's presence, so a needless second write of the same
        // drawing shows.
        return std::count(fake::files().writes.begin(), fake::files().writes.end(), KEPT_FILE);
    };
    const auto writes = kept_writes();
    EXPECT_EQ(writes, 1);
    OverlayState again = fake::drawing_state(W, H);
    again.hwnd = state.hwnd;
    // Has to come before the show. The drawing is only kept, not put on the canvas: the list of
    // shapes stays empty until an undo brings it back.
    restore_kept_drawing(again);
    show_overlay(&again);
    EXPECT_TRUE(again.history.shapes.empty());
    EXPECT_EQ(undo(again.history), Undone::earlier_drawing);
    EXPECT_EQ(texts_of(again.history.shapes), texts_of(on_file.drawing.shapes));
    // Hidden again with the same drawing: the file is not written again.
    hide_overlay(again);
    EXPECT_EQ(kept_writes(), writes);
    ASSERT_TRUE(fake::files().files.count(KEPT_FILE));

    // A new drawing replaces it at the next hide.
    show_overlay(&again);
    // The earlier drawing is not on the canvas after the new show, so the file ends up with this
    // rectangle alone.
    push_shape(again.history, rectangle(5, 5, 10, 10));
    hide_overlay(again);
    EXPECT_EQ(texts_of(read_back(KEPT_FILE).drawing.shapes), texts_of({rectangle(5, 5, 10, 10)}));
}

TEST_F(DrawingFiles, TheFileGoesOnceTheKeptDrawingIsForgotten) {
    show_overlay(&state);
    push_shape(state.history, rectangle(20, 20, 80, 60));
    hide_overlay(state);
    ASSERT_TRUE(fake::files().files.count(KEPT_FILE));
    show_overlay(&state);
    ASSERT_EQ(undo(state.history), Undone::earlier_drawing);
    ASSERT_TRUE(remove_shape(state.history, 0)); // the drawing brought back, then deleted
    hide_overlay(state);
    // The kept drawing was taken back and emptied, so nothing is left to offer: both the entry in
    // the history and the file have to go.
    EXPECT_FALSE(state.history.kept);
    EXPECT_FALSE(fake::files().files.count(KEPT_FILE));
}

TEST_F(DrawingFiles, ADamagedKeptFileIsIgnored) {
    fake::files().folders.insert("C:\\Users");
    // Begins like a PNG but has 7 bytes, where the signature alone takes 8.
    put_file(KEPT_FILE, Bytes{0x89, 'P', 'N', 'G', 1, 2, 3});
    OverlayState again = fake::drawing_state(W, H);
    restore_kept_drawing(again);
    EXPECT_FALSE(again.history.kept);
}

} // namespace
} // namespace zeplar
