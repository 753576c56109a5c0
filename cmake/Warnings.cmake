# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# One warning set for every target of the project; library headers are included as system headers.
# Warnings stop the build only when asked (VELTRANO_WERROR): our own scripts and CI ask, while
# packagers and other compilers get the warnings without a failed build.

# GCC 12 raises -Wrestrict and -Wstringop-overflow inside libstdc++'s own string and vector code
# once it is inlined at -O2/-O3 ("." + std::string, a vector growing from empty): false alarms
# on correct code (GCC bug 105329 and its kin), fixed in later releases.
set(veltrano_compiler_quirks "")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set(veltrano_compiler_quirks -Wno-restrict -Wno-stringop-overflow)
endif()

function(veltrano_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wno-multichar
        -Wmissing-declarations -Wsuggest-override -Wformat=2 -Wcast-qual -Wundef
        ${veltrano_compiler_quirks}
        $<$<BOOL:${VELTRANO_WERROR}>:-Werror>)
endfunction()
