#pragma once
// What start-up tells a person who starts the program a second time, in both languages.
#include "base/texts.h"

#include <string>

namespace zeplar {

// The text of the box a second copy shows, in the language of the settings file the running
// copy reads (Hungarian when there is none or it cannot be read).
std::string already_running_text();

// The same text in a given language.
std::string_view already_running_text(Language language);

} // namespace zeplar
