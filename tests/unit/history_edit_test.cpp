#include "overlay/history.h"
#include "unit/shape_text.h"

#include <gtest/gtest.h>

namespace zeplar {
namespace {

using test::shapes_text;

// The end point's x is the one value that varies, so it serves as the identity of a line in the
// comparisons.
Shape line_to(float x) {
    return Shape{{0, 0, 255}, LineShape{4.0f, 1.0f, {0, 0}, {x, 0}}};
}

TEST(HistoryEdits, StepsOfBothKindsComeBackInTheOrderTheyWereMade) {
    ShapeHistory h;
    push_shape(h, line_to(1));                     // A
    push_shape(h, line_to(2));                     // B
    ASSERT_TRUE(replace_shape(h, 0, line_to(10))); // A changed
    push_shape(h, line_to(3));                     // C
    ASSERT_TRUE(remove_shape(h, 1));               // B removed
    // Removing B moved C from index 2 to 1, so this index now means C.
    ASSERT_TRUE(replace_shape(h, 1, line_to(30))); // C changed
    // The first entry is the state before any undo, which makes seen[i] the state after i undos:
    // six steps, seven entries.
    std::vector<std::vector<std::string>> seen{shapes_text(h.shapes)};
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(can_undo(h));
        undo(h);
        seen.push_back(shapes_text(h.shapes));
    }
    EXPECT_FALSE(can_undo(h));
    const std::vector<std::vector<Shape>> expected{
        {line_to(10), line_to(30)},
        {line_to(10), line_to(3)},             // C's change undone
        {line_to(10), line_to(2), line_to(3)}, // B back in its place
        {line_to(10), line_to(2)},             // C gone
        {line_to(1), line_to(2)},              // A's change undone
        {line_to(1)},
        {},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i], shapes_text(expected[i])) << "after " << i << " undos";
    }
    // Redo walks the same way back.
    for (size_t i = expected.size() - 1; i-- > 0;) {
        // The first pass has i = 5, because expected[6], the empty list, is where the undos ended.
        ASSERT_TRUE(can_redo(h));
        redo(h);
        EXPECT_EQ(shapes_text(h.shapes), shapes_text(expected[i])) << "redo to " << i;
    }
    EXPECT_FALSE(can_redo(h));
}

TEST(HistoryEdits, AnEditEmptiesBothRedoListsAsANewShapeDoes) {
    ShapeHistory h;
    push_shape(h, line_to(1));
    push_shape(h, line_to(2));
    ASSERT_TRUE(replace_shape(h, 0, line_to(5)));
    undo(h); // the change
    undo(h); // line 2
    // The undone line waits in redo and the undone change in redo_edits; the removal below must
    // empty both.
    ASSERT_EQ(h.redo.size(), 1u);
    ASSERT_EQ(h.redo_edits.size(), 1u);
    ASSERT_TRUE(remove_shape(h, 0));
    EXPECT_TRUE(h.redo.empty());
    EXPECT_TRUE(h.redo_edits.empty());
    EXPECT_FALSE(can_redo(h));
    // And a new shape empties the redo side of edits too.
    undo(h);
    // The undo above took back the removal, so there is an edit to redo until the next push.
    ASSERT_TRUE(can_redo(h));
    push_shape(h, line_to(9));
    EXPECT_FALSE(can_redo(h));
}

TEST(HistoryEdits, RemovingTheOnlyShapeCanStillBeUndone) {
    ShapeHistory h;
    push_shape(h, line_to(1));
    ASSERT_TRUE(remove_shape(h, 0));
    EXPECT_TRUE(h.shapes.empty());
    EXPECT_TRUE(can_undo(h));
    EXPECT_EQ(undo(h), Undone::edit);
    EXPECT_EQ(shapes_text(h.shapes), shapes_text({line_to(1)}));
}

TEST(HistoryEdits, AnIndexOutsideTheListChangesNothing) {
    ShapeHistory h;
    push_shape(h, line_to(1));
    EXPECT_FALSE(replace_shape(h, 1, line_to(2)));
    EXPECT_FALSE(remove_shape(h, 1));
    EXPECT_TRUE(h.edits.empty());
    EXPECT_EQ(shapes_text(h.shapes), shapes_text({line_to(1)}));
}

TEST(HistoryEdits, ClearingForgetsTheEdits) {
    ShapeHistory h;
    push_shape(h, line_to(1));
    ASSERT_TRUE(replace_shape(h, 0, line_to(2)));
    clear_shapes(h);
    EXPECT_FALSE(can_undo(h));
    EXPECT_TRUE(h.edits.empty());
    // A shape drawn afterwards is not mistaken for the edited one.
    push_shape(h, line_to(7));
    // An edit left over from before the clear would be undone here in place of the new line.
    undo(h);
    EXPECT_TRUE(h.shapes.empty());
}

TEST(HistoryEdits, AKeptDrawingComesBackWithItsEdits) {
    ShapeHistory h;
    push_shape(h, line_to(1));
    push_shape(h, line_to(2));
    ASSERT_TRUE(replace_shape(h, 0, line_to(10)));
    keep_drawing(h, false);
    EXPECT_TRUE(h.edits.empty());
    // The first undo brings the whole drawing back, the second reaches the change made inside it.
    EXPECT_EQ(undo(h), Undone::cleared_drawing);
    EXPECT_EQ(shapes_text(h.shapes), shapes_text({line_to(10), line_to(2)}));
    EXPECT_EQ(undo(h), Undone::edit);
    EXPECT_EQ(shapes_text(h.shapes), shapes_text({line_to(1), line_to(2)}));
}

TEST(HistoryEdits, ClearingAfterTheLastShapeWasRemovedLeavesNoStaleEdit) {
    ShapeHistory h;
    push_shape(h, line_to(1));
    ASSERT_TRUE(remove_shape(h, 0));
    keep_drawing(h, false);
    EXPECT_TRUE(h.edits.empty());
    push_shape(h, line_to(5)); // forgets the cleared drawing with its removal
    EXPECT_EQ(undo(h), Undone::shape);
    EXPECT_TRUE(h.shapes.empty());
    EXPECT_FALSE(can_undo(h));
}

// Every shape deleted one by one, then a clear: one undo takes back the clear, and the
// deletions come back one by one after it.
TEST(HistoryEdits, AClearOfACanvasEmptiedByDeletionsIsUndoneInOneStep) {
    ShapeHistory h;
    push_shape(h, line_to(1));
    push_shape(h, line_to(2));
    ASSERT_TRUE(remove_shape(h, 1));
    ASSERT_TRUE(remove_shape(h, 0));
    keep_drawing(h, false);
    ASSERT_TRUE(can_undo(h));
    EXPECT_EQ(undo(h), Undone::cleared_drawing);
    EXPECT_TRUE(h.shapes.empty());
    EXPECT_EQ(undo(h), Undone::edit);
    EXPECT_EQ(shapes_text(h.shapes), shapes_text({line_to(1)}));
    EXPECT_EQ(undo(h), Undone::edit);
    EXPECT_EQ(shapes_text(h.shapes), shapes_text({line_to(1), line_to(2)}));
}

// A clear over a drawing that lies beneath from an earlier show: the clear's drawing comes back
// first, the earlier one after it, and a new shape forgets only the cleared one.
TEST(HistoryEdits, AClearLiesOverTheEarlierShowsDrawing) {
    ShapeHistory h;
    push_shape(h, line_to(1));
    keep_drawing(h, true); // the earlier show's
    push_shape(h, line_to(2));
    keep_drawing(h, false); // cleared
    EXPECT_EQ(undo(h), Undone::cleared_drawing);
    EXPECT_EQ(shapes_text(h.shapes), shapes_text({line_to(2)}));
    EXPECT_EQ(undo(h), Undone::shape);
    EXPECT_EQ(undo(h), Undone::earlier_drawing);
    EXPECT_EQ(shapes_text(h.shapes), shapes_text({line_to(1)}));

    ShapeHistory g;
    push_shape(g, line_to(1));
    keep_drawing(g, true);
    push_shape(g, line_to(2));
    keep_drawing(g, false);
    push_shape(g, line_to(3)); // forgets the cleared drawing, not the earlier one
    EXPECT_EQ(undo(g), Undone::shape);
    EXPECT_EQ(undo(g), Undone::earlier_drawing);
    EXPECT_EQ(shapes_text(g.shapes), shapes_text({line_to(1)}));
}

// A hide keeps what is on the canvas: an emptied one leaves an earlier kept drawing alone.
TEST(HistoryEdits, AHideOfACanvasEmptiedByDeletionsKeepsNoEmptyDrawing) {
    ShapeHistory h;
    push_shape(h, line_to(1));
    ASSERT_TRUE(remove_shape(h, 0));
    keep_drawing(h, true);
    EXPECT_FALSE(can_undo(h));
}

} // namespace
} // namespace zeplar
