# Resources of Zeplar.exe: icon 1 drawn by the build from res/emblem.json, the application
# manifest and the version information, the version taken from the project.
set(ZEPLAR_RES_DIR ${CMAKE_SOURCE_DIR}/res)
set(ZEPLAR_RES_OUT ${CMAKE_BINARY_DIR}/res)
set(ZEPLAR_ICON_FILE ${ZEPLAR_RES_OUT}/zeplar.ico)
set(ZEPLAR_MANIFEST_FILE ${ZEPLAR_RES_OUT}/zeplar.manifest)
set(ZEPLAR_PYTHON /usr/bin/python3 CACHE FILEPATH "Python with PIL that draws the icon")

file(MAKE_DIRECTORY ${ZEPLAR_RES_OUT})
add_custom_command(
    OUTPUT ${ZEPLAR_ICON_FILE}
    COMMAND ${ZEPLAR_PYTHON} ${ZEPLAR_RES_DIR}/make_icon.py ${ZEPLAR_RES_DIR}/emblem.json
            ${ZEPLAR_ICON_FILE}
    DEPENDS ${ZEPLAR_RES_DIR}/make_icon.py ${ZEPLAR_RES_DIR}/emblem.json
    COMMENT "Drawing the program icon"
    VERBATIM)

# A release names the commit it was built from in its version information ("Comments"),
# so a copy found anywhere can be traced back and rebuilt.
set(ZEPLAR_SOURCE_COMMIT "" CACHE STRING "Full id of the commit Zeplar.exe is built from")
set(ZEPLAR_COMMIT_VALUE "")
if(ZEPLAR_SOURCE_COMMIT)
    string(LENGTH "${ZEPLAR_SOURCE_COMMIT}" ZEPLAR_COMMIT_LENGTH)
    if(NOT ZEPLAR_SOURCE_COMMIT MATCHES "^[0-9a-f]+$" OR NOT ZEPLAR_COMMIT_LENGTH MATCHES "^(40|64)$")
        message(FATAL_ERROR "ZEPLAR_SOURCE_COMMIT is not a commit id: ${ZEPLAR_SOURCE_COMMIT}")
    endif()
    set(ZEPLAR_COMMIT_VALUE "VALUE \"Comments\", \"Built from commit ${ZEPLAR_SOURCE_COMMIT}\"")
endif()

configure_file(${ZEPLAR_RES_DIR}/zeplar.manifest.in ${ZEPLAR_MANIFEST_FILE} @ONLY)
configure_file(${ZEPLAR_RES_DIR}/zeplar.rc.in ${ZEPLAR_RES_OUT}/zeplar.rc @ONLY)

# windres reads the icon and the manifest while it compiles the script; listing the icon
# among the sources makes the build draw it first.
set_source_files_properties(${ZEPLAR_RES_OUT}/zeplar.rc PROPERTIES
    OBJECT_DEPENDS "${ZEPLAR_ICON_FILE};${ZEPLAR_MANIFEST_FILE}")
set_source_files_properties(${ZEPLAR_ICON_FILE} PROPERTIES HEADER_FILE_ONLY TRUE GENERATED TRUE)
set(ZEPLAR_RESOURCES ${ZEPLAR_RES_OUT}/zeplar.rc ${ZEPLAR_ICON_FILE})
