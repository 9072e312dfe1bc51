// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

// How the program ends when Windows asks it to: at the end of the session
// (WM_QUERYENDSESSION, then WM_ENDSESSION, which the system sends to every
// top-level window), and when its platform cannot start. A console's Ctrl+C
// needs a console: the real-window scenarios give the program one.

#include "processrun.h"
#include "testapp.h"

#include <QDeadlineTimer>

#include <windows.h>

namespace {

struct WindowSearch
{
    DWORD Process;
    HWND Found;
};

BOOL CALLBACK matchWindow(HWND Window, LPARAM Search)
{
    auto *search = reinterpret_cast<WindowSearch *>(Search);
    DWORD process = 0;
    ::GetWindowThreadProcessId(Window, &process);
    if (process != search->Process || !::IsWindowVisible(Window))
        return TRUE;
    search->Found = Window;
    return FALSE;
}

// The process's visible top-level window, once it has one.
HWND shownWindowOf(qint64 Process)
{
    WindowSearch search{DWORD(Process), nullptr};
    QDeadlineTimer shown(20000);
    while (!shown.hasExpired()) {
        ::EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.Found)
            return search.Found;
        QTest::qWait(20);
    }
    return nullptr;
}

} // namespace

class tst_QuitRequests : public QObject
{
    Q_OBJECT

private slots:
    void theSessionsEndClosesTheWindow()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("windows"));
        bool asked = false;
        DWORD_PTR mayEnd = 0;
        const Run r = RunProgram(PROBE_PATH, {QStringLiteral("wait")}, environment, [&](qint64 pid) {
            const HWND window = shownWindowOf(pid);
            asked = window
                    && ::SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 10000, &mayEnd);
            // The program ends while it handles this one: no answer comes.
            DWORD_PTR ignored = 0;
            if (asked)
                ::SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 10000, &ignored);
        });
        QVERIFY2(asked, "no window to ask whether the session may end");
        QCOMPARE(mayEnd, DWORD_PTR(TRUE));
        // The form closed as by the close box, and status 0 before
        // WM_ENDSESSION returned, after which Windows may end the process:
        // the loop does not get to end.
        QVERIFY2(r.ExitedWith(0), qPrintable(r.Describe()));
        QCOMPARE(r.Output, QStringLiteral("window closed\n"));
    }

    void withoutItsPlatformTheProgramSaysSoAndEnds()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("absent-7391"));
        QString boxText;
        const Run r = RunProgram(ELIPSE_PATH, {}, environment, [&](qint64 pid) {
            // A program without a console: Qt tells the user in a message
            // box, which the user answers.
            const HWND box = shownWindowOf(pid);
            wchar_t text[512] = {};
            if (!box || !::GetDlgItemTextW(box, 0xFFFF, text, 512))
                return;
            boxText = QString::fromWCharArray(text);
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        const QString reason = QStringLiteral(
                "This application failed to start because no Qt platform plugin could be initialized.");
        QVERIFY2(boxText.startsWith(reason), qPrintable(boxText));
        // 1, not the 3 of an abort; the same as one line on stderr, and
        // nothing else.
        QVERIFY2(r.ExitedWith(1), qPrintable(r.Describe()));
        QVERIFY2(r.Errors.startsWith("elipse: " + reason), qPrintable(r.Errors));
        QVERIFY2(r.Errors.endsWith(u'\n') && r.Errors.count(u'\n') == 1, qPrintable(r.Errors));
        QCOMPARE(r.Output, QString());
    }
};

ELIPSE_TEST_MAIN(tst_QuitRequests)
#include "tst_quitrequests_win.moc"
