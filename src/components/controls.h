// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

#include "control.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

// Push button. OnClick follows each completed click.
class TButton : public QPushButton, public TControl
{
    Q_OBJECT
    T_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    explicit TButton(QWidget *Parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString &Value) { setText(Value); }

signals:
    void OnClick(QObject *Sender);

protected:
    bool HasCaption() const override { return true; }
    void keyPressEvent(QKeyEvent *Event) override;
};

// Single-line edit field.
class TEdit : public QLineEdit, public TControl
{
    Q_OBJECT
    T_CONTROL_PROPERTIES
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    explicit TEdit(QWidget *Parent = nullptr);

    QString Text() const { return text(); }
    void SetText(const QString &Value) { setText(Value); }
};

class TListBox;

// The items of a list box, read by index. A bad index raises EListError.
class TListBoxStrings
{
public:
    explicit TListBoxStrings(TListBox &Owner) : owner_(Owner) { }
    int Count() const;
    QString operator[](int Index) const;

private:
    TListBox &owner_;
};

// List of texts with one selected item at a time.
//
// OnClick follows every selection change the user makes, and a mouse
// release inside the list after a press that changed no selection.
// ItemIndex is -1 until an item is first selected and keeps the last
// selected index after a deselection.
class TListBox : public QListWidget, public TControl
{
    Q_OBJECT
    T_CONTROL_PROPERTIES
    Q_PROPERTY(QStringList Items READ ItemTexts WRITE SetItems)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)

public:
    explicit TListBox(QWidget *Parent = nullptr);

    TListBoxStrings Items;

    QStringList ItemTexts() const;
    void SetItems(const QStringList &Value);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int Value);
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int Value);

signals:
    void OnClick(QObject *Sender);

protected:
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;

private:
    void selectionChangedByUser();
    void applyItemHeight();

    int itemHeight_ = 0;
    int itemIndex_ = -1;
    bool settingSelection_ = false;
    bool selectionChangedSincePress_ = false;
};

// Horizontal slider. OnChange follows every new value once the layout is
// loaded; nothing is reported while it is being applied.
class TTrackBar : public QSlider, public TControl
{
    Q_OBJECT
    T_CONTROL_PROPERTIES
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)

public:
    explicit TTrackBar(QWidget *Parent = nullptr);

    int Min() const { return minimum(); }
    void SetMin(int Value) { setMinimum(Value); }
    int Max() const { return maximum(); }
    void SetMax(int Value) { setMaximum(Value); }
    int Position() const { return value(); }
    void SetPosition(int Value) { setValue(Value); }

signals:
    void OnChange(QObject *Sender);
};
