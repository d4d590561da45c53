#include "app/startup_texts.h"

#include "settings/settings.h"

namespace zeplar {

namespace {

constexpr TextPair ALREADY_RUNNING{
    "A Zeplar már fut a háttérben!\n\nA rajzolás elindításához nyomja meg a Ctrl + 2 "
    "billentyűkombinációt, vagy kattintson a tálca ikonra.",
    "Zeplar is already running in the background!\n\nTo start drawing, press Ctrl + 2 or "
    "click the tray icon."};

} // namespace

std::string_view already_running_text(Language language) {
    return pick(ALREADY_RUNNING, language);
}

std::string already_running_text() {
    // The same reader as the running copy's: a missing or unreadable file gives the defaults.
    return std::string(already_running_text(load_settings().language));
}

} // namespace zeplar
