// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

// A small program on the layer for what ends a process: run by tst_process.
//
//   report_probe MODE ANSWER
//
// MODE: startup (the form has no layout), handler (a click handler throws),
// paint (the first paint throws), close, quit-event, quit-key; wait (runs
// until something from outside ends it).
// ANSWER: ok or cancel, the button pressed on an exception report; user:
// left to whoever drives the program from outside.
// Prints the report's title and text, "carried on" when the event loop went
// on after a report (in handler mode: "carried on, the click finished" when
// Qt finished delivering the click), and how it ended: "window closed", "loop ended",
// "window freed".

#include "application.h"
#include "controls.h"
#include "probeinput.h"
#include "sysutils.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace {

void say(const QString &Text)
{
    std::printf("%s\n", qPrintable(Text));
    std::fflush(stdout);
}

} // namespace

class TProbeForm : public TForm
{
    Q_OBJECT
    Q_PROPERTY(TButton *Fail MEMBER Fail)

public:
    TButton *Fail = nullptr;
    bool FailNextPaint = false;
    int PaintsAfterFailure = 0;

protected:
    void closeEvent(QCloseEvent *Event) override;

public slots:
    void FailClick(QObject *) { throw Exception(QStringLiteral("Something broke")); }
    void ProbePaint(QObject *)
    {
        if (FailNextPaint) {
            FailNextPaint = false;
            throw Exception(QStringLiteral("Paint failed"));
        }
        ++PaintsAfterFailure;
    }
};

void TProbeForm::closeEvent(QCloseEvent *Event)
{
    TForm::closeEvent(Event);
    say("window closed");
}

class TMissingForm : public TForm
{
    Q_OBJECT
};

int main(int argc, char *argv[])
{
    const TApplicationScope application(argc, argv);
    RequireDerivedFormResource = true;
    const QString mode = argc > 1 ? argv[1] : "";
    const QByteArray answer = argc > 2 ? argv[2] : "";

    // The application's, not main's: in the browser the program runs on
    // after main.
    auto *answerer = new QTimer(Application);
    QObject::connect(answerer, &QTimer::timeout, answerer, [answerer, answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box->objectName() != "ExceptionReport" || !box->isVisible())
            return;
        // In one write: another thread of the program may write to the
        // same output meanwhile (Wayland's protocol log, under load).
        say("title: " + box->windowTitle() + "\ntext: " + box->text() + "\ndefault: "
            + (box->defaultButton() == box->button(QMessageBox::Ok) ? "OK" : "other"));
        if (answer == "user")
            answerer->stop();
        else
            box->button(answer == "ok" ? QMessageBox::Ok : QMessageBox::Cancel)->click();
    });
    answerer->start(20);

    TProbeForm *probe = nullptr;
    try {
        Application->Initialize();
        if (mode == "startup") {
            TMissingForm *missing = nullptr;
            Application->CreateForm(missing);
        }
        Application->CreateForm(probe);
    } catch (const std::exception &error) {
        return Application->StartupFailed(error);
    }

    if (mode == "handler") {
        // Qt finishes delivering the click before the report: the receiver
        // connected after the handler's still gets it, as the exception
        // never passed through Qt.
        static bool delivered = false;
        QObject::connect(probe->Fail, &QAbstractButton::clicked, probe, [] { delivered = true; });
        QTimer::singleShot(50, [probe] {
            ClickLeft(probe->Fail);
            say(delivered ? "carried on, the click finished" : "carried on");
            Application->MainForm()->close();
        });
    } else if (mode == "paint") {
        probe->FailNextPaint = true;
        QTimer::singleShot(50, [probe] {
            probe->Invalidate();
            QTimer::singleShot(200, [probe] {
                probe->Invalidate();
                QTimer::singleShot(200, [probe] {
                    say(probe->PaintsAfterFailure > 0 ? "carried on" : "no paint after the failure");
                    Application->MainForm()->close();
                });
            });
        });
    } else if (mode == "close") {
        QTimer::singleShot(50, [probe] { probe->close(); });
    } else if (mode == "quit-event") {
        QTimer::singleShot(50, [] { QCoreApplication::postEvent(Application, new QEvent(QEvent::Quit)); });
    } else if (mode == "quit-key") {
        QTimer::singleShot(50, [probe] { PressKey(probe, Qt::Key_Q, Qt::ControlModifier); });
    }
    QObject::connect(probe, &QObject::destroyed, Application, [] { say("window freed"); });
    Application->Run();
    say("loop ended");
    return 0;
}

#include "report_probe.moc"
