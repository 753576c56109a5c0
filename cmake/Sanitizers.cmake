# VELTRANO_SANITIZE=address,undefined builds everything with those sanitizers.
if(VELTRANO_SANITIZE)
    add_compile_options(-fsanitize=${VELTRANO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${VELTRANO_SANITIZE})
endif()
