"""Fixtures of the end-to-end tests: a private desktop per test and the program on it.

Mark a test with @pytest.mark.desktop(width=..., height=..., virtual_desktop=True) to change
the display it gets, or with @pytest.mark.desktop(displays=[(w1, h1), (w2, h2)]) for displays
side by side.
"""

import os

import pytest

import harness

# tesseract on one thread: its thread pool spins when the machine is busy with the other
# tests' programs, and a line that takes a second alone then takes over a minute.
os.environ["OMP_THREAD_LIMIT"] = "1"


def pytest_configure(config):
    config.addinivalue_line("markers", "desktop(width, height, virtual_desktop, displays): the display")


@pytest.fixture
def desktop(request):
    if not harness.EXE.exists():
        pytest.skip(f"{harness.EXE} is not built")
    marker = request.node.get_closest_marker("desktop")
    options = dict(marker.kwargs) if marker else {}
    d = harness.Desktop(request.node.name, **options)
    yield d
    d.close()


@pytest.fixture
def zeplar(desktop):
    return harness.Zeplar(desktop)
