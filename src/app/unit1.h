// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

#include "controls.h"
#include "form.h"
#include "statusbar.h"

// The main window. Its controls and the binding of their events to the
// handlers below come from the layout resource TFORM1.
class TForm1 : public TForm
{
    Q_OBJECT
    Q_PROPERTY(TButton *Button1 MEMBER Button1)
    Q_PROPERTY(TEdit *Edit1 MEMBER Edit1)
    Q_PROPERTY(TListBox *ListBox1 MEMBER ListBox1)
    Q_PROPERTY(TStatusBar *StatusBar1 MEMBER StatusBar1)
    Q_PROPERTY(TTrackBar *TrackBar1 MEMBER TrackBar1)

public:
    using TForm::TForm;

    TButton *Button1 = nullptr;
    TEdit *Edit1 = nullptr;
    TListBox *ListBox1 = nullptr;
    TStatusBar *StatusBar1 = nullptr;
    TTrackBar *TrackBar1 = nullptr;

public slots:
    void Button1Click(QObject *Sender);
    void FormPaint(QObject *Sender);
    void ListBox1Click(QObject *Sender);
    void TrackBar1Change(QObject *Sender);

private:
    bool DrawingEnabled = false;
};

extern TForm1 *Form1;
