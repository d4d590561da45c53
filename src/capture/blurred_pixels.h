#pragma once
// The blurred copy of a screen capture, made when something first reads it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zeplar {

// width x height x 4 bytes, rows top to bottom, bytes blue, green, red, alpha (255).
using PixelBuffer = std::vector<uint8_t>;

// Reads as the PixelBuffer of a capture's blurred copy, but a show only keeps what the blur
// is made from (one pixel of every 8 x 8 block, make_opaque_and_keep_blur in blur.h); the
// copy itself is made the first time anything reads it, so a show whose blurred board and
// blur tool stay unused does not pay for it. What it is made from is its own: it gives the
// blur of the pixels as they were when it was kept, whatever becomes of them later and
// wherever either is moved. The storage of the copy is kept for the next one of the same size.
// Reads that make it change it, so it must not be read from two threads at once.
class BlurredPixels {
public:
    using value_type = uint8_t;
    using iterator = PixelBuffer::iterator;
    using const_iterator = PixelBuffer::const_iterator;

    BlurredPixels() = default;
    BlurredPixels(const BlurredPixels&) = default;
    BlurredPixels& operator=(const BlurredPixels&) = default;
    // What is moved from is left empty, never still to be made from samples it gave away.
    BlurredPixels(BlurredPixels&& other) noexcept;
    BlurredPixels& operator=(BlurredPixels&& other) noexcept;

    // A copy that is exactly these pixels.
    BlurredPixels& operator=(const PixelBuffer& pixels);
    BlurredPixels& operator=(PixelBuffer&& pixels);

    // The copy, made now when it is still to be made.
    const PixelBuffer& pixels() const;
    operator const PixelBuffer&() const { return pixels(); }

    // Known without making the copy.
    size_t size() const { return pending_ ? size_t{width_} * height_ * 4 : made_.size(); }
    bool empty() const { return size() == 0; }
    bool made() const { return !pending_; }

    const uint8_t* data() const { return pixels().data(); }
    uint8_t* data() { return changeable().data(); }
    const uint8_t& operator[](size_t i) const { return pixels()[i]; }
    uint8_t& operator[](size_t i) { return changeable()[i]; }
    const_iterator begin() const { return pixels().begin(); }
    const_iterator end() const { return pixels().end(); }

    friend bool operator==(const BlurredPixels& a, const PixelBuffer& b) { return a.pixels() == b; }
    friend bool operator==(const BlurredPixels& a, const BlurredPixels& b) {
        return a.pixels() == b.pixels();
    }

private:
    friend struct BlurSamples; // blur.cpp: keeps the samples and makes the copy from them

    PixelBuffer& changeable() {
        (void)pixels();
        return made_;
    }

    mutable PixelBuffer made_; // the copy once made; before that, storage kept for it
    PixelBuffer samples_;      // while pending: (width / 8) x (height / 8) pixels
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    mutable bool pending_ = false;
};

} // namespace zeplar
