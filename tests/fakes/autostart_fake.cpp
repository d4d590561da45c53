/*
 * Keeps the autostart entry in one in-memory key that set_autostart writes and run_key_state reads
 * back, with flags that make either side fail.
 */
#include "base/files.h"
#include "fake_autostart.h"
#include "settings/autostart.h"

namespace zeplar {

fake::RunKey& fake::run_key() {
    static RunKey key;
    return key;
}

void fake::reset_run_key() {
    run_key() = RunKey{};
}

bool autostart_enabled() {
    return run_key_state() == RunKeyState::value_present;
}

RunKeyState run_key_state() {
    const auto& key = fake::run_key();
    if (!key.readable) {
        return RunKeyState::key_unavailable;
    }
    return key.value ? RunKeyState::value_present : RunKeyState::value_absent;
}

void set_autostart(bool on) {
    auto& key = fake::run_key();
    // Logged before the writable check, so a refused change still shows up.
    key.set_calls.push_back(on);
    if (!key.writable) {
        return;
    }
    if (!on) {
        key.value.reset();
        return;
    }
    // Without an executable path the previous value stays.
    if (const auto exe = executable_path()) {
        key.value = "\"" + *exe + "\"";
    }
}

} // namespace zeplar
