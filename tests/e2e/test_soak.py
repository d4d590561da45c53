"""Many shows and hides in a row: the program's memory settles after the first cycles and it
still shows the frozen screen at the end.

Each cycle is a hotkey message to the tray window, a pen stroke on the overlay (left
unfinished, as by a hotkey pressed mid-drag, in every other cycle) and a second hotkey
message; the probe waits for each show and hide to take effect. The resident memory of the
Linux process that runs Zeplar.exe is read every 50 cycles: GetGuiResources is a stub under
Wine (it answers 0), so leaked GDI or USER objects show up only as memory growth. The counts
it gives are printed for the record all the same.

The test runs in a Wine virtual desktop: on a bare X display without a window manager, Wine
waits two seconds in every hide for the window manager to withdraw the overlay's X window,
which would turn a thousand cycles into more than an hour.

Under Wine a path geometry that was given a figure keeps about 48 bytes of memory after its
last release, and Wine's DrawLine builds one too: a toolbar frame, glyphs and dividers, leaves
about 4 KiB behind. That growth follows the frames drawn, hundreds a second while the overlay
is shown, not the cycles, and it is no object of ours left alive: the platform tests of the
canvas's memory count the factory's references over thousands of calls to prove every
geometry is released. So the test first keeps the overlay shown for a few seconds to learn
Wine's growth per second shown, and takes that much per second of cycling off before judging:
what is left is what the cycles themselves keep.

ZEPLAR_SOAK_CYCLES sets the number of cycles (a multiple of 50; 100 by default).
"""

import os
import time

import pytest

import harness
from harness import wait_until
from test_tray_and_hotkeys import differing_pixels, overlay_visible

STEP = 50
CYCLES = int(os.environ.get("ZEPLAR_SOAK_CYCLES", "100"))
GROWTH_LIMIT = 1.05  # after the first 50 cycles
DWELL_MS = 30  # shown long enough for a few frames
SHOWN_SECONDS = 5  # for Wine's growth per second shown


def resident_kib(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    raise AssertionError(f"no VmRSS for {pid}")


def pen_coloured(pixel):
    """The default pen colour (255, 59, 48), allowing for edge blending."""
    r, g, b = pixel
    return r > 200 and g < 110 and b < 100


def gui_counts(desktop, windows_pid):
    out = desktop.root / "gui.txt"
    rc, text = desktop.wine(str(harness.PROBE), "gui", str(windows_pid), harness.windows_path(out))
    return out.read_text().strip() if rc == 0 and out.exists() else f"unreadable ({rc})"


def shown_growth_per_second(desktop, zeplar, pid):
    """The overlay kept shown, drawing frame after frame: Wine's growth per second."""
    desktop.key("F8")
    wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the overlay to show")
    time.sleep(1.0)
    start, began = resident_kib(pid), time.monotonic()
    time.sleep(SHOWN_SECONDS)
    rate = max(0, resident_kib(pid) - start) / (time.monotonic() - began)
    desktop.key("F8")
    wait_until(lambda: not overlay_visible(zeplar), 15, 0.2, "the overlay to hide")
    return rate


@pytest.mark.desktop(width=1280, height=800, virtual_desktop=True)
def test_memory_settles_over_many_shows_and_hides(desktop, zeplar, capsys):
    assert CYCLES >= 2 * STEP and CYCLES % STEP == 0, "ZEPLAR_SOAK_CYCLES: a multiple of 50"
    zeplar.start()
    overlay = zeplar.wait_started()
    [pid] = zeplar.pids()
    tray = desktop.wait_window("ZeplarTrayMessageClass", "Zeplar Tray")[0]
    desktop.wait_window("Shell_TrayWnd", visible=True)
    desktop.move(1200, 700)
    time.sleep(0.5)
    before = desktop.screenshot()

    readings = [(0, resident_kib(pid))]
    elapsed = [0.0]
    counts = [(0, gui_counts(desktop, overlay["pid"]))]
    done = desktop.root / "cycles.txt"
    for cycle in range(STEP, CYCLES + 1, STEP):
        done.unlink(missing_ok=True)
        started = time.monotonic()
        rc, out = desktop.wine(str(harness.PROBE), "cycles", str(tray["hwnd"]),
                               str(overlay["hwnd"]), str(STEP), str(DWELL_MS),
                               harness.windows_path(done), timeout=600)
        assert rc == 0 and done.read_text().strip() == f"done {STEP}", (rc, out[-2000:])
        elapsed.append(time.monotonic() - started)
        readings.append((cycle, resident_kib(pid)))
        if cycle == STEP:
            wine_rate = shown_growth_per_second(desktop, zeplar, pid)
            readings[-1] = (cycle, resident_kib(pid))
        counts.append((cycle, gui_counts(desktop, overlay["pid"])))

    with capsys.disabled():
        print(f"\nresident memory of Zeplar.exe over {CYCLES} show and hide cycles (KiB):")
        for (cycle, kib), (_, gui) in zip(readings, counts):
            print(f"  after {cycle:5d}: {kib:8d}   GetGuiResources: {gui}")

        print(f"  Wine's growth while shown: {wine_rate:.0f} KiB a second")

    # Every second of a batch counted as shown (the overlay is hidden for part of it): the share
    # taken off can only exceed Wine's, by less than the cycles' hidden time is worth.
    settled = readings[1][1]
    cycling = 0.0
    for (cycle, kib), seconds in zip(readings[2:], elapsed[2:]):
        cycling += seconds
        ours = kib - wine_rate * cycling
        assert ours <= settled * GROWTH_LIMIT, (
            f"{kib} KiB after {cycle} cycles, {ours:.0f} KiB without Wine's share, more than "
            f"5 % above {settled} KiB after {STEP}")

    # Still working: the hotkey still shows the overlay, which freezes the screen as it is
    # and draws its frames, the brush cursor at the pointer among them.
    assert zeplar.pids() == [pid]
    desktop.key("F8")
    wait_until(lambda: overlay_visible(zeplar), 15, 0.2, "the overlay after the cycles")
    time.sleep(0.5)
    shown = desktop.screenshot("after-soak")
    cursor = (1180, 680, 1220, 720)
    assert differing_pixels(before, shown, [(0, 0, 1280, 100), cursor]) == 0

    def inked(picture):
        return sum(1 for x in range(cursor[0], cursor[2]) for y in range(cursor[1], cursor[3])
                   if pen_coloured(picture.getpixel((x, y))))

    assert inked(before) == 0
    assert inked(shown) > 20, "no brush cursor drawn"
    desktop.key("F8")
    wait_until(lambda: not overlay_visible(zeplar), 15, 0.2, "the overlay to hide")
