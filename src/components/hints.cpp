// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "hints.h"

#include "application.h"
#include "control.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

namespace {

// Turns mouse and key events into changes of the application hint and the tooltip. eventFilter
// hands mouse events to mouseMessage, which finds the control under the pointer and either cancels
// the tooltip or notes a pending widget and restarts the show timer. When that timer fires,
// showPendingHint places the window and starts the hide timer, which ends in CancelHint. A widget
// moves from pending_ to shown_, both guarded pointers that turn null if it is deleted meanwhile.
class QtHintTimer : public THintTimer
{
public:
    QtHintTimer()
    {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        // OnTimer is looked up when the timer fires, so it may be set or replaced after
        // construction.
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            if (OnTimer)
                OnTimer();
        });
    }
    void Start(int Milliseconds) override { timer_.start(Milliseconds); }
    void Stop() override { timer_.stop(); }

private:
    QTimer timer_;
};

QWidget *widgetOf(QWindow *Window)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == Window)
            return top;
    }
    return nullptr;
}

QString shortHintOf(QWidget *Widget)
{
    auto *control = TControl::Find(Widget);
    return control ? GetShortHint(control->Hint()) : QString();
}

} // namespace

THintController::THintController(QObject *Parent)
    : QObject(Parent)
{
    SetTimers(std::make_unique<QtHintTimer>(), std::make_unique<QtHintTimer>());
}

THintController::~THintController()
{
    // The window has no parent widget, so nothing else deletes it.
    delete window_;
}

void THintController::SetTimers(std::unique_ptr<THintTimer> ShowTimer, std::unique_ptr<THintTimer> HideTimer)
{
    // Replacing a timer destroys the old one and any wait it had running. The callbacks capture
    // this, which holds because the controller owns the timers.
    showTimer_ = std::move(ShowTimer);
    hideTimer_ = std::move(HideTimer);
    showTimer_->OnTimer = [this] { showPendingHint(); };
    hideTimer_->OnTimer = [this] { CancelHint(); };
}

TControl *THintController::HintControlOf(TControl *Control)
{
    for (TControl *c = Control; c; c = c->ParentControl()) {
        if (c->HintDisplayOn())
            return c;
    }
    return nullptr;
}

// A five-character hint stays for 2500 + 200 * 5 = 3500 ms.
int THintController::HideTimeout(const QString &ShortHint)
{
    return HintHidePause + HintHidePausePerChar * int(ShortHint.size());
}

bool THintController::HintShowing() const
{
    return window_ && window_->isVisible();
}

// Harmless when nothing is pending or shown. As shown_ is cleared, a further move over the same
// control starts a new wait.
void THintController::CancelHint()
{
    showTimer_->Stop();
    hideTimer_->Stop();
    pending_ = nullptr;
    shown_ = nullptr;
    if (window_)
        window_->hide();
}

bool THintController::eventFilter(QObject *Watched, QEvent *Event)
{
    // Every message reaches its window first, then the widget it is for:
    // looking at the window's copy sees each message once.
    if (!Watched->isWindowType())
        return false;
    switch (Event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        mouseMessage(static_cast<QWindow *>(Watched), *static_cast<QMouseEvent *>(Event));
        break;
    case QEvent::KeyPress:
    case QEvent::Leave:
        CancelHint();
        break;
    default:
        break;
    }
    // Events are only watched, never consumed.
    return false;
}

void THintController::mouseMessage(QWindow *Window, const QMouseEvent &Event)
{
    QWidget *top = widgetOf(Window);
    // Moves over the tooltip itself must not count as leaving the control.
    if (top == window_)
        return;
    QWidget *hit = nullptr;
    if (top) {
        hit = top->childAt(Event.position().toPoint());
        if (!hit)
            hit = top;
    }
    TControl *control = TControl::Find(hit);
    TControl *hintControl = HintControlOf(control);
    QWidget *controlWidget = control ? control->Widget() : nullptr;

    // lastControl_ is null both before the first message and when no control is hit; hadControl_
    // tells the two apart, so the first message sets the hint.
    if (!hadControl_ || controlWidget != lastControl_) {
        hadControl_ = true;
        lastControl_ = controlWidget;
        if (Application)
            Application->SetHint(hintControl ? GetLongHint(hintControl->Hint()) : QString());
    }

    QWidget *hintWidget = hintControl && !hintControl->Hint().isEmpty() ? hintControl->Widget() : nullptr;
    // A press ends the tooltip even over a control that has a hint.
    if (Event.type() == QEvent::MouseButtonPress || Event.type() == QEvent::MouseButtonDblClick || !hintWidget) {
        CancelHint();
        return;
    }
    // Releases and drags neither start nor cancel a wait.
    if (Event.type() != QEvent::MouseMove || Event.buttons() != Qt::NoButton)
        return;
    pointer_ = Event.globalPosition().toPoint();
    // The hide timer keeps its original deadline.
    if (shown_ == hintWidget && HintShowing())
        return;
    if (shown_)
        CancelHint();
    pending_ = hintWidget;
    // Each move restarts the 500 ms, so the tooltip waits for the pointer to rest.
    showTimer_->Start(HintPause);
}

void THintController::showPendingHint()
{
    QWidget *control = pending_;
    pending_ = nullptr;
    if (!control)
        return;
    const QString text = shortHintOf(control);
    if (!window_) {
        window_ = new QLabel(nullptr, Qt::ToolTip | Qt::BypassGraphicsProxyWidget);
        window_->setObjectName(QStringLiteral("HintWindow"));
        window_->setPalette(QToolTip::palette());
        window_->setFont(QToolTip::font());
        window_->setFrameStyle(QFrame::Box | QFrame::Plain);
        window_->setMargin(2);
        window_->setTextFormat(Qt::PlainText);
        window_->setAutoFillBackground(true);
    }
    window_->setText(text);
    window_->setWindowTitle(text);
    window_->adjustSize();
    // Below the pointer's arrow, kept on the screen.
    QPoint at = pointer_ + QPoint(0, 20);
    if (QScreen *screen = QGuiApplication::screenAt(pointer_)) {
        const QRect area = screen->availableGeometry();
        // With an area from 0 to 1919 and a tooltip 200 wide, x is at most 1719. qMax keeps the
        // bounds in order when the tooltip is wider than the screen.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - window_->width())));
        // No room below, so it goes above: pointer at y 1000 and height 20 give 976.
        if (at.y() + window_->height() > area.bottom())
            at.setY(pointer_.y() - window_->height() - 4);
    }
    window_->move(at);
    window_->show();
    shown_ = control;
    hideTimer_->Start(HideTimeout(text));
}
