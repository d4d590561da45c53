# libFuzzer targets, built with clang and AddressSanitizer plus UBSan. Configure a build
# directory of their own with -DZEPLAR_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++.
if(NOT ZEPLAR_FUZZ)
    return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZEPLAR_FUZZ needs clang (libFuzzer)")
endif()

set(ZEPLAR_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer -g -O1)

# The reader only needs the settings sources and the fakes behind their seam.
add_executable(settings_fuzz ${CMAKE_SOURCE_DIR}/fuzz/settings_fuzz.cpp
    ${CMAKE_SOURCE_DIR}/src/settings/settings.cpp
    ${CMAKE_SOURCE_DIR}/src/base/utf8.cpp
    ${CMAKE_SOURCE_DIR}/tests/fakes/files_fake.cpp
    ${CMAKE_SOURCE_DIR}/tests/fakes/autostart_fake.cpp)
target_include_directories(settings_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
target_compile_options(settings_fuzz PRIVATE ${ZEPLAR_WARNINGS} ${ZEPLAR_FUZZ_FLAGS})
target_link_options(settings_fuzz PRIVATE ${ZEPLAR_FUZZ_FLAGS})
