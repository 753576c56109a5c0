# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a rule check on planted violations and passes only when the check fails, reporting each
# expected finding and no file it should have let through:
#   cmake -DCHECK=<script> "-DCHECK_DEFINES=NAME=VALUE|..." -DEXPECTED=<file, one finding a line>
#         "-DALLOWED=<text>|..." [-DSTAGE_FROM=<folder> -DSTAGE_TO=<folder>] -P ExpectFindings.cmake
# Staging copies STAGE_FROM's X.cpp.txt files to STAGE_TO as X.cpp, with the project's
# .clang-format, so planted files stay out of the real tree's checks.
cmake_minimum_required(VERSION 3.25)

if(STAGE_FROM)
    file(REMOVE_RECURSE "${STAGE_TO}")
    file(MAKE_DIRECTORY "${STAGE_TO}")
    file(COPY "${CMAKE_CURRENT_LIST_DIR}/../../.clang-format" DESTINATION "${STAGE_TO}")
    file(GLOB staged "${STAGE_FROM}/*.txt")
    foreach(source IN LISTS staged)
        get_filename_component(name "${source}" NAME)
        string(REGEX REPLACE "\\.txt$" "" name "${name}")
        file(COPY_FILE "${source}" "${STAGE_TO}/${name}")
    endforeach()
endif()

string(REPLACE "|" ";" defines "${CHECK_DEFINES}")
list(TRANSFORM defines PREPEND "-D")
execute_process(COMMAND "${CMAKE_COMMAND}" ${defines} -P "${CHECK}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
    message(FATAL_ERROR "the check passed planted violations:\n${output}")
endif()
file(STRINGS "${EXPECTED}" expected)
string(REPLACE "|" ";" allowed "${ALLOWED}")
foreach(finding IN LISTS expected)
    string(FIND "${output}" "${finding}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the check missed '${finding}':\n${output}")
    endif()
endforeach()
foreach(text IN LISTS allowed)
    string(FIND "${output}" "${text}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "the check flagged '${text}', which is allowed:\n${output}")
    endif()
endforeach()
message(STATUS "the check found every planted violation")
