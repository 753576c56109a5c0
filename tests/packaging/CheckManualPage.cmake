# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual page formats without a warning from man or groff.
#   cmake -DPAGE=.../veltrano.1.gz -P CheckManualPage.cmake
include(${CMAKE_CURRENT_LIST_DIR}/PackageTools.cmake)
require_program(man man man-db)
# man --warnings passes -ww to groff but still exits 0 on a warning, so stderr is what tells.
run_checked("man reports problems in ${PAGE}" NO_STDERR
    ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80 ${man} --warnings -E UTF-8 -l ${PAGE})
