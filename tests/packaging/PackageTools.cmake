# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the check scripts: finding their tools, and the one package the first test made.

# require_program(VAR NAME PACKAGE): VAR is the program's path. Without it the calling script
# ends there, and ctest reports the test skipped from the line it prints. A macro, so that
# return() ends the script, not only this.
macro(require_program var name package)
    find_program(${var} ${name} PATHS /usr/sbin /sbin)
    if(NOT ${var})
        message("SKIPPED: ${name} is not installed (Debian package ${package}; tools/install-deps)")
        return()
    endif()
endmacro()

# package_file(VAR DIR): VAR is the one .deb in DIR.
function(package_file var dir)
    file(GLOB debs ${dir}/*.deb)
    list(LENGTH debs count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "expected one package in ${dir}, found ${count}: ${debs}")
    endif()
    set(${var} ${debs} PARENT_SCOPE)
endfunction()

# run_checked(WHAT [NO_STDERR] COMMAND...): runs the command and fails, showing what it said,
# when it fails or, with NO_STDERR, when it says anything on stderr.
function(run_checked what)
    cmake_parse_arguments(ARG "NO_STDERR" "" "" ${ARGN})
    execute_process(COMMAND ${ARG_UNPARSED_ARGUMENTS}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0 OR (ARG_NO_STDERR AND NOT err STREQUAL ""))
        message(FATAL_ERROR "${what} (exit ${status}):\n${out}${err}")
    endif()
endfunction()
