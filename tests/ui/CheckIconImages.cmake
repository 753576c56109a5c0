# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the icon with the generator and compares each image with the one the resource script uses.
#   cmake -DICONGEN=... -DEXPECTED_DIR=.../res/icons -DWORK_DIR=... -P CheckIconImages.cmake
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${ICONGEN} ${WORK_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "icongen failed: ${status}")
endif()
file(GLOB expected RELATIVE ${EXPECTED_DIR} ${EXPECTED_DIR}/*.png)
list(LENGTH expected count)
if(NOT count EQUAL 5)
    message(FATAL_ERROR "expected the five images of the icon, found ${count}: ${expected}")
endif()
foreach(image ${expected})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
        ${EXPECTED_DIR}/${image} ${WORK_DIR}/${image} RESULT_VARIABLE differs)
    if(differs)
        message(FATAL_ERROR "res/icons/${image} is not what icongen draws; run "
                            "'icongen res/icons' and keep only the mainframe images")
    endif()
endforeach()
message(STATUS "all ${count} icon images match the generator")
