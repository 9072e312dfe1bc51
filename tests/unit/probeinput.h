// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

#include <Qt>

class QWidget;

// Input for the report probe, as the user gives it: through Qt Test on the
// desktops (probeinput.cpp), by events sent to the widget in the browser
// build, which has no Qt Test (probeinput_web.cpp).

// A click of the left button in the middle of the widget.
void ClickLeft(QWidget *Widget);

// A key pressed and released on the widget, shortcuts included where the
// build has Qt Test.
void PressKey(QWidget *Widget, Qt::Key Key, Qt::KeyboardModifiers Modifiers);
