// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

class QCoreApplication;

// Turns the system's requests to end the program into Quit events for
// Application, which answers them as it answers any quit request: by
// closing the main form. On Unix these are SIGTERM and SIGINT; on Windows
// the end of the session and a console's Ctrl+C, Ctrl+Break and close.
void InstallQuitRequests(QCoreApplication *Application);
