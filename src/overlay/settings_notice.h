#pragma once
// Telling the person what went wrong with the settings file, once, in a message box.
#include "base/handles.h"

namespace zeplar {

// Shows every settings notice raised since the last call, each in its own box owned by the
// window (none: a box of its own). True when one of them said the settings were not saved.
bool tell_settings_notices(WindowHandle owner);

} // namespace zeplar
