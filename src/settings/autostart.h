#pragma once
// Seam: start with Windows, one string value "Zeplar" under the current user's Run key,
// holding the quoted path of the running executable.
#include <cstdint>

namespace zeplar {

// True when the value exists, whatever its data and type.
bool autostart_enabled();

// Writes the value with the current executable path, or deletes it. Failures are silent.
void set_autostart(bool on);

enum class RunKeyState : uint8_t { key_unavailable, value_absent, value_present };

// Whether the Run key opens for reading and, if it does, whether the value exists.
RunKeyState run_key_state();

} // namespace zeplar
