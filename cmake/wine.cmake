# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# The tests of the Windows build run here under Wine (scripts/test-windows.sh):
# Wine is CTest's emulator for the test programs, and finds the libraries of
# Qt and of the compiler's runtime through WINEPATH (Windows paths; Z: is the
# Linux root). The runtime's libraries are copied into the build folder: the
# tests may run on another machine than the build, one without this compiler
# (the build in a Debian root, the tests on the machine around it). Sets
# ELIPSE_WINE (the wine command) in a Windows build made on Linux; elsewhere
# the functions below only set what they are given.
if(WIN32 AND CMAKE_CROSSCOMPILING)
    find_program(ELIPSE_WINE wine REQUIRED)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ELIPSE_WINE})
    include(${CMAKE_CURRENT_LIST_DIR}/windows-runtime.cmake)
    set(runtime_dir ${PROJECT_BINARY_DIR}/windows-runtime)
    file(REMOVE_RECURSE ${runtime_dir})
    file(COPY ${ELIPSE_WINDOWS_RUNTIME} DESTINATION ${runtime_dir})
    set(dll_dirs "$<TARGET_FILE_DIR:Qt6::Core>" ${runtime_dir})
    list(TRANSFORM dll_dirs PREPEND "Z:")
    list(JOIN dll_dirs "\\;" ELIPSE_WINEPATH)
endif()

# elipse_test_environment(test VAR=value...): variables for the program
# under test. Under Wine, which keeps Linux's QT_... variables from Windows
# programs (they are meant for Linux's Qt) and passes WINEQT_... on as
# QT_..., they get that prefix.
function(elipse_test_environment test)
    set(variables ${ARGN})
    if(ELIPSE_WINE)
        list(TRANSFORM variables REPLACE "^QT_" "WINEQT_")
    endif()
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${variables})
endfunction()

# elipse_wine_test(test [VAR=value...]): under Wine, the test's programs find
# their libraries, and get the variables given (for the program under test,
# as above); elsewhere nothing.
function(elipse_wine_test test)
    if(ELIPSE_WINE)
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "WINEPATH=${ELIPSE_WINEPATH}")
        if(ARGN)
            elipse_test_environment(${test} ${ARGN})
        endif()
    endif()
endfunction()
