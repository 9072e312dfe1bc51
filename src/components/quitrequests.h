// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

class QCoreApplication;

// Turns the system's requests to end the program that do not come through
// the window system into Quit events for Application, which answers them as
// it answers any quit request: by closing the main form. On Unix these are
// SIGTERM and SIGINT; on Windows a console's Ctrl+C, Ctrl+Break and close.
// (The end of a Windows session reaches Qt's platform plugin as
// WM_QUERYENDSESSION and WM_ENDSESSION, which it turns into a Quit event
// itself.)
void InstallQuitRequests(QCoreApplication *Application);
