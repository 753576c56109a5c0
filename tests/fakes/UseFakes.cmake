# Included by every test folder that runs the program against the fake platform.
if(NOT TARGET veltrano_fake_platform)
    add_subdirectory(${CMAKE_SOURCE_DIR}/tests/fakes ${CMAKE_BINARY_DIR}/tests/fakes)
endif()

# veltrano_program_test(NAME SOURCES ... [LIBS ...] [PLATFORM qpa]): a test binary of the program's
# window code. Its entry point starts the framework (CTestApp), so it does without gtest_main, and
# it runs headless whatever display the developer's session has; with PLATFORM, on that Qt
# platform as on a display (offscreen, for what only a display offers).
function(veltrano_program_test name)
    cmake_parse_arguments(ARG "" "PLATFORM" "SOURCES;LIBS" ${ARGN})
    set(platform "unset:")
    if(ARG_PLATFORM)
        set(platform "set:${ARG_PLATFORM}")
    endif()
    veltrano_test_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} veltrano_converter_harness GTest::gtest)
    # The resources register themselves when loaded, so their objects go in whole.
    target_link_libraries(${name} PRIVATE veltrano_resources)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 120
        ENVIRONMENT_MODIFICATION "DISPLAY=unset:;WAYLAND_DISPLAY=unset:;QT_QPA_PLATFORM=${platform}")
endfunction()
