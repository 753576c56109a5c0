# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# lintian finds neither errors nor warnings in the package.
#   cmake -DDEB_DIR=... -P CheckLintian.cmake
include(${CMAKE_CURRENT_LIST_DIR}/PackageTools.cmake)
require_program(lintian lintian lintian)
package_file(deb ${DEB_DIR})
# Informational tags are shown but pass; the build flags behind them are the toolchain's choice.
execute_process(COMMAND ${lintian} --fail-on error,warning --info --display-info ${deb}
                RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
message("${said}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "lintian failed (${status})")
endif()
