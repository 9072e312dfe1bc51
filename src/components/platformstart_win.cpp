// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "platformstart.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <cstring>

#include <windows.h>

// On Windows the platform only fails to start when the program's folder
// lacks its plugins. Qt has then told the user so in a message box, with
// its advice to reinstall, which is right here. What remains: status 1
// instead of an abort, and the same as one line on stderr for whoever
// started the program with one.
void PlatformStartFailed(const std::string &Program, const QString &Reason)
{
    std::string name = Program.substr(Program.find_last_of("/\\") + 1);
    if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0)
        name.resize(name.size() - 4);
    const QByteArray line = (QString::fromLocal8Bit(name) + QStringLiteral(": ") + Reason.simplified() + u'\n').toLocal8Bit();
    const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0;
    if (err && err != INVALID_HANDLE_VALUE)
        ::WriteFile(err, line.constData(), DWORD(line.size()), &written, nullptr);
    ::ExitProcess(1);
}

// Qt's Vista style draws a selected or hovered list item with a theme it
// opens on a hidden helper window, made the first time it draws one: a
// message-only window that it then makes top-level. Wine (8.0 and 10.0)
// activates a hidden window that becomes top-level, so the form would lose
// the keyboard, and repaint as inactive, the first time the pointer rests
// on the list. Drawing such an item once here, before there is a form,
// makes the helper while there is nothing to lose; on Windows it only
// draws into a pixmap.
void AdaptToPlatform(QApplication &Application)
{
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return;
    QStyleOptionViewItem item;
    item.rect = QRect(0, 0, 16, 16);
    item.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Selected;
    QPixmap pixmap(item.rect.size());
    QPainter painter(&pixmap);
    Application.style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, &painter);
}
