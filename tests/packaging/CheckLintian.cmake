# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# lintian, down to its informational and pedantic tags, finds neither errors nor warnings in the
# package, and no hardening tag when the build is hardened (but for the fortified calls where
# the build's compiler leaves them invisible, FORTIFY_SEEN=OFF: see CMakeLists.txt).
#   cmake -DDEB_DIR=... -DHARDENED=ON|OFF -DFORTIFY_SEEN=ON|OFF -P CheckLintian.cmake
include(${CMAKE_CURRENT_LIST_DIR}/PackageTools.cmake)
require_program(lintian lintian lintian)
package_file(deb ${DEB_DIR})
execute_process(COMMAND ${lintian} --fail-on error,warning --info --pedantic --display-info ${deb}
                RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
message("${said}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "lintian failed (${status})")
endif()
if(HARDENED)
    string(REGEX MATCHALL "hardening-[a-z-]+" tags "${said}")
    if(NOT FORTIFY_SEEN)
        list(REMOVE_ITEM tags hardening-no-fortify-functions)
    endif()
    if(tags)
        message(FATAL_ERROR "lintian finds the binary not hardened: ${tags}")
    endif()
endif()
