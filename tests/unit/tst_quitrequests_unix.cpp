// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

// How the program ends when Unix asks it to (SIGTERM, SIGINT), and when
// there is no display to start on.

#include "processrun.h"
#include "testapp.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>

namespace {

// Whether the process has a handler for Signal, from the caught-signals mask
// the kernel shows in /proc/PID/status.
bool catches(qint64 Pid, int Signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(Pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (Signal - 1)) & 1;
    }
    return false;
}

} // namespace

class tst_QuitRequests : public QObject
{
    Q_OBJECT

private slots:
    void theProgramEndsCleanlyOnSignals_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void theProgramEndsCleanlyOnSignals()
    {
        QFETCH(int, signal);
        const Run r = RunProgram(ELIPSE_PATH, {}, QProcessEnvironment::systemEnvironment(), [signal](qint64 pid) {
            // Once start-up has got as far as handling the signal: before
            // that, the signal would end the program the default way on a
            // slow machine.
            QDeadlineTimer handled(20000);
            while (!catches(pid, signal) && !handled.hasExpired())
                QTest::qWait(10);
            QTest::qWait(700);
            ::kill(pid_t(pid), signal);
        });
        QVERIFY2(r.ExitedWith(0), qPrintable(r.Describe()));
    }

    // The handler runs between any two instructions of the program: it must
    // leave errno as it found it, also when its request cannot be passed on
    // because the requests before it have not been read yet.
    void aQuitSignalLeavesErrnoAsItWas()
    {
        int changed = 0;
        for (int i = 0; i < 100000; ++i) { // more requests than the pipe holds
            errno = ERANGE;
            ::raise(SIGTERM);
            changed += errno != ERANGE;
        }
        QCOMPARE(changed, 0);
        // The event loop reads them and makes one quit request of them.
        QTest::qWait(50);
    }

    void withoutADisplayTheProgramSaysSoAndEnds_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("line");
        const QString none = QStringLiteral(
                "elipse: no display to connect to; run it in a desktop session, or set DISPLAY (X11) or "
                "WAYLAND_DISPLAY (Wayland)\n");
        QTest::newRow("none set") << "" << "" << "" << none;
        QTest::newRow("none set, Wayland asked for") << "" << "" << "wayland" << none;
        QTest::newRow("X11 display not running")
                << ":7391" << "" << "xcb"
                << "elipse: cannot connect to the display (DISPLAY=:7391); check that it is running and that you "
                   "may use it\n";
        QTest::newRow("Wayland display not running")
                << "" << "elipse-absent-7391" << "wayland"
                << "elipse: cannot connect to the display (WAYLAND_DISPLAY=elipse-absent-7391); check that it is "
                   "running and that you may use it\n";
    }

    void withoutADisplayTheProgramSaysSoAndEnds()
    {
        QFETCH(QString, display);
        QFETCH(QString, waylandDisplay);
        QFETCH(QString, platform);
        QFETCH(QString, line);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            environment.remove(QString::fromLatin1(name));
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        // A runtime folder with a short path, as /run/user/N is: in a deep
        // build folder the socket's path would pass the 108 bytes a socket
        // address holds, and libwayland would say so on stderr too.
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        if (!waylandDisplay.isEmpty())
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay);
        if (!platform.isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        const Run r = RunProgram(ELIPSE_PATH, {}, environment);
        // 1, not the 134 of an abort; the one line and nothing else.
        QVERIFY2(r.ExitedWith(1), qPrintable(r.Describe()));
        QCOMPARE(r.Errors, line);
        QCOMPARE(r.Output, QString());
    }
};

ELIPSE_TEST_MAIN(tst_QuitRequests)
#include "tst_quitrequests_unix.moc"
