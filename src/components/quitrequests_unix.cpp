// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "quitrequests.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int quitPipe[2] = {-1, -1};

void onQuitSignal(int)
{
    // The interrupted code may be about to read errno, which a failing write
    // (a full pipe: requests came faster than the loop reads them) changes.
    const int interruptedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(quitPipe[1], &byte, 1);
    errno = interruptedErrno;
}

} // namespace

void InstallQuitRequests(QCoreApplication *Application)
{
    // A signal handler may only write to a pipe; the event loop reads it and
    // turns it into an ordinary quit request.
    if (quitPipe[0] < 0 && ::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, Application);
    QObject::connect(notifier, &QSocketNotifier::activated, Application, [Application] {
        char buffer[16];
        while (::read(quitPipe[0], buffer, sizeof buffer) > 0) { }
        QCoreApplication::postEvent(Application, new QEvent(QEvent::Quit));
    });
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
