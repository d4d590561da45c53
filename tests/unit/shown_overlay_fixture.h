#pragma once
// An overlay shown over fake displays, with every fake reset and the settings as new: the
// start of the tests that drive the overlay's handlers from show to hide.
#include "app/show_hide.h"
#include "fakes/fake_autostart.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_export.h"
#include "fakes/fake_files.h"
#include "fakes/fake_screen.h"
#include "fakes/fake_window.h"
#include "fakes/render_fixture.h"
#include "settings/settings.h"

#include <vector>

namespace zeplar::test {

// The overlay covers width x height at the origin; the pointer stands at (100, 500); the
// texts are English and no status message is left from the show.
inline void show_over_displays(OverlayState& s, uint32_t width, uint32_t height,
                               std::vector<DisplayEntry> displays, TimePoint now) {
    fake::reset_files();
    fake::reset_window();
    fake::reset_run_key();
    fake::reset_screen();
    fake::reset_export();
    forget_cached_settings();
    save_settings(SettingsRecord{});
    fake::set_now(now);
    fake::screen().rect =
        ScreenRect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    fake::screen().displays = std::move(displays);
    fake::window_log().cursor = ScreenPoint{100, 500};
    OVERLAY_VISIBLE = false;
    s = fake::drawing_state(width, height);
    s.hwnd = reinterpret_cast<WindowHandle>(0x1234);
    show_overlay(&s);
    s.ui.language = Language::English;
    s.toast_text.reset();
}

} // namespace zeplar::test
