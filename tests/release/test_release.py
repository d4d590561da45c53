"""The release as it is shipped: dist/Zeplar.exe and its checksum, made by scripts/release.sh.

The release is reproducible: builds of one commit in other folders, at other times, from a
working tree with uncommitted changes, give the same bytes. Each such build takes a few
seconds of every core, so there are two of them. ZEPLAR_RELEASE_DIR names the folder of the
release under test (default dist/); when it holds no release of HEAD, one is made first.
The resource and start-up checks of the same file run with the end-to-end tests.
"""

import hashlib
import os
import re
import shutil
import subprocess
import time
from pathlib import Path

import pytest

pefile = pytest.importorskip("pefile", reason="python3-pefile is not installed")

REPO = Path(__file__).resolve().parents[2]
RELEASE_DIR = Path(os.environ.get("ZEPLAR_RELEASE_DIR", REPO / "dist"))
SCRIPT = Path("scripts") / "release.sh"


def git(*args, cwd=REPO):
    return subprocess.run(["git", *args], cwd=cwd, check=True, capture_output=True,
                          text=True).stdout.strip()


def build_release(repo, out, **env):
    """Runs repo's release script into out; returns its standard error."""
    done = subprocess.run(["bash", str(repo / SCRIPT), str(out)], cwd=repo,
                          env={**os.environ, **env}, capture_output=True, text=True,
                          timeout=900, stdin=subprocess.DEVNULL)
    assert done.returncode == 0, done.stdout[-3000:] + done.stderr[-3000:]
    return done.stderr


def comments(path):
    """The "Comments" value of the version information, or None."""
    image = pefile.PE(str(path))
    try:
        for block in getattr(image, "FileInfo", [[]])[0]:
            for table in getattr(block, "StringTable", []):
                value = table.entries.get(b"Comments")
                if value is not None:
                    return value.decode()
    finally:
        image.close()
    return None


def first_difference(a, b, exe):
    """Where two builds part, named by the section of the first build, for the message."""
    offset = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    image = pefile.PE(data=a)
    section = next((s.Name.rstrip(b"\0").decode() for s in image.sections
                    if s.PointerToRawData <= offset < s.PointerToRawData + s.SizeOfRawData),
                   "headers")
    return f"{exe}: {len(a)} and {len(b)} bytes, first difference at {offset:#x} in {section}"


@pytest.fixture(scope="session")
def head():
    return git("rev-parse", "HEAD")


@pytest.fixture(scope="session")
def release(head, tmp_path_factory):
    """The folder of a release of HEAD: RELEASE_DIR if it holds one, else one made now."""
    exe = RELEASE_DIR / "Zeplar.exe"
    if exe.is_file() and comments(exe) == f"Built from commit {head}":
        return RELEASE_DIR
    out = tmp_path_factory.mktemp("release")
    build_release(REPO, out)
    return out


@pytest.fixture(scope="session")
def exe_bytes(release):
    return (release / "Zeplar.exe").read_bytes()


@pytest.fixture(scope="session")
def pe(exe_bytes):
    image = pefile.PE(data=exe_bytes)
    yield image
    image.close()


def test_checksum_file_is_in_sha256sum_format_and_matches(release, exe_bytes):
    text = (release / "Zeplar.exe.sha256").read_text("ascii")
    assert re.fullmatch(r"[0-9a-f]{64}  Zeplar\.exe\n", text), repr(text)
    assert text.split()[0] == hashlib.sha256(exe_bytes).hexdigest()
    # As a user checks it.
    done = subprocess.run(["sha256sum", "--check", "--strict", "Zeplar.exe.sha256"],
                          cwd=release, capture_output=True, text=True)
    assert done.returncode == 0 and done.stdout.strip() == "Zeplar.exe: OK", done.stdout


def test_release_is_stripped(pe):
    header = pe.FILE_HEADER
    assert (header.PointerToSymbolTable, header.NumberOfSymbols) == (0, 0)
    names = [s.Name.rstrip(b"\0").decode() for s in pe.sections]
    assert [n for n in names if n.startswith((".debug", "/"))] == [], names
    assert ".text" in names and ".rsrc" in names, names


@pytest.mark.parametrize("text", ["zeplar-release", str(REPO), "/tmp/", "/home/", ".cpp"])
def test_release_holds_no_build_path(exe_bytes, text):
    for encoded in (text.encode(), text.encode("utf-16-le")):
        assert encoded not in exe_bytes, f"{text!r} is inside the release"


@pytest.mark.parametrize("text", ["api.github.com", "/repos/vorlan/Zeplar/releases/latest",
                                  "https://github.com/vorlan/Zeplar/releases/tag/"])
def test_release_asks_the_public_release_service(exe_bytes, text):
    # The service's host and pages are build settings: a release must keep the real ones.
    assert text.encode() + b"\0" in exe_bytes, f"{text!r} is not in the release"


def test_time_stamp_is_the_commit_time(pe, head):
    assert pe.FILE_HEADER.TimeDateStamp == int(git("log", "-1", "--format=%ct", head))


def test_version_information_names_the_commit(release, head):
    assert comments(release / "Zeplar.exe") == f"Built from commit {head}"


def test_a_build_elsewhere_and_later_gives_the_same_bytes(release, exe_bytes, tmp_path):
    # Another folder of another length for the export, another zone and mask, and a later
    # second (the time stamp must not follow the clock).
    while time.time() < (release / "Zeplar.exe").stat().st_mtime + 1.5:
        time.sleep(0.2)
    deeper = tmp_path / "a-folder-with-a-longer-name" / "and-one-more"
    deeper.mkdir(parents=True)
    out = tmp_path / "out"
    build_release(REPO, out, TMPDIR=str(deeper), TZ="Pacific/Auckland", LANG="hu_HU.UTF-8")
    again = (out / "Zeplar.exe").read_bytes()
    assert again == exe_bytes, first_difference(exe_bytes, again, "Zeplar.exe")
    assert (out / "Zeplar.exe.sha256").read_bytes() == (release / "Zeplar.exe.sha256").read_bytes()


def test_uncommitted_changes_and_old_builds_stay_out(release, exe_bytes, head, tmp_path):
    clone = tmp_path / "clone"
    subprocess.run(["git", "clone", "--quiet", "--shared", "--no-checkout", str(REPO),
                    str(clone)], check=True, capture_output=True)
    git("checkout", "--quiet", "--detach", head, cwd=clone)
    # A changed version, a new source file and an old build, none of them committed: any of
    # them would change the bytes if it got in.
    cmake_lists = clone / "CMakeLists.txt"
    text = cmake_lists.read_text()
    assert "VERSION 0.3.0" in text
    cmake_lists.write_text(text.replace("VERSION 0.3.0", "VERSION 9.9.9", 1))
    (clone / "src" / "base" / "uncommitted.cpp").write_text("int zeplar_uncommitted = 7;\n")
    (clone / "build" / "win").mkdir(parents=True)
    (clone / "build" / "win" / "Zeplar.exe").write_bytes(b"MZ an old build")
    out = tmp_path / "out"
    warning = build_release(clone, out)
    assert "uncommitted changes are left out" in warning, warning
    again = (out / "Zeplar.exe").read_bytes()
    assert again == exe_bytes, first_difference(exe_bytes, again, "Zeplar.exe")
    shutil.rmtree(clone)
