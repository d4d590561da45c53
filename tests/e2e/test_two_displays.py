"""Two displays of different sizes side by side, as Xorg's dummy driver gives them to Wine:
the first (primary) 1280 x 720 at (0, 0), the second 1600 x 900 at (1280, 0). The toolbar,
the status message and the Guide open on the display under the pointer; a shape drawn on
the second display lands there; each display's PNG holds that display's pixels alone and
the whole desktop's holds both; zoom magnifies one display while the other stays as it was.

The X screen is 2880 x 900: the strip below the first display (x < 1280, y >= 720) is on no
display, and no pixel there is judged.
"""

import time

import pytest

import harness
from harness import checks_point, wait_until
from test_dialogs import GUIDE, SHOWN, best_line, ocr_lines
from test_export import (default_name, english_settings, focus_overlay, has_pen_pixels,
                         out_folder, plain, read_text, save_dialog, type_path_and_save,
                         wait_file)
from test_tray_and_hotkeys import differing_pixels, overlay_visible, press_hotkey, started
from test_zoom import block_alignment, ctrl_wheel

FIRST = (0, 0, 1280, 720)
SECOND = (1280, 0, 2880, 900)
pytestmark = pytest.mark.desktop(displays=[(1280, 720), (1600, 900)])

# Wine's own tray window sits over the top left corner of the first display.
TRAY_CORNER = (0, 0, 200, 40)
# The toolbar centred on the second display, 30 px from its top: its band, and its display
# button (where it is on a 1280-wide display, 1440 px further right).
SECOND_TOOLBAR_BAND = (1280, 30, 2880, 78)
FIRST_TOOLBAR_BAND = (0, 30, 1280, 78)
DISPLAY_BUTTON_ON_SECOND = (1149 + 1440, 54)
# The display menu under that button (its left 60 px left of the button's): a card for each
# display and one for the whole desktop, each with PNG, PDF and Copy.
MENU_LEFT_ON_SECOND = 2454
ROW_Y = {"first": 176, "second": 256, "desktop": 336}
PNG_X = MENU_LEFT_ON_SECOND + 75


def grab(desktop):
    """The whole screen straight from the X server: quick enough for a status message."""
    from PIL import ImageGrab

    return ImageGrab.grab(xdisplay=desktop.display).convert("RGB")


def show_on(desktop, zeplar, pointer, picture=None):
    """Starts the program over the known picture, shows the overlay with the pointer at the
    point and waits for the toolbar of that display; returns the screen as it was."""
    harness.ARTEFACTS.mkdir(parents=True, exist_ok=True)
    started(desktop, zeplar, picture or harness.known_picture(desktop.width, desktop.height))
    desktop.move(*pointer)
    before = desktop.screenshot()
    press_hotkey(desktop, "ctrl+2")
    wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the overlay")
    band = SECOND_TOOLBAR_BAND if pointer[0] >= SECOND[0] else FIRST_TOOLBAR_BAND
    wait_until(lambda: differing_pixels(before.crop(band), desktop.screenshot().crop(band),
                                        []) > 100, 15, 0.3, "the toolbar")
    return before


def changed(before, after, box, skip=()):
    """The points of the box (every third pixel each way) whose colour changed, outside the
    skipped rectangles: none where the screen must be as it was."""
    l, t, r, b = box
    pa, pb = before.load(), after.load()
    return [(x, y) for y in range(t, b, 3) for x in range(l, r, 3)
            if pa[x, y] != pb[x, y] and not any(sl <= x < sr and st <= y < sb
                                                 for sl, st, sr, sb in skip)]


def dark_pixels(image, box):
    l, t, r, b = box
    return sum(1 for y in range(t, b, 2) for x in range(l, r, 2)
               if max(image.getpixel((x, y))) < 60)


# The status message's pill, 90 px above the bottom of a display and centred on it.
SECOND_MESSAGE = (2080 - 160, 795, 2080 + 160, 825)
FIRST_MESSAGE = (640 - 160, 615, 640 + 160, 645)


def test_the_toolbar_message_and_guide_open_on_the_display_under_the_pointer(desktop, zeplar):
    before = show_on(desktop, zeplar, (2080, 450))
    shot = desktop.screenshot("two-displays-toolbar-on-second")
    # The toolbar on the second display; the first shows the frozen screen alone.
    assert differing_pixels(before.crop(SECOND_TOOLBAR_BAND),
                            shot.crop(SECOND_TOOLBAR_BAND), []) > 1000
    assert changed(before, shot, FIRST, [TRAY_CORNER]) == []

    # A message (Ctrl+C copies the first display) shows where the pointer is.
    focus_overlay(desktop)
    desktop.key("ctrl+c")
    text, seen = harness.wait_for_screen_text(
        desktop, lambda image: image.crop(SECOND_MESSAGE)
        if dark_pixels(image, SECOND_MESSAGE) > 500 else None,
        lambda area: read_text(area, desktop.root),
        lambda read: plain("Kijelző képe másolva") in plain(read), 20,
        "the message on the second display", grab=lambda: grab(desktop))
    seen.save(harness.ARTEFACTS / "two-displays-message-on-second.png")
    assert dark_pixels(seen, FIRST_MESSAGE) == 0
    assert dark_pixels(before, SECOND_MESSAGE) == 0

    # The Guide opens on the display the pointer is on now, though the toolbar is elsewhere.
    desktop.move(1230, 700)  # on the first display, clear of the Guide's panel
    focus_overlay(desktop)
    desktop.key("F1")
    title = GUIDE["hu"][0]
    # The Guide's panel is 1100 x 640, centred: at (90, 40) on the first display, and it
    # would be at (1530, 130) on the second.
    first_title, second_title = (100, 45, 790, 85), (1540, 135, 2230, 175)

    def guide_on_first():
        image = desktop.screenshot()
        score, _, _ = best_line(ocr_lines(desktop, image, first_title, one_line=True,
                                          joined=True), title)
        return image if score >= SHOWN else None

    image = wait_until(guide_on_first, 60, 1.0, "the Guide on the first display")
    image.save(harness.ARTEFACTS / "two-displays-guide-on-first.png")
    score, text, _ = best_line(ocr_lines(desktop, image, second_title, one_line=True,
                                         joined=True), title)
    assert score < SHOWN, f"the Guide's title on the second display too: {text!r}"
    # The toolbar stayed where the show put it.
    assert differing_pixels(before.crop(SECOND_TOOLBAR_BAND),
                            image.crop(SECOND_TOOLBAR_BAND), []) > 1000


def save_from_menu(desktop, row, path, pattern):
    """The display menu's PNG button of a row, the offered name matched, the path typed."""
    before = desktop.screenshot()
    desktop.click(*DISPLAY_BUTTON_ON_SECOND)
    wait_until(lambda: desktop.screenshot().getpixel((PNG_X, ROW_Y[row])) !=
               before.getpixel((PNG_X, ROW_Y[row])), 10, 0.2, "the display menu")
    desktop.click(PNG_X, ROW_Y[row])
    default_name(save_dialog(desktop), pattern)
    type_path_and_save(desktop, path)


def test_each_display_saves_its_own_pixels_and_the_desktop_both(desktop, zeplar):
    from PIL import Image

    before = show_on(desktop, zeplar, (2080, 450))
    stroke = (1800, 300, 2300, 650)
    stroke_box = (1790, 290, 2310, 660)
    desktop.drag(*stroke, steps=12)
    wait_until(lambda: has_pen_pixels(desktop.screenshot(), stroke_box), 10, 0.2, "the stroke")
    folder = out_folder(desktop)

    save_from_menu(desktop, "first", r"C:\out\first.png", r"Zeplar 1\. kijelző {}\.png")
    first = Image.open(wait_file(folder / "first.png")).convert("RGB")
    assert first.size == (1280, 720)
    assert differing_pixels(before.crop(FIRST), first, [TRAY_CORNER]) == 0

    save_from_menu(desktop, "second", r"C:\out\second.png", r"Zeplar 2\. kijelző {}\.png")
    second = Image.open(wait_file(folder / "second.png")).convert("RGB")
    second.save(harness.ARTEFACTS / "two-displays-second-saved.png")
    assert second.size == (1600, 900)
    # The stroke where it was drawn on that display, the rest the frozen screen.
    local_box = (stroke_box[0] - 1280, stroke_box[1], stroke_box[2] - 1280, stroke_box[3])
    assert has_pen_pixels(second, local_box)
    assert differing_pixels(before.crop(SECOND), second, [local_box]) == 0

    save_from_menu(desktop, "desktop", r"C:\out\desktop.png", r"Zeplar {}\.png")
    whole = Image.open(wait_file(folder / "desktop.png")).convert("RGB")
    assert whole.size == (2880, 900)
    assert has_pen_pixels(whole, stroke_box)
    assert not has_pen_pixels(whole, (0, 0, 1280, 720))
    assert differing_pixels(before.crop(FIRST), whole.crop(FIRST), [TRAY_CORNER]) == 0
    assert differing_pixels(before.crop(SECOND), whole.crop(SECOND), [local_box]) == 0


def test_zoom_on_the_second_display_leaves_the_first_as_it_was(desktop, zeplar):
    english_settings(zeplar)
    picture = harness.one_pixel_checks(2880, 900)
    pointer = (2080, 450)
    before = show_on(desktop, zeplar, pointer, picture)
    focus_overlay(desktop)
    ctrl_wheel(desktop, 3)  # 1.25, 1.5, 2
    below = (pointer[0] - 80, pointer[1] + 30, pointer[0] + 80, pointer[1] + 120)
    zoomed = wait_until(lambda: (lambda s: s if block_alignment(s, below, 2) else None)(
        desktop.screenshot()), 15, 0.3, "2x on the second display")
    zoomed.save(harness.ARTEFACTS / "two-displays-zoom-on-second.png")
    # The first display is the frozen screen, pixel for pixel.
    assert changed(before, zoomed, FIRST, [TRAY_CORNER]) == []

    # Pushed against its left edge, the zoomed display shows its own left edge, and nothing
    # of the first display's pixels.
    desktop.move(SECOND[0] + 2, pointer[1])
    time.sleep(0.3)
    desktop.move(SECOND[0] + 1, pointer[1])
    edge = (SECOND[0], 200, SECOND[0] + 60, 400)

    def edge_points(shot):
        points = [checks_point(shot.getpixel((x, y))) for y in range(edge[1], edge[3])
                  for x in range(edge[0], edge[2])]
        return [p for p in points if p is not None]

    def at_the_edge():
        shot = desktop.screenshot()
        points = edge_points(shot)
        return shot if points and min(x for x, _ in points) <= SECOND[0] + 2 else None

    shot = wait_until(at_the_edge, 15, 0.3, "the view at the second display's left edge")
    points = edge_points(shot)
    assert len(points) > 1000
    assert all(x >= SECOND[0] for x, _ in points), min(points)
    assert block_alignment(shot, (SECOND[0] + 100, 500, SECOND[0] + 260, 600), 2) is not None
    # The brush cursor at the pointer reaches a few pixels over the edge, as a pointer does.
    brush = (SECOND[0] - 30, pointer[1] - 30, SECOND[0], pointer[1] + 30)
    assert changed(before, shot, FIRST, [TRAY_CORNER, brush]) == []

    # On the first display the pointer finds it unzoomed: only its brush cursor is new.
    desktop.move(640, 400)
    time.sleep(1.0)
    shot = desktop.screenshot()
    assert changed(before, shot, FIRST, [TRAY_CORNER, (600, 360, 680, 440)]) == []
    assert block_alignment(shot, (SECOND[0] + 100, 500, SECOND[0] + 260, 600), 2) is not None

