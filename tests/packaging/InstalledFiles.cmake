# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What the install rules place under the prefix, relative to it: the one list both the
# cmake --install check and the package check hold the install against.
set(veltrano_installed_files
    bin/veltrano
    share/applications/io.github.veltrano.Veltrano.desktop
    share/metainfo/io.github.veltrano.Veltrano.metainfo.xml
    share/mime/packages/veltrano.xml
    share/man/man1/veltrano.1.gz
    share/man/ja/man1/veltrano.1.gz
    share/doc/veltrano/copyright
    share/doc/veltrano/changelog.gz)
foreach(size 16 22 24 32 48 64 128 256)
    list(APPEND veltrano_installed_files share/icons/hicolor/${size}x${size}/apps/veltrano.png)
endforeach()
