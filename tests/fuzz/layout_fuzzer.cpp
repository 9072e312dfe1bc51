// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

// libFuzzer entry for the layout reader and the form builder: every input
// is read and, when it reads, built on a test form. Any input must end in a
// built form or in an ELayoutError that names a line of the input; a crash,
// a sanitizer report, another exception, a hang or unbounded memory is a
// finding.

#include "fuzzforms.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "layout_fuzzer";
    static char *argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray input(reinterpret_cast<const char *>(Data), qsizetype(Size));
    const QString message = BuildOutcome(input);
    if (!message.isEmpty() && !WellFormedRejection(message, input)) {
        std::fprintf(stderr, "malformed rejection: %s\n", qPrintable(message));
        std::abort();
    }
    // Nothing runs an event loop here: deliver what building posted, so
    // that nothing piles up from one input to the next.
    QCoreApplication::sendPostedEvents();
    return 0;
}
