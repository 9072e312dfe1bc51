// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

// Runs elipse and the reference programs side by side and prints one table.
//
// Start-up: each program is started with the probe preloaded (see
// probe/probe.cpp). The probe reports the end of the window's first flush
// (its first paint reaching the platform) with the process's CPU time so far,
// then again a second later, and then posts a Quit event; wait4() gives the
// child's peak resident memory (ru_maxrss). Each round runs elipse and the
// three references, forwards and backwards in turn; each figure is the median
// of the rounds, each ratio the median of the rounds' elipse/reference ratios.
//
// Idle (xcb, needs DISPLAY): the probe stays and records every event the
// application delivers; the launcher counts voluntary context switches of
// every thread (/proc/PID/task/*/status) over 10 s with the pointer outside
// the window, then 10 s with it resting on the button.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Runs the benchmark programs as child processes and collects what they report into one shared
// list of rows, which is printed after the last run. main first sets runtimeDir and logPath, which
// every run needs. benchStartup has to come before the cold and the in-process sections, because
// it fills firstPaintMedian and both divide their construction times by it. Start-up, cold and
// idle runs go through Child: Start spawns, ReadLine takes the output line by line, Wait reaps the
// process and closes the pipe. The in-process section uses popen instead. Rows hold finished text,
// so printTable only has to align it.
extern char **environ;

namespace {

// elipse and its three references (see bench/README.md).
const char *const Programs[] = {ELIPSE_PATH, REFERENCE_PATH, NOICON_PATH, EMPTY_PATH};
const char *const Names[] = {"elipse", "port with elipse's icon file", "port without an icon", "empty window"};
// These values index Programs and Names, so the three lists must keep the same order. elipse has
// to stay at 0 and the reference at 1: loops over the references start at 1, and benchIdle keeps
// its results in an array of two.
enum { Elipse = 0, Reference = 1, NoIcon = 2, Empty = 3, ProgramCount = 4 };

// Set once in main before the first child starts. Children get it as XDG_RUNTIME_DIR, and it also
// holds the log that collects their stderr.
std::string runtimeDir;
std::string logPath;

// Monotonic time, so a change of the wall clock cannot distort a measurement. The probe's time
// stamps are subtracted from or compared with these values, so both sides must use the same clock.
std::int64_t nowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Takes a copy because it sorts. An even count gives the mean of the two middle values: {1, 4, 2,
// 3} gives 2.5. An empty list gives NAN, which fails every "<=" test, so a figure without samples
// cannot come out as "ok".
double median(std::vector<double> v)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The pattern must hold exactly one conversion for a double. Text beyond 63 characters is cut off.
std::string format(const char *pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

struct Row
{
    std::string Figure, E, R, Ratio, Target, Verdict;
};
std::vector<Row> table;

// The "## " prefix is the mark by which printTable knows a heading: it prints the title on a line
// of its own and leaves it out of the column widths.
void section(const std::string &title)
{
    table.push_back({"## " + title, "", "", "", "", ""});
}

// A running child with the probe's pipe.
struct Child
{
    pid_t Pid = -1;
    int Fd = -1;
    std::int64_t Started = 0;
    // Bytes read from the pipe but not yet handed out. One read may bring several lines or part of
    // one, so the rest has to survive from one ReadLine call to the next.
    std::string Buffer;

    bool Start(const char *program, const std::string &platform, const char *mode, const std::vector<std::string> &args = {})
    {
        int fds[2];
        if (pipe2(fds, 0) != 0)
            return false;
        // Only the read end is closed on exec. The write end has to stay open across it, because
        // the probe is told its descriptor number in BENCH_PROBE_FD.
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        std::vector<std::string> env;
        for (char **e = environ; *e; ++e) {
            const std::string entry = *e;
            // Inherited values of these variables are dropped first, so that the entries added
            // below are the only ones. "BENCH_PROBE_" has no equals sign because it is a prefix
            // that covers both the FD and the MODE variable.
            for (const char *drop : {"QT_QPA_PLATFORM=", "LD_PRELOAD=", "BENCH_PROBE_", "XDG_RUNTIME_DIR="})
                if (entry.rfind(drop, 0) == 0)
                    goto skip;
            env.push_back(entry);
        skip:;
        }
        env.push_back("QT_QPA_PLATFORM=" + platform);
        env.push_back("XDG_RUNTIME_DIR=" + runtimeDir);
        // With a mode the child runs under the probe, which gets the pipe as its own channel. With
        // nullptr there is no probe, and the pipe becomes the child's stdout further down.
        if (mode) {
            env.push_back(std::string("LD_PRELOAD=") + PROBE_PATH);
            env.push_back("BENCH_PROBE_FD=" + std::to_string(fds[1]));
            env.push_back(std::string("BENCH_PROBE_MODE=") + mode);
        }
        // Both arrays hold bare pointers into env and args, so neither vector may change between
        // here and posix_spawn. The closing nullptr marks the end of each list.
        std::vector<char *> envp, argv;
        for (std::string &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        argv.push_back(const_cast<char *>(program));
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // Under the probe, stdout is thrown away so that the program's own output cannot mix with
        // the probe's lines. Without it, stdout is what the caller wants to read.
        if (mode)
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        else
            posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        // Taken right before the spawn, so the cost of creating the process counts towards the
        // start-up figures.
        Started = nowNs();
        const int rc = posix_spawn(&Pid, program, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its copy of the write end. While it is open, read would not
        // report end of file when the child exits, and ReadLine would wait out its whole timeout.
        close(fds[1]);
        Fd = fds[0];
        return rc == 0;
    }

    // The next line the child writes, or "" after timeout / end of file.
    std::string ReadLine(int timeoutMs)
    {
        // The widening cast comes before the multiplication because 20000 ms is 20,000,000,000 ns,
        // far more than a 32-bit int can hold.
        const std::int64_t deadline = nowNs() + std::int64_t(timeoutMs) * 1000000;
        for (;;) {
            // The buffer is searched before polling, since a complete line may already be there
            // from an earlier read and the child may have nothing more to send.
            const size_t eol = Buffer.find('\n');
            if (eol != std::string::npos) {
                std::string line = Buffer.substr(0, eol);
                Buffer.erase(0, eol + 1);
                return line;
            }
            const int left = int((deadline - nowNs()) / 1000000);
            if (left <= 0)
                return "";
            pollfd p = {Fd, POLLIN, 0};
            // A timeout or an interrupted poll goes back to the top, where the deadline is checked
            // again, so a signal neither ends the wait early nor extends it.
            if (poll(&p, 1, left) <= 0)
                continue;
            char chunk[4096];
            const ssize_t n = read(Fd, chunk, sizeof chunk);
            // At end of file an unfinished last line is not returned. Callers see "" and cannot
            // tell this from a timeout; both mean that no further line came.
            if (n <= 0)
                return "";
            Buffer.append(chunk, size_t(n));
        }
    }

    // Waits for the end; returns false after the timeout (the child is killed).
    bool Wait(int timeoutMs, int &status, rusage &usage)
    {
        const std::int64_t deadline = nowNs() + std::int64_t(timeoutMs) * 1000000;
        for (;;) {
            const pid_t done = wait4(Pid, &status, WNOHANG, &usage);
            if (done == Pid)
                break;
            if (nowNs() > deadline) {
                // After SIGKILL the blocking wait4 reaps the child, so that no zombie stays behind
                // and usage is filled in on this path too. Fd is closed on both paths, so ReadLine
                // must not be called after Wait.
                kill(Pid, SIGKILL);
                wait4(Pid, &status, 0, &usage);
                close(Fd);
                return false;
            }
            // A short sleep: wait4 without WNOHANG cannot time out.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        close(Fd);
        return true;
    }
};

struct StartupSample
{
    // Times are in nanoseconds. Zero means "not reported", which startupRun relies on when it
    // decides whether a run counts.
    bool Ok = false;
    double Loaded = 0, FirstPaint = 0, CpuFirstPaint = 0, CpuRest = 0, PeakKiB = 0;
};

// One run in "rest" mode: the program stops a second after its first paint.
StartupSample startupRun(int which, const std::string &platform)
{
    StartupSample s;
    Child child;
    if (!child.Start(Programs[which], platform, "rest"))
        return s;
    for (;;) {
        // The 20 s limit applies to each line, not to the whole run. The loop ends at the "R"
        // report, at end of file or when the child stays silent that long.
        const std::string line = child.ReadLine(20000);
        if (line.empty())
            break;
        // Each line is a letter, a separator and then numbers, so the fields start at index 2: "P
        // 500 300" gives at = 500 and cpu = 300.
        std::stringstream fields(line.substr(2));
        std::int64_t at = 0, cpu = 0;
        fields >> at >> cpu;
        // Only the first "L" counts; later ones leave the value alone.
        if (line[0] == 'L' && s.Loaded == 0)
            s.Loaded = double(at - child.Started);
        if (line[0] == 'P') {
            s.FirstPaint = double(at - child.Started);
            s.CpuFirstPaint = double(cpu);
        }
        if (line[0] == 'R') {
            s.CpuRest = double(cpu);
            break;
        }
    }
    int status = 0;
    rusage usage = {};
    const bool ended = child.Wait(20000, status, usage);
    s.PeakKiB = double(usage.ru_maxrss);
    // A run counts only if both reports came and the program ended by itself with status 0. A
    // child killed by Wait or by a signal fails here even if its figures look complete.
    s.Ok = ended && s.FirstPaint > 0 && s.CpuRest > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!s.Ok)
        std::fprintf(stderr, "bench: %s on %s: no clean first paint, rest and exit (status %d), see %s\n",
                     Programs[which], platform.c_str(), status, logPath.c_str());
    return s;
}

// Pairs of values, elipse and reference.
struct Pairs
{
    std::vector<double> E, R;
    void Add(double e, double r) { E.push_back(e), R.push_back(r); }
    double Ratio() const
    {
        std::vector<double> ratios;
        for (size_t i = 0; i < E.size(); ++i)
            ratios.push_back(E[i] / R[i]);
        return median(ratios);
    }
};

void ratioRow(const std::string &figure, const Pairs &p, double scale, const char *unit, double limit)
{
    // The verdict uses the median of the pair ratios, not the quotient of the two medians shown
    // beside it. For E = {10, 20, 60} and R = {10, 10, 40} the medians are 20 and 10, but the
    // ratios 1, 2 and 1.5 give 1.5.
    const double ratio = p.Ratio();
    std::string target = "-", verdict;
    // A limit of 0 means that the figure is for information only: the target stays "-" and there
    // is no verdict.
    if (limit > 0) {
        target = format("<= %.2f", limit);
        verdict = ratio <= limit ? "ok" : "MISSED";
    }
    table.push_back({figure, format("%.1f ", median(p.E) / scale) + unit, format("%.1f ", median(p.R) / scale) + unit,
                     format("%.3f", ratio), target, verdict});
}

std::map<std::string, double> firstPaintMedian; // per platform, elipse

// Every round runs elipse and the three references, in turn forwards and
// backwards; each reference's ratio is the median of the rounds' ratios.
void benchStartup(const std::string &platform, int rounds)
{
    section("start-up on " + platform + " (" + std::to_string(rounds)
            + " rounds of the four programs, alternating order; each stops 1 s after its first paint)");
    // Warm the page cache and the font cache first.
    for (int i = 0; i < 2; ++i)
        for (int which = 0; which < ProgramCount; ++which)
            startupRun(which, platform);
    // Index r holds elipse paired with reference r, so slot 0 stays empty. The E side is the same
    // list of samples for each r.
    Pairs loaded[ProgramCount], paint[ProgramCount], cpuPaint[ProgramCount], cpuRest[ProgramCount], peak[ProgramCount];
    int failures = 0;
    for (int i = 0; i < rounds;) {
        StartupSample s[ProgramCount];
        bool ok = true;
        for (int k = 0; k < ProgramCount; ++k) {
            // Even rounds run 0, 1, 2, 3 and odd rounds 3, 2, 1, 0, so a steady drift of the
            // machine does not always favour the same program.
            const int which = i % 2 ? ProgramCount - 1 - k : k;
            s[which] = startupRun(which, platform);
            ok = ok && s[which].Ok;
        }
        // One failed program discards the whole round, because the pairs must come from runs made
        // close together. i is not advanced, so the round is repeated in the same direction. The
        // sixth failure in total gives up on the platform; firstPaintMedian then gets no entry for
        // it, and later sections print no share for it.
        if (!ok) {
            if (++failures > 5) {
                table.push_back({"start-up on " + platform + " FAILED", "", "", "", "", ""});
                return;
            }
            continue;
        }
        for (int r = 1; r < ProgramCount; ++r) {
            loaded[r].Add(s[Elipse].Loaded, s[r].Loaded);
            paint[r].Add(s[Elipse].FirstPaint, s[r].FirstPaint);
            cpuPaint[r].Add(s[Elipse].CpuFirstPaint, s[r].CpuFirstPaint);
            cpuRest[r].Add(s[Elipse].CpuRest, s[r].CpuRest);
            peak[r].Add(s[Elipse].PeakKiB, s[r].PeakKiB);
        }
        ++i;
    }
    // Goals: against the port with the same icon file, nearly free; against
    // the port without an icon, no slower, the same CPU and memory within a
    // few per cent; against the empty window, how far from the floor.
    const struct
    {
        int Which;
        double Paint, Cpu, Peak;
    } goals[] = {{Reference, 1.05, 0, 1.05}, {NoIcon, 1.00, 1.03, 1.02}, {Empty, 0, 0, 0}};
    // The divisors turn nanoseconds into ms (1e6) and KiB into MiB (1024).
    for (const auto &goal : goals) {
        const int r = goal.Which;
        const std::string against = std::string(" (elipse / ") + Names[r] + ")";
        ratioRow("process start -> libraries loaded" + against, loaded[r], 1e6, "ms", 0);
        ratioRow("process start -> first paint" + against, paint[r], 1e6, "ms", goal.Paint);
        ratioRow("CPU time to the first paint" + against, cpuPaint[r], 1e6, "ms", 0);
        ratioRow("CPU time to the first paint and 1 s at rest" + against, cpuRest[r], 1e6, "ms", goal.Cpu);
        ratioRow("peak resident memory (ru_maxrss)" + against, peak[r], 1024, "MiB", goal.Peak);
    }
    firstPaintMedian[platform] = median(paint[Reference].E);
}

// Cold construction: one window built in a fresh process, each the way its
// program does at start-up.
void benchColdConstruction(int pairs)
{
    section("window construction in a fresh process, offscreen (" + std::to_string(pairs) + " pairs)");
    auto run = [](int which) {
        Child child;
        child.Start(INPROC_PATH, "offscreen", nullptr, {"cold", which == Elipse ? "elipse" : "reference"});
        const std::string line = child.ReadLine(20000);
        int status;
        rusage usage;
        child.Wait(20000, status, usage);
        // The prefix "VAL\tcold\t" is 9 characters long, so the number starts at index 9. Any
        // other line, or none, gives NAN instead of a time.
        return line.rfind("VAL\tcold\t", 0) == 0 ? std::stod(line.substr(9)) : NAN;
    };
    Pairs p;
    for (int i = 0; i < pairs; ++i) {
        double e, r;
        if (i % 2) {
            r = run(Reference);
            e = run(Elipse);
        } else {
            e = run(Elipse);
            r = run(Reference);
        }
        p.Add(e, r);
    }
    ratioRow("window construction, cold (CreateForm vs new RefWindow)", p, 1e3, "us", 1.5);
    // The first window of a process also pays Qt's one-time set-up (the font
    // database, the style): the reference pays it too. The second line is the
    // layer's own part.
    const double cold = median(p.E), beyond = median(p.E) - median(p.R);
    for (const auto &[platform, paint] : firstPaintMedian) {
        table.push_back({"cold construction / start->first paint on " + platform, format("%.1f %%", cold / paint * 100),
                         format("%.1f %%", median(p.R) / paint * 100), "-", "-", ""});
        table.push_back({"cold construction beyond the reference / start->first paint on " + platform,
                         format("%.1f %%", beyond / paint * 100), "-", "-", "< 5 %", beyond / paint < 0.05 ? "ok" : "MISSED"});
    }
}

void benchInProcess()
{
    section("in-process, offscreen (alternating samples, medians)");
    std::string command = std::string("QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=") + runtimeDir + " " + INPROC_PATH
                          + " all 2>>" + logPath;
    FILE *pipe = popen(command.c_str(), "r");
    char line[1024];
    double constructElipse = 0;
    while (pipe && std::fgets(line, sizeof line, pipe)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, '\t'))
            f.push_back(field);
        // The newline is removed after the split, not before. A row with an empty verdict ends in
        // a tab and the newline; getline yields no field for nothing after the last tab, so
        // without the newline such a row would have 6 fields and fail the size test below.
        if (!f.empty() && !f.back().empty() && f.back().back() == '\n')
            f.back().pop_back();
        if (f.size() == 7 && f[0] == "ROW")
            table.push_back({f[1], f[2], f[3], f[4], f[5], f[6]});
        if (f.size() == 3 && f[0] == "VAL" && f[1] == "construct_elipse_ns")
            constructElipse = std::stod(f[2]);
    }
    // pclose also returns the program's exit status, so a run that breaks off half-way gets this
    // row in addition to the rows already read.
    if (!pipe || pclose(pipe) != 0)
        table.push_back({"in-process benchmarks FAILED (see log)", "", "", "", "", ""});
    for (const auto &[platform, paint] : firstPaintMedian) {
        const double share = constructElipse / paint;
        table.push_back({"warm construction / start->first paint on " + platform, format("%.2f %%", share * 100), "-", "-",
                         "< 5 %", share < 0.05 ? "ok" : "MISSED"});
    }
}

// --- idle -------------------------------------------------------------------

struct Switches
{
    long Main = 0, All = 0;
    std::string PerThread;
};

// Returns running totals since each thread started, so callers take two readings and subtract. If
// the process is gone, all counts are 0.
Switches switches(pid_t pid)
{
    Switches s;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    if (!dir)
        return s;
    while (dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream status(tasks + "/" + entry->d_name + "/status");
        std::string line, name;
        long voluntary = 0;
        while (std::getline(status, line)) {
            if (line.rfind("Name:", 0) == 0)
                name = line.substr(6);
            // Matching at position 0 keeps out the "nonvoluntary_ctxt_switches:" line, which
            // contains the same text. The prefix is 24 characters long, and stol skips the tab
            // after it.
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                voluntary = std::stol(line.substr(24));
        }
        s.All += voluntary;
        // On Linux the main thread's task id equals the process id.
        if (std::stol(entry->d_name) == pid)
            s.Main = voluntary;
        s.PerThread += name + "=" + std::to_string(voluntary) + " ";
    }
    closedir(dir);
    return s;
}

bool haveDisplay()
{
    const char *display = std::getenv("DISPLAY");
    return display && *display;
}

void pointerTo(int x, int y)
{
    const std::string command = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y);
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "bench: %s failed\n", command.c_str());
}

// The numbers are QEvent::Type values, written out because no Qt header is included here. A type
// without a case keeps its number, such as "type 300".
std::string eventName(int type)
{
    switch (type) {
    case 1: return "Timer";
    case 2: return "MouseButtonPress";
    case 5: return "MouseMove";
    case 10: return "Enter";
    case 11: return "Leave";
    case 12: return "Paint";
    case 13: return "Move";
    case 14: return "Resize";
    case 17: return "Show";
    case 18: return "Hide";
    case 24: return "WindowActivate";
    case 43: return "MetaCall";
    case 52: return "DeferredDelete";
    case 68: return "ChildAdded";
    case 69: return "ChildPolished";
    case 71: return "ChildRemoved";
    case 74: return "PolishRequest";
    case 75: return "Polish";
    case 76: return "LayoutRequest";
    case 77: return "UpdateRequest";
    case 110: return "ToolTip";
    case 127: return "HoverEnter";
    case 128: return "HoverLeave";
    case 129: return "HoverMove";
    case 170: return "DynamicPropertyChange";
    case 174: return "PlatformSurface";
    case 178: return "Expose";
    case 203: return "WinIdChange";
    case 217: return "PlatformSurface";
    default: return "type " + std::to_string(type);
    }
}

struct Event
{
    std::int64_t At;
    int Type;
    std::string Receiver;
};

// Summary of the events in [from, to): timers with their receivers, then
// others. Timers of the application object itself are Qt's tooltip machinery
// (wake-up, fall-asleep), which every QApplication runs on a mouse move.
std::string describeEvents(const std::vector<Event> &events, std::int64_t from, std::int64_t to, int &timers, int &total,
                           int &applicationTimers)
{
    std::map<std::string, int> timerReceivers, others;
    // The three counters are outputs and are reset here, so callers may pass used variables.
    // Application timers are counted in timers as well, so a caller can subtract them.
    timers = total = applicationTimers = 0;
    for (const Event &e : events) {
        if (e.At < from || e.At >= to)
            continue;
        ++total;
        if (e.Type == 1) {
            ++timers;
            ++timerReceivers[e.Receiver];
            if (e.Receiver == "QApplication" || e.Receiver == "TApplication")
                ++applicationTimers;
        } else {
            ++others[eventName(e.Type)];
        }
    }
    std::string text;
    for (const auto &[receiver, n] : timerReceivers)
        text += "Timer->" + receiver + " x" + std::to_string(n) + ", ";
    for (const auto &[name, n] : others)
        text += name + " x" + std::to_string(n) + ", ";
    if (text.empty())
        text = "none";
    else
        text.resize(text.size() - 2);
    return text;
}

void benchIdle(int seconds)
{
    if (!haveDisplay()) {
        table.push_back({"idle: no DISPLAY, skipped", "", "", "", "", ""});
        return;
    }
    section("idle on xcb under Xvfb, " + std::to_string(seconds) + " s each (voluntary context switches, all threads)");
    struct Result
    {
        // -1 marks a program that was not measured, because 0 is a real result here and the one
        // hoped for.
        long OutAll = -1, OutMain = -1, OverAll = -1, OverMain = -1;
        int OutTimers = 0, OutEvents = 0, OutQt = 0, OverTimers = 0, OverEvents = 0, OverQt = 0;
        std::string OutText, OverText, Threads;
    } results[2];
    std::vector<std::string> notes;
    for (int which : {Reference, Elipse}) {
        Result &r = results[which];
        // The pointer is parked in the corner before the program starts, so that the first
        // interval begins without any hover.
        pointerTo(5, 5);
        Child child;
        child.Start(Programs[which], "xcb", "watch");
        std::string line;
        while (!(line = child.ReadLine(20000)).empty() && line[0] != 'P') { }
        if (line.empty()) {
            kill(child.Pid, SIGKILL);
            continue;
        }
        // Lets the work that follows the first paint die down, so that it is not counted as idle
        // activity.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const Switches a = switches(child.Pid);
        const std::int64_t t0 = nowNs();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const Switches b = switches(child.Pid);
        const std::int64_t t1 = nowNs();
        // Over the button's middle: the window is at 240,124, the button at
        // 24,8 75x25. The move itself (enter, hover, status hint) settles first.
        pointerTo(240 + 24 + 37, 124 + 8 + 12);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const Switches c = switches(child.Pid);
        const std::int64_t t2 = nowNs();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const Switches d = switches(child.Pid);
        const std::int64_t t3 = nowNs();
        pointerTo(5, 5);
        // Asks the probe for its recorded events, which arrive as "E" lines up to a "D" line. This
        // comes after both intervals, so writing them out does not disturb the switch counts.
        kill(child.Pid, SIGUSR2);
        std::vector<Event> events;
        while (!(line = child.ReadLine(5000)).empty() && line[0] != 'D') {
            if (line[0] != 'E')
                continue;
            std::stringstream ss(line.substr(2));
            Event e;
            ss >> e.At >> e.Type >> e.Receiver;
            events.push_back(e);
        }
        // In "watch" mode the program does not end by itself. Its status is therefore ignored, and
        // Wait is called only to reap it and close the pipe.
        kill(child.Pid, SIGKILL);
        int status;
        rusage usage;
        child.Wait(5000, status, usage);
        r.OutAll = b.All - a.All;
        r.OutMain = b.Main - a.Main;
        r.OverAll = d.All - c.All;
        r.OverMain = d.Main - c.Main;
        r.OutText = describeEvents(events, t0, t1, r.OutTimers, r.OutEvents, r.OutQt);
        r.OverText = describeEvents(events, t2, t3, r.OverTimers, r.OverEvents, r.OverQt);
        r.Threads = b.PerThread;
    }
    const Result &e = results[Elipse], &f = results[Reference];
    auto count = [](long all, long main) { return std::to_string(all) + " (main " + std::to_string(main) + ")"; };
    table.push_back({"wake-ups, pointer outside the window", count(e.OutAll, e.OutMain), count(f.OutAll, f.OutMain), "-",
                     "0", e.OutAll == 0 ? "ok" : "MISSED"});
    table.push_back({"events delivered, pointer outside", std::to_string(e.OutEvents), std::to_string(f.OutEvents), "-",
                     "0", e.OutEvents == 0 ? "ok" : "MISSED"});
    table.push_back({"wake-ups, pointer resting on the button", count(e.OverAll, e.OverMain),
                     count(f.OverAll, f.OverMain), "-", "-", ""});
    table.push_back({"timer events, pointer resting on the button (all)", std::to_string(e.OverTimers),
                     std::to_string(f.OverTimers), "-", "-", ""});
    table.push_back({"- of which Qt's own tooltip timers (application object)", std::to_string(e.OverQt),
                     std::to_string(f.OverQt), "-", "-", ""});
    // Timers left after Qt's own are taken out: 6 timer events, 4 of them on the application
    // object, leave 2. The target is exact, so fewer than 2 is a miss as well.
    const int own = e.OverTimers - e.OverQt;
    table.push_back({"timer events of the program's own tooltip, pointer on the button", std::to_string(own),
                     std::to_string(f.OverTimers - f.OverQt), "-", "2", own == 2 ? "ok" : "MISSED"});
    table.push_back({"  elipse events, pointer outside: " + e.OutText, "", "", "", "", ""});
    table.push_back({"  elipse events, pointer on the button: " + e.OverText, "", "", "", "", ""});
    table.push_back({"  reference events, pointer on the button: " + f.OverText, "", "", "", "", ""});
    table.push_back({"  elipse threads (voluntary switches so far): " + e.Threads, "", "", "", "", ""});
    table.push_back({"  reference threads (voluntary switches so far): " + f.Threads, "", "", "", "", ""});
}

void printTable()
{
    // The starting widths are the lengths of the header words, "figure" to "target". The verdict
    // is the last column and needs no width.
    size_t w[5] = {6, 6, 9, 5, 6};
    for (const Row &r : table) {
        // Headings and detail lines, which start with two spaces, may be very long. They are
        // printed as they are and must not widen the first column. The "- of which" row starts
        // with a dash and is aligned like any other.
        if (r.Figure.rfind("## ", 0) == 0 || r.Figure.rfind("  ", 0) == 0)
            continue;
        w[0] = std::max(w[0], r.Figure.size());
        w[1] = std::max(w[1], r.E.size());
        w[2] = std::max(w[2], r.R.size());
        w[3] = std::max(w[3], r.Ratio.size());
        w[4] = std::max(w[4], r.Target.size());
    }
    auto line = [&](const Row &r) {
        std::printf("%-*s  %*s  %*s  %*s  %*s  %s\n", int(w[0]), r.Figure.c_str(), int(w[1]), r.E.c_str(), int(w[2]),
                    r.R.c_str(), int(w[3]), r.Ratio.c_str(), int(w[4]), r.Target.c_str(), r.Verdict.c_str());
    };
    line({"figure", "elipse", "reference", "ratio", "target", ""});
    for (const Row &r : table) {
        if (r.Figure.rfind("## ", 0) == 0)
            std::printf("\n%s\n", r.Figure.substr(3).c_str());
        else if (r.Figure.rfind("  ", 0) == 0)
            std::printf("%s\n", r.Figure.c_str());
        else
            line(r);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Without an argument 31 rounds are run. A given number is raised to at least 15, and text
    // that is not a number counts as 0 and so also gives 15. For the idle seconds, 0 leaves that
    // section out.
    const int pairs = argc > 1 ? std::max(15, std::atoi(argv[1])) : 31;
    const int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 10;
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/elipse-bench-XXXXXX";
    runtimeDir = mkdtemp(dir);
    chmod(runtimeDir.c_str(), 0700);
    logPath = runtimeDir + "/children.log";

    benchStartup("offscreen", pairs);
    if (haveDisplay())
        benchStartup("xcb", pairs);
    benchColdConstruction(pairs);
    benchInProcess();
    if (idleSeconds > 0)
        benchIdle(idleSeconds);
    printTable();
    struct stat log;
    // The folder is kept only if a child wrote to stderr, since the log lies inside it and the
    // printed path has to stay valid.
    if (stat(logPath.c_str(), &log) == 0 && log.st_size > 0) {
        std::printf("\n(the programs wrote messages: %s)\n", logPath.c_str());
    } else {
        // The programs' runtime folder (Qt and D-Bus leave files in it).
        std::filesystem::remove_all(runtimeDir);
    }
    // Missed targets and failed sections do not change the exit status; they show only in the
    // table.
    return 0;
}
