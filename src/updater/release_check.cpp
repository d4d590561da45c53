#include "updater/release_check.h"

namespace zeplar {

// The release service is not asked yet: the start-up check finds nothing.
void startup_update_check() {}

} // namespace zeplar
