// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include <QCoreApplication>
#include <QGuiApplication>

// Desktops find a window's launcher entry, and with it the icon and name they
// show, by this id: it is the Wayland app id of every window of the program.
static void setDesktopEntry()
{
    QGuiApplication::setDesktopFileName(QStringLiteral(ELIPSE_APP_ID));
}
Q_COREAPP_STARTUP_FUNCTION(setDesktopEntry)
