// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "processrun.h"

#include <QProcess>

// Runs the program through QProcess, waits for its end and copies the exit state and both outputs
// into a Run. The 20 s start after WhileRunning returns; a program that cannot start gives the
// default Run, NotStarted.
Run RunProgram(const QString &Program, const QStringList &Arguments, const QProcessEnvironment &Environment,
               const std::function<void(qint64 Pid)> &WhileRunning)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setProcessEnvironment(Environment);
    // Text: Windows programs end their lines with \r\n.
    process.start(Program, Arguments, QIODevice::ReadOnly | QIODevice::Text);
    if (!process.waitForStarted())
        return {};
    if (WhileRunning)
        WhileRunning(process.processId());
    if (!process.waitForFinished(20000)) {
        process.kill();
        // kill() does not wait for the end, so this does, before the collected output is read.
        process.waitForFinished();
        Run result;
        result.How = Run::Ending::TimedOut;
        result.Output = QString::fromUtf8(process.readAllStandardOutput());
        return result;
    }
    Run result;
    result.How = process.exitStatus() == QProcess::NormalExit ? Run::Ending::Exited : Run::Ending::Crashed;
    result.ExitCode = process.exitCode();
    result.Output = QString::fromUtf8(process.readAllStandardOutput());
    result.Errors = QString::fromUtf8(process.readAllStandardError()).right(4000);
    return result;
}
