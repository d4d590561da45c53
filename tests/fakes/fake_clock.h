#pragma once
// The test clock: time moves only when a test moves it.
#include "base/clock.h"

namespace zeplar::fake {

void set_now(TimePoint t);
void advance(Millis d);

} // namespace zeplar::fake
