"""The live screen on the real program: drawn over a program that keeps changing beneath it,
letting the pointer and the keys through to that program and taking them back, hidden and
brought back with its drawing, and saved as the desktop with the drawing.

The program beneath is the backdrop helper (tests/e2e/tools/live_backdrop.cpp): grey, with a
panel whose colour changes every half second and a button. A compositing manager (xcompmgr)
runs on the display, as a desktop with transparent windows has one.
"""

import os
import subprocess
import time

import pytest

import harness
from harness import wait_until
from test_drawing import RED, ScreenWaits, close_to, near_colour
from test_tray_and_hotkeys import DEFAULT_SETTINGS_TEXT, overlay_visible, tray_window

WIDTH, HEIGHT = 1600, 900
GREY = (128, 128, 128)
PANEL = (100, 200, 900, 800)
PANEL_COLOURS = [(230, 40, 40), (40, 60, 230), (30, 200, 60)]
BUTTON = (1300, 340)
# The toolbar's place: centred on a whole pixel with its width (1237 px with the pen
# current), 30 px from the top.
TOOLBAR = ((WIDTH - 1237) // 2, 30, (WIDTH - 1237) // 2 + 1237, 78)
# The button that brings drawing back: 44 px, centred near the top of the display.
RESUME = (WIDTH // 2, 30 + 22)
# The first rectangle lies on the panel, the second on the grey beside it.
FIRST = ((300, 350), (700, 650))
SECOND = ((1000, 500), (1500, 700))
BACKDROP_EXE = harness.BUILD / "zeplar_live_backdrop.exe"

pytestmark = pytest.mark.desktop(width=WIDTH, height=HEIGHT)


def panel_colour(pixel):
    """Which of the panel's colours the pixel shows, or None."""
    for i, colour in enumerate(PANEL_COLOURS):
        if close_to(pixel, colour, 8):
            return i
    return None


def edge_points(rect):
    """A point in the middle of each side of a rectangle outline."""
    (l, t), (r, b) = rect
    return [((l + r) // 2, t), ((l + r) // 2, b), (l, (t + b) // 2), (r, (t + b) // 2)]


def outline_shown(shot, rect):
    return all(near_colour(shot, x, y, RED, reach=3, tolerance=12) for x, y in edge_points(rect))


def outline_gone(shot, rect):
    return not any(near_colour(shot, x, y, RED, reach=3, tolerance=12)
                   for x, y in edge_points(rect))


def toolbar_shown(shot):
    """The toolbar's dark body covers the grey along most of its middle row (its buttons'
    glyphs are light)."""
    l, t, r, b = TOOLBAR
    row = [shot.getpixel((x, (t + b) // 2)) for x in range(l + 20, r - 20, 5)]
    return sum(1 for p in row if max(p) < 60) > 0.6 * len(row)


def resume_button_shown(shot):
    """The resume button's blue face, where the toolbar stood."""
    r, g, b = shot.getpixel((RESUME[0] - 12, RESUME[1] + 12))
    return b > 200 and r < 80


def pill_box(image):
    """The inside of the status message's pill, centred near the bottom of the display, or
    None while no message shows."""
    y = HEIGHT - 90
    dark = [x for x in range(WIDTH // 2 - 300, WIDTH // 2 + 300)
            if max(image.getpixel((x, y))) < 80]
    if len(dark) < 100:
        return None
    return (dark[0] + 8, HEIGHT - 107, dark[-1] - 8, HEIGHT - 73)


class LiveScreen(ScreenWaits):
    """The backdrop program and Zeplar, with the live screen shown over the backdrop."""

    LAST_WAIT = "live-last-wait.png"
    pill_box = staticmethod(pill_box)

    def __init__(self, desktop, zeplar):
        self.desktop, self.zeplar = desktop, zeplar
        (zeplar.folder / "Zeplar.json").write_text(
            DEFAULT_SETTINGS_TEXT.replace('"hu"', '"en"'), encoding="utf-8")
        desktop.start_compositor()
        self.log = desktop.root / "backdrop.txt"
        desktop.start(harness.windows_path(BACKDROP_EXE), harness.windows_path(self.log))
        wait_until(lambda: "ready" in self.backdrop_log(), 30, 0.3, "the backdrop program")
        zeplar.start()
        zeplar.wait_started()
        tray_window(desktop)
        self.focus_backdrop()
        self.hotkey("ctrl+shift+2")
        wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the live screen")
        self.wait_for("the toolbar on the live screen", toolbar_shown, timeout=20)
        self.focus_overlay()

    def backdrop_log(self):
        return self.log.read_text() if self.log.exists() else ""

    def focus_backdrop(self):
        """A person's desktop has a program in front: keys reach Wine through it."""
        self.desktop.xdotool("search", "--name", "^Live backdrop$", "windowfocus")
        time.sleep(0.3)

    def focus_overlay(self):
        """Keys go to the window with the X focus; a person's click would put it there."""
        self.desktop.xdotool("search", "--name", "^Zeplar$", "windowfocus")
        time.sleep(0.3)

    def hotkey(self, combo):
        self.desktop.xdotool("key", "--clearmodifiers", combo)

    def shot(self, name=None):
        return self.desktop.screenshot(name)

    def rectangle(self, rect):
        (x0, y0), (x1, y1) = rect
        d = self.desktop
        d.xdotool("mousemove", x0, y0)
        time.sleep(0.05)
        d.xdotool("mousedown", 1)
        for i in range(1, 9):
            d.xdotool("mousemove", x0 + (x1 - x0) * i // 8, y0 + (y1 - y0) * i // 8)
            time.sleep(0.02)
        time.sleep(0.2)
        d.xdotool("mouseup", 1)


@pytest.fixture
def live(desktop, zeplar):
    if not BACKDROP_EXE.exists():
        pytest.skip(f"{BACKDROP_EXE} is not built")
    return LiveScreen(desktop, zeplar)


def test_drawing_over_a_changing_program_letting_it_through_and_bringing_it_back(live):
    desktop = live.desktop
    live.hotkey("r")  # the rectangle outline
    time.sleep(0.4)
    live.rectangle(FIRST)
    live.wait_for("the first rectangle", lambda shot: outline_shown(shot, FIRST))
    # The blur needs a frozen picture: its key says so, and the rectangle stays in hand.
    live.hotkey("x")
    live.wait_message("Not available on the live screen")

    # The panel keeps changing where nothing is drawn, inside the rectangle and outside it,
    # while the rectangle stays.
    inside, outside = (500, 500), (150, 750)
    seen_inside, seen_outside = set(), set()
    for i in range(8):
        shot = live.shot(f"live-changing-{i}" if i < 2 else None)
        assert outline_shown(shot, FIRST), f"the rectangle is gone in screenshot {i}"
        seen_inside.add(panel_colour(shot.getpixel(inside)))
        seen_outside.add(panel_colour(shot.getpixel(outside)))
        time.sleep(0.3)
    assert len(seen_inside - {None}) >= 2, f"the panel under the drawing kept still: {seen_inside}"
    assert len(seen_outside - {None}) >= 2, f"the panel beside it did not change: {seen_outside}"
    assert None not in seen_inside | seen_outside, "the panel showed a colour it does not have"

    # Passing through: the toolbar gives way to the one button, the rectangle stays, and a
    # click on the program's button reaches it.
    live.hotkey("ctrl+shift+2")
    passing = live.wait_for("the resume button instead of the toolbar",
                            lambda shot: resume_button_shown(shot) and not toolbar_shown(shot))
    passing.save(harness.ARTEFACTS / "live-passing.png")
    assert outline_shown(passing, FIRST)
    live.wait_message("Mouse passes through")
    desktop.click(*BUTTON)
    wait_until(lambda: "pressed 1" in live.backdrop_log(), 10, 0.2, "the click on the button")
    # Esc is the program's too: it reaches it, and the live screen stays with its drawing.
    # (The display has no window manager to move the X focus to the program the overlay
    # gave the keyboard back to; the focus is put there as one would.)
    live.focus_backdrop()
    desktop.xdotool("key", "Escape")
    wait_until(lambda: "key 27" in live.backdrop_log(), 10, 0.2, "Esc in the program beneath")
    time.sleep(0.5)
    assert overlay_visible(live.zeplar), "Esc hid the live screen while passing through"
    assert outline_shown(live.shot(), FIRST)

    # The button brings drawing back; a second rectangle joins the first.
    desktop.click(*RESUME)
    live.wait_for("the toolbar back", toolbar_shown)
    live.wait_message("Drawing")
    live.focus_overlay()
    live.rectangle(SECOND)
    both = live.wait_for("both rectangles",
                         lambda shot: outline_shown(shot, FIRST) and outline_shown(shot, SECOND))
    both.save(harness.ARTEFACTS / "live-both.png")
    assert "pressed 2" not in live.backdrop_log(), "a click while drawing reached the program"

    # Esc hides the live screen; the next live show brings both back with Ctrl+Z.
    desktop.xdotool("key", "Escape")
    wait_until(lambda: not overlay_visible(live.zeplar), 10, 0.2, "the live screen to hide")
    hidden = live.wait_for("the drawing gone",
                           lambda shot: outline_gone(shot, FIRST) and outline_gone(shot, SECOND))
    assert not toolbar_shown(hidden)
    live.focus_backdrop()
    live.hotkey("ctrl+shift+2")
    wait_until(lambda: overlay_visible(live.zeplar), 15, 0.2, "the live screen again")
    shown = live.wait_for("the toolbar again", toolbar_shown, timeout=20)
    live.focus_overlay()
    assert outline_gone(shown, FIRST) and outline_gone(shown, SECOND), "a show starts empty"
    live.hotkey("ctrl+z")
    back = live.wait_for("both rectangles back",
                         lambda shot: outline_shown(shot, FIRST) and outline_shown(shot, SECOND))
    back.save(harness.ARTEFACTS / "live-back.png")


def test_ctrl_s_saves_the_desktop_as_it_is_then_with_the_drawing_and_no_toolbar(live):
    from PIL import Image

    from test_export import out_folder, type_path_and_save, wait_file

    desktop = live.desktop
    live.hotkey("r")
    time.sleep(0.4)
    live.rectangle(FIRST)
    live.wait_for("the rectangle", lambda shot: outline_shown(shot, FIRST))
    target = out_folder(desktop) / "live.png"
    live.hotkey("ctrl+s")
    type_path_and_save(desktop, r"C:\out\live")
    saved = Image.open(wait_file(target)).convert("RGB")
    saved.save(harness.ARTEFACTS / "live-saved.png")
    assert saved.size == (WIDTH, HEIGHT)
    # The drawing over the program as it was: its panel in one of its colours, the grey and
    # the button beside it.
    assert outline_shown(saved, FIRST)
    assert panel_colour(saved.getpixel((500, 500))) is not None
    assert panel_colour(saved.getpixel((150, 750))) is not None
    assert close_to(saved.getpixel((1000, 150)), GREY, 3)
    assert close_to(saved.getpixel((1250, 320)), saved.getpixel((1390, 370)), 10)
    # Nothing of the overlay's own: no toolbar, no status message, no trace of alpha darkening
    # the picture.
    l, t, r, b = TOOLBAR
    assert all(close_to(saved.getpixel((x, (t + b) // 2)), GREY, 3) for x in range(l, r, 25))
    assert all(close_to(saved.getpixel((x, HEIGHT - 90)), GREY, 3) for x in range(600, 1000, 25))
    # And the live screen goes on over the program.
    shot = live.wait_for("the live screen after the save",
                         lambda s: toolbar_shown(s) and outline_shown(s, FIRST))
    assert panel_colour(shot.getpixel((500, 500))) is not None
