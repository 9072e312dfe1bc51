// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

#include "controls.h"
#include "form.h"
#include "statusbar.h"

#include <QByteArray>
#include <QString>

// Forms the fuzzed layouts are built on. TFuzzForm has the main window's
// handlers and two of its fields; a layout whose root names TFuzzPlain gets a
// form without fields instead. Any other root class gets a TFuzzForm, which
// rejects it.

class TFuzzForm : public TForm
{
    Q_OBJECT
    Q_PROPERTY(TButton *Button1 MEMBER Button1)
    Q_PROPERTY(TStatusBar *StatusBar1 MEMBER StatusBar1)

public:
    using TForm::TForm;

    TButton *Button1 = nullptr;
    TStatusBar *StatusBar1 = nullptr;

public slots:
    void Button1Click(QObject *) { }
    void FormPaint(QObject *) { }
    void ListBox1Click(QObject *) { }
    void TrackBar1Change(QObject *) { }
};

class TFuzzPlain : public TForm
{
    Q_OBJECT

public:
    using TForm::TForm;

public slots:
    void Changed(QObject *) { }
};

// Name of the layout resource in every message.
inline const QString FuzzResource = QStringLiteral("FUZZ");

// Reads Data and builds it on a fresh form. Returns an empty string when the
// form was built, otherwise the ELayoutError's message; any other exception
// propagates.
QString BuildOutcome(const QByteArray &Data);

// Whether Message has the shape "FUZZ line N: ITEM: what" with N a line of
// Data.
bool WellFormedRejection(const QString &Message, const QByteArray &Data);
