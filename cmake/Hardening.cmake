# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The program feeds movie files from anywhere to decoders, so it is built hardened as Debian
# builds its packages: the flags dpkg-buildflags gives with hardening=+all (fortified libc calls,
# a strong stack protector, read-only relocations bound at start, position-independent code),
# plus stack clash protection, which GCC and Clang both take. No -fcf-protection: the binary is
# marked for it only when every object in it is, and Debian 12's start files are not.
# Sanitizer builds leave them out: the sanitizers check more, and fortified calls would hide
# overflows from AddressSanitizer's own checks. Fortified calls need an optimised build.
set(VELTRANO_HARDENED OFF)
if(NOT VELTRANO_SANITIZE)
    set(VELTRANO_HARDENED ON)
    include(CheckPIESupported)
    check_pie_supported()
endif()

set(veltrano_hardening_flags -fstack-protector-strong -fstack-clash-protection -Wformat
    -Werror=format-security
    # A packager's own flags may define it already: -U first, so it is never defined twice.
    "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")

# veltrano_harden(DIR): hardens every target made in DIR and below it (the product's code; the
# tests are left as they are).
function(veltrano_harden dir)
    if(NOT VELTRANO_HARDENED)
        return()
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY)$")
            set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
            target_compile_options(${target} PRIVATE ${veltrano_hardening_flags})
        endif()
        if(type STREQUAL "EXECUTABLE")
            target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        veltrano_harden(${subdirectory})
    endforeach()
endfunction()
