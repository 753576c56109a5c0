# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch prefix and checks that the desktop can use what arrives there.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P CheckInstall.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../packaging/InstalledFiles.cmake)
foreach(file ${veltrano_installed_files})
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
# The installed program runs on its own: without a display and a movie it says so and ends.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        --unset=QT_QPA_PLATFORM XDG_CONFIG_HOME=${PREFIX}/config
                        ${PREFIX}/bin/veltrano
                RESULT_VARIABLE status ERROR_VARIABLE said)
if(NOT status EQUAL 1 OR NOT said MATCHES "veltrano: ")
    message(FATAL_ERROR "the installed bin/veltrano did not run as expected (${status}): ${said}")
endif()

file(READ ${PREFIX}/share/applications/io.github.veltrano.Veltrano.desktop entry)
foreach(line "Exec=veltrano %f" "Icon=veltrano" "Type=Application")
    string(FIND "\n${entry}" "\n${line}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the desktop entry lacks the line '${line}'")
    endif()
endforeach()
# Only .amc movies: players stay the default for the rest (tests/packaging/CheckDefaultPlayer).
string(REGEX MATCH "\nMimeType=[^\n]*" types "\n${entry}")
if(NOT types STREQUAL "\nMimeType=video/x-amc;")
    message(FATAL_ERROR "the desktop entry does not open .amc movies alone: ${types}")
endif()
file(READ ${PREFIX}/share/mime/packages/veltrano.xml mime)
if(NOT mime MATCHES "<mime-type type=\"video/x-amc\">" OR NOT mime MATCHES "<glob pattern=\"\\*\\.amc\"/>")
    message(FATAL_ERROR "the MIME package does not name .amc files")
endif()
message(STATUS "installed: ${veltrano_installed_files}")
