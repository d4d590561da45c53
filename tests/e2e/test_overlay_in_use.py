"""The overlay in use, as the README shows it: a frozen window under the toolbar with a
rectangle, an arrow, a numbered badge, a blurred line and a typed note, each drawn by
holding its tool key while dragging, as a person would.

Set ZEPLAR_DOCS_PICTURE to a file name, relative to the repository, to keep the picture there;
the README's is made with ZEPLAR_DOCS_PICTURE=docs/overlay-in-use.png. It is always kept among
the artefacts as overlay-in-use.png.
"""

import os
import time

import pytest

from harness import DEJAVU, REPO, wait_until

W, H = 1280, 800
RED = (255, 59, 48)  # the default drawing colour

# Where the scene has what, and where each annotation goes.
CHART = (330, 160, 880, 540)
ARROW = (1000, 600, 870, 520)
BADGE = (960, 420, 1010, 320)
SECRET = (890, 262, 1140, 325)  # the e-mail and card lines
NOTE_AT = (700, 640)
NOTE = "Best month so far"
SIDEBAR = (120, 152, 300, 740)  # nothing is drawn there


def scene():
    """A report window on a blue desktop: text, a bar chart, account lines to hide."""
    from PIL import Image, ImageDraw, ImageFont

    image = Image.new("RGB", (W, H), (32, 74, 120))
    draw = ImageDraw.Draw(image)
    font = ImageFont.truetype(str(DEJAVU / "DejaVuSans.ttf"), 15)
    bold = ImageFont.truetype(str(DEJAVU / "DejaVuSans-Bold.ttf"), 22)
    draw.rectangle((120, 120, 1160, 740), fill=(248, 249, 251))
    draw.rectangle((120, 120, 1160, 152), fill=(225, 229, 236))
    draw.text((136, 128), "Quarterly report", font=font, fill=(40, 44, 52))
    draw.rectangle(SIDEBAR, fill=(236, 239, 244))
    for i, name in enumerate(["Overview", "Sales", "Customers", "Settings"]):
        draw.text((140, 180 + 34 * i), name, font=font, fill=(70, 76, 88))
    draw.text((330, 176), "Revenue by month", font=bold, fill=(30, 34, 42))
    for i, height in enumerate([120, 160, 140, 210, 190, 260, 240, 300]):
        x = 350 + 62 * i
        draw.rectangle((x, 520 - height, x + 40, 520), fill=(64, 132, 214))
    draw.line((340, 520, 860, 520), fill=(120, 126, 136), width=2)
    draw.text((900, 200), "Account", font=bold, fill=(30, 34, 42))
    draw.text((900, 240), "Owner: Dana Example", font=font, fill=(60, 66, 78))
    draw.text((900, 270), "E-mail: dana@example.org", font=font, fill=(60, 66, 78))
    draw.text((900, 300), "Card: 4111 1111 1111 1111", font=font, fill=(60, 66, 78))
    for i in range(5):
        y = 580 + 28 * i
        draw.text((340, y), f"Row {i + 1}", font=font, fill=(70, 76, 88))
        draw.rectangle((440, y + 4, 520 + 53 * ((i * 7) % 5), y + 14), fill=(170, 176, 188))
    return image


def is_red(pixel):
    return all(abs(a - b) <= 40 for a, b in zip(pixel, RED))


def red_pixels(image, box):
    return sum(1 for p in image.crop(box).getdata() if is_red(p))


def darkest(image, box):
    return min(sum(p) for p in image.crop(box).getdata())


def wine_tray(desktop, *command):
    """Wine's own small tray window on the bare display: the X window that takes the keys."""
    desktop.xdotool("search", "--onlyvisible", "--name", "Wine System Tray", *command)


def with_key_held(desktop, key, action):
    """The tool of a held key lasts while it is held; held this long it is no tap, which
    would choose the tool for good and say so."""
    desktop.xdotool("keydown", key)
    try:
        time.sleep(0.4)
        action()
    finally:
        desktop.xdotool("keyup", key)


@pytest.mark.desktop(width=W, height=H)
def test_a_frozen_window_annotated_with_five_tools(desktop, zeplar):
    picture = scene()
    path = desktop.root / "scene.png"
    picture.save(path)
    desktop.show_picture(path)
    (zeplar.folder / "Zeplar.json").write_text('{\n  "language": "en"\n}\n', encoding="utf-8")
    zeplar.start()
    zeplar.wait_started()
    # Keys reach Wine while one of its windows has the X focus, as under a desktop shell.
    wait_until(lambda: _focus_tray(desktop), 20, 0.3, "Wine's tray window")
    # That window is no part of the program: out of the picture it keeps the focus.
    wine_tray(desktop, "windowmove", "--sync", "--", "-1000", "-1000")
    desktop.move(640, 400)
    desktop.xdotool("key", "F8")
    wait_until(lambda: (zeplar.overlay() or {}).get("visible"), 15, 0.2, "the overlay")
    desktop.xdotool("search", "--onlyvisible", "--name", "^Zeplar$", "windowfocus")
    # The toolbar, a dark bar across the top, over the frozen screen as it was.
    assert sum(picture.getpixel((640, 54))) > 200
    wait_until(lambda: _toolbar_over(desktop, picture), 15, 0.3, "the toolbar over the screen")

    with_key_held(desktop, "r", lambda: desktop.drag(*CHART))
    with_key_held(desktop, "a", lambda: desktop.drag(*ARROW))
    with_key_held(desktop, "n", lambda: desktop.drag(*BADGE))
    with_key_held(desktop, "x", lambda: desktop.drag(*SECRET))
    with_key_held(desktop, "t", lambda: desktop.click(*NOTE_AT))
    desktop.xdotool("type", "--delay", "30", NOTE)
    note_box = (NOTE_AT[0], NOTE_AT[1], NOTE_AT[0] + 400, NOTE_AT[1] + 45)
    wait_until(lambda: right_end(desktop.screenshot(), note_box) > NOTE_AT[0] + 250, 20, 0.3,
               "the whole note")
    desktop.key("Return")
    desktop.move(1275, 795)  # the pointer out of the picture
    image = wait_until(lambda: settled(desktop, picture), 20, 0.2, "the finished drawing")

    left, top, right, bottom = CHART
    assert red_pixels(image, (left + 40, top - 4, right - 40, top + 4)) > 300
    assert red_pixels(image, note_box) > 400
    # The rectangle's four sides, not its inside.
    assert red_pixels(image, (left + 40, bottom - 4, right - 40, bottom + 4)) > 300
    assert red_pixels(image, (left - 4, top + 40, left + 4, bottom - 40)) > 200
    assert red_pixels(image, (right - 4, top + 40, right + 4, bottom - 40)) > 200
    assert red_pixels(image, (left + 40, top + 40, right - 40, bottom - 40)) == 0
    # The arrow's shaft halfway, and the badge: a red disc where the drag began.
    mid = ((ARROW[0] + ARROW[2]) // 2, (ARROW[1] + ARROW[3]) // 2)
    assert red_pixels(image, (mid[0] - 8, mid[1] - 8, mid[0] + 8, mid[1] + 8)) > 10
    assert red_pixels(image, (BADGE[0] - 8, BADGE[1] - 8, BADGE[0] + 8, BADGE[1] + 8)) > 100
    # The blurred lines keep no dark letter; the owner line above them stays sharp.
    assert darkest(picture, SECRET) < 300
    assert darkest(image, (SECRET[0] + 10, SECRET[1] + 8, SECRET[2] - 10, SECRET[3] - 8)) > 450
    owner = (900, 240, 1080, 258)
    assert image.crop(owner).tobytes() == picture.crop(owner).tobytes()
    assert image.crop(SIDEBAR).tobytes() == picture.crop(SIDEBAR).tobytes()

    image = desktop.screenshot("overlay-in-use")
    target = os.environ.get("ZEPLAR_DOCS_PICTURE")
    if target:
        path = REPO / target  # an absolute target stays as it is
        path.parent.mkdir(parents=True, exist_ok=True)
        image.save(path, optimize=True)


def right_end(image, box):
    """The x just right of the last red pixel in the box, or its left edge."""
    crop = image.crop(box)
    pixels = crop.load()
    for x in reversed(range(crop.width)):
        if any(is_red(pixels[x, y]) for y in range(crop.height)):
            return box[0] + x + 1
    return box[0]


def settled(desktop, picture):
    """The screen once no status message is up and nothing changes any more."""
    first = desktop.screenshot()
    time.sleep(0.4)
    second = desktop.screenshot()
    toast_band = (540, 688, 740, 732)
    if first.tobytes() != second.tobytes():
        return None
    return second if second.crop(toast_band).tobytes() == picture.crop(toast_band).tobytes() else None


def _focus_tray(desktop):
    try:
        wine_tray(desktop, "windowfocus")
    except Exception:
        return False
    return True


def _toolbar_over(desktop, picture):
    image = desktop.screenshot()
    toolbar = sum(1 for x in range(W) if sum(image.getpixel((x, 54))) < 120) > 600
    return toolbar and image.crop(SIDEBAR).tobytes() == picture.crop(SIDEBAR).tobytes()
