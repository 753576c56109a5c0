# The software-centre entry and the desktop entry it names pass their validators.
#   cmake -DSOURCE_DIR=.../packaging -P CheckMetainfo.cmake
include(${CMAKE_CURRENT_LIST_DIR}/PackageTools.cmake)
require_program(appstreamcli appstreamcli appstream)
require_program(desktop_file_validate desktop-file-validate desktop-file-utils)
# --strict fails on warnings too; --no-net because CI may have no network.
execute_process(COMMAND ${appstreamcli} validate --no-net --strict --explain
                        ${SOURCE_DIR}/io.github.veltrano.Veltrano.metainfo.xml
                RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate failed (${status}):\n${said}")
endif()
run_quietly("desktop-file-validate failed"
    ${desktop_file_validate} ${SOURCE_DIR}/io.github.veltrano.Veltrano.desktop)
