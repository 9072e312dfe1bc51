// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <string>

class QApplication;

// Ends the process with status 1 when Qt's platform could not start, after
// one line saying why where the user sees it. Program is the path the
// program was started by; Reason is what Qt said.
[[noreturn]] void PlatformStartFailed(const std::string &Program, const QString &Reason);

// What the platform needs once it has started, before the first window is
// made: in the browser the desktop's font (platformstart_web.cpp), on
// Windows the style's helper window (platformstart_win.cpp); nothing on
// Linux.
void AdaptToPlatform(QApplication &Application);
