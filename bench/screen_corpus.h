#pragma once
// Real screen pictures for the PNG benchmark, read from bench/corpus (made by
// bench/make_corpus.sh from what Debian installs): rendered documentation pages at 100 % and
// 150 %, code in a dark theme, a flat-colour chart, photographs and wallpapers filling the
// screen and desktops of windows over them or over a gradient, at 1920 x 1080 and
// 3840 x 2160; and snips of a few hundred pixels made of one small tile repeated (a grid, a
// tiled background, a patterned control). A desktop is its wallpaper with a layer of windows
// laid over it, so the photographs are kept once, as JPEG, the wallpapers at 4K only (1080p
// is the same picture halved). Also libpng at its defaults, the size and speed to beat.
#include "capture/codec/bytes.h"
#include "capture/screen.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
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

// A snip drawn here: `tile` pixels is the pattern's period, or a tiled background's tile
// width, cut from the middle of the picture's base.
enum class SnipKind : uint8_t { none, grid, tiled, checker, stripes, dots };

struct Snip {
    SnipKind kind = SnipKind::none;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t tile = 0;
};

struct CorpusPicture {
    const char* name;
    const char* base;     // the picture, or a desktop's wallpaper, or a snip's tile's source
    const char* windows;  // a desktop's layer of windows with alpha, or null
    bool halved = false;  // the base at half its size, each pixel the mean of four
    Snip snip = {};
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
        // Wallpapers from the desktops' background packages, alone and under windows.
        {"wall_aqua_1080", "wall_aqua_2160.jpg", nullptr, true},
        {"wall_garden_1080", "wall_garden_2160.jpg", nullptr, true},
        {"wall_storm_1080", "wall_storm_2160.jpg", nullptr, true},
        {"wall_dune_1080", "wall_dune_2160.jpg", nullptr, true},
        {"wall_adwaita_1080", "wall_adwaita_2160.jpg", nullptr, true},
        {"desktop_aqua_1080", "wall_aqua_2160.jpg", "desktop_1080.png", true},
        {"desktop_garden_1080", "wall_garden_2160.jpg", "desktop_1080.png", true},
        {"desktop_adwaita_1080", "wall_adwaita_2160.jpg", "desktop_1080.png", true},
        {"wall_aqua_2160", "wall_aqua_2160.jpg", nullptr},
        {"wall_garden_2160", "wall_garden_2160.jpg", nullptr},
        {"wall_storm_2160", "wall_storm_2160.jpg", nullptr},
        {"wall_dune_2160", "wall_dune_2160.jpg", nullptr},
        {"wall_adwaita_2160", "wall_adwaita_2160.jpg", nullptr},
        {"desktop_aqua_2160", "wall_aqua_2160.jpg", "desktop_2160.png"},
        {"desktop_garden_2160", "wall_garden_2160.jpg", "desktop_2160.png"},
        {"desktop_adwaita_2160", "wall_adwaita_2160.jpg", "desktop_2160.png"},
        // Snips: periods and sides odd and even, tiles of flat colour and of photograph.
        {"snip_grid_16", nullptr, nullptr, false, {SnipKind::grid, 320, 240, 16}},
        {"snip_grid_10", nullptr, nullptr, false, {SnipKind::grid, 641, 397, 10}},
        {"snip_tiled_garden_48", "wall_garden_2160.jpg", nullptr, false, {SnipKind::tiled, 480, 320, 48}},
        {"snip_tiled_dune_37", "wall_dune_2160.jpg", nullptr, false, {SnipKind::tiled, 333, 250, 37}},
        {"snip_tiled_aqua_5", "wall_aqua_2160.jpg", nullptr, false, {SnipKind::tiled, 300, 200, 5}},
        {"snip_checker_8", nullptr, nullptr, false, {SnipKind::checker, 256, 256, 8}},
        {"snip_stripes_12", nullptr, nullptr, false, {SnipKind::stripes, 400, 40, 12}},
        {"snip_stripes_7", nullptr, nullptr, false, {SnipKind::stripes, 700, 120, 7}},
        {"snip_dots_3", nullptr, nullptr, false, {SnipKind::dots, 300, 200, 3}},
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

// Each pixel the rounded mean of the four it covers.
inline CorpusImage halve(const CorpusImage& in) {
    CorpusImage out;
    out.width = in.width / 2;
    out.height = in.height / 2;
    out.rgba.resize(size_t{out.width} * out.height * 4);
    const size_t row = size_t{in.width} * 4;
    for (uint32_t y = 0; y < out.height; ++y) {
        for (uint32_t x = 0; x < out.width; ++x) {
            const uint8_t* p = in.rgba.data() + 2 * y * row + 8 * size_t{x};
            uint8_t* q = out.rgba.data() + (size_t{y} * out.width + x) * 4;
            for (size_t c = 0; c < 4; ++c) {
                q[c] = uint8_t((p[c] + p[c + 4] + p[row + c] + p[row + c + 4] + 2) / 4);
            }
        }
    }
    return out;
}

// A snip's pixels: opaque, each the pattern's colour at its place, so that the snip is its
// tile repeated from the top left.
inline CorpusImage draw_snip(const CorpusPicture& picture) {
    const Snip& s = picture.snip;
    CorpusImage out;
    out.width = s.width;
    out.height = s.height;
    out.rgba.assign(size_t{s.width} * s.height * 4, 255);
    CorpusImage source;
    uint32_t tile_x = 0, tile_y = 0, tile_h = 0;
    if (s.kind == SnipKind::tiled) {
        source = decode_corpus_file(picture.base);
        tile_h = std::max(1u, s.tile * 3 / 4);
        tile_x = source.width / 2;
        tile_y = source.height / 2;
    }
    for (uint32_t y = 0; y < s.height; ++y) {
        for (uint32_t x = 0; x < s.width; ++x) {
            uint8_t* q = out.rgba.data() + (size_t{y} * s.width + x) * 4;
            const uint32_t u = x % s.tile, v = y % s.tile;
            auto set = [&](int r, int g, int b) {
                q[0] = uint8_t(r), q[1] = uint8_t(g), q[2] = uint8_t(b);
            };
            switch (s.kind) {
            case SnipKind::none:
                break;
            case SnipKind::grid: {
                // Thin lines with a softer pixel beside them; every fourth line darker.
                const bool major_x = (x / s.tile) % 4 == 0, major_y = (y / s.tile) % 4 == 0;
                if ((u == 0 && major_x) || (v == 0 && major_y)) {
                    set(168, 174, 184);
                } else if (u == 0 || v == 0) {
                    set(212, 216, 222);
                } else if (u == 1 || v == 1) {
                    set(238, 240, 243);
                } else {
                    set(250, 250, 252);
                }
                break;
            }
            case SnipKind::tiled: {
                const uint8_t* p =
                    source.rgba.data() +
                    (size_t{tile_y + y % tile_h} * source.width + tile_x + u) * 4;
                set(p[0], p[1], p[2]);
                break;
            }
            case SnipKind::checker:
                // The squares an editor shows behind transparent parts.
                if (((x / s.tile) + (y / s.tile)) % 2 == 0) {
                    set(255, 255, 255);
                } else {
                    set(204, 204, 204);
                }
                break;
            case SnipKind::stripes: {
                // A busy bar's diagonal stripes, their edges anti-aliased.
                const uint32_t d = (x + y) % s.tile;
                const int t = d * 2 < s.tile ? 255 : 0;
                const int edge = d == 0 || d * 2 == s.tile || d * 2 == s.tile + 1 ? 128 : t;
                set(52 + (edge * (120 - 52)) / 255, 120 + (edge * (180 - 120)) / 255,
                    200 + (edge * (240 - 200)) / 255);
                break;
            }
            case SnipKind::dots:
                if (u == 1 && v == 1) {
                    set(90, 96, 110);
                } else {
                    set(236, 238, 242);
                }
                break;
            }
        }
    }
    return out;
}

// The picture as a capture would hold it: opaque, a desktop's windows over its wallpaper.
inline CorpusImage load_corpus_picture(const CorpusPicture& picture) {
    if (picture.snip.kind != SnipKind::none) {
        return draw_snip(picture);
    }
    CorpusImage out = decode_corpus_file(picture.base);
    if (picture.halved) {
        out = halve(out);
    }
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
