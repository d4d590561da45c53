/*
 * Turns window calls into lines of text in one shared WindowLog, so a test can compare their order
 * and arguments with what it expects. The window handles are dropped, so the log does not tell
 * which window a call was for. Asking for the cursor position is the exception: it answers with
 * the point kept in the log and leaves no line.
 */
#include "fake_window.h"

namespace zeplar {

fake::WindowLog& fake::window_log() {
    static WindowLog log;
    return log;
}

void fake::reset_window() {
    // Assigned in place, so a reference taken earlier stays good and sees the fresh log.
    window_log() = WindowLog{};
}

namespace {
void record(std::string call) {
    fake::window_log().calls.push_back(std::move(call));
}
} // namespace

void set_window_timer(WindowHandle, uint32_t id, uint32_t period_ms) {
    // Tests match these texts exactly: timer 3 with a period of 100 reads "set_timer 3 100".
    record("set_timer " + std::to_string(id) + " " + std::to_string(period_ms));
}

void kill_window_timer(WindowHandle, uint32_t id) {
    record("kill_timer " + std::to_string(id));
}

void place_window_topmost(WindowHandle, int32_t x, int32_t y, uint32_t width, uint32_t height) {
    record("place " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) +
           " " + std::to_string(height));
}

void show_and_focus_window(WindowHandle) {
    record("show");
}
void hide_window(WindowHandle) {
    record("hide");
}
void show_warning_box(WindowHandle, const std::string& text, const std::string& caption) {
    // The caption comes first here, although it is the last parameter.
    record("warning_box " + caption + ": " + text);
}
void set_window_layered(WindowHandle, bool layered) {
    record(layered ? "layered" : "not_layered");
}
void set_click_through(WindowHandle, bool through) {
    record(through ? "click_through" : "not_click_through");
}
void remember_focus_owner(WindowHandle) {
    record("remember_focus");
}
void give_back_focus(WindowHandle) {
    record("give_back_focus");
}
void show_resume_button(WindowHandle, int32_t x, int32_t y) {
    record("resume_button " + std::to_string(x) + " " + std::to_string(y));
}
void hide_resume_button() {
    record("hide_resume_button");
}
void register_escape_hotkey(WindowHandle) {
    record("register_escape");
}
void unregister_escape_hotkey(WindowHandle) {
    record("unregister_escape");
}
ScreenPoint cursor_position() {
    return fake::window_log().cursor;
}
void focus_window(WindowHandle) {
    record("focus");
}
void capture_pointer(WindowHandle) {
    record("capture");
}
void release_pointer_capture() {
    record("release_capture");
}
void set_cursor(CursorHandle cursor) {
    // The handle is kept beside the line, which tells only whether there was a cursor at all.
    fake::window_log().cursor_shown = cursor;
    record(cursor ? "cursor" : "cursor none");
}

} // namespace zeplar
