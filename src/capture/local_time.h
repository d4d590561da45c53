#pragma once
// A moment on the person's wall clock: the date and time as the system shows them, in the
// time zone and with the daylight saving it applies.
#include <cstdint>

namespace zeplar {

struct LocalTime {
    int32_t year = 1970;
    uint8_t month = 1;  // 1 to 12
    uint8_t day = 1;    // 1 to 31
    uint8_t hour = 0;   // 0 to 23
    uint8_t minute = 0; // 0 to 59
    uint8_t second = 0; // 0 to 59
};

} // namespace zeplar
