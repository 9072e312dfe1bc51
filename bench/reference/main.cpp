// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

// The reference programs, started the way elipse starts (application, icon,
// window, show and activate, event loop):
// - elipse-reference: elipse's window written directly against Qt Widgets,
//   with elipse's icon file, loaded the usual way;
// - elipse-reference-noicon: the same window without an icon, as a quick
//   hand-written port would be;
// - elipse-reference-empty: an empty window of the same size, the floor for
//   any Qt Widgets program.
#include <QApplication>
#include <QIcon>
#include <QWidget>

#ifndef REFERENCE_EMPTY
#include "refwindow.h"
#endif

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
#ifdef REFERENCE_ICON
    application.setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
#endif
#ifdef REFERENCE_EMPTY
    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1"));
    window.move(240, 124);
    window.resize(793, 220);
#else
    RefWindow window;
#endif
    window.show();
    // As elipse does: without a window manager the window would never
    // become active.
    window.activateWindow();
    return application.exec();
}
