"""The toolbar and its menus used with the mouse on the shown overlay, as a person would.

The overlay is shown with Ctrl+2 (Wine sees keys only while one of its windows has the X
focus, so its tray window gets it first). Where things are follows from the toolbar's
layout: every show centres the toolbar, 30 px below the top of the display, with the width
it takes (1237 px with the pen current), the first show as the next ones.
"""

import time

import pytest

from harness import ARTEFACTS, wait_until
from test_tray_and_hotkeys import focus_wine, overlay_visible

WIDTH, HEIGHT = 1280, 800
TOP = 30
TOOLBAR_WIDTH = 1237  # with the pen current
FIRST_X = (WIDTH - TOOLBAR_WIDTH) // 2  # 21, on a whole pixel
SECOND_X = FIRST_X
BODY = (23, 28, 38)  # the toolbar's body over the test screen's background
PANEL = (28, 33, 43)  # a menu's body over it
SCREEN = (40, 44, 52)  # the test screen between its stripes
STRIPE = (200, 200, 60)
SELECTED = (11, 127, 244)  # the current tool's button
SETTINGS = """{
  "language": "en",
  "global_hotkey": "Ctrl+2",
  "autostart": false,
  "check_updates": false,
  "last_color": [255, 59, 48],
  "last_thickness": 4.0
}
"""


def striped_screen(width, height):
    """An even dim screen with a row of yellow dashes every 8 rows: the toolbar and menus
    stand out on it, and its blurred copy is a smooth blend that no sharp pixel matches."""
    from PIL import Image

    image = Image.new("RGB", (width, height), SCREEN)
    pixels = image.load()
    for y in range(0, height, 8):
        for x in range(width):
            if (x // 8) % 2 == 0:
                pixels[x, y] = STRIPE
    return image


class Toolbar:
    """The toolbar's items for a toolbar whose left edge is x, with the pen current."""

    def __init__(self, x):
        self.x = x

    def at(self, left, width):
        return int(self.x + left + width / 2), TOP + 24

    def tool(self, index):
        # The pen's button is 84 wide while it is current, every other tool 36.
        return self.at(81, 84) if index == 0 else self.at(169 + 40 * (index - 1), 36)

    @property
    def handle(self):
        return self.at(10, 18)

    @property
    def logo(self):
        return self.at(32, 36)

    @property
    def colour(self):
        return self.at(578, 78)

    @property
    def canvas(self):
        return self.at(829, 88)

    @property
    def close(self):
        return self.at(1191, 36)

    def panel_left(self, anchor_left, offset, width):
        return max(min(self.x + anchor_left + offset, WIDTH - width - 10), 10)


def near(a, b, tolerance=10):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def wait_shows(desktop, checks, what, timeout=15):
    """Until every (point, colour) of checks is on screen; returns that screenshot. On a
    time-out the last screenshot is kept as an artefact and the differing points named."""
    last = []

    def shows():
        shot = desktop.screenshot()
        last[:] = [shot]
        return shot if all(near(shot.getpixel(p), c) for p, c in checks) else None
    try:
        return wait_until(shows, timeout, 0.2, what)
    except AssertionError as failure:
        shot = last[0]
        shot.save(ARTEFACTS / f"timed-out-{what.replace(' ', '-')}.png")
        wrong = [(p, shot.getpixel(p), c) for p, c in checks if not near(shot.getpixel(p), c)]
        raise AssertionError(f"{failure}: (point, seen, wanted) {wrong}") from None


def show(desktop, zeplar, toolbar_x):
    """Shows the overlay with the pointer on the canvas, until its toolbar is drawn."""
    desktop.move(WIDTH - 100, HEIGHT - 100)
    focus_wine(desktop)
    desktop.xdotool("key", "ctrl+2")
    wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the overlay")
    bar = Toolbar(toolbar_x)
    # The body just right of the handle, and the pen's highlighted button.
    wait_shows(desktop, [((int(toolbar_x) + 30, TOP + 24), BODY),
                         (bar.at(81 + 4, 10), SELECTED)], "the toolbar")
    return bar


def start(desktop, zeplar):
    (zeplar.folder / "Zeplar.json").write_text(SETTINGS, encoding="utf-8")
    path = desktop.root / "screen.png"
    striped_screen(WIDTH, HEIGHT).save(path)
    desktop.show_picture(path)
    zeplar.start()
    zeplar.wait_started()
    wait_until(lambda: desktop.find_windows(title="Wine System Tray"), 20, 0.3, "the tray")
    return show(desktop, zeplar, FIRST_X)


def click(desktop, point):
    desktop.click(*point)


def hide_with_escape(desktop, zeplar):
    desktop.key("Escape")
    wait_until(lambda: not overlay_visible(zeplar), 15, 0.2, "the overlay to hide")


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_toolbar_is_drawn_where_the_show_places_it(desktop, zeplar):
    bar = start(desktop, zeplar)
    shot = desktop.screenshot("toolbar-first-show")
    x = FIRST_X
    # The body spans from x to x + 1237 (its measured width) between y 30 and 78, whole
    # inside the display already on the first show.
    for point in [(x + 30, 42), (x + 75, 70), (x + 527, 54), (x + 1186, 54)]:
        assert near(shot.getpixel(point), BODY), point
    assert shot.getpixel((x + 1245, 54)) == SCREEN
    # Outside it, the frozen screen as it was (rows 9 to 15 lie between two stripes).
    for point in [(x - 8, 54), (x + 500, 90)]:
        assert shot.getpixel(point) == SCREEN, point
    # The pen is current: its button is blue across its 84 pixels, the next one is not.
    assert near(shot.getpixel((x + 81 + 8, 54)), SELECTED)
    assert near(shot.getpixel((x + 165 - 8, 54)), SELECTED)
    assert not near(shot.getpixel((x + 187, 40)), SELECTED)
    # The colour button's dot: the last colour, red.
    assert near(shot.getpixel((x + 578 + 14, TOP + 24)), (255, 59, 48), 20)

    # The next show places it alike.
    hide_with_escape(desktop, zeplar)
    show(desktop, zeplar, SECOND_X)
    again = desktop.screenshot("toolbar-second-show")
    assert near(again.getpixel((26, 54)), BODY)
    assert again.getpixel((16, 54)) == SCREEN
    assert near(again.getpixel((1250, 54)), BODY)  # and it ends inside the display
    assert again.getpixel((1266, 54)) == SCREEN


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_a_tool_button_selects_its_tool_and_shows_its_label(desktop, zeplar):
    bar = start(desktop, zeplar)
    x = FIRST_X
    before = desktop.screenshot()
    assert not near(before.getpixel((x + 181, 44)), SELECTED)
    click(desktop, bar.tool(1))
    # The line's button widens to 84 (x + 121 to x + 205) and turns blue; the pen's narrows.
    shot = wait_shows(desktop, [((x + 181, 44), SELECTED), ((x + 125, 44), SELECTED),
                                ((x + 99, 44), BODY)], "the line tool's widened button")
    desktop.screenshot("toolbar-line-selected")
    # Its label is drawn in white right of the glyph.
    label = shot.crop((x + 121 + 28, 36, x + 205 - 6, 72))
    whites = sum(1 for p in label.getdata() if min(p) > 200)
    assert whites > 20, "no label on the selected tool's button"
    assert sum(1 for p in before.crop((x + 121 + 28, 36, x + 205 - 6, 72)).getdata()
               if min(p) > 200) < whites


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_canvas_menu_switches_the_board_below_the_toolbar(desktop, zeplar):
    bar = start(desktop, zeplar)
    left = bar.panel_left(829, -40, 210)
    in_panel = (left + 4, 82 + 100)  # inside the panel, left of its items
    probes = [(150, 300), (150, 600), (400, 500)]

    def choose(index, shot_name):
        click(desktop, bar.canvas)
        wait_shows(desktop, [(in_panel, PANEL)], "the canvas menu", 15)
        desktop.screenshot(shot_name)
        click(desktop, (left + 8 + 97, 82 + 8 + 40 * index + 18))

    choose(2, "canvas-menu")
    white = wait_shows(desktop, [(p, (255, 255, 255)) for p in probes], "the whiteboard")
    desktop.screenshot("canvas-whiteboard")
    assert not near(white.getpixel(in_panel), PANEL)  # the menu closed
    assert near(white.getpixel((FIRST_X + 30, 54)), BODY, 40)  # the toolbar stays on top

    choose(3, "canvas-menu-on-whiteboard")
    wait_shows(desktop, [(p, (20, 23, 28)) for p in probes], "the blackboard")
    desktop.screenshot("canvas-blackboard")

    choose(1, "canvas-menu-on-blackboard")

    def blurred():
        shot = desktop.screenshot()
        # Neither a sharp stripe, the bare background nor the board is left: a blend.
        column = [shot.getpixel((150, y)) for y in range(400, 416)]
        plain = [p for p in column if near(p, STRIPE, 30) or p == SCREEN
                 or near(p, (20, 23, 28), 4)]
        return shot if not plain else None
    wait_until(blurred, 15, 0.2, "the blurred screen")
    desktop.screenshot("canvas-blurred")


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_a_swatch_changes_the_colour_button(desktop, zeplar):
    bar = start(desktop, zeplar)
    left = bar.panel_left(578, -120, 350)
    dot = (int(FIRST_X + 578 + 14), TOP + 24)
    click(desktop, bar.colour)
    wait_shows(desktop, [((left + 4, 82 + 298), PANEL)], "the colour menu")
    desktop.screenshot("colour-menu-open")
    # The sixth quick colour, #007AFF, in the first row.
    click(desktop, (left + 16 + 33 * 5 + 13, 82 + 34 + 13))
    shot = wait_shows(desktop, [(dot, (0x00, 0x7A, 0xFF))], "the blue dot")
    desktop.screenshot("colour-menu-blue")
    # The menu stays open for more choices.
    assert near(shot.getpixel((left + 4, 82 + 298)), PANEL)


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_dragging_the_handle_moves_the_toolbar(desktop, zeplar):
    bar = start(desktop, zeplar)
    hx, hy = bar.handle
    desktop.drag(hx, hy, hx + 40, hy + 300)
    x = FIRST_X + 40
    shot = wait_shows(desktop, [((x + 30, TOP + 300 + 24), BODY),
                                ((x + 81 + 8, TOP + 300 + 24), SELECTED)], "the moved toolbar")
    desktop.screenshot("toolbar-dragged")
    assert shot.getpixel((FIRST_X + 30, TOP + 13)) == SCREEN  # nothing left at the old place


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
@pytest.mark.parametrize("how", ["close_button", "exit_item"])
def test_the_overlay_closes_from_the_toolbar(desktop, zeplar, how):
    bar = start(desktop, zeplar)
    if how == "close_button":
        click(desktop, bar.close)
    else:
        click(desktop, bar.logo)
        left = bar.panel_left(32, 0, 220)
        wait_shows(desktop, [((left + 4, 82 + 100), PANEL)], "the main menu")
        desktop.screenshot("main-menu-open")
        click(desktop, (left + 100, 82 + 8 + 5 * 40 + 18))  # the sixth row, the last: Exit
    wait_until(lambda: not overlay_visible(zeplar), 15, 0.2, "the overlay to hide")
    time.sleep(0.3)
    # The program stays in the tray and shows the overlay again on the hotkey.
    assert zeplar.pids()
    show(desktop, zeplar, SECOND_X)


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_display_menu_in_hungarian_has_one_row_for_one_display(desktop, zeplar):
    (zeplar.folder / "Zeplar.json").write_text(SETTINGS.replace('"en"', '"hu"'), "utf-8")
    path = desktop.root / "screen.png"
    striped_screen(WIDTH, HEIGHT).save(path)
    desktop.show_picture(path)
    zeplar.start()
    zeplar.wait_started()
    wait_until(lambda: desktop.find_windows(title="Wine System Tray"), 20, 0.3, "the tray")
    bar = show(desktop, zeplar, FIRST_X)
    # The Hungarian labels are longer, but the buttons keep their widths.
    click(desktop, bar.at(1030, 148))
    left = bar.panel_left(1030, -60, 380)
    # One display: a panel 132 high (82 to 214) with one card of three buttons.
    shot = wait_shows(desktop, [((left + 4, 82 + 100), PANEL), ((left + 20, 208), PANEL)],
                      "the display menu")
    desktop.screenshot("display-menu-hungarian")
    assert shot.getpixel((left + 4, 226)) == SCREEN  # below the panel and its shadow
    # The three buttons of the row, blue, red and green, left of their glyphs.
    png, pdf, copy = (shot.getpixel((left + offset + 6, 82 + 48 + 32 + 6))
                      for offset in (22, 137, 252))
    assert png[2] > png[0] + 60, png
    assert pdf[0] > pdf[2] + 20 and pdf[0] > pdf[1] + 20, pdf
    assert copy[1] > copy[0] + 25 and copy[1] > copy[2] + 10, copy
    # Clicking elsewhere on the canvas only closes the menu.
    click(desktop, (300, 600))
    wait_shows(desktop, [((left + 4, 82 + 100), SCREEN)], "the menu to close", 10)
    assert overlay_visible(zeplar)


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_hungarian_labels_fit_their_buttons(desktop, zeplar):
    (zeplar.folder / "Zeplar.json").write_text(SETTINGS.replace('"en"', '"hu"'), "utf-8")
    path = desktop.root / "screen.png"
    striped_screen(WIDTH, HEIGHT).save(path)
    desktop.show_picture(path)
    zeplar.start()
    zeplar.wait_started()
    wait_until(lambda: desktop.find_windows(title="Wine System Tray"), 20, 0.3, "the tray")
    bar = show(desktop, zeplar, FIRST_X)
    x = FIRST_X
    click(desktop, bar.tool(6))  # "Számozás", the widest label
    # The numbered button now spans x + 321 to x + 433.
    shot = wait_shows(desktop, [((x + 330, 44), SELECTED), ((x + 425, 44), SELECTED)],
                      "the numbered tool selected")
    label = shot.crop((x + 321 + 28, 38, x + 433 - 6, 70))
    columns = [i for i in range(label.width)
               if any(min(label.getpixel((i, j))) > 200 for j in range(label.height))]
    # White text inside the label's box, with blue left on both sides of it.
    assert columns and columns[0] > 0 and columns[-1] < label.width - 1, columns
    click(desktop, (int(x + 606 + 39), TOP + 24))  # the colour button, 28 px further right
    left = max(min(x + 606 - 120, WIDTH - 360), 10)
    wait_shows(desktop, [((left + 4, 82 + 298), PANEL)], "the colour menu")
    desktop.screenshot("colour-menu-hungarian")
