# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# cmake -DPAGE=file -DMODULE=file.wasm -P webpagesize.cmake: writes PAGE from
# PAGE.in (elipse_web_page in web.cmake) with the module's size in bytes.
file(SIZE ${MODULE} ELIPSE_PAGE_MODULE_SIZE)
configure_file(${PAGE}.in ${PAGE} @ONLY)
