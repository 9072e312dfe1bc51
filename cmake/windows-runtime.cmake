# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# The libraries of the compiler's runtime that a program built with
# MinGW-w64 loads on Windows: the C++ library, GCC's support library,
# threads, and the stack protector's library. Sets ELIPSE_WINDOWS_RUNTIME
# to their paths, as the compiler knows them.
set(ELIPSE_WINDOWS_RUNTIME)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll libssp-0.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
    endif()
    file(REAL_PATH "${path}" path)
    list(APPEND ELIPSE_WINDOWS_RUNTIME ${path})
endforeach()
