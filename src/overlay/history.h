#pragma once
// The history of finished shapes with the badge counter: undo, redo, clear and the kept
// drawing.
#include "overlay/state.h"

#include <cstddef>

namespace zeplar {

// A new shape ends the redo line and forgets a cleared drawing; an earlier show's drawing
// stays beneath it.
void push_shape(ShapeHistory& history, Shape shape);

// What an undo did.
enum class Undone : uint8_t { nothing, shape, cleared_drawing, earlier_drawing, edit };

// Takes back the latest step: an edit of a placed shape, or the last shape, which moves to
// the redo list; with neither left, brings a kept drawing back.
Undone undo(ShapeHistory& history);
// Does the latest undone step again.
void redo(ShapeHistory& history);
// Everything goes, a kept drawing too.
void clear_shapes(ShapeHistory& history);
// The canvas empties, but its shapes, badge counter and edits are kept for one undo (a clear
// keeps a canvas its deletions emptied too). An empty canvas at a hide leaves an earlier kept
// drawing as it is; earlier_show marks it as the drawing of a show that has ended.
void keep_drawing(ShapeHistory& history, bool earlier_show);
// Whether an undo or a redo would change anything.
bool can_undo(const ShapeHistory& history);
bool can_redo(const ShapeHistory& history);

// Edits of a placed shape, each one undo step. Like a new shape, an edit empties the redo
// side; the shapes keep their places and the badge counter stays, so badges keep their
// numbers. False, with nothing changed, when index is not in the list.
bool replace_shape(ShapeHistory& history, size_t index, Shape shape);
// The shape at index has been given a new look in place; `before` was its look. One step that
// keeps the old look alone.
bool record_restyle(ShapeHistory& history, size_t index, const ShapeStyle& before);
bool remove_shape(ShapeHistory& history, size_t index);

} // namespace zeplar
