# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The layering of src/, checked on every include line:
#   cmake -DSOURCE_DIR=<folder holding src/> -P CheckLayers.cmake
# Fails, naming each file, line and rule, when a file includes what its folder may not see.
cmake_minimum_required(VERSION 3.25)

# The window layer's public face: the Win32-named headers. Everything else in src/win32 is its own.
set(win32_public_headers
    Windows.h WinTypes.h WinUser.h CommCtrl.h CommDlg.h WinHost.h profile/WinProfile.h)
# Only these folders may see the libraries beneath them.
set(ffmpeg_folder platform)
set(qt_folder win32)
# The layers the program is written against; they never see the program.
set(layer_folders win32 mfc platform)
set(program_folders app ui settings)

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
if(NOT IS_DIRECTORY "${SOURCE_DIR}/src")
    message(FATAL_ERROR "no src/ folder in '${SOURCE_DIR}'")
endif()

set(violations "")
macro(violation text)
    list(APPEND violations "${relative}:${number}: ${text}")
endmacro()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
list(SORT files)
foreach(relative IN LISTS files)
    string(REGEX REPLACE "^src/([^/]+)/.*" "\\1" folder "${relative}")
    file(STRINGS "${SOURCE_DIR}/${relative}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
            continue()
        endif()
        set(header "${CMAKE_MATCH_2}")
        if(CMAKE_MATCH_1 STREQUAL "<")
            if(header MATCHES "^lib(av[a-z]*|sw[a-z]*|postproc)/" AND NOT folder STREQUAL ffmpeg_folder)
                violation("FFmpeg header <${header}> outside src/${ffmpeg_folder}")
            elseif(header MATCHES "^Q[A-Za-z0-9]*(/|$)" AND NOT folder STREQUAL qt_folder)
                violation("Qt header <${header}> outside src/${qt_folder}")
            endif()
            continue()
        endif()
        if(NOT header MATCHES "^([a-z0-9]+)/(.*)$")
            continue()
        endif()
        set(target "${CMAKE_MATCH_1}")
        set(inside "${CMAKE_MATCH_2}")
        if(folder IN_LIST layer_folders AND target IN_LIST program_folders)
            violation("the ${folder} layer includes the program's \"${header}\"")
        elseif(target STREQUAL "win32" AND NOT folder STREQUAL "win32"
               AND NOT inside IN_LIST win32_public_headers)
            violation("\"${header}\" is internal to the window layer")
        # The movie platform's face is every header of src/platform outside its engine.
        elseif(target STREQUAL "platform" AND NOT folder STREQUAL "platform"
               AND inside MATCHES "^engine/")
            violation("\"${header}\" is internal to the movie platform")
        elseif(folder STREQUAL "win32" AND target STREQUAL "mfc")
            violation("the window layer includes the framework's \"${header}\"")
        elseif(folder STREQUAL "platform" AND target IN_LIST layer_folders AND NOT target STREQUAL "platform")
            violation("the movie platform includes the ${target} layer's \"${header}\"")
        endif()
    endforeach()
endforeach()

list(LENGTH files checked)
if(violations)
    list(JOIN violations "\n" report)
    list(JOIN win32_public_headers ", " public)
    message("${report}\n(the window layer's public headers: ${public})")
    message(FATAL_ERROR "the layering of src/ is broken")
endif()
message(STATUS "${checked} files of src/ keep to the layering")
