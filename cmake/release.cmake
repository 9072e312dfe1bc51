# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Flags of the release build, the one the Debian package and the Windows
# release are made from: the hardening that each platform's own programs
# are built with, and source paths mapped so that the build folder leaves
# no trace in the binaries. On by default in Release builds.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
    set(release_flags_default ON)
else()
    set(release_flags_default OFF)
endif()
option(ELIPSE_RELEASE_FLAGS "Hardening and reproducible-build flags (default: on in Release builds)"
    ${release_flags_default})

if(ELIPSE_RELEASE_FLAGS)
    add_compile_options(
        -fstack-protector-strong
        -Wformat -Werror=format-security
        # Fortification needs the optimiser; Release builds have it.
        -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3
        # Debug information and __FILE__ name sources relative to the
        # checkout, wherever it lies; the build folder too when it lies
        # outside.
        -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
    )
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${PROJECT_BINARY_DIR}" NORMALIZE binary_inside)
    if(NOT binary_inside)
        add_compile_options(-ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
    endif()

    if(WIN32)
        # Marked in the PE header: address space layout randomisation over
        # the whole 64-bit range, and no code run from data pages. The stack
        # protector and the fortified functions come from GCC's libssp, which
        # the driver links when it sees the flag. Windows probes the stack
        # itself, page by page, and GCC has no control-flow protection for
        # Windows: neither flag applies here.
        add_link_options(-Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat -fstack-protector-strong)
    else()
        include(CheckPIESupported)
        check_pie_supported(LANGUAGES CXX)
        set(CMAKE_POSITION_INDEPENDENT_CODE ON)
        add_compile_options(-fstack-clash-protection -fcf-protection)
        add_link_options(-Wl,-z,relro -Wl,-z,now)
    endif()
endif()
