// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

#include "control.h"

#include <QObject>
#include <QWidget>

#include <vector>

class QLabel;
class QSizeGrip;
class TStatusBar;

// One panel of a status bar. Setting its text repaints that panel only.
class TStatusPanel : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("Component", "")
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(Controls::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(Controls::TStatusPanelBevel Bevel READ Bevel WRITE SetBevel)

public:
    TStatusPanel(TStatusBar &Owner, QLabel *View);

    QString Text() const;
    void SetText(const QString &Value);
    int Width() const { return width_; }
    void SetWidth(int Value);
    Controls::TAlignment Alignment() const { return alignment_; }
    void SetAlignment(Controls::TAlignment Value);
    Controls::TStatusPanelBevel Bevel() const { return bevel_; }
    void SetBevel(Controls::TStatusPanelBevel Value);

    QLabel *View() const { return view_; }

private:
    TStatusBar &owner_;
    QLabel *view_;
    int width_ = 50;
    Controls::TAlignment alignment_ = Controls::taLeftJustify;
    Controls::TStatusPanelBevel bevel_ = Controls::pbLowered;
};

// The panels of a status bar, addressed from 0. A layout fills them as a
// collection of items.
class TStatusPanels : public TCollection
{
    Q_OBJECT

public:
    explicit TStatusPanels(TStatusBar &Owner);

    int Count() const { return int(panels_.size()); }
    TStatusPanel *operator[](int Index) const;
    TStatusPanel *Add();
    QObject *AddItem() override { return Add(); }
    void Clear() override;

private:
    TStatusBar &owner_;
    std::vector<TStatusPanel *> panels_;
};

// Status bar: a row of panels, or one simple text across the bar when
// SimplePanel is set. With AutoHint it shows the application's hint.
class TStatusBar : public QWidget, public TControl
{
    Q_OBJECT
    T_CONTROL_PROPERTIES
    Q_PROPERTY(TStatusPanels *Panels READ PanelsCollection)
    Q_PROPERTY(bool SimplePanel READ SimplePanel WRITE SetSimplePanel)
    Q_PROPERTY(QString SimpleText READ SimpleText WRITE SetSimpleText)
    Q_PROPERTY(bool AutoHint READ AutoHint WRITE SetAutoHint)
    Q_PROPERTY(bool SizeGrip READ SizeGrip WRITE SetSizeGrip)

public:
    explicit TStatusBar(QWidget *Parent = nullptr);

    TStatusPanels &Panels;

    TStatusPanels *PanelsCollection() const { return &Panels; }
    bool SimplePanel() const { return simplePanel_; }
    void SetSimplePanel(bool Value);
    QString SimpleText() const;
    void SetSimpleText(const QString &Value);
    bool AutoHint() const { return autoHint_; }
    void SetAutoHint(bool Value) { autoHint_ = Value; }
    bool SizeGrip() const { return sizeGrip_; }
    void SetSizeGrip(bool Value);

    // Shows an application hint where AutoHint asks for it: in the simple
    // text, or in the first panel.
    void ShowApplicationHint(const QString &Hint);

    QLabel *CreatePanelView();
    void LayoutPanels();
    void Loaded() override;

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    QLabel *simple_ = nullptr;
    QString simpleText_;
    QSizeGrip *grip_;
    bool simplePanel_ = true;
    bool autoHint_ = false;
    bool sizeGrip_ = true;
};
