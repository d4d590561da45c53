# Optimised builds compile for speed only where the time goes: the encoders, the blur, the
# capture's conversion, the thread pool, the handling of every pointer move and the drawing
# of every frame. The rest (clicks and keys, history, dialogs, texts, settings, files, the
# updater) runs once per action and is compiled for size, which keeps the executable small.
# The native optimised build takes the same choice, so the benchmarks time what ships.
# Debug builds are left as they are.
set(ZEPLAR_HOT_SOURCES
    # encoders, blur, capture
    src/base/parallel.cpp
    src/capture/blur.cpp
    src/capture/screen.cpp
    src/capture/codec/jpeg_encoder.cpp
    src/capture/codec/pdf.cpp
    src/capture/codec/png_deflate.cpp
    src/capture/codec/png_encoder.cpp
    src/capture/codec/png_filters.cpp
    # every pointer move
    src/input/mouse.cpp
    src/input/tooltip_input.cpp
    src/overlay/pointer.cpp
    src/overlay/pointer_trail.cpp
    src/overlay/view.cpp
    # every frame
    src/canvas/canvas_d2d_win32.cpp
    src/canvas/strokes.cpp
    src/render/background.cpp
    src/render/frame.cpp
    src/render/highlighter.cpp
    src/render/loupe.cpp
    src/render/selection_box.cpp
    src/render/shapes.cpp
    src/render/snip_chrome.cpp
    src/render/toasts.cpp
    src/ui/colour_menu.cpp
    src/ui/glyphs.cpp
    src/ui/menus.cpp
    src/ui/toolbar.cpp
    src/ui/tooltip.cpp)
list(TRANSFORM ZEPLAR_HOT_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
foreach(hot IN LISTS ZEPLAR_HOT_SOURCES)
    if(NOT hot IN_LIST ZEPLAR_SOURCES)
        message(FATAL_ERROR "cmake/optimisation.cmake names a source that is gone: ${hot}")
    endif()
endforeach()
set(ZEPLAR_COLD_SOURCES ${ZEPLAR_SOURCES})
list(REMOVE_ITEM ZEPLAR_COLD_SOURCES ${ZEPLAR_HOT_SOURCES})
set_property(SOURCE ${ZEPLAR_COLD_SOURCES} APPEND PROPERTY COMPILE_OPTIONS
    "$<$<CONFIG:Release,MinSizeRel>:-Os>")

# Optimised GCC builds are optimised as one program at link time: code no call reaches is
# never emitted, and calls across files are inlined where the file's choice above allows.
# One partition: GCC 12 for MinGW stops with an internal error when it splits the program.
# Whatever links the core's objects links this way too (the option travels with them).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(ZEPLAR_LTO "$<$<AND:$<CONFIG:Release,MinSizeRel>,$<COMPILE_LANGUAGE:C,CXX>>:-flto>")
    set(ZEPLAR_LTO_LINK "$<$<CONFIG:Release,MinSizeRel>:-flto;-flto-partition=one>")
    target_compile_options(zeplar_core PRIVATE ${ZEPLAR_LTO})
    target_link_options(zeplar_core INTERFACE ${ZEPLAR_LTO_LINK})
endif()
