// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

struct Run
{
    int ExitCode = -1;
    QString Output;
    QString Errors; // what the program wrote to stderr, for failure messages
};

// Runs Program to its end, 20 s at most; WhileRunning, if given, is called
// once it has started. ExitCode is -1 when it did not start, -2 when it
// timed out, -3 when it crashed.
inline Run RunProgram(const QString &Program, const QStringList &Arguments,
                      const QProcessEnvironment &Environment = QProcessEnvironment::systemEnvironment(),
                      const std::function<void(QProcess &)> &WhileRunning = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setProcessEnvironment(Environment);
    // Text: Windows programs end their lines with \r\n.
    process.start(Program, Arguments, QIODevice::ReadOnly | QIODevice::Text);
    if (!process.waitForStarted())
        return {};
    if (WhileRunning)
        WhileRunning(process);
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
