"""Runs the cross-compiled platform tests under Wine on a private display.

The display shows a known picture (an asymmetric pattern with distinct channel colours) so
the screen-copy tests can compare what they read; its pixels are also written as a binary
PPM file whose Windows path the tests find in ZEPLAR_TEST_SCREEN_PICTURE. Screenshots the
tests keep go to ZEPLAR_ARTEFACTS.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))
import harness  # noqa: E402

WIDTH, HEIGHT = 1280, 800


def run_once(exe):
    """One run of the tests on a desktop of its own: (exit code, output)."""
    desktop = harness.Desktop("platform", WIDTH, HEIGHT)
    try:
        picture = harness.known_picture(WIDTH, HEIGHT)
        png = desktop.root / "screen.png"
        ppm = desktop.root / "screen.ppm"
        picture.save(png)
        picture.save(ppm)
        desktop.show_picture(png)
        harness.ARTEFACTS.mkdir(parents=True, exist_ok=True)
        desktop.env["ZEPLAR_TEST_SCREEN_PICTURE"] = harness.windows_path(ppm)
        desktop.env["ZEPLAR_ARTEFACTS"] = harness.windows_path(harness.ARTEFACTS)
        args = [str(exe), "--gtest_color=no"] + sys.argv[1:]
        return desktop.wine(*args, timeout=600)
    finally:
        desktop.close()


def main():
    exe = harness.BUILD / "platform_tests.exe"
    if not exe.exists():
        print(f"platform tests: {exe} is not built")
        return 1
    # A failing run is run once more, as the end-to-end tests are: under Wine on a loaded
    # machine the program was seen killed (exit code -9) after every test had passed, and
    # a second run tells such a slip from a fault, which fails twice.
    rc, out = run_once(exe)
    print(out)
    if rc == 0:
        return 0
    print(f"platform tests: the program ended with exit code {rc}; running them once more")
    rc, out = run_once(exe)
    print(out)
    if rc != 0:
        print(f"platform tests: the second run ended with exit code {rc} too")
    return rc


if __name__ == "__main__":
    sys.exit(main())
