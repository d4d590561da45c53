#pragma once
// The release check against the release service.

namespace zeplar {

// Runs on its own thread at start-up when the update check is on: waits, asks once and
// remembers a newer release silently.
void startup_update_check();

} // namespace zeplar

#include "base/handles.h"

namespace zeplar {

// "Check for Updates...": the interactive check on a thread of its own, with message boxes
// owned by the given window.
void start_update_flow(WindowHandle owner);

} // namespace zeplar
