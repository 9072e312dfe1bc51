// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "application.h"

#include "hints.h"
#include "iconimages.h"
#include "platformstart.h"
#include "quitrequests.h"
#include "sysutils.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVersionNumber>

#include <cstdio>
#include <cstdlib>

#include <string>
#include <utility>
#include <vector>

TApplication *Application = nullptr;

namespace {

struct HeldMessage
{
    QtMsgType Type;
    QString Text;
    QByteArray File, Function, Category;
    int Line;
};

QtMessageHandler handlerBeforeStart = nullptr;
std::vector<HeldMessage> heldMessages;
std::string programPath;

void holdStartMessage(QtMsgType Type, const QMessageLogContext &Context, const QString &Text)
{
    if (Type != QtFatalMsg) {
        heldMessages.push_back({Type, Text, Context.file, Context.function, Context.category, Context.line});
        return;
    }
    // The only fatal error while the application object is made is a
    // platform that could not start.
    PlatformStartFailed(programPath, Text);
}

// Whether the Qt that runs the program (its Wayland plugin comes with it) is
// one whose Wayland client can hang at exit (~TApplication).
bool WaylandExitMayHang()
{
    return QLibraryInfo::version() < QVersionNumber(6, 9);
}

} // namespace

int &TApplication::WatchPlatformStart(int &Argc, char **Argv)
{
    programPath = Argc > 0 && Argv[0] ? Argv[0] : "";
    handlerBeforeStart = qInstallMessageHandler(holdStartMessage);
    return Argc;
}

void TApplication::PlatformStarted()
{
    qInstallMessageHandler(handlerBeforeStart);
    for (const HeldMessage &held : heldMessages) {
        const QMessageLogContext context(held.File.constData(), held.Line, held.Function.constData(),
                                         held.Category.constData());
        qt_message_output(held.Type, context, held.Text);
    }
    heldMessages.clear();
}

TApplication::TApplication(int &Argc, char **Argv)
    : QApplication(WatchPlatformStart(Argc, Argv), Argv), hints_(new THintController)
{
    PlatformStarted();
    AdaptToPlatform(*this);
    Application = this;
    setQuitOnLastWindowClosed(false);
    installEventFilter(hints_);
    InstallQuitRequests(this);
}

TApplication::~TApplication()
{
    FreeComponents();
    Application = nullptr;
    // Qt's Wayland client can hang the exit for good while it stops its event
    // threads: the main thread, in ~QWaylandDisplay, waits for the event
    // threads to end, and the last of them waits in wl_display_read_events
    // for a read that its partner, already gone, had prepared. Seen with Qt
    // 6.4.2 (Debian 12; about one exit in fifteen when first found) and
    // 6.8.2 (Debian 13; 4 in 167 quits after some use), so from the oldest
    // Qt this program builds with up to 6.8. Everything the program owns is
    // freed by now, and the compositor cleans up after a client that
    // disconnects: on those versions the process ends here, without Qt's
    // own teardown. A later Qt runs its own teardown: should it hang too,
    // raise the bound.
    if (platformName().startsWith(QLatin1String("wayland")) && WaylandExitMayHang()) {
        std::fflush(nullptr);
        std::_Exit(exitStatus_);
    }
}

void TApplication::FreeComponents()
{
    removeEventFilter(hints_);
    while (!forms_.empty()) {
        TForm *last = forms_.back();
        forms_.pop_back();
        delete last;
    }
    mainForm_ = nullptr;
    // Its tooltip is a window: it has to go while the application still
    // exists.
    delete hints_;
    hints_ = nullptr;
}

namespace {

// Gives the application icon to the window system once the first window has
// painted: handing over every size (on X11 each one converted and sent) is
// then off the path to the first picture.
class TIconHandOver : public QObject
{
public:
    TIconHandOver(const QIcon &Icon, QObject *Parent) : QObject(Parent), icon_(Icon) {}

    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint && Watched->isWidgetType()) {
            Application->removeEventFilter(this);
            // Queued: the window's pixels reach the screen first.
            QMetaObject::invokeMethod(
                    this,
                    [this] {
                        QApplication::setWindowIcon(icon_);
                        deleteLater();
                    },
                    Qt::QueuedConnection);
        }
        return false;
    }

private:
    QIcon icon_;
};

} // namespace

void TApplication::Initialize()
{
    const QString icon = QStringLiteral(":/MAINICON");
    if (QFile::exists(icon))
        installEventFilter(new TIconHandOver(LoadIcon(icon), this));
}

void TApplication::AddForm(TForm *Form)
{
    forms_.push_back(Form);
    if (mainForm_)
        return;
    mainForm_ = Form;
    // The platform's standard Quit key asks to quit like the desktop does.
    // Platforms without a desktop theme name none; Ctrl+Q is the one there.
    QKeySequence quit(QKeySequence::Quit);
    if (quit.isEmpty())
        quit = QKeySequence(Qt::CTRL | Qt::Key_Q);
    auto *quitKey = new QShortcut(quit, Form);
    quitKey->setContext(Qt::ApplicationShortcut);
    connect(quitKey, &QShortcut::activated, this, [this] { postEvent(this, new QEvent(QEvent::Quit)); });
}

void TApplication::Run()
{
    if (mainForm_) {
        mainForm_->show();
        // The new window takes the keyboard, as it would from a window
        // manager; without one it would otherwise never become active.
        mainForm_->activateWindow();
    }
    RunLoop();
}

void TApplication::Terminate()
{
    exit(0);
}

bool TApplication::event(QEvent *Event)
{
    if (Event->type() == QEvent::Quit && mainForm_) {
        // Closing the main form is what ends the program, whoever asks.
        mainForm_->close();
        return true;
    }
    return QApplication::event(Event);
}

TApplicationScope::Instance::Instance(int Argc, char **Argv)
    : arguments(Argv, Argv + Argc), argc(Argc), application(argc, pointers())
{
}

char **TApplicationScope::Instance::pointers()
{
    for (std::string &argument : arguments)
        argumentPointers.push_back(argument.data());
    argumentPointers.push_back(nullptr);
    return argumentPointers.data();
}

TApplicationScope::TApplicationScope(int Argc, char **Argv) : instance_(std::make_unique<Instance>(Argc, Argv))
{
}

QString TApplication::Title() const
{
    // In the browser the program is no file: it has the name the page starts
    // it by.
    const QString path = applicationFilePath();
    return path.isEmpty() ? applicationName() : QFileInfo(path).completeBaseName();
}

void TApplication::SetHint(const QString &Value)
{
    if (Value == hint_)
        return;
    hint_ = Value;
    emit HintChanged(hint_);
}

QString TApplication::MessageOf(const std::exception &Error)
{
    if (const auto *own = dynamic_cast<const Exception *>(&Error))
        return own->Message();
    return QString::fromLocal8Bit(Error.what());
}

QString TApplication::ReportText(const QString &Message)
{
    QString text = Message;
    if (!text.endsWith(u'.'))
        text += u'.';
    return text + QStringLiteral("\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.");
}

std::unique_ptr<QMessageBox> TApplication::ExceptionReport(const QString &Message) const
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, Title(), ReportText(Message),
                                             QMessageBox::Ok | QMessageBox::Cancel);
    box->setObjectName(QStringLiteral("ExceptionReport"));
    box->setDefaultButton(QMessageBox::Ok);
    return box;
}

void TApplication::HandlerFailed(std::exception_ptr Error)
{
    if (!handlerFailure_)
        handlerFailure_ = Error;
}

bool TApplication::notify(QObject *Receiver, QEvent *Event)
{
    bool result = false;
    try {
        result = QApplication::notify(Receiver, Event);
        if (handlerFailure_)
            std::rethrow_exception(std::exchange(handlerFailure_, nullptr));
    } catch (const std::exception &error) {
        ShowException(MessageOf(error));
    } catch (...) {
        ShowException(QStringLiteral("Unknown exception"));
    }
    return result;
}
