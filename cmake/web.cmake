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
