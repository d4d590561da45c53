#include "input/snip_save.h"

#include "base/rounding.h"
#include "capture/export_seam.h"
#include "capture/export_texts.h"
#include "capture/image_export.h"
#include "input/drawing_chunks.h"
#include "input/overlay_capture.h"
#include "input/show_hide.h"
#include "overlay/state.h"
#include "overlay/status_message.h"
#include "overlay/window.h"
#include "render/snip_chrome.h"
#include "ui/pin.h"
#include "ui/pin_texts.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace zeplar {

namespace {

int64_t clamp_rounded(float v, int64_t low, int64_t high) {
    return std::clamp<int64_t>(nearest_integer(v), low, high);
}

// Asks for a path and writes the file. While the dialog is open Esc is the dialog's: the
// overlay's Esc hotkey would otherwise take it and hide the overlay under the dialog. It
// comes back afterwards unless the overlay was hidden meanwhile (by the tray's hotkey).
// A PNG of a region of the canvas keeps the drawing over it (`region`), over the picture
// `under` when given.
SaveResult save_with_dialog(OverlayState& state, SaveKind kind, const std::string& name,
                            const CroppedPicture& picture,
                            const std::optional<CanvasRegion>& region = std::nullopt,
                            const PixelBuffer* under = nullptr) {
    PixelBuffer rgba;
    std::vector<PngChunk> chunks;
    try {
        rgba = red_first(picture.pixels);
        if (kind == SaveKind::png && region) {
            chunks = region_chunks(state, *region, rgba, under);
        }
    } catch (const std::bad_alloc&) {
        return save_failed(SaveReason::not_enough_memory);
    }
    unregister_escape_hotkey(state.hwnd);
    const WindowHandle anchor = create_dialog_anchor(state, state.hwnd);
    // The dialog disables only its anchor: the overlay itself takes no input meanwhile, or a
    // second save could start under the first.
    state.save_dialog_open = true;
    const SaveResult result = kind == SaveKind::png
                                  ? save_png(anchor, name, picture.width, picture.height, rgba,
                                             chunks)
                                  : save_pdf(anchor, name, picture.width, picture.height, rgba);
    state.save_dialog_open = false;
    destroy_anchor_window(anchor);
    if (OVERLAY_VISIBLE) {
        register_escape_hotkey(state.hwnd);
    }
    return result;
}

void show_message(OverlayState& state, ExportMessage message) {
    show_toast(state, export_message(message, state.ui.language));
}

// The success message for a saved file, the failure with its reason for a failed one, and
// nothing for a cancelled dialog.
void report_save(OverlayState& state, const SaveResult& result, ExportMessage saved) {
    switch (result.status) {
    case SaveStatus::saved:
        show_message(state, saved);
        return;
    case SaveStatus::failed:
        show_toast(state, save_failed_message(save_failure_reason(result, state.ui.language),
                                              state.ui.language));
        return;
    case SaveStatus::cancelled:
        return;
    }
}

enum class PictureUse : uint8_t { save, copy, pin };

// The picture an export works on. A desktop too large for the memory left ends the export
// with its failure message, and the overlay goes on as it was.
template <typename Make>
bool make_picture(OverlayState& state, PictureUse use, Make make, CroppedPicture& out) {
    try {
        out = make();
        return true;
    } catch (const std::bad_alloc&) {
        switch (use) {
        case PictureUse::copy:
            show_message(state, ExportMessage::copy_failed);
            break;
        case PictureUse::pin:
            show_toast(state, pin_text(PinText::failed, state.ui.language));
            break;
        case PictureUse::save:
            show_toast(state, save_failed_message(
                                  save_reason(SaveReason::not_enough_memory, state.ui.language),
                                  state.ui.language));
            break;
        }
        return false;
    }
}

// Copies with the success message, or says the copy failed. True when copied.
bool copy_picture(OverlayState& state, const CroppedPicture& picture, ExportMessage copied) {
    const bool done =
        copy_image_to_clipboard(state.hwnd, picture.width, picture.height, picture.pixels);
    show_message(state, done ? copied : ExportMessage::copy_failed);
    return done;
}

// The snip floats over the desktop where it was cut from, and the overlay hides, keeping its
// drawing as any hide does. The overlay goes first: the window a hide hands the focus to is
// then never the pin (which takes it only when clicked). Without a window for the pin the
// person is told.
void pin_snip(OverlayState& state, CroppedPicture& picture) {
    const PixelRect r =
        snip_crop_rect(state.snip_rect, std::max(state.width, 1u), std::max(state.height, 1u));
    const int32_t left = state.origin_x + static_cast<int32_t>(r.x);
    const int32_t top = state.origin_y + static_cast<int32_t>(r.y);
    const Language language = state.ui.language;
    hide_overlay(state);
    PinPicture pinned{picture.width, picture.height, std::move(picture.pixels)};
    if (!open_pin(PINS, std::move(pinned), left, top)) {
        show_warning_box(nullptr, std::string(pin_text(PinText::failed, language)), "Zeplar");
    }
}

} // namespace

AnchorPoint dialog_anchor_point(const OverlayState& state, int32_t pointer_x, int32_t pointer_y) {
    int64_t left = state.origin_x, top = state.origin_y, width = state.width, height = state.height;
    if (const MonitorInfo* m = display_at(state.monitors, pointer_x, pointer_y)) {
        left = m->left;
        top = m->top;
        width = m->width;
        height = m->height;
    }
    return AnchorPoint{static_cast<int32_t>(left + width / 2),
                       static_cast<int32_t>(top + height / 2)};
}

WindowHandle create_dialog_anchor(const OverlayState& state, WindowHandle overlay_window) {
    const ScreenPoint pointer = cursor_position();
    const AnchorPoint at = dialog_anchor_point(state, pointer.x, pointer.y);
    return create_anchor_window(overlay_window, at.x, at.y);
}

PixelRect snip_crop_rect(const Rect& snip, uint32_t width, uint32_t height) {
    const float left = std::min(snip.left, snip.right);
    const float right = std::max(snip.left, snip.right);
    const float top = std::min(snip.top, snip.bottom);
    const float bottom = std::max(snip.top, snip.bottom);
    PixelRect r;
    r.x = static_cast<uint32_t>(clamp_rounded(left, 0, int64_t{width} - 1));
    r.y = static_cast<uint32_t>(clamp_rounded(top, 0, int64_t{height} - 1));
    r.width = static_cast<uint32_t>(clamp_rounded(right - left, 1, int64_t{width} - r.x));
    r.height = static_cast<uint32_t>(clamp_rounded(bottom - top, 1, int64_t{height} - r.y));
    return r;
}

CroppedPicture snip_region_pixels(const OverlayState& state, const PixelBuffer& picture) {
    const PixelRect r =
        snip_crop_rect(state.snip_rect, std::max(state.width, 1u), std::max(state.height, 1u));
    return CroppedPicture{
        r.width, r.height,
        crop_pixels(picture, state.width, state.height, r.x, r.y, r.width, r.height)};
}

void save_display(OverlayState& state, uint64_t display, ExportKind kind) {
    const auto found = std::find_if(state.monitors.begin(), state.monitors.end(),
                                    [&](const MonitorInfo& m) { return m.index == display; });
    PixelRect r{0, 0, state.width, state.height};
    if (found != state.monitors.end()) {
        r.x = static_cast<uint32_t>(std::max<int64_t>(0, int64_t{found->left} - state.origin_x));
        r.y = static_cast<uint32_t>(std::max<int64_t>(0, int64_t{found->top} - state.origin_y));
        r.width = static_cast<uint32_t>(std::max(found->width, 0));
        r.height = static_cast<uint32_t>(std::max(found->height, 0));
    }
    CroppedPicture cropped;
    if (!make_picture(
            state, kind == ExportKind::clipboard ? PictureUse::copy : PictureUse::save,
            [&] {
                return CroppedPicture{r.width, r.height,
                                      crop_pixels(capture_overlay(state), state.width, state.height,
                                                  r.x, r.y, r.width, r.height)};
            },
            cropped)) {
        return;
    }
    const Language language = state.ui.language;
    auto name = [&](SaveKind save) {
        return found != state.monitors.end()
                   ? display_file_name(found->index, local_time_now(), save, language)
                   : desktop_file_name(local_time_now(), save, language);
    };
    switch (kind) {
    case ExportKind::png:
        report_save(state,
                    save_with_dialog(state, SaveKind::png, name(SaveKind::png), cropped,
                                     CanvasRegion{r.x, r.y, r.width, r.height}),
                    ExportMessage::display_saved_png);
        return;
    case ExportKind::pdf:
        report_save(state, save_with_dialog(state, SaveKind::pdf, name(SaveKind::pdf), cropped),
                    ExportMessage::display_saved_pdf);
        return;
    case ExportKind::clipboard:
        copy_picture(state, cropped, ExportMessage::display_copied);
        return;
    }
}

bool run_snip_action(OverlayState& state, Point point) {
    if (!state.snip_rect_valid) {
        return false;
    }
    const std::optional<SnipBarLayout> bar = snip_bar_layout(state);
    if (!bar) {
        return false;
    }
    const auto button = std::find_if(bar->buttons.begin(), bar->buttons.end(),
                                     [&](const SnipBarItem& b) { return contains(b.rect, point); });
    if (button == bar->buttons.end()) {
        return false;
    }
    // Cancel needs no picture, so it spares the overlay the capture's two repaints.
    const bool cancel = button->id == SnipBarButton::cancel;
    const PictureUse use = button->id == SnipBarButton::copy  ? PictureUse::copy
                           : button->id == SnipBarButton::pin ? PictureUse::pin
                                                              : PictureUse::save;
    CroppedPicture picture;
    if (!cancel &&
        !make_picture(
            state, use, [&] { return snip_region_pixels(state, capture_overlay(state)); },
            picture)) {
        // As after any other failure: a copy or a pin can be tried again at once.
        state.snip_rect_valid = use != PictureUse::save;
        return true;
    }
    const Language language = state.ui.language;
    switch (button->id) {
    case SnipBarButton::copy:
        // A failed copy keeps the selection, so the person can try again at once.
        if (!copy_picture(state, picture, ExportMessage::snip_copied)) {
            return true;
        }
        break;
    case SnipBarButton::png: {
        const PixelRect r = snip_crop_rect(state.snip_rect, std::max(state.width, 1u),
                                           std::max(state.height, 1u));
        report_save(state,
                    save_with_dialog(state, SaveKind::png,
                                     snip_file_name(local_time_now(), SaveKind::png, language),
                                     picture, CanvasRegion{r.x, r.y, r.width, r.height}),
                    ExportMessage::snip_saved_png);
        break;
    }
    case SnipBarButton::pdf:
        report_save(state,
                    save_with_dialog(state, SaveKind::pdf,
                                     snip_file_name(local_time_now(), SaveKind::pdf, language),
                                     picture),
                    ExportMessage::snip_saved_pdf);
        break;
    case SnipBarButton::pin:
        pin_snip(state, picture);
        break;
    case SnipBarButton::cancel:
        show_message(state, ExportMessage::snip_cancelled);
        break;
    }
    state.snip_rect_valid = false;
    return true;
}

void save_opened_picture(OverlayState& state) {
    if (!state.opened) {
        return;
    }
    const OpenedPicture& o = *state.opened;
    const CanvasRegion region{o.left, o.top, o.width, o.height};
    CroppedPicture picture;
    PixelBuffer under;
    // The whole picture as read, with the part the display shows as it is now.
    if (!make_picture(
            state, PictureUse::save,
            [&] {
                const PixelBuffer shown = capture_overlay(state);
                PixelBuffer canvas = region_under(state, region);
                CroppedPicture out{o.width, o.height, red_first(o.visible)};
                under = o.under;
                const size_t row = size_t{o.width} * 4;
                const uint32_t left = static_cast<uint32_t>(std::max(o.left, 0));
                const uint32_t top = static_cast<uint32_t>(std::max(o.top, 0));
                // As far as its display reaches (and the overlay: a display reported past it).
                const auto shown_span = [](uint32_t size, uint32_t start, float display_end,
                                           uint32_t overlay) {
                    const int64_t end = std::min<int64_t>(
                        static_cast<int64_t>(display_end), int64_t{overlay});
                    return static_cast<uint32_t>(
                        std::clamp<int64_t>(end - int64_t{start}, 0, int64_t{size}));
                };
                const uint32_t columns = shown_span(o.width, left, o.display.right, state.width);
                const uint32_t rows = shown_span(o.height, top, o.display.bottom, state.height);
                if (shown.size() == size_t{state.width} * state.height * 4) {
                    for (uint32_t y = 0; y < rows; ++y) {
                        std::copy_n(shown.data() + ((size_t{top} + y) * state.width + left) * 4,
                                    size_t{columns} * 4, out.pixels.data() + y * row);
                        std::copy_n(canvas.data() + y * row, size_t{columns} * 4,
                                    under.data() + y * row);
                    }
                }
                return out;
            },
            picture)) {
        return;
    }
    const SaveResult result =
        save_with_dialog(state, SaveKind::png, o.path, picture, region, &under);
    report_save(state, result, ExportMessage::picture_saved_png);
    if (result.status == SaveStatus::saved && state.opened) {
        // The picture now is the file saved: a second save writes the same again.
        state.opened->path = result.path;
        state.opened->visible = red_first(picture.pixels);
        state.opened->under = std::move(under);
    }
}

void copy_snip_selection(OverlayState& state) {
    if (!state.snip_rect_valid) {
        return;
    }
    CroppedPicture picture;
    if (make_picture(
            state, PictureUse::copy,
            [&] { return snip_region_pixels(state, capture_overlay(state)); }, picture)) {
        copy_picture(state, picture, ExportMessage::snip_copied);
    }
}

} // namespace zeplar
