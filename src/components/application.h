// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

#include "form.h"

#include <QApplication>

#include <exception>
#include <memory>
#include <string>
#include <vector>

class QMessageBox;
class THintController;

class TApplication;
// The one application object, set while it exists.
extern TApplication *Application;

// The application object: owns the forms, runs the event loop, reports
// exceptions that escape event handlers, and answers the system's quit
// request (a Quit event, the Quit key, and those of quitrequests.h: SIGTERM
// and SIGINT, a Windows console's Ctrl+C) by closing the main form. Its
// destruction is the exit sequence: the forms it owns are freed last
// created first; then, on Wayland, the process ends (see the destructor). In
// the browser main is never left: the same happens when the loop ends
// (application_web.cpp).
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &Argc, char **Argv);
    ~TApplication() override;

    // Finishes set-up and loads the application icon from MAINICON; it
    // becomes the application's window icon once the first window has
    // painted.
    void Initialize();

    // Creates a form of class TFormClass: sets Reference, then builds the
    // form from its layout resource. The first form created becomes the main
    // form. On failure Reference is reset to null and the error propagates.
    template <class TFormClass>
    void CreateForm(TFormClass *&Reference)
    {
        auto *form = new TFormClass;
        Reference = form;
        try {
            form->InitInheritedComponent();
        } catch (...) {
            Reference = nullptr;
            delete form;
            throw;
        }
        AddForm(form);
    }

    // Shows the main form and runs the event loop until Terminate (in the
    // browser, whose loop it is, it returns at once).
    void Run();
    void Terminate();

    TForm *MainForm() const { return mainForm_; }
    // The executable's file name without extension.
    QString Title() const;

    // The hint of the control under the pointer; HintChanged follows each
    // change.
    QString Hint() const { return hint_; }
    void SetHint(const QString &Value);
    THintController &Hints() { return *hints_; }

    // The report for an exception that escaped an event handler: a modal box
    // with OK (carry on) and Cancel (end the process at once with status 217).
    // On the desktop it returns once answered; in the browser, which allows
    // no loop inside an event handler, at once, and the answer is acted on
    // when it comes.
    void ShowException(const QString &Message);
    // Reports an exception that stopped start-up; the process then ends with
    // status 217. Returns that status (on the desktop; in the browser the
    // process ends once the report is answered).
    int StartupFailed(const std::exception &Error);
    static QString ReportText(const QString &Message);
    static QString MessageOf(const std::exception &Error);

    // An exception that left an event handler bound by the layout, caught
    // before it reached Qt: reported when the event being delivered is done,
    // as one that escaped the event would be.
    void HandlerFailed(std::exception_ptr Error);

    bool notify(QObject *Receiver, QEvent *Event) override;

signals:
    void HintChanged(const QString &Hint);

protected:
    bool event(QEvent *Event) override;

private:
    // While the platform starts: when it cannot start (no display to
    // connect to), Qt would abort; the process ends instead with one line
    // saying why and status 1 (platformstart.h). What Qt prints meanwhile is
    // held back and passed on once the platform is up (PlatformStarted).
    static int &WatchPlatformStart(int &Argc, char **Argv);
    static void PlatformStarted();
    void AddForm(TForm *Form);
    // The exception report's box, not yet shown.
    std::unique_ptr<QMessageBox> ExceptionReport(const QString &Message) const;
    // Runs the event loop until Terminate (application_desktop.cpp); in the
    // browser, which runs the loop itself, prepares the program's end and
    // returns (application_web.cpp).
    void RunLoop();
    // Frees the forms, last created first, and the hint window.
    void FreeComponents();

    std::vector<TForm *> forms_;
    TForm *mainForm_ = nullptr;
    // What the process ends with: 0, or ExitFailureStatus after a failed
    // start-up.
    int exitStatus_ = 0;
    QString hint_;
    THintController *hints_;
    std::exception_ptr handlerFailure_;
};

// Exit status after a failure the user was told of.
constexpr int ExitFailureStatus = 217;

// The program's application object: main makes it, and it is freed when
// main ends, as on the desktops. In the browser main returns to the page,
// and the program runs on (application_web.cpp): there the object stays
// until the program ends.
// Qt keeps the command line it was given for as long as the object lives:
// the object has a copy of its own, as main's are gone once main is.
class TApplicationScope
{
public:
    TApplicationScope(int Argc, char **Argv);
    ~TApplicationScope();
    TApplicationScope(const TApplicationScope &) = delete;
    TApplicationScope &operator=(const TApplicationScope &) = delete;

private:
    struct Instance
    {
        Instance(int Argc, char **Argv);
        // The arguments' pointers, made from the copy, for Qt.
        char **pointers();

        std::vector<std::string> arguments;
        std::vector<char *> argumentPointers;
        int argc;
        TApplication application;
    };
    std::unique_ptr<Instance> instance_;
};
