#pragma once
// The modifier keys as they were when an input message was handled.

namespace zeplar {

struct Modifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

} // namespace zeplar
