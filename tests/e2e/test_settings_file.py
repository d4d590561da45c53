"""The settings file of the real program: read at start-up, left alone by it, rewritten whole
when the overlay is hidden, and the start-with-Windows value brought into line."""

import time

from harness import wait_until

RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"

# Written by hand: other spacing and order than the program's own text, with every value
# changed from its default and an update check that is off, so no request is ever made.
HAND_WRITTEN = (
    '{"keybindings": {"freehand": "q", "line": "P", "blur": "\u00e9"},\n'
    '   "language":"  English ",   "global_hotkey": "F8",\n'
    '"autostart": true, "check_updates":false,\n'
    '"last_color": [ 10, x, 20, 30 ], "last_thickness": 7}\n'
).encode("utf-8")

# What the program writes for that file when the overlay is hidden again with the colour and
# width it started with.
REWRITTEN = (
    "{\n"
    '  "language": "en",\n'
    '  "global_hotkey": "F8",\n'
    '  "autostart": true,\n'
    '  "check_updates": false,\n'
    '  "editable_png": true,\n'
    '  "last_color": [10, 20, 30],\n'
    '  "last_thickness": 7.0,\n'
    '  "spotlight_radius": 160,\n'
    '  "highlighter_color": [255, 235, 59],\n'
    '  "highlighter_thickness": 18.0,\n'
    '  "text_backdrop": "none",\n'
    '  "keybindings": {\n'
    '    "freehand": "Q",\n'
    '    "line": "P",\n'
    '    "arrow": "A",\n'
    '    "rectangle": "R",\n'
    '    "filled_rectangle": "M",\n'
    '    "circle": "C",\n'
    '    "badge": "N",\n'
    '    "curve": "V",\n'
    '    "text": "T",\n'
    '    "blur": "\u00e9",\n'
    '    "snip": "S",\n'
    '    "pipette": "I",\n'
    '    "laser": "K",\n'
    '    "spotlight": "F",\n'
    '    "cursor_highlight": "O",\n'
    '    "highlighter": "H"\n'
    "  }\n"
    "}\n"
).encode("utf-8")


def app_data(desktop):
    """The Roaming folder of the prefix's user, where APPDATA points."""
    found = sorted(desktop.c_drive("users").glob("*/AppData/Roaming"))
    found = [p for p in found if p.parent.parent.name.lower() != "public"]
    assert found, "no AppData\\Roaming in the prefix"
    return found[0]


def show_and_hide(desktop, zeplar):
    """Shows the overlay with a click on the tray icon and hides it with Esc. The global
    hotkeys reach the program under Wine only once one of its windows has had the keyboard,
    so the tray icon is the dependable way in."""
    tray = desktop.wait_window("__winex11_standalone_tray", visible=True)[0]
    height = tray["bottom"] - tray["top"]
    desktop.click(tray["left"] + height // 2, tray["top"] + height // 2)
    wait_until(lambda: (zeplar.overlay() or {}).get("visible"), 20, 0.3, "the overlay shown")
    desktop.key("Escape")
    wait_until(lambda: (zeplar.overlay() or {}).get("visible") is False, 20, 0.3,
               "the overlay hidden")


def test_start_reads_the_file_and_leaves_it_unchanged(desktop, zeplar):
    path = zeplar.folder / "Zeplar.json"
    path.write_bytes(HAND_WRITTEN)
    before = path.stat().st_mtime_ns
    zeplar.start()
    zeplar.wait_started()
    time.sleep(3)  # longer than any start-up work takes to reach the file
    assert path.read_bytes() == HAND_WRITTEN
    assert path.stat().st_mtime_ns == before
    assert sorted(p.name for p in zeplar.folder.iterdir()) == ["Zeplar.exe", "Zeplar.json"]
    # Reading writes nothing else either: the registry is left as it was.
    assert desktop.reg_query(RUN_KEY, "Zeplar") is None
    # Forming the second place creates its folder, but no file in it.
    assert (app_data(desktop) / "Zeplar").is_dir()
    assert list((app_data(desktop) / "Zeplar").iterdir()) == []


def test_hiding_rewrites_the_file_whole_and_switches_start_with_windows_on(desktop, zeplar):
    path = zeplar.folder / "Zeplar.json"
    path.write_bytes(HAND_WRITTEN)
    zeplar.start()
    zeplar.wait_started()
    show_and_hide(desktop, zeplar)
    wait_until(lambda: path.read_bytes() == REWRITTEN, 15, 0.3, "the rewritten file")
    assert not (zeplar.folder / "Zeplar.json.tmp").exists()
    assert desktop.reg_query(RUN_KEY, "Zeplar") == '"C:\\Zeplar\\Zeplar.exe"'


def test_first_hide_creates_the_default_file(desktop, zeplar):
    path = zeplar.folder / "Zeplar.json"
    zeplar.start()
    zeplar.wait_started()
    assert not path.exists()
    show_and_hide(desktop, zeplar)
    text = wait_until(lambda: path.exists() and path.read_bytes(), 15, 0.3, "the new file")
    expected = (REWRITTEN.decode("utf-8")
                .replace('"en"', '"hu"').replace('"F8"', '"Ctrl+2"')
                .replace('"autostart": true', '"autostart": false')
                .replace('"check_updates": false', '"check_updates": true')
                .replace("[10, 20, 30]", "[255, 59, 48]").replace("7.0", "4.0")
                .replace('"freehand": "Q"', '"freehand": "P"').replace('"line": "P"', '"line": "L"')
                .replace('"blur": "\u00e9"', '"blur": "X"'))
    assert text.decode("utf-8") == expected
    assert desktop.reg_query(RUN_KEY, "Zeplar") is None


def test_a_folder_in_the_place_of_the_file_sends_the_save_to_app_data(desktop, zeplar):
    (zeplar.folder / "Zeplar.json").mkdir()
    fallback = app_data(desktop) / "Zeplar" / "settings.json"
    fallback.parent.mkdir(parents=True, exist_ok=True)
    fallback.write_bytes(HAND_WRITTEN)
    zeplar.start()
    zeplar.wait_started()
    show_and_hide(desktop, zeplar)
    wait_until(lambda: fallback.read_bytes() == REWRITTEN, 15, 0.3, "the application-data file")
    assert (zeplar.folder / "Zeplar.json").is_dir()
    assert not (zeplar.folder / "Zeplar.json.tmp").exists()


# Saved by a text editor in the Windows Latin-2 code page: one byte (ő) is no UTF-8.
LATIN2 = b'{"language": "en", "global_hotkey": "F8",\n "keybindings": {"freehand": "\xf5"}}\n'


def box_text(box):
    """The message of a message box: the text of its static control."""
    texts = [c["text"] for c in box["children"] if c["class"].lower() == "static" and c["text"]]
    assert len(texts) == 1, box["children"]
    return texts[0]


def test_a_file_that_cannot_be_read_keeps_its_bytes_and_the_person_is_told(desktop, zeplar):
    path = zeplar.folder / "Zeplar.json"
    path.write_bytes(LATIN2)
    zeplar.start()
    zeplar.wait_started()
    # Told once, in the language the file names, where the file is.
    box = desktop.wait_window("#32770", "Zeplar Settings", visible=True, timeout=30)[0]
    text = box_text(box)
    assert "The settings could not be read" in text
    assert "C:\\Zeplar\\Zeplar.json" in text
    desktop.screenshot("settings-unreadable-box")
    desktop.click_child(box, "OK")
    wait_until(lambda: not desktop.find_windows("#32770"), 15, 0.3, "the box to close")

    show_and_hide(desktop, zeplar)
    # The save went where the next start reads it, the unreadable file passed by.
    fallback = app_data(desktop) / "Zeplar" / "settings.json"
    text = wait_until(lambda: fallback.exists() and fallback.read_bytes(), 15, 0.3,
                      "the application-data file")
    assert b'"language": "hu"' in text  # the defaults, as the program started with them
    assert path.read_bytes() == LATIN2
    assert sorted(p.name for p in zeplar.folder.iterdir()) == ["Zeplar.exe", "Zeplar.json"]
    # Said once: the hide brings no second box.
    time.sleep(2)
    assert [w for w in desktop.find_windows("#32770") if w["visible"]] == []
