// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

// What the main window draws: the circle a first click draws, and an
// independent model of the rest (MT19937 from seed 0, Random(n) as the upper
// half of u * n, eight numbers per circle).

#include <QColor>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <random>

struct Circle
{
    QColor Outline;
    QColor Fill;
    QPoint Position;
};

// The first circle of a launch at the window's design size, 793 x 220: a
// 20 x 20 box at Position, filled with Fill inside an antialiased Outline.
namespace FirstCircle {
inline const QColor Outline(182, 151, 139);
inline const QColor Fill(218, 153, 215);
inline constexpr QPoint Position(432, 186);
inline constexpr QPoint Centre = Position + QPoint(10, 10);
// What status panel 1 shows once it is drawn.
inline const QString PanelText = QStringLiteral("432, 186");
} // namespace FirstCircle

class CircleModel
{
public:
    int Random(int n)
    {
        const std::uint64_t u = generator_();
        return n <= 0 ? 0 : int((u * std::uint64_t(n)) >> 32);
    }

    QList<Circle> Batch(int Count, QSize Client)
    {
        QList<Circle> circles;
        for (int i = 0; i < Count; ++i) {
            Circle c;
            int b = Random(255), g = Random(255), r = Random(255);
            c.Outline = QColor(r, g, b);
            b = Random(255), g = Random(255), r = Random(255);
            c.Fill = QColor(r, g, b);
            const int x = Random(Client.width());
            const int y = Random(Client.height());
            c.Position = QPoint(x, y);
            circles << c;
        }
        return circles;
    }

private:
    std::mt19937 generator_{0};
};
