// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "controls.h"

#include "sysutils.h"

#include <QKeyEvent>
#include <QMouseEvent>

// Turns Qt's widget signals and events into OnClick and OnChange, with the control itself as
// Sender. The list box keeps its own item index beside Qt's selection, and two flags decide what
// it reports: one silences selections made through SetItemIndex, the other keeps a mouse release
// from repeating a click already reported. List and slider changes stay silent while a layout
// loads.
TButton::TButton(QWidget *Parent) : QPushButton(Parent), TControl(this)
{
    connect(this, &QPushButton::clicked, this, [this] { emit OnClick(this); });
}

void TButton::keyPressEvent(QKeyEvent *Event)
{
    // Enter presses the focused button, as Space does.
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        // Enter on the numeric pad arrives with KeypadModifier set; with Ctrl, Shift or Alt held
        // the key goes on to QPushButton.
        if (Event->modifiers() == Qt::NoModifier || Event->modifiers() == Qt::KeypadModifier) {
            click();
            return;
        }
    }
    QPushButton::keyPressEvent(Event);
}

TEdit::TEdit(QWidget *Parent) : QLineEdit(Parent), TControl(this)
{
    // The frame's rounded corners show the window colour behind them.
    setBackgroundRole(QPalette::Window);
}

int TListBoxStrings::Count() const
{
    return owner_.count();
}

QString TListBoxStrings::operator[](int Index) const
{
    if (Index < 0 || Index >= owner_.count())
        throw EListError(Index);
    return owner_.item(Index)->text();
}

TListBox::TListBox(QWidget *Parent) : QListWidget(Parent), TControl(this), Items(*this)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    viewport()->setAutoFillBackground(true);
    connect(this, &QListWidget::itemSelectionChanged, this, &TListBox::selectionChangedByUser);
}

QStringList TListBox::ItemTexts() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts << item(i)->text();
    return texts;
}

void TListBox::SetItems(const QStringList &Value)
{
    // Clearing a selected item would otherwise reach selectionChangedByUser and raise OnClick, so
    // the index is reset by hand below.
    const QSignalBlocker blocker(this);
    clear();
    addItems(Value);
    itemIndex_ = -1;
    applyItemHeight();
}

void TListBox::SetItemHeight(int Value)
{
    itemHeight_ = Value;
    applyItemHeight();
}

void TListBox::applyItemHeight()
{
    if (itemHeight_ <= 0)
        return;
    for (int i = 0; i < count(); ++i)
        item(i)->setSizeHint(QSize(0, itemHeight_));
}

void TListBox::SetItemIndex(int Value)
{
    if (Value < -1 || Value >= count())
        throw EListError(Value);
    // Qt signals the change from inside the calls below, so the flag must already be up.
    settingSelection_ = true;
    if (Value < 0)
        clearSelection();
    else
        setCurrentRow(Value, QItemSelectionModel::ClearAndSelect);
    settingSelection_ = false;
    // Needed for -1: the handler leaves the index alone when nothing is selected.
    itemIndex_ = Value;
}

void TListBox::selectionChangedByUser()
{
    const QList<QListWidgetItem *> selected = selectedItems();
    // Deselecting item 3 leaves the index at 3.
    if (!selected.isEmpty())
        itemIndex_ = row(selected.first());
    if (settingSelection_ || Loading())
        return;
    selectionChangedSincePress_ = true;
    emit OnClick(this);
}

void TListBox::mousePressEvent(QMouseEvent *Event)
{
    // Reset before the base handler, which may select an item and set the flag again.
    selectionChangedSincePress_ = false;
    QListWidget::mousePressEvent(Event);
}

void TListBox::mouseReleaseEvent(QMouseEvent *Event)
{
    QListWidget::mouseReleaseEvent(Event);
    // A selection change during the press (or this release) has already
    // been reported.
    if (Event->button() != Qt::LeftButton || selectionChangedSincePress_)
        return;
    if (viewport()->rect().contains(Event->position().toPoint()))
        emit OnClick(this);
}

TTrackBar::TTrackBar(QWidget *Parent) : QSlider(Qt::Horizontal, Parent), TControl(this)
{
    setRange(0, 10);
    setPageStep(2);
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
    // Qt signals only a changed value, but a range change can cause one: with Position 8, setting
    // Max to 5 reports 5.
    connect(this, &QSlider::valueChanged, this, [this] {
        if (!Loading())
            emit OnChange(this);
    });
}
