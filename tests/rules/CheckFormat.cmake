# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every C++ file under the given folders as .clang-format has it:
#   cmake -DCLANG_FORMAT=<program> "-DFOLDERS=<folder>|..." -P CheckFormat.cmake
# A folder's own .clang-format may turn formatting off for saved output kept there.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" FOLDERS "${FOLDERS}")
set(files "")
foreach(folder IN LISTS FOLDERS)
    if(NOT IS_DIRECTORY "${folder}")
        message(FATAL_ERROR "no folder '${folder}' to check")
    endif()
    file(GLOB_RECURSE found "${folder}/*.cpp" "${folder}/*.h")
    list(APPEND files ${found})
endforeach()
list(LENGTH files checked)
if(checked EQUAL 0)
    message(FATAL_ERROR "no C++ files in ${FOLDERS}")
endif()

execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${files}
    RESULT_VARIABLE result ERROR_VARIABLE diagnostics)
if(NOT result EQUAL 0)
    # One line per file that differs, not one per difference.
    string(REGEX MATCHALL "[^\n]+:[0-9]+:[0-9]+: (error|warning)" places "${diagnostics}")
    set(differing "")
    foreach(place IN LISTS places)
        string(REGEX REPLACE ":[0-9]+:[0-9]+: (error|warning)$" "" file "${place}")
        list(APPEND differing "${file}")
    endforeach()
    list(REMOVE_DUPLICATES differing)
    if(NOT differing)
        message(FATAL_ERROR "${CLANG_FORMAT} failed:\n${diagnostics}")
    endif()
    list(JOIN differing "\n  " report)
    message("not formatted (run ${CLANG_FORMAT} -i on them):\n  ${report}")
    message(FATAL_ERROR "formatting differs")
endif()
message(STATUS "${checked} files formatted")
