// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "probeinput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

// Sent through the application, as the platform's events are, so that a
// handler's exception reaches the exception report. Shortcuts are not seen
// this way: they come from the window system's key path, which only Qt Test
// drives from inside; the browser scenarios do not use them in the probe.

void ClickLeft(QWidget *Widget)
{
    const QPointF at = QRectF(Widget->rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, Widget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Widget, &event);
    }
}

void PressKey(QWidget *Widget, Qt::Key Key, Qt::KeyboardModifiers Modifiers)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Key, Modifiers);
        QApplication::sendEvent(Widget, &event);
    }
}
