# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every file of the tree says its copyright and licence (reuse lint; .reuse/dep5 covers what
# cannot carry a header). Untracked files count too, so a new file fails before it is committed.
#   cmake -DSOURCE_DIR=... -P CheckReuse.cmake
include(${CMAKE_CURRENT_LIST_DIR}/PackageTools.cmake)
require_program(reuse reuse reuse)
run_checked("reuse lint finds files without copyright or licence" ${reuse} --root ${SOURCE_DIR} lint)
