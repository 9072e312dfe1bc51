// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "processrun.h"
#include "testapp.h"

namespace {

// Runs the program at PROBE_PATH as a child process for each data row and judges it by its exit
// code and printed lines. The first argument picks the scenario; in the exception test a second
// one picks the answer to the error report. A separate process is needed because some scenarios
// end the program with code 217, which would end the tests too. This text follows the exception's
// message in every report.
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
        // At start-up both answers end the program with 217: there is no running event loop for OK
        // to go back to.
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
        const Run r = RunProgram(PROBE_PATH, {mode, answer});
        QVERIFY2(r.ExitedWith(exitCode), qPrintable(r.Describe()));
        const QStringList lines = r.Output.split('\n');
        QCOMPARE(lines.value(0), QStringLiteral("title: report_probe"));
        // One search for the whole stretch also proves that message, button hint and default
        // button follow each other directly.
        QVERIFY2(r.Output.contains("text: " + message + pressLines + "\ndefault: OK\n"), qPrintable(r.Output));
        // A single failure must be reported once, also in a paint handler, which could run again.
        QCOMPARE(r.Output.count("title: "), 1);
        QCOMPARE(r.Output.contains("carried on"), carriedOn);
        if (mode == "handler" && carriedOn)
            QVERIFY2(r.Output.contains("carried on, the click finished"), qPrintable(r.Output));
        // Ending with 217 skips the code after the event loop, so this line appears only if the
        // program carried on.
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
        const Run r = RunProgram(PROBE_PATH, {mode});
        QVERIFY2(r.ExitedWith(0), qPrintable(r.Describe()));
        // Comparing the whole output fixes the order, closed, loop ended, freed, and rules out
        // extra lines such as an error report.
        QCOMPARE(r.Output, QStringLiteral("window closed\nloop ended\nwindow freed\n"));
    }
};

ELIPSE_TEST_MAIN(tst_Process)
#include "tst_process.moc"
