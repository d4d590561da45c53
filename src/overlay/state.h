#pragma once
// The overlay's one state record and the enumerations shared by input, renderer and toolbar.
#include "base/byte_optional.h"
#include "base/clock.h"
#include "base/colour.h"
#include "base/geometry.h"
#include "base/handles.h"
#include "canvas/render_context.h"
#include "capture/screen.h"
#include "overlay/pointer_trail.h"
#include "overlay/presenter.h"
#include "overlay/view.h"
#include "settings/settings.h"
#include "settings/text_backdrop.h"
#include "settings/tool_kind.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zeplar {

enum class ShapeKind : uint8_t {
    freehand = 0,
    line = 1,
    rectangle = 2,
    ellipse = 3,
    arrow = 4,
    badge = 5,
    curve = 6,
    text = 7,
    blur = 8,
    highlighter = 9,
};

enum class CanvasMode : uint8_t { screen = 0, blurred_screen = 1, whiteboard = 2, blackboard = 3 };

// What the overlay covers: a picture of the desktop frozen at the show, or the live desktop,
// drawn on or letting the pointer and the keys through to the programs beneath.
enum class ScreenMode : uint8_t { frozen = 0, live_drawing = 1, live_passing = 2 };

enum class DialogKind : uint8_t { none = 0, guide = 1, settings = 2, about = 3 };

// The dialog button under the pointer, named as the dialog layout's rectangles.
enum class DialogHover : uint8_t { close = 0, button = 1, none = 2 };

// The snip action bar's buttons, left to right.
enum class SnipBarButton : uint8_t { copy = 0, png = 1, pdf = 2, pin = 3, cancel = 4 };

enum class MenuKind : uint8_t { none = 0, main = 1, colour = 2, canvas = 3, display = 4 };

// The toolbar's button ids. Values 0 to 9 are the tool buttons, each its tool's ToolKind value
// (tool_button, button_tool); the others are named.
enum class ToolbarButton : uint8_t {
    drag_handle = 12,
    main_menu = 13,
    colour = 15,
    undo = 16,
    redo = 17,
    clear = 18,
    canvas = 19,
    snip = 20,
    display = 21,
    close = 22,
    laser = 23,       // the laser's tool button, beside the colours
    highlighter = 24, // the highlighter's tool button, after the blur's
};

constexpr ToolbarButton tool_button(ToolKind tool) {
    return static_cast<ToolbarButton>(tool);
}

// Whether the button chooses one of the ten drawing tools.
constexpr bool is_tool(ToolbarButton button) {
    return static_cast<uint8_t>(button) <= static_cast<uint8_t>(ToolKind::blur);
}

// Only for a tool button.
constexpr ToolKind button_tool(ToolbarButton button) {
    return static_cast<ToolKind>(button);
}

enum class MenuItemKind : uint8_t {
    guide = 0,
    settings = 1,
    check_updates = 2,
    about = 3,
    hide = 4,
    colour_swatch = 5,
    pipette = 6,
    hue_slider = 7,
    shade_slider = 8,
    opacity_preset = 9,
    width_preset = 10,
    width_step = 11,
    canvas_mode = 12,
    display_png = 13,
    display_pdf = 14,
    display_clipboard = 15,
    spotlight = 16, // the canvas menu's switches
    cursor_highlight = 17,
    open_drawing = 18,
};

// Display index that stands for the whole desktop in the display items.
inline constexpr uint64_t WHOLE_DESKTOP = ~uint64_t{0};

// A menu item's identity: its kind and the payload that kind carries.
struct MenuItemId {
    MenuItemKind kind = MenuItemKind::guide;
    Rgb colour;                             // colour_swatch
    float value = 0.0f;                     // sliders, opacity, width preset and step
    uint64_t display = 0;                   // display_png, display_pdf, display_clipboard
    CanvasMode canvas = CanvasMode::screen; // canvas_mode
};

// Two items are the same when kind and payload are equal.
bool same_item(const MenuItemId& a, const MenuItemId& b);

enum class UiHitKind : uint8_t { menu_item, button, menu_dismissed, ui_background, canvas };

// The toolbar-and-menu hit test's answer for a point.
struct UiHit {
    UiHitKind kind = UiHitKind::canvas;
    MenuItemId item;       // menu_item
    float fraction = 0.0f; // menu_item on a slider: 0 to 1 of the slider's width
    ToolbarButton button = tool_button(ToolKind::freehand); // button
};

// Shape records by kind; widths and opacities are those current when the shape was made.
struct FreehandShape {
    float width = 0.0f;
    float opacity = 1.0f;
    std::vector<Point> points; // at least two
};
struct LineShape {
    float width = 0.0f;
    float opacity = 1.0f;
    Point start;
    Point end;
};
struct RectangleShape {
    bool filled = false;
    Point start; // corners as dragged, not normalised
    Point end;
    float width = 0.0f;
    float opacity = 1.0f;
};
struct EllipseShape {
    float width = 0.0f;
    float opacity = 1.0f;
    Point start; // opposite corners of the bounding box
    Point end;
};
struct ArrowShape {
    float width = 0.0f;
    float opacity = 1.0f;
    Point tail;
    Point tip;
};
struct BadgeShape {
    float width = 0.0f;
    float opacity = 1.0f;
    Point centre;
    Point target;
    uint64_t number = 0;
};
struct CurveShape {
    float width = 0.0f;
    float opacity = 1.0f;
    Point start;
    Point control;
    Point end;
};
struct TextShape {
    float font_size = 0.0f;
    Point anchor; // top-left
    std::string text;
    TextBackdrop backdrop = TextBackdrop::none;
};
struct BlurShape {
    Point start;
    Point end;
};
// Tints what lies beneath instead of covering it; no opacity of its own.
struct HighlighterShape {
    float width = 0.0f;
    std::vector<Point> points; // at least two
};

// The alternatives stand in ShapeKind order, so the variant's index is the kind.
using ShapeData = std::variant<FreehandShape, LineShape, RectangleShape, EllipseShape, ArrowShape,
                               BadgeShape, CurveShape, TextShape, BlurShape, HighlighterShape>;

struct Shape {
    Rgb colour; // unused by blur
    ShapeData data;
};

inline ShapeKind shape_kind(const Shape& s) {
    return static_cast<ShapeKind>(s.data.index());
}

// The range the wheel and the width steps keep the stroke width to.
constexpr float MIN_STROKE_WIDTH = 1.0f;
constexpr float MAX_STROKE_WIDTH = 32.0f;

struct UiState {
    std::vector<MonitorInfo> displays;
    std::optional<MenuItemId> hovered_menu_item;
    float toolbar_x = 20.0f;
    float toolbar_y = 30.0f;
    float toolbar_width = 1110.0f;
    float toolbar_height = 48.0f;
    float stroke_width = 4.0f;
    float opacity = 1.0f;
    float hue = 0.0f;
    float saturation = 0.0f;
    float value = 0.0f;
    float layout_width = 0.0f;
    bool can_undo = false;
    bool can_redo = false;
    Language language = Language::Hungarian;
    CanvasMode canvas_mode = CanvasMode::screen;
    MenuKind open_menu = MenuKind::none;
    ToolKind tool = ToolKind::freehand;
    ByteOptional<ToolbarButton> hovered_button;
    ByteOptional<ToolbarButton> tooltip_button; // the button whose tooltip shows
    Rgb colour = {255, 59, 48};
    // The presenter's switches, off at each show.
    bool spotlight = false;
    bool cursor_highlight = false;
    // colour and stroke_width are those of the tool in effect: the highlighter's while it is
    // the tool, the other tools' otherwise. The set not in use waits here.
    bool highlighter_style = false;
    Rgb other_colour = {255, 235, 59};
    float other_width = 18.0f;
    // The plate the next text gets.
    TextBackdrop text_backdrop = TextBackdrop::none;
    ScreenMode screen_mode = ScreenMode::frozen;
};

// One change to a placed shape, undone and redone in place: the shape at index was replaced
// by another, or taken out of the list. shape is the one the step puts back (the shape as it
// was, on the undo side; as it became, on the redo side). mark is the length of the list it
// belongs to (shapes, or redo) when it was recorded: the step is the latest on its side while
// that list still has that length, since every other step adds or takes one shape there.
// A text cancelled while it was typed: where, what had been typed, and the text shape it was
// typing again, if any.
struct CancelledText {
    Point anchor;
    std::string text;
    std::optional<size_t> shape;
};

// A shape's look apart from its geometry: the colour, the stroke width (a text's font size)
// and the opacity, as far as its kind has them.
struct ShapeStyle {
    Rgb colour;
    float size = 0.0f;
    float opacity = 1.0f;
    TextBackdrop backdrop = TextBackdrop::none;

    bool operator==(const ShapeStyle&) const = default;
};

// An edit of a placed shape: changed keeps the whole shape it replaced, restyled only the look
// it had (so a restyle of a long stroke costs no copy of its points), removed the shape taken
// out while it is undone.
struct ShapeEdit {
    enum class Kind : uint8_t { changed, removed, restyled };
    Kind kind = Kind::changed;
    size_t index = 0;
    Shape shape;
    size_t mark = 0;
    ShapeStyle style;
};

// A whole drawing taken off the canvas that one undo brings back: what a clear removed, or
// the drawing of an earlier show.
struct KeptDrawing {
    std::vector<Shape> shapes;
    uint64_t next_badge = 1;
    bool earlier_show = false;
    std::vector<ShapeEdit> edits; // the kept shapes' edits, undone after the drawing is back
};

// Where a kept drawing was brought back while steps of the drawing above it waited to be
// redone: a redo there keeps it again and goes on with those steps.
struct KeptMark {
    size_t redo_size = 0;
    size_t redo_edits_size = 0;
    bool earlier_show = false;
};

struct ShapeHistory {
    std::vector<Shape> shapes; // drawn in order, first lowest
    std::vector<Shape> redo;   // most recently undone last
    uint64_t next_badge = 1;
    // The drawing beneath the canvas's own history: undoing every step of the canvas and once
    // more brings it back. A cleared one is forgotten by the next new shape; an earlier
    // show's stays until the next hide's drawing replaces it.
    std::optional<KeptDrawing> kept;
    // Drawings kept before it, under it (a clear's while an earlier show's lies beneath),
    // newest last.
    std::vector<KeptDrawing> beneath;
    std::vector<KeptMark> kept_marks;
    // Edits of placed shapes, each side latest last; they never move the badge counter.
    std::vector<ShapeEdit> edits;
    std::vector<ShapeEdit> redo_edits;
    // Counts every change, so that a caller can tell that nothing came between two of its own.
    uint64_t changes = 0;
};

// What a handle of the selection moves: a side or corner of the box, or one of the points
// of a line, an arrow or a curve.
enum class SelectionHandle : uint8_t {
    top_left,
    top,
    top_right,
    right,
    bottom_right,
    bottom,
    bottom_left,
    left,
    start,
    control,
    end,
};

// A picked shape being dragged: by its body (no handle) or by a handle, from a desktop point,
// with the shape as it was when the drag began.
struct SelectionDrag {
    std::optional<SelectionHandle> handle;
    Point start;
    Shape before;
};

// The picked shape, by its place in the shapes list; a text shape opened again for typing.
struct ShapeSelection {
    std::optional<size_t> index;
    std::optional<SelectionDrag> drag;
    std::optional<size_t> text_edit;
    // The picked shape's look when a colour slider drag began: the shape follows the slider,
    // and the drag's end makes the change one undo step.
    std::optional<ShapeStyle> recolour_before;
    // The wheel's latest width step: of which shape, and the history's change count right
    // after it. Further notches on that shape with nothing between join that step.
    std::optional<std::pair<size_t, uint64_t>> wheel_step;
};

// A picture opened from a file: laid on the canvas at 1:1 from the top-left of the display it
// was opened on, as far as that display reaches; the rest is kept as read, so that saving it
// again writes the whole picture.
struct OpenedPicture {
    std::string path; // offered again when it is saved
    Rect display;     // the display it lies on, overlay coordinates
    int32_t left = 0; // its top-left pixel, overlay coordinates
    int32_t top = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    PixelBuffer visible; // red first, opaque: as other programs show the file
    PixelBuffer under;   // red first, opaque: the picture under its shapes
};

struct Cursors {
    CursorHandle cross = nullptr;
    CursorHandle arrow = nullptr;
    CursorHandle ibeam = nullptr;
    CursorHandle hand = nullptr;
    CursorHandle size_all = nullptr;
};

struct OverlayState {
    // Screen and displays
    std::vector<MonitorInfo> monitors;
    PixelBuffer screen_pixels;
    BlurredPixels blurred_pixels; // made when first read
    int32_t origin_x = 0;
    int32_t origin_y = 0;
    uint32_t width = 0;
    uint32_t height = 0;

    UiState ui;
    ShapeHistory history;

    // Work in progress
    std::vector<Point> stroke_points;
    std::string text_buffer;
    bool drawing = false;
    Point drag_start;
    Point mouse;
    bool curve_pending = false;
    Point curve_start;
    Point curve_end;
    bool text_active = false;
    Point text_anchor;
    TextBackdrop typed_backdrop = TextBackdrop::none; // of the text being typed
    // Shift is held during a highlighter drag: it is drawn straight from the press point.
    bool straight_highlight = false;
    // The text Esc cancelled last, until anything else happens: Ctrl+Z brings it back.
    std::optional<CancelledText> cancelled_text;
    bool snip_dragging = false;
    Point snip_drag_start;
    bool snip_rect_valid = false;
    Rect snip_rect;
    bool toolbar_dragging = false;
    Point toolbar_drag_mouse;
    Point toolbar_drag_origin;
    bool hue_dragging = false;
    bool shade_dragging = false;
    bool capture_in_progress = false;
    // A frame of the live screen drawn over a copy of the desktop beneath (screen_pixels),
    // for a save: read back from the target, never shown.
    bool live_backdrop = false;
    // The first half of a character outside the Basic Multilingual Plane, waiting for its
    // second; 0 when none waits.
    char16_t pending_high_surrogate = 0;
    // The last pointer message on the desktop, from where the moves merged into the next one
    // are looked up.
    PointerSample pointer_sample;

    // Tools and keys
    ToolKind selected_tool = ToolKind::freehand;
    // The last tool chosen for good that makes shapes: what a show starts with.
    ToolKind drawing_tool = ToolKind::freehand;
    ByteOptional<ToolKind> temporary_tool;
    uint32_t held_key = 0;
    std::optional<TimePoint> held_since;
    ToolKind tool_before_pipette = ToolKind::freehand;

    // Dialogs, status message and settings
    DialogKind dialog = DialogKind::none;
    DialogHover dialog_hover = DialogHover::none;
    // The display the open dialog is centred on, fixed when it opened (overlay coordinates);
    // none centres it on the display under the pointer.
    std::optional<Rect> dialog_display;
    uint64_t settings_page = 0;
    std::optional<KeyAction> capture_slot; // whose key the Settings dialog waits for
    SettingsRecord pending_settings;
    std::optional<std::string> toast_text;
    TimePoint toast_expiry;
    ByteOptional<SnipBarButton> snip_bar_hover;
    std::optional<PixelBuffer> pipette_pixels;
    bool save_dialog_open = false; // a Save As dialog runs its modal loop
    // The Esc of the last Esc hotkey is still down: the hotkeys its auto-repeat brings are
    // no new presses.
    bool escape_held = false;
    // The last Delete press removed the picked shape alone: its auto-repeat clears nothing.
    bool delete_took_selection = false;
    // The magnified display; shapes and drags keep desktop coordinates whatever it shows.
    ViewZoom view;

    // Window and drawing resources
    WindowHandle hwnd = nullptr;
    RenderContext render; // with the two capture bitmaps
    Cursors cursors;

    // A placed shape picked up again for editing.
    ShapeSelection selection;

    // The laser, the spotlight and the highlighted cursor.
    Presenter presenter;
    // The picture opened from a file, until the overlay hides or shows a fresh screen.
    std::optional<OpenedPicture> opened;
    // The shapes of the kept drawing as last written for the next start (their chunk's bytes),
    // empty when none is on file.
    std::vector<uint8_t> kept_drawing_on_file;
};

// The drag that holds the pointer, if any.
enum class DragKind : uint8_t { none, shape, snip, toolbar, hue, shade, selection };

DragKind active_drag(const OverlayState& state);

// Sets the colour from bytes and recomputes hue, saturation and value from them.
void set_colour(UiState& ui, Rgb colour);

// Sets the tool in effect. Going to the highlighter or away from it swaps in the colour and
// width of the tool taken up; the picker takes no side, so a colour it samples goes to the
// tool it was started from.
void set_tool(UiState& ui, ToolKind tool);

// The colour and width of the highlighter and of the other tools, whichever is in use.
struct ToolStyle {
    Rgb colour;
    float width = 0.0f;
};
ToolStyle pen_style(const UiState& ui);
ToolStyle highlighter_style(const UiState& ui);

// The tool chosen for good (tapped or clicked), remembered as the drawing tool when it makes
// shapes. The tool in effect is the caller's.
void set_selected_tool(OverlayState& state, ToolKind tool);

// The toolbar's first place: centred near the top of a virtual screen of the given width,
// never closer than 20 pixels to its left edge.
float initial_toolbar_x(uint32_t width);

// Moves a capture's displays, pixels, origin and size into the state (the old ones go) and
// rebuilds the display menu's list and the menus' right bound from them.
void adopt_capture(OverlayState& state, DesktopCapture capture);

// The state start-up builds from the first capture and the settings.
OverlayState make_overlay_state(DesktopCapture capture, const SettingsRecord& settings,
                                const Cursors& cursors, WindowHandle hwnd, TimePoint now);

} // namespace zeplar
