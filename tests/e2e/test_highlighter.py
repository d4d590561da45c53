"""The highlighter and the text plate on the real program, over a screenshot of black text on
white paper and a busy picture: a highlighter stroke across a line of text leaves the letters
black, so OCR still reads them, on the screen and in the saved PNG, and turns the paper
yellow; a stroke that runs back over itself has one tint where it crosses; a note typed with
a dark plate over the busy picture reads, the same note without one reads worse or not at
all.
"""

import difflib
import random
import time

import pytest

import harness
from harness import wait_until
from test_drawing import ocr
from test_export import (english_settings, focus_overlay, out_folder, save_under_typed_name,
                         show_overlay, wait_file, wait_message)

WIDTH, HEIGHT = 1280, 800
WHITE = (255, 255, 255)
YELLOW = (255, 235, 59)  # the highlighter's own colour at first
LINE = "The quick brown fox jumps over the lazy dog"
LINE_AT = (100, 190)  # where the line of text is drawn on the paper
LINE_BOX = (80, 180, 800, 236)  # the band OCR reads it from
STROKE_Y = 210  # the highlighter runs along the middle of the letters
LOOP = [(200, 400), (500, 400), (350, 330), (350, 470)]  # back over itself at (350, 400)
BUSY = (580, 300, WIDTH, 640)  # the busy picture right of the loop, above the messages
NOTE = "Deadline moved to Friday"
PLAIN_NOTE_AT = (620, 380)
PLATE_NOTE_AT = (620, 520)

pytestmark = pytest.mark.desktop(width=WIDTH, height=HEIGHT)


def picture():
    """White paper with a line of black text, and a busy mosaic of small coloured blocks
    and stray strokes beside it."""
    from PIL import Image, ImageDraw, ImageFont

    image = Image.new("RGB", (WIDTH, HEIGHT), WHITE)
    draw = ImageDraw.Draw(image)
    font = ImageFont.truetype(str(harness.DEJAVU / "DejaVuSans.ttf"), 30)
    draw.text(LINE_AT, LINE, fill=(0, 0, 0), font=font)
    rng = random.Random(39)
    l, t, r, b = BUSY
    for y in range(t, b, 4):
        for x in range(l, r, 4):
            colour = tuple(rng.randrange(256) for _ in range(3))
            draw.rectangle([x, y, x + 3, y + 3], fill=colour)
    for _ in range(400):
        x, y = rng.randrange(l, r), rng.randrange(t, b)
        colour = tuple(rng.randrange(256) for _ in range(3))
        draw.line([x, y, x + rng.randrange(-30, 30), y + rng.randrange(-30, 30)], fill=colour,
                  width=3)
    return image


def close_to(pixel, colour, tolerance=4):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


def similarity(seen, wanted):
    return difflib.SequenceMatcher(None, seen.lower(), wanted.lower()).ratio()


def drag_through(desktop, points):
    """Presses at the first point, moves through the others in small steps and releases at
    the last, pausing at each corner so that no merging of moves cuts one off."""
    desktop.xdotool("mousemove", *points[0])
    time.sleep(0.1)
    desktop.xdotool("mousedown", 1)
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        for i in range(1, 13):
            desktop.xdotool("mousemove", x0 + (x1 - x0) * i // 12, y0 + (y1 - y0) * i // 12)
            time.sleep(0.01)
        time.sleep(0.3)
    desktop.xdotool("mouseup", 1)


def check_marked_line(before, after, what):
    """Inside the stroke's band every pixel that was white paper is yellow now, every one
    that was a black letter is still black, and OCR reads the line as it read it before."""
    l, t, r, _ = LINE_BOX
    paper = letters = 0
    for y in range(STROKE_Y - 6, STROKE_Y + 7):
        for x in range(LINE_AT[0] + 10, LINE_AT[0] + 680):
            was = before.getpixel((x, y))
            now = after.getpixel((x, y))
            if was == WHITE:
                paper += 1
                assert close_to(now, YELLOW), (what, "paper", x, y, now)
            elif max(was) < 20:
                letters += 1
                assert max(now) < 30, (what, "letter", x, y, now)
    assert paper > 3000 and letters > 300, (what, paper, letters)
    # Above the stroke's band the paper is as it was, and so it is just past either end: the
    # ends are flat (round ones would reach 9 pixels further).
    for point in [(400, STROKE_Y - 15), (LINE_AT[0] - 16, STROKE_Y), (LINE_AT[0] + 696, STROKE_Y)]:
        assert close_to(after.getpixel(point), WHITE), (what, point, after.getpixel(point))
    assert close_to(after.getpixel((LINE_AT[0] - 8, STROKE_Y)), YELLOW), what
    read_before = ocr(before, LINE_BOX, invert=False)
    read_after = ocr(after, LINE_BOX, invert=False)
    assert similarity(read_after, LINE) > 0.9, (what, read_after)
    assert similarity(read_after, LINE) >= similarity(read_before, LINE) - 0.05, (
        what, read_before, read_after)


def check_loop(image, what):
    """One tint along the loop and on its crossing, where a second tint would leave
    (255, 216, 14); bare paper just before its flat start and away from it."""
    for point in [(260, 400), (350, 400), (352, 402), (350, 450), (420, 365)]:
        assert close_to(image.getpixel(point), YELLOW), (what, point, image.getpixel(point))
    for point in [(194, 400), (350, 500), (260, 420), (300, 360)]:
        assert close_to(image.getpixel(point), WHITE), (what, point, image.getpixel(point))


def test_a_highlighter_stroke_keeps_the_text_black_and_the_paper_turns_yellow(desktop, zeplar):
    english_settings(zeplar)
    before = show_overlay(desktop, zeplar, picture())
    focus_overlay(desktop)
    desktop.key("h")
    wait_message(desktop, "Highlighter")
    drag_through(desktop, [(LINE_AT[0] - 10, STROKE_Y), (LINE_AT[0] + 690, STROKE_Y)])
    drag_through(desktop, LOOP)
    desktop.move(1200, 760)  # the brush cursor away from what is judged
    time.sleep(0.6)
    wait_until(lambda: close_to(desktop.screenshot().getpixel((350, 450)), YELLOW), 10, 0.3,
               "the loop's last stretch")
    shot = desktop.screenshot("highlighter-on-screen")
    check_marked_line(before, shot, "screen")
    check_loop(shot, "screen")

    # The saved picture holds the same: black letters on yellow, one tint at the crossing.
    folder = out_folder(desktop)
    save_under_typed_name(desktop, r"C:\out\marked.png")
    from PIL import Image

    saved = Image.open(wait_file(folder / "marked.png")).convert("RGB")
    saved.save(harness.ARTEFACTS / "highlighter-saved.png")
    assert saved.size == (WIDTH, HEIGHT)
    check_marked_line(before, saved, "saved PNG")
    check_loop(saved, "saved PNG")


def test_a_dark_plate_keeps_a_note_readable_over_a_busy_picture(desktop, zeplar):
    english_settings(zeplar)
    show_overlay(desktop, zeplar, picture())
    focus_overlay(desktop)
    desktop.key("t")
    time.sleep(0.5)
    # The same note twice, in the same colour and size: without a plate, then with the dark
    # one that Ctrl+B gives while it is typed.
    desktop.click(*PLAIN_NOTE_AT)
    desktop.xdotool("type", "--delay", "40", NOTE)
    desktop.key("Return")
    desktop.click(*PLATE_NOTE_AT)
    desktop.xdotool("type", "--delay", "40", NOTE)
    desktop.key("ctrl+b")
    wait_message(desktop, "Backdrop: dark")
    desktop.key("Return")
    desktop.move(1200, 760)
    time.sleep(1.0)
    shot = desktop.screenshot("text-plate-over-busy-picture")

    def read(at):
        x, y = at
        return ocr(shot, (x - 8, y - 4, x + 470, y + 44))

    plain, plated = read(PLAIN_NOTE_AT), read(PLATE_NOTE_AT)
    assert similarity(plated, NOTE) > 0.9, plated
    assert similarity(plain, NOTE) < similarity(plated, NOTE) - 0.1, (plain, plated)
    # The plate is dark and even behind the letters: left of the first one it is close to
    # black wherever the mosaic beneath is bright.
    x, y = PLATE_NOTE_AT
    assert max(shot.getpixel((x - 4, y + 19))) < 70, shot.getpixel((x - 4, y + 19))
