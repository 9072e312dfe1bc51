// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

struct Run
{
    enum class Ending { NotStarted, Exited, TimedOut, Crashed };
    Ending How = Ending::NotStarted;
    int ExitCode = 0; // when it Exited
    QString Output;
    QString Errors; // what the program wrote to stderr, for failure messages

    bool ExitedWith(int Code) const { return How == Ending::Exited && ExitCode == Code; }

    // How it ended, and its stderr, for a failure message.
    QString Describe() const
    {
        switch (How) {
        case Ending::NotStarted:
            return QStringLiteral("did not start");
        case Ending::TimedOut:
            return QStringLiteral("timed out");
        case Ending::Crashed:
            return QStringLiteral("crashed\n") + Errors;
        case Ending::Exited:
            break;
        }
        return QStringLiteral("exit status %1\n%2").arg(ExitCode).arg(Errors);
    }
};

// Runs Program to its end, 20 s at most, killing it then; WhileRunning, if
// given, is called with its process id once it has started. Output and
// Errors end their lines in \n on every system.
Run RunProgram(const QString &Program, const QStringList &Arguments,
               const QProcessEnvironment &Environment = QProcessEnvironment::systemEnvironment(),
               const std::function<void(qint64 Pid)> &WhileRunning = {});
