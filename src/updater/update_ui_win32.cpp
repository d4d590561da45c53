/*
 * Carries out the updater's requests for message boxes, web pages, pauses and threads through
 * Windows calls, turning UTF-8 text into UTF-16 on the way.
 */
#include "base/text_win32.h"
#include "updater/release_check.h"
#include "updater/updater_seam.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

namespace zeplar {

bool show_message_box(WindowHandle owner, const std::string& text, const std::string& caption,
                      BoxKind kind) {
    UINT style = MB_ICONERROR;
    switch (kind) {
    case BoxKind::error:
        style = MB_ICONERROR;
        break;
    case BoxKind::information:
        style = MB_ICONINFORMATION;
        break;
    case BoxKind::yes_no_question:
        style = MB_YESNO | MB_ICONQUESTION;
        break;
    }
    // Blocks the calling thread until the box is closed. A box that could not be shown returns 0,
    // which counts as No.
    const int answer = MessageBoxW(owner, to_wide(text).c_str(), to_wide(caption).c_str(), style);
    return kind == BoxKind::yes_no_question && answer == IDYES;
}

void open_web_page(WindowHandle owner, const std::string& address) {
    ShellExecuteW(owner, L"open", to_wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void pause_thread(uint32_t milliseconds) {
    Sleep(milliseconds);
}

// Exceptions from the thread's creation pass through here, and start_background turns them into
// false.
void start_thread(std::function<void()> body) {
    start_detached_thread(std::move(body));
}

} // namespace zeplar
