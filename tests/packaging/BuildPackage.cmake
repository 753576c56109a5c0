# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package from the build, as tools/package does, into a folder of its own.
#   cmake -DCPACK=... -DBUILD_DIR=... -DDEB_DIR=... -P BuildPackage.cmake
include(${CMAKE_CURRENT_LIST_DIR}/PackageTools.cmake)
require_program(shlibdeps dpkg-shlibdeps dpkg-dev)
file(REMOVE_RECURSE ${DEB_DIR})
run_checked("cpack failed" ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${DEB_DIR})
package_file(deb ${DEB_DIR})
message(STATUS "made ${deb}")
