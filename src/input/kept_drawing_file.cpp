/*
 * Keeps one PNG file in step with the history's kept drawing. Both directions set
 * kept_drawing_on_file, the encoded shapes last known to be in the file, and store_kept_drawing
 * compares against it to skip needless writes.
 */
#include "input/kept_drawing_file.h"

#include "base/files.h"
#include "capture/image_export.h"
#include "input/open_drawing.h"
#include "overlay/drawing_reader.h"
#include "overlay/drawing_writer.h"
#include "overlay/state.h"
#include "settings/settings.h"

#include <new>

namespace zeplar {

std::optional<std::string> kept_drawing_path() {
    return app_data_file("kept-drawing.png");
}

bool store_kept_drawing(OverlayState& state) {
    const std::optional<std::string> path = kept_drawing_path();
    if (!path) {
        return false;
    }
    const std::optional<KeptDrawing>& kept = state.history.kept;
    if (!kept || kept->shapes.empty()) {
        state.kept_drawing_on_file.clear();
        // A file that is already absent counts as success.
        return !file_exists(*path) || delete_file(*path);
    }
    try {
        const DrawingRecord drawing{kept->shapes, kept->next_badge};
        Bytes shapes = encode_shapes(drawing, state.width, state.height);
        // Only the encoded shapes are compared, so a changed screen alone causes no write. The
        // file must also still exist, or a deleted one would never be written again.
        if (shapes == state.kept_drawing_on_file && file_exists(*path)) {
            return true;
        }
        // The screen it was drawn on, with the shapes; the picture is the one under them.
        const PixelBuffer rgba = red_first(state.screen_pixels);
        const EncodedFile png =
            encode_drawing_png(picture_view(rgba, state.width, state.height), drawing, nullptr);
        const bool written =
            png && replace_file_content(
                       *path, std::string_view(reinterpret_cast<const char*>(png.bytes.data()),
                                               png.bytes.size())) == NO_ERROR_CODE;
        // Remembered only after a successful write, so a failed one is tried again at the next
        // call.
        if (written) {
            state.kept_drawing_on_file = std::move(shapes);
        }
        return written;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void restore_kept_drawing(OverlayState& state) {
    const std::optional<std::string> path = kept_drawing_path();
    if (!path) {
        return;
    }
    const std::optional<std::string> bytes = read_file(*path, MAX_OPENED_FILE_BYTES);
    if (!bytes) {
        return;
    }
    OpenedDrawing file =
        read_drawing_png(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    if (file.status != DrawingStatus::drawing || file.drawing.shapes.empty()) {
        return;
    }
    // Encoded before the shapes are moved out below, and with the file's own size, so that storing
    // the same drawing unchanged on an overlay of that size can match it.
    state.kept_drawing_on_file = encode_shapes(file.drawing, file.width, file.height);
    KeptDrawing kept;
    kept.shapes = std::move(file.drawing.shapes);
    kept.next_badge = file.drawing.next_badge;
    kept.earlier_show = true;
    state.history.kept = std::move(kept);
}

} // namespace zeplar
