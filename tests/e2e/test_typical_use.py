"""The journey a person takes most often, as one piece: Ctrl+2 freezes the screen, a colour
and a width are chosen, a tap of A picks the arrow and says so, a drag draws it, the display
menu saves display 1 as a PDF file that shows the arrow and no toolbar, the success message
appears, Esc hides the overlay and the settings file keeps the colour and the width.
"""

import json
import subprocess

import pytest

import harness
from harness import wait_until
from test_export import (focus_overlay, out_folder, save_finished, type_path_and_save,
                         wait_file, wait_message)
from test_tray_and_hotkeys import DEFAULT_SETTINGS_TEXT, overlay_visible, press_hotkey, started

WIDTH, HEIGHT = 1280, 800
# The toolbar is centred with the width it takes (1237 px with the pen current), 30 px from
# the top, on a whole pixel: x = 21. With the pen current the colour button is centred at
# x + 617; with the arrow current (its button 2 px narrower than the pen's) the display
# button at x + 1102.
TOOLBAR_X = (WIDTH - 1237) // 2  # on a whole pixel
COLOUR_BUTTON = (TOOLBAR_X + 617, 54)
BLUE_SWATCH = (TOOLBAR_X + 652, 129)  # #007AFF, the sixth quick colour of the colour menu
BLUE = (0x00, 0x7A, 0xFF)
DISPLAY_BUTTON = (TOOLBAR_X + 1102, 54)
DISPLAY_PDF = (1078, 176)  # the PDF button of display 1's row
ARROW = ((300, 420), (760, 540))
TOOLBAR_ROW = 54

pytestmark = pytest.mark.desktop(width=WIDTH, height=HEIGHT)


def near(pixel, colour, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


def blue_pixels(image, box, tolerance=40):
    return sum(1 for p in image.crop(box).getdata() if near(p, BLUE, tolerance))


def around(point, reach=10):
    x, y = point
    return (x - reach, y - reach, x + reach, y + reach)


def shaft_middle():
    (x0, y0), (x1, y1) = ARROW
    return (x0 + x1) // 2, (y0 + y1) // 2


def pill_text(desktop):
    """The status message read from its pill alone: a short word over a busy screen reads
    best cut out, dark on light."""
    from PIL import ImageOps

    shot = desktop.screenshot()
    y = HEIGHT - 90
    dark = [x for x in range(WIDTH // 2 - 300, WIDTH // 2 + 300) if max(shot.getpixel((x, y))) < 60]
    if len(dark) < 100:
        return None
    crop = shot.crop((dark[0] + 10, HEIGHT - 106, dark[-1] - 10, HEIGHT - 74)).convert("L")
    crop = ImageOps.invert(crop.resize((crop.width * 3, crop.height * 3)))
    path = desktop.root / "pill.png"
    crop.save(path)
    out = subprocess.run(["tesseract", str(path), "-", "-l", "hun", "--psm", "7"],
                         capture_output=True, text=True, timeout=60).stdout
    return " ".join(out.split())


def screen_changes(desktop, point, before):
    return desktop.screenshot().getpixel(point) != before.getpixel(point)


def test_freeze_annotate_save_as_pdf_and_hide(desktop, zeplar):
    (zeplar.folder / "Zeplar.json").write_text(
        DEFAULT_SETTINGS_TEXT.replace('"check_updates": true', '"check_updates": false'),
        encoding="utf-8")
    started(desktop, zeplar, harness.known_picture(WIDTH, HEIGHT))
    desktop.move(640, 300)
    before = desktop.screenshot()

    # Ctrl+2 freezes the screen under the overlay and its toolbar.
    press_hotkey(desktop, "ctrl+2")
    wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the overlay")
    desktop.xdotool("search", "--onlyvisible", "--name", "^Zeplar$", "windowfocus")
    wait_until(lambda: screen_changes(desktop, (200, TOOLBAR_ROW), before), 15, 0.3,
               "the toolbar")

    # Blue from the colour menu, one wheel notch up to 5 px.
    desktop.click(*COLOUR_BUTTON)
    wait_until(lambda: screen_changes(desktop, BLUE_SWATCH, before), 10, 0.2, "the colour menu")
    desktop.click(*BLUE_SWATCH)
    wait_until(lambda: near(desktop.screenshot().getpixel((TOOLBAR_X + 578 + 14, TOOLBAR_ROW)), BLUE,
                            12), 10, 0.2, "the blue dot in the colour button")
    desktop.click(*COLOUR_BUTTON)  # closes the menu again
    desktop.move(640, 650)
    desktop.xdotool("click", "4")
    wait_message(desktop, "Vonalvastagság: 5 px")

    # A tap of A picks the arrow and names it.
    desktop.xdotool("key", "a")
    wait_until(lambda: pill_text(desktop) == "Nyíl", 10, 0.2, "the arrow's name")

    # A drag draws it in blue where it was dragged.
    (x0, y0), (x1, y1) = ARROW
    desktop.drag(x0, y0, x1, y1, steps=12)
    wait_until(lambda: blue_pixels(desktop.screenshot(), around(shaft_middle())) > 20, 10, 0.2,
               "the arrow on the screen")
    assert blue_pixels(desktop.screenshot(), around(ARROW[1], 14)) > 60, "no arrow head"

    # The display menu's PDF of display 1, saved under a typed name.
    desktop.click(*DISPLAY_BUTTON)
    wait_until(lambda: screen_changes(desktop, DISPLAY_PDF, before), 10, 0.2,
               "the display menu")
    desktop.click(*DISPLAY_PDF)
    folder = out_folder(desktop)
    type_path_and_save(desktop, r"C:\out\typical.pdf")
    pdf = wait_file(folder / "typical.pdf")
    save_finished(desktop)
    wait_message(desktop, "Kijelző elmentve PDF fájlba!")

    check = subprocess.run(["qpdf", "--check", str(pdf)], capture_output=True, text=True)
    assert check.returncode == 0, check.stdout + check.stderr
    # At 96 dots per inch the page, three quarters of a point per pixel, is the display again.
    page = desktop.root / "page"
    subprocess.run(["pdftoppm", "-r", "96", "-png", "-singlefile", str(pdf), str(page)],
                   check=True, timeout=60)
    from PIL import Image

    rendered = Image.open(f"{page}.png").convert("RGB")
    rendered.save(harness.ARTEFACTS / "typical-use-page.png")
    assert rendered.size == (WIDTH, HEIGHT)
    assert blue_pixels(rendered, around(shaft_middle())) > 20, "the arrow is not in the file"
    assert blue_pixels(rendered, around(ARROW[1], 14)) > 60, "the arrow head is not in the file"
    # No toolbar: its row shows the frozen screen, within what JPEG changes.
    row = [(x, TOOLBAR_ROW) for x in range(100, 1200, 25)]
    assert all(near(rendered.getpixel(p), before.getpixel(p), 24) for p in row)

    # Esc with nothing left to cancel hides the overlay; the settings keep colour and width.
    focus_overlay(desktop)
    desktop.xdotool("key", "Escape")
    wait_until(lambda: not overlay_visible(zeplar), 15, 0.2, "the overlay to hide")

    def saved():
        text = (zeplar.folder / "Zeplar.json").read_text(encoding="utf-8")
        return json.loads(text) if '"last_thickness": 5.0' in text else None

    settings = wait_until(saved, 10, 0.2, "the settings file with the new width")
    assert settings["last_color"] == list(BLUE)
    assert settings["last_thickness"] == 5.0
