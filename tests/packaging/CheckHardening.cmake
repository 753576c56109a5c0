# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The packaged binary is hardened: position-independent, stack-protected, fortified, with
# read-only relocations bound at start, and stack clash protection where it applies
# (hardening-check from devscripts judges; control-flow protection is left out, as Debian 12's
# build flags leave it out).
# FORTIFY_SEEN=OFF (a Clang build) leaves the fortified calls unjudged: see CMakeLists.txt.
#   cmake -DDEB_DIR=... -DSCRATCH=... -DHARDENED=ON|OFF -DFORTIFY_SEEN=ON|OFF -P CheckHardening.cmake
include(${CMAKE_CURRENT_LIST_DIR}/PackageTools.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/UnpackPackage.cmake)
if(NOT HARDENED)
    message("SKIPPED: a sanitizer or Debug build is not hardened (cmake/Hardening.cmake)")
    return()
endif()
require_program(hardening_check hardening-check devscripts)
package_file(deb ${DEB_DIR})
unpack_package(${deb} ${SCRATCH}/root)
set(unjudged --nocfprotection)
if(NOT FORTIFY_SEEN)
    list(APPEND unjudged --nofortify)
endif()
run_checked("hardening-check finds the binary not hardened"
    ${hardening_check} ${unjudged} ${SCRATCH}/root/usr/bin/veltrano)
