"""The program as a tray tool: hotkeys and the tray icon show and hide the overlay, the tray
menu in both languages, start with Windows, Exit, and where the settings go when the
program's folder cannot be written.

Wine on a bare X display puts notification icons in its own small tray window at the top
left; clicks there reach the program's tray window as they would on Windows. Wine only sees
key presses while one of its X windows has the keyboard focus, so the tests give that tray
window the focus before they press a hotkey, as a desktop shell would hold it.
"""

import json
import os
import subprocess
import time

import pytest

import harness
from harness import wait_until

RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
HOTKEYS = ["ctrl+2", "ctrl+alt+d", "super+alt+d", "F8"]

DEFAULT_SETTINGS_TEXT = """{
  "language": "hu",
  "global_hotkey": "Ctrl+2",
  "autostart": false,
  "check_updates": true,
  "editable_png": true,
  "last_color": [255, 59, 48],
  "last_thickness": 4.0,
  "spotlight_radius": 160,
  "highlighter_color": [255, 235, 59],
  "highlighter_thickness": 18.0,
  "text_backdrop": "none",
  "keybindings": {
    "freehand": "P",
    "line": "L",
    "arrow": "A",
    "rectangle": "R",
    "filled_rectangle": "M",
    "circle": "C",
    "badge": "N",
    "curve": "V",
    "text": "T",
    "blur": "X",
    "snip": "S",
    "pipette": "I",
    "laser": "K",
    "spotlight": "F",
    "cursor_highlight": "O",
    "highlighter": "H"
  }
}
"""

HUNGARIAN_MENU = ["Rajzolás indítása (Ctrl+2)", None, "Beállítások...",
                  "Frissítések keresése...", "Útmutató és billentyűk (F1)", "Névjegy", None,
                  "Indítás a Windows-zal", None, "Kilépés"]
AUTOSTART_INDEX, EXIT_INDEX = 7, 9
ENGLISH_MENU = ["Start Drawing (F8)", None, "Settings...", "Check for Updates...",
                "Guide & Shortcuts (F1)", "About", None, "Start with Windows", None, "Exit"]


def tray_window(desktop):
    """Position and size of Wine's tray window on the X display."""
    env = dict(os.environ, DISPLAY=desktop.display)

    def geometry():
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Wine System Tray",
                              "getwindowgeometry", "--shell"], env=env, capture_output=True,
                             text=True, timeout=30).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return values if "X" in values else None

    g = wait_until(geometry, 20, 0.3, "Wine's tray window")
    return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


def tray_icon_point(desktop):
    x, y, _, height = tray_window(desktop)
    return x + height // 2, y + height // 2


def tray_tooltip(desktop):
    """The tip Wine's tray shows while the pointer rests on the program's icon. The tooltip
    answers WM_GETTEXT with the tip it shows, which the probe asks for."""
    x, y = tray_icon_point(desktop)
    desktop.move(x - 4, y - 4)
    time.sleep(0.3)
    desktop.move(x, y)

    def shown():
        tips = [w["title"] for w in desktop.windows()
                if w["class"] == "tooltips_class32" and w["visible"] and w["title"]]
        return tips[0] if tips else None

    tip = wait_until(shown, 20, 0.3, "the tray icon's tooltip")
    desktop.move(x + 300, y + 300)
    wait_until(lambda: not any(w["class"] == "tooltips_class32" and w["visible"]
                               for w in desktop.windows()), 20, 0.3, "the tooltip to go")
    return tip


def focus_wine(desktop):
    desktop.xdotool("search", "--onlyvisible", "--name", "Wine System Tray", "windowfocus")


def overlay_visible(zeplar):
    overlay = zeplar.overlay()
    return overlay is not None and overlay["visible"]


def press_hotkey(desktop, combo):
    focus_wine(desktop)
    desktop.xdotool("key", combo)


def menu_window(desktop):
    rows = [w for w in desktop.find_windows("#32768") if w["visible"]]
    return rows[0] if rows else None


def menu_picture(desktop, name):
    """The pop-up menu on screen: its rectangle and what it shows."""
    menu = wait_until(lambda: menu_window(desktop), 20, 0.3, "a pop-up menu")
    time.sleep(0.5)  # let it finish painting
    box = (menu["left"], menu["top"], menu["right"], menu["bottom"])
    return box, desktop.screenshot(name).crop(box)


def reference_menu(desktop, lines):
    """The same kind of menu with the expected items, shown by the probe at the pointer.
    Wine keeps menus private to their process, so the program's menu is compared with it."""
    items_file = desktop.root / "items.txt"
    items_file.write_text("\n".join(lines) + "\n", encoding="utf-8")
    places = desktop.root / "places.json"
    places.unlink(missing_ok=True)
    desktop.start(str(harness.PROBE), "showmenu", harness.windows_path(items_file),
                  harness.windows_path(places))
    wait_until(places.exists, 20, 0.2, "the reference menu")
    box, picture = menu_picture(desktop, None)
    rows = [json.loads(line) for line in places.read_text().splitlines() if line]
    desktop.key("Escape")
    wait_until(lambda: menu_window(desktop) is None, 10, 0.2, "the reference menu to close")
    return box, picture, rows


def menu_lines(texts, checked=None):
    """Reference menu lines: None a separator, the first item the default. The texts are
    what a person reads, so an ampersand (a mnemonic marker in a menu) goes in doubled."""
    lines = []
    for i, text in enumerate(texts):
        if text is None:
            lines.append("-")
        else:
            lines.append(("!" if i == 0 else "*" if text == checked else "") +
                         text.replace("&", "&&"))
    return lines


def ocr_line(desktop, picture, box):
    """One line of text in a box of a picture, read by tesseract from a grey crop with a
    light margin, enlarged."""
    from PIL import Image, ImageOps

    crop = ImageOps.expand(picture.crop(box).convert("L"), 8, fill=255)
    crop = crop.resize((crop.width * 4, crop.height * 4), Image.LANCZOS)
    path = desktop.root / "ocr.png"
    crop.save(path)
    out = subprocess.run(["tesseract", str(path), "-", "-l", "eng", "--psm", "7"],
                         capture_output=True, text=True, timeout=120, check=True).stdout
    return " ".join(out.split())


def open_tray_menu(desktop, name=None):
    x, y = tray_icon_point(desktop)
    desktop.click(x, y, button=3)
    return menu_picture(desktop, name)


def assert_tray_menu_shows(desktop, name, texts, checked=None):
    """Opens the tray menu, checks it looks exactly like a menu of these items, closes it
    and returns the items' places."""
    box, shown = open_tray_menu(desktop, name)
    desktop.key("Escape")
    wait_until(lambda: menu_window(desktop) is None, 10, 0.2, "the tray menu to close")
    ref_box, expected, places = reference_menu(desktop, menu_lines(texts, checked))
    assert box == ref_box
    assert list(shown.getdata()) == list(expected.getdata()), f"the menu differs from {texts}"
    return places


def click_tray_menu_item(desktop, places, index):
    box, _ = open_tray_menu(desktop)
    p = places[index]
    desktop.click((p["left"] + p["right"]) // 2, (p["top"] + p["bottom"]) // 2)
    wait_until(lambda: menu_window(desktop) is None, 10, 0.2, "the tray menu to close")


def differing_pixels(a, b, skip):
    """Pixels that differ between two pictures, outside the skipped rectangles."""
    count = 0
    width, height = a.size
    pa, pb = a.load(), b.load()
    for y in range(0, height, 3):
        for x in range(0, width, 3):
            if any(l <= x < r and t <= y < btm for (l, t, r, btm) in skip):
                continue
            if pa[x, y] != pb[x, y]:
                count += 1
    return count


def started(desktop, zeplar, picture=None):
    if picture is not None:
        path = desktop.root / "known.png"
        picture.save(path)
        desktop.show_picture(path)
    zeplar.start()
    zeplar.wait_started()
    tray_window(desktop)


@pytest.mark.desktop(width=1280, height=800)
@pytest.mark.parametrize("combo", HOTKEYS)
def test_each_hotkey_shows_the_frozen_screen_and_hides_it_again(desktop, zeplar, combo):
    started(desktop, zeplar, harness.known_picture(1280, 800))
    desktop.move(1100, 650)
    before = desktop.screenshot()
    press_hotkey(desktop, combo)
    wait_until(lambda: overlay_visible(zeplar), 15, 0.2, f"the overlay after {combo}")
    time.sleep(0.5)
    shown = desktop.screenshot(f"shown-by-{combo.replace('+', '-')}")
    # What is not drawn over (the toolbar band at the top, the brush cursor at the pointer)
    # is the screen as it was.
    skip = [(0, 0, 1280, 100), (1060, 610, 1140, 690)]
    assert differing_pixels(before, shown, skip) == 0
    press_hotkey(desktop, combo)
    wait_until(lambda: not overlay_visible(zeplar), 15, 0.2, f"the overlay to hide after {combo}")


@pytest.mark.desktop(width=1280, height=800)
def test_left_click_on_the_tray_icon_toggles_the_overlay(desktop, zeplar):
    started(desktop, zeplar)
    x, y = tray_icon_point(desktop)
    desktop.click(x, y)
    wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the overlay after a tray click")
    # The shown overlay covers the whole screen, the tray with it: its second click is
    # delivered the way the shell delivers it, as the icon's callback message.
    tray = desktop.find_windows("ZeplarTrayMessageClass", "Zeplar Tray")[0]
    WM_TRAYICON, WM_LBUTTONUP = 0x400 + 100, 0x202
    rc, out = desktop.wine(str(harness.PROBE), "post", str(tray["hwnd"]), str(WM_TRAYICON), "1",
                           str(WM_LBUTTONUP))
    assert rc == 0, out
    wait_until(lambda: not overlay_visible(zeplar), 15, 0.2, "the overlay to hide")


@pytest.mark.desktop(width=1280, height=800)
def test_tray_menu_in_hungarian_then_english(desktop, zeplar):
    started(desktop, zeplar)
    places = assert_tray_menu_shows(desktop, "tray-menu-hungarian", HUNGARIAN_MENU)
    # A menu with one word changed does not pass for it.
    wrong = HUNGARIAN_MENU[:-1] + ["Kilepes"]
    box, shown = open_tray_menu(desktop)
    desktop.key("Escape")
    wait_until(lambda: menu_window(desktop) is None, 10, 0.2, "the tray menu to close")
    _, expected, _ = reference_menu(desktop, menu_lines(wrong))
    assert list(shown.getdata()) != list(expected.getdata())

    # With English and another hotkey label in the settings file, the next start speaks it.
    click_tray_menu_item(desktop, places, EXIT_INDEX)
    wait_until(lambda: not zeplar.pids(), 20, 0.3, "the program to end")
    (zeplar.folder / "Zeplar.json").write_text(
        DEFAULT_SETTINGS_TEXT.replace('"hu"', '"en"').replace('"Ctrl+2"', '"F8"'))
    started(desktop, zeplar)
    assert_tray_menu_shows(desktop, "tray-menu-english", ENGLISH_MENU)


@pytest.mark.desktop(width=1280, height=800)
def test_the_guide_item_reads_guide_and_shortcuts(desktop, zeplar):
    (zeplar.folder / "Zeplar.json").write_text(DEFAULT_SETTINGS_TEXT.replace('"hu"', '"en"'))
    started(desktop, zeplar)
    english = ["Start Drawing (Ctrl+2)"] + ENGLISH_MENU[1:]
    places = assert_tray_menu_shows(desktop, "tray-menu-guide-item", english)
    # Read from the screen too: the ampersand is there, no letter is underlined instead.
    box, shown = open_tray_menu(desktop, "tray-menu-guide-item-read")
    desktop.key("Escape")
    row = places[english.index("Guide & Shortcuts (F1)")]
    # Inside the menu's border, which would read as a letter.
    text = ocr_line(desktop, shown, (3, row["top"] - box[1], shown.width - 3,
                                     row["bottom"] - box[1]))
    assert text == "Guide & Shortcuts (F1)"


@pytest.mark.desktop(width=1280, height=800)
@pytest.mark.parametrize("index", [0, 2, 4, 5], ids=["start", "settings", "guide", "about"])
def test_menu_commands_that_open_the_overlay(desktop, zeplar, index):
    started(desktop, zeplar)
    places = assert_tray_menu_shows(desktop, f"tray-menu-for-{index}", HUNGARIAN_MENU)
    click_tray_menu_item(desktop, places, index)
    wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the overlay")
    # Esc closes an open dialog first, then hides the overlay.
    presses = 1 if index == 0 else 2
    for _ in range(presses):
        assert overlay_visible(zeplar)
        press_hotkey(desktop, "Escape")
        time.sleep(0.5)
    wait_until(lambda: not overlay_visible(zeplar), 15, 0.2, "the overlay to hide")


@pytest.mark.desktop(width=1280, height=800)
def test_every_hotkey_works_whatever_label_the_settings_hold(desktop, zeplar):
    (zeplar.folder / "Zeplar.json").write_text(
        DEFAULT_SETTINGS_TEXT.replace('"Ctrl+2"', '"F8"'))
    started(desktop, zeplar)
    press_hotkey(desktop, "ctrl+2")
    wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the overlay after Ctrl+2")
    press_hotkey(desktop, "F8")
    wait_until(lambda: not overlay_visible(zeplar), 15, 0.2, "the overlay to hide after F8")


@pytest.mark.desktop(width=1280, height=800)
def test_start_with_windows_writes_and_removes_the_run_value(desktop, zeplar):
    started(desktop, zeplar)
    assert desktop.reg_query(RUN_KEY, "Zeplar") is None
    places = assert_tray_menu_shows(desktop, "tray-menu-autostart-off", HUNGARIAN_MENU)
    click_tray_menu_item(desktop, places, AUTOSTART_INDEX)
    wait_until(lambda: desktop.reg_query(RUN_KEY, "Zeplar"), 15, 0.5, "the Run value")
    assert desktop.reg_query(RUN_KEY, "Zeplar") == '"C:\\Zeplar\\Zeplar.exe"'

    assert_tray_menu_shows(desktop, "tray-menu-autostart-on", HUNGARIAN_MENU,
                           checked="Indítás a Windows-zal")
    click_tray_menu_item(desktop, places, AUTOSTART_INDEX)
    wait_until(lambda: desktop.reg_query(RUN_KEY, "Zeplar") is None, 15, 0.5,
               "the Run value to go")
    assert_tray_menu_shows(desktop, "tray-menu-autostart-off-again", HUNGARIAN_MENU)
    # The menu switches the registry value only; no settings file is written.
    assert not (zeplar.folder / "Zeplar.json").exists()


@pytest.mark.desktop(width=1280, height=800)
def test_exit_ends_the_process_and_removes_the_icon(desktop, zeplar):
    started(desktop, zeplar)
    x, y = tray_icon_point(desktop)
    with_icon = desktop.screenshot().crop((x - 8, y - 8, x + 8, y + 8))
    places = assert_tray_menu_shows(desktop, "tray-menu-before-exit", HUNGARIAN_MENU)
    click_tray_menu_item(desktop, places, EXIT_INDEX)
    wait_until(lambda: not zeplar.pids(), 20, 0.3, "the program to end")
    time.sleep(1)
    shot = desktop.screenshot("after-exit")
    without = shot.crop((x - 8, y - 8, x + 8, y + 8))
    assert list(with_icon.getdata()) != list(without.getdata())
    assert desktop.find_windows("ZeplarTrayMessageClass") == []


@pytest.mark.desktop(width=1280, height=800)
def test_read_only_program_folder_sends_the_settings_to_appdata(desktop, zeplar):
    if os.geteuid() != 0:
        pytest.skip("making a folder immutable needs root")
    started(desktop, zeplar)
    locked = subprocess.run(["chattr", "+i", str(zeplar.folder)], capture_output=True)
    if locked.returncode != 0:
        pytest.skip(f"chattr failed: {locked.stderr!r}")
    try:
        press_hotkey(desktop, "F8")
        wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the overlay")
        press_hotkey(desktop, "F8")
        wait_until(lambda: not overlay_visible(zeplar), 15, 0.2, "the overlay to hide")
        def appdata_files():
            return list(desktop.c_drive("users").glob("*/AppData/Roaming/Zeplar/settings.json"))

        candidates = wait_until(appdata_files, 10, 0.2, "the APPDATA settings file")
        assert len(candidates) == 1, candidates
        assert candidates[0].read_bytes() == DEFAULT_SETTINGS_TEXT.encode("utf-8")
        assert not (zeplar.folder / "Zeplar.json").exists()
    finally:
        subprocess.run(["chattr", "-i", str(zeplar.folder)])


SHOW_TIMING = harness.BUILD / "zeplar_show_timing.exe"


@pytest.mark.parametrize("width,height", [(1920, 1080), (3840, 2160)])
def test_time_from_hotkey_to_first_frame(request, width, height, capsys):
    """Not a timed test: prints the figures for the record. The total is read from outside,
    from the hotkey to the first frame on the X server; the breakdown comes from a probe that
    runs the program's own show on the same screen, timing its pieces: the system's copy of
    the screen, what the program adds to it, the bitmaps, the window and the first frame."""
    from Xlib import XK, X
    from Xlib import display as xdisplay
    from Xlib.ext import xtest

    if not harness.EXE.exists():
        pytest.skip("not built")
    desktop = harness.Desktop(request.node.name, width, height)
    connection = None
    try:
        zeplar = harness.Zeplar(desktop)
        started(desktop, zeplar)
        # The first frame draws the brush cursor under the pointer, on a black screen: one
        # pixel of its crosshair, read straight from the X server, tells when it is there.
        x, y = width // 2, height // 2
        desktop.move(x, y)
        time.sleep(0.3)
        connection = xdisplay.Display(desktop.display)
        root = connection.screen().root

        def cursor_drawn():
            pixel = root.get_image(x, y - 6, 1, 1, X.ZPixmap, 0xFFFFFFFF).data
            return pixel[:3] != b"\0\0\0"

        # The key goes in on this connection, as a keyboard's would reach the server: starting
        # a program to type it would add that program's own start to the time.
        ctrl = connection.keysym_to_keycode(XK.string_to_keysym("Control_L"))
        two = connection.keysym_to_keycode(XK.string_to_keysym("2"))

        def press_ctrl_2():
            for code, kind in ((ctrl, X.KeyPress), (two, X.KeyPress), (two, X.KeyRelease),
                               (ctrl, X.KeyRelease)):
                xtest.fake_input(connection, kind, code)
            connection.sync()

        times = []
        for _ in range(3):
            assert not cursor_drawn()
            focus_wine(desktop)  # before the clock starts: finding the window takes a while
            start = time.monotonic()
            press_ctrl_2()
            wait_until(cursor_drawn, 30, 0.002, "the first frame")
            times.append(time.monotonic() - start)
            press_hotkey(desktop, "ctrl+2")
            wait_until(lambda: not overlay_visible(zeplar), 15, 0.2, "the overlay to hide")
            wait_until(lambda: not cursor_drawn(), 15, 0.05, "the screen without the overlay")
        elapsed = sorted(times)[1]

        parts = None
        if SHOW_TIMING.exists():
            out = desktop.root / "show-timing.json"
            rc, text = desktop.wine(str(SHOW_TIMING), harness.windows_path(out), timeout=300)
            assert rc == 0 and out.exists(), text[-2000:]
            parts = json.loads(out.read_text())
            assert (parts["width"], parts["height"]) == (width, height)
            for name in ("system_copy", "capture", "displays", "own_work", "bitmaps", "show",
                         "next_frame"):
                assert parts[name] >= 0, parts
        with capsys.disabled():
            print(f"\nhotkey to first frame at {width}x{height}: {elapsed * 1000:.0f} ms "
                  f"(median of {', '.join(f'{t * 1000:.0f}' for t in times)})")
            if parts:
                print(f"  show_overlay {parts['show']:.1f} ms: capture {parts['capture']:.1f} "
                      f"(the system's screen copy {parts['system_copy']:.1f} and display list "
                      f"{parts['displays']:.1f}, the program's own work on the pixels "
                      f"{parts['own_work']:.1f}), bitmaps "
                      f"{parts['bitmaps']:.1f}, window and first frame "
                      f"{parts['first_frame']:.1f} (a later frame, which waits for the one "
                      f"before it: {parts['next_frame']:.1f}); the other "
                      f"{elapsed * 1000 - parts['show']:.0f} ms are the hotkey's way in and "
                      f"the frame's way to the X server")
                reference = parts["system_copy"] + parts["next_frame"]
                print(f"  hotkey to first frame / (the system's copy + a later frame) = "
                      f"{elapsed * 1000:.0f} / {reference:.0f} = "
                      f"{elapsed * 1000 / reference:.2f} (the aim: at most 1.5)")
    finally:
        if connection is not None:
            connection.close()
        desktop.close()
