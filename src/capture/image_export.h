#pragma once
// Taking a finished picture out of the overlay: the Save As dialog and the window that
// places it, PNG and PDF files, and the clipboard.
#include "base/handles.h"
#include "capture/codec/bytes.h"
#include "capture/codec/png_encoder.h"
#include "capture/export_seam.h"
#include "capture/export_texts.h"
#include "capture/screen.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zeplar {

// The default name as the dialog gets it: UTF-16, at most 500 units (a character that does
// not fit whole is left out).
std::u16string dialog_file_name(std::string_view default_name);

// The Save As dialog with the default name cut to what it takes, opening where
// save_dialog_folder says.
DialogAnswer ask_save_path(WindowHandle owner, std::string_view default_name,
                           std::u16string_view filter, std::u16string_view default_extension);

// The folder of a full file path, as the dialog opens in it: "C:\out" for "C:\out\a.png",
// "C:\" for "C:\a.png" (a bare "C:" would be the drive's current folder); none for a path
// without a folder.
std::optional<std::string> folder_of(std::string_view path);

// Where the Save As dialog opens: the folder of the last file this run saved, else the
// person's Pictures folder, else (empty) the dialog's own choice.
std::string save_dialog_folder();
// Called with each saved file's path. Kept for the program's run only.
void remember_save_folder(std::string_view saved_path);
// No save remembered: for tests, which stand for several runs of the program.
void forget_save_folder();

// The path a PNG is written to: as chosen when it ends in ".png" in any case, else with
// ".png" appended.
std::string png_path(std::string chosen);

// How a save ended. A failed one says why: the system's error code, or a reason of the
// program's own (the memory ran out, the picture is too large for the format).
enum class SaveStatus : uint8_t { saved, cancelled, failed };
struct SaveResult {
    SaveStatus status = SaveStatus::cancelled;
    std::string path;                 // the written file, when saved
    std::optional<SaveReason> reason; // when failed for a reason of the program's own
    uint32_t system_error = 0;        // when failed otherwise
};
SaveResult saved_to(std::string path);
SaveResult save_failed(SaveReason reason);
SaveResult save_failed(uint32_t system_error);

// Writes the bytes to the path, replacing a file there whole or not at all. Once written,
// the next Save As dialog opens in the file's folder.
SaveResult write_saved_file(const std::string& path, const Bytes& bytes);

// What a failed save's message says after "Could not save: ", in the language.
std::string save_failure_reason(const SaveResult& result, Language language);

// Asks for a path (PNG filter in the language of the current settings) and writes the picture
// there as a PNG. When ".png" had to be appended to the chosen name and a file has the
// appended name, the dialog asks again with that name, so only a confirmed file is replaced.
// rgba: width x height x 4 bytes, red first. `extra` chunks go into the file after the picture.
SaveResult save_png(WindowHandle owner, std::string_view default_name, uint32_t width,
                    uint32_t height, const PixelBuffer& rgba,
                    const std::vector<PngChunk>& extra = {});

// Asks for a path (PDF filter in the language of the current settings) and writes the picture
// there as a one-page PDF, replacing a file there whole or not at all. Fails when a side is
// above what JPEG readers take (the picture is too large), when memory runs out or when the
// file cannot be written. rgba as for save_png.
SaveResult save_pdf(WindowHandle owner, std::string_view default_name, uint32_t width,
                    uint32_t height, const PixelBuffer& rgba);

// A copy in the order files want: red first, alpha 255.
PixelBuffer red_first(const PixelBuffer& bgra);

// The clipboard's device-independent bitmap of a picture: a 40-byte BITMAPINFOHEADER (32
// bits, BI_RGB, 96 dpi, positive height) and the rows bottom to top, pixels unchanged.
Bytes clipboard_dib(uint32_t width, uint32_t height, const PixelBuffer& bgra);

// Puts the picture (captured order, blue first) on the clipboard as CF_DIB, "PNG" and
// CF_BITMAP. True when at least one of them is there; false for an empty picture, a
// clipboard another program kept, no format placed, or memory that ran out.
bool copy_image_to_clipboard(WindowHandle owner, uint32_t width, uint32_t height,
                             const PixelBuffer& bgra);

} // namespace zeplar
