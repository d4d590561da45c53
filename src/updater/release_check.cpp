#include "updater/release_check.h"

namespace zeplar {

// The release service is not asked yet: the start-up check finds nothing.
void startup_update_check() {}

} // namespace zeplar

namespace zeplar {

// The interactive check is not built yet: the command does nothing.
void start_update_flow(WindowHandle) {}

} // namespace zeplar
