#pragma once
// A picture as the writers read it, without copying it: rows top to bottom, red first.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zeplar {

// Bytes per pixel: red, green, blue, and for rgba a fourth byte the writers ignore or keep
// as alpha.
enum class PixelLayout : uint8_t { rgb = 3, rgba = 4 };

struct PictureView {
    const uint8_t* pixels = nullptr;
    size_t size = 0; // bytes readable at pixels
    uint32_t width = 0;
    uint32_t height = 0;
    PixelLayout layout = PixelLayout::rgba;
};

// A buffer held whole, as the picture of the given size.
inline PictureView picture_view(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height,
                                PixelLayout layout = PixelLayout::rgba) {
    return PictureView{pixels.data(), pixels.size(), width, height, layout};
}

// True when the bytes hold all width x height pixels (both sides above 0 being checked first).
inline bool holds_every_pixel(const PictureView& picture) {
    return picture.size / static_cast<size_t>(picture.layout) / picture.width >= picture.height;
}

} // namespace zeplar
