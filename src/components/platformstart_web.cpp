// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "platformstart.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QWidget>
#include <QWindow>

#include <cstdio>

#include <emscripten.h>

// In the browser the platform only fails to start without a canvas or
// WebGL, which the page checks before it loads the program; what Qt said
// goes to the browser's console, and the page shows the status.
void PlatformStartFailed(const std::string &Program, const QString &Reason)
{
    std::fprintf(stderr, "%s: %s\n", Program.c_str(), qPrintable(Reason.simplified()));
    std::fflush(nullptr);
    emscripten_force_exit(1);
    __builtin_unreachable();
}

namespace {

// What the program received and drew, each on a line of its output with the
// page's clock (performance.now(), ms), for whoever drives the page from
// outside and cannot see inside the canvas:
//
//     elipse-record MS KIND WINDOW [DETAIL]
//
// KIND is move, enter, leave, press, release, key or keyup (input that
// reached a window), configure (a window's size or place changed: DETAIL is
// its client area in the canvas, WIDTHxHEIGHT+X+Y), show or hide (a window, its title as DETAIL on show) or
// frame (a window is being painted); WINDOW tells one window from another. The page asks for them with
// ?records in its address.
class EventRecords : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *Object, QEvent *Event) override
    {
        if (Object->isWindowType()) {
            if (const char *kind = inputKind(Event->type()))
                write(kind, Object);
        } else if (Object->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(Object);
            switch (Event->type()) {
            case QEvent::Paint:
                write("frame", widget->window());
                break;
            case QEvent::Show:
                if (widget->isWindow()) {
                    write("show", widget, widget->windowTitle());
                    staysFirst();
                }
                break;
            case QEvent::Hide:
                if (widget->isWindow())
                    write("hide", widget);
                break;
            case QEvent::Move:
            case QEvent::Resize:
                if (widget->isWindow()) {
                    const QRect area = widget->geometry();
                    write("configure", widget, QStringLiteral("%1x%2+%3+%4")
                                                   .arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()));
                }
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    // Input is recorded before anyone else sees it: a tooltip, in a filter
    // of its own on the application, hides itself on a key or a press. Of
    // the application's filters the one installed last sees events first,
    // and a tooltip installs its own when it is made: once a window shows,
    // this filter is installed again.
    void staysFirst()
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                qApp->removeEventFilter(this);
                qApp->installEventFilter(this);
            },
            Qt::QueuedConnection);
    }

    static const char *inputKind(QEvent::Type Type)
    {
        switch (Type) {
        case QEvent::MouseMove: return "move";
        case QEvent::Enter: return "enter";
        case QEvent::Leave: return "leave";
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: return "press";
        case QEvent::MouseButtonRelease: return "release";
        case QEvent::KeyPress: return "key";
        case QEvent::KeyRelease: return "keyup";
        default: return nullptr;
        }
    }

    // A widget's window and its QWindow are one window here.
    static const void *windowOf(QObject *Object)
    {
        if (Object->isWidgetType()) {
            if (QWindow *handle = static_cast<QWidget *>(Object)->windowHandle())
                return handle;
        }
        return Object;
    }

    static void write(const char *Kind, QObject *Window, const QString &Detail = QString())
    {
        std::printf("elipse-record %.3f %s %p%s%s\n", emscripten_get_now(), Kind, windowOf(Window),
                    Detail.isNull() ? "" : " ", qPrintable(Detail));
        std::fflush(stdout);
    }
};

} // namespace

// Qt for the web draws text with fonts built into it, Bitstream Vera Sans at
// 12 points by default, without hinting. The desktop shows the controls'
// texts in fontconfig's Sans Serif, DejaVu Sans from fonts-dejavu-core on
// Debian, at Qt's 9 points with slight hinting, at 96 dots per inch as the
// browser's screen has: the program gets that very font file, size and
// hinting. Qt has a copy of its own of DejaVu Sans; of two files of one
// family and style the one registered last is used, so Qt's fonts are
// loaded first (the database fills itself on first use). The records are
// made only when the page asks.
void AdaptToPlatform(QApplication &Application)
{
    if (EM_ASM_INT({ return Module.elipseRecords ? 1 : 0; }))
        Application.installEventFilter(new EventRecords(&Application));

    QFontDatabase::families();
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/desktop/DejaVuSans.ttf"));
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    Application.setFont(font);
}
