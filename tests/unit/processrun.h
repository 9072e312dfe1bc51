// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QProcessEnvironment>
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
// with its process id once it has started. ExitCode is -1 when it did not
// start, -2 when it timed out, -3 when it crashed. Output and Errors end
// their lines in \n on every system.
Run RunProgram(const QString &Program, const QStringList &Arguments,
               const QProcessEnvironment &Environment = QProcessEnvironment::systemEnvironment(),
               const std::function<void(qint64 Pid)> &WhileRunning = {});
