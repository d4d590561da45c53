#include "overlay/history.h"

#include "overlay/shape_edit.h"

#include <algorithm>

namespace zeplar {

namespace {
bool is_badge(const Shape& s) {
    return shape_kind(s) == ShapeKind::badge;
}

void forget_redo(ShapeHistory& history) {
    history.redo.clear();
    history.redo.shrink_to_fit();
    history.redo_edits.clear();
    history.redo_edits.shrink_to_fit();
    history.kept_marks.clear();
}

// The canvas's drawing goes beneath as the newest kept one, the one kept before under it.
void keep_current(ShapeHistory& history, bool earlier_show) {
    if (history.kept) {
        history.beneath.push_back(std::move(*history.kept));
    }
    history.kept = KeptDrawing{std::move(history.shapes), history.next_badge, earlier_show,
                               std::move(history.edits)};
    history.shapes = {};
    history.edits = {};
    history.next_badge = 1;
}

// An edit whose mark is the length of its list is that side's latest step.
bool latest_is_edit(const std::vector<ShapeEdit>& edits, size_t list_size) {
    // With A and B placed, changing A gives mark 2. Adding C makes the length 3, so undo takes C
    // first; back at length 2, the edit is next.
    return !edits.empty() && edits.back().mark == list_size;
}

// Undoing and redoing an edit are the same move: a changed shape swaps with the one it
// replaced, a removed one goes back to its place, one put back is taken out again. The edit
// then holds what the opposite move puts back.
void apply_edit(std::vector<Shape>& shapes, ShapeEdit& edit, bool forward) {
    if (edit.kind == ShapeEdit::Kind::restyled) {
        const ShapeStyle now = shape_style(shapes[edit.index]);
        apply_style(shapes[edit.index], edit.style);
        edit.style = now;
    } else if (edit.kind == ShapeEdit::Kind::changed) {
        std::swap(shapes[edit.index], edit.shape);
    } else if (forward) {
        edit.shape = std::move(shapes[edit.index]);
        shapes.erase(shapes.begin() + static_cast<std::ptrdiff_t>(edit.index));
    } else {
        shapes.insert(shapes.begin() + static_cast<std::ptrdiff_t>(edit.index),
                      std::move(edit.shape));
        edit.shape = Shape{};
    }
}

// Moves the latest edit of one side to the other, doing or undoing it on the way.
void move_edit(ShapeHistory& history, std::vector<ShapeEdit>& from, std::vector<ShapeEdit>& to,
               bool forward) {
    ShapeEdit edit = std::move(from.back());
    from.pop_back();
    apply_edit(history.shapes, edit, forward);
    // Read after apply_edit, since redoing a removal shortens shapes: from three shapes the mark
    // becomes 2, the length that undo will compare.
    edit.mark = forward ? history.shapes.size() : history.redo.size();
    to.push_back(std::move(edit));
}

} // namespace

void push_shape(ShapeHistory& history, Shape shape) {
    ++history.changes;
    if (is_badge(shape)) {
        ++history.next_badge;
    }
    history.shapes.push_back(std::move(shape));
    // A new shape ends the redo line; its memory goes at once. A cleared drawing goes with it;
    // an earlier show's stays beneath the new one.
    forget_redo(history);
    while (history.kept && !history.kept->earlier_show) {
        history.kept.reset();
        if (!history.beneath.empty()) {
            history.kept = std::move(history.beneath.back());
            history.beneath.pop_back();
        }
    }
}

Undone undo(ShapeHistory& history) {
    ++history.changes;
    if (latest_is_edit(history.edits, history.shapes.size())) {
        move_edit(history, history.edits, history.redo_edits, false);
        return Undone::edit;
    }
    if (history.shapes.empty()) {
        if (!history.kept) {
            return Undone::nothing;
        }
        const bool earlier = history.kept->earlier_show;
        // Steps of the drawing above wait to be redone: a redo keeps this one again first.
        if (!history.redo.empty() || !history.redo_edits.empty()) {
            history.kept_marks.push_back(
                KeptMark{history.redo.size(), history.redo_edits.size(), earlier});
        }
        history.shapes = std::move(history.kept->shapes);
        history.next_badge = history.kept->next_badge;
        history.edits = std::move(history.kept->edits);
        history.kept.reset();
        if (!history.beneath.empty()) {
            history.kept = std::move(history.beneath.back());
            history.beneath.pop_back();
        }
        return earlier ? Undone::earlier_drawing : Undone::cleared_drawing;
    }
    Shape shape = std::move(history.shapes.back());
    history.shapes.pop_back();
    if (is_badge(shape) && history.next_badge > 1) {
        --history.next_badge;
    }
    history.redo.push_back(std::move(shape));
    return Undone::shape;
}

void redo(ShapeHistory& history) {
    ++history.changes;
    const bool at_mark = !history.kept_marks.empty() &&
                         history.kept_marks.back().redo_size == history.redo.size() &&
                         history.kept_marks.back().redo_edits_size == history.redo_edits.size();
    if (at_mark) {
        const bool earlier = history.kept_marks.back().earlier_show;
        history.kept_marks.pop_back();
        keep_current(history, earlier);
        return;
    }
    if (latest_is_edit(history.redo_edits, history.redo.size())) {
        move_edit(history, history.redo_edits, history.edits, true);
        return;
    }
    if (history.redo.empty()) {
        return;
    }
    Shape shape = std::move(history.redo.back());
    history.redo.pop_back();
    if (is_badge(shape)) {
        ++history.next_badge;
    }
    history.shapes.push_back(std::move(shape));
}

void clear_shapes(ShapeHistory& history) {
    ++history.changes;
    history.shapes = {};
    history.redo = {};
    history.next_badge = 1;
    history.kept.reset();
    history.beneath = {};
    history.kept_marks = {};
    history.edits = {};
    history.redo_edits = {};
}

void keep_drawing(ShapeHistory& history, bool earlier_show) {
    ++history.changes;
    // A clear is always one undo step, also of a canvas its deletions emptied; a hide keeps
    // only a drawing with something in it.
    // A hide's drawing replaces every one kept before; a clear's lies over them.
    if (!history.shapes.empty() || (!earlier_show && !history.edits.empty())) {
        if (earlier_show) {
            history.kept.reset();
            history.beneath = {};
        }
        keep_current(history, earlier_show);
    } else if (history.kept && earlier_show) {
        history.kept->earlier_show = true;
    }
    history.shapes = {};
    history.next_badge = 1;
    // The edits went with the kept drawing, or belong to an emptied list that is not kept.
    history.edits = {};
    forget_redo(history);
}

bool can_undo(const ShapeHistory& history) {
    return !history.shapes.empty() || !history.edits.empty() || history.kept.has_value();
}

bool can_redo(const ShapeHistory& history) {
    return !history.redo.empty() || !history.redo_edits.empty();
}

bool replace_shape(ShapeHistory& history, size_t index, Shape shape) {
    ++history.changes;
    if (index >= history.shapes.size()) {
        return false;
    }
    std::swap(history.shapes[index], shape);
    history.edits.push_back(
        ShapeEdit{ShapeEdit::Kind::changed, index, std::move(shape), history.shapes.size(), {}});
    forget_redo(history);
    return true;
}

bool record_restyle(ShapeHistory& history, size_t index, const ShapeStyle& before) {
    if (index >= history.shapes.size()) {
        return false;
    }
    ShapeEdit edit{ShapeEdit::Kind::restyled, index, {}, history.shapes.size(), before};
    history.edits.push_back(std::move(edit));
    forget_redo(history);
    ++history.changes;
    return true;
}

bool remove_shape(ShapeHistory& history, size_t index) {
    ++history.changes;
    if (index >= history.shapes.size()) {
        return false;
    }
    ShapeEdit edit{ShapeEdit::Kind::removed, index, {}, 0, {}};
    apply_edit(history.shapes, edit, true);
    edit.mark = history.shapes.size();
    history.edits.push_back(std::move(edit));
    forget_redo(history);
    return true;
}

} // namespace zeplar
