// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "unit1.h"

#include "canvas.h"
#include "random.h"
#include "sysutils.h"

TForm1 *Form1 = nullptr;

void TForm1::Button1Click(QObject *)
{
    DrawingEnabled = true;
    Invalidate();
}

void TForm1::FormPaint(QObject *)
{
    if (!DrawingEnabled)
        return;
    const int N = TrackBar1->Position();
    for (int i = 1; i <= N; ++i) {
        int blue = Random(255);
        int green = Random(255);
        int red = Random(255);
        Canvas.Pen.Color = RGBToColor(red, green, blue);
        blue = Random(255);
        green = Random(255);
        red = Random(255);
        Canvas.Brush.Color = RGBToColor(red, green, blue);
        const int x = Random(ClientWidth());
        const int y = Random(ClientHeight());
        StatusBar1->Panels[1]->SetText(IntToStr(x) + ", " + IntToStr(y));
        Canvas.Ellipse(x, y, x + 20, y + 20);
    }
}

void TForm1::ListBox1Click(QObject *)
{
    // Releasing the button on the empty space below the items before any
    // item was ever chosen: there is no text to copy.
    if (ListBox1->ItemIndex() < 0)
        return;
    Edit1->SetText(ListBox1->Items[ListBox1->ItemIndex()]);
}

void TForm1::TrackBar1Change(QObject *)
{
    StatusBar1->Panels[2]->SetText(IntToStr(TrackBar1->Position()));
}
