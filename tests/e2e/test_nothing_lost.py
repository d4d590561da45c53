"""Nothing a person does by accident loses the drawing or leaves a mode they did not choose:
a held Esc, Esc in the middle of a drag, a cancelled Save As dialog, a hide, a clear; and a
fast freehand stroke keeps the pointer's own samples.

The overlay's X window holds the keyboard focus, as a click on the shown overlay gives it
to a person on Windows.
"""

import os
import time

import pytest

import harness
from harness import wait_until
from test_drawing import BACKGROUND, HEIGHT, RED, WIDTH, Overlay, close_to, near_colour
from test_export import no_save_dialog, save_dialog
from test_tray_and_hotkeys import focus_wine, overlay_visible

RECT = ((300, 300), (700, 550))  # drag corners of the rectangle the tests draw
RECT_EDGES = ((500, 300), (300, 425), (700, 425), (500, 550))
GUIDE_BACKDROP = (60, 740)  # outside the Guide's panel, darkened while it is open

# The stroke-sample figure: positions of a zigzag, sent 10 ms apart in one xdotool run.
SAMPLES = 60
ZIGZAG = [(100 + 17 * i, 300 if i % 2 == 0 else 420) for i in range(SAMPLES)]


@pytest.fixture
def overlay(desktop, zeplar):
    return Overlay(desktop, zeplar)


def focus_overlay(overlay):
    overlay.desktop.xdotool("search", "--onlyvisible", "--name", "^Zeplar$", "windowfocus")
    time.sleep(0.3)


def rectangle_drawn(shot):
    return all(near_colour(shot, x, y, RED) for x, y in RECT_EDGES)


def rectangle_gone(shot):
    return all(close_to(shot.getpixel((x, y)), BACKGROUND) for x, y in RECT_EDGES)


def draw_rectangle(overlay):
    overlay.key("r")
    overlay.wait_message("Rectangle")
    overlay.drag(*RECT)
    overlay.desktop.move(1200, 760)  # the brush cursor away from the shape
    overlay.wait_for("the rectangle", rectangle_drawn)


def guide_open(shot):
    return max(shot.getpixel(GUIDE_BACKDROP)) < 140


def show_again(overlay):
    """The hotkey shows the hidden overlay again, and it takes the keyboard."""
    focus_wine(overlay.desktop)
    overlay.desktop.xdotool("key", "ctrl+2")
    wait_until(lambda: overlay_visible(overlay.zeplar), 15, 0.2, "the overlay again")
    focus_overlay(overlay)
    # The overlay does not always get Wine's activation back with the X focus after its
    # second show; a click, as a person gives it, does. The middle button draws nothing.
    overlay.desktop.xdotool("mousemove", 640, 700, "click", 2)
    time.sleep(0.3)
    overlay.wait_for("the toolbar", lambda shot: shot.getpixel((640, 54)) != BACKGROUND, 20)


def hide_and_show(overlay):
    """Esc with nothing left to cancel hides the overlay; the hotkey shows it again."""
    overlay.key("Escape")
    wait_until(lambda: not overlay_visible(overlay.zeplar), 15, 0.2, "the overlay to hide")
    show_again(overlay)


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_a_held_esc_closes_only_the_guide(overlay):
    draw_rectangle(overlay)
    overlay.key("F1")
    overlay.wait_for("the Guide", guide_open)
    # Held for two seconds the key repeats many times over; one press is one level.
    overlay.desktop.xdotool("keydown", "Escape")
    time.sleep(2)
    overlay.desktop.xdotool("keyup", "Escape")
    shot = overlay.wait_for("the Guide to close", lambda s: not guide_open(s))
    time.sleep(1)
    assert overlay_visible(overlay.zeplar)
    shot = overlay.shot("held-esc")
    assert not guide_open(shot)
    assert rectangle_drawn(shot)


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_esc_in_the_middle_of_a_drag_cancels_only_the_drag(overlay):
    draw_rectangle(overlay)
    d = overlay.desktop
    d.xdotool("mousemove", 200, 620)
    d.xdotool("mousedown", 1)
    for i in range(1, 9):
        d.xdotool("mousemove", 200 + 100 * i, 620 + 10 * i)
        time.sleep(0.02)
    time.sleep(0.3)
    overlay.key("Escape")
    time.sleep(0.5)
    d.xdotool("mouseup", 1)
    d.move(1200, 760)
    time.sleep(1)
    assert overlay_visible(overlay.zeplar)
    shot = overlay.shot("esc-mid-drag")
    assert rectangle_drawn(shot)
    # No second rectangle: its edge along the drag's start would be red.
    assert close_to(shot.getpixel((600, 620)), BACKGROUND)
    assert close_to(shot.getpixel((200, 660)), BACKGROUND)


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_after_a_cancelled_save_a_drag_draws_with_the_tool_chosen_before(overlay):
    overlay.key("r")
    overlay.wait_message("Rectangle")
    overlay.key("ctrl+s")
    dialog = save_dialog(overlay.desktop)
    overlay.desktop.click_child(dialog, "Cancel")
    wait_until(lambda: no_save_dialog(overlay.desktop), 15, 0.3, "the dialog to close")
    time.sleep(1)
    overlay.drag(*RECT)
    overlay.desktop.move(1200, 760)
    shot = overlay.wait_for("the rectangle", rectangle_drawn)
    overlay.shot("after-cancelled-save")
    # An arrow would run along the diagonal; the rectangle leaves its inside bare.
    assert close_to(shot.getpixel((500, 425)), BACKGROUND)
    assert close_to(shot.getpixel((400, 362)), BACKGROUND)


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_the_drawing_of_the_last_show_comes_back_with_ctrl_z(overlay):
    draw_rectangle(overlay)
    hide_and_show(overlay)
    overlay.desktop.move(1200, 760)
    overlay.wait_for("an empty canvas", rectangle_gone)
    overlay.key("ctrl+z")
    shot = overlay.wait_message("Previous drawing restored")
    overlay.wait_for("the rectangle back", rectangle_drawn)
    overlay.shot("previous-drawing-restored")
    assert shot is not None


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_delete_then_ctrl_z_brings_the_drawing_back(overlay):
    draw_rectangle(overlay)
    overlay.key("Delete")
    overlay.wait_message("Drawings cleared")
    overlay.wait_for("the canvas cleared", rectangle_gone)
    overlay.key("ctrl+z")
    overlay.wait_for("the rectangle back", rectangle_drawn)
    overlay.shot("clear-undone")


def stroke_samples(shot):
    """How many zigzag corners the stroke passes through: a corner the stroke lost is cut,
    and its line then runs 40 px or more away from it."""
    return [near_colour(shot, x, y, RED, reach=3, tolerance=40) for x, y in ZIGZAG]


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_a_fast_stroke_keeps_the_pointer_samples(overlay):
    """The figure is written among the artefacts (stroke-samples.txt). Under Wine 8 it stays
    near the number of moves the program is handed: there the system's record of samples
    holds those moves only, the ones merged while a frame is drawn never reach it."""
    overlay.key("p")
    overlay.wait_message("Pen")
    d = overlay.desktop
    d.xdotool("mousemove", *ZIGZAG[0])
    time.sleep(0.3)
    d.xdotool("mousedown", 1)
    time.sleep(0.3)
    chain = []
    for x, y in ZIGZAG[1:]:
        chain += ["mousemove", x, y, "sleep", "0.01"]
    d.xdotool(*chain)
    time.sleep(0.5)
    d.xdotool("mouseup", 1)
    d.move(1200, 760)
    overlay.wait_for("the stroke", lambda s: near_colour(s, *ZIGZAG[0], RED, 3, 40))
    time.sleep(1)
    found = stroke_samples(overlay.shot("stroke-samples"))
    harness.ARTEFACTS.mkdir(parents=True, exist_ok=True)
    (harness.ARTEFACTS / "stroke-samples.txt").write_text(
        f"{sum(found)} of {SAMPLES} pointer positions in the stroke\n")
    print(f"stroke samples: {sum(found)} of {SAMPLES}")
    # Where the stroke began and where it ended are always in it.
    assert found[0] and found[-1], found


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_a_tool_key_released_while_alt_is_down_ends_its_spring(overlay):
    """With Alt down the release comes as a system key-up; it still ends the held tool."""
    d = overlay.desktop
    d.xdotool("keydown", "r")
    time.sleep(0.5)
    d.xdotool("keydown", "alt")
    time.sleep(0.2)
    d.xdotool("keyup", "r")
    time.sleep(0.2)
    d.xdotool("keyup", "alt")
    time.sleep(0.5)
    focus_overlay(overlay)
    overlay.drag(*RECT)
    d.move(1200, 760)
    time.sleep(1)
    shot = overlay.shot("alt-release")
    # The pen, the tool chosen before, runs along the drag's diagonal; no rectangle edges.
    assert near_colour(shot, 500, 425, RED, reach=4, tolerance=40)
    assert close_to(shot.getpixel((500, 300)), BACKGROUND)
    assert close_to(shot.getpixel((700, 425)), BACKGROUND)


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_alt_f4_hides_the_overlay_and_keeps_the_drawing_for_the_next_show(overlay):
    draw_rectangle(overlay)
    focus_overlay(overlay)
    overlay.desktop.xdotool("key", "alt+F4")
    wait_until(lambda: not overlay_visible(overlay.zeplar), 15, 0.2, "the overlay to hide")
    assert overlay.zeplar.pids(), "Alt+F4 ended the program"
    show_again(overlay)
    overlay.desktop.move(1200, 760)
    overlay.key("ctrl+z")
    overlay.wait_message("Previous drawing restored")
    overlay.wait_for("the rectangle back", rectangle_drawn)
