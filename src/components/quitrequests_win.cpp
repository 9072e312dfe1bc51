// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "quitrequests.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>

#include <cstdio>

#include <windows.h>

namespace {

// Runs on a thread the system starts for the event: posting an event is the
// one thing it may do to the application. instance() is null once the
// application object is gone.
BOOL WINAPI onConsoleEvent(DWORD Event)
{
    QCoreApplication *application = QCoreApplication::instance();
    switch (Event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        if (application)
            QCoreApplication::postEvent(application, new QEvent(QEvent::Quit));
        return TRUE;
    case CTRL_CLOSE_EVENT:
        // The system ends the process as soon as this returns, with a status
        // of its own: wait here while the main thread closes the form and
        // ends the process itself (the system allows 5 s).
        if (application)
            QCoreApplication::postEvent(application, new QEvent(QEvent::Quit));
        ::Sleep(INFINITE);
        return TRUE;
    default:
        return FALSE;
    }
}

// The end of the session: WM_QUERYENDSESSION, which Qt answers yes, then
// WM_ENDSESSION to every top-level window. Windows may end the process as
// soon as that returns, so the quit request is answered here and now, and
// the process then ends itself with status 0.
class SessionEnd : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &, void *Message, qintptr *) override
    {
        const MSG *message = static_cast<const MSG *>(Message);
        if (message->message != WM_ENDSESSION || !message->wParam)
            return false;
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
        std::fflush(nullptr);
        ::ExitProcess(0);
    }
};

} // namespace

void InstallQuitRequests(QCoreApplication *Application)
{
    // A process started in a new process group has Ctrl+C switched off;
    // this one answers it.
    ::SetConsoleCtrlHandler(nullptr, FALSE);
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    static SessionEnd sessionEnd;
    Application->installNativeEventFilter(&sessionEnd);
}
