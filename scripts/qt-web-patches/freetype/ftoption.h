/* SPDX-FileCopyrightText: 2026 The elipse developers
 * SPDX-License-Identifier: MIT
 *
 * FreeType's options for Qt for the web (FT_CONFIG_OPTIONS_H): its own,
 * less what the page's font, TrueType without bitmaps, colours or
 * variations, hinted by the auto-hinter, needs: no compressed or Mac
 * fonts, no glyph names, no SVG, no bytecode interpreter, no hinting of
 * CJK or Indic scripts, whose letters the font has none of. */
#include <freetype/config/ftoption.h>
#undef FT_CONFIG_OPTION_USE_LZW
#undef FT_CONFIG_OPTION_USE_ZLIB
#undef FT_CONFIG_OPTION_POSTSCRIPT_NAMES
#undef FT_CONFIG_OPTION_ADOBE_GLYPH_LIST
#undef FT_CONFIG_OPTION_MAC_FONTS
#undef FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK
#undef FT_CONFIG_OPTION_INCREMENTAL
#undef FT_CONFIG_OPTION_SVG
#undef TT_CONFIG_OPTION_EMBEDDED_BITMAPS
#undef TT_CONFIG_OPTION_COLOR_LAYERS
#undef TT_SUPPORT_COLRV1
#undef TT_CONFIG_OPTION_POSTSCRIPT_NAMES
#undef TT_CONFIG_OPTION_GX_VAR_SUPPORT
#undef TT_CONFIG_OPTION_BDF
#undef TT_CONFIG_OPTION_BYTECODE_INTERPRETER
#undef TT_USE_BYTECODE_INTERPRETER
#undef TT_CONFIG_OPTION_SUBPIXEL_HINTING
#undef TT_SUPPORT_SUBPIXEL_HINTING_MINIMAL
#undef AF_CONFIG_OPTION_CJK
#undef AF_CONFIG_OPTION_INDIC
