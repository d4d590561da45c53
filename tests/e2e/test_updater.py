"""The updater of the real program against a release service of our own: an HTTPS server on
the loopback interface with a certificate authority made for the test and trusted inside
the test's Wine prefix only.

The program under test is a build whose release service host is "localhost" (made once in
a build folder of its own); everything else is the same program. The server answers on
127.0.0.1 port 443, as the program always asks port 443; a lock in the temporary folder
keeps tests of several runs on this machine from taking it at the same time. A plain HTTP
server on port 80 stands ready to serve whoever follows a redirect away from HTTPS: it must
never be asked.
"""

import difflib
import fcntl
import hashlib
import http.server
import json
import os
import re
import shutil
import ssl
import subprocess
import tempfile
import threading
import time
from pathlib import Path

import pytest

import harness
from harness import wait_until
from test_tray_and_hotkeys import (menu_lines, menu_window, open_tray_menu, overlay_visible,
                                   press_hotkey, reference_menu, tray_window)

LOCAL_BUILD = harness.REPO / "build" / "win-local-release"
API_PATH = "/repos/vorlan/Zeplar/releases/latest"
PAGE_BASE = "https://localhost/vorlan/Zeplar/releases/tag/"
DOWNLOAD_PATH = "/vorlan/Zeplar/releases/download/v0.4.0/Zeplar.exe"
CDN_PATH = "/release-assets/400/12?name=Zeplar.exe"
CHECK_FOR_UPDATES = 3  # the item's index in the tray menu
NO_DIGEST = object()   # a release whose asset lists no digest at all

HUNGARIAN_MENU = ["Rajzolás indítása (Ctrl+2)", None, "Beállítások...",
                  "Frissítések keresése...", "Útmutató és billentyűk (F1)", "Névjegy", None,
                  "Indítás a Windows-zal", None, "Kilépés"]
ENGLISH_MENU = ["Start Drawing (Ctrl+2)", None, "Settings...", "Check for Updates...",
                "Guide & Shortcuts (F1)", "About", None, "Start with Windows", None, "Exit"]

OFFER_CAPTION = "Zeplar Frissítés elérhető"
OFFER_TEXT = ("Új Zeplar verzió érhető el: Zeplar v0.4.0!\n\nJelenlegi verzió: v0.3.0\n"
              "Legújabb kiadás: v0.4.0\n\nSzeretnéd most letölteni és azonnal frissíteni az "
              "alkalmazást?")
ANNOUNCEMENT = "Új Zeplar verzió érhető el: v0.4.0 (Logo menü)"
ERROR_CAPTION = "Frissítési hiba"
INSTALL_ERROR = "A frissítés letöltése vagy telepítése sikertelen:\n"
CHECK_ERROR = "A frissítések keresése során hiba lépett fel:\n"
TOO_SLOW = "A válasz nem érkezett meg időben"
CHECK_TIME_LIMIT = 30      # seconds, the program's limit for the release question
DOWNLOAD_TIME_LIMIT = 120  # seconds, its limit for the download
UP_TO_DATE_CAPTION_EN = "Zeplar Update"
UP_TO_DATE_TEXT_EN = ("You are already using the latest Zeplar version (v0.3.0).\n"
                      "No newer update available on GitHub.")


# --- the program built against the local release service ------------------------------

@pytest.fixture(scope="session")
def local_exe():
    """Zeplar.exe built with "localhost" as its release service, made once per run."""
    harness.CACHE.mkdir(parents=True, exist_ok=True)
    with open(harness.CACHE / "win-local-release.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        configure = ["cmake", "-S", str(harness.REPO), "-B", str(LOCAL_BUILD), "-G", "Ninja",
                     "-DCMAKE_BUILD_TYPE=Release",
                     f"-DCMAKE_TOOLCHAIN_FILE={harness.REPO / 'cmake' / 'mingw-w64.cmake'}",
                     "-DZEPLAR_RELEASE_API_HOST=localhost",
                     f"-DZEPLAR_RELEASE_PAGE_BASE={PAGE_BASE}"]
        for command in (configure, ["cmake", "--build", str(LOCAL_BUILD), "--target", "Zeplar",
                                    "-j", str(os.cpu_count() or 2)]):
            done = subprocess.run(command, capture_output=True, text=True, timeout=900)
            if done.returncode != 0:
                pytest.fail(f"{' '.join(command)} failed:\n{done.stdout[-3000:]}"
                            f"{done.stderr[-3000:]}")
    exe = LOCAL_BUILD / "Zeplar.exe"
    assert exe.exists()
    return exe


# --- the test certificate authority -----------------------------------------------------

@pytest.fixture(scope="session")
def certificates(tmp_path_factory):
    """A certificate authority made now, and a server certificate for "localhost" it signs."""
    folder = tmp_path_factory.mktemp("release-ca")

    def openssl(*args):
        done = subprocess.run(["openssl", *args], cwd=folder, capture_output=True, text=True,
                              timeout=120)
        assert done.returncode == 0, done.stderr

    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out",
            "ca.pem", "-days", "2", "-subj", "/CN=Zeplar Test Release Authority",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out",
            "server.csr", "-subj", "/CN=localhost")
    (folder / "server.ext").write_text(
        "subjectAltName=DNS:localhost\nextendedKeyUsage=serverAuth\n"
        "keyUsage=critical,digitalSignature,keyEncipherment\nbasicConstraints=CA:FALSE\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext")
    openssl("x509", "-in", "ca.pem", "-outform", "DER", "-out", "ca.der")
    return folder


# --- the release service ----------------------------------------------------------------

class Route:
    """What the server answers on one path."""

    def __init__(self, body=b"", status=200, headers=None, cut_at=None, delay=0.0,
                 trickle=None):
        self.body, self.status, self.headers = body, status, headers or {}
        self.cut_at = cut_at    # send only this many bytes of the body, then hang up
        self.delay = delay      # seconds to wait before answering
        self.trickle = trickle  # seconds between single bytes of the body


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        service = self.server.service
        service.requests.append((self.server.scheme, self.path, dict(self.headers)))
        routes = service.routes if self.server.scheme == "https" else service.plain_routes
        route = routes.get(self.path)
        if route is None:
            route = Route(b"not here", 404)
        if route.delay:
            service.stopping.wait(route.delay)
        self.send_response(route.status)
        for name, value in route.headers.items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(route.body)))
        if route.cut_at is not None:
            self.send_header("Connection", "close")
        self.end_headers()
        body = route.body if route.cut_at is None else route.body[:route.cut_at]
        try:
            if route.trickle:
                # A byte now and then: never a wait long enough for a time-out of its own.
                for i in range(len(body)):
                    if service.stopping.wait(0 if i == 0 else route.trickle):
                        return
                    self.wfile.write(body[i:i + 1])
                    self.wfile.flush()
                    service.trickled.append(time.monotonic())
            else:
                self.wfile.write(body)
                self.wfile.flush()
        except OSError:
            return
        if route.cut_at is not None:
            self.close_connection = True


class _Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


class ReleaseService:
    """HTTPS on 127.0.0.1:443 and plain HTTP on 127.0.0.1:80, loopback only."""

    LOCK = Path(tempfile.gettempdir()) / "zeplar-release-service.lock"

    def __init__(self, certificates):
        self.routes = {}        # on https://localhost
        self.plain_routes = {}  # on http://localhost
        self.requests = []
        self.trickled = []  # when each trickled byte went out
        self.stopping = threading.Event()
        self.lock = open(self.LOCK, "w")
        fcntl.flock(self.lock, fcntl.LOCK_EX)
        self.servers = []
        try:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(certificates / "server.pem", certificates / "server.key")
            secure = _Server(("127.0.0.1", 443), _Handler)
            secure.socket = context.wrap_socket(secure.socket, server_side=True)
            plain = _Server(("127.0.0.1", 80), _Handler)
            for server, scheme in ((secure, "https"), (plain, "http")):
                server.service, server.scheme = self, scheme
                self.servers.append(server)
                threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.1},
                                 daemon=True).start()
        except BaseException:
            self.stop()
            raise

    def stop(self):
        self.stopping.set()
        for server in self.servers:
            server.shutdown()
            server.server_close()
        self.servers = []
        fcntl.flock(self.lock, fcntl.LOCK_UN)
        self.lock.close()

    def paths(self, scheme="https"):
        return [path for s, path, _ in self.requests if s == scheme]

    def serve_release(self, tag="v0.4.0", exe_bytes=None, digest=None, asset_url=None,
                      html_url=None):
        """The latest-release answer; with exe_bytes the asset serves them."""
        asset_url = asset_url or f"https://localhost{DOWNLOAD_PATH}"
        release = {
            "url": f"https://localhost/repos/vorlan/Zeplar/releases/400",
            "html_url": html_url or f"{PAGE_BASE}{tag}",
            "author": {"login": "vorlan", "html_url": "https://localhost/vorlan"},
            "tag_name": tag,
            "name": f"Zeplar {tag}",
            "assets": [
                {"name": "Zeplar.zip", "digest": "sha256:" + "1" * 64,
                 "browser_download_url": "https://localhost/downloads/Zeplar.zip"},
                {"name": "Zeplar.exe",
                 "digest": digest if digest is not None
                 else "sha256:" + hashlib.sha256(exe_bytes or b"").hexdigest(),
                 "browser_download_url": asset_url},
            ],
            "body": "What changed.",
        }
        if digest is NO_DIGEST:
            del release["assets"][1]["digest"]
        self.routes[API_PATH] = Route(json.dumps(release, indent=2).encode(),
                                      headers={"Content-Type": "application/json"})
        if exe_bytes is not None:
            self.routes[DOWNLOAD_PATH] = Route(exe_bytes, headers={
                "Content-Type": "application/octet-stream"})


@pytest.fixture
def service(certificates):
    s = ReleaseService(certificates)
    yield s
    s.stop()


# --- the program on a desktop that trusts the authority --------------------------------

class Updatable:
    """The local build installed in the prefix, with the service's authority trusted."""

    def __init__(self, desktop, local_exe, certificates, settings=None):
        # This test's own server is the only place its requests go.
        for name in ("http_proxy", "https_proxy"):
            desktop.env.pop(name, None)
        rc, out = desktop.wine(str(harness.PROBE), "trust",
                               harness.windows_path(certificates / "ca.der"))
        assert rc == 0, out
        self.desktop = desktop
        self.zeplar = harness.Zeplar(desktop)
        shutil.copy2(local_exe, self.zeplar.exe)
        self.original = self.zeplar.exe.read_bytes()
        if settings is not None:
            (self.zeplar.folder / "Zeplar.json").write_text(json.dumps(settings, indent=2))
        self.process = None

    def start(self):
        self.started_at = time.monotonic()
        self.process = self.zeplar.start()
        self.first = self.zeplar.wait_started()
        tray_window(self.desktop)

    def click_tray_item(self, menu, index):
        """Opens the tray menu and clicks one item, where the same menu shown by the probe
        has it. The pointer goes to the tray icon first: both menus open there."""
        open_tray_menu(self.desktop)
        self.desktop.key("Escape")
        wait_until(lambda: menu_window(self.desktop) is None, 10, 0.2, "the tray menu to close")
        _, _, places = reference_menu(self.desktop, menu_lines(menu))
        open_tray_menu(self.desktop)
        p = places[index]
        self.desktop.click((p["left"] + p["right"]) // 2, (p["top"] + p["bottom"]) // 2)

    def check_for_updates(self, menu):
        self.click_tray_item(menu, CHECK_FOR_UPDATES)
        wait_until(lambda: menu_window(self.desktop) is None, 10, 0.2, "the tray menu to close")

    def wait_box(self, caption, timeout=30):
        return self.desktop.wait_window("#32770", caption, visible=True, timeout=timeout)[0]

    def leftovers(self):
        return sorted(p.name for p in self.zeplar.folder.iterdir()
                      if p.name.endswith((".exe.old", ".exe.new")))


def box_text(box):
    """The message of a message box: the text of its static control."""
    texts = [c["text"] for c in box["children"] if c["class"].lower() == "static" and c["text"]]
    assert len(texts) == 1, box["children"]
    return texts[0]


def changed_copy(exe_bytes):
    """The same program with bytes of its own appended: it runs and differs."""
    return exe_bytes + b"\0zeplar v0.4.0 test build\0" * 64


def pointer_focus(desktop):
    """Gives the keyboard back to whatever window is under the pointer, as on a fresh
    display: the hidden overlay held the focus, and keys would go nowhere."""
    from Xlib import X
    from Xlib import display as xdisplay

    connection = xdisplay.Display(desktop.display)
    try:
        connection.set_input_focus(X.PointerRoot, X.RevertToPointerRoot, X.CurrentTime)
        connection.sync()
    finally:
        connection.close()


def read_status_message(desktop, name, timeout=4.0):
    """The status message at the bottom of the display (it shows for 2.2 seconds), read
    with OCR from the first screenshot that has it; None when none had it in time."""
    band_box = (0, desktop.height - 115, desktop.width, desktop.height - 65)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        shot = desktop.screenshot()
        band = shot.crop(band_box).convert("L")
        if max(band.getdata()) < 128:
            continue  # not drawn yet, or gone
        shot.save(harness.ARTEFACTS / f"{name}.png")
        # Light text on the dark pill becomes dark text on white, four times the size.
        band = band.point(lambda v: 255 - v).resize((band.width * 4, band.height * 4))
        picture = desktop.root / f"{name}.png"
        band.save(picture)
        done = subprocess.run(["tesseract", str(picture), "stdout", "-l", "hun", "--psm", "7"],
                              capture_output=True, text=True, timeout=60)
        return " ".join(done.stdout.split())
    return None


def answer(desktop, box, button):
    desktop.click_child(box, button)
    wait_until(lambda: not desktop.find_windows("#32770", box["title"]), 15, 0.2,
               f"the box {box['title']!r} to close")


# --- the tests ---------------------------------------------------------------------------

@pytest.mark.desktop(width=1280, height=800)
def test_found_at_start_offered_from_the_tray_and_installed(desktop, service, local_exe,
                                                            certificates):
    program = Updatable(desktop, local_exe, certificates)
    new_program = changed_copy(program.original)
    service.serve_release("v0.4.0", new_program)
    # As on the real service, the asset's address sends the download on to another HTTPS
    # address, which is followed.
    service.routes[CDN_PATH] = service.routes[DOWNLOAD_PATH]
    service.routes[DOWNLOAD_PATH] = Route(b"", 302, {"Location": f"https://localhost{CDN_PATH}"})
    program.start()

    # The start-up check asks once, after its delay, and remembers what it found...
    wait_until(lambda: service.paths() == [API_PATH], 30, 0.2, "the start-up check")
    time.sleep(1)

    # ...which the overlay announces whenever it is shown. The message lasts 2.2 seconds
    # from the show: on a busy machine the first frame may come too late to read it, so the
    # overlay is shown again then.
    desktop.move(640, 400)
    harness.ARTEFACTS.mkdir(parents=True, exist_ok=True)
    announcement = None
    for _ in range(3):
        press_hotkey(desktop, "ctrl+2")
        wait_until(lambda: overlay_visible(program.zeplar), 15, 0.05, "the overlay")
        announcement = read_status_message(desktop, "update-announcement")
        press_hotkey(desktop, "Escape")
        wait_until(lambda: not overlay_visible(program.zeplar), 15, 0.2, "the overlay to hide")
        pointer_focus(desktop)
        if announcement is not None:
            break
    assert announcement is not None, "no status message was shown"
    # OCR takes the pill's round ends for brackets and may read a zero as an O.
    announcement = announcement.strip("()|[] ")
    assert re.search(r"\bv[0O]\.4\.[0O] \(Logo", announcement), announcement
    assert difflib.SequenceMatcher(None, announcement.replace("O", "0"),
                                   ANNOUNCEMENT.replace("O", "0")).ratio() > 0.9, announcement

    # Asked now, the program offers the release it knows without asking again.
    program.check_for_updates(HUNGARIAN_MENU)
    box = program.wait_box(OFFER_CAPTION)
    desktop.screenshot("update-offer")
    assert box_text(box) == OFFER_TEXT
    assert box["pid"] == program.first["pid"]
    assert service.paths() == [API_PATH]
    assert [c["text"] for c in box["children"] if c["class"].lower() == "button"] == ["&Yes",
                                                                                     "&No"]

    desktop.click_child(box, "&Yes")
    wait_until(lambda: program.zeplar.exe.read_bytes() == new_program, 60, 0.3,
               "the executable to hold the new program")
    # Found at start-up, the release is asked for again before it is installed.
    assert service.paths()[:4] == [API_PATH, API_PATH, DOWNLOAD_PATH, CDN_PATH]

    # The new program runs from the executable's path and removed the old file.
    def successor():
        started = [w for w in desktop.windows() if w["class"] == "ZeplarTrayMessageClass"]
        return started and all(w["pid"] != program.first["pid"] for w in started)

    wait_until(successor, 60, 0.5, "the new program's tray window")
    wait_until(lambda: program.leftovers() == [], 30, 0.3, "the old file to go")
    assert program.process.wait(30) == 0  # the old process ended by itself
    assert len(program.zeplar.pids()) == 1
    assert program.zeplar.exe.read_bytes() == new_program

    # The old program gave its hotkeys up before the new one started: the new one has them.
    new_pid = program.zeplar.overlay()["pid"]
    assert new_pid != program.first["pid"]
    press_hotkey(desktop, "ctrl+2")
    wait_until(lambda: overlay_visible(program.zeplar), 15, 0.2, "the new program's overlay")
    assert program.zeplar.overlay()["pid"] == new_pid


@pytest.mark.desktop(width=1280, height=800)
def test_a_current_release_shows_the_up_to_date_box(desktop, service, local_exe, certificates):
    program = Updatable(desktop, local_exe, certificates,
                        settings={"language": "en", "check_updates": False})
    service.serve_release("v0.3.0", b"MZ")
    program.start()
    program.check_for_updates(ENGLISH_MENU)
    box = program.wait_box(UP_TO_DATE_CAPTION_EN)
    desktop.screenshot("update-up-to-date")
    assert box_text(box) == UP_TO_DATE_TEXT_EN
    assert service.paths() == [API_PATH]
    answer(desktop, box, "OK")
    # With the check off the program asks nothing by itself, also once the start-up check's
    # delay has passed: the one question was the menu's.
    time.sleep(max(0.0, program.started_at + 5 - time.monotonic()))
    assert service.paths() == [API_PATH]
    assert program.zeplar.exe.read_bytes() == program.original
    assert len(program.zeplar.pids()) == 1


def _download_fault(service, new_program, fault):
    """Serves the release with its download broken in one way; returns the error text."""
    if fault == "forbidden":
        # A page that would pass every other test, sent with a refusing status.
        service.serve_release("v0.4.0", new_program)
        service.routes[DOWNLOAD_PATH].status = 403
        return "A kiszolgáló HTTP 403 állapottal válaszolt"
    if fault == "truncated":
        service.serve_release("v0.4.0", new_program)
        service.routes[DOWNLOAD_PATH].cut_at = len(new_program) - 100000
        return (f"A válasz hiányos: {len(new_program) - 100000} bájt érkezett a várt "
                f"{len(new_program)} helyett")
    if fault == "digest":
        service.serve_release("v0.4.0", new_program,
                              digest="sha256:" + hashlib.sha256(b"another file").hexdigest())
        return ("A letöltött fájl nem egyezik a kiadásban megadott SHA-256 "
                "ellenőrzőösszeggel")
    if fault == "redirect to http":
        service.serve_release("v0.4.0", new_program)
        service.routes[DOWNLOAD_PATH] = Route(b"", 302, {
            "Location": f"http://localhost{DOWNLOAD_PATH}"})
        # Whoever follows the redirect would find the program there.
        service.plain_routes[DOWNLOAD_PATH] = Route(new_program)
        # The program follows redirects itself, to HTTPS addresses only, and says so.
        return "A kiszolgáló nem HTTPS-címre irányított át"
    raise AssertionError(fault)


@pytest.mark.desktop(width=1280, height=800)
@pytest.mark.parametrize("fault", ["forbidden", "truncated", "digest", "redirect to http"])
def test_a_broken_download_leaves_the_program_as_it_was(desktop, service, local_exe,
                                                        certificates, fault):
    program = Updatable(desktop, local_exe, certificates, settings={"check_updates": False})
    new_program = changed_copy(program.original)
    expected = _download_fault(service, new_program, fault)
    program.start()
    program.check_for_updates(HUNGARIAN_MENU)
    answer(desktop, program.wait_box(OFFER_CAPTION), "&Yes")

    box = program.wait_box(ERROR_CAPTION, timeout=60)
    desktop.screenshot(f"update-error-{fault.replace(' ', '-')}")
    assert box_text(box) == INSTALL_ERROR + expected
    assert program.zeplar.exe.read_bytes() == program.original
    assert program.leftovers() == []
    assert service.paths()[:2] == [API_PATH, DOWNLOAD_PATH]
    assert service.paths("http") == []  # nothing followed the way out of HTTPS
    answer(desktop, box, "OK")
    assert program.zeplar.pids() and program.zeplar.overlay()["pid"] == program.first["pid"]


class BrowserRecorder:
    """Stands for the default browser: Wine's browser launcher runs it with the address,
    and it writes the address down instead of opening anything."""

    def __init__(self, desktop):
        self.record = desktop.root / "opened-pages.txt"
        script = desktop.root / "record-page.sh"
        script.write_text(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{self.record}"\n')
        script.chmod(0o755)
        desktop.reg_add(r"HKCU\Software\Wine\WineBrowser", "Browsers", str(script))

    def pages(self):
        return self.record.read_text().splitlines() if self.record.exists() else []


@pytest.mark.desktop(width=1280, height=800)
@pytest.mark.parametrize("html_url,opened", [
    (f"{PAGE_BASE}v0.4.0", f"{PAGE_BASE}v0.4.0"),
    # Not a web page: the page of the tag on the release pages is opened instead.
    ("C:\\windows\\system32\\winver.exe", f"{PAGE_BASE}v0.4.0"),
], ids=["release page", "local program"])
def test_without_a_matching_asset_only_the_release_page_opens(desktop, service, local_exe,
                                                             certificates, html_url, opened):
    program = Updatable(desktop, local_exe, certificates, settings={"check_updates": False})
    browser = BrowserRecorder(desktop)
    service.serve_release("v0.4.0", changed_copy(program.original),
                          asset_url="https://localhost/downloads/v0.4.0/Zeplar.EXE",
                          html_url=html_url)
    program.start()
    program.check_for_updates(HUNGARIAN_MENU)
    answer(desktop, program.wait_box(OFFER_CAPTION), "&Yes")
    wait_until(browser.pages, 30, 0.3, "the release page to be opened")
    time.sleep(1)
    assert browser.pages() == [opened]
    assert service.paths() == [API_PATH]  # nothing downloaded
    assert desktop.find_windows("#32770") == []  # and no box follows
    assert program.zeplar.exe.read_bytes() == program.original
    assert program.leftovers() == []
    assert len(program.zeplar.pids()) == 1


EXIT = 9  # the item's index in the tray menu


@pytest.mark.desktop(width=1280, height=800)
@pytest.mark.parametrize("moment", ["waiting for the service", "showing the offer"])
def test_exit_while_an_update_thread_runs_ends_the_program_cleanly(desktop, service, local_exe,
                                                                   certificates, moment):
    program = Updatable(desktop, local_exe, certificates, settings={"check_updates": False})
    service.serve_release("v0.4.0", changed_copy(program.original))
    if moment == "waiting for the service":
        service.routes[API_PATH].delay = 20
    program.start()
    program.check_for_updates(HUNGARIAN_MENU)
    if moment == "waiting for the service":
        wait_until(lambda: service.paths() == [API_PATH], 30, 0.2, "the question to arrive")
    else:
        program.wait_box(OFFER_CAPTION)

    asked = time.monotonic()
    program.click_tray_item(HUNGARIAN_MENU, EXIT)
    # The process ends by itself, at once and without a fault, whatever the thread is doing.
    assert program.process.wait(15) == 0
    assert time.monotonic() - asked < 15
    wait_until(lambda: not program.zeplar.pids(), 15, 0.2, "the program to be gone")
    assert desktop.find_windows("#32770") == []
    assert program.zeplar.exe.read_bytes() == program.original
    assert service.paths() == [API_PATH]


def _toolbar_left(shot, y=54):
    """The toolbar's left end on a black frozen screen: the first lit pixel of its row."""
    for x in range(shot.width):
        if max(shot.getpixel((x, y))) > 40:
            return x
    raise AssertionError("no toolbar on the screen")


@pytest.mark.desktop(width=1280, height=800)
def test_the_main_menu_shows_the_offer_above_the_overlay(desktop, service, local_exe,
                                                         certificates):
    program = Updatable(desktop, local_exe, certificates, settings={"check_updates": False})
    service.serve_release("v0.4.0", changed_copy(program.original))
    program.start()
    desktop.move(640, 600)
    press_hotkey(desktop, "ctrl+2")
    wait_until(lambda: overlay_visible(program.zeplar), 15, 0.2, "the overlay")
    time.sleep(0.5)
    x = _toolbar_left(desktop.screenshot("main-menu-toolbar"))
    desktop.click(x + 50, 54)  # the logo button opens the main menu
    time.sleep(0.5)
    desktop.screenshot("main-menu-open")
    # The menu hangs under the logo button: its third row asks for updates.
    desktop.click(x + 142, 30 + 48 + 4 + 8 + 2 * 40 + 18)

    box = program.wait_box(OFFER_CAPTION)
    shot = desktop.screenshot("main-menu-offer")
    assert box_text(box) == OFFER_TEXT
    assert service.paths() == [API_PATH]
    # Owned by the top-most overlay, the box is drawn above it, not hidden behind it.
    row = [shot.getpixel((x, box["bottom"] - 4)) for x in range(box["left"] + 4,
                                                               box["right"] - 4, 4)]
    lit = [p for p in row if min(p) > 180]
    assert len(lit) > 0.9 * len(row), row
    answer(desktop, box, "&No")
    assert overlay_visible(program.zeplar)
    assert service.paths() == [API_PATH]
    assert program.zeplar.exe.read_bytes() == program.original


@pytest.mark.desktop(width=1280, height=800)
@pytest.mark.parametrize("digest", ["none", "another algorithm", "algorithm in capitals"])
def test_a_release_without_a_usable_digest_opens_its_page(desktop, service, local_exe,
                                                         certificates, digest):
    program = Updatable(desktop, local_exe, certificates, settings={"check_updates": False})
    browser = BrowserRecorder(desktop)
    new_program = changed_copy(program.original)
    listed = {"none": NO_DIGEST,
              "another algorithm": "sha512:" + hashlib.sha512(new_program).hexdigest(),
              "algorithm in capitals": "SHA256:" + hashlib.sha256(new_program).hexdigest()}
    service.serve_release("v0.4.0", new_program, digest=listed[digest])
    program.start()
    program.check_for_updates(HUNGARIAN_MENU)
    answer(desktop, program.wait_box(OFFER_CAPTION), "&Yes")
    wait_until(browser.pages, 30, 0.3, "the release page to be opened")
    time.sleep(1)
    assert browser.pages() == [f"{PAGE_BASE}v0.4.0"]
    # Nothing vouches for the program on offer: it is not even fetched.
    assert service.paths() == [API_PATH]
    assert desktop.find_windows("#32770") == []
    assert program.zeplar.exe.read_bytes() == program.original
    assert program.leftovers() == []
    assert len(program.zeplar.pids()) == 1


@pytest.mark.desktop(width=1280, height=800)
@pytest.mark.parametrize("slow", ["release question", "download"])
def test_a_server_sending_a_byte_a_second_gets_the_error_box_in_time(desktop, service, local_exe,
                                                                    certificates, slow):
    program = Updatable(desktop, local_exe, certificates, settings={"check_updates": False})
    new_program = changed_copy(program.original)
    service.serve_release("v0.4.0", new_program)
    program.start()
    if slow == "release question":
        service.routes[API_PATH].trickle = 1.0
        limit, caption, text = CHECK_TIME_LIMIT, ERROR_CAPTION, CHECK_ERROR + TOO_SLOW
        program.check_for_updates(HUNGARIAN_MENU)
        asked = time.monotonic()
    else:
        service.routes[DOWNLOAD_PATH].trickle = 1.0
        limit, caption, text = DOWNLOAD_TIME_LIMIT, ERROR_CAPTION, INSTALL_ERROR + TOO_SLOW
        program.check_for_updates(HUNGARIAN_MENU)
        answer(desktop, program.wait_box(OFFER_CAPTION), "&Yes")
        asked = time.monotonic()

    box = program.wait_box(caption, timeout=limit + 30)
    waited = time.monotonic() - asked
    desktop.screenshot(f"update-too-slow-{slow.replace(' ', '-')}")
    assert box_text(box) == text
    # The bytes kept coming, one a second, until the program stopped listening: the box came
    # at the time limit, not at some time-out of a silent line.
    assert len(service.trickled) >= limit - 5, len(service.trickled)
    assert limit - 5 <= waited <= limit + 15, waited
    assert program.zeplar.exe.read_bytes() == program.original
    assert program.leftovers() == []
    answer(desktop, box, "OK")
    assert program.zeplar.pids() and program.zeplar.overlay()["pid"] == program.first["pid"]


def test_a_read_only_old_file_goes_at_the_next_start(desktop, zeplar):
    # A program kept read-only is still read-only once an update has moved it aside.
    old = zeplar.folder / "Zeplar.exe.old"
    old.write_bytes(b"MZ the program before the update")
    old.chmod(0o444)
    stray = zeplar.folder / "Zeplar.exe.new"
    stray.write_bytes(b"MZ a download cut short")
    stray.chmod(0o444)
    zeplar.start()
    zeplar.wait_started()
    assert not old.exists()
    assert not stray.exists()
    assert len(zeplar.pids()) == 1
