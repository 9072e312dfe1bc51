// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

// The exception report and the event loop on the desktops, where a modal box
// runs a loop of its own: the handler that failed waits for the answer. The
// browser cannot wait inside a handler: application_web.cpp.

#include "application.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

void TApplication::ShowException(const QString &Message)
{
    const std::unique_ptr<QMessageBox> box = ExceptionReport(Message);
    if (box->exec() == QMessageBox::Cancel) {
        std::fflush(nullptr);
        std::_Exit(ExitFailureStatus);
    }
}

int TApplication::StartupFailed(const std::exception &Error)
{
    ShowException(MessageOf(Error));
    exitStatus_ = ExitFailureStatus;
    return exitStatus_;
}

void TApplication::RunLoop()
{
    exec();
}

TApplicationScope::~TApplicationScope() = default;
