#!/usr/bin/python3
"""CPU of a shown overlay under Wine: every process of the program's prefix (the program,
wineserver, explorer and the rest), summed, while the overlay sits idle, while a stroke is
dragged, and idle again once a laser stroke has faded (K, then a drag, then 2 s for the trail
to go), for two executables in one run, so that both meet the same load of the machine. An
executable without the laser draws a pen stroke there instead: its idle cost afterwards is the
one to match.

    /usr/bin/python3 bench/overlay_cpu.py REFERENCE.exe [CANDIDATE.exe] [--rounds N] [--seconds S]
                                          [--live]

CANDIDATE defaults to build/win/Zeplar.exe. The rounds alternate the order of the two. With
--live both show the live screen (Ctrl+Shift+2) instead, on a display with a compositing
manager; the compositor is the display's, not the program's, and is not counted.
Figures are in cores: CPU seconds per second of wall time.
"""

import argparse
import os
import shutil
import sys
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "tests" / "e2e"))

import harness  # noqa: E402
from test_tray_and_hotkeys import overlay_visible, press_hotkey, started  # noqa: E402

WIDTH, HEIGHT = 1280, 800
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_ticks(pid):
    """User and system time of a process and all its threads, in clock ticks."""
    try:
        stat = (Path("/proc") / str(pid) / "stat").read_text()
    except OSError:
        return None
    fields = stat[stat.rindex(")") + 2:].split()
    return int(fields[11]) + int(fields[12])


def prefix_cores(desktop, seconds, during=None):
    """Cores used by the prefix's processes over the given time; a process that starts in
    between counts from zero."""
    before = {pid: cpu_ticks(pid) for pid in desktop.processes()}
    start = time.monotonic()
    if during:
        during()
    remaining = seconds - (time.monotonic() - start)
    if remaining > 0:
        time.sleep(remaining)
    elapsed = time.monotonic() - start
    used = 0
    for pid in desktop.processes():
        now = cpu_ticks(pid)
        if now is not None:
            used += now - (before.get(pid) or 0)
    return used / TICKS / elapsed


def drag_stroke(desktop, seconds):
    """The left button held and the pointer moved back and forth every 10 ms, by one
    xdotool process, so that starting processes costs nothing in between."""
    steps = int(seconds / 0.01)
    args = ["mousemove", 300, 400, "mousedown", 1]
    for i in range(steps):
        x = 300 + (i % 100) * 6 if (i // 100) % 2 == 0 else 900 - (i % 100) * 6
        args += ["mousemove", x, 400 + (i % 50) * 4, "sleep", "0.01"]
    args += ["mouseup", 1]
    desktop.xdotool(*args)


def laser_stroke(desktop, seconds):
    """K tapped on the overlay, a drag with it, and time for the trail to fade away."""
    desktop.xdotool("search", "--name", "^Zeplar$", "windowfocus")
    time.sleep(0.3)
    desktop.xdotool("key", "k")
    time.sleep(0.5)
    drag_stroke(desktop, seconds)
    time.sleep(2.0)


def measure(exe, name, seconds, live=False):
    desktop = harness.Desktop(name, WIDTH, HEIGHT)
    try:
        zeplar = harness.Zeplar(desktop)
        shutil.copy2(exe, zeplar.exe)
        if live:
            desktop.start_compositor()
        started(desktop, zeplar, None if live else harness.known_picture(WIDTH, HEIGHT))
        time.sleep(2)
        tray = prefix_cores(desktop, seconds / 2)
        desktop.move(640, 400)
        press_hotkey(desktop, "ctrl+shift+2" if live else "ctrl+2")
        harness.wait_until(lambda: overlay_visible(zeplar), 20, 0.2, "the overlay")
        # The first seconds after a show hold its own work and, under Wine, the frames that
        # go on until the window is surely mapped; then the overlay sits idle.
        shown = prefix_cores(desktop, seconds)
        idle = prefix_cores(desktop, seconds)
        drag = prefix_cores(desktop, seconds / 2,
                            during=lambda: drag_stroke(desktop, seconds / 2))
        laser_stroke(desktop, seconds / 4)
        faded = prefix_cores(desktop, seconds)
        return tray, shown, idle, drag, faded
    finally:
        desktop.close()


def load():
    return Path("/proc/loadavg").read_text().split()[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("reference")
    parser.add_argument("candidate", nargs="?", default=str(harness.BUILD / "Zeplar.exe"))
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--live", action="store_true", help="show the live screen instead")
    options = parser.parse_args()
    exes = {"reference": Path(options.reference), "candidate": Path(options.candidate)}
    print(f"{os.cpu_count()} cores; load {load()} at the start")
    print(f"{'round':>5} {'exe':>9} {'load':>6} {'tray':>6} {'shown':>6} {'idle':>6} {'drag':>6} {'faded':>6}  (cores)")
    results = {label: [] for label in exes}
    for round_ in range(options.rounds):
        order = list(exes) if round_ % 2 == 0 else list(reversed(exes))
        for label in order:
            figures = measure(exes[label], f"cpu-{label}-{round_}", options.seconds,
                              options.live)
            results[label].append(figures)
            print(f"{round_:>5} {label:>9} {load():>6} " +
                  " ".join(f"{f:6.2f}" for f in figures), flush=True)
    for label, rows in results.items():
        means = [sum(column) / len(column) for column in zip(*rows)]
        print(f"{'mean':>5} {label:>9} {'':>6} " + " ".join(f"{f:6.2f}" for f in means))
    print(f"load {load()} at the end")


if __name__ == "__main__":
    main()
