// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "platformstart.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

#include <cstdio>

#include <emscripten.h>

// In the browser the platform only fails to start without a canvas or
// WebGL, which the page checks before it loads the program; what Qt said
// goes to the browser's console, and the page shows the status.
void PlatformStartFailed(const std::string &Program, const QString &Reason)
{
    std::fprintf(stderr, "%s: %s\n", Program.c_str(), qPrintable(Reason.simplified()));
    std::fflush(nullptr);
    emscripten_force_exit(1);
    __builtin_unreachable();
}

// Qt for the web draws text with fonts built into it, Bitstream Vera Sans at
// 12 points by default, without hinting. The desktop shows the controls'
// texts in fontconfig's Sans Serif, DejaVu Sans from fonts-dejavu-core on
// Debian, at Qt's 9 points with slight hinting, at 96 dots per inch as the
// browser's screen has: the program gets that very font file, size and
// hinting. Qt has a copy of its own of DejaVu Sans; of two files of one
// family and style the one registered last is used, so Qt's fonts are
// loaded first (the database fills itself on first use).
void AdaptToPlatform(QApplication &Application)
{
    QFontDatabase::families();
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/desktop/DejaVuSans.ttf"));
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    Application.setFont(font);
}
