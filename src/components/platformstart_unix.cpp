// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "platformstart.h"

#include <cstdlib>
#include <unistd.h>

// Without a display, the normal case for a platform that cannot start, Qt's
// advice to reinstall would mislead: name the display instead.
void PlatformStartFailed(const std::string &Program, const QString &)
{
    const char *display = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    std::string line = Program.substr(Program.find_last_of('/') + 1);
    if ((!display || !*display) && (!wayland || !*wayland)) {
        line += ": no display to connect to; run it in a desktop session, or set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland)";
    } else {
        line += ": cannot connect to the display (";
        if (display && *display)
            line += std::string("DISPLAY=") + display + (wayland && *wayland ? ", " : "");
        if (wayland && *wayland)
            line += std::string("WAYLAND_DISPLAY=") + wayland;
        line += "); check that it is running and that you may use it";
    }
    line += '\n';
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    ::_exit(1);
}

void AdaptToPlatform(QApplication &)
{
}
