// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "refwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSizeGrip>
#include <QSlider>

namespace {

// Scales a 32-bit draw to 0..n-1 by keeping the high half of a 64-bit product, which cannot
// overflow: u = 2147483648 with n = 255 gives 127. An n of zero or less yields 0.
int randomBelow(std::mt19937 &generator, int n)
{
    // Drawn before n is checked, so an empty range still advances the generator by one and later
    // values keep their place in the sequence.
    const std::uint64_t u = generator();
    return n <= 0 ? 0 : int((u * std::uint64_t(n)) >> 32);
}

} // namespace

std::mt19937 &refGenerator()
{
    // Built on the first call and kept between paints: each paint continues the sequence, while
    // the fixed seed makes every run start alike.
    static std::mt19937 generator(0);
    return generator;
}

RefWindow::RefWindow(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Form1"));
    move(240, 124);
    resize(793, 220);

    button = new QPushButton(QStringLiteral("crtaj"), this);
    button->setGeometry(24, 8, 75, 25);
    button->setToolTip(QStringLiteral("crtanje elipsi "));
    button->setAutoFillBackground(true);

    status = new QWidget(this);
    status->setGeometry(0, 205, 793, 15);
    status->setAutoFillBackground(true);
    status->setFocusPolicy(Qt::NoFocus);
    // Set on the strip before the labels exist; they inherit it as its children.
    QFont small = status->font();
    small.setPixelSize(10);
    status->setFont(small);
    const int widths[3] = {350, 50, 50};
    int x = 0;
    for (int i = 0; i < 3; ++i) {
        QLabel *panel = new QLabel(status);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setMargin(0);
        panel->setIndent(1);
        panel->setTextFormat(Qt::PlainText);
        panel->setAutoFillBackground(true);
        panel->setGeometry(x, 0, widths[i], 15);
        x += widths[i];
        panels[i] = panel;
    }
    grip = new QSizeGrip(status);
    // At most as tall as the strip and held in its bottom right corner: a side of 13 puts it at
    // 780, 2.
    const int side = qMin(15, grip->sizeHint().height());
    grip->setGeometry(793 - side, 15 - side, side, side);

    slider = new QSlider(Qt::Horizontal, this);
    slider->setGeometry(136, 8, 100, 25);
    slider->setRange(1, 10);
    slider->setPageStep(2);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    slider->setToolTip(QStringLiteral("pomeraj "));
    slider->setAutoFillBackground(true);

    edit = new QLineEdit(QStringLiteral("Edit1"), this);
    edit->setGeometry(24, 56, 80, 22);
    edit->setBackgroundRole(QPalette::Window);
    edit->setAutoFillBackground(true);

    list = new QListWidget(this);
    list->setGeometry(24, 104, 100, 80);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setToolTip(QStringLiteral("prepisi "));
    list->setAutoFillBackground(true);
    list->viewport()->setAutoFillBackground(true);
    for (const char *text : {"bla", "truc", "nesto", "opet neki item"}) {
        auto *item = new QListWidgetItem(QString::fromLatin1(text), list);
        item->setSizeHint(QSize(0, 19));
    }

    connect(button, &QPushButton::clicked, this, [this] {
        // Never reset, so from the first click on every paint event draws circles, not just the
        // one requested here.
        drawing_ = true;
        update();
    });
    // Connected after setRange, which already moved the value from 0 to 1, so the third panel
    // stays empty until the slider next changes.
    connect(slider, &QSlider::valueChanged, this, [this](int value) { panels[2]->setText(QString::number(value)); });
    connect(list, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> selected = list->selectedItems();
        // Clearing the selection signals too, and first() needs a non-empty list; the edit then
        // keeps its text.
        if (!selected.isEmpty())
            edit->setText(selected.first()->text());
    });
}

void RefWindow::paintEvent(QPaintEvent *)
{
    if (!drawing_)
        return;
    QPainter painter(this);
    refDrawCircles(painter, refGenerator(), slider->value(), width(), height(), panels[1]);
}

// Each circle takes eight draws in a fixed order. Separate statements keep that order, which
// function arguments would not guarantee; changing it changes the picture for a given seed.
void refDrawCircles(QPainter &painter, std::mt19937 &generator, int count, int width, int height, QLabel *statusPanel)
{
    for (int i = 0; i < count; ++i) {
        int blue = randomBelow(generator, 255);
        int green = randomBelow(generator, 255);
        int red = randomBelow(generator, 255);
        const QColor pen(red, green, blue);
        blue = randomBelow(generator, 255);
        green = randomBelow(generator, 255);
        red = randomBelow(generator, 255);
        const QColor brush(red, green, blue);
        const int x = randomBelow(generator, width);
        const int y = randomBelow(generator, height);
        statusPanel->setText(QString::number(x) + QStringLiteral(", ") + QString::number(y));
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(pen, 1.0, Qt::SolidLine));
        painter.setBrush(QBrush(brush, Qt::SolidPattern));
        // The half-pixel offset centres the one-pixel pen on pixels: x = 10 outlines 10.5 to 29.5,
        // covering 10 to 30, twenty pixels.
        painter.drawEllipse(QRectF(x + 0.5, y + 0.5, 19, 19));
    }
}
