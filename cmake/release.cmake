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
    if(WIN32)
        # Marked in the PE header: address space layout randomisation over
        # the whole 64-bit range, and no code run from data pages. The stack
        # protector and the fortified functions come from GCC's libssp, which
        # the driver links when it sees the flag. Windows probes the stack
        # itself, page by page, and GCC has no control-flow protection for
        # Windows: the two flags below would be accepted and do nothing.
        add_link_options(-Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat -fstack-protector-strong)
    else()
        include(CheckPIESupported)
        check_pie_supported(LANGUAGES CXX)
        set(CMAKE_POSITION_INDEPENDENT_CODE ON)

        # Stack clash probes and control-flow protection (x86's CET, arm64's
        # branch protection) exist on some processors only: each is used where
        # the compiler has it for the target, as Debian's own flags do.
        include(CheckCXXCompilerFlag)
        foreach(flag -fstack-clash-protection -fcf-protection -mbranch-protection=standard)
            string(MAKE_C_IDENTIFIER "ELIPSE_HAS${flag}" has_flag)
            check_cxx_compiler_flag("${flag} -Werror" ${has_flag})
            if(${has_flag})
                add_compile_options(${flag})
            endif()
        endforeach()
        add_link_options(-Wl,-z,relro -Wl,-z,now)
    endif()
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
endif()
