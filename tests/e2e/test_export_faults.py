"""Exports that meet trouble, as a person meets it: a file of theirs beside the target, a
drive that is nearly full, another program holding the clipboard. What is checked is what
the person sees (the status message) and what is left on the disk or the clipboard.

The small drive is a tmpfs of its own mapped as a drive letter of the test's prefix (mounting
needs root, which the tests run as). The program holding the clipboard is a helper that opens
it and keeps it open for a given time.
"""

import io
import os
import random
import subprocess
import tempfile
import time
from pathlib import Path

import pytest
from PIL import Image

import harness
from harness import wait_until
from test_export import (DISPLAY_COPY, DISPLAY_PNG, SNIP_BUTTON, dib_picture, file_name_text,
                         focus_dialog, no_save_dialog, open_display_menu, out_folder, plain,
                         read_clipboard_dib, save_dialog, show_overlay, wait_file,
                         wait_message)

WIDTH, HEIGHT = 1280, 800
HOLDER = harness.BUILD / "zeplar_clipboard_hold.exe"
SNIP = (250, 350, 550, 500)  # 300 x 150
SNIP_COPY = (SNIP[0] + 50, SNIP[3] + 28)  # the bar's first button, under the selection

pytestmark = pytest.mark.desktop(width=WIDTH, height=HEIGHT)


def type_path_and_replace(desktop, windows_path):
    """Types a full path over the offered name, saves, and says Yes when the dialog asks
    whether to replace the file that is there."""
    dialog = save_dialog(desktop)
    focus_dialog(desktop)
    edit = next(c for c in dialog["children"] if c["class"] == "Edit" and c["visible"])
    desktop.click((edit["left"] + edit["right"]) // 2, (edit["top"] + edit["bottom"]) // 2)
    time.sleep(0.3)
    desktop.xdotool("key", "End", "shift+Home")
    desktop.xdotool("type", "--delay", "30", windows_path)
    wait_until(lambda: file_name_text(save_dialog(desktop)) == windows_path, 10, 0.3,
               "the typed name")
    desktop.xdotool("key", "Return")

    def prompt():
        for w in desktop.find_windows("#32770"):
            if w["visible"] and any(c["class"] == "Button" and c["text"].replace("&", "") == "Yes"
                                    for c in w["children"]):
                return w
        return None

    box = wait_until(prompt, 15, 0.3, "the question whether to replace the file")
    desktop.click_child(box, next(c["text"] for c in box["children"]
                                  if c["text"].replace("&", "") == "Yes"))
    wait_until(lambda: no_save_dialog(desktop), 15, 0.3, "the dialog to close")


def start_holder(desktop, milliseconds):
    """Starts the helper that holds the clipboard; returns once it holds it, with the time it
    was seen holding and the file where it tells when it let go."""
    out = desktop.root / f"holder-{milliseconds}.txt"
    desktop.start(str(HOLDER), str(milliseconds), harness.windows_path(out))
    wait_until(lambda: out.exists() and "holding" in out.read_text(), 20, 0.01,
               "the helper to hold the clipboard")
    return time.monotonic(), out


def read_clipboard_png(desktop):
    out = desktop.root / "clipboard.png"
    rc, text = desktop.wine(str(harness.PROBE), "clipboardpng", harness.windows_path(out))
    assert rc == 0, text
    from PIL import Image

    image = Image.open(io.BytesIO(out.read_bytes()))
    image.load()
    return image


def folder_names(path):
    return sorted(p.name for p in Path(path).iterdir())


def test_a_save_over_a_file_keeps_the_persons_tmp_file_beside_it(desktop, zeplar):
    folder = out_folder(desktop)
    (folder / "shot.png").write_bytes(b"the old picture")
    notes = b"the person's own notes, not a temporary of ours"
    (folder / "shot.png.tmp").write_bytes(notes)
    before = show_overlay(desktop, zeplar)
    open_display_menu(desktop)
    desktop.click(*DISPLAY_PNG)
    type_path_and_replace(desktop, r"C:\out\shot.png")
    wait_message(desktop, "Kijelző képe elmentve PNG fájlba!")
    from PIL import Image

    wait_until(lambda: (folder / "shot.png").read_bytes() != b"the old picture", 20, 0.2,
               "the new picture")
    saved = Image.open(wait_file(folder / "shot.png")).convert("RGB")
    assert saved.size == (WIDTH, HEIGHT)
    assert saved.getpixel((WIDTH - 1, HEIGHT - 1)) == before.getpixel((WIDTH - 1, HEIGHT - 1))
    assert (folder / "shot.png.tmp").read_bytes() == notes
    assert folder_names(folder) == ["shot.png", "shot.png.tmp"]


@pytest.fixture
def small_drive(desktop):
    """A 1 MiB tmpfs mapped as drive S: of the prefix, holding an old picture and filled up
    but for a few kilobytes."""
    mount = Path(tempfile.mkdtemp(prefix="zeplar-small-drive-"))
    done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m,mode=0777", "tmpfs",
                           str(mount)], capture_output=True, text=True)
    if done.returncode != 0:
        mount.rmdir()
        pytest.skip(f"a small tmpfs cannot be mounted here: {done.stderr.strip()}")
    try:
        (mount / "old.png").write_bytes(bytes(range(256)) * 16)  # 4 KiB of known bytes
        with open(mount / "filler", "wb") as filler:
            try:
                while os.statvfs(mount).f_bavail * os.statvfs(mount).f_frsize > 12 * 1024:
                    filler.write(b"\0" * 4096)
                    filler.flush()
            except OSError:
                pass
        free = os.statvfs(mount).f_bavail * os.statvfs(mount).f_frsize
        assert 0 < free <= 12 * 1024, free
        os.symlink(mount, desktop.prefix / "dosdevices" / "s:")
        yield mount
    finally:
        subprocess.run(["umount", "-l", str(mount)], capture_output=True)
        mount.rmdir()


def test_a_save_to_a_nearly_full_drive_says_why_and_leaves_the_old_file(desktop, zeplar,
                                                                        small_drive):
    old = (small_drive / "old.png").read_bytes()
    names = folder_names(small_drive)
    # A patch of noise no encoder packs into the space left (a smooth picture would fit).
    picture = harness.known_picture(WIDTH, HEIGHT)
    noise = random.Random(7)
    picture.paste(Image.frombytes("RGB", (400, 250), noise.randbytes(400 * 250 * 3)), (0, 200))
    show_overlay(desktop, zeplar, picture)
    open_display_menu(desktop)
    desktop.click(*DISPLAY_PNG)
    type_path_and_replace(desktop, r"S:\old.png")
    seen = wait_message(desktop, "Nem sikerült menteni:")
    print("message read:", seen)
    # The system's own words for a full disk follow.
    assert "disk" in plain(seen) or "lemez" in plain(seen), seen
    assert (small_drive / "old.png").read_bytes() == old
    assert folder_names(small_drive) == names
    # The overlay is still there and works: the next copy goes through.
    open_display_menu(desktop)
    desktop.click(*DISPLAY_COPY)
    wait_message(desktop, "Kijelző képe másolva a vágólapra!")


def test_a_copy_waits_for_a_program_that_holds_the_clipboard_briefly(desktop, zeplar):
    show_overlay(desktop, zeplar)
    open_display_menu(desktop)
    held_at, out = start_holder(desktop, 300)
    desktop.click(*DISPLAY_COPY)
    clicked_at = time.monotonic()
    # The click reached the program while the helper still held the clipboard.
    assert clicked_at - held_at < 0.25, clicked_at - held_at
    wait_message(desktop, "Kijelző képe másolva a vágólapra!")
    assert "released" in out.read_text()
    dib = dib_picture(read_clipboard_dib(desktop))
    png = read_clipboard_png(desktop)
    assert png.size == dib.size == (WIDTH, HEIGHT)
    # The same picture in both formats.
    assert list(png.convert("RGB").getdata()) == list(dib.getdata())


def test_a_copy_that_cannot_get_the_clipboard_says_so_and_keeps_the_selection(desktop, zeplar):
    before = show_overlay(desktop, zeplar)
    desktop.click(*SNIP_BUTTON)
    desktop.drag(*SNIP, steps=8)
    time.sleep(0.5)
    start_holder(desktop, 4000)
    desktop.click(*SNIP_COPY)
    wait_message(desktop, "Nem sikerült a vágólapra másolni")
    # The selection and its bar are still there for another try.
    shot = desktop.screenshot("copy-failed-selection-kept")
    assert shot.getpixel(SNIP_COPY) != before.getpixel(SNIP_COPY)
    time.sleep(4.0)  # the helper lets go
    desktop.click(*SNIP_COPY)
    wait_message(desktop, "Kivágott terület másolva a vágólapra!")
    assert dib_picture(read_clipboard_dib(desktop)).size == (300, 150)


def test_the_program_declares_itself_long_path_aware():
    import pefile
    from test_resources import manifest

    root = manifest(pefile.PE(str(harness.EXE)))
    aware = [e.text.strip() for e in root.iter()
             if e.tag.endswith("}longPathAware")]
    assert aware == ["true"]
