# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Recompresses every PNG under a folder losslessly, in place, with optipng:
#   cmake -DOPTIPNG=... -DDIR=... -P OptimisePngs.cmake
# The icon tool writes stored (uncompressed) deflate blocks; the installed theme icons should not
# weigh a quarter of a megabyte.
file(GLOB_RECURSE pngs ${DIR}/*.png)
if(pngs)
    execute_process(COMMAND ${OPTIPNG} -quiet -o2 -strip all ${pngs} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "optipng failed (${status}) on the icons in ${DIR}")
    endif()
endif()
