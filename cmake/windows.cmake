# Windows target: the static Zeplar.exe and the platform test program run under Wine.
enable_language(RC)

set(ZEPLAR_WIN_LIBS d2d1 dwrite ole32 oleaut32 uuid user32 gdi32 shell32 advapi32 comdlg32
    winhttp shcore bcrypt)
set(ZEPLAR_STATIC_LINK -static -static-libgcc -static-libstdc++)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00
    WINVER=0x0A00)

# The same commit gives the same bytes wherever it is built: the source and build folders,
# which reach the objects through __FILE__ and the debug information, are mapped away (the
# build folder last, so it wins when it lies inside the source folder). The PE time stamp is
# SOURCE_DATE_EPOCH when that is set, as GNU ld reads it; scripts/release.sh sets the
# commit's time. The core's objects were declared before this file was read.
set(ZEPLAR_PATH_MAPS "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=>"
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}/=>")
target_compile_options(zeplar_core PRIVATE ${ZEPLAR_PATH_MAPS})
add_compile_options(${ZEPLAR_PATH_MAPS})

# Every function and datum in a section of its own, so the link drops what nothing reaches.
# Only the placement changes, not the code. (GNU ld keeps every function that has unwind
# data, .pdata being kept whole, so this drops less on Windows than elsewhere.)
set(ZEPLAR_SECTIONS "$<$<COMPILE_LANGUAGE:C,CXX>:-ffunction-sections>"
    "$<$<COMPILE_LANGUAGE:C,CXX>:-fdata-sections>")
target_compile_options(zeplar_core PRIVATE ${ZEPLAR_SECTIONS})
add_compile_options(${ZEPLAR_SECTIONS})

# 64-bit Windows keeps the stack aligned to 16 bytes, which GCC cannot raise for 32-byte AVX
# values it spills: the assembler writes every aligned vector move as an unaligned one, so
# a spill never faults. (On aligned data both run alike.)
set(ZEPLAR_VECTOR_MOVES "$<$<COMPILE_LANGUAGE:C,CXX>:-Wa,-muse-unaligned-vector-move>")
target_compile_options(zeplar_core PRIVATE ${ZEPLAR_VECTOR_MOVES})
add_compile_options(${ZEPLAR_VECTOR_MOVES})

option(ZEPLAR_STRIP "Link Zeplar.exe without its symbols, as it is shipped" OFF)

add_library(zeplar_platform OBJECT ${ZEPLAR_PLATFORM_SOURCES})
target_include_directories(zeplar_platform PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(zeplar_platform PRIVATE ${ZEPLAR_WARNINGS} ${ZEPLAR_LTO})

include(cmake/resources.cmake OPTIONAL)

add_executable(Zeplar WIN32 ${CMAKE_SOURCE_DIR}/src/app/main_win32.cpp ${ZEPLAR_RESOURCES})
target_compile_options(Zeplar PRIVATE ${ZEPLAR_WARNINGS} ${ZEPLAR_LTO})
target_link_libraries(Zeplar PRIVATE zeplar_core zeplar_platform ${ZEPLAR_WIN_LIBS})
target_link_options(Zeplar PRIVATE ${ZEPLAR_STATIC_LINK} -municode -Wl,--gc-sections)
if(ZEPLAR_STRIP)
    target_link_options(Zeplar PRIVATE -s)
endif()

# GoogleTest from Debian's sources, cross-compiled.
set(ZEPLAR_GTEST_SRC /usr/src/googletest/googletest)
add_library(gtest_cross STATIC ${ZEPLAR_GTEST_SRC}/src/gtest-all.cc
    ${ZEPLAR_GTEST_SRC}/src/gtest_main.cc)
target_include_directories(gtest_cross PUBLIC ${ZEPLAR_GTEST_SRC}/include
    PRIVATE ${ZEPLAR_GTEST_SRC})

file(GLOB ZEPLAR_PLATFORM_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/platform/*.cpp)
add_executable(platform_tests ${ZEPLAR_PLATFORM_TESTS})
target_compile_options(platform_tests PRIVATE ${ZEPLAR_WARNINGS})
target_link_libraries(platform_tests PRIVATE zeplar_core zeplar_platform gtest_cross
    ${ZEPLAR_WIN_LIBS})
target_link_options(platform_tests PRIVATE ${ZEPLAR_STATIC_LINK})
# The resource tests load Zeplar.exe from beside the test program.
add_dependencies(platform_tests Zeplar)

# The end-to-end tests' probe: the desktop's windows, hidden ones included, and the shell's part.
add_executable(zeplar_probe ${CMAKE_SOURCE_DIR}/tests/e2e/tools/probe.cpp)
target_compile_options(zeplar_probe PRIVATE ${ZEPLAR_WARNINGS})
target_link_libraries(zeplar_probe PRIVATE crypt32)
target_link_options(zeplar_probe PRIVATE ${ZEPLAR_STATIC_LINK} -municode)


# Where the time of a show goes under Wine: the program's own show path, timed piece by piece.
add_executable(zeplar_show_timing ${CMAKE_SOURCE_DIR}/tests/e2e/tools/show_timing.cpp)
target_compile_options(zeplar_show_timing PRIVATE ${ZEPLAR_WARNINGS})
target_link_libraries(zeplar_show_timing PRIVATE zeplar_core zeplar_platform ${ZEPLAR_WIN_LIBS})
target_link_options(zeplar_show_timing PRIVATE ${ZEPLAR_STATIC_LINK} -municode)

# Another program that holds the clipboard open for a while.
add_executable(zeplar_clipboard_hold ${CMAKE_SOURCE_DIR}/tests/e2e/tools/clipboard_hold.cpp)
target_compile_options(zeplar_clipboard_hold PRIVATE ${ZEPLAR_WARNINGS})
target_link_options(zeplar_clipboard_hold PRIVATE ${ZEPLAR_STATIC_LINK} -municode)

# A program that keeps changing under the live screen, with a button to click through it.
add_executable(zeplar_live_backdrop ${CMAKE_SOURCE_DIR}/tests/e2e/tools/live_backdrop.cpp)
target_compile_options(zeplar_live_backdrop PRIVATE ${ZEPLAR_WARNINGS})
target_link_options(zeplar_live_backdrop PRIVATE ${ZEPLAR_STATIC_LINK} -municode)
