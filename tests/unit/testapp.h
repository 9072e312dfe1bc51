// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

#include "application.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// Runs a Qt Test class under the layer's application object.
#define ELIPSE_TEST_MAIN(TestClass)                                                                \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        TApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// Answers any exception report that comes up with its OK button, and keeps
// the texts it saw, so that a test fails instead of waiting on a modal box.
class ReportWatcher : public QObject
{
public:
    ReportWatcher()
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            Texts << box->text();
            box->button(QMessageBox::Ok)->click();
        });
        timer_.start(20);
    }
    QStringList Texts;

private:
    QTimer timer_;
};

// The controls that Tab visits from Start, in order, as a user sees them.
inline QStringList TabStops(QWidget *Start, int Presses)
{
    QWidget *window = Start->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return {QStringLiteral("window never became active")};
    Start->setFocus(Qt::TabFocusReason);
    QStringList names{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < Presses; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        names << QApplication::focusWidget()->objectName();
    }
    return names;
}
