// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QWidget>

#include <random>

class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPushButton;
class QSizeGrip;
class QSlider;

// The reference window written directly against Qt Widgets: the same window,
// controls, geometry and drawing as elipse's main window, without layout data
// or the component layer. It is what the benchmarks compare elipse with.
class RefWindow : public QWidget
{
    Q_OBJECT

public:
    explicit RefWindow(QWidget *parent = nullptr);

    QPushButton *button = nullptr;
    QSlider *slider = nullptr;
    QLineEdit *edit = nullptr;
    QListWidget *list = nullptr;
    QWidget *status = nullptr;
    QLabel *panels[3] = {};
    QSizeGrip *grip = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool drawing_ = false;
};

// The drawing of one paint: count circles from generator, each writing its
// position into statusPanel. Shared by the window and the direct-painting
// benchmark.
void refDrawCircles(QPainter &painter, std::mt19937 &generator, int count, int width, int height, QLabel *statusPanel);

// The process-wide generator of the reference, seeded from 0.
std::mt19937 &refGenerator();
