// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "platformstart.h"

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

void AdaptToPlatform(QApplication &)
{
}
