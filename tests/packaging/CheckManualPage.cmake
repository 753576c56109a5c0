# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Each manual page (English and its Japanese translation) formats without a warning from man or
# groff at 80 columns, and the translation has as many sections as the original.
#   cmake -DPAGE_DIR=.../packaging -P CheckManualPage.cmake   (reads PAGE_DIR/*/veltrano.1.gz)
include(${CMAKE_CURRENT_LIST_DIR}/PackageTools.cmake)
require_program(man man man-db)
file(GLOB PAGES ${PAGE_DIR}/*/veltrano.1.gz)
list(LENGTH PAGES found)
if(found LESS 2)
    message(FATAL_ERROR "expected the English and the Japanese page in ${PAGE_DIR}: ${PAGES}")
endif()
set(counts "")
foreach(page IN LISTS PAGES)
    # man --warnings passes -ww to groff but still exits 0 on a warning, so stderr is what tells.
    run_checked("man reports problems in ${page}" NO_STDERR
        ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80 ${man} --warnings -E UTF-8 -l ${page})
    execute_process(COMMAND gzip -dc ${page} OUTPUT_VARIABLE source)
    string(REGEX MATCHALL "\n\\.SH " sections "${source}")
    list(LENGTH sections count)
    list(APPEND counts ${count})
endforeach()
list(REMOVE_DUPLICATES counts)
list(LENGTH counts kinds)
if(NOT kinds EQUAL 1)
    message(FATAL_ERROR "the manual pages have different numbers of sections (${counts}): ${PAGES}")
endif()
