// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

class QPainter;

// A colour as the layer stores it: red in bits 0-7, green in 8-15, blue in
// 16-23, the top byte zero.
using TColor = quint32;

constexpr TColor RGBToColor(quint8 R, quint8 G, quint8 B)
{
    return TColor(R) | TColor(G) << 8 | TColor(B) << 16;
}

constexpr quint8 Red(TColor Color) { return Color & 0xff; }
constexpr quint8 Green(TColor Color) { return (Color >> 8) & 0xff; }
constexpr quint8 Blue(TColor Color) { return (Color >> 16) & 0xff; }

constexpr TColor clBlack = RGBToColor(0, 0, 0);
constexpr TColor clWhite = RGBToColor(255, 255, 255);

struct TPen
{
    TColor Color = clBlack;
};

struct TBrush
{
    TColor Color = clWhite;
};

// The drawing surface of a form, valid while the form paints. Outside a
// paint, drawing raises an Exception.
class TCanvas
{
public:
    TPen Pen;
    TBrush Brush;

    // Fills, then outlines with a 1-pixel antialiased pen, the ellipse
    // inscribed in pixels X1 .. X2 - 1 and Y1 .. Y2 - 1.
    void Ellipse(int X1, int Y1, int X2, int Y2);

private:
    friend class TCanvasPaintScope;
    QPainter *painter_ = nullptr;
};

// Lends a painter to a canvas for the length of one paint.
class TCanvasPaintScope
{
public:
    TCanvasPaintScope(TCanvas &Canvas, QPainter &Painter);
    ~TCanvasPaintScope();
    TCanvasPaintScope(const TCanvasPaintScope &) = delete;
    TCanvasPaintScope &operator=(const TCanvasPaintScope &) = delete;

private:
    TCanvas &canvas_;
};
