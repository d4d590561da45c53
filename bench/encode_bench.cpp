// The export's encoders side by side with the libraries a user would otherwise get: PNG
// against libpng at its defaults on every picture of the screen corpus and on a 3840 x 2160
// desktop-like scene, on one thread and on all; JPEG at quality 90 4:4:4 against
// libjpeg-turbo (TurboJPEG) on the scene; and the whole PDF. Each iteration times the
// reference and ours one after the other, so load on the machine hits both alike.
#include "base/parallel.h"
#include "capture/codec/jpeg_encoder.h"
#include "capture/codec/pdf.h"
#include "capture/codec/png_encoder.h"
#include "desktop_scene.h"
#include "screen_corpus.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <turbojpeg.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <stdexcept>

namespace zeplar {
namespace {

constexpr uint32_t W = 3840;
constexpr uint32_t H = 2160;

// The scene red first, as the PNG and PDF saves get it.
const PixelBuffer& scene_rgba() {
    static const PixelBuffer rgba = [] {
        PixelBuffer p = bench::desktop_scene(W, H);
        for (size_t i = 0; i < p.size(); i += 4) {
            std::swap(p[i], p[i + 2]);
        }
        return p;
    }();
    return rgba;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Bytes turbojpeg_encode(tjhandle handle, const PixelBuffer& rgba, uint32_t w, uint32_t h) {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (tjCompress2(handle, rgba.data(), int(w), 0, int(h), TJPF_RGBX, &buffer, &size, TJSAMP_444,
                    90, 0) != 0) {
        throw std::runtime_error("TurboJPEG failed");
    }
    Bytes out(buffer, buffer + size);
    tjFree(buffer);
    return out;
}

double psnr(const PixelBuffer& rgba, const Bytes& jpeg) {
    tjhandle d = tjInitDecompress();
    Bytes rgb(size_t{W} * H * 3);
    tjDecompress2(d, jpeg.data(), static_cast<unsigned long>(jpeg.size()), rgb.data(), int(W), 0,
                  int(H), TJPF_RGB, 0);
    tjDestroy(d);
    double sum = 0.0;
    for (size_t i = 0; i < size_t{W} * H; ++i) {
        for (int c = 0; c < 3; ++c) {
            const double e = double(rgba[i * 4 + c]) - double(rgb[i * 3 + c]);
            sum += e * e;
        }
    }
    return 10.0 * std::log10(255.0 * 255.0 / (sum / (double(W) * H * 3)));
}

unsigned threads_of(const benchmark::State& state) {
    return state.range(0) == 0 ? default_thread_count() : unsigned(state.range(0));
}

// libpng's own reading of our file, compared with the input.
bool decodes_to(const Bytes& png, const PixelBuffer& rgba, uint32_t w, uint32_t h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    PixelBuffer out(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return image.width == w && image.height == h && out == rgba;
}

// The processor time the machine counted so far, and the share of it its host took for
// others (steal, on a virtual machine): on a busy host the time taken away from threads
// that all wait for one another shows as missing speed on many threads. Linux only; zeros
// elsewhere.
struct ProcessorTime {
    double busy = 0.0;
    double stolen = 0.0;
};

ProcessorTime processor_time() {
    std::ifstream stat("/proc/stat");
    std::string cpu;
    double user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
    if (!(stat >> cpu >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal) ||
        cpu != "cpu") {
        return {};
    }
    return {user + nice + system + irq + softirq + steal, steal};
}

// One picture: libpng, ours on one thread and ours on all, in every iteration. The counters
// are per iteration; the ratios are libpng's time over ours and our size over libpng's.
void png_against_libpng(benchmark::State& state, const PixelBuffer& rgba, uint32_t w, uint32_t h) {
    const unsigned all = default_thread_count();
    double reference = 0.0, one = 0.0, many = 0.0;
    size_t reference_size = 0, ours_size = 0;
    const ProcessorTime before = processor_time();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const Bytes ref = bench::libpng_encode(rgba, w, h);
        reference += seconds_since(start);
        start = std::chrono::steady_clock::now();
        const EncodedFile single = encode_png(picture_view(rgba, w, h), 1);
        one += seconds_since(start);
        start = std::chrono::steady_clock::now();
        const EncodedFile threaded = encode_png(picture_view(rgba, w, h), all);
        many += seconds_since(start);
        if (!single || !threaded || single.bytes != threaded.bytes) {
            state.SkipWithError("the file differs between one thread and all");
            return;
        }
        reference_size = ref.size();
        ours_size = single.bytes.size();
    }
    const ProcessorTime after = processor_time();
    const EncodedFile check = encode_png(picture_view(rgba, w, h), all);
    if (!check || !decodes_to(check.bytes, rgba, w, h)) {
        state.SkipWithError("libpng does not read back the input");
        return;
    }
    const double n = double(state.iterations());
    state.counters["threads"] = all;
    state.counters["libpng_ms"] = 1e3 * reference / n;
    state.counters["one_ms"] = 1e3 * one / n;
    state.counters["one_x"] = one > 0 ? reference / one : 0;
    state.counters["all_ms"] = 1e3 * many / n;
    state.counters["all_x"] = many > 0 ? reference / many : 0;
    state.counters["size_ratio"] = reference_size ? double(ours_size) / double(reference_size) : 0;
    const double busy = after.busy - before.busy;
    state.counters["stolen"] = busy > 0 ? (after.stolen - before.stolen) / busy : 0;
}

void BM_PngScene(benchmark::State& state) {
    png_against_libpng(state, scene_rgba(), W, H);
}

void png_corpus(benchmark::State& state, const bench::CorpusPicture* picture) {
    // Decoded once, on first use, so the run's setup stays short when filtered.
    static std::map<const bench::CorpusPicture*, bench::CorpusImage> loaded;
    auto found = loaded.find(picture);
    if (found == loaded.end()) {
        try {
            found = loaded.emplace(picture, bench::load_corpus_picture(*picture)).first;
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
    }
    png_against_libpng(state, found->second.rgba, found->second.width, found->second.height);
}

// An unoptimised build (the brief run that proves the benchmarks work) takes the 1920 x 1080
// pictures only: the 3840 x 2160 ones add nothing to that proof but time.
const bool corpus_registered = [] {
    for (const bench::CorpusPicture& p : bench::corpus_pictures()) {
#ifndef NDEBUG
        if (std::string(p.name).find("_2160") != std::string::npos) {
            continue;
        }
#endif
        benchmark::RegisterBenchmark((std::string("BM_PngCorpus/") + p.name).c_str(), png_corpus,
                                     &p)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

void BM_JpegAgainstTurbojpeg(benchmark::State& state) {
    const PixelBuffer& rgba = scene_rgba();
    const unsigned threads = threads_of(state);
    tjhandle handle = tjInitCompress();
    double ours = 0.0, reference = 0.0;
    Bytes ours_file, reference_file;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        reference_file = turbojpeg_encode(handle, rgba, W, H);
        reference += seconds_since(start);
        start = std::chrono::steady_clock::now();
        EncodedFile jpeg = encode_jpeg(picture_view(rgba, W, H), 90, threads);
        ours += seconds_since(start);
        ours_file = std::move(jpeg.bytes);
    }
    tjDestroy(handle);
    const double n = double(state.iterations());
    const double ours_psnr = psnr(rgba, ours_file);
    const double reference_psnr = psnr(rgba, reference_file);
    state.counters["threads"] = threads;
    state.counters["ours_ms"] = 1e3 * ours / n;
    state.counters["turbo_ms"] = 1e3 * reference / n;
    state.counters["throughput_ratio"] = ours > 0 ? reference / ours : 0;
    state.counters["size_ratio"] = double(ours_file.size()) / double(reference_file.size());
    state.counters["psnr_ours"] = ours_psnr;
    state.counters["psnr_turbo"] = reference_psnr;
    state.counters["psnr_delta"] = ours_psnr - reference_psnr;
}

void BM_BuildPdf(benchmark::State& state) {
    const PixelBuffer& rgba = scene_rgba();
    size_t size = 0;
    for (auto _ : state) {
        const EncodedFile pdf = build_pdf(picture_view(rgba, W, H));
        size = pdf.bytes.size();
        benchmark::DoNotOptimize(pdf.bytes.data());
    }
    state.counters["file_bytes"] = double(size);
}

BENCHMARK(BM_PngScene)->Unit(benchmark::kMillisecond);
// 1: one thread; 0: one per hardware thread.
BENCHMARK(BM_JpegAgainstTurbojpeg)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildPdf)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zeplar
