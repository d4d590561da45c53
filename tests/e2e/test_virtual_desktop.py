"""The program inside a Wine virtual desktop: the variant the tray and hotkey tests use."""

import pytest

from harness import wait_until


@pytest.mark.desktop(width=1280, height=800, virtual_desktop=True)
def test_runs_in_the_virtual_desktop_with_a_task_bar_and_gets_hotkeys(desktop, zeplar):
    zeplar.start()
    overlay = zeplar.wait_started()
    # The overlay covers the virtual desktop, which has a task bar of its own.
    assert (overlay["left"], overlay["top"], overlay["right"], overlay["bottom"]) == (0, 0, 1280,
                                                                                      800)
    assert overlay["visible"] is False
    assert desktop.wait_window("Shell_TrayWnd", visible=True)
    before = desktop.screenshot("virtual-desktop-started")
    # The desktop window fills the screen: Wine's blue background, not the bare black root.
    assert before.getpixel((640, 400)) != (0, 0, 0)

    # Keys typed on the display reach the program's global hotkeys.
    desktop.key("ctrl+2")
    wait_until(lambda: zeplar.overlay()["visible"], 15, 0.3, "the overlay shown by Ctrl+2")
    desktop.key("Escape")
    wait_until(lambda: not zeplar.overlay()["visible"], 15, 0.3, "the overlay hidden by Esc")
