#include "updater/release_check.h"

#include "updater/http.h"
#include "updater/install.h"
#include "updater/release_reader.h"
#include "updater/release_service.h"
#include "updater/update_texts.h"
#include "updater/updater_seam.h"
#include "updater/version.h"

#include <atomic>
#include <memory>
#include <thread>

namespace zeplar {

ReleaseCheck check_latest_release(Language language) {
    HttpResult answer =
        http_get(RELEASE_API_PATH, HttpTarget::api_path, language, RELEASE_DOCUMENT_LIMITS);
    if (!answer.body) {
        return {CheckOutcome::failed, {}, std::move(answer.error)};
    }
    const std::string text = decode_utf8_lossy(*answer.body);
    auto release = read_release(text);
    // The order matters: the tag is looked at only when a release was read. The release owns
    // copies of its strings, so it may outlive text.
    if (!release || !is_newer_version(release->tag_name)) {
        return {CheckOutcome::no_newer_release, {}, {}};
    }
    return {CheckOutcome::newer_release, std::move(*release), {}};
}

void startup_update_check() noexcept {
    try {
        pause_thread(STARTUP_CHECK_DELAY_MS);
        // Errors are dropped: nobody asked, so nobody is told.
        const ReleaseCheck check = check_latest_release(current_settings().language);
        if (check.outcome == CheckOutcome::newer_release) {
            set_pending_update(check.release);
        }
    } catch (...) {
        // Nor of this: the next "Check for Updates..." asks again and tells.
    }
}

namespace {

void show_error_box(WindowHandle owner, Language language, const std::string& text) {
    show_message_box(owner, text, std::string(update_text(UpdateText::error_caption, language)),
                     BoxKind::error);
}

enum class FlowStep : uint8_t { checking, installing };

void show_up_to_date_box(WindowHandle owner, Language language) {
    show_message_box(owner, up_to_date_text(language),
                     std::string(update_text(UpdateText::up_to_date_caption, language)),
                     BoxKind::information);
}

void run_flow_steps(WindowHandle owner, Language& language, FlowStep& step) {
    language = current_settings().language;
    auto release = pending_update();
    // A release found earlier is offered at once, but asked for again before it is
    // installed: its file may have been replaced or removed since, or a newer one be out.
    bool asked_now = !release.has_value();
    if (asked_now) {
        ReleaseCheck check = check_latest_release(language);
        switch (check.outcome) {
        case CheckOutcome::failed:
            show_error_box(owner, language, check_error_text(language, check.error));
            return;
        case CheckOutcome::no_newer_release:
            show_up_to_date_box(owner, language);
            return;
        case CheckOutcome::newer_release:
            set_pending_update(check.release);
            release = std::move(check.release);
            break;
        }
    }
    for (;;) {
        const bool accepted =
            show_message_box(owner, offer_text(language, *release),
                             std::string(update_text(UpdateText::offer_caption, language)),
                             BoxKind::yes_no_question);
        if (!accepted) {
            return;
        }
        if (asked_now) {
            break;
        }
        ReleaseCheck check = check_latest_release(language);
        if (check.outcome == CheckOutcome::failed) {
            show_error_box(owner, language, check_error_text(language, check.error));
            return;
        }
        if (check.outcome == CheckOutcome::no_newer_release) {
            forget_pending_update(); // withdrawn: nothing is announced any more
            show_up_to_date_box(owner, language);
            return;
        }
        set_pending_update(check.release);
        asked_now = true;
        const bool same_release = check.release.tag_name == release->tag_name;
        release = std::move(check.release);
        if (same_release) {
            break;
        }
        // Another release than the one accepted: the person decides on that one.
    }
    step = FlowStep::installing;
    if (install_release(owner, language, *release) == InstallEnd::failed) {
        // The next check asks the service rather than offering what just failed.
        forget_pending_update();
    }
}

} // namespace

void run_update_flow(WindowHandle owner) noexcept {
    // The default language until the settings are read.
    Language language = Language::Hungarian;
    FlowStep step = FlowStep::checking;
    try {
        run_flow_steps(owner, language, step);
    } catch (...) {
        try {
            const std::string error = caught_exception_text(language);
            show_error_box(owner, language,
                           step == FlowStep::installing ? install_error_text(language, error)
                                                        : check_error_text(language, error));
        } catch (...) {
            // Not even the box could be made: the flow ends without a word.
        }
    }
}

namespace {

std::atomic<bool> UPDATE_FLOW_RUNNING{false};

// Held by the flow's body: the slot is free again when the last copy of the body is gone,
// after it ran or when it could not be started.
struct RunningFlow {
    RunningFlow() = default;
    RunningFlow(const RunningFlow&) = delete;
    RunningFlow& operator=(const RunningFlow&) = delete;
    ~RunningFlow() { UPDATE_FLOW_RUNNING.store(false); }
};

} // namespace

bool start_update_flow(WindowHandle owner) {
    // The exchange tests and claims in one atomic step, so of two simultaneous callers just one
    // sees false and goes on.
    if (UPDATE_FLOW_RUNNING.exchange(true)) {
        return false;
    }
    // Shared because std::function needs a copyable body, while a copied RunningFlow would free
    // the slot too early.
    std::shared_ptr<RunningFlow> running;
    try {
        running = std::make_shared<RunningFlow>();
    } catch (...) {
        // No RunningFlow exists yet to clear the flag, so it is cleared by hand.
        UPDATE_FLOW_RUNNING.store(false);
        return false;
    }
    return start_background([owner, running] { run_update_flow(owner); });
}

void start_detached_thread(std::function<void()> body) {
    // Destroying a std::thread that is still joinable ends the program, hence the detach.
    std::thread(std::move(body)).detach();
}

bool start_background(std::function<void()> body, ThreadStarter starter) noexcept {
    try {
        // If the starter throws, unwinding destroys the moved body and whatever it captured.
        starter(std::move(body));
        return true;
    } catch (...) {
        // std::system_error when the system has no thread to give, std::bad_alloc when
        // there is no memory for one.
        return false;
    }
}

} // namespace zeplar
