// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "platformstart.h"

#include <windows.h>

// On Windows the platform only fails to start when the program's folder
// lacks its plugins, and Qt's own message says so. A program of the
// graphical subsystem has no stderr unless whoever started it gave it one:
// then the line goes there, else into a message box.
void PlatformStartFailed(const std::string &Program, const QString &Reason)
{
    std::string name = Program.substr(Program.find_last_of("/\\") + 1);
    if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0)
        name.resize(name.size() - 4);
    const QString text = QString::fromLocal8Bit(name) + QStringLiteral(": ") + Reason.simplified();
    const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    if (err && err != INVALID_HANDLE_VALUE && ::GetFileType(err) != FILE_TYPE_UNKNOWN) {
        const QByteArray line = (text + u'\n').toLocal8Bit();
        DWORD written = 0;
        ::WriteFile(err, line.constData(), DWORD(line.size()), &written, nullptr);
    } else {
        ::MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(text.utf16()),
                      reinterpret_cast<const wchar_t *>(QString::fromLocal8Bit(name).utf16()), MB_ICONERROR | MB_OK);
    }
    ::ExitProcess(1);
}
