"""A shown overlay draws when something visible changes: the status message still goes at
its time with no input at all, and a drag still shows its preview as the pointer moves."""

import time

import pytest

from harness import wait_until
from test_drawing import HEIGHT, PILL, RED, WIDTH, near_colour, overlay  # noqa: F401

pytestmark = pytest.mark.desktop(width=WIDTH, height=HEIGHT)

LIFETIME = 2.2


def pill_on_screen(desktop):
    """Whether the status message's dark pill is up, grabbed straight from the X server:
    quick enough to time the message."""
    from PIL import ImageGrab

    area = ImageGrab.grab(bbox=PILL, xdisplay=desktop.display)
    row = [area.getpixel((x, area.height // 2)) for x in range(area.width)]
    return sum(1 for p in row if max(p) < 80) > 100


def test_the_status_message_goes_at_its_time_without_any_input(overlay):
    desktop = overlay.desktop
    desktop.move(640, 400)
    time.sleep(1.0)  # the frames of the move are drawn; from here on nothing happens
    assert not pill_on_screen(desktop)
    pressed = time.monotonic()
    overlay.key("a")  # a tap: the arrow, and its name as the status message
    wait_until(lambda: pill_on_screen(desktop), 5, 0.02, "the status message")
    shown = time.monotonic()
    wait_until(lambda: not pill_on_screen(desktop), 10, 0.02, "the message to go")
    gone = time.monotonic()
    # It stays its whole time, counted from before the key went (the grabs take a while)...
    assert gone - pressed >= LIFETIME - 0.1, f"gone after {gone - pressed:.2f} s"
    # ...and goes at its expiry, with a margin for a busy machine and the grab's own time.
    assert gone - shown <= LIFETIME + 0.6, f"still there {gone - shown:.2f} s after it showed"


def test_a_drag_shows_its_preview_at_every_stop_while_the_button_is_held(overlay):
    desktop = overlay.desktop
    overlay.key("r")  # the rectangle outline
    time.sleep(0.3)
    left, top = 200, 200
    desktop.xdotool("mousemove", left, top)
    time.sleep(0.05)
    desktop.xdotool("mousedown", 1)
    try:
        previous = None
        for right in (300, 420, 540, 660, 780):
            bottom = top + (right - left) // 2
            desktop.xdotool("mousemove", right, bottom)
            middle = (top + bottom) // 2
            # The preview's right edge is where the pointer is now...
            shot = overlay.wait_for(
                f"the preview's edge at x {right}",
                lambda image: near_colour(image, right, middle, RED, reach=3), timeout=5)
            # ...its left edge stays where the drag began, and the edge of the stop before
            # is gone.
            assert near_colour(shot, left, middle, RED, reach=3)
            if previous is not None:
                assert not near_colour(shot, previous, middle, RED, reach=3)
            previous = right
    finally:
        desktop.xdotool("mouseup", 1)
