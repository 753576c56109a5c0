# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Unpacks the package into a scratch folder and checks what arrives: every installed file, the
# changelog's version, the icons optimised, the software-centre entry
# in place, and the unpacked binary converting the bundled sample.
#   cmake -DDEB_DIR=... -DSCRATCH=... -DSAMPLE=.../sample.3gp -DVERSION=x.y.z -P CheckPackage.cmake
include(${CMAKE_CURRENT_LIST_DIR}/PackageTools.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/InstalledFiles.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/UnpackPackage.cmake)
require_program(dpkg_deb dpkg-deb dpkg)
require_program(appstreamcli appstreamcli appstream)
package_file(deb ${DEB_DIR})
if(NOT deb MATCHES "/veltrano_${VERSION}_[a-z0-9]+\\.deb$")
    message(FATAL_ERROR "the package is not named after the project's version ${VERSION}: ${deb}")
endif()

file(REMOVE_RECURSE ${SCRATCH})
set(root ${SCRATCH}/root)
unpack_package(${deb} ${root})
foreach(file ${veltrano_installed_files})
    if(NOT EXISTS ${root}/usr/${file})
        message(FATAL_ERROR "the package lacks /usr/${file}")
    endif()
endforeach()

execute_process(COMMAND gzip -dc ${root}/usr/share/doc/veltrano/changelog.gz
                OUTPUT_VARIABLE changelog)
if(NOT changelog MATCHES "^veltrano \\(${VERSION}\\) ")
    string(REGEX MATCH "^[^\n]*" top "${changelog}")
    message(FATAL_ERROR "the changelog's latest entry is not ${VERSION}: ${top}")
endif()

# The theme's icons are stored compressed as far as optipng can take them.
require_program(optipng optipng optipng)
file(GLOB_RECURSE icons ${root}/usr/share/icons/*.png)
foreach(icon ${icons})
    execute_process(COMMAND ${optipng} -simulate -o2 ${icon} OUTPUT_VARIABLE said ERROR_VARIABLE said)
    if(NOT said MATCHES "is already optimized")
        file(SIZE ${icon} bytes)
        message(FATAL_ERROR "${icon} (${bytes} bytes) is not optimised:\n${said}")
    endif()
endforeach()

# The tree check also finds the desktop entry the metainfo names, and its icon.
run_checked("appstreamcli validate-tree failed" ${appstreamcli} validate-tree --no-net ${root})

# The unpacked program, on the system's libraries only, converts the sample without a display.
file(COPY ${SAMPLE} DESTINATION ${SCRATCH})
get_filename_component(clip ${SAMPLE} NAME)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        --unset=QT_QPA_PLATFORM XDG_CONFIG_HOME=${SCRATCH}/config
                        ${root}/usr/bin/veltrano ${SCRATCH}/${clip}
                RESULT_VARIABLE status ERROR_VARIABLE said TIMEOUT 120)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the unpacked veltrano failed (${status}): ${said}")
endif()
set(avi ${SCRATCH}/${clip}.AVI)
if(NOT EXISTS ${avi})
    message(FATAL_ERROR "the unpacked veltrano wrote no ${avi}")
endif()
file(READ ${avi} header LIMIT 12 HEX)
if(NOT header MATCHES "^52494646........41564920$")
    message(FATAL_ERROR "${avi} is not an AVI file: ${header}")
endif()
file(SIZE ${avi} bytes)
message(STATUS "the unpacked package converted ${clip} into ${bytes} bytes")
