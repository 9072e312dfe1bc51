// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "canvas.h"

#include "sysutils.h"

#include <QPainter>

namespace {

QColor toQColor(TColor Color)
{
    return QColor(Red(Color), Green(Color), Blue(Color));
}

} // namespace

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
    if (!painter_)
        throw Exception(QStringLiteral("Canvas does not allow drawing"));
    painter_->setRenderHint(QPainter::Antialiasing, true);
    painter_->setPen(QPen(toQColor(Pen.Color), 1.0, Qt::SolidLine));
    painter_->setBrush(QBrush(toQColor(Brush.Color), Qt::SolidPattern));
    // A 1-pixel pen centred on the rectangle's edge: half a pixel in from the
    // outer pixel boundary on each side keeps the outline inside X1 .. X2 - 1.
    painter_->drawEllipse(QRectF(X1 + 0.5, Y1 + 0.5, X2 - X1 - 1, Y2 - Y1 - 1));
}

TCanvasPaintScope::TCanvasPaintScope(TCanvas &Canvas, QPainter &Painter) : canvas_(Canvas)
{
    canvas_.painter_ = &Painter;
}

TCanvasPaintScope::~TCanvasPaintScope()
{
    canvas_.painter_ = nullptr;
}
