# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The FFmpeg and Qt libraries bring some 150 shared libraries into the process, and the dynamic
# loader resolves each symbol by walking them in load order. Named first among the program's own
# libraries, in the order of how many symbols the loader binds to each at start-up (most first,
# counted with LD_DEBUG=bindings), they come early in the walk: it visits 18 libraries a symbol
# instead of 29, and the loader does a fifth less work. Only libraries the program's
# dependencies load anyway are named, so the process loads nothing more; none of them defines a
# symbol another one defines differently, so the order changes no binding's meaning.
set(veltrano_early_sonames
    libc.so.6 libcrypto.so.3 libQt6Core.so.6 libstdc++.so.6 libQt6Gui.so.6 libglib-2.0.so.0
    libsrt-gnutls.so.1.5 libgio-2.0.so.0 libicuuc.so.72 libnettle.so.8 libgnutls.so.30
    libmbedcrypto.so.7 libavutil.so.57 libcodec2.so.1.0 libunistring.so.2 libpango-1.0.so.0
    libgobject-2.0.so.0 libdbus-1.so.3 libcairo.so.2 libm.so.6 libharfbuzz.so.0 libpng16.so.16
    libQt6DBus.so.6 libX11.so.6 liblcms2.so.2 libhogweed.so.6 libssl.so.3 libzvbi.so.0
    libsodium.so.23 libgssapi_krb5.so.2 libjpeg.so.62 libssh-gcrypt.so.4 libvorbis.so.0)

# Paths of the sonames above that `ldd` finds among the dependencies of the given libraries.
function(veltrano_loaded_anyway out)
    set(found "")
    find_program(VELTRANO_LDD ldd)
    if(VELTRANO_LDD AND NOT CMAKE_CROSSCOMPILING)
        execute_process(COMMAND ${VELTRANO_LDD} ${ARGN} OUTPUT_VARIABLE listing
                        ERROR_QUIET RESULT_VARIABLE failed)
        if(NOT failed)
            foreach(soname IN LISTS veltrano_early_sonames)
                string(REPLACE "." "\\." pattern "${soname}")
                string(REPLACE "+" "\\+" pattern "${pattern}")
                if(listing MATCHES "[\t ]${pattern} => ([^ \n]+)")
                    list(APPEND found "${CMAKE_MATCH_1}")
                endif()
            endforeach()
        endif()
    endif()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(veltrano_early_libraries target)
    get_target_property(widgets Qt6::Widgets LOCATION)
    veltrano_loaded_anyway(early ${FFMPEG_LINK_LIBRARIES} ${widgets})
    if(early)
        target_link_libraries(${target} PRIVATE
            "-Wl,--push-state,--no-as-needed" ${early} "-Wl,--pop-state")
    endif()
endfunction()
