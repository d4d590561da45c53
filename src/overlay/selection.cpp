/*
 * Keeps one placed shape picked and lets it be moved, resized, restyled, deleted or, for a text,
 * retyped. The pick is a place in history.shapes, which can outlive the shape, so it is read
 * through selected_shape. Drags and the colour slider write straight into the shape and keep its
 * former state aside, and finishing them records a single undo step. Both must be ended while the
 * index still names their shape, so the functions that change the index do that first.
 */
#include "overlay/selection.h"

#include "base/utf8.h"
#include "overlay/history.h"
#include "overlay/picking.h"
#include "overlay/pointer.h"
#include "overlay/shape_edit.h"
#include "overlay/window.h"

#include <cmath>
#include <string>

namespace zeplar {

namespace {

// Centred on the pixel that holds the point, so that its edges cover whole pixels.
Rect handle_square(Point point) {
    const float half = SELECTION_HANDLE_SIZE / 2.0f;
    const Point centre{std::floor(point.x) + 0.5f, std::floor(point.y) + 0.5f};
    return Rect{centre.x - half, centre.y - half, centre.x + half, centre.y + half};
}

// Nothing checks the room here: layout.handles must hold the eight that add_box_handles puts in.
void add_handle(SelectionLayout& layout, SelectionHandle handle, Point centre) {
    layout.handles[layout.handle_count++] = SelectionHandleBox{handle, handle_square(centre)};
}

// The order decides overlaps, since selection_handle_at returns the first match. On a very small
// box the top left corner wins over its neighbours.
void add_box_handles(SelectionLayout& layout) {
    const Rect& b = layout.box;
    const float mx = (b.left + b.right) / 2.0f;
    const float my = (b.top + b.bottom) / 2.0f;
    add_handle(layout, SelectionHandle::top_left, {b.left, b.top});
    add_handle(layout, SelectionHandle::top, {mx, b.top});
    add_handle(layout, SelectionHandle::top_right, {b.right, b.top});
    add_handle(layout, SelectionHandle::right, {b.right, my});
    add_handle(layout, SelectionHandle::bottom_right, {b.right, b.bottom});
    add_handle(layout, SelectionHandle::bottom, {mx, b.bottom});
    add_handle(layout, SelectionHandle::bottom_left, {b.left, b.bottom});
    add_handle(layout, SelectionHandle::left, {b.left, my});
}

// These handles sit on the shape's own points, which are desktop points and need the view applied;
// the box for the other kinds is on the screen already.
void add_point_handles(SelectionLayout& layout, const Shape& shape, const ViewZoom& view) {
    const auto add = [&](SelectionHandle handle, Point p) {
        add_handle(layout, handle, desktop_to_screen(view, p));
    };
    switch (shape_kind(shape)) {
    case ShapeKind::line: {
        const auto& s = std::get<LineShape>(shape.data);
        add(SelectionHandle::start, s.start);
        add(SelectionHandle::end, s.end);
        return;
    }
    case ShapeKind::arrow: {
        const auto& s = std::get<ArrowShape>(shape.data);
        add(SelectionHandle::start, s.tail);
        add(SelectionHandle::end, s.tip);
        return;
    }
    case ShapeKind::curve: {
        const auto& s = std::get<CurveShape>(shape.data);
        add(SelectionHandle::start, s.start);
        add(SelectionHandle::control, s.control);
        add(SelectionHandle::end, s.end);
        return;
    }
    default:
        return;
    }
}

// Casting const away is sound because the shape belongs to the state, which the caller passes as
// non-const.
Shape* selected(OverlayState& state) {
    return const_cast<Shape*>(selected_shape(state));
}

// One undo step for a restyle of the picked shape, made in place; a slider drag's colour is
// recorded first.
template <class Change>
bool restyle(OverlayState& state, Change change) {
    (void)finish_selection_recolour(state);
    Shape* shape = selected(state);
    // A running drag rebuilds the shape from its own earlier copy, so a restyle made now would be
    // overwritten by the next move.
    if (!shape || state.selection.drag) {
        return false;
    }
    const ShapeStyle before = shape_style(*shape);
    // A change that leaves the shape as it was, or does not apply to its kind, records no step.
    if (!change(*shape)) {
        return false;
    }
    return record_restyle(state.history, *state.selection.index, before);
}

// The place is checked each time, as the list may have changed since the text was opened and
// another kind of shape may stand there.
bool text_edit_open(const OverlayState& state) {
    const std::optional<size_t> index = state.selection.text_edit;
    return index && *index < state.history.shapes.size() &&
           shape_kind(state.history.shapes[*index]) == ShapeKind::text;
}

// Forgetting text_edit along with the buffer matters: otherwise the next new text would be taken
// for an edit of this shape.
void end_typing(OverlayState& state) {
    state.text_active = false;
    state.text_buffer.clear();
    state.selection.text_edit.reset();
}

} // namespace

SelectionLayout shape_selection_layout(const Shape& shape, const ViewZoom& view) {
    const Rect extent = shape_extent(shape);
    const float reach = shape_reach(shape);
    // The reach widens the extent on every side, so the box surrounds the paint and not just the
    // shape's points.
    const Rect painted{extent.left - reach, extent.top - reach, extent.right + reach,
                       extent.bottom + reach};
    SelectionLayout layout;
    layout.clip = zoomed_area(view, painted);
    const Rect on_screen = desktop_to_screen(view, painted);
    // On pixel centres, so that the thin outline covers whole pixels.
    layout.box = Rect{std::floor(on_screen.left - SELECTION_PADDING) + 0.5f,
                      std::floor(on_screen.top - SELECTION_PADDING) + 0.5f,
                      std::ceil(on_screen.right + SELECTION_PADDING) - 0.5f,
                      std::ceil(on_screen.bottom + SELECTION_PADDING) - 0.5f};
    if (has_point_handles(shape)) {
        add_point_handles(layout, shape, view);
    } else {
        add_box_handles(layout);
    }
    return layout;
}

std::optional<SelectionLayout> selection_layout(const OverlayState& state) {
    const Shape* shape = selected_shape(state);
    // A picked shape hidden by its own text edit gets no box. The index is set by the time the two
    // are compared, so two empty values cannot match here.
    if (!shape || hidden_shape(state) == state.selection.index) {
        return std::nullopt;
    }
    return shape_selection_layout(*shape, state.view);
}

std::optional<SelectionHandle> selection_handle_at(const SelectionLayout& layout, Point screen) {
    // A handle outside the clip cannot be grabbed, even where its square contains the point.
    if (layout.clip && !contains(*layout.clip, screen)) {
        return std::nullopt;
    }
    for (size_t i = 0; i < layout.handle_count; ++i) {
        if (contains(layout.handles[i].rect, screen)) {
            return layout.handles[i].handle;
        }
    }
    return std::nullopt;
}

// Null when nothing is picked or the list has become too short. The pointer leads into the list
// and must not be kept across a change to it.
const Shape* selected_shape(const OverlayState& state) {
    const std::optional<size_t> index = state.selection.index;
    if (!index || *index >= state.history.shapes.size()) {
        return nullptr;
    }
    return &state.history.shapes[*index];
}

std::optional<float> selection_width(const OverlayState& state) {
    const Shape* shape = selected_shape(state);
    return shape ? shape_width(*shape) : std::nullopt;
}

// Over empty canvas nothing is picked, which clears the selection. Returns whether the pick
// changed, so pressing the shape already picked gives false and leaves its drag or recolour alone.
bool select_shape_at(OverlayState& state, Point screen) {
    const std::optional<size_t> picked =
        pick_shape(state.history.shapes, desktop_point(state, screen), zoom_at(state.view, screen));
    if (picked == state.selection.index) {
        return false;
    }
    (void)finish_selection_recolour(state);
    (void)cancel_selection_drag(state);
    // Only now may the index change: the two calls above use it to find the shape they record or
    // put back.
    state.selection.index = picked;
    return true;
}

bool drop_selection(OverlayState& state) {
    if (!state.selection.index) {
        return false;
    }
    (void)finish_selection_recolour(state);
    (void)cancel_selection_drag(state);
    state.selection.index.reset();
    return true;
}

// Without Alt, a press on the picked shape or its handles starts a drag; any other press drops the
// selection and returns false, leaving the press for other use. With Alt the press is always used
// up: a handle is dragged, otherwise the shape under the point is picked and dragged at once.
bool press_for_selection(OverlayState& state, Point screen, bool alt) {
    const std::optional<SelectionLayout> layout = selection_layout(state);
    const bool on_handle = layout && selection_handle_at(*layout, screen);
    // With Alt, the picked shape's body is deliberately passed over, so that a nearer or higher
    // shape can be picked instead of dragging the old one again.
    if (!alt || on_handle) {
        if (begin_selection_drag(state, screen)) {
            return true;
        }
        if (!alt) {
            (void)drop_selection(state);
            return false;
        }
    }
    (void)select_shape_at(state, screen);
    if (state.selection.index) {
        (void)begin_selection_drag(state, screen);
    }
    return true;
}

bool begin_selection_drag(OverlayState& state, Point screen) {
    const Shape* shape = selected_shape(state);
    const std::optional<SelectionLayout> layout = selection_layout(state);
    if (!shape || !layout || state.selection.drag) {
        return false;
    }
    const Point desktop = desktop_point(state, screen);
    const std::optional<SelectionHandle> handle = selection_handle_at(*layout, screen);
    // The handle is looked for first because handles can lie well off the outline, where shape_at
    // would refuse the point.
    if (!handle && !shape_at(*shape, desktop, zoom_at(state.view, screen))) {
        return false;
    }
    // The copy of the shape is what each move starts from and what a cancelled drag puts back.
    state.selection.drag = SelectionDrag{handle, desktop, *shape};
    capture_pointer(state.hwnd);
    return true;
}

// Each move applies the whole distance from the start to the copy made at the press, so rounding
// does not pile up. With the start at (100,100) and the pointer at (130,90), the copy is shifted
// by (30,-10), however many moves came between. Nothing enters the history yet.
bool follow_selection_drag(OverlayState& state, Point screen, bool keep_proportions) {
    Shape* shape = selected(state);
    if (!shape || !state.selection.drag) {
        return false;
    }
    const SelectionDrag& drag = *state.selection.drag;
    const Point now = desktop_point(state, screen);
    const Point delta{now.x - drag.start.x, now.y - drag.start.y};
    if (drag.handle) {
        *shape = resized_shape(drag.before, *drag.handle, delta, keep_proportions);
    } else {
        *shape = drag.before;
        move_shape(*shape, delta);
    }
    return true;
}

bool finish_selection_drag(OverlayState& state, Point screen, bool keep_proportions) {
    if (!state.selection.drag) {
        return false;
    }
    // Takes in the release point itself, which may differ from the last move.
    const bool shape_there = follow_selection_drag(state, screen, keep_proportions);
    SelectionDrag drag = std::move(*state.selection.drag);
    // The drag leaves the state before the capture is released, so that anything set off by losing
    // the capture finds no drag to cancel.
    state.selection.drag.reset();
    release_pointer_capture();
    // The list changed under the drag (an undo took the shape): the drag ends with nothing.
    if (!shape_there) {
        return true;
    }
    // The index is valid here, since the last follow found the shape.
    const size_t index = *state.selection.index;
    // A drag that ends where it began leaves the shape as it was and no step behind.
    if (desktop_point(state, screen) == drag.start) {
        state.history.shapes[index] = std::move(drag.before);
        return true;
    }
    // The original goes back into the list first, so that replace_shape meets the state from
    // before the drag and the whole drag becomes one step.
    Shape after = std::move(state.history.shapes[index]);
    state.history.shapes[index] = std::move(drag.before);
    (void)replace_shape(state.history, index, std::move(after));
    return true;
}

// Puts the shape back as it was at the press, with no undo step. With give_back false the pointer
// capture is left untouched.
bool cancel_selection_drag(OverlayState& state, bool give_back) {
    if (!state.selection.drag) {
        return false;
    }
    // The shape may have left the list during the drag; the drag is then simply forgotten.
    if (Shape* shape = selected(state)) {
        *shape = std::move(state.selection.drag->before);
    }
    state.selection.drag.reset();
    if (give_back) {
        release_pointer_capture();
    }
    return true;
}

// A slider colour in progress is recorded before the removal, as a step of its own. During a drag
// nothing is deleted.
bool delete_selection(OverlayState& state) {
    (void)finish_selection_recolour(state);
    if (!selected_shape(state) || state.selection.drag) {
        return false;
    }
    const size_t index = *state.selection.index;
    // Cleared before the removal, so that the selection does not pass to whichever shape takes
    // this place in the list.
    state.selection.index.reset();
    return remove_shape(state.history, index);
}

bool recolour_selection(OverlayState& state, Rgb colour) {
    return restyle(state, [colour](Shape& s) { return set_shape_colour(s, colour); });
}

bool set_selection_width(OverlayState& state, float width) {
    return restyle(state, [width](Shape& s) { return set_shape_width(s, width); });
}

// Gathers successive wheel notches into one undo step. From width 4, a notch to 5 records a step
// that keeps 4, a notch to 6 only changes the shape, and a return to 4 removes the step again.
bool wheel_selection_width(OverlayState& state, float width) {
    const std::optional<std::pair<size_t, uint64_t>> step = state.selection.wheel_step;
    Shape* shape = selected(state);
    // The last step may be continued only if it belongs to this shape and the change count has not
    // moved since. Any other edit, undo or redo that counts as a change therefore starts a new
    // step.
    if (shape && !state.selection.drag && !state.selection.recolour_before && step &&
        step->first == *state.selection.index && step->second == state.history.changes &&
        !state.history.edits.empty()) {
        // The step keeps the look from before the first notch; back at it, there is no step.
        const bool changed = set_shape_width(*shape, width);
        if (shape_style(*shape) == state.history.edits.back().style) {
            state.history.edits.pop_back();
            // Taking the step away is a change to the history too, so it is counted like one.
            ++state.history.changes;
            state.selection.wheel_step.reset();
        }
        return changed;
    }
    if (!set_selection_width(state, width)) {
        return false;
    }
    // The count is read after the step was recorded; read earlier, it would not match at the next
    // notch.
    state.selection.wheel_step = std::pair{*state.selection.index, state.history.changes};
    return true;
}

bool set_selection_opacity(OverlayState& state, float opacity) {
    return restyle(state, [opacity](Shape& s) { return set_shape_opacity(s, opacity); });
}

// Returns the backdrop now in use, or none when the picked shape is not a text or the restyle was
// refused, for instance during a drag.
std::optional<TextBackdrop> cycle_selection_backdrop(OverlayState& state) {
    const Shape* shape = selected_shape(state);
    if (!shape || shape_kind(*shape) != ShapeKind::text) {
        return std::nullopt;
    }
    const TextBackdrop next = next_backdrop(std::get<TextShape>(shape->data).backdrop);
    if (!restyle(state, [next](Shape& s) { return set_text_backdrop(s, next); })) {
        return std::nullopt;
    }
    return next;
}

// Remembers the look before the slider moves. A recolour still open is finished first, so its step
// is not lost when the remembered look is replaced.
bool begin_selection_recolour(OverlayState& state) {
    const Shape* shape = selected_shape(state);
    if (!shape || state.selection.drag) {
        return false;
    }
    (void)finish_selection_recolour(state);
    state.selection.recolour_before = shape_style(*shape);
    return true;
}

// Changes the shape at once without touching the history; finish_selection_recolour turns all the
// moves into one step.
bool follow_selection_recolour(OverlayState& state, Rgb colour) {
    Shape* shape = selected(state);
    if (!shape || !state.selection.recolour_before) {
        return false;
    }
    (void)set_shape_colour(*shape, colour);
    return true;
}

// Must run while the index still names the recoloured shape. Returns true whenever a recolour was
// open, even if it left no step.
bool finish_selection_recolour(OverlayState& state) {
    if (!state.selection.recolour_before) {
        return false;
    }
    const ShapeStyle before = *state.selection.recolour_before;
    state.selection.recolour_before.reset();
    const Shape* shape = selected_shape(state);
    if (!shape) {
        return true; // the shape left the list meanwhile
    }
    // The slider came back to the colour it started from, so there is nothing to undo.
    if (shape->colour == before.colour) {
        return true;
    }
    // The shape holds the slider's colour already: the step keeps the look it had before.
    (void)record_restyle(state.history, *state.selection.index, before);
    return true;
}

bool reopen_text(OverlayState& state, size_t index) {
    if (index >= state.history.shapes.size() ||
        shape_kind(state.history.shapes[index]) != ShapeKind::text) {
        return false;
    }
    // The typing takes the selection's place: its box goes, and Esc ends the typing first.
    (void)drop_selection(state);
    // Read only after the selection is dropped, since that may put back a shape that was being
    // dragged, perhaps this very text.
    const auto& text = std::get<TextShape>(state.history.shapes[index].data);
    state.text_active = true;
    state.text_anchor = text.anchor;
    state.text_buffer = text.text;
    state.typed_backdrop = text.backdrop;
    // The shape stays in the list while it is typed over; hidden_shape names it so that it can be
    // left out meanwhile.
    state.selection.text_edit = index;
    return true;
}

std::optional<size_t> hidden_shape(const OverlayState& state) {
    if (!state.text_active || !text_edit_open(state)) {
        return std::nullopt;
    }
    return state.selection.text_edit;
}

// Returns false when no placed text is being edited, including when the typed text is a new one,
// and then leaves the typing as it is. Otherwise true, even if nothing had changed.
bool commit_text_edit(OverlayState& state) {
    if (!state.text_active || !text_edit_open(state)) {
        return false;
    }
    const size_t index = *state.selection.text_edit;
    // The index and the typed text are copied out first, because end_typing clears both.
    const std::string typed(trim_unicode_space(state.text_buffer));
    end_typing(state);
    // Emptying a text, or leaving only blanks, deletes the shape.
    if (typed.empty()) {
        (void)remove_shape(state.history, index);
        return true;
    }
    // The edit is made on a copy, so the list still holds the old text when replace_shape records
    // the change. The same text with the same backdrop leaves no step.
    Shape after = state.history.shapes[index];
    auto& text = std::get<TextShape>(after.data);
    if (text.text != typed || text.backdrop != state.typed_backdrop) {
        text.text = typed;
        text.backdrop = state.typed_backdrop;
        (void)replace_shape(state.history, index, std::move(after));
    }
    return true;
}

// The placed shape was not touched by the typing, so ending the edit is enough to show it again as
// it was.
bool cancel_text_edit(OverlayState& state) {
    if (!state.text_active || !text_edit_open(state)) {
        return false;
    }
    end_typing(state);
    return true;
}

} // namespace zeplar
