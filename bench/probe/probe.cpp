// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

// Preloaded into the program under test (LD_PRELOAD) by the bench launcher;
// never linked into a product. It wraps QBackingStore::flush, which Qt
// Widgets calls through the dynamic linker each time a window's freshly
// painted pixels are handed to the platform, so the first call is the end of
// the window's first paint.
//
// Environment (read by this file only):
//   BENCH_PROBE_FD    descriptor the probe reports on ("L <ns>" when loaded,
//                     "P <ns> <cpu ns>" at the end of the first flush, "R <ns>
//                     <cpu ns>" after a second at rest; times CLOCK_MONOTONIC,
//                     CPU time of the whole process so far)
//   BENCH_PROBE_MODE  "quit" (default): post a Quit event to the application
//                     right after the first flush, as a desktop's quit request
//                     would. "rest": the same, a second after the first flush.
//                     "watch": stay, record every event the application
//                     delivers from then on, and write them on SIGUSR2.
#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <unistd.h>

namespace {

int probeFd = -1;
bool watchMode = false;
bool restMode = false;
bool flushed = false;

std::int64_t nowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::int64_t cpuNs()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Async-signal-safe line writer: tag, numbers, an optional text.
void writeLine(char tag, std::int64_t a, std::int64_t b = -1, const char *text = nullptr)
{
    if (probeFd < 0)
        return;
    char line[256];
    int n = 0;
    line[n++] = tag;
    for (std::int64_t v : {a, b}) {
        if (v < 0)
            continue;
        char digits[24];
        int d = 0;
        do {
            digits[d++] = char('0' + v % 10);
            v /= 10;
        } while (v);
        line[n++] = ' ';
        while (d)
            line[n++] = digits[--d];
    }
    if (text) {
        line[n++] = ' ';
        for (const char *c = text; *c && n < 250; ++c)
            line[n++] = *c;
    }
    line[n++] = '\n';
    [[maybe_unused]] ssize_t written = ::write(probeFd, line, n);
}

struct Record
{
    std::int64_t At;
    int Type;
    const char *Receiver;
};
constexpr int MaxRecords = 1 << 16;
Record records[MaxRecords];
std::atomic<int> recordCount{0};

class EventRecorder : public QObject
{
public:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        const int i = recordCount.load(std::memory_order_relaxed);
        if (i < MaxRecords) {
            records[i] = {nowNs(), int(Event->type()), Watched->metaObject()->className()};
            recordCount.store(i + 1, std::memory_order_release);
        }
        return false;
    }
};

void dumpRecords(int)
{
    const int n = recordCount.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        writeLine('E', records[i].At, records[i].Type, records[i].Receiver);
    writeLine('D', n);
}

__attribute__((constructor)) void probeLoaded()
{
    if (const char *fd = std::getenv("BENCH_PROBE_FD"))
        probeFd = std::atoi(fd);
    if (const char *mode = std::getenv("BENCH_PROBE_MODE")) {
        watchMode = std::strcmp(mode, "watch") == 0;
        restMode = std::strcmp(mode, "rest") == 0;
    }
    writeLine('L', nowNs());
}

using FlushFunction = void (*)(QBackingStore *, const QRegion &, QWindow *, const QPoint &);

} // namespace

void QBackingStore::flush(const QRegion &Region, QWindow *Window, const QPoint &Offset)
{
    static const auto real = reinterpret_cast<FlushFunction>(
            dlvsym(RTLD_NEXT, "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint", "Qt_6"));
    real(this, Region, Window, Offset);
    if (flushed)
        return;
    flushed = true;
    writeLine('P', nowNs(), cpuNs());
    if (restMode) {
        QTimer::singleShot(1000, Qt::PreciseTimer, QCoreApplication::instance(), [] {
            writeLine('R', nowNs(), cpuNs());
            QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
        });
        return;
    }
    if (!watchMode) {
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
        return;
    }
    struct sigaction action = {};
    action.sa_handler = dumpRecords;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR2, &action, nullptr);
    QCoreApplication::instance()->installEventFilter(new EventRecorder);
}
