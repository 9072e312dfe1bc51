# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# The web build (scripts/build-web.sh): the program for the browser, built
# with emscripten against a static Qt for WebAssembly. What it leaves out:
# - the tests, which run on the desktop builds (no Qt Test here);
# - the release flags: emscripten has neither the hardening flags nor
#   fortified functions, and its wasm files name no source paths.
set(BUILD_TESTING OFF)
set(ELIPSE_RELEASE_FLAGS OFF)

# A static Qt links its plugins into each program that finds it, the web
# platform's among them; Debian's Qt source turns that off by default, and
# a page without it stops at its start.
set(QT_SKIP_AUTO_PLUGIN_INCLUSION OFF)

# Optimised for size, at the link too, where the module is optimised as a
# whole (wasm-opt): the page's download is most of its start.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")

# elipse_web_exceptions(): exception reports need exceptions caught. A Qt
# built with WebAssembly's own exceptions (scripts/build-qt-web.sh builds
# elipse's so) gives its programs -fwasm-exceptions itself. One built with
# emscripten's exceptions in JavaScript, as Qt builds by default, turns
# catching them off at link time: it is turned on again, at compile time
# and at the link, where the setting has to come after Qt's, so among the
# libraries. Called once Qt is found.
macro(elipse_web_exceptions)
    if(NOT QT_FEATURE_wasm_exceptions)
        add_compile_options(-fexceptions)
        link_libraries(-fexceptions -sDISABLE_EXCEPTION_CATCHING=0)
    endif()
endmacro()

# The window's colour, for the browser's frame around the installed app and
# its splash screen: Fusion's, which the form shows.
set(ELIPSE_WEB_APP_COLOUR "#efefef")

# elipse_web_page(FILE PROGRAM target TITLE text WIDTH px HEIGHT px [ARGUMENTS arg...] [APP]):
# writes the page (packaging/web/index.html.in) that loads the program
# target.js and target.wasm beside it, with main()'s arguments, into a canvas
# of that size at its top left, once the program is linked: the page knows
# the module's size. An APP page is also a web app: it names its manifest
# and icons (packaging/web/) and keeps its files with its service worker.
function(elipse_web_page file)
    cmake_parse_arguments(PARSE_ARGV 1 page "APP" "PROGRAM;TITLE;WIDTH;HEIGHT" "ARGUMENTS")
    set(ELIPSE_PAGE_PROGRAM ${page_PROGRAM})
    # The function that makes an instance of the program: Qt names it after
    # the target, its characters that JavaScript names cannot have as "_".
    string(REGEX REPLACE "[^a-zA-Z0-9_]" "_" ELIPSE_PAGE_ENTRY "${page_PROGRAM}_entry")
    set(ELIPSE_PAGE_WIDTH ${page_WIDTH})
    set(ELIPSE_PAGE_HEIGHT ${page_HEIGHT})
    string(REPLACE "&" "&amp;" ELIPSE_PAGE_TITLE "${page_TITLE}")
    string(REPLACE "<" "&lt;" ELIPSE_PAGE_TITLE "${ELIPSE_PAGE_TITLE}")
    string(REPLACE "\"" "&quot;" ELIPSE_PAGE_TITLE "${ELIPSE_PAGE_TITLE}")
    set(ELIPSE_PAGE_ARGUMENTS)
    foreach(argument IN LISTS page_ARGUMENTS)
        list(APPEND ELIPSE_PAGE_ARGUMENTS "\"${argument}\"")
    endforeach()
    list(JOIN ELIPSE_PAGE_ARGUMENTS ", " ELIPSE_PAGE_ARGUMENTS)
    set(ELIPSE_PAGE_HEAD "")
    set(ELIPSE_PAGE_WORKER "")
    if(page_APP)
        string(CONCAT ELIPSE_PAGE_HEAD
            "<meta name=\"theme-color\" content=\"${ELIPSE_WEB_APP_COLOUR}\">\n"
            "<link rel=\"manifest\" href=\"manifest.webmanifest\">\n"
            "<link rel=\"apple-touch-icon\" href=\"icons/apple-touch-icon.png\">\n"
            "<meta name=\"apple-mobile-web-app-capable\" content=\"yes\">\n"
            "<meta name=\"mobile-web-app-capable\" content=\"yes\">\n"
            "<meta name=\"apple-mobile-web-app-title\" content=\"elipse\">\n")
        set(ELIPSE_PAGE_WORKER sw.js)
    endif()
    # Filled in once the module exists.
    set(ELIPSE_PAGE_MODULE_SIZE "@ELIPSE_PAGE_MODULE_SIZE@")
    configure_file(${PROJECT_SOURCE_DIR}/packaging/web/index.html.in ${file}.in @ONLY)
    add_custom_command(OUTPUT ${file}
        COMMAND ${CMAKE_COMMAND} -DPAGE=${file} -DMODULE=$<TARGET_FILE_DIR:${page_PROGRAM}>/${page_PROGRAM}.wasm
                -P ${PROJECT_SOURCE_DIR}/cmake/webpagesize.cmake
        DEPENDS ${file}.in ${page_PROGRAM} ${PROJECT_SOURCE_DIR}/cmake/webpagesize.cmake
        VERBATIM)
    add_custom_target(${page_PROGRAM}-page ALL DEPENDS ${file})
endfunction()
