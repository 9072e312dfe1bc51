// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

// posix_spawn, not QProcess: Qt 6 starts processes with clone(CLONE_PIDFD),
// which qemu's user-mode emulation refuses, and these tests also run on
// other architectures under qemu.
#include "processrun.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Starts a program with its stdout and stderr on two pipes, collects both until they close or the
// time is up, then reaps the process and sorts out how it ended. pointers() turns string lists
// into the null-terminated arrays that posix_spawn takes; they borrow from the strings, which must
// stay alive and unchanged during the call. A failure before the start leaves the default Run,
// whose ending is NotStarted.
std::vector<char *> pointers(std::vector<std::string> &Strings)
{
    std::vector<char *> out;
    for (std::string &s : Strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

} // namespace

Run RunProgram(const QString &Program, const QStringList &Arguments, const QProcessEnvironment &Environment,
               const std::function<void(qint64 Pid)> &WhileRunning)
{
    std::vector<std::string> argv{Program.toStdString()}, envp;
    for (const QString &argument : Arguments)
        argv.push_back(argument.toStdString());
    for (const QString &variable : Environment.toStringList())
        envp.push_back(variable.toStdString());
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return {};
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates do not inherit close-on-exec, so the program keeps these two while the
    // original pipe ends close at exec.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointers(argv).data(),
                                     pointers(envp).data());
    // The write ends must be closed here too: while the parent holds them, read() never reports
    // the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);

    Run result;
    QByteArray output, errors;
    if (!failed) {
        if (WhileRunning)
            WhileRunning(pid);
        // Both pipes drained until the program has closed them, 20 s at most.
        QDeadlineTimer deadline(20000);
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        QByteArray *into[2] = {&output, &errors};
        // Both are polled together, as a program blocked on one full pipe would never close the
        // other. A finished entry gets fd -1, which poll() skips.
        while ((fds[0].fd >= 0 || fds[1].fd >= 0) && !deadline.hasExpired()) {
            if (::poll(fds, 2, int(qMin<qint64>(deadline.remainingTime(), 1000))) < 0 && errno != EINTR)
                break;
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !fds[i].revents)
                    continue;
                char buffer[4096];
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0)
                    into[i]->append(buffer, n);
                else if (n == 0 || errno != EINTR)
                    fds[i].fd = -1;
            }
        }
        // A pipe still open means that time ran out or poll() failed; without the kill, waitpid()
        // could wait for ever.
        if (fds[0].fd >= 0 || fds[1].fd >= 0)
            ::kill(pid, SIGKILL);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
        if (deadline.hasExpired()) {
            result.How = Run::Ending::TimedOut;
        } else if (WIFEXITED(status)) {
            result.How = Run::Ending::Exited;
            result.ExitCode = WEXITSTATUS(status);
        } else {
            result.How = Run::Ending::Crashed;
        }
    }
    ::close(out[0]);
    ::close(err[0]);
    result.Output = QString::fromUtf8(output);
    result.Errors = QString::fromUtf8(errors).right(4000);
    return result;
}
