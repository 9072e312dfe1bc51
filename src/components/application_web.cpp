// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

// The exception report and the event loop in the browser. The browser runs
// the page's loop and calls the program for each event: a handler cannot
// wait in a loop of its own for an answer (QDialog::exec() would need
// Asyncify), so the report is shown and answered later, and the event loop
// is the browser's: main returns to the page, and the program runs on
// until it is asked to end. The program therefore ends here, not by
// returning from main; the page learns the status through the module's
// onExit.

#include "application.h"

#if QT_CONFIG(accessibility)
#include <QAccessible>
#endif
#include <QMessageBox>
#include <QWidget>

#include <cstdio>

#include <emscripten.h>

namespace {

// Ends the program at once: the runtime stops calling it and tells the page.
[[noreturn]] void endProgram(int Status)
{
    std::fflush(nullptr);
    emscripten_force_exit(Status);
    __builtin_unreachable();
}

// Shows the report, modal to the whole application; Cancel, or closing the
// box, ends the program at once, as on the desktop.
QMessageBox *showReport(std::unique_ptr<QMessageBox> Box)
{
    QMessageBox *box = Box.release();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    QObject::connect(box, &QDialog::finished, box, [](int Result) {
        if (Result != QMessageBox::Ok)
            endProgram(ExitFailureStatus);
    });
    box->show();
    return box;
}

// Asks the program to end once the main form has closed: after a close
// event it let through, the form is hidden.
class TMainFormClosing : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Close) {
            auto *form = static_cast<QWidget *>(Watched);
            QMetaObject::invokeMethod(
                this,
                [form] {
                    if (!form->isVisible())
                        QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

void TApplication::ShowException(const QString &Message)
{
    showReport(ExceptionReport(Message));
}

int TApplication::StartupFailed(const std::exception &Error)
{
    exitStatus_ = ExitFailureStatus;
    QMessageBox *box = showReport(ExceptionReport(MessageOf(Error)));
    connect(box, &QDialog::finished, this, [this](int Result) {
        if (Result == QMessageBox::Ok)
            exit(exitStatus_);
    });
    RunLoop();
    return exitStatus_;
}

// Runs when main returns to the page: the program goes on, and ends at
// endProgram.
TApplicationScope::~TApplicationScope()
{
    static_cast<void>(instance_.release());
}

void TApplication::RunLoop()
{
    // Nothing waits here: Qt's platform hands the program each event as the
    // page gets it, once main has returned to the page. (exec() would hand
    // control to the browser by throwing through main, and Qt's loop, which
    // the throw leaves, would say an exception passed through it.) The
    // program ends once asked to (exit(), which Terminate calls), when the
    // event being handled is done: the components are then freed, last
    // created first, as leaving main frees them on the desktop.
    connect(
        this, &QCoreApplication::aboutToQuit, this,
        [this] {
            FreeComponents();
            endProgram(exitStatus_);
        },
        Qt::QueuedConnection);
    // Closing the main form ends the program, as on the desktop, where
    // QApplication::exec() quits once its last window closes; Qt does that
    // only inside exec(), which never runs here.
    if (mainForm_)
        mainForm_->installEventFilter(new TMainFormClosing(this));
#if QT_CONFIG(accessibility)
    // Where a screen reader starts reading the program; QApplication::exec()
    // would tell it.
    QAccessible::setRootObject(this);
#endif
}
