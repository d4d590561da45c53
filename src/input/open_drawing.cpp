/*
 * Puts a PNG on the canvas: the file is read and checked first, then the screen pixels, what is
 * derived from them, the shapes and the record used by a later save are replaced in turn. The
 * dialog only finds a path and hands it to the loader, which can also be called with a path
 * directly.
 */
#include "input/open_drawing.h"

#include "base/files.h"
#include "capture/blur.h"
#include "capture/export_seam.h"
#include "capture/export_texts.h"
#include "input/endings.h"
#include "input/show_hide.h"
#include "input/snip_save.h"
#include "overlay/drawing_reader.h"
#include "overlay/history.h"
#include "overlay/pointer.h"
#include "overlay/selection.h"
#include "overlay/shape_edit.h"
#include "overlay/state.h"
#include "overlay/status_message.h"
#include "overlay/window.h"
#include "render/frame.h"
#include "settings/settings.h"

#include <algorithm>
#include <new>

namespace zeplar {

namespace {

// Laid over white where the file's picture lets the canvas through: the canvas is opaque.
void make_opaque_over_white(Bytes& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        if (a != 255) {
            for (size_t c = 0; c < 3; ++c) {
                // Adding 127 rounds to the nearest value: black at alpha 128 gives (0 + 255 * 127
                // + 127) / 255 = 127.
                rgba[i + c] = static_cast<uint8_t>((rgba[i + c] * a + 255 * (255 - a) + 127) / 255);
            }
            rgba[i + 3] = 255;
        }
    }
}

void tell(OverlayState& state, ExportMessage message) {
    show_toast(state, export_message(message, state.ui.language));
}

// What is under way ends first: a typed text becomes a shape, a drag or a selection ends.
void end_work_in_progress(OverlayState& state) {
    commit_text(state);
    (void)drop_selection(state);
    state.selection = {};
    cancel_drag(state, true);
    state.curve_pending = false;
    end_snip_selection(state);
    forget_cancelled_text(state);
}

} // namespace

// Work ends before the dialog opens, so even a cancelled dialog leaves a typed text as a shape and
// nothing selected.
void open_drawing(OverlayState& state) {
    end_work_in_progress(state);
    close_menu(state.ui);
    // As for a save: Esc is the dialog's while it is open, and the overlay takes no input.
    unregister_escape_hotkey(state.hwnd);
    const WindowHandle anchor = create_dialog_anchor(state, state.hwnd);
    // The dialog disables only its anchor window, so this flag marks the overlay as busy;
    // on_live_hotkey, for one, returns while it is set.
    state.save_dialog_open = true;
    const DialogAnswer chosen =
        show_open_dialog(anchor, save_filter(SaveKind::png, current_settings().language));
    state.save_dialog_open = false;
    destroy_anchor_window(anchor);
    // The overlay may have been hidden while the dialog was open, and a hidden overlay must not
    // hold Esc.
    if (OVERLAY_VISIBLE) {
        register_escape_hotkey(state.hwnd);
    }
    if (chosen.end == DialogEnd::chosen) {
        open_drawing_file(state, chosen.path);
    }
}

void open_drawing_file(OverlayState& state, const std::string& path) {
    OpenedDrawing opened;
    try {
        if (const std::optional<std::string> bytes = read_file(path, MAX_OPENED_FILE_BYTES)) {
            opened =
                read_drawing_png(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
        }
        // The copy below indexes the screen picture by these dimensions, so its size must match
        // them; on the live screen it is empty and the file is turned down here. A zero width or
        // height would also give std::clamp an upper bound of -1, below its lower one.
        if (opened.status == DrawingStatus::unusable || state.width == 0 || state.height == 0 ||
            state.screen_pixels.size() != size_t{state.width} * state.height * 4) {
            tell(state, ExportMessage::open_failed);
            return;
        }
        make_opaque_over_white(opened.visible);
        make_opaque_over_white(opened.under);

        // Repeated for callers that bring their own path, and placed after the checks so that an
        // unusable file does not disturb the work under way.
        end_work_in_progress(state);
        // At 1:1 from the top-left of the display under the pointer.
        const MonitorInfo* monitor = monitor_under_cursor(state);
        const Rect display = monitor ? monitor_rect(state, *monitor)
                                     : Rect{0.0f, 0.0f, static_cast<float>(state.width),
                                            static_cast<float>(state.height)};
        const int64_t left =
            std::clamp<int64_t>(static_cast<int64_t>(display.left), 0, int64_t{state.width} - 1);
        const int64_t top =
            std::clamp<int64_t>(static_cast<int64_t>(display.top), 0, int64_t{state.height} - 1);
        // Exclusive end, the nearest of three edges: a picture 3000 wide at left 1920, on a
        // display and canvas both ending at 3840, stops at 3840, so 1920 columns are copied.
        const int64_t right = std::min<int64_t>(
            {static_cast<int64_t>(display.right), int64_t{state.width}, left + opened.width});
        const int64_t bottom = std::min<int64_t>(
            {static_cast<int64_t>(display.bottom), int64_t{state.height}, top + opened.height});
        for (int64_t y = top; y < bottom; ++y) {
            const uint8_t* from = opened.under.data() + size_t(y - top) * opened.width * 4;
            uint8_t* to = state.screen_pixels.data() + (size_t(y) * state.width + size_t(left)) * 4;
            for (int64_t x = 0; x < right - left; ++x) {
                // Red and blue change places: the file's pixels are red first, the canvas's blue
                // first.
                to[4 * x] = from[4 * x + 2];
                to[4 * x + 1] = from[4 * x + 1];
                to[4 * x + 2] = from[4 * x];
                to[4 * x + 3] = 255;
            }
        }
        // Both calls work from screen_pixels, so they come after the copy loop.
        keep_blur(state.screen_pixels, state.width, state.height, state.blurred_pixels);
        refresh_capture_bitmaps(state);

        // The canvas's drawing is kept as a clear keeps it; the file's shapes take its place.
        keep_drawing(state.history, false);
        // The file's shapes count from the picture's corner: with left 1920 and top 0, a point at
        // (10, 20) lands at (1930, 20).
        const Point offset{static_cast<float>(left), static_cast<float>(top)};
        for (Shape& shape : opened.drawing.shapes) {
            move_shape(shape, offset);
        }
        state.history.shapes = std::move(opened.drawing.shapes);
        state.history.next_badge = std::max<uint64_t>(opened.drawing.next_badge, 1);
        ++state.history.changes;

        state.ui.canvas_mode = CanvasMode::screen;
        state.view = ViewZoom{};
        // Records the full size, not the copied part, so save_opened_picture can write back what
        // did not fit.
        state.opened = OpenedPicture{
            path,         display,       static_cast<int32_t>(left), static_cast<int32_t>(top),
            opened.width, opened.height, std::move(opened.visible),  std::move(opened.under)};
        if (opened.status == DrawingStatus::refused) {
            tell(state, ExportMessage::drawing_unreadable);
        }
    } catch (const std::bad_alloc&) {
        tell(state, ExportMessage::open_failed);
    }
}

} // namespace zeplar
