# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# The tests of the Windows build run here under Wine (scripts/test-windows.sh):
# Wine is CTest's emulator for the test programs, and finds the libraries of
# Qt and of the compiler's runtime through WINEPATH (Windows paths; Z: is the
# Linux root). Sets ELIPSE_WINE (the wine command) in a Windows build made
# on Linux; elsewhere the functions below only set what they are given.
if(WIN32 AND CMAKE_CROSSCOMPILING)
    find_program(ELIPSE_WINE wine REQUIRED)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ELIPSE_WINE})
    include(${CMAKE_CURRENT_LIST_DIR}/windows-runtime.cmake)
    set(dll_dirs "$<TARGET_FILE_DIR:Qt6::Core>")
    foreach(dll IN LISTS ELIPSE_WINDOWS_RUNTIME)
        get_filename_component(dir ${dll} DIRECTORY)
        list(APPEND dll_dirs ${dir})
    endforeach()
    list(REMOVE_DUPLICATES dll_dirs)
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
