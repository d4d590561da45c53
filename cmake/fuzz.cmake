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

# One fuzz target from its source and the sources it reads with.
function(zeplar_fuzz_target name)
    add_executable(${name} ${CMAKE_SOURCE_DIR}/fuzz/${name}.cpp ${ARGN})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
    target_compile_options(${name} PRIVATE ${ZEPLAR_WARNINGS} ${ZEPLAR_FUZZ_FLAGS})
    target_link_options(${name} PRIVATE ${ZEPLAR_FUZZ_FLAGS})
endfunction()

# The settings reader only needs the settings sources and the fakes behind their seam.
zeplar_fuzz_target(settings_fuzz
    ${CMAKE_SOURCE_DIR}/src/settings/settings.cpp
    ${CMAKE_SOURCE_DIR}/src/base/decimal_text.cpp
    ${CMAKE_SOURCE_DIR}/src/base/files.cpp
    ${CMAKE_SOURCE_DIR}/src/base/json_text.cpp
    ${CMAKE_SOURCE_DIR}/src/base/utf8.cpp
    ${CMAKE_SOURCE_DIR}/tests/fakes/files_fake.cpp
    ${CMAKE_SOURCE_DIR}/tests/fakes/autostart_fake.cpp)

# The release service's answer and the version tags: portable code alone, no seam.
zeplar_fuzz_target(release_fuzz
    ${CMAKE_SOURCE_DIR}/src/updater/release_reader.cpp
    ${CMAKE_SOURCE_DIR}/src/updater/release_service.cpp
    ${CMAKE_SOURCE_DIR}/src/updater/version.cpp
    ${CMAKE_SOURCE_DIR}/src/base/json_text.cpp
    ${CMAKE_SOURCE_DIR}/src/base/utf8.cpp)
zeplar_fuzz_target(version_fuzz
    ${CMAKE_SOURCE_DIR}/src/updater/version.cpp
    ${CMAKE_SOURCE_DIR}/src/updater/release_service.cpp
    ${CMAKE_SOURCE_DIR}/src/base/utf8.cpp)

# The reader of PNG files with a drawing: the PNG reader, the drawing's chunks, and the writer
# its findings are written back with.
zeplar_fuzz_target(drawing_fuzz
    ${CMAKE_SOURCE_DIR}/src/overlay/drawing_reader.cpp
    ${CMAKE_SOURCE_DIR}/src/overlay/drawing_writer.cpp
    ${CMAKE_SOURCE_DIR}/src/capture/codec/png_reader.cpp
    ${CMAKE_SOURCE_DIR}/src/capture/codec/png_encoder.cpp
    ${CMAKE_SOURCE_DIR}/src/capture/codec/png_deflate.cpp
    ${CMAKE_SOURCE_DIR}/src/capture/codec/png_filters.cpp
    ${CMAKE_SOURCE_DIR}/src/base/parallel.cpp
    ${CMAKE_SOURCE_DIR}/src/base/utf8.cpp)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
target_link_libraries(drawing_fuzz PRIVATE ZLIB::ZLIB Threads::Threads)
