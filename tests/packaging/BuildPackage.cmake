# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package from the build, as tools/package does, into a folder of its own.
#   cmake -DCPACK=... -DBUILD_DIR=... -DDEB_DIR=... -P BuildPackage.cmake
include(${CMAKE_CURRENT_LIST_DIR}/PackageTools.cmake)
require_program(shlibdeps dpkg-shlibdeps dpkg-dev)
file(REMOVE_RECURSE ${DEB_DIR})
# The suite may package a build that names no maintainer (packaging/Maintainer.cmake).
run_checked("cpack failed" ${CPACK} -G DEB -D VELTRANO_TEST_PACKAGE=ON --config ${BUILD_DIR}/CPackConfig.cmake -B ${DEB_DIR})
package_file(deb ${DEB_DIR})
message(STATUS "made ${deb}")
