# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installing VELTRANO beside a player leaves the player the default for the movies it plays, on
# a desktop where no mimeapps.list names one: there the first entry of mimeinfo.cache wins, and
# the cache sorts entries by name, so the stand-in player is named to sort after VELTRANO.
# VELTRANO is listed, and so the default, for .amc movies, which no player claims.
#   cmake -DDESKTOP=.../io.github.veltrano.Veltrano.desktop -DSCRATCH=... -P CheckDefaultPlayer.cmake
include(${CMAKE_CURRENT_LIST_DIR}/PackageTools.cmake)
require_program(update_desktop_database update-desktop-database desktop-file-utils)
require_program(xdg_mime xdg-mime xdg-utils)

file(REMOVE_RECURSE ${SCRATCH})
set(applications ${SCRATCH}/share/applications)
file(MAKE_DIRECTORY ${applications} ${SCRATCH}/home ${SCRATCH}/config)
file(COPY ${DESKTOP} DESTINATION ${applications})
set(player_types video/mp4 video/quicktime video/3gpp video/3gpp2)
string(JOIN ";" player_mime ${player_types})
file(WRITE ${applications}/stand-in-player.desktop
     "[Desktop Entry]\nType=Application\nName=Stand-in Player\nExec=true %U\n"
     "MimeType=${player_mime};\n")
run_checked("update-desktop-database failed" NO_STDERR ${update_desktop_database} ${applications})

# xdg-mime as on a desktop it does not know, reading only the scratch folders.
function(default_for type var)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_CURRENT_DESKTOP
                            --unset=DESKTOP_SESSION --unset=KDE_FULL_SESSION --unset=GNOME_DESKTOP_SESSION_ID
                            --unset=XDG_MENU_PREFIX HOME=${SCRATCH}/home
                            XDG_DATA_HOME=${SCRATCH}/home XDG_DATA_DIRS=${SCRATCH}/share
                            XDG_CONFIG_HOME=${SCRATCH}/config XDG_CONFIG_DIRS=${SCRATCH}/config
                            ${xdg_mime} query default ${type}
                    OUTPUT_VARIABLE answer OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "xdg-mime query default ${type} failed (${status})")
    endif()
    set(${var} "${answer}" PARENT_SCOPE)
endfunction()

foreach(type ${player_types})
    default_for(${type} default)
    if(NOT default STREQUAL "stand-in-player.desktop")
        message(FATAL_ERROR "the default for ${type} is '${default}', not the player")
    endif()
endforeach()
default_for(video/x-amc default)
if(NOT default STREQUAL "io.github.veltrano.Veltrano.desktop")
    message(FATAL_ERROR "VELTRANO is not offered for .amc movies: the default is '${default}'")
endif()
