# The release service the updater asks: build settings, checked here so that the values
# can go into the program as plain string literals.
set(ZEPLAR_RELEASE_API_HOST "api.github.com" CACHE STRING
    "Host name of the release service's programming interface")
set(ZEPLAR_RELEASE_PAGE_BASE "https://github.com/vorlan/Zeplar/releases/tag/" CACHE STRING
    "Web address of the release pages, followed by a release's tag")

if(NOT ZEPLAR_RELEASE_API_HOST MATCHES "^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$")
    message(FATAL_ERROR "ZEPLAR_RELEASE_API_HOST must be a plain host name: "
        "'${ZEPLAR_RELEASE_API_HOST}'")
endif()
if(NOT ZEPLAR_RELEASE_PAGE_BASE MATCHES
        "^https://[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?/([A-Za-z0-9._~-]+/)*vorlan/Zeplar/releases/tag/$")
    message(FATAL_ERROR "ZEPLAR_RELEASE_PAGE_BASE must be an https:// address ending in "
        "/vorlan/Zeplar/releases/tag/: '${ZEPLAR_RELEASE_PAGE_BASE}'")
endif()

set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/updater/release_service.cpp
    APPEND PROPERTY COMPILE_DEFINITIONS
    "ZEPLAR_VERSION=\"${PROJECT_VERSION}\""
    "ZEPLAR_RELEASE_API_HOST=\"${ZEPLAR_RELEASE_API_HOST}\""
    "ZEPLAR_RELEASE_PAGE_BASE=\"${ZEPLAR_RELEASE_PAGE_BASE}\"")
