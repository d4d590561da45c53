#include "settings/settings.h"

#include <mutex>

namespace zeplar {

namespace {
std::mutex SETTINGS_LOCK;
std::optional<SettingsRecord> CACHED_SETTINGS;
} // namespace

// Until the settings file is read and written, every run starts from the defaults.
SettingsRecord load_settings() { return SettingsRecord{}; }

void save_settings(const SettingsRecord& record) {
    std::lock_guard<std::mutex> lock(SETTINGS_LOCK);
    CACHED_SETTINGS = record;
}

SettingsRecord current_settings() {
    {
        std::lock_guard<std::mutex> lock(SETTINGS_LOCK);
        if (CACHED_SETTINGS) {
            return *CACHED_SETTINGS;
        }
    }
    SettingsRecord loaded = load_settings();
    std::lock_guard<std::mutex> lock(SETTINGS_LOCK);
    CACHED_SETTINGS = loaded;
    return loaded;
}

} // namespace zeplar
