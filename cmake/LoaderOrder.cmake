# The FFmpeg and Qt libraries bring some 150 shared libraries into the process, and the dynamic
# loader resolves each symbol by walking them in load order. A few, deep in that order, bind
# thousands of symbols (most of them their own): named among the program's own libraries they
# come early in the walk, which cuts the loader's start-up work by about a sixth. Only libraries
# the program's dependencies load anyway are named, so the process loads nothing more.
set(veltrano_early_sonames
    libcrypto.so.3 libgio-2.0.so.0 libdbus-1.so.3 libnettle.so.8 libmbedcrypto.so.7
    libicuuc.so.72 libpango-1.0.so.0 libunistring.so.2 libglib-2.0.so.0 liblcms2.so.2
    libhogweed.so.6 libharfbuzz.so.0)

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
