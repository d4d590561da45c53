"""Zeplar.exe loads on every Windows 10 build: nothing that came with a later build is a
static import, since one missing import stops the loader before the program runs. Calls of
later builds are looked up by name at run time instead.

Needs no Wine: the executable is parsed with pefile. ZEPLAR_EXE names the executable; by
default it is Zeplar.exe in ZEPLAR_WIN_BUILD, or else in build/win under the repository root.
"""

import os
from pathlib import Path

import pytest

pefile = pytest.importorskip("pefile", reason="python3-pefile is not installed")

ROOT = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("ZEPLAR_WIN_BUILD", ROOT / "build" / "win"))
EXE = Path(os.environ.get("ZEPLAR_EXE", BUILD / "Zeplar.exe"))

# Functions missing from the first Windows 10 release (build 10240), with the build that
# brought them.
LATER_THAN_FIRST_WINDOWS_10 = [
    ("user32.dll", "SetProcessDpiAwarenessContext", 1703),
    ("user32.dll", "SetThreadDpiAwarenessContext", 1607),
    ("user32.dll", "GetThreadDpiAwarenessContext", 1607),
    ("user32.dll", "GetWindowDpiAwarenessContext", 1607),
    ("user32.dll", "GetAwarenessFromDpiAwarenessContext", 1607),
    ("user32.dll", "AreDpiAwarenessContextsEqual", 1607),
    ("user32.dll", "IsValidDpiAwarenessContext", 1607),
    ("user32.dll", "GetDpiForWindow", 1607),
    ("user32.dll", "GetDpiForSystem", 1607),
    ("user32.dll", "GetSystemMetricsForDpi", 1607),
    ("user32.dll", "AdjustWindowRectExForDpi", 1607),
    ("user32.dll", "SystemParametersInfoForDpi", 1607),
    ("user32.dll", "EnableNonClientDpiScaling", 1607),
    ("user32.dll", "GetDpiFromDpiAwarenessContext", 1803),
    ("user32.dll", "GetSystemDpiForProcess", 1803),
    ("user32.dll", "SetThreadDpiHostingBehavior", 1803),
    ("kernel32.dll", "SetThreadDescription", 1607),
    ("kernel32.dll", "GetThreadDescription", 1607),
]


@pytest.fixture(scope="module")
def pe():
    if not EXE.is_file():
        pytest.skip(f"{EXE} is not built (build the Windows target or set ZEPLAR_EXE)")
    image = pefile.PE(str(EXE))
    yield image
    image.close()


def static_imports(pe):
    """{(dll in lower case, function name)} of the import and delay-import tables."""
    found = set()
    for table in ("DIRECTORY_ENTRY_IMPORT", "DIRECTORY_ENTRY_DELAY_IMPORT"):
        for entry in getattr(pe, table, []):
            dll = entry.dll.decode("ascii").lower()
            for imported in entry.imports:
                if imported.name:
                    found.add((dll, imported.name.decode("ascii")))
    return found


def test_the_import_table_is_read(pe):
    # A table that cannot be read would let every later check pass.
    imports = static_imports(pe)
    assert ("user32.dll", "CreateWindowExW") in imports
    assert ("user32.dll", "RegisterHotKey") in imports


@pytest.mark.parametrize(
    "dll,name,build", LATER_THAN_FIRST_WINDOWS_10, ids=[n for _, n, _ in LATER_THAN_FIRST_WINDOWS_10]
)
def test_no_call_of_a_later_windows_10_build_is_a_static_import(pe, dll, name, build):
    assert (dll, name) not in static_imports(pe), f"{name} (Windows 10 {build}) is imported"


def test_per_monitor_awareness_is_still_asked_for_by_name(pe):
    # The call is looked up at run time: its name is in the file as a plain string.
    assert b"SetProcessDpiAwarenessContext\x00" in pe.__data__[:]
