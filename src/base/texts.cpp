/*
 * Fills patterns in one pass from left to right and drops surplus values: "{} of {}" with 3, 7 and
 * 9 gives "3 of 7".
 */
#include "base/texts.h"

namespace zeplar {

std::string format_text(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string out;
    const std::string_view* next = values.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (next != values.end() && pattern[i] == '{' && i + 1 < pattern.size() &&
            pattern[i + 1] == '}') {
            out += *next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

} // namespace zeplar
