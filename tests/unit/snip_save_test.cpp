/*
 * Checks how a selected region or a whole display leaves the overlay: as a PNG or PDF file, on the
 * clipboard, or as a pinned picture. The first tests call the crop rule and the channel swap
 * directly. The others fill a fake screen with a known pattern, set a selection or name a display,
 * run the action, and compare the recorded calls, written files, toast text and selection state
 * with pixels computed independently from the same pattern. The fakes, the pin list and the
 * visibility flag are shared by all tests, so the fixture resets them before each one. The failure
 * suite arms one fault at a time and expects the folder and selection to be left as they were.
 */
#include "input/snip_save.h"

#include "capture/codec/pdf.h"
#include "capture/codec/png_encoder.h"
#include "capture/image_export.h"
#include "case_name.h"
#include "export_fixtures.h"
#include "fakes/fake_export.h"
#include "fakes/fake_files.h"
#include "fakes/fake_pin.h"
#include "fakes/fake_screen.h"
#include "fakes/fake_window.h"
#include "fakes/render_fixture.h"
#include "input/show_hide.h"
#include "overlay/history.h"
#include "overlay/state.h"
#include "render/snip_chrome.h"
#include "render/toasts.h"
#include "settings/settings.h"
#include "ui/pin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace zeplar {
namespace {

using namespace testing_export;

// --- the crop rule

struct CropCase {
    const char* name;
    // Corners in any order, fractions allowed; the expected values below are whole pixels of a 200
    // x 100 picture.
    Rect snip;
    uint32_t x, y, w, h;
};

class SnipCrop : public ::testing::TestWithParam<CropCase> {};

TEST_P(SnipCrop, RoundsClampsAndAcceptsAnyCornerOrder) {
    const CropCase& c = GetParam();
    const PixelRect r = snip_crop_rect(c.snip, 200, 100);
    EXPECT_EQ(r.x, c.x) << c.name;
    EXPECT_EQ(r.y, c.y) << c.name;
    EXPECT_EQ(r.width, c.w) << c.name;
    EXPECT_EQ(r.height, c.h) << c.name;
}

// Origin and size are rounded separately: rounding the edges of the first case would give 111 - 11
// = 100 columns, while rounding the width 100.5 gives 101. A negative origin moves to 0 without
// shrinking the size, so -30 to 20 still yields 50 columns. The far side is then cut at the
// picture, 200 - 150 = 50, and at least one pixel always remains, which puts the wholly outside
// case on the last pixel (199, 99).
INSTANTIATE_TEST_SUITE_P(
    Cases, SnipCrop,
    ::testing::Values(
        // 100.5 x 50.4 at (10.5, 20.5): halves away from zero.
        CropCase{"forward", Rect{10.5f, 20.5f, 111.0f, 70.9f}, 11, 21, 101, 50},
        CropCase{"reversed", Rect{111.0f, 70.9f, 10.5f, 20.5f}, 11, 21, 101, 50},
        CropCase{"mixed", Rect{111.0f, 20.5f, 10.5f, 70.9f}, 11, 21, 101, 50},
        CropCase{"left of the picture", Rect{-30.0f, -5.0f, 20.0f, 10.0f}, 0, 0, 50, 15},
        CropCase{"past the right edge", Rect{150.0f, 90.0f, 400.0f, 300.0f}, 150, 90, 50, 10},
        CropCase{"wholly outside", Rect{500.0f, 500.0f, 600.0f, 600.0f}, 199, 99, 1, 1},
        CropCase{"thinner than a pixel", Rect{5.0f, 5.0f, 5.2f, 5.1f}, 5, 5, 1, 1}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so the
        // spaces of the readable names must be replaced.
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

// The two input alphas, 0 and 7, must both come out as 255, so alpha is overwritten and not merely
// filled in where it is zero. The swap is its own inverse, which lets later tests use the same
// function to turn expected red-first pixels back into blue-first ones.
TEST(RedFirst, SwapsRedAndBlueAndMakesAlphaOpaque) {
    const PixelBuffer bgra = {1, 2, 3, 0, 10, 20, 30, 7};
    EXPECT_EQ(red_first(bgra), (PixelBuffer{3, 2, 1, 255, 30, 20, 10, 255}));
}

// --- the actions, on an overlay over a made-up desktop of two displays

constexpr uint32_t W = 300;
// With the width of 300 this covers both displays: 100 columns of display 1 on the left and 200 of
// display 0 on the right. Display 1 is 150 high, so 50 rows below it belong to no display but are
// still part of the capture.
constexpr uint32_t H = 200;

// Holds an overlay state that is ready to draw on and the helpers that select, click and read
// results back. Tests reach the outside world through the fakes, so what an action did is read
// from their logs.
class SnipSave : public ::testing::Test {
protected:
    OverlayState state;

    void SetUp() override {
        fake::reset_export();
        fake::reset_window();
        fake::reset_screen();
        fake::reset_pin_windows();
        PINS.pins.clear();
        save_settings(SettingsRecord{});
        // Comes after save_settings so that anything saving the settings left in the fake file
        // system is gone; several tests expect the list of writes to be empty.
        fake::reset_files();
        state = fake::drawing_state(W, H);
        state.hwnd = reinterpret_cast<WindowHandle>(0x0E);
        // The virtual desktop starts at (-100, 0): display 0 is (0, 0) 200 x 200, display 1
        // is (-100, 0) 100 x 150.
        state.origin_x = -100;
        // Overlay coordinates are desktop coordinates minus the origin: display 0 at desktop x 0
        // lies at overlay x 0 - (-100) = 100, and display 1 at overlay x 0.
        state.monitors = {MonitorInfo{"1", 0, 0, 0, 200, 200, true},
                          MonitorInfo{"2", 1, -100, 0, 100, 150, false}};
        fake::screen().rect = ScreenRect{-100, 0, int32_t(W), int32_t(H)};
        fake::screen().picture = pattern(W, H, 4);
        // With alpha 0 in the source, an exported alpha of 255 can only come from the code under
        // test. A picture that was opaque from the start would hide a missing step.
        for (size_t i = 3; i < fake::screen().picture.size(); i += 4) {
            fake::screen().picture[i] = 0; // as GDI leaves it
        }
        // Must be taken after the alpha loop, so that the overlay's own copy and the fake screen
        // hold identical bytes whichever one an action reads.
        state.screen_pixels = fake::screen().picture;
        // This point lies on display 0, whose centre is (100, 100), the position the dialog's
        // anchor window is expected at.
        fake::window_log().cursor = ScreenPoint{50, 50};
        OVERLAY_VISIBLE = true;
    }
    void TearDown() override {
        // The flag and the pin list are globals that outlive the fixture, so they are put back
        // here for whatever test runs next.
        OVERLAY_VISIBLE = false;
        PINS.pins.clear();
    }

    // The screen's pixels of a rectangle in overlay coordinates, red first, alpha 255; white
    // where the screen has none.
    PixelBuffer expected_rgba(int32_t x, int32_t y, uint32_t w, uint32_t h) const {
        // Filling everything with 255 first makes each pixel white and opaque; the loop then
        // overwrites just the pixels the screen has.
        PixelBuffer out(size_t{w} * h * 4, 255);
        const PixelBuffer& p = fake::screen().picture;
        for (uint32_t r = 0; r < h; ++r) {
            for (uint32_t c = 0; c < w; ++c) {
                // The sums are signed 64-bit, so a rectangle that starts left of or above the
                // screen gives a negative coordinate and is skipped, where unsigned arithmetic
                // would wrap to a huge one.
                const int64_t sx = x + int64_t{c}, sy = y + int64_t{r};
                if (sx < 0 || sy < 0 || sx >= W || sy >= H) {
                    continue;
                }
                const uint8_t* s = p.data() + (size_t(sy) * W + size_t(sx)) * 4;
                uint8_t* o = out.data() + (size_t{r} * w + c) * 4;
                o[0] = s[2], o[1] = s[1], o[2] = s[0], o[3] = 255;
            }
        }
        return out;
    }

    // A missing file makes at() throw and fails the test. A file that does not decode yields an
    // empty buffer, which cannot equal an expected picture, so callers need no separate check.
    PixelBuffer written_png(const std::string& path, uint32_t& w, uint32_t& h) const {
        const std::string& file = fake::files().files.at(path);
        return decode_png_rgba(Bytes(file.begin(), file.end()), w, h).value_or(PixelBuffer());
    }

    // Sets the tool as well as the rectangle, and leaves the corners in the order given, so a test
    // can imitate a drag in any direction. Call it again after an action that ends the selection.
    void select(Rect r) {
        state.ui.tool = ToolKind::snip;
        state.snip_rect_valid = true;
        state.snip_rect = r;
    }

    // Asks the same layout function for the bar, so the tests do not depend on where the bar is
    // placed. It needs a selection large enough to have one.
    Point button_centre(SnipBarButton button) const {
        const std::optional<SnipBarLayout> bar = snip_bar_layout(state);
        // ASSERT_TRUE returns without a value and cannot be used in a function that returns a
        // Point, hence the expectation followed by an explicit way out.
        EXPECT_TRUE(bar);
        if (!bar) {
            return Point{-1000, -1000}; // no bar: a point on none of its buttons
        }
        const Rect& r = bar->buttons.at(static_cast<size_t>(button)).rect;
        return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // rfind with position 0 can match only at the start, so this counts the logged screen calls
    // that begin with "copy".
    size_t screen_copies() const {
        return size_t(std::count_if(fake::screen().calls.begin(), fake::screen().calls.end(),
                                    [](const std::string& c) { return c.rfind("copy", 0) == 0; }));
    }
};

TEST_F(SnipSave, ClicksOutsideTheBarOrWithoutSelectionAreNotTaken) {
    EXPECT_FALSE(run_snip_action(state, Point{20, 20})); // nothing selected
    select(Rect{10, 10, 20, 20});                        // too small for a bar
    EXPECT_FALSE(run_snip_action(state, Point{15, 15}));
    select(Rect{10, 10, 110, 60});
    // This selection does have a bar, but the point is not on it. A click that is not taken must
    // leave the selection alone and neither read the screen nor touch the clipboard.
    EXPECT_FALSE(run_snip_action(state, Point{250, 10}));
    EXPECT_TRUE(state.snip_rect_valid);
    EXPECT_EQ(screen_copies(), 0u);
    EXPECT_TRUE(fake::export_log().calls.empty());
}

TEST_F(SnipSave, CopyPutsTheSnippedRegionOnTheClipboard) {
    state.ui.language = Language::English;
    select(Rect{110.0f, 60.4f, 10.0f, 10.0f}); // dragged bottom-right to top-left
    ASSERT_TRUE(run_snip_action(state, button_centre(SnipBarButton::copy)));
    // All three formats are prepared before the clipboard is opened, and it is emptied before the
    // first is placed. Preparing first keeps it open briefly and means old contents are not thrown
    // away before there is something to replace them. The selection's height of 50.4 has become
    // 50.
    EXPECT_EQ(fake::export_log().calls,
              (std::vector<std::string>{"prepare dib", "prepare png", "prepare bitmap 100 50",
                                        "open_clipboard", "empty_clipboard", "place dib",
                                        "place png", "place bitmap 100 50", "close_clipboard"}));
    EXPECT_EQ(fake::export_log().clipboard_owner, state.hwnd);
    // Captured order, blue first, the selection's pixels.
    EXPECT_TRUE(fake::export_log().clipboard_bitmap == red_first(expected_rgba(10, 10, 100, 50)));
    EXPECT_EQ(state.toast_text, "Snipped region copied to clipboard!");
    EXPECT_FALSE(state.snip_rect_valid);
    EXPECT_EQ(state.ui.tool, ToolKind::snip);
}

TEST_F(SnipSave, CopyThatFailsSaysSoAndKeepsTheSelection) {
    // The language is not set here, and the messages expected below are the Hungarian ones, so
    // that is what the fixture's state starts with.
    select(Rect{10, 10, 110, 60});
    fake::export_log().clipboard_opens = false;
    ASSERT_TRUE(run_snip_action(state, button_centre(SnipBarButton::copy)));
    EXPECT_EQ(state.toast_text, "Nem sikerült a vágólapra másolni");
    EXPECT_TRUE(state.snip_rect_valid);
    // The person tries again once the clipboard is free, from the same selection.
    fake::export_log().clipboard_opens = true;
    ASSERT_TRUE(run_snip_action(state, button_centre(SnipBarButton::copy)));
    EXPECT_EQ(state.toast_text, "Kivágott terület másolva a vágólapra!");
    EXPECT_FALSE(state.snip_rect_valid);
}

TEST_F(SnipSave, PngOfASnipThroughTheDialog) {
    select(Rect{10.5f, 20.5f, 111.0f, 70.9f});
    // The typed path has no extension; the file is expected at cut.png, so the save adds the one
    // that fits the chosen kind.
    fake::export_log().dialog_answer = "C:\\Tools\\cut";
    std::vector<std::string> calls_during_dialog;
    // The window log is copied while the dialog is open, because by the time the action returns
    // the later calls have been added to it.
    fake::export_log().during_dialog = [&] { calls_during_dialog = fake::window_log().calls; };
    ASSERT_TRUE(run_snip_action(state, button_centre(SnipBarButton::png)));

    EXPECT_EQ(fake::export_log().dialog_file_name, u"Zeplar kivágás 2023-11-14 22-13-20.png");
    // The dialog belongs to a temporary anchor window and not to the overlay, so the anchor has to
    // exist before the dialog opens and be destroyed after it closes.
    EXPECT_EQ(fake::export_log().dialog_owner, fake::export_log().anchor);
    EXPECT_EQ(fake::export_log().calls,
              (std::vector<std::string>{"anchor 100 100", "dialog", "destroy_anchor"}));
    uint32_t w = 0, h = 0;
    EXPECT_TRUE(written_png("C:\\Tools\\cut.png", w, h) == expected_rgba(11, 21, 101, 50));
    EXPECT_EQ(w, 101u);
    EXPECT_EQ(h, 50u);
    EXPECT_EQ(state.toast_text, "Kivágás elmentve PNG fájlba!");
    EXPECT_FALSE(state.snip_rect_valid);

    // Esc belonged to the dialog while it was open and to the overlay again afterwards.
    ASSERT_FALSE(calls_during_dialog.empty());
    EXPECT_EQ(calls_during_dialog.back(), "unregister_escape");
    const auto& after = fake::window_log().calls;
    // Exactly one registration, and the search that begins at the release finds it, so Esc is
    // taken back once and after the dialog, never before.
    EXPECT_EQ(std::count(after.begin(), after.end(), "register_escape"), 1);
    const auto off = std::find(after.begin(), after.end(), "unregister_escape");
    EXPECT_NE(std::find(off, after.end(), "register_escape"), after.end());
}

TEST_F(SnipSave, PdfAndPngOfTheSameSnipHaveTheSamePixelSize) {
    state.ui.language = Language::English;
    select(Rect{30, 40, 130, 95});
    fake::export_log().dialog_answer = "C:\\Tools\\cut.pdf";
    ASSERT_TRUE(run_snip_action(state, button_centre(SnipBarButton::pdf)));
    EXPECT_EQ(fake::export_log().dialog_file_name, u"Zeplar snip 2023-11-14 22-13-20.pdf");
    EXPECT_EQ(state.toast_text, "Snip saved as PDF file!");
    const std::string& pdf = fake::files().files.at("C:\\Tools\\cut.pdf");
    EXPECT_NE(pdf.find("/Width 100 /Height 55 "), std::string::npos);
    // Page sizes are in points, 72 to the inch. At 96 pixels to the inch a pixel is 0.75 point, so
    // 100 x 55 pixels give 75.00 x 41.25.
    EXPECT_NE(pdf.find("/MediaBox [0 0 75.00 41.25]"), std::string::npos);
    const EncodedFile expected = build_pdf(picture_view(expected_rgba(30, 40, 100, 55), 100, 55));
    EXPECT_EQ(pdf, std::string(expected.bytes.begin(), expected.bytes.end()));

    // The PDF save ended the selection, so the same rectangle is selected again for the PNG.
    select(Rect{30, 40, 130, 95});
    fake::export_log().dialog_answer = "C:\\Tools\\cut.png";
    ASSERT_TRUE(run_snip_action(state, button_centre(SnipBarButton::png)));
    uint32_t w = 0, h = 0;
    written_png("C:\\Tools\\cut.png", w, h);
    EXPECT_EQ(w, 100u);
    EXPECT_EQ(h, 55u);
}

TEST_F(SnipSave, CancelledDialogShowsNothingAndEndsTheSelection) {
    select(Rect{10, 10, 110, 60});
    // An empty answer stands for a dialog closed without choosing a file. That is neither success
    // nor failure, so no toast appears, yet the selection ends and Esc is registered again.
    fake::export_log().dialog_answer.reset();
    ASSERT_TRUE(run_snip_action(state, button_centre(SnipBarButton::png)));
    EXPECT_FALSE(state.toast_text);
    EXPECT_FALSE(state.snip_rect_valid);
    EXPECT_TRUE(fake::files().writes.empty());
    EXPECT_EQ(fake::window_log().calls.back(), "register_escape");
}

TEST_F(SnipSave, PinHidesTheOverlayAndPinsTheRegionWhereItWasCut) {
    // One shape is drawn beforehand so that the end of the test can tell a drawing set aside for
    // undo from one that was lost.
    Shape shape;
    shape.data = LineShape{2.0f, 1.0f, {1, 1}, {5, 5}};
    push_shape(state.history, shape);
    select(Rect{110.0f, 60.4f, 10.0f, 10.0f}); // dragged bottom-right to top-left
    const Point pin = button_centre(SnipBarButton::pin);
    // Runs at the moment the pin window is created, which is the only time the order can be seen:
    // afterwards the overlay is hidden either way.
    fake::pin_windows().during_create = [] { EXPECT_FALSE(OVERLAY_VISIBLE) << "hidden first"; };
    ASSERT_TRUE(run_snip_action(state, pin));
    ASSERT_EQ(PINS.pins.size(), 1u);
    const Pin& pinned = *PINS.pins[0];
    // (10, 10) of an overlay whose desktop starts at (-100, 0)
    EXPECT_EQ(pinned.left, -90);
    EXPECT_EQ(pinned.top, 10);
    // The window is 6 pixels larger than the picture on every side: left -90 - 6 = -96, top 10 - 6
    // = 4, width 100 + 12 = 112, height 50 + 12 = 62.
    EXPECT_EQ(fake::pin_windows().calls.front(), "create -96 4 112 62");
    // A pin keeps the captured channel order, blue first, so the expectation is cropped straight
    // from the screen and only its alpha is changed.
    PixelBuffer expected = crop_pixels(fake::screen().picture, W, H, 10, 10, 100, 50);
    make_opaque(expected.data(), expected.size() / 4);
    EXPECT_EQ(pinned.picture.width, 100u);
    EXPECT_EQ(pinned.picture.height, 50u);
    EXPECT_EQ(pinned.picture.pixels, expected);
    // hidden as any hide: the selection gone, the drawing kept for one undo
    EXPECT_FALSE(OVERLAY_VISIBLE);
    EXPECT_NE(std::find(fake::window_log().calls.begin(), fake::window_log().calls.end(), "hide"),
              fake::window_log().calls.end());
    EXPECT_FALSE(state.snip_rect_valid);
    EXPECT_TRUE(state.history.shapes.empty());
    // Hiding empties the list of shapes but keeps the drawing behind it, so a single undo brings
    // back the whole earlier drawing and not just its last step.
    EXPECT_EQ(undo(state.history), Undone::earlier_drawing);
    EXPECT_EQ(state.history.shapes.size(), 1u);
}

TEST_F(SnipSave, APinThatCannotOpenIsTold) {
    select(Rect{10, 10, 110, 60});
    // The pin window cannot be created. No entry may stay in the pin list, and the reason is given
    // in a warning box as the last window call.
    fake::pin_windows().windows_open = false;
    ASSERT_TRUE(run_snip_action(state, button_centre(SnipBarButton::pin)));
    EXPECT_TRUE(PINS.pins.empty());
    EXPECT_EQ(fake::window_log().calls.back(),
              "warning_box Zeplar: Nem sikerült kitűzni a kivágást");
}

TEST_F(SnipSave, ThePinButtonIsHitUpToItsEdges) {
    select(Rect{10, 10, 110, 60});
    // Index 3 is the pin button, with Cancel after it. The right and bottom edges count as part of
    // the button: one unit past the right edge is a miss, while the exact corner (right, bottom)
    // is a hit.
    const Rect r = snip_bar_layout(state)->buttons.at(3).rect;
    EXPECT_FALSE(run_snip_action(state, Point{r.right + 1, r.top})); // the gap before Cancel
    EXPECT_TRUE(PINS.pins.empty());
    ASSERT_TRUE(run_snip_action(state, Point{r.right, r.bottom}));
    EXPECT_EQ(PINS.pins.size(), 1u);
}

TEST_F(SnipSave, CancelButtonEndsTheSelectionWithItsMessage) {
    for (const auto& [language, text] :
         {std::pair{Language::English, "Snip cancelled"},
          std::pair{Language::Hungarian, "Képmetszés megszakítva"}}) {
        state.ui.language = language;
        // Selected anew in each round, because cancelling clears the selection and without one
        // there is no bar to click.
        select(Rect{10, 10, 110, 60});
        ASSERT_TRUE(run_snip_action(state, button_centre(SnipBarButton::cancel)));
        EXPECT_EQ(state.toast_text, text);
        EXPECT_FALSE(state.snip_rect_valid);
    }
    EXPECT_EQ(screen_copies(), 0u); // no picture was needed
    EXPECT_TRUE(fake::export_log().calls.empty());
}

TEST_F(SnipSave, CtrlCCopyKeepsTheSelection) {
    select(Rect{0, 0, 40, 30});
    // Unlike the bar's copy button, which ends the selection on success, this path leaves it in
    // place.
    copy_snip_selection(state);
    // Entry 7 is the last placement: three prepares are 0 to 2, open and empty are 3 and 4, and
    // dib, png and bitmap are 5 to 7.
    EXPECT_EQ(fake::export_log().calls[7], "place bitmap 40 30");
    EXPECT_EQ(state.toast_text, "Kivágott terület másolva a vágólapra!");
    EXPECT_TRUE(state.snip_rect_valid);
}

TEST_F(SnipSave, DisplaySaveCutsTheDisplayOutAndNamesIt) {
    state.ui.language = Language::English;
    fake::export_log().dialog_answer = "C:\\Tools\\second.png";
    // The argument is a zero-based index, while the offered name counts from one, so index 1
    // becomes "display 2".
    save_display(state, 1, ExportKind::png);
    EXPECT_EQ(fake::export_log().dialog_file_name, u"Zeplar display 2 2023-11-14 22-13-20.png");
    uint32_t w = 0, h = 0;
    // Display 1 starts at the virtual desktop's left edge: overlay (0, 0), 100 x 150.
    EXPECT_TRUE(written_png("C:\\Tools\\second.png", w, h) == expected_rgba(0, 0, 100, 150));
    EXPECT_EQ(state.toast_text, "Display saved as PNG file!");

    fake::export_log().dialog_answer = "C:\\Tools\\first.png";
    state.ui.language = Language::Hungarian;
    save_display(state, 0, ExportKind::png); // Ctrl+S
    EXPECT_EQ(fake::export_log().dialog_file_name, u"Zeplar 1. kijelző 2023-11-14 22-13-20.png");
    // Display 0 at (0, 0) is overlay (100, 0), 200 x 200, wholly inside the capture.
    EXPECT_TRUE(written_png("C:\\Tools\\first.png", w, h) == expected_rgba(100, 0, 200, 200));
    EXPECT_EQ(state.toast_text, "Kijelző képe elmentve PNG fájlba!");
}

TEST_F(SnipSave, WholeDesktopAndUnknownDisplaysSaveEverything) {
    fake::export_log().dialog_answer = "C:\\Tools\\all.pdf";
    save_display(state, WHOLE_DESKTOP, ExportKind::pdf);
    EXPECT_EQ(fake::export_log().dialog_file_name, u"Zeplar 2023-11-14 22-13-20.pdf");
    EXPECT_NE(fake::files().files.at("C:\\Tools\\all.pdf").find("/Width 300 /Height 200 "),
              std::string::npos);
    EXPECT_EQ(state.toast_text, "Kijelző elmentve PDF fájlba!");

    state.ui.language = Language::English;
    // With no displays known, index 0 names nothing. The save falls back to the whole capture and
    // offers the name without a display number instead of failing.
    state.monitors.clear();
    fake::export_log().dialog_answer = "C:\\Tools\\none.png";
    save_display(state, 0, ExportKind::png);
    EXPECT_EQ(fake::export_log().dialog_file_name, u"Zeplar 2023-11-14 22-13-20.png");
    uint32_t w = 0, h = 0;
    EXPECT_TRUE(written_png("C:\\Tools\\none.png", w, h) == expected_rgba(0, 0, W, H));
}

TEST_F(SnipSave, DisplayPartlyOutsideTheCaptureComesOutWhite) {
    // Only the monitor's record grows; the capture stays 200 rows high, so rows 200 to 259 of the
    // result have no source pixels.
    state.monitors[0].height = 260; // 60 rows below the captured area
    fake::export_log().dialog_answer = "C:\\Tools\\tall.png";
    save_display(state, 0, ExportKind::png);
    uint32_t w = 0, h = 0;
    const PixelBuffer got = written_png("C:\\Tools\\tall.png", w, h);
    EXPECT_EQ(h, 260u);
    EXPECT_TRUE(got == expected_rgba(100, 0, 200, 260));
    // Looks directly at the red byte of column 5 in the last row, so the white fill is checked
    // once without relying on expected_rgba.
    EXPECT_EQ(got[(size_t{259} * 200 + 5) * 4], 255);
}

TEST_F(SnipSave, DisplayCopyShowsItsMessageOnlyWhenThePictureIsOnTheClipboard) {
    save_display(state, 1, ExportKind::clipboard);
    EXPECT_EQ(fake::export_log().calls[7], "place bitmap 100 150");
    EXPECT_TRUE(fake::export_log().clipboard_bitmap == red_first(expected_rgba(0, 0, 100, 150)));
    EXPECT_EQ(state.toast_text, "Kijelző képe másolva a vágólapra!");
    // Cleared so that the next message has to come from the second copy.
    state.toast_text.reset();
    fake::export_log().clipboard_opens = false;
    save_display(state, 1, ExportKind::clipboard);
    EXPECT_EQ(state.toast_text, "Nem sikerült a vágólapra másolni");
}

TEST_F(SnipSave, CancelledDisplaySaveShowsNothingAndAFailedOneSaysWhy) {
    fake::export_log().dialog_answer.reset();
    save_display(state, 0, ExportKind::pdf);
    EXPECT_FALSE(state.toast_text);
    // The dialog succeeds this time and the write is what fails, so the toast carries the system's
    // own text after the translated beginning.
    fake::files().read_only_folders.insert("C:\\Tools");
    fake::export_log().dialog_answer = "C:\\Tools\\x.png";
    save_display(state, 0, ExportKind::png);
    EXPECT_EQ(state.toast_text, "Nem sikerült menteni: Access is denied.");
    EXPECT_TRUE(fake::files().writes.empty());
}

// --- failures, each step of a save or a copy, in both languages

enum class Action : uint8_t {
    snip_png,
    snip_pdf,
    display_png,
    display_pdf,
    snip_copy,
    display_copy
};

struct FailureCase {
    const char* name;
    Action action;
    // A function and not a stored setting, because the fakes are reset before each language and
    // the fault has to be armed again after that.
    std::function<void()> fault;
    const char* english;
    const char* hungarian;
};

// Windows system error codes. The system's message for them appears unchanged after the prefix,
// which is why the Hungarian expectations below end in English text.
constexpr uint32_t DISK_FULL = 112;
constexpr uint32_t ACCESS_DENIED = 5;
constexpr uint32_t SHARING_VIOLATION = 32;

// Arms one step with one error. A second call replaces the first, and the fault stays until the
// fake files are reset.
void fail_step(fake::FileSystem::Step step, uint32_t error) {
    fake::files().failing_step = step;
    fake::files().failing_error = error;
}

class ExportFailures : public SnipSave, public ::testing::WithParamInterface<FailureCase> {
protected:
    // The faults stay with the fakes, which later tests share.
    void TearDown() override {
        fake::reset_files();
        fake::reset_export();
        SnipSave::TearDown();
    }

    // Runs the action over a folder holding the old file and another of the person's.
    void run(Language language) {
        fake::files().files["C:\\Tools\\old.png"] = "old bytes";
        // A save writes a temporary file and then moves it over the target. This file already
        // occupies an obvious temporary name, so a save that used or cleaned up that name would
        // destroy something it does not own.
        fake::files().files["C:\\Tools\\old.png.tmp"] = "the person's own";
        fake::export_log().dialog_answer = "C:\\Tools\\old.png";
        GetParam().fault();
        state.ui.language = language;
        // Cleared so that the message of the previous language cannot pass for this one's.
        state.toast_text.reset();
        select(Rect{10, 10, 110, 60});
        switch (GetParam().action) {
        case Action::snip_png:
            // A failed assertion here leaves run() only; the checks in the calling test still go
            // on.
            ASSERT_TRUE(run_snip_action(state, button_centre(SnipBarButton::png)));
            break;
        case Action::snip_pdf:
            ASSERT_TRUE(run_snip_action(state, button_centre(SnipBarButton::pdf)));
            break;
        case Action::snip_copy:
            ASSERT_TRUE(run_snip_action(state, button_centre(SnipBarButton::copy)));
            break;
        case Action::display_png:
            save_display(state, 0, ExportKind::png);
            break;
        case Action::display_pdf:
            save_display(state, 0, ExportKind::pdf);
            break;
        case Action::display_copy:
            save_display(state, 0, ExportKind::clipboard);
            break;
        }
    }
};

TEST_P(ExportFailures, SayWhyAndLeaveEverythingAsItWas) {
    for (const Language language : {Language::English, Language::Hungarian}) {
        // Resetting at the start of each round removes the previous fault and files, so the second
        // language starts from the same state as the first.
        fake::reset_files();
        fake::reset_export();
        run(language);
        EXPECT_EQ(state.toast_text,
                  language == Language::English ? GetParam().english : GetParam().hungarian);
        // The old file and the person's other file as they were, and nothing new beside them.
        EXPECT_EQ(fake::files().files, (std::map<std::string, std::string>{
                                           {"C:\\Tools\\old.png", "old bytes"},
                                           {"C:\\Tools\\old.png.tmp", "the person's own"}}));
        // A failed step must not leave a handle open, whichever step it was.
        EXPECT_TRUE(fake::files().open_files.empty());
        const bool copy =
            GetParam().action == Action::snip_copy || GetParam().action == Action::display_copy;
        if (GetParam().action == Action::snip_copy) {
            EXPECT_TRUE(state.snip_rect_valid); // kept for another try
        }
        // Holds for saves too, which do not open the clipboard. For copies it means that a failure
        // after opening still closes it, since an open clipboard would block other programs.
        EXPECT_EQ(fake::export_log().clipboard_open, false);
        if (copy) {
            EXPECT_TRUE(fake::export_log().clipboard_dib.empty());
        }
    }
}

using Step = fake::FileSystem::Step;
// The file cases follow the order of a save: create, write, flush, close, move. A failure at close
// or move comes after the data was written, so the temporary file has to be removed then as well.
// Running out of memory and a path that is too long have translated texts of their own in place of
// the system's message.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportFailures,
    ::testing::Values(
        FailureCase{"temporary_file", Action::snip_png,
                    [] { fail_step(Step::create, ACCESS_DENIED); },
                    "Could not save: Access is denied.", "Nem sikerült menteni: Access is denied."},
        FailureCase{"write_on_a_full_disk", Action::snip_png,
                    [] { fail_step(Step::write, DISK_FULL); },
                    "Could not save: There is not enough space on the disk.",
                    "Nem sikerült menteni: There is not enough space on the disk."},
        FailureCase{"write_of_a_pdf", Action::snip_pdf, [] { fail_step(Step::write, DISK_FULL); },
                    "Could not save: There is not enough space on the disk.",
                    "Nem sikerült menteni: There is not enough space on the disk."},
        FailureCase{"flush", Action::display_png, [] { fail_step(Step::flush, DISK_FULL); },
                    "Could not save: There is not enough space on the disk.",
                    "Nem sikerült menteni: There is not enough space on the disk."},
        FailureCase{"close", Action::display_pdf, [] { fail_step(Step::close, DISK_FULL); },
                    "Could not save: There is not enough space on the disk.",
                    "Nem sikerült menteni: There is not enough space on the disk."},
        FailureCase{"replace", Action::display_png, [] { fail_step(Step::move, ACCESS_DENIED); },
                    "Could not save: Access is denied.", "Nem sikerült menteni: Access is denied."},
        FailureCase{"target_in_use", Action::snip_pdf,
                    [] { fail_step(Step::move, SHARING_VIOLATION); },
                    "Could not save: The process cannot access the file because it is being "
                    "used by another process.",
                    "Nem sikerült menteni: The process cannot access the file because it is "
                    "being used by another process."},
        FailureCase{"memory_runs_out_writing", Action::snip_pdf,
                    [] { fail_step(Step::write, fake::FileSystem::out_of_memory); },
                    "Could not save: not enough memory",
                    "Nem sikerült menteni: nincs elég memória"},
        FailureCase{"system_out_of_memory", Action::display_png, [] { fail_step(Step::create, 8); },
                    "Could not save: not enough memory",
                    "Nem sikerült menteni: nincs elég memória"},
        // A typed path longer than the dialog has room for is no cancel: the person is told.
        FailureCase{"path_too_long_for_the_dialog", Action::snip_png,
                    [] { fake::export_log().dialog_path_too_long = true; },
                    "Could not save: the path is too long",
                    "Nem sikerült menteni: az útvonal túl hosszú"},
        FailureCase{"path_too_long_for_a_display_pdf", Action::display_pdf,
                    [] { fake::export_log().dialog_path_too_long = true; },
                    "Could not save: the path is too long",
                    "Nem sikerült menteni: az útvonal túl hosszú"},
        FailureCase{"clipboard_held_by_another_program", Action::snip_copy,
                    [] { fake::export_log().clipboard_opens = false; },
                    "Could not copy to the clipboard", "Nem sikerült a vágólapra másolni"},
        FailureCase{"no_format_placed", Action::snip_copy,
                    [] {
                        // The clipboard opens but refuses all three formats, so nothing is on it,
                        // and that must be reported as a failed copy.
                        fake::export_log().refused_formats = {fake::ClipboardFormat::dib,
                                                              fake::ClipboardFormat::png,
                                                              fake::ClipboardFormat::bitmap};
                    },
                    "Could not copy to the clipboard", "Nem sikerült a vágólapra másolni"},
        FailureCase{"memory_runs_out_copying", Action::display_copy,
                    [] { fake::export_log().clipboard_memory_runs_out = true; },
                    "Could not copy to the clipboard", "Nem sikerült a vágólapra másolni"}),
    test::CaseName());

// JPEG readers refuse sides above 65500: a display that wide is refused with its reason.
TEST_F(SnipSave, DisplayTooWideForAPdfSaysSo) {
    // One column above the limit, with a height of 2 so that the picture stays small: 65501 x 2 x
    // 4 is about half a megabyte.
    state.monitors[0].width = 65501;
    state.monitors[0].height = 2;
    fake::export_log().dialog_answer = "C:\\Tools\\wide.pdf";
    save_display(state, 0, ExportKind::pdf);
    EXPECT_EQ(state.toast_text, "Nem sikerült menteni: a kép túl nagy");
    state.ui.language = Language::English;
    save_display(state, 0, ExportKind::pdf);
    EXPECT_EQ(state.toast_text, "Could not save: the picture is too large");
    EXPECT_EQ(fake::files().files.count("C:\\Tools\\wide.pdf"), 0u);
    state.ui.language = Language::Hungarian;
    // Exactly the limit is still accepted, which fixes the boundary between 65500 and 65501.
    state.monitors[0].width = 65500;
    save_display(state, 0, ExportKind::pdf);
    EXPECT_EQ(state.toast_text, "Kijelző elmentve PDF fájlba!");
}

// Hidden by the tray's hotkey while the dialog was open: Esc is not taken back.
TEST_F(SnipSave, EscHotkeyStaysOffWhenTheOverlayWasHiddenDuringTheDialog) {
    fake::export_log().dialog_answer.reset();
    // Clears the flag in the middle of the dialog, the way a hide from elsewhere would. The save
    // must look at visibility after the dialog returns, not remember it from before.
    fake::export_log().during_dialog = [] { OVERLAY_VISIBLE = false; };
    save_display(state, 0, ExportKind::png);
    const auto& calls = fake::window_log().calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "unregister_escape"), 1);
    // A cancelled dialog otherwise ends with Esc registered again; taking it here would keep the
    // key from other programs while no overlay is showing.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "register_escape"), 0);
}

// Each dialog reads the clock when it opens, not when the overlay was shown.
TEST_F(SnipSave, EachNameTakesTheLocalTimeItIsOfferedAt) {
    fake::export_log().dialog_answer.reset();
    fake::export_log().now = LocalTime{2028, 2, 29, 0, 0, 0};
    select(Rect{10, 10, 110, 60});
    // The dialog is cancelled, but the name it offered is recorded all the same, so no file is
    // needed to check it. Month, hour, minute and second are padded to two digits.
    run_snip_action(state, button_centre(SnipBarButton::png));
    EXPECT_EQ(fake::export_log().dialog_file_name, u"Zeplar kivágás 2028-02-29 00-00-00.png");
    // The clock moves on by seven seconds between two dialogs of the same overlay, so a time
    // remembered from the first would show in the second name.
    fake::export_log().now = LocalTime{2028, 2, 29, 0, 0, 7};
    save_display(state, 1, ExportKind::pdf);
    EXPECT_EQ(fake::export_log().dialog_file_name, u"Zeplar 2. kijelző 2028-02-29 00-00-07.pdf");
}

} // namespace
} // namespace zeplar
