# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The one place the package's maintainer is named: the changelog's entries and the package's
# Maintainer field both take it from here. Whoever packages VELTRANO sets it, either as
# -DVELTRANO_PACKAGE_MAINTAINER="Name <address>" or, as for dch, in DEBFULLNAME and DEBEMAIL
# (read at each configure). Without either, the build names a test identity on a domain that
# cannot exist, and cpack refuses to make a package with it, or with any address on such a
# domain, unless the suite asks for one (VELTRANO_TEST_PACKAGE), so no such package is handed out.
set(VELTRANO_PACKAGE_MAINTAINER "" CACHE STRING
    "Maintainer of the Debian package, \"Name <address>\" (default: DEBFULLNAME <DEBEMAIL>)")

set(maintainer "${VELTRANO_PACKAGE_MAINTAINER}")
if(maintainer STREQUAL "" AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
    if("$ENV{DEBEMAIL}" MATCHES "<")
        set(maintainer "$ENV{DEBEMAIL}")
    else()
        set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
    endif()
endif()
# An address on a domain reserved for examples and tests (RFC 2606) is no one's either.
set(CPACK_VELTRANO_TEST_IDENTITY OFF)
if(maintainer STREQUAL "")
    set(maintainer "VELTRANO test build <test-build@veltrano.invalid>")
endif()
if(maintainer MATCHES "@([^>]*\\.)?(example|invalid|test|localhost|example\\.(com|net|org))>?$")
    set(CPACK_VELTRANO_TEST_IDENTITY ON)
endif()
string(STRIP "${maintainer}" VELTRANO_MAINTAINER)
