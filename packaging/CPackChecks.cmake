# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack before it makes a package. A package that names the build's test identity as
# its maintainer is made only when the test suite asks for it (cpack -D VELTRANO_TEST_PACKAGE=ON).
if(CPACK_VELTRANO_TEST_IDENTITY AND NOT VELTRANO_TEST_PACKAGE)
    message(FATAL_ERROR
        "The package would name '${CPACK_PACKAGE_CONTACT}' as its maintainer, a test identity "
        "or an address on a domain reserved for examples. Name its maintainer: configure with "
        "-DVELTRANO_PACKAGE_MAINTAINER=\"Name <address>\", or set DEBFULLNAME and DEBEMAIL "
        "(as for dch) and build again.")
endif()
