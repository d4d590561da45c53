"""Drives the real Zeplar.exe under Wine on a private X display.

Every test gets its own X server (Xvfb, or Xorg for displays side by side) and its own Wine
prefix (a cheap hard-linked copy of a template prefix made once), and ends only the
processes it started. Wine's output always goes to
files: its long-lived helpers inherit descriptors and would keep a pipe open forever.
"""

import fcntl
import hashlib
import json
import os
import queue
import shutil
import signal
import subprocess
import tempfile
import threading
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("ZEPLAR_WIN_BUILD", REPO / "build" / "win"))
EXE = Path(os.environ.get("ZEPLAR_EXE", BUILD / "Zeplar.exe"))
PROBE = BUILD / "zeplar_probe.exe"
CACHE = Path(os.environ.get("ZEPLAR_E2E_CACHE", REPO / "build" / "e2e"))
ARTEFACTS = Path(os.environ.get("ZEPLAR_ARTEFACTS", CACHE / "artefacts"))
DEJAVU = Path("/usr/share/fonts/truetype/dejavu")
TEMPLATE_STAMP = "zeplar-template-ready"
FONTS_KEY = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts"
# The discard port of the loopback interface: a proxy that refuses every connection.
NO_NETWORK_PROXY = "http://127.0.0.1:9"


class TimeoutError_(AssertionError):
    pass


def wait_until(condition, timeout=15.0, interval=0.1, what="condition"):
    """Polls until condition() is truthy and returns its value; fails after the time-out."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError_(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def wait_for_screen_text(desktop, crop, read, wanted, timeout=10.0, what="the text", grab=None):
    """Until read(crop(screenshot)) gives a text that wanted() accepts; returns that text and
    the screenshot it was read from.

    Screenshots are taken at a steady pace on a thread of their own while earlier ones are
    read, so a status message that shows for two seconds is caught even when reading text
    (OCR) is slower than that on a busy machine. crop gives the part to read or None; a part
    already read is not read again. grab, when given, takes the picture instead of a whole
    screenshot."""
    take = grab or (lambda: desktop.screenshot(scratch="watch.png"))
    shots = queue.Queue()
    stop = threading.Event()

    def grab():
        while not stop.is_set():
            try:
                shots.put(take())
            except Exception:  # the display went away: the wait below times out
                return
            stop.wait(0.15)

    grabber = threading.Thread(target=grab, daemon=True)
    grabber.start()
    read_already, texts = set(), []
    deadline = time.monotonic() + timeout
    try:
        while time.monotonic() < deadline or not shots.empty():
            try:
                shot = shots.get(timeout=0.5)
            except queue.Empty:
                continue
            part = crop(shot)
            if part is None:
                continue
            digest = hashlib.sha1(part.tobytes()).digest()
            if digest in read_already:
                continue
            read_already.add(digest)
            text = read(part)
            texts.append(text)
            if wanted(text):
                return text, shot
    finally:
        stop.set()
        grabber.join(timeout=60)
    raise TimeoutError_(f"timed out after {timeout:.0f} s waiting for {what}; read {texts}")


def known_picture(width, height):
    """Asymmetric, with distinct channel colours: a swap or a flip cannot pass for it."""
    from PIL import Image

    image = Image.new("RGB", (width, height))
    pixels = image.load()
    for y in range(height):
        for x in range(width):
            # Red follows x, green follows y, blue marks the top-left quarter.
            pixels[x, y] = (x * 255 // (width - 1), y * 255 // (height - 1),
                            200 if (x < width // 4 and y < height // 4) else 30)
    return image


def one_pixel_checks(width, height):
    """Checks of single pixels: white, and between them pixels whose colour says where they
    are (red and green the low bytes of x and y, blue their high bits), so a screenshot of a
    magnified part tells which desktop pixel each screen pixel shows."""
    from PIL import Image

    image = Image.new("RGB", (width, height))
    image.putdata([(x & 255, y & 255, (x >> 8) * 16 + (y >> 8)) if (x + y) % 2 == 0
                   else (255, 255, 255) for y in range(height) for x in range(width)])
    return image


def checks_point(pixel):
    """The desktop point a coloured pixel of one_pixel_checks stands for, or None for white
    (or anything else that no such pixel has)."""
    r, g, b = pixel[:3]
    if (r, g, b) == (255, 255, 255):
        return None
    x, y = (b // 16) * 256 + r, (b % 16) * 256 + g
    return (x, y) if (x + y) % 2 == 0 else None


class Xvfb:
    """A private X server; its number is chosen by the server itself (-displayfd)."""

    def __init__(self, width=1920, height=1080):
        self.width, self.height = width, height
        read_fd, write_fd = os.pipe()
        self.log = tempfile.NamedTemporaryFile(prefix="xvfb-", suffix=".log", delete=False)
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset", "+extension", "XTEST"],
            pass_fds=(write_fd,), stdout=self.log, stderr=self.log, stdin=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.stop()
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        try:
            os.unlink(self.log.name)
        except OSError:
            pass


XORG = "/usr/lib/xorg/Xorg"

# Xorg with the dummy video driver: no input devices of its own (XTEST gives xdotool its
# keyboard and pointer), and a frame buffer large enough for displays side by side.
XORG_CONFIG = """Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "AutoAddGPU" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0 - 1000.0
    VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 8192 4096
    EndSubSection
EndSection
"""


class XorgDisplays:
    """A private X server with several displays side by side, left to right from (0, 0), the
    first the primary; its number is chosen by the server itself (-displayfd). Its config
    and log live in `folder`. Under Wine only this gives each display a place of its own
    (Xvfb's screens all sit at the origin). Starting fails loudly: a test that wants two
    displays is no test on one."""

    def __init__(self, folder, sizes):
        self.sizes = list(sizes)
        self.width = sum(w for w, _ in self.sizes)
        self.height = max(h for _, h in self.sizes)
        folder = Path(folder)
        self.config = folder / "xorg.conf"
        self.config.write_text(XORG_CONFIG)
        self.log_path = folder / "xorg.log"
        self.output = open(folder / "xorg.out", "wb")
        read_fd, write_fd = os.pipe()
        self.process = subprocess.Popen(
            [XORG, "-displayfd", str(write_fd), "-config", str(self.config), "-noreset",
             "-nolisten", "tcp", "-logfile", str(self.log_path)],
            pass_fds=(write_fd,), stdout=self.output, stderr=self.output,
            stdin=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.stop()
            raise RuntimeError(f"Xorg did not start: {self._log_tail()}")
        self.display = f":{number}"
        try:
            self._place_displays()
        except Exception:
            self.stop()
            raise

    def _log_tail(self):
        try:
            return self.log_path.read_text("utf-8", "replace")[-2000:]
        except OSError:
            return "(no log)"

    def xrandr(self, *args):
        env = dict(os.environ, DISPLAY=self.display)
        done = subprocess.run(["xrandr", *map(str, args)], env=env, capture_output=True,
                              text=True, timeout=30)
        if done.returncode != 0:
            raise RuntimeError(f"xrandr {' '.join(map(str, args))}: {done.stderr}")
        return done.stdout

    def _place_displays(self):
        x = 0
        for i, (w, h) in enumerate(self.sizes):
            # A mode with short blanking; the clock (MHz) gives 60 frames a second.
            name = f"zeplar{i}_{w}x{h}"
            clock = (w + 160) * (h + 30) * 60 / 1e6
            self.xrandr("--newmode", name, f"{clock:.2f}", w, w + 48, w + 80, w + 160, h,
                        h + 3, h + 6, h + 30, "+hsync", "+vsync")
            self.xrandr("--addmode", f"DUMMY{i}", name)
            self.xrandr("--output", f"DUMMY{i}", "--mode", name, "--pos", f"{x}x0",
                        *(["--primary"] if i == 0 else []))
            x += w
        # A Wine process started before the server lists every display sees only one.
        wait_until(lambda: f"Monitors: {len(self.sizes)}" in self.xrandr("--listmonitors"),
                   15, 0.2, "the displays")
        wait_until(lambda: f"current {self.width} x {self.height}," in self.xrandr("-q"),
                   15, 0.2, "the screen's size")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.output.close()


def windows_path(path):
    """A Unix path as Wine's Z: drive names it."""
    return "Z:" + str(path).replace("/", "\\")


def _wine_env(prefix, display):
    env = {k: v for k, v in os.environ.items() if not k.startswith("WINE")}
    env.update(WINEPREFIX=str(prefix), WINEDEBUG=os.environ.get("ZEPLAR_WINEDEBUG", "-all"),
               WINEDLLOVERRIDES="mscoree,mshtml=", WINEARCH="win64")
    # No test reaches beyond this machine: WinHTTP in Wine sends every request through this
    # proxy, where nothing listens, unless a test removes it for a server of its own.
    env.update(http_proxy=NO_NETWORK_PROXY, https_proxy=NO_NETWORK_PROXY)
    if display:
        env["DISPLAY"] = display
    else:
        env.pop("DISPLAY", None)
    return env


def _run_logged(args, env, timeout=120, cwd=None):
    """Runs a command with its output in a file; returns (exit code, output)."""
    with tempfile.TemporaryFile() as out:
        process = subprocess.Popen(args, env=env, stdout=out, stderr=out,
                                   stdin=subprocess.DEVNULL, cwd=cwd)
        try:
            rc = process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            raise
        out.seek(0)
        return rc, out.read().decode("utf-8", "replace")


def _segoe_ui_fonts(fonts_dir):
    """DejaVu Sans renamed to "Segoe UI": DirectWrite under Wine draws nothing without it."""
    from fontTools.ttLib import TTFont

    made = {}
    for source, style, file_name in (("DejaVuSans.ttf", "Regular", "segoeui.ttf"),
                                     ("DejaVuSans-Bold.ttf", "Bold", "segoeuib.ttf")):
        font = TTFont(str(DEJAVU / source))
        full = "Segoe UI" if style == "Regular" else f"Segoe UI {style}"
        names = {1: "Segoe UI", 16: "Segoe UI", 2: style, 17: style, 4: full,
                 6: full.replace(" ", "")}
        table = font["name"]
        for record in list(table.names):
            if record.nameID in names:
                table.removeNames(nameID=record.nameID)
        for name_id, text in names.items():
            table.setName(text, name_id, 3, 1, 0x409)
            table.setName(text, name_id, 1, 0, 0)
        font.save(str(fonts_dir / file_name))
        made[f"{full} (TrueType)"] = file_name
    return made


def install_fonts(prefix, env):
    """Puts the "Segoe UI" stand-in into the prefix's fonts and registers it."""
    fonts_dir = Path(prefix) / "drive_c" / "windows" / "Fonts"
    fonts_dir.mkdir(parents=True, exist_ok=True)
    for value, file_name in _segoe_ui_fonts(fonts_dir).items():
        _run_logged(["wine", "reg", "add", FONTS_KEY, "/v", value, "/t", "REG_SZ", "/d",
                     file_name, "/f"], env)


def template_prefix():
    """The ready template prefix, made once (under a lock) and reused by every test."""
    template = CACHE / "prefix-template"
    if (template / TEMPLATE_STAMP).exists():
        return template
    CACHE.mkdir(parents=True, exist_ok=True)
    with open(CACHE / "prefix-template.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if (template / TEMPLATE_STAMP).exists():
            return template
        shutil.rmtree(template, ignore_errors=True)
        xvfb = Xvfb(800, 600)
        try:
            env = _wine_env(template, xvfb.display)
            rc, out = _run_logged(["wineboot", "-i"], env, timeout=300)
            if rc != 0:
                raise RuntimeError(f"wineboot failed ({rc}): {out[-2000:]}")
            install_fonts(template, env)
            _run_logged(["wineserver", "-k"], env)
            _run_logged(["wineserver", "-w"], env)
        finally:
            xvfb.stop()
        (template / TEMPLATE_STAMP).write_text("ready\n")
    return template


def _own_user_folders(prefix):
    """Wine links the user's Pictures, Documents, Desktop, ... to the home folder of the
    machine; in a test's prefix they become folders of their own, so that a file saved
    there stays in the test's prefix."""
    for link in Path(prefix, "drive_c", "users").glob("*/*"):
        if link.is_symlink():
            link.unlink()
            link.mkdir()


def _processes_of(prefix):
    """Pids of processes whose environment names this prefix."""
    wanted = f"WINEPREFIX={prefix}".encode()
    pids = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            environ = (entry / "environ").read_bytes()
        except OSError:
            continue
        if wanted in environ.split(b"\0"):
            pids.append(int(entry.name))
    return pids


def _reg_unquote(text):
    """A quoted .reg string at the start of text: (its value, the rest after the quote)."""
    out = []
    i = 1
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            out.append(text[i + 1])
            i += 2
            continue
        if c == '"':
            return "".join(out), text[i + 1:]
        out.append(c)
        i += 1
    raise ValueError(f"unterminated string in {text!r}")


def reg_file_value(content, key, value):
    """One value of one key from the text of a .reg export, or None."""
    def relative(path):
        return path.split("\\", 1)[1].lower() if "\\" in path else ""

    lines = []
    for line in content.splitlines():
        if lines and lines[-1].endswith("\\"):
            lines[-1] = lines[-1][:-1] + line.strip()
        else:
            lines.append(line)
    in_key = False
    for line in lines:
        if line.startswith("["):
            in_key = relative(line.strip()[1:-1]) == relative(key)
            continue
        if not in_key or not (line.startswith('"') or line.startswith("@=")):
            continue
        name, rest = ("", line[1:]) if line.startswith("@") else _reg_unquote(line)
        if name.lower() != value.lower() or not rest.startswith("="):
            continue
        data = rest[1:]
        if data.startswith('"'):
            return _reg_unquote(data)[0]
        if data.startswith("dword:"):
            return f"0x{int(data[6:], 16):x}"
        if data.startswith(("hex(2):", "hex(7):")):
            raw = bytes(int(b, 16) for b in data.split(":", 1)[1].split(",") if b)
            return raw.decode("utf-16-le").rstrip("\0")
        return data
    return None


def _command_line(pid):
    try:
        return (Path("/proc") / str(pid) / "cmdline").read_bytes().replace(b"\0", b" ").decode(
            "utf-8", "replace")
    except OSError:
        return ""


class Desktop:
    """One test's X display and Wine prefix, with the helpers a test needs."""

    def __init__(self, name, width=1920, height=1080, virtual_desktop=False, displays=None):
        """displays, when given, is a list of (width, height) placed side by side on an
        Xorg server instead of the one Xvfb display of width x height."""
        self.name = name
        self.root = Path(tempfile.mkdtemp(prefix="zeplar-e2e-"))
        self.prefix = self.root / "prefix"
        template = template_prefix()
        subprocess.run(["cp", "-al", str(template), str(self.prefix)], check=True)
        # The registry files are rewritten by Wine: they must be copies of their own.
        for reg in self.prefix.glob("*.reg"):
            reg.unlink()
            shutil.copy2(template / reg.name, reg)
        (self.prefix / TEMPLATE_STAMP).unlink()
        _own_user_folders(self.prefix)
        try:
            if displays:
                self.server = XorgDisplays(self.root, displays)
                width, height = self.server.width, self.server.height
            else:
                self.server = Xvfb(width, height)
        except Exception:
            shutil.rmtree(self.root, ignore_errors=True)
            raise
        self.display = self.server.display
        self.width, self.height = width, height
        self.env = _wine_env(self.prefix, self.display)
        self.logs = []
        self.compositor = None
        if virtual_desktop:
            self.set_virtual_desktop(width, height)

    # --- Wine -------------------------------------------------------------------------

    def wine(self, *args, timeout=60):
        return _run_logged(["wine", *args], self.env, timeout=timeout)

    def start(self, *args):
        log = open(self.root / f"wine-{len(self.logs)}.log", "wb")
        self.logs.append(log)
        return subprocess.Popen(["wine", *args], env=self.env, stdout=log, stderr=log,
                                stdin=subprocess.DEVNULL, start_new_session=True)

    def c_drive(self, *parts):
        return self.prefix.joinpath("drive_c", *parts)

    def processes(self, name=None):
        pids = _processes_of(self.prefix)
        if name is None:
            return pids
        return [p for p in pids if name.lower() in _command_line(p).lower()]

    def reg_query(self, key, value):
        """The data of a registry value as text (a DWORD as 0x...), or None when it does not
        exist. Read through an exported .reg file: that is UTF-16, while `reg query` prints
        in the console's code page and loses every letter outside it."""
        out = self.root / "query.reg"
        rc, _ = self.wine("reg", "export", key, windows_path(out), "/y")
        if rc != 0 or not out.exists():
            return None
        content = out.read_bytes().decode("utf-16")
        out.unlink()
        return reg_file_value(content, key, value)

    def reg_add(self, key, value, data, kind="REG_SZ"):
        rc, out = self.wine("reg", "add", key, "/v", value, "/t", kind, "/d", data, "/f")
        assert rc == 0, out

    def reg_delete(self, key, value):
        self.wine("reg", "delete", key, "/v", value, "/f")

    def set_virtual_desktop(self, width, height):
        """Runs every program of the prefix inside one Wine desktop window with a task bar.

        Wine chooses the desktop when its server starts, and a server started by `wine reg`
        would still be running (with the plain desktop) when the program starts; so the keys
        go straight into the user registry file before anything of Wine runs. Needed for
        the task bar's notification area and for global hotkeys: on a plain display, keys
        reach Wine only while one of its windows has the X focus.
        """
        if _processes_of(self.prefix):
            raise RuntimeError("set the virtual desktop before starting anything in the prefix")
        stamp = int(time.time())
        with open(self.prefix / "user.reg", "a", encoding="utf-8", newline="\n") as reg:
            reg.write(f'\n[Software\\\\Wine\\\\Explorer] {stamp}\n"Desktop"="Default"\n'
                      f'\n[Software\\\\Wine\\\\Explorer\\\\Desktops] {stamp}\n'
                      f'"Default"="{width}x{height}"\n')

    # --- windows ----------------------------------------------------------------------

    def windows(self):
        """Every top-level window of the desktop, hidden ones included."""
        out = self.root / "probe.json"
        # A start of the probe can fail while Wine is busy starting another program; a
        # second try then goes through.
        for _ in range(3):
            rc, text = self.wine(str(PROBE), "windows", windows_path(out))
            if rc == 0 and out.exists():
                break
            time.sleep(0.5)
        else:
            raise AssertionError(f"probe failed ({rc}): {text[-1000:]}")
        rows = [json.loads(line) for line in out.read_text("utf-8").splitlines() if line]
        out.unlink()
        return rows

    def find_windows(self, class_name=None, title=None):
        return [w for w in self.windows()
                if (class_name is None or w["class"] == class_name)
                and (title is None or w["title"] == title)]

    def wait_window(self, class_name=None, title=None, visible=None, timeout=20):
        def found():
            rows = self.find_windows(class_name, title)
            if visible is not None:
                rows = [w for w in rows if w["visible"] == visible]
            return rows
        return wait_until(found, timeout, 0.3, f"window class={class_name!r} title={title!r}")

    # --- input and screen -------------------------------------------------------------

    def xdotool(self, *args):
        env = dict(os.environ, DISPLAY=self.display)
        subprocess.run(["xdotool", *map(str, args)], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)

    def key(self, combo):
        self.xdotool("key", "--clearmodifiers", combo)

    def move(self, x, y):
        self.xdotool("mousemove", x, y)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", x, y, "click", button)

    def click_child(self, window, text):
        """Clicks the middle of a window's child control with that text (a dialog's "OK"),
        as a person would: unlike a key, a click does not depend on the keyboard focus."""
        for child in window["children"]:
            if child["text"] == text:
                self.click((child["left"] + child["right"]) // 2,
                           (child["top"] + child["bottom"]) // 2)
                return
        raise AssertionError(f"no child {text!r} in {window['class']} {window['title']!r}")

    def drag(self, x0, y0, x1, y1, steps=10):
        self.xdotool("mousemove", x0, y0, "mousedown", 1)
        for i in range(1, steps + 1):
            self.xdotool("mousemove", x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
            time.sleep(0.02)
        self.xdotool("mouseup", 1)

    def screenshot(self, name=None, scratch="shot.png"):
        """The root window as a PIL image; also kept as an artefact when named. Callers on
        other threads pass a scratch file of their own."""
        from PIL import Image

        path = self.root / scratch
        env = dict(os.environ, DISPLAY=self.display)
        subprocess.run(["import", "-window", "root", f"png:{path}"], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        image = Image.open(path).convert("RGB")
        image.load()
        if name:
            ARTEFACTS.mkdir(parents=True, exist_ok=True)
            image.save(ARTEFACTS / f"{name}.png")
        return image

    def show_picture(self, path):
        """Puts a picture on the root window, where a screen copy finds it."""
        env = dict(os.environ, DISPLAY=self.display)
        # display exits with 1 after setting the root window's picture; what counts is what
        # is on screen afterwards.
        subprocess.run(["display", "-window", "root", str(path)], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        from PIL import Image

        expected = Image.open(path).convert("RGB")
        if self.screenshot().getpixel((0, 0)) != expected.getpixel((0, 0)):
            raise AssertionError(f"the root window does not show {path}")

    def start_compositor(self):
        """A compositing manager on the display (xcompmgr): without one, X shows a window's
        alpha channel as black, and a layered window's clear pixels hide what lies beneath.
        Its root is its own grey (128, 128, 128) where no window lies."""
        log = open(self.root / "xcompmgr.log", "wb")
        self.logs.append(log)
        env = dict(os.environ, DISPLAY=self.display)
        self.compositor = subprocess.Popen(["xcompmgr"], env=env, stdout=log, stderr=log,
                                           stdin=subprocess.DEVNULL)
        # It takes over the screen's painting once it has redirected the windows; a window
        # mapped before that is composed as well.
        time.sleep(0.5)
        if self.compositor.poll() is not None:
            raise RuntimeError("xcompmgr did not start")

    # --- ending -----------------------------------------------------------------------

    def kill_wine(self):
        _run_logged(["wineserver", "-k"], self.env, timeout=30)
        try:
            _run_logged(["wineserver", "-w"], self.env, timeout=30)
        except subprocess.TimeoutExpired:
            pass
        for pid in _processes_of(self.prefix):
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass

    def close(self):
        try:
            self.kill_wine()
        finally:
            if self.compositor and self.compositor.poll() is None:
                self.compositor.terminate()
                try:
                    self.compositor.wait(5)
                except subprocess.TimeoutExpired:
                    self.compositor.kill()
                    self.compositor.wait()
            self.server.stop()
            for log in self.logs:
                log.close()
            shutil.rmtree(self.root, ignore_errors=True)


class Zeplar:
    """The program installed in a folder of the prefix, as a user would unpack it."""

    def __init__(self, desktop, folder="Zeplar"):
        self.desktop = desktop
        self.folder = desktop.c_drive(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        self.exe = self.folder / "Zeplar.exe"
        shutil.copy2(EXE, self.exe)
        self.windows_path = f"C:\\{folder}\\Zeplar.exe"

    def start(self):
        return self.desktop.start(self.windows_path)

    def pids(self):
        return [p for p in self.desktop.processes("zeplar.exe")
                if "start.exe" not in _command_line(p).lower()]

    def stop(self, timeout=15):
        """Ends every running copy: first as Windows asks a program to close (WM_CLOSE to
        its windows, which ends its message loop), killed only if that does not end it."""
        if not self.pids():
            return
        self.desktop.wine("taskkill", "/im", "Zeplar.exe")
        try:
            wait_until(lambda: not self.pids(), timeout, 0.2, "the program to close")
        except AssertionError:
            for pid in self.pids():
                os.kill(pid, signal.SIGKILL)
            wait_until(lambda: not self.pids(), timeout, 0.2, "the program to be killed")
            raise

    def overlay(self):
        rows = self.desktop.find_windows("ZeplarOverlayClass", "Zeplar")
        return rows[0] if rows else None

    def wait_started(self, timeout=30):
        """Until start-up has made both its windows, the tray window (with the hotkeys) being
        the last thing before the message loop; returns the overlay window."""
        def started():
            windows = self.desktop.windows()
            overlays = [w for w in windows
                        if w["class"] == "ZeplarOverlayClass" and w["title"] == "Zeplar"]
            trays = {w["pid"] for w in windows if w["class"] == "ZeplarTrayMessageClass"}
            return next((w for w in overlays if w["pid"] in trays), None)
        return wait_until(started, timeout, 0.3, "the overlay and the tray window")
