"""What Zeplar.exe carries inside, read back from the built file: icon 1 in every size, the
application manifest, the version information, and imports of system DLLs only.

Needs no Wine: the executable is parsed with pefile. ZEPLAR_EXE names the executable; by
default it is Zeplar.exe in ZEPLAR_WIN_BUILD, or else in build/win under the repository root.
"""

import io
import os
import re
import struct
import xml.etree.ElementTree as ET
from pathlib import Path

import pytest

pefile = pytest.importorskip("pefile", reason="python3-pefile is not installed")
Image = pytest.importorskip("PIL.Image", reason="python3-pil is not installed")

ROOT = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("ZEPLAR_WIN_BUILD", ROOT / "build" / "win"))
EXE = Path(os.environ.get("ZEPLAR_EXE", BUILD / "Zeplar.exe"))

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24

ICON_SIZES = [16, 20, 24, 32, 40, 48, 64, 96, 128, 256]
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"

ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPAT = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"

# What every 64-bit Windows 10 has; anything else would have to ship beside the program.
SYSTEM_DLLS = {
    "kernel32.dll",
    "user32.dll",
    "gdi32.dll",
    "advapi32.dll",
    "shell32.dll",
    "ole32.dll",
    "oleaut32.dll",
    "comdlg32.dll",
    "d2d1.dll",
    "dwrite.dll",
    "winhttp.dll",
    "bcrypt.dll",
    "shcore.dll",
    "msvcrt.dll",
    "ucrtbase.dll",
}


@pytest.fixture(scope="module")
def pe():
    if not EXE.is_file():
        pytest.skip(f"{EXE} is not built (build the Windows target or set ZEPLAR_EXE)")
    image = pefile.PE(str(EXE))
    yield image
    image.close()


def resources(pe, type_id):
    """{resource id: [data of each language]} for one resource type."""
    found = {}
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    if directory is None:
        return found
    for kind in directory.entries:
        if kind.id != type_id:
            continue
        for entry in kind.directory.entries:
            key = entry.id if entry.name is None else str(entry.name)
            found[key] = [
                pe.get_data(lang.data.struct.OffsetToData, lang.data.struct.Size)
                for lang in entry.directory.entries
            ]
    return found


def icon_group(pe):
    """The entries of icon group 1: (width, height, bit count, bytes, icon id)."""
    groups = resources(pe, RT_GROUP_ICON)
    assert list(groups) == [1], f"icon groups {list(groups)}"
    assert len(groups[1]) == 1, "icon group 1 exists in more than one language"
    data = groups[1][0]
    reserved, kind, count = struct.unpack_from("<HHH", data)
    assert (reserved, kind) == (0, 1)
    assert len(data) == 6 + 14 * count
    entries = []
    for i in range(count):
        w, h, _colours, _, _planes, bits, size, icon_id = struct.unpack_from(
            "<BBBBHHIH", data, 6 + 14 * i
        )
        entries.append((w or 256, h or 256, bits, size, icon_id))
    return entries


def icon_data(pe, size):
    entries = {w: icon_id for w, _h, _b, _s, icon_id in icon_group(pe)}
    assert size in entries, f"icon group 1 has no {size} px image"
    images = resources(pe, RT_ICON).get(entries[size], [])
    assert len(images) == 1, f"the {size} px image of the group is missing or doubled"
    return images[0]


def decode_icon(data):
    """An RT_ICON image as (RGBA picture, bit count, stored as PNG)."""
    if data.startswith(PNG_SIGNATURE):
        picture = Image.open(io.BytesIO(data))
        picture.load()
        return picture.convert("RGBA"), 32 if picture.mode == "RGBA" else 0, True
    header_size, width, double_height, planes, bits, compression = struct.unpack_from(
        "<IiiHHI", data
    )
    assert header_size == 40 and planes == 1 and compression == 0
    height = double_height // 2
    assert double_height == 2 * height, "the height holds the colour and the mask rows"
    assert bits == 32, f"{width}x{height} has {bits} bits per pixel"
    colour_bytes = width * height * 4
    mask_stride = ((width + 31) // 32) * 4
    assert len(data) == header_size + colour_bytes + mask_stride * height
    rows = data[header_size : header_size + colour_bytes]
    picture = Image.frombuffer("RGBA", (width, height), rows, "raw", "BGRA", 0, -1).copy()

    # The mask (bottom-up too) must agree with the alpha channel where it is clear-cut, or
    # programs that still read the mask show a box around the emblem.
    mask = data[header_size + colour_bytes :]
    for x, y in ((0, 0), (width - 1, height - 1), (width // 2, height // 2)):
        row = mask[(height - 1 - y) * mask_stride :]
        transparent = bool(row[x // 8] & (0x80 >> (x % 8)))
        alpha = picture.getpixel((x, y))[3]
        if alpha in (0, 255):
            assert transparent == (alpha == 0), f"mask bit at {(x, y)} against alpha {alpha}"
    return picture, bits, False


def test_icon_one_has_ten_sizes_at_32_bits_and_the_largest_as_png(pe):
    entries = icon_group(pe)
    assert sorted(w for w, *_ in entries) == ICON_SIZES
    for width, height, bits, size, _icon_id in entries:
        data = icon_data(pe, width)
        assert len(data) == size, f"group size of {width} does not match its image"
        picture, stored_bits, is_png = decode_icon(data)
        assert (width, height, bits) == (width, width, 32)
        assert picture.size == (width, height)
        assert stored_bits == 32
        assert is_png == (width == 256), f"{width}: PNG only for 256"


@pytest.mark.parametrize("size", ICON_SIZES)
def test_every_icon_size_shows_the_emblem_on_a_transparent_ground(pe, size):
    """A lost alpha channel shows as a black square, a missing drawing as a blank one."""
    picture, _, _ = decode_icon(icon_data(pe, size))
    corners = [
        picture.getpixel(p) for p in ((0, 0), (size - 1, 0), (0, size - 1), (size - 1, size - 1))
    ]
    assert all(alpha < 96 for *_, alpha in corners), corners
    # Solid in the middle, in more than one colour: the dark tile and the light marks.
    middle = picture.crop((size // 4, size // 4, size - size // 4, size - size // 4))
    assert min(middle.getdata(3)) == 255
    brightness = sorted(sum(p[:3]) for p in middle.getdata())
    assert brightness[0] < 200 and brightness[-1] > 500, (brightness[0], brightness[-1])


def manifest(pe):
    found = resources(pe, RT_MANIFEST)
    # One manifest only: Windows reads resource 1, a second one would be a leftover default.
    assert list(found) == [1] and len(found[1]) == 1, f"manifests {list(found)}"
    return ET.fromstring(found[1][0])


def test_manifest_names_the_program_and_asks_for_no_elevation(pe):
    root = manifest(pe)
    assert root.tag == f"{ASM_V1}assembly"
    identity = root.find(f"{ASM_V1}assemblyIdentity")
    assert identity is not None
    assert identity.get("name") == "Zeplar.app"
    assert identity.get("type") == "win32"
    assert identity.get("processorArchitecture") == "amd64"
    assert re.fullmatch(r"\d+\.\d+\.\d+\.\d+", identity.get("version") or "")
    levels = root.findall(f".//{ASM_V3}requestedExecutionLevel")
    assert [(e.get("level"), e.get("uiAccess")) for e in levels] == [("asInvoker", "false")]


def test_manifest_declares_per_monitor_dpi_awareness_and_windows_10(pe):
    root = manifest(pe)
    settings = root.find(f"{ASM_V3}application/{ASM_V3}windowsSettings")
    assert settings is not None
    awareness = [e.text.strip() for e in settings.findall(f"{SETTINGS_2016}dpiAwareness")]
    aware = [e.text.strip() for e in settings.findall(f"{SETTINGS_2005}dpiAware")]
    assert awareness == ["PerMonitorV2, PerMonitor"]
    assert aware == ["true/pm"]
    supported = [
        e.get("Id").lower()
        for e in root.findall(f"{COMPAT}compatibility/{COMPAT}application/{COMPAT}supportedOS")
    ]
    assert WINDOWS_10 in supported


def version_info(pe):
    versions = resources(pe, RT_VERSION)
    assert list(versions) == [1] and len(versions[1]) == 1, f"version resources {versions}"
    tables = {}
    translations = []
    for block in pe.FileInfo[0]:
        for table in getattr(block, "StringTable", []):
            tables[table.LangID.decode().lower()] = {
                k.decode(): v.decode() for k, v in table.entries.items()
            }
        for var in getattr(block, "Var", []):
            translations.append(var.entry.get(b"Translation"))
    return pe.VS_FIXEDFILEINFO[0], tables, translations


def test_version_information_is_0_3_0_named_zeplar(pe):
    fixed, tables, translations = version_info(pe)

    def split(ms, ls):
        return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)

    assert split(fixed.FileVersionMS, fixed.FileVersionLS) == (0, 3, 0, 0)
    assert split(fixed.ProductVersionMS, fixed.ProductVersionLS) == (0, 3, 0, 0)
    # US English in Unicode, and nothing else: Explorer shows the table the translation names.
    assert list(tables) == ["040904b0"]
    assert translations == ["0x0409 0x04b0"]
    strings = tables["040904b0"]
    assert strings["FileVersion"] == "0.3.0"
    assert strings["ProductVersion"] == "0.3.0"
    assert strings["FileDescription"] == "zeplar"
    assert strings["ProductName"] == "zeplar"
    assert strings["OriginalFilename"] == "Zeplar.exe"


def test_the_program_imports_only_dlls_that_windows_ships(pe):
    dlls = []
    for table in ("DIRECTORY_ENTRY_IMPORT", "DIRECTORY_ENTRY_DELAY_IMPORT"):
        dlls += [entry.dll.decode().lower() for entry in getattr(pe, table, [])]
    assert "kernel32.dll" in dlls, f"import list not read: {dlls}"
    foreign = [d for d in dlls if d not in SYSTEM_DLLS and not d.startswith("api-ms-win-")]
    assert foreign == [], f"needs DLLs Windows does not have: {foreign}"
