// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QMouseEvent;
class QWidget;
class QWindow;
class TControl;

// A one-shot timer the hint controller waits with. Tests substitute their
// own to step time by hand.
class THintTimer
{
public:
    virtual ~THintTimer() = default;
    virtual void Start(int Milliseconds) = 0;
    virtual void Stop() = 0;
    std::function<void()> OnTimer;
};

// Carries the controls' hints to the user: the application hint (the long
// hint of the control under the pointer, which status bars with AutoHint
// show) and the tooltip (its short hint, after the pointer has rested).
//
// It watches the mouse and key messages that reach the application's
// windows, once per message.
class THintController : public QObject
{
    Q_OBJECT

public:
    static constexpr int HintPause = 500;
    static constexpr int HintHidePause = 2500;
    static constexpr int HintHidePausePerChar = 200;

    explicit THintController(QObject *Parent = nullptr);
    ~THintController() override;

    void SetTimers(std::unique_ptr<THintTimer> ShowTimer, std::unique_ptr<THintTimer> HideTimer);

    // The control whose hint applies at a control: the nearest one up the
    // parent chain whose hint display is on, or none.
    static TControl *HintControlOf(TControl *Control);
    // How long a tooltip with this text stays up.
    static int HideTimeout(const QString &ShortHint);

    // The tooltip window, or null before the first tooltip.
    QLabel *HintWindow() const { return window_; }
    bool HintShowing() const;
    // Hides the tooltip and drops a pending one.
    void CancelHint();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void mouseMessage(QWindow *Window, const QMouseEvent &Event);
    void showPendingHint();

    std::unique_ptr<THintTimer> showTimer_;
    std::unique_ptr<THintTimer> hideTimer_;
    QPointer<QWidget> lastControl_;
    bool hadControl_ = false;
    QPointer<QWidget> pending_;
    QPointer<QWidget> shown_;
    QPoint pointer_;
    QLabel *window_ = nullptr;
};
