"""The Guide, Settings and About dialogs of the real program, read back from the screen.

The dialogs are drawn inside the overlay, so the only way to see what they say is the picture:
each text is read with OCR (tesseract, Hungarian and English) from an enlarged crop of the
dialog and compared, line by line and allowing for OCR's slips, with the texts the dialog must
show. The screenshots are kept as artefacts.

Under Wine the overlay's continuous repainting leaves input waiting until Wine next looks for
X events, which can take seconds on a busy machine: every step waits for what it should
change on screen, never for a fixed time.
"""

import difflib
import os
import re
import subprocess
import time
import unicodedata

import pytest
from PIL import ImageOps, ImageStat

from harness import ARTEFACTS, wait_until
from test_tray_and_hotkeys import (DEFAULT_SETTINGS_TEXT, RUN_KEY, open_tray_menu,
                                   menu_window, overlay_visible, press_hotkey, tray_tooltip,
                                   tray_window)

WIDTH, HEIGHT = 1280, 800
SIZES = {"guide": (1100, 640), "settings": (640, 630), "about": (460, 290)}
# The smallest display the Guide is laid out for: its panel fits there whole.
GUIDE_HEIGHT = 720
SLOW = 120  # seconds a step may take to show on a loaded machine


def panel(dialog, height=HEIGHT):
    """The dialog's panel on the one display, centred, as left, top, right, bottom."""
    w, h = SIZES[dialog]
    left, top = (WIDTH - w) // 2, (height - h) // 2
    return left, top, left + w, top + h


def middle(box):
    return (box[0] + box[2]) // 2, (box[1] + box[3]) // 2


def settings_controls():
    """Rectangles of the Settings dialog's controls, from its panel."""
    left, top, right, bottom = panel("settings")
    d = left + 30
    rows = {}
    tools = ["freehand", "line", "arrow", "rectangle", "filled_rectangle", "circle", "badge",
             "curve", "text", "blur", "snip", "pipette", "laser", "spotlight",
             "cursor_highlight", "highlighter"]
    for i, tool in enumerate(tools):
        x = d if i < 8 else d + 296
        y = top + 164 + 28 * (i % 8)
        rows[tool] = (x, y, x + 280, y + 26)
    return {
        "close": (right - 38, top + 10, right - 10, top + 38),
        "save": (left + 230, bottom - 44, left + 410, bottom - 12),
        "general_tab": (d, top + 54, d + 140, top + 86),
        "keys_tab": (d + 150, top + 54, d + 290, top + 86),
        "english": (d + 142, top + 134, d + 272, top + 166),
        "magyar": (d, top + 134, d + 130, top + 166),
        "ctrl2": (d, top + 224, d + 134, top + 256),
        "F8": (d + 146, top + 224, d + 280, top + 256),
        "ctrlaltd": (d + 292, top + 224, d + 426, top + 256),
        "winaltd": (d + 438, top + 224, d + 572, top + 256),
        "reset": (d, top + 472, d + 260, top + 504),
        "prompt": (left + 38, top + 130, right - 38, top + 156),
        "autostart": (d, top + 316, right - 22, top + 340),
        "updates": (d, top + 350, right - 22, top + 374),
        "editable": (d, top + 384, right - 22, top + 408),
        "rows": rows,
    }


# ---- what each dialog must say --------------------------------------------------------

GUIDE_TOOLS = {
    "hu": ["Rajz: szabadkézi rajz", "Vonal: egyenes vonal", "Nyíl: vonal nyílheggyel",
           "Téglalap: téglalap körvonala",
           "Takarás: kitöltött téglalap, eltakarja, ami alatta van",
           "Kör: kör vagy ellipszis",
           "Számozás: húzzon a jelvénytől oda, ahová a nyila mutat",
           "Ív: húzza, engedje fel, hajlítsa az egérrel, kattintson",
           "Szöveg: kattintson, gépeljen, Enter",
           "Elmosás: húzza át azon, amit nem szabad elolvasni",
           "Kivágás: terület kijelölése másoláshoz, mentéshez vagy kitűzéshez",
           "Pipetta: kattintson, és felveszi a képernyő színét",
           "Kiemelő: színez, a szöveg olvasható marad; Shift: egyenes"],
    "en": ["Pen: freehand drawing", "Line: a straight line", "Arrow: a line with an arrowhead",
           "Rectangle: an outlined rectangle",
           "Mask: a filled rectangle that hides what is beneath",
           "Circle: a circle or an ellipse",
           "Numbered: drag from the badge to where its arrow points",
           "Curve: drag, release, bend it with the mouse, click", "Text: click, type, Enter",
           "Blur: drag over what must not be read", "Snip: select a region to copy, save or pin",
           "Picker: click to take a colour from the screen",
           "Highlighter: tints, the text stays readable; Shift: straight"],
}

GUIDE = {
    "hu": ["Zeplar – Útmutató és Gyorsbillentyűk", "Aktiválás:",
           "• Ctrl+2 (bárhonnan a rendszerből)",
           "• Ctrl+2, Ctrl+Alt+D, Win+Alt+D, F8 vagy a tálca ikon; ugyanez elrejti",
           "Rajzeszközök:"] + GUIDE_TOOLS["hu"] + [
           "Eszközbillentyűk:",
           "• Koppintás egy eszköz billentyűjére: arra az eszközre vált",
           "• Nyomva tartva: csak addig rajzol vele, utána visszajön az előző",
           "• Shift nyomva: vonal · Ctrl: nyíl · Ctrl + Shift: számozott nyíl",
           "• A billentyűk a Beállításokban módosíthatók",
           "Egér és nagyítás:",
           "• Görgő: vonalvastagság (1–32 px), a szöveg eszközzel a szövegméret",
           "• Jobb gomb: megszakítja a rajzolt alakzatot, máskor mint az Esc",
           "• Ctrl + görgő, Ctrl + plusz / mínusz: nagyítás a mutató alatt (8×-ig)",
           "• Ctrl + 0: vissza 1×-re; a kijelző széleinél minden része látszik",
           "Alakzat módosítása (Alt):",
           "• Alt + kattintás egy alakzaton: felveszi (szaggatott keret jelzi)",
           "• Húzással mozgatja, a fogópontokkal méretezi (Shift: arányosan)",
           "• Felvéve a görgő a vastagságát, szín, keverő vagy pipetta a színét állítja",
           "• Delete törli; Esc vagy Alt + kattintás üres helyre leteszi",
           "• Alt + dupla kattintás szövegen: újra gépelhető (Enter megtartja, Esc nem)",
           "Színek és Gyorsbillentyűk:",
           "• Színmenü: 18 gyorsszín, keverő, pipetta, átlátszóság és vastagság",
           "• Ctrl + Z / Ctrl + Y: visszavonás / újra, lépésenként",
           "• Ctrl + Z egy új megnyitás után: visszahozza az előző rajzot",
           "• Delete: a rajz törlése (Ctrl + Z visszahozza)",
           "• Ctrl + S: az első kijelző mentése PNG-fájlba",
           "• Ctrl + C: a kivágás másolása, kivágás nélkül az első kijelzőé",
           "• Esc: egy lépés vissza; ha nincs mit, elrejti a rajzfelületet",
           "• F1: Ezen súgóablak megjelenítése vagy bezárása",
           "• Ctrl + B szöveg gépelésekor: háttérlap (nincs, sötét, világos)", "Mutatás:",
           "Lézermutató: húzza, a nyoma magától elhalványul",
           "Reflektor: csak a mutató körül világos; görgő: mérete",
           "Kurzorkiemelés: korong a mutató körül, gyűrű minden kattintásnál", "Rendben"],
    "en": ["Zeplar – Guide & Shortcuts", "Activation:", "• Ctrl+2 (from anywhere in Windows)",
           "• Ctrl+2, Ctrl+Alt+D, Win+Alt+D, F8 or the tray icon; the same hides it",
           "Drawing Tools:"] + GUIDE_TOOLS["en"] + [
           "Tool Keys:",
           "• Tap a tool's key: switches to that tool",
           "• Hold it: the tool works while held, then yours is back",
           "• Hold Shift: line · Ctrl: arrow · Ctrl + Shift: numbered badge",
           "• The keys can be changed in Settings",
           "Mouse and Zoom:",
           "• Wheel: stroke width (1–32 px); with the text tool, the text size",
           "• Right button: cancels the shape being drawn, otherwise as Esc",
           "• Ctrl + wheel, Ctrl + plus / minus: zoom in under the pointer (up to 8×)",
           "• Ctrl + 0: back to 1×; move to the edges to see every part",
           "Changing a Shape (Alt):",
           "• Alt + click on a shape: picks it up (a dashed box shows it)",
           "• Drag it to move it, a handle to resize it (Shift keeps proportions)",
           "• Picked: the wheel sets its width; swatch, mixer or picker its colour",
           "• Delete removes it; Esc or Alt + click on empty canvas puts it down",
           "• Alt + double click on a text: type it again (Enter keeps it, Esc not)",
           "Colors & Shortcuts:",
           "• Color menu: 18 presets, a mixer, the picker, opacity and width",
           "• Ctrl + Z / Ctrl + Y: undo / redo, one step at a time",
           "• Ctrl + Z right after a new show: brings the last drawing back",
           "• Delete: clears the drawing (Ctrl + Z brings it back)",
           "• Ctrl + S: saves the first display as a PNG file",
           "• Ctrl + C: copies the snip or, with none, the first display",
           "• Esc: one step back; with nothing left, hides the overlay",
           "• F1: Show or dismiss this help guide",
           "• Ctrl + B while typing a text: its plate (none, dark, light)", "Pointing:",
           "Laser pointer: drag; its trail fades by itself",
           "Spotlight: lit only around the pointer; wheel: its size",
           "Cursor highlight: a disc at the pointer, a ring at each click", "Got it"],
}

ABOUT = {
    "hu": ["Zeplar – Névjegy", "Zeplar v0.3.0",
           "Gyors, hordozható képernyőrajzoló és annotáló segédprogram",
           "• 100%-ban natív C++ kód, hardveresen gyorsított Direct2D grafika",
           "• Azonnali indulás, elhanyagolható memóriahasználat (~15-25 MB)",
           "• Nem igényel telepítést, .NET keretrendszert vagy admin jogot",
           "• Többmonitoros intelligens elhelyezés és kijelző-mentés", "Bezárás"],
    "en": ["Zeplar – About", "Zeplar v0.3.0",
           "Fast, portable screen annotation and presentation tool",
           "• 100% native C++, hardware-accelerated Direct2D rendering",
           "• Instant startup, tiny memory footprint (~15-25 MB)",
           "• Fully standalone: no installation, .NET runtime, or admin rights needed",
           "• Multi-monitor intelligent toolbar placement & display export", "Close"],
}

SETTINGS_GENERAL = {
    "hu": ["Zeplar – Beállítások", "Általános", "Gombkiosztás", "Nyelv / Language:",
           "Globális aktiváló gyorsbillentyű (Bárhonnan a rendszerből):",
           "Rendszer és Indítás:", "Indítás a Windows-zal (Autostart a tálcán a háttérben)",
           "Frissítések automatikus keresése indításkor (GitHub Releases)",
           "Rajzok szerkeszthetők maradnak a mentett PNG fájlokban (Ctrl+O megnyitja őket)",
           "A beállítások a program mellett, hordozhatóan tárolódnak:",
           "C:\\Zeplar\\Zeplar.json", "Mentés és Bezárás"],
    "en": ["Zeplar – Settings", "General", "Keybindings", "Language / Nyelv:",
           "Global Activation Hotkey (Anywhere from Windows):", "System & Startup:",
           "Start with Windows (Launch silently in system tray)",
           "Automatically check for updates on startup (GitHub Releases)",
           "Keep drawings editable in saved PNG files (Ctrl+O opens them)",
           "Settings are kept beside the program, portable:", "C:\\Zeplar\\Zeplar.json",
           "Save & Close"],
}
# The option texts are the same in both languages.
OPTIONS = ["Magyar", "English", "Ctrl+2", "F8", "Ctrl+Alt+D", "Win+Alt+D"]

SETTINGS_KEYS = {
    "hu": ["Rajzeszközök gyorsbillentyűi (kattints a gombra a módosításhoz):",
           "Kattints egy billentyűre az új gomb lenyomásához. Ütközés esetén a gombok "
           "automatikusan felcserélődnek.",
           "• Rugós segédbillentyűk (nyomva tartva): Shift = Vonal | Ctrl = Nyíl | "
           "Ctrl+Shift = Számozott nyíl",
           "• Tipp: Tartsd nyomva a billentyűt az ideiglenes rajzhoz (elengedve "
           "visszaugrik),",
           "vagy nyomd meg egyszer a végleges eszközváltáshoz!",
           "Alapértelmezett gombok visszaállítása", "Mentés és Bezárás"],
    "en": ["Drawing tool shortcuts (click key pill to customize):",
           "Click a key to assign a new shortcut. Conflicting keys will automatically swap.",
           "• Spring modifier keys (hold down): Shift = Line | Ctrl = Arrow | Ctrl+Shift = "
           "Numbered Arrow",
           "• Tip: Hold a key to draw temporarily (releases back to previous tool),",
           "or tap once to permanently switch tools!", "Reset to Default Keys", "Save & Close"],
}
TOOL_NAMES = {
    "hu": ["Rajz", "Vonal", "Nyíl", "Téglalap", "Takarás", "Kör", "Számozás", "Ív", "Szöveg",
           "Elmosás", "Kivágás", "Pipetta", "Lézermutató", "Reflektor", "Kurzorkiemelés",
           "Kiemelő"],
    "en": ["Pen", "Line", "Arrow", "Rectangle", "Mask", "Circle", "Numbered", "Curve", "Text",
           "Blur", "Snip", "Picker", "Laser pointer", "Spotlight", "Cursor highlight",
           "Highlighter"],
}


# ---- reading the screen ---------------------------------------------------------------

def normal(text):
    """Letters, digits and single blanks only, in lower case: what OCR reads reliably."""
    text = unicodedata.normalize("NFC", text).lower()
    text = re.sub(r"[^\w]+", " ", text)
    return " ".join(text.split())


def ocr_lines(desktop, image, box, one_line=False, joined=False):
    """The lines of text OCR finds in a box of the picture: grey, as dark letters on light
    ground (as tesseract reads best) and enlarged three times."""
    crop = image.crop(box).convert("L")
    if ImageStat.Stat(crop).mean[0] < 128:
        crop = ImageOps.invert(crop)
    crop = crop.resize((crop.width * 3, crop.height * 3))
    path = desktop.root / "ocr.png"
    crop.save(path)
    # One thread: tesseract's thread pool only spins on a machine busy with other work.
    env = dict(os.environ, OMP_THREAD_LIMIT="1")
    out = subprocess.run(["tesseract", str(path), "-", "-l", "hun+eng", "--psm",
                          "7" if one_line else "6", "tsv"],
                         capture_output=True, text=True, timeout=120, check=True,
                         env=env).stdout
    lines = {}
    for row in out.splitlines()[1:]:
        cells = row.split("\t")
        if len(cells) != 12 or not cells[11].strip():
            continue
        key = (int(cells[2]), int(cells[3]), int(cells[4]))  # block, paragraph, line
        left, top = int(cells[6]) // 3 + box[0], int(cells[7]) // 3 + box[1]
        right = left + int(cells[8]) // 3
        bottom = top + int(cells[9]) // 3
        line = lines.setdefault(key, {"words": [], "box": [left, top, right, bottom]})
        line["words"].append(cells[11])
        b = line["box"]
        line["box"] = [min(b[0], left), min(b[1], top), max(b[2], right), max(b[3], bottom)]
    found = [(" ".join(v["words"]), tuple(v["box"])) for v in lines.values()]
    if joined:
        return [(" ".join(text for text, _ in found), box)] if found else []
    return found


def dialog_lines(desktop, image, dialog):
    """What OCR reads in a dialog: its panel, and its bottom button on its own (a lone line
    of white on blue, which a whole-page reading passes over). The Guide's two columns are
    read one by one, so that no line runs on into the other column."""
    height = image.height
    left, top, right, bottom = panel(dialog, height)
    button = {"guide": (left + 485, bottom - 42, left + 615, bottom - 12),
              "settings": (left + 230, bottom - 44, left + 410, bottom - 12),
              "about": (left + 165, bottom - 42, left + 295, bottom - 12)}[dialog]
    if dialog == "guide":
        middle = (left + right) // 2
        lines = ocr_lines(desktop, image, (left, top, right, top + 48))
        lines += ocr_lines(desktop, image, (left, top + 48, middle, bottom - 46))
        lines += ocr_lines(desktop, image, (middle, top + 48, right, bottom - 46))
    else:
        lines = ocr_lines(desktop, image, panel(dialog, height))
    r, g, b = image.getpixel((left + 185, top + 70))
    if dialog == "settings" and b > 200 and r < 80:
        # On the keys page (its tab blue) the rows fill both columns down to the last one:
        # each row's name is read on its own too, between its icon and its key, so that
        # none runs on into the row beside it.
        for box in settings_controls()["rows"].values():
            x, y = box[0], box[1]
            lines += ocr_lines(desktop, image, (x + 26, y, x + 226, y + 26), one_line=True)
    controls = [button]
    if dialog == "settings":
        # Tabs and options, each a short text on a pill of its own, likewise.
        c = settings_controls()
        controls += [c[name] for name in ("general_tab", "keys_tab", "magyar", "english",
                                          "ctrl2", "F8", "ctrlaltd", "winaltd", "prompt")]
        # The reset button's label may wrap onto two lines.
        lines += ocr_lines(desktop, image, c["reset"], joined=True)
        # Each key row's name and key, which the page reads across both columns; the name
        # with a little of the row's left padding, which OCR needs before an accented capital.
        for x0, y0, x1, y1 in c["rows"].values():
            controls += [(x0 + 30, y0 + 1, x0 + 228, y1 - 1), (x0 + 234, y0 + 2, x0 + 274, y1 - 2)]
    for box in controls:
        lines += ocr_lines(desktop, image, box, one_line=True)
    return lines


def unaccented(text):
    return "".join(c for c in unicodedata.normalize("NFKD", text)
                   if not unicodedata.combining(c))


def likeness(expected, line):
    """How alike two texts are, 0 to 1; an accent OCR dropped or added costs nothing."""
    def ratio(a, b):
        return difflib.SequenceMatcher(None, a, b).ratio()
    a, b = normal(expected), normal(line)
    return max(ratio(a, b), ratio(unaccented(a), unaccented(b)))


def best_line(lines, expected):
    """The OCR line most like the expected text, with its likeness."""
    scored = [(likeness(expected, text), text, box) for text, box in lines]
    return max(scored, default=(0.0, "", None))


# A text counts as shown when an OCR line is at least this much like it; lines of the other
# language stay far below it.
SHOWN = 0.8


def within(line, want):
    """How alike the text is to the likest run of as many words inside the line."""
    words, size = normal(line).split(), len(normal(want).split())
    runs = [" ".join(words[i:i + size]) for i in range(max(len(words) - size + 1, 1))]
    return max(likeness(want, run) for run in runs)


def missing(lines, expected):
    """The expected texts no OCR line reads as, or that is not inside some line."""
    texts = [text for text, _ in lines]
    out = []
    for want in expected:
        if best_line(lines, want)[0] >= SHOWN:
            continue
        # A short text may share its line with others (the toolbar's labels): look inside.
        if len(want) < 20 and any(within(t, want) >= SHOWN for t in texts):
            continue
        out.append(want)
    return out


def wait_texts(desktop, where, expected, name, absent=()):
    """Until every expected text shows and no absent one does; returns the picture, kept
    under the name. Where is a dialog's name or a box of the screen."""
    seen = {}

    def read(image):
        if isinstance(where, str):
            return dialog_lines(desktop, image, where)
        return ocr_lines(desktop, image, where)

    def shown():
        image = desktop.screenshot()
        lines = read(image)
        seen["lines"] = lines
        seen["missing"] = missing(lines, expected)
        seen["present"] = [a for a in absent if a not in missing(lines, [a])]
        return image if not seen["missing"] and not seen["present"] else None

    try:
        image = wait_until(shown, SLOW, 1.0, f"the texts of {name}")
    except AssertionError:
        desktop.screenshot(name)
        raise AssertionError(f"{name}: missing {seen.get('missing')}, present "
                             f"{seen.get('present')}; OCR read "
                             f"{[t for t, _ in seen.get('lines', [])]}")
    desktop.screenshot(name)
    return image


def long_lines(texts):
    """The texts too long to look like a line of the other language by chance."""
    return [t for t in texts if len(t) > 30]


# ---- driving the program --------------------------------------------------------------

def focus_overlay(desktop):
    """Gives the overlay the X keyboard focus, as clicking into it would on Windows."""
    desktop.xdotool("search", "--onlyvisible", "--name", "^Zeplar$", "windowfocus")


def start(desktop, zeplar, language="hu"):
    text = DEFAULT_SETTINGS_TEXT.replace('"check_updates": true', '"check_updates": false')
    (zeplar.folder / "Zeplar.json").write_text(text.replace('"hu"', f'"{language}"'))
    zeplar.start()
    zeplar.wait_started()
    tray_window(desktop)


def show_overlay(desktop, zeplar):
    press_hotkey(desktop, "F8")
    wait_until(lambda: overlay_visible(zeplar), 30, 0.2, "the overlay")
    focus_overlay(desktop)


def tray_command(desktop, item):
    """Opens the tray menu and clicks the item that reads as the given text."""
    box, _ = open_tray_menu(desktop)
    image = desktop.screenshot()
    score, text, where = best_line(ocr_lines(desktop, image, box), item)
    assert score >= SHOWN, f"no item like {item!r} in the tray menu (best {text!r})"
    desktop.click(*middle(where))
    wait_until(lambda: menu_window(desktop) is None, 10, 0.2, "the tray menu to close")


def panel_pixels_match(desktop, reference, box):
    """Whether the box of the screen shows what the reference picture shows there."""
    now = desktop.screenshot().crop(box)
    return list(now.getdata()) == list(reference.crop(box).getdata())


def texts_shown(desktop, dialog, expected):
    """Whether the expected texts show in the dialog now."""
    return not missing(dialog_lines(desktop, desktop.screenshot(), dialog), expected)


def tap(desktop, key):
    desktop.xdotool("key", key)


# ---- the tests ------------------------------------------------------------------------

@pytest.mark.desktop(width=WIDTH, height=GUIDE_HEIGHT)
@pytest.mark.parametrize("language", ["hu", "en"])
def test_f1_shows_the_guide_and_f1_again_closes_it(desktop, zeplar, language):
    start(desktop, zeplar, language)
    show_overlay(desktop, zeplar)
    box = panel("guide", GUIDE_HEIGHT)
    # The pointer's brush cursor, which follows the mouse, out of the dialog's way first.
    desktop.move(WIDTH - 5, GUIDE_HEIGHT - 5)

    # Below the toolbar, whose colour button shows the red of the brush too.
    below_toolbar = (box[0], max(box[1], 90), box[2], box[3])

    # The panel reaches over the toolbar: the picture to compare with is taken once the
    # overlay's first frame, toolbar and all, is on the screen.
    def drawn_and_clear_of_the_brush():
        image = desktop.screenshot()
        toolbar = any(sum(p[:3]) > 90 for p in image.crop((0, 30, WIDTH, 78)).getdata())
        red = [p for p in image.crop(below_toolbar).getdata() if p[0] > 150 and p[1] < 100]
        return image if toolbar and not red else None

    before = wait_until(drawn_and_clear_of_the_brush, SLOW, 1.0,
                        "the toolbar, and the brush cursor to follow")
    desktop.key("F1")
    other = "en" if language == "hu" else "hu"
    wait_texts(desktop, "guide", GUIDE[language], f"guide-{language}",
               absent=long_lines(GUIDE[other]))
    desktop.key("F1")
    try:
        wait_until(lambda: panel_pixels_match(desktop, before, box), SLOW, 1.0,
                   "the guide to close")
    except Exception:
        # Keep both pictures and where they differ: the cause shows in them.
        from PIL import ImageChops
        after = desktop.screenshot(f"guide-close-after-{language}")
        before.save(ARTEFACTS / f"guide-close-before-{language}.png")
        changed = ImageChops.difference(before.crop(box), after.crop(box)).getbbox()
        raise AssertionError(f"the panel's box still differs at {changed} (box {box})")
    assert overlay_visible(zeplar)


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
@pytest.mark.parametrize("language,item", [("hu", "Névjegy"), ("en", "About")])
def test_about_box_shows_the_program_and_its_version(desktop, zeplar, language, item):
    start(desktop, zeplar, language)
    tray_command(desktop, item)
    wait_until(lambda: overlay_visible(zeplar), 30, 0.2, "the overlay")
    focus_overlay(desktop)
    other = "en" if language == "hu" else "hu"
    image = wait_texts(desktop, "about", ABOUT[language], f"about-{language}",
                       absent=long_lines(ABOUT[other]))
    score, text, _ = best_line(dialog_lines(desktop, image, "about"), "Zeplar v0.3.0")
    assert "0.3.0" in text, text
    # The close button at the bottom closes it; the overlay stays.
    left, top, right, bottom = panel("about")
    desktop.click(*middle((left + 165, bottom - 42, left + 295, bottom - 12)))
    wait_until(lambda: not texts_shown(desktop, "about", ABOUT[language][:1]),
               SLOW, 1.0, "the about box to close")
    assert overlay_visible(zeplar)


SAVED = """{
  "language": "en",
  "global_hotkey": "F8",
  "autostart": true,
  "check_updates": true,
  "editable_png": true,
  "last_color": [255, 59, 48],
  "last_thickness": 4.0,
  "spotlight_radius": 160,
  "highlighter_color": [255, 235, 59],
  "highlighter_thickness": 18.0,
  "text_backdrop": "none",
  "keybindings": {
    "freehand": "P",
    "line": "L",
    "arrow": "A",
    "rectangle": "C",
    "filled_rectangle": "M",
    "circle": "R",
    "badge": "N",
    "curve": "V",
    "text": "7",
    "blur": "X",
    "snip": "S",
    "pipette": "I",
    "laser": "K",
    "spotlight": "F",
    "cursor_highlight": "O",
    "highlighter": "H"
  }
}
"""


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_settings_from_the_tray_edited_and_saved(desktop, zeplar):
    start(desktop, zeplar, "hu")
    settings_file = zeplar.folder / "Zeplar.json"
    original = settings_file.read_bytes()
    controls = settings_controls()
    box = panel("settings")
    # The toolbar's band above the dialog, from its first tool on: the toolbar covers Wine's
    # own tray window there, which shows only above it.
    toolbar = (90, 30, WIDTH, box[1] - 2)

    tray_command(desktop, "Beállítások...")
    wait_until(lambda: overlay_visible(zeplar), 30, 0.2, "the overlay")
    focus_overlay(desktop)
    wait_texts(desktop, "settings", SETTINGS_GENERAL["hu"] + OPTIONS, "settings-general-hu",
               absent=long_lines(SETTINGS_GENERAL["en"]))
    toolbar_before = desktop.screenshot().crop(toolbar)

    # English: the dialog speaks it at once, the toolbar above it does not.
    desktop.click(*middle(controls["english"]))
    wait_texts(desktop, "settings", SETTINGS_GENERAL["en"] + OPTIONS, "settings-general-en",
               absent=long_lines(SETTINGS_GENERAL["hu"]))
    assert list(desktop.screenshot().crop(toolbar).getdata()) == list(toolbar_before.getdata())

    # The other choices of the General page: the F8 label, start with Windows on, and the
    # update check, which the file had off, on.
    for name in ("F8", "autostart", "updates"):
        desktop.click(*middle(controls[name]))
        time.sleep(0.3)

    # The keys page, in English, with the default keys.
    desktop.click(*middle(controls["keys_tab"]))
    wait_texts(desktop, "settings", SETTINGS_KEYS["en"] + TOOL_NAMES["en"], "settings-keys-en",
               absent=long_lines(SETTINGS_KEYS["hu"]))

    # C, the circle's key, for the rectangle: the two swap.
    desktop.click(*middle(controls["rows"]["rectangle"]))
    wait_texts(desktop, "settings", ['Press a new key (A–Z or 0–9) for "Rectangle"! [Esc: Cancel]'],
               "settings-capture-en")
    tap(desktop, "c")
    wait_texts(desktop, "settings", [SETTINGS_KEYS["en"][1]], "settings-key-assigned-en")
    # A punctuation key while a row waits changes nothing; a digit then lands.
    desktop.click(*middle(controls["rows"]["text"]))
    wait_texts(desktop, "settings", ['Press a new key (A–Z or 0–9) for "Text"! [Esc: Cancel]'],
               "settings-capture-text-en")
    tap(desktop, "comma")
    tap(desktop, "7")
    wait_texts(desktop, "settings", [SETTINGS_KEYS["en"][1]], "settings-digit-assigned-en")
    assert settings_file.read_bytes() == original  # nothing is saved before Save & Close
    assert desktop.reg_query(RUN_KEY, "Zeplar") is None

    desktop.click(*middle(controls["save"]))
    wait_until(lambda: settings_file.read_bytes() == SAVED.encode("utf-8"), SLOW, 0.5,
               "the saved settings file")
    wait_until(lambda: desktop.reg_query(RUN_KEY, "Zeplar"), 30, 0.5, "the Run value")
    assert desktop.reg_query(RUN_KEY, "Zeplar") == '"C:\\Zeplar\\Zeplar.exe"'

    # The toolbar speaks English now; the pen is the tool.
    wait_texts(desktop, toolbar, ["Pen", "Snip", "Save Display"], "toolbar-en-after-save",
               absent=["Kivágás", "Kijelző mentése"])
    # The new keys work at the next key press: C is the rectangle's, R the circle's.
    tap(desktop, "c")
    wait_texts(desktop, toolbar, ["Rectangle"], "toolbar-rectangle-by-c", absent=["Pen"])
    tap(desktop, "r")
    wait_texts(desktop, toolbar, ["Circle"], "toolbar-circle-by-r", absent=["Rectangle"])
    tap(desktop, "7")
    wait_texts(desktop, toolbar, ["Text"], "toolbar-text-by-7", absent=["Circle"])


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_settings_keys_page_and_switch_off_in_hungarian(desktop, zeplar):
    (zeplar.folder / "Zeplar.json").write_text(
        DEFAULT_SETTINGS_TEXT.replace('"autostart": false', '"autostart": true')
        .replace('"check_updates": true', '"check_updates": false'))
    desktop.reg_add(RUN_KEY, "Zeplar", '"C:\\Elsewhere\\Zeplar.exe"')
    zeplar.start()
    zeplar.wait_started()
    tray_window(desktop)
    controls = settings_controls()

    tray_command(desktop, "Beállítások...")
    wait_until(lambda: overlay_visible(zeplar), 30, 0.2, "the overlay")
    focus_overlay(desktop)
    wait_texts(desktop, "settings", SETTINGS_GENERAL["hu"], "settings-general-hu-autostart")
    desktop.click(*middle(controls["keys_tab"]))
    wait_texts(desktop, "settings", SETTINGS_KEYS["hu"] + TOOL_NAMES["hu"], "settings-keys-hu",
               absent=long_lines(SETTINGS_KEYS["en"]))
    desktop.click(*middle(controls["rows"]["circle"]))
    wait_texts(desktop, "settings", ["Nyomj le egy új billentyűt (A–Z vagy 0–9) a(z) „Kör” "
                              "eszközhöz! [Esc: Mégse]"], "settings-capture-hu")
    # Esc ends the capture, not the dialog.
    desktop.key("Escape")
    wait_texts(desktop, "settings", [SETTINGS_KEYS["hu"][1]], "settings-capture-cancelled-hu")

    # Back on the General page, start with Windows off, saved with Enter.
    desktop.click(*middle(controls["general_tab"]))
    wait_texts(desktop, "settings", SETTINGS_GENERAL["hu"], "settings-general-hu-again")
    desktop.click(*middle(controls["autostart"]))
    time.sleep(0.5)
    desktop.key("Return")
    path = zeplar.folder / "Zeplar.json"
    expected = DEFAULT_SETTINGS_TEXT.replace('"check_updates": true', '"check_updates": false')
    wait_until(lambda: path.read_bytes() == expected.encode("utf-8"), SLOW, 0.5,
               "the saved settings file")
    wait_until(lambda: desktop.reg_query(RUN_KEY, "Zeplar") is None, 30, 0.5,
               "the Run value to go")


@pytest.mark.desktop(width=WIDTH, height=HEIGHT)
def test_the_tray_tooltip_follows_the_language_at_once(desktop, zeplar):
    start(desktop, zeplar, "hu")
    assert tray_tooltip(desktop) == "Zeplar – Képernyő rajzoló és jegyzetelő (Ctrl+2)"
    controls = settings_controls()
    tray_command(desktop, "Beállítások...")
    wait_until(lambda: overlay_visible(zeplar), 30, 0.2, "the overlay")
    focus_overlay(desktop)
    wait_texts(desktop, "settings", SETTINGS_GENERAL["hu"], "tooltip-settings-hu")
    desktop.click(*middle(controls["english"]))
    desktop.click(*middle(controls["F8"]))
    wait_texts(desktop, "settings", SETTINGS_GENERAL["en"], "tooltip-settings-en")
    desktop.click(*middle(controls["save"]))
    wait_until(lambda: '"en"' in (zeplar.folder / "Zeplar.json").read_text(), SLOW, 0.5,
               "the saved settings file")
    press_hotkey(desktop, "F8")
    wait_until(lambda: not overlay_visible(zeplar), 30, 0.2, "the overlay to hide")
    assert tray_tooltip(desktop) == "Zeplar – Screen Annotation & Drawing (F8)"
