# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The software-centre entry and the desktop entry it names pass their validators, and the entry
# lists the project's version among its releases (read from the changelog at build time).
#   cmake -DMETAINFO=.../io.github.veltrano.Veltrano.metainfo.xml -DSOURCE_DIR=.../packaging
#         -DVERSION=x.y.z -P CheckMetainfo.cmake
include(${CMAKE_CURRENT_LIST_DIR}/PackageTools.cmake)
require_program(appstreamcli appstreamcli appstream)
require_program(desktop_file_validate desktop-file-validate desktop-file-utils)
# --strict fails on warnings too; --no-net because CI may have no network.
run_checked("appstreamcli validate failed" ${appstreamcli} validate --no-net --strict --explain
    ${METAINFO})
run_checked("desktop-file-validate failed" NO_STDERR
    ${desktop_file_validate} ${SOURCE_DIR}/io.github.veltrano.Veltrano.desktop)
file(READ ${METAINFO} metainfo)
string(REPLACE "." "\\." version "${VERSION}")
if(NOT metainfo MATCHES "<release version=\"${version}\" date=\"[0-9-]+\">")
    message(FATAL_ERROR "${METAINFO} lists no release ${VERSION}")
endif()
