#pragma once
// Real screen pictures for the PNG benchmark, read from bench/corpus (made by
// bench/make_corpus.sh from what Debian installs): rendered documentation pages at 100 % and
// 150 %, code in a dark theme, a flat-colour chart, a photograph filling the screen and
// desktops of windows over a photo or a gradient wallpaper, at 1920 x 1080 and 3840 x 2160.
// A desktop is its wallpaper with a layer of windows laid over it, so the photographs are
// kept once, as JPEG. Also libpng at its defaults, the size and speed to beat.
#include "capture/codec/bytes.h"
#include "capture/screen.h"

#include <png.h>
#include <turbojpeg.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace zeplar::bench {

struct CorpusPicture {
    const char* name;
    const char* base;    // the picture, or a desktop's wallpaper
    const char* windows; // a desktop's layer of windows with alpha, or null
};

inline const std::vector<CorpusPicture>& corpus_pictures() {
    static const std::vector<CorpusPicture> list = {
        {"docs_100_1080", "docs_100_1080.png", nullptr},
        {"docs_150_1080", "docs_150_1080.png", nullptr},
        {"code_dark_1080", "code_dark_1080.png", nullptr},
        {"chart_1080", "chart_1080.png", nullptr},
        {"photo_1080", "photo_1080.jpg", nullptr},
        {"desktop_photo_1080", "wallpaper_1080.jpg", "desktop_1080.png"},
        {"docs_100_2160", "docs_100_2160.png", nullptr},
        {"docs_150_2160", "docs_150_2160.png", nullptr},
        {"code_dark_2160", "code_dark_2160.png", nullptr},
        {"chart_2160", "chart_2160.png", nullptr},
        {"photo_2160", "photo_2160.jpg", nullptr},
        {"desktop_photo_2160", "wallpaper_2160.jpg", "desktop_2160.png"},
        {"desktop_gradient_2160", "gradient_2160.png", "desktop_2160.png"},
    };
    return list;
}

// RGBA rows top to bottom, red first, as the PNG save gets them.
struct CorpusImage {
    PixelBuffer rgba;
    uint32_t width = 0;
    uint32_t height = 0;
};

inline std::filesystem::path corpus_folder() {
    if (const char* set = std::getenv("ZEPLAR_BENCH_CORPUS")) {
        return set;
    }
    return std::filesystem::path(__FILE__).parent_path() / "corpus";
}

inline std::vector<uint8_t> read_corpus_file(const std::string& name) {
    std::ifstream in(corpus_folder() / name, std::ios::binary);
    if (!in) {
        throw std::runtime_error("corpus picture missing: " + name);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline CorpusImage decode_corpus_file(const std::string& name) {
    const std::vector<uint8_t> file = read_corpus_file(name);
    CorpusImage out;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0) {
        tjhandle d = tjInitDecompress();
        int w = 0, h = 0, sub = 0, colours = 0;
        const auto length = static_cast<unsigned long>(file.size());
        if (tjDecompressHeader3(d, file.data(), length, &w, &h, &sub, &colours) != 0) {
            tjDestroy(d);
            throw std::runtime_error("unreadable JPEG: " + name);
        }
        out.rgba.resize(size_t(w) * size_t(h) * 4);
        const int r = tjDecompress2(d, file.data(), length, out.rgba.data(), w, 0, h, TJPF_RGBA, 0);
        tjDestroy(d);
        if (r != 0) {
            throw std::runtime_error("unreadable JPEG: " + name);
        }
        out.width = uint32_t(w);
        out.height = uint32_t(h);
        return out;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        throw std::runtime_error("unreadable PNG: " + name);
    }
    image.format = PNG_FORMAT_RGBA;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        throw std::runtime_error("unreadable PNG: " + name);
    }
    out.width = image.width;
    out.height = image.height;
    return out;
}

// The picture as a capture would hold it: opaque, a desktop's windows over its wallpaper.
inline CorpusImage load_corpus_picture(const CorpusPicture& picture) {
    CorpusImage out = decode_corpus_file(picture.base);
    if (picture.windows != nullptr) {
        const CorpusImage layer = decode_corpus_file(picture.windows);
        if (layer.width != out.width || layer.height != out.height) {
            throw std::runtime_error(std::string("layer size differs: ") + picture.windows);
        }
        for (size_t i = 0; i < out.rgba.size(); i += 4) {
            const unsigned a = layer.rgba[i + 3];
            for (size_t c = 0; c < 3; ++c) {
                out.rgba[i + c] = uint8_t((layer.rgba[i + c] * a + out.rgba[i + c] * (255 - a) + 127) / 255);
            }
        }
    }
    for (size_t i = 3; i < out.rgba.size(); i += 4) {
        out.rgba[i] = 255;
    }
    return out;
}

inline void append_to_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// libpng as an application uses it without tuning: default compression and filters.
inline Bytes libpng_encode(const PixelBuffer& rgba, uint32_t w, uint32_t h) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed");
    }
    png_set_write_fn(png, &out, append_to_bytes, nullptr);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < h; ++y) {
        png_write_row(png, rgba.data() + size_t{y} * w * 4);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace zeplar::bench
