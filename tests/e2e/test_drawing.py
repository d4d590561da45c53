"""Drawing on the frozen screen with the real pointer and keyboard: every tool by its key,
held keys, Shift for a line, the bent curve, text with accented letters, undo, redo and
clear, the snip chrome and the pipette, judged on the screen a person would see.

Wine hears keys only while one of its X windows has the keyboard focus: the tests give it
to the overlay's window, as clicking on a shown overlay does for a person on Windows.
Accented letters are typed with xdotool, which lends each one a spare key of the X keyboard;
Wine reads those only when the Hungarian keyboard description was loaded before it started.
"""

import os
import re
import subprocess
import time

import pytest

import harness
from harness import wait_until
from test_tray_and_hotkeys import (DEFAULT_SETTINGS_TEXT, focus_wine, overlay_visible,
                                   tray_window)

WIDTH, HEIGHT = 1280, 800
BACKGROUND = (210, 210, 210)
RED = (255, 59, 48)  # the default colour
SWATCH = (0x12, 0x8C, 0xDE)  # a flat patch for the pipette
SWATCH_BOX = (1000, 560, 1120, 660)
CHECKER_BOX = (1000, 296, 1200, 464)  # sharp detail for the blur
PILL = (640 - 290, HEIGHT - 109, 640 + 290, HEIGHT - 71)  # where the status message sits


def picture():
    """A flat grey screen with a coloured patch and a fine checkerboard."""
    from PIL import Image, ImageDraw

    image = Image.new("RGB", (WIDTH, HEIGHT), BACKGROUND)
    draw = ImageDraw.Draw(image)
    draw.rectangle([SWATCH_BOX[0], SWATCH_BOX[1], SWATCH_BOX[2] - 1, SWATCH_BOX[3] - 1],
                   fill=SWATCH)
    l, t, r, b = CHECKER_BOX
    for y in range(t, b, 8):
        for x in range(l, r, 8):
            black = (x // 8 + y // 8) % 2 == 0
            draw.rectangle([x, y, x + 7, y + 7], fill=(0, 0, 0) if black else (255, 255, 255))
    return image


def close_to(pixel, colour, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


def near_colour(image, x, y, colour, reach=2, tolerance=6):
    """Whether a pixel within reach of (x, y) has the colour (lines are anti-aliased)."""
    return any(close_to(image.getpixel((x + dx, y + dy)), colour, tolerance)
               for dx in range(-reach, reach + 1) for dy in range(-reach, reach + 1))


def count_colour(image, box, colour, tolerance=6):
    l, t, r, b = box
    return sum(1 for y in range(t, b) for x in range(l, r)
               if close_to(image.getpixel((x, y)), colour, tolerance))


def ocr(image, box, scale=3, invert=None):
    """The text in a box of the screen, read by tesseract (English and Hungarian)."""
    from PIL import ImageOps

    crop = image.crop(box).convert("L")
    crop = crop.resize((crop.width * scale, crop.height * scale))
    if invert is None:
        invert = sum(crop.getdata()) / (crop.width * crop.height) < 128
    if invert:
        crop = ImageOps.invert(crop)  # dark chrome: black text on white reads best
    path = f"/dev/shm/zeplar-ocr-{os.getpid()}.png"
    crop.save(path)
    try:
        out = subprocess.run(["tesseract", path, "stdout", "-l", "eng+hun", "--psm", "7"],
                             capture_output=True, text=True, timeout=60).stdout
    finally:
        os.unlink(path)
    return " ".join(out.split())


def pill_box(image):
    """The inside of the status message's pill on the screen, or None."""
    y = HEIGHT - 90
    dark = [x for x in range(PILL[0] - 10, PILL[2] + 10) if max(image.getpixel((x, y))) < 80]
    if len(dark) < 100:
        return None
    return (dark[0] + 8, HEIGHT - 107, dark[-1] - 8, HEIGHT - 73)


class ScreenWaits:
    """Waits on screenshots, for a driver with shot(), its pill_box and the name LAST_WAIT
    under which the last screenshot of a wait that failed is kept."""

    def wait_for(self, what, condition, timeout=10):
        """Screenshots until the condition holds for one; returns that screenshot."""
        found = {}

        def check():
            found["image"] = self.shot()
            return condition(found["image"])
        try:
            wait_until(check, timeout, 0.2, what)
        except AssertionError:
            # what was on the screen instead, for the reader of the failure
            harness.ARTEFACTS.mkdir(parents=True, exist_ok=True)
            found["image"].save(harness.ARTEFACTS / self.LAST_WAIT)
            raise
        return found["image"]

    def wait_message(self, text, timeout=10):
        """Until the status message's pill shows the text; returns that screenshot."""
        def inside_pill(shot):
            box = self.pill_box(shot)
            return shot.crop(box) if box else None
        _, shot = harness.wait_for_screen_text(
            self.desktop, inside_pill, lambda part: ocr(part, (0, 0, part.width, part.height)),
            lambda seen: text in seen, timeout, f"the status message {text!r}")
        return shot


class Overlay(ScreenWaits):
    """The program shown over the test picture, with the overlay holding the keyboard."""

    LAST_WAIT = "drawing-last-wait.png"
    pill_box = staticmethod(pill_box)

    def __init__(self, desktop, zeplar):
        self.desktop, self.zeplar = desktop, zeplar
        self.env = dict(os.environ, DISPLAY=desktop.display)
        subprocess.run(["setxkbmap", "-layout", "hu"], env=self.env, check=True, timeout=30)
        (zeplar.folder / "Zeplar.json").write_text(
            DEFAULT_SETTINGS_TEXT.replace('"hu"', '"en"'), encoding="utf-8")
        path = desktop.root / "picture.png"
        picture().save(path)
        desktop.show_picture(path)
        zeplar.start()
        zeplar.wait_started()
        tray_window(desktop)
        desktop.move(640, 560)
        focus_wine(desktop)
        desktop.xdotool("key", "ctrl+2")
        wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the overlay")
        overlay = subprocess.run(["xdotool", "search", "--name", "^Zeplar$"], env=self.env,
                                 capture_output=True, text=True, timeout=30).stdout.split()
        assert overlay, "no X window for the overlay"
        desktop.xdotool("windowfocus", overlay[0])
        # The first frame is up once the toolbar covers the grey at the top.
        wait_until(lambda: self.shot().getpixel((640, 54)) != BACKGROUND, 20, 0.3,
                   "the toolbar on the overlay")

    def shot(self, name=None):
        return self.desktop.screenshot(name)

    def key(self, combo):
        self.desktop.xdotool("key", "--clearmodifiers", combo)

    def drag(self, *points, hold=None):
        """Presses at the first point, moves through the others and releases at the last."""
        d = self.desktop
        d.xdotool("mousemove", *points[0])
        time.sleep(0.05)
        d.xdotool("mousedown", 1)
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            for i in range(1, 9):
                d.xdotool("mousemove", x0 + (x1 - x0) * i // 8, y0 + (y1 - y0) * i // 8)
                time.sleep(0.01)
            time.sleep(0.3)  # a pause at each corner, so that no merging of moves cuts it
        d.xdotool("mouseup", 1)


@pytest.fixture
def overlay(desktop, zeplar):
    return Overlay(desktop, zeplar)


# Each tool chosen by its default key draws in its own cell.
CELLS = {
    "pen": ("p", (100, 150), (250, 250)),
    "line": ("l", (300, 150), (450, 250)),
    "arrow": ("a", (500, 150), (650, 250)),
    "rectangle": ("r", (700, 150), (850, 250)),
    "mask": ("m", (100, 320), (250, 420)),
    "circle": ("c", (300, 320), (450, 420)),
    "badge": ("n", (500, 320), (650, 420)),
    "curve": ("v", (700, 420), (850, 420)),
    "blur": ("x", (1020, 320), (1180, 440)),
}


def mid(a, b):
    return ((a[0] + b[0]) // 2, (a[1] + b[1]) // 2)


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_each_tool_by_its_key_draws_its_shape_where_it_was_dragged(overlay):
    before = overlay.shot()
    for name, (key, start, end) in CELLS.items():
        overlay.key(key)
        time.sleep(0.3)
        overlay.drag(start, end)
        if name == "curve":
            # the ends wait for the bending click, which the curve then passes through
            overlay.wait_message("Move mouse to bend curve")
            overlay.desktop.click(775, 340)
    overlay.desktop.move(1200, 700)  # the brush cursor away from the shapes
    time.sleep(0.5)
    shot = overlay.shot("drawing-every-tool")

    # pen, line and arrow: their middles are in the colour; beside them the screen is bare
    for name in ("pen", "line", "arrow"):
        _, start, end = CELLS[name]
        x, y = mid(start, end)
        assert near_colour(shot, x, y, RED), name
        assert close_to(shot.getpixel((x, y - 25)), BACKGROUND), name
    # the arrow has a head at its tip, which the line's end lacks
    head = count_colour(shot, (630, 230, 652, 252), RED)
    line_end = count_colour(shot, (430, 230, 452, 252), RED)
    assert head > line_end + 40, (head, line_end)
    # the rectangle is an outline, the mask is filled
    for x, y in ((775, 150), (700, 200), (850, 200), (775, 250)):
        assert near_colour(shot, x, y, RED), ("rectangle edge", x, y)
    assert close_to(shot.getpixel((775, 200)), BACKGROUND)
    assert count_colour(shot, (110, 330, 240, 410), RED) == 130 * 80
    # the circle fits its box
    for x, y in ((375, 320), (300, 370), (450, 370), (375, 420)):
        assert near_colour(shot, x, y, RED), ("circle", x, y)
    assert close_to(shot.getpixel((375, 370)), BACKGROUND)
    # the badge: a disc in the colour at the press with a white "1" on it
    disc = (492, 312, 509, 329)
    assert count_colour(shot, disc, RED) > 120
    assert count_colour(shot, disc, (255, 255, 255), 40) > 5
    # the curve bends through the second click, not along the straight drag
    assert near_colour(shot, 775, 340, RED)
    assert close_to(shot.getpixel((775, 420)), BACKGROUND)
    # the blur softens the checkerboard: no pure black or white squares are left inside
    inner = (1040, 340, 1160, 420)
    assert count_colour(before, inner, (0, 0, 0), 10) > 4000
    assert count_colour(shot, inner, (0, 0, 0), 10) == 0
    assert count_colour(shot, inner, (255, 255, 255), 10) == 0
    # outside the shapes nothing changed
    assert shot.crop((0, 460, 900, 680)).getcolors() == [(900 * 220, BACKGROUND)]


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_held_keys_shift_wheel_and_right_button(overlay):
    overlay.key("l")
    overlay.wait_message("Line")
    # R held down: a rectangle, then the line tool is back
    overlay.desktop.xdotool("keydown", "r")
    time.sleep(0.5)
    overlay.drag((100, 150), (250, 250))
    overlay.desktop.xdotool("keyup", "r")
    time.sleep(0.3)
    overlay.drag((300, 150), (450, 250))
    # the pen by a tap; with Shift held the bent drag is a straight line
    overlay.key("p")
    overlay.wait_message("Pen")
    overlay.desktop.xdotool("keydown", "shift")
    time.sleep(0.2)
    overlay.drag((100, 500), (175, 420), (250, 500))
    overlay.desktop.xdotool("keyup", "shift")
    time.sleep(0.3)
    overlay.drag((300, 500), (375, 420), (450, 500))  # the pen again, along the bend
    overlay.desktop.move(1200, 700)
    time.sleep(0.5)
    shot = overlay.shot("drawing-springs")

    assert near_colour(shot, 100, 200, RED) and near_colour(shot, 250, 200, RED)  # sides
    assert close_to(shot.getpixel((175, 200)), BACKGROUND)  # a hollow rectangle
    assert near_colour(shot, 375, 200, RED)  # the second drag is a line again
    assert close_to(shot.getpixel((300, 220)), BACKGROUND)  # not a rectangle
    assert near_colour(shot, 175, 500, RED)  # Shift: straight from end to end
    assert close_to(shot.getpixel((175, 420)), BACKGROUND)
    assert near_colour(shot, 375, 420, RED)  # after Shift the pen follows the bend
    assert close_to(shot.getpixel((375, 500)), BACKGROUND)

    # a wheel step up widens the pen and says so
    overlay.desktop.xdotool("click", "4")
    overlay.wait_message("Stroke width: 5 px")
    # the right button during a drag cancels it; with nothing to cancel it hides the overlay
    d = overlay.desktop
    d.xdotool("mousemove", 600, 600, "mousedown", 1)
    for x in range(610, 800, 20):
        d.xdotool("mousemove", x, 600)
        time.sleep(0.01)
    overlay.wait_for("the stroke being drawn", lambda s: near_colour(s, 700, 600, RED))
    d.xdotool("click", "3")
    d.xdotool("mouseup", 1)
    d.move(1200, 700)
    time.sleep(0.5)
    assert count_colour(overlay.shot(), (590, 580, 810, 620), RED, 40) == 0
    assert overlay_visible(overlay.zeplar)
    d.xdotool("click", "3")
    wait_until(lambda: not overlay_visible(overlay.zeplar), 15, 0.2, "the overlay to hide")


# Accented letters of Hungarian typed on the keyboard. (The X test keyboard has no í:
# xdotool lends it a spare key, which Wine reads as a plain I.)
TYPED = "Ágyúgolyó tűzőgép"


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_accented_text_undo_redo_and_clear(overlay):
    box = (280, 520, 960, 600)
    overlay.key("t")
    overlay.wait_message("Text")
    overlay.desktop.click(300, 540)
    overlay.desktop.xdotool("type", "--delay", "60", TYPED)
    overlay.key("Return")
    overlay.desktop.move(1200, 700)
    typed = overlay.wait_for("the typed text",
                             lambda s: TYPED in ocr(s, box, invert=False), 20)
    overlay.shot("drawing-text")

    overlay.key("ctrl+z")
    undone = overlay.wait_for("the text to be undone", lambda s: count_colour(s, box, RED) == 0)
    assert "Undo" in ocr(undone, pill_box(undone))
    overlay.key("ctrl+y")
    overlay.wait_for("the text to come back", lambda s: count_colour(s, box, RED) > 300)
    overlay.wait_message("Redo")

    overlay.key("l")
    time.sleep(0.3)
    overlay.drag((700, 300), (900, 300))
    overlay.wait_for("a line", lambda s: near_colour(s, 800, 300, RED))
    overlay.key("Delete")
    cleared = overlay.wait_message("Drawings cleared (Clean canvas)")
    overlay.shot("drawing-cleared")
    assert count_colour(cleared, box, RED) == 0
    assert not near_colour(cleared, 800, 300, RED)


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_snip_drag_shows_the_dimming_the_size_and_the_action_bar(overlay):
    overlay.key("s")
    dimmed = overlay.wait_for("the dimming", lambda s: s.getpixel((640, 500))[0] < 160)
    # nothing selected yet: everything dimmed, with the prompt near the top
    assert close_to(dimmed.getpixel((640, 500)), tuple(round(v * 0.65) for v in BACKGROUND))
    assert "select a region to snip" in ocr(dimmed, (340, 90, 940, 130), invert=True)

    overlay.drag((300, 250), (700, 450))
    overlay.desktop.move(1100, 700)
    shot = overlay.wait_for("the action bar", lambda s: max(s.getpixel((484, 496))) < 60)
    overlay.shot("drawing-snip")
    outside = tuple(round(v * 0.55) for v in BACKGROUND)
    assert close_to(shot.getpixel((150, 600)), outside)
    assert close_to(shot.getpixel((500, 350)), BACKGROUND)  # the selection is clear
    assert close_to(shot.getpixel((300, 350)), (10, 133, 255), 30)  # its blue frame
    label = ocr(shot, (300, 222, 410, 246))
    assert re.fullmatch(r"400 [×xX] 200 px", label), label
    bar = ocr(shot, (300, 462, 756, 494))
    for word in ("Copy", "PNG", "PDF", "Pin", "Cancel"):
        assert word in bar, bar


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_pipette_picks_the_colour_under_it(overlay):
    overlay.key("i")
    overlay.wait_message("Picker: Click anywhere on screen")
    overlay.desktop.move(1060, 610)
    loupe = overlay.wait_for("the loupe", lambda s: close_to(s.getpixel((1139, 564)), SWATCH))
    overlay.shot("drawing-pipette")
    assert "#128CDE" in ocr(loupe, (1084, 592, 1194, 607))
    overlay.desktop.click(1060, 610)
    sampled = overlay.wait_message("Sampled color: #128CDE (Pen)")
    overlay.shot("drawing-sampled")
    # the message is a pill 90 pixels above the bottom, dark behind light letters
    box = pill_box(sampled)
    assert box[1] == HEIGHT - 107
    assert (box[0] + box[2]) // 2 in (639, 640, 641)
    body = (29, 34, 46)
    inside = count_colour(sampled, box, body, 12)
    assert inside > 0.6 * (box[2] - box[0]) * (box[3] - box[1]), inside
    assert count_colour(sampled, box, (255, 255, 255), 30) > 100
    overlay.drag((100, 200), (400, 200))
    overlay.desktop.move(1200, 700)
    overlay.wait_for("a stroke in the sampled colour", lambda s: near_colour(s, 250, 200, SWATCH))
