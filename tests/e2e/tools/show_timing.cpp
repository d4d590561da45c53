// Where the time of a show goes: the program's own show_overlay on a window like the
// overlay, with its pieces timed one by one on the same desktop. Prints one JSON object to the
// file named by its first argument, times in milliseconds, each the median of several shows:
//   system_copy   the system's copy of the screen alone (BitBlt and GetDIBits)
//   capture       the whole capture: the copy, the display list, the alpha bytes and the
//                 samples the blur is made from
//   displays      the system's list of displays alone
//   own_work      the program's pass over the copied pixels alone (alpha bytes and the blur's
//                 samples), on the same buffers: what the program adds to the copy
//   bitmaps       the Direct2D bitmaps as a show refreshes them: the screen's written over in
//                 place, the blurred one left for the first frame that draws it
//   blurred_bitmap the blurred copy's and its bitmap's making, paid by the first frame on the
//                 blurred board
//   show          show_overlay from start to end, its own first frame included
//   first_frame   show less capture and bitmaps: placing, showing and focusing the window
//                 and drawing the first frame on it
//   next_frame    one more frame on the shown window, for comparison
#include "canvas/canvas.h"
#include "canvas/render_context.h"
#include "capture/blur.h"
#include "capture/screen.h"
#include "capture/screen_seam.h"
#include "input/overlay_capture.h"
#include "input/show_hide.h"
#include "overlay/state.h"
#include "render/frame.h"
#include "settings/settings.h"

#include <objbase.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace zeplar;
using Clock = std::chrono::steady_clock;

constexpr int SHOWS = 7;

double since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void pump(DWORD millis) {
    const DWORD end = GetTickCount() + millis;
    MSG msg;
    do {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    } while (GetTickCount() < end);
}

void hide(OverlayState& state) {
    ShowWindow(state.hwnd, SW_HIDE);
    OVERLAY_VISIBLE = false;
    pump(150);
}

int run(const wchar_t* out_path) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = L"ZeplarShowTimingClass";
    RegisterClassExW(&wc);

    // As start-up makes them: the first capture, the window over it, the state, the render
    // objects.
    DesktopCapture capture = capture_desktop();
    HWND window =
        CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, wc.lpszClassName, L"Zeplar", WS_POPUP,
                        capture.origin_x, capture.origin_y, static_cast<int>(capture.width),
                        static_cast<int>(capture.height), nullptr, nullptr, instance, nullptr);
    if (!window) {
        return 1;
    }
    OverlayState state = make_overlay_state(std::move(capture), current_settings(), Cursors{},
                                            window, monotonic_now());
    state.render = create_render_context(window, state.width, state.height);
    if (!state.render.d2d_factory) {
        return 2;
    }
    show_overlay(&state); // sizes everything once, as the first show after start-up does
    hide(state);

    std::vector<double> system_copy, displays, own_work, captures, bitmaps, blurred, shows, frames;
    PixelBuffer pixels(size_t{state.width} * state.height * 4);
    size_t listed_count = 0;
    for (int i = 0; i < SHOWS; ++i) {
        auto t = Clock::now();
        copy_screen_into(state.origin_x, state.origin_y, state.width, state.height, pixels.data());
        system_copy.push_back(since(t));

        t = Clock::now();
        listed_count = enumerate_displays().size();
        displays.push_back(since(t));

        t = Clock::now();
        make_opaque_and_keep_blur(state.screen_pixels, state.width, state.height,
                                  state.blurred_pixels);
        own_work.push_back(since(t));

        t = Clock::now();
        recapture_desktop(state);
        captures.push_back(since(t));

        t = Clock::now();
        update_capture_bitmaps(state);
        bitmaps.push_back(since(t));

        t = Clock::now();
        (void)blurred_bitmap(state.render);
        blurred.push_back(since(t));

        t = Clock::now();
        show_overlay(&state);
        shows.push_back(since(t));

        t = Clock::now();
        render_frame(state);
        frames.push_back(since(t));
        hide(state);
    }

    const double copy_ms = median(system_copy);
    const double capture_ms = median(captures);
    const double bitmaps_ms = median(bitmaps);
    const double frame_ms = median(frames);
    const double show_ms = median(shows);
    char line[512];
    std::snprintf(line, sizeof(line),
                  "{\"width\": %u, \"height\": %u, \"system_copy\": %.2f, \"capture\": %.2f, "
                  "\"displays\": %.2f, \"own_work\": %.2f, \"bitmaps\": %.2f, \"show\": %.2f, "
                  "\"first_frame\": %.2f, \"next_frame\": %.2f, \"blurred_bitmap\": %.2f, "
                  "\"display_count\": %zu}\n",
                  state.width, state.height, copy_ms, capture_ms, median(displays),
                  median(own_work), bitmaps_ms, show_ms, show_ms - capture_ms - bitmaps_ms,
                  frame_ms, median(blurred), listed_count);
    FILE* out = _wfopen(out_path, L"wb");
    if (!out) {
        return 3;
    }
    std::fputs(line, out);
    std::fclose(out);
    DestroyWindow(window);
    CoUninitialize();
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        return 64;
    }
    return run(argv[1]);
}
