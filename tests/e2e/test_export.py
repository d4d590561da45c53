"""Export as a person does it: the display menu's PNG, PDF and Copy, the snip bar, Ctrl+S,
the Save As dialog (its filter list, a typed name, Cancel, Esc), and what ends up in the
file or on the clipboard: the frozen screen with what was drawn, without the toolbar.

The toolbar and the display menu are placed as they are on a 1280 x 800 display with the
pen selected; the clipboard is read inside Wine by the probe, as a program that pastes only
device-independent bitmaps reads it.
"""

import re
import struct
import unicodedata
import subprocess
import time
from datetime import datetime, timedelta
from zoneinfo import ZoneInfo

import pytest

import harness
from harness import wait_until
from test_tray_and_hotkeys import (DEFAULT_SETTINGS_TEXT, differing_pixels, overlay_visible,
                                   press_hotkey, started)

WIDTH, HEIGHT = 1280, 800
# The toolbar is centred with its width (1237 px with the pen current), 30 px from the top;
# the display button and the display menu's first row (PNG, PDF, Copy) follow from its
# layout.
TOOLBAR_X = (WIDTH - 1237) // 2  # on a whole pixel
DISPLAY_BUTTON = (TOOLBAR_X + 1104, 54)  # the middles of the buttons
SNIP_BUTTON = (TOOLBAR_X + 978, 54)
DISPLAY_PNG, DISPLAY_PDF, DISPLAY_COPY = (965, 176), (1080, 176), (1195, 176)
TOOLBAR_BAND = (0, 0, WIDTH, 100)
# A pen stroke drawn on the canvas, and the rectangle that holds it.
STROKE = (300, 400, 600, 500)
STROKE_BOX = (290, 390, 610, 510)
PEN = (255, 59, 48)

pytestmark = pytest.mark.desktop(width=WIDTH, height=HEIGHT)


def english_settings(zeplar):
    (zeplar.folder / "Zeplar.json").write_text(
        DEFAULT_SETTINGS_TEXT.replace('"language": "hu"', '"language": "en"'), "utf-8")


def show_overlay(desktop, zeplar, picture=None):
    """Starts the program over the known picture (or the one given) and shows the overlay;
    returns the screen as it was before, which the overlay freezes."""
    started(desktop, zeplar, picture or harness.known_picture(WIDTH, HEIGHT))
    desktop.move(640, 300)
    before = desktop.screenshot()
    press_hotkey(desktop, "ctrl+2")
    wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the overlay")
    wait_until(lambda: desktop.screenshot().getpixel((DISPLAY_BUTTON[0], 40)) !=
               before.getpixel((DISPLAY_BUTTON[0], 40)), 15, 0.3, "the toolbar")
    return before


def draw_stroke(desktop):
    desktop.drag(*STROKE, steps=12)
    wait_until(lambda: has_pen_pixels(desktop.screenshot(), STROKE_BOX), 10, 0.2, "the stroke")


def has_pen_pixels(image, box):
    l, t, r, b = box
    pixels = image.load()
    return any(all(abs(pixels[x, y][c] - PEN[c]) <= 40 for c in range(3))
               for y in range(t, b) for x in range(l, r))


def open_display_menu(desktop):
    before = desktop.screenshot()
    desktop.click(*DISPLAY_BUTTON)
    wait_until(lambda: desktop.screenshot().getpixel((1000, 120)) != before.getpixel((1000, 120)),
               10, 0.2, "the display menu")


def save_dialog(desktop):
    """The Save As dialog once its name box is there."""
    def ready():
        for w in desktop.find_windows("#32770"):
            if w["visible"] and any(c["class"] == "Edit" and c["visible"] for c in w["children"]):
                return w
        return None
    return wait_until(ready, 20, 0.3, "the Save As dialog")


def focus_dialog(desktop):
    """Without a window manager the new dialog does not always get the X focus a person's
    click would give it."""
    desktop.xdotool("search", "--name", "^Save As$", "windowfocus")
    time.sleep(0.3)


def focus_overlay(desktop):
    """Keys go to the window with the X focus; a person's click would put it on the overlay."""
    desktop.xdotool("search", "--name", "^Zeplar$", "windowfocus")
    time.sleep(0.3)


def no_save_dialog(desktop):
    return not [w for w in desktop.find_windows("#32770") if w["visible"]]


def file_name_text(dialog):
    edits = [c for c in dialog["children"] if c["class"] == "Edit" and c["visible"]]
    return edits[0]["text"] if edits else None


def filter_text(desktop, dialog):
    """The text shown in the dialog's file type box, read off the screen."""
    combos = [c for c in dialog["children"] if c["class"] == "ComboBox" and c["visible"]]
    box = max(combos, key=lambda c: c["top"])  # the lowest: "Files of type"
    crop = desktop.screenshot().crop((box["left"], box["top"], box["right"] - 20, box["bottom"]))
    crop = crop.resize((crop.width * 3, crop.height * 3))
    path = desktop.root / "filter.png"
    crop.save(path)
    out = subprocess.run(["tesseract", str(path), "-", "-l", "hun+eng", "--psm", "7"],
                         capture_output=True, text=True, timeout=60).stdout
    return " ".join(out.split())


def type_path_and_save(desktop, windows_path):
    """Types a full path over the offered name and saves: a click into the name box gives
    the dialog the keyboard, End and Shift+Home select what is there."""
    dialog = save_dialog(desktop)
    focus_dialog(desktop)
    edit = next(c for c in dialog["children"] if c["class"] == "Edit" and c["visible"])
    desktop.click((edit["left"] + edit["right"]) // 2, (edit["top"] + edit["bottom"]) // 2)
    time.sleep(0.3)
    desktop.xdotool("key", "End", "shift+Home")
    desktop.xdotool("type", "--delay", "30", windows_path)
    wait_until(lambda: file_name_text(save_dialog(desktop)) == windows_path, 10, 0.3,
               "the typed name")
    desktop.xdotool("key", "Return")
    wait_until(lambda: no_save_dialog(desktop), 15, 0.3, "the dialog to close")


# The local date and time in a default name: "2027-01-03 14-05-09".
STAMP = r"(\d{4}-\d{2}-\d{2} \d{2}-\d{2}-\d{2})"


def default_name(dialog, pattern):
    """The offered name, matched whole against the pattern (STAMP where the time goes);
    returns the time it holds."""
    name = file_name_text(dialog)
    match = re.fullmatch(pattern.replace("{}", STAMP), name)
    assert match, f"{name!r} does not read as {pattern!r}"
    return datetime.strptime(match.group(1), "%Y-%m-%d %H-%M-%S")


def out_folder(desktop):
    folder = desktop.c_drive("out")
    folder.mkdir(exist_ok=True)
    return folder


def wait_file(path):
    # The file appears whole: it is written beside and moved into place.
    wait_until(lambda: path.exists() and path.stat().st_size > 0, 20, 0.2, f"{path.name}")
    return path


def read_clipboard_dib(desktop):
    out = desktop.root / "clipboard.dib"
    rc, text = desktop.wine(str(harness.PROBE), "clipboard", harness.windows_path(out))
    assert rc == 0, text
    return out.read_bytes()


def dib_picture(dib):
    """A CF_DIB (BITMAPINFOHEADER, 32 bits, BI_RGB) as a PIL picture, honouring its row
    order: a positive height means the last row comes first."""
    from PIL import Image

    size, w, h, planes, bits, compression = struct.unpack_from("<IiiHHI", dib, 0)
    assert (size, planes, bits, compression) == (40, 1, 32, 0)
    assert h > 0, "rows should be bottom-up"
    image = Image.frombuffer("RGB", (w, h), dib[40:40 + w * h * 4], "raw", "BGRX", 0, -1)
    return image.copy()


def plain(text):
    """Lower-case letters, digits and spaces without accents, so OCR's slips over accents
    and punctuation do not matter."""
    decomposed = unicodedata.normalize("NFKD", text.lower())
    kept = "".join(c for c in decomposed if c.isalnum() or c == " ")
    return " ".join(kept.split())


MESSAGE_BOX = (WIDTH // 2 - 400, HEIGHT - 115, WIDTH // 2 + 400, HEIGHT - 65)


def message_area(desktop):
    """Where the status message's pill sits, grabbed straight from the X server: quick
    enough to catch a message that stays 2.2 seconds on a busy machine."""
    from PIL import ImageGrab

    return ImageGrab.grab(bbox=MESSAGE_BOX, xdisplay=desktop.display)


def pill_shown(area):
    """The pill is dark; the known picture is bright there."""
    row = [area.getpixel((x, 25)) for x in range(area.width)]
    return sum(1 for p in row if max(p) < 60) > 100


def read_text(area, root):
    big = area.resize((area.width * 2, area.height * 2))
    path = root / "message.png"
    big.save(path)
    out = subprocess.run(["tesseract", str(path), "-", "-l", "hun+eng", "--psm", "7"],
                         capture_output=True, text=True, timeout=60).stdout
    return " ".join(out.split())


def wait_message(desktop, text):
    """Until the status message shows the text."""
    text_read, _ = harness.wait_for_screen_text(
        desktop, lambda area: area if pill_shown(area) else None,
        lambda area: read_text(area, desktop.root), lambda seen: plain(text) in plain(seen),
        20, f"the message {text!r}", grab=lambda: message_area(desktop))
    return text_read


def save_finished(desktop):
    """The save has returned once its anchor window is gone."""
    wait_until(lambda: not desktop.find_windows(title="ZeplarAnchor"), 20, 0.3,
               "the save to return")


def test_display_png_from_the_display_menu(desktop, zeplar):
    before = show_overlay(desktop, zeplar)
    draw_stroke(desktop)
    open_display_menu(desktop)
    desktop.click(*DISPLAY_PNG)
    dialog = save_dialog(desktop)
    default_name(dialog, r"Zeplar 1\. kijelző {}\.png")
    assert "PNG kép" in filter_text(desktop, dialog)

    folder = out_folder(desktop)
    type_path_and_save(desktop, r"C:\out\display one")
    wait_message(desktop, "Kijelző képe elmentve PNG fájlba!")
    from PIL import Image

    saved = Image.open(wait_file(folder / "display one.png"))
    assert saved.mode == "RGBA" and saved.size == (WIDTH, HEIGHT)
    picture = saved.convert("RGB")
    harness.ARTEFACTS.mkdir(parents=True, exist_ok=True)
    picture.save(harness.ARTEFACTS / "export-display-png.png")
    # The frozen screen everywhere but the stroke; the toolbar band shows no toolbar.
    assert differing_pixels(before, picture, [STROKE_BOX]) == 0
    assert differing_pixels(before, picture, []) > 0
    assert has_pen_pixels(picture, STROKE_BOX)


def test_a_name_of_255_characters_saves(desktop, zeplar):
    name = "n" * 251 + ".png"
    assert len(name) == 255
    show_overlay(desktop, zeplar)
    open_display_menu(desktop)
    desktop.click(*DISPLAY_PNG)
    folder = out_folder(desktop)
    type_path_and_save(desktop, "C:\\out\\" + name)
    wait_message(desktop, "Kijelző képe elmentve PNG fájlba!")
    from PIL import Image

    saved = Image.open(wait_file(folder / name))
    assert saved.size == (WIDTH, HEIGHT)
    assert sorted(p.name for p in folder.iterdir()) == [name]


def test_display_pdf_in_english(desktop, zeplar):
    english_settings(zeplar)
    before = show_overlay(desktop, zeplar)
    draw_stroke(desktop)
    open_display_menu(desktop)
    desktop.click(*DISPLAY_PDF)
    dialog = save_dialog(desktop)
    default_name(dialog, r"Zeplar display 1 {}\.pdf")
    assert "PDF Document" in filter_text(desktop, dialog)

    folder = out_folder(desktop)
    type_path_and_save(desktop, r"C:\out\display.pdf")
    wait_message(desktop, "Display saved as PDF file!")
    pdf = wait_file(folder / "display.pdf")
    check = subprocess.run(["qpdf", "--check", str(pdf)], capture_output=True, text=True)
    assert check.returncode == 0, check.stdout + check.stderr
    info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True).stdout
    assert "Pages:           1" in info
    assert "960 x 600 pts" in info

    page_base = desktop.root / "page"
    subprocess.run(["pdftoppm", "-r", "96", "-png", "-singlefile", str(pdf), str(page_base)],
                   check=True)
    from PIL import Image, ImageChops, ImageStat

    page = Image.open(str(page_base) + ".png").convert("RGB")
    assert page.size == (WIDTH, HEIGHT)
    # JPEG at quality 90: close to the frozen screen, not equal.
    band = TOOLBAR_BAND
    mean = ImageStat.Stat(ImageChops.difference(page.crop(band), before.crop(band))).mean
    assert max(mean) < 4, mean
    assert has_pen_pixels(page, STROKE_BOX)


def test_display_copy_is_a_right_way_up_dib(desktop, zeplar):
    before = show_overlay(desktop, zeplar)
    draw_stroke(desktop)
    open_display_menu(desktop)
    desktop.click(*DISPLAY_COPY)
    wait_message(desktop, "Kijelző képe másolva a vágólapra!")
    picture = dib_picture(read_clipboard_dib(desktop))
    assert picture.size == (WIDTH, HEIGHT)
    assert differing_pixels(before, picture, [STROKE_BOX]) == 0
    assert has_pen_pixels(picture, STROKE_BOX)


def test_snip_copy_png_and_pdf_have_the_snipped_size(desktop, zeplar):
    before = show_overlay(desktop, zeplar)
    draw_stroke(desktop)
    desktop.click(*SNIP_BUTTON)
    snip = (250, 350, 550, 500)  # 300 x 150, holding part of the stroke
    # The bar sits under the selection; its buttons: copy, PNG, PDF, cancel.
    copy, png, pdf = (250 + 50, 500 + 28), (250 + 140, 500 + 28), (250 + 228, 500 + 28)
    from PIL import Image

    def select():
        desktop.drag(*snip, steps=8)
        time.sleep(0.5)

    select()
    desktop.click(*copy)
    wait_message(desktop, "Kivágott terület másolva a vágólapra!")
    picture = dib_picture(read_clipboard_dib(desktop))
    assert picture.size == (300, 150)
    assert differing_pixels(before.crop(snip), picture, [(40, 40, 300, 150)]) == 0
    assert has_pen_pixels(picture, (40, 40, 300, 150))

    folder = out_folder(desktop)
    select()
    desktop.click(*png)
    dialog = save_dialog(desktop)
    default_name(dialog, r"Zeplar kivágás {}\.png")
    type_path_and_save(desktop, r"C:\out\snip")
    saved = Image.open(wait_file(folder / "snip.png")).convert("RGB")
    assert saved.size == (300, 150)
    assert differing_pixels(before.crop(snip), saved, [(40, 40, 300, 150)]) == 0

    select()
    desktop.click(*pdf)
    default_name(save_dialog(desktop), r"Zeplar kivágás {}\.pdf")
    type_path_and_save(desktop, r"C:\out\snip.pdf")
    info = subprocess.run(["pdfinfo", str(wait_file(folder / "snip.pdf"))], capture_output=True,
                          text=True).stdout
    assert "225 x 112.5 pts" in info


@pytest.mark.parametrize("ending", ["copy", "png"])
def test_the_show_after_a_snip_draws_with_the_pen_again(desktop, zeplar, ending):
    before = show_overlay(desktop, zeplar)
    desktop.click(*SNIP_BUTTON)
    desktop.drag(250, 350, 550, 500, steps=8)
    time.sleep(0.5)
    if ending == "copy":
        desktop.click(250 + 50, 500 + 28)  # the bar's copy
        wait_message(desktop, "Kivágott terület másolva a vágólapra!")
    else:
        folder = out_folder(desktop)
        desktop.click(250 + 140, 500 + 28)  # the bar's PNG, through the Save As dialog
        type_path_and_save(desktop, r"C:\out\snip.png")
        wait_file(folder / "snip.png")
        save_finished(desktop)
    press_hotkey(desktop, "ctrl+2")
    wait_until(lambda: not overlay_visible(zeplar), 15, 0.2, "the overlay to hide")
    press_hotkey(desktop, "ctrl+2")
    wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the overlay again")
    # Not dimmed for a snip: the frozen screen shows as it was, and a drag draws.
    spot = (900, 650)
    wait_until(lambda: desktop.screenshot().getpixel(spot) == before.getpixel(spot), 15, 0.3,
               "the undimmed screen")
    draw_stroke(desktop)


# Five hours and 45 minutes from UTC, with no daylight saving: a name in UTC, or in the
# machine's own zone, cannot pass for its local time.
TEST_ZONE = "Asia/Kathmandu"


def test_ctrl_s_saves_display_one_under_a_name_in_local_time(desktop, zeplar):
    desktop.env["TZ"] = TEST_ZONE  # before anything of Wine runs in the prefix
    before = show_overlay(desktop, zeplar)
    focus_overlay(desktop)
    desktop.key("ctrl+s")
    dialog = save_dialog(desktop)
    offered = default_name(dialog, r"Zeplar 1\. kijelző {}\.png")
    local_now = datetime.now(ZoneInfo(TEST_ZONE)).replace(tzinfo=None)
    assert abs(offered - local_now) < timedelta(minutes=2), (offered, local_now)
    folder = out_folder(desktop)
    type_path_and_save(desktop, r"C:\out\keys.png")
    from PIL import Image

    saved = Image.open(wait_file(folder / "keys.png")).convert("RGB")
    assert differing_pixels(before, saved, []) == 0


def pictures_folder(desktop):
    """The prefix's Pictures folder, as Windows names it for the person."""
    users = desktop.c_drive("users")
    found = [p for p in users.glob("*/Pictures") if p.parent.name.lower() != "public"]
    assert len(found) == 1, found
    return found[0]


def save_under_typed_name(desktop, name):
    """Ctrl+S and a name typed into the dialog as it opened: the file goes to the folder the
    dialog opened in."""
    focus_overlay(desktop)
    desktop.key("ctrl+s")
    type_path_and_save(desktop, name)
    save_finished(desktop)


def test_save_as_opens_in_pictures_then_where_the_last_file_went(desktop, zeplar):
    show_overlay(desktop, zeplar)
    pictures = pictures_folder(desktop)
    folder = out_folder(desktop)
    save_under_typed_name(desktop, "first.png")
    wait_file(pictures / "first.png")
    save_under_typed_name(desktop, r"C:\out\second.png")
    wait_file(folder / "second.png")
    # The next dialog opens where the last file went.
    save_under_typed_name(desktop, "third.png")
    wait_file(folder / "third.png")
    assert not (pictures / "third.png").exists()
    # A cancelled dialog moves nothing: the next one opens there still.
    focus_overlay(desktop)
    desktop.key("ctrl+s")
    desktop.click_child(save_dialog(desktop), "Cancel")
    save_finished(desktop)
    save_under_typed_name(desktop, "fourth.png")
    wait_file(folder / "fourth.png")
    assert sorted(p.name for p in folder.iterdir()) == ["fourth.png", "second.png", "third.png"]


def test_cancel_writes_nothing_and_shows_no_message(desktop, zeplar):
    show_overlay(desktop, zeplar)
    folder = out_folder(desktop)
    open_display_menu(desktop)
    desktop.click(*DISPLAY_PNG)
    dialog = save_dialog(desktop)
    desktop.click_child(dialog, "Cancel")
    save_finished(desktop)
    deadline = time.monotonic() + 3
    while time.monotonic() < deadline:
        assert not pill_shown(message_area(desktop))
        time.sleep(0.05)
    assert list(folder.iterdir()) == []
    assert overlay_visible(zeplar)


def test_esc_in_the_dialog_closes_only_the_dialog(desktop, zeplar):
    show_overlay(desktop, zeplar)
    folder = out_folder(desktop)
    open_display_menu(desktop)
    desktop.click(*DISPLAY_PDF)
    save_dialog(desktop)
    focus_dialog(desktop)
    desktop.xdotool("key", "Escape")
    save_finished(desktop)
    assert overlay_visible(zeplar)
    assert list(folder.iterdir()) == []
    # Esc belongs to the overlay again, and with nothing left to cancel it hides it.
    press_hotkey(desktop, "Escape")
    wait_until(lambda: not overlay_visible(zeplar), 15, 0.2, "the overlay to hide")


# The rectangle's button with the pen selected (the toolbar's first place on this display).
RECTANGLE_BUTTON = (TOOLBAR_X + 227, 54)


def test_a_tooltip_names_the_button_and_stays_out_of_the_saved_picture(desktop, zeplar):
    before = show_overlay(desktop, zeplar)
    focus_overlay(desktop)
    desktop.move(*RECTANGLE_BUTTON)
    x, y = RECTANGLE_BUTTON
    below = (x - 90, 84, x + 90, 106)  # under the toolbar and its shadow

    def read(shot):
        # Only what the tooltip covers: the frozen screen's own edges beside it are no text.
        from PIL import ImageChops
        changed = ImageChops.difference(before.crop(below), shot.crop(below)).getbbox()
        if not changed:
            return ""
        # Inside its border, which would read as a bar.
        left, top, right, bottom = changed
        crop = shot.crop(below).crop((left + 3, top + 3, right - 3, bottom - 3)).convert("L")
        crop = crop.resize((crop.width * 4, crop.height * 4))
        # A margin of the tooltip's own ground, as a page has round its text.
        from PIL import ImageOps
        crop = ImageOps.expand(crop, border=24, fill=crop.getpixel((0, 0)))
        path = desktop.root / "tip.png"
        crop.save(path)
        out = subprocess.run(["tesseract", str(path), "-", "-l", "hun+eng", "--psm", "7"],
                             capture_output=True, text=True, timeout=120).stdout
        return " ".join(out.split())

    _, shot = harness.wait_for_screen_text(desktop, lambda s: s, read,
                                              lambda t: t == "Téglalap (R)", 20,
                                              "the rectangle's tooltip")
    harness.ARTEFACTS.mkdir(parents=True, exist_ok=True)
    shot.save(harness.ARTEFACTS / "tooltip-rectangle.png")
    # Beside the button, below the toolbar: the frozen screen is covered there now.
    assert differing_pixels(before.crop(below), shot.crop(below), []) > 0

    # Saved while it shows: the picture is the frozen screen alone.
    desktop.key("ctrl+s")
    folder = out_folder(desktop)
    type_path_and_save(desktop, r"C:\out\with tooltip.png")
    from PIL import Image

    saved = Image.open(wait_file(folder / "with tooltip.png")).convert("RGB")
    assert differing_pixels(before, saved, []) == 0

    # Off the button, it goes.
    focus_overlay(desktop)
    desktop.move(640, 400)
    wait_until(lambda: differing_pixels(before.crop(below), desktop.screenshot().crop(below),
                                        []) == 0, 15, 0.3, "the tooltip to go")
