#pragma once
// The release check against the release service: the silent one at start-up and the
// interactive one behind "Check for Updates...".
#include "base/handles.h"
#include "settings/settings.h"
#include "updater/pending_update.h"
#include "updater/updater_seam.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zeplar {

inline constexpr uint32_t STARTUP_CHECK_DELAY_MS = 3000;

enum class CheckOutcome : uint8_t { newer_release, no_newer_release, failed };

struct ReleaseCheck {
    CheckOutcome outcome = CheckOutcome::failed;
    ReleaseInfo release; // the newer release
    std::string error;   // what failed, in the language asked for
};

// Asks the release service for its latest release and compares it with this program. An
// answer without "tag_name" (an error document, say) is no newer release.
ReleaseCheck check_latest_release(Language language);

// Runs on its own thread at start-up when the update check is on: waits, asks once and
// remembers a newer release silently. Nothing escapes it, not even an exception.
void startup_update_check() noexcept;

// "Check for Updates...": the interactive flow on a thread of its own, with message boxes
// owned by the given window. A pending release is offered without asking the service.
// While one flow runs (asking, offering or installing), starting another starts nothing
// and answers false. An exception that escapes the flow is shown in the error box of the
// step it came from: nothing escapes the thread.
void run_update_flow(WindowHandle owner) noexcept;
bool start_update_flow(WindowHandle owner);

// Starts the body on a thread of its own. A thread that cannot be started is no reason to
// end the program: the body is then simply not run, and the answer is false.
using ThreadStarter = void (*)(std::function<void()> body);
void start_detached_thread(std::function<void()> body); // a std::thread, detached
bool start_background(std::function<void()> body, ThreadStarter starter = start_thread) noexcept;

} // namespace zeplar
