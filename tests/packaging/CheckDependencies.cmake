# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The package depends on exactly what dpkg-shlibdeps computes from its binary, plus the font,
# and dpkg-shlibdeps has nothing to warn about: no library linked that the binary does not use
# (cpack runs it too, but shows none of its warnings). The translations are recommended.
#   cmake -DDEB_DIR=... -DSCRATCH=... -P CheckDependencies.cmake
include(${CMAKE_CURRENT_LIST_DIR}/PackageTools.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/UnpackPackage.cmake)
require_program(dpkg_deb dpkg-deb dpkg)
require_program(shlibdeps dpkg-shlibdeps dpkg-dev)
package_file(deb ${DEB_DIR})
# dpkg-shlibdeps reads a binary where a source package's build installs it (the package's root
# marked by its DEBIAN folder), beside the source's control file.
unpack_package(${deb} ${SCRATCH}/debian/veltrano)
file(MAKE_DIRECTORY ${SCRATCH}/debian/veltrano/DEBIAN)
file(WRITE ${SCRATCH}/debian/control "Source: veltrano\n\nPackage: veltrano\nArchitecture: any\n")
execute_process(COMMAND ${shlibdeps} -O debian/veltrano/usr/bin/veltrano
                WORKING_DIRECTORY ${SCRATCH}
                RESULT_VARIABLE status OUTPUT_VARIABLE substvars ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "dpkg-shlibdeps (exit ${status}) says:\n${warnings}")
endif()
if(NOT substvars MATCHES "shlibs:Depends=([^\n]*)")
    message(FATAL_ERROR "dpkg-shlibdeps computed no dependencies: ${substvars}")
endif()
set(computed "fonts-ipafont-gothic, ${CMAKE_MATCH_1}")

execute_process(COMMAND ${dpkg_deb} -f ${deb} Depends OUTPUT_VARIABLE depends
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT depends STREQUAL computed)
    message(FATAL_ERROR "Depends is not what dpkg-shlibdeps computes:\n"
                        "  package:  ${depends}\n  computed: ${computed}")
endif()
execute_process(COMMAND ${dpkg_deb} -f ${deb} Recommends OUTPUT_VARIABLE recommends)
if(NOT recommends MATCHES "qt6-translations-l10n")
    message(FATAL_ERROR "the Qt translations are not recommended: ${recommends}")
endif()
string(REGEX MATCHALL "[^,]+" entries "${depends}")
list(LENGTH entries count)
message(STATUS "Depends (${count}): ${depends}")
