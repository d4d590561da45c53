"""Starts Zeplar.exe under Wine in a prefix of its own, made once with the fonts it needs.

The prefix is WINEPREFIX when set, else ~/.local/share/zeplar-wine. Without a DISPLAY the
program runs on a private Xvfb screen until Ctrl+C.
"""

import os
import signal
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
import harness  # noqa: E402


def main():
    # A terminate ends the program like Ctrl+C does, so the private screen goes with it.
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    prefix = Path(os.environ.get("WINEPREFIX", Path.home() / ".local/share/zeplar-wine"))
    xvfb = None
    display = os.environ.get("DISPLAY")
    if not display:
        xvfb = harness.Xvfb(1920, 1080)
        display = xvfb.display
        print(f"No DISPLAY: running on a private Xvfb screen {display}")
    env = harness._wine_env(prefix, display)
    try:
        stamp = prefix / "zeplar-fonts-ready"
        if not stamp.exists():
            print(f"Preparing the Wine prefix {prefix} (once)...")
            harness._run_logged(["wineboot", "-i"], env, timeout=300)
            harness.install_fonts(prefix, env)
            stamp.write_text("ready\n")
        # Wine sees keys only while one of its windows has the X focus, so on a Linux desktop
        # the tray icon is the dependable way in.
        print(f"Starting {harness.EXE}; it lives in the tray: click its icon to draw. Ctrl+2 "
              "and F8 reach it while a Wine window has the keyboard focus.")
        return subprocess.call(["wine", str(harness.EXE)], env=env)
    except KeyboardInterrupt:
        return 0
    finally:
        if xvfb:
            harness._run_logged(["wineserver", "-k"], env)
            xvfb.stop()


if __name__ == "__main__":
    sys.exit(main())
