"""The tray tool where things are not as usual: a hotkey already taken by another program,
double clicks on the icon, Exit while drawing, a program folder with blanks in its name, and
a program folder that takes no new file.

Messages the shell would deliver while the overlay covers the tray (the icon's callback, a
menu command) are posted to the tray window by the probe.
"""

import os
import subprocess
import time

import pytest

import harness
from harness import wait_until
from test_tray_and_hotkeys import (DEFAULT_SETTINGS_TEXT, RUN_KEY, overlay_visible,
                                   press_hotkey, started)

WM_COMMAND = 0x111
WM_TRAYICON = 0x400 + 100
WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK = 0x201, 0x202, 0x203
ID_TRAY_AUTOSTART, ID_TRAY_EXIT = 1006, 1007
MOD_CONTROL = 0x2


def tray_of(desktop):
    return desktop.wait_window("ZeplarTrayMessageClass", "Zeplar Tray")[0]


def post(desktop, window, message, wparam, lparam):
    rc, out = desktop.wine(str(harness.PROBE), "post", str(window["hwnd"]), str(message),
                           str(wparam), str(lparam))
    assert rc == 0, out


def message_boxes(desktop):
    return [w for w in desktop.find_windows("#32770") if w["visible"]]


def stays(condition, seconds):
    """True when the condition holds now and all the while for the next seconds."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not condition():
            return False
        time.sleep(0.2)
    return condition()


@pytest.mark.desktop(width=1280, height=800)
def test_a_hotkey_held_by_another_program_leaves_start_up_quiet_and_f8_working(desktop, zeplar):
    held = desktop.root / "held.txt"
    holder = desktop.start(str(harness.PROBE), "holdhotkey", str(MOD_CONTROL), str(0x32),
                           harness.windows_path(held))
    try:
        wait_until(lambda: held.exists() and held.read_text().startswith("registered"), 20, 0.2,
                   "the other program to take Ctrl+2")
        assert held.read_text().splitlines()[0] == "registered 1"

        started(desktop, zeplar)
        time.sleep(1)
        assert message_boxes(desktop) == []
        # Ctrl+2 reaches the program that holds it, not ours.
        press_hotkey(desktop, "ctrl+2")
        wait_until(lambda: "hotkey" in held.read_text().splitlines(), 15, 0.2,
                   "the other program to hear Ctrl+2")
        assert stays(lambda: not overlay_visible(zeplar), 1.5)
        # The other three are ours.
        press_hotkey(desktop, "F8")
        wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the overlay after F8")
        press_hotkey(desktop, "F8")
        wait_until(lambda: not overlay_visible(zeplar), 15, 0.2, "the overlay to hide after F8")
        press_hotkey(desktop, "ctrl+alt+d")
        wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the overlay after Ctrl+Alt+D")
    finally:
        holder.kill()


@pytest.mark.desktop(width=1280, height=800)
def test_each_double_click_message_toggles_the_overlay_once(desktop, zeplar):
    started(desktop, zeplar)
    tray = tray_of(desktop)
    post(desktop, tray, WM_TRAYICON, 1, WM_LBUTTONDBLCLK)
    wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the overlay after a double click")
    assert stays(lambda: overlay_visible(zeplar), 1.0)
    post(desktop, tray, WM_TRAYICON, 1, WM_LBUTTONDBLCLK)
    wait_until(lambda: not overlay_visible(zeplar), 15, 0.2, "the overlay to hide")
    assert stays(lambda: not overlay_visible(zeplar), 1.0)
    # A whole double click as the shell reports it: down, up, double click, up. Two ups and
    # one double click are three toggles, so the overlay ends up shown; the down does nothing.
    # A menu command posted behind them marks when all four are handled: the Run value it
    # writes appears only after them.
    for message in (WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP):
        post(desktop, tray, WM_TRAYICON, 1, message)
    post(desktop, tray, WM_COMMAND, ID_TRAY_AUTOSTART, 0)
    wait_until(lambda: desktop.reg_query(RUN_KEY, "Zeplar"), 20, 0.3,
               "the command behind the double click")
    assert overlay_visible(zeplar)
    assert stays(lambda: overlay_visible(zeplar), 1.0)


@pytest.mark.desktop(width=1280, height=800)
def test_exit_while_the_overlay_is_shown_ends_the_program_without_saving(desktop, zeplar):
    started(desktop, zeplar)
    press_hotkey(desktop, "F8")
    wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the overlay")
    post(desktop, tray_of(desktop), WM_COMMAND, ID_TRAY_EXIT, 0)
    wait_until(lambda: not zeplar.pids(), 20, 0.3, "the program to end")
    assert desktop.find_windows("ZeplarOverlayClass") == []
    assert desktop.find_windows("ZeplarTrayMessageClass") == []
    # Exit stores nothing: no settings file anywhere.
    assert not (zeplar.folder / "Zeplar.json").exists()
    assert list(desktop.c_drive("users").glob("*/AppData/Roaming/Zeplar/settings.json")) == []


@pytest.mark.desktop(width=1280, height=800)
def test_the_run_value_of_a_path_with_blanks_is_quoted(desktop):
    zeplar = harness.Zeplar(desktop, folder="Zeplar Tools")
    started(desktop, zeplar)
    tray = tray_of(desktop)
    post(desktop, tray, WM_COMMAND, ID_TRAY_AUTOSTART, 0)
    wait_until(lambda: desktop.reg_query(RUN_KEY, "Zeplar"), 15, 0.5, "the Run value")
    assert desktop.reg_query(RUN_KEY, "Zeplar") == '"C:\\Zeplar Tools\\Zeplar.exe"'
    post(desktop, tray, WM_COMMAND, ID_TRAY_AUTOSTART, 0)
    wait_until(lambda: desktop.reg_query(RUN_KEY, "Zeplar") is None, 15, 0.5,
               "the Run value to go")


@pytest.mark.desktop(width=1280, height=800)
def test_a_settings_file_in_a_folder_that_takes_no_new_file_is_written_in_place(desktop,
                                                                               zeplar):
    if os.geteuid() != 0:
        pytest.skip("making a folder immutable needs root")
    path = zeplar.folder / "Zeplar.json"
    # Written by hand: the save rewrites it whole, in the program's own layout.
    hand_written = '{"language": "en", "last_thickness": 7}\n'
    expected = (DEFAULT_SETTINGS_TEXT.replace('"hu"', '"en"')
                .replace('"last_thickness": 4.0', '"last_thickness": 7.0'))
    path.write_text(hand_written)
    started(desktop, zeplar)
    # An immutable folder takes no new entry (so no temporary file beside the settings),
    # while the file in it can still be written.
    locked = subprocess.run(["chattr", "+i", str(zeplar.folder)], capture_output=True)
    if locked.returncode != 0:
        pytest.skip(f"chattr failed: {locked.stderr!r}")
    try:
        press_hotkey(desktop, "F8")
        wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the overlay")
        press_hotkey(desktop, "F8")
        wait_until(lambda: not overlay_visible(zeplar), 15, 0.2, "the overlay to hide")
        wait_until(lambda: path.read_text() != hand_written, 15, 0.2, "the file to be rewritten")
        assert path.read_text() == expected
        assert sorted(p.name for p in zeplar.folder.iterdir()) == ["Zeplar.exe", "Zeplar.json"]
        assert list(desktop.c_drive("users").glob("*/AppData/Roaming/Zeplar/settings.json")) == []
    finally:
        subprocess.run(["chattr", "-i", str(zeplar.folder)])


def pen_coloured(pixel):
    """The default pen colour (255, 59, 48), allowing for edge blending."""
    r, g, b = pixel
    return r > 200 and g < 110 and b < 100


def pen_pixels(picture, box):
    left, top, right, bottom = box
    return sum(1 for x in range(left, right) for y in range(top, bottom)
               if pen_coloured(picture.getpixel((x, y))))


@pytest.mark.desktop(width=1280, height=800, virtual_desktop=True)
def test_a_hotkey_in_the_middle_of_a_stroke_leaves_no_preview_for_the_next_show(desktop,
                                                                                zeplar):
    zeplar.start()
    overlay = zeplar.wait_started()
    desktop.move(1200, 700)  # the brush cursor stays clear of the stroke
    desktop.key("F8")
    wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the overlay")
    # The button goes down and the pointer moves; the release never comes.
    post(desktop, overlay, WM_LBUTTONDOWN, 1, 300 | (400 << 16))
    for step in range(1, 6):
        post(desktop, overlay, 0x200, 1, (300 + step * 60) | ((400 + step * 10) << 16))
    stroke = (290, 390, 610, 460)
    wait_until(lambda: pen_pixels(desktop.screenshot(), stroke) > 200, 15, 0.3,
               "the stroke being drawn")

    desktop.key("F8")
    wait_until(lambda: not overlay_visible(zeplar), 15, 0.2, "the overlay to hide")
    desktop.key("F8")
    wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the overlay again")
    time.sleep(0.5)
    assert pen_pixels(desktop.screenshot("no-stale-stroke"), stroke) == 0
    # The release that comes now makes no shape of the old stroke.
    post(desktop, overlay, WM_LBUTTONUP, 0, 620 | (460 << 16))
    time.sleep(0.5)
    assert pen_pixels(desktop.screenshot(), stroke) == 0
