// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "quitrequests.h"

// In the browser nothing outside the page asks the program to quit: closing
// or leaving the page simply stops it. Signals do not reach a page, and a
// socket notifier on a pipe, as on Unix, would stop the program at start (Qt
// hands socket notifiers to the runtime's network callbacks, which a page
// does not have).
void InstallQuitRequests(QCoreApplication *)
{
}
