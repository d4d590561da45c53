"""Start-up of the real program: one hidden overlay, one instance, no update leftovers."""

import pytest

from harness import wait_until

WS_POPUP = 0x80000000
WS_EX_TOPMOST = 0x00000008
WS_EX_TOOLWINDOW = 0x00000080

ALREADY_RUNNING = ("A Zeplar már fut a háttérben!\n\nA rajzolás elindításához nyomja meg a "
                   "Ctrl + 2 billentyűkombinációt, vagy kattintson a tálca ikonra.")


@pytest.mark.desktop(width=1600, height=900)
def test_starts_hidden_with_the_overlay_on_the_virtual_screen(desktop, zeplar):
    zeplar.start()
    overlay = zeplar.wait_started()
    assert overlay["visible"] is False
    assert (overlay["left"], overlay["top"], overlay["right"], overlay["bottom"]) == (0, 0, 1600,
                                                                                      900)
    assert overlay["style"] & WS_POPUP
    assert overlay["ex_style"] & WS_EX_TOPMOST and overlay["ex_style"] & WS_EX_TOOLWINDOW
    # Nothing of the program is on screen.
    ours = [w for w in desktop.windows() if w["pid"] == overlay["pid"]]
    assert {w["class"] for w in ours} >= {"ZeplarOverlayClass", "ZeplarTrayMessageClass"}
    assert [w for w in ours if w["visible"]] == []
    assert len(zeplar.pids()) == 1


def test_second_start_tells_the_first_runs_and_leaves_it_alone(desktop, zeplar):
    zeplar.start()
    first = zeplar.wait_started()
    zeplar.start()
    box = desktop.wait_window("#32770", "Zeplar", visible=True)[0]
    texts = [c["text"] for c in box["children"]]
    assert ALREADY_RUNNING in texts
    assert box["pid"] != first["pid"]
    desktop.screenshot("second-start-message-box")

    # The second copy made no window of its own besides the box.
    assert [w for w in desktop.windows() if w["pid"] == box["pid"]
            and w["class"] in ("ZeplarOverlayClass", "ZeplarTrayMessageClass")] == []
    desktop.click_child(box, "OK")
    wait_until(lambda: len(zeplar.pids()) == 1, 15, what="the second copy to end")
    assert zeplar.overlay()["hwnd"] == first["hwnd"]


ALREADY_RUNNING_ENGLISH = ("Zeplar is already running in the background!\n\nTo start drawing, "
                           "press Ctrl + 2 or click the tray icon.")


@pytest.mark.parametrize("settings, expected", [
    ('{"language": "en"}', ALREADY_RUNNING_ENGLISH),
    ('{"language": "hu"}', ALREADY_RUNNING),
    ('{"language": "en", broken', ALREADY_RUNNING_ENGLISH),
    (b'{"language": "en", "note": "\xff"}', ALREADY_RUNNING),
    (None, ALREADY_RUNNING),
], ids=["english", "hungarian", "cut-short-keeps-what-it-reads", "not-utf8", "no-file"])
def test_second_start_speaks_the_language_of_the_settings_file(desktop, zeplar, settings,
                                                               expected):
    if isinstance(settings, bytes):
        (zeplar.folder / "Zeplar.json").write_bytes(settings)
    elif settings is not None:
        (zeplar.folder / "Zeplar.json").write_text(settings)
    zeplar.start()
    zeplar.wait_started()
    zeplar.start()
    box = desktop.wait_window("#32770", "Zeplar", visible=True)[0]
    assert expected in [c["text"] for c in box["children"]]
    desktop.click_child(box, "OK")
    wait_until(lambda: len(zeplar.pids()) == 1, 15, what="the second copy to end")


@pytest.mark.parametrize("leftovers", [["Zeplar.exe.old", "Zeplar.exe.new"], ["Zeplar.exe.old"],
                                       ["Zeplar.exe.new"]])
def test_update_leftovers_are_removed_at_start(desktop, zeplar, leftovers):
    for name in leftovers:
        (zeplar.folder / name).write_bytes(b"program of an earlier update")
    # Only the program's own leftovers go: another program's and other files stay.
    (zeplar.folder / "Other.exe.old").write_bytes(b"someone else's")
    (zeplar.folder / "notes.txt").write_text("kept")
    zeplar.start()
    zeplar.wait_started()
    assert sorted(p.name for p in zeplar.folder.iterdir()) == ["Other.exe.old", "Zeplar.exe",
                                                               "notes.txt"]


def test_a_start_after_the_first_copy_ended_runs_normally(desktop, zeplar):
    zeplar.start()
    first = zeplar.wait_started()
    zeplar.stop()
    assert zeplar.overlay() is None
    zeplar.start()
    second = zeplar.wait_started()
    assert second["pid"] != first["pid"]
    assert desktop.find_windows("#32770") == []
    assert len(zeplar.pids()) == 1


def test_start_without_leftovers_changes_nothing_in_the_folder(desktop, zeplar):
    before = {p.name: p.stat().st_mtime_ns for p in zeplar.folder.iterdir()}
    zeplar.start()
    zeplar.wait_started()
    after = {p.name: p.stat().st_mtime_ns for p in zeplar.folder.iterdir()}
    assert after == before
