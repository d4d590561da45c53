"""A snip pinned over the desktop, as a person uses it: the snip bar's Pin hides the overlay and
leaves the region, with what was drawn in it, floating where it was cut from; the pin is
dragged, scaled with the wheel, copied with Ctrl+C and closed with Esc; a later show of the
overlay freezes the screen with the pin on it and covers it.

The program's windows are read with the probe; the pin's pixels are read off the screen and
compared with the overlay's own frozen picture, the clipboard is read inside Wine.
"""

import time

import pytest

import harness
from harness import wait_until
from test_export import (PEN, SNIP_BUTTON, dib_picture, read_clipboard_dib, show_overlay)
from test_tray_and_hotkeys import differing_pixels, overlay_visible, press_hotkey

WIDTH, HEIGHT = 1280, 800
SNIP = (250, 350, 550, 500)  # 300 x 150
RECTANGLE = ((300, 380), (480, 460))  # drawn inside the snip
# The bar sits 8 below the selection at its left; Pin is its fourth button, x + 274 to x + 358.
PIN_BUTTON = (250 + 316, 500 + 28)
MARGIN = 6  # the frame and the shadow around the picture
FRAME = (10, 133, 255)
WS_EX_TOPMOST, WS_EX_TOOLWINDOW, WS_EX_APPWINDOW = 0x8, 0x80, 0x40000

pytestmark = pytest.mark.desktop(width=WIDTH, height=HEIGHT)


def pins(desktop):
    return [w for w in desktop.find_windows("ZeplarPinClass") if w["visible"]]


def picture_box(pin):
    """The picture's rectangle on the screen: the window less its margin."""
    return (pin["left"] + MARGIN, pin["top"] + MARGIN, pin["right"] - MARGIN,
            pin["bottom"] - MARGIN)


def foreground(desktop):
    out = desktop.root / "foreground.txt"
    rc, text = desktop.wine(str(harness.PROBE), "foreground", harness.windows_path(out))
    assert rc == 0, text
    return int(out.read_text().split()[0])


def count_near(image, box, colour, tolerance=40):
    l, t, r, b = box
    pixels = image.load()
    return sum(1 for y in range(t, b) for x in range(l, r)
               if all(abs(pixels[x, y][c] - colour[c]) <= tolerance for c in range(3)))


def draw_rectangle_and_snip(desktop):
    """Draws a rectangle with the R tool, then snips around it; returns the overlay's picture
    with the rectangle on it, taken before the snip tool dims the screen."""
    desktop.xdotool("search", "--name", "^Zeplar$", "windowfocus")
    time.sleep(0.3)
    desktop.key("r")
    time.sleep(0.3)
    desktop.drag(*RECTANGLE[0], *RECTANGLE[1], steps=10)
    desktop.move(900, 700)  # the brush cursor away from the snip
    drawn = wait_until(lambda: (lambda s: s if count_near(s, SNIP, PEN) > 300 else None)(
        desktop.screenshot()), 10, 0.3, "the rectangle")
    time.sleep(0.5)
    drawn = desktop.screenshot("pin-drawn")
    desktop.click(*SNIP_BUTTON)
    time.sleep(0.3)
    desktop.drag(*SNIP, steps=8)
    time.sleep(0.5)
    return drawn


def pin_snip(desktop, zeplar):
    drawn = draw_rectangle_and_snip(desktop)
    desktop.screenshot("pin-bar")
    desktop.click(*PIN_BUTTON)
    wait_until(lambda: not overlay_visible(zeplar), 15, 0.2, "the overlay to hide")
    pin = wait_until(lambda: (pins(desktop) or [None])[0], 15, 0.3, "the pinned window")
    return drawn, pin


def test_a_pinned_snip_stands_where_it_was_cut_and_follows_drag_wheel_copy_and_esc(desktop,
                                                                                    zeplar):
    show_overlay(desktop, zeplar)
    drawn, pin = pin_snip(desktop, zeplar)

    # A top-most tool window, in no task bar, the region's size at the region's place.
    assert picture_box(pin) == SNIP
    assert pin["ex_style"] & WS_EX_TOPMOST and pin["ex_style"] & WS_EX_TOOLWINDOW
    assert not pin["ex_style"] & WS_EX_APPWINDOW
    assert foreground(desktop) != pin["hwnd"], "the pin took the focus without a click"
    expected = drawn.crop(SNIP)
    # The overlay's last frame leaves the X screen a moment after the hide; then the pin's
    # frame, in the accent colour, shows 1 pixel outside the picture.
    frame = ((SNIP[0] - 1, 420), (SNIP[2], 420), (400, SNIP[1] - 1), (400, SNIP[3]))
    shot = wait_until(lambda: (lambda s: s if all(s.getpixel(p) == FRAME for p in frame) else None)(
        desktop.screenshot()), 10, 0.3, "the pin's frame")
    shot.save(harness.ARTEFACTS / "pin-opened.png")
    assert shot.crop(SNIP) == expected, "the pin shows the region as the overlay showed it"
    assert count_near(shot, SNIP, PEN) > 300, "the rectangle is in the pin"

    # A drag by (+100, +50) moves it by exactly that.
    desktop.drag(400, 420, 500, 470, steps=10)
    moved = (SNIP[0] + 100, SNIP[1] + 50, SNIP[2] + 100, SNIP[3] + 50)
    pin = wait_until(lambda: next((p for p in pins(desktop) if picture_box(p) == moved), None),
                     10, 0.3, "the pin at its new place")
    shot = wait_until(lambda: (lambda s: s if s.crop(moved) == expected else None)(
        desktop.screenshot()), 10, 0.3, "the picture at the new place")
    shot.save(harness.ARTEFACTS / "pin-moved.png")

    # Two notches up scale it to 150 % around the pointer: the picture's point under the
    # pointer stays under it (within the rounding of each step).
    pointer = (500, 470)
    desktop.move(*pointer)
    desktop.xdotool("click", "4")
    time.sleep(0.2)
    desktop.xdotool("click", "4")

    def scaled():
        for p in pins(desktop):
            l, t, r, b = picture_box(p)
            if (r - l, b - t) == (450, 225):
                return p
        return None

    pin = wait_until(scaled, 10, 0.3, "the pin at 150 %")
    l, t, r, b = picture_box(pin)
    assert abs(l - (pointer[0] - (pointer[0] - moved[0]) * 1.5)) <= 2, l
    assert abs(t - (pointer[1] - (pointer[1] - moved[1]) * 1.5)) <= 2, t
    desktop.screenshot("pin-scaled-with-label")
    # Once the label has faded the picture is the region scaled.
    time.sleep(2)
    desktop.move(1200, 760)
    time.sleep(0.3)
    shot = desktop.screenshot("pin-scaled")
    from PIL import Image
    bigger = expected.resize((450, 225), Image.NEAREST)
    assert differing_pixels(shot.crop((l, t, r, b)), bigger, []) < 450 * 225 // 9 // 50
    assert count_near(shot, (l, t, r, b), PEN) > 400

    # A click gives it the focus; Ctrl+C copies its picture at full size.
    desktop.click(l + 20, t + 20)
    wait_until(lambda: foreground(desktop) == pin["hwnd"], 10, 0.3, "the pin in the foreground")
    assert picture_box(pins(desktop)[0]) == (l, t, r, b), "a click is no drag"
    desktop.key("ctrl+c")

    def copied():
        try:
            picture = dib_picture(read_clipboard_dib(desktop))
        except (AssertionError, Exception):
            return None
        return picture if picture.size == (300, 150) else None

    picture = wait_until(copied, 10, 0.5, "the pin's picture on the clipboard")
    assert differing_pixels(expected, picture, []) == 0

    # Esc closes it.
    desktop.key("Escape")
    wait_until(lambda: not desktop.find_windows("ZeplarPinClass"), 10, 0.3, "the pin to close")
    shot = desktop.screenshot("pin-closed")
    assert shot.crop((l, t, r, b)) != bigger
    assert zeplar.pids(), "the program goes on"


def test_a_later_show_freezes_the_pin_and_covers_it(desktop, zeplar):
    show_overlay(desktop, zeplar)
    drawn, pin = pin_snip(desktop, zeplar)
    expected = drawn.crop(SNIP)
    wait_until(lambda: desktop.screenshot().crop(SNIP) == expected, 10, 0.3, "the pin")

    toolbar = (SNIP_BUTTON[0], 40)
    bare = desktop.screenshot().getpixel(toolbar)
    press_hotkey(desktop, "ctrl+2")
    wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the overlay again")
    wait_until(lambda: desktop.screenshot().getpixel(toolbar) != bare, 15, 0.3, "the toolbar")
    # The overlay stands above the pin (the probe lists windows top first) ...
    order = [w["class"] for w in desktop.windows() if w["visible"]]
    assert order.index("ZeplarOverlayClass") < order.index("ZeplarPinClass"), order
    # ... and its frozen screen holds the pin as it was on the screen.
    time.sleep(1)
    shot = desktop.screenshot("pin-under-overlay")
    assert shot.crop(SNIP) == expected
    # The snip tool dims the whole frozen screen, where the pin stands too.
    desktop.click(*SNIP_BUTTON)
    spot = (400, 360)
    dimmed = wait_until(lambda: (lambda s: s if s.getpixel(spot) != shot.getpixel(spot) else None)(
        desktop.screenshot()), 10, 0.3, "the dimmed screen")
    dimmed.save(harness.ARTEFACTS / "pin-dimmed-by-the-overlay.png")
    before, after = shot.getpixel(spot), dimmed.getpixel(spot)
    assert all(a < b for a, b in zip(after, before) if b > 20), (before, after)

    # Hidden again, the pin is still there.
    press_hotkey(desktop, "ctrl+2")
    wait_until(lambda: not overlay_visible(zeplar), 15, 0.2, "the overlay to hide")
    assert pins(desktop)
