/*
 * Turns a Shape into one line of text that unit tests can compare as plain strings. shape_text
 * writes the index of the variant's alternative and the colour first, then visits the variant so
 * that each kind adds its own values and points. shapes_text does the same for a list, keeping its
 * order, so a mismatch points at one element.
 */
#pragma once
// A shape written out field by field, so a test can tell two shapes apart and show how.
#include "overlay/state.h"

#include <sstream>
#include <string>

namespace zeplar::test {

inline std::string shape_text(const Shape& shape) {
    std::ostringstream out;
    const auto point = [&](Point p) { out << " (" << p.x << "," << p.y << ")"; };
    // The index tells apart kinds whose fields print alike, such as a line and an ellipse;
    // reordering the variant's alternatives changes this text. The colour channels are widened to
    // int because a stream would print a byte as a character.
    out << "kind " << shape.data.index() << " rgb " << int{shape.colour.r} << ","
        << int{shape.colour.g} << "," << int{shape.colour.b};
    std::visit(
        [&](const auto& s) {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, FreehandShape>) {
                out << " w " << s.width << " o " << s.opacity;
                for (Point p : s.points) {
                    point(p);
                }
            } else if constexpr (std::is_same_v<T, LineShape>) {
                // A line of width 4 and opacity 1 from (1,1) to (5,5) adds " w 4 o 1 (1,1) (5,5)".
                out << " w " << s.width << " o " << s.opacity;
                point(s.start);
                point(s.end);
            } else if constexpr (std::is_same_v<T, RectangleShape>) {
                out << " filled " << s.filled << " w " << s.width << " o " << s.opacity;
                point(s.start);
                point(s.end);
            } else if constexpr (std::is_same_v<T, EllipseShape>) {
                out << " w " << s.width << " o " << s.opacity;
                point(s.start);
                point(s.end);
            } else if constexpr (std::is_same_v<T, ArrowShape>) {
                out << " w " << s.width << " o " << s.opacity;
                point(s.tail);
                point(s.tip);
            } else if constexpr (std::is_same_v<T, BadgeShape>) {
                out << " w " << s.width << " o " << s.opacity << " number " << s.number;
                point(s.centre);
                point(s.target);
            } else if constexpr (std::is_same_v<T, CurveShape>) {
                out << " w " << s.width << " o " << s.opacity;
                point(s.start);
                point(s.control);
                point(s.end);
            } else if constexpr (std::is_same_v<T, TextShape>) {
                out << " size " << s.font_size << " text '" << s.text << "' backdrop "
                    << int{static_cast<uint8_t>(s.backdrop)};
                point(s.anchor);
            } else if constexpr (std::is_same_v<T, HighlighterShape>) {
                out << " w " << s.width;
                for (Point p : s.points) {
                    point(p);
                }
            } else {
                // Takes the kinds not named above and prints only their corners; an alternative
                // without start and end stops the build here, and one with further fields needs
                // its own branch.
                point(s.start);
                point(s.end);
            }
        },
        shape.data);
    return out.str();
}

inline std::vector<std::string> shapes_text(const std::vector<Shape>& shapes) {
    std::vector<std::string> out;
    for (const Shape& s : shapes) {
        out.push_back(shape_text(s));
    }
    return out;
}

} // namespace zeplar::test
