# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# The web build (scripts/build-web.sh): the program for the browser, built
# with emscripten against a static Qt for WebAssembly. What it leaves out:
# - the tests, which run on the desktop builds (no Qt Test here);
# - the release flags: emscripten has neither the hardening flags nor
#   fortified functions, and its wasm files name no source paths.
set(BUILD_TESTING OFF)
set(ELIPSE_RELEASE_FLAGS OFF)

# Exception reports need exceptions caught, which emscripten leaves out by
# default and Qt's link options turn off: both at compile time and at link
# time, where the setting has to come after Qt's, so among the libraries.
add_compile_options(-fexceptions)
link_libraries(-fexceptions -sDISABLE_EXCEPTION_CATCHING=0)

# elipse_web_page(FILE PROGRAM name TITLE text WIDTH px HEIGHT px [ARGUMENTS arg...]):
# writes the page (packaging/web/index.html.in) that loads the program
# name.js and name.wasm beside it, with main()'s arguments, into a canvas of
# that size at its top left.
function(elipse_web_page file)
    cmake_parse_arguments(PARSE_ARGV 1 page "" "PROGRAM;TITLE;WIDTH;HEIGHT" "ARGUMENTS")
    set(ELIPSE_PAGE_PROGRAM ${page_PROGRAM})
    set(ELIPSE_PAGE_WIDTH ${page_WIDTH})
    set(ELIPSE_PAGE_HEIGHT ${page_HEIGHT})
    string(REPLACE "&" "&amp;" ELIPSE_PAGE_TITLE "${page_TITLE}")
    string(REPLACE "<" "&lt;" ELIPSE_PAGE_TITLE "${ELIPSE_PAGE_TITLE}")
    set(ELIPSE_PAGE_ARGUMENTS)
    foreach(argument IN LISTS page_ARGUMENTS)
        list(APPEND ELIPSE_PAGE_ARGUMENTS "\"${argument}\"")
    endforeach()
    list(JOIN ELIPSE_PAGE_ARGUMENTS ", " ELIPSE_PAGE_ARGUMENTS)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/web/index.html.in ${file} @ONLY)
endfunction()
