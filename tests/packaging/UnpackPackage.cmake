# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# unpack_package(DEB ROOT): the package's files, extracted under ROOT (made anew).
function(unpack_package deb root)
    find_program(dpkg_deb dpkg-deb)
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root})
    run_checked("dpkg-deb -x failed" NO_STDERR ${dpkg_deb} -x ${deb} ${root})
endfunction()
