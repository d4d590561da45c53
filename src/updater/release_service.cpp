/*
 * Turns the build's macros into constants that other code reads through the header, so the macros
 * are needed here alone.
 */
#include "updater/release_service.h"

// Set by the build (cmake/release_service.cmake) for this file alone.
#ifndef ZEPLAR_VERSION
#error "ZEPLAR_VERSION is not set"
#endif
#ifndef ZEPLAR_RELEASE_API_HOST
#error "ZEPLAR_RELEASE_API_HOST is not set"
#endif
#ifndef ZEPLAR_RELEASE_PAGE_BASE
#error "ZEPLAR_RELEASE_PAGE_BASE is not set"
#endif

namespace zeplar {

const std::string_view CURRENT_VERSION = ZEPLAR_VERSION;
const std::string_view RELEASE_API_HOST = ZEPLAR_RELEASE_API_HOST;
const std::string_view RELEASE_PAGE_BASE = ZEPLAR_RELEASE_PAGE_BASE;

// Counted with each \r\n as two characters: 24 for the User-Agent line and 37 for Accept make 61.
static_assert(std::string_view(HTTP_EXTRA_HEADERS).size() == 61);

} // namespace zeplar
