#pragma once
// An overlay shown over fake displays, with every fake reset and the settings as new: the
// start of the tests that drive the overlay's handlers from show to hide.
#include "fakes/fake_autostart.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_export.h"
#include "fakes/fake_files.h"
#include "fakes/fake_screen.h"
#include "fakes/fake_window.h"
#include "fakes/render_fixture.h"
#include "input/show_hide.h"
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

// A shown 800 x 600 overlay without the show's own work: the toolbar at its top-left, the
// pen current, the texts in English, the settings as new and the fakes reset.
inline void visible_overlay_800x600(OverlayState& s) {
    save_settings(SettingsRecord{});
    fake::reset_files();
    fake::reset_window();
    fake::reset_screen();
    fake::reset_run_key();
    fake::screen().rect = ScreenRect{0, 0, 800, 600};
    OVERLAY_VISIBLE = true;
    s = fake::drawing_state(800, 600);
    s.hwnd = reinterpret_cast<WindowHandle>(0x42);
    s.ui.layout_width = 800;
    s.ui.toolbar_x = 0;
    s.ui.toolbar_y = 30;
    s.ui.language = Language::English;
}

} // namespace zeplar::test
