"""Drawings that outlive the program, as a person meets them: a rectangle and a text saved
in a display's PNG, whose pixels are those of the same save with the setting off and which
pngcheck accepts; the file opened again with Ctrl+O, the rectangle moved with Alt, the text
typed anew and saved with Ctrl+S; and a drawing kept at a hide that Ctrl+Z brings back after
the program was ended from the tray and started again.
"""

import subprocess
import time

import pytest

import harness
from harness import wait_until
from test_drawing import RED, WIDTH, HEIGHT, Overlay, near_colour, ocr
from test_export import (file_name_text, out_folder, save_dialog, save_finished,
                         type_path_and_save, wait_file)
from test_shape_editing import (CANVAS, SELECTION_BLUE, TEXT_AT, TEXT_BOX, changed_box,
                                choose, count_near, park, with_alt)
from test_tray_and_hotkeys import (ENGLISH_MENU, EXIT_INDEX, assert_tray_menu_shows,
                                   click_tray_menu_item, focus_wine, overlay_visible,
                                   tray_window)

pytestmark = pytest.mark.desktop(width=WIDTH, height=HEIGHT)

TOOLBAR_ROW = 54
# The Settings dialog centred on the one display, and its switch for editable PNG files.
SETTINGS_LEFT, SETTINGS_TOP = (WIDTH - 640) // 2, (HEIGHT - 630) // 2
EDITABLE_SWITCH = (SETTINGS_LEFT + 80, SETTINGS_TOP + 396)
SETTINGS_SAVE = (SETTINGS_LEFT + 320, SETTINGS_TOP + 630 - 28)


@pytest.fixture
def overlay(desktop, zeplar):
    return Overlay(desktop, zeplar)


def toolbar_left(shot):
    """The toolbar's dark left end on the grey picture."""
    for x in range(shot.width):
        if max(shot.getpixel((x, TOOLBAR_ROW))) < 80:
            return x
    raise AssertionError("no toolbar on the screen")


def focus_overlay_window(overlay):
    window = subprocess.run(["xdotool", "search", "--name", "^Zeplar$"], env=overlay.env,
                            capture_output=True, text=True, timeout=30).stdout.split()
    assert window, "no X window for the overlay"
    overlay.desktop.xdotool("windowfocus", window[0])
    time.sleep(0.3)


def flip_editable_setting(overlay):
    """Main menu, Settings, the switch, Save & Close."""
    d = overlay.desktop
    x = toolbar_left(overlay.shot())
    d.click(x + 50, TOOLBAR_ROW)  # the logo opens the main menu
    time.sleep(0.5)
    panel = (SETTINGS_LEFT, SETTINGS_TOP, SETTINGS_LEFT + 640, SETTINGS_TOP + 630)
    closed = overlay.shot().crop(panel)
    d.click(x + 142, 30 + 48 + 4 + 8 + 1 * 40 + 18)  # its second row: Settings
    overlay.wait_for("the Settings dialog",
                     lambda s: changed_box(s.crop(panel), closed, (0, 0, 640, 630)) is not None)
    time.sleep(0.5)
    overlay.shot("editable-settings-open")
    d.click(*EDITABLE_SWITCH)
    time.sleep(0.5)
    overlay.shot("editable-settings-switched")
    d.click(*SETTINGS_SAVE)
    overlay.wait_message("Settings saved")


def save_display_as(overlay, windows_path, offered=None):
    overlay.key("ctrl+s")
    dialog = save_dialog(overlay.desktop)
    if offered is not None:
        assert file_name_text(dialog) in offered
    type_path_and_save(overlay.desktop, windows_path)


def open_dialog(desktop):
    def ready():
        for w in desktop.find_windows("#32770"):
            if w["visible"] and any(
                    c["class"] == "Edit" and c["visible"] for c in w["children"]):
                return w
        return None
    return wait_until(ready, 20, 0.3, "the Open dialog")


def type_path_and_open(desktop, windows_path):
    dialog = open_dialog(desktop)
    desktop.xdotool("search", "--name", "^" + dialog["title"] + "$", "windowfocus")
    time.sleep(0.3)
    edit = next(c for c in dialog["children"] if c["class"] == "Edit" and c["visible"])
    desktop.click((edit["left"] + edit["right"]) // 2, (edit["top"] + edit["bottom"]) // 2)
    time.sleep(0.3)
    desktop.xdotool("key", "End", "shift+Home")
    desktop.xdotool("type", "--delay", "30", windows_path)
    time.sleep(0.5)
    desktop.xdotool("key", "Return")
    wait_until(lambda: not [w for w in desktop.find_windows("#32770") if w["visible"]], 15, 0.3,
               "the Open dialog to close")


def reads(text, words):
    return words in text


def decoded(path):
    from PIL import Image

    return Image.open(path).convert("RGBA")


def test_a_saved_png_opens_again_with_its_rectangle_and_text_editable(overlay):
    d = overlay.desktop
    subprocess.run(["setxkbmap", "-layout", "us"], env=overlay.env, check=True, timeout=30)
    park(overlay)
    before = overlay.shot()
    choose(overlay, "r", "Rectangle")
    overlay.drag((300, 250), (500, 400))
    park(overlay)
    drawn = overlay.wait_for("the rectangle", lambda s: changed_box(s, before) is not None)
    placed = changed_box(drawn, before)
    choose(overlay, "t", "Text")
    d.click(*TEXT_AT)
    d.xdotool("type", "--delay", "60", "First note")
    overlay.key("Return")
    park(overlay)
    overlay.wait_for("the text", lambda s: "First note" in ocr(s, TEXT_BOX, invert=False), 20)

    folder = out_folder(d)
    save_display_as(overlay, r"C:\out\drawn.png")
    drawn_file = wait_file(folder / "drawn.png")
    save_finished(d)
    overlay.wait_message("Display saved as PNG file!")
    data = drawn_file.read_bytes()
    assert b"zpSH" in data and b"zpUN" in data
    check = subprocess.run(["pngcheck", "-v", str(drawn_file)], capture_output=True, text=True,
                           timeout=60)
    assert check.returncode == 0, check.stdout + check.stderr

    # The same save with the setting off: no drawing in the file, the very same pixels.
    flip_editable_setting(overlay)
    save_display_as(overlay, r"C:\out\plain.png")
    plain_file = wait_file(folder / "plain.png")
    save_finished(d)
    assert b"zpSH" not in plain_file.read_bytes()
    assert len(plain_file.read_bytes()) < len(data)
    assert decoded(drawn_file).tobytes() == decoded(plain_file).tobytes()
    flip_editable_setting(overlay)

    # Ctrl+O opens it on the display: the same picture, the shapes shapes again.
    overlay.key("Escape")  # the text tool's nothing to cancel: hides
    wait_until(lambda: not overlay_visible(overlay.zeplar), 15, 0.2, "the overlay to hide")
    focus_wine(d)
    d.xdotool("key", "ctrl+2")
    wait_until(lambda: overlay_visible(overlay.zeplar), 15, 0.2, "the overlay")
    d.click(640, 700, button=2)  # the keyboard back to the overlay, drawing nothing
    focus_overlay_window(overlay)
    park(overlay)
    empty = overlay.wait_for("the empty canvas", lambda s: changed_box(s, before) is None)
    overlay.key("ctrl+o")
    type_path_and_open(d, r"C:\out\drawn.png")
    park(overlay)
    opened = overlay.wait_for("the opened drawing",
                              lambda s: near_colour(s, 300, 325, RED) and
                              "First note" in ocr(s, TEXT_BOX, invert=False), 20)
    overlay.shot("editable-opened")
    assert near_colour(opened, 300, 325, RED)

    # The rectangle picked by its top edge and moved by (+50, +30): it is a shape again.
    choose(overlay, "p", "Pen")
    with_alt(overlay, lambda: overlay.drag((350, 250), (400, 280)))
    park(overlay)
    overlay.wait_for("the moved rectangle with its box",
                     lambda s: count_near(s, CANVAS, SELECTION_BLUE) > 50)
    overlay.key("Escape")
    moved = overlay.wait_for("the box to go", lambda s: count_near(s, CANVAS, SELECTION_BLUE) == 0)
    assert not near_colour(moved, 300, 325, RED)
    assert near_colour(moved, 350, 355, RED)

    # The text opened again by an Alt double click and typed anew.
    with_alt(overlay, lambda: d.xdotool("mousemove", 340, 558, "click", "--repeat", "2",
                                        "--delay", "120", "1"))
    time.sleep(1.0)
    d.xdotool("key", "--delay", "60", *(["BackSpace"] * len("First note")))
    d.xdotool("type", "--delay", "60", "Second try")
    overlay.key("Return")
    park(overlay)
    overlay.wait_for("the new text",
                     lambda s: "Second try" in ocr(s, TEXT_BOX, invert=False)
                     and "First" not in ocr(s, TEXT_BOX, invert=False), 20)
    overlay.shot("editable-edited")

    # Ctrl+S saves the opened picture, offering its own file (Wine's dialog shows the name in
    # its folder).
    save_display_as(overlay, r"C:\out\edited.png", offered=("drawn.png", r"C:\out\drawn.png"))
    edited_file = wait_file(folder / "edited.png")
    save_finished(d)
    overlay.wait_message("Picture saved as PNG file!")
    edited = decoded(edited_file).convert("RGB")
    harness.ARTEFACTS.mkdir(parents=True, exist_ok=True)
    edited.save(harness.ARTEFACTS / "editable-edited-saved.png")
    assert edited.size == (WIDTH, HEIGHT)
    assert not near_colour(edited, 300, 325, RED)
    assert near_colour(edited, 350, 355, RED)
    text = ocr(edited, TEXT_BOX, invert=False)
    assert "Second try" in text and "First" not in text, text
    assert b"zpSH" in edited_file.read_bytes()


def test_the_drawing_kept_at_a_hide_comes_back_after_a_restart(desktop, zeplar):
    overlay = Overlay(desktop, zeplar)
    park(overlay)
    before = overlay.shot()
    choose(overlay, "r", "Rectangle")
    overlay.drag((300, 250), (500, 400))
    park(overlay)
    drawn = overlay.wait_for("the rectangle", lambda s: changed_box(s, before) is not None)
    placed = changed_box(drawn, before)
    overlay.key("Escape")
    wait_until(lambda: not overlay_visible(zeplar), 15, 0.2, "the overlay to hide")
    kept = wait_until(lambda: list(desktop.c_drive("users").glob(
        "*/AppData/Roaming/Zeplar/kept-drawing.png")), 15, 0.3, "the kept drawing's file")
    assert b"zpSH" in kept[0].read_bytes()

    # Ended from the tray, started again.
    places = assert_tray_menu_shows(desktop, "editable-tray-menu",
                                    ["Start Drawing (Ctrl+2)"] + ENGLISH_MENU[1:])
    click_tray_menu_item(desktop, places, EXIT_INDEX)
    wait_until(lambda: not zeplar.pids(), 20, 0.3, "the program to end")
    zeplar.start()
    zeplar.wait_started()
    tray_window(desktop)
    desktop.move(640, 560)
    focus_wine(desktop)
    desktop.xdotool("key", "ctrl+2")
    wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the overlay again")
    focus_overlay_window(overlay)
    park(overlay)
    fresh = overlay.wait_for("the new show without the drawing",
                             lambda s: changed_box(s, before) is None, 20)
    overlay.shot("editable-restarted")
    overlay.key("ctrl+z")
    park(overlay)
    back = overlay.wait_for("the drawing back", lambda s: changed_box(s, fresh) == placed, 20)
    overlay.shot("editable-back-after-restart")
    assert back.crop(placed) == drawn.crop(placed)
