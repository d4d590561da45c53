#pragma once
// A placed shape picked up again: its box and handles, as one layout that drawing and hit
// testing share, and the edits made through it, each one undo step.
#include "overlay/state.h"

#include <array>
#include <optional>

namespace zeplar {

inline constexpr size_t SELECTION_HANDLE_LIMIT = 8;
// Handles are squares this wide on the screen, whatever the zoom.
inline constexpr float SELECTION_HANDLE_SIZE = 10.0f;
// The dashed box stands this far off the shape's paint on the screen.
inline constexpr float SELECTION_PADDING = 4.0f;

struct SelectionHandleBox {
    SelectionHandle handle = SelectionHandle::top_left;
    Rect rect;
};

// In screen coordinates; the box's sides and the handles' edges lie on pixel centres. The eight box
// handles go clockwise from the top-left corner; a line or an arrow has its start and end instead,
// a curve its start, control and end.
struct SelectionLayout {
    Rect box;
    // The zoomed display the shape is shown on: nothing of the layout is drawn or hit beyond.
    std::optional<Rect> clip;
    std::array<SelectionHandleBox, SELECTION_HANDLE_LIMIT> handles;
    size_t handle_count = 0;
};

// The layout of a shape as the view shows it.
SelectionLayout shape_selection_layout(const Shape& shape, const ViewZoom& view);
// The layout of the picked shape; none without one, or while it is open for typing.
std::optional<SelectionLayout> selection_layout(const OverlayState& state);

// The first handle whose square holds the screen point, edges included.
std::optional<SelectionHandle> selection_handle_at(const SelectionLayout& layout, Point screen);

// The picked shape, if the selection still names one in the list.
const Shape* selected_shape(const OverlayState& state);

// The picked shape's stroke width (for a text, the width of its font size); none without a
// picked shape that has one.
std::optional<float> selection_width(const OverlayState& state);

// Picks the topmost shape at a screen point, or drops the selection over empty canvas.
// True when the selection changed.
bool select_shape_at(OverlayState& state, Point screen);
// Drops the selection; a drag of it ends with the shape back as it was. True when there was
// one.
bool drop_selection(OverlayState& state);

// A left press on the canvas as the selection sees it, true when it took the press. With
// Alt, the topmost shape under the point is picked (a handle of the picked shape wins) and
// its drag starts; over empty canvas the selection is dropped and the press taken all the
// same. Without Alt, a press on the picked shape or its handles drags it; anywhere else the
// selection is dropped and the press is left to the tool.
bool press_for_selection(OverlayState& state, Point screen, bool alt);

// Starts dragging the picked shape: by the handle under the screen point, else by its body
// when the point picks it; the mouse is captured. False when the point is on neither.
bool begin_selection_drag(OverlayState& state, Point screen);
// The shape follows the pointer, moved or resized from where it was when the drag began.
// False when no drag runs.
bool follow_selection_drag(OverlayState& state, Point screen, bool keep_proportions);
// The drag ends at the release point and becomes one undo step, unless the shape ended where
// it began. The mouse is given back. False when no drag ran; a drag whose shape has left
// the list meanwhile ends without a step.
bool finish_selection_drag(OverlayState& state, Point screen, bool keep_proportions);
// The drag ends with the shape back as it was. False when no drag ran. give_back: the mouse
// is released; not when another window has taken it already.
bool cancel_selection_drag(OverlayState& state, bool give_back = true);

// Removes the picked shape alone, one undo step; the selection goes with it.
bool delete_selection(OverlayState& state);
// Restyles the picked shape, one undo step each; false when nothing changed.
bool recolour_selection(OverlayState& state, Rgb colour);
bool set_selection_width(OverlayState& state, float width);
bool set_selection_opacity(OverlayState& state, float opacity);
// A picked text's plate goes to the next in Ctrl+B's order, one undo step; gives the new
// plate, none without a picked text.
std::optional<TextBackdrop> cycle_selection_backdrop(OverlayState& state);
// set_selection_width for a wheel notch: notches that follow on the same shape with nothing
// between are one step, and notches that bring the width back to where it was leave none.
bool wheel_selection_width(OverlayState& state, float width);

// A colour slider drag restyles the picked shape as one step: at its start the shape as it
// is is kept, while it runs the shape takes each colour at once, and its end records the
// change (none when the colour came back to where it was). False without a picked shape or
// a slider drag of it.
bool begin_selection_recolour(OverlayState& state);
bool follow_selection_recolour(OverlayState& state, Rgb colour);
bool finish_selection_recolour(OverlayState& state);

// Opens a text shape for typing again: its text in the buffer, the caret after it, at its
// place. The shape stays in the list, as it was, until the typing ends; the selection is
// dropped. False when the shape is no text.
bool reopen_text(OverlayState& state, size_t index);
// The shape a frame leaves out: the text open for typing, drawn as it is typed instead.
std::optional<size_t> hidden_shape(const OverlayState& state);
// Ends the typing: the edited text replaces the shape's as one undo step (with its place,
// colour and size); blank text removes the shape, one step too; the same text is no step.
// False when no text shape is open.
bool commit_text_edit(OverlayState& state);
// Ends the typing and leaves the shape as it was. False when no text shape is open.
bool cancel_text_edit(OverlayState& state);

} // namespace zeplar
