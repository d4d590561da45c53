"""Placed shapes picked up again with Alt, as a person does it: a rectangle dragged away
and brought back by Ctrl+Z, a line made wider by the wheel, one shape deleted while the
others stay, and a text opened again by a double click, typed anew and saved as a PNG file
without the selection's box. Judged on the screen and in the file.

Alt is held with xdotool's keydown around the mouse gestures, as a person holds it; the
overlay's X window holds the keyboard focus, as a click on the shown overlay gives it.
"""

import subprocess
import time

import pytest

import harness
from harness import wait_until
from test_drawing import BACKGROUND, HEIGHT, RED, WIDTH, Overlay, close_to, near_colour, ocr
from test_export import out_folder, save_finished, type_path_and_save, wait_file
from test_tray_and_hotkeys import overlay_visible

pytestmark = pytest.mark.desktop(width=WIDTH, height=HEIGHT)

# Where the tests draw: clear of the toolbar above, the status message below, the colour
# patch and the checkerboard of the picture on the right.
CANVAS = (0, 110, 960, 680)
AWAY = (1200, 740)  # the brush cursor is parked here, outside CANVAS
SELECTION_BLUE = (10, 133, 255)  # the picked shape's dashed box and its handles


@pytest.fixture
def overlay(desktop, zeplar):
    return Overlay(desktop, zeplar)


def changed_box(shot, before, area=CANVAS):
    """The smallest box (left, top, right, bottom; right and bottom exclusive) that holds
    every pixel of the area that differs from the screen before; None when none does."""
    from PIL import ImageChops

    diff = ImageChops.difference(shot.crop(area), before.crop(area)).getbbox()
    if diff is None:
        return None
    return (diff[0] + area[0], diff[1] + area[1], diff[2] + area[0], diff[3] + area[1])


def count_near(image, box, colour, tolerance=40):
    return sum(1 for p in image.crop(box).getdata() if close_to(p, colour, tolerance))


def park(overlay):
    overlay.desktop.move(*AWAY)
    time.sleep(0.3)


def with_alt(overlay, gesture):
    d = overlay.desktop
    d.xdotool("keydown", "Alt_L")
    time.sleep(0.2)
    try:
        gesture()
    finally:
        time.sleep(0.2)
        d.xdotool("keyup", "Alt_L")
        time.sleep(0.2)


def alt_click(overlay, x, y):
    with_alt(overlay, lambda: overlay.desktop.click(x, y))


def choose(overlay, key, name):
    overlay.key(key)
    overlay.wait_message(name)


def test_an_alt_drag_moves_a_rectangle_exactly_and_ctrl_z_puts_it_back(overlay):
    park(overlay)
    before = overlay.shot()
    choose(overlay, "r", "Rectangle")
    overlay.drag((300, 250), (500, 400))
    park(overlay)
    drawn = overlay.wait_for("the rectangle", lambda s: changed_box(s, before) is not None)
    placed = changed_box(drawn, before)
    # The outline of width 4 around the dragged corners.
    assert placed[0] in range(296, 300) and placed[3] in range(401, 405), placed

    # Picked on its top edge, away from the handles, and dragged by (+50, +30).
    with_alt(overlay, lambda: overlay.drag((350, 250), (400, 280)))
    park(overlay)
    selected = overlay.wait_for("the moved rectangle with its box",
                                lambda s: count_near(s, CANVAS, SELECTION_BLUE) > 50)
    overlay.shot("editing-moved-selected")
    assert not near_colour(selected, 300, 325, RED)  # the old left side is bare
    assert near_colour(selected, 350, 355, RED)  # the new one shows

    # Esc drops the selection alone: its box goes, the overlay stays.
    overlay.key("Escape")
    moved = overlay.wait_for("the box to go",
                             lambda s: count_near(s, CANVAS, SELECTION_BLUE) == 0)
    assert overlay_visible(overlay.zeplar)
    overlay.shot("editing-moved")
    shifted = (placed[0] + 50, placed[1] + 30, placed[2] + 50, placed[3] + 30)
    assert changed_box(moved, before) == shifted
    # The same pixels, only somewhere else.
    assert moved.crop(shifted) == drawn.crop(placed)

    overlay.key("ctrl+z")
    back = overlay.wait_for("the rectangle back in its place",
                            lambda s: changed_box(s, before) == placed)
    assert back.crop(placed) == drawn.crop(placed)
    overlay.wait_message("Undo")


def test_a_picked_rectangle_follows_on_after_alt_is_let_go(overlay):
    park(overlay)
    before = overlay.shot()
    choose(overlay, "r", "Rectangle")
    overlay.drag((300, 250), (500, 400))
    park(overlay)
    placed = changed_box(overlay.wait_for(
        "the rectangle", lambda s: changed_box(s, before) is not None), before)
    d = overlay.desktop
    d.xdotool("mousemove", 350, 250)
    d.xdotool("keydown", "Alt_L")
    time.sleep(0.2)
    d.xdotool("mousedown", 1)
    for i in range(1, 5):
        d.xdotool("mousemove", 350 + 5 * i, 250 + 3 * i)
        time.sleep(0.05)
    # Alt's release goes to the window as a system key; the drag goes on without it.
    d.xdotool("keyup", "Alt_L")
    time.sleep(0.5)
    for i in range(5, 11):
        d.xdotool("mousemove", 350 + 5 * i, 250 + 3 * i)
        time.sleep(0.05)
    time.sleep(0.3)
    d.xdotool("mouseup", 1)
    park(overlay)
    overlay.key("Escape")
    shifted = (placed[0] + 50, placed[1] + 30, placed[2] + 50, placed[3] + 30)
    overlay.wait_for("the rectangle moved by the whole drag",
                     lambda s: changed_box(s, before) == shifted)


def line_thickness(shot, x, y_from, y_to):
    return sum(1 for y in range(y_from, y_to) if close_to(shot.getpixel((x, y)), RED, 40))


def test_the_wheel_over_a_selected_line_makes_it_wider(overlay):
    choose(overlay, "l", "Line")
    overlay.drag((200, 500), (700, 500))
    park(overlay)
    thin = overlay.wait_for("the line", lambda s: line_thickness(s, 300, 470, 530) > 0)
    before = line_thickness(thin, 300, 470, 530)
    assert before in range(3, 7), before  # the default width is 4

    overlay.desktop.move(450, 500)
    alt_click(overlay, 450, 500)
    for _ in range(5):
        overlay.desktop.xdotool("click", "4")
        time.sleep(0.15)
    overlay.wait_message("Stroke width: 9 px")
    park(overlay)
    wide = overlay.wait_for("the wider line", lambda s: line_thickness(s, 300, 470, 530) >= 8)
    overlay.shot("editing-wider-line")
    after = line_thickness(wide, 300, 470, 530)
    assert after in range(8, 12), (before, after)
    # It is the same line, only wider: it still ends where it was drawn.
    assert not near_colour(wide, 720, 500, RED, reach=4)
    assert near_colour(wide, 690, 500, RED)


RECT_BOX = (190, 190, 410, 360)
LINE_MIDDLE = (725, 300)


def test_delete_with_a_selection_removes_that_shape_while_another_stays(overlay):
    choose(overlay, "r", "Rectangle")
    overlay.drag((200, 200), (400, 350))
    choose(overlay, "l", "Line")
    overlay.drag((600, 300), (850, 300))
    park(overlay)
    overlay.wait_for("both shapes", lambda s: count_near(s, RECT_BOX, RED) > 500 and
                     near_colour(s, *LINE_MIDDLE, RED))

    alt_click(overlay, 250, 200)  # its top side, clear of the handle in the middle
    park(overlay)
    overlay.wait_for("the rectangle's box", lambda s: count_near(s, RECT_BOX, SELECTION_BLUE) > 50)
    overlay.key("Delete")
    shot = overlay.wait_for("the rectangle to go", lambda s: count_near(s, RECT_BOX, RED) == 0)
    overlay.shot("editing-deleted-one")
    assert count_near(shot, RECT_BOX, SELECTION_BLUE) == 0
    assert near_colour(shot, *LINE_MIDDLE, RED)
    assert overlay_visible(overlay.zeplar)
    # Undo brings that one shape back.
    overlay.key("ctrl+z")
    overlay.wait_for("the rectangle back", lambda s: count_near(s, RECT_BOX, RED) > 500)


def test_alt_delete_removes_the_picked_shape(overlay):
    # With Alt still held Windows sends Delete as a system key.
    choose(overlay, "r", "Rectangle")
    overlay.drag((200, 200), (400, 350))
    park(overlay)
    overlay.wait_for("the rectangle", lambda s: count_near(s, RECT_BOX, RED) > 500)
    alt_click(overlay, 250, 200)
    park(overlay)
    overlay.wait_for("the rectangle's box", lambda s: count_near(s, RECT_BOX, SELECTION_BLUE) > 50)
    overlay.key("alt+Delete")
    shot = overlay.wait_for("the rectangle to go", lambda s: count_near(s, RECT_BOX, RED) == 0)
    assert count_near(shot, RECT_BOX, SELECTION_BLUE) == 0
    assert overlay_visible(overlay.zeplar)


TEXT_AT = (300, 540)
TEXT_BOX = (280, 520, 960, 600)


def caret_after_first(shot):
    """"First note" with the caret's bar after it, however the reader takes the bar."""
    text = ocr(shot, TEXT_BOX, invert=False)
    return text.startswith("First note") and len(text.replace(" ", "")) > len("Firstnote")


def reads_second(text):
    return "Second try" in text and "First" not in text


def test_a_text_typed_again_after_an_alt_double_click_shows_and_saves_the_new_text(overlay):
    d = overlay.desktop
    choose(overlay, "t", "Text")
    d.click(*TEXT_AT)
    d.xdotool("type", "--delay", "60", "First note")
    overlay.key("Return")
    park(overlay)
    overlay.wait_for("the first text", lambda s: "First note" in ocr(s, TEXT_BOX, invert=False),
                     20)

    # A double click with Alt on its letters opens it with the caret after its text.
    with_alt(overlay, lambda: d.xdotool("mousemove", 340, 558, "click", "--repeat", "2",
                                        "--delay", "120", "1"))
    overlay.wait_for("the text open for typing, with the caret after it", caret_after_first, 20)
    d.xdotool("key", "--delay", "60", *(["BackSpace"] * len("First note")))
    d.xdotool("type", "--delay", "60", "Second try")
    overlay.key("Return")
    park(overlay)
    edited = overlay.wait_for("the new text", lambda s: reads_second(ocr(s, TEXT_BOX, invert=False)),
                              20)
    overlay.shot("editing-text-again")
    assert count_near(edited, TEXT_BOX, SELECTION_BLUE) == 0

    # Picked, it shows its box on the screen; the saved picture holds the text without it.
    alt_click(overlay, 340, 558)
    park(overlay)
    picked = overlay.wait_for("the text's box",
                              lambda s: count_near(s, TEXT_BOX, SELECTION_BLUE) > 50)
    overlay.shot("editing-text-picked")
    overlay.key("ctrl+s")
    folder = out_folder(d)
    # The path's backslashes are typed on the US keyboard; the Hungarian one has them only
    # on a third level, which xdotool does not reach.
    subprocess.run(["setxkbmap", "-layout", "us"], env=overlay.env, check=True, timeout=30)
    type_path_and_save(d, r"C:\out\edited.png")
    from PIL import Image

    saved = Image.open(wait_file(folder / "edited.png")).convert("RGB")
    save_finished(d)
    harness.ARTEFACTS.mkdir(parents=True, exist_ok=True)
    saved.save(harness.ARTEFACTS / "editing-text-saved.png")
    assert saved.size == (WIDTH, HEIGHT)
    assert reads_second(ocr(saved, TEXT_BOX, invert=False))
    assert count_near(saved, TEXT_BOX, SELECTION_BLUE) == 0
    # The text itself is where the screen shows it.
    assert count_near(saved, TEXT_BOX, RED) > 300
    assert count_near(picked, TEXT_BOX, RED) > 300
    assert close_to(saved.getpixel((900, 650)), BACKGROUND)
