# Included by every test folder that runs the program against the fake platform.
if(NOT TARGET veltrano_fake_platform)
    add_subdirectory(${CMAKE_SOURCE_DIR}/tests/fakes ${CMAKE_BINARY_DIR}/tests/fakes)
endif()
