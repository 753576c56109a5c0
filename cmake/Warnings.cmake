# One warning set for every target of the project; library headers are included as system headers.
function(veltrano_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wno-multichar
        $<$<BOOL:${VELTRANO_WERROR}>:-Werror>)
endfunction()
