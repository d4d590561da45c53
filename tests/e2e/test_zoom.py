"""Zooming the frozen screen with Ctrl and the wheel: the picture magnified without
smoothing around a pointer that keeps its desktop point, a rectangle drawn while zoomed that
lands where it was drawn over, and a display saved while zoomed that is the unzoomed desktop.

The test picture is one-pixel checks whose coloured pixels say where they are on the desktop
(harness.one_pixel_checks), so a screenshot tells which desktop pixel each screen pixel shows.
"""

import time

import pytest

import harness
from harness import checks_point, wait_until
from test_drawing import near_colour, ocr
from test_export import (english_settings, focus_overlay, out_folder, type_path_and_save,
                         wait_file)
from test_tray_and_hotkeys import overlay_visible, press_hotkey, started

WIDTH, HEIGHT = 1280, 800
RED = (255, 59, 48)  # the default colour
# Close enough to the stroke's core to tell it from the test picture's reddish pixels, which
# lie further from it everywhere left of x = 1015.
RED_TOLERANCE = 8

pytestmark = pytest.mark.desktop(width=WIDTH, height=HEIGHT)


def show(desktop, zeplar, pointer):
    english_settings(zeplar)
    picture = harness.one_pixel_checks(WIDTH, HEIGHT)
    started(desktop, zeplar, picture)
    desktop.move(*pointer)
    before = desktop.screenshot()
    press_hotkey(desktop, "ctrl+2")
    wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the overlay")
    wait_until(lambda: desktop.screenshot().getpixel((640, 54)) != before.getpixel((640, 54)),
               15, 0.3, "the toolbar")
    focus_overlay(desktop)
    return picture


def ctrl_wheel(desktop, notches):
    desktop.xdotool("keydown", "ctrl")
    for _ in range(notches):
        desktop.xdotool("click", "4")
        time.sleep(0.15)
    desktop.xdotool("keyup", "ctrl")


def wait_message(desktop, text):
    """Until the status message reads the text. Its pill is found by its place (centred,
    90 px above the bottom, as wide as its text makes it): the checks around it are too
    dark for looking for the pill by its colour."""
    width = min(max(len(text + "×") * 9.5 + 44, 180), 580)
    box = (int(WIDTH / 2 - width / 2) + 12, HEIGHT - 107, int(WIDTH / 2 + width / 2) - 12,
           HEIGHT - 73)
    harness.wait_for_screen_text(
        desktop, lambda shot: shot.crop(box), lambda part: ocr(part, (0, 0, part.width,
                                                                       part.height)),
        lambda seen: text in seen, 10, f"the status message {text!r}")


def desktop_point_errors(shot, pointer, factor, box):
    """For each coloured screen pixel in the box, how far the desktop pixel it shows lies
    from the one a view that keeps the pointer's desktop point shows there; and how many
    were looked at."""
    px, py = pointer
    worst, seen = 0.0, 0
    for y in range(box[1], box[3]):
        for x in range(box[0], box[2]):
            point = checks_point(shot.getpixel((x, y)))
            if point is None:
                continue
            seen += 1
            want_x = px + (x + 0.5 - px) / factor
            want_y = py + (y + 0.5 - py) / factor
            worst = max(worst, abs(point[0] + 0.5 - want_x), abs(point[1] + 0.5 - want_y))
    return worst, seen


def block_alignment(shot, box, size):
    """The offsets (0 .. size-1) at which the box splits into exact size x size blocks of one
    colour each, neighbours different; None when there is none."""
    for ax in range(size):
        for ay in range(size):
            if all_blocks_exact(shot, box, size, ax, ay):
                return ax, ay
    return None


def all_blocks_exact(shot, box, size, ax, ay):
    l, t, r, b = box
    pixels = shot.load()
    for by in range(t + ay, b - size, size):
        for bx in range(l + ax, r - size, size):
            colour = pixels[bx, by]
            if any(pixels[bx + i, by + j] != colour for i in range(size) for j in range(size)):
                return False
            if pixels[bx + size, by] == colour or pixels[bx, by + size] == colour:
                return False  # one-pixel checks: the next desktop pixel is the other kind
    return True


POINTER = (641, 401)
# Below the brush cursor drawn at the pointer, above the status message.
BELOW = (561, 431, 721, 521)
ABOVE = (561, 291, 721, 381)


def test_wheel_zoom_keeps_the_pointers_desktop_point_and_shows_exact_squares(desktop, zeplar):
    show(desktop, zeplar, POINTER)
    unzoomed = desktop.screenshot("zoom-1x")
    worst, seen = desktop_point_errors(unzoomed, POINTER, 1.0, BELOW)
    assert seen > 1000 and worst <= 0.5

    ctrl_wheel(desktop, 2)
    wait_message(desktop, "Zoom: 1.5")
    shot = desktop.screenshot("zoom-1.5x")
    for box in (BELOW, ABOVE):
        worst, seen = desktop_point_errors(shot, POINTER, 1.5, box)
        assert seen > 1000
        assert worst <= 1.0, worst

    ctrl_wheel(desktop, 1)
    wait_message(desktop, "Zoom: 2")
    shot = desktop.screenshot("zoom-2x")
    for box in (BELOW, ABOVE):
        assert block_alignment(shot, box, 2) is not None, "no exact 2 x 2 blocks"
        worst, seen = desktop_point_errors(shot, POINTER, 2.0, box)
        assert seen > 1000
        assert worst <= 1.0, worst
    # Not the 1x picture any more: there the same box has no 2 x 2 blocks.
    assert block_alignment(unzoomed, BELOW, 2) is None


def red_outline_at(image, left, top, right, bottom):
    """Whether the red outline runs along all four sides of the rectangle (within 1 px of
    where it was drawn, 2 px of its stroke)."""
    sides = [(x, top) for x in range(left + 6, right - 5, 6)]
    sides += [(x, bottom) for x in range(left + 6, right - 5, 6)]
    sides += [(left, y) for y in range(top + 6, bottom - 5, 6)]
    sides += [(right, y) for y in range(top + 6, bottom - 5, 6)]
    return all(near_colour(image, x, y, RED, reach=3, tolerance=RED_TOLERANCE) for x, y in sides)


def red_pixels(image, box):
    l, t, r, b = box
    return sum(1 for y in range(t, b) for x in range(l, r)
               if near_colour(image, x, y, RED, reach=0, tolerance=RED_TOLERANCE))


def test_rectangle_drawn_at_four_lands_on_its_desktop_point_and_saves_unzoomed(desktop, zeplar):
    start = (500, 400)
    picture = show(desktop, zeplar, start)
    ctrl_wheel(desktop, 5)
    wait_message(desktop, "Zoom: 4")
    # Pressed where the desktop point is its own, dragged 240 x 160 screen pixels: 60 x 40
    # desktop pixels at 4x.
    end = (740, 560)
    desktop.xdotool("mousemove", *start)
    # The rectangle key held through the drag: a tap on a busy machine can be taken for a
    # hold that ends before the drag.
    desktop.xdotool("keydown", "r")
    time.sleep(0.3)
    desktop.xdotool("mousedown", 1)
    for i in range(1, 9):
        desktop.xdotool("mousemove", start[0] + (end[0] - start[0]) * i // 8,
                        start[1] + (end[1] - start[1]) * i // 8)
        time.sleep(0.03)
    time.sleep(0.3)
    desktop.xdotool("mouseup", 1)
    desktop.xdotool("keyup", "r")
    drawn = (500, 400, 560, 440)  # where it stands on the desktop
    zoomed = wait_until(lambda: (lambda s: s if red_outline_at(s, *start, *end) else None)(
        desktop.screenshot()), 10, 0.3, "the rectangle at 4x")
    harness.ARTEFACTS.mkdir(parents=True, exist_ok=True)
    zoomed.save(harness.ARTEFACTS / "zoom-4x-rectangle.png")

    # Saved while zoomed: the display as it is on the desktop.
    folder = out_folder(desktop)
    focus_overlay(desktop)
    desktop.key("ctrl+s")
    type_path_and_save(desktop, r"C:\out\zoomed.png")
    from PIL import Image

    saved = Image.open(wait_file(folder / "zoomed.png")).convert("RGB")
    saved.save(harness.ARTEFACTS / "zoom-saved.png")
    assert saved.size == (WIDTH, HEIGHT)
    assert red_outline_at(saved, *drawn)
    assert red_pixels(saved, (600, 470, 760, 580)) == 0  # nothing where it was seen at 4x
    for y in range(460, 780, 7):
        for x in range(40, 1240, 11):
            assert saved.getpixel((x, y)) == picture.getpixel((x, y)), (x, y)

    focus_overlay(desktop)
    desktop.key("ctrl+0")
    wait_message(desktop, "Zoom: 1")
    desktop.move(1200, 600)  # the brush cursor away from the rectangle
    time.sleep(0.5)
    shot = desktop.screenshot("zoom-back-to-1x")
    assert red_outline_at(shot, *drawn)
    assert red_pixels(shot, (600, 470, 760, 580)) == 0
    inside = (drawn[0] + 6, drawn[1] + 6, drawn[2] - 6, drawn[3] - 6)
    assert red_pixels(shot, inside) == 0
