// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "testapp.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

namespace {

struct Run
{
    int ExitCode = -1;
    QString Output;
    QString Errors; // what the program wrote to stderr, for failure messages
};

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

Run run(const QString &Program, const QStringList &Arguments, int SignalAfterStart = 0,
        const QProcessEnvironment &Environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setProcessEnvironment(Environment);
    process.start(Program, Arguments);
    if (!process.waitForStarted())
        return {};
    if (SignalAfterStart) {
        // Once start-up has got as far as handling the signal: before that,
        // the signal would end the program the default way on a slow machine.
        QDeadlineTimer handled(20000);
        while (!catches(process.processId(), SignalAfterStart) && !handled.hasExpired())
            QTest::qWait(10);
        QTest::qWait(700);
        ::kill(pid_t(process.processId()), SignalAfterStart);
    }
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return {-2, QString::fromUtf8(process.readAllStandardOutput()), QStringLiteral("timed out")};
    }
    Run result;
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -3;
    result.Output = QString::fromUtf8(process.readAllStandardOutput());
    result.Errors = QString::fromUtf8(process.readAllStandardError()).right(4000);
    return result;
}

const QString pressLines = QStringLiteral("\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.");

} // namespace

class tst_Process : public QObject
{
    Q_OBJECT

private slots:
    void exceptionReports_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("carriedOn");
        const QString missing = QStringLiteral(
                "Form resource TMissingForm not found. For resourceless forms CreateNew constructor must be used. "
                "See the global variable RequireDerivedFormResource.");
        QTest::newRow("start-up, OK") << "startup" << "ok" << 217 << missing << false;
        QTest::newRow("start-up, Cancel") << "startup" << "cancel" << 217 << missing << false;
        QTest::newRow("handler, OK") << "handler" << "ok" << 0 << "Something broke." << true;
        QTest::newRow("handler, Cancel") << "handler" << "cancel" << 217 << "Something broke." << false;
        QTest::newRow("paint, OK") << "paint" << "ok" << 0 << "Paint failed." << true;
        QTest::newRow("paint, Cancel") << "paint" << "cancel" << 217 << "Paint failed." << false;
    }

    void exceptionReports()
    {
        QFETCH(QString, mode);
        QFETCH(QString, answer);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QFETCH(bool, carriedOn);
        const Run r = run(PROBE_PATH, {mode, answer});
        QVERIFY2(r.ExitCode == exitCode, qPrintable(QStringLiteral("exit status %1\n%2").arg(r.ExitCode).arg(r.Errors)));
        const QStringList lines = r.Output.split('\n');
        QCOMPARE(lines.value(0), QStringLiteral("title: report_probe"));
        QVERIFY2(r.Output.contains("text: " + message + pressLines + "\ndefault: OK\n"), qPrintable(r.Output));
        QCOMPARE(r.Output.count("title: "), 1);
        QCOMPARE(r.Output.contains("carried on"), carriedOn);
        QCOMPARE(r.Output.contains("loop ended"), carriedOn);
    }

    void quittingClosesTheWindow_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("close box") << "close";
        QTest::newRow("quit request") << "quit-event";
        QTest::newRow("quit key") << "quit-key";
    }

    void quittingClosesTheWindow()
    {
        QFETCH(QString, mode);
        const Run r = run(PROBE_PATH, {mode});
        QCOMPARE(r.ExitCode, 0);
        QCOMPARE(r.Output, QStringLiteral("loop ended\nwindow freed\n"));
    }

    void theProgramEndsCleanlyOnSignals_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void theProgramEndsCleanlyOnSignals()
    {
        QFETCH(int, signal);
        QCOMPARE(run(ELIPSE_PATH, {}, signal).ExitCode, 0);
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
        const Run r = run(ELIPSE_PATH, {}, 0, environment);
        // 1, not the 134 of an abort; the one line and nothing else.
        QCOMPARE(r.ExitCode, 1);
        QCOMPARE(r.Errors, line);
        QCOMPARE(r.Output, QString());
    }
};

ELIPSE_TEST_MAIN(tst_Process)
#include "tst_process.moc"
