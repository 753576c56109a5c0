# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, made by CPack from the install rules above (tools/package runs it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltrano)
set(CPACK_PACKAGE_VERSION ${CMAKE_PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VELTRANO_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert movies recorded on mobile phones into AVI files")
set(CPACK_PACKAGE_DESCRIPTION
    "VELTRANO turns a movie recorded on a mobile phone (3GPP, 3GPP2, MPEG-4 or\n"
    "EZmovie AMC) into an AVI file beside it, at a stored picture size, with a\n"
    "progress bar, and then exits. The AVI file holds MPEG-4 video and PCM sound\n"
    "that Windows plays without extra codecs. Its window is in Japanese.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# The libraries the binary links come from dpkg-shlibdeps. The dialog font is no library, so it
# is named here. The toolkit's translations make the Open dialog Japanese; without them it is
# English and works the same (the manual page says so), so they are recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-ipafont-gothic)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
# No Homepage field: the project has no web site of its own to name.

# Read by cpack when it makes the package: refuses the test identity (Maintainer.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackChecks.cmake)

include(CPack)
