// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "probeinput.h"

#include <QTest>

void ClickLeft(QWidget *Widget)
{
    QTest::mouseClick(Widget, Qt::LeftButton);
}

void PressKey(QWidget *Widget, Qt::Key Key, Qt::KeyboardModifiers Modifiers)
{
    QTest::keyClick(Widget, Key, Modifiers);
}
