#pragma once
// Pictures, reference decoders and external checkers shared by the export's tests.
#include "capture/codec/bytes.h"
#include "capture/screen.h"

#include <png.h>
#include <turbojpeg.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

namespace zeplar::testing_export {

// Small and asymmetric, every channel its own: a swapped channel, a flipped row order or a
// shifted column cannot decode to the same pixels. Four bytes per pixel in the order given
// (the tests pick red or blue first); alpha varies unless `opaque`.
inline PixelBuffer pattern(uint32_t w, uint32_t h, uint32_t seed = 1, bool opaque = true) {
    std::mt19937 rng(seed);
    PixelBuffer p(size_t{w} * h * 4);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* q = p.data() + (size_t{y} * w + x) * 4;
            q[0] = static_cast<uint8_t>(x * 7 + y);
            q[1] = static_cast<uint8_t>(y * 13 + (rng() & 3));
            q[2] = static_cast<uint8_t>((x * y) ^ 0x5A);
            q[3] = opaque ? 255 : static_cast<uint8_t>(rng());
        }
    }
    return p;
}

// Smooth colour with a sharp edge and some grain: what a lossy encoder meets on a screen.
inline PixelBuffer photo_like(uint32_t w, uint32_t h) {
    std::mt19937 rng(9);
    PixelBuffer p(size_t{w} * h * 4);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* q = p.data() + (size_t{y} * w + x) * 4;
            const int n = static_cast<int>(rng() % 9) - 4;
            const bool ink = (x / 9 + y / 13) % 5 == 0 && y % 13 < 9;
            q[0] = static_cast<uint8_t>(std::clamp(ink ? 30 : int(40 + 180 * x / w) + n, 0, 255));
            q[1] = static_cast<uint8_t>(std::clamp(ink ? 30 : int(200 - 120 * y / h) + n, 0, 255));
            q[2] = static_cast<uint8_t>(
                std::clamp(ink ? 40 : int(90 + 60 * std::sin(x * 0.05 + y * 0.03)) + n, 0, 255));
            q[3] = 255;
        }
    }
    return p;
}

inline std::optional<PixelBuffer> decode_png_rgba(const Bytes& file, uint32_t& w, uint32_t& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    PixelBuffer out(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    w = image.width;
    h = image.height;
    return out;
}

// RGB pixels decoded by libjpeg-turbo, or none when it refuses the file.
inline std::optional<Bytes> decode_jpeg_rgb(const Bytes& file, int& w, int& h) {
    tjhandle d = tjInitDecompress();
    int sub = 0, colours = 0;
    if (tjDecompressHeader3(d, file.data(), static_cast<unsigned long>(file.size()), &w, &h, &sub,
                            &colours) != 0) {
        tjDestroy(d);
        return std::nullopt;
    }
    Bytes out(size_t(w) * h * 3);
    const int r = tjDecompress2(d, file.data(), static_cast<unsigned long>(file.size()), out.data(),
                                w, 0, h, TJPF_RGB, 0);
    tjDestroy(d);
    if (r != 0) {
        return std::nullopt;
    }
    return out;
}

// PSNR of decoded RGB against the red, green, blue bytes of four-byte source pixels.
inline double psnr_rgb(const PixelBuffer& rgba, const Bytes& rgb) {
    double sum = 0.0;
    const size_t pixels = rgb.size() / 3;
    for (size_t i = 0; i < pixels; ++i) {
        for (int c = 0; c < 3; ++c) {
            const double d = double(rgba[i * 4 + c]) - double(rgb[i * 3 + c]);
            sum += d * d;
        }
    }
    const double mse = sum / double(pixels * 3);
    return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// A fresh folder for files the external tools read, removed with the object.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() /
               ("zeplar-export-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string write(const std::string& name, const Bytes& bytes) const {
        const std::filesystem::path file = path / name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }
    Bytes read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

// Runs a shell command; its exit status and what it printed (both streams).
struct CommandResult {
    int status = -1;
    std::string output;
};
inline CommandResult run_command(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return result;
    }
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.output.append(buffer.data(), n);
    }
    result.status = pclose(pipe);
    return result;
}

inline uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

} // namespace zeplar::testing_export
