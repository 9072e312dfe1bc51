// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

// In-process benchmarks on the offscreen platform, elipse's code against the
// reference written directly against Qt Widgets, alternating sample by
// sample:
//   all        construction of the main window, one paint of 10 circles,
//              paint time for N = 1..10, the reader for 1x/10x/100x layouts
//   cold WHICH one construction in a fresh process (WHICH: elipse or
//              reference), the way each program builds its window at start-up
//   loop WHICH N  N warm constructions of one side only, for a profiler
//   render WHICH N  N renders of the window with 10 circles, for a profiler
//   read COPIES N  N reads of the layout with its controls COPIES times, for
//              a profiler
// Output is for bench-launch: "ROW<TAB>figure<TAB>elipse<TAB>reference<TAB>
// ratio<TAB>target<TAB>verdict" and "VAL<TAB>key<TAB>number" lines.
#include "application.h"
#include "canvas.h"
#include "layoutreader.h"
#include "refwindow.h"
#include "unit1.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double timeNs(const std::function<void()> &work)
{
    const auto start = Clock::now();
    work();
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Samples of elipse and the reference taken in alternating order, pair by pair.
struct Pairs
{
    std::vector<double> Elipse, Reference;

    // First: which of the two goes first in the first pair (0: elipse).
    void Run(int Count, const std::function<double()> &E, const std::function<double()> &R,
             const std::function<void()> &Between = {}, int First = 0)
    {
        for (int i = 0; i < Count; ++i) {
            double e, r;
            if ((i + First) % 2) {
                r = R();
                if (Between) Between();
                e = E();
            } else {
                e = E();
                if (Between) Between();
                r = R();
            }
            if (Between) Between();
            Elipse.push_back(e);
            Reference.push_back(r);
        }
    }
    double E() const { return median(Elipse); }
    double R() const { return median(Reference); }
    // The median of the pairs' ratios: pairs are taken close together, so the
    // machine's drifts cancel.
    double Ratio() const
    {
        std::vector<double> ratios;
        for (size_t i = 0; i < Elipse.size(); ++i)
            ratios.push_back(Elipse[i] / Reference[i]);
        return median(ratios);
    }
};

std::string format(const char *Pattern, double Value)
{
    char text[64];
    std::snprintf(text, sizeof text, Pattern, Value);
    return text;
}

std::string us(double Ns) { return format("%.1f us", Ns / 1000); }

void row(const std::string &Figure, const std::string &E, const std::string &R, const std::string &Ratio,
         const std::string &Target, const std::string &Verdict)
{
    std::printf("ROW\t%s\t%s\t%s\t%s\t%s\t%s\n", Figure.c_str(), E.c_str(), R.c_str(), Ratio.c_str(), Target.c_str(),
                Verdict.c_str());
}

void ratioRow(const std::string &Figure, const Pairs &P, double Limit)
{
    const double ratio = P.Ratio();
    row(Figure, us(P.E()), us(P.R()), format("%.2f", ratio), format("<= %.2f", Limit), ratio <= Limit ? "ok" : "MISSED");
}

void val(const char *Key, double Value)
{
    std::printf("VAL\t%s\t%.0f\n", Key, Value);
}

void drainEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TForm1 *buildForm()
{
    auto *form = new TForm1;
    form->InitInheritedComponent();
    return form;
}

// --- window construction -------------------------------------------------

void benchConstruction(int Pairs_)
{
    QWidget *built = nullptr;
    Pairs pairs;
    pairs.Run(
            Pairs_, [&] { return timeNs([&] { built = buildForm(); }); },
            [&] { return timeNs([&] { built = new RefWindow; }); },
            [&] {
                delete built;
                built = nullptr;
                drainEvents();
            });
    ratioRow("window construction, warm (new TForm1 + InitInheritedComponent vs new RefWindow)", pairs, 1.5);
    val("construct_elipse_ns", pairs.E());
    val("construct_reference_ns", pairs.R());
}

// --- paint ---------------------------------------------------------------

struct Painters
{
    TForm1 *Form = buildForm();
    RefWindow *Ref = new RefWindow;
    QImage FormImage{793, 220, QImage::Format_ARGB32_Premultiplied};
    QImage RefImage{793, 220, QImage::Format_ARGB32_Premultiplied};
    std::mt19937 Generator{0};
    QLabel *DirectPanel = Ref->panels[1];

    Painters()
    {
        Form->Button1->click();
        Ref->button->click();
        SetCount(10);
    }
    ~Painters()
    {
        delete Form;
        delete Ref;
    }
    void SetCount(int N)
    {
        Form->TrackBar1->SetPosition(N);
        Ref->slider->setValue(N);
    }
    // FormPaint through the layer's canvas, on a painter opened on the image.
    double CanvasPaint()
    {
        return timeNs([&] {
            QPainter painter(&FormImage);
            painter.fillRect(FormImage.rect(), Form->palette().window());
            TCanvasPaintScope scope(Form->Canvas, painter);
            Form->FormPaint(Form);
        });
    }
    // The same QPainter calls made directly.
    double DirectPaint(int N)
    {
        return timeNs([&] {
            QPainter painter(&RefImage);
            painter.fillRect(RefImage.rect(), Ref->palette().window());
            refDrawCircles(painter, Generator, N, 793, 220, DirectPanel);
        });
    }
    double FormRender()
    {
        return timeNs([&] { Form->render(&FormImage, QPoint(), QRegion(), QWidget::DrawWindowBackground); });
    }
    double RefRender()
    {
        return timeNs([&] { Ref->render(&RefImage, QPoint(), QRegion(), QWidget::DrawWindowBackground); });
    }
};

void benchPaint(int Pairs_)
{
    Painters p;
    for (int i = 0; i < 20; ++i) {
        p.CanvasPaint();
        p.DirectPaint(10);
        p.FormRender();
        p.RefRender();
    }
    Pairs direct;
    direct.Run(Pairs_, [&] { return p.CanvasPaint(); }, [&] { return p.DirectPaint(10); });
    ratioRow("paint, 10 circles: FormPaint via TCanvas vs the same QPainter calls", direct, 1.05);
    Pairs render;
    render.Run(Pairs_, [&] { return p.FormRender(); }, [&] { return p.RefRender(); });
    ratioRow("paint, 10 circles: QWidget::render of TForm1 vs of RefWindow", render, 1.05);
}

void benchPaintGrowth(int Rounds)
{
    Painters p;
    std::vector<double> xs, es, rs;
    // Every round takes one pair for each N, so that a busy moment of the
    // machine touches all N alike instead of one of them.
    std::vector<Pairs> pairs(10);
    for (int round = 0; round < Rounds; ++round) {
        for (int n = 1; n <= 10; ++n) {
            p.SetCount(n);
            pairs[n - 1].Run(1, [&] { return p.CanvasPaint(); }, [&] { return p.DirectPaint(n); }, {}, round);
        }
    }
    for (int n = 1; n <= 10; ++n) {
        const Pairs &at = pairs[n - 1];
        xs.push_back(n);
        es.push_back(at.E());
        rs.push_back(at.R());
        row("paint growth, N = " + std::to_string(n), us(at.E()), us(at.R()), format("%.2f", at.Ratio()), "-", "");
    }
    // Least-squares line through the medians; linear means small residuals.
    auto fit = [&](const std::vector<double> &ys, double &slope, double &intercept, double &worst) {
        const double n = double(xs.size());
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            sx += xs[i];
            sy += ys[i];
            sxx += xs[i] * xs[i];
            sxy += xs[i] * ys[i];
        }
        slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
        intercept = (sy - slope * sx) / n;
        worst = 0;
        for (size_t i = 0; i < xs.size(); ++i)
            worst = std::max(worst, std::abs(ys[i] - (intercept + slope * xs[i])) / ys[i]);
    };
    double se, ie, we, sr, ir, wr;
    fit(es, se, ie, we);
    fit(rs, sr, ir, wr);
    row("paint growth: cost per circle (slope)", us(se), us(sr), format("%.2f", se / sr), "linear", "");
    row("paint growth: fixed cost per paint (intercept)", us(ie), us(ir), format("%.2f", ie / ir), "-", "");
    row("paint growth: worst residual from the line", format("%.1f %%", we * 100), format("%.1f %%", wr * 100), "-",
        "< 10 %", we < 0.10 ? "ok" : "NOT LINEAR");
}

// --- reader growth --------------------------------------------------------

int countObjects(const LayoutObject &Object)
{
    int n = 1;
    for (const LayoutObject &child : Object.Children)
        n += countObjects(child);
    return n;
}

// The real layout with its children repeated Copies times under new names.
QByteArray scaledLayout(const QString &Real, int Copies)
{
    const qsizetype first = Real.indexOf(QLatin1String("\n  object ")) + 1;
    const qsizetype last = Real.lastIndexOf(QLatin1String("\nend")) + 1;
    const QString children = Real.mid(first, last - first);
    QString text = Real.left(first);
    static const QRegularExpression name(QStringLiteral("^(\\s*object )(\\w+):"), QRegularExpression::MultilineOption);
    for (int copy = 0; copy < Copies; ++copy) {
        QString block = children;
        if (copy > 0)
            block.replace(name, QStringLiteral("\\1\\2_%1:").arg(copy));
        text += block;
    }
    text += Real.mid(last);
    return text.toUtf8();
}

void benchReader()
{
    QFile file(QStringLiteral(":/forms/TFORM1"));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no :/forms/TFORM1\n");
        std::exit(1);
    }
    const QString real = QString::fromUtf8(file.readAll());
    // Round-robin over the sizes, each sample about the same amount of text,
    // so that a busy moment of the machine touches every size alike.
    const int copies[3] = {1, 10, 100};
    QByteArray texts[3];
    int objects[3];
    std::vector<double> times[3];
    for (int i = 0; i < 3; ++i) {
        texts[i] = scaledLayout(real, copies[i]);
        objects[i] = countObjects(ReadLayout(texts[i], QStringLiteral("TFORM1")));
    }
    for (int round = 0; round < 60; ++round) {
        for (int k = 0; k < 3; ++k) {
            const int i = (round + k) % 3;
            const int reads = 100 / copies[i];
            times[i].push_back(timeNs([&] {
                for (int r = 0; r < reads; ++r)
                    ReadLayout(texts[i], QStringLiteral("TFORM1"));
            }) / reads);
        }
    }
    const double base = median(times[0]) / objects[0];
    for (int i = 0; i < 3; ++i) {
        const double t = median(times[i]);
        const double perObject = t / objects[i];
        row("reader, " + std::to_string(copies[i]) + "x layout (" + std::to_string(objects[i]) + " components, "
                    + std::to_string(texts[i].size() / 1024) + " KiB)",
            us(t), "-", "-", "-", "");
        row("reader, " + std::to_string(copies[i]) + "x: per component (relative to 1x)", us(perObject), "-",
            format("%.2f", perObject / base), "flat", perObject / base < 1.5 ? "ok" : "NOT LINEAR");
    }
}

int cold(const char *Which, int argc, char **argv)
{
    if (std::strcmp(Which, "elipse") == 0) {
        TApplication application(argc, argv);
        RequireDerivedFormResource = true;
        Application->Initialize();
        const double t = timeNs([] { Application->CreateForm(Form1); });
        std::printf("VAL\tcold\t%.0f\n", t);
        return 0;
    }
    QApplication application(argc, argv);
    application.setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
    RefWindow *window = nullptr;
    const double t = timeNs([&] { window = new RefWindow; });
    std::printf("VAL\tcold\t%.0f\n", t);
    delete window;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && std::strcmp(argv[1], "cold") == 0)
        return cold(argv[2], argc, argv);
    TApplication application(argc, argv);
    if (argc >= 4 && std::strcmp(argv[1], "read") == 0) {
        QFile file(QStringLiteral(":/forms/TFORM1"));
        file.open(QIODevice::ReadOnly);
        const QByteArray text = scaledLayout(QString::fromUtf8(file.readAll()), std::atoi(argv[2]));
        for (int i = std::atoi(argv[3]); i > 0; --i)
            ReadLayout(text, QStringLiteral("TFORM1"));
        return 0;
    }
    if (argc >= 4 && std::strcmp(argv[1], "render") == 0) {
        Painters p;
        const bool elipse = std::strcmp(argv[2], "elipse") == 0;
        for (int i = std::atoi(argv[3]); i > 0; --i)
            elipse ? p.FormRender() : p.RefRender();
        return 0;
    }
    if (argc >= 4 && std::strcmp(argv[1], "loop") == 0) {
        const bool elipse = std::strcmp(argv[2], "elipse") == 0;
        for (int i = std::atoi(argv[3]); i > 0; --i) {
            if (elipse)
                delete buildForm();
            else
                delete new RefWindow;
            drainEvents();
        }
        return 0;
    }
    const double scale = qEnvironmentVariableIsSet("BENCH_QUICK") ? 0.2 : 1.0;
    auto reps = [&](int n) { return std::max(15, int(n * scale)); };
    // Warm up both so that first-use costs (style, fonts) are not charged to
    // whichever runs first.
    for (int i = 0; i < 5; ++i) {
        delete buildForm();
        delete new RefWindow;
        drainEvents();
    }
    benchConstruction(reps(400));
    benchPaint(reps(600));
    benchPaintGrowth(reps(150));
    benchReader();
    std::fflush(stdout);
    return 0;
}
