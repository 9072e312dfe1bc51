// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

// An independent model of what the main window draws: MT19937 from seed 0,
// Random(n) as the upper half of u * n, eight numbers per circle.

#include <QColor>
#include <QList>
#include <QPoint>
#include <QSize>

#include <cstdint>
#include <random>

struct Circle
{
    QColor Outline;
    QColor Fill;
    QPoint Position;
};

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
