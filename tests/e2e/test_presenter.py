"""The presenter's pointers on the real program: the laser's trail fades by itself and never
becomes a shape, the spotlight dims all but the pointer's circle and stays out of a saved
picture, and the highlighted cursor puts its disc under the pointer.

The toolbar starts at x 21 (centred on a whole pixel with its width, 1237 px with the pen
current); the undo button is 709 to 745 px into it.
"""

import time

import pytest

import harness
from harness import wait_until
from test_drawing import (BACKGROUND, HEIGHT, RED, WIDTH, close_to, near_colour,  # noqa: F401
                          overlay)
from test_export import (differing_pixels, focus_overlay, out_folder, show_overlay,
                         type_path_and_save, wait_file)

pytestmark = pytest.mark.desktop(width=WIDTH, height=HEIGHT)

TOOLBAR_X = (WIDTH - 1237) // 2  # on a whole pixel
UNDO_BOX = (TOOLBAR_X + 709, 30 + 6, TOOLBAR_X + 745, 30 + 42)
TRAIL = [(200, 300), (600, 300), (600, 500)]


def keep(shot, name):
    """A screenshot kept for a person to look at."""
    harness.ARTEFACTS.mkdir(parents=True, exist_ok=True)
    shot.save(harness.ARTEFACTS / name)


def undo_brightness(image):
    """The brightest channel inside the undo button: its glyph is grey while there is nothing
    to undo and nearly white once there is."""
    l, t, r, b = UNDO_BOX
    return max(max(image.getpixel((x, y))) for y in range(t, b) for x in range(l, r))


SPOTS = [(x, 300) for x in range(220, 600, 20)] + [(600, y) for y in range(320, 461, 20)]


def trail_points(shot):
    """How many of the points along the trail's path show the laser's red."""
    return sum(1 for x, y in SPOTS if near_colour(shot, x, y, RED, reach=3, tolerance=12))


def trail_gone(shot):
    """Whether the path shows the frozen screen again, glow and all, a little around it too
    (its end stays clear of the dot that follows the pointer)."""
    return all(close_to(shot.getpixel((x + dx, y + dy)), BACKGROUND, 3)
               for x, y in SPOTS for dx in (-8, 0, 8) for dy in (-8, 0, 8))


def test_a_laser_drag_shows_a_red_trail_that_is_gone_3_s_after_release(overlay):
    desktop = overlay.desktop
    before = overlay.shot()
    assert undo_brightness(before) < 140, "the undo button starts grey"
    overlay.key("k")  # a tap: the laser for good
    time.sleep(0.4)
    desktop.xdotool("mousemove", *TRAIL[0])
    time.sleep(0.1)
    desktop.xdotool("mousedown", 1)
    released = None
    try:
        for (x0, y0), (x1, y1) in zip(TRAIL, TRAIL[1:]):
            for i in range(1, 21):
                desktop.xdotool("mousemove", x0 + (x1 - x0) * i // 20, y0 + (y1 - y0) * i // 20)
                time.sleep(0.01)
        held = overlay.wait_for("the whole trail while the button is held",
                                lambda shot: trail_points(shot) >= 24, timeout=10)
        keep(held, "laser-held.png")
    finally:
        desktop.xdotool("mouseup", 1)
        released = time.monotonic()
    # Whole for a moment after the release...
    just_after = overlay.shot()
    assert time.monotonic() - released > 0.8 or trail_points(just_after) >= 24
    # ...and gone, glow and all, within 3 s of it (whole 0.8 s, then fading over 0.7 s).
    gone = overlay.wait_for("the trail to fade away", trail_gone, timeout=3.0)
    gone_after = time.monotonic() - released
    keep(gone, "laser-gone.png")
    assert gone_after <= 3.0, f"the trail went only after {gone_after:.2f} s"
    assert gone_after >= 0.6, f"the trail went already after {gone_after:.2f} s"
    # It drew nothing: the undo button is still grey, and the path stays clear.
    time.sleep(0.5)
    after = overlay.shot()
    assert undo_brightness(after) < 140, "the laser left something to undo"
    assert trail_gone(after)

    # The check itself tells: a line drawn now lights the undo button.
    overlay.key("l")
    time.sleep(0.4)
    overlay.drag((300, 650), (700, 650))
    lit = overlay.wait_for("the undo button lit by a line",
                           lambda shot: undo_brightness(shot) > 170, timeout=10)
    assert near_colour(lit, 500, 650, RED, reach=3)


def brightness(pixel):
    return sum(pixel[:3])


def test_the_spotlight_dims_away_from_the_pointer_follows_it_and_a_saved_png_is_undimmed(
        desktop, zeplar):
    before = show_overlay(desktop, zeplar)
    focus_overlay(desktop)
    desktop.move(400, 400)
    time.sleep(0.3)
    desktop.key("f")
    near_spot, far_spot = (460, 400), (1000, 650)  # 60 px from the pointer, and far away

    def dimmed(shot, spot):
        was = brightness(before.getpixel(spot))
        now = brightness(shot.getpixel(spot))
        return abs(now - 0.35 * was) <= 12 and was > 60

    def lit(shot, spot):
        return all(abs(a - b) <= 3 for a, b in zip(shot.getpixel(spot), before.getpixel(spot)))

    on = wait_until(lambda: (lambda s: s if dimmed(s, far_spot) and lit(s, near_spot) else None)(
        desktop.screenshot()), 10, 0.2, "the spotlight around the pointer")
    keep(on, "spotlight-on.png")

    # It follows the pointer: where it was is dimmed now, and the new place is lit.
    desktop.move(1000, 600)
    moved = wait_until(lambda: (lambda s: s if dimmed(s, near_spot) and lit(s, (1000, 650))
                                else None)(desktop.screenshot()), 10, 0.2,
                       "the spotlight at the pointer's new place")
    keep(moved, "spotlight-moved.png")

    # A picture saved with it on holds the desktop as it was, undimmed.
    desktop.key("ctrl+s")
    folder = out_folder(desktop)
    type_path_and_save(desktop, r"C:\out\spotlight.png")
    from PIL import Image

    saved = Image.open(wait_file(folder / "spotlight.png")).convert("RGB")
    assert differing_pixels(before, saved, []) == 0


def test_the_highlighted_cursor_puts_its_disc_under_the_pointer(overlay):
    desktop = overlay.desktop
    overlay.key("t")  # the text tool: the system's I-beam, no brush cursor of ours
    time.sleep(0.3)
    desktop.move(500, 400)
    time.sleep(0.3)
    plain = overlay.shot()
    disc_spots = [(500 + 20, 400), (500 - 20, 400), (500, 400 + 20), (500, 400 - 20)]
    for spot in disc_spots:
        assert close_to(plain.getpixel(spot), BACKGROUND)
    overlay.key("o")

    def yellowish(pixel):
        r, g, b = pixel[:3]
        return r > 215 and g > 205 and b < 175

    shot = overlay.wait_for("the disc under the pointer",
                            lambda s: all(yellowish(s.getpixel(p)) for p in disc_spots))
    keep(shot, "cursor-highlight.png")
    # Only around the pointer: 40 px away the screen is as it was.
    for spot in [(500 + 40, 400), (500, 400 + 40)]:
        assert close_to(shot.getpixel(spot), BACKGROUND)
    # It follows the pointer.
    desktop.move(800, 500)
    overlay.wait_for("the disc at the new place",
                     lambda s: yellowish(s.getpixel((820, 500))) and
                     close_to(s.getpixel((520, 400)), BACKGROUND))
